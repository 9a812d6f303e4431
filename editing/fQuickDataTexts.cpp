// The summary, notes and bookmark memos of the quick data editor.
#include "editing/fQuickDataTexts.h"

#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheetTexts.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

#include <QPlainTextEdit>
#include <QWheelEvent>

using Tr::_;

TQuickTexts::TQuickTexts(QPlainTextEdit* Briefing, QPlainTextEdit* Notes, QPlainTextEdit* Bookmark, QObject* parent)
    : QObject(parent), FBriefing(Briefing), FNotes(Notes), FBookmark(Bookmark) {
  // changed refers to one of the member flags, so the reference stays valid for as long as the
  // connected lambda can run.
  const auto watch = [this](QPlainTextEdit* memo, bool& changed) {
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, &changed] {
      // FFilling is set while the code fills the memos itself, so only typing marks a memo as
      // changed.
      if (FFilling) return;
      changed = true;
      AnnounceTyping(*this, *memo);
    });
    // Wheel events go to the viewport, not the memo, so the filter is installed there.
    memo->viewport()->installEventFilter(this);
  };
  watch(FBriefing, FBriefingChanged);
  watch(FNotes, FNotesChanged);
  watch(FBookmark, FBookmarkChanged);
}

void TQuickTexts::LoadPart(const QString& PersonId) {
  FPersonId = PersonId;
  TPersonText text;
  QString bookmark;
  // A blank id skips the reads, so the memos and stored copies become empty.
  if (!TrimText(PersonId).isEmpty()) {
    ReadPersonText(PersonId, text);
    GetPersonBookmarkNotes(PersonId, bookmark);
  }
  FFilling = true;
  FBriefing->setPlainText(text.briefing);
  FNotes->setPlainText(text.notes);
  FBookmark->setPlainText(bookmark);
  FFilling = false;
  // The flags are cleared after the fill; the stored copies record what was read so later reloads
  // can compare against it.
  FBriefingChanged = FNotesChanged = FBookmarkChanged = false;
  FStoredBriefing = text.briefing;
  FStoredNotes = text.notes;
  FStoredBookmark = bookmark;
}

void TQuickTexts::ReloadStored(bool StoredWins) {
  TPersonText text;
  // A blank id or a failed read leaves the memos and flags untouched.
  if (TrimText(FPersonId).isEmpty() || !ReadPersonText(FPersonId, text)) return;
  QString bookmark;
  GetPersonBookmarkNotes(FPersonId, bookmark);
  FFilling = true;
  ReloadMemo(FBriefing, FBriefingChanged, FStoredBriefing, text.briefing, StoredWins);
  ReloadMemo(FNotes, FNotesChanged, FStoredNotes, text.notes, StoredWins);
  ReloadMemo(FBookmark, FBookmarkChanged, FStoredBookmark, bookmark, StoredWins);
  FFilling = false;
}

// Only summary and notes take text typed in another window; the bookmark memo is left as it is.
void TQuickTexts::TakeTypedElsewhere(const QWidget& Box) {
  FFilling = true;
  TakeTypedMemo(FBriefing, FBriefingChanged, Box);
  TakeTypedMemo(FNotes, FNotesChanged, Box);
  FFilling = false;
}

QString TQuickTexts::UnsavedText() const {
  // Summary or notes pending gives the notes message; otherwise the bookmark is named.
  if (FBriefingChanged || FNotesChanged) return _("The notes could not be saved.");
  return _("The bookmark could not be saved.");
}

bool TQuickTexts::SavePart() {
  if (TrimText(FPersonId).isEmpty()) {  // typed into a blank editor: there is no person to write
    FBriefingChanged = FNotesChanged = FBookmarkChanged = false;
    return true;
  }
  // Both saves run even when the first fails, so a bookmark edit is still written; the result is
  // false if either failed.
  const bool texts = SaveTexts();
  const bool bookmark = SaveBookmark();
  return texts && bookmark;
}

bool TQuickTexts::SaveTexts() {
  if (!FBriefingChanged && !FNotesChanged) return true;
  const QString notes = FNotes->toPlainText();
  const QString briefing = FBriefing->toPlainText();
  // Only changed memos are passed; a null pointer leaves that text as stored. Example: only the
  // notes edited passes &notes and nullptr.
  if (!WriteEditedPersonText(FPersonId, FNotesChanged ? &notes : nullptr, FBriefingChanged ? &briefing : nullptr)) {
    ShowError(TreeWriteFailureText(_("The notes could not be saved.")));
    return false;
  }
  FBriefingChanged = FNotesChanged = false;
  TPersonText written;
  // The text is read back, so the stored copies hold what was actually written rather than what
  // was typed.
  ReadPersonText(FPersonId, written);
  FStoredBriefing = written.briefing;
  FStoredNotes = written.notes;
  return true;
}

bool TQuickTexts::SaveBookmark() {
  if (!FBookmarkChanged) return true;
  const QString typed = FBookmark->toPlainText();
  // A memo of only whitespace counts as blank and deletes the bookmark.
  if (TrimText(typed).isEmpty()) {
    DeletePersonBookmark(FPersonId);  // false only when there was no bookmark to delete
  } else if (!SavePersonBookmark(FPersonId, typed)) {
    ShowError(TreeWriteFailureText(_("The bookmark could not be saved.")));
    return false;
  }
  FBookmarkChanged = false;
  // Cleared first, so the stored copy does not keep the old text if the read fills in nothing.
  FStoredBookmark.clear();
  GetPersonBookmarkNotes(FPersonId, FStoredBookmark);
  return true;
}

bool TQuickTexts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    for (QPlainTextEdit* memo : {FBriefing, FNotes, FBookmark}) {
      // Only a Ctrl-wheel over one of the three memo viewports is taken; returning true keeps it
      // from also scrolling the memo.
      if (watched != memo->viewport() || !(wheel->modifiers() & Qt::ControlModifier)) continue;
      QFont font = memo->font();
      font.setPointSize(MemoFontSizeAfterWheel(font.pointSize(), wheel->angleDelta().y()));
      memo->setFont(font);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
