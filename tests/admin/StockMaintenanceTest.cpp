// Goods and contractors without recent turnover marked inactive, one
// warehouse switched to the second valuation method, and the batch rows of
// the stock cards initialised.
#include "admin/repairs/StockMaintenance.h"
#include "admin/windows/fAdminSQLa.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using admin::repairs::YearSpan;

TEST(GoodsCheckSpans, MonthsGoBackFromTheActiveMonthAcrossYears) {
    // The 36 months include the active one: 3 in 2026, 12 each in 2025 and 2024, and 9 from April
    // to December 2023. The spans come newest year first, each with its year and its first and
    // last period.
    EXPECT_EQ(admin::repairs::GoodsCheckSpans(QDate(2026, 3, 1), 36),
              (std::vector<YearSpan>{{"2026", "2026.01", "2026.03"},
                                     {"2025", "2025.01", "2025.12"},
                                     {"2024", "2024.01", "2024.12"},
                                     {"2023", "2023.04", "2023.12"}}));
    EXPECT_EQ(admin::repairs::GoodsCheckSpans(QDate(2026, 12, 1), 1),
              (std::vector<YearSpan>{{"2026", "2026.12", "2026.12"}}));
    // The contractors' date goes back the full count from the active month, so 36 months from
    // March 2026 give 1 March 2023, while the goods' window above begins in April 2023. The second
    // case steps back over the turn of the year.
    EXPECT_EQ(admin::repairs::ContractorsStartDate(QDate(2026, 3, 1), 36), QDate(2023, 3, 1));
    EXPECT_EQ(admin::repairs::ContractorsStartDate(QDate(2026, 1, 1), 1), QDate(2025, 12, 1));
}

class StockMaintenance : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The test year is the newest one with a KARTAS table in the database: characters 7 to 10
        // of "KARTAS2026" give 2026. This ties the tests to the tables that exist and not to the
        // calendar. MAX works on the text because the years have four digits.
        year_ = scalar(QStringLiteral(
                           "SELECT MAX(SUBSTRING(TRIM(RDB$RELATION_NAME) FROM 7 FOR 4)) FROM RDB$RELATIONS "
                           "WHERE RDB$RELATION_NAME STARTING WITH 'KARTAS2'"))
                    .toString();
        y_ = year_.toInt();
        // The active month is held as month and year without a point ("032026"), whereas the
        // tables and per() use "2026.03". Mixing the two forms would match no rows.
        core::g().ActiveMonth = QStringLiteral("03") + year_;
    }
    void TearDown() override {
        // The viewer is reached through instance() and not owned by any test, and its query reads
        // the test's database. It is therefore closed before the base class tears down.
        if (auto* v = ui::TfmViewQuery::instance()) {
            v->close();
            QCoreApplication::processEvents();
        }
        DbTest::TearDown();
    }
    QString per(int year, int month) const {
        // The month is padded to two digits, so March gives "2026.03" and periods sort correctly
        // as text.
        return QStringLiteral("%1.%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    }
    // Rows as "a|b|c", an empty column as nothing.
    QStringList rows(const QString& sql) {
        // The member hides the helper of the same name, hence the qualified call. The replacement
        // works inside the joined row, so "A1|0|<null>" becomes "A1|0|".
        return schematest::rows(dm().IBDatabaseZORV(), sql)
            .replaceInStrings(QStringLiteral("<null>"), QString());
    }
    QAction* item(admin::TfmAdminSQLa& w, const char* name) {
        // Menu commands are looked up by object name, so an action renamed in the window fails
        // here with the name that was asked for.
        auto* a = w.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // The same form in which rows() gives dates, such as "01.01.2001", so the two can be compared
    // as text.
    QString today() const { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }
    QString year_;
    int y_ = 0;
};

TEST_F(StockMaintenance, GoodsWithoutReceiptsInTheMonthsBecomeInactiveAndStaySo) {
    const QString kartas = QStringLiteral("KARTAS") + year_, maga = QStringLiteral("MAGA") + year_,
                  kama = QStringLiteral("KAMA") + year_;
    // Only the stock lines of three years back exist besides this year's.
    const QString old = QStringLiteral("MAGA") + QString::number(y_ - 3);
    // The spans of the two years in between have no stock table, so the check has to pass over
    // them and still reach this one. The table carries just the columns that the inserts below
    // fill.
    exec(QStringLiteral("CREATE TABLE ") + old +
         QStringLiteral(" (KLUCZ INTEGER, ROKMC VARCHAR(7), ASORT VARCHAR(20), TYPM SMALLINT)"));
    struct Item {
        const char* code;
        int inactive;
        const char* blocked;
    };
    // A6 and A8 start inactive with an old blocking date. Without a receipt A6 gets today's date,
    // while A8, which has one, keeps both its flag and its old date: a receipt does not make goods
    // active again.
    for (const Item& i : {Item{"A1", 0, nullptr}, Item{"A2", 0, nullptr}, Item{"A3", 0, nullptr},
                          Item{"A4", 0, nullptr}, Item{"A5", 0, nullptr}, Item{"A6", 1, "2001-01-01"},
                          Item{"A7", 0, nullptr}, Item{"A8", 1, "2001-01-01"}})
        exec(QStringLiteral(
                 "INSERT INTO %1 (ASORT, NAZWA, NIEAKTYWNY, DATA_BLOK) VALUES ('%2', 'Towar %2', %3, %4)")
                 .arg(kartas, QString::fromLatin1(i.code))
                 .arg(i.inactive)
                 .arg(i.blocked ? QStringLiteral("'%1'").arg(QString::fromLatin1(i.blocked))
                                : QStringLiteral("NULL")));
    auto line = [&](const QString& table, int key, const QString& period, const char* code, int typm) {
        exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, ASORT, TYPM) VALUES (%2, '%3', '%4', %5)")
                 .arg(table)
                 .arg(key)
                 .arg(period, QString::fromLatin1(code))
                 .arg(typm));
    };
    // TYPM 1 is a receipt and 2 an issue. With March active and 36 months asked for, the window
    // runs from April three years back to March of the test year, and the lines sit on both sides
    // of each edge.
    line(maga, 1, per(y_, 3), "A1", 1);    // receipt in the active month
    line(old, 2, per(y_ - 3, 4), "A2", 1); // the 36th month back
    line(old, 3, per(y_ - 3, 3), "A3", 1); // the 37th: too old
    line(maga, 4, per(y_, 4), "A4", 1);    // after the active month
    line(maga, 7, per(y_, 3), "A7", 2);    // an issue, no receipt
    line(maga, 8, per(y_, 2), "A8", 1);    // inactive all the same
    // A5 has no stock line at all, only this stock card with TYPM 1, and that alone has to keep it
    // active.
    exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, MAGAZYN, ASORT, TYPM, SP) "
                        "VALUES (5, '%2', '1', 'A5', 1, 5)")
             .arg(kama, per(y_, 3)));

    // The answers are queued before the command starts, because trigger() runs it to the end and
    // the questions are asked inside that call.
    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("36"));
    admin::TfmAdminSQLa w;
    item(w, "mNieaktywneAsortymenty")->trigger();
    EXPECT_TRUE(ui().shown(QStringLiteral("Koniec sprawdzania")));
    // A3, A4 and A7 are marked for three different reasons: a receipt too early, one after the
    // active month, and an issue in place of a receipt. A2, in the earliest month of the window,
    // stays active.
    EXPECT_EQ(rows(QStringLiteral("SELECT ASORT, NIEAKTYWNY, DATA_BLOK FROM ") + kartas +
                   QStringLiteral(" ORDER BY ASORT")),
              (QStringList{QStringLiteral("A1|0|"), QStringLiteral("A2|0|"),
                           QStringLiteral("A3|1|") + today(), QStringLiteral("A4|1|") + today(),
                           QStringLiteral("A5|0|"), QStringLiteral("A6|1|") + today(),
                           QStringLiteral("A7|1|") + today(), QStringLiteral("A8|1|01.01.2001")}));
    auto* viewer = ui::TfmViewQuery::instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->LabelTytul()->text(), QStringLiteral("Nieaktywne asortymenty !"));
    // The viewer shows all inactive goods and not just the newly marked: A3, A4, A6 and A7 from
    // this run, and A8, which was inactive before it.
    EXPECT_EQ(viewer->query().recordCount(), 5);
    EXPECT_TRUE(viewer->query().findField(QStringLiteral("OD_KIEDY")));
}

TEST_F(StockMaintenance, OpenProductionOrdersAndReservedCodesKeepGoodsActiveUnderTheOption) {
    const QString kartas = QStringLiteral("KARTAS") + year_;
    // No item has turnover: only the option decides.
    struct Case {
        const char* code;
        bool inactiveWithOption;
        const char* why;
    };
    // The cases that the option keeps active stand beside near misses, such as a closed order, a
    // fifth character or 590 in the wrong place, so a rule made too wide fails as well as one made
    // too narrow.
    const Case cases[] = {
        {"WG1", false, "finished good of an open production order"},
        {"WG2", true, "finished good of a closed order"},
        {"WG3", true, "finished good of an open order of another kind"},
        {"OB1", false, "material of an open production order"},
        {"OB2", true, "only the finished good of a material row"},
        {"OB3", true, "material of a closed order"},
        {"1234", false, "four characters"},
        {"5678  ", false, "four characters before the trailing blanks"},
        {"12345", true, "five characters"},
        {"123", true, "three characters"},
        {"5901234567890", false, "EAN with the prefix 590"},
        {"5091234567890", true, "another prefix"},
        {"A5900", true, "590 not at the start"},
    };
    // Rows are read back by name, so that no code's trailing blanks need matching.
    for (int i = 0; i < int(std::size(cases)); ++i)
        exec(QStringLiteral("INSERT INTO %1 (ASORT, NAZWA, NIEAKTYWNY) VALUES ('%2', 'T%3', 0)")
                 .arg(kartas, QString::fromLatin1(cases[i].code))
                 .arg(i));
    // WSK_END 0 is an open order and 1 a closed one; the kind ZP counts and ZM does not. OB2
    // appears solely as ASORT_WG of a material row and has no row in ZLEC_WG, so it must not be
    // protected.
    for (const char* sql : {
             "INSERT INTO ZLEC_WG (KLUCZ, RODZAJ, WSK_END, ASORT_WG) VALUES (1, 'ZP', 0, 'WG1')",
             "INSERT INTO ZLEC_WG (KLUCZ, RODZAJ, WSK_END, ASORT_WG) VALUES (2, 'ZP', 1, 'WG2')",
             "INSERT INTO ZLEC_WG (KLUCZ, RODZAJ, WSK_END, ASORT_WG) VALUES (3, 'ZM', 0, 'WG3')",
             "INSERT INTO ZLEC_OBR (KLUCZ, RODZAJ, WSK_END, ASORT, ASORT_WG) VALUES (1,'ZP',0,'OB1','OB2')",
             "INSERT INTO ZLEC_OBR (KLUCZ, RODZAJ, WSK_END, ASORT, ASORT_WG) VALUES (2, 'ZP', 1, 'OB3', 'X')",
         })
        exec(QString::fromLatin1(sql));

    // The names of the goods marked inactive as of the day of the run.
    auto inactive = [&](bool option) {
        core::setProfileOption(QStringLiteral("UsesProductionAwareInactiveGoods"), option);
        // Both runs use the same goods. Without this reset those marked by the first run would
        // still be inactive in the second, and the option would seem to have no effect.
        exec(QStringLiteral("UPDATE ") + kartas + QStringLiteral(" SET NIEAKTYWNY = 0, DATA_BLOK = NULL"));
        // The repair is called directly, without the window and its questions. The day passed in
        // is 15 March of the test year, not today, so the query below counts only goods stamped
        // with the day given here.
        EXPECT_NO_THROW(
            admin::repairs::MarkInactiveGoods(dm().IBDatabaseZORV(), per(y_, 3), 36, QDate(y_, 3, 15)));
        return rows(QStringLiteral("SELECT NAZWA FROM ") + kartas +
                    QStringLiteral(" WHERE NIEAKTYWNY = 1 AND DATA_BLOK = '") + year_ +
                    QStringLiteral("-03-15'"));
    };
    // The two are initialised from left to right, so the run without the option comes first.
    const QStringList off = inactive(false), on = inactive(true);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString name = QStringLiteral("T%1").arg(i);
        // No item has turnover, so without the option all of them must be marked. This also proves
        // that a code missing from the second list was kept by the option and not by a receipt.
        EXPECT_TRUE(off.contains(name)) << cases[i].code << ": without the option only turnover counts";
        EXPECT_EQ(on.contains(name), cases[i].inactiveWithOption) << cases[i].code << ": " << cases[i].why;
    }
}

TEST_F(StockMaintenance, ContractorsWithoutInvoicesSinceTheStartDateBecomeInactive) {
    struct Contractor {
        int kod;
        int inactive;
    };
    // Contractor 4 begins inactive with an old date. Contractor 5 gets no invoice at all and has
    // to be treated like one whose last invoice is too old.
    for (const Contractor& c :
         {Contractor{1, 0}, Contractor{2, 0}, Contractor{3, 0}, Contractor{4, 1}, Contractor{5, 0}})
        exec(QStringLiteral(
                 "INSERT INTO KARTOD (KOD, NAZWA, NIEAKTYWNY, N_ODKIEDY) VALUES (%1, 'K%1', %2, %3)")
                 .arg(c.kod)
                 .arg(c.inactive)
                 .arg(c.inactive ? QStringLiteral("'2001-01-01'") : QStringLiteral("NULL")));
    auto invoice = [&](const char* table, int packet, int kod, QDate day) {
        exec(
            QStringLiteral("INSERT INTO %1 (NR_PACZKI, KOD, NUMFAK, DATA_FAKTURY) VALUES (%2, %3, 'F', '%4')")
                .arg(QString::fromLatin1(table))
                .arg(packet)
                .arg(kod)
                .arg(day.toString(Qt::ISODate)));
    };
    // Counting 36 months back from March gives 1 March three years earlier, and that day itself
    // still counts. The invoice on the day before it does not save contractor 2.
    invoice("REJSPRZ", 1, 1, QDate(y_ - 3, 3, 1)); // the first day counted
    invoice("REJZAK", 2, 2, QDate(y_ - 3, 2, 28)); // the day before
    // This invoice is dated in May, after the active month of March, and still keeps contractor 3
    // active. The contractors' check therefore has no upper limit, unlike the goods' check, where
    // a receipt in April did not help A4.
    invoice("REJZAK", 3, 3, QDate(y_, 5, 10));     // a purchase
    // A recent sale does not bring contractor 4 back: the command leaves both the flag and the old
    // date as they were.
    invoice("REJSPRZ", 4, 4, QDate(y_, 3, 10));    // already inactive

    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("36"));
    admin::TfmAdminSQLa w;
    item(w, "mNieaktywniKontrahenci")->trigger();
    EXPECT_TRUE(ui().shown(QStringLiteral("Koniec sprawdzania")));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KOD, NIEAKTYWNY, N_ODKIEDY FROM KARTOD WHERE KOD <= 5 ORDER BY KOD")),
        (QStringList{QStringLiteral("1|0|"), QStringLiteral("2|1|") + today(), QStringLiteral("3|0|"),
                     QStringLiteral("4|1|01.01.2001"), QStringLiteral("5|1|") + today()}));
    auto* viewer = ui::TfmViewQuery::instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->LabelTytul()->text(), QStringLiteral("Nieaktywni kontrahenci !"));
}

TEST_F(StockMaintenance, TheSwitchRoundsValuesToTheCentAndNamesBatchesByPrice) {
    const QString maga = QStringLiteral("MAGA") + year_, kama = QStringLiteral("KAMA") + year_;
    exec(QStringLiteral(
        "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, METODA, WSK) VALUES ('M1', 'Pierwszy', 1, 'M')"));
    exec(
        QStringLiteral("INSERT INTO KIERUNKI (KIERUNEK, NAZWA, METODA, WSK) VALUES ('M2', 'Drugi', 2, 'M')"));
    EXPECT_TRUE(admin::repairs::UsesFirstMethod(dm().IBDatabaseZORV(), QStringLiteral("M1")));
    EXPECT_FALSE(admin::repairs::UsesFirstMethod(dm().IBDatabaseZORV(), QStringLiteral("M2")));
    // A warehouse that does not exist gives false, the same answer as one on the second method, so
    // false alone does not prove that the code is known.
    EXPECT_FALSE(admin::repairs::UsesFirstMethod(dm().IBDatabaseZORV(), QStringLiteral("M9")));
    const QString p = per(y_, 3);
    // Prices and quantities are passed as text and go into the statement as written, so -0.005 and
    // 0.0049 reach the server without a detour through floating point.
    auto line = [&](int key, const char* mag, int robr, int typm, const char* cena, const char* ilosc) {
        exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, MAGAZYN, ROBR, TYPM, CENA, ILOSC) "
                            "VALUES (%2, '%3', '%4', %5, %6, %7, %8)")
                 .arg(maga)
                 .arg(key)
                 .arg(p, QString::fromLatin1(mag))
                 .arg(robr)
                 .arg(typm)
                 .arg(QString::fromLatin1(cena), QString::fromLatin1(ilosc)));
    };
    // The three prices test the rounding of price times quantity: -0.005 x 1 goes away from zero
    // to -0.01, 12.5 x 3 stays 37.50, and 0.0049 x 1 falls to 0.00. CENA_ZAKUPU keeps the
    // unrounded price.
    line(1, "M1", 1, 1, "-0.005", "1");
    line(2, "M1", 1, 1, "12.5", "3");
    line(3, "M1", 1, 1, "0.0049", "1");
    // This line belongs to the other warehouse and must come out with no purchase price, value or
    // batch.
    line(4, "M2", 1, 1, "7", "1");
    auto card = [&](int key, const char* mag, int typm, const char* sp, const char* day, const char* cena) {
        exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, MAGAZYN, ASORT, TYPM, SP, DATA, CENA) "
                            "VALUES (%2, '%3', '%4', 'A', %5, %6, '%7', %8)")
                 .arg(kama)
                 .arg(key)
                 .arg(p, QString::fromLatin1(mag))
                 .arg(typm)
                 .arg(QString::fromLatin1(sp), QString::fromLatin1(day), QString::fromLatin1(cena)));
    };
    // Card 1 has SP 0 and an old date and is expected to be gone afterwards. Card 4 has the same
    // values in warehouse M2 and has to stay, so the removal is limited to the warehouse being
    // switched.
    card(1, "M1", 2, "0", "2000-01-01", "1");
    // The temporary byte arrays live until the end of the full call, so the pointers stay valid
    // while card() copies them into the statement.
    card(2, "M1", 2, "5", (year_ + QStringLiteral("-03-02")).toLatin1().constData(), "4.25");
    // It has the same period as card 2 but is dated before the first day of that month, and it is
    // left without a batch name. The date counts here and not only ROKMC.
    card(3, "M1", 2, "5", (year_ + QStringLiteral("-02-27")).toLatin1().constData(), "4.25");
    card(4, "M2", 2, "0", "2000-01-01", "1");

    admin::repairs::SwitchToSecondMethod(dm().IBDatabaseZORV(), QStringLiteral("M1"), p);
    // The batch name is "P" and the price without trailing zeros: 12.5000 gives P12.5, and the
    // sign is kept in P-0.005.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KLUCZ, CENA_ZAKUPU, WART_ZAK, PARTIA FROM ") + maga +
             QStringLiteral(" ORDER BY KLUCZ")),
        (QStringList{QStringLiteral("1|-0.0050|-0.0100|P-0.005"), QStringLiteral("2|12.5000|37.5000|P12.5"),
                     QStringLiteral("3|0.0049|0.0000|P0.0049"), QStringLiteral("4|0.0000|0.0000|")}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KLUCZ, PARTIA, CENA2 FROM ") + kama + QStringLiteral(" ORDER BY KLUCZ")),
        (QStringList{QStringLiteral("2|P4.25|0.0000"), QStringLiteral("3||0.0000"),
                     QStringLiteral("4||0.0000")}));
}

TEST_F(StockMaintenance, AFailedSwitchIsReportedAndItsBatchNamesRolledBack) {
    const QString maga = QStringLiteral("MAGA") + year_, kama = QStringLiteral("KAMA") + year_;
    // One line and one card are enough: the first step has a price to write (2.5 x 2 = 5.00) and
    // the second has a card to update, which is where the failure is set.
    exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, MAGAZYN, ROBR, TYPM, CENA, ILOSC) "
                        "VALUES (1, '%2', 'M1', 1, 1, 2.5, 2)")
             .arg(maga, per(y_, 3)));
    exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, MAGAZYN, ASORT, TYPM, SP, DATA, CENA) "
                        "VALUES (1, '%2', 'M1', 'A', 2, 1, '%3-03-05', 3)")
             .arg(kama, per(y_, 3), year_));
    // The stock cards refuse the batch step.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_CARDS 'cards refused'"));
    // The trigger fires on updates only, so the card above could be inserted and the error comes
    // when the switch first changes a card.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_CARDS FOR ") + kama +
         QStringLiteral(" BEFORE UPDATE AS BEGIN EXCEPTION E_TEST_CARDS; END"));
    // The error has to reach the caller. The row read afterwards shows that the two steps are
    // separate transactions: the first was committed before the second failed.
    EXPECT_THROW(
        admin::repairs::SwitchToSecondMethod(dm().IBDatabaseZORV(), QStringLiteral("M1"), per(y_, 3)),
        std::exception);
    // The prices of the first step stand; the batch names of the second do not.
    EXPECT_EQ(rows(QStringLiteral("SELECT CENA_ZAKUPU, WART_ZAK, COALESCE(PARTIA, '') FROM ") + maga),
              QStringList{QStringLiteral("2.5000|5.0000|")});
}

TEST_F(StockMaintenance, BatchInitialisationRunsForTheChosenWarehousesInOneTransaction) {
    // The option is switched on before the window is made; further down the test requires its menu
    // item to be visible.
    core::setProfileOption(QStringLiteral("UsesWarehouseBatches"), true);
    // The column the structure check adds for installations that keep batches.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'KIERUNKI' "
                              "AND RDB$FIELD_NAME = 'VPARTIE'"))
            .toInt() == 0)
        exec(QStringLiteral("ALTER TABLE KIERUNKI ADD VPARTIE SMALLINT"));
    for (const char* w : {"B1", "B2", "B3"})
        exec(QStringLiteral(
                 "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, METODA, WSK, VPARTIE) VALUES ('%1', 'Mag %1', 1, "
                 "'M', 2)")
                 .arg(QString::fromLatin1(w)));
    // B4 has VPARTIE 0 where the others have 2, so it must be missing from the list that the
    // operator is offered.
    exec(QStringLiteral(
        "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, METODA, WSK, VPARTIE) VALUES ('B4', 'Bez', 1, 'M', 0)"));
    // NOT NULL on PMAG is what makes a run fail: the procedure below turns B2 into NULL, and the
    // insert is then refused.
    exec(QStringLiteral(
        "CREATE TABLE T_BATCHRUNS (PROKMC VARCHAR(7), PMAG VARCHAR(3) NOT NULL, PMETODA INTEGER, "
        "PDATA DATE)"));
    // B2 stands for a warehouse whose run fails.
    exec(QStringLiteral("CREATE OR ALTER PROCEDURE P_KAMPARTNAPRAWA") + year_ +
         QStringLiteral(
             " (PROKMC VARCHAR(7), PMAG VARCHAR(3), PMETODA INTEGER, PDATA DATE) AS BEGIN "
             "INSERT INTO T_BATCHRUNS VALUES (:PROKMC, IIF(:PMAG = 'B2', NULL, :PMAG), :PMETODA, :PDATA); "
             "END"));
    // The answer runs later, when trigger() opens the list. The codes are therefore captured by
    // value, while "offered" is a pointer to a list that must still exist at that time.
    auto choose = [&](const QStringList& codes, QStringList* offered) {
        ui().answerModal([codes, offered](QDialog& d) {
            // The cast is unchecked, so the next modal dialog after choose() must be the warehouse
            // list.
            auto& list = static_cast<ui::TfmNewWybZlisty&>(d);
            data::DataSet* ds = list.DBGrid11()->dataSet();
            for (ds->first(); !ds->eof(); ds->next())
                *offered << ds->value(QStringLiteral("KIERUNEK")).toString();
            for (const QString& c : codes) {
                EXPECT_TRUE(ds->locate(QStringLiteral("KIERUNEK"), {fb::Value(c)}));
                ds->setMarked(true);
            }
            // The marks were set straight in the data set, so the dialog has to take them over
            // before it is closed as accepted.
            list.TakeMarks();
            return int(QDialog::Accepted);
        });
        ui().answer(core::Answer::Yes);
    };
    admin::TfmAdminSQLa w;
    ASSERT_TRUE(item(w, "mKamaPartie")->isVisible());
    QStringList offered;
    // B1 succeeds and B2 fails. The empty table afterwards shows that the row already written for
    // B1 was rolled back too, so one warehouse's failure undoes the whole choice.
    choose({QStringLiteral("B1"), QStringLiteral("B2")}, &offered);
    item(w, "mKamaPartie")->trigger();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}));
    EXPECT_FALSE(ui().shown(QStringLiteral("Koniec aktualizacji")));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM T_BATCHRUNS")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Message).size(), 1); // the failure is told

    ui().clear();
    // The answer appends to the list, so the codes of the first run have to be removed.
    offered.clear();
    choose({QStringLiteral("B1"), QStringLiteral("B3")}, &offered);
    item(w, "mKamaPartie")->trigger();
    EXPECT_TRUE(ui().shown(QStringLiteral("Koniec aktualizacji")));
    EXPECT_TRUE(ui().shown(QStringLiteral("MAGAZYN:B3")));
    // The procedure gets the active period, the first day of that month, and 33 as PMETODA for
    // both warehouses, not the METODA 1 from their rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT PROKMC, PMAG, PMETODA, PDATA FROM T_BATCHRUNS ORDER BY PMAG")),
              (QStringList{per(y_, 3) + QStringLiteral("|B1|33|01.03.") + year_,
                           per(y_, 3) + QStringLiteral("|B3|33|01.03.") + year_}));
}

} // namespace
