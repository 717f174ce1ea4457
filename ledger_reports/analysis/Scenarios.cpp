/*
 * Stores report layouts in the ANKRYTER table and turns them back into a Layout and a list of
 * conditions. OperatorScenarios reads rows into Scenario values, from which LayoutOf and
 * ConditionsOf rebuild the lists. Saving goes the other way: lists are joined with "," and
 * conditions with a line break, so the splitting here must keep to the same separators. The
 * operator's name ties a row to its owner, and the inserts and updates run inside
 * fb::inOwnTransaction.
 */
#include "ledger_reports/analysis/Scenarios.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace ledger_reports::analysis {

namespace {

const QString kKind = QStringLiteral("FK");

// Pieces are trimmed and blank ones dropped, so "REJ, ,KONTO " gives REJ and KONTO, and an empty
// text gives an empty list.
QStringList splitList(const QString& text) {
    QStringList out;
    for (const QString& s : text.split(u',', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
}

// The whole text is upper-cased, quoted literals included: " konto like 'a%' " becomes "KONTO LIKE
// 'A%'".
QString normalised(const QString& condition) {
    return condition.trimmed().toUpper();
}

// The operator's own scenario with the same three texts.
bool holdsSame(fb::Database& db, const QString& pola, const QString& grupowanie, const QString& sumy) {
    // COALESCE lets a column holding NULL match an empty text; a plain comparison with NULL is
    // never true. The order of names counts, so "REJ,KONTO" and "KONTO,REJ" are two scenarios,
    // while title, sort key and conditions play no part.
    return fb::exists(db,
                      QStringLiteral("SELECT 1 FROM ANKRYTER WHERE TYP=:TYP AND OPERATOR=:OP AND "
                                     "COALESCE(POLA,'')=:POLA AND COALESCE(GRUPOWANIE,'')=:GR AND "
                                     "COALESCE(SUMY,'')=:SUMY"),
                      {{QStringLiteral("TYP"), kKind},
                       {QStringLiteral("OP"), core::g().DbUserName},
                       {QStringLiteral("POLA"), pola},
                       {QStringLiteral("GR"), grupowanie},
                       {QStringLiteral("SUMY"), sumy}});
}

} // namespace

Layout LayoutOf(const Scenario& s) {
    Layout l;
    l.fields = splitList(s.pola);
    l.levels = splitList(s.grupowanie);
    QStringList named;
    for (const QString& n : splitList(s.sumy))
        named << n.toUpper();
    // Walking the captions instead of the stored names gives the caption's own spelling and order,
    // drops unknown names and folds duplicates: "KWOTA_MA,kwota_wn" yields Kwota_WN, then
    // Kwota_Ma.
    for (const QString& caption : AmountCaptions())
        if (named.contains(caption.toUpper())) l.sums << caption;
    l.sortKey = s.kluczOrder;
    return l;
}

QStringList ConditionsOf(const Scenario& s) {
    QStringList out;
    for (const QString& line : s.kryterium.split(u'\n'))
        if (!line.trimmed().isEmpty()) out << line.trimmed();
    return out;
}

std::vector<Scenario> OperatorScenarios(fb::Database& db, const QString& operatorName, ScenarioOrder order) {
    std::vector<Scenario> out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // RememberScenario inserts rows with LP 0, so KLUCZ is needed as the second sort item
            // to give rows of equal LP a fixed order.
            q.setSql(QStringLiteral("SELECT KLUCZ, TYTUL, POLA, GRUPOWANIE, SUMY, KLUCZ_ORDER, KRYTERIUM, "
                                    "OPERATOR FROM ANKRYTER WHERE TYP=:TYP AND OPERATOR=:OP ORDER BY ") +
                     (order == ScenarioOrder::ByLp ? QStringLiteral("LP, KLUCZ") : QStringLiteral("KLUCZ")));
            q.setParam(QStringLiteral("TYP"), kKind);
            q.setParam(QStringLiteral("OP"), operatorName);
            for (q.open(); !q.eof(); q.next()) {
                Scenario s;
                s.klucz = q.field(0).toInt();
                s.tytul = q.field(1).toString().trimmed();
                s.pola = q.field(2).toString().trimmed();
                s.grupowanie = q.field(3).toString().trimmed();
                s.sumy = q.field(4).toString().trimmed();
                s.kluczOrder = q.field(5).toString().trimmed();
                // Left untrimmed because ConditionsOf trims line by line.
                s.kryterium = q.field(6).toString();
                s.operatorName = q.field(7).toString().trimmed();
                out.push_back(s);
            }
        },
        fb::ReadOnlyOptions());
    return out;
}

bool RememberScenario(fb::Database& db, const Layout& layout, const QString& typedCondition,
                      QStringList& conditions) {
    core::Interaction& ui = core::interaction();
    if (layout.fields.isEmpty()) {
        ui.message(QStringLiteral("Nie wybrano żadnych pól do wydruku"));
        return false;
    }
    const QString pola = layout.fields.join(u',');
    const QString grupowanie = layout.levels.join(u',');
    const QString sumy = layout.sums.join(u',');
    try {
        if (holdsSame(db, pola, grupowanie, sumy)) {
            ui.message(QStringLiteral("Taki scenariusz już istnieje"), QString(), core::MsgIcon::Information);
            return false;
        }
        // Asked after both refusals, so the operator isn't prompted for a title that can't be
        // used. No value abandons the save before anything is written; an empty title still goes
        // on.
        const std::optional<QString> title =
            ui.inputBox(QStringLiteral("Tytuł wydruku"), QStringLiteral("Wprowadź tytuł raportu"), QString());
        if (!title) return false;
        // The typed condition joins a copy, and the caller's list is replaced after the
        // transaction returns. If the insert throws fb::Error, that list stays as it was.
        QStringList kept = conditions;
        const QString typed = normalised(typedCondition);
        if (!typed.isEmpty() && !kept.contains(typed)) kept << typed;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO ANKRYTER (LP,TYP,TYTUL,POLA,GRUPOWANIE,SUMY,KLUCZ_ORDER,"
                               "KRYTERIUM,OPERATOR) VALUES(0,:TYP,:TYTUL,:POLA,:GR,:SUMY,:KO,:KRYT,:OP)"),
                {{QStringLiteral("TYP"), kKind},
                 {QStringLiteral("TYTUL"), title->left(60)},
                 {QStringLiteral("POLA"), pola},
                 {QStringLiteral("GR"), grupowanie},
                 {QStringLiteral("SUMY"), sumy},
                 {QStringLiteral("KO"), layout.sortKey.trimmed()},
                 {QStringLiteral("KRYT"), kept.join(u'\n')},
                 {QStringLiteral("OP"), core::g().DbUserName}});
        });
        conditions = kept;
        return true;
    } catch (const fb::Error& e) {
        ui.message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
        return false;
    }
}

QStringList RememberCondition(fb::Database& db, qint64 klucz, const QString& typedCondition) {
    QStringList stored;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const auto row = fb::readRow(db, tr, QStringLiteral("SELECT KRYTERIUM FROM ANKRYTER WHERE KLUCZ=:K"),
                                     {{QStringLiteral("K"), klucz}});
        // A return in here leaves just the lambda: a missing row answers an empty list, and a
        // blank or already stored condition answers the stored lines without an update.
        if (!row) return;
        Scenario s;
        s.kryterium = row->at(0).toString();
        stored = ConditionsOf(s);
        const QString typed = normalised(typedCondition);
        if (typed.isEmpty()) return;
        for (const QString& line : stored)
            if (normalised(line) == typed) return;
        stored << typed;
        // The text is rebuilt from the split lines, so blank lines and outer spaces of the old
        // text go with this write. Reading and writing share one transaction.
        fb::execute(db, tr, QStringLiteral("UPDATE ANKRYTER SET KRYTERIUM=:PTXT WHERE KLUCZ=:K"),
                    {{QStringLiteral("PTXT"), stored.join(u'\n')}, {QStringLiteral("K"), klucz}});
    });
    return stored;
}

void UpdateScenarios(fb::Database& db, const std::vector<Scenario>& changed) {
    if (changed.empty()) return;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // The whole batch shares one transaction. Matching on OPERATOR as well as KLUCZ leaves
        // another operator's row untouched, and title and conditions are not written.
        for (const Scenario& s : changed)
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ANKRYTER SET POLA=:POLA, GRUPOWANIE=:GR, SUMY=:SUMY, "
                                       "KLUCZ_ORDER=:KO WHERE KLUCZ=:K AND OPERATOR=:OP"),
                        {{QStringLiteral("POLA"), s.pola.left(120)},
                         {QStringLiteral("GR"), s.grupowanie.left(120)},
                         {QStringLiteral("SUMY"), s.sumy.left(120)},
                         {QStringLiteral("KO"), s.kluczOrder.left(120)},
                         {QStringLiteral("K"), s.klucz},
                         {QStringLiteral("OP"), core::g().DbUserName}});
    });
}

void DeleteScenario(fb::Database& db, qint64 klucz) {
    // The operator is part of the match, so a key belonging to someone else deletes nothing.
    fb::execute(db, QStringLiteral("DELETE FROM ANKRYTER WHERE KLUCZ=:K AND OPERATOR=:OP"),
                {{QStringLiteral("K"), klucz}, {QStringLiteral("OP"), core::g().DbUserName}});
}

} // namespace ledger_reports::analysis
