#pragma once
// Several workstations drawing numbers at once: each connection runs a
// one-value select in a transaction of its own until it has its share,
// repeating a draw the server refuses as a counter conflict.
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "schema/procedures/BaseProcedures.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <thread>
#include <vector>

namespace testsupport {

struct ConcurrentDraws {
    std::vector<QStringList> drawn; // per connection, in the order drawn
    QStringList failures;           // an error other than a conflict ends that connection's draws
};

inline ConcurrentDraws DrawConcurrently(std::vector<std::unique_ptr<fb::Database>>& stations,
                                        const QString& sql, int draws, fb::Isolation isolation) {
    ConcurrentDraws r;
    r.drawn.resize(stations.size());
    std::vector<QString> failures(stations.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < stations.size(); ++i)
        threads.emplace_back([&, i] {
            fb::Database& db = *stations[i];
            QStringList& mine = r.drawn[i];
            while (mine.size() < draws) {
                fb::Transaction tr(db, fb::TransactionOptions{isolation, false, true, 0});
                try {
                    fb::Query q(db, tr);
                    q.setSql(sql);
                    q.open();
                    const QString n = q.field(0).toString();
                    q.unprepare();
                    tr.commit();
                    mine << n;
                } catch (const fb::Error& e) {
                    if (!schema::IsCounterConflict(e)) {
                        failures[i] = e.text();
                        return;
                    }
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const QString& f : failures)
        if (!f.isEmpty()) r.failures << f;
    return r;
}

} // namespace testsupport
