// Two consistency procedures of the trade documents: goods receipts against
// the purchase invoices they belong to, and the links of invoices made from
// delivery notes.
#include "server/trade/TradeDocumentTexts.h"

namespace server::trade {

// Both functions only assemble the text of a stored procedure from the Context they receive; the
// database work happens when that SQL runs. The first procedure is a selectable report that writes
// nothing but its work table: it copies REJZAK rows there, groups them under a settlement key and
// returns the groups whose amounts do not cancel out. The second returns no rows and instead
// repairs data, filling or adding NR_WZFA links and marking REJSPRZ rows.
QString P_TESTFAPZ(const Context& c) {
    const Types& t = c.types;
    // The procedure name and the MAGA table inside the body both go through yearName, so they must
    // be built from the same Context. REJZAK and TEMP_PORFAPZ are used under their plain names.
    Statement s(c.yearName(QStringLiteral("P_TESTFAPZ")));
    // The outputs double as working variables and keep their values between loop passes, so the
    // first loop resets them for each row; a receipt with no MAGA row then gets an empty MAGAZYN,
    // not the previous one. A row with FV = 111 is a receipt and counts as plus, any other row is
    // an invoice and counts as minus. With KOD 15, receipt PZ/3 of 100.00 with NRFAPZ FA/7 and
    // invoice FA/7 of 80.00 both get the key 15_FA/7, and their sum of 20.00 is reported. A
    // receipt with blank NRFAPZ is keyed by its own number.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .returns(QStringLiteral("TYP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NR_ROZLICZ"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("NR_FAKTURY"), t.invoiceNumber)
        .returns(QStringLiteral("DATA_FA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DATA_PZ"), QStringLiteral("DATE"))
        .returns(QStringLiteral("NR_PZ"), QStringLiteral("DOM_NRFA"))
        .returns(QStringLiteral("WART_FA"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("WART_PZ"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("ROZNICA"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("MAGAZYN"), t.warehouseCode)
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("RPACZKA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("RFV"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("RNUMFAK"), t.invoiceNumber)
        .declare(QStringLiteral("RNRFAPZ"), t.invoiceNumber)
        .declare(QStringLiteral("RNETTO"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("RDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XROZL"), t.invoiceNumber)
        .declare(QStringLiteral("NPZ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("NFA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("LTYP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("LNR_PZ"), QStringLiteral("DOM_NRFA"))
        .declare(QStringLiteral("LNR_FA"), t.invoiceNumber)
        .declare(QStringLiteral("LWART_PZ"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("LWART_FA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("LDATA_PZ"), QStringLiteral("DATE"))
        .declare(QStringLiteral("LDATA_FA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("LMAGAZYN"), t.warehouseCode);
    // The work table is a global temporary one: its rows belong to this
    // transaction, so runs on other connections never see or delete them.
    s.line(
        QStringLiteral("  DELETE FROM TEMP_PORFAPZ;\n"
                       "  XKLUCZ = 0;\n"
                       "  FOR SELECT NR_PACZKI, KOD, NUMFAK, NETTO, DATA_FAKTURY, FV, NRFAPZ FROM REJZAK\n"
                       "      WHERE ROKMC >= :PROKMC AND ANUL = 0\n"
                       "      INTO :RPACZKA, :KOD, :RNUMFAK, :RNETTO, :RDATA, :RFV, :RNRFAPZ\n"
                       "  DO\n"
                       "  BEGIN\n"
                       "    DATA_FA = '30.12.1899';\n"
                       "    DATA_PZ = '30.12.1899';\n"
                       "    WART_FA = 0;\n"
                       "    WART_PZ = 0;\n"
                       "    NR_FAKTURY = '';\n"
                       "    NR_PZ = '';\n"
                       "    MAGAZYN = '';\n"
                       "    XROZL = RNUMFAK;\n"
                       "    IF (RFV = 111) THEN\n"
                       "    BEGIN\n"
                       "      TYP = 1;\n"
                       "      SELECT FIRST 1 MAGAZYN FROM ") +
        c.yearName(QStringLiteral("MAGA")) +
        QStringLiteral(
            " WHERE NR_PACZKI = :RPACZKA INTO :MAGAZYN;\n"
            "      WART_PZ = COALESCE(RNETTO, 0);\n"
            "      NR_PZ = RNUMFAK;\n"
            "      DATA_PZ = RDATA;\n"
            "      IF (TRIM(COALESCE(RNRFAPZ, '')) <> '') THEN XROZL = RNRFAPZ;\n"
            "    END\n"
            "    ELSE\n"
            "    BEGIN\n"
            "      TYP = 2;\n"
            "      WART_FA = COALESCE(RNETTO, 0);\n"
            "      DATA_FA = RDATA;\n"
            "      NR_FAKTURY = RNUMFAK;\n"
            "    END\n"
            "    ROZNICA = WART_PZ - WART_FA;\n"
            "    NR_ROZLICZ = TRIM(CAST(COALESCE(KOD, 0) AS VARCHAR(11))) || '_' || TRIM(COALESCE(XROZL, "
            "''));\n"
            "    XKLUCZ = XKLUCZ + 1;\n"
            "    INSERT INTO TEMP_PORFAPZ (KLUCZ, NR_ROZLICZ, TYP, KOD, NR_FAKTURY, NR_PZ, WART_FA, WART_PZ, "
            "ROZNICA,\n"
            "        MAGAZYN, DATA_FA, DATA_PZ)\n"
            "      VALUES (:XKLUCZ, :NR_ROZLICZ, :TYP, :KOD, :NR_FAKTURY, :NR_PZ, :WART_FA, :WART_PZ, "
            ":ROZNICA,\n"
            "        :MAGAZYN, :DATA_FA, :DATA_PZ);\n"
            "  END\n"
            "  FOR SELECT KOD, NR_ROZLICZ FROM TEMP_PORFAPZ GROUP BY KOD, NR_ROZLICZ\n"
            "      HAVING SUM(ROZNICA) < -0.001 OR SUM(ROZNICA) > 0.001\n"
            "      INTO :KOD, :NR_ROZLICZ\n"
            "  DO\n"
            "  BEGIN\n"
            "    NPZ = 0;\n"
            "    NFA = 0;\n"
            "    FOR SELECT TYP, NR_FAKTURY, WART_FA, NR_PZ, WART_PZ, DATA_FA, DATA_PZ, MAGAZYN FROM "
            "TEMP_PORFAPZ\n"
            "        WHERE KOD IS NOT DISTINCT FROM :KOD AND NR_ROZLICZ = :NR_ROZLICZ ORDER BY KLUCZ\n"
            "        INTO :LTYP, :NR_FAKTURY, :WART_FA, :NR_PZ, :WART_PZ, :DATA_FA, :DATA_PZ, :MAGAZYN\n"
            "    DO\n"
            "    BEGIN\n"
            "      IF (LTYP = 1) THEN\n"
            "      BEGIN\n"
            "        NPZ = NPZ + 1;\n"
            "        LNR_PZ = NR_PZ; LWART_PZ = WART_PZ; LDATA_PZ = DATA_PZ; LMAGAZYN = MAGAZYN;\n"
            "      END\n"
            "      ELSE\n"
            "      BEGIN\n"
            "        NFA = NFA + 1;\n"
            "        LNR_FA = NR_FAKTURY; LWART_FA = WART_FA; LDATA_FA = DATA_FA;\n"
            "      END\n"
            "    END\n"
            "    IF (NPZ = 1 AND NFA = 1) THEN\n"
            "    BEGIN\n"
            "      TYP = LTYP;\n"
            "      NR_PZ = LNR_PZ; WART_PZ = LWART_PZ; DATA_PZ = LDATA_PZ; MAGAZYN = LMAGAZYN;\n"
            "      NR_FAKTURY = LNR_FA; WART_FA = LWART_FA; DATA_FA = LDATA_FA;\n"
            "      ROZNICA = WART_PZ - WART_FA;\n"
            "      SUSPEND;\n"
            "    END\n"
            "    ELSE\n"
            "      FOR SELECT TYP, NR_FAKTURY, WART_FA, NR_PZ, WART_PZ, ROZNICA, DATA_FA, DATA_PZ, MAGAZYN\n"
            "          FROM TEMP_PORFAPZ WHERE KOD IS NOT DISTINCT FROM :KOD AND NR_ROZLICZ = :NR_ROZLICZ\n"
            "          ORDER BY KLUCZ\n"
            "          INTO :TYP, :NR_FAKTURY, :WART_FA, :NR_PZ, :WART_PZ, :ROZNICA, :DATA_FA, :DATA_PZ, "
            ":MAGAZYN\n"
            "      DO\n"
            "        SUSPEND;\n"
            "  END"));
    // A group of exactly one receipt and one invoice comes out as a single merged row, any other
    // group row by row in reading order. The merge needs the L variables because each fetch
    // overwrites both sides: reading the invoice blanks NR_PZ and zeroes WART_PZ. TYP of a merged
    // row is that of the document read last. KOD is compared with IS NOT DISTINCT FROM because a
    // plain equals would lose groups with a null KOD; such a group shares the key prefix 0_ with
    // KOD 0 but stays separate, since KOD is also grouped on.
    return s.text();
}

// Works through the uncancelled REJSPRZ rows of one period with RF = 4. An invoice that already
// has links gets them refreshed; one without any can gain a link from its NR_DOK. Because existing
// links close the second path, a repeated run does not insert the same link again.
QString P_TESTWZ1(const Context& c) {
    const Types& t = c.types;
    Statement s(QStringLiteral("P_TESTWZ1"));
    // Variables starting with F hold the current invoice, those with L the link being read, and
    // those with W the values looked up for the delivery note. XLINKI and WZNANY are 0 or 1 flags
    // that must be cleared before each use.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("FPACZKA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("FNR_DOK"), t.invoiceNumber)
        .declare(QStringLiteral("FNUMFAK"), t.invoiceNumber)
        .declare(QStringLiteral("XLINKI"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("LNR_WZ"), t.invoiceNumber)
        .declare(QStringLiteral("LDATA_WZ"), QStringLiteral("DATE"))
        .declare(QStringLiteral("LPACZKA_WZ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("WWARTOSC"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("WROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("WPACZKA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("WROBR"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("WZNANY"), QStringLiteral("DOM_INT"));
    // A SELECT INTO that finds nothing leaves its variables unchanged, hence the NULL resets
    // before the lookup and the literal 1 fetched into WZNANY: without them, values of an earlier
    // note would be written. A value of zero or a missing note leaves the link as it is. The link
    // update matches on note number and date, so it also reaches links of other invoices to that
    // note. NUMPOFAK is set only while blank, so the first invoice to claim a note keeps it. For
    // an unlinked invoice with NR_DOK WZ/5, a row is inserted only if some NUMFAK equals WZ/5.
    s.line(QStringLiteral(
        "  FOR SELECT NR_PACZKI, NR_DOK, NUMFAK FROM REJSPRZ WHERE ROKMC = :PROKMC AND RF = 4 AND ANUL = 0\n"
        "      INTO :FPACZKA, :FNR_DOK, :FNUMFAK\n"
        "  DO\n"
        "  BEGIN\n"
        "    XLINKI = 0;\n"
        "    FOR SELECT NR_WZ, DATA_WZ, PACZKA_WZ FROM NR_WZFA WHERE NR_PACZKI = :FPACZKA\n"
        "        INTO :LNR_WZ, :LDATA_WZ, :LPACZKA_WZ\n"
        "    DO\n"
        "    BEGIN\n"
        "      XLINKI = 1;\n"
        "      WWARTOSC = NULL;\n"
        "      WROKMC = NULL;\n"
        "      SELECT FIRST 1 WARTOSC, ROKMC FROM REJSPRZ WHERE NUMFAK = :LNR_WZ AND DATA_FAKTURY = "
        ":LDATA_WZ\n"
        "        INTO :WWARTOSC, :WROKMC;\n"
        "      WWARTOSC = COALESCE(WWARTOSC, 0);\n"
        "      IF (LNR_WZ STARTING WITH 'WZ' AND WWARTOSC <> 0) THEN\n"
        "        UPDATE NR_WZFA SET WARTOSC = :WWARTOSC, ROBR = 2, ROKMC = :WROKMC\n"
        "          WHERE NR_WZ = :LNR_WZ AND DATA_WZ = :LDATA_WZ;\n"
        "      UPDATE REJSPRZ SET NUMPOFAK = :FNUMFAK, WYBOR = 9\n"
        "        WHERE NR_PACZKI = :LPACZKA_WZ AND TRIM(COALESCE(NUMPOFAK, '')) = '';\n"
        "    END\n"
        // Only a delivery note that exists gives a link.
        "    IF (XLINKI = 0 AND TRIM(COALESCE(FNR_DOK, '')) <> '' AND FNR_DOK STARTING WITH 'WZ') THEN\n"
        "    BEGIN\n"
        "      WZNANY = 0;\n"
        "      SELECT FIRST 1 NR_PACZKI, WARTOSC, ROKMC, ROBR, 1 FROM REJSPRZ WHERE NUMFAK = :FNR_DOK\n"
        "        INTO :WPACZKA, :WWARTOSC, :WROKMC, :WROBR, :WZNANY;\n"
        "      IF (WZNANY = 1) THEN\n"
        "        INSERT INTO NR_WZFA (NR_PACZKI, NR_WZ, PACZKA_WZ, WARTOSC, ROBR, ROKMC)\n"
        "          VALUES (:FPACZKA, :FNR_DOK, :WPACZKA, :WWARTOSC, :WROBR, :WROKMC);\n"
        "    END\n"
        "  END"));
    return s.text();
}

} // namespace server::trade
