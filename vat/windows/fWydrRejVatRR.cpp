/*
 * Prints the register of VAT RR invoices for a period, with the registers and optionally the
 * payment forms picked from lists at print time. The button handler collects the choices into
 * RrChoices, calls chooseKeys once or twice and passes the result to the printout. An empty choice
 * of registers ends the run quietly, and database errors are shown as a message.
 */
#include "vat/windows/fWydrRejVatRR.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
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
#include "vat/rr/RrRegister.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vat {

namespace {

core::SingleWindow<TfmWydrRejVatRR>& theTfmWydrRejVatRR() {
    static core::SingleWindow<TfmWydrRejVatRR> w;
    return w;
}

// The keys chosen in the multi-choice list over the dataset; empty when none or cancelled.
QList<int> chooseKeys(fb::Database& db, const QString& caption, const QString& field,
                      void (*setUp)(data::DataSet&)) {
    // Opens a short read-only transaction for one list. setUp receives a dataset already bound to
    // the database and that transaction, so it only has to prepare the query.
    core::TdmBazaFB& dm = core::dmBazaFB();
    // Declared before the dataset, so that the dataset is destroyed first, while its transaction
    // still exists.
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet list;
    list.setDatabase(&db, &tr);
    setUp(list);
    core::g().InfoMessage = caption;
    // The chosen values are shared with other choice lists: cleared here against leftovers, and
    // again below so that the next reader does not meet these.
    dm.ChosenValues.clear();
    // Stays empty unless the list is accepted. Each value is trimmed before the conversion, so "
    // 12 " gives 12; a text that is no number would give 0.
    QList<int> keys;
    if (ui::ChooseManyUnder(list, caption, field))
        for (const QString& v : dm.ChosenValues)
            keys << v.trimmed().toInt();
    dm.ChosenValues.clear();
    return keys;
}

} // namespace

TfmWydrRejVatRR* TfmWydrRejVatRR::Pokaz() {
    return theTfmWydrRejVatRR().show([] { return new TfmWydrRejVatRR; });
}

TfmWydrRejVatRR* TfmWydrRejVatRR::instance() {
    return theTfmWydrRejVatRR().instance();
}

TfmWydrRejVatRR::TfmWydrRejVatRR() {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fmWydrRejVatRR"));
    setWindowTitle(QStringLiteral("Wydruk rejestru faktur VAT RR"));
    auto* root = new QVBoxLayout(this);
    auto* period = new QGroupBox(QStringLiteral("Faktury Vat z okresu"), this);
    auto* pl = new QHBoxLayout(period);
    dateEdit1_ = widgets::dateEdit(period, "DateEdit1");
    dateEdit2_ = widgets::dateEdit(period, "DateEdit2");
    const QString month = core::ParamStore().ActiveMonth();
    dateEdit1_->setDate(core::PeriodFirstDate(month));
    dateEdit2_->setDate(core::PeriodLastDate(month));
    pl->addWidget(dateEdit1_);
    pl->addWidget(dateEdit2_);
    root->addWidget(period);
    // The index of the button is cast to RrDateKind when printing, so these captions have to stay
    // in the order of its enumerators.
    rgData_ = widgets::radioBox(this, QString(), "RgJakaData",
                                {QStringLiteral("Wg terminu zapłaty"), QStringLiteral("Wg daty wpływu"),
                                 QStringLiteral("Wg daty zapłaty")});
    root->addWidget(widgets::boxOf(rgData_));
    rgFormy_ = widgets::radioBox(this, QStringLiteral("Formy zapłaty"), "RgFormy",
                                 {QStringLiteral("Wszystkie"), QStringLiteral("Wybrane z tabeli")});
    root->addWidget(widgets::boxOf(rgFormy_));
    print_ = widgets::button(this, QStringLiteral("Wydruk"), "BtnPrzygotuj");
    close_ = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn2");
    root->addLayout(widgets::buttonRow({print_, close_}));
    connect(print_, &QPushButton::clicked, this, [this] { BtnPrzygotujClick(); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
}

TfmWydrRejVatRR::~TfmWydrRejVatRR() {
    // Takes the window out of the holder, which would otherwise return a dangling pointer.
    theTfmWydrRejVatRR().forget(this);
}

void TfmWydrRejVatRR::BtnPrzygotujClick() {
    RrChoices c;
    c.from = dateEdit1_->date();
    c.to = dateEdit2_->date();
    c.by = static_cast<RrDateKind>(widgets::checkedIndex(rgData_));
    c.companyName = core::ParamStore().CompanyName();
    try {
        fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
        c.registers = chooseKeys(db, QStringLiteral("Dokonaj wyboru rejestrów"), QStringLiteral("REJ"),
                                 &SetUpRrRegisterList);
        if (c.registers.isEmpty()) return;
        // With all forms wanted no second list appears and paymentForms stays empty.
        if (widgets::checkedIndex(rgFormy_) == 1)
            c.paymentForms = chooseKeys(db, QStringLiteral("Dokonaj wyboru formy zapłaty"),
                                        QStringLiteral("JAKPLACI"), &SetUpPaymentFormList);
        // Created after both choices, so that the lists are used with the normal cursor; its scope
        // ends on an exception too.
        core::WaitCursor wait;
        RrRegisterPrintout printout(db, c);
        printout.Run();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

} // namespace vat
