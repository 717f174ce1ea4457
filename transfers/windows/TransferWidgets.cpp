/*
 * Builds the small groups of controls that several transfer windows share, so that they look and
 * are numbered alike. Each builder creates its widgets under the caller's parent, which owns and
 * deletes them, and those given a layout also place them in it. The pointers handed back are for
 * reading and connecting, not for deleting. The data sets used here belong to others and are
 * passed by reference.
 */
#include "transfers/windows/TransferWidgets.h"

#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/DBGrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace transfers {

// Handed over as it stands; a caller that needs the rows must see to it that the data set is open.
data::DataSet& OwnBanks() {
    return masterdata::dmFBKartoteki().dataset(QStringLiteral("IBTblNaszBank"));
}

QDateEdit* TransferDateEdit(QWidget* parent, const char* name, const QDate& date) {
    auto* e = new QDateEdit(date, parent);
    if (name) e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    return e;
}

QButtonGroup* CaptionedRadioGroup(QWidget* parent, QLayout* into, const QString& caption,
                                  const QStringList& items, const char* name, int checked) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    // The group is a child of the box and so is deleted with it.
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), box);
        // The id is the position in items, so checkedId() gives the index of the chosen text, or
        // -1 while none is on.
        group->addButton(b, i);
        layout->addWidget(b);
    }
    // checked must be below items.size(), because button() returns null for an unknown id. With
    // three items, 1 turns on the second.
    if (checked >= 0) group->button(checked)->setChecked(true);
    into->addWidget(box);
    return group;
}

// The three references are outputs: whatever the caller's pointers held is replaced by the new
// widgets.
void AddConditionRow(QWidget* parent, QHBoxLayout* row, int textStretch, QLabel*& column,
                     QComboBox*& comparison, QLineEdit*& value) {
    row->addWidget(new QLabel(QStringLiteral("Warunek dodatkowy"), parent));
    column = new QLabel(QStringLiteral("FILTR: "), parent);
    row->addWidget(column);
    comparison = new QComboBox(parent);
    comparison->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                          QStringLiteral("<=")});
    row->addWidget(comparison);
    value = new QLineEdit(parent);
    value->setObjectName(QStringLiteral("edWarunek"));
    row->addWidget(value, textStretch);
}

QComboBox* AddWhoseTransfers(QWidget* parent, QHBoxLayout* row) {
    row->addWidget(new QLabel(QStringLiteral("Czyje przelewy"), parent));
    auto* whose = new QComboBox(parent);
    // The order matters to code that reads the index: 0 is everyone's, 1 the operator's. The first
    // is chosen at the start.
    whose->addItems({QStringLiteral("Wszystkie"), QStringLiteral("Operatora")});
    row->addWidget(whose);
    return whose;
}

QComboBox* AddTransfersPerPage(QWidget* parent, QHBoxLayout* row) {
    row->addWidget(new QLabel(QStringLiteral("Ile przelewów na stronie"), parent));
    auto* copies = new QComboBox(parent);
    copies->setObjectName(QStringLiteral("rgIlePrzelewow"));
    // The index is not the count: index 2 stands for 4 transfers, so the number has to come from
    // the text.
    copies->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")});
    row->addWidget(copies);
    return copies;
}

widgets::DBGrid* TransferInvoiceGrid(QWidget* parent, data::DataSet& invoices) {
    auto* grid = new widgets::DBGrid(parent);
    grid->setObjectName(QStringLiteral("DBGrid2"));
    grid->setReadOnly(true);
    grid->setDataSet(&invoices);
    grid->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        // The field is looked up on each call, and a data set without ROBR gives -1 and so the
        // default QColor. valueAt reads the row being painted, not the current one.
        const int robr = ds.fieldIndex(QStringLiteral("ROBR"));
        return robr >= 0 && ds.valueAt(row, robr).toInt() == 2 ? QColor(Qt::red) : QColor();
    });
    grid->setVisible(false);
    return grid;
}

} // namespace transfers
