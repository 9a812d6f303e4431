// Person options and details: the address and net-account memo formats (golden texts, exact round
// trips, every line-break style), their display texts, option and details rows without length
// limits, titles, and the contact and address report tables.
#include "database/uVeroq_Db_Details.h"

#include "database/dmADO.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Gives the nine address fields in memo order: name, street_1, street_2, neighborhood, city,
// state, country, postal_code and location. The padded street_1 and the "=" inside neighborhood
// check that values are stored exactly as given.
TMail_Address FullAddress() {
  return {QStringLiteral("Works"),   QStringLiteral(" 1 Main St "), QString(),
          QStringLiteral("Old = Town"), QStringLiteral("Riyadh"),   QStringLiteral("Central"),
          QStringLiteral("KSA"),     QStringLiteral("12345"),      QStringLiteral("24.7,46.7")};
}

// Golden memo with one key=value line per field, joined by line feeds and with no line feed after
// the last. The spaces around " 1 Main St " and the "=" in "Old = Town" are written unescaped.
const char* const FullAddressMemo =
    "name=Works\nstreet_1= 1 Main St \nstreet_2=\nneighborhood=Old = Town\ncity=Riyadh\nstate=Central\n"
    "country=KSA\npostal_code=12345\nlocation=24.7,46.7";

TEST(AddressMemo, WritesNineLinesInOrderAndReadsThemBackExactly) {
  EXPECT_EQ(FormatAddressMemo(FullAddress()), QString::fromUtf8(FullAddressMemo));
  // Even an empty address writes all nine keys, each with an empty value.
  EXPECT_EQ(FormatAddressMemo(TMail_Address()),
            QStringLiteral("name=\nstreet_1=\nstreet_2=\nneighborhood=\ncity=\nstate=\ncountry=\npostal_code=\n"
                           "location="));
  const QString memo = QString::fromUtf8(FullAddressMemo);
  // A memo read with "\n", "\r" or "\r\n" breaks gives the same address, and writing it again
  // always uses "\n". So a memo saved with any break style comes back to the golden text.
  for (const QString& breakText : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")}) {
    QString text = memo;
    text.replace(QLatin1Char('\n'), breakText);
    TMail_Address address;
    ParseAddress(text, address);
    EXPECT_EQ(address, FullAddress());
    EXPECT_EQ(FormatAddressMemo(address), memo);
  }
}

TEST(AddressMemo, ReadsKeysInAnyOrderAndKeepsWhatIsAbsent) {
  TMail_Address address;
  // Only the keys present are assigned. Parsing "city=Jeddah" into a default address changes only
  // city, and the written memo still has eight line feeds, that is nine lines.
  ParseAddress(QStringLiteral("city=Jeddah"), address);
  TMail_Address expected;
  expected.city = QStringLiteral("Jeddah");
  EXPECT_EQ(address, expected);
  EXPECT_EQ(FormatAddressMemo(address).count(QLatin1Char('\n')), 8);

  address = FullAddress();
  // Parsing starts from FullAddress, so fields that are not named keep their old values.
  // "unknown=x", the line without "=", the blank lines and the capitalised "City" key change
  // nothing. "city=B=C" splits at its first "=", so the value is "B=C".
  ParseAddress(QStringLiteral(" country =  Oman \r\nunknown=x\nno equals sign\nCity=Muscat\ncity=A\ncity=B=C\n\n"),
               address);
  expected = FullAddress();
  expected.country = QStringLiteral("  Oman ");  // keys are trimmed, values are not
  expected.city = QStringLiteral("B=C");         // the last one wins; keys are exact lower case
  EXPECT_EQ(address, expected);
}

// Values that begin with "=" or hold backslashes must come back unchanged. An address value is
// everything after the first "=", so it needs no escaping.
TEST(AddressMemo, ValuesHoldingEqualsSignsAndBackslashesRoundTrip) {
  TMail_Address address;
  address.name = QStringLiteral("=lead");
  address.city = QStringLiteral("a\\=b=");
  address.location = QStringLiteral("q=1&r=\\");
  TMail_Address read;
  ParseAddress(FormatAddressMemo(address), read);
  EXPECT_EQ(read, address);
}

TEST(AddressMemo, ALineBreakInAValueCannotStartAnotherKey) {
  TMail_Address address;
  // The embedded line feed is written as a space. The memo keeps eight line feeds, and the fake
  // "city=Elsewhere" stays inside street_1 instead of overriding city.
  address.street_1 = QStringLiteral("1 Main St\ncity=Elsewhere");
  address.city = QStringLiteral("Riyadh");
  const QString memo = FormatAddressMemo(address);
  EXPECT_EQ(memo.count(QLatin1Char('\n')), 8);
  TMail_Address read;
  ParseAddress(memo, read);
  EXPECT_EQ(read.city, QStringLiteral("Riyadh"));
  EXPECT_EQ(read.street_1, QStringLiteral("1 Main St city=Elsewhere"));
}

TEST(NetAccountsMemo, OneLinePerAccountEachEndedByALineFeed) {
  // In "@a=b" only the first "=" ends the name, so a value may hold more equals signs. The memo
  // ends with a line feed, and an empty list gives an empty memo.
  const TItem_Value_List accounts = {{QStringLiteral("Twitter"), QStringLiteral("@a=b")},
                                     {QStringLiteral("Mail"), QStringLiteral("x@y.z")}};
  const QString memo = QStringLiteral("Twitter=@a=b\nMail=x@y.z\n");
  EXPECT_EQ(FormatNetAccountsMemo(accounts), memo);
  EXPECT_TRUE(FormatNetAccountsMemo({}).isEmpty());
  for (const QString& breakText : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")}) {
    QString text = memo;
    text.replace(QLatin1Char('\n'), breakText);
    // The stale entry checks that parsing replaces the list's contents instead of appending to it.
    TItem_Value_List read = {{QStringLiteral("stale"), QStringLiteral("entry")}};
    ParseNetAccounts(text, read);
    EXPECT_EQ(read, accounts);
    EXPECT_EQ(FormatNetAccountsMemo(read), memo);
  }
}

TEST(NetAccountsMemo, NamesHoldingEqualsSignsAndBackslashesRoundTrip) {
  // Each case pairs a name with the line it must produce. "=" in a name becomes "\=". A backslash
  // is doubled only when it comes before "=", before another backslash or at the end of the name.
  // For example "x\=y" becomes "x\\\=y", while "C:\dir" keeps its single backslash.
  const struct {
    const char* Name;
    const char* Line;
  } cases[] = {
      {"a=b", "a\\=b=v=w"},
      {"==", "\\=\\==v=w"},
      {"x\\", "x\\\\=v=w"},
      {"x\\=y", "x\\\\\\=y=v=w"},
      {"C:\\dir", "C:\\dir=v=w"},  // a backslash before anything else stays single
      {"\\\\", "\\\\\\\\=v=w"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TItem_Value_List accounts = {{QString::fromUtf8(c.Name), QStringLiteral("v=w")}};
    const QString memo = FormatNetAccountsMemo(accounts);
    EXPECT_EQ(memo, QString::fromUtf8(c.Line) + QLatin1Char('\n'));
    TItem_Value_List read;
    ParseNetAccounts(memo, read);
    EXPECT_EQ(read, accounts);
  }
  // Memos written before read as they did: the first "=" ends the name.
  TItem_Value_List read;
  // Here "\x" and "\o" are not escapes, so their backslashes stay in the names "C:\x" and "\only".
  ParseNetAccounts(QStringLiteral("Site=https://x.org/?a=1\nC:\\x=y\n\\only=z"), read);
  EXPECT_EQ(read, (TItem_Value_List{{QStringLiteral("Site"), QStringLiteral("https://x.org/?a=1")},
                                    {QStringLiteral("C:\\x"), QStringLiteral("y")},
                                    {QStringLiteral("\\only"), QStringLiteral("z")}}));
  // With no unescaped "=", the line gives one entry whose name and value are both empty. It also
  // replaces the three entries read before.
  ParseNetAccounts(QStringLiteral("a\\=b"), read);  // only an escaped sign: no name ends
  EXPECT_EQ(read, (TItem_Value_List{{}}));
}

// Each line gives one entry, with the name and value trimmed. A blank line or a line without "="
// gives an empty entry. A single final line feed adds nothing, as "a=1\n" shows, but "a=1\n\n"
// adds one empty entry.
TEST(NetAccountsMemo, EveryLineIsAnEntryTrimmed) {
  const struct {
    const char* Memo;
    TItem_Value_List Accounts;
  } cases[] = {
      {"", {}},
      {"a=1", {{"a", "1"}}},
      {" a = 1 \n\nb=2\n", {{"a", "1"}, {"", ""}, {"b", "2"}}},
      {"no sign\n=only value", {{"", ""}, {"", "only value"}}},
      {"a=1\n\n", {{"a", "1"}, {"", ""}}},
  };
  for (const auto& c : cases) {
    TItem_Value_List read;
    ParseNetAccounts(QString::fromUtf8(c.Memo), read);
    EXPECT_EQ(read, c.Accounts) << c.Memo;
  }
}

// The display text has one line each for name, the streets, neighborhood, city, state and country,
// followed by "Postal Code:" and the code. Location is never shown.
TEST(DetailsDisplay, AddressAndAccountTexts) {
  TMail_Address address;
  address.city = QStringLiteral("Riyadh");
  address.postal_code = QStringLiteral("12345");
  // Empty parts inside the address keep their lines; only the ends are trimmed.
  EXPECT_EQ(FormatAddressText(address), QStringLiteral("Riyadh\n\n\nPostal Code:12345"));
  // A blank postal code drops the "Postal Code:" line entirely; trimming alone would have left the
  // bare label.
  address.postal_code = QStringLiteral("  ");
  address.street_1 = QStringLiteral("Street");
  address.state = QStringLiteral("State");
  address.location = QStringLiteral("not shown");
  EXPECT_EQ(FormatAddressText(address), QStringLiteral("Street\n\n\nRiyadh\nState"));
  EXPECT_TRUE(FormatAddressText(TMail_Address()).isEmpty());

  // Each account becomes "name: value" on its own line, and an entry whose name is blank is
  // skipped.
  EXPECT_EQ(FormatNetAccountsText({{QStringLiteral("Web"), QStringLiteral("a.b")},
                                   {QStringLiteral(" "), QStringLiteral("hidden")},
                                   {QStringLiteral("Mail"), QStringLiteral("x@y.z")}}),
            QStringLiteral("Web: a.b\nMail: x@y.z"));
}

class DetailsTest : public FamilyTreeTest {
 protected:
  // Returns -1 when the count query fails to open, so a missing table differs from an empty one.
  static int Rows(const char* table) {
    TQuery query;
    return dm.OpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
               ? query.AsInteger(0)
               : -1;
  }
  // Reads one column of the row whose person_id is bound to the "?" parameter.
  static QString Cell(const char* table, const char* column, const QString& personId) {
    TQuery query;
    dm.OpenQuery(query,
                 QStringLiteral("SELECT ") + QString::fromLatin1(column) + QStringLiteral(" FROM ") +
                     QString::fromLatin1(table) + QStringLiteral(" WHERE person_id = ?"),
                 {personId});
    return query.AsText(0);
  }
  TPerson_Details SampleDetails() const {
    TPerson_Details details;
    details.identity_no = QStringLiteral("1020304050");
    details.cell_phone = QStringLiteral("+966 5");
    // The email has 92 characters, which checks that the stored column keeps long text whole.
    details.email = QString(80, QLatin1Char('e')) + QStringLiteral("@example.com");  // beyond the old 30
    details.address = FullAddress();
    details.work_address.name = QStringLiteral("Office");
    details.work_address.city = QStringLiteral("Dammam");
    details.net_accounts = {{QStringLiteral("Web"), QStringLiteral("https://a.b/?q='x'")}};
    return details;
  }
};

TEST_F(DetailsTest, OptionsAreStoredUpdatedAndDeletedWhenDefault) {
  CurrentUserName = QStringLiteral("tester");
  TPersonOption option;
  // Writing a non-default option inserts its row and stamps user_created with CurrentUserName.
  // Presetting read.icon_id to 9 shows that reading overwrites every field.
  option.person_id = Ids.Child1;
  option.hide_picture = true;
  option.icon_id = 3;
  option.color = 0xFF0000;
  option.title = QString(120, QChar(0x0634));  // longer than the old 30/50 limits
  EXPECT_TRUE(WritePersonOption(option));
  TPersonOption read;
  read.icon_id = 9;
  ReadPersonOption(Ids.Child1, read);
  EXPECT_EQ(read, option);
  EXPECT_EQ(Cell("ftPersonOption", "user_created", Ids.Child1), QStringLiteral("tester"));

  option.hide_picture = false;
  option.hide_name = true;
  option.deny_publish = true;
  // A second write updates the same row, so the table still has one row, and it fills
  // date_modified.
  EXPECT_TRUE(WritePersonOption(option));
  EXPECT_EQ(Rows("ftPersonOption"), 1);
  ReadPersonOption(Ids.Child1, read);
  EXPECT_EQ(read, option);
  EXPECT_FALSE(Cell("ftPersonOption", "date_modified", Ids.Child1).isEmpty());

  TPersonOption defaults;
  defaults.person_id = Ids.Child1;
  // A blank title counts as default. Writing a default option deletes the row and returns true;
  // writing it again has nothing to delete and returns false.
  defaults.title = QStringLiteral("  ");
  EXPECT_TRUE(IsDefaultPersonOption(defaults));
  EXPECT_TRUE(WritePersonOption(defaults));  // deletes the row
  EXPECT_EQ(Rows("ftPersonOption"), 0);
  EXPECT_FALSE(WritePersonOption(defaults));  // nothing to delete
  // Reading a person who has no option row resets the record to TPersonOption().
  ReadPersonOption(Ids.Child1, read);
  EXPECT_EQ(read, TPersonOption());

  // A blank person id is refused, and no row is written.
  option.person_id = QStringLiteral(" ");
  EXPECT_FALSE(WritePersonOption(option));
  EXPECT_EQ(Rows("ftPersonOption"), 0);
  CurrentUserName.clear();
}

TEST_F(DetailsTest, TitlesAreDistinctSortedAndStartWithAnEmptyEntry) {
  const struct {
    const QString* Id;
    const char* Title;
  } rows[] = {{&Ids.Child1, "Sheikh"}, {&Ids.Child2, "Dr"}, {&Ids.Child3, "sheikh"}, {&Ids.Father, "  "}};
  for (const auto& row : rows) {
    TPersonOption option;
    option.person_id = *row.Id;
    option.icon_id = 1;
    option.title = QString::fromUtf8(row.Title);
    ASSERT_TRUE(WritePersonOption(option));
  }
  // The result replaces the list's contents. It starts with an empty entry, skips blank titles and
  // keeps one spelling of titles that differ only in case, sorted: "", "Dr", then "Sheikh" in
  // either case.
  QStringList titles = {QStringLiteral("kept")};
  GetPersonTitles(titles);
  ASSERT_EQ(titles.size(), 4);
  EXPECT_EQ(titles.at(1), QString());
  EXPECT_EQ(titles.at(2), QStringLiteral("Dr"));
  EXPECT_TRUE(SameText(titles.at(3), QStringLiteral("Sheikh")));

  // Once the table is dropped, the titles list holds only the empty entry and writing an option
  // returns false.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DROP TABLE ftPersonOption")));
  titles.clear();
  GetPersonTitles(titles);
  EXPECT_EQ(titles, QStringList{QString()});
  TPersonOption option;
  option.person_id = Ids.Child1;
  option.icon_id = 1;
  EXPECT_FALSE(WritePersonOption(option));
}

TEST_F(DetailsTest, DetailsRoundTripThroughTheirRow) {
  TPerson_Details details = SampleDetails();
  // The person_id inside the record is ignored: the row is keyed by the first argument, and
  // reading fills person_id from that key.
  details.person_id = QStringLiteral("ignored");
  EXPECT_TRUE(WritePersonDetails(Ids.Child1, details));
  // The address column holds FormatAddressMemo text, and net_accounts holds the account memo with
  // its final line feed.
  EXPECT_EQ(Cell("ftDetails", "address", Ids.Child1), QString::fromUtf8(FullAddressMemo));
  EXPECT_EQ(Cell("ftDetails", "net_accounts", Ids.Child1), QStringLiteral("Web=https://a.b/?q='x'\n"));

  TPerson_Details read;
  ReadPersonDetails(Ids.Child1, read);
  details.person_id = Ids.Child1;
  EXPECT_EQ(read, details);

  details.cell_phone.clear();
  details.net_accounts.clear();
  EXPECT_TRUE(WritePersonDetails(Ids.Child1, details));
  EXPECT_EQ(Rows("ftDetails"), 1);
  // The second write updates the existing row in place. Reading into preset sample data shows that
  // the cleared phone and the empty account list overwrite what was there.
  read = SampleDetails();
  ReadPersonDetails(Ids.Child1, read);
  EXPECT_EQ(read, details);

  // Without a row the record stays as passed; a blank id writes nothing.
  read = SampleDetails();
  // Unlike ReadPersonOption, reading a person without a details row leaves the record exactly as
  // it was passed.
  ReadPersonDetails(Ids.Child2, read);
  EXPECT_EQ(read, SampleDetails());
  EXPECT_FALSE(WritePersonDetails(QStringLiteral(" "), details));
  EXPECT_EQ(Rows("ftDetails"), 1);

  EXPECT_TRUE(DeletePersonDetails(Ids.Child1));
  EXPECT_EQ(Rows("ftDetails"), 0);
  // Once the table is dropped, writing returns false.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DROP TABLE ftDetails")));
  EXPECT_FALSE(WritePersonDetails(Ids.Child1, details));
}

TEST_F(DetailsTest, OnlyPersonsWithDetailsAreInTheReportTables) {
  TPerson_Details details = SampleDetails();
  ASSERT_TRUE(WritePersonDetails(Ids.Child1, details));
  // Wife1 has a details row whose fields are all empty, yet it still earns a report line. The
  // tables hold the header plus one line per person who has a details row.
  ASSERT_TRUE(WritePersonDetails(Ids.Wife1, TPerson_Details()));
  LoadQuickAccess();

  TSet contacts;
  BuildContactTable(contacts);
  ASSERT_EQ(contacts.size(), 3);
  EXPECT_EQ(contacts.at(0), (QStringList{QStringLiteral("oid"), QStringLiteral("person_id"), QStringLiteral("Name1"),
                                         QStringLiteral("Name2"), QStringLiteral("Name3"), QStringLiteral("Name4"),
                                         QStringLiteral("last_name"), QStringLiteral("cell_phone"),
                                         QStringLiteral("home_phone"), QStringLiteral("email"),
                                         QStringLiteral("identity_no")}));
  // Row order is not fixed, so Child1's line is found by its person_id in column 1. Column 0 (oid)
  // is not compared.
  const QStringList& child = contacts.at(1).at(1) == Ids.Child1 ? contacts.at(1) : contacts.at(2);
  EXPECT_EQ(child.mid(1),
            (QStringList{Ids.Child1, QStringLiteral("Ali"), QStringLiteral("Ahmad"), QStringLiteral("Salim"),
                         QStringLiteral("Clan"), QStringLiteral("Qasim"), details.cell_phone, QString(), details.email,
                         details.identity_no}));

  TSet addresses;
  BuildAddressTable(addresses);
  ASSERT_EQ(addresses.size(), 3);
  EXPECT_EQ(addresses.at(0).mid(6), (QStringList{QStringLiteral("last_name"), QStringLiteral("address"),
                                                 QStringLiteral("City"), QStringLiteral("Country"),
                                                 QStringLiteral("work_address"), QStringLiteral("net_accounts")}));
  const QStringList& row = addresses.at(1).at(1) == Ids.Child1 ? addresses.at(1) : addresses.at(2);
  // The address is shown with FormatAddressText. City and Country come from the home address, and
  // the work address and accounts use their display texts.
  EXPECT_EQ(row.mid(7), (QStringList{FormatAddressText(details.address), QStringLiteral("Riyadh"),
                                     QStringLiteral("KSA"), QStringLiteral("Office\n\n\n\nDammam"),
                                     QStringLiteral("Web: https://a.b/?q='x'")}));

  // With the database closed, building the table leaves the passed table untouched.
  CloseTreeDatabase();
  TSet kept = {{QStringLiteral("kept")}};
  BuildContactTable(kept);
  EXPECT_EQ(kept, (TSet{{QStringLiteral("kept")}}));
}

}  // namespace
