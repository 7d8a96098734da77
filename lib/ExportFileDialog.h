// The save dialog of an export: it opens in the folder of the last file an
// export was saved to (the user's documents folder the first time), offers
// a proposed name, and gives the chosen name the extension of the chosen
// file type when it has none of the types' extensions.
//
//     if (const std::optional<TExportFile> file = ChooseExportFile(
//             this, QStringLiteral("Текстовый документ (*.txt)|*.txt|Документ MS Excel (*.xlsx)|*.xlsx"),
//             QStringLiteral("Корзина 18.12.2026")))
//         Save(file->fileName, file->type);     // "…/Корзина 18.12.2026.txt", 0
//
// The dialog runs through ExecDialog (KDialogs.h), so tests answer it. A
// name that gets its extension here and then names an existing file is
// replaced only when the user says so.
#pragma once

#include <QString>

#include <optional>

class QWidget;

struct TExportFile {
    QString fileName;
    // The index of the file type in the filter: the one the extension
    // names, else the one chosen in the dialog.
    int type = 0;
};

// filter as for CreateSaveDialog. None when the user cancels.
std::optional<TExportFile> ChooseExportFile(QWidget *owner, const QString &filter,
                                            const QString &proposedName, const QString &title = QString());

// The folder the next export dialog opens in.
QString ExportFolder();
