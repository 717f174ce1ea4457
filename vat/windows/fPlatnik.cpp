/*
 * Shows the payer's data as a form built from a list of fields and gives back an edited copy.
 * Pokaz reads the row, runs the window modally and saves what payer() collects from the widgets.
 * The window itself doesn't touch the database.
 */
#include "vat/windows/fPlatnik.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vat {

namespace {

// Columns placed in the box of the person filling in the form; the other text fields go to the
// main form. The names must match PayerField::column exactly, including case.
const QStringList kPersonColumns = {QStringLiteral("IMIE"), QStringLiteral("NAZWISKO"),
                                    QStringLiteral("TELEFON"), QStringLiteral("EMAIL")};

} // namespace

TfmPlatnik::TfmPlatnik(const declarations::Payer& payer, QWidget* parent) : QDialog(parent), payer_(payer) {
    setObjectName(QStringLiteral("TfmPlatnik"));
    setWindowTitle(QStringLiteral("DANE PŁATNIKA"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* personBox = new QGroupBox(QStringLiteral("Osoba wypełniająca VAT-UE"), this);
    auto* person = new QFormLayout(personBox);
    // Makes one edit for each described field, so a field added to PayerTextFields appears here
    // without further code. The column name is both the widget's object name and the key in
    // edits_, by which payer() writes the text back.
    for (const declarations::PayerField& f : declarations::PayerTextFields()) {
        const bool ofPerson = kPersonColumns.contains(f.column);
        QWidget* owner = ofPerson ? static_cast<QWidget*>(personBox) : this;
        QLineEdit* e = widgets::lineEdit(owner, payer.text(f.column), f.column.toLatin1().constData());
        edits_.insert(f.column, e);
        (ofPerson ? person : form)->addRow(f.caption, e);
    }
    root->addLayout(form);
    // Kinds 1 and 2 map to buttons 0 and 1. Another value passes -1, so that no choice is made for
    // the user.
    rodzaj_ =
        widgets::radioBox(this, QStringLiteral("Rodzaj płatnika"), "Rodzaj",
                          {QStringLiteral("1 nie będący osobą fizyczną"), QStringLiteral("2 osoba fizyczna")},
                          payer.rodzaj == 1 ? 0 : (payer.rodzaj == 2 ? 1 : -1));
    root->addWidget(widgets::boxOf(rodzaj_));
    root->addWidget(personBox);
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn1");
    root->addLayout(widgets::buttonRow({close}));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Starts from the payer given to the constructor, so values without a widget are carried over
// unchanged. The kind is replaced only if a button is checked: index 1 gives 2, while with none
// checked the old value stays.
declarations::Payer TfmPlatnik::payer() const {
    declarations::Payer p = payer_;
    for (auto it = edits_.begin(); it != edits_.end(); ++it)
        p.texts.insert(it.key(), it.value()->text().trimmed());
    if (rodzaj_->checkedButton()) p.rodzaj = widgets::checkedIndex(rodzaj_) + 1;
    return p;
}

// Database errors from reading, from the window or from saving end in the same message; other
// exceptions pass to the caller.
void TfmPlatnik::Pokaz() {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    try {
        TfmPlatnik w(declarations::OpenPayer(db, core::ParamStore().CompanyName()));
        core::interaction().execModal(w);
        // Closing the window in any way keeps what was typed.
        declarations::SavePayer(db, w.payer());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

} // namespace vat
