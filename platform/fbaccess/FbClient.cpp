/*
 * Fetches the Firebird client's interfaces once for the process and turns a failed status into an
 * EFbError. A call writes into a TStatus, Check tests it, and ToError collects the error codes,
 * formats and decodes the message and clears the status for the next call.
 */
#include "FbClient.h"

#include "FbText.h"

#include <QStringDecoder>

#include <vector>

namespace FbClient {

Firebird::IMaster *Master()
{
    static Firebird::IMaster *const master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil *Util()
{
    static Firebird::IUtil *const util = Master()->getUtilInterface();
    return util;
}

Firebird::IProvider *Dispatcher()
{
    static Firebird::IProvider *const dispatcher = Master()->getDispatcher();
    return dispatcher;
}

TStatus::TStatus() : m_status(Master()->getStatus()), m_wrapper(m_status) { }

TStatus::~TStatus()
{
    m_status->dispose();
}

bool TStatus::Failed() const
{
    return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void TStatus::Check()
{
    if (Failed())
        throw ToError();
}

EFbError TStatus::ToError()
{
    std::vector<long> codes;
    for (const intptr_t *p = m_wrapper.getErrors(); p && *p != isc_arg_end;) {
        const intptr_t tag = *p++;
        if (tag == isc_arg_gds)
            codes.push_back(static_cast<long>(*p));
        // A counted string is followed by a length and an address, other tags by one value; a
        // wrong step would take a value for a tag.
        p += tag == isc_arg_cstring ? 2 : 1;
    }
    char buffer[4096];
    const unsigned length = Util()->formatStatus(buffer, sizeof buffer, &m_wrapper);
    QString message = DecodeMessage(buffer, length).trimmed();
    // Taken before the list is moved into the error; 0 when the status holds no code.
    const long code = codes.empty() ? 0 : codes.front();
    m_wrapper.clearException();
    return EFbError(EFbError::Kind::Database, message, code, std::move(codes));
}

void ThrowClientError(const QString &message)
{
    throw EFbError(EFbError::Kind::Client, message);
}

QString DecodeMessage(const char *text, qsizetype length)
{
    const QByteArrayView bytes = length < 0 ? QByteArrayView(text) : QByteArrayView(text, length);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    return utf8.hasError() ? FbDecodeText(bytes) : decoded;
}

} // namespace FbClient
