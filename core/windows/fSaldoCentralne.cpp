#include "core/windows/fSaldoCentralne.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "platform/db/Query.h"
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

void TfmSaldoCentralne::Pokaz(fb::Query& invoices) {
    TfmSaldoCentralne w(QApplication::activeWindow());
    w.FormShow(invoices);
    core::interaction().execModal(w);
}

void TfmSaldoCentralne::FormShow(fb::Query& q) {
    lbTytul->setText(core::g().InfoMessage);
    DBGrid1->setColumnCount(q.fieldCount());
    QStringList titles;
    for (int i = 0; i < q.fieldCount(); ++i)
        titles << q.fieldInfo(i).name;
    DBGrid1->setHorizontalHeaderLabels(titles);
    core::Money value[2], paid[2]; // 0 sales, 1 purchases
    for (; !q.eof(); q.next()) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        for (int i = 0; i < q.fieldCount(); ++i)
            DBGrid1->setItem(row, i, new QTableWidgetItem(q.field(i).toString()));
        const int side = q.field(QStringLiteral("ROBR")).toInt() == 1 ? 1 : 0;
        value[side] += q.field(QStringLiteral("WARTOSC")).toMoney();
        paid[side] += q.field(QStringLiteral("ZAPLATA")).toMoney();
    }
    const QString format = QStringLiteral("# ### ### ##0.00");
    for (int side = 0; side < 2; ++side) {
        const core::Money amounts[3] = {value[side], paid[side], value[side] - paid[side]};
        for (int r = 0; r < 3; ++r)
            StringGrid1->setItem(
                r, side,
                new QTableWidgetItem(core::FormatAmountPadded(format, false, amounts[r].toDouble())));
    }
}

} // namespace admin
