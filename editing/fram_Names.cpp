// The names frame: building, filling and saving the name parts.
#include "editing/fram_Names.h"

#include "controls/LineEditLimit.h"
#include "controls/WubControls.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Props.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using Tr::_;

namespace {

// The stored birth order that means "not set": BirthOrderText shows it as an empty box and
// BirthOrderOfText returns it for an empty or non-numeric text, so a typed "99" comes back as an
// empty box after a save and a load.
constexpr int kNotSet = 99;

// The widths of the name columns.
constexpr int kPersonNameWidth = 100;
// The short width serves the other, family, family-nickname, nickname and cognomen boxes; the
// section type's width caps the combo's line edit.
constexpr int kShortNameWidth = 20;
constexpr int kFamilyNameWidth = 40;
constexpr int kSectionTypeWidth = 50;

// A birth order box: it stays left to right in a right-to-left frame and holds at most 4
// characters. The validator admits only ASCII digits, Arabic-Indic digits (U+0660-U+0669) and
// Extended Arabic-Indic digits (U+06F0-U+06F9). Its "*" also admits an empty text, which
// BirthOrderOfText reads as kNotSet.
QLineEdit* OrderEdit(QWidget* parent, const char* Name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(Name));
  edit->setLayoutDirection(Qt::LeftToRight);
  edit->setMaxLength(4);
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9\u0660-\u0669\u06F0-\u06F9]*")), edit));
  return edit;
}

// Takes into Target the name columns in which Edited differs from Loaded.
void TakeEditedNames(TPersonNames& Target, const TPersonNames& Loaded, const TPersonNames& Edited) {
  // Every column the frame edits must be named here, because SavePart, ReloadStored and
  // TakeTypedElsewhere all merge through this list.
  TakeEditedFields(Target, Loaded, Edited, &TPersonNames::person_name, &TPersonNames::other_name,
                   &TPersonNames::last_name, &TPersonNames::family_name, &TPersonNames::family_nickname,
                   &TPersonNames::nickname, &TPersonNames::cognomen, &TPersonNames::is_section,
                   &TPersonNames::section_type, &TPersonNames::order_by_father, &TPersonNames::order_by_mother);
}


}  // namespace

// For example, 3 gives "3" and 0 gives "0"; only kNotSet gives an empty text.
QString BirthOrderText(int Order) { return Order == kNotSet ? QString() : QString::number(Order); }

int BirthOrderOfText(const QString& Text) {
  bool ok = false;
  // Digits are normalized before trimming and parsing, so "٣" gives 3 and " 12 " gives 12, while
  // "" or "a" fail toInt and give 99.
  const int order = TrimText(NormalizeDigits(Text)).toInt(&ok);
  return ok ? order : kNotSet;
}

Tfram_Names::Tfram_Names(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fram_Names"));
  // The grid is set on the frame before the name rows are added, because AddNameEdit fetches it
  // through layout().
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(3);
  txtPerson_Name = AddNameEdit("txtPerson_Name", kPersonNameWidth, lblPerson_Name, 0);
  txtOther_Name = AddNameEdit("txtOther_Name", kShortNameWidth, lblOther_Name, 1);
  txtLast_Name = AddNameEdit("txtLast_Name", kShortNameWidth, lblLast_Name, 2);
  txtFamily_Name = AddNameEdit("txtFamily_Name", kFamilyNameWidth, lblFamily_Name, 3);
  txtFamily_Nickname = AddNameEdit("txtFamily_Nickname", kShortNameWidth, lblFamily_Nickname, 4);
  txtNickname = AddNameEdit("txtNickname", kShortNameWidth, lblNickname, 5);
  txtCognomen = AddNameEdit("txtCognomen", kShortNameWidth, lblCognomen, 6);

  // Row 7 has the section tick in the caption column; its type combo and the read-only gender box
  // share column 1.
  chkIsSection = new QCheckBox(this);
  chkIsSection->setObjectName(QStringLiteral("chkIsSection"));
  cmbSectionType = new QComboBox(this);
  cmbSectionType->setObjectName(QStringLiteral("cmbSectionType"));
  cmbSectionType->setEditable(true);
  SetWholeMaxLength(cmbSectionType->lineEdit(), kSectionTypeWidth);
  txtGender = new QLineEdit(this);
  txtGender->setObjectName(QStringLiteral("txtGender"));
  // Gender is shown but not edited here; ShowGender fills it from the host's FPerson.
  txtGender->setReadOnly(true);
  txtGender->setMaximumWidth(90);
  auto* sectionRow = new QHBoxLayout;
  sectionRow->addWidget(cmbSectionType, 1);
  sectionRow->addWidget(txtGender);
  grid->addWidget(chkIsSection, 7, 0);
  grid->addLayout(sectionRow, 7, 1);

  txtOrder_By_Father = OrderEdit(this, "txtOrder_By_Father");
  txtOrder_By_Mother = OrderEdit(this, "txtOrder_By_Mother");
  lblOrder_By_Father = new QLabel(this);
  lblOrder_By_Mother = new QLabel(this);
  // One row each, so the frame stays narrow enough for the sheet of a small window.
  int row = 8;
  // row++ puts the father's order on row 8 and the mother's on row 9.
  for (const auto& [label, edit] : {std::pair{lblOrder_By_Father, txtOrder_By_Father},
                                    std::pair{lblOrder_By_Mother, txtOrder_By_Mother}}) {
    edit->setMaximumWidth(80);
    auto* beside = new QHBoxLayout;  // the box stands beside its label in either direction
    beside->addWidget(edit);
    beside->addStretch();
    grid->addWidget(label, row, 0);
    grid->addLayout(beside, row++, 1);
  }
  grid->setColumnStretch(1, 1);

  // textChanged also fires when ShowNames sets a text, so MarkChanged checks FFilling. textEdited
  // fires only for the user's typing, so Typed needs no such check.
  for (QLineEdit* edit : {txtPerson_Name, txtOther_Name, txtLast_Name, txtFamily_Name, txtFamily_Nickname,
                          txtNickname, txtCognomen, txtOrder_By_Father, txtOrder_By_Mother}) {
    connect(edit, &QLineEdit::textChanged, this, &Tfram_Names::MarkChanged);
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { Typed(edit); });
  }
  // editTextChanged also fires on setEditText, clear and addItems (TranslateFrame, ShowNames), so
  // the announcement is guarded by FFilling.
  connect(cmbSectionType, &QComboBox::editTextChanged, this, [this] {
    MarkChanged();
    if (!FFilling) Typed(cmbSectionType);
  });
  // clicked fires only for the user's click, not for setChecked, so ShowNames enables the combo
  // itself.
  connect(chkIsSection, &QCheckBox::clicked, this, [this](bool ticked) {
    cmbSectionType->setEnabled(ticked);
    Typed(chkIsSection);
  });
  // The combo stays off until a load shows a section or the user ticks the box.
  cmbSectionType->setEnabled(false);
  TranslateFrame();
}

QLineEdit* Tfram_Names::AddNameEdit(const char* Name, int MaxLength, QLabel*& Label, int Row) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(Name));
  SetWholeMaxLength(edit, MaxLength);
  Label = new QLabel(this);
  Label->setBuddy(edit);
  // The cast relies on the constructor having set a QGridLayout first.
  auto* grid = static_cast<QGridLayout*>(layout());
  grid->addWidget(Label, Row, 0);
  grid->addWidget(edit, Row, 1);
  return edit;
}

void Tfram_Names::TranslateFrame() {
  const auto colon = [](const QString& text) -> QString { return text + QLatin1Char(':'); };
  lblPerson_Name->setText(colon(_("Given Name")));
  lblOther_Name->setText(colon(_("Other Name")));
  lblLast_Name->setText(colon(_("Family Name")));
  lblFamily_Name->setText(colon(_("Older Family Name")));
  lblFamily_Nickname->setText(colon(_("Family Nickname")));
  lblNickname->setText(colon(_("Nickname")));
  lblCognomen->setText(colon(_("Cognomen")));
  chkIsSection->setText(colon(_("Section")));
  lblOrder_By_Father->setText(colon(_("Birth order (Father side)")));
  lblOrder_By_Mother->setText(colon(_("Birth order (Mother side)")));
  // clear() below empties the combo's text, so the typed type is kept and put back. FFilling is
  // restored to its earlier value rather than set to false, so a call made during a fill does not
  // end that fill early.
  const QString typed = cmbSectionType->currentText();
  const bool filling = FFilling;
  FFilling = true;
  // The translated list holds one type per line; empty lines are dropped before MergeSectionTypes
  // gets it.
  QStringList types = _("[Family Groups]").split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  MergeSectionTypes(types);
  cmbSectionType->clear();
  cmbSectionType->addItems(types);
  cmbSectionType->setEditText(typed);
  ShowGender();
  FFilling = filling;
}

void Tfram_Names::ShowGender() {
  // With no person loaded the box stays blank, whatever gender FPerson still holds.
  txtGender->setText(TrimText(FPersonId).isEmpty() ? QString() : GetGenderCaption(FPerson.gender));
}

void Tfram_Names::LoadPart(const QString& PersonId) {
  FPersonId = PersonId;
  for (QWidget* widget : {static_cast<QWidget*>(txtNickname), static_cast<QWidget*>(lblNickname),
                          static_cast<QWidget*>(txtFamily_Nickname), static_cast<QWidget*>(lblFamily_Nickname)})
    widget->setVisible(!HideNickname);
  TPersonNames names;
  // Without an id the frame shows a default TPersonNames, which is a blank frame.
  if (!TrimText(FPersonId).isEmpty()) ReadPersonNames(FPersonId, names);
  ShowNames(names);
  // FLoaded is read back from the controls, not copied from names. This matters because Names()
  // drops the section type when the box is unticked and reads a blank order as 99, so later
  // comparisons set like against like.
  FLoaded = Names();
  FStored = names;
  FChanged = false;
}

void Tfram_Names::ReloadStored(bool StoredWins) {
  TPersonNames stored;
  // With no person, or a failed read, the controls and the flags are left as they are.
  if (TrimText(FPersonId).isEmpty() || !ReadPersonNames(FPersonId, stored)) return;
  // The result tells whether any of the user's edits still differ after the fresh stored row is
  // shown; the frame stays modified only if it was already modified and edits remain.
  const bool pending = ShowStoredKeepingEdits(
      stored, FStored, FLoaded, StoredWins, [this] { return Names(); }, [this](const TPersonNames& names) { ShowNames(names); },
      TakeEditedNames);
  FChanged = FChanged && pending;
}

void Tfram_Names::ShowNames(const TPersonNames& Names) {
  // FFilling keeps the handlers from counting these sets as the user's changes.
  FFilling = true;
  ShowEditText(txtPerson_Name, Names.person_name);
  ShowEditText(txtOther_Name, Names.other_name);
  ShowEditText(txtLast_Name, Names.last_name);
  ShowEditText(txtFamily_Name, Names.family_name);
  ShowEditText(txtFamily_Nickname, Names.family_nickname);
  ShowEditText(txtNickname, Names.nickname);
  ShowEditText(txtCognomen, Names.cognomen);
  chkIsSection->setChecked(Names.is_section);
  cmbSectionType->setEnabled(Names.is_section);
  // The text is set only when it differs from what is already shown.
  if (cmbSectionType->currentText() != Names.section_type) cmbSectionType->setEditText(Names.section_type);
  const bool shown = !TrimText(FPersonId).isEmpty();
  ShowGender();
  // A blank frame shows empty order boxes whatever the default names hold.
  ShowEditText(txtOrder_By_Father, shown ? BirthOrderText(Names.order_by_father) : QString());
  ShowEditText(txtOrder_By_Mother, shown ? BirthOrderText(Names.order_by_mother) : QString());
  FFilling = false;
}

TPersonNames Tfram_Names::Names() const {
  TPersonNames names;
  names.person_name = txtPerson_Name->text();
  names.other_name = txtOther_Name->text();
  names.last_name = txtLast_Name->text();
  names.family_name = txtFamily_Name->text();
  names.family_nickname = txtFamily_Nickname->text();
  names.nickname = txtNickname->text();
  names.cognomen = txtCognomen->text();
  names.is_section = chkIsSection->isChecked();
  // An unticked section yields an empty type, so unticking clears the stored type on save.
  names.section_type = names.is_section ? cmbSectionType->currentText() : QString();
  names.order_by_father = BirthOrderOfText(txtOrder_By_Father->text());
  names.order_by_mother = BirthOrderOfText(txtOrder_By_Mother->text());
  return names;
}

bool Tfram_Names::SavePart() {
  // With nothing changed there is no write, and the save counts as done.
  if (!FChanged) return true;
  if (TrimText(FPersonId).isEmpty()) {  // typed into a blank frame: there is no person to write
    FChanged = false;
    return true;
  }
  // For example, "  " becomes "<>". FLoaded held the blank name, so TakeEditedNames sees the given
  // name as changed and writes "<>". FFilling keeps this set from marking a new change.
  if (TrimText(txtPerson_Name->text()).isEmpty()) {
    FFilling = true;
    txtPerson_Name->setText(QStringLiteral("<>"));
    FFilling = false;
  }
  // Only the boxes the user changed are written, over what is stored now: another window may have
  // stored the others since the load.
  TPersonNames names;
  const bool read = ReadPersonNames(FPersonId, names);
  TakeEditedNames(names, FLoaded, Names());
  // A failed read counts as a failure too, and then no write is tried; FChanged stays true.
  if (!read || !WritePersonNames(FPersonId, names)) {
    ShowError(TreeWriteFailureText(_("The name could not be saved.")));
    return false;
  }
  // The merged row is shown, so values another window stored appear here; FLoaded then matches it.
  ShowNames(names);
  FLoaded = Names();
  FStored = names;
  Coordinator().RefreshMainTreeNode(FPersonId);
  FChanged = false;
  return true;
}

void Tfram_Names::MarkChanged() {
  if (!FFilling) FChanged = true;
}

void Tfram_Names::Typed(const QWidget* Box) {
  MarkChanged();
  AnnounceTyping(*this, *Box);
}

// The same text is used as the save failure's message.
QString Tfram_Names::UnsavedText() const { return _("The name could not be saved."); }

void Tfram_Names::TakeTypedElsewhere(const QWidget& Box) {
  // When the typed value is not taken, nothing else changes.
  if (!TakeTypedValue(*this, Box, FLoaded, FFilling, [this] { return Names(); }, TakeEditedNames)) return;
  // The combo is enabled here because it otherwise follows the tick only on a click or in
  // ShowNames.
  cmbSectionType->setEnabled(chkIsSection->isChecked());
  // The frame counts as unchanged again when the boxes equal FLoaded, for example when the typing
  // taken restored the loaded text.
  FChanged = FChanged && !(Names() == FLoaded);
}
