// Fresh names for diagnostic dumps: "Dump/0001", "Dump/0002", ... under the
// current folder, skipping every number for which a file already exists.
#pragma once

#include <QString>

// The next free name prefix, without extension; the caller adds its own
// ending. Creates the "Dump" folder when it is missing. Threads of one
// process always get different names.
QString GetDumpFile();
