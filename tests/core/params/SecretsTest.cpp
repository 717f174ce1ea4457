// Sealing of the secrets replayed to other servers: the key follows the
// shared setting, and rows sealed before the setting existed still open.
#include "core/users/Secrets.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Sealed by the program before the key became a setting.
const QString kSealedWithTheProgramsPhrase =
    QStringLiteral("S1:EUknDkhjbOdtr26zgzh2qeylysarZkKtaYRJQfecqe//xV27bEjsS3Al1E7qBQmRnL01m47qZA==");

void setPhrase(const QString& phrase) {
    ParamStore().Ini().setValue(kSecretKeySection, kSecretKeyName, phrase);
}

TEST(Secrets, TheDefaultKeyStillOpensRowsSealedBefore) {
    testsupport::WorkingFolder folder;
    EXPECT_EQ(OpenSecret(kSealedWithTheProgramsPhrase), QStringLiteral("Hasło-PEF#2026"));
    setPhrase(QString()); // an empty setting is no setting
    EXPECT_EQ(OpenSecret(kSealedWithTheProgramsPhrase), QStringLiteral("Hasło-PEF#2026"));
}

TEST(Secrets, AnotherPhraseSealsWhatOnlyItOpens) {
    testsupport::WorkingFolder folder;
    const QString plain = QStringLiteral("ftp-hasło 1");
    const QString byDefault = SealSecret(plain);
    EXPECT_TRUE(byDefault.startsWith(QStringLiteral("S1:")));
    EXPECT_FALSE(byDefault.contains(plain));

    setPhrase(QStringLiteral("fraza tej firmy"));
    const QString byPhrase = SealSecret(plain);
    EXPECT_EQ(OpenSecret(byPhrase), plain);
    EXPECT_EQ(OpenSecret(byDefault), QString());
    EXPECT_EQ(OpenSecret(kSealedWithTheProgramsPhrase), QString());

    // A workstation on another phrase opens nothing; on the same one, all.
    setPhrase(QStringLiteral("fraza innej firmy"));
    EXPECT_EQ(OpenSecret(byPhrase), QString());
    setPhrase(QStringLiteral("fraza tej firmy"));
    EXPECT_EQ(OpenSecret(byPhrase), plain);

    setPhrase(QString());
    EXPECT_EQ(OpenSecret(byDefault), plain);
    EXPECT_EQ(OpenSecret(byPhrase), QString());
}

TEST(Secrets, EmptyAndDamagedTextsOpenAsNoSecret) {
    testsupport::WorkingFolder folder;
    EXPECT_EQ(SealSecret(QString()), QString());
    QString damaged = kSealedWithTheProgramsPhrase;
    damaged[10] = damaged[10] == u'A' ? u'B' : u'A';
    for (const QString& text :
         {QString(), QStringLiteral("haslo"), QStringLiteral("S1:"), QStringLiteral("S1:AAAA"), damaged})
        EXPECT_EQ(OpenSecret(text), QString()) << text.toStdString();
}

} // namespace
