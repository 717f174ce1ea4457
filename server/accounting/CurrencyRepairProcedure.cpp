// Repair of the payments of a currency register from a date on: each payment
// line is allocated again to the batches, oldest first; its PLN value, its
// contractor and bank exchange differences, its ledger lines and its
// settlement entries are made again from that allocation.

#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/TransferProcedures.h"

#include "core/params/InstallationProfile.h"

namespace server::transfers {

namespace {

// One ledger line of a payment row: kind, marker, WSK, account and the two
// amounts as PSQL expressions over the procedure's variables.
QString ledgerLine(const QString& indent, const char* kind, int tag, int wsk, const QString& account,
                   const QString& debit, const QString& credit) {
    // Two statements come back, the INSERT and the balance update, so a caller that puts the
    // result under a condition must wrap it in BEGIN and END. The kind lands in ZLECENIE, the tag
    // in KOMPUTER and wsk in WSK. The account and amounts are pasted in twice, so they must be
    // plain expressions with colon-marked variables. The rest (:LP, :WW, :BANK, :PACZKA and so on)
    // comes from the enclosing payment loop. A line with an empty account is still inserted but
    // leaves the monthly balances alone. {Y} and {TRESC} stay open until the final fill.
    return indent +
           QStringLiteral(
               "INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, "
               "SYM_WAL, TYP_FK, NR_DOWODU, NUMFAK,\n") +
           indent +
           QStringLiteral(
               "  NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, "
               "TERM_ZAPL, DATA_WPISU, TRESC, KOD,\n") +
           indent +
           QStringLiteral("  KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, NR_PACZKI2, ROBR, SYMBOL_DOK, KG, "
                          "RODZ_REK, WSK)\n") +
           indent + QStringLiteral("VALUES (:PROKMC, :PREJ, :LP, ") + account + QStringLiteral(", ") + debit +
           QStringLiteral(", ") + credit +
           QStringLiteral(", :WW, :BANK, :SYM_WAL, '1', :NR_DOWODU, :NR_FAKTURY,\n") + indent +
           QStringLiteral("  '', '', '") + QLatin1String(kind) +
           QStringLiteral(
               "', :DATA, :DATA_FAKTURY, :DATA_FAKTURY, '1899-12-30', :DATA, :DATA_FAKTURY, :DATA_WPISU,\n") +
           indent +
           QStringLiteral("  SUBSTRING('Fa-ra:' || COALESCE(:NR_FAKTURY, '') FROM 1 FOR {TRESC}), :KOD,\n") +
           indent + QStringLiteral("  ") + QString::number(tag) +
           QStringLiteral(", :OPERATOR, 0, :PACZKA, :PACZKA, 1, 'WB', 'T', 0, ") + QString::number(wsk) +
           QStringLiteral(");\n") +
           // The undo step takes every line of the package out of the monthly
           // balances, so each line written again goes back in; otherwise a
           // second run would take the same amounts out twice.
           indent + QStringLiteral("IF (COALESCE(") + account + QStringLiteral(", '') <> '') THEN\n") +
           indent + QStringLiteral("  EXECUTE PROCEDURE P_AKTUFKMIES{Y}(") + account +
           QStringLiteral(", :PROKMC, 1, ") + debit + QStringLiteral(", ") + credit +
           QStringLiteral(", 1);\n");
}

// The first settlement row found by the condition whose payment is still 0
// receives the payment; the last row with a value is remembered.
QString receivingRows(const QString& indent, const QString& condition) {
    // The loop does not stop at the row it pays; it runs on so that ZAPAMIETANY ends at the last
    // row with a value. With row 10 worth 500 and paid 200, row 11 worth 500 and unpaid, and row
    // 12 worth 100 and unpaid, row 11 takes the payment and 12 is remembered. The caller sets
    // PRZYJETO to 0 and ZAPAMIETANY to NULL beforehand. Ordering by KLUCZ + 0 makes Firebird sort
    // instead of walking the index, so the rows are gathered before the first of them is updated.
    QString s = QStringLiteral("FOR SELECT KLUCZ, COALESCE(WARTOSC, 0), COALESCE(ZAPLATA, 0) FROM ZAPLATY\n"
                               "    WHERE %1\n"
                               "    ORDER BY KLUCZ + 0\n"
                               "    INTO :ZKLUCZ, :ZWART, :ZZAPL\n"
                               "DO\n"
                               "BEGIN\n"
                               "  IF (PRZYJETO = 0 AND ZZAPL = 0) THEN\n"
                               "  BEGIN\n"
                               "    UPDATE ZAPLATY SET ZAPLATA = :PLN, DOW_ZAPL = :NR_DOWODU, DATA_ZAPL = "
                               ":DATA, KURS_ZAPLATA = :BANK,\n"
                               "           ZAPLATA_WALUTA = :WW, NR_PACZKI2 = :PACZKA, ROZNICA_KURS = :RK\n"
                               "      WHERE KLUCZ = :ZKLUCZ;\n"
                               "    PRZYJETO = 1;\n"
                               "  END\n"
                               "  IF (ZWART <> 0) THEN ZAPAMIETANY = ZKLUCZ;\n"
                               "END\n")
                    .arg(condition);
    // Each line gets the caller's indent. Skipping empty parts drops the piece after the last
    // newline, which would otherwise become a line of bare spaces.
    QString out;
    for (const QString& line : s.split(u'\n', Qt::SkipEmptyParts))
        out += indent + line + u'\n';
    // The text must stay one single PSQL statement, the FOR SELECT with its block, because the
    // template puts one use of it directly after a THEN. A second statement added after the END
    // would run whatever the condition said.
    return out;
}

// A payment row of the settlements: as a copy of a remembered invoice row, or new.
const char* const kSettlementCopy =
    "            INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_WPLYWU, "
    "DATA_DWP,\n"
    "              DATA_WPISU, TERM_ZAPL, JAKPLACI, FV, FANO, DATA_FAKTURY, WARTOSC, NETTO, PODATEK, "
    "WART_WALUTA, ZAPLATA,\n"
    "              DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, KONTO, ROZNICA_KURS, IMPORTMK, KOMPUTER, "
    "OPERATOR, KURS,\n"
    "              SYM_WAL, ZAPLATA_WALUTA, KURS_ZAPLATA, WSK_ARCH, STATUS, D_PRZEL, D_KASY, DO_KASY, "
    "DO_PRZEL, TRASA)\n"
    "            SELECT Z.NR_PACZKI, Z.ROKMC, Z.REJ, Z.KOD, Z.KOD2, Z.ROBR, Z.NUMFAK, Z.NUMPOFAK, "
    "Z.DATA_WPLYWU, Z.DATA_DWP,\n"
    "              Z.DATA_WPISU, Z.TERM_ZAPL, Z.JAKPLACI, Z.FV, Z.FANO, :DATA_FAKTURY, 0, 0, 0, 0, :PLN,\n"
    "              :DATA, :NR_DOWODU, :PREJ, :PACZKA, :KONTO, :RK, 'NaWal', 568, :OPERATOR, :KURS_FA,\n"
    "              :SYM_WAL, :WW, :BANK, 0, '', '1899-12-30', '1899-12-30', 'X', '', 0\n"
    "            FROM ZAPLATY Z WHERE Z.KLUCZ = :ZAPAMIETANY;\n";

// Also a single statement, as it follows a THEN without BEGIN. WARTOSC, NETTO, PODATEK and
// WART_WALUTA are 0, so the row carries a payment and no invoice value. That zero WARTOSC together
// with NR_PACZKI2 is how the undo step of a later run recognises the row and deletes it before it
// is written again. With PP = 1 the exchange difference is stored as 0 and FANO as 5.
const char* const kSettlementNew =
    "          INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
    "DATA_WPLYWU,\n"
    "            DATA_DWP, TERM_ZAPL, DATA_ZAPL, DATA_WPISU, WARTOSC, NETTO, PODATEK, WART_WALUTA, ZAPLATA, "
    "DOW_ZAPL,\n"
    "            NR_KASY, NR_PACZKI2, KONTO, ROZNICA_KURS, IMPORTMK, KOMPUTER, JAKPLACI, FV, FANO, KURS, "
    "OPERATOR,\n"
    "            SYM_WAL, ZAPLATA_WALUTA, KURS_ZAPLATA, WSK_ARCH, STATUS, D_PRZEL, D_KASY, DO_KASY, "
    "DO_PRZEL, TRASA)\n"
    "          VALUES (:PACZKA, :PROKMC, :PREJ, :KOD, 0, 1, :NR_FAKTURY, '', :DATA_FAKTURY, :DATA,\n"
    "            :DATA, :DATA, :DATA, :DATA_WPISU, 0, 0, 0, 0, :PLN, :NR_DOWODU,\n"
    "            :PREJ, :PACZKA, :KONTO, IIF(:PP = 1, 0, :RK), 'NaWal.', 568, 1, 1, IIF(:PP = 1, 5, 0), "
    ":BANK, :OPERATOR,\n"
    "            :SYM_WAL, :WW, :BANK, 0, '', '1899-12-30', '1899-12-30', 'X', '', 0);\n";

} // namespace

// The generated procedure first undoes every payment from PDATA on and only then allocates,
// because a batch's remainder counts all TYP 0 rows: undone one by one, an early payment would
// find currency still held by later ones. Allocations before PDATA stay and count as used. With
// batches of 100 at bank rate 4.00 and 200 at 4.20, a payment of 150 takes 100 for 400.00 and 50
// for 210.00, so FPLN is 610.00 and FRATE about 4.0667. A payment of 350 would return BRAK 50. All
// writing precedes the only SUSPEND, so an empty result still means the work was done.
QString P_NAPRAWAFIFOWALUTA(const QString& year) {
    // The settings are read while the text is built, not when the procedure runs. With this one
    // on, positive and negative differences go to separate accounts, a payment is valued at its
    // own NBP rate instead of FRATE, and the bank difference is posted per allocation row. With it
    // off, KRK takes all differences, and an invoice rate of 4.10 on the 150 above gives RK =
    // 615.00 - 610.00 = 5.00, unless one of the two settlement checks replaces it.
    const bool eda = core::UsesExchangeDifferenceAccounts();
    // When on, a row with PW = 0 gets FRATE as both its NBP and bank rate, while a row with PW = 1
    // keeps its KURS_NBP. It also turns the sign of the bank difference round and sets it to 0 for
    // a row with a contractor or without a bank rate.
    const bool fifo = core::UsesFifoCurrencyRates();
    // A row with PW = 1 normally takes FPLN, the batches' own value. When this is on it is valued
    // at its NBP rate instead: 150 at 4.10 gives 615.00 where the batches gave 610.00.
    const bool entryRate = core::ValuesConversionsAtEntryRate();
    // Clears the difference on the allocation rows of register 34. This happens after the accounts
    // and the sign mark have been chosen, so those still follow the computed difference.
    const bool skip34 = core::SkipsBankDifferenceOnRegister34();
    const bool keepEntryLines = core::KeepsCurrencyAccountEntryLines();
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };

    // The difference account for a difference held in the named variable.
    const auto diffAccount = [eda](const QString& var) {
        // The names carry no colon because the result is used in PSQL assignments, not inside SQL
        // statements. Zero counts as positive: RB = 0 picks KPLUS, RB = -3.20 picks KMINUS. The
        // variable must already hold the rounded difference when the assignment runs.
        return eda ? QStringLiteral("IIF(%1 >= 0, KPLUS, KMINUS)").arg(var) : QStringLiteral("KRK");
    };

    // A payment line whose currency the batches cannot cover keeps the rest
    // unallocated; the procedure returns that rest per line, so the caller
    // can warn instead of showing a silently short allocation.
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_NAPRAWAFIFOWALUTA{Y} (PROKMC VARCHAR(7), PREJ INTEGER, PDATA DATE)
RETURNS (NR_PACZKI INTEGER, BRAK NUMERIC(15,4))
AS
DECLARE VARIABLE OPT_EDA INTEGER;
DECLARE VARIABLE OPT_FIFO INTEGER;
DECLARE VARIABLE OPT_WEJSCIE INTEGER;
DECLARE VARIABLE OPT_REJ34 INTEGER;
DECLARE VARIABLE KPLUS {KONTO};
DECLARE VARIABLE KMINUS {KONTO};
DECLARE VARIABLE KRK {KONTO};
DECLARE VARIABLE KONTOKASY {KONTO};
DECLARE VARIABLE KONTOWAL {KONTO};
DECLARE VARIABLE BKLUCZ INTEGER;
DECLARE VARIABLE PACZKA INTEGER;
DECLARE VARIABLE KOD INTEGER;
DECLARE VARIABLE PLN NUMERIC(18,4);
DECLARE VARIABLE NR_DOWODU {NRFA};
DECLARE VARIABLE NR_FAKTURY {NRFA};
DECLARE VARIABLE DATA DATE;
DECLARE VARIABLE DATA_FAKTURY DATE;
DECLARE VARIABLE DATA_WPISU TIMESTAMP;
DECLARE VARIABLE FKLUCZ INTEGER;
DECLARE VARIABLE FKONTO {KONTO};
DECLARE VARIABLE WN NUMERIC(18,4);
DECLARE VARIABLE MA NUMERIC(18,4);
DECLARE VARIABLE GNBP NUMERIC(18,6);
DECLARE VARIABLE GBANK NUMERIC(18,6);
DECLARE VARIABLE S NUMERIC(18,4);
DECLARE VARIABLE ZERO INTEGER;
DECLARE VARIABLE SYM_WAL VARCHAR(4);
DECLARE VARIABLE KURS_FA NUMERIC(18,6);
DECLARE VARIABLE KONTO_WAL {KONTO};
DECLARE VARIABLE KONTO {KONTO};
DECLARE VARIABLE OPERATOR VARCHAR(12);
DECLARE VARIABLE NR_TABELI VARCHAR(15);
DECLARE VARIABLE PP INTEGER;
DECLARE VARIABLE PW INTEGER;
DECLARE VARIABLE OB INTEGER;
DECLARE VARIABLE ODS INTEGER;
DECLARE VARIABLE RESZTA NUMERIC(18,4);
DECLARE VARIABLE FAMT NUMERIC(18,4);
DECLARE VARIABLE FPLN NUMERIC(18,4);
DECLARE VARIABLE UZYTE INTEGER;
DECLARE VARIABLE NPARTIA INTEGER;
DECLARE VARIABLE BDATA DATE;
DECLARE VARIABLE BX NUMERIC(18,6);
DECLARE VARIABLE POZOSTALO NUMERIC(18,4);
DECLARE VARIABLE BNBP NUMERIC(18,6);
DECLARE VARIABLE BBANK NUMERIC(18,6);
DECLARE VARIABLE WZIETO NUMERIC(18,4);
DECLARE VARIABLE CZPLN NUMERIC(18,4);
DECLARE VARIABLE RB NUMERIC(18,4);
DECLARE VARIABLE WNBRK {KONTO};
DECLARE VARIABLE MABRK {KONTO};
DECLARE VARIABLE WNRK {KONTO};
DECLARE VARIABLE MARK {KONTO};
DECLARE VARIABLE ZNAK INTEGER;
DECLARE VARIABLE FRATE NUMERIC(18,7);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE WW NUMERIC(18,4);
DECLARE VARIABLE NBP NUMERIC(18,7);
DECLARE VARIABLE BANK NUMERIC(18,7);
DECLARE VARIABLE RNBP NUMERIC(18,6);
DECLARE VARIABLE RBANK NUMERIC(18,6);
DECLARE VARIABLE PRATE NUMERIC(18,7);
DECLARE VARIABLE BAZA NUMERIC(18,7);
DECLARE VARIABLE ZAPL NUMERIC(18,4);
DECLARE VARIABLE RK NUMERIC(18,4);
DECLARE VARIABLE FW NUMERIC(18,4);
DECLARE VARIABLE FNETTO NUMERIC(18,4);
DECLARE VARIABLE FWW NUMERIC(18,4);
DECLARE VARIABLE FZ NUMERIC(18,4);
DECLARE VARIABLE FZW NUMERIC(18,4);
DECLARE VARIABLE STATUS_UE INTEGER;
DECLARE VARIABLE LP INTEGER;
DECLARE VARIABLE LROBR INTEGER;
DECLARE VARIABLE LLP INTEGER;
DECLARE VARIABLE ROZNICA_BKURS NUMERIC(18,4);
DECLARE VARIABLE ZKLUCZ INTEGER;
DECLARE VARIABLE ZWART NUMERIC(18,4);
DECLARE VARIABLE ZZAPL NUMERIC(18,4);
DECLARE VARIABLE PRZYJETO INTEGER;
DECLARE VARIABLE ZAPAMIETANY INTEGER;
BEGIN
  OPT_EDA = %EDA%; OPT_FIFO = %FIFO%; OPT_WEJSCIE = %ENTRY%; OPT_REJ34 = %REJ34%;
  KPLUS = COALESCE((SELECT FIRST 1 PSTRING FROM PARAMETRY
                    WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'KONTOPLUSROZNICKURS'), '');
  KMINUS = COALESCE((SELECT FIRST 1 PSTRING FROM PARAMETRY
                     WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'KONTOMINUSROZNICKURS'), '');
  KRK = COALESCE((SELECT FIRST 1 PSTRING FROM PARAMETRY
                  WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'RKONTOROZNICKURSOWYCH'), '');
  KONTOKASY = ''; KONTOWAL = '';
  SELECT FIRST 1 COALESCE(KONTO, ''), COALESCE(KONTO_WAL, '') FROM REJESTRY WHERE REJ = :PREJ INTO :KONTOKASY, :KONTOWAL;

  -- the old results of the payments from PDATA are taken back
  FOR SELECT B.KLUCZ, B.NR_PACZKI, COALESCE(B.KOD, 0), COALESCE(B.WART_PLN, 0), B.NR_DOWODU, B.DATA
      FROM BANKWAL B
      WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.ROBR = 2 AND B.TYP = 2 AND B.DATA >= :PDATA AND B.WART_WALUTA <> 0
      INTO :BKLUCZ, :PACZKA, :KOD, :PLN, :NR_DOWODU, :DATA
  DO
  BEGIN
    DELETE FROM BANKWAL B WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.TYP = 0 AND B.ROBR = 2 AND B.NR_PACZKI = :PACZKA;
    FOR SELECT F.KLUCZ, F.KONTO, COALESCE(F.KWOTA_WN, 0), COALESCE(F.KWOTA_MA, 0) FROM FK_{Y} F
        WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.NR_PACZKI = :PACZKA
        INTO :FKLUCZ, :FKONTO, :WN, :MA
    DO
    BEGIN
      UPDATE FKMIES{Y} SET KWOTA_WN = KWOTA_WN - :WN, KWOTA_MA = KWOTA_MA - :MA WHERE KONTO = :FKONTO AND ROKMC = :PROKMC;
      DELETE FROM FK_{Y} WHERE KLUCZ = :FKLUCZ;
    END
    WN = IIF(PLN > 0, PLN, 0);
    MA = IIF(PLN > 0, 0, -PLN);
    UPDATE FKMIES{Y} SET KWOTA_WN = KWOTA_WN - :WN, KWOTA_MA = KWOTA_MA - :MA WHERE KONTO = :KONTOKASY AND ROKMC = :PROKMC;
    UPDATE FK_{Y} SET KWOTA_WN = KWOTA_WN - :WN, KWOTA_MA = KWOTA_MA - :MA
      WHERE ROKMC = :PROKMC AND REJ = :PREJ AND NR_DOWODU = :NR_DOWODU AND DATA = :DATA AND LP_REJ = 0
        AND KONTO = :KONTOKASY;
    IF (KOD > 0) THEN
    BEGIN
      UPDATE ZAPLATY SET ZAPLATA = 0, ZAPLATA_WALUTA = 0, ROZNICA_KURS = 0, WCZYTANO = 0, DOW_ZAPL = ''
        WHERE KOD = :KOD AND NR_PACZKI2 = :PACZKA;
      DELETE FROM ZAPLATY WHERE KOD = :KOD AND NR_PACZKI2 = :PACZKA AND COALESCE(WARTOSC, 0) = 0;
    END
  END

  -- allocation, line by line, oldest batch first
  FOR SELECT B.NR_PACZKI + 0, B.DATA, COALESCE(B.KURS_NBP, 0), COALESCE(B.KURS_BANKU, 0), SUM(B.WART_WALUTA)
      FROM BANKWAL B
      WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.ROBR = 2 AND B.TYP = 2 AND B.DATA >= :PDATA AND B.WART_WALUTA <> 0
      GROUP BY B.NR_PACZKI + 0, B.DATA, COALESCE(B.KURS_NBP, 0), COALESCE(B.KURS_BANKU, 0)
      ORDER BY 2, 3, 1
      INTO :PACZKA, :DATA, :GNBP, :GBANK, :S
  DO
  BEGIN
    ZERO = IIF(GNBP = 0 AND GBANK = 0, 1, 0);
    SELECT FIRST 1 COALESCE(B.KOD, 0), B.NR_FAKTURY, B.DATA_FAKTURY, B.NR_DOWODU, B.SYM_WAL, COALESCE(B.KURS_FA, 0),
           B.KONTO_WAL, B.KONTO, B.OPERATOR, B.NR_TABELI, COALESCE(B.PP, 0), COALESCE(B.PW, 0), COALESCE(B.OB, 0),
           COALESCE(B.ODS, 0)
      FROM BANKWAL B
      WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.ROBR = 2 AND B.TYP = 2 AND B.NR_PACZKI = :PACZKA
      ORDER BY B.KLUCZ + 0
      INTO :KOD, :NR_FAKTURY, :DATA_FAKTURY, :NR_DOWODU, :SYM_WAL, :KURS_FA, :KONTO_WAL, :KONTO, :OPERATOR,
           :NR_TABELI, :PP, :PW, :OB, :ODS;
    RESZTA = S; FAMT = 0; FPLN = 0; UZYTE = 0; BBANK = 0; BNBP = 0;
    FOR SELECT B.NPARTIA + 0, MIN(B.DATA), MIN(B.KURS_NBP)
        FROM BANKWAL B
        WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.ROBR = 1 AND B.TYP >= 0 AND B.WART_WALUTA <> 0
        GROUP BY B.NPARTIA + 0
        ORDER BY 2, 1, 3
        INTO :NPARTIA, :BDATA, :BX
    DO
    BEGIN
      IF (RESZTA <> 0) THEN
      BEGIN
        POZOSTALO = COALESCE((SELECT SUM(IIF(B.ROBR = 1, B.WART_WALUTA, -B.WART_WALUTA)) FROM BANKWAL B
                              WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.NPARTIA = :NPARTIA
                                AND ((B.ROBR = 1 AND B.TYP >= 0) OR (B.ROBR = 2 AND B.TYP = 0))), 0);
        SELECT FIRST 1 COALESCE(B.KURS_NBP, 0), COALESCE(B.KURS_BANKU, 0) FROM BANKWAL B
          WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.NPARTIA = :NPARTIA AND B.ROBR = 1 AND B.TYP >= 0
          ORDER BY B.KLUCZ DESC
          INTO :BNBP, :BBANK;
        IF (POZOSTALO <> 0) THEN
        BEGIN
          IF (RESZTA <= POZOSTALO) THEN
          BEGIN
            WZIETO = RESZTA;
            RESZTA = 0;
          END
          ELSE
          BEGIN
            WZIETO = POZOSTALO;
            RESZTA = RESZTA - POZOSTALO;
          END
          UZYTE = UZYTE + 1;
          FAMT = FAMT + WZIETO;
          CZPLN = ROUND(WZIETO * BBANK, 2);
          FPLN = FPLN + CZPLN;
          RB = ROUND(GBANK * WZIETO - BNBP * WZIETO, 2);
          RNBP = BNBP; RBANK = BBANK;
          IF (ZERO = 1) THEN
          BEGIN
            RB = 0; RNBP = 0; RBANK = 0;
          END
          ZNAK = 0;
          IF (RB >= 0) THEN
          BEGIN
            WNBRK = KONTOKASY; MABRK = %DIFF_RB%;
          END
          ELSE
          BEGIN
            ZNAK = 1; WNBRK = %DIFF_RB%; MABRK = KONTOKASY;
          END
          IF (OPT_REJ34 = 1 AND PREJ = 34) THEN RB = 0;
          INSERT INTO BANKWAL (ROKMC, REJ, NR_PACZKI, DATA, KOD, KONTO, NR_DOWODU, NR_FAKTURY, WART_WALUTA, SYM_WAL,
            KURS_NBP, KURS_BANKU, KURS_SREDNI, WART_PLN, DATA_WPISU, KONTO_WAL, KONTO_WNRK, KONTO_MARK, KONTO_WNBRK,
            KONTO_MABRK, ROBR, TYP, NPARTIA, OPERATOR, NR_TABELI, PW, PP, OB, ODS, KURS_FA, DATA_FAKTURY, NREKFA,
            ROZNICA_KURS, ROZNICA_BKURS, ZNAK_RK, ZNAK_RKB)
          VALUES (:PROKMC, :PREJ, :PACZKA, :BDATA, :KOD, :KONTO, :NR_DOWODU, :NR_FAKTURY, :WZIETO, :SYM_WAL,
            :RNBP, :RBANK, 0, :CZPLN, CURRENT_TIMESTAMP, :KONTO_WAL, '', '', :WNBRK,
            :MABRK, 2, 0, :NPARTIA, :OPERATOR, :NR_TABELI, :PW, :PP, :OB, :ODS, :KURS_FA, :DATA_FAKTURY, 0,
            0, :RB, 0, :ZNAK);
        END
      END
    END
    FRATE = 0;
    IF (FAMT <> 0) THEN FRATE = FPLN / FAMT;
    IF (UZYTE = 1) THEN FRATE = IIF(ZERO = 1, 0, BBANK);

    I = 0;
    FOR SELECT B.KLUCZ, B.WART_WALUTA, COALESCE(B.KURS_NBP, 0), COALESCE(B.KURS_BANKU, 0), COALESCE(B.KURS_FA, 0),
               COALESCE(B.PW, 0), COALESCE(B.OB, 0), COALESCE(B.PP, 0), COALESCE(B.KOD, 0), B.NR_FAKTURY,
               B.DATA_FAKTURY, B.KONTO
        FROM BANKWAL B
        WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.ROBR = 2 AND B.TYP = 2 AND B.DATA >= :PDATA
          AND B.NR_PACZKI = :PACZKA AND B.WART_WALUTA <> 0
        ORDER BY B.KLUCZ + 0
        INTO :BKLUCZ, :WW, :RNBP, :RBANK, :KURS_FA, :PW, :OB, :PP, :KOD, :NR_FAKTURY, :DATA_FAKTURY, :KONTO
    DO
    BEGIN
      I = I + 1;
      NBP = RNBP; BANK = RBANK;
      IF (PW = 0 AND ((OB = 1 AND OPT_EDA = 0) OR OPT_FIFO = 1)) THEN
      BEGIN
        NBP = FRATE; BANK = FRATE;
      END
      PRATE = IIF(PW = 1, NBP, FRATE);
      IF (OPT_EDA = 1) THEN PRATE = NBP;
      IF (PW = 1) THEN PLN = FPLN; ELSE PLN = ROUND(WW * PRATE, 2);
      IF (OPT_WEJSCIE = 1) THEN PLN = ROUND(WW * PRATE, 2);
      IF (OPT_FIFO = 1 AND PW = 1) THEN
        UPDATE BANKWAL SET KURS_BANKU = :BANK, WART_PLN = :PLN WHERE KLUCZ = :BKLUCZ;
      ELSE IF (ZERO = 1) THEN
        UPDATE BANKWAL SET KURS_FA = :NBP, WART_PLN = :PLN WHERE KLUCZ = :BKLUCZ;
      ELSE
        UPDATE BANKWAL SET KURS_NBP = :NBP, KURS_BANKU = :BANK, WART_PLN = :PLN WHERE KLUCZ = :BKLUCZ;

      -- the contractor's exchange difference
      RK = 0;
      IF (KOD > 0) THEN
      BEGIN
        BAZA = IIF(PP = 1, KURS_FA, NBP);
        IF (OPT_EDA = 1) THEN
        BEGIN
          RK = ROUND(KURS_FA * WW, 2) - ROUND(BAZA * WW, 2);
          ZAPL = ROUND(WW * NBP, 2);
        END
        ELSE
        BEGIN
          ZAPL = ROUND(WW * FRATE, 2);
          RK = ROUND(KURS_FA * WW - ZAPL, 2);
        END
        FW = NULL; FNETTO = NULL; FWW = NULL; FZ = NULL; FZW = NULL;
        SELECT SUM(COALESCE(WARTOSC, 0)), SUM(COALESCE(NETTO, 0)), SUM(COALESCE(WART_WALUTA, 0)),
               SUM(COALESCE(ZAPLATA, 0) + COALESCE(ROZNICA_KURS, 0)), SUM(COALESCE(ZAPLATA_WALUTA, 0))
          FROM ZAPLATY WHERE KOD = :KOD AND ROBR = 1 AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = :NR_FAKTURY
          INTO :FW, :FNETTO, :FWW, :FZ, :FZW;
        STATUS_UE = COALESCE((SELECT FIRST 1 STATUS_UE FROM KARTOD WHERE KOD = :KOD), 0);
        IF (STATUS_UE = 3) THEN
        BEGIN
          IF (WW = FWW AND KURS_FA <> 0 AND FNETTO <> 0) THEN RK = FNETTO - ZAPL;
        END
        ELSE IF (FW = ZAPL AND FZW + WW = FWW) THEN
          RK = FW - (FZ + ZAPL);
        IF (OPT_EDA = 0) THEN
        BEGIN
          IF (RK > 0) THEN BEGIN WNRK = KONTO; MARK = KRK; END
          ELSE BEGIN WNRK = KRK; MARK = KONTO; END
        END
      END
      ELSE
      BEGIN
        ZAPL = ROUND(WW * FRATE, 2);
        RK = ROUND(NBP * WW - ZAPL, 2);
        IF (PW = 1 OR OB = 1 OR ZERO = 1) THEN RK = 0;
        IF (OPT_EDA = 0) THEN
        BEGIN
          IF (RK > 0) THEN BEGIN WNRK = KRK; MARK = KONTO; END
          ELSE BEGIN WNRK = KONTO; MARK = KRK; END
        END
      END
      IF (OPT_EDA = 1) THEN
      BEGIN
        IF (RK > 0) THEN BEGIN WNRK = KONTO; MARK = KPLUS; END
        ELSE BEGIN WNRK = %DIFF_RK%; MARK = KONTO; END
      END
      UPDATE BANKWAL SET KONTO_WNRK = :WNRK, KONTO_MARK = :MARK, ROZNICA_KURS = IIF(:PP = 1, 0, :RK),
             ZNAK_RK = IIF(:RK < 0, 1, 0)
        WHERE KLUCZ = :BKLUCZ;

      -- the bank's exchange difference, on the line's first payment row
      IF (I = 1) THEN
      BEGIN
        RB = RBANK * S - FPLN;
        IF (OPT_FIFO = 1) THEN
        BEGIN
          RB = FPLN - RBANK * S;
          IF (KOD <> 0 OR RBANK = 0) THEN RB = 0;
        END
        RB = ROUND(RB, 2);
        IF (RB > 0) THEN BEGIN WNBRK = KONTOKASY; MABRK = %DIFF_RB%; END
        ELSE BEGIN WNBRK = %DIFF_RB%; MABRK = KONTOKASY; END
        UPDATE BANKWAL SET KONTO_WNBRK = :WNBRK, KONTO_MABRK = :MABRK, ROZNICA_BKURS = :RB,
               ZNAK_RKB = IIF(:RB < 0, 1, 0)
          WHERE KLUCZ = :BKLUCZ;
      END
      ELSE
        UPDATE BANKWAL SET KONTO_WNBRK = '', KONTO_MABRK = '', ROZNICA_BKURS = 0 WHERE KLUCZ = :BKLUCZ;
    END
  END

  -- the report lines from PDATA are numbered on from the last line before it
  LP = COALESCE((SELECT MAX(B.LP) FROM BANKWAL B
                 WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.TYP = 2 AND B.DATA < :PDATA), 0);
  FOR SELECT DISTINCT B.DATA, B.LP, B.ROBR, B.NR_PACZKI FROM BANKWAL B
      WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.TYP = 2 AND B.DATA >= :PDATA
      ORDER BY 1, 2, 3, 4
      INTO :DATA, :LLP, :LROBR, :PACZKA
  DO
  BEGIN
    LP = LP + 1;
    UPDATE BANKWAL B SET B.LP = :LP WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.NR_PACZKI = :PACZKA;
  END

  -- ledger lines and settlements of every payment from PDATA
  FOR SELECT B.NR_PACZKI, B.LP, B.KONTO, B.KONTO_WAL, COALESCE(B.WART_PLN, 0), B.WART_WALUTA, COALESCE(B.KURS_BANKU, 0),
             B.SYM_WAL, B.NR_DOWODU, B.NR_FAKTURY, B.DATA, B.DATA_FAKTURY, B.DATA_WPISU, COALESCE(B.KOD, 0), B.OPERATOR,
             COALESCE(B.ROZNICA_KURS, 0), B.KONTO_WNRK, B.KONTO_MARK, COALESCE(B.ROZNICA_BKURS, 0), B.KONTO_WNBRK,
             B.KONTO_MABRK, COALESCE(B.PW, 0), COALESCE(B.PP, 0), COALESCE(B.KURS_FA, 0)
      FROM BANKWAL B
      WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.ROBR = 2 AND B.TYP = 2 AND B.DATA >= :PDATA AND B.WART_WALUTA <> 0
      ORDER BY B.KLUCZ + 0
      INTO :PACZKA, :LP, :KONTO, :KONTO_WAL, :PLN, :WW, :BANK, :SYM_WAL, :NR_DOWODU, :NR_FAKTURY, :DATA, :DATA_FAKTURY,
           :DATA_WPISU, :KOD, :OPERATOR, :RK, :WNRK, :MARK, :ROZNICA_BKURS, :WNBRK, :MABRK, :PW, :PP, :KURS_FA
  DO
  BEGIN
%L1%%L2%    IF (RK <> 0) THEN
    BEGIN
%L3%%L4%    END
%BANKLINES%
    IF (KOD > 0) THEN
    BEGIN
      PRZYJETO = 0; ZAPAMIETANY = NULL;
      IF (PP <> 1) THEN
      BEGIN
%RECEIVE_INVOICE%        IF (PRZYJETO = 0) THEN
%RECEIVE_LINE%        IF (PRZYJETO = 0 AND ZAPAMIETANY IS NOT NULL) THEN
        BEGIN
%COPY%          PRZYJETO = 1;
        END
      END
      IF (PP = 1 OR PRZYJETO = 0) THEN
%NEW%    END
  END

  -- a payment kept twice, once without its line's package, is retired
  UPDATE ZAPLATY Z SET Z.KOD = -Z.KOD, Z.REJ = -Z.REJ, Z.WSK_ARCH = 1, Z.IMPORTMK = 'naPRO'
    WHERE Z.ROKMC = :PROKMC AND COALESCE(Z.NR_PACZKI2, 0) = 0 AND Z.KOD > 0 AND Z.ZAPLATA_WALUTA <> 0
      AND EXISTS (SELECT 1 FROM ZAPLATY X
                  WHERE X.KOD = Z.KOD AND X.DOW_ZAPL = Z.DOW_ZAPL AND X.NUMFAK = Z.NUMFAK
                    AND X.ZAPLATA_WALUTA = Z.ZAPLATA_WALUTA AND COALESCE(X.NR_PACZKI2, 0) <> 0);
%ENTRYLINES%
  -- the register's own account is made again from the other lines; called by
  -- name at run time, since the ledger-views group is created after this one
  EXECUTE STATEMENT ('EXECUTE PROCEDURE P_SPRAWDZ_SALDAKAS{Y}(?, ?, ?)') (:PROKMC, :PREJ, :KONTOKASY);

  FOR SELECT B.NR_PACZKI + 0, SUM(B.WART_WALUTA) FROM BANKWAL B
      WHERE B.ROKMC = :PROKMC AND B.REJ = :PREJ AND B.ROBR = 2 AND B.TYP = 2 AND B.DATA >= :PDATA AND B.WART_WALUTA <> 0
      GROUP BY B.NR_PACZKI + 0
      ORDER BY 1
      INTO :PACZKA, :S
  DO
  BEGIN
    NR_PACZKI = PACZKA;
    BRAK = S - COALESCE((SELECT SUM(A.WART_WALUTA) FROM BANKWAL A
                         WHERE A.ROKMC = :PROKMC AND A.REJ = :PREJ AND A.TYP = 0 AND A.ROBR = 2 AND A.NR_PACZKI = :PACZKA), 0);
    IF (BRAK <> 0) THEN SUSPEND;
  END
END)");

    // The narrow indent is for lines written for every payment row, the wide one for lines inside
    // a BEGIN block that depends on a difference.
    const QString ind = QStringLiteral("    ");
    const QString ind2 = QStringLiteral("      ");
    s.replace(QStringLiteral("%L1%"),
              ledgerLine(ind, "1", 560, 0, QStringLiteral(":KONTO"), QStringLiteral("IIF(:PLN > 0, :PLN, 0)"),
                         QStringLiteral("IIF(:PLN < 0, -:PLN, 0)")));
    // The credit here is the currency amount, not its PLN value: the payment of 150 worth 610.00
    // PLN is posted as 150.
    s.replace(QStringLiteral("%L2%"), ledgerLine(ind, "2", 561, 1, QStringLiteral(":KONTO_WAL"),
                                                 QStringLiteral("0"), QStringLiteral(":WW")));
    s.replace(QStringLiteral("%L3%"), ledgerLine(ind2, "3", 562, 1, QStringLiteral(":WNRK"),
                                                 QStringLiteral("ABS(:RK)"), QStringLiteral("0")));
    s.replace(QStringLiteral("%L4%"), ledgerLine(ind2, "4", 563, 1, QStringLiteral(":MARK"),
                                                 QStringLiteral("0"), QStringLiteral("ABS(:RK)")));
    // The two branches read the bank difference from different places: the allocation rows (TYP 0)
    // or the payment row itself. Only one of them goes into the text, so a difference is not
    // posted from both.
    QString bankLines;
    // Each allocation row has its own difference and accounts, so rows of opposite sign are not
    // netted. With a payment bank rate of 4.30, 100 taken at NBP 4.00 gives 30.00 and 50 taken at
    // 4.20 gives 5.00, hence two pairs. The inner loop overwrites WNBRK, MABRK and RB, which is
    // harmless because the outer loop fetches the accounts anew for each payment row.
    if (eda) {
        // One pair per allocation row of the line that carries a bank difference.
        bankLines =
            QStringLiteral("    FOR SELECT A.KONTO_WNBRK, A.KONTO_MABRK, A.ROZNICA_BKURS FROM BANKWAL A\n"
                           "        WHERE A.ROKMC = :PROKMC AND A.REJ = :PREJ AND A.TYP = 0 AND A.ROBR = 2 "
                           "AND A.NR_PACZKI = :PACZKA\n"
                           "          AND COALESCE(A.ROZNICA_BKURS, 0) <> 0\n"
                           "        ORDER BY A.KLUCZ\n"
                           "        INTO :WNBRK, :MABRK, :RB\n"
                           "    DO\n"
                           "    BEGIN\n") +
            ledgerLine(ind2, "5", 564, 1, QStringLiteral(":WNBRK"), QStringLiteral("ABS(:RB)"),
                       QStringLiteral("0")) +
            ledgerLine(ind2, "6", 565, 1, QStringLiteral(":MABRK"), QStringLiteral("0"),
                       QStringLiteral("ABS(:RB)")) +
            QStringLiteral("    END\n");
    } else {
        // Under the fifo setting a row with PW = 1 is posted with a minus on both sides: a
        // difference of 12.00 becomes -12.00 debit and -12.00 credit. Debit and credit share this
        // one expression, so the pair balances either way.
        const QString amount = fifo
                                   ? QStringLiteral("IIF(:PW = 1, -ABS(:ROZNICA_BKURS), ABS(:ROZNICA_BKURS))")
                                   : QStringLiteral("ABS(:ROZNICA_BKURS)");
        // The difference covers the whole line: a bank rate of 4.20 on 150 is 630.00, less 610.00
        // from the batches leaves 20.00. The allocation stage stores it on the line's first
        // payment row and writes 0 on the others, so the test for a non-zero value keeps the pair
        // from being posted once per row.
        bankLines = QStringLiteral("    IF (ROZNICA_BKURS <> 0) THEN\n    BEGIN\n") +
                    ledgerLine(ind2, "7", 566, 1, QStringLiteral(":WNBRK"), amount, QStringLiteral("0")) +
                    ledgerLine(ind2, "8", 567, 1, QStringLiteral(":MABRK"), QStringLiteral("0"), amount) +
                    QStringLiteral("    END\n");
    }
    s.replace(QStringLiteral("%BANKLINES%"), bankLines);
    // The invoice itself is tried first, by contractor, date and number. An invoice row already
    // paid by another package is not touched, since only a row with ZAPLATA 0 accepts the payment.
    s.replace(QStringLiteral("%RECEIVE_INVOICE%"),
              receivingRows(
                  QStringLiteral("        "),
                  QStringLiteral(
                      "KOD = :KOD AND ROBR = 1 AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = :NR_FAKTURY")));
    // The fallback looks for rows tied to this package. The undo step has set their ZAPLATA to 0,
    // so such a row can take its payment again. The flag is carried over from the first search,
    // and ZAPAMIETANY keeps the invoice row unless a package row with a value replaces it.
    s.replace(
        QStringLiteral("%RECEIVE_LINE%"),
        receivingRows(QStringLiteral("          "), QStringLiteral("KOD = :KOD AND NR_PACZKI2 = :PACZKA")));
    // Reached when no row was free but one with a value was seen, for example when a second
    // payment meets an invoice already partly paid. The copy keeps that row's identity but sets
    // its values to 0, so sums of WARTOSC over the invoice do not grow. PRZYJETO is set
    // afterwards, which keeps the new row below from being added as well.
    s.replace(QStringLiteral("%COPY%"), QLatin1String(kSettlementCopy));
    // Used for every contractor payment with PP = 1, which skips the search, and for any other
    // that neither a row nor a copy has taken.
    s.replace(QStringLiteral("%NEW%"), QLatin1String(kSettlementNew));
    // The DELETE covers the register's whole period, not just the days from PDATA. It stands
    // before the call of P_SPRAWDZ_SALDAKAS, so the register's account is made again from the
    // lines that remain.
    s.replace(QStringLiteral("%ENTRYLINES%"),
              keepEntryLines
                  ? QString()
                  : QStringLiteral(
                        "  DELETE FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ AND KONTO = :KONTOWAL\n"
                        "    AND COALESCE(WSK, 0) = 0;\n"));
    // One call fills every occurrence, on the allocation rows and on the payment row alike, so
    // both stages choose the account by the same rule.
    s.replace(QStringLiteral("%DIFF_RB%"), diffAccount(QStringLiteral("RB")));
    // This stands in a branch that runs only with OPT_EDA = 1 and RK not above 0. The text must
    // compile without that setting too, so the token is replaced in both cases.
    s.replace(QStringLiteral("%DIFF_RK%"), diffAccount(QStringLiteral("RK")));
    // The four flags become the constants assigned to the OPT_ variables at the top of the body.
    // The closing percent sign keeps %ENTRY% from matching inside %ENTRYLINES%.
    s.replace(QStringLiteral("%EDA%"), flag(eda));
    s.replace(QStringLiteral("%FIFO%"), flag(fifo));
    s.replace(QStringLiteral("%ENTRY%"), flag(entryRate));
    s.replace(QStringLiteral("%REJ34%"), flag(skip34));
    // The fill comes last because the inserted fragments bring brace placeholders of their own,
    // such as {Y} and {TRESC}; filled earlier, those would stay in the SQL as they are.
    return ProcContext::current(year).fill(s);
}

} // namespace server::transfers
