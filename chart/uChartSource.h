#pragma once
// What the chart needs from outside: the persons of the open tree (IChartPersonSource), the
// measuring of texts (IChartTextMeasurer) and the window that shows the chart (IChartViewport).
// The real implementations read the database (uChartSourceDb.h), measure with QFontMetrics
// (uChartMeasure.h) and are the canvas widget (fChart.h); tests give fakes.

#include "chart/uChartRecords.h"

#include <QHash>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

// One person as the chart shows it.
struct TChartPersonData {
  QString FatherId;  // as stored; the chart normalizes "0" and "-1" away
  QString MotherId;
  QString Gender;
  QString PersonName;
  QString ExpandedName;
  QString BirthText;
  QString DeathText;
  TMateList Mates;
  TChartPicture Picture;  // the thumbnail (MakeThumbnail); empty when the person has none
};

class IChartPersonSource {
 public:
  virtual ~IChartPersonSource() = default;
  // A person that does not exist reads as empty texts (the box still shows).
  virtual TChartPersonData ReadChartPerson(const QString& PersonId) = 0;
  // The persons of a whole chart file at once, keyed by each of PersonIds, each as ReadChartPerson
  // reads it; a source that can read many in one go overrides it.
  virtual QHash<QString, TChartPersonData> ReadChartPersons(const QStringList& PersonIds) {
    QHash<QString, TChartPersonData> persons;
    for (const QString& id : PersonIds) persons.insert(id, ReadChartPerson(id));
    return persons;
  }
  // The person's children in their order.
  virtual QStringList ChildIds(const QString& PersonId) = 0;
  virtual int CountChildren(const QString& PersonId) = 0;
  virtual bool HasMarriage(const QString& PersonId) = 0;
};

class IChartTextMeasurer {
 public:
  virtual ~IChartTextMeasurer() = default;
  // Height and width of a text in the font (its Size in points).
  virtual int TextHeight(const TOFont& Font, const QString& Text) = 0;
  virtual int TextWidth(const TOFont& Font, const QString& Text) = 0;
};

class IChartViewport {
 public:
  virtual ~IChartViewport() = default;
  virtual QPoint ScrollPosition() const = 0;  // chart units
  virtual void SetScrollPosition(const QPoint& Position) = 0;
  virtual QSize ViewSize() const = 0;  // window pixels
  // Ranges of the scroll bars: the whole extent, of which the view shows ViewSize.
  virtual void SetScrollRanges(int Horizontal, int Vertical) = 0;
  virtual QPoint CursorPosition() const = 0;  // window pixels
  virtual void Invalidate() = 0;
};
