#include "update/Archive.h"

#include "base/process/EndSignals.h"

#include <QProcess>
#include <QThread>

#include <csignal>

namespace update {

int RunInstallHelper(const QStringList& arguments) {
    qint64 pid = 0;
    QString source;
    QString start;
    QStringList targets;
    // Every option takes a value: a last option without one is not silently dropped.
    if (arguments.size() % 2 != 0) return 2;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString& key = arguments.at(i);
        const QString& value = arguments.at(i + 1);
        if (key == QStringLiteral("--wait-pid"))
            pid = value.toLongLong();
        else if (key == QStringLiteral("--source"))
            source = value;
        else if (key == QStringLiteral("--target"))
            targets << value;
        else if (key == QStringLiteral("--start"))
            start = value;
        else
            return 2;
    }
    if (source.isEmpty() || targets.isEmpty()) return 2;
    // The program file cannot be replaced while the program still runs.
    while (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0)
        QThread::msleep(200);
    int rc = 0;
    for (const QString& target : targets) {
        QString error;
        if (!ReplaceWhenNewer(source, target, &error)) rc = 1;
    }
    const base::EndSignalsForChild childSignals;
    if (!start.isEmpty() && !QProcess::startDetached(start, {})) rc = 1;
    return rc;
}

} // namespace update
