/*
 * Turns the lines of a SmallBiznes file into document rows. The lines are cut at each heading, and
 * in every finished section the register line decides whether it is read and which fixed codes its
 * row gets. The name=value lines are then gathered one by one into a Reading, which also carries
 * the last rate seen, so a rate line must stand before the net and VAT lines it governs. Values
 * that depend on several lines, such as the due date, are worked out only after the last of them.
 */
#include "trade/shopimport/SmallBiznesReader.h"

#include "base/types/DateText.h"
#include "core/helpers/Conversions.h"

namespace trade::shopimport {

namespace {

const QString kDocument = QStringLiteral("[Dokument]");
const QString kContents = QStringLiteral("[ZawartoscDokumentu]");

// How a register line makes a document.
struct RegisterKind {
    const char* line;
    const char* typ;
    // robr is 1 for purchases and 2 for receipts; the register and the deductible sums of the row
    // are chosen by it.
    int robr, fano, fv, jakplaci;
    // receipt puts the receipt customer on the row; negated turns the sign of the net, gross and
    // VAT totals.
    bool receipt, negated;
};
const RegisterKind kKinds[] = {
    {"Rejestr=Paragony", "PA", 2, 0, 3, 1, true, false},
    {"Rejestr=ParagonyZwrot", "PA", 2, 0, 3, 1, true, true},
    {"Rejestr=FakturyZak", "FZ", 1, 0, 1, 2, false, false},
    {"Rejestr=FakturyZakKor", "FZ", 1, 2, 1, 2, false, false},
};

// The whole line must match, case included, so "Rejestr=FakturyZakKor" is not taken for
// "Rejestr=FakturyZak".
const RegisterKind* kindOf(const QString& line) {
    for (const RegisterKind& k : kKinds)
        if (line == QLatin1String(k.line)) return &k;
    return nullptr;
}

// The columns of a rate's net and VAT; the old 22 % rate is kept at zero.
struct RateColumnsSmallBiznesReader {
    const char* rate;
    core::Money ShopDocument::*net;
    // Null for a rate without a VAT column; test it before use.
    core::Money ShopDocument::*vat;
    // The rate's net counts towards the deductible sum of a purchase.
    bool deductible;
    // The columns are written as zero whatever the file gives; the deductible sum still takes the
    // net.
    bool zeroed;
};
const RateColumnsSmallBiznesReader kRatesSmallBiznesReader[] = {
    {"23", &ShopDocument::WAR_23, &ShopDocument::VAT_23, true, false},
    {"8", &ShopDocument::WAR_08, &ShopDocument::VAT_08, true, false},
    {"5", &ShopDocument::WAR_05, &ShopDocument::VAT_05, true, false},
    {"22", &ShopDocument::WAR_22, &ShopDocument::VAT_22, true, true},
    {"7", &ShopDocument::WAR_07, &ShopDocument::VAT_07, true, false},
    {"3", &ShopDocument::WAR_03, &ShopDocument::VAT_03, true, false},
    {"ZW", &ShopDocument::WAR_ZW, nullptr, false, false},
    {"00", &ShopDocument::WAR_00, nullptr, false, false},
};

const RateColumnsSmallBiznesReader* rateOf(const QString& rate) {
    for (const RateColumnsSmallBiznesReader& r : kRatesSmallBiznesReader)
        if (rate == QLatin1String(r.rate)) return &r;
    return nullptr;
}

core::Money amountSmallBiznesReader(const QString& value) {
    return ShopAmount(value);
}

// Two digits at the given position. toInt alone would accept a sign or a leading blank, as in
// "+5", so both characters are tested; the size test comes first because it guards the indexing.
int digits(const QString& value, int from) {
    const QString part = value.mid(from, 2);
    bool ok = false;
    const int n = part.toInt(&ok);
    if (!ok || part.size() != 2 || !part[0].isDigit() || !part[1].isDigit())
        throw core::ConversionError(QStringLiteral("'%1' nie jest poprawną datą").arg(value));
    return n;
}

// YY?MM?DD, the year taken in this century.
QDate shortDate(const QString& value) {
    // "24-03-15" gives 15 March 2024: the digits are taken at 0, 3 and 6, and the separators
    // between them may be any character.
    const QDate d(2000 + digits(value, 0), digits(value, 3), digits(value, 6));
    if (!d.isValid()) throw core::ConversionError(QStringLiteral("'%1' nie jest poprawną datą").arg(value));
    return d;
}

// Blanks are dropped first, so "1 4" reads as 14; an empty value throws.
int wholeNumber(QString value) {
    value.remove(u' ');
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok) throw core::ConversionError(QStringLiteral("'%1' nie jest liczbą całkowitą").arg(value));
    return n;
}

// What the name=value lines give before the row is completed.
struct Reading {
    ShopDocument doc;
    QDate issued, sold, received, corrected;
    int term = 0;
    QString rate; // empty until the first rate line
    // Sum of the nets at deductible rates, and the VAT total with the sign it has in the file.
    core::Money deductible, vat;
    QString street, city, postal;
};

// Splits at the first comma: "Polna 5, 00-950 Warszawa" gives the street "Polna 5", the postal
// code "00-950 " and the city "Warszawa". Seven characters are taken so that the blank after the
// code does not start the city. Without a comma the whole value is the city.
void readAddress(Reading& r, const QString& value) {
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0) {
        r.city = value;
        return;
    }
    r.street = value.left(comma);
    QString rest = value.mid(comma + 1);
    while (rest.startsWith(u' '))
        rest.remove(0, 1);
    if (!rest.isEmpty() && rest[0].isDigit()) {
        r.postal = rest.left(7);
        r.city = rest.mid(7);
    } else {
        r.city = rest;
    }
}

// Applies one line to the reading; the first matching branch wins and an unknown name is ignored.
// A line without "=" is all name with an empty value, which a date or term branch refuses by
// throwing.
void readLine(Reading& r, const RegisterKind& kind, const QString& line, const QString& registerLine) {
    const qsizetype eq = line.indexOf(u'=');
    const QString name = eq < 0 ? line : line.left(eq);
    const QString value = eq < 0 ? QString() : line.mid(eq + 1);
    ShopDocument& d = r.doc;
    // Matched by prefix, so numbered or otherwise extended names count too; the last such line in
    // the section stays.
    if (line.startsWith(QLatin1String("NazwaKontrahenta")) ||
        line.startsWith(QLatin1String("NazwiskoOdbiorcy")))
        d.NAZWA = value.left(50);
    else if (name == QLatin1String("SymbolKontrahenta"))
        d.SKROT = value.left(15);
    else if (name == QLatin1String("Nip"))
        d.NIP = value;
    else if (name == QLatin1String("AdresKontrahenta"))
        readAddress(r, value);
    else if (name == QLatin1String("NrPar"))
        d.NUMFAK = value;
    else if (name == QLatin1String("NrDok")) {
        // A plain receipt keeps the number from its "NrPar" line; for the other registers this one
        // is taken.
        if (registerLine != QLatin1String("Rejestr=Paragony")) d.NUMFAK = value;
    } else if (name == QLatin1String("NrDowKsieg"))
        d.NRDOK = value;
    else if (name == QLatin1String("NrParagonuKor") || name == QLatin1String("NrDokKorygowanego"))
        d.NUMPOFAK = value;
    else if (name == QLatin1String("DataWyst") || name == QLatin1String("DataZwrotu"))
        r.issued = shortDate(value);
    else if (name == QLatin1String("DataSprzed") || name == QLatin1String("DataPrzyjecia"))
        r.sold = shortDate(value);
    else if (name == QLatin1String("DataOtrzymania")) {
        r.received = shortDate(value);
        // A correction takes all three dates from its receipt date, unless a later line sets one
        // of them again.
        if (registerLine == QLatin1String("Rejestr=FakturyZakKor")) r.sold = r.issued = r.received;
    } else if (name == QLatin1String("DataWystParagonuKor"))
        r.sold = r.received = shortDate(value);
    else if (name == QLatin1String("DataWystDokKorygowanego"))
        r.corrected = shortDate(value);
    else if (name == QLatin1String("Termin"))
        r.term = wholeNumber(value);
    else if (name == QLatin1String("Netto"))
        d.NETTO = kind.negated ? -amountSmallBiznesReader(value) : amountSmallBiznesReader(value);
    else if (name == QLatin1String("Brutto"))
        d.WARTOSC = kind.negated ? -amountSmallBiznesReader(value) : amountSmallBiznesReader(value);
    else if (name == QLatin1String("Vat")) {
        d.PODATEK = kind.negated ? -amountSmallBiznesReader(value) : amountSmallBiznesReader(value);
        r.vat = amountSmallBiznesReader(value);
    } else if (name.mid(4, 8) == QLatin1String("_Procent"))
        r.rate = value == QLatin1String("0") ? QStringLiteral("00") : value;
    else if (name.mid(4, 7) == QLatin1String("_Stawka")) {
        // Runs after the percent line and replaces its rate with the exempt one; any other value
        // leaves the rate as it was.
        if (value == QLatin1String("zwol")) r.rate = QStringLiteral("ZW");
    } else if (name.size() == 10 && name.endsWith(QLatin1String("_Netto"))) {
        // Ten characters are a four-character prefix plus "_Netto". An amount before the first
        // rate line, or at a rate outside the table, is passed over.
        if (const RateColumnsSmallBiznesReader* c = rateOf(r.rate)) {
            d.*(c->net) = c->zeroed ? core::Money() : amountSmallBiznesReader(value);
            // With 100 net at 23 % and 50 at 22 %, WAR_22 stays zero but the sum is 150.
            if (c->deductible) r.deductible = r.deductible + amountSmallBiznesReader(value);
        }
    } else if (name.size() == 8 && name.endsWith(QLatin1String("_Vat"))) {
        if (const RateColumnsSmallBiznesReader* c = rateOf(r.rate); c && c->vat)
            d.*(c->vat) = c->zeroed ? core::Money() : amountSmallBiznesReader(value);
    }
}

// A document's trimmed lines, its "[Dokument]" line first: a row, or
// nothing for a register that is not read.
std::optional<ShopDocument> readDocument(const QStringList& lines, const SmallBiznesSettings& s) {
    // A heading that ends the file has no register line to look at.
    if (lines.size() < 2) return std::nullopt;
    const QString& registerLine = lines[1];
    const RegisterKind* kind = kindOf(registerLine);
    if (!kind) return std::nullopt;
    Reading r;
    // Starts at the register line, which matches no name in readLine, and stops before the item
    // lines.
    for (qsizetype i = 1; i < lines.size() && lines[i] != kContents; ++i)
        if (!lines[i].isEmpty()) readLine(r, *kind, lines[i], registerLine);
    ShopDocument& d = r.doc;
    d.TYP = QLatin1String(kind->typ);
    d.ROBR = kind->robr;
    d.FANO = kind->fano;
    d.FV = kind->fv;
    d.JAKPLACI = kind->jakplaci;
    d.NKOD = kind->receipt ? s.receiptCustomer : 0;
    d.DATA = r.issued;
    d.DATADWP = r.sold;
    // Without a receipt date the document counts as received on its issue date.
    d.DATA_WPLYWU = r.received.isValid() ? r.received : r.issued;
    d.DATA_FAKOR = r.corrected;
    // Issued on 15 March with a term of 14 gives 29 March; TERM_ZAP below keeps the 14 itself.
    d.TERM_ZAPL = r.issued.isValid() ? r.issued.addDays(r.term) : QDate();
    d.TERM_ZAP = r.term;
    d.MIASTO = r.city.left(30);
    d.K_POCZTY = r.postal;
    d.ULICA = r.street.left(30);
    d.WSK = 7;
    d.REJ = d.ROBR == 1 ? s.purchaseRegister : s.salesRegister;
    if (d.ROBR == 1) {
        d.WAR_POTR_BEZPO = r.deductible;
        d.VAT_POTR_BEZPO = r.vat;
    }
    return d;
}

} // namespace

SmallBiznesContents ReadSmallBiznes(const QStringList& lines, const SmallBiznesSettings& settings) {
    SmallBiznesContents out;
    QStringList section;
    bool inDocument = false;
    // Clears the section even when it gave no row, so the next document starts empty.
    auto finish = [&] {
        if (auto d = readDocument(section, settings)) out.documents.push_back(*d);
        section.clear();
    };
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line == kDocument) {
            // The previous section must be finished before this heading is added, or it would end
            // up in the wrong document.
            if (inDocument) finish();
            inDocument = true;
            ++out.sections;
        }
        if (inDocument) section << line;
    }
    if (!inDocument)
        throw core::ConversionError(QStringLiteral("Plik nie zawiera dokumentów (brak linii [Dokument])"));
    // No heading follows the last section, so it is finished here.
    finish();
    return out;
}

} // namespace trade::shopimport
