/*
 * Keeps the list of stored statements and prepares their text for running. The free functions work
 * on text alone: they check or pad the answers, put them in place of a placeholder and tell a list
 * from a script. The class reads and writes the RAPDOWOLNY rows through one database, that of
 * IBDatabaseZORV. Add, Change and Remove leave the loaded list as it was, so a caller who wants to
 * see the result calls Load again, with the key from Add to stand on the new row.
 */
#include "admin/repairs/RepairScripts.h"

#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <QRegularExpression>

namespace admin {

// The pattern is anchored at both ends and applied after trimming, so " 2024.3 " is accepted and
// comes back as "2024.3" plus one blank, while "2024.3 OR 1=1" gives nullopt.
std::optional<QString> PeriodForScript(const QString& answer) {
    static const QRegularExpression period(QStringLiteral("^[0-9]{4}\\.[0-9]{1,2}$"));
    const QString a = answer.trimmed();
    if (!period.match(a).hasMatch()) return std::nullopt;
    return a.leftJustified(7, u' ');
}

// The placeholder is found in either letter case. Later occurrences stay in the text, and a text
// without the placeholder comes back unchanged.
QString PutFirst(const QString& text, const QString& placeholder, const QString& value) {
    const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseInsensitive);
    if (at < 0) return text;
    return text.left(at) + value + text.mid(at + placeholder.size());
}

// Padding only lengthens: 12 becomes "12" and three blanks, while 123456 keeps all six digits.
QString RegisterForScript(qint64 reg) {
    return QString::number(reg).leftJustified(5, u' ');
}

bool IsListStatement(const QString& text) {
    return text.trimmed().left(6).toUpper() == u"SELECT";
}

QString AsStepwiseScript(const QString& text) {
    const QString t = text.trimmed();
    return t.endsWith(u'#') ? t : t + u'#';
}

RepairScripts::RepairScripts(core::TdmBazaFB& dm) : dm_(dm), list_(dm.IBDatabaseZORV()) {}

// KLUCZ is hidden from view but stays in the data set, because locate needs it. A key of 0 means
// no row is asked for.
void RepairScripts::Load(qint64 key) {
    list_.openOrThrow(QStringLiteral("SELECT KLUCZ AS Klucz, TYTUL, CAST(SUBSTRING(TRESC FROM 1 FOR 100) AS "
                                     "VARCHAR(100)) AS TRESC FROM RAPDOWOLNY\n"
                                     "WHERE TYP = 'X9' ORDER BY KLUCZ"));
    data::DataSet& ds = list_.dataSet();
    if (data::Field* f = ds.findField(QStringLiteral("KLUCZ"))) f->visible = false;
    if (key != 0) ds.locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
}

// The list holds only the start of TRESC, so the full text is read here by key. A missing row
// gives an empty string, just as an empty text does.
QString RepairScripts::Statement(qint64 key) {
    const auto row =
        fb::readRow(dm_.IBDatabaseZORV(), QStringLiteral("SELECT TRESC FROM RAPDOWOLNY WHERE KLUCZ = :K"),
                    {{QStringLiteral("K"), fb::Value(key)}});
    return row ? row->at(0).toString() : QString();
}

qint64 RepairScripts::Add(const QString& title, const QString& text) {
    fb::Database& db = dm_.IBDatabaseZORV();
    qint64 key = 0;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral(
            "INSERT INTO RAPDOWOLNY (TYP, LP, TYTUL, TRESC, GRUPOWANIE, TXT_PROC, POLA_WYKRESU, "
            "POLA_PRZESTAW, POLA_PODSUMY) VALUES ('X9', 1, :TYTUL, :TRESC, '', '', '', '', '') "
            "RETURNING KLUCZ"));
        fb::bind(q,
                 {{QStringLiteral("TYTUL"), fb::Value(title)}, {QStringLiteral("TRESC"), fb::Value(text)}});
        q.execute();
        // The insert does not name KLUCZ, so the server's value comes back through RETURNING. It
        // has to be read before unprepare gives up the statement.
        key = q.field(0).toInt();
        q.unprepare();
    });
    return key;
}

void RepairScripts::Change(qint64 key, const QString& title, const QString& text) {
    fb::execute(dm_.IBDatabaseZORV(),
                QStringLiteral("UPDATE RAPDOWOLNY SET TYTUL = :TYTUL, TRESC = :TRESC WHERE KLUCZ = :K"),
                {{QStringLiteral("TYTUL"), fb::Value(title)},
                 {QStringLiteral("TRESC"), fb::Value(text)},
                 {QStringLiteral("K"), fb::Value(key)}});
}

void RepairScripts::Remove(qint64 key) {
    fb::execute(dm_.IBDatabaseZORV(), QStringLiteral("DELETE FROM RAPDOWOLNY WHERE KLUCZ = :K"),
                {{QStringLiteral("K"), fb::Value(key)}});
}

} // namespace admin
