/*
 * Shows the vehicle list in a modal dialog and runs adding, editing, deleting and printing on one
 * dataset owned by the data module. The constructor opens that dataset and fixes the mode in
 * carriers_: new and edit go either to a separate modal dialog or to the panel under the grid. In
 * panel mode showPanel fills the fields and ConfirmPanel hands them to SaveCarrierVehicle. The
 * event filter carries the keyboard work for grid and panel. Whichever of done and the destructor
 * comes first closes the dataset, with closed_ keeping the other from repeating it.
 */
#include "masterdata/windows/fPojazdy.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/Vehicles.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fDanePojazdu.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "masterdata/windows/fWykazGRupAso.h"
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "printing/windows/fPodglad.h"
#include "ui/DBSzukanie.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

namespace {
// Looks the dataset up by name on each call, so the dialog keeps no pointer of its own and every
// method works on the same current row.
data::DataSet& vehicles(TdmFBKartoteki& m) {
    return m.dataset(QStringLiteral("tblPojazdy"));
}
} // namespace

TfmPojazdy::TfmPojazdy(TdmFBKartoteki& m, QWidget* parent)
    : QDialog(parent), m_(m), carriers_(core::UsesTextVehicleCapacity()) {
    setObjectName(QStringLiteral("TfmPojazdy"));
    setWindowTitle(QStringLiteral("POJAZDY"));
    // Comes before the grid is bound, because the column loop below goes through the columns the
    // grid has by then.
    OpenVehicles(m_);

    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&vehicles(m_));
    grid_->setColumns({});
    if (carriers_) {
        // The field name is matched without regard to case, so KOD and kod are both hidden; a list
        // without that field is left as it is.
        for (int i = 0; i < grid_->columnCount(); ++i)
            if (grid_->column(i).fieldName.compare(QStringLiteral("KOD"), Qt::CaseInsensitive) == 0)
                grid_->column(i).visible = false;
        // visible was changed directly on the column objects, so the grid is told afterwards to
        // take the change over.
        grid_->columnsChanged();
    }
    // The filter sits on the inner view, not on the DBGrid, because the view is what receives the
    // keys and the focus.
    grid_->view()->installEventFilter(this);

    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Szukaj"), this, [this] {
        ui::TDBSzukanie search(this);
        search.setDataSet(&vehicles(m_));
        search.setDBGrid(grid_);
        search.setAllFieldsToSearch(false);
        search.setFieldsToSearch({QStringLiteral("NR_REJ")});
        search.setDefaultField(QStringLiteral("NR_REJ"));
        search.Execute();
    });
    // The table name travels through a global that must be set before Run. The menu actions
    // capture this lambda by value, since they fire long after the constructor's locals are gone.
    auto dictionary = [](const char* table) {
        core::g().DictionaryTable = QString::fromLatin1(table);
        TfmWykazGRupAso::Run();
    };
    popup_->addAction(QStringLiteral("Cena paliwa,koszt RBH"), this, [dictionary] { dictionary("WSK_LOG"); });
    popup_->addAction(QStringLiteral("J_TR"), this, [dictionary] { dictionary("J_TR"); });
    grid_->setPopupMenu(popup_);

    btnNowy_ = widgets::button(this, QStringLiteral("&Nowy pojazd"), "btnNowy");
    btnEdycja_ = widgets::button(this, QStringLiteral("Edycja"), "btnEdycja");
    auto* kasuj = widgets::button(this, QStringLiteral("&Kasuj"), "btnKasuj");
    auto* wydruk = widgets::button(this, QStringLiteral("Wydruk"), "btnWydruk");
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    connect(btnNowy_, &QPushButton::clicked, this, &TfmPojazdy::NewVehicle);
    connect(btnEdycja_, &QPushButton::clicked, this, &TfmPojazdy::EditVehicle);
    connect(kasuj, &QPushButton::clicked, this, &TfmPojazdy::DeleteVehicle);
    connect(wydruk, &QPushButton::clicked, this, &TfmPojazdy::Print);
    connect(wyjscie, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNowy_, btnEdycja_, kasuj, wydruk, wyjscie})
        buttons->addWidget(b);

    // The carrier panel.
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("PanelEdycji"));
    auto* form = new QFormLayout(panel_);
    // Builds one panel row. The event filter installed here is what makes Enter step through the
    // fields, so an input made without it would not take part.
    auto edit = [&](const char* name, const QString& label) {
        auto* e = new QLineEdit(panel_);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        form->addRow(label, e);
        return e;
    };
    edNrRej_ = edit("edNrRej", QStringLiteral("Nr rejestracyjny"));
    edNrRej_->setMaxLength(10);
    edMarka_ = edit("edMarka", QStringLiteral("Marka"));
    edLadownosc_ = edit("edLadownosc", QStringLiteral("Ładowność"));
    edNzPaliwa_ = edit("edNzPaliwa", QStringLiteral("Normatywne zużycie paliwa"));
    // The carrier field shares its form row with the two hint labels, so it gets a container of
    // its own and is set up by hand, including the event filter that the helper installs for the
    // others.
    auto* carrier = new QWidget(panel_);
    auto* carrierLayout = new QHBoxLayout(carrier);
    carrierLayout->setContentsMargins(0, 0, 0, 0);
    edPrzewoznik_ = new QLineEdit(carrier);
    edPrzewoznik_->setObjectName(QStringLiteral("edPrzewoznik"));
    edPrzewoznik_->installEventFilter(this);
    lbF5_ = new QLabel(QStringLiteral(" F5  "), carrier);
    lbWykaz_ = new QLabel(QStringLiteral("Wykaz"), carrier);
    carrierLayout->addWidget(edPrzewoznik_);
    carrierLayout->addWidget(lbF5_);
    carrierLayout->addWidget(lbWykaz_);
    form->addRow(QStringLiteral("Przewoźnik"), carrier);
    auto* zatwierdz = widgets::button(panel_, QStringLiteral("&Zatwierdź"), "btnZatwierdzPanel");
    connect(zatwierdz, &QPushButton::clicked, this, [this] { ConfirmPanel(); });
    form->addRow(zatwierdz);
    // The hint starts hidden and appears when the carrier field first gains the focus.
    showHint(false);
    panel_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(grid_);
    layout->addWidget(panel_);
    grid_->view()->setFocus();
}

// Covers a dialog destroyed without having gone through done. The grid is detached before the
// dataset closes, so it is not left bound to a closed one.
TfmPojazdy::~TfmPojazdy() {
    if (!closed_) {
        closed_ = true;
        grid_->setDataSet(nullptr);
        CloseVehicles(m_);
    }
}

// The dialog lives on the stack for the length of the modal call, so its dataset is closed again
// by the time this returns.
void TfmPojazdy::Pokaz() {
    TfmPojazdy w(dmFBKartoteki());
    core::interaction().execModal(w);
}

// QDialog routes accept and reject through here, so the exit button, Escape and the window's close
// button all release the dataset. The dialog cannot be shown again afterwards, as only the
// constructor opens the vehicles.
void TfmPojazdy::done(int r) {
    if (!closed_) {
        closed_ = true;
        grid_->setDataSet(nullptr);
        CloseVehicles(m_);
    }
    QDialog::done(r);
}

void TfmPojazdy::showHint(bool on) {
    lbF5_->setVisible(on);
    lbWykaz_->setVisible(on);
}

// Remembers in panelNew_ whether ConfirmPanel will insert or update. A new vehicle starts from a
// default form, which also wipes what the previous use left in the fields; an edit is filled from
// the dataset's current row.
void TfmPojazdy::showPanel(bool isNew) {
    panelNew_ = isNew;
    const CarrierVehicleForm f = isNew ? CarrierVehicleForm{} : CarrierFormOf(vehicles(m_));
    edNrRej_->setText(f.nrRej);
    edMarka_->setText(f.marka);
    edLadownosc_->setText(f.ladownosc);
    edNzPaliwa_->setText(f.nzPaliwa);
    edPrzewoznik_->setText(f.carrier);
    panel_->show();
    edNrRej_->setFocus();
}

void TfmPojazdy::NewVehicle() {
    if (carriers_) {
        showPanel(true);
        return;
    }
    TfmDanePojazdu d(m_, true, this);
    core::interaction().execModal(d);
    grid_->view()->setFocus();
}

void TfmPojazdy::EditVehicle() {
    // Editing needs a current row, so an empty list ends here in both modes. NewVehicle has no
    // such check because it needs none.
    if (vehicles(m_).isEmpty()) return;
    if (carriers_) {
        showPanel(false);
        return;
    }
    TfmDanePojazdu d(m_, false, this);
    core::interaction().execModal(d);
    grid_->view()->setFocus();
}

void TfmPojazdy::DeleteVehicle() {
    // The namespace qualifier is required: the plain name would find this member and hide the free
    // function that does the work.
    masterdata::DeleteVehicle(m_);
}

void TfmPojazdy::Print() {
    data::DataSet& ds = vehicles(m_);
    // The report is built from the same dataset the grid shows, so the current row is remembered
    // and restored once the preview call returns.
    const data::DataSet::Bookmark at = ds.bookmark();
    const auto report = VehicleListReport(ds);
    printing::TfmPodglad::Pokaz(*report);
    ds.gotoBookmark(at);
}

bool TfmPojazdy::ConfirmPanel() {
    // The panel closes before the save is tried, whatever its result. The fields keep their text
    // while hidden, so reading them afterwards still works.
    panel_->hide();
    CarrierVehicleForm f;
    f.nrRej = edNrRej_->text();
    f.marka = edMarka_->text();
    f.ladownosc = edLadownosc_->text();
    f.nzPaliwa = edNzPaliwa_->text();
    f.carrier = edPrzewoznik_->text();
    const bool ok = SaveCarrierVehicle(m_, f, panelNew_);
    grid_->view()->setFocus();
    return ok;
}

// Acts on the verdict of CheckCarrierText when Enter is pressed in the carrier field. Only Keep
// returns false, which holds the focus there; Replace overwrites the typed text with the checked
// one and may also put the hint away.
bool TfmPojazdy::LeaveCarrier() {
    const CarrierCheck c = CheckCarrierText(edPrzewoznik_->text());
    switch (c.action) {
    case CarrierCheck::Action::None:
        return true;
    case CarrierCheck::Action::Find:
        FindContractor(edPrzewoznik_->text(), QStringLiteral("2"));
        return true;
    case CarrierCheck::Action::Keep:
        return false;
    case CarrierCheck::Action::Replace:
        edPrzewoznik_->setText(c.text);
        if (c.hideHint) showHint(false);
        return true;
    }
    return true;
}

// PickedCode works in both directions: it gives the search its starting code and brings the chosen
// one back. Typing " 125 " starts from 125, while "ABC" or an empty field starts from 0. If the
// search reports no choice, the field keeps its text.
void TfmPojazdy::PickCarrier() {
    bool ok = false;
    const int typed = edPrzewoznik_->text().trimmed().toInt(&ok);
    core::g().PickedCode = ok ? typed : 0;
    if (ui::PickContractorFromSearch()) edPrzewoznik_->setText(QString::number(core::g().PickedCode));
}

bool TfmPojazdy::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view()) {
        // Going back to the grid drops an unfinished panel entry without saving. The event is not
        // consumed, so the view still handles its focus as usual.
        if (e->type() == QEvent::FocusIn && carriers_) panel_->hide();
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // The keys follow the enabled state of the matching buttons, so disabling a button
            // also blocks its shortcut.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && btnEdycja_->isEnabled()) {
                EditVehicle();
                return true;
            }
            if (key == Qt::Key_Insert && btnNowy_->isEnabled()) {
                NewVehicle();
                return true;
            }
        }
        return QDialog::eventFilter(o, e);
    }
    if (o == edPrzewoznik_ && e->type() == QEvent::FocusIn) showHint(true);
    // Grid events have already returned above, so from here on the keys come from the panel's line
    // edits.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == edPrzewoznik_ && key == Qt::Key_F5) {
            PickCarrier();
            return true;
        }
        // Escape is consumed here so that it closes just the panel; passed on, it would reach
        // QDialog and end the whole window.
        if (o == edNrRej_ && key == Qt::Key_Escape) {
            panel_->hide();
            grid_->view()->setFocus();
            return true;
        }
        // Enter acts like Tab inside the panel. It is consumed even when the carrier is refused,
        // so it cannot press a default button of the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edPrzewoznik_ && !LeaveCarrier()) return true;
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace masterdata
