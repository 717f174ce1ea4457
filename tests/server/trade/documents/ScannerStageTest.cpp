// Under every option these procedures read, each of them and the shop
// receipt trigger compile for the template's year and the year after, and
// the groups make each one only under its options.
#include "schema/procedures/Triggers.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/documents/ScannerAndShopFixture.h"

using tradetest::TradeTest;

namespace scannerstage_test {

// These are switched on together before anything is built, because the builders take only a
// context and read the options themselves. A new option that one of these procedures reads belongs
// in this list, or the code it adds is not compiled here.
const char* const kOptions[] = {"UsesLoyaltyCards",
                                "RenewsLoyaltyCardValidity",
                                "UsesScannerTransferDocuments",
                                "CreatesShopReceiptsFromSales",
                                "UsesBufferedStockLines",
                                "UsesProductKits",
                                "UsesSlaughterDate",
                                "UsesScaleGroupColumn",
                                "UsesRouteDistribution",
                                "UsesApparelProduction",
                                "UsesProductionOrderNumbers"};

using Builder = QString (*)(const server::trade::Context&);
const Builder kBuilders[] = {
    server::trade::P_ZAPIS_MMSKANER, server::trade::P_ZAPIS_MMKARTON,  server::trade::P_VERIFY_KSK,
    server::trade::P_AUTOKAMA,       server::trade::PWM_PISZ_PW_ZMAGA, server::trade::P_KTOZWAZONY,
    server::trade::P_KWITWAGOWY,     server::trade::P_ZBUFORADOMAGI,   server::trade::P_ZBUFORADOMAGI_KOMPLET,
    server::trade::P_NAPRAWAREJSPRZ, server::trade::P_NAPRAWAREJZAK,   server::trade::P_TESTWZ2};

class ScannerStage : public TradeTest {};

// The order within a pass matters: first the tables the code refers to, then the procedures, then
// the triggers. Firebird checks the tables and columns a procedure names when it is created, so a
// mistake in a builder shows up as a message right after its submit.
TEST_F(ScannerStage, EveryProcedureAndTheTriggerCompileForTwoYearsUnderEveryOption) {
    for (const char* o : kOptions)
        core::setProfileOption(QString::fromLatin1(o), true);
    // Only tables without a year in their name are made here, once; those with a year suffix
    // follow inside the loop.
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    for (const char* table : {"DYSPONENT", "WAZENIA", "KARTONY", "KARTA_SK", "PROGI_KSK", "LOG_KSK",
                              "OBROTY_KSK", "OBROTY_KSK_IN", "WAGA", "REJSPRZ"})
        start.EnsureTable(dm(), QString::fromLatin1(table));
    for (const QString& y : {year(), year(1)}) {
        for (const char* prefix : {"MAGA", "KAMA", "KARTAS"})
            start.EnsureTable(dm(), QString::fromLatin1(prefix) + y);
        // Stops the test if a table already failed, so that a message found after the submits
        // comes from a procedure or a trigger.
        ASSERT_EQ(ui().messages(), QStringList()) << y.toStdString();
        const server::trade::Context c = server::trade::Context::forYear(y);
        for (Builder b : kBuilders)
            server::trade::Submit(dm(), b(c));
        schema::CreateRegisterAndStockTriggers(dm(), y);
        EXPECT_EQ(ui().messages(), QStringList()) << y.toStdString();
        // Firebird pads the names in its system tables with blanks and contains() compares whole
        // strings, hence the TRIM.
        const QStringList procedures =
            rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"));
        for (const char* name : {"P_ZAPIS_MMSKANER", "PWM_PISZ_PW_ZMAGA", "P_ZBUFORADOMAGI",
                                 "P_ZBUFORADOMAGI_KOMPLET", "P_NAPRAWAREJSPRZ", "P_NAPRAWAREJZAK"})
            EXPECT_TRUE(procedures.contains(QString::fromLatin1(name) + y)) << name << y.toStdString();
        // These names carry no year, so the second pass submits them again under the same name;
        // the empty message list shows that this goes through with the procedure already there.
        for (const char* name :
             {"P_ZAPIS_MMKARTON", "P_VERIFY_KSK", "P_KTOZWAZONY", "P_KWITWAGOWY", "P_TESTWZ2"})
            EXPECT_TRUE(procedures.contains(QString::fromLatin1(name))) << name;
        EXPECT_EQ(
            rows(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
                                "'TRI_REJSPRZ_PW") +
                 y + u'\''),
            QStringList{QStringLiteral("REJSPRZ")});
    }
    // No trigger of the year may still be held back for want of a trade procedure.
    EXPECT_EQ(schema::TriggersWaitingForTradeProcedures(year()), QStringList());
    core::clearProfileOverrides();
}

TEST_F(ScannerStage, GroupsMakeEachProcedureUnderItsOptions) {
    const QString y = year();
    struct Row {
        std::vector<const char*> options;
        const char* procedure;
        bool made;
    };
    // The false row with options checks that a second option can take a procedure away:
    // UsesScannerTransferDocuments alone makes P_ZAPIS_MMKARTON, but together with
    // IsMultiDatabaseGroup it does not.
    const std::vector<Row> table = {
        {{}, "P_VERIFY_KSK", false},
        {{"UsesLoyaltyCards"}, "P_VERIFY_KSK", true},
        {{"UsesScannerTransferDocuments"}, "P_ZAPIS_MMKARTON", true},
        {{"UsesScannerTransferDocuments", "IsMultiDatabaseGroup"}, "P_ZAPIS_MMKARTON", false},
        {{}, "P_ZAPIS_MMSKANER", false},
        {{"CreatesShopReceiptsFromSales"}, "PWM_PISZ_PW_ZMAGA", true},
        {{}, "PWM_PISZ_PW_ZMAGA", false},
    };
    for (const Row& r : table) {
        // Options of the previous row would otherwise stay on, and a row with an empty list would
        // be judged by its neighbour's.
        core::clearProfileOverrides();
        for (const char* o : r.options)
            core::setProfileOption(QString::fromLatin1(o), true);
        QStringList heads = recorded([&] {
            server::CreateProceduresProduction(dm(), y);
            server::CreateProceduresStock(dm(), y);
        });
        // Two of the procedures have no year in their name. The exception matters for rows that
        // expect nothing: a search for P_VERIFY_KSK2024 would fail whatever the groups made, and
        // the row would pass without testing.
        const QString name =
            QString::fromLatin1(r.procedure) +
            (QByteArray(r.procedure) == "P_VERIFY_KSK" || QByteArray(r.procedure) == "P_ZAPIS_MMKARTON"
                 ? QString()
                 : y);
        EXPECT_EQ(heads.contains(name), r.made) << r.procedure << " " << r.options.size();
    }
    // The buffer procedure also for scale labels and kits; its kit twin only for kits.
    for (const char* o : {"UsesBufferedStockLines", "UsesScaleLabels", "UsesProductKits"}) {
        core::clearProfileOverrides();
        core::setProfileOption(QString::fromLatin1(o), true);
        const QStringList heads = recorded([&] { server::CreateProceduresWeighing(dm(), y); });
        EXPECT_TRUE(heads.contains(QStringLiteral("P_ZBUFORADOMAGI") + y)) << o;
        // Compared with a flag so that the twin's absence is checked for the other two options as
        // well.
        EXPECT_EQ(heads.contains(QStringLiteral("P_ZBUFORADOMAGI_KOMPLET") + y),
                  QByteArray(o) == "UsesProductKits");
    }
    core::clearProfileOverrides();
    const QStringList heads = recorded([&] { server::CreateProceduresWeighing(dm(), y); });
    EXPECT_FALSE(heads.contains(QStringLiteral("P_ZBUFORADOMAGI") + y));
    // Shows that the group did run without overrides, so the missing buffer procedure above is not
    // just an empty recording.
    EXPECT_TRUE(heads.contains(QStringLiteral("P_KTOZWAZONY")));
}

} // namespace scannerstage_test
