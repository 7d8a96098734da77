// The program's command line.
#include "CommandLine.h"

#include <TestPrinters.h>

#include <gtest/gtest.h>

// Checks how the arguments are sorted into two flags and one free argument, from a table that
// covers none, one and several of them.
TEST(CommandLine, FlagsIgnoreLetterCaseAndTheLastFreeArgumentWins)
{
    struct Case {
        QStringList arguments;
        bool noAsk, regDb;
        QString argument;
    };
    // In the last row "/NOASKX" sets no flag and is not taken as the argument either, while
    // "NOASK" without its slash is a free argument.
    const Case cases[] = {
        {{}, false, false, QString()},
        {{QStringLiteral("/noask")}, true, false, QString()},
        {{QStringLiteral("/NoAsk"), QStringLiteral("/regdb")}, true, true, QString()},
        {{QStringLiteral("Srv,/Db.fdb,User,Pw")}, false, false, QStringLiteral("Srv,/Db.fdb,User,Pw")},
        {{QStringLiteral("first"), QStringLiteral("/REGDB"), QStringLiteral("Second")},
         false,
         true,
         QStringLiteral("Second")},
        {{QStringLiteral("/NOASKX"), QStringLiteral("NOASK")}, false, false, QStringLiteral("NOASK")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const TCommandLine line = TCommandLine::Parse(c.arguments);
        EXPECT_EQ(line.NoAsk, c.noAsk);
        EXPECT_EQ(line.RegDb, c.regDb);
        EXPECT_EQ(line.Argument, c.argument);
    }
}
