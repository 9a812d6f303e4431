// Person options, details, their memo texts and the contact and address report tables
// (see uVeroq_Db_Details.h).
#include "database/uVeroq_Db_Details.h"

#include "database/dmADO.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

using Tr::_;

namespace {

// These names feed TableExists, DeleteRecords, UpdateRecords and InsertRecord; the SELECT strings
// below spell the table names out themselves.
const QString OptionTable = QStringLiteral("ftPersonOption");
const QString DetailsTable = QStringLiteral("ftDetails");
const QChar LF = QLatin1Char('\n');
const QChar CR = QLatin1Char('\r');
const QChar Equals = QLatin1Char('=');
const QChar Backslash = QLatin1Char('\\');

// The lines of a memo, each ended by LF, CR or CRLF; a break at the very end adds no empty line.
QStringList MemoLines(const QString& text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == CR || c == LF) {
      lines.append(line);
      line.clear();
      // CRLF counts as one break: without the skip, "a\r\nb" would give "a", "", "b" instead of
      // "a", "b".
      if (c == CR && i + 1 < text.size() && text.at(i + 1) == LF) ++i;
    } else {
      line += c;
    }
  }
  // Only a non-empty tail is added, so "a\n" gives ["a"], while "a\n\n" gives ["a", ""] because
  // the second break appends the empty line.
  if (!line.isEmpty()) lines.append(line);
  return lines;
}

// A value as it may stand on one memo line: a line break inside it would start a line of its own.
QString OneLine(const QString& value) {
  QString text = value;
  // CRLF is replaced before CR and LF alone so that it becomes one blank rather than two: "x\r\ny"
  // gives "x y".
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(CR, QLatin1Char(' '));
  text.replace(LF, QLatin1Char(' '));
  return text;
}

// A net-account name as written before the "=" that ends it: each "=" inside the name gets a
// backslash in front, and the backslashes just before an "=" (or before the name's end) are
// doubled, as the command line does with quotes. So a name of an older memo reads as before unless
// it ends with a backslash.
QString EscapeAccountName(const QString& name) {
  QString text;
  qsizetype backslashes = 0;
  for (const QChar c : name) {
    // The run of backslashes already copied is matched by as many again plus one more, so "a\=b"
    // is written "a\\\=b": the two written backslashes read back as one, and the odd one escapes
    // the "=".
    if (c == Equals) text += QString(backslashes + 1, Backslash);
    // The run is counted after the "=" test, so it only covers the backslashes before the current
    // character.
    backslashes = c == Backslash ? backslashes + 1 : 0;
    text += c;
  }
  return text + QString(backslashes, Backslash);
}

// Splits an accounts line at the first "=" after an even run of backslashes: the unescaped name
// before it and the rest. False when the line has no such "=".
bool SplitAccountLine(const QString& line, QString& name, QString& value) {
  name.clear();
  qsizetype backslashes = 0;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    // Backslashes are held back until the next character decides whether they are halved before an
    // "=" or copied unchanged.
    if (c == Backslash) {
      ++backslashes;
      continue;
    }
    if (c == Equals) {
      name += QString(backslashes / 2, Backslash);
      // With an odd run the "=" is escaped: half the run (rounded down) and the "=" go into the
      // name. For "a\\\=b=c" the name becomes "a\=b" and the value "c".
      if (backslashes % 2 == 0) {
        value = line.mid(i + 1);
        return true;
      }
    } else {
      // Backslashes not followed by "=" are copied as written, so only the runs before "=" are
      // escaped.
      name += QString(backslashes, Backslash);
    }
    name += c;
    backslashes = 0;
  }
  return false;
}

// The address fields with their memo keys, in memo order.
struct TAddressKey {
  const char* Key;
  // A pointer to member lets the single AddressKeys table drive both ParseAddress and
  // FormatAddressMemo, so the keys and their order cannot drift apart.
  QString TMail_Address::*Field;
};
const TAddressKey AddressKeys[] = {
    {"name", &TMail_Address::name},
    {"street_1", &TMail_Address::street_1},
    {"street_2", &TMail_Address::street_2},
    {"neighborhood", &TMail_Address::neighborhood},
    {"city", &TMail_Address::city},
    {"state", &TMail_Address::state},
    {"country", &TMail_Address::country},
    {"postal_code", &TMail_Address::postal_code},
    {"location", &TMail_Address::location},
};

TMail_Address AddressOfMemo(const QString& text) {
  TMail_Address address;
  // ParseAddress only sets the keys it finds, so starting from a default-constructed address
  // leaves absent keys at their default.
  ParseAddress(text, address);
  return address;
}

TItem_Value_List AccountsOfMemo(const QString& text) {
  TItem_Value_List accounts;
  ParseNetAccounts(text, accounts);
  return accounts;
}

bool OptionRowExists(const QString& personId) {
  return dm.HasRows(QStringLiteral("SELECT oid FROM ftPersonOption WHERE person_id = ?"), {personId});
}

bool DetailsRowExists(const QString& personId) {
  return dm.HasRows(QStringLiteral("SELECT oid FROM ftDetails WHERE person_Id = ?"), {personId});
}

// The rows of the two report tables: every person with a details row, the four name columns empty
// until the cache fills them.
TSet ReportRows(const QString& columns) {
  // Columns 0 to 6 are fixed (oid, person_id, Name1..Name4, last_name), so the columns passed
  // start at index 7; BuildAddressTable relies on that layout.
  return dm.QueryToTable(QStringLiteral("SELECT ftPerson.oid, ftPerson.person_id, '' AS Name1, '' AS Name2, "
                                        "'' AS Name3, '' AS Name4, ftPerson.last_name, ") +
                         columns +
                         QStringLiteral(" FROM ftPerson INNER JOIN ftDetails ON ftPerson.person_id = "
                                        "ftDetails.person_Id ORDER BY ftPerson.oid"));
}

// Name1..Name4 (columns 2 to 5) of each data row from the person's paternal chain.
void FillChainNames(TSet& table) {
  for (qsizetype row = 1; row < table.size(); ++row) {
    TStringArray names;
    // A chain shorter than four leaves the remaining name cells as the empty strings the query
    // gave them.
    QuickPaternalChain(table[row].at(1), 4, names);
    for (int i = 0; i < 4 && i < names.size(); ++i) table[row][2 + i] = names.at(i);
  }
}

}  // namespace

// ---- Memo texts ----

void ParseAddress(const QString& Text, TMail_Address& Address) {
  for (const QString& line : MemoLines(Text)) {
    const qsizetype equals = line.indexOf(Equals);
    // A line without "=" is skipped; only the key is trimmed, so the value's leading and trailing
    // blanks stay.
    if (equals < 0) continue;
    const QString key = TrimText(line.left(equals));
    for (const TAddressKey& entry : AddressKeys)
      if (key == QLatin1String(entry.Key)) Address.*entry.Field = line.mid(equals + 1);
  }
}

QString FormatAddressMemo(const TMail_Address& Address) {
  QStringList lines;
  for (const TAddressKey& entry : AddressKeys)
    lines.append(QLatin1String(entry.Key) + Equals + OneLine(Address.*entry.Field));
  return lines.join(LF);
}

QString FormatAddressText(const TMail_Address& Address) {
  QString text;
  for (const QString* part : {&Address.name, &Address.street_1, &Address.street_2, &Address.neighborhood,
                              &Address.city, &Address.state, &Address.country})
    text += *part + LF;
  // The code is checked trimmed but appended as stored.
  if (!TrimText(Address.postal_code).isEmpty()) text += _("Postal Code") + QLatin1Char(':') + Address.postal_code;
  return TrimText(text);
}

void ParseNetAccounts(const QString& Text, TItem_Value_List& Accounts) {
  Accounts.clear();
  for (const QString& line : MemoLines(Text)) {
    QString name, value;
    if (SplitAccountLine(line, name, value))
      Accounts.append({TrimText(name), TrimText(value)});
    else
      Accounts.append(TItem_Value());
  }
}

QString FormatNetAccountsMemo(const TItem_Value_List& Accounts) {
  QString text;
  for (const TItem_Value& account : Accounts)
    text += EscapeAccountName(OneLine(account.name)) + Equals + OneLine(account.value) + LF;
  return text;
}

QString FormatNetAccountsText(const TItem_Value_List& Accounts) {
  QString text;
  for (const TItem_Value& account : Accounts)
    if (!TrimText(account.name).isEmpty()) text += account.name + QStringLiteral(": ") + account.value + LF;
  return TrimText(text);
}

// ---- Person options ----

bool IsDefaultPersonOption(const TPersonOption& Option) {
  // These are the values ReadPersonOption leaves when there is no row, so a default option and a
  // missing row mean the same.
  return !Option.hide_picture && !Option.hide_name && !Option.deny_publish && Option.icon_id == 0 &&
         Option.color == 0 && TrimText(Option.title).isEmpty();
}

void ReadPersonOption(const QString& PersonId, TPersonOption& Option) {
  // Resetting first means a missing row or a failed query leaves the defaults, not the caller's
  // old values.
  Option = TPersonOption();
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT * FROM ftPersonOption WHERE person_id = ?"), {PersonId}) ||
      query.Eof())
    return;
  Option.person_id = query.AsText(QStringLiteral("person_id"));
  Option.hide_picture = query.AsBool(QStringLiteral("hide_picture"));
  Option.icon_id = query.AsInteger(QStringLiteral("icon_id"));
  Option.title = query.AsText(QStringLiteral("title"));
  Option.color = query.AsInteger(QStringLiteral("color"));
  Option.hide_name = query.AsBool(QStringLiteral("hide_name"));
  Option.deny_publish = query.AsBool(QStringLiteral("deny_publish"));
}

bool WritePersonOption(const TPersonOption& Option) {
  if (TrimText(Option.person_id).isEmpty() || !dm.TableExists(OptionTable)) return false;
  // A default option is stored as no row; writing the default for a person without a row deletes
  // nothing and returns false.
  if (IsDefaultPersonOption(Option))
    return dm.DeleteRecords(OptionTable, QStringLiteral("person_id = ?"), {Option.person_id}) > 0;

  TTransaction transaction(dm);
  if (!transaction.IsActive()) return false;
  // The order of these values matches both field lists below; the insert puts person_id in front,
  // and the stamp and user land in the created columns on insert and in the modified columns on
  // update.
  const TSqlParams values = {Option.hide_picture, Option.icon_id, Option.title, Option.color,
                             Option.hide_name,    Option.deny_publish, CurrentStampText(), CurrentUserName};
  int written = 0;
  if (OptionRowExists(Option.person_id)) {
    written = dm.UpdateRecords(OptionTable,
                               {QStringLiteral("hide_picture"), QStringLiteral("icon_id"), QStringLiteral("title"),
                                QStringLiteral("color"), QStringLiteral("hide_name"), QStringLiteral("deny_publish"),
                                QStringLiteral("date_modified"), QStringLiteral("user_modified")},
                               values, QStringLiteral("person_id = ?"), {Option.person_id});
  } else {
    written = dm.InsertRecord(OptionTable,
                              {QStringLiteral("person_id"), QStringLiteral("hide_picture"), QStringLiteral("icon_id"),
                               QStringLiteral("title"), QStringLiteral("color"), QStringLiteral("hide_name"),
                               QStringLiteral("deny_publish"), QStringLiteral("date_created"),
                               QStringLiteral("user_created")},
                              TSqlParams{Option.person_id} + values);
  }
  // Commit is reached only when a row was written, thanks to the short-circuit.
  return written > 0 && transaction.Commit();
}

bool DeletePersonOption(const QString& PersonId) {
  // A count of 0 (no row for the person) still gives true.
  return dm.DeleteRecords(OptionTable, QStringLiteral("person_id = ?"), {PersonId}) >= 0;
}

void GetPersonTitles(QStringList& Strings) {
  // The empty entry comes first even when the table is missing or the query fails.
  Strings.append(QString());
  if (!dm.TableExists(OptionTable)) return;
  TQuery query;
  // Grouping with COLLATE NOCASE merges titles that differ only in case, such as "Dr" and "dr",
  // into one row.
  if (!dm.OpenQuery(query, QStringLiteral("SELECT title FROM ftPersonOption GROUP BY title COLLATE NOCASE "
                                          "ORDER BY title COLLATE NOCASE")))
    return;
  for (; !query.Eof(); query.Next()) {
    const QString title = query.AsText(0);
    // Blank titles are skipped, so the first entry is the only empty one.
    if (!TrimText(title).isEmpty()) Strings.append(title);
  }
}

// ---- Person details ----

bool ReadPersonDetails(const QString& PersonId, TPerson_Details& Details) {
  if (!IsTreeOpen()) return false;
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT * FROM ftDetails WHERE person_Id = ?"), {PersonId})) return false;
  // A person without a row gives true with Details untouched.
  if (query.Eof()) return true;
  Details.person_id = query.AsText(QStringLiteral("person_Id"));
  Details.identity_no = query.AsText(QStringLiteral("identity_no"));
  Details.cell_phone = query.AsText(QStringLiteral("cell_phone"));
  Details.home_phone = query.AsText(QStringLiteral("home_phone"));
  Details.email = query.AsText(QStringLiteral("email"));
  // Each memo is parsed into a fresh structure, so keys missing from the memo come out empty
  // instead of keeping Details' earlier values.
  Details.address = AddressOfMemo(query.AsText(QStringLiteral("address")));
  Details.work_address = AddressOfMemo(query.AsText(QStringLiteral("work_address")));
  Details.net_accounts = AccountsOfMemo(query.AsText(QStringLiteral("net_accounts")));
  return true;
}

bool WritePersonDetails(const QString& PersonId, const TPerson_Details& Details) {
  if (TrimText(PersonId).isEmpty() || !dm.TableExists(DetailsTable)) return false;
  // The fields are in the same order as values; person_Id is written on update too, with the same
  // value.
  const QStringList fields = {QStringLiteral("person_Id"),  QStringLiteral("identity_no"),
                              QStringLiteral("cell_phone"), QStringLiteral("home_phone"),
                              QStringLiteral("email"),      QStringLiteral("address"),
                              QStringLiteral("work_address"), QStringLiteral("net_accounts")};
  const TSqlParams values = {PersonId,
                             Details.identity_no,
                             Details.cell_phone,
                             Details.home_phone,
                             Details.email,
                             FormatAddressMemo(Details.address),
                             FormatAddressMemo(Details.work_address),
                             FormatNetAccountsMemo(Details.net_accounts)};
  TTransaction transaction(dm);
  if (!transaction.IsActive()) return false;
  // The existence test runs inside the transaction, just before the update or insert it chooses.
  const int written = DetailsRowExists(PersonId)
                          ? dm.UpdateRecords(DetailsTable, fields, values, QStringLiteral("person_Id = ?"), {PersonId})
                          : dm.InsertRecord(DetailsTable, fields, values);
  return written > 0 && transaction.Commit();
}

bool DeletePersonDetails(const QString& PersonId) {
  return dm.DeleteRecords(DetailsTable, QStringLiteral("person_Id = ?"), {PersonId}) >= 0;
}

// ---- Report tables ----

void BuildContactTable(TSet& Table) {
  // Table is left as passed when there is no connection.
  if (!dm.Connected()) return;
  Table = ReportRows(QStringLiteral("ftDetails.cell_phone, ftDetails.home_phone, ftDetails.email, "
                                    "ftDetails.identity_no"));
  FillChainNames(Table);
}

void BuildAddressTable(TSet& Table) {
  if (!dm.Connected()) return;
  Table = ReportRows(QStringLiteral("ftDetails.address, '' AS City, '' AS Country, ftDetails.work_address, "
                                    "ftDetails.net_accounts"));
  FillChainNames(Table);
  for (qsizetype row = 1; row < Table.size(); ++row) {
    QStringList& cells = Table[row];
    // The home memo in cell 7 is parsed once, before cell 7 is overwritten, and feeds cells 7, 8
    // and 9; cells 10 and 11 hold the raw work-address and net-accounts memos until they are
    // replaced here.
    const TMail_Address home = AddressOfMemo(cells.at(7));
    cells[7] = FormatAddressText(home);
    cells[8] = home.city;
    cells[9] = home.country;
    cells[10] = FormatAddressText(AddressOfMemo(cells.at(10)));
    cells[11] = FormatNetAccountsText(AccountsOfMemo(cells.at(11)));
  }
}
