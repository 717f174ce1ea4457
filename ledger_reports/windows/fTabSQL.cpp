/*
 * Lists the stored SQL definitions, edits them in a panel and runs one into a second grid. The
 * definitions live in a data set shared through dmFBDane, and the panel's fields are plain copies:
 * showEdits fills them once the set is in edit or insert state, and PostEdits writes them back.
 * Results belong to the window's own result_. Closing the window cancels an unfinished edit,
 * closes the shared set and commits its transaction.
 */
#include "ledger_reports/windows/fTabSQL.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "ledger_reports/browsers/BrowserList.h"
#include "ledger_reports/browsers/TurnoverDefinitions.h"
#include "ledger_reports/windows/ShownErrors.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fWybZListy.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger_reports {

namespace {

// The holder is a function-local static, so it is built on first use and then serves showing,
// looking up and forgetting the window alike.
core::SingleWindow<TfmTabSQL>& theTfmTabSQL() {
    static core::SingleWindow<TfmTabSQL> w({.escapeCloses = true});
    return w;
}

data::DataSet& definitions() {
    return core::dmFBDane().tblDefSQL();
}

} // namespace

TfmTabSQL::TfmTabSQL(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmTabSQL"));
    setWindowTitle(QStringLiteral("Wykaz definicji SQL"));
    // Must exist before gridWynik is attached to its data set further down.
    result_ = std::make_unique<BrowserList>(core::dmBazaFB().IBDatabaseZORV());

    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("LISTA DEFINICJI SQL"), this));
    v->addWidget(new QLabel(QStringLiteral("ENTER - popraw    INS - nowy rekord    DEL - Skasuj"), this));
    grid = new widgets::DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    grid->setDataSet(&definitions());
    grid->setColumns({widgets::GridColumn(QStringLiteral("LP")),
                      widgets::GridColumn(QStringLiteral("OPIS"), QStringLiteral("TYTUL RAPORTU"))});
    // Keys go to the inner view, not to the DBGrid wrapper, so the filter is installed there.
    grid->view()->installEventFilter(this);
    v->addWidget(grid, 1);

    pnEdycja = new QGroupBox(this);
    pnEdycja->setObjectName(QStringLiteral("pnEdycja"));
    auto* form = new QFormLayout(pnEdycja);
    edLP = new QLineEdit(pnEdycja);
    edLP->installEventFilter(this);
    edOpis = new QLineEdit(pnEdycja);
    edOpis->setMaxLength(30);
    edSortowanie = new QLineEdit(pnEdycja);
    edSortowanie->setMaxLength(250);
    memoWarunek = new QPlainTextEdit(pnEdycja);
    form->addRow(QStringLiteral("LP"), edLP);
    form->addRow(QStringLiteral("Tytul raportu"), edOpis);
    form->addRow(QStringLiteral("Sortowanie"), edSortowanie);
    form->addRow(QStringLiteral("Zakres wyboru kont"), memoWarunek);
    auto* buttons = new QHBoxLayout;
    auto* ok = widgets::button(pnEdycja, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    connect(ok, &QPushButton::clicked, this, &TfmTabSQL::PostEdits);
    auto* cancel = widgets::button(pnEdycja, QStringLiteral("Anuluj"), "btnAnuluj");
    connect(cancel, &QPushButton::clicked, this, &TfmTabSQL::CancelEdits);
    auto* copy = widgets::button(pnEdycja, QStringLiteral("Przepisz konta z listy"), "btnPrzepisz");
    connect(copy, &QPushButton::clicked, this, &TfmTabSQL::CopyAccountsFromList);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(copy);
    form->addRow(buttons);
    pnEdycja->hide();
    v->addWidget(pnEdycja);

    pnWynik = new QGroupBox(this);
    pnWynik->setObjectName(QStringLiteral("pnWynik"));
    auto* rv = new QVBoxLayout(pnWynik);
    gridWynik = new widgets::DBGrid(pnWynik);
    gridWynik->setReadOnly(true);
    gridWynik->setDataSet(&result_->dataSet());
    rv->addWidget(gridWynik, 1);
    auto* closeResult = widgets::button(pnWynik, QStringLiteral("Zamknij"), "btnZamknijWynik");
    connect(closeResult, &QPushButton::clicked, this, &TfmTabSQL::CloseResult);
    rv->addWidget(closeResult);
    pnWynik->hide();
    v->addWidget(pnWynik, 1);

    auto* bottom = new QHBoxLayout;
    auto* run = widgets::button(this, QStringLiteral("Uruchom SQL"), "btnUruchom");
    connect(run, &QPushButton::clicked, this, &TfmTabSQL::RunCurrent);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(run);
    bottom->addStretch();
    bottom->addWidget(exit);
    v->addLayout(bottom);

    // The set may already be open, and is then left alone. If opening fails the window still
    // appears, and the methods that use the set check active() before touching it.
    ShowingErrors([] {
        if (!definitions().active()) definitions().open();
    });
}

// closeEvent forgets the window as well; this covers a window destroyed without being closed.
TfmTabSQL::~TfmTabSQL() {
    theTfmTabSQL().forget(this);
}

TfmTabSQL* TfmTabSQL::Pokaz() {
    return theTfmTabSQL().show([] { return new TfmTabSQL; });
}

TfmTabSQL* TfmTabSQL::instance() {
    return theTfmTabSQL().instance();
}

void TfmTabSQL::showEdits() {
    data::DataSet& ds = definitions();
    const fb::Value lp = ds.value(QStringLiteral("LP"));
    // A null LP is shown as an empty field instead of 0, matching PostEdits, which stores an empty
    // field as null.
    edLP->setText(lp.isNull() ? QString() : QString::number(lp.toInt()));
    edOpis->setText(ds.value(QStringLiteral("OPIS")).toString().trimmed());
    edSortowanie->setText(ds.value(QStringLiteral("KLUCZ_ORDER")).toString().trimmed());
    // The condition is shown exactly as stored, whereas the title and sort key are trimmed.
    memoWarunek->setPlainText(ds.value(QStringLiteral("WARUNEK")).toString());
    pnEdycja->show();
    edLP->setFocus();
}

void TfmTabSQL::EditCurrent() {
    data::DataSet& ds = definitions();
    // A negative record number means there is no current row, as in an empty list.
    if (!ds.active() || ds.recNo() < 0) return;
    // The panel appears only once the set has really entered edit state, so a refused edit never
    // leaves fields open with nothing to post to.
    if (ShowingErrors([&] { ds.edit(); })) showEdits();
}

void TfmTabSQL::AppendNew() {
    data::DataSet& ds = definitions();
    // No current row is needed here, so the first definition can be added to an empty list.
    if (!ds.active()) return;
    if (ShowingErrors([&] { ds.append(); })) showEdits();
}

void TfmTabSQL::DeleteCurrent() {
    data::DataSet& ds = definitions();
    if (!ds.active() || ds.recNo() < 0) return;
    ShowingErrors([&] { ds.remove(); });
}

// Returns true only when the record was posted. With no edit or insert under way it merely hides
// the panel and returns false.
bool TfmTabSQL::PostEdits() {
    data::DataSet& ds = definitions();
    if (ds.state() != data::DataSet::State::Edit && ds.state() != data::DataSet::State::Insert) {
        pnEdycja->hide();
        return false;
    }
    const bool posted = ShowingErrors([&] {
        bool number = false;
        const int lp = edLP->text().trimmed().toInt(&number);
        // Text that is not a whole number is stored as null: "12" gives 12, while "" and "1a" give
        // null.
        ds.setValue(QStringLiteral("LP"), number ? fb::Value(lp) : fb::Value());
        ds.setValue(QStringLiteral("OPIS"), edOpis->text());
        ds.setValue(QStringLiteral("KLUCZ_ORDER"), edSortowanie->text());
        ds.setValue(QStringLiteral("WARUNEK"), memoWarunek->toPlainText());
        ds.post();
    });
    // After an error the panel stays open with the typed texts, so they can be corrected and
    // confirmed again.
    if (posted) {
        pnEdycja->hide();
        grid->setFocus();
    }
    return posted;
}

void TfmTabSQL::CancelEdits() {
    data::DataSet& ds = definitions();
    // Cancelling applies only to a pending edit or insert; in other states the panel is just
    // hidden.
    if (ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert) ds.cancel();
    pnEdycja->hide();
    grid->setFocus();
}

void TfmTabSQL::CopyAccountsFromList() {
    // Decides which form of condition is built from the ticks: true only when the current row's
    // RODZAJ, trimmed, is "S". Without a current row it is false.
    const bool synthetic = definitions().active() && definitions().recNo() >= 0 &&
                           definitions().value(QStringLiteral("RODZAJ")).toString().trimmed() == u"S";
    ShowingErrors([&] {
        core::g().InfoMessage = QStringLiteral("Dokonaj wyboru kont");
        AccountTickList ticks(core::dmBazaFB().IBDatabaseZORV());
        ui::TfmWybZListy dlg(ticks.dataSet());
        if (core::interaction().execModal(dlg) != QDialog::Accepted) {
            // Leaving the list without accepting gives up the ticks and keeps the condition text
            // as it was.
            ticks.Abandon();
            return;
        }
        const auto condition = ticks.TickedCondition(synthetic);
        // No ticked account yields no condition, and the memo again keeps its text.
        if (!condition) {
            core::interaction().message(QStringLiteral("Nie wybrano żadnego konta"));
            return;
        }
        // Replaces the whole text instead of adding to it. The definition itself changes only when
        // PostEdits writes the memo back.
        memoWarunek->setPlainText(*condition);
    });
}

bool TfmTabSQL::RunCurrent() {
    data::DataSet& ds = definitions();
    if (!ds.active() || ds.recNo() < 0) return false;
    pnWynik->show();
    // The definition is taken from the data set's row, not from the panel, so texts typed but not
    // yet confirmed do not take part. The result panel is already visible and stays so even when
    // the run returns false.
    return RunTurnoverDefinition(*result_, DefinitionOfRow(ds));
}

void TfmTabSQL::CloseResult() {
    result_->Close();
    pnWynik->hide();
}

// Returning true consumes the key, so the view or field does not also react to it in its own way.
bool TfmTabSQL::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (watched == grid->view()) {
            switch (key) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                EditCurrent();
                return true;
            case Qt::Key_Insert:
                AppendNew();
                return true;
            case Qt::Key_Delete:
                DeleteCurrent();
                return true;
            case Qt::Key_Escape:
                close();
                return true;
            default:
                break;
            }
        }
        // Escape in the LP field confirms the edits instead of dropping them, and is consumed so
        // that it does not go on to close the window.
        if (watched == edLP && key == Qt::Key_Escape) {
            PostEdits();
            return true;
        }
    }
    // Going back to the list hides the panel only; the state of the data set is not changed here.
    if (watched == grid->view() && e->type() == QEvent::FocusIn && pnEdycja->isVisible()) pnEdycja->hide();
    return QWidget::eventFilter(watched, e);
}

void TfmTabSQL::closeEvent(QCloseEvent* e) {
    data::DataSet& ds = definitions();
    ShowingErrors([&] {
        // A pending edit is cancelled before the set is closed, and the commit comes last. The
        // transaction pointer may be null, hence the double check. An error reported here does not
        // stop the window from closing.
        if (ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert)
            ds.cancel();
        ds.close();
        if (ds.transaction() && ds.transaction()->active()) ds.transaction()->commit();
    });
    result_->Close();
    // From here on instance() must not hand out a window that is going away.
    theTfmTabSQL().forget(this);
    QWidget::closeEvent(e);
}

} // namespace ledger_reports
