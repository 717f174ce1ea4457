/*
 * Replaces register tables with the rows of Paradox files from the data folder. Both paths have
 * the same shape: the file is opened before anything is deleted, then one WriteOnce callback
 * checks that the months are open, deletes the old rows and inserts the new ones through one
 * prepared statement. The VAT registers are replaced whole and keep their package numbers, while
 * the warehouse register is replaced a month at a time and draws new ones.
 */
#include "takeover/stock/RegisterCopies.h"

#include "base/types/DateText.h"
#include "core/db/KeyDrawer.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"
#include "takeover/stock/StockDocuments.h"
#include "takeover/window/TakeOver.h"
#include "takeover/window/Writing.h"

#include <set>

namespace takeover {

namespace {

using core::LocalTable;

// These lists steer copyValue: a column found in none of them, STATUS_UE aside, is read as an
// amount. A new text, date or integer column therefore has to be entered here as well as in
// copyColumns.
const QStringList kIntegers{"ROK", "MC", "REJ", "KOD", "FV", "FANO", "KOMPUTER", "RG", "RF", "NR_PACZKI"};
const QStringList kTexts{"NIP", "NR_FAKTURY", "DOW_ZAPL", "NUMPOFAK"};
const QStringList kDates{"DATA_FAKTURY", "DATA_DWP", "DATA_POP", "DATA_ZAPL"};

// The insert text and the bound values are both built from this one list, so they cannot drift
// apart. Without newVatRates the four columns of the 23 and 8 rates are not named in the statement
// at all.
QStringList copyColumns(bool newVatRates) {
    QStringList c{"ROK",        "MC",         "REJ",     "KOD",    "NIP",     "NR_FAKTURY", "DATA_FAKTURY",
                  "DATA_DWP",   "DATA_POP",   "WARTOSC", "NETTO",  "PODATEK", "DATA_ZAPL",  "DOW_ZAPL",
                  "ZAPLATA",    "WAR_22",     "WAR_07",  "WAR_06", "WAR_05",  "WAR_03",     "WAR_00",
                  "WAR_ZW",     "VAT_22",     "VAT_07",  "VAT_06", "VAT_05",  "VAT_03",     "VAT_ROZL",
                  "NETTO_ROZL", "VAT_B_POTR", "PROCENT", "FV"};
    if (newVatRates)
        c << "WAR_23"
          << "WAR_08"
          << "VAT_23"
          << "VAT_08";
    c << "STATUS_UE"
      << "FANO"
      << "KOMPUTER"
      << "RG"
      << "RF"
      << "NUMPOFAK"
      << "NR_PACZKI";
    return c;
}

// The tests run in order: absent rate columns, STATUS_UE, the type lists, and amounts as the rest.
// VAT_05 and VAT_06 are decided by the presence of WAR_05 and WAR_06, so a file is expected to
// hold both columns of a rate or neither.
fb::Value copyValue(const LocalTable& s, int r, const QString& c) {
    if ((c == QStringLiteral("WAR_05") || c == QStringLiteral("VAT_05")) &&
        !s.hasColumn(QStringLiteral("WAR_05")))
        return 0;
    if ((c == QStringLiteral("WAR_06") || c == QStringLiteral("VAT_06")) &&
        !s.hasColumn(QStringLiteral("WAR_06")))
        return 0;
    if (c == QStringLiteral("STATUS_UE"))
        return s.hasColumn(QStringLiteral("Status_ue")) ? fb::Value(s.integer(r, c)) : fb::Value(0);
    if (kIntegers.contains(c)) return s.integer(r, c);
    if (kTexts.contains(c)) return TakeOver::AsRead(s, r, c);
    if (kDates.contains(c)) {
        const auto d = s.date(r, c);
        // An empty or invalid date is stored as null here, whereas TakeOverWarehouseRegisterMonth
        // fills its dates through DateOrZero.
        return d && d->isValid() ? fb::Value(*d) : fb::Value::null();
    }
    return AmountOrZero(s, r, c);
}

// Year 2011 and month 3 give "2011.03", the same padded form that MonthPeriod makes.
QString periodOf(qint64 year, qint64 month) {
    return QString::number(year) + u'.' + QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
}

} // namespace

// A file that cannot be opened ends the copy before the transaction starts, so the table is never
// emptied without rows to put in.
bool CopyVatRegisterTable(TakeOver& t, const QString& relative, const QString& table) {
    LocalTable source;
    if (!t.OpenSourceTable(relative, QString(), source)) return false;
    const bool newRates = core::IsNewVatRatesPeriod();
    const QStringList columns = copyColumns(newRates);
    const QString insertText = InsertSql(table, columns);
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        // Every month the copy empties or writes must be open.
        std::set<QString> periods;
        // Year and month travel as one number, 2011 and 3 as 201103, and are split again by / 100
        // and % 100. The set checks each month once, however many rows it has.
        for (const fb::Value& v :
             fb::readColumn(db, tr, QStringLiteral("Select distinct ROK*100+MC from ") + table))
            periods.insert(periodOf(v.toInt() / 100, v.toInt() % 100));
        for (int r = 0; r < source.rowCount(); ++r)
            periods.insert(
                periodOf(source.integer(r, QStringLiteral("ROK")), source.integer(r, QStringLiteral("MC"))));
        // All months are checked before the delete, so a closed one refuses the copy while the
        // table is still whole.
        for (const QString& p : periods)
            core::EnsureMonthOpen(db, tr, p);
        fb::execute(db, tr, QStringLiteral("Delete from ") + table);
        fb::Query insert(db, tr);
        insert.setSql(insertText);
        insert.prepare();
        for (int r = 0; r < source.rowCount(); ++r) {
            if (t.Progress) t.Progress(table + u':' + QString::number(r + 1), r + 1, source.rowCount());
            fb::Params values;
            for (const QString& c : columns)
                values << std::pair{c, copyValue(source, r, c)};
            ExecuteRow(insert, values,
                       table + u':' + TakeOver::AsRead(source, r, QStringLiteral("NR_FAKTURY")) + u'\n');
        }
    });
}

// A source that is not Paradox counts as success with nothing done.
bool TakeOverRegisterCopies(TakeOver& t) {
    if (t.Source != SourceKind::Paradox) return true;
    // The two copies stand apart: a refused purchase copy leaves the sales one to go on.
    const bool purchases =
        CopyVatRegisterTable(t, QStringLiteral("DANE\\RFZAKU.DB"), QStringLiteral("RFZAKU"));
    const bool sales = CopyVatRegisterTable(t, QStringLiteral("DANE\\RFSPRZ.DB"), QStringLiteral("RFSPRZ"));
    return purchases && sales;
}

// A missing file answers true, but a file that exists and cannot be opened sets WriteFailed and
// answers false. The period is put into t.CurrentPeriod first and is also what limits the delete
// to this month.
bool TakeOverWarehouseRegisterMonth(TakeOver& t, int month) {
    t.CurrentPeriod = MonthPeriod(month);
    const QString period = t.CurrentPeriod;
    const QString relative = t.MonthFolder(month) + QStringLiteral("\\REJMAG.DB");
    if (!t.SourceExists(relative)) return true;
    LocalTable s;
    if (!t.OpenSourceTable(relative, QStringLiteral("MAGAZYN"), s)) {
        t.WriteFailed = true;
        return false;
    }
    const auto text = [&](int r, const char* c) { return TakeOver::AsRead(s, r, QString::fromLatin1(c)); };
    const auto integer = [&](int r, const char* c) { return s.integer(r, QString::fromLatin1(c)); };
    // Asked before reading FANO, NUMPOFAK, DATA_FAKOR and ZATWIERDZ, which a file may lack; each
    // then gets an empty or zero value.
    const auto has = [&](const char* c) { return s.hasColumn(QString::fromLatin1(c)); };
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        core::EnsureMonthOpen(db, tr, period);
        fb::execute(db, tr, QStringLiteral("Delete from REJMAG where ROKMC=:ROKMC"), {{"ROKMC", period}});
        fb::Query insert(db, tr);
        insert.setSql(
            InsertSql(QStringLiteral("REJMAG"),
                      {"ROKMC",       "NR_PACZKI", "MAGAZYN",    "KIERUNEK",   "LP_REJ",  "ROBR",
                       "FANO",        "NUMFAK",    "NUMPOFAK",   "RODZ_DOK",   "NR_DOK",  "NR_ZAMOW",
                       "LOKALIZACJA", "DATA_DWP",  "DATA_FAKOR", "DATA_WPISU", "WARTOSC", "ILOSC",
                       "KOMPUTER",    "ANUL",      "OPERATOR",   "KSIEGOWANE", "TRESC",   "ZATWIERDZ"},
                      {{"NR_PACZKI2", "0"}, {"WYBOR", "0"}}));
        insert.prepare();
        // The file's own package numbers are not read: each row takes the next drawn key as its
        // NR_PACZKI.
        core::KeyDrawer keys(db, tr);
        for (int r = 0; r < s.rowCount(); ++r) {
            const QDate documentDate = DateOrZero(s, r, QStringLiteral("DATA_DWP"));
            if (t.Progress)
                t.Progress(text(r, "NR_DOK") + u' ' + documentDate.toString(QStringLiteral("dd.MM.yyyy")),
                           r + 1, s.rowCount());
            // The row is bound by name, so the order here need not follow the column list, but
            // every column named there needs its value. Amounts are brought to four decimals, 12.5
            // becoming 12.5000.
            ExecuteRow(
                insert,
                {{"ROKMC", period},
                 {"NR_PACZKI", keys.next()},
                 {"MAGAZYN", text(r, "MAGAZYN")},
                 {"KIERUNEK", text(r, "KIERUNEK")},
                 {"LP_REJ", integer(r, "LP_REJ")},
                 {"ROBR", integer(r, "ROBR")},
                 {"FANO", has("FANO") ? integer(r, "FANO") : qint64(0)},
                 {"NUMFAK", text(r, "NUMFAK").left(20)},
                 {"NUMPOFAK", has("NUMPOFAK") ? text(r, "NUMPOFAK").left(20) : QString()},
                 {"RODZ_DOK", text(r, "RODZ_DOK")},
                 {"NR_DOK", text(r, "NR_DOK")},
                 {"NR_ZAMOW", text(r, "NR_ZAMOW")},
                 {"LOKALIZACJA", text(r, "LOKALIZACJA")},
                 {"DATA_DWP", documentDate},
                 {"DATA_FAKOR",
                  has("DATA_FAKOR") ? DateOrZero(s, r, QStringLiteral("DATA_FAKOR")) : core::ZeroDate()},
                 {"DATA_WPISU", QDateTime(DateOrZero(s, r, QStringLiteral("DATA_WPISU")), QTime(0, 0))},
                 {"WARTOSC", AmountOrZero(s, r, QStringLiteral("WARTOSC")).rescaled(4)},
                 {"ILOSC", AmountOrZero(s, r, QStringLiteral("ILOSC")).rescaled(4)},
                 {"KOMPUTER", integer(r, "KOMPUTER")},
                 {"ANUL", integer(r, "ANUL")},
                 {"OPERATOR", text(r, "OPERATOR")},
                 {"KSIEGOWANE", text(r, "KSIEGOWANE")},
                 {"TRESC", text(r, "TRESC")},
                 {"ZATWIERDZ", has("ZATWIERDZ") ? integer(r, "ZATWIERDZ") : qint64(0)}},
                text(r, "NR_DOK") + u' ' + documentDate.toString(QStringLiteral("dd.MM.yyyy")) + u'\n');
        }
    });
}

} // namespace takeover
