/*
 * Edits the account template of the active register in a grid, one row per template line, written
 * straight to the database. OpenRows is the hub: it takes the register number from the globals,
 * finds the template table for it and reloads the rows, the captions and the columns. It also
 * keeps the table name and the number that NewRow and CopyTemplate pass on, so adding, copying and
 * changing the register end by calling it. Closing or destroying the window posts a row still
 * being edited and closes the list, once.
 */
#include "registers/windows/fViewRzVat.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/MainFrame.h"
#include "registers/templates/RegisterTemplates.h"
#include "ui/fWyborL.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace registers {

namespace {

// The holder is built at the first call and shared by Pokaz and instance, so both speak of the
// same window.
core::SingleWindow<TfmViewRzVat>& theTfmViewRzVat() {
    static core::SingleWindow<TfmViewRzVat> w(core::SingleWindowOptions{true, true, false, {}});
    return w;
}

// The copy source typed last; "0" (the pattern) at every show.
QString& copySource() {
    static QString source = QStringLiteral("0");
    return source;
}

fb::Database& database() {
    return core::dmBazaFB().IBDatabaseZORV();
}

} // namespace

TfmViewRzVat::TfmViewRzVat(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmViewRzVat"));
    setWindowTitle(QStringLiteral("Definicja kont w rejestrze"));
    // list_ owns the data set and rows_ points into it, so rows_ may be used just as long as list_
    // lives.
    list_ = std::make_unique<TemplateRows>(database());
    rows_ = &list_->dataSet();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lbRejestr"));
    btnRej_ = widgets::button(this, QStringLiteral("REJ"), "btnRej");
    auto* btnNowy = widgets::button(this, QStringLiteral("Załóż nowy rekord"), "btnNowy");
    auto* btnKopiuj =
        widgets::button(this, QStringLiteral("Wkopiuj ze wzorca lub innego rejestru"), "btnKopiuj");
    auto* btnTresc = widgets::button(this, QStringLiteral("Szablony kont - TRESC"), "btnTresc");
    auto* btnZamknij = widgets::button(this, QStringLiteral("Zamknij"), "btnZamknij");
    top->addWidget(label_, 1);
    for (QPushButton* b : {btnRej_, btnNowy, btnKopiuj, btnTresc, btnZamknij})
        top->addWidget(b);
    layout->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(grid_, 1);
    grid_->setDataSet(rows_);
    // Every post is written at once, in a save of its own.
    grid_->model()->setRowPoster([](data::DataSet& ds) {
        try {
            ds.post();
            return true;
        } catch (const std::exception& e) {
            // A database refusal, such as a constraint, is shown to the user and reported to the
            // grid as a row not posted. Other exceptions are passed on, because they are not an
            // answer to what was typed.
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
            return false;
        }
    });
    // The view is watched so that Insert opens the Lp question of NewRow instead of reaching the
    // grid.
    grid_->view()->installEventFilter(this);

    connect(btnRej_, &QPushButton::clicked, this, &TfmViewRzVat::ChooseRegister);
    connect(btnNowy, &QPushButton::clicked, this, &TfmViewRzVat::NewRow);
    connect(btnKopiuj, &QPushButton::clicked, this, &TfmViewRzVat::CopyTemplate);
    connect(btnTresc, &QPushButton::clicked, this,
            [] { core::OpenMenuWindow(QStringLiteral("TfmSzablonyKontRejestru")); });
    connect(btnZamknij, &QPushButton::clicked, this, &QWidget::close);

    copySource() = QStringLiteral("0");
    if (masterdata::hasDmFBKartoteki()) masterdata::dmFBKartoteki().OpenRegisters(0);
    OpenRows();
}

// The destructor finishes the edit for a window that was destroyed without being closed. The grid
// is a child that outlives list_ (QWidget deletes children after the members are gone), so it has
// to let go of the data set here.
TfmViewRzVat::~TfmViewRzVat() {
    finish();
    grid_->setDataSet(nullptr);
}

data::DataSet& TfmViewRzVat::rows() {
    return *rows_;
}

TfmViewRzVat* TfmViewRzVat::Pokaz() {
    return theTfmViewRzVat().show([] { return new TfmViewRzVat; });
}

TfmViewRzVat* TfmViewRzVat::instance() {
    return theTfmViewRzVat().instance();
}

void TfmViewRzVat::OpenRows() {
    register_ = core::g().ActiveRegister.trimmed().toInt();
    label_->setText(core::RegisterName(register_));
    btnRej_->setText(QString::number(register_));
    // The table depends on the register kind as well as on the number, so it is worked out again
    // at each opening and before the list is opened on it.
    table_ = TemplateTableOf(database(), core::g().RegisterKind, register_);
    list_->Open(table_, register_);
    QList<widgets::GridColumn> cols;
    for (const char* f :
         {"LP", "OPIS", "KONTO_WN", "KONTO_MA", "EDYCJA", "WZOR", "KOL_REJ", "POLE_REJ", "TRESC"}) {
        widgets::GridColumn c(QString::fromLatin1(f));
        // "T" loads the row into invoice entry; a "t" typed is that "T".
        c.upperCase = c.fieldName == u"EDYCJA";
        if (c.fieldName == u"TRESC") c.title = QStringLiteral("Tresc");
        cols << c;
    }
    grid_->setColumns(cols);
}

// Proposes the next free position but accepts another one. Cancelling, a text that is not a number
// and 0 all leave the template as it is. With 12 proposed and " 15 " typed, the text is trimmed to
// 15, row 15 is appended and the cursor lands on it.
void TfmViewRzVat::NewRow() {
    const int proposed = NextTemplateLp(database(), table_, register_);
    const auto typed =
        core::interaction().inputBox(QStringLiteral("Lp"), QStringLiteral("Lp"), QString::number(proposed));
    if (!typed) return;
    bool ok = false;
    const int lp = typed->trimmed().toInt(&ok);
    if (!ok || lp == 0) return;
    try {
        AppendTemplateRow(database(), table_, register_, lp);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    // The row was added in the database, past the open data set, so the list has to be read again
    // before locate can find the new LP.
    OpenRows();
    rows_->locate(QStringLiteral("LP"), {fb::Value(lp)});
}

void TfmViewRzVat::CopyTemplate() {
    if (!core::interaction().confirm(
            QStringLiteral("Wkleić do tego rejestru definicje z szablonu lub wskazanego rejestru")))
        return;
    const auto source =
        core::interaction().inputBox(QStringLiteral("Wkopiuj ze wzorca lub innego rejestru"),
                                     QStringLiteral("Podaj nr rejestru (0-szablon)"), copySource());
    if (!source) return;
    // Kept before the copy is tried, so a source that was refused is proposed again at the next
    // question.
    copySource() = *source;
    // The list is closed while the copy changes the table beneath it. OpenRows at the end opens it
    // again after a success, a refusal or a database error alike.
    list_->Close();
    try {
        // The namespace is spelled out because the member of the same name would hide the
        // function. A text returned is the reason for refusing; an empty one means there is
        // nothing to tell.
        const QString refusal = registers::CopyTemplate(database(), table_, register_, *source);
        if (!refusal.isEmpty()) core::interaction().message(refusal);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    OpenRows();
}

void TfmViewRzVat::ChooseRegister() {
    const int chosen = ui::ChooseRegister(core::g().RegisterKind);
    // A negative answer means no register was chosen. Otherwise the number is not passed on:
    // OpenRows reads ActiveRegister, so the choice has to be in the globals by then.
    if (chosen < 0) return;
    OpenRows();
}

void TfmViewRzVat::finish() {
    if (finished_) return;
    // Set before the work, so that the destructor does not repeat the post and the message after
    // closeEvent has been here.
    finished_ = true;
    try {
        if (rows_->active() && rows_->state() != data::DataSet::State::Browse) rows_->post();
        list_->Close();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

void TfmViewRzVat::closeEvent(QCloseEvent* e) {
    finish();
    QWidget::closeEvent(e);
}

bool TfmViewRzVat::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Insert) {
        NewRow();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace registers
