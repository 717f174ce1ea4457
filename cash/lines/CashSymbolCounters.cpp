/*
 * Shows and sets a symbol's last document number in LICZNIKDOK, both for the active fiscal year.
 * The read takes a single row by symbol and year, while the write is narrowed to one register as
 * well. The write parses both typed texts before it opens its transaction, so a refused text does
 * not reach the database, and a database error comes back as an outcome that is shown to the user.
 */
#include "cash/lines/CashSymbolCounters.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

namespace cash {

namespace {

// Spaces around the number are accepted. Text that is no number or does not fit an int is told as
// typed and leaves value at 0.
bool wholeNumber(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    if (!ok) core::interaction().message(QStringLiteral("'%1' nie jest poprawną liczbą całkowitą").arg(text));
    return ok;
}

} // namespace

QString LastCashDocumentNumber(core::TdmBazaFB& dm, const QString& symbol) {
    const auto row =
        fb::readRow(dm.IBDatabaseZORV(),
                    QStringLiteral("SELECT FIRST 1 LICZNIK FROM LICZNIKDOK WHERE RDOK=:RD AND ROK=:ROK"),
                    {{QStringLiteral("RD"), symbol}, {QStringLiteral("ROK"), core::GetActiveYear().toInt()}});
    // A NULL counter gives the same empty text as a missing row, so a "0" here is a stored 0.
    return row && !row->at(0).isNull() ? QString::number(row->at(0).toInt()) : QString();
}

bool SetLastCashDocumentNumber(core::TdmBazaFB& dm, const QString& symbol, const QString& registerText,
                               const QString& numberText) {
    if (registerText.trimmed().isEmpty()) return false;
    int reg = 0, number = 0;
    if (!wholeNumber(registerText, reg)) return false;
    // The empty text is replaced before parsing because toInt refuses it.
    if (!wholeNumber(numberText.trimmed().isEmpty() ? QStringLiteral("0") : numberText, number)) return false;
    const fb::Outcome outcome = fb::tryInOwnTransaction(dm.IBDatabaseZORV(), [&](fb::Transaction& tr) {
        fb::execute(
            dm.IBDatabaseZORV(), tr,
            QStringLiteral("UPDATE LICZNIKDOK SET LICZNIK=:LICZ WHERE RDOK=:RD AND ROK=:ROK AND REJ=:REJ"),
            {{QStringLiteral("LICZ"), number},
             {QStringLiteral("RD"), symbol},
             {QStringLiteral("ROK"), core::GetActiveYear().toInt()},
             {QStringLiteral("REJ"), reg}});
    });
    if (!outcome.ok) {
        core::interaction().message(outcome.error, {}, core::MsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace cash
