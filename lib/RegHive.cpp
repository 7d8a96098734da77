/*
 * Turns registry export text into a flat list of keys with typed values, and back. Parse chooses
 * an encoding from the raw bytes, decodes the whole text and walks it line by line: section lines
 * set the current key, value lines fill it. Keys and values sit in vectors that are searched in
 * order, so pointers handed out last until the vector changes. Serialize writes the same layout
 * with the escapes and line continuations that Parse undoes.
 */
#include "RegHive.h"

#include "KStrings.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Parse accepts both headers; Serialize writes this one, so a file read in the older form comes
// back in the newer.
const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Makes text fit between quotes on a single line, since Parse splits the file at line feeds before
// it looks at quotes. For example C:\a becomes C:\\a, and a real line feed becomes the two
// characters \n.
QString Escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        // ReadQuoted takes exactly one character after the backslash, so a NUL followed by the
        // digit 1 is written \01 and comes back unchanged.
        case 0:
            out += QLatin1String("\\0");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reads the text between quotes at pos (which points at the opening quote),
// undoing Escape; pos ends after the closing quote.
std::optional<QString> ReadQuoted(const QString &line, qsizetype &pos)
{
    if (pos >= line.size() || line.at(pos) != u'"')
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == u'"') {
            ++pos;
            return out;
        }
        // A backslash at the very end of the line has nothing to escape and is taken literally;
        // the loop then ends without a closing quote and the result is none.
        if (c == u'\\' && pos + 1 < line.size()) {
            const QChar next = line.at(++pos);
            switch (next.unicode()) {
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case '0':
                out += QChar(0);
                break;
            case '\\':
            case '"':
                out += next;
                break;
            // An unknown escape keeps its backslash, so \x stays two characters.
            default:
                out += c;
                out += next;
            }
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

// Turns "0a,ff" into two bytes. Empty parts are skipped, so a trailing comma is accepted and empty
// text gives an empty array; one bad part rejects the whole text.
std::optional<QByteArray> ReadHexBytes(const QString &text)
{
    QByteArray bytes;
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString digits = part.trimmed();
        bool ok = false;
        const uint byte = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 2)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

// Reads the data of a hex(1) value: the bytes 41,00,00,00 decode to A and a NUL, and the cut at
// the first NUL drops the terminator.
QString FromUtf16Le(const QByteArray &bytes)
{
    QString text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

enum class TEncoding { Utf8, Utf16Le, Win1251 };

// A file with a byte-order mark says its encoding; without one, the older
// "REGEDIT4" form is in the ANSI code page and the newer form in UTF-8.
TEncoding EncodingOf(const QByteArray &data)
{
    if (data.startsWith("\xff\xfe"))
        return TEncoding::Utf16Le;
    if (data.startsWith("\xef\xbb\xbf"))
        return TEncoding::Utf8;
    // Trimming skips blank lines before the header, as Parse does; the second trim removes the
    // carriage return of a CRLF line end, which would spoil the comparison.
    const QByteArray start = data.trimmed();
    const qsizetype end = start.indexOf('\n');
    return start.left(end < 0 ? start.size() : end).trimmed() == kHeader4.toLatin1() ? TEncoding::Win1251
                                                                                     : TEncoding::Utf8;
}

QString EncodingName(const QByteArray &data)
{
    switch (EncodingOf(data)) {
    case TEncoding::Utf16Le:
        return QStringLiteral("UTF-16");
    case TEncoding::Win1251:
        return QStringLiteral("Windows-1251");
    case TEncoding::Utf8:
        break;
    }
    return QStringLiteral("UTF-8");
}

// The file's text; none when a byte is not valid in its encoding, so that
// nothing is read (and later written back) with replacement characters.
std::optional<QString> DecodeFile(const QByteArray &data)
{
    const TEncoding encoding = EncodingOf(data);
    if (encoding == TEncoding::Win1251) {
        QString text = FromWin1251(data);
        // The one byte the code page leaves undefined.
        if (text.contains(QChar::ReplacementCharacter))
            return std::nullopt;
        return text;
    }
    QStringDecoder decoder(encoding == TEncoding::Utf16Le ? QStringDecoder::Utf16LE : QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless);
    // Cuts the two bytes of the UTF-16 mark; EncodingOf chose UTF-16 by finding them, so the slice
    // is within range.
    QString text = decoder.decode(QByteArrayView(data).sliced(encoding == TEncoding::Utf16Le ? 2 : 0));
    // The UTF-16 decoder lets lone surrogates through.
    if (decoder.hasError() || !text.isValidUtf16())
        return std::nullopt;
    // A mark left in front is not white space to trimmed(), so Parse would not recognise the
    // header behind it.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

} // namespace

// TRegValue ---------------------------------------------------------------------

TRegValue TRegValue::FromString(const QString &name, const QString &text)
{
    // Fills the one data field that belongs to the type and leaves the others at their defaults.
    // Equality compares all fields, so values of the same name and content match.
    TRegValue v;
    v.name = name;
    v.type = String;
    v.text = text;
    return v;
}

TRegValue TRegValue::FromDWord(const QString &name, quint32 number)
{
    TRegValue v;
    v.name = name;
    v.type = DWord;
    v.number = number;
    return v;
}

TRegValue TRegValue::FromBinary(const QString &name, const QByteArray &bytes)
{
    TRegValue v;
    v.name = name;
    v.type = Binary;
    v.bytes = bytes;
    return v;
}

// TRegKey -----------------------------------------------------------------------

int TRegKey::IndexOf(const QString &name) const
{
    const auto it = std::find_if(m_values.begin(), m_values.end(),
                                 [&name](const TRegValue &v) { return SameName(v.name, name); });
    return it == m_values.end() ? -1 : static_cast<int>(it - m_values.begin());
}

const TRegValue *TRegKey::Value(const QString &name) const
{
    // Points into m_values, so the result holds until SetValue adds or DeleteValue removes an
    // entry; null when the name is absent.
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &m_values[index];
}

bool TRegKey::SetValue(const TRegValue &value)
{
    // Equality includes the exact spelling of the name: storing "width" over "Width" with the same
    // data replaces the entry and returns true. Replacing in place keeps the order of the values,
    // and with it their order in the file.
    const int index = IndexOf(value.name);
    if (index < 0) {
        m_values.push_back(value);
        return true;
    }
    if (m_values[index] == value)
        return false;
    m_values[index] = value;
    return true;
}

bool TRegKey::DeleteValue(const QString &name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return false;
    m_values.erase(m_values.begin() + index);
    return true;
}

// TRegHive ----------------------------------------------------------------------

QString TRegHive::NormalizePath(const QString &path)
{
    // Empty parts are dropped, so "\Software\\X\" gives "Software\X" and "\" gives the empty path
    // of the root.
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

TRegKey *TRegHive::Key(const QString &path)
{
    // Null when the key is absent. The pointer is into m_keys, and a later CreateKey that adds a
    // key may move the keys.
    const QString normal = NormalizePath(path);
    const auto it = std::find_if(m_keys.begin(), m_keys.end(),
                                 [&normal](const TRegKey &k) { return SameName(k.Path(), normal); });
    return it == m_keys.end() ? nullptr : &*it;
}

TRegKey *TRegHive::CreateKey(const QString &path)
{
    if (TRegKey *key = Key(path))
        return key;
    m_keys.emplace_back(NormalizePath(path));
    return &m_keys.back();
}

bool TRegHive::Parse(const QByteArray &data, QString *error)
{
    m_keys.clear();
    const std::optional<QString> decoded = DecodeFile(data);
    if (!decoded) {
        if (error)
            *error = QStringLiteral("байты, недопустимые в кодировке %1").arg(EncodingName(data));
        return false;
    }
    const QString &text = *decoded;
    const QStringList lines = text.split(u'\n');

    int lineNo = 0;
    // Faults found after decoding go through here: the keys read so far are dropped, so the caller
    // does not get half a file.
    const auto fail = [&](const QString &what) {
        m_keys.clear();
        if (error)
            *error = QStringLiteral("строка %1: %2").arg(lineNo).arg(what);
        return false;
    };

    bool headerSeen = false;
    TRegKey *key = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Counts from 1. For hex data spread over several lines it stays at the line where the
        // value starts, since the continuation loop moves i but not lineNo.
        lineNo = static_cast<int>(i) + 1;
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (!headerSeen) {
            if (trimmed != kHeader5 && trimmed != kHeader4)
                return fail(QStringLiteral("нет заголовка \"%1\"").arg(kHeader5));
            headerSeen = true;
            continue;
        }
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']') || trimmed.startsWith(QLatin1String("[-")))
                return fail(QStringLiteral("неверный раздел"));
            const QString path = trimmed.mid(1, trimmed.size() - 2);
            // With the root HKEY_CURRENT_USER, the section [HKEY_CURRENT_USER\Software\X] becomes
            // the path Software\X, and the bare root becomes the empty path. The backslash added
            // to the root's name in the prefix test keeps out a longer name such as
            // HKEY_CURRENT_USER2. A section that comes twice continues the same key.
            const QString normal = NormalizePath(path);
            if (SameName(normal, m_rootName))
                key = CreateKey(QString());
            else if (normal.startsWith(QString(m_rootName + u'\\'), Qt::CaseInsensitive))
                key = CreateKey(normal.mid(m_rootName.size() + 1));
            else
                return fail(QStringLiteral("раздел вне %1").arg(m_rootName));
            continue;
        }
        if (!key)
            return fail(QStringLiteral("значение вне раздела"));

        qsizetype pos = 0;
        TRegValue value;
        // The nameless value is written as @ and keeps an empty name.
        if (trimmed.startsWith(u'@')) {
            pos = 1;
        } else {
            const auto name = ReadQuoted(trimmed, pos);
            if (!name)
                return fail(QStringLiteral("неверное имя значения"));
            value.name = *name;
        }
        if (pos >= trimmed.size() || trimmed.at(pos) != u'=')
            return fail(QStringLiteral("нет знака \"=\""));
        ++pos;
        QString data = trimmed.mid(pos).trimmed();

        if (data.startsWith(u'"')) {
            qsizetype at = 0;
            const auto content = ReadQuoted(data, at);
            if (!content || !data.mid(at).trimmed().isEmpty())
                return fail(QStringLiteral("неверная строка"));
            value.type = TRegValue::String;
            value.text = *content;
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const QString digits = data.mid(6);
            bool ok = false;
            // dword:000000eb gives 235. More than eight digits are refused, even where leading
            // zeros would keep the number in range.
            value.number = digits.toUInt(&ok, 16);
            if (!ok || digits.size() > 8)
                return fail(QStringLiteral("неверное число"));
            value.type = TRegValue::DWord;
        } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            const qsizetype colon = data.indexOf(u':');
            if (colon < 0)
                return fail(QStringLiteral("неверные двоичные данные"));
            // For "hex:" this is empty and the type stays Binary; for "hex(7):" it is "(7)" and
            // the type becomes 7, read as a hexadecimal number.
            const QString kind = data.left(colon).mid(3);
            quint32 type = TRegValue::Binary;
            if (!kind.isEmpty()) {
                bool ok = kind.startsWith(u'(') && kind.endsWith(u')');
                if (ok)
                    type = kind.mid(1, kind.size() - 2).toUInt(&ok, 16);
                if (!ok)
                    return fail(QStringLiteral("неверный тип значения"));
            }
            QString hex = data.mid(colon + 1).trimmed();
            // A trailing backslash joins the next line: "00,01,\" followed by "  02" becomes
            // "00,01,02". Moving i here hides the joined lines from the outer loop. An empty line
            // or the end of the file after a backslash is a fault.
            while (hex.endsWith(u'\\')) {
                hex.chop(1);
                const QString next = ++i < lines.size() ? lines.at(i).trimmed() : QString();
                if (next.isEmpty())
                    return fail(QStringLiteral("обрыв двоичных данных"));
                hex += next;
            }
            const auto bytes = ReadHexBytes(hex);
            if (!bytes)
                return fail(QStringLiteral("неверные двоичные данные"));
            value.type = type;
            if (type == TRegValue::String)
                value.text = FromUtf16Le(*bytes);
            else
                value.bytes = *bytes;
        } else {
            return fail(QStringLiteral("неизвестный вид значения"));
        }
        // A name that comes twice in a key ends with its last value.
        key->SetValue(value);
    }
    // An empty or blank file is a valid empty hive; one with nothing but comments is refused for
    // lack of a header.
    if (!headerSeen && !text.trimmed().isEmpty())
        return fail(QStringLiteral("нет заголовка \"%1\"").arg(kHeader5));
    return true;
}

QByteArray TRegHive::Serialize() const
{
    QString out = kHeader5 + u'\n';
    for (const TRegKey &key : m_keys) {
        out += QLatin1String("\n[") + m_rootName;
        if (!key.Path().isEmpty())
            out += u'\\' + key.Path();
        out += QLatin1String("]\n");
        for (const TRegValue &v : key.Values()) {
            QString line = v.name.isEmpty() ? QStringLiteral("@=")
                                            : QString(u'"' + Escape(v.name) + QLatin1String("\"="));
            switch (v.type) {
            case TRegValue::String:
                line += u'"' + Escape(v.text) + u'"';
                break;
            case TRegValue::DWord:
                // Padded to eight digits: 235 is written 000000eb.
                line += QLatin1String("dword:") + QStringLiteral("%1").arg(v.number, 8, 16, QLatin1Char('0'));
                break;
            default: {
                line += v.type == TRegValue::Binary ? QStringLiteral("hex:")
                                                    : QStringLiteral("hex(%1):").arg(v.type, 0, 16);
                for (qsizetype b = 0; b < v.bytes.size(); ++b) {
                    // Tested before a byte is added, so a break never falls inside a pair of
                    // digits. Parse trims the two leading blanks of the next line.
                    if (line.size() > 76) {
                        out += line + QLatin1String("\\\n");
                        line = QStringLiteral("  ");
                    }
                    line +=
                        QStringLiteral("%1").arg(static_cast<uchar>(v.bytes.at(b)), 2, 16, QLatin1Char('0'));
                    if (b + 1 < v.bytes.size())
                        line += u',';
                }
            }
            }
            out += line + u'\n';
        }
    }
    // No byte-order mark is written; the header makes EncodingOf read the file as UTF-8 again.
    return out.toUtf8();
}
