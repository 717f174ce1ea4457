/*
 * Builds the in-memory description of a report and answers questions about its bands, widths and
 * pages. A report owns its fixed bands and groups, a group holds a header and a footer, and a band
 * owns its elements and the next band in its child chain. The add methods append and return a
 * reference for further settings; it survives later additions because the lists hold pointers.
 */
#include "platform/report/Report.h"

#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/Expression.h"
#include "platform/report/Page.h"

#include <QTextDocument>

namespace report {

// Gives an empty value instead of failing when there is no source or row, when the index is
// negative, or when the row is shorter than the field's index.
fb::Value PrintContext::value(const QString& field) const {
    if (!data || !row) return {};
    const int i = data->fieldIndex(field);
    if (i < 0 || i >= static_cast<int>(row->size())) return {};
    return (*row)[static_cast<size_t>(i)];
}

Element::~Element() = default;
TextElement::TextElement() : Element(Kind::Text) {}
TextElement::~TextElement() = default;
Band::~Band() = default;
Group::Group(QStringList k) : keys(std::move(k)) {}
Group::~Group() = default;

namespace {
// Creates an element of type T, whose constructor sets the kind, and appends it. The reference is
// taken before the move, which leaves e empty.
template <class T>
T& added(std::vector<std::unique_ptr<Element>>& list, const QRectF& rect, const Style& style) {
    auto e = std::make_unique<T>();
    e->rect = rect;
    e->style = style;
    T& ref = *e;
    list.push_back(std::move(e));
    return ref;
}
} // namespace

TextElement& Band::addLabel(const QString& caption, const QRectF& rect, const Style& style) {
    auto& t = added<TextElement>(elements_, rect, style);
    t.source = TextElement::Source::Label;
    // What text holds depends on source: the caption here, and in the methods below a field name,
    // an expression or a prefix. Code that reads text has to look at source first.
    t.text = caption;
    return t;
}

TextElement& Band::addField(const QString& field, const QRectF& rect, const QString& mask,
                            const Style& style) {
    auto& t = added<TextElement>(elements_, rect, style);
    t.source = TextElement::Source::Field;
    t.text = field;
    t.mask = mask;
    return t;
}

TextElement& Band::addExpression(const QString& expression, const QRectF& rect, const QString& mask,
                                 const Style& style, TextElement::Accumulation acc) {
    auto& t = added<TextElement>(elements_, rect, style);
    t.source = TextElement::Source::Expression;
    t.text = expression;
    t.mask = mask;
    t.accumulation = acc;
    return t;
}

TextElement& Band::addSystem(TextElement::Source source, const QString& prefix, const QRectF& rect,
                             const Style& style) {
    auto& t = added<TextElement>(elements_, rect, style);
    t.source = source;
    t.text = prefix;
    return t;
}

TextElement& Band::addFunction(std::function<QString(const PrintContext&)> fn, const QRectF& rect,
                               const Style& style) {
    auto& t = added<TextElement>(elements_, rect, style);
    t.source = TextElement::Source::Function;
    // text is not set here; the callback receives the PrintContext and supplies the string.
    t.function = std::move(fn);
    return t;
}

// Lines, frames and ovals need no data beyond the base Element, so the kind is passed to its
// constructor and just the rectangle and pen width are set.
Element& Band::addLine(const QRectF& rect, qreal penWidth) {
    auto e = std::make_unique<Element>(Element::Kind::Line);
    e->rect = rect;
    e->style.penWidth = penWidth;
    Element& ref = *e;
    elements_.push_back(std::move(e));
    return ref;
}

Element& Band::addFrame(const QRectF& rect, qreal penWidth) {
    auto e = std::make_unique<Element>(Element::Kind::Frame);
    e->rect = rect;
    e->style.penWidth = penWidth;
    Element& ref = *e;
    elements_.push_back(std::move(e));
    return ref;
}

Element& Band::addOval(const QRectF& rect, qreal penWidth) {
    auto e = std::make_unique<Element>(Element::Kind::Oval);
    e->rect = rect;
    e->style.penWidth = penWidth;
    Element& ref = *e;
    elements_.push_back(std::move(e));
    return ref;
}

PictureElement& Band::addPicture(const QString& fileName, const QRectF& rect) {
    auto& p = added<PictureElement>(elements_, rect, Style{});
    p.fileName = fileName;
    return p;
}

RichTextElement& Band::addRichText(const QString& html, const QRectF& rect, const Style& style) {
    auto& r = added<RichTextElement>(elements_, rect, style);
    r.html = html;
    return r;
}

// Names are not checked for uniqueness when set; the first element in insertion order wins. It
// searches this band alone, not its children.
Element* Band::find(const QString& name) const {
    for (const auto& e : elements_)
        if (e->name == name) return e.get();
    return nullptr;
}

// The kind is checked before the cast. If the first element of that name is not a text, the answer
// is null even when a later text shares the name.
TextElement* Band::findText(const QString& name) const {
    Element* e = find(name);
    return e && e->kind == Element::Kind::Text ? static_cast<TextElement*>(e) : nullptr;
}

// Matches by address and destroys the element, so references kept from the add methods become
// invalid. A pointer that is not in this band removes nothing.
void Band::removeElement(const Element* e) {
    std::erase_if(elements_, [e](const auto& p) { return p.get() == e; });
}

// Appends at the end of the chain, not beside existing children: two calls on one band give band,
// first child, second child. The new last band is returned.
Band& Band::addChild(qreal h) {
    Band* last = this;
    while (last->child_)
        last = last->child_.get();
    last->child_ = std::make_unique<Band>(Type::Child, h);
    return *last->child_;
}

Report::Report()
    : title_(std::make_unique<Band>(Band::Type::Title, 0)),
      pageHeader_(std::make_unique<Band>(Band::Type::PageHeader, 0)),
      columnHeader_(std::make_unique<Band>(Band::Type::ColumnHeader, 0)),
      detail_(std::make_unique<Band>(Band::Type::Detail, 0)),
      summary_(std::make_unique<Band>(Band::Type::Summary, 0)),
      pageFooter_(std::make_unique<Band>(Band::Type::PageFooter, 0)) {}

Report::~Report() = default;

// The order of calls sets the nesting: the group added first is the outermost.
Group& Report::addGroup(const QStringList& keys) {
    groups_.push_back(std::make_unique<Group>(keys));
    return *groups_.back();
}

// Lists bands in reading order, each followed by its child chain. Headers go from the outer group
// to the inner and footers back: with groups A and B the middle is header A, header B, detail,
// footer B, footer A. The pointers stay owned by the report.
std::vector<Band*> Report::allBands() const {
    std::vector<Band*> out;
    auto chain = [&out](Band* b) {
        for (; b; b = b->child())
            out.push_back(b);
    };
    chain(pageHeader_.get());
    chain(title_.get());
    chain(columnHeader_.get());
    for (const auto& g : groups_)
        chain(&g->header);
    chain(detail_.get());
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        chain(&(*it)->footer);
    chain(summary_.get());
    chain(pageFooter_.get());
    return out;
}

qreal Report::printableWidth() const {
    const QSizeF mmSize = QPageSize(page.size).size(QPageSize::Millimeter);
    // Page sizes are given upright, so landscape takes the height as its width: A4 with 10 mm
    // margins on both sides leaves 297 - 20 = 277 mm, then converted to report units.
    const qreal w = page.orientation == QPageLayout::Landscape ? mmSize.height() : mmSize.width();
    return mm(w - page.marginsMm.left() - page.marginsMm.right());
}

QSizeF Page::sizeUnits() const {
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    const QSizeF u(mm(s.width()), mm(s.height()));
    // Swaps the sides for landscape: A4 is 210 by 297 mm upright and 297 by 210 mm turned.
    return orientation == QPageLayout::Landscape ? u.transposed() : u;
}

// Empty texts are kept as entries, and a rich text gives one entry however many lines it has.
// Lines, shapes and pictures add nothing.
QStringList Page::texts() const {
    QStringList out;
    for (const auto& it : items) {
        if (it.kind == PageItem::Kind::Text)
            out << it.text;
        else if (it.kind == PageItem::Kind::RichText && it.document)
            out << it.document->toPlainText();
    }
    return out;
}

} // namespace report
