// Text at the database boundary: the connection speaks Windows-1251.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1251 bytes to text and back: the general library's FromWin1251
// and ToWin1251.
QString FbDecodeText(QByteArrayView bytes);
QByteArray FbEncodeText(QStringView text);
