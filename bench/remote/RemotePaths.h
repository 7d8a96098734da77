// The user paths that bench_remote measures. Each file Paths*.cpp of this
// folder registers its own, in a few lines:
//
//     const TRemotePathRegistrar openDrawing({"open a drawing",
//         [](TRemoteSession &session) { session.EnsureConnected(); },   // before each run, not timed
//         [](TRemoteSession &session) -> qint64 { ...; return rows; }}); // timed; what it found
//
// A path runs on the database module (DmPartsBase), connected by the
// session to the catalogue: the local file, or its copy on the test server
// through the relay.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class TRemoteSession {
public:
    TRemoteSession(QString server, QString path) : FServer(std::move(server)), FPath(std::move(path)) { }

    // Empty for the local file.
    const QString &Server() const { return FServer; }
    // Connects the database module (again).
    void Connect();
    // Connects when not connected.
    void EnsureConnected();

private:
    QString FServer;
    QString FPath;
};

struct TRemotePath {
    const char *Name;
    std::function<void(TRemoteSession &)> Prepare;
    std::function<qint64(TRemoteSession &)> Run;
};

// In the order registered (files in the order linked).
std::vector<TRemotePath> &RemotePaths();

// What the paths keep between runs (widgets, models) is dropped by these,
// which main runs before the application ends.
std::vector<std::function<void()>> &RemoteCleanups();

struct TRemotePathRegistrar {
    explicit TRemotePathRegistrar(TRemotePath path) { RemotePaths().push_back(std::move(path)); }
};
