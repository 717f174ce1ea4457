// Definition group: the goods card of a year (KARTAS) with a price column set per price name,
// the tables around the goods, prices and promotions, and the parts catalogue and kits.
#include "platform/db/Statements.h"
#include "schema/tables/TradeTables.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

#include <QFileInfo>

namespace schema {

// Builds the definitions of the goods card and the tables around it, in two stages. The price IDs
// are first read from NAZCENY in the database; the list is then handed to defineItemTables, which
// turns each ID into a set of KARTAS columns. The second stage takes the list as a parameter and
// does not query the database itself, so the definitions can also be built from any other list.
// Without a usable connection, or when the read fails, the list is empty and the tables are still
// defined, only without price columns.
QStringList readPriceIds(core::TdmBazaFB* dm) {
    // An empty list is a valid result here, not an error code. A missing data module, a closed
    // connection, a failed query and an empty NAZCENY all end in it, and the caller cannot tell
    // them apart.
    QStringList ids;
    // The pointer is tested before connected() is called on it, because DefineItemTables passes a
    // null pointer when there is no data module. Returning here also keeps a transaction from
    // being opened on a closed connection.
    if (!dm || !dm->connected()) return ids;
    // The whole read, including the commit, lies inside the try block, so an exception derived
    // from std::exception at any step leads to the same outcome: the IDs gathered so far are
    // dropped and the definitions go on without them.
    try {
        // The transaction is declared before the query that uses it. C++ destroys local objects in
        // reverse order, so the query is gone before its transaction, also when an exception
        // leaves the block early.
        fb::Transaction tr(dm->IBDatabaseZORV());
        fb::Query q(dm->IBDatabaseZORV(), tr);
        // The sort decides the order of the price columns in the card. ID breaks ties in LP: rows
        // with LP 1 and ID 02, LP 1 and ID 01, LP 2 and ID 03 come back as 01, 02, 03, so repeated
        // runs on the same rows give the same column order.
        q.setSql(QStringLiteral("SELECT ID FROM NAZCENY ORDER BY LP, ID"));
        for (q.open(); !q.eof(); q.next()) {
            // Trimming comes first because blanks around an ID would end up inside the column
            // name: an ID read as "01 " has to give CENA_01. The test is made on the ID with a
            // prefix, not on the bare ID, since an ID such as 01 starts with a digit and is only
            // usable as the tail of a name.
            const QString id = q.field(0).toString().trimmed();
            // The ID becomes part of column names: one that cannot name a column
            // is passed over, so that it does not stop the goods card of the year.
            if (!id.isEmpty() && fb::isPlainIdentifier(QStringLiteral("OLDCENA_") + id)) ids << id;
        }
        // The statement is released while its transaction is still active, so the query holds
        // nothing open when the commit follows.
        q.unprepare();
        // Nothing was changed, so the commit merely ends the read. If it throws, the catch block
        // clears the list even though all rows had been read.
        tr.commit();
    } catch (const std::exception&) {
        // No price names yet (a database being created): the card has no price columns.
        ids.clear();
    }
    // The list is either the result of a completed read or empty; a read that breaks off after two
    // of five rows does not return those two.
    return ids;
}

// Joins the two stages for the loader object: it supplies the table collection and the current
// price IDs, and leaves the definitions themselves to the free function.
void TdmStartBazy::DefineItemTables() {
    ModuleTables t(*this);
    // dmBazaFB() is called only after hasDmBazaFB() has confirmed that the module exists;
    // otherwise a null pointer goes in and an empty list comes out. The IDs are read afresh on
    // each call, so a price name added to NAZCENY gets its columns at the next run.
    defineItemTables(t, readPriceIds(core::hasDmBazaFB() ? &core::dmBazaFB() : nullptr));
}

// The IDs in priceIds must already be trimmed and fit for column names, as readPriceIds leaves
// them, because they are appended to the prefixes here without a further test. Some card columns
// are listed twice under opposite conditions: INFO1 is 65 wide with catalogue numbers and 50
// without, and GRUPA3 and GRUPA4 only change their place. Exactly one variant applies, so the
// pairs of conditions must stay opposites. KOD_KASA, in contrast, is listed once with four
// switches joined by "or", which keeps it from being added twice when several are on.
void defineItemTables(ModuleTables& t, const QStringList& priceIds) {
    // The goods card of a year (KARTAS and the year). Its key and its indexes, named
    // after the year, are set for each year when its table is ensured.
    TableBuilder card =
        t.table("KARTAS", "ASORT 1(GoodsCodeLength)!, ASORTP 1(GoodsCodeLength)")
            .fieldsIf(core::UsesRwBatchColumns(), "ZASORT 1(GoodsCodeLength)")
            .fields("KOD_EAN 1(14), EAN_KARTON 1(14), NAZWA 1(40), JM 1(3), GRUPA 1(GoodsGroupLength), "
                    "GRUPA2 1(ProductGroup2Width)")
            .fieldsIf(core::UsesModelColourSize(), "RZAD 1(5), REGAL 1(5), POLKA 1(5), CENADOZAM 6")
            .fieldsIf(!core::UsesCatalogueNumbers(),
                      "GRUPA3 1(ProductGroup3Width), GRUPA4 1(ProductGroup3Width)")
            .fieldsIf(core::UsesCatalogueNumbers(),
                      "NR_KAT 1(25), ZAMIENNIK 1(25), POLKA 1(15), NR_BUD 1(3), TABLICA 1(15), "
                      "info_WWW 16(15), minilosc 6(25), objetosc 6(25), wagaopak 6(15), kosztopak 6(3), "
                      "kaucja 6(25), lupdat 3(25), metatage 16(15), descript 16(3)")
            .fields("NAZWA2 1(40), JM2 1(3), KOD_VAT 1(3), STAWKA_VAT 3, PRZELICZ 6, PRZEL_KG 6, KWANT 6, "
                    "CZAS_REAL 3, Rotacja_wsp 3")
            .fieldsIf(core::UsesCartonQuantities(), "KWANT_KARTON 6, KG_KARTON 6, CZY_RYNEK 3")
            .fieldsIf(core::UsesTareAndBeefFlag(), "TARA 6")
            .fields("ATEST 1(40)")
            .fieldsIf(core::UsesCatalogueNumbers(),
                      "WWW 2, INFO1 1(65), INFO2 1(65), INFO3 1(65), WYMIAR 1(25), WAGA 6, INFO_MEMO 16(10), "
                      "TYPW 1(1), WYSOKOSC 6, SZEROKOSC 6, DLUGOSC 6, SR_ZEWN 6, SR_WEWN 6, DL_WEWN 6, "
                      "DL_SKUT 6, DL_ZEWN 6, GWINT_A 1(8), TYPGWINT_A 3, GWINT_B 1(8), TYPGWINT_B 3, "
                      "GRUPA3 1(ProductGroup3Width), GRUPA4 1(ProductGroup3Width)")
            .fieldsIf(!core::UsesCatalogueNumbers(), "INFO1 1(50), INFO2 1(50)")
            .fields("ZAPAS 6, PROC_NADW 6, MARZA 6, DATA_WPR 11, OPERATOR 1(4), KONTO 1(3), INTRA 1(15), "
                    "PKWIU 1(15), WSK_PROM 3, AS_NESTLE 1(1), ID_ASOPROD 1(15), TypAsort 2, OO_VAT 2")
            .fieldsIf(core::UsesCartonQuantities() || core::UsesShelfLifeDays(), "DNIPRZYDAT 3")
            .fieldsIf(core::UsesCartonQuantities(), "TypAsort1 2")
            .fields("Kod_dost 3, KOD_PROD 1(5), PLU 1(5), NR_TATU 2, NIEAKTYWNY 2, split 2, gtu 1(40), "
                    "kolor 3, DATA_BLOK 9, DATA_DBLOK 9, SEKTOR 3, LP_SEKTOR 3, CZY_ETS 3, "
                    "MAG 1(WarehouseCodeLength), MAGZAM 1(WarehouseCodeLength), NADW_WZ 6")
            .fieldsIf(core::UsesInvoiceOverweight(), "NADW_FV 6, RO_NADW 3, klucz 3")
            .fields("AKT_PH 2, GR_MARZA 1(3), WYCNASZT 3, CZY_CSZTFA 3")
            .fieldsIf(core::UsesProductBatchFlag(), "VPARTIE 3")
            .fieldsIf(core::UsesScaleWeightFlag(), "DWAGA 1(1)")
            .fieldsIf(core::UsesScaleLabels(), "ETYK_WAGA 3") // a scale label is printed for the goods
            .fieldsIf(core::UsesPromotionFundDeductions(), "NR_FP 3")
            .fieldsIf(core::UsesLongProductCodes(), "POZIOM 3, TKOD 1(10)")
            .fieldsIf(core::UsesModelColourSize(),
                      "MODEL 1(10), KONSTRUK 1(10), ROZMIAR 1(10), KOD_KOLOR 1(20), TYPW 1(1), WWW 2, "
                      "UWAGI_ZAK 1(100), MIN_ZAK 6")
            .fieldsIf(core::UsesTillProductCodes() || core::UsesShops() || core::UsesTillCodeColumn() ||
                          core::UsesCartonQuantities(),
                      "KOD_KASA 1(5)")
            .fieldsIf(core::UsesTillProductCodes(), "FLAGA1 3")
            .fieldsIf(core::UsesTareAndBeefFlag(), "CZY_WOLOWINA 3")
            .fieldsIf(core::UsesScaleLabels(), "KOD_WAGA 3")
            .fields("DATAVAT 9, OLDVAT 1(2)");
    // A goods code kept while the goods are registered provisionally.
    card.fieldsIf(QFileInfo::exists(core::ParamStore().ProgramDir() + QStringLiteral("kTYMCZAS.Dat")),
                  "KOD_TYMCZAS 1(GoodsCodeLength)");
    // The price, previous price and date of change of every price name.
    const bool validity = core::UsesPriceValidityPeriods();
    // Each ID adds three columns, or six when validity periods are in use. IDs 01 and 02 thus add
    // six columns without the periods and twelve with them, grouped by ID in the order of the
    // list. An empty list adds none.
    for (const QString& id : priceIds) {
        // For ID 01 this gives CENA_01, OLDCENA_01 and DATAZMIA_01. The names exist only at run
        // time, so they are added one at a time with a Qt field type instead of through the column
        // text used elsewhere.
        card.field(QStringLiteral("CENA_") + id, ftFloat)
            .field(QStringLiteral("OLDCENA_") + id, ftFloat)
            .field(QStringLiteral("DATAZMIA_") + id, ftDate);
        // For ID 01 the extra columns are CENAP_01, ODKIEDY_01 and DOKIEDY_01, a further price
        // with its start and end dates. The switch was read once before the loop, so all price
        // names get the same set of columns.
        if (validity)
            card.field(QStringLiteral("CENAP_") + id, ftFloat)
                .field(QStringLiteral("ODKIEDY_") + id, ftDate)
                .field(QStringLiteral("DOKIEDY_") + id, ftDate);
    }
    // The fixed columns resume after a block whose length depends on the number of price names.
    // The position of Wczytano and of everything after it therefore shifts when a price name is
    // added, so code using the card should address these columns by name.
    card.fields("Wczytano 3(1)");
    // Counting starts at 1, so a LoadedFlagCount() of 2 gives Wczyt1 and Wczyt2, and 0 gives no
    // column. KARTOD takes its columns of the same names from the same count, which keeps the two
    // cards in step.
    for (int i = 1; i <= core::LoadedFlagCount(); ++i)
        card.field(QStringLiteral("Wczyt%1").arg(i), ftInteger);
    card.fields("Wybor 5");

    // Pictures of goods.
    t.table("KARTAS_BMP", "ASORT 1(GoodsCodeLength)!, KLUCZ 3!, LP 3, STATUS 3, OBRAZEK 16(1), TYP 1(4)")
        .key("ASORT;KLUCZ")
        .index("idx_AsortBMP1", "ASORT;LP");

    // Change history of goods prices.
    t.table("LOG_CENY", "ASORT 1(GoodsCodeLength), NRCENY 1(2), CENA 6, OLD_CENA 6, DATAZMIANY 11, "
                        "OPERATOR 1(12), KIEDY 11");

    // Further EAN codes of goods.
    t.table("EAN_ASOR",
            "ASORT 1(GoodsCodeLength), EDI_EAN0 1(14), EDI_EAN9 1(14), NAZWA 1(40), AKTYWNY 1(1), "
            "JM 1(3), DWPRO 11, DNAKT 11, LOGIN 1(20)")
        .key("ASORT;EDI_EAN0")
        .index("idx_eanAso2", "NAZWA");

    // Combined nomenclature codes.
    t.table("ASO_CN", "CN 1(20), pkwiu 1(20), opis 16(1)");

    // Descriptions by INTRA code. INTRA alone is the key, so a code has one GTU value and one
    // description; KARTAS has an INTRA column of its own.
    t.table("KINTRA", "INTRA 1(10)!, GTU 1(10), Opis 16(10)").key("INTRA");

    // Quantities and values per code within one NR_PACZKI. The key allows a single row for each
    // pair, so amounts for the same code have to be added up before they are stored: quantities 5
    // and 7 under one NR_PACZKI and KOD become one row with 12, since a second row would violate
    // the key. KOD is declared with the same type and width as INTRA in KINTRA.
    t.table("SPINTRA", "NR_PACZKI 3!, KOD 1(10)!, ILOSC 6, WARTOSC 6").key("NR_PACZKI;KOD");

    // History of VAT-status checks of contractors for documents.
    t.table("SPLIT_HIST", "NR_PACZKI 3!, KOD 3(10)!, tabela 1(20), dokument 1(InvoiceNumberWidth), "
                          "requestId 1(20), Data 9(10), STATUS_VAT 1(35), Opis 16(10), czas 11(10)!, "
                          "operator 1(20)")
        .key("czas;KOD")
        .index("i_split_h", "Kod;data")
        .index("i_split_p", "nr_paczki;czas");

    // Goods assigned to contractors with validity dates.
    t.table("ASO_SPECJAL", "KLUCZ 3!, KOD 3, ASORT 1(GoodsCodeLength), OD_DNIA 9, DO_DNIA 9")
        .key("KLUCZ")
        .index("Idx_AsoSpecjal1", "KOD;ASORT;OD_DNIA")
        .index("Idx_AsoSpecjal2", "ASORT;KOD;OD_DNIA");

    // Packaging of goods.
    t.table("ASO_FPAK",
            "KLUCZ 3!, ASORT 1(GoodsCodeLength), PCKG_SYMBOL 1(GoodsCodeLength), JM_QTY 6, VOL 6, "
            "TARA 6, GROSS_WH 6, Width 6, length 6, height 6")
        .key("KLUCZ")
        .index("Idx_AsoFPak1", "ASORT;PCKG_SYMBOL");

    // Packages of goods.
    t.table("PAKIETY", "KLUCZ 3!, PAKIET 1(GoodsCodeLength), ASORT 1(GoodsCodeLength), MinIlosc 6")
        .key("KLUCZ")
        .index("Idx_Pakiety1", "PAKIET;ASORT");

    // Package headers.
    t.table("PAKIETY_N",
            "KLUCZ 3!, TYP 3, NR_PAKIETU 3, PAKIET 1(GoodsCodeLength), ASORT 1(GoodsCodeLength), "
            "IL_KWANT 6, IL_KG 6, PRZELICZ 6, CENA 6, OD_DNIA 9, DO_DNIA 9, NA_FAKT 3, NA_WYD 3, "
            "CZY_GRATIS 3, ID_AKCJI 1(12)")
        .key("KLUCZ")
        .index("Idx_NPakiety1", "TYP;PAKIET;ASORT")
        .index("Idx_NPakiety2", "NR_PAKIETU;ASORT");

    // Package codes.
    t.table("PAKIETY_KOD", "NR_PAKIETU 3!, KOD 3!, PAKIET 1(GoodsCodeLength)").key("NR_PAKIETU;KOD");

    // Shelf places of goods.
    t.table("ASO_POLKI", "KLUCZ 3!, ASORT 1(20), ZAKLAD 1(3), MAGAZYN 1(3), POLKA 1(15), NR_BUD 1(3)")
        .key("KLUCZ")
        .index("idx_Polki1", "ASORT;ZAKLAD;MAGAZYN");

    // Optional goods of a main goods item.
    t.table("ASO_OPCJE", "KLUCZ 3!, ASORT_GL 1(20), ASORT 1(20), UWAGI 16(20)")
        .key("KLUCZ")
        .index("idx_Opcje1", "ASORT_GL;ASORT");

    // Goods costs of orders.
    t.table("ASOZAMKOSZT", "NAZWA 1(40)!, JM 1(2), KOD_VAT 1(2)");

    // Order names.
    t.table("SLOW_NZLEC", "NR_ZLEC 1(20)!, NAZWA 1(40)").key("NR_ZLEC");

    // Goods dictionaries by kind.
    t.table("SLOWAS", "TYP 1(1)!, KOD 1(4)!, NAZWA 1(30), WYBOR 3").key("TYP;KOD");

    // Dictionary of second groups.
    t.table("SLOW_GR2", "GR2 1(ProductGroup2Width), NAZWA 1(30), WAGA 6").key("GR2");

    // Registered prices of goods.
    t.table("CENYEWID", "ASORT 1(GoodsCodeLength)!, DATA 9!, CENA 6!, OPERATOR 1(12), DATA_WPISU 11(12)")
        .key("ASORT;DATA;CENA");

    // Purchase prices of goods.
    t.table("CENYZAKUPU", "ASORT 1(GoodsCodeLength)!, DATA 9!, CENA 6!").key("ASORT;DATA;CENA");

    // Minimum prices by route.
    t.table("CENY_MIN",
            "KLUCZ 3!, ASORT 1(GoodsCodeLength), TRASA 3, STAT2 1(7), ILOSC 6, CENA_MIN1 6, "
            "CENA_MIN2 6, PROCENT1 6, PROCENT2 6, OD_DNIA 9, DO_DNIA 9, AKTYWNY 3, OPERATOR 1(12), "
            "DATA_WPISU 11")
        .key("KLUCZ")
        .index("idx_cenyMin1", "TRASA;ASORT;OD_DNIA");

    // Marketing tools by route.
    t.table("NARZEDZIA_MR",
            "KLUCZ 3!, TRASA 3, TYP 3, ASORT 1(20), OPIS 1(40), KOSZT 6, ILOSC 6, OD_DNIA 9, "
            "DO_DNIA 9, AKTYWNY 3, UWAGI 1(40), NA_FAKT 3, NA_WYD 3, NA_2ZAM 3, OPERATOR 1(12), "
            "DATA_WPISU 11")
        .key("KLUCZ")
        .index("idx_NarzedziaMR1", "TRASA;OD_DNIA");

    // Promotions.
    t.table("PROMOCJE", "ASORT 1(GoodsCodeLength)!, ID 1(2)!, OD_DNIA 9!, DO_DNIA 9, CENA 6, DATA_WPISU 11, "
                        "OPERATOR 1(12)")
        .key("ASORT;ID;OD_DNIA")
        .index("idx_Promocje1", "ASORT;DO_DNIA");

    // Promotion headers.
    t.table("GLPROMOCJE", "ASORT 1(GoodsCodeLength)!, ID 1(2)!, OD_DNIA 9!, DO_DNIA 9, CENA 6")
        .key("ASORT;ID;OD_DNIA")
        .index("idx_GLPromocje1", "ASORT;DO_DNIA");

    // Leaflet prices.
    t.table("CGAZETKA", "KLUCZ 3!, TYP 3, NR_PROM 3, OPIS 1(30), OD_DNIA 9!, DO_DNIA 9, "
                        "ASORT 1(GoodsCodeLength), CENA 6, DATA_WPISU 11, OPERATOR 1(12)")
        .key("KLUCZ")
        .index("IDX_CGAZETA1", "TYP;NR_PROM;ASORT")
        .index("IDX_CGAZETA2", "OD_DNIA")
        .index("IDX_CGAZETA3", "TYP;ASORT;OD_DNIA");

    // Discounts by weight band.
    t.table("PROMILO", "ID 1(2)!, KG_OD 6!, KG_DO 6, UPUST 6").key("ID;KG_OD");

    // Change history of promotions.
    t.table("LOG_PROMOCJE", "ASORT 1(GoodsCodeLength)!, ID 1(2), Opis 1(12), Pole 1(10), WARTOSC 1(40), "
                            "OLD_WART 1(40), OPERATOR 1(12), KIEDY 11");

    // Kits, makes and catalogues.
    if (core::UsesProductKits()) {
        // Kits of goods.
        t.table("KOMPLETY",
                "KLUCZ 3!, KLUCZYK 3, NR_PACZKI 3, ASORT 1(GoodsCodeLength), "
                "KOMPLET 1(InvoiceNumberWidth), MAGAZYN 1(WarehouseCodeLength), ROBR 3, ILOSC 6, "
                "CENA_ZAKUPU 6, NUMFAK 1(InvoiceNumberWidth), NR_ZLEC 1(InvoiceNumberWidth), DATA 9, "
                "WSK 3, GLAS 1(1), NR_FAKTURY 1(InvoiceNumberWidth), DATA_FAKTURY 9, "
                "DOK_ZAK 1(InvoiceNumberWidth), PARTIA 1(InvoiceNumberWidth), ROKMC 1(7)")
            .key("KLUCZ")
            .index("Idx_Komplety1", "KLUCZYK")
            .index("Idx_Komplety2", "ASORT;KOMPLET")
            .index("Idx_Komplety3", "KOMPLET;ASORT")
            .index("Idx_Komplety4", "ASORT;MAGAZYN")
            .index("Idx_Komplety5", "WSK;KOMPLET")
            .index("Idx_Komplety6", "ROBR;WSK;KOMPLET");

        // Makes.
        t.table("MARKI", "KOD 3!, NAZWA_MARKI 1(20)").key("KOD");

        // Goods fitting makes and models.
        t.table("ASO_PASUJE", "ASORT 1(20)!, KOD_MARKI 3!, OPIS 16(10)").key("ASORT;KOD_MARKI");

        // Catalogues.
        t.table("KATALOGI", "KOD_KATALOGU 3!, NAZWA 1(55)").key("KOD_KATALOGU");

        // Catalogue tables.
        t.table("TABLICE",
                "KOD_TABLICY 3!, KOD_KATALOGU 3, TABLICA 1(15), NAZWA_TAB 1(80), STATUS 3, TYP 1(3), "
                "OBRAZEK 16(1)")
            .key("KOD_TABLICY");

        // Catalogue table positions.
        t.table("TABLICE_KAT",
                "KLUCZ 3!, ASORT 1(GoodsCodeLength), KOD_TABLICY 3!, KOD_KATALOGU 3, POZYCJA 1(8), "
                "UWAGI 16(10)")
            .key("KLUCZ")
            .index("Idx_TabliceKat1", "ASORT;KOD_TABLICY");
    }

    // The parts catalogue: groups, features, rights libraries, serial numbers and replacements.
    if (core::UsesCatalogueNumbers()) {
        // Main groups.
        t.table("GRUPYGL",
                "id 2!, lp 2!, grupaGL 2!, nazwa 1(40)!, www 2!, www_typ 2!, www_filtr 2!, ikona 16")
            .key("id");

        // Feature groups.
        t.table("GRCECH", "id_grcech 3!, nazwa_grcech 1(100)!, kolej_grcech 2!, status_grcech 2!")
            .key("id_grcech");

        // Parameters of feature groups.
        t.table("GRCECHPAR", "id_grcechpar 3!, idGrupy_grcechpar 2!, idCechy_grcechpar 2!")
            .key("id_grcechpar");

        // Features.
        t.table("CECHY", "id_cechy 3!, nazwa_cechy 1(100)!, kolej_cechy 2!, jm_cechy 1(3)!, toler_cechy 2!, "
                         "status_cechy 2!")
            .key("id_cechy");

        // Feature values.
        t.table("CECHYVAL", "id_cechyval 3!, nazwa_cechyval 1(100)!, parent_cechyval 2!, kolej_cechyval 2!, "
                            "status_cechyval 2!")
            .key("id_cechyval");

        // Feature values of goods.
        t.table("CECHYAS", "id_cechyas 3!, nazwa_cechyas 1(100)!, idcechy_cechyas 2!, idcechval_cechyas 2!, "
                           "idasort_cechyas 1(20)!, indvalue_cechyas 1(100)!, idGrcech_cechyas 2!")
            .key("id_cechyas");

        // Rights libraries.
        t.table("LIBUPR", "id_libupr 2!, nazwa_libupr 1(60)!, opis_libupr 1(100)!, typg_libupr 2(1), "
                          "typp_libupr 2(1), colg_libupr 1(60)!, lp_libupr 2(1)")
            .key("id_libupr");

        // Rights of users to libraries.
        t.table("INSELUPR", "id_INSELUPR 3!, powlib_INSELUPR 3!, opis_INSELUPR 1(200), val_INSELUPR 2, "
                            "lp_INSELUPR 2(1)")
            .key("id_INSELUPR");

        // Rights to contractor groups.
        t.table("UPR_KTODGK", "id_KTODGK 3!, powusgk_KTODGK 3, powlib_KTODGK 3, val_KTODGK 1(10)!")
            .key("id_KTODGK");

        // Serial numbers of goods.
        t.table("NRSERYJNY", "KLUCZ 3!, NR_PACZKI 3, KLUCZYK 3, ASORT 1(GoodsCodeLength), "
                             "PARTIA 1(InvoiceNumberWidth+2), NUMFAK 1(InvoiceNumberWidth), DATA_FAKTURY 9, "
                             "NR_SERYJNY 1(40), NR_SILNIKA 1(20), KOLOR 1(20), MASA 1(10), POJEMNOSC 1(10), "
                             "UWAGI 16(10)")
            .key("KLUCZ")
            .index("Idx_NrSer1", "NR_PACZKI;KLUCZYK")
            .index("Idx_NrSer2", "ASORT;PARTIA")
            .index("Idx_NrSer3", "NR_SERYJNY;ASORT")
            .index("Idx_NrSer4", "KLUCZYK");

        // Replacement goods.
        t.table("ZAMIENNIKI",
                "KLUCZ 3!, ZAMIENNIK 1(25), LP 3, NR_KAT 1(25), ASORT 1(GoodsCodeLength), KOD_PROD 1(5), "
                "Grupa 1(GoodsGroupLength), Grupa2 1(ProductGroup2Width), Grupa3 1(ProductGroup3Width), "
                "Grupa4 1(ProductGroup4Width), Lupdat 3")
            .key("KLUCZ")
            .index("Idx_Zamienniki1", "ZAMIENNIK;ASORT");
    }
}

} // namespace schema
