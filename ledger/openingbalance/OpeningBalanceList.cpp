/*
 * Keeps the register 0 lines of the active month open as a list with debit and credit totals, and
 * carries out the deletions started from it. Loading goes through open(), which LoadLines calls
 * with the statement ListSql builds from condition_ and orderLine_; these two fields carry the
 * operator's typed text from one reload to the next. Each deletion takes the amounts off the month
 * balance and removes the rows in one RunSave callback, then reloads the list. Invoices without a
 * settlement are gathered as text lines, and a small report class prints such lines.
 */
#include "ledger/openingbalance/OpeningBalanceList.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/browser/ListOpening.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlText.h"
#include "platform/db/Query.h"
#include "platform/report/StandardPageHeader.h"

#include <cmath>

namespace ledger::openingbalance {

namespace {

// LoadLines compares orderLine_ with this exact text to tell the built-in order from a typed one.
const QString kDefaultOrder = QStringLiteral("ORDER BY LP_REJ");

// Each year has its own table, FK_2024 for 2024. An identifier cannot be an SQL parameter, so the
// name is checked before it is joined into the statement.
QString ledgerTable() {
    return core::checkedIdentifier(QStringLiteral("FK_") + core::GetActiveYear());
}

// Moves the list to the row it reads, so the caller has to move it back. 0 means there is no such
// row.
qint64 keyAt(data::DataSet& ds, int row) {
    if (row < 0 || !ds.moveTo(row)) return 0;
    return ds.value(QStringLiteral("KLUCZ")).toInt();
}

// Blank for the zero date, else day, month and year.
QString dateText(const fb::Value& v) {
    if (v.isNull()) return {};
    const QDate d = v.toDate();
    if (!d.isValid() || d == core::ZeroDate()) return {};
    return core::FormatDateDMY(d);
}

// The date handlers are set after FormatFields so that they are the ones left on these three
// fields. A field absent from the result is passed over.
void formatList(data::DataSet& ds) {
    core::FormatFields(ds);
    for (const char* name : {"DATA_FAKTURY", "DATA_WPLYWU", "TERM_ZAPL"})
        if (data::Field* f = ds.findField(QString::fromLatin1(name))) f->onGetText = dateText;
}

// The settled-lines block: one row per account (or account and invoice) whose
// TYP_FK '1' start-of-month lines net to zero, after those lines are deleted,
// with the sums that leave the monthly balance.
QString settledLinesBlock(const QString& table, SettledBy by) {
    // By invoice, NUMFAK joins the selection, the grouping and the delete; by account it is
    // returned as NULL. Take an account with debit 100 on one invoice and credits 60 and 40 on
    // another: by account it nets to 0 and goes, by invoice the groups net to 100 and -100 and
    // both stay.
    const bool invoices = by == SettledBy::Invoice;
    // IS NOT DISTINCT FROM lets lines with a NULL invoice number match their own group. A plain =
    // would delete none of them, while SUSPEND would still report their sums to be taken off the
    // balance.
    return QStringLiteral("EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PMASKA VARCHAR(40) = ?)\n"
                          "RETURNS (KONTO ") +
           core::g().AccountNumberType + QStringLiteral(", NUMFAK ") + core::g().InvoiceNumberType +
           QStringLiteral(", KWOTA_WN NUMERIC(15,2), KWOTA_MA NUMERIC(15,2)) AS\n"
                          "BEGIN\n"
                          "  FOR SELECT KONTO, ") +
           (invoices ? QStringLiteral("NUMFAK") : QStringLiteral("CAST(NULL AS VARCHAR(1))")) +
           QStringLiteral(", ROUND(SUM(KWOTA_WN), 2), ROUND(SUM(KWOTA_MA), 2) FROM ") + table +
           QStringLiteral(
               "\n    WHERE ROKMC = :PROKMC AND REJ = 0 AND TYP_FK = '1' AND KONTO LIKE :PMASKA || '%'\n"
               "    GROUP BY KONTO") +
           (invoices ? QStringLiteral(", NUMFAK") : QString()) +
           QStringLiteral("\n    INTO :KONTO, :NUMFAK, :KWOTA_WN, :KWOTA_MA\n"
                          "  DO BEGIN\n"
                          "    IF (ROUND(KWOTA_WN - KWOTA_MA, 2) = 0) THEN\n"
                          "    BEGIN\n"
                          "      DELETE FROM ") +
           table + QStringLiteral(" WHERE ROKMC = :PROKMC AND KONTO = :KONTO AND REJ = 0 AND TYP_FK = '1'") +
           (invoices ? QStringLiteral(" AND NUMFAK IS NOT DISTINCT FROM :NUMFAK") : QString()) +
           QStringLiteral(";\n"
                          "      SUSPEND;\n"
                          "    END\n"
                          "  END\n"
                          "END");
}

} // namespace

QString TypedTextOperation() {
    return QStringLiteral("BILANS_OTWARCIA");
}

OpeningBalanceList::OpeningBalanceList(core::TdmBazaFB& dm)
    : dm_(dm), list_(dm.IBDatabaseZORV()), orderLine_(kDefaultOrder) {
    // Tied to the opened signal because the list is closed and reopened on every load, and the
    // formats have to be set again each time.
    QObject::connect(&list_.dataSet(), &data::DataSet::opened, &list_.dataSet(),
                     [ds = &list_.dataSet()] { formatList(*ds); });
}

QStringList OpeningBalanceList::ListSql() const {
    QStringList lines{
        QStringLiteral("SELECT REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, "
                       "NUMFAK, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, KOD, NR_PACZKI, ROBR, KLUCZ, "
                       "PLIKBANK"),
        QStringLiteral("FROM ") + ledgerTable(), QStringLiteral("WHERE ROKMC=:PROKMC AND REJ=0")};
    // The brackets keep an OR in the typed text inside the month and register tests. Without them
    // "KOD=1 OR KOD=2" would also bring in lines with KOD 2 from other months and registers.
    if (!condition_.trimmed().isEmpty()) lines << QStringLiteral(" AND (") + condition_ + u')';
    lines << orderLine_;
    return lines;
}

// The list is closed and the totals zeroed first, so a refusal at either step leaves no old rows
// or sums behind. Typed text has to pass its checks before it becomes the list's statement.
// Positioning comes last because sumLines runs the cursor to the end.
bool OpeningBalanceList::open(const QStringList& sql, qint64 locateKey, bool typed) {
    core::WaitCursor busy;
    list_.close();
    debit_ = credit_ = core::Money();
    const fb::Params params{{QStringLiteral("PROKMC"), core::ActivePeriod()}};
    if (typed && (core::RefusedTypedCondition(dm_, TypedTextOperation(), sql.join(u'\n'), condition_) ||
                  !core::RunTypedStatement(dm_, TypedTextOperation(), sql.join(u'\n'), params, nullptr)))
        return false;
    list_.dataSet().setSql(sql);
    data::bind(list_.dataSet(), params);
    if (!browser::OpenShowingRefusal(list_)) return false;
    sumLines();
    // A key that is no longer listed, for example one the new condition leaves out, also ends on
    // the last line.
    if (locateKey <= 0 || !list_.dataSet().locate(QStringLiteral("KLUCZ"), {fb::Value(locateKey)}))
        list_.dataSet().last();
    return true;
}

bool OpeningBalanceList::LoadLines(qint64 locateKey) {
    // An order taken over by RememberOrder differs from the default too, so it passes through the
    // same checks as typed text.
    const bool typed = !condition_.trimmed().isEmpty() || orderLine_ != kDefaultOrder;
    return open(ListSql(), locateKey, typed);
}

// Adds to the totals without zeroing them, so it relies on open() having done so; a second call on
// its own would double them.
void OpeningBalanceList::sumLines() {
    for (list_.dataSet().first(); !list_.dataSet().eof(); list_.dataSet().next()) {
        debit_ += list_.dataSet().value(QStringLiteral("KWOTA_WN")).toMoney();
        credit_ += list_.dataSet().value(QStringLiteral("KWOTA_MA")).toMoney();
    }
}

// 0 stands for a closed list or no current row, and DeleteCurrentLine then does nothing.
qint64 OpeningBalanceList::CurrentKey() const {
    if (!list_.dataSet().active() || list_.dataSet().recNo() < 0) return 0;
    return list_.dataSet().value(QStringLiteral("KLUCZ")).toInt();
}

// The condition in force applies to both attempts. After a refusal ORDER BY KONTO stays in
// orderLine_, so later reloads use it as well.
bool OpeningBalanceList::SortBy(const QString& typed) {
    const QString previous = orderLine_;
    orderLine_ = QStringLiteral("ORDER BY ") + typed;
    if (LoadLines()) return true;
    orderLine_ = QStringLiteral("ORDER BY KONTO");
    LoadLines();
    return false;
}

// The text is stored before loading because ListSql reads it from condition_. A refused one must
// be cleared before the second load, or that load would be refused too.
bool OpeningBalanceList::FilterBy(const QString& typed) {
    condition_ = typed.trimmed();
    if (LoadLines()) return true;
    condition_.clear();
    LoadLines();
    return false;
}

// A title click changes the data set's statement but not orderLine_, so this has to run before a
// reload rebuilds the statement. With no ORDER BY found, the order held so far stays.
void OpeningBalanceList::RememberOrder() {
    const QString clause = data::orderByClause(list_.dataSet().sql());
    if (!clause.isEmpty()) orderLine_ = clause;
}

// True only when the save succeeded and the line still existed. What the save needs from the list
// is read beforehand, while the cursor is still on the line.
bool OpeningBalanceList::DeleteCurrentLine(core::TdmZapis& zapis) {
    const qint64 key = CurrentKey();
    if (key <= 0) return false;
    core::Interaction& ui = core::interaction();
    if (core::ClosedMonthWarning()) return false;
    if (!ui.confirm(QStringLiteral("Czy wykasować ten rekord ?"))) return false;
    const int code = static_cast<int>(list_.dataSet().value(QStringLiteral("KOD")).toInt());
    const qint64 package = list_.dataSet().value(QStringLiteral("NR_PACZKI")).toInt();
    // The settlement is found by contractor code and package number together, so the question is
    // put only when the line has both.
    const bool withInvoice =
        code != 0 && package != 0 && ui.confirm(QStringLiteral("Czy wykasować też fakturę z windykacji"));
    RememberOrder();
    const int row = list_.dataSet().recNo();
    // The next line's key is noted now, since row numbers no longer fit after the reload. On the
    // last row it is 0, which makes LoadLines stand on the new last line. keyAt has moved the
    // cursor, so it is put back.
    const qint64 after = keyAt(list_.dataSet(), row + 1);
    list_.dataSet().moveTo(row);

    const QString period = core::ActivePeriod();
    bool removed = false;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        removed = false;
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(period);
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        // The line as it stands now, not as the list read it.
        const auto line = fb::readRow(db, tr,
                                      QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA FROM ") + table +
                                          QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                                      {{QStringLiteral("KLUCZ"), key}});
        // The line has gone since the list was read. The balance is left alone and removed stays
        // false, so the method answers false.
        if (!line) return;
        // Reverses what SaveLine added: a line with debit 100 puts -100 on the account's debit
        // turnover. It uses the account and amounts just read from the table, which may differ
        // from those in the list.
        save.addToMonthBalance(period.left(4).toInt(), period.mid(5, 2).toInt(), 1, 0, line->at(0).toString(),
                               -line->at(1).toMoney(), -line->at(2).toMoney(), true);
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), key}});
        if (withInvoice) {
            const fb::Params p{{QStringLiteral("P"), package}, {QStringLiteral("K"), code}};
            // A settlement already paid through a cash report stays, its value zeroed.
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0,NETTO=0,PODATEK=0 WHERE NR_PACZKI=:P AND "
                               "KOD=:K"),
                p);
            // Must follow the update: rows with NR_KASY 0 go, and those left keep their payment
            // with a value of 0.
            fb::execute(db, tr,
                        QStringLiteral("DELETE FROM ZAPLATY WHERE NR_PACZKI=:P AND KOD=:K AND NR_KASY=0"), p);
        }
        removed = true;
    });
    const bool deleted = saved && removed;
    LoadLines(deleted ? after : key);
    return deleted;
}

// The database finds and deletes the settled groups and hands back their sums, which are then
// taken off the month balances in the same transaction, so rows and balances change together or
// not at all.
int OpeningBalanceList::DeleteSettledLines(core::TdmZapis& zapis, SettledBy by, const QString& prefix) {
    const QString period = core::ActivePeriod();
    int removedGroups = 0;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        removedGroups = 0;
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(period);
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        struct Removed {
            QString account;
            core::Money debit, credit;
        };
        // Filled completely before any balance is touched, so that the block's cursor is closed by
        // then. By invoice, one account can appear here several times.
        QList<Removed> removed;
        {
            fb::Query block(db, tr);
            // Names with a colon in the block are its own variables. With the parameter check off
            // only the two question marks are parameters, and they are set by position.
            block.setParamCheck(false);
            block.setSql(settledLinesBlock(table, by));
            block.setParam(0, period);
            block.setParam(1, prefix);
            // The block deletes group by group as its rows are fetched, so the loop has to run to
            // the end; leaving it early would leave later groups in place.
            for (block.open(); !block.eof(); block.next())
                removed.append(
                    {block.field(0).toString(), block.field(2).toMoney(), block.field(3).toMoney()});
            block.close();
            block.unprepare();
        }
        // The two sums of a group are equal, yet both turnovers have to drop: a group of 100 and
        // 100 gives -100 on each side.
        for (const Removed& r : removed) {
            save.addToMonthBalance(period.left(4).toInt(), period.mid(5, 2).toInt(), 1, 0, r.account,
                                   -r.debit, -r.credit, true);
        }
        removedGroups = static_cast<int>(removed.size());
    });
    if (!saved) {
        LoadLines();
        return -1;
    }
    core::interaction().message(
        QStringLiteral("Wykasowano ") + QString::number(removedGroups) +
        (by == SettledBy::Account ? QStringLiteral(" KONT") : QStringLiteral(" FAKTUR")));
    LoadLines();
    return removedGroups;
}

// Checks the rows as listed, so a condition in force narrows the check as well.
QStringList OpeningBalanceList::MissingInvoices() {
    QStringList out{QStringLiteral("     Kontrahent  Nr faktury   "),
                    QStringLiteral("------------------------------")};
    if (!list_.dataSet().active()) return out;
    const int row = list_.dataSet().recNo();
    for (list_.dataSet().first(); !list_.dataSet().eof(); list_.dataSet().next()) {
        const qint64 code = list_.dataSet().value(QStringLiteral("KOD")).toInt();
        if (code <= 0 ||
            !list_.dataSet().value(QStringLiteral("KONTO")).toString().startsWith(QStringLiteral("20")))
            continue;
        const QString number = list_.dataSet().value(QStringLiteral("NUMFAK")).toString();
        if (dm_.InvoiceNumberExists(4, QString::number(code), number)) continue;
        // The code is right-aligned in 15 characters and the number padded or cut to 20, which
        // lines up only in a fixed-width font.
        out << core::PadLeft(QString::number(code), QStringLiteral(" "), 15) + QStringLiteral("  ") +
                   core::PadRightCut(number, QStringLiteral(" "), 20);
    }
    // The scan ends past the last row, while CurrentKey and the deletion work on the row the
    // cursor stands on.
    list_.dataSet().moveTo(row);
    return out;
}

// Each text becomes a row of the member source_, which the report reads when it prints.
TfmQrWydrTSL::TfmQrWydrTSL(const QString& heading, const QStringList& lines) {
    name = QStringLiteral("QrWydrTSL");
    title = heading;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Portrait;
    source_.addField(QStringLiteral("LINIA"), report::FieldType::Text);
    for (const QString& l : lines)
        source_.addRow({fb::Value(l)});
    setDataSource(&source_);
    report::Style plain;
    plain.size = 9;
    report::Style mono = plain;
    // The lines come with columns padded by spaces, and a proportional font would push them out of
    // line.
    mono.family = QStringLiteral("Courier New");
    report::Style bold = plain;
    bold.bold = true;
    bold.size = 12;
    report::Style right = plain;
    right.align = Qt::AlignRight;
    const qreal lh = std::ceil(report::TextMeasure(plain).lineHeight());
    // The firm takes the left two thirds of the width and the date the right third: 400 and 200 of
    // a width of 600.
    const qreal pw = printableWidth();
    pageHeader().height = lh + 6;
    report::StandardPageHeader{.dateAt = QRectF(pw * 2 / 3, 1, pw / 3, lh),
                               .dateStyle = right,
                               .firm = core::ParamStore().CompanyName(),
                               .firmAt = QRectF(0, 1, pw * 2 / 3, lh),
                               .firmStyle = plain,
                               .datePrefix = QStringLiteral("Druk dn:"),
                               .firmFirst = true}
        .addTo(pageHeader());
    titleBand().height = 2 * lh + 6;
    titleBand().addLabel(heading, QRectF(0, 2, pw, 2 * lh), bold);
    // One line of the list a row, so that a long list runs on over the pages.
    detail().height = lh + 1;
    detail().addField(QStringLiteral("LINIA"), QRectF(0, 0, pw, lh), {}, mono);
}

} // namespace ledger::openingbalance
