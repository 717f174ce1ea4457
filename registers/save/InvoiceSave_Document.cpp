// The register row, its decree lines with the monthly balances and the
// VAT-month copy, written in the writer's transaction.
#include "registers/save/InvoiceSave.h"

#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "registers/entry/InvoiceEntry.h"
#include "registers/entry/PaymentDetails.h"

#include <stdexcept>

namespace registers::save {

namespace {

// Compared with a row's kolRej: such a line takes its NR_DOWODU from the first 20 characters of
// the row's opis, where the other lines carry the invoice number.
constexpr int kExtraLineColumn = 5555;
// Compared with kindItem, the index in the kind box. The FV code 7 tested near the end of
// writeRegisterDocument is a separate value, set from codes_.
constexpr int kImportKindItem = 7;

// The net of a taxed rate, current or older (WAR_ZW and WAR_NP count apart).
bool isRateBase(const QString& column) {
    // The match is exact and case-sensitive, so the caller passes the column name trimmed and in
    // upper case. A rate missing here is left out of the net of a template without a NETTO row.
    static const QStringList rates = {
        QStringLiteral("WAR_23"), QStringLiteral("WAR_08"), QStringLiteral("WAR_05"),
        QStringLiteral("WAR_04"), QStringLiteral("WAR_00"), QStringLiteral("WAR_22"),
        QStringLiteral("WAR_07"), QStringLiteral("WAR_06"), QStringLiteral("WAR_03")};
    return rates.contains(column);
}
// A KOMPUTER value that a correction carries over: when the stored register row has it, the
// rewritten ledger lines get it too instead of the station number.
constexpr int kImportMarker = 499;

// A column the table lacks is skipped without an error, so a misspelt name goes unnoticed here.
// Columns the save cannot do without, such as NR_PACZKI and LP_REJ, are set with setValue
// directly.
void setIfPresent(data::DataSet& ds, const QString& name, const fb::Value& v) {
    const int i = ds.fieldIndex(name);
    if (i >= 0) ds.setValue(i, v);
}

// An invalid date is stored as the zero date, so an empty header field never reaches the database
// as an invalid value.
fb::Value dateOrZeroInvoiceSaveDocument(const QDate& d) {
    return d.isValid() ? fb::Value(d) : fb::Value(core::ZeroDate());
}

// The amount columns a main row gives up to its VAT-month copy.
bool isAmountColumn(const QString& upperName) {
    // The parts match anywhere in the name: WART covers WARTOSC and WART_WALUTA, PODAT covers
    // PODATEK and DO_OPODAT. The comparison is case-sensitive, hence the upper-case parameter.
    for (const char* part : {"WAR_", "VAT_", "PODAT", "NETTO", "WART"})
        if (upperName.contains(QLatin1String(part))) return true;
    return false;
}

} // namespace

// The register row stays open in edit or append mode from the start until row.post(): the header
// columns, the decree loop and fixTotals all write into it. Only then come the VAT-month copy,
// which needs the posted row, and the settlement, which needs the totals and the account found in
// the loop. Failures leave as exceptions. package_, internalNumber_, codes_ and contractor_ must
// be set before the call.
bool InvoiceSave::writeRegisterDocument() {
    core::Globals& g = core::g();
    core::Save& save = core::Save::running(zapis_);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    data::DataSet& row = zapis_.IBTblRejZak();
    const QString period = core::ActivePeriod();
    const int reg = g.ActiveRegister.trimmed().toInt();
    const QString table = sales() ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
    step(QStringLiteral("2.Start zapisu do REJZAK"));
    if (correcting()) {
        // The document is looked up in the open register rows, so these must include the one being
        // corrected; otherwise the save stops before anything is changed here.
        if (!row.locate(QStringLiteral("NR_PACZKI"), {fb::Value(package_)}))
            throw std::runtime_error("Nie znaleziono dokumentu w rejestrze: " + std::to_string(package_));
        // A correction keeps its position: the new ledger lines are written under it, and
        // reverseOldDecree finds the old lines of a document without a contractor by it.
        position_ = static_cast<int>(row.value(QStringLiteral("LP_REJ")).toInt());
        row.edit();
    } else {
        step(QStringLiteral("2.Ustal LP"));
        // Read and inserted under the register's row lock: two workstations
        // never get one position, even past a semaphore forced open.
        position_ = save.nextPosition(reg, core::RegisterFilePositions(table, period, reg));
        step(QStringLiteral("2.Start zapisu do REJZAK CD"));
        row.append();
        row.setValue(QStringLiteral("NR_PACZKI"), package_);
        row.setValue(QStringLiteral("NR_PACZKI2"), 0);
        row.setValue(QStringLiteral("LP_REJ"), position_);
        setIfPresent(row, QStringLiteral("KOMPUTER"), 1);
        setIfPresent(row, QStringLiteral("OPERATOR"), g.UserLogin.left(12));
        setIfPresent(row, QStringLiteral("RF"), 2);
    }
    // New rows get KOMPUTER 1 above, so the marker can only come from a row that was already
    // stored.
    const bool importMarked = correcting() && row.value(QStringLiteral("KOMPUTER")).toInt() == kImportMarker;
    setRegisterColumns(row);
    // This has to run before the first new line is inserted: the old lines are found by package or
    // position, which the new ones share, so a later reversal would remove both.
    if (correcting()) {
        reverseOldDecree();
    }

    step(QStringLiteral("2.Start dekretowania"));
    // These are members and keep the values of an earlier call; without the reset the += steps in
    // the loop would add to old amounts.
    net_ = gross_ = tax_ = supplier_ = core::Money();
    // A template without a NETTO (or DO_OPODAT) row carries its net only in
    // the rate columns: their sum is then the net, so that the settlement's
    // tax (gross - net) is the tax and not the gross.
    bool netRow = false;
    core::Money rateBases;
    columns_.clear();
    settlementAccount_.clear();
    // For an import purchase from a contractor whose statusUe is not 1, the settlement account is
    // taken from the row of the supplier's amount; in the other cases from the row of the gross.
    const QString settlementColumn =
        !sales() && kindItem == kImportKindItem && contractor_.found && contractor_.statusUe != 1
            ? QStringLiteral("KWOTA_DOSTAWCY")
            : QStringLiteral("WARTOSC");
    // The ledger table is chosen by fiscal year. A table name cannot be a bound parameter, so the
    // year goes through checkedYear before it is joined into the SQL.
    const QString fk = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
    // This one list gives both the column names and the placeholders of the INSERT. A name added
    // here also needs its setParam in the line lambda below.
    QStringList names = {
        "ROKMC",      "REJ",     "LP_REJ",       "KONTO",       "KWOTA_WN",   "KWOTA_MA",  "KWOTA_WALUTA",
        "KURS",       "SYM_WAL", "TYP_FK",       "NR_DOWODU",   "NUMFAK",     "NUMPOFAK",  "NR_DOK",
        "ZLECENIE",   "DATA",    "DATA_FAKTURY", "DATA_WPLYWU", "DATA_FAKOR", "DATA_ZAPL", "TERM_ZAPL",
        "DATA_WPISU", "TRESC",   "KOD",          "KOMPUTER",    "OPERATOR",   "KOL_REJ",   "NR_PACZKI",
        "WSK",        "ROBR",    "SYMBOL_DOK",   "RO_KO",       "RODZ_REK"};
    const bool extraCostTypes = core::UsesExtraCostTypes();
    // The same flag guards the two setParam calls in the lambda; the column list and the
    // parameters must change together.
    if (extraCostTypes)
        names << "RO_KO1"
              << "RO_KO2";
    QStringList params;
    for (const QString& n : names)
        params << u':' + n;
    fb::Query insert(db, tr);
    insert.setSql(QStringLiteral("INSERT INTO ") + fk + QStringLiteral(" (") + names.join(u',') +
                  QStringLiteral(") VALUES (") + params.join(u',') + u')');
    const QDate invoiceDate = headerDate(QStringLiteral("DATA_FAKTURY"));
    const QDate receiptDate = headerDate(QStringLiteral("DATA_WPLYWU"));
    const QString numfak = headerText(QStringLiteral("NUMFAK"));
    const QString year = period.left(4);
    // The period reads yyyy.mm: "2024.03" gives the year 2024 and, from index 5, the month 3.
    const int month = period.mid(5, 2).toInt();
    const int station = core::ParamStore().StationNumber;
    const QDateTime now = QDateTime::currentDateTime();

    // Writes one ledger line and adds it to the monthly balance. Side 1 is debit, side 2 credit:
    // an amount of 100.00 with side 1 gives KWOTA_WN 100.00 and KWOTA_MA 0.00.
    const auto line = [&](const SaveRow& r, const QString& account, int side) {
        // A correction may reach this with an empty account, when the row once had a ledger line.
        // The line is still written, but with zero, so no amount stands without an account.
        const core::Money amount = account.trimmed().isEmpty() ? core::Money() : r.kwota;
        const core::Money debit = side == 1 ? amount : core::Money();
        const core::Money credit = side == 2 ? amount : core::Money();
        try {
            insert.setParam(QStringLiteral("ROKMC"), period);
            insert.setParam(QStringLiteral("REJ"), reg);
            insert.setParam(QStringLiteral("LP_REJ"), position_);
            insert.setParam(QStringLiteral("KONTO"), account.trimmed());
            insert.setParam(QStringLiteral("KWOTA_WN"), debit);
            insert.setParam(QStringLiteral("KWOTA_MA"), credit);
            insert.setParam(QStringLiteral("KWOTA_WALUTA"), 0);
            insert.setParam(QStringLiteral("KURS"), 0);
            insert.setParam(QStringLiteral("SYM_WAL"), QString());
            insert.setParam(QStringLiteral("TYP_FK"), QStringLiteral("1"));
            insert.setParam(QStringLiteral("NR_DOWODU"),
                            r.kolRej == kExtraLineColumn ? r.opis.left(20).trimmed() : numfak);
            insert.setParam(QStringLiteral("NUMFAK"), numfak);
            // One column serves two uses: with FANO 2 it holds the header's NUMPOFAK, otherwise
            // the header's NR_PZ.
            insert.setParam(QStringLiteral("NUMPOFAK"), codes_.fano == 2
                                                            ? headerText(QStringLiteral("NUMPOFAK"))
                                                            : headerText(QStringLiteral("NR_PZ")));
            insert.setParam(QStringLiteral("NR_DOK"), internalNumber_);
            insert.setParam(QStringLiteral("ZLECENIE"), QString());
            // A sales line is dated by the invoice, a purchase line by its receipt.
            insert.setParam(QStringLiteral("DATA"),
                            dateOrZeroInvoiceSaveDocument(sales() ? invoiceDate : receiptDate));
            insert.setParam(QStringLiteral("DATA_FAKTURY"), dateOrZeroInvoiceSaveDocument(invoiceDate));
            insert.setParam(QStringLiteral("DATA_WPLYWU"), dateOrZeroInvoiceSaveDocument(receiptDate));
            insert.setParam(QStringLiteral("DATA_FAKOR"),
                            dateOrZeroInvoiceSaveDocument(headerDate(QStringLiteral("DATA_FAKOR"))));
            insert.setParam(QStringLiteral("DATA_ZAPL"), core::ZeroDate());
            insert.setParam(QStringLiteral("TERM_ZAPL"),
                            dateOrZeroInvoiceSaveDocument(headerDate(QStringLiteral("TERM_ZAPL"))));
            insert.setParam(QStringLiteral("DATA_WPISU"), now);
            // The row's own text wins; the header's text fills in when the row has none.
            insert.setParam(QStringLiteral("TRESC"),
                            r.tresc.trimmed().isEmpty() ? headerText(QStringLiteral("TRESC")) : r.tresc);
            insert.setParam(QStringLiteral("KOD"), entry_.InvoiceContractorCode);
            insert.setParam(QStringLiteral("KOMPUTER"), importMarked ? kImportMarker : station);
            insert.setParam(QStringLiteral("OPERATOR"), g.UserLogin.left(12));
            insert.setParam(QStringLiteral("KOL_REJ"), r.kolRej);
            insert.setParam(QStringLiteral("NR_PACZKI"), package_);
            insert.setParam(QStringLiteral("WSK"), 0);
            insert.setParam(QStringLiteral("ROBR"), robr());
            insert.setParam(QStringLiteral("SYMBOL_DOK"), QStringLiteral("PK"));
            insert.setParam(QStringLiteral("RO_KO"), r.roKo);
            insert.setParam(QStringLiteral("RODZ_REK"), 0);
            if (extraCostTypes) {
                insert.setParam(QStringLiteral("RO_KO1"), r.roKo1);
                insert.setParam(QStringLiteral("RO_KO2"), r.roKo2);
            }
            insert.execute();
        } catch (...) {
            // The step label stays on the failed step, so the window shows where the save stopped.
            step(QStringLiteral("3.blad dekretu"));
            throw; // the save rolls back and shows the server's text
        }
        step(QStringLiteral("3.Zapisano dekret"));
        try {
            // The balance moves in the same transaction as the line, so both are kept or both are
            // rolled back. reverseOldDecree passes the same fixed arguments with negated amounts;
            // a change here must be made there as well.
            save.addToMonthBalance(year.toInt(), month, 1, 0, account.trimmed(), debit, credit, true);
        } catch (const core::WriteError&) {
            step(QStringLiteral("3.blad dekretu"));
            throw;
        }
        step(QStringLiteral("3.Auto FKMIES"));
        return true;
    };

    // Each row does two jobs: it may post a debit and a credit line, and its amount goes to the
    // register column named by poleRej, even when no line was posted.
    for (const SaveRow& r : rows) {
        const QString column = r.poleRej.trimmed().toUpper();
        const QString wn = r.kontoWn.trimmed(), ma = r.kontoMa.trimmed();
        bool wroteWn = false, wroteMa = false;
        if (!correcting()) {
            // A new document gets no ledger lines for zero amounts.
            if (!r.kwota.isZero()) {
                if (!wn.isEmpty()) {
                    step(QStringLiteral("4.Zapis konta ") + wn);
                    if (!line(r, wn, 1)) return false;
                    wroteWn = true;
                }
                if (!ma.isEmpty()) {
                    step(QStringLiteral("4.Zapis konta ") + ma);
                    if (!line(r, ma, 2)) return false;
                    wroteMa = true;
                }
            }
        } else {
            // A correction also writes zero amounts, and a line for an emptied account if the row
            // had a ledger line before (rekWn, and rekMa for the credit side).
            if (!wn.isEmpty() || r.rekWn != 0) {
                if (!line(r, wn, 1)) return false;
                wroteWn = true;
            }
            if (!ma.isEmpty() || r.rekMa != 0) {
                if (!line(r, ma, 2)) return false;
                wroteMa = true;
            }
        }
        // The settlement runs on the debit account of a sale and the credit account of a purchase.
        // It is taken only if that line was really written, otherwise it stays empty; with several
        // matching rows the last one counts.
        if (column == settlementColumn) {
            if (sales() && wroteWn) settlementAccount_ = wn;
            if (!sales() && wroteMa) settlementAccount_ = ma;
        }
        // The amount goes into the still open register row and is also remembered in columns_,
        // from which KWOTA_DOSTAWCY is read after the loop.
        if (!column.isEmpty()) {
            columns_.insert(column, r.kwota);
            setIfPresent(row, column, r.kwota);
        }
        if (column == u"WARTOSC") gross_ = r.kwota;
        if (column == u"PODATEK") tax_ = r.kwota;
        if (column == u"NETTO" || column == u"DO_OPODAT") {
            net_ = r.kwota;
            netRow = true;
        }
        if (column == u"WAR_ZW" || column == u"WAR_NP") net_ += r.kwota;
        if (isRateBase(column)) rateBases += r.kwota;
        step(QStringLiteral("5.Zapisano konto"));
    }
    // With WAR_23 100.00 and WAR_ZW 50.00 but no NETTO row, the loop leaves net_ at 50.00 and this
    // makes it 150.00. With a NETTO row the rate columns are already part of the net and adding
    // them would count them twice.
    if (!netRow) net_ += rateBases;
    fixTotals(row);
    if (codes_.fv == 7 && !sales()) {
        // A zero supplier amount falls back to the gross.
        const core::Money supplier = columns_.value(QStringLiteral("KWOTA_DOSTAWCY")).toMoney();
        supplier_ = supplier.isZero() ? gross_ : supplier;
    }
    row.post();
    step(QStringLiteral("7.Zapisanie do REJZAK"));
    splitVatMonth();

    // From here the document is written; its settlement follows.
    paidAtSave_ = core::Money();
    const int sz = paymentKind();
    // No settlement is written without a contractor code or for payment kind 3. A missing payment
    // form gives -1 and passes this test.
    if (entry_.InvoiceContractorCode > 0 && sz != 3) {
        // An installation that takes immediate payments into the cash at once
        // records the whole invoice as paid by the save itself.
        if (core::RecordsCashPaymentOnSave() &&
            core::ParamStore().ReadInteger(QStringLiteral("WpiszZaplateDoKasy"), 0, core::ScopeGlobal) == 1 &&
            (sz == 0 || sz == 8))
            paidAtSave_ = gross_;
        step(QStringLiteral("11.Zapis do ZAPLATY"));
        WriteSettlement(settlementAccount_);
        step(QStringLiteral("11.Zapisano do ZAPLATY"));
        // The shop keeps the invoice numbers of its contractors.
        if (core::UsesShopContractorFlag() && contractor_.toSklep == 1)
            fb::execute(
                db, tr, QStringLiteral("UPDATE OR INSERT INTO SLOW_KASY(KOD,NUMER) VALUES(:KOD,:NUMFAK)"),
                {{QStringLiteral("KOD"), entry_.InvoiceContractorCode}, {QStringLiteral("NUMFAK"), numfak}});
    }
    return true;
}

// Ties the invoice to each chosen receipt in both directions: a NR_WZFA row, the invoice number on
// the receipt and the first receipt's number on the invoice. The invoice's register row must
// already be posted, as an UPDATE of a missing row changes nothing and raises no error. It runs in
// the writer's transaction, so a failure on a later receipt can undo the earlier links.
void InvoiceSave::writeReceiptLinks() {
    core::Save& save = core::Save::running(zapis_);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const QString numfak = headerText(QStringLiteral("NUMFAK"));
    // Used both ways: with the invoice number and the receipt's package it marks the receipt, with
    // the receipt's number and package_ it marks the invoice.
    const QString cover = QStringLiteral("UPDATE REJZAK SET NRFAPZ=:NR_DOK WHERE NR_PACZKI=:PACZKA");
    for (int i = 0; i < entry_.ChosenReceiptDocuments.size(); ++i) {
        const int receipt = entry_.ChosenReceiptDocuments.at(i);
        // The values are read by index below, so the column order matters: number, date, net,
        // period. The link's WARTOSC is thus the receipt's net.
        const auto r =
            fb::readRow(db, tr,
                        QStringLiteral("Select NUMFAK,DATA_FAKTURY,NETTO AS WARTOSC,ROKMC from REJZAK "
                                       "Where NR_PACZKI=:NR_PACZKI"),
                        {{QStringLiteral("NR_PACZKI"), receipt}});
        // A receipt removed meanwhile cannot be covered: the save stops.
        if (!r) throw std::runtime_error("Nie znaleziono dokumentu PZ: " + std::to_string(receipt));
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO NR_WZFA(NR_PACZKI,NR_WZ,Data_WZ,PACZKA_WZ,WARTOSC,ROBR,ROKMC)"
                                   "VALUES(:NR_PACZKI,:NR_WZ,:Data_WZ,:PACZKA_WZ,:WARTOSC,1,:ROKMC)"),
                    {{QStringLiteral("NR_PACZKI"), package_},
                     {QStringLiteral("NR_WZ"), (*r)[0]},
                     {QStringLiteral("Data_WZ"), (*r)[1]},
                     {QStringLiteral("PACZKA_WZ"), receipt},
                     {QStringLiteral("WARTOSC"), (*r)[2]},
                     {QStringLiteral("ROKMC"), (*r)[3]}});
        fb::execute(db, tr, cover, {{QStringLiteral("NR_DOK"), numfak}, {QStringLiteral("PACZKA"), receipt}});
        // The invoice row has room for one number, so with several receipts it names the first;
        // the full list is in NR_WZFA.
        if (i == 0)
            fb::execute(db, tr, cover,
                        {{QStringLiteral("NR_DOK"), (*r)[0]}, {QStringLiteral("PACZKA"), package_}});
    }
}

// Fills the open row from the header but does not post it. It runs before the decree loop, so a
// decree row naming one of these columns, such as WART_WALUTA, overrides the value set here.
void InvoiceSave::setRegisterColumns(data::DataSet& row) {
    core::Globals& g = core::g();
    const QString period = core::ActivePeriod();
    const auto text = [&](const char* name) { return headerText(QLatin1String(name)); };
    const auto date = [&](const char* name) {
        return dateOrZeroInvoiceSaveDocument(headerDate(QLatin1String(name)));
    };
    // Both periods start out equal; splitVatMonth later gives the copy a different ROKMC.
    setIfPresent(row, QStringLiteral("ROKMC"), period);
    setIfPresent(row, QStringLiteral("ROKMCFK"), period);
    setIfPresent(row, QStringLiteral("REJ"), g.ActiveRegister.trimmed().toInt());
    setIfPresent(row, QStringLiteral("KOD"), entry_.InvoiceContractorCode);
    setIfPresent(row, QStringLiteral("TRASA"), contractor_.found ? contractor_.trasa : 0);
    setIfPresent(row, QStringLiteral("ROBR"), robr());
    // WSK_DEKR and NR_PACZKI2 are cleared on a correction too, and splitVatMonth sets them again
    // if the document is still split. The old copy's key must therefore come from
    // entry_.LoadedPackage2, not from this row.
    setIfPresent(row, QStringLiteral("WSK_DEKR"), 0);
    setIfPresent(row, QStringLiteral("NR_PACZKI2"), 0);
    setIfPresent(row, QStringLiteral("NR_SZABLONU"), entry_.DocumentTemplateNumber);
    setIfPresent(row, QStringLiteral("NUMFAK"), text("NUMFAK"));
    setIfPresent(row, QStringLiteral("NUMPOFAK"), text("NUMPOFAK"));
    setIfPresent(row, QStringLiteral("NR_DOK"), internalNumber_);
    setIfPresent(row, QStringLiteral("NR_PZ"), text("NR_PZ"));
    setIfPresent(row, QStringLiteral("DATA_FAKTURY"), date("DATA_FAKTURY"));
    setIfPresent(row, QStringLiteral("DATA_WPLYWU"), date("DATA_WPLYWU"));
    setIfPresent(row, QStringLiteral("DATA_DWP"),
                 sales() ? date("DATA_WPLYWU") : dateOrZeroInvoiceSaveDocument(entry_.purchaseDate));
    setIfPresent(row, QStringLiteral("DATA_FAKOR"), date("DATA_FAKOR"));
    setIfPresent(row, QStringLiteral("DATA_WPISU"), date("DATA_WPISU"));
    setIfPresent(row, QStringLiteral("TERM_ZAPL"), date("TERM_ZAPL"));
    setIfPresent(row, QStringLiteral("DATA_POP"), date("DATA_POP"));
    setIfPresent(row, QStringLiteral("TRESC"), text("TRESC"));
    setIfPresent(row, QStringLiteral("KTO_POTW"), text("KTO_POTW"));
    // Text that is empty or not a number becomes 0.
    setIfPresent(row, QStringLiteral("JAKPLACI"), text("JAKPLACI").trimmed().toInt());
    setIfPresent(row, QStringLiteral("FV"), codes_.fv);
    setIfPresent(row, QStringLiteral("FANO"), codes_.fano);
    setIfPresent(row, QStringLiteral("STATUS"), entry::StatusCodeOf(text("STATUS")));
    setIfPresent(row, QStringLiteral("SPLIT"),
                 entry_.header.value(QStringLiteral("SPLIT")).toInt() == 1 ? 1 : 0);
    setIfPresent(row, QStringLiteral("PROC_JPK"), text("PROC_JPK"));
    if (sales()) setIfPresent(row, QStringLiteral("GTU"), text("GTU"));
    if (core::StoresInvoiceRemarks()) setIfPresent(row, QStringLiteral("TEKST"), text("TEKST"));
    const bool import = kindItem == kImportKindItem;
    // The EU status is stored for the import kind alone; other kinds get 0 whatever the
    // contractor's status.
    setIfPresent(row, QStringLiteral("STATUS_UE"), import ? contractor_.statusUe : 0);
    if (import) setIfPresent(row, QStringLiteral("SYM_WAL"), contractor_.symWal);
    // The amount typed for the entry comes first. If it is zero and the first decree row's opis
    // contains WALUTA, that row's amount is used: a row "Waluta" with 250.00 gives WART_WALUTA
    // 250.00.
    core::Decimal foreign = entry_.decree.foreignCurrencyAmount;
    if (foreign == core::Decimal() && !rows.empty() && rows.front().opis.toUpper().contains(u"WALUTA"))
        foreign = rows.front().kwota.toDecimal();
    setIfPresent(row, QStringLiteral("WART_WALUTA"), foreign);
    setIfPresent(row, QStringLiteral("WSK"), 0);
    setIfPresent(row, QStringLiteral("ANUL"), 0);
}

// Must run after the decree loop, when net_, gross_ and tax_ are complete, and before the row is
// posted. It changes the totals in the row only; the members keep what the decree gave.
void InvoiceSave::fixTotals(data::DataSet& row) {
    // A column the table lacks counts as zero.
    const auto decimal = [&](const char* name) {
        const int i = row.fieldIndex(QLatin1String(name));
        return i < 0 ? core::Decimal() : row.value(i).toDecimal();
    };
    wartWaluta_ = decimal("WART_WALUTA");
    kurs_ = decimal("KURS");
    nettoWaluta_ = decimal("NETTO_WALUTA");
    // Written even when no decree row named NETTO, so a net summed from the rate columns reaches
    // the register.
    setIfPresent(row, QStringLiteral("NETTO"), net_);
    if (!contractor_.found || contractor_.statusUe != 1) return;
    // An EU contractor (reverse charge): the gross is the net, or where the
    // installation keeps it so, the net with the tax row.
    if (core::EuGrossIncludesTax())
        setIfPresent(row, QStringLiteral("WARTOSC"), net_ + tax_);
    else if (!net_.isZero())
        setIfPresent(row, QStringLiteral("WARTOSC"), net_);
    else
        setIfPresent(row, QStringLiteral("NETTO"), gross_);
}

// Takes the old decree of a corrected document out of the ledger: the lines are read, their
// amounts are booked back from the monthly balances, then the lines are deleted. The reading must
// come first, since the balances can only be reversed from the stored amounts. position_ and
// package_ must already be those of the stored row.
void InvoiceSave::reverseOldDecree() {
    core::Save& save = core::Save::running(zapis_);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const QString period = core::ActivePeriod();
    const QString y = core::checkedYear(db, tr, core::GetActiveYear());
    const int reg = core::g().ActiveRegister.trimmed().toInt();
    struct Old {
        QString account;
        core::Money debit, credit;
    };
    // The lines are gathered first, so the query is closed before the balances are written.
    QList<Old> old;
    fb::Query q(db, tr);
    // Lines of a document with a contractor are found by its package, the others by period,
    // register and position. The DELETE below makes the same choice.
    const bool withContractor = entry_.InvoiceContractorCode > 0;
    if (withContractor) {
        q.setSql(QStringLiteral("Select * from P_FK1REK") + y +
                 QStringLiteral("(:PPACZKA,:PKLUCZ) Where REJ=:REJ"));
        q.setParam(QStringLiteral("PPACZKA"), package_);
        q.setParam(QStringLiteral("PKLUCZ"), 0);
    } else {
        q.setSql(QStringLiteral("Select * from FK_") + y +
                 QStringLiteral(" Where ROKMC=:ROKMC AND REJ=:REJ and LP_REJ=:LP"));
        q.setParam(QStringLiteral("ROKMC"), period);
        q.setParam(QStringLiteral("LP"), position_);
    }
    q.setParam(QStringLiteral("REJ"), reg);
    for (q.open(); !q.eof(); q.next())
        old.append({q.field(QStringLiteral("KONTO")).toString().trimmed(),
                    q.field(QStringLiteral("KWOTA_WN")).toMoney(),
                    q.field(QStringLiteral("KWOTA_MA")).toMoney()});
    q.close();
    // An old debit of 100.00 is added as -100.00; when the corrected line then posts 120.00 to the
    // same account, the month ends 20.00 higher.
    for (const Old& o : old) {
        save.addToMonthBalance(period.left(4).toInt(), period.mid(5, 2).toInt(), 1, 0, o.account, -o.debit,
                               -o.credit, true);
    }
    if (withContractor)
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM FK_") + y +
                        QStringLiteral(" WHERE ROKMC=:ROKMC and NR_PACZKI=:P AND REJ=:REJ"),
                    {{QStringLiteral("ROKMC"), period},
                     {QStringLiteral("P"), package_},
                     {QStringLiteral("REJ"), reg}});
    else
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM FK_") + y +
                        QStringLiteral(" WHERE ROKMC=:ROKMC and REJ=:REJ AND LP_REJ=:LP"),
                    {{QStringLiteral("ROKMC"), period},
                     {QStringLiteral("REJ"), reg},
                     {QStringLiteral("LP"), position_}});
}

// A document whose VAT belongs to another month is kept as two rows: the main one in the active
// period with its amounts zeroed and WSK_DEKR 1, and a copy in the VAT month with the amounts and
// WSK_DEKR 2. NR_PACZKI2 of each holds the key of the other. The main row must be posted with its
// final totals first, as the copy is made from it.
void InvoiceSave::splitVatMonth() {
    core::Save& save = core::Save::running(zapis_);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    data::DataSet& row = zapis_.IBTblRejZak();
    const QString period = core::ActivePeriod();
    const QString vm = vatMonth.trimmed();
    const QString table = sales() ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
    const int reg = core::g().ActiveRegister.trimmed().toInt();
    const int oldCopy = correcting() ? entry_.LoadedPackage2 : 0;
    if (vm.isEmpty() || vm == period) {
        // A corrected document brought back into its own month loses its copy.
        if (oldCopy > 0 && oldCopy != package_)
            fb::execute(db, tr,
                        QStringLiteral("DELETE FROM ") + table +
                            QStringLiteral(" WHERE NR_PACZKI=:P AND NR_PACZKI2=:MAIN AND WSK_DEKR=2"),
                        {{QStringLiteral("P"), oldCopy}, {QStringLiteral("MAIN"), package_}});
        return;
    }
    step(QStringLiteral("8.Zapis do nast mc"));
    if (!row.locate(QStringLiteral("NR_PACZKI"), {fb::Value(package_)}))
        throw std::runtime_error("Nie znaleziono dokumentu w rejestrze");
    // The values are taken out before the data set moves to another row; they are also the last
    // hold on the amounts once the main row is zeroed.
    std::vector<fb::Value> main;
    main.reserve(row.fieldCount());
    for (int i = 0; i < row.fieldCount(); ++i)
        main.push_back(row.value(i));
    int copyKey = 0, copyPosition = 0;
    // A correction reuses its copy with the same key and position. If that row is not found among
    // the open rows, a new copy is made instead.
    if (oldCopy > 0 && row.locate(QStringLiteral("NR_PACZKI"), {fb::Value(oldCopy)})) {
        copyKey = oldCopy;
        copyPosition = static_cast<int>(row.value(QStringLiteral("LP_REJ")).toInt());
        row.edit();
    } else {
        // A key from the generator, drawn in the save's transaction: no commit of its own.
        copyKey = static_cast<int>(save.newKey());
        // The position is counted in the VAT month, where the copy is listed, not in the active
        // period.
        copyPosition = save.nextPosition(reg, core::RegisterFilePositions(table, vm, reg));
        row.append();
    }
    const int keyIndex = row.fieldIndex(QStringLiteral("NR_PACZKI"));
    // The key is left out so that the copy never takes the main row's NR_PACZKI.
    for (int i = 0; i < row.fieldCount(); ++i)
        if (i != keyIndex) row.setValue(i, main[static_cast<size_t>(i)]);
    // These values must follow the loop above, which has just filled the same columns from the
    // main row.
    row.setValue(QStringLiteral("WSK_DEKR"), 2);
    row.setValue(keyIndex, copyKey);
    row.setValue(QStringLiteral("NR_PACZKI2"), package_);
    row.setValue(QStringLiteral("LP_REJ"), copyPosition);
    // With the active period 2024.03 and the VAT month 2024.04 the copy has ROKMC 2024.04 and
    // ROKMCFK 2024.03: it counts for VAT in April while its ledger lines stay in March.
    row.setValue(QStringLiteral("ROKMC"), vm);
    row.setValue(QStringLiteral("ROKMCFK"), period);
    row.post();

    // The data set still stands on the copy; without going back, the loop below would zero the
    // copy's amounts.
    row.locate(QStringLiteral("NR_PACZKI"), {fb::Value(package_)});
    row.edit();
    for (int i = 0; i < row.fieldCount(); ++i) {
        const QString name = row.field(i).name.toUpper();
        const data::FieldKind kind = row.field(i).kind;
        // Text columns are kept even when their name matches. The amounts now stand in the copy
        // alone, so a sum over both rows counts them once.
        if (isAmountColumn(name) && kind != data::FieldKind::String) row.setValue(i, 0);
    }
    row.setValue(QStringLiteral("WSK_DEKR"), 1);
    row.setValue(QStringLiteral("NR_PACZKI2"), copyKey);
    row.post();
    step(QStringLiteral("8.Zapisano do nast mc"));
}

} // namespace registers::save
