/*
 * Books the work rows of a shop import into the registers, the settlements and the ledger of one
 * year. The SQL is assembled as EXECUTE BLOCK texts that do the row work inside the database.
 * BookShopImport opens the save, and BookShopDocuments runs the customer block first, because it
 * writes the contractor code that the document blocks then read from TEMP_SUBIEKT2. One block per
 * chosen register follows, each removing what an earlier run booked from the same file and dates
 * before it inserts. Month balances are rebuilt only after the commit.
 */
#include "trade/shopimport/ShopBooking.h"

#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "server/accounting/BookingSteps.h"

#include <QList>

namespace trade::shopimport {

namespace {

// Row variables typed as the work table's columns.
QString workRowDeclarations() {
    // Each column gets a variable with V before its name, so NETTO becomes VNETTO, and takes its
    // type from the table, so a widened column needs no change here. A name used in kRowInto or
    // amountCase must be in this list, or the block will not compile.
    QString s;
    for (const char* c : {"KLUCZ",
                          "KOD",
                          "TYP",
                          "SKROT",
                          "NUMFAK",
                          "NUMPOFAK",
                          "NRDOK",
                          "DATA",
                          "DATADWP",
                          "DATA_WPLYWU",
                          "DATA_FAKOR",
                          "TERM_ZAPL",
                          "NETTO",
                          "PODATEK",
                          "WARTOSC",
                          "WAR_23",
                          "WAR_08",
                          "WAR_05",
                          "VAT_23",
                          "VAT_08",
                          "VAT_05",
                          "WAR_22",
                          "WAR_07",
                          "WAR_06",
                          "WAR_03",
                          "VAT_22",
                          "VAT_07",
                          "VAT_06",
                          "VAT_03",
                          "WAR_ZW",
                          "WAR_00",
                          "WAR_POTR_BEZPO",
                          "VAT_POTR_BEZPO",
                          "WAR_DO_ROZLICZ",
                          "VAT_DO_ROZLICZ",
                          "WAR_BEZ_POTRAC",
                          "VAT_BEZ_POTRAC",
                          "JAKPLACI",
                          "FV",
                          "FANO",
                          "TRESC"})
        s += QStringLiteral("DECLARE VARIABLE V%1 TYPE OF COLUMN TEMP_SUBIEKT2.%1;\n").arg(QLatin1String(c));
    return s;
}

// Matched to kRowInto by position: a column added to one list must go to the same place in the
// other. Missing amounts are read as 0 because a sum with a NULL is NULL and would blank the whole
// taxable total. Missing receipt and payment dates fall back to the document's own date. KOD
// becomes 0 when no contractor was assigned.
const char* const kRowColumns =
    "KLUCZ, COALESCE(KOD, 0), TYP, SKROT, COALESCE(NUMFAK, ''), COALESCE(NUMPOFAK, ''), "
    "COALESCE(NRDOK, ''), DATA, COALESCE(DATADWP, DATA), COALESCE(DATA_WPLYWU, DATA), "
    "COALESCE(DATA_FAKOR, :PDATA0), COALESCE(TERM_ZAPL, DATA), COALESCE(NETTO, 0), COALESCE(PODATEK, 0), "
    "COALESCE(WARTOSC, 0), COALESCE(WAR_23, 0), COALESCE(WAR_08, 0), COALESCE(WAR_05, 0), "
    "COALESCE(VAT_23, 0), COALESCE(VAT_08, 0), COALESCE(VAT_05, 0), COALESCE(WAR_22, 0), "
    "COALESCE(WAR_07, 0), COALESCE(WAR_06, 0), COALESCE(WAR_03, 0), COALESCE(VAT_22, 0), "
    "COALESCE(VAT_07, 0), COALESCE(VAT_06, 0), COALESCE(VAT_03, 0), COALESCE(WAR_ZW, 0), "
    "COALESCE(WAR_00, 0), COALESCE(WAR_POTR_BEZPO, 0), COALESCE(VAT_POTR_BEZPO, 0), "
    "COALESCE(WAR_DO_ROZLICZ, 0), COALESCE(VAT_DO_ROZLICZ, 0), COALESCE(WAR_BEZ_POTRAC, 0), "
    "COALESCE(VAT_BEZ_POTRAC, 0), COALESCE(JAKPLACI, 0), COALESCE(FV, 0), COALESCE(FANO, 0), "
    "COALESCE(TRESC, '')";
// The targets of kRowColumns, in the same order. The database checks only number and type, so two
// amounts swapped here would be booked in each other's place without an error.
const char* const kRowInto =
    ":VKLUCZ, :VKOD, :VTYP, :VSKROT, :VNUMFAK, :VNUMPOFAK, :VNRDOK, :VDATA, :VDATADWP, :VDATA_WPLYWU, "
    ":VDATA_FAKOR, :VTERM_ZAPL, :VNETTO, :VPODATEK, :VWARTOSC, :VWAR_23, :VWAR_08, :VWAR_05, :VVAT_23, "
    ":VVAT_08, :VVAT_05, :VWAR_22, :VWAR_07, :VWAR_06, :VWAR_03, :VVAT_22, :VVAT_07, :VVAT_06, :VVAT_03, "
    ":VWAR_ZW, :VWAR_00, :VWAR_POTR_BEZPO, :VVAT_POTR_BEZPO, :VWAR_DO_ROZLICZ, :VVAT_DO_ROZLICZ, "
    ":VWAR_BEZ_POTRAC, :VVAT_BEZ_POTRAC, :VJAKPLACI, :VFV, :VFANO, :VTRESC";

// Opens the three register blocks. The "?" parameters are filled by index, so their order must
// stay that of the list in BookShopDocuments. The variables serve all three kinds, and a block may
// leave some unused. {Y} stays in the text until RegisterBookingBlock puts the year in. The
// statements come after workRowDeclarations, because declarations must stand before BEGIN.
const char* const kHeader =
    "EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PREJ INTEGER = ?, PD1 DATE = ?, PD2 DATE = ?, PDATA0 DATE = ?, "
    "PLIK VARCHAR(30) = ?, PKOMP INTEGER = ?, PSKLEP INTEGER = ?)\nAS\n"
    "DECLARE VARIABLE LOCKREJ INTEGER;\n"
    "DECLARE VARIABLE LP INTEGER;\n"
    "DECLARE VARIABLE PACZKA INTEGER;\n"
    "DECLARE VARIABLE KWOTA NUMERIC(15,2);\n"
    "DECLARE VARIABLE KWN TYPE OF COLUMN RSVAT.KONTO_WN;\n"
    "DECLARE VARIABLE KMA TYPE OF COLUMN RSVAT.KONTO_MA;\n"
    "DECLARE VARIABLE KONTO TYPE OF COLUMN FK_{Y}.KONTO;\n"
    "DECLARE VARIABLE OSTKONTO TYPE OF COLUMN FK_{Y}.KONTO;\n"
    "DECLARE VARIABLE POLE TYPE OF COLUMN RSVAT.POLE_REJ;\n"
    "DECLARE VARIABLE KOLREJ INTEGER;\n"
    "DECLARE VARIABLE STATUSUE INTEGER;\n"
    "DECLARE VARIABLE OPIS TYPE OF COLUMN RZVAT.OPIS;\n"
    "DECLARE VARIABLE SUMWN NUMERIC(18,2);\n"
    "DECLARE VARIABLE SUMMA NUMERIC(18,2);\n"
    "DECLARE VARIABLE DZIEN DATE;\n"
    "DECLARE VARIABLE NRDOW TYPE OF COLUMN FK_{Y}.NR_DOWODU;\n";

// One ledger line of a register document: KONTO, the side's amounts :WN/:MA.
const char* const kDocumentLine =
    "INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK, "
    "NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, "
    "TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, WSK, ROBR, SYMBOL_DOK, "
    "RO_KO, "
    "RODZ_REK)\n"
    "          VALUES (:PROKMC, :PREJ, :LP, :KONTO, %WN%, %MA%, 0, 0, '', '1', :VNUMFAK, :VNUMFAK, '', '', "
    ":PLIK, "
    ":VDATA, :VDATA, :VDATA_WPLYWU, :PDATA0, :PDATA0, :VTERM_ZAPL, CURRENT_TIMESTAMP, :VTRESC, :VKOD, 333, "
    "SUBSTRING(CURRENT_USER FROM 1 FOR 12), :KOLREJ, :PACZKA, 0, %ROBR%, 'PK', '', 0);\n";

// The amount a template line books, by the register column it names.
QString amountCase(bool purchase) {
    // Builds one assignment that turns the column name in POLE into the document's amount. With
    // POLE holding NETTO and a net of 100.00, KWOTA becomes 100.00.
    QString s = QStringLiteral("      KWOTA = CASE TRIM(COALESCE(POLE, ''))\n"
                               "        WHEN 'WARTOSC' THEN :VWARTOSC WHEN 'NETTO' THEN :VNETTO "
                               "WHEN 'PODATEK' THEN :VPODATEK\n");
    s += purchase
             ? QStringLiteral("        WHEN 'DO_OPODAT' THEN :VWAR_22 + :VWAR_07 + :VWAR_03 + :VWAR_00\n")
             : QStringLiteral("        WHEN 'DO_OPODAT' THEN :VWAR_23 + :VWAR_08 + :VWAR_05 + :VWAR_00\n");
    // Each name serves twice, as the text a template may hold and, with V before it, as the
    // variable to read. A name missing here falls to ELSE, and its template line books nothing.
    for (const char* c : {"WAR_23", "WAR_08", "WAR_05", "WAR_22", "WAR_07", "WAR_03", "WAR_ZW", "WAR_00",
                          "VAT_23", "VAT_08", "VAT_05", "VAT_22", "VAT_07", "VAT_03"})
        s += QStringLiteral("        WHEN '%1' THEN :V%1\n").arg(QLatin1String(c));
    // The 6 % rate and the deduction columns belong to purchases only.
    if (purchase)
        for (const char* c : {"WAR_06", "VAT_06", "WAR_POTR_BEZPO", "VAT_POTR_BEZPO", "WAR_DO_ROZLICZ",
                              "VAT_DO_ROZLICZ", "WAR_BEZ_POTRAC", "VAT_BEZ_POTRAC"})
            s += QStringLiteral("        WHEN '%1' THEN :V%1\n").arg(QLatin1String(c));
    // An unknown or empty name gives 0 instead of the NULL that a CASE without ELSE would give,
    // and documentBlock skips template lines with a zero amount.
    s += QStringLiteral("        ELSE 0 END;\n");
    return s;
}

// The template's account with "?" completed by the document's contractor.
const char* const kCompleteAccount =
    "          IF (POSITION('?' IN KONTO) > 0) THEN\n"
    "          BEGIN\n"
    "            SELECT TRIM(KONTO) FROM P_KODDOKONTA(:KONTO, :VKOD, '?') INTO :KONTO;\n"
    "            OSTKONTO = KONTO;\n"
    "          END\n";

// Builds the block for sales or purchases. The text is put together in running order: remove the
// earlier booking, loop over the work rows, loop over the template lines for the ledger, then
// write the register row and the settlement row. The BEGIN and END pairs are spread over several
// fragments, so moving one of them breaks the nesting.
QString documentBlock(bool purchase, bool newRates) {
    const QString table = purchase ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
    const QString date = purchase ? QStringLiteral("DATA_WPLYWU") : QStringLiteral("DATA_FAKTURY");
    // A document is taken by its receipt date on the purchase side; the lines
    // of an earlier import go by the same date, so none is left behind.
    const QString rowDate = purchase ? QStringLiteral("DATA_WPLYWU") : QStringLiteral("DATA");
    // The ledger names its document date DATA, where the registers and settlements say
    // DATA_FAKTURY. On the sales side both are filled from VDATA, so the deletes below cover the
    // same documents.
    const QString lineDate = purchase ? QStringLiteral("DATA_WPLYWU") : QStringLiteral("DATA");
    const QString robr = purchase ? QStringLiteral("1") : QStringLiteral("2");
    // The SQL from RegisterLockSql is placed ahead of the deletes and ahead of the reading of the
    // highest LP_REJ, from which the new numbers continue.
    QString s = QString::fromLatin1(kHeader) + workRowDeclarations() + QStringLiteral("BEGIN\n") +
                server::booking::RegisterLockSql(QStringLiteral("PREJ"));
    // Removes what this file booked before, known by KOMPUTER 333 and the file name, so a repeated
    // import replaces its rows. Settlements are first set to zero amounts, then deleted only where
    // nothing was paid; one with a payment stays, so the payment is not lost. LP goes on from the
    // highest number left in the register. Each document draws one PACZKA, which ties its ledger
    // lines, register row and settlement together. Emptying OSTKONTO keeps the previous document's
    // account from carrying over.
    s += QStringLiteral(
             "  UPDATE ZAPLATY SET WARTOSC = 0, PODATEK = 0, NETTO = 0\n"
             "    WHERE REJ = :PREJ AND %D% BETWEEN :PD1 AND :PD2 AND KOMPUTER = 333 AND PLIKBANK = :PLIK;\n"
             "  DELETE FROM ZAPLATY WHERE REJ = :PREJ AND %D% BETWEEN :PD1 AND :PD2 AND KOMPUTER = 333\n"
             "    AND PLIKBANK = :PLIK AND COALESCE(ZAPLATA, 0) = 0;\n"
             "  DELETE FROM %T% WHERE ROKMC = :PROKMC AND REJ = :PREJ AND %D% BETWEEN :PD1 AND :PD2\n"
             "    AND KOMPUTER = 333 AND KTO_POTW = :PLIK;\n"
             "  DELETE FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ AND %L% BETWEEN :PD1 AND :PD2\n"
             "    AND KOMPUTER = 333 AND ZLECENIE = :PLIK;\n"
             "  SELECT COALESCE(MAX(LP_REJ), 0) FROM %T% WHERE ROKMC = :PROKMC AND REJ = :PREJ INTO :LP;\n"
             "  FOR SELECT %COLS% FROM TEMP_SUBIEKT2\n"
             "      WHERE KOMPUTER = :PKOMP AND REJ = :PREJ AND %R% BETWEEN :PD1 AND :PD2 ORDER BY KLUCZ\n"
             "      INTO %INTO%\n"
             "  DO\n"
             "  BEGIN\n"
             "    PACZKA = NEXT VALUE FOR GEN_KLUCZYK;\n"
             "    LP = LP + 1;\n"
             "    OSTKONTO = '';\n"
             "    FOR SELECT POLE_REJ, TRIM(COALESCE(KONTO_WN, '')), TRIM(COALESCE(KONTO_MA, '')), "
             "COALESCE(KOL_REJ, 0)\n"
             "        FROM %TPL% WHERE REJ = :PREJ AND EDYCJA = 'T' ORDER BY LP, KLUCZ\n"
             "        INTO :POLE, :KWN, :KMA, :KOLREJ\n"
             "    DO\n"
             "    BEGIN\n")
             .replace(QStringLiteral("%D%"), date)
             .replace(QStringLiteral("%L%"), lineDate)
             .replace(QStringLiteral("%R%"), rowDate)
             .replace(QStringLiteral("%T%"), table)
             .replace(QStringLiteral("%TPL%"), purchase ? QStringLiteral("RZVAT") : QStringLiteral("RSVAT"))
             .replace(QStringLiteral("%COLS%"), QLatin1String(kRowColumns))
             .replace(QStringLiteral("%INTO%"), QLatin1String(kRowInto));
    // Goes inside the template loop opened above, so KWOTA is worked out anew for each template
    // line.
    s += amountCase(purchase);
    // Only the kind of register is filled in here. The amounts differ between the two sides, and
    // {Y} stays for RegisterBookingBlock.
    QString line = QString::fromLatin1(kDocumentLine).replace(QStringLiteral("%ROBR%"), robr);
    // QString::replace changes the string it is called on, so each side works on a copy. Otherwise
    // the credit text would find no %WN% left to replace.
    const QString debit = QString(line)
                              .replace(QStringLiteral("%WN%"), QStringLiteral(":KWOTA"))
                              .replace(QStringLiteral("%MA%"), QStringLiteral("0"));
    const QString credit = QString(line)
                               .replace(QStringLiteral("%WN%"), QStringLiteral("0"))
                               .replace(QStringLiteral("%MA%"), QStringLiteral(":KWOTA"));
    // Books one template line: a debit when KONTO_WN is set, a credit when KONTO_MA is set, both
    // under the document's LP. With NETTO as the column, a net of 100.00 and only KONTO_MA filled,
    // one credit line of 100.00 results. KONTO is loaded anew for the credit because completing
    // the "?" overwrites it. OSTKONTO keeps the last completed account, which the settlement row
    // takes.
    s += QStringLiteral("      IF (KWOTA <> 0) THEN\n      BEGIN\n        KONTO = KWN;\n"
                        "        IF (KONTO <> '') THEN\n        BEGIN\n") +
         QLatin1String(kCompleteAccount) + QStringLiteral("          ") + debit +
         QStringLiteral("        END\n        KONTO = KMA;\n        IF (KONTO <> '') THEN\n        BEGIN\n") +
         QLatin1String(kCompleteAccount) + QStringLiteral("          ") + credit +
         QStringLiteral("        END\n      END\n    END\n");
    // A SELECT INTO that finds no row leaves its variable as it was. Without the reset, a document
    // whose contractor is missing would take the status of the document before it.
    s += QStringLiteral("    STATUSUE = 0;\n"
                        "    SELECT COALESCE(STATUS_UE, 0) FROM KARTOD WHERE KOD = :VKOD INTO :STATUSUE;\n");
    // The columns of the 23, 8 and 5 % rates are named only on request, as a statement naming a
    // column its table lacks cannot be prepared. This list and rateValues must keep the same
    // order, since names and values meet by position.
    const QString rates =
        newRates ? QStringLiteral(", WAR_23, VAT_23, WAR_08, VAT_08, WAR_05, VAT_05") : QString();
    const QString rateValues =
        newRates ? QStringLiteral(", :VWAR_23, :VVAT_23, :VWAR_08, :VVAT_08, :VWAR_05, :VVAT_05") : QString();
    if (!purchase) {
        // KTO_POTW holds the file name and KOMPUTER holds 333; the delete at the start of the
        // block finds the row by both, so they must not change on one side alone. DO_OPODAT adds
        // the nets at 23, 8, 5 and 0 %: 100.00 at 23 % and 50.00 at 8 % give 150.00, and exempt
        // sales stay out. DATA_WPLYWU takes VDATADWP here, not VDATA_WPLYWU.
        s +=
            QStringLiteral(
                "    INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, PLATNIK, ROBR, NUMFAK, "
                "NUMPOFAK, "
                "NR_DOK, NR_PZ, NR_ZAMOW, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, DATA_POP, DATA_FAKOR, "
                "DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, DO_OPODAT, KAUCJA, WYBOR, KTO_POTW, WAR_22, "
                "VAT_22, WAR_07, VAT_07, WAR_03, VAT_03, WAR_00, WAR_ZW, WAR_NP, WAR_06, VAT_06%R%, "
                "KWOTA_UPUSTU, KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, RF, STATUS_UE, WSK, NETTO_WALUTA, "
                "WART_WALUTA, VAT_WALUTA, TRANSP_WAL, RC, SYM_WAL, ANUL, NR_PACZKI2, KSIEGOWANE, TRASA, "
                "KURS, "
                "SKONTO_WAL, TRANSPORT, VAT_TRANSPORT, WSK_DEKR)\n"
                "      VALUES (:PACZKA, :PROKMC, :PREJ, :LP, :VKOD, 0, 2, :VNUMFAK, :VNUMPOFAK, :VNRDOK, '', "
                "'', "
                ":VDATA, :VDATADWP, :VDATADWP, :VDATA, :PDATA0, CURRENT_TIMESTAMP, :VTERM_ZAPL, :VWARTOSC, "
                ":VNETTO, :VPODATEK, :VWAR_23 + :VWAR_08 + :VWAR_05 + :VWAR_00, 0, 0, :PLIK, :VWAR_22, "
                ":VVAT_22, :VWAR_07, :VVAT_07, :VWAR_03, :VVAT_03, :VWAR_00, :VWAR_ZW, 0, :VWAR_06, "
                ":VVAT_06%V%, 0, 333, SUBSTRING(CURRENT_USER FROM 1 FOR 12), :VJAKPLACI, :VFV, :VFANO, 1, "
                ":STATUSUE, 0, 0, 0, 0, 0, 0, '', 0, 0, '', 0, 0, 0, 0, 0, 0);\n")
                .replace(QStringLiteral("%R%"), rates)
                .replace(QStringLiteral("%V%"), rateValues);
    } else {
        // The purchase row carries the receipt date in DATA_WPLYWU, the column by which a later
        // run removes it. It also takes the document's TRESC and the deduction columns, which
        // REJSPRZ is not given. DO_OPODAT adds the nets of all the rates, old and new, with exempt
        // purchases left out.
        s +=
            QStringLiteral(
                "    INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, PLATNIK, ROBR, NUMFAK, "
                "NUMPOFAK, "
                "NR_DOK, NR_PZ, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, DATA_FAKOR, DATA_WPISU, TERM_ZAPL, "
                "WARTOSC, NETTO, PODATEK, DO_OPODAT, TRESC, KTO_POTW, WAR_22, VAT_22, WAR_07, VAT_07, "
                "WAR_03, "
                "VAT_03, WAR_00, WAR_ZW, WAR_NP, WAR_06, VAT_06%R%, WAR_POTR_BEZPO, VAT_POTR_BEZPO, "
                "WAR_DO_ROZLICZ, VAT_DO_ROZLICZ, WAR_BEZ_POTRAC, VAT_BEZ_POTRAC, WAR_WNMCU, VAT_WNMCU, "
                "WAR_BPOTR2, VAT_BPOTR2, KWOTA_DOSTAWCY, CLO, AKCYZA, POD_IMPORT, KOSZTY_MANIPUL, KOMPUTER, "
                "OPERATOR, JAKPLACI, FV, FANO, RF, STATUS_UE, WSK, RC, SYM_WAL, ANUL, NR_PACZKI2, "
                "KSIEGOWANE, "
                "TRASA, KURS, TRANSPORT, VAT_TRANSPORT, WSK_DEKR)\n"
                "      VALUES (:PACZKA, :PROKMC, :PREJ, :LP, :VKOD, 0, 1, :VNUMFAK, :VNUMPOFAK, :VNRDOK, '', "
                ":VDATA, :VDATA_WPLYWU, :VDATADWP, :VDATA_FAKOR, CURRENT_TIMESTAMP, :VTERM_ZAPL, :VWARTOSC, "
                ":VNETTO, :VPODATEK, :VWAR_22 + :VWAR_07 + :VWAR_03 + :VWAR_06 + :VWAR_00 + :VWAR_23 + "
                ":VWAR_08 + :VWAR_05, :VTRESC, :PLIK, :VWAR_22, :VVAT_22, :VWAR_07, :VVAT_07, :VWAR_03, "
                ":VVAT_03, :VWAR_00, :VWAR_ZW, 0, :VWAR_06, :VVAT_06%V%, :VWAR_POTR_BEZPO, :VVAT_POTR_BEZPO, "
                ":VWAR_DO_ROZLICZ, :VVAT_DO_ROZLICZ, :VWAR_BEZ_POTRAC, :VVAT_BEZ_POTRAC, 0, 0, 0, 0, 0, 0, "
                "0, "
                "0, 0, 333, SUBSTRING(CURRENT_USER FROM 1 FOR 12), :VJAKPLACI, :VFV, :VFANO, 1, :STATUSUE, "
                "0, "
                "0, '', 0, 0, '', 0, 0, 0, 0, 0);\n")
                .replace(QStringLiteral("%R%"), rates)
                .replace(QStringLiteral("%V%"), rateValues);
    }
    // Receipts are settled at the till: no settlement row on the sales side.
    if (!purchase) s += QStringLiteral("    IF (VFV <> 3) THEN\n");
    // On the sales side the IF written just before governs this one INSERT, so no other statement
    // may come between them. The row starts with ZAPLATA 0, which lets a later import delete it as
    // long as nothing is paid. PLIKBANK holds the file name for that delete. The last two END
    // lines close the document loop and the block.
    s +=
        QStringLiteral(
            "      INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, PLIKBANK, "
            "DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, ZAPLATA, "
            "DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, KONTO, KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, "
            "WART_WALUTA, KURS, SYM_WAL, ROZNICA_KURS, ZAPLATA_WALUTA, KURS_ZAPLATA, WSK_ARCH, STATUS, "
            "D_PRZEL, D_KASY, DO_KASY, DO_PRZEL, TRASA)\n"
            "        VALUES (:PACZKA, :PROKMC, :PREJ, :VKOD, 0, %ROBR%, :VNUMFAK, :VNUMPOFAK, :PLIK, :VDATA, "
            ":VDATA_WPLYWU, :VDATADWP, CURRENT_TIMESTAMP, :VTERM_ZAPL, :VWARTOSC, :VNETTO, :VPODATEK, 0, "
            ":PDATA0, '', 0, 0, :OSTKONTO, 333, SUBSTRING(CURRENT_USER FROM 1 FOR 12), :VJAKPLACI, :VFV, "
            ":VFANO, 0, 0, '', 0, 0, 0, 0, '', :PDATA0, :PDATA0, '', '', 0);\n"
            "  END\n"
            "END\n")
            .replace(QStringLiteral("%ROBR%"), robr);
    return s;
}

// Lines of stock issues and transfers on the template lines of their description.
QString stockBlock() {
    // Unlike documentBlock, this writes ledger lines only, with no register or settlement row, and
    // draws a single PACZKA for the whole run, not one per document.
    QString s = QString::fromLatin1(kHeader) + workRowDeclarations() + QStringLiteral("BEGIN\n") +
                server::booking::RegisterLockSql(QStringLiteral("PREJ"));
    QString line = QString::fromLatin1(kDocumentLine);
    // Adapts the shared ledger line: receipt date and payment term become the document date, the
    // description is empty and the contractor is 0. QString::replace does nothing when the text is
    // not found, so a change to the values in kDocumentLine must be repeated in these search
    // strings.
    line.replace(QStringLiteral(":VDATA_WPLYWU, :PDATA0, :PDATA0, :VTERM_ZAPL"),
                 QStringLiteral(":VDATA, :PDATA0, :PDATA0, :VDATA"))
        .replace(QStringLiteral(":VTRESC, :VKOD"), QStringLiteral("'', 0"))
        .replace(QStringLiteral(":KOLREJ"), QStringLiteral("0"))
        .replace(QStringLiteral("%ROBR%"), QStringLiteral("1"));
    // From here on both texts are complete but for {Y}. Each holds exactly one statement, which
    // matters because they are placed behind an IF without BEGIN and END.
    const QString debit = QString(line)
                              .replace(QStringLiteral("%WN%"), QStringLiteral(":KWOTA"))
                              .replace(QStringLiteral("%MA%"), QStringLiteral("0"));
    const QString credit = QString(line)
                               .replace(QStringLiteral("%WN%"), QStringLiteral("0"))
                               .replace(QStringLiteral("%MA%"), QStringLiteral(":KWOTA"));
    // The kind of a row picks its template lines in RZVAT by their description. A kind not listed
    // gives an empty OPIS, so KWOTA is 0 and the row uses up no LP. An RWD row with a net of 40.00
    // takes the lines described DEGUSTACJA; one with both accounts set gives a debit and a credit
    // of 40.00. The highest LP is read from the ledger itself, as stock rows enter no register
    // table. The accounts are used as the template has them, with no contractor filled in.
    s += QStringLiteral(
             "  DELETE FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ AND DATA BETWEEN :PD1 AND :PD2\n"
             "    AND KOMPUTER = 333 AND ZLECENIE = :PLIK;\n"
             "  SELECT COALESCE(MAX(LP_REJ), 0) FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ INTO :LP;\n"
             "  PACZKA = NEXT VALUE FOR GEN_KLUCZYK;\n"
             "  FOR SELECT %COLS% FROM TEMP_SUBIEKT2\n"
             "      WHERE KOMPUTER = :PKOMP AND REJ = :PREJ AND DATA BETWEEN :PD1 AND :PD2 ORDER BY KLUCZ\n"
             "      INTO %INTO%\n"
             "  DO\n"
             "  BEGIN\n"
             "    OPIS = CASE TRIM(VTYP) WHEN 'RWD' THEN 'DEGUSTACJA' WHEN 'RWK' THEN 'KONFISKATA' "
             "WHEN 'MM' THEN 'MM' ELSE '' END;\n"
             "    KWOTA = IIF(OPIS = '', 0, VNETTO);\n"
             "    IF (KWOTA <> 0) THEN\n"
             "    BEGIN\n"
             "      LP = LP + 1;\n"
             "      FOR SELECT TRIM(COALESCE(KONTO_WN, '')), TRIM(COALESCE(KONTO_MA, '')) FROM RZVAT\n"
             "          WHERE REJ = :PREJ AND EDYCJA = 'T' AND TRIM(OPIS) = :OPIS ORDER BY LP, KLUCZ\n"
             "          INTO :KWN, :KMA\n"
             "      DO\n"
             "      BEGIN\n"
             "        KONTO = KWN;\n"
             "        IF (KONTO <> '') THEN\n"
             "          %DEBIT%"
             "        KONTO = KMA;\n"
             "        IF (KONTO <> '') THEN\n"
             "          %CREDIT%"
             "      END\n"
             "    END\n"
             "  END\n"
             "END\n")
             .replace(QStringLiteral("%COLS%"), QLatin1String(kRowColumns))
             .replace(QStringLiteral("%INTO%"), QLatin1String(kRowInto))
             .replace(QStringLiteral("%DEBIT%"), debit)
             .replace(QStringLiteral("%CREDIT%"), credit);
    return s;
}

// Cash and bank documents on the shop's cash accounts, then one counter-entry
// on the register's own account per day and document number.
QString cashBlock() {
    // The three extra account variables must be declared ahead of BEGIN, so they are added between
    // the shared declarations and the start of the block.
    QString s = QString::fromLatin1(kHeader) + workRowDeclarations() +
                QStringLiteral("DECLARE VARIABLE KKP TYPE OF COLUMN LSKLEPY.KONTO_KP;\n"
                               "DECLARE VARIABLE KKW TYPE OF COLUMN LSKLEPY.KONTO_KW;\n"
                               "DECLARE VARIABLE RKONTO TYPE OF COLUMN REJESTRY.KONTO;\n"
                               "BEGIN\n") +
                server::booking::RegisterLockSql(QStringLiteral("PREJ"));
    // Differs from kDocumentLine in what it puts where: the day text from SKROT goes to NR_DOWODU,
    // the document's own number to NR_DOK, and its kind to SYMBOL_DOK. %K% is the account, which
    // comes from the shop and not from a template.
    const char* const line =
        "INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, "
        "TYP_FK, NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, "
        "DATA_ZAPL, TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, WSK, ROBR, "
        "SYMBOL_DOK, RO_KO, RODZ_REK)\n"
        "        VALUES (:PROKMC, :PREJ, :LP, %K%, %WN%, %MA%, 0, 0, '', '1', :VSKROT, '', '', :VNUMFAK, "
        ":PLIK, "
        ":VDATA, :VDATA, :VDATA, :PDATA0, :PDATA0, :VDATA, CURRENT_TIMESTAMP, :VTRESC, NULL, 333, "
        "SUBSTRING(CURRENT_USER FROM 1 FOR 12), %KOL%, :PACZKA, 0, 0, :VTYP, '', 0);\n";
    // A cash receipt, KP, is credited to the shop's KONTO_KP; the debit side comes from the
    // counter-entry that the block writes at its end.
    const QString credit = QString::fromLatin1(line)
                               .replace(QStringLiteral("%K%"), QStringLiteral(":KKP"))
                               .replace(QStringLiteral("%WN%"), QStringLiteral("0"))
                               .replace(QStringLiteral("%MA%"), QStringLiteral(":VWARTOSC"))
                               .replace(QStringLiteral("%KOL%"), QStringLiteral("NULL"));
    // Payments, KW, and bank documents, BP, are debited to KONTO_KW.
    const QString debit = QString::fromLatin1(line)
                              .replace(QStringLiteral("%K%"), QStringLiteral(":KKW"))
                              .replace(QStringLiteral("%WN%"), QStringLiteral(":VWARTOSC"))
                              .replace(QStringLiteral("%MA%"), QStringLiteral("0"))
                              .replace(QStringLiteral("%KOL%"), QStringLiteral("0"));
    // Books the cash rows, then rebuilds the counter-entries of the register for the whole month,
    // not just the imported days. Old counter-entries are known by the register's account with
    // LP_REJ 0; they carry the session number instead of 333, so the first delete passes them by.
    // The sums change sides: receipts of 300.00 and payments of 120.00 on one day give one entry
    // with debit 300.00 and credit 120.00. The new entries stand on RKONTO, which the sum leaves
    // out, so they do not count themselves.
    s +=
        QStringLiteral(
            "  KKP = ''; KKW = ''; RKONTO = '';\n"
            "  SELECT TRIM(COALESCE(KONTO_KP, '')), TRIM(COALESCE(KONTO_KW, '')) FROM LSKLEPY WHERE NR = "
            ":PSKLEP\n"
            "    INTO :KKP, :KKW;\n"
            "  DELETE FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ AND DATA BETWEEN :PD1 AND :PD2\n"
            "    AND KOMPUTER = 333 AND ZLECENIE = :PLIK;\n"
            "  SELECT COALESCE(MAX(LP_REJ), 0) FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ INTO :LP;\n"
            "  FOR SELECT %COLS% FROM TEMP_SUBIEKT2\n"
            "      WHERE KOMPUTER = :PKOMP AND REJ = :PREJ AND DATA BETWEEN :PD1 AND :PD2 ORDER BY KLUCZ\n"
            "      INTO %INTO%\n"
            "  DO\n"
            "  IF (VWARTOSC <> 0) THEN\n"
            "  BEGIN\n"
            "    PACZKA = NEXT VALUE FOR GEN_KLUCZYK;\n"
            "    LP = LP + 1;\n"
            "    IF (TRIM(VTYP) = 'KP' AND KKP <> '') THEN\n"
            "      %CREDIT%"
            "    IF (TRIM(VTYP) IN ('KW', 'BP') AND KKW <> '') THEN\n"
            "      %DEBIT%"
            "  END\n"
            "  SELECT TRIM(COALESCE(KONTO, '')) FROM REJESTRY WHERE REJ = :PREJ INTO :RKONTO;\n"
            "  DELETE FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ AND KONTO = :RKONTO AND LP_REJ = 0\n"
            "    AND COALESCE(WSK, 0) <> 5;\n"
            "  FOR SELECT DATA, NR_DOWODU, SUM(COALESCE(KWOTA_WN, 0)), SUM(COALESCE(KWOTA_MA, 0)) FROM "
            "FK_{Y}\n"
            "      WHERE ROKMC = :PROKMC AND REJ = :PREJ AND KONTO <> :RKONTO AND COALESCE(WSK, 0) IN (0, "
            "5)\n"
            "        AND COALESCE(NR_DOWODU, '') <> 'AUTO'\n"
            "      GROUP BY DATA, NR_DOWODU\n"
            "      INTO :DZIEN, :NRDOW, :SUMWN, :SUMMA\n"
            "  DO\n"
            "    INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, "
            "TYP_FK, "
            "NR_DOWODU, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, TERM_ZAPL, DATA_WPISU, KOD, "
            "KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, WSK, ROBR, LP_DZIENNIK, RODZ_REK)\n"
            "      VALUES (:PROKMC, :PREJ, 0, :RKONTO, :SUMMA, :SUMWN, 0, 0, '1', :NRDOW, :DZIEN, :DZIEN, "
            ":DZIEN, :DZIEN, :DZIEN, :DZIEN, :DZIEN, 0, :PKOMP, SUBSTRING(CURRENT_USER FROM 1 FOR 12), 0, 0, "
            "0, 0, 0, 0);\n"
            "END\n")
            .replace(QStringLiteral("%COLS%"), QLatin1String(kRowColumns))
            .replace(QStringLiteral("%INTO%"), QLatin1String(kRowInto))
            .replace(QStringLiteral("%DEBIT%"), debit)
            .replace(QStringLiteral("%CREDIT%"), credit);
    return s;
}

void runBlock(fb::Database& db, fb::Transaction& tr, const QString& sql, const QList<fb::Value>& params) {
    fb::Query q(db, tr);
    // The blocks are full of :NAME variables that belong to the SQL itself. The check is switched
    // off before the text is set, so that they are not taken for parameters; the real ones are the
    // "?" marks.
    q.setParamCheck(false);
    q.setSql(sql);
    // Parameters have no names here: the first value goes to the first "?" of the block's heading,
    // and so on, so the caller's list must follow that order.
    for (int i = 0; i < params.size(); ++i)
        q.setParam(i, params[i]);
    q.execute();
    q.unprepare();
}

} // namespace

// Gives each sales and purchase row a contractor code and adds customers the card file lacks. It
// must run before the register blocks, which copy KOD from the work rows into what they book.
QString CustomerBookingBlock() {
    // Used in both loops of the block, which is why both read their rows into the same variables.
    // K must hold the new code before this statement runs.
    const QString created = QStringLiteral(
        "INSERT INTO KARTOD (KOD, NAZWA_SKR, NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NIP, "
        "JAKPLACI, VAT, TERM_ZAPL, NRCENY, ILEKOPII, DATA_WYDANIA, DATA_UMOWY, DATA_AKT, "
        "N_ODKIEDY, DATA_WPR, KTO_WPR, PLATNIK, STATUS_UE, TRASA, BLOKADA, STATUS, NIEAKTYWNY)\n"
        "          VALUES (:K, :VSKROT, :VNAZWA, :VNAZWA2, :VKP, :VMIASTO, :VULICA, :VNIP, 1, 1, "
        "0, '1', 1, :PDATA0, :PDATA0, :PDATA0, :PDATA0, CURRENT_TIMESTAMP, "
        "SUBSTRING(CURRENT_USER FROM 1 FOR 12), 0, 0, 0, 0, 0, 0);\n");
    // The receipt customer's code is never handed to another contractor.
    const QString newCode =
        QStringLiteral("        IF (K = KODPAR) THEN\n"
                       "          SELECT KOD FROM P_PWKKARTODAZAKRES(:KODPAR + 1, 999999) INTO :K;\n");
    // Rows come sorted by tax number, so equal numbers are looked up once. BRAK is searched by
    // name and postcode, other numbers through P_SZUKNIP, where the last code that is not 0 wins.
    // A contractor already on file gets the name and address of the document, except the receipt
    // customer, whose card is left alone. MAXKOD is read again after each new card so that the
    // next one gets another code. The second loop adds listed customers whose tax number is not on
    // file, with a BENEF row if they have a bank account.
    return QStringLiteral(
               "EXECUTE BLOCK (PDATA0 DATE = ?, PKOMP INTEGER = ?, RS INTEGER = ?, RZ INTEGER = ?, "
               "KODPAR INTEGER = ?)\nAS\n"
               "DECLARE VARIABLE MAXKOD INTEGER;\n"
               "DECLARE VARIABLE K INTEGER;\n"
               "DECLARE VARIABLE Z INTEGER;\n"
               "DECLARE VARIABLE NOWY SMALLINT;\n"
               "DECLARE VARIABLE VKLUCZ INTEGER;\n"
               "DECLARE VARIABLE VNKOD INTEGER;\n"
               "DECLARE VARIABLE VNIP TYPE OF COLUMN TEMP_SUBIEKT2.NIP;\n"
               "DECLARE VARIABLE PREVNIP TYPE OF COLUMN TEMP_SUBIEKT2.NIP = '';\n"
               "DECLARE VARIABLE PREVK INTEGER = 0;\n"
               "DECLARE VARIABLE VSKROT TYPE OF COLUMN TEMP_SUBIEKT2.SKROT;\n"
               "DECLARE VARIABLE VNAZWA TYPE OF COLUMN TEMP_SUBIEKT2.NAZWA;\n"
               "DECLARE VARIABLE VNAZWA2 TYPE OF COLUMN TEMP_SUBIEKT2.NAZWA2;\n"
               "DECLARE VARIABLE VMIASTO TYPE OF COLUMN TEMP_SUBIEKT2.MIASTO;\n"
               "DECLARE VARIABLE VULICA TYPE OF COLUMN TEMP_SUBIEKT2.ULICA;\n"
               "DECLARE VARIABLE VKP TYPE OF COLUMN TEMP_SUBIEKT2.K_POCZTY;\n"
               "DECLARE VARIABLE VBANK TYPE OF COLUMN TEMP_SUBIEKT1.BANK;\n"
               "DECLARE VARIABLE VKKONTO TYPE OF COLUMN TEMP_SUBIEKT1.KKONTO;\n"
               "BEGIN\n"
               "  SELECT KOD FROM P_PWKKARTODA INTO :MAXKOD;\n"
               "  FOR SELECT KLUCZ, COALESCE(NKOD, 0), TRIM(COALESCE(NIP, '')), SKROT, NAZWA, NAZWA2, "
               "MIASTO, "
               "ULICA, K_POCZTY\n"
               "      FROM TEMP_SUBIEKT2 WHERE KOMPUTER = :PKOMP AND REJ IN (:RS, :RZ) ORDER BY NIP, KLUCZ\n"
               "      INTO :VKLUCZ, :VNKOD, :VNIP, :VSKROT, :VNAZWA, :VNAZWA2, :VMIASTO, :VULICA, :VKP\n"
               "  DO\n"
               "  BEGIN\n"
               "    K = VNKOD;\n"
               "    IF (CHAR_LENGTH(VNIP) > 2) THEN\n"
               "    BEGIN\n"
               "      NOWY = 0;\n"
               "      IF (VNKOD > 0) THEN\n"
               "      BEGIN\n"
               "        IF (NOT EXISTS (SELECT 1 FROM KARTOD WHERE KOD = :VNKOD)) THEN NOWY = 1;\n"
               "      END\n"
               "      ELSE\n"
               "      BEGIN\n"
               "        K = 0;\n"
               "        /* The rows come by tax number: a customer looked up for the row\n"
               "           before is the same one. */\n"
               "        IF (VNIP <> 'BRAK' AND VNIP = PREVNIP) THEN K = PREVK;\n"
               "        ELSE IF (VNIP = 'BRAK') THEN\n"
               "          SELECT FIRST 1 KOD FROM KARTOD WHERE NAZWA = :VNAZWA AND K_POCZTY = :VKP ORDER BY "
               "KOD "
               "INTO :K;\n"
               "        ELSE\n"
               "          FOR SELECT KOD FROM P_SZUKNIP(:VNIP) INTO :Z DO\n"
               "            IF (COALESCE(Z, 0) <> 0) THEN K = Z;\n"
               "        IF (COALESCE(K, 0) = 0) THEN NOWY = 1;\n"
               "      END\n"
               "      IF (NOWY = 1) THEN\n"
               "      BEGIN\n"
               "        /* A forced code that is missing is created as such, so that the\n"
               "           next document of that customer finds it. */\n"
               "        K = IIF(VNKOD > 0, VNKOD, MAXKOD);\n"
               "%NEWCODE%"
               "        %CREATED%"
               "        SELECT KOD FROM P_PWKKARTODA INTO :MAXKOD;\n"
               "      END\n"
               "      ELSE IF (K <> KODPAR) THEN\n"
               "        UPDATE KARTOD SET K_POCZTY = :VKP, NAZWA_SKR = :VSKROT, NAZWA = :VNAZWA, NAZWA2 = "
               ":VNAZWA2,\n"
               "          MIEJSCE = :VMIASTO, ULICA = :VULICA WHERE KOD = :K;\n"
               "    END\n"
               "    IF (VNKOD = 0) THEN\n"
               "    BEGIN\n"
               "      PREVNIP = VNIP;\n"
               "      PREVK = K;\n"
               "    END\n"
               "    UPDATE TEMP_SUBIEKT2 SET KOD = :K WHERE KLUCZ = :VKLUCZ;\n"
               "  END\n"
               "  FOR SELECT TRIM(COALESCE(NIP, '')), SKROT, NAZWA, NAZWA2, MIASTO, ULICA, K_POCZTY, BANK, "
               "TRIM(COALESCE(KKONTO, ''))\n"
               "      FROM TEMP_SUBIEKT1 WHERE KOMPUTER = :PKOMP\n"
               "      INTO :VNIP, :VSKROT, :VNAZWA, :VNAZWA2, :VMIASTO, :VULICA, :VKP, :VBANK, :VKKONTO\n"
               "  DO\n"
               "    IF (VNIP <> '' AND NOT EXISTS (SELECT 1 FROM KARTOD WHERE NIP = :VNIP)) THEN\n"
               "    BEGIN\n"
               "      K = MAXKOD;\n"
               "%NEWCODE%"
               "      %CREATED%"
               "      IF (VKKONTO <> '' AND NOT EXISTS (SELECT 1 FROM BENEF WHERE KOD = :K)) THEN\n"
               "        INSERT INTO BENEF (KOD, NAZWA, NAZWABANKU, KONTO, ADRES, ADRES_CD, NIP)\n"
               "          VALUES (:K, :VNAZWA, :VBANK, :VKKONTO, :VMIASTO, :VULICA, :VNIP);\n"
               "      SELECT KOD FROM P_PWKKARTODA INTO :MAXKOD;\n"
               "    END\n"
               "END\n")
        .replace(QStringLiteral("%NEWCODE%"), newCode)
        .replace(QStringLiteral("%CREATED%"), created);
}

// Returns the finished SQL for one kind of register. newVatRates matters to sales and purchases
// only, as the cash and stock blocks write no rate columns.
QString RegisterBookingBlock(BookingKind kind, const QString& year, bool newVatRates) {
    QString s;
    switch (kind) {
    case BookingKind::Sales:
        s = documentBlock(false, newVatRates);
        break;
    case BookingKind::Purchase:
        s = documentBlock(true, newVatRates);
        break;
    case BookingKind::Cash:
        s = cashBlock();
        break;
    case BookingKind::Stock:
        s = stockBlock();
        break;
    }
    // The year is part of a table name, which no parameter can carry, so it is put into the text:
    // 2024 turns FK_{Y} into FK_2024. This must come last, since the builders leave the mark in
    // each ledger statement.
    return s.replace(QStringLiteral("{Y}"), year);
}

// Runs inside the save's transaction, so the customers and all chosen registers are kept or
// dropped together. It expects the work rows to be stored already under r.session, with the
// register numbers given in the request.
void BookShopDocuments(core::Save& save, const BookingRequest& r) {
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    // Comes before the first statement, so a closed month stops the booking while nothing has been
    // changed.
    save.refuseClosed(r.period);
    // Without a year of its own the request uses the first four characters of its period. The
    // result goes into SQL text, which is why it passes through checkedYear first.
    const QString year = core::checkedYear(db, tr, r.year.isEmpty() ? r.period.left(4) : r.year);
    const fb::Value zero(core::ZeroDate());
    // The values follow the "?" marks of CustomerBookingBlock: zero date, session, sales register,
    // purchase register, receipt customer. Sales come before purchases; both are plain integers,
    // so the database would not notice a swap. When this step is skipped, rows with no code yet
    // are booked with contractor 0.
    if (r.customers)
        runBlock(db, tr, CustomerBookingBlock(),
                 {zero, fb::Value(r.session), fb::Value(r.salesRegister), fb::Value(r.purchaseRegister),
                  fb::Value(r.receiptCustomer)});
    // Each kind is tied to its own register number. A block handles the work rows of that register
    // only, so the kinds do not touch each other's rows as long as the numbers differ.
    const struct {
        bool on;
        BookingKind kind;
        int reg;
    } runs[] = {{r.sales, BookingKind::Sales, r.salesRegister},
                {r.purchase, BookingKind::Purchase, r.purchaseRegister},
                {r.cash, BookingKind::Cash, r.cashRegister},
                {r.stock, BookingKind::Stock, r.rwRegister}};
    for (const auto& run : runs) {
        if (!run.on) continue;
        // The order is that of kHeader: period, register, first and last day, zero date, file
        // name, session, shop. The name is cut to 30 characters to fit PLIK, and the cut name is
        // both stored and searched for, so two files that agree in their first 30 characters
        // replace each other's rows. Only the cash block uses the shop, to find its accounts.
        runBlock(db, tr, RegisterBookingBlock(run.kind, year, r.newVatRates),
                 {fb::Value(r.period), fb::Value(run.reg), fb::Value(r.from), fb::Value(r.to), zero,
                  fb::Value(r.fileName.left(30)), fb::Value(r.session), fb::Value(r.shop)});
    }
}

// Returns whether the booking was committed. All the work is done in the callback, which gets the
// open save from the writer.
bool BookShopImport(core::TdmZapis& writer, const BookingRequest& r) {
    const bool committed = writer.RunSave([&](core::Save& save) { BookShopDocuments(save, r); });
    // Balances are worked out from booked rows, so this waits for the commit and is left out when
    // nothing was saved. The year is chosen by the same rule as in BookShopDocuments, so both work
    // on the same one.
    if (committed) writer.RebuildMonthBalances(r.period, (r.year.isEmpty() ? r.period : r.year).left(4));
    return committed;
}

} // namespace trade::shopimport
