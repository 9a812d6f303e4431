#pragma once
// The grid's in-cell mark-up and its text-drawing helpers. A cell text may hold tags such as
// "<b>", "<f_color clRed>" or "<center>" that set font, colours, frame and alignment of that cell;
// StripMarkup removes them for copy, save and export; ParseMarkup applies them before drawing.
// The text-format flags are bit flags combined with OR. Texts are always drawn plain: no
// mnemonic ("&") processing and no rich-text detection. The grid widget (controls/wubGrid.h)
// draws its cells with these helpers; forms' own cell-drawing handlers use DrawCellText.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

// Text-format flags, bit values of the classic text-drawing call so stored formats keep meaning.
enum TTextFormatFlag : unsigned {
  tfLeft = 0x0,
  tfCenter = 0x1,
  tfRight = 0x2,
  tfVCenter = 0x4,       // with tfSingleLine: centred vertically
  tfBottom = 0x8,        // with tfSingleLine: at the bottom
  tfWordBreak = 0x10,    // wrap at word boundaries
  tfSingleLine = 0x20,   // one line; line breaks show as blanks
  tfNoPrefix = 0x800,    // "&" is not a mnemonic (always so here)
  tfRtlReading = 0x20000 // right-to-left reading order
};

// What the tags of one cell text ask for. Unset optionals leave the canvas as it was.
struct TCellMarkup {
  bool Bold = false;
  bool Italic = false;
  std::optional<int> FontSize;       // points, 4..120
  std::optional<QColor> FontColor;
  std::optional<QString> FontName;   // as written, a leading blank included
  bool HasFrame = false;
  QColor FrameColor = QColor(0, 0, 0);
  int FrameWidth = 1;                // 1..10
  std::optional<QColor> BackColor;   // fill of the whole cell
  unsigned Format = 0;               // tfCenter, tfRight, tfVCenter | tfSingleLine | tfNoPrefix
};

// Removes the first occurrence of each tag (letter case ignored) from `text` and returns what the
// tags ask for. "<b>" and "<i>" are exactly three characters; every other tag reaches through the
// next ">". A tag with no ">" after it stays in the text and its argument is empty.
TCellMarkup ParseMarkupText(QString& text);

// `text` without its mark-up tags (the first occurrence of each, as ParseMarkupText).
QString StripMarkup(const QString& text);

// A colour text: trimmed; "CLBLACK" (any case) and the colour identifiers clBlack ... clWhite,
// clMoneyGreen, clSkyBlue, clCream, clMedGray, clNone (transparent), any case; else an integer,
// decimal or hexadecimal after "$", read as $BBGGRR. An invalid QColor for anything else
// (clDefault, system colours, bad numbers): callers then keep their current colour.
QColor ColorFromName(const QString& text);

// The classic "darken": red - amount, green - amount + 2, blue - amount, each held to 0..255.
QColor DarkenShade(const QColor& color, int amount);

// Applies the tags of `text` to the painter's font, pen (font colour) and brush, removes them from
// `text`, ORs their alignment flags into `format` and sets the frame values; a background tag fills
// `cellRect` at once. `hasFrame` and `frameColor` start as false and black.
void ParseMarkup(QPainter& canvas, QString& text, unsigned& format, int& frameWidth, QColor& frameColor,
                 bool& hasFrame, const QRect& cellRect);

// `text` with the blanks between a number and the era sign after it ("1375 هـ", "1955 م",
// "50 ق.م", "1375 AH") made no-break spaces, so that word wrapping never puts the sign on a line of
// its own. Line breaks are kept.
QString KeepEraSignsWithNumbers(const QString& text);

// Draws `text` in `rect` with the painter's font and pen colour following the format flags (never
// with mnemonics) and returns the height of the drawn text. Word-wrapped texts keep era signs with
// their numbers (KeepEraSignsWithNumbers).
int DrawTextNoPrefix(QPainter& canvas, const QString& text, const QRect& rect, unsigned format);

// The text's height for `format` within `rect`'s width, measured as DrawTextNoPrefix would draw it.
int TextHeightForFormat(const QFont& font, const QString& text, const QRect& rect, unsigned format);

// Fills `rect` inset by 1 left, 3 top, 3 right and 2 bottom with the painter's brush and draws the
// text there with the given format.
void DrawCellText(QPainter& canvas, const QRect& rect, const QString& text, unsigned format);

// A closed line of `width` in `color` through (left+1, top+1), (right-1, top+1), (right-1, bottom-2)
// and (left+1, bottom-2), with right and bottom the exclusive edges of `rect`. The painter's pen and
// brush are left as they were.
void DrawFrameRect(QPainter& canvas, const QRect& rect, const QColor& color, int width);
