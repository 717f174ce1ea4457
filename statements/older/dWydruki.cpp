/*
 * Keeps the editable lists of printout definitions, their rows and the other reports, and writes
 * the changes made to them. Single edits go through a list's post or remove, while changes of
 * several rows go through writeDefinitions and are followed by reopening the list, since they
 * bypass it. The number of the definition open in each set is remembered by OpenTurnoverRows,
 * OpenIncomeRows and OpenBalanceRows. AppendRow, PostRow, RenumberRows and CopyDefinition rely on
 * that number, so one of these opens has to come first.
 */
#include "statements/older/dWydruki.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/ModuleInstance.h"
#include "core/helpers/ErrorTexts.h"
#include "core/writer/Save.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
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

// AppendDefinition takes the highest number from the last row, so the list has to stay sorted by
// NR. The ORDER BY LP of the next statement serves AppendOtherReport in the same way.
const QString kDefinitionsSql = QStringLiteral("SELECT NR, NAZWA, TYP FROM FKDEFOB ORDER BY NR");
const QString kOtherReportsSql =
    QStringLiteral("SELECT LP, NAZWA, TYP, TYPRAP, TYTUL, TYT_WART FROM LRBIL ORDER BY LP");

// KLUCZ settles the order of rows with equal LP. PostRow finds a new row through this order, and
// RenumberRows numbers by the same one.
QString rowsSelect(const QString& table) {
    return QStringLiteral("SELECT KLUCZ, NR, ") + kRowColumns + QStringLiteral(" FROM ") + table +
           QStringLiteral(" WHERE NR = :NR ORDER BY LP, KLUCZ");
}

// A list the operator edits: each posted or deleted row written by a save of
// its own; a refusal reaches the code that posted, with the row's edits kept.
void makeEditable(data::OwnedList& list, core::TdmBazaFB& dm, const QString& name) {
    list.dataSet().setObjectName(name);
    core::SaveOptions options;
    options.dm = &dm;
    list.dataSet().setRowWriter(core::SavedEdits(dm.IBDatabaseZORV(), options));
}

void setUpRows(data::OwnedList& list, core::TdmBazaFB& dm, const QString& name, const QString& table) {
    makeEditable(list, dm, name);
    data::DataSet& ds = list.dataSet();
    // The parameter names come from the column list: ":NR, LP, DANE" turns into ":NR, :LP, :DANE".
    // This depends on the separator being exactly a comma and one space, here and in the split
    // below.
    QString values = QStringLiteral(":NR, ") + kRowColumns;
    values.replace(QStringLiteral(", "), QStringLiteral(", :"));
    // KLUCZ is left out of the insert because the table's trigger draws it. The list therefore
    // learns a new row's key only when it is opened again.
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

// The cursor back where a deleted row was: on the row that followed it, or
// on the last one.
void placeAt(data::DataSet& ds, int row) {
    // A negative position or an empty list leaves the cursor alone. When the last row was the
    // deleted one, moveTo finds nothing at the old position and the cursor goes to the new last
    // row.
    if (row < 0 || ds.isEmpty()) return;
    if (!ds.moveTo(row)) ds.last();
}

} // namespace

// Balance leaves the switch and shares the final return, so FKDEFBIL is also the answer for a
// value outside the enumeration. listOf and openNumber follow the same pattern, which keeps table,
// list and number matched for each set.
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

TdmWydruki::TdmWydruki(core::TdmBazaFB& dm) : dm_(dm) {
    fb::Database& db = dm.IBDatabaseZORV();
    // The lists must exist before the lines below give them their statements and row writers.
    // Nothing is opened here; each list stays closed until its own Open method is called.
    for (auto* list : {&wo_, &woDef_, &rw_, &zb_, &lrbil_})
        *list = std::make_unique<data::OwnedList>(db);
    makeEditable(*wo_, dm, QStringLiteral("tblWO"));
    data::DataSet& wo = wo_->dataSet();
    wo.setInsertSql(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (:NR, :NAZWA, :TYP)"));
    // NR is not among the columns an edit writes, so a definition keeps its number and its rows in
    // FKDEFOBR stay attached to it.
    wo.setModifySql(QStringLiteral("UPDATE FKDEFOB SET NAZWA = :NAZWA, TYP = :TYP WHERE NR = :OLD_NR"));
    wo.setDeleteSql(QStringLiteral("DELETE FROM FKDEFOB WHERE NR = :OLD_NR"));
    setUpRows(*woDef_, dm, QStringLiteral("tblWODef"), RowTable(DefinitionSet::Turnover));
    setUpRows(*rw_, dm, QStringLiteral("tblRW"), RowTable(DefinitionSet::Income));
    setUpRows(*zb_, dm, QStringLiteral("tblZB"), RowTable(DefinitionSet::Balance));
    makeEditable(*lrbil_, dm, QStringLiteral("tblLRBIL"));
    data::DataSet& lrbil = lrbil_->dataSet();
    lrbil.setInsertSql(QStringLiteral("INSERT INTO LRBIL (LP, NAZWA, TYP, TYPRAP, TYTUL, TYT_WART) "
                                      "VALUES (:LP, :NAZWA, :TYP, :TYPRAP, :TYTUL, :TYT_WART)"));
    // Here LP is both the key and an editable column, so the row is matched by OLD_LP and not by
    // the new value.
    lrbil.setModifySql(
        QStringLiteral("UPDATE LRBIL SET LP = :LP, NAZWA = :NAZWA, TYP = :TYP, TYPRAP = :TYPRAP, "
                       "TYTUL = :TYTUL, TYT_WART = :TYT_WART WHERE LP = :OLD_LP"));
    lrbil.setDeleteSql(QStringLiteral("DELETE FROM LRBIL WHERE LP = :OLD_LP"));
}

TdmWydruki::~TdmWydruki() = default;

data::DataSet& TdmWydruki::tblWO() {
    return wo_->dataSet();
}

data::DataSet& TdmWydruki::tblWODef() {
    return woDef_->dataSet();
}

data::DataSet& TdmWydruki::tblRW() {
    return rw_->dataSet();
}

data::DataSet& TdmWydruki::tblZB() {
    return zb_->dataSet();
}

data::DataSet& TdmWydruki::tblLRBIL() {
    return lrbil_->dataSet();
}

data::OwnedList& TdmWydruki::listOf(DefinitionSet set) {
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

data::DataSet& TdmWydruki::rowsOf(DefinitionSet set) {
    return listOf(set).dataSet();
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

void TdmWydruki::OpenDefinitions() {
    wo_->openOrThrow(kDefinitionsSql);
}

// Does not record the number; the callers do that. An open that bypassed them would leave
// ReopenRows loading the previous definition.
void TdmWydruki::openRows(DefinitionSet set, int nr) {
    listOf(set).openOrThrow(rowsSelect(RowTable(set)), {{QStringLiteral("NR"), nr}});
}

void TdmWydruki::OpenTurnoverRows(int nr) {
    // Stored before the list is opened, so after a failed open ReopenRows tries the new number
    // again, not the old one.
    turnoverNr_ = nr;
    openRows(DefinitionSet::Turnover, nr);
}

void TdmWydruki::OpenIncomeRows(int nr) {
    incomeNr_ = nr;
    openRows(DefinitionSet::Income, nr);
}

void TdmWydruki::OpenBalanceRows(int nr) {
    balanceNr_ = nr;
    openRows(DefinitionSet::Balance, nr);
}

void TdmWydruki::OpenOtherReports() {
    lrbil_->openOrThrow(kOtherReportsSql);
}

void TdmWydruki::ReopenRows(DefinitionSet set) {
    openRows(set, openNumber(set));
}

void TdmWydruki::CloseDefinitions() {
    wo_->close();
}

void TdmWydruki::CloseRows(DefinitionSet set) {
    listOf(set).close();
}

void TdmWydruki::CloseOtherReports() {
    lrbil_->close();
}

// ---- new rows, posts and deletes ----

void TdmWydruki::AppendDefinition() {
    // The new number is one above the last in the list: after 1, 2, 7 comes 8, and an empty list
    // starts at 1. Gaps are not filled. The row is posted at once, whereas AppendOtherReport
    // leaves its row open for the operator to complete.
    data::DataSet& wo = tblWO();
    if (!wo.active()) OpenDefinitions();
    int last = 0;
    if (!wo.isEmpty()) {
        wo.last();
        last = static_cast<int>(wo.value(QStringLiteral("NR")).toInt());
    }
    wo.append();
    wo.setValue(QStringLiteral("NR"), last + 1);
    PostDefinition();
}

void TdmWydruki::AppendOtherReport() {
    data::DataSet& lrbil = tblLRBIL();
    if (!lrbil.active()) OpenOtherReports();
    int last = 0;
    if (!lrbil.isEmpty()) {
        lrbil.last();
        last = static_cast<int>(lrbil.value(QStringLiteral("LP")).toInt());
    }
    lrbil.append();
    lrbil.setValue(QStringLiteral("LP"), last + 1);
}

bool TdmWydruki::PostDefinition() {
    return postRow(tblWO());
}

bool TdmWydruki::PostOtherReport() {
    return postRow(tblLRBIL());
}

bool TdmWydruki::postRow(data::DataSet& ds) {
    // With no edit or insert pending there is nothing to write, and that counts as success, so
    // callers may post without asking for the state first.
    if (ds.state() != data::DataSet::State::Edit && ds.state() != data::DataSet::State::Insert) return true;
    try {
        ds.post();
        return true;
    } catch (const std::exception& e) {
        // Only a database refusal is told to the operator and turned into false; any other
        // exception goes on to the caller.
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
    // The row is left unposted for the operator to fill in. It needs the open definition's NR
    // because the list selects by that number, and a row without it would not come back after a
    // reopen.
    ds.append();
    ds.setValue(QStringLiteral("NR"), openNumber(set));
    // LP may have a fraction, so the next number is kept at four places: after 2.5 comes 3.5.
    ds.setValue(QStringLiteral("LP"), core::Decimal::fromDouble(last + 1, 4));
}

bool TdmWydruki::CheckRowLp(data::DataSet& rows) {
    // Rejects a missing LP as well as zero and negative ones. PostRow asks this before posting, so
    // a refused row stays in its edit state and can be corrected.
    const fb::Value lp = rows.value(QStringLiteral("LP"));
    if (lp.isNull() || lp.toDouble() <= 0) {
        core::interaction().message(QStringLiteral("LP musi być większy od zera"), {}, core::MsgIcon::Error);
        return false;
    }
    return true;
}

bool TdmWydruki::PostRow(DefinitionSet set) {
    data::DataSet& ds = rowsOf(set);
    // State, LP and key are taken before the post, because the post ends the edit state and the
    // reopen below loses the current row.
    const data::DataSet::State state = ds.state();
    if (state != data::DataSet::State::Edit && state != data::DataSet::State::Insert) return true;
    if (!CheckRowLp(ds)) return false;
    const fb::Value lp = ds.value(QStringLiteral("LP"));
    const fb::Value key = ds.value(QStringLiteral("KLUCZ"));
    if (!postRow(ds)) return false;
    // Reopening puts the row in its sorted place and brings the key the server gave to a new one.
    ReopenRows(set);
    // The row posted: an edited one by its key; a new one is the last of its LP
    // (its key was drawn last).
    if (state == data::DataSet::State::Edit && ds.locate(QStringLiteral("KLUCZ"), {key})) return true;
    // The loop keeps the last match: with LP 1, 2, 2, 3 and a new row of LP 2, at ends as 2, the
    // second of the pair. An edited row whose key is no longer found is looked for in the same
    // way. All rows are fetched first, since fetchedCount covers only those already loaded.
    int at = -1;
    ds.fetchAll();
    for (int r = 0; r < ds.fetchedCount(); ++r)
        if (ds.valueAt(r, ds.fieldIndex(QStringLiteral("LP"))).toDecimal() == lp.toDecimal()) at = r;
    if (at >= 0) ds.moveTo(at);
    return true;
}

bool TdmWydruki::DeleteDefinition() {
    data::DataSet& wo = tblWO();
    if (!wo.active() || wo.isEmpty()) return false;
    if (core::interaction().question(QStringLiteral("Usunąć definicję wydruku?"), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return false;
    // A definition still being inserted has no row of its own to delete yet.
    const bool inserting = wo.state() == data::DataSet::State::Insert;
    // The number and position are read before cancel, which discards a row still being inserted
    // together with its number.
    const int nr = static_cast<int>(wo.value(QStringLiteral("NR")).toInt());
    const int at = wo.recNo();
    if (wo.state() != data::DataSet::State::Browse) wo.cancel();
    // The rows and their definition go together.
    const bool deleted = writeDefinitions([nr, inserting](fb::Database& db, fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM FKDEFOBR WHERE NR = :NR"),
                    {{QStringLiteral("NR"), nr}});
        if (!inserting)
            fb::execute(db, tr, QStringLiteral("DELETE FROM FKDEFOB WHERE NR = :NR"),
                        {{QStringLiteral("NR"), nr}});
    });
    // The list is reopened whether or not the delete succeeded, so it shows what is stored. The
    // cursor is then put back near its old position.
    OpenDefinitions();
    placeAt(wo, at);
    return deleted;
}

bool TdmWydruki::DeleteRow(DefinitionSet set) {
    data::DataSet& ds = rowsOf(set);
    if (!ds.active() || ds.isEmpty()) return false;
    try {
        ds.remove();
        return true;
    } catch (const std::exception& e) {
        // Treated as in postRow: a refusal by the database is shown and answered with false,
        // anything else is passed on.
        if (!core::IsDatabaseError(e)) throw;
        tellError(e);
        return false;
    }
}

bool TdmWydruki::DeleteOtherReport() {
    data::DataSet& lrbil = tblLRBIL();
    if (!lrbil.active() || lrbil.isEmpty()) return false;
    const auto yes = [](const QString& text) {
        return core::interaction().question(text, {}, {core::Answer::Yes, core::Answer::No},
                                            core::Answer::Yes, core::Answer::No) == core::Answer::Yes;
    };
    // Both answers are gathered before anything is written.
    if (!yes(QStringLiteral("Skasowac ten rekord: "))) return false;
    // This answer decides only about the rows. With No the report itself is still deleted and its
    // rows stay in FKDEFBIL.
    const bool rowsToo = yes(QStringLiteral("Czy wykasować też zawartość tej definicji raportu? "));
    const bool inserting = lrbil.state() == data::DataSet::State::Insert;
    const int lp = static_cast<int>(lrbil.value(QStringLiteral("LP")).toInt());
    const int at = lrbil.recNo();
    if (lrbil.state() != data::DataSet::State::Browse) lrbil.cancel();
    // The report and its rows go together.
    const bool deleted = writeDefinitions([lp, rowsToo, inserting](fb::Database& db, fb::Transaction& tr) {
        // The rows of a report are tied to it by number: NR in FKDEFBIL equals LP in LRBIL, which
        // is why the report's LP is bound as :NR.
        if (rowsToo)
            fb::execute(db, tr, QStringLiteral("DELETE FROM FKDEFBIL WHERE NR = :NR"),
                        {{QStringLiteral("NR"), lp}});
        if (!inserting)
            fb::execute(db, tr, QStringLiteral("DELETE FROM LRBIL WHERE LP = :LP"),
                        {{QStringLiteral("LP"), lp}});
    });
    OpenOtherReports();
    placeAt(lrbil, at);
    return deleted;
}

// ---- row operations ----

bool TdmWydruki::CopyDefinitionRow(DefinitionSet set) {
    data::DataSet& ds = rowsOf(set);
    if (!ds.active() || ds.isEmpty()) return false;
    // The values are collected before append, because append makes the new empty row the current
    // one and the source could no longer be read.
    std::vector<std::pair<QString, fb::Value>> copied;
    for (const char* c : kCopiedColumns)
        copied.emplace_back(QString::fromLatin1(c), ds.value(QString::fromLatin1(c)));
    ds.append();
    ds.setValue(QStringLiteral("NR"), openNumber(set));
    // LP is copied too, so the copy shares its source's place in the order until the operator
    // changes it. It is left unposted; once PostRow writes it, the search for the last row of that
    // LP lands on the copy.
    for (const auto& [name, v] : copied)
        ds.setValue(name, v);
    return true;
}

void TdmWydruki::RenumberRows(DefinitionSet set) {
    data::DataSet& ds = rowsOf(set);
    const int nr = openNumber(set);
    // The key is remembered because LP changes for the rows and the reopen loses the cursor. It
    // stays null for an empty or closed list, and then the cursor is not moved.
    const fb::Value current = ds.active() && !ds.isEmpty() ? ds.value(QStringLiteral("KLUCZ")) : fb::Value();
    bool done = false;
    {
        // Lives until the closing brace, so it also covers the reopening of the list.
        const data::ControlsOff still(ds);
        // A pending edit is dropped, not posted: the numbering works on the stored rows only.
        if (ds.state() != data::DataSet::State::Browse && ds.active()) ds.cancel();
        const QString table = RowTable(set);
        done = writeDefinitions([&](fb::Database& db, fb::Transaction& tr) {
            // All keys are read before the first update, so the changing LP values cannot disturb
            // the order being numbered. Rows with LP 0.5, 2 and 2 become 1, 2 and 3, the two equal
            // ones in the order of their keys.
            const QList<fb::Value> keys =
                fb::readColumn(db, tr,
                               QStringLiteral("SELECT KLUCZ FROM ") + table +
                                   QStringLiteral(" WHERE NR = :NR ORDER BY LP, KLUCZ"),
                               {{QStringLiteral("NR"), nr}});
            // Declared inside the body because the save may repeat it after a conflict; each
            // attempt has to count from 1 again.
            int counter = 0;
            for (const fb::Value& key : keys)
                fb::execute(db, tr,
                            QStringLiteral("UPDATE ") + table +
                                QStringLiteral(" SET LP = :LP WHERE KLUCZ = :K"),
                            {{QStringLiteral("LP"), ++counter}, {QStringLiteral("K"), key}});
        });
        ReopenRows(set);
    }
    if (!current.isNull()) ds.locate(QStringLiteral("KLUCZ"), {current});
    if (done) core::interaction().message(QStringLiteral("KONIEC"));
}

void TdmWydruki::CopyDefinition(int source) {
    // The target is the turnover definition opened last. Its present rows are kept and the copied
    // ones are added to them with their original LP, so numbers may occur twice until RenumberRows
    // is run. CZY_SUMA is copied here, unlike in CopyDefinitionRow.
    const int target = turnoverNr_;
    // The rows keep their order, so that the insert trigger draws their keys in it.
    writeDefinitions([&](fb::Database& db, fb::Transaction& tr) {
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO FKDEFOBR (NR, ") + kRowColumns +
                        QStringLiteral(") SELECT :T, ") + kRowColumns +
                        QStringLiteral(" FROM FKDEFOBR WHERE NR = :S ORDER BY LP, KLUCZ"),
                    {{QStringLiteral("T"), target}, {QStringLiteral("S"), source}});
    });
    ReopenRows(DefinitionSet::Turnover);
}

// A change of the definitions as one save: a short writing transaction with
// the lock timeout, repeated whole on an update conflict; a refusal is told
// with the server's text after the rollback (false).
bool TdmWydruki::writeDefinitions(const std::function<void(fb::Database&, fb::Transaction&)>& body) {
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction tr(db);
    core::SaveOptions options;
    options.dm = &dm_;
    options.report = tellError;
    core::Save save(db, tr, options);
    // The body may run more than once, so it should work only through the database and transaction
    // it is handed and leave no other state half changed between attempts.
    return save.run([&] { body(save.database(), save.transaction()); });
}

QStringList TdmWydruki::OtherDefinitions(int nr) {
    QStringList out;
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT NR, NAZWA FROM FKDEFOB WHERE NR <> :NR ORDER BY NR"));
            q.setParam(QStringLiteral("NR"), nr);
            // Each entry is the number, a dash and the trimmed name: NR 3 with the name "Koszty  "
            // gives "3 - Koszty". The definition passed as nr is left out.
            for (q.open(); !q.eof(); q.next())
                out << q.field(0).toString() + QStringLiteral(" - ") + q.field(1).toString().trimmed();
            q.close();
        },
        fb::ReadOnlyOptions());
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
    // dmWydruki and hasDmWydruki both read the instance stored here, so this call has to come
    // before the first use of dmWydruki.
    g_instance.set(instance);
}

} // namespace statements::older
