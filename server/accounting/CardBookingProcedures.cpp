// Booking of a card-acquirer settlement file into the bank report (the
// receipts and the commission) and into an additional register (the sales
// and the commission of the sales side), following the posting plan of each
// acceptance point. A file can be taken back and booked again.

#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/BookingSteps.h"
#include "server/accounting/DebtorProcedures.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"

namespace server::debtors {

namespace {

// Builds the text of three variants of one stored procedure that posts the TEMP_POLCARD rows of a
// file to the year's ledger. cardProcedure wraps a shared frame (optional reversal, start numbers,
// closing status) around a body picked by the Card value, then swaps the %...% markers for SQL
// fragments. The fragments take no parameters inside the SQL: they talk through the procedure's
// variables, so KONTO, WN, MA, NUMER and the L... variables have to be set before a ledger line is
// inserted. A fragment may bring further markers, so the order of the replacements matters, and
// ProcContext fills the {...} marks last.
enum class Card { Dem, KsiegujDem, Ksieguj };

// The posting plan row of point :PKT and the given kind into PWN, PMA and
// PULICA. A point the plan does not know stops the booking: booking it on
// the accounts of another point would put the money on the wrong accounts.
QString planSql(const QString& kind) {
    // The variables are cleared first because a SELECT ... INTO that finds no row leaves them as
    // they were, and the previous point's accounts would stay in them. ROW_COUNT has to be read
    // directly after the SELECT. A missing account becomes '' here, which is what the later tests
    // such as PWN <> '' rely on to skip a side. The kind fills both the WHERE clause and the error
    // message. Each use overwrites PWN, PMA and PULICA.
    return QStringLiteral(R"(    PWN = NULL; PMA = NULL; PULICA = NULL;
    SELECT FIRST 1 KONTO_WN, KONTO_MA, ULICA FROM POLCARD_PUNKTY WHERE NR_PUNKTU = :PKT AND TYP_REK = '%1'
      INTO :PWN, :PMA, :PULICA;
    IF (ROW_COUNT = 0) THEN
      EXCEPTION E_POLCARD_PLAN 'Punkt ' || COALESCE(TRIM(:PKT), '') || ' nie ma w planie księgowania pozycji %1 (POLCARD_PUNKTY)';
    PWN = TRIM(COALESCE(PWN, '')); PMA = TRIM(COALESCE(PMA, '')); PULICA = TRIM(COALESCE(PULICA, ''));
)")
        .arg(kind);
}

// The document number of a receipt: the number the user chose, else the
// next number of the 'WB' counter when its pattern holds one.
QString receiptNumberSql() {
    // Leaves NUMER set on each path, to '' when no number was chosen and the pattern has no
    // 'LICZ'. The text runs once for each receipt, so counter numbers differ from line to line,
    // whereas a chosen PNRKPKW is repeated on all receipts of the call. DATA_RAP goes to the
    // counter, so it must already hold the receipt's report date.
    return QStringLiteral(R"(      IF (TRIM(COALESCE(PNRKPKW, '')) <> '') THEN NUMER = PNRKPKW;
      ELSE IF (POSITION('LICZ' IN COALESCE((SELECT FIRST 1 WZOR FROM DOK_KASY WHERE SYMBOL = 'WB'), '')) > 0) THEN
      BEGIN
)") +
           booking::CounterSql(QStringLiteral("PREJ"), QStringLiteral("DATA_RAP"),
                               booking::RegisterSuffix::Always) +
           QStringLiteral("      END\n      ELSE NUMER = '';\n");
}

// One ledger line from the L... variables, KONTO, WN, MA and NUMER, then the
// account's turnover.
QString lineSql(bool batchColumn) {
    // PLIKBANK and KOMPUTER = 447 are the mark by which a later reversal finds these lines, so a
    // change here must be made in the %REVERSAL% conditions as well. LDATA is the posting date,
    // while LDF fills the invoice, receipt, payment and due dates alike. LTRESC can hold 250
    // characters and is cut to 50 for the column. The insert is followed by more statements, so
    // the fragment belongs inside a BEGIN ... END block.
    QString s =
        QStringLiteral(
            R"(        INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK,
          NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL,
          TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, NR_PACZKI, NR_PACZKI2, WSK, ROBR, SYMBOL_DOK,
          KOL_REJ, RODZ_REK, LP_DZIENNIK, RO_KO, PLIKBANK%BATCHCOL%)
        VALUES (:PROKMC, :LREJ, :LLP, :KONTO, :WN, :MA, 0, 0, '', '1',
          :LNRDOW, :LNUMFAK, :LNUMPOFAK, :NUMER, '', :LDATA, :LDF, :LDF, :LDF, :LDF,
          :LDF, CURRENT_TIMESTAMP, SUBSTRING(:LTRESC FROM 1 FOR 50), :LKOD, 447, SUBSTRING(CURRENT_USER FROM 1 FOR 12),
          :KLUCZYK, :KLUCZYK, 0, 2, 'WB', 0, 0, 0, '', :PPLIK%BATCHVAL%);
)") + booking::AccountNameSql() +
        booking::TurnoverSql();
    // Column and value are switched on by the same flag; with only one of them the insert would
    // have unequal lists. The value is KLUCZYK, the key generated once for the call and also
    // stored in NR_PACZKI.
    s.replace(QStringLiteral("%BATCHCOL%"), batchColumn ? QStringLiteral(", PACZKA_WB") : QString());
    s.replace(QStringLiteral("%BATCHVAL%"), batchColumn ? QStringLiteral(", :KLUCZYK") : QString());
    return s;
}

// Sales and commission lines of the 'TR' records in the additional
// register (the method 2 of the file's booking). cut: the point's length in
// the invoice-number column, 0 for the whole point.
QString salesSideSql(int cut) {
    QString s = QStringLiteral(
        R"(  FOR SELECT NR_PUNKTU, DATA, NR_ZBIORCZY, SUM(COALESCE(KWOTA_NALEZ, 0)), SUM(COALESCE(PROWIZJA, 0))
      FROM TEMP_POLCARD WHERE PLIK = :PPLIK AND TYP_REK = 'TR'
      GROUP BY NR_PUNKTU, DATA, NR_ZBIORCZY
      ORDER BY DATA, NR_PUNKTU
      INTO :PKT, :RDATA, :RZB, :KWOTA, :PROW
  DO
  BEGIN
%PLANBRUT%    LREJ = PREJ2; LNRDOW = PNR_DOWODU2; LNUMFAK = %POINT%; LNUMPOFAK = ''; NUMER = RZB; LDATA = RDATA;
    LDF = RDATA; LKOD = 0; LTRESC = 'SPRZEDAZ:' || PULICA;
    IF (PWN <> '' AND KWOTA <> 0) THEN
    BEGIN
      LP2 = LP2 + 1; LLP = LP2; KONTO = PWN; WN = KWOTA; MA = 0;
%LINE%    END
    IF (PMA <> '' AND KWOTA <> 0) THEN
    BEGIN
      LP2 = LP2 + 1; LLP = LP2; KONTO = PMA; WN = 0; MA = KWOTA;
%LINE%    END
%PLANPROW%    LTRESC = 'PROWIZJA';
    IF (PWN <> '' AND PROW <> 0) THEN
    BEGIN
      LP2 = LP2 + 1; LLP = LP2; KONTO = PWN; WN = ABS(PROW); MA = 0;
%LINE%    END
    IF (PMA <> '' AND PROW <> 0) THEN
    BEGIN
      LP2 = LP2 + 1; LLP = LP2; KONTO = PMA; WN = 0; MA = ABS(PROW);
%LINE%    END
  END
)");
    s.replace(QStringLiteral("%PLANBRUT%"), planSql(QStringLiteral("BRUT")));
    s.replace(QStringLiteral("%PLANPROW%"), planSql(QStringLiteral("PROW")));
    // A cut of 20 gives SUBSTRING(PKT FROM 1 FOR 20). Only the text stored in the line is
    // shortened; the plan is still looked up with the full PKT.
    s.replace(QStringLiteral("%POINT%"),
              cut > 0 ? QStringLiteral("SUBSTRING(PKT FROM 1 FOR %1)").arg(cut) : QStringLiteral("PKT"));
    // The %LINE% markers are still in the returned text; cardProcedure replaces them after the
    // body has been joined to the frame.
    return s;
}

// The first line number in the additional register: after the lines of its
// own report number there.
const char* const kSecondRegisterStart =
    "  LP2 = COALESCE((SELECT MAX(LP_REJ) FROM FK_{Y}\n"
    "                  WHERE ROKMC = :PROKMC AND REJ = :PREJ2 AND NR_DOWODU = :PNR_DOWODU2), 0);\n";

// PKASUJ steers the generated procedure: 0 books, 2 takes the file back and stops, and another
// positive value takes it back and books it again in the same call. STATUS in TEMP_POLCARD
// follows, 0 after the reversal and 1 at the end of a booking.
QString cardProcedure(Card kind, const QString& year) {
    // Both settings are read while the text is built, so a created procedure keeps this choice
    // until it is created again.
    const bool batchColumn = core::StatementBatchMode() > 0 || core::UsesPolcardImport();
    const QString name = kind == Card::Dem          ? QStringLiteral("P_KS_POLCARD_DEM")
                         : kind == Card::KsiegujDem ? QStringLiteral("P_KSIEGUJ_POLCARD_DEM")
                                                    : QStringLiteral("P_KSIEGUJ_POLCARD");
    // In the reversal ZAPLATA is zeroed before the DELETE, which looks for WARTOSC = 0 and ZAPLATA
    // = 0: rows the booking inserted have WARTOSC 0 and go, while invoice rows with a value stay
    // and are unpaid again. LP continues after the last line of the same report. If the report has
    // no lines yet and RODZAJRAP is 2, it continues from earlier dates of the month: with 37 as
    // their highest number the first new line is 38, otherwise it is 1.
    QString s = QStringLiteral("CREATE OR ALTER PROCEDURE ") + name +
                QStringLiteral(R"({Y} (PROKMC VARCHAR(7), PPLIK VARCHAR(30), PREJ DOM_INT,
  PREJ2 DOM_INT, PNR_DOWODU {NRFA}, PNRKPKW {NRFA}, PNR_DOWODU2 {NRFA}, PDATA_RAP DATE, PKASUJ DOM_INT%METHOD%)
AS
DECLARE VARIABLE KLUCZYK INTEGER;
DECLARE VARIABLE METODANR INTEGER;
DECLARE VARIABLE RODZAJRAP INTEGER;
DECLARE VARIABLE ROK INTEGER;
DECLARE VARIABLE DATA_RAP DATE;
DECLARE VARIABLE LP INTEGER;
DECLARE VARIABLE LP2 INTEGER;
DECLARE VARIABLE LLP INTEGER;
DECLARE VARIABLE LREJ INTEGER;
DECLARE VARIABLE LNRDOW {NRFA};
DECLARE VARIABLE LNUMFAK VARCHAR(40);
DECLARE VARIABLE LNUMPOFAK {NRFA};
DECLARE VARIABLE LDATA DATE;
DECLARE VARIABLE LDF DATE;
DECLARE VARIABLE LKOD INTEGER;
DECLARE VARIABLE LTRESC VARCHAR(250);
DECLARE VARIABLE SYMBOL VARCHAR(5);
DECLARE VARIABLE NUMER {NRFA};
DECLARE VARIABLE KONTO {KONTO};
DECLARE VARIABLE NAZWA VARCHAR(250);
DECLARE VARIABLE WN NUMERIC(15,4);
DECLARE VARIABLE MA NUMERIC(15,4);
DECLARE VARIABLE PKT VARCHAR(40);
DECLARE VARIABLE OSTPKT VARCHAR(40);
DECLARE VARIABLE RTYP VARCHAR(5);
DECLARE VARIABLE RDATA DATE;
DECLARE VARIABLE RNRDOK {NRFA};
DECLARE VARIABLE RZB VARCHAR(30);
DECLARE VARIABLE OBROT NUMERIC(15,4);
DECLARE VARIABLE PROW NUMERIC(15,4);
DECLARE VARIABLE KWOTA NUMERIC(15,4);
DECLARE VARIABLE ILE INTEGER;
DECLARE VARIABLE PWN {KONTO};
DECLARE VARIABLE PMA {KONTO};
DECLARE VARIABLE PULICA VARCHAR(80);
DECLARE VARIABLE KODP INTEGER;
DECLARE VARIABLE KWOLNY INTEGER;
%DECLARE%BEGIN
  KLUCZYK = GEN_ID(GEN_KLUCZYK, 1);
  IF (PKASUJ > 0) THEN
  BEGIN
%REVERSAL%    -- the payments the booking wrote: rows it added and the invoice rows it filled
    UPDATE ZAPLATY SET ZAPLATA = 0 WHERE PLIKBANK = :PPLIK AND (KOMPUTER = 447 OR KOMP_ZAPL = 447);
    DELETE FROM ZAPLATY WHERE PLIKBANK = :PPLIK AND (KOMPUTER = 447 OR KOMP_ZAPL = 447) AND WARTOSC = 0 AND ZAPLATA = 0;
    UPDATE TEMP_POLCARD SET STATUS = 0 WHERE PLIK = :PPLIK;
    IF (PKASUJ = 2) THEN EXIT;
  END
  DATA_RAP = PDATA_RAP;
  SYMBOL = 'WB';
  RODZAJRAP = COALESCE((SELECT FIRST 1 PINTEGER FROM PARAMETRY
                        WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'RODZAJRAPORTUKASOWEGO'), 0);
  METODANR = COALESCE((SELECT FIRST 1 PINTEGER FROM PARAMETRY
                       WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'METODANRKPKW'), 0);
  ROK = CAST(SUBSTRING(PROKMC FROM 1 FOR 4) AS INTEGER);
  LP = COALESCE((SELECT MAX(LP_REJ) FROM FK_{Y}
                 WHERE ROKMC = :PROKMC AND REJ = :PREJ AND NR_DOWODU = :PNR_DOWODU AND DATA = :DATA_RAP), 0);
  IF (LP = 0 AND RODZAJRAP = 2) THEN
    LP = COALESCE((SELECT MAX(LP_REJ) FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ AND DATA < :DATA_RAP), 0);
  LP2 = 0;
%BODY%  UPDATE TEMP_POLCARD SET STATUS = 1 WHERE PLIK = :PPLIK;
END)");
    // A receipt line of one record or group: credit of the plan's credit account.
    const QString receipt = QStringLiteral(R"(    IF (PMA <> '' AND OBROT <> 0) THEN
    BEGIN
%NUMBER%      LP = LP + 1; LLP = LP; LREJ = PREJ; LNRDOW = PNR_DOWODU; KONTO = PMA; WN = 0; MA = OBROT;
      LNUMFAK = %POINT%; LNUMPOFAK = RNRDOK; LDATA = DATA_RAP; LDF = RDATA; LKOD = 0; LTRESC = 'KARTA:' || PULICA;
%LINE%    END
)");
    // The variants read different record types. Dem takes receipts from 'MT' and sales from 'TR',
    // KsiegujDem takes both from 'TR', and Ksieguj takes receipts from 'TR' and sales from 'DK'.
    QString body;
    if (kind == Card::Dem) {
        // One call books one side only: PMETODA 1 posts a receipt for each 'MT' record without
        // grouping, PMETODA 2 posts the sales side. LP2 is read only in the second branch, where
        // it is needed.
        body = QStringLiteral(R"(  IF (PMETODA = 1) THEN
    FOR SELECT NR_PUNKTU, DATA, NR_DOK, COALESCE(OBROT, 0) FROM TEMP_POLCARD
        WHERE PLIK = :PPLIK AND TYP_REK = 'MT' AND COALESCE(OBROT, 0) <> 0
        ORDER BY NR_PUNKTU, DATA
        INTO :PKT, :RDATA, :RNRDOK, :OBROT
    DO
    BEGIN
%PLANNETTO%%RECEIPT%    END
  IF (PMETODA = 2) THEN
  BEGIN
%START2%%SALES%  END
)");
        // The same length of 20 is used for the receipts below, so both sides store the same text
        // for a point.
        body.replace(QStringLiteral("%SALES%"), salesSideSql(20));
        // The template is const and replace changes its string in place, hence the copy.
        body.replace(QStringLiteral("%RECEIPT%"),
                     QString(receipt).replace(QStringLiteral("%POINT%"),
                                              QStringLiteral("SUBSTRING(PKT FROM 1 FOR 20)")));
    } else if (kind == Card::KsiegujDem) {
        // DATA_RAP is overwritten with the group's date before the receipt, so the line's date and
        // the counter follow the day of the records and not PDATA_RAP. The sales side starts after
        // the loop has ended, so its MAX(LP_REJ) also sees receipts just written, should both
        // sides share register and report number.
        body = QStringLiteral(
            R"(  FOR SELECT NR_PUNKTU, DATA, NR_DOK, SUM(COALESCE(OBROT, 0)), SUM(COALESCE(PROWIZJA, 0)),
             SUM(COALESCE(KWOTA_NALEZ, 0))
      FROM TEMP_POLCARD WHERE PLIK = :PPLIK AND TYP_REK = 'TR'
      GROUP BY NR_PUNKTU, DATA, NR_DOK
      ORDER BY DATA, NR_PUNKTU
      INTO :PKT, :RDATA, :RNRDOK, :OBROT, :PROW, :KWOTA
  DO
  BEGIN
    DATA_RAP = RDATA;
%PLANNETTO%%RECEIPT%  END
%START2%%SALES%)");
        body.replace(QStringLiteral("%SALES%"), salesSideSql(0));
        body.replace(QStringLiteral("%RECEIPT%"),
                     QString(receipt).replace(QStringLiteral("%POINT%"), QStringLiteral("PKT")));
    } else {
        // Receipts are posted for each group, then the commission of the file as one debit: -12.50
        // and -7.50 give WN 20. OSTPKT ends as the highest point number because of the ORDER BY,
        // and ILE > 0 guards against the NULL sum of an empty file. If P_DANEOKONCIE yields a code
        // above 0, the unpaid ZAPLATY row with the lowest KLUCZ is filled, or a new row with
        // WARTOSC 0 is inserted. That zero is what lets a reversal delete the new row and keep a
        // filled invoice.
        body = QStringLiteral(R"(  OSTPKT = NULL;
  FOR SELECT NR_PUNKTU, TYP_REK, DATA, NR_DOK, SUM(COALESCE(OBROT, 0)), SUM(COALESCE(PROWIZJA, 0))
      FROM TEMP_POLCARD WHERE PLIK = :PPLIK AND TYP_REK = 'TR'
      GROUP BY NR_PUNKTU, TYP_REK, DATA, NR_DOK
      ORDER BY NR_PUNKTU, DATA, NR_DOK
      INTO :PKT, :RTYP, :RDATA, :RNRDOK, :OBROT, :PROW
  DO
  BEGIN
%PLANTR%    OSTPKT = PKT;
    IF (PMA <> '') THEN
    BEGIN
%NUMBER%      LP = LP + 1; LLP = LP; LREJ = PREJ; LNRDOW = PNR_DOWODU; KONTO = PMA; WN = 0; MA = OBROT;
      LNUMFAK = PKT; LNUMPOFAK = RNRDOK; LDATA = DATA_RAP; LDF = RDATA; LKOD = 0; LTRESC = 'KARTA:' || PULICA;
%LINE%    END
  END
  -- the commission of the whole file, on the commission account of the last point
  SELECT COUNT(*), SUM(COALESCE(PROWIZJA, 0)) FROM TEMP_POLCARD WHERE PLIK = :PPLIK AND TYP_REK = 'TR'
    INTO :ILE, :PROW;
  IF (ILE > 0) THEN
  BEGIN
    PKT = OSTPKT;
%PLANTR%    IF (PWN <> '') THEN
    BEGIN
%NUMBER%      KODP = 0;
      SELECT FIRST 1 KOD FROM P_DANEOKONCIE(:PWN) INTO :KODP;
      KODP = COALESCE(KODP, 0);
      LP = LP + 1; LLP = LP; LREJ = PREJ; LNRDOW = PNR_DOWODU; KONTO = PWN; WN = ABS(PROW); MA = 0;
      LNUMFAK = ''; LNUMPOFAK = ''; LDATA = DATA_RAP; LDF = DATA_RAP; LKOD = KODP; LTRESC = 'PROWIZJA';
%LINE%      IF (KODP > 0) THEN
      BEGIN
        -- the commission pays the acquirer's invoice numbered like the bank report
        KWOLNY = (SELECT FIRST 1 KLUCZ FROM ZAPLATY
                  WHERE KOD = :KODP AND NUMFAK = :PNR_DOWODU AND DATA_FAKTURY = :DATA_RAP AND ROBR = 1
                    AND COALESCE(ZAPLATA, 0) = 0
                  ORDER BY KLUCZ);
        IF (KWOLNY IS NOT NULL) THEN
          UPDATE ZAPLATY SET ZAPLATA = :WN, DATA_ZAPL = :DATA_RAP, DOW_ZAPL = :PNR_DOWODU, NR_KASY = :PREJ,
                 NRKPKW = SUBSTRING(:NUMER FROM 1 FOR 18), KOMP_ZAPL = 447, NR_PACZKI2 = :KLUCZYK, PLIKBANK = :PPLIK
            WHERE KLUCZ = :KWOLNY;
        ELSE
          INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, NR_NOTY, DATA_FAKTURY,
            DATA_WPLYWU, DATA_DWP, TERM_ZAPL, DATA_ZAPL, D_KASY, D_PRZEL, DATA_WPISU, NR_KASY, NRKPKW, NR_PACZKI2,
            WARTOSC, NETTO, PODATEK, ZAPLATA, DOW_ZAPL, DO_KASY, DO_PRZEL, PLIKBANK, KOMPUTER, KOMP_ZAPL, OPERATOR,
            JAKPLACI, FV, FANO, WART_WALUTA, KURS, SYM_WAL, ZAPLATA_WALUTA, KURS_ZAPLATA, ROZNICA_KURS, STATUS, KONTO,
            WSK_ARCH, TRASA, TRASA_LOG, NPRZEL, WCZYTANO, KAUCJA)
          VALUES (:KLUCZYK, :PROKMC, :PREJ, :KODP, 0, 1, :PNR_DOWODU, '', '', :DATA_RAP,
            :DATA_RAP, :DATA_RAP, :DATA_RAP, :DATA_RAP, :DATA_RAP, :DATA_RAP, CURRENT_TIMESTAMP, :PREJ,
            SUBSTRING(:NUMER FROM 1 FOR 18), :KLUCZYK,
            0, 0, 0, :WN, :PNR_DOWODU, '', '', :PPLIK, 447, 447, SUBSTRING(CURRENT_USER FROM 1 FOR 12),
            1, 1, 5, 0, 0, '', 0, 0, 0, '', :PWN,
            0, 0, 0, '', 0, 0);
      END
    END
  END
%START2%  FOR SELECT NR_PUNKTU, TYP_REK, DATA, NR_ZBIORCZY, SUM(COALESCE(OBROT, 0))
      FROM TEMP_POLCARD WHERE PLIK = :PPLIK AND TYP_REK = 'DK'
      GROUP BY NR_PUNKTU, TYP_REK, DATA, NR_ZBIORCZY
      ORDER BY NR_PUNKTU, DATA, NR_ZBIORCZY
      INTO :PKT, :RTYP, :RDATA, :RZB, :KWOTA
  DO
  BEGIN
%PLANDK%    LREJ = PREJ2; LNRDOW = PNR_DOWODU2; LNUMFAK = PKT; LNUMPOFAK = ''; NUMER = RZB; LDATA = RDATA;
    LDF = RDATA; LKOD = 0; LTRESC = 'SPRZEDAZ:' || PULICA;
    IF (PWN <> '') THEN
    BEGIN
      LP2 = LP2 + 1; LLP = LP2; KONTO = PWN; WN = KWOTA; MA = 0;
%LINE%    END
    IF (PMA <> '') THEN
    BEGIN
      LP2 = LP2 + 1; LLP = LP2; KONTO = PMA; WN = 0; MA = KWOTA;
%LINE%    END
  END
)");
        // Both places use the 'TR' row but different sides of it: the receipts credit PMA, the
        // commission debits PWN.
        body.replace(QStringLiteral("%PLANTR%"), planSql(QStringLiteral("TR")));
        // The 'DK' row supplies both accounts of a sale, and each side that has an account gets
        // the same KWOTA.
        body.replace(QStringLiteral("%PLANDK%"), planSql(QStringLiteral("DK")));
    }
    body.replace(QStringLiteral("%PLANNETTO%"), planSql(QStringLiteral("NETTO")));
    body.replace(QStringLiteral("%START2%"), QLatin1String(kSecondRegisterStart));
    // The body has to go in before %NUMBER% and %LINE% are replaced, since it carries most of
    // those markers itself.
    s.replace(QStringLiteral("%BODY%"), body);
    // The default of 1 means a call that leaves out the last argument books the receipts. A
    // parameter with a default has to stand at the end of the list.
    s.replace(QStringLiteral("%METHOD%"),
              kind == Card::Dem ? QStringLiteral(", PMETODA DOM_INT = 1") : QString());
    // The counter and reversal fragments use variables of their own, which must be declared ahead
    // of the procedure's first BEGIN.
    s.replace(QStringLiteral("%DECLARE%"), booking::CounterDeclarations() + booking::ReversalDeclarations());
    // Dem takes back only ledger lines of register PREJ, while the other two variants take back
    // the file's lines in whichever register they stand.
    s.replace(QStringLiteral("%REVERSAL%"),
              booking::ReversalSql(
                  kind == Card::Dem ? QStringLiteral("PLIKBANK = :PPLIK AND KOMPUTER = 447 AND REJ = :PREJ")
                                    : QStringLiteral("PLIKBANK = :PPLIK AND KOMPUTER = 447")));
    s.replace(QStringLiteral("%NUMBER%"), receiptNumberSql());
    s.replace(QStringLiteral("%LINE%"), lineSql(batchColumn));
    // fill comes last because the fragments bring {Y}, {NRFA} and {KONTO} marks of their own.
    return ProcContext::current(year).fill(s);
}

} // namespace

QString P_KS_POLCARD_DEM(const QString& year) {
    return cardProcedure(Card::Dem, year);
}
QString P_KSIEGUJ_POLCARD_DEM(const QString& year) {
    return cardProcedure(Card::KsiegujDem, year);
}
QString P_KSIEGUJ_POLCARD(const QString& year) {
    return cardProcedure(Card::Ksieguj, year);
}

} // namespace server::debtors
