// The lines of a document ready for printing: the lines of a warehouse
// document with the item's names, units and values (in the document's
// currency and the customer's language where asked), one line per VAT rate
// of a register entry, and stock lines with their purchase-price layers.
#include "core/params/InstallationProfile.h"
#include "server/accounting/VatRegisterProcedures.h"
#include "server/trade/PriceProcedureTexts.h"

namespace server::trade {

using vatreg::cents;

namespace {

// Selects which result columns and which picked columns a procedure gets. Warehouse and Currency
// read stock lines and pass through linePick; Register rows are worked out from a register entry,
// so that value goes to resultColumnsInvoiceBodies alone, where it differs from Currency just in
// the width of OPIS.
enum class Body {
    Warehouse, // P_BODYFA
    Currency,  // P_BODYFAK
    Register,  // P_FKBODYFA
};

// An SQL expression, not a quoted value: it is pasted as it stands into the assignments of
// P_FKBODYFA, whose rows have no dates of their own. DATA_FAKOR and DATA_WAZNOSCI therefore come
// out as a typed date and not as null.
const QString kEmptyDateInvoiceBodies = QStringLiteral("CAST('1899-12-30' AS DATE)");

// Adds one result column and hands the statement back for chaining. The order of the calls is the
// order of the columns in the procedure's result, so a new column put in the middle moves those
// behind it for a reader that goes by position.
Statement& ret(Statement& s, const char* name, const QString& type) {
    return s.returns(QString::fromLatin1(name), type);
}

// The result columns, in their order; P_BODYFAK and P_FKBODYFA leave out
// those of the warehouse document alone.
void resultColumnsInvoiceBodies(Statement& s, const Context& c, Body body) {
    // The columns under this flag have their counterpart in linePick or in a later assignment. A
    // target picked there but not returned here would be an unknown variable in the procedure; a
    // column returned here but not filled comes out null.
    const bool fa = body == Body::Warehouse;
    // Quantities carry three decimals and unit prices four, while amounts further down carry two.
    // That is why the procedure bodies round amounts explicitly with cents before they store them.
    const QString i = QStringLiteral("DOM_INT"), q = QStringLiteral("NUMERIC(12,3)"),
                  p = QStringLiteral("NUMERIC(12,4)"), doc = c.types.invoiceNumber;
    ret(s, "NR_PACZKI", i);
    ret(s, "LP", i);
    ret(s, "KOD", i);
    if (fa) ret(s, "KOD2", i);
    ret(s, "ASORT", c.types.itemCode);
    ret(s, "TYPZ", i);
    ret(s, "TYPS", i);
    ret(s, "TYPP", i);
    ret(s, "DATA_WAZNOSCI", QStringLiteral("DATE"));
    ret(s, "FANO", i);
    ret(s, "ILOSC", q);
    ret(s, "ILOSC2", q);
    ret(s, "ILOSC3", q);
    ret(s, "CNETTO_ORG", p);
    ret(s, "CENA_NETTO", p);
    ret(s, "CENA_BRUTTO", p);
    ret(s, "CENA", p);
    ret(s, "RF", i);
    ret(s, "REJ", i);
    ret(s, "NUMFAK", doc);
    ret(s, "NUMPOFAK", doc);
    ret(s, "MAGAZYN", c.types.warehouseCode);
    ret(s, "NRCENY", QStringLiteral("VARCHAR(5)"));
    ret(s, "PARTIA", doc);
    if (fa) ret(s, "DOK_ZAK", doc);
    ret(s, "NR_SAD", doc);
    ret(s, "PROCENT_UPUSTU", QStringLiteral("NUMERIC(5,2)"));
    if (fa) ret(s, "KWOTA_UPUSTU", QStringLiteral("NUMERIC(10,2)"));
    ret(s, "CENA2", QStringLiteral("NUMERIC(10,2)"));
    ret(s, "WARTOSC", QStringLiteral("NUMERIC(12,2)"));
    ret(s, "WART_BRUTTO", QStringLiteral("NUMERIC(12,2)"));
    ret(s, "PODATEK", QStringLiteral("NUMERIC(10,2)"));
    ret(s, "STAWKA_VAT", QStringLiteral("NUMERIC(5,2)"));
    // The width depends on the procedure: two fixed characters for the warehouse document, up to
    // four for the other two. P_FKBODYFA writes two-character codes such as '08' into it.
    ret(s, "KOD_VAT", fa ? QStringLiteral("CHAR(2)") : QStringLiteral("VARCHAR(4)"));
    ret(s, "BYLO", i);
    ret(s, "CZYZVAT", i);
    ret(s, "TYPASORT", i);
    ret(s, "NR_ZAMOW", doc);
    ret(s, "NR_ZAMOBCE", doc);
    ret(s, "NR_DOK", doc);
    ret(s, "OBCY_ASORT", c.types.itemCode);
    if (!fa) ret(s, "SYM_WAL", QStringLiteral("VARCHAR(3)"));
    ret(s, "KWANT", fa ? p : q);
    ret(s, "RC", i);
    ret(s, "PN", i);
    ret(s, "DATA_FAKOR", QStringLiteral("DATE"));
    ret(s, "NAZWA", QStringLiteral("VARCHAR(70)"));
    ret(s, "JM", QStringLiteral("VARCHAR(3)"));
    ret(s, "JM2", QStringLiteral("VARCHAR(3)"));
    ret(s, "NAZWAOBCA", fa ? QStringLiteral("VARCHAR(85)") : QStringLiteral("VARCHAR(80)"));
    ret(s, "NAZWAOBCA2", QStringLiteral("VARCHAR(60)"));
    ret(s, "PKWIU", QStringLiteral("VARCHAR(15)"));
    ret(s, "NAZWA2", QStringLiteral("VARCHAR(40)"));
    ret(s, "NJM", QStringLiteral("VARCHAR(10)"));
    ret(s, "NJM2", QStringLiteral("VARCHAR(10)"));
    ret(s, "IDEC", i);
    ret(s, "IDEC2", i);
    ret(s, "GRUPA4", QStringLiteral("VARCHAR(4)"));
    ret(s, "GRUPA_AS", Varchar(c.types.goodsGroupWidth));
    ret(s, "KOD_EAN", QStringLiteral("VARCHAR(14)"));
    if (fa) ret(s, "KOD_EANOBCY", QStringLiteral("VARCHAR(14)"));
    ret(s, "PRZELICZ", QStringLiteral("NUMERIC(10,3)"));
    // The width comes from the installation profile, and P_BODYDOKMAG takes it from the same
    // function, so the ear tag number has one width in these procedures.
    ret(s, "NR_TATU", Varchar(core::EarTagNumberWidth()));
    ret(s, "WBZ", QStringLiteral("CHAR(1)"));
    ret(s, "WPW", QStringLiteral("CHAR(1)"));
    ret(s, "INTRA", QStringLiteral("VARCHAR(10)"));
    ret(s, "OPIS_INTRA", QStringLiteral("VARCHAR(600)"));
    ret(s, "OPIS", body == Body::Register ? QStringLiteral("VARCHAR(100)") : QStringLiteral("VARCHAR(500)"));
    // From here on the set of columns depends on the installation profile, so the same procedure
    // can have a different result shape on two installations. linePick tests the same switches;
    // change a condition in both places or the targets no longer match the declared columns.
    if (fa && core::UsesInvoiceLinePayer()) ret(s, "PLATNIK", i);
    if (fa && core::UsesSheetDimensions()) {
        ret(s, "DLUGOSC", q);
        ret(s, "SZEROKOSC", q);
    }
    if (fa && core::UsesCatalogueNumbers()) {
        ret(s, "NR_KAT", QStringLiteral("VARCHAR(25)"));
        ret(s, "ZAMIENNIK", QStringLiteral("VARCHAR(25)"));
        ret(s, "POLKA", QStringLiteral("VARCHAR(15)"));
        ret(s, "TABLICA", QStringLiteral("VARCHAR(15)"));
        ret(s, "NR_BUD", QStringLiteral("VARCHAR(3)"));
        ret(s, "KOD_PROD", QStringLiteral("VARCHAR(5)"));
        ret(s, "PRODUCENT", QStringLiteral("VARCHAR(40)"));
        ret(s, "WYMIAR", QStringLiteral("VARCHAR(25)"));
        ret(s, "WAGA", q);
    }
    // The currency amounts belong to P_BODYFAK and P_FKBODYFA whatever the profile says, because
    // their bodies assign them unconditionally. The warehouse document has them just where foreign
    // currencies are in use.
    if (!fa || core::UsesForeignCurrencies()) {
        ret(s, "CENA_WALUTA", p);
        ret(s, "WART_WALUTA", QStringLiteral("NUMERIC(10,2)"));
        ret(s, "KURS", QStringLiteral("NUMERIC(12,6)"));
        ret(s, "CENA_WAL", p);
        ret(s, "NETTO_WALUTA", QStringLiteral("NUMERIC(10,2)"));
        ret(s, "VAT_WALUTA", QStringLiteral("NUMERIC(10,2)"));
    }
    ret(s, "ATEST", QStringLiteral("VARCHAR(40)"));
    ret(s, "INFO1", QStringLiteral("VARCHAR(65)"));
    ret(s, "INFO2", QStringLiteral("VARCHAR(65)"));
}

// The stock lines of package XPACZKA with the item's card, as "column INTO
// variable" pairs, selected in one FOR SELECT.
struct Pick {
    // Two parallel lists: entry n of columns is read into entry n of targets. Both grow together
    // through add, because the callers join them separately into the SELECT list and the INTO
    // list, and one entry too many on either side would make the procedure text invalid.
    QStringList columns, targets;
    void add(const QString& column, const QString& target) {
        columns << column;
        targets << QStringLiteral(":") + target;
    }
    void add(const char* column, const char* target) {
        add(QString::fromLatin1(column), QString::fromLatin1(target));
    }
};

// Builds the pairs for the warehouse and the currency document. The prefixes M (stock line) and K
// (item card) are aliases that the caller's FROM clause has to define, and a target has to be a
// result column of the same Body, so this function and resultColumnsInvoiceBodies are changed
// together.
Pick linePick(Body body) {
    const bool fa = body == Body::Warehouse;
    const bool catalogue = fa && core::UsesCatalogueNumbers();
    Pick p;
    for (const char* m : {"NR_PACZKI", "LP", "KOD"})
        p.add(QStringLiteral("M.") + QLatin1String(m), QLatin1String(m));
    if (fa) p.add("M.KOD2", "KOD2");
    for (const char* m :
         {"ASORT", "TYPZ", "TYPS", "TYPP", "DATA_WAZNOSCI", "FANO", "ILOSC", "ILOSC2", "ILOSC3"})
        p.add(QStringLiteral("M.") + QLatin1String(m), QLatin1String(m));
    // The net price is picked twice. CNETTO_ORG keeps the price as stored on the line, while
    // CENA_NETTO may be overwritten later by listPriceOnDeliveryNotes or, in P_BODYFAK, by the
    // price in currency.
    p.add("M.CENA_NETTO", "CNETTO_ORG");
    for (const char* m : {"CENA_NETTO", "CENA_BRUTTO", "CENA", "RF", "REJ", "NUMFAK", "NUMPOFAK", "MAGAZYN",
                          "NRCENY", "PARTIA"})
        p.add(QStringLiteral("M.") + QLatin1String(m), QLatin1String(m));
    if (fa) p.add("M.DOK_ZAK", "DOK_ZAK");
    for (const char* m :
         {"NR_SAD", "PROCENT_UPUSTU", "CENA2", "WARTOSC", "WART_BRUTTO", "PODATEK", "STAWKA_VAT", "KOD_VAT",
          "BYLO", "CZYZVAT", "TYPASORT", "NR_ZAMOW", "NR_ZAMOBCE", "NR_DOK", "OBCY_ASORT"})
        p.add(QStringLiteral("M.") + QLatin1String(m), QLatin1String(m));
    if (!fa) p.add("M.SYM_WAL", "SYM_WAL");
    for (const char* m : {"RC", "PN", "DATA_FAKOR", "GRUPA_AS", "NR_TATU", "WBZ", "WPW", "OPIS"})
        p.add(QStringLiteral("M.") + QLatin1String(m), QLatin1String(m));
    for (const char* k :
         {"NAZWA", "JM", "JM2", "PKWIU", "NAZWA2", "KOD_EAN", "PRZELICZ", "ATEST", "INFO1", "INFO2", "INTRA"})
        p.add(QStringLiteral("K.") + QLatin1String(k), QLatin1String(k));
    // Two different groups reach the result: GRUPA4 comes from the item's card, GRUPA_AS from the
    // stock line itself.
    p.add("K.GRUPA", "GRUPA4");
    if (fa && core::UsesInvoiceLinePayer()) p.add("M.PLATNIK", "PLATNIK");
    if (fa && core::UsesSheetDimensions()) {
        // The lines keep their dimensions only where the stock table has them.
        const bool stored = core::UsesOrderLineDimensions();
        // A NULL literal stands in for the column when the stock table lacks it. The result
        // columns DLUGOSC and SZEROKOSC are declared in either case, so the shape of the result
        // does not change, and the query does not name a column that is absent.
        p.add(stored ? QStringLiteral("M.DLUGOSC") : QStringLiteral("NULL"), QStringLiteral("DLUGOSC"));
        p.add(stored ? QStringLiteral("M.SZEROKOSC") : QStringLiteral("NULL"), QStringLiteral("SZEROKOSC"));
    }
    // With catalogue numbers the card's KWANT is not read, and the declared KWANT column stays
    // null. PRODUCENT is missing from this list on purpose of the lookup: P_BODYFA finds it in
    // LPRODUC by the KOD_PROD picked here.
    if (catalogue)
        for (const char* k :
             {"NR_KAT", "ZAMIENNIK", "POLKA", "TABLICA", "NR_BUD", "KOD_PROD", "WYMIAR", "WAGA"})
            p.add(QStringLiteral("K.") + QLatin1String(k), QLatin1String(k));
    else
        p.add("K.KWANT", "KWANT");
    if (!fa || core::UsesForeignCurrencies())
        for (const char* m : {"CENA_WALUTA", "WART_WALUTA", "KURS", "CENA_WAL", "NETTO_WALUTA", "VAT_WALUTA"})
            p.add(QStringLiteral("M.") + QLatin1String(m), QLatin1String(m));
    return p;
}

// Declares the working variables shared by P_BODYFA and P_BODYFAK and writes the first statements
// of the body. Both values start at 0 because a SELECT INTO that finds no row leaves its variables
// as they were: an unknown customer then gets no list-price treatment and no language. Callers go
// on declaring variables afterwards, which relies on Statement keeping declarations apart from
// body lines.
Statement& bodyVariables(Statement& s, const Context& c) {
    return s.declare(QStringLiteral("XFDRUK"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XJEZYK"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XPACZKA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XNAZWA"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XTEKST"), QStringLiteral("VARCHAR(20)"))
        .declare(QStringLiteral("XNAZWAJ"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XOBCY"), QStringLiteral("VARCHAR(15)"))
        .declare(QStringLiteral("XOBCANAZWA"), QStringLiteral("VARCHAR(60)"))
        .declare(QStringLiteral("XOBCANAZWA2"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("XOBCYEAN"), QStringLiteral("VARCHAR(14)"))
        .declare(QStringLiteral("XASORT"), c.types.itemCode)
        .line(QStringLiteral("  XFDRUK = 0; XJEZYK = 0;"))
        .line(QStringLiteral(
            "  SELECT FIRST 1 COALESCE(FDRUK_WZ, 0), COALESCE(JEZYK, 0) FROM KARTOD WHERE KOD = :PKOD"))
        .line(QStringLiteral("    INTO :XFDRUK, :XJEZYK;"));
}

// A delivery-note line of a customer who gets delivery notes at list prices
// is priced again at the list price; amounts are rounded half away from zero.
void listPriceOnDeliveryNotes(Statement& s, const QString& in) {
    // With CZYZVAT = 1 the list price is gross, and net is taken from the rounded gross value, not
    // from the unit price. 100 pieces at 10.00 with 23% give CENA_NETTO 8.13, WART_BRUTTO 1000.00,
    // WARTOSC 813.01 and PODATEK 186.99; 8.13 * 100 would give 813.00. Otherwise the price is net:
    // 3 at 10.00 give WARTOSC 30.00, PODATEK 6.90, WART_BRUTTO 36.90. One part is always got by
    // adding or subtracting, so net plus tax equals gross. A null FANO fails the test and keeps
    // the stored amounts.
    s.line(in + QStringLiteral("IF (FANO >= 90 AND XFDRUK = 3) THEN"))
        .line(in + QStringLiteral("BEGIN"))
        .line(in + QStringLiteral("  PROCENT_UPUSTU = 0; RC = 0; CENA_NETTO = CENA; CENA_BRUTTO = CENA;"))
        .line(in + QStringLiteral("  IF (STAWKA_VAT > 0 AND CZYZVAT = 1) THEN"))
        .line(in + QStringLiteral("  BEGIN"))
        .line(in + QStringLiteral("    CENA_NETTO = ") +
              cents(QStringLiteral("CENA * 100 / (100 + STAWKA_VAT)")) + u';')
        .line(in + QStringLiteral("    WART_BRUTTO = ") + cents(QStringLiteral("CENA_BRUTTO * ILOSC")) + u';')
        .line(in + QStringLiteral("    WARTOSC = ") +
              cents(QStringLiteral("WART_BRUTTO * 100 / (STAWKA_VAT + 100)")) + u';')
        .line(in + QStringLiteral("    PODATEK = WART_BRUTTO - WARTOSC;"))
        .line(in + QStringLiteral("  END"))
        .line(in + QStringLiteral("  ELSE IF (STAWKA_VAT > 0) THEN"))
        .line(in + QStringLiteral("  BEGIN"))
        .line(in + QStringLiteral("    CENA_BRUTTO = ") +
              cents(QStringLiteral("CENA_NETTO * (100 + STAWKA_VAT) / 100")) + u';')
        .line(in + QStringLiteral("    WARTOSC = ") + cents(QStringLiteral("CENA_NETTO * ILOSC")) + u';')
        .line(in + QStringLiteral("    PODATEK = ") + cents(QStringLiteral("WARTOSC * STAWKA_VAT / 100")) +
              u';')
        .line(in + QStringLiteral("    WART_BRUTTO = WARTOSC + PODATEK;"))
        .line(in + QStringLiteral("  END"))
        .line(in + QStringLiteral("  ELSE"))
        .line(in + QStringLiteral("  BEGIN"))
        .line(in + QStringLiteral("    WARTOSC = ") + cents(QStringLiteral("CENA_NETTO * ILOSC")) + u';')
        .line(in + QStringLiteral("    PODATEK = 0; WART_BRUTTO = WARTOSC;"))
        .line(in + QStringLiteral("  END"))
        .line(in + QStringLiteral("END"));
}

// The symbol and decimals of the two units.
void units(Statement& s, const QString& in) {
    // The reset matters because this runs inside a loop: a SELECT INTO without a matching row does
    // not touch its variables, and the line would show the unit of the line before it. JM and JM2
    // must already hold the values of the current line.
    s.line(in + QStringLiteral("NJM = NULL; IDEC = NULL; NJM2 = NULL; IDEC2 = NULL;"))
        .line(in + QStringLiteral("SELECT FIRST 1 SYMBOL, ILMPP FROM JM WHERE KOD = :JM INTO :NJM, :IDEC;"))
        .line(in +
              QStringLiteral("SELECT FIRST 1 SYMBOL, ILMPP FROM JM WHERE KOD = :JM2 INTO :NJM2, :IDEC2;"));
}

// "code" left-padded with zeros to 10 characters (a longer code stays whole).
QString padded(const QString& code) {
    // The code 'AB12' becomes '000000AB12'. The length test comes first because LPAD cuts a string
    // longer than the asked length, so a code of 12 characters would lose its last two. The
    // argument is pasted in as an SQL expression and evaluated in several places, so it should be
    // a plain variable.
    return QStringLiteral("IIF(CHAR_LENGTH(TRIM(%1)) >= 10, TRIM(%1), LPAD(TRIM(%1), 10, '0'))").arg(code);
}

// The names of a line in the customer's language (XLANG), else with the
// customer's own codes and names of the item.
void names(Statement& s, const QString& in, const QString& language, bool paddedCodes, bool withEan,
           bool customerCodes = true) {
    // XNAZWA keeps the bare item name, while NAZWA gets the warehouse's text for KJ '0' appended.
    // COALESCE is needed because joining with null gives null, and the trailing trim removes the
    // blank when there is no text: 'Bolt' stays 'Bolt'. The language argument is pasted both bare
    // and after a colon, so it must be the name of a variable. KIERASWAL compares KJ as text,
    // hence the cast, and the number has to fit two characters.
    s.line(in + QStringLiteral("XNAZWA = NAZWA; NAZWAOBCA = NAZWA; XTEKST = NULL;"))
        .line(in +
              QStringLiteral(
                  "SELECT FIRST 1 NAZWA FROM KIERASWAL WHERE MAGAZYN = :MAGAZYN AND KJ = '0' INTO :XTEKST;"))
        .line(in + QStringLiteral(
                       "NAZWA = TRIM(TRAILING FROM COALESCE(XNAZWA, '') || ' ' || COALESCE(XTEKST, ''));"))
        .line(in + QStringLiteral("IF (") + language + QStringLiteral(" <> 0) THEN"))
        .line(in + QStringLiteral("BEGIN"))
        .line(in + QStringLiteral("  XNAZWAJ = NULL; XTEKST = NULL;"))
        .line(in + QStringLiteral("  SELECT FIRST 1 NAZWA FROM ASORTWAL WHERE ASORT = :ASORT AND KJ = :") +
              language + QStringLiteral(" INTO :XNAZWAJ;"))
        .line(
            in +
            QStringLiteral("  SELECT FIRST 1 NAZWA FROM KIERASWAL WHERE MAGAZYN = :MAGAZYN AND KJ = CAST(:") +
            language + QStringLiteral(" AS VARCHAR(2)) INTO :XTEKST;"))
        .line(in +
              QStringLiteral(
                  "  NAZWAOBCA = TRIM(TRAILING FROM COALESCE(XNAZWAJ, '') || ' ' || COALESCE(XTEKST, ''));"))
        .line(in + QStringLiteral("END"));
    // Stopping here leaves the IF without an ELSE, which is valid: with language 0, NAZWAOBCA
    // keeps the bare name set above. The aggregated rows use this, since their ASORT is a goods
    // group and the customer's item codes are not looked up for it.
    if (!customerCodes) return;
    // This ELSE belongs to the END written just before, so no other statement may come between the
    // two. A customer without a code of his own gets ASORT in OBCY_ASORT, and without a name of
    // his own the bare XNAZWA, not the name with the warehouse text. KOD_EANOBCY is a result
    // column of P_BODYFA alone, so withEan must stay false for P_BODYFAK. Padding comes last
    // because it replaces the code just assigned, and it leaves the ASORT fallback unpadded.
    s.line(in + QStringLiteral("ELSE"))
        .line(in + QStringLiteral("BEGIN"))
        .line(in + QStringLiteral("  XOBCY = NULL; XOBCANAZWA = NULL; XOBCANAZWA2 = NULL; XOBCYEAN = NULL;"))
        .line(in + QStringLiteral("  SELECT FIRST 1 KOD_ODB, NAZWA_ODB, NAZWA_ODB2, KOD_EAN FROM OBCYAS"))
        .line(in + QStringLiteral("    WHERE KOD = :PKOD AND ASORT = :ASORT"))
        .line(in + QStringLiteral("    INTO :XOBCY, :XOBCANAZWA, :XOBCANAZWA2, :XOBCYEAN;"))
        .line(in + QStringLiteral("  OBCY_ASORT = IIF(TRIM(COALESCE(XOBCY, '')) = '', ASORT, XOBCY);"))
        .line(in +
              QStringLiteral("  NAZWAOBCA = IIF(TRIM(COALESCE(XOBCANAZWA, '')) = '', XNAZWA, XOBCANAZWA);"))
        .line(in + QStringLiteral("  NAZWAOBCA2 = XOBCANAZWA2;"))
        .lineIf(withEan, in + QStringLiteral("  KOD_EANOBCY = XOBCYEAN;"))
        .lineIf(paddedCodes, in +
                                 QStringLiteral("  IF (TRIM(COALESCE(XOBCY, '')) <> '') THEN OBCY_ASORT = ") +
                                 padded(QStringLiteral("XOBCY")) + u';')
        .line(in + QStringLiteral("END"));
}

// Procedure names go through the same yearName as the tables MAGA and KARTAS, so a procedure and
// the yearly tables it reads are named from one context. Tables such as KARTOD, JM and REJSPRZ are
// written into the texts without it.
QString head(const Context& c, const char* prefix) {
    return c.yearName(QString::fromLatin1(prefix));
}

} // namespace

// Returns the text of the procedure, whose path depends on PAGREGDOK. The value 1 gives summed
// rows where the profile has the aggregated body; a value above 4 gives the lines of several
// documents of one day; other values, the default 0 among them, give the lines of package
// PNR_PACZKI. Without the aggregated body, 1 is treated like 0.
QString P_BODYFA(const Context& c) {
    const bool aggregated = core::UsesAggregatedInvoiceBody();
    const bool catalogue = core::UsesCatalogueNumbers();
    const QString maga = c.yearName(QStringLiteral("MAGA")), kartas = c.yearName(QStringLiteral("KARTAS"));
    Statement s(head(c, "P_BODYFA"));
    s.param(QStringLiteral("PNR_PACZKI"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PTYPZ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PTYPS"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PAGREGDOK"), QStringLiteral("DOM_INT"), QStringLiteral("0"));
    resultColumnsInvoiceBodies(s, c, Body::Warehouse);
    bodyVariables(s, c).declare(QStringLiteral("XDATA"), QStringLiteral("DATE"));
    const QString in = QStringLiteral("    ");
    if (aggregated) {
        // One line per goods group and line attributes, quantities summed;
        // the group's own card gives its names.
        const bool currency = core::UsesForeignCurrencies();
        // Lines of one group at 5.00 with quantities 2 and 3 make one row of 5; a line at 6.00
        // makes another, as price is part of the grouping. A column added to the SELECT list must
        // also enter GROUP BY and, at the same place, INTO. LP is counted afresh because the rows
        // are no longer stored lines. The card's fields are cleared first, or a group without a
        // card would show the previous group's. Amounts are worked out from the summed quantity,
        // so they may differ by cents from the sum of the stored ones.
        s.declare(QStringLiteral("XLP"), QStringLiteral("INTEGER"))
            .line(QStringLiteral("  IF (PAGREGDOK = 1) THEN"))
            .line(QStringLiteral("  BEGIN"))
            .line(QStringLiteral("    XLP = 0;"))
            .line(QStringLiteral(
                "    FOR SELECT M.GRUPA_AS, M.NR_PACZKI, M.KOD, M.KOD2, M.TYPZ, M.TYPS, M.TYPP, "
                "M.FANO, M.CENA_NETTO, M.CENA_BRUTTO, M.CENA,"))
            .line(QStringLiteral(
                "        M.RF, M.REJ, M.NUMFAK, M.NUMPOFAK, M.MAGAZYN, M.NRCENY, M.PROCENT_UPUSTU, "
                "M.STAWKA_VAT, M.KOD_VAT, M.CZYZVAT, M.RC, M.PN,"))
            .line(QStringLiteral("        SUM(M.ILOSC), SUM(M.ILOSC2), SUM(M.ILOSC3)") +
                  (currency ? QStringLiteral(", M.CENA_WAL, M.KURS") : QString()))
            .line(
                QStringLiteral("      FROM ") + maga +
                QStringLiteral(" M WHERE M.NR_PACZKI = :PNR_PACZKI AND M.TYPZ = :PTYPZ AND M.TYPS = :PTYPS"))
            .line(QStringLiteral("        AND NOT (:PTYPZ = 0 AND M.TYPP IN (1, 7))"))
            .line(QStringLiteral(
                "      GROUP BY M.GRUPA_AS, M.NR_PACZKI, M.KOD, M.KOD2, M.TYPZ, M.TYPS, M.TYPP, "
                "M.FANO, M.CENA_NETTO, M.CENA_BRUTTO, M.CENA,"))
            .line(QStringLiteral(
                      "        M.RF, M.REJ, M.NUMFAK, M.NUMPOFAK, M.MAGAZYN, M.NRCENY, M.PROCENT_UPUSTU, "
                      "M.STAWKA_VAT, M.KOD_VAT, M.CZYZVAT, M.RC, M.PN") +
                  (currency ? QStringLiteral(", M.CENA_WAL, M.KURS") : QString()))
            .line(QStringLiteral("      INTO :GRUPA_AS, :NR_PACZKI, :KOD, :KOD2, :TYPZ, :TYPS, :TYPP, :FANO, "
                                 ":CENA_NETTO, :CENA_BRUTTO, :CENA,"))
            .line(QStringLiteral("        :RF, :REJ, :NUMFAK, :NUMPOFAK, :MAGAZYN, :NRCENY, :PROCENT_UPUSTU, "
                                 ":STAWKA_VAT, :KOD_VAT, :CZYZVAT, :RC, :PN,"))
            .line(QStringLiteral("        :ILOSC, :ILOSC2, :ILOSC3") +
                  (currency ? QStringLiteral(", :CENA_WAL, :KURS") : QString()))
            .line(QStringLiteral("    DO"))
            .line(QStringLiteral("    BEGIN"))
            .line(in + QStringLiteral("XLP = XLP + 1; LP = XLP; ASORT = GRUPA_AS; CNETTO_ORG = CENA_NETTO;"))
            .line(in + QStringLiteral(
                           "NAZWA = NULL; JM = NULL; JM2 = NULL; PKWIU = NULL; NAZWA2 = NULL; KOD_EAN = "
                           "NULL; PRZELICZ = NULL; ATEST = NULL;"))
            .line(in +
                  QStringLiteral("INFO1 = NULL; INFO2 = NULL; INTRA = NULL; GRUPA4 = NULL; KWANT = NULL;"))
            .line(in +
                  QStringLiteral(
                      "SELECT FIRST 1 NAZWA, JM, JM2, PKWIU, NAZWA2, KOD_EAN, PRZELICZ, ATEST, INFO1, "
                      "INFO2, INTRA, GRUPA") +
                  (catalogue ? QString() : QStringLiteral(", KWANT")))
            .line(in + QStringLiteral("  FROM ") + kartas + QStringLiteral(" WHERE ASORT = :GRUPA_AS"))
            .line(in +
                  QStringLiteral(
                      "  INTO :NAZWA, :JM, :JM2, :PKWIU, :NAZWA2, :KOD_EAN, :PRZELICZ, :ATEST, :INFO1, "
                      ":INFO2, :INTRA, :GRUPA4") +
                  (catalogue ? QString() : QStringLiteral(", :KWANT")) + u';')
            .line(in + QStringLiteral("WARTOSC = ") + cents(QStringLiteral("CENA_NETTO * ILOSC")) + u';')
            .line(in + QStringLiteral("WART_BRUTTO = ") + cents(QStringLiteral("CENA_BRUTTO * ILOSC")) + u';')
            .line(in + QStringLiteral("IF (STAWKA_VAT > 0 AND CZYZVAT = 1) THEN"))
            .line(in + QStringLiteral("BEGIN"))
            .line(in + QStringLiteral("  WARTOSC = ") +
                  cents(QStringLiteral("WART_BRUTTO * 100 / (STAWKA_VAT + 100)")) + u';')
            .line(in + QStringLiteral("  PODATEK = WART_BRUTTO - WARTOSC;"))
            .line(in + QStringLiteral("END"))
            .line(in + QStringLiteral("ELSE IF (STAWKA_VAT > 0) THEN"))
            .line(in + QStringLiteral("BEGIN"))
            .line(in + QStringLiteral("  PODATEK = ") + cents(QStringLiteral("WARTOSC * STAWKA_VAT / 100")) +
                  u';')
            .line(in + QStringLiteral("  WART_BRUTTO = WARTOSC + PODATEK;"))
            .line(in + QStringLiteral("END"))
            .line(in + QStringLiteral("ELSE PODATEK = 0;"));
        // The amounts in currency follow the same path from the summed quantity: 4 at a CENA_WAL
        // of 2.50 with 23% give NETTO_WALUTA 10.00, VAT_WALUTA 2.30 and WART_WALUTA 12.30. The
        // order counts, since each value is built on the one before.
        if (currency)
            s.line(in + QStringLiteral("NETTO_WALUTA = ") + cents(QStringLiteral("CENA_WAL * ILOSC")) + u';')
                .line(in + QStringLiteral("VAT_WALUTA = ") +
                      cents(QStringLiteral("NETTO_WALUTA * STAWKA_VAT / 100")) + u';')
                .line(in + QStringLiteral("WART_WALUTA = NETTO_WALUTA + VAT_WALUTA;"));
        s.line(in + QStringLiteral("KWOTA_UPUSTU = ") + cents(QStringLiteral("CENA * ILOSC - WARTOSC")) +
               u';');
        // Runs after the card has been read, because JM and JM2 come from the group's card here
        // and not from the stock line. The same holds for NAZWA, which names extends.
        units(s, in);
        names(s, in, QStringLiteral("XJEZYK"), false, false, false);
        // SUSPEND hands out the row of this group. The EXIT behind the loop ends the procedure;
        // without it the query for single lines below would run as well and the document would be
        // printed twice, summed and in detail.
        s.line(in + QStringLiteral("SUSPEND;"))
            .line(QStringLiteral("    END"))
            .line(QStringLiteral("    EXIT;"))
            .line(QStringLiteral("  END"));
    }
    // The outer loop yields package numbers. Its two UNION branches exclude each other by
    // PAGREGDOK: above 4, the customer's entries with FV = 9 and the date of PNR_PACZKI, highest
    // NUMFAK first; otherwise one row from RDB$DATABASE, a system table with a single row,
    // carrying PNR_PACZKI itself. If no date is found, XDATA stays null, matches nothing and no
    // rows come out. In the inner loop the LEFT JOIN keeps lines whose item has no card, with null
    // card fields. ILOSC is zeroed for PN 92 before amounts are repriced.
    const Pick pick = linePick(Body::Warehouse);
    // All internal documents of the customer of the day, or the one package.
    s.line(QStringLiteral("  XDATA = NULL;"))
        .line(QStringLiteral("  IF (PAGREGDOK > 4) THEN"))
        .line(QStringLiteral(
            "    SELECT FIRST 1 DATA_FAKTURY FROM REJSPRZ WHERE NR_PACZKI = :PNR_PACZKI INTO :XDATA;"))
        .line(QStringLiteral("  FOR SELECT P FROM ("))
        .line(QStringLiteral("      SELECT R.NR_PACZKI AS P, R.NUMFAK AS N FROM REJSPRZ R"))
        .line(QStringLiteral(
            "        WHERE :PAGREGDOK > 4 AND R.KOD = :PKOD AND R.DATA_FAKTURY = :XDATA AND R.FV = 9"))
        .line(QStringLiteral("      UNION ALL"))
        .line(QStringLiteral(
            "      SELECT CAST(:PNR_PACZKI AS INTEGER), CAST('' AS VARCHAR(40)) FROM RDB$DATABASE "
            "WHERE :PAGREGDOK <= 4)"))
        .line(QStringLiteral("    ORDER BY N DESC"))
        .line(QStringLiteral("    INTO :XPACZKA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  FOR SELECT ") + pick.columns.join(QStringLiteral(", ")))
        .line(QStringLiteral("    FROM ") + maga + QStringLiteral(" M LEFT JOIN ") + kartas +
              QStringLiteral(" K ON K.ASORT = M.ASORT"))
        .line(QStringLiteral("    WHERE M.NR_PACZKI = :XPACZKA AND M.TYPZ = :PTYPZ AND M.TYPS = :PTYPS"))
        // Containers and deposits are not printed on a sale.
        .line(QStringLiteral("      AND NOT (:PTYPZ = 0 AND M.TYPP IN (1, 7))"))
        .line(QStringLiteral("    INTO ") + pick.targets.join(QStringLiteral(", ")))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(in + QStringLiteral("IF (PN = 92) THEN ILOSC = 0;"))
        .line(in + QStringLiteral("OPIS_INTRA = NULL;"))
        .line(in + QStringLiteral("IF (TRIM(COALESCE(INTRA, '')) <> '') THEN"))
        .line(in +
              QStringLiteral("  SELECT FIRST 1 OPIS FROM KINTRA WHERE INTRA = :INTRA INTO :OPIS_INTRA;"));
    // PRODUCENT is filled by this lookup and not by the main query, so it has to be cleared for
    // the current line; an unknown KOD_PROD would otherwise leave the producer of an earlier line
    // in place.
    if (catalogue)
        s.line(in + QStringLiteral("PRODUCENT = NULL;"))
            .line(in + QStringLiteral(
                           "SELECT FIRST 1 NAZWA FROM LPRODUC WHERE KOD_PROD = :KOD_PROD INTO :PRODUCENT;"));
    // Has to stand before KWOTA_UPUSTU, which is built from WARTOSC. A net-priced line of 3 at
    // 10.00 stored with a value of 27.00 shows a discount of 3.00; once repriced at the list
    // price, its value is 30.00 and the discount 0.
    listPriceOnDeliveryNotes(s, in);
    s.line(in + QStringLiteral("KWOTA_UPUSTU = ") + cents(QStringLiteral("CENA * ILOSC - WARTOSC")) + u';');
    units(s, in);
    // names assigns these two just in its branch for customers without a language. Cleared here,
    // they are null for the other customers and do not depend on that branch having run.
    s.line(in + QStringLiteral("KOD_EANOBCY = NULL; NAZWAOBCA2 = NULL;"));
    names(s, in, QStringLiteral("XJEZYK"), core::UsesPaddedForeignCodes(), true);
    // A sale of an order without the customer's order number takes it from the order.
    s.line(in + QStringLiteral("IF (TYPS = 1 AND TRIM(COALESCE(NR_ZAMOW, '')) <> '' AND "
                               "TRIM(COALESCE(NR_ZAMOBCE, '')) = '') THEN"))
        .line(in + QStringLiteral(
                       "  SELECT FIRST 1 NR_DOK FROM ZZAMSPRZ WHERE NR_ZAMOW = :NR_ZAMOW AND KOD = :PKOD"))
        .line(in + QStringLiteral("    ORDER BY NR_PACZKI INTO :NR_ZAMOBCE;"))
        .line(in + QStringLiteral("SUSPEND;"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// The document in its own currency. PKJ, given by the caller, decides the form: above 0 it picks
// the translated names and units and swaps the amounts for those in currency; with 0, a negative
// value or null the line keeps its ordinary amounts, and the names follow the customer's own
// language from KARTOD.
QString P_BODYFAK(const Context& c) {
    const QString maga = c.yearName(QStringLiteral("MAGA")), kartas = c.yearName(QStringLiteral("KARTAS"));
    Statement s(head(c, "P_BODYFAK"));
    s.param(QStringLiteral("PNR_PACZKI"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PTYPZ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PTYPS"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PAGREGDOK"), QStringLiteral("DOM_INT"), QStringLiteral("0"));
    resultColumnsInvoiceBodies(s, c, Body::Currency);
    // XJM1 to XJM3 take the three translated unit symbols of one JM row. They are declared here
    // and not in bodyVariables because P_BODYFA prints the untranslated symbol.
    bodyVariables(s, c)
        .declare(QStringLiteral("XJM1"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("XJM2"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("XJM3"), QStringLiteral("VARCHAR(5)"));
    const Pick pick = linePick(Body::Currency);
    const QString in = QStringLiteral("    ");
    // Reads one package in a single loop, unlike P_BODYFA. A line whose item has no card stays,
    // with null card fields. No ORDER BY is given, so a reader that needs the lines in order has
    // to sort them, for instance by LP.
    s.line(QStringLiteral("  FOR SELECT ") + pick.columns.join(QStringLiteral(", ")))
        .line(QStringLiteral("    FROM ") + maga + QStringLiteral(" M LEFT JOIN ") + kartas +
              QStringLiteral(" K ON K.ASORT = M.ASORT"))
        .line(QStringLiteral("    WHERE M.NR_PACZKI = :PNR_PACZKI AND M.TYPZ = :PTYPZ AND M.TYPS = :PTYPS"))
        // Containers are not printed on a sale; deposits are.
        .line(QStringLiteral("      AND NOT (:PTYPZ = 0 AND M.TYPP = 1)"))
        .line(QStringLiteral("    INTO ") + pick.targets.join(QStringLiteral(", ")))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(in + QStringLiteral("OPIS_INTRA = NULL;"))
        .line(in + QStringLiteral("IF (TRIM(COALESCE(INTRA, '')) <> '') THEN"))
        .line(in +
              QStringLiteral("  SELECT FIRST 1 OPIS FROM KINTRA WHERE INTRA = :INTRA INTO :OPIS_INTRA;"));
    // Comes before the currency step, which overwrites the prices and amounts when PKJ is above 0.
    // The new amounts thus reach the result for the other lines, while a PROCENT_UPUSTU set to 0
    // here stays in both cases.
    listPriceOnDeliveryNotes(s, in);
    // Sets the plain symbols first, as the fallback: the translated ones below replace NJM and
    // NJM2 just where they are not blank.
    units(s, in);
    // A missing translation leaves the bare name in both name columns. DECODE gives null for a PKJ
    // other than 1, 2 or 3, so such a language keeps the plain unit symbols. XTEKST is used again
    // for the units, which is possible because the warehouse text has already gone into NAZWA. At
    // rate 0 the gross figures are taken from the net ones in currency. For PKJ 33 the gross unit
    // price is derived from the value, 100.00 for 3 pieces giving 33.33, and the test on ILOSC
    // prevents a division by zero.
    s.line(in + QStringLiteral("NAZWAOBCA2 = NULL;"))
        .line(in + QStringLiteral("IF (PKJ > 0) THEN"))
        .line(in + QStringLiteral("BEGIN"))
        // The customer's language and the document's currency.
        .line(in + QStringLiteral("  XNAZWAJ = NULL; XTEKST = NULL;"))
        .line(in +
              QStringLiteral(
                  "  SELECT FIRST 1 NAZWA FROM ASORTWAL WHERE ASORT = :ASORT AND KJ = :PKJ INTO :XNAZWAJ;"))
        .line(in + QStringLiteral(
                       "  SELECT FIRST 1 NAZWA FROM KIERASWAL WHERE MAGAZYN = :MAGAZYN AND KJ = CAST(:PKJ AS "
                       "VARCHAR(2)) INTO :XTEKST;"))
        .line(in + QStringLiteral("  NAZWAOBCA = NAZWA;"))
        .line(in + QStringLiteral("  IF (TRIM(COALESCE(XNAZWAJ, '')) <> '') THEN"))
        .line(in + QStringLiteral("  BEGIN"))
        .line(
            in +
            QStringLiteral(
                "    NAZWA = TRIM(TRAILING FROM XNAZWAJ || ' ' || COALESCE(XTEKST, '')); NAZWAOBCA = NAZWA;"))
        .line(in + QStringLiteral("  END"))
        .line(in + QStringLiteral("  XJM1 = NULL; XJM2 = NULL; XJM3 = NULL;"))
        .line(in + QStringLiteral(
                       "  SELECT FIRST 1 JM1, JM2, JM3 FROM JM WHERE KOD = :JM INTO :XJM1, :XJM2, :XJM3;"))
        .line(in + QStringLiteral("  XTEKST = DECODE(PKJ, 1, XJM1, 2, XJM2, 3, XJM3);"))
        .line(in + QStringLiteral("  IF (TRIM(COALESCE(XTEKST, '')) <> '') THEN NJM = XTEKST;"))
        .line(in + QStringLiteral("  XJM1 = NULL; XJM2 = NULL; XJM3 = NULL;"))
        .line(in + QStringLiteral(
                       "  SELECT FIRST 1 JM1, JM2, JM3 FROM JM WHERE KOD = :JM2 INTO :XJM1, :XJM2, :XJM3;"))
        .line(in + QStringLiteral("  XTEKST = DECODE(PKJ, 1, XJM1, 2, XJM2, 3, XJM3);"))
        .line(in + QStringLiteral("  IF (TRIM(COALESCE(XTEKST, '')) <> '') THEN NJM2 = XTEKST;"))
        .line(in + QStringLiteral("  CENA = CENA_WALUTA; CENA_NETTO = CENA_WAL;"))
        .line(in + QStringLiteral("  CENA_BRUTTO = IIF(STAWKA_VAT = 0, CENA_WAL, CENA_WALUTA);"))
        .line(in + QStringLiteral("  PODATEK = VAT_WALUTA;"))
        .line(in + QStringLiteral("  WART_BRUTTO = IIF(STAWKA_VAT = 0, NETTO_WALUTA, WART_WALUTA);"))
        .line(in + QStringLiteral("  WARTOSC = NETTO_WALUTA; RC = 1;"))
        .line(in + QStringLiteral("  IF (PKJ = 33 AND ILOSC <> 0) THEN CENA_BRUTTO = ") +
              cents(QStringLiteral("WART_BRUTTO / ILOSC")) + u';')
        .line(in + QStringLiteral("END"))
        .line(in + QStringLiteral("ELSE"))
        .line(in + QStringLiteral("BEGIN"));
    // The ELSE branch, where no language was passed in. The EAN flag is off because this procedure
    // has no KOD_EANOBCY, and the padding flag is off because the statements after the END pad the
    // code for both branches.
    names(s, in + QStringLiteral("  "), QStringLiteral("XJEZYK"), false, false);
    s.line(in + QStringLiteral("END"))
        // The customer's own code, padded, wherever he has one.
        .line(in + QStringLiteral("XOBCY = NULL;"))
        .line(in +
              QStringLiteral(
                  "SELECT FIRST 1 KOD_ODB FROM OBCYAS WHERE KOD = :PKOD AND ASORT = :ASORT INTO :XOBCY;"))
        .line(in + QStringLiteral("IF (TRIM(COALESCE(XOBCY, '')) <> '') THEN OBCY_ASORT = ") +
              padded(QStringLiteral("XOBCY")) + u';')
        .line(in + QStringLiteral("SUSPEND;"))
        .line(QStringLiteral("  END"));
    return s.text();
}

// Prints a register entry that is shown by VAT rate and not by item. It reads one row of REJSPRZ
// when PTYPS is 1, whatever PTYPZ is, or of REJZAK when PTYPZ is 1, and turns its net and tax
// columns into at most four rows. Other parameters end the procedure without a row.
QString P_FKBODYFA(const Context& c) {
    Statement s(head(c, "P_FKBODYFA"));
    s.param(QStringLiteral("PNR_PACZKI"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PKOD"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PTYPZ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("PTYPS"), QStringLiteral("DOM_INT"));
    resultColumnsInvoiceBodies(s, c, Body::Register);
    // Both are kept as text because they are pasted into the SQL. rate is the number used in
    // arithmetic and in STAWKA_VAT; code is the two-digit suffix of the column and variable names
    // and the value of KOD_VAT, so 8% needs "8" and "08".
    struct Rate {
        const char* rate;
        const char* code;
    };
    // The order here is the order of the printed rows and of their LP. A further rate needs more
    // than an entry in this table: the SELECT and INTO lists in entry name the columns of each
    // rate one by one.
    const Rate rates[] = {{"23", "23"}, {"8", "08"}, {"5", "05"}, {"0", "00"}};
    for (const Rate& r : rates)
        s.declare(QStringLiteral("XWAR_") + QLatin1String(r.code), QStringLiteral("NUMERIC(15,4)"))
            .declare(QStringLiteral("XVAT_") + QLatin1String(r.code), QStringLiteral("NUMERIC(15,4)"));
    // Output variables keep their values from one SUSPEND to the next, so what is common to the
    // rows is set once and the blocks per rate change the rest. ILOSC is 1, which makes the unit
    // price equal the row's net value. LP starts at 0 because it both numbers the rows and tells
    // at the end whether there was one.
    s.declare(QStringLiteral("XTABELA"), QStringLiteral("INTEGER"))
        // Every line starts from these.
        .line(QStringLiteral("  TYPZ = PTYPZ; TYPS = PTYPS; TYPP = 0; FANO = 0; ILOSC2 = 0; ILOSC3 = 0;"))
        .line(QStringLiteral("  PROCENT_UPUSTU = 0; CENA2 = 0; RC = 0; CZYZVAT = 0; TYPASORT = 0; PN = 0;"))
        .line(QStringLiteral("  ILOSC = 1; RF = 1; BYLO = 1; LP = 0;"))
        .line(QStringLiteral(
            "  ASORT = ''; MAGAZYN = ''; OPIS = ''; NR_ZAMOW = ''; NR_ZAMOBCE = ''; NR_DOK = ''; "
            "PARTIA = ''; NR_SAD = '';"))
        .line(QStringLiteral("  NRCENY = '1'; NJM = 'SZT';"))
        .line(QStringLiteral("  DATA_FAKOR = ") + kEmptyDateInvoiceBodies +
              QStringLiteral("; DATA_WAZNOSCI = ") + kEmptyDateInvoiceBodies + u';')
        .line(QStringLiteral("  CENA_WALUTA = 0; WART_WALUTA = 0; KURS = 0; CENA_WAL = 0; NETTO_WALUTA = 0; "
                             "VAT_WALUTA = 0;"))
        .line(QStringLiteral("  XTABELA = 0;"));
    // Writes the same SELECT for either register, so both tables must have these columns. Rate 00
    // has a net column but no tax column in the list, which is why XVAT_00 is set separately. A
    // package that is not found leaves the variables untouched: the currency figures stay 0 and
    // the net amounts stay null.
    auto entry = [&](const char* table) {
        s.line(QStringLiteral("    SELECT FIRST 1 NR_PACZKI, KOD, REJ, NUMFAK, NUMPOFAK, KURS, SYM_WAL, "
                              "WART_WALUTA, NETTO_WALUTA,"))
            .line(QStringLiteral("      WAR_23, VAT_23, WAR_08, VAT_08, WAR_05, VAT_05, WAR_00"))
            .line(QStringLiteral("      FROM ") + QLatin1String(table) +
                  QStringLiteral(" WHERE NR_PACZKI = :PNR_PACZKI"))
            .line(QStringLiteral(
                "      INTO :NR_PACZKI, :KOD, :REJ, :NUMFAK, :NUMPOFAK, :KURS, :SYM_WAL, :WART_WALUTA, "
                ":NETTO_WALUTA,"))
            .line(QStringLiteral(
                "        :XWAR_23, :XVAT_23, :XWAR_08, :XVAT_08, :XWAR_05, :XVAT_05, :XWAR_00;"));
    };
    s.line(QStringLiteral("  IF (PTYPS = 1) THEN")).line(QStringLiteral("  BEGIN"));
    entry("REJSPRZ");
    s.line(QStringLiteral("    XTABELA = 1;"))
        .line(QStringLiteral("  END"))
        .line(QStringLiteral("  ELSE IF (PTYPZ = 1) THEN"))
        .line(QStringLiteral("  BEGIN"));
    entry("REJZAK");
    // A purchase entry without a gross amount in currency, null or 0, shows its net amount in
    // currency instead. XTABELA records that one of the registers was chosen, not that a row was
    // found in it.
    s.line(QStringLiteral("    IF (COALESCE(WART_WALUTA, 0) = 0) THEN WART_WALUTA = NETTO_WALUTA;"))
        .line(QStringLiteral("    XTABELA = 1;"))
        .line(QStringLiteral("  END"))
        .line(QStringLiteral("  IF (XTABELA = 0) THEN EXIT;"))
        .line(QStringLiteral("  XVAT_00 = 0;"));
    // One line per rate with a net amount, in this order.
    for (const Rate& r : rates) {
        // A net of 100.00 with tax 23.00 at 23% and 50.00 with 4.00 at 8% give LP 1 with
        // WART_BRUTTO 123.00 and LP 2 with 54.00; the empty rates give nothing. The test is for
        // non-zero, so negative amounts are printed too. The tax is the one stored in the
        // register, while CENA_BRUTTO is computed from the rate, so it can differ slightly from
        // WART_BRUTTO.
        const QString net = QStringLiteral("XWAR_") + QLatin1String(r.code);
        s.line(QStringLiteral("  IF (COALESCE(") + net + QStringLiteral(", 0) <> 0) THEN"))
            .line(QStringLiteral("  BEGIN"))
            .line(QStringLiteral("    LP = LP + 1; WARTOSC = ") + net +
                  QStringLiteral("; PODATEK = COALESCE(XVAT_") + QLatin1String(r.code) +
                  QStringLiteral(", 0);"))
            .line(QStringLiteral("    STAWKA_VAT = ") + QLatin1String(r.rate) +
                  QStringLiteral("; KOD_VAT = '") + QLatin1String(r.code) + QStringLiteral("';"))
            .line(QStringLiteral("    CENA = ") + net + QStringLiteral("; CENA_NETTO = ") + net + u';')
            .line(QStringLiteral("    CENA_BRUTTO = ") +
                  cents(net + QStringLiteral(" * (100 + ") + QLatin1String(r.rate) +
                        QStringLiteral(") / 100")) +
                  u';')
            .line(QStringLiteral("    WART_BRUTTO = WARTOSC + PODATEK;"))
            .line(QStringLiteral("    SUSPEND;"))
            .line(QStringLiteral("  END"));
    }
    // An entry without net amounts, or one that was not found, still gives a single row with LP 0
    // and the defaults set at the start, so its amounts such as WARTOSC are null.
    s.line(QStringLiteral("  IF (LP = 0) THEN SUSPEND;"));
    return s.text();
}

// Lists the lines of one package in one warehouse and splits them by purchase price. It has its
// own column list, since it shows purchase values and the direction of a stock movement and not
// sale prices. A column added to it also needs a place in both the SELECT and the INTO list
// further down.
QString P_BODYDOKMAG(const Context& c) {
    Statement s(head(c, "P_BODYDOKMAG"));
    const QString i = QStringLiteral("DOM_INT"), q = QStringLiteral("NUMERIC(12,3)");
    s.param(QStringLiteral("PNR_PACZKI"), i).param(QStringLiteral("PMAG"), c.types.warehouseCode);
    ret(s, "NR_PACZKI", i);
    ret(s, "TYPM", i);
    ret(s, "LP", i);
    ret(s, "KOD", i);
    ret(s, "ASORT", c.types.itemCode);
    ret(s, "ILOSC", q);
    ret(s, "ILOSC2", q);
    ret(s, "CENA_ZAKUPU", QStringLiteral("NUMERIC(10,2)"));
    ret(s, "NUMFAK", c.types.invoiceNumber);
    ret(s, "MAGAZYN", c.types.warehouseCode);
    ret(s, "KIERUNEK", c.types.warehouseCode);
    ret(s, "RODZ_DOK", QStringLiteral("VARCHAR(4)"));
    ret(s, "ROBR", i);
    ret(s, "FANO", i);
    ret(s, "WART_ZAK", QStringLiteral("NUMERIC(12,2)"));
    ret(s, "BYLO", i);
    ret(s, "NR_DOK", c.types.invoiceNumber);
    ret(s, "NAZWA", QStringLiteral("VARCHAR(70)"));
    ret(s, "JM", QStringLiteral("VARCHAR(3)"));
    ret(s, "NJM", QStringLiteral("VARCHAR(10)"));
    ret(s, "CZYZVAT", i);
    ret(s, "NR_TATU", Varchar(core::EarTagNumberWidth()));
    // The description goes out as a text blob here, while the other procedures of this group
    // return it as a VARCHAR of limited length.
    ret(s, "OPIS", QStringLiteral("BLOB SUB_TYPE TEXT SEGMENT SIZE 80"));
    ret(s, "PN", i);
    // The inner loop reads straight into CENA_ZAKUPU, ILOSC and WART_ZAK, replacing the line's own
    // figures. A line of 10 with layers of 6 at 2.00 and 4 at 2.50 gives two rows, while layers of
    // equal price are merged. ILOSC2 is not split, so both rows repeat the whole of it. Without
    // layers those variables keep the line's values and the line is sent once; XWARSTWY must be
    // reset per line for that test to work. A null PN counts as 0, so such lines are kept.
    s.declare(QStringLiteral("XKLUCZ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XWARSTWY"), QStringLiteral("INTEGER"))
        .line(QStringLiteral(
            "  FOR SELECT M.KLUCZ, M.NR_PACZKI, M.TYPM, M.LP, M.KOD, M.ASORT, M.ILOSC, M.ILOSC2, "
            "M.CENA_ZAKUPU, M.NUMFAK, M.MAGAZYN,"))
        .line(QStringLiteral(
            "      M.KIERUNEK, M.RODZ_DOK, M.ROBR, M.FANO, M.WART_ZAK, M.BYLO, M.NR_DOK, K.NAZWA, "
            "K.JM, M.CZYZVAT, M.NR_TATU, M.OPIS, M.PN"))
        .line(QStringLiteral("    FROM ") + c.yearName(QStringLiteral("MAGA")) +
              QStringLiteral(" M LEFT JOIN ") + c.yearName(QStringLiteral("KARTAS")) +
              QStringLiteral(" K ON K.ASORT = M.ASORT"))
        .line(QStringLiteral(
            "    WHERE M.NR_PACZKI = :PNR_PACZKI AND M.MAGAZYN = :PMAG AND COALESCE(M.PN, 0) <> 4"))
        .line(QStringLiteral(
            "    INTO :XKLUCZ, :NR_PACZKI, :TYPM, :LP, :KOD, :ASORT, :ILOSC, :ILOSC2, :CENA_ZAKUPU, "
            ":NUMFAK, :MAGAZYN,"))
        .line(QStringLiteral(
            "      :KIERUNEK, :RODZ_DOK, :ROBR, :FANO, :WART_ZAK, :BYLO, :NR_DOK, :NAZWA, :JM, "
            ":CZYZVAT, :NR_TATU, :OPIS, :PN"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    NJM = NULL;"))
        .line(QStringLiteral("    SELECT FIRST 1 SYMBOL FROM JM WHERE KOD = :JM INTO :NJM;"))
        // One row per purchase price of the line's layers, else the line itself.
        .line(QStringLiteral("    XWARSTWY = 0;"))
        .line(QStringLiteral(
            "    FOR SELECT CENA, SUM(ILOSC), SUM(WART_ZAK) FROM FIFORMAGA WHERE KLUCZMAGA = :XKLUCZ"))
        .line(QStringLiteral("      GROUP BY CENA"))
        .line(QStringLiteral("      INTO :CENA_ZAKUPU, :ILOSC, :WART_ZAK"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      XWARSTWY = 1;"))
        .line(QStringLiteral("      SUSPEND;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    IF (XWARSTWY = 0) THEN SUSPEND;"))
        .line(QStringLiteral("  END"));
    return s.text();
}

} // namespace server::trade
