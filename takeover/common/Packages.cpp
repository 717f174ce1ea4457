/*
 * Renumbers and completes taken-over rows by running Firebird EXECUTE BLOCK statements over
 * registers, stock, ledger, orders, complaints and settlements. RunPackageProcedure gets the year
 * tables through EnsureYearTables, lets PackageBlock turn a mode into text and passes it to
 * runBlock with the period and the register. RelinkMonthPackages goes from the stock lines back to
 * the registers, with a text kept in the TakeOver between calls. Both work in the year of the
 * global ActiveMonth. The year tables are looked up before the text is built, as their names and
 * column types are part of it.
 */
#include "takeover/common/Packages.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "platform/db/Error.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/Writing.h"

#include <QDir>

namespace takeover {

namespace {

// ActiveMonth is written month first, so the last four characters are the year: "032024" gives
// "2024".
QString activeYearPackages() {
    return core::g().ActiveMonth.right(4);
}

// "DECLARE VARIABLE" lines; each variable takes the type of the column it
// carries, so no value is cut on its way.
QString declare(const QList<std::pair<QString, QString>>& variables) {
    // Each pair becomes one line, such as "DECLARE VARIABLE KLUCZ INTEGER;". An empty list gives
    // an empty string.
    QString out;
    for (const auto& [name, type] : variables)
        out += QStringLiteral("DECLARE VARIABLE ") + name + u' ' + type + QStringLiteral(";\n");
    return out;
}

// The server looks the type up when it prepares the block, so the named table and column have to
// exist by then.
QString columnType(const QString& table, const QString& column) {
    return QStringLiteral("TYPE OF COLUMN ") + table + u'.' + column;
}

// Gives the package blocks the same two inputs in the same order, period first and register
// second, because runBlock binds both by position. A body that uses neither still has them;
// dropping one here would leave runBlock setting a parameter that does not exist. A plain
// statement at the end of the body has to bring its own semicolon, as END follows at once.
QString block(const QString& declarations, const QString& body) {
    return QStringLiteral("EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PREJ INTEGER = ?) AS\n") + declarations +
           QStringLiteral("BEGIN\n") + body + QStringLiteral("END");
}

// Full names of the year tables, suffix included, so that the builders below only have to insert
// them.
struct Names {
    QString maga, kama, kartas, fk;
};

// Lines that already carry their item's group, unit and kind are not
// rewritten (the stock take-over writes them with the line).
QString stockGroups(const Names& n) {
    // The first loop writes a stock line only if one of the three values differs. IS DISTINCT FROM
    // also counts NULL against a value as a difference, where <> would give NULL and skip the
    // line. The second loop has no such test and rewrites the month's lines in the KAMA table. The
    // left joins keep lines whose item has no card, and those get NULL in the copied columns.
    return block(
        declare({{"KLUCZ", "INTEGER"},
                 {"GRUPA", columnType(n.kartas, "GRUPA")},
                 {"JM", columnType(n.kartas, "JM")},
                 {"TYPASORT", columnType(n.kartas, "TYPASORT")}}),
        QStringLiteral("FOR SELECT M.KLUCZ,A.GRUPA,A.JM,A.TYPASORT FROM %1 M LEFT JOIN %3 A ON "
                       "M.ASORT=A.ASORT WHERE M.ROKMC=:PROKMC INTO :KLUCZ,:GRUPA,:JM,:TYPASORT DO BEGIN\n"
                       "  UPDATE %1 SET GRUPA_AS=:GRUPA,JM=:JM,TYPASORT=:TYPASORT WHERE KLUCZ=:KLUCZ AND "
                       "(GRUPA_AS IS DISTINCT FROM :GRUPA OR JM IS DISTINCT FROM :JM OR TYPASORT IS "
                       "DISTINCT FROM :TYPASORT);\n"
                       "END\n"
                       "FOR SELECT M.KLUCZ,A.GRUPA,A.JM FROM %2 M LEFT JOIN %3 A ON M.ASORT=A.ASORT "
                       "WHERE M.ROKMC=:PROKMC INTO :KLUCZ,:GRUPA,:JM DO BEGIN\n"
                       "  UPDATE %2 SET GRUPA_AS=:GRUPA,JM=:JM WHERE KLUCZ=:KLUCZ;\n"
                       "END\n")
            .arg(n.maga, n.kama, n.kartas));
}

// The register package to the stock lines and settlement rows of its invoice.
QString registerToStock(const Names& n, const QString& reg, bool purchase, int currentRegister) {
    // The direction is told by TYPZ and TYPS in the stock table and by ROBR in ZAPLATY, 1 for
    // purchases and 2 for sales. Both have to switch together, or a purchase's package could land
    // on a sale with the same KOD, date and number.
    const QString kinds =
        purchase ? QStringLiteral("TYPZ=1 AND TYPS=0") : QStringLiteral("TYPZ=0 AND TYPS=1");
    const QString side = purchase ? QStringLiteral("1") : QStringLiteral("2");
    // Only purchases can be narrowed to one register. With currentRegister 3 the condition is
    // added and PREJ arrives as 3; with 0, and for sales, the rows of all registers in the month
    // are read and PREJ stays unused.
    const QString oneRegister =
        purchase && currentRegister > 0 ? QStringLiteral(" AND REJ=:PREJ") : QString();
    // The stock update is held to the period, the one on ZAPLATY is not, so settlement rows take
    // the package whatever their month. A NULL in KOD, DATA_FAKTURY or NUMFAK matches nothing with
    // =, and such a register row changes no line.
    return block(
        declare({{"NR_PACZKI", "INTEGER"},
                 {"KOD", "INTEGER"},
                 {"DATA_FAKTURY", "DATE"},
                 {"NUMFAK", columnType(reg, "NUMFAK")}}),
        QStringLiteral("FOR SELECT NR_PACZKI,KOD,DATA_FAKTURY,NUMFAK FROM %1 WHERE ROKMC=:PROKMC%2 "
                       "INTO :NR_PACZKI,:KOD,:DATA_FAKTURY,:NUMFAK DO BEGIN\n"
                       "  UPDATE %3 SET NR_PACZKI=:NR_PACZKI WHERE ROKMC=:PROKMC AND %4 AND KOD=:KOD "
                       "AND DATA_FAKTURY=:DATA_FAKTURY AND NUMFAK=:NUMFAK;\n"
                       "  UPDATE ZAPLATY SET NR_PACZKI=:NR_PACZKI WHERE KOD=:KOD AND ROBR=%5 AND "
                       "DATA_FAKTURY=:DATA_FAKTURY AND NUMFAK=:NUMFAK;\n"
                       "END\n")
            .arg(reg, oneRegister, n.maga, kinds, side));
}

// The two registers are handled one after the other in a single block and share its variables. A
// ledger row is matched on REJ as well as on the invoice's fields, which keeps equal invoice
// numbers of different registers apart.
QString registersToLedger(const Names& n) {
    QString body;
    for (const QString& reg : {QStringLiteral("REJZAK"), QStringLiteral("REJSPRZ")})
        body += QStringLiteral("FOR SELECT NR_PACZKI,REJ,KOD,DATA_FAKTURY,NUMFAK FROM %1 WHERE ROKMC=:PROKMC "
                               "INTO :NR_PACZKI,:REJ,:KOD,:DATA_FAKTURY,:NUMFAK DO BEGIN\n"
                               "  UPDATE %2 SET NR_PACZKI=:NR_PACZKI WHERE ROKMC=:PROKMC AND REJ=:REJ AND "
                               "KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND NUMFAK=:NUMFAK;\n"
                               "END\n")
                    .arg(reg, n.fk);
    return block(declare({{"NR_PACZKI", "INTEGER"},
                          {"REJ", "INTEGER"},
                          {"KOD", "INTEGER"},
                          {"DATA_FAKTURY", "DATE"},
                          {"NUMFAK", columnType(n.fk, "NUMFAK")}}),
                 body);
}

// Stock lines are marked only in the given month and only with TYPS=1, while the item's card is
// marked regardless of the month. The block only sets 1: an item that no longer has CZY_ZWR=1
// keeps its earlier marks.
QString containers(const Names& n) {
    return block(declare({{"ASORT", columnType(n.kartas, "ASORT")}}),
                 QStringLiteral("FOR SELECT ASORT FROM KODYPOJ WHERE CZY_ZWR=1 INTO :ASORT DO BEGIN\n"
                                "  UPDATE %1 SET TYPP=1,TYPASORT=1 WHERE ROKMC=:PROKMC AND ASORT=:ASORT AND "
                                "TYPS=1;\n"
                                "  UPDATE %2 SET TYPASORT=1 WHERE ASORT=:ASORT;\n"
                                "END\n")
                     .arg(n.maga, n.kartas));
}

// An item's data read by a singleton select start empty for every item, so
// an item missing from the cards never takes the previous item's values.
QString complaints(const Names& n) {
    // Both loops go through their whole tables and ignore the period. The second works once per
    // distinct item and not once per row, since all rows of an item get the same card data. The
    // name is cut to 40 characters in the select because the variable holds no more, and a longer
    // value would stop the block with a truncation error.
    return block(declare({{"NR_PACZKI", "INTEGER"},
                          {"NR_DOK", columnType("REKLAMAC", "NR_DOK")},
                          {"ASORT", columnType(n.kartas, "ASORT")},
                          {"GRUPA", columnType(n.kartas, "GRUPA")},
                          {"JM", columnType(n.kartas, "JM")},
                          {"NAZWA", "VARCHAR(40)"}}),
                 QStringLiteral("FOR SELECT NR_PACZKI,NR_DOK FROM Z_REKLA INTO :NR_PACZKI,:NR_DOK DO BEGIN\n"
                                "  UPDATE REKLAMAC SET NR_PACZKI=:NR_PACZKI WHERE NR_DOK=:NR_DOK;\n"
                                "END\n"
                                "FOR SELECT DISTINCT ASORT FROM REKLAMAC INTO :ASORT DO BEGIN\n"
                                "  GRUPA=NULL; JM=NULL; NAZWA=NULL;\n"
                                "  SELECT GRUPA,JM,SUBSTRING(NAZWA FROM 1 FOR 40) FROM %1 WHERE ASORT=:ASORT "
                                "INTO :GRUPA,:JM,:NAZWA;\n"
                                "  UPDATE REKLAMAC SET NAZWA=:NAZWA,JM=:JM,GRUPA=:GRUPA WHERE ASORT=:ASORT;\n"
                                "END\n")
                     .arg(n.kartas));
}

// The EXISTS condition protects lines without a header: the subselect would find nothing for them
// and overwrite their package with NULL. Neither the period nor the register limits these updates.
QString orders() {
    // One pass over the lines in their stored order, then one over the
    // headers: the lines of an order take its header's package (of two
    // headers of one contractor, day and number, the later one's), and each
    // header the sum of its lines' values.
    return block(
        QString(),
        QStringLiteral("UPDATE ZAMSPRZ L SET NR_PACZKI=(SELECT MAX(H.NR_PACZKI) FROM ZZAMSPRZ H "
                       "WHERE H.KOD=L.KOD AND H.DATA=L.DATA AND H.NR_ZAMOW=L.NR_ZAMOW) "
                       "WHERE EXISTS(SELECT 1 FROM ZZAMSPRZ H WHERE H.KOD=L.KOD AND H.DATA=L.DATA AND "
                       "H.NR_ZAMOW=L.NR_ZAMOW);\n") +
            OrderHeaderValuesSql() + QStringLiteral(";\n"));
}

QString deliveryNotes(const Names& n) {
    // The EXISTS test is needed because a singleton select that finds nothing leaves NR_WZ as it
    // was, so a package without a row in NR_WZFA would take the number of the package before it.
    // The number found goes into NUMPOFAK and NR_DOK, both in the register and on the stock lines
    // of the package.
    return block(
        declare({{"NR_PACZKI", "INTEGER"}, {"NR_WZ", columnType("NR_WZFA", "NR_WZ")}}),
        QStringLiteral("FOR SELECT NR_PACZKI FROM REJSPRZ WHERE ROKMC=:PROKMC AND RF=4 "
                       "INTO :NR_PACZKI DO BEGIN\n"
                       "  IF (EXISTS(SELECT 1 FROM NR_WZFA WHERE NR_PACZKI=:NR_PACZKI)) THEN BEGIN\n"
                       "    SELECT FIRST 1 SKIP 0 NR_WZ FROM NR_WZFA WHERE NR_PACZKI=:NR_PACZKI "
                       "INTO :NR_WZ;\n"
                       "    UPDATE REJSPRZ SET NUMPOFAK=:NR_WZ,NR_DOK=:NR_WZ WHERE NR_PACZKI=:NR_PACZKI;\n"
                       "    UPDATE %1 SET NUMPOFAK=:NR_WZ,NR_DOK=:NR_WZ WHERE NR_PACZKI=:NR_PACZKI;\n"
                       "  END\n"
                       "END\n")
            .arg(n.maga));
}

// The KLUCZ of a row with TYP 'R' is written as KLUCZYK to the rows with the same package, item
// and invoice number, itself included. If the 'R' row has key 70 and two other rows share the
// three fields, all three end with KLUCZYK 70.
QString complaintKeys() {
    return block(declare({{"NR_PACZKI", "INTEGER"},
                          {"KLUCZ", "INTEGER"},
                          {"ASORT", columnType("REKLAMAC", "ASORT")},
                          {"NUMFAK", columnType("REKLAMAC", "NUMFAK")}}),
                 QStringLiteral("FOR SELECT NR_PACZKI,KLUCZ,ASORT,NUMFAK FROM REKLAMAC WHERE TYP='R' "
                                "INTO :NR_PACZKI,:KLUCZ,:ASORT,:NUMFAK DO BEGIN\n"
                                "  UPDATE REKLAMAC SET KLUCZYK=:KLUCZ WHERE NR_PACZKI=:NR_PACZKI AND "
                                "ASORT=:ASORT AND NUMFAK=:NUMFAK;\n"
                                "END\n"));
}

// Gives the settlement rows of one invoice a common new package number. With the generator at 500,
// the first group gets 501 and the second 502, however many rows each has. ROBR is part of the
// grouping, so a purchase and a sale with equal numbers stay separate. Generator values are not
// taken back by a rollback, so a failed run leaves a gap, and a further run numbers the groups
// anew.
QString invoiceGroups() {
    return block(declare({{"NR_PACZKI", "INTEGER"},
                          {"ROBR", "INTEGER"},
                          {"KOD", "INTEGER"},
                          {"DATA_FAKTURY", "DATE"},
                          {"NUMFAK", columnType("ZAPLATY", "NUMFAK")},
                          {"WARTOSC", "NUMERIC(18,4)"}}),
                 QStringLiteral("FOR SELECT ROBR,KOD,DATA_FAKTURY,NUMFAK,SUM(WARTOSC) FROM ZAPLATY "
                                "GROUP BY ROBR,KOD,DATA_FAKTURY,NUMFAK "
                                "INTO :ROBR,:KOD,:DATA_FAKTURY,:NUMFAK,:WARTOSC DO BEGIN\n"
                                "  NR_PACZKI=GEN_ID(GEN_KLUCZYK,1);\n"
                                "  UPDATE ZAPLATY SET NR_PACZKI=:NR_PACZKI WHERE KOD=:KOD AND ROBR=:ROBR AND "
                                "DATA_FAKTURY=:DATA_FAKTURY AND NUMFAK=:NUMFAK;\n"
                                "END\n"));
}

// Unlike stockGroups, this goes item by item. The distinct items come from the whole table, but
// only lines of the period are written, and in the KAMA table only those with TYPM=1. The
// variables are emptied before each lookup, so an item without a card clears the columns on its
// lines. An item may have one card at most, as a singleton select that returns two rows raises an
// error.
QString fillGoodsGroups(const Names& n) {
    return block(
        declare({{"ASORT", columnType(n.kartas, "ASORT")},
                 {"GRUPA", columnType(n.kartas, "GRUPA")},
                 {"JM", columnType(n.kartas, "JM")},
                 {"TYPASORT", columnType(n.kartas, "TYPASORT")}}),
        QStringLiteral("FOR SELECT DISTINCT ASORT FROM %1 INTO :ASORT DO BEGIN\n"
                       "  GRUPA=NULL; JM=NULL; TYPASORT=NULL;\n"
                       "  SELECT GRUPA,JM,TYPASORT FROM %3 WHERE ASORT=:ASORT INTO :GRUPA,:JM,:TYPASORT;\n"
                       "  UPDATE %1 SET GRUPA_AS=:GRUPA,JM=:JM,TYPASORT=:TYPASORT WHERE ROKMC=:PROKMC "
                       "AND ASORT=:ASORT;\n"
                       "END\n"
                       "FOR SELECT DISTINCT ASORT FROM %2 INTO :ASORT DO BEGIN\n"
                       "  GRUPA=NULL; JM=NULL;\n"
                       "  SELECT GRUPA,JM FROM %3 WHERE ASORT=:ASORT INTO :GRUPA,:JM;\n"
                       "  UPDATE %2 SET GRUPA_AS=:GRUPA,JM=:JM WHERE ROKMC=:PROKMC AND TYPM=1 AND "
                       "ASORT=:ASORT;\n"
                       "END\n")
            .arg(n.maga, n.kama, n.kartas));
}

// Replaces the unit codes on the item cards by the first three characters of the unit's symbol,
// first in JM and then in JM2. A unit with KOD "7" and SYMBOL "SZTUKA" turns "7" on the cards into
// "SZT".
QString unitSymbols(const Names& n) {
    QString body;
    for (const QString& column : {QStringLiteral("JM"), QStringLiteral("JM2")})
        body += QStringLiteral("FOR SELECT KOD,SYMBOL FROM JM INTO :KOD,:SYMBOL DO BEGIN\n"
                               "  MJM=SUBSTRING(SYMBOL FROM 1 FOR 3);\n"
                               "  UPDATE %1 SET %2=:MJM WHERE %2=:KOD;\n"
                               "END\n")
                    .arg(n.kartas, column);
    // Has to stay last: the loops above find the cards by the old codes, and changing KOD earlier
    // would leave them nothing to match.
    body += QStringLiteral("UPDATE JM SET KOD=SUBSTRING(SYMBOL FROM 1 FOR 3);\n");
    return block(declare({{"KOD", "VARCHAR(3)"}, {"SYMBOL", "VARCHAR(10)"}, {"MJM", "VARCHAR(3)"}}), body);
}

// Runs one package block in the transaction of the save that SaveItem provides; the result is
// SaveItem's.
bool runBlock(TakeOver& t, const QString& text, const QString& period, int reg) {
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        fb::Query q(db, tr);
        // The names with a colon are the block's own variables and not parameters of the query, so
        // parameter checking is switched off. The two question marks are filled by position, 0 for
        // PROKMC and 1 for PREJ, in the order set by block().
        q.setParamCheck(false);
        q.setSql(text);
        q.setParam(0, period);
        q.setParam(1, reg);
        q.execute();
    });
}

} // namespace

// Sums the lines that share the header's KOD, DATA and NR_ZAMOW. A header without lines gets NULL
// and not 0, because SUM over no rows is NULL. The text ends without a semicolon, so it can also
// be run by itself; orders() adds one to place it in its block.
QString OrderHeaderValuesSql() {
    return QStringLiteral("UPDATE ZZAMSPRZ H SET WARTOSC=(SELECT SUM(L.WARTOSC) FROM ZAMSPRZ L "
                          "WHERE L.KOD=H.KOD AND L.DATA=H.DATA AND L.NR_ZAMOW=H.NR_ZAMOW)");
}

// Year first, unlike ActiveMonth: month 3 in the active year 2024 gives "2024.03". The leading
// zero matters, since ROKMC is compared with this text as a whole, and PROKMC has room for exactly
// these seven characters.
QString PackagePeriod(int month) {
    return activeYearPackages() + u'.' + QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
}

// Builds text only and touches no database. The ledger table has its own year, because the
// financial year is worked out separately from the calendar year of the stock tables. A mode
// without a case gives an empty string, on which RunPackageProcedure returns false without running
// anything, so a new mode needs its case here.
QString PackageBlock(int mode, const QString& year, const QString& ledgerYear, int currentRegister) {
    const Names n{QStringLiteral("MAGA") + year, QStringLiteral("KAMA") + year,
                  QStringLiteral("KARTAS") + year, QStringLiteral("FK_") + ledgerYear};
    switch (mode) {
    case package::StockGroups:
        return stockGroups(n);
    case package::SalesToStock:
        return registerToStock(n, QStringLiteral("REJSPRZ"), false, currentRegister);
    case package::PurchaseToStock:
        return registerToStock(n, QStringLiteral("REJZAK"), true, currentRegister);
    case package::RegistersToLedger:
        return registersToLedger(n);
    case package::Containers:
        return containers(n);
    case package::Complaints:
        return complaints(n);
    case package::Orders:
        return orders();
    case package::DeliveryNotes:
        return deliveryNotes(n);
    case package::ComplaintKeys:
        return complaintKeys();
    case package::InvoiceGroups:
        return invoiceGroups();
    case package::FillGoodsGroups:
        return fillGoodsGroups(n);
    case package::UnitSymbolsToCodes:
        return unitSymbols(n);
    default:
        return {};
    }
}

// Takes packages from the stock lines back into the sales, purchase and stock registers, in this
// order and in one block. Only the year is fixed in the text; the month is a parameter, so the
// same text serves each month of that year.
QString RelinkBlock(const QString& year) {
    const QString maga = QStringLiteral("MAGA") + year;
    QString body;
    // Sales and purchase registers: the package of the first stock line of
    // the same invoice (cancelled invoices: of its cancelling line).
    for (const bool purchase : {false, true}) {
        const QString reg = purchase ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
        // Purchases are matched by KOMPUTER too: it is read into RPACZKA and compared with
        // KOMPUTER of the stock line. The pieces kept, into and station belong together, since a
        // column selected without a variable in the INTO list makes the block invalid. For sales
        // all three are empty.
        const QString kept = purchase ? QStringLiteral(",KOMPUTER") : QString();
        const QString into = purchase ? QStringLiteral(",:RPACZKA") : QString();
        const QString typz0 = purchase ? QStringLiteral("1") : QStringLiteral("0");
        const QString typs0 = purchase ? QStringLiteral("0") : QStringLiteral("1");
        // A cancelling line carries -1 where the normal line has 1: for purchases in TYPZ, for
        // sales in TYPS.
        const QString typz1 = purchase ? QStringLiteral("-1") : QStringLiteral("0");
        const QString typs1 = purchase ? QStringLiteral("0") : QStringLiteral("-1");
        const QString station = purchase ? QStringLiteral(" AND KOMPUTER=:RPACZKA") : QString();
        const QString match = QStringLiteral("ROKMC=:ROKMC AND KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND "
                                             "NUMFAK=:NUMFAK AND REJ=:REJ") +
                              station;
        // PPACZKA is set to 0 for each row, since a select that finds no line leaves the variable
        // unchanged and the previous invoice's package would be written. With ANUL 0 the first
        // select runs, with 1 the second, with another value neither. A result of 0 or NULL leaves
        // the register row as it is.
        body +=
            QStringLiteral("FOR SELECT ROKMC,NR_PACZKI,KOD,DATA_FAKTURY,NUMFAK,ANUL,REJ%1 FROM %2 "
                           "WHERE ROKMC=:PROKMC INTO :ROKMC,:NR_PACZKI,:KOD,:DATA_FAKTURY,:NUMFAK,:ANUL,"
                           ":REJ%3 DO BEGIN\n"
                           "  PPACZKA=0;\n"
                           "  IF (ANUL=0) THEN SELECT FIRST 1 NR_PACZKI FROM %4 WHERE TYPZ=%5 AND TYPS=%6 "
                           "AND %9 INTO :PPACZKA;\n"
                           "  IF (ANUL=1) THEN SELECT FIRST 1 NR_PACZKI FROM %4 WHERE TYPZ=%7 AND TYPS=%8 "
                           "AND %9 INTO :PPACZKA;\n"
                           "  IF (COALESCE(PPACZKA,0)>0) THEN UPDATE %2 SET NR_PACZKI=:PPACZKA WHERE "
                           "NR_PACZKI=:NR_PACZKI;\n"
                           "END\n")
                .arg(kept, reg, into, maga, typz0, typs0, typz1, typs1, match);
    }
    // Stock registers: a row takes its document's package unless another row
    // already holds that package (the register's key).
    body +=
        QStringLiteral("FOR SELECT ROKMC,NR_PACZKI,MAGAZYN,RODZ_DOK,NUMFAK,DATA_DWP,KIERUNEK,ROBR,NR_DOK "
                       "FROM REJMAG WHERE ROKMC=:PROKMC INTO :ROKMC,:NR_PACZKI,:MAGAZYN,:RODZ_DOK,:NUMFAK,"
                       ":DATA_DWP,:KIERUNEK,:ROBR,:NR_DOK DO BEGIN\n"
                       "  PPACZKA=0;\n"
                       "  SELECT FIRST 1 NR_PACZKI FROM %1 WHERE ROKMC=:ROKMC AND MAGAZYN=:MAGAZYN AND "
                       "RODZ_DOK=:RODZ_DOK AND NUMFAK=:NUMFAK AND DATA_DWP=:DATA_DWP AND KIERUNEK=:KIERUNEK "
                       "AND ROBR=:ROBR AND NR_DOK=:NR_DOK INTO :PPACZKA;\n"
                       "  IF (COALESCE(PPACZKA,0)>0 AND PPACZKA<>NR_PACZKI) THEN BEGIN\n"
                       "    IF (NOT EXISTS(SELECT 1 FROM REJMAG WHERE NR_PACZKI=:PPACZKA)) THEN\n"
                       "      UPDATE REJMAG SET NR_PACZKI=:PPACZKA WHERE NR_PACZKI=:NR_PACZKI;\n"
                       "  END\n"
                       "END\n")
            .arg(maga);
    // The loops share these variables, so each INTO list has to fill what its own conditions
    // compare; a value left over from the loop before would be used otherwise.
    const QString declarations = declare({{"ROKMC", "VARCHAR(7)"},
                                          {"NR_PACZKI", "INTEGER"},
                                          {"PPACZKA", "INTEGER"},
                                          {"RPACZKA", "INTEGER"},
                                          {"KOD", "INTEGER"},
                                          {"DATA_FAKTURY", "DATE"},
                                          {"NUMFAK", columnType(maga, "NUMFAK")},
                                          {"ANUL", "INTEGER"},
                                          {"REJ", "INTEGER"},
                                          {"MAGAZYN", columnType(maga, "MAGAZYN")},
                                          {"RODZ_DOK", columnType("REJMAG", "RODZ_DOK")},
                                          {"DATA_DWP", "DATE"},
                                          {"KIERUNEK", columnType(maga, "KIERUNEK")},
                                          {"ROBR", "INTEGER"},
                                          {"NR_DOK", columnType(maga, "NR_DOK")}});
    // One parameter only, unlike block(), as no condition here uses PREJ. The text therefore
    // cannot go through runBlock, which sets two.
    return QStringLiteral("EXECUTE BLOCK (PROKMC VARCHAR(7) = ?) AS\n") + declarations +
           QStringLiteral("BEGIN\n") + body + QStringLiteral("END");
}

bool RunPackageProcedure(TakeOver& t, int mode, int month) {
    const QString y = activeYearPackages();
    // Stored in t, so the caller's object is changed even if the run then fails. Month 3 in the
    // active year 2024 asks for the financial year of "032024"; with a month below 1 the active
    // month decides.
    t.LedgerYear = month < 1 ? core::FinancialYearOf(core::g().ActiveMonth)
                             : core::FinancialYearOf(QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')) + y);
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    QString year, ledgerYear;
    try {
        year = EnsureYearTables(t, y,
                                {QStringLiteral("MAGA"), QStringLiteral("KAMA"), QStringLiteral("KARTAS")});
        // Only RegistersToLedger uses the FK_ table, so only that mode has it looked up. The other
        // modes pass the plain year, and the name made from it does not get into their text. An
        // invalid_argument from either lookup ends the run before any block is executed.
        ledgerYear = mode == package::RegistersToLedger
                         ? EnsureYearTables(t, t.LedgerYear, {QStringLiteral("FK_")})
                         : t.LedgerYear;
    } catch (const std::invalid_argument&) {
        return false;
    }
    const QString text = PackageBlock(mode, year, ledgerYear, t.CurrentRegister);
    if (text.isEmpty()) return false;
    return runBlock(t, text, PackagePeriod(month), t.CurrentRegister);
}

// Builds the text once and reuses it for further months, changing only the period. Gives false if
// the lookup of the stock table throws invalid_argument, otherwise the result of SaveItem.
bool RelinkMonthPackages(TakeOver& t, int month) {
    ++t.RelinkProcedureBuilt;
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    // The first call builds the text even if one is present. The test for an empty text covers a
    // first call that ended in the return below: the counter is then 2 at the next call, but there
    // is still nothing to run. The text names the stock table of the year it was built for, so
    // clearing RelinkText has it built anew for the year then active.
    if (t.RelinkProcedureBuilt == 1 || t.RelinkText.isEmpty()) {
        QString year;
        try {
            year = EnsureYearTables(t, activeYearPackages(), {QStringLiteral("MAGA")});
        } catch (const std::invalid_argument&) {
            return false;
        }
        t.RelinkText = RelinkBlock(year);
        const QString folder = t.ProgramFolder.isEmpty() ? core::ParamStore().ProgramDir() : t.ProgramFolder;
        const QString path = QDir(folder).filePath(QStringLiteral("pro.sql"));
        QString error;
        // The block is run from RelinkText in memory and not from pro.sql, so a failed write is
        // only reported and the relinking goes on.
        if (!core::writeFileAtomically(path, t.RelinkText.toUtf8(), &error))
            core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + path + u'\n' + error);
    }
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        fb::Query q(db, tr);
        // As in runBlock, the colon names belong to the block; PROKMC is the one value to set.
        q.setParamCheck(false);
        q.setSql(t.RelinkText);
        q.setParam(0, PackagePeriod(month));
        q.execute();
    });
}

} // namespace takeover
