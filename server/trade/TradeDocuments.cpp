// The trade document procedures: two exceptions, then the procedures in the
// order in which they are created.
#include "core/db/dBazaFB.h"
#include "schema/checks/SchemaOptions.h"
#include "server/trade/TradeDocumentTexts.h"
#include "server/trade/TradeGroups.h"

namespace server {

namespace trade {

QString E_MINUSILOSCI() {
    return QStringLiteral("CREATE EXCEPTION E_MINUSILOSCI 'W fakurze stwierdzono pozycje ILOSC<0!';#");
}

QString E_BLADDANYCH() {
    return QStringLiteral("CREATE EXCEPTION E_BLADDANYCH 'Niepoprawne dane!';#");
}

} // namespace trade

void CreateProceduresTradeDocuments(core::TdmBazaFB& dm, const QString& year) {
    // Checked before anything else because the year becomes part of object names: "2024" passes,
    // while "24" leaves even the two exceptions uncreated.
    if (!trade::IsYear(year)) return;
    // Built once, so that all texts of a run share the same types and widths.
    const trade::Context c = trade::Context::forYear(year);
    // Exceptions go first, since Firebird refuses a procedure that raises an exception the
    // database does not hold yet.
    trade::EnsureException(dm, QStringLiteral("E_MINUSILOSCI"), trade::E_MINUSILOSCI());
    trade::EnsureException(dm, QStringLiteral("E_BLADDANYCH"), trade::E_BLADDANYCH());
    // With the option off the procedure is only left unsubmitted; a P_TESTFAPZ already in the
    // database is not dropped here.
    if (schema::opt::ComparesInvoicesWithReceipts())
        trade::SubmitMembers(dm, c, {{"P_TESTFAPZ", trade::P_TESTFAPZ}});
    trade::SubmitMembers(dm, c,
                         {{"P_TESTWZ1", trade::P_TESTWZ1},
                          {"P_CREATEWZNAFA", trade::P_CREATEWZNAFA},
                          {"P_CREATE_PAR_WZ", trade::P_CREATE_PAR_WZ},
                          {"PWM_DOPISZ_ZAPLATY", trade::PWM_DOPISZ_ZAPLATY},
                          {"P_KOPIUJ_DOK", trade::P_KOPIUJ_DOK},
                          {"P_CREATEFAXML", trade::P_CREATEFAXML},
                          {"P_CREATEFAKSEF", trade::P_CREATEFAKSEF},
                          {"P_WYCENAWZ_ZFA", trade::P_WYCENAWZ_ZFA},
                          {"P_CREATE_FW_Z_MM", trade::P_CREATE_FW_Z_MM}});
}

} // namespace server
