// The raw materials of a production order with their norms, what was used
// and the stock available for them, for the trade program's order windows.
#include "core/params/InstallationProfile.h"
#include "server/trade/ProductionProcedureTexts.h"

namespace server::trade {

namespace {

// Picks the variant inside orderMaterials. Both share parameters, output columns and the main
// loop; they differ in where the order's kind and number come from, how ILOSC and IL_INNE are
// found, how STAN_DYSP is worked out and how TYP_SUR is searched.
enum class Form { Planning, Machines };

// Builds the text in pieces that are joined in order, so each conditional part must leave the
// surrounding loop well formed: BEGIN is opened in the common part and closed by the END after
// SUSPEND.
QString orderMaterials(const Context& c, Form form) {
    const QString n123 = QStringLiteral("NUMERIC(12,3)"), i = QStringLiteral("DOM_INT");
    // Both forms create a procedure of this one name, so the declarations below have to suit
    // callers of either form.
    Statement s(c.yearName(QStringLiteral("P_STANZLECSUR")));
    s.param(QStringLiteral("PNR_PACZKI"), i)
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(5)"))
        .returns(QStringLiteral("ILOSC"), n123)
        .returns(QStringLiteral("ILOSC_NORMA"), n123)
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("MAGAZYN"), c.types.warehouseCode)
        .returns(QStringLiteral("IL_INNE"), n123)
        .returns(QStringLiteral("STAN_MAG"), n123)
        .returns(QStringLiteral("STAN_DYSP"), n123)
        .returns(QStringLiteral("TYP_SKL"), i)
        .returns(QStringLiteral("OPIS"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("KOLOR"), i)
        .returns(QStringLiteral("KLUCZ"), i)
        .returns(QStringLiteral("GRUPA"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("XRODZAJ"), QStringLiteral("VARCHAR(2)"))
        .declare(QStringLiteral("XNR"), c.types.invoiceNumber)
        .declare(QStringLiteral("XTEMP"), QStringLiteral("NUMERIC(18,3)"));
    // A document without its product line (or header) names no order kind:
    // no other order then matches.
    if (form == Form::Planning)
        s.line(QStringLiteral(
            "  SELECT FIRST 1 RODZAJ, NR_ZLEC FROM ZLEC_OBR WHERE NR_PACZKI = :PNR_PACZKI AND TYPAS = 1\n"
            "    INTO :XRODZAJ, :XNR;"));
    else
        s.line(QStringLiteral("  SELECT FIRST 1 RODZAJ, NR_ZLEC FROM ZLEC_PR WHERE NR_PACZKI = :PNR_PACZKI\n"
                              "    INTO :XRODZAJ, :XNR;"));
    // One output row per TYPAS 2 line of the package. ILOSC read here is final only in the
    // planning form; the machine form overwrites it in the next step.
    s.line(
        QStringLiteral("  FOR SELECT MAGAZYN, ASORT, ILOSC, ILOSC_NORMA, CENA, TYP_SKL, KLUCZ FROM ZLEC_OBR\n"
                       "    WHERE NR_PACZKI = :PNR_PACZKI AND TYPAS = 2\n"
                       "    INTO :MAGAZYN, :ASORT, :ILOSC, :ILOSC_NORMA, :CENA, :TYP_SKL, :KLUCZ\n"
                       "  DO\n"
                       "  BEGIN"));
    // The machine form replaces the line's ILOSC with the sum of the order's ROBR 2 lines for the
    // same item, or 0 if there are none. The order's own lines are kept out of IL_INNE by the test
    // on XNR.
    if (form == Form::Planning)
        s.line(QStringLiteral(
            "    IL_INNE = NULL;\n"
            "    SELECT SUM(ILOSC) FROM ZLEC_OBR WHERE RODZAJ = :XRODZAJ AND TYPAS = 2 AND WSK_END = 0\n"
            "      AND NR_ZLEC <> :XNR INTO :IL_INNE;"));
    else
        s.line(QStringLiteral(
            "    ILOSC = NULL;\n"
            "    SELECT SUM(ILOSC) FROM ZLEC_OBR WHERE RODZAJ = :XRODZAJ AND NR_ZLEC = :XNR AND TYPAS = 2\n"
            "      AND ASORT = :ASORT AND ROBR = 2 INTO :ILOSC;\n"
            "    ILOSC = COALESCE(ILOSC, 0);\n"
            "    IL_INNE = NULL;\n"
            "    SELECT SUM(COALESCE(ILOSC_NORMA, 0) - COALESCE(ILOSC, 0)) FROM ZLEC_OBR\n"
            "      WHERE RODZAJ = :XRODZAJ AND TYPAS = 2 AND WSK_END = 0 AND NR_ZLEC <> :XNR INTO "
            ":IL_INNE;"));
    // IL_INNE and STAN_MAG must be turned from NULL to 0 before STAN_DYSP is calculated, because
    // one NULL would make the whole result NULL. The stock is taken from the warehouse named on
    // the line.
    s.line(QStringLiteral(
               "    IL_INNE = COALESCE(IL_INNE, 0);\n"
               "    STAN_MAG = NULL;\n"
               "    SELECT SUM(COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0)) FROM ") +
           c.yearName(QStringLiteral("KAMA")) +
           QStringLiteral(
               "\n      WHERE TYPM = 1 AND ROKMC = :PROKMC AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT\n"
               "      INTO :STAN_MAG;\n"
               "    STAN_MAG = COALESCE(STAN_MAG, 0);"));
    // The planning form adds back what MAGA holds for this package and item, then takes off the
    // line's quantity: stock 80, 20 in MAGA and ILOSC 50 give 50. An item with no MAGA row counts
    // as 0 there.
    if (form == Form::Planning)
        s.line(QStringLiteral("    XTEMP = NULL;\n"
                              "    SELECT SUM(ILOSC) FROM ") +
               c.yearName(QStringLiteral("MAGA")) +
               QStringLiteral(" WHERE NR_PACZKI = :PNR_PACZKI AND ASORT = :ASORT INTO :XTEMP;\n"
                              "    STAN_DYSP = STAN_MAG + COALESCE(XTEMP, 0) - COALESCE(ILOSC, 0);"));
    else
        s.line(QStringLiteral("    STAN_DYSP = STAN_MAG - IL_INNE;"));
    // All five lookup columns are cleared for each line, since a lookup that finds nothing would
    // otherwise leave the values of the line before.
    s.line(QStringLiteral("    NAZWA = NULL; JM = NULL; GRUPA = NULL;\n"
                          "    SELECT NAZWA, JM, GRUPA FROM ") +
           c.yearName(QStringLiteral("KARTAS")) +
           QStringLiteral(" WHERE ASORT = :ASORT INTO :NAZWA, :JM, :GRUPA;\n"
                          "    OPIS = NULL; KOLOR = NULL;"));
    // The planning lookup has no FIRST 1, so kind and type together must identify at most one
    // TYP_SUR row; a second one would stop the procedure with an error. The machine form goes by
    // type alone and takes a single row.
    if (form == Form::Planning)
        s.line(
            QStringLiteral("    SELECT OPIS, KOLOR FROM TYP_SUR WHERE RODZAJ = :XRODZAJ AND TYP = :TYP_SKL\n"
                           "      INTO :OPIS, :KOLOR;"));
    else
        s.line(QStringLiteral(
            "    SELECT FIRST 1 OPIS, KOLOR FROM TYP_SUR WHERE TYP = :TYP_SKL INTO :OPIS, :KOLOR;"));
    s.line(QStringLiteral("    SUSPEND;\n  END"));
    return s.text();
}

} // namespace

QString P_STANZLECSUR_PLANNING(const Context& c) {
    return orderMaterials(c, Form::Planning);
}

QString P_STANZLECSUR_MACHINES(const Context& c) {
    return orderMaterials(c, Form::Machines);
}

// Reads only ZLEC_OBR, by kind and order number, and so its name doesn't go through c.yearName.
// Both branches return the same columns, but the number of rows per item differs.
QString P_STAN1ZLECSUR(const Context& c) {
    const QString n123 = QStringLiteral("NUMERIC(12,3)");
    Statement s(QStringLiteral("P_STAN1ZLECSUR"));
    s.param(QStringLiteral("PRODZAJ"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("PNR_ZLEC"), c.types.invoiceNumber)
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("ILOSC"), n123)
        .returns(QStringLiteral("ILOSC_NORMA"), n123)
        .returns(QStringLiteral("TYP_SKL"), QStringLiteral("DOM_INT"));
    // The profile is read when the text is built, so a changed setting takes effect only once the
    // procedure is created again. In the grouped form HAVING MIN(TYPAS) = 2 drops items that occur
    // only with TYPAS 3. Take one item with two TYPAS 2 lines of norm 30 and 25 and a TYPAS 3 line
    // of quantity 18 without a norm: grouped, it gives one row with 18 and 55; otherwise two rows
    // with norms 30 and 25, each showing the item's full 18.
    if (core::GroupsOrderMaterialsByItem())
        // Each item once: norms summed, the highest type taken, the used quantity beside them.
        s.line(QStringLiteral(
            "  FOR SELECT ASORT, SUM(IIF(TYPAS = 3, COALESCE(ILOSC, 0), 0)), SUM(COALESCE(ILOSC_NORMA, 0)),\n"
            "      MAX(TYP_SKL) FROM ZLEC_OBR\n"
            "    WHERE RODZAJ = :PRODZAJ AND NR_ZLEC = :PNR_ZLEC AND TYPAS IN (2, 3)\n"
            "    GROUP BY ASORT HAVING MIN(TYPAS) = 2\n"
            "    INTO :ASORT, :ILOSC, :ILOSC_NORMA, :TYP_SKL\n"
            "  DO SUSPEND;"));
    else
        s.line(QStringLiteral("  FOR SELECT ASORT, ILOSC_NORMA, TYP_SKL FROM ZLEC_OBR\n"
                              "    WHERE RODZAJ = :PRODZAJ AND NR_ZLEC = :PNR_ZLEC AND TYPAS = 2\n"
                              "    INTO :ASORT, :ILOSC_NORMA, :TYP_SKL\n"
                              "  DO\n"
                              "  BEGIN\n"
                              "    ILOSC = NULL;\n"
                              "    SELECT SUM(ILOSC) FROM ZLEC_OBR WHERE RODZAJ = :PRODZAJ AND NR_ZLEC = "
                              ":PNR_ZLEC AND TYPAS = 3\n"
                              "      AND ASORT = :ASORT INTO :ILOSC;\n"
                              "    ILOSC = COALESCE(ILOSC, 0);\n"
                              "    SUSPEND;\n"
                              "  END"));
    return s.text();
}

} // namespace server::trade
