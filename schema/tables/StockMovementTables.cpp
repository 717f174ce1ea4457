// Definition group: the stock cards of a year (KAMA) and the stock on the file-transfer server.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/tables/TableBuilder.h"

namespace schema {

void TdmStartBazy::DefineStockMovementTables() {
    ModuleTables t(*this);

    // Stock cards of one year (KAMA and the year), per month, movement type, warehouse,
    // item, batch and price. The key and the indexes, named after the year, are set for
    // each year when its table is ensured.
    t.table("KAMA", "KLUCZ 3!, ROKMC 1(7)!, TYPM 2!, magazyn 1(WarehouseCodeLength)!, "
                    "Asort 1(GoodsCodeLength)!, Data 9, PARTIA 1(InvoiceNumberWidth+2), "
                    "DOK_ZAK 1(InvoiceNumberWidth), Cena 6, Cena2 6, Lokalizacja 1(4), "
                    "Grupa_As 1(GoodsGroupLength), JM 1(3), Sp 6, Sp2 6, Sp3 6, Przychody 6, Rozchody 6, "
                    "Rezerwacja 6, Pilosc2 6, Rilosc2 6, Pilosc3 6, Rilosc3 6, Cena_sr 6, Wart_sp 6, "
                    "Wart_prz 6, Wart_rozch 6, Wart_sp2 6, Data_inw 9, Data_inw1 9, Data_zuz 9, Kod 3")
        .fieldsIf(core::UsesWebShopColumns(), "cenaSR 6!");

    // Stock on the file-transfer server.
    t.table("KM_FTP",
            "KLUCZ 3!, ROKMC 1(7), magazyn 1(WarehouseCodeLength), Asort 1(GoodsCodeLength), STAN 6, "
            "STAN_FTP 6")
        .key("KLUCZ")
        .index("IdxKAMAFTP1", "ROKMC;Magazyn;Asort");
}

} // namespace schema
