#pragma once
// What the pictures section shows about a picture's stored file_path, and the images it draws
// without a window: the path label's text and colour class, the placeholder picture, and the
// thumbnails of the strip (decoded once at their small size and kept in QPixmapCache).

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// How the path label colours its text.
enum class TPicturePathKind {
  None,     // empty file_path: no label
  InPhotos, // a file of the photos folder that exists (black)
  Missing,  // a bare file name without that file in the photos folder (red)
  Outside   // a path whose folder is not the photos folder (blue, the whole path)
};

struct TPicturePathLabel {
  QString Text;  // two blanks and the path shown
  TPicturePathKind Kind = TPicturePathKind::None;
};

// The label of a stored file_path for the photos folder PhotosDir (a full folder path, with or
// without a final "/"). A bare name shows as "<photos folder name>\<name>" (Missing when no such
// file is in PhotosDir); a path whose last folder is named like the photos folder (compared without
// case) shows the same way; any other path shows whole. Only PhotosDir is ever looked into.
TPicturePathLabel PicturePathLabel(const QString& StoredPath, const QString& PhotosDir);

// The picture shown for a person without an own picture: a neutral silhouette.
QImage PlaceholderPersonImage();

// The picture's file scaled to fit Size (proportions kept), decoded with QImageReader at that size
// and kept in QPixmapCache under the file's path, size and modification time; a null pixmap when the
// file is missing, undecodable or larger than the reader's allocation limit.
QPixmap CachedThumbnail(const QString& FilePath, const QSize& Size);
