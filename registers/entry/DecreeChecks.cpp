/*
 * Adds up an invoice's decree and decides whether the invoice may be stored, and tests the
 * accounts of its rows against the chart. The balance check works on plain copies of the rows, and
 * one summing routine serves both the message check and the installed window of sums. The account
 * tests move through the data set itself and may write to it. They depend on shared state: the
 * account record filled by the last lookup and the ChosenAccount global, each read straight after
 * the call that sets it.
 */
#include "registers/entry/DecreeChecks.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "platform/data/DataSet.h"

#include <utility>

namespace registers::entry {

namespace {

constexpr int SumScale = 4;

// An exact sum at four decimals.
struct Sum {
    // Counts ten-thousandths, so 12.34 is held as 123400 and adding brings in no binary rounding.
    std::int64_t v = 0;
    void add(const core::Decimal& d) { v += d.rescaled(SumScale).unscaled(); }
    core::Decimal value() const { return core::Decimal(v, SumScale); }
};

// Kinds outside these three, such as the off-balance "P", stay out of both wn and ma.
bool countsInTotals(const QString& kind) {
    const QString k = kind.trimmed();
    return k == u"B" || k == u"R" || k == u"RB";
}

// An account that is not found, or whose kind is blank, counts as a balance
// account: a decree missing its cost or VAT account must not balance by
// leaving the contractor's side out of the sums too.
QString defaultKind(const QString& account) {
    const QString kind = core::AccountKind(account).trimmed();
    return kind.isEmpty() ? QStringLiteral("B") : kind;
}

// Empty until SetBalanceWindow installs a window, so callers test it before the call.
BalanceWindow& balanceWindow() {
    static BalanceWindow w;
    return w;
}

bool holdsXOrY(const QString& account) {
    return account.contains(u'X') || account.contains(u'Y');
}

// Sums the rows; forWindow rounds each amount to the cent and fills s5.
BalanceSums sum(const std::vector<CheckedRow>& rows, const AccountKindOf& kindOf, bool forWindow) {
    // An empty kindOf means the chart of accounts is asked; a caller may pass its own function
    // instead.
    const AccountKindOf kind = kindOf ? kindOf : AccountKindOf(defaultKind);
    Sum wn, ma, s300Wn, s300Ma, s4, s5, s490;
    for (const CheckedRow& r : rows) {
        // Rounding each row can change the total: two rows of 10.004 give 20.008 for the check but
        // 20.00 for the window. A row that rounds to zero is then skipped altogether.
        const core::Decimal amount = forWindow ? r.kwota.rescaled(2) : r.kwota;
        if (amount == core::Decimal()) continue;
        const QString debit = r.kontoWn.trimmed();
        if (!debit.isEmpty()) {
            if (countsInTotals(kind(debit)))
                wn.add(amount);
            else if (!forWindow)
                core::WarningBeep();
            // The mirror sums ignore the account's kind and look at one side only: s4 and s5 take
            // debits, s490 takes credits. With balance accounts throughout, 100.00 on 401/201 and
            // 100.00 on 501/490 give wn = ma = 200.00 and s4 = s490 = s5 = 100.00.
            if (debit.left(3) == u"300") s300Wn.add(amount);
            if (debit.startsWith(u'4') && debit.left(3) != u"490") s4.add(amount);
            if (debit.startsWith(u'5') || debit.startsWith(u'6') || debit.startsWith(QLatin1String("769")))
                s5.add(amount);
        }
        const QString credit = r.kontoMa.trimmed();
        if (!credit.isEmpty()) {
            if (countsInTotals(kind(credit))) ma.add(amount);
            if (credit.left(3) == u"300") s300Ma.add(amount);
            if (credit.left(3) == u"490") s490.add(amount);
        }
    }
    BalanceSums s{wn.value(), ma.value(), s300Wn.value(), s300Ma.value(),
                  s4.value(), s5.value(), s490.value()};
    if (!forWindow) s.s5 = {};
    return s;
}

} // namespace

std::vector<CheckedRow> CheckedRowsOf(data::DataSet& rows) {
    std::vector<CheckedRow> out;
    if (!rows.active()) return out;
    // A row still being edited is posted first, so that the copy holds what the user has just
    // typed.
    if (rows.state() != data::DataSet::State::Browse) rows.post();
    // The walk below moves the current row, so its number is kept and restored; a negative number
    // means there is no row to return to.
    const int keep = rows.recNo();
    for (rows.first(); !rows.eof(); rows.next())
        out.push_back({rows.value(QStringLiteral("POLE_REJ")).toString().trimmed(),
                       rows.value(QStringLiteral("KONTO_WN")).toString(),
                       rows.value(QStringLiteral("KONTO_MA")).toString(),
                       rows.value(QStringLiteral("KWOTA")).toDecimal()});
    if (keep >= 0) rows.moveTo(keep);
    return out;
}

BalanceSums SumForCheck(const std::vector<CheckedRow>& rows, const AccountKindOf& kindOf) {
    return sum(rows, kindOf, false);
}

BalanceSums SumForWindow(const std::vector<CheckedRow>& rows, const AccountKindOf& kindOf) {
    BalanceSums s = sum(rows, kindOf, true);
    // The amounts are whole cents already, so this changes only the scale of the sums, not their
    // value.
    for (core::Decimal* d : {&s.wn, &s.ma, &s.s300Wn, &s.s300Ma, &s.s4, &s.s5, &s.s490})
        *d = d->rescaled(2);
    return s;
}

bool WindowBalances(const BalanceSums& s) {
    return s.mirrored() && s.s5 == s.s490;
}

QString BalanceText(const BalanceSums& s) {
    // The difference further down is taken from the four-decimal sums, not from these two
    // converted amounts.
    const core::Money wn = core::Money::fromDecimal(s.wn), ma = core::Money::fromDecimal(s.ma);
    return QStringLiteral("KWOTA WN = ") + core::FormatCurrencyPadded(15, wn) + u'\r' +
           QStringLiteral("KWOTA MA = ") + core::FormatCurrencyPadded(15, ma) + u'\r' +
           QStringLiteral("Roznica    = ") +
           core::FormatCurrencyPadded(
               15, core::Money::fromDecimal(
                       Sum{s.wn.rescaled(SumScale).unscaled() - s.ma.rescaled(SumScale).unscaled()}.value()));
}

BalanceWindow SetBalanceWindow(BalanceWindow window) {
    return std::exchange(balanceWindow(), std::move(window));
}

bool CheckDecreeBalance(const BalanceCheckInput& in, const AccountKindOf& kindOf) {
    core::TParam& p = core::ParamStore();
    // With BILANS490 on, the window alone decides and the contractor test below is not reached.
    // Without an installed window the answer is false.
    if (p.ReadBool(QStringLiteral("BILANS490"), false, core::ScopeGlobal)) {
        const BalanceSums sums = SumForWindow(in.rows, kindOf);
        return balanceWindow() && balanceWindow()(sums, in.askedByButton);
    }
    bool mismatch = false;
    if (p.ReadBool(QStringLiteral("BadacZgodnoscKonta"), false, core::ScopeGlobal) &&
        in.invoiceKindCode != 7 && in.invoiceKindCode != 9) {
        // One differing WARTOSC row is enough. The refusal itself waits until the balance message
        // has been answered.
        for (const CheckedRow& r : in.rows) {
            if (r.poleRej.compare(QLatin1String("WARTOSC"), Qt::CaseInsensitive) != 0) continue;
            const QString account = (in.sales ? r.kontoWn : r.kontoMa).trimmed();
            if (core::ContractorCodeOfAccount(account) != in.contractorCode) mismatch = true;
        }
    }
    const BalanceSums s = SumForCheck(in.rows, kindOf);
    core::Interaction& ui = core::interaction();
    bool passes = true;
    // A balanced invoice passes without a dialog unless the button asked for the sums.
    if (!s.balanced() || in.askedByButton) {
        // The title needs the 300 and 490 mirrors too, but the verdict depends on balanced()
        // alone: a decree with equal sides and unequal mirrors only loses the "bilansuje się"
        // title.
        const QString title = s.mirrored() ? QStringLiteral("Faktura bilansuje się !")
                                           : QStringLiteral("Sprawdzenie bilansu !");
        const QString text = BalanceText(s);
        if (!s.balanced()) {
            const core::Answer a = ui.question(text, title, {core::Answer::Ok, core::Answer::Cancel},
                                               core::Answer::Ok, core::Answer::Cancel);
            // Accepting the sums of an unbalanced invoice is not yet consent to store it. When
            // storing, a second question follows and only its first button, index 0, passes.
            if (a != core::Answer::Ok)
                passes = false;
            else if (!in.askedByButton)
                passes = ui.choice(QStringLiteral("Twój wybór "),
                                   QStringLiteral("FAKTURA SIĘ NIE BILANSUJE !!!\rCzy napewno zaksiegować ?"),
                                   {QStringLiteral(" &1 TAK"), QStringLiteral(" &2 NIE")}, 1) == 0;
        } else {
            passes = ui.question(text, title, {core::Answer::Ok, core::Answer::Cancel}, core::Answer::Ok,
                                 core::Answer::Cancel) == core::Answer::Ok;
        }
    }
    // Refuses whatever the user answered above, even for a balanced decree.
    if (mismatch) {
        ui.message(QStringLiteral("Konto rozrachunkowe jest niezgodne z kodem kontrahenta."),
                   QStringLiteral("UWAGA"), core::MsgIcon::Error);
        return false;
    }
    return passes;
}

bool DecreeAccountExists(const QString& account) {
    const QString t = core::FormatAccountByTemplate(account).trimmed();
    if (t.contains(u'X') || t.contains(u'Y') || t.contains(u'Z')) return false;
    core::LookUpAccount(account);
    // AccountInfo is shared and describes the latest lookup, so it must be read before the next
    // one.
    if (!core::AccountInfo().Konto.isEmpty() && core::AccountInfo().Konto.trimmed() == t) return true;
    const QChar first = t.isEmpty() ? QChar() : t.at(0);
    if (first != u'4' && first != u'5' && first != u'7' && first != u'8' &&
        !t.startsWith(QLatin1String("24")))
        return false;
    if (t.size() < 7) return false;
    // Keeps the first segment and what follows the second: "501-012-07" becomes "501-###-07". The
    // positions assume three-character first and second segments.
    const QString pattern = t.left(3) + QStringLiteral("-###-") + t.mid(8);
    core::LookUpAccount(pattern);
    return core::AccountInfo().Konto.trimmed() == pattern;
}

QString CompleteXYAccount(const QString& account) {
    core::Globals& g = core::g();
    // The global carries the account both ways: set before the dialog opens and read back once it
    // returns.
    g.ChosenAccount = account;
    g.XYDialogTop = 400;
    core::OpenMenuWindow(QStringLiteral("TfmXY"));
    g.XYDialogTop = 0;
    return g.ChosenAccount;
}

void CheckDecreeRowAccounts(data::DataSet& rows, int column) {
    if ((column != 2 && column != 3) || rows.recNo() < 0) return;
    if (rows.state() != data::DataSet::State::Browse) rows.post();
    const QString field = column == 2 ? QStringLiteral("KONTO_WN") : QStringLiteral("KONTO_MA");
    core::Interaction& ui = core::interaction();
    QString account = rows.value(field).toString();
    if (account.contains(QLatin1String("--"))) {
        ui.message(QStringLiteral("Zle wpisane konto") + account);
        return;
    }
    // Rows without an amount are not tested, so a template account may stay unfinished there.
    if (account.trimmed().isEmpty() || rows.value(QStringLiteral("KWOTA")).toDecimal() == core::Decimal())
        return;
    if (column == 2 && core::CheckAccountLength(account.trimmed())) return;
    const auto write = [&](const QString& value) {
        rows.edit();
        rows.setValue(field, value);
        rows.post();
    };
    if (holdsXOrY(account)) {
        const QString answer = CompleteXYAccount(account);
        if (holdsXOrY(answer)) {
            ui.message(QStringLiteral("Zle konto:") + account);
            return;
        }
        // The completed account is stored first and then looked up like a typed one, so an unknown
        // answer is emptied again below.
        write(answer);
        account = answer;
        core::g().ChosenAccount.clear();
    }
    if (!DecreeAccountExists(account)) {
        ui.message(QStringLiteral("Zle konto:") + account);
        write(QString());
    }
}

bool CheckAllDecreeAccounts(data::DataSet& rows) {
    if (rows.state() == data::DataSet::State::Insert) rows.post();
    core::Interaction& ui = core::interaction();
    const auto fails = [&](const QString& stored) {
        const QString account = stored.trimmed();
        if (account.isEmpty()) return false;
        // The installation may accept accounts missing from the chart, but the next test still
        // refuses X, Y and "--" in them.
        if (!DecreeAccountExists(account) && !core::AcceptsUnknownDecreeAccounts()) {
            ui.message(QStringLiteral("Nie ma konta :") + account + QStringLiteral("  w planie kont !"));
            return true;
        }
        if (holdsXOrY(account) || account.contains(QLatin1String("--"))) {
            ui.message(QStringLiteral("Nieprawidlowe konto :") + account);
            return true;
        }
        return false;
    };
    for (rows.first(); !rows.eof(); rows.next()) {
        if (rows.value(QStringLiteral("KWOTA")).toDecimal() == core::Decimal()) continue;
        // The debit side is tested first and the first failure ends the walk, so the user gets one
        // message and stays on the row concerned.
        if (fails(rows.value(QStringLiteral("KONTO_WN")).toString()) ||
            fails(rows.value(QStringLiteral("KONTO_MA")).toString()))
            return true;
    }
    rows.first();
    return false;
}

} // namespace registers::entry
