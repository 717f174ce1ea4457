/*
 * Shows the current ledger line of a register browser in four edits, keeps two print ticks in
 * global parameters, asks for a sort order and opens an account's history. Field reading goes
 * through CurrentLineText, so a missing row or field becomes empty text, which clears an edit and
 * stops the history from opening.
 */
#include "ledger/windows/RegisterBrowserParts.h"

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "ui/alert.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>

namespace ledger {

namespace {

const QString kPrintInternal = QStringLiteral("PK_DRUKTEZ_WEWN");
const QString kPrintInvoice = QStringLiteral("PK_DRUKTEZ_NRFA");

QLineEdit* readOnlyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

QString CurrentLineText(data::DataSet& lines, const char* field) {
    // The active test stands first so that no row or field is asked for on a closed data set.
    if (!lines.active() || lines.recNo() < 0 || !lines.findField(QString::fromLatin1(field))) return {};
    return lines.text(QString::fromLatin1(field)).trimmed();
}

// The parent widget owns the edits. The struct holds plain pointers that are null until Create
// fills them, so Show may be called only on a value Create returned.
CurrentLineEdits CurrentLineEdits::Create(QWidget* parent, QBoxLayout& into) {
    CurrentLineEdits e;
    e.text = readOnlyEdit(parent, "edTresc");
    e.entryDate = readOnlyEdit(parent, "edDataWpisu");
    e.operatorName = readOnlyEdit(parent, "edOperator");
    e.accountName = readOnlyEdit(parent, "edNazwaKonta");
    auto* row = new QHBoxLayout;
    row->addWidget(e.text, 3);
    row->addWidget(e.entryDate, 1);
    row->addWidget(e.operatorName, 1);
    row->addWidget(e.accountName, 3);
    into.addLayout(row);
    return e;
}

void CurrentLineEdits::Show(data::DataSet& lines) const {
    text->setText(CurrentLineText(lines, "TRESC"));
    entryDate->setText(CurrentLineText(lines, "DATA_WPISU"));
    operatorName->setText(CurrentLineText(lines, "OPERATOR"));
    accountName->setText(CurrentLineText(lines, "NAZWA"));
}

void ReadBookingOrderTicks(QCheckBox& internalNo, QCheckBox& invoiceNo) {
    core::TParam& p = core::ParamStore();
    // Both ticks default to true, so a parameter not yet stored shows as ticked.
    internalNo.setChecked(p.ReadBool(kPrintInternal, true, core::ScopeGlobal));
    invoiceNo.setChecked(p.ReadBool(kPrintInvoice, true, core::ScopeGlobal));
}

void WriteBookingOrderTicks(const QCheckBox& internalNo, const QCheckBox& invoiceNo) {
    core::TParam& p = core::ParamStore();
    p.WriteValue(kPrintInternal, internalNo.isChecked(), core::KindBoolean, core::ScopeGlobal);
    p.WriteValue(kPrintInvoice, invoiceNo.isChecked(), core::KindBoolean, core::ScopeGlobal);
}

std::optional<bool> AskBookingOrderSortByAccount() {
    const int choice = ui::ShowAlert(
        0, 0, QStringLiteral("Twój wybór ? "), QStringLiteral("Jak  posortować wydruk ?"),
        {QStringLiteral("&1 Lp "), QStringLiteral("&2 Konto"), QStringLiteral("&3 Rezygnacja ")}, 2);
    // Answer 0 is Lp and gives false, 1 is Konto and gives true; the third button and any other
    // answer count as giving up.
    if (choice != 0 && choice != 1) return std::nullopt;
    return choice == 1;
}

void OpenLineAccountHistory(data::DataSet& lines) {
    const QString account = CurrentLineText(lines, "KONTO");
    if (account.isEmpty()) return;
    // The window is opened by name alone, so the account is handed over in the global, which has
    // to be set first.
    core::g().HistoryAccount = account;
    core::OpenMenuWindow(QStringLiteral("TfmKontoV"));
}

} // namespace ledger
