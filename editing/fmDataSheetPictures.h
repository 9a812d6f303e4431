#pragma once
// The pictures section of the person data sheet: the person's current (default) picture large, a
// strip of thumbnails of all the person's pictures, and the description, date and notes of the
// current picture. Adding copies the picked file into the photos folder (SavePicture), clicking a
// thumbnail makes that picture the default, removing deletes the row (the file stays). The picture
// fields have their own changed flag: they are written only after they were loaded and edited.
//
// TPictureView is the zoomable picture control used for the large picture and, by the sheet, for
// the small header picture: left click zooms in, right click zooms out, dragging moves it.

#include "database/uFamilyGlobal.h"
#include "editing/uPersonEditPart.h"

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TWubGrid;
class TWubMemo;

// A picture drawn fitted and centred into the control's area over the parent's colour; the scaled
// pixmap is kept until the image or the size changes. Lives on a parent panel that clips it.
class TPictureView : public QWidget {
 public:
  explicit TPictureView(QWidget* parent);

  void SetImage(const QImage& image);  // a null image empties the control
  QImage Image() const { return FImage; }
  // Centres the control in its parent at the parent's size (undoes zoom and drag).
  void Recenter();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;  // the parent's resize recentres
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QImage FImage;
  QPixmap FScaled;  // FImage fitted into the control's size, made at the first paint after a change
  QPoint FPressPos;
};

class TframDataSheetPictures : public QWidget, public IPersonEditPart {
 public:
  explicit TframDataSheetPictures(QWidget* parent = nullptr);

  // ---- IPersonEditPart ----
  // Reads the person's default picture and options, then as LoadPerson.
  void LoadPart(const QString& PersonId) override;
  QString LoadedPersonId() const override { return FPersonId; }
  // True when the description, date or notes of the current picture were edited.
  bool Modified() const override { return FFieldsChanged; }
  // Writes the edited fields of the current picture (UpdatePictureInfo); a failed write is reported
  // and the edits stay. A date that makes no date (ReadDateText) keeps the stored one: the rest is
  // written, the box keeps its text, pending, and the user is told (false).
  bool SavePart() override;
  // Reads the person again unless the picture's fields hold edits.
  void ReloadStored(bool StoredWins) override;
  QString UnsavedText() const override;

  // Resets and fills the section from the sheet's full read of the person (picture and options),
  // without reading them again.
  void LoadPerson(const TPerson& Person);

  // The current picture (its image is the placeholder when the person has pictures but the file
  // could not be read); null image when there is none.
  const TPPicture& CurrentPicture() const { return FPicture; }
  // The image for the sheet's header and overview: the current picture, or null when the person has
  // no picture or hides pictures.
  QImage DisplayImage() const;
  // False when the person's options hide the picture in the header.
  bool HeaderPictureShown() const { return !FHidePicture; }
  // Called after the current picture changed (load, add, remove, thumbnail click).
  std::function<void()> OnPictureChanged;

  // ---- Commands (the buttons; public for tests) ----
  void AddPicture();                            // the open dialog, then AddPictureFile
  bool AddPictureFile(const QString& FileName); // false when nothing was stored
  void RemovePicture();                         // asks first
  void SelectThumbnail(int col);

  TWubGrid* Strip() const { return gImageStrip; }
  const TPPictureList& StripList() const { return FStrip; }
  TPictureView* LargePicture() const { return imgPerson; }
  // Texts of the frame in the loaded language.
  void TranslateFrame();

 private:
  void BuildControls();
  void Reset();
  void FillStrip();
  void ShowCurrent();       // the large picture, the fields and the change callback
  void FillFields();
  TPPicture FieldsIntoPicture() const;
  void ShowPathLabel(const QString& StoredPath);
  void DrawStripCell(QPainter& canvas, int col, const QRect& rect);
  void FieldEdited();

  QString FPersonId;
  TPPicture FPicture;
  bool FHidePicture = false;
  bool FHasPictures = false;
  bool FFieldsChanged = false;
  bool FFilling = false;
  TPPictureList FStrip;

  QWidget* pnlPicture = nullptr;
  TPictureView* imgPerson = nullptr;
  QLabel* lbl_Picture_Path = nullptr;
  QLabel* lblPicture_Description = nullptr;
  QLabel* lblPicture_Date = nullptr;
  QLabel* lblPicture_Notes = nullptr;
  QLineEdit* txtPicture_Description = nullptr;
  QLineEdit* txtPicture_Date = nullptr;
  TWubMemo* txtPicture_Notes = nullptr;
  QPushButton* btOpenPictureFile = nullptr;
  QPushButton* btClearPicture = nullptr;
  TWubGrid* gImageStrip = nullptr;
};
