// The folder of reference documents beside the executable: the documents it
// holds and the file of a document name.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The folder "docs" of the application folder.
QString DocumentFolder();

// The names of the "*.mht" files in folder, each without its last four
// characters, in the order the listing gives them. An empty list when the
// folder does not exist.
QStringList DocumentNames(const QString &folder);

// The file of the document name in folder, whatever the letter case of its
// extension. None when name could leave the folder (it is empty, holds a
// path separator or a NUL, or is "." or "..").
std::optional<QString> DocumentFile(const QString &folder, const QString &name);
