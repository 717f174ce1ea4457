/*
 * Reads and writes the rows that define a statement and the account lists that feed them, and
 * opens the lists a window shows. An edited row travels as a DefinitionRow: it is read by key or
 * started with a proposed number, changed by the caller, then written back by SaveDefinitionRow.
 * Accounts hang on a row's type, column and number, not on its key, so renumbering or copying rows
 * has to move both tables together. Writes that take several statements share one transaction,
 * while the list openers go through one helper that restarts the transaction they read in. The
 * formulas, sides and multipliers stored here are what the statement computation later interprets.
 */
#include "statements/engine/StatementDefinitions.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace statements {

namespace {

using Params = QList<std::pair<QString, fb::Value>>;

// Reopens a dataset on a new query in a freshly started transaction. Whatever was still pending in
// the passed transaction is committed on the way, so it should be one that serves only this list.
void openOn(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QStringList& sql,
            const Params& params) {
    ds.close();
    // The dataset is closed before this commit because it was reading in the transaction that ends
    // here. The new start then lets the list see what other transactions have committed since.
    if (tr.active()) tr.commit();
    tr.start();
    ds.setDatabase(&db, &tr);
    ds.setSql(sql);
    // Binding comes after the SQL is set, since the parameters are named by that text, and before
    // the open, which runs it.
    data::bind(ds, params);
    ds.open();
}

// The names T, K, L and KONTO must stay in step with kAccountWhere, as the two are used together.
// A caller may append further parameters, as the setters do with M and S.
fb::Params accountKey(const QString& type, int column, int lp, const QString& account) {
    return {{QStringLiteral("T"), type},
            {QStringLiteral("K"), column},
            {QStringLiteral("L"), lp},
            {QStringLiteral("KONTO"), account}};
}

// Starts with a blank so that it can be joined directly to the end of a DELETE or UPDATE. The four
// columns together pick one account of one row's list.
const QString kAccountWhere =
    QStringLiteral(" WHERE TYPRAP = :T AND KOLUMNA = :K AND LP = :L AND KONTO = :KONTO");

} // namespace

// The prefix test is case-sensitive and covers RWP, RWK, RWM and RW1M alike.
bool IsIncomeType(const QString& type) {
    return type.startsWith(QStringLiteral("RW"));
}

bool IsOtherReport(const QString& type) {
    return type.startsWith(u'X');
}

// The four income variants are matched exactly, then the X reports by prefix. Whatever remains
// gets the balance sheet caption, including an RW type that is not listed here. The report title
// is used for X reports only.
QString DefinitionCaption(const QString& type, const QString& reportTitle) {
    if (type == QStringLiteral("RWP"))
        return QStringLiteral("Definicja rachunku wyników - wersja porównawcza");
    if (type == QStringLiteral("RWK"))
        return QStringLiteral("Definicja rachunku wyników - wersja kalkulacyjna");
    if (type == QStringLiteral("RWM"))
        return QStringLiteral("Definicja rachunku wyników - wersja MC-NARASTAJACO");
    if (type == QStringLiteral("RW1M")) return QStringLiteral("Definicja rachunku wyników - wersja 1 MC");
    if (IsOtherReport(type))
        return QStringLiteral("Definicja raportu (") + type + QStringLiteral(") ") + reportTitle;
    return QStringLiteral("Definicja bilansu");
}

// The statements other than X reports also offer an empty side as the last choice. An X report has
// none, but gets the codes OWN, OMA, BWN and BMA, which the computation works out per account from
// turnovers and opening balances.
QStringList SideChoices(const QString& type) {
    if (IsOtherReport(type))
        return {QStringLiteral("WN"), QStringLiteral("MA"), QStringLiteral("OWN"), QStringLiteral("OMA"),
                QStringLiteral("SA"), QStringLiteral("-S"), QStringLiteral("BWN"), QStringLiteral("BMA")};
    return {QStringLiteral("WN"),
            QStringLiteral("MA"),
            QStringLiteral("SA"),
            QStringLiteral("SW"),
            QStringLiteral("SM"),
            QStringLiteral("-S"),
            QString()};
}

int MultiplierChoice(int stored) {
    return stored == -1 || stored == 2 ? 1 : 0;
}

// Any choice other than 1 is stored as 1. A row stored with 2 is read as choice 1 and so goes back
// as -1 at its next save.
int StoredMultiplier(int choice) {
    return choice == 1 ? -1 : 1;
}

// Takes the highest number plus one, so gaps are not filled: with rows 1, 2 and 7 the answer is 8.
// The number is not reserved; it counts as taken only once a row is saved under it.
int ProposedLp(fb::Database& db, const QString& type, int column) {
    const auto row =
        fb::readRow(db, QStringLiteral("SELECT MAX(LP) FROM DEFBILRA WHERE TYPRAP = :T AND KOLUMNA = :K"),
                    {{QStringLiteral("T"), type}, {QStringLiteral("K"), column}});
    // MAX without grouping still returns one row when nothing matches, holding null; that has to
    // read as 0 for the first number to be 1.
    return (row ? static_cast<int>(row->at(0).toInt()) : 0) + 1;
}

// The fields are read by position, so the indexes below must follow the order of the SELECT. The
// answer is empty when no row has this key.
std::optional<DefinitionRow> ReadDefinitionRow(fb::Database& db, int key) {
    const auto row = fb::readRow(
        db,
        QStringLiteral(
            "SELECT KLUCZ, KOLUMNA, LP, ID, OPIS, FORMULA, STRONA, E_SPR, MNOZNIK, BOLD, CIEN, DRUK, "
            "BRAC0, TYPWIERSZA FROM DEFBILRA WHERE KLUCZ = :K"),
        {{QStringLiteral("K"), key}});
    if (!row) return std::nullopt;
    const auto& r = *row;
    DefinitionRow d;
    d.key = static_cast<int>(r[0].toInt());
    d.column = static_cast<int>(r[1].toInt());
    d.lp = static_cast<int>(r[2].toInt());
    d.id = r[3].toString().trimmed();
    d.description = r[4].toString().trimmed();
    // Unlike the other texts, the formula keeps its outer blanks here; FormulaWithReference and
    // SideMissing trim it themselves.
    d.formula = r[5].toString();
    d.side = r[6].toString().trimmed();
    d.eCode = r[7].toString().trimmed();
    d.multiplierChoice = MultiplierChoice(static_cast<int>(r[8].toInt()));
    // Only a stored 1 counts as set for the three flags. Another value reads as false and is
    // written back as 0 when the row is saved.
    d.bold = r[9].toInt() == 1;
    d.shade = r[10].toInt() == 1;
    d.print = r[11].toInt() == 1;
    d.takeWhen = static_cast<int>(r[12].toInt());
    d.rowType = static_cast<int>(r[13].toInt());
    return d;
}

// The temporary key must be negative, because SaveDefinitionRow tells an insert from an update by
// its sign. A key of 0 would lead to an update that looks for a row with key 0.
DefinitionRow NewDefinitionRow(fb::Database& db, const QString& type, int column, int temporaryKey) {
    DefinitionRow d;
    d.key = temporaryKey;
    d.column = column;
    d.lp = ProposedLp(db, type, column);
    return d;
}

// The opening bracket marks a term, whether it names accounts, a procedure or another row, so "[5]
// + [6]" without a side is reported too. A side of blanks only counts as missing.
bool SideMissing(const DefinitionRow& row) {
    return row.side.trimmed().isEmpty() && row.formula.trimmed().contains(u'[');
}

// The row and the move of its account list are written in the same transaction, so the number and
// the list tied to it cannot drift apart. The answer is the number, not the key the database holds
// for a new row; a caller that needs the key must look the row up again.
int SaveDefinitionRow(fb::Database& db, const QString& type, const DefinitionRow& row, int previousLp) {
    // These values serve both the insert and the update, so a field added here must be named in
    // both statements. The multiplier is turned from the editor's choice back into its stored
    // form.
    const fb::Params values{{QStringLiteral("LP"), row.lp},
                            {QStringLiteral("ID"), row.id},
                            {QStringLiteral("OPIS"), row.description},
                            {QStringLiteral("FORMULA"), row.formula},
                            {QStringLiteral("STRONA"), row.side},
                            {QStringLiteral("MNOZNIK"), StoredMultiplier(row.multiplierChoice)},
                            {QStringLiteral("BOLD"), row.bold ? 1 : 0},
                            {QStringLiteral("CIEN"), row.shade ? 1 : 0},
                            {QStringLiteral("TYPWIERSZA"), row.rowType},
                            {QStringLiteral("DRUK"), row.print ? 1 : 0},
                            {QStringLiteral("BRAC0"), row.takeWhen},
                            {QStringLiteral("E_SPR"), row.eCode}};
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Params p = values;
        if (row.key < 0) {
            p << std::pair{QStringLiteral("T"), fb::Value(type)}
              << std::pair{QStringLiteral("K"), fb::Value(row.column)};
            // The two amounts start at 0 and are filled when a statement is computed from the
            // definitions. Type and column are given here only.
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO DEFBILRA (TYPRAP,KOLUMNA,LP,ID,OPIS,FORMULA,KWOTA1,KWOTA2,STRONA,"
                               "MNOZNIK,BOLD,CIEN,TYPWIERSZA,TEMP_KLUCZ,DRUK,BRAC0,WERSJA,E_SPR) VALUES "
                               "(:T,:K,:LP,:ID,:OPIS,:FORMULA,0,0,:STRONA,:MNOZNIK,:BOLD,:CIEN,:TYPWIERSZA,0,"
                               ":DRUK,:BRAC0,'',:E_SPR)"),
                p);
        } else {
            // The update leaves type, column, the computed amounts and the procedure text as they
            // are. A changed column in the passed row is therefore not stored, though the account
            // list below is looked up by it.
            p << std::pair{QStringLiteral("KLUCZ"), fb::Value(row.key)};
            fb::execute(db, tr,
                        QStringLiteral("UPDATE DEFBILRA SET LP=:LP, ID=:ID, OPIS=:OPIS, FORMULA=:FORMULA, "
                                       "STRONA=:STRONA, MNOZNIK=:MNOZNIK, BOLD=:BOLD, CIEN=:CIEN, "
                                       "TYPWIERSZA=:TYPWIERSZA, DRUK=:DRUK, BRAC0=:BRAC0, E_SPR=:E_SPR "
                                       "WHERE KLUCZ=:KLUCZ"),
                        p);
        }
        // For example, number 5 becomes 8, account 100 is listed under both and account 200 under
        // 5 only. The delete drops 100 from 5, then the update moves 200, leaving 100 and 200 once
        // each under 8. All accounts under the old number move, even if another row of the same
        // type and column still carries it.
        if (row.lp != previousLp) {
            // The list follows the number; an account the new number already
            // lists is kept once, under the new number.
            const fb::Params keys{{QStringLiteral("T"), type},
                                  {QStringLiteral("K"), row.column},
                                  {QStringLiteral("OLD"), previousLp},
                                  {QStringLiteral("NEW"), row.lp}};
            // Must run before the update: afterwards both copies of a shared account would carry
            // the new number and could no longer be told apart by it.
            fb::execute(
                db, tr,
                QStringLiteral("DELETE FROM KBILRA A WHERE A.TYPRAP = :T AND A.KOLUMNA = :K AND A.LP = :OLD "
                               "AND EXISTS (SELECT 1 FROM KBILRA B WHERE B.TYPRAP = A.TYPRAP AND "
                               "B.KOLUMNA = A.KOLUMNA AND B.LP = :NEW AND B.KONTO = A.KONTO)"),
                keys);
            fb::execute(db, tr,
                        QStringLiteral(
                            "UPDATE KBILRA SET LP = :NEW WHERE TYPRAP = :T AND KOLUMNA = :K AND LP = :OLD"),
                        keys);
        }
    });
    return row.lp;
}

// The key is an integer and so can be written straight into the statement. The description only
// identifies the row for the confirmation and is cut to 40 characters.
bool DeleteDefinitionRow(core::TdmBazaFB& dm, int key, const QString& description) {
    return dm.ExecSQLConfirmed(QStringLiteral("DELETE FROM DEFBILRA WHERE KLUCZ=") + QString::number(key),
                               description.left(40));
}

void OpenDefinitionRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& type,
                        int column) {
    openOn(ds, db, tr,
           {QStringLiteral("SELECT LP, ID, OPIS, STRONA, TYPWIERSZA, E_SPR, DRUK, BOLD, KLUCZ FROM DEFBILRA"),
            QStringLiteral("WHERE TYPRAP = :T AND KOLUMNA = :K"), QStringLiteral("ORDER BY LP")},
           {{QStringLiteral("T"), type}, {QStringLiteral("K"), column}});
}

void OpenAccountList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& type,
                     int column, int lp) {
    openOn(ds, db, tr,
           {QStringLiteral("SELECT KONTO, STRONA, MNOZNIK, TYPRAP, KOLUMNA FROM KBILRA"),
            QStringLiteral("WHERE TYPRAP = :T AND KOLUMNA = :K AND LP = :L"),
            QStringLiteral("ORDER BY KONTO")},
           {{QStringLiteral("T"), type}, {QStringLiteral("K"), column}, {QStringLiteral("L"), lp}});
}

void OpenRowChoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& type,
                    int column) {
    openOn(ds, db, tr,
           {QStringLiteral("SELECT LP, ID, OPIS FROM DEFBILRA WHERE TYPRAP = :T AND KOLUMNA = :K"),
            QStringLiteral("ORDER BY LP, ID")},
           {{QStringLiteral("T"), type}, {QStringLiteral("K"), column}});
}

// Each year has its own accounts table, and a table name cannot be bound as a parameter. The year
// therefore goes through checkedYear before it becomes part of the SQL text.
void OpenChartAccounts(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& year) {
    const QString table = QStringLiteral("KONTA") + core::checkedYear(db, year, QStringLiteral("KONTA"));
    openOn(ds, db, tr, {QStringLiteral("Select KONTO,NAZWA FROM ") + table, QStringLiteral("ORDER BY KONTO")},
           {});
}

DefinitionList::DefinitionList(fb::Database& db) : list_(db) {}

// Any of the four open methods may be called on the same object in any order, as openOn closes the
// previous query first and starts the transaction anew.
void DefinitionList::openRows(const QString& type, int column) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenDefinitionRows(ds, db, tr, type, column);
    });
}

void DefinitionList::openAccounts(const QString& type, int column, int lp) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenAccountList(ds, db, tr, type, column, lp);
    });
}

void DefinitionList::openRowChoices(const QString& type, int column) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenRowChoices(ds, db, tr, type, column);
    });
}

void DefinitionList::openChart(const QString& year) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenChartAccounts(ds, db, tr, year);
    });
}

void DefinitionList::close() {
    list_.close();
}

// Deleting before inserting makes the call repeatable: an account already listed loses its own
// side and multiplier and gets the defaults. An account named twice in the list also ends up once,
// since its second turn removes the row of the first.
void AddAccounts(fb::Database& db, const QString& type, int column, int lp, const QStringList& accounts) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        for (const QString& a : accounts) {
            const fb::Params key = accountKey(type, column, lp, a);
            fb::execute(db, tr, QStringLiteral("DELETE FROM KBILRA") + kAccountWhere, key);
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO KBILRA (TYPRAP, KOLUMNA, LP, KONTO, STRONA, MNOZNIK) "
                                       "VALUES (:T, :K, :L, :KONTO, 'SA', 1)"),
                        key);
        }
    });
}

// False means either that the user declined or that the delete failed; in the second case the
// error has already been shown. An account that is not listed still answers true, as deleting
// nothing is no error.
bool DeleteAccount(core::TdmBazaFB& dm, const QString& type, int column, int lp, const QString& account) {
    const QString text = QStringLiteral("Czy na pewno skasować? ") + u'\n' + account + u'\n' +
                         QStringLiteral("Operacji nie będzie można odwołać !!!");
    if (core::interaction().question(text, QString(), {core::Answer::Yes, core::Answer::No},
                                     core::Answer::Yes, core::Answer::No) != core::Answer::Yes)
        return false;
    const fb::Outcome done = fb::tryInOwnTransaction(dm.IBDatabaseZORV(), [&](fb::Transaction& tr) {
        fb::execute(dm.IBDatabaseZORV(), tr, QStringLiteral("DELETE FROM KBILRA") + kAccountWhere,
                    accountKey(type, column, lp, account));
    });
    if (!done.ok) core::interaction().message(done.error);
    return done.ok;
}

// Stores the multiplier itself, not the editor's choice number. For listed accounts the
// computation negates only on -1 and takes any other value as 1, so the 2 that a definition row
// may hold has no such meaning here.
void SetAccountMultiplier(fb::Database& db, const QString& type, int column, int lp, const QString& account,
                          int multiplier) {
    fb::Params p = accountKey(type, column, lp, account);
    p << std::pair{QStringLiteral("M"), fb::Value(multiplier)};
    fb::execute(db, QStringLiteral("UPDATE KBILRA SET MNOZNIK = :M") + kAccountWhere, p);
}

void SetAccountSide(fb::Database& db, const QString& type, int column, int lp, const QString& account,
                    const QString& side) {
    fb::Params p = accountKey(type, column, lp, account);
    // The computation compares side codes exactly, so " wn " has to be stored as "WN" to be
    // recognised.
    p << std::pair{QStringLiteral("S"), fb::Value(side.trimmed().toUpper())};
    fb::execute(db, QStringLiteral("UPDATE KBILRA SET STRONA = :S") + kAccountWhere, p);
}

// With "-" and 7, "[3]" becomes "[3] - [7]". An empty formula becomes plain "[7]" and the sign is
// dropped, since the computation takes its operator from the character behind a closing bracket,
// after removing blanks.
QString FormulaWithReference(const QString& formula, const QString& sign, int lp) {
    QString f = formula.trimmed();
    if (!f.isEmpty()) f += u' ' + sign + u' ';
    return f + u'[' + QString::number(lp) + u']';
}

const QStringList& CopyableVariants() {
    static const QStringList variants{QStringLiteral("RWP"), QStringLiteral("RWK"), QStringLiteral("RWM"),
                                      QStringLiteral("RW1M")};
    return variants;
}

// Both tables of the target are emptied and refilled in one transaction, so a failure cannot leave
// rows of one variant with the accounts of another. A source without rows leaves the target empty.
bool CopyVariant(fb::Database& db, const QString& target, const QString& source) {
    // An equal source would be deleted before it could be read, and an empty one would only clear
    // the target.
    if (target == source || source.isEmpty()) return false;
    const fb::Params p{{QStringLiteral("T"), target}, {QStringLiteral("S"), source}};
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // Only the first parameter is passed, as this statement names the target alone.
        fb::execute(db, tr, QStringLiteral("DELETE FROM DEFBILRA WHERE TYPRAP = :T"), {p[0]});
        // Column and number are copied unchanged, which keeps the copied account lists below
        // attached to their rows and the row references in formulas valid. The amounts restart at
        // 0 until the target is computed.
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO DEFBILRA (TYPRAP, KOLUMNA, LP, ID, OPIS, FORMULA, STRONA, MNOZNIK, "
                           "BOLD, CIEN, TYPWIERSZA, DRUK, BRAC0, KWOTA1, KWOTA2, TEMP_KLUCZ, WERSJA) "
                           "SELECT :T, KOLUMNA, LP, ID, OPIS, FORMULA, STRONA, MNOZNIK, BOLD, CIEN, "
                           "TYPWIERSZA, DRUK, BRAC0, 0, 0, 0, '' FROM DEFBILRA WHERE TYPRAP = :S"),
            p);
        fb::execute(db, tr, QStringLiteral("DELETE FROM KBILRA WHERE TYPRAP = :T"), {p[0]});
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO KBILRA (TYPRAP, KOLUMNA, LP, KONTO, STRONA, MNOZNIK) "
                           "SELECT :T, KOLUMNA, LP, KONTO, STRONA, MNOZNIK FROM KBILRA WHERE TYPRAP = :S"),
            p);
    });
    return true;
}

// The code depends on the labels before it, so labels must come in statement order. The labels A,
// I, 1, 2, II, 1 give A, A_I, A_I_1, A_I_2, A_II, A_II_1. Only the first character decides the
// case, while the whole trimmed label goes into the code, except for a section, whose code is the
// letter alone.
QString NextECode(ECodeState& state, const QString& label) {
    const QString t = label.trimmed();
    const QChar first = t.isEmpty() ? QChar() : t.at(0);
    // The Roman numerals I, V and X lie outside A to H, so labels that begin with them fall
    // through to the prefix case.
    if (first >= u'A' && first <= u'H') {
        state.letter = first;
        return state.letter;
    }
    if (first >= u'1' && first <= u'9') return state.prefix + u'_' + t;
    state.prefix = (state.letter + u'_' + t).trimmed();
    return state.prefix;
}

void FillEStatementCodes(fb::Database& db) {
    ECodeState state;
    for (const QString& type : {QStringLiteral("RWP"), QStringLiteral("BIL")}) {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // The rows are collected and the query closed before the first update, so the table is
            // not changed while it is still being read.
            QList<std::pair<int, QString>> rows;
            fb::Query q(db, tr);
            // The order by number is what gives each label its right predecessor. Rows with a
            // blank label are left out: they keep the code they have and do not disturb the
            // prefix.
            q.setSql(
                QStringLiteral("SELECT KLUCZ, ID FROM DEFBILRA WHERE TYPRAP = :T AND TRIM(COALESCE(ID, '')) "
                               "<> '' ORDER BY LP"));
            q.setParam(QStringLiteral("T"), type);
            for (q.open(); !q.eof(); q.next())
                rows.append({static_cast<int>(q.field(0).toInt()), q.field(1).toString()});
            q.close();
            // NextECode changes the state, so it must be called exactly once per row and in this
            // order.
            for (const auto& [key, id] : rows)
                fb::execute(db, tr, QStringLiteral("update defbilra set e_spr=:e where klucz=:k"),
                            {{QStringLiteral("e"), NextECode(state, id)}, {QStringLiteral("k"), key}});
        });
    }
}

std::optional<ProcedureSource> ReadProcedureSource(fb::Database& db, int key) {
    const auto row =
        fb::readRow(db, QStringLiteral("Select LP,TXT_PROC,FORMULA from DEFBILRA WHERE KLUCZ=:K"),
                    {{QStringLiteral("K"), key}});
    if (!row) return std::nullopt;
    return ProcedureSource{static_cast<int>(row->at(0).toInt()), row->at(1).toString(),
                           row->at(2).toString()};
}

// Type RWP and number 12 give "RWP_12". The name is fixed when it is made: renumbering the row
// later does not rename a procedure already created.
QString SkeletonName(const QString& type, int lp) {
    return type + u'_' + QString::number(lp);
}

// The shape follows the way the computation calls a procedure: one period argument, and KWOTA1 and
// KWOTA2 selected from the result. SUSPEND is what hands out the row; without it a SELECT from the
// procedure would return none.
QString SkeletonText(const QString& name) {
    return QStringList{QStringLiteral("CREATE OR ALTER PROCEDURE ") + name +
                           QStringLiteral("(ROKMC VARCHAR(7))"),
                       QStringLiteral("RETURNS( KWOTA1 NUMERIC(12,2),KWOTA2 NUMERIC(12,2))"),
                       QStringLiteral("AS"),
                       QStringLiteral("BEGIN"),
                       QStringLiteral("  KWOTA1=0;KWOTA2=0;"),
                       QStringLiteral("  SUSPEND;"),
                       QStringLiteral("END;#")}
        .join(QStringLiteral("\r\n"));
}

// The steps run in a fixed order: the right is checked, the text logged, the script run, and then
// the text stored, even when the script failed. The answer tells only whether the script ran; a
// failure to store is shown as a message but does not change it.
bool SaveProcedureScript(core::TdmBazaFB& dm, int key, const QString& script, const QString& skeletonName) {
    if (!core::g().IsAdministrator) {
        core::interaction().message(QStringLiteral("Procedury składowane może tworzyć tylko administrator"));
        return false;
    }
    fb::Database& db = dm.IBDatabaseZORV();
    // The whole script is put in capitals, quoted texts included. The computation also capitalises
    // the procedure's name and calls it quoted, so the created name has to be in capitals to be
    // found.
    const QString text = script.trimmed().toUpper();
    core::LogLongText(dm, QStringLiteral("PROCEDURA_DEFINICJI"), text);
    const bool ran = dm.RunScriptStepwise(text);
    const fb::Outcome stored = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        // The formula is read again in the transaction that writes it, so the decision rests on
        // the stored row and not on what a window still shows.
        const auto formula =
            fb::readRow(db, tr, QStringLiteral("SELECT FORMULA FROM DEFBILRA WHERE KLUCZ = :K"),
                        {{QStringLiteral("K"), key}});
        // A formula that already holds something is never replaced. If the row is gone, this is
        // false and the plain update below matches nothing.
        const bool setFormula =
            !skeletonName.isEmpty() && formula && formula->at(0).toString().trimmed().isEmpty();
        fb::Params p{{QStringLiteral("TXT_PROC"), text}, {QStringLiteral("K"), key}};
        if (setFormula) {
            // For RWP_12 the formula becomes "[PROCEDURA:RWP_12]". The computation cuts the name
            // after the 10 characters of "PROCEDURA:" and accepts at most 40 between the brackets,
            // which leaves 30 for the name.
            p << std::pair{QStringLiteral("FORMULA"),
                           fb::Value(QStringLiteral("[PROCEDURA:") + skeletonName + u']')};
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE DEFBILRA SET FORMULA=:FORMULA,TXT_PROC=:TXT_PROC WHERE KLUCZ=:K"), p);
        } else {
            fb::execute(db, tr, QStringLiteral("UPDATE DEFBILRA SET TXT_PROC=:TXT_PROC WHERE KLUCZ=:K"), p);
        }
    });
    if (!stored.ok) core::interaction().message(stored.error);
    core::interaction().message(ran ? QStringLiteral("Skrypt wykonany")
                                    : QStringLiteral("Skrypt nie został wykonany"));
    return ran;
}

} // namespace statements
