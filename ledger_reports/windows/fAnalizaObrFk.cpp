/*
 * Turns the choices made in a window into a grouped analysis of ledger turnover. layout() and
 * criteria() read the widgets into plain values; PokazWyniki checks them, asks for registers and
 * accounts where needed, runs the analysis and shows it through resultDs_ in the grid. A filled
 * result_ means there is something to print or export, and clearResult empties it together with
 * the grid. Scenarios go the other way: restore writes a stored one back into the widgets and sets
 * restoredKey_ and conditions_, which later runs and the condition list use.
 */
#include "ledger_reports/windows/fAnalizaObrFk.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "export/windows/fNowyXLS.h"
#include "ledger_reports/windows/fListaScenar.h"
#include "ledger_reports/windows/fWydr3.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/FDoWyboru.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace ledger_reports {

using namespace analysis;

namespace {

// The holder shared by Pokaz, instance and the destructor; as a function-local static it is built
// on the first call.
core::SingleWindow<TfmAnalizaObrFk>& theTfmAnalizaObrFk() {
    static core::SingleWindow<TfmAnalizaObrFk> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

QStringList itemsOf(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Compares the whole text, case included.
bool listHolds(const QListWidget* l, const QString& text) {
    return itemsOf(l).contains(text);
}

QListWidget* fieldList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(130);
    return l;
}

// An absent amount gives an empty text, while a zero amount still goes through the formatter.
QString moneyText(const std::optional<core::Money>& m) {
    return m ? widgets::CurrencyEdit::format(*m) : QString();
}

} // namespace

TfmAnalizaObrFk::TfmAnalizaObrFk(QWidget* parent)
    : QWidget(parent), resultDs_(std::make_unique<data::DataSet>()) {
    setObjectName(QStringLiteral("TfmAnalizaObrFk"));
    setWindowTitle(QStringLiteral("Analiza obrotów FK"));
    auto* layout = new QVBoxLayout(this);

    // Top panel.
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Analiza za okres"), this));
    edData1 = widgets::dateEdit(this, "edData1");
    edData2 = widgets::dateEdit(this, "edData2");
    // The dates are read from ActiveMonth once, while the window is built; a later change of the
    // month does not move them.
    edData1->setDate(core::PeriodFirstDate(core::g().ActiveMonth));
    edData2->setDate(core::PeriodLastDate(core::g().ActiveMonth));
    top->addWidget(edData1);
    top->addWidget(new QLabel(QStringLiteral("-"), this));
    top->addWidget(edData2);
    btnKonfiguracja = widgets::button(this, QStringLiteral("&Konfiguracja"), "btnKonfiguracja");
    btnWydruk = widgets::button(this, QStringLiteral("Wy&druk"), "btnWydruk");
    btnXLS = widgets::button(this, QStringLiteral("XLS"), "btnXLS");
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    // Both stay off until PokazWyniki has a result; clearResult turns them off again.
    btnWydruk->setEnabled(false);
    btnXLS->setEnabled(false);
    top->addWidget(btnKonfiguracja);
    top->addWidget(btnWydruk);
    top->addWidget(btnXLS);
    top->addStretch();
    top->addWidget(exit);
    layout->addLayout(top);

    // Criteria panel.
    auto* criteriaRow = new QHBoxLayout;
    // criteria() goes by position: index 1 means registers picked from the table. Reordering the
    // captions would change the meaning.
    rgRejestry = widgets::radioBox(this, QStringLiteral("Rejestry"), "rgRejestry",
                                   {QStringLiteral("Wszystkie"), QStringLiteral("Wybrane z tabeli")}, 1);
    criteriaRow->addWidget(widgets::boxOf(rgRejestry));
    // The positions matter here too: criteria() takes 1 as a range, 2 as picked accounts and the
    // rest as all accounts.
    rgKonta = widgets::radioBox(this, QStringLiteral("[  ZAKRES WYBORU KONT  ]"), "rgKonta",
                                {QStringLiteral("Wszystkie konta"), QStringLiteral("Wybrane z zakresu"),
                                 QStringLiteral("Wybrane z tabeli")},
                                0);
    QGroupBox* accountsBox = widgets::boxOf(rgKonta);
    auto* range = new QHBoxLayout;
    auto* lbOd = new QLabel(QStringLiteral("Od"), accountsBox);
    auto* lbDo = new QLabel(QStringLiteral("Do"), accountsBox);
    edOd = widgets::lineEdit(accountsBox, QStringLiteral(" "), "edOd");
    edDo = widgets::lineEdit(accountsBox, QStringLiteral(" "), "edDo");
    range->addWidget(lbOd);
    range->addWidget(edOd);
    range->addWidget(lbDo);
    range->addWidget(edDo);
    // layout() returns the base QLayout, which has no addLayout, so the row goes in as an item.
    // Its widgets already have the box as parent.
    accountsBox->layout()->addItem(range);
    const QList<QWidget*> rangeWidgets{lbOd, lbDo, edOd, edDo};
    // The list is captured by value because the local one is gone by the time a button is clicked.
    const auto showRange = [rangeWidgets](int id) {
        for (QWidget* w : rangeWidgets)
            w->setVisible(id == 1);
    };
    // idClicked comes from clicks alone, so the starting state is set by hand: id 0 hides the four
    // range widgets, id 1 shows them.
    showRange(0);
    connect(rgKonta, &QButtonGroup::idClicked, this, showRange);
    criteriaRow->addWidget(accountsBox);
    auto* conditionBox = new QVBoxLayout;
    conditionBox->addWidget(new QLabel(QStringLiteral("Dodatkowe kryterium wyboru:"), this));
    auto* conditionRow = new QHBoxLayout;
    edKryterium = widgets::lineEdit(this, QString(), "edKryterium");
    edKryterium->setToolTip(QStringLiteral("Przykłady:\n  KONTO LIKE '221%'\n  KONTO LIKE '551-?\?\?-12%'"));
    QPushButton* conditionList = widgets::button(this, QStringLiteral("Lista"), "btnLista");
    conditionRow->addWidget(edKryterium, 1);
    conditionRow->addWidget(conditionList);
    conditionBox->addLayout(conditionRow);
    criteriaRow->addLayout(conditionBox, 1);
    layout->addLayout(criteriaRow);

    // Configuration panel.
    pnKonfiguracja = new QWidget(this);
    pnKonfiguracja->setObjectName(QStringLiteral("pnKonfiguracja"));
    auto* config = new QGridLayout(pnKonfiguracja);
    config->addWidget(new QLabel(QStringLiteral("KTÓRE POLA WYBRAĆ"), pnKonfiguracja), 0, 0, 1, 3);
    lbPola = fieldList(pnKonfiguracja, "lbPola");
    lbPola->addItems(SourceFields());
    lbWybrane = fieldList(pnKonfiguracja, "lbWybrane");
    auto* fieldButtons = new QVBoxLayout;
    QPushButton* addField = widgets::button(pnKonfiguracja, QStringLiteral(">"), "btnDodajPole");
    QPushButton* removeField = widgets::button(pnKonfiguracja, QStringLiteral("<"), "btnUsunPole");
    fieldButtons->addWidget(addField);
    fieldButtons->addWidget(removeField);
    config->addWidget(lbPola, 1, 0);
    config->addLayout(fieldButtons, 1, 1);
    config->addWidget(lbWybrane, 1, 2);
    config->addWidget(new QLabel(QStringLiteral("Jak grupować"), pnKonfiguracja), 0, 3, 1, 2);
    auto* levelButtons = new QVBoxLayout;
    QPushButton* addLevel = widgets::button(pnKonfiguracja, QStringLiteral(">"), "btnDodajPoziom");
    QPushButton* removeLevel = widgets::button(pnKonfiguracja, QStringLiteral("<"), "btnUsunPoziom");
    levelButtons->addWidget(addLevel);
    levelButtons->addWidget(removeLevel);
    lbPoziomy = fieldList(pnKonfiguracja, "lbPoziomy");
    config->addLayout(levelButtons, 1, 3);
    config->addWidget(lbPoziomy, 1, 4);
    auto* sumsBox = new QGroupBox(QStringLiteral("KTÓRE POLA SUMOWAĆ"), pnKonfiguracja);
    auto* sums = new QVBoxLayout(sumsBox);
    // The captions double as data: layout() puts them into the sums, and restore() looks for them
    // there to set the ticks. Changing a caption therefore affects stored scenarios.
    cbKwotaWN = widgets::checkBox(sumsBox, AmountCaptions().at(0), "cbKwotaWN", true);
    cbKwotaMa = widgets::checkBox(sumsBox, AmountCaptions().at(1), "cbKwotaMa", true);
    sums->addWidget(cbKwotaWN);
    sums->addWidget(cbKwotaMa);
    sums->addWidget(new QLabel(QStringLiteral("KLUCZ SORTOWANIA"), sumsBox));
    edKluczSort = widgets::lineEdit(sumsBox, QString(), "edKluczSort");
    edKluczSort->setToolTip(QStringLiteral("Przyklad\r\n=======\r\n  REJ,KONTO"));
    sums->addWidget(edKluczSort);
    config->addWidget(sumsBox, 1, 5);
    auto* configButtons = new QVBoxLayout;
    QPushButton* run = widgets::button(pnKonfiguracja, QStringLiteral("Pokaz wyniki"), "btnPokazWyniki");
    QPushButton* hide = widgets::button(pnKonfiguracja, QStringLiteral("Zamknij okno"), "btnZamknijOkno");
    QPushButton* save =
        widgets::button(pnKonfiguracja, QStringLiteral("Zapamiętaj scenariusz"), "btnZapamietaj");
    QPushButton* restoreButton =
        widgets::button(pnKonfiguracja, QStringLiteral("Przywróć scenariusz"), "btnPrzywroc");
    QPushButton* list =
        widgets::button(pnKonfiguracja, QStringLiteral("Lista scenariuszy"), "btnListaScenariuszy");
    QPushButton* clear = widgets::button(pnKonfiguracja, QStringLiteral("Wyczyść pola"), "btnWyczysc");
    for (QPushButton* b : {run, hide, save, restoreButton, list, clear})
        configButtons->addWidget(b);
    configButtons->addStretch();
    config->addLayout(configButtons, 1, 6);
    layout->addWidget(pnKonfiguracja);

    grid = new widgets::DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    layout->addWidget(grid, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("Suma WN"), this));
    edSumaWN = widgets::lineEdit(this, QString(), "edSumaWN");
    edSumaWN->setReadOnly(true);
    edSumaWN->setAlignment(Qt::AlignRight);
    footer->addWidget(edSumaWN);
    footer->addWidget(new QLabel(QStringLiteral("Suma MA"), this));
    edSumaMA = widgets::lineEdit(this, QString(), "edSumaMA");
    edSumaMA->setReadOnly(true);
    edSumaMA->setAlignment(Qt::AlignRight);
    footer->addWidget(edSumaMA);
    layout->addLayout(footer);

    connect(btnKonfiguracja, &QPushButton::clicked, this, [this] {
        // A hidden widget takes no room in its layout, so the panel has to be shown before the
        // window is grown to fit it.
        pnKonfiguracja->show();
        core::GrowToFit(this);
    });
    connect(btnWydruk, &QPushButton::clicked, this, &TfmAnalizaObrFk::Wydruk);
    connect(btnXLS, &QPushButton::clicked, this, &TfmAnalizaObrFk::Eksport);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(conditionList, &QPushButton::clicked, this, &TfmAnalizaObrFk::ListaWarunkow);
    connect(addField, &QPushButton::clicked, this, &TfmAnalizaObrFk::DodajPole);
    connect(removeField, &QPushButton::clicked, this, &TfmAnalizaObrFk::UsunPole);
    connect(addLevel, &QPushButton::clicked, this, &TfmAnalizaObrFk::DodajPoziom);
    connect(removeLevel, &QPushButton::clicked, this, &TfmAnalizaObrFk::UsunPoziom);
    connect(run, &QPushButton::clicked, this, &TfmAnalizaObrFk::PokazWyniki);
    connect(hide, &QPushButton::clicked, pnKonfiguracja, &QWidget::hide);
    connect(save, &QPushButton::clicked, this, &TfmAnalizaObrFk::ZapamietajScenariusz);
    connect(restoreButton, &QPushButton::clicked, this, &TfmAnalizaObrFk::PrzywrocScenariusz);
    connect(list, &QPushButton::clicked, this, &TfmAnalizaObrFk::ListaScenariuszy);
    connect(clear, &QPushButton::clicked, this, &TfmAnalizaObrFk::WyczyscPola);
}

TfmAnalizaObrFk::~TfmAnalizaObrFk() {
    // Tells the holder that this window is going, so that it does not keep a pointer to a
    // destroyed object.
    theTfmAnalizaObrFk().forget(this);
    // Members are destroyed before the child widgets, so resultDs_ goes before the grid does.
    // Detaching here, while both exist, keeps the grid from holding a dead dataset.
    grid->setDataSet(nullptr);
}

TfmAnalizaObrFk* TfmAnalizaObrFk::Pokaz() {
    return theTfmAnalizaObrFk().show([] { return new TfmAnalizaObrFk; });
}

TfmAnalizaObrFk* TfmAnalizaObrFk::instance() {
    return theTfmAnalizaObrFk().instance();
}

// Hides QWidget::layout(): inside this class a plain layout() call returns the analysis layout,
// not Qt's layout manager.
Layout TfmAnalizaObrFk::layout() const {
    Layout l;
    l.fields = itemsOf(lbWybrane);
    l.levels = itemsOf(lbPoziomy);
    // The order is fixed, WN before Ma; with both boxes unticked the sums stay empty.
    if (cbKwotaWN->isChecked()) l.sums << cbKwotaWN->text();
    if (cbKwotaMa->isChecked()) l.sums << cbKwotaMa->text();
    l.sortKey = edKluczSort->text().trimmed();
    return l;
}

// Reads the widgets without asking the user anything. The lists of registers and chosen accounts
// are left empty here, and PokazWyniki fills them from its pickers.
Criteria TfmAnalizaObrFk::criteria() const {
    Criteria c;
    c.from = edData1->date();
    c.to = edData2->date();
    c.chosenRegisters = widgets::checkedIndex(rgRejestry) == 1;
    switch (widgets::checkedIndex(rgKonta)) {
    case 1:
        c.accounts = Criteria::Accounts::Range;
        break;
    case 2:
        c.accounts = Criteria::Accounts::Chosen;
        break;
    // Takes index 0 and also the case where no button is checked.
    default:
        c.accounts = Criteria::Accounts::All;
    }
    // The range texts are copied as typed, whatever the account choice is; c.accounts tells
    // whether they apply.
    c.rangeFrom = edOd->text();
    c.rangeTo = edDo->text();
    c.condition = edKryterium->text();
    return c;
}

// The grid is detached before its dataset is closed. resultLevels_ and the two dates keep their
// old values, which does no harm because their reader, Wydruk, first tests result_.
void TfmAnalizaObrFk::clearResult() {
    grid->setDataSet(nullptr);
    resultDs_->close();
    result_.reset();
    edSumaWN->clear();
    edSumaMA->clear();
    btnWydruk->setEnabled(false);
    btnXLS->setEnabled(false);
}

// Everything that can stop the run early, such as a refused layout, a cancelled register choice or
// a database error in the pickers, comes before clearResult, so in those cases the earlier result
// stays on screen and can still be printed.
void TfmAnalizaObrFk::PokazWyniki() {
    const Layout l = layout();
    if (const auto refusal = LayoutRefusal(l)) {
        core::interaction().message(*refusal);
        return;
    }
    Criteria c = criteria();
    core::TdmBazaFB& dm = core::dmBazaFB();
    try {
        if (c.chosenRegisters) {
            ChoiceList list(ChoiceList::Kind::Registers);
            // ChosenValues belongs to the shared data module and carries the picker's answer. It
            // is emptied before the choice so that old values do not mix in, and after it so that
            // none are left for the next user.
            dm.ChosenValues.clear();
            const bool chosen = ui::ChooseManyUnder(
                list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"), QStringLiteral("REJ"));
            const QStringList values = dm.ChosenValues;
            dm.ChosenValues.clear();
            // Cancelling, or confirming with nothing marked, ends the run without a message.
            if (!chosen || values.isEmpty()) return;
            // The picked values arrive as text: " 12 " becomes 12, and a text that is not a number
            // would become 0.
            for (const QString& v : values)
                c.registers << v.trimmed().toInt();
        }
        if (c.accounts == Criteria::Accounts::Chosen) {
            ChoiceList list(ChoiceList::Kind::Accounts);
            dm.ChosenValues.clear();
            // Unlike with the registers, declining here does not end the run; c.chosenAccounts
            // just stays empty.
            if (ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru kont"),
                                    QStringLiteral("KONTO")))
                for (const QString& v : dm.ChosenValues)
                    c.chosenAccounts << v.trimmed();
            dm.ChosenValues.clear();
        }
        // A condition is remembered only under a scenario restored earlier in this window, and
        // only if it is not blank. The list that comes back replaces conditions_, so ListaWarunkow
        // offers the updated one.
        if (restoredKey_ && !c.condition.trimmed().isEmpty())
            conditions_ = RememberCondition(dm.IBDatabaseZORV(), *restoredKey_, c.condition);
    } catch (const std::invalid_argument&) {
        // The year has no chart of accounts to choose from.
        core::interaction().message(QStringLiteral("Brak planu kont roku ") + core::GetActiveYear(),
                                    QString(), core::MsgIcon::Error);
        return;
    } catch (const std::exception& e) {
        // Failures that do not come from the database are passed on to the caller. The
        // invalid_argument handler must stand before this one, since std::exception would catch
        // that type as well.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }

    clearResult();
    pnKonfiguracja->hide();
    std::optional<Result> r;
    {
        // The inner block ends the note's lifetime as soon as the calculation returns, before the
        // grid is filled.
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        r = RunAnalysis(dm, c, l);
    }
    // With no result the window stays as clearResult left it: empty grid, blank totals, print and
    // export off.
    if (!r) return;
    result_ = std::move(r);
    // Levels and dates are kept as they were for this run, so a printout matches the shown result
    // even if the user has since changed the widgets.
    resultLevels_ = l.levels;
    resultFrom_ = c.from;
    resultTo_ = c.to;
    // The dataset is filled while detached and given to the grid afterwards.
    FillResultDataSet(*resultDs_, *result_);
    grid->setDataSet(resultDs_.get());
    showTotals();
    btnWydruk->setEnabled(true);
    btnXLS->setEnabled(true);
    grid->setFocus();
}

// Needs a filled result_, which it dereferences without a test; PokazWyniki calls it after setting
// one.
void TfmAnalizaObrFk::showTotals() {
    const Totals t = TotalsOf(*result_);
    edSumaWN->setText(moneyText(t.debit));
    edSumaMA->setText(moneyText(t.credit));
}

void TfmAnalizaObrFk::Wydruk() {
    if (!result_) return;
    core::g().InfoMessage.clear();
    // The levels of the shown result decide, not those now in lbPoziomy: with one or two levels
    // the grouped printout opens, with none the grid itself is printed.
    if (!resultLevels_.isEmpty())
        TfmWydr3::Pokaz(*result_, resultLevels_, resultFrom_, resultTo_);
    else
        printing::TfmQryWydruk::pokaz(*grid);
}

void TfmAnalizaObrFk::Eksport() {
    if (!result_) return;
    // The file name is passed through a global, set just for this call and cleared afterwards so
    // that a later export does not inherit it.
    core::g().ExportFileName = QStringLiteral("ObrotyFk.xls");
    ui::TfmNowyXLS::Pokaz(*resultDs_);
    core::g().ExportFileName.clear();
}

void TfmAnalizaObrFk::DodajPole() {
    const QListWidgetItem* item = lbPola->currentItem();
    // Does nothing without a current item or when the field is already chosen, so lbWybrane gets
    // no duplicates from here. The text is copied and lbPola keeps its own item.
    if (!item || listHolds(lbWybrane, item->text())) return;
    lbWybrane->addItem(item->text());
}

void TfmAnalizaObrFk::UsunPole() {
    // takeItem hands the item over to the caller, hence the delete. With no current row it gets -1
    // and returns null, which delete accepts.
    delete lbWybrane->takeItem(lbWybrane->currentRow());
}

void TfmAnalizaObrFk::DodajPoziom() {
    // Levels are taken from the chosen fields, not from lbPola, so a field has to be chosen before
    // it can be grouped by.
    const QListWidgetItem* item = lbWybrane->currentItem();
    if (!item || listHolds(lbPoziomy, item->text())) return;
    // The duplicate test comes first: with two levels set, adding one of them again is ignored
    // silently, while a different third field brings the message.
    if (lbPoziomy->count() >= 2) {
        core::interaction().message(QStringLiteral("Można ustawić dwa poziomy grupowania !"));
        return;
    }
    lbPoziomy->addItem(item->text());
}

void TfmAnalizaObrFk::UsunPoziom() {
    delete lbPoziomy->takeItem(lbPoziomy->currentRow());
}

void TfmAnalizaObrFk::WyczyscPola() {
    // The sums, the sort key and the restored scenario's key are left alone.
    lbWybrane->clear();
    lbPoziomy->clear();
}

void TfmAnalizaObrFk::ZapamietajScenariusz() {
    // The layout, the condition text and the remembered conditions are handed over; dates,
    // registers and the account choice are not part of the call.
    RememberScenario(core::dmBazaFB().IBDatabaseZORV(), layout(), edKryterium->text(), conditions_);
}

// Replaces the field lists, sort key, sums and remembered conditions. The dates, the register and
// account choices and the text in edKryterium stay as the user left them.
void TfmAnalizaObrFk::restore(const Scenario& s) {
    const Layout l = LayoutOf(s);
    // Kept so that the next PokazWyniki stores its condition under this scenario.
    restoredKey_ = s.klucz;
    lbWybrane->clear();
    lbWybrane->addItems(l.fields);
    lbPoziomy->clear();
    lbPoziomy->addItems(l.levels);
    edKluczSort->setText(l.sortKey);
    conditions_ = ConditionsOf(s);
    // A box is ticked exactly when its caption is among the scenario's sums, so a sum missing
    // there unticks a box that was on.
    cbKwotaWN->setChecked(l.sums.contains(cbKwotaWN->text()));
    cbKwotaMa->setChecked(l.sums.contains(cbKwotaMa->text()));
}

void TfmAnalizaObrFk::PrzywrocScenariusz() {
    std::vector<Scenario> all;
    try {
        all = OperatorScenarios(core::dmBazaFB().IBDatabaseZORV(), core::g().DbUserName, ScenarioOrder::ByLp);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    // A temporary dataset built just to feed the picker: the title to read and the scenario's
    // index in all. For the third scenario POZYCJA is 2, so two scenarios with the same title can
    // still be told apart.
    data::DataSet names;
    names.addFieldDef(QStringLiteral("TYTUL"), data::FieldKind::String, 60);
    names.addFieldDef(QStringLiteral("POZYCJA"), data::FieldKind::LargeInt);
    names.open();
    for (size_t i = 0; i < all.size(); ++i) {
        names.append();
        names.setValue(0, fb::Value(all[i].tytul));
        names.setValue(1, fb::Value(static_cast<qint64>(i)));
        names.post();
    }
    // The index is for the lookup below, not for the user.
    if (data::Field* f = names.findField(QStringLiteral("POZYCJA"))) f->visible = false;
    // Appending leaves the cursor on the last record, so it is moved back to the top before the
    // picker opens.
    names.first();
    // FormCommand is global, so it is set just around the picker and cleared before the early
    // return, whether or not something was picked.
    core::g().FormCommand = QStringLiteral("WYBKRYTER");
    // With no scenarios the picker is not opened at all and the method ends silently.
    const bool picked = !all.empty() && ui::PickRecord(names, QStringLiteral("Jaki ukŁad wydruku ?"));
    core::g().FormCommand.clear();
    if (!picked) return;
    // Relies on the picker leaving names on the picked record; at() checks the index against the
    // list.
    restore(all.at(static_cast<size_t>(names.value(QStringLiteral("POZYCJA")).toInt())));
}

void TfmAnalizaObrFk::ListaScenariuszy() {
    TfmListaScenar::Pokaz();
}

void TfmAnalizaObrFk::ListaWarunkow() {
    // conditions_ is filled by restore or by PokazWyniki, so it is empty in a new window until a
    // scenario has been restored.
    if (conditions_.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie ma zapamietanych warunkow"));
        return;
    }
    QString chosen;
    ui::PickFromList(conditions_, conditions_.first(), QStringLiteral("Wybierz :"), chosen);
    // An empty answer leaves the edit unchanged. The whole text is put into capitals, quoted parts
    // included: konto like '22a%' becomes KONTO LIKE '22A%'.
    if (!chosen.isEmpty()) edKryterium->setText(chosen.toUpper());
}

} // namespace ledger_reports
