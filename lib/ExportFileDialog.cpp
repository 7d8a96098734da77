#include "ExportFileDialog.h"

#include "KDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

QString &LastFolder()
{
    static QString folder;
    return folder;
}

// The extension of each file type: its first pattern's, without "*.";
// empty for a type of all files.
QStringList TypeExtensions(const QString &filter)
{
    QStringList extensions;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString pattern = parts.at(i).split(u';').first().trimmed();
        const QString extension = pattern.startsWith(QLatin1String("*.")) ? pattern.mid(2) : QString();
        extensions << (extension == QLatin1String("*") ? QString() : extension);
    }
    return extensions;
}

// The index of the dialog's selected file type; 0 when it names none. With
// the filter details hidden, the dialog may name the type without its
// patterns.
int SelectedType(const QFileDialog &dialog)
{
    const QString selected = dialog.selectedNameFilter();
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString &filter = filters.at(i);
        if (filter == selected || filter.left(filter.lastIndexOf(QLatin1String(" ("))) == selected)
            return int(i);
    }
    return 0;
}

} // namespace

QString ExportFolder()
{
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir())
        return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

std::optional<TExportFile> ChooseExportFile(QWidget *owner, const QString &filter,
                                            const QString &proposedName, const QString &title)
{
    const std::unique_ptr<QFileDialog> dialog = CreateSaveDialog(owner, filter, QString(), QString(), title);
    dialog->setDirectory(ExportFolder());
    dialog->selectFile(proposedName);
    if (ExecDialog(dialog.get()) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;

    TExportFile file {dialog->selectedFiles().first(), SelectedType(*dialog)};
    const QStringList extensions = TypeExtensions(filter);
    const int named = int(extensions.indexOf(QFileInfo(file.fileName).suffix().toLower()));
    if (named >= 0 && !extensions.at(named).isEmpty()) {
        file.type = named;
    } else if (file.type < extensions.size() && !extensions.at(file.type).isEmpty()) {
        file.fileName += u'.' + extensions.at(file.type);
        // The dialog asked about the name as typed, not this one.
        if (QFileInfo::exists(file.fileName)
            && !ShowYesNoDialog(QStringLiteral("Файл \"%1\" уже существует.\nЗаменить его?")
                                    .arg(QDir::toNativeSeparators(file.fileName))))
            return std::nullopt;
    }
    LastFolder() = QFileInfo(file.fileName).absolutePath();
    return file;
}
