#pragma once
// The tools of the contractor list that work on the contractor of the
// current row or on every row of the list: releasing an order block, the
// clean-up of tax numbers, the sales chart, the price list and the price
// offer statements, the EU VAT numbers of a month, the tax-number checks and
// the contractor's active promotions.

#include <QDate>
#include <QString>
#include <QStringList>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
class OwnedList;
} // namespace data

namespace masterdata {

// ---- "Odblokowanie zamówień" ----
// Without right "P_197" nothing happens; otherwise asks "Odblokowć przyjmowanie
// zamówień ?" and releases the contractor, and every contractor of its payer
// when it has one (WCZYTANO 0, BLOKADA 0). True when released.
bool ReleaseOrderBlock(fb::Database& db, int code, int payer);

// ---- "Usuwa kreski z NIP" ----
struct NipCleanup {
    int changed = 0;
    QStringList failed; // "code: server text" of the rows that could not be written
};
// The NIP without its dashes when it is longer than 10 characters, else as it is.
QString NipWithoutDashes(const QString& nip);
// Every row of the list (KOD, NIP) whose NIP is longer than 10 characters is
// written without dashes, each row in its own transaction. Needs right
// "P_DKARTOD" letter "P" (it rewrites contractors' data); rows that fail are
// reported. The list is not re-read.
NipCleanup RemoveNipDashes(fb::Database& db, data::DataSet& list);

// ---- "Wykres dla kontrahenta" ----
// The sales of the contractor by month (newest first) or by year into the
// chart record ChartData1 (at most 31 points in query order) with the title
// "SPRZEDAŻ :" + name + "   (" + total of all rows + " zł )"; ChartSource 1.
// No rows: "BRAK DANYCH" and false.
bool PrepareSalesChart(fb::Database& db, int code, const QString& name, bool byYears);

// ---- "Pokaż ceny" and "Przygotuj ofertę cenową" ----
enum class PriceListContent { All, PriceSet, PriceAndStock, Promotion };
// The price list over P_CENNIK + year with the chosen groups (each bound as
// :GRP0, :GRP1 ...); parameters :PKOD, :PDATA, :PDATA0, :PID, :PASORT, :PMAG.
QStringList PriceListSql(const QString& year, PriceListContent content, const QStringList& groups);
// The offer: goods in stock with a price, the chosen groups (:GRPn) and items
// (:ASOn), only promotions when asked.
QStringList PriceOfferSql(const QString& year, const QStringList& groups, const QStringList& items,
                          bool promotionsOnly, bool onlyEan);
// The price of an offer: the contractor's NRCENY, its first character or,
// with several price numbers, the text before the first ";".
QString OfferPriceNumber(const QString& nrCeny, bool multiplePriceNumbers);
// The goods in stock of a period :ROKMC (for the offer's item choice), chosen groups bound as :GRPn.
QStringList OfferGoodsSql(const QString& year, const QStringList& groups);
// Opens that list for the period, the groups bound, in the list's fresh transaction.
void OpenOfferGoods(data::OwnedList& list, const QString& year, const QStringList& groups,
                    const QString& period);
// Binds :GRPn and :ASOn of the statements above.
void BindChoices(data::DataSet& ds, const QStringList& groups, const QStringList& items = {});

// The price names to choose from (ID, NAZWA of NAZCENY) and the goods groups (GRUPA, NAZWA of GRUPYAS).
void OpenPriceNames(data::DataSet& ds, fb::Transaction& tr);
// The offer leaves out the group "-11".
void OpenGoodsGroups(data::DataSet& ds, fb::Transaction& tr, bool forOffer = false);
// The same in a list's own fresh transaction; the server's refusal is thrown.
void OpenPriceNames(data::OwnedList& list);
void OpenGoodsGroups(data::OwnedList& list, bool forOffer = false);

// ---- "LISTA AKTYWNOŚCI NUMERÓW VAT KONTRAHENTÓW UE" ----
// The default date: the day before the first day of the active month.
QDate EuListDefaultDate();
// Opens the EU VAT numbers used in the month of the date.
void OpenEuVatNumbers(data::DataSet& ds, fb::Transaction& tr, const QDate& date);
void OpenEuVatNumbers(data::OwnedList& list, const QDate& date);

// ---- tax-number checks ----
// "Czynny?": the "iCZYNNY" answer for a NIP longer than 9 characters, an empty text on failure.
QString ActiveTaxpayerText(const QString& nip);
// "iNIP" for the NIP; failures answer their text.
QString NipServiceText(const QString& nip);
// "Sprawdza NIP w Białej Liście i VIES": the answer written whole as "nip.txt"
// in the temporary folder; the file's path, empty when it could not be written (reported).
QString SaveNipAnswer(const QString& nip);

// ---- "Aktywne promocje kontrahenta" ----
// The active promotions of the contractor today (items with a price or a
// discount) and the viewer's title "Aktywne promocje kontrahenta: " + code + " " + name.
QString OpenContractorPromotions(data::DataSet& ds, fb::Transaction& tr, int code, const QDate& today);
// The statement of the promotions (:KOD, :PD1, :PD2) over the goods card of a checked year.
QStringList ContractorPromotionsSql(const QString& year);
QString ContractorPromotionsTitle(fb::Database& db, int code);

} // namespace masterdata
