#pragma once
// The quick data editor's three memos as one editable part: the person's summary and notes
// (ReadPersonText / WritePersonText) and the person's bookmark note. Only the memos the user edited
// are written, so a save never overwrites a text or a bookmark that another window stored since
// the load. Ctrl + mouse wheel over a memo changes its font size as on the data sheet.

#include "editing/uPersonEditPart.h"

#include <QObject>
#include <QString>

class QPlainTextEdit;

class TQuickTexts : public QObject, public IPersonEditPart {
  Q_OBJECT

 public:
  TQuickTexts(QPlainTextEdit* Briefing, QPlainTextEdit* Notes, QPlainTextEdit* Bookmark, QObject* parent);

  // ---- IPersonEditPart ----
  void LoadPart(const QString& PersonId) override;
  QString LoadedPersonId() const override { return FPersonId; }
  bool Modified() const override { return FBriefingChanged || FNotesChanged || FBookmarkChanged; }
  // Summary and notes are written trimmed, an edited one over the stored other. A bookmark memo
  // left blank deletes the person's bookmark; any other text is stored as typed. A failed write is
  // reported and that memo keeps its edit.
  bool SavePart() override;
  void ReloadStored(bool StoredWins) override;
  void TakeTypedElsewhere(const QWidget& Box) override;
  QString UnsavedText() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool SaveTexts();
  bool SaveBookmark();

  QPlainTextEdit* FBriefing;
  QPlainTextEdit* FNotes;
  QPlainTextEdit* FBookmark;
  QString FPersonId;
  bool FBriefingChanged = false;
  bool FNotesChanged = false;
  bool FBookmarkChanged = false;
  bool FFilling = false;
  QString FStoredBriefing;  // the stored texts as the part last read or wrote them
  QString FStoredNotes;
  QString FStoredBookmark;
};
