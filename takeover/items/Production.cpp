/*
 * Takes one chosen set of production data from a dBase file into its table. RunProductionChoice
 * asks for confirmation, then sends a list choice through productionList, which describes file and
 * table, to takeOverProductionList, and the carton choice to takeOverCartons. Both open and read
 * the source before SaveItem starts writing, so an unreadable file never reaches the delete.
 * Inside the save they empty the target and insert row by row with one prepared statement, all on
 * the same transaction, so the delete and the new rows stand or fall together.
 */
#include "takeover/items/Production.h"

#include "base/interaction/Interaction.h"
#include "base/types/Money.h"
#include "core/db/KeyDrawer.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/db/Error.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/Writing.h"
#include "takeover/items/Items.h"

#include <QDateTime>

namespace takeover {

namespace {

using core::LocalTable;

// A list of codes: one column of a dBase file into one of a table, each code
// once however often the file repeats it.
struct ProductionList {
    const char* file;
    // Goes before the row number in the progress text: the first colour row reads "KOLORY1".
    const char* label;
    const char* table;
    const char* code;        // the source column and the table's key
    const char* sourceCode;  // the source column of the code
    // Names the source column only; the target column is OPIS wherever a description is taken
    // over.
    const char* description; // the source column of a description (conv), or null
    // Without it, " 38" and "38" in the file would count as two codes.
    bool trimBoth;           // the source code is compared trimmed too
};

// The descriptions are static, so the returned reference stays valid after the call. The default
// branch answers the colours for any other value, so callers must pass only the three list
// choices, as RunProductionChoice does.
const ProductionList& productionList(ProductionChoice choice) {
    static const ProductionList colours{"KOLORY.DBF", "KOLORY", "KOLORY", "KOD_KOLOR",
                                        "KOD_KOLOR",  nullptr,  false};
    static const ProductionList models{"KONSTRU.DBF", "MODEL", "MODEL", "MODEL", "KONSTRUK", "OPIS", false};
    static const ProductionList sizes{"ROZMIARY.DBF", "ROZMIARY", "ROZMIARY", "ROZMIAR",
                                      "ROZMIAR",      nullptr,    true};
    switch (choice) {
    case ProductionChoice::Models:
        return models;
    case ProductionChoice::Sizes:
        return sizes;
    default:
        return colours;
    }
}

// The message of a refused list row: the row's first value is shown before
// the server's text.
void refusedListRow(TakeOver& t, const LocalTable& s, int r, const fb::Error& e) {
    // The value shown comes from the file's first column, which need not be the code column. The
    // function always leaves by throwing, so the loop that calls it never goes on to the next row.
    const QStringList columns = s.columns();
    t.dm().ShowText(columns.isEmpty() ? QString() : TakeOver::AsRead(s, r, columns.first()));
    throw RowRefused(e.text());
}

bool takeOverProductionList(TakeOver& t, const ProductionList& list) {
    LocalTable s;
    // Only the columns read below are asked for, so the description column is required for the
    // models but not for the colours or sizes.
    QStringList needed{QString::fromLatin1(list.sourceCode)};
    if (list.description) needed << QString::fromLatin1(list.description);
    if (!t.OpenSourceTableWithColumns(QString::fromLatin1(list.file), {}, needed, s)) return false;
    const QString table = QString::fromLatin1(list.table);
    const QString code = QString::fromLatin1(list.code);
    // Table and column names are built into the text because they come from the fixed descriptions
    // above; the code itself is passed as a parameter.
    const QString lookup = QStringLiteral("SELECT ") + code + QStringLiteral(" FROM ") + table +
                           QStringLiteral(" WHERE ") + code + QStringLiteral("=:CODE");
    // These names serve both as the insert's columns and as the names its values are bound by, so
    // the parameters filled in the loop must match them.
    QStringList columns{code};
    if (list.description) columns << QStringLiteral("OPIS");
    const auto show = [&t](const QString& text) { t.dm().ShowText(text); };
    return SaveItem(
        t,
        [&](core::Save& save) {
            fb::Database& db = save.database();
            fb::Transaction& tr = save.transaction();
            // The table is emptied completely, so a code missing from the file is gone after the
            // run.
            fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table);
            fb::Query insert(db, tr);
            insert.setSql(InsertSql(table, columns));
            insert.prepare();
            for (int r = 0; r < s.rowCount(); ++r) {
                if (t.Progress)
                    t.Progress(QString::fromLatin1(list.label) + QString::number(r + 1), r + 1, s.rowCount());
                QString value = TakeOver::AsRead(s, r, QString::fromLatin1(list.sourceCode));
                if (list.trimBoth) value = value.trimmed();
                // The lookup and the insert are both covered, so a server error in either names
                // the row. The delete above lies outside and has no row to show.
                try {
                    // The rows written before in this run count: a repeated code is written once.
                    const auto found = fb::readRow(db, tr, lookup, {{QStringLiteral("CODE"), value}});
                    // The lookup runs in the inserting transaction and so sees its uncommitted
                    // rows. The stored code is trimmed and compared again here, because equality
                    // on the server can be looser than equality of the two strings. The first row
                    // of a repeated code wins, along with its description.
                    if (found && found->at(0).toString().trimmed() == value) continue;
                    fb::Params p{{code, value}};
                    if (list.description)
                        p << std::pair{
                            QStringLiteral("OPIS"),
                            fb::Value(t.ConvertDosText(s, r, QString::fromLatin1(list.description)))};
                    fb::bind(insert, p);
                    insert.execute();
                } catch (const fb::Error& e) {
                    refusedListRow(t, s, r, e);
                }
            }
        },
        show);
}

bool takeOverCartons(TakeOver& t) {
    // The month is kept as MM.YYYY, so "05.2024" leads to "DANE_05.24\KARTONY.dbf".
    const QString active = core::g().ActiveMonth;
    const QString file =
        QStringLiteral("DANE_") + active.left(2) + u'.' + active.right(2) + QStringLiteral("\\KARTONY.dbf");
    LocalTable s;
    if (!t.OpenSourceTableWithColumns(
            file, QStringLiteral("DATA,KOD,NUMER"),
            {QStringLiteral("KOD"), QStringLiteral("DATA"), QStringLiteral("NUMFAK"),
             QStringLiteral("DATA_FA"), QStringLiteral("Asort"), QStringLiteral("MAGAZYN"),
             QStringLiteral("NUMER"), QStringLiteral("ILOSC"), QStringLiteral("OPERATOR")},
            s))
        return false;
    const QString period = core::ActivePeriod();
    const auto show = [&t](const QString& text) { t.dm().ShowText(text); };
    return SaveItem(
        t,
        [&](core::Save& save) {
            fb::Database& db = save.database();
            fb::Transaction& tr = save.transaction();
            // Only the active period is emptied; cartons of other months stay.
            fb::execute(db, tr, QStringLiteral("DELETE FROM KARTONY WHERE ROKMC=:ROKMC"),
                        {{QStringLiteral("ROKMC"), period}});
            fb::Query insert(db, tr);
            insert.setSql(
                QStringLiteral("INSERT INTO KARTONY(NR_PACZKI,ROKMC,KOD,DATA,NUMFAK,DATA_FA,"
                               "ASORT,MAGAZYN,NUMER,ILOSC,OPERATOR,DATA_WPISU,PACZKA_FA) "
                               "VALUES(:NR_PACZKI,:ROKMC,:KOD,:DATA,:NUMFAK,:DATA_FA,:ASORT,:MAGAZYN,"
                               ":NUMER,:ILOSC,:OPERATOR,:DATA_WPISU,:PACZKA_FA)"));
            insert.prepare();
            core::KeyDrawer keys(db, tr);
            // These four carry the current carton from row to row. Grouping compares a row only
            // with the one before it, so it relies on the DATA, KOD, NUMER order requested at
            // opening: numbers 1, 1, 2 of one date and contractor draw two package numbers, while
            // 1, 2, 1 would draw three. The test for row 0 makes the first row draw a number
            // whatever these start values are.
            qint64 package = 0;
            QDate lastDate;
            qint64 lastContractor = 0, lastNumber = 0;
            for (int r = 0; r < s.rowCount(); ++r) {
                if (t.Progress)
                    t.Progress(QStringLiteral("KARTONY") + QString::number(r + 1), r + 1, s.rowCount());
                const QDate date = DateOrZero(s, r, QStringLiteral("DATA"));
                const qint64 contractor = s.integer(r, QStringLiteral("KOD"));
                const qint64 number = s.integer(r, QStringLiteral("NUMER"));
                // Consecutive rows of one date, contractor and number are one carton.
                if (r == 0 || date != lastDate || contractor != lastContractor || number != lastNumber)
                    package = keys.next();
                lastDate = date;
                lastContractor = contractor;
                lastNumber = number;
                // The shortened text is stored and also decides PACZKA_FA below: 0 when it is
                // blank, -111 when there is an invoice number.
                const QString invoice = TakeOver::AsRead(s, r, QStringLiteral("NUMFAK")).left(20);
                // The entry time is midnight of the carton's own date, not the time of the run.
                ExecuteRow(insert,
                           {{QStringLiteral("NR_PACZKI"), package},
                            {QStringLiteral("ROKMC"), period},
                            {QStringLiteral("KOD"), contractor},
                            {QStringLiteral("DATA"), date},
                            {QStringLiteral("NUMFAK"), invoice},
                            {QStringLiteral("DATA_FA"), DateOrZero(s, r, QStringLiteral("DATA_FA"))},
                            {QStringLiteral("ASORT"),
                             NormaliseItemCode(TakeOver::AsRead(s, r, QStringLiteral("Asort")))},
                            {QStringLiteral("MAGAZYN"), TakeOver::AsRead(s, r, QStringLiteral("MAGAZYN"))},
                            {QStringLiteral("NUMER"), number},
                            {QStringLiteral("ILOSC"),
                             core::Money::fromDecimal(AmountOrZero(s, r, QStringLiteral("ILOSC")))},
                            {QStringLiteral("OPERATOR"), TakeOver::AsRead(s, r, QStringLiteral("OPERATOR"))},
                            {QStringLiteral("DATA_WPISU"), QDateTime(date, QTime(0, 0))},
                            {QStringLiteral("PACZKA_FA"), invoice.trimmed().isEmpty() ? 0 : -111}},
                           {});
            }
        },
        show);
}

} // namespace

// The position of each caption equals the value of its ProductionChoice, so both lists must change
// together: caption 3, "KARTONY", is Cartons.
const QStringList& ProductionChoices() {
    static const QStringList captions{QStringLiteral("KOLORY"),
                                      QStringLiteral("MODEL"),
                                      QStringLiteral("ROZMIARY"),
                                      QStringLiteral("KARTONY"),
                                      QStringLiteral("NORMY"),
                                      QStringLiteral("ZLECENIA"),
                                      QStringLiteral("ZLECENIA archiwalne")};
    return captions;
}

// The number is converted to the enum without a range check; one outside 0 to 6 matches no case
// and ends in the final false.
bool RunProductionChoice(TakeOver& t, int choice) {
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć doczytywanie ?"))) return false;
    switch (static_cast<ProductionChoice>(choice)) {
    case ProductionChoice::Colours:
    case ProductionChoice::Models:
    case ProductionChoice::Sizes:
        return takeOverProductionList(t, productionList(static_cast<ProductionChoice>(choice)));
    case ProductionChoice::Cartons:
        return takeOverCartons(t);
    case ProductionChoice::Norms:
    case ProductionChoice::Orders:
    case ProductionChoice::ArchivedOrders:
        // The older program kept these apart from its take-over: nothing comes.
        return true;
    }
    return false;
}

} // namespace takeover
