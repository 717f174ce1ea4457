/*
 * Turns the text of an EDI++ export into rows of two work tables. The lines, as ReadWin1250Lines
 * gives them or as PlainModeLines rewrites them, become records in EppRecords; ReadEpp walks those
 * with one cursor, cuts them with SplitEppFields and fills documents and customers.
 * StoreEppContents then replaces the rows of one session. Reading touches no database, so a
 * ConversionError raised by an amount or a date leaves the stored rows as they were.
 */
#include "trade/shopimport/EppReader.h"

#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QRegularExpression>

namespace trade::shopimport {

namespace {

// Length of each of a record's three pieces. EppRecords keeps 3 * 250 = 750 characters of a
// record; what lies beyond is not carried on.
constexpr qsizetype kPiece = 250;

// Tested on the untrimmed line, so a line with a blank before its quote counts as a continuation.
// A customer line, which begins with a digit, is no record start either.
bool isRecordStart(const QString& line) {
    return line.startsWith(u'"') || line.startsWith(u'[');
}

// Field n (from 1), empty when the text has fewer fields.
QString field(const QStringList& f, int n) {
    return n >= 1 && n <= f.size() ? f[n - 1] : QString();
}

core::Money amount(const QStringList& f, int n) {
    return ShopAmount(field(f, n));
}

// The cut to eight characters drops a time of day: "20240131120000" is read as "20240131".
QDate date(const QStringList& f, int n) {
    return core::DateFromYyyymmdd(field(f, n).left(8));
}

// "Kind contains a double quote followed by one of the codes".
bool quotedKind(const QString& k, std::initializer_list<const char*> codes) {
    // The quote anchors the code to the start of the field: FS is not found in a text beginning
    // with "KFS, because there the quote stands before the K.
    for (const char* c : codes)
        if (k.contains(u'"' + QString::fromLatin1(c))) return true;
    return false;
}

// Positions count from 1: from 51 with count 50 takes the 51st to the 100th character, which is
// how a long name spills from NAZWA into NAZWA2. A shorter text gives an empty string.
QString fromChar(const QString& s, int from, int count) {
    return s.size() >= from ? s.mid(from - 1, count) : QString();
}

// The columns a VAT-table line fills by its rate code; the net only for
// exempt and 0 % lines, nothing for the old 22 % rate, which is zeroed.
struct RateColumns {
    const char* codes[2]; // the second may be missing
    core::Money ShopDocument::*net;
    core::Money ShopDocument::*vat;
};
// A null vat marks a rate whose tax has no column. setRate stops at the first match, so a code
// listed in two rows would fill only the first.
const RateColumns kRates[] = {
    {{"23", nullptr}, &ShopDocument::WAR_23, &ShopDocument::VAT_23},
    {{"8", "08"}, &ShopDocument::WAR_08, &ShopDocument::VAT_08},
    {{"5", "05"}, &ShopDocument::WAR_05, &ShopDocument::VAT_05},
    {{"7", "07"}, &ShopDocument::WAR_07, &ShopDocument::VAT_07},
    {{"3", "03"}, &ShopDocument::WAR_03, &ShopDocument::VAT_03},
    {{"6", "06"}, &ShopDocument::WAR_06, &ShopDocument::VAT_06},
    {{"ZW", nullptr}, &ShopDocument::WAR_ZW, nullptr},
    {{"0", "00"}, &ShopDocument::WAR_00, nullptr},
};

// Amounts are assigned, not added: when two lines of one document carry the same rate, the later
// one replaces the earlier. A code that kRates does not list leaves the document unchanged.
void setRate(ShopDocument& d, const QString& code, core::Money net, core::Money vat) {
    const QString c = code.trimmed().toUpper();
    if (c == u"22") {
        d.WAR_22 = {};
        d.VAT_22 = {};
        return;
    }
    for (const RateColumns& r : kRates)
        for (const char* known : r.codes)
            if (known && c == QLatin1String(known)) {
                d.*r.net = net;
                if (r.vat) d.*r.vat = vat;
                return;
            }
}

// CustomerBookingBlock tests for the word BRAK and then searches by name and postcode instead of
// by tax number, so both places must keep the same word.
QString headerNip(const QString& raw) {
    QString nip = raw.left(15);
    // Hyphens are removed only from a text longer than ten characters: "123-456-78-90" has 13 and
    // becomes "1234567890".
    if (nip.size() > 10) nip = nip.remove(u'-').trimmed();
    return nip.isEmpty() ? QStringLiteral("BRAK") : nip;
}

// Fills a document from its header fields alone; ReadEpp adds the amounts per rate afterwards
// through setRate. robr is 1 for a purchase and 2 for a sale, the same numbers that documentBlock
// writes to the ledger. A bad date or an amount too large throws out of here.
ShopDocument invoiceHeader(const QStringList& f, int robr, int fano, const EppSettings& s) {
    ShopDocument d;
    d.TYP = field(f, 1);
    const QString name = field(f, 14);
    d.NAZWA = name.left(50);
    d.NAZWA2 = fromChar(name, 51, 50);
    d.OLDKOD = field(f, 12).left(10);
    d.SKROT = field(f, 13).left(15);
    d.NIP = headerNip(field(f, 18));
    d.MIASTO = field(f, 15).left(30);
    d.K_POCZTY = field(f, 16);
    d.ULICA = field(f, 17).left(30);
    // For these kinds field 7 becomes NUMFAK and NRDOK stays empty. StoreEppContents relies on
    // that when it names a refused document: it takes NRDOK first and NUMFAK only if NRDOK is
    // empty.
    if (d.TYP == u"PA" || d.TYP == u"FR" || s.fullDocumentNumber) {
        d.NUMFAK = field(f, 7);
    } else {
        d.NUMFAK = field(f, 5);
        d.NRDOK = field(f, 7);
    }
    d.NETTO = amount(f, 28);
    d.PODATEK = amount(f, 29);
    d.WARTOSC = amount(f, 30);
    d.DO_ZAPLATY = amount(f, 37);
    d.DATA = date(f, 22);
    d.DATADWP = date(f, 23);
    d.DATA_WPLYWU = d.DATADWP;
    d.TERM_ZAPL = date(f, 35);
    // Days to pay: issued on 10 January and due on 24 January gives 14. A due date on or before
    // the issue date gives 0, never a negative number.
    d.TERM_ZAP = d.DATA < d.TERM_ZAPL ? static_cast<int>(d.DATA.daysTo(d.TERM_ZAPL)) : 0;
    d.TRESC = field(f, 49).left(50);
    d.ROBR = robr;
    d.FANO = fano;
    d.WSK = 7;
    // The booking selects work rows by REJ, so it finds this document only when it is run for the
    // same register number.
    d.REJ = robr == 1 ? s.purchaseRegister : s.salesRegister;
    // FV 3 marks a receipt, for which documentBlock writes no settlement row on the sales side. A
    // non-zero NKOD makes CustomerBookingBlock skip the search by tax number.
    if (d.TYP.contains(u"PA")) {
        d.FV = 3;
        d.JAKPLACI = 1;
        d.NKOD = s.receiptCustomer;
    } else {
        d.FV = 1;
        d.JAKPLACI = 2;
    }
    // A purchase puts its whole net and tax into this pair of deduction columns, which a purchase
    // template line can name as the amount to book.
    if (robr == 1) {
        d.WAR_POTR_BEZPO = d.NETTO;
        d.VAT_POTR_BEZPO = d.PODATEK;
    }
    return d;
}

ShopCustomer customerOf(const QStringList& f) {
    ShopCustomer c;
    c.OLDKOD = field(f, 2).left(10);
    c.SKROT = field(f, 3).left(15);
    const QString name = field(f, 4);
    c.NAZWA = name.left(50);
    c.NAZWA2 = fromChar(name, 51, 50);
    c.MIASTO = field(f, 5).left(30);
    c.K_POCZTY = field(f, 6).left(10);
    c.ULICA = field(f, 7).left(30);
    // Unlike in headerNip, hyphens go whatever the length, and the cut to 15 characters comes
    // last.
    QString nip = field(f, 8).remove(u'-').trimmed();
    c.NIP = (nip.isEmpty() ? QStringLiteral("BRAK") : nip).left(15);
    c.TELEFON = (field(f, 10) + field(f, 11)).left(50);
    c.BANK = field(f, 26).left(50);
    c.KKONTO = field(f, 27).left(40);
    return c;
}

// Marks the start of a new customer in the list; ReadEpp adds a record with another beginning to
// the customer before it.
bool isCustomerLine(const QString& tresc) {
    return tresc.startsWith(QLatin1String("0,")) || tresc.startsWith(QLatin1String("1,")) ||
           tresc.startsWith(QLatin1String("2,"));
}

// Each piece is trimmed before joining, so blanks at the 250-character border are lost. The third
// piece is left out.
QString firstTwoPieces(const EppRecord& r) {
    return r.tresc.trimmed() + r.tresc1.trimmed();
}

} // namespace

// The pattern decides before the parser does. "1 234,50" loses its blank and gives 1234.50; "abc"
// and "1.234,50" do not match and give 0. A text that matches but that Money cannot hold throws,
// so a figure too large is not taken for zero.
core::Money ShopAmount(const QString& text) {
    const QString t = core::RemoveSpaces(text);
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!number.match(t).hasMatch()) return {};
    const auto m = core::Money::parse(t);
    if (!m) throw core::ConversionError(QStringLiteral("'%1' nie jest poprawną kwotą").arg(text.trimmed()));
    return *m;
}

// Each turn of the loop takes one field and leaves i just behind its comma. The text "a""b",5,
// gives two fields, a"b and 5; the comma at the end opens no third one.
QStringList SplitEppFields(const QString& text) {
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        QString f;
        if (text[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'"') {
                    // A quote closes the field only with a comma behind it. Both are skipped here,
                    // so the outer loop resumes on the first character of the next field.
                    if (i + 1 < n && text[i + 1] == u',') {
                        i += 2;
                        closed = true;
                        break;
                    }
                    if (i + 1 < n && text[i + 1] == u'"') {
                        f += u'"';
                        i += 2;
                        continue;
                    }
                }
                // A single quote that no comma or quote follows lands here and is kept: "3" pipe",
                // gives 3" pipe.
                f += text[i];
                ++i;
            }
            fields << f;
            if (!closed) break;
            // The quoted field ended with its comma; a text ending there has no further field.
            continue;
        }
        const qsizetype comma = text.indexOf(u',', i);
        if (comma < 0) {
            f = text.mid(i);
            if (!f.isEmpty()) fields << f;
            break;
        }
        fields << text.mid(i, comma - i);
        i = comma + 1;
    }
    return fields;
}

QString EppRecord::text() const {
    return tresc.trimmed() + tresc1.trimmed() + tresc2.trimmed();
}

std::vector<EppRecord> EppRecords(const QStringList& lines) {
    qsizetype end = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1String("GRUPYKONTRAHENTOW"))) {
            end = i;
            break;
        }
    std::vector<EppRecord> records;
    for (qsizetype i = 1; i < end; ++i) {
        QString record = lines[i].trimmed();
        if (record.isEmpty()) continue;
        // At most four lines are added, and i itself moves on by one line only, so an added line
        // still opens a record of its own. Customer lines beginning with "0," reach ReadEpp that
        // way.
        for (qsizetype j = i + 1; j <= i + 4 && j < end; ++j) {
            const QString& next = lines[j];
            if (next.isEmpty() || isRecordStart(next)) break;
            record += next;
        }
        EppRecord r;
        // A record of 600 characters is split into 250, 250 and 100.
        r.tresc = record.left(kPiece);
        if (record.size() > kPiece) r.tresc1 = record.mid(kPiece, kPiece);
        if (record.size() > 2 * kPiece) r.tresc2 = record.mid(2 * kPiece, kPiece);
        r.lp = static_cast<int>(records.size()) + 1;
        records.push_back(r);
    }
    return records;
}

// The lines [NAGLOWEK], a, b, [ZAWARTOSC] come out as [NAGLOWEK], ab, [ZAWARTOSC]: a takes b, and
// b, having taken nothing itself, is not written again.
QStringList PlainModeLines(const QStringList& lines) {
    QStringList out;
    bool header = false;
    qsizetype appendedUpTo = -1; // the last line taken into the line before it
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        if (line.contains(QLatin1String("[N")))
            header = true;
        else if (line.contains(u'['))
            header = false;
        QString written = line;
        bool extended = false;
        if (header && !line.contains(u'[')) {
            for (qsizetype j = i + 1; j <= i + 2 && j < lines.size(); ++j) {
                const QString next = lines[j].trimmed();
                if (next.isEmpty() || next.contains(u'[')) break;
                written += next;
                appendedUpTo = j;
                extended = true;
            }
        }
        // A line already taken is dropped only if it took no following line itself.
        if (i <= appendedUpTo && !extended) continue;
        out << written;
    }
    return out;
}

// One cursor, cur, runs over the records, and each branch must move it forward or the loop would
// not end. Sections that no branch knows are passed one record at a time.
EppContents ReadEpp(const std::vector<EppRecord>& records, const EppSettings& s,
                    const std::function<void(int lp)>& progress) {
    EppContents out;
    const size_t n = records.size();
    auto startsWith = [&](size_t at, const char* what) {
        return at < n && records[at].tresc.startsWith(QLatin1String(what));
    };
    size_t cur = 0;
    while (cur < n) {
        if (records[cur].tresc == u"[NAGLOWEK]") {
            if (progress) progress(records[cur].lp);
            if (++cur >= n) break;
        }
        const QString t = records[cur].text();
        // Four characters hold the opening quote and a code of up to three letters, such as "KFS.
        const QString k = t.left(4);
        if (quotedKind(k, {"PA", "FS", "FZ", "FR", "KFS", "KFZ"})) {
            const int robr = quotedKind(k, {"FZ", "KFZ", "FR"}) ? 1 : 2;
            const int fano = k.contains(QLatin1String("KF")) ? 2 : 0;
            QString headerText;
            // A header may span several records; they are joined with a blank until the contents
            // section. If none follows, cur reaches the end and the document is not kept.
            while (cur < n && !startsWith(cur, "[ZAWARTOSC]"))
                headerText += records[cur++].text() + u' ';
            const QStringList header = SplitEppFields(headerText);
            ShopDocument d = invoiceHeader(header, robr, fano, s);
            if (cur < n) {
                ++cur;
                while (cur < n && !startsWith(cur, "[NAGLOWEK]")) {
                    // Field 1 of a VAT line is the rate code, field 3 the net and field 4 the tax.
                    const QStringList line = SplitEppFields(firstTwoPieces(records[cur++]));
                    setRate(d, field(line, 1), amount(line, 3), amount(line, 4));
                }
                out.documents.push_back(d);
            }
            continue;
        }
        if ((s.readCash && quotedKind(k, {"KP", "KW"})) || quotedKind(k, {"BP"})) {
            // The added blank makes an empty last field count: without it a text ending in a comma
            // would give one field fewer, and the size tests below would judge it differently.
            const QString text = t + u' ';
            const QStringList f = SplitEppFields(text);
            // Below 39 fields the whole text is reported with its length; with 39 to 41 the
            // document's number is enough to name it; from 42 on the amount in field 42 can be
            // read.
            if (f.size() < 39) {
                out.messages << QString::number(text.size()) + QStringLiteral(": ") + text;
            } else if (f.size() < 42) {
                out.messages << field(f, 4);
            } else {
                ShopDocument d;
                d.TYP = field(f, 1);
                d.DATA = date(f, 5);
                // SKROT carries the day as text. cashBlock writes it to NR_DOWODU and groups its
                // counter-entries by it.
                d.SKROT = core::FormatDateDMY(d.DATA);
                d.NUMFAK = field(f, 4);
                d.WARTOSC = amount(f, 42);
                d.TRESC = field(f, 37).left(50);
                d.REJ = s.cashRegister;
                d.ROBR = 3;
                out.documents.push_back(d);
            }
            ++cur;
            continue;
        }
        // The section mark is tested by its beginning, since EppRecords may have appended the
        // first customer lines to it.
        if (records[cur].tresc.startsWith(QLatin1String("\"KONTRAHENCI\"")) &&
            startsWith(cur + 1, "[ZAWARTOSC]")) {
            cur += 2;
            QString pending;
            // Turns the collected text into a customer and empties it. It runs when the next
            // customer starts and once after the loop, as nothing follows the last one.
            auto flush = [&] {
                if (pending.isEmpty()) return;
                const QStringList f = SplitEppFields(pending);
                if (field(f, 2).left(10) != s.receiptCodeText) out.customers.push_back(customerOf(f));
                pending.clear();
            };
            while (cur < n && !startsWith(cur, "[NAGLOWEK]")) {
                const EppRecord& r = records[cur++];
                if (isCustomerLine(r.tresc)) {
                    flush();
                    pending = firstTwoPieces(r);
                } else if (!pending.isEmpty()) {
                    pending += firstTwoPieces(r);
                }
            }
            flush();
            continue;
        }
        ++cur;
    }
    return out;
}

void ClearShopRows(fb::Database& db, fb::Transaction& tr, int session) {
    fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_SUBIEKT1 WHERE KOMPUTER = :K"), {{"K", session}});
    fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_SUBIEKT2 WHERE KOMPUTER = :K"), {{"K", session}});
}

QStringList StoreEppContents(fb::Database& db, fb::Transaction& tr, int session,
                             const EppContents& contents) {
    // Clearing first makes a repeated import replace the session's rows instead of doubling them.
    ClearShopRows(db, tr, session);
    QStringList refused;
    static const QString documentSql = QStringLiteral(
        "INSERT INTO TEMP_SUBIEKT2 (KOMPUTER, TYP, SKROT, OLDKOD, NKOD, KKONTO, NAZWA, NAZWA2, MIASTO, "
        "ULICA, "
        "K_POCZTY, NIP, ROBR, NUMFAK, NRDOK, DATA, DATADWP, DATA_WPLYWU, TERM_ZAPL, TERM_ZAP, NETTO, "
        "PODATEK, "
        "WARTOSC, DO_ZAPLATY, WAR_23, WAR_08, WAR_05, VAT_23, VAT_08, VAT_05, WAR_22, VAT_22, WAR_07, "
        "VAT_07, "
        "WAR_06, VAT_06, WAR_03, VAT_03, WAR_ZW, WAR_00, WAR_NP, JAKPLACI, FV, WSK, FANO, REJ, "
        "WAR_POTR_BEZPO, VAT_POTR_BEZPO, TRESC, NUMPOFAK, DATA_FAKOR) VALUES (:KOMPUTER, :TYP, :SKROT, "
        ":OLDKOD, :NKOD, '', :NAZWA, "
        ":NAZWA2, :MIASTO, :ULICA, :K_POCZTY, :NIP, :ROBR, :NUMFAK, :NRDOK, :DATA, :DATADWP, :DATA_WPLYWU, "
        ":TERM_ZAPL, :TERM_ZAP, :NETTO, :PODATEK, :WARTOSC, :DO_ZAPLATY, :WAR_23, :WAR_08, :WAR_05, :VAT_23, "
        ":VAT_08, :VAT_05, :WAR_22, :VAT_22, :WAR_07, :VAT_07, :WAR_06, :VAT_06, :WAR_03, :VAT_03, :WAR_ZW, "
        ":WAR_00, 0, :JAKPLACI, :FV, :WSK, :FANO, :REJ, :WAR_POTR_BEZPO, :VAT_POTR_BEZPO, :TRESC, :NUMPOFAK, "
        ":DATA_FAKOR)");
    // An unset date is stored as the zero date, not as NULL. Cash documents need this, since
    // ReadEpp sets only their DATA.
    auto dateOr = [](const QDate& d) { return d.isValid() ? fb::Value(d) : fb::Value(core::ZeroDate()); };
    for (const ShopDocument& d : contents.documents) {
        // Each :NAME in documentSql needs its pair here. KKONTO and WAR_NP have none because the
        // statement writes them as constants.
        const fb::Params p = {{"KOMPUTER", session},
                              {"TYP", d.TYP},
                              {"SKROT", d.SKROT},
                              {"OLDKOD", d.OLDKOD},
                              {"NKOD", d.NKOD},
                              {"NAZWA", d.NAZWA},
                              {"NAZWA2", d.NAZWA2},
                              {"MIASTO", d.MIASTO},
                              {"ULICA", d.ULICA},
                              {"K_POCZTY", d.K_POCZTY},
                              {"NIP", d.NIP},
                              {"ROBR", d.ROBR},
                              {"NUMFAK", d.NUMFAK},
                              {"NRDOK", d.NRDOK},
                              {"DATA", dateOr(d.DATA)},
                              {"DATADWP", dateOr(d.DATADWP)},
                              {"DATA_WPLYWU", dateOr(d.DATA_WPLYWU)},
                              {"TERM_ZAPL", dateOr(d.TERM_ZAPL)},
                              {"TERM_ZAP", d.TERM_ZAP},
                              {"NETTO", d.NETTO},
                              {"PODATEK", d.PODATEK},
                              {"WARTOSC", d.WARTOSC},
                              {"DO_ZAPLATY", d.DO_ZAPLATY},
                              {"WAR_23", d.WAR_23},
                              {"WAR_08", d.WAR_08},
                              {"WAR_05", d.WAR_05},
                              {"VAT_23", d.VAT_23},
                              {"VAT_08", d.VAT_08},
                              {"VAT_05", d.VAT_05},
                              {"WAR_22", d.WAR_22},
                              {"VAT_22", d.VAT_22},
                              {"WAR_07", d.WAR_07},
                              {"VAT_07", d.VAT_07},
                              {"WAR_06", d.WAR_06},
                              {"VAT_06", d.VAT_06},
                              {"WAR_03", d.WAR_03},
                              {"VAT_03", d.VAT_03},
                              {"WAR_ZW", d.WAR_ZW},
                              {"WAR_00", d.WAR_00},
                              {"JAKPLACI", d.JAKPLACI},
                              {"FV", d.FV},
                              {"WSK", d.WSK},
                              {"FANO", d.FANO},
                              {"REJ", d.REJ},
                              {"WAR_POTR_BEZPO", d.WAR_POTR_BEZPO},
                              {"VAT_POTR_BEZPO", d.VAT_POTR_BEZPO},
                              {"TRESC", d.TRESC},
                              {"NUMPOFAK", d.NUMPOFAK},
                              {"DATA_FAKOR", dateOr(d.DATA_FAKOR)}};
        // The error is caught for each row, and Firebird undoes only the failed statement, so the
        // rows stored before it stay in the caller's transaction.
        try {
            fb::execute(db, tr, documentSql, p);
        } catch (const fb::Error&) {
            // Cash documents are named by their number, the others by number and customer.
            const QString number = d.NRDOK.isEmpty() ? d.NUMFAK : d.NRDOK;
            refused << (d.ROBR == 3 ? d.NUMFAK : number + QStringLiteral(": ") + d.NAZWA + d.NAZWA2);
        }
    }
    static const QString customerSql = QStringLiteral(
        "INSERT INTO TEMP_SUBIEKT1 (KOMPUTER, OLDKOD, SKROT, NAZWA, NAZWA2, MIASTO, ULICA, K_POCZTY, NIP, "
        "TELEFON, BANK, KKONTO) VALUES (:KOMPUTER, :OLDKOD, :SKROT, :NAZWA, :NAZWA2, :MIASTO, :ULICA, "
        ":K_POCZTY, :NIP, :TELEFON, :BANK, :KKONTO)");
    for (const ShopCustomer& c : contents.customers) {
        try {
            fb::execute(db, tr, customerSql,
                        {{"KOMPUTER", session},
                         {"OLDKOD", c.OLDKOD},
                         {"SKROT", c.SKROT},
                         {"NAZWA", c.NAZWA},
                         {"NAZWA2", c.NAZWA2},
                         {"MIASTO", c.MIASTO},
                         {"ULICA", c.ULICA},
                         {"K_POCZTY", c.K_POCZTY},
                         {"NIP", c.NIP},
                         {"TELEFON", c.TELEFON},
                         {"BANK", c.BANK},
                         {"KKONTO", c.KKONTO}});
        } catch (const fb::Error&) {
            // A listed customer that does not fit is left out, as the file's own list allows.
        }
    }
    return refused;
}

QStringList ReadWin1250Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = core::decodeWin1250(f.readAll());
    // The pair must go before the single "\r"; otherwise each Windows line end would become two
    // and leave an empty line between records.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // The line end that closes the file leaves an empty last entry: "a\r\nb\r\n" gives a and b. An
    // empty file gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace trade::shopimport
