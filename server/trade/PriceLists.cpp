// A contractor's price list on a date: the item data, the price of the chosen
// price number (the previous one before its change), the contractor's and his
// groups' prices and discounts, promotion-table and flyer prices, the stock
// of a warehouse and, where the installation keeps them, reservations.
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "server/trade/PriceProcedureTexts.h"

#include <QFileInfo>

namespace server::trade {

namespace {

// The kind of list steers rowRules in two ways. Pattern and Warehouse share the order in which
// group and contractor prices cancel discounts, while Pattern and OneItem share the stock lookup,
// the handling of action codes and the exemptions from groups without discount.
enum class Rows {
    Pattern,   // P_CENNIK over the items matching a pattern
    OneItem,   // P_CENNIK for one item
    Warehouse, // P_CENNIKMAG over the items of a warehouse
};

// One CASE branch per price number: the column of the number in XNR.
QString priceCase(const QString& prefix, const QStringList& priceNumbers, const QString& type) {
    // A CASE without any WHEN is not valid SQL, so an empty list of numbers yields a typed NULL
    // instead. The column stays in place and the INTO lists of the callers still fit.
    if (priceNumbers.isEmpty()) return QStringLiteral("CAST(NULL AS ") + type + u')';
    QString s = QStringLiteral("CASE :XNR");
    // For the prefix CENA_ and the numbers 1 and 2 this builds CASE :XNR WHEN '1' THEN K.CENA_1
    // WHEN '2' THEN K.CENA_2 END. Each number is used both as a quoted literal and as the end of a
    // column name, so it has to be valid as both, and the column must exist in the table aliased
    // K. There is no ELSE: an unknown price number gives NULL.
    for (const QString& n : priceNumbers)
        s += QStringLiteral(" WHEN '") + n + QStringLiteral("' THEN K.") + prefix + n;
    return s + QStringLiteral(" END");
}

QString priceColumns(const QStringList& priceNumbers) {
    // The order of price, previous price and change date is fixed by the callers, which read these
    // three columns last, INTO :XCENA, :XOLDCENA, :XZMIANA. Change one side only together with the
    // other.
    return priceCase(QStringLiteral("CENA_"), priceNumbers, QStringLiteral("NUMERIC(15,4)")) +
           QStringLiteral(",\n      ") +
           priceCase(QStringLiteral("OLDCENA_"), priceNumbers, QStringLiteral("NUMERIC(15,4)")) +
           QStringLiteral(",\n      ") +
           priceCase(QStringLiteral("DATAZMIA_"), priceNumbers, QStringLiteral("DATE"));
}

// The head shared by both lists: parameters, the period of PDATA, the price
// number and the contractor's payer.
Statement& commonHead(Statement& s, const Context& c, const QString& priceIdType) {
    // Both procedures take the same six parameters in the same order; only the width of PID
    // differs and is passed in. PDATA0 is not used by the lists themselves, only handed on to
    // P_UPUSTKOD and P_UPUSTGRM.
    return s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("PID"), priceIdType)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PMAG"), c.types.warehouseCode);
}

// Besides the declarations this writes the first statements of the procedure body, so a caller
// adds its own statements after it. The row loops rely on what it leaves behind: XNR, XROKMC,
// XPLATNIK, the K0 and P0 values and the five flags.
Statement& commonVariables(Statement& s, const Context& c) {
    // XROKMC is the key of the stock month: for 5 March 2024 it becomes '2024.03', with LPAD
    // supplying the zero. XPLATNIK stays 0 when there is no contractor or no record for him. The
    // flags only say that some rule could apply, not that one applies to a given item; XPROMOCJE,
    // for instance, is 1 as soon as the price list has one promotion valid on PDATA. A flag that
    // is wrongly 0 would switch the matching lookup off for the whole list, so each test must be
    // at least as wide as the lookup it guards.
    return s.declare(QStringLiteral("XNR"), QStringLiteral("VARCHAR(3)"))
        .declare(QStringLiteral("XROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XPLATNIK"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XA"), c.types.itemCode)
        .declare(QStringLiteral("XGRUPA2"), Varchar(c.types.productGroup2Width))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XOLDCENA"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XZMIANA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XPROM"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XCENAP"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XBEZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("KCENA"), QStringLiteral("NUMERIC(10,2)"))
        .declare(QStringLiteral("KUPUST"), QStringLiteral("NUMERIC(8,2)"))
        .declare(QStringLiteral("KAKCJA"), QStringLiteral("VARCHAR(12)"))
        .declare(QStringLiteral("GCENA"), QStringLiteral("NUMERIC(10,2)"))
        .declare(QStringLiteral("GAKCJA"), QStringLiteral("VARCHAR(12)"))
        .declare(QStringLiteral("K0CENA"), QStringLiteral("NUMERIC(10,2)"))
        .declare(QStringLiteral("K0UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .declare(QStringLiteral("K0AKCJA"), QStringLiteral("VARCHAR(12)"))
        .declare(QStringLiteral("P0CENA"), QStringLiteral("NUMERIC(10,2)"))
        .declare(QStringLiteral("P0UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .declare(QStringLiteral("P0AKCJA"), QStringLiteral("VARCHAR(12)"))
        .declare(QStringLiteral("XKODGRUPY"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XPLATGRUPY"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XGRUPY"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XPROMOCJE"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XGAZETKA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XBEZGRUPY"), QStringLiteral("INTEGER"))
        .line(QStringLiteral("  XNR = TRIM(TRAILING FROM COALESCE(PID, ''));"))
        .line(QStringLiteral("  XROKMC = CAST(EXTRACT(YEAR FROM PDATA) AS VARCHAR(4)) || '.' ||"))
        .line(QStringLiteral("    LPAD(CAST(EXTRACT(MONTH FROM PDATA) AS VARCHAR(2)), 2, '0');"))
        .line(QStringLiteral("  XPLATNIK = 0;"))
        .line(QStringLiteral("  IF (PKOD > 0) THEN"))
        .line(QStringLiteral(
            "    SELECT FIRST 1 COALESCE(PLATNIK, 0) FROM KARTOD WHERE KOD = :PKOD INTO :XPLATNIK;"))
        // What does not depend on the item is read once: the general rules
        // of the contractor and of his payer (P_UPUSTKOD for no item gives
        // exactly those), whether they have goods-group rules, whether he
        // belongs to groups that have rules, and whether any promotion, flyer price or goods
        // group without discount could apply. A row then asks P_UPUSTKOD
        // only when an item or goods-group rule may hold for it.
        .line(
            QStringLiteral("  K0CENA = 0; K0UPUST = 0; K0AKCJA = ''; P0CENA = 0; P0UPUST = 0; P0AKCJA = '';"))
        .line(QStringLiteral("  XKODGRUPY = 0; XPLATGRUPY = 0; XGRUPY = 0;"))
        .line(QStringLiteral("  IF (PKOD > 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral(
            "    SELECT UPUST, CENAPROMOCYJNA, ID_AKCJI FROM P_UPUSTKOD(:PKOD, NULL, NULL, NULL, "
            ":PDATA, :PDATA0)"))
        .line(QStringLiteral("      INTO :K0UPUST, :K0CENA, :K0AKCJA;"))
        .line(
            QStringLiteral("    IF (EXISTS(SELECT 1 FROM RABATY WHERE KOD = :PKOD AND TRIM(ASORT) = '*' AND "
                           "TRIM(GRUPA) <> '*')) THEN XKODGRUPY = 1;"))
        .line(QStringLiteral("    IF (XPLATNIK <> 0 AND XPLATNIK <> PKOD) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral(
            "      SELECT UPUST, CENAPROMOCYJNA, ID_AKCJI FROM P_UPUSTKOD(:XPLATNIK, NULL, NULL, "
            "NULL, :PDATA, :PDATA0)"))
        .line(QStringLiteral("        INTO :P0UPUST, :P0CENA, :P0AKCJA;"))
        .line(QStringLiteral(
            "      IF (EXISTS(SELECT 1 FROM RABATY WHERE KOD = :XPLATNIK AND TRIM(ASORT) = '*' AND "
            "TRIM(GRUPA) <> '*')) THEN XPLATGRUPY = 1;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    IF (EXISTS(SELECT 1 FROM KGRUPY G JOIN RABATY R ON R.NR_GRP = G.NR WHERE "
                             "G.KOD = :PKOD)) THEN "
                             "XGRUPY = 1;"))
        .line(QStringLiteral("  END"))
        .line(QStringLiteral(
            "  XPROMOCJE = IIF(EXISTS(SELECT 1 FROM PROMOCJE WHERE ID = :PID AND OD_DNIA <= :PDATA "
            "AND DO_DNIA >= :PDATA), 1, 0);"))
        .line(QStringLiteral(
            "  XGAZETKA = IIF(EXISTS(SELECT 1 FROM CGAZETKA WHERE TYP = 2 AND OD_DNIA <= :PDATA AND "
            "DO_DNIA >= :PDATA), 1, 0);"))
        .line(QStringLiteral("  XBEZGRUPY = IIF(EXISTS(SELECT 1 FROM GRUPYAS WHERE BEZ_UPUSTU = 1), 1, 0);"));
}

// The own rules of contractor who for the row: P_UPUSTKOD when the
// contractor has an item rule for the item or any goods-group rule, else his
// general rules read once.
void ownRules(Statement& s, const QString& in, const QString& who, const QString& general,
              const QString& groups) {
    // The names of the general values are put together from the prefix: K0 gives K0UPUST, K0CENA
    // and K0AKCJA, P0 the same for the payer. If a contractor has a rule for item A only and none
    // for goods groups, A goes through P_UPUSTKOD and item B takes the stored values without a
    // procedure call. Either way the result lands in KUPUST, KCENA and KAKCJA, so a call for the
    // payer replaces what the contractor's call left there.
    s.line(in + QStringLiteral("IF (") + groups +
           QStringLiteral(" = 1 OR EXISTS(SELECT 1 FROM RABATY WHERE KOD = :") + who +
           QStringLiteral(" AND ASORT = :XA)) THEN"))
        .line(in + QStringLiteral("  SELECT UPUST, CENAPROMOCYJNA, ID_AKCJI"))
        .line(in + QStringLiteral("    FROM P_UPUSTKOD(:") + who +
              QStringLiteral(", :XA, :GRUPA, :XGRUPA2, :PDATA, :PDATA0)"))
        .line(in + QStringLiteral("    INTO :KUPUST, :KCENA, :KAKCJA;"))
        .line(in + QStringLiteral("ELSE"))
        .line(in + QStringLiteral("BEGIN"))
        .line(in + QStringLiteral("  KUPUST = ") + general + QStringLiteral("UPUST; KCENA = ") + general +
              QStringLiteral("CENA; KAKCJA = ") + general + QStringLiteral("AKCJA;"))
        .line(in + QStringLiteral("END"));
}

// What every row goes through once its item data (XA, GRUPA, XGRUPA2), its
// card prices and its warehouse are read.
void rowRules(Statement& s, const Context& c, Rows rows, bool withReservations) {
    const bool list = rows != Rows::OneItem;
    const bool warehouse = rows == Rows::Warehouse;
    const QString in = QStringLiteral("    ");
    // The price of the price number, the previous one before its change.
    s.line(in + QStringLiteral("CENA = XCENA;"))
        .line(in + QStringLiteral("IF (XZMIANA > PDATA) THEN CENA = XOLDCENA;"));
    // The warehouse list reads STAN_MAG in its own cursor and sets MAG once from PMAG, so this
    // block must not run for it, or the stock just read would be lost. For the other two MAG has
    // to be settled before the stock query, which filters by it, and the row returns the warehouse
    // that was actually used.
    if (!warehouse) {
        // The stock of the item's own warehouse, else of PMAG.
        s.line(in + QStringLiteral("IF (COALESCE(TRIM(MAG), '') = '') THEN MAG = PMAG;"))
            .line(in + QStringLiteral("STAN_MAG = 0;"))
            .line(in + QStringLiteral("IF (COALESCE(TRIM(MAG), '') <> '') THEN"))
            .line(in + QStringLiteral("  SELECT COALESCE(SUM(COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - "
                                      "COALESCE(ROZCHODY, 0)), 0)"))
            .line(in + QStringLiteral("    FROM ") + c.yearName(QStringLiteral("KAMA")) +
                  QStringLiteral(" WHERE ROKMC = :XROKMC AND TYPM = 1 AND MAGAZYN = :MAG AND ASORT = :XA"))
            .line(in + QStringLiteral("    INTO :STAN_MAG;"))
            .line(in + QStringLiteral("REZERWACJA = 0;"));
        // Reservations of the contractor himself are not counted: with 10 reserved for PKOD and 25
        // for others, REZERWACJA is 25. IS DISTINCT FROM also keeps lines whose KOD is NULL, which
        // a plain <> would drop. Without the option the column is still returned, as 0.
        if (withReservations)
            s.line(in + QStringLiteral("SELECT COALESCE(SUM(ILOSC_REZMAG), 0) FROM ZAMSPRZ"))
                .line(in +
                      QStringLiteral("  WHERE MAGAZYN = :MAG AND ASORT = :XA AND KOD IS DISTINCT FROM :PKOD "
                                     "AND COALESCE(WSK, 0) <> 1"))
                .line(in + QStringLiteral("  INTO :REZERWACJA;"));
    }
    // Variables keep their values from one loop pass to the next, so without these resets an item
    // would inherit the prices and discounts of the item before it. WSKAZNIK tells where the price
    // came from: 1 the card, 3 the contractor's price, 4 a price that cancelled the discounts, 5
    // the promotion table, 6 the flyer. Later steps overwrite it as they replace the price.
    s.line(in + QStringLiteral("UPUST = 0; ID_AKCJI = ''; WSKAZNIK = 1; XPROM = 0; XBEZ = 0;"))
        .line(in + QStringLiteral("KCENA = 0; KUPUST = 0; KAKCJA = ''; GCENA = 0; GAKCJA = '';"))
        // The contractor's rules, else the payer's; then his groups'.
        .line(in + QStringLiteral("IF (PKOD > 0) THEN"))
        .line(in + QStringLiteral("BEGIN"));
    ownRules(s, in + QStringLiteral("  "), QStringLiteral("PKOD"), QStringLiteral("K0"),
             QStringLiteral("XKODGRUPY"));
    // The payer is asked only when the contractor's own rules gave neither a price nor a discount.
    // A contractor with just a 2 percent discount therefore keeps it, even if his payer has a
    // special price for the item.
    s.line(in + QStringLiteral("  IF (KCENA = 0 AND KUPUST = 0 AND XPLATNIK <> 0 AND XPLATNIK <> PKOD) THEN"))
        .line(in + QStringLiteral("  BEGIN"));
    ownRules(s, in + QStringLiteral("    "), QStringLiteral("XPLATNIK"), QStringLiteral("P0"),
             QStringLiteral("XPLATGRUPY"));
    s.line(in + QStringLiteral("  END"))
        .line(in + QStringLiteral("  IF (XGRUPY = 1) THEN"))
        .line(in + QStringLiteral(
                       "    SELECT CENAPROMOCYJNA, ID_AKCJI FROM P_UPUSTGRM(:PKOD, :XA, :PDATA, :PDATA0)"))
        .line(in + QStringLiteral("      INTO :GCENA, :GAKCJA;"));
    // The warehouse list takes the group's action code only along with a group price. The other
    // lists take any code that is not blank, the contractor's after the group's, so his code wins
    // when both are present.
    if (warehouse)
        s.line(in + QStringLiteral("  IF (GCENA <> 0) THEN ID_AKCJI = GAKCJA;"));
    else
        s.line(in + QStringLiteral("  IF (TRIM(GAKCJA) <> '') THEN ID_AKCJI = GAKCJA;"))
            .line(in + QStringLiteral("  IF (TRIM(KAKCJA) <> '') THEN ID_AKCJI = KAKCJA;"));
    // The group price is the starting value, 0 when there is none. The contractor's price replaces
    // it below, and the comparison of the two prices comes after that.
    s.line(in + QStringLiteral("  XPROM = GCENA;"));
    const QString contractorPrice =
        in +
        QStringLiteral("  IF (KCENA <> 0) THEN BEGIN XPROM = KCENA; WSKAZNIK = 3; ID_AKCJI = KAKCJA; END");
    // The order of the two statements decides what becomes of the discount. Take a contractor's
    // price of 9.50 with a discount of 5 and no group price: the lists keep both and set WSKAZNIK
    // to 3, whereas the query for one item sets it to 4 and drops the discount. With a group price
    // present, KUPUST is cleared in either order.
    if (list)
        // A group price cancels both discounts; the contractor's price and
        // discount follow.
        s.line(in + QStringLiteral("  IF (GCENA <> 0) THEN BEGIN UPUST = 0; KUPUST = 0; WSKAZNIK = 4; END"))
            .line(contractorPrice);
    else
        // For one item the contractor's price comes first, and any
        // promotional price then cancels both discounts.
        s.line(contractorPrice)
            .line(in +
                  QStringLiteral("  IF (XPROM <> 0) THEN BEGIN UPUST = 0; KUPUST = 0; WSKAZNIK = 4; END"));
    // UPUST may only be taken over here, after the steps above have had their chance to clear
    // KUPUST. When both prices exist the comparison settles price and action code together: 12
    // from the contractor against 10 from the group gives 10 with GAKCJA. WSKAZNIK is left alone
    // by it. The closing END ends the part that is skipped without a contractor, so the promotion
    // table and the flyer below apply to everyone.
    s.either(warehouse,
             in + QStringLiteral("  IF (KUPUST <> 0) THEN BEGIN UPUST = KUPUST; ID_AKCJI = KAKCJA; END"),
             in + QStringLiteral("  IF (KUPUST <> 0) THEN UPUST = KUPUST;"))
        // Both prices: the lower one with its action; on a tie the group's.
        .line(in + QStringLiteral("  IF (KCENA <> 0 AND GCENA <> 0) THEN"))
        .line(in + QStringLiteral("  BEGIN"))
        .line(in + QStringLiteral("    IF (KCENA < GCENA) THEN BEGIN XPROM = KCENA; ID_AKCJI = KAKCJA; END"))
        .line(in + QStringLiteral("    ELSE BEGIN XPROM = GCENA; ID_AKCJI = GAKCJA; END"))
        .line(in + QStringLiteral("  END"))
        .line(in + QStringLiteral("END"))
        // The promotion table of the price list.
        .line(in + QStringLiteral("XCENAP = 0;"))
        .line(in + QStringLiteral("IF (XPROMOCJE = 1) THEN"))
        .line(in + QStringLiteral("FOR SELECT CENA FROM PROMOCJE"))
        .line(in +
              QStringLiteral("  WHERE ASORT = :XA AND ID = :PID AND OD_DNIA <= :PDATA AND DO_DNIA >= :PDATA"))
        .line(in + QStringLiteral("  INTO :XCENAP"))
        .line(in + QStringLiteral("DO"))
        .line(in + QStringLiteral("  XCENAP = COALESCE(XCENAP, 0);"))
        .line(in + QStringLiteral("IF (XCENAP <> 0) THEN"))
        .line(in + QStringLiteral("BEGIN"))
        .line(in + QStringLiteral("  XBEZ = 1;"));
    // Take a price of 10 found so far. Against a promotion of 9 the three variants give 10, 9 and
    // 9, against one of 11 they give 10, 11 and 10. The yielding variant is tested first and wins
    // if both settings are on. XBEZ has already been set to 1 at this point, so a promotion for
    // the item removes the discount even where its price is not the one used.
    if (core::PromotionTableYieldsToContractPrice())
        s.line(in + QStringLiteral("  IF (XPROM = 0) THEN BEGIN XPROM = XCENAP; WSKAZNIK = 5; END"));
    else if (core::PromotionTableOverridesContractPrice())
        s.line(in + QStringLiteral("  XPROM = XCENAP; WSKAZNIK = 5;"));
    else
        s.line(in + QStringLiteral(
                        "  IF (XPROM = 0 OR XCENAP < XPROM) THEN BEGIN XPROM = XCENAP; WSKAZNIK = 5; END"));
    // A positive flyer price replaces whatever was found before, without comparing amounts. It is
    // read in a loop because a plain SELECT ... INTO fails when several rows match; the loop
    // simply keeps the last row read. If no special price remains, the card price stays in CENA
    // and WSKAZNIK goes back to 1, which leaves PROM blank. The check for goods groups is skipped
    // when XBEZ is already 1, since the discount is lost anyway.
    s.line(in + QStringLiteral("END"))
        // The flyer price.
        .line(in + QStringLiteral("XCENAP = 0;"))
        .line(in + QStringLiteral("IF (XGAZETKA = 1) THEN"))
        .line(in + QStringLiteral("FOR SELECT CENA FROM CGAZETKA"))
        .line(in +
              QStringLiteral("  WHERE TYP = 2 AND ASORT = :XA AND OD_DNIA <= :PDATA AND DO_DNIA >= :PDATA"))
        .line(in + QStringLiteral("  INTO :XCENAP"))
        .line(in + QStringLiteral("DO"))
        .line(in + QStringLiteral("  XCENAP = COALESCE(XCENAP, 0);"))
        .line(in + QStringLiteral("IF (XCENAP > 0) THEN BEGIN XPROM = XCENAP; WSKAZNIK = 6; XBEZ = 1; END"))
        .line(in + QStringLiteral("IF (XPROM <> 0) THEN CENA = XPROM; ELSE WSKAZNIK = 1;"))
        .line(in + QStringLiteral("PROM = IIF(WSKAZNIK <> 1, 'P', ' ');"))
        // Goods groups without discount.
        .line(in + QStringLiteral("IF (XBEZ = 0 AND XBEZGRUPY = 1) THEN"))
        .line(in + QStringLiteral("BEGIN"));
    // Outside the warehouse list an entry in KBUP for the goods group and the contractor lifts the
    // ban, and his discount stays. The warehouse list applies the ban to everybody.
    if (warehouse)
        s.line(in +
               QStringLiteral("  SELECT FIRST 1 BEZ_UPUSTU FROM GRUPYAS WHERE GRUPA = :GRUPA INTO :XBEZ;"));
    else
        s.line(in +
               QStringLiteral("  SELECT FIRST 1 COALESCE(BEZ_UPUSTU, 0) FROM GRUPYAS WHERE GRUPA = :GRUPA "
                              "INTO :XBEZ;"))
            .line(in +
                  QStringLiteral("  IF (XBEZ = 1 AND PKOD > 0 AND EXISTS(SELECT 1 FROM KBUP WHERE GRUPA = "
                                 ":GRUPA AND KOD = :PKOD)) THEN"))
            .line(in + QStringLiteral("    XBEZ = 0;"));
    // The discount is cleared last so that no earlier step can bring it back. CENA is not reduced
    // by UPUST; the row returns both side by side. SUSPEND hands out the current values of the
    // result fields, so everything that changes them has to come before it.
    s.line(in + QStringLiteral("END"))
        .line(in + QStringLiteral("IF (XBEZ = 1) THEN UPUST = 0;"))
        .line(in + QStringLiteral("SUSPEND;"));
}

} // namespace

bool PriceListReadsReservations() {
    // Only the existence of the file counts, its content is not read. The path is joined without a
    // separator, so ProgramDir() has to end with one. P_CENNIK does not ask this itself but takes
    // the choice as its withReservations argument.
    return QFileInfo::exists(core::ParamStore().ProgramDir() + QStringLiteral("Ini/F2Aso.dat"));
}

// The generated procedure chooses its branch by PASORT: empty or containing '%' lists the matching
// cards, anything else is looked up as one exact code. The pattern has to arrive in upper case,
// because only the card's code and name are converted before LIKE. Both branches fill the same
// variables and then run the text of rowRules.
QString P_CENNIK(const Context& c, const QStringList& priceNumbers, bool withReservations) {
    const bool catalogue = core::UsesCatalogueNumbers();
    // This option decides whether the result has the column DNIPRZYDAT at all. Whether the list
    // reads it from the card is a separate matter: without shelfLife it selects NULL in its place,
    // which keeps the number of columns equal to the INTO list.
    const bool secondGroups = core::UsesSecondGroupDiscounts();
    // The card keeps its shelf life only under these options.
    const bool shelfLife = secondGroups && (core::UsesCartonQuantities() || core::UsesShelfLifeDays());
    const QString kartas = c.yearName(QStringLiteral("KARTAS"));
    Statement s(c.yearName(QStringLiteral("P_CENNIK")));
    commonHead(s, c, QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("NAZWA2"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("GRUPA"), Varchar(c.types.goodsGroupWidth))
        .returns(QStringLiteral("KOD_VAT"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("MAG"), c.types.warehouseCode)
        .returns(QStringLiteral("STAN_MAG"), QStringLiteral("NUMERIC(12,3)"));
    // The optional columns stand in the middle of the result, so the position of the ones after
    // them depends on the settings of the installation.
    if (catalogue) s.returns(QStringLiteral("NR_KAT"), QStringLiteral("VARCHAR(25)"));
    if (secondGroups) s.returns(QStringLiteral("DNIPRZYDAT"), QStringLiteral("DOM_INT"));
    s.returns(QStringLiteral("ID_AKCJI"), QStringLiteral("VARCHAR(12)"))
        .returns(QStringLiteral("KOD_EAN"), QStringLiteral("VARCHAR(14)"))
        .returns(QStringLiteral("REZERWACJA"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("WSKAZNIK"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NIEAKTYWNY"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("PROM"), QStringLiteral("VARCHAR(2)"))
        .declare(QStringLiteral("XWZOR"), QStringLiteral("VARCHAR(60)"))
        .declare(QStringLiteral("XWSZYSTKIE"), QStringLiteral("INTEGER"));
    commonVariables(s, c);
    // The code is selected twice on purpose, once for the result ASORT and once for XA, which the
    // rules use as their key. The order here has to match the variable list that follows.
    const QString items =
        QStringLiteral("K.ASORT, K.ASORT, K.NAZWA, K.NAZWA2, K.JM, K.GRUPA, K.GRUPA2, K.KOD_VAT, "
                       "K.MAGZAM, K.KOD_EAN, K.NIEAKTYWNY");
    const QString into =
        QStringLiteral("INTO :ASORT, :XA, :NAZWA, :NAZWA2, :JM, :GRUPA, :XGRUPA2, :KOD_VAT, :MAG, "
                       ":KOD_EAN, :NIEAKTYWNY");
    // Every item whose code or name matches the pattern (all for an empty one).
    s.line(QStringLiteral("  IF (TRIM(COALESCE(PASORT, '')) = '' OR POSITION('%' IN PASORT) > 0) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    XWZOR = IIF(TRIM(COALESCE(PASORT, '')) = '', '%%', PASORT);"))
        // "%%" matches every code: the comparison, slow over the whole card, is left out.
        .line(QStringLiteral("    XWSZYSTKIE = IIF(XWZOR = '%%', 1, 0);"))
        .line(QStringLiteral("    FOR SELECT ") + items +
              (catalogue ? QStringLiteral(", K.NR_KAT") : QString()) +
              (secondGroups ? (shelfLife ? QStringLiteral(", K.DNIPRZYDAT") : QStringLiteral(", NULL"))
                            : QString()) +
              QStringLiteral(",\n      ") + priceColumns(priceNumbers))
        .line(QStringLiteral("      FROM ") + kartas +
              QStringLiteral(
                  " K WHERE :XWSZYSTKIE = 1 OR UPPER(K.ASORT) LIKE :XWZOR OR UPPER(K.NAZWA) LIKE :XWZOR"))
        .line(QStringLiteral("      ") + into + (catalogue ? QStringLiteral(", :NR_KAT") : QString()) +
              (secondGroups ? QStringLiteral(", :DNIPRZYDAT") : QString()) +
              QStringLiteral(", :XCENA, :XOLDCENA, :XZMIANA"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("    BEGIN"));
    // This text sits inside the loop body, so each matching card ends in a SUSPEND of its own.
    rowRules(s, c, Rows::Pattern, withReservations);
    // A SELECT ... INTO without a match changes nothing, so the fields are set to NULL first and
    // XA is set from PASORT afterwards. An item without a card thus still gets its stock and the
    // contractor's rules looked up under its code. The query relies on a code occurring only once
    // in the card table, as a second match would raise an error.
    s.line(QStringLiteral("    END"))
        .line(QStringLiteral("  END"))
        // Exactly the one item; a row even when it has no card.
        .line(QStringLiteral("  ELSE"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral(
            "    ASORT = NULL; NAZWA = NULL; NAZWA2 = NULL; JM = NULL; GRUPA = NULL; KOD_VAT = NULL;"))
        .line(QStringLiteral("    MAG = NULL; KOD_EAN = NULL; NIEAKTYWNY = NULL; XGRUPA2 = NULL;"))
        .line(QStringLiteral("    XCENA = NULL; XOLDCENA = NULL; XZMIANA = NULL;"))
        .lineIf(catalogue, QStringLiteral("    NR_KAT = NULL;"))
        .lineIf(secondGroups, QStringLiteral("    DNIPRZYDAT = NULL;"))
        .line(QStringLiteral("    SELECT ") + items + QStringLiteral(",\n      ") +
              priceColumns(priceNumbers))
        .line(QStringLiteral("      FROM ") + kartas + QStringLiteral(" K WHERE K.ASORT = :PASORT"))
        .line(QStringLiteral("      ") + into + QStringLiteral(", :XCENA, :XOLDCENA, :XZMIANA;"))
        .line(QStringLiteral("    XA = PASORT;"));
    // Outside any loop, the same rules run once and give exactly one row, here with the order of
    // prices meant for a single item.
    rowRules(s, c, Rows::OneItem, withReservations);
    s.line(QStringLiteral("  END"));
    return s.text();
}

// Starts from the stock rows instead of the cards: it lists the KAMA rows of PMAG for the month of
// PDATA with TYPM = 1. The LEFT JOIN keeps stock whose item has no card; its name and card price
// are then NULL. Each stock row gives one result row, whereas P_CENNIK adds the rows of an item
// together.
QString P_CENNIKMAG(const Context& c, const QStringList& priceNumbers) {
    const bool catalogue = core::UsesCatalogueNumbers();
    Statement s(c.yearName(QStringLiteral("P_CENNIKMAG")));
    commonHead(s, c, QStringLiteral("VARCHAR(2)"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("NAZWA2"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("GRUPA"), Varchar(c.types.goodsGroupWidth))
        .returns(QStringLiteral("KOD_VAT"), QStringLiteral("CHAR(2)"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("UPUST"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("MAG"), c.types.warehouseCode)
        .returns(QStringLiteral("STAN_MAG"), QStringLiteral("NUMERIC(12,3)"));
    if (catalogue) s.returns(QStringLiteral("NR_KAT"), QStringLiteral("VARCHAR(25)"));
    s.returns(QStringLiteral("ID_AKCJI"), QStringLiteral("VARCHAR(12)"))
        .returns(QStringLiteral("WSKAZNIK"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("PROM"), QStringLiteral("VARCHAR(2)"));
    // The EXIT for a filled PASORT comes after the shared statements, so such a call returns no
    // rows but still reads the general rules. MAG is set once before the loop, as it is the same
    // in every row.
    commonVariables(s, c)
        // Only the whole warehouse is listed.
        .line(QStringLiteral("  IF (TRIM(COALESCE(PASORT, '')) <> '') THEN EXIT;"))
        .line(QStringLiteral("  MAG = PMAG;"))
        .line(QStringLiteral(
            "  FOR SELECT M.ASORT, M.ASORT, K.NAZWA, K.NAZWA2, K.JM, K.GRUPA, K.GRUPA2, K.KOD_VAT,"))
        .line(QStringLiteral("      COALESCE(M.SP, 0) + COALESCE(M.PRZYCHODY, 0) - COALESCE(M.ROZCHODY, 0)") +
              (catalogue ? QStringLiteral(", K.NR_KAT") : QString()) + QStringLiteral(",\n      ") +
              priceColumns(priceNumbers))
        .line(QStringLiteral("    FROM ") + c.yearName(QStringLiteral("KAMA")) +
              QStringLiteral(" M LEFT JOIN ") + c.yearName(QStringLiteral("KARTAS")) +
              QStringLiteral(" K ON K.ASORT = M.ASORT"))
        .line(QStringLiteral("    WHERE M.ROKMC = :XROKMC AND M.TYPM = 1 AND M.MAGAZYN = :PMAG"))
        .line(QStringLiteral(
                  "    INTO :ASORT, :XA, :NAZWA, :NAZWA2, :JM, :GRUPA, :XGRUPA2, :KOD_VAT, :STAN_MAG") +
              (catalogue ? QStringLiteral(", :NR_KAT") : QString()) +
              QStringLiteral(", :XCENA, :XOLDCENA, :XZMIANA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"));
    // The flag is false because this procedure has no REZERWACJA result; the block that would fill
    // it is skipped for a warehouse anyway.
    rowRules(s, c, Rows::Warehouse, false);
    s.line(QStringLiteral("  END"));
    return s.text();
}

} // namespace server::trade
