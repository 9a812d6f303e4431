#pragma once
// The data module: the one connection to the open tree database (SQLite) and the small set of
// operations through which every other routine reaches it. TStatement is a prepared statement
// (RAII, cached by its SQL text), TQuery a forward-only cursor over one, TTransaction a guard that
// rolls back unless committed. Tdm opens queries silently or keeping their failure to tell, turns results into
// TSet tables, builds and runs UPDATE, INSERT and DELETE from column lists, runs schema statements
// and answers whether tables and columns exist. uSQL.h holds the literal helpers and FillGrid.
// It shows no message: a failure is kept (TDbFailure) for the window that ran the command, which
// tells it once (mainwindow/uDbFailure.h).
//
// Every value reaches SQLite as a bound parameter (TSqlParams, in the order of the "?" marks);
// table and column names are program constants. Double-quoted string literals are off, so "x" is
// always an identifier. Routines report failure by their result and LastError, never by throwing.

#include "database/uFamilyGlobal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;
class TStatementCache;
struct TCachedStatement;
struct TBuiltSql;
class TBuiltSqlMemo;

// Values bound to the "?" marks of a statement, in order. A null or invalid QVariant binds NULL;
// bool binds 1/0; integers bind as 64-bit integers; double as real; QByteArray as a blob; QDate as
// "YYYY-MM-DD" and QDateTime as "YYYY-MM-DD HH:MM:SS" (local time); everything else as text, in
// UTF-8, with each surrogate that has no partner (invalid UTF-16) replaced by U+FFFD.
using TSqlParams = QVariantList;

// One prepared statement. Prepared statements of a connection are cached by SQL text: a statement
// goes back to its connection's cache (reset, bindings cleared) when it is destroyed, and the next
// Prepare of the same text takes it again. Movable, not copyable. Outlives its connection safely
// (it is then finalized instead of cached).
class TStatement {
 public:
  TStatement() = default;
  ~TStatement();
  TStatement(TStatement&& other) noexcept;
  TStatement& operator=(TStatement&& other) noexcept;
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  bool IsValid() const { return FStmt != nullptr; }
  QString Sql() const { return FSql; }

  // Bind by 1-based index or by name (":name", "@name", "$name"); false when the index or name does
  // not exist or the statement is invalid.
  bool Bind(int index, const QVariant& value);
  bool Bind(const QString& name, const QVariant& value);
  // Binds values[0] to ?1 and so on; false when there are more values than marks.
  bool BindAll(const TSqlParams& values);
  void ClearBindings();

  // Steps once: true when a row is available. False at the end or on an error (HasError, ErrorText).
  bool Step();
  // Steps to the end; true when no error occurred.
  bool Execute();
  // Back to before the first row; bindings are kept.
  void Reset();
  bool HasError() const { return FErrorCode != 0; }
  int ErrorCode() const { return FErrorCode; }  // extended result code of the last failure, 0 none
  QString ErrorText() const { return FErrorText; }

  // Columns of the current row (0-based). Text of NULL is empty; numbers of text are converted as
  // SQLite does (0 for text that is not a number).
  int ColumnCount() const;
  QString ColumnName(int column) const;
  int ColumnIndex(const QString& name) const;  // case-insensitive; -1 when absent
  bool ColumnIsNull(int column) const;
  QString ColumnText(int column) const;
  // The column's text as the file holds it (UTF-8), without a copy, valid until the next step;
  // empty for NULL.
  QByteArrayView ColumnUtf8(int column) const;
  qint64 ColumnInt64(int column) const;
  int ColumnInt(int column) const;
  double ColumnDouble(int column) const;
  QByteArray ColumnBlob(int column) const;
  QVariant ColumnValue(int column) const;  // by storage class: null, qint64, double, QString or QByteArray

 private:
  friend class Tdm;
  TStatement(sqlite3_stmt* stmt, const QString& sql, std::weak_ptr<TStatementCache> cache, TCachedStatement* entry);
  void Release();
  void SetError(int code);
  int BindText(int index, QStringView text);
  // Binds values[0..count) to the marks first, first + 1, ...
  bool BindFrom(int first, const TSqlParams& values, qsizetype count);

  sqlite3_stmt* FStmt = nullptr;
  QString FSql;
  std::weak_ptr<TStatementCache> FCache;
  TCachedStatement* FEntry = nullptr;  // the cache's entry this statement was lent from; null when not cached
  int FErrorCode = 0;
  QString FErrorText;
  mutable QStringList FColumnNames;  // filled by the first ColumnIndex: rows are read by name often
};

// Reads one text column row after row, decoding it only when it differs from the row before, so
// that rows repeating a value (a family name, a flag, the user of one import) share one text.
class TRepeatedText {
 public:
  // The column's text in the statement's current row (ColumnText).
  const QString& Read(const TStatement& Statement, int Column);

 private:
  bool FRead = false;  // a row was read
  bool FNull = true;
  QByteArray FBytes;  // its UTF-8, a buffer reused from row to row
  QString FText;
};

// A forward-only cursor: after a successful open it stands on the first row (or at Eof when the
// result is empty). Closed (IsOpen false) until opened and after a failed open.
class TQuery {
 public:
  TQuery() = default;
  TQuery(TQuery&&) noexcept = default;
  TQuery& operator=(TQuery&&) noexcept = default;

  bool IsOpen() const { return FOpen; }
  bool Eof() const { return !FOpen || FEof; }
  bool IsEmpty() const { return Eof() && FRowCount == 0; }
  // Moves to the next row; false at the end or on an error (then HasError).
  bool Next();
  void Close();
  bool HasError() const { return FStatement.HasError(); }
  QString ErrorText() const { return FStatement.ErrorText(); }
  int RowsRead() const { return FRowCount; }  // rows visited so far, the current one included

  int FieldCount() const;
  QString FieldName(int column) const;
  int FieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  // Values of the current row; empty / 0 / false for a NULL, an absent column or Eof.
  QString AsText(int column) const;
  QString AsText(const QString& name) const;
  int AsInteger(int column) const;
  int AsInteger(const QString& name) const;
  qint64 AsInt64(int column) const;
  qint64 AsInt64(const QString& name) const;
  double AsDouble(const QString& name) const;
  bool AsBool(const QString& name) const;  // non-zero number, or the text "True"/"true"/"1"
  bool IsNull(const QString& name) const;
  QVariant Value(const QString& name) const;
  TStatement& Statement() { return FStatement; }

 private:
  friend class Tdm;
  TStatement FStatement;
  bool FOpen = false;
  bool FEof = true;
  int FRowCount = 0;
};

// A failure of the data module, kept for the window that ran the command to tell.
struct TDbFailure {
  int Code = 0;  // SQLite's primary result code; 0: no failure
  QString Text;  // the data module's error text (the form of Tdm::LastError)
  QString Path;  // the database file it happened in
  bool Failed() const { return Code != 0; }
  bool IsDamage() const;  // the file is damaged (SQLITE_CORRUPT, SQLITE_NOTADB)
};

// The primary SQLite result code of an error text of the data module, which has the form
// "message|code\rextended code\rSQLite\rstatement"; 0 when the text has no code.
int SqliteCodeOf(const QString& Error);

// Description of one column for Tdm::AddField.
struct TFieldProp {
  QString name;
  int data_type = 202;  // 3 integer, 11 Yes/No, 202 text, 203 memo
  int reserved = 0;
  int size = 0;           // text length; informative only (the store has no length limits)
  bool required = false;  // NOT NULL (with a default of 0 or '')
  bool auto_increment = false;
  QString collation;  // "NOCASE" for ids and gender; empty for the default
};
enum : int { ftInteger = 3, ftBoolean = 11, ftText = 202, ftMemo = 203 };

// Whether a connection's path still names the file it opened.
enum class TFileState {
  Same,     // the same file (also: not connected, or not a file on disk)
  Missing,  // nothing there: the file was deleted or moved away
  Replaced  // another file took its place
};

class Tdm {
 public:
  Tdm();
  ~Tdm();
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  // ---- Connection ----

  // Opens an existing database file (Create: creates it when missing) and configures the connection
  // (no double-quoted strings, defensive mode, untrusted schema, extended codes, and the SQL
  // function NormalizedGender of uFamilyGlobal.h). Closes a previous connection first. False, with
  // LastError, when the file cannot be opened.
  bool Connect(const QString& FileName, bool Create = false);
  // Finalizes the cached statements and closes the connection; DatabasePath is emptied.
  void Disconnect();
  bool Connected() const { return FDb != nullptr; }
  sqlite3* Handle() const { return FDb; }
  qint64 LastInsertRowId() const;
  bool InTransaction() const;

  QString LastError;     // error text of the last failed call; emptied at the start of every call
  QString DatabasePath;  // the open database file

  // ---- The file under the connection ----

  // Whether DatabasePath still names the file connected (its device and inode, one stat).
  TFileState FileState() const;
  // Called once per connection, at the first write that finds DatabasePath no longer naming the
  // file connected: at the commit of a write (which went into the file connected, now without a
  // name), or when the engine refused a write for it. It runs inside that write, so it must not use
  // the connection: a window queues what it tells the user.
  std::function<void()> OnFileMoved;
  // Checks FileState (Refused: the engine refused a write because the file moved) and calls
  // OnFileMoved the first time the file is found gone. Run by the connection's commits and failures.
  void CheckFileMoved(bool Refused = false);

  // ---- Statements and queries ----

  // A prepared statement of Sql (from the cache when one is free); invalid, with LastError, when
  // not connected or Sql does not compile.
  TStatement Prepare(const QString& Sql);
  // Runs Sql silently: true when it ran (with or without rows), Query then stands on the first row.
  // False when not connected (Query untouched) or on an error (LastError; Query closed).
  bool OpenQuery(TQuery& Query, const QString& Sql, const TSqlParams& Params = {});
  bool OpenAdoQuery(TQuery& Query, const QString& Sql, const TSqlParams& Params = {});
  // Runs Sql silently: true when it ran and gave at least one row.
  bool HasRows(const QString& Sql, const TSqlParams& Params = {});
  // As OpenQuery, but an error is kept as the failure to tell (TakeFailure); true only when there
  // is a row.
  bool OpenQueryVerbose(TQuery& Query, const QString& Sql, const TSqlParams& Params = {});
  // Opens Sql in the module's own shared query; true when it has a row. Silent.
  bool OpenSharedQuery(const QString& Sql, const TSqlParams& Params = {});
  TQuery& SharedQuery() { return FSharedQuery; }
  TQuery NewQuery() const { return TQuery(); }
  // The whole result as texts, row 0 the column names; "True"/"False" become "1"/"0". An error
  // is kept as the failure to tell (OpenQueryVerbose) and gives an empty table, or the rows read
  // before it; no connection gives an empty table.
  void QueryToTable(const QString& Sql, TSet& Table, const TSqlParams& Params = {});
  TSet QueryToTable(const QString& Sql, const TSqlParams& Params = {});
  // Lines := "name=value" for each column of the first row (empty without a row). Always true.
  bool QueryFirstRow(QStringList& Lines, const QString& Sql, const TSqlParams& Params = {});

  // ---- Schema and existence ----

  bool TableExists(const QString& TableName);                            // case-insensitive
  bool FieldExists(const QString& TableName, const QString& FieldName);  // case-insensitive
  // Runs Sql; false for an empty Sql or an error. Without Params, Sql may hold several statements.
  bool ExecSql(const QString& Sql, const TSqlParams& Params = {});
  // Creates a new, empty database file with the given application id; refuses (false) a path that
  // exists. The file is closed again afterwards.
  bool CreateDatabase(const QString& FileName, int ApplicationId = 0);
  // Creates TableName with the counter column "oid" when it does not exist; false on an error.
  bool CreateTable(const QString& TableName);
  // Adds a column when it does not exist; false on an error (LastError).
  bool AddField(const QString& TableName, const TFieldProp& Prop);
  // Compacts FileName (VACUUM): the open connection when FileName is the open database or empty,
  // else the file on a connection of its own. Refuses when the disk lacks room for the copy; checks
  // the file's integrity afterwards (CheckIntegrity). The original is never deleted or renamed: a
  // compaction that fails is rolled back and leaves the file as it was.
  bool CompactDatabase(const QString& FileName = QString());
  // The full integrity check of the connected database (PRAGMA integrity_check: every page, every
  // row against its indexes, the constraints); it reads the whole file. False when the file is
  // damaged (LastError: the engine's first findings, code SQLITE_CORRUPT; the connection is then
  // Damaged) or the check could not run.
  bool CheckIntegrity();

  // ---- Statement builders: names are program constants, values are bound ----

  // "UPDATE Table SET f1 = ?, ... WHERE Where" with the pairs up to the shorter list; the WHERE line
  // only when Where is not blank (WhereParams bind its marks, after Values). Rows changed; 0 on error.
  int UpdateRecords(const QString& Table, const QStringList& Fields, const TSqlParams& Values,
                    const QString& Where, const TSqlParams& WhereParams = {});
  // "INSERT INTO Table (f1, ...) VALUES (?, ...)", both lists cut to the shorter. Rows added; 0 on error.
  int InsertRecord(const QString& Table, const QStringList& Fields, const TSqlParams& Values);
  // "DELETE FROM Table WHERE Where"; a blank Where deletes every row. Rows deleted; -1 when not
  // connected or on an error.
  int DeleteRecords(const QString& Table, const QString& Where, const TSqlParams& WhereParams = {});

  // ---- Literals for the few places that need SQL text ----

  static QString QuoteSql(const QString& Text);  // the same as SqlText
  static QString BoolToSql(bool Value);          // "1" or "0"

  // Number of statements prepared (not taken from the cache) since connecting; for tests.
  int PreparedCount() const { return FPreparedCount; }

  // ---- Failures ----

  // True once a statement of this connection met a damaged page (SQLITE_CORRUPT, SQLITE_NOTADB):
  // from then on nothing more is written into the file (every statement that would change it, and
  // every commit, fails with SQLITE_CORRUPT) until the next Connect.
  bool Damaged() const { return FDamaged; }
  // The first failure kept since it was last taken: a failed verbose routine (OpenQueryVerbose,
  // QueryToTable, QueryFirstRow) or any statement that met damage. Taking it clears it.
  TDbFailure TakeFailure() { return std::exchange(FFailure, TDbFailure()); }
  const TDbFailure& Failure() const { return FFailure; }
  // Counts the successful Connects: tells one opened file from the next.
  quint64 ConnectionSerial() const { return FConnections; }
  // Keeps Code/Text (an error text of the data module) as the failure to tell, when Verbose or
  // when it is a damage; a damage marks the connection (Damaged).
  void KeepFailure(int Code, const QString& Text, bool Verbose = true);
  // How many failures were kept since the program started; a command's loop compares it
  // (TFailureWatch) to stop at its first failure.
  quint64 FailuresKept() const { return FFailuresKept; }
  // Called, when set, after a failure was kept: the windows' way to learn of a failure that the
  // command at hand does not tell itself.
  std::function<void()> OnFailure;

 private:
  friend class TTransaction;
  bool OpenInto(TQuery& Query, const QString& Sql, const TSqlParams& Params);
  // The statement of a built shape: its remembered cache entry when free, else by its text.
  TStatement PrepareBuilt(TBuiltSql& Built);
  // Runs the built statement with Values[0..Count) and then MoreValues bound; rows changed, -1 on
  // an error.
  int RunChange(TBuiltSql& Built, const TSqlParams& Values, qsizetype Count, const TSqlParams& MoreValues = {});
  QString ErrorTextOf(int code, const QString& Sql);
  // True (LastError set) when the file is damaged and Stmt would write into it.
  bool RefusesWrite(sqlite3_stmt* Stmt, const QString& Sql);

  sqlite3* FDb = nullptr;
  bool FFileKnown = false;  // the connected file's identity was read at connecting
  quint64 FFileDevice = 0;
  quint64 FFileInode = 0;
  bool FMoveNoticed = false;  // OnFileMoved was called for this connection
  std::shared_ptr<TStatementCache> FCache;
  std::unique_ptr<TBuiltSqlMemo> FBuiltSql;
  TQuery FSharedQuery;
  int FPreparedCount = 0;
  int FSavepointSerial = 0;
  bool FDamaged = false;
  TDbFailure FFailure;
  quint64 FFailuresKept = 0;
  quint64 FConnections = 0;
};

// Begins a transaction (a savepoint when one is running already, so guards nest). Rolls back in its
// destructor unless committed; never throws.
class TTransaction {
 public:
  explicit TTransaction(Tdm& Db);
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;

  bool IsActive() const { return FActive; }  // begun and neither committed nor rolled back
  bool Commit();                             // false (and rolled back) when the commit failed
  void Rollback();

 private:
  Tdm& FDb;
  QString FSavepoint;  // empty for the outermost transaction
  bool FActive = false;
};

// While it lives, the connection keeps only a few pages in its cache: a read through a whole table
// then costs the reading alone, without filling a cache of thousands of pages first. The cache
// has its former size again afterwards (its pages read anew as they are used).
class TSmallPageCache {
 public:
  explicit TSmallPageCache(Tdm& Db);
  ~TSmallPageCache();
  TSmallPageCache(const TSmallPageCache&) = delete;
  TSmallPageCache& operator=(const TSmallPageCache&) = delete;

 private:
  Tdm& FDb;
  qint64 FSize = 0;
  bool FSet = false;
};

// The one data module of the program.
extern Tdm dm;

// Watches the data module during a command: Failed() once a failure was kept (Tdm::FailuresKept)
// since the watch began, so that a loop of reads stops at its first failure.
class TFailureWatch {
 public:
  explicit TFailureWatch(const Tdm& Db = dm) : FDb(Db), FKept(Db.FailuresKept()) {}
  bool Failed() const { return FDb.FailuresKept() != FKept; }

 private:
  const Tdm& FDb;
  quint64 FKept;
};
