/*
 * Turns short text listings into table definitions and registers them with a module. ModuleTables
 * copies the module's widths once, and each table() call parses the opening listing, registers the
 * definition and returns a builder for the chained calls. Those calls go on filling the definition
 * after it was registered, so the result depends on builder and module working on the same shared
 * object. Mistakes in a listing raise std::logic_error at the call that contains them, rather than
 * producing a wrong column.
 */
#include "schema/tables/TableBuilder.h"

#include "base/model/IndexKinds.h"
#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"

#include <QRegularExpression>
#include <stdexcept>

namespace schema {

namespace {

// Since this never returns, callers need no return or break after it. The message names the table,
// which is what leads back to the faulty listing.
[[noreturn]] void bad(const QString& table, const QString& what) {
    throw std::logic_error(("table definition " + table + ": " + what).toStdString());
}

} // namespace

// Returns plain copies of the numbers, so later changes to the module have no effect on the
// result. A new rule has to be filled in here and also listed in value(), or listings cannot use
// it by name.
WidthRules WidthRules::of(const TdmStartBazy& m) {
    WidthRules w;
    w.InvoiceNumberWidth = schema::InvoiceNumberWidth;
    // The domain's declared length; without a database to ask, the width a new database gives it.
    const int domainLength = core::ParamStore().InvoiceNumberLength();
    w.InvoiceNumberLength = domainLength > 0 ? domainLength : schema::InvoiceNumberWidth;
    w.PriceNumberWidth = m.PriceNumberWidth;
    w.AccountLength = m.AccountLength;
    w.GoodsCodeLength = m.GoodsCodeLength;
    w.GoodsGroupLength = m.GoodsGroupLength;
    w.WarehouseCodeLength = m.WarehouseCodeLength;
    w.AccountNameWidth = m.AccountNameWidth;
    w.DescriptionWidth = m.DescriptionWidth;
    w.ProductGroup2Width = m.ProductGroup2Width;
    w.ProductGroup3Width = m.ProductGroup3Width;
    w.ProductGroup4Width = m.ProductGroup4Width;
    w.StreetFieldWidth = TdmStartBazy::StreetFieldWidth;
    w.EarTagNumberWidth = TdmStartBazy::EarTagNumberWidth;
    return w;
}

// Looks the name up in a table of member pointers, so one loop serves all the rules. The match is
// exact and case-sensitive: "AccountLength" is found, "accountlength" throws. An unknown name must
// not yield 0, because for types other than text a size of 0 is accepted and the mistake would
// pass unnoticed.
int WidthRules::value(const QString& rule) const {
    const struct {
        const char* name;
        int WidthRules::*member;
    } rules[] = {
        {"InvoiceNumberWidth", &WidthRules::InvoiceNumberWidth},
        {"InvoiceNumberLength", &WidthRules::InvoiceNumberLength},
        {"PriceNumberWidth", &WidthRules::PriceNumberWidth},
        {"AccountLength", &WidthRules::AccountLength},
        {"GoodsCodeLength", &WidthRules::GoodsCodeLength},
        {"GoodsGroupLength", &WidthRules::GoodsGroupLength},
        {"WarehouseCodeLength", &WidthRules::WarehouseCodeLength},
        {"AccountNameWidth", &WidthRules::AccountNameWidth},
        {"DescriptionWidth", &WidthRules::DescriptionWidth},
        {"ProductGroup2Width", &WidthRules::ProductGroup2Width},
        {"ProductGroup3Width", &WidthRules::ProductGroup3Width},
        {"ProductGroup4Width", &WidthRules::ProductGroup4Width},
        {"StreetFieldWidth", &WidthRules::StreetFieldWidth},
        {"EarTagNumberWidth", &WidthRules::EarTagNumberWidth},
    };
    for (const auto& r : rules)
        if (rule == QLatin1String(r.name)) return this->*r.member;
    throw std::logic_error(("unknown width rule " + rule).toStdString());
}

// Keeps the address of the widths, not a copy, so the WidthRules object must outlive the builder.
// The definition is held by shared pointer, so a copied builder goes on adding to the same table.
TableBuilder::TableBuilder(const QString& name, const WidthRules& widths)
    : name_(name), widths_(&widths), def_(std::make_shared<TDefinicjaTabeli>()) {}

// The first declaration of a name wins: if the field is already there, the call changes nothing,
// even when type, size or the required flag differ. Changing a column therefore means editing its
// first declaration.
TableBuilder& TableBuilder::field(const QString& name, quint8 fieldType, quint16 size, bool required) {
    if (!def_->FindField(name)) def_->AddField(name, fieldType, size, required ? 1 : 0);
    return *this;
}

// Adds the fields in listing order, one piece at a time. If a piece is rejected, the fields before
// it have already been added to the definition.
TableBuilder& TableBuilder::fields(const char* listing) {
    // name, code, optional (width), optional "!"
    static const QRegularExpression one(QRegularExpression::anchoredPattern(QStringLiteral(
        "([A-Za-z_][A-Za-z0-9_]*)\\s+(\\d+)(?:\\(\\s*([A-Za-z0-9_]+)\\s*(?:\\+\\s*(\\d+))?\\s*\\))?(!)?")));
    // Empty pieces are dropped, so a trailing comma does no harm, but a piece of blanks only is
    // kept and then rejected. Listings are often split over adjacent string literals, which the
    // language joins directly: a comma missing at a seam gives something like "ILOSC 6CENA 6",
    // which fails the anchored pattern.
    for (const QString& piece : QString::fromLatin1(listing).split(u',', Qt::SkipEmptyParts)) {
        const QString text = piece.trimmed();
        const QRegularExpressionMatch m = one.match(text);
        if (!m.hasMatch()) bad(name_, QStringLiteral("field \"") + text + u'"');
        const int code = m.captured(2).toInt();
        // Only the types named here may appear in a listing, so a mistyped code stops at once. A
        // further field type needs its own case.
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
            break;
        default:
            bad(name_, QStringLiteral("type code of ") + text);
        }
        int size = 0;
        const QString width = m.captured(3);
        if (!width.isEmpty()) {
            bool number = false;
            size = width.toInt(&number);
            // A width that is not a number is taken as the name of a rule. For "PARTIA
            // 1(InvoiceNumberWidth+2)" with a rule value of 30, the name gives 30 and the next
            // line adds 2, making 32. Without a "+" part the capture is empty, converts to 0 and
            // adds nothing.
            if (!number) size = widths_->value(width);
            size += m.captured(4).toInt();
        }
        // Checked after the width is resolved, so it also catches a named rule whose value is
        // still 0, not just a missing width. Other types may leave the width out and then get size
        // 0.
        if (code == ftString && size <= 0) bad(name_, QStringLiteral("text without a width: ") + text);
        field(m.captured(1), static_cast<quint8>(code), static_cast<quint16>(size), !m.captured(5).isEmpty());
    }
    return *this;
}

// The listing is parsed only when the condition holds, so a mistake in it shows up only in
// installations that use the option.
TableBuilder& TableBuilder::fieldsIf(bool condition, const char* listing) {
    return condition ? fields(listing) : *this;
}

// The key is itself stored as an index, without a name, so the check refuses a second key as well
// as a key placed after index(). A table may have no key at all, and then its indexes can be added
// directly.
TableBuilder& TableBuilder::key(const char* fields) {
    if (!def_->Indexes().empty()) bad(name_, QStringLiteral("the primary key must be the first index"));
    def_->AddIndex(QString(), QString::fromLatin1(fields), ixPrimaryKey);
    return *this;
}

// The name is required because an empty one is how key() marks the primary key. The fields are
// separated by semicolons, in sort order, unlike the commas of a field listing.
TableBuilder& TableBuilder::index(const QString& name, const char* fields) {
    if (name.trimmed().isEmpty()) bad(name_, QStringLiteral("an index without a name"));
    def_->AddIndex(name, QString::fromLatin1(fields), ixCaseInsensitive);
    return *this;
}

// Passes the descending option alone, so unlike index() it does not ask for case-insensitive
// order.
TableBuilder& TableBuilder::descendingIndex(const QString& name, const char* fields) {
    if (name.trimmed().isEmpty()) bad(name_, QStringLiteral("an index without a name"));
    def_->AddIndex(name, QString::fromLatin1(fields), ixDescending);
    return *this;
}

TableBuilder& TableBuilder::indexIf(bool condition, const QString& name, const char* fields) {
    return condition ? index(name, fields) : *this;
}

ModuleTables::ModuleTables(TdmStartBazy& module) : module_(module), widths_(WidthRules::of(module)) {}

// The opening listing is parsed before registration, so a mistake in it leaves the module without
// this definition. A mistake in a chained call comes too late for that: the table is then already
// registered with what was added so far. The returned builder still points at the widths held by
// this object and must not outlive it.
TableBuilder ModuleTables::table(const char* name, const char* listing) {
    TableBuilder t(QString::fromLatin1(name), widths_);
    t.fields(listing);
    module_.SetDefinition(t.name(), t.definition());
    return t;
}

} // namespace schema
