/*
 * Answers the help manager's questions and turns its requests into calls on a single help window.
 * Each display request takes the file from HelpFile, is dropped unless that is a ".chm" name, and
 * goes on to HtmlHelp, which opens the file in the window from EnsureWindow before it shows a
 * topic, the contents, the index or a context. The window is made on the first request and deleted
 * by SoftShutDown; a later request makes a new one. A static object at the end registers the
 * viewer at load and releases it at unload.
 */
#include "StoHtmlHelp.h"

#include "HelpWindow.h"

#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

const QString &ViewerName()
{
    static const QString name = QStringLiteral("StoHtmlHelp");
    return name;
}

const QString &DefaultTopicExtension()
{
    static const QString extension = QStringLiteral(".htm");
    return extension;
}

// The viewer constructed last; not owned here.
TStoHtmlHelpViewer *g_viewer = nullptr;

// The folder of this library's own file.
QString LibraryFolder()
{
    // The address of this static lies inside the library's own image, so dladdr names the
    // library's file and not the program's.
    static const char anchor = 0;
    Dl_info info;
    if (dladdr(&anchor, &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

// The extension of a file name: from its last "." on, within the last
// path segment; empty without one.
QString Extension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 || dot < fileName.lastIndexOf(QLatin1Char('/')) ? QString() : fileName.mid(dot);
}

} // namespace

TStoHtmlHelpViewer::TStoHtmlHelpViewer()
{
    g_viewer = this;
}

TStoHtmlHelpViewer::~TStoHtmlHelpViewer()
{
    // A viewer constructed later has taken the place over, and must stay reachable when an older
    // one goes.
    if (g_viewer == this)
        g_viewer = nullptr;
    // Widgets cannot outlive the application object: once it is gone (the
    // library unloads after main returned) the window is left to the end of
    // the process.
    if (QCoreApplication::instance())
        delete m_window;
}

TStoHtmlHelpViewer *TStoHtmlHelpViewer::Instance()
{
    return g_viewer;
}

QString TStoHtmlHelpViewer::GetViewerName() const
{
    return ViewerName();
}

// The keyword itself is not looked up: with a ".chm" help file each keyword is accepted.
bool TStoHtmlHelpViewer::UnderstandsKeyword(const QString &)
{
    return IsChmFile(HelpFile());
}

bool TStoHtmlHelpViewer::UnderstandsTopic(const QString &)
{
    return IsChmFile(HelpFile());
}

bool TStoHtmlHelpViewer::UnderstandsContext(int, const QString &file)
{
    return IsChmFile(file);
}

// The name before the colon is what SelectKeyword recognises and ShowHelp cuts off again.
QStringList TStoHtmlHelpViewer::GetHelpStrings(const QString &keyword)
{
    return {QStringLiteral("%1: %2").arg(ViewerName(), keyword)};
}

bool TStoHtmlHelpViewer::CanShowTableOfContents()
{
    return true;
}

void TStoHtmlHelpViewer::ShowTableOfContents()
{
    const QString file = HelpFile();
    if (IsChmFile(file))
        HtmlHelp(file, TCommand::DisplayToc);
}

void TStoHtmlHelpViewer::ShowHelp(const QString &text)
{
    const QString file = HelpFile();
    // Only the first colon separates: "StoHtmlHelp: a:b" gives "a:b". Without a colon indexOf
    // returns -1, and the whole text is the keyword.
    if (IsChmFile(file))
        HtmlHelp(file, TCommand::DisplayIndex, text.mid(text.indexOf(QLatin1Char(':')) + 1).trimmed());
}

void TStoHtmlHelpViewer::DisplayHelpByContext(int id, const QString &)
{
    const QString file = HelpFile();
    if (IsChmFile(file))
        HtmlHelp(file, TCommand::HelpContext, QString(), id);
}

void TStoHtmlHelpViewer::DisplayTopic(const QString &topic)
{
    const QString file = HelpFile();
    if (!IsChmFile(file))
        return;
    // The extension belongs to the topic's file name, before any anchor.
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    // Without an anchor hash is -1, and left(-1) returns the whole topic. "intro#part2" is sent as
    // "intro.htm#part2", and "page.txt" as "page.txt.htm".
    QString name = topic.left(hash);
    const QString extension = Extension(name).toLower();
    if (extension != DefaultTopicExtension() && extension != QLatin1String(".html"))
        name += DefaultTopicExtension();
    HtmlHelp(QString(file + QLatin1String("::/") + name + (hash < 0 ? QString() : topic.mid(hash))),
             TCommand::DisplayTopic);
}

void TStoHtmlHelpViewer::SoftShutDown()
{
    HtmlHelp(QString(), TCommand::CloseAll);
}

// The window closes first; with the manager gone HelpFile is empty, so later display requests do
// nothing.
void TStoHtmlHelpViewer::ShutDown()
{
    SoftShutDown();
    m_helpManager = nullptr;
}

// The first entry of this viewer wins; when it has none, index 0 is chosen.
int TStoHtmlHelpViewer::SelectKeyword(const QStringList &keywords)
{
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        const qsizetype colon = keywords.at(i).indexOf(QLatin1Char(':'));
        if (colon >= 0 && keywords.at(i).left(colon) == ViewerName())
            return int(i);
    }
    return 0;
}

// Needs an entry equal to the viewer's name; -1 when there is none.
int TStoHtmlHelpViewer::TableOfContents(const QStringList &contents)
{
    return int(contents.indexOf(ViewerName()));
}

QString TStoHtmlHelpViewer::HelpFile() const
{
    if (!m_helpManager)
        return {};
    QString name = m_helpManager->CurrentHelpFile();
    if (name.isEmpty())
        name = m_helpManager->HelpFile();
    // Any "/" counts as a folder, so a relative "docs/a.chm" is left as it is.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')))
        name = LibraryFolder() + QLatin1Char('/') + name;
    return name;
}

bool TStoHtmlHelpViewer::IsChmFile(const QString &fileName)
{
    return Extension(fileName).compare(QLatin1String(".chm"), Qt::CaseInsensitive) == 0;
}

void TStoHtmlHelpViewer::HtmlHelp(const QString &location, TCommand command, const QString &keyword,
                                  int context)
{
    // Handled before EnsureWindow, which would otherwise create a window just to close it.
    // m_window is a QPointer and becomes null by itself; deleting null is harmless.
    if (command == TCommand::CloseAll) {
        delete m_window;
        return;
    }
    const qsizetype separator = location.indexOf(QLatin1String("::/"));
    THelpWindow *window = EnsureWindow();
    if (!window->Open(separator < 0 ? location : location.left(separator)))
        return;
    switch (command) {
    case TCommand::DisplayTopic:
        // Skips the three characters of "::/". This command comes only from DisplayTopic, which
        // always puts them in.
        window->ShowTopic(location.mid(separator + 3));
        break;
    case TCommand::DisplayToc:
        window->ShowContents();
        break;
    case TCommand::DisplayIndex:
        window->ShowIndex(keyword);
        break;
    case TCommand::HelpContext:
        // The id is taken as unsigned: -1 becomes 4294967295.
        window->ShowContext(quint32(context));
        break;
    case TCommand::CloseAll:
        break;
    }
}

THelpWindow *TStoHtmlHelpViewer::EnsureWindow()
{
    QWidget *owner = m_helpManager ? m_helpManager->WindowOwner() : nullptr;
    if (!m_window) {
        m_window = new THelpWindow(owner);
        // Deletes the window while the application object still exists. The window is the context,
        // so the connection ends with it and each new window makes its own.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_window, [this] { SoftShutDown(); });
        return m_window;
    }
    // Follow the window in front (a modal dialog blocks every window but its
    // own), unless that is the help window or one of its dialogs.
    const bool ownWindow = owner && (owner == m_window || m_window->isAncestorOf(owner));
    if (!ownWindow && owner != m_window->parentWidget())
        m_window->setParent(owner, m_window->windowFlags());
    return m_window;
}

namespace {

// Starts the viewer when the library is loaded and lets go of it when the
// library is unloaded.
class TStoHtmlHelpUnit {
public:
    // Runs during static initialisation, where an escaping exception would end the program; on
    // failure the viewer is dropped and the library stays loaded without it.
    TStoHtmlHelpUnit() noexcept
    {
        try {
            m_viewer = std::make_unique<TStoHtmlHelpViewer>();
            THelpManager &help = THelpManager::Instance();
            m_viewer->SetHelpManager(help.RegisterViewer(m_viewer.get()));
            help.SetHelpSelector(m_viewer.get());
        } catch (...) {
            m_viewer.reset();
        }
    }

    ~TStoHtmlHelpUnit()
    {
        if (!m_viewer)
            return;
        THelpManager &help = THelpManager::Instance();
        help.Release(m_viewer->ViewerId());
        // Another selector set in the meantime is left in place.
        if (help.HelpSelector() == m_viewer.get())
            help.SetHelpSelector(nullptr);
        m_viewer->SetHelpManager(nullptr);
    }

    TStoHtmlHelpUnit(const TStoHtmlHelpUnit &) = delete;
    TStoHtmlHelpUnit &operator=(const TStoHtmlHelpUnit &) = delete;

private:
    std::unique_ptr<TStoHtmlHelpViewer> m_viewer;
};

const TStoHtmlHelpUnit unit;

} // namespace
