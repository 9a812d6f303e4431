/*
 * Shows and edits one person's pictures: a zoomable view, the current picture's description, date
 * and notes, its file path, and a one-row strip of thumbnails. TPictureView fills its parent panel
 * and keeps a scaled copy of its image. Left and right clicks zoom it and a left drag moves it.
 * LoadPart reads a person's current picture and options, then LoadPerson resets the fields, fills
 * the strip and shows the picture. Edits raise FFieldsChanged only while FFilling is clear, so
 * text set by code never counts as an edit. SavePart stores pending edits and must succeed before
 * another picture is selected or added.
 */
#include "editing/fmDataSheetPictures.h"

#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/LineEditLimit.h"
#include "controls/WubControls.h"
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Details.h"
#include "database/uVeroq_Db_Pictures.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/uCalendarFields.h"
#include "editing/uPicturePath.h"
#include "foundation/DateConvert.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

using Tr::_;

namespace {

// Widths of the ftPictures text columns.
constexpr int kDescriptionWidth = 100;
// Notes longer than this are cut back in the notes' textChanged handler; the description's limit
// is set through SetWholeMaxLength.
constexpr int kNotesWidth = 250;

// Each strip column is this wide and its row this high; the strip itself is 2 pixels taller than a
// row.
constexpr int kThumbWidth = 65;
constexpr int kThumbHeight = 70;
// One click grows or shrinks the view by this much on every side, so 20 pixels in width and in
// height.
constexpr int kZoomStep = 10;

}  // namespace

// ---- TPictureView ----

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {
  // Watches the parent's resize events so the view keeps covering it. Parent must not be null
  // because it is used here.
  parent->installEventFilter(this);
  // paintEvent fills every pixel, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Recenter();
}

// Drops the cached scaled pixmap and undoes any zoom or drag, so a new image always starts fitted
// to the parent.
void TPictureView::SetImage(const QImage& image) {
  FImage = image;
  FScaled = QPixmap();
  Recenter();
  update();
}

// Sets the view back to exactly the parent's area; the cache is cleared so the next paint scales
// to this size.
void TPictureView::Recenter() {
  setGeometry(QRect(QPoint(0, 0), parentWidget()->size()));
  FScaled = QPixmap();
}

bool TPictureView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) Recenter();
  return QWidget::eventFilter(watched, event);
}

// Paints the parent's background colour, then the image placed by FitRect. The scaled pixmap is
// rebuilt only when the view's size has changed, for example after a zoom click, so dragging
// repaints without rescaling.
void TPictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), parentWidget()->palette().color(parentWidget()->backgroundRole()));
  if (FImage.isNull() || width() <= 0 || height() <= 0) return;
  if (FScaled.isNull() || FScaled.size() != size()) {
    FScaled = QPixmap(size());
    FScaled.fill(Qt::transparent);
    QPainter scaled(&FScaled);
    scaled.setRenderHint(QPainter::SmoothPixmapTransform);
    scaled.drawImage(FitRect(rect(), FImage.rect()), FImage);
  }
  painter.drawPixmap(0, 0, FScaled);
}

// Clicks do nothing without an image. The press point is kept for mouseMoveEvent's drag offset.
void TPictureView::mousePressEvent(QMouseEvent* event) {
  if (FImage.isNull()) return;
  FPressPos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    setGeometry(geometry().adjusted(-kZoomStep, -kZoomStep, kZoomStep, kZoomStep));
  } else if (event->button() == Qt::RightButton) {
    // Right clicks shrink only while the view is not narrower than its parent.
    if (parentWidget()->width() > width()) return;
    setGeometry(geometry().adjusted(kZoomStep, kZoomStep, -kZoomStep, -kZoomStep));
  } else {
    return;
  }
  update();
  // Focus goes to the parent, not to the view itself.
  parentWidget()->setFocus();
}

// Moves the view by the mouse's travel since the press. The new position is capped at kZoomStep
// less than the parent's width and height, so the view's left and top edges never pass beyond 10
// pixels from the parent's right and bottom edges.
void TPictureView::mouseMoveEvent(QMouseEvent* event) {
  if (FImage.isNull() || !(event->buttons() & Qt::LeftButton)) return;
  QPoint to = pos() + event->position().toPoint() - FPressPos;
  to.setX(std::min(to.x(), parentWidget()->width() - kZoomStep));
  to.setY(std::min(to.y(), parentWidget()->height() - kZoomStep));
  move(to);
}

// ---- TframDataSheetPictures ----

TframDataSheetPictures::TframDataSheetPictures(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("framDataSheetPictures"));
  // The labels and buttons must exist before TranslateFrame sets their texts.
  BuildControls();
  TranslateFrame();
}

void TframDataSheetPictures::TranslateFrame() {
  lblPicture_Description->setText(_(QStringLiteral("Description")) + QLatin1Char(':'));
  lblPicture_Date->setText(_(QStringLiteral("Date")) + QLatin1Char(':'));
  lblPicture_Notes->setText(_(QStringLiteral("Notes")) + QLatin1Char(':'));
  btOpenPictureFile->setText(_(QStringLiteral("Add Picture")) + QStringLiteral(".."));
  btClearPicture->setText(_(QStringLiteral("Remove Picture")) + QStringLiteral(".."));
}

void TframDataSheetPictures::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  outer->addLayout(top, 1);

  pnlPicture = new QWidget(this);
  pnlPicture->setObjectName(QStringLiteral("pnlPicture"));
  pnlPicture->setFixedSize(180, 210);
  pnlPicture->setAutoFillBackground(true);
  imgPerson = new TPictureView(pnlPicture);
  imgPerson->setObjectName(QStringLiteral("imgPerson"));
  top->addWidget(pnlPicture, 0, Qt::AlignTop);

  auto* side = new QVBoxLayout;
  top->addLayout(side, 1);
  auto* form = new QFormLayout;
  txtPicture_Description = new QLineEdit(this);
  txtPicture_Description->setObjectName(QStringLiteral("txtPicture_Description"));
  SetWholeMaxLength(txtPicture_Description, kDescriptionWidth);
  txtPicture_Date = new QLineEdit(this);
  txtPicture_Date->setObjectName(QStringLiteral("txtPicture_Date"));
  txtPicture_Date->setLayoutDirection(Qt::LeftToRight);
  txtPicture_Date->setMaximumWidth(120);
  // The program's memo: laid out and aligned on the reading side of the language.
  txtPicture_Notes = new TWubMemo(this);
  txtPicture_Notes->setObjectName(QStringLiteral("txtPicture_Notes"));
  txtPicture_Notes->setMaximumHeight(70);
  lblPicture_Description = new QLabel(this);
  lblPicture_Date = new QLabel(this);
  lblPicture_Notes = new QLabel(this);
  form->addRow(lblPicture_Description, txtPicture_Description);
  form->addRow(lblPicture_Date, txtPicture_Date);
  form->addRow(lblPicture_Notes, txtPicture_Notes);
  side->addLayout(form);
  // textEdited fires only on user typing, so these two connections mark edits without needing the
  // FFilling check.
  connect(txtPicture_Description, &QLineEdit::textEdited, this, [this] { FieldEdited(); });
  connect(txtPicture_Date, &QLineEdit::textEdited, this, [this] { FieldEdited(); });
  // textChanged also fires on setPlainText, so FFilling stops both loads and the truncation's own
  // setPlainText from re-entering. A paste past 250 characters is cut with LeftWhole and the
  // cursor is moved to the end.
  connect(txtPicture_Notes, &QPlainTextEdit::textChanged, this, [this] {
    if (FFilling) return;
    const QString text = txtPicture_Notes->toPlainText();
    if (text.size() > kNotesWidth) {
      FFilling = true;
      txtPicture_Notes->setPlainText(LeftWhole(text, kNotesWidth));
      txtPicture_Notes->moveCursor(QTextCursor::End);
      FFilling = false;
    }
    FieldEdited();
  });
  lbl_Picture_Path = new QLabel(this);
  lbl_Picture_Path->setObjectName(QStringLiteral("lbl_Picture_Path"));
  lbl_Picture_Path->setTextFormat(Qt::PlainText);
  side->addWidget(lbl_Picture_Path);
  auto* buttons = new QHBoxLayout;
  btOpenPictureFile = new QPushButton(this);
  btOpenPictureFile->setObjectName(QStringLiteral("btOpenPictureFile"));
  btClearPicture = new QPushButton(this);
  btClearPicture->setObjectName(QStringLiteral("btClearPicture"));
  buttons->addWidget(btOpenPictureFile);
  buttons->addWidget(btClearPicture);
  buttons->addStretch();
  side->addLayout(buttons);
  side->addStretch();
  connect(btOpenPictureFile, &QPushButton::clicked, this, [this] { AddPicture(); });
  connect(btClearPicture, &QPushButton::clicked, this, [this] { RemovePicture(); });

  // The strip is a read-only one-row grid with no fixed rows or columns. Each cell holds a picture
  // id, and DrawStripCell draws the thumbnail.
  gImageStrip = new TWubGrid(this);
  gImageStrip->setObjectName(QStringLiteral("gImageStrip"));
  gImageStrip->setFixedHeight(kThumbHeight + 2);
  TWubGridModel& model = gImageStrip->Model();
  model.SetFixedRows(0);
  model.SetFixedCols(0);
  model.Readonly = true;
  gImageStrip->GridLineColor = Qt::white;
  gImageStrip->OnDrawCell = [this](QPainter& canvas, int col, int, const QRect& rect) {
    DrawStripCell(canvas, col, rect);
  };
  // While FillStrip rebuilds the grid, FFilling blocks the cell change so a refill does not
  // select, save or make a picture the default.
  connect(&model, &TWubGridModel::CurrentCellChanged, this, [this](int, int) {
    if (!FFilling) SelectThumbnail(gImageStrip->Col());
  });
  outer->addWidget(gImageStrip);
  FillStrip();
}

// ---- Loading ----

void TframDataSheetPictures::LoadPart(const QString& PersonId) {
  TPerson person;
  person.person_id = PersonId;
  person.picture.person_id = PersonId;
  if (!TrimText(PersonId).isEmpty()) {
    ReadPicture(person.picture);
    ReadPersonOption(PersonId, person.option);
  }
  LoadPerson(person);
}

// Reset discards any pending field edits, so callers must save first. A person with pictures whose
// current picture has no image shows the placeholder image instead.
void TframDataSheetPictures::LoadPerson(const TPerson& Person) {
  FPersonId = Person.person_id;
  FPicture = Person.picture;
  FPicture.person_id = FPersonId;
  FHidePicture = Person.option.hide_picture;
  Reset();
  FHasPictures = !TrimText(FPersonId).isEmpty() && HasPictures(FPersonId);
  if (FHasPictures) {
    if (FPicture.image.isNull()) FPicture.image = PlaceholderPersonImage();
    FillStrip();
  }
  ShowCurrent();
}

void TframDataSheetPictures::Reset() {
  FFilling = true;
  imgPerson->SetImage(QImage());
  txtPicture_Description->clear();
  txtPicture_Date->clear();
  txtPicture_Notes->clear();
  lbl_Picture_Path->clear();
  FFieldsChanged = false;
  FFilling = false;
  // FStrip is emptied before the refill so the grid never draws entries of the person shown
  // before.
  FStrip.clear();
  FillStrip();
}

// Reads the picture list only when the person has pictures. The grid always keeps at least one
// column, so 3 pictures give 3 columns of 65 pixels and none gives one empty column.
void TframDataSheetPictures::FillStrip() {
  if (FHasPictures) ReadPictureList(FPersonId, FStrip);
  FFilling = true;
  TWubGridModel& model = gImageStrip->Model();
  model.BeginUpdate();
  model.SetRowCount(1);
  model.SetColCount(std::max<int>(1, int(FStrip.size())));
  model.ClearData();
  for (int i = 0; i < FStrip.size(); ++i) {
    model.SetCells(i, 0, FStrip.at(i).picture_id);
    model.SetColWidths(i, kThumbWidth);
  }
  model.SetColWidths(0, kThumbWidth);
  model.SetRowHeights(0, kThumbHeight);
  model.EndUpdate();
  FFilling = false;
  gImageStrip->viewport()->update();
}

// The picture stays blank when the person has no pictures or their options hide it.
// OnPictureChanged, when set, is told after every change of the shown picture.
void TframDataSheetPictures::ShowCurrent() {
  imgPerson->SetImage(FHasPictures && !FHidePicture ? FPicture.image : QImage());
  FillFields();
  if (OnPictureChanged) OnPictureChanged();
}

// Without a current picture id all three fields are empty. FFieldsChanged is cleared because the
// fields now match FPicture.
void TframDataSheetPictures::FillFields() {
  FFilling = true;
  const bool current = !TrimText(FPicture.picture_id).isEmpty();
  txtPicture_Description->setText(current ? FPicture.pic_description : QString());
  txtPicture_Date->setText(current ? YmdToText(FPicture.picture_date, QLatin1Char('-')) : QString());
  txtPicture_Notes->setPlainText(current ? FPicture.notes : QString());
  FFieldsChanged = false;
  FFilling = false;
}

// Same rule as ShowCurrent, so the overview shows the picture exactly when this section does.
QImage TframDataSheetPictures::DisplayImage() const {
  return FHasPictures && !FHidePicture ? FPicture.image : QImage();
}

// ---- Picture fields ----

void TframDataSheetPictures::FieldEdited() {
  // Edits count only for a current picture; typing into the empty fields of a person without one
  // is never saved.
  if (!FFilling && !TrimText(FPicture.picture_id).isEmpty()) FFieldsChanged = true;
}

// Returns a copy of FPicture with the description, notes and date fields put in; FPicture itself
// is unchanged.
TPPicture TframDataSheetPictures::FieldsIntoPicture() const {
  TPPicture picture = FPicture;
  picture.pic_description = txtPicture_Description->text();
  picture.notes = txtPicture_Notes->toPlainText();
  // A text that makes no date keeps the date stored.
  const TDateReading date = ReadDateText(txtPicture_Date->text(), TDateCalendar::Gregorian);
  if (date.Valid) picture.picture_date = date.Ymd;
  return picture;
}

// The StoredWins flag is ignored. The picture is read again only when it has no pending edits, so
// typed fields are never overwritten.
void TframDataSheetPictures::ReloadStored(bool) {
  if (!FFieldsChanged) LoadPart(FPersonId);
}

QString TframDataSheetPictures::UnsavedText() const {
  return _(QStringLiteral("The picture's information could not be saved."));
}

// Nothing pending, or no current picture, counts as success and drops the flag. A failed write
// shows an error and returns false with the edits still pending.
bool TframDataSheetPictures::SavePart() {
  if (!FFieldsChanged || TrimText(FPicture.picture_id).isEmpty()) {
    FFieldsChanged = false;
    return true;
  }
  const TPPicture picture = FieldsIntoPicture();
  if (!UpdatePictureInfo(picture)) {
    ShowError(TreeWriteFailureText(_(QStringLiteral("The picture's information could not be saved."))));
    return false;
  }
  // Only the three edited fields are copied back; FPicture's image and id stay.
  FPicture.pic_description = picture.pic_description;
  FPicture.notes = picture.notes;
  FPicture.picture_date = picture.picture_date;
  // A date text that makes no valid date still saves the other fields, but SavePart returns false
  // and FFieldsChanged stays set, so the typed date remains pending.
  if (!ReadDateText(txtPicture_Date->text(), TDateCalendar::Gregorian).Valid) {
    // The other fields are stored; the date box keeps what was typed, pending, for the user to correct.
    ShowWarning(UnsavedDateText(txtPicture_Date->text()));
    return false;
  }
  FFieldsChanged = false;
  return true;
}

// ---- Strip ----

void TframDataSheetPictures::DrawStripCell(QPainter& canvas, int col, const QRect& rect) {
  canvas.fillRect(rect, Qt::white);
  if (col < 0 || col >= FStrip.size() || TrimText(gImageStrip->Cells(col, 0)).isEmpty()) return;
  const QRect inner = rect.adjusted(2, 2, -2, -2);
  const QPixmap thumb = CachedThumbnail(PictureFilePath(FStrip.at(col).file_path), inner.size() - QSize(4, 4));
  if (!thumb.isNull()) canvas.drawPixmap(FitRect(inner.adjusted(2, 2, -2, -2), thumb.rect()), thumb);
  canvas.save();
  const bool selected = col == gImageStrip->Col();
  canvas.setPen(selected ? QPen(Qt::blue, 2) : QPen(QColor(128, 128, 128), 1));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(inner);
  canvas.restore();
}

// The path text is red when PicturePathLabel reports the file missing, blue when it lies outside
// PhotosFolder, and black otherwise.
void TframDataSheetPictures::ShowPathLabel(const QString& StoredPath) {
  const TPicturePathLabel label = PicturePathLabel(StoredPath, PhotosFolder);
  lbl_Picture_Path->setText(label.Text);
  QColor color = Qt::black;
  if (label.Kind == TPicturePathKind::Missing) color = Qt::red;
  if (label.Kind == TPicturePathKind::Outside) color = Qt::blue;
  QPalette palette = lbl_Picture_Path->palette();
  palette.setColor(QPalette::WindowText, color);
  lbl_Picture_Path->setPalette(palette);
}

// Saves the shown picture's edits first and stops if that fails. The path label is set before the
// id check, so a removed picture's column shows an empty path and nothing else changes. A picture
// that loads is marked and stored as the person's default picture.
void TframDataSheetPictures::SelectThumbnail(int col) {
  if (col < 0 || col >= FStrip.size()) return;
  // The edits of the picture shown so far are stored before another one is shown.
  if (!SavePart()) return;
  ShowPathLabel(FStrip.at(col).file_path);
  const QString id = TrimText(gImageStrip->Cells(col, 0));
  if (id.isEmpty()) return;
  TPPicture picture;
  picture.picture_id = id;
  picture.person_id = FPersonId;
  ReadPicture(picture);
  if (picture.image.isNull()) picture.image = PlaceholderPersonImage();
  picture.pic_default = true;
  SetDefaultPicture(picture);
  FPicture = picture;
  ShowCurrent();
  gImageStrip->viewport()->update();
}

// ---- Adding and removing ----

void TframDataSheetPictures::AddPicture() {
  // A sheet without a person offers no dialog.
  if (TrimText(FPersonId).isEmpty()) return;
  QFileDialog dialog(this, _(QStringLiteral("Add Picture")), QString(),
                     ConvertFilterToQt(_(QStringLiteral("Pictures")) + QStringLiteral("|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.webp")));
  dialog.setFileMode(QFileDialog::ExistingFile);
  const QString file = ExecFileDialog(dialog);
  if (!file.isEmpty()) AddPictureFile(file);
}

// Pending edits are saved first. The date box's text is used as the new picture's date only if it
// parses as a whole number, so "19900512" is kept but "1990-05-12" gives 0. The stored record is
// read back by its new id, so the view shows what was saved. The strip is then refilled.
bool TframDataSheetPictures::AddPictureFile(const QString& FileName) {
  if (TrimText(FPersonId).isEmpty()) return false;
  if (!SavePart()) return false;
  TPPicture picture;
  picture.person_id = FPersonId;
  LoadPictureFile(FileName, picture.image);
  picture.file_path = FileName;
  picture.pic_default = true;
  bool isNumber = false;
  const int date = TrimText(txtPicture_Date->text()).toInt(&isNumber);
  picture.picture_date = isNumber ? date : 0;
  QString id;
  if (!SavePicture(picture, id)) {
    ShowError(_(QStringLiteral("The picture could not be added.")) + QLatin1Char('|') + IsolateLeftToRight(FileName));
    return false;
  }
  picture.picture_id = id;
  ReadPicture(picture);
  if (picture.image.isNull()) picture.image = PlaceholderPersonImage();
  FPicture = picture;
  FHasPictures = true;
  FillStrip();
  ShowCurrent();
  return true;
}

// Needs a person and a current picture with both an image and an id. A "No" answer stops here, and
// when DeletePicture fails nothing changes and no message is shown here.
void TframDataSheetPictures::RemovePicture() {
  if (TrimText(FPersonId).isEmpty() || FPicture.image.isNull() || TrimText(FPicture.picture_id).isEmpty()) return;
  if (AskYesNo(_(QStringLiteral("Remove this picture?")) + QLatin1Char('|') + _(QStringLiteral("Please confirm")),
               _(QStringLiteral("Confirm"))) == IDNO)
    return;
  if (!DeletePicture(FPicture)) return;
  const QString id = FPicture.picture_id;
  // Matching entries are blanked rather than removed, so strip indexes keep lining up with grid
  // columns. Ids are compared without regard to case.
  for (int col = 0; col < FStrip.size(); ++col) {
    if (FStrip.at(col).picture_id.compare(id, Qt::CaseInsensitive) != 0) continue;
    gImageStrip->SetCells(col, 0, QString());
    FStrip[col] = TPPicture();
  }
  // With no picture id the fields show empty, and the placeholder stands in for the removed image.
  FPicture.picture_id.clear();
  FPicture.image = PlaceholderPersonImage();
  ShowCurrent();
  gImageStrip->viewport()->update();
}
