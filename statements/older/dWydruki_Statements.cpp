// The preparation of a turnover statement: the login's lines computed by the
// server, then the printout of the definition's layout.
#include "platform/report/PrintPort.h"
#include "statements/older/dWydruki.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/older/TurnoverPreparation.h"
#include "statements/older/TurnoverPrintouts.h"

#include <stdexcept>

namespace statements::older {

bool TdmWydruki::PrzygotujWydruk() {
    data::DataSet& wo = tblWO();
    if (!wo.active() || wo.isEmpty()) return false;
    // Posting comes before NR, TYP and NAZWA are read, so the preparation and the title work from
    // the posted values. A refused post ends the method before any line is computed.
    if (!PostDefinition()) return false;
    const int nr = static_cast<int>(wo.value(QStringLiteral("NR")).toInt());
    const QString layout = wo.value(QStringLiteral("TYP")).toString().trimmed();
    const TurnoverPeriod period = ActiveTurnoverPeriod();
    fb::Database& db = dm_.IBDatabaseZORV();
    const int session = core::g().SessionNumber;
    try {
        PrepareTurnoverLines(db, layout, nr, period, session);
        TurnoverPrintRequest request;
        request.title = wo.value(QStringLiteral("NAZWA")).toString().trimmed();
        request.company = core::ParamStore().CompanyName();
        request.captions = ColumnCaptions(layout, period);
        request.accountLength = core::g().AccountNumberLength;
        // Only a TYP of exactly 1 after trimming selects the balances layout; any other value, an
        // empty one included, prints as turnovers.
        PrintTurnoverStatement(db, layout == u"1" ? PrintLayout::Balances : PrintLayout::Turnovers, request,
                               session);
        return true;
    } catch (const std::invalid_argument&) {
        core::interaction().message(QStringLiteral("Brak tabel roku ") + period.year);
    } catch (const ExpressionError& e) {
        // This handler stands apart from the general one because the message needs the expression
        // text that the exception carries.
        core::interaction().message(QStringLiteral("Zle wyrazenie:\n   ->") + e.text(), {},
                                    core::MsgIcon::Error);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
    return false;
}

// Works in a fixed order: the lines are computed under the session number, read back, laid out,
// written back if asked, and only then previewed. True means that each step returned without an
// exception.
bool TdmWydruki::PrepareOlderStatement(const OlderRequest& request) {
    const OlderPeriod period = ActiveOlderPeriod();
    fb::Database& db = dm_.IBDatabaseZORV();
    const int session = core::g().SessionNumber;
    try {
        PrepareOlderLines(db, request.kind, request.definition, request.period, period, session);
        const std::vector<OlderPrintedLine> lines =
            LayOutOlderLines(request.kind, ReadOlderLines(db, session), period.earlierMonths);
        // The write-back takes the laid out lines, so the stored values match the printed ones. It
        // runs before the preview, so when it fails nothing is shown. The last argument only tells
        // whether there are earlier months: 0 gives false, 3 gives true.
        if (request.spreadsheet)
            WriteBackPrintedLines(db, request.kind, session, lines, period.earlierMonths > 0);
        OlderPrintRequest print;
        print.kind = request.kind;
        print.title = request.title;
        print.valueCaption = request.valueCaption;
        print.company = core::ParamStore().CompanyName();
        print.month = period.month;
        print.lastDay = period.lastDay;
        // The document below keeps only a pointer to this object's layout, so the printout has to
        // stay alive until showPreview has returned.
        OlderPrintout printout(print, lines);
        report::CompositeReport doc;
        doc.title = printout.layout().title;
        doc.reports.push_back(&printout.layout());
        report::showPreview(doc);
        return true;
    } catch (const std::invalid_argument&) {
        core::interaction().message(QStringLiteral("Brak tabel roku ") + period.year);
    } catch (const ExpressionError& e) {
        core::interaction().message(QStringLiteral("Zle wyrazenie:\n   ->") + e.text(), {},
                                    core::MsgIcon::Error);
    } catch (const std::exception& e) {
        // Errors of other kinds are not turned into a message and a false; they leave the method
        // unchanged.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
    return false;
}

} // namespace statements::older
