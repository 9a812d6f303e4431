// Drawing one page of the grid printing component (controls/WubGridPrintL.h) on any target: the
// preview's picture or a page of a print job. The painter is scaled once from the page's logical
// units to the device, so every length and font is drawn at the same proportions everywhere; the
// rows are placed exactly as the pagination placed them.
#include "controls/WubGridPrintL.h"

#include "controls/GridMarkup.h"
#include "controls/TextDirection.h"
#include "controls/wubGrid.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QDate>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

// The text format rule of the page parts: the alignment in reading order, with right-to-left
// reading in a right-to-left grid.
int TextFormatFlags(TAlignment alignment, bool rightToLeft) {
  int flags = Qt::AlignAbsolute | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
  switch (alignment) {
    case taLeftJustify: flags |= rightToLeft ? Qt::AlignRight : Qt::AlignLeft; break;
    case taRightJustify: flags |= rightToLeft ? Qt::AlignLeft : Qt::AlignRight; break;
    case taCenter: flags |= Qt::AlignHCenter; break;
  }
  return flags;
}

void SetPrintFont(QPainter& canvas, const QFont& font, const QColor& color) {
  canvas.setFont(DeviceFont(font, canvas.device()->logicalDpiY()));
  canvas.setPen(color);
}

// One device pixel wide on every target.
QPen LinePen(const QColor& color) {
  QPen pen(color);
  pen.setWidth(0);
  return pen;
}

bool IsPaper(const QPainter& canvas) { return canvas.device()->devType() == QInternal::Printer; }

QString WithLineFeeds(QString text) {
  text.replace(u"\r\n"_qs, u"\n"_qs);
  text.replace(u'\r', u'\n');
  return text;
}

// A date or time format without its unquoted runs of at least `minRun` letters `field` (the
// weekday "dddd", the time zone "t"), and without the separators and empty brackets they leave.
QString WithoutFieldRuns(const QString& format, QChar field, int minRun) {
  QString result;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format.at(i);
    qsizetype run = 1;
    if (c == u'\'') quoted = !quoted;
    else if (!quoted)
      while (i + run < format.size() && format.at(i + run) == c) ++run;
    if (quoted || c != field || run < minRun) result += format.mid(i, run);
    i += run;
  }
  result.remove(u"()"_qs);
  const QString separators = u" ,\u060C()"_qs;
  qsizetype first = 0;
  qsizetype last = result.size();
  while (first < last && separators.contains(result.at(first))) ++first;
  while (last > first && separators.contains(result.at(last - 1))) --last;
  return result.mid(first, last - first);
}

}  // namespace

// ---- Fonts ----

bool IsTrueTypeFont(const QFont& font) {
  static QHash<QString, bool> known;
  const QString key = font.key();
  if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
  const QRawFont raw = QRawFont::fromFont(font);
  const bool outlines = raw.isValid() && (!raw.fontTable("glyf").isEmpty() || !raw.fontTable("CFF ").isEmpty() ||
                                          !raw.fontTable("CFF2").isEmpty());
  known.insert(key, outlines);
  return outlines;
}

void FixPrintFont(QFont& font) {
  // What the font leaves unset (a copy of the application font made before a language switch
  // leaves its families unset) comes from the application font now, as a painter would take it:
  // measured and drawn text then use the same font.
  font = font.resolve(QGuiApplication::font());
  if (IsTrueTypeFont(font) && !SameText(font.family(), u"Tahoma"_qs)) return;
  font.setFamily(u"Arial"_qs);
  if (font.pixelSize() > 0) font.setPixelSize(int(std::lrint(font.pixelSize() * 1.1)));
  else font.setPointSizeF(std::nearbyint(font.pointSizeF() * 1.1));
}

QFont DeviceFont(const QFont& font, double dotsPerInch) {
  const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kScreenPixelsPerInch / 72.0;
  QFont result = font;
  result.setPointSizeF(pixels * 72.0 / std::max(dotsPerInch, 1.0));
  result.setHintingPreference(QFont::PreferNoHinting);
  return result;
}

// ---- Lines ----

void DottedLineTo(QPainter& canvas, const QPointF& from, const QPointF& to, bool onPaper) {
  if (from.x() != to.x() && from.y() != to.y()) return;
  canvas.save();
  if (onPaper) {
    canvas.setPen(LinePen(canvas.pen().color()));
    canvas.drawLine(from, to);
  } else {
    // Every second pixel of the device, counted from the line's start.
    const QTransform toDevice = canvas.deviceTransform();
    const QPoint a = toDevice.map(from).toPoint();
    const QPoint b = toDevice.map(to).toPoint();
    const bool horizontal = from.y() == to.y();
    const int low = horizontal ? std::min(a.x(), b.x()) : std::min(a.y(), b.y());
    const int high = horizontal ? std::max(a.x(), b.x()) : std::max(a.y(), b.y());
    QList<QPoint> points;
    for (int i = low + 2; i <= high; i += 2) points.append(horizontal ? QPoint(i - 1, a.y()) : QPoint(a.x(), i - 1));
    canvas.resetTransform();
    canvas.setPen(LinePen(canvas.pen().color()));
    canvas.drawPoints(points.constData(), int(points.size()));
  }
  canvas.restore();
}

void DrawColumnLines(QPainter& canvas, double top, double bottom, const QList<double>& edges, bool onPaper) {
  for (const double edge : edges) DottedLineTo(canvas, QPointF(edge, top), QPointF(edge, bottom), onPaper);
}

// ---- The page ----

void TWubGridPrintL::RenderPage(QPainter& canvas, double zoom) {
  if (!FGrid || !canvas.device()) return;
  if (zoom <= 0) zoom = 1;
  const QPaintDevice* device = canvas.device();
  FScaleX = device->logicalDpiX() / kScreenPixelsPerInch;
  FScaleY = device->logicalDpiY() / kScreenPixelsPerInch;
  FFrameColor = QColor(0x80, 0x80, 0x80);
  // The page the pagination laid out; a target drawn without one takes its own size.
  const QSizeF page = FLayoutPage.isEmpty()
                          ? QSizeF(device->width() / (FScaleX * zoom), device->height() / (FScaleY * zoom))
                          : FLayoutPage;
  canvas.save();
  canvas.scale(FScaleX * zoom, FScaleY * zoom);
  canvas.setBrush(Qt::NoBrush);
  const TPageFrame frame = PageFrame(page, AcrossOf(FCurrentPage));
  DrawBands(canvas, frame.Margin);
  DrawTitle(canvas, frame.Margin);
  DrawTexts(canvas, frame.Margin);
  DrawHeaderRow(canvas, frame, zoom);
  DrawDataRows(canvas, frame, zoom, IsPaper(canvas));
  canvas.restore();
}

// ---- Dates and times of the bands ----

QString BandDateText(const QDate& date) {
  const QLocale locale = LanguageLocale();
  return locale.toString(date, WithoutFieldRuns(locale.dateFormat(QLocale::LongFormat), u'd', 3));
}

QString BandTimeText(const QTime& time) {
  const QLocale locale = LanguageLocale();
  return locale.toString(time, WithoutFieldRuns(locale.timeFormat(QLocale::LongFormat), u't', 1));
}

// Dates and times keep their own order inside right-to-left reading (an embedding of the
// locale's direction), so "3:45:12 PM" does not become "PM 3:45:12".
QString TWubGridPrintL::SectionText(const TSection& section) const {
  const QLocale locale = LanguageLocale();
  const auto embedded = [&](const QString& text) -> QString {
    if (!RightToLeftGrid()) return text;
    const QChar start = locale.textDirection() == Qt::RightToLeft ? QChar(0x202B) : QChar(0x202A);
    return start + text + QChar(0x202C);
  };
  switch (section.CaptionType) {
    case ctText: return section.Caption;
    case ctPageNumber: return QString::number(FCurrentPage);
    case ctDate: return embedded(BandDateText(QDate::currentDate()));
    case ctTime: return embedded(BandTimeText(QTime::currentTime()));
  }
  return QString();
}

void TWubGridPrintL::DrawBands(QPainter& canvas, const QRectF& margin) {
  const bool rightToLeft = RightToLeftGrid();
  const int reading = Qt::AlignAbsolute | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
  for (const bool footer : {false, true}) {
    const TBand& band = footer ? Footer : Header;
    QFont font = band.Font();
    FixPrintFont(font);
    SetPrintFont(canvas, font, band.FontColor);
    const QRectF bandRect = footer ? QRectF(QPointF(margin.left(), margin.bottom() - band.Height()), margin.bottomRight())
                                   : QRectF(margin.topLeft(), QPointF(margin.right(), margin.top() + band.Height()));
    // Footer texts sit on the bottom margin, but never above the band. A text taller than the band
    // (letters of a taller fallback font) is drawn whole rather than cut at the band's edge.
    const auto draw = [&](QRectF rect, const QString& text, int flags) {
      if (footer) {
        const double height = FMeasurer->TextHeight(font, text, rect.width(), flags);
        rect.setTop(std::max(bandRect.top(), bandRect.bottom() - height));
      }
      canvas.drawText(rect, flags | Qt::AlignTop | Qt::TextDontClip, WithLineFeeds(text));
    };
    if (!band.Caption().isEmpty()) {
      draw(bandRect, band.Caption(), TextFormatFlags(band.Alignment, rightToLeft));
      continue;
    }
    // Three sections in fixed thirds, in both directions.
    const double third = bandRect.width() / 3;
    const struct {
      const TSection& Section;
      int Align;
    } sections[] = {{band.LeftSection, Qt::AlignLeft}, {band.MiddleSection, Qt::AlignHCenter},
                    {band.RightSection, Qt::AlignRight}};
    for (int k = 0; k < 3; ++k) {
      const QString text = SectionText(sections[k].Section);
      if (text.isEmpty()) continue;
      const QRectF rect(QPointF(bandRect.left() + k * third, bandRect.top()),
                        QPointF(bandRect.left() + (k + 1) * third, bandRect.bottom()));
      draw(rect, text, sections[k].Align | reading);
    }
  }
}

void TWubGridPrintL::DrawTitle(QPainter& canvas, const QRectF& margin) {
  if (Title.Caption().isEmpty()) return;
  QFont font = Title.Font();
  FixPrintFont(font);
  const QString text = u' ' + WithLineFeeds(Title.Caption()) + u' ';
  const int flags = TextFormatFlags(Title.Alignment, RightToLeftGrid()) | Qt::AlignVCenter;
  const double top = margin.top() + Header.Height() + BandSpacing;
  const QRectF rect(QPointF(margin.left(), top), QPointF(margin.right(), top + Title.Height()));
  if (Title.ShadowColor.isValid() && Title.ShadowColor.alpha() > 0) {
    SetPrintFont(canvas, font, Title.ShadowColor);
    canvas.drawText(rect.translated(1, 1), flags, text);
  }
  SetPrintFont(canvas, font, Title.FontColor);
  canvas.drawText(rect, flags, text);
}

void TWubGridPrintL::DrawTexts(QPainter& canvas, const QRectF& margin) {
  for (const bool lower : {false, true}) {
    const TText& block = lower ? TextLower : TextUpper;
    if (block.Text().join(QString()).isEmpty()) continue;
    QFont font = block.Font();
    FixPrintFont(font);
    SetPrintFont(canvas, font, block.FontColor);
    const double top = lower ? margin.bottom() - (Footer.Height() + BandSpacing + block.Height())
                             : margin.top() + Header.Height() + Title.Height() + 2 * BandSpacing;
    const QRectF rect(QPointF(margin.left(), top), QPointF(margin.right(), top + block.Height()));
    canvas.save();
    canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.drawText(rect, TextFormatFlags(block.Alignment, RightToLeftGrid()) | Qt::TextWordWrap | Qt::AlignTop,
                    KeepEraSignsWithNumbers(WithLineFeeds(block.Text().join(u'\n'))));
    canvas.restore();
  }
}

void TWubGridPrintL::DrawHeaderRow(QPainter& canvas, const TPageFrame& frame, double zoom) {
  const QFont font = HeaderFont();
  const int flags = HeaderTextFlags();
  const double top = frame.HeaderRowTop;
  const double bottom = top + frame.HeaderRowHeight;
  for (const TColumnSlot& slot : frame.Slots) {
    TCell cell{TrimText(FGrid->Cells(slot.Col, 0)), FGrid->FixedColor(), font, Qt::black, FFrameColor,
               QRectF(QPointF(slot.X1, top), QPointF(slot.X2, bottom))};
    bool useDefault = true;
    if (OnDrawCell) OnDrawCell(canvas, cell, 0, slot.Col, zoom, useDefault);
    if (!useDefault) continue;
    QFont cellFont = cell.Font;
    FixPrintFont(cellFont);
    canvas.fillRect(cell.Rect, cell.Color);
    SetPrintFont(canvas, cellFont, cell.FontColor);
    canvas.drawText(cell.Rect.adjusted(1, 1, -1, -1), flags, u' ' + cell.Text);
    canvas.setPen(LinePen(cell.LineColor));
    canvas.drawRect(cell.Rect);
  }
}

// Every row the pagination gave the page is drawn where the pagination placed it; a row taller
// than the page's data area (alone on its page) is cut at the data bottom.
void TWubGridPrintL::DrawDataRows(QPainter& canvas, const TPageFrame& frame, double zoom, bool onPaper) {
  const bool rightToLeft = RightToLeftGrid();
  const QFont font = DataFont();
  const double line = LineHeight(font);
  const int flags = DataTextFlags();
  const double lineStart = rightToLeft ? frame.Margin.right() : frame.Margin.left();
  QList<double> edges{lineStart};
  for (const TColumnSlot& slot : frame.Slots) edges.append(rightToLeft ? slot.X1 : slot.X2);
  const double lineEnd = edges.last();
  const bool horizontalLines = Options.testFlag(goHorzLine);
  canvas.setPen(LinePen(FFrameColor));

  const TRowsRange rows = PageRows();
  double y = frame.DataTop;
  for (int row = rows.FirstRow; row <= rows.LastRow; ++row) {
    const double height = RowHeight(row, frame.RowSlots, font, line);
    const bool cut = y + height > frame.DataBottom;
    if (cut) {
      canvas.save();
      canvas.setClipRect(QRectF(QPointF(frame.Margin.left(), y), QPointF(frame.Margin.right(), frame.DataBottom)),
                         Qt::IntersectClip);
    }
    for (const TColumnSlot& slot : frame.Slots) {
      TCell cell{PrintedCellText(slot.Col, row), FGrid->BackColor, font, Qt::black, FFrameColor,
                 QRectF(QPointF(slot.X1, y), QPointF(slot.X2, y + height))};
      bool useDefault = true;
      if (OnDrawCell) OnDrawCell(canvas, cell, row, slot.Col, zoom, useDefault);
      if (!useDefault) continue;
      QRectF rect = cell.Rect;
      if (cell.LineColor != FFrameColor) rect.adjust(0, 1, 0, -1);
      QFont cellFont = cell.Font;
      FixPrintFont(cellFont);
      canvas.fillRect(rect, cell.Color);
      SetPrintFont(canvas, cellFont, cell.FontColor);
      canvas.drawText(rect.adjusted(5, 3, -5, 0), TextReadingFlags(cell.Text, flags), cell.Text);
    }
    if (cut) canvas.restore();
    canvas.setPen(LinePen(FFrameColor));
    if (horizontalLines) DottedLineTo(canvas, QPointF(lineStart, y), QPointF(lineEnd, y), onPaper);
    y += height;
  }
  y = std::min(y, frame.DataBottom);
  canvas.setPen(LinePen(FFrameColor));
  if (horizontalLines) DottedLineTo(canvas, QPointF(lineStart, y), QPointF(lineEnd, y), onPaper);
  if (Options.testFlag(goVertLine)) DrawColumnLines(canvas, frame.DataTop, y, edges, onPaper);
}
