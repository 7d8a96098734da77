// The help viewer for compiled HTML help files (.chm).
//
// The library registers one viewer with the application's help system
// (THelpManager) when it is loaded, and makes it the help selector: every
// help request of the application for a ".chm" help file is shown in the
// viewer's help window. A help file named without a folder is looked for
// beside the library.
#pragma once

#include "HelpManager.h"

#include <QPointer>

class THelpWindow;

class TStoHtmlHelpViewer final : public THelpViewer, public THelpSelector {
public:
    TStoHtmlHelpViewer();
    ~TStoHtmlHelpViewer() override;
    TStoHtmlHelpViewer(const TStoHtmlHelpViewer &) = delete;
    TStoHtmlHelpViewer &operator=(const TStoHtmlHelpViewer &) = delete;

    // The library's viewer; none before its start and after its shutdown.
    static TStoHtmlHelpViewer *Instance();

    // The manager the viewer works for; none after ShutDown.
    void SetHelpManager(THelpManager *manager) { m_helpManager = manager; }
    THelpManager *HelpManager() const { return m_helpManager; }

    QString GetViewerName() const override;
    bool UnderstandsKeyword(const QString &keyword) override;
    bool UnderstandsTopic(const QString &topic) override;
    bool UnderstandsContext(int id, const QString &file) override;
    QStringList GetHelpStrings(const QString &keyword) override;
    bool CanShowTableOfContents() override;
    void ShowTableOfContents() override;
    // text is an entry of GetHelpStrings: "StoHtmlHelp: keyword".
    void ShowHelp(const QString &text) override;
    // The file argument is not used: requests go to HelpFile().
    void DisplayHelpByContext(int id, const QString &file) override;
    // A topic without the extension ".htm" or ".html" gets ".htm".
    void DisplayTopic(const QString &topic) override;
    void NotifyID(int id) override { m_viewerId = id; }
    void SoftShutDown() override;
    void ShutDown() override;

    int SelectKeyword(const QStringList &keywords) override;
    int TableOfContents(const QStringList &contents) override;

    int ViewerId() const { return m_viewerId; }
    // The help file requests go to: the manager's current help file, else the
    // application's; a name without a folder gets the library's folder.
    QString HelpFile() const;
    // Whether the name ends in ".chm", in any letter case.
    static bool IsChmFile(const QString &fileName);
    // The help window; none before the first request and after SoftShutDown.
    THelpWindow *Window() const { return m_window; }

private:
    // The commands of the help engine.
    enum class TCommand {
        DisplayTopic = 0,
        DisplayToc = 1,
        DisplayIndex = 2,
        HelpContext = 15,
        CloseAll = 18,
    };

    // location is the help file, or the file, "::/" and a topic.
    void HtmlHelp(const QString &location, TCommand command, const QString &keyword = QString(),
                  int context = 0);
    THelpWindow *EnsureWindow();

    int m_viewerId = 0;
    THelpManager *m_helpManager = nullptr;
    QPointer<THelpWindow> m_window;
};
