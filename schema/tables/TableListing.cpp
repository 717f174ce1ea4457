/*
 * Turns a text listing into a table definition that the schema module holds.
 * ListingTables::table() registers an empty definition, then hands it to a TableListing, whose
 * chained calls keep writing into that same object. fields() splits and checks the text, width()
 * resolves named widths against the module's current values, and field() appends the result.
 * Fields, key and indexes are stored in call order, so key() has to precede index().
 */
#include "schema/tables/TableListing.h"

#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"

#include <QRegularExpression>
#include <stdexcept>

namespace schema {

namespace {

[[noreturn]] void fail(const QString& table, const QString& what) {
    throw std::logic_error(("table definition " + table + ": " + what).toStdString());
}

bool knownCode(int code) {
    switch (code) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftDateTime:
    case ftMemo:
        return true;
    default:
        return false;
    }
}

// The invoice-number domain's width in the connected database; without a
// database to ask, the width a new database gives the domain.
int invoiceNumberLength() {
    // Zero stands for "no answer": a failed query and a non-positive result both end in the
    // fallback below, so a definition can be built before a database is reachable.
    int n = 0;
    try {
        n = core::ParamStore().InvoiceNumberLength();
    } catch (const std::exception&) {
        n = 0;
    }
    return n > 0 ? n : InvoiceNumberWidth;
}

} // namespace

// Keeps a plain pointer to the module, so the module must outlive the listing; the definition
// itself is shared.
TableListing::TableListing(const TdmStartBazy& module, const QString& name,
                           std::shared_ptr<TDefinicjaTabeli> def)
    : module_(&module), name_(name), def_(std::move(def)) {}

// Accepts a number, a rule name, or a name followed by "+" and a number. "40" has no name and
// returns 40; "InvoiceNumberWidth+2" returns that width plus 2; a bare name adds 0, because its
// empty number capture converts to 0.
int TableListing::width(const QString& rule) const {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:([A-Za-z][A-Za-z0-9]*)\\s*\\+\\s*)?(\\d+)\\s*$|"
                       "^\\s*([A-Za-z][A-Za-z0-9]*)\\s*$"));
    const QRegularExpressionMatch m = form.match(rule);
    if (!m.hasMatch()) fail(name_, QStringLiteral("width ") + rule);
    const QString name = m.captured(1).isEmpty() ? m.captured(3) : m.captured(1);
    const int added = m.captured(2).toInt();
    if (name.isEmpty()) return added;
    const TdmStartBazy& s = *module_;
    const struct {
        const char* rule;
        int value;
    } rules[] = {
        {"InvoiceNumberWidth", InvoiceNumberWidth},
        {"PriceNumberWidth", s.PriceNumberWidth},
        {"AccountLength", s.AccountLength},
        {"GoodsCodeLength", s.GoodsCodeLength},
        {"GoodsGroupLength", s.GoodsGroupLength},
        {"WarehouseCodeLength", s.WarehouseCodeLength},
        {"AccountNameWidth", s.AccountNameWidth},
        {"DescriptionWidth", s.DescriptionWidth},
        {"ProductGroup2Width", s.ProductGroup2Width},
        {"ProductGroup3Width", s.ProductGroup3Width},
        {"ProductGroup4Width", s.ProductGroup4Width},
        {"StreetFieldWidth", TdmStartBazy::StreetFieldWidth},
        {"EarTagNumberWidth", TdmStartBazy::EarTagNumberWidth},
    };
    // Tested apart from the table so that the database is asked only when a listing names this
    // rule.
    if (name == u"InvoiceNumberLength") return invoiceNumberLength() + added;
    for (const auto& r : rules)
        if (name == QLatin1String(r.rule)) return r.value + added;
    fail(name_, QStringLiteral("unknown width rule ") + rule);
}

TableListing& TableListing::fields(const char* listing) {
    static const QRegularExpression one(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s+(\\d+)(?:\\(([^()]*)\\))?\\s*(!)?$"));
    // Splitting comes first, so a width cannot contain a comma. A trailing comma is skipped, but a
    // piece made of blanks trims to nothing and fails the match.
    for (const QString& piece : QString::fromLatin1(listing).split(u',', Qt::SkipEmptyParts)) {
        const QString text = piece.trimmed();
        const QRegularExpressionMatch m = one.match(text);
        if (!m.hasMatch()) fail(name_, QStringLiteral("field \"") + text + u'"');
        const int code = m.captured(2).toInt();
        if (!knownCode(code)) fail(name_, QStringLiteral("type code of \"") + text + u'"');
        const int size = m.captured(3).isEmpty() ? 0 : width(m.captured(3));
        // Only text must have a positive width; other types may omit it and pass 0 on.
        if (code == ftString && size <= 0)
            fail(name_, QStringLiteral("text without a width: \"") + text + u'"');
        field(m.captured(1), static_cast<quint8>(code), static_cast<quint16>(size), !m.captured(4).isEmpty());
    }
    return *this;
}

TableListing& TableListing::fieldsIf(bool condition, const char* listing) {
    return condition ? fields(listing) : *this;
}

TableListing& TableListing::field(const QString& name, quint8 fieldType, quint16 size, bool required) {
    def_->AddField(name, fieldType, size, required ? 1 : 0);
    return *this;
}

TableListing& TableListing::key(const char* fields) {
    // The engine takes the primary key only from the first index.
    if (!def_->Indexes().empty()) fail(name_, QStringLiteral("the primary key must be the first index"));
    // The primary key is added with an empty name, unlike the indexes from index().
    def_->AddIndex(QString(), QString::fromLatin1(fields), ixPrimaryKey);
    return *this;
}

TableListing& TableListing::index(const char* name, const char* fields) {
    def_->AddIndex(QString::fromLatin1(name), QString::fromLatin1(fields), ixCaseInsensitive);
    return *this;
}

TableListing& TableListing::indexIf(bool condition, const char* name, const char* fields) {
    return condition ? index(name, fields) : *this;
}

TableListing ListingTables::table(const char* name, const char* listing) {
    const QString n = QString::fromLatin1(name);
    auto def = std::make_shared<TDefinicjaTabeli>();
    // Registered before the fields are read, which works because later calls reach the definition
    // through the shared pointer.
    module_.SetDefinition(n, def);
    TableListing t(module_, n, def);
    t.fields(listing);
    return t;
}

} // namespace schema
