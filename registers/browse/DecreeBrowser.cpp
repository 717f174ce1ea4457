/*
 * Keeps a register's invoice list and the ledger lines of the invoice under its cursor as two data
 * sets. Open checks the year, fills the invoices and prepares linesSql_; OpenLines then binds the
 * current row's values to it and has to be called again when the cursor moves, since nothing here
 * follows it. Sums reads the open lines, while the labels read the current invoice.
 * DeleteCurrentLine goes through the writer's save and then reloads both lists.
 */
#include "registers/browse/DecreeBrowser.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/texts/DocumentKindNames.h"
#include "core/users/dDM.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

namespace registers::decrees {

namespace {

// Only Z is a purchase; every other kind is treated as sales.
bool purchase(const QString& kind) {
    return kind.trimmed() == u"Z";
}

// One half of the list: the name, tax number and address come from the
// joined table K (KARTOD or ORAZ).
QString columnList(const QString& kind, bool newVatRates) {
    QString s = QStringLiteral("R.KSIEGOWANE,R.LP_REJ,R.KOD,K.NAZWA,R.NUMFAK,");
    s += purchase(kind) ? QStringLiteral("R.DATA_WPLYWU,R.DATA_FAKTURY,R.DATA_DWP,")
                        : QStringLiteral("R.DATA_FAKTURY,R.DATA_DWP,");
    s += QStringLiteral("R.WARTOSC,R.NETTO,R.PODATEK,R.DATA_POP,R.NR_DOK,");
    if (newVatRates)
        s += QStringLiteral("R.WAR_23,R.VAT_23,R.WAR_08,R.VAT_08,R.WAR_05,R.VAT_05,R.WAR_04,R.VAT_04,");
    s += QStringLiteral(
        "R.WAR_22,R.VAT_22,R.WAR_07,R.VAT_07,R.WAR_06,R.VAT_06,R.WAR_03,R.VAT_03,R.WAR_00,R.WAR_ZW");
    if (purchase(kind))
        s += QStringLiteral(",R.WAR_POTR_BEZPO,R.VAT_POTR_BEZPO,R.WAR_DO_ROZLICZ,R.VAT_DO_ROZLICZ,"
                            "R.WAR_BEZ_POTRAC,R.VAT_BEZ_POTRAC");
    s += QStringLiteral(",K.NIP,R.OPERATOR,R.FANO,R.FV,R.TRESC,R.NR_PACZKI,K.MIEJSCE,K.ULICA,R.STATUS_UE,"
                        "R.WSK_DEKR,R.RF,R.JAKPLACI,R.NUMPOFAK,R.NR_PZ,R.TERM_ZAPL,F.OPIS,R.REJ,R.NR_PACZKI2,"
                        "R.ANUL,R.ROKMC");
    return s;
}

// A missing column, a negative row and a null all read as 0, so a null ANUL means not cancelled.
int intAt(const data::DataSet& ds, int row, const QString& name) {
    const int i = ds.fieldIndex(name);
    if (i < 0 || row < 0) return 0;
    const fb::Value& v = ds.valueAt(row, i);
    return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

} // namespace

// KOD decides the half: above zero the name comes from KARTOD, at zero from ORAZ by package, so no
// register row falls into both and UNION ALL is enough. The two halves take the same cols, which
// keeps their columns in step.
QStringList InvoiceListSql(const QString& kind, bool newVatRates) {
    const QString table = purchase(kind) ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
    // Purchases of kind 111 and sales of kind 9 are not decreed from the register.
    const QString kept = purchase(kind) ? QStringLiteral(" AND R.FV<>111") : QStringLiteral(" AND R.ROBR<>9");
    const QString cols = columnList(kind, newVatRates);
    return {
        QStringLiteral("SELECT ") + cols,
        QStringLiteral(" FROM ") + table +
            QStringLiteral(" R LEFT JOIN KARTOD K ON R.KOD=K.KOD LEFT JOIN FZAPL F ON R.JAKPLACI=F.JAKPLACI"),
        QStringLiteral(" WHERE R.ROKMC=:ROKMC AND R.REJ=:REJ AND R.KOD>0") + kept,
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT ") + cols,
        QStringLiteral(" FROM ") + table +
            QStringLiteral(" R LEFT JOIN ORAZ K ON R.NR_PACZKI=K.NR_PACZKI LEFT JOIN FZAPL F ON "
                           "R.JAKPLACI=F.JAKPLACI"),
        QStringLiteral(" WHERE R.ROKMC=:ROKMC AND R.REJ=:REJ AND R.KOD=0") + kept};
}

// The year is part of the table names, FK_2011 and FKMIES2011 for 2011, and names cannot be bound,
// hence the identifier check. The left join keeps a line whose account has no row for the month;
// its name is then null.
QStringList InvoiceLinesSql(const QString& year, bool byPosition) {
    const QString fk = core::checkedIdentifier(QStringLiteral("FK_") + year);
    const QString months = core::checkedIdentifier(QStringLiteral("FKMIES") + year);
    return {QStringLiteral("select A.KONTO,A.KWOTA_WN,A.KWOTA_MA,A.KLUCZ,B.NAZWA "),
            QStringLiteral(" from ") + fk + QStringLiteral(" A LEFT JOIN ") + months +
                QStringLiteral(" B ON A.ROKMC=B.ROKMC AND A.KONTO=B.KONTO "),
            QStringLiteral(" WHERE A.NUMFAK=:NUMFAK AND A.DATA_FAKTURY=:DATA_FAKTURY AND A.KOD=:KOD AND "
                           "A.REJ=:REJ AND A.ROKMC=:ROKMC") +
                (byPosition ? QStringLiteral(" AND A.LP_REJ=:LP_REJ") : QString()) +
                QStringLiteral(" ORDER BY A.KONTO")};
}

DecreeBrowser::DecreeBrowser(fb::Database& db) : db_(db), invoices_(db), lines_(db) {}

void DecreeBrowser::Open(const QString& kind, int registerNo, const QString& period, const QString& year,
                         bool byPosition) {
    kind_ = kind.trimmed();
    registerNo_ = registerNo;
    period_ = period;
    // DeleteCurrentLine builds its table name from year_ without a further check, so nothing
    // unchecked may be stored here.
    year_ = core::checkedYear(db_, year);
    byPosition_ = byPosition;
    // Closed first, so that a failed reopening of the invoices leaves no lines of the former
    // invoice on view.
    lines_.close();
    // A fresh view at each open: lines deleted or written elsewhere since the last reload show.
    const bool newRates = period.left(4).toInt() > 2010;
    // The columns of the new VAT rates are selected from 2011 on: period 2010.12 gives 2010 >
    // 2010, which is false, and 2011.01 gives true.
    invoices_.openOrThrow(
        InvoiceListSql(kind_, newRates).join(u'\n'),
        {{QStringLiteral("ROKMC"), fb::Value(period)}, {QStringLiteral("REJ"), fb::Value(registerNo)}});
    invoices_.dataSet().first();
    // The text is kept because OpenLines runs it again for each invoice. It must agree with
    // byPosition_, which decides there whether LP_REJ is bound.
    linesSql_ = InvoiceLinesSql(year_, byPosition).join(u'\n');
    OpenLines();
}

void DecreeBrowser::OpenLines() {
    // Closed before the test below, so with no current invoice the lines stay closed and Sums
    // gives zeros.
    lines_.close();
    data::DataSet& invoices = invoices_.dataSet();
    if (!invoices.active() || invoices.isEmpty() || invoices.recNo() < 0) return;
    data::OwnedList::Params params;
    // The parameters carry the names of the columns they are read from, so one name serves for
    // both.
    for (const char* name : {"NUMFAK", "DATA_FAKTURY", "KOD", "REJ", "ROKMC"})
        params.append({QString::fromLatin1(name), invoices.value(QString::fromLatin1(name))});
    if (byPosition_) params.append({QStringLiteral("LP_REJ"), invoices.value(QStringLiteral("LP_REJ"))});
    lines_.openOrThrow(linesSql_, params);
    lines_.dataSet().first();
}

// Walks by row number, so the cursor of the lines does not move. A null amount adds nothing: one
// line of 100.00 debit and one of 100.00 credit, each with the other side null, give 100.00,
// 100.00 and a difference of zero.
DecreeSums DecreeBrowser::Sums() {
    DecreeSums s;
    if (!lines_.dataSet().active()) return s;
    const int wn = lines_.dataSet().fieldIndex(QStringLiteral("KWOTA_WN"));
    const int ma = lines_.dataSet().fieldIndex(QStringLiteral("KWOTA_MA"));
    const int count = lines_.dataSet().recordCount();
    for (int r = 0; r < count; ++r) {
        const fb::Value& d = lines_.dataSet().valueAt(r, wn);
        const fb::Value& c = lines_.dataSet().valueAt(r, ma);
        if (!d.isNull()) s.debit += d.toMoney();
        if (!c.isNull()) s.credit += c.toMoney();
    }
    return s;
}

// With the list closed the row is passed as -1, which intAt answers with 0.
int DecreeBrowser::CurrentPackage() const {
    return intAt(invoices_.dataSet(), invoices_.dataSet().active() ? invoices_.dataSet().recNo() : -1,
                 QStringLiteral("NR_PACZKI"));
}

bool DecreeBrowser::IsCancelledAt(int row) const {
    return invoices_.dataSet().active() && intAt(invoices_.dataSet(), row, QStringLiteral("ANUL")) == 1;
}

bool DecreeBrowser::IsCancelled() const {
    return invoices_.dataSet().active() && IsCancelledAt(invoices_.dataSet().recNo());
}

InvoiceLabels DecreeBrowser::Labels() const {
    InvoiceLabels l;
    if (!invoices_.dataSet().active() || invoices_.dataSet().recNo() < 0) return l;
    const int row = invoices_.dataSet().recNo();
    const int t = invoices_.dataSet().fieldIndex(QStringLiteral("TRESC"));
    l.kind =
        core::DocumentKindName(intAt(invoices_.dataSet(), row, QStringLiteral("FV")),
                               intAt(invoices_.dataSet(), row, QStringLiteral("FANO")),
                               intAt(invoices_.dataSet(), row, QStringLiteral("STATUS_UE")),
                               t < 0 ? QString() : invoices_.dataSet().valueAt(row, t).toString().trimmed());
    if (IsCancelledAt(row)) l.status = QStringLiteral("ANULOWANO");
    if (intAt(invoices_.dataSet(), row, QStringLiteral("WSK_DEKR")) == 2)
        l.month = QStringLiteral("Dekrety w mcu poprzednim");
    return l;
}

bool DecreeBrowser::DeleteCurrentLine(core::TdmZapis& zapis) {
    core::Interaction& ui = core::interaction();
    if (!lines_.dataSet().active() || lines_.dataSet().isEmpty() || lines_.dataSet().recNo() < 0)
        return false;
    if (!core::UserRightGranted(QStringLiteral("P_104"))) {
        ui.message(QStringLiteral("Brak uprawnień do kasowania"));
        return false;
    }
    // Without the main data module the lock cannot be asked for, and this test is passed over.
    if (core::hasDmBazaFB() && core::dmBazaFB().IsRegisterLocked(registerNo_)) {
        ui.message(QStringLiteral("Rejestr zablokowany do wprowadzania danych "));
        return false;
    }
    if (!ui.confirm(QStringLiteral("Skasować ten rekord?"))) return false;

    const qint64 key = lines_.dataSet().value(QStringLiteral("KLUCZ")).toInt();
    const QString period = period_;
    const QString fk = QStringLiteral("FK_") + year_;
    fb::Database& db = zapis.database();
    const bool done = zapis.RunSave([&](core::Save& save) {
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(period);
        // The line as it stands in the save, not as the grid read it.
        const auto row = fb::readRow(db, tr,
                                     QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA, ROKMC FROM ") + fk +
                                         QStringLiteral(" WHERE KLUCZ=:K"),
                                     {{QStringLiteral("K"), key}});
        if (!row) return; // deleted meanwhile: nothing left to take out
        const QString linePeriod = row->at(3).toString().trimmed();
        // The viewed period was tested above; a line stored under another period has that one
        // tested too, because it is the month whose balance changes.
        if (linePeriod != period) save.refuseClosed(linePeriod);
        const core::Money debit = row->at(1).isNull() ? core::Money() : row->at(1).toMoney();
        const core::Money credit = row->at(2).isNull() ? core::Money() : row->at(2).toMoney();
        // Negated amounts take out what the line stands for: with ROKMC 2011.03, debit 100.00 and
        // credit null, year 2011 and month 3 get -100.00 and 0. The balance and the deletion below
        // use the save's one transaction, so that they change together.
        save.addToMonthBalance(linePeriod.left(4).toInt(), linePeriod.mid(5, 2).toInt(), 1, 0,
                               row->at(0).toString().trimmed(), -debit, -credit, true);
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + fk + QStringLiteral(" WHERE KLUCZ=:K"),
                    {{QStringLiteral("K"), key}});
    });
    // The window's own view is refreshed either way, so that it shows what the database holds.
    const int row = invoices_.dataSet().recNo();
    // The invoices are reopened with the statement and parameters the list already holds. The
    // cursor goes back by row number, not by key, and OpenLines then loads the lines of the
    // invoice that stands there.
    lines_.close();
    invoices_.openOrThrow(invoices_.sql(), invoices_.params());
    invoices_.dataSet().moveTo(row);
    OpenLines();
    return done;
}

} // namespace registers::decrees
