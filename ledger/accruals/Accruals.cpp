/*
 * Keeps accrued costs and the accounts they are split to. RMK_KOSZTY holds the rows of an item by
 * period, RMK_DKOSZTY its split lines, and the package number NR_PACZKI ties them together.
 * Saving, deleting and carrying forward go through shielded, which turns a database error into a
 * message and a failure result, while AccrualLists opens the two lists for display and lets errors
 * through. An item has to be saved first, because its split lines need the package number that
 * SaveItem returns.
 */
#include "ledger/accruals/Accruals.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace ledger::accruals {

namespace {

// Credit is the default side: blank text gives "MA", while " wn " gives "WN".
QString sideOrMa(const QString& s) {
    const QString t = s.trimmed().toUpper();
    return t.isEmpty() ? QStringLiteral("MA") : t;
}

bool confirmDelete(const QString& description) {
    return core::interaction().confirm(QStringLiteral("Czy na pewno skasować? ") + u'\n' + description +
                                       u'\n' + QStringLiteral("Operacji nie będzie można odwołać !!!"));
}

// Runs the work in its own transaction; the server's refusal is shown.
bool shielded(fb::Database& db, const std::function<void(fb::Transaction&)>& work) {
    try {
        fb::inOwnTransaction(db, work);
        return true;
    } catch (const fb::Error& e) {
        // Only fb::Error ends here; other exceptions pass on to the caller. The false result is
        // what lets callers stop before their next step.
        core::interaction().message(e.text());
        return false;
    }
}

} // namespace

ItemEntry NewItem(const QDate& today) {
    ItemEntry e;
    e.documentDate = today;
    e.first = today;
    // The proposed range runs to the end of the current month: on 12 March it is 12 to 31 March,
    // which DaysOf counts as 20 days.
    e.last = core::LastDayOfMonth(today);
    return e;
}

std::optional<ItemEntry> LoadItem(fb::Database& db, int package) {
    // One package can have a row in several periods. Sorting by TYP downwards puts the row entered
    // by SaveItem (TYP 2) before the rows carried from it (TYP 1), so the dialog shows the
    // original entry.
    const auto row = fb::readRow(
        db,
        QStringLiteral(
            "SELECT FIRST 1 DATA_FAKTURY, NR_FAKTURY, DATA_1RATY, DATA_LRATY, WART_POCZ, WART_KON, KONTO, "
            "STRONA, NR_PK, UWAGI, METODA_UM FROM RMK_KOSZTY WHERE NR_PACZKI = :P ORDER BY TYP DESC, ROKMC"),
        {{QStringLiteral("P"), package}});
    if (!row) return std::nullopt;
    const auto& r = *row;
    ItemEntry e;
    e.package = package;
    e.documentDate = r[0].toDate();
    e.number = r[1].toString().trimmed();
    e.first = r[2].toDate();
    e.last = r[3].toDate();
    e.value = r[4].toMoney();
    e.present = r[5].toMoney();
    e.account = r[6].toString().trimmed();
    e.side = sideOrMa(r[7].toString());
    e.pk = r[8].toString().trimmed();
    e.remarks = r[9].toString().trimmed();
    // Any stored method other than kFixedAmount, an unknown one included, is read as kDailyRate.
    e.method = static_cast<int>(r[10].toInt()) == kFixedAmount ? kFixedAmount : kDailyRate;
    return e;
}

int DaysOf(const QDate& first, const QDate& last) {
    if (!first.isValid() || !last.isValid()) return 0;
    // Both end days count, so a range of a single day gives 1. A reversed range such as the 10th
    // to the 5th would give -4 and is held at 0.
    return static_cast<int>(std::max<qint64>(0, first.daysTo(last) + 1));
}

bool LastDateValid(const ItemEntry& e) {
    // A missing date passes; only a last date before the first is refused. Ask this before
    // SaveItem, which does not refuse such a range itself and would store 0 days for it.
    return !e.first.isValid() || !e.last.isValid() || e.last >= e.first;
}

int SaveItem(core::TdmBazaFB& dm, const ItemEntry& e, const QString& activePeriod) {
    fb::Database& db = dm.IBDatabaseZORV();
    int package = e.package;
    // Shared by the insert and the update, which each copy it and add their own keys. BO is what
    // has been written off already: a value of 1200.00 with 900.00 still present gives 300.00.
    const fb::Params values = {{QStringLiteral("DF"), e.documentDate},
                               {QStringLiteral("NRFA"), e.number},
                               {QStringLiteral("D1"), e.first},
                               {QStringLiteral("DL"), e.last},
                               {QStringLiteral("DNI"), DaysOf(e.first, e.last)},
                               {QStringLiteral("POCZ"), e.value},
                               {QStringLiteral("BO"), e.value - e.present},
                               {QStringLiteral("KON"), e.present},
                               {QStringLiteral("KONTO"), e.account},
                               {QStringLiteral("STRONA"), sideOrMa(e.side)},
                               {QStringLiteral("NRPK"), e.pk},
                               {QStringLiteral("UWAGI"), e.remarks},
                               {QStringLiteral("METODA"), e.method}};
    // Package 0 means a new item: it draws a key as its package number and is inserted into the
    // active period as TYP 2. A failed insert returns 0 before the update is tried.
    if (package == 0) {
        const qint64 key = dm.NewKey();
        fb::Params p = values;
        p.push_back({QStringLiteral("P"), key});
        p.push_back({QStringLiteral("ROKMC"), activePeriod});
        if (!shielded(db, [&](fb::Transaction& tr) {
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO RMK_KOSZTY (KLUCZ, ROKMC, TYP, NR_PACZKI, KOD, DATA_FAKTURY, "
                        "NR_FAKTURY, "
                        "DATA_1RATY, DATA_LRATY, ILE_DNI, WART_POCZ, WART_BO, POTRACENIE, WART_KON, KONTO, "
                        "STRONA, NR_PK, OPERATOR, UWAGI, STATUS, METODA_UM) VALUES (0, :ROKMC, 2, :P, 0, "
                        ":DF, "
                        ":NRFA, :D1, :DL, :DNI, :POCZ, :BO, 0, :KON, :KONTO, :STRONA, :NRPK, "
                        "LEFT(CURRENT_USER, 12), :UWAGI, '', :METODA)"),
                    p);
            }))
            return 0;
        package = static_cast<int>(key);
    }
    // A new item passes through here as well, and the update repeats the values just inserted. The
    // condition is the package and not the row key, so rows of the package in other periods
    // receive the same values.
    fb::Params p = values;
    p.push_back({QStringLiteral("P"), package});
    if (!shielded(db, [&](fb::Transaction& tr) {
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE RMK_KOSZTY SET DATA_FAKTURY = :DF, NR_FAKTURY = :NRFA, WART_BO = :BO, "
                               "DATA_1RATY = :D1, DATA_LRATY = :DL, ILE_DNI = :DNI, WART_POCZ = :POCZ, "
                               "WART_KON = :KON, KONTO = :KONTO, STRONA = :STRONA, NR_PK = :NRPK, "
                               "OPERATOR = LEFT(CURRENT_USER, 12), UWAGI = :UWAGI, METODA_UM = :METODA "
                               "WHERE NR_PACZKI = :P"),
                p);
        }))
        return 0;
    return package;
}

std::optional<SplitEntry> LoadSplit(fb::Database& db, int key) {
    const auto row = fb::readRow(
        db, QStringLiteral("SELECT NR_PACZKI, KONTO, STRONA, PROCENT FROM RMK_DKOSZTY WHERE KLUCZ = :K"),
        {{QStringLiteral("K"), key}});
    if (!row) return std::nullopt;
    SplitEntry e;
    e.key = key;
    e.package = static_cast<int>(row->at(0).toInt());
    e.account = row->at(1).toString().trimmed();
    // A side stored blank is shown as "MA", as in LoadItem.
    e.side = sideOrMa(row->at(2).toString());
    e.percent = row->at(3).toDecimal();
    return e;
}

bool SaveSplit(fb::Database& db, const SplitEntry& e) {
    return shielded(db, [&](fb::Transaction& tr) {
        const fb::Value percent(e.percent);
        // Key 0 inserts a new split line. For an existing one the package is left out of the
        // update, so a line cannot move to another item.
        if (e.key == 0)
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO RMK_DKOSZTY (KLUCZ, NR_PACZKI, KONTO, STRONA, PROCENT) "
                                       "VALUES (0, :P, :KONTO, :STRONA, :PROCENT)"),
                        {{QStringLiteral("P"), e.package},
                         {QStringLiteral("KONTO"), e.account},
                         {QStringLiteral("STRONA"), e.side},
                         {QStringLiteral("PROCENT"), percent}});
        else
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE RMK_DKOSZTY SET KONTO = :KONTO, STRONA = :STRONA, PROCENT = :PROCENT "
                               "WHERE KLUCZ = :K"),
                {{QStringLiteral("K"), e.key},
                 {QStringLiteral("KONTO"), e.account},
                 {QStringLiteral("STRONA"), e.side},
                 {QStringLiteral("PROCENT"), percent}});
    });
}

QString CorrectionRefusal(fb::Database& db, const ItemRow& row) {
    // An empty answer means the row may be corrected. Only carried rows of the daily-rate method
    // are refused; carried rows with a fixed amount stay open to correction.
    if (row.type != kCarried || row.method != kDailyRate) return QString();
    // The highest TYP comes first, so the period named in the message is the one the item was
    // entered in, not that of a carried row.
    const auto entry =
        fb::readRow(db, QStringLiteral("SELECT ROKMC FROM RMK_KOSZTY WHERE NR_PACZKI = :P ORDER BY TYP DESC"),
                    {{QStringLiteral("P"), row.package}});
    return QStringLiteral("Ten wpis powstał w m-cu:") +
           (entry ? entry->at(0).toString().trimmed() : QString()) +
           QStringLiteral("\rtam też może być poprawiony");
}

bool DeleteItem(fb::Database& db, const ItemRow& row) {
    // A carried row cannot be deleted on its own; the user has to go to the month of the entry,
    // and deleting there removes the later rows too.
    if (row.type != kEntered) {
        core::interaction().message(
            QStringLiteral("Kasować można w miesiącu , w którym ta pozycja została założona !"));
        return false;
    }
    if (!confirmDelete(QStringLiteral("Pozycja RMK"))) return false;
    // The rows carried from it go too: later write-offs would otherwise give
    // notes of the accrual account without the cost side.
    return shielded(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM RMK_KOSZTY WHERE KLUCZ = :K"),
                    {{QStringLiteral("K"), row.key}});
        // Periods compare as text, which follows the calendar only because the month has two
        // digits: "2024.02" > "2023.11", and "2023.10" > "2023.09".
        fb::execute(
            db, tr,
            QStringLiteral("DELETE FROM RMK_KOSZTY WHERE NR_PACZKI = :P AND TYP = 1 AND ROKMC > :ROKMC"),
            {{QStringLiteral("P"), row.package}, {QStringLiteral("ROKMC"), row.period}});
        // Split lines belong to the package and not to a period, so they go with the entry. All
        // three deletes share one transaction.
        fb::execute(db, tr, QStringLiteral("DELETE FROM RMK_DKOSZTY WHERE NR_PACZKI = :P"),
                    {{QStringLiteral("P"), row.package}});
    });
}

bool DeleteSplit(fb::Database& db, int key) {
    // Only this line goes; the percentages of the other lines of the package stay as they are.
    if (!confirmDelete(QStringLiteral("Dekret RMK"))) return false;
    return shielded(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM RMK_DKOSZTY WHERE KLUCZ = :K"),
                    {{QStringLiteral("K"), key}});
    });
}

// Expects "YYYY.MM" and does not check it. "2024.12" counts up to month 13 and becomes "2025.01";
// "2024.08" becomes "2024.09", with the zero that the text comparison in DeleteItem relies on.
QString NextPeriod(const QString& period) {
    int y = period.left(4).toInt(), m = period.mid(5, 2).toInt() + 1;
    if (m > 12) {
        m = 1;
        ++y;
    }
    return QString::number(y) + u'.' + QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
}

bool CarryForward(fb::Database& db, const QString& activePeriod) {
    core::Interaction& ui = core::interaction();
    // False covers both a user who declines and a failed procedure; in the second case shielded
    // has already shown the error.
    if (!ui.confirm(QStringLiteral("Rozpocząć przeniesienie sald ?"))) return false;
    if (!shielded(db, [&](fb::Transaction& tr) {
            // The balances are moved by the stored procedure, which gets the active period and the
            // one after it. The success message must wait until shielded has returned true.
            fb::execute(
                db, tr, QStringLiteral("EXECUTE PROCEDURE P_PRZENIESRMK(:A, :B)"),
                {{QStringLiteral("A"), activePeriod}, {QStringLiteral("B"), NextPeriod(activePeriod)}});
        }))
        return false;
    ui.message(QStringLiteral("Salda RMK przeniesione"));
    return true;
}

// Prepares the query and its parameter but does not open the data set; the caller does. The
// account names come from the table of the given year, and as a table name cannot be a parameter,
// it passes through checkedIdentifier before it joins the text. The left join keeps items whose
// account is absent from that year's table, with an empty name.
void SetUpItems(data::DataSet& ds, const QString& period, const QString& year) {
    ds.close();
    ds.setSql(QStringLiteral(
                  "SELECT R.UWAGI,R.KONTO,R.STRONA,R.DATA_FAKTURY,R.KOD,R.NR_FAKTURY"
                  ",R.WART_POCZ,R.WART_BO,R.POTRACENIE,R.WART_KON"
                  ",R.DATA_1RATY,R.DATA_LRATY"
                  ",R.NR_PK,R.NR_PACZKI,R.TYP,R.ILE_DNI,R.DZIEN_RATA,K.NAZWA,R.STATUS,R.ROKMC,R.METODA_UM,"
                  "R.KLUCZ FROM RMK_KOSZTY R LEFT JOIN ") +
              core::checkedIdentifier(QStringLiteral("KONTA") + year) +
              QStringLiteral(" K ON R.KONTO=K.KONTO WHERE ROKMC=:ROKMC ORDER BY R.DATA_FAKTURY"));
    ds.setParam(QStringLiteral("ROKMC"), period);
}

// Like SetUpItems, leaves opening to the caller. There is no period in the condition, so a package
// shows the same split lines in whichever month it is viewed.
void SetUpSplits(data::DataSet& ds, int package, const QString& year) {
    ds.close();
    ds.setSql(QStringLiteral(
                  "SELECT R.KONTO,R.STRONA,K.NAZWA,R.PROCENT,R.KWOTA,R.KLUCZ FROM RMK_DKOSZTY R LEFT JOIN ") +
              core::checkedIdentifier(QStringLiteral("KONTA") + year) +
              QStringLiteral(" K ON R.KONTO=K.KONTO WHERE NR_PACZKI=:NR_PACZKI ORDER BY R.KONTO"));
    ds.setParam(QStringLiteral("NR_PACZKI"), package);
}

// Gives only the text; whoever runs it must set :ROKMC. Grouping by name as well as account is
// needed because the name is selected without a sum. WART_BO, stored by SaveItem as value less
// present value, appears here as the part written off.
QString AccountSumsSql(const QString& year) {
    return QStringLiteral(
               "SELECT R.KONTO,K.NAZWA,SUM(R.WART_POCZ) As WART_POCZ,Sum(R.WART_BO) As JUZ_UMORZONO ,"
               "SUM(R.POTRACENIE) As POTRACENIE, SUM(R.WART_KON) As WART_KON FROM RMK_KOSZTY R LEFT JOIN ") +
           core::checkedIdentifier(QStringLiteral("KONTA") + year) +
           QStringLiteral(" K ON R.KONTO=K.Konto WHERE ROKMC=:ROKMC GROUP BY 1,2 ORDER BY 1");
}

void StoreAccrualsRegister(int reg) {
    core::ParamStore().WriteValue(QStringLiteral("RejFk_RMK"), reg, core::KindInteger, core::ScopeGlobal);
}

AccrualLists::AccrualLists(fb::Database& db) : items_(db), splits_(db) {}

void AccrualLists::openItems(const QString& period, const QString& year) {
    // The split lines on show belong to a package of the old item list, so they are closed before
    // it is replaced and stay closed until openSplits is called for a package.
    splits_.close();
    items_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpItems(ds, period, year);
        ds.open();
    });
}

void AccrualLists::openSplits(int package, const QString& year) {
    splits_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpSplits(ds, package, year);
        ds.open();
    });
}

void AccrualLists::close() {
    // The dependent list closes first, in the same order as in openItems.
    splits_.close();
    items_.close();
}

} // namespace ledger::accruals
