// Settings storage: named, typed settings with a default each, read and
// written as the values of one registry key.
//
// TStorage holds the items and walks them; a back end (TRegStorage) supplies
// Open, Close, LoadItem and SaveItem. Modules register what they need and
// keep the item:
//
//     auto *width = storage.Reg(QStringLiteral("LeftPanelWidth"), 250);
//     storage.Load();                       // once, after registration
//     width->SetValue(300);                 // when the user changes it
//     storage.Save();                       // at shutdown
//
// Names ignore letter case, but the item class takes part in the match:
// registering a name again with the same class returns the first item
// unchanged, with its first default. A setting equal to its default is not
// stored at all.
//
// Errors are ERegStorageError. Load and Save try every item, close the back
// end and then throw the first error, so one bad value costs only its own
// item. The destructor saves once more (unless SaveOnDestroy is off) and
// never throws.
//
// With SaveOnChange on, a change of any item is written soon after (once the
// event loop runs again), so that no way of ending the program loses it.
#pragma once

#include "KContnrs.h"
#include "RegHive.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <typeinfo>

class TStorage;

// UTF-8 message, shown to the user as it stands.
class ERegStorageError : public std::runtime_error {
public:
    explicit ERegStorageError(const QString &message) : std::runtime_error(message.toStdString()) { }
    QString Message() const { return QString::fromUtf8(what()); }
};

class TStorageItem {
public:
    TStorageItem(TStorage *storage, const QString &name);
    virtual ~TStorageItem() = default;
    TStorageItem(const TStorageItem &) = delete;
    TStorageItem &operator=(const TStorageItem &) = delete;

    const QString &Name() const { return FName; }
    // The name in upper case, used for look-up.
    const QString &KeyName() const { return FKeyName; }
    TStorage *Storage() const { return FStorage; }
    // Set by every change of value or default; cleared by Load and Save.
    bool Changed() const { return FChanged; }
    // Setting the mark tells the storage, which may save the item soon.
    void SetChanged(bool changed);

    virtual bool IsDefault() const = 0;
    virtual void ResetToDefault() = 0;

    // Reads this one item from the storage; the item is unchanged afterwards.
    void Load();
    // Writes this one item, and only when it has changed.
    void Save();

protected:
    friend class TStorage;
    // Creates parts of the item; runs once, right after construction.
    virtual void CreateOpt() { }

private:
    QString FName;
    TStorage *FStorage;
    bool FChanged = false;
    QString FKeyName;
};

// An item with a value and a default of type T, equal when == says so.
template<class T> class TStorageItemOf : public TStorageItem {
public:
    using ValueType = T;
    using TStorageItem::TStorageItem;

    const T &Value() const { return FValue; }
    const T &Def() const { return FDef; }
    void SetValue(const T &value)
    {
        FValue = value;
        SetChanged(true);
    }
    // Sets the default and the value.
    void SetDef(const T &value)
    {
        FDef = value;
        SetValue(value);
    }
    bool IsDefault() const override { return FValue == FDef; }
    void ResetToDefault() override { SetValue(FDef); }

protected:
    T FValue {};
    T FDef {};
};

// Stored as REG_DWORD.
class TStorageItem_Integer : public TStorageItemOf<qint32> {
public:
    using TStorageItemOf::TStorageItemOf;
};

// Stored as REG_DWORD 1 or 0; any non-zero number reads as true.
class TStorageItem_Boolean : public TStorageItemOf<bool> {
public:
    using TStorageItemOf::TStorageItemOf;
};

// Stored as REG_BINARY of 8 bytes, little-endian IEEE.
class TStorageItem_Double : public TStorageItemOf<double> {
public:
    using TStorageItemOf::TStorageItemOf;
};

// Stored as REG_SZ.
class TStorageItem_String : public TStorageItemOf<QString> {
public:
    using TStorageItemOf::TStorageItemOf;
};

// A list of lines, stored as one REG_SZ: every line followed by CR LF.
class TStorageItem_Strings : public TStorageItemOf<QStringList> {
public:
    using TStorageItemOf::TStorageItemOf;

    // The value list for editing in place; marks the item changed.
    QStringList &EditValue()
    {
        SetChanged(true);
        return FValue;
    }
    // The value list's joined text, and setting the value list from text.
    QString Text() const { return JoinLines(FValue); }
    void SetText(const QString &text) { SetValue(SplitLines(text)); }
    // Sets the default list, then the value list, from text.
    void SetDefText(const QString &text) { SetDef(SplitLines(text)); }

    // A list this program changed from base, and another program changed to
    // theirs meanwhile: theirs with this side's removals and additions (lines
    // count as a multiset, a change both sides made counts once), in their
    // order and then this side's.
    static QStringList MergeLines(const QStringList &base, const QStringList &ours,
                                  const QStringList &theirs);
    // Every line followed by CR LF; an empty list gives the empty string.
    static QString JoinLines(const QStringList &lines);
    // Lines end at CR, LF or CR LF; a break at the very end adds no empty
    // line, and a NUL character ends the text.
    static QStringList SplitLines(const QString &text);
};

// The storage's items in registration order; owns them.
class TStorageList : public TTypedObjectList<TStorageItem> {
public:
    // The first item whose key name is name in upper case and whose class is
    // exactly itemClass.
    TStorageItem *Find(const QString &name, const std::type_info &itemClass) const;
    template<class Item> Item *Find(const QString &name) const
    {
        return static_cast<Item *>(Find(name, typeid(Item)));
    }
};

class TStorage : public QObject {
    Q_OBJECT
public:
    explicit TStorage(QObject *owner = nullptr);
    ~TStorage() override;

    const TStorageList &Items() const { return FItems; }
    bool SaveOnDestroy() const { return FSaveOnDestroy; }
    void SetSaveOnDestroy(bool save) { FSaveOnDestroy = save; }
    // Writes the changed items from the event loop after each change (needs
    // the application object). A failing write is shown to the user once.
    bool SaveOnChange() const { return FSaveOnChange; }
    void SetSaveOnChange(bool save) { FSaveOnChange = save; }

    TStorageItem_String *Reg(const QString &name, const QString &def);
    TStorageItem_String *Reg(const QString &name, const char *def)
    {
        return Reg(name, QString::fromUtf8(def));
    }
    TStorageItem_Integer *Reg(const QString &name, qint32 def);
    TStorageItem_Boolean *Reg(const QString &name, bool def);
    TStorageItem_Double *Reg(const QString &name, double def);
    TStorageItem_Strings *Reg(const QString &name, const QStringList &def);
    TStorageItem_Strings *RegStringsFromString(const QString &name, const QString &def);

    // Finds the item of that name and exactly that class (true) or creates
    // and appends a new one (false).
    template<class Item> bool procReg(const QString &name, Item *&item)
    {
        item = FItems.Find<Item>(name);
        if (item)
            return true;
        auto created = std::make_unique<Item>(this, name);
        created->CreateOpt();
        item = static_cast<Item *>(FItems.Add(std::move(created)));
        return false;
    }

    // Read or write every item; see the file comment for errors.
    void Load();
    void Save();
    void ResetToDefault();
    // Writes the items marked changed, in one pass of the back end.
    void SaveChanged();

    // The back end. Open and Close bracket the item operations; Close may
    // throw to report what the walk left undone (e.g. a failed write).
    virtual bool SaveItem(TStorageItem *item);
    virtual bool LoadItem(TStorageItem *item);
    virtual void Open() { }
    virtual void Close() { }

Q_SIGNALS:
    // A list item took in the lines another program saved meanwhile: what
    // shows or edits its own copy of the list reads the value again.
    void ItemMerged(TStorageItem *item);

protected:
    // Saves (when SaveOnDestroy) and closes, reporting failures to the log
    // instead of throwing. A back end calls it first in its destructor, while
    // its overrides still run.
    void FinishOnDestroy() noexcept;

private:
    friend class TStorageItem;
    template<class Item> Item *RegItem(const QString &name, const typename Item::ValueType &def);
    template<class Walk> void Session(Walk walk);
    void ItemChanged();
    void AutoSave() noexcept;

    TStorageList FItems;
    bool FSaveOnDestroy = true;
    bool FFinished = false;
    bool FSaveOnChange = false;
    bool FSavePending = false;
    bool FInSession = false;
    QString FLastSaveError;
};

enum TRootKey { rkCurrentUser = 0, rkLocalMachines = 1 };

// Settings under a registry key, kept in the registry stand-in: one file per
// root key in the registry's export layout (see RegHive.h),
//   current user:  $XDG_CONFIG_HOME/bedrock/HKEY_CURRENT_USER.reg
//   local machine: /etc/xdg/bedrock/HKEY_LOCAL_MACHINE.reg, where the folder
//                  /etc/xdg is replaced by $CATALOG_MACHINE_CONFIG_DIR if set.
// Open reads the file (under a lock shared with other processes), Close
// writes it back atomically when a value changed. Only values this storage
// changed since it last read or wrote them are written: what another
// process saved meanwhile in the same file is kept; a list both changed is
// merged line by line (TStorageItem_Strings::MergeLines). A file that cannot be
// read (no permission, a folder) or parsed is never overwritten: loading then
// gives the defaults and reports the fault after Close, and saving reports it
// instead of writing.
class TRegStorage : public TStorage {
    Q_OBJECT
public:
    explicit TRegStorage(QObject *owner = nullptr);
    ~TRegStorage() override;

    // A path such as "\Software\VELT_Catalog_3".
    const QString &Key() const { return FKey; }
    void SetKey(const QString &key) { FKey = key; }
    TRootKey RootKey() const { return FRootKey; }
    void SetRootKey(TRootKey rootKey) { FRootKey = rootKey; }
    // The key without a trailing backslash, as computed by Open.
    const QString &WorkingKey() const { return FWorkingKey; }
    bool IsOpen() const { return FRegistry != nullptr; }

    // The file that holds the values of a root key.
    static QString FileName(TRootKey rootKey);
    static QString RootName(TRootKey rootKey);

    bool SaveItem(TStorageItem *item) override;
    bool LoadItem(TStorageItem *item) override;
    void Open() override;
    void Close() override;

private:
    struct Registry;
    // The working key of the open registry, created in memory when missing.
    TRegKey *WorkKey();
    // The value that stands for the item in the file; none when it is its
    // default (or of a class the storage does not know).
    static std::optional<TRegValue> StoredForm(const TStorageItem *item);

    QString FKey;
    // What the file held for each item when this storage last read or wrote
    // it (none: no value), to tell its own changes from other processes'.
    QHash<const TStorageItem *, std::optional<TRegValue>> FSynced;
    TRootKey FRootKey = rkCurrentUser;
    std::unique_ptr<Registry> FRegistry;
    QString FWorkingKey;
};
