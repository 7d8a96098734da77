/*
 * Fills the exception's code list and searches it for a given ISC code.
 */
#include "FbError.h"

#include <algorithm>

EFbError::EFbError(Kind kind, const QString &message, long code, std::vector<long> codes)
    : std::runtime_error(message.toStdString()),
      m_kind(kind),
      m_message(message),
      m_code(code),
      m_codes(std::move(codes))
{
    // A lone nonzero code becomes the whole list, so HasCode finds it; 0 leaves the list empty.
    if (m_codes.empty() && code != 0)
        m_codes.push_back(code);
}

QString EFbError::KindName() const
{
    return m_kind == Kind::Database ? QStringLiteral("EFbDatabaseError") : QStringLiteral("EFbClientError");
}

bool EFbError::HasCode(long code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}
