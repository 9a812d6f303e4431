#pragma once
// The chart's person source over the open tree (database/): names, parents, dates, spouses,
// children and the default picture of a person. The spouses come without their names, which the
// chart does not show.

#include "chart/uChartSource.h"

class TDbChartSource : public IChartPersonSource {
 public:
  TChartPersonData ReadChartPerson(const QString& PersonId) override;
  // A few statements for all the persons; a picture file shared by several is decoded once.
  QHash<QString, TChartPersonData> ReadChartPersons(const QStringList& PersonIds) override;
  QStringList ChildIds(const QString& PersonId) override;
  int CountChildren(const QString& PersonId) override;
  bool HasMarriage(const QString& PersonId) override;
};

// The thumbnail of a picture file: decoded with a bounded allocation (a damaged or huge file gives
// an empty picture, never an abort) and fitted by MakeThumbnail.
TChartPicture ReadThumbnailFile(const QString& FilePath);
