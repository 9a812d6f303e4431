#pragma once
// Pictures and PDF of the whole chart: every box painted from the chart's origin, nothing culled,
// with a 30-pixel margin right and below at the current zoom. Every export clears the selection;
// failures show a message and return false.

#include "chart/uChartObjects.h"

#include <QImage>

class QString;
class QWidget;

// Larger pictures are refused: 40 million pixels (160 MB at 32 bits) and 32,767 pixels on a side.
inline constexpr qint64 MaxExportPixels = 40'000'000;
inline constexpr int MaxExportSide = 32'767;

// The whole chart painted into a picture; a null image when the picture would exceed
// MaxExportPixels or cannot be allocated. Clears the selection.
QImage PaintToBitmap(TChart& Chart);

// A picture file chosen by Extension (case-insensitive): ".png", ".jpg" (quality 90), ".gif", ".bmp";
// any other extension writes BMP bytes under the given name. Nothing (false) for a blank path.
bool ExportImage(TChart& Chart, const QString& Path, const QString& Extension);

// An enhanced metafile drawing the same primitives as the screen.
bool ExportMetafile(TChart& Chart, const QString& Path);

// A one-page PDF of the picture's size (pages over the 14,400-unit limit are scaled down).
bool ExportPdf(TChart& Chart, const QString& Path);

// The picture on the clipboard; false after a message when there is none.
bool CopyChartToClipboard(TChart& Chart);

// The picture save dialog, then ExportMetafile for ".emf", else ExportImage. False when cancelled.
bool SaveImageAs(TChart& Chart, QWidget* Parent);

// The PDF save dialog, then ExportPdf, then the file opened in the user's viewer.
bool SavePdfAs(TChart& Chart, QWidget* Parent);
