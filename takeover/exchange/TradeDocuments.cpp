/*
 * Imports invoices and corrections from dBase files into the tables ZAPLATY and KORFAMK. The two
 * trade imports ask, open the file, write its rows in one save and, only after the commit, keep a
 * copy of the file and empty it. The warehouse import walks folders and months instead, computes
 * gross amounts from net lines and leaves its files untouched. InvoiceWriter and CorrectionWriter
 * do the SQL, looking each key up first so that a repeated row updates what is there rather than
 * adding to it.
 */
#include "takeover/exchange/TradeDocuments.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/desktop/LocalTable.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/PathMapping.h"
#include "core/params/IniFile.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "core/writer/detail/SaveRoutines.h"
#include "ledger/notes/BranchTakeOver.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace takeover::exchange {

namespace {

const QString kStart = QStringLiteral("Rozpocząć import ");

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A date counts as empty both when it does not parse and when it is the program's zero date, which
// is a valid QDate and would pass isValid alone.
bool emptyDate(const QDate& d) {
    return !d.isValid() || d == core::ZeroDate();
}

// The local file of a stored name, or nothing with "Nie ma zbioru:" told.
std::optional<QString> existingFile(const QString& stored) {
    const QString name = stored.trimmed();
    // A blank name is not mapped at all. The message below shows the stored name, not the mapped
    // path, since that is what the user entered.
    std::optional<QString> path = name.isEmpty() ? std::nullopt : core::MapStoredPath(name);
    if (!path || !QFileInfo(*path).isFile()) {
        core::interaction().message(QStringLiteral("Nie ma zbioru:") + name);
        return std::nullopt;
    }
    return path;
}

std::optional<core::LocalTable> openTable(const QString& path) {
    core::LocalTable t;
    if (!t.open(path)) {
        core::interaction().message(t.error());
        return std::nullopt;
    }
    return t;
}

// A file of the trade program opened for an import: the question asked, the
// file found and read, and the date of its first row (nothing, told, when
// the file is missing or its first row has no date).
struct SourceFile {
    QString path;
    core::LocalTable table;
    QDate first;
};

std::optional<SourceFile> openSource(const QString& storedFile, const QString& dateColumn,
                                     const QString& emptyText) {
    // The question comes before the file is looked for, so a refusal ends without any message
    // about the file.
    if (!core::interaction().confirm(kStart)) return std::nullopt;
    const std::optional<QString> path = existingFile(storedFile);
    if (!path) return std::nullopt;
    std::optional<core::LocalTable> file = openTable(*path);
    if (!file) return std::nullopt;
    // Row 0 is read only when there is one. Its date stands for the whole file: it is shown in the
    // second question and names the import mark or the kept copy.
    const std::optional<QDate> first =
        file->rowCount() > 0 ? file->date(0, dateColumn) : std::optional<QDate>();
    if (!first || emptyDate(*first)) {
        core::interaction().message(emptyText);
        return std::nullopt;
    }
    return SourceFile{*path, std::move(*file), *first};
}

// Keeps the consumed file aside and empties it, telling what failed.
void keepConsumed(const QString& path, const QString& stem) {
    QString error;
    // The caller has already committed here, so a failure is only told and the import stays done.
    // The stem is the import mark for invoices and the yyMMdd date for corrections.
    const QString copy = FreeCopyPath(QFileInfo(path).path(), stem);
    if (copy.isEmpty())
        error = QStringLiteral("Brak wolnej nazwy kopii ") + stem + QStringLiteral(".dbf");
    else if (KeepAndEmpty(path, copy, &error))
        return;
    core::interaction().message(QStringLiteral("Zbiór ") + path + QStringLiteral(" nie został opróżniony: ") +
                                error);
}

// ---- KORFAMK ----

struct CorrectionRow {
    QDate datak, dataf;
    QString korekta, faktura, operatorName;
    qint64 kod = 0, platnik = 0;
    core::Decimal nettok, nettof, bruttok, bruttof;
};

// Writes a correction under the key DATAK, KOREKTA, FAKTURA: an existing row is updated, otherwise
// one is inserted. The three queries are set up once and bound again for each row, so one writer
// should serve a whole file. It must not outlive the transaction it was given.
class CorrectionWriter {
public:
    CorrectionWriter(fb::Database& db, fb::Transaction& tr)
        : find_(db, tr), update_(db, tr), insert_(db, tr) {
        find_.setSql(QStringLiteral("select KOREKTA from KORFAMK "
                                    "WHERE DATAK=:DATAK AND KOREKTA=:KOREKTA AND FAKTURA=:FAKTURA "));
        update_.setSql(QStringLiteral(
            "UPDATE KORFAMK SET KOD=:KOD,PLATNIK=:PLATNIK,NETTOK=:NETTOK,NETTOF=:NETTOF,BRUTTOK=:BRUTTOK,"
            "BRUTTOF=:BRUTTOF,OPERATOR=:OPERATOR,DATAF=:DATAF"
            " WHERE DATAK=:DATAK AND KOREKTA=:KOREKTA AND FAKTURA=:FAKTURA"));
        insert_.setSql(QStringLiteral(
            "INSERT INTO "
            "KORFAMK(DATAK,DATAF,KOREKTA,FAKTURA,KOD,PLATNIK,NETTOK,NETTOF,BRUTTOK,BRUTTOF,OPERATOR) "
            "VALUES "
            "(:DATAK,:DATAF,:KOREKTA,:FAKTURA,:KOD,:PLATNIK,:NETTOK,:NETTOF,:BRUTTOK,:BRUTTOF,:OPERATOR)"));
    }

    void put(const CorrectionRow& r) {
        const fb::Params key{{QStringLiteral("DATAK"), r.datak},
                             {QStringLiteral("KOREKTA"), r.korekta},
                             {QStringLiteral("FAKTURA"), r.faktura}};
        // The same query serves row after row, so its former result is closed before new values
        // are bound.
        find_.close();
        fb::bind(find_, key);
        find_.open();
        // Both sides are trimmed so that padding blanks on either of them do not make a stored
        // correction look new.
        const bool found = !find_.eof() && find_.field(0).toString().trimmed() == r.korekta.trimmed();
        find_.close();
        // UPDATE and INSERT name the same eleven parameters, so one list fits both. A column added
        // to one statement has to be added to the other and here.
        fb::Params p = key;
        p.append({{QStringLiteral("DATAF"), r.dataf},
                  {QStringLiteral("KOD"), r.kod},
                  {QStringLiteral("PLATNIK"), r.platnik},
                  {QStringLiteral("NETTOK"), r.nettok},
                  {QStringLiteral("NETTOF"), r.nettof},
                  {QStringLiteral("BRUTTOK"), r.bruttok},
                  {QStringLiteral("BRUTTOF"), r.bruttof},
                  {QStringLiteral("OPERATOR"), r.operatorName}});
        fb::Query& q = found ? update_ : insert_;
        fb::bind(q, p);
        q.execute();
    }

private:
    fb::Query find_, update_, insert_;
};

// ---- ZAPLATY ----

class InvoiceWriter {
public:
    // The import mark and the entry time are fixed for the whole run, so all rows inserted by one
    // import carry the same values of both.
    InvoiceWriter(core::Save& save, QString mark, InactiveLog& log)
        : save_(save), db_(save.database()), tr_(save.transaction()), mark_(std::move(mark)), log_(log),
          now_(QDateTime::currentDateTime()), summary_(db_, tr_), rows_(db_, tr_) {
        // One invoice may be spread over several ZAPLATY rows, so it is compared by its sum. GROUP
        // BY also matters for the lookup: without it the aggregates would return one row of nulls
        // for an unknown invoice, and take would believe it found one.
        summary_.setSql(
            QStringLiteral("select KOD,MAX(KOD2) As KOD2,MAX(DATA_FAKTURY) AS DATA_FAKTURY, MAX(DATA_WPLYWU) "
                           "As DATA_WPLYWU,MAX(JAKPLACI) As JAKPLACI,MAX(TERM_ZAPL) As TERM_ZAPL,"
                           "SUM(WARTOSC) As WARTOSC FROM ZAPLATY "
                           "WHERE REJ=:REJ AND KOD=:KOD AND NUMFAK=:NUMFAK GROUP BY KOD"));
        // The order by KLUCZ settles which row is the first one, the row that carries the amounts
        // after an update.
        rows_.setSql(QStringLiteral(
            "select KOD,KLUCZ from ZAPLATY WHERE REJ=:REJ AND KOD=:KOD AND NUMFAK=:NUMFAK ORDER BY KLUCZ"));
    }

    // Decides what one file row does. An unknown invoice is inserted, unless ANUL is not zero,
    // when it is skipped. A known one is left alone when nothing changed, has amounts set to zero
    // when ANUL is 1, and is rewritten otherwise. The month of the issue date is checked before
    // each write but not for rows that write nothing, so an unchanged invoice of a closed month
    // does not stop the import.
    void take(const SourceRow& row) {
        const QString invoice = row.dosText(QStringLiteral("NUMFAK"));
        const qint64 kod = row.integer(QStringLiteral("KOD"));
        const qint64 reg = row.looseInteger(QStringLiteral("REJ"));
        const qint64 anul = row.integer(QStringLiteral("ANUL"));
        const QDate issued = row.date(QStringLiteral("DATA"));
        const QDate sold = row.date(QStringLiteral("DATADWP"));
        const QDate due = row.date(QStringLiteral("DTER_ZAP"));
        const qint64 kod2 = row.integer(QStringLiteral("KOD2"));
        const qint64 pays = row.integer(QStringLiteral("JAKPLACI"));
        const core::Decimal value = row.amount(QStringLiteral("WARTOSC"));
        const fb::Params key{
            {QStringLiteral("REJ"), reg}, {QStringLiteral("KOD"), kod}, {QStringLiteral("NUMFAK"), invoice}};

        summary_.close();
        fb::bind(summary_, key);
        summary_.open();
        const bool found = !summary_.eof();
        bool changed = false;
        if (found) {
            const auto f = [&](const char* n) { return summary_.field(QLatin1String(n)); };
            // Only these six values decide whether a known invoice is rewritten. The amounts are
            // brought to two decimals first, because the sum from SQL and the amount from the file
            // may have different scales.
            changed = f("DATA_FAKTURY").toDate() != issued || f("DATA_WPLYWU").toDate() != sold ||
                      f("TERM_ZAPL").toDate() != due || f("JAKPLACI").toInt() != pays ||
                      f("KOD2").toInt() != kod2 || f("WARTOSC").toDecimal().rescaled(2) != value.rescaled(2);
        }
        summary_.close();

        if (!found) {
            // An invoice annulled before it was ever taken in leaves no trace.
            if (anul != 0) return;
            ensureOpen(issued);
            insert(row, invoice, kod, reg, value);
            log_.noteInsert(static_cast<int>(kod), issued, static_cast<int>(reg), invoice);
            return;
        }
        // ANUL of 1 goes on even when the six values agree, since the stored amounts still have to
        // be cleared.
        if (!changed && anul != 1) return;
        // The keys are gathered and the cursor closed before anything is written, so the updates
        // do not run under an open read of the same rows.
        std::vector<qint64> keys;
        rows_.close();
        fb::bind(rows_, key);
        for (rows_.open(); !rows_.eof(); rows_.next())
            keys.push_back(rows_.field(QStringLiteral("KLUCZ")).toInt());
        rows_.close();
        if (keys.empty()) return;
        ensureOpen(issued);
        // The row stays, with its number and dates; only its amounts become zero.
        if (anul == 1) {
            fb::execute(db_, tr_,
                        QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0,NETTO=0,PODATEK=0  WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("KLUCZ"), keys.front()}});
            return;
        }
        // Prepared at the first change and kept for later rows; a file with only new invoices
        // never prepares it.
        if (!update_) {
            update_ = std::make_unique<fb::Query>(db_, tr_);
            update_->setSql(QStringLiteral(
                "UPDATE ZAPLATY SET KOD=:KOD,KOD2=:KOD2,DATA_FAKTURY=:DATA_FAKTURY,ROBR=:ROBR,NUMFAK=:NUMFAK,"
                " WARTOSC=:WARTOSC,NETTO=:NETTO,PODATEK=:PODATEK,DATA_WPLYWU=:DATA_WPLYWU,TRASA=:TRASA,"
                " NUMPOFAK=:NUMPOFAK,FANO=:FANO,"
                " TERM_ZAPL=:TERM_ZAPL,JAKPLACI=:JAKPLACI,KOMPUTER=:KOMPUTER,OPERATOR=:OPERATOR,FV=:FV,REJ=:"
                "REJ,"
                "IMPORTMK=:IMPORTMK  WHERE KLUCZ=:KLUCZ"));
            update_->prepare();
        }
        // The whole amount goes to the first row and zero to the others. An invoice held as 60 and
        // 40 that now comes as 120 ends as 120 and 0, so its sum equals the file again and the
        // next import finds nothing changed.
        bool first = true;
        for (qint64 k : keys) {
            fb::Params p = common(row, invoice, kod, reg, first ? value : zero(),
                                  first ? row.amount(QStringLiteral("NETTO")) : zero());
            p.append({QStringLiteral("KLUCZ"), k});
            fb::bind(*update_, p);
            update_->execute();
            first = false;
        }
    }

private:
    static core::Decimal zero() { return core::Decimal(0, kAmountScale); }

    // Asks once per month and remembers the answer, as a file mostly repeats the same months. An
    // issue date of 5 March 2024 is checked as 2024.03. The month is remembered only after
    // refuseClosed has returned, so a refused one is never taken as checked.
    void ensureOpen(const QDate& issued) {
        const QString period = issued.toString(QStringLiteral("yyyy.MM"));
        if (checked_.contains(period)) return;
        save_.refuseClosed(period);
        checked_.insert(period);
    }

    // The values that insert and update share. The tax is not read from the file but taken as
    // gross less net, so the three amounts agree: 123.00 and 100.00 give 23.00. Both amounts come
    // from the caller because the further rows of a split invoice need zeros.
    fb::Params common(const SourceRow& row, const QString& invoice, qint64 kod, qint64 reg,
                      const core::Decimal& value, const core::Decimal& net) {
        return {{QStringLiteral("KOD"), kod},
                {QStringLiteral("KOD2"), row.integer(QStringLiteral("KOD2"))},
                {QStringLiteral("DATA_FAKTURY"), row.date(QStringLiteral("DATA"))},
                {QStringLiteral("ROBR"), row.integer(QStringLiteral("ROBR"))},
                {QStringLiteral("NUMFAK"), invoice},
                {QStringLiteral("WARTOSC"), value},
                {QStringLiteral("NETTO"), net},
                {QStringLiteral("PODATEK"), Minus(value, net)},
                {QStringLiteral("DATA_WPLYWU"), row.date(QStringLiteral("DATADWP"))},
                {QStringLiteral("TRASA"), row.integer(QStringLiteral("TRASA"))},
                {QStringLiteral("NUMPOFAK"), row.dosText(QStringLiteral("DWP"))},
                {QStringLiteral("FANO"), row.integer(QStringLiteral("FANO"))},
                {QStringLiteral("TERM_ZAPL"), row.date(QStringLiteral("DTER_ZAP"))},
                {QStringLiteral("JAKPLACI"), row.integer(QStringLiteral("JAKPLACI"))},
                {QStringLiteral("KOMPUTER"), row.integer(QStringLiteral("KOMPUTER"))},
                {QStringLiteral("OPERATOR"), row.dosText(QStringLiteral("OPERATOR"))},
                {QStringLiteral("FV"), row.integer(QStringLiteral("FV"))},
                {QStringLiteral("REJ"), reg},
                {QStringLiteral("IMPORTMK"), mark_}};
    }

    // Adds the columns that only a new row gets. DATA_DWP reuses the DATA_WPLYWU parameter, and
    // one ZERO parameter fills three date columns, so neither needs a value of its own beyond
    // those appended below.
    void insert(const SourceRow& row, const QString& invoice, qint64 kod, qint64 reg,
                const core::Decimal& value) {
        if (!insert_) {
            insert_ = std::make_unique<fb::Query>(db_, tr_);
            insert_->setSql(QStringLiteral(
                "INSERT INTO ZAPLATY(KOD,KOD2,DATA_FAKTURY,ROBR,NUMFAK,NUMPOFAK,WARTOSC,NETTO,PODATEK,"
                "DATA_WPLYWU,TRASA,FANO,TERM_ZAPL,JAKPLACI,KOMPUTER,OPERATOR,FV,REJ,IMPORTMK,ROKMC,DATA_DWP,"
                "DATA_WPISU,DATA_ZAPL,D_KASY,D_PRZEL,NR_PACZKI2,WSK_ARCH,KAUCJA,ZAPLATA,NR_KASY,WSK_RATA,"
                "KOMP_ZAPL,DO_KASY,DO_PRZEL,KURS,WART_WALUTA,ZAPLATA_WALUTA,KURS_ZAPLATA,ROZNICA_KURS) "
                "VALUES "
                "(:KOD,:KOD2,:DATA_FAKTURY,:ROBR,:NUMFAK,:NUMPOFAK,:WARTOSC,:NETTO,:PODATEK,:DATA_WPLYWU,"
                ":TRASA,:FANO,:TERM_ZAPL,:JAKPLACI,:KOMPUTER,:OPERATOR,:FV,:REJ,:IMPORTMK,:ROKMC,:DATA_"
                "WPLYWU,"
                ":DATA_WPISU,:ZERO,:ZERO,:ZERO,0,0,0,0,0,0,0,' ',' ',0,0,0,0,0)"));
            insert_->prepare();
        }
        const QDate issued = row.date(QStringLiteral("DATA"));
        fb::Params p = common(row, invoice, kod, reg, value, row.amount(QStringLiteral("NETTO")));
        // The month of the row follows the invoice's issue date, not the active period, in the
        // same form that ensureOpen checks.
        p.append({{QStringLiteral("ROKMC"), issued.toString(QStringLiteral("yyyy.MM"))},
                  {QStringLiteral("DATA_WPISU"), now_},
                  {QStringLiteral("ZERO"), core::ZeroDate()}});
        fb::bind(*insert_, p);
        insert_->execute();
    }

    core::Save& save_;
    fb::Database& db_;
    fb::Transaction& tr_;
    QString mark_;
    InactiveLog& log_;
    QDateTime now_;
    fb::Query summary_, rows_;
    std::unique_ptr<fb::Query> insert_, update_;
    // Months in the form yyyy.MM that were found open during this import.
    QSet<QString> checked_;
};

// Must list each column that take and common read. A file lacking one is then refused by name
// before the first row instead of failing somewhere inside.
const QStringList kInvoiceColumns = {
    QStringLiteral("DATA"),    QStringLiteral("NUMFAK"),   QStringLiteral("KOD"),
    QStringLiteral("ROBR"),    QStringLiteral("WARTOSC"),  QStringLiteral("NETTO"),
    QStringLiteral("ANUL"),    QStringLiteral("REJ"),      QStringLiteral("KOD2"),
    QStringLiteral("DATADWP"), QStringLiteral("DTER_ZAP"), QStringLiteral("JAKPLACI"),
    QStringLiteral("TRASA"),   QStringLiteral("FANO"),     QStringLiteral("KOMPUTER"),
    QStringLiteral("FV"),      QStringLiteral("OPERATOR"), QStringLiteral("DWP")};

const QStringList kCorrectionColumns = {
    QStringLiteral("DATAK"),   QStringLiteral("DATAF"),   QStringLiteral("KOREKTA"),
    QStringLiteral("FAKTURA"), QStringLiteral("KOD"),     QStringLiteral("PLATNIK"),
    QStringLiteral("NETTOK"),  QStringLiteral("NETTOF"),  QStringLiteral("BRUTTOK"),
    QStringLiteral("BRUTTOF"), QStringLiteral("OPERATOR")};

// TYPS and FANO only select rows; the other columns form the groups, and WARTOSC is summed in
// them.
const QStringList kWarehouseColumns = {
    QStringLiteral("TYPS"),   QStringLiteral("FANO"),     QStringLiteral("KOD"),    QStringLiteral("PLATNIK"),
    QStringLiteral("NUMFAK"), QStringLiteral("DWP"),      QStringLiteral("DATA"),   QStringLiteral("DATAF"),
    QStringLiteral("PPO"),    QStringLiteral("OPERATOR"), QStringLiteral("WARTOSC")};

// Throws, so it is called inside the save's body, where the exception leads to a rollback and a
// message. It must come before the first row is read.
void requireColumns(const core::LocalTable& t, const QStringList& columns, const QString& path) {
    if (const auto missing = t.missingColumn(columns))
        throw RowFailure(QStringLiteral("Brak kolumny ") + missing->toUpper() + QStringLiteral(" w pliku ") +
                         path);
}

} // namespace

// Builds the mark as yyMMdd plus a two-digit number, one above the highest in use for that date.
// With 24030501 and 24030502 stored, 5 March 2024 gives 24030503; with none stored it gives
// 24030501. Gaps are not filled. After 99 there is nothing left and the result is empty, which the
// caller has to handle.
std::optional<QString> NextImportMark(fb::Database& db, fb::Transaction& tr, const QDate& date) {
    const QString stem = date.toString(QStringLiteral("yyMMdd"));
    int highest = 0;
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("select DISTINCT IMPORTMK from ZAPLATY where IMPORTMK STARTING WITH :P"));
    fb::bind(q, {{QStringLiteral("P"), stem}});
    for (q.open(); !q.eof(); q.next()) {
        const QString mark = q.field(0).toString().trimmed();
        bool ok = false;
        const int n = mark.mid(6).toInt(&ok);
        // Only marks of exactly eight characters with a numeric tail count; a longer or shorter
        // value that begins with the same date is passed over.
        if (mark.size() == 8 && ok) highest = std::max(highest, n);
    }
    q.close();
    if (highest >= 99) return std::nullopt;
    return stem + QStringLiteral("%1").arg(highest + 1, 2, 10, QLatin1Char('0'));
}

// Tries the bare stem first, then the stem with 01 to 99: 240305.dbf, then 24030501.dbf and so on.
// An empty result means that all hundred names are taken. The name is only found free, not
// reserved.
QString FreeCopyPath(const QString& folder, const QString& stem) {
    const QDir dir(folder);
    QString plain = dir.filePath(stem + QStringLiteral(".dbf"));
    if (!QFileInfo::exists(plain)) return plain;
    for (int n = 1; n <= 99; ++n) {
        QString p = dir.filePath(stem + QStringLiteral("%1.dbf").arg(n, 2, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(p)) return p;
    }
    return {};
}

// Copies the file byte for byte, then creates it anew with the same columns and no rows. False
// means a step failed and error, when given, holds its text; the copy may already exist by then.
bool KeepAndEmpty(const QString& path, const QString& copyPath, QString* error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    // The copy has to be complete before the source is touched. If it fails, the source keeps its
    // rows.
    if (!core::writeFileAtomically(copyPath, bytes, error)) return false;
    dbase::Table t;
    if (!t.open(path)) {
        if (error) *error = t.error();
        return false;
    }
    // The emptied table keeps its columns; a memo file beside it is left as it is.
    dbase::Writer w;
    // The column definitions are taken from the old table before create replaces it.
    std::vector<dbase::FieldDef> defs = t.fields();
    const QString memo = QFileInfo(path).path() + u'/' +
                         core::ReplaceExtension(QFileInfo(path).fileName(), QStringLiteral("dbt"));
    if (!w.create(path, memo, defs) || !w.finish()) {
        if (error) *error = w.error();
        return false;
    }
    return true;
}

// Takes in a whole invoice file or none of it. False covers a refusal to either question, a file
// that cannot be used and a save that was rolled back; in these cases the source file keeps its
// rows.
bool ImportTradeInvoices(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& storedFile,
                         const TakeInProgress& progress) {
    std::optional<SourceFile> source =
        openSource(storedFile, QStringLiteral("DATA"), QStringLiteral("Zbiór źródłowy jest pusty"));
    if (!source) return false;
    const QString& path = source->path;
    core::LocalTable& file = source->table;
    const QDate& first = source->first;
    if (!core::interaction().confirm(QStringLiteral("Doczytać faktury z MerkatSOFT z dnia") +
                                     dateText(first)))
        return false;

    // These live outside the body because they are needed after it: the report names the row that
    // failed, the mark names the kept copy, and the log is written after the commit.
    QString mark;
    QString invoice, code;
    std::unique_ptr<InactiveLog> log;
    core::SaveOptions options;
    options.report = [&](const std::exception& e) {
        // A closed month is told in its own words; other failures also name the invoice and code
        // being read.
        if (dynamic_cast<const core::ClosedMonthError*>(&e)) {
            core::interaction().message(core::SaveFailureText(e));
            return;
        }
        const auto* failure = dynamic_cast<const RowFailure*>(&e);
        core::interaction().message(
            SourceFailureText(invoice, code, failure ? failure->reason() : core::SaveFailureText(e)));
    };
    core::Save save(zapis, options);
    const bool committed = save.run([&] {
        // Cleared so that a failure ahead of the first row, such as a missing column, names no
        // invoice.
        invoice.clear();
        code.clear();
        // Read in the same transaction that will store the mark.
        const std::optional<QString> next = NextImportMark(save.database(), save.transaction(), first);
        if (!next) throw RowFailure(QStringLiteral("Brak wolnego numeru importu z dnia ") + dateText(first));
        mark = *next;
        requireColumns(file, kInvoiceColumns, path);
        log = std::make_unique<InactiveLog>(save.database(), save.transaction(), kTradeLog,
                                            QStringLiteral("Kontrahent nieaktywny"));
        InvoiceWriter writer(save, mark, *log);
        for (int r = 0; r < file.rowCount(); ++r) {
            const SourceRow row(file, r, 0);
            // Set before the row is taken, so that a failure inside take is told with this row and
            // not the former one.
            invoice = row.dosText(QStringLiteral("NUMFAK"));
            code = row.plainText(QStringLiteral("KOD"));
            if (progress.row) progress.row(code + QStringLiteral("  ") + invoice, r + 1, file.rowCount());
            core::interaction().processEvents();
            writer.take(row);
        }
    });
    if (!committed) return false;
    // What follows depends on the commit. Emptying the file sooner would lose its rows if the save
    // were rolled back.
    log->write(dm);
    keepConsumed(path, mark);
    ClearActiveContractorLog(dm.IBDatabaseZORV(), kTradeLog);
    if (progress.done) progress.done(QStringLiteral("Doczytano"));
    core::interaction().message(QStringLiteral("Doczytano"));
    return true;
}

// Like the invoice import, but without import mark, contractor log or report of its own: failures
// are told by the save's default options, without naming the row.
bool ImportTradeCorrections(core::TdmZapis& zapis, const QString& storedFile,
                            const TakeInProgress& progress) {
    std::optional<SourceFile> source =
        openSource(storedFile, QStringLiteral("DATAK"),
                   QStringLiteral("Zbiór źródłowy jest pusty:") + storedFile.trimmed());
    if (!source) return false;
    const QString& path = source->path;
    core::LocalTable& file = source->table;
    const QDate& first = source->first;
    if (!core::interaction().confirm(QStringLiteral("Dołączyć korekty z MerkatSOFT z dnia") +
                                     dateText(first)))
        return false;
    core::Save save(zapis);
    const bool committed = save.run([&] {
        requireColumns(file, kCorrectionColumns, path);
        CorrectionWriter writer(save.database(), save.transaction());
        for (int r = 0; r < file.rowCount(); ++r) {
            const SourceRow row(file, r, 0);
            CorrectionRow c;
            // The fields are filled before the row is shown and written; a value that cannot be
            // read ends the whole save, so no part of the file is kept.
            c.datak = row.date(QStringLiteral("DATAK"));
            c.dataf = row.date(QStringLiteral("DATAF"));
            c.korekta = row.dosText(QStringLiteral("KOREKTA"));
            c.faktura = row.dosText(QStringLiteral("FAKTURA"));
            c.kod = row.integer(QStringLiteral("KOD"));
            c.platnik = row.integer(QStringLiteral("PLATNIK"));
            c.nettok = row.amount(QStringLiteral("NETTOK"));
            c.nettof = row.amount(QStringLiteral("NETTOF"));
            c.bruttok = row.amount(QStringLiteral("BRUTTOK"));
            c.bruttof = row.amount(QStringLiteral("BRUTTOF"));
            c.operatorName = row.dosText(QStringLiteral("OPERATOR"));
            if (progress.row) progress.row(c.korekta, r + 1, file.rowCount());
            core::interaction().processEvents();
            writer.put(c);
        }
    });
    if (!committed) return false;
    // There is no mark to name the copy, so the date of the first row does; a second file of the
    // same day gets a number from FreeCopyPath.
    keepConsumed(path, first.toString(QStringLiteral("yyMMdd")));
    if (progress.done) progress.done(QStringLiteral("Doczytano"));
    core::interaction().message(QStringLiteral("Doczytano"));
    return true;
}

// Adds tax to a net amount, with the tax rounded to whole cents, halves away from zero. 100.00 at
// 23 percent gives 123.00; 0.50 at 5 percent has a tax of 2.5 cents, taken as 3, and gives 0.53.
// The 128-bit product keeps large amounts from overflowing before the division.
core::Decimal GrossOfLine(const core::Decimal& net, const core::Decimal& ratePercent) {
    const __int128 n = net.rescaled(kAmountScale).unscaled();
    const __int128 rate = ratePercent.rescaled(kAmountScale).unscaled();
    // n * rate carries eight decimals; a hundredth of it in cents drops six more.
    const std::int64_t taxCents = core::divRoundHalfAway(n * rate, __int128(100) * core::pow10i(6));
    // One cent is 100 units at four decimals, hence the factor.
    return core::Decimal(static_cast<std::int64_t>(n) + taxCents * 100, kAmountScale);
}

QString WarehouseFile(const QString& folder, const QDate& month) {
    QString f = folder.trimmed();
    while (f.endsWith(u'\\') || f.endsWith(u'/'))
        f.chop(1);
    return f + QStringLiteral("\\DANE_") + month.toString(QStringLiteral("MM")) + u'.' +
           month.toString(QStringLiteral("yy")) + QStringLiteral("\\MAGA.DBF");
}

// Reads one warehouse file in a save of its own. Rows are filtered, summed by rate and document,
// given their gross, sorted, and then joined into one KORFAMK row for each run of lines with the
// same DWP within a correction. Lines are all computed before the first write.
bool ReadWarehouseCorrections(core::TdmZapis& zapis, const QString& localPath,
                              const TakeInProgress& progress) {
    if (progress.file) progress.file(localPath);
    core::LocalTable file;
    if (!file.open(localPath)) {
        core::interaction().message(file.error());
        return false;
    }
    const int page = ledger::notes::DosCodePage();
    core::Save save(zapis);
    return save.run([&] {
        requireColumns(file, kWarehouseColumns, localPath);
        core::LocalTable& t = file;
        // The later steps see only rows with TYPS 1 and FANO 1 or 2.
        t.filter([](const core::LocalTable& x, int r) {
            const qint64 fano = x.integer(r, QStringLiteral("FANO"));
            return x.integer(r, QStringLiteral("TYPS")) == 1 && (fano == 1 || fano == 2);
        });
        // PPO belongs to the key because it is the tax rate: net amounts are summed separately for
        // each rate, and tax is rounded once per sum rather than once per row.
        const QStringList keys = {QStringLiteral("KOD"), QStringLiteral("PLATNIK"), QStringLiteral("NUMFAK"),
                                  QStringLiteral("DWP"), QStringLiteral("DATA"),    QStringLiteral("DATAF"),
                                  QStringLiteral("PPO"), QStringLiteral("OPERATOR")};
        auto groups = t.groupBy(keys, {QStringLiteral("WARTOSC")});
        if (!groups) throw RowFailure(QStringLiteral("Błędna wartość w pliku ") + localPath);
        struct Line {
            qint64 kod, platnik;
            QDate data, dataf;
            QString numfak, dwp, operatorName;
            core::Decimal net, gross;
        };
        std::vector<Line> lines;
        for (const core::LocalTable::Group& g : *groups) {
            const SourceRow row(t, g.firstRow, page);
            // The key columns are equal throughout a group, so its first row can supply them; only
            // the net comes from the sum.
            const core::Decimal net = g.sums.at(0).rescaled(kAmountScale);
            lines.push_back({row.integer(QStringLiteral("KOD")), row.integer(QStringLiteral("PLATNIK")),
                             row.date(QStringLiteral("DATA")), row.date(QStringLiteral("DATAF")),
                             row.dosText(QStringLiteral("NUMFAK")), row.dosText(QStringLiteral("DWP")),
                             row.dosText(QStringLiteral("OPERATOR")), net,
                             GrossOfLine(net, row.amount(QStringLiteral("PPO")))});
        }
        // Brings the lines of one correction together, which the loops below rely on as they only
        // compare neighbours. Being stable, the sort keeps the order of the groups among lines
        // with equal contractor, date and number.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            if (a.kod != b.kod) return a.kod < b.kod;
            if (a.data != b.data) return a.data < b.data;
            return a.numfak < b.numfak;
        });
        CorrectionWriter writer(save.database(), save.transaction());
        int corrections = 0;
        size_t i = 0;
        while (i < lines.size()) {
            const Line& head = lines[i];
            size_t end = i;
            // Finds the end of the block with the same contractor, date and number; i to end is
            // one correction.
            while (end < lines.size() && lines[end].kod == head.kod && lines[end].data == head.data &&
                   lines[end].numfak == head.numfak)
                ++end;
            size_t j = i;
            while (j < end) {
                CorrectionRow c;
                // The correction's own data come from the first line of the block, the corrected
                // invoice and its date from the first line of the run.
                c.datak = head.data;
                c.korekta = head.numfak;
                c.kod = head.kod;
                c.platnik = head.platnik;
                c.operatorName = head.operatorName;
                c.faktura = lines[j].dwp;
                c.dataf = lines[j].dataf;
                // Net and gross share the scale kAmountScale, so their unscaled values can be
                // added directly. Lines of 100.00 at 23 percent and 50.00 at 8 percent for one
                // invoice give a net of 150.00 and a gross of 177.00.
                std::int64_t net = 0, gross = 0;
                size_t k = j;
                for (; k < end && lines[k].dwp == lines[j].dwp; ++k) {
                    net += lines[k].net.unscaled();
                    gross += lines[k].gross.unscaled();
                }
                c.nettok = core::Decimal(net, kAmountScale);
                c.bruttok = core::Decimal(gross, kAmountScale);
                // No column of this file feeds NETTOF and BRUTTOF, so they are stored as zero.
                c.nettof = core::Decimal(0, kAmountScale);
                c.bruttof = core::Decimal(0, kAmountScale);
                writer.put(c);
                j = k;
            }
            ++corrections;
            if (progress.row) progress.row(head.numfak, corrections, static_cast<int>(lines.size()));
            core::interaction().processEvents();
            i = end;
        }
    });
}

// Goes through each folder month by month. A file that is missing or fails is told and the walk
// continues, and files committed earlier stay, as each has its own save. True means that the walk
// reached its end, not that each file was read.
bool ImportWarehouseCorrections(core::TdmZapis& zapis, const QStringList& folders, const QDate& from,
                                const QDate& to, const TakeInProgress& progress) {
    if (!core::interaction().confirm(kStart)) return false;
    // Months are counted from the first to the last: without both there is nothing to count.
    if (!from.isValid() || !to.isValid()) {
        core::interaction().message(QStringLiteral("Nie wpisano okresu"));
        return false;
    }
    for (const QString& folder : folders) {
        if (folder.trimmed().isEmpty()) continue;
        // Starting on the first of the month keeps addMonths from shifting the day and lets the
        // last month count whatever its day: 20 January to 15 March reads January, February and
        // March.
        QDate month(from.year(), from.month(), 1);
        do {
            const QString stored = WarehouseFile(folder, month);
            const std::optional<QString> local = core::MapStoredPath(stored);
            // The mapped path is only for opening; a missing file is told by its stored name.
            if (local && QFileInfo(*local).isFile())
                ReadWarehouseCorrections(zapis, *local, progress);
            else
                core::interaction().message(QStringLiteral("Brak pliku ") + stored);
            month = month.addMonths(1);
        } while (month <= to);
    }
    if (progress.done) progress.done(QString());
    core::interaction().message(QStringLiteral("Koniec doczytywania !!!"));
    return true;
}

} // namespace takeover::exchange
