/*
 * Keeps named, typed settings items in step with a settings file. Loading and saving run inside
 * Session, which opens the storage, tries each step on its own, closes the storage and rethrows
 * the first fault. TRegStorage locks the file and parses it into a hive on Open, moves values
 * between items and hive, and writes the file on Close if something changed. It remembers what
 * each item last read or wrote, so that SaveItem can leave untouched values alone and merge lists
 * that two processes changed.
 */
#include "RegStorageUnit.h"

#include "KDialogs.h"
#include "RegHive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QtDebug>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

// TStorageItem ------------------------------------------------------------------

TStorageItem::TStorageItem(TStorage *storage, const QString &name)
    : FName(name), FStorage(storage), FKeyName(name.toUpper())
{
}

// Setting the mark tells the storage, which may queue an automatic save; clearing it is silent.
void TStorageItem::SetChanged(bool changed)
{
    FChanged = changed;
    if (changed)
        FStorage->ItemChanged();
}

void TStorageItem::Load()
{
    FStorage->Session([this](auto &attempt) {
        attempt([this] {
            FStorage->LoadItem(this);
            SetChanged(false);
        });
    });
}

void TStorageItem::Save()
{
    if (!FChanged)
        return;
    FStorage->Session([this](auto &attempt) {
        attempt([this] {
            if (FStorage->SaveItem(this))
                SetChanged(false);
        });
    });
}

// TStorageItem_Strings ----------------------------------------------------------

QString TStorageItem_Strings::JoinLines(const QStringList &lines)
{
    // Each line gets an ending, the last one too, so that SplitLines gives the same list back: one
    // empty line becomes "\r\n", while no lines become an empty text.
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    return text;
}

// Example: base a,b; ours a,c; theirs b,a,d. We dropped b and added c, they added d, so the counts
// left are a 1, b 0, c 1, d 1, and the result is a,d,c.
QStringList TStorageItem_Strings::MergeLines(const QStringList &base, const QStringList &ours,
                                             const QStringList &theirs)
{
    // Lines count as a multiset: each side's change of a line's count is
    // applied to base, and a change both sides made counts once.
    const auto counts = [](const QStringList &lines) {
        QHash<QString, int> result;
        for (const QString &line : lines)
            ++result[line];
        return result;
    };
    const QHash<QString, int> baseCount = counts(base);
    const QHash<QString, int> ourCount = counts(ours);
    const QHash<QString, int> theirCount = counts(theirs);
    QHash<QString, int> left;
    // Going over both sides reaches each line that at least one of them still has. A line that
    // both dropped needs no entry, since the loop below does not meet it.
    for (const QHash<QString, int> *side : {&ourCount, &theirCount}) {
        for (auto it = side->cbegin(); it != side->cend(); ++it) {
            const int was = baseCount.value(it.key());
            const int ourChange = ourCount.value(it.key()) - was;
            const int theirChange = theirCount.value(it.key()) - was;
            // If base has a line twice, ours none and theirs once, the sum is 2 - 2 - 1 = -1, and
            // the limit makes it 0.
            left[it.key()] =
                ourChange == theirChange ? was + ourChange : std::max(0, was + ourChange + theirChange);
        }
    }
    // Their order first, then the lines only this side has, in its order.
    QStringList merged;
    for (const QStringList *side : {&theirs, &ours}) {
        for (const QString &line : *side) {
            if (int &count = left[line]; count > 0) {
                --count;
                merged.append(line);
            }
        }
    }
    return merged;
}

QStringList TStorageItem_Strings::SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype end = text.indexOf(QChar(0));
    if (end < 0)
        end = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR, LF and the pair CR LF each end one line; without this skip the pair would add an
        // empty line.
        if (c == u'\r' && i + 1 < end && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Adds a last line that has no ending. Text that ends with a break gets no extra empty line:
    // "a\r\n" is one line.
    if (start < end)
        lines.append(text.mid(start, end - start));
    return lines;
}

// TStorageList ------------------------------------------------------------------

TStorageItem *TStorageList::Find(const QString &name, const std::type_info &itemClass) const
{
    // typeid compares the exact class, so an item of the same name but another class, even a
    // derived one, is not a match.
    const QString keyName = name.toUpper();
    return FindIf(
        [&](const TStorageItem *item) { return item->KeyName() == keyName && typeid(*item) == itemClass; });
}

// TStorage ----------------------------------------------------------------------

TStorage::TStorage(QObject *owner) : QObject(owner) { }

TStorage::~TStorage()
{
    FinishOnDestroy();
}

void TStorage::FinishOnDestroy() noexcept
{
    // Both destructors call this; the flag lets the first call do the work and makes the second
    // one empty.
    if (FFinished)
        return;
    FFinished = true;
    // Called inside a catch block, where the bare throw raises the current exception again so that
    // its text can be read.
    const auto report = [this](const char *what) {
        try {
            throw;
        } catch (const std::exception &e) {
            qWarning().noquote() << objectName() << what << QString::fromUtf8(e.what());
        } catch (...) {
            qWarning().noquote() << objectName() << what;
        }
    };
    if (FSaveOnDestroy) {
        try {
            Save();
        } catch (...) {
            report("settings not saved:");
        }
    }
    try {
        Close();
    } catch (...) {
        report("settings not closed:");
    }
}

// The shared frame of loading and saving. walk receives attempt, which runs a step and keeps its
// exception instead of letting it escape, so one bad item does not stop the rest. If Open fails
// the walk is skipped, but Close still runs. The first exception is thrown again at the end; later
// ones are dropped.
template<class Walk> void TStorage::Session(Walk walk)
{
    // Values read or written by the walk are no changes to save later.
    const QScopedValueRollback inSession(FInSession, true);
    std::exception_ptr first;
    const auto attempt = [&first](auto &&step) {
        try {
            step();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    };
    attempt([this] { Open(); });
    if (!first)
        walk(attempt);
    attempt([this] { Close(); });
    if (first)
        std::rethrow_exception(first);
}

template<class Item> Item *TStorage::RegItem(const QString &name, const typename Item::ValueType &def)
{
    // The default is set only when procReg returns false; otherwise the item is returned as
    // procReg gave it.
    Item *item = nullptr;
    if (!procReg(name, item))
        item->SetDef(def);
    return item;
}

TStorageItem_String *TStorage::Reg(const QString &name, const QString &def)
{
    return RegItem<TStorageItem_String>(name, def);
}

TStorageItem_Integer *TStorage::Reg(const QString &name, qint32 def)
{
    return RegItem<TStorageItem_Integer>(name, def);
}

TStorageItem_Boolean *TStorage::Reg(const QString &name, bool def)
{
    return RegItem<TStorageItem_Boolean>(name, def);
}

TStorageItem_Double *TStorage::Reg(const QString &name, double def)
{
    return RegItem<TStorageItem_Double>(name, def);
}

TStorageItem_Strings *TStorage::Reg(const QString &name, const QStringList &def)
{
    return RegItem<TStorageItem_Strings>(name, def);
}

TStorageItem_Strings *TStorage::RegStringsFromString(const QString &name, const QString &def)
{
    TStorageItem_Strings *item = nullptr;
    if (!procReg(name, item))
        item->SetDefText(def);
    return item;
}

void TStorage::Load()
{
    Session([this](auto &attempt) {
        for (TStorageItem *item : FItems)
            attempt([this, item] { LoadItem(item); });
    });
}

void TStorage::Save()
{
    // Offers all items to SaveItem, changed or not; TRegStorage skips those whose data is as last
    // read or written.
    Session([this](auto &attempt) {
        for (TStorageItem *item : FItems)
            attempt([this, item] { SaveItem(item); });
    });
}

void TStorage::SaveChanged()
{
    // Collected before the session, so that with nothing changed the file is neither locked nor
    // read.
    std::vector<TStorageItem *> changed;
    for (TStorageItem *item : FItems)
        if (item->Changed())
            changed.push_back(item);
    if (changed.empty())
        return;
    // If a step or Close throws, Session rethrows and the loop below is not reached, so the marks
    // stay and the next save tries again.
    std::vector<TStorageItem *> saved;
    Session([&](auto &attempt) {
        for (TStorageItem *item : changed)
            attempt([&, item] {
                if (SaveItem(item))
                    saved.push_back(item);
            });
    });
    // Only a walk that reached the file clears the marks.
    for (TStorageItem *item : saved)
        item->SetChanged(false);
}

void TStorage::ItemChanged()
{
    // FSavePending lets a burst of changes share one save, and FInSession keeps values set by a
    // load or a merge from starting another. The queued call needs an application object to
    // deliver it.
    if (!FSaveOnChange || FSavePending || FInSession || !QCoreApplication::instance())
        return;
    FSavePending = true;
    QMetaObject::invokeMethod(this, &TStorage::AutoSave, Qt::QueuedConnection);
}

void TStorage::AutoSave() noexcept
{
    // Cleared before anything can fail; otherwise one failed save would block all later automatic
    // ones.
    FSavePending = false;
    QString message;
    try {
        SaveChanged();
        // After a success the same fault counts as new and will be shown again.
        FLastSaveError.clear();
        return;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Не удалось сохранить настройки");
    }
    qWarning().noquote() << objectName() << "settings not saved:" << message;
    // The same fault again (every change meets it) is not shown again.
    if (message == FLastSaveError)
        return;
    FLastSaveError = message;
    try {
        ShowErrMessage(message);
    } catch (...) {
        // Logged above; a box that cannot be shown changes nothing more.
    }
}

void TStorage::ResetToDefault()
{
    for (TStorageItem *item : FItems)
        item->ResetToDefault();
}

// The base storage keeps nothing; false tells the callers so, and SaveChanged leaves the item
// marked.
bool TStorage::SaveItem(TStorageItem *)
{
    return false;
}

bool TStorage::LoadItem(TStorageItem *)
{
    return false;
}

// TRegStorage -------------------------------------------------------------------

namespace {

ERegStorageError WrongType(const TStorageItem *item)
{
    return ERegStorageError(QStringLiteral("Неверный тип данных для '%1'").arg(item->Name()));
}

QByteArray DoubleToBytes(double value)
{
    // The bytes are stored lowest first on any machine: 1.5 has the bits 3ff8000000000000 and
    // gives 00 00 00 00 00 00 f8 3f.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    return QByteArray(reinterpret_cast<const char *>(&bits), sizeof bits);
}

// The same stored data, whatever the spelling of the value's name.
bool SameData(const std::optional<TRegValue> &a, const std::optional<TRegValue> &b)
{
    // Two absent values are the same; an absent and a present one differ.
    if (!a || !b)
        return !a && !b;
    return a->type == b->type && a->text == b->text && a->number == b->number && a->bytes == b->bytes;
}

double DoubleFromBytes(const QByteArray &bytes)
{
    // Takes eight bytes without a check of its own; LoadItem tests the size before the call.
    quint64 bits = 0;
    std::memcpy(&bits, bytes.constData(), sizeof bits);
    bits = qFromLittleEndian(bits);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// The state of one open session. FRegistry being set is what "open" means, and destroying this
// object also releases the lock.
struct TRegStorage::Registry {
    Registry(const QString &fileName, const QString &rootName) : fileName(fileName), hive(rootName) { }

    QString fileName;
    TRegHive hive;
    std::unique_ptr<QLockFile> lock;
    // The file exists but could not be read: it is never written.
    QString readError;
    // The file could not be parsed: it is never written, and Close reports it.
    QString parseError;
    // Set when SaveItem alters the hive. Without it Close writes nothing, so a mere load leaves
    // the file untouched.
    bool dirty = false;
    // What the items read or wrote in this session; kept once it is on disk.
    std::vector<std::pair<const TStorageItem *, std::optional<TRegValue>>> synced;
};

TRegStorage::TRegStorage(QObject *owner) : TStorage(owner) { }

TRegStorage::~TRegStorage()
{
    // Has to run here and not just in the base destructor: by then this part is gone, and Open,
    // SaveItem and Close would no longer reach TRegStorage.
    FinishOnDestroy();
}

QString TRegStorage::RootName(TRootKey rootKey)
{
    return rootKey == rkLocalMachines ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                      : QStringLiteral("HKEY_CURRENT_USER");
}

QString TRegStorage::FileName(TRootKey rootKey)
{
    QString dir;
    if (rootKey == rkLocalMachines) {
        // The environment variable moves the machine-wide file; unset and empty both fall back to
        // /etc/xdg.
        dir = qEnvironmentVariable("CATALOG_MACHINE_CONFIG_DIR");
        if (dir.isEmpty())
            dir = QStringLiteral("/etc/xdg");
    } else {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
    return QString(dir + QLatin1String("/bedrock/") + RootName(rootKey) + QLatin1String(".reg"));
}

void TRegStorage::Open()
{
    if (FRegistry)
        return;
    const TRootKey root = FRootKey == rkLocalMachines ? rkLocalMachines : rkCurrentUser;
    auto registry = std::make_unique<Registry>(FileName(root), RootName(root));
    FWorkingKey = FKey;
    while (FWorkingKey.endsWith(u'\\'))
        FWorkingKey.chop(1);

    // Other programs on the library share the file: keep them out between
    // reading and writing it. Where no lock can be made (a folder that is
    // not ours), go on without one.
    QDir().mkpath(QFileInfo(registry->fileName).absolutePath());
    registry->lock = std::make_unique<QLockFile>(registry->fileName + QLatin1String(".lock"));
    // Waits up to three seconds for another holder. The lock stays in the Registry until Close
    // drops it, after the write.
    registry->lock->tryLock(3000);

    QFile file(registry->fileName);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            // Faults are kept, not thrown, so that a load still runs and gives the items their
            // defaults from the empty hive; Close throws them afterwards.
            registry->readError = QStringLiteral("Не удалось прочитать файл настроек \"%1\": %2. "
                                                 "Файл оставлен без изменений.")
                                      .arg(registry->fileName, file.errorString());
        } else {
            QString error;
            if (!registry->hive.Parse(file.readAll(), &error))
                registry->parseError =
                    QStringLiteral("Не удалось разобрать файл настроек \"%1\" (%2). "
                                   "Настройки взяты по умолчанию, файл оставлен без изменений.")
                        .arg(registry->fileName, error);
        }
    }
    FRegistry = std::move(registry);
}

void TRegStorage::Close()
{
    if (!FRegistry)
        return;
    // Moved out first: the storage counts as closed even when an exception follows, and the lock
    // is released when this goes out of scope, after the write.
    const std::unique_ptr<Registry> registry = std::move(FRegistry);
    // A file that is there but cannot be read or parsed gave no values.
    for (const QString *error : {&registry->readError, &registry->parseError})
        if (!error->isEmpty())
            throw ERegStorageError(*error);
    // Called with nothing to write or after the commit, when file and hive agree. After a failed
    // write the old records stay, so the next save still sees a difference. If an item was handled
    // twice, its last state wins.
    const auto keepSynced = [&] {
        for (auto &[item, value] : registry->synced)
            FSynced.insert(item, std::move(value));
    };
    if (!registry->dirty) {
        keepSynced();
        return;
    }
    // QSaveFile writes to a temporary file and replaces the old one at commit, so a failure before
    // that leaves the old file whole.
    QSaveFile file(registry->fileName);
    // Unbuffered, so that a short write (a full disk, a file size limit) shows.
    const QByteArray bytes = registry->hive.Serialize();
    // The chain stops at the first failure. Owner-only permissions are set on the user's file
    // before the commit, so the new file does not appear under its name with wider ones.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && file.write(bytes) == bytes.size()
        && (FRootKey == rkLocalMachines
            || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        && file.commit();
    if (!written)
        throw ERegStorageError(QStringLiteral("Не удалось записать файл настроек \"%1\": %2")
                                   .arg(registry->fileName, file.errorString()));
    keepSynced();
}

TRegKey *TRegStorage::WorkKey()
{
    if (!FRegistry)
        throw ERegStorageError(QStringLiteral("Хранилище настроек не открыто"));
    // Creates the key in memory if the file has none; this does not set dirty, so a load from an
    // empty hive writes nothing.
    return FRegistry->hive.CreateKey(FWorkingKey);
}

bool TRegStorage::LoadItem(TStorageItem *item)
{
    const TRegValue *value = WorkKey()->Value(item->Name());
    // Recorded before the type checks, and absence is recorded too, as a later save compares with
    // what the file really held.
    FRegistry->synced.emplace_back(item, value ? std::optional(*value) : std::nullopt);
    if (!value) {
        item->ResetToDefault();
        return true;
    }
    const auto number = [&]() -> quint32 {
        if (value->type != TRegValue::DWord)
            throw WrongType(item);
        return value->number;
    };
    const auto text = [&]() -> const QString & {
        if (value->type != TRegValue::String)
            throw WrongType(item);
        return value->text;
    };
    if (auto *integer = dynamic_cast<TStorageItem_Integer *>(item)) {
        // Stored unsigned, so ffffffff comes back as -1.
        integer->SetValue(static_cast<qint32>(number()));
    } else if (auto *boolean = dynamic_cast<TStorageItem_Boolean *>(item)) {
        boolean->SetValue(number() != 0);
    } else if (auto *real = dynamic_cast<TStorageItem_Double *>(item)) {
        if (value->type != TRegValue::Binary || value->bytes.size() != 8)
            throw WrongType(item);
        real->SetValue(DoubleFromBytes(value->bytes));
    } else if (auto *string = dynamic_cast<TStorageItem_String *>(item)) {
        string->SetValue(text());
    } else if (auto *strings = dynamic_cast<TStorageItem_Strings *>(item)) {
        strings->SetText(text());
    } else {
        return false;
    }
    return true;
}

bool TRegStorage::SaveItem(TStorageItem *item)
{
    TRegKey *key = WorkKey();
    std::optional<TRegValue> value = StoredForm(item);
    // No stored form means one of two things: a default item, whose entry is to be deleted below,
    // or a class that cannot be stored, which ends here.
    if (!value && !item->IsDefault())
        return false;
    // A value this storage did not change stays as the file has it now:
    // another process may have saved it meanwhile.
    const auto synced = FSynced.constFind(item);
    if (synced != FSynced.cend() && SameData(*synced, value))
        return true;
    // Lists are merged, other types overwritten. Merging needs the last common state, so a list
    // without a record is written as it stands. With the record a, the file at a,b and ours at
    // a,c, the result is a,b,c.
    if (auto *list = dynamic_cast<TStorageItem_Strings *>(item); list && synced != FSynced.cend()) {
        const TRegValue *stored = key->Value(item->Name());
        const std::optional<TRegValue> onDisk = stored ? std::optional(*stored) : std::nullopt;
        const auto lines = [list](const std::optional<TRegValue> &form) -> std::optional<QStringList> {
            if (!form)
                return list->Def();
            // Data of another type cannot be split into lines, so there is no merge and our list
            // replaces it.
            if (form->type != TRegValue::String)
                return std::nullopt;
            return TStorageItem_Strings::SplitLines(form->text);
        };
        const std::optional<QStringList> base = lines(*synced);
        const std::optional<QStringList> theirs = lines(onDisk);
        if (!SameData(*synced, onDisk) && base && theirs) {
            list->SetValue(TStorageItem_Strings::MergeLines(*base, list->Value(), *theirs));
            // The merged list may equal the default; value is then none and the entry is deleted
            // below.
            value = StoredForm(item);
            Q_EMIT ItemMerged(item);
        }
    }
    FRegistry->synced.emplace_back(item, value);
    if (!value) {
        if (key->DeleteValue(item->Name()))
            FRegistry->dirty = true;
        return true;
    }
    // Replaces the value also when only the spelling of its name differs.
    if (key->SetValue(*value))
        FRegistry->dirty = true;
    return true;
}

std::optional<TRegValue> TRegStorage::StoredForm(const TStorageItem *item)
{
    // An item at its default has no entry in the file; LoadItem turns a missing entry back into
    // the default.
    if (item->IsDefault())
        return std::nullopt;
    TRegValue value;
    if (const auto *integer = dynamic_cast<const TStorageItem_Integer *>(item))
        value = TRegValue::FromDWord(item->Name(), static_cast<quint32>(integer->Value()));
    else if (const auto *boolean = dynamic_cast<const TStorageItem_Boolean *>(item))
        value = TRegValue::FromDWord(item->Name(), boolean->Value() ? 1 : 0);
    else if (const auto *real = dynamic_cast<const TStorageItem_Double *>(item))
        value = TRegValue::FromBinary(item->Name(), DoubleToBytes(real->Value()));
    else if (const auto *string = dynamic_cast<const TStorageItem_String *>(item))
        value = TRegValue::FromString(item->Name(), string->Value());
    else if (const auto *strings = dynamic_cast<const TStorageItem_Strings *>(item))
        value = TRegValue::FromString(item->Name(), strings->Text());
    else
        return std::nullopt;
    return value;
}
