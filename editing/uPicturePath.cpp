/*
 * Builds the pictures section's path label, its placeholder silhouette and its strip thumbnails.
 * PicturePathLabel looks at the disk only for a bare file name in PhotosDir; any other path is
 * classified by its text alone. CachedThumbnail keeps its pixmaps in the application-wide
 * QPixmapCache. Its key includes the file's modification time, so an edited file is decoded again.
 */
#include "editing/uPicturePath.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>

#include "database/uVeroq_Db_Pictures.h"
#include "foundation/QivUtil.h"

TPicturePathLabel PicturePathLabel(const QString& StoredPath, const QString& PhotosDir) {
  TPicturePathLabel label;
  const QString path = TrimText(StoredPath);
  if (path.isEmpty()) return label;
  // cleanPath drops a final separator, so "C:/data/Photos/" yields "Photos".
  const QString photosName = QFileInfo(QDir::cleanPath(PhotosDir)).fileName();
  const QString name = PictureFileName(path);
  QString folder = path.left(path.size() - name.size());
  while (folder.endsWith(u'\\') || folder.endsWith(u'/')) folder.chop(1);
  // The shown form always joins with a backslash, whatever the platform.
  const QString shown = photosName + QLatin1Char('\\') + name;
  // A bare name is the only case that checks whether the file exists in PhotosDir.
  if (folder.isEmpty()) {
    const bool exists = !name.isEmpty() && QFileInfo(QDir(PhotosDir).filePath(name)).isFile();
    label.Text = QStringLiteral("  ") + shown;
    label.Kind = exists ? TPicturePathKind::InPhotos : TPicturePathKind::Missing;
    return label;
  }
  const QString lastFolder = PictureFileName(folder);
  // For example, "D:\old\photos\a.jpg" with a photos folder named "Photos" shows as
  // "Photos\a.jpg", InPhotos, without a look at the disk.
  if (!photosName.isEmpty() && lastFolder.compare(photosName, Qt::CaseInsensitive) == 0) {
    label.Text = QStringLiteral("  ") + shown;
    label.Kind = TPicturePathKind::InPhotos;
  } else {
    label.Text = QStringLiteral("  ") + path;
    label.Kind = TPicturePathKind::Outside;
  }
  return label;
}

QImage PlaceholderPersonImage() {
  QImage image(120, 150, QImage::Format_RGB32);
  image.fill(QColor(0xEE, 0xEE, 0xEE));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xC4, 0xC4, 0xC4));
  painter.drawEllipse(QRectF(35, 22, 50, 56));
  // The rounded body runs past the 150-pixel bottom, so only its top, the shoulders, is drawn.
  painter.drawRoundedRect(QRectF(15, 86, 90, 80), 40, 40);
  return image;
}

QPixmap CachedThumbnail(const QString& FilePath, const QSize& Size) {
  const QFileInfo info(FilePath);
  // A missing file or an empty size returns a null pixmap without touching the cache.
  if (!info.isFile() || Size.isEmpty()) return {};
  const QString key = QStringLiteral("veroq-thumb:%1:%2x%3:%4")
                          .arg(info.absoluteFilePath())
                          .arg(Size.width())
                          .arg(Size.height())
                          .arg(info.lastModified().toMSecsSinceEpoch());
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  QImageReader reader(info.absoluteFilePath());
  // Orientation stored in the file's metadata is applied while reading.
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  // Decoding at the thumbnail's size keeps a large photo from being held in memory whole.
  if (full.isValid() && !full.isEmpty()) reader.setScaledSize(full.scaled(Size, Qt::KeepAspectRatio));
  const QImage image = reader.read();
  // A failed decode is not cached, so the file is read again on the next request.
  if (image.isNull()) return {};
  pixmap = QPixmap::fromImage(image);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}
