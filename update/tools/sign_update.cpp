// Signs update files for publishing: writes beside each file the detached
// Ed25519 signature (file name + ".sig") that the program checks before it
// uses a downloaded package or "gtu.sql".
//
//   zorv_sign_update --new-key KEY_FILE   a new key pair: the secret goes into
//                                         KEY_FILE (readable by its owner only),
//                                         the public key is printed for the program
//   zorv_sign_update KEY_FILE FILE...     signs each FILE with the secret key in KEY_FILE
//
// The key file holds the 32-byte secret seed in base64. Keep it off the
// update server and out of the repository.
#include "update/Signature.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

int usage() {
    std::fputs("usage: zorv_sign_update --new-key KEY_FILE\n"
               "       zorv_sign_update KEY_FILE FILE...\n",
               stderr);
    return 2;
}

int fail(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return 1;
}

int newKey(const QString& keyFile) {
    if (QFile::exists(keyFile)) return fail(QStringLiteral("Plik klucza już istnieje: ") + keyFile);
    QByteArray seed, publicKey;
    if (!update::NewSigningKey(seed, publicKey)) return fail(QStringLiteral("Nie można utworzyć klucza"));
    // Made new and readable by its owner only from the first byte.
    const int fd =
        ::open(QFile::encodeName(keyFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const QByteArray text = seed.toBase64() + '\n';
    const bool written =
        fd >= 0 && ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
    if (fd >= 0 && ::close(fd) != 0) return fail(QStringLiteral("Nie można zapisać pliku ") + keyFile);
    if (!written) return fail(QStringLiteral("Nie można zapisać pliku ") + keyFile);
    QByteArray array;
    for (int i = 0; i < publicKey.size(); ++i)
        array += (i ? ", " : "") + QByteArray("0x") +
                 QByteArray::number(static_cast<unsigned char>(publicKey[i]), 16).rightJustified(2, '0');
    std::printf("public key (base64): %s\nfor update/Signature.cpp: {%s}\n", publicKey.toBase64().constData(),
                array.constData());
    return 0;
}

int sign(const QString& keyFile, const QStringList& files) {
    QFile key(keyFile);
    if (!key.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Nie można odczytać pliku ") + keyFile);
    const auto seed =
        QByteArray::fromBase64Encoding(key.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!seed || update::PublicKeyOf(seed.decoded).isEmpty())
        return fail(QStringLiteral("Zły plik klucza ") + keyFile);
    int rc = 0;
    for (const QString& name : files) {
        QFile in(name);
        if (!in.open(QIODevice::ReadOnly)) {
            rc = fail(QStringLiteral("Nie można odczytać pliku ") + name);
            continue;
        }
        const QByteArray signature = update::SignContent(in.readAll(), seed.decoded);
        QSaveFile out(update::SignatureFileName(name));
        if (signature.isEmpty() || !out.open(QIODevice::WriteOnly) ||
            out.write(signature) != signature.size() || !out.commit()) {
            rc = fail(QStringLiteral("Nie można zapisać pliku ") + update::SignatureFileName(name));
            continue;
        }
        std::printf("%s\n", update::SignatureFileName(name).toLocal8Bit().constData());
    }
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 2 && args.first() == QStringLiteral("--new-key")) return newKey(args.at(1));
    if (args.size() >= 2 && !args.first().startsWith(QStringLiteral("--")))
        return sign(args.first(), args.mid(1));
    return usage();
}
