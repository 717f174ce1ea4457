// Payments recorded on settlement items, and the automatic pairing of a
// contractor's open invoices with its open payment items.
#include "server/trade/DocumentBlocks.h"
#include "server/trade/TradeDocumentTexts.h"

namespace server::trade {

namespace {

// The columns of a payment row and what they take from the row they copy.
const char* const kPaymentColumns =
    "NR_PACZKI, ROKMC, REJ, KOD, KOD2, TRASA, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP,\n"
    "      DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, KAUCJA, ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY, "
    "NR_PACZKI2,\n"
    "      KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, WART_WALUTA, KURS, SYM_WAL, ROZNICA_KURS, ZAPLATA_WALUTA, "
    "KURS_ZAPLATA";

// A payment row (or a counter-row) copied from the rows of ZAPLATY that meet
// condition: amount and document are PSQL expressions.
QString paymentCopy(const QString& condition, const QString& amount, const QString& document, int computer,
                    bool firstOnly = false) {
    // The SELECT list is matched to kPaymentColumns by position, so a column added to one must be
    // added at the same place in the other. The copy keeps the package, number, contractor and
    // dates of its source, which makes it count with the same item, but its WARTOSC, NETTO and
    // PODATEK are 0: it adds a payment without raising what is owed. With firstOnly a single row
    // is written, copied from the match with the lowest NR_PACZKI. When no row meets the
    // condition, nothing is inserted and no error is raised.
    return QStringLiteral("      INSERT INTO ZAPLATY (") + QLatin1String(kPaymentColumns) +
           QStringLiteral(")\n        SELECT ") + (firstOnly ? QStringLiteral("FIRST 1 ") : QString()) +
           QStringLiteral("NR_PACZKI, ROKMC, REJ, KOD, KOD2, TRASA, ROBR, NUMFAK, '', DATA_FAKTURY, "
                          "DATA_DWP, DATA_DWP,\n"
                          "          CURRENT_TIMESTAMP, TERM_ZAPL, 0, 0, 0, 0, ") +
           amount + QStringLiteral(", :DA_ZAP, ") + document + QStringLiteral(", 0, 0, ") +
           QString::number(computer) + QStringLiteral(", ") + OperatorSql() +
           QStringLiteral(",\n          JAKPLACI, FV, FANO, 0, 0, '', 0, 0, 0\n        FROM ZAPLATY WHERE ") +
           condition + (firstOnly ? QStringLiteral(" ORDER BY NR_PACZKI") : QString()) +
           QStringLiteral(";\n");
}

// The payment on the item whose rows meet condition: in its own rows when
// nothing is paid yet, else as a further row; then the counter-row on the
// paying item when there is one.
QString payItem(const QString& condition, int paymentComputer, int counterComputer) {
    // For an item of 500 with nothing paid, a payment of 200 is written into its own row; a
    // further 300 finds XSUMA at 200 and becomes a new row. The filter on WARTOSC keeps earlier
    // payment rows, which have 0 there, from being copied again. The IF has no BEGIN, so
    // paymentCopy must stay a single statement or the ELSE loses its IF. The counter-row takes the
    // same amount with a minus, here -300, from the item named by DOW_ZAP, contractor and date; if
    // no such item exists, none is written.
    return QStringLiteral("    XSUMA = NULL;\n"
                          "    SELECT SUM(ZAPLATA) FROM ZAPLATY WHERE ") +
           condition +
           QStringLiteral(" INTO :XSUMA;\n"
                          "    IF (COALESCE(XSUMA, 0) <> 0) THEN\n") +
           paymentCopy(condition + QStringLiteral(" AND COALESCE(WARTOSC, 0) <> 0"),
                       QStringLiteral(":PZAPLATA"), QStringLiteral(":DOW_ZAP"), paymentComputer) +
           QStringLiteral(
               "    ELSE\n"
               "      UPDATE ZAPLATY SET ZAPLATA = :PZAPLATA, DOW_ZAPL = :DOW_ZAP, DATA_ZAPL = :DA_ZAP\n"
               "        WHERE ") +
           condition +
           QStringLiteral(";\n"
                          "    IF (COALESCE(DOW_ZAP, '') <> '') THEN\n") +
           paymentCopy(QStringLiteral("NUMFAK = :DOW_ZAP AND KOD = :PKOD AND DATA_FAKTURY = :DA_ZAP"),
                       QStringLiteral("-:PZAPLATA"), QStringLiteral("'(K)'"), counterComputer, true);
}

} // namespace

// One procedure with three ways of working, chosen by its arguments. With a contractor but no
// package, number or amount, it pairs that contractor's open items. Without a package otherwise,
// it pays the item found by number, contractor and date, and if there is none it records the
// payment as a row of its own under a new key, with no value owed and the number taken from
// DOW_ZAP. With a package it pays that package's item. The different KOMPUTER numbers, 551 to 554
// and 556, show which of these ways wrote a row.
QString PWM_DOPISZ_ZAPLATY(const Context& c) {
    // Kept in a variable because the body calls the procedure by this same name.
    const QString name = c.yearName(QStringLiteral("PWM_DOPISZ_ZAPLATY"));
    const QString nr = c.types.invoiceNumber;
    Statement s(name);
    // Every parameter after PPACZKA has a default, and those defaults count as not given in the
    // tests below. The variables beginning with F and W hold the current invoice and paying item,
    // those with OF and OW the pair of the previous step.
    s.param(QStringLiteral("PPACZKA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PZAPLATA"), QStringLiteral("NUMERIC(15,2)"), QStringLiteral("0"))
        .param(QStringLiteral("PNUMFAK"), nr, QStringLiteral("''"))
        .param(QStringLiteral("PDATA_FAKTURY"), QStringLiteral("DATE"), QStringLiteral("'30.12.1899'"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .param(QStringLiteral("DOW_ZAP"), nr, QStringLiteral("''"))
        .param(QStringLiteral("DA_ZAP"), QStringLiteral("DATE"), QStringLiteral("'30.12.1899'"))
        .returns(QStringLiteral("KLUCZ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XSUMA"), QStringLiteral("NUMERIC(15,2)"))
        .declare(QStringLiteral("XNUMFAK"), nr)
        .declare(QStringLiteral("XPACZKA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("FPACZKA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("FNUMFAK"), nr)
        .declare(QStringLiteral("FDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("FRESZTA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("WNUMFAK"), nr)
        .declare(QStringLiteral("WDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("WRESZTA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("OFPACZKA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("OFNUMFAK"), nr)
        .declare(QStringLiteral("OFDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("OFRESZTA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("OWNUMFAK"), nr)
        .declare(QStringLiteral("OWDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("OWRESZTA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XKWOTA"), QStringLiteral("NUMERIC(15,2)"))
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("DOM_INT"));
    // An invoice with 300 left and a paying item at -200 give XKWOTA 200; the next round takes the
    // remaining 100 from the following paying item, as PWM_KOMP is read afresh each time. The
    // inner call carries a positive amount, so it cannot enter the pairing branch again and the
    // recursion stays one level deep. In the first round OFRESZTA and OWRESZTA are NULL, which
    // makes both comparisons unknown and the IF false, so the loop does not stop before its first
    // payment. The pairing test must stay first, since the branch after it would also accept a
    // call without a package.
    s.line(
        QStringLiteral(
            "  IF (COALESCE(PPACZKA, 0) = 0 AND COALESCE(PNUMFAK, '') = '' AND COALESCE(PZAPLATA, 0) = 0\n"
            "      AND COALESCE(PKOD, 0) <> 0) THEN\n"
            "  BEGIN\n"
            // Pairing, oldest first. Invoices with nothing (or less than nothing)
            // left to pay are passed over, and only payment items with money
            // left pay: every step moves a positive amount, so the pairing ends.
            "    WHILE (1 = 1) DO\n"
            "    BEGIN\n"
            "      FRESZTA = NULL;\n"
            "      SELECT FIRST 1 NR_PACZKI, NUMFAK, DATA_FAKTURY, ILE_ZOSTALO FROM PWM_KOMP(2, 0)\n"
            "        WHERE KOD = :PKOD AND ILE_ZOSTALO > 0 ORDER BY DATA_FAKTURY, NUMFAK\n"
            "        INTO :FPACZKA, :FNUMFAK, :FDATA, :FRESZTA;\n"
            "      IF (FRESZTA IS NULL) THEN LEAVE;\n"
            "      WRESZTA = NULL;\n"
            "      SELECT FIRST 1 NUMFAK, DATA_FAKTURY, ILE_ZOSTALO FROM PWM_KOMP(2, 5)\n"
            "        WHERE KOD = :PKOD AND ILE_ZOSTALO < 0 ORDER BY DATA_FAKTURY, NUMFAK\n"
            "        INTO :WNUMFAK, :WDATA, :WRESZTA;\n"
            "      IF (WRESZTA IS NULL) THEN LEAVE;\n"
            // A step that left either item where it was (its payment rows
            // counted in another group) would be repeated without end.
            "      IF ((FPACZKA IS NOT DISTINCT FROM OFPACZKA AND FNUMFAK IS NOT DISTINCT FROM OFNUMFAK\n"
            "           AND FDATA IS NOT DISTINCT FROM OFDATA AND FRESZTA = OFRESZTA)\n"
            "          OR (WNUMFAK IS NOT DISTINCT FROM OWNUMFAK AND WDATA IS NOT DISTINCT FROM OWDATA\n"
            "           AND WRESZTA = OWRESZTA)) THEN LEAVE;\n"
            "      XKWOTA = -WRESZTA;\n"
            "      IF (FRESZTA < XKWOTA) THEN XKWOTA = FRESZTA;\n"
            "      EXECUTE PROCEDURE ") +
        name +
        QStringLiteral(
            " (:FPACZKA, :XKWOTA, :FNUMFAK, :FDATA, :PKOD, TRIM(:WNUMFAK), :WDATA)\n"
            "        RETURNING_VALUES :XKLUCZ;\n"
            "      OFPACZKA = FPACZKA; OFNUMFAK = FNUMFAK; OFDATA = FDATA; OFRESZTA = FRESZTA;\n"
            "      OWNUMFAK = WNUMFAK; OWDATA = WDATA; OWRESZTA = WRESZTA;\n"
            "    END\n"
            "  END\n"
            "  ELSE IF (COALESCE(PPACZKA, 0) = 0) THEN\n"
            "  BEGIN\n"
            "    XNUMFAK = NULL;\n"
            "    SELECT MAX(NUMFAK) FROM ZAPLATY\n"
            "      WHERE NUMFAK = :PNUMFAK AND KOD = :PKOD AND DATA_FAKTURY = :PDATA_FAKTURY INTO :XNUMFAK;\n"
            "    IF (COALESCE(XNUMFAK, '') <> '') THEN\n"
            "    BEGIN\n") +
        payItem(QStringLiteral("NUMFAK = :PNUMFAK AND KOD = :PKOD AND DATA_FAKTURY = :PDATA_FAKTURY"), 551,
                552) +
        QStringLiteral("    END\n"
                       "    ELSE\n"
                       "    BEGIN\n"
                       "      XPACZKA = GEN_ID(GEN_KLUCZYK, 1);\n"
                       "      INSERT INTO ZAPLATY (") +
        QLatin1String(kPaymentColumns) +
        QStringLiteral(
            ")\n"
            "        VALUES (:XPACZKA, EXTRACT(YEAR FROM :DA_ZAP) || '.' ||\n"
            "          LPAD(CAST(EXTRACT(MONTH FROM :DA_ZAP) AS VARCHAR(2)), 2, '0'), 7, :PKOD, 0, 0, 2, "
            ":DOW_ZAP, '',\n"
            "          :DA_ZAP, :DA_ZAP, :DA_ZAP, CURRENT_TIMESTAMP, '30.12.1899', 0, 0, 0, 0, :PZAPLATA, "
            ":DA_ZAP, :DOW_ZAP,\n"
            "          0, 0, 556, ") +
        OperatorSql() +
        QStringLiteral(", 1, 0, 5, 0, 0, '', 0, 0, 0);\n"
                       "    END\n"
                       "  END\n"
                       "  ELSE\n"
                       "  BEGIN\n") +
        payItem(QStringLiteral("NR_PACZKI = :PPACZKA"), 553, 554) + QStringLiteral("  END"));
    return s.text();
}

} // namespace server::trade
