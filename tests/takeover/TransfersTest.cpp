// The transfers and payees of the older program: the day chosen, the
// transfers replaced with their invoices freed, the titles split, the
// numbers drawn with their invoice lists, and the payee book whose first row
// of a code wins.
#include "tests/takeover/TakeOverFixture.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"

#include <QDate>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::SourceKind;

// Index under which run() finds the transfers item. The same index serves Paradox and dBase
// sources, and the SourceKind passed beside it picks the files.
constexpr int kTransfers = 23;

// Starts each test with transfer 77 already in the database, tied to a list row in FADOPRZEL and a
// payment in ZAPLATY, and with Paradox files holding the data to take over. A test then sets the
// answer of the date dialog with chooseDay() and calls run().
class Transfers : public TakeOverTest {
protected:
    void SetUp() override {
        TakeOverTest::SetUp();
        exec(QStringLiteral("INSERT INTO PRZELEWY (NPRZEL, KOD, KWOTA) VALUES ('77', 5, 10)"));
        exec(QStringLiteral(
            "INSERT INTO FADOPRZEL (NPRZEL, KOD, NUMFAK, KWOTA) VALUES ('77', 5, 'FV/1', 10)"));
        // The payment carries both the transfer number and the mark DRUK_PRZEL, so a test can see
        // whether replacing transfer 77 clears the two together.
        exec(QStringLiteral(
            "INSERT INTO ZAPLATY (ROBR, KOD, NUMFAK, NPRZEL, DRUK_PRZEL) VALUES (2, 5, 'FV/1', "
            "'77', 'T')"));
        // Code 99 does not occur in BENEF.DB. Its absence after a run shows that the payee book is
        // replaced, not merged.
        exec(QStringLiteral("INSERT INTO BENEF (KOD, NAZWA) VALUES (99, 'Dawny')"));
        // The first row falls on 10 May and is taken when the start day is 1 April. The second has
        // no DATA and a DATATRAN of 31 March, so it lies one day too early. FV/10 comes with
        // amount 0, to show that such a pair gives no list row.
        paradox(QStringLiteral("PRZELEWY/PRZELEWY.DB"),
                {{"KOD", FieldType::Long, 4},
                 {"DATA", FieldType::Date, 4},
                 {"DATATRAN", FieldType::Date, 4},
                 {"KWOTA", FieldType::Number, 8},
                 {"TYTULEM1", FieldType::Alpha, 70},
                 {"PACZKA", FieldType::Alpha, 12},
                 {"KWOTA1", FieldType::Number, 8},
                 {"FA1", FieldType::Alpha, 20},
                 {"KWOTA2", FieldType::Number, 8},
                 {"FA2", FieldType::Alpha, 20}},
                {{"5", day(10), day(10), "123.45", kTitle, "P0510", "123.45", "FV/9", "0", "FV/10"},
                 {"6", "", before(), "1", "Stary", "P0301", "0", "", "0", ""}});
        paradox(
            QStringLiteral("PRZELEWY/BENEF.DB"),
            {{"KOD", FieldType::Long, 4}, {"NAZWA", FieldType::Alpha, 50}, {"KONTO", FieldType::Alpha, 40}},
            {{"5", "Pierwszy", "11"}, {"5", "Drugi", "22"}, {"8", "Osmy", "33"}});
    }
    // A day of the active month (May) as the Paradox writer takes it.
    static QByteArray day(int d) {
        return QDate(year().toInt(), 5, d).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    static QByteArray before() {
        return QDate(year().toInt(), 3, 31).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    // The date dialog: its prompt and start day checked, then day chosen, or cancelled.
    void chooseDay(std::optional<QDate> chosen) {
        // The callback answers like the dialog: false means cancelled, true means that
        // RangeDateFrom now holds the chosen day. The day is captured by value because the
        // callback runs after chooseDay() has returned.
        t->AskDay = [this, chosen] {
            EXPECT_EQ(core::g().InfoMessage, QStringLiteral("Od jakiego dnia doczytać przelewy"));
            // The proposed start is the first day of the month before the active one: May is
            // active, so 1 April.
            EXPECT_EQ(core::g().RangeDateFrom, QDate(year().toInt(), 4, 1));
            if (!chosen) return false;
            core::g().RangeDateFrom = *chosen;
            return true;
        };
    }
    QStringList payees() { return rows(QStringLiteral("SELECT KOD, NAZWA, KONTO FROM BENEF ORDER BY KOD")); }

    // Longer than one title field of 35 characters: the cut falls right after "10 ", which leaves
    // "maja 2024 roku." for the second field.
    static constexpr const char* kTitle =
        "Zaplata za fakture FV/19 z dnia 10 maja 2024 roku."; // 50 characters
};

TEST_F(Transfers, CancellingTheDayKeepsTheTransfersButReplacesThePayees) {
    chooseDay(std::nullopt);
    // The letter in front tells the three tables apart, so one comparison covers transfers, list
    // rows and payments.
    const QString all = QStringLiteral(
        "SELECT 'P', NPRZEL FROM PRZELEWY UNION ALL SELECT 'F', NPRZEL FROM FADOPRZEL UNION ALL "
        "SELECT 'Z', NPRZEL FROM ZAPLATY");
    const QStringList before = rows(all);
    ASSERT_TRUE(run(kTransfers, SourceKind::Paradox)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(all), before);
    // Payees do not depend on the day: 99 is gone, and of the two rows with code 5 the first one,
    // Pierwszy, stays.
    EXPECT_EQ(payees(), (QStringList{QStringLiteral("5|Pierwszy|11"), QStringLiteral("8|Osmy|33")}));
}

TEST_F(Transfers, ReplacedTransfersFreeTheirInvoicesAndNewOnesGetNumbersAndLists) {
    core::setProfileOption(QStringLiteral("TakesOverTransferInvoiceLists"), true);
    chooseDay(QDate(year().toInt(), 4, 1));
    ASSERT_TRUE(run(kTransfers, SourceKind::Paradox)) << ui().messages().join(u'\n').toStdString();

    // Two empty cells joined by the bar: the payment itself survives, but its transfer number and
    // print mark are cleared.
    EXPECT_EQ(rows(QStringLiteral("SELECT NPRZEL, DRUK_PRZEL FROM ZAPLATY")),
              QStringList{QStringLiteral("|")});
    const QStringList transfers =
        rows(QStringLiteral("SELECT NPRZEL, KOD, KWOTA, TYTULEM1, TYTULEM2, TYTULEM3, PLIK FROM PRZELEWY"));
    // Must stop the test here when nothing arrived, since front() needs a non-empty list.
    ASSERT_EQ(transfers.size(), 1);
    const QStringList cells = transfers.front().split(u'|');
    const QString number = cells.at(0);
    // The drawn number is not known beforehand, so it is only checked to be filled and new, then
    // reused below to match the list row.
    EXPECT_NE(number, QStringLiteral("77"));
    EXPECT_FALSE(number.isEmpty());
    const QString title = QString::fromLatin1(kTitle);
    // The blank at the cut is trimmed, and the empty TYTULEM3 gives the two bars before the
    // package P0510.
    EXPECT_EQ(cells.mid(1).join(u'|'), QStringLiteral("5|123.4500|") + title.left(35).trimmed() + u'|' +
                                           title.mid(35).trimmed() + QStringLiteral("||P0510"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NPRZEL, ROBR, NUMFAK, KOD, KWOTA, RO_PRZELEWU FROM FADOPRZEL")),
              QStringList{number + QStringLiteral("|1|FV/9|5|123.4500|1")});
}

TEST_F(Transfers, ADbasePayeeJoinsItsBankNameAndCutsItToFifty) {
    core::setProfileOption(QStringLiteral("TakesOverTransferInvoiceLists"), true);
    chooseDay(std::nullopt);
    dbf(QStringLiteral("PRZEL/BENEF.DBF"),
        {{"KOD", 'N', 6, 0},
         {"NAZWA", 'C', 40, 0},
         {"NR_BANK", 'C', 8, 0},
         {"NAZWABANKU", 'C', 40, 0},
         {"NAZWAB2", 'C', 40, 0}},
        {{"1", "Jeden", "10201026", mazovia(QStringLiteral("Bank Spółdzielczy   ")),
          mazovia(QStringLiteral("w Łodzi"))},
         // The first part is cut to the 40 characters of its field.
         {"2", "Dwa", "", "Bank o bardzo dlugiej nazwie ktora zajmuje", "oddzial w miescie stolecznym"}});
    ASSERT_TRUE(run(kTransfers, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    // In row 2 the first part ends at 40 characters with "zajmu", a blank makes 41, and "oddzial
    // w" fills the remaining 9 of 50. In row 1 the trailing blanks go before joining, so a single
    // blank stands between the parts.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NR_BANKU, NAZWABANKU FROM BENEF ORDER BY KOD")),
              (QStringList{QStringLiteral("1|10201026|Bank Spółdzielczy w Łodzi"),
                           QStringLiteral("2||Bank o bardzo dlugiej nazwie ktora zajmu oddzial w")}));
}

} // namespace
} // namespace takeovertest
