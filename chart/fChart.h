#pragma once
// The chart canvas form: a scroll area that owns a TChart and its controller, paints the chart,
// forwards mouse, wheel, key and drop events to the controller and shows its context menus and
// questions. The chart window of the program embeds one; a test window can hold one alone.

#include "chart/uChartInteraction.h"
#include "chart/uChartObjects.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <functional>
#include <memory>

class Tfrm_Chart : public QAbstractScrollArea, public IChartViewport, public IChartUser {
  Q_OBJECT
 public:
  // A canvas over the open tree.
  explicit Tfrm_Chart(QWidget* Parent = nullptr);
  // A canvas over the given services (kept by the caller).
  Tfrm_Chart(IChartPersonSource& Source, IChartTextMeasurer& Measurer, QWidget* Parent = nullptr);
  ~Tfrm_Chart() override;

  TChart& Chart() { return *FChart; }
  TChartController& Controller() { return *FController; }
  // The children dialog; when unset every child is chosen.
  std::function<bool(const QString& PersonId, QStringList& ChosenIds)> ChildrenChooser;

  // IChartViewport
  QPoint ScrollPosition() const override;
  void SetScrollPosition(const QPoint& Position) override;
  QSize ViewSize() const override;
  void SetScrollRanges(int Horizontal, int Vertical) override;
  QPoint CursorPosition() const override;
  void Invalidate() override;

  // IChartUser
  bool AskOkCancel(const QString& Text, const QString& Caption) override;
  void PopupMenu(const QList<TChartMenuItem>& Items, int X, int Y) override;
  bool ChooseChildren(const QString& PersonId, QStringList& ChosenIds) override;
  void CopyChartToClipboard() override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dragLeaveEvent(QDragLeaveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void Setup();
  std::unique_ptr<IChartPersonSource> FOwnSource;
  std::unique_ptr<IChartTextMeasurer> FOwnMeasurer;
  std::unique_ptr<TChart> FChart;
  std::unique_ptr<TChartController> FController;
};
