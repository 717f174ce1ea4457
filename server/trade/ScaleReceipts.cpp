// Optional stock procedures of the pricing group: one level of the product
// tree with prices and stock, a purchase receipt made from a supplier's scale
// weighings, and a stock document deleted with its quantities taken back out
// of the stock totals.
#include "core/helpers/Periods.h"
#include "server/trade/DiscountProcedureTexts.h"
#include "server/trade/DocumentBlocks.h"
#include "server/trade/OrderProcedureTexts.h"
#include "server/trade/StockProcedureTexts.h"

#include <utility>
#include <vector>

namespace server::trade {

namespace {

using RowValues = std::vector<std::pair<const char*, QString>>;

// Builds one INSERT from column and value pairs, so a name and its value are added or dropped
// together and the two lists cannot fall out of step. Table, names and values are pasted in as
// they stand: a PSQL variable must bring its colon and a text literal its own quotes. An empty
// list would give "()" twice, which is not valid SQL, so callers pass at least one pair.
QString insertRowSql(const QString& table, const RowValues& cols, const QString& indent) {
    QStringList names, values;
    // Both lists grow in the same pass, which keeps the n-th value under the n-th column; the
    // order of the pairs has no other meaning.
    for (const auto& [c, v] : cols) {
        names << QString::fromLatin1(c);
        values << v;
    }
    // With table T, the pairs A = 1 and B = :X and an indent of two spaces, this gives "  INSERT
    // INTO T (A, B)", then "    VALUES (1, :X);" on the next line. No line break follows the
    // semicolon, so the caller adds one before further text.
    return indent + QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
           names.join(QStringLiteral(", ")) + QStringLiteral(")\n") + indent + QStringLiteral("  VALUES (") +
           values.join(QStringLiteral(", ")) + QStringLiteral(");");
}

} // namespace

// The period "yyyy.mm" of a date variable.
QString PeriodOfSql(const QString& date) {
    // The month is padded to two digits, so March 2024 gives '2024.03' and October '2024.10'. The
    // fixed seven characters fit the VARCHAR(7) variables and match ROKMC by plain equality;
    // without the padding March would come out as '2024.3' and find no row. The date expression is
    // pasted twice, and a null date makes the whole period null.
    return QStringLiteral("EXTRACT(YEAR FROM ") + date +
           QStringLiteral(") || '.' || LPAD(CAST(EXTRACT(MONTH FROM ") + date +
           QStringLiteral(") AS VARCHAR(2)), 2, '0')");
}

// Returns one row for each item of the asked level whose code fits the pattern, in code order. A
// second query counts the children: items one level down whose code is this one, a dash and more,
// so 'A-01' counts 'A-01-05' but not 'A-012'. An item with three children shows '>>3' with price
// and stock left at 0; only an item without children gets a price looked up and its stock added
// up.
QString P_APOZIOM(const Context& c) {
    // Variables keep their values from one round of the loop to the next, and a SELECT INTO that
    // finds no row leaves its target as it was. That is why CENA, STAN, JM and XCENA are reset
    // before their lookups: without it an item with no price or unit would show those of the item
    // before it.
    Statement s(c.yearName(QStringLiteral("P_APOZIOM")));
    // PASORT is used with LIKE, so the caller supplies the wildcards, and a plain code matches
    // only itself. A blank or null PNRCENY skips the price and a blank or null PMAG skips the
    // stock, each then staying 0. PDATA serves twice: as the date of the price and, cut to its
    // month, as the period of the stock row, where 10 + 5 received - 3 issued gives 12.
    s.param(QStringLiteral("PPOZIOM"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PDATA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PNRCENY"), QStringLiteral("VARCHAR(2)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .returns(QStringLiteral("TKOD"), QStringLiteral("VARCHAR(10)"))
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        // ">>" and the number of children, however many there are.
        .returns(QStringLiteral("KONTO"), QStringLiteral("VARCHAR(13)"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(10)"))
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("STAN"), QStringLiteral("NUMERIC(13,3)"))
        .declare(QStringLiteral("XRM"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XN"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XJM"), QStringLiteral("VARCHAR(3)"))
        .declare(QStringLiteral("XCENA"), QStringLiteral("NUMERIC(15,4)"))
        .line(QStringLiteral("  XRM = ") + PeriodOfSql(QStringLiteral("PDATA")) + u';')
        .line(WithYearTables(
            c,
            "  FOR SELECT ASORT, SUBSTRING(TKOD FROM 1 FOR 10), SUBSTRING(NAZWA FROM 1 FOR 40), JM FROM "
            "$KARTAS\n"
            "      WHERE POZIOM = :PPOZIOM AND ASORT LIKE :PASORT\n"
            "      ORDER BY ASORT\n"
            "      INTO :ASORT, :TKOD, :NAZWA, :XJM\n"
            "  DO\n"
            "  BEGIN\n"
            "    CENA = 0; STAN = 0; JM = NULL;\n"
            "    SELECT FIRST 1 SYMBOL FROM JM WHERE KOD = :XJM INTO :JM;\n"
            "    XN = 0;\n"
            "    SELECT COUNT(*) FROM $KARTAS\n"
            "      WHERE POZIOM = :PPOZIOM + 1 AND ASORT LIKE TRIM(TRAILING FROM :ASORT) || '-%'\n"
            "      INTO :XN;\n"
            "    IF (XN = 0) THEN\n"
            "    BEGIN\n"
            "      KONTO = ' ';\n"
            "      IF (COALESCE(TRIM(PNRCENY), '') <> '') THEN\n"
            "      BEGIN\n"
            "        XCENA = NULL;\n"
            "        SELECT FIRST 1 CENA FROM P_CENAKARTAS$YEAR(:ASORT, :PNRCENY, :PDATA) INTO :XCENA;\n"
            "        CENA = COALESCE(XCENA, 0);\n"
            "      END\n"
            "      IF (COALESCE(TRIM(PMAG), '') <> '') THEN\n"
            "      BEGIN\n"
            "        SELECT SUM(SP + PRZYCHODY - ROZCHODY) FROM $KAMA\n"
            "          WHERE ROKMC = :XRM AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT INTO :STAN;\n"
            "        STAN = COALESCE(STAN, 0);\n"
            "      END\n"
            "    END\n"
            "    ELSE\n"
            "      KONTO = '>>' || XN;\n"
            "    SUSPEND;\n"
            "  END"));
    return s.text();
}

// Draws the document number and package first, because each stock line carries them, then reads
// the contractor's terms and turns the open weighings (WSK = 0) into one line per item. Only after
// the loop are the weighings marked with WSK = 1 and the number, so a second run for the same
// document finds none and leaves before the register row. Weighings of 10.5 and 4.5 for A and of 3
// and -3 for B give one line, A with 15, and all four are marked.
QString P_WAGAZAPISPZ(const Context& c) {
    // KARTAS, MAGA and P_AKTUKAMA are named through the context, while WAGA, KARTOD, NAZCENY and
    // REJZAK are written with plain names. Keep to this split when a query is added or moved.
    Statement s(c.yearName(QStringLiteral("P_WAGAZAPISPZ")));
    // PTYP, PKOD and PNRDOK together pick the weighings, and the same three must stand in the loop
    // and in the later UPDATE, or rows would be marked that were never received. The outputs are
    // handed back without SUSPEND, so the procedure is run with EXECUTE PROCEDURE; ILEPOZFA = 0
    // tells the caller that no receipt was written.
    s.param(QStringLiteral("PTYP"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PNRDOK"), c.types.invoiceNumber)
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PDATA_FAKTURY"), QStringLiteral("DATE"))
        .param(QStringLiteral("RODZ_DOK"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("NUMER_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ILEPOZFA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XRDOK"), QStringLiteral("VARCHAR(4)"))
        .declare(QStringLiteral("XPLATNIK"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XKIER"), c.types.warehouseCode)
        .declare(QStringLiteral("XJAKPLACI"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XDNI"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XNRCENY"), QStringLiteral("VARCHAR(20)"))
        .declare(QStringLiteral("XSTATUS_UE"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XTRASA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XTERMIN"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XCZYZVAT"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XILOSC"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XGRUPA"), Varchar(c.types.goodsGroupWidth))
        .declare(QStringLiteral("XJM"), QStringLiteral("VARCHAR(3)"))
        .declare(QStringLiteral("XKOD_VAT"), QStringLiteral("VARCHAR(2)"))
        .declare(QStringLiteral("XSTAWKA_VAT"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XTYPASORT"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XLPREJ"), QStringLiteral("INTEGER"));
    DeclareDocumentNumber(s, c);
    DeclareRegisterPosition(s);
    // The date, kind, register, warehouse and output fields hold the names of PSQL variables, not
    // their values; they are written without a colon and must match the declarations above.
    NumberSource n;
    n.section = QStringLiteral("ZAKUP");
    n.date = QStringLiteral("PDATA_FAKTURY");
    n.kind = QStringLiteral("XRDOK");
    n.reg = QStringLiteral("PREJ");
    n.warehouse = QStringLiteral("PMAG");
    // The year goes in as a quoted literal, such as '2024', taken from the context when the text
    // is built and not from PDATA_FAKTURY when the procedure runs.
    n.counterYear = u'\'' + c.year + u'\'';
    n.perWarehouse = false;
    // The number lands in the output parameter itself, which both row lists and the marking of the
    // weighings then read as :NUMFAK.
    n.out = QStringLiteral("NUMFAK");
    const QString user = OperatorSql();
    // One stock line, inserted once per item. The item, quantity, group, unit, VAT and LP
    // variables change with each round; the rest is the same for the whole document. ILEPOZFA is
    // raised just before the insert, so LP runs 1, 2, 3 without gaps even when an item with a zero
    // sum is skipped. Prices and amounts are 0, as the weighings supply quantities only. TYPM = 1
    // and ROBR = 1 matter later: by them DELPACZKAMAGI takes the quantity back out of the
    // receipts.
    const RowValues line = {{"NR_PACZKI", ":NUMER_PACZKI"},
                            {"ROKMC", ":PROKMC"},
                            {"TYPZ", "1"},
                            {"TYPS", "0"},
                            {"TYPM", "1"},
                            {"TYPP", "0"},
                            {"REJ", ":PREJ"},
                            {"KOD", ":PKOD"},
                            {"PLATNIK", ":XPLATNIK"},
                            {"TRASA", ":XTRASA"},
                            {"ROBR", "1"},
                            {"MAGAZYN", ":PMAG"},
                            {"KIERUNEK", ":XKIER"},
                            {"ASORT", ":XASORT"},
                            {"JM", ":XJM"},
                            {"OBCY_ASORT", "''"},
                            {"GRUPA_AS", ":XGRUPA"},
                            {"BYLO", "1"},
                            {"PN", "0"},
                            {"ILOSC", ":XILOSC"},
                            {"ILOSC2", "0"},
                            {"ILOSC3", "0"},
                            {"KLUCZYK", "0"},
                            {"KOD_OPAK", "''"},
                            {"IL_OPAK", "0"},
                            {"NRCENY", ":XNRCENY"},
                            {"CENA", "0"},
                            {"CENA2", "0"},
                            {"CENA_UPUST", "0"},
                            {"CENA_NETTO", "0"},
                            {"CENA_BRUTTO", "0"},
                            {"PROCENT_UPUSTU", "0"},
                            {"KWOTA_UPUSTU", "0"},
                            {"WARTOSC", "0"},
                            {"WART_BRUTTO", "0"},
                            {"PODATEK", "0"},
                            {"CENA_ZAKUPU", "0"},
                            {"WART_ZAK", "0"},
                            {"CZYZVAT", ":XCZYZVAT"},
                            {"PARTIA", "''"},
                            {"NUMFAK", ":NUMFAK"},
                            {"NR_DOK", ":PNRDOK"},
                            {"NUMPOFAK", "''"},
                            {"RODZ_DOK", "'PZ'"},
                            {"KOMPUTER", "444"},
                            {"OPERATOR", user},
                            {"JAKPLACI", ":XJAKPLACI"},
                            {"FV", "111"},
                            {"FANO", "0"},
                            {"RF", "1"},
                            {"STATUS_UE", ":XSTATUS_UE"},
                            {"WSK", "0"},
                            {"DATA_FAKTURY", ":PDATA_FAKTURY"},
                            {"DATA_WPLYWU", ":PDATA_FAKTURY"},
                            {"DATA_DWP", ":PDATA_FAKTURY"},
                            {"DATA_FAKOR", ":PDATA_FAKTURY"},
                            {"DATA_PART", ":PDATA_FAKTURY"},
                            {"DATA_POP", ":PDATA_FAKTURY"},
                            {"TERM_ZAPL", ":XTERMIN"},
                            {"DATA_WPISU", "CURRENT_TIMESTAMP"},
                            {"SYM_WAL", "'PLN'"},
                            {"STAWKA_VAT", ":XSTAWKA_VAT"},
                            {"KOD_VAT", ":XKOD_VAT"},
                            {"LP", ":ILEPOZFA"},
                            {"OPIS", "''"},
                            {"TYPASORT", ":XTYPASORT"},
                            {"K_TYG_N", "0"},
                            {"K_TYG_B", "0"}};
    // The single register row of the document, tied to its lines by the same NR_PACZKI and NUMFAK.
    // XLPREJ is filled by the register position block placed right before this insert, so the two
    // must stay in that order. The list is not const because VAT columns may be added below.
    RowValues reg = {{"NR_PACZKI", ":NUMER_PACZKI"},
                     {"ROKMC", ":PROKMC"},
                     {"REJ", ":PREJ"},
                     {"LP_REJ", ":XLPREJ"},
                     {"KOD", ":PKOD"},
                     {"PLATNIK", ":XPLATNIK"},
                     {"TRASA", ":XTRASA"},
                     {"ROBR", "1"},
                     {"NUMFAK", ":NUMFAK"},
                     {"NR_DOK", ":PNRDOK"},
                     {"DATA_FAKTURY", ":PDATA_FAKTURY"},
                     {"DATA_WPLYWU", ":PDATA_FAKTURY"},
                     {"DATA_DWP", ":PDATA_FAKTURY"},
                     {"DATA_FAKOR", ":PDATA_FAKTURY"},
                     {"DATA_POP", ":PDATA_FAKTURY"},
                     {"DATA_WPISU", "CURRENT_TIMESTAMP"},
                     {"TERM_ZAPL", ":XTERMIN"},
                     {"WARTOSC", "0"},
                     {"NETTO", "0"},
                     {"PODATEK", "0"},
                     {"WAR_22", "0"},
                     {"VAT_22", "0"},
                     {"WAR_07", "0"},
                     {"VAT_07", "0"},
                     {"WAR_05", "0"},
                     {"VAT_05", "0"},
                     {"WAR_03", "0"},
                     {"VAT_03", "0"},
                     {"WAR_00", "0"},
                     {"WAR_ZW", "0"},
                     {"WAR_NP", "0"},
                     {"KWOTA_UPUSTU", "0"},
                     {"KOMPUTER", "444"},
                     {"OPERATOR", user},
                     {"JAKPLACI", ":XJAKPLACI"},
                     {"FV", "111"},
                     {"FANO", "0"},
                     {"RF", "1"},
                     {"STATUS_UE", ":XSTATUS_UE"},
                     {"WSK", "0"},
                     {"WSK_DEKR", "0"},
                     {"ANUL", "0"},
                     {"SYM_WAL", "'PLN'"},
                     {"NUMPOFAK", "''"}};
    // This is asked when the procedure text is built, not when the procedure runs, so the answer
    // stays fixed in the text until it is built again. The extra columns may go at the end, since
    // each name travels with its value.
    if (core::IsNewVatRatesPeriod())
        for (const char* col : {"WAR_23", "VAT_23", "WAR_08", "VAT_08"})
            reg.emplace_back(col, QStringLiteral("0"));
    // ILEPOZFA must start at 0: a null would stay null when 1 is added, and the test for an empty
    // receipt would never hold. XRDOK is set before the number block, which is given it as the
    // document kind. A contractor without payment days falls due on the document date; with 14
    // days, a document of the 5th is due on the 19th. A blank XKIER becomes '999'. The item fields
    // are cleared each round, so an item not found in KARTAS does not inherit the previous one's
    // group or VAT.
    s.line(QStringLiteral("  ILEPOZFA = 0;\n  PROKMC = ") + PeriodOfSql(QStringLiteral("PDATA_FAKTURY")) +
           QStringLiteral(";\n  XRDOK = 'PZ';\n  RODZ_DOK = 'PZ';"))
        .line(DocumentNumberSql(n))
        .line(QStringLiteral(
            "  NUMER_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
            "  SELECT FIRST 1 PLATNIK, KIER, JAKPLACI, TERM_ZAPL, NRCENY, STATUS_UE, TRASA FROM KARTOD\n"
            "    WHERE KOD = :PKOD\n"
            "    INTO :XPLATNIK, :XKIER, :XJAKPLACI, :XDNI, :XNRCENY, :XSTATUS_UE, :XTRASA;\n"
            "  IF (COALESCE(TRIM(XKIER), '') = '') THEN XKIER = '999';\n"
            "  XTERMIN = PDATA_FAKTURY + COALESCE(XDNI, 0);\n"
            "  XCZYZVAT = NULL;\n"
            "  SELECT FIRST 1 CZYVAT FROM NAZCENY WHERE ID = :XNRCENY INTO :XCZYZVAT;\n"
            "  XCZYZVAT = COALESCE(XCZYZVAT, 0);"))
        .line(WithYearTables(c,
                             "  FOR SELECT ASORT, SUM(ILOSC) FROM WAGA\n"
                             "      WHERE WSK = 0 AND TYP = :PTYP AND KOD = :PKOD AND NRDOK = :PNRDOK\n"
                             "      GROUP BY ASORT\n"
                             "      INTO :XASORT, :XILOSC\n"
                             "  DO\n"
                             "    IF (COALESCE(XILOSC, 0) <> 0) THEN\n"
                             "    BEGIN\n"
                             "      XGRUPA = ''; XJM = ''; XKOD_VAT = ''; XSTAWKA_VAT = 0; XTYPASORT = 0;\n"
                             "      SELECT FIRST 1 GRUPA, JM, KOD_VAT, STAWKA_VAT, TYPASORT FROM $KARTAS "
                             "WHERE ASORT = :XASORT\n"
                             "        INTO :XGRUPA, :XJM, :XKOD_VAT, :XSTAWKA_VAT, :XTYPASORT;\n"
                             "      ILEPOZFA = ILEPOZFA + 1;\n") +
              insertRowSql(c.yearName(QStringLiteral("MAGA")), line, QStringLiteral("      ")) +
              // A receipt: its quantity goes into the receipts of the stock totals.
              QStringLiteral("\n      EXECUTE PROCEDURE ") + c.yearName(QStringLiteral("P_AKTUKAMA")) +
              QStringLiteral(" :PROKMC, 1, :PMAG, :XASORT, 'P', :PDATA_FAKTURY, 0, 0, :XILOSC, 0, 0, 0,\n"
                             "        :XGRUPA, :XJM, 2, 0, '';\n"
                             "    END"))
        // Nothing to receive: the number and package drawn stay used.
        .line(QStringLiteral("  IF (ILEPOZFA = 0) THEN EXIT;\n"
                             "  UPDATE WAGA SET WSK = 1, NUMFAK = :NUMFAK\n"
                             "    WHERE WSK = 0 AND TYP = :PTYP AND KOD = :PKOD AND NRDOK = :PNRDOK;"))
        .line(RegisterPositionSql(QStringLiteral("REJZAK"), QStringLiteral("PREJ"), QString(),
                                  QStringLiteral("XLPREJ")))
        .line(insertRowSql(QStringLiteral("REJZAK"), reg, QStringLiteral("  ")));
    return s.text();
}

// Walks the lines of one package, takes each quantity out of the totals row of the line's own
// period, warehouse and item, then deletes the line by its key. ROBR = 1 lowers the receipts and
// any other value the issues: a receipt line of 15 turns PRZYCHODY 40 into 25. Lines with another
// TYPM are deleted without touching the totals. An unknown package changes nothing. REJZAK and
// WAGA are not touched here.
QString DELPACZKAMAGI(const Context& c) {
    Statement s(c.yearName(QStringLiteral("DELPACZKAMAGI")));
    // Quantities are read through COALESCE and so are the totals, because a single null in the
    // subtraction would turn the whole total null. The totals are only updated, so where no row
    // matches the line none is created, and the line is still deleted.
    s.param(QStringLiteral("PPACZKA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XROKMC"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XTYPM"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XROBR"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XMAG"), c.types.warehouseCode)
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XILOSC"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XILOSC2"), QStringLiteral("NUMERIC(15,4)"))
        .line(WithYearTables(
            c,
            "  FOR SELECT KLUCZ, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, COALESCE(ILOSC, 0), COALESCE(ILOSC2, 0)\n"
            "      FROM $MAGA WHERE NR_PACZKI = :PPACZKA\n"
            "      INTO :XKLUCZ, :XROKMC, :XTYPM, :XROBR, :XMAG, :XASORT, :XILOSC, :XILOSC2\n"
            "  DO\n"
            "  BEGIN\n"
            "    IF (XTYPM = 1) THEN\n"
            "    BEGIN\n"
            "      IF (XROBR = 1) THEN\n"
            "        UPDATE $KAMA SET PRZYCHODY = COALESCE(PRZYCHODY, 0) - :XILOSC,\n"
            "                         PILOSC2 = COALESCE(PILOSC2, 0) - :XILOSC2\n"
            "          WHERE ROKMC = :XROKMC AND TYPM = 1 AND MAGAZYN = :XMAG AND ASORT = :XASORT;\n"
            "      ELSE\n"
            "        UPDATE $KAMA SET ROZCHODY = COALESCE(ROZCHODY, 0) - :XILOSC,\n"
            "                         RILOSC2 = COALESCE(RILOSC2, 0) - :XILOSC2\n"
            "          WHERE ROKMC = :XROKMC AND TYPM = 1 AND MAGAZYN = :XMAG AND ASORT = :XASORT;\n"
            "    END\n"
            "    DELETE FROM $MAGA WHERE KLUCZ = :XKLUCZ;\n"
            "  END"));
    return s.text();
}

} // namespace server::trade
