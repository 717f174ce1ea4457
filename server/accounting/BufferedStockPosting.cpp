// Posting of one buffered stock movement into the warehouse documents: the
// document found or opened, its lines written (an issue split over the
// item's batches, oldest first, each at its batch's price) and the stock
// cards of the period brought up to date.
#include "schema/procedures/BaseProcedures.h"
#include "server/accounting/TransferProcedures.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"

#include <QRegularExpression>

namespace server::transfers {

namespace {

// The price number whose card price is the lines' record price; empty when
// the setting names none a column could be named after.
QString recordPriceNumber(core::TdmBazaFB& dm) {
    // The value ends up inside SQL text, both as the tail of a column name and between quotes, so
    // it is checked here before P_ZBUFDOMAGI_FIFO2_ uses it.
    QString n;
    try {
        // A setting that is not there gives the empty default, which fails the pattern below
        // because that asks for at least one character.
        n = dm.ReadParamString(QStringLiteral("GLOBAL"), QStringLiteral("Ceny"), QStringLiteral("NrCenyEwid"),
                               {})
                .trimmed();
    } catch (const std::exception&) {
        // A setting that cannot be read counts as no record price, so the procedure can still be
        // built; its lines then carry 0 in CENA_EWID.
        return {};
    }
    // The anchored pattern has to match the whole value: 2 or A_1 passes, while a value with a
    // space, quote or dot, or one longer than 20 characters, gives an empty result. The expression
    // is static so that it is compiled once.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z_]{1,20}")));
    return plain.match(n).hasMatch() ? n : QString();
}

// A document line; the quantity, price, value and batch come from the X variables.
const char* const kLine =
    "    XLP = XLP + 1;\n"
    "    INSERT INTO $MAGA (NR_PACZKI, ROKMC, TYPZ, TYPS, TYPM, TYPP, REJ, KOD, PLATNIK, ROBR, MAGAZYN, "
    "KIERUNEK,\n"
    "        ASORT, JM, GRUPA_AS, BYLO, PN, ILOSC, ILOSC2, ILOSC3, NRCENY, CENA, CENA_UPUST, CENA_NETTO, "
    "CENA_BRUTTO,\n"
    "        CENA_ZAKUPU, CENA2, CENA_EWID, PROCENT_UPUSTU, KWOTA_UPUSTU, WARTOSC, WART_BRUTTO, PODATEK, "
    "WART_ZAK,\n"
    "        CZYZVAT, PARTIA, NUMFAK, NR_DOK, NR_ZAMOW, NUMPOFAK, RODZ_DOK, KOMPUTER, OPERATOR, JAKPLACI, "
    "FV, FANO, "
    "RF,\n"
    "        STATUS_UE, WSK, DATA_FAKTURY, DATA_DWP, DATA_FAKOR, TERM_ZAPL, DATA_WPLYWU, DATA_PART, "
    "DATA_POP, "
    "DATA_WPISU,\n"
    "        RC, CENA_WALUTA, CENA_WAL, KURS, WART_WALUTA, NETTO_WALUTA, VAT_WALUTA, STAWKA_VAT, KOD_VAT, "
    "LP, "
    "TYPASORT,\n"
    "        TRASA, OPIS, KLUCZYK)\n"
    "      VALUES (:XPACZKA, :PROKMC, 0, 0, 1, 0, 0, :KOD, 0, :ROBR, :MAGAZYN, :KIERUNEK,\n"
    "        :ASORT, :XJM, :XGRUPA, 1, 0, :XILOSC, :ILOSC2, 0, '1', :XCENA, :XCENA, :XCENA, :XCENA,\n"
    "        :XCENA, 0, :XCENA_EWID, 0, 0, :XWARTOSC, :XWARTOSC, 0, 0,\n"
    "        0, :XPARTIA, :NUMFAK, :NR_DOK, :NR_ZAMOW, '', :RODZ_DOK, 888, :OPERATOR, 1, 1, 0, 0,\n"
    "        0, 0, :DATA_DWP, :DATA_DWP, :DATA_DWP, :DATA_DWP, :DATA_DWP, :DATA_DWP, :DATA_DWP, "
    "CURRENT_TIMESTAMP,\n"
    "        0, 0, 0, 0, 0, 0, 0, 0, '00', :XLP, 0,\n"
    "        0, '', 0);\n";

// The item row of the period takes the line's quantity (XPRZ or XROZ and
// the second unit); a missing one is made dated XDATA at price XCENA.
const char* const kItemRow =
    "    UPDATE $KAMA SET PRZYCHODY = COALESCE(PRZYCHODY, 0) + :XPRZ, ROZCHODY = COALESCE(ROZCHODY, 0) + "
    ":XROZ,\n"
    "        PILOSC2 = COALESCE(PILOSC2, 0) + :XPRZ2, RILOSC2 = COALESCE(RILOSC2, 0) + :XROZ2\n"
    "      WHERE ROKMC = :PROKMC AND TYPM = 1 AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT;\n"
    "    IF (ROW_COUNT = 0) THEN\n"
    "      INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, SP, SP2, SP3, PRZYCHODY, ROZCHODY, DATA, CENA, "
    "PARTIA,\n"
    "          PILOSC2, RILOSC2, WART_SP, WART_SP2, WART_PRZ, WART_ROZCH, CENA_SR, PILOSC3, RILOSC3, "
    "GRUPA_AS, JM, "
    "REZERWACJA)\n"
    "        VALUES (:PROKMC, 1, :MAGAZYN, :ASORT, 0, 0, 0, :XPRZ, :XROZ, :XDATA, :XCENA, 'P',\n"
    "          :XPRZ2, :XROZ2, 0, 0, 0, 0, 0, 0, 0, :XGRUPA, :XJM, 0);\n";

// A batch row of the period (batch, price) made with the line's quantity.
const char* const kNewBatchRow =
    "        INSERT INTO $KAMA (ROKMC, TYPM, MAGAZYN, ASORT, SP, SP2, PRZYCHODY, ROZCHODY, DATA, CENA, "
    "CENA2, "
    "PARTIA,\n"
    "            PILOSC2, RILOSC2, REZERWACJA, DOK_ZAK)\n"
    "          VALUES (:PROKMC, 2, :MAGAZYN, :ASORT, 0, 0, :XPRZ, :XROZ, :XDATA, :XCENA, 0, :XPARTIA,\n"
    "            :XPRZ2, :XROZ2, 0, :XDOK_ZAK);\n";

} // namespace

// Returns the CREATE OR ALTER text for the tables of one year. The procedure finds or opens the
// REJMAG document, then writes its lines to MAGA and brings two kinds of KAMA rows up to date:
// TYPM 1 for the item and TYPM 2 for a batch at a price. ROBR 1 brings stock in and ROBR 2 takes
// it out. Batch rows are matched with IS NOT DISTINCT FROM, so a null batch finds its null row
// instead of opening a new one each time.
QString P_ZBUFDOMAGI_FIFO2_(core::TdmBazaFB& dm, const QString& year) {
    const core::Globals& gl = core::g();
    // These hold SQL type texts that go straight into the parameter and variable declarations, so
    // the globals must be filled before this is called; an empty one would leave a parameter
    // without a type.
    const QString item = gl.ItemCodeType.trimmed(), warehouse = gl.WarehouseCodeType.trimmed(),
                  number = gl.InvoiceNumberType.trimmed();
    // XGRUPA receives GRUPA from the item card, so this length has to cover the longest group
    // stored there, or the assignment fails with a truncation error when a movement is posted.
    const QString group = QStringLiteral("VARCHAR(%1)").arg(core::ParamStore().GoodsGroupLength());
    // The setting is read while the text is built, not when a movement is posted, so a changed
    // price number takes effect only once the procedure is created again.
    const QString priceNumber = recordPriceNumber(dm);

    // The X variables are how the shared pieces get their values. Before kLine the code must have
    // set XPACZKA, XLP, XILOSC, XCENA, XWARTOSC and XPARTIA; before kItemRow the pairs XPRZ, XROZ
    // and XPRZ2, XROZ2, with XDATA and XCENA for a row it may create; before kNewBatchRow also
    // XDOK_ZAK. Both the split and the single-line branch paste these pieces, so a variable added
    // to one of them has to be set in both branches. kLine raises XLP itself.
    QString s = QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_ZBUFDOMAGI_FIFO2_$YEAR (PROKMC VARCHAR(7), KOD DOM_INT, "
        "ASORT $ITEM,\n"
        "  ROBR DOM_INT, MAGAZYN $WH, KIERUNEK $WH, ILOSC NUMERIC(12,3), ILOSC2 NUMERIC(12,3),\n"
        "  CENA NUMERIC(10,2), WARTOSC NUMERIC(10,2), DATA_DWP DATE, DATA_WAZNO DATE, NUMFAK "
        "$NR,\n"
        "  NR_DOK $NR, NR_ZAMOW $NR, RODZ_DOK VARCHAR(4), OPERATOR VARCHAR(12), PARTIA $NR)\n"
        "AS\n"
        "DECLARE VARIABLE XPACZKA INTEGER;\n"
        "DECLARE VARIABLE XLP INTEGER;\n"
        "DECLARE VARIABLE XCENA_EWID NUMERIC(12,2);\n"
        "DECLARE VARIABLE XJM VARCHAR(3);\n"
        "DECLARE VARIABLE XGRUPA $GROUP;\n"
        "DECLARE VARIABLE XKLUCZ INTEGER;\n"
        "DECLARE VARIABLE XOSTATNI INTEGER;\n"
        "DECLARE VARIABLE XSTAN NUMERIC(15,3);\n"
        "DECLARE VARIABLE XSP NUMERIC(15,3);\n"
        "DECLARE VARIABLE XPRZ NUMERIC(15,3);\n"
        "DECLARE VARIABLE XROZ NUMERIC(15,3);\n"
        "DECLARE VARIABLE XPRZ2 NUMERIC(15,3);\n"
        "DECLARE VARIABLE XROZ2 NUMERIC(15,3);\n"
        "DECLARE VARIABLE XILOSC NUMERIC(15,3);\n"
        "DECLARE VARIABLE XRESZTA NUMERIC(15,3);\n"
        "DECLARE VARIABLE XPARTIA $NR;\n"
        "DECLARE VARIABLE XDOK_ZAK $NR;\n"
        "DECLARE VARIABLE XDATA DATE;\n"
        "DECLARE VARIABLE XCENA NUMERIC(12,4);\n"
        "DECLARE VARIABLE XW NUMERIC(18,6);\n"
        "DECLARE VARIABLE XWARTOSC NUMERIC(15,2);\n"
        "DECLARE VARIABLE XSUMAIL NUMERIC(15,3);\n"
        "DECLARE VARIABLE XSUMAWART NUMERIC(15,2);\n"
        "DECLARE VARIABLE XDZIELONY INTEGER;\n"
        "BEGIN\n"
        "  XCENA_EWID = 0;\n");
    // For price number 2 this looks for ID 2 in NAZCENY and then reads CENA_2 from the item card.
    // The EXISTS test runs with each posting, but the column name is resolved when the procedure
    // is created, so KARTAS must already have that column or the creation fails. Where the price
    // is not listed or the item has no card, XCENA_EWID keeps the 0 set above.
    if (!priceNumber.isEmpty())
        s += QStringLiteral("  IF (EXISTS (SELECT 1 FROM NAZCENY WHERE TRIM(ID) = '") + priceNumber +
             QStringLiteral("')) THEN\n    SELECT FIRST 1 COALESCE(CENA_") + priceNumber +
             QStringLiteral(", 0) FROM $KARTAS WHERE ASORT = :ASORT INTO :XCENA_EWID;\n");
    // Take batches of 5 at 10.00 and 8 at 12.00. An issue of 9 takes 5 and 4, writes lines of
    // 50.00 and 48.00 and adds 9 and 98.00 to the document; the WARTOSC passed in is not used. An
    // issue of 15 takes 5 and 8, and the missing 2 go to the last batch, which gives 10 and ends
    // at -2. An item without batch stock gets one work row, batch XXXX at the P_LASTCZAK price,
    // which takes the whole quantity. A zero-quantity issue goes through the single-line branch
    // with the values passed in.
    s += QStringLiteral(
             "  XJM = ''; XGRUPA = '';\n"
             "  SELECT FIRST 1 COALESCE(JM, ''), COALESCE(GRUPA, '') FROM $KARTAS WHERE ASORT = :ASORT INTO "
             ":XJM, "
             ":XGRUPA;\n"
             // An issue split over batches adds its lines' totals to the document,
             // and those alone.
             "  XDZIELONY = IIF(ROBR = 2 AND ILOSC <> 0, 1, 0);\n"
             "  XSUMAIL = IIF(XDZIELONY = 1, 0, ILOSC);\n"
             "  XSUMAWART = IIF(XDZIELONY = 1, 0, WARTOSC);\n"
             "  XPACZKA = NULL;\n"
             "  SELECT MAX(NR_PACZKI) FROM REJMAG WHERE ROKMC = :PROKMC AND MAGAZYN = :MAGAZYN AND NUMFAK = "
             ":NUMFAK\n"
             "    AND RODZ_DOK = :RODZ_DOK AND DATA_DWP = :DATA_DWP AND ROBR = :ROBR INTO :XPACZKA;\n"
             "  XLP = 0;\n"
             "  IF (COALESCE(XPACZKA, 0) = 0) THEN\n"
             "  BEGIN\n"
             "    XPACZKA = GEN_ID(GEN_KLUCZYK, 1);\n"
             "    INSERT INTO REJMAG (ROKMC, NR_PACZKI, MAGAZYN, KIERUNEK, LP_REJ, NR_PACZKI2, ROBR, FANO, "
             "NUMFAK, "
             "NUMPOFAK,\n"
             "        RODZ_DOK, NR_DOK, NR_ZAMOW, DATA_DWP, DATA_FAKOR, DATA_WPISU, WARTOSC, ILOSC, "
             "KOMPUTER, OPERATOR, "
             "ANUL,\n"
             "        ZATWIERDZ, WYBOR)\n"
             "      VALUES (:PROKMC, :XPACZKA, :MAGAZYN, :KIERUNEK, 0, 0, :ROBR, 0, :NUMFAK, '',\n"
             "        :RODZ_DOK, '', '', :DATA_DWP, :DATA_DWP, CURRENT_TIMESTAMP, :XSUMAWART, :XSUMAIL, 888, "
             ":OPERATOR, "
             "0,\n"
             "        0, 0);\n"
             "  END\n"
             "  ELSE\n"
             "  BEGIN\n"
             "    UPDATE REJMAG SET WARTOSC = COALESCE(WARTOSC, 0) + :XSUMAWART, ILOSC = COALESCE(ILOSC, 0) "
             "+ :XSUMAIL\n"
             "      WHERE NR_PACZKI = :XPACZKA;\n"
             "    SELECT COALESCE(MAX(LP), 0) FROM $MAGA WHERE NR_PACZKI = :XPACZKA INTO :XLP;\n"
             "  END\n"
             "  IF (ROBR = 2) THEN\n"
             "  BEGIN\n"
             // The work rows are this connection's own: another issue posted at
             // the same time never sees them.
             "    DELETE FROM TEMP_SPRZ1 WHERE KOMPUTER = -5678;\n"
             "    FOR SELECT KLUCZ, PARTIA, DOK_ZAK, DATA, CENA, COALESCE(SP, 0), COALESCE(PRZYCHODY, 0), "
             "COALESCE(ROZCHODY, 0)\n"
             "      FROM P_PARTIEKAMY$YEAR(:PROKMC, :MAGAZYN, :ASORT)\n"
             "      ORDER BY DATA, PARTIA\n"
             "      INTO :XKLUCZ, :XPARTIA, :XDOK_ZAK, :XDATA, :XCENA, :XSP, :XPRZ, :XROZ\n"
             "    DO\n"
             "    BEGIN\n"
             "      XSTAN = XSP + XPRZ - XROZ;\n"
             "      IF (XSTAN <> 0) THEN\n"
             "        INSERT INTO TEMP_SPRZ1 (KOMPUTER, KLUCZ, STAN, PARTIA, DATA, DOK_ZAK, CENA, ILOSC, "
             "STAN_WEJ)\n"
             "          VALUES (-5678, :XKLUCZ + 1, :XSTAN, :XPARTIA, :XDATA, :XDOK_ZAK, :XCENA, 0, :XSP + "
             ":XPRZ);\n"
             "    END\n"
             "    IF (NOT EXISTS (SELECT 1 FROM TEMP_SPRZ1 WHERE KOMPUTER = -5678)) THEN\n"
             "    BEGIN\n"
             "      XCENA = NULL;\n"
             "      SELECT CENA FROM P_LASTCZAK(:ASORT, :DATA_DWP) INTO :XCENA;\n"
             "      INSERT INTO TEMP_SPRZ1 (KOMPUTER, KLUCZ, STAN, PARTIA, DATA, DOK_ZAK, CENA, ILOSC, "
             "STAN_WEJ)\n"
             "        VALUES (-5678, 0, 0, 'XXXX', :DATA_DWP, 'XXXX', COALESCE(:XCENA, 0), 0, 0);\n"
             "    END\n"
             "    IF (ILOSC <> 0) THEN\n"
             "    BEGIN\n"
             "      XRESZTA = ILOSC;\n"
             "      XOSTATNI = NULL;\n"
             "      FOR SELECT KLUCZ, STAN FROM TEMP_SPRZ1 WHERE KOMPUTER = -5678 ORDER BY DATA, PARTIA\n"
             "        INTO :XKLUCZ, :XSTAN\n"
             "      DO\n"
             "      BEGIN\n"
             "        XOSTATNI = XKLUCZ;\n"
             "        IF ((XRESZTA >= 0 AND XSTAN >= XRESZTA) OR (XRESZTA < 0 AND XSTAN <= XRESZTA)) THEN\n"
             "        BEGIN\n"
             "          XILOSC = XRESZTA;\n"
             "          XRESZTA = 0;\n"
             "        END\n"
             "        ELSE\n"
             "        BEGIN\n"
             "          XILOSC = XSTAN;\n"
             "          XRESZTA = XRESZTA - XSTAN;\n"
             "        END\n"
             "        UPDATE TEMP_SPRZ1 SET ILOSC = :XILOSC WHERE KOMPUTER = -5678 AND KLUCZ = :XKLUCZ;\n"
             // The issue is whole: the batches after it give nothing.
             "        IF (XRESZTA = 0) THEN LEAVE;\n"
             "      END\n"
             "      IF (XRESZTA <> 0 AND XOSTATNI IS NOT NULL) THEN\n"
             "        UPDATE TEMP_SPRZ1 SET ILOSC = ILOSC + :XRESZTA WHERE KOMPUTER = -5678 AND KLUCZ = "
             ":XOSTATNI;\n"
             "    END\n"
             "  END\n"
             "  IF (XDZIELONY = 1) THEN\n"
             "  BEGIN\n"
             "    XSUMAIL = 0;\n"
             "    XSUMAWART = 0;\n"
             "    FOR SELECT PARTIA, DOK_ZAK, DATA, CENA, ILOSC FROM TEMP_SPRZ1 WHERE KOMPUTER = -5678 AND "
             "ILOSC <> 0\n"
             "      ORDER BY DATA, PARTIA\n"
             "      INTO :XPARTIA, :XDOK_ZAK, :XDATA, :XCENA, :XILOSC\n"
             "    DO\n"
             "    BEGIN\n"
             "      XW = XILOSC * XCENA * 100;\n") +
         schema::AppendRoundToCentsSql(QStringLiteral("XW"), QStringLiteral("XW")) +
         QStringLiteral("\n      XWARTOSC = XW;\n") + QString::fromLatin1(kLine) +
         QStringLiteral("      XSUMAIL = XSUMAIL + XILOSC;\n"
                        "      XSUMAWART = XSUMAWART + XWARTOSC;\n"
                        "      XPRZ = 0; XROZ = XILOSC; XPRZ2 = 0; XROZ2 = 0;\n") +
         QString::fromLatin1(kItemRow) +
         QStringLiteral(
             "      UPDATE $KAMA SET ROZCHODY = COALESCE(ROZCHODY, 0) + :XILOSC\n"
             "        WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT\n"
             "          AND PARTIA IS NOT DISTINCT FROM :XPARTIA AND CENA = :XCENA;\n"
             "      IF (ROW_COUNT = 0) THEN\n") +
         QString::fromLatin1(kNewBatchRow) +
         QStringLiteral(
             "    END\n"
             "    UPDATE REJMAG SET ILOSC = COALESCE(ILOSC, 0) + :XSUMAIL, WARTOSC = COALESCE(WARTOSC, 0) + "
             ":XSUMAWART\n"
             "      WHERE NR_PACZKI = :XPACZKA;\n"
             "  END\n"
             "  ELSE\n"
             "  BEGIN\n"
             "    XILOSC = ILOSC; XCENA = CENA; XWARTOSC = WARTOSC; XPARTIA = PARTIA; XDOK_ZAK = NUMFAK;\n"
             "    XDATA = DATA_DWP;\n") +
         QString::fromLatin1(kLine) +
         QStringLiteral(
             "    XPRZ = IIF(ROBR = 1, ILOSC, 0); XROZ = IIF(ROBR = 1, 0, ILOSC);\n"
             "    XPRZ2 = IIF(ROBR = 1, COALESCE(ILOSC2, 0), 0); XROZ2 = IIF(ROBR = 1, 0, COALESCE(ILOSC2, "
             "0));\n") +
         QString::fromLatin1(kItemRow) +
         QStringLiteral(
             "    IF (ROBR = 1) THEN\n"
             "      UPDATE $KAMA SET DOK_ZAK = :NUMFAK, CENA = :CENA, CENA2 = 0,\n"
             "          PRZYCHODY = COALESCE(PRZYCHODY, 0) + :XPRZ, PILOSC2 = COALESCE(PILOSC2, 0) + :XPRZ2\n"
             "        WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT\n"
             "          AND PARTIA IS NOT DISTINCT FROM :PARTIA AND CENA = :CENA;\n"
             "    ELSE\n"
             "      UPDATE $KAMA SET ROZCHODY = COALESCE(ROZCHODY, 0) + :XROZ, RILOSC2 = "
             "COALESCE(RILOSC2, 0) + :XROZ2\n"
             "        WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :MAGAZYN AND ASORT = :ASORT\n"
             "          AND PARTIA IS NOT DISTINCT FROM :PARTIA AND CENA = :CENA;\n"
             "    IF (ROW_COUNT = 0 AND ROBR IN (1, 2)) THEN\n") +
         QString::fromLatin1(kNewBatchRow) + QStringLiteral("  END\nEND");
    // For year 2024 the marks become KAMA2024, MAGA2024 and KARTAS2024, and the batch list is read
    // from P_PARTIEKAMY2024; REJMAG, NAZCENY and TEMP_SPRZ1 carry no year. The replaces run over
    // the joined text, so the marks inside kLine, kItemRow and kNewBatchRow are filled too. No
    // mark is the beginning of another, so their order is free; a new one such as $NRX would be
    // broken by the $NR replace unless it came earlier.
    s.replace(QStringLiteral("$KAMA"), QStringLiteral("KAMA") + year)
        .replace(QStringLiteral("$MAGA"), QStringLiteral("MAGA") + year)
        .replace(QStringLiteral("$KARTAS"), QStringLiteral("KARTAS") + year)
        .replace(QStringLiteral("$YEAR"), year)
        .replace(QStringLiteral("$ITEM"), item)
        .replace(QStringLiteral("$WH"), warehouse)
        .replace(QStringLiteral("$NR"), number)
        .replace(QStringLiteral("$GROUP"), group);
    return s;
}

} // namespace server::transfers
