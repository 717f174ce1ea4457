#pragma once
// Credentials that this program replays to other servers (the operator's
// e-invoice password, a plant's or a shop's database password, the FTP
// passwords of the shops and of the backup's upload). They
// are kept in the server's table SEKRETY, which no role may read: a login
// reads its own e-invoice password through P_MOJ_SEKRET, an administrator
// reads any row through P_SEKRET and sets rows through P_USTAW_SEKRET. The stored text is sealed, so that the
// database file, its backups and copies do not show the password either.

#include <QString>

namespace core {

class TdmBazaFB;

// The kinds of secrets (the table whose row they belong to).
inline const QString kSecretOperatorPef = QStringLiteral("MYUSERS");
inline const QString kSecretPlant = QStringLiteral("ZAKLADY");
inline const QString kSecretShop = QStringLiteral("L_SALONY");
// The password of the personnel database's account, which every login uses
// when the installation opens that database with one account: one row, under
// this kind as its key too, that every login reads as his own.
inline const QString kSecretHrDatabase = QStringLiteral("KADRY");
// The FTP passwords of the settings (the shops' account, the backup's
// upload), each under the name of its setting ("FTP_HASLO", "FTP_HASLO_CENNIK").
inline const QString kSecretFtp = QStringLiteral("FTP");

// Where the passphrase of the sealing key is set (firma.ini, the same on every
// workstation); without it the program's own phrase is used.
inline const QString kSecretKeySection = QStringLiteral("SEKRETY");
inline const QString kSecretKeyName = QStringLiteral("Klucz");

// The sealed text of a secret (empty for an empty one) and back; a text that
// does not open gives an empty secret.
QString SealSecret(const QString& plain);
QString OpenSecret(const QString& sealed);

// The logged user's own secret of a kind: his e-invoice password for
// kSecretOperatorPef, the personnel database's password for
// kSecretHrDatabase, nothing for the other kinds; empty when none is stored.
// Errors are thrown (fb::Error).
QString ReadOwnSecret(TdmBazaFB& dm, const QString& kind);
// The secret of a kind for one row (a plant or a shop code); empty when none
// is stored. Only an administrator may read it: the server refuses anyone
// else (fb::Error with its message).
QString ReadSecret(TdmBazaFB& dm, const QString& kind, const QString& rowKey);
// Sets the secret of a kind for one row (the login, a plant or a shop code);
// an empty secret removes it. Only an administrator may: the server refuses
// anyone else (fb::Error with its message).
void StoreSecret(TdmBazaFB& dm, const QString& kind, const QString& rowKey, const QString& plain);

// An FTP password of the settings (kSecretFtp under the setting's name,
// "FTP_HASLO" or "FTP_HASLO_CENNIK"), for an administrator: one typed into
// the settings in clear and not yet sealed by the structure check is read
// from there. Empty for anyone else and when none is stored.
QString ReadFtpPassword(TdmBazaFB& dm, const QString& setting);
// Seals an FTP password under the setting's name and empties a clear copy
// among the settings. Only an administrator may: the server refuses anyone
// else (fb::Error with its message).
void StoreFtpPassword(TdmBazaFB& dm, const QString& setting, const QString& plain);

} // namespace core
