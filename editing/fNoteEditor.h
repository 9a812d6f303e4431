#pragma once
// The note editor TfrmEditNote: a small modal window with one memo for a note text, used for
// bookmark notes (the bookmarks window and the tree's "Bookmark" command, which reaches it through
// Coordinator().EditNote). The caller gives the caption and the text and reads back whether the
// user confirmed and the edited text. frmEditNote() is the program's one instance.

#include <QDialog>
#include <QString>

class QPushButton;
class TWubMemo;

class TfrmEditNote : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEditNote(QWidget* parent = nullptr);

  bool Confirmed = false;

  // Shows Text under Caption modally; true when confirmed, Text then holding the edited note.
  // Text is left as it was otherwise.
  bool Edit(const QString& Caption, QString& Text);
  // What showing does: the button captions, Confirmed false, the focus to the memo.
  void Prepare();
  // btOk: Confirmed true, closed.
  void Confirm();
  // btCancel, Escape (also in the memo) and the close button: Confirmed false, closed.
  void reject() override;

  TWubMemo* txtNote;
  QPushButton* btOk;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The program's one note editor, made on first use.
TfrmEditNote& frmEditNote();
