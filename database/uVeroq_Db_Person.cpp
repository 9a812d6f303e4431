// The person repository (see uVeroq_Db_Person.h).
#include "database/uVeroq_Db_Person.h"

#include "database/uSQL.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Details.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Pictures.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"

#include <QDate>
#include <QTime>

namespace {

// Table name for the generic insert, update and delete helpers; the hand-written SELECTs name
// ftPerson directly.
const QString PersonTable = QStringLiteral("ftPerson");
// Where clause of a single person row, bound to the person id as its one parameter.
const QString ById = QStringLiteral("Person_Id = ?");
// The id that names no person: it is stored for a blank parent on insert and when a child's mother
// is cleared.
const QString NoPerson = QStringLiteral("0");

// A tree counts as open when TreeFilePath is not blank; ReadPerson and ReadPersonBriefs do nothing
// without one.
bool TreeIsOpen() { return !TrimText(TreeFilePath).isEmpty(); }

// One UPDATE of the person's row and its stamp, in one transaction: both are written or neither.
bool UpdateStamped(const QString& PersonId, const QStringList& Fields, const TSqlParams& Values) {
  // The && chain short-circuits, so the stamp is written only after the update touched at least
  // one row, and Commit runs only when both succeeded. An id without a row therefore returns
  // false.
  TTransaction transaction(dm);
  return transaction.IsActive() && dm.UpdateRecords(PersonTable, Fields, Values, ById, {PersonId}) > 0 &&
         StampPersonModified(PersonId) && transaction.Commit();
}

// A parent id for a write: blank is "0".
QString ParentOrNone(const QString& id) { return TrimText(id).isEmpty() ? NoPerson : id; }

}  // namespace

// ---- Reading ----

bool PersonExists(const QString& PersonId) {
  // True when at least one row carries the id.
  return dm.HasRows(QStringLiteral("SELECT Person_Id FROM ftPerson WHERE Person_Id = ?"), {PersonId});
}

// With no open tree, Person is left exactly as passed in. Otherwise it is reset first, so a failed
// query or an id without a row yields a default TPerson with no lineage name.
void ReadPerson(const QString& PersonId, TPerson& Person) {
  if (!TreeIsOpen()) return;
  Person = TPerson();
  // The columns by position: looking them up by name would cost more than the query itself.
  TQuery q;
  if (!dm.OpenQuery(
          q,
          QStringLiteral("SELECT OId, Person_Id, Father_Id, Mother_Id, Gender, Person_Name, Other_Name, "
                         "Last_Name, Family_Name, Family_Nickname, Nickname, Cognomen, Date_of_Birth_G, "
                         "Date_of_Birth_H, Date_of_Death_G, Date_of_Death_H, Place_of_Birth, Place_of_Death, "
                         "default_calendar, Notes, Briefing, Display_Order, Order_By_Father, Order_By_Mother, "
                         "Is_Dead, Is_Section, Section_Type, Date_Created, Date_Modified, User_Created, "
                         "User_Modified FROM ftPerson WHERE Person_Id = ?"),
          {PersonId}) ||
      q.Eof())
    return;
  // c walks the SELECT list in order: moving or adding a column there shifts every field read
  // after it unless the same change is made here.
  int c = 0;
  Person.oid = q.AsInteger(c++);
  Person.person_id = q.AsText(c++);
  Person.father_id = q.AsText(c++);
  Person.mother_id = q.AsText(c++);
  Person.gender = q.AsText(c++);
  Person.person_name = q.AsText(c++);
  Person.other_name = q.AsText(c++);
  Person.last_name = q.AsText(c++);
  Person.family_name = q.AsText(c++);
  Person.family_nickname = q.AsText(c++);
  Person.nickname = q.AsText(c++);
  Person.cognomen = q.AsText(c++);
  // Dates and places are copied both into the flat fields and into Person.dates, so the two agree
  // after a read; default_calendar goes only into dates.
  Person.date_of_birth_g = Person.dates.date_of_birth_g = q.AsInteger(c++);
  Person.date_of_birth_h = Person.dates.date_of_birth_h = q.AsInteger(c++);
  Person.date_of_death_g = Person.dates.date_of_death_g = q.AsInteger(c++);
  Person.date_of_death_h = Person.dates.date_of_death_h = q.AsInteger(c++);
  Person.place_of_birth = Person.dates.place_of_birth = q.AsText(c++);
  Person.place_of_death = Person.dates.place_of_death = q.AsText(c++);
  Person.dates.default_calendar = q.AsInteger(c++);
  Person.notes = q.AsText(c++);
  Person.briefing = q.AsText(c++);
  Person.display_order = q.AsInteger(c++);
  Person.order_by_father = q.AsInteger(c++);
  Person.order_by_mother = q.AsInteger(c++);
  // Any nonzero integer reads as true.
  Person.is_dead = q.AsInteger(c++) != 0;
  Person.is_section = q.AsInteger(c++) != 0;
  Person.section_type = q.AsText(c++);
  // Stamps are stored as text and converted through StampToDateTime; the user columns stay plain
  // text.
  Person.date_created = StampToDateTime(q.AsText(c++));
  Person.date_modified = StampToDateTime(q.AsText(c++));
  Person.user_created = q.AsText(c++);
  Person.user_modified = q.AsText(c++);
  // The row is released before GetLineageName opens its own statement, which is verbose.
  q.Close();
  Person.lineage_name = GetLineageName(PersonId);
}

// The picture is reset and keyed to the id read back from the row. It is read only when that id is
// non-empty, while the option read runs even for an empty id.
void ReadPersonFull(const QString& PersonId, TPerson& Person) {
  ReadPerson(PersonId, Person);
  Person.picture = TPPicture();
  Person.picture.person_id = Person.person_id;
  if (!Person.person_id.isEmpty()) ReadPicture(Person.picture);
  ReadPersonOption(Person.person_id, Person.option);
}

// Appends to List without clearing it; rows appended before a failing step stay there. Note that
// lineage_name receives the plain Person_Name, not a built lineage name. Returns false when
// disconnected, when the query cannot open, or when stepping the rows reports an error.
bool ListPersonChanges(QList<TPerson>& List, const QString& Where, const TSqlParams& WhereParams) {
  if (!dm.Connected()) return false;
  QString sql = QStringLiteral(
      "SELECT OId, Person_Id, Mother_Id, Person_Name, Date_Created, Date_Modified, User_Created, User_Modified "
      "FROM ftPerson ");
  // Where is raw SQL placed after FROM and must carry its own WHERE keyword, with ? placeholders
  // bound from WhereParams; a blank clause lists every row in OId order.
  if (!TrimText(Where).isEmpty()) sql += Where + QLatin1Char(' ');
  sql += QStringLiteral("ORDER BY OId");
  TQuery q;
  if (!dm.OpenQuery(q, sql, WhereParams)) return false;
  for (; !q.Eof(); q.Next()) {
    TPerson person;
    person.oid = q.AsInteger(0);
    person.person_id = q.AsText(1);
    person.mother_id = q.AsText(2);
    person.lineage_name = q.AsText(3);
    person.date_created = StampToDateTime(q.AsText(4));
    person.date_modified = StampToDateTime(q.AsText(5));
    person.user_created = q.AsText(6);
    person.user_modified = q.AsText(7);
    List.append(person);
  }
  return !q.HasError();
}

// Text is reset first, so false (no row or failed query) leaves empty notes and briefing.
bool ReadPersonText(const QString& PersonId, TPersonText& Text) {
  Text = TPersonText();
  TQuery q;
  if (!dm.OpenQuery(q, QStringLiteral("SELECT Notes, Briefing FROM ftPerson WHERE Person_Id = ?"), {PersonId}) ||
      q.Eof())
    return false;
  Text.notes = q.AsText(0);
  Text.briefing = q.AsText(1);
  return true;
}

// Names is reset first; false means no row or a failed query.
bool ReadPersonNames(const QString& PersonId, TPersonNames& Names) {
  Names = TPersonNames();
  TQuery q;
  if (!dm.OpenQuery(q,
                    QStringLiteral("SELECT Person_Name, Other_Name, Last_Name, Family_Name, Family_Nickname, Nickname, "
                                   "Cognomen, Is_Section, Section_Type, Father_Id, Order_By_Father, Order_By_Mother "
                                   "FROM ftPerson WHERE Person_Id = ?"),
                    {PersonId}) ||
      q.Eof())
    return false;
  Names.person_name = q.AsText(0);
  Names.other_name = q.AsText(1);
  Names.last_name = q.AsText(2);
  Names.family_name = q.AsText(3);
  Names.family_nickname = q.AsText(4);
  Names.nickname = q.AsText(5);
  Names.cognomen = q.AsText(6);
  Names.is_section = q.AsInteger(7) != 0;
  Names.section_type = q.AsText(8);
  const QString father = q.AsText(9);
  Names.order_by_father = q.AsInteger(10);
  Names.order_by_mother = q.AsInteger(11);
  // The father's name is fetched by GetPersonName after this row is closed. It gives empty for
  // father "0" or a father without a row, and records a failed query.
  q.Close();
  Names.father_name = GetPersonName(father);
  return true;
}

// firstOf returns the first part that is not empty, untrimmed, so a part holding only a blank
// still wins. The father's name outranks nickname, cognomen and other name. Example: person "A",
// no father name, nickname "", cognomen "C", last name "", family name "F" give "A C F".
QString FormatPersonNames(const TPersonNames& Names) {
  auto firstOf = [](std::initializer_list<const QString*> parts) {
    for (const QString* part : parts)
      if (!part->isEmpty()) return *part;
    return QString();
  };
  QString result = Names.person_name;
  const QString second =
      Names.father_name.isEmpty() ? firstOf({&Names.nickname, &Names.cognomen, &Names.other_name}) : Names.father_name;
  if (!second.isEmpty()) result += QLatin1Char(' ') + second;
  const QString family = firstOf({&Names.last_name, &Names.family_name, &Names.family_nickname});
  if (!family.isEmpty()) result += QLatin1Char(' ') + family;
  return result;
}

// An id without a row leaves every part empty, so the result is the empty string;
// GetMothersChainNames relies on that to skip such ids.
QString GetFormattedName(const QString& PersonId) {
  TPersonNames names;
  ReadPersonNames(PersonId, names);
  return FormatPersonNames(names);
}

// The two blanks are always written: a person "A" with no father name and last name "L" gives "A
// L", and an id without a row gives two blanks.
QString GetTripleName(const QString& PersonId) {
  TPersonNames names;
  ReadPersonNames(PersonId, names);
  return names.person_name + QLatin1Char(' ') + names.father_name + QLatin1Char(' ') + names.last_name;
}

// Rows are keyed with SqlNoCaseKey, and ValuesOfIds builds the result from Ids and those keys. If
// two rows share a key, the later one replaces the earlier. The father-name subquery is NULL for
// father "0" and for a father id without a row.
QHash<QString, TPersonBrief> ReadPersonBriefs(const QStringList& Ids) {
  if (!TreeIsOpen()) return {};
  QHash<QString, TPersonBrief> byKey;
  ForEachIdRun(Ids,
               QStringLiteral("SELECT p.Person_Id, p.Father_Id, p.Mother_Id, p.Gender, p.Person_Name, p.Last_Name, "
                              "CASE WHEN p.Father_Id = '0' THEN NULL ELSE (SELECT f.Person_Name FROM ftPerson AS f "
                              "WHERE f.Person_Id = ifnull(p.Father_Id, '')) END, p.Date_of_Birth_G, p.Date_of_Birth_H, "
                              "p.Date_of_Death_G, p.Date_of_Death_H, p.Place_of_Birth, p.Place_of_Death, "
                              "p.default_calendar FROM ftPerson AS p WHERE p.Person_Id IN (%1)"),
               [&](const TQuery& q) {
                 TPersonBrief brief;
                 int c = 0;
                 brief.person_id = q.AsText(c++);
                 brief.father_id = q.AsText(c++);
                 brief.mother_id = q.AsText(c++);
                 // Gender is passed through NormalizedGender on read, so briefs may differ from
                 // the raw column.
                 brief.gender = NormalizedGender(q.AsText(c++));
                 brief.person_name = q.AsText(c++);
                 brief.last_name = q.AsText(c++);
                 brief.father_name = q.AsText(c++);
                 brief.dates.date_of_birth_g = q.AsInteger(c++);
                 brief.dates.date_of_birth_h = q.AsInteger(c++);
                 brief.dates.date_of_death_g = q.AsInteger(c++);
                 brief.dates.date_of_death_h = q.AsInteger(c++);
                 brief.dates.place_of_birth = q.AsText(c++);
                 brief.dates.place_of_death = q.AsText(c++);
                 brief.dates.default_calendar = q.AsInteger(c++);
                 byKey.insert(SqlNoCaseKey(brief.person_id), brief);
               });
  return ValuesOfIds(Ids, byKey);
}

// ---- Writing ----

bool InsertPerson(const QString& Name, const QString& FatherId, const QString& MotherId, QString& NewId,
                  const QString& Gender) {
  // Cleared first, so any failure leaves NewId empty.
  NewId.clear();
  // The row gets a new GUID, blank parents become "0", the name has its spaces normalized,
  // Is_Section is 0, and the creator is stamped. Date_Modified is not set here.
  const QString id = NewGuidId();
  const int rows =
      dm.InsertRecord(PersonTable,
                      {QStringLiteral("Person_Id"), QStringLiteral("Father_Id"), QStringLiteral("Mother_Id"),
                       QStringLiteral("Person_Name"), QStringLiteral("Gender"), QStringLiteral("Is_Section"),
                       QStringLiteral("Owner_Id"), QStringLiteral("User_Created"), QStringLiteral("Date_Created")},
                      {id, ParentOrNone(FatherId), ParentOrNone(MotherId), NormalizeSpaces(Name), Gender, 0,
                       GetOwnerId(), CurrentUserName, CurrentStampText()});
  // Success requires exactly one inserted row.
  if (rows != 1) return false;
  NewId = id;
  return true;
}

// The row and its options, bookmarks, pictures, relations and details go in one transaction. Every
// delete accepts zero matching rows (>= 0), so a missing person still reports success. Rows naming
// this id as a parent are not touched here.
bool DeletePerson(const QString& PersonId) {
  if (TrimText(PersonId).isEmpty()) return false;
  TTransaction transaction(dm);
  if (!transaction.IsActive()) return false;
  const bool ok = dm.DeleteRecords(PersonTable, ById, {PersonId}) >= 0 && DeletePersonOption(PersonId) &&
                  dm.DeleteRecords(QStringLiteral("ftBookmark"), QStringLiteral("person_id = ?"), {PersonId}) >= 0 &&
                  DeletePersonPictures(PersonId) && DeletePersonRelations(PersonId) && DeletePersonDetails(PersonId);
  return ok && transaction.Commit();
}

bool WritePersonNotes(const QString& PersonId, const QString& Notes) {
  return UpdateStamped(PersonId, {QStringLiteral("Notes")}, {Notes});
}

bool WritePersonText(const QString& PersonId, const TPersonText& Text) {
  return UpdateStamped(PersonId, {QStringLiteral("Notes"), QStringLiteral("Briefing")}, {Text.notes, Text.briefing});
}

// A blank id is refused. Every text field has its spaces normalized, while section type and the
// two orders are written as given.
bool WritePersonNames(const QString& PersonId, const TPersonNames& Names) {
  if (TrimText(PersonId).isEmpty()) return false;
  return UpdateStamped(
      PersonId,
      {QStringLiteral("Person_Name"), QStringLiteral("Other_Name"), QStringLiteral("Last_Name"),
       QStringLiteral("Family_Name"), QStringLiteral("Family_Nickname"), QStringLiteral("Nickname"),
       QStringLiteral("Cognomen"), QStringLiteral("Is_Section"), QStringLiteral("Section_Type"),
       QStringLiteral("Order_By_Father"), QStringLiteral("Order_By_Mother")},
      {NormalizeSpaces(Names.person_name), NormalizeSpaces(Names.other_name), NormalizeSpaces(Names.last_name),
       NormalizeSpaces(Names.family_name), NormalizeSpaces(Names.family_nickname), NormalizeSpaces(Names.nickname),
       NormalizeSpaces(Names.cognomen), Names.is_section ? 1 : 0, Names.section_type, Names.order_by_father,
       Names.order_by_mother});
}

// Writes from the flat fields, not from Person.dates, so a caller that edited only dates sees no
// change. Place columns are written here as well.
bool WritePersonDates(const TPerson& Person) {
  return UpdateStamped(Person.person_id,
                       {QStringLiteral("Date_of_Birth_G"), QStringLiteral("Date_of_Birth_H"),
                        QStringLiteral("Place_of_Birth"), QStringLiteral("Date_of_Death_G"),
                        QStringLiteral("Date_of_Death_H"), QStringLiteral("Place_of_Death"), QStringLiteral("Is_Dead")},
                       {Person.date_of_birth_g, Person.date_of_birth_h, Person.place_of_birth, Person.date_of_death_g,
                        Person.date_of_death_h, Person.place_of_death, Person.is_dead ? 1 : 0});
}

bool WritePersonPlaces(const TPerson& Person) {
  return UpdateStamped(Person.person_id, {QStringLiteral("Place_of_Birth"), QStringLiteral("Place_of_Death")},
                       {Person.place_of_birth, Person.place_of_death});
}

// Only 0 and 1 are accepted; any other value returns false without writing.
bool SetIsDead(const QString& PersonId, int Value) {
  if (Value != 0 && Value != 1) return false;
  return UpdateStamped(PersonId, {QStringLiteral("Is_Dead")}, {Value});
}

bool SetPersonDead(const QString& PersonId, bool Dead) { return SetIsDead(PersonId, Dead ? 1 : 0); }

bool SetIsSection(const QString& PersonId, bool Value) {
  if (TrimText(PersonId).isEmpty()) return false;
  return UpdateStamped(PersonId, {QStringLiteral("Is_Section")}, {Value ? 1 : 0});
}

bool SetGender(const QString& PersonId, const QString& Gender) {
  return UpdateStamped(PersonId, {QStringLiteral("Gender")}, {Gender});
}

bool SetDisplayOrder(const QString& PersonId, int Order) {
  return UpdateStamped(PersonId, {QStringLiteral("Display_Order")}, {Order});
}

namespace {

// Sets `own` to Order, then each of the two `others` to Order where it is 99; stamped once.
bool SetOrderFilling(const QString& PersonId, const QString& own, const QStringList& others, int Order) {
  TTransaction transaction(dm);
  if (!transaction.IsActive() || dm.UpdateRecords(PersonTable, {own}, {Order}, ById, {PersonId}) <= 0) return false;
  for (const QString& column : others)
    if (dm.UpdateRecords(PersonTable, {column}, {Order},
                         ById + QStringLiteral(" AND ") + column + QStringLiteral(" = 99"), {PersonId}) < 0)
      return false;
  return StampPersonModified(PersonId) && transaction.Commit();
}

}  // namespace

bool SetOrderByFather(const QString& PersonId, int Order) {
  return SetOrderFilling(PersonId, QStringLiteral("Order_By_Father"),
                         {QStringLiteral("Order_By_Mother"), QStringLiteral("Display_Order")}, Order);
}

bool SetOrderByMother(const QString& PersonId, int Order) {
  // Orders above 1000 are refused here, whereas SetOrderByFather has no upper bound.
  if (Order > 1000) return false;
  return SetOrderFilling(PersonId, QStringLiteral("Order_By_Mother"),
                         {QStringLiteral("Order_By_Father"), QStringLiteral("Display_Order")}, Order);
}

namespace {

// Collapses the stamped update into Written or Failed; refusals are decided by the callers before
// this runs.
TParentWrite WriteParentColumns(const QString& PersonId, const QStringList& Fields, const TSqlParams& Values) {
  return UpdateStamped(PersonId, Fields, Values) ? TParentWrite::Written : TParentWrite::Failed;
}

}  // namespace

// A parent write that would make the person his own ancestor (the new parent is the person or one
// of his descendants) is refused.
TParentWrite SetFather(const QString& PersonId, const QString& FatherId) {
  if (TrimText(PersonId).isEmpty() || SamePersonId(PersonId, FatherId)) return TParentWrite::Skipped;
  if (IsAncestorOrSelf(PersonId, FatherId)) return TParentWrite::Cycle;
  if (ParentLinkBar(PersonId, FatherId) != TKinBar::None) return TParentWrite::Married;
  return WriteParentColumns(PersonId, {QStringLiteral("Father_Id")}, {FatherId});
}

TParentWrite SetMother(const QString& PersonId, const QString& MotherId) {
  if (TrimText(PersonId).isEmpty() || SamePersonId(PersonId, MotherId)) return TParentWrite::Skipped;
  if (IsAncestorOrSelf(PersonId, MotherId)) return TParentWrite::Cycle;
  if (ParentLinkBar(PersonId, MotherId) != TKinBar::None) return TParentWrite::Married;
  return WriteParentColumns(PersonId, {QStringLiteral("Mother_Id")}, {MotherId});
}

// Both parents pass every check before either column is written, so one refused parent leaves both
// unchanged. The father and mother being the same id is also Skipped.
TParentWrite SetParents(const QString& PersonId, const QString& FatherId, const QString& MotherId) {
  if (TrimText(PersonId).isEmpty() || SamePersonId(PersonId, FatherId) || SamePersonId(PersonId, MotherId) ||
      SamePersonId(FatherId, MotherId))
    return TParentWrite::Skipped;
  if (IsAncestorOrSelf(PersonId, FatherId) || IsAncestorOrSelf(PersonId, MotherId)) return TParentWrite::Cycle;
  if (ParentLinkBar(PersonId, FatherId) != TKinBar::None || ParentLinkBar(PersonId, MotherId) != TKinBar::None)
    return TParentWrite::Married;
  return WriteParentColumns(PersonId, {QStringLiteral("Father_Id"), QStringLiteral("Mother_Id")}, {FatherId, MotherId});
}

// The id must have a row; the swap and its stamp commit together or not at all.
bool SwitchParents(const QString& PersonId) {
  if (TrimText(PersonId).isEmpty() || !PersonExists(PersonId)) return false;
  // SQLite evaluates every right-hand side on the old row, so one UPDATE exchanges the two.
  TTransaction transaction(dm);
  return transaction.IsActive() &&
         dm.ExecSql(QStringLiteral("UPDATE ftPerson SET Father_Id = Mother_Id, Mother_Id = Father_Id "
                                   "WHERE Person_Id = ?"),
                    {PersonId}) &&
         StampPersonModified(PersonId) && transaction.Commit();
}

// ?1 binds the one parameter to both conditions. Only ParentId is stamped, not the child rows
// whose parents are exchanged.
bool SwitchChildrenParents(const QString& ParentId) {
  // "0" and "-1" are nobody: exchanging their "children" would turn the whole tree about.
  const QString id = TrimText(ParentId);
  if (id.isEmpty() || id == NoPerson || id == QLatin1String("-1")) return false;
  TTransaction transaction(dm);
  return transaction.IsActive() &&
         dm.ExecSql(QStringLiteral("UPDATE ftPerson SET Father_Id = Mother_Id, Mother_Id = Father_Id "
                                   "WHERE Father_Id = ?1 OR Mother_Id = ?1"),
                    {ParentId}) &&
         StampPersonModified(ParentId) && transaction.Commit();
}

// Children of the couple get mother "0". There is no stamp and no transaction; zero matching
// children still succeeds.
bool ClearCoupleChildrenMother(const QString& FatherId, const QString& MotherId) {
  if (TrimText(FatherId).isEmpty() || TrimText(MotherId).isEmpty()) return false;
  return dm.UpdateRecords(PersonTable, {QStringLiteral("Mother_Id")}, {NoPerson},
                          QStringLiteral("Father_Id = ? AND Mother_Id = ?"), {FatherId, MotherId}) >= 0;
}

// Unlike the mother case, the father is replaced by the global parent id rather than "0".
bool ClearCoupleChildrenFather(const QString& FatherId, const QString& MotherId) {
  if (TrimText(FatherId).isEmpty() || TrimText(MotherId).isEmpty()) return false;
  return dm.UpdateRecords(PersonTable, {QStringLiteral("Father_Id")}, {GetGlobalParentId()},
                          QStringLiteral("Father_Id = ? AND Mother_Id = ?"), {FatherId, MotherId}) >= 0;
}

// The mother update selects children by Father_Id = FatherId, so it must run before the second
// statement rewrites those Father_Ids to the global parent; the reverse order would match no
// child.
bool ClearChildrenFather(const QString& FatherId) {
  if (TrimText(FatherId).isEmpty()) return false;
  const QString globalParent = GetGlobalParentId();
  TTransaction transaction(dm);
  // A child whose mother names nobody ("0" included, or a removed person) is left with mother "0".
  return transaction.IsActive() &&
         dm.UpdateRecords(PersonTable, {QStringLiteral("Mother_Id")}, {NoPerson},
                          QStringLiteral("Father_Id = ? AND NOT EXISTS (SELECT 1 FROM ftPerson AS m "
                                         "WHERE m.Person_Id = ftPerson.Mother_Id)"),
                          {FatherId}) >= 0 &&
         dm.UpdateRecords(PersonTable, {QStringLiteral("Father_Id")}, {globalParent}, QStringLiteral("Father_Id = ?"),
                          {FatherId}) >= 0 &&
         transaction.Commit();
}

// Every child of the mother gets mother "0", unstamped; zero matching rows still succeeds.
bool ClearChildrenMother(const QString& MotherId) {
  if (TrimText(MotherId).isEmpty()) return false;
  return dm.UpdateRecords(PersonTable, {QStringLiteral("Mother_Id")}, {NoPerson}, QStringLiteral("Mother_Id = ?"),
                          {MotherId}) >= 0;
}

// The father's row is read unchecked: no father row or a failed query reads as empty, and the
// three empty values are then written, clearing the person's own names.
bool CopyFamilyNamesFromFather(const QString& PersonId) {
  TQuery q;
  dm.OpenQuery(q, QStringLiteral("SELECT Last_Name, Family_Name, Family_Nickname FROM ftPerson WHERE Person_Id = ?"),
               {GetFatherId(PersonId)});
  const TSqlParams values = {q.AsText(0), q.AsText(1), q.AsText(2)};
  q.Close();
  return UpdateStamped(PersonId,
                       {QStringLiteral("Last_Name"), QStringLiteral("Family_Name"), QStringLiteral("Family_Nickname")},
                       values);
}

// Only the three keys map to a column; any other key returns false before reading. The value is
// copied as read, empty included.
bool ApplyFamilyNameToDescendants(const QString& PersonId, const QString& FieldKey, bool Overwrite) {
  QString column;
  if (FieldKey == QLatin1String("LastName"))
    column = QStringLiteral("Last_Name");
  else if (FieldKey == QLatin1String("FamilyName"))
    column = QStringLiteral("Family_Name");
  else if (FieldKey == QLatin1String("FamilyNickname"))
    column = QStringLiteral("Family_Nickname");
  else
    return false;
  const QString select = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ftPerson WHERE Person_Id = ?");
  TQuery q;
  dm.OpenQuery(q, select, {PersonId});
  const QString value = q.AsText(0);
  q.Close();
  // Descendants are gathered before the transaction opens. Inside it, any failed update or stamp
  // returns false without Commit.
  QStringList descendants;
  GetDescendantIds(PersonId, descendants);

  TTransaction transaction(dm);
  if (!transaction.IsActive()) return false;
  for (const QString& id : descendants) {
    dm.OpenQueryVerbose(q, select, {id});
    const bool empty = q.AsText(0).isEmpty();
    q.Close();
    // A value that is not empty, even a lone blank, is kept unless Overwrite is set.
    if (!empty && !Overwrite) continue;
    if (dm.UpdateRecords(PersonTable, {column}, {value}, ById, {id}) <= 0 || !StampPersonModified(id)) return false;
  }
  return transaction.Commit();
}
