#pragma once
// The database and the statements the debt-balance benchmarks share.

#include "bench/BenchDatabase.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "receivables/balance/DebtBalance.h"
#include "server/accounting/SettlementProcedures.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QString>
#include <algorithm>

namespace benchsupport {

// The balance is taken at the end of the first half of the current year.
inline receivables::BalanceChoices DebtBalanceChoices() {
    receivables::BalanceChoices c;
    c.date = QDate(QDate::currentDate().year(), 6, 30);
    return c;
}

// The settlement rows of the debt-balance benchmarks, rows in fours of one
// contractor: invoices through the first half of the
// year, one of them paid in part or in full; every tenth contractor has a
// correction that cancels an invoice, and every thirtieth owes nothing, so
// that the zero-balance list has work to do.
inline void BuildDebtBalanceRows(const QString& path, int contractors, int rows) {
    testsupport::buildFromTemplate(path, [contractors, rows](core::TdmBazaFB& dm) {
        server::CreateProceduresSettlements(dm, QString::number(QDate::currentDate().year()));
        fb::Database& db = dm.IBDatabaseZORV();
        benchsupport::RunFillBlock(
            db,
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE D DATE; BEGIN "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, GRUPA) VALUES (:I, 'Kontrahent ' || :I, 'K' || "
                ":I, "
                "'G' || MOD(:I, 7)); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = MOD(I / 4, NK) + 1; "
                "D = DATEADD(MOD(I / (4 * NK), 180) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "IF (MOD(I, 4) = 3) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, "
                "ZAPLATA, DATA_ZAPL, REJ, FV) VALUES (:K, 2, 'F/' || (:I - 1), :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, 0, "
                "IIF(MOD(:K, 3) = 0, 100, 40), :D + 5, 1, 0); "
                "ELSE IF (MOD(I, 4) = 1 AND MOD(K, 10) = 0) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, "
                "ZAPLATA, REJ, FV) VALUES (:K, 2, 'K/' || (:I - 1), :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, -100, 0, 1, "
                "0); "
                "ELSE "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, "
                "ZAPLATA, REJ, FV) VALUES (:K, 2, 'F/' || :I, :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, 100, 0, 1, "
                "0); "
                "I = I + 1; END END"),
            contractors, rows, QDate::currentDate().year());
    });
}

// A statement with its values written in, for isql.
inline QString LiteralBalanceStatement(const receivables::BalanceStatement& st) {
    QString text = st.text();
    // Longest names first, so that ":KOD1" is not taken for ":KOD".
    auto params = st.params;
    std::sort(params.begin(), params.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [name, value] : params) {
        const QString v = value.type() == fb::Value::Type::Date
                              ? u'\'' + value.toDate().toString(Qt::ISODate) + u'\''
                              : value.toString();
        text.replace(u':' + name, v);
    }
    return text;
}

} // namespace benchsupport
