// Catalogues written by the catalog-demo tool of the application folder.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct ToolRun {
    int exitCode = -1;
    QString output; // standard output and error together
};

// Runs catalog-demo with the arguments and waits for it to end.
ToolRun RunCatalogDemo(const QStringList &arguments);

// A catalogue of the seed and scale, written once per build of the tool
// and kept in the test folder (writing one takes seconds), then copied to a
// private file in dir: the embedded engine lets one process at a time open
// a database file, and tests run in parallel processes. Further options of
// the tool ("--sorted-places", "--charset-none") make a catalogue of their
// own.
QString DemoCatalogueCopy(std::uint64_t seed, int scale, const QString &dir, const QStringList &options = {});
