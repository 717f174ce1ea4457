/*
 * Lists the stored report templates in a grid and lets the user write, change and delete them in a
 * rich-text editor. Both windows open modally through their static Pokaz. The list works by key:
 * it hands the KLUCZ of the current row, or 0 for a new template, to the editor and reads the
 * templates again once the editor has closed. The editor fills itself when first shown and turns
 * its document into RTF on saving. The grid only borrows the data set owned by list_, so it is
 * detached before that data set is closed, reopened or destroyed.
 */
#include "statements/windows/fWSKFKDefRap.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"
#include "platform/rtf/Rtf.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/RtfFormatBar.h"
#include "statements/indicators/IndicatorReports.h"
#include "statements/indicators/Indicators.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "ui/fWyborRekordu.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace statements {

using namespace indicators;

// ---- the list ----

TfmWSKFKDefRap::TfmWSKFKDefRap(QWidget* parent)
    : QDialog(parent), list_(std::make_unique<IndicatorList>(definitionDatabase())) {
    setObjectName(QStringLiteral("TfmWSKFKDefRap"));
    setWindowTitle(QStringLiteral("Lista raportów"));
    resize(640, 480);
    auto* lay = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    lay->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = widgets::button(this, QStringLiteral("&Nowy"), "btnNowy");
    auto* edit = widgets::button(this, QStringLiteral("&Edycja"), "btnEdycja");
    auto* del = widgets::button(this, QStringLiteral("s&Kasuj "), "btnKasuj");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {add, edit, del, exit}) {
        // Qt makes push buttons in a dialog auto-default, so Enter in the grid could press one of
        // them; this switches that off.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TfmWSKFKDefRap::New);
    connect(edit, &QPushButton::clicked, this, &TfmWSKFKDefRap::Edit);
    connect(del, &QPushButton::clicked, this, &TfmWSKFKDefRap::Delete);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    reopen(0);
}

TfmWSKFKDefRap::~TfmWSKFKDefRap() {
    // The grid is a child widget, destroyed by the QDialog base after the member list_ has gone.
    // Detaching it here keeps it from pointing at a data set that no longer exists.
    grid_->setDataSet(nullptr);
}

// Reads the templates afresh and attaches the grid again. A key other than 0 is looked up, so Edit
// comes back to the row it started from. A failed opening is shown and the grid is attached all
// the same.
void TfmWSKFKDefRap::reopen(int key) {
    grid_->setDataSet(nullptr);
    try {
        list_->openTemplates();
        // Edit and Delete read KLUCZ from the current row, so the column is hidden from the user
        // but stays in the data set.
        if (data::Field* f = list_->dataSet().findField(QStringLiteral("KLUCZ"))) f->visible = false;
        if (key != 0) list_->dataSet().locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
    grid_->setDataSet(&list_->dataSet());
}

void TfmWSKFKDefRap::New() {
    TfmEdytorRTFWFK::Pokaz(0);
    // The editor's Pokaz returns no key, so the list cannot move to the template just made.
    reopen(0);
}

void TfmWSKFKDefRap::Edit() {
    data::DataSet& ds = list_->dataSet();
    if (ds.recNo() < 0) return;
    // The key is copied out before the editor opens, because reopen needs it after the rows have
    // been read again.
    const int key = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
    TfmEdytorRTFWFK::Pokaz(key);
    reopen(key);
}

void TfmWSKFKDefRap::Delete() {
    data::DataSet& ds = list_->dataSet();
    if (ds.recNo() < 0) return;
    const int key = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
    const QString text = QStringLiteral("Czy na pewno skasować? ") + u'\n' +
                         ds.value(QStringLiteral("OPIS")).toString().trimmed() + u'\n' +
                         QStringLiteral("Operacji nie będzie można odwołać !!!");
    if (core::interaction().question(text, {}, {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    // The key and the text of the question were taken above, while the row could still be read.
    // From here the grid lets go first and the list closes next, so neither holds the row while it
    // is deleted.
    grid_->setDataSet(nullptr);
    list_->close();
    try {
        DeleteTemplate(definitionDatabase(), key);
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
    // Reached after success and failure alike, since the list was closed above and the grid would
    // otherwise stay empty.
    reopen(0);
}

void TfmWSKFKDefRap::Pokaz() {
    TfmWSKFKDefRap dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

// ---- the editor ----

TfmEdytorRTFWFK::TfmEdytorRTFWFK(int key, QWidget* parent) : QDialog(parent), key_(key) {
    setObjectName(QStringLiteral("TfmEdytorRTFWFK"));
    setWindowTitle(QStringLiteral("Edytor"));
    resize(900, 650);
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nr_ = widgets::lineEdit(this, {}, "edNumer");
    // Nine digits at most, so the number fits an int when Save converts it.
    nr_->setValidator(new QIntValidator(0, 999999999, nr_));
    opis_ = widgets::lineEdit(this, {}, "edOpis");
    opis_->setMaxLength(80);
    form->addRow(QStringLiteral("Numer raportu"), nr_);
    form->addRow(QStringLiteral("Opis"), opis_);
    lay->addLayout(form);
    editor_ = new QTextEdit(this);
    editor_->setObjectName(QStringLiteral("Editor"));
    editor_->setAcceptRichText(true);
    editor_->setTabChangesFocus(false);
    bar_ = new ui::RtfFormatBar(editor_, this);
    lay->addWidget(bar_);
    lay->addWidget(editor_, 1);
    auto* bottom = new QHBoxLayout;
    auto* save = widgets::button(this, QStringLiteral("&Zapisz"), "btnZapisz");
    auto* insert = widgets::button(this, QStringLiteral("Wstaw wskaźnik"), "btnWstaw");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    bottom->addStretch();
    for (QPushButton* b : {save, insert, exit}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    lay->addLayout(bottom);
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(insert, &QPushButton::clicked, this, &TfmEdytorRTFWFK::InsertIndicator);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmEdytorRTFWFK::showEvent(QShowEvent* e) {
    // The flag is raised before reading, so the template is loaded once: showing the window again
    // keeps what was typed, and a failed read is not repeated.
    if (!loaded_) {
        loaded_ = true;
        if (key_ != 0) {
            try {
                const Template t = ReadTemplate(definitionDatabase(), key_);
                // Template holds the RTF as text while ReadRtf works on bytes, so the text passes
                // through Windows-1250. Save goes the opposite way with the same code page; the
                // two must be changed together.
                rtf::ReadRtf(core::encodeWin1250(t.tresc), *editor_->document());
                nr_->setText(QString::number(t.nr));
                opis_->setText(t.opis);
            } catch (const std::exception& ex) {
                showDefinitionError(ex);
            }
            editor_->setFocus();
        } else {
            nr_->setFocus();
        }
        // Loading marks the document as changed, so the mark is cleared afterwards and a template
        // just opened counts as unmodified.
        editor_->document()->setModified(false);
        bar_->fill();
    }
    QDialog::showEvent(e);
}

bool TfmEdytorRTFWFK::Save() {
    Template t;
    t.key = key_;
    // An empty field converts to 0.
    t.nr = nr_->text().trimmed().toInt();
    t.opis = opis_->text();
    t.tresc = core::decodeWin1250(rtf::WriteRtf(*editor_->document()));
    try {
        // The returned key replaces key_, so a second save of a new template passes that key and
        // no longer 0. When SaveTemplate throws, key_ keeps its value.
        key_ = SaveTemplate(definitionDatabase(), t);
    } catch (const std::exception& ex) {
        // Database errors become a message and the answer false; any other exception goes on to
        // the caller.
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(QStringLiteral("Raport nie został zapisany.") + u'\n' +
                                        core::ErrorText(ex),
                                    {}, core::MsgIcon::Error);
        return false;
    }
    editor_->document()->setModified(false);
    return true;
}

void TfmEdytorRTFWFK::InsertIndicator() {
    try {
        IndicatorList list(definitionDatabase());
        list.openReferences({});
        if (!ui::PickRecord(list.dataSet(), QStringLiteral("Jaki wskaźnik wybiersz ?"))) return;
        data::DataSet& ds = list.dataSet();
        // textCursor() returns a copy, yet inserting through it changes the document itself.
        // Selected text is replaced by the reference.
        editor_->textCursor().insertText(
            InsertedReference(ds.value(QStringLiteral("GRUPA")).toString(),
                              static_cast<int>(ds.value(QStringLiteral("LP")).toInt()),
                              ds.value(QStringLiteral("OPIS")).toString().trimmed()));
    } catch (const std::exception& ex) {
        showDefinitionError(ex);
    }
}

void TfmEdytorRTFWFK::Pokaz(int key) {
    TfmEdytorRTFWFK dlg(key, QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace statements
