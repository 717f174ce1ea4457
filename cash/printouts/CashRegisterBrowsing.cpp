/*
 * Lists the ledger rows of one register and month, exports them to a dBase file and gives the
 * documents of one symbol new numbers. All three work on the ledger table of a year, filtered by
 * ROKMC and REJ. For the export, ExportCashToDos collects the active settings into a request, and
 * WriteCashDosFile passes each row through recordOf to a writer created with CashDosFields, so
 * both must keep the same field order. Renumbering picks a symbol in one short transaction, then
 * resets the month counter and draws the numbers inside a single Save.
 */
#include "cash/printouts/CashRegisterBrowsing.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QDir>
#include <QFileInfo>

namespace cash {

namespace {

// The literals hold Polish letters in UTF-8, which fromLatin1 would garble.
QString textCashRegisterBrowsing(const char* s) {
    return QString::fromUtf8(s);
}

// A table name cannot be a bound parameter, so the year becomes part of the SQL text; it goes
// through core::checkedYear first.
QString ledgerTable(fb::Database& db, fb::Transaction& tr, const QString& year) {
    return QStringLiteral("FK_") + core::checkedYear(db, tr, year);
}

// ---- the DBF records ----

QByteArray textBytes(const fb::Value& v, int length = -1) {
    // The length is cut in characters before encoding; Windows-1250 has one byte per character, so
    // the byte count is the same. With length 4, "123456" gives "1234".
    if (v.isNull()) return {};
    const QString s = v.toString();
    return core::encodeWin1250(length < 0 ? s : s.left(length));
}

// A null stays empty instead of becoming 0, so the two remain distinct in the file.
QByteArray integerBytes(const fb::Value& v) {
    return v.isNull() ? QByteArray() : QByteArray::number(v.toInt());
}

// Unlike integers, a null amount is written as a zero, with the two decimals the amount fields
// declare.
QByteArray amountBytes(const fb::Value& v) {
    return v.isNull() ? QByteArray("0.00") : v.toDecimal().rescaled(2).toString().toLatin1();
}

// The zero date of the ledger means no date, as an empty value does.
QByteArray dateBytes(const fb::Value& v) {
    // A dBase date is eight digits without separators: 5 March 2024 becomes 20240305.
    const QDate d = v.isNull() ? QDate() : v.toDate();
    if (!d.isValid() || d == core::ZeroDate()) return {};
    return d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The values carry no names and are matched to CashDosFields by position alone. A field added,
// removed or moved there needs the same change here, and columns without a source keep an empty
// entry to hold their place. The register number goes into NR_PK, while REJ stays empty.
std::vector<QByteArray> recordOf(const fb::Query& q, const CashDosRequest& r) {
    auto f = [&q](const char* name) { return q.field(QString::fromLatin1(name)); };
    // The flag changes its value on the way out: "0" in the ledger is written as 9, and anything
    // else, null included, as 0.
    const bool outsideBalances = f("TYP_FK").toString().trimmed() == QStringLiteral("0");
    return {
        QByteArray::number(r.registerNo), // NR_PK
        textBytes(f("KONTO")),
        amountBytes(f("KWOTA_WN")),
        amountBytes(f("KWOTA_MA")),
        textBytes(f("NR_DOWODU"), 4),
        textBytes(f("NUMFAK")),
        textBytes(f("NUMPOFAK")),
        textBytes(f("NR_DOK")), // NRDOK
        dateBytes(f("DATA")),
        dateBytes(f("DATA_FAKTURY")), // DataF
        dateBytes(f("DATA_ZAPL")),
        textBytes(f("TRESC")),
        integerBytes(f("KOD")),
        integerBytes(f("LP_REJ")), // LP
        QByteArray::number(r.station),
        dateBytes(f("TERM_ZAPL")), // TERMZAPLA
        {},                        // KOMPENSATA
        textBytes(f("SYMBOL_DOK")),
        textBytes(f("OPERATOR"), 2),
        {}, // RODZ_REK
        {}, // RO_KONTA
        {}, // KOLREJ
        {}, // TEMP
        dateBytes(f("DATA_WPISU")),
        {},              // DZIENNIK
        {},              // END
        QByteArray("2"), // VER
        integerBytes(f("ROBR")),
        integerBytes(f("WSK")),
        QByteArray(outsideBalances ? "9" : "0"), // TYP_FK
        {},                                      // REJ
    };
}

// ---- renumbering ----

struct LineRow {
    // Date and line together identify one document, which may span several ledger rows; the key
    // addresses a single row for the update.
    QDate date;
    int line = 0;
    qint64 key = 0;
};

// Collects all rows and closes the query before the caller updates the same table. The order by
// date and line puts rows of one document next to each other, which the numbering loop relies on.
// KLUCZ makes the order repeatable within a line.
QList<LineRow> rowsToRenumber(fb::Database& db, fb::Transaction& tr, const QString& table,
                              const QString& period, int registerNo, const QString& symbol) {
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT DATA, LP_REJ, KLUCZ FROM ") + table +
             QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND SYMBOL_DOK=:SYMBOL_DOK AND LP_REJ<>0 "
                            "ORDER BY DATA, LP_REJ, KLUCZ"));
    q.setParam(QStringLiteral("ROKMC"), period);
    q.setParam(QStringLiteral("REJ"), registerNo);
    q.setParam(QStringLiteral("SYMBOL_DOK"), symbol);
    QList<LineRow> rows;
    for (q.open(); !q.eof(); q.next())
        rows << LineRow{q.field(0).toDate(), static_cast<int>(q.field(1).toInt()), q.field(2).toInt()};
    q.close();
    return rows;
}

} // namespace

// ---- the rows listed ----

void OpenCashRegisterRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& year,
                          const QString& period, int registerNo) {
    // The dataset may still be open on another month or register, so it is closed before its
    // transaction and SQL are replaced.
    ds.close();
    // A transaction already running is used as it is. The dataset receives the addresses of db and
    // tr, so both must outlive its use.
    if (!tr.active()) tr.start();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("SELECT DATA, NR_DOWODU, SYMBOL_DOK, NR_DOK, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, "
                             "NUMFAK, KOD, WSK, DATA_ZAPL, OPERATOR, TRESC, NUMPOFAK, KLUCZ FROM ") +
              ledgerTable(db, tr, year) +
              QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ ORDER BY DATA, LP_REJ"));
    ds.setParam(QStringLiteral("ROKMC"), period);
    ds.setParam(QStringLiteral("REJ"), registerNo);
    ds.open();
    // The common formats come first so that the titles and widths below override them.
    core::FormatFields(ds);
    // An empty title or a width of 0 leaves that setting of the field as it is. Every name here
    // must also be in the SELECT above.
    const struct {
        const char* name;
        const char* title;
        int width;
    } look[] = {{"NR_DOWODU", "NR RAPORTU", 0},
                {"SYMBOL_DOK", "S.DOK", 0},
                {"NR_DOK", "NR DOK", 0},
                {"LP_REJ", "LP", 0},
                {"KONTO", "", 15},
                {"NUMFAK", "Nr faktury", 15},
                {"KOD", "", 8},
                {"WSK", "DD", 0},
                {"DATA_ZAPL", "DATA ZAPLATY", 0}};
    for (const auto& l : look) {
        data::Field& f = ds.fieldByName(QString::fromLatin1(l.name));
        if (*l.title) f.displayLabel = QString::fromLatin1(l.title);
        if (l.width > 0) f.displayWidth = l.width;
    }
    // Missing dates and the ledger's zero date show as a blank instead of a meaningless day;
    // others read like 05.03.2024.
    ds.fieldByName(QStringLiteral("DATA_ZAPL")).onGetText = [](const fb::Value& v) {
        const QDate d = v.isNull() ? QDate() : v.toDate();
        return !d.isValid() || d == core::ZeroDate() ? QStringLiteral(" ")
                                                     : d.toString(QStringLiteral("dd.MM.yyyy"));
    };
    for (const char* hidden : {"TRESC", "NUMPOFAK", "KLUCZ"})
        ds.fieldByName(QString::fromLatin1(hidden)).visible = false;
}

// ---- the export for the DOS program ----

QString CashDosFileName(int registerNo) {
    // The name carries the register but no month, so exports of different months for register 3
    // all go to NOTY/KASAFK3.dbf.
    return QStringLiteral("NOTY/KASAFK") + QString::number(registerNo) + QStringLiteral(".dbf");
}

const std::vector<dbase::FieldDef>& CashDosFields() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<dbase::FieldDef> fields = [] {
        // These are templates with an empty name; the loop below copies one for each column and
        // fills the name in.
        const dbase::FieldDef integer{{}, 'N', 11, 0};
        const dbase::FieldDef amount{{}, 'N', 19, 2};
        const dbase::FieldDef date{{}, 'D', 8, 0};
        // Inside this block the name hides the file's text helper: here it takes a length and
        // gives a character field.
        auto textCashRegisterBrowsing = [](int length) { return dbase::FieldDef{{}, 'C', length, 0}; };
        const std::vector<std::pair<const char*, dbase::FieldDef>> list = {
            {"NR_PK", integer},
            {"KONTO", textCashRegisterBrowsing(15)},
            {"KWOTA_WN", amount},
            {"KWOTA_MA", amount},
            {"NR_DOWODU", textCashRegisterBrowsing(20)},
            {"NUMFAK", textCashRegisterBrowsing(20)},
            {"NUMPOFAK", textCashRegisterBrowsing(20)},
            {"NRDOK", textCashRegisterBrowsing(20)},
            {"Data", date},
            {"DataF", date},
            {"Data_ZAPL", date},
            {"TRESC", textCashRegisterBrowsing(50)},
            {"KOD", integer},
            {"LP", integer},
            {"KOMPUTER", integer},
            {"TERMZAPLA", date},
            {"KOMPENSATA", textCashRegisterBrowsing(5)},
            {"SYMBOL_DOK", textCashRegisterBrowsing(4)},
            {"OPERATOR", textCashRegisterBrowsing(2)},
            {"RODZ_REK", integer},
            {"RO_KONTA", textCashRegisterBrowsing(1)},
            {"KOLREJ", integer},
            {"TEMP", textCashRegisterBrowsing(5)},
            {"DATA_WPISU", date},
            {"DZIENNIK", integer},
            {"END", integer},
            {"VER", integer},
            {"ROBR", integer},
            {"WSK", integer},
            {"TYP_FK", integer},
            {"REJ", integer}};
        std::vector<dbase::FieldDef> out;
        for (const auto& [name, def] : list) {
            dbase::FieldDef f = def;
            f.name = QByteArray(name);
            out.push_back(f);
        }
        return out;
    }();
    return fields;
}

bool WriteCashDosFile(fb::Database& db, const CashDosRequest& r, QString* path, QString* error) {
    const QString target = QDir(r.programDir).filePath(CashDosFileName(r.registerNo));
    // Set before anything can fail, so the caller has the intended path even when false is
    // returned.
    if (path) *path = target;
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return fail(textCashRegisterBrowsing("Nie można utworzyć folderu ") +
                    QDir::toNativeSeparators(folder));
    dbase::Writer writer;
    // The mark in the header has to agree with the Windows-1250 bytes that textBytes produces.
    writer.setCodePage(0xC8);
    if (!writer.create(target, {}, CashDosFields())) return fail(writer.error());
    fb::Outcome read;
    // Database errors come back in the outcome, while an invalid_argument leaving the call is
    // turned into the same false and error text.
    try {
        read = fb::tryInOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(QStringLiteral("SELECT * FROM ") + ledgerTable(db, tr, r.year) +
                         QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ ORDER BY DATA, LP_REJ, KLUCZ"));
                q.setParam(QStringLiteral("ROKMC"), r.period);
                q.setParam(QStringLiteral("REJ"), r.registerNo);
                // A failed append only ends the loop, and the read can still count as successful.
                // That is why the writer's own error is tested after the transaction.
                for (q.open(); !q.eof(); q.next())
                    if (!writer.append(recordOf(q, r))) break;
                q.close();
            },
            fb::ReadOnlyOptions());
    } catch (const std::invalid_argument& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // The read is judged first, so finish is never reached with only part of the rows.
    if (!read.ok) return fail(read.error);
    // A writer that failed or is left unfinished leaves no file behind.
    if (!writer.error().isEmpty() || !writer.finish()) return fail(writer.error());
    return true;
}

bool ExportCashToDos(fb::Database& db, int registerNo) {
    if (!core::interaction().confirm(textCashRegisterBrowsing("Eksport kasy do programu ZORV DOS ?")))
        return false;
    // Year, period, register and station are fixed here; WriteCashDosFile consults no active
    // settings itself.
    CashDosRequest r;
    r.year = core::GetActiveYear();
    r.period = core::ActivePeriod();
    r.registerNo = registerNo;
    r.station = core::ParamStore().StationNumber;
    r.programDir = core::ParamStore().ProgramDir();
    QString path, error;
    if (!WriteCashDosFile(db, r, &path, &error)) {
        core::interaction().message(error, QString(), core::MsgIcon::Error);
        return false;
    }
    core::interaction().message(textCashRegisterBrowsing("Powstał plik :") + QDir::toNativeSeparators(path));
    return true;
}

// ---- renumbering ----

bool RenumberingOffered() {
    // An unset method reads as 0, so the command is offered only where monthly numbering was
    // explicitly chosen.
    return core::UserRightGranted(QStringLiteral("P_214")) &&
           core::ParamStore().ReadInteger(QStringLiteral("MetodaNrKpKw"), 0, core::ScopeGlobal) == 1;
}

// The month is padded to two digits: KW, register 2, year 2024 and month 3 give KW2_202403. The
// counter reset and the drawing of numbers must use this same name.
QString MonthCounterName(const QString& symbol, int registerNo, const QString& year, int month) {
    return symbol.trimmed() + QString::number(registerNo) + u'_' + year +
           QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Returns the result of save.run. Reading the rows, resetting the counter and writing the numbers
// all happen inside it, so they stand or fall together.
bool RenumberCashDocuments(core::TdmFBDane& dane, fb::Database& db, int registerNo, const QString& symbol) {
    const QString sym = symbol.trimmed();
    const QString year = core::GetActiveYear();
    const QString period = core::ActivePeriod();
    core::SaveOptions options;
    options.periods = {period};
    options.report = [](const std::exception& e) {
        core::interaction().message(core::SaveFailureText(e), QString(), core::MsgIcon::Error);
    };
    core::Save save(db, dane.IBTRFK(), options);
    return save.run([&] {
        const QString table = ledgerTable(db, save.transaction(), year);
        const QList<LineRow> rows = rowsToRenumber(db, save.transaction(), table, period, registerNo, sym);
        // No line of the symbol in the month: no counter of it to restart.
        if (rows.isEmpty()) return;
        // The rows are sorted by date, so this is the earliest one. It supplies the counter's
        // month, while the year comes from the active year.
        const QDate first = rows.first().date;
        // This is a reference to a shared request, not a local copy. It is cleared first so that
        // nothing from an earlier numbering remains, and must be filled before the counter kind is
        // worked out and numbers are drawn.
        core::TDaneLicznika& request = core::DocNumberRequest();
        request = core::TDaneLicznika{};
        request.RDOK = sym;
        request.REJ = registerNo;
        request.DATA = first;
        request.MC = core::MonthOfDate(first);
        request.ROK = year.toInt();
        request.TYP = QStringLiteral("RK");
        request.TYPLICZ = QStringLiteral("M");
        request.MAG.clear();
        const QString counter = MonthCounterName(sym, registerNo, year, first.month());
        // The counter the numbers below are drawn from: the operator's own one
        // when each operator numbers his cash documents apart.
        const QString kind = core::CounterDocumentKind(request, core::NumbersCashDocumentsPerOperator());
        // The reset has to precede the first draw, or the numbers would continue from the old
        // counter instead of starting at 1.
        fb::execute(db, save.transaction(),
                    QStringLiteral("UPDATE LICZNIKDOK SET LICZNIK=0 WHERE ROK=:PROK AND NAZWA=:PNAZWA AND "
                                   "RDOK=:PRDOK AND REJ=:PREJ AND MC=:MC"),
                    {{QStringLiteral("PROK"), request.ROK},
                     {QStringLiteral("PNAZWA"), counter},
                     {QStringLiteral("PRDOK"), kind},
                     {QStringLiteral("PREJ"), registerNo},
                     {QStringLiteral("MC"), request.MC}});
        const QString pattern = core::CashDocumentPattern(sym).toUpper();
        const QString update =
            QStringLiteral("UPDATE ") + table + QStringLiteral(" SET NR_DOK=:NR_DOK WHERE KLUCZ=:KLUCZ");
        QString number;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const bool newLine =
                i == 0 || rows[i].date != rows[i - 1].date || rows[i].line != rows[i - 1].line;
            if (newLine) number = dane.NextDocumentNumberInDataModule(counter, pattern);
            fb::execute(db, save.transaction(), update,
                        {{QStringLiteral("NR_DOK"), number}, {QStringLiteral("KLUCZ"), rows[i].key}});
        }
    });
}

bool RenumberCashDocumentsAsked(core::TdmBazaFB& dm, core::TdmFBDane& dane, int registerNo) {
    // The numbering method is tested here again, so the call is refused under another method even
    // if the command was started some other way.
    if (core::ParamStore().ReadInteger(QStringLiteral("MetodaNrKpKw"), 0, core::ScopeGlobal) != 1)
        return false;
    if (!dm.PickRecordHook) return false;
    fb::Database& db = dm.IBDatabaseZORV();
    QString symbol;
    {
        // The inner block ends this read-only transaction before the question is asked and before
        // the renumbering opens its own; only the symbol text is carried out.
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        data::DataSet symbols;
        symbols.setDatabase(&db, &tr);
        symbols.setSql(QStringLiteral("Select SYMBOL,OPIS from DOK_KASY order by 1"));
        symbols.open();
        const bool chosen =
            dm.PickRecordHook(symbols, textCashRegisterBrowsing("Który symbol przenumerować ?"));
        // The picker leaves the dataset on the chosen row. The eof test covers an empty list.
        if (chosen && !symbols.eof()) symbol = symbols.value(QStringLiteral("SYMBOL")).toString().trimmed();
        symbols.close();
        tr.end();
    }
    // Covers both a cancelled choice and a blank symbol.
    if (symbol.isEmpty()) return false;
    if (!core::interaction().confirm(textCashRegisterBrowsing("Rozpocząć przenumerowanie ") + symbol +
                                     textCashRegisterBrowsing(" w całym miesiącu")))
        return false;
    // Failures were already shown through the report callback, so nothing more is said here. A
    // symbol without rows is no failure and still ends with the closing message.
    if (!RenumberCashDocuments(dane, db, registerNo, symbol)) return false;
    core::interaction().message(textCashRegisterBrowsing("Koniec"));
    return true;
}

} // namespace cash
