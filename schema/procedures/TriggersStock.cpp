// Triggers of the shared trade tables: stock lines of the year (packaging
// turnover, batches, advance invoices, loyalty turnover, kits), orders and the
// dispatch board, loyalty cards, item price histories and production orders.
#include "schema/procedures/Triggers.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/startup/dKartoteki.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/BaseProcedures.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/TriggerText.h"

namespace schema {

using namespace trg;

namespace {

// Whether the table of the database has the column (names built from data are
// used only when the catalogue knows them).
bool hasColumn(core::TdmBazaFB& dm, const QString& table, const QString& column) {
    try {
        // The lookup result becomes a plain yes or no. A catalogue error counts as a missing
        // column, so callers leave the optional part out of the trigger text instead of aborting
        // the whole build.
        return core::TdmBazaFB::CatalogueReader(dm).catalogue().column(table, column);
    } catch (const std::exception&) {
        return false;
    }
}

// The price numbers whose card columns CENA_n, OLDCENA_n and DATAZMIA_n the item table has.
QStringList cardPriceNumbers(core::TdmBazaFB& dm, const QString& year, const QStringList& candidates) {
    // The order of the candidates is kept and duplicates are dropped after trimming, so " 2", "2"
    // and "" yield the single number 2. The callers paste these numbers into column names and into
    // quoted literals of the trigger text.
    QStringList l;
    const QString kartas = QStringLiteral("KARTAS") + year;
    for (const QString& raw : candidates) {
        const QString n = raw.trimmed();
        // The identifier test comes before the catalogue lookups, because the number becomes part
        // of an unquoted column name. Whatever fails it never reaches the SQL text.
        if (n.isEmpty() || !fb::isPlainIdentifier(QStringLiteral("CENA_") + n) || l.contains(n)) continue;
        // All three columns must exist, since biMaga reads them in one SELECT and a single unknown
        // column would make the trigger fail to compile.
        if (hasColumn(dm, kartas, QStringLiteral("CENA_") + n) &&
            hasColumn(dm, kartas, QStringLiteral("OLDCENA_") + n) &&
            hasColumn(dm, kartas, QStringLiteral("DATAZMIA_") + n))
            l << n;
    }
    return l;
}

// Every price number, as the price builders take them (the price rights do
// not narrow what the trigger must know).
QStringList priceNameIds(core::TdmBazaFB& dm) {
    QStringList ids;
    try {
        core::TdmKartoteki::ListAllowedPriceColumns(dm, 0, ids);
    } catch (const std::exception&) {
        // A failure may leave the list half filled, so it is emptied. biMaga then writes no price
        // branches and the card price of the line comes out as 0.
        ids.clear();
    }
    return ids;
}

// Turns a literal, usually several adjacent pieces joined by the compiler, into a QString. Every
// line break of the trigger text has to be written out as \n, because joining the pieces adds
// none.
QString sql(const char* text) {
    return QString::fromUtf8(text);
}

// ---- stock lines of the year ----

QString biMaga(core::TdmBazaFB& dm, const QString& year) {
    const QString maga = QStringLiteral("MAGA") + year;
    QStringList cardPrices;
    // A year that is not a number converts to 0 and so fails the comparison, which switches the
    // card price off.
    const bool cardPrice = core::StoresCardPriceOnStockLines() && year.toInt() > 2013;
    if (cardPrice) cardPrices = cardPriceNumbers(dm, year, priceNameIds(dm));
    // The list price of the line's contractor, from the price list of the
    // year (made by the procedure stage before the triggers), where the
    // stock lines have a column for it.
    const bool listPrice = core::StoresListPriceOnStockLines() && year.toInt() > 2013 &&
                           hasColumn(dm, maga, QStringLiteral("C_AUTO"));
    // The trigger runs before the insert because only there may it assign NEW fields. The
    // declarations that follow repeat the conditions of the statements using them: a variable used
    // without its declaration would keep the trigger from compiling.
    QString s = head(QStringLiteral("TRI_BIMAGA") + year, maga, QStringLiteral("BEFORE INSERT"), -1) +
                QStringLiteral("DECLARE VARIABLE XZAKLAD VARCHAR(3);\n");
    if (cardPrice || listPrice) s += sql("DECLARE VARIABLE NC VARCHAR(1);\n");
    if (listPrice) s += sql("DECLARE VARIABLE XAUTO NUMERIC(15,4);\n");
    if (cardPrice)
        s += sql("DECLARE VARIABLE XCENA NUMERIC(15,4);\n"
                 "DECLARE VARIABLE XOLDCENA NUMERIC(15,4);\n"
                 "DECLARE VARIABLE XDATAZMIA DATE;\n"
                 "DECLARE VARIABLE XC NUMERIC(15,4);\n");
    // A singleton SELECT INTO that finds no row leaves its variable as it was, so the plant is set
    // to NULL explicitly before the lookup.
    s += QStringLiteral("BEGIN\n  XZAKLAD = NULL;\n");
    // With plant numbers in use, the plant is the first three characters of one global parameter.
    // Otherwise it comes from the register when the line has a nonzero TYPS or TYPZ, and from the
    // warehouse's entry in KIERUNKI when both are 0.
    if (core::UsesPlantIds())
        s +=
            sql("  SELECT SUBSTRING(TRIM(PSTRING) FROM 1 FOR 3) FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL'\n"
                "    AND SEKCJA = 'DANE O FIRMIE' AND NAZWA = 'NR_ZAKLADU' INTO :XZAKLAD;\n");
    else
        s += sql("  IF (NEW.TYPS <> 0 OR NEW.TYPZ <> 0) THEN\n"
                 "    SELECT ZAKLAD FROM REJESTRY WHERE REJ = NEW.REJ INTO :XZAKLAD;\n"
                 "  ELSE\n"
                 "    SELECT ZAKLAD FROM KIERUNKI WHERE KIERUNEK = NEW.MAGAZYN INTO :XZAKLAD;\n");
    // CENA2 is treated as a price that already contains VAT, so the tax is taken out of the value
    // and not added to it. With CENA2 1.23, ILOSC 100 and a rate of 23, WARTOSC2 is 123.00 and
    // VAT2 is 123 * 23 / 123 = 23.00. The order matters: VAT2 is computed from the WARTOSC2 just
    // rounded.
    if (!core::SkipsSecondValueOnStockLines())
        // Money is rounded half away from zero to the cent.
        s += sql("  NEW.ZAKLAD = XZAKLAD;\n"
                 "  NEW.WARTOSC2 = ROUND(NEW.CENA2 * NEW.ILOSC, 2);\n"
                 "  NEW.VAT2 = ROUND(NEW.WARTOSC2 * NEW.STAWKA_VAT / (100 + NEW.STAWKA_VAT), 2);\n");
    // The first character of NRCENY alone selects the price. Both the card price and the list
    // price read NC, so it is set before either block.
    if (cardPrice || listPrice) s += sql("  NC = SUBSTRING(NEW.NRCENY FROM 1 FOR 1);\n");
    if (cardPrice) {
        // XC starts at 0 for lines whose price number matches none of the branches below,
        // including a NULL price number.
        s += sql("  XC = 0;\n");
        // One IF per price number; the numbers are distinct, so at most one matches. The card
        // holds the current price, the previous one and the date of the change, and the invoice
        // date decides between them: with a change on 10 May, an invoice of 8 May takes OLDCENA
        // and one of 10 May takes CENA. An empty change date makes the comparison unknown, which
        // falls to ELSE and the current price.
        for (const QString& n : cardPrices)
            s += QStringLiteral("  IF (NC = '") + n + QStringLiteral("') THEN\n  BEGIN\n    SELECT CENA_") +
                 n + QStringLiteral(", OLDCENA_") + n + QStringLiteral(", DATAZMIA_") + n +
                 QStringLiteral(" FROM KARTAS") + year +
                 QStringLiteral(
                     " WHERE ASORT = NEW.ASORT\n    INTO :XCENA, :XOLDCENA, :XDATAZMIA;\n"
                     "    IF (XDATAZMIA > NEW.DATA_FAKTURY) THEN XC = XOLDCENA; ELSE XC = XCENA;\n  END\n");
        // The COALESCE covers an item without a card row, where the SELECT leaves the price
        // variables NULL and XC becomes NULL as well.
        s += QStringLiteral("  NEW.C_KARTAS = COALESCE(XC, 0);\n");
    }
    // XAUTO is cleared first, so a price list that returns no row gives a NULL C_AUTO. When the
    // item code is blank the block is skipped and C_AUTO keeps the value the insert brought.
    if (listPrice)
        // One item, no warehouse: an empty item code would list every item.
        s += QStringLiteral("  IF (TRIM(COALESCE(NEW.ASORT, '')) <> '') THEN\n  BEGIN\n    XAUTO = NULL;\n"
                            "    SELECT FIRST 1 CENA FROM P_CENNIK") +
             year +
             QStringLiteral("(NEW.KOD, NEW.DATA_FAKTURY, CAST('1899-12-30' AS DATE), :NC, NEW.ASORT, '')\n"
                            "      INTO :XAUTO;\n    NEW.C_AUTO = XAUTO;\n  END\n");
    return s + QStringLiteral("END");
}

// Packaging direction rules shared by the insert and update triggers; XROBR set before.
QString packagingKindRules() {
    // These tests are independent and run after the callers' defaults from TYPZ and TYPS, so a
    // matching document kind overrides them. The return document also moves the date to
    // DATA_FAKOR, which is why XDATA has to be set before this fragment as well. In XROBR, 1
    // stands for packaging issued and 2 for packaging returned.
    return sql("    IF (NEW.RODZ_DOK = 'WYPO') THEN XROBR = 1;\n"
               "    IF (NEW.RODZ_DOK = 'ZWPO') THEN\n    BEGIN\n      XROBR = 2;\n      XDATA = "
               "NEW.DATA_FAKOR;\n    END\n"
               "    IF (NEW.RODZ_DOK = 'MM' AND NEW.ROBR = 2 AND NEW.KOD > 0) THEN XROBR = 1;\n");
}

// Writes the packaging header of a package once: the first line inserts it, and later lines with
// the same NR_PACZKI find it and add nothing. The fragment reads XROBR and XDATA, so it belongs
// after the direction rules. SUBSTRING keeps NR_DOK within 20 characters, as a longer text would
// raise an error and undo the insert of the stock line.
QString packagingHeader() {
    QString s = sql("      IF (NOT EXISTS (SELECT 1 FROM WYD_POJ WHERE NR_PACZKI = NEW.NR_PACZKI)) THEN\n"
                    "        INSERT INTO WYD_POJ (NR_PACZKI, ROKMC, ROBR, FANO, KOD, TRASA, DATA, NR_DOK, "
                    "DOTYCZY, NR_ZAMOW,\n"
                    "          TYPS, PN, ZAKLAD, WCZYTANO)\n"
                    "        VALUES (NEW.NR_PACZKI, COALESCE(NEW.ROKMC, ''), :XROBR, NEW.FANO, "
                    "COALESCE(NEW.KOD, 0), NEW.TRASA, :XDATA,\n"
                    "          NEW.NUMFAK, SUBSTRING(NEW.NR_DOK FROM 1 FOR 20), NEW.NR_ZAMOW, NEW.TYPS, "
                    "NEW.PN, NEW.ZAKLAD, 0);\n");
    // This text continues the IF opened above, so nothing may be put between the two fragments. A
    // header that already exists gets WCZYTANO back to 0 whenever another line joins its package.
    if (core::UsesVehicleIssues())
        s += sql("      ELSE\n        UPDATE WYD_POJ SET WCZYTANO = 0 WHERE NR_PACZKI = NEW.NR_PACZKI;\n");
    return s;
}

// Row is OLD or NEW and sign is + or -, so one text both books a line and takes it back. The
// update trigger calls it with OLD and minus, then with NEW and plus. That settles a changed
// quantity and also a line moved to another warehouse, item, batch or period, since each call
// addresses the card of its own row.
QString batchCardChange(const QString& year, const QString& row, const QString& sign) {
    // The batch card of the line's period, warehouse, item and batch takes the
    // quantity as a receipt or an issue; a missing card is made.
    const QString kama = QStringLiteral("KAMA") + year;
    const QString& r = row;
    // ROW_COUNT refers to whichever of the two UPDATEs ran last, so the INSERT test must follow
    // them directly. ROBR 1 is booked as a receipt and anything else as an issue. The sign is also
    // placed before the quantity in the INSERT, so taking back 10 from a card that does not exist
    // creates one with -10. Only a receipt gives the new card a price and a purchase document.
    return QStringLiteral("      IF (") + r + QStringLiteral(".ROBR = 1) THEN\n        UPDATE ") + kama +
           QStringLiteral(" SET PRZYCHODY = COALESCE(PRZYCHODY, 0) ") + sign + u' ' + r +
           QStringLiteral(".ILOSC, DATA = ") + r + QStringLiteral(".DATA_DWP\n        WHERE ROKMC = ") + r +
           QStringLiteral(".ROKMC AND TYPM = 3 AND MAGAZYN = ") + r +
           QStringLiteral(".MAGAZYN AND ASORT = ") + r + QStringLiteral(".ASORT AND PARTIA = ") + r +
           QStringLiteral(".PARTIA;\n      ELSE\n        UPDATE ") + kama +
           QStringLiteral(" SET ROZCHODY = COALESCE(ROZCHODY, 0) ") + sign + u' ' + r +
           QStringLiteral(".ILOSC\n        WHERE ROKMC = ") + r +
           QStringLiteral(".ROKMC AND TYPM = 3 AND MAGAZYN = ") + r +
           QStringLiteral(".MAGAZYN AND ASORT = ") + r + QStringLiteral(".ASORT AND PARTIA = ") + r +
           QStringLiteral(".PARTIA;\n      IF (ROW_COUNT = 0) THEN\n        INSERT INTO ") + kama +
           QStringLiteral(" (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, PRZYCHODY, ROZCHODY, CENA, DOK_ZAK)\n"
                          "        VALUES (") +
           r + QStringLiteral(".ROKMC, 3, ") + r + QStringLiteral(".MAGAZYN, ") + r +
           QStringLiteral(".ASORT, ") + r + QStringLiteral(".PARTIA, ") + r +
           QStringLiteral(".DATA_DWP,\n          IIF(") + r + QStringLiteral(".ROBR = 1, ") + sign + r +
           QStringLiteral(".ILOSC, 0), IIF(") + r + QStringLiteral(".ROBR = 1, 0, ") + sign + r +
           QStringLiteral(".ILOSC),\n          IIF(") + r + QStringLiteral(".ROBR = 1, ") + r +
           QStringLiteral(".CENA, 0), IIF(") + r + QStringLiteral(".ROBR = 1, ") + r +
           QStringLiteral(".NUMFAK, ''));\n");
}

// Reads how the warehouse of the given row handles batches. Only one of the two columns is
// selected, depending on the option, and the other variable stays 0.
QString warehouseModes(const QString& row) {
    // Batch cards (VPARTIE) exist with warehouse batches, batch rows (PARTIE) otherwise.
    const QString column =
        core::UsesWarehouseBatches() ? QStringLiteral("VPARTIE") : QStringLiteral("PARTIE");
    const QString into = core::UsesWarehouseBatches() ? QStringLiteral(":XVP") : QStringLiteral(":XPART");
    // Both variables are zeroed before each read. The update trigger uses this fragment twice, and
    // a warehouse without an entry in KIERUNKI would otherwise inherit the mode of the previous
    // one. With 0 in place the batch blocks are skipped.
    return QStringLiteral("  XVP = 0;\n  XPART = 0;\n  SELECT ") + column +
           QStringLiteral(" FROM KIERUNKI WHERE KIERUNEK = ") + row + QStringLiteral(".MAGAZYN INTO ") +
           into + QStringLiteral(";\n");
}

// The insert, update and delete triggers share these declarations because the fragments they are
// built from expect these exact names.
QString stockVariables() {
    return sql("DECLARE VARIABLE XROBR INTEGER;\n"
               "DECLARE VARIABLE MILO NUMERIC(15,4);\n"
               "DECLARE VARIABLE XDATA DATE;\n"
               "DECLARE VARIABLE XVP SMALLINT;\n"
               "DECLARE VARIABLE XPART SMALLINT;\n");
}

// Copies a new stock line into the registers that depend on it. It runs after the insert, so NEW
// already carries what the BEFORE triggers filled in, such as the ZAKLAD set by biMaga. Most
// copies store the line's KLUCZ, and the update and delete triggers find them again by it.
QString aiMaga(const QString& year, bool kits) {
    QString s = head(QStringLiteral("TRI_AIMAG") + year, QStringLiteral("MAGA") + year,
                     QStringLiteral("AFTER INSERT"), 0) +
                stockVariables();
    if (core::UsesLoyaltyCards()) s += QStringLiteral("DECLARE VARIABLE XSALON VARCHAR(20);\n");
    // IS DISTINCT FROM lets a NULL RF through, where a plain <> would reject it. A line with
    // quantity 0 is accepted if it has a real DATA_DWP; its OBRPOJ row then exists for updMaga to
    // fill once a quantity is entered, as that trigger only updates. The direction is decided by
    // the last matching test: TYPZ, TYPS, RF 122, then the document kind. An issue stores its
    // quantity in IL_WYD, a return in IL_ZWR, and if XROBR is still 0 nothing is written.
    s += sql("BEGIN\n"
             "  -- returnable packaging\n"
             "  IF ((NEW.TYPP = 1 OR NEW.TYPP = 2) AND NEW.RF IS DISTINCT FROM 4 AND NEW.NR_PACZKI > 0\n"
             "      AND (NEW.ILOSC <> 0 OR NEW.DATA_DWP > '1950-12-31')) THEN\n"
             "  BEGIN\n"
             "    XROBR = 0;\n"
             "    IF (NEW.TYPZ = 1) THEN XROBR = 2;\n"
             "    IF (NEW.TYPS = 1) THEN XROBR = 1;\n"
             "    IF (NEW.RF = 122) THEN XROBR = 2;\n"
             "    MILO = NEW.ILOSC;\n"
             "    XDATA = NEW.DATA_DWP;\n") +
         packagingKindRules() +
         sql("    IF (XROBR = 1) THEN\n"
             "      INSERT INTO OBRPOJ (NR_PACZKI, ROKMC, KOD, TRASA, DATA_DOK, NR_WZ, DATA_WZ, NR_ZWR, "
             "ASORT, IL_WYD, IL_ZWR,\n"
             "        ROBR, ROZL, NR_ZAMOW, CENA, KLUCZMAGA, PN, TYPS, ZAKLAD)\n"
             "      VALUES (NEW.NR_PACZKI, NEW.ROKMC, NEW.KOD, NEW.TRASA_LOG, NEW.DATA_FAKTURY,\n"
             "        SUBSTRING(NEW.NUMFAK FROM 1 FOR 20), :XDATA, '', NEW.ASORT, :MILO, 0, 1, 0, "
             "NEW.NR_ZAMOW, NEW.CENA,\n"
             "        NEW.KLUCZ, NEW.PN, NEW.TYPS, NEW.ZAKLAD);\n"
             "    IF (XROBR = 2) THEN\n"
             "      INSERT INTO OBRPOJ (NR_PACZKI, ROKMC, KOD, TRASA, DATA_DOK, NR_WZ, DATA_WZ, NR_ZWR, "
             "ASORT, IL_WYD, IL_ZWR,\n"
             "        ROBR, ROZL, NR_ZAMOW, CENA, KLUCZMAGA, PN, TYPS, ZAKLAD)\n"
             "      VALUES (NEW.NR_PACZKI, NEW.ROKMC, NEW.KOD, NEW.TRASA_LOG, NEW.DATA_FAKTURY,\n"
             "        SUBSTRING(IIF(NEW.FANO = 2, NEW.NUMFAK, NEW.NR_DOK) FROM 1 FOR 20), :XDATA,\n"
             "        SUBSTRING(NEW.NUMFAK FROM 1 FOR 20), NEW.ASORT, 0, :MILO, 2, 0, NEW.NR_ZAMOW, "
             "NEW.CENA,\n"
             "        NEW.KLUCZ, NEW.PN, NEW.TYPS, NEW.ZAKLAD);\n"
             "    IF (XROBR = 1 OR XROBR = 2) THEN\n    BEGIN\n") +
         packagingHeader() + QStringLiteral("    END\n  END\n") + warehouseModes(QStringLiteral("NEW"));
    // With warehouse batches the line is added to the card of its batch, provided the warehouse
    // has mode 2. Otherwise each line with a batch gets its own MAGPART row under the line's
    // KLUCZ. The closing UPDATE comes after that INSERT so that the row just written is marked as
    // closed together with the older rows of the batch.
    if (core::UsesWarehouseBatches())
        s += QStringLiteral("  IF (NEW.TYPM = 1 AND XVP = 2) THEN\n  BEGIN\n") +
             batchCardChange(year, QStringLiteral("NEW"), QStringLiteral("+")) + QStringLiteral("  END\n");
    else
        s += sql("  IF (NEW.TYPM = 1 AND NEW.PARTIA <> '' AND XPART = 1) THEN\n  BEGIN\n"
                 "    INSERT INTO MAGPART (KLUCZ, MAGAZYN, PARTIA, DATA, DATAKONIEC, ASORT, ROBR, ILOSC, "
                 "ILOSC2, NUMFAK, CENA,\n"
                 "      WSK, PN, DATA_WAZNOSCI, WSK_ARCH)\n"
                 "    VALUES (NEW.KLUCZ, NEW.MAGAZYN, NEW.PARTIA, NEW.DATA_DWP, NEW.DATA_DWP, NEW.ASORT, "
                 "NEW.ROBR, NEW.ILOSC,\n"
                 "      NEW.ILOSC2, NEW.NUMFAK, NEW.CENA_NETTO, 0, NEW.PN, NEW.DATA_WAZNOSCI, 0);\n"
                 "    -- a closing position closes the whole batch\n"
                 "    IF (NEW.PN = 4) THEN\n"
                 "      UPDATE MAGPART SET WSK = 1, DATAKONIEC = NEW.DATA_DWP\n"
                 "      WHERE MAGAZYN = NEW.MAGAZYN AND ASORT = NEW.ASORT AND PARTIA = NEW.PARTIA;\n"
                 "  END\n");
    // The text stops right before the value of NR_FAKTURY, the one value that differs between the
    // four inserts below. The second half starts with a comma for the same reason, so exactly one
    // expression must be placed between them.
    const QString advanceCols = QStringLiteral(
        " (KLUCZ, KOD, NR_FAKTURY, DATA_FAKTURY, NUMFAK, ASORT, ILOSC, WARTOSC, WART_BRUTTO, KOD_VAT,\n"
        "      STAWKA_VAT, RF, PN, ROKMC)\n    VALUES (NEW.KLUCZ, NEW.KOD, ");
    const QString advanceVals =
        QStringLiteral(", NEW.DATA_FAKTURY, NEW.NUMFAK, NEW.ASORT, NEW.ILOSC, NEW.WARTOSC,\n"
                       "      NEW.WART_BRUTTO, NEW.KOD_VAT, NEW.STAWKA_VAT, NEW.RF, NEW.PN, NEW.ROKMC);\n");
    // An advance invoice itself (RF 4 for purchases, RF 91 for sales) is filed under its own
    // number. A line with PN 92 is filed under the number in NR_ZAMOW and keeps its own number in
    // NUMFAK, so both kinds can be brought together by NR_FAKTURY. ELSE IF keeps a line that meets
    // both conditions from being written twice with the same KLUCZ.
    s += QStringLiteral(
             "  -- advance invoices\n  IF (NEW.TYPZ = 1 AND NEW.RF = 4) THEN\n    INSERT INTO FAZAL_Z") +
         advanceCols + QStringLiteral("NEW.NUMFAK") + advanceVals +
         QStringLiteral("  ELSE IF (NEW.TYPZ = 1 AND NEW.PN = 92) THEN\n    INSERT INTO FAZAL_Z") +
         advanceCols + QStringLiteral("NEW.NR_ZAMOW") + advanceVals +
         QStringLiteral("  IF (NEW.TYPS = 1 AND NEW.RF = 91) THEN\n    INSERT INTO FAZAL_S") + advanceCols +
         QStringLiteral("NEW.NUMFAK") + advanceVals +
         QStringLiteral("  ELSE IF (NEW.TYPS = 1 AND NEW.PN = 92) THEN\n    INSERT INTO FAZAL_S") +
         advanceCols + QStringLiteral("NEW.NR_ZAMOW") + advanceVals;
    // The card turnover row is written even if the card number is not in KARTA_SK; SALON is then
    // NULL.
    if (core::UsesLoyaltyCards())
        s += sql("  IF (NEW.NR_KSK <> '') THEN\n  BEGIN\n"
                 "    XSALON = NULL;\n"
                 "    SELECT SALON FROM KARTA_SK WHERE NR_KSK = NEW.NR_KSK INTO :XSALON;\n"
                 "    INSERT INTO OBROTY_KSK (KLUCZ, NR_KSK, DATA, NR_PARAGONU, SALON, ASORT, ILOSC, CENA, "
                 "PROCENT_UPUSTU,\n"
                 "      KWOTA_UPUSTU, WARTOSC, WART_BRUTTO, REJ)\n"
                 "    VALUES (NEW.KLUCZ, NEW.NR_KSK, NEW.DATA_FAKTURY, SUBSTRING(NEW.NUMFAK FROM 1 FOR 20), "
                 ":XSALON, NEW.ASORT,\n"
                 "      NEW.ILOSC, NEW.CENA, NEW.PROCENT_UPUSTU, NEW.KWOTA_UPUSTU, NEW.WARTOSC, "
                 "NEW.WART_BRUTTO, NEW.REJ);\n"
                 "  END\n");
    // A receipt of a kit adds an open row with WSK 0, and an issue closes the open rows of the
    // same kit, item and warehouse. The WSK = 0 condition protects rows closed earlier: a kit sold
    // on one invoice keeps that invoice number when another issue follows. Only a line with TYPS 1
    // or 2 records the invoice; other issues just set WSK.
    if (kits)
        s += sql(
            "  IF (NEW.TYPM = 1 AND NEW.ROBR = 1 AND NEW.KOMPLET <> '' AND NEW.FANO = 0) THEN\n"
            "    INSERT INTO KOMPLETY (NR_PACZKI, KLUCZYK, ASORT, KOMPLET, MAGAZYN, ROBR, ILOSC, NUMFAK, "
            "DATA, WSK, ROKMC,\n"
            "      CENA_ZAKUPU, PARTIA, DOK_ZAK, GLAS, NR_ZLEC)\n"
            "    VALUES (NEW.NR_PACZKI, NEW.KLUCZYK, NEW.ASORT, NEW.KOMPLET, NEW.MAGAZYN, NEW.ROBR, "
            "NEW.ILOSC, NEW.NUMFAK,\n"
            "      NEW.DATA_FAKTURY, 0, NEW.ROKMC, NEW.CENA_ZAKUPU, NEW.PARTIA, IIF(NEW.TYPZ = 1, "
            "NEW.NUMFAK, NEW.DOK_ZAK),\n"
            "      NEW.WPW, NEW.NR_ZLEC);\n"
            "  IF (NEW.TYPM = 1 AND NEW.ROBR = 2 AND NEW.KOMPLET <> '' AND (NEW.FANO = 0 OR NEW.FANO >= 90)) "
            "THEN\n"
            "  BEGIN\n"
            "    IF (NEW.TYPS = 1 OR NEW.TYPS = 2) THEN\n"
            "      UPDATE KOMPLETY SET WSK = 1, NR_FAKTURY = NEW.NUMFAK, DATA_FAKTURY = NEW.DATA_FAKTURY\n"
            "      WHERE KOMPLET = NEW.KOMPLET AND ASORT = NEW.ASORT AND MAGAZYN = NEW.MAGAZYN AND WSK = 0;\n"
            "    ELSE\n"
            "      UPDATE KOMPLETY SET WSK = 1\n"
            "      WHERE KOMPLET = NEW.KOMPLET AND ASORT = NEW.ASORT AND MAGAZYN = NEW.MAGAZYN AND WSK = 0;\n"
            "  END\n");
    return s + QStringLiteral("END");
}

// Carries a changed stock line over to the dependent registers. A value of -1 in TYPP, TYPZ, TYPS
// or TYPM means the line was cancelled in that register, and each section then removes its own
// rows. Rows are looked up by NEW.KLUCZ, so an update must not change the key of the line, or its
// old rows would no longer be found.
QString updMaga(const QString& year, bool kits) {
    // A negative quantity reverses the direction and is stored without its sign: a sales line with
    // -3 becomes a return of 3. The column of the current direction is set to 0 first, because the
    // later UPDATE is skipped when the new quantity is 0. Going from 5 to 0 on an issue therefore
    // leaves IL_WYD at 0, and going from 5 to 8 passes through 0 to 8.
    QString s = head(QStringLiteral("TR_MG") + year, QStringLiteral("MAGA") + year,
                     QStringLiteral("AFTER UPDATE"), 0) +
                stockVariables() +
                sql("BEGIN\n"
                    "  -- returnable packaging\n"
                    "  IF (NEW.TYPP = -1) THEN\n"
                    "    DELETE FROM OBRPOJ WHERE KLUCZMAGA = NEW.KLUCZ;\n"
                    "  ELSE IF ((NEW.TYPP = 1 OR NEW.TYPP = 2) AND NEW.RF IS DISTINCT FROM 4 AND "
                    "NEW.NR_PACZKI > 0) THEN\n"
                    "  BEGIN\n"
                    "    XROBR = 0;\n"
                    "    IF (NEW.TYPZ = 1) THEN XROBR = IIF(NEW.ILOSC < 0, 1, 2);\n"
                    "    IF (NEW.TYPS = 1) THEN XROBR = IIF(NEW.ILOSC < 0, 2, 1);\n"
                    "    MILO = ABS(NEW.ILOSC);\n"
                    "    XDATA = NEW.DATA_DWP;\n") +
                packagingKindRules() +
                sql("    IF (OLD.ILOSC <> 0) THEN\n"
                    "    BEGIN\n"
                    "      IF (XROBR = 1) THEN UPDATE OBRPOJ SET IL_WYD = 0 WHERE KLUCZMAGA = NEW.KLUCZ;\n"
                    "      IF (XROBR = 2) THEN UPDATE OBRPOJ SET IL_ZWR = 0 WHERE KLUCZMAGA = NEW.KLUCZ;\n"
                    "    END\n");
    // This stands before the quantity test so that WCZYTANO is also reset when the line's quantity
    // drops to 0.
    if (core::UsesVehicleIssues())
        s += sql("    IF (NEW.RODZ_DOK = 'WYPO' OR NEW.RODZ_DOK = 'ZWPO') THEN\n"
                 "      UPDATE WYD_POJ SET WCZYTANO = 0 WHERE NR_PACZKI = NEW.NR_PACZKI;\n");
    // The IIF expressions write the quantity only into the column of the current direction and
    // leave the other as it is. The two advance-invoice deletes are outside the packaging block,
    // so they work for lines without packaging too.
    s += sql("    IF (NEW.ILOSC <> 0) THEN\n"
             "      UPDATE OBRPOJ SET ASORT = NEW.ASORT, DATA_DOK = NEW.DATA_FAKTURY, DATA_WZ = :XDATA,\n"
             "        NR_ZAMOW = NEW.NR_ZAMOW, CENA = NEW.CENA, TRASA = NEW.TRASA_LOG,\n"
             "        IL_WYD = IIF(:XROBR = 1, :MILO, IL_WYD), IL_ZWR = IIF(:XROBR = 2, :MILO, IL_ZWR)\n"
             "      WHERE KLUCZMAGA = NEW.KLUCZ;\n"
             "  END\n"
             "  -- a cancelled line gives up its advance-invoice row\n"
             "  IF (NEW.TYPZ = -1) THEN DELETE FROM FAZAL_Z WHERE KLUCZ = NEW.KLUCZ;\n"
             "  IF (NEW.TYPS = -1) THEN DELETE FROM FAZAL_S WHERE KLUCZ = NEW.KLUCZ;\n");
    // The old line is taken off its card and the new one is booked, each under its own guard and
    // with the mode of its own warehouse. For a receipt changed from 10 to 7, a card at 100 goes
    // to 90 and then to 97. A cancelled line has NEW.TYPM -1, so only the subtraction takes place.
    if (core::UsesWarehouseBatches()) {
        s += warehouseModes(QStringLiteral("OLD")) +
             QStringLiteral("  IF (OLD.TYPM = 1 AND XVP = 2) THEN\n  BEGIN\n") +
             batchCardChange(year, QStringLiteral("OLD"), QStringLiteral("-")) + QStringLiteral("  END\n") +
             warehouseModes(QStringLiteral("NEW")) +
             QStringLiteral("  IF (NEW.TYPM = 1 AND XVP = 2) THEN\n  BEGIN\n") +
             batchCardChange(year, QStringLiteral("NEW"), QStringLiteral("+")) + QStringLiteral("  END\n");
    } else {
        // A cancelled line deletes its own MAGPART row, and if it was the closing position it
        // first reopens the batch by setting WSK to 0 on all its rows. Any other change rewrites
        // the row but leaves WSK and DATAKONIEC alone, so editing a line does not reopen a closed
        // batch.
        s += warehouseModes(QStringLiteral("NEW")) +
             sql("  IF (NEW.PARTIA <> '' AND XPART = 1) THEN\n  BEGIN\n"
                 "    IF (NEW.TYPM = -1) THEN\n    BEGIN\n"
                 "      IF (NEW.PN = 4) THEN\n"
                 "        UPDATE MAGPART SET WSK = 0 WHERE MAGAZYN = NEW.MAGAZYN AND ASORT = NEW.ASORT AND "
                 "PARTIA = NEW.PARTIA;\n"
                 "      DELETE FROM MAGPART WHERE KLUCZ = NEW.KLUCZ;\n"
                 "    END\n"
                 "    ELSE IF (NEW.TYPM = 1) THEN\n"
                 "      UPDATE MAGPART SET MAGAZYN = NEW.MAGAZYN, PARTIA = NEW.PARTIA, DATA = NEW.DATA_DWP, "
                 "ASORT = NEW.ASORT,\n"
                 "        ROBR = NEW.ROBR, ILOSC = NEW.ILOSC, ILOSC2 = NEW.ILOSC2, NUMFAK = NEW.NUMFAK, CENA "
                 "= NEW.CENA_NETTO,\n"
                 "        PN = NEW.PN, DATA_WAZNOSCI = NEW.DATA_WAZNOSCI\n"
                 "      WHERE KLUCZ = NEW.KLUCZ;\n"
                 "  END\n");
    }
    // The card turnover row is removed here only when the sale is cancelled.
    if (core::UsesLoyaltyCards())
        s += sql("  IF (NEW.TYPS = -1 AND NEW.NR_KSK <> '') THEN DELETE FROM OBROTY_KSK WHERE KLUCZ = "
                 "NEW.KLUCZ;\n");
    // Cancelling a sale opens the kit again. The match on NR_FAKTURY = OLD.NUMFAK limits this to
    // rows closed by that very invoice, and 1899-12-30 is written as the date meaning none.
    if (kits)
        s += sql("  IF (OLD.TYPS = 1 AND NEW.TYPS = -1 AND NEW.TYPM = -1 AND NEW.KOMPLET <> '' AND NEW.FANO "
                 "= 0) THEN\n"
                 "    UPDATE KOMPLETY SET WSK = 0, NR_FAKTURY = '', DATA_FAKTURY = '1899-12-30'\n"
                 "    WHERE KOMPLET = NEW.KOMPLET AND ASORT = NEW.ASORT AND NR_FAKTURY = OLD.NUMFAK;\n");
    return s + QStringLiteral("END");
}

// Removes what the insert and update triggers wrote for the line. Only OLD exists in a delete
// trigger, so each key and condition is taken from it.
QString delMaga(const QString& year, bool kits) {
    // The <> 0 tests also admit lines already cancelled with -1. updMaga has removed their advance
    // rows by then, and the repeated DELETE simply finds nothing.
    QString s = head(QStringLiteral("TRI_ADMAG") + year, QStringLiteral("MAGA") + year,
                     QStringLiteral("AFTER DELETE"), 0) +
                stockVariables() +
                sql("BEGIN\n"
                    "  DELETE FROM FIFORMAGA WHERE KLUCZMAGA = OLD.KLUCZ;\n"
                    "  IF (OLD.TYPZ <> 0) THEN DELETE FROM FAZAL_Z WHERE KLUCZ = OLD.KLUCZ;\n"
                    "  IF (OLD.TYPS <> 0) THEN DELETE FROM FAZAL_S WHERE KLUCZ = OLD.KLUCZ;\n");
    if (core::UsesLoyaltyCards())
        s += sql("  IF (OLD.NR_KSK <> '') THEN DELETE FROM OBROTY_KSK WHERE KLUCZ = OLD.KLUCZ;\n");
    // Kit rows are removed by KLUCZYK, the value aiMaga copied from the receipt line. Lines with
    // KIERUNEK 'NKO' qualify without a kit code.
    if (kits)
        s += sql(
            "  IF (OLD.TYPM = 1 AND ((OLD.TYPZ = 1 AND OLD.KOMPLET <> '') OR OLD.KIERUNEK = 'NKO')) THEN\n"
            "    DELETE FROM KOMPLETY WHERE KLUCZYK = OLD.KLUCZYK;\n");
    // Lines with TYPP -1 are not covered because updMaga deleted their OBRPOJ rows at the moment
    // of cancelling.
    s += sql("  IF (OLD.TYPP = 1 OR OLD.TYPP = 2) THEN DELETE FROM OBRPOJ WHERE KLUCZMAGA = OLD.KLUCZ;\n");
    // The package header itself stays, since other lines may share it; only WCZYTANO goes back to
    // 0.
    if (core::UsesVehicleIssues())
        s += sql("  IF (OLD.RODZ_DOK = 'WYPO' OR OLD.RODZ_DOK = 'ZWPO') THEN\n"
                 "    UPDATE WYD_POJ SET WCZYTANO = 0 WHERE NR_PACZKI = OLD.NR_PACZKI;\n");
    s += warehouseModes(QStringLiteral("OLD"));
    // The TYPM = 1 guard prevents a double subtraction: updMaga already took a cancelled line off
    // its card, so deleting it later must not do so again. In the other mode, deleting a closing
    // position reopens the batch before the line's own row goes.
    if (core::UsesWarehouseBatches())
        s += QStringLiteral("  IF (OLD.TYPM = 1 AND XVP = 2) THEN\n  BEGIN\n") +
             batchCardChange(year, QStringLiteral("OLD"), QStringLiteral("-")) + QStringLiteral("  END\n");
    else
        s += sql("  IF (OLD.PARTIA <> '' AND XPART = 1) THEN\n  BEGIN\n"
                 "    IF (OLD.PN = 4) THEN\n"
                 "      UPDATE MAGPART SET WSK = 0 WHERE MAGAZYN = OLD.MAGAZYN AND ASORT = OLD.ASORT AND "
                 "PARTIA = OLD.PARTIA;\n"
                 "    DELETE FROM MAGPART WHERE KLUCZ = OLD.KLUCZ;\n"
                 "  END\n");
    return s + QStringLiteral("END");
}

// The stock lines' key trigger as the schema engine makes it.
QString stockKeyTrigger(const QString& year) {
    // The text is trimmed before the test, so white space after the final # does not hide it. One
    // trailing # is cut off, because the trigger is run here as a single statement and not as part
    // of a script.
    QString s = TdmStartBazy::KeyTriggerScript(QStringLiteral("MAGA") + year).trimmed();
    if (s.endsWith(u'#')) s.chop(1);
    return s.trimmed();
}

// ---- orders ----

QString dispatchInsert() {
    // This option decides three things in the trigger: whether orders with TYP 4 and up are left
    // out, which extra columns are filled, and whether DATA on the board means the order date or
    // the delivery date. dispatchUpdate reads the same option, and the two must agree on the
    // meaning of DATA.
    const bool keepsDate = core::DispatchKeepsOrderDate();
    QString s =
        head(QStringLiteral("TRI_AIZZAM"), QStringLiteral("ZZAMSPRZ"), QStringLiteral("AFTER INSERT"), 0) +
        sql("DECLARE VARIABLE XKOD INTEGER;\n"
            "DECLARE VARIABLE XNR_KOL INTEGER;\n"
            "DECLARE VARIABLE XODL NUMERIC(15,4);\n"
            "BEGIN\n");
    // The test precedes every lookup, so orders with TYP 4 or more get no row on the board.
    if (!keepsDate) s += QStringLiteral("  IF (NEW.TYP >= 4) THEN EXIT;\n");
    // The recipient KODP takes precedence over the customer KOD: with KODP 0 or NULL and KOD 15
    // the lookup uses 15. Route order and distance start at 0 so that a customer without a KARTOD
    // row puts 0 on the board instead of failing.
    s += sql("  XKOD = IIF(NEW.KODP > 0, NEW.KODP, NEW.KOD);\n"
             "  XNR_KOL = 0;\n  XODL = 0;\n"
             "  SELECT NR_KOL_TRA, ODLEGLOSC FROM KARTOD WHERE KOD = :XKOD INTO :XNR_KOL, :XODL;\n"
             "  INSERT INTO DYSPONENT (NR_PACZKI, DATA_WPISU, MAGAZYN, TRASA, NR_KOL_TRA, KOD, NR_ZAMOW, "
             "SZT_ZAM, ILOSC_ZAM,\n"
             "    GODZ_DOST1, GODZ_DOST2, PRIORYTET, KODP, SZT_WYD, ILOSC_WYD, ILOSC_VER, ILE_POJ, ILE_POJW, "
             "WSK, STATUS,\n"
             "    NR_BILETU, TYPM, WYSLANE, NR_REJ, GODZ_START, DATA, NUMFAK");
    // The extra columns come after DATA and NUMFAK, and the VALUES list below has to end in the
    // same order. A column added to one branch needs its value in the same branch further down.
    if (keepsDate)
        s += QStringLiteral(", TERMIN_DOSTAWY");
    else
        s += QStringLiteral(", AWIZACJA, ODLEGLOSC");
    s += sql(")\n  VALUES (NEW.NR_PACZKI, CURRENT_TIMESTAMP, NEW.MAGAZYN, NEW.TRASA_LOG, :XNR_KOL, NEW.KOD, "
             "NEW.NR_ZAMOW,\n"
             "    NEW.ILOSC2, NEW.ILOSC, NEW.GODZ_DOST1, NEW.GODZ_DOST2, NEW.PRIORYTET, NEW.KODP, 0, 0, 0, "
             "0, 0, 0, 0,\n"
             "    0, 0, 0, '', '', ");
    // The first two values go to DATA and NUMFAK. With the order date kept, DATA takes NEW.DATA
    // and the delivery date has its own column; otherwise DATA takes TERMIN_DOSTAWY, followed by
    // the document number if the option asks for it.
    if (keepsDate)
        s += QStringLiteral("NEW.DATA, '', NEW.TERMIN_DOSTAWY");
    else
        s += QStringLiteral("NEW.TERMIN_DOSTAWY, ") +
             (core::DispatchCarriesDocumentNumber() ? QStringLiteral("NEW.NR_DOK") : QStringLiteral("''")) +
             QStringLiteral(", NEW.AWIZACJA, :XODL");
    return s + QStringLiteral(");\nEND");
}

// Copies a changed order to its board row, found by NR_PACZKI. There is no test of TYP here: an
// order that dispatchInsert left out has no row, so the UPDATE matches nothing and none is
// created.
QString dispatchUpdate() {
    const bool keepsDate = core::DispatchKeepsOrderDate();
    QString s =
        head(QStringLiteral("TRI_AUZZAM"), QStringLiteral("ZZAMSPRZ"), QStringLiteral("AFTER UPDATE"), 0) +
        sql("DECLARE VARIABLE XKOD INTEGER;\n"
            "DECLARE VARIABLE XNR_KOL INTEGER;\n"
            "DECLARE VARIABLE XODL NUMERIC(15,4);\n"
            "BEGIN\n"
            "  XKOD = IIF(NEW.KODP > 0, NEW.KODP, NEW.KOD);\n"
            "  XNR_KOL = 0;\n  XODL = 0;\n"
            "  SELECT NR_KOL_TRA, ODLEGLOSC FROM KARTOD WHERE KOD = :XKOD INTO :XNR_KOL, :XODL;\n"
            "  UPDATE DYSPONENT SET MAGAZYN = NEW.MAGAZYN, TRASA = NEW.TRASA_LOG, KOD = NEW.KOD,\n");
    s += keepsDate
             ? QStringLiteral("    DATA = NEW.DATA, TERMIN_DOSTAWY = NEW.TERMIN_DOSTAWY,\n")
             : QStringLiteral("    DATA = NEW.TERMIN_DOSTAWY, ODLEGLOSC = :XODL, AWIZACJA = NEW.AWIZACJA,\n");
    // Only data owned by the order is in the list. The issued quantities, WSK, STATUS and ticket
    // number are left out, so correcting an order does not wipe the progress recorded on the
    // board.
    return s + sql("    NR_KOL_TRA = :XNR_KOL, SZT_ZAM = NEW.ILOSC2, ILOSC_ZAM = NEW.ILOSC, GODZ_DOST1 = "
                   "NEW.GODZ_DOST1,\n"
                   "    GODZ_DOST2 = NEW.GODZ_DOST2, PRIORYTET = NEW.PRIORYTET, KODP = NEW.KODP\n"
                   "  WHERE NR_PACZKI = NEW.NR_PACZKI;\n"
                   "END");
}

// Builds one of two triggers on the order lines: with update set, the log of changes, otherwise
// the log of deletions. Both write to LOG_ZAMSPRZ through the row helper below.
QString orderLog(bool update) {
    static const QStringList c =
        cols("NR_PACZKI ROKMC KOD NR_ZAMOW DATA TERMIN_DOSTAWY ASORT ILOSC CENA PROCENT_UPUSTU "
             "INFO1 ID_AKCJI");
    // The same list supplies the column names and, through values(), the prefixed values, so the
    // two cannot drift apart. The remark is put between quotes as it stands and must not contain
    // an apostrophe.
    auto row = [](const QStringList& columns, const QString& remark, const QString& prefix,
                  const QString& id) {
        return QStringLiteral("    INSERT INTO LOG_ZAMSPRZ (ID, OPERATOR, KIEDY, UWAGI, ") +
               columns.join(QStringLiteral(", ")) + QStringLiteral(")\n    VALUES (") + id +
               QStringLiteral(", ") + kUser + QStringLiteral(", CURRENT_TIMESTAMP, '") + remark +
               QStringLiteral("', ") + values(prefix, columns) + QStringLiteral(");\n");
    };
    if (!update) {
        // The log row of a deletion leaves out INFO1; removing it from the copied list drops both
        // the column and its value.
        QStringList d = c;
        d.removeAll(QStringLiteral("INFO1"));
        return head(QStringLiteral("TRI_ADELZAMSPRZ"), QStringLiteral("ZAMSPRZ"),
                    QStringLiteral("AFTER DELETE"), 0) +
               QStringLiteral("BEGIN\n") +
               row(d, QStringLiteral("SKASOWANO"), QStringLiteral("OLD"),
                   QStringLiteral("GEN_ID(GNKL_ZAMSPRZ, 1)")) +
               QStringLiteral("END");
    }
    // A change writes two rows, the old state marked BYLO and the new one marked TERAZ JEST. The
    // number is drawn once into XID because each GEN_ID call moves the generator on, and the
    // shared ID is what pairs the rows. NR_PACZKI, ROKMC and ID_AKCJI are logged but not compared,
    // so a change in these alone leaves no trace.
    return head(QStringLiteral("TRI_UPDZAMSPRZ"), QStringLiteral("ZAMSPRZ"), QStringLiteral("AFTER UPDATE"),
                1) +
           QStringLiteral("DECLARE VARIABLE XID INTEGER;\nBEGIN\n  IF ") +
           anyChanged(cols("KOD NR_ZAMOW DATA TERMIN_DOSTAWY CENA ILOSC ASORT PROCENT_UPUSTU INFO1")) +
           QStringLiteral(" THEN\n  BEGIN\n    XID = GEN_ID(GNKL_ZAMSPRZ, 1);\n") +
           row(c, QStringLiteral("BYLO"), QStringLiteral("OLD"), QStringLiteral(":XID")) +
           row(c, QStringLiteral("TERAZ JEST"), QStringLiteral("NEW"), QStringLiteral(":XID")) +
           QStringLiteral("  END\nEND");
}

// ---- item prices ----

QString priceHistoryPart(const QString& n, const QString& table, bool withOperator, bool matchByValue,
                         bool onlyNewValue) {
    // The change date is cast to a plain date, so the time of day cannot split one day's price
    // into several history rows.
    const QString cena = QStringLiteral("NEW.CENA_") + n,
                  date = QStringLiteral("CAST(NEW.DATAZMIA_") + n + QStringLiteral(" AS DATE)");
    // No history is written without a change date later than the zero date and a price other than
    // 0. A NULL in either one also fails the condition.
    QString s = QStringLiteral("  IF (NEW.DATAZMIA_") + n + QStringLiteral(" > '1899-12-30' AND ") + cena +
                QStringLiteral(" <> 0) THEN\n  BEGIN\n");
    QString indent = QStringLiteral("    ");
    // This guard skips a price already recorded for the item and day. If 10 and 12 are both on
    // file for a date and the card goes from 10 to 12, the UPDATE below would turn the row with 10
    // into a second 12.
    if (onlyNewValue) {
        s += QStringLiteral("    IF (NOT EXISTS (SELECT 1 FROM ") + table +
             QStringLiteral(" WHERE ASORT = NEW.ASORT AND DATA = ") + date + QStringLiteral(" AND CENA = ") +
             cena + QStringLiteral(")) THEN\n    BEGIN\n");
        indent = QStringLiteral("      ");
    }
    s += indent + QStringLiteral("UPDATE ") + table + QStringLiteral(" SET CENA = ") + cena;
    if (withOperator)
        s += QStringLiteral(", OPERATOR = ") + kUser + QStringLiteral(", DATA_WPISU = CURRENT_TIMESTAMP");
    s += QStringLiteral("\n") + indent + QStringLiteral("WHERE ASORT = NEW.ASORT AND DATA = ") + date;
    // Without this condition there is one price per item and day, and a later change overwrites
    // it. With it, only the row holding the previous price is replaced, so one day can keep
    // several prices.
    if (matchByValue) s += QStringLiteral(" AND CENA = OLD.CENA_") + n;
    // If the UPDATE found no row, the price is inserted. ROW_COUNT holds the result of the last
    // statement, so nothing may come between the two.
    s += QStringLiteral(";\n") + indent + QStringLiteral("IF (ROW_COUNT = 0) THEN\n") + indent +
         QStringLiteral("  INSERT INTO ") + table +
         (withOperator ? QStringLiteral(" (ASORT, DATA, CENA, OPERATOR, DATA_WPISU) VALUES (NEW.ASORT, ")
                       : QStringLiteral(" (ASORT, DATA, CENA) VALUES (NEW.ASORT, ")) +
         date + QStringLiteral(", ") + cena +
         (withOperator ? QStringLiteral(", ") + kUser + QStringLiteral(", CURRENT_TIMESTAMP);\n")
                       : QStringLiteral(");\n"));
    if (onlyNewValue) s += QStringLiteral("    END\n");
    return s + QStringLiteral("  END\n");
}

// Puts together the update trigger of the item cards from up to four independent parts. If none
// applies, the body is an empty BEGIN and END, which is still a valid trigger.
QString priceHistory(core::TdmBazaFB& dm, const QString& year) {
    const QString kartas = QStringLiteral("KARTAS") + year;
    const QString registered = GlobalPriceNumber(dm, QStringLiteral("NrCenyEwid"));
    const QString purchase = GlobalPriceNumber(dm, QStringLiteral("NrCenyZak"));
    QString s = head(QStringLiteral("TR_UPKARTAS") + year, kartas, QStringLiteral("AFTER UPDATE"), 0) +
                QStringLiteral("BEGIN\n");
    // Calling cardPriceNumbers with a one-element list serves as a test: the result is empty when
    // the configured number is blank or its columns are not in the table, and the part is then
    // left out.
    if (!cardPriceNumbers(dm, year, {registered}).isEmpty())
        s += priceHistoryPart(registered, QStringLiteral("CENYEWID"), true,
                              core::MatchesRegisteredPriceByValue(), false);
    if (!cardPriceNumbers(dm, year, {purchase}).isEmpty())
        s += priceHistoryPart(purchase, QStringLiteral("CENYZAKUPU"), false,
                              core::MatchesPurchasePriceByValue(), core::MatchesPurchasePriceByValue());
    // IS DISTINCT FROM also notices a change from or to NULL, which a plain <> would miss.
    if (core::LogsPriceNineChanges() && !cardPriceNumbers(dm, year, {QStringLiteral("9")}).isEmpty())
        s += QStringLiteral(
                 "  IF (OLD.CENA_9 IS DISTINCT FROM NEW.CENA_9) THEN\n"
                 "    INSERT INTO LOG_CENY (ASORT, NRCENY, CENA, OLD_CENA, DATAZMIANY, OPERATOR, KIEDY)\n"
                 "    VALUES (NEW.ASORT, '9', NEW.CENA_9, OLD.CENA_9, NEW.DATAZMIA_9, ") +
             kUser + QStringLiteral(", CURRENT_TIMESTAMP);\n");
    // A changed item code is queued as two entries, the old code with status 3 and the new one
    // with status 1, because one entry can name only one ID. Any other update adds an entry with
    // status 2, but only if the queue has none for that ID, so repeated saves of an item do not
    // pile up.
    if (changeQueue())
        s += QStringLiteral("  IF (OLD.ASORT IS DISTINCT FROM NEW.ASORT) THEN\n  BEGIN\n"
                            "    INSERT INTO ZMIANY_ELSE (TABELA, ID, STATUS, CZAS) VALUES ('") +
             kartas +
             QStringLiteral("', OLD.ASORT, 3, CURRENT_TIMESTAMP);\n    INSERT INTO ZMIANY_ELSE (TABELA, ID, "
                            "STATUS, CZAS) VALUES ('") +
             kartas +
             QStringLiteral("', NEW.ASORT, 1, CURRENT_TIMESTAMP);\n  END\n"
                            "  ELSE IF (NOT EXISTS (SELECT 1 FROM ZMIANY_ELSE WHERE ID = NEW.ASORT)) THEN\n"
                            "    INSERT INTO ZMIANY_ELSE (TABELA, ID, STATUS, CZAS) VALUES ('") +
             kartas + QStringLiteral("', NEW.ASORT, 2, CURRENT_TIMESTAMP);\n");
    return s + QStringLiteral("END");
}

// ---- loyalty cards ----

QString salesWithCard() {
    // The sale is added to SUMA_BRUTTO first and the card is read afterwards, so the thresholds
    // count this sale too. They are read in ascending order and the last one reached wins: with 2
    // from 100 and 5 from 500, a sum of 600 gives 5. On a card of type 1 the discount KWOTA can
    // only rise and the validity can only be extended. Types 2, 3 and 4 are blocked after the
    // sale, and type 4 also has its sum set back to KWOTA. A card not found in KARTA_SK leaves
    // XFOUND at 0 and ends the work.
    return head(QStringLiteral("TRI_AINSREJSPRZ"), QStringLiteral("REJSPRZ"), QStringLiteral("AFTER INSERT"),
                6) +
           sql("DECLARE VARIABLE XFOUND INTEGER;\n"
               "DECLARE VARIABLE XTYP INTEGER;\n"
               "DECLARE VARIABLE XSUMA NUMERIC(15,4);\n"
               "DECLARE VARIABLE XDATA_ZAK DATE;\n"
               "DECLARE VARIABLE XKWOTA NUMERIC(15,4);\n"
               "DECLARE VARIABLE XWAZNA DATE;\n"
               "DECLARE VARIABLE XTERM INTEGER;\n"
               "DECLARE VARIABLE XPROC NUMERIC(15,4);\n"
               "DECLARE VARIABLE XRABAT NUMERIC(15,4);\n"
               "BEGIN\n"
               "  IF (NEW.NR_KSK <> '') THEN\n  BEGIN\n"
               "    UPDATE KARTA_SK SET SUMA_BRUTTO = COALESCE(SUMA_BRUTTO, 0) + COALESCE(NEW.WARTOSC, 0)\n"
               "    WHERE NR_KSK = NEW.NR_KSK;\n"
               "    XFOUND = 0;\n"
               "    SELECT 1, TYP, SUMA_BRUTTO, DATA_ZAK, KWOTA, DATA_WAZNOSCI, TERM_DNI FROM KARTA_SK WHERE "
               "NR_KSK = NEW.NR_KSK\n"
               "    INTO :XFOUND, :XTYP, :XSUMA, :XDATA_ZAK, :XKWOTA, :XWAZNA, :XTERM;\n"
               "    -- a card bought later than the invoice only accumulates the sale\n"
               "    IF (XFOUND = 1 AND (XDATA_ZAK IS NULL OR NEW.DATA_FAKTURY >= XDATA_ZAK)) THEN\n    "
               "BEGIN\n"
               "      IF (XTYP = 1) THEN\n      BEGIN\n"
               "        XPROC = 0;\n"
               "        FOR SELECT RABAT FROM PROGI_KSK WHERE KWOTA_OD <= :XSUMA ORDER BY KWOTA_OD INTO "
               ":XRABAT DO\n"
               "          XPROC = XRABAT;\n"
               "        IF (XPROC > COALESCE(XKWOTA, 0)) THEN XKWOTA = XPROC;\n"
               "        IF (XWAZNA IS NULL OR XWAZNA < NEW.DATA_FAKTURY + COALESCE(XTERM, 0)) THEN\n"
               "          XWAZNA = NEW.DATA_FAKTURY + COALESCE(XTERM, 0);\n"
               "        UPDATE KARTA_SK SET KWOTA = :XKWOTA, DATA_ZAK = NEW.DATA_FAKTURY, DATA_WAZNOSCI = "
               ":XWAZNA\n"
               "        WHERE NR_KSK = NEW.NR_KSK;\n"
               "      END\n"
               "      ELSE IF (XTYP = 2 OR XTYP = 3) THEN\n"
               "        UPDATE KARTA_SK SET BLOKADA = 1, DATA_WAZNOSCI = NEW.DATA_FAKTURY WHERE NR_KSK = "
               "NEW.NR_KSK;\n"
               "      ELSE IF (XTYP = 4) THEN\n"
               "        UPDATE KARTA_SK SET BLOKADA = 1, DATA_WAZNOSCI = NEW.DATA_FAKTURY, SUMA_BRUTTO = "
               "KWOTA, BRUTTO_IN = 0\n"
               "        WHERE NR_KSK = NEW.NR_KSK;\n"
               "    END\n"
               "  END\n"
               "END");
}

// Logs only a change of KWOTA on cards of type 1. Sales that merely raise the sum are not logged,
// while a higher discount set by salesWithCard is, since its UPDATE fires this trigger. The log
// key is drawn from the GNKL_MAGA generator.
QString cardLog() {
    return head(QStringLiteral("TRI_UPDKARTA_SK"), QStringLiteral("KARTA_SK"), QStringLiteral("AFTER UPDATE"),
                1) +
           QStringLiteral(
               "BEGIN\n  IF (NEW.TYP = 1 AND OLD.KWOTA IS DISTINCT FROM NEW.KWOTA) THEN\n"
               "    INSERT INTO LOG_KSK (KLUCZ, NR_KSK, TYP, KIEDY, OPERATOR, SALDO, RABAT, OLDRABAT)\n"
               "    VALUES (GEN_ID(GNKL_MAGA, 1), NEW.NR_KSK, 1, CURRENT_DATE, ") +
           kUser + QStringLiteral(", NEW.SUMA_BRUTTO, NEW.KWOTA, OLD.KWOTA);\nEND");
}

// SALDO is derived at each update of a card, so a value written to it directly is replaced: 120 in
// SUMA_BRUTTO and 30 in BRUTTO_IN give 150. Doing it before the update avoids a second UPDATE,
// which would fire the card triggers again.
QString cardBalance() {
    return head(QStringLiteral("TRI_BUPDKARTA_SK"), QStringLiteral("KARTA_SK"),
                QStringLiteral("BEFORE UPDATE"), 2) +
           QStringLiteral(
               "BEGIN\n  NEW.SALDO = COALESCE(NEW.SUMA_BRUTTO, 0) + COALESCE(NEW.BRUTTO_IN, 0);\nEND");
}

// Sets WSK_ARCH to 0 whatever the insert supplied. With stamp set, the entry time and the user are
// overwritten as well. stockLineAndOrderTriggers replaces pieces of the returned text, so the
// wording and spacing of these lines have to match what it searches for.
QString archiveFlagOnInsert(const QString& name, const QString& table, bool stamp) {
    QString s = head(name, table, QStringLiteral("BEFORE INSERT"), -1) +
                QStringLiteral("BEGIN\n  NEW.WSK_ARCH = 0;\n");
    if (stamp)
        s += QStringLiteral("  NEW.DATA_WPISU = CURRENT_TIMESTAMP;\n  NEW.OPERATOR = ") + kUser +
             QStringLiteral(";\n");
    return s + QStringLiteral("END");
}

QString productionTask(const QString& year) {
    // The table names are fixed when the trigger is built. It keeps writing to the tables of this
    // year until it is made again for another one.
    const QString maga = QStringLiteral("MAGA") + year, kama = QStringLiteral("KAMA") + year;
    // The period is built from the document date with the month padded to two digits, so 5 March
    // 2024 gives 2024.03. XPACZKA is cleared first, and as MAX returns NULL when nothing matches,
    // NULL means that a header is needed. The insert into the stock lines fires their own triggers
    // too. The item card updated at the end has TYPM 1, apart from the batch cards with TYPM 3,
    // and is inserted when neither UPDATE found it.
    return head(QStringLiteral("TRI_AINS_ABACO"), QStringLiteral("ABACO"), QStringLiteral("AFTER INSERT"),
                6) +
           sql("DECLARE VARIABLE XROBR INTEGER;\n"
               "DECLARE VARIABLE XMAG VARCHAR(8);\n"
               "DECLARE VARIABLE XKIER VARCHAR(8);\n"
               "DECLARE VARIABLE XROKMC VARCHAR(7);\n"
               "DECLARE VARIABLE XPACZKA INTEGER;\n"
               "DECLARE VARIABLE XLP INTEGER;\n"
               "BEGIN\n"
               "  IF (NEW.TYP = 'PW') THEN\n  BEGIN\n    XROBR = 1;\n    XMAG = NEW.DOKAD;\n    XKIER = "
               "NEW.SKAD;\n  END\n"
               "  ELSE IF (NEW.TYP = 'RW') THEN\n  BEGIN\n    XROBR = 2;\n    XMAG = NEW.SKAD;\n    XKIER = "
               "NEW.DOKAD;\n  END\n"
               "  ELSE EXIT;\n"
               "  XROKMC = EXTRACT(YEAR FROM NEW.DATA_DOK) || '.' || LPAD(EXTRACT(MONTH FROM NEW.DATA_DOK), "
               "2, '0');\n"
               "  XPACZKA = NULL;\n"
               "  SELECT MAX(NR_PACZKI) FROM REJMAG WHERE ROKMC = :XROKMC AND MAGAZYN = :XMAG AND NUMFAK = "
               "NEW.NR_ZADANIA\n"
               "    AND RODZ_DOK = NEW.TYP AND DATA_DWP = NEW.DATA_DOK AND ROBR = :XROBR INTO :XPACZKA;\n"
               "  IF (XPACZKA IS NULL) THEN\n  BEGIN\n"
               "    XPACZKA = GEN_ID(GEN_KLUCZYK, 1);\n"
               "    XLP = 1;\n"
               "    INSERT INTO REJMAG (NR_PACZKI, ROKMC, MAGAZYN, KIERUNEK, ROBR, NUMFAK, RODZ_DOK, "
               "DATA_DWP, LP_REJ, NR_PACZKI2,\n"
               "      FANO, WARTOSC, ANUL, ZATWIERDZ, WYBOR, NUMPOFAK, NR_DOK, NR_ZAMOW, OPERATOR, "
               "DATA_FAKOR, DATA_WPISU, ILOSC,\n"
               "      TRESC, KOMPUTER)\n"
               "    VALUES (:XPACZKA, :XROKMC, :XMAG, :XKIER, :XROBR, NEW.NR_ZADANIA, NEW.TYP, NEW.DATA_DOK, "
               "0, 0, 0, 0, 0, 0, 0,\n"
               "      '', '', '', '', NEW.DATA_DOK, NEW.CZAS, NEW.MASA, NEW.NAZWA_ZADANIA, -1);\n"
               "  END\n"
               "  ELSE\n  BEGIN\n"
               "    UPDATE REJMAG SET ILOSC = COALESCE(ILOSC, 0) + NEW.MASA WHERE NR_PACZKI = :XPACZKA;\n"
               "    SELECT COALESCE(MAX(LP), 0) + 1 FROM ") +
           maga +
           sql(" WHERE NR_PACZKI = :XPACZKA INTO :XLP;\n"
               "  END\n"
               "  INSERT INTO ") +
           maga +
           sql(" (NR_PACZKI, ROKMC, TYPM, TYPZ, TYPS, TYPP, ROBR, LP, ASORT, JM, GRUPA_AS, MAGAZYN, "
               "KIERUNEK,\n"
               "    NUMFAK, RODZ_DOK, BYLO, NRCENY, CENA, CENA_UPUST, CENA_NETTO, CENA_BRUTTO, CENA_EWID, "
               "CENA_ZAKUPU, CENA2,\n"
               "    WARTOSC, WART_BRUTTO, PODATEK, WARTOSC2, VAT2, ILOSC, PARTIA, JAKPLACI, FV, RF, "
               "DATA_FAKTURY, DATA_WPLYWU,\n"
               "    DATA_DWP, DATA_FAKOR, DATA_WPISU, OPIS, KOMPUTER)\n"
               "  VALUES (:XPACZKA, :XROKMC, 1, 0, 0, 0, :XROBR, :XLP, NEW.ASORT_A, '', '', :XMAG, :XKIER, "
               "NEW.NR_ZADANIA, NEW.TYP,\n"
               "    1, '1', NEW.CENA, NEW.CENA, NEW.CENA, NEW.CENA, NEW.CENA, NEW.CENA, 0, 0, 0, 0, 0, 0, "
               "NEW.MASA, NEW.PARTIA,\n"
               "    1, 1, 1, NEW.DATA_DOK, NEW.DATA_DOK, NEW.DATA_DOK, NEW.DATA_DOK, NEW.CZAS, "
               "NEW.NAZWA_ZADANIA, -1);\n"
               "  IF (XROBR = 2) THEN\n"
               "    UPDATE ") +
           kama +
           sql(" SET ROZCHODY = COALESCE(ROZCHODY, 0) + NEW.MASA\n"
               "    WHERE ROKMC = :XROKMC AND TYPM = 1 AND MAGAZYN = :XMAG AND ASORT = NEW.ASORT_A;\n"
               "  ELSE\n"
               "    UPDATE ") +
           kama +
           sql(" SET PRZYCHODY = COALESCE(PRZYCHODY, 0) + NEW.MASA\n"
               "    WHERE ROKMC = :XROKMC AND TYPM = 1 AND MAGAZYN = :XMAG AND ASORT = NEW.ASORT_A;\n"
               "  IF (ROW_COUNT = 0) THEN\n"
               "    INSERT INTO ") +
           kama +
           sql(" (ROKMC, TYPM, MAGAZYN, ASORT, PRZYCHODY, ROZCHODY, CENA, PARTIA)\n"
               "    VALUES (:XROKMC, 1, :XMAG, NEW.ASORT_A, IIF(:XROBR = 1, NEW.MASA, 0), IIF(:XROBR = 2, "
               "NEW.MASA, 0),\n"
               "      NEW.CENA, NEW.PARTIA);\n"
               "END");
}

} // namespace

namespace trg {

// Returns statements for the body of a sales update trigger, or an empty text when loyalty cards
// are off, so the caller can append it unconditionally. Only the difference is booked: a sale
// corrected from 100 to 80 lowers the card's sum by 20. The discount and validity of the card are
// not worked out again.
QString loyaltyOnSalesUpdate() {
    if (!core::UsesLoyaltyCards()) return {};
    return sql("  IF (NEW.NR_KSK <> '' AND NEW.WARTOSC IS DISTINCT FROM OLD.WARTOSC) THEN\n"
               "    UPDATE KARTA_SK SET SUMA_BRUTTO = COALESCE(SUMA_BRUTTO, 0) + COALESCE(NEW.WARTOSC, 0) - "
               "COALESCE(OLD.WARTOSC, 0)\n"
               "    WHERE NR_KSK = NEW.NR_KSK;\n");
}

// The counterpart for deleted sales: it takes the whole value off the card's sum. A discount
// already reached or a block already set by the sale stays on the card.
QString loyaltyOnSalesDelete() {
    if (!core::UsesLoyaltyCards()) return {};
    return sql("  IF (OLD.NR_KSK <> '') THEN\n"
               "    UPDATE KARTA_SK SET SUMA_BRUTTO = COALESCE(SUMA_BRUTTO, 0) - COALESCE(OLD.WARTOSC, 0)\n"
               "    WHERE NR_KSK = OLD.NR_KSK;\n");
}

// Makes the triggers of the year's stock lines together with those of the orders. The order
// triggers do not depend on the year's table and are made even when it is missing.
void stockLineAndOrderTriggers(core::TdmBazaFB& dm, const QString& year) {
    // A year without its stock lines has no stock-line triggers to make.
    const bool stockLines = tableExists(dm, QStringLiteral("MAGA") + year);
    if (stockLines) {
        // The kit register and the kit column of the lines come with the option's tables.
        const bool kits = core::UsesProductKits() && tableExists(dm, QStringLiteral("KOMPLETY")) &&
                          hasColumn(dm, QStringLiteral("MAGA") + year, QStringLiteral("KOMPLET"));
        runGuarded(dm, QStringLiteral("TR_INSMG") + year, stockKeyTrigger(year));
        run(dm, aiMaga(year, kits));
        run(dm, updMaga(year, kits));
        run(dm, delMaga(year, kits));
    }
    // QString::replace changes nothing, and reports nothing, when the searched text is absent. If
    // the wording of head() or archiveFlagOnInsert changes, these patches would silently stop
    // applying: the explicit position, the zeroed WYSLANE and the entry time would be missing from
    // the trigger.
    run(dm, archiveFlagOnInsert(QStringLiteral("TRI_BIZZAMSPRZ"), QStringLiteral("ZZAMSPRZ"), false)
                .replace(QStringLiteral("ACTIVE BEFORE INSERT AS"),
                         QStringLiteral("ACTIVE BEFORE INSERT POSITION 0 AS"))
                .replace(
                    QStringLiteral("  NEW.WSK_ARCH = 0;\n"),
                    QStringLiteral(
                        "  NEW.WSK_ARCH = 0;\n  NEW.WYSLANE = 0;\n  NEW.DATA_WPISU = CURRENT_TIMESTAMP;\n")));
    runGuarded(dm, QStringLiteral("TRI_BIZZAMZAK"),
               archiveFlagOnInsert(QStringLiteral("TRI_BIZZAMZAK"), QStringLiteral("ZZAMZAK"), false)
                   .replace(QStringLiteral("ACTIVE BEFORE INSERT AS"),
                            QStringLiteral("ACTIVE BEFORE INSERT POSITION 0 AS")));
    // The three triggers belong together: they create, follow and remove the board row with the
    // order's NR_PACZKI. Leaving one out would let the board drift from the orders.
    if (core::UsesDispatchBoard()) {
        run(dm, dispatchInsert());
        run(dm, dispatchUpdate());
        run(dm,
            head(QStringLiteral("TR_ADZZAM"), QStringLiteral("ZZAMSPRZ"), QStringLiteral("AFTER DELETE"), 0) +
                QStringLiteral("BEGIN\n  DELETE FROM DYSPONENT WHERE NR_PACZKI = OLD.NR_PACZKI;\nEND"));
    }
    // The option is phrased as a negative, so both order logs are made unless it is set.
    if (!core::SkipsPromotionAndOrderLog()) {
        run(dm, orderLog(true));
        run(dm, orderLog(false));
    }
    if (stockLines) run(dm, biMaga(dm, year));
}

// No option is tested here, unlike in the fragments above, so the caller decides whether loyalty
// cards are in use. The triggers work as a chain: a sale updates KARTA_SK, the balance is set
// before that update is stored, and a changed discount is logged after it.
void loyaltyCardTriggers(core::TdmBazaFB& dm) {
    run(dm, salesWithCard());
    run(dm, cardLog());
    run(dm, cardBalance());
}

void priceHistoryTrigger(core::TdmBazaFB& dm, const QString& year) {
    // A year without an item table is skipped without an error.
    if (tableExists(dm, QStringLiteral("KARTAS") + year)) run(dm, priceHistory(dm, year));
}

void productionOrderTriggers(core::TdmBazaFB& dm) {
    // Of the four production tables, only ZLEC_PR also gets the entry time and the user; the
    // others have just their archive flag set.
    runGuarded(dm, QStringLiteral("TRI_BIZLEC_PR"),
               archiveFlagOnInsert(QStringLiteral("TRI_BIZLEC_PR"), QStringLiteral("ZLEC_PR"), true));
    runGuarded(dm, QStringLiteral("TRI_BIZLEC_WG"),
               archiveFlagOnInsert(QStringLiteral("TRI_BIZLEC_WG"), QStringLiteral("ZLEC_WG"), false));
    runGuarded(dm, QStringLiteral("TRI_BIZLEC_OBR"),
               archiveFlagOnInsert(QStringLiteral("TRI_BIZLEC_OBR"), QStringLiteral("ZLEC_OBR"), false));
    runGuarded(dm, QStringLiteral("TRI_BIZLEC_MAGP"),
               archiveFlagOnInsert(QStringLiteral("TRI_BIZLEC_MAGP"), QStringLiteral("ZLEC_MAGP"), false));
}

} // namespace trg

void CreateProductionTaskTriggers(core::TdmBazaFB& dm, const QString& year) {
    // ABACO is made by the program that fills it; without it there is nothing to watch.
    if (!tableExists(dm, QStringLiteral("ABACO"))) return;
    run(dm, productionTask(year));
}

} // namespace schema
