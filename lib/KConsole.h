// Helpers of console programs: Cyrillic text between the program's code page
// (Windows-1251) and the console's (CP866), the command-line switches every
// such program knows, and the closing "done" or error line.
//
// All texts are Windows-1251 byte strings. The tables map exactly the 66
// Cyrillic letters (Ё, А-Я, а-я, ё); every other byte stays as it is.
//
// Common switches, in any letter case: -noerror, -noerrors, -ne (no error
// line), -nodone, -nd (no "done" line), -readasis, -rai (input unconverted),
// -writeasis, -wai (output unconverted).
#pragma once

#include <QByteArray>
#include <QStringList>

#include <array>
#include <cstdint>

using TConvTable = std::array<std::uint8_t, 256>;

// The state of the console helpers, one per process.
struct TConsoleState {
    TConsoleState();

    bool ReadConversion = true; // input CP866 -> Windows-1251
    bool WriteConversion = true; // output Windows-1251 -> CP866
    bool NoErrors = false; // HaltError writes no line
    bool NoDone = false; // ShowDone writes nothing
    QByteArray OperationName; // named in the default "done" line
    QByteArray ErrorText; // the last error given to HaltError
    TConvTable InputTable {}; // CP866 -> Windows-1251
    TConvTable OutputTable {}; // Windows-1251 -> CP866
};

TConsoleState &ConsoleState();

QByteArray ConvWithTbl(const QByteArray &text, const TConvTable &table);
void FillTblDef(TConvTable &table);
// table[from[i]] = to[i] for i over the shorter text.
void SetConv(TConvTable &table, const QByteArray &from, const QByteArray &to);

// Read from standard input: console_read up to the end of the line, leaving
// it for the next read, console_readln the line and its end. False at the
// end of input with nothing read.
bool console_read(QByteArray &text);
bool console_readln(QByteArray &text);
// Write to standard output and flush.
void console_write(const QByteArray &text);
void console_writeln(const QByteArray &text);

// A text file of 256 lines "#$XX c", one per byte value; false when it cannot
// be written.
bool WriteCharsTable(const QString &fileName);

// Records text (when not empty) as the error, writes the error line unless
// NoErrors is on, and ends the program with exit code 1.
[[noreturn]] void HaltError(const QByteArray &text);
// Unless NoDone is on or an error was recorded: writes text, or when it is
// empty "Операция <OperationName> успешно выполнена".
void ShowDone(const QByteArray &text = QByteArray());

// The program's command line, the program itself at index 0.
QStringList CommandLineParams();
// value = params[index] and index moves on, when there is such a parameter;
// otherwise HaltError naming the parameter when name is given, false when
// it is not.
bool ParamNeed(int &index, QByteArray &value, const QByteArray &name,
               const QStringList &params = CommandLineParams());
// True, with its effect on ConsoleState(), when parameter is a common
// switch. index is the caller's position in the command line; no common
// switch takes a value, so it is left as it is.
bool TryParseDefaultParam(int &index, const QByteArray &parameter);
