#include "FbText.h"

#include <QHash>

#include <array>
#include <iconv.h>

namespace {

// The code page's 256 characters, read once from iconv.
class TWin1251Table {
public:
    TWin1251Table()
    {
        for (int b = 0; b < 0x80; ++b)
            m_toUnicode[b] = char16_t(b);
        iconv_t cd = iconv_open("UTF-16LE", "CP1251");
        for (int b = 0x80; b < 0x100; ++b) {
            char in = char(b);
            char16_t out = 0;
            char *inPtr = &in;
            char *outPtr = reinterpret_cast<char *>(&out);
            size_t inLeft = 1;
            size_t outLeft = sizeof out;
            const bool ok = cd != iconv_t(-1)
                && iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 0;
            m_toUnicode[b] = ok ? out : char16_t(0xFFFD);
            if (ok)
                m_fromUnicode.insert(out, char(b));
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }

    char16_t ToUnicode(unsigned char b) const { return m_toUnicode[b]; }
    char FromUnicode(char16_t c) const
    {
        if (c < 0x80)
            return char(c);
        return m_fromUnicode.value(c, '?');
    }

private:
    std::array<char16_t, 256> m_toUnicode{};
    QHash<char16_t, char> m_fromUnicode;
};

const TWin1251Table &Table()
{
    static const TWin1251Table table;
    return table;
}

} // namespace

QString FbDecodeText(QByteArrayView bytes)
{
    const TWin1251Table &table = Table();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes)
        *out++ = QChar(table.ToUnicode(static_cast<unsigned char>(b)));
    return text;
}

QByteArray FbEncodeText(QStringView text)
{
    const TWin1251Table &table = Table();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text)
        *out++ = table.FromUnicode(c.unicode());
    return bytes;
}
