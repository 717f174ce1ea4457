/*
 * Turns the rows of DPBANK into checked pieces and writes a transfer by walking them in order,
 * each piece giving its value and then its own text. ParseDefinedRow is the one check for both
 * ways in: ReadDefinedLayout runs it over the whole table before an export, and DefinedLayoutSet
 * runs it on a single row before posting. Separators are collected from the whole layout before
 * the first value is written, because a value must also lose those that appear later in the line.
 * The editing set has to be opened before PostRow, which otherwise returns false.
 */
#include "transfers/export/DefinedLayout.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "transfers/export/RecordText.h"

#include <QSet>

namespace transfers::bankexport {

namespace {

const QString kCopy = QStringLiteral("COPY(");

QString refusal(int lp, const QString& why) {
    return QStringLiteral("Definicja pliku, pozycja LP ") + QString::number(lp) + QStringLiteral(": ") + why;
}

// The columns of PRZELEWY, upper-case, from the catalogue.
QSet<QString> transferColumns(fb::Database& db, fb::Transaction& tr) {
    QSet<QString> names;
    // Names in the Firebird catalogue are padded with blanks, so they are trimmed; ParseDefinedRow
    // asks with a trimmed upper-case name and would miss any other form.
    for (const fb::Value& v :
         fb::readColumn(db, tr,
                        QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                       "WHERE RDB$RELATION_NAME='PRZELEWY'")))
        names.insert(v.toString().trimmed().toUpper());
    return names;
}

DefinedRow rowOfSet(const data::DataSet& ds) {
    DefinedRow r;
    r.lp = static_cast<int>(ds.value(QStringLiteral("LP")).toInt());
    r.field = ds.value(QStringLiteral("POLE")).toString();
    r.text = ds.value(QStringLiteral("TEKST")).toString();
    r.width = static_cast<int>(ds.value(QStringLiteral("SZER")).toInt());
    r.type = ds.value(QStringLiteral("TYP")).toString();
    return r;
}

} // namespace

// Sorts the field into one of four kinds: a COPY, the word IDBANKU, an empty field (text only) or
// a plain column name. The comparison is done on an upper-cased copy, so "copy(kol, 3, 5)" gives
// column KOL, start 3 and count 5. Refusals quote the field as the user typed it. The error
// pointer may be null.
std::optional<DefinedPiece>
ParseDefinedRow(const DefinedRow& row, const std::function<bool(const QString&)>& isColumn, QString* error) {
    DefinedPiece p;
    p.lp = row.lp;
    p.type = row.type.trimmed().toUpper();
    p.width = row.width;
    p.text = row.text.trimmed();
    const QString e = row.field.trimmed().toUpper();
    auto refuse = [&](const QString& why) -> std::optional<DefinedPiece> {
        if (error) *error = refusal(row.lp, why);
        return std::nullopt;
    };
    const qsizetype copy = e.indexOf(kCopy);
    if (copy >= 0) {
        const QString inside = e.mid(copy + kCopy.size());
        // The first ")" ends the arguments. Without one the rest is still split, but the next test
        // refuses the row whatever the number of parts.
        const qsizetype close = inside.indexOf(u')');
        const QStringList parts = inside.left(close < 0 ? inside.size() : close).split(u',');
        if (close < 0 || parts.size() != 3)
            return refuse(QStringLiteral("COPY wymaga postaci COPY(kolumna,początek,długość): ") + row.field);
        p.kind = DefinedPiece::Copy;
        p.column = parts.at(0).trimmed();
        // The flags tell a typed 0 from text that is no number, since toInt gives 0 for both. Zero
        // and negative numbers pass here and are limited when the line is written.
        bool startOk = false, countOk = false;
        p.start = parts.at(1).trimmed().toInt(&startOk);
        p.count = parts.at(2).trimmed().toInt(&countOk);
        if (!startOk || !countOk)
            return refuse(QStringLiteral("początek i długość w COPY muszą być liczbami całkowitymi: ") +
                          row.field);
    } else if (e == u"IDBANKU") {
        // This kind and the literal return at once because they have no column; going on to the
        // check below would look up an empty name.
        p.kind = DefinedPiece::BankId;
        return p;
    } else if (e.isEmpty()) {
        p.kind = DefinedPiece::Literal;
        return p;
    } else {
        p.kind = DefinedPiece::Column;
        p.column = e;
    }
    // Reached by a plain column and by a COPY alike, so both must name a real column.
    if (!isColumn(p.column))
        return refuse(QStringLiteral("pole ") + p.column +
                      QStringLiteral(" nie jest kolumną tabeli PRZELEWY"));
    return p;
}

std::optional<QList<DefinedPiece>> ReadDefinedLayout(fb::Database& db, QString* error) {
    // Starts as an empty list, not as nothing: an empty table gives a valid layout without pieces,
    // and only a refusal or a failed read gives nothing.
    std::optional<QList<DefinedPiece>> layout = QList<DefinedPiece>();
    const fb::Outcome read = fb::tryInOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            const QSet<QString> columns = transferColumns(db, tr);
            const auto isColumn = [&](const QString& name) { return columns.contains(name); };
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT LP, POLE, TEKST, SZER, TYP FROM DPBANK ORDER BY LP"));
            for (q.open(); !q.eof(); q.next()) {
                const DefinedRow row{static_cast<int>(q.field(0).toInt()), q.field(1).toString(),
                                     q.field(2).toString(), static_cast<int>(q.field(3).toInt()),
                                     q.field(4).toString()};
                const std::optional<DefinedPiece> piece = ParseDefinedRow(row, isColumn, error);
                if (!piece) {
                    // The error text was set by ParseDefinedRow. Leaving the loop is no database
                    // failure, so the read below still counts as successful and the emptied layout
                    // itself carries the refusal out.
                    layout.reset();
                    break;
                }
                layout->append(*piece);
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    if (!read) {
        if (error) *error = read.error;
        return std::nullopt;
    }
    return layout;
}

QString DefinedLayoutSeparators(const QList<DefinedPiece>& layout) {
    QString separators;
    // Each character is taken once, in order of appearance: the texts ";" and "| x;" give ";|",
    // the blank and the letter being passed over.
    for (const DefinedPiece& p : layout)
        for (QChar c : p.text)
            if (!c.isLetterOrNumber() && c != u' ' && !separators.contains(c)) separators += c;
    return separators;
}

QByteArray WriteDefinedRecord(const QList<DefinedPiece>& layout, const TransferRow& row,
                              const RecordSettings& s) {
    // What the user's texts put between the values is what the bank splits
    // the line by: no value may carry it.
    const QString separators = DefinedLayoutSeparators(layout);
    const QString replaced = fieldchars::kBank.toString() + separators;
    QString line;
    // Stands in for a column the transfer doesn't have. It lives outside the lambda because the
    // lambda returns a reference to it.
    const fb::Value none;
    auto column = [&](const QString& name) -> const fb::Value& {
        const auto it = row.columns.constFind(name);
        return it == row.columns.cend() ? none : *it;
    };
    for (const DefinedPiece& p : layout) {
        QString value;
        switch (p.kind) {
        // The start counts from 1, so start 3 and count 5 take mid(2, 5). The limits matter: a
        // start of 0 is read as 1, and a negative count must become 0 because mid takes -1 as "to
        // the end". Width and type play no part for this kind.
        case DefinedPiece::Copy:
            // A part of a column keeps its letters; only what would break the line goes.
            value = CleanFieldText(
                column(p.column).toString().mid(std::max(p.start, 1) - 1, std::max(p.count, 0)), separators,
                true);
            break;
        // The bank's id is what stands before the first dash: "12345678-90" gives "12345678", and
        // an account without a dash gives an empty value.
        case DefinedPiece::BankId: {
            const qsizetype dash = row.account.indexOf(u'-');
            value = dash < 0 ? QString() : CleanFieldText(row.account.left(dash), separators, true);
            break;
        }
        case DefinedPiece::Column: {
            const fb::Value& v = column(p.column);
            // An empty type takes the value as text, N as money and D as a date without dashes,
            // empty when invalid. Any other type matches no branch and leaves the value empty.
            if (p.type.isEmpty())
                value = v.toString();
            else if (p.type == u"N")
                value = v.toMoney().toString();
            else if (p.type == u"D")
                value = v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")) : QString();
            // Amounts and dates are the program's own: the separators count for text only.
            value = CleanFieldText(value, p.type.isEmpty() ? QStringView(replaced) : fieldchars::kBank,
                                   s.keepPolishLetters);
            // Width 0 means no limit. The trim comes after the fitting, so the width works as an
            // upper bound and padding blanks don't reach the line.
            if (p.width != 0) value = text::padCut(value, p.width);
            value = value.trimmed();
            break;
        }
        case DefinedPiece::Literal:
            break;
        }
        // The text follows even an empty value, so the fields after it keep their places. No line
        // break is added here.
        line += value + p.text;
    }
    return core::encodeWin1250(line);
}

DefinedLayoutSet::DefinedLayoutSet(fb::Database& db) : db_(db), set_(db) {
    data::DataSet& ds = set_.dataSet();
    // Both the update and the delete find the row by its old LP, so a row whose LP was edited is
    // still matched by the number it was stored under.
    ds.setInsertSql(QStringLiteral("INSERT INTO DPBANK(LP,OPis,POLE,Tekst,SZER,TYP) "
                                   "VALUES(:LP,:OPis,:POLE,:Tekst,:SZER,:TYP)"));
    ds.setModifySql(QStringLiteral("UPDATE DPBANK SET LP=:LP,OPIS=:OPis,POLE=:POLE,TEKST=:Tekst,SZER=:SZER,"
                                   "TYP=:TYP WHERE LP=:OLD_LP"));
    ds.setDeleteSql(QStringLiteral("delete from DPBANK where LP=:OLD_LP"));
    ds.setRowWriter(core::SavedEdits(db_));
}

DefinedLayoutSet::~DefinedLayoutSet() = default;

void DefinedLayoutSet::Open() {
    set_.openOrThrow(QStringLiteral("select * from DPBANK order by lp"));
}

bool DefinedLayoutSet::Commit(QString*) {
    return true;
}

void DefinedLayoutSet::Rollback() {
    set_.close();
}

bool DefinedLayoutSet::PostRow(data::DataSet& ds) {
    if (!set_.isOpen()) return false;
    QString error;
    QSet<QString> columns;
    // The columns are read anew for each post in a short read-only transaction, so the check
    // follows the table as it is now and not as it was when the set was opened.
    fb::inOwnTransaction(
        db_, [&](fb::Transaction& tr) { columns = transferColumns(db_, tr); }, fb::ReadOnlyOptions());
    if (!ParseDefinedRow(
            rowOfSet(ds), [&](const QString& name) { return columns.contains(name); }, &error)) {
        core::interaction().message(error, {}, core::MsgIcon::Error);
        return false;
    }
    // The row may pass the check and still be refused on posting; the exception is then shown as a
    // message and the caller gets false.
    try {
        ds.post();
        return true;
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
        return false;
    }
}

} // namespace transfers::bankexport
