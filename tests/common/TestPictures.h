// Picture fixtures: generated line art, and the demo catalogue's encoders
// for every stored picture format (PictureEncoder.h, TiffEncoder.h).
#pragma once

#include <PictureEncoder.h>
#include <TiffEncoder.h>

#include <QImage>

// The tests name the encoders without their namespace.
using CatalogDemo::EncodePicture;
using CatalogDemo::PictureFormat;

// Black line art on white with some grey hatching, deterministic from seed.
QImage MakeDrawing(const QSize &size, unsigned seed = 1);

// A Windows bitmap header that declares width x height pixels of 24 bits,
// followed by a few bytes of pixels only.
QByteArray DeclaredBitmap(quint32 width, quint32 height);
