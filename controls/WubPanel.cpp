// Painting of the panel and the label.
#include "controls/WubPanel.h"

#include "controls/WubGeneral.h"
#include "foundation/QivUtil.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>

namespace {

// Horizontal alignment as drawn: a left-aligned text of a right-to-left widget is drawn at the
// right; `mirrorRight` also draws a right-aligned one at the left.
Qt::Alignment DrawnAlignment(Qt::Alignment alignment, bool rightToLeft, bool mirrorRight) {
  // Only the horizontal flags are kept. Callers add the vertical flag back themselves.
  const Qt::Alignment horizontal = alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
  // Centred text is placed the same way in either direction, so the direction and `mirrorRight` do
  // not matter here.
  if (horizontal & Qt::AlignHCenter) return Qt::AlignHCenter;
  const bool right = horizontal & Qt::AlignRight;
  // In a left-to-right widget the alignment is used as given, and no horizontal flag counts as
  // left.
  if (!rightToLeft) return right ? Qt::AlignRight : Qt::AlignLeft;
  // In a right-to-left widget the panel passes false, so a right-aligned caption stays at the
  // right. The label passes true, so its right-aligned text moves to the left.
  if (right) return mirrorRight ? Qt::AlignLeft : Qt::AlignRight;
  // A left-aligned text, or one with no horizontal flag, moves to the right edge when the widget
  // reads right to left.
  return Qt::AlignRight;
}

}  // namespace

// Forwards to FitRect unchanged.
QRect FitRectProportional(const QRect& box, const QRect& picture) { return FitRect(box, picture); }

// ---- TWubPanel ----

TWubPanel::TWubPanel(QWidget* parent) : QWidget(parent), FColor(0xF0, 0xF0, 0xF0) {}

// Each generated setter stores the value and calls update() to schedule a repaint. There is no
// equality check, so storing the same value still repaints.
#define WUB_SETTER(Name, Type, Field)        \
  void TWubPanel::Set##Name(Type value) {    \
    Field = value;                           \
    update();                                \
  }
WUB_SETTER(Caption, const QString&, FCaption)
WUB_SETTER(Alignment, Qt::Alignment, FAlignment)
WUB_SETTER(VerticalAlignment, TVerticalAlignment, FVerticalAlignment)
WUB_SETTER(Color, const QColor&, FColor)
WUB_SETTER(Picture, const QPixmap&, FPicture)
WUB_SETTER(ShowPicture, bool, FShowPicture)
WUB_SETTER(PictureStrech, bool, FPictureStrech)
WUB_SETTER(PictureCentered, bool, FPictureCentered)
WUB_SETTER(PictureAdjusted, bool, FPictureAdjusted)
WUB_SETTER(Gradiant, bool, FGradiant)
WUB_SETTER(Flat, bool, FFlat)
WUB_SETTER(BorderStyle, TBorderStyle, FBorderStyle)
WUB_SETTER(PenColor, const QColor&, FPenColor)
#undef WUB_SETTER

void TWubPanel::SetEnableControls(bool value) {
  // The stored value is only reported back by the getter. It is not applied to children added
  // later.
  FEnableControls = value;
  // Only direct children are switched. Their own descendants follow through Qt's propagation of
  // the disabled state.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(value);
}

QRect TWubPanel::PictureRect(const QRect& box) const {
  // Without a picture the whole box is returned, although paintEvent never draws a null picture.
  if (FPicture.isNull()) return box;
  // The picture at its own size, anchored at the box's top-left corner.
  const QRect natural(box.topLeft(), FPicture.size());
  // The checks run in order of precedence: stretch, then centred, then adjusted, then natural
  // size.
  if (FPictureStrech) return box;
  // For a 100x50 box at (0,0) and a 40x20 picture, the shift is -(40-100)/2=30 and -(20-50)/2=15,
  // giving (30,15,40,20). A picture larger than the box gets a negative shift and overhangs both
  // sides equally.
  if (FPictureCentered)
    return natural.translated(-(natural.width() - box.width()) / 2, -(natural.height() - box.height()) / 2);
  // Scales the picture to fit the box while keeping its aspect ratio.
  if (FPictureAdjusted) return FitRectProportional(box, natural);
  // With no option set, the picture is drawn at its own size from the top-left corner and cut off
  // where the widget ends.
  return natural;
}

void TWubPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect box = rect();
  // The gradient runs from a colour lightened by 80 down to FColor, over an image exactly the
  // widget's size.
  if (FGradiant) {
    QImage gradient(box.size(), QImage::Format_RGB888);
    GradientFill(gradient, LightenColor(FColor, 80), FColor);
    painter.drawImage(0, 0, gradient);
  } else {
    painter.fillRect(box, FColor);
  }
  // The picture is drawn after the background and before the border, so the border stays on top of
  // it.
  if (FShowPicture && !FPicture.isNull()) {
    // Smooth scaling matters only when the picture is stretched or fitted.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(PictureRect(box), FPicture);
  }
  if (FBorderStyle == bsSingle) {
    if (FFlat) {
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(FPenColor);
      painter.setBrush(Qt::NoBrush);
      // The half-pixel inset puts the one-pixel pen on pixel centres. This keeps the antialiased
      // outline from smearing over two pixels or being clipped at the widget's edge.
      painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
      // Antialiasing is switched off again so the hint does not carry into the drawing that
      // follows.
      painter.setRenderHint(QPainter::Antialiasing, false);
    } else {
      // The raised look uses white on the top and left edges.
      painter.setPen(Qt::white);
      painter.drawLine(box.topLeft(), box.topRight());
      painter.drawLine(box.topLeft(), box.bottomLeft());
      // The bottom and right edges are grey. QRect's bottomRight is (width-1, height-1), so these
      // lines lie on the last pixel row and column.
      painter.setPen(QColor(0xC0, 0xC0, 0xC0));
      painter.drawLine(box.bottomLeft(), box.bottomRight());
      painter.drawLine(box.topRight(), box.bottomRight());
    }
  }
  // Without a caption, painting ends after the background, picture and border.
  if (FCaption.isEmpty()) return;
  const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
  // vaTop, and any value other than vaBottom or vaCenter, places the caption at the top.
  Qt::Alignment vertical = Qt::AlignTop;
  if (FVerticalAlignment == vaBottom) vertical = Qt::AlignBottom;
  if (FVerticalAlignment == vaCenter) vertical = Qt::AlignVCenter;
  // AlignAbsolute makes left and right literal. DrawnAlignment has already mirrored them, so the
  // text direction must not swap them a second time.
  QTextOption option(DrawnAlignment(FAlignment, rightToLeft, false) | vertical | Qt::AlignAbsolute);
  option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  QString caption = FCaption;
  // Line breaks become spaces, so the caption always stays on a single line.
  caption.replace(u'\n', u' ');
  painter.setFont(font());
  // The caption colour comes from the palette's WindowText in the active or disabled group, so a
  // disabled panel greys its caption. FPenColor is used only for the flat border.
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  // The 4-pixel side and 2-pixel top and bottom insets keep the caption off the border.
  painter.drawText(QRectF(box.adjusted(4, 2, -4, -2)), caption, option);
}

void TWubPanel::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // The signal is emitted after the base handler, with the panel as sender.
  emit OnMouseEnter(this);
}

void TWubPanel::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit OnMouseLeave(this);
}

// ---- TWubLabel ----

TWubLabel::TWubLabel(QWidget* parent) : QLabel(parent), FColor(0xF0, 0xF0, 0xF0) {
  // Plain text keeps markup-like captions literal. paintEvent draws text() itself in any case.
  setTextFormat(Qt::PlainText);
  // The QLabel constructor has already parented this label, so the count includes the label itself
  // and any non-widget children. The first child created gets 1.
  if (parent) TabOrder = static_cast<int>(parent->children().size());
}

void TWubLabel::SetShadowColor(const QColor& value) { FShadowColor = value; update(); }
void TWubLabel::SetBorder(bool value) { FBorder = value; update(); }
void TWubLabel::SetBorderColor(const QColor& value) { FBorderColor = value; update(); }
// Negative widths become 0. A QPen of width 0 is a cosmetic one-pixel pen, so the border is still
// drawn.
void TWubLabel::SetBorderWidth(int value) { FBorderWidth = std::max(0, value); update(); }
void TWubLabel::SetVericalCenter(bool value) { FVericalCenter = value; update(); }
void TWubLabel::SetTransparent(bool value) { FTransparent = value; update(); }
void TWubLabel::SetColor(const QColor& value) { FColor = value; update(); }

void TWubLabel::SetSelected(bool value) {
  // Only selecting clears the others. Deselecting, or a label without a parent, touches only this
  // label.
  if (value && parentWidget()) {
    // Only TWubLabels that are direct children of the same parent are searched.
    for (TWubLabel* other : parentWidget()->findChildren<TWubLabel*>(Qt::FindDirectChildrenOnly))
      if (other != this && other->FSelected) {
        // The field is cleared directly rather than through SetSelected, so no further search
        // starts. The explicit update() repaints the cleared label.
        other->FSelected = false;
        other->update();
      }
  }
  FSelected = value;
  update();
}

void TWubLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect client = rect();
  // A transparent label leaves its background pixels unpainted.
  if (!FTransparent) painter.fillRect(client, FColor);
  const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
  // The label passes true, so in right-to-left layout left and right text swap sides. The text is
  // always top-aligned; vertical centring is done by moving the rectangle below.
  QTextOption option(DrawnAlignment(alignment(), rightToLeft, true) | Qt::AlignTop | Qt::AlignAbsolute);
  option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // Wrapping follows QLabel's wordWrap setting.
  option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
  // Worked example: a border width of 4 gives half = 2. The text then starts 3 pixels in from the
  // left and top and stops 5 pixels from the right. The shadow starts 4 pixels in and stops 4 from
  // the right, one pixel down and right of the text. The bottom is not inset.
  const int half = FBorderWidth / 2;
  QRect textRect = client.adjusted(half + 1, half + 1, -(half + 3), 0);
  QRect shadowRect = client.adjusted(half + 2, half + 2, -(half + 2), 0);
  painter.setFont(font());
  if (FVericalCenter) {
    // Measures the text's height as it would wrap inside the text rectangle's width.
    const QRectF measured = painter.boundingRect(QRectF(textRect), text(), option);
    // For a client height of 40 and a text height of 14, top = 13, so the text starts at 13 and
    // the shadow at 14.
    const int top = (client.height() - static_cast<int>(std::ceil(measured.height()))) / 2;
    // The top never moves above the inset, so text taller than the label still starts below the
    // border.
    textRect.setTop(std::max(top, textRect.top()));
    shadowRect.setTop(std::max(top + 1, shadowRect.top()));
  }
  // The default invalid colour means no shadow. The shadow is drawn first, so the text lies over
  // it.
  if (FShadowColor.isValid()) {
    painter.setPen(FShadowColor);
    painter.drawText(QRectF(shadowRect), text(), option);
  }
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(QRectF(textRect), text(), option);
  if (FBorder) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(FBorderColor, FBorderWidth));
    // The pen of FBorderWidth is centred on the lines from (1,1) to the bottom-right pixel.
    painter.drawRect(QRect(QPoint(1, 1), client.bottomRight()));
    // The blue selection frame is drawn only inside a bordered label, inset by one border width on
    // each side.
    if (FSelected) {
      painter.setPen(QPen(Qt::blue, FBorderWidth));
      painter.drawRect(QRect(QPoint(1, 1), client.bottomRight())
                           .adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth));
    }
  }
}
