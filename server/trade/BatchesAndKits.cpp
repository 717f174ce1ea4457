// Batches, layers and kits: the layers of an item, a layer's issues given a
// new purchase document, the batch to issue from, kit members, and the batch
// lists that poultry stock lines carry in one text.
#include "core/params/InstallationProfile.h"
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

// Builds the procedure that moves a batch's issue lines from OLDDOK_ZAK to PDOK_ZAK and then
// brings the layers in $KAMA into line. The order matters: the sum is taken after the lines are
// rewritten, so it holds both the moved lines and those already on the new document. With 2
// already there and 3 moved at a price of 2.50, the moved lines are worth 7.50 in WART_ZAK and the
// layer gets ROZCHODY 5.
QString P_WPISZCZAKDOSPRZ(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_WPISZCZAKDOSPRZ")));
    // Issues are first cleared on the new document's layers whatever their price, then set only on
    // the layer whose CENA equals PCENA, so that one quantity is not counted at two prices. The
    // DELETE has no condition on the document: it removes layers of this batch whose SP, PRZYCHODY
    // and ROZCHODY are all zero or null. COALESCE around the sums turns the null of an empty
    // selection into 0.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .param(QStringLiteral("PPARTIA"), c.types.invoiceNumber)
        .param(QStringLiteral("PDOK_ZAK"), c.types.invoiceNumber)
        .param(QStringLiteral("OLDDOK_ZAK"), c.types.invoiceNumber)
        .param(QStringLiteral("PCENA"), QStringLiteral("NUMERIC(12,2)"))
        .declare(QStringLiteral("XILOSC"), QStringLiteral("NUMERIC(15,4)"))
        .declare(QStringLiteral("XILOSC2"), QStringLiteral("NUMERIC(15,4)"))
        .line(WithYearTables(
            c,
            "  UPDATE $MAGA SET DOK_ZAK = :PDOK_ZAK, CENA_ZAKUPU = :PCENA, WART_ZAK = ROUND(:PCENA * ILOSC, "
            "2)\n"
            "    WHERE ROKMC = :PROKMC AND ROBR = 2 AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT\n"
            "      AND PARTIA = :PPARTIA AND DOK_ZAK = :OLDDOK_ZAK;\n"
            "  XILOSC = 0; XILOSC2 = 0;\n"
            "  SELECT COALESCE(SUM(ILOSC), 0), COALESCE(SUM(ILOSC2), 0) FROM $MAGA\n"
            "    WHERE ROKMC = :PROKMC AND ROBR = 2 AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :PASORT\n"
            "      AND PARTIA = :PPARTIA AND DOK_ZAK = :PDOK_ZAK\n"
            "    INTO :XILOSC, :XILOSC2;\n"
            "  UPDATE $KAMA SET ROZCHODY = 0, RILOSC2 = 0\n"
            "    WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :PASORT AND PARTIA = "
            ":PPARTIA\n"
            "      AND DOK_ZAK = :PDOK_ZAK;\n"
            "  UPDATE $KAMA SET ROZCHODY = :XILOSC, RILOSC2 = :XILOSC2\n"
            "    WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :PASORT AND PARTIA = "
            ":PPARTIA\n"
            "      AND DOK_ZAK = :PDOK_ZAK AND CENA = :PCENA;\n"
            "  DELETE FROM $KAMA\n"
            "    WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :PASORT AND PARTIA = "
            ":PPARTIA\n"
            "      AND COALESCE(SP, 0) = 0 AND COALESCE(PRZYCHODY, 0) = 0 AND COALESCE(ROZCHODY, 0) = 0;"));
    return s.text();
}

namespace {

// Declares the output columns that kSerialData fills, so the names here must match its INTO list.
// A textType of "inv" gives NR_SILNIKA and KOLOR the invoice number type; any other value gives
// VARCHAR(20). KLUCZYK_MAGA comes out as 0, not null, when no serial row or no key is found.
Statement& serialColumns(Statement& s, const Context& c, const QString& textType) {
    return s.returns(QStringLiteral("NR_SERYJNY"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("NR_SILNIKA"),
                 textType == u"inv" ? c.types.invoiceNumber : QStringLiteral("VARCHAR(20)"))
        .returns(QStringLiteral("KOLOR"),
                 textType == u"inv" ? c.types.invoiceNumber : QStringLiteral("VARCHAR(20)"))
        .returns(QStringLiteral("MASA"), QStringLiteral("VARCHAR(10)"))
        .returns(QStringLiteral("POJEMNOSC"), QStringLiteral("VARCHAR(10)"))
        .returns(QStringLiteral("DATA_ZAKUPU"), QStringLiteral("DATE"))
        .returns(QStringLiteral("KLUCZYK_MAGA"), QStringLiteral("DOM_INT"));
}

// The serial data of the first serial row of the item and batch; nothing
// of a row read before stays when there is none.
const char* const kSerialData =
    "    NR_SERYJNY = NULL; NR_SILNIKA = NULL; KOLOR = NULL; MASA = NULL; POJEMNOSC = NULL;\n"
    "    DATA_ZAKUPU = NULL; KLUCZYK_MAGA = 0;\n"
    "    SELECT FIRST 1 NR_SERYJNY, NR_SILNIKA, KOLOR, MASA, POJEMNOSC, DATA_FAKTURY, "
    "COALESCE(KLUCZYK, 0)\n"
    "      FROM NRSERYJNY WHERE ASORT = :ASORT AND PARTIA = :PARTIA ORDER BY KLUCZ\n"
    "      INTO :NR_SERYJNY, :NR_SILNIKA, :KOLOR, :MASA, :POJEMNOSC, :DATA_ZAKUPU, "
    ":KLUCZYK_MAGA;\n";

// Shared by both layer listings so that they give prices and values the same precision: four
// decimals for the two prices, two for the value.
Statement& layerColumns(Statement& s) {
    return s.returns(QStringLiteral("CENA"), QStringLiteral("NUMERIC(12,4)"))
        .returns(QStringLiteral("CENA2"), QStringLiteral("NUMERIC(12,4)"))
        .returns(QStringLiteral("WART_SP"), QStringLiteral("NUMERIC(12,2)"));
}

} // namespace

// Builds the listing of one item's layers in a warehouse and period. Both the result columns and
// the loop body depend on the installation's settings, so a reader of this procedure has to expect
// the same optional columns. Each layer goes through the name, serial and kit lookups in turn and
// is then returned once.
QString P_PARTIEKAMY(const Context& c) {
    // The settings are read once, because each one governs several pieces of the text. A column
    // added to the result but not to the matching SELECT or INTO, or the reverse, would leave a
    // procedure that does not compile or a column that stays null.
    const bool catalogue = core::UsesCatalogueNumbers(), kits = core::UsesProductKits(),
               allocation = core::ListsStockByBatchAllocation();
    Statement s(c.yearName(QStringLiteral("P_PARTIEKAMY")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PASORT"), c.types.itemCode)
        .returns(QStringLiteral("KLUCZ"), QStringLiteral("INTEGER"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("DOK_ZAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"));
    if (catalogue) serialColumns(s, c, QStringLiteral("text"));
    if (kits) s.returns(QStringLiteral("KOMPLET"), c.types.invoiceNumber);
    if (allocation)
        s.returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
            .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(50)"));
    layerColumns(s);
    for (const char* q : {"SP", "PRZYCHODY", "ROZCHODY", "SP2", "PILOSC2", "RILOSC2"})
        s.returns(QString::fromLatin1(q), QStringLiteral("NUMERIC(12,3)"));
    // Declared whenever kits are used, though only the lookup by key further down, which also
    // needs catalogue numbers, reads it.
    if (kits) s.declare(QStringLiteral("XKOMPLET"), c.types.invoiceNumber);
    // KOD is appended last to both the SELECT list and the INTO list, since the two are matched by
    // position. The text ends with an open BEGIN; the pieces added below form the loop body, and
    // the last line of the method closes it.
    s.line(WithYearTables(
               c, "  FOR SELECT KLUCZ, ASORT, PARTIA, DOK_ZAK, DATA, CENA, CENA2, WART_SP, SP, PRZYCHODY, "
                  "ROZCHODY,\n"
                  "      SP2, PILOSC2, RILOSC2") +
           QString::fromLatin1(allocation ? ", KOD" : "") +
           WithYearTables(c,
                          " FROM $KAMA\n"
                          "    WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG AND ASORT = :PASORT\n"
                          "    INTO :KLUCZ, :ASORT, :PARTIA, :DOK_ZAK, :DATA, :CENA, :CENA2, :WART_SP, :SP, "
                          ":PRZYCHODY, :ROZCHODY,\n"
                          "      :SP2, :PILOSC2, :RILOSC2") +
           QString::fromLatin1(allocation ? ", :KOD" : "") + QStringLiteral("\n  DO\n  BEGIN"));
    // NAZWA is cleared for each layer because a SELECT INTO that finds no row leaves its variable
    // unchanged; without this, a layer with an unknown KOD would show the name from the layer
    // before.
    if (allocation)
        s.line(QStringLiteral(
            "    NAZWA = NULL;\n    SELECT FIRST 1 NAZWA FROM KARTOD WHERE KOD = :KOD INTO :NAZWA;"));
    // The shared text ends with a newline, which the other pieces handed to line() do not have, so
    // it is cut off here. This step has to come before the kit lookup by key, which reads the
    // KLUCZYK_MAGA set here.
    if (catalogue) s.line(QString::fromLatin1(kSerialData).chopped(1));
    // The kit is sought in the batch text first, then in KOMPLETY. A batch "A1/K7" gives "K7" and
    // "A1/K7/2" gives "K7/2", cut to 10 characters. With no slash, or nothing after it as in
    // "A1/", the row with the lowest KLUCZ and WSK = 0 for the item, warehouse and batch is taken;
    // if there is none, KOMPLET stays empty.
    if (kits) {
        // A batch "batch/kit" belongs to the kit after the first "/".
        s.line(QStringLiteral("    KOMPLET = '';\n"
                              "    IF (POSITION('/' IN TRIM(PARTIA)) > 0) THEN\n"
                              "      KOMPLET = SUBSTRING(TRIM(SUBSTRING(TRIM(PARTIA) FROM POSITION('/' IN "
                              "TRIM(PARTIA)) + 1)) FROM 1 "
                              "FOR 10);\n"
                              "    IF (COALESCE(KOMPLET, '') = '') THEN\n"
                              "    BEGIN\n"
                              "      KOMPLET = '';\n"
                              "      SELECT FIRST 1 KOMPLET FROM KOMPLETY WHERE WSK = 0 AND ASORT = :ASORT "
                              "AND MAGAZYN = :PMAG\n"
                              "        AND PARTIA = :PARTIA ORDER BY KLUCZ INTO :KOMPLET;\n"
                              "    END"));
        // A kit linked through the serial row's key overrides the one found from the batch. The
        // result goes through XKOMPLET, reset to null each time, so that a key without a kit
        // leaves KOMPLET as it was. A key of 0 means that the serial row was absent or carried no
        // key, and the lookup is skipped.
        if (catalogue)
            s.line(QStringLiteral(
                "    IF (KLUCZYK_MAGA <> 0) THEN\n"
                "    BEGIN\n"
                "      XKOMPLET = NULL;\n"
                "      SELECT FIRST 1 KOMPLET FROM KOMPLETY WHERE WSK = 0 AND KLUCZYK = :KLUCZYK_MAGA\n"
                "        AND ASORT = :ASORT ORDER BY KLUCZ INTO :XKOMPLET;\n"
                "      IF (XKOMPLET IS NOT NULL) THEN KOMPLET = XKOMPLET;\n"
                "    END"));
    }
    // Closes the loop opened in the FOR SELECT text; SUSPEND hands out the row only after the
    // optional lookups have filled it.
    s.line(QStringLiteral("    SUSPEND;\n  END"));
    return s.text();
}

// Builds the listing of a warehouse's layers, for all items, that are not yet in a kit. Unlike
// P_PARTIEKAMY, its columns do not depend on the installation's settings: serial data and KOMPLET
// are part of the result in any case, with KOMPLET left empty.
QString P_PARTIE_WLOZKOMPLET(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_PARTIE_WLOZKOMPLET")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .returns(QStringLiteral("KLUCZ"), QStringLiteral("INTEGER"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("DOK_ZAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"));
    // The "inv" variant types NR_SILNIKA and KOLOR as invoice numbers here, where P_PARTIEKAMY
    // uses VARCHAR(20).
    serialColumns(s, c, QStringLiteral("inv")).returns(QStringLiteral("KOMPLET"), c.types.invoiceNumber);
    layerColumns(s);
    for (const char* q : {"STAN", "SP", "PRZYCHODY", "ROZCHODY"})
        s.returns(QString::fromLatin1(q), QStringLiteral("NUMERIC(12,3)"));
    // COALESCE on PARTIA keeps layers with a null batch, since POSITION on null gives null and the
    // condition would drop them. STAN treats missing amounts as 0: SP 5, PRZYCHODY 10 and ROZCHODY
    // null give 15. Layers with a STAN of zero are returned too, as nothing filters on it.
    s.line(WithYearTables(
               c, "  FOR SELECT KLUCZ, ASORT, PARTIA, DOK_ZAK, DATA, CENA, CENA2, WART_SP, SP, PRZYCHODY, "
                  "ROZCHODY FROM $KAMA\n"
                  "    WHERE ROKMC = :PROKMC AND TYPM = 2 AND MAGAZYN = :PMAG\n"
                  // A batch already put into a kit carries the kit after "/".
                  "      AND POSITION('/' IN COALESCE(PARTIA, '')) = 0\n"
                  "    INTO :KLUCZ, :ASORT, :PARTIA, :DOK_ZAK, :DATA, :CENA, :CENA2, :WART_SP, :SP, "
                  ":PRZYCHODY, :ROZCHODY\n"
                  "  DO\n  BEGIN\n") +
           QString::fromLatin1(kSerialData) +
           QStringLiteral("    KOMPLET = '';\n"
                          "    STAN = COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0);\n"
                          "    SUSPEND;\n  END"));
    return s.text();
}

namespace {

// Declares the kit row shared by P_VKOMPLETY and P_VKOMPLETYPOZ. NR_SERYJNY is the one column here
// that kKitSelect does not read from KOMPLETY; the text from kitSerial fills it for each row.
Statement& kitColumns(Statement& s, const Context& c) {
    return s.returns(QStringLiteral("KLUCZYK"), QStringLiteral("INTEGER"))
        .returns(QStringLiteral("NR_PACZKI"), QStringLiteral("INTEGER"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("KOMPLET"), c.types.invoiceNumber)
        .returns(QStringLiteral("MAGAZYN"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("ROBR"), QStringLiteral("INTEGER"))
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("WSK"), QStringLiteral("INTEGER"))
        .returns(QStringLiteral("NR_FAKTURY"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATE"))
        .returns(QStringLiteral("NR_SERYJNY"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("CENA_ZAKUPU"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("DOK_ZAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("GLAS"), QStringLiteral("VARCHAR(1)"))
        .returns(QStringLiteral("NR_ZLEC"), c.types.invoiceNumber);
}

// Has to stay in step with kKitInto, position by position, because SQL pairs the two lists by
// order and not by name. A new column needs an entry in both, and an output declared in
// kitColumns.
const char* const kKitSelect = "KLUCZYK, NR_PACZKI, ASORT, KOMPLET, MAGAZYN, ROBR, ILOSC, NUMFAK, DATA, WSK, "
                               "NR_FAKTURY, DATA_FAKTURY, CENA_ZAKUPU, PARTIA, DOK_ZAK, GLAS, NR_ZLEC";
const char* const kKitInto =
    ":KLUCZYK, :NR_PACZKI, :ASORT, :KOMPLET, :MAGAZYN, :ROBR, :ILOSC, :NUMFAK, :DATA, :WSK, "
    ":NR_FAKTURY, :DATA_FAKTURY, :CENA_ZAKUPU, :PARTIA, :DOK_ZAK, :GLAS, :NR_ZLEC";

// The first serial number of the row's item and batch, or of its key; the
// serial numbers are kept only by installations with catalogue numbers.
QString kitSerial(bool byKey) {
    // The column is still set, to an empty text, so the kit procedures keep the same result shape
    // with or without catalogue numbers.
    if (!core::UsesCatalogueNumbers()) return QStringLiteral("    NR_SERYJNY = '';");
    // The text works on variables the surrounding loop has just read: KLUCZYK, or ASORT and
    // PARTIA. It therefore belongs inside the loop, before SUSPEND. The first assignment stops a
    // serial number carrying over from the previous row when none is found, and the closing
    // COALESCE covers a row whose stored number is null.
    return QStringLiteral("    NR_SERYJNY = '';\n    SELECT FIRST 1 NR_SERYJNY FROM NRSERYJNY WHERE ") +
           (byKey ? QStringLiteral("KLUCZYK = :KLUCZYK")
                  : QStringLiteral("ASORT = :ASORT AND PARTIA = :PARTIA")) +
           QStringLiteral(
               " ORDER BY KLUCZ\n      INTO :NR_SERYJNY;\n    NR_SERYJNY = COALESCE(NR_SERYJNY, '');");
}

} // namespace

// Builds one procedure with three ways of listing kit rows for a given ROBR, chosen by PMETODA.
// PASORT has a double use: it is the item for method 1 and the NR_ZLEC for method 3, which is why
// it has the invoice number type rather than the item type. The name carries no year, as KOMPLETY
// is read without a year mark.
QString P_VKOMPLETY(const Context& c) {
    Statement s(QStringLiteral("P_VKOMPLETY"));
    s.param(QStringLiteral("PROBR"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PASORT"), c.types.invoiceNumber)
        .param(QStringLiteral("PMETODA"), QStringLiteral("DOM_INT"));
    kitColumns(s, c);
    // Method 1 filters by item, method 3 by NR_ZLEC, and method 2 takes all rows of the ROBR and
    // ignores PASORT. Any other PMETODA matches none of the three blocks, so the procedure returns
    // no rows.
    for (int m = 1; m <= 3; ++m) {
        const QString filter = m == 1   ? QStringLiteral(" AND ASORT = :PASORT")
                               : m == 3 ? QStringLiteral(" AND NR_ZLEC = :PASORT")
                                        : QString();
        // The number is put in by arg() before the other pieces are joined on, so only the first
        // literal is searched for a place marker. Method 1 looks up the serial number by item and
        // batch, the other two by the row's KLUCZYK.
        s.line(QStringLiteral("  IF (PMETODA = %1) THEN\n    FOR SELECT ").arg(m) +
               QString::fromLatin1(kKitSelect) + QStringLiteral(" FROM KOMPLETY\n      WHERE ROBR = :PROBR") +
               filter + QStringLiteral(" ORDER BY KLUCZ\n      INTO ") + QString::fromLatin1(kKitInto) +
               QStringLiteral("\n    DO\n    BEGIN\n") + kitSerial(m != 1) +
               QStringLiteral("\n      SUSPEND;\n    END"));
    }
    return s.text();
}

// Builds the listing of one kit's rows in KLUCZ order. It returns the same columns as P_VKOMPLETY
// with the row's own KLUCZ in front, and looks up serial numbers by item and batch.
QString P_VKOMPLETYPOZ(const Context& c) {
    Statement s(QStringLiteral("P_VKOMPLETYPOZ"));
    s.param(QStringLiteral("PKOMPLET"), c.types.invoiceNumber)
        .returns(QStringLiteral("KLUCZ"), QStringLiteral("INTEGER"));
    kitColumns(s, c);
    // KLUCZ is put before the shared lists in both the SELECT and the INTO, which keeps their
    // positions aligned.
    s.line(QStringLiteral("  FOR SELECT KLUCZ, ") + QString::fromLatin1(kKitSelect) +
           QStringLiteral(" FROM KOMPLETY\n    WHERE KOMPLET = :PKOMPLET ORDER BY KLUCZ\n    INTO :KLUCZ, ") +
           QString::fromLatin1(kKitInto) + QStringLiteral("\n  DO\n  BEGIN\n") + kitSerial(false) +
           QStringLiteral("\n    SUSPEND;\n  END"));
    return s.text();
}

namespace {

// Common start of the two PWM_DAJPARTIE variants. Both build a procedure of the same name with the
// same parameters and results, so a database holds one or the other and callers see no difference
// in shape. The caller adds its own variables and the search itself.
Statement dajPartieHead(const Context& c) {
    Statement s(QStringLiteral("PWM_DAJPARTIE"));
    // The stock is summed from the TYPM = 1 rows of the period. When it is zero, negative or
    // missing, EXIT comes before any SUSPEND and the caller gets no row at all, not a row with an
    // empty batch. XLICZ starts at POZ and counts the receipt groups still to be skipped; POZ
    // defaults to 0.
    s.param(QStringLiteral("ROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("MAGAZYN"), QStringLiteral("DOM_MAG"))
        .param(QStringLiteral("ASORT"), QStringLiteral("DOM_ASORT"))
        .param(QStringLiteral("ILOSC"), QStringLiteral("DOM_FLOAT"))
        .param(QStringLiteral("POZ"), QStringLiteral("DOM_INT"), QStringLiteral("0"))
        .returns(QStringLiteral("PARTIA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("ILOSCP"), QStringLiteral("DOM_FLOAT"))
        .declare(QStringLiteral("STAN"), QStringLiteral("DOM_FLOAT"))
        .declare(QStringLiteral("XLICZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XPARTIA"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XILOSC"), QStringLiteral("DOM_FLOAT"))
        .declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
        .line(WithYearTables(
            c, "  PARTIA = '';\n"
               "  ILOSCP = 0;\n"
               "  STAN = NULL;\n"
               "  SELECT SUM(K.SP + K.PRZYCHODY - K.ROZCHODY) FROM $KAMA K\n"
               "    WHERE K.ROKMC = :ROKMC AND K.TYPM = 1 AND K.MAGAZYN = :MAGAZYN AND K.ASORT = "
               ":ASORT\n"
               "    INTO :STAN;\n"
               "  IF (COALESCE(STAN, 0) <= 0) THEN EXIT;\n"
               "  XLICZ = COALESCE(POZ, 0);"));
    return s;
}

// The receipt groups of the item in the warehouse (by date and batch, newest first).
QString receiptGroups(const Context& c, const char* periods) {
    // The periods text is put straight after the WHERE conditions, so it has to be empty or begin
    // with " AND". Receipts of one date and batch count as one group, null and empty batches
    // together. XLICZ skips groups from the newest on: a POZ of 2 passes over two and works on the
    // third. The text leaves two blocks open, the loop and the ELSE, and the caller has to close
    // both.
    return WithYearTables(c, "  FOR SELECT M.DATA_DWP, COALESCE(M.PARTIA, ''), SUM(M.ILOSC) FROM $MAGA M\n"
                             "    WHERE M.ROBR = 1 AND M.MAGAZYN = :MAGAZYN AND M.ASORT = :ASORT") +
           QString::fromLatin1(periods) +
           QStringLiteral("\n    GROUP BY M.DATA_DWP, COALESCE(M.PARTIA, '')\n"
                          "    ORDER BY M.DATA_DWP DESC, 2 DESC\n"
                          "    INTO :XDATA, :XPARTIA, :XILOSC\n"
                          "  DO\n  BEGIN\n"
                          "    IF (XLICZ > 0) THEN XLICZ = XLICZ - 1;\n"
                          "    ELSE\n    BEGIN\n");
}

} // namespace

// Finds the oldest receipt still in stock, on the view that the newest receipts are what remains.
// It walks back from the newest group, adding up receipts until one no longer fits in the stock.
// With stock 12 and receipts of 5, 4 and 10, the first two make 9 and the third covers the other
// 3. A request for 2 gets the third batch; a request for 4 exceeds those 3 and gets the second.
QString PWM_DAJPARTIE_OLDEST(const Context& c) {
    Statement s = dajPartieHead(c);
    // With POZ above 0 the limit becomes the requested quantity instead of the stock, as the
    // skipped groups are not in the sum; the head has already checked the real stock. XPAMIEC
    // holds the last batch that fitted whole. If the loop ends with each group fitting, that is
    // the oldest one, or an empty text when there were no receipts left to read, and one row is
    // returned either way.
    s.declare(QStringLiteral("XSUMA"), QStringLiteral("DOM_FLOAT"))
        .declare(QStringLiteral("XPAMIEC"), QStringLiteral("VARCHAR(40)"))
        .line(QStringLiteral("  IF (POZ > 0) THEN STAN = ILOSC;\n  XSUMA = 0;\n  XPAMIEC = '';"))
        .line(receiptGroups(c, "") +
              QStringLiteral(
                  "      IF (XSUMA + XILOSC <= STAN) THEN\n      BEGIN\n"
                  "        XSUMA = XSUMA + XILOSC;\n        XPAMIEC = XPARTIA;\n      END\n"
                  "      ELSE\n      BEGIN\n"
                  // The stock not covered by the newer receipts comes from this one.
                  "        IF (STAN - XSUMA >= ILOSC) THEN\n        BEGIN\n"
                  "          PARTIA = XPARTIA;\n          ILOSCP = IIF(XILOSC < ILOSC, XILOSC, ILOSC);\n"
                  "        END\n        ELSE\n        BEGIN\n"
                  "          PARTIA = XPAMIEC;\n          ILOSCP = ILOSC;\n        END\n"
                  "        SUSPEND;\n        EXIT;\n      END\n    END\n  END\n"
                  "  PARTIA = XPAMIEC;\n  ILOSCP = ILOSC;\n  SUSPEND;"));
    return s.text();
}

// Offers the receipt group at position POZ, newest first, without working out how much of it is
// left. If there is no such group, it falls back on the layers' SP.
QString PWM_DAJPARTIE_ALLOCATION(const Context& c) {
    Statement s = dajPartieHead(c);
    // The first group not skipped ends the procedure, with the smaller of received and requested
    // quantity: a receipt of 4 answers a request for 6 with 4, and a request for 3 with 3. Only
    // when no group is reached does the second loop run. It goes through TYPM = 2 layers from the
    // oldest date and stops at the first whose SP covers the whole request. If none does, the
    // batch is empty, but ILOSCP still equals the request.
    s.declare(QStringLiteral("XSP"), QStringLiteral("DOM_FLOAT"))
        .line(receiptGroups(c, " AND M.ROKMC <= :ROKMC") +
              QStringLiteral("      PARTIA = XPARTIA;\n      ILOSCP = IIF(XILOSC < ILOSC, XILOSC, ILOSC);\n"
                             "      SUSPEND;\n      EXIT;\n    END\n  END\n"
                             "  PARTIA = '';\n") +
              WithYearTables(
                  c, "  FOR SELECT COALESCE(K.PARTIA, ''), K.SP FROM $KAMA K\n"
                     "    WHERE K.ROKMC = :ROKMC AND K.TYPM = 2 AND K.MAGAZYN = :MAGAZYN AND K.ASORT = "
                     ":ASORT AND K.SP > 0\n"
                     "    ORDER BY K.DATA\n"
                     "    INTO :XPARTIA, :XSP\n"
                     "  DO\n"
                     "    IF (XSP >= ILOSC) THEN\n    BEGIN\n      PARTIA = XPARTIA;\n      LEAVE;\n    "
                     "END\n"
                     "  ILOSCP = ILOSC;\n  SUSPEND;"));
    return s.text();
}

namespace {

// One entry of a batch list: its fields by position up to each ":", the
// rest the date text; a field the entry lacks keeps the previous entry's value.
const char* const kEntry =
    "      NR = 1;\n"
    "      XPOLE = '';\n"
    "      J = 1;\n"
    "      WHILE (J <= CHAR_LENGTH(XWPIS)) DO\n"
    "      BEGIN\n"
    "        XZNAK = SUBSTRING(XWPIS FROM J FOR 1);\n"
    "        IF (XZNAK = ':') THEN\n"
    "        BEGIN\n"
    "          IF (NR = 1) THEN PARTIA_HDI = XPOLE;\n"
    "          IF (NR = 2) THEN PARTIA_ZAK = XPOLE;\n"
    "          IF (NR = 3) THEN XILOSC = XPOLE;\n"
    "          IF (NR = 4) THEN KOD = XPOLE;\n"
    "          NR = NR + 1;\n"
    "          XPOLE = '';\n"
    "        END\n"
    "        ELSE XPOLE = XPOLE || XZNAK;\n"
    "        J = J + 1;\n"
    "      END\n"
    "      XDATA = XPOLE;\n"
    "      DATA = SUBSTRING(XDATA FROM 7 FOR 2) || '.' || SUBSTRING(XDATA FROM 5 FOR 2) || '.' "
    "||\n"
    "        SUBSTRING(XDATA FROM 1 FOR 4);\n"
    "      ILOSC = CAST(XILOSC AS NUMERIC(12,3));\n"
    "      IF (ILOSC <> 0) THEN SUSPEND;\n";

// Columns shared by the three batch list procedures. PARTIA_ZAK is declared before PARTIA_HDI
// although the stored entry has them the other way round, so the procedures that read P_GETPART135
// select by name. DATA is text, sized for day.month.year with dots, because it is cut together
// from the entry and not converted to a date.
Statement& batchListColumns(Statement& s, const Context& c) {
    return s.returns(QStringLiteral("PARTIA_ZAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("PARTIA_HDI"), c.types.invoiceNumber)
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("DATA"), QStringLiteral("VARCHAR(10)"))
        .returns(QStringLiteral("KOD"), QStringLiteral("VARCHAR(10)"));
}

} // namespace

// Splits the RPARTIE text of one stock line into rows. Entries are parted by ";" and fields by
// ":", so "A1:B2:12.5:K3:" followed by a date gives PARTIA_HDI A1, PARTIA_ZAK B2, ILOSC 12.5 and
// KOD K3. The date is read as year, month and day digits without separators. An unknown key or an
// empty list returns no rows, and entries with a quantity of 0 are left out.
QString P_GETPART135(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_GETPART135")));
    s.param(QStringLiteral("PKLUCZ"), QStringLiteral("DOM_INT"));
    batchListColumns(s, c)
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .declare(QStringLiteral("XLISTA"), QStringLiteral("VARCHAR(5000)"))
        .declare(QStringLiteral("XWPIS"), QStringLiteral("VARCHAR(100)"))
        .declare(QStringLiteral("XPOLE"), QStringLiteral("VARCHAR(25)"))
        .declare(QStringLiteral("XILOSC"), QStringLiteral("VARCHAR(25)"))
        .declare(QStringLiteral("XDATA"), QStringLiteral("VARCHAR(25)"))
        .declare(QStringLiteral("XZNAK"), QStringLiteral("VARCHAR(1)"))
        .declare(QStringLiteral("I"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("J"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("NR"), QStringLiteral("INTEGER"))
        .line(WithYearTables(c,
                             "  XLISTA = NULL;\n"
                             "  SELECT FIRST 1 ASORT, RPARTIE FROM $MAGA WHERE KLUCZ = :PKLUCZ INTO :XASORT, "
                             ":XLISTA;\n"
                             "  XLISTA = TRIM(COALESCE(XLISTA, ''));\n"
                             "  IF (XLISTA = '') THEN EXIT;\n"
                             "  PARTIA_HDI = ''; PARTIA_ZAK = ''; XILOSC = '0'; KOD = ''; XDATA = '';\n"
                             "  XWPIS = '';\n"
                             "  I = 1;\n"
                             "  WHILE (I <= CHAR_LENGTH(XLISTA)) DO\n"
                             "  BEGIN\n"
                             "    XZNAK = SUBSTRING(XLISTA FROM I FOR 1);\n"
                             "    IF (XZNAK = ';') THEN\n"
                             "    BEGIN\n") +
              QString::fromLatin1(kEntry) +
              QStringLiteral("      XWPIS = '';\n"
                             "    END\n"
                             "    ELSE IF (XZNAK <> ' ') THEN XWPIS = XWPIS || XZNAK;\n"
                             "    I = I + 1;\n"
                             "  END\n"
                             "  IF (XWPIS <> '') THEN\n"
                             "  BEGIN\n") +
              QString::fromLatin1(kEntry) + QStringLiteral("  END"));
    return s.text();
}

// Builds the batch listing for a whole NR_PACZKI: it goes through the stock lines in KLUCZ order
// and runs P_GETPART135 on each. Only items with VPARTIE = 1 take part, and a line whose list is
// empty adds no rows.
QString P_GETPART135PACZKA(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_GETPART135"), QStringLiteral("PACZKA")));
    s.param(QStringLiteral("NR_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"));
    // The inner call uses the $YEAR mark, which has to lead to the same name that yearName gives
    // P_GETPART135. That procedure has to exist in the database before this one can be created.
    batchListColumns(s, c)
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("INTEGER"))
        .line(WithYearTables(
            c, "  FOR SELECT M.KLUCZ, M.ASORT, K.NAZWA FROM $MAGA M JOIN $KARTAS K ON K.ASORT = "
               "M.ASORT\n"
               "    WHERE M.NR_PACZKI = :NR_PACZKI AND K.VPARTIE = 1\n"
               "    ORDER BY M.KLUCZ\n"
               "    INTO :XKLUCZ, :ASORT, :NAZWA\n"
               "  DO\n"
               "    FOR SELECT PARTIA_ZAK, PARTIA_HDI, ILOSC, DATA, KOD FROM P_GETPART135$YEAR(:XKLUCZ)\n"
               "      INTO :PARTIA_ZAK, :PARTIA_HDI, :ILOSC, :DATA, :KOD\n"
               "    DO SUSPEND;"));
    return s.text();
}

// Builds the listing of batches moved in one warehouse between two dates, both included, for one
// ROBR. Rows come out by item and then by KLUCZ of the stock line, and a batch found on several
// lines appears once for each, as nothing is summed.
QString P_JAKIEPART135(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_JAKIEPART135")));
    s.param(QStringLiteral("PMAG"), QStringLiteral("VARCHAR(3)"))
        .param(QStringLiteral("PDATA1"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDATA2"), QStringLiteral("DATE"))
        .param(QStringLiteral("PROBR"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ASORT"), c.types.invoiceNumber);
    // Three nested loops pass values inward: ASORT from the item loop selects the stock lines, and
    // XKLUCZ from those selects the list to split. ASORT and ROBR are outputs set by the outer
    // loops, so they hold their values for the rows the innermost loop returns. Like
    // P_GETPART135PACZKA, this needs P_GETPART135 of the same year to be created first.
    batchListColumns(s, c)
        .returns(QStringLiteral("ROBR"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XKLUCZ"), QStringLiteral("INTEGER"))
        .line(WithYearTables(
            c, "  FOR SELECT ASORT FROM $KARTAS WHERE VPARTIE = 1 ORDER BY ASORT INTO :ASORT\n"
               "  DO\n"
               "    FOR SELECT KLUCZ, ROBR FROM $MAGA\n"
               "      WHERE ASORT = :ASORT AND MAGAZYN = :PMAG AND DATA_DWP BETWEEN :PDATA1 AND "
               ":PDATA2\n"
               "        AND ROBR = :PROBR\n"
               "      ORDER BY KLUCZ\n"
               "      INTO :XKLUCZ, :ROBR\n"
               "    DO\n"
               "      FOR SELECT PARTIA_ZAK, PARTIA_HDI, ILOSC, DATA, KOD FROM "
               "P_GETPART135$YEAR(:XKLUCZ)\n"
               "        INTO :PARTIA_ZAK, :PARTIA_HDI, :ILOSC, :DATA, :KOD\n"
               "      DO\n"
               "        IF (ILOSC <> 0) THEN SUSPEND;"));
    return s.text();
}

} // namespace server::trade
