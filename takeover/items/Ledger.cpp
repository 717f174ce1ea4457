/*
 * Carries the older program's ledger lines of one month, and the monthly account balances of the
 * active month's year, from dBase or Paradox files into this system's year tables. Both take-overs
 * run the same way: build the source path, return true if that source is absent, ensure the target
 * year table, open the source, then hand WriteOnce a body that checks for closed months, deletes
 * the old rows and inserts the new ones. Ledger rows become named parameters in one of two
 * mappings, chosen by the source kind. The TakeOver object carries the source kind, progress
 * callback and failure flag, and the core globals supply the active month and the register kind.
 */
#include "takeover/items/Ledger.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"
#include "takeover/window/TakeOver.h"
#include "takeover/window/Writing.h"

#include <QHash>
#include <map>

namespace takeover {

namespace {

using core::LocalTable;

// ActiveMonth ends in the four-digit year, so "032004" gives "2004". This is the calendar year,
// which is kept apart from the financial year that names the target tables.
QString activeYearLedger() {
    return core::g().ActiveMonth.right(4);
}

// Pads on the left, so 3 becomes "03" and 12 stays "12". File names and ROKMC periods both depend
// on this fixed width.
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

// The DOS register columns and this system's numbers for them.
const QHash<int, int>& generalColumns() {
    // Built once, on first use. A column missing here is no error: RegisterColumn passes the
    // number itself as the default, so it comes through unchanged.
    static const QHash<int, int> table{{1, 1220},   {2, 1221},   {3, 1070},   {4, 1071},   {5, 1000},
                                       {6, 906},    {7, 907},    {8, 1001},   {9, 909},    {30, 1040},
                                       {31, 1041},  {32, 1170},  {33, 1171},  {100, 1020}, {101, 1021},
                                       {300, 1030}, {301, 1031}, {305, 1050}, {306, 1051}, {508, 1080},
                                       {509, 1081}, {523, 1230}, {524, 1231}};
    return table;
}

// These names make up the INSERT text, and dbaseLine and paradoxLine bind values under the same
// names. A column added or renamed here needs the same change in both mappings.
const QStringList& ledgerColumns() {
    static const QStringList c{
        "ROKMC",        "REJ",         "LP_REJ",    "KONTO",      "KWOTA_WN",     "KWOTA_MA",
        "KWOTA_WALUTA", "KURS",        "SYM_WAL",   "TYP_FK",     "NR_DOWODU",    "NUMFAK",
        "NUMPOFAK",     "NR_DOK",      "ZLECENIE",  "DATA",       "DATA_FAKTURY", "DATA_WPLYWU",
        "DATA_FAKOR",   "DATA_ZAPL",   "TERM_ZAPL", "DATA_WPISU", "TRESC",        "KOMPENSATA",
        "KOD",          "LP_DZIENNIK", "RODZ_REK",  "KOMPUTER",   "OPERATOR",     "KOL_REJ",
        "NR_PACZKI",    "WSK",         "ROBR",      "SYMBOL_DOK", "KSIEGOWANE",   "RO_KO"};
    return c;
}

QString textLedger(const LocalTable& s, int r, const QString& c) {
    return TakeOver::AsRead(s, r, c);
}

int integerLedger(const LocalTable& s, int r, const QString& c) {
    return static_cast<int>(s.integer(r, c));
}

// Maps one dBase row. It has a single invoice date, DATAF, which fills DATA_FAKTURY, DATA_WPLYWU
// and DATA_FAKOR alike. Values without a dBase counterpart here are bound as zero or as an empty
// string, because the INSERT expects a value for each of its parameters. The side matters only for
// KOL_REJ.
fb::Params dbaseLine(const TakeOver& t, const LocalTable& s, int r, const QString& period,
                     RegisterSide side) {
    // Read once because three target columns take the same date.
    const QDate invoiceDate = DateOrZero(s, r, QStringLiteral("DATAF"));
    return {{"ROKMC", period},
            {"REJ", integerLedger(s, r, "NR_PK") + (core::OffsetsLegacyRegisterNumbers() ? 100 : 0)},
            {"LP_REJ", integerLedger(s, r, "LP")},
            {"KONTO", textLedger(s, r, "KONTO")},
            {"KWOTA_WN", AmountOrZero(s, r, "KWOTA_WN")},
            {"KWOTA_MA", AmountOrZero(s, r, "KWOTA_MA")},
            {"KWOTA_WALUTA", 0},
            {"KURS", 0},
            {"SYM_WAL", QString()},
            {"TYP_FK", integerLedger(s, r, "TYP_FK") == 9 ? QStringLiteral("0") : QStringLiteral("1")},
            {"NR_DOWODU", t.ConvertDosText(s, r, "NR_DOWODU")},
            {"NUMFAK", t.ConvertDosText(s.raw(r, "NUMFAK").left(20))},
            {"NUMPOFAK", t.ConvertDosText(s.raw(r, "NUMPOFAK").left(20))},
            {"NR_DOK", textLedger(s, r, "NRDOK")},
            {"ZLECENIE", QString()},
            {"DATA", DateOrZero(s, r, "DATA")},
            {"DATA_FAKTURY", invoiceDate},
            {"DATA_WPLYWU", invoiceDate},
            {"DATA_FAKOR", invoiceDate},
            {"DATA_ZAPL", DateOrZero(s, r, "DATA_ZAPL")},
            {"TERM_ZAPL", DateOrZero(s, r, "TermZapla")},
            {"DATA_WPISU", QDateTime(DateOrZero(s, r, "DATA_WPISU"), QTime(0, 0))},
            {"TRESC", t.ConvertDosText(s, r, "TRESC")},
            {"KOMPENSATA", textLedger(s, r, "KOMPENSATA")},
            {"KOD", integerLedger(s, r, "KOD")},
            {"LP_DZIENNIK", integerLedger(s, r, "DZIENNIK")},
            {"RODZ_REK", integerLedger(s, r, "Rodz_rek")},
            {"KOMPUTER", integerLedger(s, r, "KOMPUTER")},
            {"OPERATOR", textLedger(s, r, "OPERATOR")},
            {"KOL_REJ", RegisterColumn(integerLedger(s, r, "KOLREJ"), side)},
            {"NR_PACZKI", 0},
            {"WSK", integerLedger(s, r, "WSK")},
            {"ROBR", integerLedger(s, r, "ROBR")},
            {"SYMBOL_DOK", textLedger(s, r, "SYMBOL_DOK")},
            {"KSIEGOWANE", integerLedger(s, r, "END") == 1 ? QStringLiteral("T") : QStringLiteral(" ")},
            {"RO_KO", QString()}};
}

// Maps one Paradox row. Its column names mostly match the target's already, so values go across
// with few changes: KOL_REJ is not renumbered through RegisterColumn, and texts are taken as read,
// without the DOS conversion used for dBase rows.
fb::Params paradoxLine(const LocalTable& s, int r, const QString& period) {
    // When the installation profile omits currencies, the foreign amount, the rate and the
    // currency symbol are blanked together, so a row never keeps one of them without the others.
    const bool currencies = !core::OmitsLegacyLedgerCurrencies();
    // Limits document and invoice numbers to 20 characters. A longer source text loses its end
    // instead of reaching the insert at full length.
    const auto cut = [&](const char* c) { return textLedger(s, r, c).left(20); };
    return {{"ROKMC", period},
            {"REJ", integerLedger(s, r, "REJ")},
            {"LP_REJ", integerLedger(s, r, "LP_REJ")},
            {"KONTO", textLedger(s, r, "KONTO")},
            {"KWOTA_WN", AmountOrZero(s, r, "KWOTA_WN")},
            {"KWOTA_MA", AmountOrZero(s, r, "KWOTA_MA")},
            {"KWOTA_WALUTA", currencies ? AmountOrZero(s, r, "KWOTA_WALUTA") : core::Decimal()},
            {"KURS", currencies ? AmountOrZero(s, r, "KURS") : core::Decimal()},
            {"SYM_WAL", currencies ? textLedger(s, r, "SYM_WAL") : QString()},
            {"TYP_FK", textLedger(s, r, "TYP_FK")},
            {"NR_DOWODU", cut("NR_DOWODU")},
            {"NUMFAK", cut("NUMFAK")},
            {"NUMPOFAK", cut("NUMPOFAK")},
            {"NR_DOK", cut("NR_DOK")},
            {"ZLECENIE", cut("ZLECENIE")},
            {"DATA", DateOrZero(s, r, "DATA")},
            {"DATA_FAKTURY", DateOrZero(s, r, "DATA_FAKTURY")},
            {"DATA_WPLYWU", DateOrZero(s, r, "DATA_WPLYWU")},
            {"DATA_FAKOR", DateOrZero(s, r, "DATA_FAKOR")},
            {"DATA_ZAPL", DateOrZero(s, r, "DATA_ZAPL")},
            {"TERM_ZAPL", DateOrZero(s, r, "TERM_ZAPL")},
            {"DATA_WPISU", QDateTime(DateOrZero(s, r, "DATA_WPISU"), QTime(0, 0))},
            {"TRESC", textLedger(s, r, "TRESC")},
            {"KOMPENSATA", textLedger(s, r, "KOMPENSATA")},
            {"KOD", integerLedger(s, r, "KOD")},
            {"LP_DZIENNIK", integerLedger(s, r, "LP_DZIENNIK")},
            {"RODZ_REK", integerLedger(s, r, "RODZ_REK")},
            {"KOMPUTER", integerLedger(s, r, "KOMPUTER")},
            {"OPERATOR", textLedger(s, r, "OPERATOR").left(4)},
            {"KOL_REJ", integerLedger(s, r, "KOL_REJ")},
            {"NR_PACZKI", 0},
            {"WSK", integerLedger(s, r, "WSK")},
            {"ROBR", integerLedger(s, r, "ROBR")},
            {"SYMBOL_DOK", textLedger(s, r, "SYMBOL_DOK")},
            {"KSIEGOWANE", textLedger(s, r, "KSIEGOWANE")},
            {"RO_KO", QString()}};
}

} // namespace

// Two steps: the number goes through the general table, then 10 to 16 are adjusted by side. Column
// 5 becomes 1000 on either side. Column 10 becomes 910 for purchases and 916 for sales, 12 becomes
// 912 for purchases but stays 12 for sales. The table holds no key or result from 10 to 16, so
// those numbers reach the second step unchanged.
int RegisterColumn(int kolrej, RegisterSide side) {
    const int general = generalColumns().value(kolrej, kolrej);
    if (side == RegisterSide::Purchase && general >= 10 && general <= 16) return 900 + general;
    if (side == RegisterSide::Sales && general == 10) return 916;
    return general;
}

// Folder and file name shorten the year differently, to two digits and to one. With the active
// month "032004", month 3 gives "DANE_03.04\FK034.DBF".
QString LedgerFileOfMonth(int month) {
    const QString year = activeYearLedger();
    return QStringLiteral("DANE_") + twoDigits(month) + u'.' + year.right(2) + QStringLiteral("\\FK") +
           twoDigits(month) + year.right(1) + QStringLiteral(".DBF");
}

// Replaces one month of the ledger. The result is true when there is no source to take over, and
// false when the year table or the source cannot be prepared; otherwise it is what WriteOnce
// answers.
bool TakeOverLedgerMonth(TakeOver& t, int month) {
    const QString year = activeYearLedger();
    const QString period = year + u'.' + twoDigits(month);
    t.CurrentPeriod = period;
    // FinancialYearOf takes month then year, as "032004", unlike the period "2004.03". A month
    // below 1 cannot be put in that form, so the active month decides the financial year instead.
    t.LedgerYear = month < 1 ? core::FinancialYearOf(core::g().ActiveMonth)
                             : core::FinancialYearOf(twoDigits(month) + year);
    const bool paradox = t.Source == SourceKind::Paradox;
    const QString relative =
        paradox ? t.MonthFolder(month) + QStringLiteral("\\FK_OBR.DB") : LedgerFileOfMonth(month);
    if (!t.RequireSource(relative)) return true;

    QString ledgerYear;
    try {
        // Only std::invalid_argument is turned into a failed result here; another exception leaves
        // the function.
        ledgerYear = EnsureYearTables(t, t.LedgerYear, {QStringLiteral("FK_")});
    } catch (const std::invalid_argument&) {
        t.WriteFailed = true;
        return false;
    }
    LocalTable source;
    const QStringList needed = paradox ? QStringList{"REJ", "KONTO", "KWOTA_WN", "KWOTA_MA", "NUMFAK"}
                                       : QStringList{"NR_PK", "KONTO", "KWOTA_WN", "KWOTA_MA", "NUMFAK"};
    // The source is opened and its columns are checked before WriteOnce starts, so a source that
    // cannot be used leaves the month's existing rows in place.
    if (!t.OpenSourceTableWithColumns(relative, paradox ? QStringLiteral("REJ") : QStringLiteral("NR_PK"),
                                      needed, source)) {
        t.WriteFailed = true;
        return false;
    }
    const QString table = QStringLiteral("FK_") + ledgerYear;
    // NR_PACZKI2 gets its 0 in the statement text itself, which is why neither mapping binds it.
    const QString insertText = InsertSql(table, ledgerColumns(), {{"NR_PACZKI2", "0"}});
    core::TdmBazaFB& dm = t.dm();
    return WriteOnce(
        t,
        [&](fb::Database& db, fb::Transaction& tr) {
            // The month is checked before its rows are deleted. The delete covers the whole ROKMC,
            // so taking the same month over again replaces its lines and does not double them.
            core::EnsureMonthOpen(db, tr, period);
            fb::execute(db, tr,
                        QStringLiteral("Delete from ") + table + QStringLiteral(" where ROKMC=:ROKMC"),
                        {{"ROKMC", period}});
            fb::Query insert(db, tr);
            insert.setSql(insertText);
            insert.prepare();
            fb::Query kind(db, tr);
            kind.setSql(QStringLiteral("Select REJ,TYP from Rejestry where REJ=:REJ"));
            kind.prepare();
            // Starting side for dBase rows until a register is found in Rejestry: "Z" means
            // purchase, and another value means sales.
            RegisterSide side =
                core::g().RegisterKind == QStringLiteral("Z") ? RegisterSide::Purchase : RegisterSide::Sales;
            int lastRegister = -1;
            const int total = source.rowCount();
            for (int r = 0; r < total; ++r) {
                if (t.Progress)
                    t.Progress(paradox ? TakeOver::AsRead(source, r, QStringLiteral("KLUCZ"))
                                       : QString::number(r + 1),
                               r + 1, total);
                fb::Params values;
                if (paradox) {
                    values = paradoxLine(source, r, period);
                } else {
                    const int reg = integerLedger(source, r, QStringLiteral("NR_PK"));
                    // Looks the register up only when it differs from the previous row's, so a run
                    // of rows with the same NR_PK costs one query.
                    if (reg != lastRegister) {
                        lastRegister = reg;
                        kind.setParam(QStringLiteral("REJ"), reg);
                        kind.open();
                        // A register not found keeps the kind of the previous one.
                        if (!kind.eof()) {
                            // A TYP containing "Z" anywhere counts as purchase. The result also
                            // goes into the global RegisterKind, which a later call reads as its
                            // starting side.
                            side = kind.field(1).toString().contains(u'Z') ? RegisterSide::Purchase
                                                                           : RegisterSide::Sales;
                            core::g().RegisterKind =
                                side == RegisterSide::Purchase ? QStringLiteral("Z") : QStringLiteral("S");
                        }
                        kind.close();
                    }
                    values = dbaseLine(t, source, r, period, side);
                }
                // Taken from the bound values, so the number passed on with the row is the one
                // being written, after cutting and conversion.
                QString numfak;
                for (const auto& [name, value] : values)
                    if (name == QStringLiteral("NUMFAK")) numfak = value.toString();
                ExecuteRow(insert, values, QString(), QStringLiteral("\nNFA:") + numfak);
            }
        },
        [&dm](const QString& textLedger) { dm.ShowText(textLedger); });
}

// Replaces the whole FKMIES table of the financial year, not one month. The calendar year names
// the source file and fills in missing row years, while the financial year picks the target table.
// Rows are first gathered in memory, because the opening and turnover amounts of a month come from
// separate source rows but go into one target row.
bool TakeOverMonthlyBalances(TakeOver& t) {
    const QString calendarYear = activeYearLedger();
    const QString fiscalYear = core::FinancialYearOf(core::g().ActiveMonth);
    const bool paradox = t.Source == SourceKind::Paradox;
    // For 2004 this is "ROK2004\FKMIES.DB" from Paradox and "FKMIES04.DBF" from dBase.
    const QString relative = paradox
                                 ? QStringLiteral("ROK") + calendarYear + QStringLiteral("\\FKMIES.DB")
                                 : QStringLiteral("FKMIES") + calendarYear.right(2) + QStringLiteral(".DBF");
    if (!t.SourceExists(relative)) return true;
    QString year;
    try {
        year = EnsureYearTables(t, fiscalYear, {QStringLiteral("FKMIES")});
    } catch (const std::invalid_argument&) {
        t.WriteFailed = true;
        return false;
    }
    LocalTable source;
    if (!t.OpenSourceTableWithColumns(relative, QStringLiteral("KONTO,MC,ROBR"),
                                      {"KONTO", "MC", "ROBR", "KWOTA_WN", "KWOTA_MA"}, source)) {
        t.WriteFailed = true;
        return false;
    }

    // One target row: wn0 and ma0 come from the source row with ROBR 0, wn and ma from a row with
    // another ROBR. A rok of 0 means the source gave no year.
    struct Pairs {
        core::Decimal wn0, ma0, wn, ma;
        int rok = 0;
    };
    struct Account {
        QString konto; // as read
        // Keyed by month number, so an account's months are written in ascending order whatever
        // order they were read in.
        std::map<int, Pairs> months;
    };
    // Accounts in reading order, compared after trimming; within a month the
    // last row of each kind counts.
    std::vector<Account> accounts;
    for (int r = 0; r < source.rowCount(); ++r) {
        const QString konto = TakeOver::AsRead(source, r, QStringLiteral("KONTO"));
        // Only the last account is compared, so the rows of an account must stand together; if it
        // came back later, it would start a second entry and be inserted twice for the same month.
        if (accounts.empty() || accounts.back().konto.trimmed() != konto.trimmed())
            accounts.push_back({konto, {}});
        // Creates the month on first sight and finds it again for the other kind of row. The
        // reference is used only within this pass, since a later push_back may move the accounts.
        Pairs& p = accounts.back().months[integerLedger(source, r, QStringLiteral("MC"))];
        const core::Decimal wn = AmountOrZero(source, r, QStringLiteral("KWOTA_WN"));
        const core::Decimal ma = AmountOrZero(source, r, QStringLiteral("KWOTA_MA"));
        if (integerLedger(source, r, QStringLiteral("ROBR")) == 0) {
            p.wn0 = wn;
            p.ma0 = ma;
        } else {
            p.wn = wn;
            p.ma = ma;
        }
        if (paradox && source.hasColumn(QStringLiteral("ROK")))
            p.rok = integerLedger(source, r, QStringLiteral("ROK"));
    }

    const QString table = QStringLiteral("FKMIES") + year;
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        // The delete empties the table, so each month present in it must be open first, not just
        // the months about to be written.
        EnsureMonthsOpen(db, tr, QStringLiteral("Select distinct ROKMC from ") + table);
        fb::execute(db, tr, QStringLiteral("Delete from ") + table);
        fb::Query insert(db, tr);
        insert.setSql(
            QStringLiteral("INSERT INTO ") + table +
            QStringLiteral("(KONTO,NAZWA,ROKMC,KWOTA_WN0,KWOTA_MA0,KWOTA_WN,KWOTA_MA,K_SYNT,TYP) VALUES "
                           "(:KONTO,:NAZWA,:ROKMC,:KWOTA_WN0,:KWOTA_MA0,:KWOTA_WN,:KWOTA_MA,:K_SYNT,:TYP)"));
        insert.prepare();
        int done = 0;
        for (const Account& a : accounts) {
            // The lookup uses the trimmed code and leaves its result in shared state, so
            // AccountInfo must be read right after it, before the next account is looked up. The
            // row itself is inserted with the code as read.
            core::LookUpAccount(a.konto.trimmed());
            // An account of neither the chart nor the contractors: no name,
            // kind "B", its first three characters as the synthetic account.
            const core::TDaneOkoncie& info = core::AccountInfo();
            const QString name = info.Nazwa.left(50);
            const QString synt = info.KSynt;
            const QString kind = info.Typ.trimmed().isEmpty() ? QStringLiteral("B") : info.Typ;
            for (const auto& [mc, p] : a.months) {
                ++done;
                if (t.Progress) t.Progress(a.konto.trimmed(), done, source.rowCount());
                // A year from the source wins over the calendar year: rok 2003 with month 12 gives
                // "2003.12", while rok 0 under 2004 gives "2004.12".
                const QString rowYear = p.rok != 0 ? QString::number(p.rok) : calendarYear;
                const QString period = rowYear + u'.' + twoDigits(mc);
                // The source may bring a month that the table did not hold before, which the check
                // ahead of the delete could not cover.
                core::EnsureMonthOpen(db, tr, period);
                ExecuteRow(insert,
                           {{"KONTO", a.konto},
                            {"NAZWA", name},
                            {"ROKMC", period},
                            {"KWOTA_WN0", p.wn0},
                            {"KWOTA_MA0", p.ma0},
                            {"KWOTA_WN", p.wn},
                            {"KWOTA_MA", p.ma},
                            {"K_SYNT", synt},
                            {"TYP", kind}},
                           QString());
            }
        }
    });
}

} // namespace takeover
