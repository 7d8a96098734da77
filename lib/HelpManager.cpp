/*
 * Routes help requests to the registered viewers and returns false when none takes one. Topics and
 * context numbers go to the first viewer, in order of registration, that understands them.
 * Keywords and the table of contents gather offers first, and the selector, if one is set, chooses
 * among them. Viewers and selector are plain pointers that the manager does not delete, so a
 * viewer has to be released before it is destroyed.
 */
#include "HelpManager.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace {

// Sets the manager's current file for the length of one request.
class TCurrentFile {
public:
    TCurrentFile(QString &slot, const QString &file) : m_slot(slot) { m_slot = file; }
    ~TCurrentFile() { m_slot.clear(); }
    TCurrentFile(const TCurrentFile &) = delete;
    TCurrentFile &operator=(const TCurrentFile &) = delete;

private:
    QString &m_slot;
};

} // namespace

THelpManager &THelpManager::Instance()
{
    static THelpManager manager;
    return manager;
}

QWidget *THelpManager::WindowOwner() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

THelpManager *THelpManager::RegisterViewer(THelpViewer *viewer)
{
    // Numbers start at 1 and are not reused after Release, so an old number can't remove a later
    // viewer.
    const int id = ++m_lastId;
    m_viewers.push_back({id, viewer});
    viewer->NotifyID(id);
    return this;
}

void THelpManager::Release(int viewerId)
{
    std::erase_if(m_viewers, [viewerId](const TEntry &entry) { return entry.id == viewerId; });
}

bool THelpManager::ShowTableOfContents()
{
    std::vector<THelpViewer *> offers;
    QStringList names;
    for (const TEntry &entry : m_viewers) {
        if (entry.viewer->CanShowTableOfContents()) {
            offers.push_back(entry.viewer);
            names.append(entry.viewer->GetViewerName());
        }
    }
    if (offers.empty())
        return false;
    const int chosen = offers.size() > 1 && m_selector ? m_selector->TableOfContents(names) : 0;
    offers.at(chosen >= 0 && chosen < int(offers.size()) ? chosen : 0)->ShowTableOfContents();
    return true;
}

bool THelpManager::ShowKeyword(const QString &keyword)
{
    std::vector<THelpViewer *> owners;
    QStringList offers;
    for (const TEntry &entry : m_viewers) {
        if (!entry.viewer->UnderstandsKeyword(keyword))
            continue;
        // owners and offers grow in step, so one index finds both the text and its viewer: with
        // two entries from the first viewer and one from the second, index 2 leads to the second
        // viewer.
        for (const QString &offer : entry.viewer->GetHelpStrings(keyword)) {
            owners.push_back(entry.viewer);
            offers.append(offer);
        }
    }
    if (offers.isEmpty())
        return false;
    int chosen = m_selector ? m_selector->SelectKeyword(offers) : 0;
    if (chosen < 0 || chosen >= offers.size())
        chosen = 0;
    owners.at(chosen)->ShowHelp(offers.at(chosen));
    return true;
}

bool THelpManager::ShowTopic(const QString &topic)
{
    const auto it = std::find_if(m_viewers.begin(), m_viewers.end(), [&topic](const TEntry &entry) {
        return entry.viewer->UnderstandsTopic(topic);
    });
    if (it == m_viewers.end())
        return false;
    it->viewer->DisplayTopic(topic);
    return true;
}

bool THelpManager::ShowContext(int id, const QString &file)
{
    // CurrentHelpFile names only a file passed with the request, while target falls back to the
    // application's file. The guard's destructor clears the name on both return paths.
    const TCurrentFile current(m_currentHelpFile, file);
    const QString target = file.isEmpty() ? m_helpFile : file;
    const auto it = std::find_if(m_viewers.begin(), m_viewers.end(), [id, &target](const TEntry &entry) {
        return entry.viewer->UnderstandsContext(id, target);
    });
    if (it == m_viewers.end())
        return false;
    it->viewer->DisplayHelpByContext(id, target);
    return true;
}
