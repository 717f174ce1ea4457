/*
 * Computes balance confirmations for many contractors with a single statement and prepares the
 * headings they print under. A request is turned into the text of an EXECUTE BLOCK and,
 * separately, into a list of values; both functions walk the same request fields in the same
 * order, because the values are bound by position. The block loops over contractors and, inside
 * that, over their grouped settlement rows. Its output is copied into items and sorted, and the
 * headings are then derived from those items, so the computation has to run first.
 */
#include "receivables/confirmations/BulkConfirmations.h"

#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <set>

namespace receivables::confirmations {

namespace {

// Numbers the names from 1, as the block header declares them: "PREJ" with a count of 3 gives
// ":PREJ1, :PREJ2, :PREJ3". A count of 0 gives an empty text, which would make IN () invalid SQL,
// so callers test for an empty list first.
QString inList(const char* prefix, qsizetype count) {
    QStringList names;
    for (qsizetype i = 1; i <= count; ++i)
        names << QStringLiteral(":%1%2").arg(QLatin1String(prefix)).arg(i);
    return names.join(QStringLiteral(", "));
}

} // namespace

// Assembles the block from the outside in: declared parameters, returned columns, the loop over
// contractors, then the loop over one contractor's rows. A parameter added here needs its value at
// the same place in BulkConfirmationParams.
QString BulkConfirmationBlock(const BulkRequest& r) {
    const QString nr = core::g().InvoiceNumberType;
    // Leaving out the document column also switches off the payment form condition.
    // BulkConfirmationParams makes the same test, so the number of question marks and of values
    // stays equal.
    const bool forms = !r.omitDocumentColumn && !r.paymentForms.isEmpty();
    QString s = QStringLiteral("EXECUTE BLOCK (PDATA DATE = ?, PROBR INTEGER = ?, TEZARCH INTEGER = ?");
    if (r.contractors == BulkRequest::Contractors::Chosen)
        s += QStringLiteral(", TEMP_KOD_KLUCZ INTEGER = ?");
    for (qsizetype i = 1; i <= r.registers.size(); ++i)
        s += QStringLiteral(", PREJ%1 INTEGER = ?").arg(i);
    if (r.contractors == BulkRequest::Contractors::Groups)
        for (qsizetype i = 1; i <= r.groups.size(); ++i)
            s += QStringLiteral(", PGR%1 VARCHAR(3) = ?").arg(i);
    if (forms)
        for (qsizetype i = 1; i <= r.paymentForms.size(); ++i)
            s += QStringLiteral(", PJP%1 INTEGER = ?").arg(i);
    s += QStringLiteral(")\nRETURNS (KOD INTEGER, ROBR INTEGER, NUMFAK %1, NR_DOWODU %1, DATA DATE, "
                        "WARTOSC NUMERIC(15,2), ZAPLATA NUMERIC(15,2), SALDO NUMERIC(15,2))\nAS\n")
             .arg(nr);
    // VS sums the balances of the current contractor and VBYLA remembers whether one of its rows
    // was invoiced in the year of the date; VY and VN receive the year flag and the count of
    // unsettled rows for one output group.
    s += QStringLiteral("DECLARE VARIABLE VS NUMERIC(15,2);\n"
                        "DECLARE VARIABLE VBYLA INTEGER;\n"
                        "DECLARE VARIABLE VY INTEGER;\n"
                        "DECLARE VARIABLE VN INTEGER;\n"
                        "BEGIN\n");

    // These conditions go only into the outer loop that picks contractors. The inner select is
    // already tied to one contractor by KOD = :KOD and repeats just the register condition.
    QString contractorWhere;
    if (!r.omitDocumentColumn) contractorWhere += QStringLiteral(" AND KOD > 0");
    if (r.contractors == BulkRequest::Contractors::Chosen)
        contractorWhere +=
            QStringLiteral(" AND ") +
            masterdata::TdmFBKartoteki::ChosenContractorsCondition(QStringLiteral("KOD")).condition;
    if (r.contractors == BulkRequest::Contractors::Groups && !r.groups.isEmpty())
        contractorWhere += QStringLiteral(" AND KOD IN (SELECT KOD FROM KARTOD WHERE GRUPA IN (%1))")
                               .arg(inList("PGR", r.groups.size()));
    const QString registerWhere =
        r.registers.isEmpty() ? QString()
                              : QStringLiteral(" AND REJ IN (%1)").arg(inList("PREJ", r.registers.size()));

    s += QStringLiteral("  FOR SELECT DISTINCT KOD FROM ZAPLATY WHERE ROBR = :PROBR") + contractorWhere +
         registerWhere + QStringLiteral(" ORDER BY KOD INTO :KOD DO\n  BEGIN\n    VS = 0;\n    VBYLA = 0;\n");

    // One row per settlement row taken: the value and payment as of the
    // date, seen from the side asked for, and whether it counts (W <> Z).
    const QString rows =
        QStringLiteral(
            "SELECT NUMFAK, COALESCE(NUMPOFAK, '') AS NUMPOFAK, DATA_FAKTURY AS DATA,\n"
            "        IIF(:PROBR = 1, P, V) AS W, IIF(:PROBR = 1, V, P) AS Z, Y\n"
            "      FROM (SELECT NUMFAK, NUMPOFAK, DATA_FAKTURY,\n"
            "          IIF(DATA_FAKTURY > :PDATA, 0, COALESCE(WARTOSC, 0)) AS V,\n"
            "          IIF(DATA_FAKTURY > :PDATA OR DATA_ZAPL > :PDATA, 0,\n"
            "              COALESCE(ZAPLATA, 0) + COALESCE(ROZNICA_KURS, 0)) AS P,\n"
            "          IIF(EXTRACT(YEAR FROM DATA_FAKTURY) = EXTRACT(YEAR FROM :PDATA), 1, 0) AS Y\n"
            "        FROM ZAPLATY WHERE KOD = :KOD AND ROBR = :PROBR\n"
            "          AND (:TEZARCH = 1 OR COALESCE(WSK_ARCH, 0) <> 9)") +
        registerWhere +
        (forms ? QStringLiteral(" AND JAKPLACI IN (%1)").arg(inList("PJP", r.paymentForms.size()))
               : QString()) +
        QStringLiteral(") T0");
    // A correction without payment is listed under the invoice it corrects
    // when the document column is left out.
    const QString number = r.omitDocumentColumn
                               ? QStringLiteral("IIF(Z = 0 AND NUMPOFAK <> '', NUMPOFAK, NUMFAK)")
                               : QStringLiteral("NUMFAK");
    // Mirror of the number expression above: when the correction is listed under the invoice it
    // corrects, its own number moves to the document side, so the two expressions have to change
    // together.
    const QString document = r.omitDocumentColumn
                                 ? QStringLiteral("IIF(Z = 0 AND NUMPOFAK <> '', NUMFAK, NUMPOFAK)")
                                 : QStringLiteral("NUMPOFAK");
    // R marks a row that still has a balance. With side 2, a value of 100 and a payment of 40 give
    // W 100, Z 40 and R 1; an invoice dated after PDATA has both at 0 and R 0. With side 1 the
    // roles swap, so value 100 without payment gives W 0 and Z 100.
    const QString taken = QStringLiteral("SELECT ") + number + QStringLiteral(" AS NUMFAK, ") + document +
                          QStringLiteral(" AS NR_DOWODU, DATA, W, Z, Y, IIF(W <> Z, 1, 0) AS R FROM (") +
                          rows + QStringLiteral(") T1");
    // Both forms return seven columns in the order of the INTO list below, and ORDER BY 3, 1 means
    // date, then number. Rows with R = 0 are kept out of the sums but not filtered away, since
    // their Y must still reach VBYLA. Two rows of one number, 100 paid 40 and 50 paid 50, yield
    // the sums 100 and 40 and a count of 1.
    QString select;
    if (r.groupByDocument && !r.omitDocumentColumn)
        select =
            QStringLiteral("SELECT NUMFAK, NR_DOWODU, DATA, SUM(IIF(R = 1, W, 0)), SUM(IIF(R = 1, Z, 0)), "
                           "MAX(Y), SUM(R) FROM (") +
            taken + QStringLiteral(") T2 GROUP BY NUMFAK, NR_DOWODU, DATA ORDER BY 3, 1");
    else
        select = QStringLiteral("SELECT NUMFAK, ") +
                 (r.omitDocumentColumn ? QStringLiteral("''")
                                       : QStringLiteral("MAX(CASE WHEN R = 1 THEN NR_DOWODU END)")) +
                 QStringLiteral(", ") +
                 (r.omitDocumentColumn ? QStringLiteral("MIN") : QStringLiteral("MAX")) +
                 QStringLiteral(
                     "(CASE WHEN R = 1 THEN DATA END) AS D, SUM(IIF(R = 1, W, 0)), SUM(IIF(R = 1, Z, 0)), "
                     "MAX(Y), SUM(R) FROM (") +
                 taken + QStringLiteral(") T2 GROUP BY NUMFAK ORDER BY 3, 1");
    // Only groups with an unsettled row are considered, and a balance within 0.001 of zero is
    // added to VS but not returned. The test after the loop relies on VS and VBYLA being reset for
    // each contractor; the number XXXXX it writes is what the sort below and the printout
    // recognise.
    s += QStringLiteral("    ROBR = :PROBR;\n    FOR ") + select +
         QStringLiteral("\n      INTO :NUMFAK, :NR_DOWODU, :DATA, :WARTOSC, :ZAPLATA, :VY, :VN\n"
                        "    DO\n"
                        "    BEGIN\n"
                        "      IF (VY = 1) THEN VBYLA = 1;\n"
                        "      IF (VN > 0) THEN\n"
                        "      BEGIN\n"
                        "        SALDO = WARTOSC - ZAPLATA;\n"
                        "        VS = VS + SALDO;\n"
                        "        IF (NOT (SALDO BETWEEN -0.001 AND 0.001)) THEN SUSPEND;\n"
                        "      END\n"
                        "    END\n"
                        "    /* Settled in full but invoiced in the year: one blank line. */\n"
                        "    IF (VS = 0 AND VBYLA = 1) THEN\n"
                        "    BEGIN\n"
                        "      NUMFAK = 'XXXXX'; NR_DOWODU = ''; DATA = DATE '1899-12-30';\n"
                        "      WARTOSC = 0; ZAPLATA = 0; SALDO = 0;\n"
                        "      SUSPEND;\n"
                        "    END\n"
                        "  END\n"
                        "END");
    return s;
}

// Gives the values in the order in which the block declares its question marks: three fixed ones,
// the key, registers, groups, forms. Chosen contractors with two registers and one payment form
// make 3 + 1 + 2 + 1 = 7 values.
QList<fb::Value> BulkConfirmationParams(const BulkRequest& r) {
    QList<fb::Value> p{fb::Value(r.date), fb::Value(r.side), fb::Value(r.archive ? 1 : 0)};
    if (r.contractors == BulkRequest::Contractors::Chosen)
        p << fb::Value(masterdata::TdmFBKartoteki::ChosenContractorsKey());
    for (int reg : r.registers)
        p << fb::Value(reg);
    if (r.contractors == BulkRequest::Contractors::Groups)
        for (const QString& g : r.groups)
            p << fb::Value(g.trimmed());
    if (!r.omitDocumentColumn)
        for (int f : r.paymentForms)
            p << fb::Value(f);
    return p;
}

// Reads the block's rows by column position, skipping ROBR, WARTOSC and ZAPLATA, so a change to
// the RETURNS list shifts the indexes used here.
std::vector<ConfirmationItem> RunBulkConfirmations(fb::Database& db, const BulkRequest& r) {
    std::vector<ConfirmationItem> items;
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    // The colon names in the text are the block's own variables; the outside values go to the
    // question marks by index, counted from 0.
    q.setParamCheck(false);
    q.setSql(BulkConfirmationBlock(r));
    const QList<fb::Value> params = BulkConfirmationParams(r);
    for (int i = 0; i < params.size(); ++i)
        q.setParam(i, params[i]);
    for (q.open(); !q.eof(); q.next()) {
        ConfirmationItem it;
        it.kod = static_cast<int>(q.field(0).toInt());
        it.numfak = q.field(2).toString().trimmed();
        it.nrDowodu = q.field(3).toString().trimmed();
        it.data = q.field(4).toDate();
        it.saldo = q.field(7).isNull() ? core::Money() : q.field(7).toMoney();
        items.push_back(std::move(it));
    }
    q.close();
    tr.commit();
    // The blank line of a settled contractor comes first on its page, as its
    // zero date orders it.
    std::stable_sort(items.begin(), items.end(), [](const ConfirmationItem& a, const ConfirmationItem& b) {
        // Within one contractor the marker line compares as greater and so goes first; other pairs
        // compare equal, and the stable sort leaves them in the date and number order of the
        // block.
        if (a.kod != b.kod) return a.kod < b.kod;
        return (a.numfak == u"XXXXX") > (b.numfak == u"XXXXX");
    });
    return items;
}

// Leaves the identification and the titles empty for the caller to fill.
ConfirmationHeading ContractorHeading(int kod) {
    ConfirmationHeading h;
    h.kod = kod;
    const QHash<QString, fb::Value> row = core::ContractorRow(kod);
    const auto text = [&row](const char* f) {
        return row.value(QString::fromLatin1(f)).toString().trimmed();
    };
    h.name = text("NAZWA");
    h.name2 = text("NAZWA2");
    h.nip = text("NIP");
    h.currencySymbol = text("SYM_WAL");
    h.deliveryPlace = DeliveryPlace(text("MDOSTAWY"), text("MDOSTAWY1"));
    // Must come before the address lines are fetched, because that call takes no code and works
    // from this global. The global keeps the new value after the return.
    core::g().ChosenContractorCode = kod;
    QString street, town;
    core::ContractorAddressLines(street, town);
    h.address = town + u' ' + street;
    return h;
}

// Reads the contractor's data once for each distinct code: items with codes 5, 5, 9 give two
// headings. Afterwards the global contractor code is that of the last heading read.
std::vector<ConfirmationHeading> ReadBulkHeadings(const std::vector<ConfirmationItem>& items,
                                                  const QDate& date) {
    std::vector<ConfirmationHeading> headings;
    std::set<int> seen;
    for (const ConfirmationItem& it : items) {
        if (!seen.insert(it.kod).second) continue;
        ConfirmationHeading h = ContractorHeading(it.kod);
        h.identification = QStringLiteral("KOD:") + QString::number(it.kod);
        // The landscape printout has a line for the delivery place in bulk too, so clearing it
        // here leaves that line blank.
        h.currencySymbol.clear();
        h.deliveryPlace.clear();
        // With english false both halves get the same Polish title, whatever layout is passed.
        SetTitles(h, date, false, ConfirmationLayout::Landscape);
        headings.push_back(std::move(h));
    }
    return headings;
}

} // namespace receivables::confirmations
