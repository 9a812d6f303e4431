// The main form's commands on tree files: choosing a tree to open, saving the tree as a copy, and
// saving it again when its file was deleted, moved or replaced while it was open.
#include "mainwindow/fFamilyMain.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/uRecentTrees.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <filesystem>

using Tr::_;

namespace {

QString TreeFileFilter() { return _("Talmir Veroq Data File") + QStringLiteral(" *.vrq|*.vrq"); }

// Copies the files of the pictures folder that the target folder lacks.
bool CopyPhotos(const QString& From, const QString& To, QString* Error) {
  const QDir source(From);
  if (!source.exists() || IsSameFile(From, To)) return true;
  if (!QDir().mkpath(To)) {
    if (Error) *Error = To;
    return false;
  }
  for (const QFileInfo& file : source.entryInfoList(QDir::Files)) {
    const QString target = QDir(To).filePath(file.fileName());
    if (QFileInfo::exists(target)) continue;
    if (!QFile::copy(file.absoluteFilePath(), target)) {
      if (Error) *Error = target;
      return false;
    }
  }
  return true;
}

// A write found that the open tree's file is gone: told once, before the tree closes.
bool TreeFileMoveFound = false;

// The message waits until no other window waits for an answer (a question over a failed save).
void TellTreeFileMovedWhenFree() {
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(200, qApp, TellTreeFileMovedWhenFree);
    return;
  }
  SettleMovedTreeFile();
}

// The tree written again where its file was (its folder made again when it went too), then the
// tree goes on there; false (told why) when it could not be saved.
bool SaveTreeAtItsPath() {
  const QString path = TreeFilePath;
  const QString folder = QFileInfo(path).absolutePath();
  QString error = IsolateLeftToRight(folder);
  if (!QDir().mkpath(folder + QStringLiteral("/photos")) || !SaveTreeCopy(path, &error)) {
    ShowError(_("The tree could not be saved to the new file.") + QLatin1Char('|') + error);
    return false;
  }
  // Should the saved file not take over at once, it is opened as any tree is (saying why not).
  if (!ReattachTreeFile()) return Coordinator().OpenTreeFile(path, false, TTreeProperty());
  Coordinator().FlushPendingEdits();  // what the lost file refused goes into the saved one
  return true;
}

}  // namespace

void WatchTreeFile() {
  dm.OnFileMoved = [] {
    TreeFileMoveFound = true;
    if (QCoreApplication::instance()) QMetaObject::invokeMethod(qApp, TellTreeFileMovedWhenFree, Qt::QueuedConnection);
  };
}

bool SettleMovedTreeFile() {
  if (!TreeFileMoveFound) return true;
  TreeFileMoveFound = false;
  const QString moved = TreeFileMovedText();
  if (moved.isEmpty()) return true;  // its name came back (a delete undone) or no tree is open
  const bool missing = dm.FileState() == TFileState::Missing;
  const QString question =
      missing ? _("Until the tree is saved again, what you change is kept only while it stays open. Save it at its path now?")
              : _("Until the tree is saved again, what you change is kept only while it stays open. Save it under another name now?");
  if (AskYesNo(moved + QLatin1Char('|') + IsolateLeftToRight(TreeFilePath) + QStringLiteral("\r") + question,
               _("Please confirm")) != IDYES)
    return true;
  if (missing) return SaveTreeAtItsPath();
  if (TfrmFamilyMain* main = Coordinator().MainForm()) main->SaveTreeAs();
  return true;
}

bool IsSameFile(const QString& Path1, const QString& Path2) {
  const QString a = QFileInfo(Path1).canonicalFilePath();
  const QString b = QFileInfo(Path2).canonicalFilePath();
  if (!a.isEmpty() && !b.isEmpty()) return a == b;
  return QFileInfo(Path1).absoluteFilePath() == QFileInfo(Path2).absoluteFilePath();
}

bool IsTemplateTreeFile(const QString& FileName) {
  return UpperCaseText(QFileInfo(FileName).fileName()) == UpperCaseText(QStringLiteral("template.vrq"));
}

bool SaveTreeCopy(const QString& FileName, QString* Error) {
  if (!dm.Connected()) return false;
  const QFileInfo target(FileName);
  const QString partial = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
  QFile::remove(partial);
  if (!dm.ExecSql(QStringLiteral("VACUUM INTO ?"), {partial})) {
    if (Error) *Error = dm.LastError;
    QFile::remove(partial);
    return false;
  }
  if (!CopyPhotos(PhotosFolder, target.absolutePath() + QStringLiteral("/photos"), Error)) {
    QFile::remove(partial);
    return false;
  }
  std::error_code failure;
  std::filesystem::rename(partial.toStdString(), target.absoluteFilePath().toStdString(), failure);
  if (failure) {
    if (Error) *Error = QString::fromStdString(failure.message());
    QFile::remove(partial);
    return false;
  }
  return true;
}

bool TfrmFamilyMain::ChooseAndOpenTree() {
  QString folder = QFileInfo(Options.LastOpenedProject).absolutePath();
  if (TrimText(Options.LastOpenedProject).isEmpty()) folder = GetAppFolder() + QStringLiteral("data");
  QDir::setCurrent(folder);
  const QString file = BrowseOpenFile(TreeFileFilter(), folder);
  if (file.isEmpty()) return false;
  if (IsTemplateTreeFile(file)) {
    ShowError(_("Internal application file. Please choose another file."));
    return false;
  }
  const bool opened = Coordinator().OpenTreeFile(file, false, TTreeProperty());
  RecentTrees().SaveRecentTrees();
  return opened;
}

void TfrmFamilyMain::SaveTreeAs() {
  if (!TreeIsOpen() || !Coordinator().SettlePendingEdits()) return;
  Coordinator().StoreLastId();
  const QString original = TreeFilePath;
  QDir::setCurrent(QFileInfo(original).absolutePath());
  QString target = BrowseSaveFile(QFileInfo(original).fileName(), TreeFileFilter());
  if (TrimText(target).isEmpty()) return;
  if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".vrq");
  if (IsSameFile(target, original)) {
    ShowError(_("The tree cannot be saved over itself. Please choose another file name."));
    return;
  }
  QString error;
  if (!SaveTreeCopy(target, &error)) {
    ShowError(_("The tree could not be saved to the new file.") + QLatin1Char('|') + error);
    return;
  }
  // When the copy cannot be opened, the original stays open (or is opened again).
  Coordinator().OpenTreeFile(target, false, TTreeProperty());
}
