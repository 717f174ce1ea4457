/*
 * Builds three statements of one cash register for a range of dates and lays them out for
 * printing. The collective statement is computed in memory from report summaries already read. The
 * accounting note and the account turnovers come from the ledger through shared SQL: shortenedRows
 * cuts the account numbers and notes where a name is to be found, nameLookup fetches it, and the
 * two row functions group the result. The layout classes copy their rows into a source of their
 * own and run no query. Their groups are formed from neighbouring rows, so they depend on the
 * order the queries return.
 */
#include "cash/printouts/CashStatements.h"

#include "cash/printouts/LayoutText.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"
#include "platform/report/Mask.h"
#include "platform/report/StandardPageHeader.h"

namespace cash {

namespace {

using report::Band;
using report::FieldType;
using report::mm;
using report::PrintContext;
using report::Style;
using report::TextElement;

using layout::amount;
using layout::dmy;
using layout::font;
using layout::kAmountMask;

// How many characters of a settlement account are kept: the length of the template, so one of
// seven characters keeps seven. A blank template falls back to 5.
int settlementLength(const StatementRequest& r) {
    const QString t = r.receivablesTemplate.trimmed();
    return t.isEmpty() ? 5 : static_cast<int>(t.size());
}

// The ledger rows of the register's reports in the dates with the account
// shortened and the source of its name: 0 none, 1 the chart of accounts,
// 2 the monthly balances. Employee accounts first when employee is set.
QString shortenedRows(const StatementRequest& r, bool employee) {
    const QString ledger = core::checkedIdentifier(QStringLiteral("FK_") + r.year);
    const QString cut = QString::number(settlementLength(r));
    const QString trimmed = QStringLiteral("TRIM(F.KONTO)");
    const QString settlement = QStringLiteral("(CHAR_LENGTH(") + trimmed + QStringLiteral(") > 2 AND ") +
                               trimmed + QStringLiteral(" STARTING WITH :PREFIX)");
    const QString staff = QStringLiteral("(LEFT(") + trimmed + QStringLiteral(", 3) = :EMPPREFIX)");
    const QString staffLength = QString::number(r.employeeTemplate.trimmed().size());
    QString account = QStringLiteral("CASE ");
    QString source = QStringLiteral("CASE ");
    // CASE takes the first branch that fits, so an account that is both an employee and a
    // settlement one is cut to the employee length. Both CASE texts put this branch first; if they
    // differed, a shortened number could be looked up in the wrong table. The same employee value
    // must go to statementParams, or :EMPPREFIX has no value.
    if (employee) {
        account += QStringLiteral("WHEN ") + staff + QStringLiteral(" THEN SUBSTRING(") + trimmed +
                   QStringLiteral(" FROM 1 FOR ") + staffLength + QStringLiteral(") ");
        source += QStringLiteral("WHEN ") + staff + QStringLiteral(" THEN 1 ");
    }
    account += QStringLiteral("WHEN ") + settlement + QStringLiteral(" THEN SUBSTRING(") + trimmed +
               QStringLiteral(" FROM 1 FOR ") + cut + QStringLiteral(") ELSE ") + trimmed +
               QStringLiteral(" END");
    // With prefix 20 and length 5, account 201-1-003 becomes 201-1 with source 1, 401-02 stays
    // whole with source 2, and the two-character 20 stays whole with source 0. Shortened numbers
    // are thus searched for in the chart of accounts and whole ones in the monthly balances. A
    // settlement cut to a single character gets source 0, so no name is looked up.
    source += QStringLiteral("WHEN CHAR_LENGTH(") + trimmed + QStringLiteral(") <= 2 THEN 0 WHEN ") +
              settlement + QStringLiteral(" THEN ") +
              (settlementLength(r) > 1 ? QStringLiteral("1") : QStringLiteral("0")) +
              QStringLiteral(" ELSE 2 END");
    return QStringLiteral("SELECT F.REJ, F.DATA, ") + account + QStringLiteral(" AS KONTO, ") + source +
           QStringLiteral(" AS ZRODLO, F.KWOTA_WN, F.KWOTA_MA FROM ") + ledger +
           QStringLiteral(
               " F WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.TYP_FK = '1' AND F.DATA BETWEEN "
               ":PDATA1 AND :PDATA2");
}

// An SQL expression, not a query: it must stand where a table alias T with KONTO and ZRODLO is in
// reach. FIRST 1 keeps each subquery to one value when several rows match. Source 0, or an account
// that is not found, gives NULL, which COALESCE turns into empty text. :PROKMC is the same value
// the ledger condition uses.
QString nameLookup(const StatementRequest& r) {
    const QString chart = core::checkedIdentifier(QStringLiteral("KONTA") + r.year);
    const QString months = core::checkedIdentifier(QStringLiteral("FKMIES") + r.year);
    return QStringLiteral("COALESCE(CASE T.ZRODLO WHEN 1 THEN (SELECT FIRST 1 K.NAZWA FROM ") + chart +
           QStringLiteral(" K WHERE K.KONTO = T.KONTO) WHEN 2 THEN (SELECT FIRST 1 M.NAZWA FROM ") + months +
           QStringLiteral(" M WHERE M.ROKMC = :PROKMC AND M.KONTO = T.KONTO) END, '')");
}

fb::Params statementParams(const StatementRequest& r, const QString& prefix, bool employee) {
    fb::Params p{{QStringLiteral("PROKMC"), r.period},
                 {QStringLiteral("PREJ"), r.registerNo},
                 {QStringLiteral("PDATA1"), r.from},
                 {QStringLiteral("PDATA2"), r.to},
                 {QStringLiteral("PREFIX"), prefix}};
    if (employee) p.append({QStringLiteral("EMPPREFIX"), r.employeeTemplate.trimmed().left(3)});
    return p;
}

// Calls each with the query standing on the current row, so the callback must take its values
// before it returns. The loop and the close run inside the transaction the helper opens.
template <typename Fn>
void readRows(fb::Database& db, const QString& sql, const fb::Params& params, Fn&& each) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(sql);
        fb::bind(q, params);
        for (q.open(); !q.eof(); q.next())
            each(q);
        q.close();
    });
}

} // namespace

// s.closing doubles as the running balance: it starts from the opening balance and has a row's net
// added before that row is stored. With an opening of 800, a report of +50 before from and one of
// 300 in and 100 out within the dates, previous is 850 and the row shows balance 200 and running
// 1050, which is also the closing. Rows must come in date order for the running column to be
// right; rows after to change nothing.
CollectiveStatement BuildCollectiveStatement(const QList<ReportSummaryRow>& summary,
                                             const OpeningBalance& opening, const QDate& from,
                                             const QDate& to) {
    CollectiveStatement s;
    s.previous = opening.debit - opening.credit;
    s.closing = s.previous;
    for (const ReportSummaryRow& r : summary) {
        const core::Money net = r.receipts - r.payments;
        if (r.date <= to) s.closing += net;
        if (r.date < from) s.previous += net;
        if (r.date >= from && r.date <= to)
            s.rows << CollectiveRow{r.date, r.number, r.receipts, r.payments, net, s.closing, r.lastLine};
    }
    return s;
}

// Takes the active year, period, register and settings into one value, so the queries below depend
// on the request and not on the globals. The year picks the tables and the period the month within
// them; the dates then narrow that month.
StatementRequest StatementRequest::current(const QDate& from, const QDate& to) {
    StatementRequest r;
    r.year = core::g().ActiveYear;
    r.period = core::ActivePeriod();
    r.registerNo = core::g().ActiveRegister.toInt();
    r.from = from;
    r.to = to;
    r.receivablesTemplate = core::ReceivablesAccountTemplate();
    r.employeeTemplate = core::EmployeeAccountTemplate();
    r.keepsSettlementAccounts = core::KeepsSettlementAccountsInCashTurnovers();
    r.keepsZeroTurnovers = core::KeepsZeroCashTurnovers();
    return r;
}

// Three steps, from the inside out: shorten the accounts, sum per account and source, then attach
// the name and sum again. Summing first means the name is looked up per group and not per ledger
// row; the outer grouping joins what ends up with the same account and name. The date is not among
// the columns, so the days of an account are summed together.
QList<NoteRow> AccountingNoteRows(fb::Database& db, const StatementRequest& r) {
    const QString sql =
        QStringLiteral(
            "SELECT N.KONTO, N.NAZWA, SUM(N.KWOTA_WN) AS KWOTA_WN, SUM(N.KWOTA_MA) AS KWOTA_MA FROM "
            "(SELECT T.KONTO, ") +
        nameLookup(r) +
        QStringLiteral(" AS NAZWA, T.KWOTA_WN, T.KWOTA_MA FROM (SELECT C.KONTO, C.ZRODLO, SUM(C.KWOTA_WN) AS "
                       "KWOTA_WN, SUM(C.KWOTA_MA) AS KWOTA_MA FROM (") +
        shortenedRows(r, false) +
        QStringLiteral(") C GROUP BY C.KONTO, C.ZRODLO) T) N GROUP BY N.KONTO, N.NAZWA ORDER BY N.KONTO");
    QList<NoteRow> out;
    // The prefix is fixed to 20 and employees are not singled out, so the settlement option and
    // the employee template have no effect on the note.
    readRows(db, sql, statementParams(r, QStringLiteral("20"), false), [&](fb::Query& q) {
        out << NoteRow{q.field(0).toString().trimmed(), fb::trimmedText(q.field(1)), q.field(2).toMoney(),
                       q.field(3).toMoney()};
    });
    return out;
}

// Same steps as in AccountingNoteRows, with register and date kept in the grouping, so accounts
// are summed day by day. Employee accounts are cut by their own template.
QList<TurnoverRow> AccountTurnoverRows(fb::Database& db, const StatementRequest& r) {
    QString sql =
        QStringLiteral(
            "SELECT N.REJ, N.KONTO, N.NAZWA, N.DATA, SUM(N.KWOTA_WN) AS KWOTA_WN, SUM(N.KWOTA_MA) AS "
            "KWOTA_MA FROM (SELECT T.REJ, T.KONTO, T.DATA, ") +
        nameLookup(r) +
        QStringLiteral(" AS NAZWA, T.KWOTA_WN, T.KWOTA_MA FROM (SELECT C.REJ, C.KONTO, C.DATA, C.ZRODLO, "
                       "SUM(C.KWOTA_WN) AS KWOTA_WN, SUM(C.KWOTA_MA) AS KWOTA_MA FROM (") +
        shortenedRows(r, true) +
        QStringLiteral(
            ") C GROUP BY C.REJ, C.KONTO, C.DATA, C.ZRODLO) T) N GROUP BY N.REJ, N.KONTO, N.NAZWA, "
            "N.DATA");
    // Drops the days on which an account's debits and credits cancel out: 150.00 against 150.00
    // goes, although there was turnover, while a difference of 0.01 stays. The margin absorbs
    // rounding in the sums. HAVING must follow GROUP BY and precede ORDER BY, hence its place
    // between the two.
    if (!r.keepsZeroTurnovers)
        sql += QStringLiteral(" HAVING NOT (SUM(N.KWOTA_WN) - SUM(N.KWOTA_MA) BETWEEN -0.001 AND 0.001)");
    // The layout's groups by register and account rely on this order; otherwise an account would
    // be split into several groups, with its full totals repeated under them.
    sql += QStringLiteral(" ORDER BY N.REJ, N.KONTO, N.DATA");
    // Settlement accounts stay whole under the option: no account begins "pp".
    const QString prefix = r.keepsSettlementAccounts ? QStringLiteral("pp") : QStringLiteral("20");
    QList<TurnoverRow> out;
    readRows(db, sql, statementParams(r, prefix, true), [&](fb::Query& q) {
        out << TurnoverRow{static_cast<int>(q.field(0).toInt()),
                           q.field(1).toString().trimmed(),
                           fb::trimmedText(q.field(2)),
                           q.field(3).toDate(),
                           q.field(4).toMoney(),
                           q.field(5).toMoney()};
    });
    return out;
}

// The balance goes to the side with the larger sum: 500 against 320 gives 180 as debit, 320
// against 500 gives 180 as credit. Negating the difference keeps the printed amount free of a
// sign. Equal sums take the second return with a difference of zero.
BalanceColumns TurnoverBalance(core::Money debit, core::Money credit) {
    const core::Money diff = debit - credit;
    if (diff > core::Money()) return {amount(diff).trimmed(), QStringLiteral("0.00")};
    return {QStringLiteral("0.00"), amount(-diff).trimmed()};
}

TfmQRZKasa::TfmQRZKasa(const CollectiveStatement& s, const QDate& from, const QDate& to,
                       const StatementCaptions& c) {
    source_.addField(QStringLiteral("DATA"), FieldType::Date);
    source_.addField(QStringLiteral("NR_RAPORTU"), FieldType::Text);
    for (const char* f : {"PRZYCHOD", "ROZCHOD", "SALDO_RAPORTU", "SALDO_NARA"})
        source_.addField(QString::fromLatin1(f), FieldType::Number);
    core::Money receipts, payments;
    for (const CollectiveRow& r : s.rows) {
        source_.addRow({r.date, r.number, r.receipts, r.payments, r.balance, r.running});
        receipts += r.receipts;
        payments += r.payments;
    }
    // Unlike BalanceCaption, the text is not trimmed first, so padding left by the mask counts
    // towards the 15 characters.
    auto padded = [](core::Money m) { return amount(m).rightJustified(15, u' ') + QStringLiteral(" zł"); };
    report::Report& r = report_;
    r.name = QStringLiteral("TfmQRZKasa");
    r.title = QStringLiteral("ZBIORCZE ZESTAWIENIE KASY");
    r.setDataSource(&source_);
    Band& ph = r.pageHeader();
    ph.height = 14;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, mm(60), 10),
                               .dateStyle = font(7),
                               .firm = QStringLiteral("Nazwa firmy"),
                               .firmAt = QRectF(mm(100), 0, mm(90), 10),
                               .firmStyle = font(8)}
        .addTo(ph);
    Band& t = r.titleBand();
    t.height = 62;
    t.addLabel(c.registerCaption, QRectF(0, 0, mm(190), 14), font(11, true, Qt::AlignHCenter));
    t.addLabel(QStringLiteral("ZBIORCZE ZESTAWIENIE OBROTÓW ZA OKRES :"), QRectF(0, 16, mm(95), 12),
               font(9, true));
    t.addLabel(dmy(from) + QStringLiteral(" - ") + dmy(to), QRectF(mm(96), 16, mm(60), 12), font(9, true));
    t.addLabel(QStringLiteral("Konto:"), QRectF(0, 30, mm(20), 12), font(9));
    t.addLabel(c.registerAccount, QRectF(mm(20), 30, mm(50), 12), font(9));
    t.addLabel(QStringLiteral("Saldo początkowe:"), QRectF(mm(100), 30, mm(40), 12), font(9));
    t.addLabel(padded(s.previous), QRectF(mm(140), 30, mm(50), 12), font(9, true, Qt::AlignRight));
    Band& ch = r.columnHeader();
    ch.height = 14;
    const char* const heads[] = {"Data", "Nr raportu", "PRZYCHÓD", "ROZCHÓD", "SALDO", "SALDO NARA."};
    for (int i = 0; i < 6; ++i)
        ch.addLabel(QString::fromUtf8(heads[i]), QRectF(mm(i * 31), 2, mm(30), 10),
                    font(8, true, i < 2 ? Qt::AlignLeft : Qt::AlignRight));
    Band& d = r.detail();
    d.height = 12;
    d.addField(QStringLiteral("DATA"), QRectF(0, 1, mm(30), 10), QStringLiteral("dd.mm.yyyy"), font(8));
    d.addField(QStringLiteral("NR_RAPORTU"), QRectF(mm(31), 1, mm(30), 10), {}, font(8));
    const char* const fields[] = {"PRZYCHOD", "ROZCHOD", "SALDO_RAPORTU", "SALDO_NARA"};
    // i + 2 skips the date and number columns, so PRZYCHOD starts at 62 mm and SALDO_NARA at 155,
    // under their headings.
    for (int i = 0; i < 4; ++i)
        d.addField(QString::fromLatin1(fields[i]), QRectF(mm((i + 2) * 31), 1, mm(30), 10), kAmountMask,
                   font(8, false, Qt::AlignRight));
    Band& su = r.summary();
    su.height = 16;
    su.addLine(QRectF(0, 0, mm(190), 0));
    su.addLabel(QStringLiteral("RAZEM"), QRectF(0, 2, mm(30), 12), font(9, true));
    su.addLabel(amount(receipts, QStringLiteral("### ##0.00")), QRectF(mm(62), 2, mm(30), 12),
                font(9, true, Qt::AlignRight));
    su.addLabel(amount(payments, QStringLiteral("### ##0.00")), QRectF(mm(93), 2, mm(30), 12),
                font(9, true, Qt::AlignRight));
    su.addLabel(padded(s.closing), QRectF(mm(140), 2, mm(50), 12), font(9, true, Qt::AlignRight));
}

TFmQRNKasy::TFmQRNKasy(const QList<NoteRow>& rows, const QDate& from, const QDate& to,
                       const StatementCaptions& c) {
    source_.addField(QStringLiteral("KONTO"), FieldType::Text);
    source_.addField(QStringLiteral("SYNT"), FieldType::Text);
    source_.addField(QStringLiteral("NAZWA"), FieldType::Text);
    source_.addField(QStringLiteral("KWOTA_WN"), FieldType::Number);
    source_.addField(QStringLiteral("KWOTA_MA"), FieldType::Number);
    // SYNT is the first three characters of the account. Rows ordered by account, as
    // AccountingNoteRows returns them, keep those with the same three together, so they form one
    // group.
    for (const NoteRow& n : rows)
        source_.addRow({n.account, n.account.left(3), n.name, n.debit, n.credit});
    const QString mask = QStringLiteral("# ##0.00");
    report::Report& r = report_;
    r.name = QStringLiteral("TFmQRNKasy");
    r.title = QStringLiteral("NOTA KSIĘGOWA Z KASY");
    r.setDataSource(&source_);
    Band& ph = r.pageHeader();
    ph.height = 14;
    ph.addLabel(c.companyName, QRectF(0, 0, mm(120), 10), font(8, true));
    ph.addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona nr "),
                 QRectF(mm(150), 0, mm(40), 10), font(7, false, Qt::AlignRight));
    Band& t = r.titleBand();
    t.height = 56;
    t.addSystem(TextElement::Source::PrintDateTime, QStringLiteral("Druk dn. "), QRectF(0, 0, mm(60), 10),
                font(7));
    t.addLabel(QStringLiteral("NOTA KSIĘGOWA Z KASY ZA OKRES ") + dmy(from) + QStringLiteral(" - ") + dmy(to),
               QRectF(0, 12, mm(190), 14), font(11, true, Qt::AlignHCenter));
    t.addLabel(c.registerAccount, QRectF(0, 28, mm(60), 12), font(9));
    t.addLabel(c.registerCaption, QRectF(mm(62), 28, mm(128), 12), font(9));
    Band& ch = r.columnHeader();
    ch.height = 14;
    ch.addLabel(QStringLiteral("KONTO"), QRectF(0, 2, mm(30), 10), font(8, true));
    ch.addLabel(QStringLiteral("NAZWA KONTA"), QRectF(mm(31), 2, mm(90), 10), font(8, true));
    ch.addLabel(QStringLiteral("KWOTA WN"), QRectF(mm(122), 2, mm(33), 10), font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("KWOTA MA"), QRectF(mm(157), 2, mm(33), 10), font(8, true, Qt::AlignRight));
    report::Group& g = r.addGroup({QStringLiteral("SYNT")});
    g.header.height = 12;
    g.header.addField(QStringLiteral("SYNT"), QRectF(0, 1, mm(30), 10), {}, font(8, true));
    Band& d = r.detail();
    d.height = 12;
    d.addField(QStringLiteral("KONTO"), QRectF(0, 1, mm(30), 10), {}, font(8));
    d.addField(QStringLiteral("NAZWA"), QRectF(mm(31), 1, mm(90), 10), {}, font(8));
    d.addField(QStringLiteral("KWOTA_WN"), QRectF(mm(122), 1, mm(33), 10), mask,
               font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("KWOTA_MA"), QRectF(mm(157), 1, mm(33), 10), mask,
               font(8, false, Qt::AlignRight));
    g.footer.height = 14;
    g.footer.addLabel(QStringLiteral("RAZEM:"), QRectF(mm(31), 1, mm(20), 10), font(8, true));
    g.footer.addField(QStringLiteral("SYNT"), QRectF(mm(52), 1, mm(20), 10), {}, font(8, true));
    g.footer.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(mm(122), 1, mm(33), 10), mask,
                           font(8, true, Qt::AlignRight));
    g.footer.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(mm(157), 1, mm(33), 10), mask,
                           font(8, true, Qt::AlignRight));
    Band& su = r.summary();
    su.height = 16;
    su.addLabel(QStringLiteral("OGÓŁEM ZESTAWIENIE"), QRectF(mm(31), 2, mm(60), 12), font(9, true));
    su.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(mm(122), 2, mm(33), 12), mask,
                     font(9, true, Qt::AlignRight));
    su.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(mm(157), 2, mm(33), 12), mask,
                     font(9, true, Qt::AlignRight));
}

TfmQrObrotyKasy::TfmQrObrotyKasy(const QList<TurnoverRow>& rows, const QDate& from, const QDate& to,
                                 const StatementCaptions& c) {
    source_.addField(QStringLiteral("REJ"), FieldType::Integer);
    source_.addField(QStringLiteral("KONTO"), FieldType::Text);
    source_.addField(QStringLiteral("NAZWA"), FieldType::Text);
    source_.addField(QStringLiteral("DATA"), FieldType::Date);
    source_.addField(QStringLiteral("KWOTA_WN"), FieldType::Number);
    source_.addField(QStringLiteral("KWOTA_MA"), FieldType::Number);
    for (const TurnoverRow& t : rows) {
        source_.addRow({t.registerNo, t.account, t.name, t.date, t.debit, t.credit});
        // The separator keeps the keys distinct: register 1 with account 12 gives 1|12 and
        // register 11 with account 2 gives 11|2, where plain joining would give 112 for both.
        auto& a = accountSums_[QString::number(t.registerNo) + u'|' + t.account];
        a.first += t.debit;
        a.second += t.credit;
        auto& g = registerSums_[t.registerNo];
        g.first += t.debit;
        g.second += t.credit;
    }
    report::Report& r = report_;
    r.name = QStringLiteral("TfmQrObrotyKasy");
    r.title = QStringLiteral("ZESTAWIENIE OBROTÓW NA KONTACH");
    r.setDataSource(&source_);
    Band& ph = r.pageHeader();
    ph.height = 14;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, mm(60), 10),
                               .dateStyle = font(7),
                               .firm = c.companyName,
                               .firmAt = QRectF(mm(70), 0, mm(120), 10),
                               .firmStyle = font(8, true),
                               .datePrefix = QStringLiteral("Druk dn: ")}
        .addTo(ph);

    // Five columns, 36 mm wide; the last ends at 154 + 36 = 190. The last two hold balances and
    // are filled in the footers, not in the detail rows.
    const qreal cols[] = {0, 40, 78, 116, 154};
    // The print functions below run after the constructor has returned, so they capture copies of
    // the sums and of the two callbacks, not references to this object or to c.
    auto regSums = registerSums_;
    auto accSums = accountSums_;
    report::Group& reg = r.addGroup({QStringLiteral("REJ")});
    reg.header.newPageBefore = true;
    reg.header.height = 56;
    reg.header.addLabel(QStringLiteral("Zestawienie obrotow na kontach za okres ") + dmy(from) +
                            QStringLiteral(" - ") + dmy(to),
                        QRectF(0, 0, mm(190), 14), font(11, true, Qt::AlignHCenter));
    reg.header.addLabel(QStringLiteral("REJ:"), QRectF(0, 16, mm(10), 12), font(9));
    const auto nameOfReg = c.registerName;
    const auto accountOfReg = c.registerAccountOf;
    reg.header.addFunction(
        [nameOfReg](const PrintContext& x) {
            const int n = static_cast<int>(x.value(QStringLiteral("REJ")).toInt());
            return QString::number(n) + u' ' + (nameOfReg ? nameOfReg(n) : QString());
        },
        QRectF(mm(10), 16, mm(90), 12), font(9, true));
    reg.header.addLabel(QStringLiteral("Konto rejestru:"), QRectF(mm(100), 16, mm(30), 12), font(9));
    reg.header.addFunction(
        [accountOfReg](const PrintContext& x) {
            return accountOfReg ? accountOfReg(static_cast<int>(x.value(QStringLiteral("REJ")).toInt()))
                                : QString();
        },
        QRectF(mm(130), 16, mm(60), 12), font(9, true));
    const char* const heads[] = {"DATA", "KWOTA WINIEN", "KWOTA MA", "Saldo WN", "SALDO MA"};
    for (int i = 0; i < 5; ++i)
        reg.header.addLabel(QString::fromUtf8(heads[i]), QRectF(mm(cols[i]), 34, mm(36), 10),
                            font(8, true, i == 0 ? Qt::AlignLeft : Qt::AlignRight));
    reg.header.addLine(QRectF(0, 46, mm(190), 0));

    // REJ is part of the key so that an account used in two registers starts a new group even when
    // its rows are adjacent.
    report::Group& acc = r.addGroup({QStringLiteral("REJ"), QStringLiteral("KONTO")});
    acc.header.height = 12;
    acc.header.addField(QStringLiteral("KONTO"), QRectF(0, 1, mm(40), 10), {}, font(8, true));
    acc.header.addField(QStringLiteral("NAZWA"), QRectF(mm(41), 1, mm(149), 10), {}, font(8));
    Band& d = r.detail();
    d.height = 12;
    d.addField(QStringLiteral("DATA"), QRectF(mm(cols[0]), 1, mm(36), 10), QStringLiteral("dd.mm.yyyy"),
               font(8));
    d.addField(QStringLiteral("KWOTA_WN"), QRectF(mm(cols[1]), 1, mm(36), 10), kAmountMask,
               font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("KWOTA_MA"), QRectF(mm(cols[2]), 1, mm(36), 10), kAmountMask,
               font(8, false, Qt::AlignRight));

    // Must build the same text as the key in the loop above, or the lookup finds nothing and the
    // footer works with sums of zero.
    auto accountKey = [](const PrintContext& x) {
        return QString::number(x.value(QStringLiteral("REJ")).toInt()) + u'|' +
               x.value(QStringLiteral("KONTO")).toString().trimmed();
    };
    auto regKey = [](const PrintContext& x) {
        return static_cast<int>(x.value(QStringLiteral("REJ")).toInt());
    };
    // Adds the four amounts of a footer; of says whose sums they are. cols can be captured by
    // reference because addSums is called within the constructor alone, while of is copied into
    // the functions that outlive it. Sums of 700 and 450 print as 700, 450, a debit balance of 250
    // and a zero credit balance.
    auto addSums =
        [&cols](Band& b, const std::function<std::pair<core::Money, core::Money>(const PrintContext&)>& of) {
            b.addFunction([of](const PrintContext& x) { return amount(of(x).first); },
                          QRectF(mm(cols[1]), 1, mm(36), 10), font(8, true, Qt::AlignRight));
            b.addFunction([of](const PrintContext& x) { return amount(of(x).second); },
                          QRectF(mm(cols[2]), 1, mm(36), 10), font(8, true, Qt::AlignRight));
            b.addFunction(
                [of](const PrintContext& x) { return TurnoverBalance(of(x).first, of(x).second).debit; },
                QRectF(mm(cols[3]), 1, mm(36), 10), font(8, true, Qt::AlignRight));
            b.addFunction(
                [of](const PrintContext& x) { return TurnoverBalance(of(x).first, of(x).second).credit; },
                QRectF(mm(cols[4]), 1, mm(36), 10), font(8, true, Qt::AlignRight));
        };
    acc.footer.height = 14;
    acc.footer.addLabel(QStringLiteral("RAZEM"), QRectF(0, 1, mm(36), 10), font(8, true));
    addSums(acc.footer,
            [accSums, accountKey](const PrintContext& x) { return accSums.value(accountKey(x)); });
    // The register total comes from its own map, so its balance is taken from the register's full
    // sums and not by adding up the two balance columns: accounts with balances of 250 debit and
    // 100 credit give 150 debit.
    reg.footer.height = 16;
    reg.footer.addFunction(
        [regKey](const PrintContext& x) {
            return QStringLiteral("RAZEM REJESTR ") + QString::number(regKey(x));
        },
        QRectF(0, 1, mm(40), 10), font(8, true));
    addSums(reg.footer, [regSums, regKey](const PrintContext& x) { return regSums.value(regKey(x)); });
}

} // namespace cash
