// The command line of the program: the flags "/NOASK" and "/REGDB", in any
// letter case, and one free argument (the last one given wins).
#pragma once

#include <QString>
#include <QStringList>

struct TCommandLine {
    bool NoAsk = false;
    bool RegDb = false;
    QString Argument;

    // arguments: the command line without the program's own name.
    static TCommandLine Parse(const QStringList &arguments);
};
