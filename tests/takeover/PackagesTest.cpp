// The package links made in the server after a month is taken over: a
// register's package reaching its stock lines, settlement rows and ledger
// lines, new packages of settlement invoices, goods groups, and the month
// re-linking of registers to their stock documents.
#include "tests/takeover/TakeOverFixture.h"

#include "takeover/common/Packages.h"

#include <QFile>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

namespace package = takeover::package;

// The helpers insert rows that agree in KOD 5, the date 10 May 2010 and, where set, document
// fields, so each test decides by the invoice number and a few flags which rows belong together.
class Packages : public TakeOverYearsTest {
protected:
    void SetUp() override {
        TakeOverYearsTest::SetUp();
        // The tables with a year in their name, MAGA2010, FK_2010 and KARTAS2010, and the period
        // 2010.05 used below all depend on this month being active.
        activeMonth(5, 2010);
    }
    // The tests use typz 0 with typs 1 for a sale and 1 with 0 for a receipt. NR_DOK repeats
    // numfak, and the fixed warehouse, direction, document kind and ROBR equal those of the REJMAG
    // rows in the re-linking test; changing one side alone would break that match.
    void stockLine(int key, int pkg, const QString& period, int typz, int typs, const QString& numfak,
                   const QString& asort = QStringLiteral("A1"), int reg = 3, int komputer = 0) {
        exec(QStringLiteral(
                 "INSERT INTO MAGA2010 (KLUCZ, NR_PACZKI, ROKMC, TYPZ, TYPS, TYPM, KOD, NUMFAK, "
                 "DATA_FAKTURY, ASORT, REJ, KOMPUTER, MAGAZYN, KIERUNEK, RODZ_DOK, DATA_DWP, ROBR, "
                 "NR_DOK) VALUES (:K, :P, :R, :Z, :S, 0, 5, :N, '2010-05-10', :A, :REJ, :KOMP, '01', "
                 "'02', 'WZ', '2010-05-10', 2, :N)"),
             {{"K", key},
              {"P", pkg},
              {"R", period},
              {"Z", typz},
              {"S", typs},
              {"N", numfak},
              {"A", asort},
              {"REJ", reg},
              {"KOMP", komputer}});
    }
    void salesRow(int pkg, const QString& numfak, int anul = 0) {
        exec(QStringLiteral(
                 "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, ANUL) VALUES "
                 "(:P, '2010.05', 3, 5, :N, '2010-05-10', :A)"),
             {{"P", pkg}, {"N", numfak}, {"A", anul}});
    }
    // The register is a parameter here, while salesRow() is fixed to 3, because purchase linking
    // can be limited to one register.
    void purchaseRow(int pkg, int reg, const QString& numfak) {
        exec(QStringLiteral(
                 "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, ANUL, KOMPUTER) "
                 "VALUES (:P, '2010.05', :REJ, 5, :N, '2010-05-10', 0, 0)"),
             {{"P", pkg}, {"REJ", reg}, {"N", numfak}});
    }
    // Rows start with package 0, meaning not linked yet. The tests tell settlement rows apart by
    // robr: those with 2 are linked, those with 1 are left alone.
    void payment(int key, int robr, const QString& numfak, int kod = 5) {
        exec(QStringLiteral(
                 "INSERT INTO ZAPLATY (KLUCZ, WSK_ARCH, ROKMC, NR_PACZKI, KOD, ROBR, NUMFAK, "
                 "DATA_FAKTURY, WARTOSC) VALUES (:K, 0, '2010.05', 0, :KOD, :R, :N, '2010-05-10', 1)"),
             {{"K", key}, {"KOD", kod}, {"R", robr}, {"N", numfak}});
    }
    QStringList stock() {
        return rows(QStringLiteral("SELECT KLUCZ, NR_PACZKI FROM MAGA2010 ORDER BY KLUCZ"));
    }
};

TEST_F(Packages, SalesAndPurchasePackagesReachTheirStockLinesAndSettlements) {
    salesRow(500, QStringLiteral("F/1"));
    stockLine(1, 0, QStringLiteral("2010.05"), 0, 1, QStringLiteral("F/1"));
    stockLine(2, 0, QStringLiteral("2010.05"), 1, 0, QStringLiteral("F/1")); // a receipt: not a sale's line
    // Both rows name invoice F/1, but only the one with ROBR 2 may take package 500.
    payment(1, 2, QStringLiteral("F/1"));
    payment(2, 1, QStringLiteral("F/1"));
    ASSERT_TRUE(takeover::RunPackageProcedure(*t, package::SalesToStock, 5));
    EXPECT_EQ(stock(), QStringList({"1|500", "2|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, NR_PACZKI FROM ZAPLATY ORDER BY KLUCZ")),
              QStringList({"1|500", "2|0"}));

    // Both stock lines below carry the default register 3, even the one for Z/4. What limits the
    // linking is therefore the register of the purchase row, not that of the stock line.
    purchaseRow(600, 3, QStringLiteral("Z/3"));
    purchaseRow(700, 4, QStringLiteral("Z/4"));
    stockLine(3, 0, QStringLiteral("2010.05"), 1, 0, QStringLiteral("Z/3"));
    stockLine(4, 0, QStringLiteral("2010.05"), 1, 0, QStringLiteral("Z/4"));
    t->CurrentRegister = 3;
    ASSERT_TRUE(takeover::RunPackageProcedure(*t, package::PurchaseToStock, 5));
    EXPECT_EQ(stock(), QStringList({"1|500", "2|0", "3|600", "4|0"}));
    // Register 0 stands for all registers: now Z/4 of register 4 is linked too, and the link made
    // before stays.
    t->CurrentRegister = 0;
    ASSERT_TRUE(takeover::RunPackageProcedure(*t, package::PurchaseToStock, 5));
    EXPECT_EQ(stock(), QStringList({"1|500", "2|0", "3|600", "4|700"}));
}

TEST_F(Packages, LedgerLinesLinkOnlyToRegistersAlreadyTakenOver) {
    salesRow(500, QStringLiteral("F/1"));
    purchaseRow(600, 4, QStringLiteral("Z/4"));
    // The first line finds its package in the sales register and the second in the purchase
    // register, through one procedure. F/9 is in neither, so it must stay at 0.
    for (const auto& [key, reg, numfak] :
         {std::tuple{1, 3, "F/1"}, std::tuple{2, 4, "Z/4"}, std::tuple{3, 3, "F/9"}})
        exec(QStringLiteral(
                 "INSERT INTO FK_2010 (KLUCZ, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, NR_PACZKI) VALUES "
                 "(:K, '2010.05', :REJ, 5, :N, '2010-05-10', 0)"),
             {{"K", key}, {"REJ", reg}, {"N", QString::fromLatin1(numfak)}});
    ASSERT_TRUE(takeover::RunPackageProcedure(*t, package::RegistersToLedger, 5));
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, NR_PACZKI FROM FK_2010 ORDER BY KLUCZ")),
              QStringList({"1|500", "2|600", "3|0"}));
}

TEST_F(Packages, EverySettlementInvoiceGetsOneNewPackage) {
    payment(1, 2, QStringLiteral("F/1"));
    payment(2, 2, QStringLiteral("F/1"));
    payment(3, 2, QStringLiteral("F/2"));
    payment(4, 1, QStringLiteral("F/1"));
    // The rows with ROBR 2 are grouped by invoice: keys 1 and 2 share one new package and key 3
    // gets another. Key 4 has the number F/1 too, but its ROBR is 1, so it must not join them.
    ASSERT_TRUE(takeover::RunPackageProcedure(*t, package::InvoiceGroups, 0));
    const QStringList p = rows(QStringLiteral("SELECT NR_PACZKI FROM ZAPLATY ORDER BY KLUCZ"));
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_NE(p[0], p[2]);
    EXPECT_NE(p[0], p[3]);
    EXPECT_NE(p[2], p[3]);
    // The rows began with 0, so a positive number proves that a package was really assigned and
    // that the equality above isn't just two untouched rows.
    EXPECT_GT(p[0].toInt(), 0);
}

TEST_F(Packages, GoodsGroupsAreFilledForTheYearsOpeningPeriod) {
    exec(QStringLiteral("INSERT INTO KARTAS2010 (ASORT, GRUPA, JM, TYPASORT) VALUES ('A1', '007', 'kg', 2)"));
    stockLine(1, 0, QStringLiteral("2010.00"), 1, 0, QStringLiteral("BO"));
    stockLine(2, 0, QStringLiteral("2010.05"), 1, 0, QStringLiteral("F/1"));
    // An item missing from the cards takes no group of the item before it.
    stockLine(3, 0, QStringLiteral("2010.00"), 1, 0, QStringLiteral("BO"), QStringLiteral("ZZ"));
    ASSERT_TRUE(takeover::RunPackageProcedure(*t, package::FillGoodsGroups, 0));
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, GRUPA_AS, JM, TYPASORT FROM MAGA2010 ORDER BY KLUCZ")),
              QStringList({"1|007|kg|2", "2|||0", "3|||"}));
}

// The direction is the reverse of SalesToStock: here the register row takes the package of the
// stock line, so F/1 changes from 500 to 900. F/NOSTOCK has no stock line and keeps 501.
TEST_F(Packages, MonthRelinkingTakesTheStockDocumentsPackage) {
    salesRow(500, QStringLiteral("F/1"));
    salesRow(501, QStringLiteral("F/NOSTOCK"));
    stockLine(1, 900, QStringLiteral("2010.05"), 0, 1, QStringLiteral("F/1"));
    // Stock registers: row 800 matches document 950; row 801 matches 802,
    // which another register row already holds.
    stockLine(2, 950, QStringLiteral("2010.05"), 0, 1, QStringLiteral("WZ/1"));
    stockLine(3, 802, QStringLiteral("2010.05"), 0, 1, QStringLiteral("WZ/2"));
    // WZ/2 would move from 801 to 802, but WZ/OTHER already holds that number. It has to keep 801,
    // or two register rows would share one package.
    for (const auto& [pkg, numfak] :
         {std::pair{800, "WZ/1"}, std::pair{801, "WZ/2"}, std::pair{802, "WZ/OTHER"}})
        exec(QStringLiteral(
                 "INSERT INTO REJMAG (NR_PACZKI, ROKMC, MAGAZYN, KIERUNEK, RODZ_DOK, NUMFAK, DATA_DWP, "
                 "ROBR, NR_DOK) VALUES (:P, '2010.05', '01', '02', 'WZ', :N, '2010-05-10', 2, :N)"),
             {{"P", pkg}, {"N", QString::fromLatin1(numfak)}});
    // Must be set before the call, since the copy of the executed SQL, pro.sql, is written to this
    // folder.
    t->ProgramFolder = folder();
    ASSERT_TRUE(takeover::RelinkMonthPackages(*t, 5)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, NR_PACZKI FROM REJSPRZ ORDER BY NUMFAK")),
              QStringList({"F/1|900", "F/NOSTOCK|501"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, NR_PACZKI FROM REJMAG ORDER BY NUMFAK")),
              QStringList({"WZ/1|950", "WZ/2|801", "WZ/OTHER|802"}));
    QFile copy(folder() + QStringLiteral("pro.sql"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy must hold the real table name with the year filled in.
    EXPECT_TRUE(copy.readAll().contains("MAGA2010"));
}

TEST_F(Packages, CopyThatCannotBeWrittenIsReportedAndTheLinkIsDone) {
    salesRow(500, QStringLiteral("F/1"));
    stockLine(1, 900, QStringLiteral("2010.05"), 0, 1, QStringLiteral("F/1"));
    // An ordinary file takes the place of a folder, so nothing can be created under plain/sub,
    // whatever rights the test runs with.
    QFile plain(folder() + QStringLiteral("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    t->ProgramFolder = folder() + QStringLiteral("plain/sub");
    // A failed copy is worth one message but doesn't stop the work: the call still returns true,
    // and the register row moves from 500 to 900.
    ASSERT_TRUE(takeover::RelinkMonthPackages(*t, 5));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().front().startsWith(QStringLiteral("Nie można zapisać pliku ")));
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI FROM REJSPRZ")), QStringList({"900"}));
}

} // namespace
} // namespace takeovertest
