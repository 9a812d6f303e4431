#pragma once
// The program's file dialogs answered without a window while it lives: the open dialog with one
// file, the save dialog as cancelled.

#include <QString>
#include <utility>

#include "foundation/QivUtil.h"

namespace TestSupport {

class TChosenFile final : public IFileDialogs {
 public:
  explicit TChosenFile(QString File) : FFile(std::move(File)) { SetFileDialogs(this); }
  ~TChosenFile() override { SetFileDialogs(nullptr); }
  TChosenFile(const TChosenFile&) = delete;
  TChosenFile& operator=(const TChosenFile&) = delete;
  QString OpenFileName(const QString&, const QString&) override { return FFile; }
  QString SaveFileName(const QString&, const QString&) override { return QString(); }

 private:
  QString FFile;
};

}  // namespace TestSupport
