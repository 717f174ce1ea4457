/*
 * Keeps the data sets of the ledger windows together with the transactions they read in. The
 * constructor ties sets to transactions, gives the editing lists a SavedEdits writer and sets the
 * defaults of new rows; the Open methods then rebuild a list's SQL and read it afresh. VAT lines,
 * bank lines and cash-report totals are copied into memory by loadMemoryTable, so they outlast the
 * read that filled them. The ledger set, the kept monthly balances and document numbering share
 * one transaction with a lock timeout. Printout lines take their ID from the current definition,
 * so definitions are opened first.
 */
#include "core/writer/dFBDane.h"
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/globals/ModuleInstance.h"
#include "core/writer/detail/SaveRoutines.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/NewRowDefaults.h"
#include "core/writer/Save.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Statements.h"
#include "platform/db/StoredProc.h"

#include <QRegularExpression>

namespace core {

namespace {

ModuleInstance<TdmFBDane> g_instanceDFBDane("dmFBDane not created");

// The sets filled from a caller's SQL do not always carry the same columns; a default for a column
// that is not there is passed over.
void setIfPresent(data::DataSet& ds, const QString& name, const fb::Value& v) {
    if (ds.fieldIndex(name) >= 0) ds.setValue(name, v);
}

// Draws the key in a short transaction of its own, because the lists themselves read in read-only
// ones. RDB$DATABASE holds a single row, so the generator moves by exactly one. A generator is not
// rolled back: a new row given up later leaves a gap in the keys.
fb::Value nextKey(fb::Database& db, const QString& sequence) {
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT GEN_ID(") + checkedIdentifier(sequence) +
             QStringLiteral(", 1) FROM RDB$DATABASE"));
    q.open();
    fb::Value v = q.field(0);
    q.close();
    tr.commit();
    return v;
}

// "UPDATE t SET a=:a,b=:b WHERE ...", "INSERT INTO t(a,b) VALUES (:a,:b)".
QString updateOf(const QString& table, const QStringList& columns, const QString& where) {
    QStringList pairs;
    for (const QString& c : columns)
        pairs << c + QStringLiteral("=:") + c;
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + pairs.join(u',') + u' ' + where;
}
QString insertOf(const QString& table, const QStringList& columns) {
    QStringList params;
    for (const QString& c : columns)
        params << u':' + c;
    return QStringLiteral("INSERT INTO ") + table + u'(' + columns.join(u',') + QStringLiteral(") VALUES (") +
           params.join(u',') + u')';
}

// Reads the statement in its own dataset on tr and copies every row into the in-memory table.
void loadMemoryTable(data::DataSet& target, fb::Database& db, fb::Transaction& tr, const QStringList& sql,
                     const data::FieldFilter& values) {
    data::DataSet source;
    source.setDatabase(&db, &tr);
    source.setSql(sql);
    data::bind(source, values.params);
    // A transaction the caller has already started is joined and left running; only one started
    // here is committed, so other reads in it are not cut off.
    const bool ownStart = !tr.active();
    if (ownStart) tr.start();
    source.open();
    // The rows are copied before the source closes, so the target needs neither the statement nor
    // the transaction afterwards.
    target.loadFrom(source);
    source.close();
    if (ownStart) tr.commit();
}

void setFormat(data::DataSet& ds, const char* name, const QString& format) {
    if (auto* f = ds.findField(QString::fromLatin1(name))) f->displayFormat = format;
}

bool otherFiscalYear() {
    return ParamStore().ReadBool(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), false, ScopeGlobal);
}

} // namespace

TdmFBDane& dmFBDane() {
    return g_instanceDFBDane.get();
}
bool hasDmFBDane() {
    return g_instanceDFBDane.has();
}
void setDmFBDane(TdmFBDane* instance) {
    g_instanceDFBDane.set(instance);
}

TdmFBDane::TdmFBDane(fb::Database& db) : db_(db) {
    // The transactions are made before the data sets, which receive plain pointers to them and do
    // not own them.
    for (auto* t : {&trFk_, &trKonta_, &trDefSql_, &trLWydr_, &trOraz_, &trRejZak_, &trBank_, &trRzVat_})
        *t = std::make_unique<fb::Transaction>(db);
    // The ledger transaction is a writer transaction: it waits for a row
    // another workstation holds no longer than the document writer does.
    fb::TransactionOptions ledger;
    ledger.lockTimeout = Save::kLockTimeout;
    trFk_->setOptions(ledger);
    // The lists read in read-only transactions, which hold back no old
    // versions; each row an editing list posts or deletes is written at once
    // by a save of its own.
    for (auto* t : {&trKonta_, &trDefSql_, &trLWydr_, &trOraz_, &trRejZak_})
        (*t)->setOptions(fb::ReadOnlyOptions());
    for (auto* d : {&fk_, &konta_, &defSql_, &lWydruki_, &dWydruki_, &oraz_, &rejZak_, &pomRejZak_, &rzVat_,
                    &bank_, &raporty_})
        *d = std::make_unique<data::DataSet>();
    // rzVat_, bank_ and raporty_ get no database here: their rows come through loadMemoryTable.
    fk_->setDatabase(&db, trFk_.get());
    konta_->setDatabase(&db, trKonta_.get());
    defSql_->setDatabase(&db, trDefSql_.get());
    lWydruki_->setDatabase(&db, trLWydr_.get());
    dWydruki_->setDatabase(&db, trLWydr_.get());
    oraz_->setDatabase(&db, trOraz_.get());
    rejZak_->setDatabase(&db, trRejZak_.get());
    pomRejZak_->setDatabase(&db, trRejZak_.get());
    // Reading stays in the read-only transactions set above, while a posted or deleted row goes
    // through this writer on the database itself. The two register sets are not among the lists
    // given one.
    for (auto* d : {&konta_, &defSql_, &lWydruki_, &dWydruki_, &oraz_})
        (*d)->setRowWriter(SavedEdits(db));

    // The VAT lines take no rows typed in unless the installation keeps the
    // promotion-fund deductions; under the tag OldRatesHiddenTag the lines of
    // the old rates are hidden.
    QObject::connect(rzVat_.get(), &data::DataSet::stateChanged, rzVat_.get(), [ds = rzVat_.get()] {
        if (ds->state() == data::DataSet::State::Insert && !UsesPromotionFundDeductions()) ds->cancel();
    });
    // Without the tag every row passes. With it, a row whose POLE_REJ is "VAT_22" is left out and
    // one with "VAT_23" stays; when the set has no POLE_REJ column, nothing is hidden.
    rzVat_->setRecordFilter([](const data::DataSet& ds, const std::vector<fb::Value>& row) {
        if (ds.tag() != OldRatesHiddenTag) return true;
        const int i = ds.fieldIndex(QStringLiteral("POLE_REJ"));
        return i < 0 || !IsOldRateColumn(row[static_cast<size_t>(i)].toString());
    });
    rzVat_->setFiltered(true);

    defSql_->setSql(QStringLiteral("select * from DEFSQLFK Order by LP"));
    const QStringList defSqlColumns = {"LP",          "OPIS",    "POLA",       "WARUNEK", "GRUPOWANIE",
                                       "KLUCZ_ORDER", "PLIKDBF", "AKTYWNY_MC", "RODZAJ"};
    // The key stands in the INSERT but not among the columns of the UPDATE, which only uses it to
    // find the row. An edit therefore cannot give a stored row another KLUCZ. The ORAZ statements
    // below treat NR_PACZKI the same way.
    defSql_->setInsertSql(insertOf(QStringLiteral("DEFSQLFK"), QStringList{"KLUCZ"} + defSqlColumns));
    defSql_->setModifySql(
        updateOf(QStringLiteral("DEFSQLFK"), defSqlColumns, QStringLiteral("WHERE KLUCZ=:KLUCZ")));
    defSql_->setDeleteSql(QStringLiteral("delete from DEFSQLFK where KLUCZ=:KLUCZ"));

    oraz_->setSql(QStringLiteral("select * from ORAZ ORDER BY NR_PACZKI"));
    const QStringList orazColumns = {"NAZWA", "NAZWA2", "K_POCZTY", "MIEJSCE",      "ULICA",
                                     "REGON", "NIP",    "NUMFAK",   "DATA_FAKTURY", "DATA_WPLYWU"};
    oraz_->setInsertSql(insertOf(QStringLiteral("ORAZ"), QStringList{"NR_PACZKI"} + orazColumns));
    oraz_->setModifySql(
        updateOf(QStringLiteral("ORAZ"), orazColumns, QStringLiteral("WHERE NR_PACZKI=:NR_PACZKI")));
    oraz_->setDeleteSql(QStringLiteral("DELETE FROM ORAZ WHERE NR_PACZKI=:NR_PACZKI"));

    // The period and the packet are read when a row is begun, not when this handler is installed,
    // so a new row follows the values in force at that moment.
    setNewRowDefaults(*fk_, [this](data::DataSet& ds) {
        setIfPresent(ds, QStringLiteral("ROKMC"), ActivePeriod());
        for (const char* n :
             {"KWOTA_WN", "KWOTA_MA", "KWOTA_WALUTA", "KURS", "LP_DZIENNIK", "KOL_REJ", "RODZ_REK"})
            setIfPresent(ds, QString::fromLatin1(n), 0);
        setIfPresent(ds, QStringLiteral("DATA_FAKOR"), ZeroDate());
        setIfPresent(ds, QStringLiteral("NR_PACZKI"), CurrentPacket);
    });
    setNewRowDefaults(*defSql_, [this](data::DataSet& ds) {
        // The key is drawn as the row is begun, so the insert statement finds KLUCZ already
        // filled.
        ds.setValue(QStringLiteral("KLUCZ"), nextKey(db_, QStringLiteral("GNKL_DEFSQLFK")));
        ds.setValue(QStringLiteral("AKTYWNY_MC"), 1);
        ds.setValue(QStringLiteral("RODZAJ"), QStringLiteral("A"));
    });
    setNewRowDefaults(*lWydruki_, [this](data::DataSet& ds) {
        ds.setValue(QStringLiteral("KLUCZ"), nextKey(db_, QStringLiteral("GNKL_LWYDRUKI")));
        // The same global value selects the rows in OpenPrintoutDefinitions, so a new definition
        // belongs to the kind the list shows.
        ds.setValue(QStringLiteral("RODZAJ"), g().PrintoutKind);
        ds.setValue(QStringLiteral("UKLAD"), 0);
        ds.setValue(QStringLiteral("P1"), 0);
    });
    setNewRowDefaults(*dWydruki_, [this](data::DataSet& ds) {
        ds.setValue(QStringLiteral("KLUCZ"), nextKey(db_, QStringLiteral("GNKL_DWYDRUKI")));
        // Ties the new line to the definition that is current now; lWydruki_ must be open and
        // standing on the wanted row before a line is added.
        ds.setValue(QStringLiteral("ID"), lWydruki_->value(QStringLiteral("KLUCZ")));
        ds.setValue(QStringLiteral("ALIGNMENT"), QStringLiteral("L"));
        ds.setValue(QStringLiteral("FONT_STYLE"), QStringLiteral("N"));
        ds.setValue(QStringLiteral("FONT_SIZE"), 10);
        ds.setValue(QStringLiteral("HEIGHT"), 17);
        ds.setValue(QStringLiteral("CZY_SUMOWAC"), 0);
        ds.setValue(QStringLiteral("TOP"), 1);
        ds.setValue(QStringLiteral("LEWY"), 5);
        ds.setValue(QStringLiteral("WIDTH"), 90);
    });
    setNewRowDefaults(*bank_, [this](data::DataSet& ds) {
        setIfPresent(ds, QStringLiteral("TYP"), BankReportKind);
        setIfPresent(ds, QStringLiteral("KLUCZ"), 1);
        setIfPresent(ds, QStringLiteral("ROBR"), 1);
        // The register is kept as text: " 3 " becomes 3, and text that is not a number becomes 0.
        setIfPresent(ds, QStringLiteral("REJ"), g().ActiveRegister.trimmed().toInt());
        setIfPresent(ds, QStringLiteral("KONTO_WAL"), g().BankAccountCurrency);
        setIfPresent(ds, QStringLiteral("OPERATOR"), g().UserLogin);
        setIfPresent(ds, QStringLiteral("SYM_WAL"), QString());
        setIfPresent(ds, QStringLiteral("ROKMC"), ActivePeriod());
        for (const char* n : {"PW", "KURS_FA", "KURS_NBP", "KURS_BANKU", "KURS_SREDNI", "WART_WALUTA",
                              "WART_PLN", "ROZNICA_KURS", "NREKFA", "KOD"})
            setIfPresent(ds, QString::fromLatin1(n), 0);
        setIfPresent(ds, QStringLiteral("DATA_FAKTURY"), QDateTime::currentDateTime());
        setIfPresent(ds, QStringLiteral("NR_PACZKI"), CurrentPacket);
        setIfPresent(ds, QStringLiteral("NPARTIA"), CurrentPacket);
        setIfPresent(ds, QStringLiteral("LP"), CurrentLineNumber);
    });
    setNewRowDefaults(*raporty_, [](data::DataSet& ds) {
        for (const char* n : {"PRZYCHOD", "ROZCHOD", "SALDO_RAPORTU", "SALDO_NARA"})
            setIfPresent(ds, QString::fromLatin1(n), 0);
    });
}

TdmFBDane::~TdmFBDane() {
    // The kept balances hold statements prepared over trFk_, so they go first. The data sets are
    // closed next, and only then are the transactions they read in ended.
    ledgerBalances_.reset();
    for (auto* d : {&fk_, &konta_, &defSql_, &lWydruki_, &dWydruki_, &oraz_, &rejZak_, &pomRejZak_, &rzVat_,
                    &bank_, &raporty_})
        (*d)->close();
    for (auto* t : {&trFk_, &trKonta_, &trDefSql_, &trLWydr_, &trOraz_, &trRejZak_, &trBank_, &trRzVat_})
        (*t)->end();
}

MonthBalances& TdmFBDane::LedgerBalances() {
    // Made on first use and then kept, so the prepared procedure call serves one ledger save after
    // another. The "BezAktFkMies" switch is read when the object is made; later saves refresh it
    // through readSwitch.
    if (!ledgerBalances_) ledgerBalances_ = std::make_unique<MonthBalances>(db_, *trFk_);
    return *ledgerBalances_;
}

QString TdmFBDane::NextDocumentNumberInDataModule(const QString& counterName, const QString& pattern) {
    // The number is drawn in the ledger transaction, and this method neither starts nor commits
    // it: that is left to the work that runs in trFk_.
    return DrawDocumentNumber(db_, *trFk_, DocNumberRequest(), counterName, pattern,
                              NumbersCashDocumentsPerOperator());
}

void TdmFBDane::OpenPrintoutDefinitions() {
    // The list closes before its transaction ends, and the definitions are then read in a new one.
    lWydruki_->close();
    trLWydr_->end();
    trLWydr_->start();
    lWydruki_->setSql(QStringLiteral("select * from LWYDRUKI where RODZAJ=:RODZAJ ORDER BY LP"));
    lWydruki_->setParam(QStringLiteral("RODZAJ"), g().PrintoutKind);
    const QStringList columns = {"RODZAJ", "LP",  "OPIS", "KOLOR", "NAGLOWEK", "WYR_SQL",
                                 "P1",     "P2",  "P3",   "E1",    "E11",      "E111",
                                 "E2",     "E22", "E222", "E9",    "UKLAD",    "TYTUL"};
    lWydruki_->setModifySql(
        updateOf(QStringLiteral("LWYDRUKI"), columns, QStringLiteral("WHERE KLUCZ=:KLUCZ")));
    lWydruki_->setInsertSql(insertOf(QStringLiteral("LWYDRUKI"), QStringList{"KLUCZ"} + columns));
    lWydruki_->setDeleteSql(QStringLiteral("DELETE FROM LWYDRUKI WHERE KLUCZ=:KLUCZ"));
    lWydruki_->open();
}

void TdmFBDane::OpenPrintoutLines() {
    dWydruki_->close();
    // The lines share this transaction with the definitions, which may still be open in it, so it
    // is started only when idle and never restarted here.
    if (!trLWydr_->active()) trLWydr_->start();
    dWydruki_->setSql(QStringLiteral("select * from DWYDRUKI where ID=:ID ORDER BY NR_WIERSZA"));
    // Without an open definition list the ID is bound as null; "ID=NULL" matches no row, so the
    // set opens empty.
    dWydruki_->setParam(QStringLiteral("ID"),
                        lWydruki_->active() ? lWydruki_->value(QStringLiteral("KLUCZ")) : fb::Value());
    const QStringList columns = {"ID",    "NR_WIERSZA", "LP",        "TOP",        "LEWY",
                                 "WIDTH", "HEIGHT",     "ALIGNMENT", "MASK",       "EXPRESSION",
                                 "KOLOR", "FONT_STYLE", "FONT_SIZE", "CZY_SUMOWAC"};
    dWydruki_->setModifySql(
        updateOf(QStringLiteral("DWYDRUKI"), columns, QStringLiteral("WHERE KLUCZ=:KLUCZ")));
    dWydruki_->setInsertSql(insertOf(QStringLiteral("DWYDRUKI"), QStringList{"KLUCZ"} + columns));
    dWydruki_->setDeleteSql(QStringLiteral("DELETE FROM DWYDRUKI WHERE KLUCZ=:KLUCZ"));
    dWydruki_->open();
}

void TdmFBDane::OpenAccounts(const data::FieldFilter& condition, const QString& order) {
    // The order is checked before anything closes: a refused list leaves the open list as it was.
    // The chart window sorts by a column's upper-cased text ("UPPER(NAZWA)").
    static const QRegularExpression upper(
        QRegularExpression::anchoredPattern(QStringLiteral("UPPER\\(([A-Za-z_][A-Za-z0-9_$]*)\\)")),
        QRegularExpression::CaseInsensitiveOption);
    // The sort text takes one of three ways. Empty text sorts by KONTO. "upper(NAZWA)" is
    // recognised in either case, its column name is checked alone and the call is put together
    // again as UPPER(NAZWA). Anything else must pass as a list of column names. The pattern is
    // anchored, so "UPPER(NAZWA), KONTO" does not match it and goes the third way.
    const QRegularExpressionMatch m = upper.match(order.trimmed());
    const QString orderBy = order.trimmed().isEmpty() ? QStringLiteral("KONTO")
                            : m.hasMatch()
                                ? QStringLiteral("UPPER(") + checkedIdentifier(m.captured(1)) + u')'
                                : checkedColumnList(order, true);
    konta_->close();
    trKonta_->end();
    // Started before the table name is built, because checkedYear uses this transaction.
    trKonta_->start();
    const QString table =
        QStringLiteral("KONTA") + checkedYear(db_, *trKonta_, GetActiveYear(), QStringLiteral("KONTA"));
    // The condition brings its text and its values apart: the text joins the statement here and
    // the values are bound once the SQL is set.
    konta_->setSql(QStringLiteral("select * from ") + table +
                   (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition.condition) +
                   QStringLiteral(" ORDER BY ") + orderBy);
    data::bind(*konta_, condition.params);
    // These columns go into both the UPDATE and the INSERT. The further ones are added only under
    // their installation settings, since the server refuses a statement that names a column the
    // table does not have.
    QStringList columns = {"KONTO", "NAZWA", "TYP", "K_SYNT", "RO_KONTA", "K_D", "K_K", "NAZWAA"};
    if (WritesAccountComponentSymbol()) columns << "SYM_SKL";
    if (IsAgriProcessingProfile())
        columns << "RO_KO1"
                << "MARZA"
                << "NAZWAMARZY"
                << "LP"
                << "NAZWADZIALU"
                << "NAZWA2"
                << "OSOBA1"
                << "OSOBA2"
                << "OSOBA3"
                << "KOD1"
                << "KOD2"
                << "KOD3"
                << "WSKAZNIK"
                << "POZ1"
                << "POZ2"
                << "POZ3"
                << "POZ4"
                << "POZ5";
    // KONTO can itself be edited and is among the columns set, so the row is found by its value
    // before the edit: changing 201-1 to 201-2 updates the row where KONTO is 201-1.
    konta_->setModifySql(updateOf(table, columns, QStringLiteral("WHERE KONTO=:OLD_KONTO")));
    konta_->setInsertSql(insertOf(table, columns));
    konta_->setDeleteSql(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE KONTO=:OLD_KONTO"));
    konta_->open();
}

bool TdmFBDane::PostAccount() {
    try {
        konta_->post();
        return true;
    } catch (const fb::Error& e) {
        // Zero tells a failure about which no question was asked from the answers stored below. A
        // successful post does not touch the value, so it has a meaning only after a failed one.
        g().AccountPostAnswer = 0;
        // A duplicate account is recognised by the word UNIQUE in the server's message, in any
        // letter case; every other database error goes on to the caller.
        if (!e.text().toUpper().contains(QStringLiteral("UNIQUE"))) throw;
        const Answer a = interaction().question(
            QStringLiteral("Nie można zatwierdzić rekordu!\rJuż istnieje takie konto !\n\r") +
                QStringLiteral("Czy usunć zły rekord ?"),
            QStringLiteral("UWAGA!"), {Answer::Yes, Answer::No}, Answer::Yes, Answer::No);
        // Yes is stored as 6 and No as 7. After No the row is not cancelled, so the operator can
        // correct the account number and post again.
        g().AccountPostAnswer = a == Answer::Yes ? 6 : 7;
        // Yes drops the record being posted: the new row, or the change made to
        // an existing account (the account itself stays in the chart).
        if (a == Answer::Yes) konta_->cancel();
        return false;
    }
}

bool TdmFBDane::DeleteAccount() {
    // False means only that the operator declined; a failure of the removal itself leaves as an
    // exception.
    if (!interaction().confirm(QStringLiteral("Skasować ten rekord?"))) return false;
    konta_->remove();
    return true;
}

bool TdmFBDane::DeletePrintoutRow(data::DataSet& ds) {
    if (!ds.isEmpty() && !interaction().confirm(QStringLiteral("Skasowac ten rekord: "))) return false;
    ds.remove();
    return true;
}

void TdmFBDane::SetUpRegisterBrowsing() {
    data::DataSet& ds = *rejZak_;
    // The general formats come first, so that the widths, labels and hidden columns set below are
    // not overwritten by them. The helpers pass over a column the current register query does not
    // return.
    core::FormatFields(ds);
    const auto field = [&](const char* name) { return ds.findField(QString::fromLatin1(name)); };
    const auto width = [&](const char* name, int w) {
        if (auto* f = field(name)) f->displayWidth = w;
    };
    const auto hide = [&](const char* name) {
        if (auto* f = field(name)) f->visible = false;
    };
    // The default equals the value tested for, so DATA_POP is hidden both when the parameter is -1
    // and when it is not set.
    if (ParamStore().ReadInteger(QStringLiteral("DniDoPOP"), -1, ScopeGlobal) == -1) hide("DATA_POP");
    // Kind "S" labels the date as that of the sale; any other kind labels it as that of the
    // purchase.
    if (auto* f = field("DATA_DWP"))
        f->displayLabel = g().RegisterKind == QStringLiteral("S") ? QStringLiteral("DATA SPRZEDAŻY")
                                                                  : QStringLiteral("DATA ZAKUPU");
    if (auto* f = field("KSIEGOWANE")) {
        f->displayWidth = 3;
        f->displayLabel = QStringLiteral("KS");
    }
    width("NAZWA", 22);
    width("LP_REJ", 5);
    width("KOD", 4);
    // With the wide setting only NUMFAK is given a width, and NR_DOK and NR_PZ keep what
    // FormatFields left them; otherwise all three get 18.
    if (UsesWideInvoiceNumberColumn()) {
        width("NUMFAK", 25);
    } else {
        width("NUMFAK", 18);
        width("NR_DOK", 18);
        width("NR_PZ", 18);
    }
    hide("WSK_DEKR");
    hide("RF");
    hide("NR_PACZKI2");
    if (auto* f = field("MAGAZYN")) {
        f->displayLabel = QStringLiteral("MAG");
        f->displayWidth = 3;
    }
    // The street is put together only when the query returns NR_DOMU; without it ULICA shows its
    // own value.
    if (field("NR_DOMU")) {
        if (auto* f = field("ULICA")) {
            // The street is shown with the house and, when there is one, the flat number.
            f->onGetRowText = [](const data::DataSet& d, int row) {
                // Reads by the row number handed in, not from the current record, because the text
                // may be asked for any row on display. Street "Polna", house "5" and flat "3" give
                // "Polna 5 m 3"; with a blank flat the text is "Polna 5".
                const auto at = [&](const char* name) {
                    return d.valueAt(row, d.fieldIndex(QString::fromLatin1(name))).toString();
                };
                const QString flat = at("NR_LOKALU").trimmed();
                QString text = at("ULICA") + u' ' + at("NR_DOMU");
                if (!flat.isEmpty()) text += QStringLiteral(" m ") + at("NR_LOKALU");
                return text;
            };
        }
    }
    if (ds.active()) ds.first();
}

void TdmFBDane::SetUpRegisterDetail() {
    core::FormatFields(*pomRejZak_);
}

bool TdmFBDane::IsOldRateColumn(const QString& registerColumn) {
    static const QStringList oldRates = {QStringLiteral("WAR_22"), QStringLiteral("VAT_22"),
                                         QStringLiteral("WAR_07"), QStringLiteral("VAT_07"),
                                         QStringLiteral("WAR_03"), QStringLiteral("VAT_03"),
                                         QStringLiteral("WAR_06"), QStringLiteral("VAT_06")};
    // Spaces and letter case are evened out first, so " vat_22 " is found. The whole name must
    // match: "VAT_23" is not an old rate.
    return oldRates.contains(registerColumn.trimmed().toUpper());
}

void TdmFBDane::LoadVatLines(const QStringList& sql, const data::FieldFilter& values) {
    loadMemoryTable(*rzVat_, db_, *trRzVat_, sql, values);
    // Set after the load, since the format is attached to a field that has to exist by then; a
    // missing field is passed over.
    setFormat(*rzVat_, "KWOTA", QStringLiteral("0.00"));
}

void TdmFBDane::LoadBankLines(const QStringList& sql, const data::FieldFilter& values) {
    loadMemoryTable(*bank_, db_, *trBank_, sql, values);
    // Exchange rates are shown with four decimals, so 4.32 reads 4.3200.
    for (const char* name : {"KURS_NBP", "KURS_BANKU", "KURS_FA"})
        setFormat(*bank_, name, QStringLiteral("0.0000"));
}

void TdmFBDane::LoadCashReportTotals(fb::Database& tempDb, const QStringList& sql,
                                     const data::FieldFilter& values) {
    // The module's own transactions belong to db_, so the temporary database gets a local one. It
    // is idle when handed over, so loadMemoryTable starts and commits it, and the rows remain in
    // raporty_ after it is gone.
    fb::Transaction tr(tempDb);
    loadMemoryTable(*raporty_, tempDb, tr, sql, values);
    for (const char* name : {"PRZYCHOD", "ROZCHOD", "SALDO_RAPORTU", "SALDO_NARA"})
        setFormat(*raporty_, name, QStringLiteral("0.00"));
}

QString TdmFBDane::FiscalYearStartPeriod() {
    // The year is taken from the third to the sixth character of the active month: "032024" gives
    // "2024.01".
    QString result = g().ActiveMonth.mid(2, 4) + QStringLiteral(".01");
    // When the fiscal year differs from the calendar year, LATA tells which month is its first:
    // ROK 2023 and MC 7 give "2023.07". If LATA has no such row, January of the active month's
    // year stands.
    if (!otherFiscalYear()) return result;
    // A short read of its own: nothing stays open for the session.
    if (const auto row =
            fb::readRow(db_,
                        QStringLiteral("select ROK, MC from LATA Where ROK_OBRACH=:ROK and NR_MC=1 "
                                       "Order by MC"),
                        {{QStringLiteral("ROK"), g().ActiveYear.toInt()}}))
        result = QString::number(row->at(0).toInt()) + u'.' +
                 PadLeft(QString::number(row->at(1).toInt()), QStringLiteral("0"), 2);
    return result;
}

int TdmFBDane::NextCurrencyLineNumber(int reportKind) {
    // Joins a read already running in trBank_, but the commit below ends it in either case. The
    // bank lines shown are a copy in memory and do not depend on it.
    if (!trBank_->active()) trBank_->start();
    fb::Query q(db_, *trBank_);
    q.setSql(QStringLiteral(
        "SELECT MAX(LP) AS LP FROM BANKWAL Where ROKMC=:ROKMC AND Konto_wal=:ckonto and TYP=:TYP"));
    q.setParam(QStringLiteral("ROKMC"), ActivePeriod());
    q.setParam(QStringLiteral("ckonto"), g().BankAccountCurrency);
    q.setParam(QStringLiteral("TYP"), reportKind);
    q.open();
    // MAX over no rows is null, which counts as 0 here, so the first line of a period, account and
    // kind gets 1; after 14 comes 15. Nothing is reserved: until a line is stored, another call
    // answers the same number.
    const int n = static_cast<int>(q.field(0).toInt()) + 1;
    q.close();
    trBank_->commit();
    return n;
}

} // namespace core
