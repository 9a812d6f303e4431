#pragma once
// TFamilyDialogs: the family dialogs of the Coordinator (IFamilyDialogs of mainwindow/uVeroq_Forms.h)
// over the add-person, add-children and husband/wife dialogs. Each call builds its dialog, shows it
// modally over the active window and hands back what the user gave. The add-person dialog picks
// parents through the Coordinator's person picker.

#include "mainwindow/uVeroq_Forms.h"

class TFamilyDialogs : public IFamilyDialogs {
 public:
  bool AskNewSpouse(const QString& Gender, TNewSpouse& Spouse) override;
  bool AddChildren(const TAddChildrenRequest& Request) override;
  void AttachCoupleChildren(const QString& HusbandId, const QString& WifeId) override;
};
