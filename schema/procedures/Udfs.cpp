/*
 * Brings the server's set of external functions up to the fixed list kUdfs. DeclareStandardUdfs
 * reads the declared names from rdb$functions in a transaction of its own, stores them in the list
 * behind functionNames, then passes each entry to DeclareUdfIfMissing, which runs the declaration
 * if the name is absent. That list is shared by the whole process and changes only in
 * DeclareStandardUdfs, so a later direct call is checked against the last load.
 */
#include "schema/procedures/Udfs.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"

namespace schema {

namespace {

QStringList& functionNames() {
    static QStringList names;
    return names;
}

struct Udf {
    const char* name;
    const char* declaration;
};

// The name must equal the one inside the declaration, because the lookup uses only the name. The
// closing # ends the statement for RunScript, as in the guard scripts.
constexpr Udf kUdfs[] = {
    {"SUBSTR", "DECLARE EXTERNAL FUNCTION SUBSTR CSTRING(255),SMALLINT,SMALLINT RETURNS CSTRING(255) FREE_IT "
               "ENTRY_POINT 'IB_UDF_substr' MODULE_NAME 'ib_udf';#"},
    {"STRLEN", "DECLARE EXTERNAL FUNCTION STRLEN CSTRING(32767) RETURNS integer BY VALUE ENTRY_POINT "
               "'IB_UDF_strlen' MODULE_NAME 'ib_udf';#"},
    {"SUBSTRLEN", "DECLARE EXTERNAL FUNCTION SUBSTRLEN CSTRING(255),SMALLINT,SMALLINT RETURNS CSTRING(255) "
                  "FREE_IT ENTRY_POINT 'IB_UDF_substrlen' MODULE_NAME 'ib_udf';#"},
    {"RTRIM", "DECLARE EXTERNAL FUNCTION RTRIM CSTRING(255) RETURNS CSTRING(255) FREE_IT ENTRY_POINT "
              "'IB_UDF_rtrim' MODULE_NAME 'ib_udf';#"},
    {"LTRIM", "DECLARE EXTERNAL FUNCTION LTRIM CSTRING(255) RETURNS CSTRING(255) FREE_IT ENTRY_POINT "
              "'IB_UDF_ltrim' MODULE_NAME 'ib_udf';#"},
    {"DIV", "DECLARE EXTERNAL FUNCTION DIV INTEGER, INTEGER RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT "
            "'IB_UDF_div' MODULE_NAME 'ib_udf';#"},
    {"I64ROUND",
     "declare external function I64ROUND numeric(18, 4) by descriptor, numeric(18, 4) by descriptor "
     "returns parameter 2 entry_point 'fbround' module_name 'fbudf';#"},
};

} // namespace

void DeclareUdfIfMissing(core::TdmBazaFB& dm, const QString& name, const QString& declaration) {
    // Case and outer spaces do not count: " substr" finds SUBSTR. Before the first load the list
    // is empty, so the declaration runs.
    if (!functionNames().contains(name.trimmed(), Qt::CaseInsensitive)) dm.RunScript(declaration);
}

void DeclareStandardUdfs(core::TdmBazaFB& dm, bool commit) {
    // Holds the declaration being run, so the handler can show which one failed; it is still empty
    // if reading the names fails.
    QString current;
    try {
        QStringList names;
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("select Trim(rdb$function_name) As NAZWA from rdb$functions"));
        for (q.open(); !q.eof(); q.next())
            names << q.field(0).toString().trimmed();
        q.unprepare();
        tr.commit();
        // Replaced only once the read has finished, so a failed read keeps the earlier list.
        functionNames() = names;
        for (const Udf& u : kUdfs) {
            current = QString::fromLatin1(u.declaration);
            DeclareUdfIfMissing(dm, QString::fromLatin1(u.name), current);
        }
        // The session's transaction starts afresh so that it sees the new functions.
        if (commit && dm.IBTransactionZORV().active()) {
            dm.IBTransactionZORV().end();
            dm.IBTransactionZORV().start();
        }
    } catch (const std::exception&) {
        core::interaction().message(QStringLiteral("BLAD: ") + current);
    }
}

} // namespace schema
