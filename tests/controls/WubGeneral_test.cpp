// Tests of the text and colour helpers: direction detection, the typing filters, the SQL literal
// and the gradient.
#include "controls/WubGeneral.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(WubGeneral, FirstStrongIsRTLDecidesByTheFirstLetterAfterTheSkippedSigns) {
  const struct {
    QString text;
    bool rightToLeft;
  } cases[] = {
      {QString(), false},
      {QStringLiteral("(\u0645\u062D\u0645\u062F"), true},   // "(" skipped, Arabic letter decides
      {QStringLiteral(" \u0645\u062D\u0645\u062F"), false},  // a blank decides: not right to left
      {QStringLiteral("#$%-=@[]^\u05D0"), true},             // Hebrew after the skipped signs
      {QStringLiteral("1\u0645"), false},
      {QStringLiteral("Ali \u0639\u0644\u064A"), false},
      {QStringLiteral("!#()*+"), false},
      {QStringLiteral("\u070D"), true},
      {QStringLiteral("\u070E"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstStrongIsRTL(c.text), c.rightToLeft) << c.text.toStdString();
}

TEST(WubGeneral, NumbersFilterKeepsOneSignOnePointAndDigits) {
  const struct {
    QString text;
    double maxNumber;
    QString expected;
  } cases[] = {
      {QStringLiteral("12a-3.4.5"), 0, QStringLiteral("123.45")},
      {QStringLiteral("-12-3"), 0, QStringLiteral("-123")},
      {QStringLiteral("150"), 100, QStringLiteral("15")},
      {QStringLiteral("100"), 100, QStringLiteral("100")},
      {QStringLiteral("99.5"), 100, QStringLiteral("99.5")},
      {QStringLiteral("1000"), 99.5, QStringLiteral("100")},
      {QStringLiteral("\u0661\u0662"), 0, QString()},  // Arabic-Indic digits are not kept
      {QStringLiteral("-"), 100, QStringLiteral("-")},
  };
  for (const auto& c : cases) {
    TTextFilterOptions options;
    options.NumbersOnly = true;
    options.MaxNumber = c.maxNumber;
    EXPECT_EQ(NumbersFilter(c.text, options), c.expected) << c.text.toStdString();
  }
}

TEST(WubGeneral, ApplyTextFilterCleansBlanksAndTatweelKeepingOneTrailingBlank) {
  TTextFilterOptions noSpace;
  noSpace.NoSpace = true;
  TTextFilterOptions noKashida;
  noKashida.NoKashida = true;
  TTextFilterOptions both = noSpace;
  both.NoKashida = true;
  TTextFilterOptions numbers;
  numbers.NumbersOnly = true;
  EXPECT_EQ(ApplyTextFilter(QStringLiteral("  a   b   "), noSpace), QStringLiteral("a b "));
  EXPECT_EQ(ApplyTextFilter(QStringLiteral("a\tb"), noSpace), QStringLiteral("a\tb"));
  EXPECT_EQ(ApplyTextFilter(QStringLiteral("\u0645\u0640\u062D  x"), noKashida), QStringLiteral("\u0645\u062D  x"));
  EXPECT_EQ(ApplyTextFilter(QStringLiteral(" \u0645\u0640\u0640  \u062D "), both), QStringLiteral("\u0645 \u062D "));
  EXPECT_EQ(ApplyTextFilter(QStringLiteral("   "), noSpace), QString());
  EXPECT_EQ(ApplyTextFilter(QStringLiteral("12 "), numbers), QStringLiteral("12"));
  EXPECT_EQ(ApplyTextFilter(QStringLiteral("a  b"), TTextFilterOptions()), QStringLiteral("a  b"));
}

TEST(WubGeneral, SqlTextLiteralIsAValidSqliteLiteral) {
  EXPECT_EQ(SqlTextLiteral(QString()), QStringLiteral("Null"));
  EXPECT_EQ(SqlTextLiteral(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
  EXPECT_EQ(SqlTextLiteral(QStringLiteral("x', 1); DROP TABLE t; --")),
            QStringLiteral("'x'', 1); DROP TABLE t; --'"));
}

TEST(WubGeneral, GradientFillRunsFromTheFirstColourDownToward) {
  QImage image(3, 4, QImage::Format_ARGB32);
  GradientFill(image, QColor(0, 100, 200), QColor(100, 100, 0));
  EXPECT_EQ(image.format(), QImage::Format_RGB888);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 100, 200));
  EXPECT_EQ(image.pixelColor(2, 1), QColor(25, 100, 150));
  EXPECT_EQ(image.pixelColor(1, 3), QColor(75, 100, 50));
}

TEST(WubGeneral, DarkenColorScalesEachChannelDown) {
  EXPECT_EQ(DarkenColor(QColor(200, 100, 10), 5), QColor(190, 95, 10));
  EXPECT_EQ(DarkenColor(QColor(200, 100, 10), 150), QColor(0, 0, 0));
}
