// The changes the query viewer offers, without the viewer.
#include "core/writer/ViewerEdits.h"
#include "base/types/Money.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The text must be a valid decimal such as "120.00", because the parse result is dereferenced at
// once.
fb::Value testDecimal(const char* text) {
    return fb::Value(*core::Decimal::parse(QString::fromLatin1(text)));
}

class ViewerEdits : public testsupport::DbTest {
protected:
    // The year is part of the table names, as in FK_ followed by the year, so the tests work on
    // the ledger of the current year.
    QString year() const { return QString::number(QDate::currentDate().year()); }
    // Joins the ledger into one text of KOD:NUMFAK:DATA_FAKTURY entries. The inner query sorts by
    // KLUCZ so that the entries come in a fixed order and can be compared as a whole.
    QString ledgerRows() {
        return scalar(QStringLiteral("SELECT LIST(KOD || ':' || NUMFAK || ':' || DATA_FAKTURY, ',') FROM "
                                     "(SELECT * FROM FK_%1 ORDER BY KLUCZ)")
                          .arg(year()))
            .toString();
    }
};

TEST_F(ViewerEdits, AnOpeningInvoiceGoesOnlyWithItsNumberDateAndContractor) {
    const QString y = year();
    // The first row matches the invoice to be deleted. The other three each differ from it in one
    // thing only, the date, the contractor or the number, so a condition left out of the delete
    // would take one of them too.
    for (const char* row :
         {"7, 'FV/1', '-01-10'", "7, 'FV/1', '-01-11'", "8, 'FV/1', '-01-10'", "7, 'FV/2', '-01-10'"}) {
        QString r = QString::fromLatin1(row);
        // Puts the year in front of the date: '-01-10' becomes the full date, while 'FV/1' has no
        // dash after its quote and stays as it is.
        r.replace(QStringLiteral("'-"), QStringLiteral("'") + y + u'-');
        exec(QStringLiteral("INSERT INTO FK_%1 (KOD, NUMFAK, DATA_FAKTURY) VALUES (%2)").arg(y, r));
    }
    EXPECT_TRUE(core::DeleteOpeningInvoice(dm().IBDatabaseZORV(), y, QStringLiteral("FV/1"),
                                           QDate(y.toInt(), 1, 10), 7));
    EXPECT_EQ(ledgerRows(), QStringLiteral("7:FV/1:%1-01-11,8:FV/1:%1-01-10,7:FV/2:%1-01-10").arg(y));
    // A year without its ledger, or one that is no year, deletes nothing.
    for (const char* bad : {"1901", "2024 OR 1=1", ""})
        EXPECT_FALSE(core::DeleteOpeningInvoice(dm().IBDatabaseZORV(), QString::fromLatin1(bad),
                                                QStringLiteral("FV/2"), QDate(y.toInt(), 1, 10), 7))
            << bad;
    EXPECT_EQ(ledgerRows(), QStringLiteral("7:FV/1:%1-01-11,8:FV/1:%1-01-10,7:FV/2:%1-01-10").arg(y));
}

// The removal keeps the monthly balances as a rebuild from the remaining
// lines makes them, is logged, and leaves a closed month untouched.
TEST_F(ViewerEdits, RemovingAnOpeningInvoiceKeepsTheMonthlyBalancesAndTheLog) {
    const QString y = year();
    // The writer lives on this test's stack but is registered globally, so the registration has to
    // be cleared again before the test returns.
    core::TdmZapis zapis(dm().IBDatabaseZORV());
    core::setDmZapis(&zapis);
    const QString jan = y + QStringLiteral(".01"), feb = y + QStringLiteral(".02");
    // FV/1 has an opening debit of 120.00 in January and a payment of 20.00 in February with its
    // counter-entry on account 130. FV/2 puts 50.00 on the same account 201-00007, so that account
    // must keep a January balance after FV/1 is gone.
    struct Line {
        const char* numfak;
        const char* period;
        int rej;
        const char* account;
        const char* wn;
        const char* ma;
    } lines[] = {{"FV/1", ".01", 0, "201-00007", "120.00", "0"},
                 {"FV/1", ".02", 3, "201-00007", "0", "20.00"},
                 {"FV/1", ".02", 3, "130", "20.00", "0"},
                 {"FV/2", ".01", 0, "201-00007", "50.00", "0"}};
    for (const Line& l : lines)
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO FK_%1 (KOD, NUMFAK, DATA_FAKTURY, ROKMC, REJ, KONTO, KWOTA_WN, "
                           "KWOTA_MA, TYP_FK, NR_DOWODU) VALUES (7, :N, :D, :P, :R, :K, :WN, :MA, '1', "
                           "'STAN POCZ')")
                .arg(y),
            {{QStringLiteral("N"), QString::fromLatin1(l.numfak)},
             {QStringLiteral("D"), QDate(y.toInt(), 1, 10)},
             {QStringLiteral("P"), y + QString::fromLatin1(l.period)},
             {QStringLiteral("R"), l.rej},
             {QStringLiteral("K"), QString::fromLatin1(l.account)},
             {QStringLiteral("WN"), testDecimal(l.wn)},
             {QStringLiteral("MA"), testDecimal(l.ma)}});
    // Gives the balances as account@month=opening debit/opening credit/debit/credit. Rows with
    // four zeros are left out, so a balance brought down to zero equals one that has no row.
    // COALESCE is needed because joining a NULL into a text makes the whole text NULL.
    const auto balances = [&] {
        return scalar(QStringLiteral(
                          "SELECT LIST(TRIM(KONTO) || '@' || ROKMC || '=' || COALESCE(KWOTA_WN0, 0) || "
                          "'/' || COALESCE(KWOTA_MA0, 0) || '/' || COALESCE(KWOTA_WN, 0) || '/' || "
                          "COALESCE(KWOTA_MA, 0), ',') FROM (SELECT * FROM FKMIES%1 WHERE "
                          "COALESCE(KWOTA_WN0, 0) <> 0 OR COALESCE(KWOTA_MA0, 0) <> 0 OR "
                          "COALESCE(KWOTA_WN, 0) <> 0 OR COALESCE(KWOTA_MA, 0) <> 0 ORDER BY KONTO, "
                          "ROKMC)")
                          .arg(y))
            .toString();
    };
    // Recomputes both months from the ledger and returns the result in the same form.
    const auto rebuilt = [&] {
        for (const QString& p : {jan, feb})
            EXPECT_TRUE(zapis.RebuildMonthBalances(p, y));
        return balances();
    };
    // The lines were inserted by plain SQL, so this first rebuild gives the removal balances to
    // start from.
    rebuilt();

    // A closed February refuses the whole removal.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', '1')").arg(feb));
    // Drops earlier messages, so that the check below sees only what the refusal itself says.
    ui().clear();
    EXPECT_FALSE(core::DeleteOpeningInvoice(dm().IBDatabaseZORV(), y, QStringLiteral("FV/1"),
                                            QDate(y.toInt(), 1, 10), 7));
    EXPECT_FALSE(ui().messages().isEmpty());
    // Only two of the three lines lie in closed February, yet the January line stays as well: the
    // removal is all or nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FK_%1 WHERE NUMFAK = 'FV/1'").arg(y)).toInt(), 3);
    // Opens February again, so the same call can now succeed.
    exec(QStringLiteral("DELETE FROM ENDMCAFK"));

    EXPECT_TRUE(core::DeleteOpeningInvoice(dm().IBDatabaseZORV(), y, QStringLiteral("FV/1"),
                                           QDate(y.toInt(), 1, 10), 7));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FK_%1 WHERE NUMFAK = 'FV/1'").arg(y)).toInt(), 0);
    // The balances must be read before rebuilt() runs, because the rebuild overwrites what the
    // removal left.
    const QString kept = balances();
    EXPECT_EQ(kept, rebuilt());
    // Of the 170.00 in January only the 50.00 of FV/2 remains. The check stops at the point, so
    // the number of decimals shown does not matter.
    EXPECT_TRUE(kept.contains(QStringLiteral("201-00007@") + jan + QStringLiteral("=50.")))
        << kept.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(TRIM(PROGRAM) || ':' || OPIS) FROM COROBIL WHERE OPERACJA = "
                                    "'WINDYKACJE'"))
                  .toString(),
              QStringLiteral("FK:Usunięto STAN POCZ faktury FV/1 kontrahenta 7 z FK_") + y);
    core::setDmZapis(nullptr);
}

TEST_F(ViewerEdits, OnlyAUserTableIsEmptiedAndOnlyAnExistingObjectDropped) {
    exec(QStringLiteral("CREATE TABLE VE_ROWS (ID INTEGER)"));
    exec(QStringLiteral("INSERT INTO VE_ROWS (ID) VALUES (1)"));
    exec(QStringLiteral("CREATE VIEW VE_VIEW AS SELECT ID FROM VE_ROWS"));
    // A view, a system table and an unknown name are refused. VE_ROWS comes last, so its row is
    // still there while the view over it is tried.
    struct Case {
        const char* name;
        bool emptied;
    } cases[] = {{"VE_VIEW", false}, {"RDB$ROLES", false}, {"NO_SUCH_TABLE", false}, {"VE_ROWS", true}};
    for (const Case& c : cases)
        EXPECT_EQ(core::EmptyUserTable(dm().IBDatabaseZORV(), QString::fromLatin1(c.name)), c.emptied)
            << c.name;
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VE_ROWS")).toInt(), 0);
    // The refusal must also have left the system table's rows in place, not just returned false.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$ROLES")).toInt(), 0);

    exec(QStringLiteral("CREATE PROCEDURE VE_PROC AS BEGIN END"));
    EXPECT_FALSE(core::DropTriggerOrProcedure(dm().IBDatabaseZORV(), QStringLiteral("VE_NONE")));
    EXPECT_TRUE(core::DropTriggerOrProcedure(dm().IBDatabaseZORV(), QStringLiteral("VE_PROC")));
    // Looks in the database catalogue, so the return value alone is not taken as proof of the
    // drop.
    EXPECT_FALSE(fb::Catalogue(dm().IBDatabaseZORV()).procedure(QStringLiteral("VE_PROC")));
}

} // namespace
