#include "server/stage/ProceduresFk.h"
#include "schema/procedures/ScriptSubmission.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/LedgerViewProcedures.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/Triggers.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/AccountsAndBooking.h"
#include "server/accounting/KeysAndSemaphores.h"
#include "server/accounting/SettlementProcedures.h"
#include "server/accounting/TransferProcedures.h"
#include "server/accounting/VatRegisterProcedures.h"
#include "server/trade/TradeGroups.h"

#include <QRegularExpression>

namespace server {

void CreateProceduresFk(core::TdmBazaFB& dm, const QString& year) {
    // The year becomes part of object and table names: four digits only.
    static const QRegularExpression fourDigits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    if (!fourDigits.match(year).hasMatch()) {
        core::interaction().message(QStringLiteral("Zly rok"));
        return;
    }
    schema::LoadProcedureNames(dm);
    const ProcContext c = ProcContext::current(year);
    // Each procedure is sent on its own, in this order.
    auto run = [&dm](const QString& text) { schema::SubmitScript(dm, text); };

    run(DrukFaProcedure(c));
    run(DrukDokMProcedure(c));
    run(Ver1RapProcedure(c));
    run(VerRapKasyProcedure(c));
    run(VKontoKompensataProcedure(c));
    // Created once and never replaced.
    if (!schema::ProcedureExists(dm, QStringLiteral("P_VERIFY1RAP") + year)) run(Verify1RapProcedure(c));
    run(RKasa1RejProcedure(c));
    run(WydrRkProcedure(c));
    run(WydrRkDProcedure(c));
    run(WydrFkProcedure(c));
    run(NkFkMiesProcedure(c));
    run(NKontaProcedure(c));
    run(DaneKartodaProcedure(c));
    run(PwkKartodaProcedure(c));
    run(PwkKartodaZakresProcedure(c));
    run(TkrProcedure(c));
    run(FkObrotyProcedure(c));
    run(AktKsGlProcedure(c));
    run(AktFkSuRejProcedure(c));
    run(VRozlDelProcedure(c));
    run(vatreg::P_AFZ_KK(c));
    run(vatreg::P_AFZ_KVAT(c));
    run(VRozlWydrProcedure(c));
    run(JuzJestFakturaProcedure(c));
    run(JuzJestDokMagProcedure(c));
    run(StanRaspProcedure(c));
    // The key procedure, the sequences and the semaphores (those only when absent).
    CreateKeysAndSemaphores(dm);
    run(AktuKZamSprzProcedure(c));
    run(Fk1RekProcedure(c));

    // The further groups, in their order. A procedure that calls another is
    // made after it; the pricing group runs the reconciliation and
    // VAT-register procedures of this side among its own.
    CreateProceduresSettlements(dm, year);
    CreateProceduresProduction(dm, year);
    CreateProceduresMobilePrices(dm, year);
    CreateProceduresStock(dm, year);
    CreateProceduresAccountsAndBooking(dm, year);
    CreateProceduresDiscounts(dm, year);
    CreateProceduresStockCards(dm, year);
    schema::CreateProceduresLedgerViews(dm, year);
    schema::CreateViewVPrawaUser(dm);
    schema::CreateTriggers(dm, year);
    schema::GrantTableRights(dm);
}

} // namespace server
