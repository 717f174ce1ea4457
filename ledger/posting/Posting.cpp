// The posting blocks: register-row documents (purchase and sales registers)
// and ledger-line documents (cash, additional registers, notes). Chosen
// documents reach a block as one parameter per value; long choices run in
// several blocks, each of which rebuilds the same sums.
#include "ledger/posting/Posting.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <algorithm>

namespace ledger::posting {

namespace {

// Values of a choice per block: well inside the server's message size.
constexpr int kChosenPerBlock = 200;

// Table names of one fiscal year. They are pasted into SQL text rather than bound as parameters,
// so an instance has to come from namesOf, which builds them from a checked year.
struct Names {
    QString fk, mies, ksgl;
};

// A checked year "2024" gives FK_2024, FKMIES2024 and KS_GL2024. Note that the first has an
// underscore before the year and the other two do not.
Names namesOf(fb::Database& db, fb::Transaction& tr, const QString& year) {
    const QString y = core::checkedYear(db, tr, year);
    // The results of these two calls are dropped: they are made for the check alone, one for each
    // further table family whose name is built from the year below.
    core::checkedYear(db, tr, y, QStringLiteral("FKMIES"));
    core::checkedYear(db, tr, y, QStringLiteral("KS_GL"));
    return {QStringLiteral("FK_") + y, QStringLiteral("FKMIES") + y, QStringLiteral("KS_GL") + y};
}

// True for a line of alias a on an account that is off-balance in the period.
QString offBalance(const Names& n, const QString& a) {
    // The text refers to :PROKMC, so it works only inside a block that declares that parameter.
    // Being an EXISTS on a subquery aliased M, it can stand in a WHERE, an IIF or an UPDATE, but
    // the outer alias must not be M.
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 M WHERE M.ROKMC = :PROKMC AND M.KONTO = %2.KONTO "
                          "AND M.TYP = 'P')")
        .arg(n.mies, a);
}

// Opens the block with four fixed parameters followed by the choice. For two chosen INTEGER values
// it adds ", P0 INTEGER = ?, P1 INTEGER = ?". runBlock binds by position, so a change of order or
// number here has to be made there too.
QString header(int chosen, const QString& chosenType) {
    QString h = QStringLiteral("EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PREJ INTEGER = ?, PTRYB INTEGER = ?, "
                               "PODKS INTEGER = ?");
    for (int i = 0; i < chosen; ++i)
        h += QStringLiteral(", P%1 %2 = ?").arg(i).arg(chosenType);
    return h + QStringLiteral(") AS\n");
}

// "IF (expr IN (:P0, ...)) THEN BRAC = 1;" or nothing for an empty choice.
QString chosenTest(int chosen, const QString& expr) {
    // An empty IN () is not valid SQL, so no test is written at all. BRAC then keeps the 0 set
    // just before it, and a chosen-only run without a choice marks no document by the walk.
    if (chosen == 0) return QString();
    QStringList p;
    for (int i = 0; i < chosen; ++i)
        p << QStringLiteral(":P%1").arg(i);
    // With two values and the expression PACZKA the line reads "IF (PACZKA IN (:P0, :P1)) THEN
    // BRAC = 1;". The names must match those declared by header.
    return QStringLiteral("      IF (%1 IN (%2)) THEN BRAC = 1;\n").arg(expr, p.join(QStringLiteral(", ")));
}

// Rebuild of the register month's general-ledger sums from its posted lines;
// left out when every document is being unposted.
QString rebuildSums(const Names& n) {
    // Has to follow both deleteSums and the marking, since it reads the KSIEGOWANE flags as they
    // then stand. It sums the register month's posted lines of kind '1' whatever the choice was.
    // Off-balance accounts are passed over in the account sums and in TWN and TMA alike.
    // P_AKTFKSUREJ is called even when no line is posted, then with zero totals. The mid(5) cuts
    // "KS_GL" off the table name, so KS_GL2024 gives the procedure name P_AKTKS_GL2024.
    return QStringLiteral(
               "  IF (NOT (PTRYB = 0 AND PODKS = 1)) THEN\n"
               "  BEGIN\n"
               "    TWN = 0; TMA = 0;\n"
               "    FOR SELECT F.KONTO, ROUND(SUM(COALESCE(F.KWOTA_WN, 0)), 2), "
               "ROUND(SUM(COALESCE(F.KWOTA_MA, 0)), 2)\n"
               "      FROM %1 F WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.TYP_FK = '1'\n"
               "        AND F.KSIEGOWANE = 'T'\n"
               "      GROUP BY F.KONTO INTO :KONTO, :SWN, :SMA\n"
               "    DO\n"
               "      IF (NOT EXISTS (SELECT 1 FROM %3 M WHERE M.ROKMC = :PROKMC AND M.KONTO = :KONTO\n"
               "          AND M.TYP = 'P')) THEN\n"
               "      BEGIN\n"
               "        EXECUTE PROCEDURE P_AKTKS_GL%2 (:PROKMC, :PREJ, :KONTO, :SWN, :SMA, 0);\n"
               "        TWN = TWN + SWN; TMA = TMA + SMA;\n"
               "      END\n"
               "    EXECUTE PROCEDURE P_AKTFKSUREJ (:PROKMC, :PREJ, 0, :TWN, :TMA, 0);\n"
               "  END\n")
        .arg(n.fk, n.ksgl.mid(5), n.mies);
}

// Variables shared by both kinds of block and by rebuildSums, which declares none of its own.
// KONTO takes its type from the global setting, so that account numbers fit whatever length is
// configured. Amounts keep four decimals here; the comparisons round to two.
QString commonDeclarations() {
    return QStringLiteral("DECLARE VARIABLE KONTO %1;\n"
                          "DECLARE VARIABLE BRAC INTEGER;\n"
                          "DECLARE VARIABLE SWN NUMERIC(18,4);\n"
                          "DECLARE VARIABLE SMA NUMERIC(18,4);\n"
                          "DECLARE VARIABLE TWN NUMERIC(18,4);\n"
                          "DECLARE VARIABLE TMA NUMERIC(18,4);\n"
                          "DECLARE VARIABLE LICZONA INTEGER;\n")
        .arg(core::g().AccountNumberType);
}

// Clears the register month's sums before the marks change, and rebuildSums writes them again at
// the end of the same block. When every document is unposted the rebuild is skipped, and this
// deletion is then the whole update of the sums.
QString deleteSums(const Names& n) {
    return QStringLiteral("  DELETE FROM %1 WHERE ROKMC = :PROKMC AND REJ = :PREJ;\n"
                          "  DELETE FROM FKSUREJ WHERE ROKMC = :PROKMC AND REJ = :PREJ;\n")
        .arg(n.ksgl);
}

// Block for documents that have a row in a register table and their ledger lines in FK, tied
// together by NR_PACZKI. It walks the rows of the register month, decides for each whether it is
// handled (BRAC), tests its lines and writes the same mark to row and lines.
QString rowBlock(const Names& n, const QString& table, int chosen) {
    QString s = header(chosen, QStringLiteral("INTEGER")) + commonDeclarations() +
                QStringLiteral("DECLARE VARIABLE PACZKA INTEGER;\n"
                               "DECLARE VARIABLE KS VARCHAR(1);\n"
                               "DECLARE VARIABLE ZNAK CHAR(1);\n"
                               "BEGIN\n") +
                deleteSums(n);
    // BRAC starts at 1, which is the answer for PTRYB 0. PTRYB 1 drops rows already marked 'T',
    // and PTRYB 2 drops everything until the choice test puts a row back. COALESCE makes a row
    // with a null mark count as unposted.
    s += QStringLiteral("  FOR SELECT NR_PACZKI, KSIEGOWANE FROM %1 WHERE ROKMC = :PROKMC AND REJ = :PREJ\n"
                        "    INTO :PACZKA, :KS\n"
                        "  DO BEGIN\n"
                        "    BRAC = 1;\n"
                        "    IF (PTRYB = 1 AND COALESCE(KS, '') = 'T') THEN BRAC = 0;\n"
                        "    IF (PTRYB = 2) THEN\n"
                        "    BEGIN\n"
                        "      BRAC = 0;\n")
             .arg(table);
    // This goes inside the PTRYB = 2 branch left open above. A handled document starts from a
    // blank mark, which unposting writes as it is. Posting turns it into 'T' on equal sums: lines
    // of 100.00/0, 0/60.00 and 0/40.00 give 100.00 on both sides. A package without lines on
    // balance accounts has null sums and so stays unposted.
    s += chosenTest(chosen, QStringLiteral("PACZKA"));
    // An empty amount makes the document's sum empty: it stays unposted.
    // A document that fails the test is unmarked on its lines as on its row.
    s += QStringLiteral("    END\n"
                        "    IF (BRAC = 1) THEN\n"
                        "    BEGIN\n"
                        "      ZNAK = ' ';\n"
                        "      IF (PODKS = 0) THEN\n"
                        "      BEGIN\n"
                        "        SWN = NULL; SMA = NULL;\n"
                        "        SELECT IIF(COUNT(*) = COUNT(F.KWOTA_WN), ROUND(SUM(F.KWOTA_WN), 2), NULL),\n"
                        "               IIF(COUNT(*) = COUNT(F.KWOTA_MA), ROUND(SUM(F.KWOTA_MA), 2), NULL)\n"
                        "          FROM %1 F WHERE F.NR_PACZKI = :PACZKA AND F.REJ = :PREJ AND NOT %2\n"
                        "          INTO :SWN, :SMA;\n"
                        "        IF (SWN IS NOT NULL AND SMA IS NOT NULL AND SWN = SMA) THEN ZNAK = 'T';\n"
                        "      END\n"
                        "      UPDATE %1 SET KSIEGOWANE = :ZNAK WHERE NR_PACZKI = :PACZKA;\n"
                        "      UPDATE %3 SET KSIEGOWANE = :ZNAK WHERE NR_PACZKI = :PACZKA;\n"
                        "    END\n"
                        "  END\n")
             .arg(n.fk, offBalance(n, QStringLiteral("F")), table);
    // Lines of kind 8 of the register month balance among themselves.
    s += QStringLiteral(
             "  SELECT ROUND(SUM(COALESCE(F.KWOTA_WN, 0)), 2), ROUND(SUM(COALESCE(F.KWOTA_MA, 0)), 2)\n"
             "    FROM %1 F WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.TYP_FK = '1'\n"
             "      AND F.RODZ_REK = 8 AND NOT %2 INTO :SWN, :SMA;\n"
             "  IF (COALESCE(SWN, 0) = COALESCE(SMA, 0)) THEN\n"
             "    UPDATE %1 SET KSIEGOWANE = 'T' WHERE ROKMC = :PROKMC AND REJ = :PREJ "
             "AND TYP_FK = '1' AND RODZ_REK = 8;\n")
             .arg(n.fk, offBalance(n, QStringLiteral("F")));
    // The sums come last because they must include the marks just written, those of the kind 8
    // lines among them.
    return s + rebuildSums(n) + QStringLiteral("END");
}

// Marks (mark is 'T' or ' ') every line of the document PDATA/PNR: a
// numbered document by its number, lines without number by their date. The
// conditions name the columns bare (trailing blanks do not count in a
// comparison), so that the register-document index serves each document.
QString markDocument(const Names& n, const QString& mark) {
    // PNR is never null here, as the walk turns a missing number into ''. DATA is compared with a
    // separate null test because NULL = NULL is not true in SQL, and undated documents would
    // otherwise be missed. Neither UPDATE filters by TYP_FK, so lines of other kinds take the mark
    // of their document, as they do in markNumberedDocuments.
    return QStringLiteral(
               "        IF (PNR <> '') THEN\n"
               "          UPDATE %1 SET KSIEGOWANE = '%2' WHERE ROKMC = :PROKMC AND REJ = :PREJ\n"
               "            AND NR_DOWODU = :PNR AND (DATA = :PDATA OR (DATA IS NULL AND :PDATA IS NULL));\n"
               "        ELSE\n"
               "          UPDATE %1 SET KSIEGOWANE = '%2' WHERE ROKMC = :PROKMC AND REJ = :PREJ\n"
               "            AND (NR_DOWODU IS NULL OR NR_DOWODU = '')\n"
               "            AND (DATA = :PDATA OR (DATA IS NULL AND :PDATA IS NULL));\n")
        .arg(n.fk, mark);
}

// A numbered document was already marked by markNumberedDocuments unless
// only chosen documents are handled, or when posting only the unposted ones:
// there a document that fails its test leaves the next one due, which the
// ordered walk alone can see.
QString finishDocument(const Names& n) {
    // The text is placed twice in lineBlock: where the walk meets a new document and after the
    // loop. It works on the document held in PDATA, PNR, SWN and SMA. LICZONA = 1 demands at least
    // one counted line, since empty sums 0 = 0 would pass as balanced. DUE is cleared only after a
    // successful test, which is how a failed document passes it on.
    return QStringLiteral("    IF (PODKS = 0) THEN\n"
                          "    BEGIN\n"
                          "      IF (LICZONA = 1 AND DUE = 1 AND ROUND(SWN, 2) = ROUND(SMA, 2)) THEN\n"
                          "      BEGIN\n"
                          "        IF (PTRYB <> 0 OR PNR = '') THEN\n"
                          "        BEGIN\n") +
           markDocument(n, QStringLiteral("T")) +
           QStringLiteral("        END\n"
                          "        DUE = 0;\n"
                          "      END\n"
                          "    END\n"
                          "    ELSE IF (LICZONA = 1 AND (PTRYB = 2 OR PNR = '')) THEN\n"
                          "    BEGIN\n") +
           markDocument(n, QStringLiteral(" ")) + QStringLiteral("    END\n");
}

// Marks the numbered documents that the ordered walk would mark one by one:
// posting every document, each balanced one; posting the unposted ones, each
// balanced one with an unposted line of its own; unposting (both), every
// one. The sums of a document (its lines of kind '1' off the off-balance
// accounts) come from one pass over the register month; the lines are then
// changed in their physical order, and those already carrying the mark are
// left as they are.
QString markNumberedDocuments(const Names& n) {
    // The join below looks for an off-balance entry of the line's account, so a null M.KONTO means
    // that none was found and the line takes part in the test.
    const QString counted = QStringLiteral("F.TYP_FK = '1' AND M.KONTO IS NULL");
    // A window instead of GROUP BY keeps each line as a row of its own with its record key, while
    // carrying the sums of the whole document. Lines with a null date fall into one partition per
    // number.
    const QString perDocument = QStringLiteral(" OVER (PARTITION BY F.DATA, F.NR_DOWODU)");
    return QStringLiteral(
               "    IF (PTRYB <> 2) THEN\n"
               "      FOR SELECT S.K FROM (\n"
               "          SELECT F.RDB$DB_KEY AS K, F.KSIEGOWANE AS KS,\n"
               "            ROUND(SUM(IIF(%3, COALESCE(F.KWOTA_WN, 0), 0))%4, 2) AS SW,\n"
               "            ROUND(SUM(IIF(%3, COALESCE(F.KWOTA_MA, 0), 0))%4, 2) AS SM,\n"
               "            MAX(IIF(%3, 1, 0))%4 AS LICZ,\n"
               "            MAX(IIF(%3 AND COALESCE(F.KSIEGOWANE, 'X') <> 'T', 1, 0))%4 AS WLASNE\n"
               "          FROM %1 F LEFT JOIN %2 M ON M.ROKMC = :PROKMC AND M.KONTO = F.KONTO AND M.TYP = "
               "'P'\n"
               "          WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.NR_DOWODU <> '') S\n"
               "        WHERE S.LICZ = 1 AND (:PODKS = 1 OR (S.SW = S.SM AND (:PTRYB = 0 OR S.WLASNE = 1)))\n"
               "          AND S.KS IS DISTINCT FROM IIF(:PODKS = 1, ' ', 'T')\n"
               "        ORDER BY S.K\n"
               "        INTO :DK\n"
               "      DO\n"
               "        UPDATE %1 SET KSIEGOWANE = IIF(:PODKS = 1, ' ', 'T') WHERE RDB$DB_KEY = :DK;\n")
        .arg(n.fk, n.mies, counted, perDocument);
}

// Block for documents that exist as ledger lines alone. The register's type picks the unit that
// must balance: the whole month for 'NW', each date for 'DD', otherwise each document by date and
// number.
QString lineBlock(const Names& n, int chosen) {
    // This one type serves the choice parameters and the NR and PNR variables, so that chosen
    // numbers and numbers read from the lines are compared alike.
    const QString nrType = core::g().InvoiceNumberType.trimmed();
    const QString off = offBalance(n, QStringLiteral("F"));
    QString s = header(chosen, nrType) + commonDeclarations() +
                QStringLiteral("DECLARE VARIABLE RTYP VARCHAR(5);\n"
                               "DECLARE VARIABLE DATA DATE;\n"
                               "DECLARE VARIABLE PDATA DATE;\n"
                               "DECLARE VARIABLE NR %1;\n"
                               "DECLARE VARIABLE PNR %1;\n"
                               "DECLARE VARIABLE WN NUMERIC(18,4);\n"
                               "DECLARE VARIABLE MA NUMERIC(18,4);\n"
                               "DECLARE VARIABLE KS VARCHAR(1);\n"
                               "DECLARE VARIABLE POZA INTEGER;\n"
                               "DECLARE VARIABLE PIERWSZY INTEGER;\n"
                               "DECLARE VARIABLE DUE INTEGER;\n"
                               "DECLARE VARIABLE DK CHAR(8) CHARACTER SET OCTETS;\n"
                               "BEGIN\n")
                    .arg(nrType) +
                deleteSums(n);
    // A missing register or a null type becomes '' and takes the document path. For 'NW' and 'DD'
    // neither PTRYB nor the choice is looked at: the register month is handled whole, and a unit
    // that does not balance keeps the marks it had. On the document path the numbered documents
    // are marked in bulk first. The walk then reads all lines for PTRYB 2 and for posting with
    // PTRYB 1, and otherwise just the lines without a number.
    s +=
        QStringLiteral(
            "  RTYP = NULL;\n"
            "  SELECT FIRST 1 TRIM(TYP) FROM REJESTRY WHERE REJ = :PREJ INTO :RTYP;\n"
            "  RTYP = COALESCE(RTYP, '');\n"
            "  IF (RTYP = 'NW' OR RTYP = 'DD') THEN\n"
            "  BEGIN\n"
            "    IF (PODKS = 1) THEN\n"
            "      UPDATE %1 SET KSIEGOWANE = ' ' WHERE ROKMC = :PROKMC AND REJ = :PREJ AND TYP_FK = '1';\n"
            "    ELSE IF (RTYP = 'NW') THEN\n"
            "    BEGIN\n"
            "      SELECT COUNT(*), ROUND(SUM(COALESCE(F.KWOTA_WN, 0)), 2), "
            "ROUND(SUM(COALESCE(F.KWOTA_MA, 0)), 2)\n"
            "        FROM %1 F WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.TYP_FK = '1' AND NOT %2\n"
            "        INTO :LICZONA, :SWN, :SMA;\n"
            "      IF (LICZONA > 0 AND SWN = SMA) THEN\n"
            "        UPDATE %1 SET KSIEGOWANE = 'T' WHERE ROKMC = :PROKMC AND REJ = :PREJ AND TYP_FK = '1';\n"
            "    END\n"
            "    ELSE\n"
            "      FOR SELECT F.DATA, COUNT(*), ROUND(SUM(COALESCE(F.KWOTA_WN, 0)), 2), "
            "ROUND(SUM(COALESCE(F.KWOTA_MA, 0)), 2)\n"
            "        FROM %1 F WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.TYP_FK = '1' AND NOT %2\n"
            "        GROUP BY F.DATA INTO :DATA, :LICZONA, :SWN, :SMA\n"
            "      DO\n"
            "        IF (LICZONA > 0 AND SWN = SMA) THEN\n"
            "          UPDATE %1 SET KSIEGOWANE = 'T' WHERE ROKMC = :PROKMC AND REJ = :PREJ "
            "AND DATA = :DATA;\n"
            "  END\n"
            "  ELSE\n"
            "  BEGIN\n"
            "%3"
            "    PIERWSZY = 1; SWN = 0; SMA = 0; LICZONA = 0; DUE = 0;\n"
            "    FOR SELECT F.DATA, COALESCE(TRIM(TRAILING FROM F.NR_DOWODU), ''), COALESCE(F.KWOTA_WN, 0),\n"
            "        COALESCE(F.KWOTA_MA, 0), COALESCE(F.KSIEGOWANE, 'X'), IIF(%2, 1, 0)\n"
            "      FROM %1 F WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.TYP_FK = '1'\n"
            "        AND (:PTRYB = 2 OR (:PTRYB = 1 AND :PODKS = 0) OR COALESCE(F.NR_DOWODU, '') = '')\n"
            "      ORDER BY F.DATA, F.NR_DOWODU, F.KONTO\n"
            "      INTO :DATA, :NR, :WN, :MA, :KS, :POZA\n"
            "    DO BEGIN\n"
            "      BRAC = 1;\n"
            "      IF (PTRYB = 2) THEN\n"
            "      BEGIN\n"
            "        BRAC = 0;\n")
            .arg(n.fk, off, markNumberedDocuments(n));
    // The choice is matched by number alone, so one number used on two dates brings in both
    // documents. An empty chosen value matches the lines without a number, because NR is '' for
    // them.
    s += QStringLiteral("  ") + chosenTest(chosen, QStringLiteral("NR"));
    // Lines with POZA = 1 are passed over completely, so they neither add to a sum nor end a
    // document. PIERWSZY guards the first line, when there is no previous document to finish. The
    // test NR = '' ends the previous document at every line without a number, so such lines are
    // never added together.
    s += QStringLiteral(
        "      END\n"
        "      IF (POZA = 0) THEN\n"
        "      BEGIN\n"
        "        IF (PTRYB = 0) THEN DUE = 1;\n"
        "        IF (PIERWSZY = 0 AND (DATA IS DISTINCT FROM PDATA OR NR <> PNR OR NR = '')) THEN\n"
        "        BEGIN\n");
    // The previous document must be finished here, while PDATA and PNR still name it and before
    // its sums are set to zero.
    s += finishDocument(n);
    // PDATA and PNR move on only after the previous document is finished. Lines outside the
    // handled scope leave LICZONA at 0, so their document is later neither posted nor unposted. KS
    // was read with 'X' for null, so an unmarked line makes the document due.
    s += QStringLiteral("          SWN = 0; SMA = 0; LICZONA = 0;\n"
                        "        END\n"
                        "        PIERWSZY = 0; PDATA = DATA; PNR = NR;\n"
                        "        IF (BRAC = 1) THEN\n"
                        "        BEGIN\n"
                        "          SWN = SWN + WN; SMA = SMA + MA; LICZONA = 1;\n"
                        "          IF (KS <> 'T') THEN DUE = 1;\n"
                        "        END\n"
                        "      END\n"
                        "    END\n");
    // The last document has no following line to trigger its test, so it is finished after the
    // loop. If the walk read nothing, LICZONA is still 0 and this does nothing.
    s += finishDocument(n);
    // Lines on off-balance accounts take no part in the test and are always posted.
    s += QStringLiteral("    IF (EXISTS (SELECT 1 FROM %3 M WHERE M.ROKMC = :PROKMC AND M.TYP = 'P')) THEN\n"
                        "      UPDATE %1 F SET KSIEGOWANE = 'T' WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ "
                        "AND F.TYP_FK = '1' AND %2;\n"
                        "  END\n")
             .arg(n.fk, off, n.mies);
    // Off-balance lines have just been marked 'T' as well. That does not disturb the sums, because
    // rebuildSums checks each account again and passes over the off-balance ones.
    return s + rebuildSums(n) + QStringLiteral("END");
}

// The SQL must have been built for exactly chosen.size() values, since the number of parameters is
// fixed in its header.
void runBlock(fb::Database& db, fb::Transaction& tr, const QString& sql, const RegisterRun& run,
              const QList<fb::Value>& chosen) {
    fb::Query q(db, tr);
    // Set before the text is given: the block is full of :NAME references to its own variables,
    // which must not be taken for query parameters. The ? marks are bound by position instead.
    q.setParamCheck(false);
    q.setSql(sql);
    q.setParam(0, run.period);
    q.setParam(1, run.registerNo);
    // The numeric values of Scope are part of the SQL, which compares PTRYB with 0 (every
    // document), 1 (the unposted ones) and 2 (the chosen ones). Renumbering the enum would change
    // what the blocks do.
    q.setParam(2, static_cast<int>(run.scope));
    q.setParam(3, run.unpost ? 1 : 0);
    // Positions 0 to 3 are the fixed parameters of header, so the choice starts at 4.
    for (int i = 0; i < chosen.size(); ++i)
        q.setParam(4 + i, chosen.at(i));
    q.execute();
}

// Any kind other than SalesRows gives REJZAK, Lines included, so callers have to sort out Lines
// first, as RunRegister does.
QString rowTable(DocumentKind k) {
    return k == DocumentKind::SalesRows ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
}

QString registerList(const QList<int>& registers) {
    // Register numbers are integers of the program's own list, never typed text.
    QStringList l;
    for (int r : registers)
        l << QString::number(r);
    // An empty list would give IN (), which is a syntax error. The value -1 keeps the statement
    // valid, so a window with no register selected gets an ordinary query. Registers 3 and 7 give
    // "3,7".
    return l.isEmpty() ? QStringLiteral("-1") : l.join(u',');
}

} // namespace

// Runs one register and one document kind inside the caller's save. It neither commits nor rolls
// back, so several runs can form one unit, as they do in Post.
void RunRegister(core::Save& save, const RegisterRun& run) {
    // Comes before any block is run, so that the closed-period check precedes the first change.
    save.refuseClosed(run.period);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const Names n = namesOf(db, tr, run.year);
    QList<fb::Value> chosen;
    // For the other scopes the list stays empty and the block is built without choice parameters,
    // even if the run carries documents. Package numbers are bound as integers and document
    // numbers as trimmed text, matching the types lineBlock and rowBlock declare.
    if (run.scope == Scope::Chosen) {
        if (run.kind == DocumentKind::Lines)
            for (const QString& d : run.chosenDocuments)
                chosen << fb::Value(d.trimmed());
        else
            for (int p : run.chosenPackages)
                chosen << fb::Value(p);
    }
    // The block text depends on the number of values, so it is built anew for each part.
    auto blockFor = [&](int count) {
        return run.kind == DocumentKind::Lines ? lineBlock(n, count) : rowBlock(n, rowTable(run.kind), count);
    };
    // This branch also serves an empty list, which is the normal case for the scopes without a
    // choice. The loop below would run no block at all for it.
    if (chosen.size() <= kChosenPerBlock) {
        runBlock(db, tr, blockFor(static_cast<int>(chosen.size())), run, chosen);
        return;
    }
    // A choice of 450 documents runs as 200, 200 and 50. A later block leaves the marks of
    // documents outside its own part alone, and its rebuild sums all posted lines, so the sums
    // after the last block cover every part.
    for (qsizetype from = 0; from < chosen.size(); from += kChosenPerBlock) {
        const QList<fb::Value> part = chosen.mid(from, kChosenPerBlock);
        runBlock(db, tr, blockFor(static_cast<int>(part.size())), run, part);
    }
}

namespace {

// What posting needs to know of a register; a default value stands for one that is not in
// REJESTRY.
struct RegisterInfo {
    core::RegisterType type;
    QString name;
};

// A missing register is not an error here: the caller gets an empty name and a default type.
RegisterInfo registerInfo(fb::Database& db, fb::Transaction& tr, int reg) {
    const auto row = fb::readRow(db, tr, QStringLiteral("SELECT TYP, NAZWA FROM REJESTRY WHERE REJ=:REJ"),
                                 {{QStringLiteral("REJ"), reg}});
    if (!row) return {};
    return {core::RegisterType(row->at(0).toString()), row->at(1).toString().trimmed()};
}

core::RegisterType registerType(fb::Database& db, fb::Transaction& tr, int reg) {
    return registerInfo(db, tr, reg).type;
}

// The runs of one register: (kind) list, by the window's register kind.
QList<DocumentKind> kindsOf(const QString& registerKind, bool salesAsNotes, const core::RegisterType& type) {
    // Kinds "Z" and "S" settle the table without looking at the register's type. salesAsNotes
    // sends sales to the line block instead of the REJSPRZ rows.
    if (registerKind == u"Z") return {DocumentKind::PurchaseRows};
    if (registerKind == u"S") return {salesAsNotes ? DocumentKind::Lines : DocumentKind::SalesRows};
    // Here the window's kind does not say which documents the register holds, so its own type
    // decides. An additional sales register gets two runs, rows first and then lines; a type that
    // is neither sales nor purchase falls through to lines.
    if (registerKind == u"W") {
        if (type.sales()) {
            if (type.additional()) return {DocumentKind::SalesRows, DocumentKind::Lines};
            return {DocumentKind::SalesRows};
        }
        if (type.purchase()) return {DocumentKind::PurchaseRows};
    }
    return {DocumentKind::Lines};
}

// The documents of one register month, posted or not, as the document list groups them.
int documentCount(fb::Database& db, fb::Transaction& tr, const QString& year, const QString& period, int reg,
                  bool posted, bool byDateOnly) {
    // Each row of the list is one group, so counting its rows counts documents. The marks are
    // filtered before grouping, so a document with both posted and unposted lines is counted on
    // either side. Row documents are counted by their ledger lines too, not by REJSPRZ or REJZAK.
    const auto row = fb::readRow(db, tr,
                                 QStringLiteral("SELECT COUNT(*) FROM (") +
                                     DocumentListSql(year, {reg}, posted, byDateOnly) + QStringLiteral(")"),
                                 {{QStringLiteral("ROKMC"), period}});
    return row ? static_cast<int>(row->at(0).toInt()) : 0;
}

} // namespace

// Each register has its own transaction and save. A failure stops the loop and returns false,
// while the registers before it stay as saved and are already in the summary.
bool Post(fb::Database& db, const QString& period, const QString& year, const PostingRequest& request,
          PostingSummary* summary) {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    // The caller may pass null when it needs no summary. Otherwise old results are replaced at the
    // start, so that after a failure the list holds just the registers done in this call.
    if (summary) *summary = PostingSummary{request.unpost, {}};
    for (int reg : request.registers) {
        fb::Transaction tr(db);
        core::SaveOptions options;
        // The note goes before the seam's one message of a failure.
        options.report = [&wait](const std::exception& e) {
            wait.close();
            core::interaction().message(core::SaveFailureText(e));
        };
        core::Save save(db, tr, options);
        RegisterOutcome outcome;
        const bool saved = save.run([&] {
            const RegisterInfo info = registerInfo(db, tr, reg);
            const QString y = core::checkedYear(db, tr, year);
            // Registers posted by date are also counted by date; counting them by number would
            // give figures that do not match the units posted.
            const bool byDate = info.type.postedByDate();
            // The side the run takes documents from: the unposted ones when posting.
            const bool from = request.unpost;
            // Taken before the runs and in the same transaction, so that the difference from the
            // count after them shows what this posting did.
            const int before = documentCount(db, tr, y, period, reg, from, byDate);
            for (DocumentKind kind : kindsOf(request.registerKind, request.salesAsNotes, info.type)) {
                RegisterRun run;
                run.period = period;
                run.year = year;
                run.registerNo = reg;
                run.kind = kind;
                run.scope = request.scope;
                run.unpost = request.unpost;
                // The request holds the choice of all registers as pairs, and only those of the
                // current one are passed on. Without the test on r, a number that occurs in two
                // registers would be handled in both.
                if (kind == DocumentKind::Lines) {
                    for (const auto& [r, nr] : request.chosen.numbers)
                        if (r == reg) run.chosenDocuments << nr;
                } else {
                    for (const auto& [r, p] : request.chosen.packages)
                        if (r == reg) run.chosenPackages << p;
                }
                RunRegister(save, run);
            }
            outcome = RegisterOutcome{};
            outcome.registerNo = reg;
            outcome.name = info.name;
            const int after = documentCount(db, tr, y, period, reg, from, byDate);
            // The difference is a net figure: 5 before and 3 after give 2. Posting can also unmark
            // a document that no longer balances, so the unposted side may grow, say from 3 to 4,
            // and the result is then held at 0.
            outcome.changed = std::max(0, before - after);
            // Posting counted the unposted side already.
            outcome.unposted = from ? documentCount(db, tr, y, period, reg, false, byDate) : after;
        });
        if (!saved) return false;
        if (summary) summary->registers << outcome;
    }
    return true;
}

// Builds the closing message: a headline, one line per register and a hint. Register 3 named KASA
// with 5 posted and 2 left gives "Rejestr 3 KASA: zaksięgowano dokumentów 5, niezaksięgowanych
// zostało 2". Lines are separated by a carriage return alone.
QString SummaryText(const PostingSummary& summary) {
    QStringList lines;
    int changed = 0, unposted = 0;
    for (const RegisterOutcome& r : summary.registers) {
        QString line = QStringLiteral("Rejestr %1").arg(r.registerNo);
        if (!r.name.isEmpty()) line += QStringLiteral(" ") + r.name;
        line += summary.unpost ? QStringLiteral(": odksięgowano dokumentów %1").arg(r.changed)
                               : QStringLiteral(": zaksięgowano dokumentów %1, niezaksięgowanych zostało %2")
                                     .arg(r.changed)
                                     .arg(r.unposted);
        lines << line;
        changed += r.changed;
        unposted += r.unposted;
    }
    QString text = summary.unpost ? QStringLiteral("Odksięgowanie zakończone.")
                                  : QStringLiteral("Księgowanie zakończone.");
    if (!lines.isEmpty()) text += u'\r' + lines.join(u'\r');
    // Unposting adds a line when nothing changed in any register. Posting instead explains the
    // documents left over, and adds nothing when none are left.
    if (summary.unpost) {
        if (changed == 0) text += QStringLiteral("\rNie odksięgowano żadnego dokumentu.");
    } else if (unposted > 0) {
        text += QStringLiteral("\rDokumenty niezaksięgowane nie bilansują się (suma WN różna od sumy MA) "
                               "albo nie zostały wybrane: pokaże je \"Pokaz dokumenty niezaksięgowane\".");
    }
    return text;
}

// Items carry the register number right-aligned in five characters, such as "   12 : KASA".
// RegisterOfItem reads it back from those five, so the two formats have to change together.
QStringList RegisterItems(fb::Database& db, const QString& kind) {
    QStringList items;
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT REJ, NAZWA, TYP FROM REJESTRY ORDER BY REJ"));
    q.open();
    while (!q.eof()) {
        const bool listed = core::RegisterType(q.field(QStringLiteral("TYP")).toString()).offeredFor(kind);
        if (listed)
            items << QStringLiteral("%1 : %2")
                         .arg(q.field(QStringLiteral("REJ")).toInt(), 5)
                         .arg(q.field(QStringLiteral("NAZWA")).toString().trimmed());
        q.next();
    }
    return items;
}

// Works for numbers of up to five digits; a longer one would be cut. Text that does not start with
// a number gives 0.
int RegisterOfItem(const QString& item) {
    return item.left(5).trimmed().toInt();
}

// DOKUMENT is the key of a row in the choice, register and package joined by a bar as in "3|1205",
// and AddChosen takes it apart again. A null mark counts as unposted just like a blank one.
QString RowChoiceSql(bool sales, const QList<int>& registers, bool unpost) {
    return QStringLiteral(
               "Select Rej,Lp_rej,Kod,Data_faktury,Data_wplywu,Numfak,Wartosc,Netto,Podatek,Nr_Paczki,"
               "Rej||'|'||Nr_Paczki As DOKUMENT from ") +
           (sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK")) +
           QStringLiteral(" Where ROKMC=:ROKMC AND ") +
           (unpost ? QStringLiteral("Ksiegowane='T'")
                   : QStringLiteral("((Rtrim(Ksiegowane)='') OR (Ksiegowane IS NULL))")) +
           QStringLiteral(" AND REJ IN (") + registerList(registers) +
           QStringLiteral(") Order by Rej,Lp_rej");
}

// Groups by number without the date, which agrees with the choice test in lineBlock. COALESCE is
// needed in the key because joining text with NULL gives NULL: lines without a number get "3|"
// instead of no key at all. The year becomes part of a table name and cannot be bound, so the name
// is checked.
QString LineChoiceSql(const QString& year, const QList<int>& registers, bool unpost) {
    return QStringLiteral("Select REJ,NR_DOWODU,Sum(KWOTA_WN) As KWOTA_WN,Sum(KWOTA_MA) As KWOTA_MA,"
                          "REJ||'|'||COALESCE(TRIM(TRAILING FROM NR_DOWODU),'') As DOKUMENT from ") +
           core::checkedIdentifier(QStringLiteral("FK_") + year) +
           QStringLiteral(" Where ROKMC=:ROKMC AND TYP_FK='1' AND ") +
           (unpost ? QStringLiteral("KSIEGOWANE='T'")
                   : QStringLiteral("((Rtrim(KSIEGOWANE)='') OR (KSIEGOWANE IS NULL))")) +
           QStringLiteral(" AND REJ IN (") + registerList(registers) +
           QStringLiteral(") Group by REJ,NR_DOWODU Order by REJ,NR_DOWODU");
}

// The same column list serves the select, the grouping and the order, so the three cannot drift
// apart. Post counts the rows of this query, so a change to the grouping also changes the figures
// in its summary.
QString DocumentListSql(const QString& year, const QList<int>& registers, bool posted, bool byDateOnly) {
    const QString columns = byDateOnly ? QStringLiteral("REJ,DATA") : QStringLiteral("REJ,DATA,NR_DOWODU");
    return QStringLiteral("Select ") + columns +
           QStringLiteral(",Sum(KWOTA_WN) As KWOTA_WN,Sum(KWOTA_MA) As KWOTA_MA from ") +
           core::checkedIdentifier(QStringLiteral("FK_") + year) +
           QStringLiteral(" Where ROKMC=:ROKMC AND TYP_FK='1' AND ") +
           (posted ? QStringLiteral("KSIEGOWANE='T'")
                   : QStringLiteral("((Rtrim(KSIEGOWANE)='') OR (KSIEGOWANE IS NULL))")) +
           QStringLiteral(" AND REJ IN (") + registerList(registers) + QStringLiteral(") Group by ") +
           columns + QStringLiteral(" Order by ") + columns;
}

// The text is set first because ROKMC is a parameter of that text. The data set is not opened
// here.
void SetUpRowChoice(data::DataSet& ds, bool sales, const QString& period, const QList<int>& registers,
                    bool unpost) {
    ds.setSql(RowChoiceSql(sales, registers, unpost));
    ds.setParam(QStringLiteral("ROKMC"), period);
}

void SetUpLineChoice(data::DataSet& ds, const QString& year, const QString& period,
                     const QList<int>& registers, bool unpost) {
    ds.setSql(LineChoiceSql(year, registers, unpost));
    ds.setParam(QStringLiteral("ROKMC"), period);
}

void SetUpDocumentList(data::DataSet& ds, const QString& year, const QString& period,
                       const QList<int>& registers, bool posted, bool byDateOnly) {
    ds.setSql(DocumentListSql(year, registers, posted, byDateOnly));
    ds.setParam(QStringLiteral("ROKMC"), period);
}

// Adds to what is already chosen and does not remove duplicates. With rows the part after the bar
// is a package number, otherwise a document number.
void AddChosen(ChosenDocuments& chosen, const QStringList& values, bool rows) {
    for (const QString& v : values) {
        // Splitting at the first bar keeps a number that itself contains one: "4|FV|12" gives
        // register 4 and number "FV|12". Values without a bar are skipped, while "4|" is kept and
        // stands for the lines without a number.
        const qsizetype bar = v.indexOf(u'|');
        if (bar < 0) continue;
        const int reg = v.left(bar).trimmed().toInt();
        const QString doc = v.mid(bar + 1);
        if (rows)
            chosen.packages.append({reg, doc.trimmed().toInt()});
        else
            chosen.numbers.append({reg, doc.trimmed()});
    }
}

// Reads the type in a short transaction of its own, so it can be called outside a posting. A
// register that does not exist is answered from the default type.
bool PostedByDate(fb::Database& db, int reg) {
    fb::Transaction tr(db);
    tr.start();
    return registerType(db, tr, reg).postedByDate();
}

} // namespace ledger::posting
