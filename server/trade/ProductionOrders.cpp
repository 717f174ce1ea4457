// Production orders of a made-to-model installation: the order lists with
// their progress and planned work time, completion of an order, the raw
// materials of an order with their stock, the estimate of how many pieces
// the stock allows, and the material balances of open orders.
#include "core/params/InstallationProfile.h"
#include "server/trade/ProductionProcedureTexts.h"

namespace server::trade {

namespace {

// Stage letter of ZLEC_MAGP.TYP -> the column pair it feeds.
constexpr struct {
    // The letter is compared with XTYP in the generated SQL and also forms the name of the XS_
    // variable, so it must be unique in the table and valid in an SQL name.
    char letter;
    // Suffix of the ILP_ and CZASP_ output columns. The loops in workTime, workDeclarations and
    // P_VZLECPR all run over this table, so a new entry brings its own variable, reset, reading
    // and pair of columns, in table order.
    const char* column;
} kStages[] = {{'K', "KRO"}, {'C', "MKRO"}, {'P', "PRO"}, {'B', "BRA"}, {'A', "PAK"}, {'M', "MPAK"}};

// The stock of item :XAS in warehouse :XMAG of month :PROKMC into :var.
QString stockOf(const Context& c, const QString& item, const QString& warehouse, const QString& var) {
    // The item and warehouse texts are spliced in as they stand, so callers pass them with their
    // colon; var comes bare and gets its colon only after INTO. The fragment needs a PROKMC
    // parameter in the procedure around it. SUM gives NULL when no row matches, which the closing
    // COALESCE turns into 0. With SP 100, PRZYCHODY 30 and ROZCHODY 45 the result is 85.
    return QStringLiteral("    ") + var + QStringLiteral(" = NULL;\n") +
           QStringLiteral(
               "    SELECT SUM(COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0)) FROM ") +
           c.yearName(QStringLiteral("KAMA")) +
           QStringLiteral("\n      WHERE TYPM = 1 AND ROKMC = :PROKMC AND MAGAZYN = ") + warehouse +
           QStringLiteral(" AND ASORT = ") + item + QStringLiteral(" INTO :") + var +
           QStringLiteral(";\n    ") + var + QStringLiteral(" = COALESCE(") + var + QStringLiteral(", 0);\n");
}

// The head of an order's columns as far as BYL_WSZYWKA.
void orderColumns(Statement& s, const Context& c) {
    // The columns declared here are also the variables that kOrderInto fills, so both order
    // procedures must call this before they use the shared select and into lists, and a name
    // changed here must change there too.
    const QString n122 = QStringLiteral("NUMERIC(12,2)"), n102 = QStringLiteral("NUMERIC(10,2)"),
                  i = QStringLiteral("DOM_INT");
    for (const char* d : {"DATA_O", "DATA_ZW", "TERMIN", "DATA_Z"})
        s.returns(QString::fromLatin1(d), QStringLiteral("DATE"));
    s.returns(QStringLiteral("NR_ZLEC"), c.types.invoiceNumber)
        .returns(QStringLiteral("OPIS"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("OPIS2"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("OPIS3"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("KOD"), i)
        .returns(QStringLiteral("WSE"), n122)
        .returns(QStringLiteral("WSK"), n122)
        .returns(QStringLiteral("WCE"), n122)
        .returns(QStringLiteral("WCK"), n102)
        .returns(QStringLiteral("WRE"), n102)
        .returns(QStringLiteral("WRK"), n122);
    for (const char* f : {"BYL_SUR", "BYL_DOD", "BYL_AKORD", "BYL_ETYK", "BYL_SAMOLEP", "BYL_WSZYWKA"})
        s.returns(QString::fromLatin1(f), i);
}

// Matched by position with kOrderInto: the first expression lands in the first variable, and so
// on. A column added, moved or dropped here needs the same change there and in orderColumns. The
// list ends in a comma, so the caller has to append at least one column of its own.
const char* const kOrderSelect =
    "CAST(DATA_O AS DATE), CAST(DATA_ZW AS DATE), CAST(TERMIN AS DATE), DATA_Z, NR_ZLEC, OPIS, OPIS2,\n"
    "      OPIS3, NR_ZAMOW, KOD, WSE, WSK, WCE, WCK, WRE, WRK, BYL_SUR, BYL_DOD, BYL_AKORD, BYL_ETYK,\n"
    "      BYL_SAMOLEP, BYL_WSZYWKA, ";
// Ends in a comma like kOrderSelect; the caller's own variables follow in the same order as its
// own columns.
const char* const kOrderInto = ":DATA_O, :DATA_ZW, :TERMIN, :DATA_Z, :NR_ZLEC, :OPIS, :OPIS2,\n"
                               "      :OPIS3, :NR_ZAMOW, :KOD, :WSE, :WSK, :WCE, :WCK, :WRE, :WRK, :BYL_SUR, "
                               ":BYL_DOD, :BYL_AKORD, :BYL_ETYK,\n"
                               "      :BYL_SAMOLEP, :BYL_WSZYWKA, ";

// Progress (ordered, delivered, some product partly delivered) over the
// products that cond picks, summed per product.
QString progress(const QString& cond) {
    // Sums first per product, then over the products, so several lines of one product are judged
    // together. Products of 10 ordered and 10 delivered, and 5 ordered and 0 delivered, give 15,
    // 10 and WSK1 = 0; if the second had 2 delivered, WSK1 would be 1. More delivered than ordered
    // sets WSK1 too, as the test is for inequality. The three results are zeroed first because the
    // fragment runs once per order and would otherwise add to the previous order's values. It
    // needs XIL and XZD from workDeclarations.
    return QStringLiteral(
               "    WSK1 = 0; ILOSC_ZLEC = 0; ILOSC_ZDANO = 0;\n"
               "    FOR SELECT SUM(COALESCE(ILOSC, 0)), SUM(COALESCE(ILOSC_ZDANA, 0)) FROM ZLEC_WG\n"
               "      WHERE ") +
           cond +
           QStringLiteral("\n      GROUP BY ASORT_WG INTO :XIL, :XZD\n"
                          "    DO\n"
                          "    BEGIN\n"
                          "      ILOSC_ZLEC = ILOSC_ZLEC + XIL;\n"
                          "      ILOSC_ZDANO = ILOSC_ZDANO + XZD;\n"
                          "      IF (XZD <> 0 AND XZD <> XIL) THEN WSK1 = 1;\n"
                          "    END\n");
}

// Planned and remaining work time over the lines of the order's key; with
// stages, the pieces and time left at each stage (when PDOWYDR is 1).
QString workTime(const Context& c, bool stages) {
    // Totals restart for each order, since PSQL variables keep their values from one pass of the
    // outer loop to the next.
    QString zero = QStringLiteral("    CZAS_PLAN = 0; CZAS_POZ = 0;");
    // This reset runs per product, inside the loop: the stage query returns no row for a stage
    // without receipts, and the XS_ variable would then still hold the quantity of the previous
    // product. XS_P stands first because CZAS_POZ needs it in both forms.
    QString stageZero = QStringLiteral("      XS_P = 0;"), stageRead, stageAdd;
    for (const auto& st : kStages) {
        const QString col = QString::fromLatin1(st.column), l = QChar::fromLatin1(st.letter);
        // The stage columns are zeroed outside the PDOWYDR test, so a call that doesn't ask for
        // stages gets 0 in them instead of NULL. Without stages the columns aren't declared, so
        // they must not appear in the text at all.
        if (stages)
            zero += QStringLiteral(" ILP_") + col + QStringLiteral(" = 0; CZASP_") + col +
                    QStringLiteral(" = 0;");
        // XS_P is already in the initial text, so it is left out here.
        if (st.letter != 'P') stageZero += QStringLiteral(" XS_") + l + QStringLiteral(" = 0;");
        // Builds one IF ... ELSE IF chain, the first branch without ELSE. A TYP that isn't in
        // kStages matches no branch and is ignored.
        stageRead += QStringLiteral("        ") +
                     (stageRead.isEmpty() ? QString() : QStringLiteral("ELSE ")) +
                     QStringLiteral("IF (XTYP = '") + l + QStringLiteral("') THEN XS_") + l +
                     QStringLiteral(" = XS;\n");
        // What is left at a stage is the ordered quantity less the receipts booked for that stage.
        // With XIL 20, XS_K 12 and XLC 3, ILP_KRO grows by 8 and CZASP_KRO by 24.
        stageAdd += QStringLiteral("        ILP_") + col + QStringLiteral(" = ILP_") + col +
                    QStringLiteral(" + XIL - XS_") + l + QStringLiteral(";\n        CZASP_") + col +
                    QStringLiteral(" = CZASP_") + col + QStringLiteral(" + (XIL - XS_") + l +
                    QStringLiteral(") * XLC;\n");
    }
    // The left joins keep a product that has no card or no group: its LC becomes 0, so it adds no
    // time but still counts in the pieces left. With XIL 20, XLC 3 and XS_P 5, CZAS_PLAN grows by
    // 60 and CZAS_POZ by 45. The fragment reads NR_PACZKI and NR_ZLEC of the current order, so the
    // outer loop must have fetched both, and PRODZAJ must be a parameter. PDOWYDR is named only
    // when stages is set, because P_VZLECPR_Paczka has no such parameter.
    return zero +
           QStringLiteral(
               "\n    FOR SELECT W.ASORT_WG, COALESCE(W.ILOSC, 0), COALESCE(G.LC, 0) FROM ZLEC_WG W\n"
               "      LEFT JOIN ") +
           c.yearName(QStringLiteral("KARTAS")) +
           QStringLiteral(" K ON K.ASORT = W.ASORT_WG\n"
                          "      LEFT JOIN GRUPYAS G ON G.GRUPA = K.GRUPA\n"
                          "      WHERE W.NR_PACZKI = :NR_PACZKI INTO :XAS, :XIL, :XLC\n"
                          "    DO\n"
                          "    BEGIN\n") +
           stageZero +
           QStringLiteral("\n      FOR SELECT TYP, SUM(COALESCE(PRZYCHOD, 0)) FROM ZLEC_MAGP\n"
                          "        WHERE RODZAJ = :PRODZAJ AND NR_ZLEC = :NR_ZLEC AND ASORT = :XAS\n"
                          "        GROUP BY TYP INTO :XTYP, :XS\n"
                          "      DO\n") +
           stageRead +
           QStringLiteral("      CZAS_PLAN = CZAS_PLAN + XIL * XLC;\n"
                          "      CZAS_POZ = CZAS_POZ + (XIL - XS_P) * XLC;\n") +
           (stages ? QStringLiteral("      IF (PDOWYDR = 1) THEN\n      BEGIN\n") + stageAdd +
                         QStringLiteral("      END\n")
                   : QString()) +
           QStringLiteral("    END\n");
}

// Declares the variables that progress and workTime share. XIL is used by both in turn, which
// works because the progress loop has ended before the work time loop starts.
void workDeclarations(Statement& s, const Context& c) {
    s.declare(QStringLiteral("XIL"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XZD"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XLC"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XS"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XAS"), c.types.itemCode)
        .declare(QStringLiteral("XTYP"), QStringLiteral("VARCHAR(1)"));
    // All stage variables are declared even for the form without stages, since the text that reads
    // ZLEC_MAGP assigns every one of them in either form.
    for (const auto& st : kStages)
        s.declare(QStringLiteral("XS_") + QChar::fromLatin1(st.letter), QStringLiteral("DOUBLE PRECISION"));
}

} // namespace

// Joins the shared order columns with the progress and work time fragments inside one loop over
// ZLEC_PR, giving one row per order. The fragments refer to parameters and columns by name, so
// PRODZAJ, PDOWYDR, NR_PACZKI, NR_ZLEC and WSK_END can't be renamed here alone.
QString P_VZLECPR(const Context& c) {
    const QString i = QStringLiteral("DOM_INT"), n122 = QStringLiteral("NUMERIC(12,2)");
    Statement s(QStringLiteral("P_VZLECPR"));
    s.param(QStringLiteral("PRODZAJ"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("PWSK_ARCH"), i)
        .param(QStringLiteral("PD1"), QStringLiteral("DATE"))
        .param(QStringLiteral("PD2"), QStringLiteral("DATE"))
        .param(QStringLiteral("PMETODA"), i)
        .param(QStringLiteral("PDOWYDR"), i, QStringLiteral("0"));
    orderColumns(s, c);
    s.returns(QStringLiteral("PRZESZYCIE"), i);
    for (const char* f : {"CZAS_PLAN", "CZAS_POZ", "ILOSC_ZLEC", "ILOSC_ZDANO"})
        s.returns(QString::fromLatin1(f), n122);
    s.returns(QStringLiteral("KOLEKCJA"), c.types.invoiceNumber)
        .returns(QStringLiteral("BYL_ZAM_SUR"), i)
        .returns(QStringLiteral("BYL_ZAM_DOD"), i)
        .returns(QStringLiteral("OPERATOR"), QStringLiteral("VARCHAR(12)"))
        .returns(QStringLiteral("OPERATOR_Z"), QStringLiteral("VARCHAR(12)"))
        .returns(QStringLiteral("DATA_WPISU"), QStringLiteral("TIMESTAMP"))
        .returns(QStringLiteral("NR_PACZKI"), i)
        .returns(QStringLiteral("WSK_END"), i)
        .returns(QStringLiteral("WSK1"), i);
    // Must declare exactly the names that workTime builds from the same table when stages is true.
    for (const auto& st : kStages)
        s.returns(QStringLiteral("ILP_") + QString::fromLatin1(st.column), n122)
            .returns(QStringLiteral("CZASP_") + QString::fromLatin1(st.column), n122);
    workDeclarations(s, c);
    // PMETODA chooses the date that is held against the range: 0 DATA_O, 1 DATA_ZW, 2 TERMIN, 3
    // DATA_Z. Both ends of the range are included. For another PMETODA, or an order whose chosen
    // date is NULL, the comparison is unknown and the order is left out. With PMETODA 3 the three
    // columns KOLEKCJA, BYL_ZAM_SUR and BYL_ZAM_DOD are blanked after the fetch. IS NOT DISTINCT
    // FROM lets a NULL WSK_END match lines that also have NULL, where a plain equals sign would
    // find none.
    s.line(QStringLiteral("  FOR SELECT ") + QString::fromLatin1(kOrderSelect) +
           QStringLiteral(
               "PRZESZYCIE, KOLEKCJA, BYL_ZAM_SUR, BYL_ZAM_DOD,\n"
               "      OPERATOR, OPERATOR_Z, DATA_WPISU, NR_PACZKI, WSK_END FROM ZLEC_PR\n"
               "    WHERE RODZAJ = :PRODZAJ AND WSK_ARCH = :PWSK_ARCH\n"
               "      AND CASE :PMETODA WHEN 0 THEN CAST(DATA_O AS DATE) WHEN 1 THEN CAST(DATA_ZW AS DATE)\n"
               "        WHEN 2 THEN CAST(TERMIN AS DATE) WHEN 3 THEN DATA_Z END BETWEEN :PD1 AND :PD2\n"
               "    INTO ") +
           QString::fromLatin1(kOrderInto) +
           QStringLiteral(":PRZESZYCIE, :KOLEKCJA, :BYL_ZAM_SUR, :BYL_ZAM_DOD,\n"
                          "      :OPERATOR, :OPERATOR_Z, :DATA_WPISU, :NR_PACZKI, :WSK_END\n"
                          "  DO\n"
                          "  BEGIN\n"
                          "    IF (PMETODA = 3) THEN\n"
                          "    BEGIN\n"
                          "      KOLEKCJA = NULL; BYL_ZAM_SUR = NULL; BYL_ZAM_DOD = NULL;\n"
                          "    END\n") +
           progress(
               QStringLiteral("NR_PACZKI = :NR_PACZKI AND RODZAJ = :PRODZAJ AND WSK_END IS NOT DISTINCT FROM "
                              ":WSK_END\n        AND NR_ZLEC = :NR_ZLEC")) +
           workTime(c, true) + QStringLiteral("    SUSPEND;\n  END"));
    return s.text();
}

// Uses the same fragments as P_VZLECPR but without stages, and picks the order by key instead of
// by date. NR_PACZKI is fetched as an output although the caller passes PNR_PACZKI, because
// workTime reads the output variable.
QString P_VZLECPR_Paczka(const Context& c) {
    const QString i = QStringLiteral("DOM_INT"), n122 = QStringLiteral("NUMERIC(12,2)");
    Statement s(QStringLiteral("P_VZLECPR_Paczka"));
    s.param(QStringLiteral("PNR_PACZKI"), i)
        .param(QStringLiteral("PRODZAJ"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("PWSK_ARCH"), i);
    orderColumns(s, c);
    for (const char* f : {"CZAS_PLAN", "CZAS_POZ", "ILOSC_ZLEC", "ILOSC_ZDANO"})
        s.returns(QString::fromLatin1(f), n122);
    s.returns(QStringLiteral("OPERATOR"), QStringLiteral("VARCHAR(12)"))
        .returns(QStringLiteral("OPERATOR_Z"), QStringLiteral("VARCHAR(12)"))
        .returns(QStringLiteral("DATA_WPISU"), QStringLiteral("TIMESTAMP"))
        .returns(QStringLiteral("NR_PACZKI"), i)
        .returns(QStringLiteral("WSK_END"), i)
        .returns(QStringLiteral("WSK1"), i);
    workDeclarations(s, c);
    // Holds DATA_O with its time of day, since the output column DATA_O has only the date.
    s.declare(QStringLiteral("XDATA_O"), QStringLiteral("TIMESTAMP"));
    // DATA_O is read twice, once cast into the output and once unchanged into XDATA_O. Progress is
    // matched here by order number, kind, WSK_END and calendar day, not by NR_PACZKI, so it takes
    // in the lines of that order and day whatever their package number. Work time still covers the
    // lines of this NR_PACZKI only, so the two can rest on different sets of lines.
    s.line(
        QStringLiteral("  FOR SELECT ") + QString::fromLatin1(kOrderSelect) +
        QStringLiteral("DATA_O,\n"
                       "      OPERATOR, OPERATOR_Z, DATA_WPISU, NR_PACZKI, WSK_END FROM ZLEC_PR\n"
                       "    WHERE NR_PACZKI = :PNR_PACZKI AND RODZAJ = :PRODZAJ AND WSK_ARCH = :PWSK_ARCH\n"
                       "    INTO ") +
        QString::fromLatin1(kOrderInto) +
        QStringLiteral(":XDATA_O,\n"
                       "      :OPERATOR, :OPERATOR_Z, :DATA_WPISU, :NR_PACZKI, :WSK_END\n"
                       "  DO\n"
                       "  BEGIN\n") +
        progress(QStringLiteral(
            "RODZAJ = :PRODZAJ AND WSK_END IS NOT DISTINCT FROM :WSK_END\n"
            "        AND CAST(DATA_O AS DATE) = CAST(:XDATA_O AS DATE) AND NR_ZLEC = :NR_ZLEC")) +
        workTime(c, false) + QStringLiteral("    SUSPEND;\n  END"));
    return s.text();
}

// Changes ZLEC_PR and returns no rows. If even one product isn't complete, DATA_ZW stays as it
// was; an earlier date is not cleared.
QString P_CZYZDANE(const Context& c) {
    Statement s(QStringLiteral("P_CZYZDANE"));
    // A product is complete when its summed delivery is not 0 and equals the summed order exactly,
    // so 10 ordered in two lines with 4 delivered is open, and so is 11 delivered of 10. XMAX
    // starts as NULL and takes the latest date among complete products: 10 of 10 on 5 March and 6
    // of 6 on 9 March give 9 March. A NULL date never replaces one already found, since comparing
    // with NULL isn't true.
    s.param(QStringLiteral("PRODZAJ"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("PNR_ZLEC"), c.types.invoiceNumber)
        .declare(QStringLiteral("XIL"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XZD"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XMAX"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XALL"), QStringLiteral("INTEGER"))
        // An order without products (or without delivery dates) gets the empty date.
        .line(QStringLiteral(
            "  XALL = 1;\n"
            "  FOR SELECT SUM(COALESCE(ILOSC, 0)), SUM(COALESCE(ILOSC_ZDANA, 0)), MAX(DATA) FROM ZLEC_WG\n"
            "    WHERE RODZAJ = :PRODZAJ AND NR_ZLEC = :PNR_ZLEC GROUP BY ASORT_WG INTO :XIL, :XZD, :XD\n"
            "  DO\n"
            "  BEGIN\n"
            "    IF (XZD <> 0 AND XZD = XIL) THEN\n"
            "    BEGIN\n"
            "      IF (XMAX IS NULL OR XD > XMAX) THEN XMAX = XD;\n"
            "    END\n"
            "    ELSE XALL = 0;\n"
            "  END\n"
            "  IF (XALL = 1) THEN\n"
            "    UPDATE ZLEC_PR SET DATA_ZW = COALESCE(:XMAX, DATE '1899-12-30')\n"
            "      WHERE RODZAJ = :PRODZAJ AND NR_ZLEC = :PNR_ZLEC;"));
    return s.text();
}

// The procedure name goes through c.yearName just as the KARTAS and KAMA tables it reads do, so
// procedure and tables belong to the same context.
QString P_POKAZSUR(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_POKAZSUR")));
    const QString n123 = QStringLiteral("NUMERIC(12,3)"), i = QStringLiteral("DOM_INT");
    // One row per ZLEC_OBR line of the package with TYPAS 2 and ROBR 1. KOLOR is cut from
    // characters 6 and 7 of the item code, so 'ABCDE07' gives '07'. NAZWA and JM are cleared
    // before the lookup because a SELECT INTO that finds no row leaves its variables alone, and
    // the previous item's name would show. STAN_MAG is the stock in the line's own warehouse,
    // while STAN_MP sums ZLEC_MAGP over all orders without regard to warehouse or month. In these
    // queries the colon tells the variable ASORT from the column of the same name.
    s.param(QStringLiteral("PNR_PACZKI"), i)
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .returns(QStringLiteral("MAGAZYN"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("ASORT_WG"), c.types.invoiceNumber)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("KOLOR"), QStringLiteral("VARCHAR(2)"))
        .returns(QStringLiteral("ILOSC"), n123)
        .returns(QStringLiteral("ETAP"), QStringLiteral("VARCHAR(2)"))
        .returns(QStringLiteral("LP"), i)
        .returns(QStringLiteral("NR_Z"), i)
        .returns(QStringLiteral("KLUCZ"), i)
        .returns(QStringLiteral("STAN_MAG"), n123)
        .returns(QStringLiteral("STAN_MP"), n123)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(5)"))
        .line(QStringLiteral(
                  "  FOR SELECT TRIM(MAGAZYN), ASORT_WG, ASORT, ILOSC, ETAP, LP, NR_Z, KLUCZ FROM ZLEC_OBR\n"
                  "    WHERE NR_PACZKI = :PNR_PACZKI AND TYPAS = 2 AND ROBR = 1\n"
                  "    INTO :MAGAZYN, :ASORT_WG, :ASORT, :ILOSC, :ETAP, :LP, :NR_Z, :KLUCZ\n"
                  "  DO\n"
                  "  BEGIN\n"
                  "    KOLOR = SUBSTRING(ASORT FROM 6 FOR 2);\n"
                  "    NAZWA = NULL; JM = NULL;\n"
                  "    SELECT NAZWA, JM FROM ") +
              c.yearName(QStringLiteral("KARTAS")) +
              QStringLiteral(" WHERE ASORT = :ASORT INTO :NAZWA, :JM;\n") +
              stockOf(c, QStringLiteral(":ASORT"), QStringLiteral(":MAGAZYN"), QStringLiteral("STAN_MAG")) +
              QStringLiteral("    STAN_MP = NULL;\n"
                             "    SELECT SUM(COALESCE(PRZYCHOD, 0) - COALESCE(ROZCHOD, 0)) FROM ZLEC_MAGP\n"
                             "      WHERE RODZAJ = 'ZP' AND TYP = 'Y' AND ASORT = :ASORT INTO :STAN_MP;\n"
                             "    STAN_MP = COALESCE(STAN_MP, 0);\n"
                             "    SUSPEND;\n"
                             "  END"));
    return s.text();
}

// Leaves its result in TEMP_ZLEC_ANAL under the caller's KOMPUTER number: one TYP 1 row for the
// product and one TYP 2 row per material of its norm. The caller's old rows are deleted first, so
// a new run replaces the last one, and a product without a norm ends with no rows at all. Of
// several norms the one with the lowest NR_NORMY counts.
QString P_SZACOWANIEZLEC(const Context& c) {
    const QString kartas = c.yearName(QStringLiteral("KARTAS"));
    // Per material, XS is the stock of all items whose ASORTP is the norm's material, not of that
    // code alone. XO is what orders still claim: the factor 3 - 2 * ROBR is +1 for ROBR 1 and -1
    // for ROBR 2, so 50 and 20 give 30. PMETODA 2 ignores these claims and works from the full
    // stock. With XN 12 for XB 10 pieces, XQ is 1.2; stock 90 less 30 leaves XA 60, enough for XD
    // 50 pieces. A negative result, or an XQ of 0, becomes 0.
    Statement s(c.yearName(QStringLiteral("P_SZACOWANIEZLEC")));
    // Materials that share an LP stand in for each other, so their piece counts are added before
    // the smallest LP total is taken. If LP 1 has 50 and 20 and LP 2 has 40, the totals are 70 and
    // 40 and the product's row gets 40. That row is inserted with DO_ZLEC 0 and updated only after
    // all materials are in. XMIN starts at 999999; if no total lies below that, as with a norm
    // without materials, it becomes 0. BOLD marks the rows whose LP occurs more than once.
    s.param(QStringLiteral("PRODZAJ"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("PASORT_WG"), c.types.invoiceNumber)
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XNR"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XB"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XAS"), c.types.itemCode)
        .declare(QStringLiteral("XN"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XETAP"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("XMAG"), c.types.warehouseCode)
        .declare(QStringLiteral("XLP"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XS"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XO"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XA"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XQ"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XD"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XMIN"), QStringLiteral("DOUBLE PRECISION"))
        .line(
            QStringLiteral(
                "  DELETE FROM TEMP_ZLEC_ANAL WHERE KOMPUTER = :PKOMP;\n"
                "  SELECT FIRST 1 NR_NORMY, ILOSC FROM LNORMY WHERE RODZAJ = :PRODZAJ AND ASORT = "
                ":PASORT_WG\n"
                "    ORDER BY NR_NORMY INTO :XNR, :XB;\n"
                "  IF (XNR IS NULL) THEN EXIT;\n"
                "  INSERT INTO TEMP_ZLEC_ANAL (KOMPUTER, TYP, ASORT, LP, ETAP, MAGAZYN, ILOSC, ILOSC_NOR, "
                "STAN_MAG,\n"
                "      INNE_ZLEC, STAN_DYSP, DO_ZLEC, BOLD)\n"
                "    VALUES (:PKOMP, 1, :PASORT_WG, 0, '', '', :XB, 0, 0, 0, 0, 0, 0);\n"
                "  FOR SELECT ASORT, COALESCE(ILOSC, 0), COALESCE(ETAP, ''), MAGAZYN, COALESCE(LP, 0) FROM "
                "NORMY\n"
                "    WHERE RODZAJ = :PRODZAJ AND NR_NORMY = :XNR INTO :XAS, :XN, :XETAP, :XMAG, :XLP\n"
                "  DO\n"
                "  BEGIN\n"
                "    XS = NULL;\n"
                "    SELECT SUM(COALESCE(M.SP, 0) + COALESCE(M.PRZYCHODY, 0) - COALESCE(M.ROZCHODY, 0)) "
                "FROM ") +
            c.yearName(QStringLiteral("KAMA")) + QStringLiteral(" M\n      JOIN ") + kartas +
            QStringLiteral(
                " K ON K.ASORT = M.ASORT\n"
                "      WHERE K.ASORTP = :XAS AND M.TYPM = 1 AND M.ROKMC = :PROKMC AND M.MAGAZYN = :XMAG\n"
                "      INTO :XS;\n"
                "    XS = COALESCE(XS, 0);\n"
                "    XO = NULL;\n"
                "    SELECT SUM(COALESCE(O.ILOSC, 0) * (3 - 2 * O.ROBR)) FROM ZLEC_OBR O JOIN ") +
            kartas +
            QStringLiteral(
                " K ON K.ASORT = O.ASORT\n"
                "      WHERE K.ASORTP = :XAS AND O.RODZAJ = :PRODZAJ AND O.TYPAS IN (2, 3)\n"
                "        AND (O.DATA_Z = :PDATA0 OR O.DATA_Z IS NULL) INTO :XO;\n"
                "    XO = COALESCE(XO, 0);\n"
                "    XA = IIF(PMETODA = 2, XS, XS - XO);\n"
                "    XQ = XN / XB;\n"
                "    XD = IIF(XQ <> 0, XA / XQ, 0);\n"
                "    IF (XD < 0) THEN XD = 0;\n"
                "    INSERT INTO TEMP_ZLEC_ANAL (KOMPUTER, TYP, ASORT, LP, ETAP, MAGAZYN, ILOSC, ILOSC_NOR,\n"
                "        STAN_MAG, INNE_ZLEC, STAN_DYSP, DO_ZLEC, BOLD)\n"
                "      VALUES (:PKOMP, 2, :XAS, :XLP, :XETAP, :XMAG, :XQ, :XN, :XS, :XO, :XA, :XD, 0);\n"
                "  END\n"
                "  XMIN = 999999;\n"
                "  FOR SELECT SUM(DO_ZLEC) FROM TEMP_ZLEC_ANAL WHERE KOMPUTER = :PKOMP AND TYP = 2\n"
                "    GROUP BY LP INTO :XD\n"
                "  DO\n"
                "    IF (XD < XMIN) THEN XMIN = XD;\n"
                "  IF (XMIN = 999999) THEN XMIN = 0;\n"
                "  UPDATE TEMP_ZLEC_ANAL SET DO_ZLEC = :XMIN WHERE KOMPUTER = :PKOMP AND TYP = 1;\n"
                "  FOR SELECT LP FROM TEMP_ZLEC_ANAL WHERE KOMPUTER = :PKOMP AND TYP = 2\n"
                "    GROUP BY LP HAVING COUNT(*) > 1 INTO :XLP\n"
                "  DO\n"
                "    UPDATE TEMP_ZLEC_ANAL SET BOLD = 1 WHERE KOMPUTER = :PKOMP AND TYP = 2 AND LP = :XLP;"));
    return s.text();
}

// PMETODA selects one of three queries that share one set of output columns; another value returns
// no rows. The first two list items through the products fragment, the third lists orders for a
// given item.
QString P_ZLOBRWSK0(const Context& c) {
    const QString kartas = c.yearName(QStringLiteral("KARTAS")), n123 = QStringLiteral("NUMERIC(12,3)");
    Statement s(c.yearName(QStringLiteral("P_ZLOBRWSK0")));
    s.param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PRODZAJ"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("PASORT"), c.types.invoiceNumber)
        .param(QStringLiteral("PNR_ZLEC"), c.types.invoiceNumber)
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PKOMP"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("ASORTP"), c.types.invoiceNumber)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(5)"))
        .returns(QStringLiteral("ILOSC_NOR"), n123)
        .returns(QStringLiteral("ILOSC_POB"), n123)
        .returns(QStringLiteral("ROZNICA"), n123)
        .returns(QStringLiteral("NR_ZLEC"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA_O"), QStringLiteral("DATE"))
        .returns(QStringLiteral("TERMIN"), QStringLiteral("DATE"))
        .returns(QStringLiteral("ILOSC"), n123)
        .returns(QStringLiteral("STAN_MAG"), n123)
        .declare(QStringLiteral("XMAT"), c.types.itemCode)
        .declare(QStringLiteral("XNOR"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XPOB"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XROZ"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XFIRST"), QStringLiteral("INTEGER"));
    // Splits quantities by ROBR without a CASE: for ROBR 1 the three factors are 1, 0 and 1, for
    // ROBR 2 they are 0, 1 and -1. Lines of 50 with ROBR 1 and 20 with ROBR 2 give 50, 20 and 30.
    // This holds only while ROBR is 1 or 2. The order of the three sums must match the INTO lists:
    // norm, taken, difference.
    const QString sums =
        QStringLiteral("SUM((2 - ROBR) * COALESCE(ILOSC, 0)), SUM((ROBR - 1) * COALESCE(ILOSC, 0)),\n"
                       "      SUM(COALESCE(ILOSC, 0) * (3 - 2 * ROBR))");
    // The products of material XMAT (itself or those made from it); the
    // first carries the sums XNOR, XPOB, XROZ, the others 0.
    const QString products =
        QStringLiteral(
            "    XFIRST = 1;\n"
            "    FOR SELECT ASORT, IIF(TRIM(COALESCE(ASORTP, '')) = '', ASORT, ASORTP), NAZWA, JM FROM ") +
        kartas +
        QStringLiteral(
            "\n      WHERE ASORT = :XMAT OR ASORTP = :XMAT ORDER BY ASORT INTO :ASORT, :ASORTP, :NAZWA, :JM\n"
            "    DO\n"
            "    BEGIN\n"
            "      ILOSC_NOR = IIF(XFIRST = 1, XNOR, 0);\n"
            "      ILOSC_POB = IIF(XFIRST = 1, XPOB, 0);\n"
            "      ROZNICA = IIF(XFIRST = 1, XROZ, 0);\n"
            "      XFIRST = 0;\n") +
        stockOf(c, QStringLiteral(":ASORT"), QStringLiteral(":PMAG"), QStringLiteral("STAN_MAG")) +
        QStringLiteral("      SUSPEND;\n"
                       "    END\n");
    // The defaults set first stay in the columns a branch doesn't fill, such as both dates in
    // methods 1 and 2. Method 1 lists each material of open lines once, with zero sums, and skips
    // those in TEMP_SPRZ for this KOMPUTER. Method 2 takes one order; its optional conditions must
    // stay between WHERE and GROUP BY, and the profile decides on them when the text is built, not
    // when the procedure runs. The fragment gives the sums to the first item of a material only,
    // so adding up the rows counts them once. A material without a KARTAS row yields nothing.
    s.line(QStringLiteral(
               "  ILOSC = 0; NR_ZLEC = ''; DATA_O = CURRENT_DATE; TERMIN = CURRENT_DATE;\n"
               "  IF (PMETODA = 1) THEN\n"
               "  BEGIN\n"
               "    FOR SELECT DISTINCT O.ASORT FROM ZLEC_OBR O\n"
               "      WHERE O.RODZAJ = :PRODZAJ AND O.WSK_END = 0 AND TRIM(COALESCE(O.ASORT, '')) <> ''\n"
               "        AND NOT EXISTS (SELECT 1 FROM TEMP_SPRZ T WHERE T.KOMPUTER = :PKOMP AND T.ASORT = "
               "O.ASORT)\n"
               "      INTO :XMAT\n"
               "    DO\n"
               "    BEGIN\n"
               "      XNOR = 0; XPOB = 0; XROZ = 0;\n") +
           products +
           QStringLiteral("    END\n"
                          "  END\n"
                          "  ELSE IF (PMETODA = 2) THEN\n"
                          "  BEGIN\n"
                          "    FOR SELECT ASORT, NR_ZLEC, ") +
           sums +
           QStringLiteral(" FROM ZLEC_OBR\n"
                          "      WHERE RODZAJ = :PRODZAJ AND WSK_END = 0 AND NR_ZLEC = :PNR_ZLEC"))
        .lineIf(core::UsesProductionPlanning(), QStringLiteral("        AND TYPAS > 1"))
        .lineIf(core::ListsOrderMaterialsByWarehouse(), QStringLiteral("        AND MAGAZYN = :PMAG"))
        .line(QStringLiteral("      GROUP BY ASORT, NR_ZLEC INTO :XMAT, :NR_ZLEC, :XNOR, :XPOB, :XROZ\n"
                             "    DO\n"
                             "    BEGIN\n") +
              products +
              QStringLiteral("    END\n"
                             "  END\n"
                             "  ELSE IF (PMETODA = 3) THEN\n"
                             "  BEGIN\n"
                             "    ASORT = ''; ASORTP = ''; NAZWA = ''; JM = ''; STAN_MAG = 0;\n"
                             "    FOR SELECT NR_ZLEC, CAST(DATA_O AS DATE), CAST(TERMIN AS DATE), ") +
              sums +
              QStringLiteral(" FROM ZLEC_OBR\n"
                             "      WHERE RODZAJ = :PRODZAJ AND WSK_END = 0 AND ASORT = :PASORT\n"
                             "      GROUP BY NR_ZLEC, CAST(DATA_O AS DATE), CAST(TERMIN AS DATE)\n"
                             "      INTO :NR_ZLEC, :DATA_O, :TERMIN, :ILOSC_NOR, :ILOSC_POB, :ROZNICA\n"
                             "    DO SUSPEND;\n"
                             "  END"));
    return s.text();
}

} // namespace server::trade
