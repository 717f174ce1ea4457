/*
 * Builds the SQL texts of the trade procedures and hands them to the script runner. A caller makes
 * a Context for a checked year, which fixes names and type texts, and SubmitMembers passes it to
 * each builder. A builder may fill its Statement in any order between the sections, because
 * parameters, returns, declarations, cursors and body gather in separate lists; text() then writes
 * them in the order the SQL needs. An unreadable catalogue counts as no price columns and as no
 * reason to create an exception.
 */
#include "server/trade/TradeFrame.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/startup/dKartoteki.h"
#include "platform/db/Statements.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/ScriptSubmission.h"

#include <stdexcept>

namespace server::trade {

// The type names are trimmed because they go straight into declarations. The result is a snapshot:
// a later change of the settings does not reach a Context already made.
Types Types::current() {
    const core::Globals& gl = core::g();
    core::TParam& p = core::ParamStore();
    Types t;
    t.invoiceNumber = gl.InvoiceNumberType.trimmed();
    t.itemCode = gl.ItemCodeType.trimmed();
    t.warehouseCode = gl.WarehouseCodeType.trimmed();
    t.accountNumber = gl.AccountNumberType.trimmed();
    t.goodsGroupWidth = p.GoodsGroupLength();
    t.productGroup2Width = core::ProductGroup2Width();
    t.warehouseSortWidth = p.WarehouseCodeLength();
    return t;
}

bool IsYear(const QString& year) {
    if (year.size() != 4) return false;
    // Compared by character range, as QChar::isDigit would also accept digits of other scripts.
    for (const QChar c : year)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString YearName(const QString& prefix, const QString& year, const QString& ending) {
    return prefix + year + ending;
}

// "2024" and 1 give "2023". Text that is no number converts to 0 and would give "-1", so the year
// has to pass IsYear first.
QString YearBefore(const QString& year, int n) {
    return QString::number(year.toInt() - n);
}

QString ActiveYear() {
    QString year = core::GetActiveYear();
    if (!year.isEmpty()) return year;
    return core::FinancialYearOf(core::g().ActiveMonth);
}

QString Varchar(int width) {
    return QStringLiteral("VARCHAR(%1)").arg(width);
}

Context Context::forYear(const QString& year) {
    Context c;
    c.year = year;
    c.previousYear = YearBefore(year, 1);
    c.types = Types::current();
    return c;
}

Statement::Statement(const QString& procedureName) : name_(procedureName) {}

// An empty defaultValue means no default at all; an SQL empty text has to be passed as two quote
// marks.
Statement& Statement::param(const QString& name, const QString& type, const QString& defaultValue) {
    QString p = name + u' ' + type.trimmed();
    if (!defaultValue.isEmpty()) p += u'=' + defaultValue;
    params_ << p;
    return *this;
}

Statement& Statement::returns(const QString& name, const QString& type) {
    returns_ << name + u' ' + type.trimmed();
    return *this;
}

Statement& Statement::declare(const QString& name, const QString& type) {
    // Shared pieces declare what they use: a repeated declaration of the same
    // type is made once, one of another type is a fault of the builder.
    const QString head = QStringLiteral("DECLARE VARIABLE ") + name + u' ';
    // The space at the end of head closes the name, so declaring XODB is not taken for a repeat of
    // XODB2.
    const QString line = head + type.trimmed() + u';';
    for (const QString& d : declarations_)
        if (d.startsWith(head)) {
            if (d != line)
                throw std::logic_error(("a variable declared with two types: " + name).toStdString());
            return *this;
        }
    declarations_ << line;
    return *this;
}

Statement& Statement::cursor(const QString& name, const QString& select) {
    cursors_ << QStringLiteral("DECLARE ") + name + QStringLiteral(" CURSOR FOR (") + select +
                    QStringLiteral(");");
    return *this;
}

Statement& Statement::line(const QString& text) {
    body_ << text;
    return *this;
}

Statement& Statement::lineIf(bool option, const QString& text) {
    if (option) body_ << text;
    return *this;
}

Statement& Statement::either(bool option, const QString& whenOn, const QString& whenOff) {
    body_ << (option ? whenOn : whenOff);
    return *this;
}

namespace {
// "(" + the items one a line + ")".
QStringList listLines(const QString& opening, const QStringList& items) {
    QStringList lines;
    // An empty list gives no lines, so a procedure without results gets no RETURNS clause.
    if (items.isEmpty()) return lines;
    lines << opening + u'(';
    for (int i = 0; i < items.size(); ++i)
        lines << QStringLiteral("  ") + items[i] +
                     (i + 1 < items.size() ? QStringLiteral(",") : QStringLiteral(")"));
    return lines;
}
} // namespace

QString Statement::text(const QString& lastLine) const {
    QStringList lines = listLines(QStringLiteral("CREATE OR ALTER PROCEDURE ") + name_ + u' ', params_);
    if (lines.isEmpty()) lines << QStringLiteral("CREATE OR ALTER PROCEDURE ") + name_;
    lines << listLines(QStringLiteral("RETURNS "), returns_);
    lines << QStringLiteral("AS");
    lines << declarations_;
    lines << cursors_;
    lines << QStringLiteral("BEGIN");
    lines << body_;
    const QString s = lines.join(u'\n');
    // The first test covers all but the last line, which must hold exactly one "#" with at most
    // blanks after it.
    if (s.contains(u'#') || lastLine.count(u'#') != 1 || !lastLine.trimmed().endsWith(u'#'))
        throw std::logic_error(("a procedure text may hold \"#\" only as its end: " + name_).toStdString());
    return s + u'\n' + lastLine;
}

void Submit(core::TdmBazaFB& dm, const QString& script) {
    schema::SubmitScript(dm, script);
}

void SubmitMembers(core::TdmBazaFB& dm, const Context& c, std::initializer_list<Member> members) {
    for (const Member& m : members)
        if (m.build) Submit(dm, m.build(c));
}

QStringList LoadAllPriceNumbers(core::TdmBazaFB& dm, QString* joined) {
    // User 0: every price number, whatever the price rights say; the
    // builders need a branch for each price column.
    QStringList all;
    core::TdmKartoteki::ListAllowedPriceColumns(dm, 0, all);
    QStringList numbers;
    // The number is tested as part of the whole column name, and a repeated one is dropped, since
    // it would give two branches for one column.
    for (const QString& n : all)
        if (fb::isPlainIdentifier(QStringLiteral("CENA_") + n) && !numbers.contains(n)) numbers << n;
    if (joined) *joined = numbers.join(QString());
    return numbers;
}

QStringList CardPriceNumbers(core::TdmBazaFB& dm, const QString& year, const QStringList& numbers) {
    try {
        core::TdmBazaFB::CatalogueReader reader(dm);
        fb::Catalogue catalogue = reader.catalogue();
        const QString card = YearName(QStringLiteral("KARTAS"), year);
        QStringList l;
        for (const QString& n : numbers)
            if (catalogue.column(card, QStringLiteral("CENA_") + n) &&
                catalogue.column(card, QStringLiteral("OLDCENA_") + n) &&
                catalogue.column(card, QStringLiteral("DATAZMIA_") + n))
                l << n;
        return l;
    } catch (const std::exception&) {
        return {};
    }
}

void EnsureException(core::TdmBazaFB& dm, const QString& name, const QString& script) {
    const std::optional<bool> found = schema::FindException(dm, name);
    // An empty optional means the lookup gave no answer; only a definite "not found" leads to a
    // submission.
    if (found && !*found) Submit(dm, script);
}

} // namespace server::trade
