// File helpers: moving files into a folder without overwriting anything
// (a clash gets a time-stamp suffix), listing the files of a folder tree by
// name masks, and temporary folders whose files are counted, measured and
// deleted.
//
// Nothing here replaces an existing file: moves use rename with
// RENAME_NOREPLACE, and across file systems a copy created exclusively and
// synced before the source is removed. Listing, measuring and deleting never
// follow symbolic links and never open a file.
#pragma once

#include "KContnrs.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// "(YY-MM-DD hh-mm-ss zzz)" of the current local time.
QString GetTimeStampSuffix();
// folder, the name of fileName without its extension, suffix, the extension.
// folder is used as it stands.
QString GetSafeFilename(const QString &fileName, const QString &suffix, const QString &folder);
// Moves fileName into folder under its own name, or under a time-stamped one
// when that is taken; the new name, or empty when the file or the folder is
// missing or the move failed.
QString SafeMove(const QString &fileName, const QString &folder);
// Moves every file into folder with one suffix for all: none when no name
// clashes, else one time stamp. Failures are ignored.
void SafeMoveFiles(const QStringList &fileNames, const QString &folder);
// Deletes every file; true when all deletions succeeded.
bool DelFiles(const QStringList &fileNames);

// The files of a folder, and optionally its sub-folders, whose names match
// one of the masks ("*", "?" and "[...]"; letter case ignored).
class TFileList {
public:
    TFileList();
    virtual ~TFileList() = default;
    TFileList(const TFileList &) = delete;
    TFileList &operator=(const TFileList &) = delete;

    // The root folder as a full path; empty for none.
    const QString &Path() const { return FPath; }
    void SetPath(const QString &folder);
    bool Recursive() const { return FRecursive; }
    void SetRecursive(bool recursive) { FRecursive = recursive; }
    const QStringList &Masks() const { return FMasks; }
    // One mask per line; no mask at all matches every file.
    void SetMask(const QString &masks);
    // The first mask, or "*" when there is none.
    QString GetMask() const;

    // Full names of the files found by the last Refresh.
    const QStringList &Files() const { return FFiles; }

    virtual void AddFile(const QString &fileName);
    // Searches the folder again; false for no path, a missing folder or a
    // missing sub-folder.
    virtual bool Refresh();

private:
    bool Search(const QString &folder);
    bool Matches(const QString &name) const;

    QString FPath;
    QStringList FFiles;
    bool FRecursive = false;
    QStringList FMasks;
    std::vector<QRegularExpression> FPatterns;
};

// A temporary folder: the matching files are counted and measured, and can
// be deleted.
class TTempDir : public TFileList {
public:
    std::uint64_t TotalSize() const { return FTotalSize; }
    int FileCount() const { return FFileCount; }
    // While on, files are counted and measured but their names not kept.
    bool DontCreateList() const { return FDontCreateList; }
    void SetDontCreateList(bool dontCreateList) { FDontCreateList = dontCreateList; }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &description) { FDescription = description; }
    // Free text naming what the folder belongs to.
    const QString &Binding() const { return FBinding; }
    void SetBinding(const QString &binding) { FBinding = binding; }

    // Regular files add their size; links and special files are counted only.
    void AddFile(const QString &fileName) override;
    bool Refresh() override;
    // Deletes every matching file; afterwards count and size show what is left.
    void DelFiles();
    // Expires when the folder entry is destroyed: what shows the entry
    // without owning it can tell.
    std::weak_ptr<const void> Lifetime() const { return FLifetime; }

private:
    std::shared_ptr<const void> FLifetime = std::make_shared<int>();
    std::uint64_t FTotalSize = 0;
    int FFileCount = 0;
    bool FDontCreateList = false;
    QString FDescription;
    QString FBinding;
};

class TTempDirs : public TTypedObjectList<TTempDir> {
public:
    // A new folder entry with the list's DontCreateList.
    TTempDir *AddNew(const QString &description, const QString &folder, const QString &masks);
    void DelFiles();
    bool DontCreateList() const { return FDontCreateList; }
    // Hands a changed flag to every folder.
    void SetDontCreateList(bool dontCreateList);

private:
    bool FDontCreateList = true;
};

// Moves a set of files into a folder, all or none: a failed move returns the
// files moved before it to their places.
class TSafeMover {
public:
    const QString &TargetDir() const { return FTargetDir; }
    void SetTargetDir(const QString &folder) { FTargetDir = folder; }
    // Full source names.
    const QStringList &Sources() const { return FSources; }
    void SetSources(const QStringList &fileNames);
    void AddSource(const QString &fileName);
    // The new names of the files moved, in moving order.
    const QStringList &MovedNames() const { return FMovedNames; }
    const QString &ErrorText() const { return FErrorText; }

    // True when every source was moved; otherwise ErrorText() says why and
    // nothing stays moved that could be moved back.
    bool Move();
    // Moves the moved files back, last first; false when any stays.
    bool Rollback();

private:
    QString FTargetDir;
    QStringList FMovedNames;
    QStringList FSources;
    QString FErrorText;
};
