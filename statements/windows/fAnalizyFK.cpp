/*
 * Offers a column of buttons that lead to other windows, some called directly and some opened by
 * name. The constructor records the buttons that depend on a user right with their tag and an
 * availability test, and arrange works out their state from these whenever the hub is shown.
 * Several handlers set a global such as AnalysisKind before they open the target, and that order
 * must stay. The choice between the engine and the older windows is made at the click, in
 * incomeStatement and balanceStatement.
 */
#include "statements/windows/fAnalizyFK.h"

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "statements/engine/AnalysesHub.h"
#include "statements/older/dWydruki.h"
#include "statements/windows/fEsprawozdania.h"
#include "statements/windows/fFkBilans.h"
#include "statements/windows/fInneRap.h"
#include "statements/windows/fWODef.h"
#include "ui/alert.h"

#include <QVBoxLayout>

namespace statements {

namespace {

core::SingleWindow<TfmAnalizyFK>& theTfmAnalizyFK() {
    static core::SingleWindow<TfmAnalizyFK> w;
    return w;
}

// Availability test for windows that are called directly from here and so need no lookup by name.
// It is a function because Button stores a plain function pointer.
bool always() {
    return true;
}

// Balance sheet and income statement come from the statement engine, or from
// the older windows when those are in this build.
bool olderBalanceOrEngine() {
    return core::FinancialStatementsEnabled() || core::MenuWindowExists(kOlderBalanceWindow);
}
bool olderIncomeOrEngine() {
    return core::FinancialStatementsEnabled() || core::MenuWindowExists(kOlderIncomeWindow);
}

} // namespace

TfmAnalizyFK* TfmAnalizyFK::Pokaz() {
    return theTfmAnalizyFK().show([] { return new TfmAnalizyFK; });
}

TfmAnalizyFK::TfmAnalizyFK(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmAnalizyFK"));
    setWindowTitle(QStringLiteral("ANALIZY FK"));
    auto* lay = new QVBoxLayout(this);
    // Creates a button, connects it and records it for arrange. The availability test is a plain
    // function pointer, so a lambda passed for it must capture nothing; the action may capture, as
    // the ones using this do.
    const auto add = [&](const QString& caption, const char* name, int tag, bool (*available)(),
                         auto action) {
        QPushButton* b = widgets::button(this, caption, name);
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 8px;"));
        connect(b, &QPushButton::clicked, this, action);
        lay->addWidget(b);
        // Tag 0 keeps the exit button out of buttons_. It therefore stays enabled whatever the
        // rights are, and arrange never calls its null availability pointer.
        if (tag > 0) buttons_.append({b, tag, available});
        return b;
    };
    add(
        QStringLiteral("&1 KARTOTEKA SALD I OBROTÓW          "), "btnKartoteka", 2410,
        [] { return core::MenuWindowExists(QStringLiteral("TfmKartoteka")); },
        [] { core::OpenMenuWindow(QStringLiteral("TfmKartoteka")); });
    add(QStringLiteral("&2 ZESTAWIENIE OBROTÓW                    "), "btnObroty", 2920, &always, [] {
        // AnalysisKind is a global shared by the analysis windows, so it is set right before the
        // window opens; "I" and the older "R" and "K" are set the same way.
        core::g().AnalysisKind = QStringLiteral("O");
        TfmWODef::Pokaz();
    });
    add(QStringLiteral("&3 RACHUNEK ZYSKÓW I STRAT             "), "btnRachunek", 2930, &olderIncomeOrEngine,
        [this] { incomeStatement(); });
    add(QStringLiteral("&4 ZESTAWIENIE BILANSU                       "), "btnBilans", 2940,
        &olderBalanceOrEngine, [this] { balanceStatement(); });
    add(
        QStringLiteral("&5 ANALIZA KOSZTÓW I PRZYCHODÓW"), "btnKosztyPrzychody", 2950,
        [] { return core::MenuWindowExists(kCostAnalysisWindow); },
        [] { core::OpenMenuWindow(kCostAnalysisWindow); });
    add(QStringLiteral("&6 INNE RAPORTY                                     "), "btnInneRaporty", 2962,
        &always, [] {
            core::g().AnalysisKind = QStringLiteral("I");
            TfmInneRap::Pokaz();
        });
    // The pointer is kept because arrange also shows or hides this button, besides enabling it by
    // its right.
    turnoverAnalysis_ = add(
        QStringLiteral("&6 Wyciągi z obrotów za dowolny okres"), "btnWyciagi", 2960,
        [] { return core::MenuWindowExists(QStringLiteral("TfmAnalizaObrFk")); },
        [] { core::OpenMenuWindow(QStringLiteral("TfmAnalizaObrFk")); });
    add(
        QStringLiteral("&7 Raporty z dowolnej tabeli(definiowane)"), "btnRaportySQL", 2961,
        [] { return core::MenuWindowExists(QStringLiteral("TfmDowolnyRaport")); },
        [] {
            // The SQL report window lists the reports of the ledger.
            core::g().DictionaryTable = QStringLiteral("FK");
            core::OpenMenuWindow(QStringLiteral("TfmDowolnyRaport"));
        });
    eStatements_ = add(QStringLiteral("&9 E-SPRAWOZDANIA"), "btnESprawozdania", 2961, &always,
                       [] { TfmEsprawozdania::Pokaz(); });
    add(QStringLiteral("&Wyjscie"), "btnWyjscie", 0, nullptr, [this] { close(); });
    lay->addStretch(1);
}

TfmAnalizyFK::~TfmAnalizyFK() = default;

// Runs on each show and not just once in the constructor, so a hub that is shown again picks up
// the current rights and settings.
void TfmAnalizyFK::showEvent(QShowEvent* e) {
    arrange();
    QWidget::showEvent(e);
}

void TfmAnalizyFK::arrange() {
    core::g().StatementLinesTable = QStringLiteral("KBILRA");
    eStatements_->setVisible(core::FinancialStatementsEnabled());
    turnoverAnalysis_->setVisible(core::HasTurnoverAnalysis());
    // The tag forms the name of the right: 2410 asks for P_2410. Two buttons with the same tag
    // share one right. The availability test is called only when the right is granted.
    for (const Button& b : buttons_)
        b.button->setEnabled(core::UserRightGranted(QStringLiteral("P_%1").arg(b.tag)) && b.available());
}

// Without the statement engine the older window is opened by name with its definition number. With
// the engine the user first picks a variant, and IncomeStatementKind turns the position of the
// answer into the report type, so it has to agree with the order of IncomeStatementChoices.
void TfmAnalizyFK::incomeStatement() {
    if (!core::FinancialStatementsEnabled()) {
        core::g().AnalysisKind = QStringLiteral("R");
        core::OpenMenuWindow(kOlderIncomeWindow, {older::kIncomeNumber});
        return;
    }
    const int answer =
        ui::ShowAlert(0, 0, QStringLiteral("Twój wybór ? "), QStringLiteral("Jaki rachunek zysków i strat ?"),
                      IncomeStatementChoices(), 0);
    TfmFkBilans::Pokaz(IncomeStatementKind(answer));
}

// Mirrors incomeStatement, but asks nothing: the engine has the single type "BIL" for the balance
// sheet here.
void TfmAnalizyFK::balanceStatement() {
    if (core::FinancialStatementsEnabled()) {
        TfmFkBilans::Pokaz(QStringLiteral("BIL"));
        return;
    }
    core::g().AnalysisKind = QStringLiteral("K");
    core::OpenMenuWindow(kOlderBalanceWindow, {older::kBalanceNumber});
}

} // namespace statements
