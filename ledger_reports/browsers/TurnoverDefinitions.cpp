/*
 * Turns a stored definition into a query on the year's turnover procedure, opens it on a browser
 * list, and builds condition text from ticked accounts. DefinitionOfRow copies a row into a
 * struct, DefinitionStatement assembles the SQL from it, and RunTurnoverDefinition binds the
 * periods, opens the list and sets which amount columns are visible. AccountTickList stands beside
 * that path with its own dataset and transaction. Its ticks live only until TickedCondition has
 * read them or Abandon is called, and both leave the dataset closed.
 */
#include "ledger_reports/browsers/TurnoverDefinitions.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/writer/dFBDane.h"
#include "ledger_reports/browsers/BrowserList.h"
#include "platform/data/DataSet.h"

namespace ledger_reports {

namespace {

QString withoutTrailingComma(QString text) {
    // Trimming comes first so that a comma followed by spaces is still found at the end.
    text = text.trimmed();
    if (text.endsWith(u',')) text.chop(1);
    return text;
}

QString textOf(const data::DataSet& ds, const QString& name) {
    // A column missing from the dataset gives empty text, so a definition can be read from a query
    // that does not select every field.
    return ds.fieldIndex(name) < 0 ? QString() : ds.value(name).toString();
}

} // namespace

const QStringList& TurnoverAmountColumns() {
    static const QStringList columns = {QStringLiteral("SALDO_WN"),  QStringLiteral("SALDO_MA"),
                                        QStringLiteral("KWOTA_WN"),  QStringLiteral("KWOTA_MA"),
                                        QStringLiteral("OBROTY_WN"), QStringLiteral("OBROTY_MA"),
                                        QStringLiteral("BO_WN"),     QStringLiteral("BO_MA")};
    return columns;
}

TurnoverDefinition DefinitionOfRow(const data::DataSet& ds) {
    TurnoverDefinition d;
    d.klucz = ds.fieldIndex(QStringLiteral("KLUCZ")) < 0 ? 0 : ds.value(QStringLiteral("KLUCZ")).toInt();
    d.opis = textOf(ds, QStringLiteral("OPIS")).trimmed();
    d.pola = textOf(ds, QStringLiteral("POLA"));
    d.warunek = textOf(ds, QStringLiteral("WARUNEK"));
    d.kluczOrder = textOf(ds, QStringLiteral("KLUCZ_ORDER"));
    // Trimmed because the kind is later compared exactly with "S"; with padding left on, a
    // synthetic definition would run as an analytic one.
    d.rodzaj = textOf(ds, QStringLiteral("RODZAJ")).trimmed();
    return d;
}

QStringList ShownAmountColumns(const QString& pola) {
    const QString text = withoutTrailingComma(pola).toUpper();
    // Empty text means all columns, but text that names none of them gives an empty list, and then
    // every amount column is hidden.
    if (text.isEmpty()) return TurnoverAmountColumns();
    QStringList shown;
    // Names are found by substring and returned in the sheet's order, so "kwota_ma, saldo_wn,"
    // gives SALDO_WN, KWOTA_MA.
    for (const QString& c : TurnoverAmountColumns())
        if (text.contains(c)) shown << c;
    return shown;
}

QString DefinitionStatement(const TurnoverDefinition& def, const QString& year) {
    const bool synthetic = def.rodzaj == u"S";
    QString sql =
        synthetic ? QStringLiteral("SELECT K_SYNT As KONTO,K_SYNT AS NAZWA,Sum(SALDO_WN) As Saldo_Wn, "
                                   "Sum(SALDO_MA) As Saldo_Ma, Sum(KWOTA_WN) As KWOTA_WN,Sum(KWOTA_MA) As "
                                   "KWOTA_MA, Sum(OBROTY_WN) As OBROTY_WN,Sum(OBROTY_MA) As OBROTY_MA"
                                   ",Sum(BO_WN) As BO_WN,Sum(BO_MA) As BO_MA ")
                  : QStringLiteral("SELECT KONTO,NAZWA,SALDO_WN,SALDO_MA,KWOTA_WN,KWOTA_MA,OBROTY_WN,"
                                   "OBROTY_MA,BO_WN,BO_MA ");
    // The year is part of the procedure's name, which cannot be bound as a value, so the finished
    // name goes through the identifier check.
    sql += QStringLiteral("FROM ") + core::checkedIdentifier(QStringLiteral("P_FKOBROTY") + year) +
           QStringLiteral("(:PROKMC,:PROKMC1,'')");
    QString condition = def.warunek.trimmed();
    // Operators can write "?" for a single character: KONTO LIKE '20?' runs as KONTO LIKE '20_'.
    // The replacement covers the whole condition, not only LIKE patterns.
    condition.replace(u'?', u'_');
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    // The clauses must follow this sequence, WHERE, GROUP BY, ORDER BY, for the server to accept
    // the statement. Without a stored order none is added and the row order is left to the server.
    if (synthetic) sql += QStringLiteral(" GROUP BY K_SYNT");
    const QString order = withoutTrailingComma(def.kluczOrder);
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

bool RunTurnoverDefinition(BrowserList& list, const TurnoverDefinition& def) {
    const fb::Params params = {{QStringLiteral("PROKMC"), core::ActivePeriod()},
                               {QStringLiteral("PROKMC1"), core::dmFBDane().FiscalYearStartPeriod()}};
    QString sql;
    // An invalid_argument raised while building becomes an empty statement, so it ends in the same
    // message as a statement the list could not open.
    try {
        sql = DefinitionStatement(def, core::GetActiveYear());
    } catch (const std::invalid_argument&) {
        sql.clear();
    }
    if (sql.isEmpty() || !list.Open(sql, params, QStringLiteral("DEFSQLFK"))) {
        core::interaction().message(QStringLiteral("Błąd ustawienia SQL"), QStringLiteral("Błąd"),
                                    core::MsgIcon::Error);
        return false;
    }
    data::DataSet& ds = list.dataSet();
    const QStringList shown = ShownAmountColumns(def.pola);
    // Visibility is set both ways, so a column hidden by an earlier definition comes back when
    // this one shows it.
    for (const QString& c : TurnoverAmountColumns())
        if (data::Field* f = ds.findField(c)) f->visible = shown.contains(c);
    if (shown.size() == 2)
        if (data::Field* name = ds.findField(QStringLiteral("NAZWA"))) name->displayWidth = 40;
    return true;
}

QString SqlTextLiteral(const QString& text) {
    QString t = text;
    // An apostrophe inside the text would end the literal early, so O'K becomes 'O''K'.
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

struct AccountTickList::Impl {
    // The dataset uses the transaction, so tr is declared first: members are destroyed in reverse
    // order and ds goes before it.
    explicit Impl(fb::Database& db) : tr(db) { ds.setDatabase(&db, &tr); }
    fb::Transaction tr;
    data::DataSet ds;
};

AccountTickList::AccountTickList(fb::Database& db) : d_(std::make_unique<Impl>(db)) {
    const QString table =
        QStringLiteral("KONTA") + core::checkedYear(db, core::GetActiveYear(), QStringLiteral("KONTA"));
    d_->ds.setSql(QStringLiteral("Select Wybor,KONTO,Nazwa,K_SYNT from ") + table +
                  QStringLiteral(" Order by KONTO "));
    d_->ds.setModifySql(QStringLiteral("UPDATE ") + table +
                        QStringLiteral(" SET WYBOR=:Wybor Where KONTO=:KONTO"));
    d_->ds.open();
}

AccountTickList::~AccountTickList() {
    Abandon();
}

data::DataSet& AccountTickList::dataSet() {
    return d_->ds;
}

std::optional<QString> AccountTickList::TickedCondition(bool synthetic) {
    data::DataSet& ds = d_->ds;
    // A tick still being edited is posted first, otherwise the row the operator is standing on
    // could be missed.
    if (ds.state() != data::DataSet::State::Browse && ds.state() != data::DataSet::State::Inactive) ds.post();
    QStringList terms;
    if (ds.active()) {
        ds.fetchAll();
        for (int row = 0; row < ds.fetchedCount(); ++row) {
            if (ds.valueAt(row, ds.fieldIndex(QStringLiteral("WYBOR"))).toInt() != 1) continue;
            const QString column = synthetic ? QStringLiteral("K_SYNT") : QStringLiteral("KONTO");
            const QString term = (synthetic ? QStringLiteral("k_SYNT=") : QStringLiteral("konto=")) +
                                 SqlTextLiteral(ds.valueAt(row, ds.fieldIndex(column)).toString().trimmed());
            // Several accounts can share one synthetic account: ticking 201-1 and 201-2 gives a
            // single k_SYNT='201' term.
            if (!terms.contains(term)) terms << term;
        }
    }
    // The terms are already copied as text, so the ticks can go now. The dataset is closed
    // afterwards, and a second call without reopening it returns nothing.
    Abandon();
    if (terms.isEmpty()) return std::nullopt;
    return u'(' + terms.join(QStringLiteral(" OR ")) + u')';
}

void AccountTickList::Abandon() {
    // The dataset is closed before the transaction it reads through is rolled back. The active
    // check lets this run again, as it does when the destructor follows TickedCondition.
    d_->ds.close();
    if (d_->tr.active()) d_->tr.rollback();
}

} // namespace ledger_reports
