#pragma once
// The reference side of benchmarks that compare a statement of the system
// with the same work run by Firebird's own isql-fb from a script file.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace benchsupport {

// Runs isql-fb once on the database with the script (UTF8, SYSDBA, stop at
// the first error). False when it does not finish within ten minutes, exits
// with an error or writes anything to its error output.
inline bool RunIsqlScript(const QString& script, const QString& database) {
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, database});
    return isql.waitForFinished(600000) && isql.exitCode() == 0 &&
           isql.readAllStandardError().trimmed().isEmpty();
}

} // namespace benchsupport
