// Pictures: stored names reduced into the photos folder, copies that never overwrite or borrow
// another picture's file, rows written only after the copy, the one default picture, lists, and
// images of every format Qt reads.
#include "database/uVeroq_Db_Pictures.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Names.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// A picture file of the given size and colour below the home folder; returns its path.
QString MakePicture(const QString& relativePath, QSize size = QSize(4, 4), QColor color = Qt::red,
                    const char* format = "PNG") {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  const QString path = TestSupport::HomeFolder() + QLatin1Char('/') + relativePath;
  QDir().mkpath(QFileInfo(path).absolutePath());
  EXPECT_TRUE(image.save(path, format)) << path.toStdString();
  return path;
}

class PicturesTest : public FamilyTreeTest {
 protected:
  static int PictureRows() {
    TQuery query;
    return dm.OpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM ftPictures")) ? query.AsInteger(0) : -1;
  }
  static QString StoredName(const QString& pictureId) {
    TQuery query;
    dm.OpenQuery(query, QStringLiteral("SELECT file_path FROM ftPictures WHERE picture_id = ?"), {pictureId});
    return query.AsText(0);
  }
  static int DefaultsOf(const QString& personId) {
    TQuery query;
    dm.OpenQuery(query, QStringLiteral("SELECT COUNT(*) FROM ftPictures WHERE person_id = ? AND pic_default = 1"),
                 {personId});
    return query.AsInteger(0);
  }
  // Saves a new picture of the person from FilePath; the new id, or empty when the save failed.
  static QString Save(const QString& personId, const QString& filePath, bool isDefault = false) {
    TPPicture picture;
    picture.person_id = personId;
    picture.file_path = filePath;
    picture.pic_default = isDefault;
    QString id;
    return SavePicture(picture, id) ? id : QString();
  }
  // A row written as an older or a foreign file may hold it.
  static void InsertRawPicture(const QString& pictureId, const QString& personId, const QString& filePath,
                               bool isDefault) {
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPictures"),
                              {QStringLiteral("picture_id"), QStringLiteral("person_id"), QStringLiteral("file_path"),
                               QStringLiteral("pic_default")},
                              {pictureId, personId, filePath, isDefault}),
              1);
  }
};

TEST(PictureNames, StoredPathsAreReducedToAFileName) {
  const struct {
    const char* Stored;
    const char* Name;
  } cases[] = {{"a.jpg", "a.jpg"},
               {"C:\\Trees\\photos\\a.jpg", "a.jpg"},
               {"C:a.jpg", "a.jpg"},
               {"/home/other/a b.jpg", "a b.jpg"},
               {"..\\..\\secret.png", "secret.png"},
               {"../../etc/passwd", "passwd"},
               {"..", ""},
               {"photos/..", ""},
               {"x\\.", ""},
               {"dir/", ""},
               {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(PictureFileName(QString::fromUtf8(c.Stored)), QString::fromUtf8(c.Name)) << c.Stored;
}

TEST_F(PicturesTest, StoredPathsResolveInsideThePhotosFolderOnly) {
  EXPECT_EQ(PictureFilePath(QStringLiteral("../../outside.jpg")), PhotosFolder + QStringLiteral("outside.jpg"));
  EXPECT_EQ(PictureFilePath(QStringLiteral("/tmp/x.png")), PhotosFolder + QStringLiteral("x.png"));
  EXPECT_TRUE(PictureFilePath(QStringLiteral("..")).isEmpty());

  // A row pointing at an existing file outside the photos folder loads nothing.
  const QString outside = MakePicture(QStringLiteral("elsewhere/face.png"));
  InsertRawPicture(QStringLiteral("{P1}"), Ids.Child1, outside, true);
  InsertRawPicture(QStringLiteral("{P2}"), Ids.Child2, QStringLiteral("../elsewhere/face.png"), true);
  for (const char* id : {"{P1}", "{P2}"}) {
    TPPicture picture;
    picture.picture_id = QString::fromLatin1(id);
    EXPECT_TRUE(ReadPicture(picture));
    EXPECT_TRUE(picture.image.isNull()) << id;
  }
  // Once the photos folder has a file of that name, that file is the one read.
  MakePicture(QStringLiteral("photos/face.png"), QSize(3, 2));
  TPPicture picture;
  picture.picture_id = QStringLiteral("{P1}");
  ASSERT_TRUE(ReadPicture(picture));
  EXPECT_EQ(picture.image.size(), QSize(3, 2));
  EXPECT_EQ(picture.file_path, outside);  // the row itself is not rewritten by reading
}

TEST_F(PicturesTest, CopyNeverReplacesOrBorrowsAnotherFile) {
  const QString first = MakePicture(QStringLiteral("a/face.jpg"), QSize(4, 4), Qt::red, "JPG");
  EXPECT_EQ(CopyPictureToPhotos(first), QStringLiteral("face.jpg"));
  const QByteArray firstBytes = TestSupport::ReadFile(first);
  EXPECT_EQ(TestSupport::ReadFile(PhotosFolder + QStringLiteral("face.jpg")), firstBytes);

  // The same bytes from elsewhere share the file.
  QDir().mkpath(TestSupport::HomeFolder() + QStringLiteral("/b"));
  ASSERT_TRUE(QFile::copy(first, TestSupport::HomeFolder() + QStringLiteral("/b/face.jpg")));
  bool created = true;
  EXPECT_EQ(CopyPictureToPhotos(TestSupport::HomeFolder() + QStringLiteral("/b/face.jpg"), &created),
            QStringLiteral("face.jpg"));
  EXPECT_FALSE(created);

  // Different files of the same name get names of their own; the first file stays as it was.
  const QString second = MakePicture(QStringLiteral("c/face.jpg"), QSize(8, 8), Qt::blue, "JPG");
  EXPECT_EQ(CopyPictureToPhotos(second, &created), QStringLiteral("face-2.jpg"));
  EXPECT_TRUE(created);
  const QString third = MakePicture(QStringLiteral("d/face.jpg"), QSize(9, 9), Qt::green, "JPG");
  EXPECT_EQ(CopyPictureToPhotos(third), QStringLiteral("face-3.jpg"));
  EXPECT_EQ(CopyPictureToPhotos(second), QStringLiteral("face-2.jpg"));
  EXPECT_EQ(TestSupport::ReadFile(PhotosFolder + QStringLiteral("face.jpg")), firstBytes);
  EXPECT_EQ(TestSupport::ReadFile(PhotosFolder + QStringLiteral("face-2.jpg")), TestSupport::ReadFile(second));

  // A file of the photos folder is not copied; a name that would not read back is made safe.
  EXPECT_EQ(CopyPictureToPhotos(PhotosFolder + QStringLiteral("face-2.jpg")), QStringLiteral("face-2.jpg"));
  const QString odd = MakePicture(QStringLiteral("e/a:b\\c.png"));
  EXPECT_EQ(CopyPictureToPhotos(odd), QStringLiteral("a_b_c.png"));
  EXPECT_EQ(PictureFileName(QStringLiteral("a_b_c.png")), QStringLiteral("a_b_c.png"));
  const QString noSuffix = MakePicture(QStringLiteral("f/face"), QSize(5, 5));
  MakePicture(QStringLiteral("g/face"), QSize(6, 6));
  EXPECT_EQ(CopyPictureToPhotos(noSuffix), QStringLiteral("face"));
  EXPECT_EQ(CopyPictureToPhotos(TestSupport::HomeFolder() + QStringLiteral("/g/face")), QStringLiteral("face-2"));

  EXPECT_TRUE(CopyPictureToPhotos(TestSupport::HomeFolder() + QStringLiteral("/missing.jpg")).isEmpty());
  EXPECT_TRUE(CopyPictureToPhotos(QString()).isEmpty());
}

TEST_F(PicturesTest, SaveCopiesFirstAndStoresTheNameUsed) {
  CurrentUserName = QStringLiteral("tester");
  const QString first = MakePicture(QStringLiteral("a/face.png"), QSize(4, 4), Qt::red);
  const QString id1 = Save(Ids.Child1, first, true);
  ASSERT_FALSE(id1.isEmpty());
  EXPECT_EQ(id1.size(), 38);
  EXPECT_EQ(StoredName(id1), QStringLiteral("face.png"));
  TQuery query;
  ASSERT_TRUE(dm.OpenQuery(query, QStringLiteral("SELECT * FROM ftPictures WHERE picture_id = ?"), {id1}));
  EXPECT_EQ(query.AsText(QStringLiteral("user_created")), QStringLiteral("tester"));
  EXPECT_FALSE(query.AsText(QStringLiteral("date_created")).isEmpty());
  EXPECT_TRUE(query.AsBool(QStringLiteral("pic_default")));
  query.Close();

  // Another person's picture of the same name never points at the first person's file.
  const QString second = MakePicture(QStringLiteral("b/face.png"), QSize(7, 7), Qt::blue);
  const QString id2 = Save(Ids.Child2, second, true);
  EXPECT_EQ(StoredName(id2), QStringLiteral("face-2.png"));
  TPPicture picture;
  picture.person_id = Ids.Child1;
  ASSERT_TRUE(ReadPicture(picture));
  EXPECT_EQ(picture.picture_id, id1);
  EXPECT_EQ(picture.image.size(), QSize(4, 4));

  // Updating a row by its id keeps one row and its stored name.
  picture.pic_description = QStringLiteral("at home");
  picture.file_path = QStringLiteral("face.png");
  QString id;
  ASSERT_TRUE(SavePicture(picture, id));
  EXPECT_EQ(id, id1);
  EXPECT_EQ(PictureRows(), 2);
  EXPECT_EQ(StoredName(id1), QStringLiteral("face.png"));

  // An unknown id is inserted under that id, without creation stamps.
  picture.picture_id = QStringLiteral("{KEEP}");
  ASSERT_TRUE(SavePicture(picture, id));
  EXPECT_EQ(id, QStringLiteral("{KEEP}"));
  ASSERT_TRUE(dm.OpenQuery(query, QStringLiteral("SELECT user_created FROM ftPictures WHERE picture_id = ?"), {id}));
  EXPECT_FALSE(query.Eof());
  EXPECT_TRUE(query.AsText(0).isEmpty());
  CurrentUserName.clear();
}

TEST_F(PicturesTest, AFailedCopyWritesNoRow) {
  // A file where the photos folder should be: nothing can be copied.
  TestSupport::WriteFile(QStringLiteral("photos"), "not a folder");
  const QString source = MakePicture(QStringLiteral("a/face.png"));
  TPPicture picture;
  picture.person_id = Ids.Child1;
  picture.file_path = source;
  QString id = QStringLiteral("as passed");
  EXPECT_FALSE(SavePicture(picture, id));
  EXPECT_EQ(id, QStringLiteral("as passed"));
  EXPECT_EQ(PictureRows(), 0);
}

TEST_F(PicturesTest, OnePersonHasOneDefaultPicture) {
  const QString a = Save(Ids.Child1, MakePicture(QStringLiteral("a.png")), true);
  const QString b = Save(Ids.Child1, MakePicture(QStringLiteral("b.png")), true);
  const QString c = Save(Ids.Child2, MakePicture(QStringLiteral("c.png")), true);
  EXPECT_EQ(DefaultsOf(Ids.Child1), 1);
  TPPicture picture;
  picture.person_id = Ids.Child1;
  ReadPicture(picture);
  EXPECT_EQ(picture.picture_id, b);

  picture.picture_id = a;
  EXPECT_TRUE(SetDefaultPicture(picture));
  EXPECT_EQ(DefaultsOf(Ids.Child1), 1);
  EXPECT_EQ(DefaultsOf(Ids.Child2), 1);  // other persons keep theirs

  // UpdatePictureInfo writes the row's own fields only.
  picture.picture_id = b;
  picture.pic_default = true;
  picture.picture_date = 20200101;
  picture.notes = QStringLiteral("O'Neil \"x\" 50%");
  EXPECT_TRUE(UpdatePictureInfo(picture));
  EXPECT_EQ(DefaultsOf(Ids.Child1), 2);
  TPPicture read;
  read.picture_id = b;
  read.person_name = QStringLiteral("kept");
  ASSERT_TRUE(ReadPicture(read));
  EXPECT_EQ(read.notes, picture.notes);
  EXPECT_EQ(read.picture_date, 20200101);
  EXPECT_EQ(read.person_name, QStringLiteral("kept"));
  picture.picture_id = QStringLiteral(" ");
  EXPECT_FALSE(UpdatePictureInfo(picture));
  EXPECT_FALSE(c.isEmpty());
}

TEST_F(PicturesTest, ListsDeletesAndOwners) {
  const QString a = Save(Ids.Child2, MakePicture(QStringLiteral("a.png")));
  const QString b = Save(Ids.Child1, MakePicture(QStringLiteral("b.png")));
  const QString c = Save(Ids.Child2, MakePicture(QStringLiteral("c.png")));

  TPPictureList list = {TPPicture(), TPPicture(), TPPicture(), TPPicture()};  // stale entries go
  ReadPictureList(Ids.Child2, list);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.at(0).picture_id, a);
  EXPECT_EQ(list.at(1).picture_id, c);
  EXPECT_EQ(list.at(0).person_name, GetLineageName(Ids.Child2));
  EXPECT_TRUE(list.at(0).image.isNull());
  ReadPictureList(QString(), list);
  ASSERT_EQ(list.size(), 3);
  for (qsizetype i = 1; i < list.size(); ++i)  // ordered by person
    EXPECT_LE(list.at(i - 1).person_id.toUpper(), list.at(i).person_id.toUpper());
  ReadPictureList(Ids.Father, list);
  EXPECT_TRUE(list.isEmpty());

  TPersonNameList persons;
  GetPersonsWithPictures(persons);
  ASSERT_EQ(persons.size(), 2);
  EXPECT_EQ(GetPictureOwnerId(b), Ids.Child1);
  EXPECT_TRUE(GetPictureOwnerId(QStringLiteral("{none}")).isEmpty());
  EXPECT_TRUE(HasPictures(Ids.Child1));
  EXPECT_FALSE(HasPictures(Ids.Father));

  TPPicture picture;
  picture.picture_id = b;
  EXPECT_TRUE(DeletePicture(picture));
  EXPECT_FALSE(HasPictures(Ids.Child1));
  EXPECT_TRUE(QFile::exists(PhotosFolder + QStringLiteral("b.png")));  // the file stays
  EXPECT_TRUE(DeletePersonPictures(Ids.Child2));
  EXPECT_EQ(PictureRows(), 0);
  EXPECT_TRUE(QFile::exists(PhotosFolder + QStringLiteral("a.png")));

  EXPECT_FALSE(ImportPictureBlob(Ids.Child1, MakePicture(QStringLiteral("old.bmp"), QSize(2, 2), Qt::red, "BMP")));
  EXPECT_EQ(PictureRows(), 0);
}

TEST_F(PicturesTest, ImagesOfEveryFormatAndTheThumbnail) {
  QImage bitmap(1, 1, QImage::Format_RGB32);
  EXPECT_TRUE(LoadPictureFile(MakePicture(QStringLiteral("p.png"), QSize(3, 5)), bitmap));
  EXPECT_EQ(bitmap.size(), QSize(3, 5));
  EXPECT_TRUE(LoadPictureFile(MakePicture(QStringLiteral("p.bmp"), QSize(2, 6), Qt::red, "BMP"), bitmap));
  EXPECT_EQ(bitmap.size(), QSize(2, 6));
  EXPECT_FALSE(LoadPictureFile(TestSupport::HomeFolder() + QStringLiteral("/missing.png"), bitmap));
  EXPECT_FALSE(LoadPictureFile(TestSupport::WriteFile(QStringLiteral("bad.jpg"), "not a picture"), bitmap));
  EXPECT_EQ(bitmap.size(), QSize(2, 6));

  // A 100 x 50 picture in a 200 x 200 thumbnail: 200 x 100 from y 50, white around it.
  Save(Ids.Child1, MakePicture(QStringLiteral("wide.png"), QSize(100, 50), Qt::blue), true);
  const QImage thumbnail = DrawPersonThumbnail(Ids.Child1, QSize(200, 200));
  ASSERT_EQ(thumbnail.size(), QSize(200, 200));
  EXPECT_EQ(thumbnail.pixelColor(100, 49), QColor(Qt::white));
  EXPECT_EQ(thumbnail.pixelColor(0, 50), QColor(Qt::blue));
  EXPECT_EQ(thumbnail.pixelColor(199, 149), QColor(Qt::blue));
  EXPECT_EQ(thumbnail.pixelColor(100, 150), QColor(Qt::white));

  const QImage none = DrawPersonThumbnail(Ids.Father, QSize(10, 10));
  EXPECT_EQ(none.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_TRUE(DrawPersonThumbnail(QStringLiteral(" "), QSize(10, 10)).isNull());
}

}  // namespace
