// Stock-card rebuild: the month's receipts, issues, second-unit sums and
// reservations of the cards are worked out again from the stock lines, for a
// whole warehouse, one item or one item's batch. Opening stocks stay as they
// are, so a second rebuild changes nothing.
#include "core/params/InstallationProfile.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

// Turns the year markers of a block into the table names of the context's year, or of the year
// before for the markers ending in P. Text joined on afterwards, such as filters and variable
// names, does not pass through here and must hold no markers.
QString WithYearTables(const Context& c, const char* block) {
    QString s = QString::fromUtf8(block);
    // The longer markers go first. $KAMA is the beginning of $KAMAP, so replacing it earlier would
    // leave the current year's table name with a stray P behind it; $MAGA and $MAGAP are in the
    // same position.
    s.replace(QStringLiteral("$KAMAP"), YearName(QStringLiteral("KAMA"), c.previousYear));
    s.replace(QStringLiteral("$MAGAP"), YearName(QStringLiteral("MAGA"), c.previousYear));
    s.replace(QStringLiteral("$KAMA"), c.yearName(QStringLiteral("KAMA")));
    s.replace(QStringLiteral("$MAGA"), c.yearName(QStringLiteral("MAGA")));
    s.replace(QStringLiteral("$KARTAS"), c.yearName(QStringLiteral("KARTAS")));
    s.replace(QStringLiteral("$YEAR"), c.year);
    return s;
}

namespace {

// The columns a new item row or price layer starts at zero in.
const char* const kZeroColumns =
    "SP, WART_SP, SP2, SP3, WART_SP2, WART_PRZ, WART_ROZCH, CENA_SR, PILOSC3, RILOSC3";
// Matched to kZeroColumns by position: ten columns, ten zeros. A column added to one list needs
// its value in the other, and must not also be named in the INSERT statements that append these
// lists.
const char* const kZeroValues = "0, 0, 0, 0, 0, 0, 0, 0, 0, 0";

// GRUPA_AS and JM of the item, blank when the item has no card.
QString readItemCard(const Context& c, const QString& item) {
    // Both variables are blanked first because a SELECT without a row leaves them unchanged, and
    // inside a loop the new row would then get the group and unit of the item before. The item
    // argument is the name of a procedure variable, not an item code.
    return WithYearTables(
               c, "    XGRUPA = '';\n    XJM = '';\n"
                  "    SELECT FIRST 1 COALESCE(GRUPA, ''), COALESCE(JM, '') FROM $KARTAS WHERE ASORT = :") +
           item + QStringLiteral("\n      INTO :XGRUPA, :XJM;");
}

// Declared ahead for addToLayer; P_AUTOKAMA also uses it directly after updates of its own.
QString newLayerIfNone(const Context& c, const QString& batch);

// Declares the variables that the shared fragments read and fill. XCENA and XREZ are used by those
// fragments too but are left to the procedures, which must declare them themselves.
void declareCommon(Statement& s, const Context& c, const QString& qty, const QString& qty2) {
    s.declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XPARTIA"), c.types.invoiceNumber)
        .declare(QStringLiteral("XDOK_ZAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XPRZ"), qty)
        .declare(QStringLiteral("XROZ"), qty)
        .declare(QStringLiteral("XPRZ2"), qty2)
        .declare(QStringLiteral("XROZ2"), qty2)
        .declare(QStringLiteral("XGRUPA"), Varchar(c.types.goodsGroupWidth))
        .declare(QStringLiteral("XJM"), QStringLiteral("VARCHAR(3)"));
}

// Movements and reservations of the month's item rows and price layers back
// to zero; with method 2 the price layers left empty go. itemFilter and
// batchFilter narrow both to one item or one batch.
QString zeroMonth(const Context& c, const QString& itemFilter, const QString& layerFilter) {
    // The zeroing must come before the deletion: it makes the tests on PRZYCHODY and ROZCHODY
    // hold, so the opening figures decide which layers stay. A layer with SP 5 and receipts of 10
    // stays with 5 and 0; one with no opening figures goes and is made again if the month still
    // has lines for it. Item rows are never deleted here. The UPDATE takes the item filter alone,
    // so layerFilter narrows just the deletion. Rows with TYPM 3 are not touched.
    return WithYearTables(
               c, "  UPDATE $KAMA SET PRZYCHODY = 0, ROZCHODY = 0, PILOSC2 = 0, RILOSC2 = 0, PILOSC3 = 0,\n"
                  "      RILOSC3 = 0, REZERWACJA = 0\n"
                  "    WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM IN (1, 2)") +
           itemFilter + QStringLiteral(";\n") +
           WithYearTables(c, "  IF (PMETODA = 2) THEN\n"
                             "    DELETE FROM $KAMA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 2\n"
                             "      AND COALESCE(PRZYCHODY, 0) = 0 AND COALESCE(ROZCHODY, 0) = 0 AND "
                             "COALESCE(SP, 0) = 0\n"
                             "      AND COALESCE(SP2, 0) = 0 AND COALESCE(WART_SP, 0) = 0") +
           itemFilter + layerFilter + QStringLiteral(";");
}

// An item row takes the sums XPRZ, XROZ, XPRZ2, XROZ2 and the reservation
// XREZ, or is made with them.
QString addToItemRow(const Context& c) {
    // The sums are added, so the row must have been zeroed before, while REZERWACJA is simply set
    // to what the caller left in XREZ. The four sums must not be null, or the columns would become
    // null. ROW_COUNT speaks of the last statement run, so nothing may come between the UPDATE and
    // its test.
    return WithYearTables(
               c, "    UPDATE $KAMA SET PRZYCHODY = COALESCE(PRZYCHODY, 0) + :XPRZ,\n"
                  "        ROZCHODY = COALESCE(ROZCHODY, 0) + :XROZ, PILOSC2 = COALESCE(PILOSC2, 0) + "
                  ":XPRZ2,\n"
                  "        RILOSC2 = COALESCE(RILOSC2, 0) + :XROZ2, REZERWACJA = :XREZ\n"
                  "      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :XASORT;\n"
                  "    IF (ROW_COUNT = 0) THEN\n"
                  "    BEGIN\n") +
           readItemCard(c, QStringLiteral("XASORT")) +
           WithYearTables(
               c,
               "\n      INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, DATA, CENA, PARTIA, GRUPA_AS, JM,\n"
               "          PRZYCHODY, ROZCHODY, PILOSC2, RILOSC2, REZERWACJA, ") +
           QString::fromLatin1(kZeroColumns) +
           QStringLiteral(")\n        VALUES (:PROKMC, 1, :PMAG, :XASORT, :XDATA, 0, 'P', :XGRUPA, :XJM,\n"
                          "          :XPRZ, :XROZ, :XPRZ2, :XROZ2, :XREZ, ") +
           QString::fromLatin1(kZeroValues) + QStringLiteral(");\n    END");
}

// A price layer (item, batch, price) takes a group's sums, or is made with them.
QString addToLayer(const Context& c, const QString& batch) {
    // IS NOT DISTINCT FROM lets a null batch or price find its own layer, where "=" would miss it
    // and insert another row for each group. The purchase document is not part of the match: two
    // documents for one batch at 4.20 with receipts of 10 and 5 make one layer of 15, which keeps
    // the document of the group that created it.
    return WithYearTables(
               c, "    UPDATE $KAMA SET PRZYCHODY = COALESCE(PRZYCHODY, 0) + :XPRZ,\n"
                  "        ROZCHODY = COALESCE(ROZCHODY, 0) + :XROZ, PILOSC2 = COALESCE(PILOSC2, 0) + "
                  ":XPRZ2,\n"
                  "        RILOSC2 = COALESCE(RILOSC2, 0) + :XROZ2\n"
                  "      WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :XASORT\n"
                  "        AND PARTIA IS NOT DISTINCT FROM :") +
           batch + QStringLiteral(" AND CENA IS NOT DISTINCT FROM :XCENA;\n") + newLayerIfNone(c, batch);
}

// Must follow directly on the UPDATE whose ROW_COUNT it tests. The new layer starts with the
// group's sums already in it and with zero opening stock, so the caller must have XPRZ, XROZ,
// XPRZ2 and XROZ2 all set for this group, including the zeros.
QString newLayerIfNone(const Context& c, const QString& batch) {
    return QStringLiteral("    IF (ROW_COUNT = 0) THEN\n    BEGIN\n") +
           readItemCard(c, QStringLiteral("XASORT")) +
           WithYearTables(
               c, "\n      INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, DATA, CENA, CENA2, PARTIA, "
                  "DOK_ZAK, GRUPA_AS, JM,\n"
                  "          PRZYCHODY, ROZCHODY, PILOSC2, RILOSC2, REZERWACJA, ") +
           QString::fromLatin1(kZeroColumns) +
           QStringLiteral(")\n        VALUES (:PROKMC, 2, :PMAG, :XASORT, :XDATA, :XCENA, 0, :") + batch +
           QStringLiteral(", :XDOK_ZAK, :XGRUPA, :XJM,\n          :XPRZ, :XROZ, :XPRZ2, :XROZ2, 0, ") +
           QString::fromLatin1(kZeroValues) + QStringLiteral(");\n    END");
}

// The month's lines of the warehouse (and item, and batch) grouped by item,
// batch, purchase document and purchase price, each group added to its layer.
QString priceLayers(const Context& c, const QString& lineFilter, const QString& batch) {
    // ROBR is 1 for a receipt and 2 for an issue, and the two factors sort the quantity without a
    // CASE: (2 - ROBR) is 1 and 0, (ROBR - 1) is 0 and 1. A group with a receipt of 10 and an
    // issue of 4 gives XPRZ 10 and XROZ 4. The layers must have been zeroed over the same range as
    // lineFilter, otherwise the old sums are counted again.
    return WithYearTables(
               c, "  FOR SELECT ASORT, PARTIA, DOK_ZAK, CENA_ZAKUPU, MIN(DATA_DWP),\n"
                  "      SUM(ILOSC * (2 - ROBR)), SUM(ILOSC * (ROBR - 1)),\n"
                  "      SUM(COALESCE(ILOSC2, 0) * (2 - ROBR)), SUM(COALESCE(ILOSC2, 0) * (ROBR - 1))\n"
                  "    FROM $MAGA WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG") +
           lineFilter +
           QStringLiteral(
               "\n    GROUP BY ASORT, PARTIA, DOK_ZAK, CENA_ZAKUPU\n"
               "    INTO :XASORT, :XPARTIA, :XDOK_ZAK, :XCENA, :XDATA, :XPRZ, :XROZ, :XPRZ2, :XROZ2\n"
               "  DO\n  BEGIN\n") +
           addToLayer(c, batch) + QStringLiteral("\n  END");
}

// The item row of one item from all its lines of the month, sums taken as
// they are; an item without movements gets no row.
QString oneItemRow(const Context& c) {
    // Without GROUP BY the SELECT returns one row even when there are no lines, with null sums,
    // hence the COALESCE. When receipts and issues are both zero the block is skipped, and a row
    // that exists keeps the zeros it was given before. The reservation counts the item's entries
    // with STATUS 0, whatever month is being rebuilt.
    return WithYearTables(
               c, "  XASORT = PASORT;\n"
                  "  XPRZ = 0; XROZ = 0; XPRZ2 = 0; XROZ2 = 0; XDATA = NULL;\n"
                  "  SELECT MIN(DATA_DWP), COALESCE(SUM(ILOSC * (2 - ROBR)), 0), COALESCE(SUM(ILOSC * "
                  "(ROBR - 1)), 0),\n"
                  "      COALESCE(SUM(COALESCE(ILOSC2, 0) * (2 - ROBR)), 0), "
                  "COALESCE(SUM(COALESCE(ILOSC2, 0) * (ROBR - 1)), 0)\n"
                  "    FROM $MAGA WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = "
                  ":PASORT\n"
                  "    INTO :XDATA, :XPRZ, :XROZ, :XPRZ2, :XROZ2;\n"
                  "  IF (XPRZ <> 0 OR XROZ <> 0) THEN\n"
                  "  BEGIN\n"
                  "    SELECT COALESCE(SUM(ILOSC), 0) FROM REZERWACJA\n"
                  "      WHERE STATUS = 0 AND MAGAZYN = :PMAG AND ASORT = :PASORT INTO :XREZ;\n") +
           addToItemRow(c) + QStringLiteral("\n  END");
}

// Sheet sizes: in warehouse "MP" the layers carry the customer coded into
// the batch and give their price to the issues; in warehouse "MK" a line's
// batch is its customer and sheet size, and receipts count in square metres.
QString sheetSizes(const Context& c) {
    // Receipts are read before issues, so a layer gets its price and customer from a receipt where
    // there is one. In "MP" the batch "12_345c7" gives customer 345; without both signs, or with
    // anything but digits between, it is 0. In "MK" ILOSC3 must be worked out before the loop
    // reads it: 2 sheets of 1200 by 800 give 1.92 as the receipt and 2 as the second quantity.
    // Layers there are kept apart by order number too. Stocks of 10 at 2.00 and 30 at 4.00 make
    // the item's price 3.50; a zero stock gets price 0 instead of a division by zero.
    return WithYearTables(
        c,
        "  IF (PMETODA = 2 AND PMAG = 'MP') THEN\n"
        "  BEGIN\n"
        "    DELETE FROM $KAMA WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND COALESCE(SP, 0) = "
        "0;\n"
        "    UPDATE $KAMA SET PRZYCHODY = 0, ROZCHODY = 0, PILOSC2 = 0, RILOSC2 = 0\n"
        "      WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG;\n"
        "    FOR SELECT ROBR, ASORT, PARTIA, ILOSC, DATA_DWP, CENA, NUMFAK FROM $MAGA\n"
        "      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ROBR IN (1, 2)\n"
        "      ORDER BY ROBR, ASORT, DATA_DWP, KLUCZ\n"
        "      INTO :XROBR, :XASORT, :XPARTIA, :XILOSC, :XDATA, :XCENA, :XDOK_ZAK\n"
        "    DO\n"
        "    BEGIN\n"
        "      IF (XROBR = 1) THEN\n"
        "      BEGIN\n"
        // The customer: the digits after the first "_" up to the first "c".
        "        XKOD = 0;\n"
        "        IF (POSITION('_' IN COALESCE(XPARTIA, '')) > 0 AND POSITION('c' IN XPARTIA) > 0) THEN\n"
        "        BEGIN\n"
        "          XTEKST = SUBSTRING(XPARTIA FROM POSITION('_' IN XPARTIA) + 1 FOR 10);\n"
        "          IF (POSITION('c' IN XTEKST) > 0) THEN XTEKST = SUBSTRING(XTEKST FROM 1 FOR POSITION('c' "
        "IN "
        "XTEKST) - 1);\n"
        "          IF (XTEKST SIMILAR TO '[0-9]{1,9}') THEN XKOD = CAST(XTEKST AS INTEGER);\n"
        "        END\n"
        "        UPDATE $KAMA SET KOD = :XKOD, PRZYCHODY = COALESCE(PRZYCHODY, 0) + :XILOSC\n"
        "          WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :XASORT\n"
        "            AND PARTIA IS NOT DISTINCT FROM :XPARTIA;\n"
        "        IF (ROW_COUNT = 0) THEN\n"
        "          INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, DOK_ZAK, KOD, SP, "
        "SP2, "
        "PRZYCHODY, ROZCHODY,\n"
        "              PILOSC2, RILOSC2)\n"
        "            VALUES (:PROKMC, 2, :PMAG, :XASORT, :XPARTIA, :XDATA, :XCENA, :XDOK_ZAK, :XKOD, 0, 0, "
        ":XILOSC, "
        "0, 0, 0);\n"
        "        UPDATE $KAMA SET KOD = :XKOD WHERE PARTIA = :XPARTIA AND ROKMC >= '2021.06';\n"
        "      END\n"
        "      ELSE\n"
        "      BEGIN\n"
        "        UPDATE $KAMA SET ROZCHODY = COALESCE(ROZCHODY, 0) + :XILOSC\n"
        "          WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :XASORT\n"
        "            AND PARTIA IS NOT DISTINCT FROM :XPARTIA;\n"
        "        IF (ROW_COUNT = 0) THEN\n"
        "          INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, DOK_ZAK, SP, SP2, "
        "PRZYCHODY, "
        "ROZCHODY,\n"
        "              PILOSC2, RILOSC2)\n"
        "            VALUES (:PROKMC, 2, :PMAG, :XASORT, :XPARTIA, :XDATA, :XCENA, :XDOK_ZAK, 0, 0, 0, "
        ":XILOSC, 0, "
        "0);\n"
        "      END\n"
        "    END\n"
        // The issues of a layer take its price.
        "    FOR SELECT ASORT, PARTIA, CENA FROM $KAMA\n"
        "      WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ROZCHODY <> 0\n"
        "      INTO :XASORT, :XPARTIA, :XCENA\n"
        "    DO\n"
        "      UPDATE $MAGA SET CENA = :XCENA, CENA_NETTO = :XCENA, WARTOSC = ROUND(ILOSC * :XCENA, 2)\n"
        "        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ROBR = 2 AND ASORT = :XASORT\n"
        "          AND PARTIA IS NOT DISTINCT FROM :XPARTIA;\n"
        "    EXIT;\n"
        "  END\n"
        "  IF (PMAG = 'MK') THEN\n"
        "  BEGIN\n"
        "    DELETE FROM $KAMA WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND COALESCE(SP, 0) = "
        "0;\n"
        "    UPDATE $MAGA SET ILOSC3 = ILOSC * (DLUGOSC / 1000.000) * (SZEROKOSC / 1000.000)\n"
        "      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND RODZ_DOK = 'PW';\n"
        "    UPDATE $MAGA SET ILOSC3 = ILOSC WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND FV = 1;\n"
        "    UPDATE $KAMA SET PRZYCHODY = 0, ROZCHODY = 0, PILOSC2 = 0, RILOSC2 = 0\n"
        "      WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG;\n"
        "    FOR SELECT ROBR, ASORT, TRIM(COALESCE(KOD, 0) || '_' || COALESCE(CAST(TRUNC(DLUGOSC) AS "
        "BIGINT), 0) || '/' ||\n"
        "        COALESCE(CAST(TRUNC(SZEROKOSC) AS BIGINT), 0)), NR_ZAMOW, COALESCE(ILOSC, 0), "
        "COALESCE(ILOSC2, 0), "
        "COALESCE(ILOSC3, 0),\n"
        "        DATA_DWP, CENA, KOD\n"
        "      FROM $MAGA WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ROBR IN (1, 2)\n"
        "      ORDER BY ROBR, ASORT, CENA, KLUCZ\n"
        "      INTO :XROBR, :XASORT, :XPARTIA, :XDOK_ZAK, :XILOSC, :XPRZ2, :XILOSC3, :XDATA, :XCENA, :XKOD\n"
        "    DO\n"
        "    BEGIN\n"
        "      IF (XROBR = 1) THEN\n"
        "      BEGIN\n"
        "        XPRZ = XILOSC3; XROZ = 0; XROZ2 = 0; XPRZ2 = XILOSC;\n"
        "      END\n"
        "      ELSE\n"
        "      BEGIN\n"
        "        XPRZ = 0; XROZ = XILOSC; XROZ2 = XPRZ2; XPRZ2 = 0;\n"
        "      END\n"
        "      UPDATE $KAMA SET PRZYCHODY = COALESCE(PRZYCHODY, 0) + :XPRZ, ROZCHODY = COALESCE(ROZCHODY, 0) "
        "+ "
        ":XROZ,\n"
        "          PILOSC2 = COALESCE(PILOSC2, 0) + :XPRZ2, RILOSC2 = COALESCE(RILOSC2, 0) + :XROZ2\n"
        "        WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :XASORT AND PARTIA = "
        ":XPARTIA\n"
        "          AND DOK_ZAK IS NOT DISTINCT FROM :XDOK_ZAK;\n"
        "      IF (ROW_COUNT = 0) THEN\n"
        "        INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, DOK_ZAK, KOD, SP, SP2, "
        "PRZYCHODY, "
        "ROZCHODY,\n"
        "            PILOSC2, RILOSC2)\n"
        "          VALUES (:PROKMC, 2, :PMAG, :XASORT, :XPARTIA, :XDATA, :XCENA, :XDOK_ZAK, :XKOD, 0, 0, "
        ":XPRZ, :XROZ, "
        ":XPRZ2,\n"
        "            :XROZ2);\n"
        "    END\n"
        // The item rows are the sums of their layers, at the layers' average price.
        "    FOR SELECT ASORT, MIN(DATA), SUM(COALESCE(PRZYCHODY, 0)), SUM(COALESCE(ROZCHODY, 0)), "
        "SUM(COALESCE(PILOSC2, 0)),\n"
        "        SUM(COALESCE(RILOSC2, 0)), SUM(COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - "
        "COALESCE(ROZCHODY, 0)),\n"
        "        SUM((COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0)) * COALESCE(CENA, "
        "0))\n"
        "      FROM $KAMA WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG GROUP BY ASORT\n"
        "      INTO :XASORT, :XDATA, :XPRZ, :XROZ, :XPRZ2, :XROZ2, :XILOSC, :XWART\n"
        "    DO\n"
        "    BEGIN\n"
        "      XCENA = IIF(XILOSC = 0, 0, XWART / XILOSC);\n"
        "      UPDATE $KAMA SET PRZYCHODY = :XPRZ, ROZCHODY = :XROZ, PILOSC2 = :XPRZ2, RILOSC2 = :XROZ2, "
        "CENA = :XCENA\n"
        "        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :XASORT;\n"
        "      IF (ROW_COUNT = 0) THEN\n"
        "        INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, SP, SP2, PRZYCHODY, "
        "ROZCHODY, "
        "PILOSC2,\n"
        "            RILOSC2, REZERWACJA)\n"
        "          VALUES (:PROKMC, 1, :PMAG, :XASORT, 'P', :XDATA, :XCENA, 0, 0, :XPRZ, :XROZ, :XPRZ2, "
        ":XROZ2, 0);\n"
        "    END\n"
        "    EXIT;\n"
        "  END");
}

} // namespace

// The fragments run in the order they are appended: reset, item rows, batch rows, sheet sizes,
// price layers. The sums are added to existing rows, so the reset has to come first.
// PWM_PISZ_PW_ZMAGA calls the procedure after inserting its lines and passes the METODA of the
// warehouse; method 2 is the one that keeps price layers.
QString P_AUTOKAMA(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_AUTOKAMA")));
    s.param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode);
    declareCommon(s, c, QStringLiteral("NUMERIC(15,3)"), QStringLiteral("NUMERIC(12,3)"));
    // XREZ is set once before the loop, since addToItemRow writes it into the rows it touches. A
    // sum over lines without quantities is null and is turned into 0 before it is added. XROBR,
    // XBYLO and XVP serve just the optional parts below but are declared in any case.
    s.declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(12,4)"))
        .declare(QStringLiteral("XREZ"), QStringLiteral("NUMERIC(15,3)"))
        .declare(QStringLiteral("XILOSC"), QStringLiteral("NUMERIC(15,3)"))
        .declare(QStringLiteral("XROBR"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XBYLO"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XVP"), QStringLiteral("INTEGER"))
        .line(zeroMonth(c, {}, {}))
        .line(QStringLiteral("  XREZ = 0;"))
        .line(WithYearTables(
                  c, "  FOR SELECT ASORT, MIN(DATA_DWP), SUM(ILOSC * (2 - ROBR)), SUM(ILOSC * (ROBR - 1)),\n"
                     "      SUM(COALESCE(ILOSC2, 0) * (2 - ROBR)), SUM(COALESCE(ILOSC2, 0) * (ROBR - 1))\n"
                     "    FROM $MAGA WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG\n"
                     "    GROUP BY ASORT\n"
                     "    INTO :XASORT, :XDATA, :XPRZ, :XROZ, :XPRZ2, :XROZ2\n"
                     "  DO\n  BEGIN\n"
                     "    XPRZ = ROUND(COALESCE(XPRZ, 0), 3);\n"
                     "    XROZ = ROUND(COALESCE(XROZ, 0), 3);\n"
                     "    XPRZ2 = COALESCE(XPRZ2, 0);\n"
                     "    XROZ2 = COALESCE(XROZ2, 0);\n") +
              addToItemRow(c) + QStringLiteral("\n  END"));
    // These are the rows with TYPM 3, which zeroMonth leaves alone, so they are reset here.
    // Receipts are taken line by line in date order, and the latest one leaves its document and
    // price on the batch: 10 at 4.00, then 5 at 4.40, give receipts of 15 at 4.40. Issues come
    // afterwards as sums, and a batch that has no row yet gets one at price 0. The part does not
    // depend on PMETODA, so it must stand before the EXIT statements that follow.
    if (core::UsesWarehouseBatches())
        // Batch rows only in the warehouses that keep them.
        s.line(WithYearTables(
            c, "  XVP = 0;\n"
               "  SELECT FIRST 1 COALESCE(VPARTIE, 0) FROM KIERUNKI WHERE KIERUNEK = :PMAG INTO :XVP;\n"
               "  IF (XVP = 2) THEN\n"
               "  BEGIN\n"
               "    UPDATE $KAMA SET PRZYCHODY = 0, ROZCHODY = 0\n"
               "      WHERE ROKMC = :PROKMC AND TYPM = 3 AND MAGAZYN = :PMAG;\n"
               "    DELETE FROM $KAMA WHERE ROKMC = :PROKMC AND TYPM = 3 AND MAGAZYN = :PMAG\n"
               "      AND COALESCE(PRZYCHODY, 0) = 0 AND COALESCE(ROZCHODY, 0) = 0 AND COALESCE(SP, 0) = 0;\n"
               "    FOR SELECT ASORT, PARTIA, ILOSC, DATA_DWP, NUMFAK, CENA FROM $MAGA\n"
               "      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ROBR = 1\n"
               "      ORDER BY ASORT, DATA_DWP, KLUCZ\n"
               "      INTO :XASORT, :XPARTIA, :XILOSC, :XDATA, :XDOK_ZAK, :XCENA\n"
               "    DO\n"
               "    BEGIN\n"
               "      UPDATE $KAMA SET PRZYCHODY = COALESCE(PRZYCHODY, 0) + :XILOSC, DOK_ZAK = :XDOK_ZAK, "
               "CENA = "
               ":XCENA\n"
               "        WHERE ROKMC = :PROKMC AND TYPM = 3 AND MAGAZYN = :PMAG AND ASORT = :XASORT\n"
               "          AND PARTIA IS NOT DISTINCT FROM :XPARTIA;\n"
               "      IF (ROW_COUNT = 0) THEN\n"
               "        INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, PRZYCHODY, ROZCHODY, "
               "CENA, "
               "DOK_ZAK, SP)\n"
               "          VALUES (:PROKMC, 3, :PMAG, :XASORT, :XPARTIA, :XDATA, :XILOSC, 0, :XCENA, "
               ":XDOK_ZAK, 0);\n"
               "    END\n"
               "    FOR SELECT ASORT, PARTIA, SUM(ILOSC), MIN(DATA_DWP) FROM $MAGA\n"
               "      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ROBR = 2\n"
               "      GROUP BY ASORT, PARTIA\n"
               "      INTO :XASORT, :XPARTIA, :XILOSC, :XDATA\n"
               "    DO\n"
               "    BEGIN\n"
               "      XILOSC = ROUND(COALESCE(XILOSC, 0), 3);\n"
               "      UPDATE $KAMA SET ROZCHODY = COALESCE(ROZCHODY, 0) + :XILOSC\n"
               "        WHERE ROKMC = :PROKMC AND TYPM = 3 AND MAGAZYN = :PMAG AND ASORT = :XASORT\n"
               "          AND PARTIA IS NOT DISTINCT FROM :XPARTIA;\n"
               "      IF (ROW_COUNT = 0) THEN\n"
               "        INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, PRZYCHODY, ROZCHODY, "
               "CENA, SP)\n"
               "          VALUES (:PROKMC, 3, :PMAG, :XASORT, :XPARTIA, :XDATA, 0, :XILOSC, 0, 0);\n"
               "    END\n"
               "  END"));
    // Has to come before the ordinary price layers: both sheet branches end with EXIT, and without
    // it the same lines would be added to the layers a second time. In "MK" the item rows made
    // above from plain quantities are then overwritten with the sums of the layers. Other
    // warehouses pass through unchanged.
    if (core::UsesSheetDimensions())
        s.declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
            .declare(QStringLiteral("XTEKST"), QStringLiteral("VARCHAR(40)"))
            .declare(QStringLiteral("XILOSC3"), QStringLiteral("NUMERIC(15,3)"))
            .declare(QStringLiteral("XWART"), QStringLiteral("NUMERIC(18,4)"))
            .line(sheetSizes(c));
    // Other methods have their item rows by now and keep no price layers.
    s.line(QStringLiteral("  IF (PMETODA <> 2) THEN EXIT;"));
    // Sorting by ROBR brings the receipts first, so the layers exist when the issues look for
    // them. The second quantity is read into XPRZ2 for both kinds; for an issue it must be handed
    // to XROZ2 before XPRZ2 is cleared, so an issue of 4 with second quantity 2 ends as XROZ 4,
    // XROZ2 2 and XPRZ2 0. Both branches end in their UPDATE, and the ROW_COUNT test after them
    // therefore works for either.
    if (core::UsesCatalogueNumbers()) {
        // Receipts keep their purchase document apart; issues join the layer of their price.
        s.line(
            WithYearTables(
                c,
                "  FOR SELECT ROBR, ASORT, PARTIA, BYLO, DOK_ZAK, CENA_ZAKUPU, MIN(DATA_DWP),\n"
                "      SUM(ILOSC), SUM(COALESCE(ILOSC2, 0))\n"
                "    FROM $MAGA WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG\n"
                "    GROUP BY ROBR, ASORT, PARTIA, BYLO, DOK_ZAK, CENA_ZAKUPU\n"
                "    ORDER BY ROBR, ASORT, PARTIA, BYLO\n"
                "    INTO :XROBR, :XASORT, :XPARTIA, :XBYLO, :XDOK_ZAK, :XCENA, :XDATA, :XILOSC, :XPRZ2\n"
                "  DO\n"
                "  BEGIN\n"
                "    XPRZ = 0; XROZ = 0; XROZ2 = 0;\n"
                "    IF (XROBR = 1) THEN\n"
                "    BEGIN\n"
                "      XPRZ = XILOSC;\n"
                "      UPDATE $KAMA SET PRZYCHODY = COALESCE(PRZYCHODY, 0) + :XPRZ,\n"
                "          PILOSC2 = COALESCE(PILOSC2, 0) + :XPRZ2, DOK_ZAK = :XDOK_ZAK\n"
                "        WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :XASORT\n"
                "          AND PARTIA IS NOT DISTINCT FROM :XPARTIA AND CENA IS NOT DISTINCT FROM :XCENA\n"
                "          AND DOK_ZAK IS NOT DISTINCT FROM :XDOK_ZAK;\n"
                "    END\n"
                "    ELSE\n"
                "    BEGIN\n"
                "      XROZ = XILOSC; XROZ2 = XPRZ2; XPRZ2 = 0;\n"
                "      UPDATE $KAMA SET ROZCHODY = COALESCE(ROZCHODY, 0) + :XROZ,\n"
                "          RILOSC2 = COALESCE(RILOSC2, 0) + :XROZ2\n"
                "        WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :XASORT\n"
                "          AND PARTIA IS NOT DISTINCT FROM :XPARTIA AND CENA IS NOT DISTINCT FROM :XCENA;\n"
                "    END\n") +
            newLayerIfNone(c, QStringLiteral("XPARTIA")) + QStringLiteral("\n  END"));
    } else {
        // Receipts and issues share one pass here, and the empty filter takes the whole warehouse,
        // the same range that zeroMonth reset above.
        s.line(priceLayers(c, {}, QStringLiteral("XPARTIA")));
    }
    return s.text();
}

// The reset and the layers are given the same item filter. If the two differed, lines outside the
// reset would be added on top of their old sums, or layers would be left at zero. Unlike
// P_AUTOKAMA it has no batch-row or sheet-size part, so rows with TYPM 3 stay as they are.
QString P_AUTOKAMA1AS(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_AUTOKAMA1AS")));
    s.param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode);
    declareCommon(s, c, QStringLiteral("NUMERIC(12,3)"), QStringLiteral("NUMERIC(12,3)"));
    s.declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XREZ"), QStringLiteral("NUMERIC(12,3)"))
        .line(zeroMonth(c, QStringLiteral(" AND ASORT = :PASORT"), {}))
        .line(oneItemRow(c))
        .line(QStringLiteral("  IF (PMETODA <> 2) THEN EXIT;"))
        .line(priceLayers(c, QStringLiteral(" AND ASORT = :PASORT"), QStringLiteral("XPARTIA")));
    return s.text();
}

// The item row covers all batches, so it is reset and counted again from all the item's lines,
// while just the layers of PPARTIA are redone. With batch A at 10 and batch B at 5, a call for A
// brings the item row to 15 and layer A to 10 and leaves layer B alone.
QString P_AUTOKAMA1AS1PARTIA(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_AUTOKAMA1AS1PARTIA")));
    s.param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PPARTIA"), c.types.invoiceNumber);
    declareCommon(s, c, QStringLiteral("NUMERIC(12,3)"), QStringLiteral("NUMERIC(12,3)"));
    // zeroMonth cannot be used here: its UPDATE knows no batch filter and would zero the layers of
    // the item's other batches, which nothing below fills again. The deletion needs no test on
    // receipts and issues because they were zeroed just before. With another method than 2 the
    // layers are not touched at all. A null PPARTIA selects the lines and layers without a batch.
    s.declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XREZ"), QStringLiteral("NUMERIC(12,3)"))
        .line(WithYearTables(
            c, "  UPDATE $KAMA SET PRZYCHODY = 0, ROZCHODY = 0, PILOSC2 = 0, RILOSC2 = 0, PILOSC3 = "
               "0,\n"
               "      RILOSC3 = 0, REZERWACJA = 0\n"
               "    WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1 AND ASORT = :PASORT;\n"
               "  IF (PMETODA = 2) THEN\n"
               "  BEGIN\n"
               "    UPDATE $KAMA SET PRZYCHODY = 0, ROZCHODY = 0, PILOSC2 = 0, RILOSC2 = 0, "
               "PILOSC3 = 0,\n"
               "        RILOSC3 = 0, REZERWACJA = 0\n"
               "      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 2 AND ASORT = :PASORT\n"
               "        AND PARTIA IS NOT DISTINCT FROM :PPARTIA;\n"
               "    DELETE FROM $KAMA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 2 AND "
               "ASORT = :PASORT\n"
               "      AND PARTIA IS NOT DISTINCT FROM :PPARTIA AND COALESCE(SP, 0) = 0 AND "
               "COALESCE(SP2, 0) = 0\n"
               "      AND COALESCE(WART_SP, 0) = 0;\n"
               "  END"))
        .line(oneItemRow(c))
        .line(QStringLiteral("  IF (PMETODA <> 2) THEN EXIT;"))
        .line(priceLayers(c, QStringLiteral(" AND ASORT = :PASORT AND PARTIA IS NOT DISTINCT FROM :PPARTIA"),
                          QStringLiteral("PPARTIA")));
    return s.text();
}

} // namespace server::trade
