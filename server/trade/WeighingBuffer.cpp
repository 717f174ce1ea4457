// The scales' buffer (WAGA): whose weighings are waiting, the lines of one
// weighing ticket, and one buffered line written into the stock documents:
// the warehouse document found or opened, the line, the item's stock card
// and, for kits, the price layer.
#include "core/params/InstallationProfile.h"
#include "server/trade/ScannerAndShopTexts.h"

namespace server::trade {

// Sums the open buffer rows of one method (WSK = 0, TYP = PMETODA) by KOD, NRDOK and KODW and
// returns a row for each sum that is not practically zero. KODW takes part in the grouping but is
// not returned, so one KOD and NRDOK with two KODW values can give two rows that differ only in
// ILOSC. A PKODW of 0 or null lets all KODW values through.
QString P_KTOZWAZONY(const Context& c) {
    Statement s(QStringLiteral("P_KTOZWAZONY"));
    // Weighings that cancel out, such as 5.000 and -5.000, sum to 0 and are dropped; so is a sum
    // of exactly 0.001, while 0.002 passes. NAZWA is emptied before its query because Firebird
    // leaves the target of a SELECT INTO as it was when no row is found, and a KOD without a card
    // would otherwise show the name of the group before it.
    s.param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKODW"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(50)"))
        .returns(QStringLiteral("NRDOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(13,3)"))
        .declare(QStringLiteral("XKODW"), QStringLiteral("INTEGER"))
        // The sum is judged before it is cut to the result's three decimals.
        .declare(QStringLiteral("XSUMA"), QStringLiteral("NUMERIC(18,6)"))
        .line(QStringLiteral("  FOR SELECT KOD, NRDOK, KODW, SUM(ILOSC) FROM WAGA WHERE WSK = 0 AND TYP = "
                             ":PMETODA"))
        .line(QStringLiteral("      GROUP BY KOD, NRDOK, KODW INTO :KOD, :NRDOK, :XKODW, :XSUMA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    XSUMA = COALESCE(XSUMA, 0);"))
        .line(
            QStringLiteral("    IF ((XSUMA < -0.001 OR XSUMA > 0.001) AND (COALESCE(PKODW, 0) = 0 OR XKODW = "
                           "PKODW)) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      ILOSC = XSUMA;"))
        .line(QStringLiteral("      NAZWA = '';"))
        .line(QStringLiteral("      SELECT FIRST 1 NAZWA FROM KARTOD WHERE KOD = :KOD INTO :NAZWA;"))
        .line(QStringLiteral("      SUSPEND;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// Returns the open buffer rows behind one KOD and method, one result row for each, in the order of
// KLUCZ. It filters WSK, TYP and KODW as P_KTOZWAZONY does, but sums nothing and takes no NRDOK:
// rows of several NRDOK come back together, and rows that cancel each other out are still listed.
QString P_KWITWAGOWY(const Context& c) {
    Statement s(QStringLiteral("P_KWITWAGOWY"));
    // The select list and the INTO list match by position, 17 entries each, so a new column goes
    // to the same place in both. Where the installation has no DATAUBOJU or GRUPAZ, the select
    // puts CURRENT_DATE or 0 there, and callers still see the same result row. Both switches are
    // read when the text is made, not when the procedure runs.
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKODW"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NRDOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("NRZAM"), c.types.invoiceNumber)
        .returns(QStringLiteral("KOD_OP"), QStringLiteral("VARCHAR(6)"))
        .returns(QStringLiteral("ILE_SZT"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KLUCZ"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("OP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NR_PZ"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_TATU"), QStringLiteral("VARCHAR(14)"))
        .returns(QStringLiteral("WPW"), QStringLiteral("VARCHAR(1)"))
        .returns(QStringLiteral("WBZ"), QStringLiteral("VARCHAR(1)"))
        .returns(QStringLiteral("KODW"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("DATAUBOJU"), QStringLiteral("DATE"))
        .returns(QStringLiteral("GRUPAZ"), QStringLiteral("DOM_INT"))
        .line(QStringLiteral(
            "  FOR SELECT NRDOK, ASORT, ILOSC, CENA, UPUST, NRZAM, KOD_OP, ILE_SZT, KLUCZ, OP, "
            "NR_PZ, NR_TATU, WPW, WBZ, KODW,"))
        .line(QStringLiteral("      ") +
              (core::UsesSlaughterDate() ? QStringLiteral("DATAUBOJU") : QStringLiteral("CURRENT_DATE")) +
              QStringLiteral(", ") +
              (core::UsesScaleGroupColumn() ? QStringLiteral("GRUPAZ") : QStringLiteral("0")))
        .line(QStringLiteral("      FROM WAGA WHERE WSK = 0 AND KOD = :PKOD AND TYP = :PMETODA"))
        .line(QStringLiteral("        AND (COALESCE(:PKODW, 0) = 0 OR KODW = :PKODW) ORDER BY KLUCZ"))
        .line(QStringLiteral(
            "      INTO :NRDOK, :ASORT, :ILOSC, :CENA, :UPUST, :NRZAM, :KOD_OP, :ILE_SZT, :KLUCZ, "
            ":OP, :NR_PZ,"))
        .line(QStringLiteral("        :NR_TATU, :WPW, :WBZ, :KODW, :DATAUBOJU, :GRUPAZ"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    SUSPEND;"));
    return s.text();
}

namespace {

// Steps common to both: the document found or opened, then the line.
const char* const kDocument =
    "  XJM = '';\n"
    "  XGRUPA = '';\n"
    "  SELECT FIRST 1 COALESCE(JM, ''), COALESCE(GRUPA, '') FROM $KARTAS WHERE ASORT = :ASORT INTO :XJM, "
    ":XGRUPA;\n"
    "  XPACZKA = NULL;\n"
    "  SELECT MAX(NR_PACZKI) FROM REJMAG WHERE ROKMC = :PROKMC AND MAGAZYN = :MAGAZYN AND NUMFAK = :NUMFAK\n"
    "    AND RODZ_DOK = :RODZ_DOK AND DATA_DWP = :DATA_DWP AND ROBR = :ROBR INTO :XPACZKA;\n"
    "  XLP = 0;\n"
    "  IF (COALESCE(XPACZKA, 0) = 0) THEN\n"
    "  BEGIN\n"
    "    XPACZKA = GEN_ID(GEN_KLUCZYK, 1);\n"
    "    INSERT INTO REJMAG (ROKMC, NR_PACZKI, MAGAZYN, KIERUNEK, LP_REJ, NR_PACZKI2, ROBR, FANO, NUMFAK, "
    "NUMPOFAK,\n"
    "        NR_DOK, NR_ZAMOW, RODZ_DOK, DATA_DWP, DATA_FAKOR, DATA_WPISU, WARTOSC, ILOSC, KOMPUTER, "
    "OPERATOR,\n"
    "        ANUL, ZATWIERDZ, WYBOR)\n"
    "      VALUES (:PROKMC, :XPACZKA, :MAGAZYN, :KIERUNEK, 0, 0, :ROBR, :FANO, :NUMFAK, '',\n"
    "        :NR_DOK, :NR_ZAMOW, :RODZ_DOK, :DATA_DWP, :DATA_DWP, CURRENT_TIMESTAMP, :WARTOSC, :ILOSC, 888, "
    ":OPERATOR,\n"
    "        0, 0, 0);\n"
    "  END\n"
    "  ELSE\n"
    "  BEGIN\n"
    "    UPDATE REJMAG SET WARTOSC = COALESCE(WARTOSC, 0) + :WARTOSC, ILOSC = COALESCE(ILOSC, 0) + :ILOSC\n"
    "      WHERE NR_PACZKI = :XPACZKA;\n"
    "    SELECT COALESCE(MAX(LP), 0) FROM $MAGA WHERE NR_PACZKI = :XPACZKA INTO :XLP;\n"
    "  END\n"
    "  XLP = XLP + 1;\n"
    "  INSERT INTO $MAGA (NR_PACZKI, ROKMC, TYPZ, TYPS, TYPM, TYPP, REJ, KOD, PLATNIK, ROBR, MAGAZYN, "
    "KIERUNEK,\n"
    "      ASORT, JM, GRUPA_AS, BYLO, PN, ILOSC, ILOSC2, ILOSC3, NRCENY, CENA, CENA2, CENA_UPUST, "
    "CENA_NETTO,\n"
    "      CENA_BRUTTO, CENA_ZAKUPU, CENA_EWID, PROCENT_UPUSTU, KWOTA_UPUSTU, WARTOSC, WART_BRUTTO, "
    "PODATEK,\n"
    "      WART_ZAK, CZYZVAT, PARTIA, NUMFAK, NR_DOK, NR_ZAMOW, NUMPOFAK, RODZ_DOK, KOMPUTER, OPERATOR, "
    "JAKPLACI,\n"
    "      FV, FANO, RF, STATUS_UE, WSK, DATA_FAKTURY, DATA_DWP, DATA_FAKOR, TERM_ZAPL, DATA_WPLYWU, "
    "DATA_PART,\n"
    "      DATA_POP, DATA_WPISU, RC, CENA_WALUTA, CENA_WAL, KURS, WART_WALUTA, NETTO_WALUTA, VAT_WALUTA,\n"
    "      STAWKA_VAT, KOD_VAT, LP, TYPASORT, TRASA, OPIS, KLUCZYK, NR_TATU, WBZ, WPW, K_TYG_N, "
    "K_TYG_B$KITCOLUMNS)\n"
    "    VALUES (:XPACZKA, :PROKMC, 0, 0, 1, 0, 0, :KOD, 0, :ROBR, :MAGAZYN, :KIERUNEK,\n"
    "      :ASORT, :XJM, :XGRUPA, 1, 0, :ILOSC, :ILOSC2, 0, '1', :CENA, 0, :CENA, :CENA,\n"
    "      :CENA, :CENA, :CENA_EWID, 0, 0, :WARTOSC, :WARTOSC, 0,\n"
    "      0, 0, :PARTIA, :NUMFAK, :NR_DOK, :NR_ZAMOW, '', :RODZ_DOK, 888, SUBSTRING(:OPERATOR FROM 1 FOR "
    "4), "
    "1,\n"
    "      1, :FANO, $RF, 0, 0, :DATA_DWP, :DATA_DWP, :DATA_DWP, :DATA_DWP, :DATA_DWP, :DATA_DWP,\n"
    "      :DATA_DWP, CURRENT_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0,\n"
    "      0, $KODVAT, :XLP, 0, 0, '', $KLUCZYK, :NR_TATU, :WBZ, :WPW, 0, 0$KITVALUES);\n"
    // The item row of the month takes the quantity as a receipt or an issue.
    "  XPRZ = IIF(ROBR = 1, ILOSC, 0);\n"
    "  XROZ = IIF(ROBR = 1, 0, ILOSC);\n"
    "  XPRZ2 = IIF(ROBR = 1, COALESCE(ILOSC2, 0), 0);\n"
    "  XROZ2 = IIF(ROBR = 1, 0, COALESCE(ILOSC2, 0));\n"
    "  UPDATE $KAMA SET PRZYCHODY = COALESCE(PRZYCHODY, 0) + :XPRZ, ROZCHODY = COALESCE(ROZCHODY, 0) + "
    ":XROZ,\n"
    "      PILOSC2 = COALESCE(PILOSC2, 0) + :XPRZ2, RILOSC2 = COALESCE(RILOSC2, 0) + :XROZ2\n"
    "    WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT;\n"
    "  IF (ROW_COUNT = 0) THEN\n"
    "    INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, SP, SP2, SP3, PRZYCHODY, ROZCHODY, PILOSC2, "
    "RILOSC2,\n"
    "        DATA, CENA, PARTIA, GRUPA_AS, JM, PILOSC3, RILOSC3, WART_SP, WART_SP2, WART_PRZ, WART_ROZCH, "
    "CENA_SR,\n"
    "        REZERWACJA)\n"
    "      VALUES (:PROKMC, 1, :MAGAZYN, :ASORT, 0, 0, 0, :XPRZ, :XROZ, :XPRZ2, :XROZ2,\n"
    "        :DATA_DWP, :CENA, 'P', :XGRUPA, :XJM, 0, 0, 0, 0, 0, 0, 0,\n"
    "        0);\n";

// The kit's price layer of the month, keyed by item, batch and price.
const char* const kLayer =
    "  IF (ROBR = 1) THEN\n"
    "    UPDATE $KAMA SET DOK_ZAK = :DOK_ZAK, CENA = :CENA, CENA2 = 0, PRZYCHODY = COALESCE(PRZYCHODY, 0) + "
    ":ILOSC\n"
    "      WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT\n"
    "        AND PARTIA IS NOT DISTINCT FROM :PARTIA AND CENA = :CENA;\n"
    "  ELSE\n"
    "    UPDATE $KAMA SET ROZCHODY = COALESCE(ROZCHODY, 0) + :ILOSC\n"
    "      WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT\n"
    "        AND PARTIA IS NOT DISTINCT FROM :PARTIA AND CENA = :CENA;\n"
    "  IF (ROW_COUNT = 0) THEN\n"
    "    INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, SP, SP2, SP3, PRZYCHODY, ROZCHODY, DATA, CENA, "
    "CENA2,\n"
    "        PARTIA, PILOSC2, RILOSC2, REZERWACJA, DOK_ZAK)\n"
    "      VALUES (:PROKMC, 2, :MAGAZYN, :ASORT, 0, 0, 0, :XPRZ, :XROZ, :DATA_DWP, :CENA, 0,\n"
    "        :PARTIA, 0, 0, 0, :DOK_ZAK);\n";

// Writes the procedure's opening: name with year, parameters, variables and BEGIN. The matching
// END comes from body(), which must get the same kitProcedure value, since it uses KOMPLET,
// PKLUCZYK and DOK_ZAK under the conditions that declare them here. Arguments are passed by
// position: the plain procedure takes 23, or 25 where product kits are used, and the kit procedure
// 27.
QString bufferHead(const Context& c, bool kitProcedure) {
    const bool kits = core::UsesProductKits();
    QString s = FillTradeText(c, kitProcedure ? "CREATE OR ALTER PROCEDURE P_ZBUFORADOMAGI_KOMPLET$YEAR ("
                                              : "CREATE OR ALTER PROCEDURE P_ZBUFORADOMAGI$YEAR (");
    s += FillTradeText(c, "PROKMC VARCHAR(7), KOD DOM_INT, ASORT $ITEM, ROBR DOM_INT,\n"
                          "  FANO DOM_INT, MAGAZYN $WH, KIERUNEK $WH, ILOSC NUMERIC(12,3), ILOSC2 "
                          "NUMERIC(12,3),\n"
                          "  CENA NUMERIC(10,2), CENA_EWID NUMERIC(10,2), WARTOSC NUMERIC(10,2), DATA_DWP "
                          "DATE,\n"
                          "  DATA_WAZNO DATE, NUMFAK $NR, NR_DOK $NR, ");
    // DOK_ZAK sits before NR_ZAMOW, not at the end of the list, so from here on the kit
    // procedure's arguments are shifted by one against the plain procedure with kits.
    if (kitProcedure) s += FillTradeText(c, "DOK_ZAK $NR, ");
    s += FillTradeText(c, "NR_ZAMOW $NR, ");
    // Both conditions are needed: the kit procedure has these two parameters even where product
    // kits are switched off, because body() then counts kits as on and writes :KOMPLET and
    // :PKLUCZYK into the line.
    if (kits || kitProcedure) s += FillTradeText(c, "KOMPLET $NR, PKLUCZYK DOM_INT, ");
    s +=
        FillTradeText(c, "RODZ_DOK VARCHAR(4),\n"
                         "  NR_TATU VARCHAR(14), WBZ CHAR(1), WPW CHAR(1), OPERATOR VARCHAR(12), PARTIA $NR");
    // The kit procedure has this parameter even where body() leaves the NR_ZLEC column out, so its
    // callers need not know the setting for production orders.
    if (kitProcedure) s += QStringLiteral(", NR_ZLEC VARCHAR(12)");
    s += FillTradeText(c, ")\n"
                          "AS\n"
                          "DECLARE VARIABLE XPACZKA INTEGER;\n"
                          "DECLARE VARIABLE XLP INTEGER;\n"
                          "DECLARE VARIABLE XJM VARCHAR(3);\n"
                          "DECLARE VARIABLE XGRUPA $GROUP;\n"
                          "DECLARE VARIABLE XPRZ NUMERIC(15,3);\n"
                          "DECLARE VARIABLE XROZ NUMERIC(15,3);\n"
                          "DECLARE VARIABLE XPRZ2 NUMERIC(15,3);\n"
                          "DECLARE VARIABLE XROZ2 NUMERIC(15,3);\n"
                          "BEGIN\n");
    return s;
}

// Puts the statement steps together. kDocument looks for a document of the same period, warehouse,
// NUMFAK, RODZ_DOK, date and ROBR; KOD is not part of that key. The first line opens the document
// with its own totals and gets LP 1, later ones add to them: lines worth 10.00 and 5.00 leave
// 15.00 on the header and LP 1 and 2. The item's month row then grows by the quantity, as a
// receipt when ROBR is 1 and as an issue otherwise, or is inserted when the update met no row.
QString body(const Context& c, bool kitProcedure) {
    const bool kits = core::UsesProductKits() || kitProcedure;
    // The order number of a kit line exists only where production orders are numbered.
    const bool orderColumn =
        kitProcedure && (core::UsesProductionOrders() || core::UsesProductionOrderNumbers());
    // The two strings are spliced into the column list and the value list of the same INSERT, so
    // each block below has to add to both, in the same order. A kit procedure with production
    // orders ends its columns with KOMPLET, DOK_ZAK, NR_ZLEC; the plain one without kits adds
    // nothing.
    QString columns, values;
    if (kits) {
        columns += QStringLiteral(", KOMPLET");
        values += QStringLiteral(", :KOMPLET");
    }
    if (kitProcedure) {
        columns += QStringLiteral(", DOK_ZAK");
        values += QStringLiteral(", :DOK_ZAK");
    }
    if (orderColumn) {
        columns += QStringLiteral(", NR_ZLEC");
        values += QStringLiteral(", :NR_ZLEC");
    }
    QString s = FillTradeText(c, kDocument);
    // FillTradeText has already run over the text, and these five markers must come through it
    // unchanged to be filled here. The kit procedure gives its lines RF 1 and an empty KOD_VAT,
    // the plain one RF 0 and '00'. KLUCZYK takes the caller's PKLUCZYK where that parameter exists
    // and 0 where it does not.
    s.replace(QStringLiteral("$KITCOLUMNS"), columns)
        .replace(QStringLiteral("$KITVALUES"), values)
        .replace(QStringLiteral("$RF"), kitProcedure ? QStringLiteral("1") : QStringLiteral("0"))
        .replace(QStringLiteral("$KODVAT"), kitProcedure ? QStringLiteral("''") : QStringLiteral("'00'"))
        .replace(QStringLiteral("$KLUCZYK"), kits ? QStringLiteral(":PKLUCZYK") : QStringLiteral("0"));
    // The layer goes last because its insert reuses XPRZ and XROZ, both set in kDocument. Its
    // ROW_COUNT test sees whichever of the two updates ran, so no statement may come between. The
    // batch is compared with IS NOT DISTINCT FROM, so a null PARTIA finds its layer again instead
    // of adding a new one each time. A receipt of 4 at 2.50 adds 4 to the layer at 2.50 and leaves
    // one at 2.60 alone.
    if (kitProcedure) s += FillTradeText(c, kLayer);
    return s + QStringLiteral("END#\n");
}

} // namespace

// The plain procedure writes document, line and month row. Where product kits are used it also
// stores KOMPLET and PKLUCZYK on the line, but it does not book a price layer.
QString P_ZBUFORADOMAGI(const Context& c) {
    return bufferHead(c, false) + body(c, false);
}

// The kit procedure takes the same steps and then books the price layer. DOK_ZAK is stored on the
// line and, for a receipt or a new layer, on the layer too.
QString P_ZBUFORADOMAGI_KOMPLET(const Context& c) {
    return bufferHead(c, true) + body(c, true);
}

} // namespace server::trade
