/*
 * Browses voivodeships, counties and communes in three read-only grids fed by the datasets of
 * communes_. A change of row in the first or second grid tells communes_ to follow it, so the
 * selection runs from left to right. The two search fields work on Enter: communes_ looks up the
 * typed text, the user picks a record, and communes_ moves to it.
 */
#include "masterdata/windows/fGminy.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "ui/fWyborRekordu.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace masterdata {

TfmGminy::TfmGminy(fb::Database& db, QWidget* parent) : QDialog(parent), communes_(db) {
    setObjectName(QStringLiteral("TfmGminy"));
    setWindowTitle(QStringLiteral("Gminy,Powiaty"));
    auto* layout = new QGridLayout(this);
    const char* titles[] = {"Województwa", "Powiaty", "Gminy"};
    data::DataSet* sets[] = {&communes_.voivodeships(), &communes_.counties(), &communes_.communes()};
    // Opening comes before the loop, which looks up fields, and before the connections below, so
    // row changes signalled while opening do not reach the follow handlers.
    communes_.Open();
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(QString::fromUtf8(titles[i]), this), 0, i);
        grids_[i] = new widgets::DBGrid(this);
        grids_[i]->setReadOnly(true);
        grids_[i]->setDataSet(sets[i]);
        // A negative index means the dataset has no NAZWA field, and the width is then left alone.
        // Otherwise the first grid gets 28 and the other two 25.
        if (const int f = sets[i]->fieldIndex(QStringLiteral("NAZWA")); f >= 0)
            sets[i]->field(f).displayWidth = i == 0 ? 28 : 25;
        grids_[i]->setColumns({});
        layout->addWidget(grids_[i], 1, i);
    }
    // The third dataset needs no handler, since no grid depends on it.
    connect(sets[0], &data::DataSet::currentChanged, this, [this] { communes_.FollowVoivodeship(); });
    connect(sets[1], &data::DataSet::currentChanged, this, [this] { communes_.FollowCounty(); });
    edPowiat_ = new QLineEdit(this);
    edPowiat_->setObjectName(QStringLiteral("edSzukajPowiat"));
    edGmina_ = new QLineEdit(this);
    edGmina_->setObjectName(QStringLiteral("edSzukajGmine"));
    layout->addWidget(new QLabel(QStringLiteral("Szukaj powiat"), this), 2, 1);
    layout->addWidget(edPowiat_, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Szukaj gminę"), this), 2, 2);
    layout->addWidget(edGmina_, 3, 2);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    layout->addWidget(exit, 4, 2);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    edPowiat_->installEventFilter(this);
    edGmina_->installEventFilter(this);
}

TfmGminy::~TfmGminy() = default;

void TfmGminy::Run() {
    TfmGminy w(core::dmBazaFB().IBDatabaseZORV());
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    core::interaction().execModal(w);
}

// When PickRecord returns false, position and focus stay as they were. GoToFoundCounty takes no
// key, so it relies on the search result held by communes_.
void TfmGminy::SearchCounty() {
    data::DataSet& found = communes_.FindCounties(edPowiat_->text());
    if (!ui::PickRecord(found, QStringLiteral("Jaki powiat wybierasz ?"))) return;
    communes_.GoToFoundCounty();
    grids_[1]->setFocus();
}

void TfmGminy::SearchCommune() {
    data::DataSet& found = communes_.FindCommunes(edGmina_->text());
    if (!ui::PickRecord(found, QStringLiteral("Jaką gminę wybierasz ?"))) return;
    communes_.GoToFoundCommune();
    grids_[2]->setFocus();
}

// Enter on either keyboard block starts the search of the field it was pressed in. Returning true
// consumes the key; otherwise it could go on to the dialog and press its default button. Other
// keys pass through, so typing works as usual.
bool TfmGminy::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edPowiat_) SearchCounty();
            if (o == edGmina_) SearchCommune();
            return o == edPowiat_ || o == edGmina_;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace masterdata
