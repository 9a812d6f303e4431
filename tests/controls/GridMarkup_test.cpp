// The cell mark-up parser, the colour names and the text-drawing helpers of controls/GridMarkup.h.
#include "controls/GridMarkup.h"
#include "controls/TextDirection.h"

#include "tests/support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

struct TMarkupCase {
  const char* Name;
  QString Input;
  QString Text;  // what remains to draw
  bool Bold;
  bool Italic;
  int FontSize;  // 0 = not set
  unsigned Format;
};

class MarkupTable : public testing::TestWithParam<TMarkupCase> {};

TEST_P(MarkupTable, ParsesTagsAndLeavesTheText) {
  const TMarkupCase& c = GetParam();
  QString text = c.Input;
  const TCellMarkup markup = ParseMarkupText(text);
  EXPECT_EQ(text, c.Text);
  EXPECT_EQ(markup.Bold, c.Bold);
  EXPECT_EQ(markup.Italic, c.Italic);
  EXPECT_EQ(markup.FontSize.value_or(0), c.FontSize);
  EXPECT_EQ(markup.Format, c.Format);
  EXPECT_EQ(StripMarkup(c.Input), c.Text);
}

INSTANTIATE_TEST_SUITE_P(
    GridMarkup, MarkupTable,
    testing::Values(
        TMarkupCase{"plain", u"Ali & Sons"_qs, u"Ali & Sons"_qs, false, false, 0, 0},
        TMarkupCase{"boldRed", u"<b><f_color clRed>Total"_qs, u"Total"_qs, true, false, 0, 0},
        TMarkupCase{"anyCase", u"<B><I>x"_qs, u"x"_qs, true, true, 0, 0},
        TMarkupCase{"secondBoldStays", u"<b>a<b>b"_qs, u"a<b>b"_qs, true, false, 0, 0},
        TMarkupCase{"sizeLow", u"<f_size 2>x"_qs, u"x"_qs, false, false, 4, 0},
        TMarkupCase{"sizeHigh", u"<f_size=300>x"_qs, u"x"_qs, false, false, 120, 0},
        TMarkupCase{"sizeNoDigits", u"<f_size>x"_qs, u"x"_qs, false, false, 4, 0},
        TMarkupCase{"unclosedStays", u"<f_size 12 x"_qs, u"<f_size 12 x"_qs, false, false, 4, 0},
        TMarkupCase{"center", u"<center>x"_qs, u"x"_qs, false, false, 0, tfCenter},
        TMarkupCase{"right", u"x<RIGHT>"_qs, u"x"_qs, false, false, 0, tfRight},
        TMarkupCase{"vcenter", u"<v_center>x"_qs, u"x"_qs, false, false, 0, tfVCenter | tfSingleLine | tfNoPrefix},
        TMarkupCase{"centerAndRight", u"<center><right>x"_qs, u"x"_qs, false, false, 0, tfCenter | tfRight}),
    [](const testing::TestParamInfo<TMarkupCase>& info) { return std::string(info.param.Name); });

TEST(GridMarkup, FrameFontNameAndBackground) {
  QString text = u"<fr_size 25><f_name Arial><fr_color $FF0000><b_color clYellow>x"_qs;
  const TCellMarkup markup = ParseMarkupText(text);
  EXPECT_EQ(text, u"x"_qs);
  EXPECT_TRUE(markup.HasFrame);
  EXPECT_EQ(markup.FrameWidth, 10);
  EXPECT_EQ(markup.FrameColor, QColor(0, 0, 255));  // $BBGGRR: blue
  EXPECT_EQ(markup.FontName.value_or(QString()), u" Arial"_qs);  // the blank belongs to the name
  EXPECT_EQ(markup.BackColor.value_or(QColor()), QColor(255, 255, 0));
}

TEST(GridMarkup, ColorFromName) {
  EXPECT_EQ(ColorFromName(u" CLBLACK "_qs), QColor(0, 0, 0));
  EXPECT_EQ(ColorFromName(u"clred"_qs), QColor(255, 0, 0));
  EXPECT_EQ(ColorFromName(u"clMoneyGreen"_qs), QColor(0xC0, 0xDC, 0xC0));
  EXPECT_EQ(ColorFromName(u"$C0C0C0"_qs), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(ColorFromName(u"255"_qs), QColor(255, 0, 0));
  EXPECT_EQ(ColorFromName(u"clNone"_qs).alpha(), 0);
  EXPECT_FALSE(ColorFromName(u"banana"_qs).isValid());
  EXPECT_FALSE(ColorFromName(u"clDefault"_qs).isValid());
  // A bad colour keeps the current one and still removes the tag.
  QString text = u"<f_color nonsense>x"_qs;
  EXPECT_FALSE(ParseMarkupText(text).FontColor.has_value());
  EXPECT_EQ(text, u"x"_qs);
}

TEST(GridMarkup, DarkenShadeLowersGreenTwoLess) {
  EXPECT_EQ(DarkenShade(QColor(100, 100, 100), 60), QColor(40, 42, 40));
  EXPECT_EQ(DarkenShade(QColor(10, 255, 10), 60), QColor(0, 197, 0));
}

// Leftmost and rightmost columns holding dark pixels, -1 when none.
std::pair<int, int> InkSpan(const QImage& image) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

QImage DrawnText(const QString& text, unsigned format) {
  QImage image(200, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter canvas(&image);
  canvas.setPen(Qt::black);
  DrawTextNoPrefix(canvas, text, image.rect(), format);
  return image;
}

TEST(GridMarkup, RightToLeftRightAlignedDrawsRight) {
  // The flags are ORed: right-to-left plus a right tag stays right-aligned.
  const auto span = InkSpan(DrawnText(u"abc"_qs, tfRight | tfRtlReading | tfRight));
  ASSERT_GE(span.first, 0);
  EXPECT_GT(span.first, 150);
  const auto left = InkSpan(DrawnText(u"abc"_qs, 0));
  EXPECT_LT(left.first, 10);
}

// A cell's text reads in the direction of its first strong letter whatever the grid's: a Latin
// name in a right-to-left grid is drawn as a left-to-right one would draw it at the same side
// (the full stop at its end), an Arabic name in a left-to-right grid as a right-to-left one.
TEST(GridMarkup, CellTextReadsInTheDirectionOfItsFirstStrongLetter) {
  const struct {
    QString Text;
    unsigned Grid;   // the grid's format
    unsigned Alike;  // the format that draws the text the same
  } cases[] = {
      {u"Warren, W."_qs, tfRight | tfRtlReading, tfRight},
      {u"(1890) W. Warren"_qs, tfRtlReading, 0},
      {u"عائشة (1955)."_qs, 0, tfRtlReading},
      {u"1955 عائشة."_qs, tfRight, tfRight | tfRtlReading},
  };
  // The reading order matters for these texts: forced the other way, each is drawn otherwise.
  const auto forced = [](const QString& text, int flags) {
    QImage image(200, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setPen(Qt::black);
    canvas.drawText(image.rect(), flags | Qt::AlignAbsolute | Qt::AlignTop, text);
    return image;
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawnText(c.Text, c.Grid), DrawnText(c.Text, c.Alike)) << c.Text.toStdString();
    const int side = (c.Grid & tfRight) ? Qt::AlignRight : Qt::AlignLeft;
    EXPECT_NE(forced(c.Text, side | Qt::TextForceRightToLeft), forced(c.Text, side | Qt::TextForceLeftToRight))
        << c.Text.toStdString();
  }
}

TEST(GridMarkup, TextDirectionIsTheFirstStrongLetters) {
  const struct {
    QString Text;
    Qt::LayoutDirection Direction;
  } cases[] = {
      {QString(), Qt::LayoutDirectionAuto},        {u"1955-03-15, (12)"_qs, Qt::LayoutDirectionAuto},
      {u" محمد Ali"_qs, Qt::RightToLeft},           {u"(1955) Ali محمد"_qs, Qt::LeftToRight},
      {u"١٣٧٥ هـ"_qs, Qt::RightToLeft},             {u"שלום"_qs, Qt::RightToLeft},
      {QString::fromUcs4(U"\U0001D400bc"), Qt::LeftToRight},  // a letter beyond the 16-bit range
  };
  for (const auto& c : cases) EXPECT_EQ(TextDirection(c.Text), c.Direction) << c.Text.toStdString();
}

TEST(GridMarkup, AmpersandIsDrawnNotEaten) {
  const auto withAmp = InkSpan(DrawnText(u"A&&B"_qs, 0));
  const auto plain = InkSpan(DrawnText(u"AB"_qs, 0));
  EXPECT_GT(withAmp.second - withAmp.first, plain.second - plain.first + 8);
}

TEST(GridMarkup, EraSignsStayWithTheirNumbers) {
  const QString nbsp(QChar(0x00A0));
  const struct {
    QString Text;
    QString Expected;
  } cases[] = {
      {u"ولد سنة 1375 هـ"_qs, u"ولد سنة 1375"_qs + nbsp + u"هـ"_qs},
      {u"1375  هـ، 1955 م)"_qs, u"1375"_qs + nbsp + u"هـ، 1955"_qs + nbsp + u"م)"_qs},
      {u"١٣٧٥ ه"_qs, u"١٣٧٥"_qs + nbsp + u"ه"_qs},
      {u"50 ق.م"_qs, u"50"_qs + nbsp + u"ق.م"_qs},
      {u"50 ق. هـ"_qs, u"50"_qs + nbsp + u"ق."_qs + nbsp + u"هـ"_qs},
      {u"1375 AH"_qs, u"1375"_qs + nbsp + u"AH"_qs},
      {u"5 مرات"_qs, u"5 مرات"_qs},          // a word starting like a sign
      {u"سنة هـ"_qs, u"سنة هـ"_qs},          // no number before it
      {u"1375\nهـ"_qs, u"1375\nهـ"_qs},    // a line break of the text stays
  };
  for (const auto& c : cases) EXPECT_EQ(KeepEraSignsWithNumbers(c.Text), c.Expected) << c.Text.toStdString();
}

TEST(GridMarkup, WrappedCellsKeepEraSignsWithTheirNumbers) {
  // Wide enough for the number but not for the number and its sign: the sign must not wrap alone.
  const QFont font(u"DejaVu Sans"_qs, 10);
  const QFontMetrics metrics(font);
  const QString text = u"1375 هـ"_qs;
  const QRect narrow(0, 0, metrics.horizontalAdvance(u"1375 "_qs) + 1, 200);
  const unsigned format = tfWordBreak | tfRtlReading;
  EXPECT_EQ(TextHeightForFormat(font, text, narrow, format), TextHeightForFormat(font, u"1375"_qs, narrow, format));
}

TEST(GridMarkup, FrameRectPath) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter canvas(&image);
  DrawFrameRect(canvas, QRect(0, 0, 20, 20), Qt::black, 1);
  canvas.end();
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(19, 18), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
}

}  // namespace
