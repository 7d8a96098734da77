// The reference documents installed beside the program: single-file web
// archives (MIME multipart/related) whose page shows at least one of their
// own pictures.
#include <FbText.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

namespace {

// One section of the archive as ParseMht delivers it. A body whose transfer encoding is neither
// base64 nor quoted-printable is kept as it stands in the file.
struct Part {
    QMap<QByteArray, QByteArray> headers; // lower-case names, unfolded values
    QByteArray body; // decoded
};

// Reads a header block line by line, remembering the last name so that folded lines can be added
// to its value. "Content-Type: multipart/related;" followed by an indented boundary="x" becomes
// one value, with a single space at the joint. A repeated name replaces the earlier value.
QMap<QByteArray, QByteArray> ParseHeaders(const QByteArray &block)
{
    QMap<QByteArray, QByteArray> headers;
    QByteArray name;
    for (const QByteArray &line : block.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // Tested before the colon, because a folded line may contain a colon of its own and would
        // otherwise be taken for a new header.
        if (!l.isEmpty() && (l[0] == ' ' || l[0] == '\t') && !name.isEmpty()) {
            headers[name] += QByteArray(" " + l.trimmed());
        } else if (const int colon = l.indexOf(':'); colon > 0) {
            // Only the first colon separates name from value, so an address in the value keeps its
            // own colons. Lines without a colon, or starting with one, are skipped.
            name = l.left(colon).trimmed().toLower();
            headers[name] = l.mid(colon + 1).trimmed();
        }
    }
    return headers;
}

// Finds the name at the start of the value or after a semicolon, with or without quotes: asked for
// "boundary", the value multipart/related; boundary="ab" yields ab. A missing parameter yields an
// empty array. The name goes into the pattern unescaped, so it must hold no regular expression
// characters.
QByteArray Parameter(const QByteArray &value, const QByteArray &name)
{
    const QRegularExpression re(QString(QStringLiteral("(?:^|;)\\s*") + QString::fromLatin1(name)
                                        + QStringLiteral("=\"?([^\";]*)\"?")),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(QString::fromLatin1(value)).captured(1).toLatin1();
}

// Copies plain bytes, drops soft line breaks and turns =XX into one byte. The text "a=", a line
// break and "b=3D" come out as "ab=".
QByteArray DecodeQuotedPrintable(const QByteArray &text)
{
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2; // soft line break
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            i += 1;
        } else {
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// Splits the file at its first blank line, takes the boundary from the top headers and then
// collects lines until the next boundary line closes a part. Text before the first boundary is not
// recorded, and a part is stored only once a boundary line follows it. Blank lines must be CRLF,
// since that is what the searches look for.
std::pair<QMap<QByteArray, QByteArray>, QList<Part>> ParseMht(const QByteArray &file)
{
    const int split = file.indexOf("\r\n\r\n");
    const auto top = ParseHeaders(file.left(split));
    const QByteArray boundary = QByteArray("--") + Parameter(top.value("content-type"), "boundary");
    QList<Part> parts;
    const QList<QByteArray> chunks = file.mid(split + 4).split('\n');
    QByteArray current;
    bool inPart = false;
    // Does nothing when no part is open, which is the case at the first boundary line.
    const auto finish = [&]() {
        if (!inPart)
            return;
        const int end = current.indexOf("\r\n\r\n");
        Part part {ParseHeaders(current.left(end)), current.mid(end + 4)};
        const QByteArray encoding = part.headers.value("content-transfer-encoding").toLower();
        // fromBase64 skips characters outside its alphabet by default, so the line breaks in the
        // body need no removal.
        if (encoding == "base64")
            part.body = QByteArray::fromBase64(part.body);
        else if (encoding == "quoted-printable")
            part.body = DecodeQuotedPrintable(part.body);
        parts << part;
    };
    for (const QByteArray &chunk : chunks) {
        const QByteArray line = chunk.endsWith('\r') ? chunk.chopped(1) : chunk;
        if (line.startsWith(boundary)) {
            finish();
            current.clear();
            // The closing line is the boundary with two more hyphens. It also begins with the
            // plain boundary, so it finishes the last part like any other, but opens no new one.
            inPart = !line.startsWith(QByteArray(boundary + "--"));
            continue;
        }
        // The split took away the line feed but left the carriage return in the chunk, so adding
        // the feed restores the original bytes.
        current += chunk + '\n';
    }
    return {top, parts};
}

} // namespace

TEST(ReferenceDocuments, EachIsAWebArchiveWithItsOwnPictures)
{
    const QDir reference(
        QDir(qEnvironmentVariable("CATALOG_SOURCE_DIR")).filePath(QStringLiteral("docs/reference")));
    const QStringList files = reference.entryList({QStringLiteral("*.mht")}, QDir::Files);
    ASSERT_GE(files.size(), 3);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(reference.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto [top, parts] = ParseMht(f.readAll());
        EXPECT_TRUE(top.value("content-type").startsWith("multipart/related"));
        // The page and at least one picture. The loop below relies on the page being first and
        // starts at index 1.
        ASSERT_GE(parts.size(), 2);

        const Part &page = parts.first();
        ASSERT_TRUE(page.headers.value("content-type").startsWith("text/html"));
        // ParseHeaders lowers the case of names only, so the value is lowered here.
        EXPECT_EQ(Parameter(page.headers.value("content-type"), "charset").toLower(), "windows-1251");
        const QString html = FbDecodeText(page.body);
        // chopped(4) takes off ".mht", so "Guide.mht" must have the title "Guide".
        EXPECT_TRUE(html.contains(QStringLiteral("<title>") + name.chopped(4) + QStringLiteral("</title>")));
        const QUrl base(QString::fromLatin1(page.headers.value("content-location")));
        ASSERT_TRUE(base.isValid() && !base.isEmpty());

        // Each picture decodes; at least one is shown by the page through its
        // Content-Location, written out or relative to the page.
        int shown = 0;
        const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
        QStringList sources;
        for (auto m = img.globalMatch(html); m.hasNext();)
            sources << m.next().captured(1);
        for (int i = 1; i < parts.size(); ++i) {
            const Part &picture = parts[i];
            EXPECT_TRUE(picture.headers.value("content-type").startsWith("image/"));
            QImage image;
            EXPECT_TRUE(image.loadFromData(picture.body));
            const QUrl location(QString::fromLatin1(picture.headers.value("content-location")));
            for (const QString &src : sources) {
                // A full address resolves to itself and a relative one against the page's
                // location: for a page at dir/page.htm, pics/a.png becomes dir/pics/a.png. A
                // picture used twice by the page counts twice.
                if (base.resolved(QUrl(src)) == location)
                    ++shown;
            }
        }
        EXPECT_GE(shown, 1);
    }
}
