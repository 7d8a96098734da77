/*
 * Checks the conversion of console text between Windows-1251 and CP866, the common switches, and
 * the lines and exit codes a console program ends with. Tables and switch parsing are tested in
 * this process; reading, writing and finishing are tested by RunProbe, which starts a separate
 * program with a script of switches and collects its output. Expected CP866 bytes come from iconv,
 * so the tables aren't checked against themselves. ConsoleState() is shared by the process, so the
 * test that changes it puts it back.
 */
#include "KConsole.h"
#include "KStrings.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString Letters = QStringLiteral("ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяё");

// The text in CP866, as the C library's own tables give it.
QByteArray ToCp866(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    // UTF-8 takes two bytes for a Cyrillic letter and CP866 one, so this size is enough: 66
    // letters give a buffer of 132 bytes, cut to 66 below.
    QByteArray out(utf8.size(), '\0');
    const iconv_t cd = iconv_open("CP866", "UTF-8");
    char *in = utf8.data();
    char *to = out.data();
    size_t inLeft = utf8.size();
    size_t outLeft = out.size();
    // iconv advances both pointers and lowers both counts as it goes. A failure to open or to
    // convert gives an empty result.
    const bool ok = cd != iconv_t(-1) && iconv(cd, &in, &inLeft, &to, &outLeft) != size_t(-1);
    if (cd != iconv_t(-1))
        iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return ok ? out : QByteArray();
}

struct TRun {
    // Stays -1 when the probe fails to start, crashes or runs out of time, which no expected exit
    // code matches.
    int exitCode = -1;
    QByteArray output;
};

TRun RunProbe(const QStringList &script, const QByteArray &input = QByteArray())
{
    QProcess probe;
    probe.start(QStringLiteral(KCONSOLE_PROBE), script);
    if (!probe.waitForStarted())
        return {};
    probe.write(input);
    // Gives the probe an end of input; without it a read past the data would wait.
    probe.closeWriteChannel();
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit)
        return {};
    return {probe.exitCode(), probe.readAllStandardOutput()};
}

TEST(KConsole, TablesMapTheCyrillicLettersBothWaysAndNothingElse)
{
    const QByteArray win = ToWin1251(Letters);
    const QByteArray dos = ToCp866(Letters);
    ASSERT_EQ(win.size(), 66);
    ASSERT_EQ(dos.size(), 66);

    const TConsoleState &state = ConsoleState();
    EXPECT_EQ(ConvWithTbl(win, state.OutputTable), dos);
    EXPECT_EQ(ConvWithTbl(dos, state.InputTable), win);
    int mappedOut = 0;
    int mappedIn = 0;
    // With all 66 letters converted above, exactly 66 changed entries mean that the other 190
    // bytes map to themselves.
    for (int b = 0; b < 256; ++b) {
        mappedOut += state.OutputTable[b] != b;
        mappedIn += state.InputTable[b] != b;
    }
    EXPECT_EQ(mappedOut, 66);
    EXPECT_EQ(mappedIn, 66);
    const QByteArray other("Latin 0-9 .,;!?");
    EXPECT_EQ(ConvWithTbl(other, state.OutputTable), other);

    TConvTable table {};
    FillTblDef(table);
    // Characters pair up by position: a becomes X and b becomes Y, while c has no partner and
    // keeps its default, like d.
    SetConv(table, "abc", "XY");
    EXPECT_EQ(ConvWithTbl("abcd", table), "XYcd");
}

TEST(KConsole, CommonSwitchesInAnyCase)
{
    // A copy, since the parser writes its results into the shared state.
    const TConsoleState saved = ConsoleState();
    int index = 4;
    for (const QByteArray &p : QByteArrayList {"-NE", "-NoErrors", "-noerror", "-nd", "-NODONE", "-rai",
                                               "-ReadAsIs", "-wai", "-writeasis"})
        EXPECT_TRUE(TryParseDefaultParam(index, p)) << p.toStdString();
    // Near misses: a cut-off name, a missing dash, one letter too many, nothing at all.
    for (const QByteArray &p : QByteArrayList {"-n", "ne", "-noerrorz", "", "-write"})
        EXPECT_FALSE(TryParseDefaultParam(index, p)) << p.toStdString();
    // These switches take no value, so the index of the next parameter stays put.
    EXPECT_EQ(index, 4);
    const TConsoleState &state = ConsoleState();
    EXPECT_TRUE(state.NoErrors);
    EXPECT_TRUE(state.NoDone);
    EXPECT_FALSE(state.ReadConversion);
    EXPECT_FALSE(state.WriteConversion);
    ConsoleState() = saved;
}

TEST(KConsole, ParamNeedTakesTheNextParameter)
{
    const QStringList params {QStringLiteral("prog"), QStringLiteral("-f"), QStringLiteral("файл")};
    // Points at the parameter to be taken. Taking it moves the index to 3, the size of the list,
    // so the second call fails and leaves the index alone.
    int index = 2;
    QByteArray value;
    EXPECT_TRUE(ParamNeed(index, value, "file", params));
    EXPECT_EQ(value, ToWin1251(QStringLiteral("файл")));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(ParamNeed(index, value, QByteArray(), params));
    EXPECT_EQ(index, 3);
}

TEST(KConsole, WritesCp866UnlessToldToWriteAsIs)
{
    const QString word = QStringLiteral("Привет, Ёж!");
    // -nd keeps the closing "done" line out of the output, which then holds just the word.
    EXPECT_EQ(RunProbe({"-nd", "-write", word}).output, ToCp866(word) + '\n');
    EXPECT_EQ(RunProbe({"-nd", "-WAI", "-write", word}).output, ToWin1251(word) + '\n');
}

TEST(KConsole, ReadsCp866UnlessToldToReadAsIs)
{
    const QByteArray input =
        ToCp866(QStringLiteral("Да")) + "\r\n" + ToCp866(QStringLiteral("нет")) + "\nend";
    // The probe prints what it read as hex digits, so the output conversion can't hide a reading
    // error. The six reads give Да, the empty rest of that line twice (the second time taking its
    // end), нет, end and EOF.
    const QByteArray yes = DataToHex(ToWin1251(QStringLiteral("Да")));
    const QByteArray no = DataToHex(ToWin1251(QStringLiteral("нет")));
    // read leaves the line end for the next read; readln takes it.
    EXPECT_EQ(RunProbe({"-nd", "-read", "-read", "-readln", "-readln", "-readln", "-readln"}, input).output,
              yes + "\n\n\n" + no + "\n" + DataToHex("end") + "\nEOF\n");
    EXPECT_EQ(RunProbe({"-nd", "-rai", "-readln"}, input).output,
              DataToHex(ToCp866(QStringLiteral("Да"))) + '\n');
}

TEST(KConsole, DoneAndErrorLines)
{
    const auto cp866 = [](const char *utf8) { return ToCp866(QString::fromUtf8(utf8)); };
    struct Case {
        QStringList script;
        int exitCode;
        QByteArray output;
    };
    // A halted script exits with 1 and one that reaches its end with 0, even with an error
    // recorded; -ne silences the text but not the code. In the bare -halt case the missing text
    // would have been parameter 2.
    const Case cases[] = {
        {{"-op", "сборка"}, 0, cp866("Операция сборка успешно выполнена\n")},
        {{"-op", "сборка", "-nd"}, 0, ""},
        {{"-halt", "сбой"}, 1, cp866("сбой\n")},
        {{"-ne", "-halt", "сбой"}, 1, ""},
        {{"-error", "раньше", "-halt-empty"}, 1, cp866("раньше\n")}, // the earlier error again
        {{"-halt"}, 1, cp866("Ошибка в параметре 2: требуется указать текст ошибки\n")},
        {{"-write", "x", "-error", "e"}, 0, "x\n"}, // a recorded error: no "done"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script.join(QLatin1Char(' ')).toStdString());
        const TRun run = RunProbe(c.script);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, c.output);
    }
}

TEST(KConsole, CharsTableHasOneLinePerByte)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("chars.txt"));
    ASSERT_TRUE(WriteCharsTable(fileName));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray table = file.readAll();
    // A line is "#$", two hex digits, a space, the byte itself and CR LF: 2 + 2 + 1 + 1 + 2 = 8.
    ASSERT_EQ(table.size(), 256 * 8);
    for (int b = 0; b < 256; ++b) {
        // Cut by offset, not at line ends, because the lines for bytes 10 and 13 hold a line-end
        // character as their data.
        const QByteArray line = table.mid(b * 8, 8);
        EXPECT_EQ(line, QByteArray("#$") + ByteToHex(std::uint8_t(b)) + ' ' + char(b) + "\r\n") << b;
    }
    EXPECT_FALSE(WriteCharsTable(dir.filePath(QStringLiteral("no/folder/chars.txt"))));
}

} // namespace
