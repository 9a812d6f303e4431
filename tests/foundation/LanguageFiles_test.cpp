// Every text the program passes through `_` and its variants must have a unit in each built-in
// language file, and a translation in the Arabic one; the built-in files must read cleanly.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <utility>

#include "foundation/ErrorReport.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uSML.h"
#include "foundation/u_Localize.h"
#include "tests/support/TestSupport.h"

namespace {

struct TUsedText {
  QString Routine;  // "_", "TranslateInContext", "TranslateFeminine" or "TranslateLines"
  QString Text;
  QString Context;
  QString Where;
};

// The value of a run of adjacent C++ string literals ("a" "b"), escapes decoded.
QString DecodeLiterals(const QString& literals) {
  static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
  QString result;
  for (auto it = literal.globalMatch(literals); it.hasNext();) {
    const QString body = it.next().captured(1);
    for (qsizetype i = 0; i < body.size(); ++i) {
      if (body.at(i) != '\\' || i + 1 == body.size()) {
        result += body.at(i);
        continue;
      }
      const QChar c = body.at(++i);
      result += c == 'r' ? QChar('\r') : c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c;
    }
  }
  return result;
}

QList<TUsedText> UsedTexts() {
  const QString lit = QStringLiteral(R"re((?:QStringLiteral\()?((?:"(?:[^"\\]|\\.)*"\s*)+)\)?)re");
  const QRegularExpression single(QStringLiteral(R"re(\b(_|TranslateFeminine)\(\s*)re") + lit + "\\)");
  const QRegularExpression inContext(QStringLiteral(R"re(\bTranslateInContext\(\s*)re") + lit +
                                     QStringLiteral(R"re(\s*,\s*)re") + lit + "\\)");
  const QRegularExpression lines(QStringLiteral(R"re(\bTranslateLines\(\s*\{([^}]*)\}\s*\))re"));
  static const QRegularExpression listItem(QStringLiteral(R"re("(?:[^"\\]|\\.)*")re"));

  QList<TUsedText> used;
  const QStringList folders = {"foundation", "controls", "database", "mainwindow", "editing", "chart", "app"};
  for (const QString& folder : folders) {
    QDirIterator files(QStringLiteral(VEROQ_SOURCE_DIR "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString source = QString::fromUtf8(file.readAll());
      for (auto it = single.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        used.append({m.captured(1), DecodeLiterals(m.captured(2)), {}, path});
      }
      for (auto it = inContext.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        used.append({"TranslateInContext", DecodeLiterals(m.captured(1)), DecodeLiterals(m.captured(2)), path});
      }
      for (auto it = lines.globalMatch(source); it.hasNext();) {
        QStringList items;
        for (auto item = listItem.globalMatch(it.next().captured(1)); item.hasNext();)
          items.append(DecodeLiterals(item.next().captured(0)));
        used.append({"TranslateLines", JoinLines(items), {}, path});
      }
    }
  }
  return used;
}

QString KeyOf(const QString& text) { return TrimText(StripAmpersands(text)); }

// The unit a text of the program must find: the first with its key (and context).
const TTransUnit* FindUnit(const TUsedText& used) {
  const QString key = KeyOf(used.Text);
  for (const TTransUnit& unit : Local.Units()) {
    if (unit.Index == 0 || KeyOf(unit.Source) != key) continue;
    if (used.Routine == "TranslateInContext" && unit.Context != TrimText(used.Context)) continue;
    return &unit;
  }
  return nullptr;
}

// The built-in files that give every unit a target.
const QStringList kFullyTranslated = {"arabic.local", "persian.local", "urdu.local"};

}  // namespace

TEST(LanguageFiles, BuiltinFilesReadCleanly) {
  for (const QString name : {"english.local", "arabic.local", "urdu.local", "persian.local"}) {
    TSML sml;
    ASSERT_TRUE(SmlLoadFromFile(sml, BuiltinLanguageResource(name))) << name.toStdString();
    EXPECT_TRUE(sml.Warnings.isEmpty()) << name.toStdString() << ": " << sml.Warnings.join("; ").toStdString();
    QStringList reports;
    SetReporter([&reports](TReportKind, const QString&, const QString& text) { reports.append(text); });
    ASSERT_TRUE(LoadLocalization(BuiltinLanguageResource(name)));
    SetReporter({});
    EXPECT_TRUE(reports.isEmpty()) << name.toStdString();
    EXPECT_FALSE(Local.Units().isEmpty());
  }
  Local.Clear();
}

TEST(LanguageFiles, EveryTranslatedTextHasItsUnits) {
  const QList<TUsedText> used = UsedTexts();
  ASSERT_FALSE(used.isEmpty());
  for (const QString name : {"english.local", "arabic.local", "urdu.local", "persian.local"}) {
    ASSERT_TRUE(LoadLocalization(BuiltinLanguageResource(name)));
    for (const TUsedText& text : used) {
      if (TrimText(text.Text).isEmpty()) continue;
      const TTransUnit* unit = FindUnit(text);
      ASSERT_NE(unit, nullptr) << name.toStdString() << " lacks \"" << text.Text.toStdString() << "\" ("
                               << text.Routine.toStdString() << " in " << text.Where.toStdString() << ")";
      if (kFullyTranslated.contains(name)) {
        const QString target = text.Routine == "TranslateFeminine" ? unit->TargetF : unit->Target;
        EXPECT_FALSE(TrimText(target).isEmpty())
            << name.toStdString() << " has no target for \"" << text.Text.toStdString() << "\"";
      }
    }
  }
  Local.Clear();
}

// A stored line break between two words must keep them apart once the text is shown: the words of
// the display form are those of its stored lines, each shown alone.
TEST(LanguageFiles, NoShownTextRunsTheWordsOfTwoLinesTogether) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const auto words = [](const QString& text) { return text.split(blanks, Qt::SkipEmptyParts); };
  for (const QString name : {"english.local", "arabic.local", "urdu.local", "persian.local"}) {
    ASSERT_TRUE(LoadLocalization(BuiltinLanguageResource(name)));
    for (const TTransUnit& unit : Local.Units()) {
      for (const QString& stored : {unit.Source, unit.Target, unit.TargetF, unit.TargetP, unit.TargetPF}) {
        if (!stored.contains("\r\n")) continue;
        QStringList lineWords;
        for (const QString& line : stored.split("\r\n")) lineWords += words(UnescapeTranslation(line));
        EXPECT_EQ(words(UnescapeTranslation(stored)), lineWords)
            << name.toStdString() << ": \"" << stored.toStdString() << "\"";
      }
    }
  }
  Local.Clear();
}

// The English file spells out the texts whose source keys keep an old misspelling.
TEST(LanguageFiles, EnglishCorrectsMisspelledSources) {
  TestSupport::TBuiltinLanguage english(QStringLiteral("english.local"));
  EXPECT_EQ(TranslateInContext(QStringLiteral("Mariage Relationships"), QStringLiteral("relationships")),
            QStringLiteral("Marriage Relationships"));
  EXPECT_EQ(Tr::_(QStringLiteral("Data File Maintainance")), QStringLiteral("Data File Maintenance"));
  const std::pair<const char*, const char*> spelled[] = {
      {"Dose Not Equal", "Does Not Equal"},
      {"Dose Not Contain", "Does Not Contain"},
      {"Lees Than", "Less Than"},
      {"Lees Than or Equal To", "Less Than or Equal To"},
      {"%s dose not contain", "%s does not contain"},
      {"%s is contains", "%s contains"},
      {"&Ok", "&OK"},
      {"Ok", "&OK"},  // the same key: the buttons read OK with its accelerator, as in Persian and Urdu
      {"Hasbund and wife Can't have the same gender.", "Husband and wife can't have the same gender."},
      {"Can't set the maariage relationship.", "Can't set the marriage relationship."},
      {"Mariiage relationship between %* and %* %*", "Marriage relationship between %s and %s %s"},  // %* read as %s
      {"Apply on all descendents and change the value of Family Name.",
       "Apply on all descendants and change the value of Family Name."},
      {"Apply on all descendents and change the value of Older Family Name.",
       "Apply on all descendants and change the value of Older Family Name."},
      {"Apply on all descendents and change the value of Family Nickname.",
       "Apply on all descendants and change the value of Family Nickname."}};
  for (const auto& [source, english] : spelled)
    EXPECT_EQ(Tr::_(QString::fromLatin1(source)), QString::fromLatin1(english)) << source;
  // The corrected spelling is itself a source (the View menu, the marriages list): it must not be
  // taken for a translation and turned back into the misspelt key.
  EXPECT_EQ(Tr::_(QStringLiteral("Marriage Relationships")), QStringLiteral("Marriage Relationships"));
}

// The person's name is captioned with one spelling in the Arabic program: the data sheet's overview
// keeps its own caption, and the other captions of the name follow it.
TEST(LanguageFiles, ArabicCaptionsTheNameWithOneSpelling) {
  TestSupport::TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  const QString overview = Tr::_(QStringLiteral("الإسم:"));
  EXPECT_EQ(overview, QStringLiteral("الإسم:"));
  for (const char* source : {"Name", "Given Name"})
    EXPECT_EQ(Tr::_(QString::fromLatin1(source)) + u':', overview) << source;
}
