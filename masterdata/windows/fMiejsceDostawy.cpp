/*
 * Lets the user enter or change one delivery place. The caller passes its input through the
 * globals, which must be set before the dialog is created and stay unchanged until it is saved:
 * SharedNumber picks the record, SharedCode and ExportFileName form the heading. A single table of
 * fields drives building, loading and saving, so the three always agree. The country is handled
 * apart, as a list line that is split into code and name.
 */
#include "masterdata/windows/fMiejsceDostawy.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "masterdata/DeliveryPlaces.h"

#include "platform/widgets/Buttons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

namespace {
// Ties an input field to its database column. The object name is also the key by which the field
// is found again, so it must be unique in the dialog.
struct EditDef {
    const char* name;
    const char* caption;
    const char* column;
    int maxLength;
};
// A new row here is enough to have a field created, loaded and passed on for saving. Only NR gets
// special treatment, because it is saved as a number.
const EditDef edits[] = {
    {"edNazwa", "Nazwa", "NAZWA", 50},
    {"edKodPoczta", "Kod poczta", "K_POCZTY", 10},
    {"edMiejsce", "Miejscowość", "MIEJSCE", 30},
    {"edUlica", "Ulica", "ULICA", 30},
    {"edNrDomu", "Nr domu", "NR_DOMU", 10},
    {"edNrLokalu", "Nr lokalu", "NR_LOKALU", 10},
    {"edTelefon", "Telefon", "TELEFON", 50},
    {"edEmail", "E-Mail", "EMAIL", 50},
    {"edNr", "Nr ", "NR", 10},
};
} // namespace

// Splits a line at its first colon and skips one more character after it: "PL: Polska" gives "PL"
// and "Polska". The name is cut to 20 characters. A line without a colon gives two empty texts.
std::pair<QString, QString> SplitCountryLine(const QString& line) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) return {};
    return {line.left(colon).trimmed(), line.mid(colon + 2).left(20)};
}

TfmMiejsceDostawy::TfmMiejsceDostawy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmMiejsceDostawy"));
    setWindowTitle(QStringLiteral("Miejsce dostawy"));
    auto* form = new QFormLayout(this);
    heading_ = new QLabel(this);
    form->addRow(heading_);
    for (const EditDef& d : edits) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(d.name));
        e->setMaxLength(d.maxLength);
        e->installEventFilter(this);
        form->addRow(QString::fromUtf8(d.caption), e);
    }
    kraj_ = new QComboBox(this);
    kraj_->setObjectName(QStringLiteral("cbKraj"));
    kraj_->installEventFilter(this);
    form->addRow(QStringLiteral("Kraj"), kraj_);
    auto* ok = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    auto* cancel = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    form->addRow(widgets::buttonRow({ok, cancel}));
    // The dialog closes only after a successful save; otherwise it stays open with everything
    // typed.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Show.
    const core::Globals& g = core::g();
    heading_->setText(QString::number(g.SharedCode) + u' ' + g.ExportFileName);
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    kraj_->addItems(masterdata::CountryLines(db));
    // Qt selects the first line when a combo box is filled, so without this a new place would
    // silently get the first country.
    kraj_->setCurrentIndex(-1);
    // A number below 1 means a new place, whose fields stay empty. They also stay empty when no
    // record is found.
    if (g.SharedNumber >= 1) {
        QStringList columns;
        for (const EditDef& d : edits)
            columns << QString::fromLatin1(d.column);
        columns << QStringLiteral("KOD_KRAJU");
        if (const auto row = masterdata::ReadDeliveryPlace(db, g.SharedNumber, columns)) {
            for (const EditDef& d : edits) {
                const fb::Value& v = row->at(QString::fromLatin1(d.column));
                QString text = v.toString().trimmed();
                // A record without its own NR shows the record number instead: with SharedNumber 7
                // the field reads "7", and saving then stores that.
                if (QByteArray(d.column) == "NR" && v.isNull()) text = QString::number(g.SharedNumber);
                edit(d.name)->setText(text);
            }
            const QString country = row->at(QStringLiteral("KOD_KRAJU")).toString().trimmed();
            // Only the codes are compared, so a stored name that differs from the list doesn't
            // matter. An empty or unlisted code leaves no country selected.
            for (int i = 0; i < kraj_->count(); ++i)
                if (!country.isEmpty() && SplitCountryLine(kraj_->itemText(i)).first == country)
                    kraj_->setCurrentIndex(i);
        }
    }
    edit("edNazwa")->setFocus();
}

QLineEdit* TfmMiejsceDostawy::edit(const char* objectName) const {
    return findChild<QLineEdit*>(QString::fromLatin1(objectName));
}

bool TfmMiejsceDostawy::Save() {
    QLineEdit* nr = edit("edNr");
    // An empty number counts as 0, and the field shows it. Texts such as "12a" or values too large
    // for an int are refused below.
    if (nr->text().trimmed().isEmpty()) nr->setText(QStringLiteral("0"));
    bool ok = false;
    const int number = nr->text().trimmed().toInt(&ok);
    if (!ok) {
        core::interaction().message(QStringLiteral("'") + nr->text() +
                                    QStringLiteral("' nie jest poprawną liczbą całkowitą"));
        return false;
    }
    const auto [code, name] =
        kraj_->currentIndex() >= 0 ? SplitCountryLine(kraj_->currentText()) : std::pair<QString, QString>();
    const core::Globals& g = core::g();
    masterdata::DeliveryPlace place;
    place.number = number;
    // NR is left out of the texts because it already went into place.number after the check.
    for (const EditDef& d : edits)
        if (QByteArray(d.column) != "NR") place.texts[QString::fromLatin1(d.column)] = edit(d.name)->text();
    place.countryCode = code;
    place.countryName = name;
    try {
        masterdata::SaveDeliveryPlace(core::dmBazaFB().IBDatabaseZORV(), g.SharedNumber, g.SharedCode, place);
        return true;
    } catch (const std::exception& e) {
        // A database error is shown and keeps the dialog open; any other error is passed on.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return false;
    }
}

// Makes Enter move to the next field. Returning true stops the key there; otherwise QDialog could
// treat it as a press of its default button.
bool TfmMiejsceDostawy::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // From the e-mail field Enter goes straight to the confirm button, passing over the
            // number and the country.
            if (o == edit("edEmail"))
                findChild<QPushButton*>(QStringLiteral("btnZatwierdz"))->setFocus();
            else
                focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape && o == edit("edNazwa")) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace ui
