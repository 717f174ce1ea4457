/*
 * Keeps a list of stored SQL statements in a grid, lets the user add, change or delete them, and
 * runs the selected one. RepairScripts owns the data set behind the grid and does the reading and
 * writing; the actions on an existing record find it through the key of the current row, where 0
 * means there is none. New and Edit share one hidden panel, and adding_ remembers which of them
 * opened it until the changes are saved. After a write the list is loaded again and the grid told
 * to refresh its columns. A statement to be run first has its placeholders filled from the user's
 * answers, then goes either to the result viewer or to the script runner.
 */
#include "admin/windows/fProcNaprawy.h"

#include "admin/repairs/RepairScripts.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fViewQuery.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

namespace {

core::SingleWindow<TfmProcNaprawy>& theTfmProcNaprawy() {
    static core::SingleWindow<TfmProcNaprawy> w;
    return w;
}

const QString kDefinitionWindow = QStringLiteral("TfmDefRapDow");

void showDatabaseFailure(const std::exception& e) {
    // The bare throw passes on the exception being handled, so this may be called only from inside
    // a catch block. Database errors end in a message; everything else travels on to the caller.
    if (!core::IsDatabaseError(e)) throw;
    core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
}

} // namespace

TfmProcNaprawy* TfmProcNaprawy::Pokaz() {
    return theTfmProcNaprawy().show([] { return new TfmProcNaprawy; });
}

TfmProcNaprawy* TfmProcNaprawy::instance() {
    // No factory is passed, so asking for the instance never opens a window.
    return theTfmProcNaprawy().instance();
}

// The scripts object is created before the body runs, because the grid is bound to its data set
// further down.
TfmProcNaprawy::TfmProcNaprawy() : scripts_(std::make_unique<RepairScripts>(core::dmBazaFB())) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmProcNaprawy"));
    setWindowTitle(QStringLiteral("Procedury diagnostyczne"));
    auto* root = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    btnProcedura = widgets::button(this, QStringLiteral("Utworzenie procedury składowanej"), "btnProcedura");
    btnNowy = widgets::button(this, QStringLiteral("&Nowy "), "btnNowy");
    btnEdycja = widgets::button(this, QStringLiteral("&Edycja "), "btnEdycja");
    btnSkasuj = widgets::button(this, QStringLiteral("&Skasuj rekord"), "btnSkasuj");
    btnUruchom = widgets::button(this, QStringLiteral("Uruchom SQL"), "btnUruchom");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {btnProcedura, btnNowy, btnEdycja, btnSkasuj, btnUruchom, btnWyjscie})
        buttons->addWidget(b);
    root->addLayout(buttons);

    PanelEdycja = new QWidget(this);
    PanelEdycja->setObjectName(QStringLiteral("PanelEdycja"));
    auto* form = new QFormLayout(PanelEdycja);
    edOPis = widgets::lineEdit(PanelEdycja, QString(), "edOPis");
    edTresc = new QPlainTextEdit(PanelEdycja);
    edTresc->setObjectName(QStringLiteral("edTresc"));
    edTresc->setPlaceholderText(QStringLiteral("np EXECUTE PROCEDURE ......"));
    edTresc->setToolTip(edTresc->placeholderText());
    btnZatwierdz = widgets::button(PanelEdycja, QStringLiteral("&Zatwierdź zmiany"), "btnZatwierdz");
    form->addRow(QStringLiteral("Opis"), edOPis);
    form->addRow(QStringLiteral("Instrukcja"), edTresc);
    form->addRow(QString(), btnZatwierdz);
    // The panel starts hidden and is opened by New and Edit.
    PanelEdycja->hide();
    root->addWidget(PanelEdycja);

    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(&scripts_->dataSet());
    root->addWidget(DBGrid1, 1);

    // Decided once, when the window is built: without a registered definition window the button
    // stays disabled.
    btnProcedura->setEnabled(core::MenuWindowExists(kDefinitionWindow));
    connect(btnProcedura, &QPushButton::clicked, this, &TfmProcNaprawy::CreateProcedure);
    connect(btnNowy, &QPushButton::clicked, this, &TfmProcNaprawy::NewDefinition);
    connect(btnEdycja, &QPushButton::clicked, this, &TfmProcNaprawy::EditDefinition);
    connect(btnSkasuj, &QPushButton::clicked, this, &TfmProcNaprawy::DeleteDefinition);
    connect(btnUruchom, &QPushButton::clicked, this, &TfmProcNaprawy::RunStatement);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    connect(btnZatwierdz, &QPushButton::clicked, this, &TfmProcNaprawy::SaveDefinition);
    // Only the description field is watched, so Escape closes the panel from there and not from
    // the statement field.
    edOPis->installEventFilter(this);

    // A database error leaves the window open with whatever the grid has, instead of stopping its
    // construction.
    try {
        scripts_->Load();
    } catch (const std::exception& e) {
        showDatabaseFailure(e);
    }
    DBGrid1->columnsChanged();
    resize(900, 520);
}

// Defined here, where RepairScripts is a complete type, as the unique_ptr needs in order to delete
// it.
TfmProcNaprawy::~TfmProcNaprawy() = default;

qint64 TfmProcNaprawy::currentKey() const {
    data::DataSet& ds = scripts_->dataSet();
    // A closed data set or one without a current row gives 0, so no real record may use the key 0.
    return ds.active() && !ds.eof() ? ds.value(QStringLiteral("KLUCZ")).toInt() : 0;
}

QString TfmProcNaprawy::currentTitle() const {
    data::DataSet& ds = scripts_->dataSet();
    return ds.active() && !ds.eof() ? ds.value(QStringLiteral("TYTUL")).toString().trimmed() : QString();
}

void TfmProcNaprawy::hidePanel() {
    PanelEdycja->hide();
    DBGrid1->view()->setFocus();
}

void TfmProcNaprawy::NewDefinition() {
    // Makes SaveDefinition insert a record instead of changing the current one.
    adding_ = true;
    edOPis->clear();
    edTresc->clear();
    PanelEdycja->show();
    edOPis->setFocus();
}

void TfmProcNaprawy::EditDefinition() {
    const qint64 key = currentKey();
    // Checked before adding_ is touched, so a click without a row leaves a half-entered new record
    // as it is.
    if (key == 0) return;
    adding_ = false;
    edOPis->setText(currentTitle());
    try {
        edTresc->setPlainText(scripts_->Statement(key));
    } catch (const std::exception& e) {
        showDatabaseFailure(e);
        // Leaves before the panel is opened, so a statement that could not be read is not offered
        // for editing.
        return;
    }
    PanelEdycja->show();
    edOPis->setFocus();
}

void TfmProcNaprawy::SaveDefinition() {
    try {
        // When adding, the current row's key is replaced by the one Add returns, so the reload is
        // asked for the new record. With no row and nothing being added, nothing is written and
        // the list is just loaded again.
        qint64 key = currentKey();
        if (adding_)
            key = scripts_->Add(edOPis->text(), edTresc->toPlainText());
        else if (key != 0)
            scripts_->Change(key, edOPis->text(), edTresc->toPlainText());
        scripts_->Load(key);
    } catch (const std::exception& e) {
        showDatabaseFailure(e);
        // The panel stays open with the typed text, so the user can correct it and save again.
        return;
    }
    DBGrid1->columnsChanged();
    hidePanel();
}

void TfmProcNaprawy::DeleteDefinition() {
    const qint64 key = currentKey();
    // The key is tested first, so no question is asked when there is no row.
    if (key == 0 || !core::interaction().confirm(QStringLiteral("Skasować ten rekord: "))) return;
    try {
        scripts_->Remove(key);
        // Loaded without a key, since the record it would name has just been removed.
        scripts_->Load();
    } catch (const std::exception& e) {
        showDatabaseFailure(e);
    }
    DBGrid1->columnsChanged();
}

void TfmProcNaprawy::CreateProcedure() {
    const qint64 key = currentKey();
    if (key == 0) return;
    core::OpenMenuWindow(kDefinitionWindow, {3, key});
    try {
        // The definition window works with the record by its key, so the list is read again
        // afterwards, asking for the same record.
        scripts_->Load(key);
    } catch (const std::exception& e) {
        showDatabaseFailure(e);
    }
    DBGrid1->columnsChanged();
}

// Each refusal or cancelled question ends the method before anything is executed. The statement is
// fetched by key after the user agrees, not taken from the edit panel, so unsaved text there is
// never run.
void TfmProcNaprawy::RunStatement() {
    const qint64 key = currentKey();
    if (key == 0) return;
    core::Interaction& ui = core::interaction();
    const QString title = currentTitle();
    if (!ui.confirm(QStringLiteral("Wykonać skrypt ") + title)) return;
    QString text;
    try {
        text = scripts_->Statement(key);
    } catch (const std::exception& e) {
        showDatabaseFailure(e);
        return;
    }
    // The month is asked for only if the text contains the placeholder, in upper or lower case.
    // The active period is both the proposed answer and the example in the error message; an
    // answer PeriodForScript cannot turn into a period stops the run.
    if (text.contains(QStringLiteral(":PROKMC"), Qt::CaseInsensitive)) {
        const auto answer = ui.inputBox(QStringLiteral("Jaki miesiąc ?"), QStringLiteral("Rok.Miesiac"),
                                        core::ActivePeriod());
        if (!answer) return;
        const auto period = PeriodForScript(*answer);
        if (!period) {
            ui.message(QStringLiteral("Miesiąc wpisuje się jako Rok.Miesiac, np. ") + core::ActivePeriod(),
                       QString(), core::MsgIcon::Error);
            return;
        }
        text = PutFirst(text, QStringLiteral(":PROKMC"), *period);
    }
    // Tested on the text that may already have its month filled in, so a statement with both
    // placeholders gets both questions, the month first.
    if (text.contains(QStringLiteral(":PREJ"), Qt::CaseInsensitive)) {
        qint64 reg = 0;
        if (!core::AskInteger(QStringLiteral("Jaki nr rejestru ? "), QStringLiteral("Nr rejestru "), reg))
            return;
        text = PutFirst(text, QStringLiteral(":PREJ"), RegisterForScript(reg));
    }
    // Decided after the placeholders are filled, so both routes get the finished text. A list
    // statement is shown under its title and does not reach the script runner.
    if (IsListStatement(text)) {
        ui::ShowStatement(QStringList{text}, {}, title, {});
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = core::dmBazaFB().RunScriptStepwise(AsStepwiseScript(text));
    // Qt keeps override cursors on a stack, so this undoes exactly the one set above, and the
    // result message appears with the normal cursor.
    QApplication::restoreOverrideCursor();
    ui.message(done ? QStringLiteral("Skrypt wykonany") : QStringLiteral("Skrypt nie został wykonany"));
}

bool TfmProcNaprawy::eventFilter(QObject* o, QEvent* e) {
    if (o == edOPis && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        hidePanel();
        // Returning true ends the handling of the key here, so Escape closes just the panel and
        // does not reach the field or the window.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace admin
