/*
 * Checks a document in three stages: load the catalog, compile the schema, then parse and validate
 * the XML. The libxml2 callbacks append their reports to one list, whose joined text is the
 * result. A stage that fails returns its own text at once, so an empty string means that every
 * stage passed.
 */
#include "tests/support/xml/XmlSchema.h"

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <QStringList>
#include <memory>

namespace testsupport {

namespace {

void collect(void* ctx, const xmlError* error) {
    auto* out = static_cast<QStringList*>(ctx);
    *out << QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed());
}

void structuredCollect(void* ctx, xmlErrorPtr error) {
    collect(ctx, error);
}

} // namespace

QString SchemaErrors(const QByteArray& xml, const QString& schema, const QString& catalog) {
    QStringList errors;
    xmlInitParser();
    xmlInitializeCatalog();
    // Has to precede schema parsing, which resolves the addresses through it.
    if (xmlLoadCatalog(catalog.toUtf8().constData()) != 0) return QStringLiteral("no catalog ") + catalog;
    // Any address the catalog does not map is an error, never a download.
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);

    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewParserCtxt(schema.toUtf8().constData()), xmlSchemaFreeParserCtxt);
    // Set before parsing so that the reason for a failed compile reaches the returned text.
    // Reports from a successful compile stay in the list too, so even a warning makes the result
    // non-empty.
    xmlSchemaSetParserStructuredErrors(parser.get(), structuredCollect, &errors);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> compiled(xmlSchemaParse(parser.get()),
                                                                  xmlSchemaFree);
    if (!compiled) return QStringLiteral("schema not loaded: ") + errors.join(u'\n');

    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), "document.xml", nullptr,
                      XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc) return QStringLiteral("not well-formed XML");
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> valid(
        xmlSchemaNewValidCtxt(compiled.get()), xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(valid.get(), structuredCollect, &errors);
    const int rc = xmlSchemaValidateDoc(valid.get(), doc.get());
    // Keeps a failure from looking like success when libxml2 gives no message: a code of -1
    // becomes "invalid (-1)".
    if (rc != 0 && errors.isEmpty()) errors << QStringLiteral("invalid (%1)").arg(rc);
    return errors.join(u'\n');
}

} // namespace testsupport
