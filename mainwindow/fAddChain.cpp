// The add-chain dialog and the splitting of a lineage sentence.
#include "mainwindow/fAddChain.h"

#include "controls/WubControls.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using Tr::_;

// The translated entry holds one separator per line. Removing carriage returns makes files with
// Windows line ends give the same list.
QStringList NameChainSeparators() {
  QString list = _("[name_seperators]");
  list.remove(QLatin1Char('\r'));
  return list.split(QLatin1Char('\n'));
}

// A separator is replaced only with a space on each side, in list order, so one at the very start
// or end of the text stays. Example, with the separator "son of": "A son of B, C" becomes "A,B,
// C", which gives "A", "B", "C" and returns 2. There is always one piece more than the count, so
// an empty text gives one empty piece and 0.
int SplitNameChain(const QString& Text, QStringList& Pieces, const QStringList& Separators) {
  QString text = Text;
  for (const QString& separator : Separators)
    text.replace(QLatin1Char(' ') + separator + QLatin1Char(' '), QStringLiteral(","), Qt::CaseInsensitive);
  Pieces.clear();
  int commas = 0;
  QString piece;
  for (const QChar c : text) {
    if (c != QLatin1Char(',')) {
      piece += c;
      continue;
    }
    ++commas;
    Pieces << TrimText(piece);
    piece.clear();
  }
  // The text after the last comma is appended even when empty.
  Pieces << TrimText(piece);
  return commas;
}

// Each form is replaced only when a space follows it, so a name ending in it stays as it is.
QString NormalizeChainName(const QString& Name) {
  QString name = Name;
  const QString abu = QStringLiteral("أبو ");
  const QString abuPlain = QStringLiteral("ابو ");
  name.replace(QStringLiteral("أبي "), abu, Qt::CaseInsensitive);
  name.replace(QStringLiteral("ابي "), abuPlain, Qt::CaseInsensitive);
  name.replace(QStringLiteral("ابا "), abuPlain, Qt::CaseInsensitive);
  name.replace(QStringLiteral("أبا "), abu, Qt::CaseInsensitive);
  return name;
}

// Both memos share one column, and UpdateChainMode shows only the chosen one. The texts come from
// Prepare.
TfrmAddChain::TfrmAddChain(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddChain"));
  setLayoutDirection(Qt::RightToLeft);
  auto* column = new QVBoxLayout(this);
  lbl_Help = new QLabel(this);
  lbl_Help->setObjectName(QStringLiteral("lbl_Help"));
  column->addWidget(lbl_Help);
  auto* modes = new QHBoxLayout;
  rbPath = new QRadioButton(this);
  rbPath->setObjectName(QStringLiteral("rbPath"));
  rbPath->setChecked(true);
  rbList = new QRadioButton(this);
  rbList->setObjectName(QStringLiteral("rbList"));
  modes->addWidget(rbPath);
  modes->addWidget(rbList);
  modes->addStretch();
  column->addLayout(modes);
  txtChainPath = new TWubMemo(this);
  txtChainPath->setObjectName(QStringLiteral("txtChainPath"));
  txtChainPath->SetNoKashida(true);
  txtChainList = new TWubMemo(this);
  txtChainList->setObjectName(QStringLiteral("txtChainList"));
  // Without wrapping, each visible line is one name, as ChainNames splits the list at line breaks.
  txtChainList->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtChainList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  for (TWubMemo* memo : {txtChainPath, txtChainList}) {
    memo->SetRightToLeft(true);
    memo->SetAutoBiDI(false);
    column->addWidget(memo, 1);
    // A pasted text loses its diacritics and tatweel.
    connect(memo, &TWubCustomMemo::OnPaste, this,
            [memo] { memo->SetText(RemoveDiacritics(memo->Text())); });
  }
  auto* buttons = new QHBoxLayout;
  btOk = new QPushButton(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btCancel = new QPushButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  column->addLayout(buttons);
  resize(420, 260);

  // After each click the other button is set to the opposite state, and the shown memo follows.
  connect(rbPath, &QRadioButton::clicked, this, [this] {
    rbList->setChecked(!rbPath->isChecked());
    UpdateChainMode();
  });
  connect(rbList, &QRadioButton::clicked, this, [this] {
    rbPath->setChecked(!rbList->isChecked());
    UpdateChainMode();
  });
  connect(btOk, &QPushButton::clicked, this, &TfrmAddChain::btOkClick);
  connect(btCancel, &QPushButton::clicked, this, [this] {
    // Cleared here as well, so a cancel never reads as confirmed.
    Confirmed = false;
    reject();
  });
  UpdateChainMode();
}

// Runs on every show, so a reused dialog starts with both memos blank and unconfirmed, in the last
// chosen mode.
void TfrmAddChain::Prepare() {
  setWindowTitle(_("Add Lineage"));
  btOk->setText(_("&OK"));
  btCancel->setText(_("&Cancel"));
  rbPath->setText(_("Lineage Text") + QStringLiteral(":"));
  rbList->setText(_("Lineage List") + QStringLiteral(":"));
  // The grey cue of an empty memo stands for the cover panel over it.
  txtChainPath->SetTextHint(_("Name son of Name son of Name .."));
  // The hint lines go son first, the order the list mode reads them in.
  txtChainList->SetTextHint(TranslateLines({"Son", "Father", "Grandfather", "GrandGrandfather"}));
  lbl_Help->setText(_("Write lineage as text or list."));
  txtChainPath->clear();
  txtChainList->clear();
  Confirmed = false;
  UpdateChainMode();
}

void TfrmAddChain::showEvent(QShowEvent* event) {
  Prepare();
  QDialog::showEvent(event);
}

void TfrmAddChain::UpdateChainMode() {
  txtChainPath->setVisible(rbPath->isChecked());
  txtChainList->setVisible(rbList->isChecked());
  (rbList->isChecked() ? txtChainList : txtChainPath)->setFocus();
}

// List-mode lines are trimmed but not normalised. Empty lines stay as empty names, which
// InsertChain skips. The comma count from SplitNameChain is not used.
QStringList TfrmAddChain::ChainNames() const {
  QStringList names;
  if (rbList->isChecked()) {
    for (const QString& line : txtChainList->Text().split(QLatin1Char('\n'))) names << TrimText(line);
  } else {
    SplitNameChain(txtChainPath->Text(), names);
    for (QString& name : names) name = NormalizeChainName(TrimText(name));
  }
  return names;
}

// Walks from the oldest name down. The first person inserted gets FatherId and MotherId; each
// later one gets the previous person as father and "0" as mother. For ["A", "", "C"]: C goes under
// FatherId, A becomes C's son, and LastPersonId ends as A. With only empty names it returns true
// and leaves LastPersonId unchanged.
bool TfrmAddChain::InsertChain() {
  const QStringList names = ChainNames();
  QString father = FatherId;
  QString mother = MotherId;
  for (qsizetype i = names.size() - 1; i >= 0; --i) {
    if (names.at(i).isEmpty()) continue;
    QString id;
    // Each person is added whole (his row and his family names) or not at all.
    TTransaction add(dm);
    if (!add.IsActive() || !InsertPerson(names.at(i), father, mother, id, QStringLiteral("m")) ||
        !CopyFamilyNamesFromFather(id) || !add.Commit())
      return false;
    mother = QStringLiteral("0");
    father = id;
    LastPersonId = id;
  }
  return true;
}

void TfrmAddChain::btOkClick() {
  bool inserted = false;
  {
    // The hourglass is scoped so it is gone before the dialog closes and any error box shows.
    THourglass hourglass;
    inserted = InsertChain();
  }
  // Set even when the insertion failed, because the persons added before the failure stay in the
  // tree. The error is shown only after the dialog has closed.
  Confirmed = true;
  accept();
  if (!inserted)
    ShowError(TreeWriteFailureText(_("Can't add the lineage. The persons added before the failure are kept.")));
}
