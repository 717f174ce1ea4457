/*
 * Reads and writes the AUTO_FK rows of one owner. SetUpRules feeds a grid, RuleOfRow turns its
 * current row into a Rule, and SaveRule or CopyRule hands a rule to store(), which writes it in
 * its own transaction. Database errors from storing and deleting are shown here, so a caller has
 * only the answer to test.
 */
#include "ledger/automat/AutomatRules.h"

#include "base/interaction/Interaction.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

namespace ledger::automat {

namespace {

// Shared by both statements, so it leaves out KLUCZ, which the INSERT does not name. LP is written
// as 0 whatever the rule; the grid orders by SKAD instead.
fb::Params ruleParamsAutomatRules(const RuleOwner& owner, const Rule& rule) {
    return {{QStringLiteral("TYP"), owner.TYP},        {QStringLiteral("ID"), owner.ID},
            {QStringLiteral("REJ"), owner.REJ},        {QStringLiteral("LP"), 0},
            {QStringLiteral("SKAD"), rule.SKAD},       {QStringLiteral("CO"), rule.CO},
            {QStringLiteral("PROCENT"), rule.PROCENT}, {QStringLiteral("DOKAD"), rule.DOKAD},
            {QStringLiteral("STRONA"), rule.STRONA}};
}

// The key is set inside the transaction but answered only after it succeeded, so a caller never
// receives the KLUCZ of an insert that was rolled back.
std::optional<int> store(fb::Database& db, const RuleOwner& owner, const Rule& rule) {
    int key = rule.KLUCZ;
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Params p = ruleParamsAutomatRules(owner, rule);
        if (key == 0) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("INSERT INTO AUTO_FK(TYP,ID,REJ,LP,SKAD,CO,PROCENT,DOKAD,STRONA) VALUES "
                                    "(:TYP,:ID,:REJ,:LP,:SKAD,:CO,:PROCENT,:DOKAD,:STRONA) RETURNING KLUCZ"));
            fb::bind(q, p);
            q.execute();
            key = static_cast<int>(q.field(0).toInt());
        } else {
            p.append({QStringLiteral("KLUCZ"), key});
            fb::execute(db, tr,
                        QStringLiteral("UPDATE AUTO_FK SET TYP=:TYP,ID=:ID,REJ=:REJ,LP=:LP,SKAD=:SKAD,CO=:CO,"
                                       "PROCENT=:PROCENT,DOKAD=:DOKAD,STRONA=:STRONA WHERE KLUCZ=:KLUCZ"),
                        p);
        }
    });
    if (!done) {
        core::interaction().message(done.error);
        return std::nullopt;
    }
    return key;
}

} // namespace

QString AutomatListSql() {
    return QStringLiteral("Select ID,Count(*) from AUTO_FK where TYP='A' Group by ID ORDER BY ID");
}

void SetUpAutomatList(data::DataSet& ds) {
    ds.setSql(AutomatListSql());
}

QStringList GlobalAutomatIds(fb::Database& db) {
    QStringList ids;
    for (const fb::Value& v : fb::readColumn(db, AutomatListSql()))
        ids << v.toString().trimmed();
    return ids;
}

void SetUpRules(data::DataSet& ds, const RuleOwner& owner) {
    // A typed ID longer than the column finds no rules; the save refuses it.
    ds.setSql(QStringList{
        QStringLiteral("select * from AUTO_FK where TYP=:TYP AND ID=CAST(:ID AS VARCHAR(20)) AND REJ=:REJ"),
        QStringLiteral(" ORDER BY SKAD")});
    ds.setParam(QStringLiteral("TYP"), owner.TYP);
    ds.setParam(QStringLiteral("ID"), owner.ID);
    ds.setParam(QStringLiteral("REJ"), owner.REJ);
}

Rule RuleOfRow(data::DataSet& ds) {
    Rule r;
    r.KLUCZ = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
    r.SKAD = ds.value(QStringLiteral("SKAD")).toString();
    // The two codes are trimmed, so padding cannot spoil a comparison with "WN" or "MA"; the
    // patterns keep their spaces as read.
    r.CO = ds.value(QStringLiteral("CO")).toString().trimmed();
    r.PROCENT = ds.value(QStringLiteral("PROCENT")).toDecimal();
    r.DOKAD = ds.value(QStringLiteral("DOKAD")).toString();
    r.STRONA = ds.value(QStringLiteral("STRONA")).toString().trimmed();
    return r;
}

// SKAD "201$" with DOKAD "401&" is refused over the '&'. A mark that stands only in the source is
// accepted. '$' is tested first, so it is the one named when both are lacking.
QString RuleRefusal(const Rule& rule) {
    for (const QChar c : {u'$', u'&'})
        if (rule.DOKAD.contains(c) && !rule.SKAD.contains(c))
            return QStringLiteral(
                       "Wzorzec \"Na konto\" zawiera znak %1, którego nie ma we wzorcu \"Z konta\" !!")
                .arg(c);
    return {};
}

std::optional<int> SaveRule(fb::Database& db, const RuleOwner& owner, const Rule& rule) {
    const QString refusal = RuleRefusal(rule);
    if (!refusal.isEmpty()) {
        core::interaction().message(refusal);
        return std::nullopt;
    }
    return store(db, owner, rule);
}

std::optional<int> CopyRule(fb::Database& db, const RuleOwner& owner, const Rule& rule) {
    Rule copy = rule;
    // KLUCZ 0 sends store() to its insert, so the original row stays as it was and the copy gets a
    // key of its own.
    copy.KLUCZ = 0;
    return store(db, owner, copy);
}

bool DeleteRule(fb::Database& db, int key) {
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM AUTO_FK WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), key}});
    });
    if (!done) core::interaction().message(done.error);
    return done.ok;
}

} // namespace ledger::automat
