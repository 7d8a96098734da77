/*
 * Shows documents as tabs and lets them be added and closed singly or all together. Each new
 * document is docked in a page of the page list, which also does the closing. Closing the window
 * goes through that list as well, so a document that refuses to close keeps the window open.
 */
#include "GalleryPages.h"

#include "GalleryDocument.h"

#include <GuiEdge.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TGalleryPages::TGalleryPages(QWidget *parent) : QWidget(parent, Qt::Window), FTabs(new QTabWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Вкладки документов"));
    resize(640, 400);

    auto *buttons = new QHBoxLayout;
    const auto addButton = [&](const QString &caption, const std::function<void()> &work) {
        auto *button = new QPushButton(caption, this);
        connect(button, &QPushButton::clicked, this, GuiEdge(work));
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("Новая вкладка"), [this] { NewDocument(QString(), false); });
    addButton(QStringLiteral("Закрыть вкладку"), [this] { FPages.RemoveByPage(FTabs->currentWidget()); });
    addButton(QStringLiteral("Закрыть все"), [this] { FPages.RemovePages(); });
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(FTabs, 1);
}

void TGalleryPages::NewDocument(const QString &text, bool modified)
{
    ++FNumber;
    auto *document = new TGalleryDocument;
    TDynamicPage *page = FPages.AddNew(FTabs, document, QStringLiteral("Документ %1").arg(FNumber));
    page->SetTag(FNumber);
    page->DockForm(document, alClient);
    page->SetCloserForm(document);
    // Text set from outside counts as an edit and marks the document as modified; DocUnchange()
    // takes that back where it is not wanted.
    document->Text()->setPlainText(text);
    if (!modified)
        document->DocUnchange();
    FTabs->setCurrentWidget(page->Sheet());
}

void TGalleryPages::closeEvent(QCloseEvent *event)
{
    // Stays false if the removal fails with an exception, so the window is then not closed.
    bool closed = false;
    RunAtGuiEdge([&] { closed = FPages.RemovePages(); });
    event->setAccepted(closed);
}
