#pragma once
// `PersonEditSession`: the edits one host (the data sheet, the quick editor) holds for the person
// it shows. The host registers its editable parts in the order they are saved (texts, pictures,
// dates, names, details); the session saves the changed ones, each under the id it was loaded for,
// before the host moves to another person, when the host flushes, and tells every other session
// which person was written, so a host showing that person takes the stored values of the fields it
// holds no edits of (and, after the user's Save, of the fields written, over edits of them). A move
// whose save fails does not happen: the host stays with the edits. What the user types in one host
// goes to the same field of every other host showing the person (AnnounceTyping), whose own edit
// of that field is given up: a field has one pending edit, the last one typed.

#include "editing/uPersonEditPart.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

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
  // The UnsavedText of every part holding edits, without repeats.
  QStringList UnsavedTexts() const;
  // Saves every changed part under the person it was loaded for; false when a part could not save
  // (that part keeps its edits). Announces each person written: the values of an Explicit save (the
  // user's Save command) replace the other hosts' pending edits of the same fields, those of a save
  // on the way elsewhere (moving on, before a command) leave them pending.
  bool SaveChanges(bool Explicit = false);
  // Saves the changes, then makes PersonId the session's person (the host loads the parts). When a
  // save fails the session stays with its person and its edits, and returns false.
  bool SwitchTo(const QString& PersonId);
  // Loads the part for the session's person unless it was loaded since the last switch.
  void EnsureLoaded(IPersonEditPart* Part);
  // Loads the part for the session's person now.
  void Load(IPersonEditPart* Part);
  bool IsLoaded(IPersonEditPart* Part) const { return FLoaded.contains(Part); }
  // Blanks every part holding edits, so the next save writes nothing of them; the other hosts
  // showing their person show what is stored of the fields they hold no edits of.
  void DropChanges();
  // The session's person was written elsewhere: every loaded part takes the stored values of the
  // fields it holds no edits of, and with StoredWins those of the fields written since (part's
  // ReloadStored).
  void ReloadStored(bool StoredWins);

 signals:
  // Another session wrote the person this session shows; StoredWins: by the user's Save command.
  void PersonChangedElsewhere(const QString& PersonId, bool StoredWins);

 private:
  friend void AnnounceTyping(const IPersonEditPart& Part, const QWidget& Box);
  void Announce(const QString& PersonId, bool StoredWins);
  // Typed, a part of another session, took the user's typing in Box for PersonId: every part of
  // this session loaded for him takes it (TakeTypedElsewhere).
  void TakeTyping(const IPersonEditPart& Typed, const QString& PersonId, const QWidget& Box);

  QList<IPersonEditPart*> FParts;
  QString FPersonId;
  QSet<IPersonEditPart*> FLoaded;  // loaded since the last switch
};
