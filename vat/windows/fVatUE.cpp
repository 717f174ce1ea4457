/*
 * Computes the EU summary for a period over the chosen registers, then lets its rows be printed or
 * browsed. The print and browse buttons start disabled and are enabled at the end of Obliczenia.
 * The browsed rows belong to rows_, which this window owns and lends to the shared query viewer,
 * so the viewer has to be closed before those rows are reopened or destroyed. The services
 * register text is read from the parameters on opening and written back on closing.
 */
#include "vat/windows/fVatUE.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"
#include "vat/declarations/EuSummary.h"
#include "vat/windows/fPlatnik.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace vat {

namespace {

core::SingleWindow<TfmVatUE>& theTfmVatUE() {
    static core::SingleWindow<TfmVatUE> w;
    return w;
}

// The constructor reads and closeEvent writes under this one key, both in the global scope;
// changing it would lose the stored value.
const QString kServicesRegister = QStringLiteral("RejUslugVATUE");

} // namespace

TfmVatUE* TfmVatUE::pokaz() {
    return theTfmVatUE().show([] { return new TfmVatUE; });
}

TfmVatUE* TfmVatUE::instance() {
    return theTfmVatUE().instance();
}

TfmVatUE::TfmVatUE() {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmVatUE"));
    setWindowTitle(QStringLiteral("INFORMACJA VAT-UE      ") + core::ParamStore().CompanyName());
    auto* root = new QVBoxLayout(this);
    auto* period = new QGroupBox(QStringLiteral("Wydruk za okres"), this);
    auto* pl = new QHBoxLayout(period);
    d1Fa_ = widgets::dateEdit(period, "d1Fa");
    d2Fa_ = widgets::dateEdit(period, "d2Fa");
    pl->addWidget(d1Fa_);
    pl->addWidget(d2Fa_);
    root->addWidget(period);
    auto* form = new QFormLayout;
    edDataInfo_ = widgets::dateEdit(this, "edDataInfo");
    form->addRow(QStringLiteral("Data wypełnienia informacji"), edDataInfo_);
    edit1_ = widgets::lineEdit(this, QString(), "Edit1");
    edit1_->setToolTip(QStringLiteral("rejestr uslug"));
    form->addRow(QStringLiteral("Rejestr usług"), edit1_);
    root->addLayout(form);
    QPushButton* compute = widgets::button(this, QStringLiteral("Obliczenia"), "btnObliczenia");
    print_ = widgets::button(this, QStringLiteral("Wy&druk deklaracji"), "btnWydruk");
    view_ = widgets::button(this, QStringLiteral("Przeglądanie danych"), "btnPrzeglad");
    QPushButton* payer = widgets::button(this, QStringLiteral("Dane platnika"), "btnPlatnik");
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    // Obliczenia enables both once it runs through. The slots behind them make no such test
    // themselves, and a later cancelled or failed run leaves the buttons as they were.
    print_->setEnabled(false);
    view_->setEnabled(false);
    root->addLayout(widgets::buttonRow({compute, print_, view_}));
    root->addLayout(widgets::buttonRow({payer, close}));
    connect(compute, &QPushButton::clicked, this, &TfmVatUE::Obliczenia);
    connect(print_, &QPushButton::clicked, this, &TfmVatUE::WydrukDeklaracji);
    connect(view_, &QPushButton::clicked, this, &TfmVatUE::PrzegladanieDanych);
    connect(payer, &QPushButton::clicked, this, [] { TfmPlatnik::Pokaz(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Esc leaves the window from any of its fields, as "&Wyjscie" does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // This context limits Esc to focus inside this widget. Qt's default would react in the whole
    // top-level window, should this widget be embedded in one.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, close, &QPushButton::click);

    d1Fa_->setDate(core::PeriodFirstDate(core::g().ActiveMonth));
    d2Fa_->setDate(core::PeriodLastDate(core::g().ActiveMonth));
    edDataInfo_->setDate(QDate::currentDate());
    edit1_->setText(core::ParamStore().ReadString(kServicesRegister, QString(), core::ScopeGlobal));
}

TfmVatUE::~TfmVatUE() {
    theTfmVatUE().forget(this);
}

void TfmVatUE::closeEvent(QCloseEvent* e) {
    try {
        // The text is stored as typed, without the check that Obliczenia makes. A database error
        // is shown and the closing goes on.
        core::ParamStore().WriteValue(kServicesRegister, edit1_->text(), core::KindString, core::ScopeGlobal);
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
    }
    // The viewer shows this window's rows: it goes with them.
    if (ui::TfmViewQuery* viewer = ui::TfmViewQuery::instance();
        viewer && rows_ && &viewer->query() == &rows_->dataSet())
        viewer->close();
    // This comes last: after an accepted close Qt deletes the window and rows_ with it, so the
    // viewer must have let go of the dataset by now.
    QWidget::closeEvent(e);
}

// Each early return leaves the two result buttons untouched; only the path to the last lines
// enables them.
void TfmVatUE::Obliczenia() {
    using namespace declarations;
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    EuSummaryRequest r = EuSummaryRequestFor(d1Fa_->date(), d2Fa_->date(), edit1_->text());
    try {
        // Called just for the exception it throws on an unusable text; its result is dropped. The
        // handler below then puts the focus back into the field.
        ServicesRegisterOf(r.servicesRegister); // refused before the choice
        RegisterList list(db, EuSummaryRegisterCondition());
        core::dmBazaFB().ChosenValues.clear();
        if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                 QStringLiteral("REJ")))
            return;
        // The list is asked to match the chosen values with its registers, so it has to be still
        // alive here, after the choice window has closed.
        r.registers = list.chosen(core::dmBazaFB().ChosenValues);
        if (r.registers.empty()) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Outcome outcome = ComputeEuSummary(db, r);
        QApplication::restoreOverrideCursor();
        // Busy is the one outcome that stops here; the others go on to enable the buttons.
        if (outcome == Outcome::Busy) {
            core::interaction().message(BusyText(), QString(), core::MsgIcon::Warning);
            return;
        }
    } catch (const BadServicesRegister&) {
        core::interaction().message(BadServicesRegisterText(), QString(), core::MsgIcon::Warning);
        edit1_->setFocus();
        return;
    } catch (const std::exception& e) {
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    print_->setEnabled(true);
    view_->setEnabled(true);
}

void TfmVatUE::WydrukDeklaracji() {
    try {
        // The period is taken from the fields at the moment of the click, and no registers are
        // asked for: that choice belongs to Obliczenia.
        declarations::PrintEuSummary(core::dmBazaFB().IBDatabaseZORV(), d1Fa_->date(), d2Fa_->date());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

void TfmVatUE::PrzegladanieDanych() {
    // The viewer is a single window that may be showing someone else's query. Comparing the
    // dataset addresses closes it only when it shows this window's rows, before open() renews them
    // underneath it.
    if (ui::TfmViewQuery* open = ui::TfmViewQuery::instance();
        open && rows_ && &open->query() == &rows_->dataSet())
        open->close();
    try {
        // Created on first use and then kept, so the dataset keeps its address, on which the
        // comparisons here and in closeEvent rely.
        if (!rows_) rows_ = std::make_unique<declarations::EuSummaryView>(core::dmBazaFB().IBDatabaseZORV());
        rows_->open();
        // The field is hidden, not removed from the rows. If the lookup finds nothing, the columns
        // stay as they are.
        if (data::Field* f = rows_->dataSet().findField(QStringLiteral("NGRUPA"))) f->visible = false;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    core::Globals& g = core::g();
    // These globals are set before Pokaz, so that they are in place while the viewer opens; on a
    // database error the method has returned and they stay unchanged.
    g.FormCommand = QStringLiteral("VATUE");
    g.InfoMessage = declarations::EuSummaryViewerTitle();
    g.RangeDateFrom = d1Fa_->date();
    g.RangeDateTo = d2Fa_->date();
    ui::TfmViewQuery::Pokaz(rows_->dataSet());
}

} // namespace vat
