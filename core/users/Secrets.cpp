#include "core/users/Secrets.h"

#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

#include <QByteArray>
#include <sodium.h>

namespace core {

namespace {

const QString kSealPrefix = QStringLiteral("S1:");

// Every workstation must open what another one stored, so the sealing key is
// one setting shared by all of them: the passphrase of firma.ini [SEKRETY]
// "Klucz", the program's own phrase when none is set. It keeps passwords out
// of the database file and its copies; who may read them at all is decided by
// the server's rights.
constexpr char kDefaultPhrase[] = "ZORV: hasla do innych serwerow, SEKRETY, wersja 1";

QByteArray sealKey() {
    const QString phrase = ParamStore().Ini().value(kSecretKeySection, kSecretKeyName, QString());
    const QByteArray seed = phrase.isEmpty() ? QByteArray(kDefaultPhrase) : phrase.toUtf8();
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), static_cast<size_t>(key.size()),
                       reinterpret_cast<const unsigned char*>(seed.constData()),
                       static_cast<unsigned long long>(seed.size()), nullptr, 0);
    return key;
}

const unsigned char* bytesOf(const QByteArray& key) {
    return reinterpret_cast<const unsigned char*>(key.constData());
}

} // namespace

QString SealSecret(const QString& plain) {
    if (plain.isEmpty() || sodium_init() < 0) return {};
    const QByteArray message = plain.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(bytes, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(bytes + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), bytes, bytesOf(sealKey()));
    return kSealPrefix + QString::fromLatin1(out.toBase64());
}

QString OpenSecret(const QString& sealed) {
    const QString text = sealed.trimmed();
    if (!text.startsWith(kSealPrefix) || sodium_init() < 0) return {};
    const QByteArray in = QByteArray::fromBase64(text.mid(kSealPrefix.size()).toLatin1());
    const qsizetype header = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (in.size() < header) return {};
    QByteArray message(in.size() - header, '\0');
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   bytes + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(in.size() - crypto_secretbox_NONCEBYTES),
                                   bytes, bytesOf(sealKey())) != 0)
        return {};
    return QString::fromUtf8(message);
}

namespace {

// The sealed value a secret procedure answers, opened; empty when there is none.
QString openAnswer(TdmBazaFB& dm, const QString& sql, const fb::Params& params) {
    const auto row = fb::readRow(dm.IBDatabaseZORV(), sql, params);
    return OpenSecret(row ? row->at(0).toString() : QString());
}

} // namespace

QString ReadOwnSecret(TdmBazaFB& dm, const QString& kind) {
    return openAnswer(dm, QStringLiteral("SELECT WARTOSC FROM P_MOJ_SEKRET(:T)"),
                      {{QStringLiteral("T"), kind}});
}

QString ReadSecret(TdmBazaFB& dm, const QString& kind, const QString& rowKey) {
    return openAnswer(dm, QStringLiteral("SELECT WARTOSC FROM P_SEKRET(:T, :K)"),
                      {{QStringLiteral("T"), kind}, {QStringLiteral("K"), rowKey.trimmed().toUpper()}});
}

void StoreSecret(TdmBazaFB& dm, const QString& kind, const QString& rowKey, const QString& plain) {
    fb::execute(dm.IBDatabaseZORV(), QStringLiteral("EXECUTE PROCEDURE P_USTAW_SEKRET(:T, :K, :W)"),
                {{QStringLiteral("T"), kind},
                 {QStringLiteral("K"), rowKey.trimmed().toUpper()},
                 {QStringLiteral("W"), SealSecret(plain)}});
}

QString ReadFtpPassword(TdmBazaFB& dm, const QString& setting) {
    try {
        if (QString stored = ReadSecret(dm, kSecretFtp, setting); !stored.isEmpty()) return stored;
    } catch (const fb::Error&) {
        return {}; // not an administrator's
    }
    // Typed into the settings since the last structure check, which seals it.
    QVariant typed;
    ParamStore().ReadGlobalValue(setting, kSecretFtp, QString(), KindString, typed);
    return typed.toString().trimmed();
}

void StoreFtpPassword(TdmBazaFB& dm, const QString& setting, const QString& plain) {
    StoreSecret(dm, kSecretFtp, setting, plain);
    QVariant typed;
    TParam& store = ParamStore();
    store.ReadGlobalValue(setting, kSecretFtp, QString(), KindString, typed);
    if (!typed.toString().isEmpty()) store.WriteGlobalValue(setting, kSecretFtp, QString(), KindString);
}

} // namespace core
