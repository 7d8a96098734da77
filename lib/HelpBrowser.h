// The topic pane of the help window: a text browser whose pages, pictures and
// style sheets come out of a help file. Topics have URLs of the scheme "chm"
// ("chm:/connect.htm"), so relative links between them resolve as usual;
// links to the web or to mail open outside.
#pragma once

#include <QTextBrowser>

class THelpChmFile;

class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget *parent = nullptr);

    // The file the topics come from; not owned, none for no file.
    void SetFile(const THelpChmFile *file) { m_file = file; }

    // A topic ("connect.htm#part", "/connect.htm", "file.chm::/connect.htm")
    // as a URL of the browser, and back: the object path of the topic shown,
    // empty when none is.
    static QUrl TopicUrl(const QString &topic);
    QString CurrentTopic() const;

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    const THelpChmFile *m_file = nullptr;
};
