// Stock listings from the FIFO layers a valuation left for a workstation.
#include "core/params/InstallationProfile.h"
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

namespace {

// "I64ROUND" of a value in hundredths (or thousandths) back to cents, with
// the sign of a quantity (half a cent away from zero on both signs).
QString signedCents(const QString& quantity, const QString& target, const QString& price) {
    // The rounding fragment works on XV in place and has to leave an amount in whole currency
    // units there, because the last step copies XV to the target without dividing. With ILOSC 2.5
    // and CENA 1.2345, XV starts as 308.625 and the target gets 3.09; with ILOSC -2.5 it gets
    // -3.09. The quantity is passed on for its sign, so it must be set before this text runs, and
    // the procedure must declare XV.
    return QStringLiteral("      XV = ") + quantity + QStringLiteral(" * ") + price +
           QStringLiteral(" * 100;\n") + schema::AppendRoundToCentsSql(quantity, QStringLiteral("XV")) +
           QStringLiteral("\n      ") + target + QStringLiteral(" = XV;");
}

// The item's card data of the year; the catalogue number where it is kept.
QString itemData(const Context& c) {
    // A Firebird SELECT ... INTO that finds no row leaves its variables as they were, so the
    // fields are cleared first; otherwise an item without a card would show the name and rate of
    // the row before. ASORT must hold the item code by then. NR_KAT joins the column list and the
    // INTO list under the same condition, which keeps the two equally long; without catalogue
    // numbers it stays ''. The closing COALESCE turns null card values into 0, which secondUnit
    // and the sales values calculate with.
    return WithYearTables(c, "      NAZWA = ''; NAZWA2 = ''; JM = ''; GRUPA_AS = ''; NR_KAT = '';\n"
                             "      XJM2 = ''; XPRZELICZ = 0; XSTAWKA = 0;\n") +
           QStringLiteral("      SELECT FIRST 1 NAZWA, NAZWA2, JM, JM2, GRUPA, PRZELICZ, STAWKA_VAT") +
           (core::UsesCatalogueNumbers() ? QStringLiteral(", NR_KAT") : QString()) +
           WithYearTables(c, " FROM $KARTAS WHERE ASORT = :ASORT\n"
                             "        INTO :NAZWA, :NAZWA2, :JM, :XJM2, :GRUPA_AS, :XPRZELICZ, :XSTAWKA") +
           (core::UsesCatalogueNumbers() ? QStringLiteral(", :NR_KAT") : QString()) + QStringLiteral(";\n") +
           QStringLiteral("      XPRZELICZ = COALESCE(XPRZELICZ, 0); XSTAWKA = COALESCE(XSTAWKA, 0);");
}

// The second-unit quantity: converted, or (a second unit without a
// conversion) the card's opening plus the month's movements, where asked.
QString secondUnit(const Context& c, const QString& when, bool divides = core::RoundsConvertedQuantity()) {
    // Runs after itemData, whose XPRZELICZ and XJM2 it reads. With ILOSC 10 and XPRZELICZ 2.5 the
    // result is 4 when dividing and 25 when multiplying, rounded to the three decimals of ILOSC2.
    // The other branch takes the total of the whole item for the month, not a share of the row, so
    // a caller listing several rows per item passes a condition that holds for one of them;
    // otherwise the total would be repeated. The factor 3 - 2 * ROBR is +1 for ROBR 1 and -1 for
    // ROBR 2. When neither branch applies, ILOSC2 stays 0.
    return QStringLiteral("      ILOSC2 = 0;\n"
                          "      IF (XPRZELICZ <> 0) THEN\n"
                          "        ILOSC2 = I64ROUND(ILOSC ") +
           (divides ? QStringLiteral("/") : QStringLiteral("*")) +
           QStringLiteral(" XPRZELICZ * 1000) / 1000.000;\n"
                          "      ELSE IF (TRIM(COALESCE(XJM2, '')) <> '' AND ") +
           when +
           WithYearTables(
               c, ") THEN\n"
                  "      BEGIN\n"
                  "        SELECT COALESCE(SUM(SP2), 0) FROM $KAMA WHERE ROKMC = :PROKMC AND TYPM = 1\n"
                  "          AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT INTO :XSP2;\n"
                  "        SELECT COALESCE(SUM((3 - 2 * ROBR) * ILOSC2), 0) FROM $MAGA\n"
                  "          WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT\n"
                  "          INTO :XMOV;\n"
                  "        ILOSC2 = XSP2 + XMOV;\n"
                  "      END");
}

// The head both listings share: parameters, result columns (the batch
// listing without NAZWA2, with NR_SERYJNY after NR_KAT) and the variables of
// the item data and the second unit.
Statement listingHead(const Context& c, const char* name, bool serialNumbers) {
    const Types& t = c.types;
    const QString price = QStringLiteral("NUMERIC(13,4)");
    Statement s(c.yearName(QString::fromLatin1(name)));
    // The order of the returns calls is the order of the result columns, so a caller that reads by
    // position depends on it. PROKMC picks the month in the card and line tables, PKOMP the
    // workstation's rows in TFIFOMAG.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PLASTDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("MAGAZYN"), t.warehouseCode)
        .returns(QStringLiteral("ASORT"), t.itemCode)
        .returns(QStringLiteral("ASORTP"), t.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"));
    // itemData writes NAZWA2 in both listings, so the name has to exist in both procedures. Where
    // it is not a result column it becomes a plain variable; dropping it would leave the procedure
    // text with an unknown name.
    if (serialNumbers)
        s.declare(QStringLiteral("NAZWA2"), QStringLiteral("VARCHAR(40)"));
    else
        s.returns(QStringLiteral("NAZWA2"), QStringLiteral("VARCHAR(40)"));
    s.returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("GRUPA_AS"), Varchar(t.goodsGroupWidth))
        .returns(QStringLiteral("NR_KAT"), QStringLiteral("VARCHAR(25)"));
    if (serialNumbers) s.returns(QStringLiteral("NR_SERYJNY"), QStringLiteral("VARCHAR(40)"));
    // The scales here do part of the rounding: a product assigned straight to WARTOSC is cut to
    // two decimals by its type, while XV keeps four so that fractions of a cent survive until
    // signedCents rounds them. XLASTMAG and XLASTAS have the types of MAGAZYN and ASORT because
    // they hold the previous row's values for the first-of-item test.
    s.returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("PARTIA"), t.invoiceNumber)
        .returns(QStringLiteral("CENA"), price)
        .returns(QStringLiteral("WARTOSC"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("CENA2"), price)
        .returns(QStringLiteral("CENA3"), price)
        .returns(QStringLiteral("CENA4"), price)
        .returns(QStringLiteral("WARTOSC2"), QStringLiteral("NUMERIC(12,4)"))
        .returns(QStringLiteral("WARTOSC3"), QStringLiteral("NUMERIC(12,4)"))
        .returns(QStringLiteral("WARTOSC4"), QStringLiteral("NUMERIC(12,4)"))
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(13,3)"))
        .returns(QStringLiteral("ILOSC2"), QStringLiteral("NUMERIC(13,3)"))
        .declare(QStringLiteral("XV"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XJM2"), QStringLiteral("VARCHAR(3)"))
        .declare(QStringLiteral("XPRZELICZ"), QStringLiteral("NUMERIC(12,4)"))
        .declare(QStringLiteral("XSTAWKA"), QStringLiteral("NUMERIC(5,2)"))
        .declare(QStringLiteral("XSP2"), QStringLiteral("NUMERIC(13,3)"))
        .declare(QStringLiteral("XMOV"), QStringLiteral("NUMERIC(13,3)"))
        .declare(QStringLiteral("XLASTMAG"), t.warehouseCode)
        .declare(QStringLiteral("XLASTAS"), t.itemCode)
        .declare(QStringLiteral("XFIRST"), QStringLiteral("DOM_INT"));
    return s;
}

} // namespace

// Builds one procedure whose PMETODA picks the listing. Methods 1, 2, 3, 5 and 6 read the TFIFOMAG
// rows stored under PKOMP, so a valuation must have filled them for that workstation beforehand;
// 77, 33 and 7 read the month's card table and ignore PKOMP. Method 6 still gives one row per
// item, so a group can appear several times. It replaces ASORT with the group after itemData and
// secondUnit have run, because both look up by the item code.
QString P_STKAMA(const Context& c) {
    const Types& t = c.types;
    Statement s = listingHead(c, "P_STKAMA", false);
    // XWART keeps the item's value at four decimals, so that CENA is divided from it and not from
    // WARTOSC, which has two. Three layers of 0.334 at price 1 give 1.002 and a WARTOSC of 1.00;
    // where the installation rounds per line they give 0.33 three times, so 0.99. A quantity of 0
    // gives price 0 instead of a division error. XPARTIA holds the layer's batch in method 5,
    // where PARTIA itself is returned with DOK_ZAK of the matching price layer.
    s.declare(QStringLiteral("XWART"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XPARTIA"), t.invoiceNumber);
    // Used by method 7, which is added under the same condition. XSTAN is the item's stock, XSUMA
    // what has been listed so far, XPOZ the number of batches taken and XDALEJ the flag that keeps
    // the loop going. With a stock of 100 and answers of 60, 30 and nothing, the calls ask for
    // 100, 40 and 10, and the rows are 60, 30 and a rest of 10 with an empty batch and price 0.
    // XPARTIA and XIL are set to NULL before each call, since an empty answer would otherwise
    // leave the last batch to be counted again. A stock of 0 or less gives no row.
    if (core::ListsStockByBatchAllocation())
        s.declare(QStringLiteral("XSTAN"), QStringLiteral("NUMERIC(13,3)"))
            .declare(QStringLiteral("XSUMA"), QStringLiteral("NUMERIC(13,3)"))
            .declare(QStringLiteral("XIL"), QStringLiteral("DOM_FLOAT"))
            .declare(QStringLiteral("XPOZ"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XDALEJ"), QStringLiteral("DOM_INT"));
    // Compares the row with the one before it, so it needs the query's ORDER BY MAGAZYN, ASORT to
    // keep an item's rows together. Two prices of item A followed by item B give XFIRST 1, 0, 1.
    // Both last values start as NULL, and IS NOT DISTINCT FROM gives a definite answer for them
    // where "=" would give unknown. The comparison must come before the two assignments, or it
    // would match on each row.
    const QString firstOfItem = QStringLiteral(
        "      XFIRST = IIF(XLASTMAG IS NOT DISTINCT FROM MAGAZYN AND XLASTAS IS NOT DISTINCT FROM "
        "ASORT, 0, 1);\n"
        "      XLASTMAG = MAGAZYN; XLASTAS = ASORT;");
    // Result columns keep their values from one SUSPEND to the next, so a listing without sales
    // values sets them to 0 itself. Method 5 leaves this out because it fills the six columns:
    // CENA3 and WARTOSC3 add the tax rate to the purchase side, CENA4 and WARTOSC4 take it out of
    // the sales side. At a rate of 23, CENA 10 gives CENA3 12.30 and CENA2 24.60 gives CENA4
    // 20.00.
    const QString zeroExtras =
        QStringLiteral("      CENA2 = 0; CENA3 = 0; CENA4 = 0; WARTOSC2 = 0; WARTOSC3 = 0; WARTOSC4 = 0;");
    // Per price: the layers of one price of an item added up.
    s
        .line(QStringLiteral(
            "  IF (PMETODA = 1) THEN\n"
            "  BEGIN\n"
            "    FOR SELECT MAGAZYN, ASORT, ASORTP, COALESCE(CENA, 0), MAX(DATA), "
            "COALESCE(SUM(ILOSC), 0) FROM TFIFOMAG\n"
            "        WHERE KOMPUTER = :PKOMP GROUP BY MAGAZYN, ASORT, ASORTP, CENA ORDER BY MAGAZYN, ASORT\n"
            "        INTO :MAGAZYN, :ASORT, :ASORTP, :CENA, :DATA, :ILOSC\n"
            "    DO\n"
            "    BEGIN\n"))
        .line(firstOfItem)
        .line(signedCents(QStringLiteral("ILOSC"), QStringLiteral("WARTOSC"), QStringLiteral("CENA")))
        .line(QStringLiteral("      PARTIA = 'P';"))
        .line(zeroExtras)
        .line(itemData(c))
        .line(secondUnit(c, QStringLiteral("XFIRST = 1")))
        .line(QStringLiteral("      SUSPEND;\n"
                             "    END\n"
                             "  END"));
    // Per item (6: labelled with its goods group).
    s.line(QStringLiteral("  ELSE IF (PMETODA IN (2, 3, 6)) THEN\n"
                          "  BEGIN\n"
                          "    FOR SELECT MAGAZYN, ASORT, ASORTP, COALESCE(SUM(ILOSC), 0), ") +
           (core::RoundsStockValuePerLine()
                ? QStringLiteral("ROUND(COALESCE(SUM(ROUND(ILOSC * CENA, 2)), 0), 2)")
                : QStringLiteral("COALESCE(SUM(ILOSC * CENA), 0)")) +
           QStringLiteral(
               " FROM TFIFOMAG\n"
               "        WHERE KOMPUTER = :PKOMP GROUP BY MAGAZYN, ASORT, ASORTP ORDER BY MAGAZYN, ASORT\n"
               "        INTO :MAGAZYN, :ASORT, :ASORTP, :ILOSC, :XWART\n"
               "    DO\n"
               "    BEGIN\n"
               "      WARTOSC = XWART;\n"
               "      DATA = PLASTDATA;\n"
               "      PARTIA = 'P';\n"
               "      CENA = IIF(ILOSC <> 0, XWART / ILOSC, 0);"))
        .line(zeroExtras)
        .line(itemData(c))
        .line(secondUnit(c, QStringLiteral("1 = 1")))
        .line(
            QStringLiteral("      IF (PMETODA = 6) THEN\n"
                           "      BEGIN\n"
                           "        ASORT = GRUPA_AS;\n"
                           "        ASORTP = GRUPA_AS;\n"
                           "        SELECT FIRST 1 NAZWA FROM GRUPYAS WHERE GRUPA = :GRUPA_AS INTO :NAZWA;\n"
                           "      END\n"
                           "      SUSPEND;\n"
                           "    END\n"
                           "  END"));
    // Per batch with the sales values of its price layer.
    s
        .line(QStringLiteral(
            "  ELSE IF (PMETODA = 5) THEN\n"
            "  BEGIN\n"
            "    FOR SELECT MAGAZYN, ASORT, PARTIA, COALESCE(CENA, 0), COALESCE(SUM(ILOSC), 0), "
            "MAX(DATA) FROM TFIFOMAG\n"
            "        WHERE KOMPUTER = :PKOMP GROUP BY MAGAZYN, ASORT, PARTIA, CENA ORDER BY MAGAZYN, ASORT\n"
            "        INTO :MAGAZYN, :ASORT, :XPARTIA, :CENA, :ILOSC, :DATA\n"
            "    DO\n"
            "    BEGIN\n"))
        .line(firstOfItem)
        .line(QStringLiteral("      IF (ILOSC <> 0) THEN\n"
                             "      BEGIN\n"
                             "      ASORTP = ASORT;"))
        .line(signedCents(QStringLiteral("ILOSC"), QStringLiteral("WARTOSC"), QStringLiteral("CENA")))
        .line(itemData(c))
        .line(WithYearTables(
            c,
            "      CENA2 = 0; PARTIA = '';\n"
            "      SELECT FIRST 1 COALESCE(CENA2, 0), DOK_ZAK FROM $KAMA WHERE ROKMC = :PROKMC AND TYPM = 2\n"
            "        AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT AND PARTIA IS NOT DISTINCT FROM :XPARTIA\n"
            "        AND CENA = :CENA INTO :CENA2, :PARTIA;"))
        .line(signedCents(QStringLiteral("ILOSC"), QStringLiteral("WARTOSC2"), QStringLiteral("CENA2")))
        .line(QStringLiteral("      WARTOSC3 = I64ROUND(WARTOSC * (1 + XSTAWKA / 100) * 100) / 100.00;\n"
                             "      CENA3 = I64ROUND(CENA * (1 + XSTAWKA / 100) * 100) / 100.00;\n"
                             "      WARTOSC4 = I64ROUND(WARTOSC2 * 100 / (100 + XSTAWKA) * 100) / 100.00;\n"
                             "      CENA4 = I64ROUND(CENA2 * 100 / (100 + XSTAWKA) * 100) / 100.00;"))
        .line(secondUnit(c, QStringLiteral("XFIRST = 1")))
        .line(QStringLiteral("      SUSPEND;\n"
                             "      END\n"
                             "    END\n"
                             "  END"));
    // Sheet installations: the price layers of the sheet warehouse "MP", and
    // those of the cardboard warehouse "MK" that customers' open orders of
    // the batch's size still wait for, then its "KART" items in stock.
    if (core::UsesSheetDimensions()) {
        // These take apart a batch written as code_length/width. For "12_700/1000" XPOS1 is 3 and
        // XPOS2 is 7, which gives XKOD 12, XDL 700 and XSZ 1000. The position test makes sure that
        // the code and the length are not empty; a part that is no number fails in its CAST, and
        // WHEN ANY turns that into a count of 0, so one odd batch does not end the listing. They
        // are declared after body lines were already added, which counts on Statement keeping
        // declarations apart from the body.
        s.declare(QStringLiteral("XPOS1"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XPOS2"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XKOD"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XDL"), QStringLiteral("NUMERIC(15,4)"))
            .declare(QStringLiteral("XSZ"), QStringLiteral("NUMERIC(15,4)"));
        // Used in place of itemData by methods 77 and 33, which set GRUPA_AS from the item code
        // and get ILOSC2 without a conversion. It comes after the fetch, as it needs ASORT, CENA
        // and ILOSC of the current row. ASORTP is copied from ASORT because the card query does
        // not supply it.
        const QString sheetItem =
            WithYearTables(c, "      NAZWA = ''; NAZWA2 = ''; JM = ''; NR_KAT = '';\n"
                              "      SELECT FIRST 1 NAZWA, NAZWA2, JM FROM $KARTAS WHERE ASORT = :ASORT\n"
                              "        INTO :NAZWA, :NAZWA2, :JM;\n"
                              "      ASORTP = ASORT;\n"
                              "      WARTOSC = CENA * ILOSC;");
        // GRUPA_AS is declared with this width, and Firebird raises an error when a longer text is
        // assigned, so method 77 cuts the item code to it.
        const QString width = QString::number(t.goodsGroupWidth);
        // Order lines keep a length and width only where the installation
        // records them; without them no order can be of a batch's size.
        const QString openOrdersOfBatchSize =
            core::UsesOrderLineDimensions()
                ? QStringLiteral("      XPOS1 = POSITION('_' IN COALESCE(PARTIA, ''));\n"
                                 "      XPOS2 = POSITION('/' IN COALESCE(PARTIA, ''));\n"
                                 "      IF (XPOS1 > 1 AND XPOS2 > XPOS1 + 1) THEN\n"
                                 "      BEGIN\n"
                                 "        XKOD = CAST(SUBSTRING(PARTIA FROM 1 FOR XPOS1 - 1) AS INTEGER);\n"
                                 "        XDL = CAST(SUBSTRING(PARTIA FROM XPOS1 + 1 FOR XPOS2 - XPOS1 - 1) "
                                 "AS NUMERIC(15,4));\n"
                                 "        XSZ = CAST(SUBSTRING(PARTIA FROM XPOS2 + 1) AS NUMERIC(15,4));\n"
                                 "        SELECT COUNT(*) FROM ZAMSPRZ WHERE KOD = :XKOD AND DLUGOSC = :XDL "
                                 "AND SZEROKOSC = :XSZ\n"
                                 "          AND WSK_ZLP = 0 INTO :CENA4;\n"
                                 "        WHEN ANY DO\n"
                                 "          CENA4 = 0;\n"
                                 "      END")
                : QStringLiteral("      CENA4 = 0;");
        // Stock is the opening quantity plus receipts minus issues, with null counted as 0: 100 +
        // 40 - 30 gives 110. In method 33 the CENA4 column carries the number of matching open
        // orders, not a price, and a layer with a count of 0 is left out. That is why zeroExtras
        // has to stand before the count: after it, the result would be wiped. Where order lines
        // have no dimensions the count is 0 throughout, and method 33 lists just the "KART" items
        // whose stock is not 0.
        s.line(WithYearTables(
                   c, "  ELSE IF (PMETODA = 77) THEN\n"
                      "  BEGIN\n"
                      "    MAGAZYN = 'MP';\n"
                      "    FOR SELECT ASORT, PARTIA, DATA, COALESCE(CENA, 0),\n"
                      "        COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0) FROM $KAMA\n"
                      "        WHERE ROKMC = :PROKMC AND MAGAZYN = 'MP' AND TYPM = 2\n"
                      "        INTO :ASORT, :PARTIA, :DATA, :CENA, :ILOSC\n"
                      "    DO\n"
                      "    BEGIN\n"
                      "      ILOSC2 = 0;"))
            .line(zeroExtras)
            .line(sheetItem)
            .line(QStringLiteral("      GRUPA_AS = LEFT(TRIM(ASORT), ") + width +
                  QStringLiteral(");\n"
                                 "      SUSPEND;\n"
                                 "    END\n"
                                 "  END"))
            .line(WithYearTables(
                c, "  ELSE IF (PMETODA = 33) THEN\n"
                   "  BEGIN\n"
                   "    MAGAZYN = 'MK';\n"
                   "    FOR SELECT ASORT, PARTIA, DATA, COALESCE(CENA, 0),\n"
                   "        COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0),\n"
                   "        COALESCE(SP2, 0) + COALESCE(PILOSC2, 0) - COALESCE(RILOSC2, 0) FROM $KAMA\n"
                   "        WHERE ROKMC = :PROKMC AND MAGAZYN = 'MK' AND TYPM = 2\n"
                   "        INTO :ASORT, :PARTIA, :DATA, :CENA, :ILOSC, :ILOSC2\n"
                   "    DO\n"
                   "    BEGIN"))
            .line(zeroExtras)
            .line(openOrdersOfBatchSize)
            .line(QStringLiteral("      IF (CENA4 <> 0) THEN\n"
                                 "      BEGIN"))
            .line(sheetItem)
            .line(QStringLiteral("      GRUPA_AS = LEFT(ASORT, 3);\n"
                                 "      SUSPEND;\n"
                                 "      END\n"
                                 "    END"))
            .line(WithYearTables(
                c, "    FOR SELECT ASORT, PARTIA, DATA, COALESCE(CENA, 0),\n"
                   "        COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0),\n"
                   "        COALESCE(SP2, 0) + COALESCE(PILOSC2, 0) - COALESCE(RILOSC2, 0) FROM $KAMA\n"
                   "        WHERE ROKMC = :PROKMC AND MAGAZYN = 'MK' AND TYPM = 1 AND ASORT STARTING WITH "
                   "'KART'\n"
                   "        INTO :ASORT, :PARTIA, :DATA, :CENA, :ILOSC, :ILOSC2\n"
                   "    DO\n"
                   "    IF (ILOSC <> 0) THEN\n"
                   "    BEGIN"))
            .line(zeroExtras)
            .line(sheetItem)
            .line(QStringLiteral("      GRUPA_AS = LEFT(ASORT, 3);\n"
                                 "      SUSPEND;\n"
                                 "    END\n"
                                 "  END"));
    }
    // The stock of every item card spread over the batches the allocation
    // answers; an answer of nothing ends the item, its rest on an empty batch.
    if (core::ListsStockByBatchAllocation())
        s.line(WithYearTables(
                   c, "  ELSE IF (PMETODA = 7) THEN\n"
                      "  BEGIN\n"
                      "    FOR SELECT MAGAZYN, ASORT, COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - "
                      "COALESCE(ROZCHODY, 0)\n"
                      "        FROM $KAMA WHERE ROKMC = :PROKMC AND TYPM = 1 ORDER BY MAGAZYN, ASORT\n"
                      "        INTO :MAGAZYN, :ASORT, :XSTAN\n"
                      "    DO\n"
                      "    BEGIN\n"
                      "      ASORTP = ASORT;\n"
                      "      DATA = PLASTDATA;\n"
                      "      ILOSC2 = 0;"))
            .line(zeroExtras)
            .line(itemData(c))
            .line(WithYearTables(c, "      XSUMA = 0;\n"
                                    "      XPOZ = 0;\n"
                                    "      XDALEJ = 1;\n"
                                    "      WHILE (XDALEJ = 1 AND XSUMA < XSTAN) DO\n"
                                    "      BEGIN\n"
                                    "        XPARTIA = NULL;\n"
                                    "        XIL = NULL;\n"
                                    "        SELECT FIRST 1 PARTIA, ILOSCP FROM PWM_DAJPARTIE(:PROKMC, "
                                    ":MAGAZYN, :ASORT, :XSTAN - :XSUMA, "
                                    ":XPOZ)\n"
                                    "          INTO :XPARTIA, :XIL;\n"
                                    "        IF (XIL IS NULL OR XIL <= 0) THEN\n"
                                    "          XDALEJ = 0;\n"
                                    "        ELSE\n"
                                    "        BEGIN\n"
                                    "          PARTIA = COALESCE(XPARTIA, '');\n"
                                    "          ILOSC = XIL;\n"
                                    "          XSUMA = XSUMA + ILOSC;\n"
                                    "          XPOZ = XPOZ + 1;\n"
                                    "          CENA = NULL;\n"
                                    "          SELECT MAX(CENA) FROM $MAGA WHERE ROBR = 1 AND ROKMC <= "
                                    ":PROKMC AND ASORT = :ASORT\n"
                                    "            AND PARTIA = :PARTIA AND CENA <> 0 INTO :CENA;\n"
                                    "          IF (CENA IS NULL) THEN\n"
                                    "            SELECT MAX(CENA) FROM $MAGAP WHERE ROBR = 1 AND ASORT = "
                                    ":ASORT AND PARTIA = :PARTIA\n"
                                    "              AND CENA <> 0 INTO :CENA;\n"
                                    "          CENA = COALESCE(CENA, 0);\n"
                                    "          WARTOSC = ILOSC * CENA;\n"
                                    "          SUSPEND;\n"
                                    "        END\n"
                                    "      END\n"
                                    "      IF (XSUMA < XSTAN) THEN\n"
                                    "      BEGIN\n"
                                    "        PARTIA = '';\n"
                                    "        ILOSC = XSTAN - XSUMA;\n"
                                    "        CENA = 0;\n"
                                    "        WARTOSC = 0;\n"
                                    "        SUSPEND;\n"
                                    "      END\n"
                                    "    END\n"
                                    "  END"));
    // The branches form one IF ... ELSE IF chain, so method 1 must stay first and a new branch has
    // to be a complete ELSE IF block. An optional branch can then be left out without breaking the
    // text; its PMETODA value, like an unknown one, simply returns no rows.
    return s.text();
}

// Layers that agree in price, batch and serial number become one row with the latest of their
// dates, and a group whose quantities cancel out, such as 5 and -5, is skipped. The first-of-item
// test stands inside that check, so the second-unit total of an item without a conversion goes to
// the first row really listed. The conversion multiplies here whatever the installation's setting:
// ILOSC 10 with XPRZELICZ 2.5 gives 25.
QString P_STKAMAFAR(const Context& c) {
    Statement s = listingHead(c, "P_STKAMAFAR", true);
    // Per price, batch and serial number; PMETODA only keeps the shape of P_STKAMA.
    s.line(QStringLiteral(
               "  FOR SELECT MAGAZYN, ASORT, ASORTP, COALESCE(CENA, 0), PARTIA, NR_SERYJNY, MAX(DATA), "
               "COALESCE(SUM(ILOSC), 0) FROM TFIFOMAG\n"
               "      WHERE KOMPUTER = :PKOMP GROUP BY MAGAZYN, ASORT, ASORTP, CENA, PARTIA, NR_SERYJNY\n"
               "      ORDER BY MAGAZYN, ASORT\n"
               "      INTO :MAGAZYN, :ASORT, :ASORTP, :CENA, :PARTIA, :NR_SERYJNY, :DATA, :ILOSC\n"
               "  DO\n"
               "  BEGIN\n"
               "    IF (ILOSC <> 0) THEN\n"
               "    BEGIN\n"
               "      XFIRST = IIF(XLASTMAG IS NOT DISTINCT FROM MAGAZYN AND XLASTAS IS NOT DISTINCT FROM "
               "ASORT, 0, 1);\n"
               "      XLASTMAG = MAGAZYN; XLASTAS = ASORT;\n"
               "      CENA2 = 0; CENA3 = 0; CENA4 = 0; WARTOSC2 = 0; WARTOSC3 = 0; WARTOSC4 = 0;"))
        .line(signedCents(QStringLiteral("ILOSC"), QStringLiteral("WARTOSC"), QStringLiteral("CENA")))
        .line(itemData(c))
        .line(secondUnit(c, QStringLiteral("XFIRST = 1"), false))
        .line(QStringLiteral("      SUSPEND;\n"
                             "    END\n"
                             "  END"));
    return s.text();
}

} // namespace server::trade
