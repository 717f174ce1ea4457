// The postings of one currency entry: header, added postings, the change of
// a posting's account with the entry's register row, and deletion; and the
// KP/KW voucher made of the entry's posting lines.
#include "bank/currency/CurrencyVouchers.h"
#include "bank/currency/EntryPostings.h"
#include "core/helpers/Periods.h"
#include "tests/bank/currency/EntryFixture.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace banktest {
namespace {

using bank::PostingOutcome;
using core::Answer;
using testsupport::Columns;
using testsupport::dec;
using testsupport::money;

// Checks how the ledger lines of one currency entry are added, moved to another account, deleted
// and gathered into a voucher. The package number below ties everything together: posting() writes
// it on each ledger line, entryRow() on the register row, and the header and voucher readers are
// called with it. Tests insert lines directly, call the bank functions through zapis(), then
// compare the ledger, the register row's accounts and the month balances as text. Lines inserted
// directly are not booked into any month by the fixture, so a test that needs a balance has to
// book it first.
constexpr int kPackage = 900;

// Supplies the ledger lines and the register row that the tests work on, with readers that turn
// each into short text. The voucher tests derive from it to use the same posting().
class EntryPostingsTest : public CurrencyEntryTest {
protected:
    // The ledger is a table per year, and its key generator carries the same name after "GNKL_",
    // so both follow from year().
    QString fk() const { return QStringLiteral("FK_") + QString::number(year()); }

    // A ledger line of the entry's package; answers its key.
    int posting(const char* account, const char* debit, const char* credit, int wsk, int line = 1,
                int contractor = kContractor, const Columns& more = {}) {
        const int key = static_cast<int>(fb::readRow(db(), QStringLiteral("SELECT NEXT VALUE FOR GNKL_") +
                                                               fk() + QStringLiteral(" FROM RDB$DATABASE"))
                                             ->at(0)
                                             .toInt());
        // The defaults describe a March line of the 10th that pays invoice FV/1 of 10 February.
        // Callers vary just the account, sides, WSK, line and contractor.
        Columns c{{QStringLiteral("KLUCZ"), key},
                  {QStringLiteral("ROKMC"), period(3)},
                  {QStringLiteral("REJ"), kRegister},
                  {QStringLiteral("LP_REJ"), line},
                  {QStringLiteral("KONTO"), account},
                  {QStringLiteral("KWOTA_WN"), dec(debit)},
                  {QStringLiteral("KWOTA_MA"), dec(credit)},
                  {QStringLiteral("WSK"), wsk},
                  {QStringLiteral("NR_PACZKI"), kPackage},
                  {QStringLiteral("KOD"), contractor},
                  {QStringLiteral("NUMFAK"), "FV/1"},
                  {QStringLiteral("DATA_FAKTURY"), d(2, 10)},
                  {QStringLiteral("DATA"), d(3, 10)},
                  {QStringLiteral("NR_DOWODU"), "WB 1"},
                  {QStringLiteral("TRESC"), "Zapłata FV/1"}};
        // Extra columns are appended and replace nothing, so they should name columns that the
        // list above does not set.
        c.insert(c.end(), more.begin(), more.end());
        // The key is read back as the highest KLUCZ in the table, which is right only while each
        // new line gets a higher key than those before it.
        insert(fk(), c);
        // The table's trigger may draw the key itself.
        return static_cast<int>(
            fb::readRow(db(), QStringLiteral("SELECT MAX(KLUCZ) FROM ") + fk())->at(0).toInt());
    }
    // The entry's register row; answers its key.
    int entryRow() {
        bank::BankRow r;
        r.ROKMC = period(3);
        r.REJ = kRegister;
        r.ROBR = 1;
        r.TYP = bank::TypeEntry;
        r.NR_PACZKI = r.NPARTIA = kPackage;
        // The three amounts differ on purpose: ChangePostingAccount finds the register column to
        // change by comparing the posting's amount with them, so equal values would make the match
        // ambiguous.
        r.WART_WALUTA = dec("1000").toDecimal();
        r.WART_PLN = dec("4300").toDecimal();
        r.ROZNICA_KURS = dec("20").toDecimal();
        r.KONTO = QStringLiteral("201-7");
        r.KONTO_WAL = currencyAccount();
        // Both difference accounts start as 750, so a test can tell from the result which of the
        // two was changed.
        r.KONTO_WNRK = QStringLiteral("750");
        r.KONTO_MARK = QStringLiteral("750");
        fb::inOwnTransaction(db(), [&](fb::Transaction& tr) { bank::InsertBankRows(db(), tr, {r}); });
        return static_cast<int>(
            fb::readRow(db(), QStringLiteral("SELECT MAX(KLUCZ) FROM BANKWAL"))->at(0).toInt());
    }
    // Gives the four accounts in a fixed order, trimmed because database text may come padded. An
    // expected string therefore shows both the account that moved and those that had to stay.
    QString entryAccounts(int key) {
        return rows(QStringLiteral(
                        "SELECT KONTO, KONTO_WAL, KONTO_WNRK, KONTO_MARK FROM BANKWAL WHERE KLUCZ=:K"),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 %2 %3 %4")
                            .arg(q.field(0).toString().trimmed(), q.field(1).toString().trimmed(),
                                 q.field(2).toString().trimmed(), q.field(3).toString().trimmed());
                    },
                    {{QStringLiteral("K"), key}})
            .join(u';');
    }
    // Ledger lines as "KONTO WN MA WSK LP_REJ KOD NUMFAK".
    QStringList lines() {
        return rows(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA, WSK, LP_REJ, KOD, NUMFAK FROM ") + fk(),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(q.field(0).toString().trimmed(), money(q.field(1)), money(q.field(2)))
                            .arg(q.field(3).toInt())
                            .arg(q.field(4).toInt())
                            .arg(q.field(5).toInt())
                            .arg(q.field(6).toString().trimmed());
                    });
    }
    // The postings of the usual entry: the currency account, the
    // counter-account, the exchange difference, a posting of no entry amount
    // and one of the fixed kind.
    void usual() {
        // Against the row from entryRow(), 4300 with WSK 0 matches WART_PLN and 20 with WSK 1
        // matches ROZNICA_KURS, while 15 matches nothing. The currency account's line holds 4300
        // and not the currency amount of 1000, which matters in the account test.
        currencyLine = posting("132-EUR", "4300", "0", 1);
        counterLine = posting("201-7", "0", "4300", 0);
        differenceLine = posting("750", "0", "20", 1);
        otherLine = posting("149", "15", "0", 0);
        fixedLine = posting("131-1", "0", "15", bank::FixedAccountKind);
    }
    // The keys are 0 until usual() fills them, and the functions under test take 0 as no posting
    // at all.
    int currencyLine = 0, counterLine = 0, differenceLine = 0, otherLine = 0, fixedLine = 0;
};

TEST_F(EntryPostingsTest, AnAddedPostingCopiesThePostingUnderTheCursorOncePerSide) {
    usual();
    core::g().UserLogin = QStringLiteral("ewa");
    // The existing lines are given another operator and WCZYTANO 1, so a plain copy of these
    // columns would show up in the check below.
    exec(QStringLiteral("UPDATE %1 SET WCZYTANO=1, OPERATOR='jan'").arg(fk()));
    const QStringList before = lines();
    // Both amounts are filled, so two rows arise, one with 12.50 on the debit side and one with
    // 7.00 on the credit side, each with zero on the other.
    EXPECT_EQ(bank::AddPostings(zapis(), counterLine, QStringLiteral("202-9"), dec("12.5").toDecimal(),
                                dec("7").toDecimal()),
              PostingOutcome::Done);
    QStringList expected = before;
    // LP_REJ, KOD and NUMFAK come from the copied line, but WSK does not: counterLine has 0 and
    // the new rows have 1.
    expected << QStringLiteral("202-9 12.50 0.00 1 1 7 FV/1") << QStringLiteral("202-9 0.00 7.00 1 1 7 FV/1");
    // lines() reads without an ORDER BY of its own, so the expectation is sorted as text to match
    // the order in which rows() hands the lines back.
    expected.sort();
    EXPECT_EQ(lines(), expected);
    // Both new rows are also booked into the month of the account, debit and credit kept apart.
    EXPECT_EQ(month(QStringLiteral("202-9")), QStringLiteral("12.50 7.00"));
    // The copies are the operator's and not taken over yet.
    EXPECT_EQ(rows(QStringLiteral("SELECT OPERATOR, WCZYTANO FROM ") + fk() +
                       QStringLiteral(" WHERE KONTO='202-9'"),
                   [](const fb::Query& q) {
                       return q.field(0).toString().trimmed() + u' ' + q.field(1).toString();
                   }),
              QStringList({"ewa 0", "ewa 0"}));
    // Only one side filled gives one row.
    EXPECT_EQ(bank::AddPostings(zapis(), counterLine, QStringLiteral("202-8"), core::Decimal(),
                                dec("3").toDecimal()),
              PostingOutcome::Done);
    // The zero debit gives no row, so the ledger grows by one line and the month shows the credit
    // alone.
    EXPECT_EQ(month(QStringLiteral("202-8")), QStringLiteral("0.00 3.00"));
    EXPECT_EQ(lines().size(), expected.size() + 1);
}

TEST_F(EntryPostingsTest, AChangedAccountMovesTheEntrysMatchingAccountAndTheMonths) {
    usual();
    const int entry = entryRow();
    // The cases run in order on one register row, so registerAccounts holds the changes of the
    // earlier cases too: 201-9 from the first stays in all that follow.
    struct Case {
        const char* name;
        // Points at the fixture's key, which is read when the case runs.
        int* key;
        const char* account;
        PostingOutcome outcome;
        const char* registerAccounts; // KONTO KONTO_WAL KONTO_WNRK KONTO_MARK afterwards
        const char* oldAccount;
        const char* oldMonth; // the old account's month afterwards
    } cases[] = {
        {"the counter-account", &counterLine, "201-9", PostingOutcome::Done, "201-9 132-EUR 750 750", "201-7",
         "0.00 0.00"},
        {"the exchange difference on the credit side", &differenceLine, "751", PostingOutcome::Done,
         "201-9 132-EUR 750 751", "750", "0.00 0.00"},
        {"an amount of none of the entry's columns", &otherLine, "150", PostingOutcome::Done,
         "201-9 132-EUR 750 751", "149", "0.00 0.00"},
        {"a posting of the fixed kind", &fixedLine, "139", PostingOutcome::Nothing, "201-9 132-EUR 750 751",
         "131-1", "none"},
    };
    // The months the postings were booked into.
    for (int* key : {&counterLine, &differenceLine, &otherLine}) {
        const auto row = fb::readRow(db(),
                                     QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA FROM ") + fk() +
                                         QStringLiteral(" WHERE KLUCZ=:K"),
                                     {{QStringLiteral("K"), *key}});
        // posting() only inserts the ledger line, so its amounts are booked here to give the
        // account change something to move. fixedLine is left out, which is why the month of 131-1
        // is expected as "none" and not as zeros.
        zapis().RunSave([&](core::Save& save) {
            save.addToMonthBalance(year(), 3, 1, 0, row->at(0).toString(),
                                   core::Money::fromDecimal(row->at(1).toDecimal()),
                                   core::Money::fromDecimal(row->at(2).toDecimal()));
        });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The amounts are read before the change and compared afterwards with the new account's
        // month, which shows that the whole posting moved there.
        const QString amounts =
            rows(QStringLiteral("SELECT KWOTA_WN, KWOTA_MA FROM ") + fk() + QStringLiteral(" WHERE KLUCZ=:K"),
                 [](const fb::Query& q) { return money(q.field(0)) + u' ' + money(q.field(1)); },
                 {{QStringLiteral("K"), *c.key}})
                .join(QString());
        // The amount, side and WSK of the posting decide which account of the register row
        // follows. The 4300 with WSK 0 changes KONTO; the 20 on the credit side changes KONTO_MARK
        // and leaves KONTO_WNRK at 750; the 15 changes the ledger and months only. The fixed kind
        // returns Nothing before anything is altered.
        EXPECT_EQ(bank::ChangePostingAccount(zapis(), *c.key, QString::fromLatin1(c.account), entry),
                  c.outcome);
        EXPECT_EQ(entryAccounts(entry), QString::fromLatin1(c.registerAccounts));
        EXPECT_EQ(month(QString::fromLatin1(c.oldAccount)), QString::fromLatin1(c.oldMonth));
        // Only a finished change has a new month to compare; the fixed kind books nothing under
        // 139.
        if (c.outcome == PostingOutcome::Done) EXPECT_EQ(month(QString::fromLatin1(c.account)), amounts);
    }
    // The changed line records the user's login in KTO_AKT, cut to 12 characters.
    EXPECT_EQ(rows(QStringLiteral("SELECT KTO_AKT FROM ") + fk() + QStringLiteral(" WHERE KONTO='201-9'"),
                   [](const fb::Query& q) { return q.field(0).toString().trimmed(); }),
              QStringList{core::g().UserLogin.left(12)});
    // A WSK 1 posting of the entry's currency amount carries the register's currency account.
    const int currencyAmountLine = posting("132-EUR", "1000", "0", 1);
    // 1000 equals WART_WALUTA, so KONTO_WAL of the register row goes from 132-EUR to 133-EUR along
    // with the ledger line.
    EXPECT_EQ(bank::ChangePostingAccount(zapis(), currencyAmountLine, QStringLiteral("133-EUR"), entry),
              PostingOutcome::Done);
    EXPECT_EQ(entryAccounts(entry), QStringLiteral("201-9 133-EUR 750 751"));
    // 4300 on the currency account is none of the entry's amounts of its kind: the ledger only.
    EXPECT_EQ(bank::ChangePostingAccount(zapis(), currencyLine, QStringLiteral("134-EUR"), entry),
              PostingOutcome::Done);
    // The register row stays as it was although the call returned Done, so Done alone does not
    // mean that an account of the entry moved.
    EXPECT_EQ(entryAccounts(entry), QStringLiteral("201-9 133-EUR 750 751"));
    // Nothing under the cursor: nothing happens.
    const QStringList before = lines();
    EXPECT_EQ(bank::ChangePostingAccount(zapis(), 0, QStringLiteral("999"), entry), PostingOutcome::Nothing);
    EXPECT_EQ(bank::AddPostings(zapis(), 0, QStringLiteral("999"), dec("1").toDecimal(), core::Decimal()),
              PostingOutcome::Nothing);
    EXPECT_EQ(lines(), before);
}

TEST_F(EntryPostingsTest, DeletionAsksFirstAndTakesThePostingOffItsMonth) {
    usual();
    // The line is made through AddPostings and not posting(), so its 12.50 is already booked in
    // the month and deletion has an amount to take back.
    EXPECT_EQ(bank::AddPostings(zapis(), counterLine, QStringLiteral("202-9"), dec("12.5").toDecimal(),
                                core::Decimal()),
              PostingOutcome::Done);
    const int added = static_cast<int>(fb::readRow(db(), QStringLiteral("SELECT KLUCZ FROM ") + fk() +
                                                             QStringLiteral(" WHERE KONTO='202-9'"))
                                           ->at(0)
                                           .toInt());
    const QStringList before = lines();
    ui().answer(Answer::No);
    // A declined question is reported as Nothing, the same result as for a missing posting, and
    // the ledger keeps its lines.
    EXPECT_EQ(bank::DeletePosting(zapis(), added), PostingOutcome::Nothing);
    const QStringList asked = ui().texts(core::ScriptedInteraction::Kind::Question);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Czy na pewno skasować?")));
    EXPECT_EQ(lines(), before);
    ui().answer(Answer::Yes);
    EXPECT_EQ(bank::DeletePosting(zapis(), added), PostingOutcome::Done);
    EXPECT_EQ(lines().size(), before.size() - 1);
    // The month row of the account remains with zeros after 12.50 is taken off; it is not removed.
    EXPECT_EQ(month(QStringLiteral("202-9")), QStringLiteral("0.00 0.00"));
}

TEST_F(EntryPostingsTest, AClosedMonthRefusesEveryChange) {
    usual();
    const int entry = entryRow();
    // The lines and the register row are inserted first, and the month is closed only then, so the
    // refusals below meet data that could otherwise be changed.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(3)));
    const QStringList before = lines();
    // With Yes ready, DeletePosting cannot end as Nothing through a declined question, so Failed
    // has to come from the closed month.
    ui().answer(Answer::Yes);
    EXPECT_EQ(bank::AddPostings(zapis(), counterLine, QStringLiteral("202-9"), dec("1").toDecimal(),
                                core::Decimal()),
              PostingOutcome::Failed);
    EXPECT_EQ(bank::ChangePostingAccount(zapis(), counterLine, QStringLiteral("201-9"), entry),
              PostingOutcome::Failed);
    EXPECT_EQ(bank::DeletePosting(zapis(), counterLine), PostingOutcome::Failed);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(entryAccounts(entry), QStringLiteral("201-7 132-EUR 750 750"));
    // Each of the three refused calls gives the closed-month text once.
    EXPECT_EQ(ui().messages().count(core::ClosedMonthText()), 3);
}

TEST_F(EntryPostingsTest, TheHeaderShowsTheInvoiceAndThisEntrysSettlement) {
    invoice(2, "FV/1", 2, 10, "1000", "4.30");
    // The settlement is tied to the entry through NR_PACZKI2. The figures fit the invoice: 1000 at
    // 4.30 is 4300.00, and the 500 paid is 2150.00.
    exec(QStringLiteral(
             "UPDATE ZAPLATY SET NR_PACZKI2=%1, ZAPLATA=2150, ROZNICA_KURS=12.5, ZAPLATA_WALUTA=500")
             .arg(kPackage));
    bank::PostingsInput in;
    in.package = kPackage;
    in.contractor = kContractor;
    in.invoice = QStringLiteral("FV/1");
    in.invoiceDate = d(2, 10);
    bank::PostingsHeader h;
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) { h = bank::ReadPostingsHeader(db(), tr, in); });
    EXPECT_EQ(QStringList({h.valuePln.rescaled(2).toString(), h.valueCurrency.rescaled(2).toString(),
                           h.paidPln.rescaled(2).toString(), h.exchangeDifference.rescaled(2).toString(),
                           h.paidCurrency.rescaled(2).toString()}),
              QStringList({"4300.00", "1000.00", "2150.00", "12.50", "500.00"}));
    // Package and date stay set, yet without a contractor and invoice number the header comes back
    // all zero. The same h is used again, so this also shows that the earlier values do not
    // linger.
    in.contractor = 0;
    in.invoice.clear();
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) { h = bank::ReadPostingsHeader(db(), tr, in); });
    for (const core::Decimal& v :
         {h.valuePln, h.valueCurrency, h.paidPln, h.exchangeDifference, h.paidCurrency})
        EXPECT_EQ(v, core::Decimal());
}

// ---- vouchers ----

class CurrencyVoucherTest : public EntryPostingsTest {
protected:
    bank::CurrencyVoucher voucher(bool accountOnVoucher = true) {
        bank::CurrencyVoucherOptions o;
        o.accountOnVoucher = accountOnVoucher;
        // The contractor's name and place come through this callback by way of its reference
        // parameters. The code is put into the name, so "Kontrahent 7" on a row proves which
        // contractor was asked for.
        o.contractor = [](int code, QString& name, QString& place) {
            name = QStringLiteral("Kontrahent %1").arg(code);
            place = QStringLiteral("Poznań, ul. Długa 1");
        };
        bank::CurrencyVoucher v;
        fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
            v = bank::GatherCurrencyVoucher(db(), tr, period(3), kRegister, kPackage, o);
        });
        return v;
    }
    static QStringList text(const bank::CurrencyVoucher& v) {
        QStringList out;
        for (const cash::VoucherRow& r : v.rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7 %8 %9")
                       .arg(r.forWhat, r.name, r.place, r.amount.toString(), r.account, r.code,
                            r.currencyAmount.toString(), r.rate.toString(), r.currency.trimmed());
        return out;
    }
};

TEST_F(CurrencyVoucherTest, AnInflowPayingOneInvoiceIsAReceiptOfTheInvoice) {
    const Columns currency{{QStringLiteral("KWOTA_WALUTA"), dec("1000")},
                           {QStringLiteral("KURS"), dec("4.3")},
                           {QStringLiteral("SYM_WAL"), "EUR"}};
    // The currency columns are not among the defaults of posting() and are passed as extras, so
    // they reach this line alone.
    posting("201-7", "0", "4300", 0, 1, kContractor, currency);
    // This line has LP_REJ 0. It and the next hold 8600 of debit together against 4300 of credit,
    // so if they were counted the voucher would turn into a payment.
    posting("131-1", "4300", "0", 1, 0);   // the statement's own line
    posting("132-EUR", "4300", "0", 1, 1); // neither WSK 0 nor 3
    const bank::CurrencyVoucher v = voucher();
    // Only the credit of 4300 is left to count, and credit above debit makes a receipt.
    EXPECT_EQ(v.kind, cash::VoucherKP);
    EXPECT_EQ(text(v),
              QStringList{QStringLiteral("FV/1  z dnia %1|Kontrahent 7|Poznań, ul. Długa 1|4300.00|201-7|7|"
                                         "1000.00 4.300000 EUR")
                              .arg(d(2, 10).toString(QStringLiteral("dd.MM.yyyy")))});
    // Without "CzyKontoNaKP" the account stays empty.
    EXPECT_TRUE(voucher(false).rows.first().account.isEmpty());
}

TEST_F(CurrencyVoucherTest, TheOtherSidePrintsNegativeAndEqualTotalsGiveAPayment) {
    posting("202-7", "4400", "0", 0, 1, 0);
    posting("750", "0", "100", 0, 1, 0);
    bank::CurrencyVoucher v = voucher();
    // Debit 4400 exceeds credit 100, so the voucher is a payment. Debit lines then print as
    // positive amounts and the credit line as -100.00.
    EXPECT_EQ(v.kind, cash::VoucherKW);
    ASSERT_EQ(v.rows.size(), 2);
    EXPECT_EQ(v.rows[0].amount.toString(), QStringLiteral("4400.00"));
    EXPECT_EQ(v.rows[1].amount.toString(), QStringLiteral("-100.00"));
    // With contractor 0 the row shows the posting's own TRESC, and place and code are filled with
    // blanks instead of being left empty.
    EXPECT_EQ(v.rows[0].forWhat, QStringLiteral("Zapłata FV/1"));
    EXPECT_EQ(v.rows[0].place, QStringLiteral(" "));
    EXPECT_EQ(v.rows[0].code, QStringLiteral("  "));
    // Raising the credit to 4400 makes both sides equal, and the tie still goes to the payment.
    exec(QStringLiteral("UPDATE %1 SET KWOTA_MA=4400 WHERE KONTO='750'").arg(fk()));
    EXPECT_EQ(voucher().kind, cash::VoucherKW);
    // With no ledger lines both totals are zero, which is the same tie: the kind is again a
    // payment and the voucher has no rows.
    exec(QStringLiteral("DELETE FROM %1").arg(fk()));
    EXPECT_EQ(voucher().kind, cash::VoucherKW);
    EXPECT_TRUE(voucher().rows.isEmpty());
}

} // namespace
} // namespace banktest
