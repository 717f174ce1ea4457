// Paying proposals (every invoice, or the invoices chosen), their titles,
// and saving them: the marked proposals as transfers, or one transfer per
// invoice with its own due date.

#include "tests/transfers/proposals/ProposalFixture.h"

#include "core/helpers/Periods.h"
#include "core/params/Param.h"

namespace testsupport {
namespace {

using transfers::TdmPrzelewy;

// Each test starts with payees 7, 8 and 9 and their accounts already entered. The usual path is
// invoice(), computeAll(), pay() for each payee, then save(), because each step works on the rows
// the one before it left.
class ProposalPaySaveTest : public ProposalTest {
protected:
    void SetUp() override {
        ProposalTest::SetUp();
        payee(7, QStringLiteral("Dostawca A"), QStringLiteral("PL07"));
        payee(8, QStringLiteral("Dostawca B"), QStringLiteral("PL08"));
        payee(9, QStringLiteral("Dostawca C"), QStringLiteral("PL09"));
    }
    // Takes what falls due in the whole test year. It returns void because a fatal assertion can't
    // be used in a function that returns a value.
    void computeAll() { ASSERT_TRUE(compute(1, d(1, 1), d(12, 31))); }
    // LocateProposal makes the payee's row the current one, which PayProposal then works on. Mode
    // 2 pays every invoice and mode 1 asks through InvoiceChooser. With keepDueDates the invoices
    // also go to TEMP_FAPRZEL2, where they wait for a save made with the same flag.
    void pay(int kod, int mode = 2, bool keepDueDates = false) {
        ASSERT_TRUE(przelewy().LocateProposal(kod));
        przelewy().PayProposal(mode, d(3, 20), keepDueDates, 1);
    }
    TdmPrzelewy::ProposalSave save(bool keepDueDates = false, int bank = 1) {
        return przelewy().SaveProposals(zapis(), bank, d(3, 20), keepDueDates);
    }
    // DATA holds the payment day given to save() and DATATRAN the due date. Only the first title
    // line is read.
    QStringList transfers() {
        return rows(
            QStringLiteral("select KOD, cast(KWOTA as numeric(15,2)), DATA, DATATRAN, NASZBANK, NR_FAKTURY, "
                           "TYTULEM1, SPLIT from PRZELEWY order by NPRZEL"));
    }
    // The last column counts the ZAPLATY rows that received the transfer's number. It is 2 for a
    // partly paid invoice, whose payment is a separate row.
    QStringList ties() {
        return rows(
            QStringLiteral("select F.NPRZEL, F.NUMFAK, cast(F.KWOTA as numeric(15,2)), "
                           "(select count(*) from ZAPLATY Z where Z.NUMFAK=F.NUMFAK and Z.NPRZEL=F.NPRZEL) "
                           "from FADOPRZEL F order by F.NPRZEL"));
    }
    // Follows the rule in invoice() that receipt is 14 days before the due date, so an invoice due
    // on 15 March is titled with 1 March.
    static QString receipt(const QDate& due) {
        return QStringLiteral(" z dn.") + core::FormatDateShort(due.addDays(-14));
    }
};

// FZ/1 has 100.00 - 20.00 = 80.00 left, and with the 50.00 of FZ/2 the proposal is marked with
// 130.00. TEMP_FAPRZEL1 keeps what is left of each invoice, not its full value.
TEST_F(ProposalPaySaveTest, PayingEveryInvoiceOfAPayeeMarksItWithTheSumAndTitle) {
    invoice(7, QStringLiteral("FZ/1"), d(3, 10), "100.00", "20.00");
    invoice(7, QStringLiteral("FZ/2"), d(3, 12), "50.00");
    computeAll();
    pay(7);
    EXPECT_EQ(proposals(), QStringList{"7|130.00|130.00|1"});
    EXPECT_EQ(titles(), QStringList{QStringLiteral("f-ra:FZ/1") + receipt(d(3, 10)) +
                                    QStringLiteral("|f-ra:FZ/2") + receipt(d(3, 12)) + QStringLiteral("||")});
    EXPECT_EQ(
        rows(QStringLiteral("select NUMFAK, cast(KWOTA as numeric(15,2)) from TEMP_FAPRZEL1 where KOMPUTER=1 "
                            "order by NUMFAK")),
        (QStringList{"FZ/1|80.00", "FZ/2|50.00"}));
    EXPECT_EQ(przelewy().MarkedProposalSum().toString(), QStringLiteral("130.00"));
}

TEST_F(ProposalPaySaveTest, ACodePrefixTakesTheFirstLineOfThreeInvoices) {
    core::ParamStore().WriteValue(QStringLiteral("ODCINKI"), QStringLiteral("X"), core::KindString,
                                  core::ScopeGlobal);
    payee(123, QStringLiteral("Dostawca D"), QStringLiteral("PL123"));
    for (int i = 1; i <= 3; ++i)
        invoice(123, QStringLiteral("F/%1").arg(i), d(3, 10 + i), "10.00");
    computeAll();
    pay(123);
    EXPECT_EQ(titles(),
              QStringList{QStringLiteral("KOD:123|F/1") + receipt(d(3, 11)) + QStringLiteral("|F/2") +
                          receipt(d(3, 12)) + QStringLiteral("|F/3") + receipt(d(3, 13))});
}

// The invoices come to 100.00 and the offset to 300.00, so nothing is left to transfer and the
// proposal keeps KWOTA 0.00 and WYBOR 0. Both rows are still loaded into TEMP_FAPRZEL1, the offset
// with a positive amount.
TEST_F(ProposalPaySaveTest, OffsetsAboveTheInvoicesLeaveTheProposalUnmarked) {
    invoice(7, QStringLiteral("FZ/1"), d(3, 10), "100.00");
    computeAll();
    offered(50, 7, 2, QStringLiteral("FS/1"), d(3, 1), "300.00", "300.00", "0",
            {{QStringLiteral("KONTO_BANK"), QStringLiteral("PL07")}});
    pay(7);
    EXPECT_EQ(proposals(), QStringList{"7|100.00|0.00|0"});
    EXPECT_EQ(
        rows(QStringLiteral("select NUMFAK, cast(KWOTA as numeric(15,2)) from TEMP_FAPRZEL1 where KOMPUTER=1 "
                            "order by NUMFAK")),
        (QStringList{"FS/1|300.00", "FZ/1|100.00"}));
}

TEST_F(ProposalPaySaveTest, TheInvoiceChoicePaysWhatWasChosenToTheChosenAccount) {
    invoice(7, QStringLiteral("FZ/1"), d(3, 10), "100.00");
    invoice(7, QStringLiteral("FZ/2"), d(3, 12), "50.00");
    computeAll();
    // Stands in for the user in the invoice window: it enters 40.00 on the first row, picks an
    // account and reports how the window was closed. Key 9 accepts the choice and key 10, used
    // further down, leaves it.
    TdmPrzelewy::InvoiceChooser() = [this] {
        data::DataSet& ds = przelewy().xTblFaktury();
        ds.first();
        ds.edit();
        ds.setValue(QStringLiteral("KWOTA"), amount("40.00"));
        ds.post();
        core::g().PickResult = QStringLiteral("pl07");
        core::g().EditedLineKey = 9;
    };
    pay(7, 1);
    // FZ/2 was given no amount, so it adds nothing to the sum and is missing from the title.
    // DO_ZAPLATY still shows the full 150.00.
    EXPECT_EQ(proposals(), QStringList{"7|150.00|40.00|1"});
    // The account was picked in small letters and is stored in capitals.
    EXPECT_EQ(rows(QStringLiteral("select KONTO_W from TEMP_FAPRZEL3 where KOMPUTER=1")),
              QStringList{"PL07"});
    EXPECT_EQ(titles(), QStringList{QStringLiteral("f-ra:FZ/1") + receipt(d(3, 10)) + QStringLiteral("|||")});
    EXPECT_EQ(core::g().ChosenContractorCode, 7);

    // Leaving the choice changes nothing.
    TdmPrzelewy::InvoiceChooser() = [] { core::g().EditedLineKey = 10; };
    pay(7, 1);
    EXPECT_EQ(proposals(), QStringList{"7|150.00|40.00|1"});
}

// Both logins compute the same two payees, so each table holds four rows. The new account may
// change only the rows with KOMPUTER 1 and KOD 7, in the proposals as well as in the loaded
// invoices; otherwise the two would no longer agree on the account.
TEST_F(ProposalPaySaveTest, AnAccountChosenForThePayeeGoesOnItsInvoicesAndProposals) {
    invoice(7, QStringLiteral("FZ/7"), d(3, 10), "100.00");
    invoice(8, QStringLiteral("FZ/8"), d(3, 11), "80.00");
    computeAll();
    login(2);
    computeAll();
    login(1);
    przelewy().SetProposalAccount(7, QStringLiteral("PL70"));
    EXPECT_EQ(rows(QStringLiteral("select KOMPUTER, KOD, KONTO_W from TEMP_FAPRZEL3 order by KOMPUTER, KOD")),
              (QStringList{"1|7|PL70", "1|8|PL08", "2|7|PL07", "2|8|PL08"}));
    EXPECT_EQ(
        rows(QStringLiteral("select KOMPUTER, KOD, KONTO_BANK from TEMP_FAPRZEL1 order by KOMPUTER, KOD")),
        (QStringList{"1|7|PL70", "1|8|PL08", "2|7|PL07", "2|8|PL08"}));
    // Paying the payee now loads its invoices on the new account.
    pay(7);
    EXPECT_EQ(proposals(), (QStringList{"7|100.00|100.00|1", "8|80.00|0.00|0"}));
}

// Bank 0 means none was chosen. The proposal is marked, so the missing bank is the only reason for
// the refusal, and no transfer may be written.
TEST_F(ProposalPaySaveTest, SavingNeedsABank) {
    invoice(7, QStringLiteral("FZ/1"), d(3, 10), "100.00");
    computeAll();
    pay(7);
    ui().clear();
    EXPECT_EQ(save(false, 0), TdmPrzelewy::ProposalSave::NoBank);
    ASSERT_EQ(ui().log().size(), 1u);
    EXPECT_EQ(ui().log().front().text, QStringLiteral("Przed zapamiętaniem przelewów należy wybrać bank"));
    EXPECT_EQ(ui().log().front().caption, QStringLiteral("Nie wybrano banku"));
    EXPECT_EQ(transfers(), QStringList());
}

// The two invoices of payee 9 become one transfer of 90.00 + 10.00 = 100.00. It takes the later
// due date, 14.03, and has an empty NR_FAKTURY because no single number fits, while FADOPRZEL
// still gets a line for each invoice.
TEST_F(ProposalPaySaveTest, MarkedProposalsAreWrittenAndLeaveTheList) {
    invoice(7, QStringLiteral("FZ/7"), d(3, 10), "100.00");
    invoice(8, QStringLiteral("FZ/8"), d(3, 11), "80.00");
    invoice(9, QStringLiteral("FZ/9"), d(3, 12), "90.00");
    invoice(9, QStringLiteral("FZ/99"), d(3, 14), "10.00");
    computeAll();
    for (int kod : {7, 8, 9})
        pay(kod);
    EXPECT_EQ(save(), TdmPrzelewy::ProposalSave::Saved);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Przelewy zostały zapamiętane")});
    EXPECT_EQ(proposals(), QStringList());
    EXPECT_EQ(transfers(),
              (QStringList{QStringLiteral("7|100.00|20.03|10.03|1|FZ/7|f-ra:FZ/7") + receipt(d(3, 10)) + "|0",
                           QStringLiteral("8|80.00|20.03|11.03|1|FZ/8|f-ra:FZ/8") + receipt(d(3, 11)) + "|0",
                           QStringLiteral("9|100.00|20.03|14.03|1||f-ra:FZ/9") + receipt(d(3, 12)) + "|0"}));
    EXPECT_EQ(ties(), (QStringList{number(1) + "|FZ/7|100.00|1", number(2) + "|FZ/8|80.00|1",
                                   number(3) + "|FZ/9|90.00|1", number(3) + "|FZ/99|10.00|1"}));

    // Nothing marked any more.
    ui().clear();
    // Saving removed the written proposals, so a second save can't write the same transfers again.
    EXPECT_EQ(save(), TdmPrzelewy::ProposalSave::NothingMarked);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wybrano żadnego przelewu")});
}

// The SPLIT flag comes from the REJZAK row, which repeats the invoice's code, number and receipt
// date. The single proposal of 246.00 is written as two transfers of 123.00. Both carry 12.03, the
// later due date, although FS/1 is due on 11.03, because the due dates are not kept here.
TEST_F(ProposalPaySaveTest, ASplitProposalWritesATransferPerInvoice) {
    for (int i = 1; i <= 2; ++i) {
        const QDate due = d(3, 10 + i);
        invoice(7, QStringLiteral("FS/%1").arg(i), due, "123.00");
        insert(QStringLiteral("REJZAK"), {{QStringLiteral("NR_PACZKI"), 700 + i},
                                          {QStringLiteral("KOD"), 7},
                                          {QStringLiteral("NUMFAK"), QStringLiteral("FS/%1").arg(i)},
                                          {QStringLiteral("DATA_WPLYWU"), due.addDays(-14)},
                                          {QStringLiteral("WARTOSC"), amount("123.00")},
                                          {QStringLiteral("SPLIT"), 1}});
    }
    computeAll();
    pay(7);
    EXPECT_EQ(save(), TdmPrzelewy::ProposalSave::Saved);
    const QStringList written = transfers();
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(written[0].startsWith(QStringLiteral("7|123.00|20.03|12.03|1|FS/1|")));
    EXPECT_TRUE(written[0].endsWith(QStringLiteral("|1")));
    EXPECT_TRUE(written[1].startsWith(QStringLiteral("7|123.00|20.03|12.03|1|FS/2|")));
}

// Each invoice becomes a transfer with its own due date and its bare number as the title. FZ/1 is
// written with 100.00 - 40.00 = 60.00 and ties two ZAPLATY rows, the invoice and its payment.
TEST_F(ProposalPaySaveTest, KeepingDueDatesWritesEachInvoiceOnceWithItsTies) {
    invoice(7, QStringLiteral("FZ/1"), d(3, 10), "100.00", "40.00");
    invoice(7, QStringLiteral("FZ/2"), d(3, 12), "50.00");
    computeAll();
    pay(7, 2, true);
    EXPECT_EQ(save(true), TdmPrzelewy::ProposalSave::Saved);
    const QStringList expected{QStringLiteral("7|60.00|20.03|10.03|1|FZ/1|FZ/1|0"),
                               QStringLiteral("7|50.00|20.03|12.03|1|FZ/2|FZ/2|0")};
    EXPECT_EQ(transfers(), expected);
    EXPECT_EQ(ties(), (QStringList{number(1) + "|FZ/1|60.00|2", number(2) + "|FZ/2|50.00|1"}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from TEMP_FAPRZEL2")), QStringList{"0"});
    // A second save finds nothing waiting.
    EXPECT_EQ(save(true), TdmPrzelewy::ProposalSave::Saved);
    EXPECT_EQ(transfers(), expected);
    EXPECT_EQ(rows(QStringLiteral("select ZATW from PRZELEWY")), (QStringList{"T", "T"}));
}

// Both logins pay before either saves, so TEMP_FAPRZEL2 holds rows of both at once. Saving as
// login 1 may write and remove only its own row.
TEST_F(ProposalPaySaveTest, TwoLoginsKeepTheirOwnWaitingInvoices) {
    invoice(7, QStringLiteral("FZ/7"), d(3, 10), "100.00");
    invoice(8, QStringLiteral("FZ/8"), d(3, 11), "80.00");
    computeAll();
    pay(7, 2, true);
    login(2);
    computeAll();
    pay(8, 2, true);
    EXPECT_EQ(rows(QStringLiteral("select KOMPUTER, KOD, NUMFAK from TEMP_FAPRZEL2 order by KOMPUTER")),
              (QStringList{"1|7|FZ/7", "2|8|FZ/8"}));
    login(1);
    EXPECT_EQ(save(true), TdmPrzelewy::ProposalSave::Saved);
    EXPECT_EQ(rows(QStringLiteral("select KOD from PRZELEWY")), QStringList{"7"});
    EXPECT_EQ(rows(QStringLiteral("select KOMPUTER, KOD, NUMFAK from TEMP_FAPRZEL2")),
              QStringList{"2|8|FZ/8"});
    // Login 2 computed its list before the save, so it still holds payees 7 and 8, even though 7
    // now has a transfer from login 1.
    EXPECT_EQ(proposals(2).size(), 2);
}

} // namespace
} // namespace testsupport
