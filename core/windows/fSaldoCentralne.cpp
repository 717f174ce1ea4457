/*
 * Shows a contractor's open invoices and their totals in a read-only modal window. Pokaz builds
 * the dialog, and FormShow copies headings, rows and amounts from the given CentralInvoices into
 * table items, so the widgets do not refer to that structure afterwards. The title comes from the
 * global InfoMessage, which has to be set before Pokaz is called.
 */
#include "core/windows/fSaldoCentralne.h"

#include "base/interaction/Interaction.h"
#include "core/db/CentralInvoices.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin {

TfmSaldoCentralne::TfmSaldoCentralne(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSaldoCentralne"));
    setWindowTitle(QStringLiteral("Saldo zadłużenia w centrali"));
    auto* lay = new QVBoxLayout(this);
    lbTytul = new QLabel(this);
    lbTytul->setObjectName(QStringLiteral("lbTytul"));
    lay->addWidget(lbTytul);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(DBGrid1, 1);
    StringGrid1 = new QTableWidget(3, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Sprzedaż"), QStringLiteral("Zakup")});
    StringGrid1->setVerticalHeaderLabels(
        {QStringLiteral("Wartość"), QStringLiteral("Zapłata"), QStringLiteral("Saldo")});
    lay->addWidget(StringGrid1);
    auto* out = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    connect(out, &QPushButton::clicked, this, &QDialog::reject);
    lay->addWidget(out);
    resize(720, 480);
}

void TfmSaldoCentralne::Pokaz(const core::CentralInvoices& invoices) {
    TfmSaldoCentralne w(QApplication::activeWindow());
    // Filled before the modal run and once per window: FormShow appends rows without clearing the
    // grid.
    w.FormShow(invoices);
    core::interaction().execModal(w);
}

void TfmSaldoCentralne::FormShow(const core::CentralInvoices& invoices) {
    lbTytul->setText(core::g().InfoMessage);
    // The column count comes from the titles, so a row is expected to have no more cells than
    // there are titles.
    DBGrid1->setColumnCount(static_cast<int>(invoices.titles.size()));
    DBGrid1->setHorizontalHeaderLabels(invoices.titles);
    for (const QStringList& cells : invoices.rows) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        for (int i = 0; i < cells.size(); ++i)
            DBGrid1->setItem(row, i, new QTableWidgetItem(cells.at(i)));
    }
    const QString format = QStringLiteral("# ### ### ##0.00");
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the sales column and side 1 purchases. The amounts follow the row labels: a
        // value of 1000 with 400 paid gives a balance of 600, subtracted as Money before the
        // conversion to double for formatting.
        const core::Money amounts[3] = {invoices.value[side], invoices.paid[side],
                                        invoices.value[side] - invoices.paid[side]};
        for (int r = 0; r < 3; ++r)
            StringGrid1->setItem(
                r, side,
                new QTableWidgetItem(core::FormatAmountPadded(format, false, amounts[r].toDouble())));
    }
}

} // namespace admin
