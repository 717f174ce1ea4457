// Definition group: advance-invoice lines, complaints, scales, vehicles and, for the installations
// that weigh and distribute goods by route, containers, gate passes, drivers, the dispatch board and
// the surcharge tables.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

// Builds the table definitions one after another, each from a text list of columns followed by
// chained calls that add its key and indexes. The installation profile decides which columns some
// tables get, whether the poultry table exists, and whether the run goes past the early return to
// the weighing and distribution tables. TREKLA is the one table not written out as text: it takes
// its columns from the finished REKLAMAC definition, so REKLAMAC has to be built first. A table
// placed below the early return exists only where routes or weighing gates are used, so its
// position matters.
void TdmStartBazy::DefineComplaintAndTransportTables() {
    // Table builders started from this helper share its widths. A name in parentheses, as in
    // NUMFAK 1(InvoiceNumberWidth), stands for a configured width, so the same column in FAZAL,
    // REKLAMAC, WAGA and DYSPONENT changes together, while a plain 1(20) stays fixed. ASORT is
    // 1(20) in WAGA but 1(GoodsCodeLength) in REKLAMAC, so the two are set separately. The
    // compiler joins neighbouring string pieces with nothing between them, so a piece that
    // continues must end in a comma and a space: without them, the FAZAL list would read DATA
    // 9NUMFAK 1(InvoiceNumberWidth).
    ModuleTables t(*this);

    // Advance-invoice lines by contractor, order and invoice.
    t.table("FAZAL", "KLUCZ 3!, KOD 3, DATA_ZAM 9, NR_ZAMOW 1(20), TYP 3, DATA 9, "
                     "NUMFAK 1(InvoiceNumberWidth), ASORT 1(20), NAZWA 1(40), JM 1(3), CENA 6, ILOSC 6, "
                     "ILOSC2 6, WARTOSC 6, PODATEK 6, KOD_VAT 1(2), STAWKA_VAT 6, CZYZVAT 3, BYLO 3, "
                     "MAGAZYN 1(WarehouseCodeLength), NRCENY 1(PriceNumberWidth), STATUS 3, NR_PACZKI 3, "
                     "RF 3, sym_wal 1(3), wart_waluta 6")
        .key("KLUCZ")
        .index("idx_FaZal1", "KOD;NR_ZAMOW;TYP;NUMFAK")
        .index("idx_FaZal2", "NR_PACZKI");

    // Purchase lines of advance invoices, filled from stock-document lines by the stock-line trigger.
    t.table("FAZAL_Z", "KLUCZ 3!, KOD 3, NR_FAKTURY 1(InvoiceNumberWidth), DATA_FAKTURY 9, "
                       "NUMFAK 1(InvoiceNumberWidth), ASORT 1(20), ILOSC 6, WARTOSC 6, WART_BRUTTO 6, "
                       "KOD_VAT 1(2), STAWKA_VAT 6, RF 3, PN 3, ROKMC 1(7)")
        .key("KLUCZ")
        .index("idx_FaZalZak1", "KOD");

    // Sales lines of advance invoices, filled from stock-document lines by the stock-line trigger.
    t.table("FAZAL_S", "KLUCZ 3!, KOD 3, NR_FAKTURY 1(InvoiceNumberWidth), DATA_FAKTURY 9, "
                       "NUMFAK 1(InvoiceNumberWidth), ASORT 1(20), ILOSC 6, WARTOSC 6, WART_BRUTTO 6, "
                       "KOD_VAT 1(2), STAWKA_VAT 6, RF 3, PN 3, ROKMC 1(7)")
        .key("KLUCZ")
        .index("idx_FaZalSprz1", "KOD");

    // Complaint kinds.
    t.table("TYPREKLA", "TYPREKL 1(1)!, NAZWA 1(40), Magazyn 1(WarehouseCodeLength), WPR_KZ 1(1), "
                        "WPR_PRZYCZ 1(1), RODZ_DOK 1(4)")
        .key("TYPREKL");

    // Disposal directions of returned goods.
    t.table("KZAGOSP", "NR 1(2)!, NAZWA 1(40), RODZ_DOK 1(4), KIERUNEK 1(WarehouseCodeLength)").key("NR");

    // Remarks of complaints.
    t.table("RU_UWAGI", "NR 1(1)!, UWAGI 1(20), DO_FAKOR 1(1)").key("NR");

    // Complaint reasons.
    t.table("PRZYCZYN", "NR 1(4)!, NAZWA 1(40)").key("NR");

    // Correction reasons.
    t.table("PRZYKOR", "KOD 3!, OPIS 1(60), KOD_KOR 3").key("KOD");

    // Complaint headers.
    t.table("Z_REKLA", "NR_PACZKI 3!, ROKMC 1(7)!, KOD 3!, PLATNIK 3!, TYPREKL 1(1), DATA 9, DATA_R 9, "
                       "NR_DOK 1(InvoiceNumberWidth), DWP 1(InvoiceNumberWidth), "
                       "NR_ZWROTU 1(InvoiceNumberWidth), NR_ZW 1(InvoiceNumberWidth), T1 1(10), T2 1(10), "
                       "OCENA1 1(50), OCENA2 1(50), OCENA3 1(50), OCENA4 1(50), OCENA5 1(50), OCENA6 1(50), "
                       "OCENA7 1(50), OCENA8 1(50), DECYZJA_T 1(1), ZATWIERDZ 1(1), OPISANE 1(1), ANUL 3, "
                       "BLOKADA 3, FKOR 1(1), TERMIN 3, WYBOR 3, WCZYTANO 3, OPERATOR 1(12), TEKST 16")
        .key("NR_PACZKI")
        .index("idx_ZRekla1", "NR_DOK")
        .index("idx_ZRekla2", "KOD;DATA")
        .index("idx_ZRekla3", "DATA;KOD")
        .index("idx_ZRekla4", "ZATWIERDZ;NR_DOK")
        .index("idx_ZRekla5", "OPISANE;NR_DOK")
        .index("idx_ZRekla6", "DWP")
        .index("idx_ZRekla7", "ROKMC");

    // Complaint and return lines.
    const TableBuilder complaints =
        t.table("REKLAMAC",
                "KLUCZ 3!, NR_PACZKI 3!, TYP 1(1)!, TYPREKL 1(1), KOD 3!, PLATNIK 3, DATA 9, DATA_R 9, "
                "NR_DOK 1(InvoiceNumberWidth), NUMFAK 1(InvoiceNumberWidth), DWP 1(InvoiceNumberWidth), "
                "NR_ZWROTU 1(InvoiceNumberWidth), ASORT 1(GoodsCodeLength), NAZWA 1(40), JM 1(3), "
                "GRUPA 1(GoodsGroupLength), MAGAZYN 1(WarehouseCodeLength), "
                "KIERUNEK 1(WarehouseCodeLength), DATA_F 9, CENA_F 6, CENA_WALUTA 6, KURS 6, RC 3, "
                "PROC_UPUST 6, ILOSC 6, CENA 6, WARTOSC 6, ILOSC_KG 6, ILOSC_Z_FA 6, PROC_UPFA 6, "
                "CENA2 6, CENA_QR 6, DATA_W 9, PRZYCZYNA 1(4), PRZYCZ_SKL 1(4), PARTIA 1(20), "
                "UZN_PRZYCZ 1(1), K_ZAGOSP 1(2), ILOSC_ZAM 6, NR_ZW 1(InvoiceNumberWidth), "
                "NR_PW 1(InvoiceNumberWidth), WPIS_K 1(1), WPIS_P 1(1), WPIS_U 1(1), OPERATOR 1(4), "
                "KOMPUTER 3, UWAGI 1(20), ZAMOBCE 1(InvoiceNumberWidth), ZAM 1(InvoiceNumberWidth), "
                "ANUL 3, PRZYCZYNA_K 1(250), KLUCZYK 3")
            .key("KLUCZ")
            .index("idx_Rekla1", "NR_PACZKI;TYP;Asort")
            .index("idx_Rekla2", "NR_DOK;TYP;Asort;NUMFAK")
            .index("idx_Rekla3", "TYP;Asort;NR_DOK")
            .index("idx_Rekla4", "Asort;TYP;NR_DOK")
            .index("idx_Rekla5", "KOD;NR_ZWROTU")
            .index("idx_Rekla6", "NR_PACZKI;KLUCZYK");
    // The complaint work table has the complaint lines' columns; its indexes need
    // names of their own, since an index name is unique in the whole database.
    TableBuilder copy(QStringLiteral("TREKLA"), t.widths());
    // Reading the columns back from the REKLAMAC definition keeps the two tables in step: a column
    // added to that list reaches TREKLA without an edit here. Name, type, size and the required
    // flag are carried over, with the flag turned into a bool by the comparison with zero. For
    // instance, KLUCZ 3! is passed on with type 3, and ASORT keeps type 1 and the size held in the
    // REKLAMAC definition. The loop sees only columns already present, so any conditional columns
    // for REKLAMAC must be chained before this point. Key and indexes are not carried over and
    // follow separately.
    for (const Tpole& f : complaints.definition()->Fields())
        copy.field(f.Name, f.FieldType, f.Size, f.Required != 0);
    // These six column lists repeat those of REKLAMAC in the same order, so idx_TRekla2 covers the
    // same columns as idx_Rekla2 and a lookup can use the same index columns on either table. They
    // are kept by hand, unlike the columns: an index added to REKLAMAC needs a twin here under a
    // new name, and a column renamed there arrives through the loop under its new name while these
    // lists still hold the old one. With KLUCZ alone as the key, several lines may share one
    // NR_PACZKI, so a complaint with three lines takes three rows with different KLUCZ values.
    copy.key("KLUCZ")
        .index(QStringLiteral("idx_TRekla1"), "NR_PACZKI;TYP;Asort")
        .index(QStringLiteral("idx_TRekla2"), "NR_DOK;TYP;Asort;NUMFAK")
        .index(QStringLiteral("idx_TRekla3"), "TYP;Asort;NR_DOK")
        .index(QStringLiteral("idx_TRekla4"), "Asort;TYP;NR_DOK")
        .index(QStringLiteral("idx_TRekla5"), "KOD;NR_ZWROTU")
        .index(QStringLiteral("idx_TRekla6"), "NR_PACZKI;KLUCZYK");
    // TREKLA's builder is created directly and not through the table helper, so its definition is
    // handed over explicitly here; without this call it would exist only in the local builder. The
    // call comes after the columns, key and indexes are in place, so the definition is complete
    // when it is passed on. Taking the name from the builder keeps the table name in one place,
    // where the builder is constructed. This also happens before the early return, so the work
    // table is defined for the same installations as REKLAMAC, whether or not they use routes or
    // weighing gates.
    SetDefinition(copy.name(), copy.definition());

    // Scale records.
    t.table("WAGA", "KLUCZ 3!, ROKMC 1(7), TYP 3, DATA 9!, NR_TERM 3, KOD 3, FANO 3, "
                    "SKAD 1(WarehouseCodeLength), DOKAD 1(WarehouseCodeLength), NRDOK 1(20), ASORT 1(20), "
                    "ILOSC 6, TARA 6, WSK 3, WSK_R 3, NR_PZ 1(20), DATAFA 9, NUMFAK 1(InvoiceNumberWidth), "
                    "CZAS 1(8), OP 3, CENA 6, NRZAM 1(20), UPUST 6, KOD_OP 1(6), ILE_SZT 3, OPER 1(22), "
                    "NR_TATU 1(EarTagNumberWidth), WBZ 1(1), WPW 1(1), ZAMOBCE 1(20), LP 3, ASORTU 1(20), "
                    "KODW 3, NR_REJSAM 1(10), NR_POJEM 3, PARTIA 1(20)")
        .fieldsIf(core::UsesSlaughterDate(), "DATAUBOJU 9")
        .fieldsIf(core::UsesScaleGroupColumn(), "GRUPAZ 3")
        .fieldsIf(core::UsesScaleOrderSequence(), "ILOSC2 6, CIAG_ZAM 1(50)")
        .key("KLUCZ")
        .index("idx_Waga1", "WSK;TYP;KOD;NRDOK")
        .index("idx_Waga3", "KOD;WSK")
        .index("idx_Waga4", "DATA;KOD")
        .index("idx_Waga5", "WSK;TYP;DOKAD;KOD_OP;DATA;ZAMOBCE")
        .index("idx_Waga6", "KOD;WSK;NUMFAK")
        .index("idx_WagaTyp1", "TYP;DATA;LP");

    // Vehicles.
    t.table("POJAZDY", "NR_REJ 1(10)!, KOD 3, MARKA 1(15)")
        .fieldsIf(core::UsesTextVehicleCapacity(), "LADOWNOSC 1(10)")
        .fieldsIf(!core::UsesTextVehicleCapacity(),
                  "LADOWNOSC 6, NR_SILNIKA 1(20), KIEROWCA 1(30), DATA_PRZ 9")
        .fields("NZ_PALIWA 6, KOSZT_RBH 6, LAD_TOW 6, J_TR 3, DZIAL 1(15), WLASNOSC 1(15), TW 3")
        .key("NR_REJ");

    // Here the whole table depends on the profile, whereas WAGA and POJAZDY always exist and only
    // their columns vary; in POJAZDY two opposite conditions ensure that LADOWNOSC is added
    // exactly once, either as text or as type 6. The block stands before the early return because
    // the poultry assortment is independent of distribution. With poultry on and both route
    // distribution and weighing gates off, ASO_KURCZAK is defined and the method then ends. With
    // poultry off and either of the other two on, this table is skipped and the ones from NADWAGA
    // to KLZAKRES are still defined.
    if (core::UsesPoultryAssortment()) {
        // Item columns of the poultry assortment.
        t.table("ASO_KURCZAK", "Asort 1(20), KOLUMNA 1(10)").key("ASORT");
    }

    // The weighing-gate and distribution tables.
    if (!core::UsesRouteDistribution() && !core::UsesWeighingGateTables()) return;

    // Overweight allowances.
    t.table("NADWAGA",
            "KLUCZ 1(20)!, Asort 1(20), KOD 3, Od_Dnia 9, Do_Dnia 9, Od_KG 6, Do_KG 6, Proc_Nadw 6, "
            "ZA_SZT 6, GRATIS_SZT 6, KIERUNEK 1(WarehouseCodeLength)")
        .key("KLUCZ")
        .index("idx_Nadwaga1", "Asort;KOD;Od_Dnia;Od_kg");

    // Weighings and scans of dispatched goods.
    t.table("WAZENIA",
            "KLUCZ 3!, DATA 9, KOD 3, MAGAZYN 1(WarehouseCodeLength), TRASA 3, NR_ZAMOW 1(20), "
            "EAN 1(20), EAN_POJ 1(20), EAN_POJ2 1(20), ASORT 1(20), KOD_POJ 1(20), KOD_OP 1(6), "
            "SZTUKI 3, ILOSC 6, NADWAGA 6, Gratis 6, TARA_FOLIA 6, TARA_POJ 6, ilosc_kg 6, "
            "OPERATOR 1(20), CZAS 11, STATUS 3, NUMFAK 1(InvoiceNumberWidth), CENA 6, Upust 6, "
            "PARTIA 1(12), TERMIN_P 9, DATA_PAK 11, TYPM 3, PLU 1(5), klucz_zam 3, ID_AKCJI 1(12), "
            "IDNT 1(18), NR_BILETU 3")
        .key("KLUCZ")
        .index("idx_Skan1", "DATA;TRASA;KOD;NR_ZAMOW;ASORT")
        .index("idx_Skan2", "DATA;EAN")
        .index("idx_Skan3", "DATA;EAN_POJ")
        .index("idx_Skan4", "DATA;EAN_POJ2")
        .index("idx_Skan5", "EAN_POJ")
        .index("idx_Skan6", "NR_ZAMOW;DATA;KOD;ASORT")
        .index("idx_Skan7", "PARTIA")
        .index("idx_SkanK", "klucz_zam")
        .index("idx_Skan8", "NR_BILETU")
        .index("idx_Skan9", "DATA;KOD;NUMFAK")
        .indexIf(core::UsesWeighingDateIndex(), "idx_Skan10", "DATA;ASORT;MAGAZYN");

    // Log of container verification.
    t.table("LOG_VERPOJ", "DATA 9, TRASA 3, NR_ZAMOW 1(20), EAN_POJ 1(20), EAN_POJ2 1(20), ILOSC 6, TARA 6, "
                          "ILOSC_VER 6, ROZNICA 6, DATA_WPISU 11");

    // Container verification.
    t.table("POJEM_VER", "KLUCZ 3!, DATA 9!, EAN_POJ 1(20), EAN_POJ2 1(20), TRASA 3, KOD 3, NR_ZAMOW 1(20), "
                         "KOD_POJ 1(20), ILOSC 6, TARA 6, ILOSC_VER 6, ROZNICA 6, CZAS 11, "
                         "NUMFAK 1(InvoiceNumberWidth), STATUS 3, NR_BILETU 3, FLAGA 3")
        .key("KLUCZ")
        .index("idx_SkanPoj1", "DATA;EAN_POJ")
        .index("idx_SkanPoj2", "DATA;TRASA;KOD;STATUS")
        .index("idx_SkanPoj3", "DATA;TRASA;KOD;NR_ZAMOW")
        .index("idx_SkanPoj4", "NR_BILETU;NR_ZAMOW");

    // Containers.
    t.table("POJEM", "KLUCZ 3!, DATA 9, EAN_POJ 1(20), ASORT 1(20), KOD 3, ILOSC 6, SZTUKI 3, TARA_POJ 6, "
                     "TARA_FOLIA 6, KOD_POJ 1(20), TYP_FOLIA 1(6), PARTIA 1(12), TERMIN_P 9, CZAS 1(8), "
                     "STATUS 3, IDNT 1(18)")
        .key("KLUCZ")
        .index("idx_ppEanPoj", "EAN_POJ")
        .index("idx_ppEanPoj1", "ASORT;TERMIN_P")
        .index("idx_ppEanPoj2", "ASORT;STATUS")
        .index("idx_ppEanPoj3", "KOD;ASORT;STATUS")
        .index("idx_ppEanPoj4", "PARTIA;ASORT;TERMIN_P")
        .index("idx_ppEanPoj5", "ASORT;STATUS;DATA");

    // Packaging tares.
    t.table("OPAKOWANIA", "KOD 3!, Nazwa 1(20), Waga 6").key("KOD");

    // Logistic indicator values from a date.
    t.table("WSK_LOG", "SKLADNIK 1(20), OD_KIEDY 9, WARTOSC 6").key("SKLADNIK;OD_KIEDY");

    // Transport units with norms per kilometre and hour.
    t.table("J_TR", "J_TR 3, OD_KIEDY 9, WART_KM_NORMA 6, WART_RBH_NORMA 6").key("J_TR;OD_KIEDY");

    // Gate passes of vehicles.
    t.table("SAM_BRAMA",
            "KLUCZ 3!, DATA 9, NR_BILETU 3, NR_REJ 1(10), STATUS 3, TARA 6, BRUTTO 6, MASA_TOW 6, "
            "ROZNICA 6, ILE_POJ 3, GODZ_WEJ 11, GODZ_WYJ 11, OPER_WEJ 1(12), OPER_WYJ 1(12), "
            "KODK1 3, KODK2 3, EGP1 6, EGP2 6, STANLICZ_P 6, STANLICZ_K 6, ILE_KM 6, CZAS_POWROT 11, "
            "ILE_PALIWA 6, UWAGI 1(40), A_TARA 6, A_BRUTTO 6, KOSZT_RBH 6, CENA_PALIWA 6, "
            "CZAS_ZALAD 6, CZAS_PRACY 6, ILE_KIER 3, WART_ROBOCIZNA 6, WART_PALIWA 6, "
            "PALIWO_NORMA 6, WART_PAL_NZ 6, ILE_PKT 6, J_TR 3, J_TR_WART_KM_NORMA 6, "
            "J_TR_WART_RBH_NORMA 6, CZAS_W_TRASIE_NORMA 6, CZAS_ZALAD_NORMA 6, CZAS_ROZLAD_NORMA 6, "
            "CZAS_PRACY_NORMA 6, WARTOSC_ROBOCIZNY_NORMA 6, WART_KM 6, KOSZT_DOST_SAM_NORMA 6, "
            "KOSZT_DOST_SAM_WARTRBH 6, KOSZT_BILETU 6")
        .key("KLUCZ")
        .index("idx_SamBrama1", "NR_REJ;Status")
        .index("idx_SamBrama3", "NR_BILETU;STATUS")
        .index("idx_SamBrama22", "STATUS;NR_BILETU")
        .index("idx_SamBrama4", "DATA;Status;Nr_biletu")
        .index("idx_SamBrama5", "DATA;NR_REJ;NR_BILETU;Status");

    // Drivers.
    t.table("KIEROWCY", "KOD 3!, NAZWISKO 1(20), IMIE 1(15), NR_REJ 1(10)").key("KOD");

    // Dispatch board.
    t.table("DYSPONENT",
            "NR_PACZKI 3!, Magazyn 1(WarehouseCodeLength), DATA 9, TERMIN_DOSTAWY 9, "
            "GODZ_START 1(5), DATA_WPISU 11, TRASA 3, NR_KOL_TRA 3, NR_REJ 1(10), KOD 3, "
            "NR_ZAMOW 1(20), SZT_ZAM 3, ILOSC_ZAM 6, SZT_WYD 3, ILOSC_WYD 6, ILOSC_VER 6, ILE_POJ 3, "
            "ILE_POJW 3, STATUS 3, FLAGA 3, WSK 3, ZRODLO 3, PRIORYTET 3, DATA_WZ 9, "
            "NUMFAK 1(InvoiceNumberWidth), GODZ_DOST1 1(5), GODZ_DOST2 1(5), GODZ_P 11, GODZ_K 11, "
            "NR_BILETU 3, DATA_WYJAZDU 9, GODZ_WYJAZDU 1(5), KIEROWCA 1(40), Awizacja 1(25), TYPM 3, "
            "WYSLANE 3, KODP 3, ODLEGLOSC 6, KOSZT_LOG_KONTR 6")
        .key("NR_PACZKI")
        .index("idx_ZDysp1", "DATA;TRASA;KOD;NR_ZAMOW")
        .index("idx_ZDysp2", "DATA;TRASA;NR_KOL_TRA")
        .index("idx_ZDysp3", "NR_BILETU")
        .index("idx_ZDysp4", "DATA;NUMFAK")
        .index("idx_ZDysp5", "NUMFAK;KOD")
        .index("idx_ZDysp6", "NR_ZAMOW;DATA;KOD")
        .index("idx_ZDysp7", "DATA;MAGAZYN;STATUS;NR_ZAMOW")
        .index("idx_ZDysp8", "DATA;MAGAZYN;TRASA;KOD;NR_ZAMOW")
        .index("idx_ZDysp10", "NR_ZAMOW;KOD");

    // Surcharges by item.
    t.table("LKLASY", "Asort 1(20)!, Od_dnia 9!, Doplata 6").key("Asort;Od_dnia");

    // Surcharges by contractor and item.
    t.table("KLDOPL", "KOD 3!, Asort 1(20)!, Od_dnia 9!, Doplata 6, ILE_SZT 3").key("Kod;Asort;Od_dnia");

    // Piece counts by contractor.
    t.table("KL_SZT", "KOD 3!, Od_dnia 9!, Do_dnia 9, ILE_SZT 3").key("Kod;Od_dnia");

    // Surcharges by product group and piece range.
    t.table("KLZAKRES", "GR_PROD 3!, Asort 1(20)!, SZT_OD 3!, SZT_DO 3, Doplata 6")
        .key("GR_PROD;Asort;Szt_Od");
}

} // namespace schema
