// The maintenance procedure of the sheet installations: the orders of sheet
// goods measured against the production receipts and the issues of the
// production warehouse, the opening batch stock rebuilt from the orders'
// reservations, the area of the stock lines, the receipts priced from the
// customers' rules and the unnumbered purchase receipts numbered.
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/OrderProcedureTexts.h"

namespace server::trade {

namespace {

// The installation's fixed codes: the production warehouse, the warehouse of
// purchased sheets, the first period the procedure reads, and the period (and
// its year's stock table) of the opening batch stock.
constexpr const char* kProductionWarehouse = "MK";
constexpr const char* kPurchaseWarehouse = "MP";
constexpr const char* kFirstPeriod = "2021.06";
constexpr const char* kOpeningPeriod = "2022.01";
constexpr const char* kOpeningYear = "2022";

// A block with the installation's codes put in: $WMK, $WMP, $FIRST.
QString codes(QString block) {
    block.replace(QStringLiteral("$WMK"), QString::fromLatin1(kProductionWarehouse));
    block.replace(QStringLiteral("$WMP"), QString::fromLatin1(kPurchaseWarehouse));
    block.replace(QStringLiteral("$FIRST"), QString::fromLatin1(kFirstPeriod));
    return block;
}

// The block run on the stock lines of the year before and then of the year ($M).
QString onBothYears(const Context& c, const char* block) {
    QString text;
    for (const QString& year : {c.previousYear, c.year}) {
        QString b = codes(QString::fromUtf8(block));
        b.replace(QStringLiteral("$M"), YearName(QStringLiteral("MAGA"), year));
        if (!text.isEmpty()) text += u'\n';
        text += b;
    }
    return text;
}

// The batch code of a customer's sheet size: customer "_" length "/" width,
// whole millimetres, as the stock-card rebuild of the production warehouse
// forms it.
QString batchCodeSql(const QString& kod, const QString& dl, const QString& sz) {
    return QStringLiteral("TRIM(COALESCE(%1, 0) || '_' || CAST(TRUNC(%2) AS BIGINT) || '/' || "
                          "CAST(TRUNC(%3) AS BIGINT))")
        .arg(kod, dl, sz);
}

// The order line :XKLUCZ of package :XPACZKA with customer :XKOD: its
// customer becomes the header's, XZD its produced and XREAL its realised
// quantity, counted from the stock lines of its order, item and size.
QString orderLineSums(const Context& c) {
    return QStringLiteral("      XH = NULL;\n"
                          "      SELECT FIRST 1 KOD FROM ZZAMSPRZ WHERE NR_PACZKI = :XPACZKA INTO :XH;\n"
                          "      XKOD = COALESCE(XH, XKOD);\n"
                          "      XZD = 0; XREAL = 0;\n") +
           onBothYears(c, "      SELECT COALESCE(SUM(IIF(RODZ_DOK = 'PW', ILOSC, 0)), 0),\n"
                          "             COALESCE(SUM(IIF(FV = 1 OR RODZ_DOK = 'RW', ILOSC, 0)), 0)\n"
                          "        FROM $M WHERE ROKMC >= '$FIRST' AND TYPM = 1 AND MAGAZYN = '$WMK'\n"
                          "          AND NR_ZAMOW = :XZAM AND ASORT = :XASORT\n"
                          "          AND COALESCE(DLUGOSC, 0) = :XDL AND COALESCE(SZEROKOSC, 0) = :XSZ\n"
                          "        INTO :XA, :XB;\n"
                          "      XZD = XZD + XA; XREAL = XREAL + XB;");
}

// The open order lines (not closed for production), in order.
const char* const kOpenLines =
    "    FOR SELECT KLUCZ, NR_PACZKI, KOD, NR_ZAMOW, ASORT, COALESCE(DLUGOSC, 0), COALESCE(SZEROKOSC, 0),\n"
    "        COALESCE(ILOSC, 0), WSK, NUMFAK, TERMIN_DOSTAWY\n"
    "        FROM ZAMSPRZ WHERE WSK_ZLP = 0 AND TYP < 4\n"
    "        ORDER BY NR_ZAMOW, ASORT, DLUGOSC, SZEROKOSC, KLUCZ\n"
    "        INTO :XKLUCZ, :XPACZKA, :XKOD, :XZAM, :XASORT, :XDL, :XSZ, :XIL, :XSTAN, :XNUMFAK, :XDATA\n"
    "    DO\n"
    "    BEGIN\n";

} // namespace

QString PWM_TEKTURY(const Context& c) {
    const QString nrfa = c.types.invoiceNumber;
    Statement s(c.yearName(QStringLiteral("PWM_TEKTURY")));
    s.param(QStringLiteral("ROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("WSK"), QStringLiteral("INTEGER"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("KLU"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("K"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ZAMOW"), nrfa)
        .returns(QStringLiteral("PARTIA"), nrfa)
        .returns(QStringLiteral("FAK"), nrfa)
        .returns(QStringLiteral("ASOR"), QStringLiteral("DOM_ASORT"))
        .returns(QStringLiteral("DAT"), QStringLiteral("DATE"))
        .returns(QStringLiteral("SP"), QStringLiteral("NUMERIC(15,4)"))
        .returns(QStringLiteral("ILE"), QStringLiteral("NUMERIC(15,4)"))
        .returns(QStringLiteral("ILE_ZD"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("DLUGOSC"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("SZEROKOSC"), QStringLiteral("NUMERIC(15,2)"))
        .returns(QStringLiteral("ZAM"), QStringLiteral("VARCHAR(33)"));
    for (const char* v : {"XKLUCZ", "XPACZKA", "XKOD", "XH", "XSTAN", "XNOWY", "XU", "XS"})
        s.declare(QString::fromLatin1(v), QStringLiteral("INTEGER"));
    for (const char* v : {"XDL", "XSZ", "XIL", "XZD", "XREAL", "XA", "XB", "XCENA", "XW"})
        s.declare(QString::fromLatin1(v), QStringLiteral("NUMERIC(18,4)"));
    s.declare(QStringLiteral("XZAM"), nrfa)
        .declare(QStringLiteral("XNUMFAK"), nrfa)
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XPARTIA"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XNR"), QStringLiteral("VARCHAR(40)"));

    const QString batch = batchCodeSql(QStringLiteral("XKOD"), QStringLiteral("XDL"), QStringLiteral("XSZ"));
    const QString openingTable = YearName(QStringLiteral("KAMA"), QString::fromLatin1(kOpeningYear));

    // 1: the stock lines first take the customer of their order's header and
    // the customer and size that their batch code carries where they have no
    // size of their own; then every open order line gets its produced and
    // realised quantities, its advice text and, once reached, its state.
    s.line(QStringLiteral("  IF (WSK = 1) THEN\n  BEGIN\n"
                          "    FOR SELECT DISTINCT Z.NR_ZAMOW, H.KOD FROM ZAMSPRZ Z\n"
                          "        JOIN ZZAMSPRZ H ON H.NR_PACZKI = Z.NR_PACZKI\n"
                          "        WHERE Z.WSK_ZLP = 0 AND Z.TYP < 4 AND H.KOD IS NOT NULL\n"
                          "          AND COALESCE(TRIM(Z.NR_ZAMOW), '') <> ''\n"
                          "        INTO :XZAM, :XKOD\n"
                          "    DO\n"
                          "    BEGIN\n") +
           onBothYears(c, "      UPDATE $M SET KOD = :XKOD WHERE ROKMC >= '$FIRST' AND MAGAZYN = '$WMK'\n"
                          "        AND NR_ZAMOW = :XZAM AND KOD IS DISTINCT FROM :XKOD;") +
           QStringLiteral("\n    END"))
        .line(onBothYears(
            c, "    FOR SELECT KLUCZ, TRIM(PARTIA) FROM $M\n"
               "        WHERE ROKMC >= '$FIRST' AND MAGAZYN = '$WMK' AND COALESCE(DLUGOSC, 0) = 0\n"
               "          AND COALESCE(SZEROKOSC, 0) = 0\n"
               "          AND TRIM(PARTIA) SIMILAR TO '[0-9]{1,9}[_][0-9]{1,9}/[0-9]{1,9}'\n"
               "        INTO :XKLUCZ, :XPARTIA\n"
               "    DO\n"
               "    BEGIN\n"
               "      XU = POSITION('_' IN XPARTIA);\n"
               "      XS = POSITION('/' IN XPARTIA);\n"
               "      UPDATE $M SET KOD = CAST(SUBSTRING(:XPARTIA FROM 1 FOR :XU - 1) AS INTEGER),\n"
               "          DLUGOSC = CAST(SUBSTRING(:XPARTIA FROM :XU + 1 FOR :XS - :XU - 1) AS INTEGER),\n"
               "          SZEROKOSC = CAST(SUBSTRING(:XPARTIA FROM :XS + 1) AS INTEGER)\n"
               "        WHERE KLUCZ = :XKLUCZ;\n"
               "    END"))
        .line(QString::fromLatin1(kOpenLines) + orderLineSums(c) +
              QStringLiteral(
                  "\n"
                  "      XNOWY = NULL;\n"
                  "      IF (XIL > 0 AND XREAL >= XIL) THEN XNOWY = 1;\n"
                  "      ELSE IF (XIL > 0 AND XZD >= XIL AND COALESCE(XSTAN, 0) <> 1) THEN XNOWY = 2;\n"
                  "      XPARTIA = ") +
              batch +
              QStringLiteral(";\n"
                             "      UPDATE ZAMSPRZ SET ILOSC_ZD = :XZD, ILOSC_ZREAL = :XREAL, WSK = "
                             "COALESCE(:XNOWY, WSK),\n"
                             "          AWIZACJA = SUBSTRING(:XPARTIA FROM 1 FOR 25)\n"
                             "        WHERE KLUCZ = :XKLUCZ;\n"
                             "    END\n"
                             "  END"));

    // 34: the opening batch stock of the production warehouse, one batch per
    // item, customer's size and order, from what the open orders reserve:
    // square metres as the stock, pieces as the second quantity. The table
    // is named at run time: a database started later has no stock of that year.
    s.line(codes(QStringLiteral(
                     "  ELSE IF (WSK = 34) THEN\n  BEGIN\n"
                     "    EXECUTE STATEMENT 'DELETE FROM %1 WHERE ROKMC = ''%2'' AND TYPM = 2 AND MAGAZYN = "
                     "''$WMK''';\n"
                     "    FOR SELECT Z.ASORT, Z.NR_ZAMOW, COALESCE(H.KOD, Z.KOD), COALESCE(Z.DLUGOSC, 0),\n"
                     "        COALESCE(Z.SZEROKOSC, 0), SUM(Z.ILOSC_REZMAG)\n"
                     "        FROM ZAMSPRZ Z LEFT JOIN ZZAMSPRZ H ON H.NR_PACZKI = Z.NR_PACZKI\n"
                     "        WHERE Z.WSK_ZLP = 0 AND Z.TYP < 4 AND Z.MAGAZYN = '$WMK' AND "
                     "COALESCE(Z.ILOSC_REZMAG, 0) <> 0\n"
                     "        GROUP BY 1, 2, 3, 4, 5\n"
                     "        INTO :XASORT, :XZAM, :XKOD, :XDL, :XSZ, :XIL\n"
                     "    DO\n"
                     "    BEGIN\n"
                     "      XPARTIA = %3;\n"
                     "      XW = CAST(XIL * XDL / 1000 AS NUMERIC(18,4)) * XSZ / 1000;\n"
                     "      EXECUTE STATEMENT ('INSERT INTO %1 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, "
                     "CENA, DOK_ZAK, "
                     "KOD,\n"
                     "          SP, SP2, PRZYCHODY, ROZCHODY, PILOSC2, RILOSC2)\n"
                     "          VALUES (''%2'', 2, ''$WMK'', ?, ?, DATE ''%4-01-01'', 0, ?, ?, ?, ?, 0, 0, "
                     "0, 0)')\n"
                     "        (:XASORT, :XPARTIA, :XZAM, :XKOD, :XW, :XIL);\n"
                     "    END\n"
                     "  END"))
               .arg(openingTable, QString::fromLatin1(kOpeningPeriod), batch,
                    QString::fromLatin1(kOpeningYear)));

    // 22: the area of the period's lines of the production warehouse that
    // have a size; sales lines count their quantity as it is.
    s.line(
        QStringLiteral("  ELSE IF (WSK = 22) THEN\n  BEGIN\n") +
        onBothYears(
            c,
            "    UPDATE $M SET ILOSC3 = CAST(ILOSC * DLUGOSC / 1000 AS NUMERIC(18,4)) * SZEROKOSC / 1000\n"
            "      WHERE ROKMC = :ROKMC AND ROKMC >= '$FIRST' AND MAGAZYN = '$WMK' AND COALESCE(FV, 0) <> 1\n"
            "        AND COALESCE(DLUGOSC, 0) <> 0 AND COALESCE(SZEROKOSC, 0) <> 0;\n"
            "    UPDATE $M SET ILOSC3 = ILOSC\n"
            "      WHERE ROKMC = :ROKMC AND ROKMC >= '$FIRST' AND MAGAZYN = '$WMK' AND FV = 1;") +
        QStringLiteral("\n  END"));

    // 11: the period's production receipts priced from the customer's rule
    // for the item valid on the receipt's day (the latest such rule); the
    // period's purchase receipts of sheets without a number numbered from
    // their supplier and day, in the lines and in the purchase register.
    s.line(
        QStringLiteral("  ELSE IF (WSK = 11) THEN\n  BEGIN\n") +
        onBothYears(
            c,
            "    FOR SELECT KLUCZ, KOD, ASORT, DATA_DWP, COALESCE(ILOSC, 0) FROM $M\n"
            "        WHERE ROKMC = :ROKMC AND ROKMC >= '$FIRST' AND MAGAZYN = '$WMK' AND RODZ_DOK = 'PW'\n"
            "        INTO :XKLUCZ, :XKOD, :XASORT, :XDATA, :XIL\n"
            "    DO\n"
            "    BEGIN\n"
            "      XCENA = NULL;\n"
            "      SELECT FIRST 1 CENA FROM RABATY\n"
            "        WHERE KOD = :XKOD AND ASORT = :XASORT AND COALESCE(CENA, 0) <> 0\n"
            "          AND (OD_DNIA IS NULL OR OD_DNIA <= :XDATA) AND (DO_DNIA IS NULL OR DO_DNIA >= "
            ":XDATA)\n"
            "        ORDER BY OD_DNIA DESC NULLS LAST, KLUCZ DESC\n"
            "        INTO :XCENA;\n"
            "      IF (XCENA IS NOT NULL) THEN\n"
            "      BEGIN\n"
            "        XW = XIL * XCENA * 100;\n"
            "$ROUND\n"
            "        UPDATE $M SET CENA = :XCENA, CENA_NETTO = :XCENA, WARTOSC = :XW WHERE KLUCZ = :XKLUCZ;\n"
            "      END\n"
            "    END\n"
            "    FOR SELECT NR_PACZKI, MIN(COALESCE(KOD, 0)), MIN(DATA_DWP) FROM $M\n"
            "        WHERE ROKMC = :ROKMC AND ROKMC >= '$FIRST' AND MAGAZYN = '$WMP' AND RODZ_DOK = 'PZ'\n"
            "          AND NR_PACZKI IS NOT NULL AND COALESCE(TRIM(NUMFAK), '') = ''\n"
            "        GROUP BY NR_PACZKI\n"
            "        INTO :XPACZKA, :XKOD, :XDATA\n"
            "    DO\n"
            "    BEGIN\n"
            "      XNR = SUBSTRING('Pz' || XKOD || '/' || COALESCE(CAST(XDATA AS VARCHAR(10)), '') FROM 1 "
            "FOR 20);\n"
            "      UPDATE $M SET NUMFAK = :XNR WHERE NR_PACZKI = :XPACZKA AND MAGAZYN = '$WMP'\n"
            "        AND RODZ_DOK = 'PZ' AND COALESCE(TRIM(NUMFAK), '') = '';\n"
            "      UPDATE REJZAK SET NUMFAK = :XNR WHERE NR_PACZKI = :XPACZKA AND COALESCE(TRIM(NUMFAK), '') "
            "= "
            "'';\n"
            "    END")
            .replace(QStringLiteral("$ROUND"),
                     schema::AppendRoundToCentsSql(QStringLiteral("XW"), QStringLiteral("XW"))) +
        QStringLiteral("\n  END"));

    // 0 and 3: every open order line with its ordered, produced and realised
    // quantities, counted from the stock lines as they are now.
    s.line(
        QStringLiteral("  ELSE IF (WSK = 0 OR WSK = 3) THEN\n  BEGIN\n") + QString::fromLatin1(kOpenLines) +
        orderLineSums(c) +
        QStringLiteral("\n"
                       "      KOD = XKOD; KLU = XKLUCZ; K = XSTAN; ZAMOW = XZAM; ZAM = XZAM; FAK = XNUMFAK;\n"
                       "      ASOR = XASORT; DAT = XDATA; SP = XIL; ILE = XREAL; ILE_ZD = XZD;\n"
                       "      DLUGOSC = XDL; SZEROKOSC = XSZ;\n"
                       "      PARTIA = ") +
        batch +
        QStringLiteral(";\n"
                       "      SUSPEND;\n"
                       "    END\n"
                       "  END"));
    return s.text();
}

} // namespace server::trade
