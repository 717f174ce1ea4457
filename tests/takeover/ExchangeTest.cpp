// The data exchange window's logic: the tabs by options and rights, the
// choice of the registers flagged for the DOS take-ins, the log of invoices
// read for inactive contractors, and the parameters kept between openings.
#include "takeover/exchange/Exchange.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "takeover/exchange/DosSource.h"
#include "tests/takeover/ExchangeFixture.h"

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using namespace takeover::exchange;

// Keeps the order of Tabs(), so the expected lists check the order of the captions as well as
// their presence.
QStringList shownTabs(const TabRules& rules) {
    QStringList out;
    for (const TabInfo& info : Tabs())
        if (TabShown(info.tab, rules)) out << info.caption;
    return out;
}

// Pure rules without a database. The trade option brings the full set of tabs and makes MerkatSoft
// the target; DOS sales reading takes away the export tab and the sales log, even when both
// options are on. A right can only narrow what the options allow.
TEST(ExchangeTabs, FollowTheOptionsAndTheRights) {
    // The first three values after the name are the input, the rest is the expected outcome of one
    // combination.
    struct Case {
        const char* name;
        bool sibling;
        bool dosSales;
        QStringList granted;
        QStringList tabs;
        ExportTarget target;
        bool targetChoice;
        bool salesLog;
    };
    // Granting everything leaves the options as the only thing that decides, so the cases using
    // this list test the options alone.
    const QStringList all = {"P_1411", "P_1412", "P_1413", "P_1414", "P_1415", "P_1416", "P_1417"};
    const Case cases[] = {
        {"no option", false, false, all, {"Eksport kontrah"}, ExportTarget::ZorvDos, false, true},
        {"no option, no export right",
         false,
         false,
         {"P_1414", "P_1416"},
         {},
         ExportTarget::ZorvDos,
         false,
         true},
        {"trade program",
         true,
         false,
         all,
         {"Eksport kontrah", "Imp faktur z MerkatSOFT", "Import KORFAMK", "Imp: Rej. zak. ZORV DOS",
          "MAGA ZORV do KORFAMK", "ZEFA dos->SQL", "Zam. z MerkatSoft"},
         ExportTarget::MerkatSoft,
         true,
         true},
        {"trade program, some rights",
         true,
         false,
         {"P_1413", "P_1414", "P_1417"},
         {"Import KORFAMK", "Imp: Rej. zak. ZORV DOS", "Zam. z MerkatSoft"},
         ExportTarget::MerkatSoft,
         true,
         true},
        {"DOS sales", false, true, all, {"ZEFA dos->SQL"}, ExportTarget::ZorvDos, false, false},
        // The sales tab keeps its right.
        {"DOS sales without its right", false, true, {"P_1411"}, {}, ExportTarget::ZorvDos, false, false},
        {"both",
         true,
         true,
         all,
         {"Imp faktur z MerkatSOFT", "Import KORFAMK", "Imp: Rej. zak. ZORV DOS", "MAGA ZORV do KORFAMK",
          "ZEFA dos->SQL", "Zam. z MerkatSoft"},
         ExportTarget::MerkatSoft,
         true,
         false},
    };
    for (const Case& c : cases) {
        TabRules rules;
        rules.siblingExchange = c.sibling;
        rules.dosSalesReading = c.dosSales;
        // Captures the case by reference, which holds because the rules live no longer than one
        // pass of the loop.
        rules.granted = [&](const QString& right) { return c.granted.contains(right); };
        // The case name goes into the failure text, and EXPECT lets the remaining cases run after
        // a mismatch.
        EXPECT_EQ(shownTabs(rules), c.tabs) << c.name;
        EXPECT_EQ(InitialExportTarget(rules), c.target) << c.name;
        EXPECT_EQ(ExportTargetChoiceShown(rules), c.targetChoice) << c.name;
        EXPECT_EQ(SalesLogShown(rules), c.salesLog) << c.name;
    }
    // The file name depends on the option as well as on the target: the same DOS target gives Kart
    // without the trade option and KartSQL with it.
    TabRules dos;
    EXPECT_EQ(ExportFileName(ExportTarget::ZorvDos, dos), QStringLiteral("Kart"));
    dos.siblingExchange = true;
    EXPECT_EQ(ExportFileName(ExportTarget::ZorvDos, dos), QStringLiteral("KartSQL"));
}

// Adds nothing to the fixture; it gives the tests that need the database a suite name of their
// own.
class ExchangeLogic : public ExchangeTest {};

TEST_F(ExchangeLogic, TheRegisterChoiceTellsWhatIsMissing) {
    QStringList offered;
    QStringList answer;
    // Records what was offered and ticks whatever answer holds at the time of the call, so
    // changing answer later steers the next choice. It returns true even with nothing ticked,
    // which is a confirmed but empty choice.
    const RegisterPicker pick = [&](const QStringList& items, QStringList& ticked) {
        offered = items;
        ticked = answer;
        return true;
    };
    fb::Database& db = dm().IBDatabaseZORV();

    // SetUp has cleared the flags, so there is nothing to choose from: a message and no result.
    EXPECT_FALSE(ChooseDosRegisters(db, QStringLiteral("Z"), pick));
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("W wykazie rejestrów nie zaznaczono rejestrów do importu ")});

    // One flagged register of the kind is taken without asking.
    ui().clear();
    flagRegister(3, QStringLiteral("Zakupy"), QStringLiteral("Z"));
    flagRegister(4, QStringLiteral("Sprzedaż"), QStringLiteral("S"));
    // Register 4 is of another kind and register 8 is not flagged, so only 3 is left. The empty
    // offered list then proves that the picker was not called.
    flagRegister(8, QStringLiteral("Zakupy nieczytane"), QStringLiteral("Z"), false);
    EXPECT_EQ(ChooseDosRegisters(db, QStringLiteral("Z"), pick), QList<int>{3});
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(ui().messages().isEmpty());

    // The type ZD counts as kind Z too. With two candidates the picker is asked, and since answer
    // is still empty the result is missing again, this time with a different message.
    flagRegister(12, QStringLiteral("Zakupy oddziału"), QStringLiteral("ZD"));
    EXPECT_FALSE(ChooseDosRegisters(db, QStringLiteral("Z"), pick));
    // The number is right-aligned to five characters before the name: four spaces and 3, three
    // spaces and 12.
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("    3 Zakupy"), QStringLiteral("   12 Zakupy oddziału")}));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak rejestrow do doczytania ")});

    // The picker hands back the whole line as it was offered; the result is the register number in
    // it.
    answer = {QStringLiteral("   12 Zakupy oddziału")};
    EXPECT_EQ(ChooseDosRegisters(db, QStringLiteral("Z"), pick), QList<int>{12});
}

// Contractor 12 is inactive and 13 is active again, yet both have open rows in the log.
TEST_F(ExchangeLogic, TheLogListsTheOpenRowsOfItsSourceAndClosesThoseOfActiveContractors) {
    exec(QStringLiteral(
        "UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, NIEAKTYWNY) VALUES (12, 'Nieaktywny', 1) MATCHING (KOD)"));
    exec(QStringLiteral(
        "UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, NIEAKTYWNY) VALUES (13, 'Wrócił', 0) MATCHING (KOD)"));
    // show() is given a source but no period, so the rows meant to be listed must lie in the month
    // the program works in, May of the template's year.
    const QString now = period(5);
    const auto log = [&](const char* source, int kod, const QString& p, int status, const char* invoice) {
        exec(QStringLiteral("INSERT INTO LOG_NAKT (TABELA, ROKMC, REJ, KOD, NUMFAK, OPIS, STATUS) VALUES "
                            "('%1', '%2', 3, %3, '%4', 'Kontrahent nieaktywny', %5)")
                 .arg(QLatin1String(source), p)
                 .arg(kod)
                 .arg(QLatin1String(invoice))
                 .arg(status));
    };
    // The first two rows are the ones to be listed. Each of the other three differs in one respect
    // that excludes it: the month, the status, the source.
    log("REJZAK", 12, now, 1, "FZ/1");
    log("REJZAK", 13, now, 1, "FZ/2");
    log("REJZAK", 12, period(4), 1, "FZ/0");
    log("REJZAK", 12, now, 0, "FZ/9");
    log("ZEFA", 12, now, 1, "FS/1");

    InactiveLogList list(dm().IBDatabaseZORV());
    // Walks the list's own data set from its first row, so it returns what the latest show()
    // loaded. Trimming keeps padded columns from disturbing the comparison.
    const auto invoices = [&] {
        QStringList out;
        data::DataSet& ds = list.dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("NUMFAK")).toString().trimmed() + u'|' +
                       ds.value(QStringLiteral("NAZWA")).toString().trimmed();
        return out;
    };
    list.show(kPurchaseLog);
    // FZ/2 is listed although its contractor is active: the status of the row decides, not the
    // contractor's present state.
    EXPECT_EQ(invoices(), (QStringList{QStringLiteral("FZ/1|Nieaktywny"), QStringLiteral("FZ/2|Wrócił")}));
    EXPECT_EQ(core::g().InfoMessage, QStringLiteral("Faktury dla kontrahentów nieaktywnych"));
    list.show(kSalesLog);
    EXPECT_EQ(invoices(), QStringList{QStringLiteral("FS/1|Nieaktywny")});

    // Closes FZ/2, whose contractor is active, and leaves FZ/1 open. The list has to be shown
    // again, since it last held the sales rows.
    ClearActiveContractorLog(dm().IBDatabaseZORV(), kPurchaseLog);
    list.show(kPurchaseLog);
    EXPECT_EQ(invoices(), QStringList{QStringLiteral("FZ/1|Nieaktywny")});
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM LOG_NAKT WHERE TABELA='ZEFA' AND STATUS=1")).toInt(), 1);
}

// Only MKFileWindyk is written beforehand. Loading takes the invoice file from it, and storing
// writes the path to MKFileFaktury as well.
TEST_F(ExchangeLogic, ClosingStoresTheInvoiceFileUnderBothNames) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("MKFileWindyk"), QStringLiteral("SPRZEDAZ"),
                                        QStringLiteral("C:\\MK\\FAKTURY.DBF"), core::KindString);
    Parameters p = LoadParameters();
    // Nothing was stored for the condition here, so this is its default.
    EXPECT_EQ(p.limitCondition, QStringLiteral("(SUMA_ZAM+SALDO_KTH)/LIMIT_NAL>0.10"));
    p.purchaseFolder = QStringLiteral("D:\\DOS\\FK");
    StoreParameters(p);
    // The empty default makes a name that was never stored come back as an empty text, so a
    // missing parameter fails the comparison.
    const auto stored = [](const char* name) {
        QVariant v;
        core::ParamStore().ReadGlobalValue(QLatin1String(name), QStringLiteral("SPRZEDAZ"), QString(),
                                           core::KindString, v);
        return v.toString();
    };
    EXPECT_EQ(stored("MKFileFaktury"), QStringLiteral("C:\\MK\\FAKTURY.DBF"));
    EXPECT_EQ(stored("MKFileWindyk"), QStringLiteral("C:\\MK\\FAKTURY.DBF"));
    // Loads a fresh set, so the folder comes from the store and not from p.
    EXPECT_EQ(LoadParameters().purchaseFolder, QStringLiteral("D:\\DOS\\FK"));
}

} // namespace
} // namespace takeovertest
