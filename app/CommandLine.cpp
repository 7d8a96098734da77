/*
 * Sorts the arguments into flags and one free value; an unknown flag is no error but becomes the
 * free argument.
 */
#include "CommandLine.h"

TCommandLine TCommandLine::Parse(const QStringList &arguments)
{
    TCommandLine result;
    for (const QString &argument : arguments) {
        const QString flag = argument.toUpper();
        if (flag == u"/NOASK")
            result.NoAsk = true;
        else if (flag == u"/REGDB")
            result.RegDb = true;
        else
            result.Argument = argument;
    }
    return result;
}
