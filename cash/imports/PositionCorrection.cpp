/*
 * Reads the ledger editor's current row into remembered values and permission flags, then writes
 * back the fields that differ from them. Show must run before Save, because Save compares the
 * edits with Shown and uses the month and row type that Show remembered. Save does not look the
 * row up again, so the editor must still stand on the row that was shown. The row and its turnover
 * corrections go through one core::Save, so they are kept or dropped together.
 */
#include "cash/imports/PositionCorrection.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"

namespace cash {

namespace {

// Trimming keeps padding blanks from looking like an edit when Save compares the texts.
QString field(data::DataSet& ds, const char* name) {
    return ds.value(QString::fromLatin1(name)).toString().trimmed();
}

} // namespace

PositionCorrection::PositionCorrection(core::TdmFBDane& dane) : dane_(dane) {}

// Outer blanks are dropped first: " 201-5" is a settlement account, "020" is not.
bool PositionCorrection::IsSettlementAccount(const QString& account) {
    return account.trimmed().left(2) == QStringLiteral("20");
}

void PositionCorrection::Show() {
    data::DataSet& fk = dane_.IBtblFk();
    Shown = PositionValues();
    // With no row to show the flags are cleared, and CanCorrect being false makes Save return at
    // once.
    if (!fk.active() || fk.recNo() < 0) {
        CanCorrect = AmountsEditable = InvoiceEditable = ShowsCurrency = false;
        return;
    }
    Shown.documentNumber = field(fk, "NR_DOK");
    Shown.position = static_cast<int>(fk.value(QStringLiteral("LP_REJ")).toInt());
    Shown.date = fk.value(QStringLiteral("DATA")).toDate();
    Shown.reportNumber = field(fk, "NR_DOWODU");
    Shown.text = field(fk, "TRESC");
    Shown.account = field(fk, "KONTO");
    Shown.debit = fk.value(QStringLiteral("KWOTA_WN")).toMoney();
    Shown.credit = fk.value(QStringLiteral("KWOTA_MA")).toMoney();
    Shown.invoice = field(fk, "NUMFAK");
    ContractorCode = field(fk, "KOD");
    const QDate paid = fk.value(QStringLiteral("DATA_ZAPL")).toDate();
    PaymentDate = paid.isValid() ? core::FormatDateDMY(paid) : QString();
    typeFk_ = field(fk, "TYP_FK");
    period_ = field(fk, "ROKMC");

    Currency = field(fk, "SYM_WAL");
    ShowsCurrency = core::UsesForeignCurrencies() && !Currency.isEmpty();
    CurrencyAmount = fk.value(QStringLiteral("KWOTA_WALUTA")).toDecimal();
    Rate = fk.value(QStringLiteral("KURS")).toDecimal();

    CanCorrect = core::hasDM() && core::DM().RightLevel(QStringLiteral("P_109")) == 1;
    const bool settlement = IsSettlementAccount(Shown.account);
    AmountsEditable = CanCorrect && !settlement;
    // On a settlement account such as "201-5" the second branch can open the invoice number while
    // the amounts stay closed.
    InvoiceEditable = AmountsEditable || (CanCorrect && core::LetsKpLoginFixInvoiceNumber() &&
                                          core::g().UserLogin.trimmed() == QStringLiteral("KP"));
}

void PositionCorrection::Prior() {
    data::DataSet& fk = dane_.IBtblFk();
    // Record numbers start at 0, so on the first row the editor stays put and the row is simply
    // shown again.
    if (fk.recNo() > 0) fk.prior();
    Show();
}

void PositionCorrection::Next() {
    data::DataSet& fk = dane_.IBtblFk();
    fk.next();
    // Stepping past the end would leave no row to show, so the editor returns to the last one.
    if (fk.eof()) fk.last();
    Show();
}

bool PositionCorrection::Save(const PositionValues& edited) {
    if (!CanCorrect) return false;
    data::DataSet& fk = dane_.IBtblFk();
    fb::Transaction& tr = dane_.IBTRFK();
    fb::Database& db = *fk.database();
    const QString oldAccount = Shown.account.trimmed();
    const QString newAccount = edited.account.trimmed();
    // Where amounts are closed the edited ones are ignored, and an account change moves the
    // amounts as they were read.
    const core::Money debit = AmountsEditable ? edited.debit : Shown.debit;
    const core::Money credit = AmountsEditable ? edited.credit : Shown.credit;
    // The row's month and the month whose turnover moves, read in the writing transaction.
    const QString period = period_.isEmpty() ? core::ActivePeriod() : period_;
    // The rows stay readable while the save starts its own transaction.
    fk.fetchAll();
    core::SaveOptions options;
    options.periods = {period};
    options.report = [&](const std::exception& e) {
        // Leaves edit mode first, so the row is no longer half changed while the message is on
        // screen.
        fk.cancel();
        if (dynamic_cast<const core::ClosedMonthError*>(&e))
            core::interaction().message(core::ClosedMonthText());
        else if (const auto* fe = dynamic_cast<const fb::Error*>(&e))
            core::interaction().message(fe->text(), {}, core::MsgIcon::Error);
        else
            core::interaction().message(core::SaveFailureText(e), {}, core::MsgIcon::Error);
    };
    core::Save save(db, tr, options);
    return save.run([&] {
        // An edit left pending is dropped, so the new one starts from the stored row.
        if (fk.state() != data::DataSet::State::Browse) fk.cancel();
        fk.edit();
        bool changed = false;
        // Writes a field only when it differs and notes that something changed, which decides
        // whether KTO_AKT is stamped.
        auto set = [&](const char* name, const fb::Value& value, bool differs) {
            if (!differs) return;
            fk.setValue(QString::fromLatin1(name), value);
            changed = true;
        };
        set("NR_DOK", edited.documentNumber, edited.documentNumber != Shown.documentNumber);
        set("LP_REJ", edited.position, edited.position != Shown.position);
        set("DATA", edited.date, edited.date != Shown.date);
        set("NR_DOWODU", edited.reportNumber, edited.reportNumber != Shown.reportNumber);
        set("TRESC", edited.text, edited.text != Shown.text);
        set("KONTO", newAccount, newAccount != oldAccount);
        if (AmountsEditable) {
            set("KWOTA_WN", debit, debit != Shown.debit);
            set("KWOTA_MA", credit, credit != Shown.credit);
        }
        if (InvoiceEditable) set("NUMFAK", edited.invoice, edited.invoice != Shown.invoice);
        if (changed) fk.setValue(QStringLiteral("KTO_AKT"), core::g().DbUserName);
        fk.setValue(QStringLiteral("WCZYTANO"), 0);
        fk.post();

        // Only rows kept in the monthly balances (TYP_FK "1") move turnovers.
        if (typeFk_ == QStringLiteral("1")) {
            const QString year = core::GetActiveYear();
            // A changed account takes the old amounts off the old account and puts the new ones on
            // the new account: moving debit 50 to another account as 60 books -50 there and +60
            // here. With the account unchanged only the difference is booked, here +10.
            if (newAccount != oldAccount) {
                save.addToMonthBalance(year, period, 1, oldAccount, -Shown.debit, -Shown.credit);
                save.addToMonthBalance(year, period, 1, newAccount, debit, credit);
            } else if (debit != Shown.debit || credit != Shown.credit) {
                save.addToMonthBalance(year, period, 1, newAccount, debit - Shown.debit,
                                       credit - Shown.credit);
            }
        }
    });
}

void PositionCorrection::Close() {
    fb::Transaction& tr = dane_.IBTRFK();
    if (tr.active()) tr.end();
}

} // namespace cash
