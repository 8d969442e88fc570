#pragma once
// Ed25519 over a download's bytes, as the appcast signs its archives: a 64-byte signature
// against the 32-byte public key the build carries. Anything malformed is simply not valid.
#include <QByteArray>

namespace velmora {

bool isValidEd25519Signature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

}  // namespace velmora
