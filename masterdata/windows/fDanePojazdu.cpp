/*
 * Dialog for entering or editing one vehicle. The constructor builds the fields and fills them
 * from an empty form or from the current row of tblPojazdy, and Confirm gathers them again and
 * saves. The dialog closes as accepted only after a successful save.
 */
#include "masterdata/windows/fDanePojazdu.h"

#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace masterdata {

TfmDanePojazdu::TfmDanePojazdu(TdmFBKartoteki& m, bool isNew, QWidget* parent)
    : QDialog(parent), m_(m), isNew_(isNew) {
    setObjectName(QStringLiteral("TfmDanePojazdu"));
    setWindowTitle(QStringLiteral("Dane pojazdu"));
    auto* form = new QFormLayout;
    // Fields made here join the form in the order of the calls and get the Enter handling of
    // eventFilter.
    auto edit = [&](const char* name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        e->installEventFilter(this);
        return e;
    };
    edNrRej_ = edit("edNrRej", QStringLiteral("Nr rejestracyjny pojazdu"));
    edNrRej_->setMaxLength(10);
    edMarka_ = edit("edMarka", QStringLiteral("Marka"));
    edLadownosc_ = edit("edLadownosc", QStringLiteral("Ładowność całkowita"));
    edNrSilnika_ = edit("edNrSilnika", QStringLiteral("Nr silnika"));
    edKierowca_ = edit("edKierowca", QStringLiteral("Kierowca"));
    edKod_ = new QSpinBox(this);
    edKod_->setObjectName(QStringLiteral("edKod"));
    // A spin box starts with the range 0 to 99 and would clamp a larger code when it is loaded, so
    // the whole int range is opened.
    edKod_->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    form->addRow(QStringLiteral("Kod pojazdu"), edKod_);
    edLadTow_ = edit("edLadTow", QStringLiteral("Ładowność towaru"));
    auto* typ = new QGroupBox(QStringLiteral("Typ własności"), this);
    auto* typLayout = new QHBoxLayout(typ);
    rbNasz_ = new QRadioButton(QStringLiteral("Nasz"), typ);
    rbObcy_ = new QRadioButton(QStringLiteral("Obcy"), typ);
    typLayout->addWidget(rbNasz_);
    typLayout->addWidget(rbObcy_);
    form->addRow(typ);
    // Registration numbers are kept in upper case; they are shown so while typed.
    connect(edNrRej_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = edNrRej_->cursorPosition();
        // textEdited fires for the user's typing and not for setText, so this does not call
        // itself. The caret is restored because setText moves it to the end.
        edNrRej_->setText(t.toUpper());
        edNrRej_->setCursorPosition(at);
    });

    auto* zatwierdz = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    btnZatwierdz_ = zatwierdz;
    connect(zatwierdz, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(wyjscie, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zatwierdz);
    buttons->addWidget(wyjscie);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // For an existing vehicle the data set must already stand on its row. The loaded form is kept
    // as the base for Confirm.
    form_ = isNew ? NewVehicleForm() : VehicleFormOf(m.dataset(QStringLiteral("tblPojazdy")));
    edNrRej_->setText(form_.nrRej);
    edMarka_->setText(form_.marka);
    edLadownosc_->setText(form_.ladownosc);
    edNrSilnika_->setText(form_.nrSilnika);
    edKierowca_->setText(form_.kierowca);
    edKod_->setValue(form_.kod);
    edLadTow_->setText(form_.ladTow);
    (form_.tw == 1 ? rbObcy_ : rbNasz_)->setChecked(true);
}

bool TfmDanePojazdu::Confirm() {
    // Starting from a copy keeps loaded values that have no field here and leaves form_ untouched
    // if the save is refused; the dialog then stays open with the user's input.
    VehicleForm f = form_;
    f.nrRej = edNrRej_->text();
    f.marka = edMarka_->text();
    f.ladownosc = edLadownosc_->text();
    f.nrSilnika = edNrSilnika_->text();
    f.kierowca = edKierowca_->text();
    f.kod = edKod_->value();
    f.ladTow = edLadTow_->text();
    // 1 stands for "Obcy" and 0 for "Nasz", matching the button checked on loading.
    f.tw = rbObcy_->isChecked() ? 1 : 0;
    if (!SaveVehicle(m_, f, isNew_)) return false;
    accept();
    return true;
}

bool TfmDanePojazdu::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return is the main key and Enter the keypad one. Both are consumed here, since QDialog
        // would otherwise take them as a press of its default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on; from "Kierowca" to "&Zatwierdź".
            if (o == edKierowca_)
                btnZatwierdz_->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace masterdata
