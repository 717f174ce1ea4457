/*
 * Makes and checks detached Ed25519 signatures with libsodium. SignContent turns a secret seed and
 * some content into a line of base64, and SignatureMatches decodes such a line and verifies it
 * against a public key. The functions that call the library's signing code pass through ready()
 * first and check the lengths of keys and seeds, because the library takes bare pointers and reads
 * fixed sizes.
 */
#include "update/Signature.h"

#include <QFile>

#include <sodium.h>

namespace update {

namespace {

// The publisher's Ed25519 public key. Its secret half is kept by whoever
// publishes updates, never in the repository; a new pair is made with
// "zorv_sign_update --new-key" and its public key put here.
constexpr unsigned char kBuiltInPublicKey[crypto_sign_PUBLICKEYBYTES] = {
    0xab, 0x66, 0x49, 0x1e, 0x14, 0x9d, 0x8b, 0xf9, 0x39, 0x8b, 0xd4, 0x51, 0x20, 0x1f, 0x92, 0x70,
    0x16, 0xaa, 0xe7, 0xe3, 0x71, 0x4e, 0x7f, 0x0d, 0x64, 0x69, 0x94, 0xe5, 0xd1, 0x07, 0xf8, 0x29};

// One key shared by the whole process. The default arguments in the header call PublicKey() anew
// at each check, so a changed key counts from the next call on.
QByteArray& keyOverride() {
    static QByteArray key;
    return key;
}

bool ready() {
    // sodium_init answers 0 the first time, 1 when already done and -1 on failure, so repeated
    // calls are fine.
    return sodium_init() >= 0;
}

const unsigned char* bytes(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}
unsigned char* bytes(QByteArray& a) {
    return reinterpret_cast<unsigned char*>(a.data());
}

} // namespace

QString SignatureFileName(const QString& fileName) {
    return fileName + QStringLiteral(".sig");
}

QByteArray PublicKey() {
    if (!keyOverride().isEmpty()) return keyOverride();
    return QByteArray(reinterpret_cast<const char*>(kBuiltInPublicKey), sizeof kBuiltInPublicKey);
}

void SetPublicKey(const QByteArray& key) {
    keyOverride() = key;
}

bool SignatureMatches(const QByteArray& content, const QByteArray& signatureText,
                      const QByteArray& publicKey) {
    if (!ready() || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    const auto decoded =
        QByteArray::fromBase64Encoding(signatureText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // A stray character inside the base64 refuses the text instead of being skipped. The length is
    // checked because the verification reads crypto_sign_BYTES bytes whatever the array holds.
    if (!decoded || decoded.decoded.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(bytes(decoded.decoded), bytes(content),
                                       static_cast<unsigned long long>(content.size()),
                                       bytes(publicKey)) == 0;
}

bool FileSignatureMatches(const QString& file, const QByteArray& signatureText, const QByteArray& publicKey) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return SignatureMatches(f.readAll(), signatureText, publicKey);
}

bool NewSigningKey(QByteArray& seed, QByteArray& publicKey) {
    if (!ready()) return false;
    seed = QByteArray(crypto_sign_SEEDBYTES, '\0');
    randombytes_buf(seed.data(), static_cast<size_t>(seed.size()));
    publicKey = PublicKeyOf(seed);
    return !publicKey.isEmpty();
}

QByteArray PublicKeyOf(const QByteArray& seed) {
    if (!ready() || seed.size() != crypto_sign_SEEDBYTES) return {};
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(bytes(pk), bytes(sk), bytes(seed));
    // Only the public half is wanted; the secret key is wiped before its memory is given back.
    sodium_memzero(sk.data(), static_cast<size_t>(sk.size()));
    return pk;
}

QByteArray SignContent(const QByteArray& content, const QByteArray& seed) {
    if (!ready() || seed.size() != crypto_sign_SEEDBYTES) return {};
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(bytes(pk), bytes(sk), bytes(seed));
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(bytes(signature), nullptr, bytes(content),
                         static_cast<unsigned long long>(content.size()), bytes(sk));
    sodium_memzero(sk.data(), static_cast<size_t>(sk.size()));
    // The line break is harmless to the check, as SignatureMatches trims the text before decoding.
    return signature.toBase64() + '\n';
}

} // namespace update
