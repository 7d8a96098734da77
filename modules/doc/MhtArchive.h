// A single-file web archive (MHT): a MIME message whose parts are a page and
// the files it refers to, each named by its Content-Location, its
// Content-ID, or both.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

class TMhtArchive {
public:
    struct TPart {
        QByteArray MimeType; // "text/html", "image/gif", ...
        QByteArray Charset; // empty when the part names none
        // Content-Location made absolute against the page's, else "cid:"
        // and the Content-ID; empty when the part has neither.
        QUrl Location;
        QString ContentId; // without the angle brackets
        QByteArray Data; // transfer encoding removed
    };

    // The archive in the file. Throws std::runtime_error when the file
    // cannot be read or holds no HTML page.
    static TMhtArchive FromFile(const QString &path);
    // The same for an archive held in memory.
    static TMhtArchive FromBytes(const QByteArray &bytes);

    const QList<TPart> &Parts() const { return FParts; }
    // The page: the root of the related parts, else the first HTML part.
    const TPart &Page() const { return FParts.at(FPage); }

    // The part that reference names: "cid:" references by Content-ID, other
    // absolute URLs by location ("file:" paths in any letter case, as the
    // Windows paths of the archive's origin); a relative reference is read
    // against the page's location. None when no part matches.
    const TPart *Find(const QUrl &reference) const;

private:
    TMhtArchive() = default;

    QList<TPart> FParts;
    qsizetype FPage = 0;
};
