/*
 * Turns what a user typed into a contractor code, or into a search of the contractor list.
 * CheckContractorCode first rules out by shape the texts that cannot be a code, then calls the
 * look-up and maps its answer, and the user's reply when nothing was found, to a positive code, -1
 * or -2. FindContractorRequest applies similar shape tests without a look-up and chooses the
 * column to search.
 */
#include "masterdata/ContractorCheck.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/users/Rights.h"
#include "platform/db/Statements.h"

namespace masterdata {

namespace {

bool startsWithDigit(const QString& t) {
    return !t.isEmpty() && t[0] >= u'0' && t[0] <= u'9';
}

// A tax number is typed with dashes and starts with a digit.
bool looksLikeTaxNumber(const QString& t) {
    return startsWithDigit(t) && t.contains(u'-');
}

} // namespace

ContractorFound LookUpContractor(core::TdmBazaFB& dm, int code) {
    ContractorFound found;
    fb::Database& db = dm.IBDatabaseZORV();
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT KOD, NAZWA, NIEAKTYWNY FROM P_DANEKARTODA(:PKOD)"));
            q.setParam(QStringLiteral("PKOD"), fb::Value(code));
            q.open();
            // No row leaves found at its defaults; CheckContractorCode reads kod 0 as "no such
            // contractor".
            if (q.eof()) return;
            found.kod = q.field(0).isNull() ? 0 : int(q.field(0).toInt());
            found.nazwa = q.field(1).toString();
            found.nieaktywny = q.field(2).isNull() ? 0 : int(q.field(2).toInt());
        },
        fb::ReadOnlyOptions());
    return found;
}

int CheckContractorCode(const QString& text, const QString& mode) {
    // The central module is fetched inside the lambda, so a text refused by its shape never
    // reaches it.
    return CheckContractorCode(text, mode, [](int code) { return LookUpContractor(core::dmBazaFB(), code); });
}

int CheckContractorCode(const QString& text, const QString& mode, const ContractorLookup& lookup) {
    if (text.isEmpty()) return -1;
    if (looksLikeTaxNumber(text)) return -1;
    if (!core::IsAllDigits(text) && (core::PasswordHasLettersAndDigits(text) || !startsWithDigit(text)))
        return -1;
    if (!core::IsInteger(text)) return -1;
    // Characters are counted, not the value: "0000012" has seven and gives -1. The limit also
    // keeps the cast to int below in range.
    if (text.size() > 6) return -1;

    const ContractorFound found = lookup(int(core::StrToIntSafe(text)));
    // This must come before the test of kod, otherwise an inactive contractor's code would be
    // returned as accepted.
    if (core::g().ListModeCode != u"WYCIAG_BANK" && mode == u"5" && found.nieaktywny == 1) {
        core::interaction().message(QStringLiteral("Kontrahent ") + QString::number(found.kod) + u'\n' +
                                    found.nazwa + u'\n' + QStringLiteral("Jest nieaktwny!"));
        return -2;
    }
    if (found.kod > 0) return found.kod;
    if (mode == u"9") return -1;
    const core::Answer a = core::interaction().question(
        QStringLiteral("Nie ma takiego kontrahenta \r \rCzy chcesz poszukać w wykazie kontrahentów ?"),
        QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::Yes, core::Answer::No);
    return a == core::Answer::No ? -2 : -1;
}

std::optional<ContractorListRequest> FindContractorRequest(const QString& text, const QString& mode) {
    if (text.isEmpty()) return ContractorListRequest{QString(), QString(), mode};
    if (looksLikeTaxNumber(text)) return ContractorListRequest{text, QStringLiteral("NIP"), mode};
    // A name search replaces the caller's mode with "2"; the other requests pass it on unchanged.
    if (!startsWithDigit(text) || core::PasswordHasLettersAndDigits(text))
        return ContractorListRequest{text, QStringLiteral("NAZWA"), QStringLiteral("2")};
    // There is no length limit here, so "1234567" becomes a KOD search although
    // CheckContractorCode answers it with -1.
    if (core::IsInteger(text)) return ContractorListRequest{text, QStringLiteral("KOD"), mode};
    return std::nullopt;
}

} // namespace masterdata
