// Booking of the transfer orders sent from one own bank account on one day
// into the open cash or bank report: one document per transfer, a ledger line
// per paid invoice, the payments into the settlements, a summary line for a
// transfer paying several invoices, and the monthly turnover of each account.

#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/BookingSteps.h"
#include "server/accounting/TransferProcedures.h"

#include "core/params/InstallationProfile.h"

namespace server::transfers {

namespace {

// One ledger line of the document from the procedure's variables.
const char* const kLedgerLine = "        INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, "
                                "KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK,\n"
                                "          NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, "
                                "DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL,\n"
                                "          TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, NR_PACZKI, "
                                "NR_PACZKI2, WSK, ROBR, SYMBOL_DOK,\n"
                                "          KOL_REJ, RODZ_REK, LP_DZIENNIK, RO_KO, PLIKBANK)\n"
                                "        VALUES (:PROKMC, :PREJ, :LP, :KONTO, :WN, :MA, 0, 0, '', '1',\n"
                                "          :PNR_DOWODU, :NUMFAK, :NUMPOFAK, :NUMER, '', :PDATA, "
                                ":DATA_FAKTURY, :DATA_WPLYWU, :DATA_FAKTURY, :PDATA,\n"
                                "          :TERM_ZAPL, CURRENT_TIMESTAMP, :TRESC, :KOD, 441, "
                                "SUBSTRING(CURRENT_USER FROM 1 FOR 12), :KLUCZYK, :KLUCZYK,\n"
                                "          :WSK, :LROBR, :SYMBOL, 0, 0, 0, '', :PLIK);\n";

} // namespace

// Assembles the procedure text from a template whose % markers are replaced below. At run time the
// procedure loops over the PRZELEWY rows of PDATAPRZEL and PNRB that have WCZYT_KASA 0, and sets
// that flag to 1 at the end of each pass, so a second run does not book a transfer again.
// PDATAPRZEL only selects transfers; PDATA is the date written to ledger and settlements. LP goes
// up once per transfer, so its invoice lines and its summary line share one LP_REJ, and KLUCZYK
// ties the ledger lines to the settlement rows they pay.
QString P_KSIEGUJPRZELEWY(const QString& year) {
    // The option is read once, while the text is assembled, so a changed setting takes effect only
    // after the procedure is created again. It decides the numbering, the condition for a line
    // without invoices and the symbol of the summary line; these three have to come from the same
    // value.
    const bool asStatement = core::TransferBookingAsBankStatement();
    // For each invoice the settlement rows are searched first with the exact DATA_FAKTURY, then
    // without the date if no row with a nonzero WARTOSC turned up; the second search also takes
    // over the date of the row found. Later rows overwrite earlier ones, so the last match wins,
    // and KPIERW is the fallback. A row with ZAPLATA 0 receives the payment by UPDATE. Without
    // one, the row KFAKT is copied with WARTOSC 0 and the payment, so the invoice value is not
    // counted twice. If KFAKT stays null, ZAPLATY is left alone but the ledger line is still
    // written.
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_KSIEGUJPRZELEWY{Y} (PROKMC VARCHAR(7), PREJ DOM_INT, PDATA DATE,
  PDATAPRZEL DATE, PNR_DOWODU {NRFA}, PNRB DOM_INT, PINICKONTO {KONTO})
AS
DECLARE VARIABLE SZERK INTEGER;
DECLARE VARIABLE METODANR INTEGER;
DECLARE VARIABLE RODZAJRAP INTEGER;
DECLARE VARIABLE JEST INTEGER;
DECLARE VARIABLE REF {NRFA};
DECLARE VARIABLE LP INTEGER;
DECLARE VARIABLE LOCKREJ INTEGER;
DECLARE VARIABLE PKLUCZ INTEGER;
DECLARE VARIABLE NPRZEL VARCHAR(10);
DECLARE VARIABLE KOD INTEGER;
DECLARE VARIABLE KWOTA NUMERIC(15,2);
DECLARE VARIABLE PLIK VARCHAR(30);
DECLARE VARIABLE TYT1 VARCHAR(40);
DECLARE VARIABLE TYT2 VARCHAR(40);
DECLARE VARIABLE TYT4 VARCHAR(40);
DECLARE VARIABLE IFA INTEGER;
DECLARE VARIABLE NAZWA VARCHAR(250);
DECLARE VARIABLE KONTO {KONTO};
DECLARE VARIABLE KLUCZYK INTEGER;
DECLARE VARIABLE SYMBOL VARCHAR(5);
DECLARE VARIABLE NUMER {NRFA};
DECLARE VARIABLE TRESC VARCHAR(250);
DECLARE VARIABLE WSK INTEGER;
DECLARE VARIABLE SUMWN NUMERIC(15,2);
DECLARE VARIABLE SUMMA NUMERIC(15,2);
DECLARE VARIABLE WN NUMERIC(15,2);
DECLARE VARIABLE MA NUMERIC(15,2);
DECLARE VARIABLE A NUMERIC(15,2);
DECLARE VARIABLE FROBR INTEGER;
DECLARE VARIABLE LROBR INTEGER;
DECLARE VARIABLE NUMFAK {NRFA};
DECLARE VARIABLE NUMPOFAK {NRFA};
DECLARE VARIABLE DATA_FAKTURY DATE;
DECLARE VARIABLE DATA_WPLYWU DATE;
DECLARE VARIABLE TERM_ZAPL DATE;
DECLARE VARIABLE ZKLUCZ INTEGER;
DECLARE VARIABLE ZWART NUMERIC(15,4);
DECLARE VARIABLE ZZAPL NUMERIC(15,4);
DECLARE VARIABLE ZDATA DATE;
DECLARE VARIABLE KFAKT INTEGER;
DECLARE VARIABLE KWOLNY INTEGER;
DECLARE VARIABLE KPIERW INTEGER;
DECLARE VARIABLE ROK INTEGER;
%COUNTERDECL%BEGIN
  SZERK = (SELECT FIRST 1 PINTEGER FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'DLKODUKONTRAHENTA');
  SZERK = COALESCE(SZERK, 5);
  METODANR = (SELECT FIRST 1 PINTEGER FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'METODANRKPKW');
  METODANR = COALESCE(METODANR, 0);
  RODZAJRAP = 0;
  IF (EXISTS (SELECT 1 FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'RODZAJRAPORTUKASOWEGO')) THEN
    RODZAJRAP = COALESCE((SELECT FIRST 1 PINTEGER FROM PARAMETRY
                          WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'RODZAJRAPORTUKASOWEGO'), 2);
  REF = PREJ || '-' || TRIM(TRAILING FROM PNR_DOWODU);
  ROK = CAST(SUBSTRING(PROKMC FROM 1 FOR 4) AS INTEGER);
%REGISTERLOCK%  LP = COALESCE((SELECT MAX(LP_REJ) FROM FK_{Y}
                 WHERE ROKMC = :PROKMC AND REJ = :PREJ AND NR_DOWODU = :PNR_DOWODU AND DATA = :PDATA), 0);
  IF (LP = 0 AND RODZAJRAP = 2) THEN
    LP = COALESCE((SELECT MAX(LP_REJ) FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ AND DATA < :PDATA), 0);
  FOR SELECT KLUCZ, NPRZEL, COALESCE(KOD, 0), COALESCE(KWOTA, 0), COALESCE(PLIK, ''), COALESCE(TYTULEM1, ''),
             COALESCE(TYTULEM2, ''), COALESCE(TYTULEM4, '')
      FROM PRZELEWY
      WHERE DATATRAN = :PDATAPRZEL AND NASZBANK = :PNRB AND COALESCE(WCZYT_KASA, 0) = 0
      ORDER BY NPRZEL
      INTO :PKLUCZ, :NPRZEL, :KOD, :KWOTA, :PLIK, :TYT1, :TYT2, :TYT4
  DO
  BEGIN
    IFA = (SELECT COUNT(*) FROM FADOPRZEL WHERE NPRZEL = :NPRZEL AND KOD = :KOD);
    SUMWN = 0; SUMMA = 0; WSK = 0;
    NAZWA = COALESCE((SELECT FIRST 1 NAZWA FROM KARTOD WHERE KOD = :KOD), '');
    KONTO = '';
    EXECUTE PROCEDURE P_WLOZKODDOKONTA :PINICKONTO, :KOD, :SZERK RETURNING_VALUES :KONTO;
    KLUCZYK = GEN_ID(GEN_KLUCZYK, 1);
    LP = LP + 1;
%NUMBER%
    TRESC = 'Fa-ra:' || NAZWA;
    IF (KOD = 0) THEN
    BEGIN
      TRESC = TRIM(TRAILING FROM TYT1) || TRIM(TRAILING FROM TYT2);
      IF (TRIM(TYT4) <> '') THEN KONTO = TRIM(TYT4);
    END
    TRESC = SUBSTRING(TRESC FROM 1 FOR 50);
    IF (IFA > 1) THEN WSK = 3;
    IF (IFA = 0%NOINVOICE%) THEN
    BEGIN
      WN = KWOTA; MA = 0; NUMFAK = ''; NUMPOFAK = ''; DATA_FAKTURY = PDATA; DATA_WPLYWU = PDATA; TERM_ZAPL = PDATA;
      LROBR = 1;
%LINE%%TURNOVER%    END
    IF (IFA > 0) THEN
    BEGIN
      FOR SELECT NUMFAK, DATA_FAKTURY, COALESCE(KWOTA, 0), ROBR FROM FADOPRZEL
          WHERE NPRZEL = :NPRZEL AND KOD = :KOD
          ORDER BY KLUCZ
          INTO :NUMFAK, :DATA_FAKTURY, :A, :FROBR
      DO
      BEGIN
        WN = A; MA = 0;
        IF (FROBR = 2) THEN
        BEGIN
          IF (A < 0) THEN WN = -A; ELSE BEGIN WN = 0; MA = A; END
        END
        ELSE IF (FROBR = 1 AND A < 0) THEN
        BEGIN
          WN = 0; MA = -A;
        END
        SUMWN = SUMWN + WN; SUMMA = SUMMA + MA;
        -- the invoice's settlement rows: the invoice row and a free payment row
        KFAKT = NULL; KWOLNY = NULL; KPIERW = NULL;
        IF (EXTRACT(YEAR FROM DATA_FAKTURY) > 2000) THEN
          FOR SELECT KLUCZ, COALESCE(WARTOSC, 0), COALESCE(ZAPLATA, 0) FROM ZAPLATY
              WHERE NUMFAK = :NUMFAK AND KOD = :KOD AND ROBR = :FROBR AND DATA_FAKTURY = :DATA_FAKTURY
              ORDER BY KLUCZ
              INTO :ZKLUCZ, :ZWART, :ZZAPL
          DO
          BEGIN
            IF (KPIERW IS NULL) THEN KPIERW = ZKLUCZ;
            IF (ZWART <> 0) THEN KFAKT = ZKLUCZ;
            IF (ZZAPL = 0) THEN KWOLNY = ZKLUCZ;
          END
        IF (KFAKT IS NULL) THEN
          FOR SELECT KLUCZ, COALESCE(WARTOSC, 0), COALESCE(ZAPLATA, 0), DATA_FAKTURY FROM ZAPLATY
              WHERE NUMFAK = :NUMFAK AND KOD = :KOD AND ROBR = :FROBR
              ORDER BY DATA_FAKTURY, KLUCZ
              INTO :ZKLUCZ, :ZWART, :ZZAPL, :ZDATA
          DO
          BEGIN
            IF (ZWART <> 0) THEN
            BEGIN
              KFAKT = ZKLUCZ;
              DATA_FAKTURY = ZDATA;
            END
            IF (ZZAPL = 0) THEN KWOLNY = ZKLUCZ;
          END
        IF (KFAKT IS NULL) THEN KFAKT = KPIERW;
        NUMPOFAK = ''; DATA_WPLYWU = NULL; TERM_ZAPL = NULL;
        EXECUTE PROCEDURE P_WLOZKODDOKONTA :PINICKONTO, :KOD, :SZERK RETURNING_VALUES :KONTO;
        IF (KFAKT IS NOT NULL) THEN
        BEGIN
          SELECT NUMPOFAK, DATA_WPLYWU, TERM_ZAPL FROM ZAPLATY WHERE KLUCZ = :KFAKT
            INTO :NUMPOFAK, :DATA_WPLYWU, :TERM_ZAPL;
          IF (KWOLNY IS NOT NULL) THEN
            UPDATE ZAPLATY SET ZAPLATA = :A, DATA_ZAPL = :PDATA, DOW_ZAPL = :REF, NR_KASY = :PREJ,
                   NRKPKW = SUBSTRING(:NUMER FROM 1 FOR 18), KOMP_ZAPL = 441, NR_PACZKI2 = :KLUCZYK, NPRZEL = :NPRZEL,
                   PLIKBANK = :PLIK
              WHERE KLUCZ = :KWOLNY;
          ELSE
            INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD2, NUMPOFAK, NR_NOTY, DATA_WPLYWU, DATA_DWP, TERM_ZAPL,
              JAKPLACI, FV, FANO, TRASA, SYM_WAL, KOMPUTER, KOD, ROBR, NUMFAK, PLIKBANK, DATA_FAKTURY, DATA_WPISU,
              NR_KASY, NRKPKW, NR_PACZKI2, WARTOSC, NETTO, PODATEK, ZAPLATA, DATA_ZAPL, DOW_ZAPL, DO_KASY, D_KASY,
              DO_PRZEL, D_PRZEL, KOMP_ZAPL, OPERATOR, WART_WALUTA, KURS, ZAPLATA_WALUTA, KURS_ZAPLATA, ROZNICA_KURS,
              STATUS, KONTO, WSK_ARCH, NPRZEL, WCZYTANO, KAUCJA)
            SELECT Z.NR_PACZKI, Z.ROKMC, Z.REJ, Z.KOD2, Z.NUMPOFAK, Z.NR_NOTY, Z.DATA_WPLYWU, Z.DATA_DWP, Z.TERM_ZAPL,
              Z.JAKPLACI, Z.FV, Z.FANO, Z.TRASA, Z.SYM_WAL, Z.KOMPUTER, :KOD, :FROBR, :NUMFAK, :PLIK, :DATA_FAKTURY,
              CURRENT_TIMESTAMP, :PREJ, SUBSTRING(:NUMER FROM 1 FOR 18), :KLUCZYK, 0, 0, 0, :A, :PDATA, :REF, '', :PDATA,
              '', :PDATA, 441, SUBSTRING(CURRENT_USER FROM 1 FOR 12), 0, 0, 0, 0, 0,
              '', :KONTO, 0, :NPRZEL, 0, 0
            FROM ZAPLATY Z WHERE Z.KLUCZ = :KFAKT;
        END
        LROBR = FROBR;
%LINE%%TURNOVER%      END
    END
    IF (WSK = 3) THEN
    BEGIN
      WN = SUMWN - SUMMA;
      MA = 0;
%SUMMARYSYMBOL%
      INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK,
        NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL,
        TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, NR_PACZKI, NR_PACZKI2, WSK, ROBR, SYMBOL_DOK,
        KOL_REJ, RODZ_REK, LP_DZIENNIK, RO_KO, PLIKBANK)
      VALUES (:PROKMC, :PREJ, :LP, '', :WN, :MA, 0, 0, '', '0',
        :PNR_DOWODU, 'SUMA WPL:', '', :NUMER, '', :PDATA, :PDATA, :PDATA, :PDATA, :PDATA,
        :PDATA, CURRENT_TIMESTAMP, 'Suma wplat', :KOD, 441, SUBSTRING(CURRENT_USER FROM 1 FOR 12), :KLUCZYK, 0,
        5, 0, :SYMBOL, 0, 0, 0, '', :PLIK);
    END
    UPDATE PRZELEWY SET WCZYT_KASA = 1 WHERE KLUCZ = :PKLUCZ;
  END
END)");
    // The document number: the next value of the register's yearly (or, with
    // monthly numbering, monthly) counter, padded to the width of the kind's pattern.
    const QString number = asStatement
                               ? QStringLiteral("    SYMBOL = 'WB'; NUMER = '';\n")
                               : QStringLiteral("    SYMBOL = 'KW';\n") +
                                     booking::CounterSql(QStringLiteral("PREJ"), QStringLiteral("PDATA"),
                                                         booking::RegisterSuffix::Always);
    // This runs only for transfers with more than one invoice, after WN = SUMWN - SUMMA. A net
    // amount of zero or less moves to the other side, and MA must be taken from WN before WN is
    // cleared. With SUMWN 100 and SUMMA 30 the line keeps WN 70; with 20 and 50, WN is -30 and
    // becomes MA 30, WN 0, and without the statement option the symbol turns to KP. The change
    // does not leak into the next transfer, because SYMBOL is set again at %NUMBER%.
    const QString summarySymbol =
        asStatement ? QStringLiteral("      SYMBOL = 'WB';\n"
                                     "      IF (WN <= 0) THEN BEGIN MA = -WN; WN = 0; END\n")
                    : QStringLiteral("      SYMBOL = 'KW';\n"
                                     "      IF (WN <= 0) THEN BEGIN MA = -WN; WN = 0; SYMBOL = 'KP'; END\n");
    // The marker stands inside the transfer loop but outside the invoice loop, so one number
    // serves all lines of a transfer. It has to precede them, since NUMER goes into NR_DOK of the
    // ledger and, cut to 18 characters, into NRKPKW of the settlements.
    s.replace(QStringLiteral("%NUMBER%"), number);
    // Narrows the branch for transfers without FADOPRZEL rows: with the statement option it writes
    // its line only when KOD is 0, otherwise for any KOD. For KOD 0 the text comes from TYT1 and
    // TYT2, and a nonblank TYT4 replaces the account.
    s.replace(QStringLiteral("%NOINVOICE%"), asStatement ? QStringLiteral(" AND KOD = 0") : QString());
    // The marker occurs twice, in the branch without invoices and in the invoice loop, and both
    // must set WN, MA, LROBR, the invoice numbers and the dates beforehand. In the loop the sign
    // and FROBR choose the side: FROBR 1 with 80 gives WN 80 and with -80 gives MA 80, while FROBR
    // 2 with 80 gives MA 80 and with -80 gives WN 80. Neither side becomes negative there.
    s.replace(QStringLiteral("%LINE%"), QLatin1String(kLedgerLine));
    // Follows each ledger line directly, while KONTO, WN and MA still hold that line's values. The
    // summary line has no such marker and an empty KONTO, because its amount is already contained
    // in the invoice lines.
    s.replace(QStringLiteral("%TURNOVER%"), booking::TurnoverSql());
    // The marker sits just before the first BEGIN, as PSQL accepts a procedure's variable
    // declarations only there. The declarations go in for both variants, even though the statement
    // variant contains no counter code.
    s.replace(QStringLiteral("%COUNTERDECL%"), booking::CounterDeclarations());
    // Placed ahead of the query for MAX(LP_REJ): a maximum read before the lock could also be read
    // by a parallel run on the same register, and both would go on with the same LP. Numbering
    // continues from the last line of the same report and day; with RODZAJRAP 2 and none that day,
    // from earlier days, so after 14 the first transfer gets 15.
    s.replace(QStringLiteral("%REGISTERLOCK%"), booking::RegisterLockSql(QStringLiteral("PREJ")));
    s.replace(QStringLiteral("%SUMMARYSYMBOL%"), summarySymbol);
    // Filling comes last because the inserted ledger line carries {Y} too; filled earlier, that
    // placeholder would remain in the finished SQL. The year therefore fixes both the procedure
    // name and the ledger table.
    return ProcContext::current(year).fill(s);
}

} // namespace server::transfers
