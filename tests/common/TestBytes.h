// Byte fixtures for the tests of codecs and ciphers.
#pragma once

#include <QByteArray>

// Every byte value once, 0 to 255 in order.
inline QByteArray AllBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}
