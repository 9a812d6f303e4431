#pragma once
// What the picture browser computes without a window: the strip's columns and rows for a width,
// where a thumbnail is drawn in its cell, the zoom steps of the large picture, the accumulation of
// wheel turns into whole notches, saving a picture as JPEG or PNG by the file's extension, and the
// strip's thumbnail cache (each picture decoded once, at its thumbnail size).

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// ---- Strip ----

constexpr int kStripCellWidth = 65;
constexpr int kStripCellHeight = 70;

// (width - 30) div 65, at least 1.
int StripColumns(int stripWidth);
// Rows that hold `pictures` cells in rows of `columns` (at least 1 column).
int StripRows(int pictures, int columns);
// The picture of natural size `picture` fitted into `cell` with its proportions, never enlarged,
// centred, then shrunk by 4 pixels on each side.
QRect ThumbnailRect(const QRect& cell, const QSize& picture);

// ---- Zoom ----

enum class TZoomDirection { In, Out };
// Steps of one wheel notch; each step is followed by a redraw.
constexpr int kZoomStepsPerNotch = 10;
// The size after one zoom step of the large picture shown at `shown`, whose picture has the natural
// size `picture`, on a screen of `screen`; none when zooming in that direction stops:
// in stops once the shown picture is wider than the screen while the picture itself is narrower,
// or once its area exceeds the screen's; out stops once a side is below 100. A step changes each
// side by 3 % of itself, rounded; zooming out keeps at least 30 x 40.
std::optional<QSize> ZoomStep(const QSize& shown, const QSize& picture, const QSize& screen, TZoomDirection direction);

// Adds up a wheel's angleDelta (touchpads send small parts of a notch) into whole notches of 120.
class TWheelNotches {
 public:
  // The whole notches completed by this delta (positive away from the user); the rest is kept.
  int Add(int angleDelta);

 private:
  int FRest = 0;
};

// ---- Saving ----

enum class TPictureFormat { None, Jpeg, Png };
// ".jpg" is JPEG and ".png" PNG, compared without case; any other extension has no format.
TPictureFormat PictureFormatOfFile(const QString& fileName);

enum class TPictureSaveResult { Saved, Refused, Failed };
// Writes the image whole into FileName in the format of its extension, replacing the file only
// when the image was written completely. Refused (nothing written) for an extension without a
// format or a null image; Failed when the file could not be written.
TPictureSaveResult SavePictureAs(const QImage& image, const QString& fileName);

// ---- Thumbnails ----

// The strip's thumbnails by picture id: the first request of a picture reads its natural size and
// decodes it at the size it is drawn (CachedThumbnail of uPicturePath.h); later requests are
// answered from memory. A file that cannot be read is remembered too, so it is not read again.
class TThumbnailCache {
 public:
  struct TThumbnail {
    QPixmap Pixmap;  // null when the file is missing or cannot be decoded
    QSize Natural;   // the picture's own size
  };

  explicit TThumbnailCache(const QSize& box) : FBox(box) {}
  // The thumbnail of the picture stored in FilePath, fitting FBox without being enlarged.
  TThumbnail Thumbnail(const QString& pictureId, const QString& filePath);
  void Clear() { FCache.clear(); }
  // Files read since the cache was made (for tests and benches).
  int Loads() const { return FLoads; }

 private:
  QSize FBox;
  QCache<QString, TThumbnail> FCache{16 * 1024};  // cost in KiB of pixels
  int FLoads = 0;
};
