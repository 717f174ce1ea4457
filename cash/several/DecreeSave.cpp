// The additional decrees of a report line: opening them, the balance
// question before the save and their ledger rows in the save.

#include "base/interaction/Interaction.h"
#include "cash/lines/dRap1Poz.h"
#include "cash/reports/dRaportKasa.h"
#include "cash/several/Decrees.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"

namespace cash {

namespace {

// Amount as a whole number of ten-thousandths, with null as 0: 12.5 gives 125000. Comparing and
// testing for zero is then exact.
std::int64_t fourDecreeSave(const fb::Value& v) {
    return v.isNull() ? 0 : v.toDecimal().rescaled(4).unscaled();
}

// The general text form of an amount, unrounded ("100", "90.005").
QString general(const core::Decimal& d) {
    // Zeros are cut only behind a decimal point, so "100.0000" shrinks to "100" while a plain
    // "100" keeps its zeros. The point is replaced last, as the trimming looks for it.
    QString t = d.toString();
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t.replace(u'.', core::formatSettings().DecimalSeparator);
}

} // namespace

// Open drops earlier decrees, so a second click starts over with one blank row.
void TdmRap1Poz::BtnDodDekretClick() {
    Decrees().Open();
    DecreeTag = 1;
    DecreesEntered = true;
}

// Looks at the first row alone, and leaves the cursor there: amounts in later rows do not make it
// true.
bool TdmRap1Poz::FirstDecreeHasAmount() {
    if (!decrees_ || !decrees_->isOpen()) return false;
    data::DataSet& ds = decrees_->Rows();
    if (ds.isEmpty()) return false;
    ds.first();
    return fourDecreeSave(ds.value(QStringLiteral("KWOTA_WN"))) != 0 ||
           fourDecreeSave(ds.value(QStringLiteral("KWOTA_MA"))) != 0;
}

bool TdmRap1Poz::ConfirmUnbalancedDecrees() {
    TDecrees& decrees = Decrees();
    const core::Decimal debit = decrees.DebitTotal();
    const core::Decimal credit = decrees.CreditTotal();
    if (debit.rescaled(2) == credit.rescaled(2)) return false;
    // Worked out at four places: debit 100 and credit 90.005 give 1000000 - 900050 = 99950, shown
    // as 9.995. The difference is negative when the credits are larger.
    const core::Decimal difference(debit.rescaled(4).unscaled() - credit.rescaled(4).unscaled(), 4);
    const QString cr = QStringLiteral("\r");
    const QString question = QString::fromUtf8("Dodatkowe dekrety nie bilansują się ") + cr +
                             QStringLiteral("Wn:") + general(debit) + cr + QStringLiteral("Ma:") +
                             general(credit) + cr + QString::fromUtf8("Różnica:") + general(difference) + cr +
                             QString(27, u'=') + cr + QStringLiteral("Czy zapisać dokument ?");
    return core::interaction().question(question, QString(), {core::Answer::Yes, core::Answer::No},
                                        core::Answer::Yes, core::Answer::No) != core::Answer::Yes;
}

void TdmRap1Poz::ZapiszDodatkoweDekrety() {
    if (!decrees_ || !decrees_->isOpen()) return;
    data::DataSet& rows = decrees_->Rows();
    data::DataSet& fk = dane_.IBtblFk();
    // Appending moves the ledger table's cursor off the line's own row; it is put back at the end.
    const int mainRow = fk.recNo();
    {
        // The grid stays still while the save walks the decrees, also when the walk throws.
        const data::ControlsOff still(rows);
        // The rows stay until the line is committed: an update conflict repeats
        // the whole line, and a failed line keeps them for the next try.
        for (int i = 0; rows.moveTo(i); ++i) {
            const std::int64_t debit = fourDecreeSave(rows.value(QStringLiteral("KWOTA_WN")));
            const std::int64_t credit = fourDecreeSave(rows.value(QStringLiteral("KWOTA_MA")));
            // A row without an amount on either side, such as the blank one Open adds, makes no
            // ledger row.
            if (debit != 0 || credit != 0) {
                const QString account = rows.value(QStringLiteral("KONTO")).toString();
                const QString own = rows.value(QStringLiteral("NUMFAK")).toString().trimmed();
                fk.append();
                // The defaults come right after the append, so that the values set below take
                // precedence over them.
                reports_.FillNewLineDefaults();
                fk.setValue(QStringLiteral("TRESC"), F.text.left(core::DescriptionWidth()));
                // A decree's own invoice number wins; without one it takes the number of the line.
                fk.setValue(QStringLiteral("NUMFAK"), !own.isEmpty() ? own : F.invoiceNumber);
                fk.setValue(QStringLiteral("NR_DOK"), F.documentNumber.trimmed());
                fk.setValue(QStringLiteral("SYMBOL_DOK"), F.symbol);
                fk.setValue(QStringLiteral("LP_REJ"), core::StrToIntSafe(F.lineNumber));
                fk.setValue(QStringLiteral("KOD"), core::StrToIntSafe(F.contractor.trimmed()));
                fk.setValue(QStringLiteral("KONTO"), account);
                fk.setValue(QStringLiteral("KWOTA_WN"), core::Decimal(debit, 4));
                fk.setValue(QStringLiteral("KWOTA_MA"), core::Decimal(credit, 4));
                // WSK 1 sets these rows apart from payments: RepairSeveralInvoicesLine counts 0, 3
                // and 5 and passes over them.
                fk.setValue(QStringLiteral("WSK"), 1);
                fk.setValue(QStringLiteral("DATA_ZAPL"), F.operationDate);
                fk.post();
                // The month's figures for the decree's account follow each posted row with the
                // same two amounts, converted to Money.
                updateMonth(account, core::Money::fromDecimal(core::Decimal(debit, 4)),
                            core::Money::fromDecimal(core::Decimal(credit, 4)));
            }
        }
    }
    if (mainRow >= 0) fk.moveTo(mainRow);
}

} // namespace cash
