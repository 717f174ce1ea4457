// The full structure check on a new database, as the first start by the
// administrator runs it: what it leaves, against the schema transcription; a
// second check that changes nothing; and operators under their roles.
#include "admin/windows/fInicjujTabele.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "payments/notes/TransferNotes.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/Udfs.h"
#include "tests/support/Catalogue.h"
#include "tests/support/SchemaListing.h"
#include "tests/support/TestDb.h"

#include <QFile>

using schematest::rows;
using testsupport::Catalogue;

namespace {

// The template is the database that two starts of the program by the
// administrator leave on an empty working folder: created at the first, then
// prepared by the start-up check and the unattended structure check.
class FullCheck : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::LoadActiveMonth();
        dm().GrantTableRightsHook = schema::GrantTableRights;
        dm().StructureCheckHook = admin::TfmInicjujTabele::CheckStructure;
    }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    int year() const { return core::g().ActiveMonth.mid(2, 4).toInt(); }

    // Every table with its columns, indexes, triggers and row count, and every sequence's value.
    QStringList snapshot() {
        const QStringList tables =
            rows(db(), QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                      "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
        QStringList s = testsupport::tablesSnapshot(db(), tables) +
                        testsupport::sequenceValues(db(), testsupport::userSequences(db()));
        for (const QString& t : tables)
            s << t + QStringLiteral(" rows ") +
                     rows(db(), QStringLiteral("SELECT COUNT(*) FROM ") + t).join(u',');
        return s;
    }
    void addOperator(int id, const char* login, int usrAdmin) {
        exec(QStringLiteral("INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZWISKO, USRADMIN, ROLA, KOMUNIKAT) "
                            "VALUES (%1, 0, '%2', 'Test', %3, '', 0)")
                 .arg(id)
                 .arg(QLatin1String(login))
                 .arg(usrAdmin));
    }
    QStringList rolesOf(const char* login) {
        return rows(
            db(),
            QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) || IIF(RDB$GRANT_OPTION = 2, ' admin', '') "
                           "FROM RDB$USER_PRIVILEGES WHERE RDB$USER = :N AND RDB$PRIVILEGE = 'M' "
                           "ORDER BY 1"),
            QLatin1String(login));
    }
};

TEST_F(FullCheck, LeavesTheTranscribedSchemaAndASecondCheckChangesNothing) {
    // Under the default profile every transcribed table of the structure
    // check's road exists with its columns, types, NOT NULL flags and indexes.
    const testsupport::ExpectedSchema& expected = testsupport::ExpectedSchema::get();
    const Catalogue catalogue = Catalogue::read(db());
    QStringList diffs;
    for (const QString& t : expected.defaultTables()) {
        if (t.contains(QStringLiteral("<XXXX>"))) continue; // statement tables are made on demand
        std::vector<testsupport::ExpectedColumn> columns;
        for (const auto& c : expected.columnsOf(t))
            if (c.defaultPresent) columns.push_back(c);
        std::vector<testsupport::ExpectedIndex> indexes;
        for (const auto& x : expected.indexesOf(t))
            if (x.defaultPresent) indexes.push_back(x);
        const QString y = QString::number(year());
        diffs << testsupport::compareTable(catalogue, testsupport::fillPlaceholder(t, y), columns, indexes,
                                           y);
    }
    // Tables the transcription leaves to the implementer and the system makes:
    // compared with every transcribed column and index.
    for (const char* t : {"KORFAMK", "TRANSFER", "WYKO_LIM"}) {
        const QString name = QString::fromLatin1(t);
        diffs << testsupport::compareTable(catalogue, name, expected.columnsOf(name),
                                           expected.indexesOf(name), QString::number(year()));
    }
    // Where the system departs from the transcription on purpose.
    const QStringList corrections = {
        // Two workstations never draw the same document number.
        QStringLiteral("LICZNIKDOK: index LICZNIKDOK_LICZNIK_MC_UNQ not expected"),
        // The weighing date index belongs to one installation's switch, off by
        // default; the transcription marks it present under the default profile.
        QStringLiteral("WAZENIA: index idx_Skan10 missing"),
        // A statement-definition account holds a whole pattern of accounts.
        QStringLiteral("DEFWYCIAGI.KONTO: type VARCHAR(100), expected VARCHAR(20)"),
        // A statement row keeps its definition's whole description.
        QStringLiteral("BILRAWYN.OPIS1: type VARCHAR(100), expected VARCHAR(80)"),
        QStringLiteral("BILRAWYN.OPIS2: type VARCHAR(100), expected VARCHAR(80)"),
        // A received invoice keeps the supplier's whole bank account.
        QStringLiteral("FA_KSEF.KONTO: type VARCHAR(30), expected VARCHAR(20)"),
        // A settlement row's payment document holds a payment's document and its line.
        QStringLiteral("RFZAKU.DOW_ZAPL: type VARCHAR(33), expected VARCHAR(20)"),
        QStringLiteral("RFSPRZ.DOW_ZAPL: type VARCHAR(33), expected VARCHAR(20)"),
        // The duplicates check copies a payment document as wide as an invoice number.
        QStringLiteral("TEMP_DIAG66.DOW_ZAPL: type VARCHAR(33), expected VARCHAR(20)"),
        // The sums of an automatic posting belong to the login that computes them.
        QStringLiteral("TEMP_AUTOKS2.KOMPUTER: not expected"),
        QStringLiteral("TEMP_AUTOKS2: index PK on KOMPUTER;KONTO, expected KONTO"),
        // A register's last position is one probe of a descending index.
        QStringLiteral("REJZAK: index IDX_REJZAKLPREJ not expected"),
        QStringLiteral("REJSPRZ: index IDX_REJSPRZLPREJ not expected"),
        QStringLiteral("REJMAG: index IDX_REJMAGLPREJ not expected"),
        // The lines of a booking order name the invoice it is paired with.
        QStringLiteral("FK_") + QString::number(year()) + QStringLiteral(".NR_PKFA: not expected"),
        // A settlement row names the transfer-payment note that wrote or changed it.
        QStringLiteral("ZAPLATY.TP: not expected"),
        QStringLiteral("ZAPLATY.PACZKA_TP: not expected"),
        // An employee carries the payroll account of the sibling program's employee lists.
        QStringLiteral("PRACOW.RACHPRAC: not expected"),
        // A report definition keeps who last changed its text, and when.
        QStringLiteral("RAPDOWOLNY.ZMIENIL: not expected"),
        QStringLiteral("RAPDOWOLNY.ZMIENIONO: not expected"),
        // A default installation keeps the statement batches that a bank report's import needs.
        QStringLiteral("ZAPLATY.PACZKA_WB: not expected"),
        QStringLiteral("ZAPLATY: index idx_ZaplPaczkaWycBanku not expected"),
        QStringLiteral("FK_") + QString::number(year()) + QStringLiteral(".PACZKA_WB: not expected"),
        QStringLiteral("FK_") + QString::number(year()) + QStringLiteral(": index idx_") +
            QString::number(year()) + QStringLiteral("FkPaczkaWB not expected"),
    };
    for (const QString& c : corrections)
        EXPECT_TRUE(diffs.removeOne(c)) << "no longer differs: " << c.toStdString();
    EXPECT_EQ(diffs, QStringList());
    // Work tables the transcription leaves out that the system makes as global
    // temporary tables: the batches a buffered stock issue is split over and
    // the login's rows of the ledger/settlement comparison.
    for (const char* t : {"TEMP_SPRZ1", "TEMP_PSFW"})
        EXPECT_EQ(rows(db(), QStringLiteral(
                                 "SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") +
                                 QString::fromLatin1(t) + u'\''),
                  QStringList{QStringLiteral("4")})
            << t;

    // A second check, with a temporary procedure left by a login, two
    // operators and one of the sibling program's procedures.
    addOperator(9001, "JAN", 0);
    addOperator(9002, "ANNA", 1);
    exec(QStringLiteral("CREATE PROCEDURE P_PROCLOGUSR77 AS BEGIN END"));
    exec(QStringLiteral("CREATE PROCEDURE P_RAPS1X AS BEGIN END"));
    const QStringList before = snapshot();
    ui().clear();
    core::g().UpgradeMarker = 7777;
    dm().ReinitializeTables();
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(core::g().InfoMessage, QStringLiteral("Tabele i procedury przygotowane"));
    EXPECT_EQ(core::g().UpgradeMarker, 0);
    ASSERT_TRUE(dm().connected());
    EXPECT_EQ(snapshot(), before);

    // A database made before the correction lines were a table of the system
    // gets them from the next check.
    exec(QStringLiteral("DROP TABLE KORFAMK"));
    // The same for the transfer-payment notes and the note columns of the settlements.
    exec(QStringLiteral("DROP TABLE TRANSFER"));
    exec(QStringLiteral("ALTER TABLE ZAPLATY DROP TP, DROP PACZKA_TP"));
    // And for the payroll account of the employees.
    exec(QStringLiteral("ALTER TABLE PRACOW DROP RACHPRAC"));
    // And for the data-warehouse tables, which the transcription does not hold.
    for (const char* t : {"HDMPK", "HDKON", "KONTHD"})
        exec(QStringLiteral("DROP TABLE ") + QString::fromLatin1(t));
    core::g().UpgradeMarker = 7777;
    dm().ReinitializeTables();
    EXPECT_EQ(ui().messages(), QStringList());
    const QString korfamk = QStringLiteral("KORFAMK");
    EXPECT_EQ(testsupport::compareTable(Catalogue::read(db()), korfamk, expected.columnsOf(korfamk),
                                        expected.indexesOf(korfamk), QString::number(year())),
              QStringList());
    const QString transfer = QStringLiteral("TRANSFER");
    EXPECT_EQ(testsupport::compareTable(Catalogue::read(db()), transfer, expected.columnsOf(transfer),
                                        expected.indexesOf(transfer), QString::number(year())),
              QStringList());
    EXPECT_EQ(
        rows(db(), QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                  "RDB$RELATION_NAME = 'ZAPLATY' AND RDB$FIELD_NAME IN ('TP', 'PACZKA_TP') "
                                  "ORDER BY 1")),
        (QStringList{"PACZKA_TP", "TP"}));
    EXPECT_EQ(rows(db(), QStringLiteral(
                             "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$FIELDS F JOIN RDB$RELATION_FIELDS R ON "
                             "R.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME WHERE R.RDB$RELATION_NAME = "
                             "'PRACOW' AND R.RDB$FIELD_NAME = 'RACHPRAC'")),
              QStringList{"7"});
    EXPECT_EQ(rows(db(), QStringLiteral(
                             "SELECT TRIM(C.RDB$RELATION_NAME) || ':' || TRIM(I.RDB$FIELD_NAME) FROM "
                             "RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS I ON I.RDB$INDEX_NAME = "
                             "C.RDB$INDEX_NAME WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND "
                             "C.RDB$RELATION_NAME IN ('HDMPK', 'HDKON', 'KONTHD') ORDER BY 1")),
              (QStringList{"HDKON:KONTO", "HDKON:ROKMC", "HDMPK:MPKHD", "KONTHD:KONTO", "KONTHD:ROKMC"}));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE "
                                        "RDB$PROCEDURE_NAME IN ('P_PROCLOGUSR77', 'P_RAPS1X')")),
              QStringList{"P_RAPS1X"});
    EXPECT_EQ(core::ParamStore().ReadInteger(QStringLiteral("START_ROK") + QString::number(year()), 0,
                                             core::ScopeGlobal),
              1);

    // Every operator holds the start-up and the working role, only the
    // administrator the administrator role, nobody anything with the admin option.
    EXPECT_EQ(rolesOf("JAN"), (QStringList{"ROLA_SELECT", "ROLA_STARTOWA"}));
    EXPECT_EQ(rolesOf("ANNA"), (QStringList{"ADMINISTRATOR", "ROLA_SELECT", "ROLA_STARTOWA"}));
    EXPECT_EQ(
        rows(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$GRANT_OPTION = 2")),
        QStringList{"0"});

    // An operator under the working role draws from every sequence of the system.
    fb::Database jan;
    jan.attach(dbPath(), fb::ConnectParams{QStringLiteral("JAN"), QString(), QStringLiteral("ROLA_SELECT")});
    EXPECT_EQ(rows(jan, QStringLiteral("SELECT TRIM(CURRENT_ROLE) FROM RDB$DATABASE")),
              QStringList{"ROLA_SELECT"});
    QStringList refused;
    for (const QString& sequence : testsupport::userSequences(db())) {
        try {
            rows(jan, QStringLiteral("SELECT GEN_ID(") + sequence + QStringLiteral(", 1) FROM RDB$DATABASE"));
        } catch (const fb::Error& e) {
            refused << sequence + QStringLiteral(": ") + e.text();
        }
    }
    EXPECT_EQ(refused, QStringList());

    // The operator books a transfer-payment note: a line on an invoice, the
    // ledger lines, the payment and the partner's item.
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (40, 'Noty', 'D')"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (100, 'Partner')"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (1, 'Odbiorca')"));
    const QDate invoiced(year(), 1, 5);
    fb::execute(db(),
                QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, WARTOSC, ZAPLATA) "
                               "VALUES (1, 2, 'FV/1', :D, 100, 0)"),
                {{QStringLiteral("D"), invoiced}});
    core::g().ActiveYear = QString::number(year());
    {
        core::TdmZapis zapis(jan);
        payments::notes::NoteHeader note;
        note.package = payments::notes::ScratchPackage(9001);
        note.reportDate = core::PeriodFirstDate(core::g().ActiveMonth);
        note.noteDate = note.reportDate;
        note.registerNo = 40;
        note.partnerText = QStringLiteral("100");
        note.noteNo = QStringLiteral("N/1");
        note.amount = core::Money::fromCents(10000);
        payments::notes::NewLine line;
        line.kod = 1;
        line.invoice.kod = 1;
        line.invoice.invoiceDate = invoiced;
        line.numfak = QStringLiteral("FV/1");
        line.amount = core::Money::fromCents(10000);
        line.account = QStringLiteral("201-1");
        ASSERT_TRUE(payments::notes::AddLine(zapis, note, line)) << ui().messages().join(u'\n').toStdString();
        EXPECT_GT(payments::notes::BookNote(zapis, note), 0) << ui().messages().join(u'\n').toStdString();
    }
    EXPECT_EQ(
        rows(db(), QStringLiteral(
                       "SELECT CAST(ZAPLATA AS INTEGER) || ' ' || TP || ' ' || COALESCE(FANO, 0) || ' ' || "
                       "COALESCE(TRIM(OPERATOR), '-') FROM ZAPLATY WHERE KOD IN (1, 100) ORDER BY KOD")),
        (QStringList{"100 1 0 JAN", "0 1 66 JAN"}));
    jan.detach();
}

} // namespace
