// Protected passwords: sealing, opening, keys.
#include "PasswordProtection.h"

#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Exercises the password sealing on real key files in a temporary directory that is new for each
// test. Protect seals a text with the key of the user or of the computer, Reveal gives the text
// back or nullopt, and Reprotect carries a field from one scope to the other. The key files start
// out missing and appear when Protect first needs them, so several tests call it before they look
// at files or compare keys.
class PasswordProtectionTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // Must stay declared after dir: members are initialised in order of declaration, and Path()
    // reads dir here.
    TPasswordProtection protection {Path(QStringLiteral("user/password.key")),
                                    Path(QStringLiteral("machine/password.key"))};
};

} // namespace

TEST_F(PasswordProtectionTest, ProtectedFormOpensToThePasswordAndDiffersEachTime)
{
    for (const auto scope : {TProtectionScope::User, TProtectionScope::Machine}) {
        // The second password has a comma and a line break, which the sealed form must not show.
        // The empty one must come back as an empty string, which differs from nullopt.
        for (const QString &password :
             {QStringLiteral("qopvently"), QStringLiteral("пароль, с запятой\n"), QString()}) {
            const QString first = protection.Protect(password, scope);
            const QString second = protection.Protect(password, scope);
            EXPECT_NE(first, second);
            EXPECT_TRUE(TPasswordProtection::IsProtected(first));
            EXPECT_FALSE(first.contains(u',') || first.contains(u'\n') || first.contains(u'\r'));
            EXPECT_FALSE(first.contains(QStringLiteral("qopvently")));
            EXPECT_EQ(protection.Reveal(first), password);
            EXPECT_EQ(protection.Reveal(second), password);
        }
    }
    // A plain field is the password itself.
    EXPECT_FALSE(TPasswordProtection::IsProtected(QStringLiteral("masterkey")));
    EXPECT_EQ(protection.Reveal(QStringLiteral("masterkey")), QStringLiteral("masterkey"));
}

TEST_F(PasswordProtectionTest, KeysArePrivateToTheUserAndReadableOnTheComputer)
{
    // The results are dropped on purpose: these calls are here to create the two key files.
    protection.Protect(QStringLiteral("a"), TProtectionScope::User);
    protection.Protect(QStringLiteral("a"), TProtectionScope::Machine);
    const QFileInfo user(Path(QStringLiteral("user/password.key")));
    const QFileInfo machine(Path(QStringLiteral("machine/password.key")));
    ASSERT_TRUE(user.exists());
    ASSERT_TRUE(machine.exists());
    EXPECT_EQ(user.size(), 32);
    // In Qt's permission flags 0x0070 is the group and 0x0007 is everybody else, so the mask
    // covers both.
    EXPECT_EQ(user.permissions() & 0x0077, 0); // nobody but the owner
    EXPECT_TRUE(machine.permissions() & QFileDevice::ReadOther);
    EXPECT_FALSE(machine.permissions() & QFileDevice::WriteOther);

    // A second object finds the same keys.
    const TPasswordProtection again(user.filePath(), machine.filePath());
    // Sealed by one object and opened by the other, which works only if both use the key stored in
    // the file.
    EXPECT_EQ(again.Reveal(protection.Protect(QStringLiteral("b"), TProtectionScope::User)),
              QStringLiteral("b"));
}

TEST_F(PasswordProtectionTest, ForeignOrDamagedFieldsDoNotOpen)
{
    const QString sealed = protection.Protect(QStringLiteral("secret"), TProtectionScope::User);

    // Another user's key (and a missing computer key) open nothing.
    const TPasswordProtection other(Path(QStringLiteral("other/password.key")),
                                    Path(QStringLiteral("none/key")));
    // Gives this object a user key of its own, so the next check meets a wrong key, not a missing
    // one.
    other.Protect(QStringLiteral("x"), TProtectionScope::User);
    EXPECT_EQ(other.Reveal(sealed), std::nullopt);
    EXPECT_EQ(other.Reveal(protection.Protect(QStringLiteral("m"), TProtectionScope::Machine)), std::nullopt);
    // Reveal must not create a key that it fails to find.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("none/key"))));

    QString tampered = sealed;
    // The replacement always differs from the old character: A becomes B, anything else becomes A.
    tampered[tampered.size() - 2] = tampered.at(tampered.size() - 2) == u'A' ? u'B' : u'A';
    EXPECT_EQ(protection.Reveal(tampered), std::nullopt);
    EXPECT_EQ(protection.Reveal(QStringLiteral("{u1}")), std::nullopt);
    EXPECT_EQ(protection.Reveal(QStringLiteral("{u1}!!not base64!!")), std::nullopt);

    // A key file of the wrong size is reported, not used.
    QFile bad(Path(QStringLiteral("bad/password.key")));
    // QFile creates the file but not its directory.
    ASSERT_TRUE(QFileInfo(bad).dir().mkpath(QStringLiteral(".")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("short");
    bad.close();
    const TPasswordProtection damaged(bad.fileName(), QString());
    EXPECT_THROW(damaged.Protect(QStringLiteral("x"), TProtectionScope::User), EPasswordProtection);
    EXPECT_THROW(damaged.Protect(QStringLiteral("x"), TProtectionScope::Machine), EPasswordProtection);
}

TEST_F(PasswordProtectionTest, ReprotectMovesAFieldIntoTheScope)
{
    const QString user = protection.Protect(QStringLiteral("p"), TProtectionScope::User);
    // Two seals of one password differ, so equality proves the field came back untouched, not
    // sealed anew.
    EXPECT_EQ(protection.Reprotect(user, TProtectionScope::User), user);
    const auto machine = protection.Reprotect(user, TProtectionScope::Machine);
    ASSERT_TRUE(machine);
    EXPECT_TRUE(machine->startsWith(QStringLiteral("{m1}")));
    EXPECT_EQ(protection.Reveal(*machine), QStringLiteral("p"));
    const auto plain = protection.Reprotect(QStringLiteral("plain"), TProtectionScope::User);
    ASSERT_TRUE(plain);
    EXPECT_EQ(protection.Reveal(*plain), QStringLiteral("plain"));
    // The prefix marks it as sealed, so it must not be taken for a plain password and sealed as
    // such.
    EXPECT_EQ(protection.Reprotect(QStringLiteral("{m1}garbage"), TProtectionScope::User), std::nullopt);
}
