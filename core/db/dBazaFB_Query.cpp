// Shared statements, single values, lists, keys and record semaphores.
#include "base/types/DateText.h"
#include "core/db/KeyDrawer.h"
#include "core/db/ScriptText.h"
#include "core/db/Semaphores.h"
#include "core/db/dBazaFB.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Statements.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

#include <cmath>

namespace core {

// Runs statements passed as text, reads single values, opens the shared list, draws keys, keeps
// the semaphores and reports stock. Work is spread over long-lived transactions, such as trDelete_
// for changes, trWynik_ for values and trKeys_ for keys; most methods end theirs before starting
// it again, so results must be taken before the next call on the same one. Here and in the row
// deletions failures are swallowed, and single-value reads turn them into a fallback value,
// whereas OpenList and the key methods let them through. For an administrator, ExecSQL saves the
// failed statement to sql.sql.
void TdmBazaFB::ExecSQL(const QString& sql) {
    catalogueChanged();
    trDelete_->end();
    fb::Query q(db_, *trDelete_);
    try {
        trDelete_->start();
        q.setSql(sql);
        if (sql.contains(QStringLiteral(":D1")) && q.hasParam(QStringLiteral("D1")))
            q.setParam(QStringLiteral("D1"), g().RangeDateFrom);
        if (sql.contains(QStringLiteral(":D2")) && q.hasParam(QStringLiteral("D2")))
            q.setParam(QStringLiteral("D2"), g().RangeDateTo);
        q.execute();
        q.unprepare();
        trDelete_->commit();
    } catch (const std::exception&) {
        q.unprepare();
        if (g().IsAdministrator)
            writeFileAtomically(ParamStore().ProgramDir() + QStringLiteral("sql.sql"), sql.toUtf8());
        trDelete_->end();
    }
}

// Returns true only after the commit; a refusal and a database error both give false, the error
// with a message.
bool TdmBazaFB::ExecSQLConfirmed(const QString& sql, const QString& description) {
    // Looks for the word anywhere in the text, so a statement with DELETE inside a name or a
    // literal also brings up the question.
    if (sql.toUpper().contains(QStringLiteral("DELETE"))) {
        const QString text = QStringLiteral("Czy na pewno skasować? ") + u'\n' + description + u'\n' +
                             QStringLiteral("Operacji nie będzie można odwołać !!!");
        if (interaction().question(text, QString(), {Answer::Yes, Answer::No}, Answer::Yes, Answer::No) !=
            Answer::Yes)
            return false;
    }
    catalogueChanged();
    trDelete_->end();
    fb::Query q(db_, *trDelete_);
    try {
        trDelete_->start();
        q.setSql(sql);
        // The text search alone would also match a name like :D10, so hasParam has to confirm that
        // D1 itself exists.
        if (sql.contains(QStringLiteral(":D1")) && q.hasParam(QStringLiteral("D1")))
            q.setParam(QStringLiteral("D1"), g().RangeDateFrom);
        q.execute();
        q.unprepare();
        trDelete_->commit();
        return true;
    } catch (const fb::Error& e) {
        q.unprepare();
        interaction().message(e.textFromSecondLine());
        trDelete_->end();
        return false;
    }
}

namespace {
void deleteRows(TdmBazaFB& dm, fb::Database& db, fb::Transaction& tr, const QString& table,
                std::optional<int> owner) {
    // The table name cannot be bound and goes into the statement as text, so anything but a plain
    // identifier ends the call without a message.
    if (!fb::isPlainIdentifier(table)) return;
    tr.end();
    fb::Query q(db, tr);
    try {
        tr.start();
        QString sql = QStringLiteral("Delete from ") + table;
        // Without an owner no condition is added and the whole table is emptied.
        if (owner) sql += QStringLiteral(" Where KOMPUTER=:KOMPUTER");
        q.setSql(sql);
        if (owner) q.setParam(QStringLiteral("KOMPUTER"), *owner);
        q.execute();
        q.unprepare();
        tr.commit();
    } catch (const std::exception&) {
        q.unprepare();
        tr.end();
    }
    (void)dm;
}
} // namespace

void TdmBazaFB::DeleteOwnRows(const QString& table) {
    deleteRows(*this, db_, *trDelete_, table, g().SessionNumber);
}
// Filters on the same KOMPUTER column as DeleteOwnRows, but by user id instead of session number.
// Which of the two fits depends on what the table's writer stored there.
void TdmBazaFB::DeleteCurrentUserRows(const QString& table) {
    deleteRows(*this, db_, *trDelete_, table, g().UserId);
}
void TdmBazaFB::DeleteAllRows(const QString& table) {
    deleteRows(*this, db_, *trDelete_, table, std::nullopt);
}

namespace {
// Runs a single-value read; answers the named field of the first row, or
// nothing when the statement failed.
std::optional<fb::Value> readSingle(fb::Database& db, fb::Transaction& tr, const QString& sql,
                                    const QString& field, bool* hadRow = nullptr) {
    tr.end();
    fb::Query q(db, tr);
    try {
        tr.start();
        q.setSql(sql);
        if (sql.contains(QStringLiteral("PDATASZUK")) && q.hasParam(QStringLiteral("PDATASZUK")))
            q.setParam(QStringLiteral("PDATASZUK"), g().RangeDateFrom);
        q.open();
        // Noted before a field is touched, so QueryExists can ask for rows without naming a
        // column.
        if (hadRow) *hadRow = !q.eof();
        // A missing row gives a null value, while nullopt is kept for a failed statement;
        // QueryDate relies on that difference.
        fb::Value v = field.isEmpty() ? fb::Value() : (q.eof() ? fb::Value() : q.field(field));
        if (!field.isEmpty() && q.eof()) q.field(field); // an unknown field fails even without rows
        q.unprepare();
        tr.commit();
        return v;
    } catch (const std::exception&) {
        q.unprepare();
        tr.end();
        return std::nullopt;
    }
}
} // namespace

// Uses trTemp_, while the numeric, date and existence reads use trWynik_, so reading a text does
// not end their transaction. A failure leaves out empty.
void TdmBazaFB::QueryString(const QString& sql, const QString& field, QString& out) {
    out.clear();
    if (auto v = readSingle(db_, *trTemp_, sql, field)) out = v->toString();
}

QString TdmBazaFB::QueryString(const QString& sql, const QString& field) {
    QString s;
    QueryString(sql, field, s);
    return s;
}

// A failed statement gives 0 as well, so the caller cannot tell it from a stored 0.
qint64 TdmBazaFB::QueryInteger(const QString& sql, const QString& field) {
    auto v = readSingle(db_, *trWynik_, sql, field);
    return v ? v->toInt() : 0;
}

double TdmBazaFB::QueryFloat(const QString& sql, const QString& field) {
    auto v = readSingle(db_, *trWynik_, sql, field);
    return v ? v->toDouble() : 0.0;
}

QDate TdmBazaFB::QueryDate(const QString& sql, const QString& field) {
    auto v = readSingle(db_, *trWynik_, sql, field);
    // A failed statement answers with today's date, but one that ran without yielding a valid date
    // answers with ZeroDate.
    if (!v) return QDate::currentDate();
    QDate d = v->toDate();
    return d.isValid() ? d : ZeroDate();
}

// False means either no rows or a failed statement.
bool TdmBazaFB::QueryExists(const QString& sql) {
    bool hadRow = false;
    auto v = readSingle(db_, *trWynik_, sql, QString(), &hadRow);
    return v && hadRow;
}

QStringList ListSqlLines(const QString& sql) {
    // The sort clause goes on a line of its own so that sorting by a column can
    // replace it. It is kept whole: cutting it would drop sort keys or break a word.
    qsizetype at = sql.indexOf(QStringLiteral("ORDER BY"));
    // The search is case-sensitive and takes the first match. SELECT A FROM T ORDER BY A gives two
    // lines, the second being ORDER BY A; with a lower-case order by the text stays in one piece.
    if (at < 0) return {sql};
    return {sql.left(at), sql.mid(at)};
}

// There is one list query for all callers: the next call closes its transaction and gives it
// another statement, so the returned reference must not be used for the earlier list after that.
fb::Query& TdmBazaFB::OpenList(const QString& sql) {
    trLista_->end();
    qLista_->unprepare();
    trLista_->start();
    qLista_->setSql(ListSqlLines(sql).join(u'\n'));
    qLista_->open();
    return *qLista_;
}

qint64 TdmBazaFB::NextGeneratorValue(const QString& sequence) {
    // The sequence name becomes part of the statement and cannot be bound, so it is checked before
    // anything is started.
    checkedIdentifier(sequence);
    // A sequence steps outside any transaction: the session's read-only one serves.
    if (!trDefault_->active()) trDefault_->start();
    fb::Query q(db_, *trDefault_);
    // Gen_ID steps first and returns the new value: a sequence standing at 41 answers 42.
    q.setSql(QStringLiteral("Select Gen_ID(") + sequence + QStringLiteral(", 1) AS ID from rdb$database"));
    q.open();
    qint64 v = q.field(QStringLiteral("ID")).toInt();
    q.close();
    return v;
}

qint64 DrawKey(fb::Database& db, fb::Transaction& tr) {
    return KeyDrawer(db, tr).next();
}

// Draws the key in a transaction of its own and commits at once, whereas DrawKey works inside the
// caller's transaction and leaves the commit to it.
qint64 TdmBazaFB::NewKey() {
    trKeys_->end();
    trKeys_->start();
    const qint64 key = DrawKey(db_, *trKeys_);
    trKeys_->commit();
    return key;
}

bool TdmBazaFB::InvoiceNumberExists(int kind, const QString& contractorCode, const QString& invoiceNumber) {
    static const char* files[] = {"REJZAK", "REJSPRZ", "REJMAG", "ZAPLATY"};
    // Keeps kind - 1 inside the four file names; other kinds count as not existing.
    if (kind < 1 || kind > 4) return false;
    // The active period as the procedures keep it: year, point, month.
    const QString month = g().ActiveMonth;
    // ActiveMonth has the month in front: 032024 gives 2024 and 03, joined as 2024.03. A text
    // shorter than six characters gives an empty period and year.
    const QString period = month.size() >= 6 ? month.mid(2, 4) + u'.' + month.left(2) : QString();
    trKeys_->end();
    trKeys_->start();
    fb::StoredProc sp(db_, *trKeys_);
    sp.setName(QStringLiteral("P_JUZ_JEST_FAKTURA"));
    sp.setParam(QStringLiteral("PKOD"), contractorCode);
    sp.setParam(QStringLiteral("CNUMFAK"), invoiceNumber);
    sp.setParam(QStringLiteral("CPLIK"), QString::fromLatin1(files[kind - 1]));
    sp.setParam(QStringLiteral("PROKMC"), period);
    sp.setParam(QStringLiteral("PROK"), period.left(4));
    sp.execute();
    // The procedure is expected to hand back the number it found; spaces around either side do not
    // count.
    bool exists = sp.field(QStringLiteral("NUMFAK")).toString().trimmed() == invoiceNumber.trimmed();
    trKeys_->commit();
    return exists;
}

QString SemaphoreProcedure(int kind) {
    switch (kind) {
    case 1:
        return QStringLiteral("P_SEMAFA");
    case 2:
        return QStringLiteral("P_SEMAFK");
    case 3:
        return QStringLiteral("P_SEMAKFK");
    default:
        return {};
    }
}

// Operation 1 takes the semaphore and -1 releases it; false means an unknown kind or operation,
// not a busy semaphore. The work runs in the caller's transaction, which is started if need be and
// not committed here.
bool ChangeSemaphore(TdmBazaFB& dm, fb::Database& db, fb::Transaction& tr, int kind, int operation) {
    const QString proc = SemaphoreProcedure(kind);
    if (proc.isEmpty() || (operation != 1 && operation != -1)) return false;
    // With a pause of 500 after each failed try, 20 tries add up to 10000 and 40 to 20000.
    const int tries = UsesLongSemaphoreWait() ? 40 : 20;
    if (!tr.active()) tr.start();
    // The name comes from the fixed list above: called straight, without
    // reading its parameters from the catalogue on every save.
    std::optional<fb::Query> own;
    fb::Query& sp = fb::statementFor(
        db, tr, QStringLiteral("EXECUTE PROCEDURE ") + proc + QStringLiteral("(:P_ILE)"), own);
    // Changes the counter by amount and returns NewId, which the code below reads as the state
    // after the change; amount 0 therefore only reads it.
    auto add = [&sp](qint64 amount) {
        sp.setParam(QStringLiteral("P_ILE"), amount);
        sp.execute();
        return sp.field(QStringLiteral("NewId")).toInt();
    };
    if (operation == 1) {
        for (int i = 0; i < tries; ++i) {
            // A free counter goes from 0 to 1 and the semaphore is taken. If someone holds it, the
            // result is 2, so the own step is taken back before waiting, or waiting stations would
            // keep pushing it up.
            if (add(1) <= 1) return true;
            add(-1);
            dm.SemaphoreSleep(500);
        }
        // Held too long: the holder is taken to be gone; clear the counter and go on as the holder.
        qint64 c = add(0);
        // Brings the counter to 0 from either side: 3 gets -3, and -2 gets 2.
        add(c > 0 ? -c : std::llabs(c));
        // Written through trLog_, so the entry stays even if the caller's transaction is rolled
        // back.
        dm.LogOperation(QStringLiteral("ZORV"), QStringLiteral("FAKTURA"),
                        QStringLiteral("Odblokowanie semafora ") + proc);
        return true;
    }
    qint64 r = add(-1);
    // After a forced unlock the holder goes on with the counter at 0, so its release gives -1;
    // adding 1 restores 0 and the next taker again sees 1.
    if (r < 0) add(std::llabs(r));
    return true;
}

bool TdmBazaFB::Semaphore(int kind, int operation) {
    try {
        // Shares trKept_ with the look-ups instead of opening a transaction for each change of a
        // semaphore.
        return ChangeSemaphore(*this, db_, LookupTransaction(), kind, operation);
    } catch (...) {
        // The next call starts afresh, as it did with a transaction of its own.
        trKept_->end();
        throw;
    }
}

// Stock of the active month: kind 1 the item in the warehouse, 2 what other
// workstations reserved, 3 one batch (P_STANKAMAP of the fiscal year, 0 when
// nothing matches).
double TdmBazaFB::StockLevel(int kind, const QString& warehouse, const QString& contractor,
                             const QString& batch, const QString& item) {
    (void)contractor;
    if (kind == 1) {
        const QString month = g().ActiveMonth;
        const QString year = month.mid(2, 4);
        // The year becomes part of the table name, so an ActiveMonth that yields no usable year
        // answers 0 before any statement is built.
        if (year.size() != 4 || !year.at(0).isDigit()) return 0;
        fb::Transaction tr(db_);
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("SELECT SUM(SP+PRZYCHODY-ROZCHODY) AS STAN FROM ") + QStringLiteral("KAMA") +
                 checkedYear(db_, tr, year, QStringLiteral("KAMA")) +
                 QStringLiteral(" WHERE ROKMC=:ROKMC AND TYPM=1 and MAGAZYN=:PMAG and ASORT=:PASORT"));
        q.setParam(QStringLiteral("ROKMC"), year + u'.' + month.left(2));
        q.setParam(QStringLiteral("PMAG"), warehouse);
        q.setParam(QStringLiteral("PASORT"), item);
        q.open();
        // A SUM without grouping gives one row even when nothing matches, so the field can be read
        // without testing for the end.
        double v = q.field(QStringLiteral("STAN")).toDouble();
        q.close();
        tr.commit();
        return RoundAmount(3, v);
    }
    if (kind == 2) {
        fb::Transaction tr(db_);
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("SELECT SUM(ILOSC) As Ilosc FROM REZERWAS WHERE MAGAZYN=:PMAG and "
                                "ASORT=:PASORT and KOMPUTER<>:PKOMP"));
        q.setParam(QStringLiteral("PMAG"), warehouse);
        q.setParam(QStringLiteral("PASORT"), item);
        // Rows under the own user id are left out, so the result holds only what others have
        // reserved.
        q.setParam(QStringLiteral("PKOMP"), g().UserId);
        q.open();
        double v = q.field(QStringLiteral("ILOSC")).toDouble();
        q.close();
        tr.commit();
        return v;
    }
    if (kind == 3) {
        // A batch: the stock procedure of the fiscal year, for the active period.
        const QString year = GetActiveYear();
        if (year.size() != 4 || !year.at(0).isDigit()) return 0;
        fb::Transaction tr(db_);
        fb::Query q(db_, tr);
        // The year is part of the procedure name, for example P_STANKAMAP2024, and the arguments
        // go by position, so their order must follow the procedure's declaration.
        q.setSql(QStringLiteral("EXECUTE PROCEDURE ") +
                 checkedIdentifier(QStringLiteral("P_STANKAMAP") + year) +
                 QStringLiteral(" :PROKMC, :PMAG, :PASORT, :PPARTIA"));
        q.setParam(QStringLiteral("PROKMC"), ActivePeriod());
        q.setParam(QStringLiteral("PMAG"), warehouse);
        q.setParam(QStringLiteral("PASORT"), item);
        q.setParam(QStringLiteral("PPARTIA"), batch);
        q.execute();
        const double v = q.field(0).toDouble(); // an empty STAN is no stock
        q.unprepare();
        tr.commit();
        return v;
    }
    return 0;
}

void TdmBazaFB::ShowText(const QString& text) {
    interaction().message(text);
}

// Like LogError, swallows its own failure so that the logged work goes on. The description is cut
// to 100 characters, while program and operation go in as given.
void TdmBazaFB::LogOperation(const QString& program, const QString& operation, const QString& description) {
    trLog_->end();
    fb::Query q(db_, *trLog_);
    try {
        trLog_->start();
        q.setSql(QStringLiteral("INSERT INTO COROBIL(OPERATOR,KIEDY,PROGRAM,OPERACJA,OPIS) "
                                "VALUES(:Operator,:KIEDY,:PROG,:OPERACJA,:OPIS)"));
        q.setParam(QStringLiteral("Operator"), g().DbUserName);
        q.setParam(QStringLiteral("KIEDY"), QDateTime::currentDateTime());
        q.setParam(QStringLiteral("PROG"), program);
        q.setParam(QStringLiteral("OPERACJA"), operation);
        q.setParam(QStringLiteral("OPIS"), description.left(100));
        q.execute();
        q.unprepare();
        trLog_->commit();
    } catch (const std::exception&) {
        q.unprepare();
        trLog_->end();
    }
}

void TdmBazaFB::showDbError(const fb::Error& e) {
    interaction().message(e.textFromSecondLine());
}

} // namespace core
