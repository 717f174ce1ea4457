// The turnover statements of the trade program's reports: stock lines of a
// period with product and contractor data, margins and stock by product
// group, months and quarters, substitutes with their stock, and the repair
// of net prices on gross-priced lines.
#include "core/params/InstallationProfile.h"
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/StockProcedureTexts.h"
#include "server/trade/TurnoverProcedureTexts.h"

namespace server::trade {

namespace {

// The name loops below run over plain char literals, which this turns into the QString that the
// Statement methods take.
QString text(const char* s) {
    return QString::fromUtf8(s);
}

// var := value brought to cents, half away from zero.
QString roundToCents(const QString& var, const QString& value) {
    // The value enters the helper's SQL times 100, so 7.0368 arrives as 703.68, and the result
    // comes back in the same variable. That variable must have room for a hundred times the amount
    // and decimals left to round by, so callers pass NUMERIC(18,4) ones. The value may name the
    // variable itself, as COALESCE(XW, 0) does, because it is read before the assignment. The
    // closing line break lets the caller's next text start on its own line.
    return QStringLiteral("      ") + var + QStringLiteral(" = (") + value + QStringLiteral(") * 100;\n") +
           schema::AppendRoundToCentsSql(var, var) + QStringLiteral("\n");
}

// The hour of entry limits of the hour filter, for a line dated XD and
// entered at hour XH: one day from G1 to G2, the range's first day from G1,
// its last day up to G2, the days between at any hour.
const char* const kHourLimits = "        IF (PODDNIA = PDODNIA) THEN\n"
                                "          XOK = IIF(XH >= G1 AND XH <= G2, 1, 0);\n"
                                "        ELSE IF (XD = PODDNIA) THEN\n"
                                "          XOK = IIF(XH >= G1, 1, 0);\n"
                                "        ELSE IF (XD = PDODNIA) THEN\n"
                                "          XOK = IIF(XH <= G2, 1, 0);\n"
                                "        ELSE\n"
                                "          XOK = 1;\n";

} // namespace

// Writes three copies of one listing, of which a call runs the one that PTYPDATY names. The select
// list and the INTO list pair by position, while the row goes out through the names in RETURNS, so
// a new column has to be added in all three places, and at the same position in the first two. The
// product card and the contractor come through left joins: a stock line lacking either is still
// returned, with texts such as JM and NIP turned from null into empty ones.
QString P_VOBRMAGA(const Context& c) {
    // The option steers the RETURNS list, the select list and the INTO list together. If one of
    // them missed the five columns, the procedure would not compile.
    const bool model = core::UsesModelColourSize();
    const QString num122 = QStringLiteral("NUMERIC(12,2)"), num124 = QStringLiteral("NUMERIC(12,4)"),
                  num152 = QStringLiteral("NUMERIC(15,2)"), i = QStringLiteral("DOM_INT");
    Statement s(c.yearName(QStringLiteral("P_VOBRMAGA")));
    s.param(QStringLiteral("PTYPDATY"), i)
        .param(QStringLiteral("PROBR"), i)
        .param(QStringLiteral("PODDNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDODNIA"), QStringLiteral("DATE"));
    for (const char* n : {"TYPZ", "TYPS", "TYPM", "TYPP", "NR_PACZKI", "ROBR", "FANO", "REJ", "KOD", "RF",
                          "CZYZVAT", "FV", "WSK"})
        s.returns(text(n), i);
    // NAZWAASO joins two card names of up to 40 characters with a space between them, and 40 + 1 +
    // 40 = 81 just fits. ILOSC2 has three decimals, the same number to which the conversion in the
    // body rounds.
    s.returns(QStringLiteral("STAWKA_VAT"), QStringLiteral("NUMERIC(5,2)"))
        .returns(QStringLiteral("KWOTA_UPUSTU"), num152)
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("MAGAZYN"), c.types.warehouseCode)
        .returns(QStringLiteral("KIERUNEK"), c.types.warehouseCode)
        .returns(QStringLiteral("DATA_DWP"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DATA_WPLYWU"), QStringLiteral("DATE"))
        .returns(QStringLiteral("CENA_NETTO"), num124)
        .returns(QStringLiteral("CENA2"), num124)
        .returns(QStringLiteral("CENA_EWID"), num124)
        .returns(QStringLiteral("ILOSC"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("ILOSC2"), QStringLiteral("NUMERIC(15,3)"))
        .returns(QStringLiteral("WARTOSC"), num152)
        .returns(QStringLiteral("WART_BRUTTO"), num152)
        .returns(QStringLiteral("CENA_ZAKUPU"), num124)
        .returns(QStringLiteral("WART_ZAK"), num122)
        .returns(QStringLiteral("ZYSK"), num122)
        .returns(QStringLiteral("PODATEK"), num122)
        .returns(QStringLiteral("CENA_WAL"), num152)
        .returns(QStringLiteral("NETTO_WALUTA"), num152)
        .returns(QStringLiteral("WART_WALUTA"), num152)
        .returns(QStringLiteral("KURS"), QStringLiteral("DOM_FLOAT"))
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_DOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("PARTIA"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber)
        .returns(QStringLiteral("RODZ_DOK"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("GRUPA_AS"), Varchar(c.types.goodsGroupWidth))
        .returns(QStringLiteral("GRUPA_AS2"), Varchar(c.types.productGroup2Width))
        .returns(QStringLiteral("NAZWAASO"), QStringLiteral("VARCHAR(81)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("KOD_PROD"), QStringLiteral("VARCHAR(5)"));
    for (const char* n : {"JAKPLACI", "TRASA", "TRASA_LOG", "PLATNIK"})
        s.returns(text(n), i);
    s.returns(QStringLiteral("KOD_VAT"), QStringLiteral("VARCHAR(4)"));
    if (model)
        s.returns(QStringLiteral("MODEL"), QStringLiteral("VARCHAR(10)"))
            .returns(QStringLiteral("KONSTRUK"), QStringLiteral("VARCHAR(10)"))
            .returns(QStringLiteral("KOD_KOLOR"), QStringLiteral("VARCHAR(20)"))
            .returns(QStringLiteral("ROZMIAR"), QStringLiteral("VARCHAR(10)"))
            .returns(QStringLiteral("TYPW"), QStringLiteral("VARCHAR(1)"));
    // NAZWAODB needs at most 50 + 1 + 50 = 101 of its 102 characters. ULICA holds 60, so the body
    // cuts the assembled address to that length before assigning it; a longer text would raise a
    // truncation error and end the listing.
    s.returns(QStringLiteral("GRUPA"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("NAZWAODB"), QStringLiteral("VARCHAR(102)"))
        .returns(QStringLiteral("K_POCZTY"), QStringLiteral("VARCHAR(10)"))
        .returns(QStringLiteral("MIEJSCE"), QStringLiteral("VARCHAR(30)"))
        .returns(QStringLiteral("ULICA"), QStringLiteral("VARCHAR(60)"))
        .returns(QStringLiteral("KRAJ"), QStringLiteral("VARCHAR(25)"))
        .returns(QStringLiteral("REGION"), i)
        .returns(QStringLiteral("NIP"), c.types.invoiceNumber)
        .returns(QStringLiteral("KOD_WOJ"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("KOD_KRAJU"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("TYPASORT"), i)
        .returns(QStringLiteral("PRZELICZ"), num124)
        .returns(QStringLiteral("OPERATOR"), QStringLiteral("VARCHAR(12)"));
    // The X variables keep the joined values until the body has made the returned ones from them.
    // XGRUPA goes out as GRUPA_AS, with '000' for a product without a group. XULICA grows from the
    // street to the full address: "Lipowa", "12" and "3" give "Lipowa 12 m 3". This needs a KOD
    // above 0 and a street; otherwise ULICA is the street as stored, cut to 60 characters, or a
    // single space when it is null. XPRZ is floating point, so the factor's scale does not limit
    // the decimals of a quotient.
    s.declare(QStringLiteral("XNAZWA"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XNAZWA2"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XGRUPA"), Varchar(c.types.goodsGroupWidth))
        .declare(QStringLiteral("XODB"), QStringLiteral("VARCHAR(50)"))
        .declare(QStringLiteral("XODB2"), QStringLiteral("VARCHAR(50)"))
        .declare(QStringLiteral("XULICA"), QStringLiteral("VARCHAR(100)"))
        .declare(QStringLiteral("XDOM"), QStringLiteral("VARCHAR(10)"))
        .declare(QStringLiteral("XLOKAL"), QStringLiteral("VARCHAR(10)"))
        .declare(QStringLiteral("XPRZ"), QStringLiteral("DOUBLE PRECISION"));
    // This piece and the next end in a comma and a space, so that they can vanish from the middle
    // of a list without leaving a stray separator. Both must name the columns in the same order.
    const QString modelColumns =
        model ? QStringLiteral("K.MODEL, K.KONSTRUK, K.KOD_KOLOR, K.ROZMIAR, K.TYPW, ") : QString();
    const QString modelInto =
        model ? QStringLiteral(":MODEL, :KONSTRUK, :KOD_KOLOR, :ROZMIAR, :TYPW, ") : QString();
    // One loop per date kind, so that each reads its own date's index; any
    // other kind returns nothing.
    const char* const dates[] = {"DATA_DWP", "DATA_FAKTURY", "DATA_WPLYWU"};
    // The three texts differ in the date column of the WHERE clause and in TYPASORT, which kind 1
    // reads from the card and kinds 2 and 3 return as 0; the constant keeps the select list as
    // long as the INTO list. The array counts from 0, hence kind - 1: PTYPDATY 2 filters by
    // DATA_FAKTURY. Both end days count, and a line whose date is null is not returned.
    for (int kind = 1; kind <= 3; ++kind) {
        // ZYSK is WARTOSC less WART_ZAK, with nulls as 0. For ILOSC 10 and PRZELICZ 4 the rounding
        // option gives ILOSC2 = 10 / 4 = 2.5 for every line; without it 10 * 4 = 40 is filled in
        // only where the line has no second quantity of its own. A factor of 0 or null leaves
        // ILOSC2 as stored, which also avoids a division by zero. The optional 'dozWz' condition
        // turns a null NR_ZAMOBCE into an empty text, because null <> 'dozWz' is not true and
        // would drop the line too.
        s.line(QStringLiteral("  IF (PTYPDATY = %1) THEN").arg(kind))
            .line(
                QStringLiteral(
                    "  FOR SELECT M.TYPZ, M.TYPS, M.TYPM, M.TYPP, M.NR_PACZKI, M.ROBR, M.FANO, M.REJ, M.KOD, "
                    "M.RF,\n"
                    "      M.CZYZVAT, M.FV, M.WSK, M.STAWKA_VAT, M.KWOTA_UPUSTU, M.ASORT, M.MAGAZYN, "
                    "M.KIERUNEK,\n"
                    "      M.DATA_DWP, M.DATA_FAKTURY, M.DATA_WPLYWU, M.CENA_NETTO, M.CENA2, M.CENA_EWID, "
                    "M.ILOSC,\n"
                    "      M.ILOSC2, M.WARTOSC, M.WART_BRUTTO, M.CENA_ZAKUPU, M.WART_ZAK, M.PODATEK, "
                    "M.CENA_WAL,\n"
                    "      M.NETTO_WALUTA, M.WART_WALUTA, M.KURS, M.NUMFAK, M.NR_DOK, M.PARTIA, M.NR_ZAMOW,\n"
                    "      M.RODZ_DOK, M.JAKPLACI, M.TRASA, M.TRASA_LOG, M.PLATNIK, M.KOD_VAT, M.OPERATOR,\n"
                    "      K.GRUPA, K.GRUPA2, K.NAZWA, K.NAZWA2, K.JM, K.KOD_PROD, ") +
                modelColumns + (kind == 1 ? QStringLiteral("K.TYPASORT") : QStringLiteral("0")) +
                QStringLiteral(
                    ", K.PRZELICZ,\n"
                    "      D.GRUPA, D.NAZWA, D.NAZWA2, D.K_POCZTY, D.MIEJSCE, D.ULICA, D.NR_DOMU,\n"
                    "      D.NR_LOKALU, D.KRAJ, D.REGION, D.NIP, D.KOD_WOJ, D.KOD_KRAJU\n"
                    "    FROM ") +
                c.yearName(QStringLiteral("MAGA")) + QStringLiteral(" M LEFT JOIN ") +
                c.yearName(QStringLiteral("KARTAS")) +
                QStringLiteral(" K ON K.ASORT = M.ASORT\n"
                               "      LEFT JOIN KARTOD D ON D.KOD = M.KOD\n"
                               "    WHERE M.ROBR = :PROBR AND M.") +
                text(dates[kind - 1]) + QStringLiteral(" BETWEEN :PODDNIA AND :PDODNIA"))
            .lineIf(core::OmitsMarkedDeliveryLines(),
                    QStringLiteral("      AND COALESCE(TRIM(M.NR_ZAMOBCE), '') <> 'dozWz'"))
            .line(
                QStringLiteral(
                    "    INTO :TYPZ, :TYPS, :TYPM, :TYPP, :NR_PACZKI, :ROBR, :FANO, :REJ, :KOD, :RF,\n"
                    "      :CZYZVAT, :FV, :WSK, :STAWKA_VAT, :KWOTA_UPUSTU, :ASORT, :MAGAZYN, :KIERUNEK,\n"
                    "      :DATA_DWP, :DATA_FAKTURY, :DATA_WPLYWU, :CENA_NETTO, :CENA2, :CENA_EWID, :ILOSC,\n"
                    "      :ILOSC2, :WARTOSC, :WART_BRUTTO, :CENA_ZAKUPU, :WART_ZAK, :PODATEK, :CENA_WAL,\n"
                    "      :NETTO_WALUTA, :WART_WALUTA, :KURS, :NUMFAK, :NR_DOK, :PARTIA, :NR_ZAMOW,\n"
                    "      :RODZ_DOK, :JAKPLACI, :TRASA, :TRASA_LOG, :PLATNIK, :KOD_VAT, :OPERATOR,\n"
                    "      :XGRUPA, :GRUPA_AS2, :XNAZWA, :XNAZWA2, :JM, :KOD_PROD, ") +
                modelInto +
                QStringLiteral(
                    ":TYPASORT, :PRZELICZ,\n"
                    "      :GRUPA, :XODB, :XODB2, :K_POCZTY, :MIEJSCE, :XULICA, :XDOM,\n"
                    "      :XLOKAL, :KRAJ, :REGION, :NIP, :KOD_WOJ, :KOD_KRAJU\n"
                    "  DO\n"
                    "  BEGIN\n"
                    "    ZYSK = COALESCE(WARTOSC, 0) - COALESCE(WART_ZAK, 0);\n"
                    "    NAZWAASO = TRIM(COALESCE(XNAZWA, '')) || ' ' || TRIM(COALESCE(XNAZWA2, ''));\n"
                    "    GRUPA_AS = IIF(TRIM(COALESCE(XGRUPA, '')) = '', '000', XGRUPA);\n"
                    "    GRUPA_AS2 = COALESCE(GRUPA_AS2, '');\n"
                    "    JM = COALESCE(JM, '');\n"
                    "    KOD_PROD = COALESCE(KOD_PROD, '');\n"
                    "    NAZWAODB = TRIM(COALESCE(XODB, '')) || ' ' || TRIM(COALESCE(XODB2, ''));\n"
                    "    GRUPA = COALESCE(GRUPA, '');\n"
                    "    K_POCZTY = COALESCE(K_POCZTY, '');\n"
                    "    MIEJSCE = COALESCE(MIEJSCE, '');\n"
                    "    KRAJ = COALESCE(KRAJ, '');\n"
                    "    REGION = COALESCE(REGION, 0);\n"
                    "    NIP = COALESCE(NIP, '');\n"
                    "    KOD_WOJ = COALESCE(KOD_WOJ, '');\n"
                    "    KOD_KRAJU = COALESCE(KOD_KRAJU, '');\n"
                    "    ULICA = ' ';\n"
                    "    IF (XULICA IS NOT NULL) THEN ULICA = SUBSTRING(XULICA FROM 1 FOR 60);\n"
                    "    IF (KOD > 0 AND TRIM(COALESCE(XULICA, '')) <> '') THEN\n"
                    "    BEGIN\n"
                    "      XULICA = TRIM(XULICA) || ' ' || TRIM(COALESCE(XDOM, ''));\n"
                    "      IF (TRIM(COALESCE(XLOKAL, '')) <> '') THEN\n"
                    "        XULICA = XULICA || ' m ' || TRIM(XLOKAL);\n"
                    "      ULICA = SUBSTRING(XULICA FROM 1 FOR 60);\n"
                    "    END\n"
                    "    XPRZ = COALESCE(PRZELICZ, 0);"))
            .either(
                core::RoundsConvertedQuantity(),
                QStringLiteral("    IF (XPRZ <> 0) THEN ILOSC2 = ROUND(ILOSC / XPRZ, 3);"),
                QStringLiteral(
                    "    IF (COALESCE(ILOSC2, 0) = 0 AND XPRZ <> 0) THEN ILOSC2 = ROUND(ILOSC * XPRZ, 3);"))
            .line(QStringLiteral("    SUSPEND;\n  END"));
    }
    // text() throws when any piece holds a "#", so the literals above have to stay free of it, SQL
    // comments included.
    return s.text();
}

namespace {

// The common part of P_VOMAGA and P_VOMAGAGRAS: the period's lines of one
// direction with their product, the second quantity and the evidence value.
struct LineListing {
    bool grouped; // P_VOMAGAGRAS: named by the product group, no option variants
};

// The grouped form adds ROKMC and leaves out ILOSC3 and PARTIA. Each of these differences occurs
// in RETURNS, in the select list and in the INTO list, and the three places have to agree. The
// body works in a fixed order: purchase values, second quantity, sheet dimensions, evidence value,
// group naming, and last the hour test that decides whether the row goes out. Grouping here only
// renames: the lines still come one by one, and adding them up is left to the reader.
QString lineListing(const Context& c, const LineListing& v) {
    const QString num124 = QStringLiteral("NUMERIC(12,4)"), num123 = QStringLiteral("NUMERIC(12,3)"),
                  num122 = QStringLiteral("NUMERIC(12,2)"), i = QStringLiteral("DOM_INT");
    Statement s(c.yearName(v.grouped ? QStringLiteral("P_VOMAGAGRAS") : QStringLiteral("P_VOMAGA")));
    // A call with three arguments gets the whole period without the hour test. The parameters with
    // defaults stand last because Firebird accepts defaults only at the end of the list. Hours
    // compare as the whole numbers 0 to 23 that EXTRACT gives, so G2 = 14 still lets in a line
    // entered at 14:45, and 24 sets no upper limit.
    s.param(QStringLiteral("PROBR"), i)
        .param(QStringLiteral("PODDNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDODNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("NAGODZINY"), i, QStringLiteral("0"))
        .param(QStringLiteral("G1"), i, QStringLiteral("0"))
        .param(QStringLiteral("G2"), i, QStringLiteral("24"));
    if (v.grouped) s.returns(QStringLiteral("ROKMC"), QStringLiteral("VARCHAR(7)"));
    for (const char* n :
         {"TYPM", "TYPP", "TYPZ", "TYPS", "NR_PACZKI", "ROBR", "FANO", "KOD", "CZYZVAT", "FV"})
        s.returns(text(n), i);
    s.returns(QStringLiteral("STAWKA_VAT"), QStringLiteral("NUMERIC(5,2)"))
        .returns(QStringLiteral("KWOTA_UPUSTU"), QStringLiteral("NUMERIC(9,2)"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("MAGAZYN"), c.types.warehouseCode)
        .returns(QStringLiteral("KIERUNEK"), c.types.warehouseCode)
        .returns(QStringLiteral("DATA_DWP"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATE"))
        .returns(QStringLiteral("DATA_WPLYWU"), QStringLiteral("DATE"))
        .returns(QStringLiteral("CENA_NETTO"), num124)
        .returns(QStringLiteral("CENA_BRUTTO"), num124)
        .returns(QStringLiteral("CENA2"), num124)
        .returns(QStringLiteral("CENA_EWID"), num124)
        .returns(QStringLiteral("ILOSC"), num123)
        .returns(QStringLiteral("ILOSC2"), num123);
    // Besides being returned, ILOSC3 becomes the main quantity in the sheet-dimension step below.
    if (!v.grouped) s.returns(QStringLiteral("ILOSC3"), num123);
    s.returns(QStringLiteral("WARTOSC"), num122)
        .returns(QStringLiteral("WART_BRUTTO"), num122)
        .returns(QStringLiteral("CENA_ZAKUPU"), num124)
        .returns(QStringLiteral("WART_ZAK"), num122)
        .returns(QStringLiteral("WART_EWID"), num122)
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_DOK"), c.types.invoiceNumber)
        .returns(QStringLiteral("NR_ZAMOW"), c.types.invoiceNumber);
    if (!v.grouped) s.returns(QStringLiteral("PARTIA"), c.types.invoiceNumber);
    s.returns(QStringLiteral("RODZ_DOK"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("DATA_WPISU"), QStringLiteral("TIMESTAMP"))
        .returns(QStringLiteral("GRUPA_AS"), Varchar(c.types.goodsGroupWidth))
        .returns(QStringLiteral("NAZWAASO"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("PRZELICZ"), QStringLiteral("NUMERIC(10,3)"))
        .returns(QStringLiteral("TYPASORT"), i)
        .returns(QStringLiteral("RF"), i);
    // XD, XH and XOK serve the hour test. For 1 to 3 March with G1 = 6 and G2 = 14, a line of 1
    // March entered at 05:30 is left out, one of 2 March at 23:00 goes out, and so does one of 3
    // March at 14:45. P_VOMAGA takes XD from the time of entry, so a line entered outside the
    // period or without such a time is left out. P_VOMAGAGRAS needs the time only for lines of the
    // first and the last day.
    s.declare(QStringLiteral("XPRZ"), QStringLiteral("DOUBLE PRECISION"))
        .declare(QStringLiteral("XD"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XH"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XOK"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XW"), QStringLiteral("NUMERIC(18,4)"));
    // DATA_DWP selects the lines, both end days included, whatever the hour test does afterwards.
    // The left join keeps lines whose product has no card in this year's table; their name, unit
    // and factor arrive as null.
    s.line(QStringLiteral("  FOR SELECT ") + (v.grouped ? QStringLiteral("M.ROKMC, ") : QString()) +
           QStringLiteral(
               "M.TYPM, M.TYPP, M.TYPZ, M.TYPS, M.NR_PACZKI, M.ROBR, M.FANO, M.KOD,\n"
               "      M.CZYZVAT, M.FV, M.STAWKA_VAT, M.KWOTA_UPUSTU, M.ASORT, M.MAGAZYN, M.KIERUNEK,\n"
               "      M.DATA_DWP, M.DATA_FAKTURY, M.DATA_WPLYWU, M.CENA_NETTO, M.CENA_BRUTTO, M.CENA2,\n"
               "      M.CENA_EWID, M.ILOSC, M.ILOSC2, ") +
           (v.grouped ? QString() : QStringLiteral("M.ILOSC3, ")) +
           QStringLiteral("M.WARTOSC, M.WART_BRUTTO, M.CENA_ZAKUPU, M.WART_ZAK,\n"
                          "      M.NUMFAK, M.NR_DOK, M.NR_ZAMOW, ") +
           (v.grouped ? QString() : QStringLiteral("M.PARTIA, ")) +
           QStringLiteral("M.RODZ_DOK, M.DATA_WPISU, M.RF,\n"
                          "      K.GRUPA, K.NAZWA, K.JM, K.PRZELICZ, K.TYPASORT\n"
                          "    FROM ") +
           c.yearName(QStringLiteral("MAGA")) + QStringLiteral(" M LEFT JOIN ") +
           c.yearName(QStringLiteral("KARTAS")) +
           QStringLiteral(" K ON K.ASORT = M.ASORT\n"
                          "    WHERE M.ROBR = :PROBR AND M.DATA_DWP BETWEEN :PODDNIA AND :PDODNIA\n"
                          "    INTO ") +
           (v.grouped ? QStringLiteral(":ROKMC, ") : QString()) +
           QStringLiteral(":TYPM, :TYPP, :TYPZ, :TYPS, :NR_PACZKI, :ROBR, :FANO, :KOD,\n"
                          "      :CZYZVAT, :FV, :STAWKA_VAT, :KWOTA_UPUSTU, :ASORT, :MAGAZYN, :KIERUNEK,\n"
                          "      :DATA_DWP, :DATA_FAKTURY, :DATA_WPLYWU, :CENA_NETTO, :CENA_BRUTTO, :CENA2,\n"
                          "      :CENA_EWID, :ILOSC, :ILOSC2, ") +
           (v.grouped ? QString() : QStringLiteral(":ILOSC3, ")) +
           QStringLiteral(":WARTOSC, :WART_BRUTTO, :CENA_ZAKUPU, :WART_ZAK,\n"
                          "      :NUMFAK, :NR_DOK, :NR_ZAMOW, ") +
           (v.grouped ? QString() : QStringLiteral(":PARTIA, ")) +
           QStringLiteral(":RODZ_DOK, :DATA_WPISU, :RF,\n"
                          "      :GRUPA_AS, :NAZWAASO, :JM, :PRZELICZ, :TYPASORT\n"
                          "  DO\n"
                          "  BEGIN"));
    // With the option on, lines with ROBR 2 show their purchase value in both value columns, so
    // net and gross are then equal. P_VOMAGAGRAS keeps the values of the line.
    if (!v.grouped)
        s.lineIf(core::ValuesIssuesAtPurchasePrice(), QStringLiteral("    IF (PROBR = 2) THEN\n"
                                                                     "    BEGIN\n"
                                                                     "      WARTOSC = WART_ZAK;\n"
                                                                     "      WART_BRUTTO = WART_ZAK;\n"
                                                                     "    END"));
    // Unlike P_VOBRMAGA, both variants replace a stored ILOSC2 whenever the card has a factor: a
    // line with ILOSC 10, ILOSC2 7 and PRZELICZ 4 goes on with 2.5 under the option and with 40
    // without it. With no factor the 7 stays. The step comes before the sheet dimensions, whose
    // ILOSC2 it would otherwise overwrite.
    s.line(QStringLiteral("    XPRZ = COALESCE(PRZELICZ, 0);"))
        .either(core::RoundsConvertedQuantity(),
                QStringLiteral("    IF (XPRZ <> 0) THEN ILOSC2 = ROUND(ILOSC / XPRZ, 3);"),
                QStringLiteral("    IF (XPRZ <> 0) THEN ILOSC2 = ROUND(ILOSC * XPRZ, 3);"));
    // ILOSC moves to ILOSC2 before ILOSC3 takes its place; the other way round the first quantity
    // would be lost. A line with ILOSC 10 and ILOSC3 25.5 goes out with 25.5 in ILOSC and 10 in
    // ILOSC2. The test trims the warehouse code itself, because MAGAZYN is trimmed only in the
    // next step.
    if (!v.grouped)
        s.lineIf(core::UsesSheetDimensions(),
                 QStringLiteral("    IF (ROBR = 1 AND TRIM(MAGAZYN) = 'MK') THEN\n"
                                "    BEGIN\n"
                                "      ILOSC2 = ILOSC;\n"
                                "      ILOSC = ILOSC3;\n"
                                "    END"));
    // The evidence value uses ILOSC as the steps above left it, so a line with swapped quantities
    // is valued by its ILOSC3. A CENA_EWID of 2.3456 and a quantity of 3 make 7.0368, which gives
    // 7.04; a null price or quantity counts as 0. Trimming takes the padding blanks off the codes
    // before they go out.
    s.line(roundToCents(QStringLiteral("XW"), QStringLiteral("COALESCE(CENA_EWID, 0) * COALESCE(ILOSC, 0)")) +
           QStringLiteral("    WART_EWID = XW;\n"
                          "    MAGAZYN = TRIM(MAGAZYN);\n"
                          "    KIERUNEK = TRIM(KIERUNEK);\n"
                          "    ASORT = TRIM(ASORT);"));
    // NAZWAASO still holds the product's name here, and a SELECT INTO that finds no row leaves its
    // variable as it was. Setting it to null first gives a group missing from GRUPYAS an empty
    // name instead of the product's. ASORT then carries the group code in place of the product
    // code, and JM is emptied, since the products of one group can have different units.
    if (v.grouped)
        s.line(QStringLiteral("    NAZWAASO = NULL;\n"
                              "    SELECT NAZWA FROM GRUPYAS WHERE GRUPA = :GRUPA_AS INTO :NAZWAASO;\n"
                              "    NAZWAASO = COALESCE(NAZWAASO, '');\n"
                              "    ASORT = COALESCE(GRUPA_AS, '');\n"
                              "    JM = '';"));
    // The hour of entry: P_VOMAGA by the day of entry, P_VOMAGAGRAS by the
    // document date (the days between always count).
    s.line(QStringLiteral("    IF (NAGODZINY = 0) THEN SUSPEND;\n"
                          "    ELSE\n"
                          "    BEGIN\n"
                          "      XOK = 0;\n"
                          "      XH = EXTRACT(HOUR FROM DATA_WPISU);") +
           (v.grouped ? QStringLiteral("\n      XD = DATA_DWP;\n"
                                       "      IF (XD <> PODDNIA AND XD <> PDODNIA) THEN XOK = 1;\n"
                                       "      ELSE IF (XH IS NOT NULL) THEN\n"
                                       "      BEGIN\n")
                      : QStringLiteral("\n      XD = CAST(DATA_WPISU AS DATE);\n"
                                       "      IF (XD >= PODDNIA AND XD <= PDODNIA) THEN\n"
                                       "      BEGIN\n")) +
           text(kHourLimits) +
           QStringLiteral("      END\n"
                          "      IF (XOK = 1) THEN SUSPEND;\n"
                          "    END\n"
                          "  END"));
    return s.text();
}

} // namespace

// This form keeps the product's own code, name and unit, and it alone takes the option steps for
// purchase values and sheet dimensions.
QString P_VOMAGA(const Context& c) {
    return lineListing(c, {false});
}

QString P_VOMAGAGRAS(const Context& c) {
    return lineListing(c, {true});
}

// Returns five separate sets of rows for the warehouse PMAG: sales, purchases, opening stock,
// receipts and issues. A row fills only the columns of its own set, so the reader has to add the
// rows up by GRUPA. The stock rows are signed for that sum: 100 at the start of the month, 30
// received and 20 issued come as 100, 30 and -20 in ILOSC_M, together 110. A group without lines
// in a set has no row there.
QString P_RGRUPAMI_JPM(const Context& c) {
    const QString maga = c.yearName(QStringLiteral("MAGA")), kartas = c.yearName(QStringLiteral("KARTAS"));
    const QString num122 = QStringLiteral("NUMERIC(12,2)");
    Statement s(c.yearName(QStringLiteral("P_RGRUPAMI_JPM")));
    // PODDNIA and PDODNIA bound sales and purchases; the stock rows use PROKMC and PDODNIA and do
    // not look at PODDNIA. Gross sales of 1230 against a purchase value of 800 with 230 of tax
    // give MARZA = 1230 - 1030 = 200 and PR_MARZY = 200 / 1030 * 100, rounded to 19.42. The
    // percentage holds for its own group and cannot be added up over several.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PODDNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDODNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PMAG"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("MAGAZYN"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("GRUPA"), QStringLiteral("VARCHAR(4)"))
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("ILOSC_S"), QStringLiteral("NUMERIC(13,3)"))
        .returns(QStringLiteral("WART_BRUTTO"), num122)
        .returns(QStringLiteral("WART_ZAKBR"), num122)
        .returns(QStringLiteral("MARZA"), num122)
        .returns(QStringLiteral("PR_MARZY"), QStringLiteral("NUMERIC(10,2)"))
        .returns(QStringLiteral("ILOSC_Z"), QStringLiteral("NUMERIC(13,3)"))
        .returns(QStringLiteral("WZAK_BR"), num122)
        .returns(QStringLiteral("ILOSC_M"), QStringLiteral("NUMERIC(12,3)"))
        .returns(QStringLiteral("WART_MAG"), num122)
        .declare(QStringLiteral("XQ"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XV"), QStringLiteral("NUMERIC(18,4)"))
        .declare(QStringLiteral("XW"), QStringLiteral("NUMERIC(18,4)"));
    // A row of one set: the group's name, then the set's own columns.
    const QString zero =
        QStringLiteral("    ILOSC_S = 0; WART_BRUTTO = 0; WART_ZAKBR = 0; MARZA = 0; PR_MARZY = 0;\n"
                       "    ILOSC_Z = 0; WZAK_BR = 0; ILOSC_M = 0; WART_MAG = 0;\n"
                       "    NAZWA = NULL;\n"
                       "    SELECT NAZWA FROM GRUPYAS WHERE TRIM(GRUPA) = :GRUPA INTO :NAZWA;\n"
                       "    NAZWA = COALESCE(NAZWA, '');");
    // The select list and GROUP BY have to hold the same expression, so both take it from here.
    // Products without a group and lines without a card come out together under an empty code, and
    // a padded code falls together with the same code unpadded.
    const QString group = QStringLiteral("TRIM(COALESCE(K.GRUPA, ''))");
    // The sums must give exactly three columns, for XQ, XV and XW, so a set that needs only two
    // passes 0 as the third. The where text follows an AND and must not begin with one. The assign
    // text runs after the zeroing and sets only the columns of its set.
    auto set = [&](const QString& sums, const QString& from, const QString& where, const QString& assign) {
        // Output variables keep their values from one SUSPEND to the next, so each row starts with
        // the zero piece; without it the purchase rows would repeat the last sales figures. NAZWA
        // is set to null there for the same reason: a group missing from GRUPYAS would otherwise
        // go out under the name of the row before.
        s.line(QStringLiteral("  FOR SELECT M.MAGAZYN, ") + group + QStringLiteral(", ") + sums +
               QStringLiteral("\n    FROM ") + from + QStringLiteral(" M LEFT JOIN ") + kartas +
               QStringLiteral(" K ON K.ASORT = M.ASORT\n    WHERE M.MAGAZYN = :PMAG AND M.TYPM = 1 AND ") +
               where + QStringLiteral("\n    GROUP BY M.MAGAZYN, ") + group +
               QStringLiteral("\n    INTO :MAGAZYN, :GRUPA, :XQ, :XV, :XW\n  DO\n  BEGIN\n") + zero +
               QStringLiteral("\n") + assign + QStringLiteral("\n    SUSPEND;\n  END"));
    };
    // Sales: the margin on the purchase value with VAT; a group bought at 0 has no percentage.
    set(QStringLiteral("SUM(M.ILOSC), SUM(M.WART_BRUTTO), SUM(M.WART_ZAK + M.PODATEK)"), maga,
        QStringLiteral("M.TYPS = 1 AND M.DATA_DWP BETWEEN :PODDNIA AND :PDODNIA"),
        QStringLiteral("    ILOSC_S = XQ;\n"
                       "    WART_BRUTTO = XV;\n"
                       "    MARZA = COALESCE(XV, 0) - COALESCE(XW, 0);\n") +
            roundToCents(QStringLiteral("XW"), QStringLiteral("COALESCE(XW, 0)")) +
            QStringLiteral("    WART_ZAKBR = XW;\n"
                           "    IF (XW <> 0) THEN\n"
                           "    BEGIN\n") +
            roundToCents(QStringLiteral("XV"), QStringLiteral("MARZA / XW * 100")) +
            QStringLiteral("      PR_MARZY = XV;\n"
                           "    END"));
    // Purchases.
    set(QStringLiteral("SUM(M.ILOSC), SUM(M.WART_BRUTTO), 0"), maga,
        QStringLiteral("M.TYPZ = 1 AND M.DATA_DWP BETWEEN :PODDNIA AND :PDODNIA"),
        QStringLiteral("    ILOSC_Z = XQ;\n    WZAK_BR = XV;"));
    // Stock at the start of the month, then the month's receipts and issues up to the last day.
    set(QStringLiteral("SUM(M.SP), SUM(M.WART_SP), 0"), c.yearName(QStringLiteral("KAMA")),
        QStringLiteral("M.ROKMC = :PROKMC"), QStringLiteral("    ILOSC_M = XQ;\n    WART_MAG = XV;"));
    set(QStringLiteral("SUM(M.ILOSC), SUM(M.WARTOSC), 0"), maga,
        QStringLiteral("M.ROKMC = :PROKMC AND M.DATA_DWP <= :PDODNIA AND M.ROBR = 1"),
        QStringLiteral("    ILOSC_M = XQ;\n    WART_MAG = XV;"));
    set(QStringLiteral("SUM(M.ILOSC), SUM(M.WART_ZAK), 0"), maga,
        QStringLiteral("M.ROKMC = :PROKMC AND M.DATA_DWP <= :PDODNIA AND M.ROBR = 2"),
        QStringLiteral("    ILOSC_M = -XQ;\n    WART_MAG = -XV;"));
    return s.text();
}

namespace {

// Net and Gross differ in the value they sum and look both product groups up in the card.
// ByLineGroup sums net values too, but takes GRUPA_AS from the stock line and has no GRUPA_AS2.
enum class Monthly { Net, Gross, ByLineGroup };

// The lines are summed per invoice date, so a row belongs to one day and its totals go into one
// month and one quarter. A row dated 17 May fills I_05, W_05, IK_02 and WK_02, the other month and
// quarter columns hold 0, and the reader adds up the rows. The columns do not tell the year: in a
// period longer than twelve months, the same month of two years would share a column.
QString monthly(const Context& c, Monthly kind) {
    const bool model = core::UsesModelColourSize();
    const QString num123 = QStringLiteral("NUMERIC(12,3)"), i = QStringLiteral("DOM_INT");
    const QString name = kind == Monthly::Net     ? QStringLiteral("P_MAGAMC")
                         : kind == Monthly::Gross ? QStringLiteral("P_MAGAMCBR")
                                                  : QStringLiteral("P_MAGATG");
    Statement s(c.yearName(name));
    // PKOD1 and PKOD2 are the ends of a range of contractor numbers, both included, so the same
    // number given twice selects one contractor. A line whose KOD or DATA_FAKTURY is null fails
    // its BETWEEN and is left out.
    s.param(QStringLiteral("PROBR"), i)
        .param(QStringLiteral("PODDNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PDODNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("PKOD1"), i)
        .param(QStringLiteral("PKOD2"), i);
    for (const char* n : {"TYPZ", "TYPS", "FANO", "KOD"})
        s.returns(text(n), i);
    s.returns(QStringLiteral("KWARTAL"), QStringLiteral("VARCHAR(7)"));
    if (model)
        s.returns(QStringLiteral("MODEL"), QStringLiteral("VARCHAR(10)"))
            .returns(QStringLiteral("KONSTRUK"), QStringLiteral("VARCHAR(10)"))
            .returns(QStringLiteral("KOD_KOLOR"), QStringLiteral("VARCHAR(20)"))
            .returns(QStringLiteral("ROZMIAR"), QStringLiteral("VARCHAR(10)"))
            .returns(QStringLiteral("TYPW"), QStringLiteral("VARCHAR(1)"));
    s.returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("GRUPA_AS"), Varchar(c.types.goodsGroupWidth));
    if (kind != Monthly::ByLineGroup)
        s.returns(QStringLiteral("GRUPA_AS2"), Varchar(c.types.productGroup2Width));
    s.returns(QStringLiteral("MAGAZYN"), c.types.warehouseCode)
        .returns(QStringLiteral("KIERUNEK"), c.types.warehouseCode)
        .returns(QStringLiteral("ILOSC"), num123)
        .returns(QStringLiteral("WARTOSC"), QStringLiteral("NUMERIC(12,2)"));
    // Gathers an assignment of 0 for each column at the moment it is declared, so that the reset
    // in the loop body cannot miss a month or a quarter.
    QString zero;
    for (const char* p : {"IK_", "WK_"})
        for (int q = 1; q <= 4; ++q) {
            // The number is padded to two digits, so 1 gives IK_01. The chains that fill the
            // columns pad in the same way; a change here has to be made there too.
            const QString col = text(p) + QStringLiteral("%1").arg(q, 2, 10, QLatin1Char('0'));
            s.returns(col, num123);
            zero += QStringLiteral(" ") + col + QStringLiteral(" = 0;");
        }
    for (const char* p : {"I_", "W_"})
        for (int m = 1; m <= 12; ++m) {
            const QString col = text(p) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            s.returns(col, num123);
            zero += QStringLiteral(" ") + col + QStringLiteral(" = 0;");
        }
    s.declare(QStringLiteral("XDATA"), QStringLiteral("DATE"))
        .declare(QStringLiteral("XM"), QStringLiteral("INTEGER"));
    const QString value =
        kind == Monthly::Gross ? QStringLiteral("M.WART_BRUTTO") : QStringLiteral("M.WARTOSC");
    // The piece goes into both the select list and GROUP BY, since a column selected beside sums
    // must be grouped by. A product whose lines of one day carry two groups therefore gives two
    // rows in P_MAGATG.
    const QString lineGroup = kind == Monthly::ByLineGroup ? QStringLiteral("M.GRUPA_AS, ") : QString();
    const QString lineGroupInto = kind == Monthly::ByLineGroup ? QStringLiteral(":GRUPA_AS, ") : QString();
    s.line(QStringLiteral("  FOR SELECT M.TYPZ, M.TYPS, M.FANO, M.KOD, M.ASORT, ") + lineGroup +
           QStringLiteral("M.MAGAZYN, M.KIERUNEK, M.DATA_FAKTURY,\n"
                          "      SUM(M.ILOSC), SUM(") +
           value + QStringLiteral(")\n    FROM ") + c.yearName(QStringLiteral("MAGA")) +
           QStringLiteral(" M\n"
                          "    WHERE M.ROBR = :PROBR AND M.DATA_FAKTURY BETWEEN :PODDNIA AND :PDODNIA\n"
                          "      AND M.KOD BETWEEN :PKOD1 AND :PKOD2\n"
                          "    GROUP BY M.TYPZ, M.TYPS, M.FANO, M.KOD, M.ASORT, ") +
           lineGroup +
           QStringLiteral("M.MAGAZYN, M.KIERUNEK, M.DATA_FAKTURY\n"
                          "    INTO :TYPZ, :TYPS, :FANO, :KOD, :ASORT, ") +
           lineGroupInto +
           QStringLiteral(":MAGAZYN, :KIERUNEK, :XDATA, :ILOSC, :WARTOSC\n"
                          "  DO\n"
                          "  BEGIN\n"
                          "    KWARTAL = '';"));
    // A lookup that finds no card leaves the variables alone, so they are set to null first;
    // otherwise a product without a card would show the model and size of the row before.
    if (model)
        s.line(QStringLiteral(
                   "    MODEL = NULL; KONSTRUK = NULL; KOD_KOLOR = NULL; ROZMIAR = NULL; TYPW = NULL;\n"
                   "    SELECT MODEL, KONSTRUK, KOD_KOLOR, ROZMIAR, TYPW FROM ") +
               c.yearName(QStringLiteral("KARTAS")) +
               QStringLiteral(" WHERE ASORT = :ASORT\n"
                              "      INTO :MODEL, :KONSTRUK, :KOD_KOLOR, :ROZMIAR, :TYPW;"));
    // Set to null for the same reason. The groups are those the card holds at the time of the
    // call, so moving a product to another group also moves its earlier months. P_MAGATG skips
    // this step and keeps the group written on each line.
    if (kind != Monthly::ByLineGroup)
        s.line(QStringLiteral("    GRUPA_AS = NULL; GRUPA_AS2 = NULL;\n"
                              "    SELECT GRUPA, GRUPA2 FROM ") +
               c.yearName(QStringLiteral("KARTAS")) +
               QStringLiteral(" WHERE ASORT = :ASORT INTO :GRUPA_AS, :GRUPA_AS2;"));
    // The reset has to come before the two chains below, because they write only the columns of
    // one month and one quarter and would leave those of the previous row standing.
    s.line(QStringLiteral("   ") + zero).line(QStringLiteral("    XM = EXTRACT(MONTH FROM XDATA);"));
    // The twelve passes write a single chain, whose first test has no ELSE. %3 stands twice in the
    // pattern and both places take the padded number: month 5 gives "ELSE IF (XM = 5) THEN BEGIN
    // I_05 = ILOSC; W_05 = WARTOSC; END".
    for (int m = 1; m <= 12; ++m)
        s.line(QStringLiteral("    %1IF (XM = %2) THEN BEGIN I_%3 = ILOSC; W_%3 = WARTOSC; END")
                   .arg(m == 1 ? QString() : QStringLiteral("ELSE "))
                   .arg(m)
                   .arg(m, 2, 10, QLatin1Char('0')));
    // The limits are 3, 6, 9 and 12, and the first one that holds wins, so they must rise: May
    // fails XM <= 3 and stops at XM <= 6, which is quarter 02. Tested from 12 downwards, every
    // month would end in quarter 04.
    for (int q = 1; q <= 4; ++q)
        s.line(QStringLiteral("    %1IF (XM <= %2) THEN BEGIN IK_%3 = ILOSC; WK_%3 = WARTOSC; END")
                   .arg(q == 1 ? QString() : QStringLiteral("ELSE "))
                   .arg(q * 3)
                   .arg(q, 2, 10, QLatin1Char('0')));
    s.line(QStringLiteral("    SUSPEND;\n  END"));
    return s.text();
}

} // namespace

QString P_MAGAMC(const Context& c) {
    return monthly(c, Monthly::Net);
}

QString P_MAGAMCBR(const Context& c) {
    return monthly(c, Monthly::Gross);
}

QString P_MAGATG(const Context& c) {
    return monthly(c, Monthly::ByLineGroup);
}

// Lists the year's product cards with the given substitute number in order of ASORT, then the
// ZAMIENNIKI rows with that number and no product code, which go out without a name and with stock
// 0. A blank number returns nothing; without that early EXIT it would match the cards whose
// ZAMIENNIK is blank.
QString P_ZAMKARTAS(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_ZAMKARTAS")));
    // The default of PZAKLAD is two quote marks, an SQL empty text. POLKA, NR_BUD and NAZWA_PROD
    // are reset for each card, since a lookup without a row would keep those of the card before.
    // FIRST 1 takes one shelf row where a product has several, because a plain SELECT INTO fails
    // on a second row. Stock is SP plus PRZYCHODY less ROZCHODY, so 12, 5 and 3 give 14; a sum
    // over no rows is null and becomes 0.
    s.param(QStringLiteral("PZAMIENNIK"), QStringLiteral("VARCHAR(25)"))
        .param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PMAG"), c.types.warehouseCode)
        .param(QStringLiteral("PZAKLAD"), QStringLiteral("VARCHAR(3)"), QStringLiteral("''"))
        .returns(QStringLiteral("ASORT"), c.types.itemCode)
        .returns(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(40)"))
        .returns(QStringLiteral("JM"), QStringLiteral("VARCHAR(5)"))
        .returns(QStringLiteral("NR_KAT"), QStringLiteral("VARCHAR(25)"))
        .returns(QStringLiteral("ZAMIENNIK"), QStringLiteral("VARCHAR(25)"))
        .returns(QStringLiteral("POLKA"), QStringLiteral("VARCHAR(15)"))
        .returns(QStringLiteral("TABLICA"), QStringLiteral("VARCHAR(15)"))
        .returns(QStringLiteral("NR_BUD"), QStringLiteral("VARCHAR(3)"))
        .returns(QStringLiteral("KOD_PROD"), QStringLiteral("VARCHAR(5)"))
        .returns(QStringLiteral("NAZWA_PROD"), QStringLiteral("VARCHAR(25)"))
        .returns(QStringLiteral("STAN_MAG"), QStringLiteral("NUMERIC(12,3)"))
        .line(
            QStringLiteral("  IF (TRIM(COALESCE(PZAMIENNIK, '')) = '') THEN EXIT;\n"
                           "  FOR SELECT ASORT, NAZWA, JM, NR_KAT, ZAMIENNIK, TABLICA, KOD_PROD FROM ") +
            c.yearName(QStringLiteral("KARTAS")) +
            QStringLiteral(
                " WHERE ZAMIENNIK = :PZAMIENNIK ORDER BY ASORT\n"
                "    INTO :ASORT, :NAZWA, :JM, :NR_KAT, :ZAMIENNIK, :TABLICA, :KOD_PROD\n"
                "  DO\n"
                "  BEGIN\n"
                "    NAZWA_PROD = NULL;\n"
                "    SELECT NAZWA FROM LPRODUC WHERE KOD_PROD = :KOD_PROD INTO :NAZWA_PROD;\n"
                "    POLKA = ''; NR_BUD = '';\n"
                "    SELECT FIRST 1 POLKA, NR_BUD FROM ASO_POLKI WHERE ASORT = :ASORT AND ZAKLAD = :PZAKLAD\n"
                "      INTO :POLKA, :NR_BUD;\n"
                "    STAN_MAG = 0;\n"
                "    SELECT SUM(COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0)) FROM ") +
            c.yearName(QStringLiteral("KAMA")) +
            QStringLiteral(" WHERE ROKMC = :PROKMC\n"
                           "      AND TYPM = 1 AND MAGAZYN = :PMAG AND ASORT = :ASORT INTO :STAN_MAG;\n"
                           "    STAN_MAG = COALESCE(STAN_MAG, 0);\n"
                           "    SUSPEND;\n"
                           "  END\n"
                           "  FOR SELECT ASORT, NR_KAT, ZAMIENNIK, KOD_PROD FROM ZAMIENNIKI\n"
                           "    WHERE ZAMIENNIK = :PZAMIENNIK AND TRIM(COALESCE(ASORT, '')) = ''\n"
                           "    INTO :ASORT, :NR_KAT, :ZAMIENNIK, :KOD_PROD\n"
                           "  DO\n"
                           "  BEGIN\n"
                           "    NAZWA_PROD = NULL;\n"
                           "    SELECT NAZWA FROM LPRODUC WHERE KOD_PROD = :KOD_PROD INTO :NAZWA_PROD;\n"
                           "    NAZWA = ''; JM = ''; POLKA = ''; TABLICA = ''; NR_BUD = ''; STAN_MAG = 0;\n"
                           "    SUSPEND;\n"
                           "  END"));
    return s.text();
}

// Changes the stock lines in place and returns no rows. CENA is only read, so a second run for the
// same month gives the same prices. A CENA of 9.99 at 23 percent gives 999 / 123 = 8.1219, stored
// as 8.12, and CENA_BRUTTO takes the 9.99. Lines whose PROCENT_UPUSTU is null are left alone as
// well, because null = 0 is not true.
QString P_NAPRAWCN(const Context& c) {
    Statement s(c.yearName(QStringLiteral("P_NAPRAWCN")));
    // The net price to the cent, half away from zero; the quotient keeps four
    // decimals, enough for that rounding.
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .line(QStringLiteral("  UPDATE ") + c.yearName(QStringLiteral("MAGA")) +
              QStringLiteral(
                  "\n"
                  "    SET CENA_NETTO = ROUND(CAST(CENA AS NUMERIC(18,4)) * 100 / (100 + STAWKA_VAT), 2),\n"
                  "        CENA_BRUTTO = CENA\n"
                  "    WHERE ROKMC = :PROKMC AND CZYZVAT = 1 AND PROCENT_UPUSTU = 0;"));
    return s.text();
}

} // namespace server::trade
