/*
 * Turns one typed opening-balance entry into a ledger line of register 0 and, when the entry names
 * a settlement contractor, a matching row in ZAPLATY. ApplyInvoiceValue and ApplyPayment fill the
 * debit and credit from the invoice fields, ConfirmSave checks the entry and asks the operator,
 * and SaveLine writes it. The month balance, the ledger line and the settlement row are written in
 * one RunSave callback. Both rows carry the same package number, by which OpeningBalanceList finds
 * the settlement again when the line is deleted.
 */
#include "ledger/openingbalance/OpeningBalance.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"

#include <QDateTime>

namespace ledger::openingbalance {

namespace {

// Decides which kinds need an invoice number and may have a settlement row; OtherDocument gets
// neither.
bool isInvoice(int kind) {
    return kind == PurchaseInvoice || kind == SalesInvoice;
}

} // namespace

void Entry::Clear() {
    invoiceNumber.clear();
    contractor.clear();
    account.clear();
    debit = credit = invoiceValue = payment = core::Money();
    currencyValue = currencyPayment = core::Money();
    rate = core::Decimal();
    currency.clear();
}

// The sign only picks the side, the amount stored is the absolute value: a purchase of 100 gives
// credit 100, one of -100 gives debit 100. Only the picked side is assigned, so an amount already
// on the other side stays.
void Entry::ApplyInvoiceValue() {
    if (invoiceValue.isZero()) return;
    const bool positive = invoiceValue > core::Money();
    const core::Money amount = positive ? invoiceValue : -invoiceValue;
    if (kind == PurchaseInvoice)
        (positive ? credit : debit) = amount;
    else if (kind == SalesInvoice)
        (positive ? debit : credit) = amount;
}

// Fills the same two fields as ApplyInvoiceValue, on the opposite side. A purchase with value 100
// and payment 40 ends with credit 100 and debit 40, a net credit of 60.
void Entry::ApplyPayment() {
    if (payment.isZero()) return;
    const bool positive = payment > core::Money();
    const core::Money amount = positive ? payment : -payment;
    if (kind == PurchaseInvoice)
        (positive ? debit : credit) = amount;
    else if (kind == SalesInvoice)
        (positive ? credit : debit) = amount;
}

int Entry::SettlementContractor() const {
    const QString code = contractor.trimmed();
    // The empty test must stay first, because at(0) needs at least one character. A code such as
    // "12A" passes the digit test but fails toInt below, so it gives 0 as well.
    if (code.isEmpty() || !code.at(0).isDigit() || !isInvoice(kind)) return 0;
    if (invoiceValue.isZero() && payment.isZero()) return 0;
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString AccountTemplateFor(int kind) {
    core::TParam& p = core::ParamStore();
    if (kind == PurchaseInvoice)
        return p.ReadString(QStringLiteral("KontoDostawcy"), QStringLiteral("201-"), core::ScopeGlobal);
    if (kind == SalesInvoice)
        return p.ReadString(QStringLiteral("KontoOdbiorcy"), QStringLiteral("200-"), core::ScopeGlobal);
    return {};
}

// The checks come before the question, so a refusal leaves the fields for correction. After Yes
// the entry is cleared even when the save failed, so a caller that wants to try again needs its
// own copy.
ConfirmOutcome ConfirmSave(core::TdmBazaFB& dm, core::TdmZapis& zapis, Entry& e) {
    core::Interaction& ui = core::interaction();
    if (core::ClosedMonthWarning()) return ConfirmOutcome::Refused;
    // One side is enough, and both may be filled, as after an invoice value with a part payment.
    if (e.debit.isZero() && e.credit.isZero()) {
        ui.message(QStringLiteral("Nie wprowadzono kwoty !!!"));
        return ConfirmOutcome::Refused;
    }
    if (isInvoice(e.kind) && e.invoiceNumber.trimmed().isEmpty()) {
        ui.message(QStringLiteral("Nie wprowadzono numeru faktury !!!"));
        return ConfirmOutcome::Refused;
    }
    if (!ui.confirm(QStringLiteral("Zapamiętac rekord ?"))) {
        e.Clear();
        return ConfirmOutcome::Discarded;
    }
    const bool saved = SaveLine(dm, zapis, e);
    e.Clear();
    return saved ? ConfirmOutcome::Saved : ConfirmOutcome::Failed;
}

bool SaveLine(core::TdmBazaFB& dm, core::TdmZapis& zapis, const Entry& e) {
    const QString period = core::ActivePeriod();
    const int contractor = e.SettlementContractor();
    // Stands for "no date" in the date columns; the list shows it as blank.
    const QDate zero = core::ZeroDate();
    const QString login = core::g().UserLogin.left(12);
    const int station = core::ParamStore().StationNumber;
    // Package number, time, login and station are taken once, ahead of the save, so that the
    // ledger line and the settlement row agree on them.
    const qint64 package = dm.NewKey();
    const QDateTime now = QDateTime::currentDateTime();
    return zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Checked again inside the save, since SaveLine can be called without ConfirmSave and the
        // month could be closed while the question is on the screen.
        save.refuseClosed(period);
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        // Characters 0 to 3 of the period are the year and 5 to 6 the month, so March 2024 is
        // passed as 2024 and 3. DeleteCurrentLine makes the same call with negated amounts, so the
        // two must stay in step.
        save.addToMonthBalance(period.left(4).toInt(), period.mid(5, 2).toInt(), 1, 0, e.account, e.debit,
                               e.credit, true);
        core::PositionSource positions;
        // Positions are numbered within one month of register 0, hence both conditions on the
        // maximum.
        positions.statements.append(
            {QStringLiteral("SELECT MAX(LP_REJ) FROM ") + table + QStringLiteral(" WHERE ROKMC=:P AND REJ=0"),
             {{QStringLiteral("P"), period}}});
        const int position = save.nextPosition(0, positions);
        // Governs two things: whether the typed invoice dates reach the ledger line, which
        // otherwise gets the zero date, and whether the ZAPLATY row is written.
        const bool settles = contractor > 0;
        // REJ 0 and TYP_FK '1' are the values DeleteSettledLines selects by, and the list shows
        // only REJ 0. Changing either literal would hide new lines from them.
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(
                    " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK, "
                    "NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, "
                    "TERM_ZAPL, "
                    "DATA_FAKOR, DATA_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, "
                    "WSK, "
                    "ROBR, SYMBOL_DOK, LP_DZIENNIK, RODZ_REK) VALUES (:ROKMC, 0, :LP, :KONTO, :WN, :MA, "
                    ":WAL, "
                    ":KURS, :SYM, '1', 'BO', :NUMFAK, '', '', '', :DATA, :DF, :DW, :TZ, :ZERO, :ZERO, "
                    ":TERAZ, "
                    "'Bilans otwarcia', :KOD, :KOMP, :OPER, 0, :PACZKA, 0, :ROBR, 'BO', 0, 0)"),
            {{QStringLiteral("ROKMC"), period},
             {QStringLiteral("LP"), position},
             {QStringLiteral("KONTO"), e.account.trimmed()},
             {QStringLiteral("WN"), e.debit},
             {QStringLiteral("MA"), e.credit},
             {QStringLiteral("WAL"), e.currencyValue},
             {QStringLiteral("KURS"), e.rate},
             {QStringLiteral("SYM"), e.currency.trimmed().toUpper()},
             {QStringLiteral("NUMFAK"), e.invoiceNumber.trimmed()},
             {QStringLiteral("DATA"), e.balanceDate},
             {QStringLiteral("DF"), settles ? e.invoiceDate : zero},
             {QStringLiteral("DW"), settles ? e.entryDate : zero},
             {QStringLiteral("TZ"), settles ? e.dueDate : zero},
             {QStringLiteral("ZERO"), zero},
             {QStringLiteral("TERAZ"), now},
             {QStringLiteral("KOD"), contractor},
             {QStringLiteral("KOMP"), station},
             {QStringLiteral("OPER"), login},
             {QStringLiteral("PACZKA"), package},
             {QStringLiteral("ROBR"), e.kind}});
        if (!settles) return;
        // Any payment other than zero, a negative one too, marks the row as paid: it gets the
        // balance date, the document 'BO' and its own package number in NR_PACZKI2. Without a
        // payment these are the zero date, an empty text and 0.
        const bool paid = !e.payment.isZero();
        // NR_KASY is written as 0, which later lets DeleteCurrentLine delete the row instead of
        // only zeroing its value. The one typed rate goes into both KURS and KURS_ZAPLATA, so
        // ROZNICA_KURS is a constant 0.
        fb::execute(
            db, tr,
            QStringLiteral(
                "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, "
                "DATA_FAKTURY, "
                "DATA_WPLYWU, DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, ZAPLATA, DATA_ZAPL, DOW_ZAPL, "
                "NR_PACZKI2, NR_KASY, KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, DO_KASY, D_KASY, DO_PRZEL, "
                "D_PRZEL, "
                "WART_WALUTA, KURS, SYM_WAL, ZAPLATA_WALUTA, KURS_ZAPLATA, ROZNICA_KURS, WSK_ARCH) VALUES "
                "(:PACZKA, :ROKMC, 0, :KOD, 0, :ROBR, :NUMFAK, '', :DF, :DW, :TERAZ, :TZ, :WARTOSC, 0, 0, "
                ":ZAPLATA, :DZ, :DOW, :PACZKA2, 0, :KOMP, :OPER, 1, 1, 0, 'X', :ZERO, '', :ZERO, :WAL, "
                ":KURS, "
                ":SYM, :ZWAL, :KURS, 0, 0)"),
            {{QStringLiteral("PACZKA"), package},
             {QStringLiteral("ROKMC"), period},
             {QStringLiteral("KOD"), contractor},
             {QStringLiteral("ROBR"), e.kind},
             {QStringLiteral("NUMFAK"), e.invoiceNumber.trimmed()},
             {QStringLiteral("DF"), e.invoiceDate},
             {QStringLiteral("DW"), e.entryDate},
             {QStringLiteral("TERAZ"), now},
             {QStringLiteral("TZ"), e.dueDate},
             {QStringLiteral("WARTOSC"), e.invoiceValue},
             {QStringLiteral("ZAPLATA"), e.payment},
             {QStringLiteral("DZ"), paid ? e.balanceDate : zero},
             {QStringLiteral("DOW"), paid ? QStringLiteral("BO") : QString()},
             {QStringLiteral("PACZKA2"), paid ? package : 0},
             {QStringLiteral("KOMP"), station},
             {QStringLiteral("OPER"), login},
             {QStringLiteral("ZERO"), zero},
             {QStringLiteral("WAL"), e.currencyValue},
             {QStringLiteral("KURS"), e.rate},
             {QStringLiteral("SYM"), e.currency.trimmed().toUpper()},
             {QStringLiteral("ZWAL"), e.currencyPayment}});
    });
}

} // namespace ledger::openingbalance
