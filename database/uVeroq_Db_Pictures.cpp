// Pictures of persons: rows, files in the photos folder, images and thumbnails
// (see uVeroq_Db_Pictures.h).
#include "database/uVeroq_Db_Pictures.h"

#include "database/dmADO.h"
#include "database/uSQL.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "platform/SafeSave.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <algorithm>

namespace {

// The table every write and delete of this file names; the read queries spell ftPictures out in
// their SQL.
const QString PicturesTable = QStringLiteral("ftPictures");
// Read and compare size of one step for copying and comparing files: 1 << 20 bytes, that is 1 MiB,
// so a large picture never sits in memory whole.
constexpr qint64 CopyChunk = 1 << 20;
// Enough for any real folder; a bound so that a folder full of taken names cannot stall a save.
constexpr int MaxNameTries = 10000;

// The name a copied file gets: "\" and ":" would cut the stored name short when it is read back.
QString SafeFileName(const QString& name) {
  // PictureFileName cuts a stored path at the last "\", "/" or ":", so "a:b.jpg" would come back
  // as "b.jpg"; replacing both gives "a_b.jpg", which survives that cut unchanged.
  QString safe = name;
  safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
  safe.replace(QLatin1Char(':'), QLatin1Char('_'));
  return safe;
}

// "name.jpg", then "name-2.jpg", "name-3.jpg"...
QString CandidateName(const QString& name, int n) {
  // n is 1 on the first try, which keeps the name as it is. For "photo.jpg" and n = 3 the stem is
  // name.left(9 - 3 - 1) = "photo", giving "photo-3.jpg"; a name with no suffix, such as "scan"
  // with n = 2, gives "scan-2".
  if (n < 2) return name;
  const QFileInfo info(name);
  const QString suffix = info.suffix();
  const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
  return stem + QLatin1Char('-') + QString::number(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool SameBytes(const QString& path1, const QString& path2) {
  QFile file1(path1), file2(path2);
  // Different sizes settle it without reading any bytes, and a file that cannot be opened counts
  // as different, so the caller tries the next name.
  if (file1.size() != file2.size() || !file1.open(QIODevice::ReadOnly) || !file2.open(QIODevice::ReadOnly))
    return false;
  // An empty chunk before the end is a read error and counts as different. Because the sizes are
  // equal, reaching the end of file1 means file2 was read to its end too.
  while (!file1.atEnd()) {
    const QByteArray chunk = file1.read(CopyChunk);
    if (chunk.isEmpty() || chunk != file2.read(CopyChunk)) return false;
  }
  return true;
}

// Writes a copy of source as target through a temporary file, so a failed copy leaves no half file.
bool CopyFileSafely(const QString& source, const QString& target) {
  // A failed open, read or write returns before Commit, so only a copy that was read to the end is
  // committed as target.
  QFile in(source);
  TSafeSave out(target);
  if (!in.open(QIODevice::ReadOnly) || !out.Open()) return false;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(CopyChunk);
    if (chunk.isEmpty() || !out.Write(chunk)) return false;
  }
  return out.Commit();
}

bool PicturesFolderHolds(const QFileInfo& file) {
  // Both sides are canonical, so links and "." or ".." parts cannot hide the folder. A photos
  // folder that does not exist yet has an empty canonical path, and then nothing counts as held.
  // Only files directly in the folder count, not files in its subfolders.
  const QString photos = QFileInfo(PhotosFolder).canonicalFilePath();
  return !photos.isEmpty() && file.canonicalPath() == photos;
}

bool PictureRowExists(const QString& pictureId) {
  return dm.HasRows(QStringLiteral("SELECT oid FROM ftPictures WHERE picture_id = ?"), {pictureId});
}

// The name the row of a saved picture stores; `ok` false when a picked file could not be copied.
QString StoredPictureName(const QString& filePath, bool& created, bool& ok) {
  // Both outputs are set before anything else, so a bare name returns with created false and ok
  // true.
  created = false;
  ok = true;
  const QFileInfo info(filePath);
  // Only a picked file (a full path) is copied; a bare name is a file of the photos folder already.
  if (!info.isAbsolute() || !info.isFile()) return PictureFileName(filePath);
  // An empty name from the copy means no file could be placed, and ok reports that to SavePicture.
  const QString name = CopyPictureToPhotos(filePath, &created);
  ok = !name.isEmpty();
  return name;
}

// Only the stored columns are read; person_name and image stay empty for the caller to fill.
TPPicture PictureOfRow(const TQuery& query) {
  TPPicture picture;
  picture.person_id = query.AsText(QStringLiteral("person_id"));
  picture.picture_id = query.AsText(QStringLiteral("picture_id"));
  picture.picture_date = query.AsInteger(QStringLiteral("picture_date"));
  picture.pic_description = query.AsText(QStringLiteral("pic_description"));
  picture.notes = query.AsText(QStringLiteral("notes"));
  picture.pic_default = query.AsBool(QStringLiteral("pic_default"));
  picture.file_path = query.AsText(QStringLiteral("file_path"));
  return picture;
}

}  // namespace

// ---- Picture files ----

QString PictureFileName(const QString& StoredPath) {
  // lastIndexOf gives -1 when a separator is missing, so with none of the three mid(0) keeps the
  // whole text. "C:\pics\a.jpg" and "C:a.jpg" both give "a.jpg", and a trailing separator gives an
  // empty name.
  const qsizetype cut = std::max({StoredPath.lastIndexOf(QLatin1Char('\\')), StoredPath.lastIndexOf(QLatin1Char('/')),
                                  StoredPath.lastIndexOf(QLatin1Char(':'))});
  const QString name = StoredPath.mid(cut + 1);
  // Without this, PictureFilePath could name the photos folder itself or its parent instead of a
  // file.
  if (name == QStringLiteral(".") || name == QStringLiteral("..")) return QString();
  return name;
}

QString PictureFilePath(const QString& StoredPath) {
  const QString name = PictureFileName(StoredPath);
  // No separator is added between PhotosFolder and the name; an empty name or an unset folder
  // gives an empty path instead of the bare folder.
  if (name.isEmpty() || PhotosFolder.isEmpty()) return QString();
  return PhotosFolder + name;
}

QString CopyPictureToPhotos(const QString& FilePath, bool* created) {
  // created is cleared first, so it is true only when this call wrote a new file.
  if (created) *created = false;
  const QFileInfo source(FilePath);
  if (PhotosFolder.isEmpty() || FilePath.isEmpty() || !source.isFile()) return QString();
  const QString name = SafeFileName(source.fileName());
  // A file already in the photos folder, under a name SafeFileName leaves alone, is used where it
  // is, without a copy.
  if (PicturesFolderHolds(source) && name == source.fileName()) return name;
  // mkpath also succeeds when the folder already exists; it fails only when the folder cannot be
  // made.
  if (!QDir().mkpath(PhotosFolder)) return QString();
  for (int n = 1; n <= MaxNameTries; ++n) {
    const QString candidate = CandidateName(name, n);
    const QString target = PhotosFolder + candidate;
    const QFileInfo existing(target);
    // exists() is false for a link whose target is gone, so a link is tested on its own. Either
    // way the name is taken and is not written over.
    if (existing.exists() || existing.isSymLink()) {
      // An existing file with the same bytes is reused under its own name, and created stays
      // false. Any other file there moves on to the next candidate.
      if (existing.isFile() && SameBytes(source.absoluteFilePath(), target)) return candidate;
      continue;
    }
    // A failed copy ends the search at once instead of trying further names.
    if (!CopyFileSafely(source.absoluteFilePath(), target)) return QString();
    if (created) *created = true;
    return candidate;
  }
  // Every one of the MaxNameTries names was taken by a different file.
  return QString();
}

// ---- Rows of ftPictures ----

bool SavePicture(const TPPicture& Picture, QString& PictureId) {
  // A blank id means a new picture, and a fresh GUID is made for it.
  QString id = TrimText(Picture.picture_id);
  const bool isNew = id.isEmpty();
  if (isNew) id = NewGuidId();

  bool created = false;
  bool copied = false;
  const QString fileName = StoredPictureName(Picture.file_path, created, copied);
  // The file is placed before the transaction starts; when that fails, no row is touched and
  // PictureId stays as it was.
  if (!copied) return false;

  bool ok = false;
  {
    TTransaction transaction(dm);
    if (transaction.IsActive()) {
      QStringList fields = {QStringLiteral("person_id"),       QStringLiteral("file_path"),
                            QStringLiteral("pic_default"),     QStringLiteral("picture_date"),
                            QStringLiteral("pic_description"), QStringLiteral("notes"),
                            QStringLiteral("user_modified"),   QStringLiteral("date_modified")};
      TSqlParams values = {Picture.person_id,       fileName,      Picture.pic_default, Picture.picture_date,
                           Picture.pic_description, Picture.notes, CurrentUserName,     CurrentStampText()};
      // An id that was given but has no row is inserted under that id. It gets no creation stamps,
      // which only a new id receives.
      if (!isNew && PictureRowExists(id)) {
        ok = dm.UpdateRecords(PicturesTable, fields, values, QStringLiteral("picture_id = ?"), {id}) == 1;
      } else {
        // picture_id is prepended to both lists so that fields and values stay in the same order.
        fields.prepend(QStringLiteral("picture_id"));
        values.prepend(id);
        if (isNew) {
          fields << QStringLiteral("user_created") << QStringLiteral("date_created");
          values << CurrentUserName << CurrentStampText();
        }
        ok = dm.InsertRecord(PicturesTable, fields, values) == 1;
      }
      // The default flag is settled inside the same transaction, so when SetDefaultPicture fails,
      // ok turns false and the row is not committed.
      if (ok && Picture.pic_default) {
        TPPicture saved = Picture;
        saved.picture_id = id;
        ok = SetDefaultPicture(saved);
      }
      ok = ok && transaction.Commit();
    }
  }
  if (!ok) {
    // A file copied for this save alone is referred to by nothing now.
    if (created) QFile::remove(PhotosFolder + fileName);
    return false;
  }
  // PictureId receives the id only after the commit succeeded.
  PictureId = id;
  return true;
}

bool UpdatePictureInfo(const TPPicture& Picture) {
  // person_id and file_path are left as stored; only the descriptive columns and the stamps
  // change.
  if (TrimText(Picture.picture_id).isEmpty()) return false;
  return dm.UpdateRecords(PicturesTable,
                          {QStringLiteral("pic_default"), QStringLiteral("picture_date"),
                           QStringLiteral("pic_description"), QStringLiteral("notes"),
                           QStringLiteral("date_modified"), QStringLiteral("user_modified")},
                          {Picture.pic_default, Picture.picture_date, Picture.pic_description, Picture.notes,
                           CurrentStampText(), CurrentUserName},
                          QStringLiteral("picture_id = ?"), {Picture.picture_id}) > 0;
}

bool SetDefaultPicture(const TPPicture& Picture) {
  TTransaction transaction(dm);
  // The first update accepts zero rows, for a person who has no default yet. The second must hit
  // the picture's row, or nothing is committed. A failed step short-circuits past Commit.
  return transaction.IsActive() &&
         dm.UpdateRecords(PicturesTable, {QStringLiteral("pic_default")}, {0}, QStringLiteral("person_id = ?"),
                          {Picture.person_id}) >= 0 &&
         dm.UpdateRecords(PicturesTable, {QStringLiteral("pic_default")}, {1}, QStringLiteral("picture_id = ?"),
                          {Picture.picture_id}) > 0 &&
         transaction.Commit();
}

bool DeletePicture(const TPPicture& Picture) { return DeletePictureById(Picture.picture_id); }

bool DeletePictureById(const QString& PictureId) {
  // A count of zero still reads as success, so a missing picture is not an error. The file in the
  // photos folder is not removed.
  return dm.DeleteRecords(PicturesTable, QStringLiteral("picture_id = ?"), {PictureId}) >= 0;
}

bool DeletePersonPictures(const QString& PersonId) {
  return dm.DeleteRecords(PicturesTable, QStringLiteral("person_id = ?"), {PersonId}) >= 0;
}

bool ReadPicture(TPPicture& Picture) {
  TQuery query;
  bool found = false;
  // A picture id takes precedence over the person id. By person, the first default row in oid
  // order is used.
  if (!TrimText(Picture.picture_id).isEmpty())
    found = dm.OpenQuery(query, QStringLiteral("SELECT * FROM ftPictures WHERE picture_id = ?"), {Picture.picture_id});
  else if (!TrimText(Picture.person_id).isEmpty())
    found = dm.OpenQuery(query,
                         QStringLiteral("SELECT * FROM ftPictures WHERE person_id = ? AND pic_default = 1 ORDER BY oid"),
                         {Picture.person_id});
  else
    return false;
  // A successful query with no rows counts as not found.
  found = found && !query.Eof();
  if (found) {
    TPPicture row = PictureOfRow(query);
    // The row holds no name or image, so the caller's person_name and image are kept.
    row.person_name = Picture.person_name;
    row.image = Picture.image;
    Picture = row;
  }
  query.Close();
  // This also runs when no row was found; then it uses the file_path that was passed in.
  LoadPictureIntoBitmap(Picture.image, PictureFilePath(Picture.file_path));
  return found;
}

bool HasPictures(const QString& PersonId) {
  return dm.HasRows(QStringLiteral("SELECT picture_id FROM ftPictures WHERE person_id = ?"), {PersonId});
}

QString GetPictureOwnerId(const QString& PictureId) {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT person_id FROM ftPictures WHERE picture_id = ?"), {PictureId}))
    return QString();
  return query.AsText(0);
}

void ReadPictureList(const QString& PersonId, TPPictureList& List) {
  // The list is cleared first, so a failed query leaves it empty. A blank id lists every person's
  // pictures, grouped by person_id.
  List.clear();
  const QString columns =
      QStringLiteral("SELECT person_id, picture_id, picture_date, pic_description, notes, pic_default, file_path "
                     "FROM ftPictures");
  TQuery query;
  const bool opened =
      TrimText(PersonId).isEmpty()
          ? dm.OpenQuery(query, columns + QStringLiteral(" ORDER BY person_id, oid"))
          : dm.OpenQuery(query, columns + QStringLiteral(" WHERE person_id = ? ORDER BY oid"), {PersonId});
  if (!opened) return;
  for (; !query.Eof(); query.Next()) List.append(PictureOfRow(query));
  query.Close();
  // Keys are upper-cased, so ids that differ only in letter case need one GetLineageName lookup
  // between them.
  QHash<QString, QString> names;  // one lineage name per person of the list
  for (TPPicture& picture : List) {
    const QString key = picture.person_id.toUpper();
    if (!names.contains(key)) names.insert(key, GetLineageName(picture.person_id));
    picture.person_name = names.value(key);
  }
}

QHash<QString, QString> ReadDefaultPicturePaths(const QStringList& Ids) {
  QHash<QString, QString> byKey;
  ForEachIdRun(Ids,
               QStringLiteral("SELECT person_id, pic_default, file_path FROM ftPictures WHERE person_id IN (%1) "
                              "ORDER BY oid"),
               [&](const TQuery& q) {
                 // Non-default rows are skipped. Rows arrive in oid order, so the first default
                 // row of a person wins.
                 if (!q.AsBool(QStringLiteral("pic_default"))) return;
                 const QString key = SqlNoCaseKey(q.AsText(0));
                 if (!byKey.contains(key)) byKey.insert(key, q.AsText(2));
               });
  return ValuesOfIds(Ids, byKey);
}

void GetPersonsWithPictures(TPersonNameList& List) {
  List.clear();
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT person_id FROM ftPictures GROUP BY person_id ORDER BY person_id")))
    return;
  // The ids are collected and the query is closed before the GetLineageName lookups run their own
  // queries.
  QStringList ids;
  for (; !query.Eof(); query.Next()) ids.append(query.AsText(0));
  query.Close();
  for (const QString& id : ids) List.append({id, GetLineageName(id)});
}

bool ImportPictureBlob(const QString& PersonId, const QString& FileName) {
  // This works only on a database whose ftPictures has a picture column.
  if (!dm.Connected() || !dm.FieldExists(PicturesTable, QStringLiteral("picture"))) return false;
  const QString extension = UpperCaseText(QFileInfo(FileName).suffix());
  QByteArray bytes;
  // Only JPG and BMP files are decoded and saved again. Any other extension, or an image that
  // fails to load, leaves bytes empty, and the row is still inserted.
  if (extension == QStringLiteral("JPG") || extension == QStringLiteral("BMP")) {
    const QByteArray format = extension == QStringLiteral("JPG") ? "JPG" : "BMP";
    QImage image;
    if (image.load(FileName, format.constData())) {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, format.constData());
    }
  }
  return dm.InsertRecord(PicturesTable,
                         {QStringLiteral("picture_id"), QStringLiteral("person_id"), QStringLiteral("pic_default"),
                          QStringLiteral("notes"), QStringLiteral("picture")},
                         {NewGuidId(), PersonId, true, QString(), bytes}) == 1;
}

// ---- Images ----

bool LoadPictureFile(const QString& FileName, QImage& Bitmap) { return LoadPictureIntoBitmap(Bitmap, FileName); }

QImage DrawPersonThumbnail(const QString& PersonId, const QSize& Size) {
  // A blank id or an empty size gives a null image and reads nothing.
  if (TrimText(PersonId).isEmpty() || Size.isEmpty()) return QImage();
  QImage thumbnail(Size, QImage::Format_RGB32);
  // The thumbnail starts white, so a person with no readable default picture gets a plain white
  // thumbnail.
  thumbnail.fill(Qt::white);
  TPPicture picture;
  picture.person_id = PersonId;
  // Only person_id is set, so ReadPicture takes that person's default picture.
  ReadPicture(picture);
  if (!picture.image.isNull()) {
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(FitRect(thumbnail.rect(), picture.image.rect()), picture.image);
  }
  return thumbnail;
}
