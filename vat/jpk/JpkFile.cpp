/*
 * Turns the bytes of a JPK file into JpkRow records, and those into semicolon-separated text.
 * ReadJpk builds the element tree with readElement, lets KindRefusal judge it, then hands the
 * sections of the root to readEwidencja or readOtherSection, which add to one JpkReading. A file
 * fails as a whole through parseError or refusal, while a bad K number only adds to errors.
 * CsvLine and CsvFile work from finished rows, and DefaultSettingsText stands apart from the
 * reading.
 */
#include "vat/jpk/JpkFile.h"

#include "base/types/DateText.h"
#include "base/types/Win1250.h"

#include <QXmlStreamReader>

namespace vat::jpk {

namespace {

// An element as the reading needs it: its name with any prefix, its own
// text, its child elements and whether it has child nodes at all.
struct Node {
    QString name;
    QString text;      // the text nodes directly inside it, joined
    // Pieces of text with no element between them count as one node, and blank text is not
    // counted.
    int textNodes = 0; // text nodes directly inside it
    std::vector<Node> children;
    bool firstIsElement = false;

    bool hasChildNodes() const { return textNodes > 0 || !children.empty(); }
    // Its only content is one text node.
    bool plainText() const { return children.empty() && textNodes == 1; }
    // An element's own text comes before that of its children, not in document order: the text x,
    // a child holding y, then the text z give "xzy".
    QString allText() const {
        QString t = text;
        for (const Node& c : children)
            t += c.allText();
        return t;
    }
    // The text of its first child node.
    QString firstChildText() const {
        if (firstIsElement && !children.empty()) return children.front().allText();
        return text;
    }
};

// A file nested deeper is refused: each level is a call of readElement and
// of the tree's destructor.
constexpr int kMaxDepth = 200;

QString tooDeepText() {
    return QStringLiteral("Plik XML jest zagnieżdżony głębiej niż %1 poziomów").arg(kMaxDepth);
}

// False when an element lies deeper than kMaxDepth; the reading stops there.
bool readElement(QXmlStreamReader& xml, Node& node, int depth) {
    // The root is depth 1, so 200 levels pass and level 201 is refused before anything of it is
    // read.
    if (depth > kMaxDepth) return false;
    node.name = xml.qualifiedName().toString();
    bool lastWasText = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Asked before the child is added. Afterwards hasChildNodes would be true for any
            // element with a child, and the flag would never be set.
            if (!node.hasChildNodes()) node.firstIsElement = true;
            node.children.emplace_back();
            if (!readElement(xml, node.children.back(), depth + 1)) return false;
            lastWasText = false;
        } else if (token == QXmlStreamReader::Characters) {
            if (xml.isWhitespace()) continue;
            // The reader can deliver one text in several pieces, for instance around a comment or
            // CDATA. They count as one node, so plainText still holds; a child element in between
            // starts a new one.
            if (!lastWasText) ++node.textNodes;
            node.text += xml.text().toString();
            lastWasText = true;
        } else if (token == QXmlStreamReader::EndElement) {
            return true;
        }
    }
    // Reached when the document ends or breaks off inside the element. What was read so far stays
    // in node, and ReadJpk finds the error in xml.
    return true;
}

QString withoutPrefix(const QString& name) {
    const int colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

// The number n of an element K_n: its last two characters.
int kNumber(const QString& name) {
    // K_19 gives 19. K_5 gives "_5", which is no number, so the ConversionError goes up to ReadJpk
    // and ends the section being read.
    const QString digits = name.right(2);
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok) throw core::ConversionError(QStringLiteral("'%1' nie jest liczbą całkowitą").arg(digits));
    return n;
}

void setK(JpkRow& row, const QString& name, const QString& text) {
    const int n = kNumber(name);
    // A number outside 10 to 50, such as that of K_08, is passed over without an error. The same
    // range is what CsvLine writes out.
    if (n >= 10 && n <= 50) row.k[static_cast<size_t>(n)] = text;
}

// The marks of a row, in the order they are appended.
const QStringList& markNames() {
    static const QStringList names{QStringLiteral("SW"),
                                   QStringLiteral("EE"),
                                   QStringLiteral("TP"),
                                   QStringLiteral("TT_WNT"),
                                   QStringLiteral("TT_D"),
                                   QStringLiteral("MR_T"),
                                   QStringLiteral("MR_UZ"),
                                   QStringLiteral("I_42"),
                                   QStringLiteral("I_63"),
                                   QStringLiteral("B_SPV"),
                                   QStringLiteral("B_SPV_DOSTAWA"),
                                   QStringLiteral("B_SPV_PROWIZJA"),
                                   QStringLiteral("MPP"),
                                   QStringLiteral("IMP"),
                                   QStringLiteral("RO")};
    return names;
}

void applyNewerField(JpkRow& row, const QString& name, const QString& text) {
    auto has = [&name](const char* part) { return name.contains(QLatin1String(part)); };
    if (has("LpSprzedazy") || has("LpZakupu")) row.number = text;
    if (has("KodKrajuNadaniaTIN")) row.country = text;
    // The country is joined on at this moment, so KodKrajuNadaniaTIN has to come before the
    // number: DE and then 123 give DE123.
    if (has("NrKontrahenta") || has("NrDostawcy")) row.contractor = row.country + text;
    if (has("DowodSprzedazy") || has("DowodZakupu")) row.document = text;
    if (has("DataWystawienia")) row.firstDate = text;
    // This assigns where the marks below append, so the type has to come before them: FP and then
    // MPP give "FP,MPP,".
    if (has("TypDokumentu")) row.marks = text + u',';
    if (has("DataSprzedazy")) row.secondDate = text;
    if (has("NazwaKontrahenta") || has("NazwaDostawcy")) row.name = QString(text).replace(u';', u' ');
    if (has("DataWplywu")) row.firstDate = text;
    if (has("DataZakupu")) row.secondDate = text;
    if (has("GTU")) {
        // The code is taken from the element's name, not from its text: GTU_07 and GTU_7 both add
        // "07,".
        const int underscore = name.indexOf(u'_');
        QString code = underscore < 0 ? QString() : name.mid(underscore + 1, 2);
        if (code.size() == 1) code.prepend(u'0');
        row.gtu += code + u',';
    }
    // A mark is the element's whole name: B_SPV_PROWIZJA is no "B_SPV" and
    // no "RO".
    for (const QString& mark : markNames())
        if (name == mark) row.marks += mark + u',';
    if (has("K_")) setK(row, name, text);
}

void readEwidencja(const Node& section, JpkReading& out) {
    for (const Node& child : section.children) {
        const QString rowName = withoutPrefix(child.name).left(20);
        QString kind;
        if (rowName == QLatin1String("SprzedazWiersz"))
            kind = QStringLiteral("S");
        else if (rowName == QLatin1String("ZakupWiersz"))
            kind = QStringLiteral("Z");
        if (kind.isEmpty() || !child.hasChildNodes()) continue;
        // Made anew for each element, so a field the file leaves out cannot keep the value of the
        // row before.
        JpkRow row;
        row.clear();
        row.kind = kind;
        for (const Node& field : child.children)
            applyNewerField(row, withoutPrefix(field.name).left(20), field.allText());
        out.rows.push_back(row);
    }
}

// A section holds one row or several, each opened by its Lp element. kRead tells that the open row
// has had a K field; the next Lp or the end of the section then stores it, and a row without one
// is not stored. Lp 1, K_19, Lp 2, K_20 give two rows, the first stored at Lp 2 and the second at
// the end.
void readOtherSection(const Node& section, const QString& sectionName, JpkReading& out, JpkRow& row) {
    const bool sales = sectionName == QLatin1String("SprzedazWiersz");
    const bool purchase = sectionName == QLatin1String("ZakupWiersz");
    const bool header = sectionName == QLatin1String("Naglowek");
    bool kRead = false;
    if (sales || purchase) {
        row.clear();
        row.kind = sales ? QStringLiteral("S") : QStringLiteral("Z");
    }
    for (const Node& child : section.children) {
        const QString name = withoutPrefix(child.name);
        auto has = [&name](const char* part) { return name.contains(QLatin1String(part)); };
        // An element with no content matches neither branch and changes nothing.
        if (child.plainText()) {
            const QString& text = child.text;
            if (header) {
                if (has("DataOd")) out.fromText = text;
                if (has("DataDo")) out.toText = text;
                if (has("Rok")) out.year = text.trimmed().toInt();
                if (has("Miesiac")) out.month = text.trimmed().toInt();
            } else if (sales || purchase) {
                if (has(sales ? "LpSprzedazy" : "LpZakupu")) {
                    if (kRead) {
                        out.rows.push_back(row);
                        kRead = false;
                    }
                    row.number = text;
                }
                if (has(sales ? "NrKontrahenta" : "NrDostawcy")) row.contractor = text;
                if (has(sales ? "DataWystawienia" : "DataZakupu")) row.firstDate = text;
                if (has(sales ? "DataSprzedazy" : "DataWplywu")) row.secondDate = text;
                if (has(sales ? "DowodSprzedazy" : "DowodZakupu")) row.document = text;
                // A name or address given as plain text counts as one given inside a node.
                if (has(sales ? "NazwaKontrahenta" : "NazwaDostawcy")) row.name = QString(text).remove(u';');
                if (has(sales ? "AdresKontrahenta" : "AdresDostawcy"))
                    row.address = QString(text).remove(u';');
                if (has("K_")) {
                    setK(row, name, text);
                    kRead = true;
                }
            }
        } else if (child.hasChildNodes()) {
            // Of a name, address or document made of inner elements, only the first inner
            // element's text is taken.
            const QString text = child.firstChildText().remove(u';');
            if (has("DowodSprzedazy") || has("DowodZakupu")) row.document = text;
            if (has("NazwaKontrahenta") || has("NazwaDostawcy")) row.name = text;
            if (has("AdresKontrahenta") || has("AdresDostawcy")) row.address = text;
        }
    }
    if (kRead) out.rows.push_back(row);
}

// Only the VAT records are read; another JPK (or no JPK) says which it is.
QString KindRefusal(const Node& root) {
    const QString rootName = withoutPrefix(root.name);
    if (rootName != QLatin1String("JPK"))
        return QStringLiteral("Plik nie jest plikiem JPK (dokument %1); nic nie wczytano.").arg(rootName);
    QString kind;
    for (const Node& section : root.children)
        if (withoutPrefix(section.name) == QLatin1String("Naglowek"))
            for (const Node& c : section.children)
                if (withoutPrefix(c.name) == QLatin1String("KodFormularza")) kind = c.text.trimmed();
    // A file that names no form passes, and JPK_V7M passes by its beginning, but JPK_FA is
    // refused.
    if (kind.isEmpty() || kind == QLatin1String("JPK_VAT") || kind.startsWith(QLatin1String("JPK_V7")))
        return {};
    return QStringLiteral("Plik jest plikiem %1, a wczytywane są tylko ewidencje VAT (JPK_VAT, JPK_V7M, "
                          "JPK_V7K); nic nie wczytano.")
        .arg(kind);
}

} // namespace

void JpkRow::clear() {
    *this = JpkRow{};
    // K_10 to K_16 start at "0", so a row that does not give them still carries zeros into the
    // CSV.
    for (int n = 10; n <= 16; ++n)
        k[static_cast<size_t>(n)] = QStringLiteral("0");
}

JpkReading ReadJpk(const QByteArray& bytes) {
    JpkReading out;
    QXmlStreamReader xml(bytes);
    Node root;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (!readElement(xml, root, 1)) {
                out.parseError = tooDeepText();
                return out;
            }
            break;
        }
    }
    // A document cut off before its end is no failure here: what was read up to the cut is still
    // used. Any other XML error ends the reading without rows.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        out.parseError = xml.errorString();
        return out;
    }
    if (root.name.isEmpty()) {
        // Empty input arrives here with the reader's own error text, because its premature end was
        // let through above.
        out.parseError = xml.hasError() ? xml.errorString() : QStringLiteral("Brak elementu głównego");
        return out;
    }
    out.refusal = KindRefusal(root);
    if (!out.refusal.isEmpty()) return out;
    JpkRow row;
    row.clear();
    for (const Node& section : root.children) {
        if (!section.hasChildNodes()) continue;
        const QString name = withoutPrefix(section.name);
        // A bad K number ends its own section only: rows already stored stay, the rest of that
        // section is left out, and the next section is read.
        try {
            if (name == QLatin1String("Ewidencja"))
                readEwidencja(section, out);
            else
                readOtherSection(section, name, out, row);
        } catch (const core::ConversionError& e) {
            out.errors << QStringLiteral("Exception class name = ConversionError")
                       << QStringLiteral("Exception message = ") + QString::fromUtf8(e.what());
        }
    }
    return out;
}

QString CsvField(const QString& text) {
    QString t = text;
    // Fields are not quoted, so a separator or line break inside one would split it. Each such
    // character becomes one space.
    for (QChar& c : t)
        if (c == u';' || c == u'\r' || c == u'\n') c = u' ';
    return t;
}

// Gives 53 columns: 10 leading ones, 41 for K_10 to K_50, then gtu and the marks a second time.
// K_n stands at 0-based position n, so a column added or removed in front would shift them all.
QString CsvLine(const JpkRow& row, int salesRegister, int purchaseRegister) {
    QStringList columns;
    columns.reserve(53);
    // The contractor loses its semicolons before CsvField could turn them into spaces: 12;34
    // becomes 1234.
    columns << row.kind << row.number << QString(row.contractor).remove(u';') << row.name << row.address
            << row.document << row.firstDate << row.secondDate
            << QString::number(row.kind == QLatin1String("S") ? salesRegister : purchaseRegister)
            << row.marks;
    for (int n = 10; n <= 50; ++n)
        columns << row.k[static_cast<size_t>(n)];
    columns << row.gtu << row.marks;
    for (QString& c : columns)
        c = CsvField(c);
    return columns.join(u';');
}

QByteArray CsvFile(const std::vector<JpkRow>& rows, int salesRegister, int purchaseRegister) {
    QString text;
    // Each line ends with CRLF, the last one included, and no heading line is written.
    for (const JpkRow& row : rows)
        text += CsvLine(row, salesRegister, purchaseRegister) + QStringLiteral("\r\n");
    return core::encodeWin1250(text);
}

QString DefaultSettingsText() {
    QStringList lines{QStringLiteral("[IMP_JPK]"), QStringLiteral("REJ_SPRZ="), QStringLiteral("REJ_ZAK=")};
    // Each number gets a line, even one without a word: 19 gives K_19=WAR23 and 11 gives K_11=
    // with nothing after it. Numbers can share a word, as 25 and 42 share NETTO.
    for (int n = 10; n <= 50; ++n) {
        QString word;
        switch (n) {
        case 10:
            word = QStringLiteral("WARZW");
            break;
        case 12:
        case 13:
        case 21:
        case 22:
        case 23:
            word = QStringLiteral("WAR00");
            break;
        case 15:
            word = QStringLiteral("WAR05");
            break;
        case 16:
            word = QStringLiteral("VAT05");
            break;
        case 17:
            word = QStringLiteral("WAR08");
            break;
        case 18:
            word = QStringLiteral("VAT08");
            break;
        case 19:
            word = QStringLiteral("WAR23");
            break;
        case 20:
            word = QStringLiteral("VAT23");
            break;
        case 25:
        case 27:
        case 29:
        case 42:
        case 44:
            word = QStringLiteral("NETTO");
            break;
        case 26:
        case 28:
        case 30:
        case 43:
        case 45:
            word = QStringLiteral("PODATEK");
            break;
        case 31:
        case 32:
        case 34:
            word = QStringLiteral("WARNP");
            break;
        default:
            break;
        }
        lines << QStringLiteral("K_%1=%2").arg(n).arg(word);
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace vat::jpk
