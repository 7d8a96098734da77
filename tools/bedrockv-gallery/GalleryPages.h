// Documents on dynamic tab pages: each tab holds one document form that
// closes its page when it closes; an unsaved document may keep its tab.
#pragma once

#include <DynamicPagesUnit.h>

#include <QWidget>

class QTabWidget;

class TGalleryPages : public QWidget {
    Q_OBJECT
public:
    explicit TGalleryPages(QWidget *parent = nullptr);

    // A new tab with a document of text, modified or not.
    void NewDocument(const QString &text, bool modified);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTabWidget *FTabs;
    TDynamicPages FPages;
    int FNumber = 0;
};
