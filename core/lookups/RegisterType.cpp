/*
 * Reads a register's TYP letters from REJESTRY and answers what kind of register they describe.
 * One statement serves the caller's transaction, a short transaction of its own and the program's
 * connection, and what it returns goes through fromValue into an object that keeps the letters
 * trimmed and in upper case. The predicates test that text in memory, while Condition and Pattern
 * express the kinds as LIKE texts for SQL. A change in how a kind is recognised therefore has to
 * be made on both sides.
 */
#include "core/lookups/RegisterType.h"

#include "core/db/dBazaFB.h"
#include "platform/db/Statements.h"

namespace core {

namespace {

const QString& typeStatement() {
    static const QString sql = QStringLiteral("SELECT TYP FROM REJESTRY WHERE REJ=:REJ");
    return sql;
}

// A register whose TYP is null still counts as found; it just has no letters.
RegisterType fromValue(const fb::Value& v) {
    return RegisterType(v.isNull() ? QString() : v.toString());
}

// The letter (or letters) of a kind, as the conditions write them.
const char* lettersOf(RegisterKind kind) {
    switch (kind) {
    case RegisterKind::Purchase:
        return "Z";
    case RegisterKind::Sales:
        return "S";
    case RegisterKind::Money:
        return "K";
    case RegisterKind::CashBook:
        return "KK";
    case RegisterKind::Bank:
        return "KB";
    case RegisterKind::CurrencyMoney:
        return "KW";
    case RegisterKind::Additional:
    case RegisterKind::AdditionalOrNote:
        return "D";
    case RegisterKind::Imports:
        return "I";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// Letters "S" on column R.TYP give R.TYP LIKE '%S%' for Anywhere and R.TYP LIKE 'S%' for First.
QString likeOf(const QString& column, const char* letters, RegisterLetterAt at) {
    const QString pattern = at == RegisterLetterAt::First ? QString::fromLatin1(letters) + u'%'
                                                          : u'%' + QString::fromLatin1(letters) + u'%';
    return column + QStringLiteral(" LIKE '") + pattern + u'\'';
}

} // namespace

RegisterType::RegisterType(const QString& letters) : letters_(letters.trimmed().toUpper()), found_(true) {}

RegisterType RegisterType::Read(fb::Database& db, fb::Transaction& tr, int registerNo) {
    const auto row = fb::readRow(db, tr, typeStatement(), {{QStringLiteral("REJ"), registerNo}});
    return row ? fromValue(row->at(0)) : RegisterType();
}

RegisterType RegisterType::Read(fb::Database& db, int registerNo) {
    RegisterType type;
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { type = Read(db, tr, registerNo); }, fb::ReadOnlyOptions());
    return type;
}

RegisterType RegisterType::Of(int registerNo) {
    if (!hasDmBazaFB()) return {};
    QHash<QString, fb::Value> row;
    if (!dmBazaFB().QueryRow(typeStatement(), {{QStringLiteral("REJ"), registerNo}}, row)) return {};
    return fromValue(row.value(QStringLiteral("TYP")));
}

bool RegisterType::purchase() const {
    return letters_.contains(u'Z');
}
bool RegisterType::sales() const {
    return letters_.contains(u'S');
}
// The kinds overlap: "KB" is both money and bank, and "KW" is money and currency as well.
bool RegisterType::money() const {
    return letters_.contains(u'K');
}
bool RegisterType::cashBook() const {
    return letters_.contains(QLatin1String("KK"));
}
bool RegisterType::bank() const {
    return letters_.startsWith(QLatin1String("KB"));
}
bool RegisterType::currency() const {
    return letters_.contains(u'W');
}
bool RegisterType::currencyMoney() const {
    return letters_.contains(QLatin1String("KW"));
}
bool RegisterType::additional() const {
    return letters_.contains(u'D');
}
bool RegisterType::additionalOrNote() const {
    return additional() || letters_.contains(u'N');
}
bool RegisterType::imports() const {
    return letters_.contains(u'I');
}
bool RegisterType::additionalOnly() const {
    return additional() && !sales() && !purchase();
}

// The whole text must be "DD"; "DDS" does not qualify, though additional() holds for it.
bool RegisterType::postedByDate() const {
    return letters_ == u"DD";
}

bool RegisterType::offeredFor(const QString& kindLetter) const {
    const QString kind = kindLetter.trimmed().toUpper();
    if (kind == u"W") return true;
    // A register with the letter "N" alone is accepted here for kind "D", because the plain search
    // below would miss it.
    if (kind == u"D" && additionalOrNote()) return true;
    return letters_.contains(kind);
}

bool RegisterType::is(RegisterKind kind) const {
    switch (kind) {
    case RegisterKind::Purchase:
        return purchase();
    case RegisterKind::Sales:
        return sales();
    case RegisterKind::Money:
        return money();
    case RegisterKind::CashBook:
        return cashBook();
    case RegisterKind::Bank:
        return bank();
    case RegisterKind::CurrencyMoney:
        return currencyMoney();
    case RegisterKind::Additional:
        return additional();
    case RegisterKind::AdditionalOrNote:
        return additionalOrNote();
    case RegisterKind::Imports:
        return imports();
    }
    return false;
}

QString RegisterType::Condition(RegisterKind kind, const QString& column, RegisterLetterAt at) {
    // A bank is known by the beginning of its letters.
    if (kind == RegisterKind::Bank) at = RegisterLetterAt::First;
    // The brackets hold the OR together when a caller joins the condition to others with AND: (TYP
    // LIKE '%D%' OR TYP LIKE '%N%'). lettersOf gives only the "D" of this kind, so the line below
    // cannot serve it.
    if (kind == RegisterKind::AdditionalOrNote)
        return u'(' + likeOf(column, "D", at) + QStringLiteral(" OR ") + likeOf(column, "N", at) + u')';
    return likeOf(column, lettersOf(kind), at);
}

// Unlike Condition, this does not move a bank to the beginning: for "KB" the caller has to pass
// First to match what bank() tests.
QString RegisterType::Pattern(const QString& kindLetter, RegisterLetterAt at) {
    return at == RegisterLetterAt::First ? kindLetter + u'%' : u'%' + kindLetter + u'%';
}

} // namespace core
