// Links of an invoice to receipts (their amounts proposed by VAT rate), to
// booking orders of an additional register (kept under the session until the
// save, then the invoice's, with the booking orders' lines marked) and the
// till numbers of a company shop.
#include "registers/entry/DocumentLinks.h"
#include "tests/registers/save/SaveFixture.h"

namespace regtest {
namespace {

using namespace registers::entry;
using registers::save::SaveResult;

// Fixture for the three kinds of link. Its helpers write straight into the source tables (receipts
// as REJZAK rows, their stock lines in the year's MAGA table, booking orders as ledger lines in a
// year's FK_ table), so a test states exactly which rows the choice lists may offer. The functions
// under test then read them through the database.
class DocumentLinksTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // The tests pass this same 7 to StoreBookingOrderChoice, which files the choice under
        // package -7. The save is given no session of its own here, so the two numbers have to
        // agree for the choice to reach the saved invoice.
        core::g().SessionNumber = 7;
    }
    // Walks the whole set and leaves the cursor at its end. A null field comes out as an empty
    // string, which is how a till without a description shows up in the last test.
    QStringList list(data::DataSet& ds, const QString& field) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(field).toString().trimmed();
        return out;
    }
    // The period is the fixture's whatever date is passed, so a receipt dated 2015 can be turned
    // away for its DATA_FAKTURY alone. The package doubles as the position in register 9. A
    // non-empty cover goes to NRFAPZ and marks the receipt as already covered by an invoice.
    void receipt(int package, const char* number, int net, const QDate& date, const QString& cover = {}) {
        insert(QStringLiteral("REJZAK"), {{"NR_PACZKI", package},
                                          {"ROKMC", period()},
                                          {"REJ", 9},
                                          {"LP_REJ", package},
                                          {"KOD", 1},
                                          {"ROBR", 1},
                                          {"RF", 1},
                                          {"NUMFAK", QString::fromLatin1(number)},
                                          {"DATA_FAKTURY", date},
                                          {"NETTO", net},
                                          {"NRFAPZ", cover}});
    }
    // The value must be a valid number, since the parsed result is dereferenced unchecked. The
    // rate code is stored exactly as given, which lets a test mix "8" and "08".
    void stockLine(int package, const char* code, const char* value) {
        insert(QStringLiteral("MAGA") + year, {{"KLUCZ", ++key_},
                                               {"NR_PACZKI", package},
                                               {"KOD_VAT", QString::fromLatin1(code)},
                                               {"CzyZVat", 1},
                                               {"Wartosc", *core::Decimal::parse(QLatin1String(value))}});
    }
    // The year picks both the ledger table and the ROKMC, whose month is 03 whatever the date
    // says; the caller has to pass a date of the same year. A non-empty paired number means that
    // an invoice has already taken the booking order.
    void ledgerLine(const QString& y, int reg, const char* number, const QDate& date,
                    const QString& paired = {}, int kod = 1) {
        insert(QStringLiteral("FK_") + y, {{"KLUCZ", ++key_},
                                           {"REJ", reg},
                                           {"KOD", kod},
                                           {"NR_DOWODU", QString::fromLatin1(number)},
                                           {"DATA", date},
                                           {"ROKMC", y + QStringLiteral(".03")},
                                           {"KONTO", QStringLiteral("401")},
                                           {"KWOTA_WN", 10},
                                           {"NR_PKFA", paired}});
    }
    // The decree rows of register 5 with the rate columns and the total of column 909.
    data::DataSet& rateRows() {
        // This order is the order of the values in the amounts() comparisons: gross, net and tax
        // at 23, net and tax at 8, then the receipts' total.
        const char* fields[] = {"WARTOSC", "WAR_23", "VAT_23", "WAR_08", "VAT_08", "KWOTA_PZ"};
        for (int i = 0; i < 6; ++i)
            templateRow(QStringLiteral("RZVAT"), 5, i + 1, i == 0 ? 909 : i + 1, QLatin1String(fields[i]),
                        QStringLiteral("T"));
        // The template rows have to be in the table before the template is opened. The returned
        // set is the data module's own, so what a test types into it is what TakeReceipts sees.
        entry().OpenDocumentTemplate(0);
        return core::dmFBDane().TblRzVat();
    }
    QString yearBefore() const { return QString::number(year.toInt() - 1); }
    // Shared by the stock and ledger helpers and raised before use, so the first key is 1 and no
    // two rows of a test get the same one.
    int key_ = 0;
};

// Follows receipts from the choice list to the decree amounts, first with empty amounts and then
// with amounts already typed, where the user is asked.
TEST_F(DocumentLinksTest, ReceiptsNotYetCoveredAreOfferedAndTheirRatesProposed) {
    receipt(801, "PZ/1", 100, day(3));
    receipt(802, "PZ/2", 50, day(4));
    receipt(803, "PZ/3", 70, day(5), QStringLiteral("FZ/0")); // covered already
    receipt(804, "PZ/4", 70, QDate(2015, 12, 31));            // before 2016
    stockLine(801, "23", "100");
    // The two spellings of one rate must be added together: 30 + 20 gives 50.00 net and, at 8
    // percent, 4.00 tax.
    stockLine(802, "8", "30");
    stockLine(802, "08", "20");
    stockLine(802, "XX", "999"); // a code without a rate row

    fb::Database& db = dm().IBDatabaseZORV();
    fb::Transaction tr(db);
    tr.start();
    data::DataSet offered;
    OpenReceiptChoices(offered, db, tr, 1);
    // The newest date comes first, so PZ/2 of day 4 precedes PZ/1 of day 3.
    EXPECT_EQ(list(offered, QStringLiteral("NUMFAK")), (QStringList{"PZ/2", "PZ/1"}));
    tr.commit();

    data::DataSet& rows = rateRows();
    ASSERT_TRUE(TakeReceipts(entry(), db, {801, 802}, ui()));
    // The gross row is left at 0.00. Rate 23 gets 100.00 and 23.00, rate 8 gets 50.00 and 4.00,
    // and KWOTA_PZ gets 100 + 50 = 150.00. The 999 under code XX enters none of the rows.
    EXPECT_EQ(amounts(rows), (QStringList{"0.00", "100.00", "23.00", "50.00", "4.00", "150.00"}));
    EXPECT_EQ(entry().ChosenReceiptDocuments, (QList<int>{801, 802}));
    // The header takes the first receipt's number alone, while the information text lists them
    // both.
    EXPECT_EQ(entry().header.text(QStringLiteral("NR_PZ")), QStringLiteral("PZ/1"));
    EXPECT_EQ(entry().receiptInfo, QStringLiteral("PZ/1 , PZ/2"));
    EXPECT_EQ(entry().decree.linkedReceiptsNet, core::Money::fromCents(15000));
    // With the amounts still at zero there is nothing to overwrite, so no question is put.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Choice).isEmpty());

    // Amounts already typed: " &1 NIE" keeps them, the receipts stay chosen.
    rows.first();
    // The gross row gets 5 and the net row of rate 23 gets 1, so the later comparisons can tell a
    // row that is rewritten from one that is left alone.
    rows.edit();
    rows.setValue(QStringLiteral("KWOTA"), 5);
    rows.post();
    rows.next();
    rows.edit();
    rows.setValue(QStringLiteral("KWOTA"), 1);
    rows.post();
    ui().answerChoice(0);
    // False means the amounts were not proposed. The choice of receipts is still replaced, from
    // both to 802 alone, as the check after the amounts shows.
    EXPECT_FALSE(TakeReceipts(entry(), db, {802}, ui()));
    EXPECT_EQ(ui().log().back().text,
              QStringLiteral("KWOTY DO FAKTURY SĄ JUŻ WPROWADZONE !!!\rCzy zaproponować kwoty z PZ ?"));
    EXPECT_EQ(amounts(rows), (QStringList{"5.00", "1.00", "23.00", "50.00", "4.00", "150.00"}));
    EXPECT_EQ(entry().ChosenReceiptDocuments, QList<int>{802});
    // " &2 TAK" proposes them.
    ui().answerChoice(1);
    EXPECT_TRUE(TakeReceipts(entry(), db, {802}, ui()));
    // Receipt 802 has nothing at rate 23, so the typed 1.00 and the earlier 23.00 are both cleared
    // to 0.00 instead of being left behind. The total drops to 50.00, and the typed gross of 5.00
    // survives because the proposal does not touch that row.
    EXPECT_EQ(amounts(rows), (QStringList{"5.00", "0.00", "0.00", "50.00", "4.00", "50.00"}));
}

// Takes booking orders through their whole life: offered, chosen under the session, moved to the
// invoice by the save, and released again. Each stage is checked in the link table NR_FAPK, in the
// ledger's NR_PKFA, or in both.
TEST_F(DocumentLinksTest, BookingOrdersPairedElsewhereAreNotOfferedAndTheSaveMarksTheChosen) {
    const QDate d5 = day(5);
    ledgerLine(year, 40, "PK/1", d5);
    ledgerLine(year, 40, "PK/1", d5); // a second line of the same booking order
    ledgerLine(year, 40, "PK/2", day(6), QStringLiteral("FZ/9"));
    ledgerLine(year, 40, "PK/3", day(7));
    ledgerLine(year, 40, "PK/4", day(7), {}, 2); // another contractor
    ledgerLine(year, 41, "PK/5", day(7));        // another register
    // Booking orders of the preceding year are on offer too, under the same rule: PK/0 is free and
    // appears, PK/8 is paired and does not.
    ledgerLine(yearBefore(), 40, "PK/0", QDate(year.toInt() - 1, 12, 1));
    ledgerLine(yearBefore(), 40, "PK/8", QDate(year.toInt() - 1, 12, 2), QStringLiteral("FZ/8"));

    fb::Database& db = dm().IBDatabaseZORV();
    // Each call opens its own transaction, so it sees what the steps before it committed. The
    // numbers are copied out before the commit ends the query's transaction.
    const auto offered = [&](const QStringList& linked) {
        fb::Transaction tr(db);
        tr.start();
        data::DataSet ds;
        OpenBookingOrderChoices(ds, db, tr, 40, 1, linked);
        QStringList out = list(ds, QStringLiteral("NR_DOWODU"));
        tr.commit();
        return out;
    };
    // Newest first, and PK/1 appears once although it has two ledger lines. PK/2 and PK/8 are
    // paired, PK/4 belongs to contractor 2 and PK/5 to register 41.
    EXPECT_EQ(offered({}), (QStringList{"PK/3", "PK/1", "PK/0"}));
    // Those of the invoice being corrected stay on offer.
    EXPECT_EQ(offered({QStringLiteral("PK/2")}), (QStringList{"PK/3", "PK/2", "PK/1", "PK/0"}));
    // A number typed into a bound value stays a value.
    EXPECT_EQ(offered({QStringLiteral("x' OR '1'='1")}), (QStringList{"PK/3", "PK/1", "PK/0"}));

    // A second choice replaces the first.
    QString description;
    EXPECT_EQ(StoreBookingOrderChoice(db, 7, 40, {{d5, QStringLiteral("PK/1"), period()}}, description),
              QStringLiteral("PK/1"));
    // PK/1 is passed again on purpose: if the earlier choice were not removed first, it would be
    // stored twice under the session.
    EXPECT_EQ(StoreBookingOrderChoice(
                  db, 7, 40,
                  {{d5, QStringLiteral("PK/1"), period()}, {day(7), QStringLiteral("PK/3"), period()}},
                  description),
              QStringLiteral("PK/1,PK/3"));
    // Built as period, register and date; for the year 2026 it would read 2026.03_40:20260307. The
    // date is that of PK/3, the later of the two orders.
    EXPECT_EQ(description, period() + QStringLiteral("_40:") + year + QStringLiteral("0307"));
    // The negated session number stands in for a package until the invoice has one.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, REJ, NR_DOWODU FROM NR_FAPK ORDER BY NR_DOWODU")),
              (QStringList{"-7|40|PK/1", "-7|40|PK/3"}));

    const SaveResult r = save(QStringLiteral("1"), QStringLiteral("FZ/1")).Save();
    ASSERT_EQ(r.outcome, SaveResult::Saved) << ui().messages().join(u'\n').toStdString();
    const QString p = QString::number(r.package);
    // The save gave the waiting rows the invoice's package, so nothing is left under -7.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, NR_DOWODU FROM NR_FAPK ORDER BY NR_DOWODU")),
              (QStringList{p + "|PK/1", p + "|PK/3"}));
    // Both lines of PK/1 carry the invoice number, because the mark goes by the booking order and
    // not by a single line. PK/2 keeps the mark of its own invoice.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_DOWODU, COALESCE(NR_PKFA, '') FROM ") + fk() +
                   QStringLiteral(" WHERE REJ=40 AND KOD=1 ORDER BY NR_DOWODU")),
              (QStringList{"PK/1|FZ/1", "PK/1|FZ/1", "PK/2|FZ/9", "PK/3|FZ/1"}));
    // Paired now: another invoice is not offered them.
    EXPECT_EQ(offered({}), QStringList{"PK/0"});
    EXPECT_EQ(LinkedBookingOrderNumbers(db, false, r.package, QStringLiteral("PK/1,PK/3")),
              (QStringList{"PK/1", "PK/3"}));
    // The invoice is still linked to both orders; the text passed in narrows the result to the
    // numbers it names.
    EXPECT_EQ(LinkedBookingOrderNumbers(db, false, r.package, QStringLiteral("PK/1")), QStringList{"PK/1"});
    EXPECT_EQ(LinkedBookingOrderNumbers(db, true, r.package, QStringLiteral("PK/1,PK/3")), QStringList());

    // Removing the links clears both, after the question.
    ui().answer(core::Answer::No);
    // A refusal has to leave the links untouched and report false.
    EXPECT_FALSE(RemoveBookingOrderLinks(*zapis_, r.package));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM NR_FAPK")), QStringLiteral("2"));
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(RemoveBookingOrderLinks(*zapis_, r.package));
    EXPECT_EQ(ui().log().back().text, QStringLiteral("Czy usunąć powiązania PK ?"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM NR_FAPK")), QStringLiteral("0"));
    // Marks are cleared for the orders linked to this package, so PK/2, paired with FZ/9, stays as
    // it was.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_DOWODU, COALESCE(NR_PKFA, '') FROM ") + fk() +
                   QStringLiteral(" WHERE REJ=40 AND KOD=1 ORDER BY NR_DOWODU")),
              (QStringList{"PK/1|", "PK/1|", "PK/2|FZ/9", "PK/3|"}));
}

// A new choice must undo the old link on both sides, or PK/1 would stay marked and never be
// offered again.
TEST_F(DocumentLinksTest, ACorrectionWithANewChoiceReplacesItsEarlierLinks) {
    ledgerLine(year, 40, "PK/1", day(5));
    ledgerLine(year, 40, "PK/3", day(7));
    fb::Database& db = dm().IBDatabaseZORV();
    QString description;
    StoreBookingOrderChoice(db, 7, 40, {{day(5), QStringLiteral("PK/1"), period()}}, description);
    const SaveResult r = save(QStringLiteral("1"), QStringLiteral("FZ/1")).Save();
    ASSERT_EQ(r.outcome, SaveResult::Saved) << ui().messages().join(u'\n').toStdString();

    // The invoice corrected with the other booking order.
    StoreBookingOrderChoice(db, 7, 40, {{day(7), QStringLiteral("PK/3"), period()}}, description);
    // Calls the step of the save that moves the links, without the rest of a correction around it.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        MoveBookingOrderLinks(db, tr, 7, r.package, QStringLiteral("FZ/1"));
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, NR_DOWODU FROM NR_FAPK")),
              QStringList{QString::number(r.package) + QStringLiteral("|PK/3")});
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_DOWODU, COALESCE(NR_PKFA, '') FROM ") + fk() +
                   QStringLiteral(" WHERE REJ=40 ORDER BY NR_DOWODU")),
              (QStringList{"PK/1|", "PK/3|FZ/1"}));
    // A save without a new choice leaves the links as they are.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // The first move used up the session's rows, so this call finds no choice waiting. It must
        // not take that as a request to remove the existing link.
        MoveBookingOrderLinks(db, tr, 7, r.package, QStringLiteral("FZ/1"));
    });
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM NR_FAPK")), QStringLiteral("1"));
}

// Checks which sales rows supply till numbers and where their descriptions come from. The document
// number of a shop's sale serves as its till number.
TEST_F(DocumentLinksTest, TillNumbersOfAShopStartIn2017WithoutInternalInvoices) {
    exec(QStringLiteral("UPDATE KARTOD SET TO_SKLEP=1 WHERE KOD=2"));
    fb::Database& db = dm().IBDatabaseZORV();
    EXPECT_TRUE(IsShopContractor(db, 2));
    EXPECT_FALSE(IsShopContractor(db, 1));
    // A code that this test gives no contractor yields false, not an error.
    EXPECT_FALSE(IsShopContractor(db, 99));
    const auto sale = [&](int package, const char* number, const QDate& date, int fv) {
        document(QStringLiteral("REJSPRZ"), package, 6, package, 2,
                 {{"NUMFAK", QString::fromLatin1(number)}, {"DATA_FAKTURY", date}, {"FV", fv}});
    };
    // The first day that counts; the sale of 31 December 2016 below falls just outside.
    sale(1, "KASA2", QDate(2017, 1, 1), 1);
    sale(2, "KASA1", QDate(2018, 5, 1), 1);
    sale(3, "KASA1", QDate(2018, 6, 1), 1);
    sale(4, "KASA0", QDate(2016, 12, 31), 1);
    // Kind code 9 is the internal invoice, so this row is left out although its date would pass.
    sale(5, "WEWN", QDate(2018, 6, 1), 9);
    insert(QStringLiteral("SLOW_KASY"),
           {{"KOD", 2}, {"NUMER", QStringLiteral("KASA1")}, {"OPIS", QStringLiteral("Kasa główna")}});
    fb::Transaction tr(db);
    tr.start();
    data::DataSet tills;
    OpenTillNumbers(tills, db, tr, 2);
    // Sorted by number, not by date, and KASA1 is listed once for its two sales.
    EXPECT_EQ(list(tills, QStringLiteral("NUMFAK")), (QStringList{"KASA1", "KASA2"}));
    // KASA2 has no row in SLOW_KASY and must still be listed, with an empty description.
    EXPECT_EQ(list(tills, QStringLiteral("OPIS")), (QStringList{"Kasa główna", ""}));
    tr.commit();
}

} // namespace
} // namespace regtest
