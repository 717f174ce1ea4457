/*
 * Brings the ZAPLATY rows into line with each other and with the registers. AlignPaymentTerms
 * reads the open rows sorted by invoice, collects one invoice at a time and hands it to
 * AlignInvoiceTerms, which decides the changes without touching the database. MarkPackets and
 * FillRoutes leave the row-by-row work to the server, in a block built by periodBlock.
 * DuplicatedPaymentsSql only supplies query text for a viewer.
 */
#include "admin/repairs/SettlementRepairs.h"

#include "core/globals/Globals.h"
#include "core/lookups/RegisterType.h"
#include "platform/db/Statements.h"

namespace admin::repairs {

namespace {

// The referred number and the term must equal the reference. The second contractor, route and
// register count only when the row has 0 and the reference does not, so route 5 against route 7 is
// no reason for an update by itself.
bool needsReferenceValues(const TermRow& row, const TermRow& ref) {
    return row.referredNumber != ref.referredNumber || row.term != ref.term ||
           (row.secondContractor == 0 && ref.secondContractor != 0) || (row.route == 0 && ref.route != 0) ||
           (row.reg == 0 && ref.reg != 0);
}

const QString kTermUpdateSql = QStringLiteral(
    "UPDATE ZAPLATY SET TERM_ZAPL = :TERM_ZAPL, NUMPOFAK = :NUMPOFAK, KOD2 = :KOD2, TRASA = :TRASA, "
    "REJ = :REJ WHERE KLUCZ = :KLUCZ");

fb::Params termUpdateParams(const TermUpdate& u) {
    return {{QStringLiteral("TERM_ZAPL"), u.term.isValid() ? fb::Value(u.term) : fb::Value()},
            {QStringLiteral("NUMPOFAK"), fb::Value(u.referredNumber)},
            {QStringLiteral("KOD2"), fb::Value(qint64(u.secondContractor))},
            {QStringLiteral("TRASA"), fb::Value(qint64(u.route))},
            {QStringLiteral("REJ"), fb::Value(qint64(u.reg))},
            {QStringLiteral("KLUCZ"), fb::Value(u.key)}};
}

// Only the PROKMC in the block's header is a bound value; inside the body :PROKMC means the
// block's own parameter. A data type cannot be bound, so the type of NUMFAK is joined in as text
// from the global settings. The declarations cover the variables of both callers, and a body that
// uses another one needs it added here.
QString periodBlock(const QString& body) {
    return QStringLiteral("EXECUTE BLOCK (PROKMC CHAR(7) = :PROKMC) AS\n"
                          "DECLARE VARIABLE NR INTEGER;\n"
                          "DECLARE VARIABLE REJ INTEGER;\n"
                          "DECLARE VARIABLE KOD INTEGER;\n"
                          "DECLARE VARIABLE TRASA INTEGER;\n"
                          "DECLARE VARIABLE NUMFAK ") +
           core::g().InvoiceNumberType.trimmed() +
           QStringLiteral(";\n"
                          "DECLARE VARIABLE DATA_FAKTURY DATE;\n"
                          "BEGIN\n") +
           body + QStringLiteral("END");
}

} // namespace

// The loop runs to the end without a break, which is what makes the last matching row the
// reference. With sales rows worth 100.00, 0.00 and 50.00 it is the third. ref points into group
// and is told from the other rows by address, so two rows with equal contents are still distinct.
std::vector<TermUpdate> AlignInvoiceTerms(const std::vector<TermRow>& group) {
    const TermRow* ref = nullptr;
    for (const TermRow& r : group)
        if (r.salesRegister && !r.value.isZero()) ref = &r;
    std::vector<TermUpdate> out;
    if (!ref) return out;
    for (const TermRow& r : group) {
        if (&r == ref || !needsReferenceValues(r, *ref)) continue;
        out.push_back({r.key, ref->referredNumber, ref->term, ref->secondContractor, ref->route, ref->reg});
    }
    return out;
}

AlignmentResult AlignPaymentTerms(fb::Database& db, const std::function<void(const QString&)>& progress) {
    AlignmentResult result;
    std::vector<TermRow> group;
    QString groupCode, groupNumber;
    QDate groupDate;
    bool haveGroup = false;
    // Finishes the collected invoice. It does nothing before the first row has been read, so an
    // empty result counts no invoices.
    auto flush = [&] {
        if (!haveGroup) return;
        ++result.invoices;
        if (progress)
            progress(QStringLiteral("Zaczekaj chwilę.") + groupCode + QStringLiteral("  ") + groupNumber);
        for (const TermUpdate& u : AlignInvoiceTerms(group)) {
            // Each update has its own transaction, apart from the one that holds the open cursor,
            // so a refused row undoes neither the rows before it nor the reading.
            const fb::Outcome done = fb::tryInOwnTransaction(
                db, [&](fb::Transaction& tr) { fb::execute(db, tr, kTermUpdateSql, termUpdateParams(u)); });
            if (done)
                ++result.updated;
            else
                ++result.failed;
        }
        group.clear();
    };
    fb::Transaction read(db, fb::ReadOnlyOptions());
    fb::Query q(db, read);
    // The sort order is what makes the grouping work: a group ends as soon as code, number or date
    // changes, so the rows of an invoice must arrive together. The LEFT JOIN keeps rows whose
    // register is not in REJESTRY.
    q.setSql(QStringLiteral(
        "SELECT Z.KLUCZ, Z.KOD, Z.KOD2, Z.NUMFAK, Z.DATA_FAKTURY, Z.NUMPOFAK, Z.TERM_ZAPL, "
        "Z.WARTOSC, Z.REJ, Z.TRASA, R.TYP FROM ZAPLATY Z LEFT JOIN REJESTRY R ON R.REJ = Z.REJ "
        "WHERE Z.WSK_ARCH = 0 AND Z.ROBR = 2 ORDER BY Z.KOD, Z.NUMFAK, Z.DATA_FAKTURY"));
    q.open();
    while (!q.eof()) {
        const QString code = q.field(1).toString(), number = q.field(3).toString();
        const QDate date = q.field(4).toDate();
        if (!haveGroup || code != groupCode || number != groupNumber || date != groupDate) {
            // The old group has to be written before its code and number are replaced, as flush
            // reports them to progress.
            flush();
            groupCode = code;
            groupNumber = number;
            groupDate = date;
            haveGroup = true;
        }
        TermRow r;
        r.key = q.field(0).toInt();
        r.secondContractor = int(q.field(2).toInt());
        r.referredNumber = q.field(5).toString();
        r.term = q.field(6).toDate();
        r.value = q.field(7).toMoney();
        r.reg = int(q.field(8).toInt());
        r.route = int(q.field(9).toInt());
        r.salesRegister = core::RegisterType(q.field(10).toString()).sales();
        group.push_back(r);
        q.next();
    }
    // No further row follows to close the last invoice, so it is finished here.
    flush();
    q.unprepare();
    read.commit();
    return result;
}

void MarkPackets(fb::Database& db, const QString& year, const std::function<void(const QString&)>& progress) {
    const QString block =
        periodBlock(QStringLiteral("  FOR SELECT NR_PACZKI, REJ, KOD, NUMFAK, DATA_FAKTURY FROM REJZAK\n"
                                   "      WHERE ROKMC = :PROKMC AND WARTOSC <> 0\n"
                                   "      INTO :NR, :REJ, :KOD, :NUMFAK, :DATA_FAKTURY DO\n"
                                   "    UPDATE ZAPLATY SET NR_PACZKI = :NR, ROKMC = :PROKMC\n"
                                   "      WHERE ROBR = 1 AND REJ = :REJ AND KOD = :KOD AND NUMFAK = :NUMFAK\n"
                                   "        AND DATA_FAKTURY = :DATA_FAKTURY;\n"));
    for (int month = 1; month <= 12; ++month) {
        // The month is padded to two digits, so year "2024" and month 3 give "2024.03".
        const QString period = year + u'.' + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        if (progress) progress(QStringLiteral("Zaczekaj chwilę.") + period);
        fb::execute(db, block, {{QStringLiteral("PROKMC"), fb::Value(period)}});
    }
}

// COALESCE makes a NULL route count as none, like 0; a route already present is kept.
void FillRoutes(fb::Database& db, const QString& period) {
    const QString block = periodBlock(
        QStringLiteral("  FOR SELECT NR_PACZKI, NUMFAK, TRASA FROM REJSPRZ\n"
                       "      WHERE ROKMC = :PROKMC AND ROBR = 2 AND TRASA <> 0\n"
                       "      INTO :NR, :NUMFAK, :TRASA DO\n"
                       "    UPDATE ZAPLATY SET TRASA = :TRASA\n"
                       "      WHERE NR_PACZKI = :NR AND NUMFAK = :NUMFAK AND COALESCE(TRASA, 0) = 0;\n"));
    fb::execute(db, block, {{QStringLiteral("PROKMC"), fb::Value(period)}});
}

// The grouping covers every selected column except the count, so rows are reported only when they
// agree in all of them. The lines carry no trailing blanks and must be joined with a separator,
// and the viewer has to supply D1 and D2.
QStringList DuplicatedPaymentsSql() {
    return {QStringLiteral(
                "SELECT ROBR, NUMFAK, KOD, DATA_FAKTURY, DATA_ZAPL, DOW_ZAPL, NR_KASY, NRKPKW, ZAPLATA,"),
            QStringLiteral("  COUNT(*) AS IlePoz FROM ZAPLATY"),
            QStringLiteral("WHERE DATA_FAKTURY BETWEEN :D1 AND :D2 AND ZAPLATA <> 0"),
            QStringLiteral(
                "GROUP BY ROBR, NUMFAK, KOD, DATA_FAKTURY, DATA_ZAPL, DOW_ZAPL, NR_KASY, NRKPKW, ZAPLATA"),
            QStringLiteral("HAVING COUNT(*) > 1"),
            QStringLiteral("ORDER BY DATA_FAKTURY")};
}

} // namespace admin::repairs
