// Who a statement line belongs to and which invoices it pays: the
// contractor rules of the reader, the posting definitions, and the
// allocation of a batch's lines to the open invoices their titles name.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/StatementText.h"
#include "platform/db/Statements.h"
#include "tests/support/DataTestSupport.h"

namespace banktest {
namespace {

const QString kAccount = QStringLiteral("11112222333344445555666677");

// Works on batch 5 without a reader: line() puts rows straight into TEMP_WYCIAG, invoice() adds
// open items, and a matching test then calls MatchBatchInvoices and compares the tables. A line
// ends at 1 when its sum equals its amount and stays at 2 when it does not.
class StatementMatch : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        if (HasFatalFailure()) return;
        import().batch = 5;
    }
    // A line of batch 5 as a reader leaves it.
    void line(int lp, const char* side, const char* amount, int kod, const QString& title) {
        // A line with a contractor starts at STATUS 2 and one without at 0, both with nothing
        // allocated, so a 1 found later was set by the matching.
        insert(QStringLiteral("TEMP_WYCIAG"), {{QStringLiteral("NR_PACZKI"), 5},
                                               {QStringLiteral("LP"), lp},
                                               {QStringLiteral("STRONA"), side},
                                               {QStringLiteral("DATA"), d(3, 20)},
                                               {QStringLiteral("KOD"), kod},
                                               {QStringLiteral("KWOTA"), dec(amount)},
                                               {QStringLiteral("SUMA_WPL"), dec("0")},
                                               {QStringLiteral("TYTULEM"), title},
                                               {QStringLiteral("STATUS"), kod ? 2 : 0}});
    }
    // The account depends on robr alone: 202-7 for 1 and 201-7 for the rest, also when kod is 8.
    // What is open is value less paid.
    void invoice(int kod, int robr, const char* number, const char* value, const char* paid = "0") {
        item(kod, robr, QString::fromUtf8(number), d(3, 1), value, paid,
             {{QStringLiteral("KONTO"), robr == 1 ? "202-7" : "201-7"}});
    }
    int inOwn(const std::function<int(fb::Transaction&)>& f) {
        int v = 0;
        fb::inOwnTransaction(db(), [&](fb::Transaction& tr) { v = f(tr); });
        return v;
    }
};

// The matcher reads a contractor's open invoices straight from ZAPLATY; the
// list must be the one the invoice-list procedure leaves in TEMP_KILKAFA:
// settled, archived and ROBR 3 rows left out, part payments and a two-row
// invoice summed, the account of the invoice's first row, the same order.
TEST_F(StatementMatch, OpenInvoiceListEqualsTheProcedureList) {
    contractor(7, QStringLiteral("ALFA"));
    // Open with 60.00 left, so it stays in the list as 100.00 and 40.00; FV/2 below is paid in
    // full and must drop out.
    invoice(7, 2, "FV/1", "100.00", "40.00");
    invoice(7, 2, "FV/2", "50.00", "50.00");
    invoice(7, 1, "FZ/1", "70.00");
    invoice(7, 3, "X/1", "10.00");
    invoice(8, 2, "FV/9", "10.00");
    // Two rows of one number give one entry: 30.00 + 20.00 = 50.00 and 0 + 5.00 = 5.00, with
    // 201-77 from the first row and 201-78 not shown.
    item(7, 2, QStringLiteral("FV/3"), d(2, 1), "30.00", "0", {{QStringLiteral("KONTO"), "201-77"}});
    item(7, 2, QStringLiteral("FV/3"), d(2, 1), "20.00", "5.00", {{QStringLiteral("KONTO"), "201-78"}});
    item(7, 2, QStringLiteral("FV/4"), d(3, 2), "25.00", "0",
         {{QStringLiteral("KONTO"), "201-7"}, {QStringLiteral("WSK_ARCH"), 1}});
    // No KONTO is given, so the expected row has an empty account; FANO 1 puts it first under the
    // descending order.
    item(7, 2, QStringLiteral("FV/5"), d(3, 2), "25.00", "0", {{QStringLiteral("FANO"), 1}});

    call(QStringLiteral("EXECUTE PROCEDURE P_WPAKUJFAKTURYWYCIAGU(1, 5, 7, 0, :K)"),
         {{QStringLiteral("K"), kSession}});
    // The rows are picked by the session number the procedure was called with. KONTO is part of
    // the grouping, so FV/3 would come out twice if the procedure had kept both its accounts.
    const QStringList fromProcedure = datatest::queryRows(
        db(), QStringLiteral("SELECT FANO, ROBR, NUMFAK, DATA_FAKTURY, KONTO, SUM(WARTOSC), SUM(ZAPLATA) "
                             "FROM TEMP_KILKAFA WHERE KOMPUTER = %1 GROUP BY 1, 2, 3, 4, 5 "
                             "ORDER BY FANO DESC, DATA_FAKTURY, ROBR, NUMFAK, KONTO")
                  .arg(kSession));
    QString straight = bank::statements::OpenInvoicesOfContractorSql();
    straight.replace(QStringLiteral(":PKOD"), QStringLiteral("7"));
    EXPECT_EQ(datatest::queryRows(db(), straight), fromProcedure);
    // Equality alone would also hold for two empty lists, so the contents are fixed as well. Among
    // the FANO 0 rows the date decides first, then ROBR: FZ/1 with 1 precedes FV/1 with 2 on 1
    // March.
    EXPECT_EQ(fromProcedure, (QStringList{QStringLiteral("1|2|FV/5|02.03||25.00|0.00"),
                                          QStringLiteral("0|2|FV/3|01.02|201-77|50.00|5.00"),
                                          QStringLiteral("0|1|FZ/1|01.03|202-7|70.00|0.00"),
                                          QStringLiteral("0|2|FV/1|01.03|201-7|100.00|40.00")}));
}

TEST_F(StatementMatch, ContractorRules) {
    static const char* const kAccount2 = "44440000111122223333444455";
    contractor(7, QStringLiteral("ALFA"));
    contractor(8, QStringLiteral("BETA"), QStringLiteral("123-456-78-90"));
    contractor(9, QStringLiteral("GAMMA"), QStringLiteral("9876543210"), true);
    contractor(12, QStringLiteral("DOSTAWCA"));
    // Stored without separators, while the titles below write KF0-1234/5678AB and F0 123 456 789;
    // a match requires the title's separators to be ignored.
    invoice(7, 2, "KF012345678AB", "10.00");
    invoice(8, 2, "F0123456789", "10.00");
    // One account for two contractors: 7 here and 8 in BENEF_KD below, where 8 is expected to win.
    insert(QStringLiteral("BENEF"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("RACHUNEK"), kAccount}});
    insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 8},
                                        {QStringLiteral("KONTO"), kAccount},
                                        {QStringLiteral("RACHUNEK"), kAccount}});
    insert(QStringLiteral("BENEF"),
           {{QStringLiteral("KOD"), 9}, {QStringLiteral("RACHUNEK"), "99990000111122223333444455"}});
    // Accounts as typed on the contractors' cards, kept only in KONTO.
    insert(QStringLiteral("BENEF"),
           {{QStringLiteral("KOD"), 12}, {QStringLiteral("KONTO"), "61 1090 1014 0000 0712 1981 2874"}});
    insert(QStringLiteral("BENEF_KD"),
           {{QStringLiteral("KOD"), 7}, {QStringLiteral("KONTO"), "PL33-1020-1026-0000-0422-7020-1111"}});
    insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 9}, {QStringLiteral("KONTO"), kAccount2}});
    // The NIP stands on the second line and without hyphens, while the card of contractor 8 has
    // 123-456-78-90, so both the search in the answer and the comparison have to allow for that.
    nipAnswer(QStringLiteral("55550000111122223333444455"),
              QStringLiteral("STATUS: CZYNNY\nNIP:1234567890\n"));
    nipAnswer(QStringLiteral("66660000111122223333444455"), QStringLiteral("NIP:9876543210"));
    nipAnswer(QStringLiteral("77770000111122223333444455"), QStringLiteral("brak podatnika"));

    // The reader: a code in the title on money-out lines only, then an invoice number, then the account.
    struct Case {
        // 222 is money out and 111 money in; the same title with a code finds 12 on the first and
        // nobody on the second.
        const char* side;
        const char* account;
        const char* title;
        int kod;
    } cases[] = {
        {"222", "", "KOD DOSTAWCY 00012 ZAPŁATA", 12},
        {"111", "", "KOD DOSTAWCY 00012 ZAPŁATA", 0},
        {"222", "", "KOD 12 CZYNSZ", 12},
        {"222", "", "kod 00012", 12},
        {"111", "", "zapłata za KF0-1234/5678AB", 7},
        {"111", "", "F0 123 456 789 i reszta", 8},
        {"111", "", "F0123456788", 0},
        {"111", "11112222333344445555666677", "PRZELEW", 8}, // BENEF_KD read last
        {"111", "99990000111122223333444455", "PRZELEW", 0}, // inactive
        {"111", "55550000111122223333444455", "PRZELEW", 8}, // the tax service's taxpayer
        {"111", "66660000111122223333444455", "PRZELEW", 0}, // an inactive taxpayer
        {"111", "77770000111122223333444455", "PRZELEW", 0},
        {"111", "61109010140000071219812874", "PRZELEW", 12}, // the card's main account
        {"111", "33102010260000042270201111", "PRZELEW", 7},  // the card's further account
        {"111", "44440000111122223333444455", "PRZELEW", 0},  // of an inactive contractor
    };
    QStringList file;
    // One line per case in table order, so that LP order matches the index into cases.
    for (const Case& c : cases)
        file << elixir(c.side, d(3, 5), "100", QString::fromLatin1(c.account), QStringLiteral("X"),
                       QString::fromUtf8(c.title));
    import().batch = 0;
    ASSERT_TRUE(readElixir(writeFile(QStringLiteral("Elixir_10.txt"), file)));
    const QList<fb::Value> read =
        fb::readColumn(db(), QStringLiteral("SELECT KOD FROM TEMP_WYCIAG WHERE NR_PACZKI = :P ORDER BY LP"),
                       {{QStringLiteral("P"), import().batch}});
    // Guards the loop below, which uses the same index for both lists.
    ASSERT_EQ(read.size(), static_cast<qsizetype>(std::size(cases)));
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].toInt(), cases[i].kod) << cases[i].title << " " << cases[i].account;

    // A missing tax library finds nobody.
    taxid::FileAnswerLibrary missing(QStringLiteral("qvNIP.dll"), folder() + QStringLiteral("/brak"));
    // The same account gave contractor 8 above through the tax service's answer, so the 0 expected
    // now comes from the folder without answers.
    taxid::setNipLibrary(&missing);
    EXPECT_EQ(inOwn([&](fb::Transaction& tr) {
                  return import().ContractorOfAccount(tr, QStringLiteral("55550000111122223333444455"));
              }),
              0);
}

TEST_F(StatementMatch, PostingDefinitionsInTypeOrder) {
    // The types come as 4, 2, 3, 5, 2, so the first case below shows that the search goes by TYP
    // and not by the order of insertion.
    for (const auto& [typ, tresc, konto] :
         {std::tuple{4, "BANK PKO", "403-01"}, std::tuple{2, "5555", "131-01;202-7WN;"},
          std::tuple{3, "prowizja", "123456789012345678901234;402WN;"}, std::tuple{5, "1234567890", "220"},
          std::tuple{2, "ąbc", "999"}})
        insert(QStringLiteral("DEFWYCIAGI"), {{QStringLiteral("TYP"), typ},
                                              {QStringLiteral("TRESC"), QString::fromUtf8(tresc)},
                                              {QStringLiteral("KONTO"), QString::fromUtf8(konto)}});
    import().LoadDefinitions();
    struct Case {
        // The four texts stand in the order of FindPostingDefinition's parameters; type 2 is
        // sought in the account, 3 in the title, 4 in the name and 5 in the nip. The answer is the
        // part of KONTO before the first semicolon, so "131-01;202-7WN;" gives 131-01.
        const char *account, *title, *nip, *name, *expected;
    } cases[] = {
        {"00005555", "", "", "BANK PKO SA", "131-01"},              // account (2) before name (4)
        {"0000", "", "", "bank pko sa", "403-01"},                  // the line's text upper-cased
        {"", "Prowizja za marzec", "", "", "12345678901234567890"}, // cut to 20
        {"", "", "1234567890", "", "220"},
        {"ĄBC", "", "", "", ""}, // a lowercase Polish letter of the definition never fits
        {"", "", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(import().FindPostingDefinition(QString::fromUtf8(c.account), QString::fromUtf8(c.title),
                                                 QString::fromUtf8(c.nip), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.expected))
            << c.account << c.title << c.nip << c.name;
}

TEST_F(StatementMatch, ATitleNamingTwoInvoicesPaysEachUpToTheWholeAmount) {
    contractor(7, QStringLiteral("ALFA"));
    invoice(7, 2, "FV/0001/24", "100.00");
    invoice(7, 2, "FV/0002/24", "50.00");
    line(1, "111", "120.00", 7, QStringLiteral("FV 0001/24 i FV-0002/24"));
    line(2, "111", "150.00", 7, QStringLiteral("FV00012 4, FV000224"));
    import().MatchBatchInvoices();
    // The second line takes both allocation rows over; the first is left with none.
    EXPECT_EQ(allocations(),
              (QStringList{"2|FV/0001/24|100.00|0.00|201-7", "2|FV/0002/24|50.00|0.00|201-7"}));
    EXPECT_EQ(
        table(QStringLiteral("SELECT LP, SUMA_WPL, STATUS FROM TEMP_WYCIAG"), {"LP", "SUMA_WPL", "STATUS"}),
        (QStringList{"1|0.00|2", "2|150.00|1"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FIRST 1 TRESC FROM TEMP_FADOWYCIAGU")).toString(),
              QStringLiteral("F-ra:ALFA"));

    exec(QStringLiteral("DELETE FROM TEMP_WYCIAG WHERE LP = 2"));
    exec(QStringLiteral("DELETE FROM TEMP_FADOWYCIAGU"));
    import().MatchBatchInvoices();
    EXPECT_EQ(allocations(),
              (QStringList{"1|FV/0001/24|100.00|0.00|201-7", "1|FV/0002/24|50.00|0.00|201-7"}));
    // Each invoice was set against the full 120.00 and not against what the other had left: 100.00
    // + 50.00 = 150.00, which is more than the line, so STATUS stays 2.
    EXPECT_EQ(
        table(QStringLiteral("SELECT LP, SUMA_WPL, STATUS FROM TEMP_WYCIAG"), {"LP", "SUMA_WPL", "STATUS"}),
        QStringList{"1|150.00|2"});
}

// The matching reads each contractor's name and open invoices once per
// batch: lines of two contractors taken in turn must each meet their own,
// even where both have an invoice of the same number.
TEST_F(StatementMatch, LinesOfTwoContractorsInTurnMeetEachOnesOwnInvoices) {
    contractor(7, QStringLiteral("ALFA"));
    contractor(8, QStringLiteral("BETA"));
    invoice(7, 2, "FV/1", "100.00");
    invoice(8, 2, "FV/1", "30.00");
    invoice(8, 2, "FV/2", "50.00");
    line(1, "111", "40.00", 7, QStringLiteral("FV/1"));
    line(2, "111", "50.00", 8, QStringLiteral("FV/2"));
    line(3, "111", "20.00", 7, QStringLiteral("FV/2")); // BETA's number: nothing of ALFA's
    line(4, "111", "30.00", 8, QStringLiteral("FV/1"));
    import().MatchBatchInvoices();
    EXPECT_EQ(table(QStringLiteral("SELECT W.LP, F.KOD, F.NUMFAK, F.KWOTA_PRZEL, F.SALDO_FA, F.TRESC "
                                   "FROM TEMP_FADOWYCIAGU F JOIN TEMP_WYCIAG W ON W.KLUCZ = F.KLUCZP "
                                   "ORDER BY W.LP"),
                    {"LP", "KOD", "NUMFAK", "KWOTA_PRZEL", "SALDO_FA", "TRESC"}),
              (QStringList{"1|7|FV/1|40.00|60.00|F-ra:ALFA", "2|8|FV/2|50.00|0.00|F-ra:BETA",
                           "4|8|FV/1|30.00|0.00|F-ra:BETA"}));
    EXPECT_EQ(
        table(QStringLiteral("SELECT LP, SUMA_WPL, STATUS FROM TEMP_WYCIAG"), {"LP", "SUMA_WPL", "STATUS"}),
        (QStringList{"1|40.00|1", "2|50.00|1", "3|0.00|2", "4|30.00|1"}));
}

TEST_F(StatementMatch, MoneyInPayingAPurchaseInvoiceLowersTheSum) {
    contractor(7, QStringLiteral("ALFA"));
    invoice(7, 1, "FZ77", "30.00");
    invoice(7, 2, "FV3", "80.00", "30.00");
    // FV3 has 80.00 - 30.00 = 50.00 open, the whole of the line, and FZ77 has 30.00; with ROBR 1
    // on a money-in line the latter counts against the sum.
    line(1, "111", "50.00", 7, QStringLiteral("FV3 FZ77"));
    import().MatchBatchInvoices();
    EXPECT_EQ(allocations(), (QStringList{"1|FV3|50.00|30.00|201-7", "1|FZ77|30.00|0.00|202-7"}));
    // 50.00 - 30.00 = 20.00 differs from the line's 50.00, so the line is not ready.
    EXPECT_EQ(table(QStringLiteral("SELECT SUMA_WPL, STATUS FROM TEMP_WYCIAG"), {"SUMA_WPL", "STATUS"}),
              QStringList{"20.00|2"});
}

TEST_F(StatementMatch, AnFvNumberIsFoundWithOrWithoutSeparatorsAndItsLetters) {
    contractor(7, QStringLiteral("ALFA"));
    invoice(7, 2, "FV/12-34/2024", "500.00");
    // Four spellings of one number: with separators, in lower case with spaces, without the F, and
    // without both letters. The last title differs in one digit and must find nothing.
    const char* titles[] = {"FV/12-34/2024", "fv 12 34 2024", "zapłata V12342024", "ZA 12342024",
                            "FV 12-35/2024"};
    int lp = 0;
    for (const char* t : titles)
        line(++lp, "111", "10.00", 7, QString::fromUtf8(t));
    import().MatchBatchInvoices();
    // The allocation row of one invoice ends with the last line that names it.
    EXPECT_EQ(allocations(), QStringList{"4|FV/12-34/2024|10.00|490.00|201-7"});
    // Each line that named it was ready in turn; only the last keeps its allocation.
    EXPECT_EQ(
        table(QStringLiteral("SELECT LP, SUMA_WPL, STATUS FROM TEMP_WYCIAG"), {"LP", "SUMA_WPL", "STATUS"}),
        (QStringList{"1|0.00|2", "2|0.00|2", "3|0.00|2", "4|10.00|1", "5|0.00|2"}));
}

TEST_F(StatementMatch, AnAccountLineIsReadyWithItsWholeAmount) {
    contractor(7, QStringLiteral("ALFA"));
    // An account line has no invoice to look for, so its sum is set to its amount, 12.34, without
    // an allocation row.
    line(1, "222", "12.34", bank::statements::kAccountContractor, QStringLiteral("OPŁATA"));
    line(2, "111", "5.00", 7, QStringLiteral("nic"));
    line(3, "111", "6.00", 0, QStringLiteral("nikt"));
    import().MatchBatchInvoices();
    EXPECT_EQ(table(QStringLiteral("SELECT LP, KOD, SUMA_WPL, STATUS, TYTULEM FROM TEMP_WYCIAG"),
                    {"LP", "KOD", "SUMA_WPL", "STATUS", "TYTULEM"}),
              (QStringList{"1|999999|12.34|1|OPŁATA", "2|7|0.00|2|nic", "3|0|0.00|0|nikt"}));
    EXPECT_TRUE(allocations().isEmpty());
}

} // namespace
} // namespace banktest
