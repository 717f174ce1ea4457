/*
 * Stateless helpers that build Qt widgets and return raw pointers. The parent widget passed in
 * owns the widgets made under it, so callers keep the pointers for access, not for cleanup. Two
 * functions carry data as well: ShowBalanceCells writes a table once per call, while
 * FollowDescription leaves a connection behind that refreshes an edit when its dataset signals a
 * change.
 */
#include "ledger_reports/windows/HistoryWidgets.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ledger_reports {

QButtonGroup* HistoryRadioGroup(QWidget* parent, QLayout* layout, const QStringList& captions, int checked) {
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions.at(i), parent);
        // The id is the caption's index, so with three captions the group's ids are 0, 1 and 2.
        group->addButton(b, i);
        layout->addWidget(b);
    }
    // checked must be an index into captions, because button() returns null for an unknown id and
    // the result is used at once.
    group->button(checked)->setChecked(true);
    return group;
}

QLineEdit* HistoryReadOnlyEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

QTableWidget* HistoryBalanceTable(QWidget* parent) {
    auto* t = new QTableWidget(6, 5, parent);
    t->setObjectName(QStringLiteral("sgBilans"));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    return t;
}

void ShowBalanceCells(QTableWidget* table, const std::vector<QStringList>& cells) {
    for (int r = 0; r < static_cast<int>(cells.size()); ++r)
        for (int c = 0; c < cells[static_cast<size_t>(r)].size(); ++c) {
            auto* item = new QTableWidgetItem(cells[static_cast<size_t>(r)].at(c));
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // setItem takes ownership and deletes the item it replaces, so the table can be
            // refilled; cells missing from the input keep their earlier text.
            table->setItem(r, c, item);
        }
}

RegisterSumsPanel HistoryRegisterSumsPanel(QWidget* parent, data::DataSet& sums) {
    RegisterSumsPanel p;
    p.panel = new QGroupBox(parent);
    auto* reg = new QVBoxLayout(p.panel);
    p.grid = new widgets::DBGrid(p.panel);
    p.grid->setReadOnly(true);
    p.grid->setDataSet(&sums);
    reg->addWidget(p.grid);
    p.close = widgets::button(p.panel, QStringLiteral("Zamknij okno"), "btnZamknijRejestry");
    reg->addWidget(p.close);
    p.panel->hide();
    return p;
}

void AddHistoryDateRange(QWidget* parent, QHBoxLayout* row, widgets::DateEdit*& from,
                         widgets::DateEdit*& to) {
    row->addWidget(new QLabel(QStringLiteral("Od dnia"), parent));
    from = new widgets::DateEdit(parent);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("Do dnia"), parent));
    to = new widgets::DateEdit(parent);
    row->addWidget(to);
}

QHBoxLayout* HistoryTotalsLine(QWidget* parent, TotalsLine& line, bool withDifference) {
    // Made without a parent: the caller has to add the row to a layout or set it on a widget.
    auto* row = new QHBoxLayout;
    line.text = HistoryReadOnlyEdit(parent);
    row->addWidget(line.text, 1);
    row->addWidget(new QLabel(QStringLiteral("Razem"), parent));
    line.debit = HistoryReadOnlyEdit(parent);
    line.credit = HistoryReadOnlyEdit(parent);
    row->addWidget(line.debit);
    row->addWidget(line.credit);
    // Without the flag, line.difference is not assigned and keeps the struct's default of null.
    if (withDifference) {
        row->addWidget(new QLabel(QStringLiteral("Różnica"), parent));
        line.difference = HistoryReadOnlyEdit(parent);
        row->addWidget(line.difference);
    }
    return row;
}

void FollowDescription(data::DataSet& ds, QLineEdit* edit, QObject* context) {
    // Qt drops the connection when context or the dataset is destroyed. The lambda holds edit as a
    // plain pointer, so edit must live as long as context does. Nothing is written until the first
    // currentChanged.
    QObject::connect(&ds, &data::DataSet::currentChanged, context, [&ds, edit] {
        // The tests run left to right, so value() is reached only with an open dataset, a current
        // row and a TRESC column.
        edit->setText(ds.active() && ds.recNo() >= 0 && ds.findField(QStringLiteral("TRESC"))
                          ? ds.value(QStringLiteral("TRESC")).toString()
                          : QString());
    });
}

QString HistoryAmountText(const fb::Value& v) {
    return widgets::CurrencyEdit::format(v.isNull() ? core::Money() : v.toMoney());
}

} // namespace ledger_reports
