/*
 * Computes one operator's interest on late payments and reads it back. A request becomes the text
 * of one EXECUTE BLOCK and a list of values bound by position; both depend on the contractor
 * choice, so they must come from the same request. RunLateCost executes them and leaves the result
 * in TEMP_FAKNP under the operator's number. The statement builders read only that table and
 * return SQL with the values to bind. LateCostViews keeps two lists open over it, the second for
 * the contractor current in the first.
 */
#include "payments/latecost/LateCost.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace payments {

namespace {

using Req = LateCostRequest;

// The contractor columns of the result: the second number only where the
// contractor table has it.
QString contractorNumberRead(bool column) {
    // The constant keeps the card's SELECT at eight columns, as its INTO list needs; naming a
    // column the table lacks would stop the whole block from compiling.
    return column ? QStringLiteral("COALESCE(NR_KONTR, 0)") : QStringLiteral("0");
}

// Filters the ZAPLATY rows of the block's first pass. All and Groups add nothing: a contractor's
// group is known only from his card, so the block tests it later, when the interest is already
// worked out.
QString settlementCondition(const Req& r) {
    QString s = QStringLiteral("WSK_ARCH=0 AND ROBR=2");
    if (r.contractors == Req::Contractors::Range) s += QStringLiteral(" AND KOD>=:PKOD1 AND KOD<=:PKOD2");
    if (r.contractors == Req::Contractors::Chosen)
        s += QStringLiteral(" AND ") +
             masterdata::TdmFBKartoteki::ChosenContractorsCondition(QStringLiteral("KOD")).condition;
    return s;
}

// Two groups give ":PGR1, :PGR2", numbered from 1 like the declarations in block. Only the names
// enter the text; LateCostParams supplies the values.
QString groupList(const Req& r) {
    QStringList names;
    for (int i = 0; i < r.groups.size(); ++i)
        names << QStringLiteral(":PGR%1").arg(i + 1);
    return names.join(QStringLiteral(", "));
}

// Works in three passes. The first copies the settlement groups to TEMP_FAKNP1, with payments
// before the period in ZAPL_PM and those within it in ZAPLATA; one made after PDATA2 counts as
// neither, so its amount is still unpaid for this period. The second settles each package as a
// whole, and the third charges interest and writes TEMP_FAKNP. A package is dropped when payments
// without interest cover its gross: with 1000 gross, 600 paid earlier and 400 on time, W - NB is
// 0.
QString block(const Req& r, bool contractorNumber) {
    const QString nr = core::g().InvoiceNumberType;
    // Each "?" takes the next value of LateCostParams, so a parameter added, dropped or moved here
    // needs the same change there.
    QString s = QStringLiteral("EXECUTE BLOCK (PDATA1 DATE = ?, PDATA2 DATE = ?, PKOMP INTEGER = ?");
    if (r.contractors == Req::Contractors::Range)
        s += QStringLiteral(", PKOD1 INTEGER = ?, PKOD2 INTEGER = ?");
    if (r.contractors == Req::Contractors::Chosen) s += QStringLiteral(", TEMP_KOD_KLUCZ INTEGER = ?");
    if (r.contractors == Req::Contractors::Groups)
        for (int i = 0; i < r.groups.size(); ++i)
            s += QStringLiteral(", PGR%1 VARCHAR(3) = ?").arg(i + 1);
    s += QStringLiteral(")\nAS\n");
    const auto var = [&s](const char* name, const QString& type) {
        s += QStringLiteral("DECLARE VARIABLE ") + QLatin1String(name) + u' ' + type + QStringLiteral(";\n");
    };
    const QString amount = QStringLiteral("NUMERIC(12,2)");
    // PACZKA numbers the packages. HEAD is the lowest KLUCZ of a package, the row that takes its
    // corrections. VTAKEN tells whether the group choice keeps a row.
    for (const char* n : {"KLUCZYK", "PACZKA", "VKOD", "LKOD", "HEAD", "VDNI", "VNRK", "VTAKEN"})
        var(n, QStringLiteral("INTEGER"));
    for (const char* n : {"VNUMFAK", "LNUMFAK", "VKOREKTA"})
        var(n, nr);
    // T is the due date, moved one day on if it is a day off, and VSTART the day from which
    // interest is counted. For the period 1 to 31 March, a due date in January gives VSTART =
    // PDATA1 - 1, and a payment on 15 March makes 15 days. An invoice due on 10 March, a working
    // day, and still unpaid gets 21 days, to 31 March.
    for (const char* n : {"VDATAF", "LDATAF", "VTERM", "VDZAPL", "T", "VSTART", "VDK"})
        var(n, QStringLiteral("DATE"));
    // W is a package's gross, ZPM and ZW its payments before and within the period, ZT the part of
    // ZW paid by the due date, R the remainder.
    for (const char* n : {"VW", "VN", "VZ", "VZW",  "VZPM",  "W", "NB",    "ZW",       "ZPM",  "ZT",
                          "CW", "CN", "CZ", "VDOC", "VDOCZ", "R", "VBASE", "VZAPL_PM", "VODS", "VLIMIT"})
        var(n, amount);
    var("VI", QStringLiteral("NUMERIC(12,4)"));
    var("VGRUPA", QStringLiteral("VARCHAR(3)"));
    var("VGRUPA_AN", QStringLiteral("VARCHAR(3)"));
    var("VNAZWA", QStringLiteral("VARCHAR(50)"));
    var("VMIEJSCE", QStringLiteral("VARCHAR(30)"));
    var("VULICA", QStringLiteral("VARCHAR(50)"));
    var("VNIP", QStringLiteral("VARCHAR(20)"));

    // Only this operator's rows are deleted, so results of several operators stand side by side.
    // PACZKA = 0 means that no package exists yet and makes the first group open package 1. Groups
    // due or invoiced after PDATA2 are passed over below, as are those with neither amount nor
    // payment.
    s += QStringLiteral("BEGIN\n"
                        "  DELETE FROM TEMP_FAKNP1 WHERE KOMPUTER = :PKOMP;\n"
                        "  DELETE FROM TEMP_FAKNP WHERE KOMPUTER = :PKOMP;\n"
                        "  KLUCZYK = 0;\n"
                        "  PACZKA = 0;\n");

    // The settlement groups: one payment date of one invoice each; the groups
    // of one invoice are consecutive and form its package.
    s += QStringLiteral(
             "  FOR SELECT KOD, NUMFAK, DATA_FAKTURY, TERM_ZAPL, DATA_ZAPL, SUM(COALESCE(WARTOSC, 0)),\n"
             "      SUM(COALESCE(NETTO, 0)), SUM(COALESCE(ZAPLATA, 0))\n"
             "      FROM ZAPLATY WHERE ") +
         settlementCondition(r) +
         QStringLiteral(
             "\n      GROUP BY KOD, NUMFAK, DATA_FAKTURY, TERM_ZAPL, DATA_ZAPL\n"
             "      ORDER BY NUMFAK, KOD, DATA_FAKTURY, DATA_ZAPL\n"
             "      INTO :VKOD, :VNUMFAK, :VDATAF, :VTERM, :VDZAPL, :VW, :VN, :VZ\n"
             "  DO\n"
             "  BEGIN\n"
             "    IF (NOT (VTERM > :PDATA2 OR VDATAF > :PDATA2 OR (VW = 0 AND VZ = 0))) THEN\n"
             "    BEGIN\n"
             "      IF (PACZKA = 0 OR VKOD IS DISTINCT FROM LKOD OR VNUMFAK IS DISTINCT FROM LNUMFAK\n"
             "          OR VDATAF IS DISTINCT FROM LDATAF) THEN PACZKA = PACZKA + 1;\n"
             "      LKOD = VKOD;\n"
             "      LNUMFAK = VNUMFAK;\n"
             "      LDATAF = VDATAF;\n"
             "      VZW = 0;\n"
             "      VZPM = 0;\n"
             "      IF (VDZAPL >= :PDATA1 AND VDZAPL <= :PDATA2) THEN VZW = VZ;\n"
             "      IF (VDZAPL < :PDATA1) THEN VZPM = VZ;\n"
             "      KLUCZYK = KLUCZYK + 1;\n"
             "      INSERT INTO TEMP_FAKNP1 (KOMPUTER, KLUCZ, NR_PACZKI, KOD, DATA_FAKT, NR_FAKTURY, "
             "TERM_ZAPL, BRUTTO,\n"
             "          NETTO, DNI_ZWLOKI, ZAPLATA, ZAPL_PM, PODST_ODS, DATA_ZAPL, ODSETKI)\n"
             "        VALUES (:PKOMP, :KLUCZYK, :PACZKA, :VKOD, :VDATAF, :VNUMFAK, :VTERM, :VW, :VN, 0, "
             ":VZW,\n"
             "          :VZPM, :VZW, :VDZAPL, 0);\n"
             "    END\n"
             "  END\n");

    // Each package closed: payments before the period or on time bear no
    // interest; corrections applied to the head row; the unpaid amount or
    // the remainder bears interest to the period's end.
    s += QStringLiteral(
        "  FOR SELECT NR_PACZKI, KOD, NR_FAKTURY, DATA_FAKT, MIN(KLUCZ), SUM(BRUTTO), SUM(ZAPL_PM),\n"
        "      SUM(ZAPLATA), SUM(IIF(DATA_ZAPL <= TERM_ZAPL, ZAPLATA, 0))\n"
        "      FROM TEMP_FAKNP1 WHERE KOMPUTER = :PKOMP GROUP BY NR_PACZKI, KOD, NR_FAKTURY, DATA_FAKT\n"
        "      INTO :PACZKA, :VKOD, :VNUMFAK, :VDATAF, :HEAD, :W, :ZPM, :ZW, :ZT\n"
        "  DO\n"
        "  BEGIN\n"
        "    NB = ZPM + ZT;\n"

        "    IF (W < 0 OR ROUND(W - NB, 2) <= 0) THEN\n"
        "      DELETE FROM TEMP_FAKNP1 WHERE KOMPUTER = :PKOMP AND NR_PACZKI = :PACZKA;\n"
        "    ELSE\n"
        "    BEGIN\n");
    // The corrections of one invoice are found by its number; the date and
    // kind take "+0" so that no index holding most of the rows joins in.
    if (!r.extendedCorrections)
        s += QStringLiteral(
            "      FOR SELECT COALESCE(WARTOSC, 0), COALESCE(NETTO, 0), COALESCE(ZAPLATA, 0), DATA_FAKTURY\n"
            "          FROM ZAPLATY WHERE NUMPOFAK = :VNUMFAK AND KOD = :VKOD AND ROBR+0 = 2 AND WARTOSC < "
            "0\n"
            "            AND DATA_FAKTURY+0 < :PDATA2\n"
            "          INTO :CW, :CN, :CZ, :VDK\n"
            "      DO\n"
            "      BEGIN\n");
    else
        s += QStringLiteral(
            "      FOR SELECT KOREKTA, DATAK, COALESCE(BRUTTOK, 0), COALESCE(NETTOK, 0) FROM KORFAMK\n"
            "          WHERE FAKTURA = :VNUMFAK AND PLATNIK = :VKOD AND BRUTTOK < 0 AND DATAK+0 < :PDATA2\n"
            "          INTO :VKOREKTA, :VDK, :CW, :CN\n"
            "      DO\n"
            "      BEGIN\n"
            "        /* The line's share of the payments of its correction document. */\n"
            "        VDOC = NULL;\n"
            "        VDOCZ = NULL;\n"
            "        SELECT SUM(BRUTTOK) FROM KORFAMK WHERE KOREKTA = :VKOREKTA AND DATAK = :VDK AND PLATNIK "
            "= "
            ":VKOD\n"
            "          INTO :VDOC;\n"
            "        SELECT SUM(ZAPLATA) FROM ZAPLATY WHERE KOD = :VKOD AND ROBR = 2 AND DATA_FAKTURY = "
            ":VDK\n"
            "          AND NUMFAK = :VKOREKTA INTO :VDOCZ;\n"
            "        CZ = 0;\n"
            "        IF (COALESCE(VDOC, 0) <> 0) THEN CZ = ROUND(COALESCE(VDOCZ, 0) * CW / VDOC, 2);\n");
    // Corrections are negative and lower both the head row and W, so the package is judged again
    // after them. Take 1000 gross and a correction of -200 without payment: W is 800. With nothing
    // paid, the head row bears interest on 800 up to PDATA2. With 300 paid late in the period,
    // that row keeps its base of 300, and R = 800 - 0 - 300 = 500 gets a row of its own dated
    // PDATA2, with zero gross and net so that the invoice's sums do not grow.
    s += QStringLiteral(
        "        IF (VDK < :PDATA1) THEN\n"
        "        BEGIN\n"
        "          UPDATE TEMP_FAKNP1 SET BRUTTO = BRUTTO + :CW, NETTO = NETTO + :CN, PODST_ODS = PODST_ODS "
        "+ :CZ,\n"
        "              ZAPL_PM = ZAPL_PM + :CZ WHERE KOMPUTER = :PKOMP AND KLUCZ = :HEAD;\n"
        "          ZPM = ZPM + CZ;\n"
        "        END\n"
        "        ELSE\n"
        "        BEGIN\n"
        "          UPDATE TEMP_FAKNP1 SET BRUTTO = BRUTTO + :CW, NETTO = NETTO + :CN, PODST_ODS = PODST_ODS "
        "+ :CZ,\n"
        "              ZAPLATA = ZAPLATA + :CZ WHERE KOMPUTER = :PKOMP AND KLUCZ = :HEAD;\n"
        "          NB = NB + CZ;\n"
        "        END\n"
        "        W = W + CW;\n"
        "      END\n"
        "      IF (ROUND(W - NB, 2) <= 0) THEN\n"
        "        DELETE FROM TEMP_FAKNP1 WHERE KOMPUTER = :PKOMP AND NR_PACZKI = :PACZKA;\n"
        "      ELSE IF (ZW = 0) THEN\n"
        "      BEGIN\n"
        "        UPDATE TEMP_FAKNP1 SET PODST_ODS = IIF(KLUCZ = :HEAD, :W - :ZPM, 0), DATA_ZAPL = :PDATA2\n"
        "          WHERE KOMPUTER = :PKOMP AND NR_PACZKI = :PACZKA;\n"
        "      END\n"
        "      ELSE\n"
        "      BEGIN\n"
        "        R = W - ZPM - ZW;\n"
        "        IF (R > 0) THEN\n"
        "        BEGIN\n"
        "          SELECT TERM_ZAPL FROM TEMP_FAKNP1 WHERE KOMPUTER = :PKOMP AND KLUCZ = :HEAD INTO :VTERM;\n"
        "          KLUCZYK = KLUCZYK + 1;\n"
        "          INSERT INTO TEMP_FAKNP1 (KOMPUTER, KLUCZ, NR_PACZKI, KOD, DATA_FAKT, NR_FAKTURY, "
        "TERM_ZAPL, "
        "BRUTTO,\n"
        "              NETTO, DNI_ZWLOKI, ZAPLATA, ZAPL_PM, PODST_ODS, DATA_ZAPL, ODSETKI)\n"
        "            VALUES (:PKOMP, :KLUCZYK, :PACZKA, :VKOD, :VDATAF, :VNUMFAK, :VTERM, 0, 0, 0, 0, 0, :R, "
        ":PDATA2, 0);\n"
        "        END\n"
        "      END\n"
        "    END\n"
        "  END\n");

    // The interest per invoice and payment date.
    s += QStringLiteral(
             "  KLUCZYK = 0;\n"
             "  LKOD = NULL;\n"
             "  FOR SELECT KOD, DATA_FAKT, NR_FAKTURY, TERM_ZAPL, DATA_ZAPL, SUM(BRUTTO), SUM(NETTO), "
             "SUM(ZAPLATA),\n"
             "      SUM(ZAPL_PM), SUM(PODST_ODS)\n"
             "      FROM TEMP_FAKNP1 WHERE KOMPUTER = :PKOMP\n"
             "      GROUP BY KOD, DATA_FAKT, NR_FAKTURY, TERM_ZAPL, DATA_ZAPL\n"
             "      INTO :VKOD, :VDATAF, :VNUMFAK, :VTERM, :VDZAPL, :VW, :VN, :VZ, :VZAPL_PM, :VBASE\n"
             "  DO\n"
             "  BEGIN\n"
             "    T = VTERM;\n"
             "    IF (EXISTS (SELECT 1 FROM DNIWOLNE WHERE DATA = :T)) THEN T = T + 1;\n"
             "    VSTART = IIF(T < :PDATA1, :PDATA1 - 1, T);\n"
             "    /* Whole days from the start to the payment, 0 when not later (as P_DniD1D2). */\n"
             "    VDNI = 0;\n"
             "    IF (VBASE <> 0 AND VDZAPL > VSTART) THEN VDNI = VDZAPL - VSTART;\n"
             "    IF (COALESCE(VDNI, 0) > 0) THEN\n"
             "    BEGIN\n"
             "      VI = 0;\n"
             "      SELECT ODSETKI FROM P_ODSETKI(:VDZAPL, :VSTART, :VBASE) INTO :VI;\n"
             "      VODS = ROUND(COALESCE(VI, 0), 2);\n"
             "      /* The rows come by contractor: his card is read once. */\n"
             "      IF (LKOD IS DISTINCT FROM VKOD) THEN\n"
             "      BEGIN\n"
             "      LKOD = VKOD;\n"
             "      VGRUPA = NULL;\n"
             "      VGRUPA_AN = NULL;\n"
             "      VNAZWA = NULL;\n"
             "      VMIEJSCE = NULL;\n"
             "      VULICA = NULL;\n"
             "      VNIP = NULL;\n"
             "      VLIMIT = NULL;\n"
             "      VNRK = 0;\n"
             "      SELECT TRIM(GRUPA), SUBSTRING(GRUPA_AN FROM 1 FOR 3), SUBSTRING(NAZWA FROM 1 FOR 50),\n"
             "          SUBSTRING(MIEJSCE FROM 1 FOR 30), SUBSTRING(ULICA FROM 1 FOR 50), SUBSTRING(NIP FROM "
             "1 FOR 20),\n"
             "          LIMIT_NAL, ") +
         contractorNumberRead(contractorNumber) +
         QStringLiteral(
             "\n"
             "        FROM KARTOD WHERE KOD = :VKOD\n"
             "        INTO :VGRUPA, :VGRUPA_AN, :VNAZWA, :VMIEJSCE, :VULICA, :VNIP, :VLIMIT, :VNRK;\n"
             "      END\n"
             "      VTAKEN = 1;\n");
    // The choice by groups uses the card just read. With no group given the list would be "NOT IN
    // ()", which is not valid SQL, so every row is refused and the result is empty. COALESCE is
    // needed because a NULL group would make the comparison unknown and leave VTAKEN at 1.
    if (r.contractors == Req::Contractors::Groups)
        s += r.groups.isEmpty() ? QStringLiteral("      VTAKEN = 0;\n")
                                : QStringLiteral("      IF (COALESCE(VGRUPA, '') NOT IN (") + groupList(r) +
                                      QStringLiteral(")) THEN VTAKEN = 0;\n");
    // KLUCZYK was set back to 0 before this pass, so the result is numbered from 1. Each row
    // repeats the contractor's data and the period, so its readers need no other table. TERM_ZAPL
    // gets the due date itself, not the moved T.
    s += QStringLiteral(
        "      IF (VTAKEN = 1) THEN\n"
        "      BEGIN\n"
        "        KLUCZYK = KLUCZYK + 1;\n"
        "        INSERT INTO TEMP_FAKNP (KOMPUTER, KLUCZ, KOD, NR_KONTR, NAZWA, MIEJSCE, ULICA, GRUPA_AN, "
        "NIP, "
        "LIMIT_NAL,\n"
        "            DATA_FAKT, NR_FAKTURY, TERM_ZAPL, BRUTTO, NETTO, DNI_ZWLOKI, ZAPLATA, ZAPL_PM, "
        "PODST_ODS, "
        "DATA_ZAPL,\n"
        "            ODSETKI, OD_DNIA, DO_DNIA)\n"
        "          VALUES (:PKOMP, :KLUCZYK, :VKOD, :VNRK, :VNAZWA, :VMIEJSCE, :VULICA, :VGRUPA_AN, :VNIP, "
        ":VLIMIT,\n"
        "            :VDATAF, :VNUMFAK, :VTERM, :VW, :VN, :VDNI, :VZ, :VZAPL_PM, :VBASE, :VDZAPL, :VODS, "
        ":PDATA1, "
        ":PDATA2);\n"
        "      END\n"
        "    END\n"
        "  END\n"
        "END");
    return s;
}

// Serves both the select list and GROUP BY, since Firebird refuses a plain column beside sums
// unless it is grouped. KOD must stay first: LateCostReport::fill takes the contractor's code from
// the first column.
const QString kContractorColumns = QStringLiteral("KOD,NAZWA,MIEJSCE,ULICA,NIP,GRUPA_AN,LIMIT_NAL");

// "AND (KOD=:C0 OR KOD=:C1 ...)" with the codes bound.
QString chosenCondition(const QList<int>& chosen, QList<std::pair<QString, fb::Value>>& params) {
    // An empty choice means all contractors here, whereas an empty group list in the block means
    // none.
    if (chosen.isEmpty()) return {};
    QStringList terms;
    for (int kod : chosen) {
        // The number is taken before the term is added: codes 12 and 40 give C0 = 12 and C1 = 40,
        // appended to the caller's list behind KOMPUTER.
        const QString name = QStringLiteral("C") + QString::number(terms.size());
        terms << QStringLiteral("KOD=:") + name;
        params << std::make_pair(name, fb::Value(kod));
    }
    // AND binds tighter than OR, so without the parentheses the second code would bring in rows of
    // other operators.
    return QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
}

// A column name cannot be bound as a parameter, so it enters the text only when it equals a listed
// item exactly. Anything else, such as NR_KONTR without the option, becomes KOD, the first item.
QString checkedSort(const QString& sort, bool contractorNumber) {
    const QStringList items = LateCostSortItems(contractorNumber);
    return items.contains(sort) ? sort : items.first();
}

} // namespace

QString LateCostBlock(const LateCostRequest& r) {
    return block(r, false);
}

// Follows the order of the block's "?" marks. A range of 100 to 200 gives from, to, user, 100, 200
// at positions 0 to 4; the choice All ends after the first three.
QList<fb::Value> LateCostParams(const LateCostRequest& r) {
    QList<fb::Value> p{fb::Value(r.from), fb::Value(r.to), fb::Value(r.user)};
    if (r.contractors == Req::Contractors::Range) p << fb::Value(r.codeFrom) << fb::Value(r.codeTo);
    if (r.contractors == Req::Contractors::Chosen)
        p << fb::Value(masterdata::TdmFBKartoteki::ChosenContractorsKey());
    // The block compares these with TRIM(GRUPA), so blanks are taken off on this side too.
    if (r.contractors == Req::Contractors::Groups)
        for (const QString& g : r.groups)
            p << fb::Value(g.trimmed());
    return p;
}

void RunLateCost(fb::Database& db, const LateCostRequest& r) {
    // The contractor's second number is read where the contractor table has one.
    const bool contractorNumber =
        r.extendedCorrections &&
        fb::Catalogue(db).column(QStringLiteral("KARTOD"), QStringLiteral("NR_KONTR"));
    const QString text = block(r, contractorNumber);
    const QList<fb::Value> params = LateCostParams(r);
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    // The names with colons in the text are the block's own variables, not parameters to fill, so
    // checking is off and the values go in by position, from 0.
    q.setParamCheck(false);
    q.setSql(text);
    for (int i = 0; i < params.size(); ++i)
        q.setParam(i, params[i]);
    q.execute();
    q.unprepare();
    tr.commit();
}

void RunLateCost(const LateCostRequest& r) {
    RunLateCost(core::dmBazaFB().IBDatabaseZORV(), r);
}

std::pair<QDate, QDate> StoredLateCostPeriod(int user) {
    return StoredLateCostPeriod(core::dmBazaFB().IBDatabaseZORV(), user);
}

// A run writes the same period on every row, so the row with the lowest KLUCZ is enough. If either
// date is NULL, both stay invalid.
std::pair<QDate, QDate> StoredLateCostPeriod(fb::Database& db, int user) {
    std::pair<QDate, QDate> period;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    q.setSql(
        QStringLiteral("SELECT FIRST 1 OD_DNIA, DO_DNIA FROM TEMP_FAKNP WHERE KOMPUTER=:K ORDER BY KLUCZ"));
    q.setParam(QStringLiteral("K"), fb::Value(user));
    q.open();
    if (!q.eof() && !q.field(0).isNull() && !q.field(1).isNull())
        period = {q.field(0).toDate(), q.field(1).toDate()};
    q.close();
    tr.end();
    return period;
}

// These are column names of TEMP_FAKNP, placed after ORDER BY as they stand. KOD has to stay
// first, being the fallback of checkedSort.
QStringList LateCostSortItems(bool contractorNumber) {
    QStringList items{QStringLiteral("KOD"),   QStringLiteral("NAZWA"), QStringLiteral("MIEJSCE"),
                      QStringLiteral("ULICA"), QStringLiteral("NIP"),   QStringLiteral("ODSETKI"),
                      QStringLiteral("BRUTTO")};
    if (contractorNumber) items << QStringLiteral("NR_KONTR");
    return items;
}

// The period is the same in all rows of the operator, so grouping by it splits nothing and only
// makes it available beside the sums. NR_KONTR must be in both lists or in neither.
LateCostStatement ContractorSumsStatement(int user, bool contractorNumber) {
    LateCostStatement st;
    const QString nr = contractorNumber ? QStringLiteral("NR_KONTR,") : QString();
    st.sql =
        QStringLiteral("Select KOD,") + nr +
        QStringLiteral("NAZWA,MIEJSCE,ULICA,NIP,GRUPA_AN,LIMIT_NAL,OD_DNIA,DO_DNIA,SUM(Brutto) As Brutto,"
                       "SUM(Netto) As Netto,SUM(Odsetki) As Odsetki From TEMP_FAKNP Where Komputer=:KOMPUTER "
                       "GROUP BY KOD,") +
        nr + QStringLiteral("NAZWA,MIEJSCE,ULICA,NIP,GRUPA_AN,LIMIT_NAL,OD_DNIA,DO_DNIA ORDER BY KOD");
    st.params << std::make_pair(QStringLiteral("KOMPUTER"), fb::Value(user));
    return st;
}

// LateCostViews appends the code of its current contractor; LateCostReport::fill sets KOD anew for
// each contractor and reopens the same query.
LateCostStatement InvoiceLinesStatement(int user) {
    LateCostStatement st;
    st.sql = QStringLiteral(
        "Select DATA_FAKT,NR_FAKTURY,BRUTTO,NETTO,TERM_ZAPL,DNI_ZWLOKI,ZAPLATA,ZAPL_PM,PODST_ODS,"
        "DATA_ZAPL,ODSETKI From TEMP_FAKNP Where Komputer=:KOMPUTER AND KOD=:KOD "
        "ORDER BY DATA_FAKT,NR_FAKTURY");
    st.params << std::make_pair(QStringLiteral("KOMPUTER"), fb::Value(user));
    return st;
}

LateCostStatement PrintoutContractorsStatement(int user, bool contractorNumber, const QList<int>& chosen,
                                               const QString& sort) {
    LateCostStatement st;
    st.params << std::make_pair(QStringLiteral("KOMPUTER"), fb::Value(user));
    const QString nr = contractorNumber ? QStringLiteral("NR_KONTR,") : QString();
    st.sql = QStringLiteral("Select ") + kContractorColumns + u',' + nr +
             QStringLiteral("SUM(Podst_ods) As Podst_ods,SUM(Brutto) As Brutto,SUM(Netto) As Netto,"
                            "SUM(Odsetki) As Odsetki From TEMP_FAKNP Where Komputer=:KOMPUTER") +
             chosenCondition(chosen, st.params) + QStringLiteral(" GROUP BY ") + kContractorColumns +
             (contractorNumber ? QStringLiteral(",NR_KONTR") : QString()) + QStringLiteral(" ORDER BY ") +
             checkedSort(sort, contractorNumber);
    return st;
}

// By invoices the export takes every column and row unsummed, and contractorNumber matters only
// for the sort. By contractors the rows are summed, without the interest base that the printout
// adds.
LateCostStatement ExportStatement(int user, bool contractorNumber, bool byInvoices, const QList<int>& chosen,
                                  const QString& sort) {
    LateCostStatement st;
    st.params << std::make_pair(QStringLiteral("KOMPUTER"), fb::Value(user));
    const QString order = QStringLiteral(" ORDER BY ") + checkedSort(sort, contractorNumber);
    if (byInvoices) {
        st.sql = QStringLiteral("Select * From TEMP_FAKNP Where Komputer=:KOMPUTER") +
                 chosenCondition(chosen, st.params) + order;
        return st;
    }
    const QString nr = contractorNumber ? QStringLiteral("NR_KONTR,") : QString();
    st.sql =
        QStringLiteral("Select ") + kContractorColumns + u',' + nr +
        QStringLiteral("SUM(Brutto) As Brutto,SUM(Netto) As Netto,SUM(Odsetki) As Odsetki From TEMP_FAKNP "
                       "Where Komputer=:KOMPUTER") +
        chosenCondition(chosen, st.params) + QStringLiteral(" GROUP BY ") + kContractorColumns +
        (contractorNumber ? QStringLiteral(",NR_KONTR") : QString()) + order;
    return st;
}

LateCostStatement ResultContractorsStatement(int user, bool contractorNumber) {
    LateCostStatement st;
    st.sql = QStringLiteral("Select DISTINCT KOD,") +
             (contractorNumber ? QStringLiteral("NR_KONTR,") : QString()) +
             QStringLiteral("NAZWA,MIEJSCE,ULICA,NIP FROM TEMP_FAKNP WHERE KOMPUTER=:KOMPUTER ORDER BY KOD");
    st.params << std::make_pair(QStringLiteral("KOMPUTER"), fb::Value(user));
    return st;
}

LateCostViews::LateCostViews(fb::Database& db) : contractors_(db), invoices_(db) {}

LateCostViews::LateCostViews() : LateCostViews(core::dmBazaFB().IBDatabaseZORV()) {}

LateCostViews::~LateCostViews() {
    Close();
}

// The operator and the option are kept because OpenInvoicesOfCurrent and ResultContractors build
// their statements from them later.
bool LateCostViews::Open(int user, bool contractorNumber) {
    user_ = user;
    contractorNumber_ = contractorNumber;
    Close();
    const LateCostStatement st = ContractorSumsStatement(user, contractorNumber);
    contractors_.openOrThrow(st.sql, st.params);
    OpenInvoicesOfCurrent();
    return true;
}

// Takes the code of the contractor current at the moment of the call, so it has to be called again
// once the first list has moved.
void LateCostViews::OpenInvoicesOfCurrent() {
    const LateCostStatement st = InvoiceLinesStatement(user_);
    data::OwnedList::Params params = st.params;
    const data::DataSet& contractors = contractors_.dataSet();
    // With no contractor there is no value to read; code 0 is bound instead, so the statement
    // still has all its parameters and can be opened.
    const bool any = contractors.active() && !contractors.eof();
    params.append({QStringLiteral("KOD"), any ? contractors.value(QStringLiteral("KOD")) : fb::Value(0)});
    invoices_.openOrThrow(st.sql, params);
}

LateCostStatement LateCostViews::ResultContractors() const {
    return ResultContractorsStatement(user_, contractorNumber_);
}

void LateCostViews::Close() {
    invoices_.close();
    contractors_.close();
}

} // namespace payments
