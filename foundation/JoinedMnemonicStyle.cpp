// The joined-mnemonic style. A caption with an accelerator goes to the wrapped style without its
// accelerator mark, so the style shapes it as one run; the style's drawing is then repeated on a
// recording device that keeps only where the text went, and the underline is drawn under the
// accelerator letter's place in that run. Every style places captions its own way; recording its
// drawing keeps this independent of any style's metrics.
#include "foundation/JoinedMnemonicStyle.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>
#include <QTextLayout>
#include <functional>

namespace {

// A piece of text a style drew: its baseline origin, its advance and how it was drawn.
struct TDrawnText {
  QPointF Origin;
  qreal Width = 0;
  QFont Font;
  QColor Color;
  Qt::LayoutDirection Direction = Qt::LeftToRight;
};

// A paint engine that draws nothing and keeps the text pieces painted on it. It claims every
// feature so that QPainter hands it text as text, not as paths.
class TTextRecordingEngine final : public QPaintEngine {
 public:
  TTextRecordingEngine() : QPaintEngine(AllFeatures) {}

  QList<TDrawnText> Texts;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}

  void drawTextItem(const QPointF& origin, const QTextItem& item) override {
    const QTransform transform = painter()->combinedTransform();
    if (transform.type() > QTransform::TxTranslate) return;  // an underline would not follow it
    Texts.append({transform.map(origin), item.width(), item.font(), painter()->pen().color(),
                  painter()->layoutDirection()});
  }
};

// A paint device with the metrics of `like` (so fonts measure the same) that records text pieces.
class TTextRecorder final : public QPaintDevice {
 public:
  explicit TTextRecorder(const QPaintDevice* like) : FLike(like) {}

  QPaintEngine* paintEngine() const override { return &FEngine; }
  const QList<TDrawnText>& Texts() const { return FEngine.Texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return FLike->width();
      case PdmHeight: return FLike->height();
      case PdmWidthMM: return FLike->widthMM();
      case PdmHeightMM: return FLike->heightMM();
      case PdmNumColors: return FLike->colorCount();
      case PdmDepth: return FLike->depth();
      case PdmDpiX: return FLike->logicalDpiX();
      case PdmDpiY: return FLike->logicalDpiY();
      case PdmPhysicalDpiX: return FLike->physicalDpiX();
      case PdmPhysicalDpiY: return FLike->physicalDpiY();
      case PdmDevicePixelRatio: return qRound(FLike->devicePixelRatio());
      case PdmDevicePixelRatioScaled: return qRound(FLike->devicePixelRatio() * devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
  }

 private:
  const QPaintDevice* FLike;
  mutable TTextRecordingEngine FEngine;
};

using TDraw = std::function<void(QPainter*)>;

// The text pieces that `draw` paints when given a painter in the state of `like`.
QList<TDrawnText> RecordTexts(const QPainter& like, const TDraw& draw) {
  TTextRecorder recorder(like.device());
  QPainter painter(&recorder);
  painter.setFont(like.font());
  painter.setPen(like.pen());
  painter.setBrush(like.brush());
  painter.setLayoutDirection(like.layoutDirection());
  draw(&painter);
  painter.end();
  return recorder.Texts();
}

// Underlines the letter at `accelerator` of `plain` in a run of pieces drawn on one baseline
// from `left`, when the run is `plain` on one line (an elided or wrapped caption gets none).
void UnderlineRun(QPainter* painter, const QString& plain, int accelerator, const TDrawnText& first, qreal left,
                  qreal right) {
  QTextLayout layout(plain, first.Font, painter->device());
  QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
  option.setTextDirection(first.Direction);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid() || line.textLength() != plain.size() || qAbs(line.naturalTextWidth() - (right - left)) > 1)
    return;
  const qreal start = left - line.naturalTextRect().left();
  const qreal from = start + line.cursorToX(accelerator);
  const qreal to = start + line.cursorToX(accelerator + 1);
  const QFontMetricsF metrics(first.Font, painter->device());
  const qreal y = first.Origin.y() + metrics.underlinePos();
  painter->save();
  painter->setPen(QPen(first.Color, metrics.lineWidth(), Qt::SolidLine, Qt::FlatCap));
  painter->drawLine(QPointF(qMin(from, to), y), QPointF(qMax(from, to), y));
  painter->restore();
}

// Draws the underline of the letter at `accelerator` of `plain`, which `draw` paints as one run.
// Pieces on one baseline in one colour form a run; a disabled caption etched by the style is two
// runs and gets two underlines, as the style's own drawing would.
void UnderlineAccelerator(QPainter* painter, const QString& plain, int accelerator, const TDraw& draw) {
  if (!painter->isActive()) return;
  const QList<TDrawnText> texts = RecordTexts(*painter, draw);
  for (qsizetype first = 0; first < texts.size();) {
    const TDrawnText& head = texts.at(first);
    qreal left = head.Origin.x();
    qreal right = left + head.Width;
    qsizetype next = first + 1;
    for (; next < texts.size(); ++next) {
      const TDrawnText& piece = texts.at(next);
      if (qAbs(piece.Origin.y() - head.Origin.y()) > 0.01 || piece.Color != head.Color) break;
      left = qMin(left, piece.Origin.x());
      right = qMax(right, piece.Origin.x() + piece.Width);
    }
    UnderlineRun(painter, plain, accelerator, head, left, right);
    first = next;
  }
}

// `plain` as a caption without accelerator: its "&" doubled.
QString Escaped(QString plain) { return plain.replace(QLatin1Char('&'), QLatin1String("&&")); }

}  // namespace

QString WithoutAccelerator(const QString& caption, int* accelerator) {
  QString plain;
  int position = -1;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) {
      ++i;
      if (caption.at(i) != QLatin1Char('&') && position < 0) position = int(plain.size());
    }
    plain.append(caption.at(i));
  }
  if (accelerator) *accelerator = position;
  return plain;
}

TJoinedMnemonicStyle::TJoinedMnemonicStyle(QStyle* base) : QProxyStyle(base) {}

void TJoinedMnemonicStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                        bool enabled, const QString& text, QPalette::ColorRole textRole) const {
  int accelerator = -1;
  // With TextHideMnemonic Qt drops the marks and shapes the caption whole already.
  const bool shown = (flags & Qt::TextShowMnemonic) && !(flags & Qt::TextHideMnemonic);
  const QString plain = shown ? WithoutAccelerator(text, &accelerator) : QString();
  if (accelerator < 0) return QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
  const QString joined = Escaped(plain);
  const TDraw draw = [&](QPainter* on) {
    QProxyStyle::drawItemText(on, rect, flags, palette, enabled, joined, textRole);
  };
  draw(painter);
  UnderlineAccelerator(painter, plain, accelerator, draw);
}

void TJoinedMnemonicStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
  // The focused push button gets a focus ring inside its frame: the style draws the default
  // button's frame as it draws focus, so a focused default button showed no mark of its own.
  if (element == CE_PushButton && (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
    QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionFocusRect ring;
    ring.QStyleOption::operator=(*option);
    ring.rect = subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(1, 1, -1, -1);
    proxy()->drawPrimitive(PE_FrameFocusRect, &ring, painter, widget);
    return;
  }
  // Menu items are the one caption styles draw with QPainter::drawText rather than drawItemText.
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  const qsizetype tab = item ? item->text.indexOf(QLatin1Char('\t')) : -1;
  int accelerator = -1;
  const QString plain = element == CE_MenuItem && item ? WithoutAccelerator(item->text.left(tab), &accelerator)
                                                       : QString();
  if (accelerator < 0) return QProxyStyle::drawControl(element, option, painter, widget);

  QStyleOptionMenuItem joined(*item);
  joined.text = Escaped(plain) + (tab >= 0 ? item->text.mid(tab) : QString());
  QProxyStyle::drawControl(element, &joined, painter, widget);
  if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget)) return;
  joined.text = Escaped(plain);  // the shortcut column is left out of the recording
  UnderlineAccelerator(painter, plain, accelerator,
                       [&](QPainter* on) { QProxyStyle::drawControl(element, &joined, on, widget); });
}

void InstallJoinedMnemonicStyle() {
  QStyle* current = QApplication::style();
  if (dynamic_cast<TJoinedMnemonicStyle*>(current)) return;
  // The proxy takes `current` as its child, so QApplication::setStyle does not delete it.
  QApplication::setStyle(new TJoinedMnemonicStyle(current));
}
