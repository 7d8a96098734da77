// Text at the database boundary: the connection speaks Windows-1251.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1251 bytes to text. Every byte maps to a character (the one
// unassigned byte 0x98 becomes U+FFFD).
QString FbDecodeText(QByteArrayView bytes);
// Text to Windows-1251 bytes; a character the code page lacks becomes '?'.
QByteArray FbEncodeText(QStringView text);
