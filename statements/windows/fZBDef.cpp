/*
 * Adds the printout's title, its column heading and, for other reports, a choice of period to the
 * rows window it derives from. The constructor reads AnalysisKind once, so the global has to be
 * set before the window is made: "I" gives an other report, anything else the balance. Fields,
 * default texts and request() all follow that one decision. The defaults can be edited, and
 * request() reads the fields as they stand when it is called.
 */
#include "statements/windows/fZBDef.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/MainFrame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace statements {

namespace {

core::SingleWindow<TfmZBDef>& theTfmZBDef() {
    static core::SingleWindow<TfmZBDef> w;
    return w;
}

} // namespace

TfmZBDef* TfmZBDef::Pokaz(int definition) {
    return theTfmZBDef().show([definition] { return new TfmZBDef(definition); });
}

TfmZBDef::TfmZBDef(int definition, QWidget* parent)
    : OlderRowsWindow(older::DefinitionSet::Balance, definition, parent),
      otherReport_(core::g().AnalysisKind == u"I") {
    setObjectName(QStringLiteral("TfmZBDef"));
    setWindowTitle(core::ActiveMonthCaption() +
                   (otherReport_ ? QStringLiteral("Inne raporty")
                                 : QStringLiteral("Definiowanie wydruku zestawienia bilansu")));
    auto* form = new QFormLayout;
    top()->addLayout(form);
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("edTytul"));
    form->addRow(QStringLiteral("Tytuł wydruku"), title_);
    caption_ = new QLineEdit(this);
    caption_->setObjectName(QStringLiteral("edKolumna"));
    form->addRow(QStringLiteral("Nagłówek kolumny"), caption_);
    const QString date = core::FormatDateDMY(core::PeriodLastDate(core::g().ActiveMonth));
    if (otherReport_) {
        // ActiveMonth holds month and year without a separator, so "032024" is shown as "03.2024".
        // The name comes from the current row of tblLRBIL, which has to stand on this report when
        // the window is made.
        const QString month = core::g().ActiveMonth;
        title_->setText(older::dmWydruki().tblLRBIL().value(QStringLiteral("NAZWA")).toString().trimmed() +
                        QStringLiteral("  - MC:") + month.mid(0, 2) + u'.' + month.mid(2, 4));
        caption_->setText(QStringLiteral("WARTOSC"));
        period_ = new QComboBox(this);
        period_->setObjectName(QStringLiteral("cbZaOkres"));
        period_->addItems({QStringLiteral("Narastająco"), QStringLiteral("Aktywny MC")});
        form->addRow(QStringLiteral("Za okres"), period_);
    } else {
        title_->setText(QStringLiteral("BILANS SPORZĄDZONY NA DZIEŃ ") + date);
        caption_->setText(QStringLiteral("Stan na ") + date);
    }
}

TfmZBDef::~TfmZBDef() = default;

older::TdmWydruki::OlderRequest TfmZBDef::request() const {
    older::TdmWydruki::OlderRequest r;
    r.kind = otherReport_ ? older::OlderStatement::OtherReport : older::OlderStatement::Balance;
    r.definition = definition();
    // The balance has no period box, so the null test comes first and leads to the year to date.
    // Index 1 is "Aktywny MC", the second item added in the constructor; a new order there has to
    // be followed here.
    r.period = period_ && period_->currentIndex() == 1 ? older::ReportPeriod::ActiveMonth
                                                       : older::ReportPeriod::YearToDate;
    r.title = title_->text();
    r.valueCaption = caption_->text();
    return r;
}

} // namespace statements
