/*
 * Finds the payments that repeat a given entry and takes back all but the one with the lowest key,
 * in a transaction of its own. The query narrows ZAPLATY by invoice and payment keys, the loop
 * compares amount and documents, and the surplus rows are then cleared or deleted before the
 * single commit.
 */
#include "core/writer/DuplicatePayments.h"

#include "base/types/Money.h"
#include "platform/db/Query.h"

#include <vector>

namespace core {

int RemoveDuplicatePayments(fb::Database& db, const PaymentEntry& entry) {
    struct Duplicate {
        qint64 key;
        bool carriesInvoice;
    };
    std::vector<Duplicate> duplicates;
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral(
        "SELECT KLUCZ, ZAPLATA, DOW_ZAPL, NRKPKW, WARTOSC FROM ZAPLATY WHERE NUMFAK=:NUMFAK AND "
        "KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND ROBR=:ROBR AND DATA_ZAPL=:DATA_ZAPL AND "
        "NR_KASY=:NR_KASY ORDER BY KLUCZ"));
    for (const char* p : {"NUMFAK", "KOD", "DATA_FAKTURY", "ROBR", "DATA_ZAPL", "NR_KASY"}) {
        const auto it = entry.keys.find(QString::fromLatin1(p));
        // A key absent from the entry is bound as null, and since equality with null matches no
        // row in SQL, nothing is then removed.
        q.setParam(QString::fromLatin1(p), it == entry.keys.end() ? fb::Value() : it->second);
    }
    const Money amount = entry.amount.toMoney();
    int matches = 0;
    for (q.open(); !q.eof(); q.next()) {
        const bool same = q.field(QStringLiteral("ZAPLATA")).toMoney() == amount &&
                          q.field(QStringLiteral("DOW_ZAPL")).toString() == entry.document &&
                          q.field(QStringLiteral("NRKPKW")).toString() == entry.cashDocument;
        // Only equal rows are counted: with keys 10, 11 and 12 where 11 has another amount, 10
        // stays and 12 is removed.
        if (!same || ++matches == 1) continue; // the first entry stays
        duplicates.push_back({q.field(QStringLiteral("KLUCZ")).toInt(),
                              q.field(QStringLiteral("WARTOSC")).toDecimal().unscaled() != 0});
    }
    q.close();
    // The rows are changed only after the cursor over the same table is closed.
    for (const Duplicate& d : duplicates) {
        fb::Query w(db, tr);
        if (d.carriesInvoice) {
            w.setSql(
                QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0,DOW_ZAPL='',DATA_ZAPL=:D1 WHERE KLUCZ=:KLUCZ"));
            w.setParam(QStringLiteral("D1"), fb::Value(QDate(1899, 12, 30)));
        } else {
            w.setSql(QStringLiteral("DELETE FROM ZAPLATY WHERE KLUCZ=:KLUCZ"));
        }
        w.setParam(QStringLiteral("KLUCZ"), fb::Value(d.key));
        w.execute();
    }
    tr.commit();
    return static_cast<int>(duplicates.size());
}

} // namespace core
