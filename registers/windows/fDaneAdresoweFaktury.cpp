/*
 * Lets the user correct the eight address values kept with one invoice. The constructor builds the
 * fields and loads them through FormShow; saving and refilling then work on the package and
 * address remembered there. One index, in AddressColumns order, links the names, labels, fields
 * and values, so a change to one of them must be made in all.
 */
#include "registers/windows/fDaneAdresoweFaktury.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

namespace {

fb::Database& databaseFDaneAdresoweFaktury() {
    return core::dmBazaFB().IBDatabaseZORV();
}

} // namespace

TfmDaneAdresoweFaktury::TfmDaneAdresoweFaktury(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmDaneAdresoweFaktury"));
    setWindowTitle(QStringLiteral("Dane adresowe"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* const names[] = {"edNazwa", "edNazwa2", "edK_poczty", "edMiejsce",
                                 "edUlica", "edNip",    "edNr_domu",  "edNr_lokalu"};
    const char* const labels[] = {"Nazwa", "Nazwa 2", "Kod poczty", "MIASTO",
                                  "Ulica", "NIP",     "Nr domu",    "Nr lokalu"};
    // The form's order: the NIP comes last, as the window shows it.
    const int order[] = {0, 1, 2, 3, 4, 6, 7, 5};
    for (int i = 0; i < 8; ++i) {
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(QString::fromLatin1(names[i]));
        // QLineEdit also cuts text set by code at this limit, so a longer value from the
        // contractor's card is shortened when filled in.
        edits_[i]->setMaxLength(address::AddressColumnLength(address::AddressColumns().at(i)));
    }
    // Only the display order changes here, not the index of a field: order[5] is 6, so "Nr domu"
    // becomes the sixth row, while the NIP, index 5, goes last.
    for (int i : order)
        form->addRow(QString::fromUtf8(labels[i]), edits_[i]);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* save = widgets::button(this, QStringLiteral("&Zatwierdź"), "BBtnZapisz");
    auto* cancel = widgets::button(this, QStringLiteral("&Rezygnuj"), "BBtnAnuluj");
    auto* fill = widgets::button(this, QStringLiteral("Podstaw dane z KARTOD"), "BitBtn1");
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(fill);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TfmDaneAdresoweFaktury::BBtnZapiszClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(fill, &QPushButton::clicked, this, &TfmDaneAdresoweFaktury::BitBtn1Click);
    FormShow();
}

void TfmDaneAdresoweFaktury::Pokaz() {
    TfmDaneAdresoweFaktury w;
    core::interaction().execModal(w);
}

void TfmDaneAdresoweFaktury::FormShow() {
    // Remembered so that a later save writes to the invoice that was loaded, even if the global
    // has moved on.
    package_ = core::g().CurrentInvoicePackage;
    try {
        const auto a = address::ReadInvoiceAddress(databaseFDaneAdresoweFaktury(), package_);
        // When no address is found, a blank one is used that still names the register table of the
        // package.
        address_ = a ? *a
                     : address::InvoiceAddress{
                           address::AddressTableOf(databaseFDaneAdresoweFaktury(), package_), 0, {}};
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
        return;
    }
    for (int i = 0; i < 8; ++i)
        edits_[i]->setText(address_.values[i]);
}

void TfmDaneAdresoweFaktury::BBtnZapiszClick() {
    // The fields go into a copy, and address_ takes it over only after the write has succeeded; a
    // failed write leaves address_ as it was and the typed text in the fields.
    address::InvoiceAddress a = address_;
    for (int i = 0; i < 8; ++i)
        a.values[i] = edits_[i]->text();
    try {
        address::WriteInvoiceAddress(databaseFDaneAdresoweFaktury(), package_, a);
        address_ = a;
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

void TfmDaneAdresoweFaktury::BitBtn1Click() {
    try {
        // The values are fetched before a field is touched, so an error leaves the typed text
        // whole. address_ changes only with the next save.
        const auto values = address::ContractorAddressValues(databaseFDaneAdresoweFaktury(), address_.kod);
        for (int i = 0; i < 8; ++i)
            edits_[i]->setText(values[i]);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

} // namespace registers
