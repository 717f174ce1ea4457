// Order completion and invoice helpers: an order's realisation booked from
// an invoice, a contractor group's rules saved again so that their triggers
// run, the batches weighed for an invoice's delivery notes and the lines a
// collective invoice takes from chosen documents.
#include "server/trade/OrderProcedureTexts.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

namespace {

// The order's realisation taken out of (sign "-") or put into ("+") the
// daily summary; under method 1 the summary keeps one row with the empty date.
QString summaryOfOrder(const char* sign) {
    // The surrounding procedure text must have set XOPACZKA and XMETODA before this piece runs,
    // and the piece overwrites XDZIEN, XASORT, XMAG and XIL. The empty date is put in after the
    // grouping, so under method 1 several delivery days of an item reach the same summary row one
    // after another: 5 and 3 change it by 8 in two updates. Only rows that already exist in
    // KZAMSPRZ change, as none is inserted. The text ends without a line break, so whatever
    // follows has to begin with one.
    return QStringLiteral(
               "  FOR SELECT TERMIN_DOSTAWY, ASORT, MAGAZYN, SUM(COALESCE(SUMA_ZREAL, 0)) FROM ZAMSPRZ\n"
               "      WHERE NR_PACZKI = :XOPACZKA AND TYP = 1\n"
               "      GROUP BY TERMIN_DOSTAWY, ASORT, MAGAZYN\n"
               "      INTO :XDZIEN, :XASORT, :XMAG, :XIL\n"
               "  DO\n"
               "  BEGIN\n"
               "    IF (XMETODA = 1) THEN XDZIEN = DATE '1899-12-30';\n"
               "    UPDATE KZAMSPRZ SET ODEBRANO = COALESCE(ODEBRANO, 0) ") +
           QString::fromLatin1(sign) +
           QStringLiteral(" :XIL\n"
                          "      WHERE MAGAZYN = :XMAG AND ASORT = :XASORT AND DATA = :XDZIEN;\n"
                          "  END");
}

} // namespace

// PPACZKA is the package of the invoice, while XOPACZKA is the package of the order found through
// the invoice's order number and contractor code. The order's old realisation leaves the summary
// before any order line changes, and the new one goes in after all of them have. Moving either
// step would make the two amounts not match what the lines held at that moment. With 10 in the
// summary, 4 of it from this order, and a new realisation of 6, the row goes 10 - 4 + 6 = 12. An
// invoice without an order number, or without a matching header, exits before anything is written.
QString P_WYKONCZ_ZAMOWIENIE(const Context& c) {
    // Procedures in this file that read $MAGA take their own name from yearName as well, so the
    // name and the table both depend on the same context. The ones that read only fixed tables
    // have a fixed name.
    Statement s(c.yearName(QStringLiteral("P_WYKONCZ_ZAMOWIENIE")));
    // Rows with TYP = 1 are the ordered lines and TYP = 2 rows hold what one invoice realised per
    // item. SUMA_ZREAL adds ILOSC_ZREAL over both for the item: 10 ordered, 4 from an earlier
    // invoice and 6 from this one give 10, so the line gets WSK = 1. The cleared rows of an
    // earlier run are at 0 by then and are deleted as empty. The header becomes 1 when no line is
    // open, 0 when none is closed and 2 when there are both; an order without TYP = 1 lines
    // therefore gets 1.
    s.param(QStringLiteral("PPACZKA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XDATAF"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XNUMFAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("XZAM"), c.types.invoiceNumber)
        .declare(QStringLiteral("XOPACZKA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XOROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XODATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XOTERMIN"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XP"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XR"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XT"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XMETODA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XDZIEN"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XMAG"), c.types.warehouseCode)
        .declare(QStringLiteral("XIL"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XOTWARTE"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XZAMKNIETE"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XSTAN"), QStringLiteral("INTEGER"))
        .line(WithYearTables(
                  c,
                  "  XZAM = NULL;\n"
                  "  SELECT FIRST 1 KOD, DATA_FAKTURY, NUMFAK, NR_ZAMOW FROM $MAGA\n"
                  "    WHERE NR_PACZKI = :PPACZKA AND TYPASORT = 0 ORDER BY KLUCZ\n"
                  "    INTO :XKOD, :XDATAF, :XNUMFAK, :XZAM;\n"
                  "  IF (COALESCE(TRIM(XZAM), '') = '') THEN EXIT;\n"
                  // The latest header of the order gives its package, period and days.
                  "  XOPACZKA = 0;\n"
                  "  FOR SELECT NR_PACZKI, ROKMC, DATA, TERMIN_DOSTAWY FROM ZZAMSPRZ\n"
                  "      WHERE NR_ZAMOW = :XZAM AND KOD = :XKOD ORDER BY DATA\n"
                  "      INTO :XP, :XR, :XD, :XT\n"
                  "  DO\n"
                  "  BEGIN\n"
                  "    XOPACZKA = XP; XOROKMC = XR; XODATA = XD; XOTERMIN = XT;\n"
                  "  END\n"
                  "  IF (COALESCE(XOPACZKA, 0) = 0) THEN EXIT;\n"
                  "  XMETODA = NULL;\n"
                  "  SELECT FIRST 1 PINTEGER FROM PARAMETRY\n"
                  "    WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'ZAMOWIENIA' AND NAZWA = 'METODAZAMOWIEN'\n"
                  "    INTO :XMETODA;\n"
                  "  XMETODA = COALESCE(XMETODA, 0);\n") +
              summaryOfOrder("-") +
              // This invoice's earlier realisation goes first, so that a rerun books it once.
              WithYearTables(
                  c, "\n"
                     "  UPDATE ZAMSPRZ SET WSK = 0, NUMFAK = '', DATA_FAKTURY = DATE '1899-12-30', "
                     "ILOSC_ZREAL = 0,\n"
                     "                     SUMA_ZREAL = 0\n"
                     "    WHERE NR_PACZKI = :XOPACZKA AND NUMFAK = :XNUMFAK;\n"
                     "  FOR SELECT ASORT, SUM(COALESCE(ILOSC, 0)) FROM $MAGA\n"
                     "      WHERE NR_PACZKI = :PPACZKA AND TYPS = 1\n"
                     "      GROUP BY ASORT\n"
                     "      INTO :XASORT, :XIL\n"
                     "  DO\n"
                     "    INSERT INTO ZAMSPRZ (ROKMC, NR_PACZKI, TYP, KOD, ASORT, NR_ZAMOW, DATA, "
                     "TERMIN_DOSTAWY, ILOSC,\n"
                     "                         ILOSC_ZREAL, SUMA_ZREAL, NUMFAK, DATA_FAKTURY, OPERATOR, "
                     "DATA_WPISU, WSK)\n"
                     "      VALUES (:XOROKMC, :XOPACZKA, 2, :XKOD, :XASORT, :XZAM, :XODATA, :XOTERMIN, 0, "
                     ":XIL, 0,\n"
                     "              :XNUMFAK, :XDATAF, SUBSTRING(CURRENT_USER FROM 1 FOR 4), "
                     "CURRENT_TIMESTAMP, 0);\n"
                     "  UPDATE ZAMSPRZ Z SET SUMA_ZREAL =\n"
                     "      (SELECT COALESCE(SUM(R.ILOSC_ZREAL), 0) FROM ZAMSPRZ R\n"
                     "        WHERE R.NR_PACZKI = :XOPACZKA AND R.ASORT = Z.ASORT)\n"
                     "    WHERE Z.TYP = 1 AND Z.NR_ZAMOW = :XZAM AND Z.KOD = :XKOD;\n"
                     "  UPDATE ZAMSPRZ SET WSK = 0 WHERE NR_PACZKI = :XOPACZKA AND TYP = 1;\n"
                     "  UPDATE ZAMSPRZ SET WSK = 1\n"
                     "    WHERE NR_PACZKI = :XOPACZKA AND TYP = 1 AND COALESCE(SUMA_ZREAL, 0) >= "
                     "COALESCE(ILOSC, 0);\n"
                     "  DELETE FROM ZAMSPRZ WHERE NR_PACZKI = :XOPACZKA AND TYP = 2 AND "
                     "COALESCE(ILOSC_ZREAL, 0) = 0;\n"
                     "  SELECT COUNT(*) FROM ZAMSPRZ WHERE NR_PACZKI = :XOPACZKA AND TYP = 1 AND WSK = 0\n"
                     "    INTO :XOTWARTE;\n"
                     "  SELECT COUNT(*) FROM ZAMSPRZ WHERE NR_PACZKI = :XOPACZKA AND TYP = 1 AND WSK = 1\n"
                     "    INTO :XZAMKNIETE;\n"
                     "  IF (XOTWARTE = 0) THEN XSTAN = 1;\n"
                     "  ELSE IF (XZAMKNIETE = 0) THEN XSTAN = 0;\n"
                     "  ELSE XSTAN = 2;\n"
                     "  UPDATE ZZAMSPRZ SET WSK = :XSTAN, DATA_FAKTURY = :XDATAF, NUMFAK = :XNUMFAK\n"
                     "    WHERE NR_PACZKI = :XOPACZKA;\n") +
              summaryOfOrder("+"));
    return s.text();
}

// Setting CENA to itself keeps the price, yet an UPDATE still fires the row triggers. The sort
// order matters only because the rows are updated one at a time; a single UPDATE for the whole
// group would give no such order. A group without rules changes nothing.
QString P_GRM_WPISZDOCENNIKA(const Context&) {
    Statement s(QStringLiteral("P_GRM_WPISZDOCENNIKA"));
    s.param(QStringLiteral("PNR_GRP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("INTEGER"))
        // Each rule saved on its own, in this order, so that the rule triggers run once per rule.
        .line(QStringLiteral(
            "  FOR SELECT KLUCZ FROM RABATY WHERE NR_GRP = :PNR_GRP ORDER BY NR_GRP, ASORT, OD_DNIA\n"
            "      INTO :XKLUCZ\n"
            "  DO\n"
            "    UPDATE RABATY SET CENA = CENA WHERE KLUCZ = :XKLUCZ;"));
    return s.text();
}

// A selectable procedure: each SUSPEND hands one batch to the caller. The notes of the invoice
// package come from NR_WZFA, and a weighing belongs to a note only when both its date and its
// number agree, so a note with a null date finds none.
QString P_PARTDORF4(const Context& c) {
    Statement s(QStringLiteral("P_PARTDORF4"));
    // DISTINCT works inside one note only. If one note has batches 1 and 2 and another has 2 and
    // 3, the caller gets four rows, with 2 twice. Neither query is sorted, so the caller cannot
    // rely on the order of the rows.
    s.param(QStringLiteral("PNR_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .declare(QStringLiteral("XNR_WZ"), c.types.invoiceNumber)
        .declare(QStringLiteral("XDATA_WZ"), QStringLiteral("DATE"))
        .line(QStringLiteral(
            "  FOR SELECT NR_WZ, DATA_WZ FROM NR_WZFA WHERE NR_PACZKI = :PNR_PACZKI\n"
            "      INTO :XNR_WZ, :XDATA_WZ\n"
            "  DO\n"
            "    FOR SELECT DISTINCT PARTIA FROM WAZENIA WHERE DATA = :XDATA_WZ AND NUMFAK = :XNR_WZ\n"
            "        INTO :PARTIA\n"
            "    DO\n"
            "      SUSPEND;"));
    return s.text();
}

// The chosen packages have to be in TEMP_PACZKI under the computer number PKOMP before this is
// called; with none there, no row comes back. Lines keep their KLUCZ order within a package, but
// the packages themselves are read in no set order. Lines with a null or zero quantity are left
// out, and negative ones stay.
QString P_POZDOFAZB(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_POZDOFAZB")));
    // MAGAZYN is cut to three characters to fit its VARCHAR(3) output, as a longer code would
    // raise a truncation error. NUMFAK is replaced after the fetch: a line with NUMFAK 'F7' and
    // NR_DOK 'WZ12' returns 'WZ12' in both columns. The test is case-sensitive, and a null NR_DOK
    // leaves NUMFAK as it was read.
    s.param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATE"))
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("MAGAZYN"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("PROCENT_UPUSTU"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("CZYZVAT"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_DOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("ILOSC2"), QStringLiteral("NUMERIC(12,3)"))
        .declare(QStringLiteral("XP"), QStringLiteral("INTEGER"))
        .line(WithYearTables(
            c, "  FOR SELECT NR_PACZKI FROM TEMP_PACZKI WHERE KOMPUTER = :PKOMP INTO :XP\n"
               "  DO\n"
               "    FOR SELECT DATA_FAKTURY, ASORT, SUBSTRING(MAGAZYN FROM 1 FOR 3), CENA, PROCENT_UPUSTU, "
               "CZYZVAT,\n"
               "               NUMFAK, NR_DOK, ILOSC, ILOSC2\n"
               "        FROM $MAGA WHERE NR_PACZKI = :XP AND TYPP = 0 AND COALESCE(ILOSC, 0) <> 0\n"
               "        ORDER BY KLUCZ\n"
               "        INTO :DATA_FAKTURY, :ASORT, :MAGAZYN, :CENA, :PROCENT_UPUSTU, :CZYZVAT, :NUMFAK, "
               ":NR_DOK,\n"
               "             :ILOSC, :ILOSC2\n"
               "    DO\n"
               "    BEGIN\n"
               // A line of a delivery note names the note as its document.
               "      IF (NR_DOK STARTING WITH 'WZ') THEN NUMFAK = NR_DOK;\n"
               "      SUSPEND;\n"
               "    END"));
    return s.text();
}

} // namespace server::trade
