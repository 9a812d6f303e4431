// The tree properties and statistics window (fTreeProperties.h).
#include "editing/fTreeProperties.h"

#include "controls/WubControls.h"
#include "controls/WubPanel.h"
#include "controls/wubGrid.h"
#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Props.h"
#include "foundation/QivUtil.h"
#include "foundation/uDateForms.h"
#include "foundation/uLocal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* NamedLabel(QWidget* parent, const char* name, bool leftToRight = false) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  if (leftToRight) label->setLayoutDirection(Qt::LeftToRight);
  return label;
}

}  // namespace

// Nesting is shown by the blanks before each count: sections and persons two blanks under records,
// males and females four under persons. For example, person_count 12 gives the caption "Persons:"
// (translated) and the value "  12".
QList<TStatisticsRow> TreeStatisticsRows(const TTreeProperty& Prop) {
  const QString two(2, QLatin1Char(' '));
  const QString four(4, QLatin1Char(' '));
  // The caption gets a trailing colon; the value is the indent followed by the count in decimal.
  const auto row = [](const QString& caption, const QString& indent, int count) {
    return TStatisticsRow{caption + QLatin1Char(':'), indent + QString::number(count)};
  };
  return {
      row(TranslateInContext(QStringLiteral("Records"), QStringLiteral("properties")), {}, Prop.record_count),
      row(TranslateInContext(QStringLiteral("Sections"), QStringLiteral("relationships")), two, Prop.section_count),
      row(TranslateInContext(QStringLiteral("Persons"), QStringLiteral("relationships")), two, Prop.person_count),
      row(TranslateInContext(QStringLiteral("Males"), QStringLiteral("relationships")), four, Prop.male_count),
      row(TranslateInContext(QStringLiteral("Females"), QStringLiteral("relationships")), four, Prop.female_count),
      row(TranslateInContext(QStringLiteral("Mariage Relationships"), QStringLiteral("relationships")), {},
          Prop.marriage_count),
      row(TranslateInContext(QStringLiteral("Pictures"), QStringLiteral("properties")), {}, Prop.picture_count),
  };
}

// Builds only the widgets, their object names and the layout. Captions come from Translate and
// values from FillFields, both run by Prepare on each show, so until the first show the labels and
// tabs have no text.
TfrmProperty::TfrmProperty(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProperty"));
  setModal(true);
  lblTreeName = new TWubLabel(this);
  lblTreeName->setObjectName(QStringLiteral("lblTreeName"));
  QFont heading = lblTreeName->font();
  // The heading is half again the default point size, and bold.
  heading.setPointSizeF(heading.pointSizeF() * 1.5);
  heading.setBold(true);
  lblTreeName->setFont(heading);

  PageControl = new QTabWidget(this);
  tab_General = new QWidget;
  tab_General->setObjectName(QStringLiteral("tab_General"));
  tab_Description = new QWidget;
  tab_Description->setObjectName(QStringLiteral("tab_Description"));
  PageControl->addTab(tab_General, QString());
  PageControl->addTab(tab_Description, QString());

  lbl_Tree = NamedLabel(tab_General, "lbl_Tree");
  lbl_Owner = NamedLabel(tab_General, "lbl_Owner");
  lbl_File = NamedLabel(tab_General, "lbl_File");
  lbl_Location = NamedLabel(tab_General, "lbl_Location");
  lbl_Size = NamedLabel(tab_General, "lbl_Size");
  lbl_Last_Created = NamedLabel(tab_General, "lbl_Last_Created");
  lbl_Last_Modified = NamedLabel(tab_General, "lbl_Last_Modified");
  lbl_Stats = NamedLabel(tab_General, "lbl_Stats");
  txtTreeName = new TWubEdit(tab_General);
  txtTreeName->setObjectName(QStringLiteral("txtTreeName"));
  txtOwnerName = new TWubEdit(tab_General);
  txtOwnerName->setObjectName(QStringLiteral("txtOwnerName"));
  lblFileName = NamedLabel(tab_General, "lblFileName", true);
  txtFilePath = new QLineEdit(tab_General);
  txtFilePath->setObjectName(QStringLiteral("txtFilePath"));
  txtFilePath->setReadOnly(true);
  txtFilePath->setFrame(false);
  txtFilePath->setLayoutDirection(Qt::LeftToRight);
  lblFileSize = NamedLabel(tab_General, "lblFileSize", true);
  lblLastCreated = NamedLabel(tab_General, "lblLastCreated", true);
  lblLastModified = NamedLabel(tab_General, "lblLastModified", true);
  gStat = new TWubGrid(tab_General);
  gStat->setObjectName(QStringLiteral("gStat"));
  gStat->Model().AllowSorting = false;
  gStat->Model().AllowEdit = false;
  gStat->Model().Readonly = true;
  // Fixed height for eight rows (row 0, which FillStatistics leaves empty, plus the seven
  // statistics rows), each DefaultRowHeight and one pixel more, plus four pixels, so the grid does
  // not scroll.
  gStat->setFixedHeight(8 * (gStat->DefaultRowHeight() + 1) + 4);

  // Values sit on the reading side after their captions.
  auto* general = new QFormLayout;
  auto* page = new QVBoxLayout(tab_General);
  page->addLayout(general);
  page->addStretch();
  general->addRow(lbl_Tree, txtTreeName);
  general->addRow(lbl_Owner, txtOwnerName);
  general->addRow(lbl_File, lblFileName);
  general->addRow(lbl_Location, txtFilePath);
  general->addRow(lbl_Size, lblFileSize);
  general->addRow(lbl_Last_Created, lblLastCreated);
  general->addRow(lbl_Last_Modified, lblLastModified);
  general->addRow(lbl_Stats, gStat);
  // The value labels take the spare width of the form, so the alignment that FillFields sets moves
  // their text within the full row rather than inside a label only as wide as its text.
  for (QLabel* value : {lblFileName, lblFileSize, lblLastCreated, lblLastModified})
    value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

  rtfDescription = new QTextEdit(tab_Description);
  rtfDescription->setObjectName(QStringLiteral("rtfDescription"));
  rtfDescription->setAcceptRichText(true);
  Panel3 = new QWidget(tab_Description);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  chkShowAbout = new QCheckBox(Panel3);
  chkShowAbout->setObjectName(QStringLiteral("chkShowAbout"));
  auto* panel = new QHBoxLayout(Panel3);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(chkShowAbout);
  auto* description = new QVBoxLayout(tab_Description);
  description->addWidget(rtfDescription);
  description->addWidget(Panel3);

  bt_Ok = new QPushButton(this);
  bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
  bt_Ok->setDefault(true);
  bt_Cancel = new QPushButton(this);
  bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bt_Ok);
  buttons->addWidget(bt_Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTreeName);
  layout->addWidget(PageControl);
  layout->addLayout(buttons);
  resize(460, 500);

  // Any edit of the name, the owner, the description or the check box enables bt_Ok; EnableOk
  // ignores the signals raised while Prepare fills the fields.
  connect(txtTreeName, &TWubEdit::textChanged, this, &TfrmProperty::EnableOk);
  connect(txtOwnerName, &TWubEdit::textChanged, this, &TfrmProperty::EnableOk);
  connect(rtfDescription, &QTextEdit::textChanged, this, &TfrmProperty::EnableOk);
  connect(chkShowAbout, &QCheckBox::clicked, this, &TfrmProperty::EnableOk);
  connect(bt_Ok, &QPushButton::clicked, this, &TfrmProperty::Confirm);
  // Cancel goes through the overridden reject, which also detaches the description editor from
  // CurrentTreeProperty.
  connect(bt_Cancel, &QPushButton::clicked, this, &TfrmProperty::reject);
}

TfrmProperty::~TfrmProperty() {
  // Without this, CurrentTreeProperty would keep a pointer to an editor destroyed with this
  // window.
  if (CurrentTreeProperty.description_editor == rtfDescription) CurrentTreeProperty.description_editor = nullptr;
}

bool TfrmProperty::Execute() {
  // The exec result code is ignored; Confirmed, set by Confirm or reject, decides the return
  // value.
  exec();
  return Confirmed;
}

// Runs on each show from Prepare, so the captions follow the language in effect at that moment.
void TfrmProperty::Translate() {
  setWindowTitle(TranslateInContext(QStringLiteral("Properties"), QStringLiteral("properties")));
  PageControl->setTabText(0, TranslateInContext(QStringLiteral("General"), QStringLiteral("properties")));
  PageControl->setTabText(1, TranslateInContext(QStringLiteral("Description"), QStringLiteral("properties")));
  // Each form caption gets its colon appended here, after translation.
  const auto caption = [](QLabel* label, const QString& text) { label->setText(text + QLatin1Char(':')); };
  caption(lbl_Tree, TranslateInContext(QStringLiteral("Tree"), QStringLiteral("properties")));
  caption(lbl_Owner, TranslateInContext(QStringLiteral("Owner"), QStringLiteral("properties")));
  caption(lbl_File, TranslateInContext(QStringLiteral("File"), QStringLiteral("properties")));
  caption(lbl_Location, TranslateInContext(QStringLiteral("Location"), QStringLiteral("properties")));
  caption(lbl_Size, TranslateInContext(QStringLiteral("Size"), QStringLiteral("properties")));
  caption(lbl_Last_Created, TranslateInContext(QStringLiteral("Last added"), QStringLiteral("properties")));
  caption(lbl_Last_Modified, TranslateInContext(QStringLiteral("Last modified"), QStringLiteral("properties")));
  caption(lbl_Stats, TranslateInContext(QStringLiteral("Statistics"), QStringLiteral("properties")));
  bt_Ok->setText(TranslateInContext(QStringLiteral("&OK"), QStringLiteral("dialog")));
  bt_Cancel->setText(TranslateInContext(QStringLiteral("&Cancel"), QStringLiteral("dialog")));
}

void TfrmProperty::FillFields() {
  // The fields come from the global CurrentTreeProperty, which Prepare has just read from the
  // tree.
  TTreeProperty& prop = CurrentTreeProperty;
  lblTreeName->setText(prop.tree_name);
  txtTreeName->SetText(prop.tree_name);
  txtOwnerName->SetText(prop.owner_name);
  chkShowAbout->setChecked(!prop.hide_about);
  // The file name reads in the direction of its first letter, the extension after the name: an
  // isolate of its own direction (first-strong isolate), whatever the window's.
  lblFileName->setText(QChar(0x2068) + prop.file_name + QChar(0x2069));
  txtFilePath->setText(prop.path);
  lblFileSize->setText(prop.size_text);
  lblLastCreated->setText(ShortDateText(prop.last_created));
  lblLastModified->setText(ShortDateText(prop.last_modified));
  // The left-to-right values stand next to their captions, on the window's reading side.
  const Qt::Alignment side = (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
  for (QLabel* value : {lblFileName, lblFileSize, lblLastCreated, lblLastModified}) value->setAlignment(side);
  txtFilePath->setAlignment(side);
}

void TfrmProperty::FillStatistics() {
  // Row 0 stays empty; rows 1 to 7 take the caption in column 0 and the value in column 1, so
  // seven rows give a row count of eight, the height fixed in the constructor.
  const QList<TStatisticsRow> rows = TreeStatisticsRows(CurrentTreeProperty);
  // The grid's direction follows the window on every show.
  gStat->SetRightToLeft(isRightToLeft());
  gStat->SetColCount(2);
  gStat->SetRowCount(int(rows.size()) + 1);
  gStat->SetColWidths(0, 150);
  for (int i = 0; i < rows.size(); ++i) {
    gStat->SetCells(0, i + 1, rows.at(i).Caption);
    gStat->SetCells(1, i + 1, rows.at(i).Value);
  }
}

void TfrmProperty::Prepare() {
  // FLoading brackets the whole fill, so the textChanged and clicked signals raised by setting
  // values leave bt_Ok disabled.
  FLoading = true;
  Translate();
  Panel3->hide();
  Confirmed = false;
  // The editor is attached to CurrentTreeProperty before ReadTreeProperty runs, so the read sees
  // this window's editor; reject and the destructor detach it again.
  CurrentTreeProperty.description_editor = rtfDescription;
  ReadTreeProperty(CurrentTreeProperty);
  FillFields();
  FillStatistics();
  // The modified flag is cleared after loading, so from here on it reflects only the user's edits
  // to the description.
  rtfDescription->document()->setModified(false);
  bt_Ok->setEnabled(false);
  FLoading = false;
}

void TfrmProperty::EnableOk() const {
  // Only a change made after Prepare has finished counts.
  if (!FLoading) bt_Ok->setEnabled(true);
}

void TfrmProperty::Confirm() {
  // The description is not copied as text: description_editor is attached again, so whatever later
  // writes CurrentTreeProperty reads the description from this editor.
  TTreeProperty& prop = CurrentTreeProperty;
  prop.owner_name = txtOwnerName->Text();
  prop.tree_name = txtTreeName->Text();
  prop.description_editor = rtfDescription;
  prop.hide_about = !chkShowAbout->isChecked();
  Confirmed = true;
  accept();
}

void TfrmProperty::reject() {
  Confirmed = false;
  // A cancelled description is never written by a later WriteTreeInfo.
  CurrentTreeProperty.description_editor = nullptr;
  QDialog::reject();
}

void TfrmProperty::showEvent(QShowEvent* event) {
  // Every show refills from the tree, so edits left over from a cancelled show are dropped.
  Prepare();
  QDialog::showEvent(event);
}

TfrmProperty& frmProperty() {
  // The QPointer becomes null if the window is deleted, so the next call makes a new one; its
  // parent is whatever window is active on that call, possibly none.
  static QPointer<TfrmProperty> dialog;
  if (!dialog) dialog = new TfrmProperty(QApplication::activeWindow());
  return *dialog;
}
