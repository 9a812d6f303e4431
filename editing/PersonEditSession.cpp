// The edit session of one host and the notice between the sessions of all hosts.
#include "editing/PersonEditSession.h"

#include "foundation/QivUtil.h"

#include <QStringList>

namespace {

QList<PersonEditSession*>& Sessions() {
  static QList<PersonEditSession*> sessions;
  return sessions;
}

}  // namespace

PersonEditSession::PersonEditSession(QObject* parent) : QObject(parent) { Sessions().append(this); }

PersonEditSession::~PersonEditSession() { Sessions().removeOne(this); }

void PersonEditSession::AddPart(IPersonEditPart* Part) {
  if (Part && !FParts.contains(Part)) FParts.append(Part);
}

void PersonEditSession::RemovePart(IPersonEditPart* Part) {
  FParts.removeOne(Part);
  FLoaded.remove(Part);
}

bool PersonEditSession::Modified() const {
  for (const IPersonEditPart* part : FParts)
    if (part->Modified()) return true;
  return false;
}

bool PersonEditSession::SaveChanges(bool Explicit) {
  bool saved = true;
  QStringList written;
  for (IPersonEditPart* part : std::as_const(FParts)) {
    if (!part->Modified()) continue;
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
  for (IPersonEditPart* part : std::as_const(FParts))
    if (part->Modified()) part->LoadPart(QString());
}

void PersonEditSession::ReloadStored(bool StoredWins) {
  for (IPersonEditPart* part : std::as_const(FParts))
    if (FLoaded.contains(part)) part->ReloadStored(StoredWins);
}

void PersonEditSession::Announce(const QString& PersonId, bool StoredWins) {
  for (PersonEditSession* other : Sessions())
    if (other != this && TrimText(other->FPersonId) == PersonId)
      emit other->PersonChangedElsewhere(PersonId, StoredWins);
}
