#pragma once
// A banded report layout: title, page header and footer, column header,
// groups with their headers and footers at several levels, detail, summary,
// and child bands under any of them. Bands hold texts (labels, fields with
// masks, expressions with aggregates, page numbers, the print date), lines,
// frames, ovals, pictures and rich text; all of it may be added or changed at
// run time.
//
// Totals over a page and carried from page to page are expression texts
// with the accumulation Page ("Suma strony"), Carried ("Z przeniesienia":
// the running total when the page began) and Running ("Narastająco").

#include "platform/report/Style.h"

#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

namespace fb {
class Value;
}

namespace report {

class DataSource;
class Expression;
class Report;

// What the hooks of a band or a text see while it prints.
struct PrintContext {
    const Report* report = nullptr;
    int page = 0;      // 1-based, counted over a composite report
    int pageCount = 0; // known when the report asks for it (0 otherwise)
    QDateTime printTime;
    const DataSource* data = nullptr;
    const std::vector<fb::Value>* row =
        nullptr; // the row the band prints (a footer: the last row of its group)

    // A field of that row by name; NULL when there is no such field or row.
    fb::Value value(const QString& field) const;
};

class Element {
public:
    enum class Kind { Text, Line, Frame, RichText, Picture, Oval };
    explicit Element(Kind k) : kind(k) {}
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const Kind kind;
    QString name;
    QRectF rect; // within the band
    Style style;
    bool visible = true;
};

class TextElement : public Element {
public:
    enum class Source { Label, Field, Expression, PageNumber, PageCount, PrintDate, PrintDateTime, Function };
    enum class Accumulation {
        ResetAfterPrint, // aggregates start again after each print (group footers)
        Running,         // never reset
        Page,            // reset when a page begins
        Carried,         // the running value as it was when the page began
    };

    TextElement();
    ~TextElement() override;

    Source source = Source::Label;
    QString text; // the caption, field name or expression; a prefix for page numbers and dates
    QString mask;
    Accumulation accumulation = Accumulation::ResetAfterPrint;
    std::function<QString(const PrintContext&)> function;
    // Last word on the printed text and its look, called at every print.
    std::function<void(const PrintContext&, QString& text, Style& style)> onPrint;

private:
    friend class Engine;
    std::unique_ptr<Expression> compiled_;
    int fieldIndex_ = -1;
};

class RichTextElement : public Element {
public:
    RichTextElement() : Element(Kind::RichText) {}
    QString html;
    std::function<QString(const PrintContext&)> function; // the HTML at print time, when set
};

// A picture from a file, scaled to fill its rectangle; nothing is drawn when
// the file cannot be read.
class PictureElement : public Element {
public:
    PictureElement() : Element(Kind::Picture) {}
    QString fileName;
};

class Band {
public:
    enum class Type {
        Title,
        PageHeader,
        ColumnHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        Summary,
        PageFooter,
        Child
    };
    Band(Type t, qreal height) : type(t), height(height) {}
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    const Type type;
    qreal height;
    bool enabled = true;
    // Grows to hold its word-wrapped texts and rich text.
    bool stretch = false;
    // Starts on a new page (a group header: each group on a page of its own).
    bool newPageBefore = false;
    // A group header: starts a new page unless at least this much room (units)
    // remains below the print position.
    qreal minRoomBelow = 0;
    bool printOnFirstPage = true; // page header
    bool printOnLastPage = true;  // page footer
    // Called before printing; false leaves the band (and its children) out.
    std::function<bool(const PrintContext&)> beforePrint;
    std::function<void(const PrintContext&)> afterPrint;

    TextElement& addLabel(const QString& caption, const QRectF& rect, const Style& style = {});
    TextElement& addField(const QString& field, const QRectF& rect, const QString& mask = {},
                          const Style& style = {});
    TextElement& addExpression(const QString& expression, const QRectF& rect, const QString& mask = {},
                               const Style& style = {},
                               TextElement::Accumulation acc = TextElement::Accumulation::ResetAfterPrint);
    TextElement& addSystem(TextElement::Source source, const QString& prefix, const QRectF& rect,
                           const Style& style = {});
    TextElement& addFunction(std::function<QString(const PrintContext&)> fn, const QRectF& rect,
                             const Style& style = {});
    Element& addLine(const QRectF& rect, qreal penWidth = 1); // a horizontal line when the height is 0
    Element& addFrame(const QRectF& rect, qreal penWidth = 1);
    // An ellipse inscribed in the rectangle, outlined with the style's colour.
    Element& addOval(const QRectF& rect, qreal penWidth = 1);
    PictureElement& addPicture(const QString& fileName, const QRectF& rect);
    RichTextElement& addRichText(const QString& html, const QRectF& rect, const Style& style = {});

    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }
    Element* find(const QString& name) const;
    TextElement* findText(const QString& name) const;
    void removeElement(const Element* e);

    // The band printed right after this one (and its own child after it).
    Band& addChild(qreal height);
    Band* child() const { return child_.get(); }

private:
    std::vector<std::unique_ptr<Element>> elements_;
    std::unique_ptr<Band> child_;
};

// A group: its rows share the values of the key expressions.
class Group {
public:
    explicit Group(QStringList keys);
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    QStringList keys;
    bool enabled = true;
    Band header{Band::Type::GroupHeader, 0};
    Band footer{Band::Type::GroupFooter, 0};

private:
    friend class Engine;
    std::vector<std::unique_ptr<Expression>> compiled_;
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};
};

class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString name;  // the layout's name ("fmQrGridWydruk")
    QString title; // the document name of the preview, the print job and the PDF file
    PageSetup page;
    bool printIfEmpty = true;
    // The print date and time; the moment printing starts when invalid.
    QDateTime printTime;
    // Called when printing starts (a report counting its pages starts twice).
    std::function<void(Report&)> onStart;

    void setDataSource(DataSource* source) { data_ = source; }
    DataSource* dataSource() const { return data_; }

    Band& titleBand() { return *title_; }
    Band& pageHeader() { return *pageHeader_; }
    Band& columnHeader() { return *columnHeader_; }
    Band& detail() { return *detail_; }
    Band& summary() { return *summary_; }
    Band& pageFooter() { return *pageFooter_; }

    // Groups from the outermost to the innermost.
    Group& addGroup(const QStringList& keys);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    // Every band, children included (for hooks that walk the layout).
    std::vector<Band*> allBands() const;

    // The printable width between the margins, in report units.
    qreal printableWidth() const;

private:
    DataSource* data_ = nullptr;
    std::unique_ptr<Band> title_, pageHeader_, columnHeader_, detail_, summary_, pageFooter_;
    std::vector<std::unique_ptr<Group>> groups_;
};

// Several reports printed one after another as one document, pages numbered through.
struct CompositeReport {
    QString title;
    std::vector<Report*> reports;
};

} // namespace report
