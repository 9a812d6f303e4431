#pragma once
// The two side tables of a person row: ftPersonOption (display options in the tree: icon, colour,
// a title after the name, and flags that hide the picture or the name or bar publishing; a person
// with default options has no row) and ftDetails (identity number, phones, e-mail, a home and a
// work address and the net accounts). Also the text forms in which the addresses and net accounts
// are kept in the memos of ftDetails, their display texts, and the contact and address tables of
// the reports window. The names frame, the details frame, the options dialog and the reports use
// these; DeletePerson (uVeroq_Db_Person.h) calls the two deletes.
//
// Memo formats (they are the file format and round-trip exactly):
// - address: nine "key=value" lines in the order name, street_1, street_2, neighborhood, city,
//   state, country, postal_code, location, joined by LF without a final LF;
// - net accounts: one "name=value" line per account, each ended by LF. The value may hold "=";
//   an "=" inside the name is written "\=", and backslashes just before an "=" or the separator
//   are doubled ("a=b" is written "a\=b", "x\" is written "x\\"), so every name reads back
//   exactly. Memos written before read as they did, except a name that ended with a backslash.
// Readers accept LF, CR and CRLF. A line break inside a value is written as a blank, so a value can
// never split into a line of another key.
//
// Failures are reported by the result; a failed query reads as no row.

#include "database/uFamilyGlobal.h"

#include <QString>
#include <QStringList>

// ---- Memo texts ----

// Sets the fields named by the lines of Text: the key is the text before the first "=", trimmed
// and compared exactly; the value is the rest of the line as it stands. Unknown keys are ignored, a
// repeated key keeps its last value, absent keys leave their field as passed.
void ParseAddress(const QString& Text, TMail_Address& Address);
QString FormatAddressMemo(const TMail_Address& Address);
// For display: name, street_1, street_2, neighborhood, city, state and country, each followed by
// LF, then the translated "Postal Code" + ":" + the code when the code is not blank; the whole
// trimmed (inner empty lines stay).
QString FormatAddressText(const TMail_Address& Address);
// Accounts becomes one entry per line of Text (a final line break ends the last line and adds no
// entry): name before the first unescaped "=", value after it, both trimmed; a line without one
// gives an entry with empty name and value.
void ParseNetAccounts(const QString& Text, TItem_Value_List& Accounts);
QString FormatNetAccountsMemo(const TItem_Value_List& Accounts);
// For display: "name: value" and LF for each account whose name is not blank; the whole trimmed.
QString FormatNetAccountsText(const TItem_Value_List& Accounts);

// ---- Person options ----

// True when the option has nothing to store: no flag, icon 0, colour 0 and a blank title.
bool IsDefaultPersonOption(const TPersonOption& Option);
// Option becomes the default, then takes the person's stored options when there is a row.
void ReadPersonOption(const QString& PersonId, TPersonOption& Option);
// Stores Option for Option.person_id: a default option deletes the row (true when one was
// deleted); otherwise the row is updated (stamped modified) or inserted (stamped created). False
// when the table is missing, the person id is blank or no row was affected. The person row is not
// stamped.
bool WritePersonOption(const TPersonOption& Option);
// Deletes the person's option row. Part of deleting a person. True when the statement ran.
bool DeletePersonOption(const QString& PersonId);
// An empty entry, then every distinct title that is not blank, sorted (titles that differ only in
// case count once). Only the empty entry when the table is missing.
void GetPersonTitles(QStringList& Strings);

// ---- Person details ----

// When a tree is open and the person has a details row, Details becomes that row (the memos
// parsed); otherwise Details stays as passed. False when no tree is open or the query failed (true
// for a person without a details row).
bool ReadPersonDetails(const QString& PersonId, TPerson_Details& Details);
// Stores Details as the details row of PersonId (updated when there is one, else inserted); the
// record's own person_id is not used. Values of any length are stored. False when the table is
// missing, PersonId is blank or no row was written. Not stamped.
bool WritePersonDetails(const QString& PersonId, const TPerson_Details& Details);
// Deletes the person's details row. Part of deleting a person. True when the statement ran.
bool DeletePersonDetails(const QString& PersonId);

// ---- Report tables (the quick-access cache must be up to date: RefreshQuickAccess) ----

// One row per person with a details row: oid, person_id, Name1..Name4 (the person's paternal chain
// from the cache), last_name, cell_phone, home_phone, email, identity_no. Row 0 the column names.
// Table stays as passed when no tree is open.
void BuildContactTable(TSet& Table);
// The same persons: oid, person_id, Name1..Name4, last_name, address (display text of the home
// address), City and Country (of the home address), work_address (display text), net_accounts
// (display text).
void BuildAddressTable(TSet& Table);
