// The company shops' turnovers: the window as the bookkeeper drives it (the
// dates of the active month, moving between shops, marking with the space
// bar or Ctrl and the mouse, printing the marked ones), the statement's text,
// and the ledger year of the lower list.
#include "trade/shops/ShopTurnovers.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "server/trade/StockProcedureTexts.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/TestDb.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"
#include "trade/windows/fSklepy762.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace shopturnoverstest {
namespace {

using trade::TfmSklepy762;
using trade::shops::TurnoverList;

// The year comes from the clock, so the test data, the ledger tables and the expected texts all
// move with it; y(-1) is last year.
QString y(int delta = 0) {
    return QString::number(QDate::currentDate().year() + delta);
}

// Fills the ledger of the current year with March lines for two shops and catches what is printed.
// Each report goes through printPort_ into a PDF, and its text is kept in printed_ for the tests
// to read.
class ShopTurnovers : public testsupport::DbTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // Month first, then the year with no separator; March is what gives the window its range
        // from 01.03. to 31.03.
        core::g().ActiveMonth = QStringLiteral("03") + y();
        core::g().ActiveYear = y();
        core::g().UserLogin = QStringLiteral("JAN");
        core::ParamStore().SetCompanyName(QStringLiteral("Spółdzielnia Handlowa ZORV"));
        server::trade::Submit(dm(), server::trade::PWM_SKLEPY762_(server::trade::Context::forYear(y())));
        exec(QStringLiteral("INSERT INTO MYUSERS (IDUZ, LOGUZ, IMIE, NAZWISKO) VALUES (71, 'JAN', 'Jan', "
                            "'Kowalski')"));
        exec(QStringLiteral(
            "INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NR_DOMU) VALUES "
            "(1, 'Sklep nr 1', 'Rynek', '30-001', 'Kraków', 'Floriańska', '3')"));
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, MIEJSCE) VALUES (2, 'Sklep nr 2', '', "
                            "'Tarnów')"));
        // Shop 1: delivered 100, issued 40, 10 brought forward.
        line(y(), "236-001", 500, "03-05", "100", "0");
        line(y(), "236-001", 5, "03-06", "0", "40");
        opening("236-001", "10", "0");
        // Shop 2: outside deliveries and a register-214 movement.
        line(y(), "236-002", 505, "03-10", "1234.5", "0");
        line(y(), "236-002", 7, "03-11", "0", "200");
        line(y(), "236-002", 214, "03-12", "15", "25");
        printPort_.onPrint = [this](report::Report& r) {
            // The file number is the count of texts caught so far, so the first report goes to
            // s0.pdf and the second to s1.pdf.
            const QString pdf = folder() + QStringLiteral("s%1.pdf").arg(printed_.size());
            QString error;
            EXPECT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
            names_ << r.name;
            printed_ << reporttest::pdfText(pdf);
        };
    }
    void TearDown() override {
        if (QPointer<TfmSklepy762> w = TfmSklepy762::instance()) {
            w->close();
            typing::settle();
        }
        DbTest::TearDown();
    }
    void line(const QString& year, const char* konto, int rej, const char* monthDay, const char* wn,
              const char* ma) {
        // %1 stands twice, in the table name and in the date, so a line lands in the ledger of its
        // own year: y() with "03-05" gives 5 March in this year's FK_ table. ++key_ gives each
        // line its own KLUCZ, starting at 1.
        exec(QStringLiteral("INSERT INTO FK_%1 (KLUCZ, KONTO, REJ, DATA, KWOTA_WN, KWOTA_MA, TYP_FK) "
                            "VALUES (%2, '%3', %4, '%1-%5', %6, %7, '1')")
                 .arg(year)
                 .arg(++key_)
                 .arg(QString::fromLatin1(konto))
                 .arg(rej)
                 .arg(QString::fromLatin1(monthDay), QString::fromLatin1(wn), QString::fromLatin1(ma)));
    }
    void opening(const char* konto, const char* wn0, const char* ma0) {
        // ROKMC is the year and the month, in the form 2024.03, so the amounts are those brought
        // forward into March. All four values go in with one arg() call, so none of them is itself
        // searched for place markers.
        exec(
            QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0) VALUES ('%2', '%1.03', "
                           "%3, %4)")
                .arg(y(), QString::fromLatin1(konto), QString::fromLatin1(wn0), QString::fromLatin1(ma0)));
    }
    TfmSklepy762* open() {
        TfmSklepy762::Pokaz();
        TfmSklepy762* w = TfmSklepy762::instance();
        EXPECT_NE(w, nullptr);
        if (w) typing::activate(w);
        return w;
    }
    static QString label(QWidget* w, const char* name) {
        return w->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // "KONTO|REJ|WN|MA" of the lower list.
    static QStringList registers(QWidget* w) {
        // Reads the cells as the grid shows them, with two decimals and a blank between thousands,
        // as in "1 234.50".
        QTableView* g = typing::gridOf(w, QStringLiteral("XDBGrid2"));
        QStringList out;
        for (int r = 0; r < typing::rowCount(g); ++r)
            out << QStringList{typing::cellText(g, r, QStringLiteral("KONTO")),
                               typing::cellText(g, r, QStringLiteral("REJ")),
                               typing::cellText(g, r, QStringLiteral("WN")),
                               typing::cellText(g, r, QStringLiteral("MA"))}
                       .join(u'|');
        return out;
    }

    int key_ = 0;
    QStringList names_, printed_;
};

TEST_F(ShopTurnovers, TheBookkeeperMovesBetweenShopsMarksThemAndPrints) {
    TfmSklepy762* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("od_dnia"))->text(), QStringLiteral("01.03.") + y());
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("do_dnia"))->text(), QStringLiteral("31.03.") + y());
    QTableView* upper = typing::gridOf(w, QStringLiteral("XDBGrid1"));
    ASSERT_EQ(typing::rowCount(upper), 2);
    EXPECT_EQ(typing::cellText(upper, 0, QStringLiteral("DOSTAWY_W")), QStringLiteral("100.00"));
    // Brought forward 10, plus 100 delivered, less 40 issued, leaves 70.
    EXPECT_EQ(typing::cellText(upper, 0, QStringLiteral("K8")), QStringLiteral("70.00"));
    // The label starts with the last three digits of the account and joins NAZWA and NAZWA2; shop
    // 2, whose NAZWA2 is empty, shows "002: Sklep nr 2".
    EXPECT_EQ(label(w, "Label1"), QStringLiteral("001: Sklep nr 1 Rynek"));
    // The registers are in numeric order: shop 2 lists 7, 214, 505, which sorting as text would
    // turn into 214, 505, 7.
    EXPECT_EQ(registers(w), (QStringList{"236-001|5|0.00|40.00", "236-001|500|100.00|0.00"}));

    // Nothing marked: nothing printed.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk zaznaczonych pozycji"), w));
    EXPECT_EQ(printed_, QStringList());

    ASSERT_TRUE(typing::clickCell(upper, 0, QStringLiteral("KONTO")));
    // Moving the current row is enough to reload the label and the lower list. The plain click
    // before it marks nothing, as the count of 1 after the space bar shows.
    ASSERT_TRUE(typing::press(Qt::Key_Down, Qt::NoModifier, w));
    EXPECT_EQ(label(w, "Label1"), QStringLiteral("002: Sklep nr 2"));
    EXPECT_EQ(registers(w),
              (QStringList{"236-002|7|0.00|200.00", "236-002|214|15.00|25.00", "236-002|505|1 234.50|0.00"}));
    // The second shop by the space bar, the first by Ctrl and a click.
    ASSERT_TRUE(typing::press(Qt::Key_Space, Qt::NoModifier, w));
    EXPECT_EQ(label(w, "Label2"), QStringLiteral("1 poz."));
    // visualRect() gives viewport coordinates, so the click below goes to the viewport and not to
    // the grid itself.
    const QRect cell = upper->visualRect(upper->model()->index(0, 0));
    QTest::mouseClick(upper->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    EXPECT_EQ(label(w, "Label2"), QStringLiteral("2 poz."));
    // A Ctrl click marks the row and also makes it the current one, so the label returns to shop
    // 1.
    EXPECT_EQ(label(w, "Label1"), QStringLiteral("001: Sklep nr 1 Rynek"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk zaznaczonych pozycji"), w));
    EXPECT_EQ(names_, (QStringList{"TfmQrS762", "TfmQrS762"}));
    ASSERT_EQ(printed_.size(), 2);
    // In the list's order, whatever the order of marking.
    EXPECT_TRUE(printed_[0].contains(QStringLiteral("238-000-001")));
    EXPECT_TRUE(printed_[1].contains(QStringLiteral("238-000-002")));

    // A range without lines empties both lists.
    ASSERT_NE(typing::focusOn(QStringLiteral("od_dnia"), w), nullptr);
    ASSERT_TRUE(typing::retype(QStringLiteral("01.04.") + y(), w));
    ASSERT_NE(typing::focusOn(QStringLiteral("do_dnia"), w), nullptr);
    ASSERT_TRUE(typing::retype(QStringLiteral("30.04.") + y(), w));
    // Enter in the second date applies the range; the fixture's ledger lines are all in March, so
    // April finds none.
    ASSERT_TRUE(typing::enter(w));
    EXPECT_EQ(typing::rowCount(upper), 0);
    EXPECT_EQ(registers(w), QStringList());

    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    typing::settle();
    EXPECT_EQ(TfmSklepy762::instance(), nullptr);
}

TEST_F(ShopTurnovers, TheStatementShowsTurnoversStockAndBooking) {
    // Works on the list directly, without the window, so the dates, the login and the print time
    // are passed in by hand.
    TurnoverList list(dm().IBDatabaseZORV());
    ASSERT_TRUE(list.Open(QDate(y().toInt(), 3, 1), QDate(y().toInt(), 3, 31), y()));
    list.Accounts().markAll();
    // A fixed time of day in place of the clock keeps the printed text equal to the stored
    // reference.
    const QDateTime at(QDate(y().toInt(), 4, 2), QTime(8, 30));
    EXPECT_EQ(trade::shops::PrintStatements(dm().IBDatabaseZORV(), list.marked(), QStringLiteral("JAN"),
                                            QDate(y().toInt(), 3, 1), QDate(y().toInt(), 3, 31), at),
              2);
    ASSERT_EQ(printed_.size(), 2);
    // The year is part of the dates: the references hold it as YYYY.
    for (QString& text : printed_)
        text.replace(y(), QStringLiteral("YYYY"));
    // Shop 1 without a register-214 movement: three booking lines.
    EXPECT_TRUE(reporttest::matchesReference(printed_[0], QStringLiteral("sklep001.txt")));
    // Shop 2 with one: the fourth line carries the larger of 15 and 25.
    EXPECT_TRUE(reporttest::matchesReference(printed_[1], QStringLiteral("sklep002.txt")));
}

TEST_F(ShopTurnovers, TheLowerListReadsTheLedgerOfTheStartDatesYear) {
    // Last year's ledger gets a line in register 502, which this year's lines do not use, so the
    // register shows which ledger was read.
    line(y(-1), "236-001", 502, "12-31", "7", "0");
    TurnoverList list(dm().IBDatabaseZORV());
    struct Case {
        const char* what;
        QDate from;
        QStringList registers; // REJ|WN of the first account
    };
    const int yr = y().toInt();
    // The second range runs from December into March, yet only 502 comes back and not this year's
    // 5 and 500, as the start date picks the ledger. A year with no ledger gives an empty lower
    // list, and Open still returns true.
    const Case cases[] = {
        {"the active year", QDate(yr, 3, 1), {"5|0.0000", "500|100.0000"}},
        {"the year before", QDate(yr - 1, 12, 1), {"502|7.0000"}},
        {"a year without a ledger", QDate(yr - 7, 12, 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(list.Open(c.from, QDate(yr, 3, 31), y()));
        // The upper list stays that of the active year.
        EXPECT_EQ(list.Accounts().recordCount(), 2);
        QStringList got;
        data::DataSet& r = list.Registers();
        // Read from the data set and not from the grid, the amounts carry four decimals: 100.0000
        // here, 100.00 in the window.
        for (r.first(); !r.eof(); r.next())
            got << r.value(QStringLiteral("REJ")).toString() + u'|' +
                       r.value(QStringLiteral("WN")).toString();
        EXPECT_EQ(got, c.registers);
    }
    // A login with a quote is read as it is.
    exec(QStringLiteral("INSERT INTO MYUSERS (IDUZ, LOGUZ, IMIE, NAZWISKO) VALUES (72, 'O''NEIL', 'Ann', "
                        "'O''Neil')"));
    // The doubled quotes above are SQL escapes, so the stored login is O'NEIL and is passed here
    // with one quote. The user shown is IMIE and NAZWISKO joined by a blank.
    EXPECT_EQ(trade::shops::ReadStatementHeader(dm().IBDatabaseZORV(), QStringLiteral("O'NEIL"),
                                                QStringLiteral("236-001"))
                  .user,
              QStringLiteral("Ann O'Neil"));
}

} // namespace
} // namespace shopturnoverstest
