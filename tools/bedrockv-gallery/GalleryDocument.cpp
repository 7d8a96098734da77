/*
 * Puts a text editor, a row of buttons and a state label on the document form base. The buttons
 * start the base's document commands, and the overrides here do the part that depends on the
 * content: writing, reading and clearing the text and showing the state. Typing marks the document
 * as changed, while loading and clearing raise a flag so that the same editor signal is ignored.
 */
#include "GalleryDocument.h"

#include <GuiEdge.h>
#include <KStrings.h>

#include <QHBoxLayout>
#include <QIODevice>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the flag up for one scope and lowers it on every way out, exceptions included. It does not
// nest: an inner guard would lower the flag too early.
class TFilling {
public:
    explicit TFilling(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TFilling() { FFlag = false; }
    TFilling(const TFilling &) = delete;
    TFilling &operator=(const TFilling &) = delete;

private:
    bool &FFlag;
};

} // namespace

TGalleryDocument::TGalleryDocument(QWidget *parent)
    : TKDocForm(parent), FText(new QPlainTextEdit(this)), FState(new QLabel(this))
{
    SetBaseCaption(QStringLiteral("Документ"));
    SetFilter(QStringLiteral("Текст (*.txt)|*.txt|Все файлы (*.*)|*.*"));
    SetDefaultExt(QStringLiteral("txt"));
    resize(560, 360);

    auto *tools = new QHBoxLayout;
    const auto addTool = [&](const QString &caption, const std::function<void()> &work) {
        auto *button = new QToolButton(this);
        button->setText(caption);
        connect(button, &QToolButton::clicked, this, GuiEdge(work));
        tools->addWidget(button);
    };
    addTool(QStringLiteral("Новый"), [this] { DocNew(); });
    addTool(QStringLiteral("Открыть..."), [this] { DocOpen(); });
    addTool(QStringLiteral("Сохранить"), [this] { DocSave(); });
    addTool(QStringLiteral("Сохранить как..."), [this] { DocSaveAs(); });
    tools->addStretch();
    tools->addWidget(FState);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(FText, 1);

    connect(FText, &QPlainTextEdit::textChanged, this, [this] {
        // Only the first edit after a save or load is reported; later ones find the document
        // already modified.
        if (!FFilling && !Modified())
            DocChange();
    });
    // Gives the state label its first text.
    DocModifiedChanged(false);
}

bool TGalleryDocument::DocSaveContent(QIODevice &stream)
{
    const QByteArray bytes = ToWin1251(FText->toPlainText());
    // A short write counts as a failed save.
    return stream.write(bytes) == bytes.size();
}

bool TGalleryDocument::DocLoadContent(QIODevice &stream)
{
    // The editor signals the change from within setPlainText(), so the guard must outlive that
    // call.
    const TFilling filling(FFilling);
    FText->setPlainText(FromWin1251(stream.readAll()));
    return true;
}

void TGalleryDocument::DocClearContent()
{
    const TFilling filling(FFilling);
    FText->clear();
}

void TGalleryDocument::DocModifiedChanged(bool modified)
{
    FState->setText(modified ? QStringLiteral("Изменён") : QStringLiteral("Без изменений"));
}
