// The indicator definitions, their computation and the lists of the indicator windows.
#include "statements/indicators/Indicators.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/db/SqlNames.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "platform/data/DataSet.h"
#include "platform/db/Binding.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Statements.h"

#include <QHash>
#include <QUuid>
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace statements::indicators {

namespace {

// The scalar columns have to be in the select. The four text columns are looked up by index first
// and stay empty in the result when absent, so one reader serves the select without blobs, the one
// for computing and the one for editing.
Definition definitionOf(const fb::Query& q) {
    Definition d;
    auto text = [&q](const char* name) { return q.field(QString::fromLatin1(name)).toString(); };
    auto number = [&q](const char* name) {
        return static_cast<int>(q.field(QString::fromLatin1(name)).toInt());
    };
    d.key = number("KLUCZ");
    d.group = text("GRUPA").trimmed();
    d.lp = number("LP");
    d.id = text("ID").trimmed();
    d.opis = text("OPIS").trimmed();
    d.typ = number("TYP");
    d.metoda = number("METODA");
    d.kolejnosc = number("KOLEJNOSC");
    d.okres = number("OKRES");
    if (q.fieldIndex(QStringLiteral("FORMULA")) >= 0) d.formula = text("FORMULA");
    if (q.fieldIndex(QStringLiteral("WARUNEK")) >= 0) d.warunek = text("WARUNEK");
    if (q.fieldIndex(QStringLiteral("UWAGI")) >= 0) d.uwagi = text("UWAGI");
    if (q.fieldIndex(QStringLiteral("TXT_PROC")) >= 0) d.txtProc = text("TXT_PROC");
    return d;
}

const QString kComputedColumns =
    QStringLiteral("KLUCZ,GRUPA,LP,ID,OPIS,TYP,METODA,KOLEJNOSC,OKRES,FORMULA,WARUNEK");
// Carries the FROM clause and a closing blank, so a reader appends just its WHERE. It is built
// from kComputedColumns, which therefore has to be defined above it.
const QString kColumns = kComputedColumns + QStringLiteral(",UWAGI,TXT_PROC FROM LWFK ");

} // namespace

namespace {

// Reading a text blob costs the server more than the rest of a definition's
// row, and a group is computed month after month with unchanged formulas.
// The formula and the condition are kept per row version: a row changed by
// any workstation has a new version and is read again. Versions are numbers
// of the database's transactions, and copies of one database share them, so
// they are kept per connection, which a session variable of our own names.
struct MemoTexts {
    // The RDB$RECORD_VERSION read together with the two texts; they may be used only while the row
    // still reports this number.
    qint64 version = 0;
    QString formula;
    QString warunek;
};
// Connection name, then KLUCZ, then the texts. The cache is shared by the whole process, so
// byConnection may be touched only while lock is held.
struct MemoCache {
    std::mutex lock;
    QHash<QString, QHash<int, MemoTexts>> byConnection;
};
// A local static is built on the first call, and the language makes that first call thread-proof.
MemoCache& memoCache() {
    static MemoCache cache;
    return cache;
}

// Joined into the SQL between apostrophes, so the name must not contain one.
const QString kSessionKey = QStringLiteral("ZORV_WSK_DEFINICJE");
const QString kScalarColumns = QStringLiteral("KLUCZ,GRUPA,LP,ID,OPIS,TYP,METODA,KOLEJNOSC,OKRES");

// Reads the version and the texts in one select, so that a memo never pairs the texts of one row
// version with the number of another. The rows come in no particular order; the caller sorts them.
QList<Definition> readWholeRows(fb::Database& db, fb::Transaction& tr, const QString& group,
                                QHash<int, MemoTexts>& memos) {
    QList<Definition> out;
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT ") + kComputedColumns +
             QStringLiteral(",RDB$RECORD_VERSION AS WERSJA FROM LWFK WHERE GRUPA=:GRUPA"));
    q.setParam(QStringLiteral("GRUPA"), group);
    q.open();
    for (; !q.eof(); q.next()) {
        out << definitionOf(q);
        memos.insert(out.back().key,
                     {q.field(QStringLiteral("WERSJA")).toInt(), out.back().formula, out.back().warunek});
    }
    q.close();
    return out;
}

} // namespace

// First reads the group without its blobs and fills the texts from the cache. If one row has no
// memo or another version, the whole group is read again with its texts: in a group of 40 rows
// with one changed, all 40. Both reads run in the caller's transaction, and the result is sorted
// by method, LP, order and key.
QList<Definition> ReadDefinitions(fb::Database& db, fb::Transaction& tr, const QString& group) {
    QList<Definition> out;
    QString connection;
    // Stays true for a group without rows, which then returns an empty list with no second read.
    bool complete = true;
    {
        fb::Query q(db, tr);
        // The connection's name comes back as a column of each row, which saves a query of its
        // own. It is null, read here as empty, until this connection has been given a name.
        q.setSql(QStringLiteral("SELECT ") + kScalarColumns +
                 QStringLiteral(",RDB$RECORD_VERSION AS WERSJA,RDB$GET_CONTEXT('USER_SESSION','") +
                 kSessionKey + QStringLiteral("') AS POLACZENIE FROM LWFK WHERE GRUPA=:GRUPA"));
        q.setParam(QStringLiteral("GRUPA"), group);
        q.open();
        // Held for the whole loop, because memos and memo point into the shared hash and an insert
        // by another thread could move its contents. The block ends before the second read, so the
        // mutex, which is not recursive, can be locked again there.
        std::lock_guard guard(memoCache().lock);
        for (; !q.eof(); q.next()) {
            connection = q.field(QStringLiteral("POLACZENIE")).toString();
            if (connection.isEmpty()) {
                complete = false;
                break;
            }
            Definition d = definitionOf(q);
            // A named connection may have no entry, since the cache is cleared when a new
            // connection is named. The operator then creates an empty one, the first row misses
            // and the group is read whole.
            const auto& memos = memoCache().byConnection[connection];
            const auto memo = memos.constFind(d.key);
            if (memo == memos.cend() || memo->version != q.field(QStringLiteral("WERSJA")).toInt()) {
                complete = false;
                break;
            }
            d.formula = memo->formula;
            d.warunek = memo->warunek;
            out << d;
        }
        q.close();
    }
    // Whatever the first loop had gathered is replaced as a whole, so no definition appears twice.
    if (!complete) {
        QHash<int, MemoTexts> memos;
        out = readWholeRows(db, tr, group, memos);
        // Taken only after the rows have been read, so other threads are not held up by the blobs.
        std::lock_guard guard(memoCache().lock);
        if (connection.isEmpty()) {
            // A connection new to the cache: what was kept for earlier ones is of no use.
            connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // A USER_SESSION variable belongs to the connection and outlasts this transaction, so
            // later calls on the same connection find the name again.
            fb::readRow(db, tr,
                        QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION','") + kSessionKey +
                            QStringLiteral("',:K) FROM RDB$DATABASE"),
                        {{QStringLiteral("K"), connection}});
            memoCache().byConnection.clear();
        }
        // An insert under a known key replaces the older version. The entry of a deleted row stays
        // until the next clearing, but lookups start from the rows the select returns and do not
        // reach it.
        auto& kept = memoCache().byConnection[connection];
        for (auto it = memos.cbegin(); it != memos.cend(); ++it)
            kept.insert(it.key(), it.value());
    }
    // Put in order here: the server sorting rows with text blobs copies
    // each blob first.
    std::sort(out.begin(), out.end(), [](const Definition& a, const Definition& b) {
        // The method comes first: method 1 with LP 20 stands before method 2 with LP 10. The key
        // settles rows equal in the other three, so that the order, and with it the blocks planned
        // from it, is the same on each run.
        return std::tie(a.metoda, a.lp, a.kolejnosc, a.key) < std::tie(b.metoda, b.lp, b.kolejnosc, b.key);
    });
    return out;
}

QList<Definition> ReadDefinitions(fb::Database& db, const QString& group) {
    QList<Definition> out;
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { out = ReadDefinitions(db, tr, group); }, fb::ReadOnlyOptions());
    return out;
}

// Reads the remarks and the procedure text too, which the group reader leaves out. An unknown key
// gives back a default Definition, not an error.
Definition ReadDefinition(fb::Database& db, int key) {
    Definition d;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT ") + kColumns + QStringLiteral("WHERE KLUCZ=:KLUCZ"));
        q.setParam(QStringLiteral("KLUCZ"), key);
        q.open();
        if (!q.eof()) d = definitionOf(q);
        q.close();
    });
    return d;
}

// Key 0 inserts and any other key updates; the key of the row is returned. A refused formula
// throws std::invalid_argument before a transaction is opened. TXT_PROC is not among the columns
// written, as SaveProcedureText stores it separately.
int SaveDefinition(fb::Database& db, const Definition& d) {
    const QString refusal = FormulaRefusal(d);
    if (!refusal.isEmpty()) throw std::invalid_argument(refusal.toStdString());
    int key = d.key;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // The parameters both statements share. The insert adds GRUPA and the update adds KLUCZ,
        // so an update leaves the row in the group it was created in.
        fb::Params p = {{QStringLiteral("LP"), d.lp},           {QStringLiteral("ID"), d.id},
                        {QStringLiteral("TYP"), d.typ},         {QStringLiteral("METODA"), d.metoda},
                        {QStringLiteral("OPIS"), d.opis},       {QStringLiteral("KOLEJNOSC"), d.kolejnosc},
                        {QStringLiteral("OKRES"), d.okres},     {QStringLiteral("FORMULA"), d.formula},
                        {QStringLiteral("WARUNEK"), d.warunek}, {QStringLiteral("UWAGI"), d.uwagi}};
        fb::Query q(db, tr);
        if (key == 0) {
            // The key the insert trigger drew, whatever other workstations inserted meanwhile.
            p.append({QStringLiteral("GRUPA"), d.group});
            q.setSql(
                QStringLiteral("INSERT INTO LWFK(GRUPA,LP,ID,TYP,METODA,OPIS,KOLEJNOSC,OKRES,FORMULA,WARUNEK,"
                               "UWAGI) VALUES(:GRUPA,:LP,:ID,:TYP,:METODA,:OPIS,:KOLEJNOSC,:OKRES,:FORMULA,"
                               ":WARUNEK,:UWAGI) RETURNING KLUCZ"));
            fb::bind(q, p);
            q.execute();
            // RETURNING puts the new key into field 0 once the insert has been executed.
            key = static_cast<int>(q.field(0).toInt());
        } else {
            p.append({QStringLiteral("KLUCZ"), key});
            q.setSql(QStringLiteral("UPDATE LWFK SET LP=:LP,ID=:ID,TYP=:TYP,METODA=:METODA,OPIS=:OPIS,"
                                    "KOLEJNOSC=:KOLEJNOSC,OKRES=:OKRES,FORMULA=:FORMULA,WARUNEK=:WARUNEK,"
                                    "UWAGI=:UWAGI WHERE KLUCZ=:KLUCZ"));
            fb::bind(q, p);
            q.execute();
        }
    });
    return key;
}

// Touches the one column and leaves the formula alone. The row still gets a new version, so the
// next ReadDefinitions reads its group whole once more.
void SaveProcedureText(fb::Database& db, int key, const QString& text) {
    fb::execute(db, QStringLiteral("UPDATE LWFK SET TXT_PROC=:TXT_PROC WHERE KLUCZ=:KLUCZ"),
                {{QStringLiteral("TXT_PROC"), text}, {QStringLiteral("KLUCZ"), key}});
}

// MAX without GROUP BY returns one row even for an empty group, so there the value is null and the
// row is not missing.
int HighestNumber(fb::Database& db, const QString& group) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT MAX(LP) FROM LWFK WHERE GRUPA=:GRUPA"),
                                 {{QStringLiteral("GRUPA"), group}});
    return row ? static_cast<int>(row->at(0).toInt()) : 0;
}

// Both bounds are exclusive: a span from 10 to 20 looks at LP 11 to 19.
int HighestNumberBetween(fb::Database& db, const QString& group, const ChildSpan& span) {
    const auto row = fb::readRow(
        db, QStringLiteral("SELECT MAX(LP) FROM LWFK WHERE GRUPA=:GRUPA AND LP>:LPMIN AND LP<:LPMAX"),
        {{QStringLiteral("GRUPA"), group},
         {QStringLiteral("LPMIN"), span.low},
         {QStringLiteral("LPMAX"), span.high}});
    return row ? static_cast<int>(row->at(0).toInt()) : 0;
}

// Returns the statement without running it. The key is an int, so it can be joined into the text
// without a parameter.
QString DeleteStatement(int key) {
    return QStringLiteral("DELETE FROM LWFK WHERE KLUCZ=") + QString::number(key);
}

// For a single month. The prepared statements go away with the local object, so a caller computing
// several months gains by keeping one GroupComputation and calling its Compute.
bool ComputeGroup(core::TdmBazaFB& dm, const QString& group, const QString& period) {
    GroupComputation computation(dm);
    return computation.Compute(group, period);
}

GroupComputation::GroupComputation(core::TdmBazaFB& dm) : dm_(dm) {}

// Defined here, where StatementCache is a complete type, as deleting it through the smart pointer
// needs.
GroupComputation::~GroupComputation() = default;

// Reads and checks the definitions, plans the blocks, logs their texts, then runs them in order
// and commits. A refused formula or a database error is shown to the user and gives false;
// exceptions of other types pass through to the caller.
bool GroupComputation::Compute(const QString& group, const QString& period) {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    fb::Database& db = dm_.IBDatabaseZORV();
    const QString logOperation = QStringLiteral("OBLICZ. WSKAŹNIKÓW");
    QString logText;
    // Closes the wait note before the message appears, and returns false so that a failing path
    // can end in one return statement.
    auto refuse = [&wait](const QString& text) {
        wait.close();
        core::interaction().message(text, {}, core::MsgIcon::Error);
        return false;
    };
    // One transaction reads the definitions, logs the text and runs it: a
    // failing block undoes the deletion and what the blocks before it wrote,
    // and one commit writes the values with their log.
    fb::Transaction tr(db);
    try {
        tr.start();
        const QList<Definition> definitions = ReadDefinitions(db, tr, group);
        // The whole group is checked before a block runs, so a refused formula leaves the stored
        // values as they were. The message names the first refused definition in sorted order.
        for (const Definition& d : definitions) {
            const QString refusal = FormulaRefusal(d);
            if (refusal.isEmpty()) continue;
            // Ended before the message, so that no transaction stays open while the user reads it.
            tr.end();
            return refuse(QStringLiteral("Wskaźnik ") + QString::number(d.lp) + u' ' + d.id + u'\n' +
                          refusal);
        }
        const std::vector<ComputeBlock> blocks = PlanBlocks(definitions, period);
        QStringList texts;
        for (const ComputeBlock& block : blocks)
            texts << block.text;
        // A run with the same texts in the same order, such as the next month of the same group,
        // goes on with the statements already prepared. The period and the group are parameters,
        // so a change in them alone needs no new statement.
        if (!statements_ || texts != blockTexts_) {
            // The blocks of the run before are of no further use.
            statements_ = std::make_unique<fb::StatementCache>(db);
            blockTexts_ = texts;
        }
        // Stands after the cache may have been replaced, since it refers to the current one. Being
        // local to the try block, it is gone before the catch below ends the transaction.
        fb::UseStatementCache cached(*statements_, tr);
        logText = QStringLiteral("GRUPA=") + group + QStringLiteral(" ROKMC=") + period;
        for (const QString& text : texts)
            logText += u'\n' + text;
        // Written in the same transaction as the values, so a failure takes this entry away with
        // them; the catch below writes it again.
        core::LogLongText(dm_, tr, logOperation, logText, 150);
        for (const ComputeBlock& block : blocks) {
            fb::Query& q = statements_->query(block.text);
            // Set by position: each planned text must have the period as its first parameter and
            // the group as its second.
            q.setParam(0, period);
            q.setParam(1, group);
            // A block without returned definitions is complete once executed. The others are
            // selects, whose values are stored by the insert further down.
            if (block.returned.isEmpty()) {
                q.execute();
                continue;
            }
            // One row per definition, in their order.
            QList<fb::Value> values;
            // The select is read to its end and closed before the first insert, so its rows are
            // not read while WSK_FK is being changed.
            q.open();
            for (; !q.eof(); q.next())
                values << q.field(0);
            q.close();
            fb::Query& insert =
                statements_->query(QStringLiteral("INSERT INTO WSK_FK(ROKMC,TYP,GRUPA,LP,ID,OPIS,KWOTA) "
                                                  "VALUES(:ROKMC,:TYP,:GRUPA,:LP,:ID,:OPIS,:KWOTA)"));
            // Value i belongs to definition i, so the select must return its rows in the order of
            // block.returned. The shorter list sets the limit: three definitions with two values
            // give two inserts.
            for (qsizetype i = 0; i < block.returned.size() && i < values.size(); ++i) {
                const Definition& d = block.returned.at(i);
                fb::bind(insert, {{QStringLiteral("ROKMC"), period},
                                  {QStringLiteral("TYP"), d.typ},
                                  {QStringLiteral("GRUPA"), group},
                                  {QStringLiteral("LP"), d.lp},
                                  {QStringLiteral("ID"), d.id},
                                  {QStringLiteral("OPIS"), d.opis},
                                  {QStringLiteral("KWOTA"), values.at(i)}});
                insert.execute();
            }
        }
        tr.commit();
        return true;
    } catch (const fb::Error& e) {
        tr.end();
        // The text that failed is logged all the same, on its own.
        try {
            // The text is still empty when the failure came before it was built, for instance
            // while reading the definitions. A second failure here is swallowed, so that the user
            // sees the first error.
            if (!logText.isEmpty()) core::LogLongText(dm_, logOperation, logText, 150);
        } catch (const fb::Error&) {
        }
        return refuse(e.text());
    }
}

// An unknown group gives an empty text.
QString GroupDescription(fb::Database& db, const QString& group) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT OPIS FROM GRWFK WHERE GRUPA=:GRUPA"),
                                 {{QStringLiteral("GRUPA"), group}});
    return row ? row->at(0).toString().trimmed() : QString();
}

QString IndicatorAmountText(const fb::Value& v) {
    return core::FormatAmountPadded(QStringLiteral("### ### ##0.00"), false, v.toDouble());
}

namespace {

// TreeParents gives the index of the parent row, -2 for a row to leave out, or another negative
// number for a row at the top. Those are row numbers, while TreeRow::parent is a position in the
// returned list, and nodeOfRow translates between them. With row 0 left out, row 1 becomes node 0,
// and a child of row 1 gets parent 0.
QList<TreeRow> treeOf(data::DataSet& ds, const std::function<QString()>& text, bool inTreeOnly) {
    QList<TreeRow> rows;
    QList<int> lps;
    // fetchedCount counts just the rows fetched so far, so the whole result is brought in first.
    ds.fetchAll();
    const int lpAt = ds.fieldIndex(QStringLiteral("LP"));
    for (int r = 0; r < ds.fetchedCount(); ++r)
        lps << static_cast<int>(ds.valueAt(r, lpAt).toInt());
    const std::vector<int> parents = TreeParents(lps);
    QList<int> nodeOfRow;
    for (int r = 0; r < lps.size(); ++r) {
        nodeOfRow << -1;
        const int parent = parents.at(static_cast<size_t>(r));
        // The row keeps its -1 in nodeOfRow, so a child of a row left out moves to the top level.
        // With inTreeOnly the numbers up to 9999 are left out as well.
        if (parent == -2 || (inTreeOnly && lps.at(r) <= 9999)) continue;
        // Both the key and text() read the current row, so the data set has to stand on row r
        // first.
        ds.moveTo(r);
        TreeRow row;
        row.lp = lps.at(r);
        row.key = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
        row.text = text();
        // Relies on parents standing before their children, as nodeOfRow is filled only up to the
        // current row.
        row.parent = parent < 0 ? -1 : nodeOfRow.at(parent);
        nodeOfRow.last() = static_cast<int>(rows.size());
        rows << row;
    }
    // The loop has moved the data set, so it is put back on its first row.
    ds.first();
    return rows;
}

} // namespace

// A node reads "[10000] ID OPIS", and rows numbered 9999 or lower do not appear.
QList<TreeRow> DefinitionTree(data::DataSet& ds) {
    return treeOf(
        ds,
        [&ds] {
            return u'[' + QString::number(ds.value(QStringLiteral("LP")).toInt()) + QStringLiteral("] ") +
                   ds.value(QStringLiteral("ID")).toString().trimmed() + u' ' +
                   ds.value(QStringLiteral("OPIS")).toString().trimmed();
        },
        true);
}

QList<TreeRow> ValueTree(data::DataSet& ds, bool withoutNumbers) {
    // The numbering decides whether there is a tree: a first LP of 10000 or 20000 builds one,
    // while 10100 or 5 returns an empty list, as does an empty data set. The data set is left on
    // its first row either way.
    ds.first();
    if (ds.eof() || ds.value(QStringLiteral("LP")).toInt() % 10000 != 0) return {};
    return treeOf(
        ds,
        [&ds, withoutNumbers] {
            QString t = withoutNumbers ? QString()
                                       : u'[' + QString::number(ds.value(QStringLiteral("LP")).toInt()) +
                                             QStringLiteral("] ");
            return t + ds.value(QStringLiteral("ID")).toString().trimmed() + u' ' +
                   ds.value(QStringLiteral("OPIS")).toString().trimmed() + QStringLiteral("  ") +
                   IndicatorAmountText(ds.value(QStringLiteral("KWOTA")));
        },
        false);
}

// Moves the data set to its first row as a side effect. False for an empty one.
bool FirstRowInTree(data::DataSet& ds) {
    ds.first();
    return !ds.eof() && ds.value(QStringLiteral("LP")).toInt() > 9999;
}

bool InstallScript(core::TdmBazaFB& dm, const QString& script) {
    // Anyone but an administrator gets false without a message, and nothing is logged or run.
    if (!core::g().IsAdministrator) return false;
    QString text = script;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // Logged before the run, so that the log has the text of a script that fails halfway too.
    core::LogLongText(dm, QStringLiteral("INSTALACJA PROCEDURY"), text);
    return dm.RunScriptStepwise(text);
}

// ---- lists ----

IndicatorList::IndicatorList(fb::Database& db) : db_(db), list_(db) {}

// The lines are joined by line breaks, so a clause needs no blank at its end to stay apart from
// the next.
void IndicatorList::openOn(const QStringList& sql, const QVariantMap& params) {
    list_.openOrThrow(sql.join(u'\n'), fb::paramsOf(params));
}

void IndicatorList::openDefinitions(const QString& group) {
    openOn({QStringLiteral("Select LP,ID,OPIS,GRUPA,KLUCZ from LWFK WHERE GRUPA=:GRUPA ORDER BY LP,ID")},
           {{QStringLiteral("GRUPA"), group}});
    // The key is selected for the code that acts on a row, and is hidden from the user.
    if (data::Field* f = list_.dataSet().findField(QStringLiteral("KLUCZ"))) f->visible = false;
}

void IndicatorList::openReferences(const QString& group) {
    // An empty group means the definitions of all groups in one list.
    if (group.isEmpty())
        openOn({QStringLiteral("Select GRUPA,LP,ID,OPIS FROM LWFK ORDER BY LP,ID")}, {});
    else
        openOn({QStringLiteral("Select GRUPA,LP,ID,OPIS FROM LWFK"), QStringLiteral("WHERE GRUPA=:GRUPA"),
                QStringLiteral("ORDER BY LP,ID")},
               {{QStringLiteral("GRUPA"), group}});
}

void IndicatorList::openValues(const QString& group, const QString& period, int typ) {
    // A typ of 0 lists the rows with TYP=0, and any other number those with TYP=1.
    openOn({QStringLiteral("Select ROKMC,LP,ID,OPIS,KWOTA,KLUCZ"),
            QStringLiteral(" from WSK_FK WHERE ROKMC=:ROKMC"),
            typ == 0 ? QStringLiteral("And TYP=0") : QStringLiteral("And TYP=1"),
            QStringLiteral("And GRUPA=:GRUPA"), QStringLiteral("Order by LP,ID")},
           {{QStringLiteral("ROKMC"), period}, {QStringLiteral("GRUPA"), group}});
    data::applyFieldFormats(list_.dataSet());
    if (data::Field* f = list_.dataSet().findField(QStringLiteral("KLUCZ"))) f->visible = false;
}

void IndicatorList::openGroups() {
    openOn({QStringLiteral("Select * from GRWFK ORDER BY GRUPA")}, {});
}

void IndicatorList::openChart(const QString& year) {
    // A table name cannot be a parameter, so the year becomes part of the SQL text and goes
    // through checkedYear first.
    const QString table = QStringLiteral("KONTA") + core::checkedYear(db_, year, QStringLiteral("KONTA"));
    openOn({QStringLiteral("Select KONTO,NAZWA FROM ") + table, QStringLiteral("ORDER BY KONTO")}, {});
}

void IndicatorList::openMonths(const QString& year) {
    // Periods are texts such as "2024.01", whose alphabetical order is that of time. There is no
    // upper bound, so the months of later years are listed too.
    openOn({QStringLiteral("Select Distinct ROKMC FROM WSK_FK WHERE ROKMC>=:ROKMC ORDER BY ROKMC")},
           {{QStringLiteral("ROKMC"), year + QStringLiteral(".01")}});
}

void IndicatorList::openTemplates() {
    openOn({QStringLiteral("Select NR,OPIS,KLUCZ From DWWFK "), QStringLiteral("Order by NR")}, {});
}

void IndicatorList::close() {
    list_.close();
}

// Builds one select with a summed column per month: "2024.01" and "2024.02" give KWOTA_01 from
// parameter M1 and KWOTA_02 from M2. The list needs at least one month, and no month number twice,
// because the column name leaves out the year.
MonthsStatement MonthsOfGroup(const QString& group, const QStringList& months) {
    MonthsStatement s;
    QStringList sums, names;
    for (int i = 0; i < months.size(); ++i) {
        const QString field = QStringLiteral("KWOTA_") + months.at(i).mid(5, 2);
        const QString param = QStringLiteral("M%1").arg(i + 1);
        // Each piece starts with its own comma, so it can follow the fixed columns directly. An
        // amount is cut to two places before it is added, and ELSE 0 makes a month without a value
        // show zero instead of null.
        sums << QStringLiteral(
                    ",CAST(SUM(CASE WHEN ROKMC=:%1 THEN CAST(KWOTA AS NUMERIC(12,2)) ELSE 0 END) AS "
                    "NUMERIC(15,2)) As %2")
                    .arg(param, field);
        names << QStringLiteral(":") + param;
        s.params.insert(param, months.at(i));
        s.amountFields << field;
    }
    s.params.insert(QStringLiteral("GRUPA"), group);
    // The description is part of the grouping, so an indicator whose OPIS differs between two
    // months comes out as two rows.
    s.sql << QStringLiteral("Select LP,ID,OPIS") << sums << QStringLiteral("FROM WSK_FK")
          << QStringLiteral("WHERE GRUPA=:GRUPA AND ROKMC IN (") + names.join(u',') + u')'
          << QStringLiteral("GROUP BY LP,ID,OPIS") << QStringLiteral("ORDER BY LP,ID");
    return s;
}

} // namespace statements::indicators
