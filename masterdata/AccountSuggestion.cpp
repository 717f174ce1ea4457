/*
 * Prepares account searches and composes settlement account numbers. ClassifyAccount puts what the
 * database knows of an account into the shared core::AccountInfo(); the two settlement functions
 * take rules of that same type, where Pkwk is the 1-based position at which the code starts and an
 * X in Prefix marks a place to fill.
 */
#include "masterdata/AccountSuggestion.h"

#include "core/db/dBazaFB.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace masterdata {

// Both sides are upper-cased, so case does not matter; empty text matches every name that is not
// null.
data::FieldFilter AccountsWithNameContaining(const QString& text) {
    data::FieldFilter f;
    f.condition = QStringLiteral("Upper(NAZWA) LIKE '%' || :NAZWA || '%'");
    f.params.append({QStringLiteral("NAZWA"), fb::Value(text.trimmed().toUpper())});
    return f;
}

data::FieldFilter AccountsBeginningWith(const QString& beginning) {
    data::FieldFilter f;
    f.condition = QStringLiteral("KONTO LIKE :KONTO || '%'");
    f.params.append({QStringLiteral("KONTO"), fb::Value(beginning)});
    return f;
}

void OpenChartForNewAccount(core::TdmFBDane& dane) {
    data::FieldFilter none;
    none.condition = QStringLiteral("KONTO LIKE 'XX%'");
    dane.OpenAccounts(none, QStringLiteral("KONTO"));
}

void ClassifyAccount(core::TdmBazaFB& dm, const QString& account) {
    core::TDaneOkoncie& info = core::AccountInfo();
    // Cleared before the query, so an account without a row leaves defaults and not the previous
    // account's data.
    info = core::TDaneOkoncie{};
    const auto row =
        fb::readRow(dm.IBDatabaseZORV(),
                    QStringLiteral("Select JEST,KOD,PKWK,SZER,NAZWA,PREFIX from P_DANEOKONCIE(:PKONTO)"),
                    {{QStringLiteral("PKONTO"), account}});
    if (!row) return;
    const auto number = [&](size_t i) { return row->at(i).isNull() ? 0 : int(row->at(i).toInt()); };
    info.Jest = number(0);
    info.Kod = number(1);
    info.Pkwk = number(2);
    info.Szer = number(3);
    info.Nazwa = row->at(4).isNull() ? QString() : row->at(4).toString().trimmed();
    info.Prefix = row->at(5).isNull() ? QString() : row->at(5).toString();
}

data::DataSet& OpenTaxOffices(TdmFBKartoteki& md, int code) {
    // This query is shared: its former SQL is replaced, and the returned set lasts only until its
    // next use.
    data::DataSet& offices = md.dataset(QStringLiteral("IBQueryPomoc"));
    offices.setSql(QStringLiteral("select * from URZEDY order by KOD"));
    md.Open(QStringLiteral("IBQueryPomoc"));
    offices.locate(QStringLiteral("KOD"), {fb::Value(code)});
    return offices;
}

QString ContractorSettlementAccount(const QString& typed, const core::TDaneOkoncie& rules, int code,
                                    const QString& marker, int codeDigits) {
    const int p = rules.Pkwk;
    const int x = int(rules.Prefix.indexOf(u'X')) + 1;
    const QString digits = QString::number(code).rightJustified(codeDigits, u'0');
    // Without an X the marker takes the places just before the code. For typed "2010", Pkwk 5,
    // code 42 and 5 digits the result is "201000042"; with marker "1" it is "201100042".
    if (x == 0)
        return marker.isEmpty() ? typed.left(p - 1) + digits
                                : typed.left(std::max(0, p - 1 - int(marker.size()))) + marker + digits;
    QString extended = typed;
    const QString pattern = rules.Prefix.trimmed();
    // Typed "20" with Prefix "201X" grows to "201X"; marker "3" makes it "2013", and code 42 in 5
    // digits from position 5 gives "201300042".
    if (extended.size() < pattern.size()) extended += pattern.mid(extended.size());
    if (!marker.isEmpty() && x <= extended.size()) extended[x - 1] = marker[0];
    return extended.left(p - 1) + digits;
}

QString EmployeeSettlementAccount(const QString& typed, const core::TDaneOkoncie& rules, int code,
                                  const QString& advanceAccount) {
    // Held at 0 because left() with a negative length would return the whole text.
    const int beforeCode = std::max(0, rules.Pkwk - 1);
    const QString digits = QString::number(code).rightJustified(rules.Szer, u'0');
    const QString pattern = rules.Prefix.trimmed();
    if (!pattern.contains(u'X')) {
        const QString advance = core::ContractorAccountWithCode(advanceAccount, code);
        // The advance account serves only when its first three characters equal the typed ones.
        // Otherwise typed "2310" with Pkwk 5, Szer 4 and code 17 gives "23100017".
        if (advance.left(3) != typed.left(3)) return typed.left(beforeCode) + digits;
        return core::ApplyEmployeeMark(advance, code);
    }
    // The mark goes into the pattern before its tail is appended, so characters already typed are
    // not overwritten.
    const QString marked = core::ApplyEmployeeMark(pattern, code);
    QString extended = typed;
    if (extended.size() < marked.size()) extended += marked.mid(extended.size());
    return extended.left(beforeCode) + digits;
}

} // namespace masterdata
