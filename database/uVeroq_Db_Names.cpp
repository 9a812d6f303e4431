// Lineage names and name paths (see uVeroq_Db_Names.h).
#include "database/uVeroq_Db_Names.h"

#include "database/dmADO.h"
#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Person.h"
#include "foundation/QivUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

const QString Blank = QStringLiteral(" ");

// The ids a walk has read, compared without case as the store compares them; Visit is false for
// an id met before and once MaxNameWalkSteps rows were read.
class TWalkGuard {
 public:
  bool Visit(const QString& id) {
    if (FSeen.size() >= MaxNameWalkSteps) return false;
    const QString key = UpperCaseText(id);
    if (FSeen.contains(key)) return false;
    FSeen.insert(key);
    return true;
  }

 private:
  QSet<QString> FSeen;
};

// " (" + part + ")" when the part is not blank.
QString Parenthesised(const QString& part) {
  return TrimText(part).isEmpty() ? QString() : QStringLiteral(" (") + part + QLatin1Char(')');
}

}  // namespace

QString GetPersonName(const QString& PersonId) {
  if (PersonId == QLatin1String("0")) return QString();
  TQuery query;
  if (!dm.OpenQueryVerbose(query, QStringLiteral("SELECT Person_Name FROM ftPerson WHERE Person_Id = ?"), {PersonId}))
    return QString();
  return query.AsText(0);
}

namespace {

// The id a lineage walk goes on with from a row: the father, or the mother when the father is "0"
// or empty (a person entered only under a mother is named after her line). A missing row goes on
// with the empty id.
QString NextIdOf(const char* row) {
  return QString::fromLatin1(
             "(CASE WHEN ifnull(%1.Father_Id, '') IN ('', '0') THEN ifnull(%1.Mother_Id, '') "
             "ELSE %1.Father_Id END)")
      .arg(QLatin1String(row));
}

// The person and the three rows his lineage name walks through, in one statement: each step is a
// lookup in the id index, as a query per step would be, without its round trip. Columns, after
// the `lead` columns: the person's name, cognomen, nickname and last name, then for each step its
// id, name, cognomen, nickname and section flag (see LineageNameOfRow). `from` names the table of
// the person's row `p` and `tail` ends the statement.
QString MakeLineageSql(const QString& lead, const QString& from, const QString& tail) {
  QString columns =
      QStringLiteral("SELECT ") + lead + QStringLiteral("p.Person_Name, p.Cognomen, p.Nickname, p.Last_Name");
  QString joins = from;
  const char* const rows[] = {"p", "a1", "a2", "a3"};
  for (int step = 1; step <= 3; ++step) {
    const QString next = NextIdOf(rows[step - 1]);
    columns += QString::fromLatin1(", %1, %2.Person_Name, %2.Cognomen, %2.Nickname, %2.Is_Section")
                   .arg(next, QLatin1String(rows[step]));
    joins += QString::fromLatin1(" LEFT JOIN ftPerson AS %1 ON %1.Person_Id = %2").arg(QLatin1String(rows[step]), next);
  }
  return columns + joins + tail;
}
const QString LineageSql =
    MakeLineageSql(QString(), QStringLiteral(" FROM ftPerson AS p"), QStringLiteral(" WHERE p.Person_Id = ?"));
// The rows of many persons: the ids come as one JSON array, each hit row led by its place in it.
// The array is the outer loop, so the rows of one id come in the order the id index gives them,
// as for one id alone; an id without a row gives no row.
constexpr int BatchLead = 1;
const QString BatchLineageSql =
    MakeLineageSql(QStringLiteral("h.key, "), QStringLiteral(" FROM json_each(?) AS h CROSS JOIN ftPerson AS p"),
                   QStringLiteral(" WHERE p.Person_Id = h.value"));

// How a tree names its persons: its pseudo-root (named by nothing) and whether nicknames are left out.
struct TLineageNaming {
  QString GlobalParent;
  bool HideNicknames = false;
};
TLineageNaming OpenTreeNaming() { return {GlobalParentId, HideNickname}; }

// The lineage name of the current row of a lineage statement whose columns begin at `first`.
QString LineageNameOfRow(const TQuery& query, int first, const TLineageNaming& naming) {
  QString result = query.AsText(first) + Parenthesised(query.AsText(first + 1));
  const QString nickname = query.AsText(first + 2);
  if (!TrimText(nickname).isEmpty() && !naming.HideNicknames)
    result += QStringLiteral(" (") + nickname + QStringLiteral(") ");
  // Three ancestors, no more: a fixed walk, so a cycle only repeats names.
  for (int step = 0, column = first + 4; step < 3; ++step, column += 5) {
    const QString id = query.AsText(column);
    QString separator = query.AsInteger(column + 4) != 0 ? QStringLiteral(" - ") : QString();
    QString name = query.AsText(column + 1);
    if (!naming.GlobalParent.isEmpty() && id.compare(naming.GlobalParent, Qt::CaseInsensitive) == 0) {
      separator.clear();
      name.clear();
    }
    result = TrimText(result) + Blank + separator + name + Parenthesised(query.AsText(column + 2));
    if (!naming.HideNicknames) result += Parenthesised(query.AsText(column + 3));
  }
  return TrimText(result) + Blank + query.AsText(first + 3);
}

// GetLineageNames on the connection Db of a tree named by Naming.
void LineageNamesOn(Tdm& Db, const TLineageNaming& Naming, const QStringList& PersonIds, QStringList& Names,
                    bool Verbose) {
  Names.clear();
  Names.reserve(PersonIds.size());
  for (const QString& id : PersonIds) Names.append(id == QLatin1String("0") ? QString() : Blank);
  if (PersonIds.isEmpty()) return;
  const QString ids =
      QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(PersonIds)).toJson(QJsonDocument::Compact));
  TQuery query;
  if (!(Verbose ? Db.OpenQueryVerbose(query, BatchLineageSql, {ids}) : Db.OpenQuery(query, BatchLineageSql, {ids})))
    return;
  QList<bool> named(PersonIds.size(), false);
  for (; !query.Eof(); query.Next()) {
    const int at = query.AsInteger(0);
    if (at < 0 || at >= PersonIds.size() || named.at(at) || PersonIds.at(at) == QLatin1String("0")) continue;
    named[at] = true;  // the first row of the id, as GetLineageName reads it
    Names[at] = LineageNameOfRow(query, BatchLead, Naming);
  }
}

}  // namespace

QString GetLineageName(const QString& PersonId) {
  if (PersonId == QLatin1String("0")) return QString();
  TQuery query;
  if (!dm.OpenQueryVerbose(query, LineageSql, {PersonId})) return Blank;
  return LineageNameOfRow(query, 0, OpenTreeNaming());  // no row: empty parts
}

void GetLineageNames(const QStringList& PersonIds, QStringList& Names, bool Verbose) {
  LineageNamesOn(dm, OpenTreeNaming(), PersonIds, Names, Verbose);
}

void GetLineageNamesOf(Tdm& Db, const QString& GlobalParent, const QStringList& PersonIds, QStringList& Names) {
  LineageNamesOn(Db, {GlobalParent, false}, PersonIds, Names, false);
}

QString GetMotherLineageName(const QString& PersonId) {
  TQuery query;
  dm.OpenQuery(query, QStringLiteral("SELECT Mother_Id FROM ftPerson WHERE Person_Id = ?"), {PersonId});
  return GetLineageName(query.AsText(0));  // no row: the empty id
}

QString GetFiveGenerationName(const QString& PersonId) {
  TQuery query;
  if (dm.OpenQuery(query,
                   QStringLiteral("SELECT p.Person_Name, p1.Person_Name, p2.Person_Name, p3.Person_Name, "
                                  "p4.Person_Name, p.Last_Name FROM ftPerson AS p "
                                  "JOIN ftPerson AS p1 ON p.Father_Id = p1.Person_Id "
                                  "JOIN ftPerson AS p2 ON p1.Father_Id = p2.Person_Id "
                                  "JOIN ftPerson AS p3 ON p2.Father_Id = p3.Person_Id "
                                  "JOIN ftPerson AS p4 ON p3.Father_Id = p4.Person_Id "
                                  "WHERE p.Person_Id = ?"),
                   {PersonId}) &&
      !query.Eof()) {
    QString result;
    for (int column = 0; column < 6; ++column) result += Blank + query.AsText(column);
    return TrimText(result);
  }
  return GetLineageName(PersonId);
}

void GetShortLineageName(const QString& PersonId, QString& Name) {
  // The row of an id compared exactly (with case), found through the id index.
  const QString sql = QStringLiteral(
      "SELECT Person_Id, Father_Id, Person_Name, Last_Name, Is_Section FROM ftPerson "
      "WHERE Person_Id = ? AND Person_Id = ? COLLATE BINARY");
  TQuery query;
  if (!dm.OpenQuery(query, sql, {PersonId, PersonId}) || query.Eof()) return;
  const QString lastName = TrimText(query.AsText(3));
  QString name = query.AsText(2);
  QString id = query.AsText(1);
  for (int step = 0; step < 2; ++step) {
    if (!dm.OpenQuery(query, sql, {id, id}) || query.Eof()) continue;  // not found: the id stays
    if (query.AsInteger(4) == 0) name += Blank + query.AsText(2);
    id = query.AsText(1);
  }
  Name = TrimText(name) + Blank + lastName;
}

QString GetNameWithFamilyNames(const QString& PersonId, int Generations) {
  TQuery query;
  dm.OpenQuery(query,
               QStringLiteral("SELECT Father_Id, Person_Name, Last_Name, Family_Name, Family_Nickname FROM ftPerson "
                              "WHERE Person_Id = ?"),
               {PersonId});
  const QString last = TrimText(query.AsText(2));
  QString family = TrimText(query.AsText(3));
  QString nickname = HideNickname ? QString() : TrimText(query.AsText(4));
  if (family == last) family.clear();
  if (nickname == family || nickname == last) nickname.clear();
  QString result = query.AsText(1);
  QString id = query.AsText(0);
  query.Close();
  const int steps = qMin(Generations, MaxNameWalkSteps) - 1;
  for (int step = 0; step < steps; ++step) {
    dm.OpenQuery(query, QStringLiteral("SELECT Father_Id, Person_Name FROM ftPerson WHERE Person_Id = ?"), {id});
    result += Blank + query.AsText(1);
    id = query.AsText(0);
    query.Close();
  }
  result = TrimText(result);
  for (const QString& part : {last, family, nickname})
    if (!part.isEmpty()) result += QStringLiteral(" (") + part + QLatin1Char(')');
  return result;
}

QString GetNamesPath(const QString& PersonId, int MaxGenerations) {
  const int limit = (MaxGenerations <= 0 || MaxGenerations > MaxNameWalkSteps) ? MaxNameWalkSteps : MaxGenerations;
  QStringList names, lastNames;
  TWalkGuard guard;
  TQuery query;
  QString id = PersonId;
  while (!id.isEmpty() && names.size() < limit && guard.Visit(id)) {
    dm.OpenQueryVerbose(query,
                        QStringLiteral("SELECT Father_Id, Person_Name, Last_Name, Is_Section FROM ftPerson "
                                       "WHERE Person_Id = ?"),
                        {id});
    const QString name = query.AsText(1);
    names.append(query.AsInteger(3) != 0 ? QLatin1Char('[') + name + QLatin1Char(']') : name);
    lastNames.append(query.AsText(2));
    id = query.AsText(0);
    query.Close();
  }
  QString text, currentLast;
  for (qsizetype k = names.size() - 1; k >= 0; --k) {
    const QString& last = lastNames.at(k);
    if (last != currentLast && !TrimText(last).isEmpty()) {
      currentLast = last;
      text.prepend(QLatin1Char('(') + last + QStringLiteral(") "));
    }
    text.prepend(names.at(k) + Blank);
  }
  return TrimText(text);
}

void GetPaternalNames(const QString& PersonId, int MaxCount, QStringList& Names) {
  const int count = MaxCount <= 0 ? MaxNameWalkSteps : MaxCount;
  Names.clear();
  Names.resize(count);
  TWalkGuard guard;
  TQuery query;
  QString id = PersonId;
  for (int i = 0; i < count && !id.isEmpty() && guard.Visit(id); ++i) {
    dm.OpenQueryVerbose(query, QStringLiteral("SELECT Father_Id, Person_Name FROM ftPerson WHERE Person_Id = ?"), {id});
    Names[i] = query.AsText(1);
    id = query.AsText(0);
    query.Close();
  }
}

void GetSectionPath(const QString& PersonId, QString& Path) {
  Path.clear();
  TQuery query;
  QString id = PersonId;
  for (int row = 0; row < 6 && !id.isEmpty(); ++row) {
    dm.OpenQuery(query, QStringLiteral("SELECT Father_Id, Person_Name, Is_Section FROM ftPerson WHERE Person_Id = ?"),
                 {id});
    if (query.AsInteger(2) != 0) Path += QStringLiteral("/ ") + query.AsText(1);
    id = query.AsText(0);
    query.Close();
  }
  Path = TrimText(Path);
}

namespace {

// The father walk of the path lists from `id`: each name that is not blank, youngest first.
// The pseudo-root is a place in the tree, not a father: the line ends below it.
void AppendFatherLine(QString id, QStringList& List, TWalkGuard& guard) {
  TQuery query;
  while (!TrimText(id).isEmpty() && !IsGlobalParentId(id) && guard.Visit(id)) {
    dm.OpenQueryVerbose(query, QStringLiteral("SELECT Father_Id, Person_Name FROM ftPerson WHERE Person_Id = ?"), {id});
    const QString name = query.AsText(1);
    if (!TrimText(name).isEmpty()) List.append(name);
    id = query.AsText(0);
    query.Close();
  }
}

}  // namespace

void GetFatherPathNames(const QString& PersonId, QStringList& List) {
  TWalkGuard guard;
  AppendFatherLine(PersonId, List, guard);
}

void GetMotherPathNames(const QString& PersonId, QStringList& List) {
  TQuery query;
  dm.OpenQueryVerbose(query, QStringLiteral("SELECT Mother_Id, Person_Name FROM ftPerson WHERE Person_Id = ?"),
                      {PersonId});
  List.append(query.AsText(1));
  const QString mother = query.AsText(0);
  query.Close();
  TWalkGuard guard;
  AppendFatherLine(mother, List, guard);
}

void GetMothersChainNames(const QString& PersonId, QStringList& List) {
  TWalkGuard guard;
  TQuery query;
  QString id = PersonId;
  while (!TrimText(id).isEmpty() && guard.Visit(id)) {
    dm.OpenQueryVerbose(query, QStringLiteral("SELECT Mother_Id, Person_Name FROM ftPerson WHERE Person_Id = ?"), {id});
    const QString mother = query.AsText(0);
    query.Close();
    const QString name = GetFormattedName(id);
    if (!TrimText(name).isEmpty()) List.append(name);
    id = mother;
  }
}
