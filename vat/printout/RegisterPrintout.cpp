/*
 * Turns the choices of a VAT register printout into SQL, loads the rows into memory and builds
 * reports over them, or hands a data set to the spreadsheet exporter. Run calls Prepare, which
 * picks a path by printing style and rate layout, reads in a read-only transaction and builds; Run
 * then shows the result. The rate codes string steers the summed columns of the queries and the
 * columns of the reports alike, so both sides must change together. Reports keep pointers to this
 * object's rows and callbacks may query the database while printing, so both must outlive the
 * preview.
 */
#include "vat/printout/RegisterPrintout.h"
#include "platform/db/Binding.h"
#include "platform/report/PrintPort.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/NumberMask.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/RegisterType.h"
#include "core/params/Param.h"
#include "core/texts/DocumentKindNames.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/StandardPageHeader.h"
#include "vat/printout/RateChecklist.h"

#include <QDir>
#include <QFile>
#include <set>
#include <tuple>

namespace vat {

// A settable hook: the function is returned by reference, so another part of the program can
// assign it. Until then it is empty, which callers test before they call it.
std::function<void(data::DataSet&)>& SpreadsheetExport() {
    static std::function<void(data::DataSet&)> hook;
    return hook;
}

std::function<void(const RegisterChoices&, const RegisterSelection&)>& TextPrinterPrintout() {
    static std::function<void(const RegisterChoices&, const RegisterSelection&)> hook;
    return hook;
}

namespace {

const QString kAmountMaskRegisterPrintout = QStringLiteral("### ### ##0.00");
const char* const kRates[] = {"23", "22", "08", "07", "06", "05", "04", "03"};

QString vatCaption(const QString& code) {
    if (code == QLatin1String("23") || code == QLatin1String("22"))
        return QStringLiteral("VAT %1% ").arg(code);
    return QStringLiteral("VAT  %1%").arg(code);
}

bool styleShowsDocuments(const RegisterChoices& c) {
    return c.style == PrintStyle::Detailed || c.style == PrintStyle::Daily;
}

// "REJ," unless the registers are not split (outside the totals style).
QString registerPrefix(const RegisterChoices& c) {
    return c.noRegisterSplit && c.style != PrintStyle::Totals ? QString() : QStringLiteral("REJ,");
}

// Each sum keeps the name of the column it sums, so the report can read summed rows and single
// documents by the same field names. Some columns are summed whether ticked or not: 22, ZW, 00 and
// NP for both register kinds, and the eight columns listed at the end for purchases. The others
// follow the rate codes.
QString sumsList(const RegisterChoices& c, bool with07) {
    QString s = QStringLiteral("SUM(WARTOSC)As Wartosc,Sum(NETTO) as NETTO ,Sum(PODATEK) As Podatek ,"
                               "SUM(WAR_22)As War_22,Sum(Vat_22) as VAt_22 ");
    for (const char* r : kRates) {
        const QString code = QLatin1String(r);
        // 22 is already in the fixed part above; a second sum would give the statement two columns
        // of one name.
        if (code == QLatin1String("22")) continue;
        if (HasRate(c.rateCodes, code) || (with07 && code == QLatin1String("07")))
            s += QStringLiteral(",SUM(WAR_%1) As WAR_%1,SUM(VAT_%1) As VAT_%1").arg(code);
    }
    s += QStringLiteral(", SUM(WAR_ZW)As War_ZW,Sum(war_00) As War_00,Sum(War_NP) As WAR_NP ");
    if (HasRate(c.rateCodes, QStringLiteral("oo")))
        s += QStringLiteral(",SUM(WAR_oo) As WAR_oo,SUM(VAT_oo) As VAT_oo");
    if (c.sales && HasRate(c.rateCodes, QStringLiteral("KAUCJA")))
        s += QStringLiteral(",Sum(Kaucja) As Kaucja");
    if (!c.sales)
        for (const char* f : {"WAR_POTR_BEZPO", "VAT_POTR_BEZPO", "WAR_DO_ROZLICZ", "VAT_DO_ROZLICZ",
                              "WAR_BEZ_POTRAC", "VAT_BEZ_POTRAC", "WAR_WNMCU", "VAT_WNMCU"})
            s += QStringLiteral(",SUM(%1) As %1").arg(QLatin1String(f));
    return s;
}

QString fromClause(const RegisterChoices& c, const RegisterSelection& s, bool payments,
                   bool purchase = false) {
    // The arguments go by position, so their order must match the procedures. Both procedures are
    // called with the same list. Where payments are not wanted a literal 0 takes the place of
    // :TEZZAPL, and the statement then has no such parameter.
    return QStringLiteral(" FROM ") +
           (c.sales && !purchase ? QStringLiteral("P_REJSPRZ(") : QStringLiteral("P_REJZAK(")) +
           QString::number(s.dateKind) + QStringLiteral(",:PDATA1,:PDATA2,:nKod1,:nKod2,:PDATA3,:PDATA0,") +
           (payments ? QStringLiteral(":TEZZAPL") : QStringLiteral("0")) + QStringLiteral(",:PROKMC)");
}

QString dayColumn(const RegisterChoices& c) {
    return c.sales ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("DATA_WPLYWU");
}

// Appends the query's columns after whatever fields the source already has. A row must therefore
// start with its computed values and go on with the query's in column order. Names are stored in
// upper case.
void copyFields(const fb::Query& q, report::MemoryDataSource& ds) {
    for (int i = 0; i < q.fieldCount(); ++i)
        ds.addField(q.fieldInfo(i).name.toUpper(),
                    report::QueryDataSource::typeOf(fb::columnKind(q.fieldInfo(i))));
}

// A missing column counts as 0. The group query leaves out REJ or the kind columns when the
// printout is not split by them, and the keys then agree with the zeros that loadDocuments sets.
int intOf(const fb::Query& q, const char* name) {
    const int i = q.fieldIndex(QLatin1String(name));
    return i < 0 ? 0 : static_cast<int>(q.field(i).toInt());
}

// The same by a position found once (-1: no such column).
int intAt(const fb::Query& q, int i) {
    return i < 0 ? 0 : static_cast<int>(q.field(i).toInt());
}

QString textAt(const fb::Query& q, int i) {
    return i < 0 ? QString() : q.field(i).toString().trimmed();
}

// A column the text cannot do without: a missing one is refused by name.
const fb::Value& valueAt(const fb::Query& q, int i, const char* name) {
    return i < 0 ? q.field(QLatin1String(name)) : q.field(i);
}

report::Style styleOf(int size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style st;
    st.size = size;
    st.bold = bold;
    st.align = align;
    return st;
}

} // namespace

// One list serves all the statements, although some lack a few of the names, such as TEZZAPL. A
// new statement can use any of these names without a list of its own, but the GRP_ values of a
// single group are not added here.
fb::Params PrintoutParams(const RegisterChoices& c, const RegisterSelection& s, bool payments,
                          bool smallRange) {
    fb::Params p;
    p.append({QStringLiteral("PDATA1"), fb::Value(c.from)});
    p.append({QStringLiteral("PDATA2"), fb::Value(c.to)});
    p.append({QStringLiteral("nKod1"), fb::Value(s.codeFrom)});
    // A negative codeTo stands for no upper limit and is replaced by a number of nines: eight of
    // them with smallRange, nine without. A codeTo of 0 is a real limit and is passed as it is.
    p.append(
        {QStringLiteral("nKod2"), fb::Value(s.codeTo >= 0 ? s.codeTo : (smallRange ? 99999999 : 999999999))});
    // Without a valid payment date, payments count up to the last day of the printed range.
    p.append({QStringLiteral("PDATA3"), fb::Value(c.paymentDate.isValid() ? c.paymentDate : c.to)});
    p.append({QStringLiteral("PDATA0"), fb::Value(core::ZeroDate())});
    p.append({QStringLiteral("TEZZAPL"), fb::Value(payments ? 1 : 0)});
    p.append({QStringLiteral("PROKMC"), fb::Value(c.period)});
    p += s.params;
    return p;
}

// Gives the columns from left to right; a column's second field, where set, is printed below the
// first. Codes "2308ZWNP" give three columns: WAR_23 over VAT_23, WAR_08 over VAT_08, and WAR_ZW
// over WAR_NP. The number of columns sets the width of the table, so the pairs also save space.
QList<RateColumn> RateColumns(const RegisterChoices& c, bool totals) {
    QList<RateColumn> out;
    for (const char* r : kRates) {
        const QString code = QLatin1String(r);
        if (HasRate(c.rateCodes, code))
            out << RateColumn{QStringLiteral("WAR_") + code,
                              QStringLiteral("WART.") + code + QStringLiteral("%"),
                              QStringLiteral("VAT_") + code, vatCaption(code)};
    }
    const bool zw = HasRate(c.rateCodes, QStringLiteral("ZW"));
    const bool np = HasRate(c.rateCodes, QStringLiteral("NP"));
    const RateColumn zero{QStringLiteral("WAR_00"), QStringLiteral("WART.00%"), {}, {}};
    if (zw)
        out << RateColumn{QStringLiteral("WAR_ZW"), QStringLiteral("WART.ZW"),
                          np ? QStringLiteral("WAR_NP") : QString(),
                          np ? QStringLiteral("WART.NP") : QString()};
    // NP without ZW stands before the 00 column in the totals report and after it in the main one,
    // hence the two tests around the 00 line.
    if (totals && !zw && np) out << RateColumn{QStringLiteral("WAR_NP"), QStringLiteral("WART.NP"), {}, {}};
    if (HasRate(c.rateCodes, QStringLiteral("00"))) out << zero;
    if (!totals && !zw && np) out << RateColumn{QStringLiteral("WAR_NP"), QStringLiteral("WART.NP"), {}, {}};
    if (HasRate(c.rateCodes, QStringLiteral("oo")))
        out << RateColumn{QStringLiteral("WAR_oo"), QStringLiteral("Odwr.Obc"),
                          c.noVatOo ? QString() : QStringLiteral("VAT_oo"),
                          c.noVatOo ? QString() : QStringLiteral("VAT OO")};
    if (c.sales && HasRate(c.rateCodes, QStringLiteral("KAUCJA")))
        out << RateColumn{QStringLiteral("KAUCJA"), QStringLiteral("KAUCJA"), {}, {}};
    if (!c.sales) {
        // Ties the three-letter codes made by RateCodes to the columns of the purchase procedure.
        // MonthlyQuerySql holds a like table, so a new pair belongs in both, and in sumsList.
        const struct {
            const char *code, *w, *wc, *v, *vc;
        } pairs[] = {{"VPB", "WAR_POTR_BEZPO", "W.P.BEZPO", "VAT_POTR_BEZPO", "V.P.BEZPO"},
                     {"VDR", "WAR_DO_ROZLICZ", "W.D.ROZLICZ", "VAT_DO_ROZLICZ", "V.D.ROZLICZ"},
                     {"VBP", "WAR_BEZ_POTRAC", "W.B.POTRAC", "VAT_BEZ_POTRAC", "V.B.POTRAC"},
                     {"VNM", "WAR_WNMCU", "W.W.NAST.MCU", "VAT_WNMCU", "V.W.NAST.MCU"}};
        for (const auto& p : pairs)
            if (HasRate(c.rateCodes, QLatin1String(p.code)))
                out << RateColumn{QLatin1String(p.w), QLatin1String(p.wc), QLatin1String(p.v),
                                  QLatin1String(p.vc)};
    }
    return out;
}

// Gives one row of sums per register and kind. It serves two ends: its groups tell loadDocuments
// which ones to keep, and with totalsOnly or the totals style its rows are the totals report.
QString GroupQuerySql(const RegisterChoices& c, const RegisterSelection& s, bool totalsOnly) {
    const QString prefix = totalsOnly ? QStringLiteral("REJ,") : registerPrefix(c);
    QString sql = QStringLiteral("SELECT ") + prefix +
                  (c.splitKinds ? QStringLiteral("FV,FANO,Status_ue, ") : QString()) + sumsList(c, false) +
                  fromClause(c, s, false) + s.condition;
    const bool totals = totalsOnly || c.style == PrintStyle::Totals;
    if (totals) {
        // Positions in the select list: REJ is 1 and FV, FANO and Status_ue are 2 to 4. That holds
        // because prefix is "REJ," in both cases that lead here; without it position 4 would be a
        // SUM.
        const QString list = c.splitKinds ? QStringLiteral("1,2,3,4") : QStringLiteral("1");
        sql += QStringLiteral(" Group by ") + list;
        // Only the totals style joins the purchase registers in; the running totals behind a
        // detailed sales register stay with the sales procedure.
        if (c.sales && c.withPurchaseRegisters && c.style == PrintStyle::Totals) {
            // The purchase registers chosen with the sales ones, under the same condition;
            // what only sales rows carry is taken as none.
            QString purchase = QStringLiteral("SELECT ") + prefix +
                               (c.splitKinds ? QStringLiteral("FV,FANO,Status_ue, ") : QString()) +
                               sumsList(c, false) + fromClause(c, s, false, true) + s.condition;
            // Works on the exact text that sumsList writes, so a change of spelling or spacing
            // there must be repeated here. The zero keeps the column in place, because both halves
            // of a UNION need the same number of columns.
            purchase.replace(QStringLiteral(",Sum(Kaucja) As Kaucja"),
                             QStringLiteral(",SUM(CAST(0 AS NUMERIC(12,2))) As Kaucja"));
            // Again an exact match, this time on the selection's condition: the ZATW_POP test is
            // taken out of the purchase half.
            purchase.replace(QStringLiteral(" AND (ZATW_POP=1)"), QString());
            sql += QStringLiteral(" UNION ") + purchase + QStringLiteral(" Group by ") + list;
        }
        sql += QStringLiteral(" Order by ") + list;
    } else if (!prefix.isEmpty()) {
        sql += c.splitKinds ? QStringLiteral(" Group by REJ,fv,fano,Status_UE Order by REJ,fv,fano,Status_UE")
                            : QStringLiteral(" Group by rej Order by rej");
    } else if (c.splitKinds) {
        sql += QStringLiteral(" Group by fv,fano,Status_UE Order by FV,fano,Status_UE");
    }
    // Reached without a GROUP BY when there are neither registers nor kinds to split by; the
    // statement then gives a single row of sums.
    return sql;
}

// With allGroups the statement covers every chosen register and kind in one pass, sorted by group
// first. Without it, it reads a single group and expects GRP_REJ when registers are split, and
// GRP_FV, GRP_FANO and GRP_UE when kinds are, values that PrintoutParams does not add.
QString DocumentQuerySql(const RegisterChoices& c, const RegisterSelection& s, bool allGroups) {
    const bool daily = c.style == PrintStyle::Daily;
    const QString prefix = registerPrefix(c);
    const QString day = dayColumn(c);
    const QString kinds = c.splitKinds ? QStringLiteral("FV,FANO,Status_Ue,") : QString();
    QString sql;
    if (daily)
        sql = QStringLiteral("select ") + prefix + kinds + day + QStringLiteral(",") + sumsList(c, true);
    else
        sql = QStringLiteral("select * ");
    // rowCondition follows "where" directly, so it must not be empty; the later parts each bring
    // their own "and".
    sql += fromClause(c, s, c.payments) + QStringLiteral(" where ") + s.rowCondition;
    if (c.noRegisterSplit || allGroups)
        sql += QStringLiteral(" and (") + s.registerList + QStringLiteral(")");
    else
        sql += QStringLiteral(" and rej=:GRP_REJ");
    // Over all groups the kinds are limited by documentCondition alone; for one group its FV, FANO
    // and Status_Ue are tested as well. An empty documentCondition is left out, since "and ( )" is
    // not valid SQL.
    if (!c.splitKinds || allGroups) {
        if (!s.documentCondition.isEmpty())
            sql += QStringLiteral(" and (") + s.documentCondition + QStringLiteral(" )");
    } else if (!s.documentCondition.isEmpty()) {
        sql += QStringLiteral(" and fv=:GRP_FV and FANO=:GRP_FANO and Status_Ue=:GRP_UE and (") +
               s.documentCondition + QStringLiteral(" )");
    } else {
        sql += QStringLiteral(" and fv=:GRP_FV and FANO=:GRP_FANO and status_Ue=:GRP_UE  ");
    }
    if (!s.unusualCondition.isEmpty()) sql += QStringLiteral(" and ") + s.unusualCondition;
    // Over every group at once the rows come in the order of the groups first.
    const QString groupOrder = allGroups ? prefix + kinds : QString();
    if (daily) {
        // The grouped columns must be the same as the unsummed ones in the select list above, or
        // the database refuses the statement.
        sql += QStringLiteral(" Group by ") + prefix + kinds + day;
        if (allGroups)
            sql += QStringLiteral(" Order by ") + groupOrder + day;
        else
            sql += c.splitKinds ? QStringLiteral(" Order by ") + prefix + QStringLiteral("FV,FANO,") + day
                                : QStringLiteral(" Order by ") + day;
        return sql;
    }
    // Indexed by the chosen sort. buildMain relies on these texts: it groups by day for 0, 1 and
    // 5, the orders that begin with a date.
    static const char* const orders[] = {
        "data_wplywu,lp_rej", "data_faktury,lp_rej", "lp_rej", "Numfak", "nr_dok", "data_faktury,Numfak"};
    const int sort = c.sort >= 0 && c.sort < 6 ? c.sort : 0;
    sql += QStringLiteral(" Order by ") + groupOrder + QLatin1String(orders[sort]);
    return sql;
}

// Gives a row per month, register and kind for the exporter. The rows go out as they are, with no
// report to choose columns, so a rate that is not ticked is left out of the select list here.
QString MonthlyQuerySql(const RegisterChoices& c, const RegisterSelection& s) {
    QString sql =
        QStringLiteral("SELECT MIESIAC,REJ,NAZWAREJ,FV,RODZAJ,SUM(WARTOSC) As WARTOSC,SUM(NETTO) As NETTO,"
                       "SUM(PODATEK) As PODATEK");
    for (const char* r : {"23", "22", "08", "07", "06", "05", "03"}) {
        const QString code = QLatin1String(r);
        if (HasRate(c.rateCodes, code))
            sql += QStringLiteral(",SUM(WAR_%1) As WAR_%1,SUM(VAT_%1) As VAT_%1").arg(code);
    }
    for (const char* r : {"ZW", "NP", "00"})
        if (HasRate(c.rateCodes, QLatin1String(r)))
            sql += QStringLiteral(",SUM(WAR_%1) As WAR_%1").arg(QLatin1String(r));
    if (HasRate(c.rateCodes, QStringLiteral("oo"))) {
        sql += QStringLiteral(",SUM(WAR_oo) As WAR_oo");
        if (!c.noVatOo) sql += QStringLiteral(",SUM(VAT_oo) As VAT_oo");
    }
    if (!c.sales) {
        const struct {
            const char *code, *w, *v;
        } pairs[] = {{"VPB", "WAR_POTR_BEZPO", "VAT_POTR_BEZPO"},
                     {"VDR", "WAR_DO_ROZLICZ", "VAT_DO_ROZLICZ"},
                     {"VBP", "WAR_BEZ_POTRAC", "VAT_BEZ_POTRAC"},
                     {"VNM", "WAR_WNMCU", "VAT_WNMCU"}};
        for (const auto& p : pairs)
            if (HasRate(c.rateCodes, QLatin1String(p.code)))
                sql += QStringLiteral(",SUM(%1) As %1,SUM(%2) As %2")
                           .arg(QLatin1String(p.w), QLatin1String(p.v));
    }
    // The first argument picks the register kind, 2 for sales and 1 for purchases. GROUP BY 1 to 5
    // means the five plain columns at the head of the select list; a further plain column would
    // have to be added to both.
    sql += QStringLiteral(" FROM P_REJESTRY_SMCA(") + (c.sales ? QStringLiteral("2") : QStringLiteral("1")) +
           QStringLiteral(",:PDATA1,:PDATA2,:nKod1,:nKod2)") + s.condition +
           QStringLiteral(" GROUP BY 1,2,3,4,5 ORDER BY MIESIAC,REJ,NAZWAREJ,FV,RODZAJ");
    return sql;
}

// buildOneRow groups by register, FV, FANO and invoice date, or by date alone, and this order
// keeps the rows of a group together in both cases.
QString OneRowQuerySql(const RegisterChoices& c, const RegisterSelection& s) {
    return QStringLiteral("SELECT * ") + fromClause(c, s, false) + s.condition +
           (c.splitKinds ? QStringLiteral(" order by rej,FV,FANO,DATA_FAKTURY,NUMFAK")
                         : QStringLiteral(" order by DATA_FAKTURY"));
}

QString KindTitle(const RegisterChoices& c, int fv, int fano, int statusUe) {
    if (!c.splitKinds) return c.kinds.dokWz ? QStringLiteral("DOKUMENTY WZ") : QString();
    // The order of the two changes matters: 11 becomes 111 first, so a sales kind 1 that turns
    // into 11 on the next step stays 11 and is not taken for the PZ case.
    int kind = fv;
    if (kind == 11 && c.kinds.pz) kind = 111;
    if (c.sales && kind == 1 && c.mpFrom.isValid() && c.from >= c.mpFrom) kind = 11;
    return core::DocumentKindGroupTitle(kind, fano, statusUe);
}

RegisterPrintout::RegisterPrintout(fb::Database& db, RegisterChoices choices, RegisterSelection selection)
    : db_(db), c_(std::move(choices)), s_(std::move(selection)) {
    // Settles choices that depend on one another once, so that the loading and building code can
    // test single flags. With exactly one register there is nothing to merge, so the split stays
    // on and its number and name are printed.
    oneRegister_ = c_.registers.size() == 1;
    if (oneRegister_) c_.noRegisterSplit = false;
    // Running totals belong to the detailed style, so composite_ is set for no other.
    if (c_.style != PrintStyle::Detailed) c_.runningTotals = false;
    if (!styleShowsDocuments(c_)) c_.payments = false;
    if (c_.sales) {
        QVariant v;
        core::ParamStore().ReadGlobalValue(QStringLiteral("CzyDrukWartAnulRej"), QStringLiteral("SPRZEDAZ"),
                                           false, core::KindBoolean, v);
        cancelledAmounts_ = v.toBool();
    }
}

RegisterPrintout::~RegisterPrintout() = default;

// Leaves the last statement in the program's folder, for administrators alone. The file is
// overwritten by each printout, and a file that cannot be opened is passed over, so this does not
// stop the printing.
void RegisterPrintout::writeDebugText(const QString& name, const QString& sql) const {
    if (!core::g().IsAdministrator) return;
    QFile f(QDir(core::ParamStore().ProgramDir()).filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(sql.toUtf8());
}

// Runs while the report prints, after Prepare has committed, so it opens a short transaction of
// its own. Zero is the answer for purchases, for a sales register with the setting off, for a
// package without lines and for a failed query.
core::Decimal RegisterPrintout::cancelledAmount(int package, const QString& field) const {
    if (!c_.sales || !cancelledAmounts_) return core::Decimal();
    try {
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        // A table name cannot be a bound parameter, so the year goes into the statement's text
        // through checkedYear. It is the year of the active period.
        const QString table =
            QStringLiteral("MAGA") + core::checkedYear(db_, tr, core::ActivePeriod().left(4));
        QString sql;
        fb::Params p{{QStringLiteral("NR_PACZKI"), fb::Value(package)}};
        // The field name carries the question: "WAR_23" sums WARTOSC and "VAT_23" sums PODATEK,
        // both over the lines with KOD_VAT "23", the two characters from position 4.
        if (field.startsWith(QLatin1String("WAR_")) || field.startsWith(QLatin1String("VAT_"))) {
            sql = QStringLiteral("Select SUM(") +
                  (field.startsWith(QLatin1String("WAR_")) ? QStringLiteral("WARTOSC")
                                                           : QStringLiteral("PODATEK")) +
                  QStringLiteral(") As Wartosc FROM ") + table +
                  QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI AND KOD_VAT=:KOD_VAT");
            p.append({QStringLiteral("KOD_VAT"), fb::Value(field.mid(4, 2))});
        } else {
            const QString column = field == QLatin1String("WART_BRUTTO") ? QStringLiteral("WART_BRUTTO")
                                   : field == QLatin1String("PODATEK")   ? QStringLiteral("PODATEK")
                                                                         : QStringLiteral("WARTOSC");
            sql = QStringLiteral("Select SUM(") + column + QStringLiteral(") As Wartosc FROM ") + table +
                  QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI");
        }
        const auto row = fb::readRow(db_, tr, sql, p);
        tr.commit();
        // SUM over no rows gives null rather than zero, which has to be turned into a zero here.
        return row && !row->front().isNull() ? row->front().toDecimal() : core::Decimal();
    } catch (const std::exception&) {
        return core::Decimal();
    }
}

// Where the columns that the row texts and group keys read sit in the
// documents' query, found once: found by name on every row, each a
// case-insensitive comparison with up to a hundred column names, they cost
// more than copying the row.
struct RegisterPrintout::DocumentColumns {
    // A column the query lacks gets -1, which intAt and textAt turn into 0 or an empty text. The
    // positions hold for this query's column list only, so they are found again for each load.
    explicit DocumentColumns(const fb::Query& q)
        : rej(find(q, "REJ")), fv(find(q, "FV")), fano(find(q, "FANO")), statusUe(find(q, "STATUS_UE")),
          kod(find(q, "KOD")), nrGosp(find(q, "NR_GOSP")), nazwa(find(q, "NAZWA")),
          miejsce(find(q, "MIEJSCE")), ulica(find(q, "ULICA")), numPoFak(find(q, "NUMPOFAK")),
          dataFakor(find(q, "DATA_FAKOR")), jakPlaci(find(q, "JAKPLACI")), zaplata(find(q, "ZAPLATA")),
          dataZapl(find(q, "DATA_ZAPL")), dowZapl(find(q, "DOW_ZAPL")), termZapl(find(q, "TERM_ZAPL")),
          kontoBank(find(q, "KONTO_BANK")) {}
    static int find(const fb::Query& q, const char* name) { return q.fieldIndex(QLatin1String(name)); }
    int rej, fv, fano, statusUe, kod, nrGosp, nazwa, miejsce, ulica, numPoFak, dataFakor, jakPlaci, zaplata,
        dataZapl, dowZapl, termZapl, kontoBank;
};

QString RegisterPrintout::contractorText(fb::Transaction& tr, const DocumentColumns& at, const fb::Query& q) {
    QString prefix;
    // For purchases of kind 6 the card is read once per document, to put PESEL and NR_GOSP before
    // the name; other kinds need no query.
    if (!c_.sales && intAt(q, at.fv) == 6) {
        // The listing gives the farm number only for documents without a copied
        // name; the card holds it for the others.
        const auto card =
            fb::readRow(db_, tr, QStringLiteral("Select PESEL, NR_GOSP from KARTOD WHERE KOD=:KOD"),
                        {{QStringLiteral("KOD"), fb::Value(intAt(q, at.kod))}});
        QString gosp = textAt(q, at.nrGosp);
        // The document's own number wins; the card fills in only where it is blank.
        if (gosp.isEmpty() && card && !card->at(1).isNull()) gosp = card->at(1).toString().trimmed();
        const QString p = card && !card->front().isNull() ? card->front().toString().trimmed() : QString();
        prefix =
            QStringLiteral("Pesel:") + p + (gosp.isEmpty() ? QStringLiteral("    ") : QStringLiteral("  "));
        if (!gosp.isEmpty()) prefix += QStringLiteral("Nr gosp:") + gosp + QStringLiteral("    ");
    }
    return prefix + textAt(q, at.nazwa) + QStringLiteral("  ") + textAt(q, at.miejsce) + QStringLiteral(" ") +
           textAt(q, at.ulica);
}

// Fills docs_ with one row per document, or per day in the daily style, each led by seven computed
// fields: four group keys and three texts. buildMain groups by the keys and prints the texts, so
// it does not need to know which splits were left out of the query.
void RegisterPrintout::loadDocuments(fb::Transaction& tr) {
    // The groups of the group query matter only where it leaves groups out
    // (all documents of a group zero); otherwise every group the documents
    // fall into is one of them.
    struct GroupKey {
        int rej, fv, fano, ue;
        bool operator<(const GroupKey& o) const {
            return std::tie(rej, fv, fano, ue) < std::tie(o.rej, o.fv, o.fano, o.ue);
        }
    };
    // A split that is off is missing from the select list or of no interest, so its key is set to
    // 0 for every row. A constant key causes no group break, and the same report code serves all
    // combinations.
    const bool byRegister = !registerPrefix(c_).isEmpty();
    const bool byKind = c_.splitKinds;
    std::set<GroupKey> allowed;
    const QString groupSql = GroupQuerySql(c_, s_);
    writeDebugText(QStringLiteral("q1.txt"), groupSql);
    // The group query runs only for skipZero, although its text is saved for administrators either
    // way. The set holds the groups it returned, and a document whose key is not in it is dropped
    // below.
    if (c_.skipZero) {
        fb::Query groups(db_, tr);
        groups.setSql(groupSql);
        fb::bindPresent(groups, PrintoutParams(c_, s_, false, false));
        for (groups.open(); !groups.eof(); groups.next())
            allowed.insert({intOf(groups, "REJ"), intOf(groups, "FV"), intOf(groups, "FANO"),
                            intOf(groups, "STATUS_UE")});
        groups.close();
    }

    // The documents of every group in one statement, in the order of the groups.
    const QString docSql = DocumentQuerySql(c_, s_, true);
    writeDebugText(QStringLiteral("q2.txt"), docSql);
    fb::Query docs(db_, tr);
    docs.setSql(docSql);
    fb::bindPresent(docs, PrintoutParams(c_, s_, c_.payments, true));
    docs.open();
    // These fields and the three texts after them must be declared in the order in which the row
    // is filled below, before copyFields adds the query's columns. The 7 in the reserve counts
    // them.
    for (const char* f : {"GRP_REJ", "GRP_FV", "GRP_FANO", "GRP_UE"})
        docs_.addField(QLatin1String(f), report::FieldType::Integer);
    docs_.addField(QStringLiteral("TXT_KONTR"), report::FieldType::Text);
    docs_.addField(QStringLiteral("TXT_KOREKTA"), report::FieldType::Text);
    docs_.addField(QStringLiteral("TXT_ZAPL"), report::FieldType::Text);
    copyFields(docs, docs_);
    const bool detailed = c_.style == PrintStyle::Detailed;
    const DocumentColumns at(docs);
    for (; !docs.eof(); docs.next()) {
        const GroupKey k{byRegister ? intAt(docs, at.rej) : 0, byKind ? intAt(docs, at.fv) : 0,
                         byKind ? intAt(docs, at.fano) : 0, byKind ? intAt(docs, at.statusUe) : 0};
        if (c_.skipZero && !allowed.count(k)) continue;
        // Sized once: grown value by value, a row of a hundred columns was
        // moved seven times over, which cost more than the server's fetch.
        std::vector<fb::Value> row;
        row.reserve(7 + static_cast<size_t>(docs.fieldCount()));
        row.insert(row.end(), {fb::Value(k.rej), fb::Value(k.fv), fb::Value(k.fano), fb::Value(k.ue)});
        // The daily statement returns only keys, day and sums, so there is no contractor or
        // payment to describe. Empty texts take the three places, or the query's values would
        // slide into the wrong fields.
        if (detailed) {
            row.emplace_back(contractorText(tr, at, docs));
            const bool correction = intAt(docs, at.fano) != 0;
            row.emplace_back(correction
                                 ? QStringLiteral("Dotyczy f-ry:") + textAt(docs, at.numPoFak) +
                                       QStringLiteral(" z dnia:") +
                                       core::FormatDateDMY(valueAt(docs, at.dataFakor, "DATA_FAKOR").toDate())
                                 : QStringLiteral("   "));
            row.emplace_back(c_.payments ? paymentText(tr, at, docs) : QString());
        } else {
            row.emplace_back(QString());
            row.emplace_back(QString());
            row.emplace_back(QString());
        }
        for (int i = 0; i < docs.fieldCount(); ++i)
            row.push_back(docs.field(i));
        docs_.addRow(std::move(row));
    }
    docs.close();
}

// The name of a payment method is looked up once and kept by number. An unknown method is kept as
// an empty text, so it does not cause a query for each document either.
QString RegisterPrintout::paymentText(fb::Transaction& tr, const DocumentColumns& at, const fb::Query& docs) {
    const int method = intAt(docs, at.jakPlaci);
    auto it = paymentMethods_.find(method);
    if (it == paymentMethods_.end()) {
        const auto r = fb::readRow(db_, tr, QStringLiteral("select opis from fzapl where jakplaci=:J"),
                                   {{QStringLiteral("J"), fb::Value(method)}});
        it = paymentMethods_
                 .emplace(method, r && !r->front().isNull() ? r->front().toString().trimmed() : QString())
                 .first;
    }
    // Amount and dates are read through valueAt, which names a missing column, while the texts
    // read through textAt are simply left blank.
    return QStringLiteral("Zapłata: ") +
           core::FormatNumberMask(valueAt(docs, at.zaplata, "ZAPLATA").toDecimal(),
                                  QStringLiteral("# ##0.00")) +
           QStringLiteral("  Data zapłaty: ") +
           core::FormatDateDMY(valueAt(docs, at.dataZapl, "DATA_ZAPL").toDate()) + QStringLiteral("  ") +
           textAt(docs, at.dowZapl) + QStringLiteral("  Termin zapłaty: ") +
           core::FormatDateDMY(valueAt(docs, at.termZapl, "TERM_ZAPL").toDate()) + QStringLiteral("_") +
           it->second + QStringLiteral("  ") + textAt(docs, at.kontoBank);
}

// Works on a copy with another start date, so c_ keeps the printed range. The composite passes the
// first day of the month to get the sums from there to the end of the range.
void RegisterPrintout::loadTotals(fb::Transaction& tr, const QDate& from) {
    RegisterChoices c = c_;
    c.from = from;
    fb::Query q(db_, tr);
    q.setSql(GroupQuerySql(c, s_, true));
    fb::bindPresent(q, PrintoutParams(c, s_, false, false));
    q.open();
    // Fields are declared even when no row follows, so buildTotals can ask for REJ on an empty
    // result.
    copyFields(q, totalsRows_);
    while (!q.eof()) {
        totalsRows_.addRow(q.row());
        q.next();
    }
    q.close();
}

// Does nothing without an exporter. The data set reads through the caller's transaction, so it is
// closed here, before Prepare commits.
void RegisterPrintout::exportDocuments(fb::Transaction& tr) {
    if (!SpreadsheetExport()) return;
    // The document rows of the whole selection, whatever the printout sums.
    RegisterChoices rows = c_;
    // The detailed style selects whole rows instead of sums, and payments off puts the literal 0
    // into the call. The change is made on a copy, so the printout itself is unaffected.
    rows.style = PrintStyle::Detailed;
    rows.payments = false;
    data::DataSet ds;
    ds.setDatabase(&db_, &tr);
    ds.setSql(DocumentQuerySql(rows, s_, true));
    data::bind(ds, PrintoutParams(rows, s_, false, true));
    ds.open();
    SpreadsheetExport()(ds);
    ds.close();
}

// Tries the paths in a fixed order: monthly export, totals, rates as lines, one row per invoice,
// and last the register with rate columns. The first two go by style and win over the rate layout.
// Each path that builds a report answers an empty result with a message, the last one only when
// the registers are split.
PrintOutcome RegisterPrintout::Prepare() {
    fb::Transaction tr(db_, fb::ReadOnlyOptions());
    if (c_.style == PrintStyle::Monthly) {
        core::g().ExportFileName = c_.sales ? QStringLiteral("REJSPRZ.XLS") : QStringLiteral("REJZAK.XLS");
        data::DataSet ds;
        ds.setDatabase(&db_, &tr);
        ds.setSql(MonthlyQuerySql(c_, s_));
        data::bind(ds, PrintoutParams(c_, s_, false, false));
        ds.open();
        if (SpreadsheetExport()) SpreadsheetExport()(ds);
        ds.close();
        tr.commit();
        return PrintOutcome::Exported;
    }
    if (c_.style == PrintStyle::Totals) {
        loadTotals(tr, c_.from);
        if (totalsRows_.rowCount() == 0) {
            tr.commit();
            core::interaction().message(QStringLiteral("BRAK DANYCH"));
            return PrintOutcome::NoData;
        }
        buildTotals(false);
        tr.commit();
        return PrintOutcome::Previewed;
    }
    if (c_.rates == RateLayout::Lines) {
        // Everything the report needs is in memory once the rows are loaded, so the transaction
        // can end before the report is built.
        loadLines(tr);
        tr.commit();
        if (lineRows_.rowCount() == 0) {
            core::interaction().message(QStringLiteral("BRAK DANYCH"));
            return PrintOutcome::NoData;
        }
        buildLines();
        return PrintOutcome::Previewed;
    }
    if (c_.rates == RateLayout::OneRow) {
        loadOneRow(tr);
        tr.commit();
        if (oneRowDocs_.rowCount() == 0) {
            core::interaction().message(QStringLiteral("BRAK DANYCH"));
            return PrintOutcome::NoData;
        }
        buildOneRow();
        return PrintOutcome::Previewed;
    }
    loadDocuments(tr);
    if (!c_.noRegisterSplit && docs_.rowCount() == 0) {
        tr.commit();
        core::interaction().message(QStringLiteral("BRAK DANYCH"));
        return PrintOutcome::NoData;
    }
    // The spreadsheet comes in addition to the preview here, and needs the transaction still open.
    if (c_.xls) exportDocuments(tr);
    if (c_.runningTotals) {
        // For a range from the 11th to the 20th the totals run from the 1st to the 20th of the
        // month.
        loadTotals(tr, QDate(c_.from.year(), c_.from.month(), 1));
        composite_ = true;
    }
    tr.commit();
    buildMain();
    if (composite_) buildTotals(true);
    return PrintOutcome::Previewed;
}

// Only a result that Prepare has built is shown; a monthly export or an empty result ends here.
// The composite is previewed directly, a single report only when a print port is set.
PrintOutcome RegisterPrintout::Run() {
    const PrintOutcome o = Prepare();
    if (o != PrintOutcome::Previewed) return o;
    if (composite_) {
        report::showPreview(compositeReport());
    } else if (report::printPort()) {
        report::showPreview(*shownReport());
    }
    return o;
}

// Lists the reports in printing order, the register first and its totals after it. The pointers
// are borrowed from main_ and totals_, so the composite must not outlive this object.
report::CompositeReport RegisterPrintout::compositeReport() {
    report::CompositeReport r;
    r.title = main_ ? main_->title : QString();
    if (main_) r.reports.push_back(main_.get());
    if (totals_) r.reports.push_back(totals_.get());
    return r;
}

// Outside the composite Prepare builds a single report, so the first one found is the one to show.
// The result is null when nothing was built.
report::Report* RegisterPrintout::shownReport() {
    if (lines_) return lines_.get();
    if (oneRow_) return oneRow_.get();
    return main_ ? main_.get() : totals_.get();
}

namespace {

void pageHeader(report::Report& r, const RegisterChoices& c, bool signature) {
    report::Band& h = r.pageHeader();
    h.height = 30;
    const report::Style st = styleOf(7);
    report::StandardPageHeader{.dateAt = QRectF(0, 0, 200, 12),
                               .dateStyle = st,
                               .firm = c.companyName,
                               .firmAt = QRectF(210, 0, 400, 12),
                               .firmStyle = styleOf(8, true),
                               .pageAt = QRectF(0, 14, 120, 12),
                               .pageStyle = st,
                               .pagePrefix = QStringLiteral("Strona nr. ")}
        .addTo(h);
    if (signature) h.addLabel(core::ProgramSignature(), QRectF(210, 14, 300, 12), st);
}

} // namespace

// Lays out the register with rate columns over docs_. Fixed columns fill the width up to 350 and
// the rate columns follow, each width + 1 apart. Captions, amounts and every kind of sum walk the
// same list with the same step, so they stay under one another; a change of the step must be made
// in all of them.
void RegisterPrintout::buildMain() {
    main_ = std::make_unique<report::Report>();
    report::Report& r = *main_;
    r.name = QStringLiteral("QRrejZak");
    r.title = r.name;
    r.setDataSource(&docs_);
    const int fs = c_.fontSize;
    // line is the distance between two printed lines, h the height given to one field. At size 7 a
    // footer of two lines is 2 * 12 + 6 = 30 high.
    const qreal line = fs == 7 ? 12 : (fs == 8 ? 13 : 14);
    const qreal h = fs == 7 ? 11 : (fs == 8 ? 15 : 16);
    const report::Style text = styleOf(fs);
    const report::Style num = styleOf(fs, false, Qt::AlignRight);
    const report::Style bold = styleOf(fs, true);
    const report::Style boldNum = styleOf(fs, true, Qt::AlignRight);
    const bool daily = c_.style == PrintStyle::Daily;
    const qreal width = c_.columnWidth > 0 ? c_.columnWidth : 70;

    // Columns: rate columns from 350 on.
    const QList<RateColumn> cols = RateColumns(c_, false);
    // cursor_ is the right edge of the table. Five columns of 70 end at 350 + 5 * 71 = 705 and
    // still fit the portrait limit of 710; a sixth ends at 776 and turns the page to landscape,
    // whatever was chosen.
    cursor_ = 350 + cols.size() * (width + 1);
    const bool portrait = !c_.landscape && cursor_ < 710;
    r.page.orientation = portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    r.page.marginsMm = QMarginsF(8, 8, 8, 8);
    pageHeader(r, c_, true);

    // Which second date and captions the lines take.
    QString firstDate = QStringLiteral("DATA_FAKTURY");
    QString secondDate = c_.sales ? QStringLiteral("DATA_DWP") : QStringLiteral("DATA_WPLYWU");
    QString secondCaption = c_.sales ? QStringLiteral("DATA SPRZED.") : QStringLiteral("DATA WPŁYWU");
    if (c_.dateChoice == 1) {
        secondDate = QStringLiteral("DATA_POP");
        secondCaption = QStringLiteral("DATA POP");
    }
    // The day groups need the date that the sort order begins with. For purchases that is
    // DATA_WPLYWU for sort 0 and DATA_FAKTURY for sorts 1 and 5.
    dayField_ = QStringLiteral("DATA_WPLYWU");
    QString dayCaption = QStringLiteral("DATA WPŁYWU");
    if (c_.sales && c_.sort == 0) dayCaption = QStringLiteral("DATA SPRZEDAŻY");
    if (c_.sort == 1 || c_.sort == 5 || c_.sales) {
        if (c_.sort != 0 || c_.sales) dayField_ = QStringLiteral("DATA_FAKTURY");
        if (c_.sort == 1 || c_.sort == 5) dayCaption = QStringLiteral("DATA FAKTURY");
    }
    if (daily) dayField_ = dayColumn(c_);
    // Day groups make sense only where the rows come by date. Sorted by invoice number, for
    // example with sort 3, the rows of one day lie apart and would give many small groups with
    // sums of their own.
    const bool dayGroup = !daily && c_.sort <= 1 ? true : (!daily && c_.sort == 5);

    // The kind title and the register of the row that opens a page.
    const RegisterChoices c = c_;
    auto title = [c](const report::PrintContext& ctx) {
        return KindTitle(c, static_cast<int>(ctx.value(QStringLiteral("GRP_FV")).toInt()),
                         static_cast<int>(ctx.value(QStringLiteral("GRP_FANO")).toInt()),
                         static_cast<int>(ctx.value(QStringLiteral("GRP_UE")).toInt()));
    };
    const bool named = !c_.noRegisterSplit;
    auto registerText = [named](const report::PrintContext& ctx) {
        if (!named) return QString();
        const int rej = static_cast<int>(ctx.value(QStringLiteral("GRP_REJ")).toInt());
        return QStringLiteral("REJESTR nr ") + QString::number(rej) + QStringLiteral("  ") +
               core::RegisterName(rej);
    };
    const QString period = (c_.sales ? QStringLiteral("REJESTR SPRZEDAŻY ZA OKRES: ")
                                     : QStringLiteral("REJESTR ZAKUPU ZA OKRES: ")) +
                           core::FormatDateDMY(c_.from) + QStringLiteral(" - ") + core::FormatDateDMY(c_.to);
    QString criterion;
    // Purchases with an unusual printout of 1 or 2 state the two period conditions here; all
    // others name the date by which the invoices were chosen.
    if (!c_.sales && (c_.unusual == 1 || c_.unusual == 2))
        criterion = c_.unusual == 1
                        ? QStringLiteral("ROKMC=") + c_.period + QStringLiteral(" i ROKMCFK<>") + c_.period
                        : QStringLiteral("ROKMC<>") + c_.period + QStringLiteral(" i ROKMCFK=") + c_.period;
    else if (c_.sales)
        criterion = c_.dateChoice == 1 ? QStringLiteral("Wybór faktur wg daty POP")
                                       : QStringLiteral("Wybór faktur wg daty wystawienia");
    else
        criterion = c_.dateChoice == 0
                        ? (c_.inflowIsPurchaseDate ? QStringLiteral("Wybór faktur wg daty zakupu")
                                                   : QStringLiteral("Wybór faktur wg daty wpływu"))
                    : c_.dateChoice == 1 ? QStringLiteral("Wybór faktur wg daty POP")
                                         : QStringLiteral("Wybór faktur wg daty wystawienia");

    report::Band& ch = r.columnHeader();
    ch.height = 32;
    if (c_.splitKinds || c_.kinds.dokWz) ch.addFunction(title, QRectF(0, 0, 340, 14), styleOf(9, true));
    ch.addFunction(registerText, QRectF(350, 0, 400, 14), styleOf(9, true));
    ch.addLabel(period, QRectF(0, 16, 420, 14), styleOf(8, true));
    ch.addLabel(criterion, QRectF(430, 16, 280, 14), styleOf(8));
    report::Band& caps = ch.addChild(42);
    caps.addLine(QRectF(0, 0, cursor_, 0));
    if (!daily) {
        caps.addLabel(QStringLiteral("LP rej"), QRectF(0, 2, 40, line), bold);
        caps.addLabel(QStringLiteral("KOD"), QRectF(42, 2, 45, line), bold);
        caps.addLabel(QStringLiteral("NIP"), QRectF(90, 2, 80, line), bold);
        caps.addLabel(QStringLiteral("NAZWA KONTRAHENTA"), QRectF(172, 2, 140, line), bold);
        caps.addLabel(QStringLiteral("ADRES"), QRectF(320, 2, 60, line), bold);
        caps.addLabel(QStringLiteral("DATA FAKTURY"), QRectF(0, 15, 82, line), bold);
        caps.addLabel(QStringLiteral("NR FAKTURY"), QRectF(84, 15, 100, line), bold);
        const QString inflowCaption = c_.inflowIsPurchaseDate && c_.dateChoice == 0
                                          ? QStringLiteral("Data zakupu")
                                          : QStringLiteral("DATA WPŁYWU");
        caps.addLabel(c_.sales ? secondCaption : (c_.dateChoice == 1 ? secondCaption : inflowCaption),
                      QRectF(0, 27, 82, line), bold);
        caps.addLabel(QStringLiteral("NR DOKUM"), QRectF(84, 27, 76, line), bold);
        caps.addLabel(QStringLiteral("TREŚĆ"), QRectF(162, 27, 100, line), bold);
    } else {
        caps.addLabel(c_.sales ? QStringLiteral("DATA FAKTURY") : QStringLiteral("DATA WPLYWU"),
                      QRectF(0, 15, 80, line), bold);
    }
    caps.addLabel(QStringLiteral("WARTOŚĆ"), QRectF(190, 15, 80, line), boldNum);
    caps.addLabel(QStringLiteral("NETTO "), QRectF(272, 15, 76, line), boldNum);
    caps.addLabel(QStringLiteral("PODATEK "), QRectF(272, 27, 76, line), boldNum);
    caps.addLine(QRectF(0, 41, cursor_, 0));

    // Sums of one band: value, net and VAT at their places, rate columns after.
    auto addSums = [&](report::Band& b, qreal top, report::TextElement::Accumulation acc) {
        // acc decides how long a sum grows: until its footer is printed, over one page, or through
        // the whole report. The VAT sum stands one line below the net, and a rate's second field
        // below its first.
        b.addExpression(QStringLiteral("SUM(WARTOSC)"), QRectF(190, top, 80, h), kAmountMaskRegisterPrintout,
                        boldNum, acc);
        b.addExpression(QStringLiteral("SUM(NETTO)"), QRectF(272, top, 76, h), kAmountMaskRegisterPrintout,
                        boldNum, acc);
        b.addExpression(QStringLiteral("SUM(PODATEK)"), QRectF(272, top + line, 76, h),
                        kAmountMaskRegisterPrintout, boldNum, acc);
        qreal x = 350;
        for (const RateColumn& col : cols) {
            b.addExpression(QStringLiteral("SUM(") + col.field + QStringLiteral(")"),
                            QRectF(x, top, width, h), kAmountMaskRegisterPrintout, boldNum, acc);
            if (!col.second.isEmpty())
                b.addExpression(QStringLiteral("SUM(") + col.second + QStringLiteral(")"),
                                QRectF(x, top + line, width, h), kAmountMaskRegisterPrintout, boldNum, acc);
            x += width + 1;
        }
    };
    {
        qreal x = 350;
        for (const RateColumn& col : cols) {
            caps.addLabel(col.caption, QRectF(x, 15, width, line), boldNum);
            if (!col.secondCaption.isEmpty())
                caps.addLabel(col.secondCaption, QRectF(x, 27, width, line), boldNum);
            x += width + 1;
        }
    }

    // Groups: register, document kind (each on a page of its own), day.
    report::Group& reg = r.addGroup({QStringLiteral("GRP_REJ")});
    reg.footer.height = 2 * line + 6;
    reg.footer.addLine(QRectF(0, 0, cursor_, 0));
    reg.footer.addLabel(QStringLiteral("RAZEM REJESTR"), QRectF(0, 2, 180, h), bold);
    addSums(reg.footer, 2, report::TextElement::Accumulation::ResetAfterPrint);

    // The key repeats GRP_REJ, so a new register starts a new kind, and a new page, even if the
    // kind stays the same.
    report::Group& kind = r.addGroup({QStringLiteral("GRP_REJ"), QStringLiteral("GRP_FV"),
                                      QStringLiteral("GRP_FANO"), QStringLiteral("GRP_UE")});
    kind.header.newPageBefore = true;
    kind.header.height = 0;
    kind.footer.height = 2 * line + 6;
    if (c_.splitKinds) {
        kind.footer.addLine(QRectF(0, 0, cursor_, 0));
        kind.footer.addFunction(
            [title](const report::PrintContext& ctx) {
                QString t = title(ctx);
                if (t.contains(QLatin1String("DO PARAGONU FISKAL"))) t = QStringLiteral("FAKT VAT DO PARAG");
                return QStringLiteral("RAZEM ") + t;
            },
            QRectF(0, 2, 185, h), bold);
        addSums(kind.footer, 2, report::TextElement::Accumulation::ResetAfterPrint);
    } else {
        // Here the kind keys are all 0, so the group covers the whole register and its footer
        // would repeat the register's sums.
        kind.footer.enabled = false;
    }

    if (dayGroup) {
        report::Group& day = r.addGroup({QStringLiteral("GRP_REJ"), QStringLiteral("GRP_FV"),
                                         QStringLiteral("GRP_FANO"), QStringLiteral("GRP_UE"), dayField_});
        day.header.height = line + 2;
        day.header.addLabel(dayCaption, QRectF(0, 1, 100, h), bold);
        day.header.addField(dayField_, QRectF(102, 1, 70, h), QString(), bold);
        day.footer.height = 2 * line + 4;
        day.footer.addLabel(QStringLiteral("RAZEM ") + dayCaption, QRectF(0, 1, 185, h), bold);
        addSums(day.footer, 1, report::TextElement::Accumulation::ResetAfterPrint);
    }

    // The document: contractor line, then the document lines.
    report::Band& det = r.detail();
    const auto cancelled = [](const report::PrintContext& ctx) {
        return ctx.value(QStringLiteral("ANUL")).toInt() == 1;
    };
    // doc is the band that gets the amounts: the detail band itself for daily rows, and a child
    // band below the contractor line for documents.
    report::Band* doc = &det;
    if (daily) {
        det.height = 2 * line + 4;
        det.addField(dayField_, QRectF(0, 1, 80, h), QString(), text);
    } else {
        det.height = line + 1;
        det.addField(QStringLiteral("LP_REJ"), QRectF(0, 0, 40, h), QString(), text);
        det.addField(QStringLiteral("KOD"), QRectF(42, 0, 45, h), QString(), text);
        det.addField(QStringLiteral("NIP"), QRectF(90, 0, 80, h), QString(), text);
        det.addField(QStringLiteral("TXT_KONTR"), QRectF(172, 0, portrait ? 550 : cursor_ - 172, h),
                     QString(), text);
        doc = &det.addChild(2 * line + 1);
        doc->addField(firstDate, QRectF(0, 0, 74, h), QString(), text);
        doc->addField(QStringLiteral("NUMFAK"), QRectF(84, 0, 104, h), QString(), text);
        doc->addField(secondDate, QRectF(0, line, 74, h), QString(), text);
        report::TextElement& nrdok =
            doc->addField(QStringLiteral("NR_DOK"), QRectF(84, line, 76, h), QString(), text);
        if (c_.hideWzNumber)
            nrdok.onPrint = [](const report::PrintContext& ctx, QString& t, report::Style&) {
                if (ctx.value(QStringLiteral("RF")).toInt() == 4) t.clear();
            };
        report::TextElement& tresc =
            doc->addField(QStringLiteral("TRESC"), QRectF(162, line, 108, h), QString(), text);
        tresc.onPrint = [cancelled](const report::PrintContext& ctx, QString& t, report::Style&) {
            if (cancelled(ctx)) t = QStringLiteral("F.ANULOWANA");
        };
        // The correction note makes a correction's band taller; the payment line follows it.
        const bool payments = c_.payments;
        // With payments the band is printed for each document, two lines high, with the note line
        // blank unless it is a correction. Without payments it is printed for corrections only and
        // is one line high.
        report::Band& corr = doc->addChild(payments ? 2 * line + 1 : line + 1);
        corr.beforePrint = [payments](const report::PrintContext& ctx) {
            return payments || ctx.value(QStringLiteral("FANO")).toInt() != 0;
        };
        corr.addField(QStringLiteral("TXT_KOREKTA"), QRectF(60, 0, 290, h), QString(), text);
        if (payments)
            corr.addField(QStringLiteral("TXT_ZAPL"), QRectF(60, line, cursor_ - 60, h), QString(), text);
    }
    // Amounts of the document (a cancelled one shows what its stock lines hold).
    auto amount = [&](const QString& field, const QRectF& rect, const QString& cancelledField) {
        report::TextElement& e = doc->addField(field, rect, kAmountMaskRegisterPrintout, num);
        // A daily row is a sum with no ANUL mark or package number of its own, so only document
        // rows get the replacement. For a cancelled document the printed text is overwritten with
        // the amount cancelledAmount finds, which may be zero.
        if (!daily) {
            RegisterPrintout* self = this;
            e.onPrint = [self, cancelled, cancelledField](const report::PrintContext& ctx, QString& t,
                                                          report::Style&) {
                if (!cancelled(ctx)) return;
                t = core::FormatNumberMask(
                    self->cancelledAmount(static_cast<int>(ctx.value(QStringLiteral("NR_PACZKI")).toInt()),
                                          cancelledField),
                    kAmountMaskRegisterPrintout);
            };
        }
    };
    const qreal base = daily ? 1 : 0;
    // The stock lines use other names: the document's WARTOSC is their WART_BRUTTO, and its NETTO
    // is their WARTOSC.
    amount(QStringLiteral("WARTOSC"), QRectF(190, base, 80, h), QStringLiteral("WART_BRUTTO"));
    amount(QStringLiteral("NETTO"), QRectF(272, base, 76, h), QStringLiteral("WARTOSC"));
    amount(QStringLiteral("PODATEK"), QRectF(272, base + line, 76, h), QStringLiteral("PODATEK"));
    {
        qreal x = 350;
        for (const RateColumn& col : cols) {
            amount(col.field, QRectF(x, base, width, h), col.field);
            if (!col.second.isEmpty()) amount(col.second, QRectF(x, base + line, width, h), col.second);
            x += width + 1;
        }
    }

    // Page sums and the running totals.
    report::Band& pf = r.pageFooter();
    // Two bands of sums: Page starts again on each page, Running goes on from the first page to
    // the last. On page 2 with 100.00 per page they show 100.00 and 200.00.
    if (c_.pageSums) {
        pf.height = 2 * line + 6;
        pf.addLine(QRectF(0, 0, cursor_, 0));
        pf.addLabel(QStringLiteral("Suma strony"), QRectF(0, 2, 180, h), bold);
        addSums(pf, 2, report::TextElement::Accumulation::Page);
        report::Band& run = pf.addChild(2 * line + 4);
        run.addLabel(QStringLiteral("Narastająco"), QRectF(0, 1, 180, h), bold);
        addSums(run, 1, report::TextElement::Accumulation::Running);
    } else {
        pf.height = 1;
        pf.enabled = false;
    }
}

// Builds the totals over totalsRows_, either alone or as the closing part behind the register. In
// the composite the sums run from the first of the month and cursor_ keeps the edge that buildMain
// set.
void RegisterPrintout::buildTotals(bool inComposite) {
    totals_ = std::make_unique<report::Report>();
    report::Report& r = *totals_;
    r.name = QStringLiteral("QrZbiorczy");
    r.title = r.name;
    r.setDataSource(&totalsRows_);
    const report::Style text = styleOf(7);
    const report::Style bold = styleOf(7, true);
    const report::Style num = styleOf(7, false, Qt::AlignRight);
    const report::Style boldNum = styleOf(7, true, Qt::AlignRight);
    const qreal width = c_.sales ? 75 : 72;

    QList<RateColumn> cols{RateColumn{QStringLiteral("WARTOSC"), QStringLiteral("WARTOŚĆ"), {}, {}},
                           RateColumn{QStringLiteral("NETTO"), QStringLiteral("NETTO"),
                                      QStringLiteral("PODATEK"), QStringLiteral("PODATEK")}};
    cols += RateColumns(c_, true);
    // The sales width is 75, so five rate columns and the two fixed ones end at 150 + 7 * 76 = 682
    // and can stay portrait; one more ends at 758 and needs landscape.
    const qreal end = 150 + cols.size() * (width + 1);
    if (!inComposite) cursor_ = end;
    r.page.orientation = !c_.landscape && end < 710 ? QPageLayout::Portrait : QPageLayout::Landscape;
    r.page.marginsMm = QMarginsF(8, 8, 8, 8);
    pageHeader(r, c_, false);

    // Must be the same start date that Prepare gave to loadTotals, as it is what the heading
    // states.
    const QDate from = inComposite ? QDate(c_.from.year(), c_.from.month(), 1) : c_.from;
    // Behind a printout of one register, rows per register would repeat the same thing, so only
    // the closing sums are shown. They are also all that is left in the composite when the rows
    // have no REJ.
    const bool sumsOnly = inComposite && (oneRegister_ || totalsRows_.fieldIndex(QStringLiteral("REJ")) < 0);
    report::Band& ch = r.columnHeader();
    ch.height = 16;
    ch.addLabel(QStringLiteral("PODSUMOWANIE ZBIORCZE ZA OKRES ") + core::FormatDateDMY(from) +
                    QStringLiteral(" - ") + core::FormatDateDMY(c_.to),
                QRectF(0, 0, 500, 14), styleOf(9, true));
    report::Band& caps = ch.addChild(32);
    caps.addLine(QRectF(0, 0, end, 0));
    if (!sumsOnly) {
        caps.addLabel(QStringLiteral("REJ"), QRectF(0, 2, 30, 12), bold);
        caps.addLabel(QStringLiteral("NAZWA REJESTRU"), QRectF(32, 2, 115, 12), bold);
    }
    qreal x = 150;
    for (const RateColumn& col : cols) {
        caps.addLabel(col.caption, QRectF(x, 2, width, 12), boldNum);
        if (!col.secondCaption.isEmpty()) caps.addLabel(col.secondCaption, QRectF(x, 16, width, 12), boldNum);
        x += width + 1;
    }
    caps.addLine(QRectF(0, 31, end, 0));

    // Puts the values of a row or the sums of a group at the same places: left edge 150, a second
    // field 14 lower. With sums the field name is wrapped in SUM(...).
    auto addValues = [&](report::Band& b, bool sums, qreal top, const report::Style& st) {
        qreal px = 150;
        for (const RateColumn& col : cols) {
            auto put = [&](const QString& f, qreal y) {
                if (sums)
                    b.addExpression(QStringLiteral("SUM(") + f + QStringLiteral(")"),
                                    QRectF(px, y, width, 13), kAmountMaskRegisterPrintout, st);
                else
                    b.addField(f, QRectF(px, y, width, 13), kAmountMaskRegisterPrintout, st);
            };
            put(col.field, top);
            if (!col.second.isEmpty()) put(col.second, top + 14);
            px += width + 1;
        }
    };

    const RegisterChoices c = c_;
    if (c_.splitKinds && !sumsOnly) {
        report::Group& g = r.addGroup({QStringLiteral("FV"), QStringLiteral("FANO")});
        g.header.height = 14;
        g.header.addFunction(
            [c](const report::PrintContext& ctx) {
                return KindTitle(c, static_cast<int>(ctx.value(QStringLiteral("FV")).toInt()),
                                 static_cast<int>(ctx.value(QStringLiteral("FANO")).toInt()),
                                 static_cast<int>(ctx.value(QStringLiteral("STATUS_UE")).toInt()));
            },
            QRectF(0, 1, 400, 12), bold);
        g.footer.height = 32;
        g.footer.addLine(QRectF(0, 0, end, 0));
        g.footer.addLabel(QStringLiteral("SUMA:"), QRectF(0, 2, 100, 12), bold);
        addValues(g.footer, true, 2, boldNum);
    }
    report::Band& det = r.detail();
    // The rows must still be run through for the summary to add them up, so the detail band stays,
    // empty and 1 high.
    if (sumsOnly) {
        det.height = 1;
    } else {
        det.height = 30;
        det.addField(QStringLiteral("REJ"), QRectF(0, 1, 30, 13), QString(), text);
        det.addFunction(
            [](const report::PrintContext& ctx) {
                return core::RegisterName(static_cast<int>(ctx.value(QStringLiteral("REJ")).toInt()));
            },
            QRectF(32, 1, 115, 13), text);
        addValues(det, false, 1, num);
    }
    report::Band& sum = r.summary();
    sum.height = 32;
    sum.addLine(QRectF(0, 0, end, 0));
    sum.addLabel(inComposite && oneRegister_ ? QStringLiteral("OGÓŁEM REJESTR")
                                             : QStringLiteral("OGÓŁEM REJESTRY"),
                 QRectF(0, 2, 140, 12), bold);
    addValues(sum, true, 2, boldNum);
}

} // namespace vat

namespace vat {

void SetUpRegisterList(data::DataSet& ds, bool sales) {
    ds.setSql(QStringLiteral("Select Rej,Nazwa from REJESTRY where ") +
              core::RegisterTypeCondition(sales ? core::RegisterKind::Sales : core::RegisterKind::Purchase) +
              QStringLiteral(" Order by REJ "));
}

void SetUpGroupList(data::DataSet& ds) {
    ds.setSql(QStringLiteral("Select Grupa,Nazwa from GRUPYK Order by GRUPA "));
}

void SetUpOperatorList(data::DataSet& ds) {
    // The second half adds one SYSDBA row, the database's built-in administrator, who need not be
    // among the users. It is taken from MYUSERS just to have a table to select from, so it appears
    // only if a user with TYP 0 exists. "order by 2" sorts the whole UNION by NAZWISKO.
    ds.setSql(QStringLiteral("Select LOGUZ,NAZWISKO,IMIE FROM MYUSERS WHERE TYP=0 UNION "
                             "SELECT FIRST 1 SKIP 0  'SYSDBA' AS LOGUZ,'SYSDBA' AS NAZWISKO,'SYSDBA' AS IMIE "
                             "FROM MYUSERS WHERE TYP=0 order by 2"));
}

// Fills oneRowDocs_ as the query returns the rows, with a running number put in front. LP is
// declared before copyFields and comes first in each row, so fields and values stay matched. The
// numbering goes on through all groups and does not restart.
void RegisterPrintout::loadOneRow(fb::Transaction& tr) {
    const QString sql = OneRowQuerySql(c_, s_);
    writeDebugText(QStringLiteral("q1.txt"), sql);
    fb::Query q(db_, tr);
    q.setSql(sql);
    fb::bindPresent(q, PrintoutParams(c_, s_, false, false));
    q.open();
    oneRowDocs_.addField(QStringLiteral("LP"), report::FieldType::Integer);
    copyFields(q, oneRowDocs_);
    for (int lp = 1; !q.eof(); q.next(), ++lp) {
        std::vector<fb::Value> row{fb::Value(lp)};
        for (int i = 0; i < q.fieldCount(); ++i)
            row.push_back(q.field(i));
        oneRowDocs_.addRow(std::move(row));
    }
    q.close();
}

// One row per invoice of one sales register: the document, its contractor and
// its amounts by the rates of 2011 on, with kind, day and register sums.
void RegisterPrintout::buildOneRow() {
    oneRow_ = std::make_unique<report::Report>();
    report::Report& r = *oneRow_;
    r.name = QStringLiteral("QRUproszczony");
    r.title = r.name;
    r.setDataSource(&oneRowDocs_);
    r.page.orientation = QPageLayout::Landscape;
    r.page.marginsMm = QMarginsF(8, 8, 8, 8);
    pageHeader(r, c_, true);
    const int fs = c_.fontSize;
    const qreal h = fs == 7 ? 11 : (fs == 8 ? 15 : 16);
    const report::Style text = styleOf(fs);
    const report::Style num = styleOf(fs, false, Qt::AlignRight);
    const report::Style bold = styleOf(fs, true);
    const report::Style boldNum = styleOf(fs, true, Qt::AlignRight);
    const report::Style boldCentre = styleOf(fs, true, Qt::AlignHCenter);

    // The ten amount columns: the value with VAT, then from x = 558 on.
    const QStringList amounts{QStringLiteral("WAR_23"), QStringLiteral("VAT_23"), QStringLiteral("WAR_08"),
                              QStringLiteral("VAT_08"), QStringLiteral("WAR_05"), QStringLiteral("VAT_05"),
                              QStringLiteral("WAR_00"), QStringLiteral("WAR_ZW"), QStringLiteral("PODATEK")};
    // Nine columns of 56 from 558 on give a right edge of 558 + 504 = 1062. The order of amounts
    // fixes the place of each value, of its sums and of the captions below.
    const qreal first = 558, step = 56, end = first + amounts.size() * step;
    auto addSums = [&](report::Band& b, qreal top, report::TextElement::Accumulation acc) {
        b.addExpression(QStringLiteral("SUM(WARTOSC)"), QRectF(492, top, 64, h), kAmountMaskRegisterPrintout,
                        boldNum, acc);
        for (int i = 0; i < amounts.size(); ++i)
            b.addExpression(QStringLiteral("SUM(") + amounts[i] + QStringLiteral(")"),
                            QRectF(first + i * step, top, step - 1, h), kAmountMaskRegisterPrintout, boldNum,
                            acc);
    };

    const RegisterChoices c = c_;
    auto title = [c](const report::PrintContext& ctx) {
        if (!c.splitKinds) return QString();
        return KindTitle(c, static_cast<int>(ctx.value(QStringLiteral("FV")).toInt()),
                         static_cast<int>(ctx.value(QStringLiteral("FANO")).toInt()),
                         static_cast<int>(ctx.value(QStringLiteral("STATUS_UE")).toInt()));
    };
    report::Band& ch = r.columnHeader();
    ch.height = 32;
    ch.addFunction(
        [](const report::PrintContext& ctx) {
            const int rej = static_cast<int>(ctx.value(QStringLiteral("REJ")).toInt());
            return QStringLiteral("REJESTR nr ") + QString::number(rej) + QStringLiteral("  ") +
                   core::RegisterName(rej);
        },
        QRectF(0, 0, 400, 14), styleOf(9, true));
    ch.addLabel(QStringLiteral("REJESTR SPRZEDAŻY ZA OKRES: ") + core::FormatDateDMY(c_.from) +
                    QStringLiteral(" - ") + core::FormatDateDMY(c_.to),
                QRectF(410, 0, 420, 14), styleOf(8, true));
    if (c_.splitKinds) ch.addFunction(title, QRectF(0, 16, 500, 14), styleOf(9, true));
    report::Band& caps = ch.addChild(44);
    caps.addLine(QRectF(0, 0, end, 0));
    const qreal l1 = 2, l2 = 15, l3 = 28;
    caps.addLabel(QStringLiteral("LP"), QRectF(0, l2, 18, h), bold);
    caps.addLabel(QStringLiteral("   Nr faktury"), QRectF(20, l2, 70, h), bold);
    caps.addLabel(QStringLiteral("Data faktury"), QRectF(92, l2, 78, h), bold);
    caps.addLabel(QStringLiteral("Data sprzedaży"), QRectF(172, l2, 90, h), bold);
    caps.addLabel(QStringLiteral("Kod"), QRectF(264, l2, 32, h), bold);
    caps.addLabel(QStringLiteral("Nazwa kontrahenta"), QRectF(298, l2, 122, h), bold);
    caps.addLabel(QStringLiteral("NIP"), QRectF(422, l2, 68, h), bold);
    caps.addLabel(QStringLiteral("Wartość"), QRectF(492, l1 + 7, 64, h), boldNum);
    caps.addLabel(QStringLiteral("z VAT"), QRectF(492, l2 + 7, 64, h), boldNum);
    caps.addLabel(QStringLiteral("S p r z e d a ż  o p o d a t k o w a n a"), QRectF(first, l1, 7 * step, h),
                  boldCentre);
    // Spans the rates over the columns of amounts: 2 + 2 + 2 + 1 = 7, the width of the common
    // heading above. x then stands at 558 + 7 * 56 = 950, where the exempt sales column begins,
    // and one step on, at 1006, comes the total VAT.
    const struct {
        const char* rate;
        int columns;
    } rates[] = {{"23 %", 2}, {"8 %", 2}, {"5 %", 2}, {"0 %", 1}};
    qreal x = first;
    for (const auto& rt : rates) {
        caps.addLabel(QLatin1String(rt.rate), QRectF(x, l2, rt.columns * step - 1, h), boldCentre);
        caps.addLabel(QStringLiteral("Netto"), QRectF(x, l3, step - 1, h), boldNum);
        if (rt.columns == 2) caps.addLabel(QStringLiteral("Vat"), QRectF(x + step, l3, step - 1, h), boldNum);
        x += rt.columns * step;
    }
    caps.addLabel(QStringLiteral("Sprzedaż"), QRectF(x, l1, step - 1, h), boldNum);
    caps.addLabel(QStringLiteral("zwolniona"), QRectF(x, l2, step - 1, h), boldNum);
    caps.addLabel(QStringLiteral("od podatku"), QRectF(x - 8, l3, step + 7, h), boldNum);
    x += step;
    caps.addLabel(QStringLiteral("Ogółem"), QRectF(x, l1, step - 1, h), boldNum);
    caps.addLabel(QStringLiteral("Podatek"), QRectF(x, l2, step - 1, h), boldNum);
    caps.addLabel(QStringLiteral("VAT"), QRectF(x, l3, step - 1, h), boldNum);
    caps.addLine(QRectF(0, 43, end, 0));

    // Kinds (each on a page of its own), days.
    QStringList kindKey{QStringLiteral("REJ"), QStringLiteral("FV"), QStringLiteral("FANO")};
    // The key has no STATUS_UE, in line with the query's order; the title takes it from the row
    // being printed.
    if (c_.splitKinds) {
        report::Group& kind = r.addGroup(kindKey);
        kind.header.newPageBefore = true;
        kind.header.height = 0;
        kind.footer.height = h + 6;
        kind.footer.addLine(QRectF(0, 0, end, 0));
        kind.footer.addFunction(
            [title](const report::PrintContext& ctx) { return QStringLiteral("RAZEM ") + title(ctx); },
            QRectF(0, 2, 490, h), bold);
        addSums(kind.footer, 2, report::TextElement::Accumulation::ResetAfterPrint);
    }
    // The date key is built on the kind key when kinds are split, so that the same date under
    // another kind starts a new day group.
    report::Group& day = r.addGroup(c_.splitKinds ? kindKey + QStringList{QStringLiteral("DATA_FAKTURY")}
                                                  : QStringList{QStringLiteral("DATA_FAKTURY")});
    day.header.height = 0;
    day.footer.height = h + 4;
    day.footer.addFunction(
        [](const report::PrintContext& ctx) {
            return QStringLiteral("RAZEM DATA ") +
                   core::FormatDateDMY(ctx.value(QStringLiteral("DATA_FAKTURY")).toDate());
        },
        QRectF(0, 1, 300, h), bold);
    addSums(day.footer, 1, report::TextElement::Accumulation::ResetAfterPrint);

    report::Band& det = r.detail();
    det.height = h + 1;
    det.addField(QStringLiteral("LP"), QRectF(0, 0, 18, h), QString(), text);
    det.addField(QStringLiteral("NUMFAK"), QRectF(20, 0, 70, h), QString(), text);
    det.addField(QStringLiteral("DATA_FAKTURY"), QRectF(92, 0, 78, h), QString(), text);
    det.addField(QStringLiteral("DATA_WPLYWU"), QRectF(172, 0, 90, h), QString(), text);
    det.addField(QStringLiteral("KOD"), QRectF(264, 0, 32, h), QString(), text);
    det.addField(QStringLiteral("NAZWA"), QRectF(298, 0, 122, h), QString(), text);
    det.addField(QStringLiteral("NIP"), QRectF(422, 0, 68, h), QString(), text);
    det.addField(QStringLiteral("WARTOSC"), QRectF(492, 0, 64, h), kAmountMaskRegisterPrintout, num);
    for (int i = 0; i < amounts.size(); ++i)
        det.addField(amounts[i], QRectF(first + i * step, 0, step - 1, h), kAmountMaskRegisterPrintout, num);

    report::Band& sum = r.summary();
    sum.height = h + 6;
    sum.addLine(QRectF(0, 0, end, 0));
    sum.addFunction(
        [](const report::PrintContext& ctx) {
            return QStringLiteral("RAZEM REJESTR nr") +
                   QString::number(ctx.value(QStringLiteral("REJ")).toInt());
        },
        QRectF(0, 2, 300, h), bold);
    // Running is not reset by the group footers, so the summary holds the total of the whole
    // report.
    addSums(sum, 2, report::TextElement::Accumulation::Running);

    report::Band& pf = r.pageFooter();
    if (c_.pageSums) {
        pf.height = h + 6;
        pf.addLine(QRectF(0, 0, end, 0));
        pf.addLabel(QStringLiteral("Suma strony"), QRectF(0, 2, 180, h), bold);
        addSums(pf, 2, report::TextElement::Accumulation::Page);
        report::Band& run = pf.addChild(h + 4);
        run.addLabel(QStringLiteral("Narastająco"), QRectF(0, 1, 180, h), bold);
        addSums(run, 1, report::TextElement::Accumulation::Running);
    } else {
        pf.height = 1;
        pf.enabled = false;
    }
}

} // namespace vat
