#pragma once
// The texts of the stock-card group's procedures, one CREATE OR ALTER
// PROCEDURE statement each, ending in "#". Names with a year read the stock
// tables of that year.

#include "server/trade/TradeFrame.h"

#include <QList>
#include <functional>

namespace server::trade {

// ---- warehouse lists and stock levels (WarehouseLists.cpp) ----
// Active warehouses with their sort code (the code cut or left-padded with
// "0" to the warehouse sort width).
QString P_LWYBKIERUNKI(const Context& c);
// The same list, limited to the warehouses of the login's rights.
QString P_LWYBKIERUNKI_PRAWA(const Context& c);
// Free stock of an item (reservations off; a customer's own open ones back on).
QString P_STANKAMA(const Context& c);
// Stock of one price layer or batch.
QString P_STANKAMAP(const Context& c);
// Quantity in the workstations' reservation rows.
QString P_STANREZERWAS(const Context& c);
// Stock of an item and its substitutes per warehouse.
QString P_STANASOP(const Context& c);
// Stock per warehouse over the warehouses added up together.
QString P_RAZEMMAG(const Context& c);

// A block of procedure text with the year's table names put in: $KAMA,
// $MAGA, $KARTAS of the year, $MAGAP and $KAMAP of the year before, $YEAR.
QString WithYearTables(const Context& c, const char* block);

// ---- stock-card rebuild from the stock lines (StockCardRebuild.cpp) ----
// Receipts, issues, second-unit sums and reservations of a warehouse's
// month, method 2 also its price layers (and batch rows under warehouse batches).
QString P_AUTOKAMA(const Context& c);
// The same for one item.
QString P_AUTOKAMA1AS(const Context& c);
// The same for one item, its price layers of one batch only.
QString P_AUTOKAMA1AS1PARTIA(const Context& c);

// ---- batch repair and batch dates (BatchRepair.cpp) ----
// The date of a batch whose code starts with its day of the year.
QString P_DATAZPARTII(const Context& c);
// A warehouse's stock spread over its batches, by method.
QString P_KAMPARTNAPRAWA(const Context& c);
// Fragments that the batch procedures share. ILOSC of batch PARTIA dated
// DATA added to the receipts of table's row of PMAG and ASORT, or a row made
// with it.
QString placeReceipt(const QString& table);
// ILOSC of the next batch taken from what is left of STAN.
extern const char* const kTakeFromStock;
// select over the lines of item ASORT in PMAG dated DATAMIN to PDATA, this
// year's and last year's as one union; rest ends each select's condition.
QString recentLines(const Context& c, const char* select, const char* rest);

// ---- batch breakdown of an item's stock (BatchBreakdown.cpp) ----
// The stock at a date over the batches of the last 90 days (method 2); the
// workstation twin also from the month's batch rows (method 3).
QString P_KAMPART1AS(const Context& c);
QString P_KAMPART1AS_450(const Context& c);
// A stock given by the caller over the receipts by date and evidence price.
QString P_KAMPART1AS_621(const Context& c);
// The receipts that make up a stock, latest best-before date first.
QString P_PARTIE1AS_TPDS(const Context& c);
// The month's batch rows of an item with their expiry and production dates.
QString P_KAMAPART3_(const Context& c);

// ---- batches, layers and kits (BatchesAndKits.cpp) ----
QString P_WPISZCZAKDOSPRZ(const Context& c);
QString P_PARTIEKAMY(const Context& c);
QString P_PARTIE_WLOZKOMPLET(const Context& c);
QString P_VKOMPLETY(const Context& c);
QString P_VKOMPLETYPOZ(const Context& c);
// The batch to issue from: the oldest the stock still holds, or by allocation.
QString PWM_DAJPARTIE_OLDEST(const Context& c);
QString PWM_DAJPARTIE_ALLOCATION(const Context& c);
// The batch lists of poultry stock lines.
QString P_GETPART135(const Context& c);
QString P_GETPART135PACZKA(const Context& c);
QString P_JAKIEPART135(const Context& c);

// ---- stock level views (StockViews.cpp) ----
// The card order of "KAMA_KLUCZSORT": items "column [ASC|DESC]" separated
// by ",", each column one that isColumn knows; otherwise, or when empty, the
// default order of the card.
QString StockCardOrder(const QString& setting, const std::function<bool(const QString&)>& isColumn);
extern const char* const kDefaultStockCardOrder;
// The card's price columns a warehouse's month reads, as the year's card has
// them: a column the card lacks is left out and its price counts 0.
struct StockViewPrices {
    QString evidence;      // the number n of CENA_n behind CENA_EWID; empty: none
    bool purchase = false; // CENA_1, the purchase price CENA_NZ
    bool shop = false;     // CENA_3, the shop price CENA_NS
};
// A warehouse's month item by item; CENA_NZ and CENA_NS are read only under
// ShowsPurchaseAndShopPrices.
QString P_VIEWKAMA(const Context& c, const StockViewPrices& prices);
// The five views in their order, with "NrCenyEwid" and, under catalogue
// numbers, "KAMA_KLUCZSORT" read as the texts are built.
void CreateStockViews(core::TdmBazaFB& dm, const Context& c);
// The price layers of an item.
QString P_VKAMAP(const Context& c);
// The card of an item line by line in the given order, and day by day.
QString P_VMAGAAS(const Context& c, const QString& cardOrder);
QString P_VMAGADAS(const Context& c);
// The purchase documents that the present stock of an item came from.
QString P_FAWSTANIE(const Context& c);

// ---- returnable containers (ContainerBalances.cpp) ----
QString P_SALDO_OPAKOWAN(const Context& c);
QString P_STANPOJ(const Context& c);
QString P_ZWROTPOJ(const Context& c);
QString P_ZWROTPOJK2_(const Context& c);
QString P_KAPOJ(const Context& c);
QString P_KAPOJEM(const Context& c);
QString P_KAPOJ_A(const Context& c);
QString P_KAPOJZ_A(const Context& c);
QString P_OBRPOJEM(const Context& c);
QString P_VKARTOTEKAPOJ(const Context& c);
QString P_VKARTOTEKAPOJ_ZAKUP(const Context& c);
QString P_DOWYDR_ZWRWYDPOJNATRASE(const Context& c);

// ---- product card view (ProductCardView.cpp) ----
// A column of the product table as the catalogue describes it.
struct CardColumn {
    QString name;
    QString storageType; // the catalogue's name of the storage type: "VARYING", "INT64", "BLOB"...
    int length = 0;      // characters of a text
    int subType = 0;     // 1: a text blob
};
// The result type of a column in the view.
QString CardViewColumnType(const CardColumn& col);
// The view over the given columns; certificates: the certificate table exists.
QString P_VKARTAS(const Context& c, const QList<CardColumn>& columns, bool certificates);
// Reads the columns of the year's product table from the catalogue and makes
// the view over them; nothing without a product table.
void CreateProcedureStockCardView(core::TdmBazaFB& dm, const QString& year);

// ---- FIFO helpers (FifoHelpers.cpp) ----
// The purchase value and quantity of a sales document's lines of an item;
// for a correction, those of the document it corrects (last year's lines
// when this year's carry no value).
QString P_FIFOKOR(const Context& c);
// Evidence prices of their dates written onto a month's stock lines.
QString P_WYCMAGA_CEWID(const Context& c);

// ---- FIFO valuation (FifoValuation.cpp) ----
// A warehouse's month valued first in, first out (mode 1), its batch layers
// (2) or its stock at evidence prices (3 layers, 4 lines); the remaining
// layers are left in TFIFOMAG under the caller's key. The purchase price
// column of the items is CENA_ + the given number.
QString P_WYCFIFO1XM(const Context& c, const QString& purchasePriceNumber);
// The older whole-warehouse valuation: no links to layers, no return
// matching, no card totals.
QString P_WYCFIFO1M(const Context& c, const QString& purchasePriceNumber);
// The same for one item of a warehouse valued first in, first out.
QString P_WYCFIFO1ASXM(const Context& c, const QString& purchasePriceNumber);
// One item valued (11: without the lines of one document), then the
// purchase value of a quantity taken next from its layers.
QString P_WYCENAFIFO1AS(const Context& c, const QString& purchasePriceNumber);
// The items of one stock document valued again, line by line.
QString P_WYCFIFO1DOK(const Context& c);

// ---- batch stock by layers, order-import procedures (FifoBatchStock.cpp) ----
// A customer's minimum stock of an item on a day.
QString PWM_STAMI(const Context& c);
// The lines of imported orders not yet taken over.
QString PWM_IMP(const Context& c);
// A warehouse's FIFO stock per item and price, spread over its batches.
QString P_FIFO_AND_PARTIE3(const Context& c);

// ---- stock statement (StockStatement.cpp) ----
// A warehouse valued for a workstation, then its items, closing stock per
// price, opening stock and the period's movements written into TSTANMAG1.
QString P_STKAMA1(const Context& c);

// ---- stock listings (StockListings.cpp) ----
// A workstation's FIFO layers listed per price (1), per item (2, 3; 6
// labelled with the goods group) or per batch with sales values (5).
QString P_STKAMA(const Context& c);
// The layers per price, batch and serial number (catalogue-number installations).
QString P_STKAMAFAR(const Context& c);

// ---- company-shop turnovers (ShopTurnovers.cpp) ----
// One row per shop settlement account of a date range: deliveries, issues,
// the opening balance of the range's first month and the closing balance.
QString PWM_SKLEPY762_(const Context& c);

} // namespace server::trade
