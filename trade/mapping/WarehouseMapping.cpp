/*
 * Keeps three editable warehouse tables and a read-only list of invoice corrections, with one more
 * list for the pickers. The constructor derives the insert, update and delete statements of the
 * editable tables from kTables; openEdited reads them, limited to the current period except for
 * the cost centres. Pending edits are posted before those tables are closed or filtered again. The
 * corrections keep their last opened statement and its values, which lets a sort replace the order
 * and retain the filter. The corrections and the pick list are closed before either is opened.
 */
#include "trade/mapping/WarehouseMapping.h"

#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

namespace trade::mapping {

namespace {

struct Table {
    const char* name;
    const char* columns; // every column the window keeps, in their order
    const char* key;     // the key's columns, matched by their old values
};

// Indexed by Tab, so the order must follow the enum's first three values. Corrections has no entry
// here and must not reach code that reads this table.
const Table kTables[3] = {
    {"HDMPK", "MPKHD,NMPKPL,NMPKUS,GRFUN,GRFUNPL,GRFUNUS,GRORG,GRORGPL,GRORGUS", "MPKHD"},
    {"HDKON", "ROKMC,KONTO,SEG1,SEG2,SEG3,SEG4,OPIS_PL,OPIS_US,OTW_ANAL,POZABIL,TYP_KON", "ROKMC,KONTO"},
    {"KONTHD", "ROKMC,KONTO,KONTOHD,NAZWAHD,MPKHD,NMPKPL,SUMAN,DZIEL,WSK", "ROKMC,KONTO"},
};

// The aliases M and K are relied on by QualifiedCorrectionCondition and SortCorrections, which put
// them before field names.
const QString kCorrections = QStringLiteral(
    "Select "
    "M.KOD,K.NAZWA,M.PLATNIK,M.KOREKTA,M.FAKTURA,M.DATAK,M.DATAF,M.NETTOK,M.BRUTTOK,M.NETTOF,M.BRUTTOF,"
    "M.OPERATOR from KORFAMK M LEFT JOIN KARTOD K ON M.KOD=K.KOD ");
const QString kCorrectionsOrder = QStringLiteral("ORDER BY M.KOD,M.DATAK");

// For "ROKMC,KONTO" with the prefix ":" and the separator "," this gives ":ROKMC,:KONTO".
QString joined(const char* columns, const QString& prefix, const QString& separator) {
    QStringList out;
    for (const QString& c : QString::fromLatin1(columns).split(u','))
        out << prefix + c;
    return out.join(separator);
}

// For HDKON this gives "ROKMC=:OLD_ROKMC AND KONTO=:OLD_KONTO". Matching by the old values lets an
// edit change the key itself, since the row is still found under its former key.
QString keyCondition(const Table& t) {
    QStringList out;
    for (const QString& c : QString::fromLatin1(t.key).split(u','))
        out << c + QStringLiteral("=:OLD_") + c;
    return out.join(QStringLiteral(" AND "));
}

// The accounts without a condition give "Select * from HDKON Where ROKMC=:ROKMC ORDER BY KONTO"; a
// condition is added after the period with AND. The cost centres have no period, so with no
// condition they get no Where at all.
QString selectOf(Tab tab, const QString& condition, const QString& order) {
    const QString name = QString::fromLatin1(kTables[int(tab)].name);
    QString sql = QStringLiteral("Select * from ") + name;
    QStringList where;
    if (tab != Tab::CostCentres) where << QStringLiteral("ROKMC=:ROKMC");
    if (!condition.isEmpty()) where << condition;
    if (!where.isEmpty()) sql += QStringLiteral(" Where ") + where.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY ") +
           (order.isEmpty() ? QString::fromLatin1(tab == Tab::CostCentres ? "MPKHD" : "KONTO") : order);
}

// The field of a list named as the statement may write it: one of the
// list's own fields, else nothing.
QString fieldOf(const data::DataSet& ds, const QString& field) {
    const int i = ds.fieldIndex(field);
    if (i < 0) return {};
    // A column name cannot be bound as a parameter and goes into the statement's text, so it is
    // taken from the list's own field and not from the caller's string.
    const QString name = ds.field(i).name.toUpper();
    return fb::isPlainIdentifier(name) ? name : QString();
}

} // namespace

// KOD, for one, exists in both joined tables and would be ambiguous without a prefix. The prefix
// has to go inside the function call: "UPPER(NAZWA)" becomes "UPPER(K.NAZWA)", whereas a condition
// beginning with its field simply gets "M." in front.
QString QualifiedCorrectionCondition(const QString& condition, const QString& field) {
    if (condition.isEmpty()) return condition;
    const QString upper = QStringLiteral("UPPER(");
    if (!condition.startsWith(upper)) return QStringLiteral("M.") + condition;
    const QString table = field.compare(QStringLiteral("NAZWA"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("K.")
                              : QStringLiteral("M.");
    return upper + table + condition.mid(upper.size());
}

// The fourth list, the corrections, gets a database but no write statements. The corrections'
// statement is filled from the start, so its last line, which SortCorrections replaces, exists
// before any opening.
MappingTables::MappingTables(fb::Database& db) : db_(db), corrections_{kCorrections, kCorrectionsOrder} {
    for (data::OwnedList& l : lists_)
        l.setDatabase(db_);
    pick_.setDatabase(db_);
    for (int i = 0; i < 3; ++i) {
        const Table& t = kTables[i];
        data::DataSet& ds = lists_[i].dataSet();
        const QString name = QString::fromLatin1(t.name);
        ds.setInsertSql(QStringLiteral("insert into ") + name + u'(' + QString::fromLatin1(t.columns) +
                        QStringLiteral(") values (") +
                        joined(t.columns, QStringLiteral(":"), QStringLiteral(",")) + u')');
        // The update sets all columns, the key's included, to the new values, while its condition
        // uses the old ones.
        QStringList sets;
        for (const QString& c : QString::fromLatin1(t.columns).split(u','))
            sets << c + QStringLiteral("=:") + c;
        ds.setModifySql(QStringLiteral("update ") + name + QStringLiteral(" set ") + sets.join(u',') +
                        QStringLiteral(" where ") + keyCondition(t));
        ds.setDeleteSql(QStringLiteral("delete from ") + name + QStringLiteral(" where ") + keyCondition(t));
        // The lists read in their read-only transactions; each row posted or
        // deleted is written and committed at once.
        ds.setRowWriter(core::SavedEdits(db_));
        // A new row of a period's list belongs to the period; a new map row
        // neither sums nor splits.
        if (i > 0)
            QObject::connect(&ds, &data::DataSet::stateChanged, &ds, [this, &ds, i] {
                // Acts only on a row being inserted whose period is still empty, so a period
                // already given is kept. The period is read when the row is inserted, not when the
                // signal is connected.
                if (ds.state() != data::DataSet::State::Insert || !ds.value(QStringLiteral("ROKMC")).isNull())
                    return;
                ds.setValue(QStringLiteral("ROKMC"), period_);
                if (i == int(Tab::Map)) {
                    ds.setValue(QStringLiteral("SUMAN"), QStringLiteral("0"));
                    ds.setValue(QStringLiteral("DZIEL"), QStringLiteral("0"));
                    ds.setValue(QStringLiteral("WSK"), 0);
                }
            });
    }
}

// Close posts pending edits and may throw, and an exception leaving a destructor would end the
// program. A caller that has to learn of a failed post must call Close itself beforehand.
MappingTables::~MappingTables() {
    try {
        Close();
    } catch (...) {
    }
}

// Any state other than Browse means a row is still being edited or inserted. An exception from a
// post goes to the caller and leaves the remaining tables unposted.
void MappingTables::postEdited() {
    for (int i = 0; i < 3; ++i) {
        data::DataSet& ds = lists_[i].dataSet();
        if (ds.active() && ds.state() != data::DataSet::State::Browse) ds.post();
    }
}

// The period is bound under the same test by which selectOf writes :ROKMC; the two must change
// together. The values must be those of the parameters named in the condition.
void MappingTables::openEdited(Tab tab, const QString& condition, const QString& order,
                               const data::OwnedList::Params& values) {
    data::OwnedList::Params params;
    if (tab != Tab::CostCentres) params.append({QStringLiteral("ROKMC"), period_});
    params += values;
    data::OwnedList& l = lists_[int(tab)];
    l.openOrThrow(selectOf(tab, condition, order), params);
    core::FormatFields(l.dataSet());
}

void MappingTables::Open(const QString& period) {
    // Comes before the period changes, so rows still being edited are posted under the period they
    // were opened for.
    Close();
    period_ = period;
    for (Tab tab : {Tab::CostCentres, Tab::Accounts, Tab::Map})
        openEdited(tab);
}

// Posting comes first, so if it throws no table has been closed and the edited row is still there.
// The corrections and the pick list are left as they are.
void MappingTables::Close() {
    postEdited();
    for (int i = 0; i < 3; ++i)
        lists_[i].close();
}

void MappingTables::closeReading() {
    lists_[int(Tab::Corrections)].close();
    pick_.close();
}

void MappingTables::openCorrections(const QStringList& sql, const data::OwnedList::Params& values) {
    closeReading();
    data::OwnedList& l = lists_[int(Tab::Corrections)];
    l.openOrThrow(sql.join(u'\n'), values);
    // Remembered only after the opening succeeded, so a statement the database rejected is not
    // what a later sort builds on.
    corrections_ = sql;
    correctionValues_ = values;
    core::FormatFields(l.dataSet());
}

void MappingTables::OpenCorrections() {
    openCorrections({kCorrections, kCorrectionsOrder});
}

void MappingTables::ReopenFiltered(Tab tab, const QString& field, const QString& text) {
    data::DataSet& ds = list(tab);
    // The name and the field's kind are read while the list is still as it was, before any
    // reopening. An unknown field leaves the filter empty, which gives the whole list in its
    // default order.
    const QString name = fieldOf(ds, field);
    data::FieldFilter filter;
    if (!name.isEmpty())
        filter = data::BuildFieldFilter(name, ds.field(ds.fieldIndex(name)).kind, text, QStringLiteral("="));
    if (tab == Tab::Corrections) {
        try {
            // The Where goes on a line of its own between the select and the order, so the order
            // remains the last line. Filtering returns the corrections to customer and date order,
            // whatever sort was in use.
            openCorrections(filter.isEmpty()
                                ? QStringList{kCorrections, kCorrectionsOrder}
                                : QStringList{kCorrections,
                                              QStringLiteral("Where ") +
                                                  QualifiedCorrectionCondition(filter.condition, name),
                                              kCorrectionsOrder},
                            filter.params);
        } catch (const fb::Error&) {
            // Statement and values are reset together, because the values belong to parameters of
            // the Where line being dropped.
            corrections_ = QStringList{kCorrections, kCorrectionsOrder};
            correctionValues_.clear();
        }
        return;
    }
    // Posts all three editable tables, not only the one being filtered.
    postEdited();
    openEdited(tab, filter.condition, name, filter.params);
}

void MappingTables::SortCorrections(const QString& field) {
    data::DataSet& ds = Corrections();
    const QString name = fieldOf(ds, field);
    if (name.isEmpty()) return;
    // A new field starts ascending and the same field again turns the direction: NAZWA twice gives
    // "ORDER BY K.NAZWA" and then "ORDER BY K.NAZWA DESC".
    descending_ = name == sortField_ ? !descending_ : false;
    sortField_ = name;
    const QString qualified =
        (name == QStringLiteral("NAZWA") ? QStringLiteral("K.") : QStringLiteral("M.")) + name;
    QStringList sql = corrections_;
    // Only the last line is replaced, in a copy, so a Where line stays and still matches the
    // stored values.
    sql.last() =
        QStringLiteral("ORDER BY ") + qualified + (descending_ ? QStringLiteral(" DESC") : QString());
    openCorrections(sql, correctionValues_);
}

void MappingTables::OpenLedgerAccountPick(const QString& year, const QString& typed) {
    // The ledger accounts are in a table per year, so the year becomes part of the table's name
    // and is checked instead of bound. This is done before closeReading, so an exception here
    // leaves the list on show open.
    const QString table = core::checkedIdentifier(QStringLiteral("KONTA") +
                                                  core::checkedYear(db_, year, QStringLiteral("KONTA")));
    closeReading();
    pick_.openOrThrow(QStringLiteral("Select KONTO,NAZWA from ") + table +
                      QStringLiteral("\nOrder by KONTO"));
    // With a partial key, typing "401" goes to an account that begins with 401.
    pick_.dataSet().locate(QStringLiteral("KONTO"), {typed.trimmed()},
                           data::LocateOptions{.caseInsensitive = true, .partialKey = true});
}

// Offers only the accounts of the period last opened, so Open has to come first.
void MappingTables::OpenWarehouseAccountPick(const QString& typed) {
    closeReading();
    pick_.openOrThrow(QStringLiteral("Select KONTO,OPIS_PL from HDKON WHERE ROKMC=:ROKMC\nOrder by KONTO"),
                      {{QStringLiteral("ROKMC"), period_}});
    pick_.dataSet().locate(QStringLiteral("KONTO"), {typed.trimmed()},
                           data::LocateOptions{.caseInsensitive = true, .partialKey = true});
}

void MappingTables::OpenCostCentrePick(const QString& typed) {
    closeReading();
    pick_.openOrThrow(QStringLiteral("Select MPKHD,NMPKPL from HDMPK\nOrder by MPKHD"));
    // MPKHD is looked up as a whole number, so the match is exact and not by its beginning. Text
    // that is not a number skips the search and the list simply stays open.
    bool ok = false;
    const int code = typed.trimmed().toInt(&ok);
    if (ok) pick_.dataSet().locate(QStringLiteral("MPKHD"), {code});
}

} // namespace trade::mapping
