// First-in-first-out valuation of a warehouse's month: layers from the
// opening stock and the receipts, returns put back at the price they left
// at, issues valued from the oldest layers, and the month's card totals.
// The per-item procedures share the same passes with their own differences.
#include "core/params/InstallationProfile.h"
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

namespace {

// Whole warehouse; one item of a FIFO warehouse; one item and the price of a
// quantity taken next.
enum class Scope { Warehouse, Item, ItemPrice };

// Writes the body of the valuation procedures as pieces of PSQL text; nothing is run here. The
// pieces talk to each other through the variables set up by declare() and through the layers in
// TFIFOMAG, which carry the run's PKOMP. Opening stock and receipts must be laid down first, then
// returns are put back, then issues take quantities away, and the card totals are summed from what
// those passes wrote. A piece moved out of this order still compiles but reads layers that are not
// there yet.
class FifoText {
public:
    // Keeps a reference to the context, so the object must not outlive it. A price number "2"
    // gives the column CENA_2; an empty number leaves the column name empty, and fallbackPrice
    // then leaves the item card out.
    FifoText(const Context& c, Scope scope, const QString& purchasePriceNumber, bool older = false)
        : c_(c), scope_(scope),
          priceColumn_(purchasePriceNumber.isEmpty() ? QString()
                                                     : QStringLiteral("CENA_") + purchasePriceNumber),
          older_(older) {}

    // True for both one-item scopes. Their texts filter on :PASORT, so a procedure built with
    // either scope has to declare that parameter.
    bool perItem() const { return scope_ != Scope::Warehouse; }
    bool itemPrice() const { return scope_ == Scope::ItemPrice; }
    // The installation variants; the per-item price knows none of them.
    bool recordedPrice() const { return scope_ == Scope::Warehouse && core::UsesRecordedPurchasePrice(); }
    // receiptLayers and negativeReceiptLayers both ask this one question. When it is true the
    // first reads quantities above zero and the second those below zero, so a negative receipt is
    // counted once; when it is false the negatives stay inside the sums of the first.
    bool negativeReceipts() const { return !itemPrice() && core::AppliesNegativeReceiptsToLayers(); }
    // Spreading is a second step inside the negative receipt pass, so it has no effect while that
    // pass is switched off.
    bool spreadsNegative() const { return negativeReceipts() && core::SpreadsNegativeReceiptsOverLayers(); }
    // Holds for the warehouse run and the one-item run. The correction from the links in
    // linkedValues follows the same setting but is limited to the warehouse run.
    bool lastLayerPrice() const { return !itemPrice() && core::UsesLastLayerIssuePrice(); }

    // The year's tables and the names this valuation reads.
    QString t(const char* block) const {
        // The tables $MAGA, $KAMA and $KARTAS are not replaced below, so they are left to this
        // call; the marks that follow belong to this class.
        QString s = WithYearTables(c_, block);
        // The condition brings its own leading space and AND, so $ONE is written directly behind
        // another condition, as in "TYPM = 2$ONE". For the whole warehouse it vanishes.
        s.replace(QStringLiteral("$ONE"), perItem() ? QStringLiteral(" AND ASORT = :PASORT") : QString());
        s.replace(QStringLiteral("$PRICECOL"), priceColumn_);
        // The longer mark has to go first. $FIFOKOR is the beginning of $FIFOKORP, so the other
        // order would turn last year's helper into this year's name with a stray P behind it.
        s.replace(QStringLiteral("$FIFOKORP"), YearName(QStringLiteral("P_FIFOKOR"), c_.previousYear));
        s.replace(QStringLiteral("$FIFOKOR"), c_.yearName(QStringLiteral("P_FIFOKOR")));
        return s;
    }

    // Declares the variables of all the pieces at once, even those a given procedure does not use,
    // so that pieces can be combined freely. A new variable in any piece must be added here, or
    // the procedures that contain the piece cannot be created.
    void declare(Statement& s) const {
        const Types& ty = c_.types;
        const QString qty = QStringLiteral("NUMERIC(13,3)");
        // The older valuation holds its prices in cents.
        const QString price = older_ ? QStringLiteral("NUMERIC(12,2)") : QStringLiteral("NUMERIC(12,4)");
        // Amounts hold two decimals, so a running sum such as XA is rounded at each assignment,
        // part by part, and not just once at the end.
        const QString value = QStringLiteral("NUMERIC(12,2)");
        // XV has six decimals so that a quantity with three decimals times a price with four,
        // times 100, fits without loss: 1.234 * 5.6789 * 100 = 700.77626.
        s.declare(QStringLiteral("XWARTRW"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XMETODA"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XKLUCZYK"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XASORT"), ty.itemCode)
            .declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
            .declare(QStringLiteral("XCENA"), price)
            .declare(QStringLiteral("XQ"), qty)
            .declare(QStringLiteral("XQ2"), qty)
            .declare(QStringLiteral("XWART"), value)
            .declare(QStringLiteral("XV"), QStringLiteral("NUMERIC(18,6)"))
            .declare(QStringLiteral("XFANO"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XKL"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XLIL"), QStringLiteral("NUMERIC(12,3)"))
            .declare(QStringLiteral("XLWEJ"), QStringLiteral("NUMERIC(12,3)"))
            .declare(QStringLiteral("XLTEMP"), QStringLiteral("NUMERIC(12,3)"))
            .declare(QStringLiteral("XLCENA"), price)
            .declare(QStringLiteral("XLDATA"), QStringLiteral("DATE"))
            .declare(QStringLiteral("XLASTDATA"), QStringLiteral("DATE"))
            .declare(QStringLiteral("XKLUCZ"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XILOSC"), qty)
            .declare(QStringLiteral("XTYPASORT"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XWARTOSC"), value)
            .declare(QStringLiteral("XCENAL"), price)
            .declare(QStringLiteral("XNETTO"), price)
            .declare(QStringLiteral("XZAK2"), price)
            .declare(QStringLiteral("XWZAK"), value)
            .declare(QStringLiteral("XKOD"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XNUMPOFAK"), ty.invoiceNumber)
            .declare(QStringLiteral("XDATAFAKOR"), QStringLiteral("DATE"))
            .declare(QStringLiteral("XTYPS"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XDATADWP"), QStringLiteral("DATE"))
            .declare(QStringLiteral("XPACZKA"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XM"), price)
            .declare(QStringLiteral("XR"), qty)
            .declare(QStringLiteral("XREST"), qty)
            .declare(QStringLiteral("XPART"), qty)
            .declare(QStringLiteral("XA"), value)
            .declare(QStringLiteral("XP"), price)
            .declare(QStringLiteral("XL"), price)
            .declare(QStringLiteral("XFOUND"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XSEEN"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XFKW"), value)
            .declare(QStringLiteral("XFKI"), QStringLiteral("NUMERIC(12,3)"))
            .declare(QStringLiteral("XSUMA"), value)
            .declare(QStringLiteral("XPARTIA"), ty.invoiceNumber)
            .declare(QStringLiteral("XSERIAL"), QStringLiteral("VARCHAR(40)"))
            .declare(QStringLiteral("XRWZ"), QStringLiteral("NUMERIC(18,4)"))
            .declare(QStringLiteral("XRCZ"), QStringLiteral("NUMERIC(18,4)"));
    }

    // The value of a quantity at a price in cents, half a cent away from zero
    // on either sign of the quantity, into target.
    static QString signedValue(const QString& qty, const QString& price, const QString& target) {
        // XV is scratch space that each call overwrites. The amount is multiplied by 100 before
        // the shared rounding step and goes to the target with no further division here, so the
        // multiplication and that step belong together. The quantity is passed to the step as
        // well, because its sign decides the direction of the rounding.
        return QStringLiteral("      XV = ") + qty + QStringLiteral(" * ") + price +
               QStringLiteral(" * 100;\n") + schema::AppendRoundToCentsSql(qty, QStringLiteral("XV")) +
               QStringLiteral("\n      ") + target + QStringLiteral(" = XV;\n");
    }

    // The older valuation rounds a layer's value to cents without the sign.
    QString valueOf(const QString& qty, const QString& price, const QString& target) const {
        // The batch and evidence modes serve both the older and the newer procedure, and this is
        // where their rounding parts. The older form is a single ROUND and leaves XV alone.
        if (!older_) return signedValue(qty, price, target);
        return QStringLiteral("      ") + target + QStringLiteral(" = ROUND(") + qty + QStringLiteral(" * ") +
               price + QStringLiteral(", 2);\n");
    }

    // One layer of this run. The value is given or computed by the sign.
    static QString insertLayer(const QString& origin, const QString& date, const QString& price,
                               const QString& qty, const QString& entry, const QString& value,
                               const QString& wsk2 = QStringLiteral("0"),
                               const QString& qty2 = QStringLiteral("0"), const QString& batch = {},
                               const QString& serial = QStringLiteral("''")) {
        // ILOSC is what is still in the layer, ILOSC_WEJ what came in with it. The matching of
        // returns takes layers with WSK2 = 0 and an entry quantity other than zero, so an entry of
        // "0" keeps a layer out of it. The arguments are SQL text placed inside an INSERT, so
        // variables need their colon. A given batch goes into PARTIA instead of the quoted origin.
        // XASORT must already hold the item.
        return QStringLiteral(
                   "      INSERT INTO TFIFOMAG (KLUCZYK, KOMPUTER, MAGAZYN, ASORT, ASORTP, DATA, WSK8, "
                   "PARTIA, CENA, CENA2, ILOSC, ILOSC_WEJ, ILOSC2, WARTOSC, WSK, WSK2, TEMP_ILOSC, "
                   "NR_SERYJNY)\n"
                   "        VALUES (GEN_ID(GEN_FIFO, 1), :PKOMP, :PMAG, :XASORT, :XASORT, ") +
               date + QStringLiteral(", 0, ") +
               (batch.isEmpty() ? QStringLiteral("'") + origin + u'\'' : batch) + QStringLiteral(", ") +
               price + QStringLiteral(", 0, ") + qty + QStringLiteral(", ") + entry + QStringLiteral(", ") +
               qty2 + QStringLiteral(", ") + value + QStringLiteral(", 0, ") + wsk2 +
               QStringLiteral(", 0, ") + serial + QStringLiteral(");\n");
    }

    // A layer whose value is its quantity at its price, rounded by the sign.
    static QString insertSignedLayer(const QString& origin, const QString& date, const QString& price,
                                     const QString& qty, const QString& entry,
                                     const QString& wsk2 = QStringLiteral("0")) {
        // Produces several statements, so the caller must place it inside a BEGIN and END block;
        // directly behind a THEN or DO just the first statement would depend on the condition. It
        // overwrites XWART and XV, so their former values must no longer be needed.
        return signedValue(qty, price, QStringLiteral("XWART")) +
               insertLayer(origin, date, price, qty, entry, QStringLiteral(":XWART"), wsk2);
    }

    // The purchase price of an item without a layer price: the last purchase
    // price up to the line's date, else the card's purchase price column (none
    // where the item card has no such column).
    QString fallbackPrice(const QString& target) const {
        // XP is emptied first because a SELECT INTO that finds no row leaves the variable as it
        // was, and the price of the previous line would slip through. XP is overwritten even when
        // the target is another variable. The item and the date are taken from XASORT and
        // XDATADWP.
        QString s =
            QStringLiteral("      XP = NULL;\n"
                           "      SELECT FIRST 1 CENA FROM P_LASTCZAK(:XASORT, :XDATADWP) INTO :XP;\n");
        // A last purchase price of zero counts as no price. With no purchase up to the date and
        // 4.50 in the card's column, the result is 4.50; without a price column it is 0.
        if (!priceColumn_.isEmpty())
            s += t("      IF (COALESCE(XP, 0) = 0) THEN\n"
                   "      BEGIN\n"
                   "        XP = NULL;\n"
                   "        SELECT FIRST 1 $PRICECOL FROM $KARTAS WHERE ASORT = :XASORT INTO :XP;\n"
                   "      END\n");
        // The target never receives NULL. A NULL price would make the whole value of the line NULL
        // in the sums that follow.
        return s + QStringLiteral("      XP = COALESCE(XP, 0);\n      ") + target +
               QStringLiteral(" = XP;\n");
    }

    // KIERUNKI's re-pricing flag (the per-item run ends here unless the
    // warehouse is valued first in, first out), the key step back past
    // 2000000000, KASUJ.
    QString prologue() const {
        // The test of METODA stands before the delete, so a one-item run for a warehouse with
        // another method ends without touching existing layers. The variables are set to NULL
        // first so that an unknown warehouse gives flag 0 and no re-pricing.
        const bool fifoOnly = scope_ == Scope::Item;
        // Adding the negative of the number just drawn brings the generator back to 0 if nobody
        // else drew in between: after 2000000001 the next layer gets 1. KASUJ = 1 removes the
        // layers of this PKOMP for all its warehouses, not just for PMAG; with other values the
        // new layers join those already there.
        return QStringLiteral("  XWARTRW = NULL;\n  XMETODA = NULL;\n  SELECT FIRST 1 WARTRWCZAK") +
               (fifoOnly ? QStringLiteral(", METODA") : QString()) +
               QStringLiteral(" FROM KIERUNKI WHERE KIERUNEK = :PMAG INTO :XWARTRW") +
               (fifoOnly ? QStringLiteral(", :XMETODA;\n  IF (COALESCE(XMETODA, 0) <> 1) THEN EXIT;\n")
                         : QStringLiteral(";\n")) +
               QStringLiteral("  XWARTRW = COALESCE(XWARTRW, 0);\n"
                              "  XKLUCZYK = GEN_ID(GEN_FIFO, 1);\n"
                              "  IF (XKLUCZYK > 2000000000) THEN\n"
                              "    XKLUCZYK = GEN_ID(GEN_FIFO, -XKLUCZYK);\n"
                              "  IF (KASUJ = 1) THEN\n"
                              "    DELETE FROM TFIFOMAG WHERE KOMPUTER = :PKOMP;\n");
    }

    // M1: layers of one date that add up to nothing but still hold a value
    // leave the warehouse; the item's other layers take the card's price.
    QString leavingOpeningLayers() const {
        // Must run before openingLayers, which reads the same rows. The dot put before the
        // warehouse code takes the rows out of later reads by :PMAG, and since the change is
        // stored, a second run no longer finds them. The test is on the sums: layers of 5 and -5
        // on one date, worth 50 and -48, add up to quantity 0 and value 2, so both leave.
        return t(
            "  FOR SELECT ASORT, DATA FROM $KAMA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 2\n"
            "      GROUP BY ASORT, DATA HAVING COALESCE(SUM(SP), 0) = 0 AND COALESCE(SUM(WART_SP), 0) <> 0\n"
            "      INTO :XASORT, :XDATA\n"
            "  DO\n"
            "  BEGIN\n"
            "    UPDATE $KAMA SET MAGAZYN = '.' || MAGAZYN WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG\n"
            "      AND TYPM = 2 AND ASORT = :XASORT AND DATA = :XDATA;\n"
            "    XCENA = NULL; XWART = NULL;\n"
            "    SELECT FIRST 1 CENA, WART_SP FROM $KAMA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG\n"
            "      AND TYPM = 1 AND ASORT = :XASORT INTO :XCENA, :XWART;\n"
            "    UPDATE $KAMA SET CENA = :XCENA, WART_SP = :XWART WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG\n"
            "      AND TYPM = 2 AND ASORT = :XASORT;\n"
            "  END\n");
    }

    // M2: the opening layers. The warehouse run fills a missing value; the
    // per-item runs value every layer that holds a quantity.
    QString openingLayers() const {
        // A layer with quantity 0 is inserted too. Neither the issues nor the matching of returns
        // will take from it, but its price can still serve a return that finds no layer to match.
        QString s = t(
            "  FOR SELECT ASORT, DATA, COALESCE(SP, 0), COALESCE(CENA, 0), COALESCE(WART_SP, 0) FROM $KAMA\n"
            "      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 2$ONE\n"
            "      INTO :XASORT, :XDATA, :XQ, :XCENA, :XWART\n"
            "  DO\n"
            "  BEGIN\n");
        // For 10 pieces at 2.50 with a stored value of 24.90, the warehouse run keeps 24.90 while
        // the one-item runs work out 25.00. In the warehouse run a stored value of zero counts as
        // missing.
        s += perItem() ? QStringLiteral("    IF (XQ <> 0) THEN\n    BEGIN\n")
                       : QStringLiteral("    IF (XQ <> 0 AND XWART = 0) THEN\n    BEGIN\n");
        s += signedValue(QStringLiteral("XQ"), QStringLiteral("XCENA"), QStringLiteral("XWART"));
        s += QStringLiteral("    END\n");
        // The entry quantity equals the quantity, so the opening stock is offered to returns in
        // the same way as the month's receipts.
        s += insertLayer(QStringLiteral("P"), QStringLiteral(":XDATA"), QStringLiteral(":XCENA"),
                         QStringLiteral(":XQ"), QStringLiteral(":XQ"), QStringLiteral(":XWART"));
        return s + QStringLiteral("  END\n");
    }

    // M3: receipt layers, a stock-count difference first added to a layer of its price.
    // Here and wherever the month's lines are read up to a date, the date is
    // compared as DATA_DWP + 0: the lines are found by the index of period,
    // warehouse and kind, not by the date's index, which runs over every line
    // of the year up to that day.
    QString receiptLayers() const {
        // The per-item price reads a constant 0 in place of FANO. The stock-count branch below can
        // then never apply, while the cursor and its list of variables keep one shape for all
        // scopes.
        const bool merges = !itemPrice();
        QString s = t("  FOR SELECT ASORT, DATA_DWP, COALESCE(CENA_NETTO, 0), ");
        s += merges ? QStringLiteral("COALESCE(FANO, 0)") : QStringLiteral("0");
        s +=
            t(", COALESCE(SUM(ILOSC), 0) FROM $MAGA\n"
              "      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1 AND ROBR = 1 AND DATA_DWP + 0 <= "
              ":PLASTDATA$ONE");
        // The other half of this condition is in negativeReceiptLayers. The two must change
        // together, or negative receipts are lost or counted twice.
        if (negativeReceipts()) s += QStringLiteral(" AND ILOSC > 0");
        s += merges ? QStringLiteral("\n      GROUP BY ASORT, DATA_DWP, CENA_NETTO, FANO ORDER BY DATA_DWP\n")
                    : QStringLiteral("\n      GROUP BY ASORT, DATA_DWP, CENA_NETTO ORDER BY DATA_DWP\n");
        // The search sees the opening layers and the receipts read so far, newest date first, and
        // wants one layer of the same price that is at least as large as the difference. With a
        // layer of 10, a difference of -3 leaves 7; a difference of -12 finds no layer and becomes
        // a layer of its own. XKL is cleared for each row because a search without a result would
        // keep the key of the row before.
        s += QStringLiteral(
            "      INTO :XASORT, :XDATA, :XCENA, :XFANO, :XQ\n"
            "  DO\n"
            "  BEGIN\n"
            "    XKL = NULL;\n"
            "    IF (XFANO = 888 AND XQ <> 0) THEN\n"
            "      SELECT FIRST 1 KLUCZYK FROM TFIFOMAG WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG\n"
            "        AND ASORT = :XASORT AND CENA = :XCENA AND ABS(ILOSC) >= ABS(:XQ)\n"
            "        ORDER BY DATA DESC, CENA INTO :XKL;\n"
            "    IF (XKL IS NOT NULL) THEN\n"
            "      UPDATE TFIFOMAG SET ILOSC = ILOSC + :XQ, ILOSC_WEJ = ILOSC_WEJ + :XQ WHERE KLUCZYK = "
            ":XKL;\n"
            "    ELSE\n"
            "    BEGIN\n");
        s += insertSignedLayer(QStringLiteral("P"), QStringLiteral(":XDATA"), QStringLiteral(":XCENA"),
                               QStringLiteral(":XQ"), QStringLiteral(":XQ"));
        return s + QStringLiteral("    END\n  END\n");
    }

    // M4: negative receipts taken off a layer of their price (or spread over
    // several); what no layer takes is a negative layer.
    QString negativeReceiptLayers() const {
        // Nothing is needed here when the setting is off, because receiptLayers has then already
        // included the negative quantities in its sums.
        if (!negativeReceipts()) return {};
        // The first attempt looks for one layer that can take the whole quantity, the newest of
        // that price. The entry quantity is lowered with the stock, so a layer of 5 met by -5 ends
        // with both at 0 and is no longer offered to returns. XQ = 0 tells the steps below that
        // nothing is left to place.
        QString s =
            t("  FOR SELECT ASORT, DATA_DWP, COALESCE(CENA_NETTO, 0), SUM(ILOSC) FROM $MAGA\n"
              "      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1 AND ROBR = 1 AND ILOSC < 0\n"
              "        AND DATA_DWP + 0 <= :PLASTDATA$ONE\n"
              "      GROUP BY ASORT, DATA_DWP, CENA_NETTO ORDER BY ASORT, DATA_DWP, 3\n"
              "      INTO :XASORT, :XDATA, :XCENA, :XQ\n"
              "  DO\n"
              "  BEGIN\n"
              "    XKL = NULL;\n"
              "    SELECT FIRST 1 KLUCZYK FROM TFIFOMAG WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG\n"
              "      AND ASORT = :XASORT AND CENA = :XCENA AND ILOSC > 0 AND ILOSC >= -:XQ\n"
              "      ORDER BY DATA DESC, CENA INTO :XKL;\n"
              "    IF (XKL IS NOT NULL) THEN\n"
              "    BEGIN\n"
              "      UPDATE TFIFOMAG SET ILOSC = ILOSC + :XQ, ILOSC_WEJ = ILOSC_WEJ + :XQ WHERE KLUCZYK = "
              ":XKL;\n"
              "      XQ = 0;\n"
              "    END\n");
        // Reached when no single layer was large enough. For -8 against layers of 5 and 4, newest
        // first, the first is emptied, 3 remain, and the second is left with 1. Against 5 and 2,
        // one piece remains, XQ becomes -1, and the step below turns it into a negative layer.
        if (spreadsNegative())
            s += QStringLiteral(
                "    IF (XQ < 0) THEN\n"
                "    BEGIN\n"
                "      XREST = -XQ;\n"
                "      FOR SELECT KLUCZYK, ILOSC FROM TFIFOMAG WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG\n"
                "          AND ASORT = :XASORT AND CENA = :XCENA AND ILOSC > 0 ORDER BY DATA DESC, KLUCZYK\n"
                "          INTO :XKL, :XLIL\n"
                "      DO\n"
                "      BEGIN\n"
                "        IF (XLIL >= XREST) THEN\n"
                "        BEGIN\n"
                "          UPDATE TFIFOMAG SET ILOSC = ILOSC - :XREST, ILOSC_WEJ = ILOSC_WEJ - :XREST WHERE "
                "KLUCZYK = "
                ":XKL;\n"
                "          XREST = 0;\n"
                "          LEAVE;\n"
                "        END\n"
                "        UPDATE TFIFOMAG SET ILOSC = 0, ILOSC_WEJ = ILOSC_WEJ - :XLIL WHERE KLUCZYK = :XKL;\n"
                "        XREST = XREST - XLIL;\n"
                "      END\n"
                "      XQ = -XREST;\n"
                "    END\n");
        // XQ is zero here when the layers took everything, so this block runs for the uncovered
        // remainder alone.
        s += QStringLiteral("    IF (XQ < 0) THEN\n    BEGIN\n");
        s += insertSignedLayer(QStringLiteral("P"), QStringLiteral(":XDATA"), QStringLiteral(":XCENA"),
                               QStringLiteral(":XQ"), QStringLiteral(":XQ"));
        return s + QStringLiteral("    END\n  END\n");
    }

    // The columns of a line both passes read, with the purchase value and
    // price as stored. The line is written through the cursor (CLINE), which
    // spares a look-up of its key.
    QString lineCursor(const QString& condition, const QString& order) const {
        // Opens the loop and its BEGIN and leaves both open, so the caller has to supply the
        // closing END. WART_ZAK is read twice: with NULL turned to 0 for calculating, and as
        // stored in XRWZ, so that store() can tell an empty value from a zero. WHERE CURRENT OF
        // CLINE works only inside this loop.
        return t("  FOR SELECT KLUCZ, ASORT, COALESCE(ILOSC, 0) AS QILOSC, DATA_DWP, COALESCE(TYPASORT, 0) "
                 "AS "
                 "QTYPASORT,\n"
                 "      COALESCE(WARTOSC, 0) AS QWARTOSC, COALESCE(CENA, 0) AS QCENA, COALESCE(CENA_NETTO, "
                 "0) AS "
                 "QNETTO,\n"
                 "      COALESCE(CENA_ZAK2, 0) AS QZAK2, COALESCE(WART_ZAK, 0) AS QWZAK, COALESCE(FANO, 0) "
                 "AS "
                 "QFANO,\n"
                 "      COALESCE(KOD, 0) AS QKOD, NUMPOFAK, DATA_FAKOR, COALESCE(TYPS, 0) AS QTYPS,\n"
                 "      COALESCE(NR_PACZKI, 0) AS QPACZKA, WART_ZAK, CENA_ZAKUPU\n"
                 "      FROM $MAGA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1 AND ROBR = 2$ONE "
                 "AND ") +
               condition + QStringLiteral("\n      ORDER BY ") + order +
               QStringLiteral(
                   "\n      INTO :XKLUCZ, :XASORT, :XILOSC, :XDATADWP, :XTYPASORT, :XWARTOSC, :XCENAL, "
                   ":XNETTO,\n        :XZAK2, :XWZAK, :XFANO, :XKOD, :XNUMPOFAK, :XDATAFAKOR, :XTYPS, "
                   ":XPACZKA, :XRWZ, :XRCZ\n"
                   "      AS CURSOR CLINE\n"
                   "  DO\n"
                   "  BEGIN\n");
    }

    // Lines the valuation does not reach: in the per-item price's mode 11,
    // those of the document being priced.
    QString skipped() const {
        // Begins with AND because both passes attach it straight behind their date test. PFIFO =
        // 11 and PPACZKA appear in no other scope, whose procedures need not declare PPACZKA.
        // Lines left out this way neither add nor use up layers, so the document is priced as if
        // its own lines were not yet there.
        return itemPrice() ? QStringLiteral(" AND NOT (PFIFO = 11 AND XPACZKA = PPACZKA)") : QString();
    }

    // A stock-count line (FANO 888) moves the first layer of its price; without one it is a layer "P1".
    QString stockCountLine(const QString& layerSign) const {
        // A count line keeps the purchase value it already has, so the layers are not asked for
        // its value; they are just brought in line with the counted quantity. The caller must have
        // set XM and XR before.
        QString s = QStringLiteral("        XA = XWZAK;\n");
        // The per-item price looks for the layer by the line's own value per piece instead of its
        // net price: 30.00 for 4 pieces looks for 7.50. A quantity of 0 gives price 0 rather than
        // a division by zero.
        if (itemPrice()) s += QStringLiteral("        XM = IIF(XILOSC <> 0, XWZAK / XILOSC, 0);\n");
        // XR keeps its sign. With the minus that both passes give, a line of 3 takes 3 off the
        // layer and a line of -3 adds 3. The layer needs to be above zero but not large enough, so
        // a layer of 2 met by 5 goes to -3. WARTOSC repeats the subtraction because the right-hand
        // sides of a SET read the old ILOSC.
        s += QStringLiteral(
                 "        XKL = NULL;\n"
                 "        SELECT FIRST 1 KLUCZYK FROM TFIFOMAG WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG\n"
                 "          AND ASORT = :XASORT AND CENA = :XM AND ILOSC > 0 ORDER BY DATA, WSK8, CENA, "
                 "KLUCZYK\n"
                 "          INTO :XKL;\n"
                 "        IF (XKL IS NOT NULL) THEN\n"
                 "          UPDATE TFIFOMAG SET ILOSC = ILOSC ") +
             layerSign + QStringLiteral(" :XR, WARTOSC = (ILOSC ") + layerSign +
             QStringLiteral(" :XR) * CENA WHERE KLUCZYK = :XKL;\n"
                            "        ELSE\n"
                            "        BEGIN\n"
                            "          XQ = -XR;\n");
        // XQ is the line's quantity with the opposite sign, so a count line of 3 without a
        // matching layer leaves a layer of -3, which a later issue meets and makes good. The entry
        // quantity 0 keeps it out of the matching of returns.
        if (itemPrice())
            s += insertLayer(QStringLiteral("P1"), QStringLiteral(":XDATADWP"), QStringLiteral(":XM"),
                             QStringLiteral(":XQ"), QStringLiteral("0"), QStringLiteral(":XQ * :XM"));
        else
            s += insertSignedLayer(QStringLiteral("P1"), QStringLiteral(":XDATADWP"), QStringLiteral(":XM"),
                                   QStringLiteral(":XQ"), QStringLiteral("0"));
        return s + QStringLiteral("        END\n");
    }

    // M7: the line's purchase value and price; internal issues of a warehouse
    // that re-prices them take the purchase value as their own.
    QString store(bool issue) const {
        // Expects XA to hold the value gathered from the layers and XILOSC the line's full
        // quantity, since XR may have been used up by then. Lines without a quantity get zeros,
        // which also keeps the divisions below from dividing by zero. The pieces added next
        // continue this IF as one chain, so their order matters.
        QString s = QStringLiteral("      XA = ROUND(XA, 2);\n"
                                   "      IF (XILOSC = 0) THEN\n"
                                   "      BEGIN\n"
                                   "        XP = 0;\n"
                                   "        XA = 0;\n"
                                   "      END\n");
        // Values the whole issue at the price of the last layer touched. Five pieces taken as 3 at
        // 10.00 and 2 at 12.00 gather 54.00 from the layers, but here become 5 at 12.00 = 60.00.
        // Count lines are left to the ELSE that follows.
        if (issue && lastLayerPrice())
            s += QStringLiteral("      ELSE IF (XFANO <> 888) THEN\n"
                                "      BEGIN\n"
                                "        XP = XL;\n"
                                "        XA = XL * XILOSC;\n"
                                "        IF (XP = 0) THEN XP = XA / XILOSC;\n"
                                "      END\n");
        // The usual case: the price is the average over the layers taken, so 54.00 for 5 pieces
        // gives 10.80. This ELSE must stay directly behind the chain above, whether or not the
        // last-layer branch was added.
        s += QStringLiteral("      ELSE\n        XP = XA / XILOSC;\n");
        // The per-item price does not need this, as its XM was already worked out as value over
        // quantity, which is what the division above yields.
        if (!itemPrice()) s += QStringLiteral("      IF (XFANO = 888) THEN XP = XM;\n");
        // Stands last so that a recorded purchase price outranks both the average and the last
        // layer price. The layers have still been reduced by the quantity; just the value of the
        // line changes.
        if (issue && recordedPrice())
            s += QStringLiteral("      IF (XZAK2 <> 0) THEN\n"
                                "      BEGIN\n"
                                "        XA = XILOSC * XZAK2;\n"
                                "        XP = XZAK2;\n"
                                "      END\n");
        // A line that already holds its value and price is not written
        // again: a month valued anew mostly keeps its values.
        s += t(
            "      IF (XTYPS = 0 AND XWARTRW = 1 AND XKOD = 0) THEN\n"
            "        UPDATE $MAGA SET WART_ZAK = :XA, CENA_ZAKUPU = :XP, WARTOSC = :XA, WART_BRUTTO = :XA,\n"
            "          CENA = :XP, CENA_NETTO = :XP, CENA_BRUTTO = :XP WHERE CURRENT OF CLINE;\n"
            "      ELSE IF (XRWZ IS DISTINCT FROM XA OR XRCZ IS DISTINCT FROM XP) THEN\n"
            "        UPDATE $MAGA SET WART_ZAK = :XA, CENA_ZAKUPU = :XP WHERE CURRENT OF CLINE;\n");
        // The first UPDATE is made without comparing, because it also sets the line's own value
        // and price columns, and those may differ even when the purchase value is unchanged. IS
        // DISTINCT FROM is needed in the second, since a plain <> with a stored NULL is not true
        // and a line never valued before would be skipped.
        return s;
    }

    // M5: returns to stock go back as layers at the price they left at.
    QString returnsPass() const {
        // This condition and the one in issuesPass have to complement each other, so that a line
        // with a quantity is met by exactly one of the passes. All returns up to PLASTDATA are put
        // back before the first issue takes anything, so the matching sees the layers before they
        // are used up.
        QString cond = QStringLiteral("(ILOSC <= 0");
        if (recordedPrice()) cond += QStringLiteral(" OR RODZ_DOK = 'ZW'");
        cond += u')';
        // The order decides which return gets which layer, because a quantity taken by one return
        // is no longer offered to the next. The one-item runs let the latest return choose first,
        // the warehouse run the earliest.
        QString s = lineCursor(cond, perItem() ? QStringLiteral("DATA_DWP DESC, NUMFAK DESC, KLUCZ DESC")
                                               : QStringLiteral("DATA_DWP, KLUCZ"));
        // Item types above 1 are not kept in layers: their own value and price serve as the
        // purchase value, and no layer is read or made. The test comes before the date test, so it
        // also applies to lines later than PLASTDATA.
        s += t("    IF (XTYPASORT > 1) THEN\n"
               "      UPDATE $MAGA SET WART_ZAK = WARTOSC, CENA_ZAKUPU = CENA WHERE CURRENT OF CLINE;\n");
        // Must precede the general branch, so that a line without quantity makes no layer and no
        // search. Its purchase price is left as it stands.
        if (!itemPrice())
            s += t("    ELSE IF (XILOSC = 0) THEN\n"
                   "      UPDATE $MAGA SET WART_ZAK = 0 WHERE CURRENT OF CLINE;\n");
        // Lines dated after PLASTDATA fall through all branches and keep what they hold.
        s += QStringLiteral("    ELSE IF (XDATADWP <= PLASTDATA") + skipped() +
             QStringLiteral(") THEN\n    BEGIN\n");
        // A line that is valued again must lose its old links to layers first. Returns write none,
        // so a line that was an issue in an earlier run would otherwise keep them.
        if (!itemPrice()) s += QStringLiteral("      DELETE FROM FIFORMAGA WHERE KLUCZMAGA = :XKLUCZ;\n");
        // With TOINW = 1 the count lines of the closing day itself are passed over entirely,
        // including the storing of value and price. XM prefers the net price and takes the other
        // price when the net one is zero; XA starts at zero for the sums below.
        s += QStringLiteral("      XM = IIF(XNETTO <> 0, XNETTO, XCENAL);\n"
                            "      XR = XILOSC;\n"
                            "      XA = 0;\n"
                            "      IF (NOT (TOINW = 1 AND XFANO = 888 AND XDATADWP = PLASTDATA)) THEN\n"
                            "      BEGIN\n"
                            "      IF (XFANO = 888 AND XR <> 0) THEN\n"
                            "      BEGIN\n");
        s += stockCountLine(QStringLiteral("-"));
        s += QStringLiteral("      END\n"
                            "      ELSE\n"
                            "      BEGIN\n"
                            "        XFOUND = 0;\n");
        // XFOUND marks that a price is known. The steps that follow test it, so the first source
        // that answers wins: the recorded price, the line's own price for a correction from
        // another month, the corrected document, and then the layers.
        if (recordedPrice())
            s += QStringLiteral("        IF (XZAK2 <> 0) THEN\n"
                                "        BEGIN\n"
                                "          XP = XZAK2;\n"
                                "          XFOUND = 1;\n"
                                "        END\n");
        // A price of 7.125 becomes 7.13 in the valuations but stays 7.125 for the per-item price,
        // whose variables hold four decimals.
        const QString round = itemPrice() ? QStringLiteral("XZAK2") : QStringLiteral("ROUND(XZAK2, 2)");
        // Applies to lines with FANO 2. When the date of the corrected document is missing, the
        // comparison of months is not true and the branch is passed over, so the search for a
        // price goes on.
        s += QStringLiteral(
                 "        IF (XFOUND = 0 AND XR < 0 AND XFANO = 2 AND XZAK2 <> 0\n"
                 "            AND EXTRACT(MONTH FROM XDATAFAKOR) <> EXTRACT(MONTH FROM XDATADWP)) THEN\n"
                 "        BEGIN\n"
                 "          XP = ") +
             round +
             QStringLiteral(";\n"
                            "          XFOUND = 1;\n"
                            "        END\n");
        // The corrected document's purchase value. Last year's helper is
        // called by name at run time: in the first year of use it does not
        // exist, and this procedure must still be made.
        s += t(
            "        IF (XFOUND = 0 AND XR < 0 AND XFANO = 2 AND TRIM(COALESCE(XNUMPOFAK, '')) <> '') THEN\n"
            "        BEGIN\n"
            "          XFKW = 0;\n"
            "          XFKI = 0;\n"
            "          IF (EXTRACT(YEAR FROM XDATAFAKOR) = EXTRACT(YEAR FROM XDATADWP)\n"
            "              AND EXTRACT(MONTH FROM XDATAFAKOR) < EXTRACT(MONTH FROM XDATADWP)) THEN\n"
            "            EXECUTE PROCEDURE $FIFOKOR(:XKOD, :XNUMPOFAK, :XASORT) RETURNING_VALUES :XFKW, "
            ":XFKI;\n"
            "          ELSE IF (EXTRACT(YEAR FROM XDATAFAKOR) <> EXTRACT(YEAR FROM XDATADWP)) THEN\n"
            "          BEGIN\n"
            "            EXECUTE STATEMENT ('EXECUTE PROCEDURE $FIFOKORP(?, ?, ?)') (:XKOD, :XNUMPOFAK, "
            ":XASORT)\n"
            "              INTO :XFKW, :XFKI;\n"
            "            WHEN ANY DO\n"
            "            BEGIN\n"
            "              XFKW = 0;\n"
            "              XFKI = 0;\n"
            "            END\n"
            "          END\n");
        // 100.00 for 3 pieces gives 33.33 in the valuations and 33.3333 in the per-item price. The
        // valuations also reject a helper value of zero and go on to the layers, whereas the
        // per-item price accepts zero as the price.
        s += itemPrice()
                 ? QStringLiteral("          IF (COALESCE(XFKI, 0) <> 0) THEN\n"
                                  "          BEGIN\n"
                                  "            XP = XFKW / XFKI;\n")
                 : QStringLiteral("          IF (COALESCE(XFKI, 0) <> 0 AND COALESCE(XFKW, 0) <> 0) THEN\n"
                                  "          BEGIN\n"
                                  "            XP = ROUND(XFKW / XFKI, 2);\n");
        // The layer gets the opposite sign of the line and the value keeps the line's sign: a
        // return of -4 at 2.50 puts 4 pieces back and gives XA = -10.00.
        s += QStringLiteral("            XFOUND = 1;\n"
                            "          END\n"
                            "        END\n"
                            "        IF (XFOUND = 1) THEN\n"
                            "        BEGIN\n"
                            "          XQ = -XR;\n"
                            "          XA = ROUND(XR * XP, 2);\n");
        // The layer carries the date of the return, not of a receipt, since the price did not come
        // from a layer. Its entry quantity 0 keeps later returns from being matched against it.
        s += insertSignedLayer(QStringLiteral("P2"), QStringLiteral(":XDATADWP"), QStringLiteral(":XP"),
                               QStringLiteral(":XQ"), QStringLiteral("0"));
        // Matching against the receipt layers, newest first: what earlier
        // returns took (TEMP_ILOSC) is no longer on offer. The entry quantity
        // is compared as the decimal it is, so a layer of 0.4 kg is matched.
        s += QStringLiteral(
            "        END\n"
            "        ELSE IF (XR < 0) THEN\n"
            "        BEGIN\n"
            "          XREST = -XR;\n"
            "          XSEEN = 0;\n"
            "          XL = 0;\n"
            "          FOR SELECT KLUCZYK, COALESCE(ILOSC, 0), COALESCE(TEMP_ILOSC, 0), CENA, DATA FROM "
            "TFIFOMAG\n"
            "              WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG AND ASORT = :XASORT AND WSK2 = 0\n"
            "                AND CENA <> 0 AND ILOSC_WEJ <> 0\n"
            "              ORDER BY DATA DESC, WSK8, CENA, KLUCZYK DESC\n"
            "              INTO :XKL, :XLIL, :XLTEMP, :XLCENA, :XLDATA\n"
            "          DO\n"
            "          BEGIN\n"
            "            XSEEN = 1;\n"
            "            XL = XLCENA;\n"
            "            XLASTDATA = XLDATA;\n"
            "            XPART = XLIL - XLTEMP;\n"
            "            IF (XPART >= XREST) THEN\n"
            "            BEGIN\n"
            "              XPART = XREST;\n"
            "              UPDATE TFIFOMAG SET TEMP_ILOSC = COALESCE(TEMP_ILOSC, 0) + :XPART WHERE KLUCZYK = "
            ":XKL;\n"
            "            END\n"
            "            ELSE\n"
            "            BEGIN\n"
            "              IF (XPART < 0) THEN XPART = 0;\n"
            "              UPDATE TFIFOMAG SET TEMP_ILOSC = COALESCE(TEMP_ILOSC, 0) + :XPART, WSK2 = 1\n"
            "                WHERE KLUCZYK = :XKL;\n"
            "            END\n"
            "            IF (XPART > 0) THEN\n"
            "            BEGIN\n");
        // The returned part takes the date of the layer it is matched with, so the issues meet it
        // at its old age. WSK2 = 2 and the entry quantity 0 also hide it from the loop that is
        // running over this same table. A return of 7 against 5 at 12.00 and 10 at 10.00, newest
        // first, yields parts of 5 and 2.
        s += insertSignedLayer(QStringLiteral("P2"), QStringLiteral(":XLDATA"), QStringLiteral(":XLCENA"),
                               QStringLiteral(":XPART"), QStringLiteral("0"), QStringLiteral("2"));
        // XA goes down because a return has a negative value: in that example -60.00 and then
        // -20.00, so -80.00 for -7 pieces and a price of 11.4286. The loop stops as soon as
        // nothing is left, so older layers stay available for other returns.
        s += QStringLiteral("              XA = XA - XPART * XLCENA;\n"
                            "              XREST = XREST - XPART;\n"
                            "            END\n"
                            "            IF (XREST <= 0) THEN LEAVE;\n"
                            "          END\n"
                            "          IF (XSEEN = 1 AND XREST > 0) THEN\n"
                            "          BEGIN\n");
        // The layers offered held less than came back. The remainder takes the price and date of
        // the last layer looked at, which is the oldest: if 5 of 7 pieces were matched, the other
        // 2 follow that layer.
        s += insertSignedLayer(QStringLiteral("P2"), QStringLiteral(":XLASTDATA"), QStringLiteral(":XL"),
                               QStringLiteral(":XREST"), QStringLiteral("0"), QStringLiteral("2"));
        // With no layer to match, the price is borrowed from the oldest layer that has one,
        // whatever its quantity or entry quantity. XLASTDATA starts as PLASTDATA and so remains
        // the date of the new layer when the item has no layers at all.
        s += QStringLiteral(
            "            XA = XA - XREST * XL;\n"
            "          END\n"
            "          IF (XSEEN = 0) THEN\n"
            "          BEGIN\n"
            "            XLASTDATA = PLASTDATA;\n"
            "            XP = 0;\n"
            "            FOR SELECT COALESCE(CENA, 0), DATA FROM TFIFOMAG WHERE KOMPUTER = :PKOMP\n"
            "                AND MAGAZYN = :PMAG AND ASORT = :XASORT ORDER BY DATA, WSK8, CENA\n"
            "                INTO :XLCENA, :XLDATA\n"
            "            DO\n"
            "            BEGIN\n"
            "              XLASTDATA = XLDATA;\n"
            "              IF (XLCENA <> 0) THEN\n"
            "              BEGIN\n"
            "                XP = XLCENA;\n"
            "                LEAVE;\n"
            "              END\n"
            "            END\n"
            "            IF (XP = 0) THEN\n"
            "            BEGIN\n");
        // Runs when no layer had a price. It clears XP itself before searching, and the target is
        // XP as well, so the final assignment changes nothing.
        s += fallbackPrice(QStringLiteral("XP"));
        s += QStringLiteral("            END\n"
                            "            XQ = -XR;\n");
        // The whole return becomes one layer here, unlike the matched case, because there is a
        // single price and no layer to divide it by.
        s += insertSignedLayer(QStringLiteral("PC1"), QStringLiteral(":XLASTDATA"), QStringLiteral(":XP"),
                               QStringLiteral(":XQ"), QStringLiteral("0"));
        s += QStringLiteral("            XA = XA + XR * XP;\n"
                            "          END\n"
                            "        END\n"
                            "      END\n");
        // The rules about the last layer price and the recorded price that store() holds for
        // issues are left out. The call must stay inside the line loop, as the value is written
        // through its cursor.
        s += store(false);
        // The three END close, from the inside, the test for count lines of the closing day, the
        // branch of this line and the loop opened by lineCursor.
        return s + QStringLiteral("      END\n    END\n  END\n");
    }

    // M6: issues take the oldest layers first; what no layer covers is
    // priced at the last layer price (or the purchase price) and left as a
    // negative layer "PC3" for the next issue to meet.
    QString issuesPass() const {
        // The COALESCE matters: with RODZ_DOK NULL a bare comparison would be unknown, and the
        // issue would fall out of both passes.
        QString cond = QStringLiteral("ILOSC > 0");
        if (recordedPrice()) cond += QStringLiteral(" AND COALESCE(RODZ_DOK, '') <> 'ZW'");
        // Each issue takes from what the earlier ones left, so this order is what makes the result
        // first in, first out. The number and key settle the order within a day and keep it the
        // same from run to run.
        QString s = lineCursor(cond, QStringLiteral("DATA_DWP, NUMFAK, KLUCZ"));
        s += t("    IF (XTYPASORT > 1) THEN\n"
               "      UPDATE $MAGA SET WART_ZAK = WARTOSC, CENA_ZAKUPU = CENA WHERE CURRENT OF CLINE;\n");
        s += QStringLiteral("    ELSE IF (XDATADWP <= PLASTDATA") + skipped() +
             QStringLiteral(") THEN\n    BEGIN\n");
        if (!itemPrice()) s += QStringLiteral("      DELETE FROM FIFORMAGA WHERE KLUCZMAGA = :XKLUCZ;\n");
        s += QStringLiteral("      XM = IIF(XNETTO <> 0, XNETTO, XCENAL);\n");
        // For a count line this also decides which layer is looked for, since stockCountLine
        // searches by XM.
        if (recordedPrice()) s += QStringLiteral("      IF (XZAK2 <> 0) THEN XM = XZAK2;\n");
        // XR is the quantity still to be covered and shrinks during the scan, while XILOSC keeps
        // the full quantity for store(). XL = 0 stands for no layer price met yet.
        s += QStringLiteral("      XR = XILOSC;\n"
                            "      XA = 0;\n"
                            "      XL = 0;\n"
                            "      IF (NOT (TOINW = 1 AND XFANO = 888 AND XDATADWP = PLASTDATA)) THEN\n"
                            "      BEGIN\n"
                            "      IF (XFANO = 888) THEN\n"
                            "      BEGIN\n");
        // The quantity is above zero in this condition, so the minus takes it off the layer; in
        // the returns pass the same text adds.
        s += stockCountLine(QStringLiteral("-"));
        s += QStringLiteral("      END\n"
                            "      ELSE\n"
                            "      BEGIN\n");
        // The per-item price did not delete the links earlier, but the scan below writes new ones.
        // Without this the line would hold both sets.
        if (itemPrice()) s += QStringLiteral("        DELETE FROM FIFORMAGA WHERE KLUCZMAGA = :XKLUCZ;\n");
        // The text returned ends inside an open block for the case that the layers did not
        // suffice. What is added next belongs to that case, up to the END further down.
        s += fifoScan(true);
        // The per-item price keeps no link for the part no layer covers.
        if (!itemPrice())
            s += fifoLink(QStringLiteral("XR"), QStringLiteral("XL"), QStringLiteral("PLASTDATA"));
        // An issue of 8 against one layer of 5 at 10.00 gives 50.00 from the layer and 3 * 10.00
        // for the rest, so 80.00, and leaves a layer of -3. A following issue of 2 meets that
        // layer, goes up to 5 pieces to cover, subtracts 30.00 and adds 50.00, so its value is
        // 20.00 and the shortage becomes -5.
        s += QStringLiteral("          XA = XA + XR * XL;\n"
                            "          XQ = -XR;\n");
        // Dated PLASTDATA, the shortage sorts behind layers of earlier dates, so the next issue
        // uses up those before it meets the shortage.
        s += insertSignedLayer(QStringLiteral("PC3"), QStringLiteral(":PLASTDATA"), QStringLiteral(":XL"),
                               QStringLiteral(":XQ"), QStringLiteral("0"));
        s += QStringLiteral("        END\n"
                            "      END\n");
        // Passing true adds the rules that hold for issues alone: the last layer price and the
        // recorded price, where the installation uses them.
        s += store(true);
        return s + QStringLiteral("      END\n    END\n  END\n");
    }

    // The quantity XR of item XASORT taken from its layers, oldest first,
    // into the value XA (with a link of each part to its layer where asked);
    // L is the last layer price met, or the purchase price when no layer had
    // one. The caller closes the block of what no layer covers.
    QString fifoScan(bool links) const {
        // The caller sets XR, XASORT and zero in XA and XL. For 5 pieces against 3 at 10.00 and 4
        // at 12.00 the first layer gives 30.00 and is emptied, the second gives 24.00 and keeps 2,
        // so XA = 54.00 and XL = 12.00. Negative layers are read too: -3 raises XR by 3 and so is
        // paid off. The link for the last part stands before XR = 0, because it stores XR. The
        // layers are truly reduced, even when the scan just prices a quantity.
        return QStringLiteral(
                   "        FOR SELECT KLUCZYK, ILOSC, CENA, DATA FROM TFIFOMAG WHERE KOMPUTER = :PKOMP\n"
                   "            AND MAGAZYN = :PMAG AND ASORT = :XASORT AND ILOSC <> 0 ORDER BY DATA, WSK8, "
                   "CENA\n"
                   "            INTO :XKL, :XLIL, :XLCENA, :XLDATA AS CURSOR CLAYER\n"
                   "        DO\n"
                   "        BEGIN\n"
                   "          XL = XLCENA;\n"
                   "          IF (XLIL >= XR) THEN\n"
                   "          BEGIN\n") +
               (links ? fifoLink(QStringLiteral("XR"), QStringLiteral("XLCENA"), QStringLiteral("XLDATA"))
                      : QString()) +
               QStringLiteral(
                   "            XA = XA + XR * XLCENA;\n"
                   "            UPDATE TFIFOMAG SET ILOSC = ILOSC - :XR, WARTOSC = (ILOSC - :XR) * CENA "
                   "WHERE CURRENT OF CLAYER;\n"
                   "            XR = 0;\n"
                   "            LEAVE;\n"
                   "          END\n"
                   "          XA = XA + XLIL * XLCENA;\n"
                   "          XR = XR - XLIL;\n"
                   "          UPDATE TFIFOMAG SET ILOSC = 0, WARTOSC = 0 WHERE CURRENT OF CLAYER;\n") +
               (links ? fifoLink(QStringLiteral("XLIL"), QStringLiteral("XLCENA"), QStringLiteral("XLDATA"))
                      : QString()) +
               QStringLiteral("        END\n"
                              "        IF (XR <> 0) THEN\n"
                              "        BEGIN\n"
                              "          IF (XL = 0) THEN\n"
                              "          BEGIN\n") +
               fallbackPrice(QStringLiteral("XL")) + QStringLiteral("          END\n");
    }

    // Takes variable names without the colon, which is added here. Each part's value is rounded to
    // cents by itself, and XKLUCZ must hold the key of the line, so the scan that prices a loose
    // quantity asks for no links.
    static QString fifoLink(const QString& qty, const QString& price, const QString& date) {
        return QStringLiteral(
                   "            INSERT INTO FIFORMAGA (KLUCZMAGA, ASORT, DATA, ILOSC, CENA, WART_ZAK)\n"
                   "              VALUES (:XKLUCZ, :XASORT, :") +
               date + QStringLiteral(", :") + qty + QStringLiteral(", :") + price +
               QStringLiteral(", ROUND(:") + qty + QStringLiteral(" * :") + price +
               QStringLiteral(", 2));\n");
    }

    // M8: issue lines whose links add up to another value take that value.
    QString linkedValues() const {
        // Needs the links written by issuesPass, so it has to come after it. The one-item run
        // keeps the value at the last layer price.
        if (scope_ != Scope::Warehouse || !core::UsesLastLayerIssuePrice()) return {};
        // Continuing the issue of 3 at 10.00 and 2 at 12.00: it was stored as 60.00, its links add
        // up to 54.00, so it gets 54.00 and the price 10.80, and NR_TATU keeps "60.00". Lines
        // without links have a NULL sum and stay as they are. The loop has no cursor name, so the
        // line is found by its key.
        return t(
            "  FOR SELECT M.KLUCZ, COALESCE(M.ILOSC, 0), COALESCE(M.WART_ZAK, 0),\n"
            "      (SELECT SUM(F.WART_ZAK) FROM FIFORMAGA F WHERE F.KLUCZMAGA = M.KLUCZ)\n"
            "      FROM $MAGA M WHERE M.ROKMC = :PROKMC AND M.MAGAZYN = :PMAG AND M.TYPM = 1 AND M.ROBR = 2\n"
            "      ORDER BY M.DATA_DWP, M.NUMFAK, M.KLUCZ\n"
            "      INTO :XKLUCZ, :XILOSC, :XWZAK, :XSUMA\n"
            "  DO\n"
            "    IF (XSUMA IS NOT NULL AND XSUMA <> XWZAK) THEN\n"
            "      UPDATE $MAGA SET WART_ZAK = :XSUMA, CENA_ZAKUPU = IIF(:XILOSC <> 0, :XSUMA / :XILOSC, "
            "0),\n"
            "        NR_TATU = LEFT(CAST(:XWZAK AS VARCHAR(20)), 14) WHERE KLUCZ = :XKLUCZ;\n");
    }

    // M9: the month's receipt and issue totals of the cards of items with lines.
    QString totals() const {
        // ROBR serves as a switch: for 1 the factor 2 - ROBR is 1 and ROBR - 1 is 0, for 2 it is
        // the reverse, so one grouped read yields both sides. Issues are summed by WART_ZAK, so
        // this must follow the passes that write it. There is no limit by PLASTDATA: lines of the
        // month after that date count as well.
        return t(
            "  FOR SELECT ASORT, COALESCE(SUM(WARTOSC * (2 - ROBR)), 0), COALESCE(SUM(WART_ZAK * (ROBR - "
            "1)), 0),\n"
            "      COALESCE(SUM(ILOSC * (2 - ROBR)), 0), COALESCE(SUM(ILOSC * (ROBR - 1)), 0) FROM $MAGA\n"
            "      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1$ONE GROUP BY ASORT\n"
            "      INTO :XASORT, :XWARTOSC, :XWZAK, :XQ, :XQ2\n"
            "  DO\n"
            "    UPDATE $KAMA SET WART_PRZ = :XWARTOSC, WART_ROZCH = :XWZAK, PRZYCHODY = :XQ, ROZCHODY = "
            ":XQ2\n"
            "      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1 AND ASORT = :XASORT;\n");
    }

    // The value of a quantity taken next from the remaining layers, oldest
    // first; what no layer covers at the last layer price or the purchase price.
    QString priceOfQuantity() const {
        // Works on the layers left by fifoMode, so it must come after it in the same run. SUSPEND
        // stands inside the IF, so a quantity of 0 or less returns no row at all rather than a row
        // with 0; the caller's variable then keeps its former value.
        return QStringLiteral("  MWARTZAK = 0;\n"
                              "  IF (PILOSC > 0) THEN\n"
                              "  BEGIN\n"
                              "    XR = PILOSC;\n"
                              "    XA = 0;\n"
                              "    XL = 0;\n"
                              "    XASORT = PASORT;\n") +
               fifoScan(false) +
               QStringLiteral("      XA = XA + XR * XL;\n"
                              "    END\n"
                              "    MWARTZAK = ROUND(XA, 2);\n"
                              "    SUSPEND;\n"
                              "  END\n");
    }

    // The older monthly valuation: layers as stored, returns at a known
    // price or that of the oldest priced layer, issues first in first out;
    // no links, no return matching, no card totals.
    QString olderFifoMode() const {
        // Both kinds of layers are written with plain products and without the settings for
        // negative receipts, which are summed together with the others. Prices have two decimals
        // here, so an average such as 10.00 / 3 is cut to 3.33 before it is used again.
        QString s =
            t("  FOR SELECT ASORT, DATA, COALESCE(SP, 0), COALESCE(CENA, 0), COALESCE(WART_SP, 0) FROM "
              "$KAMA\n"
              "      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 2\n"
              "      INTO :XASORT, :XDATA, :XQ, :XCENA, :XWART\n"
              "  DO\n"
              "  BEGIN\n") +
            insertLayer(QStringLiteral("P"), QStringLiteral(":XDATA"), QStringLiteral(":XCENA"),
                        QStringLiteral(":XQ"), QStringLiteral(":XQ"), QStringLiteral(":XWART")) +
            t("  END\n"
              "  FOR SELECT ASORT, DATA_DWP, COALESCE(CENA_NETTO, 0), COALESCE(SUM(ILOSC), 0) FROM $MAGA\n"
              "      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1 AND ROBR = 1 AND DATA_DWP + 0 <= "
              ":PLASTDATA\n"
              "      GROUP BY ASORT, DATA_DWP, CENA_NETTO ORDER BY DATA_DWP\n"
              "      INTO :XASORT, :XDATA, :XCENA, :XQ\n"
              "  DO\n"
              "  BEGIN\n") +
            insertLayer(QStringLiteral("P"), QStringLiteral(":XDATA"), QStringLiteral(":XCENA"),
                        QStringLiteral(":XQ"), QStringLiteral(":XQ"), QStringLiteral(":XQ * :XCENA")) +
            QStringLiteral("  END\n");
        // Returns and issues share one loop, so a return is available just to the lines that come
        // after it in this order. The condition 1 = 1 fills the place where lineCursor needs one.
        s += lineCursor(QStringLiteral("1 = 1"), QStringLiteral("DATA_DWP, FANO, NUMFAK, BYLO, KLUCZ"));
        // A line is a stock count, a return or an issue, tested in that order. A return is priced
        // as a whole: by its own price, by the corrected document, by the oldest layer with a
        // price, or by the purchase price. With that oldest layer at 10.00, a return of -4 adds a
        // layer of 4 with its date and gets -40.00. Lines are found by key and written even if
        // nothing changed. A zero quantity ends with value and price 0.
        s +=
            t("    IF (XTYPASORT > 1) THEN\n"
              "      UPDATE $MAGA SET WART_ZAK = WARTOSC, CENA_ZAKUPU = CENA WHERE KLUCZ = :XKLUCZ;\n"
              "    ELSE IF (XDATADWP <= PLASTDATA AND NOT (TOINW = 1 AND XFANO = 888 AND XDATADWP = "
              "PLASTDATA)) THEN\n"
              "    BEGIN\n"
              "      XM = IIF(XNETTO <> 0, XNETTO, XCENAL);\n"
              "      XR = XILOSC;\n"
              "      XA = 0;\n"
              "      XL = 0;\n"
              "      IF (XFANO = 888 AND XR <> 0) THEN\n"
              "      BEGIN\n"
              "        XA = XWZAK;\n"
              "        XL = XWZAK / XILOSC;\n"
              "        XKL = NULL;\n"
              "        SELECT FIRST 1 KLUCZYK FROM TFIFOMAG WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG\n"
              "          AND ASORT = :XASORT AND CENA = :XL AND ILOSC > 0 ORDER BY DATA, WSK8, CENA, KLUCZYK "
              "INTO :XKL;\n"
              "        IF (XKL IS NOT NULL) THEN\n"
              "          UPDATE TFIFOMAG SET ILOSC = ILOSC - :XR, WARTOSC = (ILOSC - :XR) * CENA WHERE "
              "KLUCZYK = :XKL;\n"
              "        ELSE\n"
              "        BEGIN\n"
              "          XQ = -XR;\n") +
            insertLayer(QStringLiteral("P1"), QStringLiteral(":XDATADWP"), QStringLiteral(":XL"),
                        QStringLiteral(":XQ"), QStringLiteral("0"), QStringLiteral(":XQ * :XL")) +
            t("        END\n"
              "      END\n"
              "      ELSE IF (XR < 0) THEN\n"
              "      BEGIN\n"
              "        XFOUND = 0;\n"
              "        IF (XFANO = 2 AND XZAK2 <> 0 AND EXTRACT(MONTH FROM XDATAFAKOR) <> EXTRACT(MONTH FROM "
              "XDATADWP)) THEN\n"
              "        BEGIN\n"
              "          XP = XZAK2;\n"
              "          XFOUND = 1;\n"
              "        END\n"
              "        ELSE IF (XFANO = 2 AND TRIM(COALESCE(XNUMPOFAK, '')) <> '') THEN\n"
              "        BEGIN\n"
              "          XFKW = 0;\n"
              "          XFKI = 0;\n"
              "          IF (EXTRACT(YEAR FROM XDATAFAKOR) = EXTRACT(YEAR FROM XDATADWP)) THEN\n"
              "            EXECUTE PROCEDURE $FIFOKOR(:XKOD, :XNUMPOFAK, :XASORT) RETURNING_VALUES :XFKW, "
              ":XFKI;\n"
              "          ELSE\n"
              "          BEGIN\n"
              "            EXECUTE STATEMENT ('EXECUTE PROCEDURE $FIFOKORP(?, ?, ?)') (:XKOD, :XNUMPOFAK, "
              ":XASORT)\n"
              "              INTO :XFKW, :XFKI;\n"
              "            WHEN ANY DO\n"
              "            BEGIN\n"
              "              XFKW = 0;\n"
              "              XFKI = 0;\n"
              "            END\n"
              "          END\n"
              "          IF (COALESCE(XFKI, 0) <> 0) THEN\n"
              "          BEGIN\n"
              "            XP = XFKW / XFKI;\n"
              "            XFOUND = 1;\n"
              "          END\n"
              "        END\n"
              "        XQ = -XR;\n"
              "        IF (XFOUND = 1) THEN\n"
              "        BEGIN\n"
              "          XA = ROUND(XR * XP, 2);\n") +
            insertLayer(QStringLiteral("P2"), QStringLiteral(":XDATADWP"), QStringLiteral(":XP"),
                        QStringLiteral(":XQ"), QStringLiteral("0"), QStringLiteral("ROUND(:XQ * :XP, 2)")) +
            QStringLiteral(
                "        END\n"
                "        ELSE\n"
                "        BEGIN\n"
                "          XP = 0;\n"
                "          SELECT FIRST 1 CENA, DATA FROM TFIFOMAG WHERE KOMPUTER = :PKOMP AND MAGAZYN = "
                ":PMAG\n"
                "            AND ASORT = :XASORT AND CENA <> 0 ORDER BY DATA, WSK8, CENA INTO :XP, :XLDATA;\n"
                "          IF (XP <> 0) THEN\n"
                "          BEGIN\n") +
            insertLayer(QStringLiteral("P2"), QStringLiteral(":XLDATA"), QStringLiteral(":XP"),
                        QStringLiteral(":XQ"), QStringLiteral("0"), QStringLiteral(":XQ * :XP")) +
            QStringLiteral("          END\n"
                           "          ELSE\n"
                           "          BEGIN\n") +
            fallbackPrice(QStringLiteral("XP")) +
            insertLayer(QStringLiteral("PC1"), QStringLiteral(":PLASTDATA"), QStringLiteral(":XP"),
                        QStringLiteral(":XQ"), QStringLiteral("0"), QStringLiteral(":XQ * :XP")) +
            QStringLiteral("          END\n"
                           "          XA = XA + XR * XP;\n"
                           "        END\n"
                           "      END\n"
                           "      ELSE\n"
                           "      BEGIN\n") +
            fifoScan(false) +
            QStringLiteral("          XA = XA + XR * XL;\n"
                           "          XQ = -XR;\n") +
            insertLayer(QStringLiteral("PC3"), QStringLiteral(":PLASTDATA"), QStringLiteral(":XL"),
                        QStringLiteral(":XQ"), QStringLiteral("0"), QStringLiteral(":XQ * :XL")) +
            t("        END\n"
              "      END\n"
              "      XA = ROUND(XA, 2);\n"
              "      IF (XILOSC = 0) THEN\n"
              "      BEGIN\n"
              "        XP = 0;\n"
              "        XA = 0;\n"
              "      END\n"
              "      ELSE\n"
              "        XP = XA / XILOSC;\n"
              "      UPDATE $MAGA SET WART_ZAK = :XA, CENA_ZAKUPU = :XP WHERE KLUCZ = :XKLUCZ;\n"
              "    END\n"
              "  END\n");
        return s;
    }

    // The order is part of the method. Returns are matched against untouched receipt layers,
    // issues then use receipts and returns alike, and the values from links can be taken only once
    // the issues have written them.
    QString fifoMode() const {
        QString s;
        // Changes stored opening rows, so it is kept to the warehouse run with recorded prices and
        // must come before those rows are read.
        if (recordedPrice()) s += leavingOpeningLayers();
        s += openingLayers() + receiptLayers() + negativeReceiptLayers() + returnsPass() + issuesPass() +
             linkedValues();
        return s;
    }

    // Mode 2: a layer per batch, price and date of the opening stock and of the month's lines.
    QString batchMode() const {
        // XSERIAL is set for each row in both variants, and to NULL before the look-up, so that a
        // batch without a serial number does not inherit the one before it.
        const QString serial =
            core::UsesCatalogueNumbers() && !older_
                ? QStringLiteral(
                      "      XSERIAL = NULL;\n"
                      "      SELECT FIRST 1 NR_SERYJNY FROM NRSERYJNY WHERE ASORT = :XASORT AND PARTIA = "
                      ":XPARTIA INTO :XSERIAL;\n"
                      "      XSERIAL = COALESCE(XSERIAL, '');\n")
                : QStringLiteral("      XSERIAL = '';\n");
        // The same text serves both loops below, so both must fill XASORT, XDATA, XCENA, XPARTIA,
        // XQ and XQ2. The origin is empty because the batch takes its place in PARTIA.
        const QString layer =
            valueOf(QStringLiteral("XQ"), QStringLiteral("XCENA"), QStringLiteral("XWART")) + serial +
            insertLayer(QString(), QStringLiteral(":XDATA"), QStringLiteral(":XCENA"), QStringLiteral(":XQ"),
                        QStringLiteral(":XQ"), QStringLiteral(":XWART"), QStringLiteral("0"),
                        QStringLiteral(":XQ2"), QStringLiteral(":XPARTIA"), QStringLiteral(":XSERIAL"));
        // The factor 3 - 2 * ROBR is 1 for ROBR 1 and -1 for ROBR 2, so 10 in and 4 out of one
        // batch, price and date give a single layer of 6, and a group that adds up to 0 gives
        // none. Opening stock and movements are not set off against each other: an opening 10 and
        // an issue of 4 stand as layers of 10 and -4.
        return t("    FOR SELECT ASORT, COALESCE(CENA, 0), PARTIA, DATA, SUM(SP), COALESCE(SUM(SP2), 0) FROM "
                 "$KAMA\n"
                 "        WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 2\n"
                 "        GROUP BY ASORT, CENA, PARTIA, DATA HAVING COALESCE(SUM(SP), 0) <> 0\n"
                 "        INTO :XASORT, :XCENA, :XPARTIA, :XDATA, :XQ, :XQ2\n"
                 "    DO\n"
                 "    BEGIN\n") +
               layer +
               t("    END\n"
                 "    FOR SELECT ASORT, DATA_PART, PARTIA, COALESCE(CENA_ZAKUPU, 0), SUM(ILOSC * (3 - 2 * "
                 "ROBR)),\n"
                 "        COALESCE(SUM(ILOSC2 * (3 - 2 * ROBR)), 0) FROM $MAGA\n"
                 "        WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1 AND DATA_DWP + 0 <= "
                 ":PLASTDATA\n"
                 "        GROUP BY ASORT, DATA_PART, PARTIA, CENA_ZAKUPU\n"
                 "        HAVING COALESCE(SUM(ILOSC * (3 - 2 * ROBR)), 0) <> 0\n"
                 "        INTO :XASORT, :XDATA, :XPARTIA, :XCENA, :XQ, :XQ2\n"
                 "    DO\n"
                 "    BEGIN\n") +
               layer + QStringLiteral("    END\n");
    }

    // Mode 3: the stock valued at evidence prices, one layer per item.
    QString evidenceLayers() const {
        // TSTANMAG1 serves as a worktable and is cleared before use, in case an earlier run left
        // rows, and again at the end. An item's opening stock and its movements up to PLASTDATA go
        // in as separate rows and are summed afterwards, so an item found on one side alone is
        // still included: 20 and -5 give one layer of 15. An item without an evidence price gets
        // price 0.
        return t("    DELETE FROM TSTANMAG1 WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG;\n"
                 "    INSERT INTO TSTANMAG1 (KOMPUTER, MAGAZYN, ASORT, TYP, KLUCZYK, CENA, ILOSC1, ILOSC2)\n"
                 "      SELECT :PKOMP, :PMAG, ASORT, 0, GEN_ID(GEN_FIFO, 1), 0, COALESCE(SUM(SP), 0), "
                 "COALESCE(SUM(SP2), 0)\n"
                 "      FROM $KAMA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1 GROUP BY ASORT;\n"
                 "    INSERT INTO TSTANMAG1 (KOMPUTER, MAGAZYN, ASORT, TYP, KLUCZYK, CENA, ILOSC1, ILOSC2)\n"
                 "      SELECT :PKOMP, :PMAG, ASORT, 0, GEN_ID(GEN_FIFO, 1), 0,\n"
                 "        COALESCE(SUM(ILOSC * (3 - 2 * ROBR)), 0), COALESCE(SUM(ILOSC2 * (3 - 2 * ROBR)), "
                 "0)\n"
                 "      FROM $MAGA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = 1 AND DATA_DWP + 0 "
                 "<= "
                 ":PLASTDATA\n"
                 "      GROUP BY ASORT;\n"
                 "    FOR SELECT ASORT, SUM(ILOSC1), SUM(ILOSC2) FROM TSTANMAG1 WHERE KOMPUTER = :PKOMP AND "
                 "MAGAZYN = "
                 ":PMAG\n"
                 "        GROUP BY ASORT INTO :XASORT, :XQ, :XQ2\n"
                 "    DO\n"
                 "    BEGIN\n"
                 "      XCENA = NULL;\n"
                 "      SELECT FIRST 1 CENA FROM P_LASTCEWID(:XASORT, :PLASTDATA) INTO :XCENA;\n"
                 "      XCENA = COALESCE(XCENA, 0);\n") +
               valueOf(QStringLiteral("XQ"), QStringLiteral("XCENA"), QStringLiteral("XWART")) +
               insertLayer(QStringLiteral("P"), QStringLiteral(":PLASTDATA"), QStringLiteral(":XCENA"),
                           QStringLiteral(":XQ"), QStringLiteral(":XQ"), QStringLiteral(":XWART"),
                           QStringLiteral("0"), QStringLiteral(":XQ2")) +
               QStringLiteral("    END\n"
                              "    DELETE FROM TSTANMAG1 WHERE KOMPUTER = :PKOMP AND MAGAZYN = :PMAG;\n");
    }

    // Mode 4: evidence prices written onto the month's lines.
    QString evidenceLines() const {
        // Makes no layers. The lines are updated without a condition on date, so those after
        // PLASTDATA are included, at the price valid on PLASTDATA. Where no evidence price exists,
        // 0 replaces the purchase price and value the lines held. Items without a card row of TYPM
        // 1 are not reached.
        return t(
            "    FOR SELECT DISTINCT ASORT FROM $KAMA WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND TYPM = "
            "1\n"
            "        INTO :XASORT\n"
            "    DO\n"
            "    BEGIN\n"
            "      XCENA = NULL;\n"
            "      SELECT FIRST 1 CENA FROM P_LASTCEWID(:XASORT, :PLASTDATA) INTO :XCENA;\n"
            "      XCENA = COALESCE(XCENA, 0);\n"
            "      UPDATE $MAGA SET CENA_EWID = :XCENA, CENA_ZAKUPU = :XCENA, WART_ZAK = :XCENA * ILOSC\n"
            "        WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND ASORT = :XASORT;\n"
            "    END\n");
    }

private:
    // Not owned; the context passed to the constructor has to live as long as this object.
    const Context& c_;
    Scope scope_;
    // Empty when no price column was given, which also switches off the look-up on the item card.
    QString priceColumn_;
    // Chooses two-decimal prices, plain rounding and blank serial numbers; the calling procedure
    // picks olderFifoMode itself.
    bool older_;
};

// The period and the warehouse come first in the valuation procedures. Callers pass arguments by
// position, as P_WYCFIFO1DOK does, so parameters added after these must keep their order.
Statement valuationHead(const Context& c, const char* name) {
    Statement s(c.yearName(QString::fromLatin1(name)));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode);
    return s;
}

} // namespace

// Builds the monthly valuation of a whole warehouse, with PFIFO choosing one of four modes.
QString P_WYCFIFO1XM(const Context& c, const QString& purchasePriceNumber) {
    const FifoText f(c, Scope::Warehouse, purchasePriceNumber);
    Statement s = valuationHead(c, "P_WYCFIFO1XM");
    s.param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PLASTDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("TOINW"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("KASUJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PFIFO"), QStringLiteral("DOM_INT"));
    f.declare(s);
    // The prologue stands before the choice of mode, so KASUJ = 1 clears the layers even when
    // PFIFO names none of the modes. The totals run for modes 1 and 2 alone.
    s.line(f.prologue())
        .line(QStringLiteral("  IF (PFIFO = 1) THEN\n  BEGIN"))
        .line(f.fifoMode())
        .line(QStringLiteral("  END\n  ELSE IF (PFIFO = 2) THEN\n  BEGIN"))
        .line(f.batchMode())
        .line(QStringLiteral("  END\n  ELSE IF (PFIFO = 3) THEN\n  BEGIN"))
        .line(f.evidenceLayers())
        .line(QStringLiteral("  END\n  ELSE IF (PFIFO = 4) THEN\n  BEGIN"))
        .line(f.evidenceLines())
        .line(QStringLiteral("  END\n  IF (PFIFO IN (1, 2)) THEN\n  BEGIN"))
        .line(f.totals())
        .line(QStringLiteral("  END"));
    return s.text();
}

// The older valuation with the same parameters as P_WYCFIFO1XM. It shares modes 2 to 4 with it,
// but rounds by the older rules.
QString P_WYCFIFO1M(const Context& c, const QString& purchasePriceNumber) {
    const FifoText f(c, Scope::Warehouse, purchasePriceNumber, true);
    Statement s = valuationHead(c, "P_WYCFIFO1M");
    s.param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PLASTDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("TOINW"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("KASUJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PFIFO"), QStringLiteral("DOM_INT"));
    f.declare(s);
    // Repeats the key step and the delete without the prologue, since this version does not
    // re-price lines and so needs nothing from KIERUNKI. No totals are written to the cards in any
    // mode.
    s.line(QStringLiteral("  XKLUCZYK = GEN_ID(GEN_FIFO, 1);\n"
                          "  IF (XKLUCZYK > 2000000000) THEN\n"
                          "    XKLUCZYK = GEN_ID(GEN_FIFO, -XKLUCZYK);\n"
                          "  IF (KASUJ = 1) THEN\n"
                          "    DELETE FROM TFIFOMAG WHERE KOMPUTER = :PKOMP;\n"
                          "  IF (PFIFO = 1) THEN\n  BEGIN"))
        .line(f.olderFifoMode())
        .line(QStringLiteral("  END\n  ELSE IF (PFIFO = 2) THEN\n  BEGIN"))
        .line(f.batchMode())
        .line(QStringLiteral("  END\n  ELSE IF (PFIFO = 3) THEN\n  BEGIN"))
        .line(f.evidenceLayers())
        .line(QStringLiteral("  END\n  ELSE IF (PFIFO = 4) THEN\n  BEGIN"))
        .line(f.evidenceLines())
        .line(QStringLiteral("  END"));
    return s.text();
}

// Values one item and stores the result on its lines and its card. It has no PFIFO parameter, so
// the pieces used in this scope must not mention it.
QString P_WYCFIFO1ASXM(const Context& c, const QString& purchasePriceNumber) {
    const FifoText f(c, Scope::Item, purchasePriceNumber);
    Statement s = valuationHead(c, "P_WYCFIFO1ASXM");
    s.param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PLASTDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("TOINW"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("KASUJ"), QStringLiteral("DOM_INT"));
    f.declare(s);
    // The prologue leaves the procedure at once unless the warehouse has METODA 1, so neither
    // lines nor totals change in that case.
    s.line(f.prologue()).line(f.fifoMode()).line(f.totals());
    return s.text();
}

// Values one item and then answers what a further quantity would cost from the layers that remain.
// It is read with SELECT, as it returns its row by SUSPEND.
QString P_WYCENAFIFO1AS(const Context& c, const QString& purchasePriceNumber) {
    const FifoText f(c, Scope::ItemPrice, purchasePriceNumber);
    Statement s = valuationHead(c, "P_WYCENAFIFO1AS");
    s.param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PILOSC"), QStringLiteral("NUMERIC(12,3)"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PLASTDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("TOINW"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("KASUJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PFIFO"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PPACZKA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("MWARTZAK"), QStringLiteral("NUMERIC(10,2)"));
    f.declare(s);
    // Mode 11 differs from mode 1 in two ways: the lines of document PPACZKA are passed over, and
    // the card totals are left alone. The item's other lines still get their purchase value and
    // price stored in both modes.
    s.line(f.prologue())
        .line(QStringLiteral("  IF (PFIFO IN (1, 11)) THEN\n  BEGIN"))
        .line(f.fifoMode())
        .line(f.priceOfQuantity())
        .line(QStringLiteral("  END\n  IF (PFIFO = 1) THEN\n  BEGIN"))
        .line(f.totals())
        .line(QStringLiteral("  END"));
    return s.text();
}

// Values again the items on one document, line by line in key order. An item that stands on
// several lines is valued once for each, up to each line's date.
QString P_WYCFIFO1DOK(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_WYCFIFO1DOK")));
    s.param(QStringLiteral("PNR_PACZKI"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XMAG"), c.types.warehouseCode)
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XKASUJ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XWART"), QStringLiteral("NUMERIC(10,2)"));
    // Each line values its item again, up to the line's own date.
    s.line(WithYearTables(
        c, "  XKASUJ = 1;\n"
           "  FOR SELECT ROKMC, MAGAZYN, ASORT, DATA_DWP FROM $MAGA WHERE NR_PACZKI = :PNR_PACZKI\n"
           "      ORDER BY KLUCZ INTO :XROKMC, :XMAG, :XASORT, :XDATA\n"
           "  DO\n"
           "  BEGIN"));
    // In the first variant KASUJ is 1 in each call, so each line starts from an empty set of
    // layers. In the other, XKASUJ is 1 for the first line and 0 afterwards. There the quantity 0
    // means that nothing extra is priced: the procedure returns no row, runs through to its
    // totals, and XWART is not used.
    if (core::IsImmediateFifo())
        s.line(c.yearName(QStringLiteral("    EXECUTE PROCEDURE P_WYCFIFO1ASXM")) +
               QStringLiteral("(:XROKMC, :XMAG, :XASORT, :PKOMP, :XDATA, 0, 1);"));
    else
        s.line(QStringLiteral("    SELECT FIRST 1 MWARTZAK FROM ") +
               c.yearName(QStringLiteral("P_WYCENAFIFO1AS")) +
               QStringLiteral("(:XROKMC, :XMAG, :XASORT, 0, :PKOMP, :XDATA, 0, :XKASUJ, 1, 0) INTO :XWART;\n"
                              "    XKASUJ = 0;"));
    s.line(QStringLiteral("  END"));
    return s.text();
}

} // namespace server::trade
