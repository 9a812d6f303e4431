#pragma once
// A quick info card that records the persons it was asked to show.

#include "mainwindow/uVeroq_Forms.h"

#include <QStringList>

class TCountingCard : public IQuickInfoCard {
 public:
  bool IsShown() const override { return true; }
  void ShowInfo(const TQuickInfo& Info) override { Shown.append(Info.PersonId); }
  void ClearInfo() override {}
  void Show() override {}
  void Hide() override {}
  int Width() const override { return 200; }
  QStringList Shown;
};
