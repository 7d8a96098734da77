// The pictures of the connection dialog: the seven status pictures and the
// glyphs of its three buttons, drawn in code so they stay crisp at any
// device pixel ratio.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace ConnectPictures {

// Status picture indexes.
enum TStatus {
    Ready = 0,
    Connecting = 1,
    ServerError = 2,
    DatabaseError = 3,
    LoginError = 4,
    OtherError = 5,
    Connected = 6,
};

inline constexpr int PictureSize = 48;

// The seven status pictures, PictureSize square, in TStatus order.
QList<QPixmap> StatusPictures(qreal devicePixelRatio);

enum class TGlyph { Connect, Exit, Auto };
QIcon ButtonGlyph(TGlyph glyph);

} // namespace ConnectPictures
