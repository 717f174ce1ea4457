/*
 * Reads rows from a desktop file by a typed Select and shows them in a grid. OtworzSQL parses the
 * text and fills the one DataSet in rows_, to which the grid is bound for the whole life of the
 * dialog, and Xls exports that same set. No database connection is used here.
 */
#include "admin/windows/fSQLBDE.h"

#include "admin/import/DesktopRows.h"
#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TfmSQLBDE::TfmSQLBDE(QWidget* parent) : QDialog(parent), rows_(std::make_unique<data::DataSet>()) {
    setObjectName(QStringLiteral("TfmSQLBDE"));
    setWindowTitle(QStringLiteral("SQL"));
    auto* root = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    root->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    btnOtworz = widgets::button(this, QStringLiteral("Otworz SQL"), "btnOtworz");
    btnExec = widgets::button(this, QStringLiteral("Exec SQL"), "btnExec");
    btnXls = widgets::button(this, QStringLiteral("XLS"), "btnXls");
    buttons->addWidget(btnOtworz);
    buttons->addWidget(btnExec);
    buttons->addWidget(btnXls);
    buttons->addStretch(1);
    root->addLayout(buttons);
    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(rows_.get());
    root->addWidget(DBGrid1, 3);
    // Rows read from a file have no statement to sort by again.
    popup_ = new ui::TIBDBGridPopupMenu(this);
    popup_->setPozycjeMenu({ui::pmFiltruj, ui::pmFiltrujAktywnaKomorke, ui::pmSzukaj, ui::pmRozmiarCzcionki});
    popup_->setDBGrid(DBGrid1);

    connect(btnOtworz, &QPushButton::clicked, this, &TfmSQLBDE::OtworzSQL);
    connect(btnExec, &QPushButton::clicked, this, &TfmSQLBDE::ExecSQL);
    connect(btnXls, &QPushButton::clicked, this, &TfmSQLBDE::Xls);
}

// Defined here, where DataSet is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
TfmSQLBDE::~TfmSQLBDE() = default;

void TfmSQLBDE::Pokaz() {
    TfmSQLBDE w;
    core::interaction().execModal(w);
}

// Works in two steps with separate messages: text that does not parse gets the syntax hint and
// leaves rows_ untouched, while a failed read shows the reader's own error text.
void TfmSQLBDE::OtworzSQL() {
    const auto select = ParseDesktopSelect(Memo1->toPlainText());
    if (!select) {
        core::interaction().message(
            QStringLiteral("Pliki DBF i DB czyta się poleceniem: Select <kolumny lub *> from '<plik>' "
                           "[Where <warunek>] [Order by <kolumny>]"),
            QStringLiteral("SQL"), core::MsgIcon::Warning);
        return;
    }
    QString error;
    if (!ReadDesktopSelect(*select, *rows_, error))
        core::interaction().message(error, QStringLiteral("SQL"), core::MsgIcon::Error);
}

// Answers with a message whatever the editor holds; the text is not even read.
void TfmSQLBDE::ExecSQL() {
    core::interaction().message(
        QStringLiteral("Polecenia zmieniające pliki DBF i DB nie są tu wykonywane. Plik pozostał bez zmian."),
        QStringLiteral("SQL"), core::MsgIcon::Warning);
}

void TfmSQLBDE::Xls() {
    // The name is global and TfmSerwisSQL sets it too, so it is emptied to keep that window's
    // table name out of this export.
    core::g().ExportFileName.clear();
    ui::TfmNowyXLS::MyShow(*rows_);
}

} // namespace admin
