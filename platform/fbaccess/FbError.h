// The one error type of the database layer.
#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

// Raised by every operation of the database layer that fails.
//
// A database error comes from the Firebird client or server: Code() is the
// first ISC code of the status vector (e.g. 335544721 "network error",
// 335544344 "I/O error", 335544472 "login refused") and Message() the
// server's text. A client error is a misuse or a conversion fault detected
// by this layer itself (an unknown field, a text that is no number): its
// code is 0.
class EFbError : public std::runtime_error {
public:
    enum class Kind { Database, Client };

    EFbError(Kind kind, const QString &message, long code = 0, std::vector<long> codes = {});

    Kind GetKind() const { return m_kind; }
    // "EFbDatabaseError" or "EFbClientError": the name of the error's kind as
    // shown to a user beside the message.
    QString KindName() const;
    bool IsDatabaseError() const { return m_kind == Kind::Database; }

    // The first ISC code of the status vector; 0 for a client error.
    long Code() const { return m_code; }
    // Every ISC code of the status vector, in order (the first is Code()).
    const std::vector<long> &Codes() const { return m_codes; }
    bool HasCode(long code) const;
    // The error text, one line per status vector entry.
    QString Message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
    long m_code;
    std::vector<long> m_codes;
};

// ISC codes the system tells apart.
namespace FbCodes {
inline constexpr long NetworkError = 335544721; // isc_network_error
inline constexpr long IoError = 335544344; // isc_io_error (no such file, locked)
inline constexpr long LoginRefused = 335544472; // isc_login
inline constexpr long ReadOnlyTrans = 335544361; // isc_read_only_trans
inline constexpr long ReadOnlyDatabase = 335544765; // isc_read_only_database
inline constexpr long Cancelled = 335544794; // isc_cancelled (TFbDatabase::CancelOperation)
}
