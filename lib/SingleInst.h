// A named lock shared by the processes of the user, so that a second copy of
// a program can see that the first one runs:
//
//     TSingleInst instance;
//     instance.GenName(QStringLiteral("MyTool"));
//     if (!instance.Lock())
//         return;                 // another copy holds it
//
// The lock is an flock() on a file under the user's runtime folder; the
// kernel releases it when its holder ends, however it ends. The name is
// encoded into the file name, so no name reaches outside that folder.
#pragma once

#include <QString>

class TSingleInst {
public:
    TSingleInst() = default;
    ~TSingleInst();
    TSingleInst(const TSingleInst &) = delete;
    TSingleInst &operator=(const TSingleInst &) = delete;

    // Takes the lock, waiting up to Timeout() milliseconds (a negative
    // timeout waits for ever); true when this object holds it.
    bool Lock();
    // Gives the lock back and closes the lock file.
    void Unlock();
    bool Locked() const { return FLocked; }

    const QString &Name() const { return FName; }
    // A new name drops the old lock file; a held lock is taken again under
    // the new name.
    void SetName(const QString &name);
    // Sets the name derived from text: Latin letters and the digits 0 and 1
    // stay, every other character becomes a space; "SomeApp" for no text.
    void GenName(const QString &text);

    int Timeout() const { return FTimeout; }
    void SetTimeout(int milliseconds) { FTimeout = milliseconds; }

    // The lock file that stands for name.
    static QString LockFileName(const QString &name);

private:
    int FHandle = -1;
    bool FLocked = false;
    QString FName = QStringLiteral("TestApp");
    int FTimeout = 1000;
};
