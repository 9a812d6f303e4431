// The add-children dialog.
#include "editing/fAddChildren.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "controls/WubControls.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/uAddChildrenPlan.h"
#include "editing/uPastedNames.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

using Tr::_;

// Builds the dialog: the parent's name on top, two memos side by side (sons left, daughters right)
// and OK and Cancel at the bottom right.
TfrmAddChildren::TfrmAddChildren(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddChildren"));
  lblPersonName = new QLabel(this);
  lblPersonName->setObjectName(QStringLiteral("lblPersonName"));
  // Plain text keeps a name that holds markup characters from being read as rich text.
  lblPersonName->setTextFormat(Qt::PlainText);
  lblPersonName->setStyleSheet(QStringLiteral("font-weight: bold"));
  lbl_Sons = new QLabel(this);
  lbl_Daughters = new QLabel(this);
  txtChildMale = new TWubMemo(this);
  txtChildMale->setObjectName(QStringLiteral("txtChildMale"));
  txtChildFemale = new TWubMemo(this);
  txtChildFemale->setObjectName(QStringLiteral("txtChildFemale"));
  for (TWubMemo* memo : {txtChildMale, txtChildFemale}) {
    // Without wrapping, each visible line is one name; Tab moves to the other memo instead of
    // putting a tab into a name.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(true);
    // Both memos share one paste handler, which learns which memo was pasted into from the
    // signal's first argument.
    connect(memo, &TWubCustomMemo::OnPaste, this, &TfrmAddChildren::SplitPaste);
  }
  btOk = new QPushButton(this);
  btCancel = new QPushButton(this);
  connect(btOk, &QPushButton::clicked, this, &TfrmAddChildren::Confirm);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* memos = new QGridLayout;
  memos->addWidget(lbl_Sons, 0, 0);
  memos->addWidget(lbl_Daughters, 0, 1);
  memos->addWidget(txtChildMale, 1, 0);
  memos->addWidget(txtChildFemale, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  auto* column = new QVBoxLayout(this);
  column->addWidget(lblPersonName);
  // Stretch 1 gives the memos all the height the window gains when it is resized.
  column->addLayout(memos, 1);
  column->addLayout(buttons);
  resize(460, 380);
}

void TfrmAddChildren::TranslateTexts() {
  setWindowTitle(_(QStringLiteral("Add Children")));
  lbl_Sons->setText(_(QStringLiteral("Sons")));
  lbl_Daughters->setText(_(QStringLiteral("Daughters")));
  btOk->setText(_(QStringLiteral("&OK")));
  btCancel->setText(_(QStringLiteral("&Cancel")));
}

// Leaves Confirmed and the memos alone; Prepare resets those.
void TfrmAddChildren::ClearFields() {
  FatherId.clear();
  MotherId.clear();
  ParentName.clear();
  ParentGender.clear();
}

void TfrmAddChildren::Prepare() {
  // The texts are set on every Prepare, so a change of language shows the next time the dialog
  // opens.
  TranslateTexts();
  Confirmed = false;
  lblPersonName->setText(ParentName);
  txtChildMale->clear();
  txtChildFemale->clear();
  txtChildMale->setFocus();
}

void TfrmAddChildren::Confirm() {
  // Each memo line becomes a planned son or daughter, numbered from a base birth order taken from
  // the two parent ids.
  const QList<TPlannedChild> children = PlanChildren(MemoLines(txtChildMale->Text()),
                                                     MemoLines(txtChildFemale->Text()),
                                                     BaseBirthOrder(FatherId, MotherId));
  TAddChildrenOutcome outcome;
  {
    THourglass hourglass;
    outcome = InsertPlannedChildren(children, FatherId, MotherId, ParentGender);
  }
  // Children written before a failure are kept, so Confirmed can be true after an error, and the
  // dialog closes either way. Example: five planned and the third write fails, so Added is 2,
  // Confirmed is true, and the message says 2 were added.
  Confirmed = outcome.Added > 0;
  if (outcome.Failed)
    ShowError(TreeWriteFailureText(
        SafeFormat(_(QStringLiteral("Adding the children stopped at an error; %d of them were added.")),
                   {QString::number(outcome.Added)})));
  accept();
}

void TfrmAddChildren::SplitPaste(TWubCustomMemo* Memo, const QString& Pasted) {
  const QString text = Memo->Text();
  // The caret sits just after the pasted text, so the pasted part is the Pasted.size() characters
  // before it; qMax keeps start at 0. Example: a memo holding "Omar\n" gets "Ali and Sara" (12
  // characters) pasted, which puts the caret at 17, so start is 5 and the parts are "Omar\n", the
  // paste and "".
  const int end = Memo->textCursor().position();
  const int start = qMax(0, end - int(Pasted.size()));
  // The translated word for "and" is passed along with the text before, inside and after the
  // paste.
  const TPastedNames names = SplitPastedNames(text.left(start), text.mid(start, end - start), text.mid(end),
                                              _(QStringLiteral("and")));
  Memo->SetText(names.Text);
  // The caret goes to names.Caret after the new text is set, so typing continues where
  // SplitPastedNames put it.
  QTextCursor cursor = Memo->textCursor();
  cursor.setPosition(names.Caret);
  Memo->setTextCursor(cursor);
}
