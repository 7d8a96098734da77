// The catalogue base's face of the text cipher (CryptoOperation in the
// general library holds the one implementation), with the deployment's
// default key.
#pragma once

#include <CryptoOperation.h>

#include <QByteArray>

namespace CatCryptoOperation {

using CryptoOperation::Decrypt;
using CryptoOperation::EConvertError;
using CryptoOperation::Encrypt;
using CryptoOperation::rDecrypt;
using CryptoOperation::wEncrypt;

// The default key: 60 upper-case hexadecimal digits from the deployment's
// configuration (the environment variable VELT_CATALOG_CRYPTO_KEY when
// nothing set it in code); empty when none is configured.
QByteArray Key();
// Raises std::invalid_argument unless key is empty or 60 upper-case
// hexadecimal digits.
void SetKey(const QByteArray &key);
bool IsValidKey(const QByteArray &key);

} // namespace CatCryptoOperation
