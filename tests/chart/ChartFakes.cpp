/*
 * Implements the bodies of the fake person source, the recording canvas and the chart bench. The
 * source keeps two maps: Add fills a person's record and lists the id under each parent it names,
 * and Marry puts a mate entry in both spouses' records. Each canvas drawing call copies the pen,
 * brush and font last set through FState into a new op. Line and Polygon then add their points to
 * that op. The bench sets a 20-point Arial default font and attaches the viewport before any
 * person is placed.
 */
#include "tests/chart/ChartFakes.h"

TChartPersonData& TFakeSource::Add(const QString& Id, const QString& Name, const QString& Gender, const QString& FatherId,
                                   const QString& MotherId) {
  // Persons[Id] makes a record for a new id. For a known id it overwrites these fields, but the
  // Mates added earlier are kept.
  TChartPersonData& data = Persons[Id];
  data.PersonName = Name;
  data.ExpandedName = Name + QStringLiteral(" X");
  data.Gender = Gender;
  // An empty parent id is stored as "0". Only parents that are actually given get a Children
  // entry.
  data.FatherId = FatherId.isEmpty() ? QStringLiteral("0") : FatherId;
  data.MotherId = MotherId.isEmpty() ? QStringLiteral("0") : MotherId;
  data.Picture.Kind = TChartPicture::Empty;
  // Adding the same id twice lists it twice under the same parent.
  if (!FatherId.isEmpty()) Children[FatherId].append(Id);
  if (!MotherId.isEmpty()) Children[MotherId].append(Id);
  return data;
}

void TFakeSource::Marry(const QString& HusbandId, const QString& WifeId) {
  TMate wife;
  wife.mate_id = WifeId;
  wife.gender = QStringLiteral("f");
  // Persons[...] creates an empty record if the husband or wife was never added.
  Persons[HusbandId].Mates.append(wife);
  TMate husband;
  husband.mate_id = HusbandId;
  husband.gender = QStringLiteral("m");
  Persons[WifeId].Mates.append(husband);
}

QList<TCanvasOp> TRecordingCanvas::OfKind(const QString& Kind) const {
  QList<TCanvasOp> result;
  for (const TCanvasOp& op : Ops)
    if (op.Kind == Kind) result.append(op);
  return result;
}

void TRecordingCanvas::Line(const QPoint& From, const QPoint& To) {
  Record("line", {From.x(), From.y(), To.x(), To.y()});
  // Record has just appended this op, so last() is this line's op. Its endpoints end up both in
  // Rect, as the four coordinates, and in Points.
  Ops.last().Points = {From, To};
}

void TRecordingCanvas::Polygon(const QList<QPoint>& Points) {
  // A polygon keeps an empty Rect, so only Points describes it.
  Record("polygon", {});
  Ops.last().Points = Points;
}

void TRecordingCanvas::Record(const char* Kind, const TChartRect& R, const QString& Text) {
  // The ops copy the state of the latest Set* calls. The Set* calls never touch FState's Kind,
  // Rect, Text or Points.
  TCanvasOp op = FState;
  op.Kind = QString::fromLatin1(Kind);
  op.Rect = R;
  op.Text = Text;
  Ops.append(op);
}

TChartBench::TChartBench() {
  Chart.Options.DefaultShow.Font.Name = QStringLiteral("Arial");
  Chart.Options.DefaultShow.Font.Size = 20;
  Chart.SetViewport(&View);
}

int TChartBench::Place(const QString& Id, int X, int Y) {
  // When AddChartPerson gives a negative index, no box is measured and that negative index is
  // returned as it is.
  const int index = Chart.AddChartPerson(Id);
  if (index >= 0) Chart.MeasurePersonBox(Chart.Persons[index], X, Y);
  return index;
}
