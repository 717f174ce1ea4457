// The chart of accounts of the year: reloading with the class filter,
// searching, moving, copying an account or a whole chart, the copy panel's
// rule, the printout's rows, the structure of synthetic accounts and the
// class-7 list.
#include "masterdata/ChartOfAccounts.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/SavedEdits.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"

#include <QSet>

namespace masterdata {

namespace {

// KONTA of the active fiscal year, checked against the catalogue in tr.
QString chartTable(fb::Database& db, fb::Transaction& tr) {
    // A table name cannot be bound as a parameter, so the year goes into the SQL text itself and
    // passes through checkedYear first. For the active year 2024 the result is KONTA2024.
    return QStringLiteral("KONTA") +
           core::checkedYear(db, tr, core::GetActiveYear(), QStringLiteral("KONTA"));
}

// For callers that hold no transaction of their own. ReadChartStructure uses the overload above,
// so that its check and its reads share one transaction.
QString chartTable(fb::Database& db) {
    return QStringLiteral("KONTA") + core::checkedYear(db, core::GetActiveYear(), QStringLiteral("KONTA"));
}

} // namespace

// The synthetic box wins over the class. Otherwise only the first character of the class is bound:
// "4" gives KONTO LIKE '4' || '%'. An empty class or "X" returns a filter with no condition, which
// lets the whole chart through.
data::FieldFilter ChartCondition(const QString& accountClass, bool syntheticOnly) {
    data::FieldFilter f;
    if (syntheticOnly) {
        f.condition = QStringLiteral("TYP='S'");
    } else if (!accountClass.isEmpty() && accountClass != u"X") {
        f.condition = QStringLiteral("KONTO LIKE :KLASA || '%'");
        f.params.append({QStringLiteral("KLASA"), fb::Value(accountClass.left(1))});
    }
    return f;
}

// Characters 2 to 5 hold the year, so "012024" gives 2024 - 1 = 2023. Text too short to hold a
// number there converts to 0 and answers -1.
int ChartCopyYear(const QString& activeMonth) {
    return activeMonth.mid(2, 4).toInt() - 1;
}

// With a calendar fiscal year the answer needs no query. Otherwise "072024" looks up ROK 2023 with
// MC 7, and the panel shows only when that row's NR_MC is 1. A missing row or a null NR_MC hides
// it.
bool ChartCopyPanelVisible(fb::Database& db, const QString& activeMonth) {
    const QString month = activeMonth.left(2);
    if (!core::ParamStore().ReadBool(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), false, core::ScopeGlobal))
        return month == u"01";
    const auto row = fb::readRow(
        db, QStringLiteral("select NR_MC from LATA Where ROK=:ROK AND MC=:MC"),
        {{QStringLiteral("ROK"), ChartCopyYear(activeMonth)}, {QStringLiteral("MC"), month.toInt()}});
    return row && !row->at(0).isNull() && row->at(0).toInt() == 1;
}

// ---- the chart window's work ----

TChartOfAccounts::TChartOfAccounts(core::TdmFBDane& dane) : dane_(dane) {}

data::DataSet& TChartOfAccounts::chart() {
    return dane_.IBtblKonta();
}

// Reads AccountClass, SyntheticOnly and SortOrder afresh at each call, so a change to them shows
// only after a reload. The note and the cursor last until the method returns.
void TChartOfAccounts::ReloadChart() {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę !"));
    core::WaitCursor cursor;
    dane_.OpenAccounts(ChartCondition(AccountClass, SyntheticOnly), SortOrder);
}

// The column becomes part of the ORDER BY text, so it must pass checkedIdentifier before SortOrder
// changes. "Nazwa" gives "UPPER(NAZWA)", while the returned label keeps the column as it was
// typed.
QString TChartOfAccounts::SortByColumn(const QString& column) {
    const QString name = core::checkedIdentifier(column.toUpper());
    SortOrder = QStringLiteral("UPPER(") + name + u')';
    ReloadChart();
    return QStringLiteral("Szukane ") + column;
}

// The field searched follows SortOrder by looking for KONTO inside it, so both "KONTO" and
// "UPPER(KONTO)" search by number. Any other order, whatever its column, searches NAZWA.
bool TChartOfAccounts::FindPrefix(const QString& textChartOfAccounts) {
    if (textChartOfAccounts.isEmpty() || !chart().active()) return false;
    data::LocateOptions o;
    o.partialKey = true;
    const QString field = SortOrder.contains(QStringLiteral("KONTO"), Qt::CaseInsensitive)
                              ? QStringLiteral("KONTO")
                              : QStringLiteral("NAZWA");
    return chart().locate(field, {fb::Value(textChartOfAccounts)}, o);
}

// Opens the dataset directly and leaves SortOrder, AccountClass and SyntheticOnly as they were.
// The next ReloadChart therefore drops this name filter and returns to the window's own state.
void TChartOfAccounts::FilterByName(const QString& textChartOfAccounts) {
    if (textChartOfAccounts.isEmpty()) {
        data::FieldFilter all;
        all.condition = QStringLiteral("KONTO<>'AXYZXX'");
        dane_.OpenAccounts(all, QStringLiteral("KONTO"));
        return;
    }
    data::FieldFilter byName;
    byName.condition = QStringLiteral("NAZWA LIKE '%' || :NAZWA || '%'");
    byName.params.append({QStringLiteral("NAZWA"), fb::Value(textChartOfAccounts)});
    dane_.OpenAccounts(byName, QStringLiteral("NAZWA"));
}

// Without partialKey the whole number has to match, unlike in FindPrefix. False also when the
// chart is closed, so callers may use it straight after a reload without a check.
bool TChartOfAccounts::LocateAccount(const QString& account) {
    if (!chart().active()) return false;
    data::LocateOptions o;
    o.caseInsensitive = true;
    return chart().locate(QStringLiteral("KONTO"), {fb::Value(account)}, o);
}

// A chart that is only being browsed, or is closed, has nothing to post and counts as success. The
// moving methods and RefreshChart call this first and stop on false, which keeps the user on the
// row whose post was refused.
bool TChartOfAccounts::PostPending() {
    const auto state = chart().state();
    if (state != data::DataSet::State::Edit && state != data::DataSet::State::Insert) return true;
    return dane_.PostAccount();
}

bool TChartOfAccounts::NextAccount() {
    if (!PostPending()) return false;
    chart().next();
    return true;
}

bool TChartOfAccounts::PriorAccount() {
    if (!PostPending()) return false;
    chart().prior();
    return true;
}

bool TChartOfAccounts::FirstAccount() {
    if (!PostPending()) return false;
    chart().first();
    return true;
}

bool TChartOfAccounts::LastAccount() {
    if (!PostPending()) return false;
    chart().last();
    return true;
}

// The number is read after the post, so an account just renumbered is found again under its new
// number. It has to be remembered before ReloadChart, which reopens the dataset and loses the
// position.
bool TChartOfAccounts::RefreshChart() {
    if (!PostPending()) return false;
    data::DataSet& ds = chart();
    const QString current =
        ds.active() && ds.recNo() >= 0 ? ds.value(QStringLiteral("KONTO")).toString() : QString();
    ReloadChart();
    // When the account is no longer in the reloaded chart, or the filter hides it, the search
    // finds nothing and the method still answers true.
    if (!current.isEmpty()) LocateAccount(current);
    return true;
}

// The box carries the account's name and offers its own number as the default. Accepting that
// default unchanged ends in CopyAccountTo's message that the account exists; cancelling returns
// false without one.
bool TChartOfAccounts::CopyAccount() {
    data::DataSet& ds = chart();
    if (!ds.active() || ds.recNo() < 0) return false;
    const QString source = ds.value(QStringLiteral("KONTO")).toString();
    const auto typed = core::interaction().inputBox(ds.value(QStringLiteral("NAZWA")).toString(),
                                                    QStringLiteral("Wpisz nowe konto"), source);
    if (!typed) return false;
    return CopyAccountTo(source, *typed);
}

// Works in three steps: refuse a taken number, read the source row from the table, then append it
// to the chart dataset under the new number. Reading from the table makes the copy independent of
// which columns and rows the dataset has open.
bool TChartOfAccounts::CopyAccountTo(const QString& source, const QString& newNumber) {
    data::DataSet& ds = chart();
    fb::Database& db = *ds.database();
    const QString table = chartTable(db);
    const auto existing =
        fb::readRow(db, QStringLiteral("SELECT KONTO FROM ") + table + QStringLiteral(" Where konto=:KONTO"),
                    {{QStringLiteral("KONTO"), newNumber}});
    // The number found is compared again in code, with outer blanks removed and case kept, so only
    // the same number blocks the copy.
    if (existing && existing->at(0).toString().trimmed() == newNumber.trimmed()) {
        core::interaction().message(QStringLiteral("Takie konto już występuje !!! "));
        return false;
    }
    std::vector<std::pair<QString, fb::Value>> values;
    // The row is gathered in a read-only transaction that ends before the dataset starts its
    // insert. A source that is not in the table leaves values empty, and the method returns false
    // before anything is appended.
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" Where konto=:KONTO"));
            q.setParam(QStringLiteral("KONTO"), source);
            q.open();
            if (q.eof()) return;
            values.reserve(static_cast<size_t>(q.fieldCount()));
            for (int i = 0; i < q.fieldCount(); ++i)
                values.emplace_back(q.fieldInfo(i).name, q.field(i));
        },
        fb::ReadOnlyOptions());
    if (values.empty()) return false;
    ds.append();
    // Columns the dataset does not carry are skipped. The copied values include the source's own
    // KONTO, so the new number must be set after this loop; set before it, it would be
    // overwritten.
    for (const auto& [name, value] : values)
        if (ds.fieldIndex(name) >= 0) ds.setValue(name, value);
    ds.setValue(QStringLiteral("KONTO"), newNumber);
    if (!dane_.PostAccount()) return false;
    // The reload applies the class filter and may leave the new account out of view. The search
    // result is ignored for that reason: the copy is already posted.
    ReloadChart();
    LocateAccount(newNumber);
    return true;
}

// The rows are copied into plain structures before the query closes and the transaction commits,
// so the result depends on neither.
std::vector<AccountIndicator> ReadAccountIndicators(fb::Database& db) {
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral(
        "Select KOD,SUBSTRING(OPIS FROM 1 FOR 25) As OPIS from SLOW_IH WHERE TYP=99 order by kod"));
    std::vector<AccountIndicator> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back({static_cast<int>(q.field(QStringLiteral("KOD")).toInt()),
                       q.field(QStringLiteral("OPIS")).toString()});
    q.close();
    tr.commit();
    return out;
}

// The query belongs to dm and is only borrowed here, so it is read to its end and closed before
// returning.
QStringList ReadDepartmentNames(core::TdmBazaFB& dm) {
    QStringList out;
    fb::Query& q = dm.OpenList(QStringLiteral("Select * from DZIALY"));
    for (; !q.eof(); q.next())
        out << q.field(QStringLiteral("NAZWA")).toString();
    q.close();
    return out;
}

// Blanks are trimmed only for the test; a name that passes is returned just as it was read.
QStringList ReadSecondAccountNames(fb::Database& db) {
    QStringList out;
    for (const QString& n :
         fb::readNames(db, QStringLiteral("Select DISTINCT NAZWA2 FROM ") + chartTable(db)))
        if (!n.trimmed().isEmpty()) out << n;
    return out;
}

QString ChartYearMissingText(int year) {
    return QStringLiteral("Brak planu kont z roku ") + QString::number(year) +
           QStringLiteral(". Nie ma z czego kopiować.");
}

// Runs in a fixed order: check the source year, ask the user, read the source chart, close the
// chart, insert what is missing in one save, reopen. Every early return comes before the chart is
// closed, so declining leaves the window as it was.
int TChartOfAccounts::CopyChartFromYear(int year) {
    fb::Database& db = *chart().database();
    // A year kept in another database, or never kept, has no chart to copy:
    // the user is told so in plain words before being asked anything.
    if (year < 1000 || year > 9999 ||
        !fb::Catalogue(db).table(QStringLiteral("KONTA") + QString::number(year))) {
        core::interaction().message(ChartYearMissingText(year), {}, core::MsgIcon::Warning);
        return -1;
    }
    if (!core::interaction().confirm(QStringLiteral("Czy przekopiować plan kont z roku ") +
                                     QString::number(year)))
        return -1;
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę.Trwa import kont!"));
    core::WaitCursor cursor;
    // Both table names go into the SQL text, so each is checked. The target is the active year's
    // chart, whatever year was asked for.
    const QString sourceTable =
        QStringLiteral("KONTA") + core::checkedYear(db, QString::number(year), QStringLiteral("KONTA"));
    const QString targetTable = chartTable(db);

    // KONTO must stay first: the reading loop skips it with mid(1), and the writing loop pairs
    // columns[i] with values[i - 1]. A new column belongs at the end, as SYM_SKL does.
    QStringList columns = {"KONTO", "NAZWA", "NAZWAA", "TYP", "K_SYNT", "RO_KONTA", "K_D", "K_K"};
    if (core::WritesAccountComponentSymbol()) columns << "SYM_SKL";
    QStringList values;
    for (const QString& c : columns)
        values << u':' + c;

    // The year's chart is read whole first: the copy's save then holds its
    // transaction only for the writes.
    struct SourceAccount {
        QString number;
        std::vector<fb::Value> values; // columns after KONTO
    };
    std::vector<SourceAccount> source;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& own) {
            fb::Query src(db, own);
            src.setSql(QStringLiteral("SELECT * FROM ") + sourceTable + QStringLiteral(" ORDER BY KONTO "));
            for (src.open(); !src.eof(); src.next()) {
                SourceAccount a{src.field(QStringLiteral("KONTO")).toString().trimmed(), {}};
                a.values.reserve(static_cast<size_t>(columns.size() - 1));
                // An older chart may lack one of the columns. Its place is then filled with an
                // empty value, so that the later values keep their positions.
                for (const QString& c : columns.mid(1)) {
                    const int i = src.fieldIndex(c);
                    a.values.push_back(i < 0 ? fb::Value() : src.field(i));
                }
                source.push_back(std::move(a));
            }
        },
        fb::ReadOnlyOptions());
    // The dataset stays closed during the save and is opened again below, also when the save
    // answers false.
    chart().close();

    // Every account the chart lacks goes in one save; an account the server
    // refuses is told after it, the others stay copied.
    int added = 0;
    QStringList refused;
    fb::Transaction tr(db);
    core::Save save(db, tr);
    // The counter and the list of refusals are cleared inside the work, so that if the work is run
    // again it does not count the same accounts twice.
    const bool saved = save.run([&] {
        added = 0;
        refused.clear();
        fb::Query insert(save.database(), save.transaction());
        insert.setSql(QStringLiteral("INSERT INTO ") + targetTable + u'(' + columns.join(u',') +
                      QStringLiteral(") VALUES(") + values.join(u',') + u')');
        // The numbers the chart holds, read once; a number added is held from then on.
        QSet<QString> held;
        // The set replaces a query per account. As numbers are added to it after each insert, two
        // source rows with the same trimmed number give one insert.
        for (const QString& n : fb::readNames(save.database(), save.transaction(),
                                              QStringLiteral("SELECT KONTO FROM ") + targetTable))
            held.insert(n);
        for (const SourceAccount& a : source) {
            // The note shows the account being handled, and processing events lets it repaint
            // during a long copy.
            wait.setText(a.number);
            core::interaction().processEvents();
            if (held.contains(a.number)) continue;
            insert.setParam(QStringLiteral("KONTO"), a.number);
            for (int i = 1; i < columns.size(); ++i)
                insert.setParam(columns[i], a.values[static_cast<size_t>(i - 1)]);
            // A refused insert undoes only that statement, so the loop can go on in the same
            // transaction. The number is added to the set only after execute succeeds.
            try {
                insert.execute();
                held.insert(a.number);
                ++added;
            } catch (const fb::Error& e) {
                // A conflict or a lock timeout is no fault of this account. It leaves the work as
                // an error of the whole save instead of being listed as a refusal.
                if (e.isUpdateConflict() || e.isLockTimeout()) throw;
                refused << e.text();
            }
        }
    });
    // Messages wait until the save is over, so no transaction is held open while the user reads
    // them.
    if (saved)
        for (const QString& text : refused)
            core::interaction().message(text);
    // Reopened without a condition and by number, so the full result of the copy shows even if a
    // class was chosen before.
    dane_.OpenAccounts({}, QStringLiteral("KONTO"));
    return saved ? added : -1;
}

// ---- the printout ----

bool CheckChartPrintRange(const ChartPrintRequest& request) {
    // Only a range can fail here; the other kinds pass at once. OpenChartPrintRows does not repeat
    // this test, so it has to be made before the rows are opened.
    if (request.kind == ChartPrintKind::Range &&
        (request.from.trimmed().isEmpty() || request.to.trimmed().isEmpty())) {
        core::interaction().message(QStringLiteral("Źle wybrany zakres kont !"));
        return false;
    }
    return true;
}

// The dataset overload takes its database from ds, so the database and transaction handed to the
// lambda go unused.
void OpenChartPrintRows(data::OwnedList& list, const ChartPrintRequest& request) {
    list.openOrThrow(
        [&](data::DataSet& ds, fb::Database&, fb::Transaction&) { OpenChartPrintRows(ds, request); });
}

void OpenChartChoiceList(data::OwnedList& list) {
    list.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) { OpenChartChoiceList(ds); });
}

// Builds the SQL by kind, collects the values apart and binds them once the text is set. The
// dataset is closed first because its SQL is replaced. ORDER BY KONTO is common to all kinds, and
// the printout's grouping by number prefix relies on it.
void OpenChartPrintRows(data::DataSet& ds, const ChartPrintRequest& request) {
    fb::Database& db = *ds.database();
    ds.close();
    const QString table = chartTable(db);
    QStringList sql;
    data::FieldFilter values;
    switch (request.kind) {
    case ChartPrintKind::All:
        sql << QStringLiteral("Select Wybor,Konto,Nazwa,K_SYNT from ") + table;
        break;
    case ChartPrintKind::Range:
        sql << QStringLiteral("Select * from ") + table
            << QStringLiteral("WHERE KONTO >= :OD AND KONTO <= :DO");
        values.params.append({QStringLiteral("OD"), fb::Value(request.from)});
        // With the upper bound "201" the parameter is "201X". Account 20199 still falls inside,
        // since the digit 9 sorts before X, and account 202 falls outside.
        values.params.append({QStringLiteral("DO"), fb::Value(request.to.trimmed() + u'X')});
        break;
    case ChartPrintKind::Chosen: {
        QStringList conditions;
        // Each chosen number gets its own parameter, so two numbers give KONTO=:K0 OR KONTO=:K1.
        // With none chosen the condition 1=0 keeps the statement valid and returns no rows.
        for (qsizetype i = 0; i < request.chosen.size(); ++i) {
            const QString name = QStringLiteral("K") + QString::number(i);
            conditions << QStringLiteral("KONTO=:") + name;
            values.params.append({name, fb::Value(request.chosen[i])});
        }
        sql << QStringLiteral("Select * from ") + table
            << QStringLiteral("WHERE ") +
                   (conditions.isEmpty() ? QStringLiteral("1=0") : conditions.join(" OR "));
        break;
    }
    }
    sql << QStringLiteral("ORDER BY KONTO");
    ds.setSql(sql);
    data::bind(ds, values.params);
    ds.open();
}

void OpenChartChoiceList(data::DataSet& ds) {
    fb::Database& db = *ds.database();
    ds.close();
    ds.setSql(QStringLiteral("Select Konto,Nazwa from ") + chartTable(db) +
              QStringLiteral(" ORDER by KONTO "));
    ds.open();
}

// ---- the structure ----

std::vector<ChartStructureNode> ReadChartStructure(fb::Database& db) {
    std::vector<ChartStructureNode> nodes;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    const QString table = chartTable(db, tr);
    fb::Query name(db, tr);
    name.setSql(QStringLiteral("Select NAZWA from ") + table + QStringLiteral(" Where KONTO=:PKONTO"));
    fb::Query detail(db, tr);
    detail.setSql(QStringLiteral("select K_SYNT,KONTO,NAZWA from ") + table +
                  QStringLiteral(" Where K_SYNT=:K_SYNT"));
    for (const fb::Value& v :
         fb::readColumn(db, tr, QStringLiteral("select DISTINCT K_SYNT from ") + table)) {
        // The trimmed text serves for the name and the label, while the accounts are searched with
        // the value exactly as it was read.
        const QString synthetic = v.toString().trimmed();
        name.setParam(QStringLiteral("PKONTO"), synthetic);
        name.open();
        const QString syntheticName = name.eof() ? QString() : name.field(0).toString().trimmed();
        // The query is closed in each round, because the next synthetic account opens it again
        // with another parameter.
        name.close();
        ChartStructureNode node{synthetic + u' ' + syntheticName, {}};
        detail.setParam(QStringLiteral("K_SYNT"), v);
        for (detail.open(); !detail.eof(); detail.next())
            node.accounts << detail.field(1).toString().trimmed() + u' ' +
                                 detail.field(2).toString().trimmed();
        detail.close();
        nodes.push_back(std::move(node));
    }
    tr.commit();
    return nodes;
}

// ---- the class-7 list ----

QString ClassSevenTableMissingText() {
    return QStringLiteral("Wykaz kont zespołu 7 nie jest jeszcze założony.\n"
                          "Założy go administrator, otwierając \"Konta 7\".");
}

// The list is made ready in order: the table must exist, then the dataset gets its writer and
// statements, and only then is it opened.
bool OpenClassSevenAccounts(core::TdmBazaFB& dm, data::OwnedList& list) {
    fb::Database& db = dm.IBDatabaseZORV();
    if (!fb::Catalogue(db).table(QStringLiteral("KONTA7"))) {
        if (!schema::TdmStartBazy::IsSchemaAdministrator(dm)) {
            core::interaction().message(ClassSevenTableMissingText());
            return false;
        }
        // The definitions are loaded before EnsureTable needs them. The rights are granted after
        // the table exists, so that the new table is covered too.
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        start.EnsureTable(dm, QStringLiteral("KONTA7"));
        schema::GrantTableRights(dm);
    }
    data::DataSet& ds = list.dataSet();
    ds.setRowWriter(core::SavedEdits(db));
    ds.setInsertSql(QStringLiteral("INSERT INTO KONTA7( KONTO_7,NAZWA)  VALUES(:KONTO_7,:NAZWA)"));
    // The row is found by the number it had before the edit, which allows the number itself to
    // change: turning 700 into 701 updates the row still stored as 700.
    ds.setModifySql(
        QStringLiteral("UPDATE KONTA7 SET KONTO_7=:KONTO_7,NAZWA=:NAZWA\nWHERE KONTO_7=:OLD_KONTO_7"));
    ds.setDeleteSql(QStringLiteral("delete from KONTA7 where KONTO_7=:OLD_KONTO_7"));
    list.openOrThrow(QStringLiteral("select * from KONTA7 ORDER BY KONTO_7"));
    return true;
}

} // namespace masterdata
