#include "cash/imports/StatementFiles.h"

#include "base/types/Win1250.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QFileInfo>

namespace cash {

namespace {

// The character at a 1-based position; positions beyond the text never match.
bool charAt(const QString& t, int position, QChar c) {
    return position <= t.size() && t.at(position - 1) == c;
}

// An MT940 statement: a ":20:" line and a ":25:" or ":61:" line, the first
// possibly behind a control byte (SOH) that some banks put before the text
// or a UTF-8 byte order mark.
bool looksLikeMt940(const QByteArray& bytes) {
    bool reference = false;
    bool body = false;
    for (QByteArray line : bytes.split('\n')) {
        qsizetype start = 0;
        while (start < line.size() && static_cast<unsigned char>(line[start]) < 0x20)
            ++start;
        line = line.mid(start);
        if (line.startsWith("\xEF\xBB\xBF")) line = line.mid(3);
        if (line.startsWith(":20:")) reference = true;
        if (reference && (line.startsWith(":25:") || line.startsWith(":61:"))) body = true;
    }
    return reference && body;
}

} // namespace

int DetectStatementKind(const QByteArray& bytes) {
    const QString text = core::decodeWin1250(bytes);
    const QString t = text.left(40);
    int kind = UnknownStatement;
    if (text.contains(QStringLiteral(":20:TELEREPORTING")) || looksLikeMt940(bytes)) kind = Mt940Statement;
    if (text.contains(QStringLiteral("#SALDO#"))) kind = TextLayoutStatement;
    if (charAt(t, 5, u'-') && (charAt(t, 38, u';') || charAt(t, 40, u';'))) kind = TextLayoutStatement;
    if (charAt(t, 12, u'"') && charAt(t, 13, u' ') && charAt(t, 14, u'"')) kind = TextLayoutStatement;
    if (text.contains(QStringLiteral("Rachunek kontrahenta,"))) kind = AccountListStatement;
    return kind;
}

int DetectStatementFileKind(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return UnknownStatement;
    return DetectStatementKind(f.readAll());
}

QString StatementFileFilter(int kind) {
    switch (kind) {
    case ElixirStatement:
        return core::DirectStatementBooking() ? QStringLiteral("(*.CSV;*.csv)|*.CSV;*.csv")
                                              : QStringLiteral("(*.txt)|Elix*.txt");
    case Mt940Statement:
        if (core::UsesEmtMt940Files()) return QStringLiteral("(*.eMT;*.emt)|*.eMT;*.emt");
        if (core::UsesTxtMt940Files()) return QStringLiteral("(*.TXT;*.txt)|*.TXT;*.txt");
        return QStringLiteral("(*.*)|*.*");
    case DeutscheBankStatement:
        return QStringLiteral("(*.TXT)|*.TXT");
    default:
        return QStringLiteral("(*.*)|*.*");
    }
}

QString StatementFileKey(int kind, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    switch (kind) {
    case ElixirStatement:
        // The semicolon layout of direct booking is stored under the last 30
        // characters of the file name, as the statement reader writes it.
        return core::DirectStatementBooking() ? name.right(30) : path.right(12);
    case Mt940Statement:
        // The statement reader stores an MT940 batch under the last 25
        // characters of the file name; a key built otherwise would never find
        // the batch read before and the file would be read again.
        return core::KeysMt940ImportsByPath() ? path.right(25) : name.right(25);
    case DeutscheBankStatement:
        return name.right(14).left(10) + QStringLiteral("DB");
    case TextLayoutStatement:
    case AccountListStatement:
        return name.right(25);
    default:
        return {};
    }
}

QString MissingStatementObjectsText(fb::Database& db, const QString& year) {
    QStringList missing;
    for (const QString& table : {QStringLiteral("TEMP_WYCIAG"), QStringLiteral("TEMP_FADOWYCIAGU")})
        if (!fb::exists(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:N"),
                        {{QStringLiteral("N"), table}}))
            missing << QStringLiteral("tabeli ") + table;
    for (const QString& procedure :
         {QStringLiteral("P_WPAKUJFAKTURYWYCIAGU"), QStringLiteral("P_KSIEGUJWYCIAG") + year})
        if (!fb::exists(db, QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME=:N"),
                        {{QStringLiteral("N"), procedure}}))
            missing << QStringLiteral("procedury ") + procedure;
    if (missing.isEmpty()) return {};
    return QStringLiteral("Import wyciągów bankowych nie jest możliwy: w bazie brak ") +
           missing.join(QStringLiteral(", ")) +
           QStringLiteral(".\nAdministrator powinien uruchomić sprawdzenie struktury bazy; profil instalacji "
                          "nie może wyłączać paczek wyciągów (StatementBatchMode=0).");
}

} // namespace cash
