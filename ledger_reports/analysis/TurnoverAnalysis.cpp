/*
 * Builds one grouped SELECT over a year's ledger table from the operator's criteria and layout,
 * runs it and hands the rows on for totals and a grid. RunAnalysis checks the year, has
 * AnalysisStatement write the text and parameters, passes the free condition through its check,
 * and then collects names, types and rows into a Result. TotalsOf and FillResultDataSet work on
 * that Result alone, without the database. Names from the layout reach the SQL by way of the lists
 * in SourceFields and AmountCaptions, while dates, registers and accounts are bound. ChoiceList
 * stands apart and keeps its own transaction open for as long as it lives.
 */
#include "ledger_reports/analysis/TurnoverAnalysis.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "ledger_reports/turnover/RowGrouping.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/report/DataSource.h"

#include <stdexcept>

namespace ledger_reports::analysis {

namespace {

// What the change log names the analysis's statements by.
const QString kOperation = QStringLiteral("AnalizaObrFk");

// The source columns as the lines give them: the ledger's NUMPOFAK is NR_PZ,
// the names are looked up beside each line.
QString sourceColumn(const QString& field, const QString& year) {
    // A subselect gives NULL when no name is found, where an inner join would drop the ledger line
    // and change the sums. The alias f must match the one AnalysisStatement gives the ledger
    // table.
    if (field == u"NAZWAKONTA")
        return QStringLiteral("(SELECT m.NAZWA FROM FKMIES%1 m WHERE m.KONTO=f.KONTO AND m.ROKMC=f.ROKMC) "
                              "AS NAZWAKONTA")
            .arg(year);
    if (field == u"NAZWAREJ")
        return QStringLiteral("(SELECT r.NAZWA FROM REJESTRY r WHERE r.REJ=f.REJ) AS NAZWAREJ");
    if (field == u"NR_PZ") return QStringLiteral("f.NUMPOFAK AS NR_PZ");
    return QStringLiteral("f.") + field;
}

// Layout names go into the SQL as text, so this comparison with a fixed list is what keeps other
// text out. The allowed names must be upper-case, as the tested name is.
QString checkedName(const QString& name, const QStringList& allowed) {
    const QString n = name.trimmed().toUpper();
    if (!allowed.contains(n))
        throw std::invalid_argument(("not a field of the analysis: " + name).toStdString());
    return n;
}

QStringList upper(const QStringList& l) {
    QStringList out;
    for (const QString& s : l)
        out << s.toUpper();
    return out;
}

// The sort key's items: a field of the analysis or a summed amount, each
// optionally followed by ASC or DESC.
QString checkedOrder(const QString& order) {
    QStringList allowed = SourceFields();
    allowed << upper(AmountCaptions());
    QStringList out;
    // Empty parts are kept on purpose, so "REJ,,KONTO" throws instead of being quietly mended.
    // "rej, konto  desc" comes out as "REJ,KONTO DESC".
    for (const QString& item : order.split(u',')) {
        const QStringList words = item.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2)
            throw std::invalid_argument("not a sort item of the analysis");
        QString piece = checkedName(words[0], allowed);
        if (words.size() == 2) {
            const QString dir = words[1].toUpper();
            if (dir != u"ASC" && dir != u"DESC") throw std::invalid_argument("not a sort direction");
            piece += u' ' + dir;
        }
        out << piece;
    }
    return out.join(u',');
}

} // namespace

const QStringList& SourceFields() {
    static const QStringList fields = {
        QStringLiteral("REJ"),          QStringLiteral("NAZWAREJ"),    QStringLiteral("LP_REJ"),
        QStringLiteral("KONTO"),        QStringLiteral("NAZWAKONTA"),  QStringLiteral("DATA"),
        QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATA_WPLYWU"), QStringLiteral("NR_DOWODU"),
        QStringLiteral("KOD"),          QStringLiteral("NUMFAK"),      QStringLiteral("NR_DOK"),
        QStringLiteral("NR_PZ"),        QStringLiteral("TRESC"),       QStringLiteral("TERM_ZAPL"),
        QStringLiteral("ROKMC"),        QStringLiteral("OPERATOR"),    QStringLiteral("KSIEGOWANE"),
        QStringLiteral("ROBR")};
    return fields;
}

const QStringList& AmountCaptions() {
    static const QStringList captions = {QStringLiteral("Kwota_WN"), QStringLiteral("Kwota_Ma")};
    return captions;
}

std::optional<QString> LayoutRefusal(const Layout& layout) {
    if (layout.fields.isEmpty()) return QStringLiteral("Nie wybrano pól do prezentacji");
    if (layout.sums.isEmpty()) return QStringLiteral("Nie wybrano pól do sumowania");
    return std::nullopt;
}

QString WrongCriterionText() {
    return QStringLiteral("Błędnie sformułowane kryterium wyboru");
}

QString WrongCriterionCaption() {
    return QStringLiteral("Błędne kryterium");
}

QString ConditionAsRun(const QString& typed) {
    QString c = typed.trimmed();
    // In SQL text "?" marks a positional parameter, while "_" is LIKE's sign for one character:
    // KONTO LIKE '40?' runs as KONTO LIKE '40_'.
    c.replace(u'?', u'_');
    return c;
}

QString SortOrder(const Layout& layout) {
    const QString levels = layout.levels.join(u',');
    const QString key = layout.sortKey.trimmed();
    if (!levels.isEmpty() && !key.isEmpty()) return levels + u',' + key;
    return levels.isEmpty() ? key : levels;
}

Statement AnalysisStatement(const QString& year, const Criteria& c, const Layout& layout) {
    core::checkedIdentifier(QStringLiteral("FK_") + year);
    QStringList fields;
    for (const QString& f : layout.fields)
        fields << checkedName(f, SourceFields());
    // Called for the exception alone; the levels reach the text later, through SortOrder and
    // checkedOrder.
    for (const QString& l : layout.levels)
        checkedName(l, SourceFields());
    QStringList sums;
    for (const QString& s : layout.sums) {
        // An unknown name has index -1, for which value() gives an empty string, and that leads to
        // the throw. "kwota_ma" finds index 1 and becomes SUM(KWOTA_MA) AS Kwota_Ma.
        const QString caption =
            AmountCaptions().value(upper(AmountCaptions()).indexOf(s.trimmed().toUpper()));
        if (caption.isEmpty()) throw std::invalid_argument("not an amount of the analysis");
        sums << QStringLiteral("SUM(%1) AS %2").arg(caption.toUpper(), caption);
    }
    const QString order = SortOrder(layout);

    Statement st;
    QStringList inner;
    // Only the columns the result names: a name is looked up only when shown.
    QStringList levels;
    for (const QString& l : layout.levels)
        levels << l.trimmed().toUpper();
    // Going through the offered fields puts a column in the derived table once, even when it is
    // both a shown field and a level; a repeated name there would be ambiguous outside.
    for (const QString& f : SourceFields())
        if (fields.contains(f) || levels.contains(f)) inner << sourceColumn(f, year);
    inner << QStringLiteral("f.KWOTA_WN") << QStringLiteral("f.KWOTA_MA");
    QString where = QStringLiteral(" WHERE f.DATA>=:D1 AND f.DATA<=:D2 AND f.TYP_FK='1'");
    st.params << qMakePair(QStringLiteral("D1"), fb::Value(c.from))
              << qMakePair(QStringLiteral("D2"), fb::Value(c.to));
    // An empty choice adds no condition, so every register is taken. Registers 3 and 7 give
    // (f.REJ=:R0 OR f.REJ=:R1); the parentheses are needed because AND binds tighter than OR.
    if (c.chosenRegisters) {
        QStringList ors;
        for (int i = 0; i < c.registers.size(); ++i) {
            const QString p = QStringLiteral("R%1").arg(i);
            ors << QStringLiteral("f.REJ=:") + p;
            st.params << qMakePair(p, fb::Value(c.registers[i]));
        }
        if (!ors.isEmpty()) where += QStringLiteral("\n AND (") + ors.join(QStringLiteral(" OR ")) + u')';
    }
    if (c.accounts == Criteria::Accounts::Chosen && !c.chosenAccounts.isEmpty()) {
        QStringList ors;
        for (int i = 0; i < c.chosenAccounts.size(); ++i) {
            const QString p = QStringLiteral("K%1").arg(i);
            ors << QStringLiteral("f.KONTO=:") + p;
            st.params << qMakePair(p, fb::Value(c.chosenAccounts[i]));
        }
        where += QStringLiteral("\n AND (") + ors.join(QStringLiteral(" OR ")) + u')';
    }
    if (c.accounts == Criteria::Accounts::Range && !c.rangeFrom.isEmpty()) {
        where += QStringLiteral("\n AND ( f.KONTO>=:KOD AND f.KONTO<=:KDO)");
        st.params << qMakePair(QStringLiteral("KOD"), fb::Value(c.rangeFrom))
                  << qMakePair(QStringLiteral("KDO"), fb::Value(c.rangeTo));
    }
    // The parentheses keep an OR in the typed text from lifting the date, register and account
    // limits. It sits in the inner WHERE, so it filters ledger lines before grouping and can't see
    // aliases such as NR_PZ.
    const QString condition = ConditionAsRun(c.condition);
    // The line break ends a line comment of the condition before the parenthesis.
    if (!condition.isEmpty()) where += QStringLiteral("\n AND (") + condition + QStringLiteral("\n)");

    const QString list = fields.join(u',');
    st.sql = QStringLiteral("SELECT ") + list + u',' + sums.join(QStringLiteral(", ")) +
             QStringLiteral("\nFROM (SELECT ") + inner.join(u',') + QStringLiteral("\n FROM FK_") + year +
             QStringLiteral(" f") + where + QStringLiteral(")\nGROUP BY ") + list;
    // An empty order has to be skipped here, since checkedOrder would see one empty item and
    // throw.
    if (!order.isEmpty()) st.sql += QStringLiteral("\nORDER BY ") + checkedOrder(order);
    return st;
}

std::optional<Result> RunAnalysis(core::TdmBazaFB& dm, const Criteria& criteria, const Layout& layout) {
    fb::Database& db = dm.IBDatabaseZORV();
    Statement st;
    try {
        const QString year = core::checkedYear(db, core::GetActiveYear());
        // The name lookup for NAZWAKONTA reads the year's FKMIES table, so that table is checked
        // along with the ledger's.
        core::checkedYear(db, year, QStringLiteral("FKMIES"));
        st = AnalysisStatement(year, criteria, layout);
    } catch (const std::invalid_argument&) {
        core::interaction().message(WrongCriterionText(), WrongCriterionCaption(), core::MsgIcon::Error);
        return std::nullopt;
    }
    const QString condition = ConditionAsRun(criteria.condition);
    if (!condition.isEmpty() && core::RefusedTypedCondition(dm, kOperation, st.sql, condition))
        return std::nullopt;
    Result out;
    const bool ran = core::RunTypedStatement(
        dm, kOperation, st.sql, st.params,
        [&](fb::Query& q) {
            // Columns are taken before the first row is read, so a result without rows still has
            // its names and types. If the run fails, whatever was gathered is dropped.
            for (int i = 0; i < q.fieldCount(); ++i) {
                out.names << q.fieldInfo(i).name;
                out.types.push_back(report::QueryDataSource::typeOf(fb::columnKind(q.fieldInfo(i))));
            }
            for (; !q.eof(); q.next())
                out.rows.push_back(q.row());
        },
        WrongCriterionText(), WrongCriterionCaption());
    if (!ran) return std::nullopt;
    return out;
}

Totals TotalsOf(const Result& result) {
    Totals t;
    const int wn = result.index(QStringLiteral("KWOTA_WN"));
    const int ma = result.index(QStringLiteral("KWOTA_MA"));
    // An amount that isn't in the result stays empty, which differs from a column that is there
    // but has no rows: that one answers the starting core::Money().
    if (wn >= 0) t.debit = core::Money();
    if (ma >= 0) t.credit = core::Money();
    for (size_t r = 0; r < result.rows.size(); ++r) {
        if (wn >= 0) *t.debit += result.money(r, QStringLiteral("KWOTA_WN"));
        if (ma >= 0) *t.credit += result.money(r, QStringLiteral("KWOTA_MA"));
    }
    return t;
}

} // namespace ledger_reports::analysis

namespace ledger_reports::analysis {

// Members are destroyed in reverse order, so the dataset goes before the transaction it reads
// through.
struct ChoiceList::Impl {
    fb::Database& db;
    fb::Transaction tr;
    data::DataSet ds;
    explicit Impl(fb::Database& d) : db(d), tr(d, fb::ReadOnlyOptions()) {}
};

ChoiceList::ChoiceList(Kind kind) : d_(std::make_unique<Impl>(core::dmBazaFB().IBDatabaseZORV())) {
    // The transaction has to be started first: the year check and the dataset's query both run in
    // it.
    d_->tr.start();
    d_->ds.setDatabase(&d_->db, &d_->tr);
    if (kind == Kind::Registers) {
        d_->ds.setSql(QStringLiteral("SELECT REJ, NAZWA FROM REJESTRY ORDER BY REJ"));
    } else {
        const QString year =
            core::checkedYear(d_->db, d_->tr, core::GetActiveYear(), QStringLiteral("KONTA"));
        d_->ds.setSql(QStringLiteral("SELECT KONTO, NAZWA FROM KONTA") + year +
                      QStringLiteral(" ORDER BY KONTO"));
    }
    d_->ds.open();
}

ChoiceList::~ChoiceList() {
    // The dataset is closed before its transaction ends. The transaction is read-only, so a
    // rollback loses nothing.
    d_->ds.close();
    if (d_->tr.active()) d_->tr.rollback();
}

data::DataSet& ChoiceList::dataSet() {
    return d_->ds;
}

void FillResultDataSet(data::DataSet& ds, const Result& result) {
    // Values are matched to columns by position, so a row must hold them in the order of
    // result.names.
    RowTable t;
    t.columns = result.names;
    for (const auto& row : result.rows)
        t.rows.push_back(QList<fb::Value>(row.begin(), row.end()));
    FillDataSet(ds, t);
    core::FormatFields(ds);
}

} // namespace ledger_reports::analysis
