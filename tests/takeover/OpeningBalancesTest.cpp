// The opening balances of settlements read from a dBase file: the settlement
// row and the ledger line of each invoice, a second reading that replaces the
// first, and the readings that write nothing (a refused row, a missing file,
// a closed month), the last one driven through the reader's window.
#include "takeover/exchange/OpeningBalances.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "masterdata/dFBKartoteki.h"
#include "takeover/windows/fCzytajFaktury.h"
#include "tests/support/typing/Typing.h"
#include "tests/takeover/ExchangeFixture.h"
#include "ui/fWyborL.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

// Reads a dBase file of open invoices into ZAPLATY and the year's ledger table, then compares both
// as text. The fixture sets up the register; a test writes BO.DBF with balances(), calls read()
// and looks at settlements() and ledgerLines(). Both tables must change together or not at all, so
// the failure tests take a picture of them first or expect them empty. The last test goes the same
// way through the window, answering its dialogs by queued replies.
constexpr int kRegister = 30;

// KWOTA_WN and KWOTA_MA hold the invoice amount on its debit or credit side. The payment stands on
// the opposite side: a receivable in KWOTA_WN is paid in MA_ZAP, a payable in KWOTA_MA in
// Winien_zap.
const std::vector<dbase::FieldDef> kColumns{
    {"KOD", 'N', 6, 0},        {"NUMFAK", 'C', 20, 0},     {"DATA_FAK", 'D', 8, 0},
    {"DATA_WPLYW", 'D', 8, 0}, {"TERM_ZAPL", 'D', 8, 0},   {"KWOTA_WN", 'N', 12, 2},
    {"KWOTA_MA", 'N', 12, 2},  {"Winien_zap", 'N', 12, 2}, {"MA_ZAP", 'N', 12, 2}};

// Gives a day of March in the year under test as a dBase date of eight digits. The day is padded
// to two places, so 3 ends in 0303; a shorter text would not be a date.
QByteArray march(int day) {
    return (year() + QStringLiteral("03%1").arg(day, 2, 10, QChar(u'0'))).toLatin1();
}

class OpeningBalances : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        flagRegister(kRegister, QStringLiteral("Bilans otwarcia"), QStringLiteral("D"), false);
    }
    QString file() const { return dos() + QStringLiteral("BO.DBF"); }
    void balances(const Rows& r) { dbf(QStringLiteral("BO.DBF"), kColumns, r); }
    bool read() { return takeover::exchange::ReadOpeningBalances(zapis(), file(), kRegister); }
    // The amounts are cast to two decimals so that they print alike whatever the scale of the
    // columns, and the order by invoice number makes the list independent of the file's row order.
    QStringList settlements() {
        return rows(QStringLiteral(
            "SELECT REJ, ROKMC, KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, TERM_ZAPL, "
            "CAST(WARTOSC AS NUMERIC(15,2)), CAST(ZAPLATA AS NUMERIC(15,2)), DATA_ZAPL, DOW_ZAPL, FV, "
            "JAKPLACI, "
            "DO_KASY, DO_PRZEL FROM ZAPLATY ORDER BY REJ, NUMFAK"));
    }
    QStringList ledgerLines() {
        return rows(
            QStringLiteral("SELECT ROKMC, REJ, LP_REJ, KONTO, CAST(KWOTA_WN AS NUMERIC(15,2)), "
                           "CAST(KWOTA_MA AS NUMERIC(15,2)), NR_DOWODU, ZLECENIE, DATA, DATA_FAKTURY, "
                           "ROBR, SYMBOL_DOK, KOD FROM FK_") +
            year() + QStringLiteral(" ORDER BY ROKMC, REJ, LP_REJ"));
    }
    QString y() const { return year(); }
};

TEST_F(OpeningBalances, EachInvoiceBecomesASettlementRowAndALedgerLine) {
    // The debit invoices become ROBR 2 and the credit invoice ROBR 1. A paid part is dated with
    // the invoice's issue date and marked BO; FS/2 has no payment and shows the zero date
    // 30.12.1899 with an empty mark.
    balances({// A receivable of 100 of which 40 was paid.
              {"12", "FS/1", march(3), march(4), march(20), "100.00", "0", "0", "40.00"},
              // A payable of 50 of which 20 was paid.
              {"15", "FZ/7", march(5), march(6), march(25), "0", "50.00", "20.00", "0"},
              // Nothing paid yet.
              {"12", "FS/2", march(7), march(7), march(30), "30.00", "0", "0", "0"}});
    ASSERT_TRUE(read());
    EXPECT_EQ(ui().messages(), QStringList());
    const QString p = period(5);
    EXPECT_EQ(settlements(),
              (QStringList{
                  QStringLiteral(
                      "30|%1|12|2|FS/1|03.03.%2|04.03.%2|04.03.%2|20.03.%2|100.00|40.00|03.03.%2|BO|1|1|X|X")
                      .arg(p, y()),
                  QStringLiteral(
                      "30|%1|12|2|FS/2|07.03.%2|07.03.%2|07.03.%2|30.03.%2|30.00|0.00|30.12.1899||1|1|X|X")
                      .arg(p, y()),
                  QStringLiteral(
                      "30|%1|15|1|FZ/7|05.03.%2|06.03.%2|06.03.%2|25.03.%2|50.00|20.00|05.03.%2|BO|1|1|X|X")
                      .arg(p, y())}));
    const QString customer = core::ContractorSettlementAccount(2, 12);
    const QString supplier = core::ContractorSettlementAccount(1, 15);
    // An empty account would also be empty in the expected lines, and the comparison below could
    // then pass without proving that an account was found.
    ASSERT_FALSE(customer.isEmpty());
    // The ledger carries the full invoice amount, 100.00 and not the unpaid 60.00. Lines are
    // numbered in file order and dated the first of the booking month, while DATA_FAKTURY keeps
    // the issue date.
    EXPECT_EQ(
        ledgerLines(),
        (QStringList{
            QStringLiteral("%1|30|1|%2|100.00|0.00|BO|BO|01.05.%3|03.03.%3|2|PK|12").arg(p, customer, y()),
            QStringLiteral("%1|30|2|%2|0.00|50.00|BO|BO|01.05.%3|05.03.%3|1|PK|15").arg(p, supplier, y()),
            QStringLiteral("%1|30|3|%2|30.00|0.00|BO|BO|01.05.%3|07.03.%3|2|PK|12").arg(p, customer, y())}));
}

TEST_F(OpeningBalances, ASecondReadingReplacesTheFirst) {
    // Another register's settlement and another month's opening line stay.
    exec(
        QStringLiteral("INSERT INTO ZAPLATY (REJ, KOD, ROBR, NUMFAK, WARTOSC) VALUES (31, 5, 2, 'INNY', 9)"));
    // This line has the same register and the same BO mark as those the reading writes. The month
    // alone tells it apart, so replacing by register and mark without the period would delete it.
    exec(QStringLiteral("INSERT INTO FK_") + y() +
             QStringLiteral(
                 " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, ZLECENIE) VALUES (:P, 30, 1, '200', 9, 'BO')"),
         {{QStringLiteral("P"), period(4)}});
    balances({{"12", "FS/1", march(3), march(4), march(20), "100.00", "0", "0", "40.00"}});
    ASSERT_TRUE(read());
    // The same invoice comes back with 80.00 instead of 100.00. One row of 80.00 in each table
    // shows that the first reading was removed, neither kept beside the second nor added to it.
    balances({{"12", "FS/1", march(3), march(4), march(20), "80.00", "0", "0", "0"}});
    ASSERT_TRUE(read());
    EXPECT_EQ(
        rows(QStringLiteral("SELECT REJ, NUMFAK, CAST(WARTOSC AS NUMERIC(15,2)) FROM ZAPLATY ORDER BY REJ")),
        (QStringList{QStringLiteral("30|FS/1|80.00"), QStringLiteral("31|INNY|9.00")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ROKMC, CAST(KWOTA_WN AS NUMERIC(15,2)) FROM FK_") + y() +
                   QStringLiteral(" ORDER BY ROKMC")),
              (QStringList{period(4) + QStringLiteral("|9.00"), period(5) + QStringLiteral("|80.00")}));
}

TEST_F(OpeningBalances, AFailedReadingLeavesTheRegisterAsItWas) {
    balances({{"12", "FS/1", march(3), march(4), march(20), "100.00", "0", "0", "40.00"}});
    ASSERT_TRUE(read());
    const QStringList settled = settlements();
    const QStringList booked = ledgerLines();

    // A row whose issue date is no date: told, and the earlier reading stays.
    balances({{"12", "FS/9", march(3), march(4), march(20), "70.00", "0", "0", "0"},
              {"13", "FS/10", "2025AB01", march(4), march(20), "10.00", "0", "0", "0"}});
    ui().clear();
    EXPECT_FALSE(read());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(settlements(), settled);
    EXPECT_EQ(ledgerLines(), booked);

    // A file that is not there.
    QFile::remove(file());
    ui().clear();
    EXPECT_FALSE(read());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma zbioru ") + file()});
    EXPECT_EQ(settlements(), settled);
}

TEST_F(OpeningBalances, AClosedMonthIsRefusedThroughTheWindow) {
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    // Clears the global pointer when the test ends, also when an assertion leaves it early. It is
    // declared after md and so is destroyed before it, which means the pointer never outlives the
    // object.
    const struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    balances({{"12", "FS/1", march(3), march(4), march(20), "100.00", "0", "0", "40.00"}});
    // FormCommand selects the window's opening-balance mode and must be set before Pokaz. The
    // dialog's script is queued first, because Pokaz runs it while the window is open.
    const auto readThroughTheWindow = [&] {
        core::g().FormCommand = QStringLiteral("CZYTFKBO");
        QString caption;
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            caption = d.windowTitle();
            typing::activate(&d);
            typing::focusOn(QStringLiteral("Nazwa zbioru do przeczytania"), &d);
            typing::retype(file(), &d);
            // The reply for the register chooser has to be queued before Start is pressed, since
            // the chooser opens during that press. It jumps to register 30 and picks it.
            ui().answerModal([](QDialog& chooser) {
                auto& c = static_cast<ui::TfmWyborZlisty&>(chooser);
                c.JumpTo(QString::number(kRegister));
                c.Choose();
                return chooser.result();
            });
            EXPECT_TRUE(typing::pressButton(QStringLiteral("Start"), &d));
            EXPECT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), &d));
        }));
        takeover::TfmCzytajFaktury::Pokaz();
        core::g().FormCommand.clear();
        // The caption is copied out while the dialog exists and checked afterwards. Had the script
        // not run, it would still be empty and this check would fail.
        EXPECT_EQ(caption, QStringLiteral("Doczytywanie BO"));
    };
    closeMonth(period(5));
    readThroughTheWindow();
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(settlements(), QStringList());
    EXPECT_EQ(ledgerLines(), QStringList());

    // With the month open again, the same file and the same steps give one settlement and one
    // ledger line, so the refusal above came from the closed month and not from the window or the
    // data.
    exec(QStringLiteral("UPDATE ENDMCAFK SET ZAMKNIETY=0"));
    ui().clear();
    readThroughTheWindow();
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(settlements().size(), 1);
    EXPECT_EQ(ledgerLines().size(), 1);
}

} // namespace
} // namespace takeovertest
