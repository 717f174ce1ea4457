// Stock level views: a warehouse's month item by item, an item's layers, its
// card line by line and day by day with a running balance, and the purchase
// documents its present stock came from.
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/StockProcedureTexts.h"

#include <QRegularExpression>
#include <exception>
#include <utility>

namespace server::trade {

namespace {

// Quantities carry three decimals and money two in the views below. Prices that need four decimals
// are typed where they are declared, so changing these two does not touch them.
const QString kViewQty = QStringLiteral("NUMERIC(12,3)");
const QString kViewMoney = QStringLiteral("NUMERIC(12,2)");

// X = ROUND(X, 2) half away from zero, through the shared cents fragment.
QString viewRoundToCents(const QString& var) {
    // The shared fragment works on hundredths, so the value is multiplied by 100 first: 12.345
    // becomes 1234.5 and comes back as 12.35. The variable is overwritten, which is why callers
    // hand in a scratch variable such as XV and copy the result out.
    return QStringLiteral("      ") + var + QStringLiteral(" = ") + var + QStringLiteral(" * 100;\n") +
           schema::AppendRoundToCentsSql(var, var) + u'\n';
}

} // namespace

// Receipts have ROBR 1 and issues 2, so within one day this order lists receipts first. From a
// stock of 0, a receipt of 5 and an issue of 5 on the same day show balances of 5 and 0, not -5
// and 0. KLUCZ comes last to settle ties.
const char* const kDefaultStockCardOrder = "data_Dwp,robr,fano,numfak,bylo,DATA_PART,klucz";

// Turns the setting into an ORDER BY list, or gives the default order for the whole card if a
// single part fails; valid parts are not kept on their own. "numfak desc, KLUCZ" becomes "NUMFAK
// DESC,KLUCZ" when both are columns. An empty setting or a trailing comma yields an empty part,
// which does not match, and so also ends in the default. The result is pasted into SQL text, so
// nothing may get past this check unmatched.
QString StockCardOrder(const QString& setting, const std::function<bool(const QString&)>& isColumn) {
    // The pattern has to match the whole part: one plain name, then optionally ASC or DESC after a
    // space. Expressions, quoted names, numbers and NULLS LAST do not match.
    static const QRegularExpression item(QRegularExpression::anchoredPattern(QStringLiteral(
                                             "\\s*([A-Za-z_][A-Za-z0-9_$]*)(?:\\s+(ASC|DESC))?\\s*")),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList parts;
    for (const QString& p : setting.split(u',')) {
        const QRegularExpressionMatch m = item.match(p);
        // The name is looked up in upper case because Firebird stores unquoted identifiers that
        // way.
        if (!m.hasMatch() || !isColumn(m.captured(1).toUpper()))
            return QString::fromLatin1(kDefaultStockCardOrder);
        QString one = m.captured(1).toUpper();
        if (!m.captured(2).isEmpty()) one += u' ' + m.captured(2).toUpper();
        parts << one;
    }
    return parts.isEmpty() ? QString::fromLatin1(kDefaultStockCardOrder) : parts.join(u',');
}

// Builds the text of the view that returns one row for each TYPM 1 row of a warehouse's month. For
// each row it looks up the card, works out the values and closing stock, then adds what PMETODA
// asks for: reservations and orders for 2, values at the evidence price for 3. The switches and
// the price columns in prices decide which lines go into the text, so a column must be added under
// the same condition where it is returned, selected and reset.
QString P_VIEWKAMA(const Context& c, const StockViewPrices& prices) {
    // The switches are read while the text is built, so a changed switch has no effect on an
    // existing procedure until its text is built and submitted again.
    const bool catalogue = core::UsesCatalogueNumbers(), kits = core::UsesProductKits(),
               mcs = core::UsesModelColourSize(), mobile = core::UsesMobileStockTable(),
               purchaseAndShop = core::ShowsPurchaseAndShopPrices();
    Statement s(c.yearName(QStringLiteral("P_VIEWKAMA")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PZAKLAD"), QStringLiteral("VARCHAR(3)"), QStringLiteral("''"));
    s.returns(QStringLiteral("ROKMC"), QStringLiteral("VARCHAR(7)"))
        .returns(QStringLiteral("MAGAZYN"), c.types.warehouseCode)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("ASORTP"), c.types.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("NAZWA2"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("GRUPA"), Varchar(c.types.goodsGroupWidth))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("CENA_EWID"), kViewMoney);
    for (const char* q : {"SP", "SK", "PRZYCHODY", "ROZCHODY", "SP2", "SK2", "PILOSC2", "RILOSC2"})
        s.returns(QString::fromLatin1(q), kViewQty);
    s.returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(12,4)"));
    for (const char* v : {"WART_SP", "WART_PRZ", "WART_ROZCH", "WART_SK"})
        s.returns(QString::fromLatin1(v), kViewMoney);
    for (const char* q : {"ZAMOWIONO", "REZERWA", "STAN_MIN", "STAN_KONC", "ROZNICA"})
        s.returns(QString::fromLatin1(q), kViewQty);
    s.returns(QStringLiteral("IDEC"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("CENA2"), kViewMoney)
        .returns(QStringLiteral("WART_STK2"), kViewMoney);
    // Optional columns sit in the middle of the list and shift those after them. CENA_NZ and the
    // columns that follow it change position with the switches, so readers should go by name.
    if (catalogue)
        s.returns(QStringLiteral("NR_KAT"), QStringLiteral("VARCHAR(25)"))
            .returns(QStringLiteral("ZAMIENNIK"), QStringLiteral("VARCHAR(25)"))
            .returns(QStringLiteral("TABLICA"), QStringLiteral("VARCHAR(15)"))
            .returns(QStringLiteral("POLKA"), QStringLiteral("VARCHAR(15)"))
            .returns(QStringLiteral("NR_BUD"), QStringLiteral("VARCHAR(3)"));
    if (kits) s.returns(QStringLiteral("STAN_KPL"), kViewQty);
    if (mcs)
        s.returns(QStringLiteral("R_R_P"), QStringLiteral("VARCHAR(15)"))
            .returns(QStringLiteral("KOD_KOLOR"), c.types.invoiceNumber)
            .returns(QStringLiteral("ROZMIAR"), QStringLiteral("VARCHAR(10)"))
            .returns(QStringLiteral("MODEL"), QStringLiteral("VARCHAR(10)"));
    // These four are returned on every installation. Where the switch behind one is off, it keeps
    // the 0 set in the procedure body.
    s.returns(QStringLiteral("CENA_NZ"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("CENA_NS"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("ILOSC_ZLEC"), kViewQty)
        .returns(QStringLiteral("CZAS_REAL"), QStringLiteral("DOM_INT"));
    // XMETODA is the METODA of the warehouse from KIERUNKI, while PMETODA is the caller's choice;
    // the conditions below test both. XCENA_EWID keeps four decimals for the valuation, and the
    // returned CENA_EWID is cut to two.
    s.declare(QStringLiteral("XCZY_MWG"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XMETODA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XV"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XCENA_EWID"), QStringLiteral("NUMERIC(15,4)"));
    if (mcs) {
        s.declare(QStringLiteral("XRZAD"), QStringLiteral("VARCHAR(5)"))
            .declare(QStringLiteral("XREGAL"), QStringLiteral("VARCHAR(5)"))
            .declare(QStringLiteral("XPOLKA"), QStringLiteral("VARCHAR(15)"));
    }

    // In Firebird a SELECT INTO without a row leaves its variables alone, hence the values set
    // before the KIERUNKI and card lookups: a warehouse not listed there works with 0, and an item
    // without a card does not show the name of the row before. The sums are read through COALESCE
    // because one NULL would make SK or WART_SK NULL as well.
    s.line(WithYearTables(c, R"(  CENA_NZ = 0; CENA_NS = 0; CZAS_REAL = 0; WART_STK2 = 0;
  XCZY_MWG = 0; XMETODA = 0;
  SELECT FIRST 1 COALESCE(CZY_MWG, 0), COALESCE(METODA, 0) FROM KIERUNKI WHERE KIERUNEK = :PMAG
    INTO :XCZY_MWG, :XMETODA;
  FOR SELECT ROKMC, MAGAZYN, ASORT, COALESCE(SP, 0), COALESCE(PRZYCHODY, 0), COALESCE(ROZCHODY, 0),
      COALESCE(SP2, 0), COALESCE(PILOSC2, 0), COALESCE(RILOSC2, 0), COALESCE(CENA, 0), COALESCE(WART_SP, 0),
      COALESCE(WART_PRZ, 0), COALESCE(WART_ROZCH, 0), COALESCE(CENA2, 0)
    FROM $KAMA WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG
    INTO :ROKMC, :MAGAZYN, :ASORT, :SP, :PRZYCHODY, :ROZCHODY, :SP2, :PILOSC2, :RILOSC2, :CENA, :WART_SP,
      :WART_PRZ, :WART_ROZCH, :CENA2
  DO
  BEGIN
    IF (SP = 0) THEN CENA = 0;
    NAZWA = NULL; NAZWA2 = NULL; GRUPA = NULL; JM = NULL; ASORTP = NULL; STAN_MIN = 0; XCENA_EWID = 0;)"));
    // The product and into lists must grow together, with the same number of entries in the same
    // order; otherwise Firebird refuses the procedure or a value lands in the wrong variable.
    QString product = QStringLiteral("NAZWA, NAZWA2, GRUPA, JM, ASORTP, COALESCE(ZAPAS, 0)");
    QString into = QStringLiteral(":NAZWA, :NAZWA2, :GRUPA, :JM, :ASORTP, :STAN_MIN");
    // The number completes the column name, so "2" reads CENA_2. Without a number XCENA_EWID stays
    // at the 0 set for each row, and values at the evidence price come out as 0.
    if (!prices.evidence.isEmpty()) {
        product += QStringLiteral(", COALESCE(CENA_") + prices.evidence + QStringLiteral(", 0)");
        into += QStringLiteral(", :XCENA_EWID");
    }
    if (purchaseAndShop) {
        // Reset per row: an item missing from the card shows no price of the row before.
        s.line(QStringLiteral("    CENA_NZ = 0; CENA_NS = 0;"));
        // The comma operator keeps both appends under the one if; splitting them into two
        // statements without braces would leave the second one unconditional.
        if (prices.purchase)
            product += QStringLiteral(", COALESCE(CENA_1, 0)"), into += QStringLiteral(", :CENA_NZ");
        if (prices.shop)
            product += QStringLiteral(", COALESCE(CENA_3, 0)"), into += QStringLiteral(", :CENA_NS");
    }
    // With both switches on, this branch wins over the catalogue one. The card's POLKA then goes
    // to XPOLKA for R_R_P, and NR_KAT, ZAMIENNIK and TABLICA stay NULL from the reset below.
    if (mcs) {
        s.line(QStringLiteral("    CZAS_REAL = 0; XRZAD = ''; XREGAL = ''; XPOLKA = ''; ROZMIAR = NULL; "
                              "MODEL = NULL; KOD_KOLOR = NULL;"));
        product += QStringLiteral(", COALESCE(CZAS_REAL, 0), RZAD, REGAL, POLKA, ROZMIAR, MODEL, KOD_KOLOR");
        into += QStringLiteral(", :CZAS_REAL, :XRZAD, :XREGAL, :XPOLKA, :ROZMIAR, :MODEL, :KOD_KOLOR");
    } else if (catalogue) {
        product += QStringLiteral(", NR_KAT, ZAMIENNIK, TABLICA, POLKA, NR_BUD");
        into += QStringLiteral(", :NR_KAT, :ZAMIENNIK, :TABLICA, :POLKA, :NR_BUD");
    }
    // This reset still runs ahead of the card lookup: product and into are only strings so far and
    // enter the text with the next s.line.
    if (catalogue)
        s.line(QStringLiteral(
            "    NR_KAT = NULL; ZAMIENNIK = NULL; TABLICA = NULL; POLKA = NULL; NR_BUD = NULL;"));
    s.line(QStringLiteral("    SELECT FIRST 1 ") + product + QStringLiteral(" FROM ") +
           c.yearName(QStringLiteral("KARTAS")) + QStringLiteral("\n      WHERE ASORT = :ASORT INTO ") +
           into + u';');
    // The shelf depends on PZAKLAD, so NR_BUD and POLKA read from the card are dropped first. An
    // item without a row in ASO_POLKI for that ZAKLAD returns NULL for both, not the values of its
    // card.
    if (catalogue)
        s.line(QStringLiteral(
            "    NR_BUD = NULL; POLKA = NULL;\n"
            "    SELECT FIRST 1 NR_BUD, POLKA FROM ASO_POLKI WHERE ASORT = :ASORT AND ZAKLAD = "
            ":PZAKLAD\n"
            "      INTO :NR_BUD, :POLKA;"));
    // For warehouses with METODA 2 the month's values are summed again from the documents at
    // WART_ZAK. ROBR works as a switch: 2 - ROBR is 1 for a receipt and 0 for an issue, and ROBR -
    // 1 the reverse, so a receipt of 50.00 and an issue of 30.00 give WART_PRZ 50.00 and
    // WART_ROZCH 30.00. This must come before WART_SK is computed from them.
    s.line(WithYearTables(c, R"(    CENA_EWID = XCENA_EWID;
    IDEC = 0;
    SELECT FIRST 1 COALESCE(ILMPP, 0) FROM JM WHERE KOD = :JM INTO :IDEC;
    IF (COALESCE(TRIM(ASORTP), '') = '') THEN ASORTP = ASORT;
    IF (XMETODA = 2) THEN
    BEGIN
      WART_PRZ = NULL; WART_ROZCH = NULL;
      SELECT SUM(WART_ZAK * (2 - ROBR)), SUM(WART_ZAK * (ROBR - 1)) FROM $MAGA
        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT
        INTO :WART_PRZ, :WART_ROZCH;
      WART_PRZ = COALESCE(WART_PRZ, 0); WART_ROZCH = COALESCE(WART_ROZCH, 0);
    END)"));
    // The factor 3 - 2 * ROBR is +1 for ROBR 1 and -1 for ROBR 2, so 8 and 3 give 5. A SUM over no
    // rows is NULL, hence the COALESCE.
    if (kits)
        s.line(QStringLiteral("    STAN_KPL = NULL;\n"
                              "    SELECT SUM(ILOSC * (3 - 2 * ROBR)) FROM KOMPLETY\n"
                              "      WHERE ASORT = :ASORT AND MAGAZYN = :PMAG AND WSK = 0 INTO :STAN_KPL;\n"
                              "    STAN_KPL = COALESCE(STAN_KPL, 0);"));
    // Closing figures are computed, not read: SP 10, PRZYCHODY 5 and ROZCHODY 3 give SK 12. The
    // zeros and STAN_KONC = SK are the result for a PMETODA that adds nothing, and they keep
    // amounts of the previous item out of this row.
    s.line(QStringLiteral(R"(    SK = SP + PRZYCHODY - ROZCHODY;
    SK2 = SP2 + PILOSC2 - RILOSC2;
    WART_SK = WART_SP + WART_PRZ - WART_ROZCH;
    REZERWA = 0; ZAMOWIONO = 0; ILOSC_ZLEC = 0;
    STAN_KONC = SK;)"));
    // Needs SK, so it may only be placed after the closing figures. It lowers STAN_KONC by the
    // reservations, but not by ZAMOWIONO: SK 12 with REZERWA 4 and ZAMOWIONO 5 leaves 8.
    const QString reservations = QStringLiteral(R"(      REZERWA = NULL; ZAMOWIONO = NULL;
      SELECT SUM(REZERWA) FROM KZAMSPRZ WHERE MAGAZYN = :PMAG AND ASORT = :ASORT INTO :REZERWA;
      SELECT SUM(ILOSC) FROM ZAMSPRZ WHERE MAGAZYN = :PMAG AND ASORT = :ASORT AND WSK = 0 AND TYP < 4
        INTO :ZAMOWIONO;
      REZERWA = COALESCE(REZERWA, 0); ZAMOWIONO = COALESCE(ZAMOWIONO, 0);
      STAN_KONC = SK - REZERWA;
)");
    // Replaces four values by quantity times XCENA_EWID. Each is rounded on its own, so WART_SK
    // can differ by a cent from the sum of the others: at 0.335, an SP of 1 and a PRZYCHODY of 1
    // give 0.34 each, while an SK of 2 gives 0.67.
    QString atEvidence;
    for (const auto& [target, source] :
         {std::pair{"WART_PRZ", "PRZYCHODY"}, std::pair{"WART_ROZCH", "ROZCHODY"}, std::pair{"WART_SP", "SP"},
          std::pair{"WART_SK", "SK"}})
        atEvidence += QStringLiteral("      XV = ") + QString::fromLatin1(source) +
                      QStringLiteral(" * XCENA_EWID;\n") + viewRoundToCents(QStringLiteral("XV")) +
                      QStringLiteral("      ") + QString::fromLatin1(target) + QStringLiteral(" = XV;\n");
    // The two sums run once per item, so they are left to the methods that show them.
    s.line(QStringLiteral("    IF (PMETODA = 2) THEN\n    BEGIN\n") + reservations +
           QStringLiteral("    END"));
    // PMETODA 3 differs by installation. With model, colour and size it also reads reservations,
    // takes open ZLEC_WG quantities when CZY_MWG is 1, and values at the evidence price only if
    // the warehouse has METODA 3. Elsewhere it values every row that way and reads no
    // reservations. R_R_P is built for any PMETODA: A, 2 and 5 give A-2-5, and three blank parts
    // give two dashes.
    if (mcs)
        s.line(QStringLiteral("    IF (PMETODA = 3) THEN\n    BEGIN\n") + reservations +
               QStringLiteral("      IF (XCZY_MWG = 1) THEN\n      BEGIN\n"
                              "        ILOSC_ZLEC = NULL;\n"
                              "        SELECT SUM(ILOSC - ILOSC_ZDANA) FROM ZLEC_WG\n"
                              "          WHERE RODZAJ = 'ZP' AND WSK_END = 0 AND ASORT_WG = :ASORT INTO "
                              ":ILOSC_ZLEC;\n"
                              "        ILOSC_ZLEC = COALESCE(ILOSC_ZLEC, 0);\n      END\n"
                              "      IF (XMETODA = 3) THEN\n      BEGIN\n") +
               atEvidence + QStringLiteral("      END\n    END\n") +
               QStringLiteral(
                   "    R_R_P = TRIM(COALESCE(XRZAD, '')) || '-' || TRIM(COALESCE(XREGAL, '')) || '-' "
                   "|| TRIM(COALESCE(XPOLKA, ''));"));
    else
        s.line(QStringLiteral("    IF (PMETODA = 3) THEN\n    BEGIN\n") + atEvidence +
               QStringLiteral("    END"));
    // Stands after the PMETODA blocks on purpose: a row in MOB_KAMA replaces the ILOSC_ZLEC found
    // there, and an item without one keeps it.
    if (mobile)
        s.line(
            QStringLiteral("    SELECT FIRST 1 STAN FROM MOB_KAMA WHERE ASORT = :ASORT INTO :ILOSC_ZLEC;"));
    // ROZNICA uses ZAMOWIONO, which is 0 unless the reservations block ran, so under other methods
    // it equals SK. SUSPEND hands out the row and must stay the last step of the loop.
    s.line(QStringLiteral("    ROZNICA = SK - ZAMOWIONO;\n    SUSPEND;\n  END"));
    return s.text();
}

// Returns an item's TYPM 2 rows for the month, with both closing quantities computed from opening,
// receipts and issues. The query has no ORDER BY, so a caller that needs the layers by date must
// sort them. CENA is passed on as stored and can be NULL, unlike the quantities.
QString P_VKAMAP(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_VKAMAP")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("CHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(12,4)"));
    for (const char* q : {"SP", "SK", "PRZYCHODY", "ROZCHODY"})
        s.returns(QString::fromLatin1(q), kViewQty);
    s.returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("DOK_ZAK"), c.types.invoiceNumber);
    for (const char* q : {"SP2", "SK2", "PRZYCHODY2", "ROZCHODY2"})
        s.returns(QString::fromLatin1(q), kViewQty);
    s.line(WithYearTables(
        c, R"(  FOR SELECT DATA, CENA, COALESCE(SP, 0), COALESCE(PRZYCHODY, 0), COALESCE(ROZCHODY, 0), PARTIA,
      DOK_ZAK, COALESCE(SP2, 0), COALESCE(PILOSC2, 0), COALESCE(RILOSC2, 0)
    FROM $KAMA WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :PASORT
    INTO :DATA, :CENA, :SP, :PRZYCHODY, :ROZCHODY, :PARTIA, :DOK_ZAK, :SP2, :PRZYCHODY2, :ROZCHODY2
  DO
  BEGIN
    SK = SP + PRZYCHODY - ROZCHODY;
    SK2 = SP2 + PRZYCHODY2 - ROZCHODY2;
    SUSPEND;
  END)"));
    return s.text();
}

// Builds the text of the stock card: the month's document lines of one item, each with the balance
// after it. The balance starts from PSP and PWSP, which the caller supplies, and is carried from
// line to line, so the sort order decides what STAN shows in between, though not where it ends.
// cardOrder goes into the ORDER BY as it stands; pass the default or a result of StockCardOrder.
QString P_VMAGAAS(const Context& c, const QString& cardOrder) {
    const bool kits = core::UsesProductKits(), orders = core::UsesProductionOrderNumbers(),
               sheets = core::UsesSheetDimensions() && core::UsesOrderLineDimensions(),
               batchDates = core::DatesBatchesFromBatchNumber();
    Statement s(c.yearName(QStringLiteral("P_VMAGAAS")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PSP"), kViewQty)
        .param(QStringLiteral("PWSP"), kViewMoney);
    s.returns(QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DATA_DWP"), QStringLiteral("DATE"))
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_DOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("KIERUNEK"), c.types.warehouseCode)
        .returns(QStringLiteral("RODZ_DOK"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("ROBR"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("LOKALIZACJA"), QStringLiteral("VARCHAR(4)"));
    for (const char* q : {"ILOSC", "ILOSC2", "PRZYCHOD", "ROZCHOD", "STAN"})
        s.returns(QString::fromLatin1(q), kViewQty);
    s.returns(QStringLiteral("STAN_WART"), kViewMoney);
    for (const char* p : {"CENA", "CENA_UPUST", "CENA_NETTO", "CENA_BRUTTO"})
        s.returns(QString::fromLatin1(p), QStringLiteral("NUMERIC(12,4)"));
    s.returns(QStringLiteral("WARTOSC"), kViewMoney)
        .returns(QStringLiteral("WART_BRUTTO"), kViewMoney)
        .returns(QStringLiteral("CENA_ZAKUPU"), QStringLiteral("NUMERIC(12,4)"))
        .returns(QStringLiteral("WART_ZAK"), kViewMoney)
        .returns(QStringLiteral("CENA2"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("WARTOSC2"), kViewMoney)
        .returns(QStringLiteral("CENA_EWID"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("WART_EWID"), kViewMoney)
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("DOK_ZAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA_PART"), QStringLiteral("DATE"))
        .returns(QStringLiteral("OPERATOR"), QStringLiteral("VARCHAR(12)"));
    if (kits) s.returns(QStringLiteral("KOMPLET"), c.types.invoiceNumber);
    if (orders) s.returns(QStringLiteral("NR_ZLEC"), c.types.invoiceNumber);
    if (sheets)
        s.returns(QStringLiteral("DLUGOSC"), kViewQty)
            .returns(QStringLiteral("SZEROKOSC"), kViewQty)
            .returns(QStringLiteral("BIGI"), QStringLiteral("VARCHAR(40)"))
            .returns(QStringLiteral("ILOSC_ZAM"), kViewQty)
            .returns(QStringLiteral("ILOSC_ZD"), kViewQty)
            .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"));
    s.returns(QStringLiteral("NR_TATU"), QStringLiteral("VARCHAR(14)"))
        .returns(QStringLiteral("OP_SWR"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("DATA_WAZNOSCI"), QStringLiteral("DATE"))
        .returns(QStringLiteral("FANO"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("BYLO"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KLUCZ"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KONTO"), c.types.accountNumber);
    s.declare(QStringLiteral("XV"), QStringLiteral("NUMERIC(18,4)"));
    if (batchDates) s.declare(QStringLiteral("CPART"), QStringLiteral("VARCHAR(3)"));

    // The columns and into lists pair up by position, also in the optional parts appended below.
    // ILOSC, WARTOSC and WART_ZAK go through COALESCE because they feed the running balance: a
    // single NULL would turn STAN or STAN_WART into NULL for that line and all after it.
    QString columns = QStringLiteral(
        "DATA_FAKTURY, DATA_DWP, NUMFAK, NR_DOK, KIERUNEK, RODZ_DOK, ROBR, KOD, LOKALIZACJA, "
        "COALESCE(ILOSC, 0),\n      ILOSC2, CENA, CENA_UPUST, CENA_NETTO, CENA_BRUTTO, COALESCE(WARTOSC, 0), "
        "WART_BRUTTO, CENA_ZAKUPU,\n      COALESCE(WART_ZAK, 0), CENA2, CENA_EWID, NR_ZAMOW, PARTIA, "
        "DOK_ZAK, "
        "DATA_PART, OPERATOR, FANO, BYLO, KLUCZ");
    QString into = QStringLiteral(
        ":DATA_FAKTURY, :DATA_DWP, :NUMFAK, :NR_DOK, :KIERUNEK, :RODZ_DOK, :ROBR, :KOD, :LOKALIZACJA, "
        ":ILOSC,\n      :ILOSC2, :CENA, :CENA_UPUST, :CENA_NETTO, :CENA_BRUTTO, :WARTOSC, :WART_BRUTTO, "
        ":CENA_ZAKUPU,\n      :WART_ZAK, :CENA2, :CENA_EWID, :NR_ZAMOW, :PARTIA, :DOK_ZAK, :DATA_PART, "
        ":OPERATOR, :FANO, :BYLO, :KLUCZ");
    if (kits) columns += QStringLiteral(", KOMPLET"), into += QStringLiteral(", :KOMPLET");
    if (orders) columns += QStringLiteral(", NR_ZLEC"), into += QStringLiteral(", :NR_ZLEC");
    if (sheets)
        columns += QStringLiteral(", DLUGOSC, SZEROKOSC"), into += QStringLiteral(", :DLUGOSC, :SZEROKOSC");

    // NR_TATU is returned on every installation but read from the document line only with this
    // switch.
    if (core::ShowsEarTagOnStockCard())
        columns += QStringLiteral(", COALESCE(NR_TATU, '')"), into += QStringLiteral(", :NR_TATU");

    s.line(QStringLiteral("  STAN = PSP; STAN_WART = PWSP; OP_SWR = ''; KONTO = NULL; NR_TATU = '';\n"
                          "  FOR SELECT ") +
           columns + QStringLiteral("\n    FROM ") + c.yearName(QStringLiteral("MAGA")) +
           QStringLiteral("\n    WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT\n"
                          "    ORDER BY ") +
           cardOrder + QStringLiteral("\n    INTO ") + into + QStringLiteral("\n  DO\n  BEGIN"));
    // XV serves twice as the scratch variable, so WARTOSC2 must be taken before it is filled
    // again. A missing price counts as 0. A CENA2 of 1.25 with an ILOSC of 0.5 gives 0.625,
    // returned as 0.63.
    s.line(QStringLiteral("    XV = COALESCE(CENA2, 0) * ILOSC;\n") + viewRoundToCents(QStringLiteral("XV")) +
           QStringLiteral("    WARTOSC2 = XV;\n    XV = COALESCE(CENA_EWID, 0) * ILOSC;\n") +
           viewRoundToCents(QStringLiteral("XV")) + QStringLiteral("    WART_EWID = XV;"));
    // A line with an order number takes KOD from the order, replacing the one read from the
    // document, and NAZWA is then looked up by it. The query has aggregates and no GROUP BY, so it
    // returns one row even when nothing matches: KOD becomes NULL and NAZWA stays NULL. The order
    // line must agree in length and width too.
    if (sheets)
        s.line(QStringLiteral(R"(    BIGI = NULL; ILOSC_ZAM = NULL; ILOSC_ZD = NULL; NAZWA = NULL;
    IF (COALESCE(TRIM(NR_ZAMOW), '') <> '') THEN
    BEGIN
      SELECT MAX(KOD), MAX(BIGI), SUM(ILOSC), SUM(ILOSC_ZD) FROM ZAMSPRZ
        WHERE NR_ZAMOW = :NR_ZAMOW AND ASORT = :PASORT AND DLUGOSC = :DLUGOSC AND SZEROKOSC = :SZEROKOSC
        INTO :KOD, :BIGI, :ILOSC_ZAM, :ILOSC_ZD;
    END
    SELECT FIRST 1 NAZWA_SKR FROM KARTOD WHERE KOD = :KOD INTO :NAZWA;)"));
    // Cleared for every line, so a date found for one batch is not shown on the next.
    s.line(QStringLiteral("    DATA_WAZNOSCI = NULL;"));
    // CPART is the start of the batch number, 123 for 123456. The same procedure is asked twice,
    // its last argument choosing the date: 1 for DATA_WAZNOSCI, 2 for DATA_PART. The second
    // replaces the DATA_PART read from the line, while the ORDER BY has already used the stored
    // one, so the card may not look sorted by the date it shows.
    if (batchDates)
        s.line(QStringLiteral("    CPART = SUBSTRING(COALESCE(PARTIA, '') FROM 1 FOR 3);\n"
                              "    SELECT DATA FROM ") +
               c.yearName(QStringLiteral("P_DATAZPARTII")) +
               QStringLiteral("(:CPART, :DATA_DWP, :PROKMC, :PASORT, 1) INTO :DATA_WAZNOSCI;\n"
                              "    SELECT DATA FROM ") +
               c.yearName(QStringLiteral("P_DATAZPARTII")) +
               QStringLiteral("(:CPART, :DATA_DWP, :PROKMC, :PASORT, 2) INTO :DATA_PART;"));
    // Receipts enter at WARTOSC, issues leave at their cost WART_ZAK, not at their sale value.
    // From 100.00, a receipt of 50.00 and an issue sold for 40.00 that cost 30.00 leave 120.00. A
    // ROBR other than 1 is treated as an issue.
    s.line(QStringLiteral(R"(    IF (ROBR = 1) THEN
    BEGIN
      STAN = STAN + ILOSC; STAN_WART = STAN_WART + WARTOSC; PRZYCHOD = ILOSC; ROZCHOD = 0;
    END
    ELSE
    BEGIN
      STAN = STAN - ILOSC; STAN_WART = STAN_WART - WART_ZAK; ROZCHOD = ILOSC; PRZYCHOD = 0;
    END
    SUSPEND;
  END)"));
    return s.text();
}

// The stock card summed by day: the same lines and the same opening amounts, but one row per
// DATA_DWP. With ROBR 1 or 2 on the lines, the last balance equals that of P_VMAGAAS. The day
// order is required, since STAN is carried from row to row.
QString P_VMAGADAS(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_VMAGADAS")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PSP"), kViewQty)
        .param(QStringLiteral("PWSP"), kViewMoney)
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("PRZYCHOD"), kViewQty)
        .returns(QStringLiteral("WART_PRZYCH"), kViewMoney)
        .returns(QStringLiteral("ROZCHOD"), kViewQty)
        .returns(QStringLiteral("WART_ROZCH"), kViewMoney)
        .returns(QStringLiteral("STAN"), kViewQty)
        .returns(QStringLiteral("STAN_WART"), kViewMoney);
    // The factors 2 - ROBR and ROBR - 1 split one pass over the documents into receipts and
    // issues. From an opening 10, a day with 5 in and 3 out returns PRZYCHOD 5, ROZCHOD 3 and STAN
    // 12. Days without documents return no row.
    s.line(WithYearTables(c, R"(  STAN = PSP; STAN_WART = PWSP;
  FOR SELECT DATA_DWP, COALESCE(SUM(ILOSC * (2 - ROBR)), 0), COALESCE(SUM(WARTOSC * (2 - ROBR)), 0),
      COALESCE(SUM(ILOSC * (ROBR - 1)), 0), COALESCE(SUM(WART_ZAK * (ROBR - 1)), 0)
    FROM $MAGA WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT
    GROUP BY DATA_DWP ORDER BY DATA_DWP
    INTO :DATA, :PRZYCHOD, :WART_PRZYCH, :ROZCHOD, :WART_ROZCH
  DO
  BEGIN
    STAN = STAN + PRZYCHOD - ROZCHOD;
    STAN_WART = STAN_WART + WART_PRZYCH - WART_ROZCH;
    SUSPEND;
  END)"));
    return s.text();
}

// Explains a stock of PILOSC by walking back through the receipts dated before PDATA, newest
// first, until it is used up. For 12 in stock and receipts of 5 and then 10, it writes 5 from the
// newest and 7 from the older one, then leaves the loop. If the receipts run out first, the rows
// cover less than PILOSC. PMETODA 2 only adds rows, so a fresh list needs a call with PMETODA 1
// before it, which empties the whole table.
QString P_FAWSTANIE(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_FAWSTANIE")));
    // XRESZTA is the quantity still to be explained, and XILOSC is cut to it on the last receipt.
    // XV is multiplied by 100 in the SQL itself, so it goes straight to the cents fragment;
    // viewRoundToCents would multiply it a second time.
    s.param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PMAG"), QStringLiteral("VARCHAR(4)"))
        .param(QStringLiteral("PASORT"), c.types.invoiceNumber)
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PILOSC"), kViewQty)
        .declare(QStringLiteral("XRESZTA"), kViewQty)
        .declare(QStringLiteral("XILOSC"), kViewQty)
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XNUMFAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XV"), QStringLiteral("NUMERIC(18,4)"));
    // The rows are shared by every workstation: the other program reads them after the call.
    s.line(WithYearTables(c, R"(  IF (PMETODA = 1) THEN
  BEGIN
    DELETE FROM TEMP_FASTAN;
    EXIT;
  END
  IF (PMETODA <> 2 OR COALESCE(PILOSC, 0) = 0) THEN EXIT;
  XRESZTA = PILOSC;
  FOR SELECT KOD, DATA_FAKTURY, NUMFAK, COALESCE(CENA_NETTO, 0), COALESCE(ILOSC, 0) FROM $MAGA
    WHERE ROBR = 1 AND TYPM = 1 AND ASORT = :PASORT AND MAGAZYN = :PMAG AND DATA_FAKTURY < :PDATA
    ORDER BY DATA_FAKTURY DESC, KLUCZ DESC
    INTO :XKOD, :XDATA, :XNUMFAK, :XCENA, :XILOSC
  DO
  BEGIN
    IF (XILOSC >= XRESZTA) THEN XILOSC = XRESZTA;
    XRESZTA = XRESZTA - XILOSC;
    XV = XILOSC * XCENA * 100;
)") + schema::AppendRoundToCentsSql(QStringLiteral("XV"), QStringLiteral("XV")) +
           QStringLiteral(R"(
    INSERT INTO TEMP_FASTAN (KOD, MAGAZYN, ASORT, DATA_FAKTURY, NUMFAK, CENA, IL_MAG, IL_STAN, WARTOSC)
      VALUES (:XKOD, :PMAG, :PASORT, :XDATA, :XNUMFAK, :XCENA, :PILOSC, :XILOSC, :XV);
    IF (XRESZTA <= 0) THEN LEAVE;
  END)"));
    return s.text();
}

// Settles the price columns and the card order against the year's tables, then creates the five
// procedures. The tables they read must exist by then, and so must P_DATAZPARTII where batch dates
// are on, as Firebird checks the names when it creates a procedure.
void CreateStockViews(core::TdmBazaFB& dm, const Context& c) {
    // The evidence price column, when the setting names one the year's card
    // has; the purchase and shop prices likewise only where the card has them.
    StockViewPrices prices;
    prices.evidence = schema::GlobalPriceNumber(dm, QStringLiteral("NrCenyEwid"), QString());
    // The default stays in force without catalogue numbers and when reading the catalogue fails.
    QString order = QString::fromLatin1(kDefaultStockCardOrder);
    try {
        // The reader lives only inside this block and is gone before the first Submit.
        core::TdmBazaFB::CatalogueReader reader(dm);
        fb::Catalogue catalogue = reader.catalogue();
        const QString card = c.yearName(QStringLiteral("KARTAS"));
        // A number whose column the card lacks is dropped; otherwise the text would name an
        // unknown column and P_VIEWKAMA could not be created.
        if (!prices.evidence.isEmpty() && !catalogue.column(card, QStringLiteral("CENA_") + prices.evidence))
            prices.evidence.clear();
        prices.purchase = catalogue.column(card, QStringLiteral("CENA_1"));
        prices.shop = catalogue.column(card, QStringLiteral("CENA_3"));
        if (core::UsesCatalogueNumbers()) {
            // Only the names of the card's own columns reach the ORDER BY.
            const QString maga = c.yearName(QStringLiteral("MAGA"));
            // The lambda checks against MAGA, the table the card is read from, not against the
            // item card.
            order = StockCardOrder(dm.ReadParamString(QStringLiteral("GLOBAL"), QStringLiteral("MAGAZYN"),
                                                      QStringLiteral("KAMA_KLUCZSORT"),
                                                      QString::fromLatin1(kDefaultStockCardOrder)),
                                   [&](const QString& column) { return catalogue.column(maga, column); });
        }
    } catch (const std::exception&) {
        // The evidence number may not have been checked yet, so the prices all go back to their
        // defaults. The order needs no reset: it is assigned last, and only once its value is
        // complete.
        prices = StockViewPrices{};
    }
    // These calls stand outside the try, so an exception from one goes on to the caller and the
    // remaining procedures are not submitted.
    Submit(dm, P_VIEWKAMA(c, prices));
    Submit(dm, P_VKAMAP(c));
    Submit(dm, P_VMAGAAS(c, order));
    Submit(dm, P_VMAGADAS(c));
    Submit(dm, P_FAWSTANIE(c));
}

} // namespace server::trade
