/*
 * Proposes codes for a new contractor, checks the chosen one and hands the new row to the data
 * module for insertion. LoadCodeRanges gathers the limits from the parameters and from KARTOD into
 * one struct, which the proposing functions and the confirmation then take. The highest code in
 * use is therefore as old as that loading, while the check for a code already taken is made afresh
 * at confirmation. The proposals themselves write nothing. The search by NIP stands apart and ends
 * in a message.
 */
#include "masterdata/NewContractorCode.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Statements.h"

namespace masterdata {

namespace {

// MAX over no matching rows still answers one row, holding NULL, so the null test matters as much
// as the one for a missing row. Callers take 0 as "nothing found".
qint64 orZero(const std::optional<std::vector<fb::Value>>& row) {
    return row && !row->empty() && !(*row)[0].isNull() ? (*row)[0].toInt() : 0;
}

// The condition "KOD=:K0 OR KOD=:K1 ..." over codes, each bound.
QString codesCondition(const QList<qint64>& codes, fb::Params& params) {
    // Codes 12 and 40 give "KOD=:K0 OR KOD=:K1" with K0 = 12 and K1 = 40; term and parameter must
    // use the same name. An empty list gives an empty text, which cannot stand after "Where", so
    // the caller returns before that.
    QStringList terms;
    for (int i = 0; i < codes.size(); ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        terms << QStringLiteral("KOD=:") + name;
        params.append({name, fb::Value(codes.at(i))});
    }
    return terms.join(QStringLiteral(" OR "));
}

} // namespace

ContractorCodeRanges LoadCodeRanges(fb::Database& db) {
    core::TParam& p = core::ParamStore();
    ContractorCodeRanges r;
    // The allowed bounds are global, the search bounds belong to the user, so the search range may
    // reach outside the allowed one.
    r.allowedLow = p.ReadInteger(QStringLiteral("ZAKRESKOD1KONTR"), 1, core::ScopeGlobal);
    r.allowedHigh = p.ReadInteger(QStringLiteral("ZAKRESKOD2KONTR"), 9999999, core::ScopeGlobal);
    r.searchLow = p.ReadInteger(QStringLiteral("INCIKOD1_NOWYKONTR"), 1, core::ScopeUser);
    r.searchHigh = p.ReadInteger(QStringLiteral("INCIKOD2_NOWYKONTR"), 9999999, core::ScopeUser);
    r.highestInUse =
        orZero(fb::readRow(db, QStringLiteral("SELECT MAX(KOD) AS MAXKOD FROM KARTOD WHERE KOD>0")));
    // The upper bound follows the highest code in use; with no code at or
    // above the lower bound yet (a new database: none at all) that would
    // give an empty range such as "1 .. 0", so the stored bound stays, or the
    // allowed one when the stored bound lies below the lower one.
    if (r.highestInUse >= r.searchLow)
        r.searchHigh = r.highestInUse;
    else if (r.searchHigh < r.searchLow)
        r.searchHigh = r.allowedHigh;
    // Eighteen nines still fit a qint64; nineteen would overflow and toLongLong would answer 0. A
    // length of 5 gives 99999.
    const int digits = std::clamp(p.ContractorCodeLength(), 1, 18);
    r.highestByLength = QString(digits, u'9').toLongLong();
    return r;
}

void SaveSearchRange(qint64 low, qint64 high) {
    core::TParam& p = core::ParamStore();
    // The bounds are stored as given, without a check of their order. LoadCodeRanges replaces the
    // upper one at the next load when it lies below the lower one.
    p.WriteValue(QStringLiteral("INCIKOD1_NOWYKONTR"), low, core::KindInteger, core::ScopeUser);
    p.WriteValue(QStringLiteral("INCIKOD2_NOWYKONTR"), high, core::KindInteger, core::ScopeUser);
}

qint64 LastCodePlusOne(fb::Database& db, const ContractorCodeRanges& r) {
    // With 120 as the highest code in the range the answer is 121. When the highest code is
    // allowedHigh itself, the answer lies one above the range and ConfirmNewContractorCode refuses
    // it.
    return 1 +
           orZero(fb::readRow(db,
                              QStringLiteral(" SELECT MAX(KOD) AS MAXKOD FROM KARTOD WHERE KOD>=:PKOD1 AND "
                                             "KOD<=:PKOD2 "),
                              {{QStringLiteral("PKOD1"), fb::Value(r.allowedLow)},
                               {QStringLiteral("PKOD2"), fb::Value(r.allowedHigh)}}));
}

qint64 FirstFreeCode(fb::Database& db, qint64 low, qint64 high) {
    return orZero(
        fb::readRow(db, QStringLiteral("SELECT KOD FROM P_PWKKARTODAZAKRES(:PKOD1, :PKOD2)"),
                    {{QStringLiteral("PKOD1"), fb::Value(low)}, {QStringLiteral("PKOD2"), fb::Value(high)}}));
}

qint64 FirstFreeInSearchRange(fb::Database& db, const ContractorCodeRanges& r) {
    // A search range of 50 to 300 with 100 to 200 allowed is searched from 100 to 200.
    return FirstFreeCode(db, std::max(r.searchLow, r.allowedLow), std::min(r.searchHigh, r.allowedHigh));
}

QList<qint64> FreeCodes(fb::Database& db, const ContractorCodeRanges& r, const std::function<bool()>& stop) {
    QList<qint64> codes;
    // Without this cap the list would run on through the unused numbers up to the search bound.
    // With 1, 2 and 4 in use and a search from 1, high is 4: the first answer is 3, the next
    // search starts at 4 and answers 5, and 5 ends the loop because it is not below high.
    const qint64 high = std::min(r.searchHigh, r.highestInUse);
    const qint64 first = FirstFreeCode(db, r.searchLow, high);
    if (first <= 0) return codes;
    codes << first;
    while (codes.last() < high) {
        // Asked before each further query; the codes found so far are still returned.
        if (stop && stop()) break;
        const qint64 next = FirstFreeCode(db, codes.last() + 1, high);
        if (next <= codes.last()) break; // a procedure that answers nothing new ends the list
        codes << next;
    }
    return codes;
}

bool ConfirmNewContractorCode(TdmFBKartoteki& md, qint64 code, const QString& nip,
                              const ContractorCodeRanges& r) {
    core::Globals& g = core::g();
    if (code <= 0) return true;
    // The checks end at the first failure, so a code that breaks several rules brings one message.
    if (code < r.allowedLow || code > r.allowedHigh) {
        core::interaction().message(QStringLiteral("Kod kontrahenta powinien być z zakresu:") +
                                    QString::number(r.allowedLow) + QStringLiteral(" - ") +
                                    QString::number(r.allowedHigh));
        return false;
    }
    if (CheckContractorCode(QString::number(code), QStringLiteral("9")) > 0) {
        core::interaction().message(QStringLiteral("Już istnieje kontrahent o takim kodzie"));
        return false;
    }
    // The allowed range may reach beyond the code length: with 9999999 allowed and five digits,
    // 123456 passes the range check and is refused here.
    if (code > r.highestByLength) {
        core::interaction().message(QStringLiteral("Maksymalny kod kontrahenta=") +
                                    QString::number(r.highestByLength));
        return false;
    }
    // Clearing comes before the record is filled, so that it cannot wipe the values set below.
    md.ClearNewContractor();
    TDaneKartoda& d = NewContractorData();
    d.Kod = int(code);
    d.Nip = nip;
    d.JakPlaci = 1;
    d.NrCeny.clear();
    // The answer is true even when the insert fails; CurrentContractorCode then keeps its former
    // value.
    if (md.InsertNewContractor()) g.CurrentContractorCode = int(code);
    return true;
}

bool ShowContractorsWithNip(fb::Database& db, const QString& nip) {
    // Only an empty NIP gives false. Once a search has run the answer is true, with or without a
    // match.
    if (nip.isEmpty()) return false;
    core::WaitCursor cursor;
    QList<qint64> codes;
    for (const fb::Value& v : fb::readColumn(db, QStringLiteral("Select KOD from P_SZUKNIP(:PNIP)"),
                                             {{QStringLiteral("PNIP"), fb::Value(nip)}}))
        if (v.toInt() > 0) codes << v.toInt();
    if (codes.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie ma kontrahenta o podanym NIP"));
        return true;
    }
    fb::Params params;
    // The text holds just column and parameter names, so it can be joined into the statement while
    // the codes stay bound.
    const QString where = codesCondition(codes, params);
    QStringList lines;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT kod,nip,nazwa,Nazwa2 from KARTOD Where ") + where +
                     QStringLiteral(" ORDER BY KOD rows 5"));
            fb::bind(q, params);
            // The fields are read by position (0 code, 1 NIP, 2 and 3 the names), so the order of
            // the select list must not change alone.
            for (q.open(); !q.eof(); q.next())
                lines << q.field(1).toString() + QStringLiteral("  ") + q.field(0).toString() +
                             QStringLiteral("  ") + q.field(2).toString() + u' ' + q.field(3).toString();
        },
        fb::ReadOnlyOptions());
    core::interaction().message(QStringLiteral("Już istnieje kontrahent który ma nip:") + nip + u'\r' +
                                    QString(55, u'-') + u'\r' + lines.join(u'\r'),
                                QString(), core::MsgIcon::Warning);
    return true;
}

} // namespace masterdata
