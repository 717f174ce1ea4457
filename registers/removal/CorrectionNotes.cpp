/*
 * Numbers, builds, stores, lists and deletes correction notes, and reads or sets the counters
 * behind their numbers. A note starts in NewNote from an invoice such as LoadNoteInvoice gives,
 * with its package left 0; SaveNote takes that 0 to mean an insert and any other value an update.
 * NoteCounterFor is the one source of counter names, so saving a note, showing the last number and
 * setting it agree on the name for the same kind, method and month. The kind also picks the
 * register table and the side on which the company stands.
 */
#include "registers/removal/CorrectionNotes.h"

#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextDocument>

namespace registers::notes {

namespace {

// Whatever is not "S" once blanks are trimmed, an empty kind included, counts as a purchase in the
// code below.
bool sales(const QString& kind) {
    return kind.trimmed() == u"S";
}

QString methodParam(const QString& kind) {
    return sales(kind) ? QStringLiteral("RN_NOTAKS") : QStringLiteral("RN_NOTAKZ");
}

// Strips whitespace, line breaks included, from the end only, so the leading blanks of a stored
// text survive. A text of nothing but blanks becomes empty.
QString trimmedEnd(const QString& s) {
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

// Method 1 gives one counter for the year, any other value one for each month. A sales note of 15
// March 2024 gets "NKFS2024_03" with [MC] in its pattern when monthly, and "NKFS2024" without [MC]
// when yearly.
NoteCounter NoteCounterFor(const QString& kind, int method, const QDate& date) {
    const QString letter = sales(kind) ? QStringLiteral("S") : QStringLiteral("Z");
    const QString year = QString::number(date.year());
    NoteCounter c;
    if (method == 1) {
        c.name = QStringLiteral("NKF") + letter + year;
        c.pattern = QStringLiteral("NK") + letter + QStringLiteral("/[LICZ5]/[ROK4]");
        c.typLicz = QStringLiteral("R");
    } else {
        // The month is padded to two digits, March giving "03". LastNoteNumber and
        // SetLastNoteNumber find the counter row by this exact text, so a changed form would lose
        // the existing counters.
        c.name = QStringLiteral("NKF") + letter + year + u'_' +
                 QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0'));
        c.pattern = QStringLiteral("NK") + letter + QStringLiteral("/[LICZ5]/[MC]/[ROK4]");
        c.typLicz = QStringLiteral("M");
    }
    return c;
}

// A stored value other than 1 reads as 0, so callers get 0 or 1 and nothing else.
int NoteNumbering(const QString& kind) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(methodParam(kind), QStringLiteral("SPRZEDAZ"), 0, core::KindInteger,
                                       v);
    return v.toInt() == 1 ? 1 : 0;
}

// The method is reduced to 0 or 1 here too, so what is written matches what NoteNumbering answers.
void SetNoteNumbering(const QString& kind, int method) {
    core::ParamStore().WriteGlobalValue(methodParam(kind), QStringLiteral("SPRZEDAZ"), method == 1 ? 1 : 0,
                                        core::KindInteger);
}

std::optional<NoteInvoice> LoadNoteInvoice(fb::Database& db, const QString& kind, int package) {
    // The fields below are taken by position, so the order of the SELECT columns and the indexes
    // must change together.
    const auto r =
        fb::readRow(db,
                    QStringLiteral("SELECT NR_PACZKI, KOD, REJ, NUMFAK, DATA_FAKTURY, DATA_DWP FROM ") +
                        (sales(kind) ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK")) +
                        QStringLiteral(" WHERE NR_PACZKI=:P"),
                    {{QStringLiteral("P"), package}});
    if (!r) return std::nullopt;
    NoteInvoice i;
    i.package = static_cast<int>(r->at(0).toInt());
    // The kind is written back as a bare "S" or "Z", whatever blanks the caller's text carried.
    i.kind = sales(kind) ? QStringLiteral("S") : QStringLiteral("Z");
    i.kod = static_cast<int>(r->at(1).toInt());
    i.registerNo = static_cast<int>(r->at(2).toInt());
    i.number = r->at(3).toString().trimmed();
    i.invoiceDate = r->at(4).toDate();
    i.deliveryDate = r->at(5).toDate();
    return i;
}

std::optional<CorrectionNote> LoadNote(fb::Database& db, int package) {
    const auto r =
        fb::readRow(db,
                    QStringLiteral("SELECT NR_PACZKI, TYP, NR_NOTY, DATA, NIP_S, NIP_N, SPRZEDAWCA, "
                                   "NABYWCA, TRESC_KOR, TRESC_POPR, OPERATOR, DATA_WPISU FROM NOTA_KOR "
                                   "WHERE NR_PACZKI=:P"),
                    {{QStringLiteral("P"), package}});
    if (!r) return std::nullopt;
    CorrectionNote n;
    n.package = static_cast<int>(r->at(0).toInt());
    n.kind = r->at(1).toString().trimmed();
    // The texts lose trailing blanks only, since the seller, buyer and content fields may hold
    // several lines whose leading blanks matter.
    n.number = trimmedEnd(r->at(2).toString());
    n.date = r->at(3).toDate();
    n.nipS = trimmedEnd(r->at(4).toString());
    n.nipN = trimmedEnd(r->at(5).toString());
    n.seller = trimmedEnd(r->at(6).toString());
    n.buyer = trimmedEnd(r->at(7).toString());
    n.corrected = trimmedEnd(r->at(8).toString());
    n.correct = trimmedEnd(r->at(9).toString());
    n.operatorName = r->at(10).toString().trimmed();
    n.entered = r->at(11).toDateTime();
    return n;
}

// An unknown contractor gives an empty list. Otherwise there are four lines even when the second
// name is blank, so the position of each line is fixed.
QStringList ContractorBlock(fb::Database& db, int kod) {
    const auto r = fb::readRow(
        db,
        QStringLiteral(
            "SELECT NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU FROM KARTOD WHERE KOD=:K"),
        {{QStringLiteral("K"), kod}});
    if (!r) return {};
    const auto t = [&](int i) { return r->at(i).toString().trimmed(); };
    QString street = QStringLiteral("ul.") + t(4) + u' ' + t(5);
    // Street "Polna", house 5 and flat 7 give "ul.Polna 5 m 7"; without a flat the line ends after
    // the house number.
    if (!t(6).isEmpty()) street += QStringLiteral(" m ") + t(6);
    return {t(0), t(1), t(2) + u' ' + t(3), street};
}

// Gives no lines when the database module does not exist or the text is empty. A text that cannot
// be read as RTF is taken as plain text instead.
QStringList LetterheadLines(int textNumber) {
    if (!core::hasDmBazaFB()) return {};
    QString rtf;
    core::dmBazaFB().ReadText(textNumber, rtf);
    if (rtf.isEmpty()) return {};
    QTextDocument doc;
    // The stored text is the RTF's own bytes, Windows-1250.
    if (!rtf::ReadRtf(core::encodeWin1250(rtf), doc)) doc.setPlainText(rtf);
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lines << b.text();
    // Blank lines at the end are dropped, those between other lines stay. The emptiness test comes
    // first because last() needs a line to look at.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// Fills the note in memory only: nothing is written, and the package and number stay unset until
// SaveNote commits.
CorrectionNote NewNote(fb::Database& db, const NoteInvoice& invoice, const QStringList& letterhead,
                       const QString& companyNip, const QDate& date) {
    CorrectionNote n;
    n.kind = invoice.kind;
    n.date = date;
    // value(0) gives an empty NIP when the contractor has no row, so the note can still be built.
    const QString contractorNip = fb::readNames(db, QStringLiteral("SELECT NIP FROM KARTOD WHERE KOD=:K"),
                                                {{QStringLiteral("K"), invoice.kod}})
                                      .value(0)
                                      .trimmed();
    const QString block = ContractorBlock(db, invoice.kod).join(u'\n');
    const QString company = letterhead.join(u'\n');
    if (sales(invoice.kind)) {
        n.nipS = companyNip;
        n.seller = company;
        n.nipN = contractorNip;
        n.buyer = block;
    } else {
        n.nipN = companyNip;
        n.buyer = company;
        n.nipS = contractorNip;
        n.seller = block;
    }
    return n;
}

// The caller's note is changed only after the save has committed. Until then the number is held in
// a local, so a failed save leaves a new note with package 0 and it can be saved again as new.
bool SaveNote(core::TdmZapis& zapis, const NoteInvoice& invoice, CorrectionNote& note) {
    const bool isNew = note.package == 0;
    QString number = note.number;
    const QString operatorName = core::g().DbUserName.left(12);
    // Taken once before the save, so that the stored row and the note in memory carry the same
    // time.
    const QDateTime now = QDateTime::currentDateTime();
    const bool done = zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        if (isNew) {
            const int method = NoteNumbering(invoice.kind);
            const NoteCounter c = NoteCounterFor(invoice.kind, method, note.date);
            // The request is reached by reference and outlives this call, so it is reset before
            // its fields are set; otherwise values of an earlier numbering could remain. It has to
            // be filled before NextDocumentNumber is called.
            core::TDaneLicznika& r = core::DocNumberRequest();
            r = core::TDaneLicznika{};
            r.RDOK = QStringLiteral("NKF");
            r.TYP = QStringLiteral("NKF");
            r.REJ = 0;
            r.MAG = QStringLiteral("_"); // as the counter row "Ostatni numer noty" writes
            r.DATA = note.date;
            r.ROK = note.date.year();
            r.MC = note.date.month();
            r.TYPLICZ = c.typLicz;
            number = zapis.NextDocumentNumber(c.name, c.pattern);
            // No number: the counter's failure has been shown.
            if (number.isEmpty()) throw core::SaveAbandoned();
        }
        const fb::Params p{{QStringLiteral("NR_PACZKI"), invoice.package},
                           {QStringLiteral("TYP"), invoice.kind},
                           {QStringLiteral("NR_NOTY"), number},
                           {QStringLiteral("DATA"), note.date},
                           {QStringLiteral("NIP_S"), note.nipS},
                           {QStringLiteral("NIP_N"), note.nipN},
                           {QStringLiteral("SPRZEDAWCA"), note.seller},
                           {QStringLiteral("NABYWCA"), note.buyer},
                           {QStringLiteral("TRESC_KOR"), note.corrected},
                           {QStringLiteral("TRESC_POPR"), note.correct},
                           {QStringLiteral("OPERATOR"), operatorName},
                           {QStringLiteral("DATA_WPISU"), now}};
        if (isNew) {
            fb::execute(db, tr,
                        QStringLiteral(
                            "INSERT INTO NOTA_KOR(NR_PACZKI,TYP,NR_NOTY,DATA,NIP_S,NIP_N,SPRZEDAWCA,NABYWCA,"
                            "TRESC_KOR,TRESC_POPR,OPERATOR,DATA_WPISU) VALUES(:NR_PACZKI,:TYP,:NR_NOTY,"
                            ":DATA,:NIP_S,:NIP_N,:SPRZEDAWCA,:NABYWCA,:TRESC_KOR,:TRESC_POPR,:OPERATOR,"
                            ":DATA_WPISU)"),
                        p);
        } else {
            // The UPDATE has no :TYP, so that parameter is taken out of a copy. The index 1 relies
            // on TYP being the second entry of p; keep it there when adding fields.
            fb::Params u = p;
            u.removeAt(1); // the kind stays that of the note's creation
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE NOTA_KOR SET NR_NOTY=:NR_NOTY,DATA=:DATA,NIP_S=:NIP_S,NIP_N=:NIP_N,"
                               "SPRZEDAWCA=:SPRZEDAWCA,NABYWCA=:NABYWCA,TRESC_KOR=:TRESC_KOR,"
                               "TRESC_POPR=:TRESC_POPR,OPERATOR=:OPERATOR,DATA_WPISU=:DATA_WPISU "
                               "WHERE NR_PACZKI=:NR_PACZKI"),
                u);
        }
    });
    if (!done) return false;
    note.package = invoice.package;
    note.number = number;
    note.operatorName = operatorName;
    note.entered = now;
    return true;
}

// The kind is not tested against N.TYP but decides which register is joined. The condition on
// R.REJ drops a note whose package has no row in that register, in spite of the LEFT JOIN. Sorting
// is by the first column, the note number, as the database compares it.
QStringList NoteListSql(const QString& kind, bool activeMonthOnly) {
    QStringList s{QStringLiteral("Select N.NR_NOTY,N.DATA,R.NUMFAK,R.DATA_FAKTURY,N.NIP_S,N.NIP_N,N.OPERATOR,"
                                 "N.DATA_WPISU,N.NR_PACZKI"),
                  QStringLiteral(",N.SPRZEDAWCA,N.NABYWCA,N.TRESC_KOR,N.TRESC_POPR"),
                  QStringLiteral("FROM NOTA_KOR N "),
                  sales(kind) ? QStringLiteral("LEFT JOIN REJSPRZ R ON N.NR_PACZKI=R.NR_PACZKI")
                              : QStringLiteral("LEFT JOIN REJZAK R ON N.NR_PACZKI=R.NR_PACZKI"),
                  QStringLiteral("WHERE R.REJ=:REJ")};
    if (activeMonthOnly) s << QStringLiteral("AND R.ROKMC=:ROKMC");
    s << QStringLiteral("ORDER BY 1");
    return s;
}

// Must get the same activeMonthOnly as NoteListSql: :ROKMC is in the statement only when the flag
// is set, and is bound only then.
fb::Params NoteListParams(int registerNo, const QString& period, bool activeMonthOnly) {
    fb::Params p{{QStringLiteral("REJ"), registerNo}};
    if (activeMonthOnly) p.append({QStringLiteral("ROKMC"), period});
    return p;
}

// The data set is closed before its database, statement and parameters are replaced, and is opened
// again last.
void OpenNoteList(data::DataSet& ds, fb::Transaction& tr, const QString& kind, int registerNo,
                  const QString& period, bool activeMonthOnly) {
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(NoteListSql(kind, activeMonthOnly));
    data::bind(ds, NoteListParams(registerNo, period, activeMonthOnly));
    // A transaction left from an earlier opening is ended first, so the list is read in a new one.
    if (tr.active()) tr.end();
    tr.start();
    ds.open();
}

void NoteList::Open(const QString& kind, int registerNo, const QString& period, bool activeMonthOnly) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) {
        OpenNoteList(ds, tr, kind, registerNo, period, activeMonthOnly);
    });
}

// Answers false when the package had no note. The counter is not touched, so a deleted note's
// number is not given back here.
bool DeleteNote(fb::Database& db, int package) {
    return fb::execute(db, QStringLiteral("DELETE FROM NOTA_KOR WHERE NR_PACZKI=:P"),
                       {{QStringLiteral("P"), package}}) > 0;
}

qint64 LastNoteNumber(fb::Database& db, const QString& kind, int method, const QString& period) {
    // The period is cut by position: "2024.03" gives year 2024 and month 3. The day is set to 1,
    // as the counter name uses only year and month.
    const QDate d(period.left(4).toInt(), period.mid(5, 2).toInt(), 1);
    const NoteCounter c = NoteCounterFor(kind, method, d);
    const auto v =
        fb::readColumn(db, QStringLiteral("SELECT LICZNIK FROM LICZNIKDOK WHERE ROK=:ROK AND NAZWA=:NAZWA"),
                       {{QStringLiteral("ROK"), d.year()}, {QStringLiteral("NAZWA"), c.name}});
    return v.isEmpty() ? 0 : v.first().toInt();
}

// Stores the numbering method along with the counter, because SaveNote asks NoteNumbering for the
// method and would otherwise go on with the counter of the other one.
bool SetLastNoteNumber(core::TdmZapis& zapis, const QString& kind, int method, const QString& period,
                       qint64 last) {
    SetNoteNumbering(kind, method);
    const QDate d(period.left(4).toInt(), period.mid(5, 2).toInt(), 1);
    const NoteCounter c = NoteCounterFor(kind, method, d);
    return zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Deleting before inserting covers both cases, a counter that exists and one not yet
        // begun, and leaves the new row in place of the old. Both run in one save, so the old row
        // does not go without the new one coming.
        fb::execute(db, tr, QStringLiteral("DELETE FROM LICZNIKDOK WHERE ROK=:ROK AND NAZWA=:NAZWA"),
                    {{QStringLiteral("ROK"), d.year()}, {QStringLiteral("NAZWA"), c.name}});
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO LICZNIKDOK(ROK,NAZWA,RDOK,REJ,MAG,MC,DATA,LICZNIK,TYP,TYPLICZ) "
                           "VALUES (:ROK,:NAZWA,:RDOK,:REJ,:MAG,:MC,:DATA,:LICZNIK,:TYP,:TYPLICZ)"),
            {{QStringLiteral("ROK"), d.year()},
             {QStringLiteral("NAZWA"), c.name},
             {QStringLiteral("RDOK"), QStringLiteral("NKF")},
             {QStringLiteral("REJ"), 0},
             {QStringLiteral("MAG"), QStringLiteral("_")},
             {QStringLiteral("MC"), d.month()},
             {QStringLiteral("DATA"), QDate(1899, 12, 30)},
             {QStringLiteral("LICZNIK"), last},
             {QStringLiteral("TYP"), QStringLiteral("NKF")},
             {QStringLiteral("TYPLICZ"), c.typLicz}});
    });
}

// The blank stays with the surname: "Nowak Jan" gives "Nowak " and "Jan". Only the first blank
// splits, so "Nowak Jan Adam" gives "Jan Adam" as the first name. Without a blank the whole text
// is the surname.
std::pair<QString, QString> SurnameAndFirstName(const QString& fullName) {
    const int blank = fullName.indexOf(u' ');
    if (blank < 0) return {fullName, QString()};
    return {fullName.left(blank + 1), fullName.mid(blank + 1, 40)};
}

} // namespace registers::notes
