// The export's look-ups in the shared database.
#include "export/Export.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/db/Statements.h"

#include <QHash>
#include <QRegularExpression>
#include <memory>

namespace dataexport {

namespace {

// Reads the whole result into memory in its own read-only transaction, so the caller gets plain
// rows and no open cursor. Column names are upper-cased because the export asks for values by
// upper-case names.
Rows readRows(const QString& sql, const QList<std::pair<QString, fb::Value>>& params) {
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Transaction tr(dm.IBDatabaseZORV(), fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(dm.IBDatabaseZORV(), tr);
    q.setSql(sql);
    fb::bind(q, params);
    q.open();
    Rows out;
    while (!q.eof()) {
        Row r;
        for (int i = 0; i < q.fieldCount(); ++i)
            r.insert(q.fieldInfo(i).name.toUpper(), q.field(i));
        out.push_back(std::move(r));
        q.next();
    }
    return out;
}

} // namespace

void UseDatabaseLookups(Options& o, const QString& invoiceSql) {
    // Each look-up is filled in only when it is empty, so a callback set by the caller beforehand
    // is kept.
    if (!o.directionName) {
        // Every row of an export names one of a few codes: each is read once per export.
        o.directionName = [names = std::make_shared<QHash<QString, QString>>()](const QString& code) {
            // The cache sits behind a shared pointer, so copies of the callback use the same one.
            // A code without a row in KIERUNKI is stored too and not queried again.
            if (const auto it = names->constFind(code); it != names->cend()) return *it;
            QHash<QString, fb::Value> row;
            core::dmBazaFB().QueryRow(QStringLiteral("Select nazwa from kierunki WHERE KIERUNEK=:KIERUNEK"),
                                      {{QStringLiteral("KIERUNEK"), fb::Value(code)}}, row);
            return *names->insert(code, row.value(QStringLiteral("NAZWA")).toString());
        };
    }
    if (!o.ledgerLines) {
        o.ledgerLines = [](const QString& account) {
            // SQL cannot bind a table name as a parameter, so the year goes through checkedYear
            // before it is joined in. It is read at each call, as is the period, and so follows
            // the active month.
            const QString table = QStringLiteral("FK_") +
                                  core::checkedYear(core::dmBazaFB().IBDatabaseZORV(), core::GetActiveYear());
            return readRows(
                QStringLiteral(
                    "SELECT REJ, LP_REJ, DATA, NR_DOWODU, NUMFAK, TRESC, KWOTA_WN, KWOTA_MA FROM ") +
                    table +
                    QStringLiteral(" WHERE ROKMC=:ROKMC AND KONTO=:KONTO AND REJ<>0 AND TYP_FK='1'"
                                   " ORDER BY REJ, LP_REJ, DATA"),
                {{QStringLiteral("ROKMC"), fb::Value(core::ActivePeriod())},
                 {QStringLiteral("KONTO"), fb::Value(account)}});
        };
    }
    if (!o.invoices && !invoiceSql.isEmpty()) {
        // The statement's parameters are the line's own fields (KOD, and the
        // sales agent when the lines are split by agent).
        QList<QString> names;
        static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        for (auto it = param.globalMatch(invoiceSql); it.hasNext();) {
            const QString name = it.next().captured(1).toUpper();
            // Names are upper-cased first, so :kod and :KOD count as one parameter and it is bound
            // once.
            if (!names.contains(name)) names << name;
        }
        // Statement and names are captured by copy because the callback outlives this call. The
        // line must have upper-case keys; the names are looked up that way.
        o.invoices = [invoiceSql, names](const QHash<QString, fb::Value>& line) {
            QList<std::pair<QString, fb::Value>> params;
            for (const QString& name : names)
                params.append({name, line.value(name)});
            return readRows(invoiceSql, params);
        };
    }
}

} // namespace dataexport
