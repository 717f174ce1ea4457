#include "statements/older/dWydruki.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/ModuleInstance.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace statements::older {

namespace {

core::ModuleInstance<TdmWydruki> g_instance("dmWydruki not created");

// The columns of a definition row after its key and number.
const QString kRowColumns = QStringLiteral("LP, DANE, STR, OPIS, DRUK, CZY_SUMA, Z_A, Z_B, Z_C, Z_D, Z_E");
// The columns a copied row takes from its source (CZY_SUMA stays empty).
const char* const kCopiedColumns[] = {"LP", "DANE", "STR", "OPIS", "DRUK", "Z_A", "Z_B", "Z_C", "Z_D", "Z_E"};

void setUpRows(data::DataSet& ds, const QString& table) {
    ds.setSql(QStringLiteral("SELECT KLUCZ, NR, ") + kRowColumns + QStringLiteral(" FROM ") + table +
              QStringLiteral(" WHERE NR = :NR ORDER BY LP, KLUCZ"));
    QString values = QStringLiteral(":NR, ") + kRowColumns;
    values.replace(QStringLiteral(", "), QStringLiteral(", :"));
    ds.setInsertSql(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (NR, ") + kRowColumns +
                    QStringLiteral(") VALUES (") + values + u')');
    QStringList sets;
    for (const QString& c : (QStringLiteral("NR, ") + kRowColumns).split(QStringLiteral(", ")))
        sets << c + QStringLiteral(" = :") + c;
    ds.setModifySql(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                    sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE KLUCZ = :OLD_KLUCZ"));
    ds.setDeleteSql(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE KLUCZ = :OLD_KLUCZ"));
}

void tellError(const std::exception& e) {
    core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
}

} // namespace

QString RowTable(DefinitionSet set) {
    switch (set) {
    case DefinitionSet::Turnover:
        return QStringLiteral("FKDEFOBR");
    case DefinitionSet::Income:
        return QStringLiteral("FKDEFRAWY");
    case DefinitionSet::Balance:
        break;
    }
    return QStringLiteral("FKDEFBIL");
}

TdmWydruki::TdmWydruki(core::TdmBazaFB& dm)
    : dm_(dm), tr_(std::make_unique<fb::Transaction>(dm.IBDatabaseZORV())),
      wo_(std::make_unique<data::DataSet>()), woDef_(std::make_unique<data::DataSet>()),
      rw_(std::make_unique<data::DataSet>()), zb_(std::make_unique<data::DataSet>()),
      lrbil_(std::make_unique<data::DataSet>()) {
    fb::Database& db = dm.IBDatabaseZORV();
    for (data::DataSet* ds : {wo_.get(), woDef_.get(), rw_.get(), zb_.get(), lrbil_.get()})
        ds->setDatabase(&db, tr_.get());
    wo_->setObjectName(QStringLiteral("tblWO"));
    wo_->setSql(QStringLiteral("SELECT NR, NAZWA, TYP FROM FKDEFOB ORDER BY NR"));
    wo_->setInsertSql(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (:NR, :NAZWA, :TYP)"));
    wo_->setModifySql(QStringLiteral("UPDATE FKDEFOB SET NAZWA = :NAZWA, TYP = :TYP WHERE NR = :OLD_NR"));
    wo_->setDeleteSql(QStringLiteral("DELETE FROM FKDEFOB WHERE NR = :OLD_NR"));
    woDef_->setObjectName(QStringLiteral("tblWODef"));
    setUpRows(*woDef_, RowTable(DefinitionSet::Turnover));
    rw_->setObjectName(QStringLiteral("tblRW"));
    setUpRows(*rw_, RowTable(DefinitionSet::Income));
    zb_->setObjectName(QStringLiteral("tblZB"));
    setUpRows(*zb_, RowTable(DefinitionSet::Balance));
    lrbil_->setObjectName(QStringLiteral("tblLRBIL"));
    lrbil_->setSql(QStringLiteral("SELECT LP, NAZWA, TYP, TYPRAP, TYTUL, TYT_WART FROM LRBIL ORDER BY LP"));
    lrbil_->setInsertSql(QStringLiteral("INSERT INTO LRBIL (LP, NAZWA, TYP, TYPRAP, TYTUL, TYT_WART) "
                                        "VALUES (:LP, :NAZWA, :TYP, :TYPRAP, :TYTUL, :TYT_WART)"));
    lrbil_->setModifySql(
        QStringLiteral("UPDATE LRBIL SET LP = :LP, NAZWA = :NAZWA, TYP = :TYP, TYPRAP = :TYPRAP, "
                       "TYTUL = :TYTUL, TYT_WART = :TYT_WART WHERE LP = :OLD_LP"));
    lrbil_->setDeleteSql(QStringLiteral("DELETE FROM LRBIL WHERE LP = :OLD_LP"));
}

TdmWydruki::~TdmWydruki() {
    for (data::DataSet* ds : {wo_.get(), woDef_.get(), rw_.get(), zb_.get(), lrbil_.get()})
        ds->close();
    tr_->end();
}

data::DataSet& TdmWydruki::rowsOf(DefinitionSet set) {
    switch (set) {
    case DefinitionSet::Turnover:
        return *woDef_;
    case DefinitionSet::Income:
        return *rw_;
    case DefinitionSet::Balance:
        break;
    }
    return *zb_;
}

int TdmWydruki::openNumber(DefinitionSet set) const {
    switch (set) {
    case DefinitionSet::Turnover:
        return turnoverNr_;
    case DefinitionSet::Income:
        return incomeNr_;
    case DefinitionSet::Balance:
        break;
    }
    return balanceNr_;
}

void TdmWydruki::RestartTransaction() {
    for (data::DataSet* ds : {wo_.get(), woDef_.get(), rw_.get(), zb_.get(), lrbil_.get()})
        ds->close();
    if (tr_->active()) tr_->commit();
    tr_->start();
}

void TdmWydruki::CommitDefinitions() {
    if (tr_->active()) tr_->commitRetaining();
}

void TdmWydruki::OpenDefinitions() {
    if (!tr_->active()) tr_->start();
    wo_->close();
    wo_->open();
}

void TdmWydruki::openRows(data::DataSet& ds, int nr) {
    if (!tr_->active()) tr_->start();
    ds.close();
    ds.setParam(QStringLiteral("NR"), nr);
    ds.open();
}

void TdmWydruki::OpenTurnoverRows(int nr) {
    turnoverNr_ = nr;
    openRows(*woDef_, nr);
}

void TdmWydruki::OpenIncomeRows(int nr) {
    incomeNr_ = nr;
    openRows(*rw_, nr);
}

void TdmWydruki::OpenBalanceRows(int nr) {
    balanceNr_ = nr;
    openRows(*zb_, nr);
}

void TdmWydruki::OpenOtherReports() {
    if (!tr_->active()) tr_->start();
    lrbil_->close();
    lrbil_->open();
}

void TdmWydruki::ReopenRows(DefinitionSet set) {
    openRows(rowsOf(set), openNumber(set));
}

// ---- new rows, posts and deletes ----

void TdmWydruki::AppendDefinition() {
    if (!wo_->active()) OpenDefinitions();
    int last = 0;
    if (!wo_->isEmpty()) {
        wo_->last();
        last = static_cast<int>(wo_->value(QStringLiteral("NR")).toInt());
    }
    wo_->append();
    wo_->setValue(QStringLiteral("NR"), last + 1);
    PostDefinition();
}

void TdmWydruki::AppendOtherReport() {
    if (!lrbil_->active()) OpenOtherReports();
    int last = 0;
    if (!lrbil_->isEmpty()) {
        lrbil_->last();
        last = static_cast<int>(lrbil_->value(QStringLiteral("LP")).toInt());
    }
    lrbil_->append();
    lrbil_->setValue(QStringLiteral("LP"), last + 1);
}

bool TdmWydruki::PostDefinition() {
    return postAndCommit(*wo_);
}

bool TdmWydruki::PostOtherReport() {
    return postAndCommit(*lrbil_);
}

bool TdmWydruki::postAndCommit(data::DataSet& ds) {
    if (ds.state() != data::DataSet::State::Edit && ds.state() != data::DataSet::State::Insert) return true;
    try {
        ds.post();
        CommitDefinitions();
        return true;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        tellError(e);
        return false;
    }
}

void TdmWydruki::AppendRow(DefinitionSet set) {
    data::DataSet& ds = rowsOf(set);
    if (!ds.active()) ReopenRows(set);
    double last = 0;
    if (!ds.isEmpty()) {
        ds.last();
        last = ds.value(QStringLiteral("LP")).toDouble();
    }
    ds.append();
    ds.setValue(QStringLiteral("NR"), openNumber(set));
    ds.setValue(QStringLiteral("LP"), core::Decimal::fromDouble(last + 1, 4));
}

bool TdmWydruki::CheckRowLp(data::DataSet& rows) {
    const fb::Value lp = rows.value(QStringLiteral("LP"));
    if (lp.isNull() || lp.toDouble() <= 0) {
        core::interaction().message(QStringLiteral("LP musi być większy od zera"), {}, core::MsgIcon::Error);
        return false;
    }
    return true;
}

bool TdmWydruki::PostRow(DefinitionSet set) {
    data::DataSet& ds = rowsOf(set);
    const data::DataSet::State state = ds.state();
    if (state != data::DataSet::State::Edit && state != data::DataSet::State::Insert) return true;
    if (!CheckRowLp(ds)) return false;
    const fb::Value lp = ds.value(QStringLiteral("LP"));
    const fb::Value key = ds.value(QStringLiteral("KLUCZ"));
    try {
        ds.post();
        CommitDefinitions();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        tellError(e);
        return false;
    }
    ReopenRows(set);
    // The row posted: an edited one by its key; a new one is the last of its LP
    // (its key was drawn last).
    if (state == data::DataSet::State::Edit && ds.locate(QStringLiteral("KLUCZ"), {key})) return true;
    int at = -1;
    ds.fetchAll();
    for (int r = 0; r < ds.fetchedCount(); ++r)
        if (ds.valueAt(r, ds.fieldIndex(QStringLiteral("LP"))).toDecimal() == lp.toDecimal()) at = r;
    if (at >= 0) ds.moveTo(at);
    return true;
}

bool TdmWydruki::DeleteDefinition() {
    if (!wo_->active() || wo_->isEmpty()) return false;
    if (core::interaction().question(QStringLiteral("Usunąć definicję wydruku?"), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return false;
    const int nr = static_cast<int>(wo_->value(QStringLiteral("NR")).toInt());
    try {
        // The rows and their definition go together.
        fb::execute(dm_.IBDatabaseZORV(), *tr_, QStringLiteral("DELETE FROM FKDEFOBR WHERE NR = :NR"),
                    {{QStringLiteral("NR"), nr}});
        wo_->remove();
        CommitDefinitions();
        return true;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        tr_->rollbackRetaining();
        tellError(e);
        OpenDefinitions();
        return false;
    }
}

bool TdmWydruki::DeleteRow(DefinitionSet set) {
    data::DataSet& ds = rowsOf(set);
    if (!ds.active() || ds.isEmpty()) return false;
    try {
        ds.remove();
        CommitDefinitions();
        return true;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        tellError(e);
        return false;
    }
}

bool TdmWydruki::DeleteOtherReport() {
    if (!lrbil_->active() || lrbil_->isEmpty()) return false;
    const auto yes = [](const QString& text) {
        return core::interaction().question(text, {}, {core::Answer::Yes, core::Answer::No},
                                            core::Answer::Yes, core::Answer::No) == core::Answer::Yes;
    };
    if (!yes(QStringLiteral("Skasowac ten rekord: "))) return false;
    const bool rowsToo = yes(QStringLiteral("Czy wykasować też zawartość tej definicji raportu? "));
    const int lp = static_cast<int>(lrbil_->value(QStringLiteral("LP")).toInt());
    try {
        if (rowsToo)
            fb::execute(dm_.IBDatabaseZORV(), *tr_, QStringLiteral("DELETE FROM FKDEFBIL WHERE NR = :NR"),
                        {{QStringLiteral("NR"), lp}});
        lrbil_->remove();
        CommitDefinitions();
        return true;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        tr_->rollbackRetaining();
        tellError(e);
        OpenOtherReports();
        return false;
    }
}

// ---- row operations ----

bool TdmWydruki::CopyDefinitionRow(DefinitionSet set) {
    data::DataSet& ds = rowsOf(set);
    if (!ds.active() || ds.isEmpty()) return false;
    std::vector<std::pair<QString, fb::Value>> copied;
    for (const char* c : kCopiedColumns)
        copied.emplace_back(QString::fromLatin1(c), ds.value(QString::fromLatin1(c)));
    ds.append();
    ds.setValue(QStringLiteral("NR"), openNumber(set));
    for (const auto& [name, v] : copied)
        ds.setValue(name, v);
    return true;
}

void TdmWydruki::RenumberRows(DefinitionSet set) {
    data::DataSet& ds = rowsOf(set);
    const int nr = openNumber(set);
    const fb::Value current = ds.active() && !ds.isEmpty() ? ds.value(QStringLiteral("KLUCZ")) : fb::Value();
    fb::Database& db = dm_.IBDatabaseZORV();
    bool done = false;
    ds.disableControls();
    try {
        if (ds.state() != data::DataSet::State::Browse && ds.active()) ds.cancel();
        CommitDefinitions();
        if (!tr_->active()) tr_->start();
        const QString table = RowTable(set);
        const QList<fb::Value> keys = fb::readColumn(db, *tr_,
                                                     QStringLiteral("SELECT KLUCZ FROM ") + table +
                                                         QStringLiteral(" WHERE NR = :NR ORDER BY LP, KLUCZ"),
                                                     {{QStringLiteral("NR"), nr}});
        int counter = 0;
        for (const fb::Value& key : keys)
            fb::execute(db, *tr_,
                        QStringLiteral("UPDATE ") + table + QStringLiteral(" SET LP = :LP WHERE KLUCZ = :K"),
                        {{QStringLiteral("LP"), ++counter}, {QStringLiteral("K"), key}});
        CommitDefinitions();
        done = true;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) {
            ds.enableControls();
            throw;
        }
        tr_->rollbackRetaining();
        tellError(e);
    }
    ReopenRows(set);
    ds.enableControls();
    if (!current.isNull()) ds.locate(QStringLiteral("KLUCZ"), {current});
    if (done) core::interaction().message(QStringLiteral("KONIEC"));
}

void TdmWydruki::CopyDefinition(int source) {
    const int target = turnoverNr_;
    fb::Database& db = dm_.IBDatabaseZORV();
    try {
        if (!tr_->active()) tr_->start();
        fb::Query q(db, *tr_);
        q.setSql(QStringLiteral("SELECT ") + kRowColumns +
                 QStringLiteral(" FROM FKDEFOBR WHERE NR = :NR ORDER BY LP, KLUCZ"));
        q.setParam(QStringLiteral("NR"), source);
        std::vector<std::vector<fb::Value>> rows;
        for (q.open(); !q.eof(); q.next()) {
            std::vector<fb::Value> row;
            row.reserve(static_cast<size_t>(q.fieldCount()));
            for (int i = 0; i < q.fieldCount(); ++i)
                row.push_back(q.field(i));
            rows.push_back(row);
        }
        q.close();
        const QStringList columns = kRowColumns.split(QStringLiteral(", "));
        for (const auto& row : rows) {
            fb::Params p{{QStringLiteral("NR"), target}};
            for (int i = 0; i < columns.size(); ++i)
                p.append({columns.at(i), row.at(static_cast<size_t>(i))});
            QString values = QStringLiteral(":NR, ") + kRowColumns;
            values.replace(QStringLiteral(", "), QStringLiteral(", :"));
            fb::execute(db, *tr_,
                        QStringLiteral("INSERT INTO FKDEFOBR (NR, ") + kRowColumns +
                            QStringLiteral(") VALUES (") + values + u')',
                        p);
        }
        CommitDefinitions();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        tr_->rollbackRetaining();
        tellError(e);
    }
    ReopenRows(DefinitionSet::Turnover);
}

QStringList TdmWydruki::OtherDefinitions(int nr) {
    QStringList out;
    if (!tr_->active()) tr_->start();
    fb::Query q(dm_.IBDatabaseZORV(), *tr_);
    q.setSql(QStringLiteral("SELECT NR, NAZWA FROM FKDEFOB WHERE NR <> :NR ORDER BY NR"));
    q.setParam(QStringLiteral("NR"), nr);
    for (q.open(); !q.eof(); q.next())
        out << q.field(0).toString() + QStringLiteral(" - ") + q.field(1).toString().trimmed();
    q.close();
    return out;
}

// ---- the single instance ----

TdmWydruki& dmWydruki() {
    return g_instance.get();
}

bool hasDmWydruki() {
    return g_instance.has();
}

void setDmWydruki(TdmWydruki* instance) {
    g_instance.set(instance);
}

} // namespace statements::older
