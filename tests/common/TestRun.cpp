/*
 * Starts a program with posix_spawnp, collects its output through one pipe and returns that with
 * the exit code. Argument and environment arrays are built first and must outlive the spawn call.
 * The parent then reads until the pipe ends or the deadline passes, kills a child that ran late,
 * and reaps it in either case.
 */
#include "TestRun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>

#include <csignal>
#include <vector>

#include <sys/wait.h>

extern char **environ;

namespace {

// A NULL-ended array of C strings over byte arrays it keeps.
class TCStrings {
public:
    void Add(QByteArray text)
    {
        FTexts.push_back(std::move(text));
        FPointers.clear();
    }
    // Pointers are rebuilt here because a growing FTexts may move its arrays; the result holds
    // until the next Add() or Get().
    char *const *Get()
    {
        FPointers.clear();
        for (QByteArray &text : FTexts)
            FPointers.push_back(text.data());
        FPointers.push_back(nullptr);
        return FPointers.data();
    }

private:
    std::vector<QByteArray> FTexts;
    std::vector<char *> FPointers;
};

} // namespace

TTestRun TestRunProgram(const QString &program, const QStringList &arguments, int timeoutMs,
                        const QStringList &environment)
{
    TTestRun run;
    const QByteArray path = QFile::encodeName(program);
    TCStrings argv;
    argv.Add(path);
    for (const QString &argument : arguments)
        argv.Add(QFile::encodeName(argument));
    TCStrings envp;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray text(*entry);
        // The name keeps its "=", so an override of PATH= does not also drop PATHEXT=.
        const QByteArray name = text.left(text.indexOf('=') + 1);
        bool overridden = false;
        for (const QString &extra : environment)
            overridden = overridden || extra.toLocal8Bit().startsWith(name);
        if (!overridden)
            envp.Add(text);
    }
    for (const QString &extra : environment)
        envp.Add(extra.toLocal8Bit());

    int pipe[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the dup2 copies on 1 and 2
    // lack the flag and survive. The parent must close its write end too, or read() would never
    // report the end.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        run.output = "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, path.constData(), &actions, nullptr, argv.Get(), envp.Get());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (started != 0) {
        ::close(pipe[0]);
        run.output = "cannot start " + path;
        return run;
    }
    const QDeadlineTimer deadline(timeoutMs);
    bool timedOut = false;
    for (;;) {
        pollfd ready {pipe[0], POLLIN, 0};
        const int remaining = int(deadline.remainingTime());
        // The wait shrinks with each round, so a program that keeps writing cannot extend its
        // total time.
        if (remaining == 0 || ::poll(&ready, 1, remaining) == 0) {
            timedOut = true;
            break;
        }
        char buffer[4096];
        const ssize_t length = ::read(pipe[0], buffer, sizeof buffer);
        if (length > 0)
            run.output.append(buffer, length);
        else if (length == 0 || errno != EINTR)
            break;
    }
    ::close(pipe[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    // Reaping also follows a kill, so no zombie is left behind.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (!timedOut && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}
