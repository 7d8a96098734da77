/*
 * Opens a help archive through chmlib and collects its title, special files and context topics.
 * The constructor does the parsing once: ReadSystem walks the records of "/#SYSTEM", then
 * ReadContextMap joins "/#IVB" with "/#STRINGS", both getting their bytes from Read. Names found
 * there are brought to the form "/name" with forward slashes before they are looked up. If the
 * archive does not open, both steps are skipped and the lookups answer false, none or empty.
 */
#include "HelpChmFile.h"

#include "KStrings.h"

#include <chm_lib.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstring>

namespace {

// Record codes of "/#SYSTEM".
enum : quint16 {
    SystemContentsFile = 0,
    SystemIndexFile = 1,
    SystemDefaultTopic = 2,
    SystemTitle = 3,
};

// Puts the value together byte by byte, lowest first, so neither the host's byte order nor
// alignment matters: 10 27 00 00 (hex) gives 10000. The caller must have checked that four bytes
// follow at.
quint32 ReadU32(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 ReadU16(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The zero-terminated string at offset at.
QByteArray ZeroTerminated(const QByteArray &bytes, qsizetype at)
{
    // Without a terminator the rest of the bytes is taken. In "a.htm\0b.htm" offset 6 gives
    // "b.htm".
    const qsizetype end = bytes.indexOf('\0', at);
    return bytes.mid(at, end < 0 ? -1 : end - at);
}

// A name from the file's own tables as an object path: "toc.hhc" becomes
// "/toc.hhc".
QString ObjectPath(const QByteArray &name)
{
    QString path = DecodeHelpText(name).trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty name stays empty, so that ReadSystem can still see it as absent and fall back.
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return path;
}

// False for an unknown charset name or for bytes invalid in it. The text may be filled even then,
// so use it only on true.
bool Decodes(QStringDecoder &decoder, const QByteArray &bytes, QString *text)
{
    if (!decoder.isValid())
        return false;
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QString DecodeHelpText(const QByteArray &bytes)
{
    static const QRegularExpression declared(QStringLiteral(R"(charset\s*=\s*["']?([A-Za-z0-9_.:-]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString text;
    // Latin-1 gives every byte a character, so the declaration can be sought before the charset is
    // known; only the first 2048 bytes are searched.
    const QRegularExpressionMatch match = declared.match(QString::fromLatin1(bytes.left(2048)));
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        if (Decodes(decoder, bytes, &text))
            return text;
    }
    // Also reached when the declared charset is unknown or does not fit the bytes. UTF-8 goes
    // before Windows-1251 because it can fail on wrong input and so be ruled out.
    QStringDecoder utf8(QStringDecoder::Utf8);
    if (Decodes(utf8, bytes, &text))
        return text;
    return FromWin1251(bytes);
}

void THelpChmFile::TCloser::operator()(chmFile *file) const
{
    chm_close(file);
}

THelpChmFile::THelpChmFile(const QString &fileName)
    : m_fileName(fileName), m_file(chm_open(QFile::encodeName(fileName).constData()))
{
    if (!m_file)
        return;
    ReadSystem();
    ReadContextMap();
}

THelpChmFile::~THelpChmFile() = default;

bool THelpChmFile::Exists(const QString &path) const
{
    chmUnitInfo info;
    return m_file
        && chm_resolve_object(m_file.get(), path.toUtf8().constData(), &info) == CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> THelpChmFile::Read(const QString &path) const
{
    chmUnitInfo info;
    if (!m_file || chm_resolve_object(m_file.get(), path.toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    QByteArray bytes(qsizetype(info.length), Qt::Uninitialized);
    const LONGINT64 read = chm_retrieve_object(
        m_file.get(), &info, reinterpret_cast<unsigned char *>(bytes.data()), 0, LONGINT64(info.length));
    // A short read counts as failure: the caller gets the whole object or none. An object of
    // length 0 gives an empty array, not none.
    if (read != LONGINT64(info.length))
        return std::nullopt;
    return bytes;
}

QString THelpChmFile::ResolveSuffix(const QString &path, const std::function<bool(const QString &)> &exists)
{
    // "C:\build\a.htm" is tried as "/C:/build/a.htm", "/build/a.htm" and "/a.htm". A lone "/" is
    // not tried, so an empty path gives an empty result.
    QString normal = path.trimmed();
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!normal.startsWith(QLatin1Char('/')))
        normal.prepend(QLatin1Char('/'));
    // Cut at every "/" from the left: the first suffix that exists is the longest.
    for (qsizetype at = 0; at >= 0 && at < normal.size() - 1; at = normal.indexOf(QLatin1Char('/'), at + 1)) {
        const QString suffix = normal.mid(at);
        if (exists(suffix))
            return suffix;
    }
    return {};
}

void THelpChmFile::ReadSystem()
{
    // A missing object reads as empty: the loop is skipped, but the fallbacks below still run.
    const QByteArray system = Read(QStringLiteral("/#SYSTEM")).value_or(QByteArray());
    // A version word, then records {code, length, data}.
    for (qsizetype at = 4; at + 4 <= system.size();) {
        // For example, 03 00 05 00 followed by "Help" and a zero byte is code 3 with length 5, the
        // title "Help"; the next record starts 9 bytes after this one.
        const quint16 code = ReadU16(system, at);
        const quint16 length = ReadU16(system, at + 2);
        at += 4;
        // A record reaching past the end stops the walk; values read before it are kept.
        if (at + length > system.size())
            break;
        const QByteArray data = ZeroTerminated(system.mid(at, length), 0);
        switch (code) {
        case SystemContentsFile:
            m_contentsFile = ObjectPath(data);
            break;
        case SystemIndexFile:
            m_indexFile = ObjectPath(data);
            break;
        case SystemDefaultTopic:
            m_defaultTopic = ObjectPath(data);
            break;
        case SystemTitle:
            m_title = DecodeHelpText(data).trimmed();
            break;
        default:
            break;
        }
        at += length;
    }
    // A name that no object bears is replaced too. The result may still be empty when the archive
    // has no such object.
    if (m_contentsFile.isEmpty() || !Exists(m_contentsFile))
        m_contentsFile = FirstPathEndingWith(QStringLiteral(".hhc"));
    if (m_indexFile.isEmpty() || !Exists(m_indexFile))
        m_indexFile = FirstPathEndingWith(QStringLiteral(".hhk"));
}

void THelpChmFile::ReadContextMap()
{
    const QByteArray map = Read(QStringLiteral("/#IVB")).value_or(QByteArray());
    const QByteArray strings = Read(QStringLiteral("/#STRINGS")).value_or(QByteArray());
    if (map.size() < 4)
        return;
    // The stated byte count is capped by the bytes present, and widened before 4 is added so the
    // sum cannot wrap. A count of 16 gives end 20, with pairs at 4 and 12.
    const qsizetype end = qMin(map.size(), qsizetype(4) + qsizetype(ReadU32(map, 0)));
    const auto exists = [this](const QString &path) { return Exists(path); };
    for (qsizetype at = 4; at + 8 <= end; at += 8) {
        const quint32 context = ReadU32(map, at);
        const quint32 offset = ReadU32(map, at + 4);
        // Such a pair points outside the strings and is skipped; the others are still read.
        if (offset >= quint32(strings.size()))
            continue;
        QString topic = DecodeHelpText(ZeroTerminated(strings, offset));
        QString anchor;
        const qsizetype hash = topic.indexOf(QLatin1Char('#'));
        // The anchor is no part of an object's path, so it is taken off for the lookup and put
        // back on the resolved topic.
        if (hash >= 0) {
            anchor = topic.mid(hash);
            topic.truncate(hash);
        }
        const QString resolved = ResolveSuffix(topic, exists);
        // Unresolved topics are left out, so ContextTopic answers empty for them. A repeated
        // context number keeps its last resolved topic.
        if (!resolved.isEmpty())
            m_contexts.insert(context, QString(resolved + anchor));
    }
}

QString THelpChmFile::FirstPathEndingWith(const QString &extension) const
{
    // chm_enumerate takes a plain function pointer, so visit can capture nothing and gets its
    // state through the context pointer.
    struct TSearch {
        QByteArray extension;
        QByteArray found;
    } search {extension.toUtf8(), {}};
    const auto visit = [](chmFile *, chmUnitInfo *info, void *context) -> int {
        auto *search = static_cast<TSearch *>(context);
        const QByteArray path(info->path);
        // Only the path is lowered, so extension must be given in lower case; ".HHC" in the
        // archive then matches ".hhc".
        if (!path.toLower().endsWith(search->extension))
            return CHM_ENUMERATOR_CONTINUE;
        search->found = path;
        // Ends the enumeration, which makes the first match the result.
        return CHM_ENUMERATOR_SUCCESS;
    };
    chm_enumerate(m_file.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, visit, &search);
    return DecodeHelpText(search.found);
}
