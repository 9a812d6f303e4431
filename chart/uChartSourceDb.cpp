// The chart's person source over the tree database.
#include "chart/uChartSourceDb.h"

#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Pictures.h"
#include "database/uVeroq_Db_Relations.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// Larger pictures are not decoded at all (megabytes of decoded pixels).
constexpr int cPictureAllocationLimitMb = 64;

}  // namespace

// Gives Empty for an empty path, a path that is not a regular file, or an image that fails to
// decode.
TChartPicture ReadThumbnailFile(const QString& FilePath) {
  TChartPicture empty;
  empty.Kind = TChartPicture::Empty;
  if (FilePath.isEmpty() || !QFileInfo(FilePath).isFile()) return empty;
  QImageReader reader(FilePath);
  // The limit is in megabytes. An image that would need more fails to read and so gives Empty.
  reader.setAllocationLimit(cPictureAllocationLimitMb);
  // Applies the file's orientation metadata, so photos come out upright.
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) return empty;
  return MakeThumbnail(image);
}

TChartPersonData TDbChartSource::ReadChartPerson(const QString& PersonId) {
  // A single person goes through the batch path, so both reads build data the same way.
  return ReadChartPersons({PersonId}).value(PersonId);
}

QHash<QString, TChartPersonData> TDbChartSource::ReadChartPersons(const QStringList& PersonIds) {
  // Three batch reads keyed by id. An id missing from any of them gets default values from
  // value().
  const QHash<QString, TPersonBrief> briefs = ReadPersonBriefs(PersonIds);
  const QHash<QString, TMateList> mates = GetMateLists(PersonIds);
  const QHash<QString, QString> pictures = ReadDefaultPicturePaths(PersonIds);
  // Caches thumbnails by path within one call, so persons sharing a file decode it only once.
  QHash<QString, TChartPicture> thumbnails;  // by file path
  QHash<QString, TChartPersonData> persons;
  persons.reserve(PersonIds.size());
  for (const QString& id : PersonIds) {
    // A person without a row reads as empty texts (his box still shows).
    const TPersonBrief brief = briefs.value(id);
    TChartPersonData data;
    data.FatherId = brief.father_id;
    data.MotherId = brief.mother_id;
    data.Gender = brief.gender;
    data.PersonName = brief.person_name;
    // The parts are joined with single spaces, so an empty part leaves a double space.
    data.ExpandedName = brief.person_name + QLatin1Char(' ') + brief.father_name + QLatin1Char(' ') + brief.last_name;
    data.BirthText = BirthDateText(brief.dates);
    data.DeathText = DeathDateText(brief.dates);
    data.Mates = mates.value(id);
    // Empty unless the person has a default picture path.
    data.Picture.Kind = TChartPicture::Empty;
    const auto picture = pictures.constFind(id);
    if (picture != pictures.constEnd()) {
      const QString path = PictureFilePath(*picture);
      auto thumbnail = thumbnails.find(path);
      if (thumbnail == thumbnails.end()) thumbnail = thumbnails.insert(path, ReadThumbnailFile(path));
      data.Picture = *thumbnail;
    }
    persons.insert(id, data);
  }
  return persons;
}

QStringList TDbChartSource::ChildIds(const QString& PersonId) {
  TSet table;
  GetChildIds(PersonId, table);
  QStringList ids;
  // Starts at row 1 and takes the first column of each non-empty row.
  for (int r = 1; r < table.size(); ++r)
    if (!table[r].isEmpty()) ids.append(table[r].first());
  return ids;
}

// Both methods forward to the global database functions of the same names.
int TDbChartSource::CountChildren(const QString& PersonId) { return ::CountChildren(PersonId); }

bool TDbChartSource::HasMarriage(const QString& PersonId) { return ::HasMarriage(PersonId); }
