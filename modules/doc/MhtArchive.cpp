/*
 * Parses a MIME message with GMime into a flat list of parts and finds the part a URL means.
 * FromBytes first collects the data and the raw locations, then picks the page, and only then
 * makes the locations absolute, because they are read against the page's and the page may come
 * after other parts. The archive keeps copies, so no GMime object outlives the parsing. Find
 * resolves a reference against the same page location, which makes the two comparable.
 */
#include "MhtArchive.h"

#include <QFile>

#include <memory>
#include <mutex>
#include <stdexcept>

#include <gmime/gmime.h>

namespace {

// Gives up the one reference the pointer holds. Wrap only objects this code has created; what
// getters such as g_mime_part_get_content return is borrowed and must not be released.
struct TGObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<class T> using TGObjectPtr = std::unique_ptr<T, TGObjectDeleter>;

void InitMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

QByteArray Text(const char *text)
{
    // Copies the characters, so that the result outlives the GMime object; null, as for an absent
    // parameter, becomes empty.
    return text ? QByteArray(text) : QByteArray();
}

QByteArray MimeType(GMimeObject *object)
{
    GMimeContentType *type = g_mime_object_get_content_type(object);
    if (!type)
        return QByteArrayLiteral("application/octet-stream");
    const std::unique_ptr<char, decltype(&g_free)> text(g_mime_content_type_get_mime_type(type), &g_free);
    // MIME types ignore letter case: "Text/HTML" becomes "text/html", so the rest of the code can
    // compare with ==.
    return Text(text.get()).toLower();
}

QByteArray Content(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    const TGObjectPtr<GMimeStream> stream(g_mime_stream_mem_new());
    // Writing the wrapper to a stream is what undoes base64 or quoted-printable.
    if (g_mime_data_wrapper_write_to_stream(content, stream.get()) < 0)
        throw std::runtime_error("a part of the document cannot be decoded");
    // The byte array belongs to the stream, so it is copied before the stream goes at the return.
    const GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

// Parts and Locations run in parallel: index i means the same part in both, so they must grow
// together.
struct TCollected {
    QList<TMhtArchive::TPart> Parts;
    QList<QByteArray> Locations; // as written, to be made absolute later
};

void CollectPart(GMimeObject *, GMimeObject *object, gpointer data)
{
    // The walk reports multipart containers as well, and those hold no data of their own.
    if (!GMIME_IS_PART(object))
        return;
    auto &collected = *static_cast<TCollected *>(data);
    GMimePart *part = GMIME_PART(object);
    TMhtArchive::TPart result;
    result.MimeType = MimeType(object);
    if (GMimeContentType *type = g_mime_object_get_content_type(object))
        result.Charset = Text(g_mime_content_type_get_parameter(type, "charset"));
    result.ContentId = QString::fromUtf8(Text(g_mime_object_get_content_id(object)));
    result.Data = Content(part);
    collected.Parts << result;
    collected.Locations << Text(g_mime_part_get_content_location(part)).trimmed();
}

// The page's part among the collected ones: the part that the "start"
// parameter of the related parts names, else the first HTML part; -1 for
// none.
qsizetype PageIndex(GMimeMessage *message, const TCollected &collected)
{
    GMimeObject *top = g_mime_message_get_mime_part(message);
    if (top && GMIME_IS_MULTIPART(top) && MimeType(top) == "multipart/related") {
        QByteArray start =
            Text(g_mime_content_type_get_parameter(g_mime_object_get_content_type(top), "start")).trimmed();
        // The parameter may be written with brackets: "<a@b>" becomes "a@b", the form in which
        // ContentId is kept.
        if (start.startsWith('<') && start.endsWith('>'))
            start = start.mid(1, start.size() - 2);
        // An empty "start", or one that names no HTML part, falls through to the first HTML part
        // below.
        for (qsizetype i = 0; !start.isEmpty() && i < collected.Parts.size(); ++i) {
            const TMhtArchive::TPart &part = collected.Parts.at(i);
            if (part.ContentId.toUtf8() == start && part.MimeType == "text/html")
                return i;
        }
    }
    for (qsizetype i = 0; i < collected.Parts.size(); ++i)
        if (collected.Parts.at(i).MimeType == "text/html")
            return i;
    return -1;
}

bool SameLocation(const QUrl &a, const QUrl &b)
{
    // For "file" URLs only host and path count, so "/C:/Docs/A.gif" equals "/c:/docs/a.gif". Other
    // URLs must match exactly, query included.
    if (a.scheme() == u"file" && b.scheme() == u"file")
        return a.host().compare(b.host(), Qt::CaseInsensitive) == 0
            && a.path().compare(b.path(), Qt::CaseInsensitive) == 0;
    return a == b;
}

} // namespace

TMhtArchive TMhtArchive::FromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the document cannot be read");
    return FromBytes(file.readAll());
}

TMhtArchive TMhtArchive::FromBytes(const QByteArray &bytes)
{
    InitMime();
    const TGObjectPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    const TGObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    const TGObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message)
        throw std::runtime_error("the document is not a web archive");
    TCollected collected;
    g_mime_message_foreach(message.get(), CollectPart, &collected);
    const qsizetype page = PageIndex(message.get(), collected);
    if (page < 0)
        throw std::runtime_error("the document holds no page");

    // Relative locations are read against the page's; a page without a
    // location of its own stands at a fixed place.
    const QUrl pageLocation =
        QUrl(QStringLiteral("file:///index.htm")).resolved(QUrl::fromEncoded(collected.Locations.at(page)));
    // With the page at "/a/page.htm" the location "img/x.gif" becomes "/a/img/x.gif". A part with
    // neither location nor Content-ID keeps an empty Location, which Find passes over.
    for (qsizetype i = 0; i < collected.Parts.size(); ++i) {
        TPart &part = collected.Parts[i];
        const QByteArray &location = collected.Locations.at(i);
        if (i == page)
            part.Location = pageLocation;
        else if (!location.isEmpty())
            part.Location = pageLocation.resolved(QUrl::fromEncoded(location));
        else if (!part.ContentId.isEmpty())
            part.Location = QUrl(QStringLiteral("cid:") + part.ContentId);
    }

    TMhtArchive archive;
    archive.FParts = std::move(collected.Parts);
    archive.FPage = page;
    return archive;
}

const TMhtArchive::TPart *TMhtArchive::Find(const QUrl &reference) const
{
    if (reference.scheme() == u"cid") {
        // A "cid:" URL may be percent-encoded while the stored Content-ID is not, hence the
        // decoding.
        const QString id = reference.path(QUrl::FullyDecoded);
        for (const TPart &part : FParts)
            if (!part.ContentId.isEmpty() && part.ContentId == id)
                return &part;
        return nullptr;
    }
    // A fragment points inside a part and must not hinder the match; normalising turns
    // "a/../b.gif" into "b.gif".
    const QUrl wanted =
        Page().Location.resolved(reference).adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    for (const TPart &part : FParts)
        if (!part.Location.isEmpty() && part.Location.scheme() != u"cid"
            && SameLocation(part.Location, wanted))
            return &part;
    return nullptr;
}
