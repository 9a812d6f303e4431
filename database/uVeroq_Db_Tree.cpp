// Tree files: create, seed, open, close, header, pseudo-root, stamps, compaction
// (see uVeroq_Db_Tree.h).
#include "database/uVeroq_Db_Tree.h"

#include "database/dmADO.h"
#include "database/uFamilyADO.h"
#include "database/uTreeFile.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Props.h"
#include "database/uVeroq_Db_Schema.h"
#include "foundation/uDateForms.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/uRichText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPoint>
#include <QSet>
#include <QTextEdit>
#include <memory>
#include <sqlite3.h>

using Tr::_;

namespace {

// The lock file of the open tree; held from a successful open to CloseTreeDatabase.
std::unique_ptr<TTreeLock> OpenTreeLock;

const QString CR = QStringLiteral("\r");

// The tree files this program made (CreateTreeDatabase), by absolute path: until their header row
// is written they are new trees, not damaged ones.
QSet<QString>& MadeHere() {
  static QSet<QString> made;
  return made;
}

// The message text broken into lines of at most `width` characters at blanks.
QString WrapLines(const QString& text, int width) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
        lines.append(line);
        line.clear();
      }
      line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines.append(line);
  }
  return lines.join(CR);
}

// The program's own error box, as every other refusal of a file: the engine's reason, in English,
// is only the body under the translated headline.
void ShowOpenError(const QString& path, const QString& reason,
                   const QString& headline = _("Could not recognize the database.")) {
  ShowError(headline + CR + IsolateLeftToRight(path) + QLatin1Char('|') + WrapLines(reason, 60));
}

void ShowNotATreeFile(const QString& path) {
  ShowError(_("Could not recognize the database.") + QLatin1Char('|') + IsolateLeftToRight(path) + CR + _("The file is not a tree file."));
}

QString DiskFullText() { return _("The disk is full. Free some space and try again."); }

QString ReadOnlyText() {
  return _("The tree file is read-only. Allow writing to the file and its folder, or copy it to a folder where "
           "you can write, then open it again.");
}

// Shows why opening failed with the data module's error `reason`: a full disk, a read-only file and
// a damaged file get their own message; anything else shows the engine's text under `headline`.
void ShowOpenFailure(const QString& path, const QString& reason,
                     const QString& headline = _("Could not recognize the database.")) {
  switch (SqliteCodeOf(reason)) {
    case SQLITE_FULL:
      ShowError(DiskFullText() + QLatin1Char('|') + IsolateLeftToRight(path));
      return;
    case SQLITE_READONLY:
      ShowError(ReadOnlyText() + QLatin1Char('|') + IsolateLeftToRight(path));
      return;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      ShowError(_("The tree file is damaged.") + QLatin1Char('|') + IsolateLeftToRight(path));
      return;
    default:
      ShowOpenError(path, reason, headline);
  }
}

void ShowTreeInUse(const QString& path) { ShowError(_("This tree is open in another window.") + QLatin1Char('|') + IsolateLeftToRight(path)); }

// Asks whether to open a tree whose lock file names another computer, naming that computer and
// when it took the tree; true when the user agrees. No is the default: the tree may be in use there.
bool AskOpenTreeOfOtherComputer(const QString& path, const TTreeLock::TOwner& owner) {
  const QDateTime taken = owner.Taken;
  const TDateForms forms = LanguageDateForms();
  const QString time = FormatDateParts(forms.DateTime,
                                       {taken.date().year(), taken.date().month(), taken.date().day(),
                                        taken.time().hour(), taken.time().minute(), taken.time().second()},
                                       forms.Digits);
  const QString text =
      _("This tree may be open on another computer.") + QLatin1Char('|') +
      SafeFormat(_("The computer %* took the tree on %*."), {IsolateLeftToRight(owner.HostName), time}) + CR +
      _("If the tree is no longer open there (that computer ended without closing it, or the folder was copied "
        "from it), you may open it here. If it is still open there, the changes made on one of the two computers "
        "may be lost.") +
      CR + IsolateLeftToRight(path) + CR + _("Open the tree anyway?");
  return AskYesNoWarning(text, _("Confirm"), true, MB_DEFBUTTON2) == IDYES;
}

void ShowNewerTreeFile(const QString& path) {
  ShowError(_("This tree file was made by a newer version of the program. Please update the program to open it.") +
            QLatin1Char('|') + IsolateLeftToRight(path));
}

// The refusals that the file's first bytes and its permissions decide, before anything opens it:
// shows the reason and returns false; true for a SQLite database this process may write.
bool AcceptTreeFileKind(const QString& path) {
  switch (DetectTreeFileKind(path)) {
    case TTreeFileKind::Missing:
      ShowOpenError(path, _("File not found."));
      return false;
    case TTreeFileKind::Folder:
      ShowError(_("This is a folder, not a tree file.") + QLatin1Char('|') + IsolateLeftToRight(path));
      return false;
    case TTreeFileKind::Unreadable:
      ShowError(_("The tree file cannot be read: you have no permission to read it.") + QLatin1Char('|') + IsolateLeftToRight(path));
      return false;
    case TTreeFileKind::JetDatabase:
      ShowError(_("This tree file was made by the older version of the program. This format cannot be opened yet.") +
                QLatin1Char('|') + IsolateLeftToRight(path));
      return false;
    case TTreeFileKind::Other:
      ShowNotATreeFile(path);
      return false;
    case TTreeFileKind::SqliteDatabase:
      break;
  }
  // Every open writes (the lock file, the journal, upgrades, the last person shown) and the views
  // have no read-only mode: a tree that cannot be written is refused before anything is tried.
  if (!IsTreeFileWritable(path)) {
    ShowError(ReadOnlyText() + QLatin1Char('|') + IsolateLeftToRight(path));
    return false;
  }
  return true;
}

// What a read-only look into a SQLite file tells before the file is taken.
enum class TTreeLook { Tree, NotATree, Newer, InUse, Unknown };

// Reads the application id, the schema version and whether the header table exists, through a
// read-only connection of its own: nothing is written, a journal left by a crash is not rolled back.
// Unknown when the file cannot be read so far; opening it then tells why.
TTreeLook LookIntoTree(const QString& path) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(db, sqlite3_close_v2);
  if (opened != SQLITE_OK) return TTreeLook::Unknown;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              "SELECT (SELECT application_id FROM pragma_application_id), "
                              "(SELECT user_version FROM pragma_user_version), "
                              "EXISTS (SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'ftTreeInfo' "
                              "COLLATE NOCASE)",
                              -1, &statement, nullptr);
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> query(statement, sqlite3_finalize);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  // Another program holding the tree keeps it locked exclusively.
  if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) return TTreeLook::InUse;
  if (rc != SQLITE_ROW) return TTreeLook::Unknown;
  const int applicationId = sqlite3_column_int(statement, 0);
  if ((applicationId != 0 && applicationId != TreeApplicationId) || sqlite3_column_int(statement, 2) == 0)
    return TTreeLook::NotATree;
  return sqlite3_column_int(statement, 1) > TreeSchemaVersion ? TTreeLook::Newer : TTreeLook::Tree;
}

}  // namespace

// ---- Creating ----

bool CreateTreeDatabase(const QString& FileName, QString* error) {
  const QString path = QFileInfo(FileName).absoluteFilePath();
  if (QFileInfo::exists(path)) {
    if (error) *error = _("A file with this name exists already.");
    return false;
  }
  // The database and the journal SQLite may leave beside it: what did not exist before is ours.
  QStringList made;
  for (const QString& name : {path, QString(path + QStringLiteral("-journal"))})
    if (!QFileInfo::exists(name)) made.append(name);
  // A connection of its own: the open tree stays open and in use until the new file is whole.
  Tdm file;
  QString reason;
  const bool ok = file.CreateDatabase(path, TreeApplicationId) && file.Connect(path) && CreateTreeSchema(file, &reason);
  if (!ok && reason.isEmpty()) reason = file.LastError;
  file.Disconnect();
  if (ok) {
    MadeHere().insert(path);
    return true;
  }
  for (const QString& name : std::as_const(made)) QFile::remove(name);  // our own half-made files
  if (error) *error = SqliteCodeOf(reason) == SQLITE_FULL ? DiskFullText() : reason;
  return false;
}

void CreateTreeFolder(const TTreeProperty& Prop, QString& Path, QString* error, TMadeFolders* Made) {
  Path.clear();
  if (Made) *Made = {};
  const QString folder = Prop.path + QLatin1Char('/') + Prop.folder;
  QDir dir(folder);
  const QString photos = QStringLiteral("photos");
  const bool madeFolder = !dir.exists();
  if (madeFolder && !QDir(Prop.path).mkdir(Prop.folder)) {
    if (error) *error = _("Could not create the folder.") + CR + folder;
    return;
  }
  const bool madePhotos = !dir.exists(photos);
  // On failure the folders made here go again (rmdir removes only empty ones).
  auto removeMade = [&] {
    if (madePhotos) dir.rmdir(photos);
    if (madeFolder) QDir(Prop.path).rmdir(Prop.folder);
  };
  if (madePhotos && !dir.mkdir(photos)) {
    if (error) *error = _("Could not create the folder.") + CR + dir.filePath(photos);
    removeMade();
    return;
  }
  const QString fileName = dir.filePath(Prop.file_name);
  if (!CreateTreeDatabase(fileName, error)) {
    removeMade();
    return;
  }
  Path = QFileInfo(fileName).absoluteFilePath();
  if (Made) *Made = {madeFolder, madePhotos};
}

void RemoveNewTree(const TTreeProperty& Prop, const QString& Path, const TMadeFolders& Made) {
  if (Path.isEmpty() || (IsTreeOpen() && QFileInfo(Path).absoluteFilePath() == TreeFilePath)) return;
  QFile::remove(Path);
  QFile::remove(Path + QStringLiteral("-journal"));
  // rmdir removes only empty folders
  if (Made.Photos) QDir(QFileInfo(Path).absolutePath()).rmdir(QStringLiteral("photos"));
  if (Made.Folder && !Prop.folder.isEmpty()) QDir(Prop.path).rmdir(Prop.folder);
}

bool InitNewTree(TTreeProperty& Prop) {
  Prop.global_parent_id = NewGuidId();
  Prop.owner_id = NewGuidId();
  TTransaction transaction(dm);
  if (!transaction.IsActive() || !WriteTreeInfo(Prop)) return false;
  const QString stamp = CurrentStampText();
  const QStringList fields = {QStringLiteral("Owner_Id"),    QStringLiteral("Person_Id"),
                              QStringLiteral("Father_Id"),   QStringLiteral("Mother_Id"),
                              QStringLiteral("Person_Name"), QStringLiteral("Gender"),
                              QStringLiteral("Is_Section"),  QStringLiteral("Order_By_Father"),
                              QStringLiteral("User_Created"), QStringLiteral("Date_Created")};
  const QString familyId = NewGuidId();
  const QString male = QStringLiteral("m");
  const TSqlParams rows[] = {
      {Prop.owner_id, familyId, QStringLiteral("-1"), QStringLiteral("0"), _("Family Name"), male, 1, QVariant(),
       CurrentUserName, stamp},
      {Prop.owner_id, NewGuidId(), familyId, QStringLiteral("0"), NormalizeSpaces(_("Person Name")), male, 0,
       QVariant(), CurrentUserName, stamp},
      {Prop.owner_id, Prop.global_parent_id, QStringLiteral("-1"), QStringLiteral("0"), _("Other Ancestries"), male,
       1, 1000, CurrentUserName, stamp},
  };
  for (const TSqlParams& row : rows)
    if (dm.InsertRecord(QStringLiteral("ftPerson"), fields, row) != 1) return false;
  if (!transaction.Commit()) return false;
  GlobalParentId = Prop.global_parent_id;
  return true;
}

// ---- Opening and closing ----

namespace {

int WholeFileChecks = 0;
TIndexProgress IndexProgress;

// The lock file that a program which ended with the tree open left beside it, read before this
// program takes the lock over. A refused open puts it back, so that the next open checks the file
// again, unless another program has taken the lock meanwhile.
class TLeftLock {
 public:
  explicit TLeftLock(const QString& treePath) : FFile(TreeLockFileName(treePath)) {
    if (FFile.open(QIODevice::ReadOnly)) {
      FBytes = FFile.readAll();
      FTaken = FFile.fileTime(QFileDevice::FileModificationTime);
    }
    FFile.close();
  }
  bool WasLeft() const { return !FBytes.isEmpty(); }
  // With its time, which tells when the tree was taken.
  void PutBack() {
    if (WasLeft() && FFile.open(QIODevice::WriteOnly | QIODevice::NewOnly) && FFile.write(FBytes) == FBytes.size())
      FFile.setFileTime(FTaken, QFileDevice::FileModificationTime);
    FFile.close();
  }

 private:
  QFile FFile;
  QByteArray FBytes;
  QDateTime FTaken;
};

// True when the file is shorter than its header says (a copy or a write cut short); reads the
// header only.
bool IsCutShort(const QString& path) {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT (SELECT page_count FROM pragma_page_count) * "
                                          "(SELECT page_size FROM pragma_page_size)")) ||
      query.Eof())
    return false;
  return query.AsInt64(0) > QFileInfo(path).size();
}

// Opens the recognised SQLite file under its lock: takes it exclusively, checks it and upgrades
// its schema in one transaction. The whole file is checked only when CheckWhole is set; its length
// always. Shows the error and returns false when refused.
bool OpenLockedTree(const QString& path, bool CheckWhole) {
  if (!dm.Connect(path)) {
    ShowOpenFailure(path, dm.LastError);
    return false;
  }
  // The share-deny open of old: with the exclusive locking mode the lock that BEGIN EXCLUSIVE takes
  // is kept after the transaction, so no other connection reads or writes the file until we close.
  if (!dm.ExecSql(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) ||
      !dm.ExecSql(QStringLiteral("BEGIN EXCLUSIVE"))) {
    const QString reason = dm.LastError;
    if (reason.contains(QStringLiteral("locked"), Qt::CaseInsensitive))
      ShowTreeInUse(path);
    else
      ShowOpenFailure(path, reason);
    return false;
  }
  // Checks and the upgrade run inside this transaction; a refusal rolls everything back.
  struct TRollback {
    bool Active = true;
    ~TRollback() {
      if (Active) dm.ExecSql(QStringLiteral("ROLLBACK"));
    }
  } rollback;
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("PRAGMA application_id"))) {
    ShowOpenFailure(path, dm.LastError);
    return false;
  }
  const int applicationId = query.AsInteger(0);
  query.Close();
  if (applicationId != 0 && applicationId != TreeApplicationId) {
    ShowNotATreeFile(path);
    return false;
  }
  if (!dm.TableExists(QStringLiteral("ftTreeInfo"))) {
    if (dm.LastError.isEmpty())
      ShowNotATreeFile(path);
    else
      ShowOpenFailure(path, dm.LastError);  // the schema could not be read
    return false;
  }
  // A file of the older schema carries no mark: its tables' columns tell it from another program's
  // file that only uses the same table names.
  if (applicationId == 0 && !HasTreeColumns()) {
    ShowNotATreeFile(path);
    return false;
  }
  // Every tree has its header row from its first use on: a file without one was never finished (a
  // new tree or an import cut short) and holds nothing to open, unless this program has just made
  // it and writes its header next (InitNewTree).
  if (!MadeHere().contains(path)) {
    if (!dm.OpenQuery(query, QStringLiteral("SELECT 1 FROM ftTreeInfo LIMIT 1"))) {
      ShowOpenFailure(path, dm.LastError);
      return false;
    }
    const bool noHeader = query.Eof();
    query.Close();
    if (noHeader) {
      ShowError(_("The tree file is damaged.") + QLatin1Char('|') + IsolateLeftToRight(path));
      return false;
    }
  }
  // Nothing is written into a file that is not checked first: an upgrade or new indexes would
  // build on damaged pages and spread the damage.
  const bool checkWhole = CheckWhole || OpenWillWrite(dm);
  if (checkWhole) ++WholeFileChecks;
  if (IsCutShort(path) || (checkWhole && (!dm.OpenQuery(query, QStringLiteral("PRAGMA quick_check")) ||
                                          query.AsText(0) != QStringLiteral("ok")))) {
    ShowError(_("The tree file is damaged.") + QLatin1Char('|') + IsolateLeftToRight(path));
    return false;
  }
  query.Close();
  QString reason;
  switch (CheckAndUpgradeSchema(&reason)) {
    case TSchemaCheck::Current:
    case TSchemaCheck::Upgraded:
      break;
    case TSchemaCheck::Newer:
      ShowNewerTreeFile(path);
      return false;
    case TSchemaCheck::Failed:
      ShowOpenFailure(path, reason, _("Could not upgrade the tree file."));
      return false;
  }
  if (!dm.ExecSql(QStringLiteral("COMMIT"))) {
    ShowOpenFailure(path, dm.LastError);
    return false;
  }
  rollback.Active = false;
  EnsurePersonIndexes(dm, IndexProgress);
  return true;
}

}  // namespace

QString TreeWriteFailureText(const QString& Headline) {
  const QString moved = TreeFileMovedText();
  if (!moved.isEmpty()) return Headline + QLatin1Char('|') + moved;
  return TreeFileWriteFailureText(Headline, TreeFilePath, dm.LastError);
}

QString TreeFileMovedText() {
  if (!IsTreeOpen()) return QString();
  switch (dm.FileState()) {
    case TFileState::Same:
      return QString();
    case TFileState::Missing:
      return _("The tree file was deleted or moved while the tree was open.");
    case TFileState::Replaced:
      return _("Another file took the place of the tree file while the tree was open.");
  }
  return QString();
}

bool ReattachTreeFile() {
  if (!IsTreeOpen()) return false;
  const QString path = TreeFilePath;
  // The lock file of the file that lost its name is this program's: it goes to the new file.
  OpenTreeLock.reset();
  auto lock = std::make_unique<TTreeLock>(path);
  if (lock->Acquire() != TTreeLock::TResult::Locked) return false;
  dm.Disconnect();
  if (!dm.Connect(path) || !dm.ExecSql(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) ||
      !dm.ExecSql(QStringLiteral("BEGIN EXCLUSIVE")) || !dm.ExecSql(QStringLiteral("COMMIT"))) {
    lock.reset();
    CloseTreeDatabase();
    return false;
  }
  OpenTreeLock = std::move(lock);
  return true;
}

QString TreeFileWriteFailureText(const QString& Headline, const QString& Path, const QString& Error) {
  if (Path.isEmpty()) return Headline;
  if (IsDiskFull(Path) || SqliteCodeOf(Error) == SQLITE_FULL) return Headline + QLatin1Char('|') + DiskFullText();
  if (!IsTreeFileWritable(Path)) return Headline + QLatin1Char('|') + ReadOnlyText();
  const int code = SqliteCodeOf(Error);
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return Headline + QLatin1Char('|') + _("The tree file is damaged.");
  return Headline;
}

bool OpenTreeDatabase(const QString& FileName) {
  CloseTreeDatabase();
  const QString path = QFileInfo(FileName).absoluteFilePath();
  if (!AcceptTreeFileKind(path)) return false;
  // Read before the lock is taken: a lock file that no running program holds was left by one that
  // ended with the tree open, and only then is the whole file checked.
  TLeftLock leftLock(path);
  auto lock = std::make_unique<TTreeLock>(path);
  TTreeLock::TResult locked = lock->Acquire();
  while (locked == TTreeLock::TResult::OtherComputer) {
    if (!AskOpenTreeOfOtherComputer(path, lock->Owner())) return false;
    locked = lock->TakeOver();
  }
  switch (locked) {
    case TTreeLock::TResult::Locked:
      break;
    case TTreeLock::TResult::InUse:
    case TTreeLock::TResult::OtherComputer:
      ShowTreeInUse(path);
      return false;
    case TTreeLock::TResult::ReadOnly:
      ShowError(ReadOnlyText() + QLatin1Char('|') + IsolateLeftToRight(path));
      return false;
    case TTreeLock::TResult::Failed:
      ShowError((IsDiskFull(path) ? DiskFullText() : _("The folder of the tree file cannot be written.")) +
                QLatin1Char('|') + IsolateLeftToRight(path));
      return false;
  }
  if (!OpenLockedTree(path, leftLock.WasLeft())) {
    dm.Disconnect();
    lock.reset();
    leftLock.PutBack();
    return false;
  }
  OpenTreeLock = std::move(lock);
  ForgetMaxDateModified();
  TreeFilePath = path;
  dm.DatabasePath = path;
  PhotosFolder = QFileInfo(path).absolutePath() + QStringLiteral("/photos/");
  GlobalParentId.clear();
  GlobalParentId = GetGlobalParentId();
  HideNickname = ReadHideNickname();
  return true;
}

bool CheckTreeFile(const QString& FileName) {
  const QString path = QFileInfo(FileName).absoluteFilePath();
  if (!AcceptTreeFileKind(path)) return false;
  // The open tree is locked by this very program: it is known to be a tree.
  if (IsTreeOpen() && QFileInfo(path).canonicalFilePath() == QFileInfo(TreeFilePath).canonicalFilePath()) return true;
  switch (LookIntoTree(path)) {
    case TTreeLook::NotATree:
      ShowNotATreeFile(path);
      return false;
    case TTreeLook::Newer:
      ShowNewerTreeFile(path);
      return false;
    case TTreeLook::InUse:
      ShowTreeInUse(path);
      return false;
    case TTreeLook::Tree:
    case TTreeLook::Unknown:
      break;
  }
  return true;
}

void CloseTreeDatabase(const QString& LastId) {
  if (dm.Connected() && !TrimText(LastId).isEmpty()) SetLastId(LastId);
  dm.Disconnect();
  OpenTreeLock.reset();
  ForgetMaxDateModified();
  TreeFilePath.clear();
  PhotosFolder.clear();
  GlobalParentId.clear();
  HideNickname = false;
  FreePersonCache();  // the caches describe the tree just closed
}

bool IsTreeOpen() { return dm.Connected() && !TrimText(TreeFilePath).isEmpty(); }

int WholeFileChecksRun() { return WholeFileChecks; }

void SetTreeIndexProgress(TIndexProgress Progress) { IndexProgress = std::move(Progress); }

bool ReadHideNickname() {
  TQuery query;
  return dm.OpenQuery(query, QStringLiteral("SELECT * FROM ftOption")) && !query.Eof() &&
         query.AsBool(QStringLiteral("hide_nickname"));
}

void FreePersonCache() {
  ClearPersonCache();
  FreeQuickAccess();
}

// ---- Tree header ----

namespace {

QString HeaderText(const QString& column) {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ftTreeInfo")) || query.Eof())
    return QString();
  return query.AsText(0);
}

}  // namespace

QString GetOwnerId() { return HeaderText(QStringLiteral("owner_id")); }
QString GetOwnerName() { return HeaderText(QStringLiteral("owner_name")); }
QString GetTreeName() { return HeaderText(QStringLiteral("tree_name")); }
QString GetLastId() { return HeaderText(QStringLiteral("last_id")); }

bool SetLastId(const QString& PersonId) {
  return dm.UpdateRecords(QStringLiteral("ftTreeInfo"), {QStringLiteral("last_id")}, {PersonId},
                          QStringLiteral("oid = 1")) > 0;
}

QString GetGlobalParentId() {
  const QString cached = TrimText(GlobalParentId);
  if (!cached.isEmpty() && cached != QStringLiteral("0")) return GlobalParentId;
  GlobalParentId = HeaderText(QStringLiteral("global_parent_id"));
  return GlobalParentId;
}

bool EnsureGlobalParent() {
  QString id = GetGlobalParentId();
  if (TrimText(id).isEmpty()) id = NewGuidId();
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT Person_Id FROM ftPerson WHERE Person_Id = ?"), {id})) return false;
  // The ids compare without case, so a row found is the pseudo-root (a second one could not be added).
  if (!query.Eof()) return true;
  query.Close();
  TTransaction transaction(dm);
  const bool ok =
      transaction.IsActive() &&
      dm.InsertRecord(QStringLiteral("ftPerson"),
                      {QStringLiteral("Owner_Id"), QStringLiteral("Person_Id"), QStringLiteral("Father_Id"),
                       QStringLiteral("Mother_Id"), QStringLiteral("Person_Name"), QStringLiteral("Gender"),
                       QStringLiteral("Is_Section"), QStringLiteral("User_Created"), QStringLiteral("Date_Created")},
                      {GetOwnerId(), id, QStringLiteral("-1"), QStringLiteral("0"),
                       QString::fromUtf8("خارج الشجرة"), QStringLiteral("m"), 1, CurrentUserName,
                       CurrentStampText()}) == 1 &&
      dm.UpdateRecords(QStringLiteral("ftTreeInfo"), {QStringLiteral("Global_Parent_Id")}, {id},
                       QStringLiteral("OID = 1")) == 1 &&
      transaction.Commit();
  if (ok) GlobalParentId = id;
  return ok;
}

bool WriteTreeInfo(const TTreeProperty& Prop) {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT OID FROM ftTreeInfo WHERE OID = 1"))) return false;
  const bool exists = !query.Eof();
  query.Close();
  // A file from before hide_about keeps its shape: the column is written only when it exists.
  QStringList fields = {QStringLiteral("Owner_Id"), QStringLiteral("Global_Parent_Id"), QStringLiteral("Owner_Name"),
                        QStringLiteral("Tree_Name")};
  TSqlParams values = {Prop.owner_id, Prop.global_parent_id, Prop.owner_name, Prop.tree_name};
  if (dm.FieldExists(QStringLiteral("ftTreeInfo"), QStringLiteral("Hide_About"))) {
    fields.append(QStringLiteral("Hide_About"));
    values.append(Prop.hide_about);
  }
  if (Prop.description_editor) {
    fields.append(QStringLiteral("Description"));
    values.append(WriteRichText(*Prop.description_editor->document()));
  }
  TTransaction transaction(dm);
  bool ok = transaction.IsActive();
  if (exists) {
    ok = ok && dm.UpdateRecords(QStringLiteral("ftTreeInfo"), fields, values, QStringLiteral("OID = 1")) == 1;
  } else {
    fields.prepend(QStringLiteral("oid"));
    values.prepend(1);
    ok = ok && dm.InsertRecord(QStringLiteral("ftTreeInfo"), fields, values) == 1;
  }
  ok = ok && transaction.Commit();
  TreeName = Prop.tree_name;
  OwnerName = Prop.owner_name;
  return ok;
}

// ---- Stamps ----

QString StampText(const QDateTime& time) {
  return QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString CurrentStampText() { return StampText(QDateTime::currentDateTime()); }

namespace {

// The two stored forms "YYYY-MM-DD HH:MM:SS" and "YYYY-MM-DD" read digit by digit: a record has two
// stamps and lists read thousands of records. False when the text has another form.
bool ReadStampDirectly(const QString& stamp, TDateTime& value) {
  auto digits = [&](qsizetype from, qsizetype count, int& number) {
    number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
      const char16_t c = stamp.at(i).unicode();
      if (c < u'0' || c > u'9') return false;
      number = number * 10 + (c - u'0');
    }
    return true;
  };
  const bool dateOnly = stamp.size() == 10;
  if (stamp.size() != 19 && !dateOnly) return false;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  if (stamp.at(4) != u'-' || stamp.at(7) != u'-' || !digits(0, 4, y) || !digits(5, 2, mo) || !digits(8, 2, d))
    return false;
  if (!dateOnly && (stamp.at(10) != u' ' || stamp.at(13) != u':' || stamp.at(16) != u':' || !digits(11, 2, h) ||
                    !digits(14, 2, mi) || !digits(17, 2, se)))
    return false;
  const QDate date(y, mo, d);
  const QTime time(h, mi, se);
  if (!date.isValid() || !time.isValid()) return false;
  value = DateTimeFromQDate(date) + time.msecsSinceStartOfDay() / 86400000.0;
  return true;
}

}  // namespace

TDateTime StampToDateTime(const QString& stamp) {
  TDateTime direct = 0;
  if (ReadStampDirectly(stamp, direct)) return direct;
  const QString text = TrimText(stamp);
  QDateTime time = QLocale::c().toDateTime(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!time.isValid()) time = QDateTime(QLocale::c().toDate(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
  if (!time.isValid()) return 0;
  return DateTimeFromQDate(time.date()) + time.time().msecsSinceStartOfDay() / 86400000.0;
}

bool StampPersonModified(const QString& PersonId) {
  if (TrimText(PersonId).isEmpty()) return false;
  return dm.UpdateRecords(QStringLiteral("ftPerson"), {QStringLiteral("Date_Modified"), QStringLiteral("User_Modified")},
                          {CurrentStampText(), CurrentUserName}, QStringLiteral("Person_Id = ?"), {PersonId}) > 0;
}

void ReadPersonRecordLog(const QString& PersonId, TPerson_Record_Log& Log) {
  TQuery query;
  if (!dm.OpenQuery(query,
                    QStringLiteral("SELECT date_created, user_created, date_modified, user_modified FROM ftPerson "
                                   "WHERE Person_Id = ?"),
                    {PersonId}) ||
      query.Eof())
    return;
  Log.person_id = PersonId;
  Log.user_created = query.AsText(QStringLiteral("user_created"));
  Log.date_created = StampToDateTime(query.AsText(QStringLiteral("date_created")));
  Log.user_modified = query.AsText(QStringLiteral("user_modified"));
  Log.date_modified = StampToDateTime(query.AsText(QStringLiteral("date_modified")));
}

// ---- Maintenance ----

bool MaintainDatabase() {
  if (!MaintenanceEnabled || !IsTreeOpen()) return false;
  bool compacted = false;
  {
    THourglass hourglass;
    // The full check first: a damaged file is left as it is rather than rewritten.
    compacted = dm.CheckIntegrity() && dm.CompactDatabase();
  }
  if (!compacted) {
    QString reason;
    switch (SqliteCodeOf(dm.LastError)) {
      case SQLITE_FULL:
        reason = DiskFullText();
        break;
      case SQLITE_READONLY:
        reason = ReadOnlyText();
        break;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
        reason = _("The tree file is damaged.");
        break;
      default:
        reason = WrapLines(dm.LastError.section(QLatin1Char('|'), 0, 0), 60);
    }
    MsgBoxPos = QPoint(0, 0);  // centred on the screen
    ShowError(_("Failed to maintain database.") + QLatin1Char('|') + reason + CR + IsolateLeftToRight(TreeFilePath));
  }
  return compacted;
}
