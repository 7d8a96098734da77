/*
 * Shows a help file as two trees beside a browser. Open reads the file and fills the trees from
 * its sitemaps, storing a topic path in each item. Clicks, context numbers and the home command
 * all lead to ShowTopic, which sets the browser's source; the browser's sourceChanged signal then
 * makes FollowTopic select the matching contents entry, so links and history moves keep the tree
 * in step too. The browser uses the file object owned by m_file, so it must be detached before
 * that object is replaced or destroyed.
 */
#include "HelpWindow.h"

#include "HelpBrowser.h"
#include "HelpChmFile.h"
#include "HelpSitemap.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// The role, in column 0, under which items of both trees keep their topic path; the string is
// empty for an entry without a topic.
constexpr int TopicRole = Qt::UserRole;

// The tree is made without a parent; the tab widget or layout it is added to takes ownership.
QTreeWidget *NewSitemapTree(const QString &objectName)
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(objectName);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    tree->setTextElideMode(Qt::ElideRight);
    return tree;
}

// Shows the items under item whose text holds needle, with their ancestors
// and with everything under a matching item; whether item itself stays.
bool FilterItem(QTreeWidgetItem *item, const QString &needle, bool ancestorMatches)
{
    // An empty needle is contained in any text, so clearing the filter shows the whole tree again.
    const bool matches = ancestorMatches || item->text(0).contains(needle, Qt::CaseInsensitive);
    bool childShown = false;
    // The recursive call stands before the || so that it runs for each child. The other way round,
    // the first child shown would end the evaluation and leave later ones with the hidden state of
    // an earlier filter.
    for (int i = 0; i < item->childCount(); ++i)
        childShown = FilterItem(item->child(i), needle, matches) || childShown;
    item->setHidden(!matches && !childShown);
    return matches || childShown;
}

} // namespace

THelpWindow::THelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_tabs(new QTabWidget),
      m_contents(NewSitemapTree(QStringLiteral("helpContents"))),
      m_indexFilter(new QLineEdit),
      m_index(NewSitemapTree(QStringLiteral("helpIndex"))),
      m_browser(new THelpBrowser)
{
    setWindowTitle(tr("Справка"));
    resize(1000, 700);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_indexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
    m_indexFilter->setPlaceholderText(tr("ключевое слово"));
    m_indexFilter->setClearButtonEnabled(true);
    m_index->setRootIsDecorated(false);

    auto *toolBar = new QToolBar;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *back = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Назад"), m_browser,
                                       &QTextBrowser::backward);
    QAction *forward = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Вперёд"),
                                          m_browser, &QTextBrowser::forward);
    // The signals connected below report changes of the history, so both buttons start in the
    // state of an empty one.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    toolBar->addAction(tr("Начало"), this, &THelpWindow::ShowHome);
    toolBar->addSeparator();
    toolBar->addAction(tr("Печать"), this, &THelpWindow::Print);

    auto *indexPage = new QWidget;
    auto *showButton = new QPushButton(tr("Показать"));
    auto *indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(new QLabel(tr("Введите ключевое слово:")));
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(m_index, 1);
    indexLayout->addWidget(showButton, 0, Qt::AlignRight);
    m_tabs->addTab(m_contents, tr("Содержание"));
    m_tabs->addTab(indexPage, tr("Указатель"));

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({330, 630});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);

    // Contents entries open on a single click as well as on activation; index entries need
    // activation, Enter in the filter or the button.
    connect(m_contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { OpenItem(item); });
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { OpenItem(item); });
    connect(m_index, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { OpenItem(item); });
    // textEdited reports typing but not setText, so ShowIndex has to call FilterIndex itself.
    connect(m_indexFilter, &QLineEdit::textEdited, this, &THelpWindow::FilterIndex);
    // FilterIndex makes the best match the current item, so Enter opens it without leaving the
    // filter line.
    connect(m_indexFilter, &QLineEdit::returnPressed, this, [this] { OpenItem(m_index->currentItem()); });
    connect(showButton, &QPushButton::clicked, this, [this] { OpenItem(m_index->currentItem()); });
    connect(m_browser, &QTextBrowser::sourceChanged, this, &THelpWindow::FollowTopic);
}

THelpWindow::~THelpWindow()
{
    // m_file is destroyed before the QWidget base deletes the child widgets, so the browser would
    // outlive the file it reads from.
    m_browser->SetFile(nullptr);
}

bool THelpWindow::IsOpen() const
{
    // m_file also exists after a failed attempt to open, so the pointer alone doesn't tell.
    return m_file && m_file->IsOpen();
}

bool THelpWindow::Open(const QString &fileName)
{
    // After a failure IsOpen is false, so asking for the same file again makes another attempt.
    if (IsOpen() && fileName == m_fileName)
        return true;
    // Must come before make_unique below, which destroys the previous file. The history goes as
    // well, since its entries belong to that file.
    m_browser->SetFile(nullptr);
    m_browser->clearHistory();
    m_contents->clear();
    m_index->clear();
    m_indexFilter->clear();
    m_fileName = fileName;
    m_file = std::make_unique<THelpChmFile>(fileName);
    if (!m_file->IsOpen()) {
        setWindowTitle(tr("Справка"));
        ShowMessage(tr("Не удалось открыть файл справки «%1».").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    m_browser->SetFile(m_file.get());
    setWindowTitle(m_file->Title().isEmpty() ? tr("Справка") : m_file->Title());
    const auto sitemap = [this](const QString &path) {
        const std::optional<QByteArray> bytes = m_file->Read(path);
        // A sitemap that can't be read gives an empty tree; the file still opens and its topics
        // can be shown.
        return bytes ? ParseHelpSitemap(DecodeHelpText(*bytes)) : std::vector<THelpSitemapItem>();
    };
    FillContents(sitemap(m_file->ContentsFile()), nullptr);
    FillIndex(sitemap(m_file->IndexFile()), nullptr);
    // The contents open one level deep, the index fully, so that topics beneath a keyword are in
    // view.
    for (int i = 0; i < m_contents->topLevelItemCount(); ++i)
        m_contents->topLevelItem(i)->setExpanded(true);
    m_index->expandAll();
    return true;
}

void THelpWindow::ShowContents()
{
    m_tabs->setCurrentWidget(m_contents);
    // A topic already being read stays; only an empty pane gets the default one.
    if (IsOpen() && CurrentTopic().isEmpty())
        ShowHome();
    Present();
}

void THelpWindow::ShowIndex(const QString &keyword)
{
    // The tab holds the page around the index tree, not the tree itself, hence the parent.
    m_tabs->setCurrentWidget(m_index->parentWidget());
    m_indexFilter->setText(keyword);
    FilterIndex(keyword);
    QTreeWidgetItemIterator it(m_index);
    // The first entry equal to the keyword wins, ignoring case, at whatever depth it stands.
    while (*it && (*it)->text(0).compare(keyword.trimmed(), Qt::CaseInsensitive) != 0)
        ++it;
    if (*it)
        OpenItem(*it);
    else if (IsOpen() && CurrentTopic().isEmpty())
        ShowHome();
    Present();
    // Comes last, after the window is activated, so that the user can type another keyword at
    // once.
    m_indexFilter->setFocus();
}

bool THelpWindow::ShowTopic(const QString &topic)
{
    if (!IsOpen()) {
        Present();
        return false;
    }
    const QUrl url = THelpBrowser::TopicUrl(topic);
    // The source is set even for a topic the file lacks, and the return value reports that. The
    // path used for the check leaves out the anchor: for "/a/b.htm#part" it asks for "/a/b.htm".
    m_browser->setSource(url);
    Present();
    return m_file->Exists(url.path());
}

bool THelpWindow::ShowContext(quint32 context)
{
    // A closed file and an unmapped number both give an empty topic and end at the contents.
    const QString topic = IsOpen() ? m_file->ContextTopic(context) : QString();
    if (topic.isEmpty()) {
        ShowContents();
        return false;
    }
    m_tabs->setCurrentWidget(m_contents);
    return ShowTopic(topic);
}

QString THelpWindow::CurrentTopic() const
{
    return m_browser->CurrentTopic();
}

void THelpWindow::Present()
{
    // show() would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void THelpWindow::ShowMessage(const QString &text)
{
    // The text can hold a file name, whose "&" or "<" would otherwise be read as markup.
    m_browser->setHtml(
        tr("<html><body><h2>Справка недоступна</h2><p>%1</p></body></html>").arg(text.toHtmlEscaped()));
    Present();
}

void THelpWindow::ShowHome()
{
    if (!IsOpen())
        return;
    QString home = m_file->DefaultTopic();
    // Falls back on the first top-level entry's own topic. When that is empty too, the pane stays
    // as it is.
    if (home.isEmpty() && m_contents->topLevelItemCount() > 0)
        home = m_contents->topLevelItem(0)->data(0, TopicRole).toString();
    if (!home.isEmpty())
        ShowTopic(home);
}

void THelpWindow::FillContents(const std::vector<THelpSitemapItem> &items, QTreeWidgetItem *parent)
{
    for (const THelpSitemapItem &item : items) {
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        node->setText(0, item.name);
        node->setToolTip(0, item.name);
        // value(0) gives an empty string for an entry without topics, where at(0) would fail.
        node->setData(0, TopicRole, item.locals.value(0));
        node->setIcon(
            0, style()->standardIcon(item.children.empty() ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
        FillContents(item.children, node);
    }
}

void THelpWindow::FillIndex(const std::vector<THelpSitemapItem> &items, QTreeWidgetItem *parent)
{
    for (const THelpSitemapItem &item : items) {
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_index);
        node->setText(0, item.name);
        // The entry itself opens its first topic. With a.htm and b.htm it carries a.htm and gets
        // two items beneath it, a.htm and b.htm; with a single topic it gets none.
        node->setData(0, TopicRole, item.locals.value(0));
        // An entry of several topics lists them beneath it.
        for (qsizetype i = 0; item.locals.size() > 1 && i < item.locals.size(); ++i) {
            auto *topic = new QTreeWidgetItem(node);
            topic->setText(0, item.titles.value(i, item.name));
            topic->setData(0, TopicRole, item.locals.at(i));
        }
        FillIndex(item.children, node);
    }
}

void THelpWindow::FilterIndex(const QString &text)
{
    const QString needle = text.trimmed();
    for (int i = 0; i < m_index->topLevelItemCount(); ++i)
        FilterItem(m_index->topLevelItem(i), needle, false);
    // The first keyword that begins with the text, else the first entry that
    // does, else the first one shown.
    QTreeWidgetItem *first = nullptr;
    QTreeWidgetItem *keyword = nullptr;
    QTreeWidgetItem *entry = nullptr;
    // The walk ends at the first top-level match but goes past a nested one. For "port", with
    // "Serial port" holding "Port settings" and followed by "Ports", first is "Serial port", entry
    // is "Port settings" and keyword is "Ports", which is selected.
    for (QTreeWidgetItemIterator it(m_index, QTreeWidgetItemIterator::NotHidden); *it && !keyword; ++it) {
        if (!first)
            first = *it;
        if ((*it)->text(0).startsWith(needle, Qt::CaseInsensitive)) {
            if (!(*it)->parent())
                keyword = *it;
            else if (!entry)
                entry = *it;
        }
    }
    if (QTreeWidgetItem *current = keyword ? keyword : entry ? entry : first) {
        m_index->setCurrentItem(current);
        m_index->scrollToItem(current, QAbstractItemView::PositionAtTop);
    }
}

void THelpWindow::OpenItem(const QTreeWidgetItem *item)
{
    // The current item passed by Enter or the button is null when nothing is selected.
    if (!item)
        return;
    // A heading without a topic opens its first child, and so on down the first children until one
    // has a topic.
    const QString topic = item->data(0, TopicRole).toString();
    if (!topic.isEmpty())
        ShowTopic(topic);
    else if (item->childCount() > 0)
        OpenItem(item->child(0));
}

void THelpWindow::FollowTopic(const QUrl &url)
{
    // The entry of that topic; one of its very anchor first, then one
    // without entries beneath it (a book often opens its first page).
    QTreeWidgetItem *best = nullptr;
    int bestScore = -1;
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        const QUrl entry = THelpBrowser::TopicUrl((*it)->data(0, TopicRole).toString());
        if (entry.path().compare(url.path(), Qt::CaseInsensitive) != 0)
            continue;
        // The anchor counts 2 and having no children counts 1, so the anchor decides first. When
        // a.htm#x is shown, a book for a.htm scores 0, a page for a.htm 1, a book for a.htm#x 2
        // and a page for it 3. Of equal scores the first in the tree stays.
        const int score = (entry.fragment() == url.fragment() ? 2 : 0) + ((*it)->childCount() == 0 ? 1 : 0);
        if (score > bestScore) {
            best = *it;
            bestScore = score;
        }
    }
    // Selecting the item doesn't open it, as only clicks and activation are connected, so this
    // can't loop back into ShowTopic. Without a match the old selection stays.
    if (best) {
        m_contents->setCurrentItem(best);
        m_contents->scrollToItem(best);
    }
}

void THelpWindow::Print()
{
    QPrinter printer;
    // The dialog writes the user's choices into printer, which print then uses; cancelling prints
    // nothing.
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Печать раздела справки"));
    if (dialog.exec() == QDialog::Accepted)
        m_browser->print(&printer);
}
