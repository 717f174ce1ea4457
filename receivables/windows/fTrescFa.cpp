/*
 * Shows the lines of one invoice in a read-only grid, with the description of the current line
 * below it and, on request, the invoice's payments. The constructor does all the loading, so the
 * window is complete before it is run modally. contents_ owns both data sets and the grids merely
 * point at them. A database error is reported and leaves the window usable without the data
 * concerned.
 */
#include "receivables/windows/fTrescFa.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "receivables/contractor/ContractorBalance.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace receivables {

TfmTrescFa::TfmTrescFa(int kod, const QString& numfak, const QDate& invoiceDate,
                       const std::optional<Payments>& payments, QWidget* parent)
    : QDialog(parent),
      contents_(std::make_unique<contractor::InvoiceContents>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("fmTrescFa"));
    setWindowTitle(QStringLiteral("Zawartość faktury"));
    auto* main = new QVBoxLayout(this);
    heading_ = new QLabel(QStringLiteral("Faktura:") + numfak, this);
    heading_->setObjectName(QStringLiteral("LabelFaktura"));
    main->addWidget(heading_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    main->addWidget(grid_, 1);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("DBMemo1"));
    memo_->setReadOnly(true);
    memo_->setMaximumHeight(60);
    main->addWidget(memo_);
    paymentsBox_ = new QGroupBox(QStringLiteral("Zaplaty"), this);
    paymentsBox_->setObjectName(QStringLiteral("GroupBoxZaplaty"));
    auto* pb = new QVBoxLayout(paymentsBox_);
    paymentsGrid_ = new widgets::DBGrid(paymentsBox_);
    paymentsGrid_->setReadOnly(true);
    pb->addWidget(paymentsGrid_);
    main->addWidget(paymentsBox_);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(exit);
    main->addLayout(row);

    data::DataSet& lines = contents_->lines();
    bool failed = false;
    // A failed read does not stop the window from opening. failed records that the operator has
    // already been told, which holds back the "no contents" message at the end.
    try {
        core::WaitCursor wait;
        hasLines_ = contents_->OpenLines(kod, numfak, invoiceDate);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        hasLines_ = false;
        failed = true;
        core::interaction().message(core::ErrorText(e));
    }
    grid_->setDataSet(&lines);
    // Keeps the description in step with the grid. An inactive or empty data set has no OPIS to
    // read, so the memo is cleared then.
    connect(&lines, &data::DataSet::currentChanged, this, [this](int) {
        data::DataSet& ds = contents_->lines();
        memo_->setPlainText(ds.active() && !ds.isEmpty() ? ds.value(QStringLiteral("OPIS")).toString()
                                                         : QString());
    });
    if (hasLines_) {
        lines.first();
        // Filled directly, so that the first description does not depend on first() sending
        // currentChanged.
        memo_->setPlainText(lines.value(QStringLiteral("OPIS")).toString());
    }
    paymentsBox_->hide();
    if (payments) {
        // The payments have their own guard: if they cannot be read the box stays hidden and the
        // lines remain on view.
        try {
            contents_->OpenPayments(payments->kod, payments->invoiceDate, payments->numfak);
            paymentsGrid_->setDataSet(&contents_->payments());
            paymentsBox_->show();
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
    }
    if (!hasLines_ && !failed) core::interaction().message(QStringLiteral("Brak zawartości faktury"));
}

// Defined here because the header only declares InvoiceContents, and unique_ptr needs the complete
// type to delete it.
TfmTrescFa::~TfmTrescFa() = default;

data::DataSet& TfmTrescFa::Lines() {
    return contents_->lines();
}

void TfmTrescFa::ShowModal(int kod, const QString& numfak, const QDate& invoiceDate,
                           const std::optional<Payments>& payments) {
    // The window lives on the stack, so it and its data sets are gone when execModal returns.
    TfmTrescFa w(kod, numfak, invoiceDate, payments, QApplication::activeWindow());
    core::interaction().execModal(w);
}

void TfmTrescFa::Pokaz() {
    const core::Globals& g = core::g();
    // No payments are passed, so this way in shows the lines alone.
    ShowModal(g.ChosenContractorCode, g.ExportFileName, g.RangeDateFrom);
}

} // namespace receivables
