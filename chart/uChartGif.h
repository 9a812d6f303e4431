#pragma once
// GIF files of chart pictures with giflib. A chart has few colours: when a picture holds at most 256
// they all go to the palette exactly; otherwise the 256 most frequent ones do (the fills, lines and
// most of the text) and every other colour takes the nearest of them.

#include <QByteArray>
#include <QImage>
#include <QString>

// The GIF bytes of Image; empty (with Error set when given) when it cannot be encoded, e.g. a side
// above 65,535 pixels.
QByteArray EncodeGif(const QImage& Image, QString* Error = nullptr);
