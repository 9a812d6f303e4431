#pragma once
// `PersonEditSession`: the edits one host (the data sheet, the quick editor) holds for the person
// it shows. The host registers its editable parts in the order they are saved (texts, pictures,
// dates, names, details); the session saves the changed ones, each under the id it was loaded for,
// before the host moves to another person, when the host flushes, and tells every other session
// which person was written, so a host showing that person takes the stored values of the fields it
// holds no edits of. A move whose save fails does not happen: the host stays with the edits.

#include "editing/uPersonEditPart.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class PersonEditSession : public QObject {
  Q_OBJECT

 public:
  explicit PersonEditSession(QObject* parent = nullptr);
  ~PersonEditSession() override;

  // Parts are saved in the order they were added. The session does not own them.
  void AddPart(IPersonEditPart* Part);
  void RemovePart(IPersonEditPart* Part);

  QString PersonId() const { return FPersonId; }
  bool Modified() const;
  // Saves every changed part under the person it was loaded for; false when a part could not save
  // (that part keeps its edits). Announces each person written.
  bool SaveChanges();
  // Saves the changes, then makes PersonId the session's person (the host loads the parts). When a
  // save fails the session stays with its person and its edits, and returns false.
  bool SwitchTo(const QString& PersonId);
  // Loads the part for the session's person unless it was loaded since the last switch.
  void EnsureLoaded(IPersonEditPart* Part);
  // Loads the part for the session's person now.
  void Load(IPersonEditPart* Part);
  bool IsLoaded(IPersonEditPart* Part) const { return FLoaded.contains(Part); }
  // Blanks every part holding edits, so the next save writes nothing of them.
  void DropChanges();
  // Another host wrote the session's person: every loaded part takes the stored values of the fields
  // it holds no edits of.
  void ReloadStored();

 signals:
  // Another session wrote the person this session shows.
  void PersonChangedElsewhere(const QString& PersonId);

 private:
  void Announce(const QString& PersonId);

  QList<IPersonEditPart*> FParts;
  QString FPersonId;
  QSet<IPersonEditPart*> FLoaded;  // loaded since the last switch
};
