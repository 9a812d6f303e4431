#include "foundation/uLocal.h"

#include <gtest/gtest.h>


#include <QRandomGenerator>

#include "foundation/ErrorReport.h"
#include "foundation/QivUtil.h"
#include "tests/support/TestSupport.h"

using Tr::_;

namespace {

// A language file in the hand-written form: "header" and "translations" below "localization".
QString WriteLanguage(const QString& units, const QString& orientation = "rtl") {
  const QString text = "sml = version = 0.1; encoding = utf-8\r\n"
                       "  localization\r\n"
                       "    header\r\n"
                       "      source_lang = English\r\n"
                       "      target_lang = Test\r\n"
                       "        native_name = Native\r\n"
                       "        orientation = " + orientation + "\r\n"
                       "        Keyboard_Layout = Arabic\r\n"
                       "    translations\r\n" + units;
  return TestSupport::WriteFile("langs/test.local", "\xEF\xBB\xBF" + text.toUtf8());
}

QString Unit(const QString& source, const QString& target, const QString& extra = QString()) {
  QString unit = "      unit\r\n        source = " + source + "\r\n";
  if (!target.isEmpty()) unit += "        target = " + target + "\r\n";
  return unit + extra;
}

struct RecordedReports {
  QStringList texts;
  RecordedReports() {
    SetReporter([this](TReportKind, const QString&, const QString& text) { texts.append(text); });
  }
  ~RecordedReports() { SetReporter({}); }
};

class uLocalTest : public testing::Test {
 protected:
  void TearDown() override { Local.Clear(); }
};

}  // namespace

TEST_F(uLocalTest, TranslatesBySourceKeyIgnoringAmpersandsAndReverses) {
  ASSERT_TRUE(LoadLocalization(WriteLanguage(Unit("&Open", "فتح") + Unit("[Untitled]", "بدون عنوان") +
                                             Unit("Close", ""))));
  EXPECT_EQ(Local.TargetLang.Name, "Test");
  EXPECT_TRUE(Local.IsRTL);
  EXPECT_EQ(Local.TargetLang.KeyboardLayout, "Arabic");

  struct Case { const char* text; QString expected; };
  const Case cases[] = {
      {"&Open", "فتح"},             // exact key
      {"Open", "فتح"},              // ampersands ignored on both sides
      {"  open ", "فتح"},           // pass 2 ignores case
      {"فتح", "&Open"},             // reverse lookup: a translation turns back into its source
      {"&فتح", "&Open"},            // the text's ampersands are ignored, the target's are not
      {"[Untitled]", "بدون عنوان"}, // group key with a target
      {"[Missing]", ""},            // group key without a unit
      {"Close", "Close"},           // blank target keeps the source
      {"Nothing here", "Nothing here"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(_(c.text), c.expected) << c.text;
}

TEST_F(uLocalTest, EmptyLanguageReturnsTheTextUnescaped) {
  EXPECT_EQ(_("Born %# year(s) ago"), "Born %d year(s) ago");
  EXPECT_EQ(_("[Untitled]"), "");
}

TEST_F(uLocalTest, SecondPassOverridesWithTheFirstCaseInsensitiveMatch) {
  ASSERT_TRUE(LoadLocalization(WriteLanguage(Unit("&OK", "موافق") + Unit("&Ok", "حسنا"))));
  EXPECT_EQ(_("&Ok"), "موافق");
  ASSERT_TRUE(LoadLocalization(WriteLanguage(Unit("&OK", "") + Unit("&Ok", "حسنا"))));
  EXPECT_EQ(_("&Ok"), "حسنا");  // pass 2 finds "&OK" first, whose target is blank
}

TEST_F(uLocalTest, WrappedTextsAreOneParagraphAndLineBreaksBetweenWordsStay) {
  // A source over two lines is found by the program's text with CR LF at the same place; its
  // target, wrapped with the separating blank at the line end, reads as one paragraph.
  ASSERT_TRUE(LoadLocalization(WriteLanguage(
      "      unit\r\n        source = Delete the\r\n                 person?\r\n"
      "        target = هل تريد حذف \r\n                 الشخص؟\r\n"
      "      unit\r\n        source = Attached to the mother\r\n                 or moved.\r\n"
      "        target = سيرتبط الأبناء بالأم\r\n                 أو ينقلون.\r\n")));
  EXPECT_EQ(_("Delete the\r\nperson?"), "هل تريد حذف الشخص؟");
  // A line break between two words is the text's own, translated or not; one after a blank goes.
  EXPECT_EQ(_("Attached to the mother\r\nor moved."), "سيرتبط الأبناء بالأم\r\nأو ينقلون.");
  EXPECT_EQ(_("Open the\r\nTree"), "Open the\r\nTree");
  EXPECT_EQ(_("Open the \r\nTree"), "Open the Tree");
}

TEST_F(uLocalTest, VariantsFollowTheirOwnRules) {
  ASSERT_TRUE(LoadLocalization(WriteLanguage(
      Unit("Aunt", "عمة", "        context = father's sister\r\n") +
      Unit("Aunt", "خالة", "        context = mother's sister\r\n") +
      Unit("Dead", "متوفى", "        target_f = متوفاة\r\n") + Unit("Alive", "حي") +
      Unit("[txt_path]", "", "        orientation = ltr\r\n") +
      "      Unit\r\n        source = Hidden\r\n        target = مخفي\r\n" +
      Unit("Son\r\n                 Father", "<list>\r\n                 ابن\r\n                 أب"))));
  EXPECT_EQ(TranslateInContext("Aunt", "mother's sister"), "خالة");
  EXPECT_EQ(TranslateInContext("Aunt", " father's sister "), "عمة");
  EXPECT_EQ(TranslateInContext("Aunt", "other"), "Aunt");
  EXPECT_EQ(TranslateFeminine("Dead"), "متوفاة");
  EXPECT_EQ(TranslateFeminine("Alive"), "Alive");  // no feminine form: the masculine is not used
  EXPECT_EQ(GetTextOrientation("[txt_path]"), "ltr");
  EXPECT_FALSE(IsRightToLeftText(GetTextOrientation("[txt_path]")));
  EXPECT_EQ(_("Hidden"), "Hidden");  // an entry not named exactly "unit" is never matched
  EXPECT_EQ(Local.Units().at(5).Index, 0);
  EXPECT_EQ(TranslateLines({"Son", "Father"}), "ابن\r\nأب");
}

TEST_F(uLocalTest, RefusesFilesWithoutTheNodesItNeeds) {
  RecordedReports reports;
  ASSERT_TRUE(LoadLocalization(WriteLanguage(Unit("Open", "فتح"))));

  const QString deep = TestSupport::WriteFile("langs/deep.local", "root\r\n  other\r\n    localization\r\n");
  EXPECT_TRUE(LoadLocalization(deep));
  EXPECT_EQ(Local.TargetLang.Name, "Test");  // the language loaded before stays
  EXPECT_EQ(_("Open"), "فتح");

  const QString noUnits = TestSupport::WriteFile(
      "langs/nounits.local", "sml\r\n  localization\r\n    header\r\n      target_lang = Bare\r\n");
  EXPECT_TRUE(LoadLocalization(noUnits));
  EXPECT_EQ(Local.TargetLang.Name, "Bare");
  EXPECT_TRUE(Local.Units().isEmpty());
  ASSERT_EQ(reports.texts.size(), 2);
  EXPECT_EQ(reports.texts.at(0), "The tag \"localization\" not found in localization file.");
  EXPECT_EQ(reports.texts.at(1), "The tag \"translations\" not found in localization file.\r" + noUnits);

  QString error;
  EXPECT_FALSE(LoadLocalization(TestSupport::HomeFolder() + "/langs/none.local", &error));
  EXPECT_EQ(error, "File not found");
  EXPECT_EQ(Local.TargetLang.Name, "Bare");
}

TEST(uLocal, UnescapeTranslation) {
  struct Case { QString text; QString expected; };
  const Case cases[] = {
      {"Born %# year(s) ago", "Born %d year(s) ago"},
      {"Name: %*", "Name: %s"},
      {"One||Two", "One\r\nTwo"},
      {"One\\nTwo", "One\rTwo"},
      {"A--B\\tC", "A\tB\tC"},
      {"Wrapped \r\nline\rend", "Wrapped lineend"},
      {"Two\r\nlines\r\n \r\nend\r\n", "Two\r\nlines end"},
      {"<list>\r\nFamily\r\nClan", "Family\r\nClan"},
      {"\r\nFamily\r\nClan", "\r\nFamily\r\nClan"},
      {"Lone\nLF", "Lone\nLF"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeTranslation(c.text), c.expected) << c.text.toStdString();
  EXPECT_EQ(StripAmpersands("&A&&b"), "Ab");
  EXPECT_EQ(JoinLines({"a", "b", ""}), "a\r\nb\r\n");
}

TEST(uLocal, SafeFormatSubstitutesInOrderAndNeverRescans) {
  struct Case { QString format; QStringList args; QString expected; };
  const Case cases[] = {
      {"%s has %d children", {"Ali", "3"}, "Ali has 3 children"},
      {"%s and %s", {"x"}, "x and "},              // missing argument: empty
      {"%s", {"a", "b"}, "a"},                     // extra arguments ignored
      {"%s!", {"%s%d"}, "%s%d!"},                  // inserted text is not scanned again
      {"100% sure %x %", {"a"}, "100% sure %x %"}, // anything else stays as it is
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFormat(c.format, c.args), c.expected) << c.format.toStdString();
}

// The indexes must give exactly the results of a scan of the units in file order.
TEST_F(uLocalTest, IndexedLookupsEqualTheScanInFileOrder) {
  auto scan = [](const QString& text) {
    QString result = TrimText(text).contains('[') ? QString() : UnescapeTranslation(text);
    if (TrimText(text).isEmpty()) return result;
    const QString key = TrimText(StripAmpersands(text));
    for (const TTransUnit& u : Local.Units()) {
      if (u.Index == 0) continue;
      if (TrimText(StripAmpersands(u.Source)) == key) {
        if (!TrimText(u.Target).isEmpty()) result = UnescapeTranslation(u.Target);
        break;
      }
      if (TrimText(u.Target) == key) {
        if (!TrimText(u.Target).isEmpty()) result = UnescapeTranslation(u.Source);
        break;
      }
    }
    for (const TTransUnit& u : Local.Units()) {
      if (u.Index != 0 && SameText(TrimText(StripAmpersands(u.Source)), key)) {
        if (!TrimText(u.Target).isEmpty()) result = UnescapeTranslation(u.Target);
        break;
      }
    }
    return result;
  };
  const QStringList words = {"a", "A", "&a", "b", "B", "&b", "c", "ب", "أ", ""};
  QRandomGenerator random(7);
  for (int round = 0; round < 200; ++round) {
    QList<TTransUnit> units;
    for (int i = 0; i < 6; ++i) {
      TTransUnit unit;
      unit.Index = random.bounded(5) == 0 ? 0 : i + 1;
      unit.Source = words.at(random.bounded(words.size()));
      unit.Target = words.at(random.bounded(words.size()));
      units.append(unit);
    }
    Local.SetUnits(units);
    for (const QString& text : words) ASSERT_EQ(_(text), scan(text)) << "round " << round;
  }
}

TEST_F(uLocalTest, LanguageLocaleFollowsTheTargetLanguage) {
  const struct {
    const char* Name;
    QLocale::Language Language;
  } cases[] = {{"Arabic", QLocale::Arabic}, {"persian", QLocale::Persian}, {" Urdu ", QLocale::Urdu},
               {"English", QLocale::English}, {"ar", QLocale::Arabic}};
  for (const auto& c : cases) {
    Local.TargetLang.Name = c.Name;
    EXPECT_EQ(LanguageLocale().language(), c.Language) << c.Name;
  }
  for (const char* unknown : {"", "Test", "Klingonish"}) {
    Local.TargetLang.Name = unknown;
    EXPECT_EQ(LanguageLocale(), QLocale()) << unknown;
  }
}

TEST(uLocal, IsolateLeftToRightWrapsEachTextOnce) {
  const QString lri(QChar(0x2066)), pdi(QChar(0x2069)), rli(QChar(0x2067)), lrm(QChar(0x200E));
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {"", ""},
      {"family.vrq", lri + "family.vrq" + pdi},
      {"/home/a.vrq", lri + "/" + lrm + "home/" + lrm + "a.vrq" + pdi},
      {u"C:\\شجرة\\آل.vrq"_qs, lri + u"C:\\"_qs + lrm + u"شجرة\\"_qs + lrm + u"آل.vrq"_qs + pdi},
      {lri + "a.vrq" + pdi, lri + "a.vrq" + pdi},                              // already isolated
      {lri + "a" + rli + "b" + pdi + pdi, lri + "a" + rli + "b" + pdi + pdi},  // nested isolate inside
      {lri + "a" + pdi + " " + lri + "b" + pdi, lri + lri + "a" + pdi + " " + lri + "b" + pdi + pdi},  // two isolates
      {lri + "a", lri + lri + "a" + pdi},                                      // an isolate left open
  };
  for (const auto& c : cases) EXPECT_EQ(IsolateLeftToRight(c.text), c.expected) << c.text.toStdString();
}

// The parts of a path with right-to-left folder names are shown left to right in their order,
// alone and inside a right-to-left sentence.
TEST(uLocal, IsolatedPathReadsInItsOwnOrder) {
  const QString path = u"/tmp/آل الهاشمي/شجرة.vrq"_qs;
  const QStringList parts = {"tmp", u"آل"_qs, u"شجرة"_qs, "vrq"};
  const QString isolated = IsolateLeftToRight(path);
  for (const QString& text : QStringList{isolated, u"تعذر فتح الملف "_qs + isolated + u" الآن."_qs}) {
    EXPECT_TRUE(TestSupport::PartsShownLeftToRight(text, parts, Qt::LeftToRight)) << text.toStdString();
    EXPECT_TRUE(TestSupport::PartsShownLeftToRight(text, parts, Qt::RightToLeft)) << text.toStdString();
  }
  // A text that is only the path takes its direction from it no more.
  EXPECT_FALSE(IsolateLeftToRight(u"شجرة/a.vrq"_qs).isRightToLeft());
}
