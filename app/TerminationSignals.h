// SIGTERM and SIGINT (a logout, a service stop, Ctrl+C in a terminal) as a
// request to end the program through its normal shutdown. The handlers only
// write to a pipe; the GUI thread reads it and raises Requested. The
// database client, which would otherwise close every connection on these
// signals, is told to leave them to the program.
#pragma once

#include <QObject>

class QSocketNotifier;

class TTerminationSignals : public QObject {
    Q_OBJECT

public:
    // Takes the two signals over; one object per process, made after the
    // application object.
    explicit TTerminationSignals(QObject *parent = nullptr);
    // Gives the signals back their default handling.
    ~TTerminationSignals() override;

    // Whether a signal came.
    bool Received() const { return FReceived; }

Q_SIGNALS:
    void Requested();

private:
    void ReadPipe();

    QSocketNotifier *FNotifier = nullptr;
    bool FReceived = false;
};
