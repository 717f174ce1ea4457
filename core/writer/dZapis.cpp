/*
 * Carries the writes of a save over one shared transaction, tr_, on which the queries, the stored
 * procedure and the lasting balances are built. StartSave opens it afresh, FinishSave commits it
 * and AbandonSave drops it, while the number, position and stock card methods join it through
 * ensureStarted. Update conflicts and lock timeouts leave the stock card and numbering methods
 * unchanged, so that the save can react to them; other failures there are logged and become
 * WriteError. SaveTextLine and EditCounterValue end the shared transaction before their own work,
 * so they belong outside a save in progress.
 */
#include "core/writer/dZapis.h"
#include "base/types/DateText.h"
#include "core/globals/ModuleInstance.h"
#include "core/writer/detail/SaveRoutines.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/NewRowDefaults.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "net/Smtp.h"
#include "platform/data/DataSet.h"

#include <QFile>
#include <QTextStream>
#include <QTime>

namespace core {

namespace {

ModuleInstance<TdmZapis> g_instance("dmZapis not created");

fb::TransactionOptions saveOptions(int lockTimeout) {
    fb::TransactionOptions o;
    o.lockTimeout = lockTimeout;
    return o;
}

// Four decimal places, halves to even, as the stock procedure takes its quantities.
Decimal fourPlaces(const Decimal& d) {
    // Four places or fewer only need widening, which loses nothing, so the rounding below sees
    // just the longer scales.
    if (d.scale() <= 4) return d.rescaled(4);
    const std::int64_t div = pow10i(d.scale() - 4);
    // Integer division cuts towards zero and the remainder takes the sign of the value, hence the
    // absolute value below. 1.23445 gives q 12344 and r 5, an exact half; q is even, so the result
    // is 1.2344. 1.23455 gives q 12345, which is odd, and becomes 1.2346.
    std::int64_t q = d.unscaled() / div;
    const std::int64_t r = d.unscaled() % div;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    // The test is "not zero" because an odd negative q leaves -1. The direction comes from the
    // value and not from q, which may be 0: -0.00006 has q 0 and r -6, and must become -0.0001.
    if (twice > div || (twice == div && (q % 2) != 0)) q += d.unscaled() < 0 ? -1 : 1;
    return Decimal(q, 4);
}

} // namespace

TdmZapis& dmZapis() {
    return g_instance.get();
}
bool hasDmZapis() {
    return g_instance.has();
}
void setDmZapis(TdmZapis* instance) {
    g_instance.set(instance);
}

// The transaction is only set up here, not started; ensureStarted or StartSave does that on first
// need.
TdmZapis::TdmZapis(fb::Database& db)
    : db_(db), tr_(std::make_unique<fb::Transaction>(db, saveOptions(Save::kLockTimeout))),
      sql_(std::make_unique<fb::Query>(db, *tr_)), query_(std::make_unique<fb::Query>(db, *tr_)),
      registerAccount_(std::make_unique<fb::Query>(db, *tr_)),
      sp1_(std::make_unique<fb::StoredProc>(db, *tr_)), rejZak_(std::make_unique<data::DataSet>()) {
    registerAccount_->setSql(QStringLiteral("SELECT KONTO FROM REJESTRY WHERE REJ=:REJ"));
    setNewRowDefaults(*rejZak_, [this](data::DataSet&) { applyRegisterDocumentDefaults(); });
}

// What works over tr_ is closed or released first, and only then is the transaction ended.
TdmZapis::~TdmZapis() {
    rejZak_->close();
    balances_.reset();
    sql_.reset();
    query_.reset();
    registerAccount_.reset();
    sp1_.reset();
    tr_->end();
}

// Inside a save this joins the running transaction, so reads see the rows the save has already
// written. Outside one it starts a transaction and leaves it open; the next StartSave ends it.
void TdmZapis::ensureStarted() {
    if (tr_->active()) return;
    tr_->start();
}

// Built on first use and then kept until the destructor, so successive saves share one object over
// the same transaction.
MonthBalances& TdmZapis::LastingBalances() {
    if (!balances_) balances_ = std::make_unique<MonthBalances>(db_, *tr_);
    return *balances_;
}

// Ending first drops what an earlier read or an unfinished save left open, so that it cannot be
// committed together with the new save.
void TdmZapis::StartSave() {
    tr_->end();
    tr_->start();
}

// False tells the caller that nothing was committed. An error from the commit itself passes
// through to the caller.
bool TdmZapis::FinishSave() {
    // Nothing to commit once the save has been rolled back (AbandonSave).
    if (!tr_->active()) return false;
    tr_->commit();
    return true;
}

// The transaction is ended before its options change, so uncommitted work is dropped. The new
// timeout serves the transactions started afterwards.
void TdmZapis::SetLockTimeout(int seconds) {
    tr_->end();
    tr_->setOptions(saveOptions(seconds));
}

void TdmZapis::AbandonSave() {
    tr_->end();
}

bool TdmZapis::repeatsSave(const fb::Error& e) {
    // Thrown on for the save to be repeated (a conflict) or told as busy.
    return e.isUpdateConflict() || e.isLockTimeout();
}

bool TdmZapis::RunSave(const std::function<void()>& write) {
    Save save(*this);
    return save.run(write);
}

// Hands the running Save to the callback, wrapped into the form without arguments that Save::run
// also takes from the other overload.
bool TdmZapis::RunSave(const std::function<void(Save&)>& write) {
    Save save(*this);
    return save.run([&] { write(save); });
}

int TdmZapis::NextLinePosition(int registerNo, const QString& documentNumber, const QDate& date) {
    ensureStarted();
    const bool byDay = ParamStore().ReadInteger(QStringLiteral("RodzajRaportuKasowego"), 0, ScopeGlobal) > 0;
    const QString year = checkedYear(db_, *tr_, GetActiveYear());
    const PositionSource source =
        LedgerDocumentPositions(year, ActivePeriod(), registerNo, documentNumber, date, byDay);
    // A save running on this transaction answers for itself; only without one is the position
    // worked out directly from the source.
    if (Save* save = Save::runningOn(*tr_)) return save->nextPosition(registerNo, source);
    return NextRegisterPosition(db_, *tr_, registerNo, source);
}

// Gives the highest LP_REJ of the document in the active month on the given date, or 0 when there
// is none. With RodzajRaportuKasowego above 0, earlier days are searched as a second step.
int TdmZapis::MaxLineNumber(int registerNo, const QString& documentNumber, const QDate& date) {
    ensureStarted();
    const QString table = QStringLiteral("FK_") + checkedYear(db_, *tr_, GetActiveYear());
    const auto run = [&](const QString& dateCondition) {
        fb::Query q(db_, *tr_);
        // A table name cannot be bound, so it is joined into the text after checkedYear has passed
        // the year. The date condition comes only from the two literals below, and both must name
        // :xData, which is bound each time.
        q.setSql(QStringLiteral("SELECT MAX(LP_REJ) FROM ") + table +
                 QStringLiteral(" WHERE ROKMC=:PROKMC and REJ=:Rej and NR_DOWODU=:mDowod and ") +
                 dateCondition);
        q.setParam(QStringLiteral("PROKMC"), ActivePeriod());
        q.setParam(QStringLiteral("Rej"), registerNo);
        q.setParam(QStringLiteral("mDowod"), documentNumber);
        q.setParam(QStringLiteral("xData"), date);
        // MAX without grouping returns one row even when no line matches, so the field is read
        // without an eof test.
        q.open();
        const int n = static_cast<int>(q.field(0).toInt());
        q.close();
        return n;
    };
    int n = run(QStringLiteral("DATA=:xData"));
    if (n == 0 && ParamStore().ReadInteger(QStringLiteral("RodzajRaportuKasowego"), 0, ScopeGlobal) > 0)
        n = run(QStringLiteral("DATA<:xData"));
    return n;
}

QString TdmZapis::RegisterOwnAccount(int registerNo) {
    // The master-data module's register list when there is one; else the
    // register's row, read in the save's own transaction.
    if (masterDataLinks().registerField)
        return masterDataLinks().registerField(registerNo, QStringLiteral("KONTO"));
    registerAccount_->setParam(QStringLiteral("REJ"), registerNo);
    registerAccount_->open();
    // An unknown register gives an empty account, not an error.
    QString account = registerAccount_->eof() ? QString() : registerAccount_->field(0).toString();
    registerAccount_->close();
    return account;
}

void TdmZapis::UpdateStockCard(int method, const QString& warehouse, const QString& item,
                               const QString& batch, const QDate& date, const Decimal& price,
                               const Decimal& receipt, const Decimal& issue, int robr,
                               const QString& document, const Decimal& receipt2, const Decimal& issue2,
                               const Decimal& price2) {
    try {
        ensureStarted();
        // The procedure is chosen by year: an ActiveMonth of "032024" gives P_AKTUKAMA2024.
        const QString name = QStringLiteral("P_AKTUKAMA") + g().ActiveMonth.mid(2, 4);
        // The name stays on sp1_ between calls, so the year is checked only when it changes. The
        // check comes before setName; if it throws, the old name remains and the next call checks
        // again.
        if (sp1_->name() != name) {
            checkedYear(db_, *tr_, g().ActiveMonth.mid(2, 4), QStringLiteral("KAMA"));
            sp1_->setName(name);
        }
        // sp1_ is reused from call to call, so the full set of parameters is bound each time and
        // no value of the previous movement remains.
        sp1_->setParam(QStringLiteral("PROKMC"), ActivePeriod());
        sp1_->setParam(QStringLiteral("PMETODA"), method);
        sp1_->setParam(QStringLiteral("PMAG"), warehouse);
        sp1_->setParam(QStringLiteral("PASORT"), item);
        sp1_->setParam(QStringLiteral("PPARTIA"), batch);
        sp1_->setParam(QStringLiteral("PDATA"), date);
        sp1_->setParam(QStringLiteral("PCENA"), fourPlaces(price));
        sp1_->setParam(QStringLiteral("PCENA2"), fourPlaces(price2));
        sp1_->setParam(QStringLiteral("PPRZYCHOD"), fourPlaces(receipt));
        sp1_->setParam(QStringLiteral("PROZCHOD"), fourPlaces(issue));
        sp1_->setParam(QStringLiteral("PPRZYCHOD2"), fourPlaces(receipt2));
        sp1_->setParam(QStringLiteral("PROZCHOD2"), fourPlaces(issue2));
        sp1_->setParam(QStringLiteral("PGRUPA"), QString());
        sp1_->setParam(QStringLiteral("PJM"), QString());
        sp1_->setParam(QStringLiteral("PROBR"), robr);
        sp1_->setParam(QStringLiteral("PREZERWA"), 0);
        sp1_->setParam(QStringLiteral("PDOK"), document);
        sp1_->execute();
    } catch (const fb::Error& e) {
        // Conflicts and lock timeouts go on unchanged and are not logged as stock card failures;
        // turned into WriteError they could no longer be told apart by repeatsSave.
        if (repeatsSave(e)) throw;
        stockCardFailed(e, warehouse, item, date, document);
    } catch (const std::exception& e) {
        stockCardFailed(e, warehouse, item, date, document);
    }
}

// Ends by throwing, never by returning, so UpdateStockCard cannot carry on after a failed
// movement. A log file that does not open is passed over, and the database log is used only when
// its module exists.
void TdmZapis::stockCardFailed(const std::exception& e, const QString& warehouse, const QString& item,
                               const QDate& date, const QString& document) {
    const QString text = ErrorText(e);
    QFile file(ParamStore().ProgramDir() + QStringLiteral("HERRORAktuKama.dat"));
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&file);
        out << g().DbUserName << ' ' << ActivePeriod() << ' ' << FormatDateDMY(date) << ' '
            << QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) << " : " << warehouse << "  " << item
            << ' ' << document << "  " << text << '\n';
    }
    if (hasDmBazaFB())
        dmBazaFB().LogError(QStringLiteral("ZAPIS DO KAMA:") + document + u' ' + FormatDateDMY(date) + u' ' +
                                item + u' ' + warehouse,
                            text);
    // The document must not be saved without its stock movement; the
    // operator is told nothing more than the logs hold.
    throw WriteError();
}

// Writes one text line in a transaction of its own. The shared transaction is ended first, so a
// call in the middle of a save would lose what that save had written.
void TdmZapis::SaveTextLine(int nr, int lp, int wsk, const QString& typ, const QString& text) {
    tr_->end();
    try {
        tr_->start();
        fb::Query find(db_, *tr_);
        find.setSql(QStringLiteral("Select NR from MTEKSTY where NR=:NR and lp=:LP"));
        find.setParam(QStringLiteral("NR"), nr);
        find.setParam(QStringLiteral("LP"), lp);
        find.open();
        // The pair of NR and lp decides between update and insert. Both statements use the same
        // five parameters, so one block of bindings serves either.
        const bool exists = !find.eof() && find.field(0).toInt() == nr;
        find.close();
        fb::Query write(db_, *tr_);
        write.setSql(
            exists
                ? QStringLiteral("UPDATE MTEKSTY SET TEKST=:TEKST,wsk=:wsk,typ=:typ WHERE NR=:NR and lp=:lp")
                : QStringLiteral(
                      "INSERT INTO MTEKSTY(NR,typ,TEKST,lp,wsk) VALUES(:NR,:typ,:TEKST,:lp,:wsk)"));
        write.setParam(QStringLiteral("NR"), nr);
        write.setParam(QStringLiteral("lp"), lp);
        write.setParam(QStringLiteral("wsk"), wsk);
        write.setParam(QStringLiteral("typ"), typ);
        write.setParam(QStringLiteral("TEKST"), text);
        write.execute();
        tr_->commit();
    } catch (const std::exception&) {
        tr_->end();
    }
}

// The number is drawn in the save's transaction, so the counter moves only if the save commits.
// The details come from the shared DocNumberRequest, which the caller must have filled beforehand.
QString TdmZapis::NextDocumentNumber(const QString& counterName, const QString& pattern) {
    try {
        ensureStarted();
        return DrawDocumentNumber(db_, *tr_, DocNumberRequest(), counterName, pattern, false);
    } catch (const fb::Error& e) {
        if (repeatsSave(e)) throw;
        // No number is invented: the save that asked for one ends, rolled back
        // before the operator is told, so that no other workstation waits on the counter.
        if (hasDmBazaFB()) dmBazaFB().LogOperation(QStringLiteral("ZORV"), QStringLiteral("nrDok"), e.text());
        throw WriteError(e.text());
    }
}

// Fills the shared request in place, replacing what it held, and then lets the operator edit that
// counter. For the active year 2024 the counter is NRPP2024 with ROK 2024.
void TdmZapis::SetRegisterCounterManually(int registerNo) {
    TDaneLicznika& r = DocNumberRequest();
    r.NAZWA = QStringLiteral("NRPP") + GetActiveYear();
    r.RDOK = QStringLiteral("PP");
    r.REJ = registerNo;
    r.DATA = ZeroDate();
    r.MC = 1;
    r.ROK = GetActiveYear().toInt();
    r.TYP = QStringLiteral("PP");
    r.TYPLICZ = QStringLiteral("R");
    r.MAG.clear();
    EditCounterValue();
}

// Works on the counter described by DocNumberRequest, with one transaction to read it and a second
// to write it, the operator's input lying between them.
void TdmZapis::EditCounterValue() {
    const TDaneLicznika& r = DocNumberRequest();
    tr_->end();
    try {
        tr_->start();
        fb::Query find(db_, *tr_);
        find.setSql(
            QStringLiteral("SELECT NAZWA,LICZNIK FROM LICZNIKDOK WHERE ROK=:PROK AND NAZWA=:PNAZWA AND "
                           "RDOK=:PRDOK AND REJ=:PREJ"));
        find.setParam(QStringLiteral("PROK"), r.ROK);
        find.setParam(QStringLiteral("PNAZWA"), r.NAZWA);
        find.setParam(QStringLiteral("PRDOK"), r.RDOK);
        find.setParam(QStringLiteral("PREJ"), r.REJ);
        find.open();
        // Both names are trimmed, so padding blanks in the column do not make an existing counter
        // look absent. A missing counter is offered to the operator as 0.
        const bool exists =
            !find.eof() && find.field(QStringLiteral("NAZWA")).toString().trimmed() == r.NAZWA.trimmed();
        qint64 value = exists ? find.field(QStringLiteral("LICZNIK")).toInt() : 0;
        find.close();
        // Nothing is held while the operator types the value.
        tr_->end();
        // Cancelling returns with the transaction already ended and the counter untouched.
        if (!AskInteger(QStringLiteral("Jaki numer licznika"),
                        QStringLiteral("Wprowadź numer licznika dla REJESTRU :") + QString::number(r.REJ),
                        value))
            return;
        tr_->start();
        fb::Query write(db_, *tr_);
        // An existing counter has only its value changed; the describing columns are written just
        // once, with the insert.
        if (exists) {
            write.setSql(
                QStringLiteral("UPDATE LICZNIKDOK SET LICZNIK=:LICZNIK WHERE ROK=:ROK AND NAZWA=:NAZWA AND "
                               "RDOK=:RDOK AND REJ=:REJ"));
        } else {
            write.setSql(
                QStringLiteral("INSERT INTO LICZNIKDOK(ROK,NAZWA,RDOK,REJ,MAG,MC,DATA,LICZNIK,TYP,TYPLICZ) "
                               "VALUES(:ROK,:NAZWA,:RDOK,:REJ,:MAG,:MC,:DATA,:LICZNIK,:TYP,:TYPLICZ)"));
            write.setParam(QStringLiteral("MAG"), QStringLiteral("_"));
            write.setParam(QStringLiteral("MC"), r.MC);
            // An invalid date is stored as null.
            write.setParam(QStringLiteral("DATA"), r.DATA.isValid() ? fb::Value(r.DATA) : fb::Value());
            write.setParam(QStringLiteral("TYP"), r.TYP);
            write.setParam(QStringLiteral("TYPLICZ"), r.TYPLICZ);
        }
        // These five parameters occur in both statements, so they are bound once, after the
        // statement has been chosen.
        write.setParam(QStringLiteral("ROK"), r.ROK);
        write.setParam(QStringLiteral("NAZWA"), r.NAZWA);
        write.setParam(QStringLiteral("RDOK"), r.RDOK);
        write.setParam(QStringLiteral("REJ"), r.REJ);
        write.setParam(QStringLiteral("LICZNIK"), value);
        write.execute();
        tr_->commit();
    } catch (const fb::Error& e) {
        // The transaction ends before the message appears, so no lock is held while the operator
        // reads it.
        tr_->end();
        interaction().message(e.text());
    }
}

} // namespace core
