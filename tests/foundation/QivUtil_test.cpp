// Tests of QivUtil: integer dates, text and number helpers, file helpers, file-dialog seam and the
// drawing helpers where rounding or placement can go wrong.
#include "foundation/QivUtil.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <climits>
#include <limits>

#include "foundation/Version.h"
#include "foundation/u_Options.h"
#include "tests/support/TestSupport.h"

namespace {

TDateTime Date(int year, int month, int day) { return DateTimeFromQDate(QDate(year, month, day)); }

}  // namespace

// ---- Integer dates ----

TEST(QivUtilDates, YmdToTextAndPartialText) {
  struct Case {
    int Ymd;
    const char* Full;
    const char* Partial;
  };
  const Case cases[] = {
      {20230507, "07-05-2023", "07-05-2023"},
      {19500000, "00-00-1950", "1950"},
      {19500300, "00-03-1950", "03-1950"},
      {19500312, "12-03-1950", "12-03-1950"},
      {0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YmdToText(c.Ymd, QLatin1Char('-')), QString::fromUtf8(c.Full)) << c.Ymd;
    EXPECT_EQ(YmdToPartialText(c.Ymd, QLatin1Char('-')), QString::fromUtf8(c.Partial)) << c.Ymd;
  }
}

TEST(QivUtilDates, DateToYmdTakesTheCalendarDay) {
  EXPECT_EQ(DateToYmd(Date(2023, 5, 7) + 0.75), 20230507);
  EXPECT_EQ(DateToYmd(Date(1, 1, 1)), 10101);
  EXPECT_EQ(DateToYmd(DateTimeFromQDate(QDate(-5, 3, 1))), -50301);  // before the era: the year is negative
}

TEST(QivUtilDates, DateTimesOutsideTheSupportedRangeAreNoDate) {
  const struct {
    TDateTime Value;
    int Ymd;
    const char* Jet;
  } cases[] = {
      {Date(kDateTimeYearLimit, 12, 31) + 0.99, 2147481231, "12/31/214748"},
      {Date(-kDateTimeYearLimit, 1, 1), -2147480101, "1/1/-214748"},
      {Date(kDateTimeYearLimit + 1, 1, 1), 0, ""},
      {Date(-kDateTimeYearLimit - 1, 12, 31), 0, ""},
      {Date(-kDateTimeYearLimit, 1, 1) - 1, 0, ""},
      {1e300, 0, ""},
      {-1e300, 0, ""},
      {std::numeric_limits<double>::infinity(), 0, ""},
      {-std::numeric_limits<double>::infinity(), 0, ""},
      {std::numeric_limits<double>::quiet_NaN(), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(IsDateTimeInRange(c.Value), c.Ymd != 0);
    EXPECT_EQ(QDateFromDateTime(c.Value).isValid(), c.Ymd != 0);
    EXPECT_EQ(DateToYmd(c.Value), c.Ymd);
    EXPECT_EQ(DateToJetText(c.Value), QString::fromUtf8(c.Jet));
  }
}

// TextToYmd reads a Gregorian date, TextToYmdLoose a Hijri one, as ReadDateText does; 0 for a text
// that makes no date in that calendar.
TEST(QivUtilDates, TextToYmdReadsADateOfItsCalendarOrNothing) {
  struct Case {
    const char* Text;
    int Gregorian;
    int Hijri;
  };
  const Case cases[] = {
      {"5/7/1980", 19800705, 19800705},
      {" 1980 ", 19800000, 19800000},
      {"3-1980", 19800300, 19800300},
      {"12-13-2001", 0, 0},  // no month 13: nothing is corrected into a date
      {"40-5-1990", 0, 0},
      {"30-02-1445", 0, 14450230},  // the 30th of a Hijri month, not of February
      {"01-01-9999", 99990101, 0},  // Hijri 9999 lies beyond the Gregorian year 9999
      {"1-2-14455", 0, 0},
      {"1-2-3-1980", 0, 0},
      {"\u0665/\u0667/\u0661\u0669\u0668\u0660", 19800705, 19800705},  // Arabic-Indic digits
      {"\u06F5-\u06F7-\u06F1\u06F3\u06F5\u06F9", 13590705, 13590705},  // Persian digits
      {"\uFF11\uFF19\uFF18\uFF10", 0, 0},                              // other digits are no digits
      {"", 0, 0},
      {"abc", 0, 0},
      {"1-1-99999999999", 0, 0},
      {"01021950", 19500201, 19500201},  // eight digits are the day, the month and the year
      {"\u0660\u0661\u0660\u0669\u0661\u0664\u0664\u0665", 14450901, 14450901},
      {"19500102", 19500102, 19500102},  // ...or the year, the month and the day
      {"0102195", 0, 0},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.Text);
    EXPECT_EQ(TextToYmd(text), c.Gregorian) << c.Text;
    EXPECT_EQ(TextToYmdLoose(text), c.Hijri) << c.Text;
  }
}

TEST(QivUtilDates, YmdDifferenceNeverNegative) {
  struct Case {
    int From, To;
    int Years, Months, Days;
  };
  const Case cases[] = {
      {20000510, 20100710, 10, 2, 0},
      {20000510, 20100510, 10, 0, 0},
      {20000531, 20100630, 10, 0, 30},
      {20000000, 20100710, 10, 0, 0},
      {20000131, 20000301, 0, 1, 1},    // from's day beyond the borrowed February
      {20000131, 20000331, 0, 2, 0},    // no borrow: no clamp
      {20000128, 20000301, 0, 1, 2},
      {19991231, 20000301, 0, 2, 1},    // borrow across the year
      {20001231, 20010101, 0, 0, 1},
      {20000229, 20010228, 0, 11, 30},
      {20000500, 20100710, 10, 2, 0},   // from's day not given
      {20000510, 20100700, 10, 2, 0},   // to's day not given
      {20000510, 20100000, 10, 0, 0},   // to's month not given: no month -1 to borrow
      {20100510, 20000510, 0, 0, 0},    // to before from
      {20000515, 20000510, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int years = -1, months = -1, days = -1;
    YmdDifference(c.From, c.To, years, months, days);
    EXPECT_EQ((std::array{years, months, days}), (std::array{c.Years, c.Months, c.Days}))
        << c.From << " to " << c.To;
  }
}

TEST(QivUtilDates, TextToDate) {
  struct Case {
    const char* Text;
    TDateTime Expected;
  };
  const Case cases[] = {
      {"31.12.2020", Date(2020, 12, 31)},
      {"2020", Date(2020, 1, 1)},           // no "-": day and month blank
      {"5 / 7 / 1980", Date(1980, 7, 5)},   // spaces removed, "/" separates
      {"0\\0\\1999", Date(1999, 1, 1)},     // zero day and month count as 1
      {"\u0663\u0661-\u0661\u0662-\u0662\u0660\u0662\u0660", Date(2020, 12, 31)},
      {"30-2-2020", 0},
      {"12-2020", 0},  // one "-": the month is 2020
      {"1-1-10000", 0},
      {"", 0},
      {"abc", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToDate(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

TEST(QivUtilDates, DateToJetTextIsMonthDayYearWithSlashes) {
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(DateToJetText(Date(2023, 7, 5) + 0.5), "7/5/2023");
  EXPECT_EQ(DateToJetText(Date(1999, 12, 31)), "12/31/1999");
  QLocale::setDefault(QLocale::c());
}

// ---- Text and numbers ----

TEST(QivUtilText, NumberConversionsUseTheCLocaleAndNeverThrow) {
  QLocale::setDefault(QLocale(QLocale::German));  // "," decimal point must not matter
  struct Case {
    const char* Text;
    double Value;
    bool Numeric;
  };
  const Case cases[] = {
      {"1.5", 1.5, true}, {" 2.5 ", 2.5, true}, {"-.5", -0.5, true},  {"1e3", 1000, true},
      {"1,5", 0, false},  {"1.0.10.0", 0, false}, {"abc", 0, false}, {"", 0, false},
      {"inf", 0, false},  {"nan", 0, false},    {"1e400", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrToFloatOrZero(QString::fromUtf8(c.Text)), c.Value) << c.Text;
    EXPECT_EQ(IsNumeric(QString::fromUtf8(c.Text)), c.Numeric) << c.Text;
  }
  EXPECT_EQ(FloatToTextGeneral(0.1), "0.1");
  EXPECT_EQ(FloatToTextGeneral(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(FloatToTextGeneral(2.0), "2");
  EXPECT_EQ(FloatToTextFixed(2, 1.0), "1.00");
  EXPECT_EQ(FloatToTextFixed(0, 2.4), "2");
  EXPECT_EQ(FloatToTextFixed(2, -0.001), "0.00");
  EXPECT_EQ(FloatToTextFixed(18, 0.1), "0.100000000000000000");  // 16 significant digits, then zeros
  EXPECT_EQ(StrToIntOrZero("12x"), 0);
  EXPECT_EQ(ExtractInteger("abc-12x"), -12);
  QLocale::setDefault(QLocale::c());
}

TEST(QivUtilText, IntToStrZeroPad) {
  EXPECT_EQ(IntToStrZeroPad(7, 2), "07");
  EXPECT_EQ(IntToStrZeroPad(123, 2), "123");
  EXPECT_EQ(IntToStrZeroPad(0, 3), "000");
  EXPECT_EQ(IntToStrZeroPad(-5, 3), "-05");
}

TEST(QivUtilText, LeftWholeCutsAtWholeCharacters) {
  struct Case {
    const char* Text;
    qsizetype Length;
    const char* Expected;
  } const cases[] = {
      {"abc", 5, "abc"},
      {"abc", 2, "ab"},
      {"abc", 0, ""},
      {"abc", -1, ""},
      {"ab\U0001F600", 3, "ab"},                                   // surrogate pair
      {"abe\u0301", 3, "ab"},                                      // letter and combining acute
      {"\u0645\u062D\u0645\u0651\u064E\u062F", 4, "\u0645\u062D"},  // meem with shadda and fatha
      {"a\U0001F468\u200D\U0001F469\u200D\U0001F467", 6, "a"},      // one family emoji
      {"\U0001F1F8\U0001F1E6\U0001F1EA\U0001F1EC", 6, "\U0001F1F8\U0001F1E6"},  // two flags
      {"e\u0301\u0302x", 2, ""},                                   // the first character alone is longer
  };
  for (const Case& c : cases)
    EXPECT_EQ(LeftWhole(QString::fromUtf8(c.Text), c.Length), QString::fromUtf8(c.Expected)) << c.Text << " " << c.Length;
  EXPECT_EQ(LeftWhole(QString(100000, QLatin1Char('a')), 50), QString(50, QLatin1Char('a')));
}

TEST(QivUtilText, GuidsAreBracedUpperCaseAndNew) {
  static const QRegularExpression form(QRegularExpression::anchoredPattern(
      QStringLiteral("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}")));
  const QString first = NewGuidText();
  EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
  EXPECT_NE(first, NewGuidText());
}

TEST(QivUtilText, SearchTextFoldsOnlyAsciiLetters) {
  EXPECT_EQ(PosText("aaab", "AAB"), 2);
  EXPECT_EQ(PosText("abc", "d"), -1);
  EXPECT_EQ(PosText("abc", ""), -1);
  EXPECT_EQ(PosText("\u00C4b", "\u00E4B"), -1);  // Ä and ä are not folded
  EXPECT_EQ(SearchText("abcABC", "abc", 2, true, false), 4);
  EXPECT_EQ(SearchText("abcABC", "abc", 2, true, true), -1);
  EXPECT_EQ(SearchText("abcabc", "abc", 6, false, true), 4);
  EXPECT_EQ(SearchText("abcabc", "abc", 3, false, true), 1);
  // A Unicode-folded look-alike before the real match is passed over, in both directions.
  EXPECT_EQ(PosText("\u00C4b\u00E4b", "\u00E4B"), 3);
  EXPECT_EQ(SearchText("\u00E4b\u00C4b", "\u00E4B", 4, false, false), 1);
  EXPECT_EQ(PosText("\u0645\u062D\u0645\u062F needle", "NEEDLE"), 6);
  EXPECT_EQ(IndexOfExact({"a", "B", "b"}, "b"), 2);
  EXPECT_EQ(IndexOfExact({"a"}, "A"), -1);
}

TEST(QivUtilText, ArabicCleanUp) {
  // Three spaces and a tatweel between the words.
  EXPECT_EQ(NormalizeSpaces(" \u0645\u062D\u0645\u062F   \u0640\u0639\u0644\u064A "),
            "\u0645\u062D\u0645\u062F \u0639\u0644\u064A");
  EXPECT_EQ(NormalizeSpaces("a\u00A0b  c"), "ab c");
  // Fatha, shadda, sukun and tatweel go; dammatan (U+064C) stays.
  EXPECT_EQ(RemoveDiacritics("\u0645\u064E\u062D\u0651\u0640\u062F\u0652\u064C\u064B\u064D"),
            "\u0645\u062D\u062F\u064C");
  EXPECT_EQ(DigitsOnly("a1b\u06623"), "13");
}

TEST(QivUtilText, SplitWords) {
  struct Case {
    const char* Text;
    QStringList Words;
  };
  const Case cases[] = {
      {"a b c", {"a b", "c"}},  // a one-letter piece stays with the next word
      {"\u0645\u062D\u0645\u062F\u060C \u0639\u0644\u064A", {"\u0645\u062D\u0645\u062F", "\u0639\u0644\u064A"}},
      {"ab;cd,ef\u061Bgh", {"ab", "cd", "ef", "gh"}},
      {"ab\u00A0cd\r\nef", {"ab", "cd", "ef"}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    TStringArray list{"kept"};
    SplitWords(QString::fromUtf8(c.Text), list);
    EXPECT_EQ(list, QStringList{"kept"} + c.Words) << c.Text;
  }
}

TEST(QivUtilText, EmailAndUrlChecks) {
  for (const char* good : {"a@b.com", "a.b+c@x-y.co.uk", "a@b.c"})
    EXPECT_TRUE(IsValidEmail(good)) << good;
  for (const char* bad : {"a@b", "a@b.", "a b@c.com", "@b.com", "a@.com", "a@b.com\n", ""})
    EXPECT_FALSE(IsValidEmail(bad)) << bad;

  for (const char* good : {"http://example.com", "https://ex.ly/path?q=1&x=2#top", "HTTP://EXAMPLE.MUSEUM",
                           "http://a.b.example.co.uk:8080/x/y.html", "http://example.com/wiki/Foo_(bar)",
                           "http://192.168.1.1/a", "http://[::1]/", "ftp://ftp.example.org",
                           "http://ar.wikipedia.org/wiki/\u0645\u062D\u0645\u062F"})
    EXPECT_TRUE(IsValidUrl(QString::fromUtf8(good))) << good;
  for (const char* bad : {"example.com", "http://localhost", "http://example", "http://999.1.1.1",
                          "http://exa mple.com", "http://example.com/a b", "http://ex.com:abc/", "http:/ex.com",
                          "javascript://ex.com/%0Aalert(1)", "mailto:a@b.com", "http://-a.com", ""})
    EXPECT_FALSE(IsValidUrl(QString::fromUtf8(bad))) << bad;
}

// ---- Files and program ----

TEST(QivUtilFiles, ProgramFolderAndBuildDate) {
  const QString home = QDir(TestSupport::HomeFolder()).absolutePath();
  EXPECT_EQ(GetAppDir(), home);
  EXPECT_EQ(GetAppFolder(), home + "/");
  const QDate built = QDateTime::fromSecsSinceEpoch(BuildVersion::kBuildEpoch, Qt::UTC).date();
  EXPECT_EQ(QDateFromDateTime(GetBuildDate()), built);
}

TEST(QivUtilFiles, ExtractFileBaseName) {
  EXPECT_EQ(ExtractFileBaseName("/usr/share/langs/arabic.local"), "arabic");
  EXPECT_EQ(ExtractFileBaseName("C:\\Veroq\\langs\\english.local"), "english");
  EXPECT_EQ(ExtractFileBaseName("notes.txt.txt"), "notes");
  EXPECT_EQ(ExtractFileBaseName("dir.d/readme"), "readme");
}

TEST(QivUtilFiles, FindFilesSortedWithOrWithoutTrailingSeparator) {
  for (const char* name : {"langs/b.local", "langs/a.local", "langs/A2.LOCAL", "langs/x.txt", "langs/sub/c.local",
                           "langs/sub/deeper/d.local", "langs/a_sub/e.local"})
    TestSupport::WriteFile(name, "x");
  const QString langs = QDir(TestSupport::HomeFolder()).absoluteFilePath("langs");
  const QStringList top = {langs + "/a.local", langs + "/A2.LOCAL", langs + "/b.local"};

  for (const QString& folder : QStringList{langs, langs + "/", langs + "\\"}) {
    TStringArray list;
    EXPECT_EQ(FindFiles(list, folder, "*.local", false), 3);
    EXPECT_EQ(list, top) << folder.toStdString();
  }
  TStringArray all{"kept"};
  EXPECT_EQ(FindFiles(all, langs, "*.local", true), 6);
  const QStringList below = {langs + "/a_sub/e.local", langs + "/sub/c.local", langs + "/sub/deeper/d.local"};
  EXPECT_EQ(all, QStringList{"kept"} + top + below);

  TStringArray none;
  EXPECT_EQ(FindFiles(none, langs + "/missing", "*.local", true), 0);
  EXPECT_TRUE(none.isEmpty());
}

TEST(QivUtilFiles, IsReadOnlyFile) {
  const QString path = TestSupport::WriteFile("tree.vrq", "x");
  EXPECT_FALSE(IsReadOnlyFile(path));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  EXPECT_TRUE(IsReadOnlyFile(path));
  EXPECT_FALSE(IsReadOnlyFile(path + ".missing"));
}

TEST(QivUtilFiles, PathChecksAndCleanUp) {
  const QString longest(NAME_MAX, QLatin1Char('a'));
  EXPECT_TRUE(IsValidPath("/home/user/trees/tree.vrq"));
  EXPECT_TRUE(IsValidPath("C:\\trees\\" + longest));
  EXPECT_FALSE(IsValidPath("/home/" + longest + "a/tree.vrq"));
  EXPECT_FALSE(IsValidPath(QString(NAME_MAX / 2 + 1, QChar(0x0645))));  // two bytes a letter in UTF-8
  EXPECT_FALSE(IsValidPath(QStringLiteral("/home/a") + QChar(0) + "b"));

  struct Case {
    const char* Name;
    const char* Valid;
  };
  const Case names[] = {
      {"con.vrq", "conX.vrq"}, {"CON", "CONX"},         {"com1.txt", "com1X.txt"}, {"Lpt9.a.b", "Lpt9.a.b"},
      {"aux", "aux"},          {"com10.txt", "com10.txt"}, {"a:b?c.vrq", "abc.vrq"},
      {"n<u>l|\"*/\\.x", "nulX.x"},
  };
  for (const Case& c : names) EXPECT_EQ(MakeValidFileName(c.Name), c.Valid) << c.Name;
  EXPECT_EQ(MakeValidPath("/a/b:c/<d>|\"*?.vrq"), "/a/b:c/d.vrq");
}

// ---- File dialogs ----

namespace {

class TRecordingDialogs final : public IFileDialogs {
 public:
  QString OpenFileName(const QString& filter, const QString& folder) override {
    Calls << "open" << filter << folder;
    return Answer;
  }
  QString SaveFileName(const QString& startPath, const QString& filter) override {
    Calls << "save" << startPath << filter;
    return Answer;
  }
  QStringList Calls;
  QString Answer;
};

class QivUtilDialogs : public testing::Test {
 protected:
  void SetUp() override { SetFileDialogs(&FDialogs); }
  void TearDown() override { SetFileDialogs(nullptr); }
  TRecordingDialogs FDialogs;
};

}  // namespace

TEST_F(QivUtilDialogs, FiltersConvertToQtForm) {
  // The pattern lists open a left-to-right isolate that the filter's end closes; patterns named in
  // the description are isolated.
  const QString lri(QChar(0x2066)), pdi(QChar(0x2069));
  EXPECT_EQ(ConvertFilterToQt("Desc|*.a;*.b|All|*.*"), "Desc " + lri + "(*.a *.b);;All " + lri + "(*)");
  EXPECT_EQ(ConvertFilterToQt("*.ged"), lri + "*.ged" + pdi + " " + lri + "(*.ged)");
  EXPECT_EQ(ConvertFilterToQt(".xls"), lri + ".xls" + pdi + " " + lri + "(*.xls)");
  EXPECT_EQ(ConvertFilterToQt(u"ملف *.vrq|*.vrq"_qs), u"ملف "_qs + lri + "*.vrq" + pdi + " " + lri + "(*.vrq)");
  EXPECT_EQ(ConvertFilterToQt(""), "");
}

// Qt's file dialog still finds the patterns in the brackets, and they read in order in Arabic.
TEST_F(QivUtilDialogs, ConvertedFiltersKeepTheirPatternsAndReadInOrder) {
  const QStringList filters = ConvertFilterToQt(u"ملف الشجرة|*.vrq|الكل|*.*"_qs).split(";;");
  ASSERT_EQ(filters.size(), 2);
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(filters);
  auto* model = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  dialog.selectNameFilter(filters.constFirst());
  EXPECT_EQ(model->nameFilters(), QStringList{"*.vrq"});
  dialog.selectNameFilter(filters.constLast());
  EXPECT_EQ(model->nameFilters(), QStringList{"*"});
  EXPECT_TRUE(TestSupport::PartsShownLeftToRight(filters.constFirst(), {"*.", "vrq", ")"}, Qt::RightToLeft))
      << filters.constFirst().toStdString();
}

namespace {

// The columns of `image` that hold near-black (text) pixels: the first and the last, -1 when none.
std::pair<int, int> InkColumns(const QImage& image) {
  std::pair<int, int> ink{-1, -1};
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qMax(qMax(qRed(image.pixel(x, y)), qGreen(image.pixel(x, y))), qBlue(image.pixel(x, y))) < 80) {
        if (ink.first < 0) ink.first = x;
        ink.second = x;
      }
  return ink;
}

}  // namespace

// A file name reads name first, then its extension, in a right-to-left program too, whether the
// box got its text before or after, and is aligned to the box's left edge.
TEST(QivUtilFileNames, BoxesShowFileNamesNameFirst) {
  QApplication::setLayoutDirection(Qt::RightToLeft);
  const struct {
    QString Name;
    QString Extension;
  } cases[] = {{u"آل الهاشمي"_qs, ".vrq"}, {u"عبدالله"_qs, ".png"}, {"Smith", ".vrq"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    QLineEdit before(c.Name + c.Extension);
    QLineEdit after;
    for (QLineEdit* box : {&before, &after}) {
      box->resize(300, 30);
      ShowFileNameLeftToRight(*box);
    }
    after.setText(c.Name + c.Extension);
    for (QLineEdit* box : {&before, &after}) {
      EXPECT_TRUE(TestSupport::BoxShowsLeftToRight(*box, c.Name, c.Extension.mid(1)));
      box->setCursorPosition(int(box->text().size()));  // after the extension: left half when aligned left
      EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), box->width() / 2);
    }
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

// In a right-to-left program the captions of Qt's file dialog buttons show whole inside the buttons,
// and the boxes that hold paths lay them out left to right, in both directions of the program.
TEST_F(QivUtilDialogs, PreparedFileDialogsShowWholeCaptionsAndPathsLeftToRight) {
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    QApplication::setLayoutDirection(direction);
    QFileDialog dialog(nullptr, QString(), QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    cancel->setText(u"ألغِ"_qs);  // Qt's own Arabic caption
    // with the icon the desktop's theme gives dialog buttons (none on the test's platform)
    cancel->setIcon(cancel->style()->standardIcon(QStyle::SP_DialogCancelButton));
    PrepareFileDialog(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto [first, last] = InkColumns(cancel->grab().toImage());
    EXPECT_GE(first, 4);
    EXPECT_LE(last, cancel->width() - 5);
    EXPECT_EQ(dialog.findChild<QComboBox*>(u"lookInCombo"_qs)->layoutDirection(), Qt::LeftToRight);
    auto* name = dialog.findChild<QLineEdit*>(u"fileNameEdit"_qs);
    ASSERT_NE(name, nullptr);
    name->setText(u"آل الهاشمي.vrq"_qs);
    EXPECT_TRUE(TestSupport::BoxShowsLeftToRight(*name, u"آل الهاشمي"_qs, "vrq"));
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(QivUtilDialogs, BrowseGoesThroughTheSeamAndKeepsTheCurrentDirectory) {
  const QString current = QDir::currentPath();
  FDialogs.Answer = "/tmp/chosen.vrq";
  EXPECT_EQ(BrowseOpenFile("Trees|*.vrq", "/srv/trees"), "/tmp/chosen.vrq");
  EXPECT_EQ(BrowseSaveFile("report.xls", "Excel|*.xls"), "/tmp/chosen.vrq");
  FDialogs.Answer.clear();
  EXPECT_EQ(BrowseSaveFile("  ", ""), "");  // cancelled
  const QString lri(QChar(0x2066));
  const QStringList expected = {"open", "Trees " + lri + "(*.vrq)", "/srv/trees",           // filter converted
                                 "save", current + "/report.xls",  "Excel " + lri + "(*.xls)",  // name preset
                                 "save", current,                 ""};              // blank name: folder only
  EXPECT_EQ(FDialogs.Calls, expected);
  EXPECT_EQ(QDir::currentPath(), current);
}

// An export's save dialog starts in the open tree's folder, then in the folder of the last export
// saved in this run, whatever the process's working folder; a folder gone since counts as none.
TEST_F(QivUtilDialogs, ExportsStartInTheTreesFolderThenInTheLastOneUsed) {
  Options = TOptions();
  const QString trees = TestSupport::HomeFolder() + "/trees";
  const QString exports = TestSupport::HomeFolder() + "/exports";
  ASSERT_TRUE(QDir().mkpath(trees) && QDir().mkpath(exports));
  const QString tree = trees + "/family.vrq";
  FDialogs.Answer.clear();  // cancelled: nothing is kept
  BrowseExportFile(u"الجد عبدالله.png"_qs, "", tree);
  FDialogs.Answer = exports + "/chart.pdf";
  EXPECT_EQ(BrowseExportFile("report.xlsx", "", tree), exports + "/chart.pdf");
  BrowseExportFile("next.pdf", "", tree);
  BrowseExportFile(trees + "/saved.chart", "", tree);  // a name with its folder starts there
  ASSERT_TRUE(QDir(exports).removeRecursively());
  BrowseExportFile("again.pdf", "", tree);
  Options.ExportFolder.clear();
  BrowseExportFile("", "", "");  // no tree: the home folder
  QStringList starts;
  for (qsizetype i = 1; i < FDialogs.Calls.size(); i += 3) starts << FDialogs.Calls.at(i);
  EXPECT_EQ(starts, (QStringList{trees + u"/الجد عبدالله.png"_qs, trees + "/report.xlsx", exports + "/next.pdf",
                                 trees + "/saved.chart", trees + "/again.pdf", QDir::homePath()}));
  Options = TOptions();
}

// ---- Drawing and cursor ----

TEST(QivUtilGui, FitRectScalesRoundsAndCentres) {
  struct Case {
    QRect Bounds, Source, Expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, {0, 0, 200, 200}, {25, 0, 50, 50}},
      {{10, 20, 200, 100}, {0, 0, 10, 10}, {60, 20, 100, 100}},  // enlarged
      {{0, 0, 2, 10}, {0, 0, 4, 5}, {0, 4, 2, 2}},               // 2.5 rounds to even
      {{0, 0, 2, 10}, {0, 0, 4, 7}, {0, 3, 2, 4}},               // 3.5 rounds to even
      {{0, 0, 5, 5}, {0, 0, 0, 2}, {1, 0, 2, 5}},                // a side below 1 counts as 1
  };
  for (const Case& c : cases) {
    const QRect fitted = FitRect(c.Bounds, c.Source);
    EXPECT_EQ(fitted, c.Expected) << fitted.x() << "," << fitted.y() << " " << fitted.width() << "x"
                                  << fitted.height();
  }
}

TEST(QivUtilGui, LightenColor) {
  struct Case {
    int Channel, Percent, Expected;
  };
  const Case cases[] = {
      {0, 50, 128},    // 127.5 rounds to even
      {2, 50, 128},    // 126.5 rounds to even: 126
      {1, 50, 128},    // 127 exactly
      {100, 0, 100},   {100, 150, 255},  // above 100 counts as 100
      {100, -20, 100},                   // below 0 counts as 0
      {255, 40, 255},
  };
  for (const Case& c : cases) {
    const QColor lightened = LightenColor(QColor(c.Channel, c.Channel, c.Channel, 77), c.Percent);
    EXPECT_EQ(lightened, QColor(c.Expected, c.Expected, c.Expected, 77)) << c.Channel << " by " << c.Percent;
  }
}

TEST(QivUtilGui, BgrColours) {
  EXPECT_EQ(ColorFromBgr(0xFF0000), QColor(Qt::blue));
  EXPECT_EQ(ColorFromBgr(0xC0C0C0), QColor(192, 192, 192));
  EXPECT_EQ(ColorFromBgr(0xFF0000FF), QColor(Qt::red));  // high byte ignored
  EXPECT_EQ(ColorToBgr(QColor(1, 2, 3)), 0x030201u);
  EXPECT_EQ(ColorToBgr(ColorFromBgr(0x123456)), 0x123456u);
}

TEST(QivUtilGui, DrawRightToLeftTextEndsAtTheRightEdge) {
  QImage image(300, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setPen(Qt::black);
    DrawRightToLeftText(painter, 200, 20, "\u0645\u062D\u0645\u062F 12");
  }
  int minX = INT_MAX, maxX = -1, minY = INT_MAX;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        minX = qMin(minX, x);
        maxX = qMax(maxX, x);
        minY = qMin(minY, y);
      }
  ASSERT_GE(maxX, 0) << "nothing drawn";
  EXPECT_LT(maxX, 200);
  EXPECT_GE(maxX, 190);
  EXPECT_GT(minX, 100);
  EXPECT_GE(minY, 20);
}

TEST(QivUtilGui, HourglassRestoresTheCursor) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    THourglass outer;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    { THourglass inner; }
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
