// Stock documents made on the server in one step from what the warehouse
// recorded: the weighings of a dispatch order, or the cartons of a packing
// batch. Each becomes an issue, or a transfer ("MM") that issues from one
// warehouse and receives into another; the document is numbered from the
// document counters inside the caller's transaction, so a failure of any
// statement undoes the whole document together with its number.
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/ScannerAndShopTexts.h"

namespace server::trade {

// Fills the context's markers by plain, case-sensitive replacement. Markers it does not know, such
// as $PACKAGE or $COLUMN, stay in the text, so blocks that carry them also need fill(). No marker
// here is the beginning of another, so the order of the replacements does not matter; a new marker
// has to keep to that, since a $N replaced first would eat the start of $NR.
QString FillTradeText(const Context& c, const char* text) {
    QString s = QString::fromUtf8(text);
    s.replace(QStringLiteral("$KAMA"), c.yearName(QStringLiteral("KAMA")))
        .replace(QStringLiteral("$MAGA"), c.yearName(QStringLiteral("MAGA")))
        .replace(QStringLiteral("$KARTAS"), c.yearName(QStringLiteral("KARTAS")))
        .replace(QStringLiteral("$YEAR"), c.year)
        .replace(QStringLiteral("$YY"), c.year.right(2))
        .replace(QStringLiteral("$ITEM"), c.types.itemCode)
        .replace(QStringLiteral("$WH"), c.types.warehouseCode)
        .replace(QStringLiteral("$NR"), c.types.invoiceNumber)
        .replace(QStringLiteral("$GROUP"), Varchar(c.types.goodsGroupWidth));
    return s;
}

// The variable is set to 0 before the lookup because a statement that finds no row leaves its INTO
// target as it was; inside a loop the price of the previous item would otherwise carry over. The
// last COALESCE turns a NULL that still arrives into 0, so callers can multiply by the result
// without a check.
QString ReadCardPrice(const Context& c, int number, const QString& item, const QString& into) {
    const QString card = c.yearName(QStringLiteral("KARTAS")), column = QStringLiteral("CENA_%1").arg(number);
    // The price column is named only inside the quoted statement: a static SELECT of a column the
    // table lacks would keep the whole procedure from being created. The item goes in as a
    // parameter, not as text, so quotes in a code do no harm. The four values are filled by one
    // arg() call, so a percent sign in one of them is not taken for a further place.
    return QStringLiteral(
               "    %1 = 0;\n"
               "    IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%2'\n"
               "        AND RDB$FIELD_NAME = '%3')) THEN\n"
               "      EXECUTE STATEMENT ('SELECT FIRST 1 COALESCE(%3, 0) FROM %2 WHERE ASORT = ?') "
               "(:%4) INTO :%1;\n"
               "    %1 = COALESCE(%1, 0);\n")
        .arg(into, card, column, item);
}

namespace {

// The declarations both documents share.
const char* const kDeclarations = "DECLARE VARIABLE XDATA DATE;\n"
                                  "DECLARE VARIABLE XROKMC VARCHAR(7);\n"
                                  "DECLARE VARIABLE XROK INTEGER;\n"
                                  "DECLARE VARIABLE XMC INTEGER;\n"
                                  "DECLARE VARIABLE XNUMFAK $NR;\n"
                                  "DECLARE VARIABLE XNAZWA VARCHAR(15);\n"
                                  "DECLARE VARIABLE XKLUCZ INTEGER;\n"
                                  "DECLARE VARIABLE XLICZNIK INTEGER;\n"
                                  "DECLARE VARIABLE XNR_DOK $NR;\n"
                                  "DECLARE VARIABLE XNR_ZAMOW $NR;\n"
                                  "DECLARE VARIABLE XTRASA INTEGER;\n"
                                  "DECLARE VARIABLE XKOD INTEGER;\n"
                                  "DECLARE VARIABLE XROBR INTEGER;\n"
                                  "DECLARE VARIABLE XPACZKA2 INTEGER;\n"
                                  "DECLARE VARIABLE XASORT $ITEM;\n"
                                  "DECLARE VARIABLE XJM VARCHAR(3);\n"
                                  "DECLARE VARIABLE XGRUPA $GROUP;\n"
                                  "DECLARE VARIABLE XILOSC NUMERIC(15,3);\n"
                                  "DECLARE VARIABLE XCENA NUMERIC(12,4);\n"
                                  "DECLARE VARIABLE XCENA_EWID NUMERIC(12,4);\n"
                                  "DECLARE VARIABLE XW NUMERIC(18,4);\n"
                                  "DECLARE VARIABLE XWARTOSC NUMERIC(15,2);\n"
                                  "DECLARE VARIABLE XSUMAIL NUMERIC(15,3);\n"
                                  "DECLARE VARIABLE XSUMAWART NUMERIC(15,2);\n"
                                  "DECLARE VARIABLE XOPER VARCHAR(4);\n"
                                  "DECLARE VARIABLE XUSER VARCHAR(12);\n";

// The next number of the kind's counter of year XROK and warehouse PMAG,
// raised in place so that two documents drawn at once never share it; a
// new counter row starts at 1, dated by XDATA (the carton documents leave
// it empty).
const char* const kNumber =
    "  XNUMFAK = TRIM(COALESCE(PINICNUMFAK, ''));\n"
    "  IF (XNUMFAK = '') THEN\n"
    "  BEGIN\n"
    "    XNAZWA = TRIM(RODZ_DOK) || LPAD(CAST(XROK AS VARCHAR(4)), 4, '0');\n"
    "    XKLUCZ = NULL;\n"
    "    XLICZNIK = NULL;\n"
    "    SELECT FIRST 1 KLUCZ FROM LICZNIKDOK WHERE ROK = :XROK AND NAZWA = :XNAZWA AND RDOK = :RODZ_DOK\n"
    "      AND MAG = :PMAG ORDER BY KLUCZ INTO :XKLUCZ;\n"
    "    IF (XKLUCZ IS NOT NULL) THEN\n"
    "      UPDATE LICZNIKDOK SET LICZNIK = COALESCE(LICZNIK, 0) + 1 WHERE KLUCZ = :XKLUCZ\n"
    "        RETURNING LICZNIK INTO :XLICZNIK;\n"
    "    ELSE\n"
    "    BEGIN\n"
    "      INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, MC, DATA, LICZNIK, TYP, TYPLICZ)\n"
    "        VALUES (:XROK, :XNAZWA, :RODZ_DOK, 0, :PMAG, :XMC, $COUNTERDATE, 1, 'M', 'R');\n"
    "      XLICZNIK = 1;\n"
    "    END\n"
    "    XNUMFAK = TRIM(RODZ_DOK) || '/' || LPAD(CAST(XLICZNIK AS VARCHAR(11)), 5, '0') || '/' || "
    "SUBSTRING(LPAD(CAST(XROK AS VARCHAR(4)), 4, '0') "
    "FROM 3 FOR 2);\n"
    "  END\n";

// One document line on package $PACKAGE, warehouse $FROM towards $TO, direction $ROBR.
const char* const kLine =
    "    INSERT INTO $MAGA (NR_PACZKI, ROKMC, TYPZ, TYPS, TYPM, TYPP, REJ, KOD, PLATNIK, ROBR, MAGAZYN,\n"
    "        KIERUNEK, ASORT, JM, GRUPA_AS, BYLO, PN, ILOSC, ILOSC2, ILOSC3, NRCENY, CENA, CENA2, "
    "CENA_UPUST,\n"
    "        CENA_NETTO, CENA_BRUTTO, CENA_ZAKUPU, CENA_EWID, PROCENT_UPUSTU, KWOTA_UPUSTU, WARTOSC,\n"
    "        WART_BRUTTO, PODATEK, WART_ZAK, CZYZVAT, PARTIA, NUMFAK, NR_DOK, NR_ZAMOW, NUMPOFAK, RODZ_DOK,\n"
    "        KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, RF, STATUS_UE, WSK, DATA_FAKTURY, DATA_DWP, "
    "DATA_FAKOR,\n"
    "        TERM_ZAPL, DATA_WPLYWU, DATA_PART, DATA_POP, DATA_WPISU, RC, CENA_WALUTA, CENA_WAL, KURS,\n"
    "        WART_WALUTA, NETTO_WALUTA, VAT_WALUTA, STAWKA_VAT, KOD_VAT, LP, TYPASORT, TRASA_LOG, OPIS,\n"
    "        KLUCZYK, NR_TATU, WBZ, WPW, K_TYG_N, K_TYG_B)\n"
    "      VALUES ($PACKAGE, :XROKMC, 0, 0, 1, 0, 0, :XKOD, 0, $ROBR, $FROM,\n"
    "        $TO, :XASORT, :XJM, :XGRUPA, 1, 0, :XILOSC, 0, 0, '1', :XCENA, 0, :XCENA,\n"
    "        :XCENA, :XCENA, :XCENA, :XCENA_EWID, 0, 0, :XWARTOSC,\n"
    "        :XWARTOSC, 0, 0, 0, '', :XNUMFAK, :XNR_DOK, :XNR_ZAMOW, '', :RODZ_DOK,\n"
    "        444, :XOPER, 1, 1, 0, 1, 0, 0, :XDATA, :XDATA, :XDATA,\n"
    "        :XDATA, :XDATA, :XDATA, :XDATA, CURRENT_TIMESTAMP, 0, 0, 0, 0,\n"
    "        0, 0, 0, 0, '', :LP, 0, :XTRASA, '',\n"
    "        0, '', '', '', 0, 0);\n";

// The item row of the month in warehouse $WAREHOUSE takes the quantity in
// $COLUMN; a missing one is made with it.
const char* const kCard =
    "    UPDATE $KAMA SET $COLUMN = COALESCE($COLUMN, 0) + :XILOSC\n"
    "      WHERE ROKMC = :XROKMC AND TYPM = 1 AND MAGAZYN = $WAREHOUSE AND ASORT = :XASORT;\n"
    "    IF (ROW_COUNT = 0) THEN\n"
    "      INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, DATA, CENA, PARTIA, SP, SP2, SP3, PRZYCHODY,\n"
    "          ROZCHODY, PILOSC2, RILOSC2, PILOSC3, RILOSC3, WART_SP, WART_SP2, WART_PRZ, WART_ROZCH, "
    "CENA_SR,\n"
    "          GRUPA_AS, JM, REZERWACJA)\n"
    "        VALUES (:XROKMC, 1, $WAREHOUSE, :XASORT, :XDATA, :XCENA, 'P', 0, 0, 0, $PRZ,\n"
    "          $ROZ, 0, 0, 0, 0, 0, 0, 0, 0, 0,\n"
    "          :XGRUPA, :XJM, 0);\n";

// The register header of package $PACKAGE (paired with $OTHER).
const char* const kHeader =
    "  INSERT INTO REJMAG (NR_PACZKI, NR_PACZKI2, ROKMC, MAGAZYN, KIERUNEK, LP_REJ, ROBR, FANO, NUMFAK,\n"
    "      NUMPOFAK, RODZ_DOK, NR_DOK, NR_ZAMOW, DATA_DWP, DATA_FAKOR, DATA_WPISU, WARTOSC, ILOSC, "
    "KOMPUTER,\n"
    "      OPERATOR, ANUL, ZATWIERDZ, WYBOR, KOD, TRESC)\n"
    "    VALUES ($PACKAGE, $OTHER, :XROKMC, $FROM, $TO, 0, $ROBR, 0, :XNUMFAK,\n"
    "      '', :RODZ_DOK, :XNR_DOK, :XNR_ZAMOW, :XDATA, :XDATA, CURRENT_TIMESTAMP, :XSUMAWART, :XSUMAIL, "
    "444,\n"
    "      :XUSER, 0, 0, 0, $KOD, '');\n";

// Replaces each listed marker wherever it occurs in the block, such as $COLUMN, which kCard uses
// twice. Context markers like $MAGA and $KAMA are left for a later FillTradeText.
QString fill(const char* block, std::initializer_list<std::pair<const char*, QString>> values) {
    QString s = QString::fromLatin1(block);
    for (const auto& [key, value] : values)
        s.replace(QString::fromLatin1(key), value);
    return s;
}

// The line of the group, its stock card, and for a transfer the receiving
// line and the receiving warehouse's card; the document's totals grow.
QString groupLines(const QString& from, const QString& to) {
    // The line number rises first, so lines count from 1 and LP ends as the number of groups. XW
    // holds the value in hundredths before rounding: 2.500 at 3.3333 gives 833.3250. The totals
    // add the rounded XWARTOSC, not XW, so the header's value equals the sum of its lines.
    QString s = QStringLiteral("    LP = LP + 1;\n"
                               "    XW = XILOSC * XCENA * 100;\n") +
                schema::AppendRoundToCentsSql(QStringLiteral("XW"), QStringLiteral("XW")) +
                QStringLiteral("\n    XWARTOSC = XW;\n"
                               "    XSUMAIL = XSUMAIL + XILOSC;\n"
                               "    XSUMAWART = XSUMAWART + XWARTOSC;\n");
    // The issuing half: it lies on the package returned to the caller, and its direction is
    // whatever XROBR was set to before the loop.
    s += fill(kLine, {{"$PACKAGE", QStringLiteral(":NUMERPACZKI")},
                      {"$ROBR", QStringLiteral(":XROBR")},
                      {"$FROM", from},
                      {"$TO", to}});
    // The card block tests ROW_COUNT straight after its own UPDATE; a data statement put between
    // the two would change the count and decide wrongly about the insert. $PRZ and $ROZ matter
    // just for a new card: an issue starts it with 0 received and the quantity issued.
    s += fill(kCard, {{"$COLUMN", QStringLiteral("ROZCHODY")},
                      {"$WAREHOUSE", from},
                      {"$PRZ", QStringLiteral("0")},
                      {"$ROZ", QStringLiteral(":XILOSC")}});
    // The block opened here is closed by the END below; the receiving line and its card belong
    // together and must both stay inside it.
    s += QStringLiteral("    IF (TRIM(RODZ_DOK) = 'MM') THEN\n    BEGIN\n");
    // The mirror line lies on the second package with the warehouses swapped and direction 1, but
    // shares LP, number, quantity and price with the issuing line, so the two halves can be
    // matched line by line.
    s += fill(kLine, {{"$PACKAGE", QStringLiteral(":XPACZKA2")},
                      {"$ROBR", QStringLiteral("1")},
                      {"$FROM", to},
                      {"$TO", from}});
    // With 10 units moved from warehouse 1 to 2, the block above adds 10 to ROZCHODY on the card
    // of 1, and this one adds 10 to PRZYCHODY on the card of 2.
    s += fill(kCard, {{"$COLUMN", QStringLiteral("PRZYCHODY")},
                      {"$WAREHOUSE", to},
                      {"$PRZ", QStringLiteral(":XILOSC")},
                      {"$ROZ", QStringLiteral("0")}});
    s += QStringLiteral("    END\n");
    return s;
}

// The header of the document and, for a transfer, of its receiving half.
QString headers(const QString& from, const QString& to, const QString& kod, const QString& receivingKod) {
    // Has to be placed after the line loop, because the header stores the totals XSUMAIL and
    // XSUMAWART gathered there. The IF has no BEGIN, which works because kHeader is exactly one
    // INSERT; a second statement in it would run for issues too. The two headers of a transfer
    // name each other through NR_PACZKI and NR_PACZKI2. The result is not passed through
    // FillTradeText, so kHeader must not use context markers.
    return fill(kHeader, {{"$PACKAGE", QStringLiteral(":NUMERPACZKI")},
                          {"$OTHER", QStringLiteral(":XPACZKA2")},
                          {"$FROM", from},
                          {"$TO", to},
                          {"$ROBR", QStringLiteral(":XROBR")},
                          {"$KOD", kod}}) +
           QStringLiteral("  IF (TRIM(RODZ_DOK) = 'MM') THEN\n") +
           fill(kHeader, {{"$PACKAGE", QStringLiteral(":XPACZKA2")},
                          {"$OTHER", QStringLiteral(":NUMERPACZKI")},
                          {"$FROM", to},
                          {"$TO", from},
                          {"$ROBR", QStringLiteral("1")},
                          {"$KOD", receivingKod}});
}

// Unit and group are emptied first, since an item without a card returns no row and would
// otherwise keep those of the item before it.
const char* const kItemCard = "    XJM = '';\n"
                              "    XGRUPA = '';\n"
                              "    SELECT FIRST 1 COALESCE(JM, ''), COALESCE(GRUPA, '') FROM $KARTAS\n"
                              "      WHERE ASORT = :XASORT INTO :XJM, :XGRUPA;\n";

// The user name is cut to the widths of the variables, 12 and 4 characters, as a longer value
// would raise an error: SYSDBA becomes SYSD in XOPER. The counters need their zeros because a PSQL
// variable starts as NULL, and NULL plus anything stays NULL.
const char* const kStart = "  XUSER = SUBSTRING(CURRENT_USER FROM 1 FOR 12);\n"
                           "  XOPER = SUBSTRING(CURRENT_USER FROM 1 FOR 4);\n"
                           "  LP = 0;\n"
                           "  XSUMAIL = 0;\n"
                           "  XSUMAWART = 0;\n";

} // namespace

// Builds the procedure in the order its steps depend on: the dispatch order gives the dates, the
// dates give year and month, these give the number, then come the lines, the headers and last the
// status changes. The tables are fixed by the context's year when the text is made, while counter
// and month key follow the document date. The text has no SUSPEND, so the results are fetched with
// EXECUTE PROCEDURE.
QString P_ZAPIS_MMSKANER(const Context& c) {
    QString s = FillTradeText(
        c, "CREATE OR ALTER PROCEDURE P_ZAPIS_MMSKANER$YEAR (PMAG $WH, PKIER $WH, PPACZKA DOM_INT,\n"
           "  RODZ_DOK VARCHAR(4), PINICNUMFAK $NR)\n"
           "RETURNS (NUMERPACZKI DOM_INT, LP DOM_INT)\n"
           "AS\n");
    s += FillTradeText(c, kDeclarations);
    // This piece ends the declarations with BEGIN, so further variables have to be added before
    // it.
    s += FillTradeText(c, "DECLARE VARIABLE XDATAZAM DATE;\n"
                          "DECLARE VARIABLE XDATAWZ DATE;\n"
                          "DECLARE VARIABLE XKODP INTEGER;\n"
                          "DECLARE VARIABLE XUPUST NUMERIC(12,4);\n"
                          "BEGIN\n");
    s += QString::fromLatin1(kStart);
    // The order's own date stays in XDATAZAM beside the document date, because weighings and order
    // lines are looked up by it later. A document dated 5 March 2024 gets XROK 2024, XMC 3 and the
    // month key 2024.03.
    s += FillTradeText(
        c, "  SELECT FIRST 1 DATA, DATA_WZ, NR_ZAMOW, TRASA, KOD, KODP FROM DYSPONENT WHERE NR_PACZKI = "
           ":PPACZKA\n"
           "    INTO :XDATAZAM, :XDATAWZ, :XNR_ZAMOW, :XTRASA, :XKOD, :XKODP;\n"
           // An order not yet given a document date is documented on its own date.
           "  XDATA = IIF(XDATAWZ IS NULL OR XDATAWZ = '1899-12-30', XDATAZAM, XDATAWZ);\n"
           "  XROK = EXTRACT(YEAR FROM XDATA);\n"
           "  XMC = EXTRACT(MONTH FROM XDATA);\n"
           "  XROKMC = LPAD(CAST(XROK AS VARCHAR(4)), 4, '0') || '.' || LPAD(CAST(XMC AS VARCHAR(2)), 2, "
           "'0');\n");
    // Needs XROK, XMC and XDATA from the step above. Count 12 of kind MM in 2024 gives
    // MM/00012/24, from the counter named MM2024. A number passed in PINICNUMFAK is used as it
    // stands and leaves the counter alone.
    s += QString::fromLatin1(kNumber).replace(QStringLiteral("$COUNTERDATE"), QStringLiteral(":XDATA"));
    // Generator values are not returned by a rollback, so a failed document leaves gaps in the
    // package keys though its counter is restored. Weighings are summed by item, CENA and UPUST:
    // 10, 12 and 8 of one item with the same two values make one line of 30, while a different
    // CENA opens a second line.
    s += FillTradeText(
        c, "  XNR_DOK = XNR_ZAMOW;\n"
           "  XROBR = NULL;\n"
           "  IF (TRIM(RODZ_DOK) = 'MM') THEN XROBR = 2;\n"
           "  ELSE SELECT FIRST 1 ROBR FROM RODZDOK WHERE RODZ_DOK = :RODZ_DOK INTO :XROBR;\n"
           "  NUMERPACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
           "  XPACZKA2 = GEN_ID(GEN_KLUCZYK, 1);\n"
           "  FOR SELECT ASORT, CENA, UPUST, SUM(ILOSC) FROM WAZENIA\n"
           "      WHERE DATA = :XDATAZAM AND TRASA = :XTRASA AND KOD = :XKOD AND NR_ZAMOW = :XNR_ZAMOW AND "
           "STATUS = 3\n"
           "      GROUP BY ASORT, CENA, UPUST\n"
           "      INTO :XASORT, :XCENA, :XUPUST, :XILOSC\n"
           "  DO\n"
           "  BEGIN\n");
    s += FillTradeText(c, kItemCard);
    s += ReadCardPrice(c, 5, QStringLiteral("XASORT"), QStringLiteral("XCENA_EWID"));
    // A weighing without a price takes the card's CENA_5, so this has to come after ReadCardPrice
    // and before the value is computed. A NULL quantity becomes 0, or it would turn the running
    // totals into NULL for the rest of the document.
    s += QStringLiteral("    IF (COALESCE(XCENA, 0) = 0) THEN XCENA = XCENA_EWID;\n"
                        "    XILOSC = COALESCE(XILOSC, 0);\n");
    // The text goes through UTF-8 because FillTradeText takes a char pointer; the temporary behind
    // that pointer lives until the call returns. $MAGA and $KAMA are filled here.
    s += FillTradeText(c, groupLines(QStringLiteral(":PMAG"), QStringLiteral(":PKIER")).toUtf8().constData());
    // Runs inside the loop, as it needs the item of the current group. The order lines are found
    // by XDATAZAM, the order's date, and not by the document date they are given.
    s += QStringLiteral(
        "    UPDATE ZAMSPRZ SET DATA_FAKTURY = :XDATA, NUMFAK = :XNUMFAK, ILOSC_ZREAL = :XILOSC, WSK = 1\n"
        "      WHERE KOD = :XKOD AND NR_ZAMOW = :XNR_ZAMOW AND ASORT = :XASORT AND DATA = :XDATAZAM;\n"
        "  END\n");
    // The issuing header carries the order's KODP, the receiving one its KOD.
    s += headers(QStringLiteral(":PMAG"), QStringLiteral(":PKIER"), QStringLiteral(":XKODP"),
                 QStringLiteral(":XKOD"));
    // The weighings move from status 3 to 4 after the loop has read them, under the same
    // conditions as its SELECT. Moved earlier, the loop would find nothing; afterwards, a
    // documented weighing is no longer picked up.
    s += QStringLiteral(
        "  UPDATE WAZENIA SET STATUS = 4, NUMFAK = :XNUMFAK\n"
        "    WHERE DATA = :XDATAZAM AND TRASA = :XTRASA AND KOD = :XKOD AND NR_ZAMOW = :XNR_ZAMOW AND STATUS "
        "= 3;\n"
        "  UPDATE DYSPONENT SET STATUS = 4, NUMFAK = :XNUMFAK WHERE NR_PACZKI = :PPACZKA;\n"
        "  UPDATE ZZAMSPRZ SET DATA_FAKTURY = :XDATA, NUMFAK = :XNUMFAK, WSK = 1\n"
        "    WHERE NR_ZAMOW = :XNR_ZAMOW AND KOD = :XKOD;\n"
        "END#\n");
    return s;
}

// Takes the month from the caller and the dates from the cartons. As the name has no year,
// creating the procedure for another context replaces it, and the stock tables it writes are those
// of the context it was last created for.
QString P_ZAPIS_MMKARTON(const Context& c) {
    QString s = FillTradeText(
        c, "CREATE OR ALTER PROCEDURE P_ZAPIS_MMKARTON (PROKMC VARCHAR(7), PMAG $WH, KIERUNEK $WH,\n"
           "  PPACZKA DOM_INT, RODZ_DOK VARCHAR(4), PINICNUMFAK $NR = '')\n"
           "RETURNS (NUMERPACZKI DOM_INT, LP DOM_INT)\n"
           "AS\n");
    s += FillTradeText(c, kDeclarations);
    s += QStringLiteral("DECLARE VARIABLE XGDATA DATE;\nDECLARE VARIABLE XGKOD INTEGER;\nBEGIN\n");
    s += QString::fromLatin1(kStart);
    // PROKMC must have the form 2024.03: characters 1 to 4 give the year, 6 and 7 the month, and
    // the separator between them is skipped. Both are needed by the counter that follows.
    s += QStringLiteral("  NUMERPACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
                        "  XPACZKA2 = GEN_ID(GEN_KLUCZYK, 1);\n"
                        "  XROKMC = PROKMC;\n"
                        "  XROK = CAST(SUBSTRING(PROKMC FROM 1 FOR 4) AS INTEGER);\n"
                        "  XMC = CAST(SUBSTRING(PROKMC FROM 6 FOR 2) AS INTEGER);\n");
    // No date can be given to a new counter row here, since XDATA is filled by the carton loop
    // further down.
    s += QString::fromLatin1(kNumber).replace(QStringLiteral("$COUNTERDATE"), QStringLiteral("NULL"));
    // The shared line and header blocks name these variables, so those the cartons do not supply
    // get neutral values. XROBR is fixed at 2, but RODZ_DOK still decides whether a receiving half
    // is written. Cartons of one item with two dates make two lines, each dated by its own
    // cartons.
    s +=
        FillTradeText(c, "  XROBR = 2;\n"
                         "  XNR_DOK = '';\n"
                         "  XNR_ZAMOW = '';\n"
                         "  XTRASA = 0;\n"
                         "  XKOD = 0;\n"
                         "  XDATA = NULL;\n"
                         "  FOR SELECT ASORT, DATA, KOD, SUM(ILOSC) FROM KARTONY WHERE NR_PACZKI = :PPACZKA\n"
                         "      GROUP BY ASORT, DATA, KOD\n"
                         "      INTO :XASORT, :XDATA, :XKOD, :XILOSC\n"
                         "  DO\n"
                         "  BEGIN\n");
    s += FillTradeText(c, kItemCard);
    s += ReadCardPrice(c, 5, QStringLiteral("XASORT"), QStringLiteral("XCENA_EWID"));
    // The line price comes from the card alone; an item with no card price is still moved, with a
    // value of 0.
    s += QStringLiteral("    XCENA = XCENA_EWID;\n"
                        "    XILOSC = COALESCE(XILOSC, 0);\n");
    s += FillTradeText(c,
                       groupLines(QStringLiteral(":PMAG"), QStringLiteral(":KIERUNEK")).toUtf8().constData());
    s += QStringLiteral("  END\n");
    // After the loop XDATA and XKOD keep the values of the last group fetched, and both headers
    // take them from there.
    s += headers(QStringLiteral(":PMAG"), QStringLiteral(":KIERUNEK"), QStringLiteral(":XKOD"),
                 QStringLiteral(":XKOD"));
    // PACZKA_FA ties the cartons to the issuing package, the one returned to the caller.
    s += QStringLiteral("  UPDATE KARTONY SET NUMFAK = :XNUMFAK, PACZKA_FA = :NUMERPACZKI WHERE NR_PACZKI = "
                        ":PPACZKA;\n"
                        "END#\n");
    return s;
}

} // namespace server::trade
