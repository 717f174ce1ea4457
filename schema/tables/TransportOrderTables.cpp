// Definition group of the transport orders (for the installations that keep
// them): orders, their consignments and charges, order kinds and the parties
// of orders. The master-data group's loader runs it first.
#include "schema/checks/SchemaOptions.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

void TdmStartBazy::DefineTransportOrderTables() {
    if (!opt::UsesTransportOrders()) return;
    ModuleTables t(*this);

    // Transport orders.
    t.table("ZLEC_TR", "KLUCZ 3!, RO_ZLEC 3, NR_PACZKI 3, DATA 9, OPERATOR 1(12), DATA_Z 9, TYP_ZLEC 1(5), "
                       "NR_ZLEC 1(12), NR_ZLECNAD 1(12), NR_LISTU 1(15), SKAD 1(60), DOKAD 1(60), KOD 3, "
                       "NAZWA_PLAT 1(25), KOD_NAD 3, NADAWCA 1(40), KOD_ODB 3, ODBIORCA 1(40), NR_REJ 1(10), "
                       "NR_NACZEPY 1(10), KOD_PRZEW 3, NAZWA_PRZ 1(40), NRCENY 1(PriceNumberWidth), "
                       "SYM_WAL 1(3), NR_FAKTURY 1(InvoiceNumberLength), DATA_FAKTURY 9, FA_PRZEW 1(25), "
                       "DATA_ZALAD 9, SYM_WAL1 1(3), KWOTA_WAL 6, KURS 6, Anul 3")
        .key("KLUCZ")
        .index("idx_Feldo1Paczka", "NR_PACZKI")
        .index("idx_Feldo1NrZlec", "RO_ZLEC;NR_ZLEC;DATA;KOD")
        .index("idx_Feldo1Kod", "RO_ZLEC;KOD;NR_ZLEC;DATA")
        .index("idx_Feldo1KodNfa", "KOD;NR_FAKTURY")
        .index("idx_Feldo1Zlec", "NR_ZLEC");

    // Consignments of an order.
    t.table("PRZESYLKI", "KLUCZ 3!, RO_ZLEC 3, NR_PACZKI 3, NR_ZLEC 1(12), ILOSC 6, JM_ILOSC 1(3), WAGA 6, "
                         "JM_WAGA 1(3)")
        .key("KLUCZ")
        .index("idx_Feldo2Paczka", "NR_PACZKI");

    // Charges of an order.
    t.table("OBCIAZENIE",
            "KLUCZ 3, RO_ZLEC 3, NR_ZLEC 1(12), NR_PACZKI 3, ASORT 1(GoodsCodeLength), ILOSC 6, "
            "Cena 6, WARTOSC 6, WART_BRUTTO 6, PODATEK 6, NRCENY 1(PriceNumberWidth), SYM_WAL 1(3), "
            "KOD_VAT 1(2), STAWKA_VAT 6, NR_FAKTURY 1(InvoiceNumberLength), DATA_FAKTURY 9, "
            "Procent_Upustu 6")
        .key("KLUCZ")
        .index("idx_Feldo4Paczka", "NR_PACZKI")
        .index("idx_Feldo4Fa", "NR_FAKTURY")
        .index("idx_Feldo4Zlec", "NR_ZLEC");

    // Order kinds.
    t.table("TYP_ZLEC", "TYP_ZLEC 1(5), OPIS 1(20)").key("TYP_ZLEC");

    // Order kinds with the users allowed to them.
    t.table("ROZLECTR", "RZ 3, OPIS 1(50), Uprawnieni 1(250)").key("RZ");

    // Parties of orders.
    t.table("IKONTRZL", "KOD 3, NAZWA 1(40), Adres 1(50)").key("KOD").index("idx_Feldo5Nazwa", "NAZWA");
}

} // namespace schema
