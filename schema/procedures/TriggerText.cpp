// Pieces of trigger texts and the guarded runs of the trigger stage.
#include "schema/procedures/TriggerText.h"
#include "schema/procedures/ScriptSubmission.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "schema/procedures/ObjectRegistry.h"

namespace schema::trg {

QString head(const QString& name, const QString& table, const QString& event, int position) {
    QString s = QStringLiteral("CREATE OR ALTER TRIGGER ") + name + QStringLiteral(" FOR ") + table +
                QStringLiteral(" ACTIVE ") + event;
    // Position 0 is written out as POSITION 0; only a negative number leaves the clause away.
    if (position >= 0) s += QStringLiteral(" POSITION ") + QString::number(position);
    return s + QStringLiteral(" AS\n");
}

// The brackets belong to the text, so a caller can put it straight after IF or join it to another
// condition with AND. The list must not be empty, since "()" is no condition.
QString anyChanged(const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("OLD.") + c + QStringLiteral(" IS DISTINCT FROM NEW.") + c;
    return u'(' + parts.join(QStringLiteral(" OR\n    ")) + u')';
}

QString values(const QString& prefix, const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns)
        parts << prefix + u'.' + c;
    return parts.join(QStringLiteral(", "));
}

QStringList cols(const char* text) {
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

namespace {
bool queueOn = false;
}

// A catalogue read that throws counts as a missing table, so the caller leaves out what depends on
// the table and the stage goes on.
bool tableExists(core::TdmBazaFB& dm, const QString& table) {
    try {
        return core::TdmBazaFB::CatalogueReader(dm).table(table);
    } catch (const std::exception&) {
        return false;
    }
}

bool changeQueue() {
    return queueOn;
}

void settleChangeQueue(core::TdmBazaFB& dm) {
    queueOn = core::UsesChangeQueue() && tableExists(dm, QStringLiteral("ZMIANY_ELSE"));
}

// The text comes without its closing "#", which is added here on a line of its own.
void run(core::TdmBazaFB& dm, const QString& text) {
    SubmitScript(dm, text + QStringLiteral("\n#\n"));
}

void runGuarded(core::TdmBazaFB& dm, const QString& name, const QString& text) {
    // A trigger that is already there keeps its present text, even when the text given here
    // differs; run() is the way to replace one.
    if (!TriggerExists(dm, name)) run(dm, text);
}

void ensureSequence(core::TdmBazaFB& dm, const QString& name) {
    if (GeneratorExists(dm, name)) return;
    SubmitScript(dm, QStringLiteral("CREATE SEQUENCE ") + name + QStringLiteral(";#ALTER SEQUENCE ") + name +
                         QStringLiteral(" RESTART WITH 0;#"));
}

} // namespace schema::trg
