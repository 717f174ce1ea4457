#include "trade/mapping/WarehouseMapping.h"

#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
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

const Table kTables[3] = {
    {"HDMPK", "MPKHD,NMPKPL,NMPKUS,GRFUN,GRFUNPL,GRFUNUS,GRORG,GRORGPL,GRORGUS", "MPKHD"},
    {"HDKON", "ROKMC,KONTO,SEG1,SEG2,SEG3,SEG4,OPIS_PL,OPIS_US,OTW_ANAL,POZABIL,TYP_KON", "ROKMC,KONTO"},
    {"KONTHD", "ROKMC,KONTO,KONTOHD,NAZWAHD,MPKHD,NMPKPL,SUMAN,DZIEL,WSK", "ROKMC,KONTO"},
};

const QString kCorrections = QStringLiteral(
    "Select "
    "M.KOD,K.NAZWA,M.PLATNIK,M.KOREKTA,M.FAKTURA,M.DATAK,M.DATAF,M.NETTOK,M.BRUTTOK,M.NETTOF,M.BRUTTOF,"
    "M.OPERATOR from KORFAMK M LEFT JOIN KARTOD K ON M.KOD=K.KOD ");
const QString kCorrectionsOrder = QStringLiteral("ORDER BY M.KOD,M.DATAK");

QString joined(const char* columns, const QString& prefix, const QString& separator) {
    QStringList out;
    for (const QString& c : QString::fromLatin1(columns).split(u','))
        out << prefix + c;
    return out.join(separator);
}

QString keyCondition(const Table& t) {
    QStringList out;
    for (const QString& c : QString::fromLatin1(t.key).split(u','))
        out << c + QStringLiteral("=:OLD_") + c;
    return out.join(QStringLiteral(" AND "));
}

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
    const QString name = ds.field(i).name.toUpper();
    return fb::isPlainIdentifier(name) ? name : QString();
}

} // namespace

QString QualifiedCorrectionCondition(const QString& condition, const QString& field) {
    if (condition.isEmpty()) return condition;
    const QString upper = QStringLiteral("UPPER(");
    if (!condition.startsWith(upper)) return QStringLiteral("M.") + condition;
    const QString table = field.compare(QStringLiteral("NAZWA"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("K.")
                              : QStringLiteral("M.");
    return upper + table + condition.mid(upper.size());
}

MappingTables::MappingTables(fb::Database& db)
    : db_(db), edits_(std::make_unique<fb::Transaction>(db)),
      reading_(std::make_unique<fb::Transaction>(db, fb::ReadOnlyOptions())),
      pick_(std::make_unique<data::DataSet>()) {
    for (int i = 0; i < 4; ++i)
        lists_[i] = std::make_unique<data::DataSet>();
    for (int i = 0; i < 3; ++i) {
        const Table& t = kTables[i];
        data::DataSet& ds = *lists_[i];
        ds.setDatabase(&db_, edits_.get());
        const QString name = QString::fromLatin1(t.name);
        ds.setInsertSql(QStringLiteral("insert into ") + name + u'(' + QString::fromLatin1(t.columns) +
                        QStringLiteral(") values (") +
                        joined(t.columns, QStringLiteral(":"), QStringLiteral(",")) + u')');
        QStringList sets;
        for (const QString& c : QString::fromLatin1(t.columns).split(u','))
            sets << c + QStringLiteral("=:") + c;
        ds.setModifySql(QStringLiteral("update ") + name + QStringLiteral(" set ") + sets.join(u',') +
                        QStringLiteral(" where ") + keyCondition(t));
        ds.setDeleteSql(QStringLiteral("delete from ") + name + QStringLiteral(" where ") + keyCondition(t));
        ds.setSql(selectOf(Tab(i), {}, {}));
        // A new row of a period's list belongs to the period; a new map row
        // neither sums nor splits.
        if (i > 0)
            QObject::connect(&ds, &data::DataSet::stateChanged, &ds, [this, &ds, i] {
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
    lists_[3]->setDatabase(&db_, reading_.get());
    lists_[3]->setSql(QStringList{kCorrections, kCorrectionsOrder});
    pick_->setDatabase(&db_, reading_.get());
}

MappingTables::~MappingTables() {
    try {
        Close();
    } catch (...) {
    }
    if (reading_->active()) reading_->rollback();
}

data::DataSet& MappingTables::list(Tab tab) {
    return *lists_[int(tab)];
}

void MappingTables::openEdited(Tab tab, const QString& condition, const QString& order) {
    data::DataSet& ds = list(tab);
    ds.close();
    ds.setSql(selectOf(tab, condition, order));
    if (tab != Tab::CostCentres) ds.setParam(QStringLiteral("ROKMC"), period_);
}

void MappingTables::Open(const QString& period) {
    Close();
    period_ = period;
    edits_->start();
    for (Tab tab : {Tab::CostCentres, Tab::Accounts, Tab::Map}) {
        openEdited(tab);
        list(tab).open();
        core::FormatFields(list(tab));
    }
}

void MappingTables::Close() {
    for (int i = 0; i < 3; ++i) {
        data::DataSet& ds = *lists_[i];
        if (ds.active() && ds.state() != data::DataSet::State::Browse) ds.post();
    }
    if (edits_->active()) edits_->commit();
    for (int i = 0; i < 3; ++i)
        lists_[i]->close();
}

void MappingTables::restartReading() {
    lists_[3]->close();
    pick_->close();
    if (reading_->active()) reading_->commit();
    reading_->start();
}

void MappingTables::OpenCorrections() {
    restartReading();
    data::DataSet& ds = Corrections();
    ds.setSql(QStringList{kCorrections, kCorrectionsOrder});
    ds.open();
    core::FormatFields(ds);
}

void MappingTables::ReopenFiltered(Tab tab, const QString& field, const QString& text) {
    data::DataSet& ds = list(tab);
    const QString name = fieldOf(ds, field);
    data::FieldFilter filter;
    if (!name.isEmpty())
        filter = data::BuildFieldFilter(name, ds.field(ds.fieldIndex(name)).kind, text, QStringLiteral("="));
    if (tab == Tab::Corrections) {
        restartReading();
        ds.setSql(filter.isEmpty() ? QStringList{kCorrections, kCorrectionsOrder}
                                   : QStringList{kCorrections,
                                                 QStringLiteral("Where ") +
                                                     QualifiedCorrectionCondition(filter.condition, name),
                                                 kCorrectionsOrder});
        data::bind(ds, filter.params);
        try {
            ds.open();
            core::FormatFields(ds);
        } catch (const fb::Error&) {
            ds.close();
            ds.setSql(QStringList{kCorrections, kCorrectionsOrder});
        }
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (lists_[i]->active() && lists_[i]->state() != data::DataSet::State::Browse) lists_[i]->post();
    if (edits_->active())
        edits_->commitRetaining();
    else
        edits_->start();
    openEdited(tab, filter.condition, name);
    data::bind(ds, filter.params);
    ds.open();
    core::FormatFields(ds);
}

void MappingTables::SortCorrections(const QString& field) {
    data::DataSet& ds = Corrections();
    const QString name = fieldOf(ds, field);
    if (name.isEmpty()) return;
    descending_ = name == sortField_ ? !descending_ : false;
    sortField_ = name;
    const QString qualified =
        (name == QStringLiteral("NAZWA") ? QStringLiteral("K.") : QStringLiteral("M.")) + name;
    QStringList sql = ds.sql();
    sql.last() =
        QStringLiteral("ORDER BY ") + qualified + (descending_ ? QStringLiteral(" DESC") : QString());
    restartReading();
    ds.setSql(sql);
    ds.open();
    core::FormatFields(ds);
}

void MappingTables::OpenLedgerAccountPick(const QString& year, const QString& typed) {
    restartReading();
    pick_->setSql(
        QStringList{QStringLiteral("Select KONTO,NAZWA from ") +
                        core::checkedIdentifier(QStringLiteral("KONTA") +
                                                core::checkedYear(db_, year, QStringLiteral("KONTA"))),
                    QStringLiteral("Order by KONTO")});
    pick_->open();
    pick_->locate(QStringLiteral("KONTO"), {typed.trimmed()},
                  data::LocateOptions{.caseInsensitive = true, .partialKey = true});
}

void MappingTables::OpenWarehouseAccountPick(const QString& typed) {
    restartReading();
    pick_->setSql(QStringList{QStringLiteral("Select KONTO,OPIS_PL from HDKON WHERE ROKMC=:ROKMC"),
                              QStringLiteral("Order by KONTO")});
    pick_->setParam(QStringLiteral("ROKMC"), period_);
    pick_->open();
    pick_->locate(QStringLiteral("KONTO"), {typed.trimmed()},
                  data::LocateOptions{.caseInsensitive = true, .partialKey = true});
}

void MappingTables::OpenCostCentrePick(const QString& typed) {
    restartReading();
    pick_->setSql(
        QStringList{QStringLiteral("Select MPKHD,NMPKPL from HDMPK"), QStringLiteral("Order by MPKHD")});
    pick_->open();
    bool ok = false;
    const int code = typed.trimmed().toInt(&ok);
    if (ok) pick_->locate(QStringLiteral("MPKHD"), {code});
}

} // namespace trade::mapping
