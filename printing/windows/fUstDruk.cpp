/*
 * Shows the printer table in a grid and stores the selected row as the workstation's active
 * printer. The constructor opens the table in the shared master-data module, the other methods
 * fetch the same dataset by its name, and done() posts a pending edit and closes it. The active
 * printer is kept as two station parameters, its name and its type, read on opening and written by
 * ActivateClick.
 */
#include "printing/windows/fUstDruk.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
const QString kTableFUstDruk = QStringLiteral("TblDrukarka");

// True while a row holds changes that still need a post().
bool editingFUstDruk(const data::DataSet& ds) {
    return ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert;
}

QString readStation(const char* name, const char* def) {
    return core::ParamStore().ReadString(QString::fromLatin1(name), QString::fromLatin1(def),
                                         core::ScopeStation);
}
} // namespace

TfmUstDruk::TfmUstDruk(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmUstDruk"));
    setWindowTitle(QStringLiteral("Aktywacja i definiowanie kodów sterujących drukarki"));
    resize(900, 400);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Aktywna drukarka:"), this));
    name_ = new QLabel(this);
    top->addWidget(name_);
    top->addWidget(new QLabel(QStringLiteral("Typ drukarki"), this));
    type_ = new QLabel(this);
    top->addWidget(type_);
    top->addStretch();
    lay->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    lay->addWidget(grid_, 1);
    auto* bottom = new QHBoxLayout;
    auto* activate = widgets::button(this, QStringLiteral("Uaktywnienie drukarki"), "btnUaktywnij");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    bottom->addWidget(activate);
    bottom->addStretch();
    bottom->addWidget(exit);
    lay->addLayout(bottom);
    connect(activate, &QPushButton::clicked, this, &TfmUstDruk::ActivateClick);
    // Leaves through accept(), which ends in done(), so a pending edit is posted on this way out
    // too.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
    // The table has to be open before the grid is bound to it and before locate() searches it.
    md.Open(kTableFUstDruk);
    data::DataSet& ds = md.dataset(kTableFUstDruk);
    grid_->setDataSet(&ds);
    QList<widgets::GridColumn> cols;
    for (const char* f : {"Nazwa_dr", "port", "typ_dr", "Bold_on", "Bold_off", "Condensed_on",
                          "Condensed_off", "Elite_on", "Elite_off", "Koniec_lini", "Szeroki_on",
                          "Szeroki_off", "Wysoki_on", "Wysoki_off", "koniec_strony", "Polskie_zn"})
        cols << widgets::GridColumn(QString::fromLatin1(f).toUpper(), QString::fromLatin1(f));
    // Index 2 is typ_dr in the list above; a field inserted before it would shift the title to the
    // wrong column.
    cols[2].title = QStringLiteral("Typ_dr");
    cols << widgets::GridColumn(QStringLiteral("ILOSC_LINI_SP_NORMAL"),
                                QStringLiteral("Ilość linii na stronie"));
    grid_->setColumns(cols);

    const QString name = readStation("AKTYWNA_DRUKARKA", "BRAK");
    const QString type = readStation("TYP_DRUKARKI", "NIEZNANY");
    // Finding the stored name also makes that printer the current row. A name no longer in the
    // table is reported as no active printer, with the type left empty.
    if (ds.locate(QStringLiteral("NAZWA_DR"), {fb::Value(name)}))
        showActive(name, type);
    else
        showActive(QStringLiteral("Brak aktywnej drukarki!"), QString());
}

void TfmUstDruk::showActive(const QString& name, const QString& type) {
    name_->setText(name);
    type_->setText(type);
}

void TfmUstDruk::ActivateClick() {
    data::DataSet& ds = masterdata::dmFBKartoteki().dataset(kTableFUstDruk);
    // A negative record number means there is no current row to activate.
    if (ds.recNo() < 0) return;
    const QString name = ds.value(QStringLiteral("NAZWA_DR")).toString();
    const QString type = ds.value(QStringLiteral("TYP_DR")).toString();
    // The labels change only after both parameters are written, so after a database error they
    // still show the previous printer. Errors of another kind are passed on.
    try {
        core::ParamStore().WriteValue(QStringLiteral("AKTYWNA_DRUKARKA"), name, core::KindString,
                                      core::ScopeStation);
        core::ParamStore().WriteValue(QStringLiteral("TYP_DRUKARKI"), type, core::KindString,
                                      core::ScopeStation);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        // A workstation's devices are an administrator's setting: the server says so.
        core::interaction().message(core::ErrorTextFromSecondLine(e));
        return;
    }
    showActive(name, type);
}

void TfmUstDruk::keyPressEvent(QKeyEvent* e) {
    // Escape posts a pending edit and leaves the dialog open, where QDialog on its own would close
    // it. The key is swallowed even when nothing is being edited.
    if (e->key() == Qt::Key_Escape) {
        data::DataSet& ds = masterdata::dmFBKartoteki().dataset(kTableFUstDruk);
        if (editingFUstDruk(ds)) ds.post();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The accept and reject paths both end here, which makes it the one place to save and close the
// table.
void TfmUstDruk::done(int r) {
    masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
    data::DataSet& ds = md.dataset(kTableFUstDruk);
    try {
        if (editingFUstDruk(ds)) ds.post();
    } catch (const std::exception& ex) {
        core::interaction().message(QString::fromUtf8(ex.what()), QStringLiteral("Błąd"),
                                    core::MsgIcon::Error);
        // Returning without QDialog::done() keeps the dialog open with the row still unsaved, so
        // the user can correct it.
        return;
    }
    // Closed only after the post has succeeded.
    ds.close();
    QDialog::done(r);
}

// Runs modally, so the dialog on the stack lives until the user has closed it.
void TfmUstDruk::Pokaz() {
    TfmUstDruk dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace ui
