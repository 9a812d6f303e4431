#pragma once
// `TElidedLabel`: a one-line plain-text label for names and name chains. It paints its text cut
// with "…" to the width the layout gives it (again at every resize), asks for no more than the
// ellipsis as its minimum width, so a long name never widens its window, and shows the whole text
// in its tooltip while the text is cut. text() is always the whole text.

#include <QLabel>

class TElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TElidedLabel(QWidget* parent = nullptr);

  // The text as painted at the present width; the whole text when it fits.
  QString ShownText() const;
  bool IsElided() const { return ShownText() != text(); }
  // The tooltip shown on hover: the label's own tooltip, and the whole text on a line of its own
  // while the text is cut.
  QString ShownToolTip() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QRect TextRect() const;
};
