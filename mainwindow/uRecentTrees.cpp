// The recent-trees list and its file; the start page (f_Start_Page.cpp) shows it.
#include "mainwindow/uRecentTrees.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "controls/GridFiles.h"
#include "database/uFamilyGlobal.h"
#include "database/uTreeFile.h"
#include "foundation/AppPaths.h"
#include "foundation/QivUtil.h"
#include "foundation/uDateForms.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "platform/SafeSave.h"

using Tr::_;

namespace {

const QChar kDelimiter = QLatin1Char('\t');
const QChar kComment = QLatin1Char(';');

// A stored path made absolute and clean; stored paths may use "\" separators.
QString ExpandedPath(const QString& path) {
  QString s = TrimText(path);
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(QFileInfo(s).absoluteFilePath());
}

// A field as one line of the file: TAB, CR and LF would split the record, so they become blanks.
QString OneLine(const QString& text) {
  QString s = text;
  for (QChar& c : s)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  return TrimText(s);
}

// The stored form of a date-time's day, the same in every language; empty for 0.
QString StoredDay(double dateTime) {
  const QDate day = dateTime == 0 ? QDate() : QDateFromDateTime(dateTime);
  return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

// The day the tree last changed: that of its last modified person, else (a new tree, whose persons
// carry no change yet) that of its file.
QString LastChangeDay(const TTreeProperty& Prop) {
  if (Prop.last_modified != 0) return StoredDay(Prop.last_modified);
  const QFileInfo file(ExpandedPath(Prop.path));
  return file.isFile() ? file.lastModified().date().toString(Qt::ISODate) : QString();
}

void FillPlaceholders(TRecentTree& tree) {
  if (tree.TreeName.isEmpty()) tree.TreeName = _(QStringLiteral("[Untitled]"));
  if (tree.Creator.isEmpty()) tree.Creator = _(QStringLiteral("[Not specified]"));
}

}  // namespace

QString LastModifiedText(const TRecentTree& Tree) { return IsoDateShortText(Tree.LastModified, LanguageDateForms()); }

TRecentTrees::TRecentTrees(const QString& fileName)
    : FFileName(fileName.isEmpty() ? AppPaths::UserFolder() + QStringLiteral("/trees.dat") : fileName) {}

const QList<TRecentTree>& TRecentTrees::Items() {
  EnsureLoaded();
  return FItems;
}

void TRecentTrees::EnsureLoaded() {
  if (!FLoaded) Reload();
}

void TRecentTrees::Reload() {
  FLoaded = true;
  FUnreadable = false;
  FItems.clear();
  QFile file(FFileName);
  if (!file.exists()) return;
  QString text;
  if (!file.open(QIODevice::ReadOnly) || !DecodeGridFileBytes(file.readAll(), text)) {
    FUnreadable = true;
    return;
  }
  const auto field = [](const QStringList& fields, int index) {
    return LeftWhole(TrimText(fields.value(index)), kRecentTreeFieldLength);
  };
  for (const QStringList& fields : ParseGridText(text, kDelimiter, kComment, false)) {
    TRecentTree tree;
    tree.TreeName = field(fields, 0);
    tree.Creator = field(fields, 1);
    tree.Path = field(fields, 2);
    tree.LastModified = field(fields, 3);
    if (tree.Path.isEmpty()) continue;
    FillPlaceholders(tree);
    FItems.append(tree);
  }
}

void TRecentTrees::AddRecentTree(const TTreeProperty& Prop) {
  if (TrimText(Prop.path).isEmpty()) return;
  EnsureLoaded();
  const QString wanted = ExpandedPath(Prop.path);
  qsizetype found = -1;
  for (qsizetype i = 0; i < FItems.size() && found < 0; ++i)
    if (ExpandedPath(FItems[i].Path) == wanted) found = i;
  if (found >= 0) {
    TRecentTree tree = FItems.takeAt(found);
    tree.TreeName = OneLine(Prop.tree_name);
    tree.Creator = OneLine(Prop.owner_name);
    tree.LastModified = LastChangeDay(Prop);
    FillPlaceholders(tree);
    FItems.prepend(tree);
  } else {
    TRecentTree tree;
    tree.TreeName = OneLine(Prop.tree_name);
    tree.Creator = OneLine(Prop.owner_name);
    tree.Path = OneLine(Prop.path);
    // A tree new to the list shows its date at once, as one added again does.
    tree.LastModified = LastChangeDay(Prop);
    FillPlaceholders(tree);
    FItems.prepend(tree);
  }
  SaveAfterChange();
}

void TRecentTrees::Remove(int index) {
  EnsureLoaded();
  if (index < 0 || index >= FItems.size()) return;
  FItems.removeAt(index);
  SaveAfterChange();
}

void TRecentTrees::SaveAfterChange() {
  if (SaveRecentTrees()) {
    FFailureShown = false;
    return;
  }
  if (FFailureShown) return;
  FFailureShown = true;
  const QString reason = IsDiskFull(FFileName) ? _("The disk is full. Free some space and try again.") : FSaveError;
  ShowWarning(_("The list of recent trees could not be saved.") + QLatin1Char('|') +
              IsolateLeftToRight(QDir::toNativeSeparators(FFileName)) + QLatin1Char('\r') + reason);
}

bool TRecentTrees::SaveRecentTrees() {
  EnsureLoaded();
  FSaveError.clear();
  if (FUnreadable) {
    FSaveError = _("The file could not be read, so it is kept as it is.");
    return false;
  }
  QDir().mkpath(QFileInfo(FFileName).absolutePath());
  QByteArray bytes("\xEF\xBB\xBF");
  for (const TRecentTree& tree : FItems) {
    // The name is written between two blanks on each side, so a name starting with ";" is never
    // read back as a comment.
    const QStringList fields = {QStringLiteral("  ") + tree.TreeName + QStringLiteral("  "), OneLine(tree.Creator),
                                OneLine(tree.Path), OneLine(tree.LastModified)};
    bytes += (GridLineText(fields, kDelimiter, kComment, false) + QStringLiteral("\r\n")).toUtf8();
  }
  return SaveFileSafely(FFileName, bytes, &FSaveError);
}

TRecentTrees& RecentTrees() {
  // The list of the current base folder: started afresh when the base folder changed, so the list
  // never writes one folder's entries into another folder's file.
  static TRecentTrees trees;
  const QString fileName = AppPaths::UserFolder() + QStringLiteral("/trees.dat");
  if (trees.FileName() != fileName) trees = TRecentTrees(fileName);
  return trees;
}
