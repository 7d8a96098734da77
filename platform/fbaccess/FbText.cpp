/*
 * Converts database text by forwarding to the general library's Windows-1251 functions.
 */
#include "FbText.h"

#include <KStrings.h>

QString FbDecodeText(QByteArrayView bytes)
{
    return FromWin1251(bytes);
}

QByteArray FbEncodeText(QStringView text)
{
    return ToWin1251(text);
}
