// The application's help system.
//
// The application names its help file and makes requests: the table of
// contents, a keyword, a topic, a context number. The manager hands each
// request to a registered viewer that understands it; when several viewers
// offer a keyword or a table of contents, the help selector picks one.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// A viewer of help files, as the help manager calls it.
class THelpViewer {
public:
    virtual ~THelpViewer() = default;

    virtual QString GetViewerName() const = 0;
    virtual bool UnderstandsKeyword(const QString &keyword) = 0;
    virtual bool UnderstandsTopic(const QString &topic) = 0;
    virtual bool UnderstandsContext(int id, const QString &file) = 0;
    // The entries this viewer offers for a keyword; ShowHelp gets one back.
    virtual QStringList GetHelpStrings(const QString &keyword) = 0;
    virtual bool CanShowTableOfContents() = 0;
    virtual void ShowTableOfContents() = 0;
    virtual void ShowHelp(const QString &text) = 0;
    virtual void DisplayHelpByContext(int id, const QString &file) = 0;
    virtual void DisplayTopic(const QString &topic) = 0;
    // The number the manager gave the viewer when it registered.
    virtual void NotifyID(int id) = 0;
    // Closes the viewer's windows; ShutDown also lets go of the manager.
    virtual void SoftShutDown() = 0;
    virtual void ShutDown() = 0;
};

// Picks one of several offers: an entry of GetHelpStrings lists, or a viewer
// by name for the table of contents. The index returned; out of range means
// the first.
class THelpSelector {
public:
    virtual ~THelpSelector() = default;
    virtual int SelectKeyword(const QStringList &keywords) = 0;
    virtual int TableOfContents(const QStringList &contents) = 0;
};

class THelpManager {
public:
    static THelpManager &Instance();

    THelpManager(const THelpManager &) = delete;
    THelpManager &operator=(const THelpManager &) = delete;

    // The application's help file ("Catalog.chm" or a full path).
    const QString &HelpFile() const { return m_helpFile; }
    void SetHelpFile(const QString &fileName) { m_helpFile = fileName; }
    // The file of the request being served when it named one; empty otherwise.
    const QString &CurrentHelpFile() const { return m_currentHelpFile; }

    // The window a help window belongs to: the modal dialog in front (which
    // would otherwise block the help window), else the active window; none
    // when the application has no window.
    QWidget *WindowOwner() const;

    // Adds a viewer, tells it its number (NotifyID) and returns the manager.
    THelpManager *RegisterViewer(THelpViewer *viewer);
    // Forgets the viewer with that number.
    void Release(int viewerId);
    THelpSelector *HelpSelector() const { return m_selector; }
    void SetHelpSelector(THelpSelector *selector) { m_selector = selector; }

    // Requests; each tells whether a viewer took it.
    bool ShowTableOfContents();
    bool ShowKeyword(const QString &keyword);
    bool ShowTopic(const QString &topic);
    bool ShowContext(int id, const QString &file = QString());

private:
    struct TEntry {
        int id;
        THelpViewer *viewer;
    };

    THelpManager() = default;

    QString m_helpFile;
    QString m_currentHelpFile;
    std::vector<TEntry> m_viewers;
    THelpSelector *m_selector = nullptr;
    int m_lastId = 0;
};
