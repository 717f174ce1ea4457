/*
 * Corrects one ledger line in the editor and transaction of the ledger-data module, moving the
 * monthly turnover with it. Open must succeed first: it builds the update statement, loads the row
 * and keeps its period, account and amounts. The dialog then edits the row through line(), and
 * Save reverses the kept amounts, writes the row and adds the new ones, all in the same
 * transaction. Cancel and the failures caught on the way end in abandon, which drops the edit and
 * ends the transaction.
 */
#include "ledger/browser/LineCorrection.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Rights.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"

#include <stdexcept>

namespace ledger::browser {

namespace {

QString tableName(fb::Database& db, fb::Transaction& tr) {
    return QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
}

} // namespace

// KLUCZ is not among them: it identifies the row in the update's WHERE. Each name serves both as
// column and as parameter, so it must match a field of the opened row.
QStringList CorrectedColumns(bool textContinuation, bool extraCostTypes) {
    QStringList c = {"ROKMC",        "REJ",       "LP_REJ",    "KONTO",      "KWOTA_WN",     "KWOTA_MA",
                     "KWOTA_WALUTA", "KURS",      "SYM_WAL",   "TYP_FK",     "NR_DOWODU",    "NUMFAK",
                     "NUMPOFAK",     "NR_DOK",    "ZLECENIE",  "DATA",       "DATA_FAKTURY", "DATA_WPLYWU",
                     "DATA_FAKOR",   "DATA_ZAPL", "TERM_ZAPL", "DATA_WPISU", "TRESC",        "KOD",
                     "LP_DZIENNIK",  "RODZ_REK",  "KOMPUTER",  "OPERATOR",   "KOL_REJ",      "NR_PACZKI",
                     "NR_PACZKI2",   "WSK",       "ROBR",      "SYMBOL_DOK", "KSIEGOWANE",   "RO_KO"};
    if (textContinuation) c << QStringLiteral("TRESC_CD");
    if (extraCostTypes) c << QStringLiteral("RO_KO1") << QStringLiteral("RO_KO2");
    return c;
}

LineCorrection::LineCorrection(core::TdmFBDane& dane) : dane_(dane) {}

LineCorrection::~LineCorrection() = default;

data::DataSet& LineCorrection::line() {
    return dane_.IBtblFk();
}

// The edit is cancelled before the dataset closes, and the dataset closes before its transaction
// ends. It also works with nothing being edited, since cancel is called only in the edit and
// insert states.
void LineCorrection::abandon() {
    data::DataSet& fk = dane_.IBtblFk();
    if (fk.state() == data::DataSet::State::Edit || fk.state() == data::DataSet::State::Insert) fk.cancel();
    fk.close();
    dane_.IBTRFK().end();
}

void LineCorrection::abandonShowingFailure() {
    abandon();
    try {
        // Rethrows the exception being handled to get at its object; with none in flight this
        // would end the program.
        throw;
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void LineCorrection::showFailure(const std::exception& e) {
    if (dynamic_cast<const core::ClosedMonthError*>(&e))
        core::interaction().message(core::ClosedMonthText());
    else if (const auto* fe = dynamic_cast<const fb::Error*>(&e))
        core::interaction().message(fe->text(), QString(), core::MsgIcon::Error);
    else
        core::interaction().message(QString::fromUtf8(e.what()), QString(), core::MsgIcon::Error);
}

bool LineCorrection::Open(qint64 key) {
    data::DataSet& fk = dane_.IBtblFk();
    fb::Transaction& tr = dane_.IBTRFK();
    // Clears what an earlier correction may have left in the shared editor and transaction.
    fk.close();
    tr.end();
    try {
        fb::Database& db = *fk.database();
        tr.start();
        const QString table = tableName(db, tr);
        // Columns some installations do not have are written only where the table has them.
        fb::Catalogue catalogue(db, tr);
        // ByDocumentNumber has to be set before Open, as the column list is fixed here. The extra
        // cost types need both RO_KO1 and RO_KO2 in the table; with only one of them neither is
        // written.
        const QStringList columns = CorrectedColumns(
            !ByDocumentNumber && core::UsesEntryTextContinuation() &&
                catalogue.column(table, QStringLiteral("TRESC_CD")),
            (core::CorrectsLineCostTypes() || (ByDocumentNumber && core::ShowsDocumentCostTypes())) &&
                catalogue.column(table, QStringLiteral("RO_KO1")) &&
                catalogue.column(table, QStringLiteral("RO_KO2")));
        QStringList pairs;
        for (const QString& c : columns)
            pairs << c + QStringLiteral("=:") + c;
        fk.setSql(QStringLiteral("select * from ") + table + QStringLiteral(" where KLUCZ=:KLUCZ"));
        fk.setParam(QStringLiteral("KLUCZ"), key);
        fk.setModifySql(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + pairs.join(u',') +
                        QStringLiteral(" WHERE KLUCZ=:OLD_KLUCZ"));
        fk.setInsertSql(QString());
        fk.setDeleteSql(QString());
        fk.open();
        if (fk.isEmpty()) {
            abandon();
            return false;
        }
        // The line stays readable when the save starts its own transaction.
        fk.fetchAll();
        // The row's own month decides, and the active one only when the row has none; it is used
        // for the closed-month checks and for both balance changes in Save.
        const QString rowPeriod = fk.value(QStringLiteral("ROKMC")).toString().trimmed();
        period_ = rowPeriod.isEmpty() ? core::ActivePeriod() : rowPeriod;
        // Refused before the operator starts typing; Save passes the same month for another check.
        if (core::MonthClosedIn(db, tr, period_)) throw core::ClosedMonthError(period_);
        for (const char* amount : {"KWOTA_WN", "KWOTA_MA"})
            if (data::Field* f = fk.findField(QString::fromLatin1(amount)))
                f->displayFormat = QStringLiteral("0.00");
        OldAccount = fk.value(QStringLiteral("KONTO")).toString().trimmed();
        OldDebit = fk.value(QStringLiteral("KWOTA_WN")).toMoney();
        OldCredit = fk.value(QStringLiteral("KWOTA_MA")).toMoney();
        fk.edit();
        return true;
    } catch (const std::exception&) {
        abandonShowingFailure();
    }
    return false;
}

bool LineCorrection::Save() {
    data::DataSet& fk = dane_.IBtblFk();
    fb::Transaction& tr = dane_.IBTRFK();
    if (!fk.active() || fk.state() != data::DataSet::State::Edit || !tr.active()) return false;
    fb::Database& db = *fk.database();
    core::SaveOptions options;
    // A month closed by another workstation since the dialog opened is refused.
    options.periods = {period_};
    // The ledger module's month balances keep their statements prepared.
    options.balances = &dane_.LedgerBalances();
    options.report = [this](const std::exception& e) {
        abandon();
        showFailure(e);
    };
    // Held in locals until the save has succeeded: were the old values overwritten earlier, a
    // repeated attempt would reverse the wrong amounts.
    QString account;
    core::Money debit;
    core::Money credit;
    core::Save save(db, tr, options);
    const bool saved = save.run([&] {
        // Read in the writing transaction: a line posted by another
        // workstation since the dialog opened is refused.
        const auto stored = fb::readRow(db, tr,
                                        QStringLiteral("SELECT KSIEGOWANE FROM ") + tableName(db, tr) +
                                            QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                                        {{QStringLiteral("KLUCZ"), fk.value(QStringLiteral("KLUCZ"))}});
        if (!stored) {
            abandon();
            throw core::SaveAbandoned();
        }
        if (stored->at(0).toString().trimmed() == QStringLiteral("T")) {
            abandon();
            core::PostedEntryWarning(QStringLiteral("T"));
            throw core::SaveAbandoned();
        }
        const QString year = core::GetActiveYear();
        // A line of 100.00 debit on one account changed to 80.00 on another takes 100.00 off the
        // first and adds 80.00 to the second; if the account stays the same, the net change is
        // -20.00.
        save.addToMonthBalance(year, period_, 1, OldAccount, -OldDebit, -OldCredit);
        // A repeated attempt posts the edited row again.
        if (fk.state() != data::DataSet::State::Edit) fk.edit();
        fk.post();
        // Read back after the post, so the balance gets the amounts of the posted row.
        account = fk.value(QStringLiteral("KONTO")).toString().trimmed();
        debit = fk.value(QStringLiteral("KWOTA_WN")).toMoney();
        credit = fk.value(QStringLiteral("KWOTA_MA")).toMoney();
        save.addToMonthBalance(year, period_, 1, account, debit, credit);
    });
    if (!saved) return false;
    // From here on the written values are the ones a further save would have to reverse.
    OldAccount = account;
    OldDebit = debit;
    OldCredit = credit;
    return true;
}

void LineCorrection::Cancel() {
    abandon();
}

} // namespace ledger::browser
