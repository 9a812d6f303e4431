// The edit session of one host and the notice between the sessions of all hosts.
#include "editing/PersonEditSession.h"

#include "database/uVeroq_Db_Kinship.h"
#include "foundation/QivUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

namespace {

// Every live session, in creation order: the constructor adds it and the destructor removes it, so
// Announce and AnnounceTyping only ever reach sessions that still exist.
QList<PersonEditSession*>& Sessions() {
  static QList<PersonEditSession*> sessions;
  return sessions;
}

}  // namespace

PersonEditSession::PersonEditSession(QObject* parent) : QObject(parent) { Sessions().append(this); }

PersonEditSession::~PersonEditSession() { Sessions().removeOne(this); }

// A null or already added part is ignored, so the save order stays that of the first AddPart.
void PersonEditSession::AddPart(IPersonEditPart* Part) {
  if (Part && !FParts.contains(Part)) FParts.append(Part);
}

// Also forgets that the part was loaded, so adding it again makes EnsureLoaded load it afresh.
void PersonEditSession::RemovePart(IPersonEditPart* Part) {
  FParts.removeOne(Part);
  FLoaded.remove(Part);
}

bool PersonEditSession::Modified() const {
  for (const IPersonEditPart* part : FParts)
    if (part->Modified()) return true;
  return false;
}

QStringList PersonEditSession::UnsavedTexts() const {
  QStringList texts;
  for (const IPersonEditPart* part : FParts)
    if (part->Modified() && !texts.contains(part->UnsavedText())) texts.append(part->UnsavedText());
  return texts;
}

// Each person is announced once, even when several parts were loaded for him: texts and dates both
// loaded for "P1" give one Announce("P1"). A part that fails to save does not stop the parts after
// it.
bool PersonEditSession::SaveChanges(bool Explicit) {
  bool saved = true;
  QStringList written;
  for (IPersonEditPart* part : std::as_const(FParts)) {
    if (!part->Modified()) continue;
    // The id is read before SavePart, so it is the one the part's edits were loaded for.
    const QString id = TrimText(part->LoadedPersonId());
    if (!part->SavePart()) saved = false;
    if (!id.isEmpty() && !written.contains(id)) written.append(id);
  }
  for (const QString& id : std::as_const(written)) Announce(id, Explicit);
  return saved;
}

bool PersonEditSession::SwitchTo(const QString& PersonId) {
  if (!SaveChanges()) return false;
  FPersonId = PersonId;
  // Clearing the loaded set makes EnsureLoaded load every part for the new person.
  FLoaded.clear();
  return true;
}

void PersonEditSession::EnsureLoaded(IPersonEditPart* Part) {
  if (!FLoaded.contains(Part)) Load(Part);
}

void PersonEditSession::Load(IPersonEditPart* Part) {
  Part->LoadPart(FPersonId);
  FLoaded.insert(Part);
}

void PersonEditSession::DropChanges() {
  QStringList dropped;
  for (IPersonEditPart* part : std::as_const(FParts)) {
    if (!part->Modified()) continue;
    const QString id = TrimText(part->LoadedPersonId());
    if (!id.isEmpty() && !dropped.contains(id)) dropped.append(id);
    // Loading a blank id blanks the part, so its edits are gone.
    part->LoadPart(QString());
  }
  // Another host may show what was typed here (AnnounceTyping): it shows what is stored again.
  for (const QString& id : std::as_const(dropped)) Announce(id, false);
}

void PersonEditSession::ReloadStored(bool StoredWins) {
  // A part not loaded since the last switch is left alone; EnsureLoaded reads the stored values
  // when it is needed.
  for (IPersonEditPart* part : std::as_const(FParts))
    if (FLoaded.contains(part)) part->ReloadStored(StoredWins);
}

void PersonEditSession::Announce(const QString& PersonId, bool StoredWins) {
  // The session's own id is trimmed before the compare; the announced id was trimmed by the
  // caller.
  for (PersonEditSession* other : Sessions())
    if (other != this && TrimText(other->FPersonId) == PersonId)
      emit other->PersonChangedElsewhere(PersonId, StoredWins);
}

void AnnounceTyping(const IPersonEditPart& Part, const QWidget& Box) {
  const QString id = TrimText(Part.LoadedPersonId());
  // A part loaded for no one has no person to share the typing with.
  if (id.isEmpty()) return;
  for (PersonEditSession* session : Sessions()) session->TakeTyping(Part, id, Box);
}

void PersonEditSession::TakeTyping(const IPersonEditPart& Typed, const QString& PersonId, const QWidget& Box) {
  // The session that holds the typed part is skipped, so the typing is never copied back onto
  // itself.
  if (FParts.contains(const_cast<IPersonEditPart*>(&Typed))) return;
  for (IPersonEditPart* part : std::as_const(FParts))
    if (FLoaded.contains(part) && SamePersonId(part->LoadedPersonId(), PersonId)) part->TakeTypedElsewhere(Box);
}

// True when To is of the same kind as From, whether or not its value changed. Texts are set only
// when they differ, so an equal value does not fire a change in To. A check box is always set.
bool CopyBoxValue(const QWidget& From, QWidget& To) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(&From)) {
    auto* own = qobject_cast<QLineEdit*>(&To);
    if (own && own->text() != edit->text()) own->setText(edit->text());
    return own;
  }
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&From)) {
    auto* own = qobject_cast<QPlainTextEdit*>(&To);
    if (own && own->toPlainText() != memo->toPlainText()) own->setPlainText(memo->toPlainText());
    return own;
  }
  if (const auto* box = qobject_cast<const QCheckBox*>(&From)) {
    auto* own = qobject_cast<QCheckBox*>(&To);
    if (own) own->setChecked(box->isChecked());
    return own;
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(&From)) {
    auto* own = qobject_cast<QComboBox*>(&To);
    if (own && own->currentText() != combo->currentText()) own->setEditText(combo->currentText());
    return own;
  }
  return false;
}
