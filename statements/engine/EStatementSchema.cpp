/*
 * Answers from schemas compiled into the program which item codes a pattern has, how the schema
 * describes them, and what in a finished document breaks the schema. The code lists come from
 * reading the structure schema as plain XML in itemsOfType, without libxml2. The check compiles
 * the root schema with libxml2 while BuiltInSchemas sends its address lookups through
 * builtInSchemaLoader, resourceOf and schemaBytes; describe then turns validator errors into
 * Polish lines with the help of labelOf. Both routes share the byte cache in schemaBytes and start
 * from the kSchemas row that schemasOf picks.
 */
#include "statements/engine/EStatementSchema.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <map>
#include <memory>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

// The schemas are resources of this static library: the linker keeps them
// only because this reference to their registration is made.
static void initEStatementSchemaResources() {
    // The macro declares a function at the place where it is used, so this wrapper has to stay
    // outside every namespace or the generated symbol would not be found.
    Q_INIT_RESOURCE(EStatementSchemas);
}

namespace statements {

namespace {

void ensureSchemaResources() {
    // The comma expression gives the static something to be initialised with, so the registration
    // runs on the first call and later calls cost nothing.
    static const bool registered = (initEStatementSchemaResources(), true);
    (void)registered;
}

// The schemas are built into the program under their published host and path.
const QString kResourceRoot = QStringLiteral(":/estatement/");

// The root keeps its scheme because libxml2 asks the loader for it as an address; the structure
// path has none because it is appended directly to kResourceRoot.
struct PatternSchemas {
    const char* pattern;
    const char* root;      // published address of the root schema
    const char* structure; // built-in path of the structure schema
    const char* balance;   // complex type of the balance sheet in it
    const char* income;    // complex type of the income statement in it
};

const PatternSchemas kSchemas[] = {
    {"MIKRO", "https://www.gov.pl/documents/2034621/2182793/JednostkaMikroWZlotych(1)_v1-2.xsd",
     "www.gov.pl/documents/2034621/2182793/JednostkaMikroStrukturyDanychSprFin_v1-2.xsd",
     "BilansJednostkaMikro", "RZiSJednostkaMikro"},
    {"MALA", "https://www.mf.gov.pl/documents/764034/6464789/JednostkaMalaWZlotych(1)_v1-0.xsd",
     "www.mf.gov.pl/documents/764034/6464789/JednostkaMalaStrukturyDanychSprFin_v1-0.xsd",
     "BilansJednostkaMala", "RZiSJednostkaMala"},
    {"INNA", "https://www.mf.gov.pl/documents/764034/6464789/JednostkaInnaWZlotych(1)_v1-0.xsd",
     "www.mf.gov.pl/documents/764034/6464789/JednostkaInnaStrukturyDanychSprFin_v1-0.xsd",
     "BilansJednostkaInna", "RZiSJednostkaInna"},
};

const PatternSchemas& schemasOf(const QString& pattern) {
    for (const PatternSchemas& s : kSchemas)
        if (pattern == QLatin1String(s.pattern)) return s;
    // An unknown pattern is treated as the first row, "MIKRO", so callers get a usable row and no
    // error.
    return kSchemas[0];
}

// The built-in copy of a published address ("http(s)://host/path"); empty
// when the program has none.
QString resourceOf(const QString& address) {
    ensureSchemaResources();
    const QUrl url(address);
    // Relative names and other schemes, such as a file path, get no resource, so the loader
    // refuses them and the disk is never consulted.
    if (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")) return {};
    // Only host and path form the resource name: "http" and "https" forms of one address lead to
    // the same copy, and a query or fragment is ignored.
    const QString path = kResourceRoot + url.host() + url.path();
    return QFile::exists(path) ? path : QString();
}

// Every schema read once per run: the parser takes its bytes from here.
const QByteArray* schemaBytes(const QString& resource) {
    ensureSchemaResources();
    // Callers keep pointers into this map. Inserting into a std::map does not move its existing
    // entries, so a pointer handed out earlier stays valid as long as nothing is erased or
    // replaced.
    static std::map<QString, QByteArray> cache;
    auto it = cache.find(resource);
    if (it == cache.end()) {
        QFile f(resource);
        // A failed open is not remembered, and an empty name from resourceOf ends here too; the
        // null result is what makes the loader report failure.
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        it = cache.emplace(resource, f.readAll()).first;
    }
    return &it->second;
}

// Resolves every address the schemas import to the built-in copy; an address
// without one fails instead of reaching the network.
xmlParserInputPtr builtInSchemaLoader(const char* url, const char*, xmlParserCtxtPtr ctxt) {
    if (!url) return nullptr;
    const QByteArray* bytes = schemaBytes(resourceOf(QString::fromUtf8(url)));
    if (!bytes) return nullptr;
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(
        bytes->constData(), static_cast<int>(bytes->size()), XML_CHAR_ENCODING_NONE);
    if (!buffer) return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    // The address stays the document's own, so that relative imports resolve against it.
    input->filename = reinterpret_cast<const char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(url)));
    return input;
}

// Puts the built-in loader in place for one validation and the previous one back after it.
class BuiltInSchemas {
public:
    // libxml2 has one entity loader for the whole process, so the previous one is saved before the
    // new one is set. Other users of the library get theirs back even when the validation returns
    // early.
    BuiltInSchemas() : previous_(xmlGetExternalEntityLoader()) {
        xmlSetExternalEntityLoader(builtInSchemaLoader);
    }
    ~BuiltInSchemas() { xmlSetExternalEntityLoader(previous_); }
    // A copy would restore the loader a second time, possibly while another validation still
    // relies on the built-in one.
    BuiltInSchemas(const BuiltInSchemas&) = delete;
    BuiltInSchemas& operator=(const BuiltInSchemas&) = delete;

private:
    xmlExternalEntityLoader previous_;
};

QString nameOf(const xmlNode* node) {
    return node && node->name ? QString::fromUtf8(reinterpret_cast<const char*>(node->name)) : QString();
}

// xmlNodeGetContent joins the text of all descendants into a newly allocated string, which the
// caller must release; it is converted to a QString before that happens.
QString textOf(xmlNode* node) {
    if (!node) return {};
    xmlChar* content = xmlNodeGetContent(node);
    QString text = content ? QString::fromUtf8(reinterpret_cast<const char*>(content)) : QString();
    xmlFree(content);
    return text;
}

// How the user knows an item: where it is entered and what it is.
struct ItemLabel {
    const char* parent; // "" for any parent
    const char* name;
    const char* text;
};

const ItemLabel kLabels[] = {
    {"", "NazwaFirmy", "nazwa firmy (wiersz P_1A, 1. linia)"},
    {"", "Siedziba", "siedziba: województwo, powiat, gmina, miejscowość (wiersz P_1A, linie 2-5)"},
    {"Siedziba", "Wojewodztwo", "województwo siedziby (wiersz P_1A, 2. linia)"},
    {"Siedziba", "Powiat", "powiat siedziby (wiersz P_1A, 3. linia)"},
    {"Siedziba", "Gmina", "gmina siedziby (wiersz P_1A, 4. linia)"},
    {"Siedziba", "Miejscowosc", "miejscowość siedziby (wiersz P_1A, 5. linia)"},
    {"", "P_1B", "adres jednostki (wiersz P_1B)"},
    {"", "Adres", "adres jednostki (wiersz P_1B)"},
    {"Adres", "KodKraju", "kod kraju adresu (wiersz P_1B, 1. linia)"},
    {"Adres", "Wojewodztwo", "województwo adresu (wiersz P_1B, 2. linia)"},
    {"Adres", "Powiat", "powiat adresu (wiersz P_1B, 3. linia)"},
    {"Adres", "Gmina", "gmina adresu (wiersz P_1B, 4. linia)"},
    {"Adres", "Ulica", "ulica adresu (wiersz P_1B, 5. linia)"},
    {"Adres", "NrDomu", "numer domu adresu (wiersz P_1B, 6. linia)"},
    {"Adres", "NrLokalu", "numer lokalu adresu (wiersz P_1B, 7. linia)"},
    {"Adres", "Miejscowosc", "miejscowość adresu (wiersz P_1B, 8. linia)"},
    {"Adres", "KodPocztowy", "kod pocztowy adresu (wiersz P_1B, 9. linia)"},
    {"Adres", "Poczta", "poczta adresu (wiersz P_1B, 10. linia)"},
    {"", "NIP", "NIP"},
    {"", "KodPKD", "podstawowy przedmiot działalności, kod PKD (wiersz P_1C)"},
    {"", "OkresOd", "początek okresu sprawozdania (pole „od”)"},
    {"", "OkresDo", "koniec okresu sprawozdania (pole „do”)"},
    {"", "DataOd", "początek okresu sprawozdania (pole „od”)"},
    {"", "DataDo", "koniec okresu sprawozdania (pole „do”)"},
};

// The labels that depend on the pattern: the micro unit files its tax number
// as P_1C and its four policy texts as P_4 and P_6A to P_6C; the other unit
// files them as P_7A to P_7D; the small unit's P_4 carries the fourth text.
QString patternLabel(const QString& pattern, const QString& parent, const QString& name) {
    // The order is that of the input fields on the tab, and the pattern branches below refer to it
    // by index 0 to 3. Reordering it would send the user to the wrong field.
    static const char* const kPolicies[] = {
        "zasady (polityka) rachunkowości (zakładka „Polityka rachunkowości”, 1. pole)",
        "metody wyceny aktywów i pasywów (zakładka „Polityka rachunkowości”, 2. pole)",
        "ustalenie wyniku finansowego (zakładka „Polityka rachunkowości”, 3. pole)",
        "sposób sporządzenia sprawozdania finansowego (zakładka „Polityka rachunkowości”, 4. pole)",
    };
    auto policy = [](int i) { return QString::fromUtf8(kPolicies[i]); };
    if (pattern == QStringLiteral("MIKRO")) {
        // The parent is compared as well, so that a P_1C anywhere but directly under P_1 is not
        // called a tax number.
        if (name == QStringLiteral("P_1C") && parent == QStringLiteral("P_1")) return QStringLiteral("NIP");
        if (name == QStringLiteral("P_4")) return policy(0);
        if (name == QStringLiteral("P_6A")) return policy(1);
        if (name == QStringLiteral("P_6B")) return policy(2);
        if (name == QStringLiteral("P_6C")) return policy(3);
    } else if (pattern == QStringLiteral("MALA")) {
        if (name == QStringLiteral("P_4")) return policy(3);
        if (name == QStringLiteral("P_6A")) return policy(0);
        if (name == QStringLiteral("P_6B")) return policy(1);
        if (name == QStringLiteral("P_6C")) return policy(2);
    } else {
        static const QRegularExpression code(QStringLiteral("^P_7([A-D])$"));
        const auto m = code.match(name);
        // The letter becomes the index: "P_7A" gives 0 and "P_7D" gives 3. The expression admits
        // only A to D, which keeps the index inside kPolicies.
        if (m.hasMatch()) return policy(m.captured(1).at(0).unicode() - u'A');
    }
    return {};
}

// Goes from the specific to the general: the pattern's own meaning of a code, then the shared
// table, then amounts, then the bare item name. The pattern must come first because one code, such
// as P_6A, stands for different fields in different patterns. The result is never empty.
QString labelOf(const QString& pattern, const QString& parent, const QString& name) {
    QString own = patternLabel(pattern, parent, name);
    if (!own.isEmpty()) return own;
    for (const ItemLabel& l : kLabels)
        if (name == QLatin1String(l.name) && (*l.parent == '\0' || parent == QLatin1String(l.parent)))
            return QString::fromUtf8(l.text);
    // An amount says little by its own name, so the item around it is named: KwotaA inside
    // Aktywa_A becomes "kwota pozycji Aktywa_A".
    if (name == QStringLiteral("KwotaA") || name == QStringLiteral("KwotaB"))
        return QStringLiteral("kwota pozycji ") + parent;
    return QStringLiteral("pozycja ") + name;
}

// The first item named after "Expected is" in a message of the validator.
QString expectedItem(const QString& message) {
    const int at = message.indexOf(QStringLiteral("Expected is"));
    if (at < 0) return {};
    // Skips an optional namespace in braces and captures the local name. From "Expected is one of
    // ( {ns}Powiat, {ns}Gmina )" it takes "Powiat"; text without such a name gives an empty
    // result.
    static const QRegularExpression item(QStringLiteral("\\(\\s*(?:\\{[^}]*\\})?([A-Za-z_][A-Za-z0-9_]*)"));
    const auto m = item.match(message, at);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Handed to libxml2 as the untyped context of describe, so it must outlive the validation. The
// pattern travels along because labels depend on it.
struct Findings {
    QString pattern;
    QStringList problems;
    void add(const QString& text) {
        // Different validator messages can lead to the same label, for instance when one bad value
        // breaks both a facet and its type. The user sees the line once, at its first place.
        if (!problems.contains(text)) problems << text;
    }
};

void describe(void* context, xmlErrorPtr error) {
    auto* f = static_cast<Findings*>(context);
    const QString message = QString::fromUtf8(error->message).trimmed();
    auto* node = static_cast<xmlNode*>(error->node);
    const QString name = nameOf(node);
    const QString parent = node ? nameOf(node->parent) : QString();
    // Here the reported node is the element that ended too early, so its own name serves as the
    // parent of the missing item.
    if (message.contains(QStringLiteral("Missing child element"))) {
        const QString missing = expectedItem(message);
        f->add(QStringLiteral("brak danych: ") + labelOf(f->pattern, name, missing));
        return;
    }
    // Here the reported node is the sibling found in place of the expected one, so the parent is
    // one level up. When the validator names an expected item, that item is reported as missing;
    // otherwise the found element itself is reported as surplus.
    if (message.contains(QStringLiteral("This element is not expected"))) {
        const QString missing = expectedItem(message);
        if (!missing.isEmpty())
            f->add(QStringLiteral("brak danych: ") + labelOf(f->pattern, parent, missing));
        else
            f->add(QStringLiteral("zbędna pozycja: ") + labelOf(f->pattern, parent, name));
        return;
    }
    // Without a node there is nothing to label, so the validator's own text is passed on.
    if (!node) {
        f->add(message);
        return;
    }
    // What remains are errors about an element's content. An empty value is reported as missing
    // data, because the user has to fill the field in rather than correct it; other values are
    // quoted, cut to 60 characters.
    const QString value = textOf(node).trimmed();
    if (value.isEmpty())
        f->add(QStringLiteral("brak danych: ") + labelOf(f->pattern, parent, name));
    else
        f->add(QStringLiteral("nieprawidłowe dane: ") + labelOf(f->pattern, parent, name) +
               QStringLiteral(" („") + value.left(60) + QStringLiteral("”)"));
}

void collectSchemaError(void* context, xmlErrorPtr error) {
    static_cast<QStringList*>(context)->append(QString::fromUtf8(error->message).trimmed());
}

// The items of one complex type of a structure schema with their descriptions, in order.
std::vector<std::pair<QString, QString>> itemsOfType(const QString& resource, const QString& type) {
    std::vector<std::pair<QString, QString>> items;
    const QByteArray* bytes = schemaBytes(resource);
    if (!bytes) return items;
    QXmlStreamReader r(*bytes);
    int depth = 0;
    int inside = 0; // the depth of the wanted type's start, 0 outside it
    // Index of the item still waiting for its description, -1 when none is. Documentation of the
    // type itself comes before any item and is therefore passed over.
    int pending = -1;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString local = r.name().toString();
            if (!inside && local == QStringLiteral("complexType") &&
                r.attributes().value(QStringLiteral("name")) == type) {
                // With the type starting at depth 3, inside becomes 3 and the end tag met at depth
                // 3 closes it. Types nested deeper do not end the search, and their elements join
                // the same flat list.
                inside = depth;
                continue;
            }
            if (!inside) continue;
            if (local == QStringLiteral("element")) {
                const QString name = r.attributes().value(QStringLiteral("name")).toString();
                // Cleared before the skip below, so that the description of an unnamed or skipped
                // element is not given to the item before it.
                pending = -1;
                if (name.isEmpty() || name.startsWith(QStringLiteral("PozycjaUszczegolawiajaca"))) continue;
                items.emplace_back(name, QString());
                pending = static_cast<int>(items.size()) - 1;
            } else if (local == QStringLiteral("documentation") && pending >= 0) {
                // readElementText also consumes the end tag, which the loop then never sees, so
                // depth is lowered by hand. Without that the type's end would not be recognised.
                items[pending].second = r.readElementText().simplified();
                --depth;
                pending = -1;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (inside == depth) break;
            --depth;
        }
    }
    return items;
}

} // namespace

QString EStatementSchemaAddress(const QString& pattern) {
    return QString::fromLatin1(schemasOf(pattern).root);
}

// Each line carries its part, so the same code in both statements stays distinct: an item A of the
// balance sheet gives "BIL;A" and one of the income statement "RWP;A". A schema that cannot be
// opened gives an empty list.
QString EStatementCodeList(const QString& pattern) {
    const PatternSchemas& s = schemasOf(pattern);
    const QString resource = kResourceRoot + QString::fromLatin1(s.structure);
    QString out;
    for (const auto& [part, type] :
         {std::pair{QStringLiteral("BIL"), s.balance}, std::pair{QStringLiteral("RWP"), s.income}})
        for (const auto& [code, description] : itemsOfType(resource, QString::fromLatin1(type)))
            out += part + u';' + code + u'\n';
    return out;
}

QStringList EStatementCodeLines(const QString& pattern) {
    const PatternSchemas& s = schemasOf(pattern);
    const QString resource = kResourceRoot + QString::fromLatin1(s.structure);
    QStringList lines;
    const std::pair<const char*, const char*> parts[] = {{"*BIL", "Bilans"},
                                                         {"*RWP", "Rachunek zysków i strat"}};
    for (const auto& [head, title] : parts) {
        lines << QString::fromLatin1(head) + u';' + QString::fromUtf8(title);
        // Compares pointers, not text: head is the very pointer stored in parts, so equality holds
        // for the first entry.
        const char* type = head == parts[0].first ? s.balance : s.income;
        for (const auto& [code, description] : itemsOfType(resource, QString::fromLatin1(type)))
            lines << code + u';' + description;
    }
    return lines;
}

QStringList EStatementProblems(const QByteArray& xml, const QString& pattern) {
    xmlInitParser();
    // Declared before the libxml2 objects, so it is in place for the root schema, its imports and
    // the document, and is removed after they are freed.
    const BuiltInSchemas loader;
    QStringList schemaErrors;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewParserCtxt(EStatementSchemaAddress(pattern).toUtf8().constData()),
        xmlSchemaFreeParserCtxt);
    // Must be set before xmlSchemaParse, since the messages collected here are the only
    // explanation returned when the schema does not compile.
    xmlSchemaSetParserStructuredErrors(parser.get(), collectSchemaError, &schemaErrors);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(parser.get()), xmlSchemaFree);
    if (!schema)
        return {QStringLiteral("nie można odczytać schematu e-sprawozdania: ") + schemaErrors.join(u' ')};

    // Declared after the schema and before the validation context: destruction runs backwards, so
    // the context goes before the document and schema it refers to. The file name is only a label
    // for messages.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), "e-sprawozdanie.xml", nullptr,
                      XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc) return {QStringLiteral("plik nie jest poprawnym dokumentem XML")};
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> valid(
        xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
    Findings findings{pattern, {}};
    xmlSchemaSetValidStructuredErrors(valid.get(), describe, &findings);
    const int rc = xmlSchemaValidateDoc(valid.get(), doc.get());
    // An empty result means valid to the caller, so a failure that produced no message still needs
    // a line. An internal error of the validator, for instance, ends as "(-1)".
    if (rc != 0 && findings.problems.isEmpty())
        findings.problems << QStringLiteral("dokument nie spełnia schematu (%1)").arg(rc);
    return findings.problems;
}

} // namespace statements
