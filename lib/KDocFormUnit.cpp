/*
 * Keeps the life cycle of a one-file document: its modified flag, its file name and the window
 * title built from them. DocNew, DocLoad and closing the window all pass through DocAskClear,
 * which may itself save through DocSave. The flag and the name change only after the derived
 * form's read, or the write and commit, has succeeded. DocOpen and DocLoad call each other, as do
 * DocSave and DocSaveAs, and an empty file name decides which way control goes.
 */
#include "KDocFormUnit.h"

#include "GuiEdge.h"
#include "KDialogs.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace {

// The title shows a "[*]" of a file name as it stands, not as the window's
// modified mark.
QString TitleText(const QString &text)
{
    // "a[*].txt" becomes "a[*][*].txt", which Qt shows as "a[*].txt".
    QString escaped = text;
    return escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

// The first chosen file of an accepted dialog, or empty.
QString ChosenFile(QFileDialog &dialog)
{
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

std::string WriteError(const QString &fileName, const QSaveFile &file)
{
    return QString(QStringLiteral("Не удалось записать файл ") + fileName + QLatin1String(": ")
                   + file.errorString())
        .toStdString();
}

} // namespace

TKDocForm::TKDocForm(QWidget *parent) : QWidget(parent) { }

void TKDocForm::SetBaseCaption(const QString &caption)
{
    FBaseCaption = caption;
    // Stores the same name again just to rebuild the title.
    SetDocFilename(FFileName);
}

void TKDocForm::SetModified(bool modified)
{
    // Set before the hook runs, so a derived form that asks Modified() there gets the new value.
    // The hook is called even when the flag stays the same.
    FModified = modified;
    DocModifiedChanged(modified);
}

void TKDocForm::DocChange()
{
    SetModified(true);
}

void TKDocForm::DocUnchange()
{
    SetModified(false);
}

bool TKDocForm::DocAskClear()
{
    if (!FModified)
        return true;
    switch (
        MessageDlg(QStringLiteral("Документ изменён, сохранить?"), mtConfirmation, {mbYes, mbNo, mbCancel})) {
    case mrYes:
        // A document without a name goes on to the save dialog; cancelling that gives false, so
        // the changes are kept.
        return DocSave(FFileName);
    case mrNo:
        return true;
    default:
        return false;
    }
}

bool TKDocForm::DocNew()
{
    if (!DocAskClear())
        return false;
    DocClearContent();
    // Comes after clearing, so that a DocChange raised by the derived form while it empties itself
    // does not leave the new document modified.
    DocUnchange();
    SetDocFilename(QString());
    return true;
}

bool TKDocForm::DocOpen()
{
    const auto dialog = CreateOpenDialog(this, FFilter, FFileName, QString());
    const QString fileName = ChosenFile(*dialog);
    // The empty name of a cancelled dialog must stop here, because DocLoad would answer it by
    // opening the dialog again.
    return !fileName.isEmpty() && DocLoad(fileName);
}

bool TKDocForm::DocLoad(const QString &fileName)
{
    if (fileName.isEmpty())
        return DocOpen();
    // The file is checked first, so nobody is asked to save for a file that is not there.
    if (!QFileInfo(fileName).isFile() || !DocAskClear())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrMessage(QStringLiteral("Ошибка при загрузке файла."));
        return false;
    }
    bool loaded = false;
    try {
        loaded = DocLoadContent(file);
    } catch (...) {
        // Closed before the message, so the file is not held open while the box waits.
        file.close();
        ShowErrMessage(QStringLiteral("Ошибка при загрузке файла."));
        throw;
    }
    file.close();
    if (!loaded) {
        ShowErrMessage(QStringLiteral("Ошибка при загрузке файла."));
        return false;
    }
    DocUnchange();
    SetDocFilename(fileName);
    return true;
}

bool TKDocForm::DocSave(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? FFileName : fileName;
    if (name.isEmpty())
        return DocSaveAs();
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(WriteError(name, file));
    // Nothing replaces the document unless all of it was written.
    if (!DocSaveContent(file))
        return false;
    // Until commit succeeds the old file stays in place; the flag and name are updated only after
    // it.
    if (!file.commit())
        throw std::runtime_error(WriteError(name, file));
    DocUnchange();
    SetDocFilename(name);
    return true;
}

bool TKDocForm::DocSaveAs()
{
    const auto dialog = CreateSaveDialog(this, FFilter, FDefaultExt, FFileName, QString());
    const QString fileName = ChosenFile(*dialog);
    return !fileName.isEmpty() && DocSave(fileName);
}

void TKDocForm::SetDocFilename(const QString &fileName)
{
    FFileName = fileName;
    if (fileName.isEmpty())
        setWindowTitle(TitleText(FBaseCaption));
    else if (FBaseCaption.isEmpty())
        setWindowTitle(TitleText(fileName));
    else
        setWindowTitle(TitleText(fileName + QLatin1String(" - ") + FBaseCaption));
}

void TKDocForm::closeEvent(QCloseEvent *event)
{
    // If DocAskClear throws, for instance from a failed save, the assignment is not reached and
    // the value stays false.
    bool canClose = false;
    RunAtGuiEdge([&] { canClose = DocAskClear(); });
    if (canClose)
        QWidget::closeEvent(event);
    else
        event->ignore();
}
