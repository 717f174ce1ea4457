// Which discount and promotional price a contractor gets for an item on a
// date: his own rules, his groups' rules, the payer, the promotion table, the
// flyer and the goods groups without discount; and one discount percent over
// a sale being prepared.
#include "core/params/InstallationProfile.h"
#include "server/accounting/VatRegisterProcedures.h"
#include "server/trade/DiscountProcedureTexts.h"

namespace server::trade {

using vatreg::cents;

namespace {

// A rule read into XOD and XDO holds on PDATA: a rule without any period
// (both dates the caller's empty date) always; otherwise from its start to its
// end inclusive, where an open end (null or the empty date) is PDATA itself.
QString holds() {
    // The names stand without colons because the text goes into PSQL conditions, not into a query.
    // On 10 May, a rule from 1 May with a null end gets PDATA as its end, and 10 May <= 10 May
    // holds. A null start makes both halves unknown, and IF treats unknown as not holding. The
    // first half matches a null end only if PDATA0 is itself 1899-12-30, the date the COALESCE
    // puts in.
    return QStringLiteral("((XOD = PDATA0 AND COALESCE(XDO, CAST('1899-12-30' AS DATE)) = PDATA0)\n"
                          "        OR (PDATA >= XOD AND PDATA <= IIF(COALESCE(XDO, CAST('1899-12-30' AS "
                          "DATE)) = '1899-12-30', PDATA, "
                          "XDO)))");
}

// One pass over a selection of the contractor's rules in order of their
// start: every holding rule overwrites the results, so the latest start wins.
Statement& takeRules(Statement& s, const QString& where) {
    // The caller has to declare the X variables and XJEST and to return ID_AKCJI; where is pasted
    // into the query, so its parameters carry their colons. A holding rule replaces all the values
    // together, so the price of one rule is not mixed with the discount of another: with 5 percent
    // from 1 January and a price of 9.50 from 1 March, 10 March gives 9.50 and discount 0. XJEST
    // records that a rule held, even one whose discount and price are both zero.
    return s
        .line(QStringLiteral("  FOR SELECT UPUST, CENA, CENA_WAL, ID_AKCJI, OD_DNIA, DO_DNIA FROM RABATY"))
        .line(QStringLiteral("    WHERE KOD = :PKOD AND ") + where)
        .line(QStringLiteral("    ORDER BY OD_DNIA"))
        .line(QStringLiteral("    INTO :XUPUST, :XCENA, :XCENAWAL, :XAKCJA, :XOD, :XDO"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    IF ") + holds() + QStringLiteral(" THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      UPUST = COALESCE(XUPUST, 0);"))
        .line(QStringLiteral("      CENAPROMOCYJNA = COALESCE(XCENA, 0);"))
        .line(QStringLiteral("      CENAWALPROMOCYJNA = COALESCE(XCENAWAL, 0);"))
        .line(QStringLiteral("      ID_AKCJI = COALESCE(XAKCJA, '');"))
        .line(QStringLiteral("      XJEST = 1;"))
        .line(QStringLiteral("    END"));
}

// SUSPEND hands the row to the caller and EXIT ends the procedure. Without the EXIT the broader
// passes that follow would overwrite the result and a second row would be sent. XJEST needs no
// reset afterwards, because the code behind this check is reached only while it is still 0.
Statement& returnWhenFound(Statement& s) {
    return s.line(QStringLiteral("  IF (XJEST = 1) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    SUSPEND;"))
        .line(QStringLiteral("    EXIT;"))
        .line(QStringLiteral("  END"));
}

// The columns shared by P_UPUSTKOD, P_UPUSTGRM and P_UPUST. Rules are read with four decimals, but
// the discount and CENAPROMOCYJNA keep two, so the assignment narrows them; CENAWALPROMOCYJNA
// keeps all four.
Statement& resultColumns(Statement& s) {
    return s.returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("CENAPROMOCYJNA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("CENAWALPROMOCYJNA"), QStringLiteral("NUMERIC(12,4)"));
}

// The targets of the rule queries; holds() reads XOD and XDO by exactly these names. The X prefix
// keeps them apart from the output columns, which share names such as UPUST and ID_AKCJI with
// columns of RABATY.
Statement& ruleVariables(Statement& s) {
    return s.declare(QStringLiteral("XUPUST"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XCENAWAL"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XAKCJA"), QStringLiteral("VARCHAR(12)"))
        .declare(QStringLiteral("XOD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XDO"), QStringLiteral("DATE"));
}

// The product-card price of the rule's price number: the card of PDATA's
// year, named from that year's digits, read with the item code bound. The
// column comes from the branch of the number, never from the rule's text; a
// number without a branch, an item without a card or a card without a price
// leaves the promotional price as it was.
Statement& cardPrice(Statement& s, const QStringList& priceNumbers) {
    // The reset is needed for each rule: a query without a row leaves its INTO variables
    // untouched, so the card price of the previous rule in the loop would otherwise be taken
    // again. XKARTA tells a card that was found from one that was not. A PDATA in 2024 gives the
    // table name KARTAS2024.
    s.line(QStringLiteral("        XCARD = NULL; XOLDCARD = NULL; XZMIANA = NULL; XKARTA = 0;"))
        .line(QStringLiteral(
            "        XTABELA = 'KARTAS' || LPAD(CAST(EXTRACT(YEAR FROM PDATA) AS VARCHAR(4)), 4, '0');"));
    // Number 3 yields a branch that reads CENA_3, OLDCENA_3 and DATAZMIA_3. The numbers are pasted
    // into the SQL as they are, so each must be a plain suffix for which the card tables have all
    // three columns. The inner query is dynamic, so a missing yearly table or column shows up only
    // when a branch runs, not when the procedure is created.
    for (const QString& n : priceNumbers)
        s.line(QStringLiteral("        IF (XNRCENY = '") + n + QStringLiteral("') THEN"))
            .line(QStringLiteral("          FOR EXECUTE STATEMENT ('SELECT CENA_") + n +
                  QStringLiteral(", OLDCENA_") + n + QStringLiteral(", DATAZMIA_") + n +
                  QStringLiteral(" FROM ' || XTABELA || ' WHERE ASORT = ?') (PASORT)"))
            .line(QStringLiteral("            INTO :XCARD, :XOLDCARD, :XZMIANA"))
            .line(QStringLiteral("          DO XKARTA = 1;"));
    // XZMIANA is the day from which the current card price counts: with a change on 1 June, 20 May
    // takes the old price and 1 June the new one. A null date makes the comparison unknown and
    // keeps the current price. The null check comes after the swap, so a missing old price also
    // leaves CENAPROMOCYJNA alone.
    return s.line(QStringLiteral("        IF (XKARTA = 1) THEN"))
        .line(QStringLiteral("        BEGIN"))
        .line(QStringLiteral("          IF (PDATA < XZMIANA) THEN XCARD = XOLDCARD;"))
        .line(QStringLiteral("          IF (XCARD IS NOT NULL) THEN CENAPROMOCYJNA = XCARD;"))
        .line(QStringLiteral("        END"));
}

} // namespace

QString P_UPUST_TSPRZ(const Context&) {
    // For net prices the tax is added on top: 10.00 less 10 percent is 9.00, times 3 is 27.00,
    // plus 6.21 at rate 23 is 33.21, and the gross unit price is 33.21 / 3 = 11.07. Quantity 0
    // takes the gross price from the net price instead, which avoids a division by zero. With rate
    // 0 net and gross stay equal and the tax stays 0.
    Statement s(QStringLiteral("P_UPUST_TSPRZ"));
    // Amounts are exact decimals rounded half away from zero to the cent.
    // They are kept with four decimals and every division comes after its
    // multiplications, so that no quotient is cut before it is rounded.
    s.param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PUPUST"), QStringLiteral("NUMERIC(5,2)"))
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XILOSC"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XSTAWKA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XCZYZVAT"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XCENA_UPUST"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XCENA_NETTO"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XCENA_BRUTTO"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XWARTOSC"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XPODATEK"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XWART_BRUTTO"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XKWOTA_UPUSTU"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XNETTO"), QStringLiteral("NUMERIC(18,4)"))
        .line(QStringLiteral(
            "  FOR SELECT KLUCZ, COALESCE(CENA, 0), COALESCE(ILOSC, 0), COALESCE(STAWKA_VAT, 0), "
            "COALESCE(CZYZVAT, 0)"))
        .line(QStringLiteral("    FROM TEMP_SPRZ WHERE KOMPUTER = :PKOMP AND RC = 0"))
        .line(QStringLiteral("    INTO :XKLUCZ, :XCENA, :XILOSC, :XSTAWKA, :XCZYZVAT"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    XCENA_UPUST = ") + cents(QStringLiteral("XCENA - XCENA * PUPUST / 100")) +
              QStringLiteral(";"))
        .line(QStringLiteral("    IF (XCENA_UPUST = 0) THEN XCENA_UPUST = XCENA;"))
        .line(QStringLiteral("    XWARTOSC = ") + cents(QStringLiteral("XCENA_UPUST * XILOSC")) +
              QStringLiteral(";"))
        .line(QStringLiteral("    XCENA_NETTO = XCENA_UPUST;"))
        .line(QStringLiteral("    XCENA_BRUTTO = XCENA_UPUST;"))
        .line(QStringLiteral("    XWART_BRUTTO = XWARTOSC;"))
        .line(QStringLiteral("    XPODATEK = 0;"))
        .line(QStringLiteral("    XKWOTA_UPUSTU = ") +
              cents(QStringLiteral("(XCENA - XCENA_UPUST) * XILOSC")) + QStringLiteral(";"))
        .line(QStringLiteral("    IF (XSTAWKA > 0 AND XCZYZVAT = 1) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      XCENA_NETTO = ") +
              cents(QStringLiteral("XCENA_UPUST * 100 / (100 + XSTAWKA)")) + QStringLiteral(";"))
        .line(QStringLiteral("      XNETTO = ") +
              cents(QStringLiteral("XWART_BRUTTO * 100 / (XSTAWKA + 100)")) + QStringLiteral(";"))
        .line(QStringLiteral("      XPODATEK = XWART_BRUTTO - XNETTO;"))
        .line(QStringLiteral("      XWARTOSC = XWART_BRUTTO - XPODATEK;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    ELSE IF (XSTAWKA > 0) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      XPODATEK = ") + cents(QStringLiteral("XWARTOSC * XSTAWKA / 100")) +
              QStringLiteral(";"))
        .line(QStringLiteral("      XWART_BRUTTO = XWARTOSC + XPODATEK;"))
        .line(QStringLiteral("      IF (XILOSC = 0) THEN"))
        .line(QStringLiteral("        XCENA_BRUTTO = ") +
              cents(QStringLiteral("XCENA_NETTO * (100 + XSTAWKA) / 100")) + QStringLiteral(";"))
        .line(QStringLiteral("      ELSE"))
        .line(QStringLiteral("        XCENA_BRUTTO = ") + cents(QStringLiteral("XWART_BRUTTO / XILOSC")) +
              QStringLiteral(";"))
        .line(QStringLiteral("    END"))
        .line(
            QStringLiteral("    UPDATE TEMP_SPRZ SET CENA_UPUST = :XCENA_UPUST, CENA_NETTO = :XCENA_NETTO,"))
        .line(
            QStringLiteral("        CENA_BRUTTO = :XCENA_BRUTTO, WARTOSC = :XWARTOSC, PODATEK = :XPODATEK,"))
        .line(QStringLiteral(
            "        WART_BRUTTO = :XWART_BRUTTO, KWOTA_UPUSTU = :XKWOTA_UPUSTU, PROCENT_UPUSTU = :PUPUST"))
        .line(QStringLiteral("      WHERE KOMPUTER = :PKOMP AND KLUCZ = :XKLUCZ;"))
        .line(QStringLiteral("  END"));
    // The update leaves CENA, ILOSC, STAWKA_VAT and CZYZVAT alone, the columns the loop reads. A
    // second call with another percent therefore starts from the undiscounted price again and does
    // not add to the first discount.
    return s.text();
}

// Searches from the narrowest rules to the broadest and stops at the first level with a holding
// rule. A holding item rule with discount 0 thus shields the item from a 10 percent rule of its
// goods group. Exactly one row comes back, whichever level answers.
QString P_UPUSTKOD(const Context& c, const QStringList& priceNumbers) {
    // Read while the text is built, so a changed setting takes effect only once the procedure is
    // created again. It widens the filter of step 2 and decides whether step 3 exists at all.
    const bool secondGroups = core::UsesSecondGroupDiscounts();
    Statement s(QStringLiteral("P_UPUSTKOD"));
    // P_UPUST passes these arguments by position, so their order has to change in both places
    // together. PGRUPA2 is declared even where no step uses it, which keeps that call the same for
    // every installation.
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PGRUPA"), Varchar(c.types.goodsGroupWidth))
        .param(QStringLiteral("PGRUPA2"), Varchar(c.types.productGroup2Width))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"));
    resultColumns(s).returns(QStringLiteral("ID_AKCJI"), QStringLiteral("VARCHAR(12)"));
    // The results and XJEST get their zeros before the first pass because PSQL variables start as
    // null and takeRules writes only when a rule holds. P_UPUST compares the returned price and
    // discount with 0, and a null would make those tests unknown.
    ruleVariables(s)
        .declare(QStringLiteral("XJEST"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XNRCENY"), QStringLiteral("VARCHAR(10)"))
        .declare(QStringLiteral("XTABELA"), QStringLiteral("VARCHAR(31)"))
        .declare(QStringLiteral("XKARTA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XCARD"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XOLDCARD"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XZMIANA"), QStringLiteral("DATE"))
        .line(QStringLiteral("  UPUST = 0; CENAPROMOCYJNA = 0; CENAWALPROMOCYJNA = 0; ID_AKCJI = '';"))
        .line(QStringLiteral("  XJEST = 0;"));
    // 1. Rules for the item.
    takeRules(s, QStringLiteral("ASORT = :PASORT"));
    returnWhenFound(s);
    // 2. Rules for the item's goods group; a price number takes the card's price.
    s.line(QStringLiteral(
               "  FOR SELECT UPUST, CENA, CENA_WAL, ID_AKCJI, OD_DNIA, DO_DNIA, TRIM(NRCENY) FROM RABATY"))
        .line(QStringLiteral("    WHERE KOD = :PKOD AND TRIM(ASORT) = '*' AND GRUPA = :PGRUPA"))
        .lineIf(core::UsesCatalogueNumbers() || secondGroups,
                QStringLiteral(
                    "      AND (COALESCE(TRIM(GRUPA2), '') IN ('', '*') OR TRIM(GRUPA2) = TRIM(:PGRUPA2))"))
        .line(QStringLiteral("    ORDER BY OD_DNIA"))
        .line(QStringLiteral("    INTO :XUPUST, :XCENA, :XCENAWAL, :XAKCJA, :XOD, :XDO, :XNRCENY"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    IF ") + holds() + QStringLiteral(" THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      IF (COALESCE(XNRCENY, '') NOT IN ('', '0')) THEN"))
        .line(QStringLiteral("      BEGIN"));
    // A null, empty or '0' price number means the rule carries its own values. With any other
    // number only CENAPROMOCYJNA can change here; UPUST and CENAWALPROMOCYJNA keep what an earlier
    // rule of this loop set, or their initial 0. The action code and XJEST are set on both paths.
    cardPrice(s, priceNumbers)
        .line(QStringLiteral("      END"))
        .line(QStringLiteral("      ELSE"))
        .line(QStringLiteral("      BEGIN"))
        .line(QStringLiteral("        UPUST = COALESCE(XUPUST, 0);"))
        .line(QStringLiteral("        CENAPROMOCYJNA = COALESCE(XCENA, 0);"))
        .line(QStringLiteral("        CENAWALPROMOCYJNA = COALESCE(XCENAWAL, 0);"))
        .line(QStringLiteral("      END"))
        .line(QStringLiteral("      ID_AKCJI = COALESCE(XAKCJA, '');"))
        .line(QStringLiteral("      XJEST = 1;"))
        .line(QStringLiteral("    END"));
    // A rule with a price number counts as found even if the card gave no price, so it too ends
    // the search before the broader levels.
    returnWhenFound(s);
    // 3. Rules for the second product group alone.
    if (secondGroups) {
        // '***' in GRUPA marks a rule that is keyed by GRUPA2 alone and sets it apart from the
        // general rules of step 4, which carry a single '*'.
        takeRules(s, QStringLiteral("TRIM(ASORT) = '*' AND TRIM(GRUPA) = '***' AND GRUPA2 = :PGRUPA2"));
        returnWhenFound(s);
    }
    // 4. The contractor's general rules; the row is returned in any case.
    takeRules(s, QStringLiteral("TRIM(ASORT) = '*' AND TRIM(GRUPA) = '*'"));
    // No check for a find is needed at the last level: without any holding rule this sends the
    // initial zeros and the empty action code. P_UPUST needs that row, since its SELECT INTO would
    // leave the variables null without one.
    s.line(QStringLiteral("  SUSPEND;"));
    return s.text();
}

// Walks the groups of KGRUPY and, within each, the rules for the item. Price and discount are
// minimised separately and may come from different rules: 5 percent with 10.00 in one group and 3
// percent with 12.00 in another give 10.00 and 3 percent. CENAWALPROMOCYJNA goes with the rule
// whose CENA won.
QString P_UPUSTGRM(const Context& c) {
    Statement s(QStringLiteral("P_UPUSTGRM"));
    // There is no goods group among the parameters because only rules that name the item itself
    // are looked up for contractor groups.
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"));
    resultColumns(s)
        .returns(QStringLiteral("ID_AKCJI"), QStringLiteral("VARCHAR(12)"))
        .returns(QStringLiteral("BRAC_UPUST"), QStringLiteral("DOM_INT"));
    // Zero stands for "nothing found yet", so the minimum tests accept the first non-zero value
    // before they compare. Without the test for 0 the initial zero would beat every positive
    // price. Zero or null values in a rule are passed over for the same reason.
    ruleVariables(s)
        .declare(QStringLiteral("XNR"), QStringLiteral("INTEGER"))
        .line(QStringLiteral(
            "  UPUST = 0; CENAPROMOCYJNA = 0; CENAWALPROMOCYJNA = 0; ID_AKCJI = ''; BRAC_UPUST = 0;"))
        .line(QStringLiteral("  FOR SELECT NR FROM KGRUPY WHERE KOD = :PKOD ORDER BY NR INTO :XNR"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    FOR SELECT UPUST, CENA, CENA_WAL, ID_AKCJI, OD_DNIA, DO_DNIA FROM RABATY"))
        .line(QStringLiteral("      WHERE NR_GRP = :XNR AND ASORT = :PASORT"))
        .line(QStringLiteral("      ORDER BY OD_DNIA"))
        .line(QStringLiteral("      INTO :XUPUST, :XCENA, :XCENAWAL, :XAKCJA, :XOD, :XDO"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("      IF ") + holds() + QStringLiteral(" THEN"))
        .line(QStringLiteral("      BEGIN"))
        .line(QStringLiteral("        ID_AKCJI = COALESCE(XAKCJA, '');"))
        .line(QStringLiteral(
            "        IF (COALESCE(XCENA, 0) <> 0 AND (CENAPROMOCYJNA = 0 OR XCENA < CENAPROMOCYJNA)) THEN"))
        .line(QStringLiteral("        BEGIN"))
        .line(QStringLiteral("          CENAPROMOCYJNA = XCENA;"))
        .line(QStringLiteral("          CENAWALPROMOCYJNA = COALESCE(XCENAWAL, 0);"))
        .line(QStringLiteral("        END"))
        .line(QStringLiteral(
            "        IF (COALESCE(XUPUST, 0) <> 0 AND (UPUST = 0 OR XUPUST < UPUST)) THEN UPUST = XUPUST;"))
        .line(QStringLiteral("      END"))
        .line(QStringLiteral("  SUSPEND;"));
    // The only SUSPEND stands after both loops, so a contractor without groups still yields one
    // row of zeros, on which the comparisons in P_UPUST depend.
    return s.text();
}

// Collects the contractor's result in the K variables and the groups' in the G variables, merges
// them, then lets the promotion table and the flyer change the price. Later steps override earlier
// ones, so their order is part of the rule. With an own price of 9.00 and 5 percent against a
// group price of 8.50, step 3 clears the discount, step 4 sets 9.00 and step 6 puts 8.50 back.
QString P_UPUST(const Context& c) {
    // The payer is asked only if the contractor's price and discount are both 0, which is also the
    // case when a holding rule gave zeros. A CENA_WAL alone does not prevent it, and the payer's
    // answer then replaces all four K values. The payer's groups are not consulted; P_UPUSTGRM
    // gets PKOD only.
    Statement s(QStringLiteral("P_UPUST"));
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PPLATNIK"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PGRUPA"), Varchar(c.types.goodsGroupWidth))
        .param(QStringLiteral("PGRUPA2"), Varchar(c.types.productGroup2Width))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("PID"), QStringLiteral("VARCHAR(3)"));
    // XCENA serves both the promotion table and the flyer and is set to 0 before each, because a
    // loop without rows leaves it unchanged and the flyer step would otherwise see the promotion
    // price. The customer's item code, name and EAN stay null when OBCYAS has no row.
    resultColumns(s)
        .returns(QStringLiteral("OBCY_ASORT"), c.types.itemCode)
        .returns(QStringLiteral("OBCA_NAZWA"), QStringLiteral("VARCHAR(60)"))
        .returns(QStringLiteral("OBCYKOD_EAN"), QStringLiteral("VARCHAR(14)"))
        .returns(QStringLiteral("ID_AKCJI"), QStringLiteral("VARCHAR(12)"))
        .declare(QStringLiteral("KCENA"), QStringLiteral("NUMERIC(10,2)"))
        .declare(QStringLiteral("KUPUST"), QStringLiteral("NUMERIC(8,2)"))
        .declare(QStringLiteral("KWAL"), QStringLiteral("NUMERIC(12,4)"))
        .declare(QStringLiteral("KAKCJA"), QStringLiteral("VARCHAR(12)"))
        .declare(QStringLiteral("GCENA"), QStringLiteral("NUMERIC(10,2)"))
        .declare(QStringLiteral("GUPUST"), QStringLiteral("NUMERIC(8,2)"))
        .declare(QStringLiteral("GWAL"), QStringLiteral("NUMERIC(12,4)"))
        .declare(QStringLiteral("GAKCJA"), QStringLiteral("VARCHAR(12)"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XBEZ"), QStringLiteral("INTEGER"))
        .line(QStringLiteral("  ID_AKCJI = ''; XBEZ = 0;"))
        .line(QStringLiteral("  OBCY_ASORT = NULL; OBCA_NAZWA = NULL; OBCYKOD_EAN = NULL;"))
        // 1. The contractor's own rules, else the payer's.
        .line(QStringLiteral("  SELECT UPUST, CENAPROMOCYJNA, CENAWALPROMOCYJNA, ID_AKCJI"))
        .line(QStringLiteral("    FROM P_UPUSTKOD(:PKOD, :PASORT, :PGRUPA, :PGRUPA2, :PDATA, :PDATA0)"))
        .line(QStringLiteral("    INTO :KUPUST, :KCENA, :KWAL, :KAKCJA;"))
        .line(QStringLiteral("  IF (KCENA = 0 AND KUPUST = 0 AND PPLATNIK <> 0 AND PPLATNIK <> PKOD) THEN"))
        .line(QStringLiteral("    SELECT UPUST, CENAPROMOCYJNA, CENAWALPROMOCYJNA, ID_AKCJI"))
        .line(QStringLiteral("      FROM P_UPUSTKOD(:PPLATNIK, :PASORT, :PGRUPA, :PGRUPA2, :PDATA, :PDATA0)"))
        .line(QStringLiteral("      INTO :KUPUST, :KCENA, :KWAL, :KAKCJA;"))
        // 2. The groups' rules start the result.
        .line(QStringLiteral("  SELECT UPUST, CENAPROMOCYJNA, CENAWALPROMOCYJNA, ID_AKCJI"))
        .line(QStringLiteral("    FROM P_UPUSTGRM(:PKOD, :PASORT, :PDATA, :PDATA0)"))
        .line(QStringLiteral("    INTO :GUPUST, :GCENA, :GWAL, :GAKCJA;"))
        .line(QStringLiteral("  CENAPROMOCYJNA = GCENA; UPUST = GUPUST; CENAWALPROMOCYJNA = GWAL;"))
        .line(QStringLiteral("  IF (GWAL = 0) THEN CENAWALPROMOCYJNA = KWAL;"))
        // 3. A group price cancels every discount.
        .line(QStringLiteral("  IF (GCENA <> 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    ID_AKCJI = GAKCJA; UPUST = 0; KUPUST = 0;"))
        .line(QStringLiteral("  END"))
        // 4. The contractor's own price and discount.
        .line(QStringLiteral("  IF (KCENA <> 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    CENAPROMOCYJNA = KCENA; ID_AKCJI = KAKCJA;"))
        .line(QStringLiteral("  END"))
        .line(QStringLiteral("  IF (KUPUST <> 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    UPUST = KUPUST; ID_AKCJI = KAKCJA;"))
        .line(QStringLiteral("  END"))
        // 5. The action code: the contractor's before the group's.
        .line(QStringLiteral("  IF (TRIM(GAKCJA) <> '') THEN ID_AKCJI = GAKCJA;"))
        .line(QStringLiteral("  IF (TRIM(KAKCJA) <> '') THEN ID_AKCJI = KAKCJA;"))
        // 6. Both prices: the lower one; on a tie the group's.
        .line(QStringLiteral("  IF (KCENA <> 0 AND GCENA <> 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    IF (KCENA < GCENA) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      CENAPROMOCYJNA = KCENA; ID_AKCJI = KAKCJA;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    ELSE"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      CENAPROMOCYJNA = GCENA; ID_AKCJI = GAKCJA;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"))
        // 7. The promotion table of the price list.
        .line(QStringLiteral("  XCENA = 0;"))
        .line(QStringLiteral("  FOR SELECT CENA FROM PROMOCJE"))
        .line(QStringLiteral(
            "    WHERE ASORT = :PASORT AND ID = :PID AND OD_DNIA <= :PDATA AND DO_DNIA >= :PDATA"))
        .line(QStringLiteral("    INTO :XCENA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    XCENA = COALESCE(XCENA, 0);"))
        .line(QStringLiteral("  IF (XCENA <> 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    XBEZ = 1;"));
    // The variant is fixed when the text is built, and the first setting that applies wins. With
    // 9.00 agreed so far, the first keeps 9.00 whatever the table says, the second takes the
    // table's price even if it is 10.00, and the third takes 8.00 but not 10.00. XBEZ is already 1
    // at this point, so the percent discount is dropped even where the agreed price stays.
    if (core::PromotionTableYieldsToContractPrice())
        s.line(QStringLiteral("    IF (CENAPROMOCYJNA = 0) THEN CENAPROMOCYJNA = XCENA;"));
    else if (core::PromotionTableOverridesContractPrice())
        s.line(QStringLiteral("    CENAPROMOCYJNA = XCENA;"));
    else
        s.line(QStringLiteral(
            "    IF (CENAPROMOCYJNA = 0 OR XCENA < CENAPROMOCYJNA) THEN CENAPROMOCYJNA = XCENA;"));
    // A positive flyer price replaces the result without a comparison, even when it is higher.
    // Step 10 runs only while XBEZ is 0, so the exception in KBUP can lift the block of a goods
    // group but not the one set by a promotion or flyer price.
    s.line(QStringLiteral("  END"))
        // 8. The flyer price.
        .line(QStringLiteral("  XCENA = 0;"))
        .line(QStringLiteral("  FOR SELECT CENA FROM CGAZETKA"))
        .line(QStringLiteral(
            "    WHERE TYP = 2 AND ASORT = :PASORT AND OD_DNIA <= :PDATA AND DO_DNIA >= :PDATA"))
        .line(QStringLiteral("    INTO :XCENA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("    XCENA = COALESCE(XCENA, 0);"))
        .line(QStringLiteral("  IF (XCENA > 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    CENAPROMOCYJNA = XCENA; XBEZ = 1;"))
        .line(QStringLiteral("  END"))
        // 9. The customer's own code of the item.
        .line(QStringLiteral(
            "  SELECT FIRST 1 KOD_ODB, NAZWA_ODB, KOD_EAN FROM OBCYAS WHERE KOD = :PKOD AND ASORT = :PASORT"))
        .line(QStringLiteral("    INTO :OBCY_ASORT, :OBCA_NAZWA, :OBCYKOD_EAN;"))
        // 10. Goods groups without discount, unless the contractor is excepted.
        .line(QStringLiteral("  IF (XBEZ = 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral(
            "    SELECT FIRST 1 COALESCE(BEZ_UPUSTU, 0) FROM GRUPYAS WHERE GRUPA = :PGRUPA INTO :XBEZ;"))
        .line(QStringLiteral(
            "    IF (XBEZ = 1 AND EXISTS(SELECT 1 FROM KBUP WHERE GRUPA = :PGRUPA AND KOD = :PKOD)) THEN "
            "XBEZ = 0;"))
        .line(QStringLiteral("  END"))
        // 11. A line without discount.
        .line(QStringLiteral("  IF (XBEZ = 1) THEN UPUST = 0;"))
        .line(QStringLiteral("  SUSPEND;"));
    // Step 11 has to follow everything that sets UPUST or XBEZ. It clears the percent only; the
    // promotional price and the action code are returned as they stand.
    return s.text();
}

// Returns one row: RODZAJ 0 for no holding rule, 1 for a general rule with its percent, 2 for any
// other rule, where UPUST stays 0. General rules are tried first, so a contractor with both sorts
// is reported as 1. Contractor groups, the promotion table and the flyer play no part here.
QString P_RODZAJUPUSTU(const Context&) {
    Statement s(QStringLiteral("P_RODZAJUPUSTU"));
    const QString general = QStringLiteral("TRIM(ASORT) = '*' AND TRIM(GRUPA) = '*'");
    // A general rule gives its discount; a holding period of any other rule
    // gives kind 2. The payer's rules count when the contractor has none.
    auto kindOf = [&](const QString& who, const QString& others) {
        // Emits two statements, so the caller must put BEGIN and END around them; otherwise a
        // condition in front would govern only the first. who is a parameter name without its
        // colon. Grouping by both dates tests a period shared by many rules just once.
        s.line(QStringLiteral("    FOR SELECT UPUST, OD_DNIA, DO_DNIA FROM RABATY WHERE KOD = :") + who +
               QStringLiteral(" AND ") + general)
            .line(QStringLiteral("      INTO :XUPUST, :XOD, :XDO"))
            .line(QStringLiteral("    DO"))
            .line(QStringLiteral("      IF ") + holds() + QStringLiteral(" THEN"))
            .line(QStringLiteral("      BEGIN"))
            .line(QStringLiteral("        RODZAJ = 1; UPUST = COALESCE(XUPUST, 0);"))
            .line(QStringLiteral("      END"))
            .line(QStringLiteral("    IF (RODZAJ = 0) THEN"))
            .line(QStringLiteral("      FOR SELECT OD_DNIA, DO_DNIA FROM RABATY WHERE KOD = :") + who +
                  QStringLiteral(" AND ") + others)
            .line(QStringLiteral("        GROUP BY OD_DNIA, DO_DNIA"))
            .line(QStringLiteral("        INTO :XOD, :XDO"))
            .line(QStringLiteral("      DO"))
            .line(QStringLiteral("        IF ") + holds() + QStringLiteral(" THEN RODZAJ = 2;"));
    };
    // RODZAJ starts at 0 because a null would fail the tests for 0 that lead to the other rules
    // and to the payer.
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PPLATNIK"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .returns(QStringLiteral("RODZAJ"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .declare(QStringLiteral("XUPUST"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XOD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XDO"), QStringLiteral("DATE"))
        .line(QStringLiteral("  RODZAJ = 0; UPUST = 0;"))
        .line(QStringLiteral("  BEGIN"));
    // The opposite of the general rule. COALESCE makes a null ASORT or GRUPA count as different
    // from '*'; a bare comparison would be unknown, and such a rule would match neither query.
    // ASORT '*' with a real goods group gives kind 2 here.
    kindOf(QStringLiteral("PKOD"),
           QStringLiteral("(COALESCE(TRIM(ASORT), '') <> '*' OR COALESCE(TRIM(GRUPA), '') <> '*')"));
    // Here the kind decides, not the amount: a holding general rule of 0 percent sets RODZAJ to 1
    // and keeps the payer out, whereas P_UPUST goes on to the payer when price and discount are 0.
    // A payer of 0 or null, or one equal to the contractor, is skipped.
    s.line(QStringLiteral("  END"))
        .line(QStringLiteral("  IF (RODZAJ = 0 AND PPLATNIK <> 0 AND PPLATNIK <> PKOD) THEN"))
        .line(QStringLiteral("  BEGIN"));
    // For the payer only rules whose ASORT is not '*' give kind 2; his rules for a whole goods
    // group do not count here, unlike the contractor's own.
    kindOf(QStringLiteral("PPLATNIK"), QStringLiteral("COALESCE(TRIM(ASORT), '') <> '*'"));
    s.line(QStringLiteral("  END")).line(QStringLiteral("  SUSPEND;"));
    return s.text();
}

} // namespace server::trade
