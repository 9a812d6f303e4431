// The notes and summary memos of the data sheet.
#include "editing/fmDataSheetTexts.h"

#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

#include <QPlainTextEdit>
#include <QWheelEvent>

using Tr::_;

// Worked values: PointSize 6 with Delta -120 gives 5, and 5 stays 5. PointSize 18 with Delta 120
// gives 19, and 19 stays 19. A zero Delta never changes the size.
int MemoFontSizeAfterWheel(int PointSize, int Delta) {
  if (Delta < 0 && PointSize >= 6) return PointSize - 1;
  if (Delta > 0 && PointSize <= 18) return PointSize + 1;
  return PointSize;
}

// The stored record is read first, so a null text keeps what is stored now rather than what was
// loaded. A failed read returns false before anything is written.
bool WriteEditedPersonText(const QString& PersonId, const QString* Notes, const QString* Briefing) {
  TPersonText text;
  if (!ReadPersonText(PersonId, text)) return false;
  if (Notes) text.notes = TrimText(*Notes);
  if (Briefing) text.briefing = TrimText(*Briefing);
  return WritePersonText(PersonId, text);
}

// Example: StoredWins true, Before "a", Stored "b", memo edited. Changed is cleared and the memo
// shows "b". With StoredWins false the edit keeps its text. Only Before moves to "b".
void ReloadMemo(QPlainTextEdit* Memo, bool& Changed, QString& Before, const QString& Stored, bool StoredWins) {
  if (StoredWins && Stored != Before) Changed = false;
  if (!Changed && Memo->toPlainText() != Stored) Memo->setPlainText(Stored);
  Before = Stored;
}

// The memos are matched by object name, and Changed is cleared only when CopyBoxValue reports that
// it took the value.
void TakeTypedMemo(QPlainTextEdit* Memo, bool& Changed, const QWidget& Box) {
  if (Memo->objectName() == Box.objectName() && CopyBoxValue(Box, *Memo)) Changed = false;
}

TSheetTexts::TSheetTexts(QPlainTextEdit* Notes, QPlainTextEdit* Briefing, QObject* parent)
    : QObject(parent), FNotes(Notes), FBriefing(Briefing) {
  // The handler holds a reference to the member flag. It is connected with this as context, so it
  // does not outlive the part. FFilling keeps programmatic fills from counting as typing.
  const auto watch = [this](QPlainTextEdit* memo, bool& changed) {
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, &changed] {
      if (FFilling) return;
      changed = true;
      AnnounceTyping(*this, *memo);
    });
    // The filter sits on the viewport because a plain text edit receives its wheel events there.
    memo->viewport()->installEventFilter(this);
  };
  watch(FNotes, FNotesChanged);
  watch(FBriefing, FBriefingChanged);
}

void TSheetTexts::LoadPart(const QString& PersonId) {
  FPersonId = PersonId;
  TPersonText text;
  // A blank id reads nothing and empties both memos. The result of the read is not checked here.
  if (!TrimText(PersonId).isEmpty()) ReadPersonText(PersonId, text);
  FFilling = true;
  FNotes->setPlainText(text.notes);
  FBriefing->setPlainText(text.briefing);
  FFilling = false;
  // The flags are cleared after the fill, and the stored copies become the Before values that
  // ReloadMemo compares against.
  FNotesChanged = FBriefingChanged = false;
  FStoredNotes = text.notes;
  FStoredBriefing = text.briefing;
}

void TSheetTexts::ReloadStored(bool StoredWins) {
  TPersonText text;
  // With no person, or a failed read, the memos and flags stay as they are.
  if (TrimText(FPersonId).isEmpty() || !ReadPersonText(FPersonId, text)) return;
  FFilling = true;
  ReloadMemo(FNotes, FNotesChanged, FStoredNotes, text.notes, StoredWins);
  ReloadMemo(FBriefing, FBriefingChanged, FStoredBriefing, text.briefing, StoredWins);
  FFilling = false;
}

void TSheetTexts::TakeTypedElsewhere(const QWidget& Box) {
  FFilling = true;
  TakeTypedMemo(FNotes, FNotesChanged, Box);
  TakeTypedMemo(FBriefing, FBriefingChanged, Box);
  FFilling = false;
}

QString TSheetTexts::UnsavedText() const { return _("The notes could not be saved."); }

void TSheetTexts::Clear() { LoadPart(QString()); }

bool TSheetTexts::SavePart() {
  if (!Modified()) return true;
  if (TrimText(FPersonId).isEmpty()) {  // typed into a blank sheet: there is no person to write
    FNotesChanged = FBriefingChanged = false;
    return true;
  }
  const QString notes = FNotes->toPlainText();
  const QString briefing = FBriefing->toPlainText();
  // Only an edited memo passes a text; the other passes null and keeps the stored value.
  if (!WriteEditedPersonText(FPersonId, FNotesChanged ? &notes : nullptr, FBriefingChanged ? &briefing : nullptr)) {
    ShowError(TreeWriteFailureText(_("The notes could not be saved.")));
    return false;
  }
  FNotesChanged = FBriefingChanged = false;
  // The part reads back after writing, so the stored copies hold the trimmed texts as stored. A
  // later ReloadMemo compares against these.
  TPersonText written;
  ReadPersonText(FPersonId, written);
  FStoredNotes = written.notes;
  FStoredBriefing = written.briefing;
  return true;
}

bool TSheetTexts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    QPlainTextEdit* memo = watched == FNotes->viewport() ? FNotes : watched == FBriefing->viewport() ? FBriefing : nullptr;
    // Only Ctrl with the wheel changes the font, and returning true keeps the memo from scrolling.
    // Without Ctrl the event goes on and the memo scrolls.
    if (memo && (wheel->modifiers() & Qt::ControlModifier)) {
      QFont font = memo->font();
      font.setPointSize(MemoFontSizeAfterWheel(font.pointSize(), wheel->angleDelta().y()));
      memo->setFont(font);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
