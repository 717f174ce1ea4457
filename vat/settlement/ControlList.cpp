/*
 * Compares, invoice by invoice, the VAT in the register table with the VAT in the settlement table
 * and keeps the invoices where they differ. BuildControlList gathers both tables into one list in
 * memory, matched by code, invoice date and number, then empties TEMP_RFZAKU and writes the
 * differing rows there. ControlListView shows that table through OpenControlList, so the build has
 * to run before the view is opened.
 */
#include "vat/settlement/ControlList.h"

#include "base/model/DefinicjaTabeli.h"
#include "base/types/Money.h"
#include "core/db/FieldFormats.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "vat/settlement/SettlementRows.h"

#include <vector>

namespace vat::settlement {

namespace {

const QString kTable = QStringLiteral("TEMP_RFZAKU");

// The names must agree with the INSERT in BuildControlList and with the columns OpenControlList
// sorts by and hides. The width of NR_FAKTURY comes from the parameters.
schema::TDefinicjaTabeli controlDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("KLUCZ"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("KOD"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("DATA_FAKTURY"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("NR_FAKTURY"), schema::ftString, core::ParamStore().InvoiceNumberLength(), 0);
    t.AddField(QStringLiteral("DATA_DWP"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("DATA_POPMAX"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("VAT"), schema::ftFloat, 0, 0);
    t.AddField(QStringLiteral("VAT_ROZL"), schema::ftFloat, 0, 0);
    t.AddField(QStringLiteral("ROZNICA"), schema::ftFloat, 0, 0);
    return t;
}

// An invoice found in only one of the two tables keeps zero in the other sum, so it still shows up
// as a difference.
struct ControlRow {
    int kod = 0;
    QDate invoiceDate;
    QDate issued;
    QString number;
    core::Money vat;
    core::Money settled;
};

} // namespace

int BuildControlList(fb::Database& db, schema::TdmBazaFBTemp& temp, Side side, const QDate& from,
                     const QDate& to) {
    std::vector<ControlRow> rows;
    // Holds positions in rows rather than pointers, because push_back may move the elements.
    QHash<QString, size_t> byKey;
    // Adds one row of either query to its invoice. The fields are read by position, so both
    // SELECTs must keep the order code, invoice date, Data_Dwp, number, amount.
    const auto add = [&](const fb::Query& q, bool settled) {
        const QDate invoiceDate = q.field(1).toDate();
        // The SQL sets no date limits; the period is applied here to both queries alike, both end
        // dates included.
        if (invoiceDate < from || invoiceDate > to) return;
        const int kod = static_cast<int>(q.field(0).toInt());
        const QString number = q.field(3).toString();
        // Data_Dwp is not passed to the key although both queries group by it, so several grouped
        // rows can meet in one invoice. Their amounts add up and the Data_Dwp of the first row
        // read is kept.
        const QString key = InvoiceKey(kod, invoiceDate, number);
        auto found = byKey.constFind(key);
        size_t i;
        if (found == byKey.constEnd()) {
            rows.push_back({kod, invoiceDate, q.field(2).toDate(), number.trimmed(), {}, {}});
            i = rows.size() - 1;
            byKey.insert(key, i);
        } else {
            i = *found;
        }
        (settled ? rows[i].settled : rows[i].vat) += q.field(4).toMoney();
    };
    const QString registerWhere =
        side == Side::Purchase ? QStringLiteral("Where (FV=11 or FV=1 or FV=6) and (ANUL=0) ")
                               : QStringLiteral("Where fano<90 and (FV=1 or FV=11) and robr=2 and anul=0 ");
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral(
                         "Select kod,Data_faktury,Data_Dwp,numfak As Nr_Faktury,Sum(Podatek) As Podatek "
                         "from ") +
                     RegisterTable(side) + u' ' + registerWhere +
                     QStringLiteral("Group by kod,Data_faktury,Data_Dwp,Numfak"));
            for (q.open(); !q.eof(); q.next())
                add(q, false);
            q.close();
            // This query has no counterpart to registerWhere, so a settlement whose invoice the
            // register filter leaves out appears with VAT 0 and a negative difference.
            q.setSql(QStringLiteral(
                         "Select kod,Data_faktury,Data_Dwp,nr_faktury,Sum(Vat_Rozl) As Vat_Rozl from ") +
                     SettlementTable(side) +
                     QStringLiteral(" Group by kod,Data_faktury,Data_Dwp,Nr_Faktury"));
            for (q.open(); !q.eof(); q.next())
                add(q, true);
            q.close();
        },
        fb::ReadOnlyOptions());

    temp.PrepareTempTable(kTable, controlDefinition());
    int written = 0;
    fb::Database& tdb = temp.IBDatabaseTemp();
    fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_RFZAKU"));
        fb::Query ins(tdb, tr);
        ins.setSql(QStringLiteral("INSERT INTO TEMP_RFZAKU (KLUCZ, KOD, DATA_FAKTURY, NR_FAKTURY, DATA_DWP, "
                                  "DATA_POPMAX, VAT, VAT_ROZL, ROZNICA) VALUES (:KLUCZ, :KOD, :DATA_FAKTURY, "
                                  ":NR_FAKTURY, :DATA_DWP, :DATA_POPMAX, :VAT, :VAT_ROZL, :ROZNICA)"));
        int number = 0;
        for (const ControlRow& r : rows) {
            // Counted before the zero test, so the keys are unique but may have gaps: if the
            // second of three invoices balances, keys 1 and 3 are written.
            ++number;
            // Positive when VAT is still unsettled (230.00 - 200.00 = 30.00), negative when more
            // was settled than the register holds.
            const core::Money difference = r.vat - r.settled;
            if (difference.isZero()) continue;
            ins.setParam(QStringLiteral("KLUCZ"), number);
            ins.setParam(QStringLiteral("KOD"), r.kod);
            ins.setParam(QStringLiteral("DATA_FAKTURY"), r.invoiceDate);
            ins.setParam(QStringLiteral("NR_FAKTURY"), r.number);
            ins.setParam(QStringLiteral("DATA_DWP"), r.issued.isValid() ? fb::Value(r.issued) : fb::Value());
            // 90 days after Data_Dwp, so 1 March gives 30 May; without a valid date both columns
            // stay null.
            ins.setParam(QStringLiteral("DATA_POPMAX"),
                         r.issued.isValid() ? fb::Value(r.issued.addDays(90)) : fb::Value());
            ins.setParam(QStringLiteral("VAT"), r.vat);
            ins.setParam(QStringLiteral("VAT_ROZL"), r.settled);
            ins.setParam(QStringLiteral("ROZNICA"), difference);
            ins.execute();
            ++written;
        }
    });
    return written;
}

void OpenControlList(data::DataSet& ds) {
    // Closed first so that the same dataset can be opened again after a new build.
    ds.close();
    ds.setSql(QStringLiteral("Select * from TEMP_RFZAKU Order by data_Faktury"));
    ds.open();
    core::FormatFields(ds);
    if (data::Field* key = ds.findField(QStringLiteral("KLUCZ"))) key->visible = false;
}

ControlListView::ControlListView(schema::TdmBazaFBTemp& temp) : list_(temp.IBDatabaseTemp()) {}

void ControlListView::open() {
    list_.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) { OpenControlList(ds); });
}

} // namespace vat::settlement
