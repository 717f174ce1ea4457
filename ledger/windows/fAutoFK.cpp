/*
 * Lets the user pick an automat type, compute its rules and send the outcome to the ledger. Moving
 * through the type list runs typeChanged, which reloads the rules and proposes a document number
 * and first line. Wykonaj fills rows_ and copies it into the result_ set behind the grid;
 * Zaksieguj posts rows_, so it needs a computation first, whereas KsiegujWedlugProcedury passes on
 * only the request. request() gathers type, period and numbers at the moment of the click.
 */
#include "ledger/windows/fAutoFK.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/writer/dZapis.h"
#include "ledger/automat/AutomatLists.h"
#include "ledger/windows/AutomatWindowParts.h"
#include "ledger/windows/fAutoDefNew.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledger {

void TfmAutoFK::ShowModalOnce() {
    // A stack object, so the destructor runs as soon as execModal has returned and the function
    // ends.
    TfmAutoFK dialog;
    core::interaction().execModal(dialog);
}

TfmAutoFK::TfmAutoFK()
    : lists_(std::make_unique<automat::AutomatLists>()), result_(std::make_unique<data::DataSet>()) {
    setWindowTitle(QStringLiteral("Księgowanie według definicji automatu"));

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* choice = new QGroupBox(QStringLiteral("WYBÓR AUTOMATU"), this);
    auto* choiceLayout = new QVBoxLayout(choice);
    typeGrid_ = new widgets::DBGrid(choice);
    typeGrid_->setDataSet(&lists_->types());
    typeGrid_->setColumns({{QStringLiteral("ID"), QStringLiteral("ID")},
                           {QStringLiteral("OPIS"), QStringLiteral("Opis")},
                           {QStringLiteral("REJ"), QStringLiteral("Rej")}});
    typeGrid_->setReadOnly(true);
    typeId_ = new QLabel(choice);
    typeId_->setObjectName(QStringLiteral("lbID"));
    choiceLayout->addWidget(typeGrid_, 1);
    choiceLayout->addWidget(typeId_);
    top->addWidget(choice, 1);

    ruleGrid_ = new widgets::DBGrid(this);
    ruleGrid_->setDataSet(&lists_->rules());
    ruleGrid_->setColumns({{QStringLiteral("SKAD")},
                           {QStringLiteral("CO")},
                           {QStringLiteral("PROCENT")},
                           {QStringLiteral("DOKAD")},
                           {QStringLiteral("STRONA")},
                           {QStringLiteral("SBK")},
                           {QStringLiteral("WAR")},
                           {QStringLiteral("REJ")}});
    ruleGrid_->setReadOnly(true);
    top->addWidget(ruleGrid_, 2);
    root->addLayout(top, 1);

    resultGrid_ = new widgets::DBGrid(this);
    resultGrid_->setReadOnly(true);
    root->addWidget(resultGrid_, 1);

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Nr PK"), this));
    nrPk_ = new QLineEdit(this);
    nrPk_->setObjectName(QStringLiteral("edNrPk"));
    fields->addWidget(nrPk_);
    fields->addWidget(new QLabel(QStringLiteral("Od Lp"), this));
    odLp_ = new QLineEdit(QStringLiteral("1"), this);
    odLp_->setObjectName(QStringLiteral("edOdLp"));
    // The range applies to typed text; an emptied field is still possible and reads as 0 in
    // request().
    odLp_->setValidator(new QIntValidator(0, 999999, odLp_));
    fields->addWidget(odLp_);
    fields->addStretch(1);
    root->addLayout(fields);

    auto* compute = widgets::button(this, QStringLiteral("Wykonaj"), "btnWykonaj");
    post_ = widgets::button(this, QStringLiteral("Zaksięguj"), "btnZaksieguj");
    auto* definition = widgets::button(this, QStringLiteral("Definicja"), "btnDefinicja");
    procedure_ = widgets::button(this, QStringLiteral("Księguj według procedury"), "btnProcedura");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({compute, post_, definition, procedure_, exit}));
    // Posting stays off until Wykonaj has produced rows, and the procedure button waits for a type
    // whose description names a procedure.
    post_->setEnabled(false);
    procedure_->setEnabled(false);
    connect(compute, &QPushButton::clicked, this, &TfmAutoFK::Wykonaj);
    connect(post_, &QPushButton::clicked, this, &TfmAutoFK::Zaksieguj);
    connect(definition, &QPushButton::clicked, this, &TfmAutoFK::Definicja);
    connect(procedure_, &QPushButton::clicked, this, &TfmAutoFK::KsiegujWedlugProcedury);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(&lists_->types(), &data::DataSet::currentChanged, this, [this] { typeChanged(); });

    // The fields are defined before open(); Wykonaj later closes and reopens the set and relies on
    // the same definitions.
    result_->addFieldDef(QStringLiteral("KONTO"), data::FieldKind::String, 20);
    result_->addFieldDef(QStringLiteral("KWOTA_WN"), data::FieldKind::Fixed, 0, 2);
    result_->addFieldDef(QStringLiteral("KWOTA_MA"), data::FieldKind::Fixed, 0, 2);
    result_->addFieldDef(QStringLiteral("TRESC"), data::FieldKind::String, 40);
    result_->open();
    resultGrid_->setDataSet(result_.get());
    QList<widgets::GridColumn> columns{{QStringLiteral("KONTO")},
                                       {QStringLiteral("KWOTA_WN")},
                                       {QStringLiteral("KWOTA_MA")},
                                       {QStringLiteral("TRESC")}};
    // Indexes 1 and 2 are KWOTA_WN and KWOTA_MA in the list above, so a column inserted before
    // them must shift these numbers.
    columns[1].summed = columns[2].summed = true;
    resultGrid_->setColumns(columns);

    // Comes last because it leads to typeChanged, which writes to the label, both edits and the
    // procedure button created above.
    reloadTypes();
}

TfmAutoFK::~TfmAutoFK() {
    // The grids are child widgets, destroyed by the base class only after lists_ and result_ are
    // gone, so they have to let go of the data sets here.
    typeGrid_->setDataSet(nullptr);
    ruleGrid_->setDataSet(nullptr);
    resultGrid_->setDataSet(nullptr);
    lists_->close();
}

data::DataSet& TfmAutoFK::types() {
    return lists_->types();
}

data::DataSet& TfmAutoFK::rules() {
    return lists_->rules();
}

// An ID that is no longer in the list is not an error: the result of LocateType is ignored and
// whichever row is current gets shown.
void TfmAutoFK::reloadTypes(const QString& id) {
    if (!ReopenTypeList(*lists_)) return;
    if (!id.isEmpty()) LocateType(id);
    // Called directly, so the rules and fields are refreshed even if positioning signalled no
    // change of row.
    typeChanged();
}

bool TfmAutoFK::LocateType(const QString& id) {
    return LocateTypeId(lists_->types(), id);
}

// Without an open list or a current row the result is an empty type, which Wykonaj recognises by
// its empty ID. The ID is trimmed so that padding does not reach the label or the rule lookup.
automat::AutomatType TfmAutoFK::currentType() {
    if (!lists_->types().active() || lists_->types().eof()) return {};
    return {lists_->types().value(QStringLiteral("ID")).toString().trimmed(),
            lists_->types().value(QStringLiteral("OPIS")).toString(),
            static_cast<int>(lists_->types().value(QStringLiteral("REJ")).toInt())};
}

void TfmAutoFK::typeChanged() {
    const automat::AutomatType t = currentType();
    typeId_->setText(t.ID);
    ReopenTypeRules(*lists_, t.ID);
    if (t.REJ <= 0) return;
    // The numbers are looked up for the register in the active period and year. They are only a
    // proposal: both edits stay open to the user.
    const automat::PostingStart start = automat::StartOfRegister(core::dmBazaFB().IBDatabaseZORV(), t.REJ,
                                                                 core::ActivePeriod(), core::GetActiveYear());
    nrPk_->setText(start.NrPk);
    odLp_->setText(QString::number(start.OdLp));
    procedure_->setEnabled(automat::NamesProcedure(t.OPIS));
}

// Reads the edits at the time of the call, so a number corrected by hand replaces the proposed
// one.
automat::PostingRequest TfmAutoFK::request() {
    return {currentType(), core::ActivePeriod(), nrPk_->text(), odLp_->text().toInt()};
}

void TfmAutoFK::Wykonaj() {
    const automat::AutomatType t = currentType();
    if (t.ID.isEmpty()) return;
    rows_.clear();
    // Reopening starts the set afresh, so the rows of an earlier run do not mix with the new ones.
    result_->close();
    result_->open();
    const auto rows = automat::RunComputation(core::dmBazaFB().IBDatabaseZORV(), t);
    // If the computation returns nothing, rows_ stays empty as cleared above, the grid shows no
    // rows and posting is switched off below.
    if (rows) rows_ = *rows;
    for (const automat::ResultRow& r : rows_) {
        result_->append();
        result_->setValue(QStringLiteral("KONTO"), r.KONTO);
        result_->setValue(QStringLiteral("KWOTA_WN"), r.KWOTA_WN);
        result_->setValue(QStringLiteral("KWOTA_MA"), r.KWOTA_MA);
        result_->setValue(QStringLiteral("TRESC"), r.TRESC);
        result_->post();
    }
    result_->first();
    resultGrid_->refreshTotals();
    post_->setEnabled(!rows_.empty());
}

// Posts rows_, not the contents of the grid. The check is repeated here because the method is
// public and can be called without the button.
void TfmAutoFK::Zaksieguj() {
    if (rows_.empty()) return;
    automat::RunPosting(core::dmZapis(), request(), rows_);
}

void TfmAutoFK::Definicja() {
    // The ID is taken before the definition window opens, since types may be changed there; the
    // reload then looks for the same type again.
    const QString id = currentType().ID;
    TfmAutoDefNew::ShowModalFor(id);
    reloadTypes(id);
}

void TfmAutoFK::KsiegujWedlugProcedury() {
    automat::RunTypeProcedure(core::dmZapis(), request());
}

} // namespace ledger
