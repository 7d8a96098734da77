// Manufacturer logos: pictures stored in the catalogue, decoded with bounds.
#pragma once

#include <QByteArray>
#include <QImage>

// The logo in bytes, trying a GIF, a JPEG and then a Windows bitmap decoder,
// the first that succeeds winning. A null image when none can decode it, or
// when the picture declares more pixels than MaxLogoPixels.
QImage DecodeEntLogo(const QByteArray &bytes);

// Logos are small pictures; a larger declared size is taken as damage.
inline constexpr qint64 MaxLogoPixels = qint64(4096) * 4096;
