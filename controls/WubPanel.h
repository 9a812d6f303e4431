#pragma once
// Display controls: `TWubPanel`, a panel with an optional picture (stretched, centred or fitted),
// a vertical gradient, a flat rounded or raised border and a caption placed vertically; and
// `TWubLabel`, a label with an optional shadow, border and a "selected" frame that only one label
// of a parent carries. Both mirror their text for right-to-left widgets. The collapsible panel built
// on TWubPanel is in controls/CollapsePanel.h.

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

class TWubPanel : public QWidget {
  Q_OBJECT

 public:
  enum TVerticalAlignment { vaTop, vaBottom, vaCenter };
  enum TBorderStyle { bsNone, bsSingle };

  explicit TWubPanel(QWidget* parent = nullptr);

  // Each setter stores the value and repaints.
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  Qt::Alignment Alignment() const { return FAlignment; }  // horizontal: left, right or centre
  void SetAlignment(Qt::Alignment value);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment value);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& value);
  QPixmap Picture() const { return FPicture; }
  void SetPicture(const QPixmap& value);
  bool ShowPicture() const { return FShowPicture; }
  void SetShowPicture(bool value);
  bool PictureStrech() const { return FPictureStrech; }
  void SetPictureStrech(bool value);
  bool PictureCentered() const { return FPictureCentered; }
  void SetPictureCentered(bool value);
  bool PictureAdjusted() const { return FPictureAdjusted; }
  void SetPictureAdjusted(bool value);
  bool Gradiant() const { return FGradiant; }
  void SetGradiant(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  QColor PenColor() const { return FPenColor; }
  void SetPenColor(const QColor& value);
  // Setting it enables or disables every child widget.
  bool EnableControls() const { return FEnableControls; }
  void SetEnableControls(bool value);

  bool Checked = false;  // kept for the host
  QString TextTag;       // kept for the host

  // Where the picture is drawn in a panel of `box` size, by the picture options.
  QRect PictureRect(const QRect& box) const;

 signals:
  void OnMouseEnter(TWubPanel* sender);
  void OnMouseLeave(TWubPanel* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString FCaption;
  Qt::Alignment FAlignment = Qt::AlignHCenter;
  TVerticalAlignment FVerticalAlignment = vaTop;
  QColor FColor;
  QPixmap FPicture;
  bool FShowPicture = true;
  bool FPictureStrech = false;
  bool FPictureCentered = false;
  bool FPictureAdjusted = false;
  bool FGradiant = false;
  bool FFlat = true;
  TBorderStyle FBorderStyle = bsSingle;
  QColor FPenColor{0xC0, 0xC0, 0xC0};
  bool FEnableControls = true;
};

// The same as FitRect of foundation/QivUtil.h: `picture` scaled to fit `box`, proportions kept,
// centred.
QRect FitRectProportional(const QRect& box, const QRect& picture);

class TWubLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TWubLabel(QWidget* parent = nullptr);

  // Invalid (the default): no shadow.
  QColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(const QColor& value);
  bool Border() const { return FBorder; }
  void SetBorder(bool value);
  QColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(const QColor& value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);
  bool VericalCenter() const { return FVericalCenter; }
  void SetVericalCenter(bool value);
  // Selecting a label clears Selected on the other TWubLabels of the same parent.
  bool Selected() const { return FSelected; }
  void SetSelected(bool value);
  // Transparent labels leave the background to the parent.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& value);

  // Data-binding descriptions kept for the host; the label does not use them.
  QString CaptionA, CaptionL, Title, Description, FieldName, RecordSource, LookupControl,
      LookupSourceName, DefaultValue;
  bool FieldReadOnly = false, ReadOnly = false, KeepLastValue = false, NumberOnly = false;
  int Size = 0, FieldType = 0, MaxNumber = 0;
  bool TabStop = false;
  int TabOrder = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor FShadowColor;
  bool FBorder = false;
  QColor FBorderColor{0x80, 0x80, 0x80};
  int FBorderWidth = 1;
  bool FVericalCenter = false;
  bool FSelected = false;
  bool FTransparent = false;
  QColor FColor;
};
