#include "core/db/TypedStatements.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"

#include <QDateTime>

namespace core {

void LogLongText(TdmBazaFB& dm, const QString& operation, const QString& text, int rowWidth) {
    fb::Database& db = dm.IBDatabaseZORV();
    const QDateTime when = QDateTime::currentDateTime();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const int width = std::max(1, rowWidth);
        qsizetype at = 0;
        int piece = 0;
        do {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO COROBIL(OPERATOR,KIEDY,PROGRAM,OPERACJA,OPIS) "
                                       "VALUES(:OPERATOR,:KIEDY,:PROG,:OPERACJA,:OPIS)"),
                        {{QStringLiteral("OPERATOR"), g().DbUserName},
                         {QStringLiteral("KIEDY"), when.addMSecs(piece)},
                         {QStringLiteral("PROG"), QStringLiteral("ZORV")},
                         {QStringLiteral("OPERACJA"), operation.left(20)},
                         {QStringLiteral("OPIS"), text.mid(at, width)}});
            at += width;
            ++piece;
        } while (at < text.size());
    });
}

bool RunTypedStatement(TdmBazaFB& dm, const QString& operation, const QString& sql, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read) {
    return RunTypedStatement(dm, operation, sql, params, read, QString(), QString());
}

bool RunTypedStatement(TdmBazaFB& dm, const QString& operation, const QString& sql, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read, const QString& refusalText,
                       const QString& refusalCaption) {
    try {
        LogLongText(dm, operation, sql);
    } catch (const fb::Error&) {
        // A log that cannot be written does not stop a read.
    }
    fb::Database& db = dm.IBDatabaseZORV();
    try {
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(sql);
                fb::bind(q, params);
                q.prepare();
                q.execute(); // a select opens its cursor; anything else is refused by the read-only
                             // transaction
                if (read) read(q);
                q.unprepare();
            },
            fb::ReadOnlyOptions());
        return true;
    } catch (const fb::Error& e) {
        if (refusalText.isEmpty())
            interaction().message(e.textFromSecondLine(), QString(), MsgIcon::Error);
        else
            interaction().message(refusalText, refusalCaption, MsgIcon::Error);
        return false;
    }
}

bool RunTypedCondition(TdmBazaFB& dm, const QString& operation, const QString& select,
                       const QString& condition, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read) {
    return RunTypedStatement(dm, operation, select + QStringLiteral(" WHERE (") + condition + u')', params,
                             read);
}

} // namespace core
