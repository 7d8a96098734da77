// The help window: a help file's table of contents and index beside the
// topic pane, with back, forward, home and print commands.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class THelpBrowser;
class THelpChmFile;
struct THelpSitemapItem;

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);
    ~THelpWindow() override;

    // Reads the help file unless it is the one open already. A file that
    // cannot be read leaves the window empty but for a page that says so.
    bool Open(const QString &fileName);
    bool IsOpen() const;
    const QString &FileName() const { return m_fileName; }

    // The requests below show the window in front.
    // The contents tab; the default topic when no topic is shown yet.
    void ShowContents();
    // The index tab filtered by keyword; an entry of exactly that keyword
    // opens its topic, else the default topic shows when none is shown yet.
    void ShowIndex(const QString &keyword);
    // A topic by its path in the file ("connect.htm", "/a/b.htm#part");
    // false when the file has no such topic.
    bool ShowTopic(const QString &topic);
    // The topic mapped to a context number; the contents when none is.
    bool ShowContext(quint32 context);

    // The object path of the topic shown ("/connect.htm"), empty when none.
    QString CurrentTopic() const;

private:
    void Present();
    void ShowMessage(const QString &text);
    void ShowHome();
    void FillContents(const std::vector<THelpSitemapItem> &items, QTreeWidgetItem *parent);
    void FillIndex(const std::vector<THelpSitemapItem> &items, QTreeWidgetItem *parent);
    void FilterIndex(const QString &text);
    void OpenItem(const QTreeWidgetItem *item);
    void FollowTopic(const QUrl &url);
    void Print();

    QString m_fileName;
    std::unique_ptr<THelpChmFile> m_file;
    QTabWidget *m_tabs = nullptr;
    QTreeWidget *m_contents = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    QTreeWidget *m_index = nullptr;
    THelpBrowser *m_browser = nullptr;
};
