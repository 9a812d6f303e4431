#pragma once
// Fakes for the chart suites: a person source held in memory, a text measurer with fixed metrics
// (a text is Font.Size pixels high and 10 pixels wide per character), a viewport, a recording
// canvas and a scripted user.

#include "chart/uChartInteraction.h"
#include "chart/uChartObjects.h"
#include "chart/uChartPaint.h"

#include <QHash>
#include <QImage>

class TFakeSource : public IChartPersonSource {
 public:
  QHash<QString, TChartPersonData> Persons;
  QHash<QString, QStringList> Children;

  // A person with a plain picture-less record; returns the id.
  TChartPersonData& Add(const QString& Id, const QString& Name, const QString& Gender, const QString& FatherId = QString(),
                        const QString& MotherId = QString());
  // A marriage between a man and a woman, in both persons' mate lists.
  void Marry(const QString& HusbandId, const QString& WifeId);

  TChartPersonData ReadChartPerson(const QString& PersonId) override { return Persons.value(PersonId); }
  QStringList ChildIds(const QString& PersonId) override { return Children.value(PersonId); }
  int CountChildren(const QString& PersonId) override { return int(Children.value(PersonId).size()); }
  bool HasMarriage(const QString& PersonId) override { return !Persons.value(PersonId).Mates.isEmpty(); }
};

class TFakeMeasurer : public IChartTextMeasurer {
 public:
  int TextHeight(const TOFont& Font, const QString&) override { return Font.Size; }
  int TextWidth(const TOFont&, const QString& Text) override { return 10 * int(Text.size()); }
};

class TFakeViewport : public IChartViewport {
 public:
  QPoint Scroll;
  QSize Size{800, 600};
  QPoint Cursor;
  int HRange = 0;
  int VRange = 0;
  int Invalidations = 0;
  QPoint ScrollPosition() const override { return Scroll; }
  void SetScrollPosition(const QPoint& Position) override { Scroll = Position; }
  QSize ViewSize() const override { return Size; }
  void SetScrollRanges(int Horizontal, int Vertical) override {
    HRange = Horizontal;
    VRange = Vertical;
  }
  QPoint CursorPosition() const override { return Cursor; }
  void Invalidate() override { ++Invalidations; }
};

// One drawing call with the state it was made in.
struct TCanvasOp {
  QString Kind;  // "rect", "line", "polygon", "text", "image", "fill"
  TChartRect Rect;
  QList<QPoint> Points;
  QString Text;
  int PenColor = 0;
  int PenWidth = 1;
  bool PenMask = false;
  int Brush = -1;  // -1 clear
  TOFont Font;
};

class TRecordingCanvas : public IChartCanvas {
 public:
  QList<TCanvasOp> Ops;
  QList<TCanvasOp> OfKind(const QString& Kind) const;

  void SetPenColor(int Color) override { FState.PenColor = Color; }
  void SetPenWidth(int Width) override { FState.PenWidth = Width; }
  void SetPenMask(bool Mask) override { FState.PenMask = Mask; }
  void SetBrush(int Color) override { FState.Brush = Color; }
  void SetBrushClear() override { FState.Brush = -1; }
  void SetFont(const TOFont& Font) override { FState.Font = Font; }
  int TextHeight(const QString&) override { return FState.Font.Size; }
  void Rectangle(const TChartRect& R) override { Record("rect", R); }
  void Line(const QPoint& From, const QPoint& To) override;
  void Polygon(const QList<QPoint>& Points) override;
  void TextCentered(const TChartRect& R, const QString& Text) override { Record("text", R, Text); }
  void TextWrappedRight(const TChartRect& R, const QString& Text) override { Record("text", R, Text); }
  void TextRightToLeft(int RightX, int Top, const QString& Text) override { Record("text", {RightX, Top, RightX, Top}, Text); }
  void StretchImage(const TChartRect& R, const QImage&) override { Record("image", R); }
  void FillRect(const TChartRect& R, int) override { Record("fill", R); }

 private:
  void Record(const char* Kind, const TChartRect& R, const QString& Text = QString());
  TCanvasOp FState;
};

class TFakeUser : public IChartUser {
 public:
  bool Answer = true;
  QStringList Asked;
  QList<TChartMenuItem> Menu;
  QStringList Chosen;
  bool ChooseResult = true;
  int Copies = 0;
  bool AskOkCancel(const QString& Text, const QString&) override {
    Asked.append(Text);
    return Answer;
  }
  void PopupMenu(const QList<TChartMenuItem>& Items, int, int) override { Menu = Items; }
  bool ChooseChildren(const QString&, QStringList& ChosenIds) override {
    ChosenIds = Chosen;
    return ChooseResult;
  }
  void CopyChartToClipboard() override { ++Copies; }
};

// A chart over the fakes, its default font 20 points high.
struct TChartBench {
  TFakeSource Source;
  TFakeMeasurer Measurer;
  TFakeViewport View;
  TChart Chart{Source, Measurer};
  TChartBench();
  // Adds the source's person and puts its name box at the chart point (X, Y).
  int Place(const QString& Id, int X, int Y);
};
