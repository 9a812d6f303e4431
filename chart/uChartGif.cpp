// GIF encoding of chart pictures.
#include "chart/uChartGif.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <climits>
#include <vector>

#include <gif_lib.h>

namespace {

// The colour map always has 256 entries; slots beyond the picture's colours stay black.
constexpr int cPaletteSize = 256;
// The largest side a GIF can record, since its size fields are 16 bits wide.
constexpr int cMaxGifSide = 65535;

// The output callback giflib calls. UserData is the QByteArray handed to EGifOpen, and returning
// Length reports that every byte was taken.
int AppendBytes(GifFileType* Gif, const GifByteType* Data, int Length) {
  static_cast<QByteArray*>(Gif->UserData)->append(reinterpret_cast<const char*>(Data), Length);
  return Length;
}

// The colours of the picture, the most frequent first (runs of one colour are counted at once).
QList<QRgb> ColoursByFrequency(const QImage& Image) {
  QHash<QRgb, qint64> counts;
  for (int y = 0; y < Image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
    int x = 0;
    // Each run of equal pixels costs one hash update. A line of 1000 white pixels adds 1000 to
    // white's count in a single step.
    while (x < Image.width()) {
      const QRgb colour = line[x];
      int end = x + 1;
      while (end < Image.width() && line[end] == colour) ++end;
      counts[colour] += end - x;
      x = end;
    }
  }
  QList<QRgb> colours = counts.keys();
  std::sort(colours.begin(), colours.end(), [&counts](QRgb a, QRgb b) {
    const qint64 ca = counts.value(a);
    const qint64 cb = counts.value(b);
    // Equal counts are ordered by colour value, so the palette order does not depend on hash
    // order.
    return ca != cb ? ca > cb : a < b;
  });
  return colours;
}

int Distance(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b);
  const int dg = qGreen(a) - qGreen(b);
  const int db = qBlue(a) - qBlue(b);
  return dr * dr + dg * dg + db * db;
}

int Nearest(const QList<QRgb>& Palette, QRgb Colour) {
  int best = 0;
  int bestDistance = INT_MAX;
  for (int i = 0; i < Palette.size(); ++i) {
    const int d = Distance(Palette[i], Colour);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void SetError(QString* Error, const QString& Text) {
  if (Error) *Error = Text;
}

}  // namespace

QByteArray EncodeGif(const QImage& Source, QString* Error) {
  if (Source.isNull() || Source.width() > cMaxGifSide || Source.height() > cMaxGifSide) {
    SetError(Error, QStringLiteral("The picture cannot be stored as a GIF file."));
    return {};
  }
  const QImage image = Source.convertToFormat(QImage::Format_RGB32);
  QList<QRgb> palette = ColoursByFrequency(image);
  // Only the 256 most frequent colours keep a palette slot.
  if (palette.size() > cPaletteSize) palette.resize(cPaletteSize);
  QHash<QRgb, GifPixelType> index;
  for (int i = 0; i < palette.size(); ++i) index.insert(palette[i], GifPixelType(i));

  std::vector<GifColorType> entries(cPaletteSize, GifColorType{0, 0, 0});
  for (int i = 0; i < palette.size(); ++i)
    entries[size_t(i)] = GifColorType{GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])), GifByteType(qBlue(palette[i]))};
  ColorMapObject* map = GifMakeMapObject(cPaletteSize, entries.data());
  QByteArray bytes;
  int error = 0;
  // The encoder is opened only when the colour map was made.
  GifFileType* gif = map ? EGifOpen(&bytes, AppendBytes, &error) : nullptr;
  // Arguments: 8 bits of colour resolution, background index 0, the global map, a full-size image
  // that is not interlaced, and no local map.
  bool ok = gif && EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(size_t(image.width()));
  for (int y = 0; ok && y < image.height(); ++y) {
    const QRgb* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // The complement always differs from the first pixel, which forces a lookup at x = 0. Later
    // pixels in the same run reuse lastIndex.
    QRgb last = ~pixels[0];
    GifPixelType lastIndex = 0;
    for (int x = 0; x < image.width(); ++x) {
      if (pixels[x] != last) {
        auto found = index.constFind(pixels[x]);
        // A colour outside the palette is matched once with Nearest and then cached in index, so
        // every later pixel of that colour is a hash hit.
        if (found == index.constEnd()) found = index.insert(pixels[x], GifPixelType(Nearest(palette, pixels[x])));
        last = pixels[x];
        lastIndex = *found;
      }
      line[size_t(x)] = lastIndex;
    }
    ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
  }
  if (gif) {
    // The encoder's error is taken before EGifCloseFile frees the handle; closing can replace it
    // with its own code.
    if (!ok) error = gif->Error;
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  }
  if (map) GifFreeMapObject(map);
  if (!ok) {
    // giflib's text is used when there is an error code; otherwise a fixed message.
    const char* reason = error ? GifErrorString(error) : nullptr;
    SetError(Error, reason ? QString::fromUtf8(reason) : QStringLiteral("The GIF file cannot be encoded."));
    return {};
  }
  return bytes;
}
