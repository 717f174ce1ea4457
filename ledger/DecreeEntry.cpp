/*
 * Turns the fields of the decree dialog into work lines in memory; nothing here writes to the
 * database. WriteMethod1Line and WriteMethod2Pair refuse unusable input before they touch the
 * lines, take NR_PK from the current line, fill new lines from the page, the account and the
 * settlement data, and leave current on the last main line written. The predicates judge an
 * account by its leading characters and the settings of the installation. Order counts inside the
 * writers, because settlement data overwrite dates the page has filled in.
 */
#include "ledger/DecreeEntry.h"

#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"

namespace ledger {

namespace {

QString withoutWildcards(QString s) {
    return s.remove(u'?');
}

bool beginsWithSettlementTwo(const QString& account) {
    return account.startsWith(u'2') && !account.startsWith(QStringLiteral("22")) &&
           core::IsSettlementAccount(account);
}

// The "Kontrahent" field as a code: a text that is no number gives 0.
int contractorCode(const QString& text) {
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    // A number beyond the int range fails in toInt as well and gives 0.
    return ok ? code : 0;
}

void fillPage(WorkLine& l, const DecreePage& page) {
    l.DATA = page.operationDate;
    l.DATA_FAKTURY = page.documentDate;
    l.DATA_WPLYWU = page.documentDate;
    l.TRESC = page.text;
    l.NR_DOWODU = page.number;
    l.NUMFAK = page.invoice;
}

// Has to run after fillPage: the receipt date replaces the document date in DATA_FAKTURY and
// DATA_WPLYWU.
void fillSettlement(WorkLine& l, const SettlementData& s) {
    l.DATA_FAKTURY = s.receiptDate;
    l.DATA_WPLYWU = s.receiptDate;
    l.Term_zapl = s.dueDate;
    l.KOD = s.payer;
    l.KOD2 = s.contractor;
    l.WARTOSC = s.value;
    l.ZAPLATA = s.paid;
    l.ROBR = s.direction;
    l.RODZ_REK = 20;
    l.FV = s.fv;
    l.JAKPLACI = s.jakPlaci;
}

// amount ÷ rate, to the cent, halves away from zero.
core::Money inCurrency(core::Money amount, const core::Decimal& rate) {
    std::int64_t scale = 1;
    for (int i = 0; i < rate.scale(); ++i)
        scale *= 10;
    // The rate is a whole number over a power of ten, so 85.00 at 4.25 becomes 85.00 × 100 ÷ 425 =
    // 20.00. The rate must not be 0; the caller tests that.
    return amount.mulDiv(scale, rate.unscaled());
}

} // namespace

bool IsMethod1SettlementAccount(const QString& account) {
    for (const QString& t : {core::ReceivablesAccountTemplate(), core::PayablesAccountTemplate()}) {
        const QString prefix = withoutWildcards(t);
        // A template of wildcards alone leaves an empty prefix, and every account would begin with
        // it.
        if (!prefix.isEmpty() && account.startsWith(prefix)) return true;
    }
    if (core::UsesTwoDigitSettlementPrefix()) return account.startsWith(QStringLiteral("20"));
    return beginsWithSettlementTwo(account);
}

bool IsMethod2SettlementAccount(const QString& account) {
    // An account under "20" counts without asking core::IsSettlementAccount; other "2" accounts
    // have to pass it.
    if (account.startsWith(QStringLiteral("20"))) return true;
    return !core::UsesTwoDigitSettlementPrefix() && beginsWithSettlementTwo(account);
}

bool OffersClass5Split(const QString& costPosition, int mode, bool currentHasAccount, const QString& account,
                       core::Money debit) {
    return !costPosition.trimmed().isEmpty() && (mode == 2 || !currentHasAccount) &&
           account.startsWith(u'4') && !debit.isZero();
}

bool WriteMethod1Line(TWorkLines& lines, int& current, int mode, const Method1Fields& f,
                      const DecreeCommon& common, const std::vector<std::pair<QString, core::Money>>& class5,
                      const QString& balancingAccount) {
    if (f.account.trimmed().isEmpty()) return false;
    const bool hasCurrent = current >= 0 && current < lines.size();
    // Without a valid current line even mode 2 appends.
    const bool replace = hasCurrent && (mode == 2 || lines.at(current).KONTO.trimmed().isEmpty());
    // Replacing starts from a copy, so fields the dialog does not fill, such as DATA_WPISU, keep
    // their values.
    WorkLine l = replace ? lines.at(current) : WorkLine{};
    if (!replace && hasCurrent) l.NR_PK = lines.at(current).NR_PK;
    fillPage(l, f.page);
    l.KWOTA_WN = f.debit;
    l.KWOTA_MA = f.credit;
    l.KONTO = f.account.trimmed();
    l.NazwaKonta = f.accountName;
    l.KOD = 0;
    l.KOD2 = 0;
    l.RO_KO = f.rk;
    if (core::EntersCostTypes()) {
        l.RO_KO1 = f.rk1;
        l.RO_KO2 = f.rk2;
    }
    // A rate of 0 means no currency data and must not reach the division in inCurrency.
    if (core::UsesForeignCurrencies() && f.rate.unscaled() != 0) {
        l.SYM_WAL = f.currency;
        l.KURS = f.rate;
        // The credit wins when both sides are given.
        if (!f.debit.isZero()) l.KWOTA_WALUTA = inCurrency(f.debit, f.rate);
        if (!f.credit.isZero()) l.KWOTA_WALUTA = inCurrency(f.credit, f.rate);
    }
    // The contractor text counts only when the panel is off or has no payer. With a payer but
    // neither value nor payment, both codes stay 0.
    if (!common.settlement || common.panel.payer == 0) {
        if (!common.contractorText.trimmed().isEmpty()) l.KOD = contractorCode(common.contractorText);
    } else if (!common.panel.value.isZero() || !common.panel.paid.isZero()) {
        fillSettlement(l, common.panel);
    }
    if (replace) {
        lines.replace(current, l);
    } else {
        lines.append(l);
        current = lines.size() - 1;
    }
    // The class-5 lines of a split cost, and the line that balances them.
    core::Money sum;
    // Appended after the main line without moving current, which stays on the cost line.
    for (const auto& [account, amount] : class5) {
        WorkLine c;
        c.DATA = f.page.operationDate;
        c.DATA_FAKTURY = f.page.documentDate;
        c.TRESC = f.page.text;
        c.NR_DOWODU = f.page.number;
        c.NUMFAK = f.page.invoice;
        c.KWOTA_WN = amount;
        c.KONTO = account;
        lines.append(c);
        sum += amount;
    }
    // Debits of 60.00 and 40.00 get one credit of 100.00, so the split leaves the order's
    // difference() unchanged.
    if (!sum.isZero() && !balancingAccount.trimmed().isEmpty()) {
        WorkLine b;
        b.DATA = f.page.operationDate;
        b.DATA_FAKTURY = f.page.documentDate;
        b.TRESC = f.page.text;
        b.NR_DOWODU = f.page.number;
        b.NUMFAK = f.page.invoice;
        b.KWOTA_MA = sum;
        b.KONTO = balancingAccount.trimmed();
        lines.append(b);
    }
    return true;
}

bool WriteMethod2Pair(TWorkLines& lines, int& current, const Method2Fields& f, const DecreeCommon& common) {
    if (f.amount.isZero()) return false;
    if (f.debit.account.trimmed().isEmpty() && f.credit.account.trimmed().isEmpty()) return false;
    int nrPk = 0;
    if (current >= 0 && current < lines.size()) {
        // Read before the blank line is removed, since the index then no longer points to it.
        nrPk = lines.at(current).NR_PK;
        if (lines.at(current).KONTO.trimmed().isEmpty()) lines.remove(current);
    }
    const QString employee = core::EmployeeAccountTemplate().left(3);
    const auto side = [&](const Method2Side& s, bool debit) {
        if (s.account.trimmed().isEmpty()) return;
        WorkLine l;
        fillPage(l, f.page);
        l.NR_PK = nrPk;
        l.KONTO = s.account.trimmed();
        l.NazwaKonta = s.accountName;
        (debit ? l.KWOTA_WN : l.KWOTA_MA) = f.amount;
        if (core::EntersCostTypes()) {
            l.RO_KO = s.rk;
            l.RO_KO1 = s.rk1;
            l.RO_KO2 = s.rk2;
        }
        const bool settlementAccount = core::UsesTwoDigitSettlementPrefix()
                                           ? l.KONTO.startsWith(QStringLiteral("20"))
                                           : l.KONTO.startsWith(u'2');
        if (common.settlement && common.panel.payer != 0 && settlementAccount &&
            (!common.panel.value.isZero() || !common.panel.paid.isZero())) {
            fillSettlement(l, common.panel);
            // Employee accounts keep the settlement dates and amounts but carry no payer or
            // contractor code.
            if (!employee.isEmpty() && l.KONTO.left(3) == employee) {
                l.KOD = 0;
                l.KOD2 = 0;
            }
        }
        // Unlike in WriteMethod1Line, a typed contractor comes last and overrides the panel's
        // payer, on employee accounts too.
        if (!common.contractorText.trimmed().isEmpty()) l.KOD = contractorCode(common.contractorText);
        lines.append(l);
        current = lines.size() - 1;
    };
    // At least one side has an account, so current is set again after the removal; with both, it
    // ends on the credit line.
    side(f.debit, true);
    side(f.credit, false);
    return true;
}

} // namespace ledger
