/*
 * Shows the values of one indicator group for the active period as a table and, where the group
 * has one, as a tree, and starts their calculation, export and printouts. setGroup fixes the
 * caption, from which other methods take the group code again, and calls OpenValues. OpenValues
 * fills the dataset in values_ that the grid, the tree, the export and the printout of the current
 * month read. The grid only points to it, so it is detached before the dataset is closed, reopened
 * or destroyed. Lists for choosing a group, months or a template use separate, short-lived
 * IndicatorList objects.
 */
#include "statements/windows/fWskazniki.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "statements/indicators/IndicatorReports.h"
#include "statements/indicators/Indicators.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "statements/windows/fWSKFKDef.h"
#include "statements/windows/fWSKFKDefRap.h"
#include "ui/alert.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"
#include "ui/fWyborRekordu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace statements {

using namespace indicators;

namespace {

// Kept inside a function so that the holder is made at the first use and not during program start.
core::SingleWindow<TfmWskazniki>& theTfmWskazniki() {
    static core::SingleWindow<TfmWskazniki> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

} // namespace

TfmWskazniki* TfmWskazniki::Pokaz(const QString& group) {
    return theTfmWskazniki().show([&] { return new TfmWskazniki(group); });
}

TfmWskazniki* TfmWskazniki::instance() {
    return theTfmWskazniki().instance();
}

// The members are destroyed after this body, and the child widgets later still, in QWidget's
// destructor. Without the detaching, the grid would for a while point to the dataset of a values_
// that is already gone.
TfmWskazniki::~TfmWskazniki() {
    grid_->setDataSet(nullptr);
}

TfmWskazniki::TfmWskazniki(const QString& group, QWidget* parent)
    : QWidget(parent), values_(std::make_unique<IndicatorList>(definitionDatabase())) {
    setObjectName(QStringLiteral("TfmWskazniki"));
    setWindowTitle(QStringLiteral("Wskaźniki ekonomiczne"));
    resize(1000, 640);
    auto* lay = new QVBoxLayout(this);

    auto* menu = new QMenuBar(this);
    menu->setNativeMenuBar(false);
    menu->addAction(QStringLiteral("Grupy wskaźników"), this,
                    [] {
                        // OpenMenuWindow gets only the window's name, so the table is set in the
                        // global before the call.
                        core::g().DictionaryTable = QStringLiteral("GRWFK");
                        core::OpenMenuWindow(QStringLiteral("TfmWykazGRupAso"));
                    })
        ->setEnabled(core::MenuWindowExists(QStringLiteral("TfmWykazGRupAso")));
    menu->addAction(QStringLiteral("Definiowanie wskaźników"), this, [this] {
        TfmWSKFKDef::Pokaz(caption_);
        OpenValues();
    });
    QMenu* reports = menu->addMenu(QStringLiteral("Definiowany raport"));
    reports->addAction(QStringLiteral("Definiowanie raportu"), this, [] { TfmWSKFKDefRap::Pokaz(); });
    reports->addAction(QStringLiteral("Wydruk raportu"), this, &TfmWskazniki::PrintReport);
    lay->setMenuBar(menu);

    auto* top = new QHBoxLayout;
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lbGrupa"));
    auto* change = widgets::button(this, QStringLiteral("..."), "btnZmianaRejestru");
    change->setToolTip(QStringLiteral("Zmiana rejestru"));
    top->addWidget(label_, 1);
    top->addWidget(change);
    lay->addLayout(top);

    auto* bar = new QHBoxLayout;
    auto* compute = widgets::button(this, QStringLiteral("Obliczenia wskaźników"), "btnObliczenia");
    kind_ = widgets::radioBox(this, QStringLiteral("Jakie wskaźniki pokazać"), "rgJakie",
                              {QStringLiteral("Wynikowe"), QStringLiteral("Pomocnicze")}, 0, Qt::Horizontal);
    auto* xls = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnEksport");
    auto* print = widgets::button(this, QStringLiteral("Wydruk raportu"), "btnWydruk");
    withoutIdent_ = widgets::checkBox(this, QStringLiteral("Bez ident"), "cbBezIdent", true);
    bar->addWidget(compute);
    bar->addWidget(widgets::boxOf(kind_));
    bar->addWidget(xls);
    bar->addWidget(print);
    bar->addWidget(withoutIdent_);
    bar->addStretch();
    lay->addLayout(bar);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setHeaderHidden(true);
    tabs_->addTab(grid_, QStringLiteral("Tabela"));
    tabs_->addTab(tree_, QStringLiteral("Drzewo"));
    lay->addWidget(tabs_, 1);

    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    lay->addWidget(exit, 0, Qt::AlignRight);

    connect(change, &QPushButton::clicked, this, &TfmWskazniki::ChangeGroup);
    connect(compute, &QPushButton::clicked, this, &TfmWskazniki::ComputeGroup);
    connect(xls, &QPushButton::clicked, this, &TfmWskazniki::ExportXls);
    connect(print, &QPushButton::clicked, this, &TfmWskazniki::ChoosePrintout);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Choosing "Pomocnicze" (id 1) goes back to the table first. OpenValues then finds tab 0 and
    // does not build a tree; with the order reversed, an open tree would be built and hidden at
    // once.
    connect(kind_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 1) tabs_->setCurrentIndex(0);
        OpenValues();
    });
    // Only the tree depends on this box. A hidden tree need not be rebuilt, because the tab change
    // below builds it when it is shown.
    connect(withoutIdent_, &QCheckBox::toggled, this, [this] {
        if (tabs_->currentIndex() == 1) BuildTree();
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) BuildTree();
    });
    // Comes last, since it writes to the label, reads the radio buttons and fills the grid. These
    // pointers have no value until the code above has set them.
    setGroup(group);
}

void TfmWskazniki::setGroup(const QString& group) {
    try {
        groupName_ = GroupDescription(definitionDatabase(), group);
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
    // The caption also stores the group code: GroupCodeOf takes it out again in OpenValues,
    // ComputeGroup and ChoosePrintout. It therefore has to be set before OpenValues, which would
    // otherwise load the previous group.
    caption_ = GroupCaption(group, groupName_);
    label_->setText(caption_);
    OpenValues();
    // Judged from the freshly opened values, hence after OpenValues. A group without a tree loses
    // the tree tab and the box that affects only the tree.
    const bool tree = FirstRowInTree(values_->dataSet());
    tabs_->setTabVisible(1, tree);
    withoutIdent_->setVisible(tree);
}

// The grid lets go of the dataset while it is reopened and gets it back afterwards, also when
// showDefinitionError has dealt with an error. A tree on show is filled separately from the grid,
// so it has to be built again here; a hidden one waits for its tab.
void TfmWskazniki::OpenValues() {
    grid_->setDataSet(nullptr);
    try {
        values_->openValues(GroupCodeOf(caption_), core::ActivePeriod(), widgets::checkedIndex(kind_));
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
    grid_->setDataSet(&values_->dataSet());
    if (tabs_->currentIndex() == 1) BuildTree();
}

// Works on the rows as OpenValues left them, so a new group, period or kind reaches the tree only
// after OpenValues.
void TfmWskazniki::BuildTree() {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę !"));
    FillIndicatorTree(tree_, ValueTree(values_->dataSet(), withoutIdent_->isChecked()));
}

void TfmWskazniki::ComputeGroup() {
    if (core::interaction().question(QStringLiteral("Rozpocząć obliczanie ?"), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    // The grid goes first, then the dataset, so that no attached grid is left with a closed
    // dataset. OpenValues attaches it again once the new values are there.
    grid_->setDataSet(nullptr);
    values_->close();
    if (!computation_) computation_ = std::make_unique<GroupComputation>(core::dmBazaFB());
    computation_->Compute(GroupCodeOf(caption_), core::ActivePeriod());
    OpenValues();
}

void TfmWskazniki::ChoosePrintout() {
    const int answer =
        ui::ShowAlert(0, 0, QStringLiteral("Twój wybór ? "), QStringLiteral("Jaki wydruk ?"),
                      {QStringLiteral("&1 Aktualny miesiąc"), QStringLiteral("&2 Z kilku m-cy")}, 0);
    // Read once, so that the title and the list of months refer to the same period. Its first four
    // characters are the year handed to openMonths.
    const QString period = core::ActivePeriod();
    core::Globals& g = core::g();
    // The answer is the button's index counted from 0, so 1 is the second button, "Z kilku m-cy".
    if (answer != 1) {
        g.FormCommand = QStringLiteral("DRUK_WSK_FK");
        PrintIndicators(values_->dataSet(), {QStringLiteral("KWOTA")}, MonthTitle(caption_, period));
        return;
    }
    core::TdmBazaFB& dm = core::dmBazaFB();
    QStringList months;
    try {
        IndicatorList list(definitionDatabase());
        list.openMonths(period.left(4));
        // ChosenValues is shared through the database module, and the chooser leaves the picked
        // ROKMC values in it. It is emptied before, so that no earlier choice is mixed in, and
        // again after copying, also when the user cancels.
        dm.ChosenValues.clear();
        const bool chosen = ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru"),
                                                QStringLiteral("ROKMC"), QStringLiteral("QUERYLISTA"));
        for (const QString& m : dm.ChosenValues)
            months << m.trimmed();
        dm.ChosenValues.clear();
        if (!chosen) return;
    } catch (const std::exception& e) {
        showDefinitionError(e);
        return;
    }
    // A confirmed choice with no month marked ends here, so MonthsOfGroup gets at least one month.
    if (months.isEmpty()) return;
    g.FormCommand = QStringLiteral("DRUK_WSK_FK");
    const MonthsStatement s = MonthsOfGroup(GroupCodeOf(caption_), months);
    ui::ShowStatement(s.sql, s.params, caption_, {});
}

void TfmWskazniki::ExportXls() {
    // The export window is given only the dataset, so the file name, made from the group's
    // description, is put into the global first.
    core::g().ExportFileName = groupName_.trimmed() + QStringLiteral(".xls");
    ui::TfmNowyXLS::Pokaz(values_->dataSet());
}

void TfmWskazniki::ChangeGroup() {
    QString group;
    try {
        IndicatorList list(definitionDatabase());
        list.openGroups();
        if (!ui::PickRecord(list.dataSet(), QStringLiteral("Grupa wskaźników"))) return;
        // Copied out as text, because the list and its dataset end with the try block. Cancelling
        // the choice leaves the window's group as it is.
        group = list.dataSet().value(QStringLiteral("GRUPA")).toString().trimmed();
    } catch (const std::exception& e) {
        showDefinitionError(e);
        return;
    }
    setGroup(group);
}

void TfmWskazniki::PrintReport() {
    int key = 0;
    try {
        IndicatorList list(definitionDatabase());
        list.openTemplates();
        if (!ui::PickRecord(list.dataSet(), QStringLiteral("Który raport wydrukować ?"))) return;
        // Only the key outlives the list; the report is printed after the list of templates is
        // gone.
        key = static_cast<int>(list.dataSet().value(QStringLiteral("KLUCZ")).toInt());
    } catch (const std::exception& e) {
        showDefinitionError(e);
        return;
    }
    // The namespace is needed here: a plain PrintReport would find this method and not the
    // function.
    indicators::PrintReport(definitionDatabase(), key, core::ActivePeriod());
}

} // namespace statements
