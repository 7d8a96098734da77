// A plain-text document window on the document form base: the gallery's
// sample of TKDocForm. Text files are Windows-1251, as all of the system's.
#pragma once

#include <KDocFormUnit.h>

class QLabel;
class QPlainTextEdit;

class TGalleryDocument : public TKDocForm {
    Q_OBJECT
public:
    explicit TGalleryDocument(QWidget *parent = nullptr);

    QPlainTextEdit *Text() const { return FText; }

protected:
    bool DocSaveContent(QIODevice &stream) override;
    bool DocLoadContent(QIODevice &stream) override;
    void DocClearContent() override;
    void DocModifiedChanged(bool modified) override;

private:
    QPlainTextEdit *FText;
    QLabel *FState;
    bool FFilling = false;
};
