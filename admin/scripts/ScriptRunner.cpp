// The script runner's pieces, placeholder and closing message.
#include "admin/scripts/ScriptRunner.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"

#include <QFile>

namespace admin {

namespace {

// FormCommand set for the run and cleared however it ends.
class ScriptCommand {
public:
    // The destructor leaves FormCommand empty; a value it held before the run is not put back.
    explicit ScriptCommand(const QString& command) { core::g().FormCommand = command; }
    ~ScriptCommand() { core::g().FormCommand.clear(); }
    // A copy would clear the command at its own end, while the run was still going on.
    ScriptCommand(const ScriptCommand&) = delete;
    ScriptCommand& operator=(const ScriptCommand&) = delete;
};

// One piece through the stepwise runner; a piece without its "#" runs
// nothing and counts as failed.
bool runPiece(core::TdmBazaFB& dm, const QString& piece) {
    if (!piece.endsWith(u'#')) return false;
    return dm.RunScriptStepwise(piece);
}

} // namespace

QStringList ScriptPieces(const QString& text) {
    QStringList pieces;
    QString current;
    for (const QChar c : text) {
        current += c;
        if (c == u'#') {
            // A "#" with only blanks before it is dropped: "A;# #B" gives "A;#" and "B", the last
            // without its "#".
            if (!current.trimmed().isEmpty() && current.trimmed() != u"#") pieces << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) pieces << current;
    return pieces;
}

bool ReadScriptFile(const QString& path, QString& text, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString() + QStringLiteral(": ") + path;
        return false;
    }
    // Bytes that are not valid UTF-8 become replacement characters and do not make the reading
    // fail.
    text = QString::fromUtf8(f.readAll());
    return true;
}

bool RunSqlScript(core::TdmBazaFB& dm, const QString& text, bool eachPiece,
                  const std::function<void(const QString&)>& status) {
    auto& ui = core::interaction();
    // Declining returns false without the closing message.
    if (!ui.confirm(QStringLiteral("Wykonać skrypt SQL"))) return false;
    core::WaitCursor busy;
    const auto show = [&](const QString& piece) {
        if (status) status(piece);
    };
    bool ok = true;
    if (text.contains(QStringLiteral("@G"))) {
        // The braces matter: with parentheses this line would declare a function and create no
        // object.
        ScriptCommand command{QString()};
        qint64 counter = 1000000000;
        if (!core::AskInteger(QStringLiteral("Licznik generatora"),
                              QStringLiteral("Wprowadz licznik generatora >500 000 000"), counter))
            return false;
        for (QString piece : ScriptPieces(text.trimmed())) {
            piece = piece.trimmed();
            // Every "@G" in all the pieces gets the same number, put in just before the piece is
            // shown and run.
            piece.replace(QStringLiteral("@G"), QString::number(counter));
            show(piece);
            // A failed piece only marks the result; the following ones still run.
            if (!runPiece(dm, piece)) ok = false;
        }
    } else {
        ScriptCommand command(QStringLiteral("SKRYPCIK"));
        if (eachPiece) {
            for (const QString& raw : ScriptPieces(text.trimmed())) {
                // runPiece looks for "#" as the very last character, so outer blanks must go
                // first.
                const QString piece = raw.trimmed();
                show(piece);
                if (!runPiece(dm, piece)) {
                    ok = false;
                    ui.message(piece);
                }
            }
        } else {
            // The whole text goes over in one call, so status is not called on this path.
            ok = dm.RunScriptStepwise(text.trimmed());
        }
    }
    ui.message(ok ? QStringLiteral("Skrypt wykonany") : QStringLiteral("Skrypt nie został wykonany"));
    return ok;
}

} // namespace admin
