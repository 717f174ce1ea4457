// Saving an invoice: the kind codes, the checks before the write, the
// register row with its VAT-month copy, the ledger lines and monthly
// balances, the result messages, a failure that leaves nothing behind, and
// two workstations saving into one register at once.
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "tests/registers/save/SaveFixture.h"

#include <chrono>
#include <thread>

namespace regtest {
namespace {

using registers::save::InvoiceSave;
using registers::save::SaveResult;

// Checks the rules that need no database, hence a plain TEST without the fixture.
TEST(InvoiceSaveRules, KindCodesDatesAndVatStatus) {
    // Several names contain one another's words, so the order in which they are recognised
    // matters: a receipt correction is 2 and not the plain 1 of FAKTURA VAT, and PARAGON-BILET is
    // 13. A correction of any listed kind has fano 2, the others 0. The mixed-case "Faktura WNT"
    // has to be recognised as well.
    const struct {
        const char* kind;
        int fv, fano;
    } kinds[] = {
        {"FAKTURA VAT - PARAGON KOREKTA", 2, 2},
        {"ZWYKLY RACHUNEK-KOREKTA", 8, 2},
        {"FAKTURA VAT RR - KOREKTA", 6, 2},
        {"FAKTURA VAT-MP - KOREKTA", 11, 2},
        {"PARAGON-BILET", 13, 0},
        {"FAKTURA VAT", 1, 0},
        {"FAKTURA IMPORTOWA", 7, 0},
        {"Faktura WNT", 7, 0},
        {"FAKTURA EKSPORTOWA", 7, 0},
        {"FAKTURA WEWNETRZNA", 9, 0},
        {"FAKTURA UPROSZCZONA", 14, 0},
        {"FAKTURA DO PARAGONU", 10, 0},
    };
    for (const auto& k : kinds) {
        const auto c = registers::save::KindCodesOf(QString::fromUtf8(k.kind));
        EXPECT_EQ(c.fv, k.fv) << k.kind;
        EXPECT_EQ(c.fano, k.fano) << k.kind;
    }

    const QDate first(2026, 3, 1);
    // The limit counts calendar years, not days: for 2026 it runs from 2011 to 2041, both years
    // whole. The last day of 2041 is more than fifteen years after March 2026 and still passes.
    EXPECT_TRUE(registers::save::DatePlausible(QDate(2041, 12, 31), first));
    EXPECT_TRUE(registers::save::DatePlausible(QDate(2011, 1, 1), first));
    EXPECT_FALSE(registers::save::DatePlausible(QDate(2042, 1, 1), first));
    EXPECT_FALSE(registers::save::DatePlausible(QDate(2010, 12, 31), first));

    // The text is cut at the opening bracket, and the request id is held to 20 characters: "abc-"
    // and the first 16 digits. The rest, closing bracket included, is dropped.
    const auto withId = registers::save::SplitVatStatus(QStringLiteral("Czynny(abc-123456789012345678901)"));
    EXPECT_EQ(withId.status, QStringLiteral("Czynny"));
    EXPECT_EQ(withId.requestId, QStringLiteral("abc-1234567890123456"));
    // Without a bracket the whole text is the status and the id stays empty.
    const auto plain = registers::save::SplitVatStatus(QStringLiteral("Brak odpowiedzi serwisu"));
    EXPECT_EQ(plain.status, QStringLiteral("Brak odpowiedzi serwisu"));
    EXPECT_EQ(plain.requestId, QString());
}

// Saves one ordinary purchase and reads back each table it reaches, so a change in what the save
// writes shows up here first.
TEST_F(SaveTest, NewPurchaseInvoiceWritesEveryPartAndReportsItsPosition) {
    // Method 1 makes the save draw an internal number. In 0001/5/03 the parts are the counter,
    // register 5 and month 03.
    entry().InternalNumberMethod = 1;
    InvoiceSave& s = save();
    s.vatStatusText = QStringLiteral("Czynny(RQ-1)");
    QStringList steps;
    // Set before Save so that the steps are collected as they are reported; the last test relies
    // on the same hook to act in the middle of a save.
    s.showStep = [&](const QString& t) { steps << t; };
    const SaveResult r = s.Save();
    ASSERT_EQ(r.outcome, SaveResult::Saved) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(r.message.split(u'\n'), (QStringList{"FAKTURA ZOSTAŁA ZAPAMIĘTANA w REJESTRZE",
                                                   " POD POZYCJĄ: 1", "Numer wewnetrzny:0001/5/03"}));
    EXPECT_TRUE(ui().shown(r.message));
    EXPECT_TRUE(steps.contains(QStringLiteral("2.Ustal LP")));
    EXPECT_TRUE(steps.contains(QStringLiteral("4.Zapis konta 202-1")));
    const int p = r.package;
    // The package is also left in the globals, for code that asks for the current invoice after
    // the save.
    EXPECT_EQ(core::g().CurrentInvoicePackage, p);

    // NR_PACZKI2 is 0 because the VAT month is the booking month and no copy is needed. The gross
    // of 123.00 is 100.00 net plus 23.00 tax.
    EXPECT_EQ(one(QStringLiteral(
                      "SELECT ROKMC, ROKMCFK, REJ, LP_REJ, KOD, TRASA, ROBR, FV, FANO, NR_DOK, KOMPUTER, "
                      "OPERATOR, RF, WSK_DEKR, NR_PACZKI2, CAST(WARTOSC AS NUMERIC(15,2)), "
                      "CAST(NETTO AS NUMERIC(15,2)), CAST(WAR_23 AS NUMERIC(15,2)), "
                      "CAST(VAT_23 AS NUMERIC(15,2)), NUMFAK, DATA_DWP FROM REJZAK WHERE NR_PACZKI=") +
                  QString::number(p)),
              period() + u'|' + period() +
                  QStringLiteral("|5|1|1|7|1|1|0|0001/5/03|1|ANNA|2|0|0|123.00|100.00|100.00|23.00|FV/1|") +
                  day(9).toString(QStringLiteral("dd.MM.yyyy")));
    // The gross stands on the credit side of the contractor's account, net and tax on the debit
    // side, so both sides add up to 123.00. KOL_REJ keeps the number of the decree row, and the
    // lines are dated day 12, unlike DATA_DWP in the register row, which is day 9.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KONTO, CAST(KWOTA_WN AS NUMERIC(15,2)), CAST(KWOTA_MA AS NUMERIC(15,2)), "
                            "LP_REJ, NR_DOWODU, NR_DOK, KOL_REJ, SYMBOL_DOK, DATA FROM ") +
             fk() + QStringLiteral(" WHERE NR_PACZKI=") + QString::number(p) +
             QStringLiteral(" ORDER BY KLUCZ")),
        (QStringList{"202-1|0.00|123.00|1|FV/1|0001/5/03|1|PK|" + day(12).toString("dd.MM.yyyy"),
                     "401|100.00|0.00|1|FV/1|0001/5/03|2|PK|" + day(12).toString("dd.MM.yyyy"),
                     "221|23.00|0.00|1|FV/1|0001/5/03|3|PK|" + day(12).toString("dd.MM.yyyy")}));
    // One balance row for each account and month, equal to the ledger lines above since nothing
    // else has been booked.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KONTO, CAST(KWOTA_WN AS NUMERIC(15,2)), CAST(KWOTA_MA AS NUMERIC(15,2)) "
                            "FROM ") +
             fkmies() + QStringLiteral(" WHERE ROKMC='") + period() + QStringLiteral("' ORDER BY KONTO")),
        (QStringList{"202-1|0.00|123.00", "221|23.00|0.00", "401|100.00|0.00"}));
    // The settlement's NR_PACZKI2 points to its own package, unlike the 0 in the register row. The
    // tax is gross less net, 123 - 100 = 23.00, and nothing is paid yet.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, KOD2, TRASA, ROBR, CAST(WARTOSC AS NUMERIC(15,2)), "
                                  "CAST(PODATEK AS NUMERIC(15,2)), CAST(ZAPLATA AS NUMERIC(15,2)), KONTO, "
                                  "NR_PACZKI2, DO_KASY, REJ FROM ZAPLATY WHERE NR_PACZKI=") +
                   QString::number(p)),
              (QStringList{"1|0|7|1|123.00|23.00|0.00|202-1|" + QString::number(p) + "|X|5"}));
    // A request id shorter than the limit keeps its closing bracket when stored, which is how the
    // whole text can be shown again on reopening.
    EXPECT_EQ(
        one(QStringLiteral("SELECT KOD, NR_PACZKI, DOKUMENT, STATUS_VAT, REQUESTID, TABELA, OPERATOR FROM "
                           "SPLIT_HIST")),
        QStringLiteral("1|") + QString::number(p) + QStringLiteral("|FV/1|Czynny|RQ-1)|REJZAK|ANNA"));

    // Positions count per table, month and register.
    entry().ResetHeaderForNewInvoice(QDateTime::currentDateTime());
    // The header reset makes this a new invoice instead of a further save of the first one. Same
    // table, month and register, so it follows as 2 even with another contractor.
    EXPECT_EQ(save(QStringLiteral("2"), QStringLiteral("FV/2")).Save().position, 2);
    core::g().RegisterKind = QStringLiteral("S");
    core::g().ActiveRegister = QStringLiteral("6");
    // The entry was built for purchases. Dropping it after the globals change lets the next save()
    // work with one made for sales, where counting starts at 1 again.
    entry_.reset();
    EXPECT_EQ(save(QStringLiteral("2"), QStringLiteral("S/1")).Save().position, 1);
}

// The net sum, and the tax of the settlement row (gross - net): a template
// without a NETTO row has its net in the rate columns, and the settlement's
// tax is the tax, not the gross.
TEST_F(SaveTest, NetSumFollowsTheOrderOfTheTemplateRows) {
    // Rate rows add to the net, and a NETTO row replaces what has been added so far. With 30 then
    // NETTO 120 the net is 120; with NETTO 120 then 30 it is 150. The tax follows as gross less
    // net: 150 - 120 = 30, 150 - 150 = 0, 1230 - 1000 = 230 and 1338 - 1100 = 238.
    const struct {
        std::vector<registers::save::SaveRow> rows;
        const char* netto;
        const char* tax;
    } cases[] = {
        {{row("WARTOSC", "", "202-1", "150"), row("WAR_ZW", "402", "", "30"), row("NETTO", "401", "", "120")},
         "120.00",
         "30.00"},
        {{row("WARTOSC", "", "202-1", "150"), row("NETTO", "401", "", "120"), row("WAR_ZW", "402", "", "30")},
         "150.00",
         "0.00"},
        {{row("WARTOSC", "", "202-1", "1230"), row("WAR_23", "401", "", "1000"),
          row("VAT_23", "221", "", "230")},
         "1000.00",
         "230.00"},
        {{row("WARTOSC", "", "202-1", "1338"), row("WAR_23", "401", "", "1000"),
          row("VAT_23", "221", "", "230"), row("WAR_08", "402", "", "100"), row("VAT_08", "221", "", "8")},
         "1100.00",
         "238.00"},
    };
    int n = 0;
    for (const auto& c : cases) {
        entry().ResetHeaderForNewInvoice(QDateTime::currentDateTime());
        // Each case gets its own number, N/1 onwards, because a repeated one would be stopped as a
        // duplicate.
        InvoiceSave& s = save(QStringLiteral("1"), QStringLiteral("N/") + QString::number(++n));
        // Assigned after save(), in place of the rows that the helper supplies.
        s.rows = c.rows;
        const SaveResult r = s.Save();
        ASSERT_EQ(r.outcome, SaveResult::Saved);
        EXPECT_EQ(one(QStringLiteral("SELECT CAST(NETTO AS NUMERIC(15,2)) FROM REJZAK WHERE NR_PACZKI=") +
                      QString::number(r.package)),
                  QLatin1String(c.netto));
        EXPECT_EQ(one(QStringLiteral("SELECT CAST(PODATEK AS NUMERIC(15,2)) FROM ZAPLATY WHERE NR_PACZKI=") +
                      QString::number(r.package)),
                  QLatin1String(c.tax));
    }
}

// When the VAT month differs from the booking month, the document takes two register rows that
// point to each other. The amounts have to sit in one of them alone, or they would be counted in
// both months.
TEST_F(SaveTest, AnotherVatMonthMovesTheAmountsToALinkedCopy) {
    InvoiceSave& s = save();
    s.vatMonth = year + QStringLiteral(".04");
    s.vatStatusText = QStringLiteral("Czynny(RQ-7)");
    const SaveResult r = s.Save();
    ASSERT_EQ(r.outcome, SaveResult::Saved);
    // Ordering by WSK_DEKR puts the main row, marked 1, before the copy, marked 2.
    const QStringList regs = rows(QStringLiteral(
        "SELECT NR_PACZKI, NR_PACZKI2, ROKMC, ROKMCFK, WSK_DEKR, LP_REJ, CAST(WARTOSC AS "
        "NUMERIC(15,2)), CAST(WAR_23 AS NUMERIC(15,2)), CAST(VAT_23 AS NUMERIC(15,2)), NUMFAK FROM "
        "REJZAK ORDER BY WSK_DEKR"));
    ASSERT_EQ(regs.size(), 2);
    const QString copy = regs[1].section(u'|', 0, 0);
    // The main row stays in the booking month with its amounts at zero and names the copy in
    // NR_PACZKI2.
    EXPECT_EQ(regs[0], QString::number(r.package) + u'|' + copy + u'|' + period() + u'|' + period() +
                           QStringLiteral("|1|1|0.00|0.00|0.00|FV/1"));
    // The copy is filed under April in ROKMC but keeps March in ROKMCFK, names the main row in
    // return, and shares its position 1.
    EXPECT_EQ(regs[1], copy + u'|' + QString::number(r.package) + u'|' + year + QStringLiteral(".04|") +
                           period() + QStringLiteral("|2|1|123.00|100.00|23.00|FV/1"));
    // The decree and the settlement stay with the main row.
    EXPECT_EQ(
        one(QStringLiteral("SELECT COUNT(*) FROM ") + fk() + QStringLiteral(" WHERE NR_PACZKI=") + copy),
        QStringLiteral("0"));
    EXPECT_EQ(
        one(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE NR_PACZKI=") + QString::number(r.package)),
        QStringLiteral("1"));
    // Opened again, the document shows its VAT month and the status logged at its save.
    correct(r.package);
    // The main row says March, so the VAT month shown has to come from the linked copy.
    EXPECT_EQ(entry().registerPeriod, year + QStringLiteral(".04"));
    // Put together again from the status and request id that the save logged in SPLIT_HIST.
    EXPECT_EQ(entry().vatStatus, QStringLiteral("Czynny(RQ-7)"));
}

// Contractor code 0 stands for a customer without a card, whose name and town are typed into the
// header.
TEST_F(SaveTest, OneOffContractorHasNoRouteAndNoSettlement) {
    registers::entry::InvoiceEntry& e = entry();
    InvoiceSave& s = save(QStringLiteral("0"));
    // Set after save(), which prepares the header for the given contractor and number.
    e.header.set(QStringLiteral("NAZWA1"), QStringLiteral("Jan Nowak"));
    e.header.set(QStringLiteral("MIASTO"), QStringLiteral("Opole"));
    const SaveResult r = s.Save();
    ASSERT_EQ(r.outcome, SaveResult::Saved);
    const QString p = QString::number(r.package);
    EXPECT_EQ(one(QStringLiteral("SELECT KOD, TRASA FROM REJZAK WHERE NR_PACZKI=") + p),
              QStringLiteral("0|0"));
    // With no card to refer to, the name and town are kept with the document's package in ORAZ.
    EXPECT_EQ(one(QStringLiteral("SELECT NAZWA, MIEJSCE, NUMFAK FROM ORAZ WHERE NR_PACZKI=") + p),
              QStringLiteral("Jan Nowak|Opole|FV/1"));
    // The register row is written, but no settlement is opened for a contractor without a card.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), QStringLiteral("0"));
}

// Each refusal before the write leaves nothing written.
TEST_F(SaveTest, HeaderChecksStopTheSave) {
    // Contractors 2 and 3 are changed so that each sets off its own check: one is inactive, the
    // other is an EU firm entered with an ordinary kind of invoice.
    exec(QStringLiteral("UPDATE KARTOD SET NIEAKTYWNY=1 WHERE KOD=2"));
    addContractor(3, QStringLiteral("EU"), QStringLiteral("Europa GmbH"));
    exec(QStringLiteral("UPDATE KARTOD SET STATUS_UE=1 WHERE KOD=3"));
    // An answer of None marks a plain refusal; No marks a check that asks and stops when declined.
    // The month 2000.01 is valid but of another year, so it asks, while 2000.13 and the unfinished
    // 2000. are refused outright. A number consisting of one blank counts as missing.
    const struct {
        const char *reg, *kod, *number, *vatMonth;
        core::Answer answer;
        const char* shown;
    } cases[] = {
        {"-1", "1", "FV/1", "", core::Answer::None, "Rejestr -1"},
        {"5", "", "FV/1", "", core::Answer::None, "Nie wprowadzono kontrahenta"},
        {"5", "1", " ", "", core::Answer::None, "Nie wprowadzono numeru faktury"},
        {"5", "2", "FV/1", "", core::Answer::None,
         "Ten kontrahent jest nieaktywny !\nNie można wprowadzać faktury  "},
        {"5", "3", "FV/1", "", core::Answer::No, "Powinna być wybrana FAKTURA IMPORTOWA "},
        {"5", "1", "FV/1", "2000.01", core::Answer::No,
         "Miesiąc rejestru VAT jest z innego roku obrachunkowego niż dekrety na kontach"},
        {"5", "1", "FV/1", "2000.13", core::Answer::None, "Błędny miesiąc rejestru VAT: 2000.13"},
        {"5", "1", "FV/1", "2000.", core::Answer::None, "Błędny miesiąc rejestru VAT: 2000."},
    };
    for (const auto& c : cases) {
        core::g().ActiveRegister = QLatin1String(c.reg);
        // Cleared for each case, so that a message from the case before cannot satisfy this one.
        ui().clear();
        if (c.answer != core::Answer::None) ui().answer(c.answer);
        InvoiceSave& s = save(QString::fromUtf8(c.kod), QLatin1String(c.number));
        s.vatMonth = QLatin1String(c.vatMonth);
        EXPECT_EQ(s.Save().outcome, SaveResult::Stopped) << c.shown;
        EXPECT_TRUE(ui().shown(QString::fromUtf8(c.shown))) << c.shown;
    }
    // Puts back the register that the cases changed.
    core::g().ActiveRegister = QStringLiteral("5");
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM REJZAK")), QStringLiteral("0"));
    // The status log is committed apart from the invoice, so an empty log shows that these checks
    // come before it is written.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM SPLIT_HIST")), QStringLiteral("0"));
}

// Takes the fifteen-year rule through a real save, in both of its forms: a plain refusal, and a
// question when the parameter is set.
TEST_F(SaveTest, DatesFarFromTheActiveYearStopOrAsk) {
    const int y = year.toInt();
    // 15 years away passes.
    InvoiceSave& s = save();
    // The due date is among the dates checked, and exactly fifteen years ahead is still accepted.
    entry().header.set(QStringLiteral("TERM_ZAPL"), QDate(y + 15, 3, 1));
    EXPECT_EQ(s.Save().outcome, SaveResult::Saved);

    // Sixteen years back is the first year outside the range. The text is kept because the message
    // quotes the date in this form.
    const QString far = QDate(y - 16, 3, 10).toString(QStringLiteral("dd.MM.yyyy"));
    entry().ResetHeaderForNewInvoice(QDateTime::currentDateTime());
    InvoiceSave& t = save(QStringLiteral("1"), QStringLiteral("FV/2"));
    entry().header.set(QStringLiteral("DATA_FAKTURY"), QDate(y - 16, 3, 10));
    ui().clear();
    EXPECT_EQ(t.Save().outcome, SaveResult::Stopped);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Prawdopodobnie źle wprowadzona data:") + far});

    // Under "FaBezKontroliDaty" it asks: Yes changes the date, No lets it pass.
    core::ParamStore().WriteValue(QStringLiteral("FaBezKontroliDaty"), true, core::KindBoolean,
                                  core::ScopeGlobal);
    ui().clear();
    ui().answer(core::Answer::Yes);
    // Yes means that the user wants to change the date, so it is this answer that stops the save;
    // No lets the date stand.
    EXPECT_EQ(t.Save().outcome, SaveResult::Stopped);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question)
                    .contains(QStringLiteral("Prawdopodobnie źle wprowadzona data:") + far +
                              QStringLiteral("\nCzy chcesz zmienić datę ?")));
    ui().answer(core::Answer::No);
    EXPECT_EQ(t.Save().outcome, SaveResult::Saved);
    // FV/1 and FV/2, one row each: the two stopped attempts left nothing in the register.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM REJZAK")), QStringLiteral("2"));
}

// Three outcomes for a number already used: refused on the same date, asked about on another date,
// and let through when the earlier settlement is worth nothing.
TEST_F(SaveTest, DuplicateInvoiceIsRefusedOnTheSameDateAndAskedOtherwise) {
    ASSERT_EQ(save().Save().outcome, SaveResult::Saved);
    // The same number, contractor, side, date and kind.
    entry().ResetHeaderForNewInvoice(QDateTime::currentDateTime());
    ui().clear();
    EXPECT_EQ(save().Save().outcome, SaveResult::Stopped);
    // One message and no question, because the user has no say in this case.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(
        QStringLiteral("Już była wystawiona taka faktura!! \nFV/1    REJ:5")));
    EXPECT_TRUE(ui().messages().first().endsWith(QStringLiteral("Faktura nie może być zaksięgowana !")));
    // Another date only asks; No stops.
    InvoiceSave& other = save();
    // The changed date is the one difference from the refused attempt, and it turns the refusal
    // into a question.
    entry().header.set(QStringLiteral("DATA_FAKTURY"), day(11));
    ui().answer(core::Answer::No);
    EXPECT_EQ(other.Save().outcome, SaveResult::Stopped);
    // A stored value of 0 does not count.
    exec(QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0"));
    ui().clear();
    // Once the stored settlement is 0, the same number goes in again. The check therefore looks at
    // the amount in ZAPLATY, not just at the presence of a register row.
    EXPECT_EQ(save().Save().outcome, SaveResult::Saved);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList());
}

// A failing third decree line rolls the whole save back: no register row,
// ledger line, balance or settlement, and the internal number is given back;
// the VAT status log row, committed apart, stays.
TEST_F(SaveTest, FailureInADecreeLineLeavesNothingButTheStatusLog) {
    // Shows that the register row, ledger lines, balances, settlement and internal number share
    // one transaction, while the status log does not.
    fb::Database& db = dm().IBDatabaseZORV();
    fb::execute(db, QStringLiteral("CREATE EXCEPTION E_TEST_LINE 'linia odrzucona'"));
    // The trigger rejects the line with KOL_REJ 3, which by then has a register row and two ledger
    // lines before it; a failure on the first line would prove much less about the rollback.
    fb::execute(db, QStringLiteral("CREATE TRIGGER T_TEST_LINE FOR ") + fk() +
                        QStringLiteral(
                            " BEFORE INSERT AS BEGIN IF (NEW.KOL_REJ = 3) THEN EXCEPTION E_TEST_LINE; END"));
    // Internal numbering is switched on so that the counter is raised during the save and has
    // something to give back.
    entry().InternalNumberMethod = 1;
    const SaveResult r = save().Save();
    EXPECT_EQ(r.outcome, SaveResult::RolledBack);
    EXPECT_EQ(r.message, QStringLiteral("Przerwanie transakcji: Faktura nie została zapisana "));
    EXPECT_TRUE(ui().shown(r.message));
    for (const QString& table : {QStringLiteral("REJZAK"), fk(), fkmies(), QStringLiteral("ZAPLATY")})
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringLiteral("0"))
            << table.toStdString();
    // The counter goes back with the rest, so a failed save leaves no gap in the internal numbers.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM LICZNIKDOK WHERE LICZNIK > 0")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM SPLIT_HIST")), QStringLiteral("1"));

    // A month closed on another workstation after the window opened is refused alike.
    fb::execute(db, QStringLiteral("DROP TRIGGER T_TEST_LINE"));
    // Written directly to the table, as another workstation would do it, so this entry has no
    // notice that the month is closed.
    fb::execute(db, QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES (:P, 1)"),
                {{QStringLiteral("P"), period()}});
    ui().clear();
    // RolledBack and not Stopped: the month is looked up again after the transaction has begun,
    // which is what catches a closing made while the window was open.
    EXPECT_EQ(save().Save().outcome, SaveResult::RolledBack);
    EXPECT_TRUE(
        ui().shown(QStringLiteral("MIESIĄC JEST JUŻ ZAMKNIĘTY!!\r DOKONYWANIE POPRAWEK JEST NIEMOŻLIWE")));
    for (const QString& table : {QStringLiteral("REJZAK"), fk(), fkmies(), QStringLiteral("ZAPLATY")})
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringLiteral("0"))
            << table.toStdString();
}

// Shows which decree rows become ledger lines. A new document skips a zero row, whereas a
// correction writes it, and the balances must follow each change.
TEST_F(SaveTest, LedgerLinesOfANewDocumentAndOfACorrection) {
    InvoiceSave& s = save();
    // The last row has an account on both sides and no register field, so it yields two lines. Its
    // text takes the place of the invoice number in NR_DOWODU and is cut to 20 characters, ending
    // at "NR 12". The zero row for 402 yields no line here.
    s.rows = {row("WARTOSC", "", "202-1", "100", 1), row("NETTO", "401", "", "100", 2),
              row("WAR_ZW", "402", "", "0", 4),
              row("", "403", "202-1", "7", 5555, "KOREKTA RABATU NR 12345")};
    const SaveResult r = s.Save();
    ASSERT_EQ(r.outcome, SaveResult::Saved);
    const QString p = QString::number(r.package);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KONTO, CAST(KWOTA_WN AS NUMERIC(15,2)), CAST(KWOTA_MA AS NUMERIC(15,2)), "
                            "NR_DOWODU FROM ") +
             fk() + QStringLiteral(" WHERE NR_PACZKI=") + p + QStringLiteral(" ORDER BY KLUCZ")),
        (QStringList{"202-1|0.00|100.00|FV/1", "401|100.00|0.00|FV/1", "403|7.00|0.00|KOREKTA RABATU NR 12",
                     "202-1|0.00|7.00|KOREKTA RABATU NR 12"}));

    // The correction: the old lines leave the balances, a zero row with an
    // account is written, a blank account gives a line of 0 on its side.
    correct(r.package);
    // Taken after correct() has loaded the saved package, so this save rewrites that document and
    // does not add one.
    InvoiceSave& c = save();
    c.rows = {row("WARTOSC", "", "202-1", "80", 1), row("NETTO", "401", "", "80", 2),
              row("WAR_ZW", "402", "", "0", 4)};
    // Gives the 402 row a credit side with a blank account. The row thus produces two lines of
    // zero, one for 402 and one without an account.
    c.rows[2].rekMa = 1; // a former credit line without an account
    const SaveResult rc = c.Save();
    ASSERT_EQ(rc.outcome, SaveResult::Saved) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rc.position, 1);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KONTO, CAST(KWOTA_WN AS NUMERIC(15,2)), CAST(KWOTA_MA AS NUMERIC(15,2)) "
                            "FROM ") +
             fk() + QStringLiteral(" WHERE NR_PACZKI=") + p + QStringLiteral(" ORDER BY KLUCZ")),
        (QStringList{"202-1|0.00|80.00", "401|80.00|0.00", "402|0.00|0.00", "|0.00|0.00"}));
    // Account 202-1 had 100 + 7 = 107.00 on credit; that is taken off before the new 80.00 is
    // added. Account 403 no longer occurs in the document, and its balance row stays at zero
    // instead of being deleted.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KONTO, CAST(KWOTA_WN AS NUMERIC(15,2)), CAST(KWOTA_MA AS NUMERIC(15,2)) "
                            "FROM ") +
             fkmies() + QStringLiteral(" WHERE KONTO IN ('202-1', '401', '403') ORDER BY KONTO")),
        (QStringList{"202-1|0.00|80.00", "401|80.00|0.00", "403|0.00|0.00"}));
}

// A correction draws neither a position nor an internal number, so it has no reason to wait for
// the semaphore that guards a new save.
TEST_F(SaveTest, CorrectionKeepsPositionAndNumberAndTakesNoSemaphore) {
    entry().InternalNumberMethod = 1;
    const SaveResult r = save().Save();
    ASSERT_EQ(r.outcome, SaveResult::Saved);
    // The semaphore held by a workstation that is gone: a new save would force it.
    exec(QStringLiteral("SET GENERATOR GEN_SEMAKFK TO 1"));
    // Forcing the semaphore open leaves an entry in COROBIL that begins with this word. An
    // unchanged count therefore shows that the correction did not touch it.
    const QString forced =
        QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE OPIS STARTING WITH 'Odblokowanie'");
    const QString before = one(forced);
    correct(r.package);
    // Set again on the reopened document, so that numbering is on and the old number is kept by
    // the save's own rule, not because numbering was off.
    entry().InternalNumberMethod = 1;
    InvoiceSave& c = save();
    entry().header.set(QStringLiteral("NUMFAK"), QStringLiteral("FV/1-K"));
    const SaveResult rc = c.Save();
    ASSERT_EQ(rc.outcome, SaveResult::Saved);
    EXPECT_EQ(rc.message, QString()); // no result message for a correction
    // The position and internal number are those of the first save; the typed number is the one
    // thing that changed.
    EXPECT_EQ(one(QStringLiteral("SELECT LP_REJ, NR_DOK, NUMFAK FROM REJZAK")),
              QStringLiteral("1|0001/5/03|FV/1-K"));
    EXPECT_EQ(one(forced), before);
}

// What the register row holds beyond the typed header (written there by an
// earlier save or by another program) is written back by a correction as it
// was, with or without the remarks kept by the installation.
TEST_F(SaveTest, ACorrectionWritesBackWhatTheRowHeld) {
    // Run with remarks off and then on, because the text must survive even where the installation
    // does not keep remarks itself.
    for (const bool remarks : {false, true}) {
        SCOPED_TRACE(remarks);
        core::setProfileOption(QStringLiteral("StoresInvoiceRemarks"), remarks);
        core::setProfileOption(QStringLiteral("WritesRegisterDocumentText"), remarks);
        // The next entry is made after the options have changed, so nothing from the previous pass
        // carries over.
        entry_.reset();
        const SaveResult r =
            save(QStringLiteral("1"), remarks ? QStringLiteral("FV/2") : QStringLiteral("FV/1")).Save();
        ASSERT_EQ(r.outcome, SaveResult::Saved) << ui().messages().join(u'\n').toStdString();
        const QString p = QString::number(r.package);
        // Written past the entry, so these values can reach the correction only by being read from
        // the row.
        exec(QStringLiteral("UPDATE REJZAK SET STATUS='W', TEKST='Pilne', PROC_JPK='TP,MPP,', SPLIT=1 "
                            "WHERE NR_PACZKI=") +
             p);
        exec(QStringLiteral("UPDATE ZAPLATY SET STATUS='W' WHERE NR_PACZKI=") + p);
        correct(r.package);
        InvoiceSave& c = save();
        // All amounts are doubled, 200 + 46 = 246, so that the check on WARTOSC proves the row was
        // rewritten and not merely left alone.
        c.rows = {row("WARTOSC", "", "202-1", "246", 1), row("WAR_23", "401", "", "200", 2),
                  row("VAT_23", "221", "", "46", 3), row("NETTO", "", "", "200", 4)};
        ASSERT_EQ(c.Save().outcome, SaveResult::Saved) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(one(QStringLiteral("SELECT STATUS, TEKST, PROC_JPK, SPLIT, CAST(WARTOSC AS NUMERIC(15,2)) "
                                     "FROM REJZAK WHERE NR_PACZKI=") +
                      p),
                  QStringLiteral("W|Pilne|TP,MPP,|1|246.00"));
        // The settlement holds its own copy of the status, which must survive the correction too.
        EXPECT_EQ(one(QStringLiteral("SELECT STATUS FROM ZAPLATY WHERE NR_PACZKI=") + p),
                  QStringLiteral("W"));
    }
}

// A document opened from a cash report hands its package back.
TEST_F(SaveTest, SavedFromACashReportHandsThePackageBack) {
    // Both globals are set before the save to make it look as if a cash report had opened the
    // invoice window and were waiting for the result.
    core::g().CallerContext = 10;
    core::g().ChoiceContext = QStringLiteral("FA_REJESTRACJA");
    InvoiceSave& s = save(QStringLiteral("1"), QStringLiteral("FV/1"), 0);
    bool asked = false;
    // Would answer 0 if it were called; its real use here is to record that the question was put.
    s.dialogs.chooseCashRegister = [&] {
        asked = true;
        return 0;
    };
    const SaveResult r = s.Save();
    ASSERT_EQ(r.outcome, SaveResult::Saved);
    // The caller finds the saved document through this key.
    EXPECT_EQ(core::g().ReturnedDocumentKey, r.package);
    EXPECT_FALSE(asked); // the cash report settles it itself
}

// Two workstations save into one register at once, each past semaphore 3
// forced open: the register row lock still gives them different positions.
TEST_F(SaveTest, TwoWorkstationsGetDifferentPositions) {
    // The second workstation gets its own connection to the same database file, with its own
    // writer, entry and dialogs, so that the two saves meet in the database alone.
    auto otherDm = std::make_unique<core::TdmBazaFB>();
    // Waiting for the semaphore costs no time here, so the held one is soon given up on and
    // forced.
    otherDm->SemaphoreSleep = [](int) {};
    ASSERT_TRUE(otherDm->OpenDatabase(QString(), dbPath(), QString(), false));
    core::TdmZapis otherZapis(otherDm->IBDatabaseZORV());
    registers::entry::InvoiceEntry otherEntry(otherDm->IBDatabaseZORV());
    otherEntry.ReadSettings();
    // The lambda returns a copy of the header that save() filled for B/1. The copy matters, as the
    // later save() for A/1 fills the fixture's entry afresh.
    otherEntry.header = [&] {
        save(QStringLiteral("0"), QStringLiteral("B/1"));
        return entry().header;
    }();
    otherEntry.purchaseDate = day(9);
    exec(QStringLiteral("SET GENERATOR GEN_SEMAKFK TO 1")); // held by a workstation that is gone
    // Separate from the fixture's ui, because the second save runs in another thread and would
    // otherwise write to the same log at the same time.
    core::ScriptedInteraction otherUi;
    InvoiceSave other(*otherDm, otherZapis, otherEntry);
    other.kindText = QStringLiteral("FAKTURA VAT");
    other.rows = purchaseRows();
    other.ui = &otherUi;

    // Filled by the other thread and read only after the join.
    SaveResult second;
    std::thread station;
    InvoiceSave& s = save(QStringLiteral("0"), QStringLiteral("A/1"));
    s.showStep = [&](const QString& step) {
        // The joinable check starts the station once, even if the step is reported again;
        // assigning to a thread that is still running would end the program.
        if (step != u"2.Start zapisu do REJZAK CD" || station.joinable()) return;
        // The first save holds its position; the second waits for its commit.
        station = std::thread([&] { second = other.Save(); });
        // Holds the first transaction open long enough for the second save to run into the
        // register row lock. Without the pause the saves could simply follow one another, and the
        // test would pass without any contention.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
    const SaveResult first = s.Save();
    station.join();
    ASSERT_EQ(first.outcome, SaveResult::Saved);
    ASSERT_EQ(second.outcome, SaveResult::Saved) << otherUi.messages().join(u'\n').toStdString();
    // The first save took its position before the other began, so the order of the two numbers is
    // fixed and not a matter of timing.
    EXPECT_EQ(first.position, 1);
    EXPECT_EQ(second.position, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, LP_REJ FROM REJZAK ORDER BY LP_REJ")),
              (QStringList{"A/1|1", "B/1|2"}));
}

// Amounts are rounded to cents as they are read from the decree rows, and a half moves away from
// zero on both sides.
TEST_F(SaveTest, DecreeAmountsRoundHalvesAwayFromZero) {
    // The amounts are given as text. In binary floating point 2.675 lies slightly below the half
    // and would round to 2.67, so the first two values also show that the rounding is done in
    // decimal.
    data::DataSet& ds = decreeRows({{"401", "", "-2.675"}, {"402", "", "2.675"}, {"403", "", "-0.005"}});
    const auto read = registers::save::RowsOf(ds);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].kwota.toString(), QStringLiteral("-2.68"));
    EXPECT_EQ(read[1].kwota.toString(), QStringLiteral("2.68"));
    // Even the smallest half, -0.005, becomes a whole cent and does not vanish to zero.
    EXPECT_EQ(read[2].kwota.toString(), QStringLiteral("-0.01"));
    EXPECT_EQ(read[0].kontoWn, QStringLiteral("401"));
}

} // namespace
} // namespace regtest
