// The raw-material stock of an order document in both forms, the materials
// of an order with their use, and which procedures each option makes.
#include "server/stage/ProceduresFk.h"
#include "server/trade/TradeGroups.h"
#include "server/trade/TurnoverProcedureTexts.h"
#include "tests/server/trade/production/ProductionFixture.h"

using productiontest::ProductionTest;

namespace {

// Seeds one set of order lines that the tests read back through the stock procedures. SetUp writes
// two documents of order Z/1 and other orders that must or must not count. Both forms of
// P_STANZLECSUR are read under that one name, so a test has to create the form it means before it
// calls materials().
class RawMaterialStock : public ProductionTest {
protected:
    void SetUp() override {
        ProductionTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // inserts would still run.
        if (HasFatalFailure()) return;
        // Document 10, order Z/1: its product line, a material with stock and one without a card.
        material(10, "Z/1", 1, "WYROB", "0", "0");
        material(10, "Z/1", 2, "SUR1", "4", "5", "1", "1");
        material(10, "Z/1", 2, "SUR2", "2", "2", "1", "2");
        // ROBR 2 marks what was taken. This TYPAS 3 line is not listed by materials(), but it is
        // the 3.5 of use that P_STAN1ZLECSUR shows for SUR1.
        material(10, "Z/1", 3, "SUR1", "3.5", "0", "2");
        // Document 11 has no product line and no header.
        material(11, "Z/1", 2, "SUR1", "1", "1");
        // Other orders of the kind: open Z/2, closed Z/3; an order of another kind.
        material(20, "Z/2", 2, "SUR9", "3", "7");
        material(30, "Z/3", 2, "SUR1", "100", "100", "1", "1", 1);
        material(40, "Z/4", 2, "SUR1", "50", "50", "1", "1", 0, "XX");
        exec(QStringLiteral(
                 "INSERT INTO ZLEC_PR (NR_PACZKI, RODZAJ, NR_ZLEC, DATA_O) VALUES (10, 'ZP', 'Z/1', %1)")
                 .arg(date("05-02")));
        item("SUR1", QStringLiteral("NAZWA, JM, GRUPA"), QStringLiteral("'Len', 'm', 'TK'"));
        // 10 plus 2 less 1 is the 11 expected in STAN_MAG.
        stock("M1", "SUR1", "10", "2", "1");
        // The line belongs to document 10 by NR_PACZKI, so the planning form adds its 1.5 back for
        // that document and not for 11.
        exec(QStringLiteral("INSERT INTO MAGA%1 (KLUCZ, NR_PACZKI, ASORT, ILOSC) VALUES (1, 10, 'SUR1', 1.5)")
                 .arg(year()));
        exec(QStringLiteral("INSERT INTO TYP_SUR (RODZAJ, TYP, OPIS, KOLOR) VALUES ('ZP', 1, 'Tkanina', 3)"));
        // Type 2 exists only under kind AA, while the order is ZP. SUR2 has type 2, so its OPIS is
        // null in the planning form, which matches the kind too, and Dodatek in the machine form,
        // which goes by the type alone.
        exec(QStringLiteral("INSERT INTO TYP_SUR (RODZAJ, TYP, OPIS, KOLOR) VALUES ('AA', 2, 'Dodatek', 5)"));
    }
    // Quantity, norm, ROBR and type arrive as text and go into the SQL unquoted, so they must be
    // valid number literals.
    void material(int document, const char* order, int typas, const char* asort, const char* qty,
                  const char* norm, const char* robr = "1", const char* type = "1", int closed = 0,
                  const char* kind = "ZP") {
        insert("ZLEC_OBR",
               QStringLiteral(
                   "NR_PACZKI, RODZAJ, NR_ZLEC, TYPAS, ROBR, WSK_END, MAGAZYN, ASORT, ILOSC, ILOSC_NORMA, "
                   "CENA, TYP_SKL"),
               QStringLiteral("%1, '%2', '%3', %4, %5, %6, 'M1', '%7', %8, %9, 2.5, %10")
                   .arg(document)
                   .arg(QString::fromLatin1(kind), QString::fromLatin1(order))
                   .arg(typas)
                   .arg(QString::fromLatin1(robr))
                   .arg(closed)
                   .arg(QString::fromLatin1(asort), QString::fromLatin1(qty), QString::fromLatin1(norm),
                        QString::fromLatin1(type)));
    }
    QStringList materials(int document) {
        return rows(
            QStringLiteral(
                "SELECT ASORT, NAZWA, JM, GRUPA, ILOSC, ILOSC_NORMA, CENA, IL_INNE, STAN_MAG, STAN_DYSP, "
                "TYP_SKL, OPIS, KOLOR FROM P_STANZLECSUR") +
            year() + QStringLiteral("(%1, %2) ORDER BY KLUCZ").arg(document).arg(month()));
    }
};

// Free stock in this form is STAN_MAG less the line's ILOSC plus the document's own stock lines:
// 11 - 4 + 1.5 = 8.5 for SUR1, 0 - 2 = -2 for SUR2 and 11 - 1 = 10 for document 11. IL_INNE is
// shown but not subtracted. It is 3 on both rows of document 10, because Z/2 counts by its kind
// and not by its item.
TEST_F(RawMaterialStock, PlanningFormCountsOtherOpenOrdersAndTheDocumentsOwnLines) {
    create({server::trade::P_STANZLECSUR_PLANNING});
    // Other open orders of the kind: Z/2's 3; stock 11, the document's own lines 1.5 back.
    EXPECT_EQ(materials(10),
              (QStringList{"SUR1|Len|m|TK|4.000|5.000|2.50|3.000|11.000|8.500|1|Tkanina|3",
                           "SUR2|<null>|<null>|<null>|2.000|2.000|2.50|3.000|0.000|-2.000|2|<null>|<null>"}));
    // Without a product line no order kind is known: nothing else counts.
    EXPECT_EQ(materials(11),
              QStringList{"SUR1|Len|m|TK|1.000|1.000|2.50|0.000|11.000|10.000|1|<null>|<null>"});
}

// Free stock in this form is STAN_MAG less IL_INNE: 11 - 4 = 7 for SUR1, 0 - 4 = -4 for SUR2 and
// 11 - 0 = 11 for document 11. ILOSC is what the order has taken, not the quantity of the line, so
// SUR1 shows 3.5 instead of 4 and SUR2 shows 0.
TEST_F(RawMaterialStock, MachineFormTakesUseFromTheOrderAndTypesAlone) {
    create({server::trade::P_STANZLECSUR_MACHINES});
    material(12, "Z/1", 2, "SUR1", "3.5", "0", "2");
    // Z/1's SUR1 taken, on another document of the order: 3.5; other open orders: Z/2's norm 7 less 3.
    EXPECT_EQ(materials(10),
              (QStringList{"SUR1|Len|m|TK|3.500|5.000|2.50|4.000|11.000|7.000|1|Tkanina|3",
                           "SUR2|<null>|<null>|<null>|0.000|2.000|2.50|4.000|0.000|-4.000|2|Dodatek|5"}));
    // Document 11 has no header.
    EXPECT_EQ(materials(11), QStringList{"SUR1|Len|m|TK|0.000|1.000|2.50|0.000|11.000|11.000|1|Tkanina|3"});
}

// The procedure takes an order, so the lines of documents 10 and 11 come together. Grouping adds
// up the norm of SUR1, 5 + 1 + 0.5 = 6.5, and leaves one type, 3, the highest of 1, 1 and 3. The
// use of 3.5 belongs to the item: it repeats on each ungrouped row and is not summed when grouped.
TEST_F(RawMaterialStock, OrderMaterialsWithTheirUse) {
    material(10, "Z/1", 2, "SUR1", "1", "0.5", "1", "3");
    for (bool grouped : {false, true}) {
        core::setProfileOption(QStringLiteral("GroupsOrderMaterialsByItem"), grouped);
        create({server::trade::P_STAN1ZLECSUR});
        EXPECT_EQ(
            rows(QStringLiteral(
                "SELECT ASORT, ILOSC, ILOSC_NORMA, TYP_SKL FROM P_STAN1ZLECSUR('ZP', 'Z/1') ORDER BY ASORT, "
                "ILOSC_NORMA")),
            (grouped ? QStringList{"SUR1|3.500|6.500|3", "SUR2|0.000|2.000|2"}
                     : QStringList{"SUR1|3.500|0.500|3", "SUR1|3.500|1.000|1", "SUR1|3.500|5.000|1",
                                   "SUR2|0.000|2.000|2"}))
            << grouped;
    }
}

// With every option off the groups make the default variants, and every
// procedure of these families compiles for the year and the next.
TEST_F(RawMaterialStock, EveryVariantCompilesForTheYearAndTheNext) {
    {
        core::clearProfileOverrides();
        EXPECT_EQ(recorded([&] { server::CreateProceduresProduction(dm(), year()); }), QStringList());
        const QStringList stock = recorded([&] { server::CreateProceduresStock(dm(), year()); });
        EXPECT_FALSE(stock.contains(QStringLiteral("P_ZAMKARTAS") + year()));
        EXPECT_TRUE(stock.endsWith(QStringLiteral("P_MAGATG") + year()));
    }
    schema::TdmStartBazy start;
    const char* const all[] = {
        "UsesModelColourSize",         "UsesProductCollections",         "UsesApparelProduction",
        "UsesCatalogueNumbers",        "ListsOrderMaterialsByWarehouse", "GroupsOrderMaterialsByItem",
        "ValuesIssuesAtPurchasePrice", "RoundsConvertedQuantity",        "UsesSheetDimensions",
        "OmitsMarkedDeliveryLines"};
    for (const char* o : all)
        core::setProfileOption(QString::fromLatin1(o), true);
    // The tables are made before the procedures below, since Firebird refuses a procedure whose
    // tables or columns do not exist.
    start.LoadDefinitions();
    for (const QString& y : {year(), year(1)})
        for (const char* t : {"MAGA", "KAMA", "KARTAS"})
            start.EnsureTable(dm(), QString::fromLatin1(t) + y);
    for (const char* t : {"ZAMIENNIKI", "ASO_POLKI", "LPRODUC", "GRUPYAS"})
        start.EnsureTable(dm(), QString::fromLatin1(t));
    // Stops the test on a message, because a missing table would only come back as a string of
    // compile errors.
    ASSERT_EQ(ui().messages(), QStringList());
    struct Case {
        const char* what;
        std::vector<const char*> off;
    };
    const Case cases[] = {
        {"every option", {}},
        {"the other variants",
         {"UsesProductionPlanning", "GroupsOrderMaterialsByItem", "ListsOrderMaterialsByWarehouse",
          "RoundsConvertedQuantity", "ValuesIssuesAtPurchasePrice", "UsesSheetDimensions",
          "OmitsMarkedDeliveryLines"}},
        {"balances without models", {"UsesModelColourSize"}}};
    for (const Case& k : cases) {
        // Puts the options of the list back on after the case before switched some off. A name
        // outside the list keeps its last value, so ListsOrderMaterialBalances gets a call of its
        // own.
        for (const char* o : all)
            core::setProfileOption(QString::fromLatin1(o), true);
        core::setProfileOption(QStringLiteral("ListsOrderMaterialBalances"), true);
        for (const char* o : k.off)
            core::setProfileOption(QString::fromLatin1(o), false);
        for (const QString& y : {year(), year(1)}) {
            const server::trade::Context c = server::trade::Context::forYear(y);
            server::CreateProceduresProduction(dm(), y);
            // Submitted one by one, so that a text compiles even if the options would keep its
            // group from making it. The planning and machine forms share one name, and the machine
            // form, coming later, is the one that remains.
            for (auto b : {server::trade::P_VOBRMAGA, server::trade::P_VOMAGA, server::trade::P_VOMAGAGRAS,
                           server::trade::P_RGRUPAMI_JPM, server::trade::P_MAGAMC, server::trade::P_NAPRAWCN,
                           server::trade::P_MAGAMCBR, server::trade::P_MAGATG, server::trade::P_ZAMKARTAS,
                           server::trade::P_STANZLECSUR_PLANNING, server::trade::P_STANZLECSUR_MACHINES,
                           server::trade::P_STAN1ZLECSUR})
                server::trade::Submit(dm(), b(c));
            EXPECT_EQ(ui().messages(), QStringList()) << k.what << " " << y.toStdString();
            // Five of the six names come from the loop above. P_ZLOBRWSK0 comes from
            // CreateProceduresProduction, which still makes it with UsesModelColourSize off
            // because ListsOrderMaterialBalances is on.
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN "
                                          "('P_VOBRMAGA%1', 'P_ZAMKARTAS%1', 'P_MAGATG%1', 'P_ZLOBRWSK0%1', "
                                          "'P_STANZLECSUR%1', 'P_STAN1ZLECSUR')")
                               .arg(y)),
                      QStringList{"6"})
                << k.what;
        }
    }
    // The made-to-model procedures of both years, under the options of the first case.
    for (const QString& name :
         {QStringLiteral("P_VZLECPR"), QStringLiteral("P_CZYZDANE"), QStringLiteral("P_POKAZSUR") + year(1),
          QStringLiteral("P_SZACOWANIEZLEC") + year(1), QStringLiteral("P_DANEDOETYK") + year(1),
          QStringLiteral("P_KAKORD") + year(1)})
        EXPECT_EQ(rows(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '%1'")
                           .arg(name.toUpper())),
                  QStringList{"1"})
            << name.toStdString();
}

TEST_F(RawMaterialStock, OptionsChooseTheProductionProcedures) {
    const QString y = year();
    struct Case {
        std::vector<const char*> on;
        QStringList heads;
    };
    // The lists are compared in order, so heads must follow the order of creation.
    // UsesModelColourSize brings P_ZLOBRWSK0 along without ListsOrderMaterialBalances, and
    // OmitsOrderLabelData takes out P_DANEDOETYK and nothing else.
    const Case cases[] = {
        {{}, {}},
        {{"ListsOrderMaterialBalances"}, {"P_ZLOBRWSK0" + y}},
        {{"UsesModelColourSize"},
         {"P_VZLECPR", "P_VZLECPR_PACZKA", "P_CZYZDANE", "P_POKAZSUR" + y, "P_SZACOWANIEZLEC" + y,
          "P_ZLOBRWSK0" + y, "P_DANEDOETYK" + y, "P_KAKORD" + y}},
        {{"UsesModelColourSize", "OmitsOrderLabelData"},
         {"P_VZLECPR", "P_VZLECPR_PACZKA", "P_CZYZDANE", "P_POKAZSUR" + y, "P_SZACOWANIEZLEC" + y,
          "P_ZLOBRWSK0" + y, "P_KAKORD" + y}},
    };
    for (const Case& k : cases) {
        core::clearProfileOverrides();
        for (const char* o : k.on)
            core::setProfileOption(QString::fromLatin1(o), true);
        EXPECT_EQ(recorded([&] { server::CreateProceduresProduction(dm(), y); }), k.heads)
            << k.heads.join(u',').toStdString();
    }
}

} // namespace
