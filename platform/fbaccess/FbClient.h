// Internal: the Firebird client's master interface and status handling.
#pragma once

#include "FbError.h"

#include <QString>

#include <firebird/Interface.h>

namespace FbClient {

Firebird::IMaster *Master();
Firebird::IUtil *Util();
// The dispatcher of the client library, shared by the process.
Firebird::IProvider *Dispatcher();

// A status vector for one call sequence; Check() raises its error.
class TStatus {
public:
    TStatus();
    ~TStatus();
    TStatus(const TStatus &) = delete;
    TStatus &operator=(const TStatus &) = delete;

    Firebird::CheckStatusWrapper *operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper *Get() { return &m_wrapper; }
    bool Failed() const;
    // Raises EFbError (database kind) when the last call failed.
    void Check();
    EFbError ToError();
    void Clear() { m_wrapper.clearException(); }

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

[[noreturn]] void ThrowClientError(const QString &message);

// Text the server or the client wrote: UTF-8 when it is valid UTF-8 (paths,
// the client's own messages), else Windows-1251 (names from the database).
QString DecodeMessage(const char *text, qsizetype length = -1);

inline constexpr unsigned SqlDialect = 3;
inline constexpr unsigned CharsetNone = 0;
inline constexpr unsigned CharsetOctets = 1;
inline constexpr unsigned CharsetWin1251 = 52;

} // namespace FbClient
