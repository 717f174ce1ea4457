// Care labels and bundle cards of a production order package: the label
// texts in several languages per product line, and one piece-work card per
// bundle and operation of the product's norm.
#include "server/trade/ProductionProcedureTexts.h"

namespace server::trade {

namespace {
// Builds the texts of two selectable procedures that both start from the ZLEC_WG lines of one
// package and look up each product in KARTAS, then its group in GRUPYAS. P_DANEDOETYK returns one
// wide row per line, and its numbered columns are generated in loops with names joined here, so
// n("SKLAD_", 3, "R") gives SKLAD_3R. The output, select, target and reset lists must therefore
// agree on the same numbers. P_KAKORD instead writes all its cards to TEMP_KAKORD and returns them
// from there in the order they were made.
QString n(const char* prefix, int i, const char* suffix = "") {
    return QString::fromLatin1(prefix) + QString::number(i) + QString::fromLatin1(suffix);
}
} // namespace

// The product card supplies the keys for all the other lookups: group, colour, model, construction
// and size. KOLOR_PL holds the colour code itself and also serves as the key into KOLORY. A SELECT
// INTO that finds no row leaves its targets unchanged, so each target is emptied first; otherwise
// a product without a translation would carry the texts of the line before it. A failed lookup
// leaves blanks, and the row is still returned.
QString P_DANEDOETYK(const Context& c) {
    const QString v40 = QStringLiteral("VARCHAR(40)"), v10 = QStringLiteral("VARCHAR(10)");
    Statement s(c.yearName(QStringLiteral("P_DANEDOETYK")));
    s.param(QStringLiteral("NR_PACZKI"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PROCENT"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("NAZWA"), v40)
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(10,1)"))
        .returns(QStringLiteral("ILE_ETYK"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ROZMIAR_EU"), v10)
        .returns(QStringLiteral("NR_ZLEC"), c.types.invoiceNumber)
        .returns(QStringLiteral("NUMER"), QStringLiteral("VARCHAR(30)"));
    // The inner loop runs over the languages, so the five KOLOR columns come first, then those of
    // MODEL and KONSTRUK. This fixes the column order of the procedure's result.
    for (const char* what : {"KOLOR", "MODEL", "KONSTRUK"})
        for (const char* lang : {"_PL", "_ANG", "_ROS", "_UKR", "_DOD"})
            s.returns(QString::fromLatin1(what) + QString::fromLatin1(lang), v40);
    for (const char* size : {"ROZMIAR_UK", "ROZMIAR_FR", "ROZMIAR_US"})
        s.returns(QString::fromLatin1(size), v10);
    // The SKLAD columns are returned in blocks, all plain ones, then all R, then all U, while the
    // query below reads them number by number. The two orders may differ because INTO names each
    // target.
    for (int i = 1; i <= 8; ++i)
        s.returns(n("SKLAD_", i), QStringLiteral("VARCHAR(250)"));
    for (int i = 1; i <= 8; ++i)
        s.returns(n("SKLAD_", i, "R"), QStringLiteral("VARCHAR(150)"));
    for (int i = 1; i <= 8; ++i)
        s.returns(n("SKLAD_", i, "U"), QStringLiteral("VARCHAR(150)"));
    for (int i = 1; i <= 8; ++i)
        s.returns(n("ZNAK_", i), v10);
    s.declare(QStringLiteral("XQ"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XGRUPA"), Varchar(c.types.goodsGroupWidth))
        .declare(QStringLiteral("XMODEL"), QStringLiteral("VARCHAR(10)"))
        .declare(QStringLiteral("XKONSTRUK"), QStringLiteral("VARCHAR(10)"));
    QString groupColumns, groupInto, compositions, clear;
    // groupColumns and groupInto grow in step, since SELECT INTO pairs columns with targets by
    // position. An entry added to one needs its partner at the same place in the other. Just five
    // ZNAK columns are read from the group; ZNAK_6 to ZNAK_8 keep the empty string set by the
    // reset text.
    for (int i = 1; i <= 5; ++i) {
        groupColumns += n("ZNAK_", i, ", ");
        groupInto += n(":ZNAK_", i, ", ");
    }
    for (int i = 1; i <= 8; ++i) {
        groupColumns +=
            n("SKLAD_", i, ", ") + n("SKLAD_", i, "R, ") + n("SKLAD_", i, "U, ") + n("PROCENT_", i, ", ");
        groupInto +=
            n(":SKLAD_", i, ", ") + n(":SKLAD_", i, "R, ") + n(":SKLAD_", i, "U, ") + n(":XPROC", i, ", ");
        // The percentage is kept as text because it is tested for blanks and joined into the
        // composition, not calculated with.
        s.declare(n("XPROC", i), QStringLiteral("VARCHAR(10)"));
        // With i = 2, a percentage of ' 60 ' and a SKLAD_2 of 'cotton', the generated step yields
        // '60% cotton'. A blank or null percentage leaves SKLAD_2 as read. The R and U texts get
        // no percentage.
        compositions += n("    IF (TRIM(COALESCE(XPROC", i, ", '')) <> '') THEN\n") +
                        n("      SKLAD_", i, " = TRIM(XPROC") +
                        n("", i, ") || '% ' || TRIM(COALESCE(SKLAD_") + n("", i, ", ''));\n");
        // This reset is placed inside the product loop, ahead of the GRUPYAS query. XPROC has to
        // be cleared too, or an old percentage would be put before an empty composition when the
        // group is not found.
        clear += n(" SKLAD_", i, " = NULL;") + n(" SKLAD_", i, "R = NULL;") + n(" SKLAD_", i, "U = NULL;") +
                 n(" XPROC", i, " = NULL;");
    }
    for (int i = 1; i <= 8; ++i)
        clear += n(" ZNAK_", i, " = '';");
    // ILE_ETYK adds PROCENT per cent of spare labels and rounds to whole ones: 33 pieces at 10 per
    // cent give 36.3, so 36. NUMER joins up to 13 characters of ASORT with characters 1, 3 to 4
    // and 6 to 8 of the order number, so 'A/12/345' adds 'A12345'. That is 19 characters at most,
    // within the VARCHAR(30). chopped(2) removes the last comma and space from both generated
    // lists.
    s.line(
        QStringLiteral(
            "  FOR SELECT TRIM(ASORT_WG), NR_ZLEC, ILOSC FROM ZLEC_WG WHERE NR_PACZKI = :NR_PACZKI ORDER BY "
            "KLUCZ\n"
            "    INTO :ASORT, :NR_ZLEC, :XQ\n"
            "  DO\n"
            "  BEGIN\n"
            "    XQ = COALESCE(XQ, 0);\n"
            "    ILOSC = XQ;\n"
            "    ILE_ETYK = ROUND(XQ + XQ * PROCENT / 100.00, 0);\n"
            "    NUMER = SUBSTRING(ASORT FROM 1 FOR 13) || SUBSTRING(TRIM(NR_ZLEC) FROM 1 FOR 1) ||\n"
            "      SUBSTRING(TRIM(NR_ZLEC) FROM 3 FOR 2) || SUBSTRING(TRIM(NR_ZLEC) FROM 6 FOR 3);\n"
            "    XGRUPA = NULL; KOLOR_PL = ''; XMODEL = NULL; XKONSTRUK = NULL; ROZMIAR_EU = '';\n"
            "    SELECT GRUPA, KOD_KOLOR, MODEL, KONSTRUK, ROZMIAR FROM ") +
        c.yearName(QStringLiteral("KARTAS")) +
        QStringLiteral(" WHERE ASORT = :ASORT\n"
                       "      INTO :XGRUPA, :KOLOR_PL, :XMODEL, :XKONSTRUK, :ROZMIAR_EU;\n"
                       "    NAZWA = '';") +
        clear + QStringLiteral("\n    SELECT NAZWA_ETYK, ") + groupColumns.chopped(2) +
        QStringLiteral(" FROM GRUPYAS\n      WHERE GRUPA = :XGRUPA INTO :NAZWA, ") + groupInto.chopped(2) +
        QStringLiteral(";\n") + compositions +
        QStringLiteral(
            "    KOLOR_ANG = ''; KOLOR_ROS = ''; KOLOR_UKR = ''; KOLOR_DOD = '';\n"
            "    SELECT KOLOR_ANG, KOLOR_ROS, KOLOR_UKR, KOLOR_DOD FROM KOLORY WHERE KOD_KOLOR = :KOLOR_PL\n"
            "      INTO :KOLOR_ANG, :KOLOR_ROS, :KOLOR_UKR, :KOLOR_DOD;\n"
            "    MODEL_PL = ''; MODEL_ANG = ''; MODEL_ROS = ''; MODEL_UKR = ''; MODEL_DOD = '';\n"
            "    SELECT OPIS, MODEL_ANG, MODEL_ROS, MODEL_UKR, MODEL_DOD FROM MODEL WHERE MODEL = :XMODEL\n"
            "      INTO :MODEL_PL, :MODEL_ANG, :MODEL_ROS, :MODEL_UKR, :MODEL_DOD;\n"
            "    KONSTRUK_PL = ''; KONSTRUK_ANG = ''; KONSTRUK_ROS = ''; KONSTRUK_UKR = ''; KONSTRUK_DOD = "
            "'';\n"
            "    SELECT OPIS, KONSTRUK_ANG, KONSTRUK_ROS, KONSTRUK_UKR, KONSTRUK_DOD FROM KONSTRUK\n"
            "      WHERE KONSTRUK = :XKONSTRUK\n"
            "      INTO :KONSTRUK_PL, :KONSTRUK_ANG, :KONSTRUK_ROS, :KONSTRUK_UKR, :KONSTRUK_DOD;\n"
            "    ROZMIAR_UK = ''; ROZMIAR_FR = ''; ROZMIAR_US = '';\n"
            "    SELECT ROZMIAR_UK, ROZMIAR_FR, ROZMIAR_US FROM ROZMIARY WHERE ROZMIAR = :ROZMIAR_EU\n"
            "      INTO :ROZMIAR_UK, :ROZMIAR_FR, :ROZMIAR_US;\n"
            "    SUSPEND;\n"
            "  END"));
    return s.text();
}

// Each line's quantity is split into bundles of PSZTUKI pieces, and each bundle gets one card per
// operation of the norm with the lowest NR_NORMY for the kind and product. With no norm XNR stays
// null and matches no operation, so the line yields no cards, as does a zero quantity. TEMP_KAKORD
// is emptied first because the closing query reads it without a filter and would return rows left
// from an earlier run.
QString P_KAKORD(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_KAKORD")));
    // For 25 pieces in bundles of 10, LP runs 1, 2, 3 with SZT 10, 10, 5 and stops at 4, as 30 is
    // not below 25; three operations make nine cards. SZTUKI keeps the requested bundle size,
    // while SZT is what the bundle really holds. XKEY is never reset between lines, so sorting by
    // KLUCZ returns the cards by line, bundle and operation. In the NORMY_CZYN query LP without a
    // colon is the table's column, not the bundle counter. An operation with a blank TYP becomes
    // 'M'.
    s.param(QStringLiteral("PRODZAJ"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("PNR_PACZKI"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PSZTUKI"), QStringLiteral("NUMERIC(5,0)"))
        .returns(QStringLiteral("ASORT_WG"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_ZLEC"), c.types.invoiceNumber)
        .returns(QStringLiteral("OPIS"), QStringLiteral("VARCHAR(50)"))
        .returns(QStringLiteral("SZTUKI"), QStringLiteral("NUMERIC(10,0)"))
        .returns(QStringLiteral("ROZMIAR"), c.types.invoiceNumber)
        .returns(QStringLiteral("LP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("TYP"), QStringLiteral("VARCHAR(2)"))
        .returns(QStringLiteral("ID"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("MODEL"), c.types.invoiceNumber)
        .returns(QStringLiteral("CGRUPA"), QStringLiteral("VARCHAR(10)"))
        .returns(QStringLiteral("SZT"), QStringLiteral("NUMERIC(10,0)"))
        .declare(QStringLiteral("XKEY"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XQ"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XGRUPA"), Varchar(c.types.goodsGroupWidth))
        .declare(QStringLiteral("XNR"), QStringLiteral("INTEGER"))
        // A bundle size of 0 or less would split the quantity without end.
        .line(QStringLiteral("  IF (PSZTUKI IS NULL OR PSZTUKI <= 0) THEN EXCEPTION E_BLADDANYCH;\n"
                             "  DELETE FROM TEMP_KAKORD;\n"
                             "  XKEY = 0;\n"
                             "  FOR SELECT NR_ZLEC, ASORT_WG, COALESCE(ILOSC, 0) FROM ZLEC_WG WHERE "
                             "NR_PACZKI = :PNR_PACZKI\n"
                             "    ORDER BY KLUCZ INTO :NR_ZLEC, :ASORT_WG, :XQ\n"
                             "  DO\n"
                             "  BEGIN\n"
                             "    XGRUPA = NULL; ROZMIAR = NULL;\n"
                             "    SELECT GRUPA, ROZMIAR FROM ") +
              c.yearName(QStringLiteral("KARTAS")) +
              QStringLiteral(
                  " WHERE ASORT = :ASORT_WG INTO :XGRUPA, :ROZMIAR;\n"
                  "    OPIS = NULL; MODEL = NULL;\n"
                  "    SELECT NAZWA, SKROT FROM GRUPYAS WHERE GRUPA = :XGRUPA INTO :OPIS, :MODEL;\n"
                  "    XNR = NULL;\n"
                  "    SELECT FIRST 1 NR_NORMY FROM LNORMY WHERE RODZAJ = :PRODZAJ AND ASORT = :ASORT_WG\n"
                  "      ORDER BY NR_NORMY INTO :XNR;\n"
                  "    LP = 1;\n"
                  "    WHILE ((LP - 1) * PSZTUKI < XQ) DO\n"
                  "    BEGIN\n"
                  "      SZT = IIF(XQ - (LP - 1) * PSZTUKI < PSZTUKI, XQ - (LP - 1) * PSZTUKI, PSZTUKI);\n"
                  "      FOR SELECT ID, IIF(TRIM(COALESCE(TYP, '')) = '', 'M', TYP) FROM NORMY_CZYN\n"
                  "        WHERE RODZAJ = :PRODZAJ AND NR_NORMY = :XNR ORDER BY LP, KLUCZ INTO :ID, :TYP\n"
                  "      DO\n"
                  "      BEGIN\n"
                  "        XKEY = XKEY + 1;\n"
                  "        CGRUPA = TRIM(COALESCE(XGRUPA, '')) || '-' || TRIM(COALESCE(ID, ''));\n"
                  "        INSERT INTO TEMP_KAKORD (KLUCZ, NR_ZLEC, ASORT_WG, LP, TYP, OPIS, ROZMIAR, "
                  "SZTUKI, ID,\n"
                  "            MODEL, CGRUPA, SZT)\n"
                  "          VALUES (:XKEY, :NR_ZLEC, :ASORT_WG, :LP, :TYP, :OPIS, :ROZMIAR, :PSZTUKI, :ID,\n"
                  "            :MODEL, :CGRUPA, :SZT);\n"
                  "      END\n"
                  "      LP = LP + 1;\n"
                  "    END\n"
                  "  END\n"
                  "  FOR SELECT ASORT_WG, NR_ZLEC, OPIS, SZTUKI, ROZMIAR, LP, TYP, ID, MODEL, CGRUPA, SZT\n"
                  "    FROM TEMP_KAKORD ORDER BY KLUCZ\n"
                  "    INTO :ASORT_WG, :NR_ZLEC, :OPIS, :SZTUKI, :ROZMIAR, :LP, :TYP, :ID, :MODEL, :CGRUPA, "
                  ":SZT\n"
                  "  DO SUSPEND;"));
    return s.text();
}

} // namespace server::trade
