// What the server itself keeps from an ordinary operator (ROLA_SELECT) on a
// real Firebird server, whatever statement he sends: an approved transfer
// does not keep its approval once he changes what the bank reads, and he
// approves nothing without the approval right; the settings that point the
// program at a server are the administrator's, and a rate address is
// https://; the old password columns take no password from him; the plants'
// and shops' passwords are read by administrators only.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/users/Secrets.h"
#include "core/users/dDM.h"
#include "schema/procedures/SecurityObjects.h"
#include "schema/procedures/TransferApprovalGuard.h"
#include "tests/support/login/LoginFixture.h"
#include "tests/support/login/ServerFixture.h"

using namespace logintest;

namespace {

const char kApprovalRefused[] = "Przelew zatwierdza tylko operator z prawem zatwierdzania przelewów";
const char kSecretsRefused[] = "Hasła do innych serwerów ustawia tylko administrator";
const char kSettingsRefused[] =
    "Zasady haseł, adresy usług i urządzenia stanowisk zmienia tylko administrator";
const char kHttpsRefused[] = "Adres usługi musi zaczynać się od https://";

class ServerGuards : public ServerDb {
protected:
    // Runs one statement in its own transaction; the server's refusal text, or empty when it ran.
    QString attempt(const QString& sql, const QString& param = {}) {
        try {
            fb::Transaction tr(dm_->IBDatabaseZORV());
            fb::Query q(dm_->IBDatabaseZORV(), tr);
            q.setSql(sql);
            if (q.hasParam(QStringLiteral("N"))) q.setParam(QStringLiteral("N"), param);
            if (sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) {
                q.open();
                q.next();
            } else {
                q.execute();
            }
            q.unprepare();
            tr.commit();
            return {};
        } catch (const fb::Error& e) {
            return e.text().isEmpty() ? QStringLiteral("?") : e.text();
        }
    }
    // An operator with a server account, logged in by loginAs(who, its password).
    QString account(const char* suffix, const char* pw, int usrAdmin = 0, const QString& role = {}) {
        QString who = login(suffix);
        addRow(who, usrAdmin, role);
        const QString secret = password(pw);
        EXPECT_EQ(dm_->AddServerUser(who, QString(), QString(), QString(), secret), 1);
        passwords_[who] = secret;
        return who;
    }
    bool enter(const QString& who) { return loginAs(who, passwords_.value(who)); }
    QString iduz(const QString& who) {
        return rows(dm_->IBDatabaseZORV(), QStringLiteral("SELECT IDUZ FROM MYUSERS WHERE LOGUZ = :N"), who)
            .value(0);
    }
    // The right of the approval window, for the row of a user or a profile.
    void grantApproval(const QString& id) {
        adminExec(QStringLiteral("INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO, CPRAWO) "
                                 "VALUES (%1, %2, GEN_ID(GNKL_PRAWA_USER, 1), '%3', 1, '')")
                      .arg(id)
                      .arg(core::TDM::ProgramNumber)
                      .arg(schema::TransferApprovalRight()));
    }
    // An approved transfer (ZATW "T") or one waiting for approval, in PRZELEWY or ARCHPRZEL.
    void transfer(const char* table, int key, bool approved) {
        adminExec(
            QStringLiteral(
                "INSERT INTO %1 (KLUCZ, NPRZEL, DATA, DATATRAN, KOD, KWOTA, KWOTA_VAT, NAZWA_1W, KONTO_W, "
                "BANK_W, NASZBANK, TYTULEM1, TYTULEM2, NIP, NR_FAKTURY, SPLIT, EXPORT, WYBOR, ZATW) "
                "VALUES (%2, 'P26/%2', '2026-05-10', '2026-05-14', 501, 1000, 230, 'Hurtownia Łódź', "
                "'61109010140000071219812874', '', 1, 'Zapłata za FV/1', '', '5260250274', 'FV/1', 0, 0, "
                "0, '%3')")
                .arg(QLatin1String(table))
                .arg(key)
                .arg(approved ? QStringLiteral("T") : QStringLiteral(" ")));
    }
    QString approval(const char* table, int key) {
        return rows(dm_->IBDatabaseZORV(), QStringLiteral("SELECT TRIM(ZATW) FROM %1 WHERE NPRZEL = 'P26/%2'")
                                               .arg(QLatin1String(table))
                                               .arg(key))
            .value(0);
    }
    void resetTransfers() {
        connectAsServerAdmin();
        adminExec(QStringLiteral("DELETE FROM PRZELEWY"));
        adminExec(QStringLiteral("DELETE FROM ARCHPRZEL"));
        for (const char* table : {"PRZELEWY", "ARCHPRZEL"}) {
            transfer(table, 1, true);
            transfer(table, 2, false);
        }
    }

    QHash<QString, QString> passwords_;
};

// The operator who changed the account and the amount of an approved transfer
// used to leave it approved for the next bank file.
TEST_F(ServerGuards, AnApprovedTransferLosesItsApprovalWhenAnOperatorChangesWhatTheBankReads) {
    const QString op = account("OP", "Operator#1");
    struct Case {
        const char* what;
        const char* set;
        bool keeps;
    } cases[] = {
        {"account and amount", "KONTO_W = 'PL00102020100000000000000001', KWOTA = 99999", false},
        {"payee", "NAZWA_1W = 'Inna Firma'", false},
        {"contractor", "KOD = 502", false},
        {"account alone", "KONTO_W = '10102010260000190201234567'", false},
        {"higher amount", "KWOTA = 1000.01", false},
        {"title", "TYTULEM2 = 'i jeszcze cos'", false},
        {"execution date", "DATATRAN = '2026-06-01'", false},
        {"issue date", "DATA = '2026-05-11'", false},
        {"split payment", "SPLIT = 1", false},
        {"VAT amount", "KWOTA_VAT = 0", false},
        {"NIP of the split payment", "NIP = '1234567890'", false},
        {"invoice of the split payment", "NR_FAKTURY = 'FV/9'", false},
        {"approved again in the same statement", "ZATW = 'T', KONTO_W = '10102010260000190201234567'", false},
        {"lower amount", "KWOTA = 600", true},
        {"the same account with blanks", "KONTO_W = '61 1090 1014 0000 0712 1981 2874'", true},
        {"export marks", "EXPORT = 1, PLIK = 'ELIXIR.TXT', WYBOR = 0, RO_PRZEKAZ = 1", true},
        {"the payee's bank filled by the export", "BANK_W = 'Santander'", true},
        {"our own bank", "NASZBANK = 2", true},
        {"printed", "DRUK = 'T'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTransfers();
        ASSERT_TRUE(enter(op)) << ui_->messages().join('\n').toStdString();
        ASSERT_EQ(currentRole(), op + QStringLiteral("/ROLA_SELECT"));
        for (const char* table : {"PRZELEWY", "ARCHPRZEL"}) {
            SCOPED_TRACE(table);
            EXPECT_EQ(attempt(QStringLiteral("UPDATE %1 SET %2 WHERE ZATW = 'T'")
                                  .arg(QLatin1String(table), QLatin1String(c.set))),
                      QString());
            EXPECT_EQ(approval(table, 1), c.keeps ? QStringLiteral("T") : QString());
        }
    }
}

// Approving is the approvers' own: an operator whose rights (or whose
// profile's) grant the approval window, and the administrators. The roads of
// the program (approval, refusal, withdrawal) pass for an approver.
TEST_F(ServerGuards, OnlyAnApproverApprovesATransfer) {
    const QString op = account("OP", "Operator#2"), approver = account("ZATW", "Zatwierdza#3"),
                  profiled = account("PROF", "Profil#4"),
                  boss = account("SZEF", "Szef#5", 1, QStringLiteral("ADMINISTRATOR"));
    grantApproval(iduz(approver));
    // A profile row holds the right; its member takes it from there.
    const QString profile = login("KSIEG");
    adminExec(QStringLiteral("INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, PROFIL, NAZWISKO) "
                             "VALUES (GEN_ID(GEN_IDUZ, 1), 1, :N, :N, 'Księgowość')"),
              profile);
    grantApproval(rows(dm_->IBDatabaseZORV(),
                       QStringLiteral("SELECT IDUZ FROM MYUSERS WHERE TYP = 1 AND "
                                      "PROFIL = :N"),
                       profile)
                      .value(0));
    adminExec(QStringLiteral("UPDATE MYUSERS SET PROFIL = :N WHERE LOGUZ = '%1'").arg(profiled), profile);
    // A right that is not granted (level 0) or another right grants nothing.
    for (const auto& [right, level] : {std::pair{"P_7310", 0}, std::pair{"P_7300", 1}})
        adminExec(QStringLiteral("INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO, CPRAWO) "
                                 "VALUES (%1, %2, GEN_ID(GNKL_PRAWA_USER, 1), '%3', %4, '')")
                      .arg(iduz(op))
                      .arg(core::TDM::ProgramNumber)
                      .arg(QLatin1String(right))
                      .arg(level));
    struct Case {
        QString who;
        bool approves;
    } cases[] = {{op, false}, {approver, true}, {profiled, true}, {boss, true}};
    const QString approve =
        QStringLiteral("UPDATE %1 SET ZATW = 'T', OPERATOR = 'X', BLOK = 0 WHERE NPRZEL = 'P26/2'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who.toStdString());
        resetTransfers();
        ASSERT_TRUE(enter(c.who)) << ui_->messages().join('\n').toStdString();
        for (const char* table : {"PRZELEWY", "ARCHPRZEL"}) {
            SCOPED_TRACE(table);
            const QString refusal = attempt(approve.arg(QLatin1String(table)));
            if (c.approves) {
                EXPECT_EQ(refusal, QString());
                EXPECT_EQ(approval(table, 2), QStringLiteral("T"));
                // His own change of an approved transfer keeps it approved; the
                // program withdraws the approval itself where it must.
                EXPECT_EQ(attempt(QStringLiteral("UPDATE %1 SET KWOTA = 5000 WHERE NPRZEL = 'P26/1'")
                                      .arg(QLatin1String(table))),
                          QString());
                EXPECT_EQ(approval(table, 1), QStringLiteral("T"));
            } else {
                EXPECT_TRUE(refusal.contains(QString::fromUtf8(kApprovalRefused))) << refusal.toStdString();
                EXPECT_EQ(approval(table, 2), QString());
                // Approving an approved transfer after changing it is refused too,
                // and the other ways of the approval window stay his.
                EXPECT_EQ(attempt(QStringLiteral("UPDATE %1 SET ZATW = ' ', BLOK = 1 WHERE NPRZEL = 'P26/1'")
                                      .arg(QLatin1String(table))),
                          QString());
                EXPECT_NE(attempt(QStringLiteral("UPDATE %1 SET ZATW = 'T' WHERE NPRZEL = 'P26/1'")
                                      .arg(QLatin1String(table))),
                          QString());
                EXPECT_EQ(approval(table, 1), QString());
            }
        }
    }
}

// A new issued transfer is born approved only from an approver, or when the
// firm needs no approval of transfers at all; otherwise it waits for one.
TEST_F(ServerGuards, ANewTransferIsBornApprovedOnlyFromAnApprover) {
    const QString op = account("OP", "Operator#14"), approver = account("ZATW", "Zatwierdza#15");
    grantApproval(iduz(approver));
    const QString insert =
        QStringLiteral("INSERT INTO PRZELEWY (NPRZEL, DATA, KOD, KWOTA, NAZWA_1W, KONTO_W, ZATW) "
                       "VALUES (:N, '2026-05-10', 501, 99999, 'Ktoś', 'PL00102020100000000000000001', 'T')");
    const auto born = [&](const char* number) {
        return rows(dm_->IBDatabaseZORV(),
                    QStringLiteral("SELECT TRIM(ZATW) FROM PRZELEWY WHERE NPRZEL = :N"),
                    QString::fromLatin1(number))
            .value(0, QStringLiteral("<none>"));
    };
    ASSERT_TRUE(enter(op));
    EXPECT_EQ(attempt(insert, QStringLiteral("OP/1")), QString());
    EXPECT_EQ(born("OP/1"), QString());
    ASSERT_TRUE(enter(approver));
    EXPECT_EQ(attempt(insert, QStringLiteral("ZATW/1")), QString());
    EXPECT_EQ(born("ZATW/1"), QStringLiteral("T"));

    // Only an administrator switches the approval off; anyone may save it
    // unchanged or switch it back on.
    ASSERT_TRUE(enter(op));
    const auto writeSetting = [&](bool on) {
        try {
            core::ParamStore().WriteValue(QStringLiteral("BEZ_ZATW_PRZEL"), on, core::KindBoolean,
                                          core::ScopeGlobal);
            return QString();
        } catch (const fb::Error& e) {
            return e.text();
        }
    };
    EXPECT_EQ(writeSetting(false), QString());
    EXPECT_TRUE(writeSetting(true).contains(QString::fromUtf8(kSettingsRefused)));
    EXPECT_EQ(writeSetting(false), QString());
    EXPECT_NE(attempt(QStringLiteral("UPDATE PARAMETRY SET PINTEGER = 1 WHERE NAZWA = 'BEZ_ZATW_PRZEL'")),
              QString());
    connectAsServerAdmin();
    core::ParamStore().WriteValue(QStringLiteral("BEZ_ZATW_PRZEL"), true, core::KindBoolean,
                                  core::ScopeGlobal);
    ASSERT_TRUE(enter(op));
    EXPECT_EQ(writeSetting(true), QString()) << "the same value saved again";
    EXPECT_EQ(attempt(insert, QStringLiteral("OP/2")), QString());
    EXPECT_EQ(born("OP/2"), QStringLiteral("T"));
    connectAsServerAdmin();
}

// Every setting of the section USLUGI points the program at a server: only an
// administrator writes it, and the rate address is https:// for him too.
TEST_F(ServerGuards, TheServiceSectionIsTheAdministratorsAndTheRateAddressIsHttps) {
    const QString op = account("OP", "Operator#6"),
                  boss = account("SZEF", "Szef#7", 1, QStringLiteral("ADMINISTRATOR"));
    core::TParam& p = core::ParamStore();
    p.WriteGlobalValue(QStringLiteral("AdresKursowNBP"), QStringLiteral("USLUGI"),
                       QStringLiteral("https://www.nbp.pl/kursy/xml/"), core::KindString);
    p.WriteGlobalValue(QStringLiteral("InnaUsluga"), QStringLiteral("USLUGI"),
                       QStringLiteral("https://a.pl/"), core::KindString);

    ASSERT_TRUE(enter(op));
    const char* insertRow = "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) VALUES ('KOMP_1', "
                            "'USLUGI', 'ADRESKURSOWNBP', 'https://zly.example.pl/')";
    const char* refused[] = {
        "UPDATE PARAMETRY SET PSTRING = 'https://kursy.zly.example.pl/' WHERE NAZWA = 'ADRESKURSOWNBP'",
        "UPDATE PARAMETRY SET PSTRING = 'https://zly.example.pl/' WHERE NAZWA = 'INNAUSLUGA'",
        "DELETE FROM PARAMETRY WHERE NAZWA = 'ADRESKURSOWNBP'",
        "UPDATE PARAMETRY SET SEKCJA = 'FK' WHERE NAZWA = 'ADRESKURSOWNBP'",
        insertRow,
    };
    for (const char* sql : refused) {
        const QString refusal = attempt(QString::fromLatin1(sql));
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(kSettingsRefused)))
            << sql << ": " << refusal.toStdString();
    }
    EXPECT_THROW(p.WriteGlobalValue(QStringLiteral("AdresKursowNBP"), QStringLiteral("USLUGI"),
                                    QStringLiteral("https://kursy.zly.example.pl/"), core::KindString),
                 fb::Error);

    ASSERT_TRUE(enter(boss));
    p.WriteGlobalValue(QStringLiteral("AdresKursowNBP"), QStringLiteral("USLUGI"),
                       QStringLiteral("https://kursy.example.pl/xml/"), core::KindString);
    const QString http = attempt(QStringLiteral(
        "UPDATE PARAMETRY SET PSTRING = 'http://kursy.example.pl/' WHERE NAZWA = 'ADRESKURSOWNBP'"));
    EXPECT_TRUE(http.contains(QString::fromUtf8(kHttpsRefused))) << http.toStdString();

    connectAsServerAdmin();
    EXPECT_EQ(rows(dm_->IBDatabaseZORV(),
                   QStringLiteral("SELECT TRIM(LOKALIZACJA) || ':' || TRIM(PSTRING) FROM PARAMETRY "
                                  "WHERE SEKCJA = 'USLUGI' ORDER BY NAZWA")),
              (QStringList{"GLOBAL:https://kursy.example.pl/xml/", "GLOBAL:https://a.pl/"}));
    EXPECT_NE(
        attempt(QStringLiteral(
            "UPDATE PARAMETRY SET PSTRING = 'http://kursy.example.pl/' WHERE NAZWA = 'ADRESKURSOWNBP'")),
        QString())
        << "not even the database owner";
}

// The old password columns take no password from an operator, not even for his
// own row; a password found there before the guard existed is not sealed as a
// secret of the administrator's.
TEST_F(ServerGuards, TheOldPasswordColumnsTakeNoPasswordFromAnOperator) {
    const QString op = account("OP", "Operator#8");
    adminExec(QStringLiteral("INSERT INTO ZAKLADY (ZAKLAD, NAZWA, HASLO) VALUES ('01', 'Oddział', '')"));
    ASSERT_TRUE(enter(op));
    const QString refused[] = {
        QStringLiteral("UPDATE ZAKLADY SET HASLO = 'x' WHERE ZAKLAD = '01'"),
        QStringLiteral("INSERT INTO ZAKLADY (ZAKLAD, NAZWA, HASLO) VALUES ('02', 'Filia', 'x')"),
        QStringLiteral("UPDATE MYUSERS SET PEF_HASLO = 'x' WHERE LOGUZ = '%1'").arg(op),
    };
    for (const QString& sql : refused) {
        const QString refusal = attempt(sql);
        // His own row's column is not even his to update; the guard stands behind that right.
        if (sql.contains(QStringLiteral("PEF_HASLO"))) {
            EXPECT_NE(refusal, QString());
            continue;
        }
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(kSecretsRefused)))
            << sql.toStdString() << ": " << refusal.toStdString();
    }
    // Everything else of the rows stays his to change.
    EXPECT_EQ(
        attempt(QStringLiteral("UPDATE ZAKLADY SET NAZWA = 'Oddział 1', HASLO = '' WHERE ZAKLAD = '01'")),
        QString());
    EXPECT_EQ(attempt(QStringLiteral("INSERT INTO ZAKLADY (ZAKLAD, NAZWA) VALUES ('03', 'Magazyn')")),
              QString());

    // A database from before the guard: what the column holds then may be anybody's.
    connectAsServerAdmin();
    adminExec(QStringLiteral("DROP TRIGGER TRG_ZAKLADY_HASLO"));
    ASSERT_TRUE(enter(op));
    EXPECT_EQ(attempt(QStringLiteral("UPDATE ZAKLADY SET HASLO = 'podrzucone' WHERE ZAKLAD = '03'")),
              QString());
    connectAsServerAdmin();
    schema::EnsureSecurityObjects(*dm_);
    EXPECT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages().value(0).contains(QStringLiteral("ZAKLADY.HASLO (03)")))
        << ui_->messages().join('\n').toStdString();
    EXPECT_EQ(
        rows(dm_->IBDatabaseZORV(),
             QStringLiteral("SELECT (SELECT COUNT(*) FROM ZAKLADY WHERE COALESCE(HASLO, '') <> '') + "
                            "(SELECT COUNT(*) FROM SEKRETY WHERE TABELA = 'ZAKLADY') FROM RDB$DATABASE")),
        QStringList{"0"});
    // The guard stands again, and what an administrator writes now is moved.
    ASSERT_TRUE(enter(op));
    EXPECT_NE(attempt(QStringLiteral("UPDATE ZAKLADY SET HASLO = 'x' WHERE ZAKLAD = '03'")), QString());
    connectAsServerAdmin();
    ui_->clear();
    adminExec(QStringLiteral("UPDATE ZAKLADY SET HASLO = 'od szefa' WHERE ZAKLAD = '01'"));
    schema::EnsureSecurityObjects(*dm_);
    EXPECT_EQ(ui_->messages(), QStringList());
    EXPECT_EQ(core::ReadSecret(*dm_, core::kSecretPlant, QStringLiteral("01")), QStringLiteral("od szefa"));
}

// On the server as on the embedded engine (schema/triggers/OperatorGuardsTest):
// an operator logged in with his own account changes no FTP or backup
// setting and reads no FTP password, writes no report definition, rewrites
// no row of the change log and cannot make one claim another login, and a
// payment code he changes takes the approval away.
TEST_F(ServerGuards, AnOperatorReachesNoFtpSettingReportTextOrLogRow) {
    const QString op = account("OP", "Operator#16");
    core::TParam& p = core::ParamStore();
    p.WriteGlobalValue(QStringLiteral("FTP_HOST_CENNIK"), QStringLiteral("FTP"),
                       QStringLiteral("ftp.firma.pl"), core::KindString);
    core::StoreFtpPassword(*dm_, QStringLiteral("FTP_HASLO_CENNIK"), password("Ftp#17"));
    adminExec(QStringLiteral("INSERT INTO RAPDOWOLNY (TYP, LP, TYTUL, TRESC) VALUES ('W1', 1, 'R', "
                             "'select 1 from rdb$database')"));
    resetTransfers();

    ASSERT_TRUE(enter(op)) << ui_->messages().join('\n').toStdString();
    EXPECT_EQ(core::ReadFtpPassword(*dm_, QStringLiteral("FTP_HASLO_CENNIK")), QString());
    const QString refused[] = {
        QStringLiteral("UPDATE PARAMETRY SET PSTRING = 'zly.example.pl' WHERE NAZWA = 'FTP_HOST_CENNIK'"),
        QStringLiteral("UPDATE RAPDOWOLNY SET TRESC = 'select 2 from rdb$database'"),
        QStringLiteral("UPDATE COROBIL SET OPIS = 'inny'"),
        QStringLiteral("DELETE FROM COROBIL"),
        QStringLiteral("SELECT WARTOSC FROM P_SEKRET('FTP', 'FTP_HASLO_CENNIK')"),
    };
    for (const QString& sql : refused)
        EXPECT_NE(attempt(sql), QString()) << sql.toStdString();
    EXPECT_EQ(
        attempt(QStringLiteral("INSERT INTO COROBIL (OPERATOR, KIEDY, OPERACJA, OPIS) VALUES ('SYSDBA', "
                               "'2001-01-01', 'X', 'podrobiony')")),
        QString());
    EXPECT_EQ(attempt(QStringLiteral("UPDATE PRZELEWY SET TP = '9Z' WHERE ZATW = 'T'")), QString());
    EXPECT_EQ(approval("PRZELEWY", 1), QString());

    connectAsServerAdmin();
    EXPECT_EQ(
        rows(dm_->IBDatabaseZORV(),
             QStringLiteral("SELECT TRIM(OPERATOR) || IIF(EXTRACT(YEAR FROM KIEDY) > 2001, '', ' 2001') "
                            "FROM COROBIL WHERE OPIS = 'podrobiony'")),
        QStringList{op.left(12)});
    EXPECT_EQ(rows(dm_->IBDatabaseZORV(), QStringLiteral("SELECT TRIM(PSTRING) FROM PARAMETRY WHERE NAZWA = "
                                                         "'FTP_HOST_CENNIK'")),
              QStringList{"ftp.firma.pl"});
}

// A plant's or a shop's password is nobody's own: not even a login named like
// the plant or shop reads it; administrators read it through its own procedure.
// The personnel database's password is every login's, since each replays it.
TEST_F(ServerGuards, PlantAndShopSecretsAreReadByAdministratorsOnly) {
    const QString op = account("OP", "Operator#9"),
                  boss = account("SZEF", "Szef#10", 1, QStringLiteral("ADMINISTRATOR"));
    const QString plant = password("Zaklad#11"), shop = password("Sklep#12"), pef = password("Pef#13"),
                  hr = password("Kadry#14");
    // The plant and the shop coded as the operator's login.
    core::StoreSecret(*dm_, core::kSecretPlant, op, plant);
    core::StoreSecret(*dm_, core::kSecretShop, op, shop);
    core::StoreSecret(*dm_, core::kSecretOperatorPef, op, pef);
    core::StoreSecret(*dm_, core::kSecretHrDatabase, core::kSecretHrDatabase, hr);
    // A personnel row under another key is no one's.
    core::StoreSecret(*dm_, core::kSecretHrDatabase, op, plant);

    ASSERT_TRUE(enter(op));
    EXPECT_EQ(core::ReadOwnSecret(*dm_, core::kSecretOperatorPef), pef);
    EXPECT_EQ(core::ReadOwnSecret(*dm_, core::kSecretHrDatabase), hr);
    // Reading it is not setting it.
    EXPECT_TRUE(attempt(QStringLiteral("EXECUTE PROCEDURE P_USTAW_SEKRET('KADRY', 'KADRY', 'S1:x')"))
                    .contains(QString::fromUtf8(kSecretsRefused)));
    EXPECT_EQ(core::ReadOwnSecret(*dm_, core::kSecretHrDatabase), hr);
    for (const QString& kind : {core::kSecretPlant, core::kSecretShop}) {
        SCOPED_TRACE(kind.toStdString());
        EXPECT_EQ(core::ReadOwnSecret(*dm_, kind), QString());
        EXPECT_THROW(core::ReadSecret(*dm_, kind, op), fb::Error);
        EXPECT_NE(attempt(QStringLiteral("SELECT WARTOSC FROM P_SEKRET('%1', :N)").arg(kind), op), QString());
    }

    ASSERT_TRUE(enter(boss));
    EXPECT_EQ(core::ReadSecret(*dm_, core::kSecretPlant, op), plant);
    EXPECT_EQ(core::ReadSecret(*dm_, core::kSecretShop, op), shop);
    EXPECT_EQ(core::ReadSecret(*dm_, core::kSecretPlant, QStringLiteral("99")), QString());
    connectAsServerAdmin();
}

} // namespace
