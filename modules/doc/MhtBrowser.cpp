/*
 * Shows a web archive in the web engine without unpacking it to disk. Open parses the file, hands
 * the archive to the part server and loads the page under the module's own URL scheme; the engine
 * then asks for the page and the files it refers to. The interceptor lets that scheme through,
 * redirects a reference that names a part to the part's served URL and blocks the rest, while the
 * server answers from the current archive. The schemes must be registered before any web engine
 * class is created, since later calls are ignored.
 */
#include "MhtBrowser.h"

#include "MhtArchive.h"

#include <unistd.h>

#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QStackedLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <mutex>
#include <optional>

namespace {

// Plain characters: the schemes are registered while the module's static
// objects start, in no fixed order.
constexpr char PartScheme[] = "catalog-doc";
constexpr char ContentIdScheme[] = "cid";

// The URL the part at location is served at: the location's scheme, host
// ("-" for none) and path under "catalog-doc://archive/", so that a relative
// reference from the page reaches the part it names in the archive.
QUrl ServedUrl(const QUrl &location)
{
    // A file location "/C:/docs/a.gif" without a host is served at the path
    // "/file/-/C:/docs/a.gif"; "cid:a@b" has no leading slash, gets one and becomes "/cid/-/a@b".
    QString path = location.path();
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    const QString host = location.host().isEmpty() ? QStringLiteral("-") : location.host();
    QUrl served;
    served.setScheme(QString::fromLatin1(PartScheme));
    served.setHost(QStringLiteral("archive"));
    served.setPath(QString(u'/' + location.scheme() + u'/' + host + path));
    return served;
}

// A page saying that the file of path is missing, served like a document.
TMhtArchive MissingDocument(const QString &path)
{
    const QString page =
        QStringLiteral("<html><body><h3>Документ не найден</h3><p>Файл «%1» отсутствует.</p></body></html>")
            .arg(QFileInfo(path).fileName().toHtmlEscaped());
    // A message of a single part, so PageIndex finds it as the first HTML part. Base64 keeps the
    // Cyrillic text within ASCII.
    return TMhtArchive::FromBytes(QByteArrayLiteral("Content-Type: text/html; charset=utf-8\r\n"
                                                    "Content-Transfer-Encoding: base64\r\n\r\n")
                                  + page.toUtf8().toBase64() + "\r\n");
}

QUrl Bare(const QUrl &url)
{
    // ServedUrl writes neither query nor fragment, so a request must lose both before the two are
    // compared.
    return url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
}

} // namespace

// Serves the parts of the shown archive.
class TMhtPartServer : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    // Frees the previous archive; pointers got from Archive() or to its parts end here.
    void SetArchive(std::unique_ptr<TMhtArchive> archive) { FArchive = std::move(archive); }
    const TMhtArchive *Archive() const { return FArchive.get(); }

    // The served URL of the part that url names; none when it names none.
    std::optional<QUrl> Redirection(const QUrl &url) const
    {
        // A part found by its Content-ID is still served at its Location, so it has one served URL
        // however the page refers to it.
        if (FArchive)
            if (const TMhtArchive::TPart *part = FArchive->Find(url))
                return ServedUrl(part->Location);
        return std::nullopt;
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const TMhtArchive::TPart *part = Served(Bare(job->requestUrl()));
        if (!part) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QByteArray type = part->MimeType;
        if (!part->Charset.isEmpty())
            type += "; charset=" + part->Charset;
        // The engine reads the buffer after this method has returned, so the buffer is a child of
        // the job and goes with it. It shares the bytes by reference count, so a later SetArchive
        // does not take them away.
        auto *content = new QBuffer(job);
        content->setData(part->Data);
        content->open(QIODevice::ReadOnly);
        job->reply(type, content);
    }

private:
    const TMhtArchive::TPart *Served(const QUrl &url) const
    {
        // Compares served URLs built from the parts instead of taking the requested path apart
        // again; of two parts at one location the first is served.
        if (FArchive)
            for (const TMhtArchive::TPart &part : FArchive->Parts())
                if (!part.Location.isEmpty() && ServedUrl(part.Location) == url)
                    return &part;
        return nullptr;
    }

    std::unique_ptr<TMhtArchive> FArchive;
};

// Lets the page reach its own parts only.
class TMhtRequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    // Only a reference is kept, so the server must outlive the guard.
    explicit TMhtRequestGuard(const TMhtPartServer &server) : FServer(server) { }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        // Without this exit the page itself would be blocked: Find knows the original locations,
        // not the served URLs. Unknown paths under the scheme are failed by the server.
        if (url.scheme() == QLatin1String(PartScheme))
            return;
        if (const std::optional<QUrl> served = FServer.Redirection(url))
            info.redirect(*served);
        else
            info.block(true);
    }

private:
    const TMhtPartServer &FServer;
};

void RegisterMhtUrlSchemes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The web engine refuses to start its sandbox as root and aborts the
        // whole program instead: as root it starts without.
        if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            qInfo("PartsDoc: running as root, the web engine starts without its sandbox");
        }
        for (const char *name : {PartScheme, ContentIdScheme}) {
            QWebEngineUrlScheme scheme(name);
            // This compares addresses, which works because name was taken from that very array.
            // The archive scheme has a host and a path, against which relative references resolve;
            // "cid" has a path only.
            scheme.setSyntax(name == PartScheme ? QWebEngineUrlScheme::Syntax::Host
                                                : QWebEngineUrlScheme::Syntax::Path);
            // LocalScheme keeps these URLs to local pages, and LocalAccessAllowed lets a page
            // served here load them in turn, such as a "cid:" image.
            scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
                            | QWebEngineUrlScheme::LocalAccessAllowed);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
    });
}

TMhtBrowser::TMhtBrowser(QWidget *parent)
    : QWidget(parent),
      FServer(std::make_unique<TMhtPartServer>()),
      FGuard(std::make_unique<TMhtRequestGuard>(*FServer)),
      FProfile(std::make_unique<QWebEngineProfile>())
{
    // The profile does not take ownership of the guard or the server, so both have to live as long
    // as it does.
    FProfile->setUrlRequestInterceptor(FGuard.get());
    FProfile->installUrlSchemeHandler(PartScheme, FServer.get());
    FProfile->installUrlSchemeHandler(ContentIdScheme, FServer.get());
    QWebEngineSettings *settings = FProfile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);

    FPage = std::make_unique<QWebEnginePage>(FProfile.get());
    FView = new QWebEngineView(this);
    FView->setObjectName(QStringLiteral("Browser"));
    FView->setPage(FPage.get());
    FFailure = new QLabel(QStringLiteral("Невозможно отобразить документ"), this);
    FFailure->setObjectName(QStringLiteral("Failure"));
    FFailure->setAlignment(Qt::AlignCenter);
    FPanes = new QStackedLayout(this);
    FPanes->addWidget(FView);
    FPanes->addWidget(FFailure);
    connect(FPage.get(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                qWarning("PartsDoc: the web engine's render process ended (status %d, exit code %d)",
                         int(status), exitCode);
                // The view has nothing to draw once its process has ended, so the label takes its
                // place until a load succeeds.
                FPanes->setCurrentWidget(FFailure);
            });
    connect(FPage.get(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // A failed or stopped load leaves the pane as it is.
        if (ok)
            FPanes->setCurrentWidget(FView);
    });
    // Connected after the handler above, so that Failed() is already up to date when LoadFinished
    // is emitted.
    connect(FPage.get(), &QWebEnginePage::loadFinished, this, &TMhtBrowser::LoadFinished);
}

TMhtBrowser::~TMhtBrowser()
{
    // The view lets go of the page before the members go.
    delete FView;
}

const TMhtArchive *TMhtBrowser::Archive() const
{
    return FServer->Archive();
}

bool TMhtBrowser::Failed() const
{
    return FPanes->currentWidget() == FFailure;
}

void TMhtBrowser::Open(const QString &path)
{
    // Whatever throws here does so before anything changes, so the shown document and its name
    // stay. A missing file is no error and gives the page that says so.
    auto archive = std::make_unique<TMhtArchive>(QFileInfo::exists(path) ? TMhtArchive::FromFile(path)
                                                                         : MissingDocument(path));
    // Taken now because the move below leaves archive empty.
    const QUrl page = ServedUrl(archive->Page().Location);
    FFileName = path;
    // Must come before the load: the engine asks the server for the page, and the old archive
    // would not know it.
    FServer->SetArchive(std::move(archive));
    FPage->load(page);
}

void TMhtBrowser::Stop()
{
    FPage->triggerAction(QWebEnginePage::Stop);
}

void TMhtBrowser::Reload()
{
    // Opens the file anew, so changes on disk appear; before the first Open there is no name and
    // nothing happens.
    if (!FFileName.isEmpty())
        Open(FFileName);
}

#include "MhtBrowser.moc"
