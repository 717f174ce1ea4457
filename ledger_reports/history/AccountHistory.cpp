/*
 * Builds the SQL for an account's history, from the lists of accounts and the balances by month to
 * the operations of a month or a date range, and fills a temporary table of monthly sums. The
 * query builders return text with named parameters, which Apply puts into a dataset; BalanceRows
 * and WriteMonthlySums run their statements themselves. Table and procedure names end in the
 * fiscal year, as in FKMIES2024 or FK_2024, so a range over several years becomes a UNION ALL with
 * one branch per year, and the branches share their parameters by name.
 */
#include "ledger_reports/history/AccountHistory.h"

#include "core/db/SqlNames.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <stdexcept>

namespace ledger_reports {

namespace {

const QString kOtherFiscalYear = QStringLiteral("INNY_ROK_OBRACHUNKOWY");

QString yearTableAccountHistory(fb::Database& db, const QString& prefix, const QString& year) {
    return prefix + core::checkedYear(db, year, prefix);
}

// The text starts with AND, so it has to follow a condition, and alternatives joined by OR before
// it need brackets. TYP<>'P' also drops rows whose TYP is null, because in SQL a comparison with
// null is not true.
QString kindCondition(AccountKind kind) {
    switch (kind) {
    case AccountKind::Balance:
        return QStringLiteral(" AND TYP<>'P'");
    case AccountKind::OffBalance:
        return QStringLiteral(" AND TYP='P'");
    case AccountKind::All:
        break;
    }
    return {};
}

// 202403 gives "2024.03": the division yields the year, the remainder the month padded to two
// digits. This is the same form as yearMonth gives, so both can be compared with ROKMC.
QString periodText(int yyyymm) {
    return QString::number(yyyymm / 100) + u'.' +
           QStringLiteral("%1").arg(yyyymm % 100, 2, 10, QLatin1Char('0'));
}

void appendParams(fb::Params& target, const fb::Params& more) {
    for (const auto& p : more)
        target.append(p);
}

} // namespace

// The dataset is closed before its SQL changes, and the parameters are bound last because they
// belong to the new text. Opening it is left to the caller.
void Apply(data::DataSet& ds, const Statement& s) {
    ds.close();
    ds.setSql(s.sql);
    data::bind(ds, s.params);
}

HistoryOptions HistoryOptions::current() {
    HistoryOptions o;
    o.offersCompensation = core::OffersHistoryCompensation();
    o.defaultsToBookingMonths = core::DefaultsHistoryToBookingMonths();
    // RO_KO1 and RO_KO2 are columns of the ledger tables only where the schema makes them.
    o.showsCostTypes = core::ShowsCostTypesInAccountHistory() && core::UsesExtraCostTypes();
    // The procedure with the contra account exists only where the profile makes it.
    o.showsContraAccounts = core::ShowsContraAccountsInAccountHistory() && core::ShowsCounterAccounts();
    o.formatsFilterByTemplate = core::FormatsAccountFilterByTemplate();
    o.completesFilterWhileTyping = core::CompletesAccountFilterWhileTyping();
    return o;
}

// ---- the account filter ----

ConvertedFilter ConvertAccountFilter(const QString& typed) {
    ConvertedFilter f;
    QString t = typed.trimmed();
    if (t.isEmpty()) return f;
    // Each sign becomes the LIKE wildcard for exactly one character, so "20+*1" turns into
    // "20__1". A text with one of these signs, or one starting with a digit, is a mask and is
    // matched against account symbols; other text, such as "bank", is searched for in the names as
    // well.
    if (t.contains(u'+') || t.contains(u'*')) {
        t.replace(u'+', u'_').replace(u'*', u'_');
        f.mask = true;
    } else {
        f.mask = core::IsDigitChar(t.at(0));
    }
    if (t.contains(u'?')) {
        t.replace(u'?', u'_');
        f.mask = true;
    }
    f.text = t;
    return f;
}

QStringList EmployeePrefixes(fb::Database& db) {
    QStringList prefixes;
    for (const QString& tpl :
         fb::readNames(db, QStringLiteral("Select KONTO FROM TKR WHERE TYP='P' ORDER BY KONTO"))) {
        // The template is cut at the first X, Y or Z, whichever comes earliest: "234-XXX" leaves
        // "234-". A template without these letters stays whole.
        qsizetype cut = tpl.size();
        for (const QChar c : {u'X', u'Y', u'Z'}) {
            const qsizetype at = tpl.indexOf(c);
            if (at >= 0 && at < cut) cut = at;
        }
        prefixes << tpl.left(cut);
    }
    return prefixes;
}

namespace {

// " KONTO LIKE :EMP0 OR KONTO LIKE :EMP1 ..." with each prefix bound.
QString employeeCondition(const QStringList& prefixes, fb::Params& params) {
    // The result holds bare ORs, so FilteredAccountList puts it in brackets. An empty list would
    // give an empty text and broken SQL, which is why the call is skipped there.
    QStringList items;
    for (int i = 0; i < prefixes.size(); ++i) {
        const QString name = QStringLiteral("EMP%1").arg(i);
        items << QStringLiteral(" KONTO LIKE :") + name;
        params.append({name, prefixes.at(i) + u'%'});
    }
    return items.join(QStringLiteral(" OR"));
}

} // namespace

// The table has a row per account and month, so the list is DISTINCT. What has to differ is the
// pair, so an account renamed during the year can come up under both names when the search is by
// name.
Statement OpeningAccountList(fb::Database& db, const QString& year, const QString& period,
                             const QString& text) {
    Statement s;
    s.sql = QStringLiteral("SELECT DISTINCT KONTO, NAZWA FROM ") +
            yearTableAccountHistory(db, QStringLiteral("FKMIES"), year);
    s.params = {{QStringLiteral("ROKMC"), period}};
    if (text.isEmpty()) {
        s.sql += QStringLiteral(" Where ROKMC=:ROKMC");
    } else {
        // A symbol of the active period, or a name of any month of the year.
        s.sql += QStringLiteral(" WHERE ROKMC=:ROKMC AND KONTO LIKE :KONTO OR UPPER(NAZWA) LIKE :NAZWA");
        s.params.append({QStringLiteral("KONTO"), text + u'%'});
        s.params.append({QStringLiteral("NAZWA"), u'%' + text.toUpper() + u'%'});
    }
    s.sql += QStringLiteral(" Order by KOnto");
    return s;
}

Statement FilteredAccountList(fb::Database& db, const QString& year, const QString& period,
                              const ConvertedFilter& filter, AccountKind kind,
                              const QStringList& employeePrefixes) {
    Statement s;
    s.sql = QStringLiteral("SELECT DISTINCT KONTO, NAZWA FROM ") +
            yearTableAccountHistory(db, QStringLiteral("FKMIES"), year);
    s.params = {{QStringLiteral("ROKMC"), period}};
    const QString& t = filter.text;
    if (!t.isEmpty()) {
        s.params.append({QStringLiteral("KONTO"), t + u'%'});
        if (!filter.mask) s.params.append({QStringLiteral("NAZWA"), u'%' + t.toUpper() + u'%'});
    }
    // An account has to fall under one of the prefixes as well as match the filter. Here the
    // period holds for matches by name too, unlike in the next branch.
    if (!employeePrefixes.isEmpty()) {
        const QString emp = employeeCondition(employeePrefixes, s.params);
        s.sql += QStringLiteral(" WHERE ROKMC=:ROKMC");
        if (t.isEmpty())
            s.sql += QStringLiteral(" AND (") + emp + u')';
        else if (filter.mask)
            s.sql += QStringLiteral(" AND (KONTO LIKE :KONTO AND (") + emp + QStringLiteral("))");
        else
            s.sql += QStringLiteral(" AND ((KONTO LIKE :KONTO OR UPPER(NAZWA) LIKE :NAZWA) AND (") + emp +
                     QStringLiteral("))");
        s.sql += kindCondition(kind);
    } else if (!t.isEmpty() && !filter.mask) {
        // The name alternative holds in any month; the account kind holds for both.
        s.sql += QStringLiteral(" WHERE ((ROKMC=:ROKMC AND KONTO LIKE :KONTO) OR UPPER(NAZWA) LIKE :NAZWA)") +
                 kindCondition(kind);
    } else {
        s.sql += QStringLiteral(" WHERE ROKMC=:ROKMC");
        if (!t.isEmpty()) s.sql += QStringLiteral(" AND KONTO LIKE :KONTO");
        s.sql += kindCondition(kind);
    }
    s.sql += QStringLiteral(" Order by KOnto");
    return s;
}

// SALDO_WN is KWOTA_WN0 plus KWOTA_WN, so 100 and 50 give 150, and a null in either makes it null.
// AccountMode::One takes the account exactly; otherwise the accounts beginning with the mask are
// read, month by month within an account.
Statement CardStatement(fb::Database& db, const QString& year, AccountMode mode, const QString& account,
                        const QString& mask, AccountKind kind) {
    Statement s;
    s.sql = QStringLiteral("Select KONTO, ROKMC, (KWOTA_WN0+KWOTA_WN) As SALDO_WN, (KWOTA_MA0+KWOTA_MA) As "
                           "SALDO_MA, KWOTA_WN, KWOTA_MA, KWOTA_WN0, KWOTA_MA0, NAZWA, K_SYNT, TYP from ") +
            yearTableAccountHistory(db, QStringLiteral("FKMIES"), year);
    if (mode == AccountMode::One) {
        s.sql += QStringLiteral(" WHERE KONTO=:KONTO");
        s.params = {{QStringLiteral("KONTO"), account}};
    } else {
        s.sql += QStringLiteral(" WHERE KONTO LIKE :KONTO");
        s.params = {{QStringLiteral("KONTO"), mask + u'%'}};
    }
    s.sql += kindCondition(kind) + QStringLiteral(" ORDER BY KONTO,ROKMC");
    return s;
}

// ---- periods of fiscal years ----

int FirstPeriodOf(fb::Database& db, const QString& fiscalYear) {
    // The result has the form yyyymm, so year 2024 gives 202401. It is replaced when the global
    // switch is on and LATA has a row for period 1 of the fiscal year: 2023 and 7 there give
    // 202307.
    const int calendar = fiscalYear.toInt() * 100 + 1;
    if (!core::ParamStore().ReadBool(kOtherFiscalYear, false, core::ScopeGlobal)) return calendar;
    const auto row =
        fb::readRow(db, QStringLiteral("select ROK, MC from LATA Where ROK_OBRACH=:ROK AND NR_MC=1"),
                    {{QStringLiteral("ROK"), fiscalYear.toInt()}});
    if (!row) return calendar;
    return static_cast<int>(row->at(0).toInt() * 100 + row->at(1).toInt());
}

// Walks the range month by month and collects the fiscal years without repeats, in the order they
// are met. An invalid date, or a start after the end, gives an empty list.
QStringList FiscalYearsOfRange(const QDate& from, const QDate& to) {
    QStringList years;
    if (!from.isValid() || !to.isValid()) return years;
    // The step goes to the first of the next month. From 31 January a plain month step would land
    // at the end of February and miss that month for a range ending on 10 February.
    for (QDate d = from; d <= to; d = QDate(d.year(), d.month(), 1).addMonths(1)) {
        const QString y = core::FinancialYearOf(QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) +
                                                QString::number(d.year()));
        if (!years.contains(y)) years << y;
    }
    return years;
}

// ---- the balance table ----

std::vector<MonthBalance> BalanceRows(fb::Database& db, const QString& year, AccountMode mode,
                                      const QString& account, const QString& mask, AccountKind kind) {
    Statement s;
    // One account reuses the card's statement, with a row per month; several accounts are summed
    // by month in the database. Both give the column names read below, so KONTO in the summed one
    // is just a filler.
    if (mode == AccountMode::One) {
        s = CardStatement(db, year, mode, account, mask, kind);
    } else {
        s.sql =
            QStringLiteral("SELECT CAST('' AS VARCHAR(1)) AS KONTO, ROKMC,Sum(KWOTA_WN0) As KWOTA_WN0,"
                           "Sum(KWOTA_MA0) As KWOTA_MA0,Sum(KWOTA_WN) As KWOTA_WN,Sum(KWOTA_MA) As KWOTA_MA "
                           "FROM ") +
            yearTableAccountHistory(db, QStringLiteral("FKMIES"), year) +
            QStringLiteral(" WHERE KONTO LIKE :mKonto") + kindCondition(kind) +
            QStringLiteral(" GROUP BY ROKMC ORDER BY ROKMC");
        s.params = {{QStringLiteral("mKonto"), mask.trimmed() + u'%'}};
    }
    std::vector<MonthBalance> rows;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(s.sql);
    fb::bind(q, s.params);
    for (q.open(); !q.eof(); q.next()) {
        // A null amount counts as zero at four places.
        auto dec = [&q](const char* name) {
            const fb::Value& v = q.field(QString::fromLatin1(name));
            return v.isNull() ? core::Decimal(0, 4) : v.toDecimal();
        };
        rows.push_back({q.field(QStringLiteral("KONTO")).toString(),
                        q.field(QStringLiteral("ROKMC")).toString(), dec("KWOTA_WN0"), dec("KWOTA_MA0"),
                        dec("KWOTA_WN"), dec("KWOTA_MA")});
    }
    q.close();
    tr.commit();
    return rows;
}

namespace {

schema::TDefinicjaTabeli monthlySumsDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("NrMca"), schema::ftString, 6, 0);
    t.AddField(QStringLiteral("Miesiac"), schema::ftString, 20, 0);
    // Exact amounts at four places rather than floating point.
    t.AddField(QStringLiteral("KWOTA_WN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KWOTA_MA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("SALDO_MC"), schema::ftCurrency, 0, 0);
    return t;
}

} // namespace

// The table is prepared first, then the rows go in together in one transaction. MonthlySumsSql and
// GroupedMonthlySumsSql read this table, so they depend on this having run. With no months it is
// prepared but gets no rows.
void WriteMonthlySums(const std::vector<MonthRow>& months) {
    schema::TdmBazaFBTemp& temp = schema::dmBazaFBTemp();
    temp.PrepareTempTable(QStringLiteral("TEMP_VFK1"), monthlySumsDefinition());
    fb::inOwnTransaction(temp.IBDatabaseTemp(), [&](fb::Transaction& tr) {
        fb::Query q(temp.IBDatabaseTemp(), tr);
        q.setSql(QStringLiteral("INSERT INTO TEMP_VFK1 (NrMca, Miesiac, KWOTA_WN, KWOTA_MA, SALDO_MC) "
                                "VALUES (:NRMCA, :MIESIAC, :WN, :MA, :SALDO)"));
        for (const MonthRow& m : months) {
            // Both amounts are brought to four places so that their unscaled integers can be
            // subtracted: 100.50 and 30.25 become 1005000 and 302500, and the difference 702500
            // stands for 70.25.
            const core::Decimal wn = m.Wn.rescaled(4), ma = m.Ma.rescaled(4);
            q.setParam(QStringLiteral("NRMCA"), m.NrMca);
            q.setParam(QStringLiteral("MIESIAC"), m.Miesiac);
            q.setParam(QStringLiteral("WN"), wn);
            q.setParam(QStringLiteral("MA"), ma);
            q.setParam(QStringLiteral("SALDO"), core::Decimal(wn.unscaled() - ma.unscaled(), 4));
            q.execute();
        }
    });
}

QString MonthlySumsSql() {
    return QStringLiteral("select * from TEMP_VFK1 Order by NrMCA");
}

// Rows with the same month number and name are merged. SALDO_MC is not selected, so a caller that
// needs the difference has to take it from the two sums.
QString GroupedMonthlySumsSql() {
    return QStringLiteral(
        "select NrMca,Miesiac,Sum(Kwota_wn) As Kwota_wn,Sum(Kwota_ma) as Kwota_Ma from TEMP_VFK1 "
        "Group by NrMca,Miesiac Order by NrMCA");
}

// ---- the operations of the active month ----

namespace {

const QString kMonthColumns =
    QStringLiteral("SELECT Ksiegowane As KS,Rej,Lp_Rej,Data,Kwota_wn,Kwota_ma,Numfak,Nr_dowodu,Nr_dok"
                   ",Data_Faktury,Data_zapl,Kod,Tresc,NUMPOFAK As Nr_PZ,Konto,Operator");
const QString kOneAccountMonthColumns =
    QStringLiteral("SELECT Ksiegowane As KS,Rej,Lp_Rej,Data,Kwota_wn,Kwota_ma,Numfak,Nr_dowodu,Data_Faktury,"
                   "Data_zapl,Kod,Nr_dok,NUMPOFAK As Nr_PZ,Konto,Operator,tresc");
const QString kCostColumns = QStringLiteral(",RO_KO,RO_KO1,RO_KO2");
const QString kCompensatedColumns =
    QStringLiteral("SELECT Ksiegowane As KS,Rej,Lp_Rej,Data,Kwota_wn,Kwota_ma,Numfak,Nr_dowodu,Data_Faktury,"
                   "Data_zapl,Kod,Tresc,Nr_dok,NUMPOFAK As Nr_PZ,Operator,KONTO ");

// A missing procedure is reported here by name, as an exception, before a statement that calls it
// is finished.
QString procedureName(fb::Database& db, const QString& prefix, const QString& year) {
    QString name = core::checkedIdentifier(prefix + year);
    if (!fb::Catalogue(db).procedure(name))
        throw std::runtime_error(QStringLiteral("Brak procedury %1").arg(name).toStdString());
    return name;
}

// The account condition of the month: under a chosen kind in "Wiele kont",
// the accounts of that kind under the mask in the active period (none of
// them: no line); otherwise the mask.
QString monthAccountCondition(fb::Database& db, const MonthRequest& r, fb::Params& params) {
    // The mask is bound as it stands. The print statements add a % to r.shown, but here a wildcard
    // has to be in r.mask already.
    params.append({QStringLiteral("MKONTO"), r.mask});
    if (r.mode == AccountMode::Many && r.kind != AccountKind::All && !r.compensate) {
        params.append({QStringLiteral("PKIND"), r.period});
        return QStringLiteral("KONTO IN (SELECT KONTO FROM ") +
               yearTableAccountHistory(db, QStringLiteral("FKMIES"), r.year) +
               QStringLiteral(" WHERE ROKMC=:PKIND AND KONTO LIKE :MKONTO") + kindCondition(r.kind) + u')';
    }
    return QStringLiteral("KONTO LIKE :MKONTO");
}

// This assigns params instead of appending, so it has to run before anything else is added to
// them. The one period fills the three period arguments, and the first argument is a fixed 0 where
// PeriodTurnovers passes its own code.
QString compensatedSource(fb::Database& db, const MonthRequest& r, fb::Params& params) {
    params = {{QStringLiteral("PROKMC1"), r.period},
              {QStringLiteral("PROKMC2"), r.period},
              {QStringLiteral("PKONTO"), r.shown},
              {QStringLiteral("PDATA1"), QDate::currentDate()},
              {QStringLiteral("PDATA2"), QDate::currentDate()},
              {QStringLiteral("PROKMC0"), r.period}};
    return procedureName(db, QStringLiteral("P_VKONTOKOMPENSATA"), r.year) +
           QStringLiteral("(0,:PROKMC1,:PROKMC2,:PKONTO,:PDATA1,:PDATA2,:PROKMC0)");
}

} // namespace

// The compensated list comes whole from the procedure, so the extra condition, the cost columns
// and the account kind have no effect on it. Otherwise the lines come from the year's ledger
// table. The extra condition is bracketed so that an OR inside it cannot loosen the conditions
// before it.
Statement MonthOperations(fb::Database& db, const MonthRequest& r) {
    Statement s;
    if (r.compensate) {
        s.sql = kCompensatedColumns + QStringLiteral("FROM ") + compensatedSource(db, r, s.params) +
                QStringLiteral(" Order by Numfak");
        return s;
    }
    s.params = {{QStringLiteral("ROKMC"), r.period}};
    s.sql = (r.oneAccountWindow ? kOneAccountMonthColumns : kMonthColumns) +
            (r.costTypes ? kCostColumns : QString()) + QStringLiteral(" FROM ") +
            yearTableAccountHistory(db, QStringLiteral("FK_"), r.year) +
            QStringLiteral(" WHERE ROKMC=:ROKMC AND (") + monthAccountCondition(db, r, s.params) +
            QStringLiteral(") AND TYP_FK='1' and rej<>0");
    if (!r.extra.isEmpty()) {
        s.sql += QStringLiteral(" AND (") + r.extra.condition + u')';
        appendParams(s.params, r.extra.params);
    }
    s.sql += QStringLiteral(" ORDER BY REJ,DATA,Numfak");
    return s;
}

// The uncompensated print takes r.shown as a prefix, so "201" also brings in "201-1". It does not
// use the mode, the kind or the extra condition that MonthOperations applies.
Statement MonthPrintLines(fb::Database& db, const MonthRequest& r) {
    Statement s;
    if (r.compensate) {
        s.sql = QStringLiteral("SELECT Ksiegowane As KS,Rej,Lp_Rej,Data,Kwota_wn,Kwota_ma,Numfak,Nr_dowodu,"
                               "Data_Faktury,Data_zapl,Kod,Nr_dok,NUMPOFAK As Nr_PZ,Operator,tresc FROM ") +
                compensatedSource(db, r, s.params);
        return s;
    }
    s.sql = QStringLiteral("SELECT REJ,LP_REJ,KONTO,DATA,DATA_WPISU,NR_DOWODU,KWOTA_WN,KWOTA_MA,NUMFAK,"
                           "DATA_FAKTURY,NR_DOK,NUMPOFAK AS NR_PZ,KOD,TRESC,DATA_ZAPL FROM ") +
            yearTableAccountHistory(db, QStringLiteral("FK_"), r.year) +
            QStringLiteral(" WHERE ROKMC=:ROKMC AND KONTO LIKE :mKonto AND TYP_FK=:typ and rej<>0");
    s.params = {{QStringLiteral("ROKMC"), r.period},
                {QStringLiteral("mKonto"), r.shown + u'%'},
                {QStringLiteral("typ"), QStringLiteral("1")}};
    return s;
}

// The conditions are those of the uncompensated MonthPrintLines, which is what makes the register
// sums agree with the printed lines; a change to one belongs in the other too.
Statement MonthPrintSums(fb::Database& db, const MonthRequest& r) {
    Statement s;
    s.sql =
        QStringLiteral("SELECT REJ,Sum(KWOTA_WN) As Kwota_wn ,Sum(KWOTA_MA) As Kwota_Ma FROM ") +
        yearTableAccountHistory(db, QStringLiteral("FK_"), r.year) +
        QStringLiteral(" WHERE ROKMC=:ROKMC AND KONTO LIKE :mKonto AND TYP_FK=:typ and rej<>0 GROUP BY REJ "
                       "ORDER BY REJ");
    s.params = {{QStringLiteral("ROKMC"), r.period},
                {QStringLiteral("mKonto"), r.shown + u'%'},
                {QStringLiteral("typ"), QStringLiteral("1")}};
    return s;
}

// Uses the same source and account condition as MonthOperations. A month without lines still gives
// one row, with nulls for the sums.
Statement MonthTotals(fb::Database& db, const MonthRequest& r) {
    Statement s;
    const QString sums =
        QStringLiteral("SELECT Sum(Kwota_wn) As Kwota_wn,Sum(Kwota_ma) As Kwota_ma,Sum(Kwota_wn-Kwota_ma) As "
                       "Roznica FROM ");
    if (r.compensate) {
        s.sql = sums + compensatedSource(db, r, s.params);
        return s;
    }
    s.params = {{QStringLiteral("ROKMC"), r.period}};
    s.sql = sums + yearTableAccountHistory(db, QStringLiteral("FK_"), r.year) +
            QStringLiteral(" WHERE ROKMC=:ROKMC AND (") + monthAccountCondition(db, r, s.params) +
            QStringLiteral(") AND TYP_FK='1' and rej<>0");
    return s;
}

// There is no REJ<>0 here, unlike in the month statements above, so register 0, where
// PeriodTurnovers looks for the opening lines, gets a row of its own.
Statement RegisterSums(fb::Database& db, const QString& year, const QString& period, const QString& account) {
    Statement s;
    s.sql = QStringLiteral("SELECT REJ,Sum(KWOTA_WN) As Kwota_wn ,Sum(KWOTA_MA) As Kwota_Ma FROM ") +
            yearTableAccountHistory(db, QStringLiteral("FK_"), year) +
            QStringLiteral(
                " WHERE ROKMC=:ROKMC AND KONTO LIKE :mKonto AND TYP_FK=:typ GROUP BY REJ ORDER BY REJ");
    s.params = {{QStringLiteral("ROKMC"), period},
                {QStringLiteral("mKonto"), account.trimmed() + u'%'},
                {QStringLiteral("typ"), QStringLiteral("1")}};
    return s;
}

// Finds the postings that share one invoice number. An empty period drops both its condition and
// its parameter, and the whole year's table is searched.
Statement OtherDecrees(fb::Database& db, const QString& year, const QString& period, const QString& number) {
    Statement s;
    s.sql = QStringLiteral("Select Konto,Kwota_wn,Kwota_Ma,Rej,DATA,Nr_dowodu from ") +
            yearTableAccountHistory(db, QStringLiteral("FK_"), year) + QStringLiteral(" Where ");
    if (!period.isEmpty()) {
        s.sql += QStringLiteral("ROKMC=:ROKMC AND ");
        s.params.append({QStringLiteral("ROKMC"), period});
    }
    s.sql += QStringLiteral("Numfak=:cNF and TYP_FK='1' AND REJ<>0 Order by konto");
    s.params.append({QStringLiteral("cNF"), number});
    return s;
}

// The name is compared trimmed and in capitals, so " numfak " is accepted. A column name cannot be
// a bound parameter and has to stand in the SQL text, so a column missing from this list is
// refused.
bool IsFilterColumn(const QString& field) {
    static const QStringList columns = {QStringLiteral("TRESC"), QStringLiteral("NUMFAK"),
                                        QStringLiteral("NR_DOWODU"), QStringLiteral("NR_DOK"),
                                        QStringLiteral("OPERATOR")};
    return columns.contains(field.trimmed().toUpper());
}

// ---- the turnovers over a period ----

namespace {

// The zero padding makes text order follow the calendar: "2024.09" comes before "2024.10". The
// ROKMC range in PeriodTurnovers relies on it.
QString yearMonth(const QDate& d) {
    return QString::number(d.year()) + u'.' + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
}

// This list, kContraColumns and kOneAccountColumns have Rej, Data and Numfak at places 2, 4 and 7,
// which PeriodTurnovers sorts by. A column inserted before them would change the sorting without
// an error; kCostColumns is appended at the end for that reason.
const QString kPeriodColumns =
    QStringLiteral("SELECT Ksiegowane As KS,Rej,Lp_Rej,Data,Kwota_wn,Kwota_ma,Numfak,Nr_dowodu,Nr_dok"
                   ",Data_Faktury,Data_zapl,data_wpisu,Kod,Tresc,Numpofak As Nr_Pz,Konto,Operator,ROKMC");
const QString kContraColumns = QStringLiteral(
    "SELECT Ksiegowane As KS,Rej,Lp_Rej,Data,Kwota_wn,Kwota_ma,Numfak,Nr_dowodu,Nr_dok,"
    "Data_Faktury,data_wpisu,Data_zapl,Kod,Tresc,Numpofak As Nr_Pz,Konto,KONTO_P,Operator,ROKMC");
const QString kOneAccountColumns =
    QStringLiteral("SELECT Ksiegowane As KS,Rej,Lp_Rej,Data,Kwota_wn,Kwota_ma,Numfak,Nr_dowodu,Data_Faktury,"
                   "Data_zapl,Kod,Nr_dok,Numpofak As Nr_Pz,Konto,Operator,tresc,ROKMC");
const QString kCompensatedPeriodColumns =
    QStringLiteral("SELECT Ksiegowane As KS,Rej,Lp_Rej,Data,Kwota_wn,Kwota_ma,Numfak,Nr_dowodu,Data_Faktury,"
                   "Data_zapl,Kod,Tresc,Nr_dok,Numpofak,Operator,Konto");

} // namespace

// Finds the fiscal years of the range, builds one condition that the yearly branches share, and
// then returns one of three forms: sums by register, the compensated list, or the plain list. The
// sums are decided first, so with r.sums set compensation is not considered and out.totals stays
// unfilled.
PeriodStatements PeriodTurnovers(fb::Database& db, const PeriodRequest& r) {
    PeriodStatements out;
    QStringList years = FiscalYearsOfRange(r.from, r.to);
    // The one-account window keeps the last five fiscal years of the range. The cut comes before
    // the check for tables, so fewer may remain.
    if (r.oneAccountWindow && years.size() > 5) years = years.mid(years.size() - 5);
    // A fiscal year without a ledger table has no lines to read.
    fb::Catalogue catalogue(db);
    QStringList present;
    for (const QString& y : years)
        if (catalogue.table(QStringLiteral("FK_") + y)) present << y;
    // "Od dnia" after "Do dnia": an empty list and zero totals.
    const bool nothing = present.isEmpty();
    // The active year stands in so that the statements still name a real table and give the
    // expected columns. It also keeps present.first() below valid. out.years stays empty, which
    // tells the caller that no year was read.
    if (nothing) present << r.activeYear;
    out.years = nothing ? QStringList() : present;

    const int first = FirstPeriodOf(db, present.first());
    out.openingPeriod = periodText(first);
    const QString account = r.account.trimmed();
    // The one-account window overrides the request: an exact account, the DATA column as the basis
    // and no contra accounts. Compensation and cost columns are ruled out further down.
    const bool many = r.mode == AccountMode::Many && !r.oneAccountWindow;
    const DateBasis basis = r.oneAccountWindow ? DateBasis::Date : r.basis;
    const bool contra = r.contraAccounts && !r.oneAccountWindow;

    fb::Params params;
    // Account condition A.
    QString a;
    if (many && r.kind != AccountKind::All && !r.compensate) {
        // The kind is looked up in the FKMIES tables, so the accounts of that kind are listed
        // first and the ledger lines matched against them. Years without such a table are passed
        // over; if none has one, (1=0) selects nothing.
        QStringList kinds;
        for (const QString& y : present)
            if (catalogue.table(QStringLiteral("FKMIES") + y))
                kinds << QStringLiteral("SELECT KONTO FROM ") +
                             core::checkedIdentifier(QStringLiteral("FKMIES") + y) +
                             QStringLiteral(" WHERE ROKMC=:PKIND AND KONTO LIKE :MKIND") +
                             kindCondition(r.kind);
        a = kinds.isEmpty() ? QStringLiteral("(1=0)")
                            : QStringLiteral("(KONTO IN (") + kinds.join(QStringLiteral(" UNION ")) +
                                  QStringLiteral("))");
        params.append({QStringLiteral("PKIND"), r.activePeriod});
        params.append({QStringLiteral("MKIND"), account + u'%'});
    } else {
        a = many ? QStringLiteral("KONTO LIKE :mKonto") : QStringLiteral("TRIM(KONTO)=:mKonto");
        params.append({QStringLiteral("mKonto"), many && !contra ? account + u'%' : account});
    }
    // Periods and dates.
    const bool byPeriod = basis == DateBasis::BookingMonths;
    // Booking months cover whole months: 15 March to 2 May 2024 gives "2024.03" to "2024.05". For
    // the other bases both ends hold the active period, and the procedures receive it although the
    // dates make the choice.
    const QString r1 = byPeriod ? yearMonth(r.from) : r.activePeriod;
    const QString r2 = byPeriod ? yearMonth(r.to) : r.activePeriod;
    params.append({QStringLiteral("pRokMc1"), r1});
    params.append({QStringLiteral("pRokMc2"), r2});
    params.append({QStringLiteral("Data1"), r.from});
    params.append({QStringLiteral("Data2"), r.to});
    const QString opening = contra ? yearMonth(r.from) : out.openingPeriod;
    params.append({QStringLiteral("pBo"), opening});

    QString c = a;
    const QString d =
        basis == DateBasis::InvoiceDate ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("DATA");
    const QString range = byPeriod ? QStringLiteral("ROKMC>=:pRokMc1 AND ROKMC<=:pRokMc2")
                                   : d + QStringLiteral(">=:Data1 and ") + d + QStringLiteral("<=:Data2");
    // Opening lines are those in register 0 of the single period pBo. Without contra accounts that
    // is the first period of the earliest year, so a range over 2024 and 2025 takes the opening of
    // 2024 and leaves out that of 2025. The brackets keep the OR from escaping the account
    // condition.
    if (r.withOpening)
        c += QStringLiteral(" and typ_fk='1' and ((") + range +
             QStringLiteral(" and rej<>0) OR (rej=0 and ROKMC=:pBo))");
    else
        c += QStringLiteral(" and ") + range + QStringLiteral(" and typ_fk='1' and rej<>0");
    if (!r.extra.isEmpty()) {
        c += QStringLiteral(" AND (") + r.extra.condition + u')';
        appendParams(params, r.extra.params);
    }
    // Putting 1=0 in front is enough because the ORs in the condition are inside brackets.
    if (nothing) c = QStringLiteral("1=0 AND ") + c;

    const int method = basis == DateBasis::Date ? 1 : (basis == DateBasis::InvoiceDate ? 2 : 3);
    if (contra) params.append({QStringLiteral("pMetoda"), method});
    auto source = [&](const QString& y) {
        if (contra)
            return procedureName(db, QStringLiteral("P_OBRNAKONCIE"), y) +
                   QStringLiteral("(:mKonto,:Data1,:Data2,:pRokMc1,:pRokMc2,:pMetoda)");
        return core::checkedIdentifier(QStringLiteral("FK_") + y);
    };

    if (r.sums) {
        QStringList parts;
        for (const QString& y : present)
            parts << QStringLiteral("SELECT REJ,Sum(KWOTA_WN) As Kwota_wn,Sum(KWOTA_MA) As Kwota_Ma FROM ") +
                         source(y) + QStringLiteral(" WHERE ") + c + QStringLiteral(" GROUP BY 1");
        // A single year is grouped directly. Several years give a row per register each, so the
        // outer query adds them again: 100 and 50 for register 3 become one row of 150.
        if (parts.size() == 1)
            out.list.sql = parts.first() + QStringLiteral(" ORDER BY 1");
        else
            out.list.sql =
                QStringLiteral("SELECT REJ,Sum(KWOTA_WN) As Kwota_wn,Sum(KWOTA_MA) As Kwota_Ma FROM (") +
                parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") GROUP BY 1 ORDER BY 1");
        out.list.params = params;
        return out;
    }

    if (r.compensate && !r.oneAccountWindow) {
        // The method is 1 for DATA, 2 for DATA_FAKTURY and 3 for booking months. Opening lines
        // turn these into 11, 22 and 33, so the six codes stay distinct.
        const int code = method * (r.withOpening ? 11 : 1);
        out.compensationCode = code;
        fb::Params p = {{QStringLiteral("RO_DATY"), code},
                        {QStringLiteral("PROKMC1"), r1},
                        {QStringLiteral("PROKMC2"), r2},
                        {QStringLiteral("PKONTO"), account},
                        {QStringLiteral("PDATA1"), r.from},
                        {QStringLiteral("PDATA2"), r.to},
                        {QStringLiteral("PROKMC0"), out.openingPeriod}};
        QStringList parts, sums;
        for (const QString& y : present) {
            const QString call =
                procedureName(db, QStringLiteral("P_VKONTOKOMPENSATA"), y) +
                QStringLiteral("(:RO_DATY,:PROKMC1,:PROKMC2,:PKONTO,:PDATA1,:PDATA2,:PROKMC0)");
            // The choice of lines is left to the procedure and its arguments; the shared condition
            // is not used here. The empty case therefore needs its own WHERE.
            parts << kCompensatedPeriodColumns + QStringLiteral(" FROM ") + call +
                         (nothing ? QStringLiteral(" WHERE 1=0") : QString());
            sums << QStringLiteral("SELECT Sum(Kwota_wn) As Kwota_wn,Sum(Kwota_ma) As Kwota_ma FROM ") +
                        call + (nothing ? QStringLiteral(" WHERE 1=0") : QString());
        }
        out.list = {parts.join(QStringLiteral(" UNION ALL ")), p};
        out.totals = {QStringLiteral("SELECT Sum(Kwota_wn) As Kwota_wn,Sum(Kwota_ma) As Kwota_ma, "
                                     "Sum(Kwota_wn-Kwota_ma) As Roznica FROM (") +
                          sums.join(QStringLiteral(" UNION ALL ")) + u')',
                      p};
        return out;
    }

    QString columns = r.oneAccountWindow ? kOneAccountColumns : (contra ? kContraColumns : kPeriodColumns);
    if (r.costTypes && !r.oneAccountWindow) columns += kCostColumns;
    QStringList parts, sums;
    for (const QString& y : present) {
        // The branches are joined by UNION ALL because a plain UNION would merge two identical
        // postings into one.
        parts << columns + QStringLiteral(" FROM ") + source(y) + QStringLiteral(" WHERE (") + c + u')';
        sums << QStringLiteral("SELECT Sum(Kwota_wn) As Kwota_wn,Sum(Kwota_ma) As Kwota_ma FROM ") +
                    source(y) + QStringLiteral(" WHERE (") + c + u')';
    }
    QString order;
    // The joined list is sorted by column number: 2 is Rej, 4 is Data and 7 is Numfak.
    switch (r.sort) {
    case PeriodSort::RegisterDate:
        order = QStringLiteral(" ORDER BY 2,4,7");
        break;
    case PeriodSort::DateRegister:
        order = QStringLiteral(" ORDER BY 4,2,7");
        break;
    case PeriodSort::Number:
        order = QStringLiteral(" ORDER BY 7");
        break;
    }
    out.list = {parts.join(QStringLiteral(" UNION ALL ")) + order, params};
    // The inner selects give one row of sums per year and the outer one adds them. A year without
    // matching lines gives nulls, which the outer Sum passes over.
    out.totals = {
        QStringLiteral("SELECT Sum(Kwota_wn) As Kwota_wn,Sum(Kwota_ma) As Kwota_ma, Sum(Kwota_wn-Kwota_ma) "
                       "As Roznica FROM (") +
            sums.join(QStringLiteral(" UNION ALL ")) + u')',
        params};
    return out;
}

} // namespace ledger_reports
