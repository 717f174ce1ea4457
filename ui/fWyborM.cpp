/*
 * Lets the user pick a warehouse from a filtered grid and returns its code. Fill walks the
 * warehouse dataset of the masterdata module, keeps the rows that suit the kind and the user's
 * rights, and passes them to the WarehouseChoice object, whose own dataset the grid shows. Filter
 * reopens that dataset with a condition on the selected column, and Choose reads the code from its
 * current row. Fill has to run before the dialog is shown, since it supplies the rows and, through
 * its first Filter call, connects the grid.
 */
#include "ui/fWyborM.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/PickLists.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/PickListKeys.h"
#include "ui/ListFilter.h"
#include "ui/fWyborL.h"

#include <QItemSelectionModel>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

TfmWyborM::TfmWyborM(const QString& kind, const QString& current, QWidget* parent)
    : QDialog(parent), kind_(kind), current_(current) {
    setObjectName(QStringLiteral("TfmWyborM"));
    setWindowTitle(QStringLiteral(" "));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("KTÓRY MAGAZYN  WYBIERASZ ?"), this));
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    lay->addWidget(grid_);
    auto* row = new QHBoxLayout;
    lbFiltr_ = new QLabel(QStringLiteral("Filtr"), this);
    lbFiltr_->setObjectName(QStringLiteral("lbFiltr"));
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    auto* b1 = widgets::button(this, QStringLiteral("ENTER - Wybór"), "button1");
    auto* b2 = widgets::button(this, QStringLiteral("ESC - Rezygnacja"), "button2");
    row->addWidget(lbFiltr_);
    row->addWidget(edFiltr_);
    row->addWidget(b1);
    row->addWidget(b2);
    lay->addLayout(row);
    connect(b1, &QPushButton::clicked, this, &TfmWyborM::Choose);
    connect(b2, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_->view(), &QTableView::doubleClicked, this, &TfmWyborM::Choose);
    widgets::InstallPickListKeys({.list = grid_->view(),
                                  .search = edFiltr_,
                                  .choose = [this] { Choose(); },
                                  .cancel = [this] { reject(); },
                                  .find = [this](const QString& text) { Filter(text); },
                                  .focusSearchKey = Qt::Key_F2});
    // The filter's label names the column it filters on.
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { lbFiltr_->setText(QStringLiteral("FILTR:") + grid_->selectedField()); });
    // Everything that goes through list() depends on this object, so it is created before Fill,
    // Filter or Choose can run.
    choice_ = std::make_unique<core::WarehouseChoice>(core::dmBazaFB().IBDatabaseZORV());
}

TfmWyborM::~TfmWyborM() {
    // The grid points at the dataset reached through choice_, so it is detached before choice_ is
    // destroyed.
    grid_->setDataSet(nullptr);
    choice_.reset(); // the working rows go with the list's transaction
}

data::DataSet& TfmWyborM::list() {
    return choice_->dataSet();
}

bool TfmWyborM::Fill() {
    core::Globals& g = core::g();
    masterdata::TdmFBKartoteki& m = masterdata::dmFBKartoteki();
    // The flag is taken before the kind is widened, because afterwards "M" can no longer be told
    // from a kind passed in as "MU".
    const bool goodsAndServices = kind_ == u"M";
    if (goodsAndServices) kind_ = QStringLiteral("MU");
    m.OpenWarehousesPadded(core::OfferedWarehouses(goodsAndServices));
    data::DataSet& w = m.dataset(QStringLiteral("IBtblKierunki"));
    const int width = core::ParamStore().WarehouseCodeLength();
    QList<core::WarehouseChoiceRow> rows;
    w.disableControls();
    for (w.first(); !w.eof(); w.next()) {
        const QString wsk = w.value(QStringLiteral("WSK")).toString().trimmed();
        // Kind "W" accepts every warehouse. Otherwise WSK must occur within the kind, so "MU"
        // admits "M", "U" and "MU". The test for empty is needed because contains() is true for an
        // empty string, which would let warehouses without WSK into every list.
        const bool candidate = kind_ == u"W" || (!wsk.isEmpty() && kind_.contains(wsk));
        if (!candidate) continue;
        if (!core::RegisterAllowed(w.value(QStringLiteral("UPRAWNIENI")).toString(), g.UserId,
                                   g.IsAdministrator))
            continue;
        const QString code = w.value(QStringLiteral("KIERUNEK")).toString();
        // The third value is the code padded on the left to the common width. With width 3, "7"
        // becomes "  7" and "12" becomes " 12", so as text 7 comes before 12, while the bare codes
        // would compare the other way round.
        rows.append({code, w.value(QStringLiteral("NAZWA")), code.trimmed().rightJustified(width, u' ')});
    }
    w.enableControls();
    // The rows must be in place before Filter opens the dataset over them.
    choice_->setRows(rows);
    g.ChoiceContext.clear();
    if (rows.isEmpty()) {
        core::interaction().message(QStringLiteral("Brak uprawnień do wyboru magazynu "), QString());
        return false;
    }
    // The empty text gives the starting list; this call also attaches the grid and looks for the
    // current warehouse.
    Filter(QString());
    return true;
}

void TfmWyborM::Filter(const QString& text) {
    data::FieldFilter f;
    // On the first call the grid has no dataset and so no selected column; the code column is used
    // then.
    const QString field = grid_->dataSet() ? grid_->selectedField() : QStringLiteral("KIERUNEK");
    if (field.isEmpty() || field.compare(QStringLiteral("KIERUNEK"), Qt::CaseInsensitive) == 0) {
        // The code column is searched by the beginning of the code, while other columns go through
        // the general FilterOnField with "=" as its operator.
        f = core::WarehouseCodeStartsWith(text);
    } else {
        f = FilterOnField(list(), field, text, QStringLiteral("="));
    }
    data::DataSet& ds = list();
    choice_->open(f);
    // Attached once, after the first open; later calls reopen the same dataset under the grid.
    if (!grid_->dataSet()) {
        grid_->setDataSet(&ds);
    }
    if (const int i = ds.fieldIndex(QStringLiteral("KIER_SORT")); i >= 0) ds.field(i).visible = false;
    data::LocateOptions o;
    o.caseInsensitive = true;
    // Repeated after each filtering, because reopening loses the position on the warehouse the
    // caller passed in.
    if (!current_.isEmpty()) ds.locate(QStringLiteral("KIERUNEK"), {fb::Value(current_)}, o);
    grid_->setFocus();
}

void TfmWyborM::Choose() {
    const data::DataSet& ds = list();
    // A filter may leave no rows; without a current row the dialog simply stays open.
    if (!ds.active() || ds.recNo() < 0) return;
    chosen_ = ds.value(QStringLiteral("KIERUNEK")).toString();
    // The masterdata warehouses are opened again for the chosen code alone, after chosen_ is set
    // and before the dialog closes. The code is bound as a parameter, so quotes in it cannot
    // disturb the condition.
    data::FieldFilter f;
    f.condition = QStringLiteral("KIERUNEK=:KIERUNEK");
    f.params.append({QStringLiteral("KIERUNEK"), fb::Value(chosen_)});
    masterdata::dmFBKartoteki().OpenWarehouses(f);
    accept();
}

QString PickWarehouse(const QString& kind, const QString& current) {
    TfmWyborM d(kind, current, QApplication::activeWindow());
    if (!d.Fill()) return {};
    if (core::interaction().execModal(d) != QDialog::Accepted) return {};
    return d.chosen();
}

} // namespace ui
