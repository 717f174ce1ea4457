// The text-file reader of card settlements: the BLIK layout, the
// "Nr sieci MID Outlet" layout, the per-transaction layout ("TM," and "TR,"
// lines) and the point-of-sale report layout.

#include "bank/cards/CardFiles.h"
#include "bank/cards/CardSettlement.h"
#include "bank/currency/CurrencyMath.h"
#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <memory>

namespace bank::cards {

namespace {

// A line of a layout that does not convert: too few fields or a bad date.
struct BadLine {
    // The reason in the operator's words, without a line number; the code that catches it adds the
    // number.
    QString text;
};

// Returns a reference into the list, so the list must outlive its use. Only the upper bound is
// checked, so i must not be negative.
const QString& at(const QStringList& fields, int i) {
    if (i >= fields.size()) throw BadLine{QStringLiteral("Za mało pól w wierszu")};
    return fields.at(i);
}

// Cuts the trimmed text to width before parsing, which drops a time after the date: "2024-01-31
// 14:05" with width 10 leaves "2024-01-31". An invalid result and a conversion error both become
// BadLine, so callers handle one kind of failure.
QDate date(const QString& text, QDate (*parse)(const QString&), int width) {
    try {
        const QDate d = parse(text.trimmed().left(width));
        if (!d.isValid()) throw BadLine{QStringLiteral("Błędna data: ") + text};
        return d;
    } catch (const core::ConversionError&) {
        throw BadLine{QStringLiteral("Błędna data: ") + text};
    }
}

// An amount the line must hold: a plain number that the rows can keep.
Decimal amount(const QString& text) {
    const auto d = CardAmount(text);
    if (!d) throw BadLine{QStringLiteral("Błędna kwota: ") + text};
    return *d;
}

// A sum or difference of two amounts of a line, as the rows keep it.
Decimal combined(const Exact& value) {
    // The arithmetic is done in Exact, and the range is checked only here, on the way back to
    // Decimal. An overflow becomes a bad line instead of leaving the reader as a foreign
    // exception.
    try {
        return AsAmount(value);
    } catch (const std::overflow_error&) {
        throw BadLine{QStringLiteral("Kwota poza zakresem")};
    }
}

// The text after marker: count characters, cut before "KW.".
QString after(const QString& line, const QString& marker, int count) {
    const int at = line.indexOf(marker);
    if (at < 0) return {};
    QString s = line.mid(at + marker.size(), count);
    const int cut = s.indexOf(QStringLiteral("KW."));
    return cut >= 0 ? s.left(cut) : s;
}

// The file as text: UTF-8 when it is valid UTF-8, else the Windows code page.
QStringList fileLines(const QByteArray& bytes) {
    // The error state is known only after decoding, so the whole file is decoded first and decoded
    // again if that failed. Plain ASCII reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = core::decodeWin1250(bytes);
    text.remove(u'\r');
    return text.split(u'\n');
}

bool inActiveMonth(const QDate& d) {
    // ActiveMonth holds the month in two digits and then the year in four: "032024" is month 3 of
    // 2024.
    const QString& m = core::g().ActiveMonth;
    return d.month() == m.left(2).toInt() && d.year() == m.mid(2, 4).toInt();
}

} // namespace

// One row on its way to InsertCsvRow, which decides the columns that gross and net go to. A layout
// that sets neither recordType nor kind writes its rows as "TR" and "TRANS".
struct CardSettlement::TextRow {
    QDate date;
    QString point, city, card;
    Decimal gross, commission, net;
    QString recordType = QStringLiteral("TR");
    QString kind = QStringLiteral("TRANS");
};

// The state of one read, shared by ReadCsvFile, readTextLines and InsertCsvRow.
struct CardSettlement::TextRead {
    // Created by the first row and bound to that read's transaction, so it must be released before
    // the transaction ends.
    std::unique_ptr<fb::Query> insert;
    QHash<QString, QString> streets; // the plan's street of each point met
    int count = 0;
    bool blik = false;
    bool asked = false;   // the other-month question was answered
    bool stopped = false; // answered Yes: the read ends without a word
    // The lines left out (bad or refused by the database), each as the
    // operator is told of it, and what ended a read early.
    QStringList problems;
    QString ending;
};

namespace {

// How a summary names a line of the file (index from 0); -1 the totals row.
QString lineName(int index) {
    // Operators count lines from 1, so index 4 is shown as "Wiersz 5: ".
    return index < 0 ? QStringLiteral("Suma pliku: ") : QStringLiteral("Wiersz %1: ").arg(index + 1);
}

// The lines a summary names; the rest are only counted.
constexpr qsizetype kShownProblems = 20;

QString problemSummary(const QString& fileName, const QStringList& problems) {
    QString text = QStringLiteral("Plik ") + fileName + u'\n' + QStringLiteral("Nie wczytano wierszy: ") +
                   QString::number(problems.size());
    // With 25 problems, 20 are listed and the closing line counts the other 5; with 20 or fewer
    // there is no closing line.
    for (qsizetype i = 0; i < std::min(problems.size(), kShownProblems); ++i)
        text += u'\n' + problems.at(i);
    if (problems.size() > kShownProblems)
        text += QStringLiteral("\n... i %1 dalszych").arg(problems.size() - kShownProblems);
    return text;
}

} // namespace

// Prepares the insert on the first call and reuses it for the later rows. Database errors go
// through to the caller, which decides whether the row is skipped or the read ends.
void CardSettlement::InsertCsvRow(fb::Transaction& tr, const TextRow& row, TextRead& read) {
    if (!read.insert) {
        read.insert = std::make_unique<fb::Query>(db_, tr);
        read.insert->setSql(QStringLiteral(
            "INSERT INTO TEMP_POLCARD (NR_PACZKI, REJ, TYP, TYP_REK, DATA, KWOTA, KWOTA_NALEZ, OBROT, "
            "PROWIZJA, "
            "KWOTA_SUR, KWOTA_TOW, NR_PUNKTU, MIASTO, ADRES, NR_KARTY, PLIK) VALUES (:NR_PACZKI, :REJ, :TYP, "
            ":TYP_REK, :DATA, :KWOTA, :KWOTA, :OBROT, :PROWIZJA, 0, 0, :NR_PUNKTU, :MIASTO, :ADRES, "
            ":NR_KARTY, "
            ":PLIK)"));
    }
    // A point without a plan entry or without a street is remembered with an empty text, so it is
    // looked up only once per read.
    auto street = read.streets.find(row.point);
    if (street == read.streets.end()) {
        const auto r = fb::readRow(
            db_, tr,
            QStringLiteral("SELECT FIRST 1 ULICA FROM POLCARD_PUNKTY WHERE NR_PUNKTU=:NR ORDER BY TYP_REK"),
            {{QStringLiteral("NR"), row.point}});
        street = read.streets.insert(row.point,
                                     r && !r->at(0).isNull() ? r->at(0).toString().trimmed() : QString());
    }
    // In this case the row is stored like one from ReadMt940File, with the active register and
    // record type "MT". In all others REJ is null and the row keeps its own record type.
    const bool forReport = read.blik && mode == 1;
    // Decides which amount goes to KWOTA and which to OBROT. For gross 100.00 and net 98.50, true
    // gives KWOTA 100.00 and OBROT 98.50, false the reverse. The totals row in readTextLines
    // depends on this exchange.
    const bool grossFirst = core::UsesPolcardBlikImport();
    fb::Query& q = *read.insert;
    q.setParam(QStringLiteral("NR_PACZKI"), packageNumber);
    q.setParam(QStringLiteral("REJ"), forReport ? fb::Value(activeRegister) : fb::Value());
    q.setParam(QStringLiteral("TYP"), row.kind);
    q.setParam(QStringLiteral("TYP_REK"), forReport ? QStringLiteral("MT") : row.recordType);
    // An invalid date is stored as null.
    q.setParam(QStringLiteral("DATA"), row.date.isValid() ? fb::Value(row.date) : fb::Value());
    q.setParam(QStringLiteral("KWOTA"), (grossFirst ? row.gross : row.net).rescaled(4));
    q.setParam(QStringLiteral("OBROT"), (grossFirst ? row.net : row.gross).rescaled(4));
    q.setParam(QStringLiteral("PROWIZJA"), row.commission.rescaled(4));
    q.setParam(QStringLiteral("NR_PUNKTU"), row.point);
    q.setParam(QStringLiteral("MIASTO"), row.city.left(30));
    q.setParam(QStringLiteral("ADRES"), *street);
    q.setParam(QStringLiteral("NR_KARTY"), MaskCardNumber(row.card));
    q.setParam(QStringLiteral("PLIK"), key);
    q.execute();
}

// Deletes the old rows, reads the new ones and lets the operator judge lines that failed, all in
// one transaction. Any outcome other than keeping the rows rolls back and restores the previous
// key.
bool CardSettlement::ReadCsvFile(const CardReadOptions& options) {
    QString path = options.path;
    path.remove(u'"');
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    core::WaitCursor hourglass;
    errorFlag = false;
    QString source = path;
    // The reader then works on a stripped copy named path + "x". The key and finishRead still take
    // the original path, so the copy does not change how the file is known.
    if (options.replace) {
        source = path + u'x';
        QString error;
        if (!StripControlBytes(path, source, &error)) {
            core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + source + u'\n' + error);
            return false;
        }
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + source + u'\n' +
                                    file.errorString());
        return false;
    }
    const QStringList lines = fileLines(file.readAll());
    file.close();

    const QString previousKey = key;
    // Must be set before reading starts, as InsertCsvRow writes it to PLIK in each row.
    key = TextFileKey(path, YearDigits());
    TextRead read;
    read.blik = options.blik;
    const QString fileName = QFileInfo(path).fileName();
    fb::Transaction tr(db_);
    bool completed = false;
    try {
        // Part of the same transaction, so a rollback restores the rows deleted here.
        deleteRows(tr, false);
        completed = readTextLines(tr, lines, fileName, read);
    } catch (const fb::Error& e) {
        // Rows refused on insert are already caught inside readTextLines. What arrives here comes
        // from other statements, such as the deletion or the point lookup of a "TM," line, and
        // ends the read.
        read.ending = e.text();
        errorFlag = true;
    }
    // The query must go before the transaction ends. read is declared before tr and would be
    // destroyed after it, so leaving this to the destructors would let the query outlive its
    // transaction.
    read.insert.reset();
    // One box for the whole file, however many of its lines failed.
    bool keep = completed && !errorFlag;
    // A read that reached its end with some lines left out is not a failure by itself: the
    // operator sees the summary and then chooses. A No sets errorFlag and leads to the rollback.
    if (keep && !read.problems.isEmpty()) {
        core::interaction().message(problemSummary(fileName, read.problems));
        keep = core::interaction().confirm(
            QStringLiteral("Plik ") + fileName + u'\n' + QStringLiteral("Wczytano wierszy: ") +
            QString::number(read.count) + u'\n' + QStringLiteral("Czy zachować wczytane wiersze ?"));
        if (!keep) errorFlag = true;
    } else if (!keep && !read.stopped && !read.ending.isEmpty()) {
        // Shown when the read ended early for a reason other than the operator's own Yes. Lines
        // left out before that point are listed first, the reason comes last.
        core::interaction().message(read.problems.isEmpty()
                                        ? read.ending
                                        : problemSummary(fileName, read.problems) + u'\n' + read.ending);
    }
    // Reached by a database error, a line that ended the read, a stop or a refusal to keep the
    // rows. Of these, only the database error and the refusal set errorFlag in this method.
    if (!keep) {
        tr.rollback();
        key = previousKey;
        return false;
    }
    return finishRead(tr, path, static_cast<int>(FileKind::Text),
                      QStringLiteral("Wczytano ") + QString::number(read.count));
}

// Reads the lines of one layout into rows; false when the read ends before
// its end (a Yes to the other-month question, a line that does not convert).
bool CardSettlement::readTextLines(fb::Transaction& tr, const QStringList& lines, const QString& fileName,
                                   TextRead& read) {
    // A row the database refuses is left out and named in the summary.
    const auto insert = [&](const TextRow& row, int index) {
        // Catching here lets the read go on after a refused row; the false result keeps that row
        // out of the count.
        try {
            InsertCsvRow(tr, row, read);
        } catch (const fb::Error& e) {
            // value() gives an empty street if the lookup itself was what failed.
            read.problems << lineName(index) + row.city + QStringLiteral(" ") +
                                 read.streets.value(row.point) + u'\n' + e.text();
            return false;
        }
        return true;
    };
    const auto badLine = [&](int index, const QString& line, const BadLine& bad) {
        // The reason and the line are filled in by one arg call, so a "%1" inside the file's own
        // text is not taken for a placeholder.
        read.problems << QStringLiteral("Wiersz %1 (%2): %3").arg(index + 1).arg(bad.text, line);
    };
    // The first date outside the active month asks whether to stop.
    const auto checkMonth = [&](const QDate& d, const QString& text) {
        // The question comes at most once per read. After a No, later dates of other months pass
        // without asking; after a Yes, the false result and read.stopped end the read.
        if (read.asked || inActiveMonth(d)) return true;
        read.asked = true;
        const bool stop = core::interaction().confirm(
            QStringLiteral("Plik ") + fileName + u'\n' + text + d.toString(QStringLiteral("dd.MM.yy")) +
            QStringLiteral(")\n") + QStringLiteral("Czy przerwać doczytywanie ?"));
        read.stopped = stop;
        return !stop;
    };
    // The search starts at index 1, so a hit is greater than 0 and -1 means none. With last set,
    // the final match wins.
    const auto firstLineWith = [&](const QString& marker, bool last) {
        int found = -1;
        for (int i = 1; i < lines.size(); ++i)
            if (lines.at(i).contains(marker)) {
                found = i;
                if (!last) break;
            }
        return found;
    };

    // This layout is chosen by the caller's option. The others are recognised by content, in this
    // order: the "Nr sieci MID Outlet" heading, a "TR," line, and the point-of-sale report when
    // neither is found.
    if (read.blik) {
        for (int i = 1; i < lines.size(); ++i) {
            QString line = lines.at(i);
            line.remove(u'"');
            // Passes over short lines and the column heading without reporting them.
            if (line.trimmed().size() <= 30 || line.contains(QStringLiteral("LP;"))) continue;
            const QStringList f = line.split(u';');
            TextRow row;
            try {
                // Two forms of line occur. Here the line gives the net amount and the commission
                // as part of a text, and the gross is worked out: net 98.50 with "ROW.1.50KW."
                // gives 100.00. In the other form gross and commission are given and the net is
                // their difference.
                if (line.contains(QStringLiteral("KLIENT"))) {
                    if (at(f, 12).contains(QStringLiteral("KLIENT")))
                        row.point = after(f.at(12), QStringLiteral("KLIENT"), 10).trimmed();
                    row.net = amount(at(f, 8));
                    // Field 13 must exist even if it names no commission, as at() throws on a
                    // shorter line.
                    if (at(f, 13).contains(QStringLiteral("ROW.")))
                        row.commission = amount(after(f.at(13), QStringLiteral("ROW."), 11));
                    row.gross = combined(Exact(row.net) + Exact(row.commission));
                    row.date = date(at(f, 4), core::ParseYmdDate, 10);
                } else {
                    const QString place = at(f, 9);
                    // The point is the text in parentheses and the city its part before the first
                    // comma: "Sklep (Radom, Rynek 1)" gives point "Radom, Rynek 1" and city
                    // "Radom".
                    const int open = place.indexOf(u'('), close = place.indexOf(u')', open + 1);
                    if (open >= 0 && close > open)
                        row.point = place.mid(open + 1, close - open - 1).left(40).trimmed();
                    row.city = row.point.section(u',', 0, 0);
                    // Without a point the other fields are not converted, so such a line is passed
                    // over below and not reported as bad.
                    if (!row.point.isEmpty()) {
                        row.date = date(at(f, 10), core::ParseYmdDate, 10);
                        row.gross = amount(QString(at(f, 3)).replace(u',', u'.'));
                        row.commission = amount(at(f, 7));
                        row.net = combined(Exact(row.gross) - Exact(row.commission));
                    }
                }
            } catch (const BadLine& bad) {
                badLine(i, line, bad);
                continue;
            }
            if (row.point.isEmpty()) continue;
            if (insert(row, i)) ++read.count;
        }
        return true;
    }

    // The last heading counts: lines up to and including it are not read as rows.
    if (const int mid = firstLineWith(QStringLiteral("Nr sieci MID Outlet"), true); mid > 0) {
        const QString& m = core::g().ActiveMonth;
        for (int i = mid + 1; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            if (line.trimmed().isEmpty() || line.contains(QStringLiteral("UWAGA"))) continue;
            // Each single blank separates, so two blanks in a row make an empty field. The field
            // numbers below count those empty fields, and skipping them would shift every column.
            const QStringList f = line.split(u' ');
            TextRow row;
            try {
                row.date = date(at(f, 15), core::ParseDmyDate, 10);
                row.point = at(f, 6).trimmed();
                // Commas are dropped as thousands separators: "1,234.50" becomes "1234.50".
                row.gross = amount(QString(at(f, 10)).remove(u','));
                row.commission = amount(QString(at(f, 11)).remove(u','));
                row.net = amount(QString(at(f, 13)).remove(u','));
            } catch (const BadLine& bad) {
                badLine(i, line, bad);
                continue;
            }
            // Rows of the active month only, of its year as well.
            if (row.date.month() != m.left(2).toInt() || row.date.year() != m.mid(2, 4).toInt()) continue;
            // Only rows of the active month get this far. Those of other months are left out
            // without a question or a problem entry.
            if (insert(row, i)) ++read.count;
        }
        return true;
    }

    int index = 0; // the line being read, for the message that ends the read
    try {
        // One "TR," anywhere after the first line selects this layout; the loop itself then goes
        // by how each line starts.
        if (firstLineWith(QStringLiteral("TR,"), false) > 0) {
            // Summed in Exact, so the range is checked once, when the totals row is built.
            Exact net, gross, commission;
            TextRow last;
            for (int i = 1; i < lines.size() && !read.stopped; ++i) {
                index = i;
                const QString& line = lines.at(i);
                const QStringList f = line.split(u',');
                if (line.startsWith(QStringLiteral("TM,"))) {
                    const QString point = at(f, 1).trimmed();
                    // A point already in the plan is left as it is; only new ones are added, with
                    // fields 8 to 12 as the street.
                    if (fb::exists(db_, tr,
                                   QStringLiteral("SELECT 1 FROM POLCARD_PUNKTY WHERE NR_PUNKTU=:NR"),
                                   {{QStringLiteral("NR"), point}}))
                        continue;
                    QStringList parts;
                    for (int k = 8; k <= 12; ++k)
                        parts << at(f, k);
                    const QString street = parts.join(u' ').left(50);
                    // One entry for each record type that a transaction is stored under below.
                    // They belong to the same transaction and vanish with it on a rollback.
                    for (const char* type : {"TR", "DK"})
                        fb::execute(db_, tr,
                                    QStringLiteral("INSERT INTO POLCARD_PUNKTY (NR_PUNKTU, TYP_REK, ULICA) "
                                                   "VALUES (:NR, :TYP, :ULICA)"),
                                    {{QStringLiteral("NR"), point},
                                     {QStringLiteral("TYP"), QString::fromLatin1(type)},
                                     {QStringLiteral("ULICA"), street}});
                    // An earlier row may have remembered an empty street for this point; dropping
                    // it makes the next row read the new one.
                    read.streets.remove(point);
                } else if (line.startsWith(QStringLiteral("TR,"))) {
                    TextRow row;
                    // A BadLine from here on ends the whole read, unlike in the two layouts above,
                    // where the line is only noted.
                    row.date = date(at(f, 3), core::ParseCompactDate, 8);
                    row.point = at(f, 4).trimmed();
                    row.gross = amount(at(f, 8));
                    row.commission = amount(at(f, 9));
                    row.net = amount(at(f, 10).trimmed());
                    row.card = at(f, 15).trimmed();
                    // Leaves the loop before the row is stored; the check of read.stopped after
                    // the loop then skips the totals.
                    if (!checkMonth(row.date, QStringLiteral("zawiera dane z innego miesiąca ("))) break;
                    row.recordType = QStringLiteral("TR");
                    bool ok = insert(row, i);
                    row.recordType = QStringLiteral("DK");
                    // The call stands before "&& ok", so the "DK" row is tried even if the "TR"
                    // row was refused. The transaction counts once, and only if both were stored.
                    ok = insert(row, i) && ok;
                    net += Exact(row.net);
                    gross += Exact(row.gross);
                    commission += Exact(row.commission);
                    if (ok) ++read.count;
                    // The totals row takes its date and point from the last transaction.
                    last = row;
                }
            }
            if (read.stopped) return false;
            // The totals row of the file, on the transfer tab.
            TextRow totals;
            totals.date = last.date;
            totals.point = last.point;
            totals.recordType = QStringLiteral("PR");
            totals.kind = QStringLiteral("PRZEL");
            // KWOTA carries the summed net and OBROT the gross whatever the profile.
            const bool grossFirst = core::UsesPolcardBlikImport();
            // If a total is out of range, the message then carries no line number.
            index = -1;
            // Exchanged in advance to cancel the exchange in InsertCsvRow. With net 985 and gross
            // 1000, the gross-first profile stores totals.gross in KWOTA, so it is given 985;
            // otherwise KWOTA takes totals.net, which is 985 as well.
            totals.gross = combined(grossFirst ? net : gross);
            totals.net = combined(grossFirst ? gross : net);
            totals.commission = combined(commission);
            // Not counted as a line read. If refused, it appears among the problems as "Suma
            // pliku" and the read still counts as complete.
            insert(totals, -1);
            return true;
        }

        // The point-of-sale report.
        for (int i = 1; i < lines.size(); ++i) {
            index = i;
            const QString& line = lines.at(i);
            if (line.trimmed().isEmpty()) continue;
            const QStringList f = line.split(u';');
            TextRow row;
            row.date = date(at(f, 0), core::ParseDmyDate, 10);
            row.point = at(f, 1).trimmed();
            row.city = at(f, 4).trimmed();
            row.gross = amount(at(f, 5));
            row.commission = amount(at(f, 19));
            // The highest field used, so a line needs at least 32 fields.
            row.net = amount(at(f, 31).trimmed());
            // Returning false with read.stopped set makes ReadCsvFile roll back without a message.
            if (!checkMonth(row.date, QStringLiteral("zawiera dane z nieaktywnego miesiąca ("))) return false;
            if (insert(row, i)) ++read.count;
        }
        return true;
    } catch (const BadLine& bad) {
        // These layouts end the read at a line that does not convert.
        read.ending = index < 0 ? bad.text : QStringLiteral("Wiersz %1: ").arg(index + 1) + bad.text;
        // The false result also undoes the rows stored before this line.
        return false;
    }
}

} // namespace bank::cards
