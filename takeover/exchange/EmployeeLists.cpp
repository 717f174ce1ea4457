/*
 * Brings employee lists into PRACOW from dBase, Paradox or workbook files. Both readers turn their
 * file into the same rows of code, names and account, or into a text telling why it cannot be
 * read, so the file is in memory before the save begins. Codes stay text until their row is
 * written, which makes a bad code a failure of that row and not of the file. The save then goes
 * row by row, and the replace option decides whether a failure undoes the whole list or keeps the
 * rows before it.
 */
#include "takeover/exchange/EmployeeLists.h"

#include "base/interaction/Interaction.h"
#include "base/types/Money.h"
#include "core/desktop/LocalTable.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/SmallHelpers.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"
#include "platform/sheets/XlsReader.h"
#include "takeover/exchange/DosSource.h"

#include <QFileInfo>
#include <optional>
#include <vector>

namespace takeover::exchange {

namespace {

const QString kFileSection = QStringLiteral("FK");

// An empty name means that nothing is remembered for the source: ReadEmployees then skips the
// store, and RememberedEmployeeFile answers empty without asking the parameters.
QString rememberedName(EmployeeSource source) {
    switch (source) {
    case EmployeeSource::DosDbase:
        return QStringLiteral("PracFileDos");
    case EmployeeSource::DosParadox:
        return QStringLiteral("PracFileDosDb");
    default:
        return {};
    }
}

struct EmployeeRow {
    QString code; // as the file holds it: checked when the row is written
    QString surname, firstName, account;
};

// A whole number written as such ("12", "12.00"); nothing for any other text.
std::optional<int> wholeCode(const QString& text) {
    const QString t = text.trimmed();
    // A blank code counts as 0, not as an error. Below, dropping the decimals must leave the value
    // unchanged, so "12.00" gives 12 while "12.5" gives nothing, and a value outside the int range
    // is refused before the cast could cut it.
    if (t.isEmpty()) return 0;
    const auto d = core::Decimal::parse(t);
    if (!d || !(d->rescaled(0) == *d)) return std::nullopt;
    const qint64 v = d->rescaled(0).unscaled();
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

QString cellText(const sheets::Workbook& book, int row, int col) {
    const auto cell = book.at(row, col);
    if (!cell) return {};
    return cell->kind == sheets::Cell::Number ? cell->value : cell->text;
}

// The rows of a file, or the text that tells why it cannot be read.
struct FileRows {
    std::vector<EmployeeRow> rows;
    // Empty when the file was read; the rows count only then.
    QString failure;
};

FileRows tableRows(const EmployeeReading& reading, bool sibling) {
    FileRows out;
    core::LocalTable t;
    if (!t.open(reading.file)) {
        out.failure = t.error();
        return out;
    }
    QString code = QStringLiteral("KOD");
    QStringList needed{QStringLiteral("NAZWISKO"), QStringLiteral("IMIE")};
    if (reading.source == EmployeeSource::DosParadox) code = QStringLiteral("NR_AKT");
    needed.prepend(code);
    const bool sap = reading.source == EmployeeSource::Sap;
    // RACHPRAC is demanded only of a SAP list where the sibling exchange is on. In other lists it
    // may be absent, and the account then stays empty.
    if (sap && sibling) needed << QStringLiteral("RACHPRAC");
    if (const auto missing = t.missingColumn(needed)) {
        out.failure = sap ? QStringLiteral("Zła struktura importowanego pliku")
                          : QStringLiteral("Brak kolumny ") + missing->toUpper() +
                                QStringLiteral(" w pliku ") + reading.file;
        return out;
    }
    // Only the DOS dBase list is written in a DOS page; a Paradox table names
    // its own page and the SAP lists are read as they are.
    const int page = reading.source == EmployeeSource::DosDbase ? reading.codePage : 0;
    for (int r = 0; r < t.rowCount(); ++r) {
        EmployeeRow e;
        e.code = QString::fromLatin1(t.raw(r, code));
        e.surname = t.text(r, QStringLiteral("NAZWISKO"), page).trimmed();
        e.firstName = t.text(r, QStringLiteral("IMIE"), page).trimmed();
        if (t.hasColumn(QStringLiteral("RACHPRAC")))
            e.account = t.text(r, QStringLiteral("RACHPRAC")).trimmed();
        out.rows.push_back(e);
    }
    return out;
}

FileRows sheetRows(const QString& file) {
    FileRows out;
    QString why;
    const auto book = sheets::ReadWorkbook(file, 0, &why);
    if (!book) {
        out.failure = QStringLiteral("Nie można odczytać arkusza ") + file +
                      (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return out;
    }
    // Row 2 to kLastSheetRow of the sheet, 0-based here.
    const int last = std::min(book->lastRow(), kLastSheetRow - 1);
    // Index 0 is not read. With kLastSheetRow 20001 the last index is 20000, and a shorter sheet
    // ends at its own last row, so a sheet of one row gives no employees and no failure.
    for (int r = 1; r <= last; ++r) {
        EmployeeRow e;
        e.code = cellText(*book, r, 0).trimmed();
        // Dropped here, before wholeCode could turn the blank into employee 0, as it does for a
        // table file.
        if (e.code.isEmpty()) continue;
        e.surname = cellText(*book, r, 1).trimmed();
        e.firstName = cellText(*book, r, 2).trimmed();
        e.account = cellText(*book, r, 5).trimmed();
        out.rows.push_back(e);
    }
    return out;
}

} // namespace

QString RememberedEmployeeFile(EmployeeSource source) {
    const QString name = rememberedName(source);
    if (name.isEmpty()) return {};
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, kFileSection, QString(), core::KindString, v);
    return v.toString();
}

bool ReadEmployees(core::TdmZapis& zapis, const EmployeeReading& reading,
                   const std::function<void(int done, int total)>& progress) {
    const QString file = reading.file.trimmed();
    if (core::FileMissingMessage(file)) return false;
    const QString remembered = rememberedName(reading.source);
    // Stored before the file is opened, so the name is remembered even when the reading then
    // fails.
    if (!remembered.isEmpty())
        core::ParamStore().WriteGlobalValue(remembered, kFileSection, file, core::KindString);

    const bool sibling = core::UsesSiblingTradeExchange();
    EmployeeReading r = reading;
    r.file = file;
    const FileRows read = r.source == EmployeeSource::SapSheet ? sheetRows(file) : tableRows(r, sibling);
    if (!read.failure.isEmpty()) {
        core::interaction().message(read.failure);
        return false;
    }

    QString rowFailure;
    const bool committed = zapis.RunSave([&](core::Save& save) {
        // Each run of the body starts without a failure text, so one left by an earlier run cannot
        // be reported.
        rowFailure.clear();
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Emptied inside the transaction, so a later failure brings the former rows back.
        if (reading.replaceAll) fb::execute(db, tr, QStringLiteral("DELETE FROM PRACOW"));
        const QString insert =
            sibling ? QStringLiteral("INSERT INTO PRACOW(KOD,NAZWISKO,IMIE,RACHPRAC) "
                                     "VALUES(:KOD,:NAZWISKO,:IMIE,:RACHPRAC)")
                    : QStringLiteral("INSERT INTO PRACOW(KOD,NAZWISKO,IMIE) VALUES(:KOD,:NAZWISKO,:IMIE)");
        const QString update = QStringLiteral(
            "UPDATE PRACOW SET NAZWISKO=:NAZWISKO,IMIE=:IMIE,RACHPRAC=:RACHPRAC WHERE KOD=:KOD");
        const int total = static_cast<int>(read.rows.size());
        for (int i = 0; i < total; ++i) {
            const EmployeeRow& e = read.rows[static_cast<size_t>(i)];
            try {
                const auto code = wholeCode(e.code);
                if (!code)
                    throw RowFailure(QStringLiteral("'") + e.code.trimmed() +
                                     QStringLiteral("' nie jest poprawną liczbą całkowitą"));
                // Longer texts are cut without a message: a surname of 23 characters loses its
                // last 3.
                fb::Params values{{QStringLiteral("KOD"), *code},
                                  {QStringLiteral("NAZWISKO"), e.surname.left(20)},
                                  {QStringLiteral("IMIE"), e.firstName.left(15)}};
                // The plain insert names no :RACHPRAC, so the value joins only where the
                // statements use it.
                if (sibling) values.append({QStringLiteral("RACHPRAC"), e.account.left(7)});
                // The lookup shares the transaction and so sees rows inserted earlier in this
                // reading. When a code occurs twice in the file, the first row stays in a plain
                // installation, while with the sibling exchange the later one overwrites it.
                const bool present =
                    fb::exists(db, tr, QStringLiteral("select * from Pracow where Kod=:pKod"),
                               {{QStringLiteral("pKod"), *code}});
                if (!present)
                    fb::execute(db, tr, insert, values);
                else if (sibling)
                    fb::execute(db, tr, update, values);
            } catch (const std::exception& ex) {
                // A list that replaces the table is kept whole or not at all;
                // otherwise the employees read so far stay.
                if (reading.replaceAll) throw;
                rowFailure = core::ErrorText(ex);
                // Returning instead of throwing lets the save commit the rows written so far;
                // rowFailure carries the reason out of the body.
                return;
            }
            if (progress) progress(i + 1, total);
        }
    });
    // The earlier rows may already be committed here, yet a list cut short answers false, so false
    // does not mean that PRACOW is unchanged.
    if (!rowFailure.isEmpty()) {
        core::interaction().message(rowFailure);
        return false;
    }
    return committed;
}

} // namespace takeover::exchange
