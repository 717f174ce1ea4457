// The shared pieces of the trade document procedures.
#include "server/trade/DocumentBlocks.h"

#include "server/accounting/BookingSteps.h"
#include "server/accounting/VatRegisterProcedures.h"

namespace server::trade {

namespace {
using server::vatreg::cents;

// Supplies SQL fragments and variable declarations that document procedures paste together. The
// Declare functions add variables to a Statement, and the matching Sql functions return text that
// works on those variables by fixed name, so the names are the contract between them. Currency
// prices feed the line amounts, the line amounts feed the totals, and the totals feed the header
// columns. Register position, history row and settlement item are separate blocks that take the
// caller's names or expressions as strings.
const char* const kAmount = "NUMERIC(12,4)";
// Sums are kept in cents, while line amounts and the TQ quotient keep four decimals until they are
// rounded.
const char* const kTotal = "NUMERIC(12,2)";

void declareAll(Statement& s, std::initializer_list<const char*> names, const char* type) {
    for (const char* n : names)
        s.declare(QString::fromLatin1(n), QString::fromLatin1(type));
}
} // namespace

// Twelve characters are kept, so a user named MAGAZYNIER_NOCNY is written as MAGAZYNIER_N.
// HistoryRowSql and SettlementItemSql both store this value as OPERATOR.
QString OperatorSql() {
    return QStringLiteral("SUBSTRING(CURRENT_USER FROM 1 FOR 12)");
}

// The procedure fills the prices, XILOSC, XSTAWKA_VAT and XCZYZVAT before LineAmountsSql runs;
// XWARTOSC, XWART_BRUTTO and XPODATEK are its results.
void DeclareLineAmounts(Statement& s) {
    declareAll(s, {"XCENA_NETTO", "XCENA_BRUTTO", "XWARTOSC", "XWART_BRUTTO", "XPODATEK"}, kAmount);
    s.declare(QStringLiteral("XILOSC"), QStringLiteral("NUMERIC(14,4)"));
    s.declare(QStringLiteral("XSTAWKA_VAT"), QStringLiteral("NUMERIC(6,2)"));
    s.declare(QStringLiteral("XCZYZVAT"), QStringLiteral("DOM_INT"));
}

// With XCZYZVAT = 1 the gross price leads: 10.00 gross at 23 percent gives 8.13 net, and the tax
// is the difference, 1.87, so net plus tax equals gross to the cent. Otherwise the net price
// leads: 10.00 times 3 gives 30.00 net, 6.90 tax, 36.90 gross, and XCENA_BRUTTO is recomputed as
// 12.30.
QString LineAmountsSql() {
    // The net value is computed first for every line and stands as the result when the rate is
    // zero or null, even with XCZYZVAT = 1, so XCENA_NETTO must be filled in that case too. A zero
    // quantity sets XCENA_BRUTTO to 0 instead of dividing by it.
    return QStringLiteral("    XWARTOSC = ") + cents(QStringLiteral("XCENA_NETTO * XILOSC")) +
           QStringLiteral(";\n"
                          "    XWART_BRUTTO = XWARTOSC;\n"
                          "    XPODATEK = 0;\n"
                          "    IF (XSTAWKA_VAT > 0) THEN\n"
                          "    BEGIN\n"
                          "      IF (XCZYZVAT = 1) THEN\n"
                          "      BEGIN\n"
                          "        XWART_BRUTTO = ") +
           cents(QStringLiteral("XCENA_BRUTTO * XILOSC")) +
           QStringLiteral(";\n"
                          "        XWARTOSC = XWART_BRUTTO * 100 / (XSTAWKA_VAT + 100);\n"
                          "        XWARTOSC = ") +
           cents(QStringLiteral("XWARTOSC")) + QStringLiteral(";\n        XPODATEK = ") +
           cents(QStringLiteral("XWART_BRUTTO - XWARTOSC")) +
           QStringLiteral(";\n"
                          "      END\n"
                          "      ELSE\n"
                          "      BEGIN\n"
                          "        XPODATEK = XWARTOSC * XSTAWKA_VAT / 100;\n"
                          "        XPODATEK = ") +
           cents(QStringLiteral("XPODATEK")) +
           QStringLiteral(";\n"
                          "        XWART_BRUTTO = XWARTOSC + XPODATEK;\n"
                          "        IF (XILOSC = 0) THEN XCENA_BRUTTO = 0;\n"
                          "        ELSE XCENA_BRUTTO = ") +
           cents(QStringLiteral("XWART_BRUTTO / XILOSC")) +
           QStringLiteral(";\n"
                          "      END\n"
                          "    END\n");
}

void DeclareCurrencyPrices(Statement& s) {
    declareAll(s, {"XCENA", "XCENA_UPUST", "XCENA_WALUTA", "XCENA_WAL", "XCENA_NETTO", "XKURS"}, kAmount);
    declareAll(s, {"XSTATUS_UE", "XRC"}, "DOM_INT");
}

// Paste this ahead of LineAmountsSql, which reads the XCENA_NETTO set here. At a rate of 4.25,
// XCENA_WALUTA 10 and XCENA_WAL 9 become XCENA 42.50 and XCENA_UPUST 38.25, and the latter is also
// the net price. If one of the three conditions fails or is null, the prices stay as they were.
QString CurrencyPricesSql() {
    return QStringLiteral("    IF (XSTATUS_UE = 1 AND XKURS > 0 AND XRC = 1) THEN\n"
                          "    BEGIN\n"
                          "      XCENA = XCENA_WALUTA * XKURS;\n"
                          "      XCENA_UPUST = XCENA_WAL * XKURS;\n"
                          "      XCENA_NETTO = XCENA_UPUST;\n"
                          "    END\n");
}

// W variables collect values by VAT code and V variables hold the tax on them; only the three
// taxed codes have a V. XWARTOSC, XWART_BRUTTO and XCZYZVAT are the same names DeclareLineAmounts
// uses, which is how a line's results reach the totals.
void DeclareTotals(Statement& s) {
    declareAll(s,
               {"W23", "W08", "W05", "W00", "WZW", "WNP", "V23", "V08", "V05", "MWART", "SUPUST", "TNETTO",
                "TPODATEK", "TWARTOSC"},
               kTotal);
    declareAll(s, {"TXWART", "TQ"}, kAmount);
    s.declare(QStringLiteral("TMODE"), QStringLiteral("DOM_INT"));
    declareAll(s, {"XWARTOSC", "XWART_BRUTTO", "XKWOTA_UPUSTU"}, kAmount);
    s.declare(QStringLiteral("XCZYZVAT"), QStringLiteral("DOM_INT"));
    s.declare(QStringLiteral("XKOD_VAT"), QStringLiteral("VARCHAR(4)"));
}

// Must run once before the line loop: PSQL variables start as null, and null plus an amount stays
// null. TMODE = -1 records that no line has been added, so TotalsDeriveSql then takes neither
// branch and the totals remain zero.
QString TotalsStartSql() {
    return QStringLiteral(
        "  W23 = 0; W08 = 0; W05 = 0; W00 = 0; WZW = 0; WNP = 0; V23 = 0; V08 = 0; V05 = 0;\n"
        "  MWART = 0; SUPUST = 0; TNETTO = 0; TPODATEK = 0; TWARTOSC = 0; TMODE = -1;\n");
}

// Belongs inside the line loop, after the line's amounts, VAT code and discount are set. TMODE
// keeps the mode of the last line only, so all lines of a document have to share one XCZYZVAT.
// Codes are compared as text, '08' and not '8'. A line with another code or a null one still adds
// to MWART but to none of the W sums.
QString TotalsAddLineSql() {
    return QStringLiteral("    IF (XCZYZVAT = 1) THEN TXWART = XWART_BRUTTO; ELSE TXWART = XWARTOSC;\n"
                          "    TXWART = COALESCE(TXWART, 0);\n"
                          "    IF (TRIM(XKOD_VAT) = '23') THEN W23 = W23 + TXWART;\n"
                          "    ELSE IF (TRIM(XKOD_VAT) = '08') THEN W08 = W08 + TXWART;\n"
                          "    ELSE IF (TRIM(XKOD_VAT) = '05') THEN W05 = W05 + TXWART;\n"
                          "    ELSE IF (TRIM(XKOD_VAT) = '00') THEN W00 = W00 + TXWART;\n"
                          "    ELSE IF (TRIM(XKOD_VAT) = 'ZW') THEN WZW = WZW + TXWART;\n"
                          "    ELSE IF (TRIM(XKOD_VAT) = 'NP') THEN WNP = WNP + TXWART;\n"
                          "    MWART = MWART + TXWART;\n"
                          "    SUPUST = SUPUST + COALESCE(XKWOTA_UPUSTU, 0);\n"
                          "    TMODE = COALESCE(XCZYZVAT, 0);\n");
}

// Runs once after the loop and takes the tax from each rate's sum, not from the lines. Three net
// lines of 0.33 at 23 percent carry 0.08 tax each, 0.24 together, while the sum 0.99 gives 0.23,
// so the header may differ from the added line taxes.
QString TotalsDeriveSql() {
    // The rate is written with four decimals so that the quotient keeps
    // them before it is rounded to cents.
    auto tax = [](const char* total, const char* rate, const char* base) {
        // The V name is made from the W name by swapping the first letter, so W08 yields "TQ = W08
        // * 8.0000 / 100" and the rounded result lands in V08. A new rate needs both variables
        // declared.
        return QStringLiteral("    TQ = %1 * %2.0000 / %3;\n    %4 = ")
                   .arg(QLatin1String(total), QLatin1String(rate), QLatin1String(base),
                        QStringLiteral("V") + QLatin1String(total).mid(1)) +
               cents(QStringLiteral("TQ")) + QStringLiteral(";\n");
    };
    // In gross mode W23 still includes tax, so 123.00 * 23 / 123 gives V23 = 23.00, and only then
    // is W23 lowered to 100.00. Subtracting first would take the tax from the wrong base. Both
    // modes leave net values in the W sums for the header.
    return QStringLiteral("  IF (TMODE = 0) THEN\n  BEGIN\n") + tax("W23", "23", "100") +
           tax("W08", "8", "100") + tax("W05", "5", "100") +
           QStringLiteral("    TNETTO = MWART;\n"
                          "    TPODATEK = V23 + V08 + V05;\n"
                          "    TWARTOSC = TNETTO + TPODATEK;\n"
                          "  END\n"
                          "  ELSE IF (TMODE = 1) THEN\n"
                          "  BEGIN\n") +
           tax("W23", "23", "123") + QStringLiteral("    W23 = W23 - V23;\n") + tax("W08", "8", "108") +
           QStringLiteral("    W08 = W08 - V08;\n") + tax("W05", "5", "105") +
           QStringLiteral("    W05 = W05 - V05;\n"
                          "    TWARTOSC = MWART;\n"
                          "    TPODATEK = V23 + V08 + V05;\n"
                          "    TNETTO = TWARTOSC - TPODATEK;\n"
                          "  END\n");
}

// Pairs by position with TotalsHeaderValues, so both must be called with the same deposit flag and
// changed together.
QString TotalsHeaderColumns(bool deposit) {
    return QStringLiteral(
               "WAR_22, VAT_22, WAR_07, VAT_07, WAR_03, VAT_03, WAR_23, WAR_08, WAR_05, WAR_00, WAR_ZW, "
               "WAR_NP, VAT_23, VAT_08, VAT_05, ") +
           (deposit ? QStringLiteral("KAUCJA, ") : QString()) +
           QStringLiteral("DO_OPODAT, WARTOSC, NETTO, PODATEK, KWOTA_UPUSTU");
}

// The six leading zeros fill the 22, 07 and 03 rate columns. DO_OPODAT is the sum of the 23, 08,
// 05 and 00 bases and leaves out ZW and NP. The values are net only after TotalsDeriveSql has run.
QString TotalsHeaderValues(bool deposit) {
    return QStringLiteral("0, 0, 0, 0, 0, 0, :W23, :W08, :W05, :W00, :WZW, :WNP, :V23, :V08, :V05, ") +
           (deposit ? QStringLiteral("0, ") : QString()) +
           QStringLiteral(":W23 + :W08 + :W05 + :W00, :TWARTOSC, :TNETTO, :TPODATEK, :SUPUST");
}

void DeclareRegisterPosition(Statement& s) {
    s.declare(QStringLiteral("LOCKREJ"), QStringLiteral("INTEGER"));
}

// Gives the next LP_REJ within a period and register: a highest value of 41 yields 42, and no rows
// yield 1 through COALESCE. The arguments are bare variable names, as the colons are added here,
// and the procedure must have PROKMC.
QString RegisterPositionSql(const QString& table, const QString& reg, const QString& cls,
                            const QString& out) {
    // The text from RegisterLockSql has to come before the MAX query, because two sessions that
    // read the same maximum would both arrive at the same position.
    QString s = server::booking::RegisterLockSql(reg);
    s += QStringLiteral("  ") + out + QStringLiteral(" = NULL;\n  SELECT MAX(LP_REJ) FROM ") + table +
         QStringLiteral(" WHERE ROKMC = :PROKMC AND REJ = :") + reg;
    // With cls given, numbering runs separately for each ROBR; an empty cls numbers the register
    // as a whole.
    if (!cls.isEmpty()) s += QStringLiteral(" AND ROBR = :") + cls;
    s += QStringLiteral(" INTO :") + out + QStringLiteral(";\n  ") + out + QStringLiteral(" = COALESCE(") +
         out + QStringLiteral(", 0) + 1;\n");
    return s;
}

// The fields go into the statement as raw SQL expressions, so variables need their colon and text
// literals their quotes. Their order in the list has to follow the columns from KOD to REJ.
QString HistoryRowSql(const HistoryRow& h) {
    return QStringLiteral("  INSERT INTO HISTFA (RO, DATA_WPISU, KOD, DATA_FAKTURY, WARTOSC, NETTO, PODATEK, "
                          "NUMFAK, REJ, "
                          "TRESC, KOMPUTER, OPERATOR)\n"
                          "    VALUES ('FS', CURRENT_TIMESTAMP, ") +
           QStringList{h.kod, h.dataFaktury, h.wartosc, h.netto, h.podatek, h.numfak, h.rej}.join(
               QStringLiteral(", ")) +
           QStringLiteral(", '', 441, ") + OperatorSql() + QStringLiteral(");\n");
}

// XPLATNIK has to be loaded before the settlement text runs; ZKOD and ZKOD2 are set by
// PayerSubstitutionSql.
void DeclareSettlementItem(Statement& s) {
    s.declare(QStringLiteral("ZKOD"), QStringLiteral("DOM_INT"));
    s.declare(QStringLiteral("ZKOD2"), QStringLiteral("DOM_INT"));
    s.declare(QStringLiteral("XPLATNIK"), QStringLiteral("DOM_INT"));
}

// With buyer 120 and XPLATNIK 77, ZKOD becomes 77 and ZKOD2 keeps 120. A null or zero XPLATNIK
// gives ZKOD 120 and ZKOD2 0.
QString PayerSubstitutionSql(const QString& buyer) {
    return QStringLiteral(
               "  IF (COALESCE(XPLATNIK, 0) > 0) THEN\n  BEGIN\n    ZKOD = XPLATNIK;\n    ZKOD2 = ") +
           buyer + QStringLiteral(";\n  END\n  ELSE\n  BEGIN\n    ZKOD = ") + buyer +
           QStringLiteral(";\n    ZKOD2 = 0;\n  END\n");
}

QString SettlementItemSql(const SettlementItem& z) {
    // The 34 values match the 34 ZAPLATY columns by position, so an added column needs its value
    // at the same place. An empty field would leave two commas side by side and the statement
    // would not parse. The delivery date appears twice because it fills both DATA_WPLYWU and
    // DATA_DWP.
    const QStringList values{z.package,
                             z.period,
                             z.reg,
                             QStringLiteral(":ZKOD"),
                             QStringLiteral(":ZKOD2"),
                             z.route,
                             z.cls,
                             z.numfak,
                             QStringLiteral("''"),
                             z.dataFaktury,
                             z.deliveryDate,
                             z.deliveryDate,
                             QStringLiteral("CURRENT_TIMESTAMP"),
                             z.dueDate,
                             z.wartosc,
                             z.netto,
                             z.podatek,
                             z.kaucja,
                             z.zaplata,
                             z.dataZapl,
                             z.dowZapl,
                             z.nrKasy,
                             QStringLiteral("0"),
                             z.computer,
                             OperatorSql(),
                             z.paymentForm,
                             z.kind,
                             z.fano,
                             z.currencyValue,
                             z.rate,
                             z.currency,
                             QStringLiteral("0"),
                             QStringLiteral("0"),
                             QStringLiteral("0")};
    // The payer substitution goes first, since the INSERT reads the ZKOD and ZKOD2 it sets.
    return PayerSubstitutionSql(z.buyer) +
           QStringLiteral(
               "  INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, TRASA, ROBR, NUMFAK, NUMPOFAK,\n"
               "      DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, "
               "KAUCJA,\n"
               "      ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, KOMPUTER, OPERATOR, JAKPLACI, FV, "
               "FANO,\n"
               "      WART_WALUTA, KURS, SYM_WAL, ROZNICA_KURS, ZAPLATA_WALUTA, KURS_ZAPLATA)\n"
               "    VALUES (") +
           values.join(QStringLiteral(", ")) + QStringLiteral(");\n");
}

} // namespace server::trade
