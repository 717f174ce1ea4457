/*
 * Takes over settlement items (payments on invoices) from the older program's dBase or Paradox
 * tables into ZAPLATY, and can later fill in their routes from the Paradox table. A full run
 * chooses the source table, deletes the target rows it is about to replace, maps each source row
 * through the builder for its format and inserts it, all in one write. The two builders produce
 * the same set of columns, so the insert loop does not care which format it reads. Months are
 * checked both for the rows being deleted and for those coming in. The route step works only on
 * items already present whose route is still 0, so it belongs after a Paradox load, which writes 0
 * there.
 */
#include "takeover/items/Payments.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"
#include "takeover/window/Packages.h"
#include "takeover/window/TakeOver.h"
#include "takeover/window/Writing.h"

#include <QSet>

namespace takeover {

namespace {

using core::LocalTable;

// The insert's column list. Each name must have a value in both dbaseRow and paradoxRow, either
// directly or through unsettledMarks, so a new column means a change to both builders. The order
// here differs from the order of the values (STATUS stands before TRASA here, after it there), so
// the names are what tie the two together.
const QStringList& columnsPayments() {
    static const QStringList c{"ROKMC",        "NR_PACZKI",
                               "NR_PACZKI2",   "REJ",
                               "KOD",          "KOD2",
                               "ROBR",         "NUMFAK",
                               "NUMPOFAK",     "NR_NOTY",
                               "DATA_FAKTURY", "DATA_WPLYWU",
                               "DATA_DWP",     "DATA_WPISU",
                               "TERM_ZAPL",    "WARTOSC",
                               "NETTO",        "PODATEK",
                               "ZAPLATA",      "DATA_ZAPL",
                               "DOW_ZAPL",     "TRESC",
                               "KOMPUTER",     "OPERATOR",
                               "JAKPLACI",     "FV",
                               "NR_KASY",      "FANO",
                               "WSK_RATA",     "KOMP_ZAPL",
                               "KONTO",        "KURS",
                               "WART_WALUTA",  "ZAPLATA_WALUTA",
                               "KURS_ZAPLATA", "ROZNICA_KURS",
                               "SYM_WAL",      "STATUS",
                               "NPRZEL",       "DO_KASY",
                               "D_KASY",       "DO_PRZEL",
                               "D_PRZEL",      "DRUK_PRZEL",
                               "TRASA",        "IMPORTMK"};
    return c;
}

int globalInteger(const QString& key) {
    return static_cast<int>(core::ParamStore().ReadInteger(key, 0, core::ScopeGlobal));
}

// The configured choice of the date from which a payment term is counted, one for each kind of
// invoice. In of(), fv 6 takes precedence over the side; otherwise side 2 uses the sales setting
// and any other side the purchase one. The number returned has a meaning only together with the
// side, see PaymentDueDate.
struct Bases {
    int sales = 0, purchase = 0, rr = 0;
    int of(int fv, int side) const { return fv == 6 ? rr : (side == 2 ? sales : purchase); }
};

// A taken-over item is in no transfer and no cash list yet; "X" offers it to the cash.
fb::Params unsettledMarks() {
    return {{"STATUS", QString()},        {"NPRZEL", QString()},   {"DO_KASY", QStringLiteral("X")},
            {"D_KASY", core::ZeroDate()}, {"DO_PRZEL", QString()}, {"D_PRZEL", core::ZeroDate()},
            {"DRUK_PRZEL", QString()},    {"IMPORTMK", QString()}};
}

QString textPayments(const LocalTable& s, int r, const QString& c) {
    return TakeOver::AsRead(s, r, c);
}

int integerPayments(const LocalTable& s, int r, const QString& c) {
    return static_cast<int>(s.integer(r, c));
}

// A date of a settlement row; an unreadable one stops the run.
QDate date(const LocalTable& s, int r, const QString& c, const QString& numfak) {
    // A missing column is accepted as the zero date, and so is an empty or invalid value that
    // could still be read. Only a value that yields no date at all raises RowRefused, with the
    // contractor code, the invoice number and the column in the message so that the row can be
    // found in the source.
    if (!s.hasColumn(c)) return core::ZeroDate();
    const auto d = s.date(r, c);
    if (!d)
        throw RowRefused(QStringLiteral("BLAD->ZAPLATY\nKOD:") +
                         textPayments(s, r, QStringLiteral("KOD")).trimmed() + QStringLiteral(" Fa:") +
                         numfak + QStringLiteral("\nBłędna data w polu ") + c);
    return d->isValid() ? *d : core::ZeroDate();
}

// Maps one row of a dBase table. The date columns there change their meaning with the side: for
// side 1, DATADWP holds the invoice date and DATA the receipt date, for other sides the reverse.
// With side 1, DATA 5 March and DATADWP 28 February, the item gets invoice date 28 February,
// receipt date 5 March and the period of February.
fb::Params dbaseRow(const TakeOver& t, const LocalTable& s, int r, PaymentsMode mode, const Bases& bases) {
    // Trimmed for the error messages of date() only; the stored NUMFAK is taken from the raw field
    // further down.
    const QString numfak = textPayments(s, r, QStringLiteral("NUMFAK")).trimmed();
    const int side = integerPayments(s, r, QStringLiteral("ROBR"));
    const int fv = integerPayments(s, r, QStringLiteral("FV"));
    const QDate data = date(s, r, QStringLiteral("DATA"), numfak);
    const QDate dataDwp = date(s, r, QStringLiteral("DATADWP"), numfak);
    // For side 1 the DATADWP value is already used as the invoice date, so DATA_DWP is filled from
    // DATAZKP instead, or from DATA when that column is missing or empty.
    QDate mappedDwp = dataDwp;
    if (side == 1) {
        const QDate receipt = s.hasColumn(QStringLiteral("DATAZKP"))
                                  ? date(s, r, QStringLiteral("DATAZKP"), numfak)
                                  : core::ZeroDate();
        mappedDwp = receipt != core::ZeroDate() ? receipt : data;
    }
    // A due date written in the row wins over the computed one. The term in days counts only when
    // DTER_ZAP is missing or empty.
    QDate due;
    const QDate explicitDue = s.hasColumn(QStringLiteral("DTER_ZAP"))
                                  ? date(s, r, QStringLiteral("DTER_ZAP"), numfak)
                                  : core::ZeroDate();
    if (explicitDue != core::ZeroDate())
        due = explicitDue;
    else
        due = PaymentDueDate(side, bases.of(fv, side), integerPayments(s, r, QStringLiteral("TERM_ZAP")),
                             data, dataDwp, mappedDwp);
    // The second number falls back to the DWP field when NUMPOFAK is blank. The trim comes before
    // the test, so a field of spaces counts as blank too.
    QString second = t.ConvertDosText(s, r, QStringLiteral("NUMPOFAK")).trimmed();
    if (second.isEmpty()) second = t.ConvertDosText(s, r, QStringLiteral("DWP")).trimmed();
    const core::Decimal gross = AmountOrZero(s, r, QStringLiteral("Wartosc"));
    const core::Decimal net = AmountOrZero(s, r, QStringLiteral("Netto"));
    const QDate invoiceDate = side == 1 ? dataDwp : data;
    return fb::Params{{"ROKMC", PeriodOf(invoiceDate)},
                      {"NR_PACZKI", 0},
                      {"NR_PACZKI2", 0},
                      {"REJ", PaymentRegister(textPayments(s, r, QStringLiteral("REJ")))},
                      {"KOD", integerPayments(s, r, QStringLiteral("KOD"))},
                      {"KOD2", integerPayments(s, r, QStringLiteral("KOD2"))},
                      {"ROBR", side},
                      {"NUMFAK", t.ConvertDosText(s.raw(r, QStringLiteral("NUMFAK")).left(20))},
                      {"NUMPOFAK", second},
                      {"NR_NOTY", textPayments(s, r, QStringLiteral("NR_NOTY"))},
                      {"DATA_FAKTURY", invoiceDate},
                      {"DATA_WPLYWU", side == 1 ? data : dataDwp},
                      {"DATA_DWP", mappedDwp},
                      {"DATA_WPISU", QDateTime(core::ZeroDate(), QTime(0, 0))},
                      {"TERM_ZAPL", due},
                      {"WARTOSC", gross},
                      {"NETTO", net},
                      {"PODATEK", Difference(gross, net)},
                      {"ZAPLATA", AmountOrZero(s, r, QStringLiteral("Zaplata"))},
                      {"DATA_ZAPL", date(s, r, QStringLiteral("DATA_ZAPL"), numfak)},
                      {"DOW_ZAPL", textPayments(s, r, QStringLiteral("DOW_ZAPL"))},
                      {"TRESC", QString()},
                      {"KOMPUTER", integerPayments(s, r, QStringLiteral("KOMPUTER"))},
                      {"OPERATOR", textPayments(s, r, QStringLiteral("OPERATOR"))},
                      {"JAKPLACI", integerPayments(s, r, QStringLiteral("JAKPLACI"))},
                      {"FV", fv},
                      {"NR_KASY", integerPayments(s, r, QStringLiteral("NR_KASY"))},
                      {"FANO", integerPayments(s, r, QStringLiteral("FANO"))},
                      {"WSK_RATA", integerPayments(s, r, QStringLiteral("RATA"))},
                      {"KOMP_ZAPL", mode == PaymentsMode::Archive ? 500 : 0},
                      {"KONTO", QString()},
                      {"KURS", 0},
                      {"WART_WALUTA", 0},
                      {"ZAPLATA_WALUTA", 0},
                      {"KURS_ZAPLATA", 0},
                      {"ROZNICA_KURS", 0},
                      {"SYM_WAL", QString()},
                      {"TRASA", integerPayments(s, r, QStringLiteral("TRASA"))}} +
           unsettledMarks();
}

// Maps one row of a Paradox table, whose columns already carry the target's names and meanings:
// dates are not swapped by side, the tax is read instead of computed as gross less net, and REJ is
// taken as a number without going through PaymentRegister. The side decides only the period, which
// follows the receipt date for side 1 and the invoice date otherwise.
fb::Params paradoxRow(const LocalTable& s, int r) {
    const int side = integerPayments(s, r, QStringLiteral("ROBR"));
    const QDate invoiceDate = DateOrZero(s, r, QStringLiteral("DATA_FAKTURY"));
    const QDate receiptDate = DateOrZero(s, r, QStringLiteral("DATA_WPLYWU"));
    // A table without the column gives the invoice date; an empty cell the zero date.
    const QDate due = s.hasColumn(QStringLiteral("TERM_ZAPL")) ? DateOrZero(s, r, QStringLiteral("TERM_ZAPL"))
                                                               : invoiceDate;
    // WART_WALUTA stands for the whole group of currency columns: without it the amounts and rates
    // become zero and SYM_WAL empty, and none of the group is read.
    const bool currencies = s.hasColumn(QStringLiteral("WART_WALUTA"));
    const auto currency = [&](const char* c) {
        return currencies ? AmountOrZero(s, r, QString::fromLatin1(c)) : core::Decimal();
    };
    // Unlike date(), an unreadable entry date does not stop the run here; it becomes the zero date
    // like an empty one.
    const auto entry = s.date(r, QStringLiteral("DATA_WPISU"));
    return fb::Params{
               {"ROKMC", PeriodOf(side == 1 ? receiptDate : invoiceDate)},
               {"NR_PACZKI", 0},
               {"NR_PACZKI2", 0},
               {"REJ", integerPayments(s, r, QStringLiteral("REJ"))},
               {"KOD", integerPayments(s, r, QStringLiteral("KOD"))},
               {"KOD2",
                s.hasColumn(QStringLiteral("KOD2")) ? integerPayments(s, r, QStringLiteral("KOD2")) : 0},
               {"ROBR", side},
               {"NUMFAK", textPayments(s, r, QStringLiteral("NUMFAK")).left(20)},
               {"NUMPOFAK", textPayments(s, r, QStringLiteral("NUMPOFAK")).left(20)},
               {"NR_NOTY", textPayments(s, r, QStringLiteral("NR_NOTY")).left(20)},
               {"DATA_FAKTURY", invoiceDate},
               {"DATA_WPLYWU", receiptDate},
               {"DATA_DWP", receiptDate},
               {"DATA_WPISU", QDateTime(entry && entry->isValid() ? *entry : core::ZeroDate(), QTime(0, 0))},
               {"TERM_ZAPL", due},
               {"WARTOSC", AmountOrZero(s, r, QStringLiteral("Wartosc"))},
               {"NETTO", AmountOrZero(s, r, QStringLiteral("Netto"))},
               {"PODATEK", AmountOrZero(s, r, QStringLiteral("Podatek"))},
               {"ZAPLATA", AmountOrZero(s, r, QStringLiteral("Zaplata"))},
               {"DATA_ZAPL", DateOrZero(s, r, QStringLiteral("DATA_ZAPL"))},
               {"DOW_ZAPL", textPayments(s, r, QStringLiteral("DOW_ZAPL"))},
               {"TRESC", textPayments(s, r, QStringLiteral("TRESC"))},
               {"KOMPUTER", integerPayments(s, r, QStringLiteral("KOMPUTER"))},
               {"OPERATOR", textPayments(s, r, QStringLiteral("OPERATOR")).left(4)},
               {"JAKPLACI", integerPayments(s, r, QStringLiteral("JAKPLACI"))},
               {"FV", integerPayments(s, r, QStringLiteral("FV"))},
               {"NR_KASY", integerPayments(s, r, QStringLiteral("NR_KASY"))},
               {"FANO", integerPayments(s, r, QStringLiteral("FANO"))},
               {"WSK_RATA", integerPayments(s, r, QStringLiteral("WSK_RATA"))},
               {"KOMP_ZAPL", integerPayments(s, r, QStringLiteral("KOMP_ZAPL"))},
               {"KONTO", textPayments(s, r, QStringLiteral("KONTO"))},
               {"KURS", currency("KURS")},
               {"WART_WALUTA", currency("WART_WALUTA")},
               {"ZAPLATA_WALUTA", currency("ZAPLATA_WALUTA")},
               {"KURS_ZAPLATA", currency("KURS_ZAPLATA")},
               {"ROZNICA_KURS", currency("ROZNICA_KURS")},
               {"SYM_WAL", currencies ? textPayments(s, r, QStringLiteral("SYM_WAL")) : QString()},
               {"TRASA", 0}} +
           unsettledMarks();
}

} // namespace

// Turns the register text into a number. Text that does not start with an ASCII digit, or is not a
// whole number that fits an int, gives 0: "A1", "-5" and "7a" all do. Where the installation
// offsets old registers, 100 is added to the result, including that 0, so "7" becomes 107 and a
// blank becomes 100.
int PaymentRegister(const QString& rej) {
    const QString trimmed = rej.trimmed();
    int reg = 0;
    if (!trimmed.isEmpty() && trimmed.at(0).isDigit() && trimmed.at(0).unicode() < 128) {
        bool ok = false;
        reg = trimmed.toInt(&ok);
        if (!ok) reg = 0;
    }
    return core::OffsetsLegacyRegisterNumbers() ? reg + 100 : reg;
}

// Adds the term to the date selected by the basis. The same basis number means different dates on
// the two sides: 0 is dataDwp for side 1 but data for the others, which in both cases is the
// invoice date as dbaseRow maps it. For side 1, basis 2, 14 days and a mapped date of 5 March the
// result is 19 March. A basis outside the listed cases gives the zero date, and basis 2 is listed
// for side 1 only.
QDate PaymentDueDate(int side, int basis, int days, const QDate& data, const QDate& dataDwp,
                     const QDate& mappedDataDwp) {
    if (side == 1) {
        switch (basis) {
        case 0:
            return dataDwp.addDays(days);
        case 1:
            return data.addDays(days);
        case 2:
            return mappedDataDwp.addDays(days);
        default:
            return core::ZeroDate();
        }
    }
    switch (basis) {
    case 0:
        return data.addDays(days);
    case 1:
        return dataDwp.addDays(days);
    default:
        return core::ZeroDate();
    }
}

bool TakeOverPayments(TakeOver& t, PaymentsMode mode) {
    // Read once before the rows, so that one run counts every term by the same settings.
    const Bases bases{globalInteger(QStringLiteral("TermZaplSprzedaz")),
                      globalInteger(QStringLiteral("TermZaplZakup")),
                      globalInteger(QStringLiteral("TermZaplZakupRR"))};
    const bool paradox = t.Source == SourceKind::Paradox;
    // Archive items are taken over from dBase only; for Paradox the request counts as done and
    // nothing is touched.
    if (paradox && mode == PaymentsMode::Archive) return true;
    QString archiveYear;
    QString relative;
    if (mode == PaymentsMode::Archive) {
        // Proposes the year held in characters three to six of the active month. Cancelling
        // answers true, so it does not count as a failure, while a badly typed year answers false.
        const std::optional<QString> typed = core::interaction().inputBox(
            QStringLiteral("Z którego roku doczytać archiwalne zapłaty ?"),
            t.FolderText + QStringLiteral("\\ZAPLATY\\AZAPL??.dbf"), core::g().ActiveMonth.mid(2, 4));
        if (!typed) return true;
        archiveYear = typed->trimmed();
        // Exactly four ASCII digits are required, because the year goes both into the source name
        // and into the delete condition. Typing 2023 reads AZAPL23.dbf and replaces the archive
        // items whose ROKMC starts with 2023.
        bool year = archiveYear.size() == 4;
        for (const QChar c : archiveYear)
            year = year && c.isDigit() && c.unicode() < 128;
        if (!year) {
            core::interaction().message(QStringLiteral("Błędny rok ") + archiveYear);
            return false;
        }
        relative = QStringLiteral("ZAPLATY\\AZAPL") + archiveYear.mid(2, 2) + QStringLiteral(".dbf");
    } else {
        relative = paradox ? QStringLiteral("DANE\\ZAPLATY.DB") : QStringLiteral("ZAPLATY.DBF");
    }
    LocalTable source;
    if (!t.OpenSourceTableWithColumns(
            relative, QString(),
            paradox ? QStringList{"KOD", "ROBR", "NUMFAK", "DATA_FAKTURY", "DATA_WPLYWU"}
                    : QStringList{"KOD", "ROBR", "NUMFAK", "DATA", "DATADWP"},
            source)) {
        t.WriteFailed = true;
        return false;
    }

    // The two modes replace separate sets of rows: a current run clears everything with WSK_ARCH
    // 0, whatever its year, and an archive run only the rows marked 9 of the chosen year. Neither
    // removes what the other keeps.
    const QString deleteWhere =
        mode == PaymentsMode::Archive
            ? QStringLiteral(" WHERE WSK_ARCH=9 AND SUBSTRING(ROKMC FROM 1 FOR 4)=:ROK")
            : QStringLiteral(" WHERE WSK_ARCH=0");
    const fb::Params deleteParams =
        mode == PaymentsMode::Archive ? fb::Params{{"ROK", archiveYear}} : fb::Params{};
    const bool written = WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        // Has to run before the delete, since the query finds the months through the very rows
        // that are about to go.
        EnsureMonthsOpen(db, tr, QStringLiteral("Select distinct ROKMC from ZAPLATY") + deleteWhere,
                         deleteParams);
        fb::execute(db, tr, QStringLiteral("Delete from ZAPLATY") + deleteWhere, deleteParams);
        fb::Query insert(db, tr);
        // KAUCJA is given its 0 here, apart from the column list, so the row builders supply no
        // value for it.
        insert.setSql(InsertSql(QStringLiteral("ZAPLATY"), columnsPayments(), {{"KAUCJA", "0"}}));
        insert.prepare();
        QSet<QString> checked;
        const int total = source.rowCount();
        for (int r = 0; r < total; ++r) {
            const QString kod = TakeOver::AsRead(source, r, QStringLiteral("KOD")).trimmed();
            const QString numfak = TakeOver::AsRead(source, r, QStringLiteral("NUMFAK")).trimmed();
            if (t.Progress)
                t.Progress(QString::number(r + 1) + QStringLiteral("  ") + kod + u' ' + numfak, r + 1, total);
            const fb::Params values = paradox ? paradoxRow(source, r) : dbaseRow(t, source, r, mode, bases);
            // Relies on both builders putting ROKMC first in their list; moving it would make the
            // month check below look at another value.
            const QString period = values.front().second.toString();
            // Each period is checked once per run, ahead of its first insert. This covers months
            // that appear only in the source, which the check before the delete could not see.
            if (!checked.contains(period)) {
                core::EnsureMonthOpen(db, tr, period);
                checked.insert(period);
            }
            ExecuteRow(insert, values,
                       QStringLiteral("BLAD->ZAPLATY\nKOD:") + kod + QStringLiteral(" Fa:") + numfak + u'\n');
        }
        // Every row carrying the archive marker, of this and earlier archive runs.
        if (mode == PaymentsMode::Archive)
            fb::execute(db, tr, QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH=9 WHERE KOMP_ZAPL=500"));
    });
    if (!written) return false;
    // The invoice groups are worked out only after a successful write and only for a dBase source;
    // the procedure's result then becomes the result of the whole step.
    if (!paradox) return RunPackageProcedure(t, package::InvoiceGroups, 0);
    return true;
}

// Fills the route of items already in ZAPLATY from the Paradox table, matching on invoice number,
// contractor code and invoice date. Refusing the question answers false, as does a source that
// could not be opened. It inserts nothing: a source row without a matching item has no effect.
bool TakeOverSettlementRoutes(TakeOver& t) {
    t.WriteFailed = false;
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć doczytywanie ?"))) return false;
    LocalTable s;
    if (!t.OpenSourceTableWithColumns(QStringLiteral("DANE\\ZAPLATY.DB"), {},
                                      {QStringLiteral("KOD"), QStringLiteral("NUMFAK"),
                                       QStringLiteral("DATA_FAKTURY"), QStringLiteral("TRASA")},
                                      s))
        return false;
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        fb::Query update(db, tr);
        // The condition TRASA=0 also settles duplicates in the source: the first row with a route
        // sets it, and a later one with the same key no longer matches. It makes a repeated run
        // harmless to routes already set as well.
        update.setSql(
            QStringLiteral("UPDATE ZAPLATY SET TRASA=:TRASA,AKWIZYTOR=:AKWIZYTOR "
                           "WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND TRASA=0"));
        update.prepare();
        for (int r = 0; r < s.rowCount(); ++r) {
            const QString kod = QString::number(s.integer(r, QStringLiteral("KOD")));
            // Kept untrimmed for the match, because paradoxRow stores the number without trimming
            // it; only the progress and error texts use the trimmed form.
            const QString numfak = TakeOver::AsRead(s, r, QStringLiteral("NUMFAK"));
            if (t.Progress)
                t.Progress(QString::number(r + 1) + QStringLiteral("  ") + kod + u' ' + numfak.trimmed(),
                           r + 1, s.rowCount());
            const qint64 route = s.integer(r, QStringLiteral("TRASA"));
            // Items that already have a route keep it; a row without one changes nothing.
            if (route == 0) continue;
            ExecuteRow(update,
                       {{QStringLiteral("TRASA"), route},
                        {QStringLiteral("AKWIZYTOR"), QString::number(route)},
                        {QStringLiteral("NUMFAK"), numfak},
                        {QStringLiteral("KOD"), s.integer(r, QStringLiteral("KOD"))},
                        {QStringLiteral("DATA_FAKTURY"), DateOrZero(s, r, QStringLiteral("DATA_FAKTURY"))}},
                       QStringLiteral("BLAD->ZAPLATY\nKOD:") + kod + QStringLiteral(" Fa:") +
                           numfak.trimmed() + u'\n');
        }
    });
}

} // namespace takeover
