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

TChartPicture ReadThumbnailFile(const QString& FilePath) {
  TChartPicture empty;
  empty.Kind = TChartPicture::Empty;
  if (FilePath.isEmpty() || !QFileInfo(FilePath).isFile()) return empty;
  QImageReader reader(FilePath);
  reader.setAllocationLimit(cPictureAllocationLimitMb);
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) return empty;
  return MakeThumbnail(image);
}

TChartPersonData TDbChartSource::ReadChartPerson(const QString& PersonId) {
  TChartPersonData data;
  TPerson person;
  ReadPerson(PersonId, person);
  data.FatherId = person.father_id;
  data.MotherId = person.mother_id;
  data.Gender = person.gender;
  data.PersonName = person.person_name;
  data.ExpandedName = GetTripleName(PersonId);
  data.BirthText = BirthDateText(person.dates);
  data.DeathText = DeathDateText(person.dates);
  GetMateList(PersonId, data.Mates);
  data.Picture.Kind = TChartPicture::Empty;
  TPPictureList pictures;
  ReadPictureList(PersonId, pictures);
  for (const TPPicture& picture : std::as_const(pictures)) {
    if (!picture.pic_default) continue;
    data.Picture = ReadThumbnailFile(PictureFilePath(picture.file_path));
    break;
  }
  return data;
}

QStringList TDbChartSource::ChildIds(const QString& PersonId) {
  TSet table;
  GetChildIds(PersonId, table);
  QStringList ids;
  for (int r = 1; r < table.size(); ++r)
    if (!table[r].isEmpty()) ids.append(table[r].first());
  return ids;
}

int TDbChartSource::CountChildren(const QString& PersonId) { return ::CountChildren(PersonId); }

bool TDbChartSource::HasMarriage(const QString& PersonId) { return ::HasMarriage(PersonId); }
