// Running another program from a test (a database tool, the demo tool).
//
// Through posix_spawn, not QProcess: QProcess starts its child with a
// vfork-like clone whose child runs intercepted calls on the parent's
// memory, and ThreadSanitizer then misses the parent thread's later locks
// (every wait for another thread reads as a race).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TTestRun {
    // -1 when the program did not start, was killed or ran out of time.
    int exitCode = -1;
    // What it wrote to standard output and error, in one stream.
    QByteArray output;
};

// Runs program (looked up in PATH when it has no slash) with arguments and
// waits at most timeoutMs for it; environment entries ("NAME=value") are
// set over this process's environment.
TTestRun TestRunProgram(const QString &program, const QStringList &arguments, int timeoutMs,
                        const QStringList &environment = {});
