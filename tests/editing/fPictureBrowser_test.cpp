// The picture browser on the family fixture: the persons list and its all-pictures row, the strip
// layout for a width, thumbnails decoded once, Ctrl+wheel zoom, saving by extension at full size,
// removing, and files dropped on the strip; with the window-free rules in tables.
#include "editing/fPictureBrowser.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Pictures.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/SmallDisk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QWheelEvent>

namespace {

using TestSupport::WritePicture;
using Tr::_;

// ---- Window-free rules ----

TEST(PictureBrowserRules, StripColumnsAndRows) {
  const struct {
    int Width;
    int Columns;
  } widths[] = {{0, 1}, {60, 1}, {94, 1}, {95, 1}, {159, 1}, {160, 2}, {225, 3}, {250, 3}, {1000, 14}};
  for (const auto& c : widths) EXPECT_EQ(StripColumns(c.Width), c.Columns) << c.Width;
  // StripRows rounds up: four pictures in three columns need two rows. No pictures give no rows,
  // not one empty row.
  EXPECT_EQ(StripRows(0, 3), 0);
  EXPECT_EQ(StripRows(3, 3), 1);
  EXPECT_EQ(StripRows(4, 3), 2);
  // With one column, each picture gets its own row.
  EXPECT_EQ(StripRows(5, 1), 5);
}

// The picture is fitted to the whole cell first and then loses 4 on each side. For example,
// 650x350 fits the 65-wide cell as 65x35, and 57x27 is left. A 300x700 picture becomes 30x70 and
// then 22x62. Both are centred on the cell's middle, 132 across and 35 down.
TEST(PictureBrowserRules, ThumbnailsAreFittedWithoutEnlarging) {
  const QRect cell(100, 0, 65, 70);
  EXPECT_EQ(ThumbnailRect(cell, {20, 30}), QRect(126, 24, 12, 22));  // small: own size, centred, less 4
  EXPECT_EQ(ThumbnailRect(cell, {650, 350}), QRect(104, 21, 57, 27));  // wide: scaled by the width
  EXPECT_EQ(ThumbnailRect(cell, {300, 700}), QRect(121, 4, 22, 62));   // high: scaled by the height
}

// The screen size is passed in, so the stops do not depend on the machine running the test.
TEST(PictureBrowserRules, ZoomStops) {
  const QSize screen(800, 600);
  const struct {
    QSize Shown;
    QSize Picture;
    TZoomDirection Direction;
    // nullopt means the zoom is at a stop and the shown size stays.
    std::optional<QSize> Next;
  } cases[] = {
      {{200, 150}, {400, 300}, TZoomDirection::In, QSize(206, 155)},  // 3 % each side, 4.5 rounds up
      {{900, 100}, {1000, 100}, TZoomDirection::In, QSize(927, 103)},  // wider than the screen, like the picture
      {{900, 100}, {400, 50}, TZoomDirection::In, std::nullopt},      // wider than the screen, the picture is not
      {{700, 700}, {2000, 2000}, TZoomDirection::In, std::nullopt},   // area above the screen's
      {{200, 150}, {400, 300}, TZoomDirection::Out, QSize(194, 145)},
      {{100, 100}, {400, 300}, TZoomDirection::Out, QSize(97, 97)},
      {{99, 300}, {400, 300}, TZoomDirection::Out, std::nullopt},     // a side under 100
      {{300, 99}, {400, 300}, TZoomDirection::Out, std::nullopt},
  };
  // The table pins each stop. Zooming in ends when the shown width is past a wider screen while
  // the picture itself is not, or when the shown area (700x700 = 490000) is above the screen's
  // 480000. Zooming out ends once either side is under 100; exactly 100 still steps to 97.
  for (const auto& c : cases) {
    EXPECT_EQ(ZoomStep(c.Shown, c.Picture, screen, c.Direction), c.Next)
        << c.Shown.width() << "x" << c.Shown.height() << (c.Direction == TZoomDirection::In ? " in" : " out");
  }
}

// Add sums the deltas and returns whole 120-unit notches, keeping the remainder for later calls.
// In the last case the sum runs -100, 0, -50, -140, and only -140 reaches a notch.
TEST(PictureBrowserRules, WheelDeltasAddUpToNotches) {
  const struct {
    QList<int> Deltas;
    QList<int> Notches;
  } cases[] = {
      {{120}, {1}},
      {{-120}, {-1}},
      {{240}, {2}},
      {{40, 40, 40}, {0, 0, 1}},       // a touchpad's small steps
      {{60, -30, 90}, {0, 0, 1}},
      {{-100, 100, -50, -90}, {0, 0, 0, -1}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh accumulator so no remainder from the case before carries over.
    TWheelNotches wheel;
    QList<int> notches;
    for (int delta : c.Deltas) notches.append(wheel.Add(delta));
    EXPECT_EQ(notches, c.Notches);
  }
}

// Only .jpg and .png count, in either case. .jpeg, .bmp, a name with no dot and a bare "png" all
// give None.
TEST(PictureBrowserRules, FormatByExtension) {
  const struct {
    const char* File;
    TPictureFormat Format;
  } cases[] = {{"x.jpg", TPictureFormat::Jpeg}, {"x.JPG", TPictureFormat::Jpeg}, {"x.png", TPictureFormat::Png},
               {"x.PNG", TPictureFormat::Png},  {"x.bmp", TPictureFormat::None}, {"x.jpeg", TPictureFormat::None},
               {"x", TPictureFormat::None},     {"png", TPictureFormat::None}};
  for (const auto& c : cases) EXPECT_EQ(PictureFormatOfFile(c.File), c.Format) << c.File;
}

// Saving over a picture on a full disk: small pictures fit the write buffer, so only the last
// flush can fail; larger ones fail in a write. Either way the old file stays whole.
TEST(PictureBrowserRules, SavingOnAFullDiskFailsAndKeepsTheOldFile) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/disk"));
  // The skip keeps the suite passing where the small disk cannot be mounted.
  if (!disk.Mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  QImage old(24, 24, QImage::Format_RGB32);
  old.fill(Qt::blue);
  const QString png = disk.Folder() + QStringLiteral("/old.png");
  const QString jpg = disk.Folder() + QStringLiteral("/old.jpg");
  // Both old files are written before the disk is filled, so they are the bytes the failed saves
  // must leave alone.
  ASSERT_EQ(SavePictureAs(old, png), TPictureSaveResult::Saved);
  ASSERT_EQ(SavePictureAs(old, jpg), TPictureSaveResult::Saved);
  const QByteArray oldPng = TestSupport::ReadFile(png);
  const QByteArray oldJpg = TestSupport::ReadFile(jpg);
  // No free space is left, so any byte the new save must write to the disk fails.
  disk.FillLeaving(0);
  for (const int side : {16, 120}) {
    QImage image(side, side, QImage::Format_RGB32);
    // The pixels vary, unlike the flat blue of the old pictures, so the new files would differ
    // from the old ones and any partial overwrite would show in the comparisons below.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    EXPECT_EQ(SavePictureAs(image, png), TPictureSaveResult::Failed) << side;
    EXPECT_EQ(SavePictureAs(image, jpg), TPictureSaveResult::Failed) << side;
    // The old bytes are compared after each failed save, for both formats and both sizes.
    EXPECT_EQ(TestSupport::ReadFile(png), oldPng) << side;
    EXPECT_EQ(TestSupport::ReadFile(jpg), oldJpg) << side;
  }
}

// ---- The window on the family tree ----

class PictureBrowserTest : public FamilyTreeTest {
 protected:
  // SavePicture fills in the new id. An EXPECT rather than an ASSERT lets the test go on, with an
  // empty id, when saving fails. The date is a yyyymmdd number; 0 gives none.
  QString AddPicture(const QString& personId, const QString& file, bool isDefault, int date = 0) {
    TPPicture picture;
    picture.person_id = personId;
    picture.file_path = file;
    picture.pic_default = isDefault;
    picture.picture_date = date;
    QString id;
    EXPECT_TRUE(SavePicture(picture, id));
    return id;
  }
  // The id is in column 2, which the All row leaves empty, so that row never matches. -1 means the
  // person is not listed.
  int PersonRow(const QString& personId) {
    for (int row = 0; row < Browser.PersonsGrid()->RowCount(); ++row)
      if (Browser.PersonsGrid()->Cells(2, row) == personId) return row;
    return -1;
  }
  // A drag enter is sent before the drop, with the same data, as in a real drag onto the strip.
  void Drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QWidget* target = Browser.Strip()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
  }
  // The vertical delta goes to the persons grid with Ctrl held, so zooming is driven from the grid
  // rather than from the picture.
  void CtrlWheel(int delta) {
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Browser.PersonsGrid()->viewport(), &wheel);
  }
  void ShowBrowser() {
    Browser.show();
    // Waiting for exposure gives the widgets their real sizes before strip layout or zoom is
    // checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Browser));
  }
  TfrmImageBrows Browser;
};

// Only persons with pictures are listed: the father and the second child here, but not the mother
// or the other children.
TEST_F(PictureBrowserTest, PersonsListAndTheAllPicturesRow) {
  AddPicture(Ids.Father, WritePicture("a1.jpg", Qt::red), true, 19991231);
  AddPicture(Ids.Father, WritePicture("a2.jpg", Qt::green), false);
  AddPicture(Ids.Child2, WritePicture("s1.jpg", Qt::blue), true);
  ShowBrowser();
  TWubGrid* grid = Browser.PersonsGrid();
  EXPECT_EQ(grid->RowCount(), 4);  // header, all persons, two persons
  EXPECT_EQ(grid->Cells(1, 0), _(QStringLiteral("Name")));
  EXPECT_EQ(grid->Cells(1, 1), _(QStringLiteral("All")));
  EXPECT_TRUE(grid->Cells(2, 1).isEmpty());
  // The window opens on its current row, All: every picture in the strip, the first one large.
  EXPECT_EQ(grid->Row(), 1);
  // An empty PersonId is how the browser marks the All row.
  EXPECT_TRUE(Browser.PersonId.isEmpty());
  ASSERT_EQ(Browser.StripPictures().size(), 3);
  // On opening, the first picture in the strip becomes the current one.
  EXPECT_EQ(Browser.PictureId, Browser.StripPictures().at(0).picture_id);
  EXPECT_FALSE(Browser.Bitmap().isNull());
  EXPECT_TRUE(Browser.findChild<QWidget*>("img")->isVisible());

  const int father = PersonRow(Ids.Father);
  ASSERT_GE(father, 2);
  // The name column shows the lineage name, not the bare first name.
  EXPECT_EQ(grid->Cells(1, father), GetLineageName(Ids.Father));
  grid->SetCurrentCell(1, father);
  EXPECT_EQ(Browser.PersonId, Ids.Father);
  ASSERT_EQ(Browser.StripPictures().size(), 2);
  EXPECT_EQ(Browser.PictureId, Browser.StripPictures().at(0).picture_id);
  EXPECT_EQ(Browser.Bitmap().size(), QSize(40, 30));
  // The stored 19991231 is shown as day-month-year.
  EXPECT_EQ(Browser.findChild<QLineEdit*>("txtPicture_Date")->text(), "31-12-1999");

  grid->SetCurrentCell(1, 1);
  EXPECT_TRUE(Browser.PersonId.isEmpty());
  EXPECT_EQ(Browser.StripPictures().size(), 3);

  // Column 1 of row 0 is the second picture, because the strip fills rows from left to right.
  Browser.Strip()->SetCurrentCell(1, 0);
  EXPECT_EQ(Browser.PictureId, Browser.StripPictures().at(1).picture_id);
}

// The status line shows an Arabic file name name first, then ".png", in the right-to-left program.
TEST_F(PictureBrowserTest, StatusLineShowsTheFileNameFirst) {
  // The layout direction belongs to the whole application, so it is set back at the end for the
  // tests that follow.
  QApplication::setLayoutDirection(Qt::RightToLeft);
  AddPicture(Ids.Father, WritePicture(u"عبدالله.png"_qs, Qt::red), true);
  ShowBrowser();
  Browser.PersonsGrid()->SetCurrentCell(1, PersonRow(Ids.Father));
  const QString shown = Browser.findChild<QLabel*>("lblFilePath")->text();
  // The check is on the order the parts appear on screen, not on the order of the characters in
  // the string.
  EXPECT_TRUE(TestSupport::PartsShownLeftToRight(shown, {u"عبدالله"_qs, "png"}, Qt::RightToLeft)) << shown.toStdString();
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

// In the right-to-left program the picture's notes read in their own direction: Arabic notes from
// the right, Latin ones from the left.
TEST_F(PictureBrowserTest, NotesAreLaidOutInTheirOwnDirection) {
  QApplication::setLayoutDirection(Qt::RightToLeft);
  TPPicture picture;
  picture.picture_id = AddPicture(Ids.Father, WritePicture("n.jpg", Qt::red), true);
  ASSERT_TRUE(ReadPicture(picture));
  // Each note is stored first and then read by a new browser, so the text box is filled from the
  // database.
  for (const QString& notes : {u"ملاحظة 1"_qs, u"Note 1"_qs}) {
    picture.notes = notes;
    ASSERT_TRUE(UpdatePictureInfo(picture));
    TfrmImageBrows browser;
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    // Row 2 is the only person row: the father, the one person with a picture.
    browser.PersonsGrid()->SetCurrentCell(1, 2);
    auto* box = browser.findChild<QPlainTextEdit*>("txtPicture_Notes");
    ASSERT_EQ(box->toPlainText(), notes);
    // Position 1 is just after the first character. Its x lying right of the middle means the line
    // starts from the right.
    QTextCursor inside(box->document());
    inside.setPosition(1);
    EXPECT_EQ(box->cursorRect(inside).x() > box->viewport()->width() / 2, notes != u"Note 1"_qs) << notes.toStdString();
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

// Escape closes the browser as it closes the list windows, also from its grids, which take keys.
TEST_F(PictureBrowserTest, EscapeClosesTheWindow) {
  // The browser is shown again on each pass because the Escape before hid it.
  for (QWidget* focus : {static_cast<QWidget*>(Browser.PersonsGrid()), static_cast<QWidget*>(Browser.Strip()),
                         Browser.findChild<QWidget*>("txtPicture_Description")}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    ShowBrowser();
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(Browser.isVisible());
  }
}

// The five pictures are 300x200, larger than a cell, so each thumbnail is scaled.
TEST_F(PictureBrowserTest, StripFillsRowsForItsWidthAndDecodesEachThumbnailOnce) {
  for (int i = 0; i < 5; ++i)
    AddPicture(Ids.Father, WritePicture(QStringLiteral("p%1.jpg").arg(i), Qt::red, {300, 200}), i == 0);
  ShowBrowser();
  // The strip is resized before the person is picked, so the layout uses 250, which gives three
  // columns, as in the rules table.
  Browser.Strip()->resize(250, 300);
  Browser.SelectPersonRow(PersonRow(Ids.Father));
  TWubGrid* strip = Browser.Strip();
  EXPECT_EQ(strip->ColCount(), 3);
  EXPECT_EQ(strip->RowCount(), 2);
  EXPECT_EQ(strip->Cells(2, 0), Browser.StripPictures().at(2).picture_id);
  EXPECT_EQ(strip->Cells(0, 1), Browser.StripPictures().at(3).picture_id);
  // Five pictures leave the last cell of the second row empty.
  EXPECT_TRUE(strip->Cells(2, 1).isEmpty());

  // Painting decodes the thumbnails. Loads counts the decodes, so five means one for each picture.
  strip->viewport()->repaint();
  EXPECT_EQ(Browser.Thumbnails().Loads(), 5);
  strip->viewport()->repaint();
  // Repainting and moving the current cell decode nothing new: the thumbnails come from the cache.
  strip->SetCurrentCell(1, 1);
  strip->viewport()->repaint();
  EXPECT_EQ(Browser.Thumbnails().Loads(), 5);

  // A resize lays the strip out again: 160 gives two columns, and five pictures need three rows.
  strip->resize(160, 300);
  EXPECT_EQ(strip->ColCount(), 2);
  EXPECT_EQ(strip->RowCount(), 3);
}

TEST_F(PictureBrowserTest, CtrlWheelZoomsByWholeNotchesWithinTheStops) {
  AddPicture(Ids.Father, WritePicture("big.jpg", Qt::red, {200, 150}), true);
  ShowBrowser();
  Browser.SetZoomScreen({800, 600});
  Browser.SelectPersonRow(PersonRow(Ids.Father));
  QWidget* picture = Browser.LargePicture();
  // Before any zoom the picture is shown at its own size.
  ASSERT_EQ(picture->size(), QSize(200, 150));

  CtrlWheel(40);
  CtrlWheel(40);
  EXPECT_EQ(picture->size(), QSize(200, 150));  // a third of a notch each: nothing yet
  CtrlWheel(40);
  // One notch is ten steps of 3 %: 1.03^10 ≈ 1.34, so more than 1.3 times the width.
  EXPECT_GT(picture->width(), 200 * 1.3);       // ten steps of 3 %
  EXPECT_NEAR(double(picture->width()) / picture->height(), 4.0 / 3, 0.02);

  // The same wheel without Ctrl leaves the zoom alone.
  QWheelEvent plain(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  const QSize zoomed = picture->size();
  QApplication::sendEvent(Browser.PersonsGrid()->viewport(), &plain);
  EXPECT_EQ(picture->size(), zoomed);

  // Twenty notches are more than enough to reach the stop where a side drops under 100. The last
  // step starts from a side of at least 100, hence the loose lower bounds.
  for (int i = 0; i < 20; ++i) CtrlWheel(-120);
  EXPECT_LT(std::min(picture->width(), picture->height()), 100);
  EXPECT_GE(picture->width(), 30);
  EXPECT_GE(picture->height(), 40);
  const QSize smallest = picture->size();
  // At the stop a further notch changes nothing.
  CtrlWheel(-120);
  EXPECT_EQ(picture->size(), smallest);

  // Forty notches in push the picture to its upper stop.
  for (int i = 0; i < 40; ++i) CtrlWheel(120);
  EXPECT_LE(picture->width(), 800 * 1.03 + 1);  // a picture narrower than the screen stops past its width
}

TEST_F(PictureBrowserTest, SaveWritesTheStoredPictureByExtension) {
  AddPicture(Ids.Father, WritePicture("p.jpg", Qt::red, {300, 200}), true);
  ShowBrowser();
  Browser.SetZoomScreen({800, 600});
  Browser.SelectPersonRow(PersonRow(Ids.Father));
  // One step out makes the shown size differ from the stored one, so the checks below show that
  // saving ignores the zoom.
  Browser.Zoom(TZoomDirection::Out);
  ASSERT_NE(Browser.LargePicture()->size(), QSize(300, 200));

  // The upper-case extension still gives PNG.
  const QString png = TestSupport::HomeFolder() + "/out/x.PNG";
  QDir().mkpath(QFileInfo(png).absolutePath());
  EXPECT_TRUE(Browser.SaveImageAs(png));
  QImageReader reader(png);
  EXPECT_EQ(reader.format(), "png");
  EXPECT_EQ(reader.size(), QSize(300, 200));

  const QString jpg = TestSupport::HomeFolder() + "/out/y.jpg";
  EXPECT_TRUE(Browser.SaveImageAs(jpg));
  EXPECT_EQ(QImageReader(jpg).format(), "jpeg");
  EXPECT_EQ(QImageReader(jpg).size(), QSize(300, 200));
  // Both saves succeeded without a message.
  EXPECT_TRUE(Recorder.Texts.isEmpty());

  const QString bmp = TestSupport::HomeFolder() + "/out/z.bmp";
  // A .bmp file is refused with one message and never created.
  EXPECT_FALSE(Browser.SaveImageAs(bmp));
  EXPECT_FALSE(QFile::exists(bmp));
  EXPECT_EQ(Recorder.Texts.size(), 1);

  // A missing folder fails with a second message.
  EXPECT_FALSE(Browser.SaveImageAs(TestSupport::HomeFolder() + "/no/such/folder/x.png"));
  EXPECT_EQ(Recorder.Texts.size(), 2);

  // Copying puts the full stored picture on the clipboard, not the zoomed one.
  Browser.CopyImage();
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(300, 200));
}

TEST_F(PictureBrowserTest, RemovingAsksOnceAndCancelKeepsThePicture) {
  const QString first = AddPicture(Ids.Father, WritePicture("p1.jpg", Qt::red), true);
  const QString second = AddPicture(Ids.Father, WritePicture("p2.jpg", Qt::blue), false);
  ShowBrowser();
  Browser.SelectPersonRow(PersonRow(Ids.Father));
  ASSERT_EQ(Browser.PictureId, first);
  int asked = 0;
  // The answerer counts the questions and cancels, so exactly one is asked and the picture keeps
  // its owner.
  SetMsgBoxAnswerer([&](const TMsgBoxRequest&) {
    ++asked;
    return IDCANCEL;
  });
  Browser.DeleteImage();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(GetPictureOwnerId(first), Ids.Father);
  SetMsgBoxAnswerer([&](const TMsgBoxRequest&) {
    ++asked;
    return IDOK;
  });
  Browser.DeleteImage();
  EXPECT_EQ(asked, 2);
  // After OK the picture has no owner, but its file stays in the photos folder.
  EXPECT_TRUE(GetPictureOwnerId(first).isEmpty());
  EXPECT_TRUE(QFile::exists(PhotosFolder + "p1.jpg"));
  // The strip keeps the remaining picture, which becomes the current one.
  ASSERT_EQ(Browser.StripPictures().size(), 1);
  EXPECT_EQ(Browser.PictureId, second);
}

TEST_F(PictureBrowserTest, DroppedFileLandsInPhotosUnderAUniqueName) {
  AddPicture(Ids.Child2, WritePicture("s1.jpg", Qt::blue), true);
  // A different file of the dropped file's name is in the photos folder already.
  QImage other(10, 10, QImage::Format_RGB32);
  other.fill(Qt::green);
  // The name portrait.jpg is taken by a different file before the drop.
  ASSERT_TRUE(other.save(PhotosFolder + "portrait.jpg", "JPG"));
  const QByteArray takenBytes = TestSupport::ReadFile(PhotosFolder + "portrait.jpg");

  ShowBrowser();
  // Row 1 is All, so the drop has no person to go to and gives one message.
  Browser.SelectPersonRow(1);  // all persons: no one to add to
  const QString dropped = WritePicture("elsewhere/portrait.jpg", Qt::red, {64, 48});
  Drop({QUrl::fromLocalFile(dropped)});
  EXPECT_EQ(Recorder.Texts.size(), 1);

  // PersonId is set directly, without choosing a row.
  Browser.PersonId = Ids.Father;
  // Of the two dropped files only the first is added.
  Drop({QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(WritePicture("ignored.jpg", Qt::gray))});
  ASSERT_EQ(Browser.StripPictures().size(), 1);
  const TPPicture added = Browser.StripPictures().at(0);
  EXPECT_EQ(added.person_id, Ids.Father);
  // Because the dropped name is taken, the copy gets "-2" before the extension, and the existing
  // file is left as it was.
  EXPECT_EQ(added.file_path, "portrait-2.jpg");
  // The first picture of a person with none becomes the default. The second, at 614, does not.
  EXPECT_TRUE(added.pic_default);
  EXPECT_EQ(TestSupport::ReadFile(PhotosFolder + "portrait.jpg"), takenBytes);
  // The file is copied as its bytes, not encoded again.
  EXPECT_EQ(TestSupport::ReadFile(PhotosFolder + "portrait-2.jpg"), TestSupport::ReadFile(dropped));
  EXPECT_EQ(Browser.Bitmap().size(), QSize(64, 48));

  Drop({QUrl::fromLocalFile(WritePicture("second.jpg", Qt::yellow))});
  ASSERT_EQ(Browser.StripPictures().size(), 2);
  EXPECT_FALSE(Browser.StripPictures().at(1).pic_default);

  // A .jpg name holding text is rejected, as is a URL that is not a local file. Each adds one
  // message, making three in all.
  const QString text = TestSupport::WriteFile("notes.jpg", "not a picture");
  Drop({QUrl::fromLocalFile(text)});
  Drop({QUrl(QStringLiteral("https://example.org/a.jpg"))});
  EXPECT_EQ(Recorder.Texts.size(), 3);
  EXPECT_EQ(Browser.StripPictures().size(), 2);
  // A rejected file is not copied into the photos folder.
  EXPECT_FALSE(QFile::exists(PhotosFolder + "notes.jpg"));
}

}  // namespace
