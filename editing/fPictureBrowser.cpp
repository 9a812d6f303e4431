/*
 * Builds and drives the picture browser. It has a persons grid, the selected picture shown large
 * inside a host panel, and a side column with a thumbnail strip, read-only fields and the save,
 * copy and delete commands. Selecting a persons row calls ShowPersonPictures, which reads the
 * picture list and lays out the strip, and then ShowPicture, which reads one picture into FBitmap
 * and places the TBrowserPicture around FCentre. TBrowserPicture only paints FBitmap and passes
 * its mouse input back to the browser, which moves the centre and zooms. FFilling is set while
 * either grid is refilled, so their current-cell signals do not reselect in the middle of a fill.
 * The event filter handles Ctrl+wheel, resizes, Escape, row clicks and file drops for the child
 * controls.
 */
#include "editing/fPictureBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/WubControls.h"
#include "controls/wubGrid.h"
#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Pictures.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uOwnedWindows.h"
#include "mainwindow/uVeroq_Forms.h"

using Tr::_;

namespace {

// Columns of the persons grid.
constexpr int kNameCol = 1;
// Selection and double-click read the person id back from this column, so it must match where
// FillPersonsList writes it.
constexpr int kIdCol = 2;
constexpr int kNameWidth = 200;
constexpr int kPersonRowHeight = 20;
// Row 0 is the fixed header and row 1 has an empty id, so three persons give a grid of five rows.
constexpr int kFirstPersonRow = 2;  // row 1 stands for all persons

// Only the right and bottom are limited: with a panel 600 wide, the picture's left edge can go no
// further right than x = 590.
constexpr int kDragMargin = 10;  // the dragged picture keeps this much of the panel
// FitOnScreen uses this margin when the window is larger than the screen's available area.
constexpr int kScreenMargin = 50;

// The light frame marks the current strip cell, grey frames the other cells, and silver is the
// line around the large picture.
const QColor kSelectedFrame(255, 228, 202);
const QColor kFrame(128, 128, 128);
const QColor kPictureFrame(192, 192, 192);

}  // namespace

// The large picture: the browser's picture stretched over the control with a silver frame line.
// The browser sizes and places it; the mouse goes back to the browser.
class TBrowserPicture : public QWidget {
 public:
  // The browser is not owned by this widget; the host panel is its parent, so its geometry is in
  // panel coordinates, the same as FCentre.
  TBrowserPicture(TfrmImageBrows* browser, QWidget* host) : QWidget(host), FBrowser(browser) {
    // Qt does not erase the background before painting, because the scaled pixmap covers the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QImage& bitmap = FBrowser->Bitmap();
    if (bitmap.isNull()) return;
    // Scaled once for each size and picture, not at every paint while the picture is dragged.
    if (FScaled.size() != size() || FScaledFrom != bitmap.cacheKey()) {
      // The aspect ratio is ignored because DrawLargePicture and Zoom already give the widget the
      // picture's fitted shape.
      FScaled = QPixmap::fromImage(bitmap.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      FScaledFrom = bitmap.cacheKey();
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, FScaled);
    painter.setPen(kPictureFrame);
    painter.setBrush(Qt::NoBrush);
    // The rect is shrunk by one pixel so the right and bottom lines fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  // The position is in this widget's coordinates; the browser adds img->pos() to place it in the
  // panel.
  void mousePressEvent(QMouseEvent* event) override { FBrowser->PicturePressed(event->position().toPoint()); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) FBrowser->PictureDragged(event->position().toPoint());
  }
  void mouseDoubleClickEvent(QMouseEvent*) override { FBrowser->PictureDoubleClicked(); }

 private:
  TfrmImageBrows* FBrowser;
  QPixmap FScaled;
  // Holds the cacheKey of the image that FScaled was made from.
  qint64 FScaledFrom = 0;
};

TfrmImageBrows::TfrmImageBrows(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmImageBrows"));
  setWindowFlags(Qt::Window);
  BuildControls();
  resize(1000, 640);
  TranslateTexts();
  // Ctrl+wheel zooms anywhere on the window, also over the grids and fields that scroll.
  installEventFilter(this);
  // Only the children that exist now get the filter; controls made later would not zoom on
  // Ctrl+wheel.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

QWidget* TfrmImageBrows::LargePicture() const { return img; }

void TfrmImageBrows::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 0);
  auto* columns = new QHBoxLayout;
  outer->addLayout(columns, 1);

  auto* persons = new QVBoxLayout;
  Button1 = new QToolButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  Button1->setToolTip(QString::fromUtf8("تحديث القائمة"));
  connect(Button1, &QToolButton::clicked, this, [this] { FillPersonsList(); });
  persons->addWidget(Button1, 0, Qt::AlignLeading);
  g = new TWubGrid(this);
  g->setObjectName(QStringLiteral("g"));
  g->setFixedWidth(kNameWidth + 40);
  g->Model().Readonly = true;
  g->Model().AllowEdit = false;
  g->Model().AllowSorting = false;
  // Changes made while FFilling is set are ignored; FillPersonsList selects the row itself once
  // the fill is done.
  connect(&g->Model(), &TWubGridModel::CurrentCellChanged, this, [this](int, int) {
    if (!FFilling) SelectPersonRow(g->Row());
  });
  // No CurrentCellChanged fires when the row clicked is already current, so the release case in
  // eventFilter covers that click.
  g->viewport()->installEventFilter(this);  // a click on the current row shows it when it is not shown
  g->OnDblClick = [this] {
    // Row 1 and the header have an empty id, so double-clicking them locates nobody.
    const QString id = TrimText(g->Cells(kIdCol, g->Row()));
    if (!id.isEmpty()) Coordinator().LocateInMainTree(id);
  };
  persons->addWidget(g, 1);
  columns->addLayout(persons);

  pnlImageHost = new QWidget(this);
  pnlImageHost->setObjectName(QStringLiteral("pnlImageHost"));
  pnlImageHost->setFocusPolicy(Qt::ClickFocus);
  pnlImageHost->setAutoFillBackground(true);
  pnlImageHost->setMinimumSize(200, 200);
  pnlImageHost->installEventFilter(this);  // a resize centres the picture again
  // The picture starts hidden and is shown only once DrawLargePicture has a picture to place.
  img = new TBrowserPicture(this, pnlImageHost);
  img->setObjectName(QStringLiteral("img"));
  img->hide();
  columns->addWidget(pnlImageHost, 1);

  auto* side = new QWidget(this);
  side->setObjectName(QStringLiteral("pnlStrip"));
  // Room for three strip cells plus margins; StripColumns still sets the column count from the
  // strip's real width.
  side->setFixedWidth(30 + 3 * kStripCellWidth + 20);
  auto* sideColumn = new QVBoxLayout(side);
  sideColumn->setContentsMargins(0, 0, 0, 0);
  gImageStrip = new TWubGrid(side);
  gImageStrip->setObjectName(QStringLiteral("gImageStrip"));
  TWubGridModel& strip = gImageStrip->Model();
  // There are no fixed rows or columns, so every cell is a thumbnail and cell (0,0) holds the
  // first picture.
  strip.SetFixedRows(0);
  strip.SetFixedCols(0);
  strip.Readonly = true;
  // The selection is painted black like the other cells, and DrawStripCell marks the current cell
  // with its frame colour instead.
  gImageStrip->BackColor = gImageStrip->AlternatingBackColor = gImageStrip->SelectColor = Qt::black;
  gImageStrip->GridLineColor = Qt::black;
  QPalette black = gImageStrip->palette();
  black.setColor(QPalette::Window, Qt::black);  // the strip's area below its cells
  gImageStrip->setPalette(black);
  gImageStrip->OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect) {
    DrawStripCell(canvas, col, row, rect);
  };
  connect(&strip, &TWubGridModel::CurrentCellChanged, this, [this](int, int) {
    if (!FFilling) SelectStripCell(gImageStrip->Col(), gImageStrip->Row());
  });
  gImageStrip->installEventFilter(this);  // a resize lays the strip out again
  // Drops are accepted on the viewport; eventFilter handles the drag and drop events there.
  gImageStrip->viewport()->setAcceptDrops(true);
  gImageStrip->viewport()->installEventFilter(this);
  sideColumn->addWidget(gImageStrip, 1);

  auto* form = new QFormLayout;
  txtPicture_Description = new QLineEdit(side);
  txtPicture_Description->setObjectName(QStringLiteral("txtPicture_Description"));
  txtPicture_Date = new QLineEdit(side);
  txtPicture_Date->setObjectName(QStringLiteral("txtPicture_Date"));
  // A left-to-right field keeps the digits and dashes of the date in order inside a right-to-left
  // layout.
  txtPicture_Date->setLayoutDirection(Qt::LeftToRight);
  txtPicture_Notes = new TWubMemo(side);  // laid out and aligned on the reading side of the language
  txtPicture_Notes->setObjectName(QStringLiteral("txtPicture_Notes"));
  txtPicture_Notes->setMaximumHeight(90);
  for (QLineEdit* edit : {txtPicture_Description, txtPicture_Date}) edit->setReadOnly(true);
  txtPicture_Notes->setReadOnly(true);
  lblDescription = new QLabel(side);
  lblDate = new QLabel(side);
  lblNotes = new QLabel(side);
  form->addRow(lblDescription, txtPicture_Description);
  form->addRow(lblDate, txtPicture_Date);
  form->addRow(lblNotes, txtPicture_Notes);
  sideColumn->addLayout(form);

  auto* buttons = new QHBoxLayout;
  bt_Save_Image = new QPushButton(side);
  bt_Save_Image->setObjectName(QStringLiteral("bt_Save_Image"));
  bt_Copy_Image = new QPushButton(side);
  bt_Copy_Image->setObjectName(QStringLiteral("bt_Copy_Image"));
  bt_Delete_Image = new QPushButton(side);
  bt_Delete_Image->setObjectName(QStringLiteral("bt_Delete_Image"));
  for (QPushButton* button : {bt_Save_Image, bt_Copy_Image, bt_Delete_Image}) buttons->addWidget(button);
  connect(bt_Save_Image, &QPushButton::clicked, this, [this] { SaveImage(); });
  connect(bt_Copy_Image, &QPushButton::clicked, this, [this] { CopyImage(); });
  connect(bt_Delete_Image, &QPushButton::clicked, this, [this] { DeleteImage(); });
  sideColumn->addLayout(buttons);
  columns->addWidget(side);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setLayoutDirection(Qt::LeftToRight);
  lblFilePath = new QLabel(StatusBar);
  lblFilePath->setObjectName(QStringLiteral("lblFilePath"));
  // Plain text, so a file path is never taken as rich text.
  lblFilePath->setTextFormat(Qt::PlainText);
  StatusBar->addWidget(lblFilePath, 1);
  outer->addWidget(StatusBar);
}

void TfrmImageBrows::TranslateTexts() {
  setWindowTitle(_(QStringLiteral("Pictures")));
  lblDescription->setText(_(QStringLiteral("Description")) + QLatin1Char(':'));
  lblDate->setText(_(QStringLiteral("Date")) + QLatin1Char(':'));
  lblNotes->setText(_(QStringLiteral("Notes")) + QLatin1Char(':'));
  bt_Save_Image->setText(_(QStringLiteral("&Save")));
  bt_Copy_Image->setText(_(QStringLiteral("Copy")));
  bt_Delete_Image->setText(_(QStringLiteral("Delete")));
  g->SetRightToLeft(Local.TargetLang.IsRTL);
  gImageStrip->SetRightToLeft(Local.TargetLang.IsRTL);
  CaptionPersonsList();
}

// The persons list's header and its first row, which stands for every person.
void TfrmImageBrows::CaptionPersonsList() {
  // Before the first fill the grid lacks these rows; FillPersonsList writes the captions once it
  // has made them.
  if (g->RowCount() < kFirstPersonRow) return;
  g->SetCells(kNameCol, 0, _(QStringLiteral("Name")));
  g->SetCells(kNameCol, 1, _(QStringLiteral("All")));
}

// ---- Showing and closing ----

void TfrmImageBrows::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system; a non-spontaneous one comes from show(),
  // which resets the state and reloads the list.
  if (event->spontaneous()) return;  // restored from minimized: keep what is shown
  FStripPictures.clear();
  FStripIndex.clear();
  FitOnScreen();
  FBitmap = QImage();
  TranslateTexts();
  bt_Delete_Image->show();
  FillPersonsList();
  LayoutStrip();
}

// The window is only shrunk, never moved when it fits. For example, with an available height of
// 728 and a frame height of 800, the top becomes the area's top + 50 and the height becomes 678.
void TfrmImageBrows::FitOnScreen() {
  const QScreen* shownOn = screen();
  if (!shownOn) return;
  const QRect area = shownOn->availableGeometry();
  QRect frame = geometry();
  if (area.width() < frame.width()) {
    frame.setLeft(area.left() + kScreenMargin);
    frame.setWidth(area.width() - kScreenMargin);
  }
  if (area.height() < frame.height()) {
    frame.setTop(area.top() + kScreenMargin);
    frame.setHeight(area.height() - kScreenMargin);
  }
  if (frame != geometry()) setGeometry(frame);
}

void TfrmImageBrows::closeEvent(QCloseEvent* event) {
  // Closing drops the full-size picture and the cached thumbnails; the next non-spontaneous show
  // reloads everything.
  FBitmap = QImage();
  img->hide();
  FThumbnails.Clear();
  QWidget::closeEvent(event);
}

// ---- Persons ----

void TfrmImageBrows::FillPersonsList() {
  THourglass hourglass;
  TPersonNameList persons;
  GetPersonsWithPictures(persons);
  // FFilling stays set through ClearAll and SetCurrentCell so that their cell-change signals do
  // not select a row halfway through the fill.
  FFilling = true;
  TWubGridModel& model = g->Model();
  model.BeginUpdate();
  g->ClearAll();
  g->SetColCount(4);
  // Two rows before the persons: the header and All.
  g->SetRowCount(kFirstPersonRow + int(persons.size()));
  model.SetFixedRows(1);
  model.SetFixedCols(1);
  g->SetDefaultRowHeight(kPersonRowHeight);
  for (int i = 0; i < persons.size(); ++i) {
    g->SetCells(kNameCol, kFirstPersonRow + i, persons.at(i).name);
    g->SetCells(kIdCol, kFirstPersonRow + i, persons.at(i).person_id);
  }
  g->SetColumnWidths({12, kNameWidth, -1, -1});
  CaptionPersonsList();
  model.EndUpdate();
  g->SetCurrentCell(kNameCol, 1);
  FFilling = false;
  // The current row, All, shows what it selects: every picture of the tree, the first one large.
  SelectPersonRow(g->Row());
}

void TfrmImageBrows::SelectPersonRow(int row) {
  // Row 0 is the header; row 1 passes and gives an empty id, which stands for all persons.
  if (row < 1 || row >= g->RowCount()) return;
  FShownRow = row;
  PersonId = TrimText(g->Cells(kIdCol, row));
  // The quick info card and quick data are refreshed only for a real person, not for the All row.
  if (!PersonId.isEmpty()) {
    Coordinator().RefreshQuickInfoCard(PersonId);
    Coordinator().RefreshQuickData(PersonId);
  }
  ShowPersonPictures(PersonId);
}

// ---- Strip ----

void TfrmImageBrows::ShowPersonPictures(const QString& Id) {
  // FStripIndex is rebuilt so DrawStripCell and SaveImage can find a picture's entry by its id.
  ReadPictureList(Id, FStripPictures);
  FStripIndex.clear();
  for (int i = 0; i < FStripPictures.size(); ++i) FStripIndex.insert(FStripPictures.at(i).picture_id, i);
  // PictureId is cleared so that LayoutStrip finds no shown picture and makes cell (0,0) current.
  PictureId.clear();
  LayoutStrip();  // the first cell becomes the current one
  gImageStrip->SetTopRow(0);
  // With no pictures, cell (0,0) is empty, so ShowPicture clears the fields and hides the large
  // picture.
  ShowPicture(StripCellId(0, 0));
}

void TfrmImageBrows::LayoutStrip() {
  const int cols = StripColumns(gImageStrip->width());
  const int count = int(FStripPictures.size());
  FFilling = true;
  TWubGridModel& model = gImageStrip->Model();
  model.BeginUpdate();
  model.SetColCount(cols);
  // There is always at least one row, so the strip has a cell that can be current even with no
  // pictures.
  model.SetRowCount(std::max(1, StripRows(count, cols)));
  // Ids from the previous layout are removed before refilling, so a shorter list leaves no stale
  // cells.
  model.ClearData();
  for (int col = 0; col < cols; ++col) model.SetColWidths(col, kStripCellWidth);
  for (int row = 0; row < model.RowCount(); ++row) model.SetRowHeights(row, kStripCellHeight);
  int shownCol = 0;
  int shownRow = 0;
  for (int i = 0; i < count; ++i) {
    const QString& id = FStripPictures.at(i).picture_id;
    // Filled row by row: with three columns, picture 7 goes to column 1 of row 2.
    model.SetCells(i % cols, i / cols, id);
    // This keeps the shown picture current when a resize lays the strip out again.
    if (!PictureId.isEmpty() && id == PictureId) {
      shownCol = i % cols;
      shownRow = i / cols;
    }
  }
  model.EndUpdate();
  // This is set while FFilling is still true, so the change does not show the picture again.
  model.SetCurrentCell(shownCol, shownRow);
  FFilling = false;
  gImageStrip->viewport()->update();
}

QString TfrmImageBrows::StripCellId(int col, int row) const { return TrimText(gImageStrip->Cells(col, row)); }

void TfrmImageBrows::DrawStripCell(QPainter& canvas, int col, int row, const QRect& rect) {
  // Every cell, empty or not, is filled black first.
  canvas.fillRect(rect, Qt::black);
  const QString id = StripCellId(col, row);
  // The index is -1 for an empty cell or an id that is not in the current list, and such cells
  // stay plain black.
  const int index = FStripIndex.value(id, -1);
  if (id.isEmpty() || index < 0) return;
  const TThumbnailCache::TThumbnail thumb =
      FThumbnails.Thumbnail(id, PictureFilePath(FStripPictures.at(index).file_path));
  if (!thumb.Pixmap.isNull()) canvas.drawPixmap(ThumbnailRect(rect, thumb.Natural), thumb.Pixmap);
  canvas.save();
  // Only the grid's current cell gets the light frame; the frame is inset by two pixels.
  const bool selected = col == gImageStrip->Col() && row == gImageStrip->Row();
  canvas.setPen(selected ? kSelectedFrame : kFrame);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(rect.adjusted(2, 2, -2, -2));
  canvas.restore();
}

void TfrmImageBrows::SelectStripCell(int col, int row) {
  ShowPicture(StripCellId(col, row));
  // Repainted so the old and new current cells redraw their frames.
  gImageStrip->viewport()->update();
}

// ---- The large picture ----

void TfrmImageBrows::ShowPicture(const QString& Id) {
  PictureId = Id;
  TPPicture picture;
  // The id is set before ReadPicture reads by it; an empty id skips the read and leaves empty
  // fields and a null image.
  picture.picture_id = Id;
  if (!Id.isEmpty()) ReadPicture(picture);
  FBitmap = picture.image;
  // Each new picture starts centred in the panel.
  FCentre = QRect(QPoint(), pnlImageHost->size()).center();
  // The widget starts at the picture's full size, and DrawLargePicture then fits it to the
  // control.
  img->resize(FBitmap.size());
  DrawLargePicture();
  txtPicture_Description->setText(picture.pic_description);
  // A date of 0 is shown as an empty field.
  txtPicture_Date->setText(picture.picture_date == 0 ? QString() : YmdToText(picture.picture_date, QLatin1Char('-')));
  txtPicture_Notes->setPlainText(picture.notes);
  lblFilePath->setText(IsolateLeftToRight(picture.file_path));
}

void TfrmImageBrows::DrawLargePicture() {
  if (FBitmap.isNull() || img->width() <= 0 || img->height() <= 0) {
    img->hide();
    return;
  }
  // Only the size of the fitted rect is kept; it is then centred on FCentre, so a zoomed or
  // dragged picture stays around that point.
  QRect shown(QPoint(), FitRect(QRect(QPoint(), img->size()), FBitmap.rect()).size());
  shown.moveCenter(FCentre);
  img->setGeometry(shown);
  img->show();
  img->update();
}

QSize TfrmImageBrows::ZoomScreen() const {
  if (FZoomScreen.isValid()) return FZoomScreen;
  // This is the size set for tests if there is one, otherwise the window's screen, or 1024x768
  // when there is no screen.
  return screen() ? screen()->size() : QSize(1024, 768);
}

bool TfrmImageBrows::Zoom(TZoomDirection direction) {
  if (FBitmap.isNull()) return false;
  bool zoomed = false;
  // Each step is drawn and repainted at once, so the zoom shows as it goes. The loop stops as soon
  // as ZoomStep gives no next size, and the result is true if at least one step resized the
  // picture.
  for (int step = 0; step < kZoomStepsPerNotch; ++step) {
    const std::optional<QSize> next = ZoomStep(img->size(), FBitmap.size(), ZoomScreen(), direction);
    if (next) img->resize(*next);
    DrawLargePicture();
    img->repaint();
    if (!next) break;
    zoomed = true;
  }
  return zoomed;
}

bool TfrmImageBrows::WheelZoom(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  const int notches = FWheel.Add(event->angleDelta().y());
  // Each whole notch runs Zoom once: a positive count zooms in and a negative one zooms out.
  for (int i = 0; i < std::abs(notches); ++i) Zoom(notches > 0 ? TZoomDirection::In : TZoomDirection::Out);
  // The event is taken here, so the grid or field under the mouse does not also scroll.
  event->accept();
  return true;
}

void TfrmImageBrows::PicturePressed(const QPoint& pos) {
  pnlImageHost->setFocus();
  FPressPos = pos;
  // The pressed point becomes the centre that zooming keeps: with the picture at (100,50) and a
  // press at (20,30), FCentre becomes (120,80).
  FCentre = img->pos() + pos;
}

void TfrmImageBrows::PictureDragged(const QPoint& pos) {
  // The new top-left follows the mouse's offset from the point first pressed.
  QPoint to = img->pos() + pos - FPressPos;
  to.setX(std::min(to.x(), pnlImageHost->width() - kDragMargin));
  to.setY(std::min(to.y(), pnlImageHost->height() - kDragMargin));
  // The pressed point of the picture stays the centre that zooming keeps.
  FCentre += to - img->pos();
  img->move(to);
}

void TfrmImageBrows::PictureDoubleClicked() {
  const QString owner = GetPictureOwnerId(PictureId);
  if (owner.isEmpty()) return;
  Coordinator().LocateInMainTree(owner);
  // The owner becomes PersonId, so a file dropped next is added to that person.
  PersonId = owner;
}

// ---- Commands ----

void TfrmImageBrows::SaveImage() {
  if (FBitmap.isNull()) return;
  // The file name comes from the shown person's row; for the All row it falls back to the name
  // stored with the picture.
  QString name = FShownRow >= kFirstPersonRow ? TrimText(g->Cells(kNameCol, FShownRow)) : QString();
  const int index = FStripIndex.value(PictureId, -1);
  if (name.isEmpty() && index >= 0) name = FStripPictures.at(index).person_name;
  QString file = BrowseExportFile(TrimText(MakeValidFileName(name)) + QStringLiteral(".jpg"),
                                _(QStringLiteral("Pictures")) + QStringLiteral("|*.png;*.jpg|") +
                                    _(QStringLiteral("Portable Network Graphics")) + QStringLiteral("|*.png|") +
                                    _(QStringLiteral("JPEG Image File")) + QStringLiteral("|*.jpg"),
                                TreeFilePath);
  // An empty name means the dialog was cancelled.
  if (TrimText(file).isEmpty()) return;
  // A name with no suffix is saved as a JPEG.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".jpg");
  SaveImageAs(file);
}

bool TfrmImageBrows::SaveImageAs(const QString& FileName) {
  if (FBitmap.isNull()) return false;
  // Refused gets its own message about the file type; Failed falls through to the general message
  // below.
  switch (SavePictureAs(FBitmap, FileName)) {
    case TPictureSaveResult::Saved:
      return true;
    case TPictureSaveResult::Refused:
      ShowError(_(QStringLiteral("A picture can be saved as a JPEG (.jpg) or PNG (.png) file only.")));
      return false;
    case TPictureSaveResult::Failed:
      break;
  }
  ShowError(_(QStringLiteral("The picture could not be saved.")) + QLatin1Char('|') + IsolateLeftToRight(FileName));
  return false;
}

void TfrmImageBrows::CopyImage() {
  if (!FBitmap.isNull()) QApplication::clipboard()->setImage(FBitmap);
}

void TfrmImageBrows::DeleteImage() {
  if (PictureId.isEmpty()) return;
  if (AskOkCancel(_(QStringLiteral("Remove picture")), QString()) == IDCANCEL) return;
  // The data sheet may show the picture: its pending edits are stored, then it shows what is left.
  Coordinator().FlushPendingEdits();
  DeletePictureById(PictureId);
  // The strip is reloaded for the same PersonId, so the removed picture disappears from it.
  ShowPersonPictures(PersonId);
  Coordinator().RefreshMainDataSheet(PersonId);
}

bool TfrmImageBrows::ImportDroppedFiles(const QList<QUrl>& Urls) {
  if (Urls.isEmpty()) return false;
  // The All row has an empty PersonId, so a drop there is refused with a message.
  if (TrimText(PersonId).isEmpty()) {
    ShowError(_(QStringLiteral("Choose the person the picture belongs to first.")));
    return false;
  }
  // Only the first dropped file is used.
  const QUrl& url = Urls.constFirst();
  const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
  QImage probe;
  // The file is loaded first, to refuse anything that is not a readable picture before a row is
  // stored.
  if (path.isEmpty() || !LoadPictureFile(path, probe)) {
    ShowError(_(QStringLiteral("The file is not a picture.")) + QLatin1Char('|') +
              IsolateLeftToRight(path.isEmpty() ? url.toDisplayString() : path));
    return false;
  }
  TPPicture picture;
  picture.person_id = PersonId;
  picture.file_path = path;
  // A person's first picture becomes the default one.
  picture.pic_default = !HasPictures(PersonId);
  QString id;
  Coordinator().FlushPendingEdits();
  if (!SavePicture(picture, id)) {
    ShowError(_(QStringLiteral("The picture could not be added.")) + QLatin1Char('|') + IsolateLeftToRight(path));
    return false;
  }
  ShowPersonPictures(PersonId);
  Coordinator().RefreshMainDataSheet(PersonId);
  return true;
}

// ---- Events of the controls ----

void TfrmImageBrows::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TfrmImageBrows::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      // The grids take every key, Escape too.
      if (qobject_cast<TWubGrid*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
          close();
          return true;
        }
      }
      break;
    case QEvent::Wheel:
      if (WheelZoom(static_cast<QWheelEvent*>(event))) return true;
      break;
    case QEvent::Resize:
      // A new strip width can change the column count, so the strip is laid out again.
      if (watched == gImageStrip) LayoutStrip();
      if (watched == pnlImageHost) {
        // When the panel is resized, the picture is centred again, which discards any drag.
        FCentre = QRect(QPoint(), pnlImageHost->size()).center();
        DrawLargePicture();
      }
      break;
    case QEvent::MouseButtonRelease:
      if (watched == g->viewport()) {
        const int row = g->CellAt(static_cast<QMouseEvent*>(event)->position().toPoint()).y();
        // This catches a click on the current row when it is not the row shown, for example after
        // the list was refilled.
        if (row >= 1 && row == g->Row() && row != FShownRow) SelectPersonRow(row);
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      if (watched == gImageStrip->viewport()) {
        auto* drag = static_cast<QDropEvent*>(event);
        // The event is taken even without URLs, so the grid does not handle the drag itself.
        if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
        return true;
      }
      break;
    case QEvent::Drop:
      if (watched == gImageStrip->viewport()) {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        // The drop is accepted before importing; ImportDroppedFiles shows its own error messages.
        ImportDroppedFiles(drop->mimeData()->urls());
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

bool ShowPictureBrowser(const QString&) {
  // The person id is not used; the single window is kept in this static and rebuilt after it is
  // destroyed.
  static QPointer<TfrmImageBrows> window;
  if (!window) {
    window = new TfrmImageBrows(Coordinator().MainForm());
    MakeOwnedWindow(*window, Coordinator().MainForm());
  }
  window->show();
  window->raise();
  // The window is activated as well as raised, so it gets the keyboard focus.
  window->activateWindow();
  return true;
}
