#pragma once
// The data sheet's two memos, the person's notes and summary, as one editable part: loaded with
// ReadPersonText, written trimmed with WritePersonText; only an edited memo is written, so a text
// another window stored since the load stays. Ctrl + mouse wheel over a memo changes its
// font size by one point within 5 to 19 points.

#include "editing/uPersonEditPart.h"

#include <QObject>
#include <QString>

class QPlainTextEdit;

// The font size after one wheel notch: down (Delta < 0) while at least 6, up while at most 18.
int MemoFontSizeAfterWheel(int PointSize, int Delta);
// Writes the texts given, trimmed, over the person's stored ones; a null text keeps the stored one.
// False when the write failed.
bool WriteEditedPersonText(const QString& PersonId, const QString* Notes, const QString* Briefing);
// A memo read again after another window wrote its person (the caller keeps its change events
// quiet): an unedited memo shows the stored text; with StoredWins so does one whose text was stored
// since its last read or write (Before), over an edit of it (the later action wins). Before becomes
// Stored.
void ReloadMemo(QPlainTextEdit* Memo, bool& Changed, QString& Before, const QString& Stored, bool StoredWins);
// Another host's memo Box took the user's typing: when it is Memo's text (the same name), Memo shows
// it and gives up its own edit (the caller keeps its change events quiet).
void TakeTypedMemo(QPlainTextEdit* Memo, bool& Changed, const QWidget& Box);

class TSheetTexts : public QObject, public IPersonEditPart {
  Q_OBJECT

 public:
  TSheetTexts(QPlainTextEdit* Notes, QPlainTextEdit* Briefing, QObject* parent);

  // ---- IPersonEditPart ----
  void LoadPart(const QString& PersonId) override;
  QString LoadedPersonId() const override { return FPersonId; }
  bool Modified() const override { return FNotesChanged || FBriefingChanged; }
  // A failed write is reported and the edits stay.
  bool SavePart() override;
  void ReloadStored(bool StoredWins) override;
  void TakeTypedElsewhere(const QWidget& Box) override;
  QString UnsavedText() const override;
  // Empties both memos (no person).
  void Clear();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* FNotes;
  QPlainTextEdit* FBriefing;
  QString FPersonId;
  bool FNotesChanged = false;
  bool FBriefingChanged = false;
  bool FFilling = false;
  QString FStoredNotes;  // the stored texts as the part last read or wrote them
  QString FStoredBriefing;
};
