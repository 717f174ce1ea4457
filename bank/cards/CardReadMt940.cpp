// The MT940 reader of card settlements: one row per settlement line of a
// point of sale that the posting plan knows.

#include "bank/cards/CardFiles.h"
#include "bank/cards/CardSettlement.h"
#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QFileInfo>

namespace bank::cards {

namespace {

// The text after marker: count characters, cut before "KW.".
QString amountAfter(const QString& line, const QString& marker, int count) {
    // A missing marker gives an empty text. With marker "ROW." and count 11, "ROW.1.25KW.9" first
    // yields "1.25KW.9" and then "1.25".
    const int at = line.indexOf(marker);
    if (at < 0) return {};
    QString s = line.mid(at + marker.size(), count);
    const int cut = s.indexOf(QStringLiteral("KW."));
    return cut >= 0 ? s.left(cut) : s;
}

// The 8 characters before " T" of a line, or an empty text.
QString dateBeforeT(const QString& text, int from = 0) {
    // A " T" with fewer than 8 characters before it counts as not found, and so does a missing
    // one, whose position is -1.
    const int at = text.indexOf(QStringLiteral(" T"), from);
    return at >= 8 ? text.mid(at - 8, 8) : QString();
}

// The form is chosen by the text itself: 8 characters with a dash at position 2 are read as day,
// month and short year, anything else as a compact date. A failed conversion becomes false here,
// so a search can go on to the next line.
bool parsesAsDate(const QString& text) {
    try {
        if (text.size() == 8 && text.at(2) == u'-') return core::ParseDmyShortYearDate(text).isValid();
        return core::ParseCompactDate(text).isValid();
    } catch (const core::ConversionError&) {
        return false;
    }
}

} // namespace

// Walks the lines once, carrying point, date and amounts along until a line completes a
// settlement, which is then written as one row. Deletion and inserts share one transaction, so a
// failed read leaves the earlier rows in place.
bool CardSettlement::ReadMt940File(const CardReadOptions& options) {
    QString path = options.path;
    path.remove(u'"');
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    core::WaitCursor hourglass;
    errorFlag = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + path + u'\n' +
                                    file.errorString());
        return false;
    }
    // Latin-1 turns each byte into one character, so the fixed offsets below count bytes of the
    // file.
    QString text = QString::fromLatin1(file.readAll());
    file.close();
    text.remove(u'\r');
    const QStringList lines = text.split(u'\n');

    // Kept so that a failed read can put the key back.
    const QString previousKey = key;
    key = Mt940FileKey(path, YearDigits());
    fb::Transaction tr(db_);
    int written = 0;
    try {
        // Runs inside tr, so the rollback below also brings back the deleted rows.
        deleteRows(tr, true);
        fb::Query insert(db_, tr);
        insert.setSql(QStringLiteral("INSERT INTO TEMP_POLCARD (NR_PACZKI, REJ, TYP, TYP_REK, DATA, KWOTA, "
                                     "KWOTA_NALEZ, OBROT, PROWIZJA, "
                                     "KWOTA_SUR, KWOTA_TOW, NR_PUNKTU, PLIK) VALUES (:NR_PACZKI, :REJ, 'MT', "
                                     "'MT', :DATA, :KWOTA, :KWOTA, "
                                     ":OBROT, :PROWIZJA, 0, 0, :NR_PUNKTU, :PLIK)"));
        // An empty point is refused without asking the database. A plan entry whose TYP_REK is
        // null or empty does not count, as COALESCE turns null into an empty text.
        const auto known = [&](const QString& point) {
            return !point.isEmpty() &&
                   fb::exists(db_, tr,
                              QStringLiteral("SELECT 1 FROM POLCARD_PUNKTY WHERE NR_PUNKTU=:NR "
                                             "AND COALESCE(TYP_REK, '') <> ''"),
                              {{QStringLiteral("NR"), point}});
        };
        // The one-character text "1" stands for "no date yet"; the size() == 1 tests below rely on
        // it.
        QString point, dateText = QStringLiteral("1");
        core::Decimal gross, net, commission;
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            const QString tag = line.left(3);
            bool settlement = false;
            if (tag == QLatin1String(":20")) {
                // Skips the tag and the character after it. The text is taken unchecked and is
                // converted only when a row is about to be written.
                dateText = line.mid(4, 8);
            } else if (tag == QLatin1String(":61")) {
                QString marker = QStringLiteral("CN");
                if (!line.contains(marker)) marker = QStringLiteral("DN");
                // At most 15 characters after the marker, cut before "NTR". "CN123,45NTRF" gives
                // "123,45", and the next step makes it "123.45".
                QString amount = line.contains(marker) ? line.mid(line.indexOf(marker) + 2, 15) : QString();
                if (const int cut = amount.indexOf(QStringLiteral("NTR")); cut >= 0)
                    amount = amount.left(cut);
                // The comma becomes a point and at most two decimals stay, cut and not rounded:
                // "10,567" gives "10.56". Without a comma the text goes on unchanged.
                const int comma = amount.indexOf(u',');
                net =
                    LenientAmount(comma >= 0 ? amount.left(comma) + u'.' + amount.mid(comma + 1, 2) : amount);
                // Only a fallback: a date already taken from a ":20" line is kept.
                if (dateText.size() == 1) {
                    const int blank = line.indexOf(u' ');
                    if (blank >= 0) dateText = line.mid(blank + 1, 8);
                }
            } else if ((tag == QLatin1String(">20") || tag == QLatin1String("^20")) &&
                       !line.contains(QStringLiteral("20SOA"))) {
                // A shorter line is passed over and leaves the point and the amounts as they were.
                if (line.size() >= 24) {
                    if (line.contains(QStringLiteral("KLIENT"))) {
                        point = line.mid(line.indexOf(QStringLiteral("KLIENT")) + 6, 9).trimmed();
                        if (line.contains(QStringLiteral("BRUTTO")))
                            gross = LenientAmount(amountAfter(line, QStringLiteral("BRUTTO"), 20));
                    } else {
                        // The point lies between the first slash and the next blank:
                        // "^20AB/12345678 XYZ" gives "12345678". Without a slash the search starts
                        // at the beginning of the line, as -1 + 1 is 0.
                        const QString rest = line.mid(line.indexOf(u'/') + 1);
                        point = rest.left(rest.indexOf(u' ')).trimmed();
                    }
                    point = point.left(15);
                    settlement = true;
                }
            } else if (tag == QLatin1String(">20") || tag == QLatin1String("^20")) {
                const QString from4 = line.mid(3);
                // Here the point ends at the second slash: "^20SOA/12345/X" gives "12345".
                const QString rest = from4.mid(from4.indexOf(u'/') + 1);
                point = rest.left(rest.indexOf(u'/')).trimmed().left(15);
                if (tag == QLatin1String("^20")) {
                    const int t = from4.indexOf(QStringLiteral(" T"), 10);
                    if (t >= 8) dateText = from4.mid(t - 8, 8);
                }
                // The entry is complete at once only if this line also holds the 21 part;
                // otherwise the point waits for a later line tagged "<21" or "^21".
                settlement = from4.contains(QStringLiteral(">21")) || from4.contains(QStringLiteral("^21"));
            } else if (tag == QLatin1String("^22") && line.contains(QStringLiteral("ROW."))) {
                commission = LenientAmount(amountAfter(line, QStringLiteral("ROW."), 11));
            } else if (tag == QLatin1String("<21") || tag == QLatin1String("^21")) {
                settlement = true;
            }
            if (!settlement) continue;
            // A point the plan does not know is no settlement of this firm:
            // its amounts go with it, not to the next point.
            if (!known(point)) {
                // A line without a waiting point keeps the amounts read so far; only a named but
                // unknown point discards them.
                if (!point.isEmpty()) {
                    point.clear();
                    gross = net = commission = core::Decimal();
                }
                continue;
            }

            if (dateText.size() == 1)
                for (int k = i; k < lines.size(); ++k) {
                    // Looks from the current line onward. Each miss restores "1", so if no line
                    // has a usable date the check below is skipped.
                    dateText = dateBeforeT(lines.at(k));
                    if (parsesAsDate(dateText)) break;
                    dateText = QStringLiteral("1");
                }
            // The file's dates are only checked; the rows take the report's date.
            if (dateText.size() == 8 && dateText.at(2) == u'-')
                core::ParseDmyShortYearDate(dateText);
            else if (dateText.size() != 1)
                core::ParseCompactDate(dateText);
            insert.setParam(QStringLiteral("NR_PACZKI"), packageNumber);
            insert.setParam(QStringLiteral("REJ"), activeRegister);
            insert.setParam(QStringLiteral("DATA"),
                            reportDate.isValid() ? fb::Value(reportDate) : fb::Value());
            insert.setParam(QStringLiteral("KWOTA"), gross.rescaled(4));
            insert.setParam(QStringLiteral("OBROT"), net.rescaled(4));
            insert.setParam(QStringLiteral("PROWIZJA"), commission.rescaled(4));
            insert.setParam(QStringLiteral("NR_PUNKTU"), point);
            insert.setParam(QStringLiteral("PLIK"), key);
            insert.execute();
            ++written;
            // The emptied point keeps a following "^21" line of the same entry from writing a
            // second row.
            point.clear();
            gross = net = commission = core::Decimal();
        }
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        errorFlag = true;
    } catch (const core::ConversionError& e) {
        // A date that fails the check before the insert ends up here and undoes the whole file,
        // not just its row.
        core::interaction().message(QString::fromUtf8(e.what()));
        errorFlag = true;
    }
    if (errorFlag) {
        tr.rollback();
        key = previousKey;
        return false;
    }
    // The transaction is still open at this point and is handed over with the path.
    return finishRead(tr, path, static_cast<int>(FileKind::Mt940), QStringLiteral("Wczytano"));
}

} // namespace bank::cards
