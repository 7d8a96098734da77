/*
 * Checks that typed settings survive the trip between memory and a text file in the registry
 * export format. A storage is given a key and a root, items are registered with their defaults,
 * and Load, Save or the destructor then moves values to or from the file that the root selects.
 * Most tests write or read that file directly, so both the stored text and the values in memory
 * are compared. Failure cases demand that an error is thrown and that the file on disk keeps its
 * old bytes. The last tests use the parser and writer of the format alone, without a storage.
 */
#include "RegHive.h"
#include "RegStorageUnit.h"

#include <TestFileSizeLimit.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// The outer backslashes are not part of the stored name: the file shows this key as
// [HKEY_CURRENT_USER\Software\VELT_Catalog_3].
const QString kKey = QStringLiteral("\\Software\\VELT_Catalog_3\\");

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell them apart has to ask QFile::exists.
QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder is made first because QFile does not create missing parents. The ASSERT leaves only
// this helper: the failure is recorded, but the calling test goes on. The file is closed on
// return, so the data can be read back at once.
void WriteAll(const QString &fileName, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// The settings of one imagined program, registered as its modules would.
struct Settings {
    // Registration fixes the defaults used throughout: 250, true, 1.5, "Каталог" and the one-line
    // list "x". The item pointers are those the storage hands out and are not deleted here. When a
    // Settings object goes out of scope its storage saves, unless SetSaveOnDestroy(false) was
    // called, so the end of a block is often the write that a test checks.
    explicit Settings(TRootKey root = rkCurrentUser, const QString &prefix = QString())
    {
        storage.SetKey(kKey);
        storage.SetRootKey(root);
        width = storage.Reg(prefix + QStringLiteral("LeftPanelWidth"), 250);
        flag = storage.Reg(prefix + QStringLiteral("ShowHints"), true);
        scale = storage.Reg(prefix + QStringLiteral("Scale"), 1.5);
        title = storage.Reg(prefix + QStringLiteral("Title"), "Каталог");
        details = storage.RegStringsFromString(prefix + QStringLiteral("Details"), QStringLiteral("x"));
    }

    TRegStorage storage;
    TStorageItem_Integer *width;
    TStorageItem_Boolean *flag;
    TStorageItem_Double *scale;
    TStorageItem_String *title;
    TStorageItem_Strings *details;
};

// SetUp points the machine-wide folder at a fresh temporary one and deletes the user file, so
// stored values of an earlier test are not seen. Objects local to a test body are destroyed before
// TearDown, which means their saving destructors still run with the variable set.
class RegStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machineDir.isValid());
        qputenv("CATALOG_MACHINE_CONFIG_DIR", QFile::encodeName(machineDir.path()));
        QFile::remove(userFile);
    }
    void TearDown() override { qunsetenv("CATALOG_MACHINE_CONFIG_DIR"); }

    QTemporaryDir machineDir;
    // One path is shared by all tests of this fixture, so they depend on the removal in SetUp and
    // must not run at the same time on the same account.
    const QString userFile = TRegStorage::FileName(rkCurrentUser);
};

TEST(StorageRegistration, NamesIgnoreCaseButClassesDiffer)
{
    TStorage storage;
    TStorageItem_Integer *a = storage.Reg(QStringLiteral("A"), 5);
    // The second registration returns the first item and drops its own default: Def() stays 5, not
    // 7, and the first spelling "A" stays the key name.
    EXPECT_EQ(storage.Reg(QStringLiteral("a"), 7), a);
    EXPECT_EQ(a->Def(), 5);
    EXPECT_EQ(a->Value(), 5);
    EXPECT_EQ(a->KeyName(), QStringLiteral("A"));

    // An item is identified by its name together with its class, so a text item "a" stands beside
    // the integer "A" and the count becomes 2.
    TStorageItem_String *s = storage.Reg(QStringLiteral("a"), "text");
    EXPECT_EQ(s->Value(), QStringLiteral("text"));
    EXPECT_EQ(storage.Items().Count(), 2);

    // procReg returns true when an item of that name and class was there already. For a class not
    // yet registered under the name it returns false, and a later Find gives the same pointer as
    // the out parameter.
    TStorageItem_Integer *found = nullptr;
    EXPECT_TRUE(storage.procReg(QStringLiteral("A"), found));
    EXPECT_EQ(found, a);
    TStorageItem_Boolean *created = nullptr;
    EXPECT_FALSE(storage.procReg(QStringLiteral("A"), created));
    EXPECT_EQ(storage.Items().Find<TStorageItem_Boolean>(QStringLiteral("a")), created);

    // Cyrillic names are matched without case, too.
    TStorageItem_Double *d = storage.Reg(QStringLiteral("Ширина"), 2.0);
    EXPECT_EQ(storage.Reg(QStringLiteral("шИРИНА"), 3.0), d);

    a->SetValue(9);
    storage.ResetToDefault();
    EXPECT_EQ(a->Value(), 5);
    EXPECT_TRUE(a->IsDefault());
}

TEST(StorageStrings, LineEncoding)
{
    // CR, LF and CR LF each end one line, and an end mark after the last line adds no empty one:
    // "p\r\nq\r\n" gives two lines, while a lone "\r\n" gives one empty line. Text stops at a zero
    // character, so "a\nb", zero, "c\n" gives only a and b.
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("x"), {QStringLiteral("x")}},
        {QStringLiteral("p\r\nq\r\n"), {QStringLiteral("p"), QStringLiteral("q")}},
        {QStringLiteral("a\rb\nc\r\n\r\nd"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(), QStringLiteral("d")}},
        {QStringLiteral("\r\n"), {QString()}},
        {QString(), {}},
        {QString(QStringLiteral("a\nb") + QChar(0) + QStringLiteral("c\n")),
         {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TStorageItem_Strings::SplitLines(c.text), c.lines);
    }
    // The last line gets its CR LF too, which is the form that SplitLines turns back into the same
    // two lines.
    EXPECT_EQ(TStorageItem_Strings::JoinLines({QStringLiteral("p"), QStringLiteral("q")}),
              QStringLiteral("p\r\nq\r\n"));
    EXPECT_EQ(TStorageItem_Strings::JoinLines({}), QString());

    TStorage storage;
    TStorageItem_Strings *item = storage.RegStringsFromString(QStringLiteral("L"), QStringLiteral("x"));
    EXPECT_EQ(item->Value(), QStringList {QStringLiteral("x")});
    // The mark is cleared first, so that a set mark afterwards can only come from the edit through
    // EditValue.
    item->SetChanged(false);
    item->EditValue().append(QStringLiteral("y"));
    EXPECT_TRUE(item->Changed());
    EXPECT_FALSE(item->IsDefault());
}

TEST_F(RegStorageTest, RoundTripThroughTheFile)
{
    {
        Settings s;
        // The file does not exist yet. That is no error: the items simply keep their defaults.
        s.storage.Load();
        EXPECT_EQ(s.width->Value(), 250);
        EXPECT_EQ(s.details->Value(), QStringList {QStringLiteral("x")});
        s.width->SetValue(-21);
        s.flag->SetValue(false);
        // 0.1 has no exact binary form, so the exact comparison after reading shows that no digits
        // are lost on the way through the file.
        s.scale->SetValue(0.1);
        // Backslash, quotes and line ends would break the quoted form if written as they are. The
        // file must hold them as \\, \", \r and \n.
        s.title->SetValue(QStringLiteral("Путь C:\\\"VELT\"\r\nвторая строка"));
        s.details->SetValue({QStringLiteral("p"), QStringLiteral("q")});
        s.storage.Save();
        EXPECT_FALSE(s.storage.IsOpen());
    }
    // Read only after the block, so the file has been through the explicit Save and the one made
    // by the destructor.
    const QString text = QString::fromUtf8(ReadAll(userFile));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Windows Registry Editor Version 5.00\n")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\n[HKEY_CURRENT_USER\\Software\\VELT_Catalog_3]\n")))
        << qPrintable(text);
    // Negative numbers are stored in two's complement: 0x100000000 - 21 = 0xffffffeb. The line
    // ends around the searched text make sure that a whole line matches, not a part of one.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"LeftPanelWidth\"=dword:ffffffeb\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"ShowHints\"=dword:00000000\n")));
    // These are the eight bytes of the double with the lowest first: 0.1 is 0x3fb999999999999a.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"Scale\"=hex:9a,99,99,99,99,99,b9,3f\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("\n\"Title\"=\"Путь C:\\\\\\\"VELT\\\"\\r\\nвторая строка\"\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"Details\"=\"p\\r\\nq\\r\\n\"\n")));
    // The file must not be readable for the group or for others.
    EXPECT_EQ(QFileInfo(userFile).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Another spelling of the names reads the same values.
    Settings again(rkCurrentUser);
    // Settings has already registered this name in another case, so upper and again.width are the
    // same item.
    TStorageItem_Integer *upper = again.storage.Reg(QStringLiteral("LEFTPANELWIDTH"), 250);
    again.storage.Load();
    EXPECT_EQ(upper->Value(), -21);
    EXPECT_EQ(again.width->Value(), -21);
    EXPECT_FALSE(again.flag->Value());
    EXPECT_EQ(again.scale->Value(), 0.1);
    EXPECT_EQ(again.title->Value(), QStringLiteral("Путь C:\\\"VELT\"\r\nвторая строка"));
    EXPECT_EQ(again.details->Value(), (QStringList {QStringLiteral("p"), QStringLiteral("q")}));
    // After a Load of the whole storage, -21 read over the default 250 counts as changed. The Load
    // of a single item clears the mark instead.
    EXPECT_TRUE(again.width->Changed());

    // Back to the defaults: nothing is stored, also where values were.
    again.storage.ResetToDefault();
    again.storage.SetSaveOnDestroy(false);
    again.storage.Save();
    const QString cleared = QString::fromUtf8(ReadAll(userFile));
    // Neither the header nor a key line contains '=', so one such character would mean that a
    // value is still stored. The key line itself stays.
    EXPECT_FALSE(cleared.contains(u'='));
    EXPECT_TRUE(cleared.contains(QStringLiteral("[HKEY_CURRENT_USER\\Software\\VELT_Catalog_3]")));
}

TEST_F(RegStorageTest, StoredFormsThatDifferFromWhatWasWritten)
{
    // One file with many permitted variations: the older header, CR LF ends, a comment line, a
    // foreign key with types the storage does not use, names in another case, and a binary value
    // continued on a second line by a backslash.
    WriteAll(userFile,
             "REGEDIT4\r\n\r\n"
             "; written by hand\r\n"
             "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
             "@=\"kept\"\r\n"
             "\"Path\"=hex(2):25,00,48,00,00,00\r\n\r\n"
             "[HKEY_CURRENT_USER\\SOFTWARE\\velt_catalog_3]\r\n"
             "\"showhints\"=dword:00000002\r\n"
             "\"Details\"=\"\"\r\n"
             "\"Scale\"=hex:00,00,00,00,\\\r\n"
             "  00,00,04,40\r\n");
    {
        Settings s;
        s.storage.Load();
        // A number other than zero reads as true, here 2.
        EXPECT_TRUE(s.flag->Value());
        // The two lines are joined into eight bytes, lowest first: 0x4004000000000000 is 2.5.
        EXPECT_EQ(s.scale->Value(), 2.5);
        // A stored empty text is a value of its own: it gives an empty list and does not fall back
        // to the default "x".
        EXPECT_TRUE(s.details->Value().isEmpty());
        EXPECT_FALSE(s.details->IsDefault());
        // Values equal to their default are not kept in the file. With the default moved to false,
        // true has to be written.
        s.flag->SetDef(false);
        s.flag->SetValue(true);
        s.storage.Save();
    }
    const QString text = QString::fromUtf8(ReadAll(userFile));
    // The value is written in its normal form, 1 in place of 2, and under the registered spelling.
    // The old spelling must be gone, or the key would hold the name twice.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"ShowHints\"=dword:00000001\n"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("showhints")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"Details\"=\"\"\n")));
    // Values of other keys and types the storage does not use survive.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "[HKEY_CURRENT_USER\\Software\\Other]\n@=\"kept\"\n\"Path\"=hex(2):25,00,48,00,00,00\n")))
        << qPrintable(text);
}

TEST_F(RegStorageTest, WrongTypedValueCostsOnlyItsItem)
{
    // Two items do not fit their stored form: a text where a number is expected, and four bytes
    // where a double needs eight. The other two are valid and must still arrive.
    WriteAll(userFile,
             "Windows Registry Editor Version 5.00\n\n"
             "[HKEY_CURRENT_USER\\Software\\VELT_Catalog_3]\n"
             "\"LeftPanelWidth\"=\"wide\"\n"
             "\"ShowHints\"=dword:00000000\n"
             "\"Scale\"=hex:00,00,00,00\n"
             "\"Title\"=\"Мой\"\n");
    Settings s;
    s.storage.SetSaveOnDestroy(false);
    try {
        s.storage.Load();
        // FAIL records the failure and returns from the test. It throws nothing, so the handler
        // below cannot hide it.
        FAIL() << "no error reported";
    } catch (const ERegStorageError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("'LeftPanelWidth'"))) << e.what();
    }
    EXPECT_FALSE(s.storage.IsOpen());
    EXPECT_EQ(s.width->Value(), 250);
    // The default is true, so false shows that loading went on after the bad LeftPanelWidth and
    // reported it only afterwards. The bad items hold their defaults, 250 and 1.5.
    EXPECT_FALSE(s.flag->Value());
    EXPECT_EQ(s.scale->Value(), 1.5);
    EXPECT_EQ(s.title->Value(), QStringLiteral("Мой"));

    // The per-item load reports it too and still clears the change mark.
    s.title->SetValue(QStringLiteral("x"));
    s.title->Load();
    EXPECT_EQ(s.title->Value(), QStringLiteral("Мой"));
    EXPECT_FALSE(s.title->Changed());
    EXPECT_THROW(s.width->Load(), ERegStorageError);
}

TEST_F(RegStorageTest, UnparsableFileIsReportedAndKept)
{
    // "zz" is no hexadecimal number, which makes the file as a whole unreadable, unlike a value of
    // the wrong type.
    const QByteArray broken = "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\VELT_Catalog_3]\n"
                              "\"LeftPanelWidth\"=dword:zz\n";
    WriteAll(userFile, broken);
    {
        Settings s;
        s.width->SetValue(1);
        EXPECT_THROW(s.storage.Load(), ERegStorageError);
        // The value 1 set before the failed Load is not kept; the item is back at its default.
        EXPECT_EQ(s.width->Value(), 250);
        s.width->SetValue(300);
        try {
            // Saving must refuse as well. Writing a new file from memory would destroy whatever
            // the unreadable one still holds.
            s.storage.Save();
            FAIL() << "a broken file was overwritten";
        } catch (const ERegStorageError &e) {
            EXPECT_TRUE(e.Message().contains(userFile)) << e.what();
        }
        // The destructor saves once more, and must not throw.
    }
    // Compared after the block, so the save attempted by the destructor is covered too.
    EXPECT_EQ(ReadAll(userFile), broken);
}

TEST_F(RegStorageTest, AFolderInPlaceOfTheFileIsReportedWhenLoadingAndKept)
{
    // A folder at this path exists but cannot be read as a file, which must not be taken for a
    // missing file with no settings.
    ASSERT_TRUE(QDir().mkpath(userFile));
    Settings s;
    s.storage.SetSaveOnDestroy(false);
    try {
        s.storage.Load();
        FAIL() << "an unreadable file loaded as an empty one";
    } catch (const ERegStorageError &e) {
        EXPECT_TRUE(e.Message().contains(userFile)) << e.what();
    }
    EXPECT_EQ(s.width->Value(), 250);
    s.width->SetValue(300);
    EXPECT_THROW(s.storage.Save(), ERegStorageError);
    EXPECT_TRUE(QFileInfo(userFile).isDir());
    // SetUp calls QFile::remove, which does not delete folders, so this test has to clear its own
    // obstacle for the next one.
    QDir(userFile).removeRecursively();
}

TEST_F(RegStorageTest, AWriteCutShortByTheFileSizeLimitKeepsTheOldFile)
{
    {
        Settings s;
        // Leaving the block writes the small file whose content must survive.
        s.width->SetValue(1);
    }
    const QByteArray before = ReadAll(userFile);
    Settings s;
    s.storage.SetSaveOnDestroy(false);
    s.storage.Load();
    // Each of these letters takes two bytes in UTF-8, so the text alone needs 1000 bytes, far
    // beyond the ten to spare in the limit below.
    s.title->SetValue(QString(500, u'я'));
    {
        // The limit is lifted at the end of this block, so it covers the Save but not the reading
        // that follows.
        const TFileSizeLimit limit(before.size() + 10);
        EXPECT_THROW(s.storage.Save(), ERegStorageError);
    }
    EXPECT_EQ(ReadAll(userFile), before);
}

TEST_F(RegStorageTest, PerItemSaveWritesOnlyChangedItems)
{
    Settings s;
    s.storage.SetSaveOnDestroy(false);
    s.storage.Load();
    s.width->SetValue(1);
    s.title->SetValue(QStringLiteral("t"));
    // The title still holds "t", but without its mark it does not count as changed. Saving the
    // width must therefore leave it out of the file.
    s.title->SetChanged(false);
    s.width->Save();
    EXPECT_FALSE(s.width->Changed());
    const QString text = QString::fromUtf8(ReadAll(userFile));
    EXPECT_TRUE(text.contains(QStringLiteral("\"LeftPanelWidth\"=dword:00000001")));
    EXPECT_FALSE(text.contains(QStringLiteral("Title")));
}

TEST_F(RegStorageTest, LocalMachineRootHasItsOwnFile)
{
    const QString machineFile = TRegStorage::FileName(rkLocalMachines);
    // The environment variable set in SetUp decides the folder of the machine-wide file.
    EXPECT_TRUE(machineFile.startsWith(machineDir.path() + u'/'));
    {
        Settings s(rkLocalMachines);
        // There is no explicit Save here; the destructor at the end of the block writes the value.
        s.width->SetValue(7);
    }
    EXPECT_TRUE(
        QString::fromUtf8(ReadAll(machineFile))
            .contains(QStringLiteral(
                "[HKEY_LOCAL_MACHINE\\Software\\VELT_Catalog_3]\n\"LeftPanelWidth\"=dword:00000007")));
    // Checked before a user storage is created, because that one may write to this path when it is
    // destroyed.
    EXPECT_FALSE(QFile::exists(userFile));
    Settings user;
    user.storage.Load();
    EXPECT_EQ(user.width->Value(), 250);
    Settings machine(rkLocalMachines);
    machine.storage.Load();
    EXPECT_EQ(machine.width->Value(), 7);
}

TEST_F(RegStorageTest, FailedWriteReachesSaveButNotTheDestructor)
{
    // A machine folder that is a file: nothing can be written below it.
    const QString blocker = machineDir.filePath(QStringLiteral("blocker"));
    WriteAll(blocker, "x");
    qputenv("CATALOG_MACHINE_CONFIG_DIR", QFile::encodeName(blocker));
    // Held by pointer so that the destructor runs inside the last check. An exception that escaped
    // it would end the whole test program, not just this test.
    auto s = std::make_unique<Settings>(rkLocalMachines);
    // Loading passes even though the folder cannot exist: nothing is stored there, so the defaults
    // hold. Only the Save has something to report.
    s->storage.Load();
    s->width->SetValue(3);
    EXPECT_THROW(s->storage.Save(), ERegStorageError);
    EXPECT_FALSE(s->storage.IsOpen());
    EXPECT_NO_THROW(s.reset());
}

TEST_F(RegStorageTest, TextKeepsItsEncoding)
{
    const QString cyrillic = QStringLiteral("Каталог ВЕЛТ, ёж");
    const QByteArray cp1251 = QByteArray("\xca\xe0\xf2\xe0\xeb\xee\xe3 \xc2\xc5\xcb\xd2, \xb8\xe6");
    const QString utf16Text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                             "[HKEY_CURRENT_USER\\Software\\VELT_Catalog_3]\r\n"
                                             "\"Title\"=\"Каталог ВЕЛТ, ёж\"\r\n");
    // FF FE marks UTF-16 with the low byte first. utf16() returns units in the byte order of the
    // machine, so the data matches the mark on little-endian machines. The size is given in bytes,
    // two for each unit.
    const QByteArray utf16 = QByteArray("\xff\xfe")
        + QByteArray(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    // The start of the file decides how its text is read: REGEDIT4 means Windows-1251, version 5
    // means UTF-8, and a byte order mark means UTF-16. The same title must come out of all three.
    const struct {
        const char *form;
        QByteArray file;
    } readable[] = {
        {"REGEDIT4 in Windows-1251",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\VELT_Catalog_3]\r\n\"Title\"=\"" + cp1251 + "\"\r\n"},
        {"version 5 in UTF-8",
         "Windows Registry Editor Version "
         "5.00\n\n[HKEY_CURRENT_USER\\Software\\VELT_Catalog_3]\n\"Title\"=\""
             + cyrillic.toUtf8() + "\"\n"},
        {"version 5 in UTF-16", utf16},
    };
    for (const auto &c : readable) {
        SCOPED_TRACE(c.form);
        WriteAll(userFile, c.file);
        {
            Settings s;
            s.storage.Load();
            EXPECT_EQ(s.title->Value(), cyrillic);
            // A change makes sure that the destructor has something to write, so the file is
            // rewritten before the second storage reads it.
            s.width->SetValue(5);
        }
        // Written back in the newer form, the text unchanged.
        Settings again;
        again.storage.SetSaveOnDestroy(false);
        again.storage.Load();
        EXPECT_EQ(again.title->Value(), cyrillic);
        EXPECT_EQ(again.width->Value(), 5);
    }

    // Each row holds bytes that its encoding does not allow. In the last, the six bytes cut off
    // are the closing quote, CR and LF; in their place come the unit D800, a quote and LF, so a
    // high surrogate stands without its partner. The length 6 is explicit because the bytes
    // include zeros.
    const struct {
        const char *fault;
        QByteArray file;
    } broken[] = {
        {"Windows-1251 has no character 0x98",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\VELT_Catalog_3]\r\n\"Title\"=\"\x98" + cp1251
             + "\"\r\n"},
        {"Windows-1251 bytes in a UTF-8 file",
         "Windows Registry Editor Version "
         "5.00\n\n[HKEY_CURRENT_USER\\Software\\VELT_Catalog_3]\n\"Title\"=\""
             + cp1251 + "\"\n"},
        {"a lone surrogate in UTF-16", utf16.left(utf16.size() - 6) + QByteArray("\x00\xd8\"\x00\n\x00", 6)},
    };
    for (const auto &c : broken) {
        SCOPED_TRACE(c.fault);
        WriteAll(userFile, c.file);
        {
            Settings s;
            try {
                s.storage.Load();
                FAIL() << "no fault reported";
            } catch (const ERegStorageError &e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("недопустимые"))) << e.what();
            }
            // The title stays at its default; no partly decoded text may reach the item.
            EXPECT_EQ(s.title->Value(), QStringLiteral("Каталог"));
            s.width->SetValue(6);
            EXPECT_THROW(s.storage.Save(), ERegStorageError);
        }
        EXPECT_EQ(ReadAll(userFile), c.file);
    }
}

TEST_F(RegStorageTest, TwoProgramsKeepEachOthersChanges)
{
    // Both start on the same file; each changes its own setting, and both
    // save more than once (a change, then the shutdown and the destructor).
    auto first = std::make_unique<Settings>();
    auto second = std::make_unique<Settings>();
    first->storage.Load();
    second->storage.Load();
    first->width->SetValue(400);
    first->storage.SaveChanged();
    second->details->SetValue({QStringLiteral("Болт,1-2-3,4=7")});
    second->storage.SaveChanged();
    // In memory this storage still has the default list "x". Were Save to write all items, or to
    // remove those at their default, the list that the second program has just stored would be
    // lost.
    first->storage.Save();
    first.reset();
    // The same from the other side: here the width is still 250 in memory, yet the 400 in the file
    // must stay.
    second->storage.Save();
    second.reset();

    Settings after;
    after.storage.SetSaveOnDestroy(false);
    after.storage.Load();
    EXPECT_EQ(after.width->Value(), 400);
    EXPECT_EQ(after.details->Value(), QStringList {QStringLiteral("Болт,1-2-3,4=7")});

    // A value set back to its default is still removed.
    Settings third;
    third.storage.Load();
    // Going from the loaded 400 to the default is a change made by this storage, so here the entry
    // has to be removed.
    third.width->SetValue(250);
    third.storage.Save();
    EXPECT_FALSE(QString::fromUtf8(ReadAll(userFile)).contains(QStringLiteral("LeftPanelWidth")));
}

TEST(StorageStrings, MergeKeepsWhatBothSidesAddedAndRemoved)
{
    // The result starts from their list in their order, loses the lines we removed since base and
    // gains at its end the lines we added. With base a b c, ours a c and theirs b c d, we removed
    // b, which leaves c d. A changed line counts as one removed and one added, so it moves to the
    // end.
    const struct {
        QStringList base, ours, theirs, merged;
    } cases[] = {
        {{"a", "b"}, {"a", "b", "c"}, {"a", "b"}, {"a", "b", "c"}},
        {{"a", "b"}, {"a", "b", "c"}, {"a", "b", "d"}, {"a", "b", "d", "c"}},
        {{"a", "b", "c"}, {"a", "c"}, {"b", "c", "d"}, {"c", "d"}},
        // The same line added on both sides, or removed on both, counts once.
        {{"a"}, {"a", "x"}, {"x", "a"}, {"x", "a"}},
        {{"a", "b"}, {"b"}, {"b"}, {"b"}},
        // Duplicates are counted: one of two removed here, a third added there.
        {{"a", "a"}, {"a"}, {"a", "a", "a", "b"}, {"a", "a", "b"}},
        // A changed line (a new quantity) on one side, a new line on the other.
        {{"Болт,1-2,1=5"},
         {"Болт,1-2,3=5"},
         {"Болт,1-2,1=5", "Гайка,3-4,1=6"},
         {"Гайка,3-4,1=6", "Болт,1-2,3=5"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TStorageItem_Strings::MergeLines(c.base, c.ours, c.theirs), c.merged)
            << c.base.join(u' ').toStdString() << " / " << c.ours.join(u' ').toStdString() << " / "
            << c.theirs.join(u' ').toStdString();
}

// Another program on the same settings file changes the list "Details".
void RunEditor(const QStringList &edits)
{
    // The key is the first argument, followed by the edits: '+' adds a line, '-' removes one.
    // Waiting for the exit means that the other program has finished writing before the test
    // continues. A failed ASSERT leaves only this helper.
    QProcess editor;
    editor.start(QStringLiteral(REGSTORAGE_EDITOR), QStringList {kKey} + edits);
    ASSERT_TRUE(editor.waitForFinished(30000));
    ASSERT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();
}

TEST_F(RegStorageTest, ListChangedByTwoProgramsKeepsBothSidesLines)
{
    const QString sleeve = QStringLiteral("Гильза цилиндра,740-1002021,1=11");
    const QString block = QStringLiteral("Блок цилиндров правый,740-1002012,1=12");
    const QString old = QStringLiteral("Прокладка,740-1003213,2=13");
    const QString kept = QStringLiteral("Болт,1-2-3,4=7");
    RunEditor({QLatin1Char('+') + old, QLatin1Char('+') + kept});

    TRegStorage storage;
    storage.SetSaveOnDestroy(false);
    storage.SetKey(kKey);
    TStorageItem_Strings *details = storage.Reg(QStringLiteral("Details"), QStringList());
    storage.Load();
    // Collects the items that the storage reports as merged, so the test can tell that a save took
    // in foreign lines and announced it exactly once.
    QList<TStorageItem *> merged;
    QObject::connect(&storage, &TStorage::ItemMerged, [&merged](TStorageItem *item) { merged << item; });

    // The other program adds a line and removes one after this one read the
    // list; this one then adds its own line.
    RunEditor({QLatin1Char('+') + block, QLatin1Char('-') + old});
    // Read at loading: old, kept. The file now holds kept, block. This side has only added sleeve,
    // so the merge gives kept, block, sleeve, and old does not come back although it was still in
    // memory.
    details->EditValue().append(sleeve);
    storage.SaveChanged();
    const QStringList both {kept, block, sleeve};
    EXPECT_EQ(details->Value(), both) << "what is shown follows the merged list";
    EXPECT_EQ(merged, QList<TStorageItem *> {details});

    // Its removal after the merge is a removal from the merged list.
    RunEditor({QLatin1Char('+') + old});
    // The merged list must now be the base. The file holds kept, block, sleeve, old, and taking
    // out block leaves kept, sleeve, old. Compared with the list first loaded, old would look
    // removed here and block would return.
    details->EditValue().removeOne(block);
    storage.SaveChanged();

    TRegStorage reader;
    reader.SetSaveOnDestroy(false);
    reader.SetKey(kKey);
    TStorageItem_Strings *read = reader.Reg(QStringLiteral("Details"), QStringList());
    reader.Load();
    EXPECT_EQ(read->Value(), (QStringList {kept, sleeve, old}));
}

TEST_F(RegStorageTest, SaveOnChangeWritesSoonAfterTheChange)
{
    Settings s;
    s.storage.SetSaveOnDestroy(false);
    s.storage.Load();
    s.storage.SetSaveOnChange(true);
    // Gives a pending write the chance to happen: switching the option on must not cause one by
    // itself.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(userFile)) << "nothing changed, nothing written";

    // Both changes are made before events are processed again, so a single pass has to bring both
    // into the file.
    s.details->EditValue().append(QStringLiteral("Гайка,1-2-3,1=9"));
    s.width->SetValue(300);
    QCoreApplication::processEvents();
    Settings reader;
    reader.storage.SetSaveOnDestroy(false);
    reader.storage.Load();
    EXPECT_EQ(reader.width->Value(), 300);
    EXPECT_EQ(reader.details->Value(),
              (QStringList {QStringLiteral("x"), QStringLiteral("Гайка,1-2-3,1=9")}));
    EXPECT_FALSE(s.width->Changed());
}

TEST(RegHive, RejectsWhatIsNoExport)
{
    // In order: no header, a value before any key, a root other than that of the hive, an open
    // quote, a continuation with no next line, and the two forms that delete a value or a key. The
    // deleting forms are valid for an import but do not describe stored settings.
    const char *const broken[] = {
        "just text\n",
        "Windows Registry Editor Version 5.00\n\"A\"=dword:1\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\X]\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"open\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=hex:1,2,\\\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=-\n",
        "Windows Registry Editor Version 5.00\n[-HKEY_CURRENT_USER\\X]\n",
    };
    for (const char *text : broken) {
        SCOPED_TRACE(text);
        TRegHive hive(QStringLiteral("HKEY_CURRENT_USER"));
        QString error;
        EXPECT_FALSE(hive.Parse(text, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("строка ")));
        // In several rows a good key line comes before the fault. Even so, nothing read up to that
        // point may remain.
        EXPECT_TRUE(hive.Keys().empty());
    }
    TRegHive empty(QStringLiteral("HKEY_CURRENT_USER"));
    // Empty input is an empty hive, not an error, and the error text may be omitted.
    EXPECT_TRUE(empty.Parse(QByteArray(), nullptr));
}

TEST(RegHive, LongBinaryValuesWrapAndReadBack)
{
    TRegHive hive(QStringLiteral("HKEY_CURRENT_USER"));
    // The products run up to 693 and are cut to one byte, so zeros and values above 127 occur as
    // well.
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes.append(static_cast<char>(i * 7));
    hive.CreateKey(QStringLiteral("\\A\\B\\"))
        ->SetValue(TRegValue::FromBinary(QStringLiteral("Blob"), bytes));
    const QByteArray text = hive.Serialize();
    // At two digits and a comma each, 100 bytes need about 300 characters, so the value has to be
    // spread over several lines.
    for (const QByteArray &line : text.split('\n'))
        EXPECT_LE(line.size(), 80);
    TRegHive back(QStringLiteral("HKEY_CURRENT_USER"));
    ASSERT_TRUE(back.Parse(text, nullptr));
    // The next line dereferences the key, so the test must stop here if it is missing. The lookup
    // uses another case and no outer backslashes.
    ASSERT_NE(back.Key(QStringLiteral("a\\b")), nullptr);
    EXPECT_EQ(back.Key(QStringLiteral("a\\b"))->Value(QStringLiteral("BLOB"))->bytes, bytes);
}

} // namespace
