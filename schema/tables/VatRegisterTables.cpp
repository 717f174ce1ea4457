// Definitions: change logs of the VAT registers, the purchase and sales VAT
// registers, the registers of delivery notes and warehouse documents, and the
// tables that hang on a register row (correction notes, linked delivery notes
// and ledger documents, information lines, a separate name and address, herd
// data of livestock purchases); the device port settings.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/AccountingTables.h"
#include "schema/tables/TableBuilder.h"

namespace schema::tables {

// The statements run in order, and that order matters in one place: REJSPRZ has to be complete
// before REJWZ, which reads its fields back. Installation options are asked while each chain is
// built, so the column list reflects the settings at the moment of the call. A conditional index
// needs its column under the same or a wider condition. For example, idx_RejSprz4 on AKWIZYTOR is
// added with UsesSalesAgents(), and that option alone already adds the Akwizytor column, as do
// contract numbers or MobileSalesMode() == 2. Narrowing the column's condition without the index's
// would leave an index on a column the table lacks.
void defineVatRegisterTables(TdmStartBazy& module) {
    // The builder works on the caller's module, the same object that is asked for the REJSPRZ
    // definition further down, so both must stay the same instance. Columns are given as text: a
    // name, a type number, an optional width in parentheses and an optional exclamation mark.
    // Width names such as InvoiceNumberWidth sit inside the string literals, so the C++ compiler
    // does not check them and a misspelt one shows up only when the text is read at run time.
    // Splitting a long list into fields and fieldsIf calls keeps the optional columns at a fixed
    // place among the others.
    ModuleTables t(module);

    // Change history of purchase-register rows.
    t.table("LOG_REJZAK",
            "ROKMC 1(7), OPERATOR 1(12), KIEDY 11, ID 3, REJ 3, KOD 3, PLATNIK 3, "
            "NUMFAK 1(InvoiceNumberWidth), NUMPOFAK 1(InvoiceNumberWidth), "
            "NR_DOK 1(InvoiceNumberWidth), DATA_FAKTURY 9, DATA_WPLYWU 9, TERM_ZAPL 9, JAKPLACI 3, "
            "WARTOSC 6, NETTO 6, PODATEK 6, WAR_POTR_BEZPO 6, VAT_POTR_BEZPO 6, WAR_DO_ROZLICZ 6, "
            "VAT_DO_ROZLICZ 6, WAR_WNMCU 6, VAT_WNMCU 6, WAR_BEZ_POTRAC 6, VAT_BEZ_POTRAC 6, "
            "UWAGI 1(20)");

    // Log of changed documents.
    t.table("LOG_ZMIANY",
            "nr_dok 1(30), OPERATOR 1(12), KIEDY 11, ID 3, NR_PACZKI 3, opis 1(30), tabela 1(20)");

    // Change history of sales-register rows.
    t.table("LOG_REJSPRZ",
            "ROKMC 1(7), OPERATOR 1(12), KIEDY 11, ID 3, NR_PACZKI 3, REJ 3, KOD 3, PLATNIK 3, "
            "TRASA 3, TRASA_LOG 3, NUMFAK 1(InvoiceNumberWidth), NR_DOK 1(InvoiceNumberWidth), "
            "DATA_FAKTURY 9, DATA_WPLYWU 9, TERM_ZAPL 9, JAKPLACI 3, WARTOSC 6, NETTO 6, PODATEK 6, "
            "KURS 6, WART_WALUTA 6, ANUL 3, UWAGI 1(20)");

    // Herd-register entries of a purchase document.
    t.table("REJ_STADA",
            "NR_PACZKI 3!, ROBR 3!, DATA 9!, KOD_OP 1(4), SZT_TATU 3, SZT_KOL 3, SIEDZIBA 1(20), "
            "OZNAKOW 1(15), REJ 3")
        .key("NR_PACZKI;ROBR;DATA;KOD_OP;SIEDZIBA")
        .index("idx_RejStada1", "REJ;DATA");

    // Herd card of a purchase: intermediaries, carriers, slaughterhouse, documents.
    t.table("KARTA_STADA",
            "NR_PACZKI 3!, LP 3, DATA1 9, KOD 3, SIEDZIBA_STADA 1(15), POSREDNIK1 1(40), "
            "POSREDNIK2 1(40), POSREDNIK3 1(40), POSREDNIK4 1(40), POSREDNIK5 1(20), "
            "PRZEWOZNIK1 1(40), PRZEW_NRREJ 1(20), SZTUKI_PZ 6, GATUNEK 1(20), MEMO1 16(10), "
            "DOKUM1 1(20), NR_DOKUM1 1(20), DATA2 9, KOD_UBOJNI 3, PRZEWOZNIK2 1(20), "
            "PRZEW_NRREJ2 1(20), SZTUKI_ZBYTE 6, GATUNEK_ZBYTE 1(20), MEMO2 16(10), DOKUM2 1(20), "
            "NR_DOKUM2 1(20), REJ 3")
        .key("NR_PACZKI")
        .index("idx_KartaSwin1", "REJ;LP");

    // Purchase VAT register.
    t.table("REJZAK",
            "NR_PACZKI 3!, NR_PACZKI2 3, NR_SZABLONU 3, ROKMC 1(7), ROKMCFK 1(7), REJ 3, LP_REJ 3, "
            "KOD 3, Kod2 3, PLATNIK 3, TRASA 3, ROBR 3, WSK_DEKR 2, NUMFAK 1(InvoiceNumberWidth), "
            "NUMPOFAK 1(InvoiceNumberWidth), NR_DOK 1(InvoiceNumberWidth), "
            "NR_PZ 1(InvoiceNumberWidth), NRFAPZ 1(InvoiceNumberWidth), NR_PK 1(InvoiceNumberWidth), "
            "DATA_FAKTURY 9, DATA_WPLYWU 9, DATA_DWP 9, DATA_FAKOR 9, DATA_WPISU 11, TERM_ZAPL 9, "
            "DATA_POP 9, WARTOSC 6, NETTO 6, PODATEK 6, DO_OPODAT 6, KURS 6, TABELA_KURS 1(15), "
            "WART_WALUTA 6, NETTO_WALUTA 6, SYM_WAL 1(3), RC 2, KOD_KRAJU 1(4), Nip 1(20), "
            "Nazwa 1(50), Nazwa2 1(50), K_Poczty 1(10), Miejsce 1(30), Ulica 1(StreetFieldWidth), "
            "NR_DOMU 1(10), NR_LOKALU 1(10), PEF_ID 1(80), PEF_STATUS 1(20), WAR_22 6, VAT_22 6, "
            "WAR_23 6, VAT_23 6, WAR_08 6, VAT_08 6, WAR_04 6, VAT_04 6, WAR_07 6, VAT_07 6, WAR_05 6, "
            "VAT_05 6, WAR_06 6, VAT_06 6, WAR_03 6, VAT_03 6, WAR_00 6, WAR_ZW 6, WAR_NP 6, VAT_NP 6")
        .fieldsIf(core::UsesForeignCurrencies(), "WAR_23W 6, WAR_08W 6, WAR_05W 6, WAR_00W 6")
        .fields("Kwota_upustu 6, TRANSPORT 6, VAT_TRANSPORT 6, WAR_NIEVAT 6, WAR_POTR_BEZPO 6, "
                "VAT_POTR_BEZPO 6, WAR_DO_ROZLICZ 6, VAT_DO_ROZLICZ 6, WAR_WNMCU 6, VAT_WNMCU 6, "
                "WAR_BEZ_POTRAC 6, VAT_BEZ_POTRAC 6, WAR_BPOTR2 6, VAT_BPOTR2 6, KWOTA_DOSTAWCY 6, CLO 6, "
                "POD_IMPORT 6, AKCYZA 6, KOSZTY_MANIPUL 6, KWOTA_PZ 6, TRESC 1(DescriptionWidth), "
                "TEKST 16(1), SR_TRANS 1(30), KTO_POTW 1(50), KOMPUTER 3, OPERATOR 1(4), KTO_AKT 1(12), "
                "DATA_AKT 11, JAKPLACI 3, FV 3, FANO 3, RF 3, Status_UE 3, WSK 2, RODZAJ_OPERACJI 1(5), "
                "ANUL 2, MAGAZYN 1(WarehouseCodeLength), KSIEGOWANE 1(1), Zatwierdz 2, "
                "Zatw_operator 1(12), ZAKLAD 1(3), STATUS 1(3), Wczytano 3, Wybor 5, BLOK_POPR 3, split 3, "
                "proc_jpk 1(40), Ro_Potrac 3, POTRACENIE 7, DATA_POTR 9, NR_UMOWY 1(20), DATA_UMOWY 9")
        .fieldsIf(core::UsesRegisterPdfFlag(), "PDF 3")
        .fieldsIf(core::UsesHerdRegister(),
                  "DRUK_ZZ 1(1), SZT_TATU 3, SZT_KOLCZYK 3, SZT_TATU_U 3, SZT_KOLCZYK_U 3, SZT_U1 3, "
                  "SZT_U2 3, OZNAKOWANIE 1(15)")
        .fieldsIf(core::UsesProductKits(), "KOMPLET 1(InvoiceNumberWidth)")
        .fieldsIf(core::UsesThirdPackageNumber(), "NR_PACZKI3 3")
        .fields("pef_paczka 3")
        .key("NR_PACZKI")
        .index("idx_RejZakRejNumfak", "REJ;NUMFAK")
        .index("idx_RejZakRejKod", "REJ;KOD")
        .index("idx_RejZakRejRobr", "REJ;ROBR")
        .index("idx_RejZakKodNfa", "KOD;NUMFAK;DATA_WPLYWU")
        .index("idx_RejZakTZ", "REJ;TERM_ZAPL")
        .index("idx_RejZakDW", "REJ;DATA_WPLYWU")
        .index("idx_RejZakDPOP", "REJ;DATA_POP")
        .descendingIndex("IDX_REJZAKLPREJ", "REJ;ROKMC;LP_REJ");

    // Correction notes.
    t.table("NOTA_KOR",
            "NR_PACZKI 3!, TYP 1(1), NR_NOTY 1(20), Data 9, NIP_S 1(15), NIP_N 1(15), "
            "SPRZEDAWCA 16(10), NABYWCA 16(10), TRESC_KOR 16(10), TRESC_POPR 16(10), OPERATOR 1(15), "
            "DATA_WPISU 11")
        .key("NR_PACZKI")
        .index("idx_NotaDavUz1", "TYP;DATA");

    // Sales VAT register.
    t.table("REJSPRZ",
            "NR_PACZKI 3!, NR_PACZKI2 3, ROKMC 1(7), ROKMCFK 1(7), REJ 3, NR_SZABLONU 3, LP_REJ 3, "
            "KOD 3, KODK 3, Kod2 3, PLATNIK 3, TRASA 3, TRASA_LOG 3, ROBR 3, "
            "NUMFAK 1(InvoiceNumberWidth), NUMPOFAK 1(InvoiceNumberWidth), "
            "NR_DOK 1(InvoiceNumberWidth), NR_PZ 1(InvoiceNumberWidth), "
            "Nr_zamow 1(InvoiceNumberWidth), Nr_PK 1(InvoiceNumberWidth)")
        .fieldsIf(core::MobileSalesMode() == 2,
                  "NR_PARAGONU 1(InvoiceNumberWidth), NR_KASYF 1(InvoiceNumberWidth)")
        .fields("Nr_zamObce 1(InvoiceNumberWidth), DATA_FAKTURY 9, DATA_WPLYWU 9, Data_DWP 9, "
                "DATA_FAKOR 9, DATA_WPISU 11, TERM_ZAPL 9, DATA_POP 9, WARTOSC 6, NETTO 6, PODATEK 6, "
                "DO_OPODAT 6, SKONTO 6, NASZBANK 3, split 3, GTU 1(40), proc_jpk 1(40), Nip 1(20), "
                "Nazwa 1(50), Nazwa2 1(50), K_Poczty 1(10), Miejsce 1(30), Ulica 1(StreetFieldWidth), "
                "NR_DOMU 1(10), NR_LOKALU 1(10), KURS 6, TABELA_KURS 1(15), WART_WALUTA 6, NETTO_WALUTA 6, "
                "SYM_WAL 1(3), SKONTO_WAL 6, TRANSP_WAL 6, VAT_WALUTA 6, RC 2, KOD_KRAJU 1(4), WAR_23 6, "
                "VAT_23 6, WAR_08 6, VAT_08 6, WAR_04 6, VAT_04 6, WAR_22 6, VAT_22 6, WAR_07 6, VAT_07 6, "
                "WAR_05 6, VAT_05 6, WAR_06 6, VAT_06 6, WAR_03 6, VAT_03 6, WAR_00 6, WAR_ZW 6, WAR_NP 6, "
                "VAT_NP 6, KAUCJA 6, TRANSPORT 6, VAT_TRANSPORT 6, Kwota_upustu 6, KOMPUTER 3, "
                "OPERATOR 1(4), KTO_AKT 1(12), DATA_AKT 11, JAKPLACI 3, FV 3, FANO 3, RF 3, Status_UE 3, "
                "MOBLVAT 3, WSK_DEKR 2, RODZAJ_OPERACJI 1(5), ANUL 2, ANUL1 2, "
                "MAGAZYN 1(WarehouseCodeLength), WSK 2, Zatwierdz 2, Zatw_operator 1(12), ZATW_POP 2, "
                "OPER_POP 1(12), D_ZATWPOP 11, KSIEGOWANE 1(1), sr_trans 1(30), NR_REJ 1(10), "
                "TRESC 1(DescriptionWidth), KTO_POTW 1(50), TEKST 16(1), ZAKLAD 1(3), ZRODLO 3")
        .fieldsIf(core::UsesRegisterPdfFlag(), "PDF 3")
        .fieldsIf(core::UsesSalesCarrier(), "przewoznik 3")
        .fieldsIf(core::UsesSalesInvoiceNote(), "OPIS_FAWZ 16(10)")
        .fieldsIf(core::UsesLoyaltyCards(), "NR_KSK 1(13)")
        .fieldsIf(core::UsesRwBatchColumns(), "PACZKA_RW 3")
        .fields("PACZKA_PW 3, STATUS 1(3), BLOK_POPR 3, Wczytano 3, PRZKOR 3, Wybor 5, PRZYCZ_KOR 3, "
                "PEF_ID 1(40), PEF_STATUS 1(20), PACZKA_FM1 3, PACZKA_FM2 3, DRUK 3, DATA_DOSTAWY 9, "
                "NR_PACZKIZWROT 3")
        .fieldsIf(core::UsesContractNumbers(),
                  "NR_UMOWY 1(20), ROTRA 3, AUTO_NRREJ 1(15), PALETY 3, KTO_PLACI 1(20), TRANSP_K 6, "
                  "TRANSP_Z 6, WAGA_NETTO 6, WAGA_BRUTTO 6, WARUN_DOSTAWY 1(50)")
        .fieldsIf(core::MobileSalesMode() == 2 || core::UsesContractNumbers() || core::UsesSalesAgents(),
                  "Akwizytor 1(4)")
        .fieldsIf(core::UsesSalesKindCode(), "RD_MK 1(2)")
        .fieldsIf(core::UsesCourierFlag(), "GLS 3")
        .key("NR_PACZKI")
        .index("idx_RejSprzRejNumfak", "REJ;NUMFAK")
        .index("idx_RejSprzRejKod", "REJ;KOD")
        .index("idx_RejSprzRejRobr", "REJ;ROBR;KOD")
        .index("idx_RejSprz1", "ROKMC;REJ;ROBR")
        .index("idx_RejSprz2", "NUMFAK;DATA_FAKTURY;KOD")
        .index("idx_RejSprz3", "KOD;DATA_FAKTURY")
        .indexIf(core::UsesSalesAgents(), "idx_RejSprz4", "AKWIZYTOR;DATA_FAKTURY")
        .index("idx_RejSprz5", "NUMPOFAK")
        .index("idx_RejSprz6", "PLATNIK;DATA_FAKTURY")
        .indexIf(core::UsesCatalogueNumbers(), "idx_RejSprz7", "ROBR;ZATWIERDZ")
        .index("idx_RejSprz8", "REJ;DATA_POP")
        .indexIf(core::UsesLoyaltyCards(), "idx_RejSprz9", "NR_KSK")
        .index("idx_RejSprz10", "ROBR;DATA_FAKTURY;KOD")
        .index("idx_RejSprz12", "ROBR;DATA_POP;KOD")
        .indexIf(core::UsesSalesInvoiceLookupIndex(), "idx_RejArbi", "ROKMC;KOD;NUMFAK")
        .index("i_RejSprzFM1", "PACZKA_FM1")
        .index("i_RejSprzFM2", "PACZKA_FM2")
        .indexIf(core::UsesSalesCarrier(), "i_RejS_faPrzew", "data_faktury;przewoznik")
        .descendingIndex("IDX_REJSPRZLPREJ", "REJ;ROKMC;LP_REJ");

    // Delivery notes are registered with exactly the columns of the sales
    // register, under the same options; only the indexes are their own.
    TableBuilder rejwz = t.table("REJWZ", "");
    // The columns are taken from the finished REJSPRZ definition instead of a second list, so a
    // column added there reaches REJWZ without any edit here. Options need no repeating: when
    // MobileSalesMode() is 2, NR_PARAGONU and NR_KASYF are already among the fields and are copied
    // with the rest, and otherwise neither table gets them. Name, type, size and the required flag
    // are passed on one by one; a further attribute of Tpole that should carry over would have to
    // be added to this call. The returned definition is dereferenced at once, so REJSPRZ must be
    // defined by this point.
    for (const Tpole& f : module.Definition(QStringLiteral("REJSPRZ"))->Fields())
        rejwz.field(f.Name, f.FieldType, f.Size, f.Required != 0);
    // The loop copies fields only, so the key has to be set again here. Each column used by the
    // key and the three indexes (NR_PACZKI, REJ, NUMFAK, KOD, ROBR) comes from the first,
    // unconditional part of REJSPRZ, so they exist under any combination of options. Renaming or
    // making one of them optional in the sales register would break these lines too. An index
    // added to REJSPRZ does not appear here by itself. The sets also differ in content: the ROBR
    // index is REJ;ROBR here but REJ;ROBR;KOD in the sales register.
    rejwz.key("NR_PACZKI")
        .index("idx_RejWzRejNumfak", "REJ;NUMFAK")
        .index("idx_RejWZRejKod", "REJ;KOD")
        .index("idx_RejWzRejRobr", "REJ;ROBR");

    // Register of warehouse documents.
    TableBuilder rejmag =
        t.table("REJMAG", "NR_PACZKI 3!, ROKMC 1(7), MAGAZYN 1(WarehouseCodeLength), "
                          "Kierunek 1(WarehouseCodeLength), LP_REJ 3, NR_PACZKI2 3, ROBR 3, FANO 3, "
                          "NUMFAK 1(InvoiceNumberWidth), NUMPOFAK 1(InvoiceNumberWidth), RODZ_DOK 1(4), "
                          "Nr_Dok 1(InvoiceNumberWidth), Nr_Zamow 1(InvoiceNumberWidth), Lokalizacja 1(4)")
            .fieldsIf(core::UsesStockOperatorCode(), "OP_SWR 1(4)")
            .fields(
                "Data_DWP 9, Data_fakor 9, Data_Wpisu 11, WARTOSC 6, ILOSC 6, KOMPUTER 3, OPERATOR 1(12), "
                "KTO_AKT 1(12), DATA_AKT 11, ANUL 2, Zatwierdz 2, Ksiegowane 1(1), "
                "TRESC 1(DescriptionWidth), ZAKLAD 1(3), partia 1(20), Wybor 5, Wczytano 3, NR_PACZKI3 3, "
                "paczka 3, KOD 3")
            .fieldsIf(core::UsesProductionOrderNumbers() || core::UsesProductionPlanning(),
                      "Nr_Zlec 1(InvoiceNumberWidth)");
    // Where warehouse documents may share a package number, an ordinary index
    // stands in for the key.
    if (!core::UsesSharedStockPackages()) rejmag.key("NR_PACZKI");
    // This condition is the exact opposite of the one above, so NR_PACZKI gets either the key or
    // idx_paczka, not both and not neither; change the two together. Despite its name, idx_paczka
    // covers NR_PACZKI, while idx_RejMagPaczka covers the separate column paczka. NR_PACZKI3 is
    // present in this table under all options and only its index depends on product kits. The
    // descending index suits finding the last number in use: with warehouse, document kind and
    // month fixed, entries 1, 2 and 3 of LP_REJ are met as 3, 2, 1.
    rejmag.indexIf(core::UsesSharedStockPackages(), "idx_paczka", "NR_PACZKI")
        .index("idx_RejMagRdNumfak", "Magazyn;Rodz_dok;NUMFAK")
        .index("idx_RejMagNumfak", "NUMFAK")
        .index("idx_RejMagData", "DATA_DWP")
        .index("idx_RokMcMag", "ROKMC;MAGAZYN;NUMFAK;RODZ_DOK;DATA_DWP;ROBR")
        .index("idx_RejMagPaczka", "paczka")
        .indexIf(core::UsesProductKits(), "idx_RejMagNrPaczki3", "NR_PACZKI3")
        .descendingIndex("IDX_REJMAGLPREJ", "MAGAZYN;RODZ_DOK;ROKMC;LP_REJ");

    // Delivery notes settled by an invoice.
    t.table("NR_WZFA",
            "KLUCZ 3!, NR_PACZKI 3, NR_WZ 1(InvoiceNumberWidth), Data_WZ 9, PACZKA_WZ 3, WARTOSC 6, "
            "ROBR 3, ROKMC 1(7)")
        .key("KLucz")
        .index("idx_WzFaPaczka", "NR_PACZKI");

    // Ledger documents attached to an invoice.
    t.table("NR_FAPK", "KLUCZ 3!, NR_PACZKI 3, REJ 3, NR_DOWODU 1(InvoiceNumberWidth), Data 9, ROKMC 1(7)")
        .key("KLucz")
        .index("idx_FaPk1", "NR_PACZKI");

    // Port and network settings of a device per workstation.
    t.table("COM_DEF", "NR_KOMP 3, PORT 3, Szybkosc 3, Bity_danych 3, Bity_stopu 6, Parzystosc 1(10), "
                       "Protokol 1(10), Typ 1(30), TimeOut 3, TimeOut2 3, MetodaDF 3, IP 1(20)");

    // Additional information lines of an invoice.
    t.table("INFOFA",
            "NR_PACZKI 3!, ID 1(3)!, KOD 3, NUMFAK 1(InvoiceNumberWidth), DATA_FAKTURY 9, Opis 1(30), "
            "TRESC 1(DescriptionWidth), KOMPUTER 3, OPERATOR 1(4), Tekst 16(1), ROKMC 1(7)")
        .key("NR_PACZKI;ID");

    // Kinds of invoice information lines.
    t.table("DINFOFA", "ID 1(3)!, Opis 1(30)").key("ID");

    // Name, address and tax numbers recorded for one register document.
    t.table("ORAZ", "NR_PACZKI 3!, NAZWA 1(50), NAZWA2 1(50), K_Poczty 1(10), MIEJSCE 1(30), "
                    "ULICA 1(StreetFieldWidth), NR_DOMU 1(10), NR_LOKALU 1(10), NIP 1(20), REGON 1(15), "
                    "NUMFAK 1(InvoiceNumberWidth), DATA_FAKTURY 9, DATA_WPLYWU 9, ROKMC 1(7), REJ 3")
        .key("NR_PACZKI");
}

} // namespace schema::tables
