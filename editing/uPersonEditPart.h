#pragma once
// One editable part of a person's data shown by a host (the data sheet, the quick editor): it loads
// a person, knows whether the user changed it since, and saves under the id it was loaded for, so
// that a host switching persons never writes one person's edits onto another.

#include <QString>

class IPersonEditPart {
 public:
  virtual ~IPersonEditPart() = default;
  // Shows the person's stored values; an empty id blanks the part. Clears Modified().
  virtual void LoadPart(const QString& PersonId) = 0;
  virtual QString LoadedPersonId() const = 0;
  // True when the user changed something since the last load or save.
  virtual bool Modified() const = 0;
  // Writes the changes under LoadedPersonId() and clears Modified(). Without changes it writes
  // nothing and returns true; false when a write failed (the user was told, the edits stay).
  virtual bool SavePart() = 0;
};
