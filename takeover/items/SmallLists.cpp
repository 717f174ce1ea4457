/*
 * Copies small lists from the older program's files into the target database, with one function
 * per list. The functions that read a file open it into a LocalTable first and only then enter
 * SaveItem, whose callback deletes the old rows, prepares one insert and runs it for the source
 * rows, so a source that cannot be opened leaves the target as it was. Market groups and container
 * balances report a missing file and answer false, while a month without single-invoice data
 * counts as done. Routes read no file: they are derived inside the database from KARTOD, so the
 * contractors have to be there already.
 */
#include "takeover/items/SmallLists.h"

#include "base/interaction/Interaction.h"
#include "base/types/Money.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/TakeOverOptions.h"
#include "takeover/common/Writing.h"

namespace takeover {

namespace {

using core::LocalTable;

// A number of a text cell as the older program's StrToIntSafe took it: 0 when none.
qint64 wholeNumber(const QString& text) {
    // Surrounding blanks are accepted, but the rest must be a whole number: " 12 " gives 12, while
    // "12a", "3.0" and an empty cell give 0.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

// Only the group file is required. The discount and contractor files are optional, and each one
// that cannot be used merely skips its own step in the callback.
bool TakeOverMarketGroups(TakeOver& t) {
    const QString groupsFile = QStringLiteral("MARK_LGR.DBF");
    if (!t.SourceExists(groupsFile)) {
        // The message shows the full path, and a backslash is put in only when FolderText does not
        // already end with a separator of either kind.
        core::interaction().message(
            QStringLiteral("Brak pliku:") + t.FolderText +
            (t.FolderText.endsWith(u'\\') || t.FolderText.endsWith(u'/') ? QString() : QStringLiteral("\\")) +
            groupsFile);
        return false;
    }
    // The tables are declared outside the callback because it captures them by reference and reads
    // them while SaveItem runs.
    LocalTable groups, discounts, contractors;
    if (!t.OpenSourceTable(groupsFile, {}, groups)) return false;
    // The result is remembered rather than returned, because it later decides whether the existing
    // discounts are touched at all.
    const bool withDiscounts = t.OpenSourceTable(QStringLiteral("MARK_GR.DBF"), {}, discounts);
    // KART.DBF is looked for before it is opened, so a folder without it just leaves withMembers
    // false.
    const bool withMembers = t.SourceExists(QStringLiteral("KART.DBF")) &&
                             t.OpenSourceTable(QStringLiteral("KART.DBF"), {}, contractors);
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // SLOW_KART is shared with other kinds of entries, so the deletion and the insert must
        // both keep to TYP 10.
        fb::execute(db, tr, QStringLiteral("Delete from SLOW_KART WHERE TYP=10"));
        fb::Query group(db, tr);
        group.setSql(QStringLiteral("INSERT INTO SLOW_KART(TYP,KOD,NAZWA,WYBOR) VALUES(10,:KOD,:NAZWA,0)"));
        group.prepare();
        // The prepared insert is reused for each group, with only KOD and NAZWA bound anew. A file
        // without rows leaves the list empty, since the deletion has already run.
        for (int r = 0; r < groups.rowCount(); ++r) {
            if (t.Progress) t.Progress(QStringLiteral("MARK_LGR"), r + 1, groups.rowCount());
            // The number is kept as text for the row's label, so the label shows the cell as it
            // was read even where wholeNumber turns it into 0.
            const QString nr = TakeOver::AsRead(groups, r, QStringLiteral("NR"));
            ExecuteRow(group,
                       {{QStringLiteral("KOD"), wholeNumber(nr)},
                        {QStringLiteral("NAZWA"), TakeOver::AsRead(groups, r, QStringLiteral("NAZWA"))}},
                       QStringLiteral("MARK_LGR:") + nr + QStringLiteral("\r"));
        }
        if (withDiscounts) {
            // This deletion stands inside the condition on purpose: without a usable MARK_GR.DBF
            // the present discounts stay. Only rows with KOD 0 are replaced, the same value the
            // insert below writes, so discounts stored under other codes are kept.
            fb::execute(db, tr, QStringLiteral("Delete from RABATY WHERE KOD=0"));
            fb::Query discount(db, tr);
            // GRUPA, CENA_WAL and ILOSC are constants in the statement, and the group a discount
            // belongs to is carried by NR_GRP.
            discount.setSql(QStringLiteral(
                "INSERT INTO RABATY(KOD,ASORT,GRUPA,CENA,CENA_WAL,UPUST,OD_DNIA,DO_DNIA,NR_GRP,ILOSC) "
                "VALUES(0,:ASORT,'',:CENA,0,:UPUST,:OD_DNIA,:DO_DNIA,:NR_GRP,0)"));
            discount.prepare();
            for (int r = 0; r < discounts.rowCount(); ++r) {
                if (t.Progress) t.Progress(QStringLiteral("MARK_GR"), r + 1, discounts.rowCount());
                const QString nr = TakeOver::AsRead(discounts, r, QStringLiteral("NR"));
                // NR_GRP goes through the same wholeNumber conversion as the group's KOD above, so
                // "07" in one file and "7" in the other still meet as 7. The price is converted to
                // Money, while the discount rate stays a decimal as read.
                ExecuteRow(
                    discount,
                    {{QStringLiteral("ASORT"), TakeOver::AsRead(discounts, r, QStringLiteral("ASORT"))},
                     {QStringLiteral("CENA"),
                      core::Money::fromDecimal(AmountOrZero(discounts, r, QStringLiteral("CENA")))},
                     {QStringLiteral("UPUST"), AmountOrZero(discounts, r, QStringLiteral("PR_RABATU"))},
                     {QStringLiteral("OD_DNIA"), DateOrZero(discounts, r, QStringLiteral("OD_KIEDY"))},
                     {QStringLiteral("DO_DNIA"), DateOrZero(discounts, r, QStringLiteral("DO_KIEDY"))},
                     {QStringLiteral("NR_GRP"), wholeNumber(nr)}},
                    QStringLiteral("MARK_GR:") + nr + QStringLiteral("\r"));
            }
        }
        // This leaves only the callback, not the function, so the groups and discounts written so
        // far are still saved by SaveItem.
        if (!withMembers) return;
        fb::Query member(db, tr);
        member.setSql(QStringLiteral("INSERT INTO KGRUPY(KOD,NR) VALUES(:KOD,:NR)"));
        member.prepare();
        for (int r = 0; r < contractors.rowCount(); ++r) {
            // GR_MARKET holds the group numbers of one contractor in a single cell, and a
            // contractor with a blank cell adds nothing.
            const QString list = TakeOver::AsRead(contractors, r, QStringLiteral("GR_MARKET")).trimmed();
            if (list.isEmpty()) continue;
            const qint64 kod = contractors.integer(r, QStringLiteral("KOD"));
            // Empty parts are dropped and blanks around a number are trimmed later, so "3;; 7;"
            // gives the groups 3 and 7. A part that is not a number becomes group 0.
            for (const QString& element : list.split(u';', Qt::SkipEmptyParts)) {
                const fb::Params p{{QStringLiteral("KOD"), kod},
                                   {QStringLiteral("NR"), wholeNumber(element)}};
                // The check runs in the same transaction as the inserts, so it also finds
                // memberships added a moment ago: "3;3" adds one row, not two. Existing
                // memberships are never deleted here.
                if (fb::exists(db, tr, QStringLiteral("SELECT 1 FROM KGRUPY WHERE KOD=:KOD AND NR=:NR"), p))
                    continue;
                // A membership the table refuses is left out; the others are still added.
                try {
                    // This insert is bound and executed directly, unlike the other rows of this
                    // file, so that a refusal can be caught here and the loop can go on with the
                    // next element.
                    fb::bind(member, p);
                    member.execute();
                } catch (const std::exception&) {
                }
            }
        }
    });
}

// Writes opening balances, one stock row for each row of KAPOJ.DBF. The few bound values come from
// the file and the date, and the many remaining columns are filled with constants built into the
// insert.
bool TakeOverContainerBalances(TakeOver& t) {
    // The active month is written as month and then year: "032024" gives folder 3 here, year
    // "2024" for the table, and 29.02.2024 as the day of the balance.
    const QString activeMonth = core::g().ActiveMonth;
    const QString file = t.MonthFolder(activeMonth.left(2).toInt()) + QStringLiteral("\\KAPOJ.DBF");
    if (!t.SourceExists(file)) {
        // SourceFile may give no path, and then the relative name is shown instead.
        core::interaction().message(QStringLiteral("Brak pliku:") + t.SourceFile(file).value_or(file));
        return false;
    }
    LocalTable s;
    if (!t.OpenSourceTable(file, {}, s)) return false;
    // The balance stands on the last day of the month before the active one,
    // in the stock table the active year's documents use.
    const QDate day = core::PeriodFirstDate(activeMonth).addDays(-1);
    // The year comes from the active month and not from the balance day. For "012024" the day is
    // 31.12.2023, yet the rows go to the table obtained for 2024.
    QString year;
    try {
        year = EnsureYearTables(t, activeMonth.right(4), {QStringLiteral("MAGA")});
    } catch (const std::invalid_argument&) {
        // An invalid_argument ends the item here, before the deletion, so the present balances are
        // kept. Other exceptions are not caught and reach the caller.
        return false;
    }
    const QString table = QStringLiteral("MAGA") + year;
    // The second half of each pair is SQL text and not a bound value, so strings carry their own
    // quotes, and the operator and entry time are worked out by the server. NR_PACZKI and TYPP
    // here must agree with the WHERE of the deletion below, or a rerun would add the balances a
    // second time.
    QList<std::pair<QString, QString>> literals = {
        {QStringLiteral("NR_PACZKI"), QStringLiteral("-4578")},
        {QStringLiteral("KOMPUTER"), QStringLiteral("4578")},
        {QStringLiteral("TYPP"), QStringLiteral("1")},
        {QStringLiteral("ROBR"), QStringLiteral("2")},
        {QStringLiteral("MAGAZYN"), QStringLiteral("'POJ'")},
        {QStringLiteral("BYLO"), QStringLiteral("1")},
        {QStringLiteral("NRCENY"), QStringLiteral("'1'")},
        {QStringLiteral("NUMFAK"), QStringLiteral("'BO_STAN'")},
        {QStringLiteral("RODZ_DOK"), QStringLiteral("'WYPO'")},
        {QStringLiteral("JAKPLACI"), QStringLiteral("1")},
        {QStringLiteral("FV"), QStringLiteral("1")},
        {QStringLiteral("RF"), QStringLiteral("1")},
        {QStringLiteral("TYPASORT"), QStringLiteral("1")},
        {QStringLiteral("OPERATOR"), QStringLiteral("SUBSTRING(CURRENT_USER FROM 1 FOR 4)")},
        {QStringLiteral("DATA_WPISU"), QStringLiteral("CURRENT_TIMESTAMP")}};
    // Columns that get a numeric zero. A column may stand in just one place among these lists, the
    // dates and the four bound columns, because SQL refuses an insert that names a column twice.
    for (const char* c : {"TYPZ",         "TYPS",        "TYPM",         "REJ",
                          "PLATNIK",      "PN",          "ILOSC2",       "ILOSC3",
                          "CENA",         "CENA2",       "CENA_UPUST",   "CENA_NETTO",
                          "CENA_BRUTTO",  "CENA_EWID",   "CENA_ZAKUPU",  "PROCENT_UPUSTU",
                          "KWOTA_UPUSTU", "WARTOSC",     "WART_BRUTTO",  "PODATEK",
                          "WART_ZAK",     "CZYZVAT",     "FANO",         "STATUS_UE",
                          "WSK",          "RC",          "CENA_WALUTA",  "CENA_WAL",
                          "KURS",         "WART_WALUTA", "NETTO_WALUTA", "VAT_WALUTA",
                          "STAWKA_VAT",   "LP",          "TRASA",        "KLUCZYK",
                          "K_TYG_N",      "K_TYG_B"})
        literals << std::pair{QString::fromLatin1(c), QStringLiteral("0")};
    // Columns that get an empty string, written as two quotes inside the SQL.
    for (const char* c : {"KIERUNEK", "JM", "GRUPA_AS", "PARTIA", "NR_DOK", "NR_ZAMOW", "NUMPOFAK", "KOD_VAT",
                          "OPIS", "NR_TATU", "WBZ", "WPW"})
        literals << std::pair{QString::fromLatin1(c), QStringLiteral("''")};
    // This list is used twice, for the column names of the insert and for the values of each row,
    // so a date column added here is also bound.
    const QStringList dates = {QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATA_DWP"),
                               QStringLiteral("DATA_FAKOR"),   QStringLiteral("TERM_ZAPL"),
                               QStringLiteral("DATA_WPLYWU"),  QStringLiteral("DATA_PART"),
                               QStringLiteral("DATA_POP")};
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The filter matches only the rows this item marks, so the other stock movements in the
        // same table stay.
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM ") + table +
                        QStringLiteral(" WHERE NR_PACZKI=-4578 AND TYPP=1"));
        fb::Query insert(db, tr);
        insert.setSql(InsertSql(table,
                                QStringList{QStringLiteral("ROKMC"), QStringLiteral("KOD"),
                                            QStringLiteral("ASORT"), QStringLiteral("ILOSC")} +
                                    dates,
                                literals));
        insert.prepare();
        for (int r = 0; r < s.rowCount(); ++r) {
            if (t.Progress) t.Progress(QStringLiteral("KAPOJ"), r + 1, s.rowCount());
            const qint64 kod = s.integer(r, QStringLiteral("KOD"));
            // The period is taken from the balance day, so it names the month before the active
            // one, in agreement with the dates of the row.
            fb::Params p{{QStringLiteral("ROKMC"), PeriodOf(day)},
                         {QStringLiteral("KOD"), kod},
                         {QStringLiteral("ASORT"), TakeOver::AsRead(s, r, QStringLiteral("Asort"))},
                         {QStringLiteral("ILOSC"),
                          core::Money::fromDecimal(AmountOrZero(s, r, QStringLiteral("SP")))}};
            // Every date column of the row gets the same day.
            for (const QString& d : dates)
                p << std::pair{d, fb::Value(day)};
            ExecuteRow(insert, p, QStringLiteral("KAPOJ:") + QString::number(kod) + QStringLiteral("\r"));
        }
    });
}

// The folder follows the month argument, but the range to delete and the purchase lookup follow
// t.CurrentPeriod, so the caller must have set both to the same month.
bool TakeOverOraz(TakeOver& t, int month) {
    const bool dbase = t.Source == SourceKind::Dbase;
    const QString file =
        t.MonthFolder(month) + (dbase ? QStringLiteral("\\ORAZ.DBF") : QStringLiteral("\\ORAZ.DB"));
    // Not every month has this file, so its absence is a success, and rows already stored for the
    // month are left alone.
    if (!t.SourceExists(file)) return true;
    LocalTable s;
    if (!t.OpenSourceTable(file, {}, s)) return false;
    const QString period = t.CurrentPeriod;
    // CurrentPeriod is written as year and then month, while PeriodFirstDate takes the month
    // first: "202402" becomes "022024", so first is 01.02.2024 and last is 29.02.2024.
    const QDate first = core::PeriodFirstDate(period.right(2) + period.left(4));
    const QDate last = first.addMonths(1).addDays(-1);
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The rows are replaced by date of receipt, with both ends of the month included, since
        // the columns written to ORAZ hold no period. This must come before the loop, because the
        // dBase branch skips packages that still have a row.
        fb::execute(db, tr, QStringLiteral("DELETE from ORAZ where data_wplywu>=:xD1 and DATA_WPLYWU<=:xD2"),
                    {{QStringLiteral("xD1"), first}, {QStringLiteral("xD2"), last}});
        fb::Query insert(db, tr);
        insert.setSql(QStringLiteral(
            "INSERT INTO "
            "ORAZ(NR_PACZKI,NAZWA,NAZWA2,K_Poczty,MIEJSCE,ULICA,NIP,REGON,NUMFAK,DATA_FAKTURY,DATA_WPLYWU)"
            " VALUES(:NR_PACZKI,:NAZWA,:NAZWA2,:K_Poczty,:MIEJSCE,:ULICA,'',:REGON,:NUMFAK,:DATA_FAKTURY,"
            ":DATA_WPLYWU)"));
        insert.prepare();
        for (int r = 0; r < s.rowCount(); ++r) {
            if (t.Progress) t.Progress(QStringLiteral("ORAZ:0"), r + 1, s.rowCount());
            const auto read = [&](const char* c) { return TakeOver::AsRead(s, r, QString::fromLatin1(c)); };
            // The number is cut to 20 characters before the lookup, so the same text is searched
            // for in REJZAK and stored in ORAZ.
            const QString invoice = read("NUMFAK").left(20);
            qint64 package = 0;
            QDate invoiceDate, received;
            if (dbase) {
                const QDate date = DateOrZero(s, r, QStringLiteral("DATA"));
                // The dBase file has one date, which serves as both invoice date and date of
                // receipt.
                invoiceDate = received = date;
                // The dBase row carries no package number, so it is found through the purchase
                // register. The purchases of the period must therefore be taken over first,
                // otherwise nothing is found and the rows are skipped.
                const auto found = fb::readRow(
                    db, tr,
                    QStringLiteral("Select NR_PACZKI FROM REJZAK WHERE ROKMC=:PROKMC AND NUMFAK=:NUMFAK AND "
                                   "DATA_WPLYWU=:DATA"),
                    {{QStringLiteral("PROKMC"), period},
                     {QStringLiteral("NUMFAK"), invoice},
                     {QStringLiteral("DATA"), date}});
                package = found ? found->at(0).toInt() : 0;
                // Only a purchase found, and only once per package.
                if (package == 0 ||
                    fb::exists(db, tr, QStringLiteral("Select NR_PACZKI FROM ORAZ WHERE NR_PACZKI=:P"),
                               {{QStringLiteral("P"), package}}))
                    continue;
            } else {
                package = s.integer(r, QStringLiteral("NR_PACZKI"));
                // This format brings its own package number and two separate dates, so neither the
                // purchase lookup nor the check for an existing package is made.
                invoiceDate = DateOrZero(s, r, QStringLiteral("DATA_FAKTURY"));
                received = DateOrZero(s, r, QStringLiteral("DATA_WPLYWU"));
            }
            // NAZWA2, K_Poczty and REGON stay empty for a dBase row, and the town is read from a
            // column with a different name in each format.
            ExecuteRow(insert,
                       {{QStringLiteral("NR_PACZKI"), package},
                        {QStringLiteral("NAZWA"), read("NAZWA")},
                        {QStringLiteral("NAZWA2"), dbase ? QString() : read("NAZWA2")},
                        {QStringLiteral("K_Poczty"), dbase ? QString() : read("KOD_POCZTA")},
                        {QStringLiteral("MIEJSCE"), read(dbase ? "MIEJSCE" : "MIASTO")},
                        {QStringLiteral("ULICA"), read("ULICA")},
                        {QStringLiteral("REGON"), dbase ? QString() : read("REGON")},
                        {QStringLiteral("NUMFAK"), invoice},
                        {QStringLiteral("DATA_FAKTURY"), invoiceDate},
                        {QStringLiteral("DATA_WPLYWU"), received}},
                       QStringLiteral("ORAZ:") + invoice + QStringLiteral("\r"));
        }
    });
}

// A source other than dBase is answered with true before any file is looked for, so a run over
// several items does not count it as failed.
bool TakeOverProducers(TakeOver& t) {
    if (t.Source != SourceKind::Dbase) return true;
    const QString file = QStringLiteral("LPRODUC.DBF");
    if (!t.RequireSource(file)) return false;
    LocalTable s;
    if (!t.OpenSourceTable(file, {}, s)) return false;
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The whole table is replaced, so producers that are not in the file disappear.
        fb::execute(db, tr, QStringLiteral("DELETE from LPRODUC"));
        fb::Query insert(db, tr);
        insert.setSql(QStringLiteral("INSERT INTO LPRODUC(KOD_PROD,NAZWA,ID_PROD,GRUPA_PROD) "
                                     "VALUES(:KOD_PROD,:NAZWA,:ID_PROD,:GRUPA_PROD)"));
        insert.prepare();
        for (int r = 0; r < s.rowCount(); ++r) {
            if (t.Progress) t.Progress(QStringLiteral("LPRODUC:"), r + 1, s.rowCount());
            const QString producer = t.ConvertDosText(s, r, QStringLiteral("PRODUCENT"));
            // The code is the first five characters of the converted producer text: "ABCDEFG" is
            // stored as "ABCDE". The name is the NAZWA column or the full producer text, depending
            // on the installation option.
            ExecuteRow(
                insert,
                {{QStringLiteral("KOD_PROD"), producer.left(5)},
                 {QStringLiteral("NAZWA"),
                  opt::TakesOverProducerNames() ? t.ConvertDosText(s, r, QStringLiteral("NAZWA")) : producer},
                 {QStringLiteral("ID_PROD"), s.integer(r, QStringLiteral("ID_PROD"))},
                 {QStringLiteral("GRUPA_PROD"), TakeOver::AsRead(s, r, QStringLiteral("GRUPA_PROD"))}},
                QStringLiteral("LPRODUC:") + producer + QStringLiteral("\r"));
        }
    });
}

bool TakeOverRoutes(TakeOver& t) {
    const bool written = SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // TRASY is emptied first, and both statements share the transaction.
        fb::execute(db, tr, QStringLiteral("DELETE from TRASY"));
        // A contractor is a route when its TRASA equals its own KOD; one with code 5 and route 5
        // becomes route 5, while one with code 8 and route 5 does not. The name is cut to 40
        // characters in the SELECT.
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO TRASY(TRASA,NAZWA) SELECT KOD, SUBSTRING(NAZWA FROM 1 FOR 40) "
                           "FROM KARTOD WHERE KOD=TRASA"));
    });
    // The message waits for SaveItem's result, so it is not shown after a failure.
    if (written) core::interaction().message(QStringLiteral("KONIEC"));
    return written;
}

} // namespace takeover
