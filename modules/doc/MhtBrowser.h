// A browser for single-file web archives (MHT).
//
// The archive is parsed in memory and its parts are served to the page
// through the URL scheme "catalog-doc": the page stands at a URL that
// mirrors its own Content-Location, so relative references reach the other
// parts, and every other request is looked up in the archive (absolute
// "file:" locations, "cid:" references) and redirected to the part it names,
// or blocked. A document therefore reads nothing outside its archive, and
// its scripts do not run.
//
// Qt WebEngine fixes its schemes when it starts, on the first profile or
// page, which comes after the plug-ins are loaded: the module registers the
// schemes while it loads (RegisterMhtUrlSchemes).
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class TMhtArchive;
class TMhtPartServer;
class TMhtRequestGuard;

// Registers "catalog-doc" and "cid" with Qt WebEngine; runs once, before any
// browser exists.
// As root it also switches the web engine's sandbox off, which it could not
// start.
void RegisterMhtUrlSchemes();

// When the web engine cannot show a page (its render process could not
// start, crashed or was killed) the browser says "Невозможно отобразить
// документ" in the page's place, until a document is shown again.
class TMhtBrowser : public QWidget {
    Q_OBJECT

public:
    explicit TMhtBrowser(QWidget *parent = nullptr);
    ~TMhtBrowser() override;

    // Shows the document in the file. A file that does not exist gives a
    // page that says so. Throws std::runtime_error when the file cannot be
    // read or holds no web archive; the shown page stays.
    void Open(const QString &path);
    // Stops loading the page.
    void Stop();
    // Reads the shown file again and shows it (see Open).
    void Reload();

    // The file last opened; empty before the first.
    const QString &FileName() const { return FFileName; }
    // The archive shown; none before the first document.
    const TMhtArchive *Archive() const;
    QWebEnginePage *Page() const { return FPage.get(); }
    // Whether the browser says that the page cannot be shown.
    bool Failed() const;

Q_SIGNALS:
    void LoadFinished(bool ok);

private:
    QString FFileName;
    // Declared so that the page goes first, then the profile, then what the
    // profile uses.
    std::unique_ptr<TMhtPartServer> FServer;
    std::unique_ptr<TMhtRequestGuard> FGuard;
    std::unique_ptr<QWebEngineProfile> FProfile;
    std::unique_ptr<QWebEnginePage> FPage;
    QWebEngineView *FView = nullptr;
    QLabel *FFailure = nullptr;
    QStackedLayout *FPanes = nullptr;
};
