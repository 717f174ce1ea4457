/*
 * Writes a booking order held in work lines to the year's FK_ table, and copies last month's
 * orders back into work lines. SaveBookingOrder() asks the user and runs WriteBookingOrder()
 * inside core::Save, which may call it again after a conflict; an attempt draws the number, takes
 * the next register position and writes the lines, their month balances and settlement rows. Lines
 * entering TWorkLines through append() or replace() are cut to the column widths first. Period,
 * month and year follow the active month, not today's date.
 */
#include "ledger/BookingOrder.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace ledger {

namespace {

// Shared by the table definition and FitToColumns(), so the cut matches the width of the fields.
constexpr int kNumberLength = 33;

using namespace schema;

void add(TDefinicjaTabeli& t, std::initializer_list<const char*> names, quint8 type, quint16 size = 0) {
    for (const char* n : names)
        t.AddField(QString::fromLatin1(n), type, size, 0);
}

void cut(QString& s, int width) {
    if (s.size() > width) s.truncate(width);
}

// The month and year of the active month as numbers.
int activeMonthNumber() {
    // The active month is held as MMYYYY: 032024 gives month 3 here and year 2024 below.
    return core::g().ActiveMonth.left(2).toInt();
}
int activeCalendarYear() {
    return core::g().ActiveMonth.mid(2, 4).toInt();
}

// An invalid date goes to the database as ZeroDate() instead of a null.
fb::Value dateOrNone(const QDate& d) {
    return d.isValid() ? fb::Value(d) : fb::Value(core::ZeroDate());
}

// A database error of a line's write: a conflict is thrown on so that the
// whole save is repeated; anything else fails the save.
bool isRetried(const fb::Error& e) {
    return e.isUpdateConflict() || e.isLockTimeout();
}

} // namespace

// The string widths have to match the cuts in FitToColumns(): 3, 40, 6, 10 and 7 stand in both
// places, while the account and description widths come from the caller here and from the settings
// there.
schema::TDefinicjaTabeli TempWprPkDefinition(int accountLength, int descriptionWidth) {
    using namespace schema;
    const auto account = static_cast<quint16>(accountLength);
    TDefinicjaTabeli t;
    add(t, {"NR_PK", "REJ", "LP_REJ"}, ftInteger);
    add(t, {"KONTO"}, ftString, account);
    add(t, {"KWOTA_WN", "KWOTA_MA"}, ftCurrency);
    add(t, {"KONTO_WN", "KONTO_MA"}, ftString, account);
    add(t, {"KWOTA"}, ftCurrency);
    add(t, {"NR_DOWODU", "NUMFAK", "NR_DOK", "ZLECENIE"}, ftString, kNumberLength);
    add(t, {"DATA", "DATA_FAKTURY", "Term_zapl", "DATA_WPLYWU", "DATA_WPISU"}, ftDate);
    add(t, {"TRESC"}, ftString, static_cast<quint16>(descriptionWidth));
    add(t, {"NR_PACZKI", "RODZ_REK", "KOD", "KOD2", "ROBR"}, ftInteger);
    add(t, {"WARTOSC", "ZAPLATA", "KWOTA_WALUTA"}, ftCurrency);
    add(t, {"KURS"}, ftFloat);
    add(t, {"SYM_WAL"}, ftString, 3);
    add(t, {"NazwaKonta"}, ftString, 40);
    add(t, {"RO_KO"}, ftString, 6);
    add(t, {"RO_KO1"}, ftString, 10);
    add(t, {"RO_KO2", "FV", "JAKPLACI", "KLUCZ_NOTY", "PACZKA_NOTY"}, ftInteger);
    add(t, {"ROKFK_NOTY"}, ftString, 7);
    return t;
}

// Cuts without notice: a document number of 40 characters keeps its first 33.
void FitToColumns(WorkLine& l) {
    const int account = core::ParamStore().AccountLength();
    for (QString* s : {&l.KONTO, &l.KONTO_WN, &l.KONTO_MA})
        cut(*s, account);
    for (QString* s : {&l.NR_DOWODU, &l.NUMFAK, &l.NR_DOK, &l.ZLECENIE})
        cut(*s, kNumberLength);
    cut(l.TRESC, core::DescriptionWidth());
    cut(l.SYM_WAL, 3);
    cut(l.NazwaKonta, 40);
    cut(l.RO_KO, 6);
    cut(l.RO_KO1, 10);
    cut(l.ROKFK_NOTY, 7);
}

void TWorkLines::append(WorkLine line) {
    FitToColumns(line);
    rows_.push_back(std::move(line));
}

void TWorkLines::replace(int i, WorkLine line) {
    FitToColumns(line);
    // at() throws for an index outside the rows, whereas remove() ignores one.
    rows_.at(static_cast<size_t>(i)) = std::move(line);
}

void TWorkLines::remove(int i) {
    if (i < 0 || i >= size()) return;
    rows_.erase(rows_.begin() + i);
}

// The three dates come from one moment, so they agree even around midnight; DATA_WPLYWU and
// Term_zapl keep WorkLine's defaults.
WorkLine TWorkLines::blankLine(const QDateTime& now) {
    WorkLine l;
    l.DATA = now.date();
    l.DATA_WPISU = now.date();
    l.DATA_FAKTURY = now.date();
    return l;
}

core::Money TWorkLines::debitTotal() const {
    core::Money m;
    for (const WorkLine& l : rows_)
        m += l.KWOTA_WN;
    return m;
}

core::Money TWorkLines::creditTotal() const {
    core::Money m;
    for (const WorkLine& l : rows_)
        m += l.KWOTA_MA;
    return m;
}

// ---- numbering ----

int NumberingMethod() {
    // 0 means that orders are not numbered, which also holds for periods before the numbering
    // start. Periods can be compared as text because the year comes first and the month has two
    // digits: 2024.09 is less than 2024.10.
    const QString start = core::BookingOrderNumberingStart();
    if (!start.isEmpty() && core::ActivePeriod() < start) return 0;
    return core::ParamStore().ReadInteger(QStringLiteral("MetodaNrPK"), 0, core::ScopeGlobal);
}

// The bracketed parts go to NextDocumentNumber() unfilled; a method other than 1 to 3 has no
// pattern.
QString NumberPattern(int method) {
    switch (method) {
    case 1:
        return QStringLiteral("[LICZ4]/[REJ]/[MC]");
    case 2:
        return QStringLiteral("[PREFIX]/[LICZ4]/[MC]");
    case 3:
        return QStringLiteral("[PREFIX]/[LICZ2]/[MC]/[ROK2]");
    default:
        return {};
    }
}

namespace {
// 1 means a counter for each month, another value one for the year. CounterName() and
// FillCounterRequest() both ask here, so the counter's name and type agree.
bool monthlyCounter() {
    return core::ParamStore().ReadInteger(QStringLiteral("MetodaNrPKRM"), 0, core::ScopeGlobal) == 1;
}
} // namespace

// The month is added without a leading zero: March 2024 gives NRPK2024_3 with monthly counting and
// NRPK2024 without.
QString CounterName() {
    QString name = QStringLiteral("NRPK") + core::GetActiveYear();
    if (monthlyCounter()) name += u'_' + QString::number(activeMonthNumber());
    return name;
}

void FillCounterRequest(int registerNo) {
    // The request is a shared record, filled just before NextDocumentNumber() is called. It is
    // reset first, so nothing of an earlier request remains. DATA becomes the first day of the
    // active month.
    core::TDaneLicznika& r = core::DocNumberRequest();
    r = core::TDaneLicznika{};
    r.RDOK = QStringLiteral("NRPK");
    r.REJ = registerNo;
    r.ROK = activeCalendarYear();
    r.MC = activeMonthNumber();
    r.DATA = QDate(r.ROK, r.MC, 1);
    r.TYP = QStringLiteral("NPK");
    r.MAG = QStringLiteral("_");
    r.TYPLICZ = monthlyCounter() ? QStringLiteral("M") : QStringLiteral("R");
    r.NAZWA = CounterName();
}

// ---- save ----

namespace {

// The parameters are named after the columns, so a column added here needs a value of the same
// name in insertLedgerLine().
QString ledgerInsertSql(const QString& table) {
    QStringList cols = {
        "ROKMC",      "REJ",        "LP_REJ",       "KONTO",       "KWOTA_WN",    "KWOTA_MA",  "KWOTA_WALUTA",
        "KURS",       "SYM_WAL",    "TYP_FK",       "NR_DOWODU",   "NUMFAK",      "NUMPOFAK",  "NR_DOK",
        "ZLECENIE",   "DATA",       "DATA_FAKTURY", "DATA_WPLYWU", "DATA_FAKOR",  "DATA_ZAPL", "TERM_ZAPL",
        "DATA_WPISU", "TRESC",      "KOD",          "KOMPUTER",    "OPERATOR",    "NR_PACZKI", "WSK",
        "ROBR",       "SYMBOL_DOK", "KOL_REJ",      "RODZ_REK",    "LP_DZIENNIK", "RO_KO"};
    // The same condition guards the two extra values in insertLedgerLine(); both places have to
    // change together, or a parameter would be left without its value.
    if (core::EntersCostTypes() && core::UsesExtraCostTypes())
        cols << "RO_KO1"
             << "RO_KO2";
    QStringList values;
    for (const QString& c : cols)
        values << u':' + c;
    return QStringLiteral("INSERT INTO ") + table + u'(' + cols.join(u',') + QStringLiteral(") VALUES (") +
           values.join(u',') + u')';
}

// Writes one line to the ledger table. A drawn number replaces the line's own NR_DOWODU, and
// NR_DOK and ZLECENIE are stored empty whatever the line holds. DATA_WPISU comes from the request,
// not from the line.
void insertLedgerLine(fb::Database& db, fb::Transaction& tr, const QString& table, const SaveRequest& rq,
                      const WorkLine& l, int position, qint64 package, const QString& number) {
    // With foreign currencies switched off, the line's currency amount, rate and symbol are not
    // stored.
    const bool currency = core::UsesForeignCurrencies();
    fb::Params p = {
        {"ROKMC", core::ActivePeriod()},
        {"REJ", rq.registerNo},
        {"LP_REJ", position},
        {"KONTO", l.KONTO},
        {"KWOTA_WN", l.KWOTA_WN},
        {"KWOTA_MA", l.KWOTA_MA},
        {"KWOTA_WALUTA", currency ? l.KWOTA_WALUTA : core::Money()},
        {"KURS", currency ? l.KURS : core::Decimal()},
        {"SYM_WAL", currency ? l.SYM_WAL : QString()},
        {"TYP_FK", QStringLiteral("1")},
        {"NR_DOWODU", number.isEmpty() ? l.NR_DOWODU : number},
        {"NUMFAK", l.NUMFAK},
        {"NUMPOFAK", QString()},
        {"NR_DOK", QString()},
        {"ZLECENIE", QString()},
        {"DATA", dateOrNone(l.DATA)},
        {"DATA_FAKTURY", dateOrNone(l.DATA_FAKTURY)},
        {"DATA_WPLYWU", dateOrNone(l.DATA_WPLYWU)},
        {"DATA_FAKOR", core::ZeroDate()},
        {"DATA_ZAPL", core::ZeroDate()},
        {"TERM_ZAPL", dateOrNone(l.Term_zapl)},
        {"DATA_WPISU", rq.bookingDate},
        {"TRESC", l.TRESC},
        {"KOD", l.KOD},
        {"KOMPUTER", core::ParamStore().StationNumber},
        {"OPERATOR", core::g().UserLogin.left(12)},
        {"NR_PACZKI", package},
        {"WSK", 0},
        {"ROBR", l.ROBR},
        {"SYMBOL_DOK", QStringLiteral("PK")},
        {"KOL_REJ", 0},
        {"RODZ_REK", l.RODZ_REK},
        {"LP_DZIENNIK", 0},
        {"RO_KO", l.RO_KO},
    };
    if (core::EntersCostTypes() && core::UsesExtraCostTypes()) {
        p.append({QStringLiteral("RO_KO1"), l.RO_KO1});
        p.append({QStringLiteral("RO_KO2"), l.RO_KO2});
    }
    fb::execute(db, tr, ledgerInsertSql(table), p);
}

// Writes the ZAPLATY row of a line, with the same package key as its ledger row. A contractor
// missing from KARTOD is no error: FV and JAKPLACI are then 0.
void insertSettlementRow(fb::Database& db, fb::Transaction& tr, const SaveRequest& rq, const WorkLine& l,
                         qint64 package) {
    // The contractor's VAT kind and payment way, read in the save.
    int fv = 0;
    int jakPlaci = 0;
    if (auto row = fb::readRow(db, tr, QStringLiteral("SELECT VAT, JAKPLACI FROM KARTOD WHERE KOD=:KOD"),
                               {{"KOD", l.KOD}})) {
        fv = static_cast<int>((*row)[0].toInt());
        jakPlaci = static_cast<int>((*row)[1].toInt());
    }
    // The route, and the agent where agents are used, are copied from an existing ZAPLATY row of
    // the same invoice, contractor and date with a non-zero WARTOSC; when none is found they stay
    // 0 and empty.
    int route = 0;
    int routeLog = 0;
    QString agent;
    const bool agents = core::UsesSalesAgents();
    if (auto row = fb::readRow(
            db, tr,
            QStringLiteral("SELECT TRASA, TRASA_LOG") + (agents ? QStringLiteral(", AKWIZYTOR") : QString()) +
                QStringLiteral(" FROM ZAPLATY WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND DATA_FAKTURY=:DFA "
                               "AND WARTOSC<>0"),
            {{"NUMFAK", l.NUMFAK}, {"KOD", l.KOD}, {"DFA", dateOrNone(l.DATA_FAKTURY)}})) {
        route = static_cast<int>((*row)[0].toInt());
        routeLog = static_cast<int>((*row)[1].toInt());
        if (agents) agent = (*row)[2].toString();
    }
    // A non-zero ZAPLATA makes the row a payment and decides which side the currency values go to.
    // With ZAPLATA 100, KWOTA_WALUTA 25 and KURS 4, the row gets ZAPLATA_WALUTA 25 and
    // KURS_ZAPLATA 4, while WART_WALUTA and KURS get default values; with ZAPLATA 0 it is the
    // other way round.
    const bool paid = !l.ZAPLATA.isZero();
    const int station = core::ParamStore().StationNumber;
    fb::Params p = {
        {"NR_PACZKI", package},
        {"ROKMC", core::ActivePeriod()},
        {"REJ", rq.registerNo},
        {"KOD", l.KOD},
        {"KOD2", l.KOD2},
        {"ROBR", l.ROBR},
        {"NUMFAK", l.NUMFAK},
        {"NUMPOFAK", QString()},
        {"DATA_FAKTURY", dateOrNone(l.DATA_FAKTURY)},
        {"DATA_WPLYWU", dateOrNone(l.DATA_WPLYWU)},
        {"DATA_DWP", dateOrNone(l.DATA_WPLYWU)},
        {"DATA_WPISU", rq.bookingDate},
        {"TERM_ZAPL", dateOrNone(l.Term_zapl)},
        {"WARTOSC", l.WARTOSC},
        {"NETTO", core::Money()},
        {"PODATEK", core::Money()},
        {"ZAPLATA", l.ZAPLATA},
        {"NR_KASY", paid ? rq.registerNo : 0},
        {"DATA_ZAPL", paid ? dateOrNone(l.DATA) : fb::Value(core::ZeroDate())},
        {"DOW_ZAPL", paid ? l.NR_DOWODU.left(18) : QString()},
        {"KOMP_ZAPL", paid ? station : 0},
        {"WART_WALUTA", paid ? core::Money() : l.KWOTA_WALUTA},
        {"ZAPLATA_WALUTA", paid ? l.KWOTA_WALUTA : core::Money()},
        {"KURS", paid ? core::Decimal() : l.KURS},
        {"KURS_ZAPLATA", paid ? l.KURS : core::Decimal()},
        {"SYM_WAL", l.SYM_WAL},
        {"NR_PACZKI2", package},
        {"ROZNICA_KURS", core::Money()},
        {"TRASA", route},
        {"TRASA_LOG", routeLog},
        {"KOMPUTER", station},
        {"OPERATOR", core::g().UserLogin.left(12)},
        {"JAKPLACI", jakPlaci},
        {"FV", fv},
        {"FANO", 0},
        {"WSK_ARCH", 0},
        {"D_PRZEL", core::ZeroDate()},
        {"D_KASY", core::ZeroDate()},
        {"DO_KASY", QStringLiteral("X")},
        {"DO_PRZEL", QString()},
        {"KONTO", l.KONTO},
    };
    if (agents) p.append({QStringLiteral("AKWIZYTOR"), agent});
    QStringList cols;
    QStringList values;
    // Columns and placeholders come from the parameter list itself, so they cannot drift apart; an
    // optional column such as AKWIZYTOR has to be appended before this loop.
    for (const auto& param : p) {
        cols << param.first;
        values << u':' + param.first;
    }
    fb::execute(db, tr,
                QStringLiteral("INSERT INTO ZAPLATY (") + cols.join(u',') + QStringLiteral(") VALUES (") +
                    values.join(u',') + u')',
                p);
}

} // namespace

// Writes the order inside the caller's running save. A conflict leaves by exception so that the
// attempt can be repeated; another database error in a line abandons the save and returns
// normally, with out.writeFailed as the sign.
void WriteBookingOrder(core::Save& save, core::TdmZapis& zapis, const SaveRequest& rq,
                       const TWorkLines& lines, SaveOutcome& out, bool show) {
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const QString period = core::ActivePeriod();
    // A month another workstation closed after the window opened is refused here.
    save.refuseClosed(period);

    // An earlier attempt may have left a number here. It must not survive into this one, because
    // an empty number means that the lines keep their own.
    out.number.clear();
    if (const int method = NumberingMethod(); method > 0) {
        FillCounterRequest(rq.registerNo);
        try {
            out.number = zapis.NextDocumentNumber(CounterName(), NumberPattern(method));
        } catch (const core::WriteError&) {
            out.writeFailed = true;
            throw;
        }
    }

    // A table name cannot be a bound parameter, so the year goes through checkedYear() before it
    // becomes part of the SQL.
    const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
    core::PositionSource source;
    source.statements.append({QStringLiteral("SELECT MAX(LP_REJ) FROM ") + table +
                                  QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ"),
                              {{"PROKMC", period}, {"PREJ", rq.registerNo}}});
    out.first = save.nextPosition(rq.registerNo, source);
    // One less than the first position, because the loop counts up before it writes: with first
    // 12, three lines get 12, 13 and 14. When no line is written, last ends as 11.
    int position = out.first - 1;
    std::function<qint64()> newPackage = rq.newPackage;
    // Packages are keys from the generator, drawn in the save's own transaction.
    if (!newPackage) newPackage = [&save] { return save.newKey(); };
    const int month = activeMonthNumber();
    const int year = core::GetActiveYear().toInt();

    for (const WorkLine& l : lines.rows()) {
        // A line without an account writes nothing, its settlement data neither.
        if (l.KONTO.trimmed().isEmpty()) continue;
        try {
            // Counted after the skip above, so a line without an account leaves no gap in the
            // positions and uses no package key.
            ++position;
            const qint64 package = newPackage();
            insertLedgerLine(db, tr, table, rq, l, position, package, out.number);
            out.lastNumber = out.number.isEmpty() ? l.NR_DOWODU : out.number;
            save.addToMonthBalance(year, month, 1, 0, l.KONTO, l.KWOTA_WN, l.KWOTA_MA, true);
            // A settlement row needs a non-zero KOD and RODZ_REK 20; other lines go to the ledger
            // alone.
            if (l.KOD != 0 && l.RODZ_REK == 20) insertSettlementRow(db, tr, rq, l, package);
        } catch (const core::WriteError&) {
            out.writeFailed = true;
            throw;
        } catch (const fb::Error& e) {
            // Leaves writeFailed unset, since a repeated attempt may still succeed.
            if (isRetried(e)) throw;
            zapis.AbandonSave();
            out.writeFailed = true;
            if (show) core::interaction().message(e.text());
            return;
        }
    }
    out.last = position;
}

// Asks, saves and reports. Declining either question returns before a Save exists, so nothing is
// written. An unbalanced order is not refused; it needs the second confirmation.
SaveOutcome SaveBookingOrder(core::TdmBazaFB& dm, core::TdmZapis& zapis, const SaveRequest& request,
                             const TWorkLines& lines) {
    SaveOutcome out;
    core::Interaction& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("Czy zapamiętać polecenie ksiegowania "))) return out;
    if (!lines.difference().isZero() &&
        !ui.confirm(QStringLiteral(
            "Polecenie księgowania nie bilansuje się \r Czy zapamietać polecenie księgowania?")))
        return out;
    // The semaphore stays for the sibling program; positions and numbers are
    // safe under the register and counter row locks of the save itself.
    core::SaveOptions options;
    options.semaphore = core::RecordSemaphore::Ledger;
    options.dm = &dm;
    core::Save save(zapis, options);
    out.committed = save.run([&] {
        // The body may run more than once; without this reset a failure in an earlier attempt
        // would count against a later one.
        out.writeFailed = false;
        WriteBookingOrder(save, zapis, request, lines, out);
    });
    if (!out.committed) {
        if (out.writeFailed)
            ui.message(QStringLiteral("Przerwanie transakcji- dokument nie został zapamiętany"));
        return out;
    }
    QString text = QStringLiteral("Polecenie zapamietane !");
    if (!out.number.isEmpty()) text += QStringLiteral("\rNr PK:") + out.number;
    text += QStringLiteral("\rPozycje w rejestrze: od ") + QString::number(out.first) +
            QStringLiteral(" do ") + QString::number(out.last);
    ui.message(text);
    // The register browsers position their lists on the number written last.
    core::g().RegisterFilter = out.lastNumber.isEmpty() ? out.number : out.lastNumber;
    return out;
}

// ---- copy from the previous month ----

QString PreviousPeriod() {
    // Stepping back a day from the first of the month handles the turn of the year: 012024 gives
    // 2023.12, and 032024 gives 2024.02.
    const QDate first(activeCalendarYear(), activeMonthNumber(), 1);
    const QDate prev = first.addDays(-1);
    return QString::number(prev.year()) + u'.' + QStringLiteral("%1").arg(prev.month(), 2, 10, QChar(u'0'));
}

namespace {
QString previousTable(fb::Database& db) {
    // The year is that of the previous month, so in January the table of the year before is read.
    return QStringLiteral("FK_") + core::checkedYear(db, PreviousPeriod().left(4));
}
} // namespace

// Lists the orders of one register from the month before, in date order. Rows are grouped by
// number and date, so a number used on two dates gives two entries. MAX(TRESC) picks one text for
// the group, whose lines may differ in it. The typ_FK value 1 is the one insertLedgerLine()
// writes.
std::vector<PreviousOrder> PreviousMonthOrders(core::TdmBazaFB& dm, int registerNo) {
    std::vector<PreviousOrder> out;
    fb::Database& db = dm.IBDatabaseZORV();
    const QString table = previousTable(db);
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT NR_DOWODU,DATA,SUM(KWOTA_WN) As KWOTA_WN,SUM(KWOTA_MA) As KWOTA_MA,"
                            "MAX(TRESC) As TRESC FROM ") +
             table +
             QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ and typ_FK='1' GROUP BY 1,2 ORDER BY 2"));
    fb::bind(q, {{"PROKMC", PreviousPeriod()}, {"PREJ", registerNo}});
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.field(0).toString().trimmed(), q.field(1).toDate(), q.field(2).toMoney(),
                       q.field(3).toMoney(), q.field(4).toString()});
    q.close();
    tr.end();
    return out;
}

// Appends the lines of an order from the month before, with the given date and number. Texts,
// invoice number, amounts, account and RO_KO are taken over; currency values, KOD and RODZ_REK are
// not and keep WorkLine's defaults.
void CopyPreviousOrder(core::TdmBazaFB& dm, int registerNo, const QString& number, QString newNumber,
                       const QDate& date, TWorkLines& lines) {
    // Runs from the end because removing a row moves the later ones down; counting up would skip
    // the row after a removed one.
    for (int i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).KONTO.trimmed().isEmpty()) lines.remove(i);
    fb::Database& db = dm.IBDatabaseZORV();
    const QString table = previousTable(db);
    // The save draws the number when booking orders are numbered.
    if (core::ParamStore().ReadInteger(QStringLiteral("MetodaNrPK"), 0, core::ScopeGlobal) > 0)
        newNumber.clear();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT TRESC, NUMFAK, KWOTA_WN, KWOTA_MA, KONTO, RO_KO FROM ") + table +
             QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ and NR_DOWODU=:PDOWOD AND typ_FK='1' "
                            "ORDER BY LP_REJ"));
    fb::bind(q, {{"PROKMC", PreviousPeriod()}, {"PREJ", registerNo}, {"PDOWOD", number}});
    // Collected first and appended after the transaction has ended, so a failing read adds no
    // lines and the account names are looked up outside it.
    std::vector<WorkLine> copied;
    for (q.open(); !q.eof(); q.next()) {
        WorkLine l;
        l.DATA = l.DATA_FAKTURY = l.DATA_WPLYWU = date;
        l.TRESC = q.field(0).toString();
        l.NUMFAK = q.field(1).toString();
        l.KWOTA_WN = q.field(2).toMoney();
        l.KWOTA_MA = q.field(3).toMoney();
        l.KONTO = q.field(4).toString().trimmed();
        l.RO_KO = q.field(5).toString();
        l.NR_DOWODU = newNumber;
        copied.push_back(l);
    }
    q.close();
    tr.end();
    for (WorkLine& l : copied) {
        l.NazwaKonta = core::AccountName(l.KONTO);
        lines.append(l);
    }
}

} // namespace ledger
