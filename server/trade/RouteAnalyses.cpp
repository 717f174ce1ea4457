// Route analyses: what was ordered for a range of delivery days against what
// was issued, and one delivery day's orders and weighings gathered into a
// workstation's work rows, read back per item, customer, route and salesman.
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/OrderProcedureTexts.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

namespace {

// Shortfall and surplus of the row in ILOSC_ZAM / ILOSC_WYD.
const char* const kShortfallSurplus = "    BRAK = 0; NADWYZKA = 0;\n"
                                      "    IF (ILOSC_ZAM > ILOSC_WYD) THEN BRAK = ILOSC_ZAM - ILOSC_WYD;\n"
                                      "    IF (ILOSC_WYD > ILOSC_ZAM) THEN NADWYZKA = ILOSC_WYD - ILOSC_ZAM;";

// The payer column: read only when asked for.
const char* const kPayer =
    "    PLATNIK = 0;\n"
    "    IF (TEZPLATNIK = 1) THEN\n"
    "    BEGIN\n"
    "      SELECT FIRST 1 COALESCE(PLATNIK, 0) FROM KARTOD WHERE KOD = :KOD INTO :PLATNIK;\n"
    "      PLATNIK = COALESCE(PLATNIK, 0);\n"
    "    END";

Statement& routeParams(Statement& s) {
    return s.param(QStringLiteral("PDATA1"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA2"), QStringLiteral("DATE"))
        .param(QStringLiteral("PTYPTRASY"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("TEZPLATNIK"), QStringLiteral("DOM_INT"));
}

Statement& routeQuantities(Statement& s) {
    for (const char* n : {"ILOSC_ZAM", "ILOSC_WYD", "BRAK", "NADWYZKA"})
        s.returns(QString::fromLatin1(n), QStringLiteral("NUMERIC(12,3)"));
    return s.returns(QStringLiteral("NAZWATRASY"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("PLATNIK"), QStringLiteral("DOM_INT"));
}

// The ordered lines (route = logistic route, day = delivery day) and the
// invoiced weighings (their own route and day) of the range, one source.
const char* const kOrderedAndWeighed =
    "        (SELECT TRASA_LOG AS XTR, KOD AS XKOD, NR_ZAMOW AS XZAM, TERMIN_DOSTAWY AS XDZIEN,\n"
    "                ASORT AS XAS, CAST(COALESCE(ILOSC, 0) AS NUMERIC(18,4)) AS XZ,\n"
    "                CAST(0 AS NUMERIC(18,4)) AS XW\n"
    "           FROM ZAMSPRZ WHERE TERMIN_DOSTAWY BETWEEN :PDATA1 AND :PDATA2 AND TYP < 4\n"
    "             AND COALESCE(ANUL, 0) = 0\n"
    "         UNION ALL\n"
    "         SELECT TRASA, KOD, NR_ZAMOW, DATA, ASORT, CAST(0 AS NUMERIC(18,4)),\n"
    "                CAST(COALESCE(ILOSC, 0) AS NUMERIC(18,4))\n"
    "           FROM WAZENIA WHERE DATA BETWEEN :PDATA1 AND :PDATA2 AND STATUS = 4) U\n";

// The net price: Var (a price) brought to cents, less Discount %, brought to cents again.
QString netPrice(const QString& var, const QString& discount, bool roundFirst) {
    QString t;
    if (roundFirst)
        t += QStringLiteral("      ") + var + QStringLiteral(" = ") + var + QStringLiteral(" * 100;\n") +
             schema::AppendRoundToCentsSql(var, var) + QStringLiteral("\n");
    return t + QStringLiteral("      ") + var + QStringLiteral(" = ") + var + QStringLiteral(" * (100 - ") +
           discount + QStringLiteral(");\n") + schema::AppendRoundToCentsSql(var, var);
}

// The rest of a row of the route analysis: empty quantities as 0, then
// shortfall, surplus and payer.
QString finishRouteRow() {
    return QStringLiteral("      ILOSC_ZAM = COALESCE(ILOSC_ZAM, 0);\n"
                          "      ILOSC_WYD = COALESCE(ILOSC_WYD, 0);\n") +
           QString::fromLatin1(kShortfallSurplus) + QStringLiteral("\n") + QString::fromLatin1(kPayer) +
           QStringLiteral("\n      SUSPEND;");
}

// Previous-year item cards ($KARTASP) besides the names WithYearTables puts in.
QString yearTables(const Context& c, const char* block) {
    QString b = QString::fromUtf8(block);
    b.replace(QStringLiteral("$KARTASP"), YearName(QStringLiteral("KARTAS"), c.previousYear));
    return WithYearTables(c, b.toUtf8().constData());
}

const char* const kRealQuantities[] = {"ILOSC_ZAM", "ILOSC_WYD", "BRAK", "NADWYZKA"};

} // namespace

QString P_ANZAMNATRASY_WEIGHINGS(const Context& c) {
    Statement s(QStringLiteral("P_ANZAMNATRASY"));
    routeParams(s)
        .param(QStringLiteral("OPCJA"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .returns(QStringLiteral("TRASA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("TRASA_LOG"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KODP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("ASORT"), c.types.itemCode);
    routeQuantities(s).returns(QStringLiteral("DATA"), QStringLiteral("DATE"));
    // KODP: the highest of the order's headers for that customer and day.
    const QString finish =
        QStringLiteral("      KODP = NULL;\n"
                       "      SELECT MAX(KODP) FROM ZZAMSPRZ\n"
                       "        WHERE NR_ZAMOW = :NR_ZAMOW AND KOD = :KOD AND TERMIN_DOSTAWY = :DATA\n"
                       "        INTO :KODP;\n") +
        finishRouteRow();
    s.line(
        QStringLiteral("  IF (PTYPTRASY = 0) THEN\n"
                       "    FOR SELECT XTR, XKOD, XZAM, XDZIEN, XAS, SUM(XZ), SUM(XW) FROM\n") +
        QString::fromLatin1(kOrderedAndWeighed) +
        QStringLiteral("        GROUP BY XTR, XKOD, XZAM, XDZIEN, XAS\n"
                       "        INTO :TRASA, :KOD, :NR_ZAMOW, :DATA, :ASORT, :ILOSC_ZAM, :ILOSC_WYD\n"
                       "    DO\n"
                       "    BEGIN\n"
                       "      TRASA_LOG = TRASA;\n"
                       "      NAZWATRASY = NULL;\n"
                       "      SELECT FIRST 1 NAZWA FROM TRASY_LOG WHERE TRASA = :TRASA INTO :NAZWATRASY;\n") +
        finish +
        QStringLiteral("\n    END\n"
                       "  ELSE IF (PTYPTRASY = 1) THEN\n"
                       "    FOR SELECT XKOD, XZAM, XDZIEN, XAS, SUM(XZ), SUM(XW) FROM\n") +
        QString::fromLatin1(kOrderedAndWeighed) +
        QStringLiteral("        GROUP BY XKOD, XZAM, XDZIEN, XAS\n"
                       "        INTO :KOD, :NR_ZAMOW, :DATA, :ASORT, :ILOSC_ZAM, :ILOSC_WYD\n"
                       "    DO\n"
                       "    BEGIN\n"
                       "      TRASA = NULL;\n"
                       "      SELECT FIRST 1 TRASA FROM KARTOD WHERE KOD = :KOD INTO :TRASA;\n"
                       "      TRASA_LOG = TRASA;\n"
                       "      NAZWATRASY = NULL;\n"
                       "      SELECT FIRST 1 NAZWA FROM TRASY WHERE TRASA = :TRASA INTO :NAZWATRASY;\n") +
        finish + QStringLiteral("\n    END"));
    return s.text();
}

QString P_ANZAMNATRASY_ORDERS(const Context& c) {
    Statement s(QStringLiteral("P_ANZAMNATRASY"));
    routeParams(s)
        .returns(QStringLiteral("TRASA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("TRASA_LOG"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("ASORT"), c.types.itemCode);
    routeQuantities(s);
    const auto branch = [](const QString& route, const QString& other, const QString& names) {
        return QStringLiteral("    FOR SELECT ") + route +
               QStringLiteral(
                   ", KOD, NR_ZAMOW, ASORT, SUM(COALESCE(ILOSC, 0)), SUM(COALESCE(ILOSC_ZREAL, 0))\n"
                   "        FROM ZAMSPRZ WHERE TERMIN_DOSTAWY BETWEEN :PDATA1 AND :PDATA2 AND TYP < 4\n"
                   "          AND COALESCE(ANUL, 0) = 0\n"
                   "        GROUP BY ") +
               route + QStringLiteral(", KOD, NR_ZAMOW, ASORT\n        INTO :") + route +
               QStringLiteral(", :KOD, :NR_ZAMOW, :ASORT, :ILOSC_ZAM, :ILOSC_WYD\n"
                              "    DO\n"
                              "    BEGIN\n      ") +
               other + QStringLiteral(" = ") + route +
               QStringLiteral(";\n      NAZWATRASY = NULL;\n      SELECT FIRST 1 NAZWA FROM ") + names +
               QStringLiteral(" WHERE TRASA = :") + route + QStringLiteral(" INTO :NAZWATRASY;\n") +
               finishRouteRow() + QStringLiteral("\n    END");
    };
    s.line(QStringLiteral("  IF (PTYPTRASY = 0) THEN\n") +
           branch(QStringLiteral("TRASA_LOG"), QStringLiteral("TRASA"), QStringLiteral("TRASY_LOG")) +
           QStringLiteral("\n  ELSE IF (PTYPTRASY = 1) THEN\n") +
           branch(QStringLiteral("TRASA"), QStringLiteral("TRASA_LOG"), QStringLiteral("TRASY")));
    return s.text();
}

QString P_REALWYDAWKI(const Context& c) {
    Statement s(QStringLiteral("P_REALWYDAWKI"));
    s.param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PTRASA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XK"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XTRASA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XZAM"), c.types.invoiceNumber)
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XUPUST"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XBLOKADA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XSTATUS"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XUWAGI"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XZ"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XW"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XBRAK"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XNADW"), QStringLiteral("NUMERIC(18,4)"));
    const QString insert = QStringLiteral(
        "      XBRAK = 0; XNADW = 0;\n"
        "      IF (XZ > XW) THEN XBRAK = XZ - XW;\n"
        "      IF (XW > XZ) THEN XNADW = XW - XZ;\n"
        "      XK = XK + 1;\n"
        "      INSERT INTO T_REALZAM (KOMPUTER, KLUCZYK, TRASA, KOD, NR_ZAMOW, ASORT, ILOSC_ZAM,\n"
        "                             ILOSC_WYD, ROBR, BRAK, NADWYZKA, STATUS, CENA, UWAGI, BLOKADA)\n"
        "        VALUES (:PKOMP, :XK, :XTRASA, :XKOD, :XZAM, :XASORT, :XZ, :XW, ");
    // Only the caller's rows: another workstation may be reading its own.
    s.line(
        QStringLiteral(
            "  DELETE FROM T_REALZAM WHERE KOMPUTER = :PKOMP;\n"
            "  XK = 0;\n"
            "  FOR SELECT TRASA_LOG, KOD, NR_ZAMOW, ASORT, CENA, PROCENT_UPUSTU, MAX(BLOKADA), MAX(INFO1),\n"
            "             SUM(COALESCE(ILOSC, 0))\n"
            "      FROM ZAMSPRZ WHERE TERMIN_DOSTAWY = :PDATA AND TYP < 4\n"
            "      GROUP BY TRASA_LOG, KOD, NR_ZAMOW, ASORT, CENA, PROCENT_UPUSTU\n"
            "      INTO :XTRASA, :XKOD, :XZAM, :XASORT, :XCENA, :XUPUST, :XBLOKADA, :XUWAGI, :XZ\n"
            "  DO\n"
            "    IF (COALESCE(PTRASA, 0) <= 0 OR XTRASA = PTRASA) THEN\n"
            "    BEGIN\n"
            "      XCENA = COALESCE(XCENA, 0);\n"
            "      XUPUST = COALESCE(XUPUST, 0);\n") +
        netPrice(QStringLiteral("XCENA"), QStringLiteral("XUPUST"), true) +
        QStringLiteral("\n      XW = 0;\n") + insert +
        QStringLiteral(
            "0, :XBRAK, :XNADW, 0, :XCENA, :XUWAGI, :XBLOKADA);\n"
            "    END\n"
            "  FOR SELECT TRASA, KOD, NR_ZAMOW, ASORT, CENA, UPUST, MAX(STATUS), SUM(COALESCE(ILOSC, 0))\n"
            "      FROM WAZENIA WHERE DATA = :PDATA AND STATUS >= 1 AND STATUS <> 7\n"
            "        AND COALESCE(TYPM, 0) <> 1\n"
            "      GROUP BY TRASA, KOD, NR_ZAMOW, ASORT, CENA, UPUST\n"
            "      INTO :XTRASA, :XKOD, :XZAM, :XASORT, :XCENA, :XUPUST, :XSTATUS, :XW\n"
            "  DO\n"
            "    IF (COALESCE(PTRASA, 0) <= 0 OR XTRASA = PTRASA) THEN\n"
            "    BEGIN\n"
            "      XCENA = COALESCE(XCENA, 0);\n"
            "      XUPUST = COALESCE(XUPUST, 0);\n") +
        netPrice(QStringLiteral("XCENA"), QStringLiteral("XUPUST"), false) +
        QStringLiteral("\n      XZ = 0;\n") + insert +
        QStringLiteral(
            "0, :XBRAK, :XNADW, :XSTATUS, :XCENA, NULL, 0);\n"
            "    END\n"
            // One summary row per route, customer, order, item and net price.
            "  FOR SELECT TRASA, KOD, NR_ZAMOW, ASORT, CENA, MAX(BLOKADA), MAX(STATUS), MAX(UWAGI),\n"
            "             SUM(COALESCE(ILOSC_ZAM, 0)), SUM(COALESCE(ILOSC_WYD, 0))\n"
            "      FROM T_REALZAM WHERE KOMPUTER = :PKOMP AND ROBR = 0\n"
            "      GROUP BY TRASA, KOD, NR_ZAMOW, ASORT, CENA\n"
            "      INTO :XTRASA, :XKOD, :XZAM, :XASORT, :XCENA, :XBLOKADA, :XSTATUS, :XUWAGI, :XZ, :XW\n"
            "  DO\n"
            "  BEGIN\n") +
        insert +
        QStringLiteral("1, :XBRAK, :XNADW, :XSTATUS, :XCENA, :XUWAGI, :XBLOKADA);\n"
                       "  END"));
    return s.text();
}

QString P_REALASOWYD(const Context& c) {
    Statement s(QStringLiteral("P_REALASOWYD"));
    s.param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PTRASA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"));
    for (const char* n : kRealQuantities)
        s.returns(QString::fromLatin1(n), QStringLiteral("NUMERIC(12,3)"));
    s.returns(QStringLiteral("STAN_MAG"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("CENA_Q"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("ILOSC_ORG"), QStringLiteral("NUMERIC(12,3)"))
        .declare(QStringLiteral("XSTAN"), QStringLiteral("NUMERIC(18,4)"))
        // The stock and name of the period's own year: this year's tables or last year's.
        .line(
            yearTables(
                c,
                "  FOR SELECT ASORT, SUM(ILOSC_ZAM), SUM(ILOSC_WYD), SUM(BRAK), SUM(NADWYZKA), "
                "SUM(ILOSC_ORG)\n"
                "      FROM T_REALZAM WHERE KOMPUTER = :PKOMP AND ROBR = 1\n"
                "      GROUP BY ASORT\n"
                "      INTO :ASORT, :ILOSC_ZAM, :ILOSC_WYD, :BRAK, :NADWYZKA, :ILOSC_ORG\n"
                "  DO\n"
                "  BEGIN\n"
                "    STAN_MAG = 0; CENA_Q = 0; NAZWA = NULL; JM = NULL; XSTAN = NULL;\n"
                "    IF (SUBSTRING(PROKMC FROM 1 FOR 4) = '$PREVYEAR') THEN\n"
                "    BEGIN\n"
                "      SELECT SUM(SP + PRZYCHODY - ROZCHODY) FROM $KAMAP\n"
                "        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT INTO "
                ":XSTAN;\n"
                "      SELECT FIRST 1 SUBSTRING(NAZWA FROM 1 FOR 40), JM FROM $KARTASP WHERE ASORT = :ASORT\n"
                "        INTO :NAZWA, :JM;\n"
                "    END\n"
                "    ELSE IF (SUBSTRING(PROKMC FROM 1 FOR 4) = '$YEAR') THEN\n"
                "    BEGIN\n"
                "      SELECT SUM(SP + PRZYCHODY - ROZCHODY) FROM $KAMA\n"
                "        WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT INTO "
                ":XSTAN;\n"
                "      SELECT FIRST 1 SUBSTRING(NAZWA FROM 1 FOR 40), JM FROM $KARTAS WHERE ASORT = :ASORT\n"
                "        INTO :NAZWA, :JM;\n"
                "    END\n"
                "    STAN_MAG = COALESCE(XSTAN, 0);\n"
                "    SUSPEND;\n"
                "  END")
                .replace(QStringLiteral("$PREVYEAR"), c.previousYear));
    return s.text();
}

QString P_REALASOWYD1(const Context& c) {
    Statement s(QStringLiteral("P_REALASOWYD1"));
    s.param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PTRASA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("ASORT"), c.types.itemCode)
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("TRASA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(50)"))
        .returns(QStringLiteral("NAZWA_SKR"), QStringLiteral("VARCHAR(15)"));
    for (const char* n : kRealQuantities)
        s.returns(QString::fromLatin1(n), QStringLiteral("NUMERIC(12,3)"));
    s.returns(QStringLiteral("STATUS"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("UPUST_MARK"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("MARZA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("UWAGI"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("ILOSC_ORG"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("KLUCZYK"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("BLOKADA"), QStringLiteral("DOM_INT"))
        .line(QStringLiteral("  FOR SELECT TRASA, KOD, NR_ZAMOW, MAX(BLOKADA), MAX(UWAGI), MAX(STATUS), "
                             "MAX(CENA), SUM(ILOSC_ZAM),\n"
                             "             SUM(ILOSC_WYD), SUM(BRAK), SUM(NADWYZKA), SUM(ILOSC_ORG)\n"
                             "      FROM T_REALZAM WHERE KOMPUTER = :PKOMP AND ROBR = 1 AND ASORT = :ASORT\n"
                             "      GROUP BY TRASA, KOD, NR_ZAMOW\n"
                             "      INTO :TRASA, :KOD, :NR_ZAMOW, :BLOKADA, :UWAGI, :STATUS, :CENA, "
                             ":ILOSC_ZAM, :ILOSC_WYD, :BRAK,\n"
                             "           :NADWYZKA, :ILOSC_ORG\n"
                             "  DO\n"
                             "  BEGIN\n"
                             "    NAZWA = NULL; NAZWA_SKR = NULL;\n"
                             "    SELECT FIRST 1 SUBSTRING(NAZWA FROM 1 FOR 50), SUBSTRING(NAZWA_SKR FROM 1 "
                             "FOR 15) FROM KARTOD\n"
                             "      WHERE KOD = :KOD INTO :NAZWA, :NAZWA_SKR;\n"
                             "    UPUST_MARK = 0; MARZA = 0; KLUCZYK = NULL;\n"
                             "    SUSPEND;\n"
                             "  END"));
    return s.text();
}

QString P_REALASOWYD2(const Context& c) {
    Statement s(QStringLiteral("P_REALASOWYD2"));
    s.param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("TRASA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("HTRASA"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(50)"));
    for (const char* n : kRealQuantities)
        s.returns(QString::fromLatin1(n), QStringLiteral("NUMERIC(12,3)"));
    s.returns(QStringLiteral("STATUS"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("HANDLOWIEC"), QStringLiteral("VARCHAR(50)"));
    const QString finish = QStringLiteral(
        "      NAZWA = NULL; HANDLOWIEC = NULL;\n"
        "      SELECT FIRST 1 SUBSTRING(NAZWA FROM 1 FOR 50) FROM KARTOD WHERE KOD = :KOD INTO :NAZWA;\n"
        "      SELECT FIRST 1 NAZWA FROM TRASY WHERE TRASA = :HTRASA INTO :HANDLOWIEC;\n"
        "      SUSPEND;\n"
        "    END");
    s.line(
        QStringLiteral(
            "  IF (COALESCE(TRIM(PASORT), '') = '') THEN\n"
            "    FOR SELECT ASORT, TRASA, HTRASA, KOD, NR_ZAMOW, STATUS, SUM(ILOSC_ZAM), SUM(ILOSC_WYD),\n"
            "               SUM(BRAK), SUM(NADWYZKA)\n"
            "        FROM T_REALZAM WHERE KOMPUTER = :PKOMP AND ROBR = 1\n"
            "        GROUP BY ASORT, TRASA, HTRASA, KOD, NR_ZAMOW, STATUS\n"
            "        INTO :ASORT, :TRASA, :HTRASA, :KOD, :NR_ZAMOW, :STATUS, :ILOSC_ZAM, :ILOSC_WYD, :BRAK,\n"
            "             :NADWYZKA\n"
            "    DO\n"
            "    BEGIN\n") +
        finish +
        QStringLiteral(
            "\n  ELSE\n"
            "    FOR SELECT TRASA, HTRASA, KOD, NR_ZAMOW, STATUS, SUM(ILOSC_ZAM), SUM(ILOSC_WYD),\n"
            "               SUM(BRAK), SUM(NADWYZKA)\n"
            "        FROM T_REALZAM WHERE KOMPUTER = :PKOMP AND ROBR = 1 AND ASORT = :PASORT\n"
            "        GROUP BY TRASA, HTRASA, KOD, NR_ZAMOW, STATUS\n"
            "        INTO :TRASA, :HTRASA, :KOD, :NR_ZAMOW, :STATUS, :ILOSC_ZAM, :ILOSC_WYD, :BRAK,\n"
            "             :NADWYZKA\n"
            "    DO\n"
            "    BEGIN\n"
            "      ASORT = '';\n") +
        finish);
    return s.text();
}

} // namespace server::trade
