/*
 * Holds one default key for the process behind a mutex. Key reads the environment at its first
 * call unless SetKey came earlier, and keeps the result. Both accept only what IsValidKey allows.
 */
#include "CatCryptoOperation.h"

#include <QMutex>
#include <QMutexLocker>

#include <optional>
#include <stdexcept>

namespace {

QMutex keyLock;
// No value means not looked up yet; an empty key is a settled answer.
std::optional<QByteArray> configuredKey;

} // namespace

namespace CatCryptoOperation {

bool IsValidKey(const QByteArray &key)
{
    if (key.isEmpty())
        return true;
    if (key.size() != 60)
        return false;
    for (const char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

QByteArray Key()
{
    QMutexLocker locker(&keyLock);
    if (!configuredKey) {
        const QByteArray fromEnvironment = qgetenv("VELT_CATALOG_CRYPTO_KEY").trimmed();
        configuredKey = IsValidKey(fromEnvironment) ? fromEnvironment : QByteArray();
    }
    return *configuredKey;
}

void SetKey(const QByteArray &key)
{
    if (!IsValidKey(key))
        throw std::invalid_argument("the cipher key must be 60 upper-case hexadecimal digits");
    QMutexLocker locker(&keyLock);
    configuredKey = key;
}

} // namespace CatCryptoOperation
