// Invoice-number search over the settlement items, the filling of an account
// mask with a code, and the builder of the collection group.

#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/DebtorProcedures.h"
#include "server/accounting/TransferProcedures.h"

#include "core/db/dBazaFB.h"

namespace server {

namespace transfers {

namespace {

// Fills the brace marks of a finished text, here {NRFA} and {ULICA}. P_WPISZSTRDOKONTA has no such
// mark and returns its text without this step.
QString filledInvoiceSearchProcedures(QString text) {
    return ProcContext::current(QString()).fill(std::move(text));
}

// The contractor-and-invoice list of the two LIKE searches; onlyOpen keeps
// the groups whose balance is not 0. The typed text is bound: its own
// wildcard characters count as the server's LIKE reads them.
QString likeSearch(const QString& name, bool onlyOpen) {
    // PKOD 0 searches across contractors, a positive PKOD stays with that one, and a negative one
    // ends without a row. A null or blank PNUMFAK makes the pattern '%%', which matches every
    // NUMFAK that is not null. Only trailing blanks are trimmed, so a leading blank takes part in
    // the match. The LEFT JOIN keeps items whose KOD has no row in KARTOD, with a null name and
    // address. Name and row statement go in through one arg call; the '%' literals stay as they
    // are because no digit follows them.
    return filledInvoiceSearchProcedures(
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE %1 (PNUMFAK {NRFA}, PKOD DOM_INT)\n"
            "RETURNS (KOD DOM_INT, NAZWA VARCHAR(50), NUMFAK {NRFA}, WARTOSC NUMERIC(12,2), ZAPLATA "
            "NUMERIC(12,2),\n"
            "  SALDO NUMERIC(12,2), DATA_FAKTURY DATE, TERM_ZAPL DATE, MIEJSCE VARCHAR(30), ULICA "
            "VARCHAR({ULICA}),\n"
            "  NIP {NRFA}, ROBR DOM_INT, REJ DOM_INT)\n"
            "AS\n"
            "DECLARE VARIABLE WZOR VARCHAR(200);\n"
            "BEGIN\n"
            "  IF (PKOD < 0) THEN EXIT;\n"
            "  WZOR = '%' || TRIM(TRAILING FROM COALESCE(PNUMFAK, '')) || '%';\n"
            "  FOR SELECT Z.KOD, Z.REJ, K.NAZWA, K.MIEJSCE, K.ULICA, K.NIP, Z.NUMFAK, Z.DATA_FAKTURY, "
            "Z.ROBR,\n"
            "             MAX(Z.TERM_ZAPL), SUM(COALESCE(Z.WARTOSC, 0)), SUM(COALESCE(Z.ZAPLATA, 0)),\n"
            "             SUM(COALESCE(Z.WARTOSC, 0) - COALESCE(Z.ZAPLATA, 0))\n"
            "      FROM ZAPLATY Z LEFT JOIN KARTOD K ON K.KOD = Z.KOD\n"
            "      WHERE (:PKOD = 0 OR Z.KOD = :PKOD) AND Z.NUMFAK LIKE :WZOR\n"
            "      GROUP BY Z.KOD, Z.REJ, K.NAZWA, K.MIEJSCE, K.ULICA, K.NIP, Z.NUMFAK, Z.DATA_FAKTURY, "
            "Z.ROBR\n"
            "      INTO :KOD, :REJ, :NAZWA, :MIEJSCE, :ULICA, :NIP, :NUMFAK, :DATA_FAKTURY, :ROBR,\n"
            "           :TERM_ZAPL, :WARTOSC, :ZAPLATA, :SALDO\n"
            "  DO\n"
            "  BEGIN\n"
            "%2"
            "  END\n"
            "END")
            .arg(name, onlyOpen ? QStringLiteral("    IF (SALDO <> 0) THEN SUSPEND;\n")
                                : QStringLiteral("    SUSPEND;\n")));
}

} // namespace

// Settled groups come back too: items of 100 with 40 paid and of null with 60 paid add up to
// WARTOSC 100, ZAPLATA 100 and SALDO 0, a row that P_DAJNUMFAKLIKE2 leaves out.
QString P_DAJNUMFAKLIKE() {
    return likeSearch(QStringLiteral("P_DAJNUMFAKLIKE"), false);
}

// Parameters and result columns are the same as in P_DAJNUMFAKLIKE, since both come from one text,
// so a change made there reaches both procedures.
QString P_DAJNUMFAKLIKE2() {
    return likeSearch(QStringLiteral("P_DAJNUMFAKLIKE2"), true);
}

// Matches the number exactly and for any contractor, so two contractors with the same number give
// two rows. A null PNUMFAK finds nothing, because a comparison with null does not hold. The result
// has no TERM_ZAPL column, unlike that of the LIKE searches, and settled invoices are included.
QString P_DAJNUMFAK() {
    return filledInvoiceSearchProcedures(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_DAJNUMFAK (PNUMFAK {NRFA})\n"
        "RETURNS (KOD DOM_INT, NAZWA VARCHAR(50), NUMFAK {NRFA}, WARTOSC NUMERIC(12,2), ZAPLATA "
        "NUMERIC(12,2),\n"
        "  SALDO NUMERIC(12,2), DATA_FAKTURY DATE, MIEJSCE VARCHAR(30), ULICA VARCHAR({ULICA}), NIP {NRFA},\n"
        "  ROBR DOM_INT, REJ DOM_INT)\n"
        "AS\n"
        "BEGIN\n"
        "  FOR SELECT Z.KOD, Z.REJ, K.NAZWA, K.MIEJSCE, K.ULICA, K.NIP, Z.NUMFAK, Z.DATA_FAKTURY, Z.ROBR,\n"
        "             SUM(COALESCE(Z.WARTOSC, 0)), SUM(COALESCE(Z.ZAPLATA, 0)),\n"
        "             SUM(COALESCE(Z.WARTOSC, 0) - COALESCE(Z.ZAPLATA, 0))\n"
        "      FROM ZAPLATY Z LEFT JOIN KARTOD K ON K.KOD = Z.KOD\n"
        "      WHERE Z.NUMFAK = :PNUMFAK\n"
        "      GROUP BY Z.KOD, Z.REJ, K.NAZWA, K.MIEJSCE, K.ULICA, K.NIP, Z.NUMFAK, Z.DATA_FAKTURY, Z.ROBR\n"
        "      INTO :KOD, :REJ, :NAZWA, :MIEJSCE, :ULICA, :NIP, :NUMFAK, :DATA_FAKTURY, :ROBR,\n"
        "           :WARTOSC, :ZAPLATA, :SALDO\n"
        "  DO\n"
        "    SUSPEND;\n"
        "END"));
}

// The two branches share the row text from groupRow but group differently, so a result column
// added here has to be set in both selects and in both INTO lists, at the same position.
QString P_DAJNRFAKTURY() {
    // Without a number: one row per invoice and package; with one: one row per
    // invoice whose number contains it. Method 2 lists settled invoices too.
    // The group's row, its balance rounded when roundWhen holds; KONTO and
    // NUMPOFAK come from the group's first settlement row.
    const auto groupRow = [](const char* roundWhen) {
        // KLUCZ_ZAPL is the lowest KLUCZ of the group. KONTO and NUMPOFAK are emptied before they
        // are read because a select that finds no row leaves its INTO variables alone, and the
        // values of the previous group would then show. With a PMETODA other than 2 a group whose
        // balance is 0 gives no row.
        return QStringLiteral("    DO\n"
                              "    BEGIN\n"
                              "      SALDO = S;\n"
                              "      IF (%1) THEN SALDO = ROUND(S, 2);\n"
                              "      IF (PMETODA = 2 OR SALDO <> 0) THEN\n"
                              "      BEGIN\n"
                              "        KONTO = ''; NUMPOFAK = '';\n"
                              "        SELECT SUBSTRING(COALESCE(KONTO, '') FROM 1 FOR 25), NUMPOFAK FROM "
                              "ZAPLATY WHERE KLUCZ = :KLUCZ_ZAPL\n"
                              "          INTO :KONTO, :NUMPOFAK;\n"
                              "        SUSPEND;\n"
                              "      END\n"
                              "    END\n")
            .arg(QLatin1String(roundWhen));
    };
    // Grouping by package changes which balances appear. If an invoice has 50 open in package 3
    // and -50 in package 7, a call without a number returns two rows, 50 and -50. A call with its
    // number makes one group with balance 0 and NR_PACZKI 7, the maximum, and returns it only for
    // method 2. With a number, a PMETODA other than 1 or 2 returns nothing. PKOD is compared
    // directly here, so 0 does not stand for all contractors as it does in the LIKE searches.
    QString s = QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_DAJNRFAKTURY (PKOD DOM_INT, PNUMFAK {NRFA}, PMETODA DOM_INT)\n"
        "RETURNS (KOD DOM_INT, KOD2 DOM_INT, NUMFAK {NRFA}, NUMPOFAK {NRFA}, ROBR DOM_INT, WARTOSC "
        "NUMERIC(12,2),\n"
        "  ZAPLATA NUMERIC(12,2), SALDO NUMERIC(12,2), DATA_FAKTURY DATE, TERM_ZAPL DATE, DATA_ZAPL DATE,\n"
        "  REJ DOM_INT, NR_PACZKI DOM_INT, KLUCZ_ZAPL DOM_INT, KONTO VARCHAR(25))\n"
        "AS\n"
        "DECLARE VARIABLE WZOR VARCHAR(200);\n"
        "DECLARE VARIABLE S NUMERIC(18,4);\n"
        "BEGIN\n"
        "  WZOR = TRIM(COALESCE(PNUMFAK, ''));\n"
        "  IF (WZOR = '') THEN\n"
        "    FOR SELECT Z.KOD, Z.NUMFAK, Z.DATA_FAKTURY, Z.ROBR, Z.NR_PACZKI, MAX(Z.KOD2), MAX(Z.REJ), "
        "MIN(Z.KLUCZ),\n"
        "               MAX(Z.TERM_ZAPL), MAX(Z.DATA_ZAPL), SUM(COALESCE(Z.WARTOSC, 0)), "
        "SUM(COALESCE(Z.ZAPLATA, 0)),\n"
        "               SUM(COALESCE(Z.WARTOSC, 0) - COALESCE(Z.ZAPLATA, 0))\n"
        "        FROM ZAPLATY Z WHERE Z.KOD = :PKOD\n"
        "        GROUP BY Z.KOD, Z.NUMFAK, Z.DATA_FAKTURY, Z.ROBR, Z.NR_PACZKI\n"
        "        INTO :KOD, :NUMFAK, :DATA_FAKTURY, :ROBR, :NR_PACZKI, :KOD2, :REJ, :KLUCZ_ZAPL,\n"
        "             :TERM_ZAPL, :DATA_ZAPL, :WARTOSC, :ZAPLATA, :S\n"
        "%ROW_NOT2%"
        "  ELSE IF (PMETODA IN (1, 2)) THEN\n"
        "  BEGIN\n"
        "    WZOR = '%' || WZOR || '%';\n"
        "    FOR SELECT Z.KOD, Z.NUMFAK, Z.DATA_FAKTURY, Z.ROBR, MAX(Z.NR_PACZKI), MAX(Z.KOD2), MAX(Z.REJ), "
        "MIN(Z.KLUCZ),\n"
        "               MAX(Z.TERM_ZAPL), MAX(Z.DATA_ZAPL), SUM(COALESCE(Z.WARTOSC, 0)), "
        "SUM(COALESCE(Z.ZAPLATA, 0)),\n"
        "               SUM(COALESCE(Z.WARTOSC, 0) - COALESCE(Z.ZAPLATA, 0))\n"
        "        FROM ZAPLATY Z WHERE Z.KOD = :PKOD AND Z.NUMFAK LIKE :WZOR\n"
        "        GROUP BY Z.KOD, Z.NUMFAK, Z.DATA_FAKTURY, Z.ROBR\n"
        "        INTO :KOD, :NUMFAK, :DATA_FAKTURY, :ROBR, :NR_PACZKI, :KOD2, :REJ, :KLUCZ_ZAPL,\n"
        "             :TERM_ZAPL, :DATA_ZAPL, :WARTOSC, :ZAPLATA, :S\n"
        "%ROW_1%"
        "  END\n"
        "END");
    // Both fragments begin with DO and close the loop body with END. The first FOR SELECT
    // therefore stays a single statement, and the ELSE IF after it still belongs to the test for a
    // blank number.
    s.replace(QStringLiteral("%ROW_NOT2%"), groupRow("PMETODA <> 2"));
    s.replace(QStringLiteral("%ROW_1%"), groupRow("PMETODA = 1"));
    return filledInvoiceSearchProcedures(s);
}

// With PZNAK '#', mask '201-####' and code '57' give '201-0057', while code '12345' gives
// '201-2345': digits that find no placeholder are dropped from the left. Placeholders need not be
// adjacent, so '20#-##' with '57' becomes '200-57'. A null or blank code writes zeros. A mask can
// hold more than 15 placeholders, and those beyond the code's 15 places get '0'. A mask without
// the placeholder, or a null one, is returned as it came, in one row.
QString P_WPISZSTRDOKONTA() {
    // The code, zero-padded to 15 places, is written from its end into the
    // mask's placeholders, from the last one back.
    return QStringLiteral("CREATE OR ALTER PROCEDURE P_WPISZSTRDOKONTA (PKONTO VARCHAR(20), CTXT "
                          "VARCHAR(15), PZNAK VARCHAR(1))\n"
                          "RETURNS (KONTO VARCHAR(20))\n"
                          "AS\n"
                          "DECLARE VARIABLE KOD VARCHAR(15);\n"
                          "DECLARE VARIABLE MASKA VARCHAR(20);\n"
                          "DECLARE VARIABLE ZNAK VARCHAR(1);\n"
                          "DECLARE VARIABLE I INTEGER;\n"
                          "DECLARE VARIABLE J INTEGER;\n"
                          "BEGIN\n"
                          "  KONTO = PKONTO;\n"
                          "  IF (POSITION(PZNAK IN COALESCE(PKONTO, '')) = 0) THEN\n"
                          "  BEGIN\n"
                          "    SUSPEND;\n"
                          "    EXIT;\n"
                          "  END\n"
                          "  KOD = LPAD(TRIM(TRAILING FROM COALESCE(CTXT, '')), 15, '0');\n"
                          "  MASKA = TRIM(TRAILING FROM PKONTO);\n"
                          "  I = CHAR_LENGTH(MASKA);\n"
                          "  J = 15;\n"
                          "  KONTO = '';\n"
                          "  WHILE (I > 0) DO\n"
                          "  BEGIN\n"
                          "    ZNAK = SUBSTRING(MASKA FROM I FOR 1);\n"
                          "    IF (ZNAK = PZNAK) THEN\n"
                          "    BEGIN\n"
                          "      ZNAK = IIF(J > 0, SUBSTRING(KOD FROM J FOR 1), '0');\n"
                          "      J = J - 1;\n"
                          "    END\n"
                          "    KONTO = ZNAK || KONTO;\n"
                          "    I = I - 1;\n"
                          "  END\n"
                          "  SUSPEND;\n"
                          "END");
}

} // namespace transfers

// Submits the texts one by one in the order written. Those defined above use CREATE OR ALTER, so a
// repeated run replaces these procedures instead of failing on an existing name.
void CreateProceduresCollection(core::TdmBazaFB& dm) {
    using namespace transfers;
    // The texts defined above end at END without a terminator, so '#' is added here. The
    // semicolons inside the bodies cannot serve as the end of a statement.
    const auto run = [&dm](const QString& text) { schema::SubmitScript(dm, text + QStringLiteral("#\n")); };
    // The balance-list procedures of demands and confirmations take their places first.
    run(P_DAJNUMFAKLIKE());
    run(P_DAJNUMFAKLIKE2());
    run(P_DAJNUMFAK());
    run(P_DAJNRFAKTURY());
    run(PWM_WAL());
    CreateProceduresDebtors(dm);
    run(P_WPISZSTRDOKONTA());
    CreateProceduresInvoicePackages(dm);
}

} // namespace server
