// The interest calculation block and its run.
#include "receivables/interest/NotyNaliczanie.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace receivables {

namespace {

using Opt = InterestOptions;

// Counts the first run too: an update conflict on attempts 1 to 19 starts another attempt, one on
// the twentieth goes to the caller.
constexpr int kLockAttempts = 20;

// The rows of ZAPLATY a calculation reads, by the invoice choice, the
// unpaid-remainder choice and the set-off of corrections.
QString dateCondition(const Opt& o) {
    // Rows settled on time can be left out only when no later step needs the invoice's full sums.
    // With allOverdue, dropping a separate row with an on-time payment of 400 would make the
    // unpaid remainder 400 too high; with setOffCorrections the invoice's row must be there for a
    // correction to change it.
    const bool settledOnTimeOut = !o.allOverdue && !o.setOffCorrections;
    const QString notSettledOnTime =
        QStringLiteral(" AND NOT (ZAPLATA >= WARTOSC AND DATA_ZAPL <= TERM_ZAPL)");
    // PD3 as the end date lets in corrections issued later than the invoices; the block then
    // limits the invoices themselves. PaidInPeriod goes by the payment date, so rows without one
    // do not match.
    switch (o.invoices) {
    case Opt::Invoices::All:
        if (o.setOffCorrections) return QStringLiteral("DATA_FAKTURY BETWEEN :PDATA_POCZ AND :PD3");
        return QStringLiteral("DATA_FAKTURY BETWEEN :PDATA_POCZ AND :PDATALICZ") +
               (settledOnTimeOut ? notSettledOnTime : QString());
    case Opt::Invoices::IssuedInPeriod:
        if (o.allOverdue && !o.setOffCorrections) return QStringLiteral("DATA_FAKTURY BETWEEN :PD1 AND :PD2");
        return QStringLiteral("DATA_FAKTURY BETWEEN :PD1 AND :PD3");
    case Opt::Invoices::PaidInPeriod:
        return QStringLiteral("DATA_ZAPL BETWEEN :PD1 AND :PD2") +
               (settledOnTimeOut ? notSettledOnTime : QString());
    }
    return {};
}

QString contractorCondition(const Opt& o) {
    switch (o.contractors) {
    case Opt::Contractors::Range:
        return QStringLiteral(" AND KOD >= :PKOD_OD AND KOD <= :PKOD_DO");
    case Opt::Contractors::Chosen:
        return QStringLiteral(" AND ") +
               masterdata::TdmFBKartoteki::ChosenContractorsCondition(QStringLiteral("KOD")).condition;
    // Groups adds no condition here: the block looks up each row's group in KARTOD.
    default:
        return {};
    }
}

// Gives :PGR1, :PGR2 and so on, counted from 1 as in the block's header. An empty list would make
// IN () invalid SQL, so the block has a separate branch for it.
QString groupList(const Opt& o) {
    QStringList names;
    for (int i = 0; i < o.groups.size(); ++i)
        names << QStringLiteral(":PGR%1").arg(i + 1);
    return names.join(QStringLiteral(", "));
}

} // namespace

// Works in passes over T_FAODS, and WSK tells where a row stands: 0 collected, 2 a payment without
// a date, 5 a negative payment already netted, 1 interest found. Each pass selects by WSK, so the
// order of the passes matters, and the result table is filled from the rows with 1. With
// allOverdue, 1000 invoiced and 300 paid adds a row with WARTOSC 0 and ZAPLATA 700 on PDATALICZ;
// the 0 keeps the invoice's value sum at 1000.
QString InterestCalculationBlock(const Opt& o) {
    const QString table = InterestTable(o.side);
    const QString robr = QString::number(InterestSideRobr(o.side));
    const QString nr = core::g().InvoiceNumberType;
    // The question marks are bound by position: a parameter added, removed or moved here, or in
    // the optional ones below, needs the same change in InterestCalculationParams.
    QString header = QStringLiteral(
        "EXECUTE BLOCK (PDATA_POCZ DATE = ?, PDATALICZ DATE = ?, MIN_FAODSETKI NUMERIC(10,2) = ?, "
        "MIN_ODSETKI NUMERIC(10,2) = ?, PKOMP INTEGER = ?, PDATA0 DATE = ?, PDNI_ZWLOKI INTEGER = ?, "
        "PD1 DATE = ?, PD2 DATE = ?, PD3 DATE = ?, PTERMIN_ZAPL DATE = ?");
    if (o.contractors == Opt::Contractors::Range)
        header += QStringLiteral(", PKOD_OD INTEGER = ?, PKOD_DO INTEGER = ?");
    if (o.contractors == Opt::Contractors::Chosen) header += QStringLiteral(", TEMP_KOD_KLUCZ INTEGER = ?");
    if (o.contractors == Opt::Contractors::Groups)
        for (int i = 0; i < o.groups.size(); ++i)
            header += QStringLiteral(", PGR%1 VARCHAR(3) = ?").arg(i + 1);
    header += QStringLiteral(")\nAS\n");

    QString s = header;
    const auto var = [&s](const char* name, const QString& type) {
        s += QStringLiteral("DECLARE VARIABLE ") + QLatin1String(name) + u' ' + type + QStringLiteral(";\n");
    };
    const QString amount = QStringLiteral("NUMERIC(15,4)");
    // D serves two passes: as the key of the payment being reduced when negative payments are
    // taken off, and as the days of delay when interest is computed.
    for (const char* n :
         {"KLUCZYK", "KK", "VKOD", "VFANO", "VWSK", "VTAKEN", "D", "PREV", "FIRSTROW", "VDNI"})
        var(n, QStringLiteral("INTEGER"));
    for (const char* n : {"VNUMFAK", "VNUMPOFAK", "VNR_NOTY"})
        var(n, nr);
    var("VIMPORT", QStringLiteral("VARCHAR(8)"));
    var("VGRUPA", QStringLiteral("VARCHAR(3)"));
    var("VNAZWA", QStringLiteral("VARCHAR(50)"));
    // T is the date from which the interest pass measures delay: the invoice's latest TERM_ZAPL,
    // moved on one day when DNIWOLNE holds it, so the 10th becomes the 11th. The days stored in a
    // result row are counted from the row's own TERM_ZAPL, without that shift.
    for (const char* n : {"VDATA_FAKTURY", "VDATA_ZAPL", "VTERM", "T"})
        var(n, QStringLiteral("DATE"));
    // M is what is left of a negative payment: -300 against a latest payment of 200 and an earlier
    // one of 500 turns them into 0 and 400. In the interest pass W is the invoice's value, S the
    // payments so far and P the part bearing interest. With W 1000 and late payments of 600 and
    // 500, the first gives P 600, the second S 1100 and P 500 - (1100 - 1000) = 400.
    for (const char* n : {"VWARTOSC", "VZAPLATA", "SW", "SZ", "SWO", "SZO", "SWK", "SZK", "M", "Z2", "S", "P",
                          "I", "W", "SUMA"})
        var(n, amount);

    // KLUCZYK can restart at 0 because this session's work rows from the previous run are deleted
    // first; the rows of other sessions are told apart by KOMPUTER.
    s += QStringLiteral("BEGIN\n"
                        "  /* Only proposed rows are replaced: the rows of issued notes stay for\n"
                        "     their printout and their cancellation. */\n"
                        "  DELETE FROM %1 WHERE DATA = :PDATALICZ AND TRIM(COALESCE(NR_NOTY, '')) = '';\n"
                        "  DELETE FROM T_FAODS WHERE KOMPUTER = :PKOMP;\n"
                        "  KLUCZYK = 0;\n")
             .arg(table);

    // Collect.
    s +=
        QStringLiteral("  FOR SELECT KOD, COALESCE(NUMFAK, ''), DATA_FAKTURY, COALESCE(FANO, 0), "
                       "COALESCE(WARTOSC, 0), COALESCE(ZAPLATA, 0), DATA_ZAPL, TERM_ZAPL, NR_NOTY, NUMPOFAK, "
                       "IMPORTMK\n"
                       "      FROM ZAPLATY\n"
                       "      WHERE ROBR = ") +
        robr + (o.includeArchive ? QString() : QStringLiteral(" AND WSK_ARCH = 0")) + contractorCondition(o) +
        QStringLiteral(" AND ") + dateCondition(o) +
        QStringLiteral(
            "\n      ORDER BY DATA_FAKTURY, FANO, KLUCZ\n"
            "      INTO :VKOD, :VNUMFAK, :VDATA_FAKTURY, :VFANO, :VWARTOSC, :VZAPLATA, :VDATA_ZAPL, "
            ":VTERM, :VNR_NOTY, :VNUMPOFAK, :VIMPORT\n"
            "  DO\n"
            "  BEGIN\n"
            "    VTAKEN = 1;\n"
            "    VWSK = 0;\n"
            "    IF (VTERM > :PTERMIN_ZAPL) THEN VTAKEN = 0;\n");
    // Rows with FANO 0 stop at the calculation date or at PD2 even if the query read further. With
    // PD2 on 31 March and PD3 on 30 April, an invoice of 10 April is dropped and a correction of
    // that day goes on.
    if (o.invoices == Opt::Invoices::All)
        s += QStringLiteral("    IF (VFANO = 0 AND VDATA_FAKTURY > :PDATALICZ) THEN VTAKEN = 0;\n");
    else if (o.invoices == Opt::Invoices::IssuedInPeriod)
        s += QStringLiteral("    IF (VFANO = 0 AND VDATA_FAKTURY > :PD2) THEN VTAKEN = 0;\n");
    // Rows that already carry a note number are dropped, so they are not charged twice. An undated
    // payment gets WSK 2, but a row with neither date nor payment stays 0, since it brings the
    // value of an unpaid invoice. A comparison with NULL counts as false in IF, so the payment
    // date is tested for NULL explicitly. Payments made more than 1100 days before the calculation
    // date are left out.
    s += QStringLiteral(
        "    IF (COALESCE(VKOD, 0) = 0) THEN VTAKEN = 0;\n"
        "    IF (VFANO = 7) THEN VTAKEN = 0;\n"
        "    IF (VTAKEN = 1 AND TRIM(COALESCE(VNR_NOTY, '')) <> '') THEN VTAKEN = 0;\n"
        "    /* A payment without a date is kept aside and reported. */\n"
        "    IF (VTAKEN = 1 AND (VDATA_ZAPL IS NULL OR VDATA_ZAPL = :PDATA0) AND VZAPLATA <> 0) THEN VWSK = "
        "2;\n"
        "    IF (VTAKEN = 1 AND VWSK = 0 AND VDATA_ZAPL IS NOT NULL AND VDATA_ZAPL <> :PDATA0 AND\n"
        "        VDATA_ZAPL < :PDATALICZ - 1100) THEN VTAKEN = 0;\n"
        "    IF (VTAKEN = 1 AND VWSK = 0 AND VFANO = 0 AND VDATA_ZAPL <= VTERM AND VWARTOSC = VZAPLATA) "
        "THEN\n"
        "      VTAKEN = 0;\n");
    // No group chosen drops every row. Otherwise VGRUPA is cleared before the lookup, because a
    // SELECT INTO that finds no row leaves the variable unchanged and the previous row's group
    // would count.
    if (o.contractors == Opt::Contractors::Groups && o.groups.isEmpty())
        s += QStringLiteral("    VTAKEN = 0;\n");
    else if (o.contractors == Opt::Contractors::Groups)
        s += QStringLiteral("    IF (VTAKEN = 1) THEN\n"
                            "    BEGIN\n"
                            "      VGRUPA = NULL;\n"
                            "      SELECT TRIM(GRUPA) FROM KARTOD WHERE KOD = :VKOD INTO :VGRUPA;\n"
                            "      IF (COALESCE(VGRUPA, '') NOT IN (") +
             groupList(o) +
             QStringLiteral(")) THEN VTAKEN = 0;\n"
                            "    END\n");
    // The correction updates invoice rows already in T_FAODS, so the invoice must be collected
    // first; the ORDER BY on date, then FANO, puts FANO 0 ahead within a day. An invoice of 1000
    // paid with 1000 and a correction of -200 with payment -200 becomes 800 and 800. The
    // correction is also inserted under its own number, where a negative value sum earns no
    // interest.
    if (o.setOffCorrections)
        s += QStringLiteral(
            "    IF (VTAKEN = 1 AND TRIM(COALESCE(VIMPORT, '')) = '' AND VFANO BETWEEN 1 AND 6 AND VWARTOSC "
            "< 0) THEN\n"
            "    BEGIN\n"
            "      IF (VDATA_FAKTURY > :PD3 OR TRIM(COALESCE(VNUMPOFAK, '')) = '') THEN VTAKEN = 0;\n"
            "      ELSE\n"
            "        UPDATE T_FAODS SET WART_KOR = COALESCE(WART_KOR, 0) + :VWARTOSC,\n"
            "            ZAPL_KOR = COALESCE(ZAPL_KOR, 0) + :VZAPLATA, WARTOSC = WARTOSC + :VWARTOSC,\n"
            "            ZAPLATA = ZAPLATA + :VZAPLATA\n"
            "          WHERE KOMPUTER = :PKOMP AND KOD = :VKOD AND NUMFAK = :VNUMPOFAK AND WARTOSC <> 0;\n"
            "    END\n");
    // WART_ORG and ZAPL_ORG keep the amounts as read, while corrections and later passes change
    // WARTOSC and ZAPLATA. KLUCZYK settles the order of payments made on one date.
    s += QStringLiteral("    IF (VTAKEN = 1) THEN\n"
                        "    BEGIN\n"
                        "      KLUCZYK = KLUCZYK + 1;\n"
                        "      INSERT INTO T_FAODS (KOMPUTER, KLUCZYK, KOD, DATA_FAKTURY, NUMFAK, DATA_ZAPL, "
                        "WARTOSC, ZAPLATA,\n"
                        "          TERM_ZAPL, ODSETKI, WSK, WART_ORG, ZAPL_ORG, WART_KOR, ZAPL_KOR, DNI30)\n"
                        "        VALUES (:PKOMP, :KLUCZYK, :VKOD, :VDATA_FAKTURY, :VNUMFAK, :VDATA_ZAPL, "
                        ":VWARTOSC, :VZAPLATA,\n"
                        "          :VTERM, 0, :VWSK, :VWARTOSC, :VZAPLATA, 0, 0, 0);\n"
                        "    END\n"
                        "  END\n");

    // Unpaid remainders, as paid on the calculation date.
    if (o.allOverdue)
        s += QStringLiteral(
            "  FOR SELECT KOD, NUMFAK, DATA_FAKTURY, TERM_ZAPL, SUM(WARTOSC), SUM(ZAPLATA), SUM(WART_ORG),\n"
            "      SUM(ZAPL_ORG), SUM(WART_KOR), SUM(ZAPL_KOR)\n"
            "      FROM T_FAODS WHERE KOMPUTER = :PKOMP AND WSK = 0\n"
            "      GROUP BY KOD, NUMFAK, DATA_FAKTURY, TERM_ZAPL\n"
            "      INTO :VKOD, :VNUMFAK, :VDATA_FAKTURY, :VTERM, :SW, :SZ, :SWO, :SZO, :SWK, :SZK\n"
            "  DO\n"
            "    IF (SW > 0 AND SW > SZ) THEN\n"
            "    BEGIN\n"
            "      KLUCZYK = KLUCZYK + 1;\n"
            "      INSERT INTO T_FAODS (KOMPUTER, KLUCZYK, KOD, DATA_FAKTURY, NUMFAK, DATA_ZAPL, WARTOSC, "
            "ZAPLATA,\n"
            "          TERM_ZAPL, ODSETKI, WSK, WART_ORG, ZAPL_ORG, WART_KOR, ZAPL_KOR, DNI30)\n"
            "        VALUES (:PKOMP, :KLUCZYK, :VKOD, :VDATA_FAKTURY, :VNUMFAK, :PDATALICZ, 0, :SW - :SZ,\n"
            "          :VTERM, 0, 0, :SWO, :SZO, :SWK, :SZK, 0);\n"
            "    END\n");

    // Negative payments are taken off the latest payments of their invoice.
    s += QStringLiteral(
        "  FOR SELECT KLUCZYK, KOD, NUMFAK, DATA_FAKTURY, ZAPLATA FROM T_FAODS\n"
        "      WHERE KOMPUTER = :PKOMP AND WSK = 0 AND ZAPLATA < 0\n"
        "      INTO :KK, :VKOD, :VNUMFAK, :VDATA_FAKTURY, :VZAPLATA\n"
        "  DO\n"
        "  BEGIN\n"
        "    M = -VZAPLATA;\n"
        "    FOR SELECT KLUCZYK, ZAPLATA FROM T_FAODS\n"
        "        WHERE KOMPUTER = :PKOMP AND WSK = 0 AND KOD = :VKOD AND NUMFAK = :VNUMFAK AND\n"
        "          DATA_FAKTURY = :VDATA_FAKTURY AND ZAPLATA > 0\n"
        "        ORDER BY DATA_ZAPL DESC, KLUCZYK DESC\n"
        "        INTO :D, :Z2\n"
        "    DO\n"
        "    BEGIN\n"
        "      IF (M <= 0) THEN LEAVE;\n"
        "      IF (Z2 >= M) THEN\n"
        "      BEGIN\n"
        "        UPDATE T_FAODS SET ZAPLATA = :Z2 - :M WHERE KOMPUTER = :PKOMP AND KLUCZYK = :D;\n"
        "        M = 0;\n"
        "      END\n"
        "      ELSE\n"
        "      BEGIN\n"
        "        UPDATE T_FAODS SET ZAPLATA = 0 WHERE KOMPUTER = :PKOMP AND KLUCZYK = :D;\n"
        "        M = M - Z2;\n"
        "      END\n"
        "    END\n"
        "    UPDATE T_FAODS SET ZAPLATA = :M, WSK = 5 WHERE KOMPUTER = :PKOMP AND KLUCZYK = :KK;\n"
        "  END\n");

    // Interest, payment by payment in payment-date order; the part of the
    // payments above the invoice's value bears none.
    s += QStringLiteral(
        "  FOR SELECT KOD, NUMFAK, DATA_FAKTURY, SUM(WARTOSC), MAX(TERM_ZAPL) FROM T_FAODS\n"
        "      WHERE KOMPUTER = :PKOMP AND WSK = 0\n"
        "      GROUP BY KOD, NUMFAK, DATA_FAKTURY\n"
        "      INTO :VKOD, :VNUMFAK, :VDATA_FAKTURY, :W, :T\n"
        "  DO\n"
        "  BEGIN\n"
        "    IF (EXISTS (SELECT 1 FROM DNIWOLNE WHERE DATA = :T)) THEN T = T + 1;\n"
        "    S = 0;\n"
        "    FOR SELECT KLUCZYK, ZAPLATA, DATA_ZAPL FROM T_FAODS\n"
        "        WHERE KOMPUTER = :PKOMP AND WSK = 0 AND KOD = :VKOD AND NUMFAK = :VNUMFAK AND\n"
        "          DATA_FAKTURY = :VDATA_FAKTURY AND ZAPLATA <> 0\n"
        "        ORDER BY DATA_ZAPL, KLUCZYK\n"
        "        INTO :KK, :VZAPLATA, :VDATA_ZAPL\n"
        "    DO\n"
        "    BEGIN\n"
        "      S = S + VZAPLATA;\n"
        "      IF (VZAPLATA > 0 AND VDATA_ZAPL > T) THEN\n"
        "      BEGIN\n"
        "        D = 0;\n"
        "        EXECUTE PROCEDURE P_DniD1D2 :T, :VDATA_ZAPL RETURNING_VALUES :D;\n"
        "        IF (D > PDNI_ZWLOKI AND W > 0) THEN\n"
        "        BEGIN\n"
        "          IF (S > W) THEN P = VZAPLATA - (S - W); ELSE P = VZAPLATA;\n"
        "          I = 0;\n"
        "          IF (P > 0) THEN\n"
        "            SELECT ODSETKI FROM P_ODSETKI(:VDATA_ZAPL, :T, :P) INTO :I;\n"
        "          IF (COALESCE(I, 0) > 0) THEN\n"
        "            UPDATE T_FAODS SET ODSETKI = :I, WARTOSC = :W, ZAPLATA = :P, WSK = 1\n"
        "              WHERE KOMPUTER = :PKOMP AND KLUCZYK = :KK;\n"
        "        END\n"
        "      END\n"
        "    END\n"
        "  END\n");

    // Result rows; a contractor whose interest stays below the note minimum gets none.
    QString rounding;
    // Rounding comes after the test against MIN_FAODSETKI and before the contractor's sum. With no
    // decimals and a minimum of 5, interest of 4.60 is dropped although it would round to 5, and
    // 5.40 is stored and summed as 5.
    if (o.decimals == 0) rounding = QStringLiteral("      I = ROUND(I, 0);\n");
    if (o.decimals == 1) rounding = QStringLiteral("      I = ROUND(I, 1);\n");
    QString invoiceDates;
    // Repeats the end date for the result rows, since the collection may have let in documents
    // dated up to PD3. PaidInPeriod is a range of payment dates and needs no limit here.
    if (o.invoices == Opt::Invoices::All) invoiceDates = QStringLiteral(" AND DATA_FAKTURY <= :PDATALICZ");
    if (o.invoices == Opt::Invoices::IssuedInPeriod)
        invoiceDates = QStringLiteral(" AND DATA_FAKTURY <= :PD2");
    // Takes back the proposed rows of the contractor held in PREV. It is used at each change of
    // contractor and once after the loop, as no change follows the last one.
    const QString dropSmall =
        QStringLiteral(
            "DELETE FROM %1 WHERE DATA = :PDATALICZ AND KOD = :PREV AND TRIM(COALESCE(NR_NOTY, '')) = ''")
            .arg(table);
    // Rows are inserted first and removed if the contractor's sum turns out too small, which
    // relies on ORDER BY KOD keeping a contractor's rows together. With MIN_ODSETKI 10, interest
    // of 4 and 5 makes SUMA 9 and both rows go; a next contractor with 12 keeps its row. FIRSTROW
    // stays 1 when nothing was selected, so the closing test does not run with PREV unset.
    s += QStringLiteral(
             "  FIRSTROW = 1;\n"
             "  PREV = NULL;\n"
             "  SUMA = 0;\n"
             "  FOR SELECT KOD, NUMFAK, DATA_FAKTURY, ODSETKI, WARTOSC, ZAPLATA, DATA_ZAPL, TERM_ZAPL,\n"
             "      WART_ORG, ZAPL_ORG, WART_KOR, ZAPL_KOR\n"
             "      FROM T_FAODS WHERE KOMPUTER = :PKOMP AND WSK = 1") +
         invoiceDates +
         QStringLiteral(
             "\n"
             "      ORDER BY KOD, DATA_FAKTURY, KLUCZYK\n"
             "      INTO :VKOD, :VNUMFAK, :VDATA_FAKTURY, :I, :VWARTOSC, :VZAPLATA, :VDATA_ZAPL, :VTERM,\n"
             "        :SWO, :SZO, :SWK, :SZK\n"
             "  DO\n"
             "  BEGIN\n"
             "    IF (FIRSTROW = 0 AND VKOD <> PREV) THEN\n"
             "    BEGIN\n"
             "      IF (SUMA < MIN_ODSETKI) THEN\n"
             "        ") +
         dropSmall +
         QStringLiteral(";\n"
                        "      SUMA = 0;\n"
                        "    END\n"
                        "    FIRSTROW = 0;\n"
                        "    PREV = VKOD;\n"
                        "    IF (I >= MIN_FAODSETKI) THEN\n"
                        "    BEGIN\n") +
         rounding +
         QStringLiteral(
             "      SUMA = SUMA + I;\n"
             "      VDNI = 0;\n"
             "      EXECUTE PROCEDURE P_DniD1D2 :VTERM, :VDATA_ZAPL RETURNING_VALUES :VDNI;\n"
             "      VNAZWA = NULL;\n"
             "      VGRUPA = NULL;\n"
             "      SELECT SUBSTRING(NAZWA FROM 1 FOR 50), SUBSTRING(GRUPA FROM 1 FOR 3) FROM KARTOD\n"
             "        WHERE KOD = :VKOD INTO :VNAZWA, :VGRUPA;\n") +
         QStringLiteral(
             "      INSERT INTO %1 (KOD, NUMFAK, NAZWA, GRUPA, ODSETKI, WARTOSC, ZAPLATA, DATA_ZAPL,\n"
             "          DATA_FAKTURY, TERMIN, DATA, D_ZAPISU, DNI_ZWLOKI, WYBOR, WART_ORG, ZAPL_ORG,\n"
             "          WART_KOR, ZAPL_KOR, NR_NOTY%2)\n"
             "        VALUES (:VKOD, :VNUMFAK, :VNAZWA, :VGRUPA, :I, :VWARTOSC, :VZAPLATA, :VDATA_ZAPL,\n"
             "          :VDATA_FAKTURY, :VTERM, :PDATALICZ, :PDATALICZ, :VDNI, 0, :SWO, :SZO,\n"
             "          :SWK, :SZK, ''%3);\n")
             .arg(table,
                  o.side == InterestSide::Sales ? QStringLiteral(", ILDNI_BEZ_ODS, ILDNI_OPOZN_DOD")
                                                : QString(),
                  o.side == InterestSide::Sales ? QStringLiteral(", 0, 0") : QString()) +
         QStringLiteral("    END\n"
                        "  END\n"
                        "  IF (FIRSTROW = 0 AND SUMA < MIN_ODSETKI) THEN\n"
                        "    ") +
         dropSmall + QStringLiteral(";\nEND");
    return s;
}

QList<fb::Value> InterestCalculationParams(const Opt& o) {
    // An unset date goes in as an empty value, as the period does when the invoices are not chosen
    // by one.
    const auto date = [](const QDate& d) { return d.isValid() ? fb::Value(d) : fb::Value(); };
    QList<fb::Value> p{date(o.invoiceStartDate), date(o.calculationDate), fb::Value(o.minPerInvoice),
                       fb::Value(o.minPerNote),  fb::Value(o.session),    fb::Value(core::ZeroDate()),
                       fb::Value(o.daysOfDelay), date(o.periodFrom),      date(o.periodTo),
                       date(o.correctionsUpTo),  date(o.dueDateUpTo)};
    if (o.contractors == Opt::Contractors::Range) p << fb::Value(o.codeFrom) << fb::Value(o.codeTo);
    if (o.contractors == Opt::Contractors::Chosen)
        p << fb::Value(masterdata::TdmFBKartoteki::ChosenContractorsKey());
    // The block compares with TRIM(GRUPA) and allows three characters a group, so padding is taken
    // off here.
    if (o.contractors == Opt::Contractors::Groups)
        for (const QString& g : o.groups)
            p << fb::Value(g.trimmed());
    return p;
}

InterestRun RunInterestCalculation(fb::Database& db, const Opt& o) {
    const QString block = InterestCalculationBlock(o);
    const QList<fb::Value> params = InterestCalculationParams(o);
    for (int attempt = 1;; ++attempt) {
        fb::Transaction tr(db);
        try {
            tr.start();
            // A calculation or an issue holding the counter is waited for.
            LockNoteCounter(db, tr);
            fb::Query q(db, tr);
            // The block's :NAME references are its own variables and must not be taken for
            // parameters of the query. Only the question marks are bound, by index from 0.
            q.setParamCheck(false);
            q.setSql(block);
            for (int i = 0; i < params.size(); ++i)
                q.setParam(i, params[i]);
            q.execute();
            q.unprepare();
            InterestRun run;
            // Read in the run's own transaction, before the commit. The statement gives one row
            // for each undated payment, so an invoice can come more than once.
            run.skippedInvoices = fb::readNames(
                db, tr,
                QStringLiteral("Select NUMFAK from T_FAODS where KOMPUTER=:K AND WSK=2 Order by NUMFAK"),
                {{QStringLiteral("K"), o.session}});
            tr.commit();
            return run;
        } catch (const fb::Error& e) {
            // What the one we waited for committed is read anew.
            if (e.isUpdateConflict() && attempt < kLockAttempts) continue;
            // An error other than an update conflict ends the run at once, whatever the attempt.
            throw;
        }
    }
}

// The options are taken by value: the chooser may change them and the session is filled in below,
// while the caller's copy stays as it was.
std::optional<InterestRun> CalculateInterest(TdmNotyOdsetkowe& module, Opt o,
                                             const std::function<bool(Opt&)>& chooser) {
    core::Interaction& ui = core::interaction();
    // The closing message sits in a destructor so that early returns show it too. Being declared
    // before the wait cursor, it is destroyed after it, so the cursor object is gone when the
    // message appears.
    struct End {
        core::Interaction& ui;
        ~End() { ui.message(QStringLiteral("Koniec obliczeń")); }
    } end{ui};
    if (!module.HasRates()) {
        ui.message(QStringLiteral("Wprowadź obowiązujace stawki procentowe do ustalenia kwot odsetek"),
                   QStringLiteral("Brak stawek procentowych"), core::MsgIcon::Error);
        return std::nullopt;
    }
    // A missing chooser counts as a cancelled choice; for All and Range it is not called.
    if (o.contractors == Opt::Contractors::Chosen || o.contractors == Opt::Contractors::Groups) {
        if (!chooser || !chooser(o)) return std::nullopt;
    }
    if (!module.CheckInvoiceStartDate()) return std::nullopt;
    // Replaces whatever the caller passed, because the session number keeps this run's T_FAODS
    // rows apart from those of others.
    o.session = core::g().SessionNumber;
    ui.waitOpen(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    core::WaitCursor cursor;
    try {
        InterestRun run = RunInterestCalculation(module.central().IBDatabaseZORV(), o);
        ui.waitClose();
        // Set after the run has committed, so a failed run leaves the earlier date in place.
        core::g().InterestCalculationDate = o.calculationDate;
        return run;
    } catch (const std::exception& e) {
        // Nothing of the run was committed.
        ui.waitClose();
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        ui.message(fe ? fe->text() : QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

} // namespace receivables
