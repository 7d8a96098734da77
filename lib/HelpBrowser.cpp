/*
 * Turns topic names into "chm" URLs and serves what lies behind them from the attached help file.
 * TopicUrl builds the URL, doSetSource sends web and mail links to the desktop and passes other
 * sources to QTextBrowser, which fetches their content through loadResource. Without an attached
 * file, a page request yields the "not found" text.
 */
#include "HelpBrowser.h"

#include "HelpChmFile.h"

#include <QDesktopServices>

namespace {

const QString &Scheme()
{
    static const QString scheme = QStringLiteral("chm");
    return scheme;
}

} // namespace

THelpBrowser::THelpBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(true);
    // Left off so that activated links reach doSetSource, which does the sorting; otherwise
    // QTextBrowser would open external ones itself.
    setOpenExternalLinks(false);
}

QUrl THelpBrowser::TopicUrl(const QString &topic)
{
    // A full reference "file.chm::/topic" names the topic after "::".
    const qsizetype separator = topic.indexOf(QLatin1String("::"));
    QString path = separator >= 0 ? topic.mid(separator + 2) : topic;
    QString fragment;
    // Split off before setPath, which would take "#" as part of the path: "/a.htm#part" becomes
    // path "/a.htm" and fragment "part".
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    QUrl url;
    url.setScheme(Scheme());
    url.setPath(path);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

QString THelpBrowser::CurrentTopic() const
{
    return source().scheme() == Scheme() ? source().path() : QString();
}

QVariant THelpBrowser::loadResource(int type, const QUrl &name)
{
    if (name.scheme() != Scheme())
        return QTextBrowser::loadResource(type, name);
    const std::optional<QByteArray> bytes = m_file ? m_file->Read(name.path()) : std::nullopt;
    switch (type) {
    case QTextDocument::HtmlResource:
    case QTextDocument::MarkdownResource:
        // Only a missing page gets a visible message; a missing style sheet or picture yields an
        // invalid QVariant.
        if (!bytes)
            return tr("<html><body><h2>Раздел не найден</h2><p>В файле справки нет раздела "
                      "«%1».</p></body></html>")
                .arg(name.path().toHtmlEscaped());
        return DecodeHelpText(*bytes);
    case QTextDocument::StyleSheetResource:
        return bytes ? QVariant(DecodeHelpText(*bytes)) : QVariant();
    default:
        return bytes ? QVariant(*bytes) : QVariant();
    }
}

void THelpBrowser::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    const QString scheme = name.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto")) {
        // Returning without the base call keeps the current topic on show.
        QDesktopServices::openUrl(name);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}
