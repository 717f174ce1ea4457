// Sales documents made from stock documents inside the server: an invoice
// from delivery notes, a receipt from a delivery note, the copy of a sales
// document, the valuation of delivery notes from their invoice and an
// invoice from a warehouse transfer.
#include "core/params/InstallationProfile.h"
#include "server/accounting/VatRegisterProcedures.h"
#include "server/trade/DocumentBlocks.h"
#include "server/trade/TradeDocumentTexts.h"

#include <QList>
#include <QMap>
#include <QPair>

namespace server::trade {

namespace {

using server::vatreg::cents;
using Columns = QList<QPair<QString, QString>>; // column and its PSQL value

const char* const kNoDate = "'30.12.1899'";

// The columns of a stock-document line that the invoice procedures read from
// their source and write on.
const QStringList& lineColumns() {
    // The list is split once and then shared. The SELECT lists and INTO lists of the procedures
    // are both built from it, so values and variables pair by position however the names are
    // ordered. The split keeps empty parts, so names need exactly one space between them, also
    // where one string literal ends and the next begins; a missing space would fuse two columns
    // into one unknown name.
    static const QStringList cols =
        QStringLiteral("TYPP REJ KOD PLATNIK TRASA TRASA_LOG ROBR MAGAZYN KIERUNEK ASORT BYLO PN "
                       "ILOSC ILOSC2 KOD_OPAK IL_OPAK NRCENY CENA CENA2 CENA_UPUST CENA_NETTO "
                       "CENA_BRUTTO CENA_EWID PROCENT_UPUSTU KWOTA_UPUSTU WARTOSC WART_BRUTTO "
                       "PODATEK CZYZVAT PARTIA NUMFAK NR_DOK NR_ZAMOW NR_ZAMOBCE NUMPOFAK "
                       "JAKPLACI STATUS_UE WSK FV DATA_DWP DATA_FAKOR TERM_ZAPL DATA_WPLYWU "
                       "DATA_PART DATA_WAZNOSCI DATA_POP RC CENA_WALUTA CENA_WAL KURS WART_WALUTA "
                       "NETTO_WALUTA VAT_WALUTA SYM_WAL STAWKA_VAT KOD_VAT LP OPIS TYPASORT "
                       "K_TYG_N K_TYG_B")
            .split(u' ');
    return cols;
}

// The register-header columns that an invoice takes over from its note.
const QStringList& headerColumns() {
    // In invoiceFromNotes these columns are read into H variables and written back with overrides;
    // in documentCopy they are copied by name inside one INSERT ... SELECT. LP_REJ, KOD2,
    // KOMPUTER, OPERATOR, FANO, RF and MOBLVAT belong to the header row too but are not listed
    // here: each of the two procedures adds them itself, so a column added to this list must not
    // also be added there.
    static const QStringList cols =
        QStringLiteral(
            "REJ KOD PLATNIK TRASA TRASA_LOG ROBR NUMFAK NUMPOFAK NR_DOK NR_ZAMOW NR_ZAMOBCE "
            "DATA_FAKTURY DATA_WPLYWU DATA_DWP DATA_FAKOR TERM_ZAPL DATA_POP WARTOSC NETTO PODATEK "
            "KAUCJA ZRODLO FV WAR_22 VAT_22 WAR_07 VAT_07 WAR_03 VAT_03 WAR_05 VAT_05 WAR_00 WAR_ZW "
            "WAR_NP WAR_23 VAT_23 WAR_08 VAT_08 TRANSPORT VAT_TRANSPORT KWOTA_UPUSTU JAKPLACI "
            "STATUS_UE WSK SR_TRANS TRESC ANUL RC WSK_DEKR DO_OPODAT WART_WALUTA VAT_WALUTA "
            "NETTO_WALUTA KURS TABELA_KURS SYM_WAL")
            .split(u' ');
    return cols;
}

// The working type of a column's variable; those the shared blocks declare
// take the blocks' types.
QString typeOf(const QString& col, const Types& t) {
    // XILOSC, XSTAWKA_VAT and XKOD_VAT are inputs of the shared line and total blocks, so a change
    // of their types here has to go together with the blocks' own declarations. A narrower type
    // would round a value, or refuse it, between reading it from the table and computing with it.
    if (col == u"ILOSC") return QStringLiteral("NUMERIC(14,4)");
    if (col == u"ILOSC2") return QStringLiteral("NUMERIC(13,3)");
    if (col == u"STAWKA_VAT") return QStringLiteral("NUMERIC(6,2)");
    if (col == u"KOD_VAT") return QStringLiteral("VARCHAR(4)");
    if (col == u"SYM_WAL") return QStringLiteral("VARCHAR(3)");
    if (col == u"NRCENY") return QStringLiteral("VARCHAR(5)");
    if (col == u"OPIS") return QStringLiteral("BLOB SUB_TYPE TEXT");
    if (col == u"JM") return QStringLiteral("VARCHAR(3)");
    if (col == u"GRUPA_AS") return Varchar(t.goodsGroupWidth);
    if (col == u"ASORT") return t.itemCode;
    if (col == u"MAGAZYN" || col == u"KIERUNEK") return t.warehouseCode;
    if (col == u"TRESC") return QStringLiteral("VARCHAR(100)");
    if (col == u"SR_TRANS") return QStringLiteral("VARCHAR(30)");
    if (col == u"TABELA_KURS") return QStringLiteral("VARCHAR(15)");
    if (col == u"NUMFAK" || col == u"NR_DOK" || col == u"NR_ZAMOW" || col == u"NR_ZAMOBCE" ||
        col == u"NUMPOFAK" || col == u"PARTIA" || col == u"KOD_OPAK")
        return t.invoiceNumber;
    // The prefix takes in the DATA_ columns of both lists, so a further one needs no entry of its
    // own. TERM_ZAPL is the one date column there without the prefix and has to be named.
    if (col.startsWith(QStringLiteral("DATA_")) || col == u"TERM_ZAPL") return QStringLiteral("DATE");
    // Prefixes cover whole families: CENA takes CENA2 and CENA_WAL, WAR takes WARTOSC and
    // WART_WALUTA as well as rate columns such as WAR_23, and VAT_ takes VAT_23 and VAT_WALUTA.
    // CZYZVAT does not begin with VAT_ and therefore stays an integer flag. Four decimals hold a
    // price or a quotient unrounded until the SQL rounds it to cents in a step of its own.
    if (col.startsWith(QStringLiteral("CENA")) || col.startsWith(QStringLiteral("WAR")) ||
        col.startsWith(QStringLiteral("VAT_")) || col.startsWith(QStringLiteral("K_TYG")) || col == u"KURS" ||
        col == u"PODATEK" || col == u"NETTO" || col == u"KWOTA_UPUSTU" || col == u"PROCENT_UPUSTU" ||
        col == u"NETTO_WALUTA" || col == u"KAUCJA" || col == u"TRANSPORT" || col == u"DO_OPODAT")
        return QStringLiteral("NUMERIC(12,4)");
    // Whatever matches no test above becomes an integer: codes, flags, LP, IL_OPAK. A new text or
    // decimal column must get a test of its own, because nothing here reports an unknown name and
    // a decimal read into such a variable would lose its fraction.
    return QStringLiteral("DOM_INT");
}

// Declares one variable per column, named by the prefix and the column: prefix H and KOD give
// HKOD. The same name can reach a statement twice, as XROBR does in invoiceFromNotes, once through
// ROBR in the line columns and once by an explicit declaration. Both times it is DOM_INT, and the
// two have to stay equal.
void declareVars(Statement& s, const Types& t, const QString& prefix, const QStringList& cols) {
    for (const QString& c : cols)
        s.declare(prefix + c, typeOf(c, t));
}

QString vars(const QString& prefix, const QStringList& cols) {
    // Builds the INTO side of a SELECT: prefix X with TYPP and REJ gives ":XTYPP, :XREJ". PSQL
    // pairs INTO variables with selected values by position and not by name, so a caller has to
    // pass the same list, in the same order, that it joined into the SELECT.
    QStringList out;
    for (const QString& c : cols)
        out << u':' + prefix + c;
    return out.join(QStringLiteral(", "));
}

// An INSERT of the columns with the given values.
QString insertSql(const QString& table, const Columns& cols, const QString& indent = QStringLiteral("    ")) {
    // Names and values are gathered in one pass, so the n-th value stands under the n-th name. The
    // values go into the text as they are: a variable must bring its colon and a text constant its
    // quotes, so "''" is an empty string in the database while an empty QString would leave a hole
    // between two commas. The indent affects the layout of the generated text alone.
    QStringList names, values;
    for (const auto& [c, v] : cols) {
        names << c;
        values << v;
    }
    return indent + QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
           names.join(QStringLiteral(", ")) + QStringLiteral(")\n") + indent + QStringLiteral("  VALUES (") +
           values.join(QStringLiteral(", ")) + QStringLiteral(");\n");
}

// Every column of the list as its variable, except those given another value.
Columns withOverrides(const QString& prefix, const QStringList& cols, const Columns& overrides) {
    // For prefix X, columns REJ and KOD, and overrides REJ as :PREJ and JM as :XJM, the result is
    // REJ :PREJ, KOD :XKOD, JM :XJM. An override thus replaces the value of a listed column in its
    // place and adds a column that is not listed.
    Columns out;
    for (const QString& c : cols) {
        QString v = u':' + prefix + c;
        // The search does not stop at the first match, so the last of several overrides for a
        // listed column wins. That lets a caller append a special case to a shared set of
        // overrides instead of editing the set.
        for (const auto& [name, value] : overrides)
            if (name == c) v = value;
        out.append({c, v});
    }
    // Overrides for columns outside the list follow at the end, in their own order. There is no
    // such replacement among them: a name outside the list given twice would stand twice in the
    // INSERT, which the database rejects, so those names must be unique.
    for (const auto& [name, value] : overrides)
        if (!cols.contains(name)) out.append({name, value});
    return out;
}

// The header's amount columns from the document totals, KAUCJA 0 among them.
void appendTotals(Columns& header) {
    // Both strings are cut at a comma followed by one space and paired by position, so the two
    // functions have to be called with the same argument and must list equally many entries. No
    // value may itself contain that separator. The caller leaves the amount columns out of its own
    // header list, or they would be named twice in the INSERT.
    const QStringList cols = TotalsHeaderColumns(true).split(QStringLiteral(", "));
    const QStringList values = TotalsHeaderValues(true).split(QStringLiteral(", "));
    for (qsizetype i = 0; i < cols.size(); ++i)
        header.append({cols[i], values.value(i)});
}

// Unit and group of the item; a product missing from the card leaves them
// empty rather than keeping the previous line's.
QString cardSql(const Context& c) {
    // The text reads :XASORT and fills XJM and XGRUPA_AS, so it belongs after the line has been
    // fetched and before the line's INSERT. A SELECT INTO that finds no row leaves its variables
    // as they were, which is why they are cleared first. It also fails on more than one row, so
    // ASORT has to be unique in the card table.
    return QStringLiteral("      XJM = ''; XGRUPA_AS = '';\n      SELECT JM, GRUPA FROM ") +
           c.yearName(QStringLiteral("KARTAS")) +
           QStringLiteral(" WHERE ASORT = :XASORT INTO :XJM, :XGRUPA_AS;\n");
}

// ---- invoice from delivery notes ----

QString invoiceFromNotes(const Context& c) {
    // PMETODA picks the work. Method 0 makes an invoice of one note. Method 2 copies a note's
    // lines into package PPACZKAWZ and stops. Method 1 merges the lines found there into one
    // invoice, with the header of note PPACZKA. Method 22 links a further note and stops. Several
    // notes are thus invoiced by method 2 for each note, method 1 once, then method 22 for the
    // links, since method 22 needs the package number method 1 returned.
    const Types& t = c.types;
    const QString maga = c.yearName(QStringLiteral("MAGA"));
    Statement s(c.yearName(QStringLiteral("P_CREATEWZNAFA")));
    // The two package parameters change roles with the method. In methods 0, 1 and 2 PPACZKA is a
    // delivery note and PPACZKAWZ a target or gathering package. In method 22 PPACZKA is the
    // finished invoice and PPACZKAWZ the note being linked: the NR_WZFA row takes PPACZKA as
    // NR_PACZKI and PPACZKAWZ as PACZKA_WZ.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PPACZKA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PNUMFAK"), t.invoiceNumber)
        .param(QStringLiteral("PDATA_FAKTURY"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA0"), QStringLiteral("DATE"))
        .param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .param(QStringLiteral("PPACZKAWZ"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .returns(QStringLiteral("NUMER_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ILEPOZFA"), QStringLiteral("DOM_INT"));
    // The shared SQL pieces used below work on variables of fixed names, so their declarations
    // have to be on this statement even where a name never appears in the text written here.
    // Dropping one of these calls leaves a procedure that the database refuses to compile.
    DeclareLineAmounts(s);
    DeclareCurrencyPrices(s);
    DeclareTotals(s);
    DeclareRegisterPosition(s);
    DeclareSettlementItem(s);
    declareVars(s, t, QStringLiteral("X"), lineColumns());
    declareVars(s, t, QStringLiteral("X"), {QStringLiteral("JM"), QStringLiteral("GRUPA_AS")});
    // The H prefix keeps header values apart from line values of the same column: the line loops
    // overwrite XKOD and XWARTOSC, while HKOD and HWARTOSC belong to the header loop that runs
    // after them.
    declareVars(s, t, QStringLiteral("H"), headerColumns());
    // XHREJ and XROBR exist because RegisterPositionSql takes names of variables and not values.
    // The header, the history row and the settlement item all read XHREJ, so they name the same
    // register whose position was taken. SWART_WALUTA and SNETTO_WALUTA gather the currency
    // amounts of merged lines; SVAT_WALUTA stays at its starting 0, in step with merged lines,
    // whose currency tax is set to 0.
    s.declare(QStringLiteral("XWGKURS"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XLP"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XHREJ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XROBR"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XLP_REJ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("SWART_WALUTA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("SNETTO_WALUTA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("SVAT_WALUTA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("WNUMFAK"), t.invoiceNumber)
        .declare(QStringLiteral("WDATA"), QStringLiteral("DATE"));

    // XWGKURS tells whether the header's amounts are recomputed from the currency totals at the
    // header's rate (1) or left as they are. A missing parameter row yields NULL, which becomes 0,
    // so an installation without the setting does not recompute.
    s.line(QStringLiteral("  XWGKURS = (SELECT FIRST 1 PINTEGER FROM PARAMETRY\n"
                          "    WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'SPRZEDAZ' AND NAZWA = "
                          "'OGOLEM_WART_WGKURS');\n"
                          "  XWGKURS = COALESCE(XWGKURS, 0);"));

    // Linking one more note to an invoice package.
    s.line(
        QStringLiteral(
            "  IF (PMETODA = 22) THEN\n"
            "  BEGIN\n"
            "    SELECT NUMFAK, DATA_FAKTURY FROM REJSPRZ WHERE NR_PACZKI = :PPACZKAWZ INTO :WNUMFAK, "
            ":WDATA;\n"
            "    INSERT INTO NR_WZFA (NR_PACZKI, NR_WZ, DATA_WZ, WARTOSC, ROBR, PACZKA_WZ, ROKMC)\n"
            "      VALUES (:PPACZKA, :WNUMFAK, :WDATA, 0, 2, :PPACZKAWZ, :PROKMC);\n"
            "    UPDATE REJSPRZ SET WCZYTANO = 0, NUMPOFAK = :PNUMFAK WHERE NR_PACZKI = :PPACZKAWZ;\n"
            "    UPDATE ") +
        maga +
        QStringLiteral(" SET NUMPOFAK = :PNUMFAK WHERE NR_PACZKI = :PPACZKAWZ;\n"
                       "    NUMER_PACZKI = NULL;\n"
                       "    ILEPOZFA = NULL;\n"
                       "    EXIT;\n"
                       "  END\n"
                       // Consolidating needs the note's header: without it nothing is changed.
                       "  IF (PMETODA = 1 AND NOT EXISTS (SELECT 1 FROM REJSPRZ WHERE NR_PACZKI = :PPACZKA)) "
                       "THEN\n"
                       "    EXCEPTION E_BLADDANYCH;\n"
                       "  IF (PPACZKAWZ = 0 OR PMETODA = 1) THEN NUMER_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
                       "  ELSE NUMER_PACZKI = PPACZKAWZ;\n"
                       "  ILEPOZFA = 0;\n"
                       "  XLP = 0;\n"
                       "  SWART_WALUTA = 0; SNETTO_WALUTA = 0; SVAT_WALUTA = 0;") +
        TotalsStartSql());

    // These overrides are common to the copied lines of methods 0 and 2 and the merged lines of
    // method 1. REJ, ROBR, NUMFAK, NUMPOFAK, DATA_POP and DATA_WPLYWU replace what was read from
    // the source; the others are columns the source list does not have. Columns missing from both
    // this set and its two extensions, such as ASORT or CENA, are written from their X variables.
    const Columns lineCodes{{QStringLiteral("NR_PACZKI"), QStringLiteral(":NUMER_PACZKI")},
                            {QStringLiteral("ROKMC"), QStringLiteral(":PROKMC")},
                            {QStringLiteral("REJ"), QStringLiteral(":PREJ")},
                            {QStringLiteral("ROBR"), QStringLiteral("2")},
                            {QStringLiteral("NUMFAK"), QStringLiteral(":PNUMFAK")},
                            {QStringLiteral("NUMPOFAK"), QStringLiteral("''")},
                            {QStringLiteral("DATA_POP"), QStringLiteral(":PDATA_FAKTURY")},
                            {QStringLiteral("DATA_WPLYWU"), QStringLiteral(":XDATA_DWP")},
                            {QStringLiteral("TYPZ"), QStringLiteral("0")},
                            {QStringLiteral("TYPS"), QStringLiteral("1")},
                            {QStringLiteral("TYPM"), QStringLiteral("0")},
                            {QStringLiteral("JM"), QStringLiteral(":XJM")},
                            {QStringLiteral("OBCY_ASORT"), QStringLiteral("''")},
                            {QStringLiteral("GRUPA_AS"), QStringLiteral(":XGRUPA_AS")},
                            {QStringLiteral("ILOSC3"), QStringLiteral("0")},
                            {QStringLiteral("KLUCZYK"), QStringLiteral("0")},
                            {QStringLiteral("CENA_ZAKUPU"), QStringLiteral("0")},
                            {QStringLiteral("CENA_ZAK2"), QStringLiteral("0")},
                            {QStringLiteral("WART_ZAK"), QStringLiteral("0")},
                            {QStringLiteral("RODZ_DOK"), QStringLiteral("'SP'")},
                            {QStringLiteral("KOMPUTER"), QStringLiteral("441")},
                            {QStringLiteral("OPERATOR"), OperatorSql()},
                            {QStringLiteral("FANO"), QStringLiteral("0")},
                            {QStringLiteral("RF"), QStringLiteral("4")},
                            {QStringLiteral("DATA_FAKTURY"), QStringLiteral(":PDATA_FAKTURY")},
                            {QStringLiteral("DATA_WPISU"), QStringLiteral("CURRENT_TIMESTAMP")}};

    // Methods 0 and 2: the note's lines copied one by one.
    Columns copied = lineCodes;
    // NUMFAK on the new line is the invoice's number, so the note's own number is kept in NR_DOK.
    // Lines gathered by method 2 carry it into method 1, which takes MAX(NR_DOK) of the group: a
    // line merged from several notes names the greatest of their numbers.
    copied.append({QStringLiteral("NR_DOK"), QStringLiteral(":XNUMFAK")});
    // Lines of zero or NULL quantity are skipped and not counted. Amounts are recomputed for
    // currency lines alone; a NULL status, rate or RC makes the test not true, and the line keeps
    // the note's amounts. Method 0 stops at a negative quantity, while method 2 lets it through
    // because merging may offset it: 10 and -3 of an item become 7 in method 1. Rows are inserted
    // into the table being read, so NUMER_PACZKI must differ from PPACZKA, or the new rows would
    // match the loop's own filter.
    s.line(QStringLiteral("  IF (PMETODA = 0 OR PMETODA = 2) THEN\n"
                          "  FOR SELECT ") +
           lineColumns().join(QStringLiteral(", ")) + QStringLiteral("\n      FROM ") + maga +
           QStringLiteral(" WHERE NR_PACZKI = :PPACZKA AND TYPP = 0\n      INTO ") +
           vars(QStringLiteral("X"), lineColumns()) +
           QStringLiteral("\n  DO\n"
                          "  IF (COALESCE(XILOSC, 0) <> 0) THEN\n"
                          "  BEGIN\n"
                          "    XCENA_NETTO = COALESCE(XCENA_NETTO, 0);\n"
                          "    IF (XSTATUS_UE = 1 AND XKURS > 0 AND XRC = 1) THEN\n"
                          "    BEGIN\n") +
           CurrencyPricesSql() + LineAmountsSql() +
           QStringLiteral("    END\n"
                          "    IF (PMETODA = 0 AND XILOSC < 0) THEN\n"
                          "    BEGIN\n"
                          "      ILEPOZFA = 0;\n"
                          "      EXCEPTION E_MINUSILOSCI;\n"
                          "    END\n"
                          "    ILEPOZFA = ILEPOZFA + 1;\n") +
           cardSql(c) + insertSql(maga, withOverrides(QStringLiteral("X"), lineColumns(), copied)) +
           QStringLiteral("  END\n"
                          "  IF (PMETODA = 2) THEN EXIT;"));

    // Method 1: the gathered lines merged by item and price.
    const QStringList grouped =
        QStringLiteral("MAGAZYN KIERUNEK ASORT RC CENA CENA_UPUST CENA_NETTO CENA_BRUTTO PROCENT_UPUSTU "
                       "CENA_WALUTA CENA_WAL KURS STAWKA_VAT KOD_VAT TYPASORT")
            .split(u' ');
    // Quantities and discount amounts add up within a group; the grouped columns are equal
    // throughout it; the remaining ones are reduced by MAX, since SQL needs one value per group.
    // Each column of lineColumns has to be in one of these three lists, be computed in the loop,
    // as XWARTOSC is, or have a value in merged. A column added to lineColumns without that would
    // be inserted from a variable this loop never fills.
    const QStringList summed = QStringLiteral("ILOSC ILOSC2 KWOTA_UPUSTU").split(u' ');
    const QStringList greatest =
        QStringLiteral(
            "CZYZVAT JAKPLACI STATUS_UE FV KOD PLATNIK TRASA TRASA_LOG NRCENY TERM_ZAPL CENA_EWID "
            "CENA2 NR_ZAMOW NR_ZAMOBCE NUMPOFAK NR_DOK DATA_DWP DATA_WPLYWU SYM_WAL K_TYG_N K_TYG_B")
            .split(u' ');
    // The order grouped, summed, greatest is repeated in the INTO list, which joins the same three
    // lists. The two places have to change together, because a shifted column would land in a
    // neighbour's variable and, where the types agree, raise no error.
    QStringList selected = grouped;
    for (const QString& col : summed)
        selected << QStringLiteral("SUM(") + col + u')';
    for (const QString& col : greatest)
        selected << QStringLiteral("MAX(") + col + u')';
    // A merged line stands for lines of several notes, so what belongs to one single source line
    // is blanked: batch, packaging, description. LP is numbered afresh by XLP, which advances for
    // groups of nonzero quantity alone and so leaves no gaps.
    Columns merged = lineCodes;
    merged += Columns{{QStringLiteral("LP"), QStringLiteral(":XLP")},
                      {QStringLiteral("OPIS"), QStringLiteral("''")},
                      {QStringLiteral("DATA_FAKOR"), QStringLiteral("NULL")},
                      {QStringLiteral("TYPP"), QStringLiteral("0")},
                      {QStringLiteral("KOD_OPAK"), QStringLiteral("''")},
                      {QStringLiteral("IL_OPAK"), QStringLiteral("0")},
                      {QStringLiteral("PARTIA"), QStringLiteral("''")},
                      {QStringLiteral("WSK"), QStringLiteral("0")},
                      {QStringLiteral("BYLO"), QStringLiteral("1")},
                      {QStringLiteral("PN"), QStringLiteral("0")},
                      {QStringLiteral("DATA_PART"), QStringLiteral(":PDATA_FAKTURY")},
                      {QStringLiteral("DATA_WAZNOSCI"), QStringLiteral(":PDATA_FAKTURY")}};
    // Amounts come from the summed quantity and are rounded once per merged line: two lines of 0.5
    // at a net price of 1.25 would give 0.63 each, 1.26 together, but merged they give 1.25. A
    // group that is negative after summing ends the procedure with an exception, which undoes its
    // changes. The closing DELETE empties the gathering package. That is why method 1 draws a new
    // package number even when PPACZKAWZ is given: under the old number the merged lines would be
    // deleted as well.
    s.line(
        QStringLiteral("  IF (PMETODA = 1) THEN\n"
                       "  BEGIN\n"
                       "    FOR SELECT ") +
        selected.join(QStringLiteral(", ")) + QStringLiteral("\n        FROM ") + maga +
        QStringLiteral(" WHERE NR_PACZKI = :PPACZKAWZ\n        GROUP BY ") +
        grouped.join(QStringLiteral(", ")) + QStringLiteral("\n        INTO ") +
        vars(QStringLiteral("X"), grouped + summed + greatest) +
        QStringLiteral("\n    DO\n"
                       "    IF (COALESCE(XILOSC, 0) <> 0) THEN\n"
                       "    BEGIN\n"
                       "      XLP = XLP + 1;\n"
                       "      XCENA_NETTO = COALESCE(XCENA_NETTO, 0);\n") +
        CurrencyPricesSql() +
        QStringLiteral("      IF (XILOSC < 0) THEN\n"
                       "      BEGIN\n"
                       "        ILEPOZFA = 0;\n"
                       "        EXCEPTION E_MINUSILOSCI;\n"
                       "      END\n"
                       "      ILEPOZFA = ILEPOZFA + 1;\n") +
        LineAmountsSql() + QStringLiteral("      XNETTO_WALUTA = ") +
        cents(QStringLiteral("COALESCE(XCENA_WAL, 0) * XILOSC")) +
        QStringLiteral(";\n"
                       "      XVAT_WALUTA = 0;\n"
                       "      XWART_WALUTA = XNETTO_WALUTA;\n") +
        cardSql(c) +
        insertSql(maga, withOverrides(QStringLiteral("X"), lineColumns(), merged), QStringLiteral("      ")) +
        QStringLiteral("      SWART_WALUTA = SWART_WALUTA + XWART_WALUTA;\n"
                       "      SNETTO_WALUTA = SNETTO_WALUTA + XNETTO_WALUTA;\n") +
        TotalsAddLineSql() + QStringLiteral("    END\n") + TotalsDeriveSql() +
        QStringLiteral("    DELETE FROM ") + maga + QStringLiteral(" WHERE NR_PACZKI = :PPACZKAWZ;\n  END"));

    // The header, copied from the note's.
    Columns header = withOverrides(QStringLiteral("H"), headerColumns(),
                                   {{QStringLiteral("NR_PACZKI"), QStringLiteral(":NUMER_PACZKI")},
                                    {QStringLiteral("ROKMC"), QStringLiteral(":PROKMC")},
                                    {QStringLiteral("REJ"), QStringLiteral(":XHREJ")},
                                    {QStringLiteral("LP_REJ"), QStringLiteral(":XLP_REJ")},
                                    {QStringLiteral("KOD2"), QStringLiteral("0")},
                                    {QStringLiteral("ROBR"), QStringLiteral("2")},
                                    {QStringLiteral("NUMFAK"), QStringLiteral(":PNUMFAK")},
                                    {QStringLiteral("DATA_FAKTURY"), QStringLiteral(":PDATA_FAKTURY")},
                                    {QStringLiteral("DATA_WPLYWU"), QStringLiteral(":HDATA_DWP")},
                                    {QStringLiteral("DATA_FAKOR"), QStringLiteral(":PDATA_FAKTURY")},
                                    {QStringLiteral("DATA_POP"), QStringLiteral(":PDATA_FAKTURY")},
                                    {QStringLiteral("DATA_WPISU"), QStringLiteral("CURRENT_TIMESTAMP")},
                                    {QStringLiteral("WSK"), QStringLiteral("0")},
                                    {QStringLiteral("ANUL"), QStringLiteral("0")},
                                    {QStringLiteral("WSK_DEKR"), QStringLiteral("0")},
                                    {QStringLiteral("TRANSPORT"), QStringLiteral("0")},
                                    {QStringLiteral("VAT_TRANSPORT"), QStringLiteral("0")},
                                    {QStringLiteral("MOBLVAT"), QStringLiteral("0")},
                                    {QStringLiteral("KOMPUTER"), QStringLiteral("441")},
                                    {QStringLiteral("OPERATOR"), OperatorSql()},
                                    {QStringLiteral("FANO"), QStringLiteral("0")},
                                    {QStringLiteral("RF"), QStringLiteral("4")}});
    // The item is filled from the H variables, so its text has to stay inside the header loop and
    // after the corrections made there. The class is the constant 2, equal to the ROBR of the
    // header and to XROBR, by which the register position is taken.
    SettlementItem z;
    z.package = QStringLiteral(":NUMER_PACZKI");
    z.period = QStringLiteral(":PROKMC");
    z.reg = QStringLiteral(":XHREJ");
    z.buyer = QStringLiteral(":HKOD");
    z.route = QStringLiteral(":HTRASA");
    z.cls = QStringLiteral("2");
    z.numfak = QStringLiteral(":PNUMFAK");
    z.dataFaktury = QStringLiteral(":PDATA_FAKTURY");
    z.deliveryDate = QStringLiteral(":HDATA_DWP");
    z.dueDate = QStringLiteral(":HTERM_ZAPL");
    // What these hold depends on the path taken: the note's own totals in method 0, the derived
    // totals of the merged lines in method 1, and with XWGKURS at 1 the currency totals times the
    // rate. A currency net of 100.00 at a rate of 4.2567 gives HNETTO 425.67. The header row and
    // the history row read the same variables, so the three records agree.
    z.wartosc = QStringLiteral(":HWARTOSC");
    z.netto = QStringLiteral(":HNETTO");
    z.podatek = QStringLiteral(":HPODATEK");
    z.kaucja = QStringLiteral(":HKAUCJA");
    z.computer = QStringLiteral("441");
    z.paymentForm = QStringLiteral(":HJAKPLACI");
    z.kind = QStringLiteral(":HFV");
    z.fano = QStringLiteral("0");
    z.currencyValue = QStringLiteral(":HWART_WALUTA");
    z.rate = QStringLiteral(":HKURS");
    z.currency = QStringLiteral(":HSYM_WAL");
    // The caller's PDATA0 replaces the default date of an unpaid item. The paid amount keeps its
    // default of 0, so the date alone does not make the item paid.
    z.dataZapl = QStringLiteral(":PDATA0");
    // The position is taken first and the lock lasts to the end of the transaction, so LP_REJ is
    // still free at the INSERT. In method 1 the amounts copied from one note are replaced by the
    // merged totals; HDO_OPODAT adds the rate totals, 0 percent included, without WZW and WNP:
    // 100, 50 and an exempt 20 give 150. Method 0 also links the note and marks it and its lines
    // with the invoice number. XPLATNIK is cleared before the lookup, because it still holds the
    // last line's payer and a buyer missing from KARTOD would inherit it.
    s.line(QStringLiteral("  XROBR = 2;\n  XHREJ = PREJ;\n") +
           RegisterPositionSql(QStringLiteral("REJSPRZ"), QStringLiteral("XHREJ"), QStringLiteral("XROBR"),
                               QStringLiteral("XLP_REJ")) +
           QStringLiteral("  FOR SELECT ") + headerColumns().join(QStringLiteral(", ")) +
           QStringLiteral("\n      FROM REJSPRZ WHERE NR_PACZKI = :PPACZKA\n      INTO ") +
           vars(QStringLiteral("H"), headerColumns()) +
           QStringLiteral(
               "\n  DO\n"
               "  BEGIN\n"
               "    IF (PMETODA = 1) THEN\n"
               "    BEGIN\n"
               "      HWAR_22 = 0; HVAT_22 = 0; HWAR_07 = 0; HVAT_07 = 0; HWAR_03 = 0; HVAT_03 = 0;\n"
               "      HWAR_23 = W23; HWAR_08 = W08; HWAR_05 = W05; HWAR_00 = W00; HWAR_ZW = WZW; "
               "HWAR_NP = WNP;\n"
               "      HVAT_23 = V23; HVAT_08 = V08; HVAT_05 = V05; HKAUCJA = 0;\n"
               "      HDO_OPODAT = W23 + W08 + W05 + W00;\n"
               "      HWARTOSC = TWARTOSC; HNETTO = TNETTO; HPODATEK = TPODATEK; HKWOTA_UPUSTU = "
               "SUPUST;\n"
               "      HWART_WALUTA = SWART_WALUTA; HVAT_WALUTA = SVAT_WALUTA; HNETTO_WALUTA = "
               "SNETTO_WALUTA;\n"
               "      HDATA_DWP = PDATA_FAKTURY;\n"
               "      HTRESC = '';\n"
               "    END\n"
               "    HFV = COALESCE(HFV, 1);\n"
               "    IF ((PMETODA = 0 OR PMETODA = 1) AND HSTATUS_UE = 1 AND HKURS > 0 AND HRC = 1 AND "
               "XWGKURS = 1) THEN\n"
               "    BEGIN\n"
               "      HNETTO = ") +
           cents(QStringLiteral("HNETTO_WALUTA * HKURS")) + QStringLiteral(";\n      HWARTOSC = ") +
           cents(QStringLiteral("HWART_WALUTA * HKURS")) + QStringLiteral(";\n      HPODATEK = ") +
           cents(QStringLiteral("HVAT_WALUTA * HKURS")) + QStringLiteral(";\n    END\n") +
           insertSql(QStringLiteral("REJSPRZ"), header) +
           HistoryRowSql({QStringLiteral(":HKOD"), QStringLiteral(":PDATA_FAKTURY"),
                          QStringLiteral(":HWARTOSC"), QStringLiteral(":HNETTO"), QStringLiteral(":HPODATEK"),
                          QStringLiteral(":PNUMFAK"), QStringLiteral(":XHREJ")}) +
           QStringLiteral(
               "    IF (PMETODA = 0) THEN\n"
               "    BEGIN\n"
               "      INSERT INTO NR_WZFA (NR_PACZKI, NR_WZ, DATA_WZ, WARTOSC, ROBR, PACZKA_WZ, ROKMC)\n"
               "        VALUES (:NUMER_PACZKI, :HNUMFAK, :HDATA_FAKTURY, :HWARTOSC, 2, :PPACZKA, "
               ":PROKMC);\n"
               "      UPDATE REJSPRZ SET WCZYTANO = 0, NUMPOFAK = :PNUMFAK WHERE NR_PACZKI = :PPACZKA;\n"
               "      UPDATE ") +
           maga +
           QStringLiteral(" SET NUMPOFAK = :PNUMFAK WHERE NR_PACZKI = :PPACZKA;\n"
                          "    END\n"
                          "    XPLATNIK = NULL;\n"
                          "    SELECT PLATNIK FROM KARTOD WHERE KOD = :HKOD INTO :XPLATNIK;\n") +
           SettlementItemSql(z) + QStringLiteral("  END"));
    return s.text();
}

// ---- receipt from a delivery note ----

QString receiptFromNote(const Context& c) {
    // A receipt is priced anew from the price list of customer PKOD and does not take over the
    // note's prices. PDATA_FAKTURY serves that price lookup alone; the dates written on the lines,
    // the header, the history row and the item are the note's. A result of 0 in NUMER_PACZKI tells
    // the caller that nothing was made.
    const Types& t = c.types;
    const QString maga = c.yearName(QStringLiteral("MAGA"));
    Statement s(c.yearName(QStringLiteral("P_CREATE_PAR_WZ")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PPACZKA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PNUMFAK"), QStringLiteral("DOM_NRFA"))
        .param(QStringLiteral("PDATA_FAKTURY"), QStringLiteral("DATE"))
        .param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NUMER_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ILEPOZFA"), QStringLiteral("DOM_INT"));
    DeclareTotals(s);
    DeclareRegisterPosition(s);
    DeclareSettlementItem(s);
    // The list is used for the SELECT and for its INTO, in this order. After the loop the
    // variables keep the values of the last line fetched, and the header, the history row and the
    // settlement item are filled from them, so ORDER BY KOD, LP, BYLO decides which line supplies
    // the dates and numbers if lines differ.
    const QStringList read =
        QStringLiteral("KOD DATA_FAKTURY DATA_DWP NUMFAK NR_ZAMOW ASORT ILOSC STAWKA_VAT "
                       "KOD_VAT TERM_ZAPL BYLO LP MAGAZYN")
            .split(u' ');
    declareVars(s, t, QStringLiteral("X"), read);
    declareVars(s, t, QStringLiteral("X"),
                QStringLiteral("JM GRUPA_AS TYPASORT NRCENY TRASA JAKPLACI STATUS_UE CENA CENA_NETTO "
                               "CENA_BRUTTO PROCENT_UPUSTU WART_BRUTTO PODATEK WARTOSC")
                    .split(u' '));
    // RegisterPositionSql is given variable names, so the class 8 needs a variable of its own. It
    // has to match the ROBR 8 of the header below; with another class the position would be
    // counted among other documents.
    s.declare(QStringLiteral("XROBR"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XLP_REJ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XPREJ"), QStringLiteral("DOM_INT"));

    // Each column is spelled out instead of being taken over with overrides, since the receipt
    // shares little with its note. The line is marked gross (CZYZVAT 1), and the gross price fills
    // both CENA_BRUTTO and CENA_UPUST. XPROCENT_UPUSTU is stored for information: the amounts are
    // computed from XCENA alone and KWOTA_UPUSTU is 0. The note's own number goes to NUMPOFAK.
    Columns line{{QStringLiteral("NR_PACZKI"), QStringLiteral(":NUMER_PACZKI")},
                 {QStringLiteral("ROKMC"), QStringLiteral(":PROKMC")},
                 {QStringLiteral("TYPZ"), QStringLiteral("0")},
                 {QStringLiteral("TYPS"), QStringLiteral("1")},
                 {QStringLiteral("TYPM"), QStringLiteral("0")},
                 {QStringLiteral("TYPP"), QStringLiteral("0")},
                 {QStringLiteral("REJ"), QStringLiteral(":PREJ")},
                 {QStringLiteral("KOD"), QStringLiteral(":PKOD")},
                 {QStringLiteral("PLATNIK"), QStringLiteral(":XPLATNIK")},
                 {QStringLiteral("TRASA"), QStringLiteral(":XTRASA")},
                 {QStringLiteral("ROBR"), QStringLiteral("2")},
                 {QStringLiteral("MAGAZYN"), QStringLiteral(":XMAGAZYN")},
                 {QStringLiteral("KIERUNEK"), QStringLiteral("'PAE'")},
                 {QStringLiteral("ASORT"), QStringLiteral(":XASORT")},
                 {QStringLiteral("JM"), QStringLiteral(":XJM")},
                 {QStringLiteral("OBCY_ASORT"), QStringLiteral("''")},
                 {QStringLiteral("GRUPA_AS"), QStringLiteral(":XGRUPA_AS")},
                 {QStringLiteral("BYLO"), QStringLiteral(":XBYLO")},
                 {QStringLiteral("PN"), QStringLiteral("0")},
                 {QStringLiteral("ILOSC"), QStringLiteral(":XILOSC")},
                 {QStringLiteral("ILOSC3"), QStringLiteral("0")},
                 {QStringLiteral("NRCENY"), QStringLiteral(":XNRCENY")},
                 {QStringLiteral("CENA"), QStringLiteral(":XCENA")},
                 {QStringLiteral("CENA_UPUST"), QStringLiteral(":XCENA_BRUTTO")},
                 {QStringLiteral("CENA_NETTO"), QStringLiteral(":XCENA_NETTO")},
                 {QStringLiteral("CENA_BRUTTO"), QStringLiteral(":XCENA_BRUTTO")},
                 {QStringLiteral("CENA_EWID"), QStringLiteral("0")},
                 {QStringLiteral("CENA_ZAKUPU"), QStringLiteral("0")},
                 {QStringLiteral("CENA_ZAK2"), QStringLiteral("0")},
                 {QStringLiteral("PROCENT_UPUSTU"), QStringLiteral(":XPROCENT_UPUSTU")},
                 {QStringLiteral("KWOTA_UPUSTU"), QStringLiteral("0")},
                 {QStringLiteral("WARTOSC"), QStringLiteral(":XWARTOSC")},
                 {QStringLiteral("WART_BRUTTO"), QStringLiteral(":XWART_BRUTTO")},
                 {QStringLiteral("PODATEK"), QStringLiteral(":XPODATEK")},
                 {QStringLiteral("WART_ZAK"), QStringLiteral("0")},
                 {QStringLiteral("CZYZVAT"), QStringLiteral("1")},
                 {QStringLiteral("PARTIA"), QStringLiteral("''")},
                 {QStringLiteral("NUMFAK"), QStringLiteral(":PNUMFAK")},
                 {QStringLiteral("NR_DOK"), QStringLiteral(":XNR_ZAMOW")},
                 {QStringLiteral("NR_ZAMOW"), QStringLiteral(":XNR_ZAMOW")},
                 {QStringLiteral("NR_ZAMOBCE"), QStringLiteral(":XNR_ZAMOW")},
                 {QStringLiteral("NUMPOFAK"), QStringLiteral(":XNUMFAK")},
                 {QStringLiteral("RODZ_DOK"), QStringLiteral("'PAR'")},
                 {QStringLiteral("KOMPUTER"), QStringLiteral("441")},
                 {QStringLiteral("OPERATOR"), OperatorSql()},
                 {QStringLiteral("JAKPLACI"), QStringLiteral(":XJAKPLACI")},
                 {QStringLiteral("FV"), QStringLiteral("3")},
                 {QStringLiteral("FANO"), QStringLiteral("0")},
                 {QStringLiteral("RF"), QStringLiteral("8")},
                 {QStringLiteral("STATUS_UE"), QStringLiteral(":XSTATUS_UE")},
                 {QStringLiteral("WSK"), QStringLiteral("0")},
                 {QStringLiteral("RC"), QStringLiteral("0")},
                 {QStringLiteral("DATA_FAKTURY"), QStringLiteral(":XDATA_FAKTURY")},
                 {QStringLiteral("DATA_DWP"), QStringLiteral(":XDATA_DWP")},
                 {QStringLiteral("TERM_ZAPL"), QStringLiteral(":XTERM_ZAPL")},
                 {QStringLiteral("DATA_WPLYWU"), QStringLiteral(":XDATA_DWP")},
                 {QStringLiteral("DATA_PART"), QStringLiteral(":XDATA_DWP")},
                 {QStringLiteral("DATA_WAZNOSCI"), QStringLiteral(":XDATA_DWP")},
                 {QStringLiteral("DATA_WPISU"), QStringLiteral("CURRENT_TIMESTAMP")},
                 {QStringLiteral("DATA_POP"), QStringLiteral(":XDATA_FAKTURY")},
                 {QStringLiteral("CENA_WALUTA"), QStringLiteral("0")},
                 {QStringLiteral("CENA_WAL"), QStringLiteral("0")},
                 {QStringLiteral("KURS"), QStringLiteral("0")},
                 {QStringLiteral("WART_WALUTA"), QStringLiteral("0")},
                 {QStringLiteral("NETTO_WALUTA"), QStringLiteral("0")},
                 {QStringLiteral("VAT_WALUTA"), QStringLiteral("0")},
                 {QStringLiteral("SYM_WAL"), QStringLiteral("''")},
                 {QStringLiteral("STAWKA_VAT"), QStringLiteral(":XSTAWKA_VAT")},
                 {QStringLiteral("KOD_VAT"), QStringLiteral(":XKOD_VAT")},
                 {QStringLiteral("LP"), QStringLiteral(":XLP")},
                 {QStringLiteral("OPIS"), QStringLiteral("''")},
                 {QStringLiteral("TYPASORT"), QStringLiteral(":XTYPASORT")},
                 {QStringLiteral("K_TYG_N"), QStringLiteral("0")},
                 {QStringLiteral("K_TYG_B"), QStringLiteral("0")}};
    // The header's ROBR is 8 while the lines and the settlement item carry 2, so a query by ROBR
    // has to choose the value of the table it reads. The buyer is PKOD, and the note's number is
    // kept in NUMPOFAK. The amount columns are left out on purpose, because appendTotals adds
    // them.
    Columns header{{QStringLiteral("NR_PACZKI"), QStringLiteral(":NUMER_PACZKI")},
                   {QStringLiteral("ROKMC"), QStringLiteral(":PROKMC")},
                   {QStringLiteral("REJ"), QStringLiteral(":PREJ")},
                   {QStringLiteral("LP_REJ"), QStringLiteral(":XLP_REJ")},
                   {QStringLiteral("KOD"), QStringLiteral(":PKOD")},
                   {QStringLiteral("KOD2"), QStringLiteral("0")},
                   {QStringLiteral("PLATNIK"), QStringLiteral(":XPLATNIK")},
                   {QStringLiteral("TRASA"), QStringLiteral(":XTRASA")},
                   {QStringLiteral("ROBR"), QStringLiteral("8")},
                   {QStringLiteral("NUMFAK"), QStringLiteral(":PNUMFAK")},
                   {QStringLiteral("NUMPOFAK"), QStringLiteral(":XNUMFAK")},
                   {QStringLiteral("NR_DOK"), QStringLiteral(":XNR_ZAMOW")},
                   {QStringLiteral("NR_ZAMOW"), QStringLiteral(":XNR_ZAMOW")},
                   {QStringLiteral("NR_ZAMOBCE"), QStringLiteral(":XNR_ZAMOW")},
                   {QStringLiteral("DATA_FAKTURY"), QStringLiteral(":XDATA_FAKTURY")},
                   {QStringLiteral("DATA_FAKOR"), QStringLiteral(":XDATA_FAKTURY")},
                   {QStringLiteral("DATA_POP"), QStringLiteral(":XDATA_FAKTURY")},
                   {QStringLiteral("DATA_WPLYWU"), QStringLiteral(":XDATA_DWP")},
                   {QStringLiteral("DATA_DWP"), QStringLiteral(":XDATA_DWP")},
                   {QStringLiteral("DATA_WPISU"), QStringLiteral("CURRENT_TIMESTAMP")},
                   {QStringLiteral("TERM_ZAPL"), QStringLiteral(":XTERM_ZAPL")},
                   {QStringLiteral("ZRODLO"), QStringLiteral("0")},
                   {QStringLiteral("TRANSPORT"), QStringLiteral("0")},
                   {QStringLiteral("VAT_TRANSPORT"), QStringLiteral("0")},
                   {QStringLiteral("KOMPUTER"), QStringLiteral("441")},
                   {QStringLiteral("OPERATOR"), OperatorSql()},
                   {QStringLiteral("JAKPLACI"), QStringLiteral(":XJAKPLACI")},
                   {QStringLiteral("FV"), QStringLiteral("3")},
                   {QStringLiteral("FANO"), QStringLiteral("0")},
                   {QStringLiteral("RF"), QStringLiteral("8")},
                   {QStringLiteral("STATUS_UE"), QStringLiteral(":XSTATUS_UE")},
                   {QStringLiteral("WSK"), QStringLiteral("0")},
                   {QStringLiteral("SR_TRANS"), QStringLiteral("''")},
                   {QStringLiteral("TRESC"), QStringLiteral("''")},
                   {QStringLiteral("ANUL"), QStringLiteral("0")},
                   {QStringLiteral("RC"), QStringLiteral("0")},
                   {QStringLiteral("WSK_DEKR"), QStringLiteral("0")},
                   {QStringLiteral("WART_WALUTA"), QStringLiteral("0")},
                   {QStringLiteral("VAT_WALUTA"), QStringLiteral("0")},
                   {QStringLiteral("NETTO_WALUTA"), QStringLiteral("0")},
                   {QStringLiteral("KURS"), QStringLiteral("0")},
                   {QStringLiteral("TABELA_KURS"), QStringLiteral("''")},
                   {QStringLiteral("SYM_WAL"), QStringLiteral("''")},
                   {QStringLiteral("MOBLVAT"), QStringLiteral("0")}};
    // The values added here are names of variables and not numbers. They are evaluated when the
    // INSERT runs, which the procedure text places after TotalsDeriveSql.
    appendTotals(header);

    // Buyer and document number are the note's (XKOD, XNUMFAK), not the receipt's PKOD and
    // PNUMFAK, and the history row uses the same pair. The payer that may replace the buyer comes
    // from PKOD's row in KARTOD, read before the line loop. If that row is missing XPLATNIK stays
    // NULL and the item remains with the buyer.
    SettlementItem z;
    z.package = QStringLiteral(":NUMER_PACZKI");
    z.period = QStringLiteral(":PROKMC");
    z.reg = QStringLiteral(":PREJ");
    z.buyer = QStringLiteral(":XKOD");
    z.route = QStringLiteral(":XTRASA");
    z.cls = QStringLiteral("2");
    z.numfak = QStringLiteral(":XNUMFAK");
    z.dataFaktury = QStringLiteral(":XDATA_FAKTURY");
    z.deliveryDate = QStringLiteral(":XDATA_DWP");
    z.dueDate = QStringLiteral(":XTERM_ZAPL");
    z.wartosc = QStringLiteral(":TWARTOSC");
    z.netto = QStringLiteral(":TNETTO");
    z.podatek = QStringLiteral(":TPODATEK");
    z.computer = QStringLiteral("441");
    z.paymentForm = QStringLiteral(":XJAKPLACI");
    z.kind = QStringLiteral("3");
    z.fano = QStringLiteral("0");

    // The check comes before GEN_ID, so an empty note uses up no package number. The filter ILOSC
    // > 0 also guards the division by XILOSC. Price 12.30, quantity 3 and rate 23 give gross
    // 36.90, net 3690 / 123 = 30.00, tax 6.90 and net price 10.00. Tax is the difference of gross
    // and net, so the two add up to the gross exactly. Price and discount are set to NULL for each
    // line: an item missing from the price list gets 0 and not the previous line's price.
    s.line(
        // A note without a line to sell makes no receipt.
        QStringLiteral("  IF (NOT EXISTS (SELECT 1 FROM ") + maga +
        QStringLiteral(" WHERE NR_PACZKI = :PPACZKA AND ILOSC > 0)) THEN\n"
                       "  BEGIN\n"
                       "    NUMER_PACZKI = 0;\n"
                       "    ILEPOZFA = 0;\n"
                       "    EXIT;\n"
                       "  END\n"
                       "  NUMER_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
                       "  ILEPOZFA = 0;\n") +
        TotalsStartSql() +
        QStringLiteral("  SELECT NRCENY, PLATNIK, TRASA, JAKPLACI, STATUS_UE FROM KARTOD WHERE KOD = :PKOD\n"
                       "    INTO :XNRCENY, :XPLATNIK, :XTRASA, :XJAKPLACI, :XSTATUS_UE;\n"
                       "  FOR SELECT ") +
        read.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + maga +
        QStringLiteral(" WHERE NR_PACZKI = :PPACZKA AND ILOSC > 0\n"
                       "      ORDER BY KOD, LP, BYLO\n"
                       "      INTO ") +
        vars(QStringLiteral("X"), read) +
        QStringLiteral("\n  DO\n"
                       "  BEGIN\n"
                       "    XCENA = NULL; XPROCENT_UPUSTU = NULL;\n"
                       "    SELECT FIRST 1 CENA, UPUST FROM ") +
        c.yearName(QStringLiteral("P_CENNIK")) +
        QStringLiteral("(:PKOD, :PDATA_FAKTURY, '30.12.1899', :XNRCENY, :XASORT, '')\n"
                       "      INTO :XCENA, :XPROCENT_UPUSTU;\n"
                       "    XCENA = COALESCE(XCENA, 0);\n"
                       "    XPROCENT_UPUSTU = COALESCE(XPROCENT_UPUSTU, 0);\n"
                       "    XSTAWKA_VAT = COALESCE(XSTAWKA_VAT, 0);\n"
                       // Priced gross at every rate, 0 included.
                       "    XCENA_BRUTTO = XCENA;\n"
                       "    XWART_BRUTTO = ") +
        cents(QStringLiteral("XCENA_BRUTTO * XILOSC")) +
        QStringLiteral(";\n    XWARTOSC = XWART_BRUTTO * 100 / (XSTAWKA_VAT + 100);\n    XWARTOSC = ") +
        cents(QStringLiteral("XWARTOSC")) + QStringLiteral(";\n    XPODATEK = ") +
        cents(QStringLiteral("XWART_BRUTTO - XWARTOSC")) +
        QStringLiteral(";\n    XCENA_NETTO = XWARTOSC / XILOSC;\n    XCENA_NETTO = ") +
        cents(QStringLiteral("XCENA_NETTO")) +
        QStringLiteral(";\n"
                       "    ILEPOZFA = ILEPOZFA + 1;\n"
                       "    XJM = ''; XGRUPA_AS = ''; XTYPASORT = 0;\n"
                       "    SELECT JM, GRUPA, TYPASORT FROM ") +
        c.yearName(QStringLiteral("KARTAS")) +
        QStringLiteral(" WHERE ASORT = :XASORT INTO :XJM, :XGRUPA_AS, :XTYPASORT;\n") +
        insertSql(maga, line) +
        QStringLiteral("    XCZYZVAT = 1;\n"
                       "    XKWOTA_UPUSTU = 0;\n") +
        TotalsAddLineSql() + QStringLiteral("  END\n") + TotalsDeriveSql() +
        QStringLiteral("  XROBR = 8;\n  XPREJ = PREJ;\n") +
        RegisterPositionSql(QStringLiteral("REJSPRZ"), QStringLiteral("XPREJ"), QStringLiteral("XROBR"),
                            QStringLiteral("XLP_REJ")) +
        insertSql(QStringLiteral("REJSPRZ"), header, QStringLiteral("  ")) +
        QStringLiteral("  UPDATE REJSPRZ SET NUMPOFAK = :PNUMFAK WHERE NR_PACZKI = :PPACZKA;\n  UPDATE ") +
        maga + QStringLiteral(" SET NUMPOFAK = :PNUMFAK WHERE NR_PACZKI = :PPACZKA;\n") +
        HistoryRowSql({QStringLiteral(":XKOD"), QStringLiteral(":XDATA_FAKTURY"), QStringLiteral(":TWARTOSC"),
                       QStringLiteral(":TNETTO"), QStringLiteral(":TPODATEK"), QStringLiteral(":XNUMFAK"),
                       QStringLiteral(":PREJ")}) +
        SettlementItemSql(z));
    return s.text();
}

// ---- copy of a sales document ----

QString documentCopy(const Context& c) {
    // The parameter ww selects one of two jobs. With 0 the lines and the header are copied under a
    // new package number, followed by a history row and, depending on the installation, a
    // settlement item. With 1 just the settlement rows are repeated as unpaid ones and
    // NUMER_PACZKI comes back NULL. Another value copies nothing.
    const Types& t = c.types;
    const QString maga = c.yearName(QStringLiteral("MAGA"));
    Statement s(c.yearName(QStringLiteral("P_KOPIUJ_DOK")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PPACZKA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PNUMFAK"), t.invoiceNumber)
        .param(QStringLiteral("PDATA_FAKTURY"), QStringLiteral("DATE"))
        .param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("ww"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .returns(QStringLiteral("NUMER_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ILEPOZFA"), QStringLiteral("DOM_INT"));
    DeclareSettlementItem(s);
    // These are read back from the copied header and not from the source, so HNUMFAK, HDATA_DWP
    // and HTERM_ZAPL already hold the new number and dates. The list feeds the SELECT, its INTO
    // and the declarations alike.
    const QStringList hvars =
        QStringLiteral("KOD KOD2 REJ ROBR TRASA NUMFAK DATA_DWP TERM_ZAPL WARTOSC NETTO "
                       "PODATEK JAKPLACI FV FANO")
            .split(u' ');
    declareVars(s, t, QStringLiteral("H"), hvars);

    // Lines: the invoice procedure's columns but the logistics route, the
    // package marks and the second price.
    QStringList lineCols;
    // The columns are copied by name within one table, so unlike in the invoice procedures no
    // variables are needed and the row's own values pass straight from SELECT to INSERT.
    for (const QString& col : lineColumns())
        if (col != u"TRASA_LOG" && col != u"KOD_OPAK" && col != u"IL_OPAK" && col != u"CENA2")
            lineCols << col;
    // lineColumns leaves these out because the invoice procedures give them fixed values. A copy
    // must take them from the source line, or they would fall back to the table's defaults.
    lineCols << QStringLiteral("TYPZ TYPS TYPM JM OBCY_ASORT GRUPA_AS ILOSC3 CENA_ZAKUPU CENA_ZAK2 WART_ZAK "
                               "RODZ_DOK KOMPUTER OPERATOR FANO RF")
                    .split(u' ');
    QStringList headCols;
    for (const QString& col : headerColumns())
        if (col != u"TRASA_LOG") headCols << col;
    // KOD2 is copied together with KOD, so the copied header keeps the contractor pair of its
    // source; the settlement item relies on that further down.
    headCols << QStringLiteral("LP_REJ KOD2 KOMPUTER OPERATOR FANO RF MOBLVAT").split(u' ');
    // A column found here gets the given expression, and one that is not found is copied
    // unchanged, REJ among them. The same map serves both tables, since it is consulted for the
    // columns of the list at hand alone. Variables carry a colon here because inside a SELECT a
    // bare name means the column. TERM_ZAPL is ten days after the new invoice date, as adding a
    // number to a DATE adds days; the source's own payment term is not kept.
    const QMap<QString, QString> changed{{QStringLiteral("ROKMC"), QStringLiteral(":PROKMC")},
                                         {QStringLiteral("NUMFAK"), QStringLiteral(":PNUMFAK")},
                                         {QStringLiteral("DATA_FAKTURY"), QStringLiteral(":PDATA_FAKTURY")},
                                         {QStringLiteral("DATA_DWP"), QStringLiteral(":PDATA_FAKTURY")},
                                         {QStringLiteral("DATA_WPLYWU"), QStringLiteral(":PDATA_FAKTURY")},
                                         {QStringLiteral("DATA_POP"), QStringLiteral(":PDATA_FAKTURY")},
                                         {QStringLiteral("TERM_ZAPL"), QStringLiteral(":PDATA_FAKTURY + 10")},
                                         {QStringLiteral("DATA_WPISU"), QStringLiteral("CURRENT_TIMESTAMP")}};
    // The list is taken by value, so the additions made here do not reach the caller's list. The
    // package number is written separately in front, because both lists lack NR_PACZKI and its
    // value is the newly drawn one.
    auto copySql = [&](const QString& table, QStringList cols) {
        cols << QStringLiteral("ROKMC DATA_FAKTURY DATA_WPISU").split(u' ');
        // The header list already contains DATA_FAKTURY, and a column named twice makes the INSERT
        // invalid. The first occurrence is kept. This has to come before the values are built, so
        // that names and values stay equal in number and order.
        cols.removeDuplicates();
        QStringList values;
        // The second argument is the fallback: KOD is not in the map and yields "KOD", the source
        // column, while NUMFAK yields ":PNUMFAK".
        for (const QString& col : cols)
            values << changed.value(col, col);
        return QStringLiteral("    INSERT INTO ") + table + QStringLiteral(" (NR_PACZKI, ") +
               cols.join(QStringLiteral(", ")) + QStringLiteral(")\n      SELECT :NUMER_PACZKI, ") +
               values.join(QStringLiteral(", ")) + QStringLiteral("\n      FROM ") + table +
               QStringLiteral(" WHERE NR_PACZKI = :PPACZKA;\n");
    };

    // Most fields come from the copied header, so class, register and form of payment follow the
    // source document instead of being constants. The currency fields keep their defaults: the
    // item of a copy carries no currency value, rate or symbol.
    SettlementItem z;
    z.package = QStringLiteral(":NUMER_PACZKI");
    z.period = QStringLiteral(":PROKMC");
    z.reg = QStringLiteral(":HREJ");
    z.buyer = QStringLiteral(":HKOD");
    z.route = QStringLiteral(":HTRASA");
    z.cls = QStringLiteral(":HROBR");
    z.numfak = QStringLiteral(":HNUMFAK");
    z.dataFaktury = QStringLiteral(":PDATA_FAKTURY");
    z.deliveryDate = QStringLiteral(":HDATA_DWP");
    z.dueDate = QStringLiteral(":HTERM_ZAPL");
    z.wartosc = QStringLiteral(":HWARTOSC");
    z.netto = QStringLiteral(":HNETTO");
    z.podatek = QStringLiteral(":HPODATEK");
    z.computer = QStringLiteral("441");
    z.paymentForm = QStringLiteral(":HJAKPLACI");
    z.kind = QStringLiteral(":HFV");
    z.fano = QStringLiteral(":HFANO");
    // The copy's item keeps the header's contractor pair: no payer is put in.
    QString item = SettlementItemSql(z);
    // SettlementItemSql first sets ZKOD and ZKOD2 by payer substitution and then inserts. Placing
    // the two assignments directly before the INSERT makes them the last to run, so they win. The
    // search depends on the exact spelling of that line, its two leading spaces included; a change
    // of the text in SettlementItemSql has to be followed here.
    item.insert(item.indexOf(QStringLiteral("  INSERT INTO ZAPLATY")),
                QStringLiteral("  ZKOD = HKOD;\n  ZKOD2 = HKOD2;\n"));

    // Repeats settlement rows within ZAPLATY. Document data comes from the source row, while
    // deposit, payment, currency and exchange difference start from zero or empty, so the new row
    // is unpaid. DATA_WPLYWU is filled from DATA_DWP, which is why that column stands twice in the
    // SELECT. The first placeholder is the KOMPUTER value, which tells the two uses apart in the
    // data, and the second is the row filter.
    const QString rowCopy =
        QStringLiteral(
            "    INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, TRASA, ROBR, NUMFAK, DATA_FAKTURY, "
            "DATA_DWP,\n"
            "        DATA_WPLYWU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, JAKPLACI, FV, FANO, NUMPOFAK, "
            "DATA_WPISU, "
            "KAUCJA,\n"
            "        ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, KOMPUTER, OPERATOR, WART_WALUTA, "
            "KURS, "
            "SYM_WAL,\n"
            "        ROZNICA_KURS, ZAPLATA_WALUTA, KURS_ZAPLATA)\n"
            "      SELECT NR_PACZKI, ROKMC, REJ, KOD, KOD2, TRASA, ROBR, NUMFAK, DATA_FAKTURY, DATA_DWP, "
            "DATA_DWP,\n"
            "        TERM_ZAPL, WARTOSC, NETTO, PODATEK, JAKPLACI, FV, FANO, '', CURRENT_TIMESTAMP, 0, 0, "
            "'30.12.1899', '',\n"
            "        0, 0, %1, ") +
        OperatorSql() +
        QStringLiteral(", 0, 0, '', 0, 0, 0\n"
                       "      FROM ZAPLATY WHERE %2;\n");
    // The order matters: the header must be in REJSPRZ before the loop, because the loop selects
    // it by the new NUMER_PACZKI. If PPACZKA names no document, both INSERT ... SELECT statements
    // copy nothing and the loop does not run, so no history row appears, although a package number
    // has been drawn.
    s.line(QStringLiteral("  IF (ww = 0) THEN\n"
                          "  BEGIN\n"
                          "    NUMER_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n") +
           copySql(maga, lineCols) + copySql(QStringLiteral("REJSPRZ"), headCols) +
           QStringLiteral("    FOR SELECT ") + hvars.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM REJSPRZ WHERE NR_PACZKI = :NUMER_PACZKI\n      INTO ") +
           vars(QStringLiteral("H"), hvars) + QStringLiteral("\n    DO\n    BEGIN\n") +
           HistoryRowSql({QStringLiteral(":HKOD"), QStringLiteral(":PDATA_FAKTURY"),
                          QStringLiteral(":HWARTOSC"), QStringLiteral(":HNETTO"), QStringLiteral(":HPODATEK"),
                          QStringLiteral(":PNUMFAK"), QStringLiteral(":HREJ")}));
    // The installation setting is asked while the text is built, so it is fixed in the stored
    // procedure, and a change takes effect only when the procedure is created again. XPLATNIK is
    // set to 0 so that the substitution within the item has a defined input and finds no payer.
    // The item has to be added here, between the history row and the END that closes the loop.
    if (core::SettlesCopiedDocuments()) s.line(QStringLiteral("    XPLATNIK = 0;\n") + item);
    // For ww 1 the rows are found by package or, when PPACZKA is 0, by number, buyer and invoice
    // date. A NULL PPACZKA also takes the second way, since a comparison with NULL is not true.
    // The rows inserted keep the package number of the rows they repeat, and ILEPOZFA is NULL on
    // both paths, so a caller cannot read a line count from it.
    s.line(
        QStringLiteral("    END\n"
                       "  END\n"
                       "  ELSE IF (ww = 1) THEN\n"
                       "  BEGIN\n"
                       "    IF (PPACZKA <> 0) THEN\n") +
        rowCopy.arg(QStringLiteral("551"), QStringLiteral("NR_PACZKI = :PPACZKA")) +
        QStringLiteral("    ELSE\n") +
        rowCopy.arg(QStringLiteral("552"),
                    QStringLiteral("NUMFAK = :PNUMFAK AND KOD = :PKOD AND DATA_FAKTURY = :PDATA_FAKTURY")) +
        QStringLiteral("    NUMER_PACZKI = NULL;\n"
                       "  END\n"
                       "  ILEPOZFA = NULL;"));
    return s.text();
}

// ---- valuation of delivery notes from their invoice ----

QString notesValuation(const Context& c) {
    // Carries the prices of invoice PPACZKA back to its delivery notes. The notes are found by
    // NUMPOFAK and buyer, with class ROBR 9, so the notes must have been linked first, as methods
    // 0 and 22 of invoiceFromNotes do. When the invoice does not exist its number stays NULL, no
    // note compares equal, and nothing is changed.
    const Types& t = c.types;
    const QString maga = c.yearName(QStringLiteral("MAGA"));
    Statement s(c.yearName(QStringLiteral("P_WYCENAWZ_ZFA")));
    s.param(QStringLiteral("PPACZKA"), QStringLiteral("DOM_INT"));
    DeclareLineAmounts(s);
    DeclareTotals(s);
    // F marks values of the invoice, L those of the note line being valued and W the note itself;
    // X names are the working variables of the shared blocks. XWYCENA remembers whether the note
    // had a line to value, and XZNANA whether the invoice has the line's item.
    s.declare(QStringLiteral("FNUMFAK"), t.invoiceNumber)
        .declare(QStringLiteral("FKOD"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("WPACZKA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XWYCENA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XZNANA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("LKLUCZ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("LASORT"), t.itemCode)
        .declare(QStringLiteral("LKOD_VAT"), QStringLiteral("VARCHAR(4)"))
        .declare(QStringLiteral("LCZYZVAT"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("FKOD_VAT"), QStringLiteral("VARCHAR(2)"))
        .declare(QStringLiteral("FCZYZVAT"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("FSTAWKA_VAT"), QStringLiteral("NUMERIC(6,2)"));
    // Prices are held to four decimals as they are read, so copying them to the note's line does
    // not round them to cents.
    for (const char* n : {"FCENA", "FCENA_NETTO", "FCENA_UPUST", "FCENA_BRUTTO", "FPROCENT_UPUSTU"})
        s.declare(QString::fromLatin1(n), QStringLiteral("NUMERIC(12,4)"));

    // Totals restart for each note. The F prices and XZNANA are reset per line because a SELECT
    // without a row leaves the previous values. An invoice price of 0 changes no amounts, yet the
    // line still counts in the totals with its old ones. If the item is on several invoice lines,
    // one of them prices the note's line. The discount is price less discounted price times
    // quantity: 10.00, 9.00 and 5 give 5.00. A note without lines of FANO 90 keeps its header, for
    // XWYCENA stays 0.
    s.line(
        QStringLiteral("  SELECT NUMFAK, KOD FROM REJSPRZ WHERE NR_PACZKI = :PPACZKA INTO :FNUMFAK, :FKOD;\n"
                       "  FOR SELECT NR_PACZKI FROM REJSPRZ WHERE ROBR = 9 AND NUMPOFAK = :FNUMFAK AND KOD = "
                       ":FKOD\n"
                       "      INTO :WPACZKA\n"
                       "  DO\n"
                       "  BEGIN\n") +
        TotalsStartSql() +
        QStringLiteral("    XWYCENA = 0;\n"
                       "    FOR SELECT KLUCZ, ASORT, ILOSC, WARTOSC, WART_BRUTTO, PODATEK, KWOTA_UPUSTU, "
                       "KOD_VAT, CZYZVAT FROM ") +
        maga +
        QStringLiteral(" WHERE NR_PACZKI = :WPACZKA AND FANO = 90\n"
                       "        INTO :LKLUCZ, :LASORT, :XILOSC, :XWARTOSC, :XWART_BRUTTO, :XPODATEK, "
                       ":XKWOTA_UPUSTU, :LKOD_VAT, :LCZYZVAT\n"
                       "    DO\n"
                       "    BEGIN\n"
                       "      XWYCENA = 1;\n"
                       "      XZNANA = 0;\n"
                       "      FCENA = 0; FCENA_NETTO = 0; FCENA_UPUST = 0; FCENA_BRUTTO = 0; FPROCENT_UPUSTU "
                       "= 0;\n"
                       "      SELECT FIRST 1 CENA, CENA_NETTO, CENA_UPUST, CENA_BRUTTO, PROCENT_UPUSTU, "
                       "CZYZVAT, STAWKA_VAT, KOD_VAT, 1\n"
                       "        FROM ") +
        maga +
        QStringLiteral(" WHERE NR_PACZKI = :PPACZKA AND ASORT = :LASORT\n"
                       "        INTO :FCENA, :FCENA_NETTO, :FCENA_UPUST, :FCENA_BRUTTO, :FPROCENT_UPUSTU, "
                       ":FCZYZVAT, :FSTAWKA_VAT, :FKOD_VAT, :XZNANA;\n"
                       // A line whose item the invoice does not sell keeps its amounts
                       // and counts by its own VAT code and pricing.
                       "      IF (XZNANA = 1) THEN\n"
                       "      BEGIN\n"
                       "        XKOD_VAT = FKOD_VAT;\n"
                       "        XCZYZVAT = FCZYZVAT;\n"
                       "      END\n"
                       "      ELSE\n"
                       "      BEGIN\n"
                       "        XKOD_VAT = LKOD_VAT;\n"
                       "        XCZYZVAT = LCZYZVAT;\n"
                       "      END\n"
                       "      IF (COALESCE(FCENA, 0) <> 0) THEN\n"
                       "      BEGIN\n"
                       "        XCENA_NETTO = COALESCE(FCENA_NETTO, 0);\n"
                       "        XCENA_BRUTTO = COALESCE(FCENA_BRUTTO, 0);\n"
                       "        XSTAWKA_VAT = COALESCE(FSTAWKA_VAT, 0);\n"
                       "        XILOSC = COALESCE(XILOSC, 0);\n") +
        LineAmountsSql() + QStringLiteral("        XKWOTA_UPUSTU = ") +
        cents(QStringLiteral("(FCENA - COALESCE(FCENA_UPUST, 0)) * XILOSC")) +
        QStringLiteral(";\n        UPDATE ") + maga +
        QStringLiteral(" SET CENA = :FCENA, CENA_NETTO = :FCENA_NETTO, CENA_UPUST = :FCENA_UPUST,\n"
                       "          CENA_BRUTTO = :FCENA_BRUTTO, PROCENT_UPUSTU = :FPROCENT_UPUSTU, WARTOSC = "
                       ":XWARTOSC,\n"
                       "          WART_BRUTTO = :XWART_BRUTTO, PODATEK = :XPODATEK, KWOTA_UPUSTU = "
                       ":XKWOTA_UPUSTU\n"
                       "          WHERE KLUCZ = :LKLUCZ;\n"
                       "      END\n") +
        TotalsAddLineSql() + QStringLiteral("    END\n    IF (XWYCENA = 1) THEN\n    BEGIN\n") +
        TotalsDeriveSql() +
        QStringLiteral(
            "      UPDATE REJSPRZ SET WARTOSC = :TWARTOSC, NETTO = :TNETTO, PODATEK = :TPODATEK,\n"
            "          KWOTA_UPUSTU = :SUPUST, WAR_23 = :W23, VAT_23 = :V23, WAR_08 = :W08, VAT_08 "
            "= :V08,\n"
            "          WAR_05 = :W05, VAT_05 = :V05, WAR_00 = :W00, WAR_ZW = :WZW, WAR_NP = :WNP\n"
            "        WHERE NR_PACZKI = :WPACZKA;\n"
            "    END\n"
            "  END"));
    return s.text();
}

// ---- invoice from a warehouse transfer ----

QString invoiceFromTransfer(const Context& c) {
    // Makes an invoice for buyer PKOD from the lines of transfer PPACZKA. Prices come from the
    // transfer lines, VAT from the product card, and payment terms of the buyer from KARTOD. It
    // writes lines, a header and a history row and marks the transfer in REJMAG; it inserts no row
    // into ZAPLATY.
    const Types& t = c.types;
    const QString maga = c.yearName(QStringLiteral("MAGA"));
    Statement s(c.yearName(QStringLiteral("P_CREATE_FW_Z_MM")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PPACZKA"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PNUMFAK"), t.invoiceNumber)
        .param(QStringLiteral("PDATA_FAKTURY"), QStringLiteral("DATE"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NUMER_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ILEPOZFA"), QStringLiteral("DOM_INT"));
    DeclareLineAmounts(s);
    DeclareCurrencyPrices(s);
    DeclareTotals(s);
    DeclareRegisterPosition(s);
    DeclareSettlementItem(s);
    // These three come from the buyer's row in KARTOD, which is read once before the lines. Were
    // PLATNIK read with the lines as well, each fetch would overwrite XPLATNIK with the transfer's
    // value, and the invoice would go out with the wrong payer.
    QStringList read;
    for (const QString& col : lineColumns())
        if (col != u"PLATNIK" && col != u"JAKPLACI" && col != u"FV") read << col;
    declareVars(s, t, QStringLiteral("X"), read);
    declareVars(s, t, QStringLiteral("X"), {QStringLiteral("JM"), QStringLiteral("GRUPA_AS")});
    // B marks what the buyer's KARTOD row gives and K what the product card gives. The card's VAT
    // values get their own variables so that a line keeps its own code and rate when the card is
    // missing; KZNANY tells the two cases apart. LCZYZVAT holds the line's price flag while the
    // flag is switched for pricing.
    s.declare(QStringLiteral("BNRCENY"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("BJAKPLACI"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("BFV"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("KKOD_VAT"), QStringLiteral("VARCHAR(4)"))
        .declare(QStringLiteral("KSTAWKA_VAT"), QStringLiteral("NUMERIC(6,2)"))
        .declare(QStringLiteral("KZNANY"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("LCZYZVAT"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XHREJ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XROBR"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XLP_REJ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("SWART_WALUTA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("SNETTO_WALUTA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("SVAT_WALUTA"), QStringLiteral("NUMERIC(12,2)"));

    // NRCENY is among the columns read and has its value replaced in place, while PLATNIK,
    // JAKPLACI and FV were left out of the list and are therefore added at the end with the
    // buyer's values. NR_DOK keeps the transfer's number, because NUMFAK becomes the invoice's.
    const Columns line = withOverrides(QStringLiteral("X"), read,
                                       {{QStringLiteral("NR_PACZKI"), QStringLiteral(":NUMER_PACZKI")},
                                        {QStringLiteral("ROKMC"), QStringLiteral(":PROKMC")},
                                        {QStringLiteral("TYPZ"), QStringLiteral("0")},
                                        {QStringLiteral("TYPS"), QStringLiteral("1")},
                                        {QStringLiteral("TYPM"), QStringLiteral("0")},
                                        {QStringLiteral("REJ"), QStringLiteral(":PREJ")},
                                        {QStringLiteral("KOD"), QStringLiteral(":PKOD")},
                                        {QStringLiteral("PLATNIK"), QStringLiteral(":XPLATNIK")},
                                        {QStringLiteral("ROBR"), QStringLiteral("2")},
                                        {QStringLiteral("JM"), QStringLiteral(":XJM")},
                                        {QStringLiteral("OBCY_ASORT"), QStringLiteral("''")},
                                        {QStringLiteral("GRUPA_AS"), QStringLiteral(":XGRUPA_AS")},
                                        {QStringLiteral("ILOSC3"), QStringLiteral("0")},
                                        {QStringLiteral("KLUCZYK"), QStringLiteral("0")},
                                        {QStringLiteral("NRCENY"), QStringLiteral(":BNRCENY")},
                                        {QStringLiteral("CENA_ZAKUPU"), QStringLiteral("0")},
                                        {QStringLiteral("CENA_ZAK2"), QStringLiteral("0")},
                                        {QStringLiteral("WART_ZAK"), QStringLiteral("0")},
                                        {QStringLiteral("NUMFAK"), QStringLiteral(":PNUMFAK")},
                                        {QStringLiteral("NR_DOK"), QStringLiteral(":XNUMFAK")},
                                        {QStringLiteral("NUMPOFAK"), QStringLiteral("''")},
                                        {QStringLiteral("RODZ_DOK"), QStringLiteral("'SP'")},
                                        {QStringLiteral("KOMPUTER"), QStringLiteral("443")},
                                        {QStringLiteral("OPERATOR"), OperatorSql()},
                                        {QStringLiteral("JAKPLACI"), QStringLiteral(":BJAKPLACI")},
                                        {QStringLiteral("FV"), QStringLiteral(":BFV")},
                                        {QStringLiteral("FANO"), QStringLiteral("0")},
                                        {QStringLiteral("RF"), QStringLiteral("4")},
                                        {QStringLiteral("DATA_FAKTURY"), QStringLiteral(":PDATA_FAKTURY")},
                                        {QStringLiteral("DATA_POP"), QStringLiteral(":PDATA_FAKTURY")},
                                        {QStringLiteral("DATA_WPLYWU"), QStringLiteral(":XDATA_DWP")},
                                        {QStringLiteral("DATA_WPISU"), QStringLiteral("CURRENT_TIMESTAMP")}});
    // X variables here hold what the last fetched line left in them, a line of zero quantity
    // included, since INTO fills them before the quantity is tested. Route, order numbers, due
    // date, currency status, rate and symbol are therefore taken to be the same on all lines of
    // one transfer; the loop has no ORDER BY that would pick a certain line.
    Columns header{{QStringLiteral("NR_PACZKI"), QStringLiteral(":NUMER_PACZKI")},
                   {QStringLiteral("ROKMC"), QStringLiteral(":PROKMC")},
                   {QStringLiteral("REJ"), QStringLiteral(":XHREJ")},
                   {QStringLiteral("LP_REJ"), QStringLiteral(":XLP_REJ")},
                   {QStringLiteral("KOD"), QStringLiteral(":PKOD")},
                   {QStringLiteral("KOD2"), QStringLiteral("0")},
                   {QStringLiteral("PLATNIK"), QStringLiteral(":XPLATNIK")},
                   {QStringLiteral("TRASA"), QStringLiteral(":XTRASA")},
                   {QStringLiteral("TRASA_LOG"), QStringLiteral(":XTRASA_LOG")},
                   {QStringLiteral("ROBR"), QStringLiteral("2")},
                   {QStringLiteral("NUMFAK"), QStringLiteral(":PNUMFAK")},
                   {QStringLiteral("NUMPOFAK"), QStringLiteral(":XNUMFAK")},
                   {QStringLiteral("NR_DOK"), QStringLiteral(":XNUMFAK")},
                   {QStringLiteral("NR_ZAMOW"), QStringLiteral(":XNR_ZAMOW")},
                   {QStringLiteral("NR_ZAMOBCE"), QStringLiteral(":XNR_ZAMOBCE")},
                   {QStringLiteral("DATA_FAKTURY"), QStringLiteral(":PDATA_FAKTURY")},
                   {QStringLiteral("DATA_WPLYWU"), QStringLiteral(":PDATA_FAKTURY")},
                   {QStringLiteral("DATA_DWP"), QStringLiteral(":PDATA_FAKTURY")},
                   {QStringLiteral("DATA_FAKOR"), QStringLiteral(":PDATA_FAKTURY")},
                   {QStringLiteral("DATA_POP"), QStringLiteral(":PDATA_FAKTURY")},
                   {QStringLiteral("DATA_WPISU"), QStringLiteral("CURRENT_TIMESTAMP")},
                   {QStringLiteral("TERM_ZAPL"), QStringLiteral(":XTERM_ZAPL")},
                   {QStringLiteral("ZRODLO"), QStringLiteral("0")},
                   {QStringLiteral("TRANSPORT"), QStringLiteral("0")},
                   {QStringLiteral("VAT_TRANSPORT"), QStringLiteral("0")},
                   {QStringLiteral("KOMPUTER"), QStringLiteral("443")},
                   {QStringLiteral("OPERATOR"), OperatorSql()},
                   {QStringLiteral("JAKPLACI"), QStringLiteral(":BJAKPLACI")},
                   {QStringLiteral("FV"), QStringLiteral(":BFV")},
                   {QStringLiteral("FANO"), QStringLiteral("0")},
                   {QStringLiteral("RF"), QStringLiteral("4")},
                   {QStringLiteral("STATUS_UE"), QStringLiteral(":XSTATUS_UE")},
                   {QStringLiteral("WSK"), QStringLiteral("0")},
                   {QStringLiteral("TRESC"), QStringLiteral("''")},
                   {QStringLiteral("ANUL"), QStringLiteral("0")},
                   {QStringLiteral("RC"), QStringLiteral(":XRC")},
                   {QStringLiteral("WSK_DEKR"), QStringLiteral("0")},
                   {QStringLiteral("WART_WALUTA"), QStringLiteral(":SWART_WALUTA")},
                   {QStringLiteral("NETTO_WALUTA"), QStringLiteral(":SNETTO_WALUTA")},
                   {QStringLiteral("VAT_WALUTA"), QStringLiteral(":SVAT_WALUTA")},
                   {QStringLiteral("KURS"), QStringLiteral(":XKURS")},
                   {QStringLiteral("SYM_WAL"), QStringLiteral(":XSYM_WAL")},
                   {QStringLiteral("MOBLVAT"), QStringLiteral("0")}};
    // The amount columns refer to TNETTO, TPODATEK and TWARTOSC among others. For a currency
    // document the procedure assigns these three anew before this INSERT runs, and the header then
    // shows the converted amounts.
    appendTotals(header);

    // With the flag at 0, LineAmountsSql prices net: 100.00 times 2 at rate 23 gives net 200.00,
    // tax 46.00 and gross 246.00. The flag must be restored before the line is inserted and before
    // TotalsAddLineSql, which both read it. For a currency document TNETTO, TWARTOSC and TPODATEK
    // then become the summed currency amounts times the rate, 100.00 at 4.30 giving 430.00, while
    // the totals by VAT code stay as summed from the lines. This has to precede the header and the
    // history row.
    s.line(
        QStringLiteral("  NUMER_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
                       "  ILEPOZFA = 0;\n"
                       "  SWART_WALUTA = 0; SNETTO_WALUTA = 0; SVAT_WALUTA = 0;\n") +
        TotalsStartSql() +
        QStringLiteral("  SELECT NRCENY, JAKPLACI, VAT, PLATNIK FROM KARTOD WHERE KOD = :PKOD\n"
                       "    INTO :BNRCENY, :BJAKPLACI, :BFV, :XPLATNIK;\n"
                       "  BFV = COALESCE(BFV, 1);\n"
                       "  FOR SELECT ") +
        read.join(QStringLiteral(", ")) + QStringLiteral("\n      FROM ") + maga +
        QStringLiteral(" WHERE NR_PACZKI = :PPACZKA AND TYPP = 0\n      INTO ") +
        vars(QStringLiteral("X"), read) +
        QStringLiteral("\n  DO\n"
                       "  IF (COALESCE(XILOSC, 0) <> 0) THEN\n"
                       "  BEGIN\n"
                       // The product card's rate replaces the transfer line's.
                       "    XJM = ''; XGRUPA_AS = ''; KZNANY = 0;\n"
                       "    SELECT JM, GRUPA, KOD_VAT, STAWKA_VAT, 1 FROM ") +
        c.yearName(QStringLiteral("KARTAS")) +
        QStringLiteral(" WHERE ASORT = :XASORT\n"
                       "      INTO :XJM, :XGRUPA_AS, :KKOD_VAT, :KSTAWKA_VAT, :KZNANY;\n"
                       "    IF (KZNANY = 1) THEN\n"
                       "    BEGIN\n"
                       "      XKOD_VAT = KKOD_VAT;\n"
                       "      XSTAWKA_VAT = KSTAWKA_VAT;\n"
                       "    END\n"
                       "    XSTAWKA_VAT = COALESCE(XSTAWKA_VAT, 0);\n"
                       "    XCENA_NETTO = COALESCE(XCENA_NETTO, 0);\n") +
        CurrencyPricesSql() +
        // Priced net whatever the line's flag; the flag still decides its total.
        QStringLiteral("    LCZYZVAT = XCZYZVAT;\n    XCZYZVAT = 0;\n") + LineAmountsSql() +
        QStringLiteral("    XCZYZVAT = LCZYZVAT;\n    ILEPOZFA = ILEPOZFA + 1;\n") + insertSql(maga, line) +
        QStringLiteral("    SWART_WALUTA = SWART_WALUTA + COALESCE(XWART_WALUTA, 0);\n"
                       "    SNETTO_WALUTA = SNETTO_WALUTA + COALESCE(XNETTO_WALUTA, 0);\n"
                       "    SVAT_WALUTA = SVAT_WALUTA + COALESCE(XVAT_WALUTA, 0);\n") +
        TotalsAddLineSql() + QStringLiteral("  END\n") + TotalsDeriveSql() +
        QStringLiteral("  IF (XSTATUS_UE = 1 AND XKURS > 0 AND XRC = 1) THEN\n  BEGIN\n    TNETTO = ") +
        cents(QStringLiteral("SNETTO_WALUTA * XKURS")) + QStringLiteral(";\n    TWARTOSC = ") +
        cents(QStringLiteral("SWART_WALUTA * XKURS")) + QStringLiteral(";\n    TPODATEK = ") +
        cents(QStringLiteral("SVAT_WALUTA * XKURS")) +
        QStringLiteral(";\n  END\n  XROBR = 2;\n  XHREJ = PREJ;\n") +
        RegisterPositionSql(QStringLiteral("REJSPRZ"), QStringLiteral("XHREJ"), QStringLiteral("XROBR"),
                            QStringLiteral("XLP_REJ")) +
        insertSql(QStringLiteral("REJSPRZ"), header, QStringLiteral("  ")) +
        QStringLiteral("  UPDATE REJMAG SET NR_DOK = :PNUMFAK, NR_PACZKI3 = :NUMER_PACZKI WHERE NR_PACZKI = "
                       ":PPACZKA;\n") +
        HistoryRowSql({QStringLiteral(":PKOD"), QStringLiteral(":PDATA_FAKTURY"), QStringLiteral(":TWARTOSC"),
                       QStringLiteral(":TNETTO"), QStringLiteral(":TPODATEK"), QStringLiteral(":PNUMFAK"),
                       QStringLiteral(":XHREJ")}));
    return s.text();
}

} // namespace

// The functions from here on give the builders above external linkage. They return the text of a
// procedure whose name, like the stock table it uses, depends on the year in the context, so a new
// year needs the procedures created again; calling them changes no data.
QString P_CREATEWZNAFA(const Context& c) {
    return invoiceFromNotes(c);
}
QString P_CREATE_PAR_WZ(const Context& c) {
    return receiptFromNote(c);
}
// The text also depends on the installation profile: the settlement item is in it or not according
// to core::SettlesCopiedDocuments at the time of this call.
QString P_KOPIUJ_DOK(const Context& c) {
    return documentCopy(c);
}
// The procedure built here works on notes already linked to their invoice, so it is to be run
// after P_CREATEWZNAFA has written NUMPOFAK.
QString P_WYCENAWZ_ZFA(const Context& c) {
    return notesValuation(c);
}
QString P_CREATE_FW_Z_MM(const Context& c) {
    return invoiceFromTransfer(c);
}

} // namespace server::trade
