// Installation-specific invoicing from the scale: a sales invoice or delivery
// note written from the weighings of a customer's order on a route, its
// cancellation, the order information printed with it and the batch stock of
// sheet goods.
#include "core/helpers/Periods.h"
#include "server/trade/DocumentBlocks.h"
#include "server/trade/OrderProcedureTexts.h"
#include "server/trade/StockProcedureTexts.h"

#include "core/params/InstallationProfile.h"

namespace server::trade {

namespace {

// The VAT codes with a total of their own; those with a rate are taxed.
struct RateTotal {
    // The code serves three ways: as the value compared with KOD_VAT, as the ending of the total
    // and tax variables, and as the ending of the register columns WAR_ and VAT_. It must
    // therefore fit into an SQL name.
    const char* code;
    int rate; // -1: no tax
};
// The rate lists in P_ZAPISFAVORLIN are made by walking this table: declarations, zeroing,
// summing, tax and register columns. A new row needs a WAR_ column and, with a rate, a VAT_ column
// in REJSPRZ, and both added by hand to the reset in P_ANULFAKTURA. Codes 00, ZW and NP carry -1,
// so the tests for a rate above 0 give them a total but no tax variable and no VAT_ column. An
// item code absent from the table counts in XSUMA alone.
constexpr RateTotal kRates[] = {{"23", 23}, {"08", 8},  {"22", 22}, {"07", 7}, {"05", 5},
                                {"03", 3},  {"00", -1}, {"ZW", -1}, {"NP", -1}};

// Names the running total of a code: 23 gives XT23, which the register stores as WAR_23.
QString totalVar(const char* code) {
    return QStringLiteral("XT") + QString::fromLatin1(code);
}
// Names the tax of a code: 23 gives XV23. Only codes with a rate above 0 have this variable
// declared, so callers test the rate first. Plain XV is a separate work variable.
QString vatVar(const char* code) {
    return QStringLiteral("XV") + QString::fromLatin1(code);
}

// A GLOBAL parameter of a section into a variable.
QString globalParameter(const char* column, const char* section, const char* name, const char* into) {
    // The variable is set to null first because a SELECT INTO without a matching row leaves its
    // target alone in Firebird; a missing parameter then reads as null, not as a value from
    // before. The column, PINTEGER or PSTRING in the calls below, must suit the type of the
    // target.
    return QStringLiteral(
               "  %4 = NULL;\n  SELECT FIRST 1 %1 FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = "
               "'%2' AND NAZWA = '%3' INTO :%4;")
        .arg(QString::fromLatin1(column), QString::fromLatin1(section), QString::fromLatin1(name),
             QString::fromLatin1(into));
}

// The line priced as the discount routine prices it: discounted price, value,
// tax and gross by the price mode, each rounded half away from zero to the cent.
const char* const kPriceLine =
    "      XCENA_UPUST = ROUND(XCENA - XCENA * XUPUST / 100, 2);\n"
    "      IF (XCENA_UPUST = 0) THEN XCENA_UPUST = XCENA;\n"
    "      XWARTOSC = ROUND(XCENA_UPUST * XNALICZ, 2);\n"
    "      XCENA_NETTO = XCENA_UPUST; XCENA_BRUTTO = XCENA_UPUST; XWART_BRUTTO = XWARTOSC; XPODATEK = 0;\n"
    "      XKWOTA_UPUSTU = ROUND((XCENA - XCENA_UPUST) * XNALICZ, 2);\n"
    "      IF (XSTAWKA > 0 AND XCZYZVAT = 1) THEN\n"
    "      BEGIN\n"
    "        XCENA_NETTO = ROUND(XCENA_UPUST * 100 / (100 + XSTAWKA), 2);\n"
    "        XPODATEK = XWART_BRUTTO - ROUND(XWART_BRUTTO * 100 / (XSTAWKA + 100), 2);\n"
    "        XWARTOSC = XWART_BRUTTO - XPODATEK;\n"
    "      END\n"
    "      ELSE IF (XSTAWKA > 0) THEN\n"
    "      BEGIN\n"
    "        XPODATEK = ROUND(XWARTOSC * XSTAWKA / 100, 2);\n"
    "        XWART_BRUTTO = XWARTOSC + XPODATEK;\n"
    "        IF (XNALICZ = 0) THEN XCENA_BRUTTO = ROUND(XCENA_NETTO * (100 + XSTAWKA) / 100, 2);\n"
    "        ELSE XCENA_BRUTTO = ROUND(XWART_BRUTTO / XNALICZ, 2);\n"
    "      END";

} // namespace

// P_ZAPISFAVORLIN raises this when NAZCENY has no row for the customer's price number. A row with
// a null CZYVAT does not trigger it: that reads as 0, net prices. The exception has to exist
// before the procedure is created, since Firebird resolves the name at that moment.
QString E_ZAPISFA1() {
    return QStringLiteral("CREATE EXCEPTION E_ZAPISFA1 'Nie jest określony numer ceny';#");
}
// Raised for an item that has price 0 in the weighings and gets none from P_CENNIK either. It
// leaves the procedure at once, and Firebird undoes the lines and stock bookings already made for
// earlier items, so no half document remains.
QString E_ZAPISFA2() {
    return QStringLiteral("CREATE EXCEPTION E_ZAPISFA2 'Nie jest określona cena=0 ';#");
}
QString E_ZAPISFA3() {
    return QStringLiteral("CREATE EXCEPTION E_ZAPISFA3 'Nie jest określona cena dodatkowa=0 ';#");
}

// Turns the weighings of one order, customer, route, warehouse and day into a document. Customer
// settings are read first; then each item group is priced, inserted and booked, the weighings are
// marked as invoiced, containers are added and the tax is computed. Last come the register row,
// the history and the settlement. The header totals are complete only after the last line, so the
// register insert cannot move up; NUMER_PACZKI is drawn at the start to link the lines to it. FANO
// from 90 up makes a WZ without settlement, below 90 an SP.
QString P_ZAPISFAVORLIN(const Context& c) {
    // The aggregated variant takes the delivery date from DYSPONENT.DATA_WZ, keeping the one
    // passed in when no row matches, and uses it as the document date as well. It also leaves out
    // the first rounding of quantities, the PROC_NADW deduction for XFV 9, the clearing of piece
    // counts and the container lines.
    const bool aggregated = core::UsesAggregatedInvoiceBody();
    // PARTIA is not in the GROUP BY, so with sheet dimensions a line gets the greatest batch text
    // of its group; otherwise the batch is an empty string. Either way the query returns nine
    // columns for the same nine targets.
    const bool sheets = core::UsesSheetDimensions();
    const QString maga = c.yearName(QStringLiteral("MAGA"));
    Statement s(c.yearName(QStringLiteral("P_ZAPISFAVORLIN")));
    // Weighings qualify with STATUS 3 or with the extra status given in PSTATUSX; passing 3 there
    // admits nothing more. ILEPOZFA counts goods lines only. When it is 0 the procedure ends
    // without a document, although NUMER_PACZKI already holds a number, so a caller has to judge
    // by ILEPOZFA. PTRASA is the route of the weighings, stored as TRASA_LOG, while TRASA takes
    // the route from the customer's card.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PTRASA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("FANO"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PNUMFAK"), c.types.invoiceNumber)
        .param(QStringLiteral("PDATA_FAKTURY"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA_DWP"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("PSTATUSX"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PNR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("NUMER_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ILEPOZFA"), QStringLiteral("DOM_INT"));
    // XFV steers much of the procedure: 11 is treated as 1, 7 forces VAT code 00 on goods lines, 9
    // settles only if a parameter says so, and 3 sets XRF to 8. XRF in turn gives XROBR: 1 becomes
    // 2, while 8 and 9 stay. XLP numbers the line being written, and XLPC continues the count for
    // containers.
    for (const char* v :
         {"XTRASA_DET", "XDETAL",   "XDNI_POP", "XFV",      "XJAKPLACI", "XTERM",    "XSTATUS_UE", "XTRASA",
          "XPOTR_WAGA", "XSORT_FA", "XSORT_WZ", "XCZYZVAT", "XRF",       "XZAPLATA", "XWINDYK",    "XSTAWKA",
          "XTYPASORT",  "XLP",      "XRC",      "XSZTUKI",  "XROBR",     "XLPREJ",   "XLPC",       "XKLROBR"})
        s.declare(QString::fromLatin1(v), QStringLiteral("INTEGER"));
    // Four decimals carry the intermediate values; kPriceLine rounds to cents itself. Price 10.00,
    // discount 5 and quantity 3 give XCENA_UPUST 9.50 and 28.50 for the line. With prices
    // including 23 percent tax (XCZYZVAT 1), XWARTOSC becomes 23.17 and the tax 28.50 - 23.17 =
    // 5.33. With net prices the tax is 6.56, XWART_BRUTTO 35.06 and XCENA_BRUTTO 35.06 / 3 =
    // 11.69. A discounted price of 0 falls back to XCENA.
    for (const char* v : {"XCENA",        "XUPUST",      "XILOSC",        "XILOSC3",      "XNALICZ",
                          "XPROC",        "XCENA_UPUST", "XCENA_NETTO",   "XCENA_BRUTTO", "XWARTOSC",
                          "XWART_BRUTTO", "XPODATEK",    "XKWOTA_UPUSTU", "XKAUCJA",      "XUPUSTY",
                          "XSUMA",        "XNETTO",      "XVAT",          "XBRUTTO",      "XV"})
        s.declare(QString::fromLatin1(v), QStringLiteral("NUMERIC(18,4)"));
    for (const RateTotal& r : kRates) {
        s.declare(totalVar(r.code), QStringLiteral("NUMERIC(18,4)"));
        if (r.rate > 0) s.declare(vatVar(r.code), QStringLiteral("NUMERIC(18,4)"));
    }
    // XTERMIN is PDATA_FAKTURY plus the customer's TERM_ZAPL in days, and XDATA_POP is PDATA_DWP
    // plus DNI_POP; null settings count as 0. XMAGL is the warehouse of the line being written:
    // PMAG for goods, possibly another one for containers. XNRCENY is the customer's price number
    // cut at the first semicolon, so 3;5 reads as 3. XLNRCENY is the one stored on the line, which
    // the order may replace.
    s.declare(QStringLiteral("XDATA_DOK"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XDATA_POP"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XTERMIN"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XTERMIN_P"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XMAGPOJ"), QStringLiteral("VARCHAR(100)"))
        .declare(QStringLiteral("XMAGL"), c.types.warehouseCode)
        .declare(QStringLiteral("XKIER"), QStringLiteral("VARCHAR(100)"))
        .declare(QStringLiteral("XNRCENY"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XLNRCENY"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XMAKAUCJE"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("XRODZ"), QStringLiteral("VARCHAR(4)"))
        .declare(QStringLiteral("XMAG"), c.types.warehouseCode)
        .declare(QStringLiteral("XZAM"), c.types.invoiceNumber)
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XPARTIA"), c.types.invoiceNumber)
        .declare(QStringLiteral("XGRUPA"), Varchar(c.types.goodsGroupWidth))
        .declare(QStringLiteral("XJM"), QStringLiteral("VARCHAR(3)"))
        .declare(QStringLiteral("XKOD_VAT"), QStringLiteral("VARCHAR(2)"))
        .declare(QStringLiteral("XNR_DOK"), c.types.invoiceNumber)
        .declare(QStringLiteral("XPOJ"), QStringLiteral("VARCHAR(20)"));
    // XPLATNIK is filled by the customer query and used in the inserts, yet stands in none of the
    // lists above, so its declaration has to come from one of these two calls. A variable declared
    // twice would stop the procedure from compiling; check what they declare before adding one
    // here.
    DeclareRegisterPosition(s);
    DeclareSettlementItem(s);

    // One stock line of the document and its stock total; :XLP numbers it.
    const QString insertLine =
        QStringLiteral("      INSERT INTO ") + maga +
        QStringLiteral(
            " (NR_PACZKI, ROKMC, TYPZ, TYPS, TYPM, TYPP, TYPASORT, REJ, KOD, PLATNIK, TRASA, TRASA_LOG,\n"
            "          ROBR, MAGAZYN, KIERUNEK, ASORT, JM, GRUPA_AS, ILOSC, ILOSC2, ILOSC3, NRCENY, CENA,\n"
            "          CENA_UPUST, CENA_NETTO, CENA_BRUTTO, PROCENT_UPUSTU, KWOTA_UPUSTU, WARTOSC,\n"
            "          WART_BRUTTO, PODATEK, CZYZVAT, PARTIA, NUMFAK, NR_DOK, NR_ZAMOW, RODZ_DOK, KOMPUTER,\n"
            "          OPERATOR, JAKPLACI, FV, FANO, RF, STATUS_UE, DATA_FAKTURY, DATA_FAKOR, DATA_PART,\n"
            "          DATA_DWP, DATA_WPLYWU, TERM_ZAPL, DATA_WPISU, DATA_WAZNOSCI, DATA_POP, SYM_WAL,\n"
            "          STAWKA_VAT, KOD_VAT, LP, RC, WSK)\n"
            "        VALUES (:NUMER_PACZKI, :PROKMC, 0, 1, 1, :XTYPASORT, :XTYPASORT, :PREJ, :PKOD,\n"
            "          :XPLATNIK, :XTRASA, :PTRASA, 2, :XMAGL, :XKIER, :XASORT, :XJM, :XGRUPA, :XNALICZ,\n"
            "          :XSZTUKI, :XILOSC3, :XLNRCENY, :XCENA, :XCENA_UPUST, :XCENA_NETTO, :XCENA_BRUTTO,\n"
            "          :XUPUST, :XKWOTA_UPUSTU, :XWARTOSC, :XWART_BRUTTO, :XPODATEK, :XCZYZVAT, :XPARTIA,\n"
            "          :PNUMFAK, :XNR_DOK, :PNR_ZAMOW, :XRODZ, 444, ") +
        OperatorSql() +
        QStringLiteral(
            ", :XJAKPLACI, :XFV, :FANO, :XRF,\n"
            "          :XSTATUS_UE, :XDATA_DOK, :PDATA_FAKTURY, :PDATA_FAKTURY, :PDATA_DWP, :PDATA_DWP,\n"
            "          :XTERMIN, CURRENT_TIMESTAMP, :XTERMIN_P, :XDATA_POP, 'PLN', :XSTAWKA, :XKOD_VAT,\n"
            "          :XLP, :XRC, 0);\n"
            "      EXECUTE PROCEDURE ") +
        c.yearName(QStringLiteral("P_AKTUKAMA")) +
        QStringLiteral(" :PROKMC, 1, :XMAGL, :XASORT, 'P', :PDATA_DWP, :XCENA_NETTO, 0,\n"
                       "        0, :XNALICZ, 0, :XSZTUKI, :XGRUPA, :XJM, 2, 0, '';");
    // Adds one line to the total of its rate and to XSUMA, in the terms in which the customer's
    // prices are kept: gross when XCZYZVAT is 1, net otherwise. In the gross case kPriceLine has
    // already cut the XWARTOSC of a taxed line to net, which is why XWART_BRUTTO is taken instead.
    // The text follows kPriceLine for goods and again for containers sold with tax, so both end up
    // in the same totals.
    QString addToRate =
        QStringLiteral("        XV = XWARTOSC;\n        IF (XCZYZVAT = 1) THEN XV = XWART_BRUTTO;\n");
    for (const RateTotal& r : kRates)
        addToRate += QStringLiteral("        IF (XKOD_VAT = '%1') THEN %2 = %2 + XV;\n")
                         .arg(QString::fromLatin1(r.code), totalVar(r.code));
    addToRate += QStringLiteral("        XSUMA = XSUMA + XV;");

    // PSQL variables start as null, and null plus a number stays null, so each total needs its 0
    // before the first line adds to it.
    QString zeroTotals = QStringLiteral("  XKAUCJA = 0; XUPUSTY = 0; XSUMA = 0;");
    for (const RateTotal& r : kRates) {
        zeroTotals += u' ' + totalVar(r.code) + QStringLiteral(" = 0;");
        if (r.rate > 0) zeroTotals += u' ' + vatVar(r.code) + QStringLiteral(" = 0;");
    }

    // Item groups whose code starts with LOD or whose quantity sums to 0 are passed over. A price
    // of 0 is replaced by price and discount from P_CENNIK. The line number is the running count,
    // unless SORT_WZ (FANO from 90 up) or SORT_FA (below 90) is 2; then an LP found on the order
    // is used. On the route given by TRASADETALICZNA, ZAMSPRZ is neither read nor updated. Items
    // with TYPASORT 1 add to the deposit XKAUCJA and stay out of the rate totals, and so out of
    // the document's tax.
    s.line(QStringLiteral("  ILEPOZFA = 0;\n  XDATA_DOK = PDATA_FAKTURY;"))
        .lineIf(
            aggregated,
            QStringLiteral(
                "  SELECT FIRST 1 DATA_WZ FROM DYSPONENT WHERE DATA = :PDATA_FAKTURY AND TRASA = :PTRASA\n"
                "      AND KOD = :PKOD AND NR_ZAMOW = :PNR_ZAMOW AND (STATUS = 3 OR STATUS = :PSTATUSX)\n"
                "    INTO :PDATA_DWP;\n"
                "  XDATA_DOK = PDATA_DWP;"))
        .line(globalParameter("PINTEGER", "ZAMOWIENIA", "TRASADETALICZNA", "XTRASA_DET"))
        .line(QStringLiteral("  XDETAL = 0;\n  IF (PTRASA = XTRASA_DET) THEN XDETAL = 1;"))
        .line(globalParameter("PSTRING", "OPAKOWANIA", "MAGPOJEMNIKOW", "XMAGPOJ"))
        .line(QStringLiteral(
            "  NUMER_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
            "  SELECT FIRST 1 COALESCE(DNI_POP, 0), VAT, KIER, PLATNIK, JAKPLACI, TERM_ZAPL, NRCENY, "
            "STATUS_UE,\n"
            "         MAKAUCJE, TRASA, COALESCE(POTR_WAGA, 0), SORT_FA, SORT_WZ FROM KARTOD WHERE KOD = "
            ":PKOD\n"
            "    INTO :XDNI_POP, :XFV, :XKIER, :XPLATNIK, :XJAKPLACI, :XTERM, :XNRCENY, :XSTATUS_UE, "
            ":XMAKAUCJE,\n"
            "         :XTRASA, :XPOTR_WAGA, :XSORT_FA, :XSORT_WZ;\n"
            "  XDNI_POP = COALESCE(XDNI_POP, 0);\n"
            "  XDATA_POP = PDATA_DWP + XDNI_POP;\n"
            "  IF (XFV = 11) THEN XFV = 1;\n"
            "  XNRCENY = TRIM(COALESCE(XNRCENY, ''));\n"
            "  IF (POSITION(';' IN XNRCENY) > 0) THEN XNRCENY = SUBSTRING(XNRCENY FROM 1 FOR POSITION(';' IN "
            "XNRCENY) - 1);\n"
            "  XTERMIN = PDATA_FAKTURY + COALESCE(XTERM, 0);\n"
            "  XCZYZVAT = NULL;\n"
            "  SELECT FIRST 1 COALESCE(CZYVAT, 0) FROM NAZCENY WHERE ID = :XNRCENY INTO :XCZYZVAT;\n"
            "  IF (XCZYZVAT IS NULL) THEN EXCEPTION E_ZAPISFA1;\n"
            "  IF (COALESCE(TRIM(XKIER), '') = '') THEN\n"
            "  BEGIN"))
        .line(QStringLiteral("    IF (FANO >= 90) THEN\n    BEGIN\n") +
              globalParameter("PSTRING", "MAGAZYN", "KIEROBRWZ", "XKIER") +
              QStringLiteral("\n    END\n    ELSE\n    BEGIN\n") +
              globalParameter("PSTRING", "MAGAZYN", "KIEROBRSPRZ", "XKIER") + QStringLiteral("\n    END"))
        .line(QStringLiteral("  END\n"
                             "  IF (FANO >= 90) THEN\n"
                             "  BEGIN\n"
                             "    XRODZ = 'WZ'; XRF = 9; XZAPLATA = 0;\n"
                             "  END\n"
                             "  ELSE\n"
                             "  BEGIN\n"
                             "    XRODZ = 'SP'; XRF = 1; XZAPLATA = 1;\n"
                             "    IF (XFV = 9) THEN\n"
                             "    BEGIN\n") +
              globalParameter("PINTEGER", "WINDYKACJE", "CZYWINDYKOWACWEWNETRZNYCH", "XWINDYK") +
              QStringLiteral("\n      IF (COALESCE(XWINDYK, 0) <> 1) THEN XZAPLATA = 0;\n"
                             "    END\n"
                             "  END\n"
                             "  IF (XFV = 3) THEN XRF = 8;"))
        .line(zeroTotals)
        .line(
            QStringLiteral("  FOR SELECT MAGAZYN, NR_ZAMOW, ASORT, COALESCE(CENA, 0), COALESCE(UPUST, 0), "
                           "MAX(TERMIN_P),\n"
                           "             SUM(COALESCE(ILOSC, 0)), SUM(COALESCE(SZTUKI, 0)), ") +
            (sheets ? QStringLiteral("MAX(PARTIA)") : QStringLiteral("CAST('' AS VARCHAR(1))")) +
            QStringLiteral(
                "\n      FROM WAZENIA\n"
                "      WHERE DATA = :PDATA_FAKTURY AND TRASA = :PTRASA AND KOD = :PKOD AND MAGAZYN = :PMAG\n"
                "        AND NR_ZAMOW = :PNR_ZAMOW AND (STATUS = 3 OR STATUS = :PSTATUSX)\n"
                "      GROUP BY MAGAZYN, NR_ZAMOW, ASORT, COALESCE(CENA, 0), COALESCE(UPUST, 0)\n"
                "      INTO :XMAG, :XZAM, :XASORT, :XCENA, :XUPUST, :XTERMIN_P, :XILOSC, :XSZTUKI, :XPARTIA\n"
                "  DO\n"
                "    IF (XASORT NOT STARTING WITH 'LOD' AND XILOSC <> 0) THEN\n"
                "    BEGIN"))
        .lineIf(!aggregated, QStringLiteral("      IF (NOT EXISTS (SELECT 1 FROM ETYKIETY WHERE ASORT = "
                                            ":XASORT AND COALESCE(ILOSC, 0) <> 0))"
                                            " THEN XSZTUKI = 0;"))
        .line(WithYearTables(
            c, "      XGRUPA = ''; XJM = ''; XKOD_VAT = ''; XSTAWKA = 0; XTYPASORT = 0;\n"
               "      SELECT FIRST 1 GRUPA, JM, KOD_VAT, COALESCE(STAWKA_VAT, 0), COALESCE(TYPASORT, 0) FROM "
               "$KARTAS\n"
               "        WHERE ASORT = :XASORT INTO :XGRUPA, :XJM, :XKOD_VAT, :XSTAWKA, :XTYPASORT;\n"
               "      IF (XCENA = 0) THEN\n"
               "      BEGIN\n"
               "        SELECT FIRST 1 CENA, UPUST FROM P_CENNIK$YEAR(:PKOD, :PDATA_FAKTURY, :PDATA_FAKTURY, "
               ":XNRCENY, :XASORT, :PMAG)\n"
               "          INTO :XCENA, :XUPUST;\n"
               "        XUPUST = COALESCE(XUPUST, 0);\n"
               "        IF (COALESCE(XCENA, 0) = 0) THEN\n"
               "        BEGIN\n"
               "          ILEPOZFA = 0;\n"
               "          EXCEPTION E_ZAPISFA2;\n"
               "        END\n"
               "      END\n"
               "      XILOSC3 = 0;"))
        .lineIf(!aggregated,
                QStringLiteral(
                    "      EXECUTE PROCEDURE P_ROUNDILOSC ROUND(XILOSC, 2), 10 RETURNING_VALUES :XILOSC;\n"
                    "      IF (XFV = 9) THEN\n"
                    "      BEGIN\n"
                    "        XPROC = 0;\n"
                    "        SELECT FIRST 1 COALESCE(PROC_NADW, 0) FROM GRUPYAS WHERE GRUPA = :XGRUPA INTO "
                    ":XPROC;\n"
                    "        IF (XPROC > 0) THEN\n"
                    "          EXECUTE PROCEDURE P_ROUNDILOSC ROUND(XILOSC * XPROC / 100, 2), 10\n"
                    "            RETURNING_VALUES :XILOSC3;\n"
                    "      END"))
        .line(QStringLiteral(
            "      XNALICZ = XILOSC - XILOSC3;\n"
            "      IF (FANO = 90) THEN EXECUTE PROCEDURE P_ROUNDILOSC XNALICZ, 100 RETURNING_VALUES "
            ":XNALICZ;\n"
            "      ILEPOZFA = ILEPOZFA + 1;\n"
            "      IF (XFV = 7) THEN BEGIN XKOD_VAT = '00'; XSTAWKA = 0; END\n"
            "      XMAGL = PMAG; XLP = ILEPOZFA; XRC = 0; XLNRCENY = XNRCENY; XNR_DOK = NULL;\n"
            "      IF (XDETAL = 1) THEN\n"
            "        XNR_DOK = PNR_ZAMOW;\n"
            "      ELSE\n"
            "      BEGIN\n"
            "        SELECT FIRST 1 LP, RC, NRCENY, NR_DOK FROM ZAMSPRZ\n"
            "          WHERE NR_ZAMOW = :PNR_ZAMOW AND KOD = :PKOD AND ASORT = :XASORT AND TERMIN_DOSTAWY = "
            ":PDATA_FAKTURY\n"
            "          INTO :XLP, :XRC, :XLNRCENY, :XNR_DOK;\n"
            "        XLNRCENY = COALESCE(XLNRCENY, '');\n"
            "        IF (POSITION(';' IN XLNRCENY) > 0) THEN\n"
            "          XLNRCENY = SUBSTRING(XLNRCENY FROM 1 FOR POSITION(';' IN XLNRCENY) - 1);\n"
            "        IF (NOT ((FANO >= 90 AND XSORT_WZ = 2) OR (FANO < 90 AND XSORT_FA = 2))) THEN XLP = "
            "ILEPOZFA;\n"
            "      END\n"
            "      IF (COALESCE(TRIM(XNR_DOK), '') = '') THEN XNR_DOK = PNR_ZAMOW;\n"
            "      XRC = COALESCE(XRC, 0); XLP = COALESCE(XLP, ILEPOZFA);"))
        .line(QString::fromLatin1(kPriceLine))
        .line(QStringLiteral("      IF (XTYPASORT = 1) THEN\n"
                             "        XKAUCJA = XKAUCJA + XWARTOSC;\n"
                             "      ELSE\n"
                             "      BEGIN\n") +
              addToRate +
              QStringLiteral(
                  "\n        XUPUSTY = XUPUSTY + XKWOTA_UPUSTU;\n"
                  "      END\n"
                  "      IF (XDETAL = 0) THEN\n"
                  "        UPDATE ZAMSPRZ SET DATA_FAKTURY = :PDATA_FAKTURY, NUMFAK = :PNUMFAK, WSK = 1,\n"
                  "            ILOSC_ZREAL = :XNALICZ, SUMA_ZREAL = :XNALICZ\n"
                  "          WHERE NR_ZAMOW = :PNR_ZAMOW AND KOD = :PKOD AND ASORT = :XASORT;\n") +
              insertLine + QStringLiteral("\n    END"))
        .line(QStringLiteral(
            "  IF (ILEPOZFA = 0) THEN EXIT;\n"
            "  UPDATE DYSPONENT SET STATUS = 4, NUMFAK = :PNUMFAK\n"
            "    WHERE DATA = :PDATA_FAKTURY AND TRASA = :PTRASA AND KOD = :PKOD AND MAGAZYN = :PMAG\n"
            "      AND NR_ZAMOW = :PNR_ZAMOW AND (STATUS = 3 OR STATUS = :PSTATUSX);\n"
            "  UPDATE WAZENIA SET STATUS = 4, NUMFAK = :PNUMFAK\n"
            "    WHERE DATA = :PDATA_FAKTURY AND TRASA = :PTRASA AND KOD = :PKOD AND MAGAZYN = :PMAG\n"
            "      AND NR_ZAMOW = :PNR_ZAMOW AND (STATUS = 3 OR STATUS = :PSTATUSX);"));
    if (!aggregated) {
        // Returnable containers of the invoiced weighings, after the goods lines.
        const QString depositRate = c.year.toInt() < 2011 ? QStringLiteral("22") : QStringLiteral("23");
        // MAKAUCJE decides how a container is charged. With 0 its price stays 0; otherwise
        // P_CENAKARTAS is asked. With S it is sold with tax as type 2 and goes into the rate
        // totals. Other values make it a type 1 line under code NP whose value joins XKAUCJA,
        // except C, where the line is written but not added. $RATE stands for both the number and
        // the quoted code, so depositRate must be a code of kRates. Only containers with CZY_ZWR 1
        // in KODYPOJ and a count other than 0 are written.
        s.line(
            WithYearTables(
                c,
                "  XLPC = ILEPOZFA;\n"
                "  IF (XDETAL = 0 AND COALESCE(XMAKAUCJE, '') <> 'W') THEN\n"
                "    FOR SELECT KOD_POJ, SUM(COALESCE(SZTUKI, 0)) FROM WAZENIA\n"
                "        WHERE DATA = :PDATA_FAKTURY AND KOD = :PKOD AND STATUS = 4 AND NUMFAK = :PNUMFAK\n"
                "          AND COALESCE(KOD_POJ, '') <> ''\n"
                "        GROUP BY KOD_POJ\n"
                "        INTO :XPOJ, :XNALICZ\n"
                "    DO\n"
                "      IF (XNALICZ <> 0 AND EXISTS (SELECT 1 FROM KODYPOJ WHERE ASORT = :XPOJ AND CZY_ZWR = "
                "1)) THEN\n"
                "      BEGIN\n"
                "        XASORT = XPOJ; XGRUPA = ''; XJM = ''; XMAGL = NULL;\n"
                "        SELECT FIRST 1 GRUPA, JM, MAG FROM $KARTAS WHERE ASORT = :XASORT INTO :XGRUPA, "
                ":XJM, :XMAGL;\n"
                "        IF (COALESCE(TRIM(XMAGL), '') = '') THEN XMAGL = XMAGPOJ;\n"
                // Without a container warehouse the containers go out of the document's own.
                "        IF (COALESCE(TRIM(XMAGL), '') = '') THEN XMAGL = PMAG;\n"
                "        XCENA = 0; XUPUST = 0;\n"
                "        IF (XMAKAUCJE <> '0') THEN\n"
                "        BEGIN\n"
                "          SELECT FIRST 1 CENA FROM P_CENAKARTAS$YEAR(:XASORT, :XNRCENY, :PDATA_FAKTURY) "
                "INTO :XCENA;\n"
                "          XCENA = COALESCE(XCENA, 0);\n"
                "        END\n"
                "        IF (XMAKAUCJE = 'S') THEN\n"
                "        BEGIN\n"
                "          XTYPASORT = 2; XSTAWKA = $RATE; XKOD_VAT = '$RATE';\n"
                "        END\n"
                "        ELSE\n"
                "        BEGIN\n"
                "          XTYPASORT = 1; XSTAWKA = 0; XKOD_VAT = 'NP';\n"
                "        END\n"
                "        XLPC = XLPC + 1; XLP = XLPC; XRC = 0; XLNRCENY = XNRCENY; XNR_DOK = PNR_ZAMOW;\n"
                "        XILOSC3 = 0; XSZTUKI = 0; XPARTIA = ''; XTERMIN_P = NULL;\n")
                .replace(QStringLiteral("$RATE"), depositRate) +
            QString::fromLatin1(kPriceLine) +
            QStringLiteral("\n        IF (XMAKAUCJE = 'S') THEN\n        BEGIN\n") + addToRate +
            QStringLiteral("\n        END\n"
                           "        ELSE IF (XMAKAUCJE <> 'C') THEN XKAUCJA = XKAUCJA + XWARTOSC;\n") +
            insertLine + QStringLiteral("\n      END"));
    }
    // The document's tax from its rate totals.
    QString vat = QStringLiteral("  XVAT = 0;\n  IF (XCZYZVAT = 1) THEN\n  BEGIN\n");
    // Prices include tax in this branch, so the tax is taken out of each rate total: 123.00 in
    // XT23 gives 23.00 in XV23 and leaves 100.00. The tax must be computed before the subtraction,
    // as it needs the gross total.
    for (const RateTotal& r : kRates)
        if (r.rate > 0)
            vat +=
                QStringLiteral("    %1 = ROUND(%2 * %3 / (100 + %3), 2); %2 = %2 - %1; XVAT = XVAT + %1;\n")
                    .arg(vatVar(r.code), totalVar(r.code))
                    .arg(r.rate);
    vat += QStringLiteral("    XBRUTTO = XSUMA; XNETTO = XBRUTTO - XVAT;\n  END\n  ELSE\n  BEGIN\n");
    // Net totals stay as they are and the tax comes on top. Rounding happens once for each rate,
    // not for each line, so the document's tax can differ from the sum over its lines: three lines
    // of 0.10 at 23 percent carry 0.02 each, 0.06 together, while their total of 0.30 gives 0.07.
    for (const RateTotal& r : kRates)
        if (r.rate > 0)
            vat += QStringLiteral("    %1 = ROUND(%2 * %3 / 100, 2); XVAT = XVAT + %1;\n")
                       .arg(vatVar(r.code), totalVar(r.code))
                       .arg(r.rate);
    vat += QStringLiteral("    XNETTO = XSUMA; XBRUTTO = XNETTO + XVAT;\n  END");
    s.line(vat);

    // Names and values are two lists matched by position, 36 entries each before the rates are
    // added, so a new column goes to the same index in both. WARTOSC gets XBRUTTO without the
    // deposit, which stands apart in KAUCJA.
    QStringList regCols = {
        "NR_PACZKI",    "ROKMC",       "REJ",      "LP_REJ",     "KOD",        "PLATNIK",
        "TRASA",        "TRASA_LOG",   "ROBR",     "NUMFAK",     "NR_DOK",     "NR_ZAMOW",
        "DATA_FAKTURY", "DATA_WPLYWU", "DATA_DWP", "DATA_FAKOR", "DATA_WPISU", "TERM_ZAPL",
        "DATA_POP",     "WARTOSC",     "NETTO",    "PODATEK",    "KAUCJA",     "KWOTA_UPUSTU",
        "KOMPUTER",     "OPERATOR",    "JAKPLACI", "FV",         "FANO",       "RF",
        "STATUS_UE",    "SYM_WAL",     "ANUL",     "WSK",        "WSK_DEKR",   "MAGAZYN"};
    QStringList regVals = {":NUMER_PACZKI",
                           ":PROKMC",
                           ":PREJ",
                           ":XLPREJ",
                           ":PKOD",
                           ":XPLATNIK",
                           ":XTRASA",
                           ":PTRASA",
                           ":XROBR",
                           ":PNUMFAK",
                           ":PNR_ZAMOW",
                           ":PNR_ZAMOW",
                           ":XDATA_DOK",
                           ":PDATA_DWP",
                           ":PDATA_DWP",
                           ":PDATA_FAKTURY",
                           "CURRENT_TIMESTAMP",
                           ":XTERMIN",
                           ":XDATA_POP",
                           ":XBRUTTO",
                           ":XNETTO",
                           ":XVAT",
                           ":XKAUCJA",
                           ":XUPUSTY",
                           "444",
                           OperatorSql(),
                           ":XJAKPLACI",
                           ":XFV",
                           ":FANO",
                           ":XRF",
                           ":XSTATUS_UE",
                           "'PLN'",
                           "0",
                           "0",
                           "0",
                           ":PMAG"};
    for (const RateTotal& r : kRates) {
        // The columns for 23 and 08 are written only if the new rates apply when the text is
        // generated; their totals are declared and summed either way. The insert has 51 columns
        // with them and 47 without.
        const bool newRate =
            QLatin1String(r.code) == QLatin1String("23") || QLatin1String(r.code) == QLatin1String("08");
        if (newRate && !core::IsNewVatRatesPeriod()) continue;
        regCols << QStringLiteral("WAR_") + QString::fromLatin1(r.code);
        regVals << u':' + totalVar(r.code);
        if (r.rate > 0) {
            regCols << QStringLiteral("VAT_") + QString::fromLatin1(r.code);
            regVals << u':' + vatVar(r.code);
        }
    }
    // The fields hold pieces of SQL, not values, so variables carry their colon and text constants
    // their quotes. XBRUTTO, XNETTO and XVAT must be final before the settlement runs, which is
    // why its text comes after the tax step.
    SettlementItem z;
    z.package = QStringLiteral(":NUMER_PACZKI");
    z.period = QStringLiteral(":PROKMC");
    z.reg = QStringLiteral(":PREJ");
    z.buyer = QStringLiteral(":PKOD");
    z.route = QStringLiteral(":XTRASA");
    // The class is 2 whenever it is used: a settlement is made only below FANO 90, where XROBR is
    // 2 or 8, and 8 is turned into 2 just before.
    z.cls = QStringLiteral(":XKLROBR");
    z.numfak = QStringLiteral(":PNUMFAK");
    z.dataFaktury = QStringLiteral(":XDATA_DOK");
    z.deliveryDate = QStringLiteral(":PDATA_DWP");
    z.dueDate = QStringLiteral(":XTERMIN");
    // The settlement covers goods and deposit together: 123.00 gross and 10.00 deposit make
    // 133.00, while the net and tax fields leave the deposit out.
    z.wartosc = QStringLiteral(":XBRUTTO + :XKAUCJA");
    z.netto = QStringLiteral(":XNETTO");
    z.podatek = QStringLiteral(":XVAT");
    z.kaucja = QStringLiteral(":XKAUCJA");
    z.computer = QStringLiteral("444");
    z.paymentForm = QStringLiteral(":XJAKPLACI");
    z.kind = QStringLiteral(":XFV");
    z.fano = QStringLiteral(":FANO");
    z.currency = QStringLiteral("'PLN'");
    z.dataZapl = QStringLiteral(":PDATA0");
    // The order counts: XROBR goes into the register position, which yields the XLPREJ that the
    // register row stores. ZZAMSPRZ is marked as invoiced only when XDETAL is 0 and there is an
    // order number. XZAPLATA, fixed at the start, decides on the settlement: 0 for FANO from 90
    // up, and 0 for XFV 9 unless CZYWINDYKOWACWEWNETRZNYCH is 1. A null XPLATNIK becomes 0 just
    // for the settlement, after the register row has taken it as it was.
    s.line(QStringLiteral("  XROBR = 2;\n  IF (XRF = 8) THEN XROBR = 8;\n  IF (XRF = 9) THEN XROBR = 9;"))
        .line(RegisterPositionSql(QStringLiteral("REJSPRZ"), QStringLiteral("PREJ"), QStringLiteral("XROBR"),
                                  QStringLiteral("XLPREJ")))
        .line(QStringLiteral("  INSERT INTO REJSPRZ (") + regCols.join(QStringLiteral(", ")) +
              QStringLiteral(")\n    VALUES (") + regVals.join(QStringLiteral(", ")) + QStringLiteral(");"))
        .line(QStringLiteral(
                  "  IF (XDETAL = 0 AND COALESCE(TRIM(PNR_ZAMOW), '') <> '') THEN\n"
                  "    UPDATE ZZAMSPRZ SET DATA_FAKTURY = :XDATA_DOK, NUMFAK = :PNUMFAK, WSK = 1\n"
                  "      WHERE KOD = :PKOD AND NR_ZAMOW = :PNR_ZAMOW;\n"
                  "  INSERT INTO HISTFA (RO, DATA_WPISU, KOD, DATA_FAKTURY, WARTOSC, NETTO, PODATEK, NUMFAK, "
                  "REJ, TRESC, KOMPUTER, OPERATOR)\n"
                  "    VALUES (IIF(:FANO >= 90, 'WZ', 'FS'), CURRENT_TIMESTAMP, :PKOD, :XDATA_DOK, :XBRUTTO, "
                  ":XNETTO, :XVAT, :PNUMFAK, :PREJ, '', 444, ") +
              OperatorSql() + QStringLiteral(");"))
        .line(QStringLiteral(
                  "  IF (XZAPLATA = 1) THEN\n  BEGIN\n    XKLROBR = XROBR;\n"
                  "    IF (XKLROBR = 8) THEN XKLROBR = 2;\n    XPLATNIK = COALESCE(XPLATNIK, 0);\n") +
              SettlementItemSql(z) + QStringLiteral("  END"));
    return s.text();
}

// Cancels a document but keeps its register row and stock lines: the register amounts become 0 and
// ANUL 1. The document is found by number, date and customer, and the procedure ends without an
// error when there is none. Its weighings go back to STATUS 3 with an empty NUMFAK, the status
// that P_ZAPISFAVORLIN picks up, so they can be invoiced again.
QString P_ANULFAKTURA(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_ANULFAKTURA")));
    // A line's quantity comes off the month's issues only while TYPM is 1, and then the sign is
    // turned: with ROZCHODY 40 and a line of 12 the row drops to 28 and the line ends with TYPM
    // -1. ZZAMSPRZ is reopened through the NUMFAK in DYSPONENT, so that update must stand before
    // the one that empties NUMFAK. Settlements are set to 0 first; those with no ZAPLATA are then
    // deleted, the others stay with value 0.
    s.param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PNUMFAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("XROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XPACZKA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XPW"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XLROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XTYPM"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XMAG"), c.types.warehouseCode)
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XILOSC"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XILOSC2"), QStringLiteral("NUMERIC(18,4)"))
        .line(WithYearTables(
            c, "  XPACZKA = NULL;\n"
               "  SELECT FIRST 1 ROKMC, NR_PACZKI, PACZKA_PW FROM REJSPRZ\n"
               "    WHERE NUMFAK = :PNUMFAK AND DATA_FAKTURY = :PDATA AND KOD = :PKOD\n"
               "    INTO :XROKMC, :XPACZKA, :XPW;\n"
               "  IF (XPACZKA IS NULL) THEN EXIT;\n"
               "  FOR SELECT KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, COALESCE(ILOSC, 0), COALESCE(ILOSC2, 0) "
               "FROM $MAGA\n"
               "      WHERE NR_PACZKI = :XPACZKA\n"
               "      INTO :XKLUCZ, :XLROKMC, :XTYPM, :XMAG, :XASORT, :XILOSC, :XILOSC2\n"
               "  DO\n"
               "  BEGIN\n"
               "    IF (XTYPM = 1) THEN\n"
               "      UPDATE $KAMA SET ROZCHODY = COALESCE(ROZCHODY, 0) - :XILOSC,\n"
               "                       RILOSC2 = COALESCE(RILOSC2, 0) - :XILOSC2\n"
               "        WHERE ROKMC = :XLROKMC AND TYPM = 1 AND MAGAZYN = :XMAG AND ASORT = :XASORT;\n"
               "    UPDATE $MAGA SET TYPS = -1, TYPM = -TYPM, TYPP = -TYPP WHERE KLUCZ = :XKLUCZ;\n"
               "  END\n"
               "  UPDATE REJSPRZ SET ANUL = 1, WARTOSC = 0, NETTO = 0, PODATEK = 0, KAUCJA = 0, KWOTA_UPUSTU "
               "= 0,\n"
               "      WAR_23 = 0, VAT_23 = 0, WAR_08 = 0, VAT_08 = 0, WAR_22 = 0, VAT_22 = 0, WAR_07 = 0, "
               "VAT_07 = 0,\n"
               "      WAR_05 = 0, VAT_05 = 0, WAR_03 = 0, VAT_03 = 0, WAR_00 = 0, WAR_ZW = 0, WAR_NP = 0\n"
               "    WHERE NR_PACZKI = :XPACZKA;\n"
               "  UPDATE ZAPLATY SET WARTOSC = 0, NETTO = 0, PODATEK = 0 WHERE NR_PACZKI = :XPACZKA;\n"
               "  DELETE FROM ZAPLATY WHERE NR_PACZKI = :XPACZKA AND COALESCE(ZAPLATA, 0) = 0;\n"
               "  UPDATE ZZAMSPRZ SET WSK = 0 WHERE KOD = :PKOD AND NR_ZAMOW IN\n"
               "    (SELECT NR_ZAMOW FROM DYSPONENT WHERE DATA = :PDATA AND NUMFAK = :PNUMFAK AND KOD = "
               ":PKOD);\n"
               "  UPDATE DYSPONENT SET STATUS = 3, NUMFAK = '' WHERE DATA = :PDATA AND NUMFAK = :PNUMFAK AND "
               "KOD = :PKOD;\n"
               "  UPDATE WAZENIA SET STATUS = 3, NUMFAK = '' WHERE DATA = :PDATA AND NUMFAK = :PNUMFAK AND "
               "KOD = :PKOD;\n"
               // The production receipt made with the document: its lines were received, so
               // they come off the receipts.
               "  IF (COALESCE(XPW, 0) <> 0) THEN\n"
               "  BEGIN\n"
               "    FOR SELECT KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, COALESCE(ILOSC, 0), COALESCE(ILOSC2, 0) "
               "FROM $MAGA\n"
               "        WHERE NR_PACZKI = :XPW AND TYPM = 1\n"
               "        INTO :XKLUCZ, :XLROKMC, :XTYPM, :XMAG, :XASORT, :XILOSC, :XILOSC2\n"
               "    DO\n"
               "    BEGIN\n"
               "      UPDATE $KAMA SET PRZYCHODY = COALESCE(PRZYCHODY, 0) - :XILOSC,\n"
               "                       PILOSC2 = COALESCE(PILOSC2, 0) - :XILOSC2\n"
               "        WHERE ROKMC = :XLROKMC AND TYPM = 1 AND MAGAZYN = :XMAG AND ASORT = :XASORT;\n"
               "      UPDATE $MAGA SET TYPM = -TYPM WHERE KLUCZ = :XKLUCZ;\n"
               "    END\n"
               "    UPDATE REJMAG SET ANUL = 1 WHERE NR_PACZKI = :XPW;\n"
               "  END"));
    return s.text();
}

// Finds the order header for a document, or directly, told apart by the sign of NR_PACZKI: -125
// reads the ZZAMSPRZ row with number 125, while 125 goes through REJSPRZ to its KOD and NR_ZAMOW
// and looks the order up by both.
QString P_INFOZZAMSPRZ(const Context& c) {
    Statement s(QStringLiteral("P_INFOZZAMSPRZ"));
    // The single SUSPEND stands outside both branches, so the caller gets exactly one row, with
    // null fields when no order is found. Zero and null take the second branch.
    s.param(QStringLiteral("NR_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("INFO1"), QStringLiteral("VARCHAR(100)"))
        .returns(QStringLiteral("INFO2"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("INFO3"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("NR_DOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("AWIZACJA"), QStringLiteral("VARCHAR(25)"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XZAM"), c.types.invoiceNumber)
        .line(QStringLiteral("  IF (NR_PACZKI < 0) THEN\n"
                             "    SELECT FIRST 1 INFO1, INFO2, INFO3, NR_DOK, AWIZACJA FROM ZZAMSPRZ Z WHERE "
                             "Z.NR_PACZKI = -:NR_PACZKI\n"
                             "      INTO :INFO1, :INFO2, :INFO3, :NR_DOK, :AWIZACJA;\n"
                             "  ELSE\n"
                             "  BEGIN\n"
                             "    SELECT FIRST 1 R.KOD, R.NR_ZAMOW FROM REJSPRZ R WHERE R.NR_PACZKI = "
                             ":NR_PACZKI INTO :XKOD, :XZAM;\n"
                             "    SELECT FIRST 1 INFO1, INFO2, INFO3, NR_DOK, AWIZACJA FROM ZZAMSPRZ Z\n"
                             "      WHERE Z.NR_ZAMOW = :XZAM AND Z.KOD = :XKOD\n"
                             "      INTO :INFO1, :INFO2, :INFO3, :NR_DOK, :AWIZACJA;\n"
                             "  END\n"
                             "  SUSPEND;"));
    return s.text();
}

// Lists the price layers (TYPM 2) of one month and warehouse whose balance SP + PRZYCHODY -
// ROZCHODY is not 0, by item and date, with sizes read out of the batch text. LP counts the rows
// given out, so skipped layers leave no gaps.
QString P_DOXLS(const Context& c) {
    // The stock of the active year at generation, whatever year the group makes.
    const QString active = ActiveYear();
    // The procedure's name carries no year but the table's does, and it is fixed into the text
    // here, so reading another year's stock takes generating the procedure again. c.year steps in
    // when ActiveYear gives no usable year.
    const QString kama = YearName(QStringLiteral("KAMA"), IsYear(active) ? active : c.year);
    Statement s(QStringLiteral("P_DOXLS"));
    // Batch 1200/80_15c7 gives SZER 1200, GRAM 80 and contractor 15; with a balance of 960, DLUG
    // is 960 * 10000 / 80 / 1200 * 100 = 10000. At most three characters after the slash are read
    // for GRAM. DLUG stays 0 when either size is 0, which avoids a division by zero. Each CAST has
    // its own BEGIN block, so a bad number zeroes just that field. NAZWA is cleared for each row,
    // or the previous contractor's name would remain where none is found.
    s.param(QStringLiteral("ROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("MAG"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("LP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), QStringLiteral("VARCHAR(20)"))
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("CENA"), QStringLiteral("DOM_FLOAT"))
        .returns(QStringLiteral("SZER"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("GRAM"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("SK"), QStringLiteral("DOM_FLOAT"))
        .returns(QStringLiteral("PRZYCHODY"), QStringLiteral("DOM_FLOAT"))
        .returns(QStringLiteral("ROZCHODY"), QStringLiteral("DOM_FLOAT"))
        .returns(QStringLiteral("SP"), QStringLiteral("DOM_FLOAT"))
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(20)"))
        .returns(QStringLiteral("DLUG"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XPARTIA"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XG"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XP"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XU"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XC"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        // The batch text reads width "/" grammage "_" contractor "c" and more;
        // a part that is not a number counts as 0.
        .line(QStringLiteral("  LP = 0;\n"
                             "  FOR SELECT ASORT, DATA, CENA, COALESCE(SP, 0), COALESCE(PRZYCHODY, 0), "
                             "COALESCE(ROZCHODY, 0), PARTIA\n"
                             "      FROM ") +
              kama +
              QStringLiteral(
                  " WHERE ROKMC = :ROKMC AND MAGAZYN = :MAG AND TYPM = 2\n"
                  "      ORDER BY ASORT, DATA\n"
                  "      INTO :ASORT, :DATA, :CENA, :SP, :PRZYCHODY, :ROZCHODY, :XPARTIA\n"
                  "  DO\n"
                  "  BEGIN\n"
                  "    SK = SP + PRZYCHODY - ROZCHODY;\n"
                  "    IF (SK <> 0) THEN\n"
                  "    BEGIN\n"
                  "      XPARTIA = COALESCE(XPARTIA, '');\n"
                  "      SZER = 0; GRAM = 0; XKOD = 0; NAZWA = NULL; DLUG = 0;\n"
                  "      XP = POSITION('/' IN XPARTIA);\n"
                  "      IF (XP > 0) THEN\n"
                  "      BEGIN\n"
                  "        BEGIN\n"
                  "          SZER = CAST(TRIM(SUBSTRING(XPARTIA FROM 1 FOR XP - 1)) AS INTEGER);\n"
                  "          WHEN ANY DO SZER = 0;\n"
                  "        END\n"
                  "        XG = SUBSTRING(XPARTIA FROM XP + 1 FOR 3);\n"
                  "        IF (POSITION('_' IN XG) > 0) THEN XG = SUBSTRING(XG FROM 1 FOR POSITION('_' IN "
                  "XG) - 1);\n"
                  "        BEGIN\n"
                  "          GRAM = CAST(TRIM(XG) AS INTEGER);\n"
                  "          WHEN ANY DO GRAM = 0;\n"
                  "        END\n"
                  "      END\n"
                  "      XU = POSITION('_' IN XPARTIA);\n"
                  "      XC = 0;\n"
                  "      IF (XU > 0) THEN XC = POSITION('c', XPARTIA, XU + 1);\n"
                  "      IF (XU > 0 AND XC > XU + 1) THEN\n"
                  "      BEGIN\n"
                  "        BEGIN\n"
                  "          XKOD = CAST(TRIM(SUBSTRING(XPARTIA FROM XU + 1 FOR XC - XU - 1)) AS INTEGER);\n"
                  "          WHEN ANY DO XKOD = 0;\n"
                  "        END\n"
                  "      END\n"
                  "      IF (GRAM <> 0 AND SZER <> 0) THEN DLUG = SK * 10000 / GRAM / SZER * 100;\n"
                  "      LP = LP + 1;\n"
                  "      IF (XKOD <> 0) THEN\n"
                  "        SELECT FIRST 1 SUBSTRING(NAZWA_SKR FROM 1 FOR 20) FROM KARTOD WHERE KOD = :XKOD "
                  "INTO :NAZWA;\n"
                  "      SUSPEND;\n"
                  "    END\n"
                  "  END"));
    return s.text();
}

} // namespace server::trade
