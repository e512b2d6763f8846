#pragma once
// A BMP file as a picture to show.

#include <QImage>

#include <string_view>

// The picture of a BMP file that TBitmap took. The common kind, 24-bit rows
// without compression, is read here: Qt's reader would first load every image
// format plugin it has, only to ask each whether it reads BMP. Every other
// kind goes to Qt's reader.
QImage ImageOfBmp(std::string_view bmp);
