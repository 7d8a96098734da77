// The user paths of RemotePaths() on a catalogue on the tests' server,
// through their relay at no delay and at 20 ms each way (a VPN's 40 ms
// round trip), beside each path on the local file. Prints per path and
// setting the median time of the runs, the round trips and bytes of a run,
// and what the path found.
//
// CATALOG_BENCH_REMOTE_DB: the catalogue (default: "catalog-demo --scale 5
// --sorted-places" written into a temporary folder). CATALOG_BENCH_REMOTE_RUNS:
// runs per path and setting (default 3).
#include "RemotePaths.h"

#include <BenchMain.h>
#include <DmPartsBaseUnit.h>
#include <FbTestRelay.h>
#include <FbTestServer.h>
#include <KDialogs.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

// The list is a static inside the function because the registrars of the Paths files fill it while
// globals are being initialised, in an order across files that C++ leaves open. The first call
// creates it, whichever file comes first.
std::vector<TRemotePath> &RemotePaths()
{
    static std::vector<TRemotePath> paths;
    return paths;
}

std::vector<std::function<void()>> &RemoteCleanups()
{
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

void TRemoteSession::Connect()
{
    const TFbTestServer &server = TFbTestServer::Instance();
    // An empty server name means the local file, which is opened with the same user but an empty
    // password.
    DmPartsBase()->Connect(FServer, FPath, server.User(), FServer.isEmpty() ? QString() : server.Password());
}

// Looks only at whether a connection exists, not at where it leads. Main therefore disconnects
// after each setting; otherwise the next one would go on measuring the previous connection.
void TRemoteSession::EnsureConnected()
{
    if (!DmPartsBase()->Connected())
        Connect();
}

namespace {

// Returns the catalogue's path, or an empty string when the tool could not write it. A given path
// that doesn't exist is passed over, and the catalogue is made in dir, which must outlive its use.
QString Catalogue(QTemporaryDir &dir)
{
    const QString given = qEnvironmentVariable("CATALOG_BENCH_REMOTE_DB");
    if (!given.isEmpty() && QFile::exists(given))
        return given;
    const QString path = dir.filePath(QStringLiteral("remote.fdb"));
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/catalog-demo");
    std::fprintf(stderr, "bench_remote: writing %s with catalog-demo --scale 5 --sorted-places\n",
                 qPrintable(path));
    // A tool that cannot be started or crashes gives a negative result, so this test covers those
    // cases as well as an ordinary error code.
    if (QProcess::execute(
            tool, {QStringLiteral("--scale"), QStringLiteral("5"), QStringLiteral("--sorted-places"), path})
        != 0)
        return {};
    return path;
}

struct TSetting {
    const char *Name;
    // Not the same as 0 ms, which still goes through the relay and has its traffic counted.
    std::optional<std::chrono::milliseconds> Delay; // none: the local file
};

// Prints one table row per path. relay is null for the local file, and the traffic columns then
// stay empty. runs must be at least 1, since the median reads an element of ms.
void Measure(const TSetting &setting, TRemoteSession &session, TFbTestRelay *relay, int runs)
{
    for (const TRemotePath &path : RemotePaths()) {
        std::vector<double> ms;
        TFbTestRelay::TCounts counts;
        qint64 found = 0;
        try {
            for (int run = 0; run < runs; ++run) {
                if (path.Prepare)
                    path.Prepare(session);
                // Reset after Prepare, so that the traffic of connecting or resetting a view isn't
                // charged to the path.
                if (relay)
                    relay->ResetCounts();
                const auto start = std::chrono::steady_clock::now();
                found = path.Run(session);
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
                // Each run overwrites the counts, and found likewise, so the row shows the traffic
                // of the last run beside the median time of all runs.
                if (relay)
                    counts = relay->TakeCounts();
            }
        } catch (const std::exception &error) {
            // One failing run gives up the path for this setting, including times already taken.
            // The row keeps the seven columns of the table.
            std::printf("| %s | %s | failed: %s | | | | |\n", path.Name, setting.Name, error.what());
            continue;
        }
        // After sorting, the middle element is the median: index 1 of 3 runs. For an even number
        // it is the upper of the two middle ones, index 2 of 4.
        std::sort(ms.begin(), ms.end());
        if (relay)
            std::printf("| %s | %s | %.0f | %d | %.1f | %.1f | %lld |\n", path.Name, setting.Name,
                        ms[ms.size() / 2], counts.roundTrips, double(counts.bytesToServer) / 1024,
                        double(counts.bytesToClient) / 1024, found);
        else
            std::printf("| %s | %s | %.0f | | | | %lld |\n", path.Name, setting.Name, ms[ms.size() / 2],
                        found);
        // Shows each finished row at once, even when the output goes to a file or pipe.
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform when constructed.
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // Nobody is there to answer a dialog, so confirmations get yes and others OK. Their text goes
    // to stderr, which keeps the table on stdout whole.
    TDialogAnswererScope answers([](const DialogRequest &request) {
        if (request.type == mtConfirmation)
            return int(mrYes);
        std::fprintf(stderr, "bench_remote: %s\n", qPrintable(request.text));
        return int(mrOk);
    });
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/catalog-bench-remote-XXXXXX"));
    const QString local = Catalogue(dir);
    if (local.isEmpty()) {
        std::fprintf(stderr, "bench_remote: no catalogue\n");
        return 1;
    }
    TFbTestServer &server = TFbTestServer::Instance();
    const QString remote = server.DataDir() + QStringLiteral("/remote.fdb");
    // QFile::copy doesn't overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(remote);
    if (!QFile::copy(local, remote)) {
        std::fprintf(stderr, "bench_remote: cannot copy the catalogue to the server\n");
        return 1;
    }
    bool ok = false;
    int runs = qEnvironmentVariableIntValue("CATALOG_BENCH_REMOTE_RUNS", &ok);
    // Covers an unset variable, text that is no number, zero and negative values.
    if (!ok || runs <= 0)
        runs = 3;

    std::printf("catalogue %s, median of %d runs\n\n", qPrintable(local), runs);
    std::printf("| path | setting | ms | round trips | KB to server | KB to client | found |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    const TSetting settings[] = {{"local file", std::nullopt}, {"relay 0 ms", 0ms}, {"relay 20 ms", 20ms}};
    for (const TSetting &setting : settings) {
        // Declared before the session and destroyed at the end of each pass, after the disconnect
        // below, so the relay outlives the connection that runs through it.
        std::unique_ptr<TFbTestRelay> relay;
        if (setting.Delay)
            relay = std::make_unique<TFbTestRelay>(*setting.Delay);
        TRemoteSession session(relay ? relay->Server() : QString(), relay ? remote : local);
        Measure(setting, session, relay.get(), runs);
        DmPartsBase()->Disconnect();
    }
    // Runs while app still exists, as the widgets kept by the paths need. The early returns above
    // happen before a path has run, so they leave nothing to drop.
    for (const std::function<void()> &cleanup : RemoteCleanups())
        cleanup();
    return 0;
}
