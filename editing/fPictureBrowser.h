#pragma once
// The picture browser TfrmImageBrows, a tool window over the open tree's pictures: the persons who
// have pictures (a first empty row stands for all of them), a strip of thumbnails of the selected
// person's pictures, the selected picture large (Ctrl+wheel zooms, dragging moves it), its read-only
// description, date and notes, and commands to save it as a JPEG or PNG file at its full size, copy
// it, or remove its row (the file stays). An image file dropped on the strip is added to the
// selected person like the data sheet adds one: copied into the photos folder (SavePicture).

#include "database/uFamilyGlobal.h"
#include "editing/uPictureBrowser.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class TBrowserPicture;
class TWubGrid;

class TfrmImageBrows : public QWidget {
 public:
  explicit TfrmImageBrows(QWidget* parent = nullptr);

  QString PersonId;   // the person whose pictures the strip shows; empty = all persons
  QString PictureId;  // the picture shown large

  // ---- What the controls do (public for tests) ----
  void FillPersonsList();  // also the refresh button
  // Row 1 ("All") shows every picture of the tree; a person's row that person's pictures.
  void SelectPersonRow(int row);
  void ShowPersonPictures(const QString& Id);
  void LayoutStrip();                  // columns for the strip's width, filled row by row
  void SelectStripCell(int col, int row);
  void ShowPicture(const QString& Id);  // the picture large, its fields and its path
  // Ten zoom steps of the large picture, each drawn at once; false when the first step stopped.
  bool Zoom(TZoomDirection direction);
  void SaveImage();                          // the save dialog, then SaveImageAs
  bool SaveImageAs(const QString& FileName);  // the stored picture at full size; false when not saved
  void CopyImage();
  void DeleteImage();  // asks first
  // The first of the dropped files is added to PersonId; false (with a message) when it was not.
  bool ImportDroppedFiles(const QList<QUrl>& Urls);

  const TPPictureList& StripPictures() const { return FStripPictures; }
  const QImage& Bitmap() const { return FBitmap; }
  const TThumbnailCache& Thumbnails() const { return FThumbnails; }
  TWubGrid* PersonsGrid() const { return g; }
  TWubGrid* Strip() const { return gImageStrip; }
  QWidget* LargePicture() const;
  // The screen size the zoom measures against (the window's screen unless set, for tests).
  void SetZoomScreen(const QSize& size) { FZoomScreen = size; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape closes the window, whichever of its controls has the focus.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TBrowserPicture;

  void BuildControls();
  void TranslateTexts();
  void CaptionPersonsList();
  void FitOnScreen();
  void DrawLargePicture();  // the picture fitted into the control's size, kept at the centre
  void DrawStripCell(QPainter& canvas, int col, int row, const QRect& rect);
  QString StripCellId(int col, int row) const;
  QSize ZoomScreen() const;
  bool WheelZoom(QWheelEvent* event);
  // Mouse on the large picture.
  void PicturePressed(const QPoint& pos);
  void PictureDragged(const QPoint& pos);
  void PictureDoubleClicked();

  TPPictureList FStripPictures;
  QHash<QString, int> FStripIndex;  // picture id -> index in FStripPictures
  QImage FBitmap;  // the picture shown large, at its full size
  QPoint FCentre;  // the large picture's centre within pnlImageHost
  QPoint FPressPos;
  int FShownRow = -1;  // the persons grid row whose pictures the strip shows
  bool FFilling = false;
  TWheelNotches FWheel;
  TThumbnailCache FThumbnails{{kStripCellWidth, kStripCellHeight}};
  QSize FZoomScreen;

  TWubGrid* g = nullptr;
  QToolButton* Button1 = nullptr;
  QWidget* pnlImageHost = nullptr;
  TBrowserPicture* img = nullptr;
  TWubGrid* gImageStrip = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblDate = nullptr;
  QLabel* lblNotes = nullptr;
  QLineEdit* txtPicture_Description = nullptr;
  QLineEdit* txtPicture_Date = nullptr;
  QPlainTextEdit* txtPicture_Notes = nullptr;
  QPushButton* bt_Save_Image = nullptr;
  QPushButton* bt_Copy_Image = nullptr;
  QPushButton* bt_Delete_Image = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* lblFilePath = nullptr;
};

// The program's one picture browser, made on first use as a window of the main form: shows it and
// returns true. The Coordinator's Pictures tool window.
bool ShowPictureBrowser(const QString& PersonId);
