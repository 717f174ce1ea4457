#pragma once
// Proof of who made an update: every downloaded package and "gtu.sql" must
// come with a detached Ed25519 signature, published beside it as the file's
// name + ".sig" (the 64 signature bytes in base64 on one line), that matches
// the publisher's public key built into the program. A checksum alone proves
// nothing: whoever can replace the file can replace its checksum too.

#include <QByteArray>
#include <QString>

namespace update {

// The name of the signature published beside a file.
QString SignatureFileName(const QString& fileName);

// The public key (32 bytes) signatures are checked against: the publisher's
// key built into the program, unless a test put its own in place.
QByteArray PublicKey();
// Tests only: checks against another public key; an empty key restores the built-in one.
void SetPublicKey(const QByteArray& key);

// True when signatureText (base64 of a 64-byte detached signature, blanks
// around it allowed) is the signature of content by the key's owner.
bool SignatureMatches(const QByteArray& content, const QByteArray& signatureText,
                      const QByteArray& publicKey = PublicKey());
// The same for the content of a file; false when the file cannot be read.
bool FileSignatureMatches(const QString& file, const QByteArray& signatureText,
                          const QByteArray& publicKey = PublicKey());

// For whoever publishes updates (the signing tool and the tests).
// A new key pair: the 32-byte secret seed and its public key.
bool NewSigningKey(QByteArray& seed, QByteArray& publicKey);
// The public key of a secret seed; empty when the seed is not 32 bytes.
QByteArray PublicKeyOf(const QByteArray& seed);
// The signature text (base64, ending with a line break) of content; empty
// when the seed is not 32 bytes.
QByteArray SignContent(const QByteArray& content, const QByteArray& seed);

} // namespace update
