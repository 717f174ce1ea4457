/*
 * Lists the purchase invoices of a deduction register, tells which deductions have reached the
 * ledger, and withdraws a deduction together with its ledger lines. The SetUp functions only place
 * a statement and its parameters on a closed dataset; opening it is left to the caller, here the
 * lists of DeductionInvoices. The package number NR_PACZKI ties an invoice to its payments and
 * ledger lines, and KOL_REJ 5555 marks the deduction lines among the latter. The list and the set
 * of booked packages date from the last Load, so a withdrawal shows only after another one.
 */
#include "payments/deductions/DeductionList.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "payments/deductions/FundDeduction.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "transfers/proposals/Deductions.h"

#include <stdexcept>

namespace payments::deductions {

void SetUpDeductionRegisters(data::DataSet& ds) {
    ds.close();
    ds.setSql(QStringLiteral("Select REJ,NAZWA from REJESTRY WHERE CZY_POTR=1 ORDER BY REJ"));
}

// The parameters set at the end have to match the WHERE branch chosen above them, as each branch
// names its own: ROKMC for the active month, D1 and D2 for the date range.
void SetUpInvoiceList(data::DataSet& ds, const InvoiceListChoice& c) {
    ds.close();
    QString sql = QStringLiteral(
        "Select R.KOD,K.NAZWA,R.LP_REJ,R.NUMFAK,R.NR_PZ,R.NR_DOK,R.DATA_FAKTURY,R.DATA_WPLYWU,"
        "R.DATA_DWP AS DATA_ZAKUPU,R.TERM_ZAPL,R.WARTOSC,R.NETTO,R.POTRACENIE,R.RO_POTRAC,R.DATA_POTR,R.FV,"
        "R.NR_PACZKI,R.ROKMCFK,R.ROKMC FROM REJZAK R LEFT JOIN KARTOD K ON R.KOD=K.KOD ");
    if (c.activeMonth) {
        sql += QStringLiteral("Where R.ROKMC=:ROKMC AND R.REJ=:REJ");
    } else {
        // A column name cannot be bound, so it is picked from three fixed names while the dates
        // themselves are bound. Both ends count: from 1 to 31 March takes in invoices of either
        // day.
        const QString column = c.dateBy == InvoiceListChoice::DateBy::Invoice ? QStringLiteral("DATA_FAKTURY")
                               : c.dateBy == InvoiceListChoice::DateBy::Receipt
                                   ? QStringLiteral("DATA_WPLYWU")
                                   : QStringLiteral("DATA_DWP");
        sql += QStringLiteral("Where R.REJ=:REJ AND R.") + column + QStringLiteral(">=:D1 AND R.") + column +
               QStringLiteral("<=:D2");
    }
    // AND binds tighter than OR, so this reads as (RF<>1 and a value) or (RF=1 and an empty
    // NR_DOK). The outer brackets keep the OR from letting in invoices of other registers. A row
    // with a null RF meets neither half and is left out.
    sql += QStringLiteral(" AND (RF<>1 AND WARTOSC<>0 or rf=1 and nr_dok='') ORDER BY R.DATA_DWP,R.KOD");
    ds.setSql(sql);
    ds.setParam(QStringLiteral("REJ"), c.registerNo);
    if (c.activeMonth) {
        ds.setParam(QStringLiteral("ROKMC"), c.activePeriod);
    } else {
        ds.setParam(QStringLiteral("D1"), c.from);
        ds.setParam(QStringLiteral("D2"), c.to);
    }
}

// The year becomes part of the table name and cannot be bound, so it passes checkedYear first. A
// year rejected with invalid_argument gives an empty set; other errors go on to the caller.
QSet<int> BookedDeductionPackages(fb::Database& db, const QString& year) {
    QSet<int> out;
    QString checked;
    try {
        checked = core::checkedYear(db, year);
    } catch (const std::invalid_argument&) {
        return out;
    }
    for (const fb::Value& v : fb::readColumn(db, QStringLiteral("Select DISTINCT NR_PACZKI from FK_") +
                                                     checked + QStringLiteral(" Where KOL_REJ=5555")))
        out.insert(static_cast<int>(v.toInt()));
    return out;
}

namespace {

struct LedgerLine {
    qint64 key = 0;
    QString period, account;
    core::Money wn, ma;
};

// Collects the lines in memory, so that the caller deletes from the ledger table only after the
// query over it is closed. It reads within the caller's transaction. An empty list for a rejected
// year lets the caller try another one.
QList<LedgerLine> deductionLines(fb::Database& db, fb::Transaction& tr, const QString& year, int package,
                                 int kod) {
    QList<LedgerLine> out;
    try {
        core::checkedYear(db, tr, year);
    } catch (const std::invalid_argument&) {
        return out;
    }
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT KLUCZ,ROKMC,KONTO,KWOTA_WN,KWOTA_MA,NR_PACZKI from FK_") + year +
             QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI AND KOD=:KOD AND KOL_REJ=5555"));
    q.setParam(QStringLiteral("NR_PACZKI"), package);
    q.setParam(QStringLiteral("KOD"), kod);
    for (q.open(); !q.eof(); q.next())
        out.append({q.field(0).toInt(), q.field(1).toString(), q.field(2).toString(), q.field(3).toMoney(),
                    q.field(4).toMoney()});
    q.close();
    return out;
}

} // namespace

bool WithdrawDeduction(core::TdmZapis& zapis, const DeductedInvoice& inv, int registerNo) {
    const bool done = zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // D0 is bound to null and empties the date columns in both updates below.
        const fb::Params package{{QStringLiteral("NR_PACZKI"), inv.package},
                                 {QStringLiteral("D0"), fb::Value()}};
        // Payments are matched only while RP is 1, 2 or 3. As the update sets RP to 0, running it
        // again for the same package finds nothing.
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0,DOW_ZAPL='',DATA_ZAPL=:D0, RP=0 where "
                                   "NR_PACZKI=:NR_PACZKI AND (RP=1 or RP=2 OR RP=3)"),
                    package);
        fb::execute(db, tr,
                    QStringLiteral("UPDATE REJZAK SET POTRACENIE=0,RO_POTRAC=0,DATA_POTR=:D0 where "
                                   "NR_PACZKI=:NR_PACZKI"),
                    package);
        // FinancialYearOf gets the month in two digits followed by the year: a receipt date of 5
        // March 2024 is passed as "032024".
        QString year = core::FinancialYearOf(QStringLiteral("%1%2")
                                                 .arg(inv.receiptDate.month(), 2, 10, QLatin1Char('0'))
                                                 .arg(inv.receiptDate.year()));
        QList<LedgerLine> lines = deductionLines(db, tr, year, inv.package, inv.kod);
        // The second attempt takes the first four characters of the ledger period, so "2024.03"
        // gives 2024. The variable year is reassigned on purpose: the DELETE and the turnover
        // update below must address the table the lines were found in.
        if (lines.isEmpty() && !inv.ledgerPeriod.isEmpty()) {
            year = inv.ledgerPeriod.left(4);
            lines = deductionLines(db, tr, year, inv.package, inv.kod);
        }
        // Each line's own period is checked before that line is deleted. When no lines were found
        // the loop does nothing, and the payments and the register entry are still changed.
        for (const LedgerLine& l : lines) {
            save.refuseClosed(l.period);
            fb::execute(db, tr,
                        QStringLiteral("DELETE FROM FK_") + year + QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("KLUCZ"), l.key}});
            // Both amounts go in with their signs turned, KWOTA_MA before KWOTA_WN: a line with MA
            // 120.00 and WN 0 passes -120.00 and 0. If the update answers false the save is
            // abandoned, so that no line disappears while its turnover remains.
            if (!transfers::UpdateMonthlyTurnover(db, tr, year, l.period, -l.ma, -l.wn, l.account))
                throw core::SaveAbandoned();
        }
    });
    if (done)
        core::dmBazaFB().LogOperation(
            QStringLiteral("FK"), QStringLiteral("POTRACENIE"),
            QStringLiteral("Faktura") + inv.invoiceNumber.trimmed() + QStringLiteral(" KOD:") +
                QString::number(inv.kod) + QStringLiteral(" Z dnia:") +
                inv.invoiceDate.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" REJ:") +
                QString::number(registerNo) + QStringLiteral(" Wycofanie potrącenia"));
    return done;
}

void SetUpDeductionTest(data::DataSet& ds, const QString& period, bool missingOnly) {
    const core::TParamWejProg& texts = core::g().InputParams;
    const QString first = texts.DeductionSymbol.value(0);
    const QString second = texts.DeductionSymbol.value(1);
    ds.close();
    ds.setSql(
        QStringLiteral("Select * from P_TESTPOTRFP(:PROKMC,:PMETODA,:PNR_DOWODU1,:PNR_DOWODU2) ORDER BY "
                       "KOD,NUMFAK"));
    ds.setParam(QStringLiteral("PROKMC"), period);
    ds.setParam(QStringLiteral("PMETODA"), missingOnly ? 1 : 0);
    ds.setParam(QStringLiteral("PNR_DOWODU1"), first);
    // The second symbol counts only beside a first one that is not blank; otherwise both
    // parameters carry the blank first symbol.
    ds.setParam(QStringLiteral("PNR_DOWODU2"), first.trimmed().isEmpty() ? first : second);
}

} // namespace payments::deductions

namespace payments::deductions {

DeductionInvoices::DeductionInvoices(fb::Database& db) : db_(db), list_(db), test_(db), registers_(db) {}

data::DataSet& DeductionInvoices::OpenRegisters() {
    registers_.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpDeductionRegisters(ds);
        ds.open();
    });
    return registers_.dataSet();
}

void DeductionInvoices::Release() {
    list_.close();
}

// The old transaction is ended first, so the new list is read from the present state. Without
// ledgerTest the set is emptied and IsDeductionBooked answers false for every package;
// ledgerTested() tells that apart from a real "not booked".
void DeductionInvoices::Load(const InvoiceListChoice& c, bool ledgerTest, const QString& year, int package) {
    Release();
    ledgerTest_ = ledgerTest;
    booked_ = ledgerTest ? BookedDeductionPackages(db_, year) : QSet<int>();
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpInvoiceList(ds, c);
        ds.open();
    });
    data::DataSet& ds = list_.dataSet();
    for (const auto& [name, width] :
         {std::pair{"LP_REJ", 6}, {"NUMFAK", 15}, {"NR_PZ", 15}, {"NR_DOK", 15}, {"NAZWA", 40}}) {
        const int i = ds.fieldIndex(QString::fromLatin1(name));
        if (i >= 0) ds.field(i).displayWidth = width;
    }
    if (package > 0) ds.locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)});
}

// Zero stands for "no current row": the list is closed, or it is empty, when both eof and bof
// hold.
int DeductionInvoices::currentPackage() const {
    const data::DataSet& ds = list_.dataSet();
    if (!ds.active() || (ds.eof() && ds.bof())) return 0;
    return static_cast<int>(ds.value(QStringLiteral("NR_PACZKI")).toInt());
}

// Only the package number comes from the list; the invoice itself is read from the database, so
// its data can be newer than the row displayed.
std::optional<DeductedInvoice> DeductionInvoices::Current() {
    const int package = currentPackage();
    if (package == 0) return std::nullopt;
    return ReadDeductedInvoice(db_, package);
}

// Uses a list of its own, so the invoice list and its current row stay as they are.
void DeductionInvoices::LoadTest(const QString& period, bool missingOnly) {
    test_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpDeductionTest(ds, period, missingOnly);
        ds.open();
    });
}

} // namespace payments::deductions
