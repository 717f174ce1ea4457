/*
 * Binds window names to small lambdas, which call the static opener of the window class when the
 * menu runs them. Registration itself opens no window. The lambdas capture nothing, so they depend
 * on no object that has to stay alive.
 */
#include "ledger_reports/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "ledger_reports/history/HistoryPrintouts.h"
#include "ledger_reports/windows/fAnalizaObrFk.h"
#include "ledger_reports/windows/fDziennik.h"
#include "ledger_reports/windows/fKartoteka.h"
#include "ledger_reports/windows/fKontoV.h"
#include "ledger_reports/windows/fSumy4i5.h"
#include "ledger_reports/windows/fTabSQL.h"
#include "ledger_reports/windows/fVDziennikFk.h"
#include "ledger_reports/windows/fVHistKonta.h"
#include "ledger_reports/windows/fViewKG.h"
#include "ledger_reports/windows/fWSaldaObroty.h"
#include "ledger_reports/windows/fWydDok.h"

namespace ledger_reports {

void RegisterWindows() {
    // The one entry that uses its menu arguments; the other lambdas ignore them.
    core::RegisterMenuWindow(QStringLiteral("ShowTurnoverStatement"), [](const QVariantList& args) {
        // value(0) on an empty list gives an invalid QVariant, whose toInt() is 0, so a missing
        // argument opens the statement with 0 instead of failing.
        TfmWSaldaObroty::ShowTurnoverStatement(args.value(0).toInt());
    });
    core::RegisterMenuWindow(QStringLiteral("TfmVHistKonta"),
                             [](const QVariantList&) { TfmVHistKonta::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmKontoV"), [](const QVariantList&) { TfmKontoV::Pokaz(); });
    // The openers are spelled pokaz in some classes and Pokaz in others; C++ tells them apart, so
    // copy the spelling of the class concerned.
    core::RegisterMenuWindow(QStringLiteral("TfmDziennik"),
                             [](const QVariantList&) { TfmDziennik::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmKartoteka"),
                             [](const QVariantList&) { TfmKartoteka::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmTabSQL"), [](const QVariantList&) { TfmTabSQL::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmViewKG"), [](const QVariantList&) { TfmViewKG::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmVDziennikFk"),
                             [](const QVariantList&) { TfmVDziennikFk::pokaz(); });
    // The name follows the class, TfmWydrukDok, and not its header, fWydDok.h.
    core::RegisterMenuWindow(QStringLiteral("TfmWydrukDok"),
                             [](const QVariantList&) { TfmWydrukDok::pokaz(); });
    // Opened by the register browsers with ActiveRegister set.
    core::RegisterMenuWindow(QStringLiteral("TfmSumy4i5"), [](const QVariantList&) { TfmSumy4i5::Pokaz(); });
    // Opened by the analyses hub under HasTurnoverAnalysis.
    core::RegisterMenuWindow(QStringLiteral("TfmAnalizaObrFk"),
                             [](const QVariantList&) { TfmAnalizaObrFk::Pokaz(); });
}

} // namespace ledger_reports
