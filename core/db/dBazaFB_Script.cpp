// The script runners: statements separated by "#", each run and committed on its own.
#include "core/db/ScriptText.h"
#include "core/db/dBazaFB.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"

#include <QRegularExpression>
#include <QThread>

namespace core {

namespace {
void dumpStatements(const QString& fileName, const QStringList& statements) {
    writeFileAtomically(ParamStore().ProgramDir() + fileName, statements.join(u'\n').toUtf8());
}

// The object a statement creates, for the progress note of the structure check.
QString progressText(const QString& statement) {
    const QString head = statement.left(100).toUpper();
    if (!head.contains(QStringLiteral("CREATE"))) return {};
    QString key, label;
    if (head.contains(QStringLiteral("TRIGGER"))) {
        key = QStringLiteral("TRIGGER ");
        label = QStringLiteral("TRIGGER:");
    } else if (head.contains(QStringLiteral("PROCEDURE"))) {
        key = QStringLiteral("PROCEDURE ");
        label = QStringLiteral("Procedura:");
    } else {
        return {};
    }
    qsizetype at = head.indexOf(key);
    if (at < 0) return label;
    QString name = statement.mid(at + key.size(), 20);
    qsizetype paren = name.indexOf(u'(');
    if (paren >= 0) name.truncate(paren);
    return label + name.trimmed();
}
} // namespace

QStringList SplitScript(const QString& script) {
    QStringList parts = script.trimmed().split(u'#');
    parts.removeLast(); // text after the last "#" is not run
    for (QString& p : parts)
        p = p.trimmed();
    return parts;
}

void TdmBazaFB::RunScript(const QString& script) {
    if (g().ScriptMode == 11) return;
    const QStringList statements = SplitScript(script);
    // The transaction starts with the first statement that runs: a script
    // whose objects are all unchanged starts none.
    trCreate_->end();
    fb::Query q(db_, *trCreate_);
    q.setParamCheck(false);
    for (int n = 0; n < statements.size(); ++n) {
        const QString& st = statements[n];
        std::unique_ptr<WaitNote> note;
        if (g().ScriptMode == -3) {
            const QString text = progressText(st);
            if (!text.isEmpty()) {
                note = std::make_unique<WaitNote>(text);
                interaction().processEvents();
            }
        }
        QString toRun;
        if (stageSkips(st, &toRun)) continue; // unchanged since the last check
        catalogueChanged();
        try {
            q.setSql(toRun);
            q.execute();
            q.unprepare();
            trCreate_->commit();
            note.reset();
            stageStatementDone(st);
        } catch (const fb::Error& e) {
            q.unprepare();
            note.reset();
            interaction().message(e.text() + QStringLiteral(": ") + script.left(50));
            if (n == 0) {
                dumpStatements(QStringLiteral("PPPP.TXT"), statements);
                g().ExportFileName = QStringLiteral("PPPP.txt");
                interaction().viewText(g().ExportFileName, statements.join(u'\n'));
                g().ExportFileName.clear();
            }
            dumpStatements(QStringLiteral("XAA") + QString::number(n), statements);
            // A statement refused at commit leaves its work in the transaction: drop it.
            trCreate_->end();
        }
    }
    trCreate_->commit();
}

void TdmBazaFB::RunCreateOrAlterScript(const QString& script) {
    if (g().ScriptMode == 11) return;
    const QStringList statements = SplitScript(script);
    trCreate_->end(); // started by the first statement that runs
    fb::Query q(db_, *trCreate_);
    q.setParamCheck(false);
    for (const QString& st : statements) {
        if (!st.contains(QStringLiteral("CREATE OR ALTER "))) continue;
        QString toRun;
        if (stageSkips(st, &toRun)) continue; // unchanged since the last check
        catalogueChanged();
        try {
            q.setSql(toRun);
            q.execute();
            q.unprepare();
            trCreate_->commit();
            stageStatementDone(st);
        } catch (const fb::Error& e) {
            q.unprepare();
            interaction().message(st + u'\n' + e.text());
            // A statement refused at commit leaves its work in the transaction: drop it.
            trCreate_->end();
        }
    }
    trCreate_->commit();
}

bool TdmBazaFB::RunScriptStepwise(const QString& script) {
    if (g().ScriptMode == 11) return true;
    const bool showNote = g().FormCommand == QStringLiteral("SKRYPCIK");
    WaitNote note(QString(), showNote);
    const QStringList statements = SplitScript(script);
    // Any refused statement other than a DROP PROCEDURE makes the run a failure,
    // not only the last one.
    bool result = true;
    fb::Query q(db_, *trCreate_);
    q.setParamCheck(false);
    for (const QString& st : statements) {
        catalogueChanged();
        trCreate_->end();
        trCreate_->start();
        if (showNote) note.setText(st.left(50));
        try {
            q.setSql(st);
            q.execute();
            q.unprepare();
            trCreate_->commit();
            trCreate_->start();
        } catch (const fb::Error& e) {
            q.unprepare();
            interaction().message(e.textFromSecondLine());
            if (!st.toUpper().contains(QStringLiteral("DROP PROC"))) result = false;
            trCreate_->end();
        }
    }
    if (trCreate_->active()) trCreate_->commit();
    note.close();
    return result;
}

void TdmBazaFB::DropProcedure(const QString& name) {
    static const QRegularExpression ident(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_$]*")));
    const QString n = name.trimmed();
    if (!ident.match(n).hasMatch()) return; // only names of the system's own procedures are dropped
    try {
        RunScript(QStringLiteral("DROP PROCEDURE ") + n + QStringLiteral(";#"));
    } catch (const std::exception&) {
        QThread::msleep(10);
    }
}

} // namespace core
