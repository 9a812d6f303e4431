#pragma once
// The value records of the family-tree chart: fonts and display options, the rectangle types of
// the chart (right and bottom edges, or left/top and sizes), the thumbnail of a box, a person box
// (TPersonObject) and a marriage connection (TMarital). TChart (uChartObjects.h) holds them; the
// placement, painting and interaction code work on copies and write them back whole.
//
// Coordinates are chart units: integer pixels at zoom 1, origin top left, y downwards.

#include "database/uFamilyGlobal.h"

#include <QImage>
#include <QList>
#include <QString>

class TChart;

// Halving toward zero, as every "div 2" of the chart code.
constexpr int Half(int v) { return v / 2; }

// Font style bits.
enum : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TOFont {
  QString Name;
  int Size = 0;   // points
  int Color = 0;  // $00BBGGRR
  int Style = 0;  // fsBold | fsItalic | fsUnderline | fsStrikeOut
  bool operator==(const TOFont&) const = default;
};

struct TShowOption {
  bool ShowFullName = false;  // ExpandedName instead of PersonName
  bool ShowDates = false;
  bool ShowPicture = false;
  bool RootAtTop = false;  // only the chart's DefaultShow value is read by the placement
  TOFont Font;
  bool ParentFont = false;  // use the Font of the chart's DefaultShow
  bool NoFrame = false;
  int FillColor = 0;  // $00BBGGRR; 0 is the colour by gender
  bool operator==(const TShowOption&) const = default;
};

struct TChartOption {
  bool FileCommands = false;
  TShowOption DefaultShow;
};

// A rectangle given by its edges; Right and Bottom are the edges themselves (width = Right - Left).
struct TChartRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TChartRect&) const = default;
};

// A rectangle given by its top left and its size.
struct TBoxBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  TChartRect Rect() const { return {Left, Top, Left + Width, Top + Height}; }
  bool operator==(const TBoxBounds&) const = default;
};

// The horizontal bar over a parent's children (Stick links); Width > 0 when there is one.
struct TChildBar {
  int X = -1;
  int Y = -1;
  int Width = 0;
  int Height = 0;
  bool Exists() const { return Width > 0; }
  int LineY() const { return Y + Half(Height); }
  bool operator==(const TChildBar&) const = default;
};

// The thumbnail of a box: none (not loaded), empty (the person has no picture), a blank white
// 200 x 200 placeholder (made when an empty picture is shown), or a decoded image.
struct TChartPicture {
  enum TKind { None, Empty, Placeholder, Image };
  TKind Kind = None;
  QImage Bitmap;  // only for Image
  int Width() const;
  int Height() const;
  bool IsNone() const { return Kind == None; }
};

// The largest side of a stored thumbnail.
inline constexpr int cThumbnailBound = 200;

// The thumbnail of an image: scaled (up or down) to fit 200 x 200 with its proportions kept, on
// white. A null image gives an empty picture.
TChartPicture MakeThumbnail(const QImage& Source);

struct TPersonObject {
  TChart* Chart = nullptr;
  int ConnectionTo = 2;  // 0 father, 1 mother, 2 both
  QString Gender;
  TMateList Mates;
  TChartPicture Picture;
  bool Selected = false;
  QString PersonName;
  QString ExpandedName;
  QString ShownName;
  QString BirthText;
  QString DeathText;
  TShowOption ShowOption;
  int LinkType = 0;  // 0 follow the chart, 1 Line, 2 Stick
  TBoxBounds Bounds;   // the whole box, picture included
  TChartRect PictureRect;
  TChartRect NameRect;
  TChildBar ChildBar;
  QString PersonId;
  QString FatherId;  // empty when none
  QString MotherId;
  bool DescendantsToggle = false;

  int CenterX() const { return Bounds.Left + Half(Bounds.Width); }
  int Right() const { return Bounds.Left + Bounds.Width; }
  int Bottom() const { return Bounds.Top + Bounds.Height; }
};

struct TMarital {
  TChart* Chart = nullptr;
  QString Id1;  // the husband once placed
  QString Id2;
  bool Selected = false;
  bool RemovalMark = false;
  TBoxBounds Marker{0, 0, 12, 12};
  TChildBar ChildBar;
};

using TPersonObject_Array = QList<TPersonObject>;
