// The loyalty cards recomputed from the sales register: method 1 sums every
// sale with the card and raises the discount by the turnover thresholds,
// method 2 records the turnover of the registers other than a given one.
// A discount is never lowered here.
#include "core/params/InstallationProfile.h"
#include "server/trade/ScannerAndShopTexts.h"

namespace server::trade {

// Builds the text of a stored procedure that walks the KARTA_SK rows with TYP = 1 and recomputes
// each of them from REJSPRZ. What method 2 stores in BRUTTO_IN is read back as T2 on a later run,
// where method 1 can add it to the card's own sum T. The installation profile decides while the
// text is built whether that part counts and whether the card's dates move, so the procedure holds
// just one of the two variants. T2 has to be settled before the thresholds are compared.
QString P_VERIFY_KSK(const Context& c) {
    const bool renew = core::RenewsLoyaltyCardValidity();
    Statement s(QStringLiteral("P_VERIFY_KSK"));
    // The loop reads the card's old turnover, discount and dates first, so the later steps compare
    // against the card as it stood. IS DISTINCT FROM counts a sale with no register as another
    // register's, where a plain <> would give null and drop it. For a card without sales both
    // aggregates are null: T becomes 0, while L stays null and marks that case.
    s.param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XNR"), QStringLiteral("VARCHAR(13)"))
        .declare(QStringLiteral("T"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("T2"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("L"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XKWOTA"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XWAZNA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XZAK"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XTERM"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XNOWA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XOD"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XRABAT"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XPROC"), QStringLiteral("NUMERIC(18,4)"))
        .line(QStringLiteral("  IF (PMETODA NOT IN (1, 2)) THEN EXIT;"))
        .line(
            QStringLiteral("  FOR SELECT NR_KSK, COALESCE(BRUTTO_IN, 0), COALESCE(KWOTA, 0), DATA_WAZNOSCI, "
                           "DATA_ZAK, COALESCE(TERM_DNI, 0)"))
        .line(QStringLiteral("      FROM KARTA_SK WHERE TYP = 1"))
        .line(QStringLiteral("      INTO :XNR, :T2, :XKWOTA, :XWAZNA, :XZAK, :XTERM"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    IF (PMETODA = 2) THEN"))
        .line(QStringLiteral("      UPDATE KARTA_SK SET BRUTTO_IN = (SELECT COALESCE(SUM(WARTOSC), 0) FROM "
                             "REJSPRZ"))
        .line(QStringLiteral(
            "          WHERE NR_KSK = :XNR AND REJ IS DISTINCT FROM :PREJ) WHERE NR_KSK = :XNR;"))
        .line(QStringLiteral("    ELSE"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      T = NULL;"))
        .line(QStringLiteral("      L = NULL;"))
        .line(QStringLiteral("      SELECT SUM(WARTOSC), MAX(DATA_FAKTURY) FROM REJSPRZ WHERE NR_KSK = :XNR "
                             "INTO :T, :L;"))
        .line(QStringLiteral("      T = COALESCE(T, 0);"));
    if (!renew) {
        // T2 keeps the BRUTTO_IN read by the loop here, so that turnover still counts below. The
        // sum is written even when it is 0.
        s.line(QStringLiteral("      UPDATE KARTA_SK SET SUMA_BRUTTO = :T WHERE NR_KSK = :XNR;"));
    } else {
        // The card's validity runs from its last purchase; the turnover of
        // other registers no longer counts towards the discount.
        s.line(QStringLiteral("      T2 = 0;"))
            .line(QStringLiteral("      IF (L IS NOT NULL) THEN"))
            .line(QStringLiteral("      BEGIN"))
            .line(QStringLiteral("        XNOWA = L + XTERM;"))
            .line(QStringLiteral("        IF (XWAZNA IS NOT NULL AND XWAZNA > XNOWA) THEN XNOWA = XWAZNA;"))
            .line(QStringLiteral("        IF (XZAK IS NULL OR XZAK < L) THEN XZAK = L;"))
            .line(
                QStringLiteral("        UPDATE KARTA_SK SET SUMA_BRUTTO = :T, BRUTTO_IN = 0, DATA_WAZNOSCI = "
                               ":XNOWA, DATA_ZAK = :XZAK"))
            .line(QStringLiteral("          WHERE NR_KSK = :XNR;"))
            .line(QStringLiteral("      END"));
    }
    // The thresholds are read in rising order, so the last one reached wins. With thresholds 500
    // at 3 and 1000 at 5, T = 800 and T2 = 300 give 1100 and XPROC = 5; with T2 set to 0 the same
    // card gets 3. A card already holding 7 is left alone.
    s.line(QStringLiteral("      XPROC = 0;"))
        .line(QStringLiteral("      FOR SELECT KWOTA_OD, RABAT FROM PROGI_KSK ORDER BY KWOTA_OD INTO :XOD, "
                             ":XRABAT DO"))
        .line(QStringLiteral("        IF (XOD <= T + T2) THEN XPROC = COALESCE(XRABAT, 0);"))
        .line(
            QStringLiteral("      IF (XPROC > XKWOTA) THEN UPDATE KARTA_SK SET KWOTA = :XPROC WHERE NR_KSK = "
                           ":XNR;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"));
    (void)c;
    return s.text();
}

} // namespace server::trade
