/*
 * Lists the lines of the active register and month through a stored procedure of the year, totals
 * them, and removes single lines from the ledger. ListSql and ListParams describe the list and
 * LoadLines opens it, trying operator-typed text first; Totals reads the same procedure in a
 * transaction of its own. A deletion remembers the order shown and a neighbouring key, removes the
 * line in a save and reloads. MayCorrectLine, RemoveLineInSave and RegisterNo also serve the
 * browser by document, and DocumentBookingOrder is the base of its printout.
 */
#include "ledger/browser/RegisterBrowser.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Rights.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/browser/ListOpening.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlText.h"

namespace ledger::browser {

namespace {

QString viewProcedure() {
    return core::checkedIdentifier(QStringLiteral("P_VIEWREJFK") + core::GetActiveYear());
}

QString procedureCall() {
    return viewProcedure() + QStringLiteral("(:PROKMC,:PREJ,:PJAKIEKONTA)");
}

// The list's key of the row at a position, 0 when there is none.
qint64 keyAt(data::DataSet& ds, int row) {
    // Leaves the dataset on the row asked for; the caller has to move back.
    if (row < 0 || !ds.moveTo(row)) return 0;
    return ds.value(QStringLiteral("KLUCZ")).toInt();
}

// The list's display: the system's formats, a wider invoice number, the kind
// of line and the key hidden.
void formatList(data::DataSet& ds) {
    core::FormatFields(ds);
    if (data::Field* f = ds.findField(QStringLiteral("NUMFAK"))) f->displayWidth = 25;
    for (const char* hidden : {"RODZ_REK", "KLUCZ"})
        if (data::Field* f = ds.findField(QString::fromLatin1(hidden))) f->visible = false;
}

} // namespace

QString DefaultSortKey() {
    return QStringLiteral("LP_REJ,Konto,Data,Numfak,Kod");
}

QString TypedTextOperation() {
    return QStringLiteral("REJESTR_DODATKOWY");
}

QString SettlementLineText() {
    return QStringLiteral("Ta pozycja dotyczy też danych w windykacjach.\rZe względu na złożoność operacji "
                          "należy ją anulować i wprowadzić jeszcze raz");
}

RegisterBrowser::RegisterBrowser(core::TdmBazaFB& dm) : dm_(dm), list_(dm.IBDatabaseZORV()) {
    // Each opening, a title-click sort's included, gets the list's display
    // before the grid hears of it.
    QObject::connect(&list_.dataSet(), &data::DataSet::opened, &list_.dataSet(),
                     [ds = &list_.dataSet()] { formatList(*ds); });
}

RegisterBrowser::~RegisterBrowser() = default;

int RegisterBrowser::RegisterNo() {
    return core::g().ActiveRegister.trimmed().toInt();
}

QStringList RegisterBrowser::ListSql() const {
    QStringList lines;
    lines << QStringLiteral("SELECT LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, DATA, NR_DOWODU, NUMFAK, TRESC, "
                            "DATA_FAKTURY, NR_DOK, NUMPOFAK, LP_DZIENNIK,")
          << QStringLiteral("KSIEGOWANE, OPERATOR, KOD");
    if (core::IsAgriProcessingProfile()) lines << QStringLiteral(",RO_KO, RO_KO1, RO_KO2");
    lines << QStringLiteral(", KWOTA_WALUTA, KURS, SYM_WAL, DATA_WPISU, NAZWA, TYP, NR_PACZKI,rodz_rek,klucz "
                            "FROM ") +
                 procedureCall();
    // Goes into the statement as typed, not as a parameter; LoadLines therefore tries the
    // statement out before the list opens it.
    const QString condition = Condition.trimmed();
    if (!condition.isEmpty()) lines << QStringLiteral("Where ") + condition;
    const QString sort = SortKey.trimmed();
    // A remembered ORDER BY wins over SortKey, which wins over the default; it is a whole clause
    // already, while SortKey holds only the columns.
    if (!SavedOrderLine.isEmpty())
        lines << SavedOrderLine;
    else if (!sort.isEmpty())
        lines << QStringLiteral("ORDER BY ") + sort;
    else
        lines << QStringLiteral("ORDER BY LP_REJ,konto,data,numfak,kod");
    return lines;
}

fb::Params RegisterBrowser::ListParams() const {
    return {{QStringLiteral("PROKMC"), core::ActivePeriod()},
            {QStringLiteral("PREJ"), RegisterNo()},
            {QStringLiteral("PJAKIEKONTA"), static_cast<int>(Kinds)}};
}

bool RegisterBrowser::HasTypedText() const {
    if (!Condition.trimmed().isEmpty()) return true;
    const QString sort = SortKey.trimmed();
    // SortKey matters only if ListSql would use it, so a remembered order hides it here as well. A
    // sort of KONTO with no remembered order answers true.
    return SavedOrderLine.isEmpty() && !sort.isEmpty() && sort != DefaultSortKey();
}

bool RegisterBrowser::LoadLines(qint64 locateKey) {
    core::WaitCursor busy;
    list_.close();
    // Built before SavedOrderLine is cleared. The remembered order serves one load: each way out
    // below empties it, so the next load goes back to SortKey unless RememberOrder is called
    // again.
    const QStringList sql = ListSql();
    const fb::Params params = ListParams();
    // Text the operator typed is logged and tried in the helper's read-only
    // transaction first, so that its refusal is shown the one way; the list's
    // own transaction is read-only as well.
    if (HasTypedText() &&
        (core::RefusedTypedCondition(dm_, TypedTextOperation(), sql.join(u'\n'), Condition) ||
         !core::RunTypedStatement(dm_, TypedTextOperation(), sql.join(u'\n'), params, nullptr))) {
        SavedOrderLine.clear();
        return false;
    }
    list_.dataSet().setSql(sql);
    data::bind(list_.dataSet(), params);
    if (!OpenShowingRefusal(list_)) {
        SavedOrderLine.clear();
        return false;
    }
    if (locateKey > 0) list_.dataSet().locate(QStringLiteral("KLUCZ"), {fb::Value(locateKey)});
    SavedOrderLine.clear();
    return true;
}

// Condition is not applied, so the sums cover the register for the chosen Kinds even when the list
// is filtered. TYP P goes to the off-balance pair and the other types add up in the main one:
// debits of 100.00 and 20.00 in two other types and 50.00 in P give debit 120.00 and offDebit
// 50.00. After a database error the sums reached so far are returned.
RegisterTotals RegisterBrowser::Totals() {
    RegisterTotals t;
    fb::Database& db = dm_.IBDatabaseZORV();
    try {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT TYP,SUM(KWOTA_WN) As KWOTA_Wn,SUM(KWota_Ma) As Kwota_ma FROM ") +
                 procedureCall() + QStringLiteral(" GROUP BY TYP"));
        fb::bind(q, ListParams());
        for (q.open(); !q.eof(); q.next()) {
            const bool offBalance = q.field(0).toString().trimmed() == QStringLiteral("P");
            (offBalance ? t.offDebit : t.debit) += q.field(1).toMoney();
            (offBalance ? t.offCredit : t.credit) += q.field(2).toMoney();
        }
        q.close();
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
    }
    return t;
}

// Takes the clause from the statement in the dataset, which a title click may have changed, and
// not from SortKey. Without a clause the earlier value stays, hence the clearing at the start of
// DeleteCurrentLine.
void RegisterBrowser::RememberOrder() {
    const QString clause = data::orderByClause(list_.dataSet().sql());
    if (!clause.isEmpty()) SavedOrderLine = clause;
}

qint64 RegisterBrowser::CurrentKey() const {
    if (!list_.dataSet().active() || list_.dataSet().recNo() < 0) return 0;
    return list_.dataSet().value(QStringLiteral("KLUCZ")).toInt();
}

// Needs KLUCZ, KSIEGOWANE and RODZ_REK in the dataset. A missing line is refused without a
// message; a settlement line can be deleted but not corrected.
bool MayCorrectLine(data::DataSet& lines) {
    if (!lines.active() || lines.recNo() < 0 || lines.value(QStringLiteral("KLUCZ")).toInt() <= 0)
        return false;
    if (core::PostedEntryWarning(lines.value(QStringLiteral("KSIEGOWANE")).toString().trimmed()))
        return false;
    if (lines.value(QStringLiteral("RODZ_REK")).toInt() == SettlementLineKind) {
        core::interaction().message(SettlementLineText());
        return false;
    }
    return true;
}

bool RegisterBrowser::MayCorrectCurrentLine() {
    return MayCorrectLine(list_.dataSet());
}

// Expects a table name already checked, since it is joined into the SQL, and a month already
// tested with refuseClosed. False means that the line is gone or posted; in the second case the
// save is abandoned too.
bool RemoveLineInSave(core::Save& save, core::TdmZapis& zapis, const QString& table, const QString& period,
                      qint64 key) {
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    // The line as it stands now: another workstation may have posted or removed it.
    const auto line = fb::readRow(db, tr,
                                  QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA, KSIEGOWANE, RODZ_REK, "
                                                 "NR_PACZKI, KOD, NUMFAK FROM ") +
                                      table + QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                                  {{QStringLiteral("KLUCZ"), key}});
    if (!line) return false;
    if (line->at(3).toString().trimmed() == QStringLiteral("T")) {
        zapis.AbandonSave();
        core::PostedEntryWarning(QStringLiteral("T"));
        return false;
    }
    // A settlement line has its counterpart in ZAPLATY, found by package, code and invoice number;
    // left in place it would outlive the line.
    if (line->at(4).toInt() == SettlementLineKind)
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM ZAPLATY WHERE NR_PACZKI=:NR_PACZKI AND KOD=:KOD AND "
                                   "NUMFAK=:NUMFAK"),
                    {{QStringLiteral("NR_PACZKI"), line->at(5)},
                     {QStringLiteral("KOD"), line->at(6)},
                     {QStringLiteral("NUMFAK"), line->at(7)}});
    // The period is cut by position: 2024.03 gives year 2024 and month 3. The stored amounts are
    // added negated, so a debit of 100.00 enters as -100.00; they come from the row read above,
    // not from the list, which may be out of date.
    save.addToMonthBalance(period.left(4).toInt(), period.mid(5, 2).toInt(), 1, 0, line->at(0).toString(),
                           -line->at(1).toMoney(), -line->at(2).toMoney(), true);
    fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                {{QStringLiteral("KLUCZ"), key}});
    return true;
}

bool RemoveActiveYearLineInSave(core::Save& save, core::TdmZapis& zapis, const QString& period, qint64 key) {
    // Comes first so that a closed month is refused before the line is read or changed.
    save.refuseClosed(period);
    const QString table =
        QStringLiteral("FK_") + core::checkedYear(save.database(), save.transaction(), core::GetActiveYear());
    return RemoveLineInSave(save, zapis, table, period, key);
}

bool RegisterBrowser::DeleteCurrentLine(core::TdmZapis& zapis) {
    SavedOrderLine.clear();
    const qint64 key = CurrentKey();
    if (key <= 0) return false;
    if (core::PostedEntryWarning(list_.dataSet().value(QStringLiteral("KSIEGOWANE")).toString().trimmed()))
        return false;
    if (core::interaction().question(QStringLiteral("Skasowac tę pozycję?"), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return false;
    // Keeps the order on screen for the reload, in which the neighbour found below is looked up.
    RememberOrder();
    // The line the list stands on afterwards: the next one, or at the end the previous one.
    const int row = list_.dataSet().recNo();
    // On the last of five rows, position 4, row 5 gives 0 and the key of row 3 is taken; for the
    // only row both give 0 and the reload looks for nothing.
    qint64 after = keyAt(list_.dataSet(), row + 1);
    if (after == 0) after = keyAt(list_.dataSet(), row - 1);
    list_.dataSet().moveTo(row);

    const QString period = core::ActivePeriod();
    bool removed = false;
    const bool saved = zapis.RunSave(
        [&](core::Save& save) { removed = RemoveActiveYearLineInSave(save, zapis, period, key); });
    const bool deleted = saved && removed;
    LoadLines(deleted ? after : key);
    return deleted;
}

// Matches by number alone, so documents of one number and different dates in the month print
// together; DocumentByNumberBookingOrder narrows this by date.
printouts::BookingOrderRequest DocumentBookingOrder(const QString& document, bool byAccount,
                                                    bool internalNumbers, bool invoiceNumbers) {
    printouts::BookingOrderRequest r;
    r.sql = {QStringLiteral("SELECT * "),
             QStringLiteral("FROM ") + core::checkedIdentifier(QStringLiteral("FK_") + core::GetActiveYear()),
             QStringLiteral("WHERE ROKMC=:ROKMC AND REJ=:NrRej and (NR_DOWODU=:mDowod) and (Typ_fk=:typ )"),
             byAccount ? QStringLiteral(" ORDER BY KONTO") : QStringLiteral(" ORDER BY LP_REJ")};
    r.params = {{QStringLiteral("ROKMC"), core::ActivePeriod()},
                {QStringLiteral("NrRej"), RegisterBrowser::RegisterNo()},
                {QStringLiteral("mDowod"), document},
                {QStringLiteral("typ"), QStringLiteral("1")}};
    r.title = QStringLiteral("POLECENIE KSIĘGOWANIA");
    r.internalColumn = internalNumbers;
    r.invoiceColumn = invoiceNumbers;
    r.wideAccount = core::UsesWideAccountColumnInBookingOrder();
    r.signatureLines = {QStringLiteral(" "), QStringLiteral(" "),
                        QStringLiteral("Osoba księgująca .................."), core::g().UserFullName};
    return r;
}

bool OffersOpeningBalanceCompensation(int mode) {
    // The months are compared as text, so both sides must come in the same YYYY.MM form.
    return mode == 0 && core::ActivePeriod() == core::FinancialYearFirstMonth();
}

} // namespace ledger::browser
