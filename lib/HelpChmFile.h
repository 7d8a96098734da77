// A compiled HTML help file (.chm), read through chmlib.
//
// Object paths are absolute inside the file ("/connect.htm"). Besides its
// objects the file names its table of contents, its index and its default
// topic (in "/#SYSTEM"), and maps context numbers to topics: "/#IVB" holds a
// byte count followed by pairs {context number, offset of the topic's path in
// "/#STRINGS"}. Compilers may write those paths as they stood on the build
// machine (absolute, with back-slashes), so each one is resolved to the
// longest trailing part that names an object of the file.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct chmFile;

// Text out of a help file: the charset its HTML declares, else UTF-8 when the
// bytes are valid UTF-8, else Windows-1251 (the code page of Russian help
// files).
QString DecodeHelpText(const QByteArray &bytes);

class THelpChmFile {
public:
    // Opens the file; IsOpen() tells whether that worked.
    explicit THelpChmFile(const QString &fileName);
    ~THelpChmFile();
    THelpChmFile(const THelpChmFile &) = delete;
    THelpChmFile &operator=(const THelpChmFile &) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    const QString &FileName() const { return m_fileName; }

    bool Exists(const QString &path) const;
    // The object's bytes; none when the file holds no such object.
    std::optional<QByteArray> Read(const QString &path) const;

    // What "/#SYSTEM" says; empty when it says nothing. The contents and index
    // fall back to the first ".hhc" and ".hhk" object of the file.
    const QString &Title() const { return m_title; }
    const QString &ContentsFile() const { return m_contentsFile; }
    const QString &IndexFile() const { return m_indexFile; }
    const QString &DefaultTopic() const { return m_defaultTopic; }

    // The topic mapped to a context number ("/connect.htm"), or empty.
    QString ContextTopic(quint32 context) const { return m_contexts.value(context); }
    QList<quint32> Contexts() const { return m_contexts.keys(); }

    // The longest trailing part of path, cut at a "/" (back-slashes count as
    // "/"), for which exists() holds: "/home/u/build/help/a.htm" becomes
    // "/a.htm" when that is the object the file has. Empty when none exists.
    static QString ResolveSuffix(const QString &path, const std::function<bool(const QString &)> &exists);

private:
    struct TCloser {
        void operator()(chmFile *file) const;
    };

    void ReadSystem();
    void ReadContextMap();
    QString FirstPathEndingWith(const QString &extension) const;

    QString m_fileName;
    std::unique_ptr<chmFile, TCloser> m_file;
    QString m_title;
    QString m_contentsFile;
    QString m_indexFile;
    QString m_defaultTopic;
    QHash<quint32, QString> m_contexts;
};
