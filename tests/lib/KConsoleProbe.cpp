// A console program for the KConsole tests. Its command line is a script:
//   common switches    as every console program knows them
//   -op NAME           the operation named in the "done" line
//   -write TEXT        writes TEXT as a line
//   -read, -readln     reads from standard input and writes the bytes read in
//                      hexadecimal, or "EOF"
//   -error TEXT        records TEXT as an earlier error
//   -halt TEXT         ends with HaltError(TEXT)
//   -halt-empty        ends with HaltError("")
// The last word is ShowDone, as in every console program.
#include "KConsole.h"
#include "KStrings.h"

namespace {

void ReadAndShow(bool (*read)(QByteArray &))
{
    QByteArray line;
    console_writeln(read(line) ? DataToHex(line) : QByteArray("EOF"));
}

} // namespace

int main()
{
    int index = 1;
    QByteArray param;
    while (ParamNeed(index, param, QByteArray())) {
        QByteArray value;
        if (TryParseDefaultParam(index, param))
            continue;
        if (param == "-op" && ParamNeed(index, value, ToWin1251(QStringLiteral("имя операции"))))
            ConsoleState().OperationName = value;
        else if (param == "-write" && ParamNeed(index, value, ToWin1251(QStringLiteral("текст"))))
            console_writeln(value);
        else if (param == "-read")
            ReadAndShow(console_read);
        else if (param == "-readln")
            ReadAndShow(console_readln);
        else if (param == "-error" && ParamNeed(index, value, ToWin1251(QStringLiteral("текст ошибки"))))
            ConsoleState().ErrorText = value;
        else if (param == "-halt" && ParamNeed(index, value, ToWin1251(QStringLiteral("текст ошибки"))))
            HaltError(value);
        else if (param == "-halt-empty")
            HaltError(QByteArray());
    }
    ShowDone();
    return 0;
}
