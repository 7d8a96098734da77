/*
 * Converts console text byte by byte through two 256-entry tables held in one process-wide
 * TConsoleState, and builds line input, output, parameter parsing and program exit on them. Reads
 * pass through ReadLine and writes through Write; both look at the state on each call, so a switch
 * taken by TryParseDefaultParam affects only later input and output. HaltError records its text in
 * the same state, and ShowDone stays silent once an error text is there.
 */
#include "KConsole.h"

#include "KStrings.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The 66 letters, Ё, А-Я, а-я, ё, in the two code pages.
QByteArray Win1251Letters()
{
    QByteArray letters(1, char(0xA8));
    for (int b = 0xC0; b <= 0xFF; ++b)
        letters.append(char(b));
    return letters.append(char(0xB8));
}

// The order must match Win1251Letters, because SetConv pairs the two by index: А is entry 1 in
// both, 0xC0 there and 0x80 here.
QByteArray Cp866Letters()
{
    QByteArray letters(1, char(0xF0));
    for (int b = 0x80; b <= 0xAF; ++b)
        letters.append(char(b));
    // The lowercase letters are split in CP866: а-п end at 0xAF and р-я resume at 0xE0.
    for (int b = 0xE0; b <= 0xEF; ++b)
        letters.append(char(b));
    return letters.append(char(0xF1));
}

// Reads standard input up to the end of a line; the line end is consumed
// only when consume is on. A carriage return before it is dropped.
bool ReadLine(QByteArray &text, bool consume)
{
    QByteArray line;
    bool any = false;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n') {
            // With the line end back in the stream, further calls without consume give empty text
            // and true until a consuming read takes it.
            if (!consume)
                std::ungetc(c, stdin);
            break;
        }
        line.append(char(c));
    }
    if (line.endsWith('\r'))
        line.chop(1);
    const TConsoleState &state = ConsoleState();
    text = state.ReadConversion ? ConvWithTbl(line, state.InputTable) : line;
    // The newline counts too, so an empty line gives true.
    return any;
}

void Write(QByteArray text)
{
    const TConsoleState &state = ConsoleState();
    if (state.WriteConversion)
        text = ConvWithTbl(text, state.OutputTable);
    std::fwrite(text.constData(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

TConsoleState::TConsoleState()
{
    // The identity mapping goes in first; filled afterwards, it would wipe out the letters.
    FillTblDef(InputTable);
    SetConv(InputTable, Cp866Letters(), Win1251Letters());
    FillTblDef(OutputTable);
    SetConv(OutputTable, Win1251Letters(), Cp866Letters());
}

TConsoleState &ConsoleState()
{
    static TConsoleState state;
    return state;
}

QByteArray ConvWithTbl(const QByteArray &text, const TConvTable &table)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    // The cast keeps the index in 0..255; where char is signed, a Cyrillic byte would otherwise
    // index below zero.
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = char(table[static_cast<std::uint8_t>(text.at(i))]);
    return result;
}

void FillTblDef(TConvTable &table)
{
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = static_cast<std::uint8_t>(b);
}

void SetConv(TConvTable &table, const QByteArray &from, const QByteArray &to)
{
    const qsizetype n = std::min(from.size(), to.size());
    for (qsizetype i = 0; i < n; ++i)
        table[static_cast<std::uint8_t>(from.at(i))] = static_cast<std::uint8_t>(to.at(i));
}

bool console_read(QByteArray &text)
{
    return ReadLine(text, false);
}

bool console_readln(QByteArray &text)
{
    return ReadLine(text, true);
}

void console_write(const QByteArray &text)
{
    Write(text);
}

void console_writeln(const QByteArray &text)
{
    Write(QByteArray(text).append('\n'));
}

bool WriteCharsTable(const QString &fileName)
{
    QByteArray table;
    for (int b = 0; b < 256; ++b)
        table.append("#$").append(ByteToHex(std::uint8_t(b))).append(' ').append(char(b)).append("\r\n");
    // Without QIODevice::Text the "\r\n" reaches the file unchanged on every platform.
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(table) == table.size();
}

void HaltError(const QByteArray &text)
{
    TConsoleState &state = ConsoleState();
    if (!text.isEmpty())
        state.ErrorText = text;
    if (!state.NoErrors)
        console_writeln(state.ErrorText);
    // std::exit does not unwind the stack, so destructors of the callers' local objects do not
    // run.
    std::exit(1);
}

void ShowDone(const QByteArray &text)
{
    const TConsoleState &state = ConsoleState();
    if (state.NoDone || !state.ErrorText.isEmpty())
        return;
    if (!text.isEmpty())
        console_writeln(text);
    else
        console_writeln(ToWin1251(QStringLiteral("Операция ")) + state.OperationName
                        + ToWin1251(QStringLiteral(" успешно выполнена")));
}

QStringList CommandLineParams()
{
    if (QCoreApplication::instance())
        return QCoreApplication::arguments();
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    QStringList params;
    if (cmdline.open(QIODevice::ReadOnly)) {
        QByteArray all = cmdline.readAll();
        // Each argument ends with a zero byte; left in place, the last one would make split add an
        // empty parameter. "a\0b\0" gives a and b.
        if (all.endsWith('\0'))
            all.chop(1);
        if (all.isEmpty())
            return params;
        for (const QByteArray &param : all.split('\0'))
            params.append(QFile::decodeName(param));
    }
    return params;
}

bool ParamNeed(int &index, QByteArray &value, const QByteArray &name, const QStringList &params)
{
    if (index >= 0 && index < params.size()) {
        // Moving index on lets successive calls take successive parameters: starting at 1, the
        // first call reads params[1] and leaves 2.
        value = ToWin1251(params.at(index));
        ++index;
        return true;
    }
    if (!name.isEmpty())
        HaltError(ToWin1251(QStringLiteral("Ошибка в параметре ")) + QByteArray::number(index)
                  + ToWin1251(QStringLiteral(": требуется указать ")) + name);
    return false;
}

bool TryParseDefaultParam(int & /*index*/, const QByteArray &parameter)
{
    const QByteArray p = parameter.toLower();
    TConsoleState &state = ConsoleState();
    if (p == "-noerror" || p == "-noerrors" || p == "-ne")
        state.NoErrors = true;
    else if (p == "-nodone" || p == "-nd")
        state.NoDone = true;
    else if (p == "-readasis" || p == "-rai")
        state.ReadConversion = false;
    else if (p == "-writeasis" || p == "-wai")
        state.WriteConversion = false;
    else
        return false;
    return true;
}
