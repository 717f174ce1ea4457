// Debtor lists: the balance of each contractor's settlement items on one
// side or both, in PLN or in the invoice currency, for all open items or for
// what is overdue at a date, with the contractor's name, address and limits.

#include "server/accounting/DebtorProcedures.h"
#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/AccountingProcedureTexts.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"

#include <QStringList>

namespace server {

namespace debtors {

namespace {

// What the contract value and insurance columns hold without the option
// that keeps them in the contractor record.
enum class Contract { Zero, Empty };

// PSQL that reads the contractor :KOD into the named result columns. Every
// column is emptied first, so a contractor without a record (or the previous
// contractor's values) never shows through. A missing second name line,
// street, house or flat number counts as an empty text: the name and the
// address are built all the same.
QString contractorBlock(const QStringList& columns, int streetLength, Contract contract,
                        const QString& firstName = QStringLiteral("TRIM(COALESCE(K.NAZWA, ''))")) {
    // The option is read while the text is built, so its value is fixed in the created procedure;
    // after it changes, the procedures have to be created again. Contract::Zero selects a literal
    // 0 from the contractor's row, so a contractor without a record still gets NULL in these
    // columns, not 0.
    const bool contractColumns = core::UsesContractValueAndInsurance();
    // The three lists grow in step: the expression at a position in the SELECT goes to the
    // variable at the same position after INTO. A column added to one list and not to the others
    // would shift every value behind it or make the statement invalid.
    QStringList resets, exprs, into;
    // In SQL one NULL operand makes a whole concatenation NULL, hence the COALESCE around each
    // part of the name and address. Street Polna, house 12 and flat 3 give "Polna 12 m 3"; with a
    // blank flat the " m " goes too, leaving "Polna 12". A caller that passes its own firstName
    // must deal with NULL there itself. Names without a branch of their own are taken as KARTOD
    // columns as they stand, so each must exist in that table and as a variable of the procedure.
    for (const QString& c : columns) {
        QString e;
        if (c == u"NAZWA")
            e = QStringLiteral("SUBSTRING(%1 || ' ' || TRIM(COALESCE(K.NAZWA2, '')) FROM 1 FOR 102)")
                    .arg(firstName);
        else if (c == u"NAZWA1") // the first name line alone
            e = QStringLiteral("K.NAZWA");
        else if (c == u"ULICA")
            e = QStringLiteral(
                    "SUBSTRING(TRIM(COALESCE(K.ULICA, '')) || ' ' || TRIM(COALESCE(K.NR_DOMU, '')) || "
                    "IIF(TRIM(COALESCE(K.NR_LOKALU, '')) <> '', ' m ' || TRIM(K.NR_LOKALU), '') "
                    "FROM 1 FOR %1)")
                    .arg(streetLength);
        else if (c == u"WART_UMOWY" || c == u"UBEZP")
            e = contractColumns ? QStringLiteral("K.") + c
                                : (contract == Contract::Zero ? QStringLiteral("0") : QStringLiteral("NULL"));
        else
            e = QStringLiteral("K.") + c;
        // NAZWA1 is only a name for a different expression: both it and NAZWA fill the output
        // column NAZWA, so a list should hold one of the two, not both.
        const QString target = c == u"NAZWA1" ? QStringLiteral("NAZWA") : c;
        resets << target + QStringLiteral(" = NULL;");
        exprs << e;
        into << u':' + target;
    }
    // The resets have to come before the SELECT, because a SELECT ... INTO that finds no row
    // leaves its variables as they were. The block reads :KOD, so the procedure must have set KOD
    // before the point where the block is inserted. It is a single-row SELECT: two KARTOD rows
    // with one KOD would raise an error at run time. The three texts go through one arg() call, so
    // a percent sign within one of them is not taken for a place marker.
    return QStringLiteral("    %1\n    SELECT %2\n      FROM KARTOD K WHERE K.KOD = :KOD\n      INTO %3;\n")
        .arg(resets.join(u' '), exprs.join(QStringLiteral(",\n        ")), into.join(QStringLiteral(", ")));
}

// Last step of each builder here, after its own %...% marks have been replaced; marks in braces
// such as {NRFA} are still in the text at this point and are left to fill().
QString filled(const QString& text) {
    return ProcContext::current(QString()).fill(text);
}

// Street width of the lists that take it from the street field.
int wideStreet() {
    return core::StreetFieldWidth() + 25;
}

} // namespace

// One row for each contractor with items on side PROBR; PKOD of 0 or less means all contractors.
// The balance is value less payment less exchange difference: 1000 - 600 - (-15) = 415. Nothing
// filters on the result, so settled contractors come out with 0, and a code without a contractor
// record comes out with its balance and empty details. PCZY_ARCH 1 adds the archived items.
QString P_LDLUZNICY() {
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_LDLUZNICY (PKOD DOM_INT, PROBR DOM_INT, PCZY_ARCH DOM_INT = 0)
RETURNS (KOD DOM_INT, NAZWA VARCHAR(102), SALDO NUMERIC(12,2), MIEJSCE VARCHAR(30), ULICA VARCHAR(70),
  EMAIL VARCHAR(120), GRUPA VARCHAR(3), NIP {NRFA}, K_POCZTY VARCHAR(10), TELEFON VARCHAR(50), VAT DOM_INT,
  NAZWA_SKR VARCHAR(15), BLOKADA DOM_INT, LIMIT_NAL NUMERIC(12,2), KREDYT NUMERIC(12,2), WART_UMOWY NUMERIC(12,2),
  UBEZP NUMERIC(12,2), ZABEZP DOM_INT)
AS
BEGIN
  FOR SELECT KOD, SUM(COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0) - COALESCE(ROZNICA_KURS, 0))
      FROM ZAPLATY
      WHERE ROBR = :PROBR AND (:PKOD <= 0 OR KOD = :PKOD) AND (:PCZY_ARCH = 1 OR WSK_ARCH = 0)
      GROUP BY KOD
      INTO :KOD, :SALDO
  DO
  BEGIN
%BLOCK%    SUSPEND;
  END
END)");
    // The first name line depends on PCZY_ARCH: with 1 only trailing blanks are cut, so leading
    // blanks of the name survive, otherwise both ends are trimmed. The expression may use
    // :PCZY_ARCH because it is a parameter of the procedure the block is placed in. The length 70
    // repeats the width of ULICA declared in the text above.
    s.replace(
        QStringLiteral("%BLOCK%"),
        contractorBlock({"NAZWA", "MIEJSCE", "ULICA", "EMAIL", "GRUPA", "NIP", "K_POCZTY", "TELEFON", "VAT",
                         "NAZWA_SKR", "BLOKADA", "LIMIT_NAL", "KREDYT", "WART_UMOWY", "UBEZP", "ZABEZP"},
                        70, Contract::Zero,
                        QStringLiteral("IIF(:PCZY_ARCH = 1, TRIM(TRAILING FROM COALESCE(K.NAZWA, '')), "
                                       "TRIM(COALESCE(K.NAZWA, '')))")));
    return filled(s);
}

// Counterpart of P_LDLUZNICY in the invoice currency, for items that are not archived. HAVING
// tests the invoiced currency value, not the balance: a contractor invoiced 500 and paid 500 is
// listed with SALDO 0, while one with PLN items alone is left out. SYM_WAL comes from the
// contractor record, not from the items that are summed.
QString P_LWDLUZNICY() {
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_LWDLUZNICY (PKOD DOM_INT, PROBR DOM_INT)
RETURNS (KOD DOM_INT, NAZWA VARCHAR(102), SYM_WAL VARCHAR(3), SALDO NUMERIC(12,2), MIEJSCE VARCHAR(30),
  ULICA VARCHAR(%W%), GRUPA VARCHAR(3), NIP {NRFA}, K_POCZTY VARCHAR(10), TELEFON VARCHAR(50), VAT DOM_INT,
  NAZWA_SKR VARCHAR(15), BLOKADA DOM_INT, WART_UMOWY NUMERIC(12,2), UBEZP NUMERIC(12,2), ZABEZP DOM_INT,
  EMAIL VARCHAR(60))
AS
BEGIN
  FOR SELECT KOD, SUM(COALESCE(WART_WALUTA, 0) - COALESCE(ZAPLATA_WALUTA, 0))
      FROM ZAPLATY
      WHERE ROBR = :PROBR AND (:PKOD <= 0 OR KOD = :PKOD) AND WSK_ARCH = 0
      GROUP BY KOD
      HAVING SUM(COALESCE(WART_WALUTA, 0)) <> 0
      INTO :KOD, :SALDO
  DO
  BEGIN
%BLOCK%    SUSPEND;
  END
END)");
    // The declared width and the length given to contractorBlock both come from wideStreet(),
    // which keeps them equal; change them together.
    s.replace(QStringLiteral("%W%"), QString::number(wideStreet()));
    s.replace(QStringLiteral("%BLOCK%"),
              contractorBlock({"NAZWA", "SYM_WAL", "MIEJSCE", "ULICA", "GRUPA", "NIP", "K_POCZTY", "TELEFON",
                               "VAT", "NAZWA_SKR", "BLOKADA", "WART_UMOWY", "UBEZP", "ZABEZP", "EMAIL"},
                              wideStreet(), Contract::Zero));
    return filled(s);
}

// Both sides in one pass: the factors made from ROBR steer each item into its sum. For ROBR 1 they
// are 1, 0 and -1, for ROBR 2 they are 0, 1 and 1, so items of 100 on side 1 and 250 on side 2
// give SALDO_ZAK 100, SALDO_SP 250 and SALDO 150. They suit only these two values, which is why
// ROBR 3 is kept out of the query.
QString P_LDLUZNICY1() {
    // With all contractors the list follows the contractor records: a code
    // without one is left out. The e-mail is read for one contractor only.
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_LDLUZNICY1 (PKOD DOM_INT, PCZY_ARCH DOM_INT = 0)
RETURNS (KOD DOM_INT, NAZWA VARCHAR(102), SALDO_ZAK NUMERIC(12,2), SALDO_SP NUMERIC(12,2), SALDO NUMERIC(12,2),
  MIEJSCE VARCHAR(30), ULICA VARCHAR(%W%), GRUPA VARCHAR(3), NIP VARCHAR(20), K_POCZTY VARCHAR(10),
  TELEFON VARCHAR(50), VAT DOM_INT, NAZWA_SKR VARCHAR(15), BLOKADA DOM_INT, LIMIT_NAL NUMERIC(12,2),
  KREDYT NUMERIC(12,2), WART_UMOWY NUMERIC(12,2), UBEZP NUMERIC(12,2), ZABEZP DOM_INT, EMAIL VARCHAR(60))
AS
BEGIN
  FOR SELECT KOD,
             SUM((2 - ROBR) * (COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0) - COALESCE(ROZNICA_KURS, 0))),
             SUM((ROBR - 1) * (COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0) - COALESCE(ROZNICA_KURS, 0))),
             SUM((2 * ROBR - 3) * (COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0) - COALESCE(ROZNICA_KURS, 0)))
      FROM ZAPLATY
      WHERE ROBR <> 3 AND (:PKOD <= 0 OR KOD = :PKOD) AND (:PCZY_ARCH = 1 OR WSK_ARCH = 0)
      GROUP BY KOD
      INTO :KOD, :SALDO_ZAK, :SALDO_SP, :SALDO
  DO
  BEGIN
    IF (PKOD <= 0 AND NOT EXISTS (SELECT 1 FROM KARTOD WHERE KOD = :KOD)) THEN CONTINUE;
    SALDO_ZAK = COALESCE(SALDO_ZAK, 0);
    SALDO_SP = COALESCE(SALDO_SP, 0);
    SALDO = COALESCE(SALDO, 0);
%BLOCK%    IF (PKOD <= 0 OR PCZY_ARCH <> 0) THEN EMAIL = '';
    SUSPEND;
  END
END)");
    s.replace(QStringLiteral("%W%"), QString::number(wideStreet()));
    // The block assigns EMAIL, so the line in the text that blanks it for all contractors or for
    // archived items has to stay after the block.
    s.replace(QStringLiteral("%BLOCK%"),
              contractorBlock({"NAZWA", "MIEJSCE", "ULICA", "GRUPA", "NIP", "K_POCZTY", "TELEFON", "VAT",
                               "NAZWA_SKR", "BLOKADA", "LIMIT_NAL", "KREDYT", "WART_UMOWY", "UBEZP", "ZABEZP",
                               "EMAIL"},
                              wideStreet(), Contract::Zero));
    return filled(s);
}

// Uses the ROBR factors of P_LDLUZNICY1 on the currency amounts. A contractor is dropped only when
// both sides are 0; with 100 on each side the row stays and SALDO is 0. As in that list, a code
// without a contractor record is skipped when all contractors are asked for, but returned with
// empty details when it is asked for by PKOD.
QString P_LWDLUZNICY1() {
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_LWDLUZNICY1 (PKOD DOM_INT)
RETURNS (KOD DOM_INT, NAZWA VARCHAR(102), SYM_WAL VARCHAR(3), SALDO_ZAK NUMERIC(12,2), SALDO_SP NUMERIC(12,2),
  SALDO NUMERIC(12,2), MIEJSCE VARCHAR(30), ULICA VARCHAR(%W%), GRUPA VARCHAR(3), NIP {NRFA},
  K_POCZTY VARCHAR(10), TELEFON VARCHAR(50), EMAIL VARCHAR(60), VAT DOM_INT, NAZWA_SKR VARCHAR(15),
  BLOKADA DOM_INT, ZABEZP DOM_INT)
AS
BEGIN
  FOR SELECT KOD,
             SUM((2 - ROBR) * (COALESCE(WART_WALUTA, 0) - COALESCE(ZAPLATA_WALUTA, 0))),
             SUM((ROBR - 1) * (COALESCE(WART_WALUTA, 0) - COALESCE(ZAPLATA_WALUTA, 0))),
             SUM((2 * ROBR - 3) * (COALESCE(WART_WALUTA, 0) - COALESCE(ZAPLATA_WALUTA, 0)))
      FROM ZAPLATY
      WHERE ROBR <> 3 AND (:PKOD <= 0 OR KOD = :PKOD) AND WSK_ARCH = 0
      GROUP BY KOD
      INTO :KOD, :SALDO_ZAK, :SALDO_SP, :SALDO
  DO
  BEGIN
    IF (SALDO_ZAK <> 0 OR SALDO_SP <> 0) THEN
    BEGIN
      IF (PKOD <= 0 AND NOT EXISTS (SELECT 1 FROM KARTOD WHERE KOD = :KOD)) THEN CONTINUE;
      IF (PKOD > 0) THEN
      BEGIN
%ONE%      END
      ELSE
      BEGIN
%ALL%      END
      SUSPEND;
    END
  END
END)");
    // Columns common to both branches. The name and the e-mail are added per branch, since they
    // are what differs. There is no contract value or insurance among them, so the Contract
    // argument has no effect on these blocks.
    const QStringList rest{"SYM_WAL", "MIEJSCE", "ULICA",     "GRUPA",   "NIP",   "K_POCZTY",
                           "TELEFON", "VAT",     "NAZWA_SKR", "BLOKADA", "ZABEZP"};
    s.replace(QStringLiteral("%W%"), QString::number(wideStreet()));
    // The two marks sit in the branches of IF (PKOD > 0), so which block runs is decided on each
    // call of the procedure, not when its text is built.
    s.replace(QStringLiteral("%ONE%"), contractorBlock(QStringList{"NAZWA"} + rest + QStringList{"EMAIL"},
                                                       wideStreet(), Contract::Empty));
    // For all contractors the list shows the first name line alone and no e-mail.
    s.replace(QStringLiteral("%ALL%"),
              contractorBlock(QStringList{"NAZWA1"} + rest, wideStreet(), Contract::Empty) +
                  QStringLiteral("    EMAIL = '';\n"));
    return filled(s);
}

// PMETODA picks the search. 1 returns exactly one row for PKOD, with balance 0 if it has no items
// and empty details if it has no record. 2 and 3 look for PLIKE anywhere in the name; the name is
// put in upper case but the pattern is not, so the caller must pass capitals. A NULL or blank
// pattern matches every contractor that has a name. 2 takes the plain name and street from the
// record and counts archived items too; 3 uses the composed name and address and leaves archived
// items out. Another value returns no rows.
QString P_LDLUZNICY2() {
    QString s =
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_LDLUZNICY2 (PMETODA DOM_INT, PKOD DOM_INT, PLIKE {NRFA})
RETURNS (KOD DOM_INT, NAZWA VARCHAR(102), SALDO NUMERIC(12,2), MIEJSCE VARCHAR(30), ULICA VARCHAR(%W%),
  EMAIL VARCHAR(60), GRUPA VARCHAR(3), NIP {NRFA}, K_POCZTY VARCHAR(10), VAT DOM_INT, BLOKADA DOM_INT)
AS
DECLARE VARIABLE WZOR VARCHAR(100);
BEGIN
  WZOR = TRIM(TRAILING FROM COALESCE(PLIKE, ''));
  IF (PMETODA = 1) THEN
  BEGIN
    KOD = PKOD;
    SALDO = COALESCE((SELECT SUM(COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0)) FROM ZAPLATY
                      WHERE KOD = :PKOD AND WSK_ARCH = 0), 0);
%BLOCKMAIL%    SUSPEND;
  END
  ELSE IF (PMETODA = 2) THEN
    FOR SELECT KOD, NAZWA, MIEJSCE, ULICA, GRUPA, NIP, K_POCZTY, VAT, BLOKADA FROM KARTOD
        WHERE POSITION(:WZOR IN UPPER(NAZWA)) > 0
        INTO :KOD, :NAZWA, :MIEJSCE, :ULICA, :GRUPA, :NIP, :K_POCZTY, :VAT, :BLOKADA
    DO
    BEGIN
      EMAIL = NULL;
      SALDO = COALESCE((SELECT SUM(COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0)) FROM ZAPLATY WHERE KOD = :KOD), 0);
      SUSPEND;
    END
  ELSE IF (PMETODA = 3) THEN
    FOR SELECT KOD FROM KARTOD WHERE POSITION(:WZOR IN UPPER(NAZWA)) > 0 INTO :KOD
    DO
    BEGIN
      SALDO = COALESCE((SELECT SUM(COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0)) FROM ZAPLATY
                        WHERE KOD = :KOD AND WSK_ARCH = 0), 0);
%BLOCK%      EMAIL = NULL;
      SUSPEND;
    END
END)");
    const QStringList cols{"NAZWA", "MIEJSCE", "ULICA", "GRUPA", "NIP", "K_POCZTY", "VAT", "BLOKADA"};
    s.replace(QStringLiteral("%W%"), QString::number(wideStreet()));
    // %BLOCK% does not match inside %BLOCKMAIL%, because the closing percent sign is part of the
    // mark, so the order of these replacements is free. Only method 1 reads EMAIL; the other two
    // set it to NULL themselves, since this block neither resets nor fills it.
    s.replace(QStringLiteral("%BLOCKMAIL%"),
              contractorBlock(cols + QStringList{"EMAIL"}, wideStreet(), Contract::Empty));
    s.replace(QStringLiteral("%BLOCK%"), contractorBlock(cols, wideStreet(), Contract::Empty));
    return filled(s);
}

namespace {
// The one-side overdue lists share their parameters and columns.
const char* const kOverdueHead =
    "(PDATA DATE, PROBR DOM_INT = 2, CZYWAL DOM_INT = 0, JAK DOM_INT = 0, IDNI DOM_INT = 0)\n"
    "RETURNS (KOD DOM_INT, NAZWA VARCHAR(102), SALDO NUMERIC(12,2), MIEJSCE VARCHAR(30), ULICA VARCHAR(70),\n"
    "  EMAIL VARCHAR(60), GRUPA VARCHAR(3), NIP {NRFA}, K_POCZTY VARCHAR(10), TELEFON VARCHAR(50), VAT "
    "DOM_INT,\n"
    "  NAZWA_SKR VARCHAR(15), WSALDO NUMERIC(12,2), LIMIT_NAL NUMERIC(12,2), KREDYT NUMERIC(12,2),\n"
    "  WART_UMOWY NUMERIC(12,2), UBEZP NUMERIC(12,2), ZABEZP DOM_INT, BLOKADA DOM_INT, SYM_WAL VARCHAR(4),\n"
    "  DNI_ZWLOKI DOM_INT)\n";

// Contractor columns for the procedures built on kOverdueHead. The length 70 must match ULICA
// VARCHAR(70) there, and each name listed must be among the columns that head returns. KOD, the
// balances and DNI_ZWLOKI are set by the procedures themselves.
QString overdueBlock() {
    return contractorBlock({"NAZWA", "MIEJSCE", "ULICA", "EMAIL", "GRUPA", "NIP", "K_POCZTY", "TELEFON",
                            "VAT", "NAZWA_SKR", "LIMIT_NAL", "KREDYT", "WART_UMOWY", "UBEZP", "ZABEZP",
                            "BLOKADA", "SYM_WAL"},
                           70, Contract::Empty);
}

// The variables of the rule below: due and payment date, amounts due and paid in PLN and in currency.
const char* const kAtDateVariables = "DECLARE VARIABLE TZ DATE;\n"
                                     "DECLARE VARIABLE DZ DATE;\n"
                                     "DECLARE VARIABLE W NUMERIC(15,4);\n"
                                     "DECLARE VARIABLE Z NUMERIC(15,4);\n"
                                     "DECLARE VARIABLE WW NUMERIC(15,4);\n"
                                     "DECLARE VARIABLE ZW NUMERIC(15,4);\n";

// The rule of an item at date PDATA: an amount not yet due counts 0 (JAK 1:
// due after PDATA; JAK 2: due on another day than PDATA); a payment made on
// time (or none: the empty date) is taken off the amount and counts 0.
const char* const kAtDate =
    "      IF ((JAK = 1 AND TZ > PDATA) OR (JAK = 2 AND TZ IS DISTINCT FROM PDATA)) THEN\n"
    "      BEGIN\n"
    "        W = 0; WW = 0;\n"
    "      END\n"
    "      IF (DZ IS NULL) THEN DZ = '1899-12-30';\n"
    "      IF (DZ <= TZ) THEN\n"
    "      BEGIN\n"
    "        W = W - Z; WW = WW - ZW; Z = 0; ZW = 0;\n"
    "      END\n";
} // namespace

// Sums the open items of side PROBR by due date, without the item rule of kAtDate. JAK 1 takes
// everything due up to and including PDATA; any other value takes a window with both ends
// included, so PDATA 10 March and IDNI 7 cover 10 to 17 March. An item is open if its PLN or its
// currency amount is not fully paid. DNI_ZWLOKI is not worked out here: it hands back IDNI.
QString P_DLUG_TERMIN() {
    QString s = QStringLiteral("CREATE OR ALTER PROCEDURE P_DLUG_TERMIN ") + QLatin1String(kOverdueHead) +
                QStringLiteral(R"(AS
DECLARE VARIABLE ZW NUMERIC(15,4);
BEGIN
  FOR SELECT KOD, SUM(COALESCE(WARTOSC, 0)) - SUM(COALESCE(ZAPLATA, 0)),
             SUM(COALESCE(WART_WALUTA, 0)) - SUM(COALESCE(ZAPLATA_WALUTA, 0)), SUM(COALESCE(ZAPLATA_WALUTA, 0))
      FROM ZAPLATY
      WHERE WSK_ARCH = 0 AND ROBR = :PROBR
        AND (COALESCE(ZAPLATA, 0) <> COALESCE(WARTOSC, 0) OR COALESCE(ZAPLATA_WALUTA, 0) <> COALESCE(WART_WALUTA, 0))
        AND ((:JAK = 1 AND TERM_ZAPL <= :PDATA) OR (:JAK <> 1 AND TERM_ZAPL BETWEEN :PDATA AND :PDATA + :IDNI))
      GROUP BY KOD
      INTO :KOD, :SALDO, :WSALDO, :ZW
  DO
    IF ((SALDO > 0 OR WSALDO > 0) AND (CZYWAL <> 1 OR ZW <> 0)) THEN
    BEGIN
      DNI_ZWLOKI = IDNI;
%BLOCK%      SUSPEND;
    END
END)");
    s.replace(QStringLiteral("%BLOCK%"), overdueBlock());
    return filled(s);
}

// Three nested loops: contractors with open items, their open invoices by date and number, then
// the items of each invoice, which pass through kAtDate before they are added. An item of 1000 due
// 1 March with 400 paid on 5 March leaves 600 at 10 March. The contractor's DNI_ZWLOKI is the
// longest delay among invoices whose remaining balance is not 0. Sums keep four decimals and are
// rounded to two only when assigned to SALDO and WSALDO.
QString P_LDLUGPOTERM() {
    // With CZYWAL 1 the currency list keeps the contractors that owe a
    // currency balance.
    QString s = QStringLiteral("CREATE OR ALTER PROCEDURE P_LDLUGPOTERM ") + QLatin1String(kOverdueHead) +
                QStringLiteral(R"(AS
DECLARE VARIABLE DF DATE;
DECLARE VARIABLE NF {NRFA};
%ATDATEVARS%DECLARE VARIABLE FSALDO NUMERIC(15,4);
DECLARE VARIABLE FDNI INTEGER;
DECLARE VARIABLE D INTEGER;
DECLARE VARIABLE S NUMERIC(15,4);
DECLARE VARIABLE WS NUMERIC(15,4);
BEGIN
  FOR SELECT DISTINCT KOD FROM ZAPLATY
      WHERE WSK_ARCH = 0 AND ROBR = :PROBR
        AND (COALESCE(ZAPLATA, 0) <> COALESCE(WARTOSC, 0) OR COALESCE(ZAPLATA_WALUTA, 0) <> COALESCE(WART_WALUTA, 0))
      INTO :KOD
  DO
  BEGIN
    S = 0; WS = 0; DNI_ZWLOKI = 0;
    FOR SELECT DISTINCT DATA_FAKTURY, NUMFAK FROM ZAPLATY
        WHERE KOD = :KOD AND WSK_ARCH = 0 AND ROBR = :PROBR
          AND (COALESCE(ZAPLATA, 0) <> COALESCE(WARTOSC, 0) OR COALESCE(ZAPLATA_WALUTA, 0) <> COALESCE(WART_WALUTA, 0))
        INTO :DF, :NF
    DO
    BEGIN
      FSALDO = 0; FDNI = 0;
      FOR SELECT TERM_ZAPL, DATA_ZAPL, COALESCE(WARTOSC, 0), COALESCE(ZAPLATA, 0), COALESCE(WART_WALUTA, 0),
                 COALESCE(ZAPLATA_WALUTA, 0)
          FROM ZAPLATY
          WHERE KOD = :KOD AND ROBR = :PROBR AND NUMFAK = :NF
            AND ((:IDNI = 0 AND DATA_FAKTURY = :DF) OR (:IDNI <> 0 AND DATA_FAKTURY BETWEEN :DF AND :DF + :IDNI))
          INTO :TZ, :DZ, :W, :Z, :WW, :ZW
      DO
      BEGIN
%ATDATE%        FSALDO = FSALDO + W - Z;
        S = S + W - Z;
        WS = WS + WW - ZW;
        D = 0;
        IF ((DZ > TZ AND Z <> 0) OR (Z = 0 AND TZ < PDATA AND W <> 0)) THEN
          SELECT DNI FROM P_DNID1D2(:TZ, :PDATA) INTO :D;
        IF (D > FDNI) THEN FDNI = D;
      END
      IF (FSALDO <> 0 AND FDNI > DNI_ZWLOKI) THEN DNI_ZWLOKI = FDNI;
    END
    SALDO = S; WSALDO = WS;
    IF ((SALDO > 0 OR WSALDO > 0) AND (CZYWAL <> 1 OR WSALDO > 0)) THEN
    BEGIN
%BLOCK%      SUSPEND;
    END
  END
END)");
    // kAtDate works on the variables TZ, DZ, W, Z, WW and ZW and also reads JAK and PDATA, so it
    // must follow the fetch and come before the sums. The delay test after it relies on its
    // results: a payment made on time has become Z = 0, so a Z other than 0 means a late payment,
    // and Z = 0 with W other than 0 means an unpaid rest. DZ is no longer NULL there either.
    s.replace(QStringLiteral("%ATDATE%"), QLatin1String(kAtDate));
    // %ATDATE% is not found inside %ATDATEVARS%, as its closing percent sign is missing there, so
    // these two may be replaced in either order.
    s.replace(QStringLiteral("%ATDATEVARS%"), QLatin1String(kAtDateVariables));
    s.replace(QStringLiteral("%BLOCK%"), overdueBlock());
    return filled(s);
}

// Both sides of each contractor at PDATA, gathered in one pass over the open items and split by
// ROBR into SZ and WZ for 1, SS and WS for 2. JAK is no parameter here but a local variable fixed
// at 1, because kAtDate reads it. A row is shown if both sides are non-zero and differ, or if one
// is 0 and the other positive: 100 and 250 are shown, 100 and 100 are not, nor are 0 and -50.
QString P_LDLUGPOTERM1() {
    // With CZYWAL 1 the currency sums alone decide which contractor is shown.
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_LDLUGPOTERM1 (PDATA DATE, CZYWAL DOM_INT = 0)
RETURNS (KOD DOM_INT, NAZWA VARCHAR(102), SALDO_ZAK NUMERIC(12,2), SALDO_SP NUMERIC(12,2), SALDO NUMERIC(12,2),
  MIEJSCE VARCHAR(30), ULICA VARCHAR(%W%), GRUPA VARCHAR(3), NIP {NRFA}, WSALDO_ZAK NUMERIC(12,2),
  WSALDO_SP NUMERIC(12,2), WSALDO NUMERIC(12,2), K_POCZTY VARCHAR(10), TELEFON VARCHAR(50), VAT DOM_INT,
  NAZWA_SKR VARCHAR(15), EMAIL VARCHAR(60), LIMIT_NAL NUMERIC(12,2), KREDYT NUMERIC(12,2), WART_UMOWY NUMERIC(12,2),
  UBEZP NUMERIC(12,2), ZABEZP DOM_INT, BLOKADA DOM_INT, SYM_WAL VARCHAR(4))
AS
DECLARE VARIABLE JAK INTEGER;
DECLARE VARIABLE R INTEGER;
%ATDATEVARS%DECLARE VARIABLE SZ NUMERIC(15,4);
DECLARE VARIABLE SS NUMERIC(15,4);
DECLARE VARIABLE WZ NUMERIC(15,4);
DECLARE VARIABLE WS NUMERIC(15,4);
DECLARE VARIABLE A NUMERIC(15,4);
DECLARE VARIABLE B NUMERIC(15,4);
BEGIN
  JAK = 1;
  FOR SELECT DISTINCT KOD FROM ZAPLATY WHERE WSK_ARCH = 0 INTO :KOD
  DO
  BEGIN
    SZ = 0; SS = 0; WZ = 0; WS = 0;
    FOR SELECT ROBR, TERM_ZAPL, DATA_ZAPL, COALESCE(WARTOSC, 0), COALESCE(ZAPLATA, 0), COALESCE(WART_WALUTA, 0),
               COALESCE(ZAPLATA_WALUTA, 0)
        FROM ZAPLATY
        WHERE KOD = :KOD
          AND (COALESCE(ZAPLATA, 0) <> COALESCE(WARTOSC, 0) OR COALESCE(ZAPLATA_WALUTA, 0) <> COALESCE(WART_WALUTA, 0))
        INTO :R, :TZ, :DZ, :W, :Z, :WW, :ZW
    DO
    BEGIN
%ATDATE%      IF (R = 1) THEN
      BEGIN
        SZ = SZ + W - Z; WZ = WZ + WW - ZW;
      END
      IF (R = 2) THEN
      BEGIN
        SS = SS + W - Z; WS = WS + WW - ZW;
      END
    END
    SALDO_ZAK = SZ; SALDO_SP = SS; SALDO = SS - SZ;
    WSALDO_ZAK = WZ; WSALDO_SP = WS; WSALDO = WS - WZ;
    A = IIF(CZYWAL = 1, WSALDO_ZAK, SALDO_ZAK);
    B = IIF(CZYWAL = 1, WSALDO_SP, SALDO_SP);
    IF ((A <> 0 AND B <> 0 AND B - A <> 0) OR (A = 0 AND B > 0) OR (B = 0 AND A > 0)) THEN
    BEGIN
%BLOCK%      SUSPEND;
    END
  END
END)");
    // This list adds 10 to the street field, not the 25 of wideStreet(). The same sum is passed to
    // contractorBlock below, and the two must stay equal.
    s.replace(QStringLiteral("%W%"), QString::number(core::StreetFieldWidth() + 10));
    s.replace(QStringLiteral("%ATDATE%"), QLatin1String(kAtDate));
    s.replace(QStringLiteral("%ATDATEVARS%"), QLatin1String(kAtDateVariables));
    s.replace(QStringLiteral("%BLOCK%"),
              contractorBlock({"NAZWA", "MIEJSCE", "ULICA", "GRUPA", "NIP", "K_POCZTY", "TELEFON", "VAT",
                               "NAZWA_SKR", "EMAIL", "LIMIT_NAL", "KREDYT", "WART_UMOWY", "UBEZP", "ZABEZP",
                               "BLOKADA", "SYM_WAL"},
                              core::StreetFieldWidth() + 10, Contract::Empty));
    return filled(s);
}

// Returns a row for each settlement item with ROBR above 0, archived ones included, without
// grouping or contractor details. The stored amounts are copied to the first four amount columns
// before kAtDate runs, because the rule overwrites W, Z, WW and ZW; the WPT and ZPT columns then
// take the results. An overdue item of 1000 with 400 paid on time gives WARTOSC 1000 and ZAPLATA
// 400, but WPT_PLN 600 and ZPT_PLN 0.
QString P_SALDAFIRMY() {
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_SALDAFIRMY (PDATA DATE)
RETURNS (ROBR DOM_INT, WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), WART_WALUTA NUMERIC(12,2),
  ZAPLATA_WALUTA NUMERIC(12,2), WPT_PLN NUMERIC(12,2), ZPT_PLN NUMERIC(12,2), WPT_WAL NUMERIC(12,2),
  ZPT_WAL NUMERIC(12,2), SYM_WAL VARCHAR(3))
AS
DECLARE VARIABLE JAK INTEGER;
%ATDATEVARS%BEGIN
  JAK = 1;
  FOR SELECT ROBR, COALESCE(WARTOSC, 0), COALESCE(ZAPLATA, 0), COALESCE(WART_WALUTA, 0), COALESCE(ZAPLATA_WALUTA, 0),
             SYM_WAL, TERM_ZAPL, DATA_ZAPL
      FROM ZAPLATY WHERE ROBR > 0
      INTO :ROBR, :W, :Z, :WW, :ZW, :SYM_WAL, :TZ, :DZ
  DO
  BEGIN
    WARTOSC = W; ZAPLATA = Z; WART_WALUTA = WW; ZAPLATA_WALUTA = ZW;
%ATDATE%    WPT_PLN = W; ZPT_PLN = Z; WPT_WAL = WW; ZPT_WAL = ZW;
    SUSPEND;
  END
END)");
    s.replace(QStringLiteral("%ATDATE%"), QLatin1String(kAtDate));
    s.replace(QStringLiteral("%ATDATEVARS%"), QLatin1String(kAtDateVariables));
    return filled(s);
}

} // namespace debtors

// Can be run again on the same database, as the procedures built above are written as CREATE OR
// ALTER. P_LDLUGPOTERM selects from P_DNID1D2, which is not in this list, so that procedure has to
// exist before its text is executed.
void CreateProceduresDebtors(core::TdmBazaFB& dm) {
    using namespace debtors;
    // The procedure bodies are full of semicolons, so a semicolon cannot mark the end of the
    // script's statement; the # after the last END does.
    const auto run = [&dm](const QString& text) { schema::SubmitScript(dm, text + QStringLiteral("#\n")); };
    // The list holds functions, not finished texts: each text is built just before it is
    // submitted, in the order given here. A new builder has no effect until it is added to this
    // list.
    for (QString (*text)() : {P_LDLUZNICY,    P_LWDLUZNICY,  P_LDLUZNICY1,   P_LWDLUZNICY1,    P_LDLUZNICY2,
                              P_DLUG_TERMIN,  P_LDLUGPOTERM, P_LDLUGPOTERM1, P_SALDAFIRMY,     P_FADOWEZW2,
                              P_FADOWEZW2WAL, P_FADOWEZW,    P_FAPOTWSALDO,  P_FAPOTWSALDOWAL, P_FANIEUR1KOD,
                              P_FANIEUREGKOD, P_ZAPLATY1KOD, P_SALDO1FA,     P_FADOSALDAEXP,   P_NOTYPOTRAC})
        run(text());
}

} // namespace server
