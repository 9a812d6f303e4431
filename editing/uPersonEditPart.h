#pragma once
// One editable part of a person's data shown by a host (the data sheet, the quick editor): it loads
// a person, knows whether the user changed it since, and saves under the id it was loaded for, so
// that a host switching persons never writes one person's edits onto another. Two hosts may show
// the same person: a part writes only the fields the user changed over the values stored now, and
// when the other host wrote the person it shows every field the user did not change as stored; a
// field the user's own Save command (or a tree command) stored since replaces an edit of it too.
// A field typed in one host is typed for both: the other host's part shows the text and gives up
// its own edit of that field (AnnounceTyping), so the last typing of a field is its only edit.

#include <QObject>
#include <QString>
#include <QWidget>

class IPersonEditPart {
 public:
  virtual ~IPersonEditPart() = default;
  // Shows the person's stored values; an empty id blanks the part. Clears Modified().
  virtual void LoadPart(const QString& PersonId) = 0;
  virtual QString LoadedPersonId() const = 0;
  // True when the user changed something since the last load or save.
  virtual bool Modified() const = 0;
  // Writes the fields the user changed under LoadedPersonId(), over the values stored now, and
  // clears Modified(). Without changes it writes nothing and returns true; false when a write failed
  // (the user was told why, the edits stay).
  virtual bool SavePart() = 0;
  // The person was written elsewhere: every field the user did not change shows the stored value;
  // with StoredWins (the write was the user's explicit action), so does every field written since
  // the part's last read or write, whose edit is dropped: the later action wins. The other fields
  // the user changed keep what was typed and stay pending.
  virtual void ReloadStored(bool StoredWins) = 0;
  // Another host's part loaded for the same person took the user's typing in Box: when this part has
  // a box of that name (the same field), it shows Box's value there and gives up its own edit of
  // that field, which is written no more. Parts without such a box ignore it.
  virtual void TakeTypedElsewhere(const QWidget& Box) { Q_UNUSED(Box); }
  // While Modified() after a save that failed: what of the edits is not stored, in a line for the
  // user ("The name could not be saved."); the host's question names only that.
  virtual QString UnsavedText() const = 0;
};

// The user typed (or clicked) in Box of Part: the last typing of a field is the pending edit of
// that field, in whichever host it was typed, so every other host's part loaded for the same
// person takes the value (TakeTypedElsewhere). Called for the user's own input only.
void AnnounceTyping(const IPersonEditPart& Part, const QWidget& Box);

// Puts the value of From (a line edit, memo, check box or editable combo box) into To, a box of
// the same kind; false when they are not.
bool CopyBoxValue(const QWidget& From, QWidget& To);

// Copies into Target each of the Fields in which Edited differs from Loaded: with Loaded the values
// a part showed at its load and Edited those it shows now, the fields the user changed.
template <typename Record, typename... Members>
void TakeEditedFields(Record& Target, const Record& Loaded, const Record& Edited, Members... Fields) {
  ((Edited.*Fields != Loaded.*Fields ? void(Target.*Fields = Edited.*Fields) : void()), ...);
}

// A reload that keeps the user's edits: Shown() gives the record the controls show, Show(R) puts R
// into them and Take(Target, Loaded, Edited) is a TakeEditedFields over the part's fields. The
// fields changed since the load (Loaded) keep what was typed and the rest show Stored, but with
// StoredWins a field stored since StoredBefore (the stored record as the part last read or wrote
// it) shows the stored value, also when the user had changed it: the later write wins and the older
// text is not written back. Loaded then holds the shown values but for the edits still pending, and
// StoredBefore Stored. True while an edit is still pending.
template <typename Record, typename ShownFn, typename ShowFn, typename TakeFn>
bool ShowStoredKeepingEdits(const Record& Stored, Record& StoredBefore, Record& Loaded, bool StoredWins,
                            ShownFn Shown, ShowFn Show, TakeFn Take) {
  Record edited = Shown();
  Record base = Loaded;
  if (StoredWins) {  // a field stored since counts as unedited, with the stored value on both sides
    Take(edited, StoredBefore, Stored);
    Take(base, StoredBefore, Stored);
  }
  Record merged = Stored;
  Take(merged, base, edited);
  Show(merged);
  Record loaded = Shown();
  Take(loaded, edited, base);
  Loaded = loaded;
  StoredBefore = Stored;
  return !(Shown() == Loaded);
}

// TakeTypedElsewhere for a part whose boxes are children of Root: Shown() gives the record the
// boxes show and Take is a TakeEditedFields over the part's fields. Box's value goes into the box
// of the same name while Filling is set (the part's change events stay quiet), and Loaded takes
// the field's new value, so the field counts as unedited here. True when the part has such a box.
template <typename Record, typename ShownFn, typename TakeFn>
bool TakeTypedValue(QObject& Root, const QWidget& Box, Record& Loaded, bool& Filling, ShownFn Shown, TakeFn Take) {
  if (Box.objectName().isEmpty()) return false;
  auto* own = Root.findChild<QWidget*>(Box.objectName());
  if (!own || own == &Box) return false;
  const Record before = Shown();
  Filling = true;
  const bool copied = CopyBoxValue(Box, *own);
  Filling = false;
  if (copied) Take(Loaded, before, Shown());
  return copied;
}
