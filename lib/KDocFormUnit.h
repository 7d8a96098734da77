// A window that edits one document kept in one file.
//
// TKDocForm tracks unsaved changes, asks before discarding them, runs the
// open and save dialogs and shows the file name in the window title; the
// derived form reads and writes the content. A save writes a temporary file
// beside the document and puts it in place only when the whole content was
// written, so a failed save leaves the previous document as it was.
#pragma once

#include <QString>
#include <QWidget>

class QIODevice;

class TKDocForm : public QWidget {
    Q_OBJECT
public:
    explicit TKDocForm(QWidget *parent = nullptr);

    bool Modified() const { return FModified; }
    const QString &FileName() const { return FFileName; }
    // The window title without a file name.
    const QString &BaseCaption() const { return FBaseCaption; }
    void SetBaseCaption(const QString &caption);
    // Added by the save dialog to names without one.
    const QString &DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &ext) { FDefaultExt = ext; }
    // Description and patterns separated by "|" (KDialogs' file dialogs).
    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &filter) { FFilter = filter; }

    void DocChange();
    void DocUnchange();
    // True when nothing is modified; otherwise asks whether to save: Yes
    // saves and gives its result, No gives true, Cancel false.
    bool DocAskClear();
    // A new, empty document when DocAskClear allows it.
    bool DocNew();
    // The open dialog, then DocLoad of the chosen file.
    bool DocOpen();
    // An empty name runs DocOpen. A missing file or a refusal of DocAskClear
    // gives false without a message; a content that cannot be read shows
    // "Ошибка при загрузке файла." (an error raised while reading is shown,
    // then goes on to the caller).
    bool DocLoad(const QString &fileName);
    // An empty name saves under the current name, or asks for one when there
    // is none. False when the derived form could not write the content; a
    // file that cannot be written raises std::runtime_error. Either way the
    // file on disk, the name and the modified state stay as they were.
    bool DocSave(const QString &fileName = QString());
    // The save dialog, then DocSave of the chosen name.
    bool DocSaveAs();
    // Stores the name and titles the window: "name - base caption".
    void SetDocFilename(const QString &fileName);

protected:
    // Writes the document; false when it could not.
    virtual bool DocSaveContent(QIODevice &stream) = 0;
    // Reads a document; false when the content is not one.
    virtual bool DocLoadContent(QIODevice &stream) = 0;
    // Starts a new document.
    virtual void DocClearContent() = 0;
    // The modified state changed: update the controls.
    virtual void DocModifiedChanged(bool modified) = 0;

    // The window closes only when DocAskClear allows it.
    void closeEvent(QCloseEvent *event) override;

private:
    void SetModified(bool modified);

    bool FModified = false;
    QString FFileName;
    QString FBaseCaption;
    QString FDefaultExt;
    QString FFilter = QStringLiteral("Все файлы (*.*)|*.*");
};
