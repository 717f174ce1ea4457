/*
 * Shows the data module's IBTblWykazy dataset in a grid beside a legend for the SZ column. The
 * constructor opens the dataset and binds the grid to it. Run shows the window modally and then
 * calls Finish, which settles a pending row and closes the dataset.
 */
#include "masterdata/windows/fFZAPL.h"

#include "base/interaction/Interaction.h"
#include "masterdata/SmallDictionaries.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/DBGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

TfmFZAPL::TfmFZAPL(TdmFBKartoteki& md, QWidget* parent) : QDialog(parent), md_(md) {
    setObjectName(QStringLiteral("TfmFZAPL"));
    setWindowTitle(QStringLiteral("Forma zapłaty"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("F O R M A   Z A P Ł A T Y "), this));
    auto* row = new QHBoxLayout;
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    row->addWidget(grid_, 1);
    auto* legend =
        new QLabel(QStringLiteral("Wartości dla kolumny SZ\n") + PaymentKindLegend().join(u'\n'), this);
    row->addWidget(legend);
    layout->addLayout(row, 1);

    // The dataset must be open before the loop below, which makes one grid column per field.
    OpenPaymentForms(md_);
    data::DataSet& ds = md_.dataset(QStringLiteral("IBTblWykazy"));
    grid_->setDataSet(&ds);
    grid_->model()->setRowPoster([this](data::DataSet& d) { return md_.PostRow(d); });
    QList<widgets::GridColumn> cols;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const QString name = ds.field(i).name.toUpper();
        widgets::GridColumn c(ds.field(i).name);
        if (name == u"JAKPLACI") {
            c.title = QStringLiteral("Nr");
            ds.field(i).displayWidth = 5;
        } else if (name == u"OPIS") {
            ds.field(i).displayWidth = 30;
        } else if (name == u"SZ") {
            ds.field(i).displayWidth = 3;
        } else if (name == u"REJ" || name == u"PEF") {
            ds.field(i).displayWidth = 5;
        }
        // WYBOR still gets a column, but a hidden one.
        c.visible = name != u"WYBOR";
        cols << c;
    }
    grid_->setColumns(cols);
    grid_->view()->installEventFilter(this);
}

TfmFZAPL::~TfmFZAPL() = default;

// Finish is called here because the destructor does not call it; code that creates the window
// itself must do the same.
void TfmFZAPL::Run() {
    TfmFZAPL w(dmFBKartoteki());
    core::interaction().execModal(w);
    w.Finish();
}

// A row still being edited or inserted is posted first; if PostRow returns false, its changes are
// cancelled so the dataset can close. A second call does nothing.
void TfmFZAPL::Finish() {
    if (finished_) return;
    finished_ = true;
    data::DataSet& ds = md_.dataset(QStringLiteral("IBTblWykazy"));
    if (ds.state() != data::DataSet::State::Browse && ds.active() && !md_.PostRow(ds)) ds.cancel();
    ds.close();
}

// Escape in the grid accepts the dialog instead of rejecting it. Run ignores the result, so a
// pending row is still posted by Finish.
bool TfmFZAPL::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace masterdata
