/*
 * Shows contractors from one of several sources and hands the chosen one back through the globals.
 * While the window is being built, prepare reads ListModeCode and FormCommand, opens the matching
 * list and sets local_ or moduleQuery_; those flags then steer the rest. list() gives either the
 * window's own dataset or the module's shared query, Filter reopens that same source with a
 * condition, and Choose reads the current row into the globals. The caller must therefore fill the
 * globals before the window is created.
 */
#include "masterdata/windows/fSzukKontrah.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "masterdata/ContractorLists.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/PickListKeys.h"
#include "ui/ListFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {
masterdata::TdmFBKartoteki& module() {
    return masterdata::dmFBKartoteki();
}

} // namespace

TfmSzukKontrah::TfmSzukKontrah(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmSzukKontrah"));
    setWindowTitle(QStringLiteral("Wykaz kontrahentów"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbFiltr_ = new QLabel(QStringLiteral("Warunek"), this);
    cbZnak_ = new QComboBox(this);
    cbZnak_->setObjectName(QStringLiteral("cbZnak"));
    cbZnak_->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                       QStringLiteral("<=")});
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    top->addWidget(lbFiltr_);
    top->addWidget(cbZnak_);
    top->addWidget(edFiltr_);
    lay->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    lay->addWidget(grid_);
    auto* row = new QHBoxLayout;
    auto* wybor = widgets::button(this, QStringLiteral("&Wybór kontrahenta"), "btnWybor");
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn6");
    row->addWidget(wybor);
    row->addWidget(wyjscie);
    lay->addLayout(row);
    connect(wybor, &QPushButton::clicked, this, [this] { Choose(false); });
    connect(wyjscie, &QPushButton::clicked, this, &QDialog::reject);
    connect(edFiltr_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Typing filters from the third character on. Deleting back to two leaves the last filter
        // in force until the find key asks for a new one.
        if (t.size() > 2) Filter();
    });
    widgets::InstallPickListKeys({.list = grid_->view(),
                                  .search = edFiltr_,
                                  .choose = [this] { Choose(true); },
                                  .find = [this](const QString&) { Filter(); },
                                  .focusSearchKey = Qt::Key_F2,
                                  .downToList = true});
    // This comes last because it needs the grid, and because text it puts in the filter box has to
    // find the textChanged connection in place.
    prepare();
}

TfmSzukKontrah::~TfmSzukKontrah() {
    // Child widgets are destroyed by the base class, after the members of this class are gone. The
    // grid is detached first so that it does not outlive the dataset it points to.
    grid_->setDataSet(nullptr);
    own_.reset();
}

data::DataSet& TfmSzukKontrah::list() {
    // own_ exists only in local mode, where prepare creates it right after setting local_.
    return local_ ? own_->dataSet() : module().IBQueryKartod();
}

void TfmSzukKontrah::prepare() {
    core::Globals& g = core::g();
    g.PickResult.clear();
    const QString fields = masterdata::ContractorSearchFields();
    masterdata::TdmFBKartoteki& m = module();
    // ListModeCode is tested before FormCommand, so it wins when both are set.
    if (g.ListModeCode == u"WYCIAG_BANK") {
        moduleQuery_ = true;
        masterdata::OpenContractorsByNamePrefix(m, g.SharedText);
        grid_->setDataSet(&m.IBQueryKartod());
        // The column must be selected before the text is set: setText fires textChanged, and with
        // three or more characters Filter runs at once on the selected column.
        grid_->setSelectedIndex(5);
        edFiltr_->setText(g.SharedText);
        edFiltr_->setCursorPosition(int(g.SharedText.size()));
        edFiltr_->setFocus();
        return;
    }
    if (g.FormCommand == u"SZUKPESEL") {
        moduleQuery_ = true;
        masterdata::OpenContractorsByPeselPrefix(m, g.SharedText);
        grid_->setDataSet(&m.IBQueryKartod());
        grid_->setFocus();
        return;
    }
    if (g.FormCommand == u"LOKALKARTOD") {
        local_ = true;
        // The local list has its own dataset, so the module's query is not disturbed. moduleQuery_
        // stays false, and Choose then leaves ExportFileName alone.
        own_ = std::make_unique<data::OwnedList>(core::dmBazaFB().IBDatabaseZORV());
        masterdata::OpenLocalContractors(*own_);
        grid_->setDataSet(&own_->dataSet());
        if (g.PickedCode != 0) own_->dataSet().locate(QStringLiteral("KOD"), {fb::Value(g.PickedCode)});
        grid_->setFocus();
        return;
    }
    moduleQuery_ = true;
    if (g.FormCommand == u"SZUKNIP") {
        masterdata::OpenContractorsByCodes(m, masterdata::ActiveContractorsByNip(g.SharedText));
    } else {
        // Under SZUKNAZWA the part of the name to look for arrives in ExportFileName. Otherwise
        // the filter stays as default-built.
        data::FieldFilter where;
        if (g.FormCommand == u"SZUKNAZWA" && !g.ExportFileName.isEmpty())
            where = masterdata::ContractorNameContains(g.ExportFileName);
        m.OpenContractors(fields, where);
        data::DataSet& ds = m.IBQueryKartod();
        if (ds.active()) {
            const QString t = g.SharedText;
            // With no text the code handed in decides the row, and 0 means there is none.
            // Otherwise the first character decides: "1024" goes to KOD 1024, "abc" to the first
            // NAZWA_SKR beginning with it in either case.
            if (t.isEmpty()) {
                if (g.PickedCode != 0) ds.locate(QStringLiteral("KOD"), {fb::Value(g.PickedCode)});
            } else if (t[0].isDigit()) {
                ds.locate(QStringLiteral("KOD"), {fb::Value(t.trimmed().toInt())});
            } else {
                data::LocateOptions o;
                o.partialKey = true;
                o.caseInsensitive = true;
                ds.locate(QStringLiteral("NAZWA_SKR"), {fb::Value(t)}, o);
            }
        }
    }
    grid_->setDataSet(&m.IBQueryKartod());
    // Both were inputs up to here and are emptied so that leaving the window does not look like a
    // choice. The modes that returned earlier do not pass this point.
    g.PickedCode = 0;
    g.ExportFileName.clear();
    grid_->setFocus();
}

void TfmSzukKontrah::Filter() {
    data::DataSet& ds = list();
    // The column is read before the list is reopened and selected again afterwards, so further
    // typing filters on the same field.
    const int col = grid_->selectedIndex();
    const QString field = grid_->selectedField();
    const data::FieldFilter f = FilterOnField(ds, field, edFiltr_->text(), cbZnak_->currentText());
    if (local_) {
        masterdata::OpenLocalContractors(*own_, f);
    } else {
        module().OpenContractors(masterdata::ContractorSearchFields(), f);
    }
    grid_->setSelectedIndex(col);
    edFiltr_->setFocus();
}

void TfmSzukKontrah::Choose(bool byEnter) {
    data::DataSet& ds = list();
    // With no current row nothing is handed over and the window stays open.
    if (!ds.active() || ds.recNo() < 0) return;
    core::Globals& g = core::g();
    if (!byEnter) g.PickResult.clear();
    g.PickedCode = int(ds.value(QStringLiteral("KOD")).toInt());
    // ExportFileName now serves as output: it gets the account marker when markers are enabled and
    // the list has the WYRKONTA field, and an empty string otherwise.
    if (moduleQuery_)
        g.ExportFileName = g.AccountMarkerEnabled && ds.fieldIndex(QStringLiteral("WYRKONTA")) >= 0
                               ? ds.value(QStringLiteral("WYRKONTA")).toString().trimmed()
                               : QString();
    // Only Enter replaces SharedText with the full name; after the button the text handed in is
    // still there.
    if (byEnter) g.SharedText = ds.value(QStringLiteral("NAZWA")).toString();
    accept();
}

bool PickContractorFromSearch() {
    // The constructor already reads the globals and opens the list, and the results outlive the
    // window because they are kept in the globals too.
    TfmSzukKontrah d(QApplication::activeWindow());
    return core::interaction().execModal(d) == QDialog::Accepted;
}

} // namespace ui
