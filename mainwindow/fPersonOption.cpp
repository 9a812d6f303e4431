// The person-options dialog and its icon list drawn with the tree's icons.
#include "mainwindow/fPersonOption.h"

#include "controls/LineEditLimit.h"
#include "controls/WubPanel.h"
#include "database/uVeroq_Db_Details.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroqSqlTree.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using Tr::_;

namespace {

// The icon ids offered in the list, in list order; 0 is the Default entry. IconEntry maps an id
// back to its place: 11 is entry 1 and 17 is entry 7.
const int IconIds[] = {0, 11, 12, 13, 14, 15, 16, 17};

// Draws an entry of the icon list: the tree's icon of the entry, or the word "Default".
class TIconEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The delegate paints the whole cell background itself, filled white unless the entry is
  // selected. Id 0 draws the word at point size 7, centred at the top of the cell; any other id
  // draws its 16x16 icon horizontally centred. In a 60-pixel-wide cell the icon's left edge is
  // left + (60 - 16) / 2, which is left + 22.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? ColorFromBgr(0xF3EDEB) : QColor(Qt::white));
    const int id = index.data(Qt::UserRole).toInt();
    if (id == 0) {
      QFont font = painter->font();
      font.setPointSize(7);
      painter->setFont(font);
      painter->setPen(Qt::black);
      painter->drawText(option.rect, Qt::AlignHCenter | Qt::AlignTop, _("Default"));
      return;
    }
    const int left = option.rect.left() + (option.rect.width() - 16) / 2;
    PersonIcon(id).paint(painter, QRect(left, option.rect.top(), 16, 16));
  }
  // Every entry is a fixed 60x18, which leaves room for the 16-pixel icon.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, 18}; }
};

}  // namespace

TfrmPersonOption::TfrmPersonOption(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPersonOption"));
  setLayoutDirection(Qt::RightToLeft);
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  lbl_Icon = new QLabel(this);
  cmbIcon = new QComboBox(this);
  cmbIcon->setObjectName(QStringLiteral("cmbIcon"));
  auto* delegate = new TIconEntryDelegate(cmbIcon);
  cmbIcon->setItemDelegate(delegate);
  for (int id : IconIds) {
    // The item data holds the icon id, which btOkClick reads back. The texts stay empty here;
    // Prepare gives entry 0 its translated word.
    cmbIcon->addItem(id == 0 ? QIcon() : PersonIcon(id), QString(), id);
  }
  lbl_Suffix = new QLabel(this);
  cmb_Titles = new QComboBox(this);
  cmb_Titles->setObjectName(QStringLiteral("cmb_Titles"));
  cmb_Titles->setEditable(true);
  SetWholeMaxLength(cmb_Titles->lineEdit(), TitleMaxLength);
  lbl_Color = new QLabel(this);
  lblColor = new TWubLabel(this);
  lblColor->setObjectName(QStringLiteral("lblColor"));
  lblColor->setCursor(Qt::PointingHandCursor);
  lblColor->SetBorder(true);
  lblColor->SetBorderColor(QColor(0xC0, 0xC0, 0xC0));
  lblColor->SetBorderWidth(3);
  lblColor->setFixedSize(60, 22);
  // The colour label sends no click signal, so eventFilter turns a mouse press on it into the
  // colour dialog.
  lblColor->installEventFilter(this);
  form->addRow(lbl_Icon, cmbIcon);
  form->addRow(lbl_Suffix, cmb_Titles);
  form->addRow(lbl_Color, lblColor);
  column->addLayout(form);
  chkHidePicture = new QCheckBox(this);
  chk_Hide_Name = new QCheckBox(this);
  chk_Deny_Publish = new QCheckBox(this);
  for (QCheckBox* box : {chkHidePicture, chk_Hide_Name, chk_Deny_Publish}) column->addWidget(box);
  auto* buttons = new QHBoxLayout;
  btOk = new QPushButton(this);
  btOk->setDefault(true);
  btCancel = new QPushButton(this);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  column->addLayout(buttons);
  // The colour starts as black, so ChosenColor has a value before any Prepare runs.
  SetChosenColor(Qt::black);

  connect(btOk, &QPushButton::clicked, this, &TfrmPersonOption::btOkClick);
  connect(btCancel, &QPushButton::clicked, this, [this] {
    Confirmed = false;
    reject();
  });
}

// For example, id 14 gives entry 4 and id 5 gives -1. Setting -1 as the current index leaves the
// list with no current entry, and btOkClick then stores icon 0.
int TfrmPersonOption::IconEntry(int IconId) {
  if (IconId == 0) return 0;
  return IconId >= 11 && IconId <= 17 ? IconId - 10 : -1;
}

QColor TfrmPersonOption::ChosenColor() const { return lblColor->Color(); }

// The colour is kept in the label and also drawn as its style-sheet background, using the colour's
// #rrggbb name.
void TfrmPersonOption::SetChosenColor(const QColor& Color) {
  lblColor->SetColor(Color);
  lblColor->setStyleSheet(QStringLiteral("background-color: %1").arg(Color.name()));
}

// Only person_id survives the reset of Option, so a person without a stored row starts from
// defaults rather than from the previous person's options.
void TfrmPersonOption::Prepare() {
  setWindowTitle(_("Person Display Options"));
  lbl_Color->setText(_("Display color in Tree") + QStringLiteral(":"));
  lbl_Icon->setText(_("Display icon in Tree") + QStringLiteral(":"));
  lbl_Suffix->setText(_("Suffix") + QStringLiteral(":"));
  chkHidePicture->setText(_("Hide picture"));
  chk_Hide_Name->setText(_("Hide name"));
  chk_Deny_Publish->setText(_("Deny publish"));
  btOk->setText(_("&OK"));
  btCancel->setText(_("&Cancel"));
  cmbIcon->setItemText(0, _("Default"));
  Confirmed = false;
  const QString personId = Option.person_id;
  Option = TPersonOption();
  Option.person_id = personId;
  cmbIcon->setCurrentIndex(0);
  QStringList titles;
  GetPersonTitles(titles);
  cmb_Titles->clear();
  cmb_Titles->addItems(titles);
  // For a blank id, after trimming, the method stops here with the Default icon, a fresh title
  // list and a default Option; the other controls are left as they were.
  if (TrimText(personId).isEmpty()) return;
  TPersonOption stored;
  ReadPersonOption(personId, stored);
  // Only a read that produced a person id replaces the defaults. Otherwise Option stays default,
  // with the caller's person_id kept.
  if (!stored.person_id.isEmpty()) Option = stored;
  cmbIcon->setCurrentIndex(IconEntry(Option.icon_id));
  cmb_Titles->setEditText(Option.title);
  // The colour is stored as an int in BGR order; btOkClick writes it back the same way with
  // ColorToBgr.
  SetChosenColor(ColorFromBgr(quint32(Option.color)));
  chkHidePicture->setChecked(Option.hide_picture);
  chk_Hide_Name->setChecked(Option.hide_name);
  chk_Deny_Publish->setChecked(Option.deny_publish);
}

void TfrmPersonOption::showEvent(QShowEvent* event) {
  Prepare();
  QDialog::showEvent(event);
}

// Returning true keeps the press from the label. A cancelled colour dialog returns an invalid
// colour, which leaves the old colour in place.
bool TfrmPersonOption::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblColor && event->type() == QEvent::MouseButtonPress) {
    const QColor chosen = QColorDialog::getColor(ChosenColor(), this);
    if (chosen.isValid()) SetChosenColor(chosen);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmPersonOption::btOkClick() {
  Confirmed = true;
  Option.hide_picture = chkHidePicture->isChecked();
  bool number = false;
  // The conversion flag covers item data that is not a number. Both that case and a list with no
  // current entry store icon 0.
  const int icon = cmbIcon->currentIndex() >= 0 ? cmbIcon->currentData().toInt(&number) : 0;
  Option.icon_id = number ? icon : 0;
  Option.title = cmb_Titles->currentText();
  Option.color = int(ColorToBgr(ChosenColor()));
  Option.hide_name = chk_Hide_Name->isChecked();
  Option.deny_publish = chk_Deny_Publish->isChecked();
  // A default record deletes the row, and there may be none to delete: only a real write is checked.
  if (!WritePersonOption(Option) && !IsDefaultPersonOption(Option)) ShowError(_("Can't save the display options."));
  // The dialog is accepted even when the error box was shown, so Confirmed stays true.
  accept();
}
