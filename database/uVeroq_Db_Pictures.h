#pragma once
// Pictures of persons: the rows of ftPictures (one per picture, at most one default picture per
// person), the picture files in the open tree's photos folder (PhotosFolder of uFamilyGlobal.h),
// copying a picked file into that folder, loading pictures into images and the thumbnail of a
// person's default picture. The picture browser, the data sheet, the tree frame and the chart use
// these.
//
// A stored file_path is untrusted (the tree file may come from someone else): it is reduced to its
// file name (split at "\", "/" and ":") and only looked up inside the photos folder, so no stored
// path can make the program read, write or delete a file elsewhere. Picture files are never deleted
// here: deleting a row leaves its file in the photos folder.
//
// Failures are reported by the result; a failed query reads as no row.

#include "database/uFamilyGlobal.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// ---- Picture files ----

// The file-name part of a stored or picked path: the text after the last "\", "/" or ":". Empty
// for "." and ".." (which name no file).
QString PictureFileName(const QString& StoredPath);
// The full path inside the photos folder of a stored file_path, or empty when no tree is open or
// the path names no file (see PictureFileName). Does not test whether the file exists.
QString PictureFilePath(const QString& StoredPath);
// Copies the file FilePath into the photos folder (created when missing) and returns the file name
// it has there, or an empty text when the file does not exist or cannot be copied:
// - a file that is inside the photos folder already is not copied; its own name is returned;
// - when the photos folder holds a file of that name with the same bytes, that file is shared;
// - when the name is taken by a different file, the copy gets the first free name "name-2.jpg",
//   "name-3.jpg"... (or the first of those holding the same bytes). An existing file is never
//   replaced. "\" and ":" in the name become "_", so the stored name reads back unchanged.
// `created` (optional) tells whether a new file was written.
QString CopyPictureToPhotos(const QString& FilePath, bool* created = nullptr);

// ---- Rows of ftPictures ----

// Writes one picture of the picture browser. A blank picture_id inserts a new row with a new id and
// the creation stamps; otherwise the row of that id is updated (or inserted with that id when there
// is none). A file_path naming an existing file outside the photos folder is first copied there
// (CopyPictureToPhotos) and the row stores the name the copy has; a failed copy writes nothing.
// Any other file_path is stored as its file name. With pic_default the picture becomes the person's
// only default picture, in the same transaction. PictureId receives the id; false (PictureId as
// passed, nothing written) on failure.
bool SavePicture(const TPPicture& Picture, QString& PictureId);
// Writes the default flag, date, description and notes of an existing row (other pictures' default
// flags stay). False for a blank picture_id or when no row changed.
bool UpdatePictureInfo(const TPPicture& Picture);
// Makes the picture the only default picture of Picture.person_id, in one transaction. False when
// the picture's row was not changed (then nothing changed).
bool SetDefaultPicture(const TPPicture& Picture);
// Delete the row (the file stays). True when the statement ran.
bool DeletePicture(const TPPicture& Picture);
bool DeletePictureById(const QString& PictureId);
// Deletes every picture row of the person (the files stay). Part of deleting a person; runs inside
// the caller's transaction when there is one. True when the statement ran.
bool DeletePersonPictures(const QString& PersonId);
// Reads the row of Picture.picture_id, or when that is blank the default picture of
// Picture.person_id (both blank: nothing). A row found replaces the record's stored fields
// (person_name is kept); then the image is loaded from the photos folder (PictureFilePath of
// file_path) when that file exists and can be decoded, else the image stays as it was. True when a
// row was found.
bool ReadPicture(TPPicture& Picture);
// False when no tree is open or the person has no picture.
bool HasPictures(const QString& PersonId);
// The person_id of the picture's row; empty when there is none.
QString GetPictureOwnerId(const QString& PictureId);
// The pictures of the person, or of the whole tree ordered by person when PersonId is blank, with
// their owners' lineage names; images are not loaded. List is rebuilt (empty when there is none).
void ReadPictureList(const QString& PersonId, TPPictureList& List);
// The file_path of each person's first default picture (by oid) in a few statements, keyed by each
// of Ids that has one.
QHash<QString, QString> ReadDefaultPicturePaths(const QStringList& Ids);
// One entry (id and lineage name) per person who has pictures. List is rebuilt.
void GetPersonsWithPictures(TPersonNameList& List);
// The older way of keeping the picture's bytes in the table: a new default picture row of the
// person holding the file's bytes (".jpg" as JPEG, ".bmp" as BMP, other files as no bytes) in the
// column `picture`. Trees of this program have no such column: then nothing is written and the
// result is false (add pictures with SavePicture instead).
bool ImportPictureBlob(const QString& PersonId, const QString& FileName);

// ---- Images ----

// Loads any picture format Qt reads into Bitmap; Bitmap stays as it was (false) when the file is
// missing or cannot be decoded.
bool LoadPictureFile(const QString& FileName, QImage& Bitmap);
// An image of Size, white, with the person's default picture scaled into the largest rectangle of
// its proportions that fits, centred (small pictures are enlarged). Just white when the person has
// no picture or its file is missing; a null image when PersonId is blank or Size is empty.
QImage DrawPersonThumbnail(const QString& PersonId, const QSize& Size);
