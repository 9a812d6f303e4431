// The data sheet's pictures section on the family fixture: adding (copied into the photos folder,
// a same-named different file kept), the thumbnail click making the default, the picture fields'
// own changed flag, a date that makes no date, removing, the hide-picture option, and the path
// label classes.
#include "editing/fmDataSheetPictures.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Details.h"
#include "database/uVeroq_Db_Pictures.h"
#include "editing/uCalendarFields.h"
#include "editing/uPicturePath.h"
#include "foundation/uMsgBox.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

namespace {

using TestSupport::WritePicture;

// Helpers read pictures back from the database. Stored looks one up by picture id. DefaultId looks
// one up by person id alone, which the tests use as that person's default picture.
class PicturesTest : public FamilyTreeTest {
 protected:
  TPPicture Stored(const QString& id) {
    TPPicture picture;
    picture.picture_id = id;
    ReadPicture(picture);
    return picture;
  }
  QString DefaultId(const QString& personId) {
    TPPicture picture;
    picture.person_id = personId;
    ReadPicture(picture);
    return picture.picture_id;
  }
  void TypeDescription(const QString& text) {
    auto* edit = Section.findChild<QLineEdit*>("txtPicture_Description");
    edit->setText(text);
    // setText does not emit textEdited, so the signal is sent by hand to reach the section as a
    // user's edit.
    emit edit->textEdited(text);
  }
  TframDataSheetPictures Section;
};

TEST_F(PicturesTest, AddingCopiesIntoPhotosAndKeepsASameNamedDifferentFile) {
  // Before any picture is added, the display image is null.
  Section.LoadPart(Ids.Father);
  EXPECT_TRUE(Section.DisplayImage().isNull());
  const QString first = WritePicture("outside/a/portrait.jpg", Qt::red);
  // The first file is copied into the photos folder under its own name and becomes the father's
  // default.
  ASSERT_TRUE(Section.AddPictureFile(first));
  const QString firstId = Section.CurrentPicture().picture_id;
  EXPECT_FALSE(firstId.isEmpty());
  EXPECT_EQ(DefaultId(Ids.Father), firstId);
  EXPECT_TRUE(QFile::exists(PhotosFolder + "portrait.jpg"));
  EXPECT_FALSE(Section.DisplayImage().isNull());

  // The second file has the same name but other pixels. The first copy's bytes must stay, and the
  // new picture is stored under another path, becomes the default and grows the strip to two
  // columns.
  const QByteArray firstBytes = TestSupport::ReadFile(PhotosFolder + "portrait.jpg");
  const QString second = WritePicture("outside/b/portrait.jpg", Qt::blue);
  ASSERT_TRUE(Section.AddPictureFile(second));
  EXPECT_EQ(TestSupport::ReadFile(PhotosFolder + "portrait.jpg"), firstBytes);
  EXPECT_NE(Stored(Section.CurrentPicture().picture_id).file_path, "portrait.jpg");
  EXPECT_EQ(DefaultId(Ids.Father), Section.CurrentPicture().picture_id);
  EXPECT_EQ(Section.Strip()->ColCount(), 2);
}

TEST_F(PicturesTest, ThumbnailClickMakesTheDefaultAfterStoringTheEditedDescription) {
  Section.LoadPart(Ids.Father);
  ASSERT_TRUE(Section.AddPictureFile(WritePicture("p1.jpg", Qt::red)));
  const QString firstId = Section.CurrentPicture().picture_id;
  ASSERT_TRUE(Section.AddPictureFile(WritePicture("p2.jpg", Qt::green)));
  const QString secondId = Section.CurrentPicture().picture_id;

  // The description is typed on the current picture, which is the second one added, and this marks
  // the section modified.
  TypeDescription("في الحج");
  EXPECT_TRUE(Section.Modified());
  // The strip's order is not assumed, so the column of the first picture is looked up.
  const int firstCol = Section.StripList().at(0).picture_id == firstId ? 0 : 1;
  // Selecting the first picture stores the pending description on the second one before making the
  // first the default and current picture. Nothing is left modified, and the path label reads
  // relative to photos.
  Section.SelectThumbnail(firstCol);
  EXPECT_EQ(Stored(secondId).pic_description, "في الحج");
  EXPECT_EQ(DefaultId(Ids.Father), firstId);
  EXPECT_FALSE(Stored(secondId).pic_default);
  EXPECT_EQ(Section.CurrentPicture().picture_id, firstId);
  EXPECT_FALSE(Section.Modified());
  EXPECT_EQ(Section.findChild<QLabel*>("lbl_Picture_Path")->text(), "  photos\\p1.jpg");
}

TEST_F(PicturesTest, FieldsAreWrittenOnlyWhenLoadedAndEdited) {
  Section.LoadPart(Ids.Father);
  ASSERT_TRUE(Section.AddPictureFile(WritePicture("p1.jpg", Qt::red)));
  TPPicture picture = Stored(Section.CurrentPicture().picture_id);
  picture.notes = "ملاحظة";
  picture.picture_date = 19991231;
  // The notes and the date 19991231 are written straight to the database, bypassing the section.
  ASSERT_TRUE(UpdatePictureInfo(picture));

  // A section that was never shown holds the stored values and has nothing to write.
  TframDataSheetPictures hidden;
  // A section loaded but never shown reports no change, and saving writes nothing over the stored
  // notes. The date box shows 19991231 as 31-12-1999.
  hidden.LoadPart(Ids.Father);
  EXPECT_FALSE(hidden.Modified());
  EXPECT_TRUE(hidden.SavePart());
  EXPECT_EQ(Stored(picture.picture_id).notes, "ملاحظة");
  EXPECT_EQ(hidden.findChild<QLineEdit*>("txtPicture_Date")->text(), "31-12-1999");

  // 300 letters of notes are stored cut to 250, and the typed 01-02-2003 is stored as 20030201.
  hidden.findChild<QPlainTextEdit*>("txtPicture_Notes")->setPlainText(QString(300, u'n'));
  EXPECT_TRUE(hidden.Modified());
  hidden.findChild<QLineEdit*>("txtPicture_Date")->setText("01-02-2003");
  ASSERT_TRUE(hidden.SavePart());
  EXPECT_EQ(Stored(picture.picture_id).notes, QString(250, u'n'));
  EXPECT_EQ(Stored(picture.picture_id).picture_date, 20030201);
}

// A date that makes no date keeps the stored one: the description is written, the typed text
// stays, pending, and the user is told.
TEST_F(PicturesTest, ADateThatMakesNoDateKeepsTheStoredDate) {
  // The recorder collects the texts of the message boxes shown during the test.
  TestSupport::TMsgBoxRecorder recorder;
  Section.LoadPart(Ids.Father);
  ASSERT_TRUE(Section.AddPictureFile(WritePicture("p1.jpg", Qt::red)));
  const QString id = Section.CurrentPicture().picture_id;
  auto* date = Section.findChild<QLineEdit*>("txtPicture_Date");
  date->setText("31-12-1999");
  TypeDescription("first");
  ASSERT_TRUE(Section.SavePart());
  // 31 February makes no date, so the save fails and the stored 19991231 stays. The new
  // description is still written, the box keeps its text, the section stays modified, and exactly
  // one message names the typed text.
  date->setText("31-02-2000");
  TypeDescription("second");
  EXPECT_FALSE(Section.SavePart());
  EXPECT_EQ(Stored(id).picture_date, 19991231);
  EXPECT_EQ(Stored(id).pic_description, "second");
  EXPECT_EQ(date->text(), "31-02-2000");
  EXPECT_TRUE(Section.Modified());
  ASSERT_EQ(recorder.Texts.size(), 1);
  EXPECT_EQ(recorder.Texts.first(), UnsavedDateText("31-02-2000"));
}

TEST_F(PicturesTest, RemovingEmptiesTheCellKeepsTheColumnAndTheFile) {
  Section.LoadPart(Ids.Father);
  ASSERT_TRUE(Section.AddPictureFile(WritePicture("p1.jpg", Qt::red)));
  QStringList asked;
  // The first answer is No, so the picture stays; the second answer, Yes, removes it. A question
  // is asked both times.
  SetMsgBoxAnswerer([&](const TMsgBoxRequest& request) {
    asked.append(request.Text);
    return IDNO;
  });
  Section.RemovePicture();
  EXPECT_TRUE(HasPictures(Ids.Father));
  SetMsgBoxAnswerer([&](const TMsgBoxRequest& request) {
    asked.append(request.Text);
    return IDYES;
  });
  Section.RemovePicture();
  EXPECT_EQ(asked.size(), 2);
  EXPECT_FALSE(HasPictures(Ids.Father));
  // The strip keeps one column with an empty cell, no picture is current, and the file stays in
  // the photos folder.
  EXPECT_EQ(Section.Strip()->ColCount(), 1);
  EXPECT_TRUE(Section.Strip()->Cells(0, 0).isEmpty());
  EXPECT_TRUE(Section.CurrentPicture().picture_id.isEmpty());
  EXPECT_TRUE(QFile::exists(PhotosFolder + "p1.jpg"));
}

TEST_F(PicturesTest, HiddenPicturesLeaveTheHeaderEmptyButFillTheStrip) {
  Section.LoadPart(Ids.Child1);
  ASSERT_TRUE(Section.AddPictureFile(WritePicture("ali.jpg", Qt::red)));
  // The option is written after the picture was added, then the person is loaded again so the
  // section reads it.
  TPersonOption option;
  option.person_id = Ids.Child1;
  option.hide_picture = true;
  ASSERT_TRUE(WritePersonOption(option));
  Section.LoadPart(Ids.Child1);
  // The header picture is hidden and the display image is null, but the strip still holds the one
  // picture.
  EXPECT_FALSE(Section.HeaderPictureShown());
  EXPECT_TRUE(Section.DisplayImage().isNull());
  EXPECT_EQ(Section.StripList().size(), 1);
  EXPECT_FALSE(Section.Strip()->Cells(0, 0).isEmpty());
}

TEST_F(PicturesTest, ThumbnailsAreDecodedOnceAtTheirSize) {
  // A 1200 by 900 picture must come back scaled to fit within 57 by 62.
  const QString path = WritePicture("big.jpg", Qt::red, {1200, 900});
  const QPixmap first = CachedThumbnail(path, {57, 62});
  ASSERT_FALSE(first.isNull());
  EXPECT_LE(first.width(), 57);
  EXPECT_LE(first.height(), 62);
  // The same path and size give a pixmap with the same cache key, so the second call returns the
  // cached one. A missing file gives a null pixmap.
  EXPECT_EQ(CachedThumbnail(path, {57, 62}).cacheKey(), first.cacheKey());
  EXPECT_TRUE(CachedThumbnail(path + ".missing", {57, 62}).isNull());
}

// The picture's notes read in the direction of their first letter, whatever the language: Arabic
// notes from the right, Latin ones from the left; empty notes put the caret on the language's side.
TEST(PictureNotes, NotesAreLaidOutInTheirOwnDirection) {
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    // The application direction is set on each pass and reset after the loop.
    QApplication::setLayoutDirection(direction);
    TframDataSheetPictures section;
    section.resize(700, 300);
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));
    auto* notes = section.findChild<QPlainTextEdit*>("txtPicture_Notes");
    ASSERT_NE(notes, nullptr);
    for (const QString& text : {QStringLiteral("Note 1"), u"ملاحظة"_qs, QString()}) {
      notes->setPlainText(text);
      QTextCursor inside(notes->document());
      // The caret goes after the first letter, or at 0 for empty notes. It counts as on the right
      // when its x lies past half the viewport's width.
      inside.setPosition(text.isEmpty() ? 0 : 1);
      const bool onTheRight = notes->cursorRect(inside).x() > notes->viewport()->width() / 2;
      // Latin notes keep the caret on the left and Arabic notes on the right, whatever the
      // direction. Empty notes follow the application's direction.
      EXPECT_EQ(onTheRight, text.isEmpty() ? direction == Qt::RightToLeft : text.startsWith(u'م')) << text.toStdString();
    }
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(PicturePath, LabelClasses) {
  // The photos folder holds here.jpg and none of the other stored names.
  const QString photos = TestSupport::HomeFolder() + "/tree/photos/";
  QDir().mkpath(photos);
  QFile present(photos + "here.jpg");
  ASSERT_TRUE(present.open(QIODevice::WriteOnly));
  present.close();
  // A bare name is InPhotos when the file exists and Missing otherwise. The Windows path under
  // Photos shows as photos\a.jpg and counts as InPhotos, while the other absolute paths stay whole
  // and count as Outside. Shown text starts with two spaces, and an empty stored path gives empty
  // text and None.
  const struct {
    const char* Stored;
    const char* Text;
    TPicturePathKind Kind;
  } cases[] = {
      {"here.jpg", "  photos\\here.jpg", TPicturePathKind::InPhotos},
      {"gone.jpg", "  photos\\gone.jpg", TPicturePathKind::Missing},
      {"C:\\Users\\x\\Photos\\a.jpg", "  photos\\a.jpg", TPicturePathKind::InPhotos},
      {"/home/x/pics/a.jpg", "  /home/x/pics/a.jpg", TPicturePathKind::Outside},
      {"D:\\album\\b.jpg", "  D:\\album\\b.jpg", TPicturePathKind::Outside},
      {"", "", TPicturePathKind::None},
  };
  for (const auto& c : cases) {
    const TPicturePathLabel label = PicturePathLabel(c.Stored, photos);
    EXPECT_EQ(label.Text, c.Text) << c.Stored;
    EXPECT_EQ(label.Kind, c.Kind) << c.Stored;
  }
}

}  // namespace
