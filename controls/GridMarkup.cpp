// The grid's cell mark-up parser and text-drawing helpers (see GridMarkup.h).
#include "controls/GridMarkup.h"

#include "controls/TextDirection.h"
#include "foundation/QivUtil.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

namespace {

struct TTagMatch {
  bool Found = false;
  QString Argument;  // the text between the tag word and ">"
};

// Finds the first occurrence of `tag` (case ignored). With `exact` the tag is the whole match;
// otherwise it reaches through the next ">", and without one the text stays and the argument is
// empty.
TTagMatch TakeTag(QString& text, const QString& tag, bool exact) {
  TTagMatch match;
  const qsizetype start = text.indexOf(tag, 0, Qt::CaseInsensitive);
  if (start < 0) return match;
  match.Found = true;
  if (exact) {
    text.remove(start, tag.size());
    return match;
  }
  const qsizetype close = text.indexOf(u'>', start);
  if (close < 0) return match;
  const qsizetype argStart = start + tag.size();
  match.Argument = text.mid(argStart, close - argStart);
  text.remove(start, close - start + 1);
  return match;
}

// The first run of ASCII digits, 0 when none; a run too long for an int gives INT_MAX.
int FirstDigitRun(const QString& text) {
  qint64 value = 0;
  bool inRun = false;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      inRun = true;
      if (value < INT_MAX) value = value * 10 + (c.unicode() - u'0');
    } else if (inRun) {
      break;
    }
  }
  return int(qMin<qint64>(value, INT_MAX));
}

struct TNamedColor {
  const char16_t* Name;
  quint32 Bgr;
};

constexpr TNamedColor KNamedColors[] = {
    {u"clBlack", 0x000000},     {u"clMaroon", 0x000080},   {u"clGreen", 0x008000},
    {u"clOlive", 0x008080},     {u"clNavy", 0x800000},     {u"clPurple", 0x800080},
    {u"clTeal", 0x808000},      {u"clGray", 0x808080},     {u"clSilver", 0xC0C0C0},
    {u"clRed", 0x0000FF},       {u"clLime", 0x00FF00},     {u"clYellow", 0x00FFFF},
    {u"clBlue", 0xFF0000},      {u"clFuchsia", 0xFF00FF},  {u"clAqua", 0xFFFF00},
    {u"clWhite", 0xFFFFFF},     {u"clMoneyGreen", 0xC0DCC0}, {u"clSkyBlue", 0xF0CAA6},
    {u"clCream", 0xF0FBFF},     {u"clMedGray", 0xA4A0A0},
};

Qt::Alignment HorizontalAlignment(unsigned format) {
  if (format & tfCenter) return Qt::AlignHCenter;
  if (format & tfRight) return Qt::AlignRight;
  return Qt::AlignLeft;
}

// Qt drawing flags for a format; the rectangle is in device coordinates, so alignment is absolute.
int QtFlags(unsigned format) {
  int flags = int(HorizontalAlignment(format)) | Qt::AlignAbsolute;
  if (format & tfSingleLine) {
    if (format & tfVCenter) flags |= Qt::AlignVCenter;
    else if (format & tfBottom) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & tfWordBreak) flags |= Qt::TextWordWrap;
  }
  flags |= (format & tfRtlReading) ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
  return flags;
}

// CR LF and lone CR become line feeds; on a single line every break becomes a blank; wrapped
// lines keep era signs with their numbers.
QString TextForFormat(const QString& text, unsigned format) {
  QString result = text;
  result.replace(u"\r\n"_qs, u"\n"_qs);
  result.replace(u'\r', u'\n');
  if (format & tfSingleLine) result.replace(u'\n', u' ');
  else if (format & tfWordBreak) result = KeepEraSignsWithNumbers(result);
  return result;
}

}  // namespace

TCellMarkup ParseMarkupText(QString& text) {
  TCellMarkup markup;
  if (!text.contains(u'<')) return markup;
  markup.Bold = TakeTag(text, u"<b>"_qs, true).Found;
  markup.Italic = TakeTag(text, u"<i>"_qs, true).Found;
  if (const TTagMatch m = TakeTag(text, u"<f_size"_qs, false); m.Found)
    markup.FontSize = qBound(4, FirstDigitRun(m.Argument), 120);
  if (const TTagMatch m = TakeTag(text, u"<f_color"_qs, false); m.Found) {
    const QColor color = ColorFromName(m.Argument);
    if (color.isValid()) markup.FontColor = color;
  }
  if (const TTagMatch m = TakeTag(text, u"<f_name"_qs, false); m.Found) markup.FontName = m.Argument;
  if (const TTagMatch m = TakeTag(text, u"<fr_color"_qs, false); m.Found) {
    markup.HasFrame = true;
    const QColor color = ColorFromName(m.Argument);
    if (color.isValid()) markup.FrameColor = color;
    markup.FrameWidth = 1;
  }
  if (const TTagMatch m = TakeTag(text, u"<fr_size"_qs, false); m.Found) {
    markup.HasFrame = true;
    markup.FrameWidth = qBound(1, FirstDigitRun(m.Argument), 10);
  }
  if (const TTagMatch m = TakeTag(text, u"<b_color"_qs, false); m.Found) {
    const QColor color = ColorFromName(m.Argument);
    if (color.isValid()) markup.BackColor = color;
  }
  if (TakeTag(text, u"<center"_qs, false).Found) markup.Format |= tfCenter;
  if (TakeTag(text, u"<v_center"_qs, false).Found) markup.Format |= tfVCenter | tfSingleLine | tfNoPrefix;
  if (TakeTag(text, u"<right"_qs, false).Found) markup.Format |= tfRight;
  return markup;
}

QString StripMarkup(const QString& text) {
  QString result = text;
  ParseMarkupText(result);
  return result;
}

QColor ColorFromName(const QString& text) {
  const QString name = TrimText(text);
  if (SameText(name, u"CLBLACK"_qs)) return QColor(0, 0, 0);
  for (const TNamedColor& named : KNamedColors)
    if (SameText(name, QString::fromUtf16(named.Name))) return ColorFromBgr(named.Bgr);
  if (SameText(name, u"clNone"_qs)) return QColor(Qt::transparent);
  bool ok = false;
  const qint64 value = name.startsWith(u'$') ? name.mid(1).toLongLong(&ok, 16) : name.toLongLong(&ok, 10);
  if (!ok || value < 0 || value > 0xFFFFFF) return QColor();
  return ColorFromBgr(quint32(value));
}

QColor DarkenShade(const QColor& color, int amount) {
  const QColor rgb = color.toRgb();
  return QColor(qBound(0, rgb.red() - amount, 255), qBound(0, rgb.green() - amount + 2, 255),
                qBound(0, rgb.blue() - amount, 255), rgb.alpha());
}

void ParseMarkup(QPainter& canvas, QString& text, unsigned& format, int& frameWidth, QColor& frameColor,
                 bool& hasFrame, const QRect& cellRect) {
  hasFrame = false;
  frameColor = QColor(0, 0, 0);
  const TCellMarkup markup = ParseMarkupText(text);
  QFont font = canvas.font();
  if (markup.Bold) font.setBold(true);
  if (markup.Italic) font.setItalic(true);
  if (markup.FontSize) font.setPointSize(*markup.FontSize);
  if (markup.FontName) font.setFamilies({*markup.FontName});
  canvas.setFont(font);
  if (markup.FontColor) canvas.setPen(*markup.FontColor);
  if (markup.HasFrame) {
    hasFrame = true;
    frameColor = markup.FrameColor;
    frameWidth = markup.FrameWidth;
  }
  if (markup.BackColor) {
    canvas.setBrush(*markup.BackColor);
    canvas.fillRect(cellRect, *markup.BackColor);
  }
  format |= markup.Format;
}

QString KeepEraSignsWithNumbers(const QString& text) {
  // A digit, blanks or tabs, then an era sign that is a word of its own: Hijri (هـ, ه), Gregorian
  // (م), either one before the era (ق.هـ, ق.م, also written with a blank after the dot), or the
  // English AH, AD, BC, BCE, CE.
  static const QRegularExpression era(
      u"(?<=\\d)[ \\t]+((?:ق\\.?[ \\t]*)?(?:هـ|ه|م)|AH|AD|BCE|BC|CE)(?![\\p{L}\\p{M}\\p{Nd}])"_qs,
      QRegularExpression::UseUnicodePropertiesOption);
  if (!text.contains(u' ') && !text.contains(u'\t')) return text;
  QString result;
  qsizetype done = 0;
  for (auto it = era.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    QString sign = match.captured(1);
    sign.replace(u' ', QChar(0x00A0));
    sign.replace(u'\t', QChar(0x00A0));
    result += QStringView(text).mid(done, match.capturedStart() - done);
    result += QChar(0x00A0) + sign;
    done = match.capturedEnd();
  }
  if (done == 0) return text;
  result += QStringView(text).mid(done);
  return result;
}

// A text reads in the direction of its first strong letter, tfRtlReading or not.
int DrawTextNoPrefix(QPainter& canvas, const QString& text, const QRect& rect, unsigned format) {
  format |= tfNoPrefix;
  QRect drawn;
  canvas.drawText(rect, TextReadingFlags(text, QtFlags(format)), TextForFormat(text, format), &drawn);
  return drawn.height();
}

int TextHeightForFormat(const QFont& font, const QString& text, const QRect& rect, unsigned format) {
  const QFontMetrics metrics(font);
  return metrics.boundingRect(rect, QtFlags(format), TextForFormat(text, format)).height();
}

void DrawCellText(QPainter& canvas, const QRect& rect, const QString& text, unsigned format) {
  const QRect inner = rect.adjusted(1, 3, -3, -2);
  canvas.fillRect(inner, canvas.brush());
  DrawTextNoPrefix(canvas, text, inner, format);
}

void DrawFrameRect(QPainter& canvas, const QRect& rect, const QColor& color, int width) {
  const int left = rect.x();
  const int top = rect.y();
  const int right = rect.x() + rect.width();
  const int bottom = rect.y() + rect.height();
  canvas.save();
  QPen pen(color);
  pen.setWidth(width);
  pen.setJoinStyle(Qt::MiterJoin);
  canvas.setPen(pen);
  canvas.setBrush(Qt::NoBrush);
  const QPoint points[] = {{left + 1, top + 1}, {right - 1, top + 1}, {right - 1, bottom - 2}, {left + 1, bottom - 2}};
  canvas.drawPolygon(points, 4);
  canvas.restore();
}
