#pragma once
// `TCollapsePanel`: a TWubPanel (controls/WubPanel.h) with a 26-pixel title bar that folds the panel
// to its title and unfolds it again when clicked. The person data sheet stacks these panels in a
// vertical layout: the panel keeps a fixed vertical size policy and, after folding or unfolding,
// tells its host's layout at once, so the column never shows a half-moved state. An unfolded panel
// with laid-out contents is as high as they need, following them when they change.

#include "controls/WubPanel.h"

#include <QList>
#include <QPointer>

// Heights a fold walks through from `designHeight` down to `titleBottom` (the title bar's bottom
// + 2): designHeight - 1, then every 16 pixels lower while at or above titleBottom, then titleBottom.
QList<int> CollapseHeightSteps(int designHeight, int titleBottom);
// Heights an unfold walks through: 30, then every 16 pixels higher while at or below `target`, then
// target.
QList<int> ExpandHeightSteps(int target);

class TCollapsePanel : public TWubPanel {
  Q_OBJECT

 public:
  static constexpr int kTitleHeight = 26;

  // 300 x 130, title "Title", title bar in the panel colour lightened by 40 %.
  explicit TCollapsePanel(QWidget* parent = nullptr);

  QString Title() const;
  void SetTitle(const QString& value);
  QColor TitleColor() const { return FTitleColor; }
  void SetTitleColor(const QColor& value);
  Qt::Alignment TitleAignment() const;
  void SetTitleAignment(Qt::Alignment value);
  // The unfolded height; remembered on folding when the panel is above 40 pixels high.
  int DesignHeight() const { return FDesignHeight; }
  void SetDesignHeight(int value) { FDesignHeight = value; }
  // Folding and unfolding ask OnCollapse first (which may veto), walk the heights, relayout the
  // host and raise OnAfterCollapse. Folding hides the contents (the children below the title bar,
  // laid out or not), unfolding shows them again.
  bool Collapse() const { return FCollapse; }
  void SetCollapse(bool value);

  TWubPanel* TitleBar() const { return FTitleBar; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void OnTitleClick(TCollapsePanel* sender);
  void OnCollapse(TCollapsePanel* sender, bool& cancel);
  void OnAfterCollapse(TCollapsePanel* sender, bool& cancel);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetPanelHeight(int height);
  void HideContents();
  void ShowContents();

  TWubPanel* FTitleBar;
  QColor FTitleColor;
  int FDesignHeight = 130;
  int FHeight = 130;  // the height the panel asks its host for
  bool FCollapse = false;
  QList<QPointer<QWidget>> FFoldedContents;  // the children folding hid
};
