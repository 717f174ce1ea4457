// Returnable containers: what a customer still holds, allocated to the issues
// that caused it; balances and cards with a running balance, on the sales and
// the purchase side; the container statement of all customers for one
// workstation; and the containers of a delivery route on one day.
//
// A sales-side balance counts an issue (ROBR 2) up and a return (ROBR 1)
// down; the purchase side counts the other way. Lines of an invoice made
// from delivery notes (RF 4) repeat those notes and are left out.
#include "core/globals/Globals.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

namespace {

// Quantities are kept to two decimals in this type; P_SALDO_OPAKOWAN works with it but returns
// ILOSC and STAN with one. The types are shared by parameters, results and working variables, so a
// change here alters the signatures of many procedures below.
const QString kPojQty = QStringLiteral("NUMERIC(10,2)");
const QString kPojInt = QStringLiteral("DOM_INT");
const QString kPojDate = QStringLiteral("DATE");

// "RF other than 4", a line without a kind counting as an ordinary one.
const char* const kPojNotFromNotes = "COALESCE(RF, 0) <> 4";

// Fills in a block of SQL in two steps: WithYearTables() handles table marks such as $MAGA, then
// $NOTRF4 becomes the RF test. A fragment with a mark that is appended without this call would
// reach the database with the mark still in it. COALESCE in the test keeps lines with an empty RF:
// NULL <> 4 is not true in SQL, so they would otherwise drop out of the balance.
QString pojText(const Context& c, const char* block) {
    QString s = WithYearTables(c, block);
    s.replace(QStringLiteral("$NOTRF4"), QString::fromLatin1(kPojNotFromNotes));
    return s;
}

// The name of item ASORT into NAZWAPOJ; empty when the item is missing.
const char* const kPojName =
    "NAZWAPOJ = NULL; SELECT FIRST 1 NAZWA FROM $KARTAS WHERE ASORT = :ASORT INTO :NAZWAPOJ;";

} // namespace

// Spreads the balance over the newest issues, as if the oldest were returned first. The factor 2 *
// ROBR - 3 is 1 for ROBR 2 and -1 for ROBR 1. With an issue of 10, a later one of 20 and returns
// of 5, 25 are owed: the newer issue shows 20, the older one the remaining 5, and the loop then
// leaves. A balance of zero or less gives no row.
QString P_SALDO_OPAKOWAN(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_SALDO_OPAKOWAN")));
    // A method other than 1 or 2 ends without a row. STAN carries the whole balance of the item
    // and repeats on each of its rows, so a total has to be made from ILOSC.
    s.param(QStringLiteral("PKOD"), kPojInt)
        .param(QStringLiteral("PDATA"), kPojDate)
        .param(QStringLiteral("PMETODA"), kPojInt)
        .returns(QStringLiteral("KOD"), kPojInt)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWAODB"), QStringLiteral("VARCHAR(50)"))
        .returns(QStringLiteral("NAZWAPOJ"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(10,1)"))
        .returns(QStringLiteral("NR_DOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA"), kPojDate)
        .returns(QStringLiteral("STAN"), QStringLiteral("NUMERIC(10,1)"))
        .declare(QStringLiteral("XRESZTA"), kPojQty)
        .declare(QStringLiteral("XSTAN"), kPojQty)
        .declare(QStringLiteral("XILOSC"), kPojQty);
    // Method 1 takes one contractor, method 2 all of them; the newest issues
    // carry what is still owed.
    s.line(pojText(c, R"(  IF (PMETODA NOT IN (1, 2)) THEN EXIT;
  FOR SELECT KOD, ASORT, SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
    WHERE TYPP = 1 AND (:PMETODA = 2 OR KOD = :PKOD) AND DATA_DWP <= :PDATA AND $NOTRF4
    GROUP BY KOD, ASORT
    INTO :KOD, :ASORT, :XSTAN
  DO
  BEGIN
    XRESZTA = COALESCE(XSTAN, 0);
    IF (XRESZTA > 0) THEN
    BEGIN
      STAN = XSTAN;
      NAZWAPOJ = NULL; SELECT FIRST 1 NAZWA FROM $KARTAS WHERE ASORT = :ASORT INTO :NAZWAPOJ;
      NAZWAODB = NULL; SELECT FIRST 1 NAZWA FROM KARTOD WHERE KOD = :KOD INTO :NAZWAODB;
      FOR SELECT NUMFAK, DATA_DWP, COALESCE(ILOSC, 0) FROM $MAGA
        WHERE TYPP = 1 AND KOD = :KOD AND ASORT = :ASORT AND ROBR = 2 AND DATA_DWP <= :PDATA AND $NOTRF4
        ORDER BY DATA_DWP DESC, KLUCZ DESC
        INTO :NR_DOK, :DATA, :XILOSC
      DO
      BEGIN
        IF (XRESZTA <= 0) THEN LEAVE;
        IF (XILOSC <= XRESZTA) THEN
        BEGIN
          ILOSC = XILOSC; XRESZTA = XRESZTA - XILOSC;
        END
        ELSE
        BEGIN
          ILOSC = XRESZTA; XRESZTA = 0;
        END
        SUSPEND;
      END
    END
  END)"));
    return s.text();
}

// Sums kinds 1 and 2 of one contractor and, unlike P_SALDO_OPAKOWAN, also returns items whose
// balance is zero or negative. An item without a line up to PDATA does not appear.
QString P_STANPOJ(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_STANPOJ")));
    s.param(QStringLiteral("PKOD"), kPojInt)
        .param(QStringLiteral("PDATA"), kPojDate)
        .returns(QStringLiteral("KOD"), kPojInt)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWAPOJ"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("STAN"), kPojQty);
    // The name lookup goes between BEGIN and SUSPEND, after ASORT has been fetched, because it
    // searches by that variable. It clears NAZWAPOJ first: in Firebird a SELECT INTO without a row
    // leaves the variable alone, and the name of the previous item would show.
    s.line(pojText(c, R"(  FOR SELECT KOD, ASORT, SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
    WHERE TYPP IN (1, 2) AND KOD = :PKOD AND DATA_DWP <= :PDATA AND $NOTRF4
    GROUP BY KOD, ASORT
    INTO :KOD, :ASORT, :STAN
  DO
  BEGIN
    )") + pojText(c, kPojName) +
           QStringLiteral("\n    SUSPEND;\n  END"));
    return s.text();
}

namespace {

// A container line of a contractor: the delivery note it came on, or for a
// return the document it refers to, without a price.
const char* const kPojReturnLine = R"(
    IF (ROBR = 2) THEN NR_WZ = XNUMFAK;
    ELSE
    BEGIN
      NR_WZ = XNR_DOK; CENA = 0;
    END)";

// Declares XNUMFAK and XNR_DOK, which kPojReturnLine reads, together with the columns that
// fragment fills; a procedure that uses the fragment needs this call too. The order of the returns
// is the order of the output columns.
Statement& pojReturnColumns(Statement& s, const Context& c) {
    return s.returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NR_WZ"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA_DWP"), kPojDate)
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("ILOSC"), kPojQty)
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("ROBR"), kPojInt)
        .declare(QStringLiteral("XNUMFAK"), c.types.invoiceNumber)
        .declare(QStringLiteral("XNR_DOK"), c.types.invoiceNumber);
}

} // namespace

// Lists the container lines of one contractor, with no date limit, kind 1 before kind 2. The loop
// over XTYPP gives that order; within a kind the query sets none, so a caller that needs one has
// to sort.
QString P_ZWROTPOJ(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_ZWROTPOJ")));
    s.param(QStringLiteral("PKOD"), kPojInt)
        .returns(QStringLiteral("KOD"), kPojInt)
        .returns(QStringLiteral("NR"), kPojInt);
    // XTYPP is both the loop counter and the query's condition. XKOD2 keeps the key of the
    // delivery place, which is matched in MDOSTAWY together with the contractor; a key not found
    // there leaves NR at the 0 set just before.
    pojReturnColumns(s, c)
        .declare(QStringLiteral("XTYPP"), kPojInt)
        .declare(QStringLiteral("XKOD2"), kPojInt);
    // A line without a delivery place shows 0, whatever the line before showed.
    s.line(pojText(c, R"(  XTYPP = 1;
  WHILE (XTYPP <= 2) DO
  BEGIN
    FOR SELECT KOD, KOD2, ASORT, NUMFAK, NR_DOK, DATA_DWP, NR_ZAMOW, ILOSC, CENA, ROBR FROM $MAGA
      WHERE TYPP = :XTYPP AND KOD = :PKOD AND $NOTRF4
      INTO :KOD, :XKOD2, :ASORT, :XNUMFAK, :XNR_DOK, :DATA_DWP, :NR_ZAMOW, :ILOSC, :CENA, :ROBR
    DO
    BEGIN)") +
           QString::fromLatin1(kPojReturnLine) + QStringLiteral(R"(
      NR = 0;
      IF (COALESCE(XKOD2, 0) <> 0) THEN
        SELECT FIRST 1 COALESCE(NR, 0) FROM MDOSTAWY WHERE KOD = :KOD AND KLUCZ = :XKOD2 INTO :NR;
      SUSPEND;
    END
    XTYPP = XTYPP + 1;
  END)"));
    return s.text();
}

// Runs two cursors one after the other over lines of kind 1: those where PKOD is the contractor,
// then those where it stands in KOD2. In both, the output column KOD carries the line's KOD2, not
// its KOD.
QString P_ZWROTPOJK2_(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_ZWROTPOJK2_")));
    s.param(QStringLiteral("PKOD"), kPojInt).returns(QStringLiteral("KOD"), kPojInt);
    pojReturnColumns(s, c);
    // The INTO list is shared, so the two SELECT lists must stay equal in number and order of
    // columns. The fragment also opens the loop body, which each use has to close with SUSPEND and
    // END.
    const char* const body = R"(
      INTO :KOD, :ASORT, :XNUMFAK, :XNR_DOK, :DATA_DWP, :NR_ZAMOW, :ILOSC, :CENA, :ROBR
    DO
    BEGIN)";
    // An issue (ROBR 2) shows its own number in NR_WZ and keeps its price; a return shows the
    // number from XNR_DOK with price 0. The shared fragments hold no marks, so they are added
    // without pojText().
    s.line(
        pojText(c,
                R"(  FOR SELECT KOD2, ASORT, NUMFAK, NR_DOK, DATA_DWP, NR_ZAMOW, ILOSC, CENA, ROBR FROM $MAGA
      WHERE TYPP = 1 AND KOD = :PKOD AND $NOTRF4)") +
        QString::fromLatin1(body) + QString::fromLatin1(kPojReturnLine) +
        QStringLiteral("\n      SUSPEND;\n    END\n") +
        pojText(c,
                R"(  FOR SELECT KOD2, ASORT, NUMFAK, NR_DOK, DATA_DWP, NR_ZAMOW, ILOSC, CENA, ROBR FROM $MAGA
      WHERE TYPP = 1 AND KOD2 = :PKOD AND $NOTRF4)") +
        QString::fromLatin1(body) + QString::fromLatin1(kPojReturnLine) +
        QStringLiteral("\n      SUSPEND;\n    END"));
    return s.text();
}

namespace {
// Gives P_KAPOJ and P_KAPOJEM the same output columns in the same order. P_KAPOJ leaves SP, WYDANO
// and ZWROCONO NULL where it works out the balance alone, which a reader has to tell from a
// movement of 0.
Statement& pojBalanceColumns(Statement& s, const Context& c) {
    return s.returns(QStringLiteral("KOD"), kPojInt)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWAPOJ"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("SP"), kPojQty)
        .returns(QStringLiteral("WYDANO"), kPojQty)
        .returns(QStringLiteral("ZWROCONO"), kPojQty)
        .returns(QStringLiteral("STAN"), kPojQty);
}
} // namespace

// METODA picks one of two routes. Method 33, or 3 with PKOD1 equal to PKOD2, walks the returnable
// containers in KODYPOJ, so those without a line are listed as well, with STAN NULL; 33 also
// counts lines that have the contractor in KOD2. Other calls group the stock lines of the codes
// PKOD1 to PKOD2, so an item without lines is missing there.
QString P_KAPOJ(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_KAPOJ")));
    s.param(QStringLiteral("METODA"), kPojInt)
        .param(QStringLiteral("PKOD1"), kPojInt)
        .param(QStringLiteral("PKOD2"), kPojInt)
        .param(QStringLiteral("PDATA1"), kPojDate)
        .param(QStringLiteral("PDATA2"), kPojDate);
    pojBalanceColumns(s, c);
    // The first route sets KOD by hand, as its cursor reads items alone, and must EXIT or the
    // grouped query would add its rows too. In the second, methods 1 and 3 give just the balance;
    // others add the movement of the period. ROBR - 1 is 1 for an issue and 0 for a return, 2 -
    // ROBR the reverse, so an issue of 8 and a return of 3 give WYDANO 8 and ZWROCONO 3.
    s.line(pojText(c, R"(  SP = NULL; WYDANO = NULL; ZWROCONO = NULL;
  IF (METODA = 33 OR (METODA = 3 AND PKOD1 = PKOD2)) THEN
  BEGIN
    KOD = PKOD1;
    FOR SELECT ASORT FROM KODYPOJ WHERE CZY_ZWR = 1 ORDER BY ASORT INTO :ASORT
    DO
    BEGIN
      STAN = NULL;
      SELECT SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
        WHERE ASORT = :ASORT AND (KOD = :PKOD1 OR (:METODA = 33 AND KOD2 = :PKOD1))
          AND DATA_DWP <= :PDATA2 AND $NOTRF4 AND TYPP IN (1, 2)
        INTO :STAN;
      )") + pojText(c, kPojName) +
           pojText(c, R"(
      SUSPEND;
    END
    EXIT;
  END
  FOR SELECT KOD, ASORT, SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
    WHERE KOD BETWEEN :PKOD1 AND :PKOD2 AND TYPP IN (1, 2) AND DATA_DWP <= :PDATA2 AND $NOTRF4
    GROUP BY KOD, ASORT
    INTO :KOD, :ASORT, :STAN
  DO
  BEGIN
    )") + pojText(c, kPojName) +
           pojText(c, R"(
    IF (METODA NOT IN (1, 3)) THEN
    BEGIN
      SP = NULL; WYDANO = NULL; ZWROCONO = NULL;
      SELECT SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
        WHERE KOD = :KOD AND ASORT = :ASORT AND TYPP IN (1, 2) AND DATA_DWP < :PDATA1 INTO :SP;
      SELECT SUM(ILOSC * (ROBR - 1)), SUM(ILOSC * (2 - ROBR)) FROM $MAGA
        WHERE KOD = :KOD AND ASORT = :ASORT AND TYPP IN (1, 2) AND DATA_DWP BETWEEN :PDATA1 AND :PDATA2
        INTO :WYDANO, :ZWROCONO;
      SP = COALESCE(SP, 0); WYDANO = COALESCE(WYDANO, 0); ZWROCONO = COALESCE(ZWROCONO, 0);
    END
    SUSPEND;
  END)"));
    return s.text();
}

// Works out the opening balance backwards instead of by a query of its own: closing balance less
// issued plus returned. With STAN 15, WYDANO 8 and ZWROCONO 3, SP is 10. A missing movement is
// turned into 0 first, as a NULL in the sum would make SP NULL.
QString P_KAPOJEM(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_KAPOJEM")));
    s.param(QStringLiteral("PDATA1"), kPojDate).param(QStringLiteral("PDATA2"), kPojDate);
    pojBalanceColumns(s, c);
    // The outer query sets just the end date, so a contractor and item with lines before PDATA1
    // but none in the period still come out, with a movement of 0. The name and the movement are
    // then looked up row by row.
    s.line(pojText(c, R"(  FOR SELECT KOD, ASORT, SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
    WHERE TYPP IN (1, 2) AND DATA_DWP <= :PDATA2 AND $NOTRF4
    GROUP BY KOD, ASORT ORDER BY KOD, ASORT
    INTO :KOD, :ASORT, :STAN
  DO
  BEGIN
    )") + pojText(c, kPojName) +
           pojText(c, R"(
    WYDANO = NULL; ZWROCONO = NULL;
    SELECT SUM(ABS(ILOSC) * (ROBR - 1)), SUM(ABS(ILOSC) * (2 - ROBR)) FROM $MAGA
      WHERE KOD = :KOD AND ASORT = :ASORT AND TYPP IN (1, 2) AND DATA_DWP BETWEEN :PDATA1 AND :PDATA2
      INTO :WYDANO, :ZWROCONO;
    WYDANO = COALESCE(WYDANO, 0); ZWROCONO = COALESCE(ZWROCONO, 0);
    SP = STAN - WYDANO + ZWROCONO;
    SUSPEND;
  END)"));
    return s.text();
}

namespace {
// The argument received names the column for the quantity that raises the balance: WYDANO on the
// sales card, PRZYJETO on the purchase card. It must match the variable that the card's SQL
// assigns; as plain text, a mismatch comes to light when the database compiles the procedure.
Statement& pojCardColumns(Statement& s, const Context& c, const char* received) {
    s.returns(QStringLiteral("KOD"), kPojInt)
        .returns(QStringLiteral("ROKMC"), QStringLiteral("VARCHAR(7)"))
        .returns(QStringLiteral("DATA_DWP"), kPojDate)
        .returns(QString::fromLatin1(received), kPojQty)
        .returns(QStringLiteral("ZWROCONO"), kPojQty)
        .returns(QStringLiteral("STAN"), kPojQty)
        .returns(QStringLiteral("DOBRE"), kPojQty)
        .returns(QStringLiteral("USZKODZONE"), kPojQty);
    return s;
}
// Kept apart from pojCardColumns() so that the sales card can put NR between the two groups and
// KOD2 after them. A column added here moves KOD2 to another position there.
Statement& pojCardTail(Statement& s, const Context& c) {
    return s.returns(QStringLiteral("NR_DOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(8,2)"))
        .returns(QStringLiteral("WARTOSC"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("DOTYCZY"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("RODZ_DOK"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("LP"), kPojInt)
        .returns(QStringLiteral("NR_PACZKI"), kPojInt);
}
} // namespace

// Produces a card with a running balance: an opening balance from the lines before PDATA1, then a
// row per movement. With PKOD2 above 0 it is the card of that KOD2 value over kind 1, and PKOD is
// not looked at; otherwise it is the card of contractor PKOD over kinds 1 and 2.
QString P_KAPOJ_A(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_KAPOJ"), QStringLiteral("A")));
    s.param(QStringLiteral("PKOD"), kPojInt)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PDATA1"), kPojDate)
        .param(QStringLiteral("PDATA2"), kPojDate)
        .param(QStringLiteral("PKOD2"), kPojInt);
    pojCardColumns(s, c, "WYDANO").returns(QStringLiteral("NR"), kPojInt);
    pojCardTail(s, c).returns(QStringLiteral("KOD2"), kPojInt);
    // XSTAN1 and XSTAN2 take the opening balances of kinds 1 and 2, which are summed by separate
    // queries and put together in STAN.
    s.declare(QStringLiteral("XILOSC"), kPojQty)
        .declare(QStringLiteral("XSTAN1"), kPojQty)
        .declare(QStringLiteral("XSTAN2"), kPojQty);
    // Issues come before returns of the same day.
    const char* const walk = R"(
    INTO :KOD, :ROKMC, :DATA_DWP, :ROBR_, :XILOSC, :DOBRE, :USZKODZONE, :NR_DOK, :CENA, :WARTOSC, :DOTYCZY,
      :NR_ZAMOW, :RODZ_DOK, :NR_PACZKI, :KOD2
  DO
  BEGIN
    LP = LP + 1;
    IF (ROBR_ = 2) THEN
    BEGIN
      STAN = STAN + XILOSC; WYDANO = XILOSC; ZWROCONO = 0;
    END
    ELSE
    BEGIN
      STAN = STAN - XILOSC; ZWROCONO = XILOSC; WYDANO = 0;
    END
    DOBRE = ABS(COALESCE(DOBRE, 0)); USZKODZONE = ABS(COALESCE(USZKODZONE, 0));)";
    // Matched by position with the INTO list of walk, where some columns change names: ILOSC2 goes
    // to DOBRE, ILOSC3 to USZKODZONE, NUMFAK to NR_DOK, and the line's NR_DOK to DOTYCZY. COALESCE
    // on ILOSC matters because one NULL added to STAN would make the balance NULL from that row to
    // the end.
    const char* const columns =
        "  FOR SELECT KOD, ROKMC, DATA_DWP, ROBR, COALESCE(ILOSC, 0), ILOSC2, ILOSC3, NUMFAK, CENA, WARTOSC, "
        "NR_DOK,\n      NR_ZAMOW, RODZ_DOK, NR_PACZKI, KOD2 FROM $MAGA\n";
    // A working variable, as the card has no ROBR column; the trailing underscore sets it apart
    // from the column of that name in the query.
    s.declare(QStringLiteral("ROBR_"), kPojInt);
    // The walk fragment leaves the loop body open, so each use adds SUSPEND and END itself. With
    // an opening balance of 4, an issue of 6 and a return of 3 on one day, the rows show 10 and 7;
    // descending ROBR puts the issue first, so the balance does not dip to 1 in between. EXIT
    // keeps the contractor card below from following.
    s.line(pojText(c, R"(  LP = 0; NR = 0;
  IF (COALESCE(PKOD2, 0) > 0) THEN
  BEGIN
    STAN = NULL;
    SELECT SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
      WHERE ASORT = :PASORT AND KOD2 = :PKOD2 AND TYPP = 1 AND $NOTRF4 AND DATA_DWP < :PDATA1 INTO :STAN;
    STAN = COALESCE(STAN, 0);
)") + pojText(c, columns) +
           pojText(c, R"(    WHERE ASORT = :PASORT AND KOD2 = :PKOD2 AND TYPP = 1 AND $NOTRF4
      AND DATA_DWP BETWEEN :PDATA1 AND :PDATA2
    ORDER BY DATA_DWP, ROBR DESC, KLUCZ)") +
           QString::fromLatin1(walk) + QStringLiteral(R"(
    SUSPEND;
  END
  EXIT;
  END)"));
    // KOD2 first holds the key of the delivery place: the lookup in MDOSTAWY needs it, and after
    // that it is overwritten with the number found, or 0. Moving that assignment up would break
    // the lookup. NR goes back to 0 on each row, so a line without a place does not show the
    // number of the previous one.
    s.line(pojText(c, R"(  XSTAN1 = NULL; XSTAN2 = NULL;
  SELECT SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
    WHERE TYPP = 1 AND KOD = :PKOD AND ASORT = :PASORT AND DATA_DWP < :PDATA1 INTO :XSTAN1;
  SELECT SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
    WHERE TYPP = 2 AND $NOTRF4 AND KOD = :PKOD AND ASORT = :PASORT AND DATA_DWP < :PDATA1 INTO :XSTAN2;
  STAN = COALESCE(XSTAN1, 0) + COALESCE(XSTAN2, 0);
)") + pojText(c, columns) +
           pojText(c, R"(    WHERE TYPP IN (1, 2) AND $NOTRF4 AND KOD = :PKOD AND ASORT = :PASORT
      AND DATA_DWP BETWEEN :PDATA1 AND :PDATA2
    ORDER BY DATA_DWP, ROBR DESC, KLUCZ)") +
           QString::fromLatin1(walk) + QStringLiteral(R"(
    NR = 0;
    IF (COALESCE(KOD2, 0) <> 0) THEN
      SELECT FIRST 1 COALESCE(NR, 0) FROM MDOSTAWY WHERE KOD = :KOD AND KLUCZ = :KOD2 INTO :NR;
    KOD2 = NR;
    SUSPEND;
  END)"));
    return s.text();
}

// The purchase counterpart of P_KAPOJ_A, over lines of kind 5. The factor 3 - 2 * ROBR turns the
// sign round: 1 for ROBR 1, -1 for ROBR 2. Ascending ROBR therefore puts the receipts of a day
// before its returns.
QString P_KAPOJZ_A(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_KAPOJZ"), QStringLiteral("A")));
    s.param(QStringLiteral("PKOD"), kPojInt)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PDATA1"), kPojDate)
        .param(QStringLiteral("PDATA2"), kPojDate);
    // Without NR between the two groups, NR_DOK is the ninth column here but the tenth on the
    // sales card; code that reads by position cannot treat the two cards alike.
    pojCardColumns(s, c, "PRZYJETO");
    pojCardTail(s, c);
    s.declare(QStringLiteral("XILOSC"), kPojQty).declare(QStringLiteral("ROBR_"), kPojInt);
    // STAN carries over from row to row: from an opening 5, a receipt of 10 and a return of 4 give
    // 15 and 11. It must start from 0 rather than NULL when there are no earlier lines, which the
    // COALESCE after the sum sees to. LP counts the rows of this result and is not read from the
    // table.
    s.line(pojText(c, R"(  LP = 0; STAN = NULL;
  SELECT SUM(ILOSC * (3 - 2 * ROBR)) FROM $MAGA
    WHERE TYPP = 5 AND KOD = :PKOD AND ASORT = :PASORT AND DATA_DWP < :PDATA1 INTO :STAN;
  STAN = COALESCE(STAN, 0);
  FOR SELECT KOD, ROKMC, DATA_DWP, ROBR, COALESCE(ILOSC, 0), ILOSC2, ILOSC3, NUMFAK, CENA, WARTOSC, NR_DOK,
      NR_ZAMOW, RODZ_DOK, NR_PACZKI FROM $MAGA
    WHERE TYPP = 5 AND KOD = :PKOD AND ASORT = :PASORT AND DATA_DWP BETWEEN :PDATA1 AND :PDATA2
      AND COALESCE(RF, 0) <> 3
    ORDER BY DATA_DWP, ROBR, KLUCZ
    INTO :KOD, :ROKMC, :DATA_DWP, :ROBR_, :XILOSC, :DOBRE, :USZKODZONE, :NR_DOK, :CENA, :WARTOSC, :DOTYCZY,
      :NR_ZAMOW, :RODZ_DOK, :NR_PACZKI
  DO
  BEGIN
    LP = LP + 1;
    IF (ROBR_ = 1) THEN
    BEGIN
      STAN = STAN + XILOSC; PRZYJETO = XILOSC; ZWROCONO = 0;
    END
    ELSE
    BEGIN
      STAN = STAN - XILOSC; ZWROCONO = XILOSC; PRZYJETO = 0;
    END
    DOBRE = ABS(COALESCE(DOBRE, 0)); USZKODZONE = ABS(COALESCE(USZKODZONE, 0));
    SUSPEND;
  END)"));
    return s.text();
}

// Reads the separate table OBRPOJ, whose name has no year in it, and so has a fixed procedure name
// as well. No dates are taken: the balance starts from 0 and runs over the whole of what the table
// holds for the contractor and item.
QString P_OBRPOJEM(const Context& c) {
    Statement s(QStringLiteral("P_OBRPOJEM"));
    s.param(QStringLiteral("PKOD"), kPojInt)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .returns(QStringLiteral("LP"), kPojInt)
        .returns(QStringLiteral("KOD"), kPojInt)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("DATA_DOK"), kPojDate)
        .returns(QStringLiteral("NR_WZ"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA_WZ"), kPojDate)
        .returns(QStringLiteral("NR_ZWR"), c.types.invoiceNumber)
        .returns(QStringLiteral("IL_WYD"), kPojQty)
        .returns(QStringLiteral("IL_ZWR"), kPojQty)
        .returns(QStringLiteral("STAN"), kPojQty)
        .returns(QStringLiteral("TRASA"), kPojInt)
        .returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("ROKMC"), QStringLiteral("VARCHAR(7)"))
        .returns(QStringLiteral("ROBR"), kPojInt)
        .returns(QStringLiteral("KLUCZ"), kPojInt);
    // Missing quantities are read as 0 so that the running sum does not turn NULL: 12 issued and
    // then 5 returned give STAN 12 and 7. The balance on a row is true for this ORDER BY alone; a
    // caller that sorts the result otherwise gets balances out of step. The text has no marks and
    // needs no pojText().
    s.line(QStringLiteral(R"(  LP = 0; STAN = 0;
  FOR SELECT KOD, ASORT, DATA_DOK, NR_WZ, DATA_WZ, NR_ZWR, COALESCE(IL_WYD, 0), COALESCE(IL_ZWR, 0), TRASA, CENA,
      NR_ZAMOW, ROKMC, ROBR, KLUCZ FROM OBRPOJ
    WHERE KOD = :PKOD AND ASORT = :PASORT
    ORDER BY DATA_DOK, ROBR, NR_ZWR DESC
    INTO :KOD, :ASORT, :DATA_DOK, :NR_WZ, :DATA_WZ, :NR_ZWR, :IL_WYD, :IL_ZWR, :TRASA, :CENA, :NR_ZAMOW, :ROKMC,
      :ROBR, :KLUCZ
  DO
  BEGIN
    LP = LP + 1;
    STAN = STAN + IL_WYD - IL_ZWR;
    SUSPEND;
  END)"));
    return s.text();
}

// Leaves its result in TSTPOJ instead of returning rows. Kind 1 inserts a row per contractor and
// item; kind 2 adds to it or inserts a new one, so 7 of kind 1 and 3 of kind 2 give STAN 10. The
// movement of the period is written by UPDATE, which finds its row because lines of the period
// also count in the balance up to PDATA2. SP comes last, worked out from the three finished
// columns, and replaces the value first inserted.
QString P_VKARTOTEKAPOJ(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_VKARTOTEKAPOJ")));
    // PKOMP is the key of the caller's rows: they are deleted at the start, and the result has to
    // be read by the same key. PTEZSTANOBRPOJ = 1 also fills STANOBRPOJ, the balance from OBRPOJ
    // up to PDATA2; otherwise that column stays 0. The step runs after both kinds are in, or it
    // would miss pairs found under kind 2 alone.
    s.param(QStringLiteral("PDATA1"), kPojDate)
        .param(QStringLiteral("PDATA2"), kPojDate)
        .param(QStringLiteral("PKOMP"), kPojInt)
        .param(QStringLiteral("PTEZSTANOBRPOJ"), kPojInt)
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XTYPP"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XSTAN"), kPojQty)
        .declare(QStringLiteral("XWYD"), kPojQty)
        .declare(QStringLiteral("XZWR"), kPojQty)
        .declare(QStringLiteral("XNAZWAPOJ"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XNAZWAODB"), QStringLiteral("VARCHAR(50)"));
    // Every row written and changed carries the caller's key: two
    // workstations' statements stay apart.
    s.line(pojText(c, R"(  DELETE FROM TSTPOJ WHERE KOMPUTER = :PKOMP;
  XTYPP = 1;
  WHILE (XTYPP <= 2) DO
  BEGIN
    FOR SELECT KOD, ASORT, SUM(ILOSC * (2 * ROBR - 3)) FROM $MAGA
      WHERE TYPP = :XTYPP AND DATA_DWP <= :PDATA2 AND $NOTRF4
      GROUP BY KOD, ASORT
      INTO :XKOD, :XASORT, :XSTAN
    DO
    BEGIN
      XSTAN = COALESCE(XSTAN, 0);
      IF (EXISTS(SELECT 1 FROM TSTPOJ WHERE KOMPUTER = :PKOMP AND KOD = :XKOD AND ASORT = :XASORT)) THEN
        UPDATE TSTPOJ SET STAN = COALESCE(STAN, 0) + :XSTAN
          WHERE KOMPUTER = :PKOMP AND KOD = :XKOD AND ASORT = :XASORT;
      ELSE
      BEGIN
        XNAZWAPOJ = NULL; SELECT FIRST 1 NAZWA FROM $KARTAS WHERE ASORT = :XASORT INTO :XNAZWAPOJ;
        XNAZWAODB = NULL; SELECT FIRST 1 NAZWA FROM KARTOD WHERE KOD = :XKOD INTO :XNAZWAODB;
        INSERT INTO TSTPOJ (KOMPUTER, KOD, ASORT, NAZWAPOJ, NAZWAODB, STAN, SP, WYDANO, ZWROCONO, STANOBRPOJ)
          VALUES (:PKOMP, :XKOD, :XASORT, :XNAZWAPOJ, :XNAZWAODB, :XSTAN,
            IIF(:XTYPP = 1, :XSTAN, 0), 0, 0, 0);
      END
    END
    XTYPP = XTYPP + 1;
  END
  IF (PTEZSTANOBRPOJ = 1) THEN
    FOR SELECT KOD, ASORT FROM TSTPOJ WHERE KOMPUTER = :PKOMP INTO :XKOD, :XASORT
    DO
    BEGIN
      XSTAN = NULL;
      SELECT SUM(COALESCE(IL_WYD, 0) - COALESCE(IL_ZWR, 0)) FROM OBRPOJ
        WHERE KOD = :XKOD AND ASORT = :XASORT AND DATA_DOK <= :PDATA2 INTO :XSTAN;
      UPDATE TSTPOJ SET STANOBRPOJ = COALESCE(:XSTAN, 0)
        WHERE KOMPUTER = :PKOMP AND KOD = :XKOD AND ASORT = :XASORT;
    END
  FOR SELECT KOD, ASORT, SUM(IIF(ROBR = 2, ILOSC, 0)), SUM(IIF(ROBR = 1, IIF(TYPP = 2, ABS(ILOSC), ILOSC), 0))
    FROM $MAGA
    WHERE TYPP IN (1, 2) AND DATA_DWP BETWEEN :PDATA1 AND :PDATA2 AND $NOTRF4
    GROUP BY KOD, ASORT
    INTO :XKOD, :XASORT, :XWYD, :XZWR
  DO
    UPDATE TSTPOJ SET WYDANO = COALESCE(:XWYD, 0), ZWROCONO = COALESCE(:XZWR, 0)
      WHERE KOMPUTER = :PKOMP AND KOD = :XKOD AND ASORT = :XASORT;
  UPDATE TSTPOJ SET SP = COALESCE(STAN, 0) - COALESCE(WYDANO, 0) + COALESCE(ZWROCONO, 0)
    WHERE KOMPUTER = :PKOMP;)"));
    return s.text();
}

// Uses the same TSTPOJ and key as the sales statement and clears its rows first, so for one
// workstation the one statement replaces the other. With a single kind to read, each contractor
// and item pair occurs once in the grouped query and needs no test for an existing row.
QString P_VKARTOTEKAPOJ_ZAKUP(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_VKARTOTEKAPOJ_ZAKUP")));
    s.param(QStringLiteral("PDATA1"), kPojDate)
        .param(QStringLiteral("PDATA2"), kPojDate)
        .param(QStringLiteral("PKOMP"), kPojInt)
        .declare(QStringLiteral("XKOD"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XSTAN"), kPojQty)
        .declare(QStringLiteral("XWYD"), kPojQty)
        .declare(QStringLiteral("XZWR"), kPojQty)
        .declare(QStringLiteral("XNAZWAPOJ"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XNAZWAODB"), QStringLiteral("VARCHAR(50)"));
    // SP is inserted equal to STAN, which holds for a pair without movement in the period; the
    // second query corrects the others. With STAN 20, 12 received and 2 returned, SP becomes 10.
    // WYDANO holds the received quantity here (ROBR 1). The UPDATE works from :XWYD and :XZWR, not
    // from the columns it is just setting, so it does not depend on whether SET sees old or new
    // values.
    s.line(pojText(c, R"(  DELETE FROM TSTPOJ WHERE KOMPUTER = :PKOMP;
  FOR SELECT KOD, ASORT, SUM(ILOSC * (3 - 2 * ROBR)) FROM $MAGA
    WHERE TYPP = 5 AND DATA_DWP <= :PDATA2 AND COALESCE(RF, 0) <> 3
    GROUP BY KOD, ASORT
    INTO :XKOD, :XASORT, :XSTAN
  DO
  BEGIN
    XNAZWAPOJ = NULL; SELECT FIRST 1 NAZWA FROM $KARTAS WHERE ASORT = :XASORT INTO :XNAZWAPOJ;
    XNAZWAODB = NULL; SELECT FIRST 1 NAZWA FROM KARTOD WHERE KOD = :XKOD INTO :XNAZWAODB;
    INSERT INTO TSTPOJ (KOMPUTER, KOD, ASORT, NAZWAPOJ, NAZWAODB, STAN, SP, WYDANO, ZWROCONO, STANOBRPOJ)
      VALUES (:PKOMP, :XKOD, :XASORT, :XNAZWAPOJ, :XNAZWAODB, COALESCE(:XSTAN, 0), COALESCE(:XSTAN, 0), 0, 0, 0);
  END
  FOR SELECT KOD, ASORT, SUM(IIF(ROBR = 1, ILOSC, 0)), SUM(IIF(ROBR = 2, ILOSC, 0)) FROM $MAGA
    WHERE TYPP = 5 AND DATA_DWP BETWEEN :PDATA1 AND :PDATA2 AND COALESCE(RF, 0) <> 3
    GROUP BY KOD, ASORT
    INTO :XKOD, :XASORT, :XWYD, :XZWR
  DO
    UPDATE TSTPOJ SET WYDANO = COALESCE(:XWYD, 0), ZWROCONO = COALESCE(:XZWR, 0),
        SP = COALESCE(STAN, 0) - COALESCE(:XWYD, 0) + COALESCE(:XZWR, 0)
      WHERE KOMPUTER = :PKOMP AND KOD = :XKOD AND ASORT = :XASORT;)"));
    return s.text();
}

// Lists the container lines of a route on one day, summed or line by line; both forms share one
// tail that completes a row and closes the loop. The line-by-line table is fixed when the text is
// made, so after the active month moves to another year the procedure has to be created again.
QString P_DOWYDR_ZWRWYDPOJNATRASE(const Context& c) {
    // Line by line the route list reads the stock lines of the calendar year
    // of the active month.
    QString lineYear = core::g().ActiveMonth.mid(2, 4);
    // The four characters from the third on are taken as the year: 032024 gives 2024. If they are
    // no year, for instance because the month is empty, the Context's year steps in, so that the
    // table name still carries one.
    if (!IsYear(lineYear)) lineYear = c.year;
    Statement s(c.yearName(QStringLiteral("P_DOWYDR_ZWRWYDPOJNATRASE")));
    // PROBR defaults to 1, so a call with three arguments lists returns. PBEZPODZIALU = 1 asks for
    // the sums; another value leads to the line-by-line query.
    s.param(QStringLiteral("PTRASA"), kPojInt)
        .param(QStringLiteral("PDATA"), kPojDate)
        .param(QStringLiteral("PBEZPODZIALU"), kPojInt)
        .param(QStringLiteral("PROBR"), kPojInt, QStringLiteral("1"))
        .returns(QStringLiteral("KOD"), kPojInt)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(50)"))
        .returns(QStringLiteral("NAZWAASO"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("NAZWA_SKR"), QStringLiteral("VARCHAR(30)"))
        .returns(QStringLiteral("NR_DOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("RAZEM"), QStringLiteral("NUMERIC(10,1)"))
        .returns(QStringLiteral("DOBRE"), kPojQty)
        .returns(QStringLiteral("USZKODZONE"), QStringLiteral("NUMERIC(10,1)"))
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("DOTYCZY"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_BILETU"), kPojInt)
        .declare(QStringLiteral("XKOD2"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XDOK"), c.types.invoiceNumber);
    // Each use must set XDOK before this fragment, since for a return without a KOD2 the sales
    // header is searched by that number. XKOD2 goes to 0 first, so a header not found leaves the
    // line's own contractor. A KOD2 that turns up replaces KOD before the names are read, so that
    // code and name belong together. The fragment ends with SUSPEND and END and thus closes the
    // caller's loop.
    const QString names = QStringLiteral(R"(
    IF (PROBR = 1 AND COALESCE(XKOD2, 0) = 0) THEN
    BEGIN
      XKOD2 = 0;
      SELECT FIRST 1 COALESCE(KOD2, 0) FROM REJSPRZ WHERE NUMFAK = :XDOK AND DATA_FAKTURY = :PDATA INTO :XKOD2;
    END
    IF (COALESCE(XKOD2, 0) > 0) THEN KOD = XKOD2;
    NAZWA = NULL; NAZWA_SKR = NULL;
    SELECT FIRST 1 NAZWA, NAZWA_SKR FROM KARTOD WHERE KOD = :KOD INTO :NAZWA, :NAZWA_SKR;
    NAZWAASO = NULL; SELECT FIRST 1 NAZWA FROM )") +
                          c.yearName(QStringLiteral("KARTAS")) +
                          QStringLiteral(" WHERE ASORT = :ASORT INTO :NAZWAASO;\n    SUSPEND;\n  END");
    // Summed: returns are kept apart by the document they refer to as well.
    const auto summed = [&](bool returns) {
        // For returns NR_DOK goes into both the SELECT list and GROUP BY, since a column that is
        // not summed has to be grouped: 3 and 2 returned against two documents stay two rows. For
        // issues a NULL takes its place, so that the same INTO list fits; XDOK is then NULL too,
        // but its lookup runs for PROBR 1 only.
        const QString doc = returns ? QStringLiteral(", NR_DOK") : QString();
        return QStringLiteral("    FOR SELECT KOD, KOD2, ASORT, NUMFAK") +
               (returns ? doc : QStringLiteral(", NULL")) +
               pojText(c, R"(, SUM(ILOSC), SUM(ILOSC2), SUM(ILOSC3) FROM $MAGA
      WHERE TYPP IN (1, 2) AND TRASA_LOG = :PTRASA AND DATA_FAKTURY = :PDATA AND ROBR = :PROBR
      GROUP BY KOD, KOD2, ASORT, NUMFAK)") +
               doc + QStringLiteral(R"(
      INTO :KOD, :XKOD2, :ASORT, :NUMFAK, :NR_DOK, :RAZEM, :DOBRE, :USZKODZONE
  DO
  BEGIN
    DOTYCZY = NUMFAK; XDOK = NR_DOK;)") +
               names + u'\n';
    };
    // Each summed query is a single FOR statement, so IF and ELSE need no BEGIN around it. EXIT
    // ends the summed form before the line-by-line query. There the line's NR_DOK goes to DOTYCZY
    // and the output NR_DOK stays NULL, whereas the summed form puts NUMFAK into DOTYCZY.
    // NR_BILETU is set once, to 0, and is the same on each row.
    s.line(
        QStringLiteral("  NR_BILETU = 0;\n  IF (PBEZPODZIALU = 1) THEN\n  BEGIN\n  IF (PROBR = 1) THEN\n") +
        summed(true) + QStringLiteral("  ELSE\n") + summed(false) + QStringLiteral("  EXIT;\n  END\n") +
        QStringLiteral(R"(  FOR SELECT KOD, KOD2, ASORT, NUMFAK, NR_DOK, ILOSC, ILOSC2, ILOSC3 FROM )") +
        YearName(QStringLiteral("MAGA"), lineYear) + QStringLiteral(R"(
    WHERE TYPP IN (1, 2) AND TRASA_LOG = :PTRASA AND DATA_FAKTURY = :PDATA AND ROBR = :PROBR
    INTO :KOD, :XKOD2, :ASORT, :NUMFAK, :DOTYCZY, :RAZEM, :DOBRE, :USZKODZONE
  DO
  BEGIN
    NR_DOK = NULL; XDOK = DOTYCZY;)") +
        names);
    return s.text();
}

} // namespace server::trade
