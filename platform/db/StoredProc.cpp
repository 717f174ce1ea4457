/*
 * Calls a stored procedure by turning parameter names into positions. setName() reads the input
 * names from the catalogue and builds the call with one "?" for each, setParam() finds a name's
 * place in that list, and execute() runs the call. setName() must come first, since the other two
 * depend on its list and statement.
 */
#include "platform/db/StoredProc.h"
#include "platform/db/FbApi.h"
#include "platform/db/Statements.h"

namespace fb {

StoredProc::StoredProc(Database& db, Transaction& tr) : db_(db), tr_(tr), query_(db, tr) {}

void StoredProc::setName(const QString& procedure) {
    name_ = procedure.trimmed().toUpper();
    inputs_.clear();
    Query q(db_, tr_);
    // Type 0 selects the inputs. The order matters: an index in inputs_ is also the index of its
    // "?" in the call.
    q.setSql(QStringLiteral("SELECT TRIM(RDB$PARAMETER_NAME) AS N FROM RDB$PROCEDURE_PARAMETERS "
                            "WHERE RDB$PROCEDURE_NAME = :P AND RDB$PARAMETER_TYPE = 0 "
                            "ORDER BY RDB$PARAMETER_NUMBER"));
    q.setParam(QStringLiteral("P"), name_);
    for (q.open(); !q.eof(); q.next())
        inputs_ << q.field(0).toString();
    q.close();
    // The name is a catalogue name checked above; the values are bound.
    const bool exists = !inputs_.isEmpty() || Catalogue(db_, tr_).procedure(name_);
    // A procedure without inputs also gives an empty list, so only the catalogue can tell it from
    // a missing one.
    if (!exists) detail::throwClient(QStringLiteral("Nie ma procedury %1").arg(name_));
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + name_;
    if (!inputs_.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < inputs_.size(); ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral("(") + marks.join(u',') + QStringLiteral(")");
    }
    query_.setSql(sql);
}

void StoredProc::setParam(const QString& name, const Value& v) {
    qsizetype i = inputs_.indexOf(name.toUpper());
    if (i < 0) detail::throwClient(QStringLiteral("Nie ma parametru %1 procedury %2").arg(name, name_));
    query_.setParam(static_cast<int>(i), v);
}

void StoredProc::execute() {
    query_.execute();
}

} // namespace fb
