/*
 * Computes, without a window, what the picture browser needs: how many strip columns and rows fit,
 * where a thumbnail sits in its cell, how the large picture grows or shrinks per zoom step, how
 * wheel deltas add up to notches, how a picture is saved, and which thumbnails are kept.
 * TThumbnailCache::Thumbnail uses ThumbnailRect on its box to find the drawn size, then asks
 * CachedThumbnail to decode at that size. SavePictureAs picks the encoder through
 * PictureFormatOfFile. TWheelNotches carries its rest between calls, and TThumbnailCache keeps its
 * cache and load count between calls.
 */
#include "editing/uPictureBrowser.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QtMath>
#include <algorithm>

#include "editing/uPicturePath.h"
#include "platform/SafeSave.h"

namespace {

constexpr int kStripMargin = 30;
constexpr int kWheelNotch = 120;
constexpr int kZoomPercent = 3;
constexpr int kZoomOutStop = 100;
constexpr int kMinZoomWidth = 30;
constexpr int kMinZoomHeight = 40;

// Rounded 3 % of a side, e.g. 500 gives 15 and 20 gives qRound(0.6) = 1.
int ZoomChange(int side) { return qRound(side * kZoomPercent / 100.0); }

}  // namespace

// ---- Strip ----

int StripColumns(int stripWidth) { return std::max(1, (stripWidth - kStripMargin) / kStripCellWidth); }

// For example, 7 pictures in 3 columns give 2 + 1 = 3 rows, and 0 pictures give 0 rows; columns
// below 1 count as 1.
int StripRows(int pictures, int columns) {
  columns = std::max(1, columns);
  return pictures / columns + (pictures % columns != 0 ? 1 : 0);
}

QRect ThumbnailRect(const QRect& cell, const QSize& picture) {
  QSize size = picture;
  // A picture of 130 x 100 in a 65 x 70 cell is scaled to 65 x 50; a smaller picture keeps its own
  // size.
  if (size.width() > cell.width() || size.height() > cell.height()) size = picture.scaled(cell.size(), Qt::KeepAspectRatio);
  const QRect fitted(cell.left() + (cell.width() - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2,
                     size.width(), size.height());
  // Continuing that example, the 65 x 50 rect centred 10 pixels down becomes 57 x 42 after the
  // inset.
  return fitted.adjusted(4, 4, -4, -4);
}

// ---- Zoom ----

std::optional<QSize> ZoomStep(const QSize& shown, const QSize& picture, const QSize& screen, TZoomDirection direction) {
  if (direction == TZoomDirection::In) {
    if (shown.width() > screen.width() && picture.width() < screen.width()) return std::nullopt;
    // The areas are multiplied in 64 bits, so large screens and pictures cannot overflow int.
    if (qint64(shown.width()) * shown.height() > qint64(screen.width()) * screen.height()) return std::nullopt;
    // For example, 400 x 300 grows to 412 x 309.
    return QSize(shown.width() + ZoomChange(shown.width()), shown.height() + ZoomChange(shown.height()));
  }
  // For example, 100 x 150 shrinks to 97 x 145, since qRound(4.5) is 5.
  if (shown.width() < kZoomOutStop || shown.height() < kZoomOutStop) return std::nullopt;
  return QSize(std::max(kMinZoomWidth, shown.width() - ZoomChange(shown.width())),
               std::max(kMinZoomHeight, shown.height() - ZoomChange(shown.height())));
}

// For example, three deltas of 50 return 0, 0 and 1, leaving a rest of 30; a delta of -130 from
// zero returns -1 with a rest of -10.
int TWheelNotches::Add(int angleDelta) {
  FRest += angleDelta;
  const int notches = FRest / kWheelNotch;  // truncates toward zero, so the rest keeps its sign
  FRest -= notches * kWheelNotch;
  return notches;
}

// ---- Saving ----

TPictureFormat PictureFormatOfFile(const QString& fileName) {
  // suffix() is the text after the last dot, so "a.tar.PNG" is PNG while "a.jpeg" has no format.
  const QString suffix = QFileInfo(fileName).suffix();
  if (suffix.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0) return TPictureFormat::Jpeg;
  if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0) return TPictureFormat::Png;
  return TPictureFormat::None;
}

TPictureSaveResult SavePictureAs(const QImage& image, const QString& fileName) {
  const TPictureFormat format = PictureFormatOfFile(fileName);
  if (format == TPictureFormat::None || image.isNull()) return TPictureSaveResult::Refused;
  // Encoded in memory first: the file is replaced only by a whole, flushed picture.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format == TPictureFormat::Jpeg ? "jpeg" : "png");
  // An encoding failure returns before the file is touched.
  if (!writer.write(image)) return TPictureSaveResult::Failed;
  return SaveFileSafely(fileName, bytes) ? TPictureSaveResult::Saved : TPictureSaveResult::Failed;
}

// ---- Thumbnails ----

TThumbnailCache::TThumbnail TThumbnailCache::Thumbnail(const QString& pictureId, const QString& filePath) {
  // QCache keeps the object, so a hit returns a copy.
  if (const TThumbnail* cached = FCache.object(pictureId)) return *cached;
  // Every miss counts as a load, including files that turn out unreadable.
  ++FLoads;
  auto* thumb = new TThumbnail;
  const QSize natural = QImageReader(filePath).size();
  if (natural.isValid() && !natural.isEmpty()) {
    thumb->Natural = natural;
    const QSize drawn = ThumbnailRect(QRect(QPoint(), FBox), natural).size();
    // A picture under 9 pixels on a side has an empty inset rect, so its pixmap stays null.
    if (!drawn.isEmpty()) thumb->Pixmap = CachedThumbnail(filePath, drawn);
  }
  // The cost assumes 4 bytes a pixel: 57 x 42 gives 9576 bytes, which is 9 KiB.
  const qint64 bytes = qint64(thumb->Pixmap.width()) * thumb->Pixmap.height() * 4;
  // The result is copied first, because QCache::insert owns the object and may delete it at once.
  const TThumbnail result = *thumb;
  // Cost is at least 1, so null thumbnails of unreadable files are also stored and counted.
  FCache.insert(pictureId, thumb, std::max<qint64>(1, bytes / 1024));
  return result;
}
