/*
 * Edits the account template rows of one register, one cost-text variant at a time. OpenVariant
 * turns the register and a cost text into key_; while key_ is 0, editing, adding and copying
 * return at once. list_ supplies the rows in the grid, and choice_ is a second data set reused for
 * the pick lists. Steps that write through the template functions close the list first and call
 * reopen() afterwards, even when a database error was reported, whereas SaveRow writes through the
 * open data set itself.
 */
#include "registers/windows/fSzablonyKontRejestru.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "registers/templates/RegisterTemplates.h"
#include "ui/fWyborRekordu.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>

namespace registers {

namespace {

core::SingleWindow<TfmSzablonyKontRejestru>& theTfmSzablonyKontRejestru() {
    static core::SingleWindow<TfmSzablonyKontRejestru> w;
    return w;
}

fb::Database& databaseFSzablonyKontRejestru() {
    return core::dmBazaFB().IBDatabaseZORV();
}

} // namespace

TfmSzablonyKontRejestru::TfmSzablonyKontRejestru(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmSzablonyKontRejestru"));
    setWindowTitle(QStringLiteral("Szablony kont do rejestru"));
    list_ = std::make_unique<TemplateRows>(databaseFSzablonyKontRejestru());
    // A plain pointer into list_, valid only as long as list_ lives; closing and reopening the
    // list does not replace it.
    rows_ = &list_->dataSet();
    choice_ = std::make_unique<TemplateChoice>(databaseFSzablonyKontRejestru());
    // The register and its table are fixed here for the life of the window, so a later change of
    // the active register does not redirect an open window. Text that is not a number gives
    // register 0.
    register_ = core::g().ActiveRegister.trimmed().toInt();
    table_ = TemplateTableOf(databaseFSzablonyKontRejestru(), core::g().RegisterKind, register_);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::number(register_) + u' ' + core::RegisterName(register_), this), 1);
    btnTresc_ = widgets::button(this, QStringLiteral("TRESC"), "btnTresc");
    auto* btnNowy = widgets::button(this, QStringLiteral("Załóż nowy rekord"), "btnNowy");
    auto* btnKopiuj = widgets::button(this, QStringLiteral("Wkopiuj szablon z innego rejestru"), "btnKopiuj");
    auto* btnWykaz = widgets::button(this, QStringLiteral("Wykaz"), "btnWykaz");
    for (QPushButton* b : {btnTresc_, btnNowy, btnKopiuj, btnWykaz})
        top->addWidget(b);
    layout->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(rows_);
    grid_->view()->installEventFilter(this);
    layout->addWidget(grid_, 1);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("PanelEdycji"));
    auto* form = new QFormLayout(panel_);
    panelTitle_ = new QLabel(panel_);
    form->addRow(panelTitle_);
    lp_ = new QSpinBox(panel_);
    kolRej_ = new QSpinBox(panel_);
    // The default range of a QSpinBox is 0 to 99. Without a wider one, a row with LP 120 would
    // load as 99, and saving the panel would write 99 back.
    for (QSpinBox* s : {lp_, kolRej_})
        s->setRange(-32768, 32767);
    opis_ = new QLineEdit(panel_);
    kontoWn_ = new QLineEdit(panel_);
    kontoMa_ = new QLineEdit(panel_);
    edycja_ = new QLineEdit(panel_);
    edycja_->setMaxLength(1);
    // textEdited is emitted for typing but not for setText, so the handler does not trigger itself
    // and EditRow can fill the field without passing through it.
    connect(edycja_, &QLineEdit::textEdited, edycja_,
            [this](const QString& t) { edycja_->setText(t.toUpper()); });
    wzor_ = new QLineEdit(panel_);
    poleRej_ = new QLineEdit(panel_);
    form->addRow(QStringLiteral("LP"), lp_);
    form->addRow(QStringLiteral("KOL REJ"), kolRej_);
    form->addRow(QStringLiteral("OPIS"), opis_);
    // Each account field has its F5 button beside it, as the key does.
    for (const auto& [caption, field, name] :
         {std::tuple{"Konto WN", kontoWn_, "btnF5Wn"}, std::tuple{"Konto MA", kontoMa_, "btnF5Ma"}}) {
        // A plain local copy is needed because C++17 does not let a lambda capture a structured
        // binding.
        QLineEdit* edit = field;
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        auto* f5 = widgets::button(panel_, QStringLiteral("F5"), name);
        connect(f5, &QPushButton::clicked, this, [edit] { masterdata::ChooseAccountInEdit(edit); });
        row->addWidget(f5);
        form->addRow(QString::fromLatin1(caption), row);
    }
    form->addRow(QStringLiteral("Edycja"), edycja_);
    form->addRow(QStringLiteral("WZOR"), wzor_);
    form->addRow(QStringLiteral("POLE REJ"), poleRej_);
    auto* btnZapisz = widgets::button(panel_, QStringLiteral("&Zapisz"), "btnZapisz");
    auto* btnZamknij = widgets::button(panel_, QStringLiteral("&Zamknij"), "btnZamknij");
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(btnZapisz);
    panelButtons->addWidget(btnZamknij);
    form->addRow(panelButtons);
    // These are the panel fields whose F5, Enter and Escape go through eventFilter. A field added
    // to the panel needs an entry here to take part in that key handling.
    for (QWidget* w : std::initializer_list<QWidget*>{opis_, kontoWn_, kontoMa_, edycja_, wzor_, poleRej_})
        w->installEventFilter(this);
    panel_->hide();
    layout->addWidget(panel_);

    connect(btnTresc_, &QPushButton::clicked, this, &TfmSzablonyKontRejestru::ChooseCostText);
    connect(btnNowy, &QPushButton::clicked, this, &TfmSzablonyKontRejestru::NewRow);
    connect(btnKopiuj, &QPushButton::clicked, this, &TfmSzablonyKontRejestru::CopyFromRegister);
    connect(btnWykaz, &QPushButton::clicked, this, [] {
        core::g().TemplateNumber = 0;
        core::g().DictionaryTable = QStringLiteral("SLFVTRESC");
        core::OpenMenuWindow(QStringLiteral("TfmWykazGRupAso"));
    });
    connect(btnZapisz, &QPushButton::clicked, this, &TfmSzablonyKontRejestru::SaveRow);
    connect(btnZamknij, &QPushButton::clicked, panel_, &QWidget::hide);
}

// list_ is destroyed after this body but before the child widgets, which go with the QWidget base.
// The grid is detached first so that it does not outlive the data set it points to.
TfmSzablonyKontRejestru::~TfmSzablonyKontRejestru() {
    grid_->setDataSet(nullptr);
}

data::DataSet& TfmSzablonyKontRejestru::rows() {
    return *rows_;
}

TfmSzablonyKontRejestru* TfmSzablonyKontRejestru::Pokaz() {
    return theTfmSzablonyKontRejestru().show([] { return new TfmSzablonyKontRejestru; });
}

// Shows the variant in key_ afresh. It also closes choice_, so callers must have copied out
// whatever they need from a pick list. The columns are set again after each open, in this fixed
// order.
void TfmSzablonyKontRejestru::reopen() {
    choice_->Close();
    list_->Open(table_, key_);
    QList<widgets::GridColumn> cols;
    for (const char* f : {"LP", "OPIS", "KONTO_WN", "KONTO_MA", "EDYCJA", "KOL_REJ", "WZOR", "POLE_REJ"})
        cols << widgets::GridColumn(QString::fromLatin1(f));
    grid_->setColumns(cols);
}

void TfmSzablonyKontRejestru::ChooseCostText() {
    choice_->OpenCostTexts();
    data::DataSet& pick = choice_->dataSet();
    // A cancelled pick leaves key_, the rows and the button caption as they were.
    if (!ui::PickRecord(pick, QStringLiteral("Wybór treści kosztu"))) return;
    // The number and the trimmed text are passed as separate values, so they survive reopen()
    // closing the pick list they came from.
    OpenVariant(static_cast<int>(pick.value(QStringLiteral("ID_SZABLON")).toInt()),
                pick.value(QStringLiteral("TRESC")).toString().trimmed());
}

void TfmSzablonyKontRejestru::OpenVariant(int costTextId, const QString& text) {
    btnTresc_->setText(QString::number(costTextId) + u' ' + text);
    // key_ is switched before the rows are ensured, so the reopened list belongs to the new
    // variant even if making its rows failed.
    key_ = CostTextVariantKey(register_, costTextId);
    list_->Close();
    try {
        EnsureCostTextVariant(databaseFSzablonyKontRejestru(), table_, register_, key_);
    } catch (const std::exception& e) {
        // Only database errors are turned into a message; anything else leaves the method, and the
        // reopen below is then skipped.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    reopen();
}

// Copies the current row into the panel's widgets without putting the data set into edit state.
// Closing the panel by its button or Escape therefore only hides it: there is no pending edit to
// cancel.
void TfmSzablonyKontRejestru::EditRow() {
    if (key_ == 0 || rows_->isEmpty()) return;
    const auto text = [this](const char* f) {
        return rows_->value(QString::fromLatin1(f)).toString().trimmed();
    };
    panelTitle_->setText(text("OPIS"));
    lp_->setValue(static_cast<int>(rows_->value(QStringLiteral("LP")).toInt()));
    kolRej_->setValue(static_cast<int>(rows_->value(QStringLiteral("KOL_REJ")).toInt()));
    opis_->setText(text("OPIS"));
    kontoWn_->setText(text("KONTO_WN"));
    kontoMa_->setText(text("KONTO_MA"));
    edycja_->setText(text("EDYCJA"));
    wzor_->setText(text("WZOR"));
    poleRej_->setText(text("POLE_REJ"));
    panel_->show();
    opis_->setFocus();
}

void TfmSzablonyKontRejestru::SaveRow() {
    try {
        rows_->edit();
        rows_->setValue(QStringLiteral("KONTO_WN"), kontoWn_->text().trimmed());
        rows_->setValue(QStringLiteral("KONTO_MA"), kontoMa_->text().trimmed());
        rows_->setValue(QStringLiteral("OPIS"), opis_->text());
        rows_->setValue(QStringLiteral("WZOR"), wzor_->text());
        rows_->setValue(QStringLiteral("POLE_REJ"), poleRej_->text().trimmed());
        rows_->setValue(QStringLiteral("EDYCJA"), edycja_->text().trimmed());
        rows_->setValue(QStringLiteral("KOL_REJ"), kolRej_->value());
        rows_->setValue(QStringLiteral("LP"), lp_->value());
        rows_->post(); // written at once, in a save of its own
    } catch (const std::exception& e) {
        // A failure may come before or after the row entered edit state. Only a set that has left
        // Browse is cancelled, and the early return keeps the panel open with the typed values for
        // another try.
        if (rows_->state() != data::DataSet::State::Browse) rows_->cancel();
        core::interaction().message(core::ErrorText(e));
        return;
    }
    panel_->hide();
    grid_->view()->setFocus();
}

void TfmSzablonyKontRejestru::NewRow() {
    if (key_ == 0) return;
    list_->Close();
    // 0 stands for "no row added": it survives a failed append and keeps the last line from
    // searching for a row or opening the panel.
    int lp = 0;
    try {
        lp = AppendVariantRow(databaseFSzablonyKontRejestru(), table_, key_);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    reopen();
    // The list was closed and opened again, so the new row has to be found by the LP that the
    // append returned before its panel can open.
    if (lp != 0 && rows_->locate(QStringLiteral("LP"), {fb::Value(lp)})) EditRow();
}

void TfmSzablonyKontRejestru::CopyFromRegister() {
    if (key_ == 0) return;
    // The confirmation and both picks come before anything is closed or written, so giving up at
    // any of them leaves the variant untouched.
    if (!core::interaction().confirm(
            QStringLiteral("Wkleić do tego rejestru definicje z szablonu innego rejestru")))
        return;
    choice_->OpenOtherRegisters(core::g().RegisterKind, register_);
    data::DataSet& pick = choice_->dataSet();
    if (!ui::PickRecord(pick, QStringLiteral("Z którego rejestru wkopiować ?"))) return;
    // Both pick lists share one data set. The source register and its table must be read now,
    // because OpenCostTexts below replaces these rows with the cost texts.
    const int source = static_cast<int>(pick.value(QStringLiteral("REJ")).toInt());
    const QString sourceTable =
        TemplateTableFor(core::g().RegisterKind, pick.value(QStringLiteral("TYP")).toString());
    choice_->OpenCostTexts();
    if (!ui::PickRecord(pick, QStringLiteral("Wybór szablonu"))) return;
    const int id = static_cast<int>(pick.value(QStringLiteral("ID_SZABLON")).toInt());
    list_->Close();
    choice_->Close();
    try {
        // The target pair of table and key comes first, the source pair second; swapping them
        // would reverse the direction of the copy.
        CopyCostTextVariant(databaseFSzablonyKontRejestru(), table_, key_, sourceTable,
                            CostTextVariantKey(source, id));
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    reopen();
}

void TfmSzablonyKontRejestru::closeEvent(QCloseEvent* e) {
    list_->Close();
    choice_->Close();
    QWidget::closeEvent(e);
}

// Returning true consumes the key, so the widget does not also act on it; whatever is not handled
// here goes on to the base class.
bool TfmSzablonyKontRejestru::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (o == grid_->view() && enter) {
        EditRow();
        return true;
    }
    if (key == Qt::Key_F5 && (o == kontoWn_ || o == kontoMa_)) {
        masterdata::ChooseAccountInEdit(static_cast<QLineEdit*>(o));
        return true;
    }
    // The ancestor test limits Escape to fields inside the panel; pressed in the grid, it is
    // passed on.
    if (key == Qt::Key_Escape && panel_->isAncestorOf(qobject_cast<QWidget*>(o))) {
        panel_->hide();
        return true;
    }
    if (enter) {
        // Enter moves on to the debit account, then the credit one, then the save.
        if (o == opis_ || o == edycja_ || o == wzor_ || o == poleRej_) {
            kontoWn_->setFocus();
            return true;
        }
        if (o == kontoWn_) {
            kontoMa_->setFocus();
            return true;
        }
        if (o == kontoMa_) {
            // The save button is not kept as a member and is looked up by the name given in the
            // constructor. The result is used unchecked, so the two names must change together.
            panel_->findChild<QPushButton*>(QStringLiteral("btnZapisz"))->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace registers
