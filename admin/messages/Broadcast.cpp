/*
 * Reads and writes the administrator's message and the per-user flag that selects who sees it.
 * BroadcastRecipients and StoredBroadcast supply the current state, and SendBroadcast writes an
 * edited copy of it back. Since SendBroadcast puts the same texts into every WERSJA row, the first
 * row by LP is enough when they are read again.
 */
#include "admin/messages/Broadcast.h"

#include "platform/db/Statements.h"

namespace admin {

std::vector<BroadcastRecipient> BroadcastRecipients(fb::Database& db) {
    std::vector<BroadcastRecipient> out;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    q.setSql(QStringLiteral(
        "SELECT IDUZ, NAZWISKO, IMIE, KOMUNIKAT FROM MYUSERS WHERE TYP = 0 ORDER BY NAZWISKO"));
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.field(0).toInt(), q.field(1).toString().trimmed(), q.field(2).toString().trimmed(),
                       q.field(3).toInt() == 1});
    q.unprepare();
    tr.commit();
    return out;
}

BroadcastText StoredBroadcast(fb::Database& db) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT TEKST1, TEKST2 FROM WERSJA ORDER BY LP"));
    if (!row) return {};
    return {row->at(0).toString(), row->at(1).toString()};
}

void SendBroadcast(fb::Database& db, const BroadcastText& text,
                   const std::vector<BroadcastRecipient>& recipients) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(
            db, tr, QStringLiteral("UPDATE WERSJA SET TEKST1 = :T1, TEKST2 = :T2"),
            {{QStringLiteral("T1"), fb::Value(text.line1)}, {QStringLiteral("T2"), fb::Value(text.line2)}});
        // Unchosen entries are written too, as 0, which withdraws a flag set earlier. Users absent
        // from recipients keep the flag they have.
        for (const BroadcastRecipient& r : recipients)
            fb::execute(db, tr, QStringLiteral("UPDATE MYUSERS SET KOMUNIKAT = :K WHERE IDUZ = :ID"),
                        {{QStringLiteral("K"), fb::Value(r.chosen ? 1 : 0)},
                         {QStringLiteral("ID"), fb::Value(r.id)}});
    });
}

} // namespace admin
