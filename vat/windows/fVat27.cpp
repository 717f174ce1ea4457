/*
 * Gathers a period, the personal data and a few options in a single window and turns them into
 * computed work tables and a printed form. Both action buttons go through Oblicz, which lets the
 * user pick registers, runs the computation and returns the number of sets; only a positive count
 * leads on to the success message or the printout. The personal fields are loaded by the
 * constructor and stored when the window closes. Database errors end as messages, other exceptions
 * are rethrown.
 */
#include "vat/windows/fVat27.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fNewWybZlisty.h"
#include "vat/declarations/Vat27.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vat {

namespace {

// The holder is a function-local static, built on the first call, so it does not depend on the
// initialization order of other globals.
core::SingleWindow<TfmVat27>& theTfmVat27() {
    static core::SingleWindow<TfmVat27> w;
    return w;
}

} // namespace

TfmVat27* TfmVat27::Pokaz() {
    return theTfmVat27().show([] { return new TfmVat27; });
}

TfmVat27* TfmVat27::instance() {
    return theTfmVat27().instance();
}

TfmVat27::TfmVat27() {
    // Qt deletes the window after an accepted close, so a pointer obtained from instance() must
    // not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmVat27"));
    setWindowTitle(QStringLiteral("Vat 27"));
    auto* root = new QVBoxLayout(this);
    auto* period = new QGroupBox(QStringLiteral("Deklaracja z okres"), this);
    auto* pl = new QHBoxLayout(period);
    d1Fa_ = widgets::dateEdit(period, "d1Fa");
    d2Fa_ = widgets::dateEdit(period, "d2Fa");
    pl->addWidget(d1Fa_);
    pl->addWidget(d2Fa_);
    root->addWidget(period);
    auto* form = new QFormLayout;
    edDataInfo_ = widgets::dateEdit(this, "edDataInfo");
    form->addRow(QStringLiteral("Data wypełnienia informacji"), edDataInfo_);
    edit1_ = widgets::lineEdit(this, QString(), "edit1");
    edit2_ = widgets::lineEdit(this, QString(), "edit2");
    edit3_ = widgets::lineEdit(this, QString(), "edit3");
    edUS_ = widgets::lineEdit(this, QString(), "edUS");
    form->addRow(QStringLiteral("Imię"), edit1_);
    form->addRow(QStringLiteral("Nazwisko"), edit2_);
    form->addRow(QStringLiteral("Telefon"), edit3_);
    form->addRow(QStringLiteral("Urząd skarbowy"), edUS_);
    root->addLayout(form);
    // The position of a caption is its value: WydrukDeklaracji takes index 1 here as quarterly and
    // index 1 of the next group as a correction. Reordering the captions would change the printed
    // form.
    rgMc_ = widgets::radioBox(this, QStringLiteral("Deklaracja"), "RgMc",
                              {QStringLiteral("Miesięczna"), QStringLiteral("Kwartalna")}, 0, Qt::Horizontal);
    rg1_ = widgets::radioBox(this, QString(), "RG1",
                             {QStringLiteral("Złożenie deklaracji"), QStringLiteral("Korekta deklaracji")}, 0,
                             Qt::Horizontal);
    rgWgDaty_ = widgets::radioBox(this, QStringLiteral("Wg jakiej daty wybrac faktury"), "RgWgDaty",
                                  {QStringLiteral("Wg daty faktury "), QStringLiteral("Wg daty POP")}, 0,
                                  Qt::Horizontal);
    root->addWidget(widgets::boxOf(rgMc_));
    root->addWidget(widgets::boxOf(rg1_));
    root->addWidget(widgets::boxOf(rgWgDaty_));
    QPushButton* print = widgets::button(this, QStringLiteral("Wy&druk deklaracji"), "btnWydruk");
    QPushButton* xml = widgets::button(this, QStringLiteral("Przygotuj do XML"), "btnXml");
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    root->addLayout(widgets::buttonRow({print, xml, close}));
    connect(print, &QPushButton::clicked, this, &TfmVat27::WydrukDeklaracji);
    connect(xml, &QPushButton::clicked, this, &TfmVat27::PrzygotujDoXml);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    d1Fa_->setDate(core::PeriodFirstDate(core::g().ActiveMonth));
    d2Fa_->setDate(core::PeriodLastDate(core::g().ActiveMonth));
    edDataInfo_->setDate(QDate::currentDate());
    // The read comes before the first setText, so a database error leaves all four fields empty.
    // It is caught here because an exception leaving the constructor would mean no window at all.
    try {
        const declarations::Vat27Person p = declarations::ReadVat27Person();
        edit1_->setText(p.imie);
        edit2_->setText(p.nazwisko);
        edit3_->setText(p.telefon);
        edUS_->setText(p.urzad);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

TfmVat27::~TfmVat27() {
    // Without this the holder would go on handing out a pointer to a destroyed window.
    theTfmVat27().forget(this);
}

void TfmVat27::closeEvent(QCloseEvent* e) {
    try {
        // The values are positional: first name, surname, telephone, tax office. WydrukDeklaracji
        // fills its person in the same order, so a change has to be made in both places.
        declarations::WriteVat27Person({edit1_->text(), edit2_->text(), edit3_->text(), edUS_->text()});
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        // A failed save is reported but does not keep the window open: the base closeEvent still
        // runs afterwards.
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
    }
    QWidget::closeEvent(e);
}

// Returns 0 for a cancelled or empty choice, for a busy or empty computation and for a database
// error, so callers need only test for a positive count. The last three have already shown their
// message by then.
int TfmVat27::Oblicz() {
    using namespace declarations;
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    Vat27Request r;
    r.from = d1Fa_->date();
    r.to = d2Fa_->date();
    r.byPopDate = widgets::checkedIndex(rgWgDaty_) == 1;
    try {
        RegisterList list(db, ReverseChargeRegisterCondition());
        // ChosenValues is shared by the choice lists of the program and carries the result back,
        // so leftovers of an earlier choice have to go first.
        core::dmBazaFB().ChosenValues.clear();
        if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                 QStringLiteral("REJ")))
            return 0;
        for (const ChosenRegister& c : list.chosen(core::dmBazaFB().ChosenValues))
            r.registers.push_back(c.rej);
        if (r.registers.empty()) return 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Vat27Result result = ComputeVat27(db, r);
        // Restored before the outcome is examined, so that the messages below do not appear under
        // the wait cursor.
        QApplication::restoreOverrideCursor();
        switch (result.outcome) {
        case Outcome::Busy:
            core::interaction().message(BusyText(), QString(), core::MsgIcon::Warning);
            return 0;
        case Outcome::NoData:
            core::interaction().message(NoDataText());
            return 0;
        case Outcome::Done:
            break;
        }
        return result.sets;
    } catch (const std::exception& e) {
        // An exception from the computation skips the restore above. The test is needed because
        // the exception may also come from the register list, before the cursor was set.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return 0;
    }
}

void TfmVat27::PrzygotujDoXml() {
    // Nothing is said for 0, because Oblicz has already reported the reason or the user cancelled.
    if (Oblicz() > 0) core::interaction().message(declarations::TablesMadeText());
}

void TfmVat27::WydrukDeklaracji() {
    // The computation is repeated for each printout, with a new choice of registers, and the form
    // is filled from the fields only after it has succeeded.
    const int sets = Oblicz();
    if (sets <= 0) return;
    declarations::Vat27FormRequest r;
    r.from = d1Fa_->date();
    r.to = d2Fa_->date();
    r.filled = edDataInfo_->date();
    r.quarterly = widgets::checkedIndex(rgMc_) == 1;
    r.correction = widgets::checkedIndex(rg1_) == 1;
    r.person = {edit1_->text(), edit2_->text(), edit3_->text(), edUS_->text()};
    r.sets = sets;
    try {
        r.companyName = core::ParamStore().CompanyName();
        r.companyNip = core::ParamStore().CompanyNip();
        declarations::PrintVat27(core::dmBazaFB().IBDatabaseZORV(), r);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

} // namespace vat
