// Shared state of the open tree and the small record helpers (see uFamilyGlobal.h).
#include "database/uFamilyGlobal.h"

#include <QFileInfo>
#include <QImageReader>
#include <QListWidget>
#include <cstdlib>

QString TreeFilePath;
QString PhotosFolder;
QString GlobalParentId;
// While on, the name search treats each person's own nickname as empty.
bool HideNickname = false;
QString CurrentUserName;
QString TreeName;
QString OwnerName;
bool MaintenanceEnabled = false;
TMateStatus MateStatus;
int CascadeLeft = 0;
int CascadeTop = 0;

// Returns false and leaves the list unchanged once mate_count has reached MaxMates; otherwise
// stores the id in the next slot, so ids keep the order they were added in.
bool TMateStatus::AddMateId(const QString& id) {
  if (mate_count >= MaxMates) return false;
  mate_ids[size_t(mate_count++)] = id;
  return true;
}

void TMateStatus::Clear() { *this = TMateStatus(); }

bool IsMaleGender(const QString& gender) {
  const QString g = TrimText(gender);
  return g == QLatin1String("m") || g == QLatin1String("M") || g == QLatin1String("1") ||
         g == QString::fromUtf8("ذكر");
}

bool IsFemaleGender(const QString& gender) {
  const QString g = TrimText(gender);
  return g == QLatin1String("f") || g == QLatin1String("F") || g == QString::fromUtf8("أنثى") ||
         g == QString::fromUtf8("انثى");
}

// Recognised male or female forms collapse to "m" or "f"; any other value is only trimmed and
// lower-cased.
QString NormalizedGender(const QString& Gender) {
  if (IsMaleGender(Gender)) return QStringLiteral("m");
  if (IsFemaleGender(Gender)) return QStringLiteral("f");
  return LowerCaseText(TrimText(Gender));
}

void ClearPersonListBox(QListWidget* ListBox) {
  if (ListBox) ListBox->clear();
}

// On an empty name, a path that is not a file or an unreadable image, returns false and leaves
// Bitmap as it was. Auto-transform applies the image's orientation metadata.
bool LoadPictureIntoBitmap(QImage& Bitmap, const QString& FileName) {
  if (FileName.isEmpty()) return false;
  const QFileInfo info(FileName);
  if (!info.isFile()) return false;
  QImageReader reader(info.absoluteFilePath());
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return false;
  Bitmap = image;
  return true;
}

namespace {

// true: Hijri; false: Gregorian. One choice for both texts.
bool UseHijri(const TPersonDates& d) {
  // Zero counts as unset. A pair with both dates wins. Example: Hijri birth only and Gregorian
  // death only gives Hijri, so the death text comes from a zero date.
  if (d.date_of_birth_h != 0 && d.date_of_death_h != 0) return true;
  if (d.date_of_birth_g != 0 && d.date_of_death_g != 0) return false;
  if (d.date_of_birth_g != 0) return false;
  return true;
}

// Negative values are formatted by their absolute value.
QString DateText(int ymd) { return YmdToPartialText(std::abs(ymd), QLatin1Char('-')); }

}  // namespace

QString BirthDateText(const TPersonDates& Dates) {
  return DateText(UseHijri(Dates) ? Dates.date_of_birth_h : Dates.date_of_birth_g);
}

QString DeathDateText(const TPersonDates& Dates) {
  return DateText(UseHijri(Dates) ? Dates.date_of_death_h : Dates.date_of_death_g);
}
