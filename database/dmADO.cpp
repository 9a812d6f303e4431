// The data module over the SQLite C API: connection set-up, the statement cache, cursors,
// transactions and the statement builders declared in dmADO.h.
#include "database/dmADO.h"

#include "database/uSQL.h"
#include "foundation/uLocal.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

// A global data module with external linkage; its destructor calls Disconnect when static objects
// are destroyed.
Tdm dm;

// The prepared statements of one connection, by SQL text. An entry is lent to one TStatement at a
// time and comes back reset, its bindings cleared, when that statement is released. Entries are
// never moved or removed while the cache lives (a node container that only grows to MaxSize), so
// statements and the builders hold entries by address. An entry also keeps the UTF-8 texts bound to
// its statement, which SQLite then reads in place instead of copying them.
struct TCachedStatement {
  // The entry owns this statement. The cache's destructor finalizes it when it is free; when it is
  // lent out, the borrowing TStatement finalizes it after seeing the cache expired.
  sqlite3_stmt* Stmt = nullptr;
  // Set by Take, Keep and PrepareBuilt, and cleared only by Give. While it is set, Take returns
  // nullptr for the same text, so a second Prepare of that SQL gets a statement of its own.
  bool InUse = false;
  // Keep sizes this to the parameter count, so BindText can store the text of parameter n at slot
  // n - 1. Each string is reused by later binds of the same parameter.
  std::vector<std::string> Texts;  // one per parameter; bound as SQLITE_STATIC
};

// Tdm holds the cache through a shared_ptr, and each TStatement holds a weak_ptr to it. When that
// weak_ptr has expired, the statement finalizes its statement itself instead of giving it back.
class TStatementCache {
 public:
  // Once 256 texts have entries, every further statement is prepared afresh and finalized on
  // release; nothing is evicted.
  static constexpr size_t MaxSize = 256;
  TStatementCache(sqlite3* db, Tdm* owner) : Db(db), Owner(owner) {}
  ~TStatementCache() {
    // Statements lent out finalize themselves once they see the cache gone; the texts they were
    // bound to go with the cache, so their bindings go first.
    for (auto& [sql, entry] : Entries)
      if (entry.InUse)
        sqlite3_clear_bindings(entry.Stmt);
      else
        sqlite3_finalize(entry.Stmt);
  }

  // The free statement of sql, now lent out; nullptr when there is none.
  TCachedStatement* Take(const QString& sql) {
    // The lookup is by exact SQL text, so texts that differ only in spacing or case get separate
    // entries.
    const auto it = Entries.find(sql);
    // A lent entry is not shared. The caller then prepares a fresh statement, which Keep refuses
    // to store under the same text.
    if (it == Entries.end() || it->second.InUse) return nullptr;
    it->second.InUse = true;
    return &it->second;
  }
  // Keeps a newly prepared statement, lent out at once; nullptr (the caller's statement then
  // finalizes itself) when the text has an entry already or the cache is full.
  TCachedStatement* Keep(const QString& sql, sqlite3_stmt* stmt) {
    // Checked before inserting, so the map never holds more than MaxSize entries.
    if (Entries.size() >= MaxSize) return nullptr;
    // try_emplace builds a default entry only for a new text. An existing entry keeps its
    // statement and its lent state untouched.
    const auto [it, inserted] = Entries.try_emplace(sql);
    if (!inserted) return nullptr;
    it->second.Stmt = stmt;
    it->second.InUse = true;
    // sqlite3_bind_parameter_count gives the largest parameter index, which is the number of slots
    // BindText indexes.
    it->second.Texts.resize(size_t(sqlite3_bind_parameter_count(stmt)));
    return &it->second;
  }
  // Static because it needs only the entry. Callers first check that the cache is still alive,
  // since the entry is destroyed with it.
  static void Give(TCachedStatement* entry) {
    // Reset rewinds the statement so the next borrower starts at the first row. Clearing the
    // bindings sets every parameter to NULL, so SQLite no longer reads from Texts.
    sqlite3_reset(entry->Stmt);
    sqlite3_clear_bindings(entry->Stmt);
    entry->InUse = false;
  }

  sqlite3* Db;
  // SetError reaches the data module through this, via a locked weak_ptr, to report failures.
  Tdm* Owner;  // the data module of the connection

 private:
  // Hashes a text with Qt's qHash for the unordered_map below.
  struct THash {
    size_t operator()(const QString& text) const noexcept { return qHash(text); }
  };
  std::unordered_map<QString, TCachedStatement, THash> Entries;
};

// One statement shape of the builders (kind, table, fields, condition), its SQL text and the cache
// entry of its statement once it has one.
struct TBuiltSql {
  // -1 matches no TKind, so Find never returns a slot that was never filled.
  int Kind = -1;
  QString Table;
  QStringList Fields;
  // The condition is compared as text only, and parameter values are not part of the shape. The
  // same condition with other values therefore reuses the statement.
  QString Where;
  QString Sql;
  // PrepareBuilt fills this from the statement's cache entry. ForgetStatements clears it on
  // disconnect, so no entry of a closed connection is reused.
  TCachedStatement* Statement = nullptr;
};

// The statements the builders made last, so that a write repeated in a loop neither rebuilds its
// SQL text nor looks its statement up by that text.
class TBuiltSqlMemo {
 public:
  enum TKind { Update, Insert, Delete };
  // The memorised shape, or a new one with the text `build` makes.
  template <typename TBuild>
  TBuiltSql& Find(TKind kind, const QString& table, const QStringList& fields, qsizetype count, const QString& where,
                  TBuild build) {
    // A linear search of the slots: kind, table, condition and the first count field names must
    // all match.
    for (TBuiltSql& built : FEntries)
      if (built.Kind == kind && built.Table == table && built.Fields.size() == count && built.Where == where &&
          std::equal(built.Fields.cbegin(), built.Fields.cend(), fields.cbegin()))
        return built;
    // On a miss the slots are overwritten round-robin. A reference handed out earlier then
    // describes whatever shape reuses its slot.
    TBuiltSql& built = FEntries[FNext];
    FNext = (FNext + 1) % FEntries.size();
    // Only the first count names are stored, matching the SQL that build makes; for example, 5
    // fields with 3 values store 3 names. Statement stays null until PrepareBuilt fills it.
    built = TBuiltSql{kind, table, count == fields.size() ? fields : fields.mid(0, count), where, build(), nullptr};
    return built;
  }
  // The cache entries belong to one connection.
  void ForgetStatements() {
    for (TBuiltSql& built : FEntries) built.Statement = nullptr;
  }

 private:
  // A loop that alternates several writes keeps every shape memorised as long as it uses at most
  // 16 shapes.
  std::array<TBuiltSql, 16> FEntries;
  size_t FNext = 0;
};

namespace {

// Builds the error text the module parses later: the description, '|', the primary code, CR, the
// extended code, CR SQLite CR, then up to 200 characters of the SQL with CR LF turned into spaces.
// SqliteCodeOf reads the primary code back from this layout.
QString FormatError(sqlite3* db, int code, const QString& sql) {
  // Without a connection, no extended code can be asked for, so the given code is used in both
  // places.
  const int extended = db ? sqlite3_extended_errcode(db) : code;
  QString description = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
  // Falls back to the generic text of the code when the connection gives no message.
  if (description.isEmpty()) description = QString::fromUtf8(sqlite3_errstr(code));
  // code & 0xFF strips the extended bits; for example, SQLITE_READONLY_DBMOVED (1032) reduces to
  // SQLITE_READONLY (8).
  return description + "|" + QString::number(code & 0xFF) + "\r" + QString::number(extended) + "\rSQLite\r" +
         sql.left(200).replace(QLatin1String("\r\n"), QLatin1String(" "));
}

// Text of whitespace only counts as blank, through TrimText.
bool IsBlank(const QString& text) { return TrimText(text).isEmpty(); }

// Compares primary codes, so extended variants such as SQLITE_CORRUPT_VTAB count as damage too.
bool IsDamageCode(int code) { return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB; }

// A statement that ends the transaction and so writes its changes into the file.
bool IsCommit(sqlite3_stmt* stmt) {
  // sqlite3_sql gives the text as it was prepared. Trimming lets leading spaces still match.
  const QString sql = QString::fromUtf8(sqlite3_sql(stmt)).trimmed();
  // SQLite accepts END as a synonym of COMMIT, so both prefixes count.
  return sql.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive) ||
         sql.startsWith(QLatin1String("END"), Qt::CaseInsensitive);
}

// Device and inode of the file Path names; false when it names none.
bool FileIdentity(const QString& Path, quint64& Device, quint64& Inode) {
  // POSIX stat. The device and inode pair identifies the file apart from its name, so a rename
  // keeps it and a replacement at the same name changes it.
  struct stat status {};
  // encodeName converts the path to the local 8-bit file-name encoding that stat takes.
  if (Path.isEmpty() || ::stat(QFile::encodeName(Path).constData(), &status) != 0) return false;
  Device = quint64(status.st_dev);
  Inode = quint64(status.st_ino);
  return true;
}

// Every committed write checks that the connection's file still has its name (see OnFileMoved).
int CheckFileAtCommit(void* Db) {
  // SQLite calls this inside each commit, with the data module pointer registered in Connect. It
  // only compares file identities and may raise OnFileMoved.
  static_cast<Tdm*>(Db)->CheckFileMoved();
  // A non-zero return would turn the commit into a rollback.
  return 0;  // the commit goes on
}

// The SQL function NormalizedGender(text): the gender reading of uFamilyGlobal.h, so that queries
// compare genders as the code does. NULL stays NULL.
void NormalizedGenderFunction(sqlite3_context* context, int, sqlite3_value** values) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  // Asks for UTF-16 in native byte order, matching QString and the SQLITE_UTF16 the function is
  // registered with.
  const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(values[0]));
  // The length comes in bytes and is halved to code units. It is read after the text call, so it
  // measures the converted form.
  const int bytes = sqlite3_value_bytes16(values[0]);
  const QString gender = NormalizedGender(QString::fromUtf16(text, bytes / 2));
  // SQLITE_TRANSIENT makes SQLite copy the result, because gender is destroyed when the function
  // returns.
  sqlite3_result_text16(context, gender.utf16(), int(gender.size() * 2), SQLITE_TRANSIENT);
}

// out := the UTF-8 form of text. A surrogate without its partner (invalid UTF-16) becomes U+FFFD;
// handed to SQLite as UTF-16 it would take the next character into it.
void ToUtf8(QStringView text, std::string& out) {
  // The worst case is three bytes per UTF-16 unit (a BMP character above U+07FF), so the writes
  // stay inside the buffer; the final resize trims the rest.
  out.resize(size_t(text.size()) * 3);
  char* to = out.data();
  const char16_t* from = text.utf16();
  const char16_t* const end = from + text.size();
  while (from < end) {
    char32_t c = *from++;
    // ASCII is copied as one byte and skips the multi-byte tail below.
    if (c < 0x80) {
      *to++ = char(c);
      continue;
    }
    // A high surrogate followed by a low one combines; for example, D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && from < end && *from >= 0xDC00 && *from <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (*from++ - 0xDC00);
      else
        c = 0xFFFD;
    }
    // The lead byte's prefix depends on the range, and the last continuation byte of every length
    // is written after the branches. For example, U+00E9 gives C3 A9.
    if (c < 0x800) {
      *to++ = char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *to++ = char(0xE0 | (c >> 12));
      *to++ = char(0x80 | ((c >> 6) & 0x3F));
    } else {  // two UTF-16 units give four bytes: within the room of six
      *to++ = char(0xF0 | (c >> 18));
      *to++ = char(0x80 | ((c >> 12) & 0x3F));
      *to++ = char(0x80 | ((c >> 6) & 0x3F));
    }
    *to++ = char(0x80 | (c & 0x3F));
  }
  // Trims the string to the bytes actually written. The reused strings (an entry's text or the
  // thread_local buffer) keep their storage between calls.
  out.resize(size_t(to - out.data()));
}

}  // namespace

// ---- TStatement ----

TStatement::TStatement(sqlite3_stmt* stmt, const QString& sql, std::weak_ptr<TStatementCache> cache,
                       TCachedStatement* entry)
    : FStmt(stmt), FSql(sql), FCache(std::move(cache)), FEntry(entry) {}

// Release either gives a cached statement back or finalizes an uncached one.
TStatement::~TStatement() { Release(); }

// Only FStmt is cleared in the source. Its leftover FEntry does no harm, because Release returns
// early when there is no statement.
TStatement::TStatement(TStatement&& other) noexcept
    : FStmt(other.FStmt), FSql(std::move(other.FSql)), FCache(std::move(other.FCache)), FEntry(other.FEntry),
      FErrorCode(other.FErrorCode), FErrorText(std::move(other.FErrorText)),
      FColumnNames(std::move(other.FColumnNames)) {
  other.FStmt = nullptr;
}

TStatement& TStatement::operator=(TStatement&& other) noexcept {
  if (this != &other) {
    // Releases what this object held before taking over the other's statement.
    Release();
    FStmt = other.FStmt;
    FSql = std::move(other.FSql);
    FCache = std::move(other.FCache);
    FEntry = other.FEntry;
    FErrorCode = other.FErrorCode;
    FErrorText = std::move(other.FErrorText);
    FColumnNames = std::move(other.FColumnNames);
    other.FStmt = nullptr;
  }
  return *this;
}

void TStatement::Release() {
  // Column names are remembered per statement, so they are dropped together with it.
  FColumnNames.clear();
  if (!FStmt) return;
  // The entry goes back only while the cache lives. After Disconnect the weak_ptr has expired and
  // the statement is finalized here, which the cache's destructor counts on.
  if (FEntry && !FCache.expired())
    TStatementCache::Give(FEntry);
  else
    sqlite3_finalize(FStmt);
  FStmt = nullptr;
  FEntry = nullptr;
}

void TStatement::SetError(int code) {
  // Prefers the connection's extended code. Without a statement, the plain code is kept.
  sqlite3* db = FStmt ? sqlite3_db_handle(FStmt) : nullptr;
  FErrorCode = db ? sqlite3_extended_errcode(db) : code;
  FErrorText = FormatError(db, code, FSql);
  // Reported with Verbose false, so KeepFailure keeps it only for damage codes, beyond noticing a
  // moved file.
  if (const auto cache = FCache.lock()) cache->Owner->KeepFailure(FErrorCode, FErrorText, false);
}

bool TStatement::Bind(int index, const QVariant& value) {
  // Parameters are 1-based. An out-of-range index returns false without recording an error.
  if (!FStmt || index < 1 || index > sqlite3_bind_parameter_count(FStmt)) return false;
  int rc = SQLITE_OK;
  // Both null and invalid variants bind SQL NULL.
  if (value.isNull() || !value.isValid()) {
    rc = sqlite3_bind_null(FStmt, index);
  } else {
    switch (value.typeId()) {
      case QMetaType::Bool:
        rc = sqlite3_bind_int(FStmt, index, value.toBool() ? 1 : 0);
        break;
      case QMetaType::Int:
        // Reads the int straight from the variant's storage, with no conversion.
        rc = sqlite3_bind_int(FStmt, index, *static_cast<const int*>(value.constData()));
        break;
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::ULong:
      case QMetaType::ULongLong:
        // Every other integer type is bound through 64 bits.
        rc = sqlite3_bind_int64(FStmt, index, value.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(FStmt, index, value.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT is needed because bytes is a local copy that ends with this case.
        rc = sqlite3_bind_blob64(FStmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QString:
        // Strings take BindText's UTF-8 path directly, without a QVariant conversion.
        rc = BindText(index, *static_cast<const QString*>(value.constData()));
        break;
      default: {
        QString text;
        // Dates become ISO text, and date-times become local time with seconds. Any other type
        // uses QVariant's text form.
        if (value.typeId() == QMetaType::QDate)
          text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (value.typeId() == QMetaType::QDateTime)
          text = value.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else
          text = value.toString();
        rc = BindText(index, text);
      }
    }
  }
  if (rc != SQLITE_OK) {
    // A failing bind records the error and reports it to the data module.
    SetError(rc);
    return false;
  }
  return true;
}

int TStatement::BindText(int index, QStringView text) {
  // Texts go in as UTF-8, the file's encoding, so SQLite converts nothing. A cached statement keeps
  // them in its entry until they are bound anew or the bindings are cleared: SQLite reads them there.
  if (FEntry && !FCache.expired()) {
    // Bind already checked index against the parameter count, so it falls within the slots Keep
    // sized.
    std::string& utf8 = FEntry->Texts[size_t(index - 1)];
    ToUtf8(text, utf8);
    // The text stays in the entry until it is rebound or the bindings are cleared, so
    // SQLITE_STATIC holds and SQLite copies nothing.
    return sqlite3_bind_text64(FStmt, index, utf8.data(), utf8.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  // For an uncached statement: one buffer per thread, reused between calls. SQLITE_TRANSIENT makes
  // SQLite copy it, since the next bind overwrites the buffer.
  thread_local std::string utf8;
  ToUtf8(text, utf8);
  return sqlite3_bind_text64(FStmt, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool TStatement::Bind(const QString& name, const QVariant& value) {
  if (!FStmt) return false;
  // The name includes its prefix, such as ':' or '@'. An unknown name gives index 0 and a false
  // result.
  const int index = sqlite3_bind_parameter_index(FStmt, name.toUtf8().constData());
  return index > 0 && Bind(index, value);
}

bool TStatement::BindAll(const TSqlParams& values) {
  if (!FStmt) return false;
  // More values than parameters is an error. Fewer values leave the remaining parameters unbound,
  // and SQLite reads those as NULL.
  if (values.size() > sqlite3_bind_parameter_count(FStmt)) {
    FErrorCode = SQLITE_RANGE;
    // Written by hand in FormatError's layout, with code 25 (SQLITE_RANGE), so SqliteCodeOf can
    // read it.
    FErrorText = QStringLiteral("Too many values for the statement|25\r25\rSQLite\r") + FSql.left(200);
    return false;
  }
  return BindFrom(1, values, values.size());
}

bool TStatement::BindFrom(int first, const TSqlParams& values, qsizetype count) {
  // Stops at the first failing bind; the bindings made before it stay.
  for (qsizetype i = 0; i < count; ++i)
    if (!Bind(first + int(i), values[i])) return false;
  return true;
}

void TStatement::ClearBindings() {
  if (FStmt) sqlite3_clear_bindings(FStmt);
}

bool TStatement::Step() {
  if (!FStmt) return false;
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  // SQLITE_DONE ends the rows without an error; any other code is recorded. Either way the result
  // is false, so callers tell the end from a failure by HasError.
  if (rc != SQLITE_DONE) SetError(rc);
  return false;
}

bool TStatement::Execute() {
  // Steps to completion and discards any rows.
  while (Step()) {
  }
  return IsValid() && !HasError();
}

void TStatement::Reset() {
  // Rewinds for a fresh run but keeps the bindings; only the previous run's error is cleared.
  if (FStmt) sqlite3_reset(FStmt);
  FErrorCode = 0;
  FErrorText.clear();
}

int TStatement::ColumnCount() const { return FStmt ? sqlite3_column_count(FStmt) : 0; }

QString TStatement::ColumnName(int column) const {
  if (column < 0 || column >= ColumnCount()) return QString();
  return QString::fromUtf8(sqlite3_column_name(FStmt, column));
}

int TStatement::ColumnIndex(const QString& name) const {
  // Names are fetched once per statement, on the first lookup; the cache is filled from inside a
  // const method.
  if (FColumnNames.isEmpty())
    for (int i = 0; i < ColumnCount(); ++i) FColumnNames.append(ColumnName(i));
  // A case-insensitive linear match where the first of duplicate names wins. The -1 for an unknown
  // name makes every accessor read NULL or zero.
  for (qsizetype i = 0; i < FColumnNames.size(); ++i)
    if (FColumnNames[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

bool TStatement::ColumnIsNull(int column) const {
  // Out-of-range columns, including -1 from an unknown name, read as NULL.
  return column < 0 || column >= ColumnCount() || sqlite3_column_type(FStmt, column) == SQLITE_NULL;
}

QString TStatement::ColumnText(int column) const {
  if (ColumnIsNull(column)) return QString();
  // The file's own UTF-8, decoded once by Qt: asking SQLite for UTF-16 would convert it twice.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
  // The byte count is asked for after the text, so it measures the UTF-8 just returned.
  return text ? QString::fromUtf8(text, sqlite3_column_bytes(FStmt, column)) : QString();
}

QByteArrayView TStatement::ColumnUtf8(int column) const {
  // Has no NULL check: a NULL column yields a null pointer and so an empty view. The view points
  // into SQLite's memory until the next step or reset.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
  return text ? QByteArrayView(text, sqlite3_column_bytes(FStmt, column)) : QByteArrayView();
}

const QString& TRepeatedText::Read(const TStatement& Statement, int Column) {
  const bool null = Statement.ColumnIsNull(Column);
  const QByteArrayView bytes = Statement.ColumnUtf8(Column);
  // A column that repeats a value over many rows reuses the decoded QString. Decoding is skipped
  // only when both the bytes and the nullness match the previous read.
  if (FRead && null == FNull && bytes == QByteArrayView(FBytes)) return FText;
  FRead = true;
  FNull = null;
  // The bytes are copied because the view into SQLite becomes invalid at the next step.
  FBytes.resize(bytes.size());
  std::copy(bytes.begin(), bytes.end(), FBytes.begin());
  FText = Statement.ColumnText(Column);
  return FText;
}

qint64 TStatement::ColumnInt64(int column) const {
  return ColumnIsNull(column) ? 0 : sqlite3_column_int64(FStmt, column);
}

// NULL and unknown columns read as 0, before SQLite's own conversion could apply.
int TStatement::ColumnInt(int column) const { return ColumnIsNull(column) ? 0 : sqlite3_column_int(FStmt, column); }

double TStatement::ColumnDouble(int column) const {
  return ColumnIsNull(column) ? 0.0 : sqlite3_column_double(FStmt, column);
}

QByteArray TStatement::ColumnBlob(int column) const {
  if (ColumnIsNull(column)) return QByteArray();
  const void* data = sqlite3_column_blob(FStmt, column);
  return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(FStmt, column));
}

QVariant TStatement::ColumnValue(int column) const {
  if (ColumnIsNull(column)) return QVariant();
  // Integers come back as qint64 whatever their size; SQLITE_TEXT takes the default branch.
  switch (sqlite3_column_type(FStmt, column)) {
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_column_int64(FStmt, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(FStmt, column));
    case SQLITE_BLOB:
      return QVariant(ColumnBlob(column));
    default:
      return QVariant(ColumnText(column));
  }
}

// ---- TQuery ----

bool TQuery::Next() {
  // After the end has been reached, no further step is taken.
  if (!FOpen || FEof) return false;
  FEof = !FStatement.Step();
  // Counts the rows reached so far, not the size of the result; OpenInto starts it at 1 for the
  // first row.
  if (!FEof) ++FRowCount;
  return !FEof;
}

void TQuery::Close() {
  // Assigning an empty statement releases the old one back to its cache.
  FStatement = TStatement();
  FOpen = false;
  FEof = true;
  FRowCount = 0;
}

int TQuery::FieldCount() const { return FStatement.ColumnCount(); }
QString TQuery::FieldName(int column) const { return FStatement.ColumnName(column); }
int TQuery::FieldIndex(const QString& name) const { return FStatement.ColumnIndex(name); }

// Every accessor is guarded by Eof, so reads past the last row give empty text or zero.
QString TQuery::AsText(int column) const { return Eof() ? QString() : FStatement.ColumnText(column); }
QString TQuery::AsText(const QString& name) const { return AsText(FieldIndex(name)); }
int TQuery::AsInteger(int column) const { return Eof() ? 0 : FStatement.ColumnInt(column); }
int TQuery::AsInteger(const QString& name) const { return AsInteger(FieldIndex(name)); }
qint64 TQuery::AsInt64(int column) const { return Eof() ? 0 : FStatement.ColumnInt64(column); }
qint64 TQuery::AsInt64(const QString& name) const { return AsInt64(FieldIndex(name)); }
double TQuery::AsDouble(const QString& name) const { return Eof() ? 0 : FStatement.ColumnDouble(FieldIndex(name)); }

bool TQuery::AsBool(const QString& name) const {
  const QVariant value = Value(name);
  if (value.typeId() == QMetaType::QString) {
    const QString text = TrimText(value.toString());
    // The texts True in any case, 1 and -1 are true; every other text is false.
    return SameText(text, QStringLiteral("True")) || text == QLatin1String("1") || text == QLatin1String("-1");
  }
  // A number is true when non-zero (an integer 5 gives true, a REAL 0.0 false), and NULL is false.
  return value.isValid() && value.toDouble() != 0;
}

bool TQuery::IsNull(const QString& name) const { return Eof() || FStatement.ColumnIsNull(FieldIndex(name)); }
QVariant TQuery::Value(const QString& name) const { return Eof() ? QVariant() : FStatement.ColumnValue(FieldIndex(name)); }

// ---- Tdm: connection ----

Tdm::Tdm() : FBuiltSql(std::make_unique<TBuiltSqlMemo>()) {}

Tdm::~Tdm() { Disconnect(); }

bool Tdm::Connect(const QString& FileName, bool Create) {
  // Any earlier connection is closed first, together with its cache and shared query.
  Disconnect();
  LastError.clear();
  // One thread uses a connection: without its mutex every column read costs no lock.
  const int flags =
      SQLITE_OPEN_READWRITE | (Create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  // sqlite3_open_v2 can return a handle even on failure. The handle is read for the message and
  // then closed.
  const int rc = sqlite3_open_v2(FileName.toUtf8().constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    LastError = FormatError(db, rc, QString());
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_extended_result_codes(db, 1);
  // Files come from other people: no double-quoted strings, no schema tricks.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  // A page cache of 64 MiB holds the person indexes of a large tree, whose random GUID keys would
  // otherwise make every insert and lookup read pages from disk.
  sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
  // Only for the program's own statements, never for a file's schema (views, triggers).
  sqlite3_create_function_v2(db, "NormalizedGender", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                             nullptr, NormalizedGenderFunction, nullptr, nullptr, nullptr);
  // FDb is set only after every setting has been applied; on the failure path above it stays null.
  FDb = db;
  // The identity is taken at open so that later commits can notice a renamed or replaced file. If
  // it cannot be taken, FileState always reports Same.
  FFileKnown = FileIdentity(FileName, FFileDevice, FFileInode);
  FMoveNoticed = false;
  // Registered with this as its argument, which is why CheckFileAtCommit casts the pointer back.
  sqlite3_commit_hook(db, CheckFileAtCommit, this);
  // A newly opened file starts undamaged and with no kept failure.
  FDamaged = false;
  FFailure = {};
  ++FConnections;
  // Each connection gets a fresh cache. Statements of an earlier connection hold expired
  // weak_ptrs.
  FCache = std::make_shared<TStatementCache>(db, this);
  FPreparedCount = 0;
  DatabasePath = FileName;
  return true;
}

void Tdm::Disconnect() {
  // The shared query's statement is released before the cache goes, so it returns to the cache
  // instead of outliving it.
  FSharedQuery.Close();
  // Memorised entries would dangle once the cache below is destroyed.
  FBuiltSql->ForgetStatements();
  FCache.reset();  // finalizes the free statements; statements still held finalize themselves
  // sqlite3_close_v2 defers the real close until statements still held elsewhere are finalized.
  if (FDb) sqlite3_close_v2(FDb);
  FDb = nullptr;
  FFileKnown = false;
  DatabasePath.clear();
  FDamaged = false;
  FFailure = {};  // it concerned the file just closed
}

TFileState Tdm::FileState() const {
  // With no connection, or no identity taken, nothing is reported as moved.
  if (!FDb || !FFileKnown) return TFileState::Same;
  quint64 device = 0, inode = 0;
  // The name no longer exists: Missing. Another inode sits at the name: Replaced.
  if (!FileIdentity(DatabasePath, device, inode)) return TFileState::Missing;
  return device == FFileDevice && inode == FFileInode ? TFileState::Same : TFileState::Replaced;
}

void Tdm::CheckFileMoved(bool Refused) {
  // Reported at most once per connection. A write the engine refused is believed without a fresh
  // stat.
  if (FMoveNoticed || (!Refused && FileState() == TFileState::Same)) return;
  FMoveNoticed = true;
  if (OnFileMoved) OnFileMoved();
}

qint64 Tdm::LastInsertRowId() const { return FDb ? sqlite3_last_insert_rowid(FDb) : 0; }

bool Tdm::InTransaction() const { return FDb && sqlite3_get_autocommit(FDb) == 0; }

QString Tdm::ErrorTextOf(int code, const QString& Sql) {
  // Reads the connection's current error, so it must be called right after the failing call.
  const QString text = FormatError(FDb, code, Sql);
  KeepFailure(code, text, false);
  return text;
}

void Tdm::KeepFailure(int Code, const QString& Text, bool Verbose) {
  // A write the engine refused because the file lost its name is told as a moved file.
  if (FDb && sqlite3_extended_errcode(FDb) == SQLITE_READONLY_DBMOVED) CheckFileMoved(true);
  // A code embedded in Text wins over Code, because hand-made texts carry their code only there;
  // for example, a text with |11 CR 11 CR SQLite gives 11, SQLITE_CORRUPT.
  const int code = SqliteCodeOf(Text) ? SqliteCodeOf(Text) : (Code & 0xFF);
  const bool damage = IsDamageCode(code);
  // Non-damage failures are kept only when Verbose. Quiet callers still get the moved-file check
  // above.
  if (!damage && !Verbose) return;
  FDamaged = FDamaged || damage;
  // Only the first failure since connecting is kept. Later failures still count and still raise
  // OnFailure, and a zero code is stored as SQLITE_ERROR.
  if (!FFailure.Failed()) FFailure = {code ? code : SQLITE_ERROR, Text, DatabasePath};
  ++FFailuresKept;
  if (OnFailure) OnFailure();
}

bool Tdm::RefusesWrite(sqlite3_stmt* Stmt, const QString& Sql) {
  // Once the file is damaged, only reading statements run. COMMIT and END are refused as well,
  // although sqlite3_stmt_readonly calls them read-only, so an open transaction's changes stay
  // unwritten.
  if (!FDamaged || (sqlite3_stmt_readonly(Stmt) && !IsCommit(Stmt))) return false;
  // Carries code 11 so that SqliteCodeOf reads the failure as damage.
  LastError = QStringLiteral("The file is damaged: nothing more is written into it|11\r11\rSQLite\r") + Sql.left(200);
  return true;
}

bool TDbFailure::IsDamage() const { return IsDamageCode(Code); }

int SqliteCodeOf(const QString& Error) {
  // The primary code sits after the last '|' before the CR that precedes the tag; for example,
  // disk I/O error|10 CR 3338 CR SQLite gives 10. A text without the tag gives 0.
  const qsizetype tag = Error.indexOf(QStringLiteral("\rSQLite\r"));
  if (tag < 0) return 0;
  const qsizetype codeEnd = Error.lastIndexOf(QLatin1Char('\r'), tag - 1);
  const qsizetype bar = codeEnd < 0 ? -1 : Error.lastIndexOf(QLatin1Char('|'), codeEnd);
  return bar < 0 ? 0 : Error.mid(bar + 1, codeEnd - bar - 1).toInt();
}

// ---- Tdm: statements and queries ----

TStatement Tdm::Prepare(const QString& Sql) {
  if (!FDb) {
    // Code 21 (SQLITE_MISUSE), in FormatError's layout.
    LastError = QStringLiteral("No database is open|21\r21\rSQLite\r") + Sql.left(200);
    return TStatement();
  }
  // A free cached statement of the same text skips preparing. It is wrapped before the write
  // check, so a refusal gives it back through the wrapper's destructor.
  if (TCachedStatement* cached = FCache->Take(Sql)) {
    TStatement statement(cached->Stmt, Sql, FCache, cached);
    return RefusesWrite(cached->Stmt, Sql) ? TStatement() : std::move(statement);
  }
  const QByteArray utf8 = Sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // SQLITE_PREPARE_PERSISTENT marks the statement as long-lived. Only the first statement of Sql
  // is prepared, and tail is not used.
  const int rc = sqlite3_prepare_v3(FDb, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  // Text of only spaces or comments prepares with SQLITE_OK but gives a null statement.
  if (rc != SQLITE_OK || !stmt) {
    LastError = rc != SQLITE_OK ? ErrorTextOf(rc, Sql) : QStringLiteral("Empty statement|21\r21\rSQLite\r");
    sqlite3_finalize(stmt);
    return TStatement();
  }
  ++FPreparedCount;
  // When Keep refuses (the cache is full or the text is lent out), the entry is null and the
  // statement finalizes itself on release.
  TStatement statement(stmt, Sql, FCache, FCache->Keep(Sql, stmt));
  return RefusesWrite(stmt, Sql) ? TStatement() : std::move(statement);
}

bool Tdm::OpenInto(TQuery& Query, const QString& Sql, const TSqlParams& Params) {
  // The query is closed first, even when the open then fails.
  Query.Close();
  TStatement statement = Prepare(Sql);
  if (!statement.IsValid()) return false;
  if (!statement.BindAll(Params)) {
    LastError = statement.ErrorText();
    return false;
  }
  // The first row is stepped here, so a caller sees Eof at once for an empty result, and Next
  // moves on to the second row.
  const bool row = statement.Step();
  if (!row && statement.HasError()) {
    LastError = statement.ErrorText();
    return false;
  }
  Query.FStatement = std::move(statement);
  Query.FOpen = true;
  Query.FEof = !row;
  Query.FRowCount = row ? 1 : 0;
  return true;
}

bool Tdm::OpenQuery(TQuery& Query, const QString& Sql, const TSqlParams& Params) {
  LastError.clear();
  if (!FDb) return false;
  return OpenInto(Query, Sql, Params);
}

bool Tdm::HasRows(const QString& Sql, const TSqlParams& Params) {
  TQuery query;
  // The query's statement goes back to the cache when query leaves scope.
  return OpenQuery(query, Sql, Params) && !query.Eof();
}

bool Tdm::OpenAdoQuery(TQuery& Query, const QString& Sql, const TSqlParams& Params) {
  return OpenQuery(Query, Sql, Params);
}

bool Tdm::OpenQueryVerbose(TQuery& Query, const QString& Sql, const TSqlParams& Params) {
  LastError.clear();
  if (!FDb) return false;
  if (!OpenInto(Query, Sql, Params)) {
    // Verbose: every failure is kept and raises OnFailure, not only damage.
    KeepFailure(SqliteCodeOf(LastError), LastError, true);
    return false;
  }
  // Unlike OpenQuery, the result is true only when a row was found.
  return !Query.Eof();
}

bool Tdm::OpenSharedQuery(const QString& Sql, const TSqlParams& Params) {
  LastError.clear();
  if (!FDb) return false;
  // FSharedQuery lives in the data module; each call replaces its previous result.
  return OpenInto(FSharedQuery, Sql, Params) && !FSharedQuery.Eof();
}

void Tdm::QueryToTable(const QString& Sql, TSet& Table, const TSqlParams& Params) {
  Table.clear();
  TQuery query;
  // The result is read from the query even when OpenQueryVerbose returned false for an empty
  // result.
  OpenQueryVerbose(query, Sql, Params);
  if (!query.IsOpen()) return;
  const int columns = query.FieldCount();
  QStringList names;
  names.reserve(columns);
  for (int c = 0; c < columns; ++c) names << query.FieldName(c);
  // Row 0 of Table holds the column names and the data rows follow, so an empty result leaves only
  // that row.
  Table.append(names);
  const TStatement& statement = query.Statement();
  for (; !query.Eof(); query.Next()) {
    QStringList row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) {
      // Reads through the statement directly, skipping AsText's per-call Eof check.
      QString text = statement.ColumnText(c);
      // Exactly True and False become 1 and 0; every other value passes unchanged.
      if (text == QLatin1String("True"))
        text = QStringLiteral("1");
      else if (text == QLatin1String("False"))
        text = QStringLiteral("0");
      row << text;
    }
    Table.append(row);
  }
  // An error on a later row keeps the rows read before it.
  if (query.HasError()) {
    LastError = query.ErrorText();
    KeepFailure(query.Statement().ErrorCode(), LastError, true);
  }
}

TSet Tdm::QueryToTable(const QString& Sql, const TSqlParams& Params) {
  TSet table;
  QueryToTable(Sql, table, Params);
  return table;
}

bool Tdm::QueryFirstRow(QStringList& Lines, const QString& Sql, const TSqlParams& Params) {
  Lines.clear();
  TQuery query;
  // Lines gets name=value pairs of the first row. The method returns true even on failure or an
  // empty result, with Lines left empty.
  if (OpenQueryVerbose(query, Sql, Params))
    for (int c = 0; c < query.FieldCount(); ++c) Lines << query.FieldName(c) + "=" + query.AsText(c);
  return true;
}

// ---- Tdm: schema and existence ----

bool Tdm::TableExists(const QString& TableName) {
  TQuery query;
  // Names are matched in code with SameText, so case is ignored. The escaped LIKE leaves out
  // SQLite's own sqlite_ tables.
  if (!OpenQuery(query, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'")))
    return false;
  for (; !query.Eof(); query.Next())
    if (SameText(query.AsText(0), TableName)) return true;
  return false;
}

bool Tdm::FieldExists(const QString& TableName, const QString& FieldName) {
  QString table;
  {
    TQuery query;
    if (!OpenQuery(query, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'")))
      return false;
    for (; !query.Eof(); query.Next())
      if (SameText(query.AsText(0), TableName)) table = query.AsText(0);
  }
  if (table.isEmpty()) return false;
  TQuery query;
  // The table name is bound as a parameter, so it needs no quoting.
  if (!OpenQuery(query, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) return false;
  for (; !query.Eof(); query.Next())
    if (SameText(query.AsText(0), FieldName)) return true;
  return false;
}

bool Tdm::ExecSql(const QString& Sql, const TSqlParams& Params) {
  LastError.clear();
  // Blank SQL, or no connection, fails with LastError left empty.
  if (IsBlank(Sql) || !FDb) return false;
  // With parameters, only the first statement of Sql is prepared and run, through the cache.
  if (!Params.isEmpty()) {
    TStatement statement = Prepare(Sql);
    if (!statement.IsValid()) return false;
    if (!statement.BindAll(Params) || !statement.Execute()) {
      LastError = statement.ErrorText();
      return false;
    }
    return true;
  }
  // A script of one or more statements, run one by one (not cached).
  const QByteArray utf8 = Sql.toUtf8();
  const char* next = utf8.constData();
  const char* end = next + utf8.size();
  while (next < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // tail points just past the statement prepared, so the loop walks the script. Trailing spaces
    // or comments give a null statement and move next to the end.
    int rc = sqlite3_prepare_v2(FDb, next, int(end - next), &stmt, &tail);
    if (rc != SQLITE_OK) {
      LastError = ErrorTextOf(rc, QString::fromUtf8(next, int(end - next)));
      return false;
    }
    // The damage check runs per statement, so a script stops at its first write once the file is
    // damaged; statements run before it stay done.
    if (stmt && RefusesWrite(stmt, QString::fromUtf8(sqlite3_sql(stmt)))) {
      sqlite3_finalize(stmt);
      return false;
    }
    if (stmt) {
      // Rows of a SELECT inside a script are stepped through and dropped.
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) {
        LastError = ErrorTextOf(rc, QString::fromUtf8(sqlite3_sql(stmt)));
        sqlite3_finalize(stmt);
        return false;
      }
      sqlite3_finalize(stmt);
    }
    next = tail;
  }
  return true;
}

bool Tdm::CreateDatabase(const QString& FileName, int ApplicationId) {
  LastError.clear();
  // Only a new file is created: an existing file or an empty name is refused.
  if (FileName.isEmpty() || QFileInfo::exists(FileName)) {
    LastError = QStringLiteral("The file exists already|0\r0\rSQLite\r") + FileName;
    return false;
  }
  // A separate data module does the work, so this module's connection stays as it is.
  Tdm file;
  if (!file.Connect(FileName, true)) {
    LastError = file.LastError;
    return false;
  }
  // Writing the header turns the empty file into a real database.
  const bool ok = file.ExecSql(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId)) &&
                  file.ExecSql(QStringLiteral("VACUUM"));
  if (!ok) LastError = file.LastError;
  file.Disconnect();
  return ok;
}

bool Tdm::CreateTable(const QString& TableName) {
  // An existing table counts as success, whatever its columns are.
  if (TableExists(TableName)) return true;
  // Each new table starts with only its AUTOINCREMENT key oid; AddField adds the rest.
  return ExecSql(QStringLiteral("CREATE TABLE %1 (oid INTEGER PRIMARY KEY AUTOINCREMENT)").arg(TableName));
}

bool Tdm::AddField(const QString& TableName, const TFieldProp& Prop) {
  // An existing column of that name counts as success, whatever its type.
  if (FieldExists(TableName, Prop.name)) return true;
  QString definition = Prop.name;
  switch (Prop.data_type) {
    // Booleans are stored as INTEGER 0 or 1 and are never NULL.
    case ftBoolean:
      definition += QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
      break;
    case ftInteger:
      definition += Prop.required ? QStringLiteral(" INTEGER NOT NULL DEFAULT 0") : QStringLiteral(" INTEGER");
      break;
    // Every other type becomes TEXT. A required field defaults to empty text so that ALTER TABLE
    // can add it as NOT NULL to a table that already has rows.
    default:
      definition += Prop.required ? QStringLiteral(" TEXT NOT NULL DEFAULT ''") : QStringLiteral(" TEXT");
  }
  // A collation applies to text columns only.
  if (!Prop.collation.isEmpty() && Prop.data_type != ftBoolean && Prop.data_type != ftInteger)
    definition += " COLLATE " + Prop.collation;
  // An auto-increment field is not added: the result is false and nothing is run.
  const bool ok = !Prop.auto_increment &&
                  ExecSql(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(TableName, definition));
  return ok;
}

bool Tdm::CompactDatabase(const QString& FileName) {
  LastError.clear();
  // An empty name, or the open file's own path, compacts the open connection. Paths are compared
  // in canonical form, so links and relative names match.
  const bool onOpen = FileName.isEmpty() ||
                      (FDb && QFileInfo(FileName).canonicalFilePath() == QFileInfo(DatabasePath).canonicalFilePath());
  if (!onOpen) {
    if (!QFileInfo::exists(FileName)) {
      LastError = QStringLiteral("File not found|14\r14\rSQLite\r") + FileName;
      return false;
    }
    // Another file is opened in its own data module, compacted there, and closed by that module's
    // destructor.
    Tdm file;
    if (!file.Connect(FileName)) {
      LastError = file.LastError;
      return false;
    }
    // Recurses with an empty name, which takes the open-file path inside that module.
    const bool ok = file.CompactDatabase();
    LastError = file.LastError;
    return ok;
  }
  if (!FDb) return false;
  // VACUUM writes a full copy (temporary file and journal): ask for twice the file's size.
  const QFileInfo info(DatabasePath);
  if (info.exists()) {
    const QStorageInfo storage(info.absolutePath());
    // For example, a 300 MB file needs 600 MB free. A negative bytesAvailable (unknown) lets the
    // VACUUM go ahead.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < 2 * info.size()) {
      LastError = QStringLiteral("Not enough free disk space to compact the file|13\r13\rSQLite\r") + DatabasePath;
      return false;
    }
  }
  // Compaction counts as done only when the rewritten file passes the integrity check.
  return ExecSql(QStringLiteral("VACUUM")) && CheckIntegrity();
}

bool Tdm::CheckIntegrity() {
  LastError.clear();
  TQuery check;
  // At most a few findings: the first ones tell what is wrong, and a badly damaged file has thousands.
  if (!OpenQuery(check, QStringLiteral("PRAGMA integrity_check(5)"))) return false;
  // A healthy file gives a single row, ok; otherwise up to five findings follow.
  if (check.AsText(0) == QLatin1String("ok")) return true;
  QStringList findings;
  for (; !check.Eof(); check.Next()) findings << check.AsText(0);
  // The findings are joined by newlines and tagged with code 11, so SqliteCodeOf reads the failure
  // as damage.
  LastError = findings.join(QLatin1Char('\n')) + QStringLiteral("|11\r11\rSQLite\rPRAGMA integrity_check");
  FDamaged = true;  // nothing more is written into it (the caller says what the check found)
  return false;
}

// ---- Tdm: statement builders ----

TStatement Tdm::PrepareBuilt(TBuiltSql& Built) {
  // Uses the memorised entry directly, without Take's text lookup. When the entry is lent out or
  // missing, Prepare is used, which may give an uncached statement.
  if (TCachedStatement* cached = Built.Statement; cached && !cached->InUse) {
    cached->InUse = true;
    TStatement statement(cached->Stmt, Built.Sql, FCache, cached);
    return RefusesWrite(cached->Stmt, Built.Sql) ? TStatement() : std::move(statement);
  }
  TStatement statement = Prepare(Built.Sql);
  // The entry is remembered only when Prepare got a cached one; a null FEntry leaves the earlier
  // memo as it was.
  if (statement.FEntry) Built.Statement = statement.FEntry;
  return statement;
}

int Tdm::RunChange(TBuiltSql& Built, const TSqlParams& Values, qsizetype Count, const TSqlParams& MoreValues) {
  TStatement statement = PrepareBuilt(Built);
  if (!statement.IsValid()) return -1;
  // The Count values for SET or VALUES plus the MoreValues for the WHERE part must fit the
  // parameter count.
  if (Count + MoreValues.size() > sqlite3_bind_parameter_count(statement.FStmt)) {
    LastError = QStringLiteral("Too many values for the statement|25\r25\rSQLite\r") + Built.Sql.left(200);
    return -1;
  }
  // Values fill parameters 1 to Count and MoreValues continue from Count + 1; for example, 3
  // fields and 1 where value bind parameters 1, 2, 3 and 4.
  if (!statement.BindFrom(1, Values, Count) || !statement.BindFrom(int(Count) + 1, MoreValues, MoreValues.size()) ||
      !statement.Execute()) {
    LastError = statement.ErrorText();
    return -1;
  }
  // sqlite3_changes64 counts the rows of the connection's last INSERT, UPDATE or DELETE; -1 above
  // marks a failure.
  return int(sqlite3_changes64(FDb));
}

int Tdm::UpdateRecords(const QString& Table, const QStringList& Fields, const TSqlParams& Values,
                       const QString& Where, const TSqlParams& WhereParams) {
  LastError.clear();
  // Fields or values beyond the shorter list are ignored.
  const qsizetype count = qMin(Fields.size(), Values.size());
  if (!FDb || count == 0) return 0;
  // The lambda runs only when this shape is not memorised.
  TBuiltSql& built = FBuiltSql->Find(TBuiltSqlMemo::Update, Table, Fields, count, Where, [&]() -> QString {
    QStringList pairs;
    for (qsizetype i = 0; i < count; ++i) pairs << Fields[i] + QStringLiteral(" = ?");
    // For example, the fields Name and Age give UPDATE T SET Name = ?, Age = ?, with CR LF between
    // the parts.
    QString text = "UPDATE " + Table + "\r\nSET " + pairs.join(QStringLiteral(", "));
    if (!IsBlank(Where)) text += "\r\nWHERE " + Where;
    return text;
  });
  const int changed = RunChange(built, Values, count, WhereParams);
  // A failure reads as 0 changed rows; LastError tells it apart from a real 0.
  return changed < 0 ? 0 : changed;
}

int Tdm::InsertRecord(const QString& Table, const QStringList& Fields, const TSqlParams& Values) {
  LastError.clear();
  const qsizetype count = qMin(Fields.size(), Values.size());
  if (!FDb || count == 0) return 0;
  TBuiltSql& built = FBuiltSql->Find(TBuiltSqlMemo::Insert, Table, Fields, count, QString(), [&]() -> QString {
    // One ? per field; for example, 3 fields give VALUES (?, ?, ?).
    const QStringList marks(count, QStringLiteral("?"));
    return "INSERT INTO " + Table + "\r\n(" + Fields.mid(0, count).join(QStringLiteral(", ")) + ")\r\nVALUES (" +
           marks.join(QStringLiteral(", ")) + ")";
  });
  const int changed = RunChange(built, Values, count);
  return changed < 0 ? 0 : changed;
}

int Tdm::DeleteRecords(const QString& Table, const QString& Where, const TSqlParams& WhereParams) {
  LastError.clear();
  // Unlike the other builders, this returns -1 without a connection and passes a RunChange failure
  // on as -1.
  if (!FDb) return -1;
  TBuiltSql& built = FBuiltSql->Find(TBuiltSqlMemo::Delete, Table, QStringList(), 0, Where, [&]() -> QString {
    QString text = "DELETE FROM " + Table;
    if (!IsBlank(Where)) text += "\r\n WHERE " + Where;
    return text;
  });
  // All the where values are bound starting from parameter 1.
  return RunChange(built, WhereParams, WhereParams.size());
}

QString Tdm::QuoteSql(const QString& Text) { return SqlText(Text); }

QString Tdm::BoolToSql(bool Value) { return BoolToSqlBit(Value); }

// ---- TSmallPageCache ----

TSmallPageCache::TSmallPageCache(Tdm& Db) : FDb(Db) {
  // Shrinks the page cache to 64 pages while the object lives; the destructor restores the size
  // read here.
  TQuery query;
  // Without a connection or a result nothing is changed, and the destructor then restores nothing.
  if (!FDb.OpenQuery(query, QStringLiteral("PRAGMA cache_size")) || query.Eof()) return;
  // The value can be negative, meaning a size in KiB (Connect sets -65536), and it is restored
  // exactly as read.
  FSize = query.AsInt64(0);
  query.Close();
  // FSet is true only when the change succeeded, so a failed change is never undone.
  FSet = FDb.ExecSql(QStringLiteral("PRAGMA cache_size = 64"));
}

TSmallPageCache::~TSmallPageCache() {
  if (FSet) FDb.ExecSql(QStringLiteral("PRAGMA cache_size = %1").arg(FSize));
}

// ---- TTransaction ----

TTransaction::TTransaction(Tdm& Db) : FDb(Db) {
  if (!FDb.Connected()) return;
  // Inside an open transaction a named savepoint is used, so an inner rollback undoes only its own
  // part.
  if (FDb.InTransaction()) {
    // The serial lives in the data module, so nested TTransaction objects on one connection get
    // distinct savepoint names.
    FSavepoint = QStringLiteral("veroq_sp%1").arg(++FDb.FSavepointSerial);
    FActive = FDb.ExecSql("SAVEPOINT " + FSavepoint);
  } else {
    // BEGIN IMMEDIATE takes the write lock at once, so a busy file fails here instead of at the
    // first write.
    FActive = FDb.ExecSql(QStringLiteral("BEGIN IMMEDIATE"));
  }
}

TTransaction::~TTransaction() {
  // A transaction not committed is rolled back when the object goes out of scope.
  if (FActive) Rollback();
}

bool TTransaction::Commit() {
  if (!FActive) return false;
  // The outermost level commits; a nested level releases its savepoint into the enclosing
  // transaction.
  const bool ok = FDb.ExecSql(FSavepoint.isEmpty() ? QStringLiteral("COMMIT") : "RELEASE " + FSavepoint);
  if (!ok) {
    const QString error = FDb.LastError;
    // A failed commit rolls back, and the commit's error is put back over whatever the rollback
    // left in LastError.
    Rollback();
    FDb.LastError = error;
    return false;
  }
  FActive = false;
  return true;
}

void TTransaction::Rollback() {
  if (!FActive) return;
  // Cleared first, so no path rolls back twice.
  FActive = false;
  if (!FDb.Connected()) return;
  // The error that led here is kept, and the rollback statements' own errors do not replace it.
  const QString error = FDb.LastError;
  if (FSavepoint.isEmpty()) {
    // Rolls back only while SQLite still has a transaction, since some errors end it on their own.
    if (FDb.InTransaction()) FDb.ExecSql(QStringLiteral("ROLLBACK"));
  } else {
    // ROLLBACK TO undoes the savepoint's work but leaves the savepoint open, and RELEASE then
    // removes it.
    FDb.ExecSql("ROLLBACK TO " + FSavepoint);
    FDb.ExecSql("RELEASE " + FSavepoint);
  }
  FDb.LastError = error;
}
