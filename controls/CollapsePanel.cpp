// The collapsible panel: its title bar, folding and unfolding.
#include "controls/CollapsePanel.h"

#include "controls/WubGeneral.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>

using Tr::_;

QList<int> CollapseHeightSteps(int designHeight, int titleBottom) {
  QList<int> steps;
  for (int h = designHeight - 1; h >= titleBottom; h -= 16) steps.append(h);
  steps.append(titleBottom);
  return steps;
}

QList<int> ExpandHeightSteps(int target) {
  QList<int> steps;
  for (int h = 30; h <= target; h += 16) steps.append(h);
  steps.append(target);
  return steps;
}

TCollapsePanel::TCollapsePanel(QWidget* parent) : TWubPanel(parent), FTitleBar(new TWubPanel(this)) {
  setFocusPolicy(Qt::ClickFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  resize(300, 130);
  FTitleBar->setObjectName(QStringLiteral("TitleBar"));
  FTitleBar->SetBorderStyle(bsNone);
  FTitleBar->SetAlignment(Qt::AlignLeft);
  FTitleBar->SetVerticalAlignment(vaCenter);
  // The language's font, 11 points bold: only size and weight are set, so the family follows the
  // application font as a language switch changes it (Urdu takes a font with all its letters).
  QFont titleFont;
  titleFont.setPointSize(11);
  titleFont.setBold(true);
  FTitleBar->setFont(titleFont);
  QPalette titlePalette = FTitleBar->palette();
  titlePalette.setColor(QPalette::WindowText, QColor(0x31, 0x31, 0x31));
  FTitleBar->setPalette(titlePalette);
  FTitleBar->setCursor(Qt::PointingHandCursor);
  FTitleBar->SetCaption(_("Title"));
  FTitleBar->setGeometry(0, 0, width(), kTitleHeight);
  FTitleBar->installEventFilter(this);
  SetTitleColor(LightenColor(Color(), 40));
}

QString TCollapsePanel::Title() const { return FTitleBar->Caption(); }
void TCollapsePanel::SetTitle(const QString& value) { FTitleBar->SetCaption(value); }

void TCollapsePanel::SetTitleColor(const QColor& value) {
  FTitleColor = value;
  FTitleBar->SetColor(value);
}

Qt::Alignment TCollapsePanel::TitleAignment() const { return FTitleBar->Alignment(); }
void TCollapsePanel::SetTitleAignment(Qt::Alignment value) { FTitleBar->SetAlignment(value); }

// Unfolded, a panel whose contents are laid out asks for their height, so it grows and shrinks
// with them as rows are shown or hidden; otherwise it asks for the height it was given.
QSize TCollapsePanel::sizeHint() const {
  if (!FCollapse && layout()) return {300, TWubPanel::minimumSizeHint().height()};
  return {300, FHeight};
}

// Folded, the panel asks its host for the title bar only: the margins of a layout holding the
// contents would keep it higher.
QSize TCollapsePanel::minimumSizeHint() const {
  QSize hint = TWubPanel::minimumSizeHint();
  if (FCollapse) hint.setHeight(FHeight);
  return hint;
}

void TCollapsePanel::resizeEvent(QResizeEvent* event) {
  TWubPanel::resizeEvent(event);
  FHeight = height();
  FTitleBar->setGeometry(0, 0, width(), kTitleHeight);
}

void TCollapsePanel::SetCollapse(bool value) {
  if (value == FCollapse) return;
  bool cancel = false;
  emit OnCollapse(this, cancel);
  if (cancel) return;
  QList<int> steps;
  if (value) {
    if (height() > 40) FDesignHeight = height();
    steps = CollapseHeightSteps(FDesignHeight, FTitleBar->geometry().bottom() + 1 + 2);
  } else {
    steps = ExpandHeightSteps(FDesignHeight <= kTitleHeight + 30 ? 200 : FDesignHeight);
  }
  FCollapse = value;
  // The steps run without painting in between; only the final height reaches the screen.
  setUpdatesEnabled(false);
  if (value) HideContents();
  for (const int step : steps) SetPanelHeight(step);
  if (!value) ShowContents();
  setUpdatesEnabled(true);
  if (QWidget* host = parentWidget(); host && host->layout()) host->layout()->activate();
  update();
  bool ignored = false;
  emit OnAfterCollapse(this, ignored);
}

void TCollapsePanel::SetPanelHeight(int height) {
  FHeight = height;
  resize(width(), height);
  updateGeometry();
}

// A layout holding the contents would keep the panel at the contents' minimum height and squeeze
// them into what is left, so folding hides them (leaving alone those the host hid itself).
void TCollapsePanel::HideContents() {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool hiddenByHost = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (child == FTitleBar || hiddenByHost) continue;
    FFoldedContents.append(child);
    child->hide();
  }
}

void TCollapsePanel::ShowContents() {
  for (const QPointer<QWidget>& child : std::as_const(FFoldedContents))
    if (child) child->show();
  FFoldedContents.clear();
}

bool TCollapsePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FTitleBar) {
    switch (event->type()) {
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            FTitleBar->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
          emit OnTitleClick(this);
          SetCollapse(!FCollapse);
          setFocus(Qt::MouseFocusReason);
          return true;
        }
        break;
      case QEvent::Enter:
        FTitleBar->SetColor(DarkenColor(FTitleColor, 5));
        break;
      case QEvent::Leave:
        FTitleBar->SetColor(FTitleColor);
        break;
      default:
        break;
    }
  }
  return TWubPanel::eventFilter(watched, event);
}
