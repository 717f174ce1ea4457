// The print window's work on issued transfers: the list and its filters,
// the check against the invoice parts and approval, the print of chosen
// transfers, the archive as one unit of work, deletions that free the
// invoices and the change of the payee's account.
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "tests/transfers/printing/PrintingFixture.h"
#include "transfers/printing/PrintList.h"

#include <gtest/gtest.h>

namespace printingtest {

namespace {

using namespace transfers::printing;

// Runs the approval, list, print, archive, delete and account calls against rows that the tests
// insert themselves. A test puts transfers into PRZELEWY and their invoice parts into FADOPRZEL,
// makes the call, then reads the tables back as text, one string per row with the columns joined
// by a bar. What the call told the user is read from ui(), so a refused transfer shows both in its
// row and in the messages. Transfer and parts are tied by the number in NPRZEL and not by KLUCZ,
// so both inserts must use the same text.
class TransferApproval : public PrintingTest {
protected:
    // The key also makes the invoice number, so part 7 belongs to FV/7. ROBR sets how the amount
    // counts: in the first approval case 120.00 with 1 and 20.00 with 2 net to 100.00, while the
    // same two amounts both under 1 make 140.00. The default kod, 501, passes the contractor check
    // for a transfer made with the fixture's defaults; 777 does not.
    void part(int key, const QString& number, int robr, const char* amount, int kod = 501) {
        insert(QStringLiteral("FADOPRZEL"), {{QStringLiteral("KLUCZ"), key},
                                             {QStringLiteral("NPRZEL"), number},
                                             {QStringLiteral("RO_PRZELEWU"), 1},
                                             {QStringLiteral("KOD"), kod},
                                             {QStringLiteral("ROBR"), robr},
                                             {QStringLiteral("NUMFAK"), QStringLiteral("FV/%1").arg(key)},
                                             {QStringLiteral("KWOTA"), testsupport::amount(amount)}});
    }
    // value(0) gives an empty string when no row has this key, so a lost transfer fails the
    // comparison instead of stopping the test.
    QString state(int key) {
        return rows(QStringLiteral("SELECT ZATW, BLOK, OPERATOR FROM PRZELEWY WHERE KLUCZ=%1").arg(key))
            .value(0);
    }
    // Keeps the order the list was opened in, so the tests that compare whole lists check the
    // sorting as well as the filters. A failed OpenList is recorded here, which means a test
    // expecting an empty list also proves that the statement could be run.
    QStringList listed(const ListRequest& r) {
        EXPECT_TRUE(OpenList(przelewy(), r));
        QStringList out;
        data::DataSet& ds = przelewy().tblPrzelewy();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("NPRZEL")).toString();
        return out;
    }
};

TEST_F(TransferApproval, CheckAgainstInvoicePartsDecidesApproval) {
    struct Case {
        const char* name;
        int blok;
        std::vector<std::pair<int, const char*>> parts; // ROBR, amount
        int partKod;
        QString state;   // ZATW|BLOK|OPERATOR afterwards (texts trimmed)
        QString message; // shown, empty when none
    };
    // Each case has a transfer of 100.00. A match writes T and the operator and turns BLOK 0 or 1
    // into 0 but BLOK 2 into 9; a mismatch leaves ZATW and OPERATOR empty and sets BLOK to 1. The
    // last case has parts worth exactly 100.00, so the contractor is the one thing that can refuse
    // it.
    const Case cases[] = {
        {"parts net of the offset", 0, {{1, "120.00"}, {2, "20.00"}}, 501, "T|0|JANEK", ""},
        {"parts that add up to more",
         0,
         {{1, "120.00"}, {1, "20.00"}},
         501,
         "|1|",
         "PRZELEW:P24/00001\rKwota przelewu:100\rsuma kwot cząstkowych:140\r"},
        {"a blocked transfer that passes", 2, {{1, "100.00"}}, 501, "T|9|JANEK", ""},
        {"BLOK 9 passes without a check", 9, {}, 501, "T|0|JANEK", ""},
        {"no parts at all", 1, {}, 501, "T|0|JANEK", ""},
        {"parts of another contractor",
         0,
         {{3, "100.00"}},
         777,
         "|1|",
         "PRZELEW:P24/00001\rKontrahent z przelewu <> kontrahent z faktur\r"},
    };
    // Counts on through all cases, so two parts of one case never get the same KLUCZ.
    int partKey = 1;
    for (const Case& c : cases) {
        // The cases share one transfer number, so parts left from the case before would be added
        // to the next sum, and old messages would be joined to the new ones.
        run("DELETE FROM PRZELEWY");
        run("DELETE FROM FADOPRZEL");
        ui().clear();
        // ZATW and OPERATOR start blank, so a T or JANEK found afterwards was written by the
        // approval and not by the fixture.
        const int key = transfer(1, QStringLiteral("P24/00001"), 110, "100.00",
                                 {{QStringLiteral("BLOK"), c.blok},
                                  {QStringLiteral("ZATW"), QStringLiteral(" ")},
                                  {QStringLiteral("OPERATOR"), QString()}});
        for (const auto& [robr, amount] : c.parts)
            part(partKey++, QStringLiteral("P24/00001"), robr, amount, c.partKod);
        // True is expected for the refused cases too: the result does not tell whether a transfer
        // was approved, only its row and the messages do.
        EXPECT_TRUE(ApproveTransfers(dm().IBDatabaseZORV(), {key}, QStringLiteral("JANEK"))) << c.name;
        EXPECT_EQ(state(key), c.state) << c.name;
        EXPECT_EQ(ui().messages().join(QString()), c.message) << c.name;
    }
}

// Parts of 999.00 against a transfer of 100.00 would be refused by the check, as 140 against 100
// is above. With the option on, the transfer is approved and no message appears.
TEST_F(TransferApproval, OptionSkipsTheCheck) {
    transfer(1, QStringLiteral("P24/00001"), 110, "100.00", {{QStringLiteral("ZATW"), QStringLiteral(" ")}});
    part(1, QStringLiteral("P24/00001"), 1, "999.00");
    core::setProfileOption(QStringLiteral("SkipsTransferApprovalCheck"), true);
    ASSERT_TRUE(ApproveTransfers(dm().IBDatabaseZORV(), {1}, QStringLiteral("JANEK")));
    EXPECT_EQ(state(1), QStringLiteral("T|0|JANEK"));
    EXPECT_TRUE(ui().messages().isEmpty());
}

// Approval takes two rounds for BLOK 2: the first moves it to 9, the second from 9 to 0. The parts
// stay at 100.00 throughout, so the change comes from BLOK alone.
TEST_F(TransferApproval, BlockedTransferPassesThenLosesItsBlock) {
    transfer(1, QStringLiteral("P24/00001"), 110, "100.00", {{QStringLiteral("BLOK"), 2}});
    part(1, QStringLiteral("P24/00001"), 1, "100.00");
    ASSERT_TRUE(ApproveTransfers(dm().IBDatabaseZORV(), {1}, QStringLiteral("JANEK")));
    EXPECT_EQ(state(1), QStringLiteral("T|9|JANEK"));
    ASSERT_TRUE(ApproveTransfers(dm().IBDatabaseZORV(), {1}, QStringLiteral("JANEK")));
    EXPECT_EQ(state(1), QStringLiteral("T|0|JANEK"));
}

// Four transfers differ in one or two columns each: 1 is approved and has an operator, 2 has a
// blank ZATW, 3 has a null ZATW and is exported, 4 lies outside the asked dates. One request is
// changed step by step, so each flag has to be reset before the next filter is tried alone.
TEST_F(TransferApproval, ListsFollowTheModeAndFilters) {
    transfer(1, QStringLiteral("P24/00001"), 110, "10.00",
             {{QStringLiteral("OPERATOR"), QStringLiteral("JANEK")}});
    transfer(2, QStringLiteral("P24/00002"), 110, "20.00", {{QStringLiteral("ZATW"), QStringLiteral(" ")}});
    // Null and blank must both count as not approved. A plain SQL comparison with null is never
    // true, so a filter that forgets the null would lose this transfer.
    transfer(3, QStringLiteral("P24/00003"), 110, "30.00",
             {{QStringLiteral("ZATW"), fb::Value()}, {QStringLiteral("EXPORT"), 1}});
    transfer(4, QStringLiteral("P24/00004"), 110, "40.00", {{QStringLiteral("DATA"), QDate(2023, 1, 2)}});
    ListRequest r;
    r.modeText = QStringLiteral("DRUKPRZEL");
    r.from = QDate(2024, 5, 1);
    r.to = QDate(2024, 5, 31);
    EXPECT_EQ(listed(r), QStringList{"P24/00001"}) << "print mode lists approved transfers only";
    // The whole set widens the dates and nothing else: transfer 4 of January 2023 comes in, while
    // 2 and 3 stay hidden by the print mode.
    r.wholeSet = true;
    EXPECT_EQ(listed(r), (QStringList{"P24/00001", "P24/00004"}));
    r.wholeSet = false;
    r.modeText = QStringLiteral("ZATWPRZEL");
    EXPECT_EQ(listed(r), (QStringList{"P24/00001", "P24/00002", "P24/00003"}));
    r.onlyUnapproved = true;
    EXPECT_EQ(listed(r), (QStringList{"P24/00002", "P24/00003"}));
    // The filters narrow each other: unapproved leaves 2 and 3, and unsent then drops 3 because
    // its EXPORT is 1.
    r.onlyUnsent = true;
    EXPECT_EQ(listed(r), QStringList{"P24/00002"});
    r.onlyUnapproved = r.onlyUnsent = false;
    r.operatorOnly = true;
    r.operatorName = QStringLiteral("JANEK");
    EXPECT_EQ(listed(r), QStringList{"P24/00001"});
    r.operatorOnly = false;
    // A typed condition is a bound value, quotes and all.
    r.extra = ExtraCondition(przelewy().tblPrzelewy(), QStringLiteral("NAZWA_1W"), QStringLiteral("o'r"),
                             QStringLiteral("="));
    EXPECT_TRUE(listed(r).isEmpty());
    // Compared as a number: 20.00 and 30.00 pass and 10.00 does not. Transfer 4 with 40.00 would
    // pass too, but its date keeps it out.
    r.extra = ExtraCondition(przelewy().tblPrzelewy(), QStringLiteral("KWOTA"), QStringLiteral("20"),
                             QStringLiteral(">="));
    EXPECT_EQ(listed(r), (QStringList{"P24/00002", "P24/00003"}));
    r.extra = {};
    r.sortField = QStringLiteral("KWOTA DESC; DELETE");
    EXPECT_EQ(listed(r).size(), 3) << "a sort field that is no plain name is not written into the statement";

    // The whole set moves each end outwards by 3000 days: 1 May 2024 goes back to 13 February 2016
    // and 31 May 2024 on to 17 August 2032. Without it the dates come back as given.
    EXPECT_EQ(ListDates(QDate(2024, 5, 1), QDate(2024, 5, 31), true),
              std::make_pair(QDate(2016, 2, 13), QDate(2032, 8, 17)));
    EXPECT_EQ(ListDates(QDate(2024, 5, 1), QDate(2024, 5, 31), false),
              std::make_pair(QDate(2024, 5, 1), QDate(2024, 5, 31)));
}

// The result is the number of transfers printed. A choice holding nothing but unapproved transfers
// ends like an empty one, with 0, the same message and no form shown; the setting then lets the
// same transfer through.
TEST_F(TransferApproval, PrintOfChosenTransfersSkipsUnapproved) {
    transfer(1, QStringLiteral("P24/00001"), 110, "10.00", {{QStringLiteral("ZATW"), QStringLiteral(" ")}});
    EXPECT_EQ(print().PrintChosen({}, 3, false), 0);
    EXPECT_EQ(print().PrintChosen({1}, 3, false), 0);
    EXPECT_EQ(ui().messages(), (QStringList{"Nie wybrano żadnego przelewu", "Nie wybrano żadnego przelewu"}));
    EXPECT_TRUE(shown.empty());
    setting(QStringLiteral("BEZ_ZATW_PRZEL"), true, core::KindBoolean);
    EXPECT_EQ(print().PrintChosen({1}, 3, false), 1);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TransferApproval, ArchiveCopiesEveryColumnInOneUnitOfWork) {
    transfer(1, QStringLiteral("P24/00001"), 110, "123.45",
             {{QStringLiteral("EXPORT"), 1},
              {QStringLiteral("PLIK"), QStringLiteral("ELIXIR.TXT")},
              {QStringLiteral("KWOTA_VAT"), testsupport::amount("23.00")},
              {QStringLiteral("SPLIT"), 1},
              {QStringLiteral("NR_FAKTURY"), QStringLiteral("FV/9/2024")}});
    transfer(2, QStringLiteral("P24/00002"), 110, "1.00");
    // WYBOR and EXPORT must stay last and side by side, because the expected row is made below by
    // replacing the text of that pair. A column added here must not make another pair read as 1
    // and 1, or it would be replaced too.
    const QString columns = QStringLiteral(
        "KLUCZ, NPRZEL, KWOTA, KWOTA_VAT, SPLIT, NR_FAKTURY, NIP, PLIK, DRUK, ZATW, WYBOR, EXPORT");
    // A failure after the inserts leaves the transfers where they were.
    EXPECT_FALSE(ArchiveTransfers(dm().IBDatabaseZORV(), {1, 2}, [] {
        // The error does not reach the caller: it ends as a false result and one message, and both
        // transfers are still in PRZELEWY with nothing in ARCHPRZEL.
        throw fb::Error(fb::ErrorCategory::Other, QStringLiteral("przerwane"));
    }));
    EXPECT_TRUE(rows(QStringLiteral("SELECT KLUCZ FROM ARCHPRZEL")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ FROM PRZELEWY ORDER BY KLUCZ")), (QStringList{"1", "2"}));
    EXPECT_EQ(ui().messages().size(), 1);

    // Read before the call, since archiving takes the row out of PRZELEWY.
    const QStringList before =
        rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM PRZELEWY WHERE KLUCZ=1"));
    ASSERT_TRUE(ArchiveTransfers(dm().IBDatabaseZORV(), {1}));
    QString expected = before.value(0);
    expected.replace(QStringLiteral("|1|1"), QStringLiteral("|0|0")); // WYBOR and EXPORT
    // Selecting without a condition also proves that the archive holds this one row and nothing
    // from the failed attempt.
    EXPECT_EQ(rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ARCHPRZEL")),
              QStringList{expected});
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ FROM PRZELEWY")), QStringList{"2"});
}

// Transfer 3 is not deleted and shows that the clean-up goes by number. For 1 and 2 the ZAPLATY
// rows remain with NPRZEL and DRUK_PRZEL emptied, while their FADOPRZEL rows go altogether.
TEST_F(TransferApproval, DeletingTransfersFreesTheirInvoices) {
    contractor(501, QStringLiteral("Hurtownia"));
    for (int i = 1; i <= 3; ++i) {
        const QString number = QStringLiteral("P24/0000%1").arg(i);
        transfer(i, number, 110, "10.00");
        settlement(501, 1, QStringLiteral("FV/%1").arg(i), QDate(2024, 5, 1), "10.00",
                   {{QStringLiteral("NPRZEL"), number}, {QStringLiteral("DRUK_PRZEL"), QStringLiteral("T")}});
        part(i, number, 1, "10.00");
    }
    ASSERT_TRUE(DeleteTransfers(dm().IBDatabaseZORV(), {1, 2}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, NPRZEL, DRUK_PRZEL FROM ZAPLATY ORDER BY NUMFAK")),
              (QStringList{"FV/1||", "FV/2||", "FV/3|P24/00003|T"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NPRZEL FROM FADOPRZEL")), QStringList{"P24/00003"});
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ FROM PRZELEWY")), QStringList{"3"});
}

TEST_F(TransferApproval, AnotherAccountWithdrawsTheApproval) {
    transfer(1, QStringLiteral("P24/00001"), 110, "10.00",
             {{QStringLiteral("KONTO_W"), QStringLiteral("61 1090 1014 0000 0712 1981 2874")}});
    const QString account = QStringLiteral("27114020040000300201355387");
    // The stored account has blanks and this one has none; they are compared without them, so the
    // result is false and the approval stays.
    EXPECT_FALSE(ChangeBeneficiaryAccount(dm(), 1, QStringLiteral("61109010140000071219812874"),
                                          QStringLiteral("JANEK")))
        << "the same account without blanks changes nothing";
    EXPECT_EQ(state(1), QStringLiteral("T|0|"));
    // A real change also empties BANK_W and ZATW, and it writes two COROBIL entries, one for the
    // account and one for the lost approval. The old account is logged without its blanks.
    ASSERT_TRUE(ChangeBeneficiaryAccount(dm(), 1, account, QStringLiteral("JANEK")));
    EXPECT_EQ(rows(QStringLiteral("SELECT KONTO_W, BANK_W, ZATW FROM PRZELEWY")),
              QStringList{account + "||"});
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT PROGRAM, OPERACJA, OPIS FROM COROBIL WHERE OPERACJA='PRZELEWY' ORDER BY OPIS DESC")),
        (QStringList{"FK|PRZELEWY|Zamiana konta:P24/00001 Z: 61109010140000071219812874 NA:" + account,
                     "FK|PRZELEWY|Wycofanie zatwierdzenia przelewu:P24/00001"}));

    // The account change has already emptied ZATW, and withdrawing once more still returns true.
    ASSERT_TRUE(WithdrawApproval(dm(), 1, QStringLiteral("JANEK")));
    ASSERT_TRUE(MoveTransferToBank(dm(), 1, 2));
    EXPECT_EQ(rows(QStringLiteral("SELECT NASZBANK, OPERATOR FROM PRZELEWY")), QStringList{"2|JANEK"});
    EXPECT_EQ(rows(QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPIS STARTING WITH 'Zmiana banku'")),
              QStringList{"Zmiana banku na przelewie:P24/00001 na bank:2"});
}

} // namespace

} // namespace printingtest
