/*
 * Finds ledger lines of one register and month that repeat each other and copies them to a
 * temporary table for viewing. RunDuplicateTest reads the lines in the order set by
 * DuplicateScanSql, lets FindDuplicates pick the repeated ones by index, and writes those to
 * TEMP_2DRZ in the other database. DuplicateResult wraps this run and then opens the table as a
 * list. The sort order and the comparison in sameLine belong together: a change to one needs the
 * same change in the other.
 */
#include "registers/browse/DuplicateDecrees.h"

#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QHash>

namespace registers::duplicates {

namespace {

bool samePosition(const LedgerLine& a, const LedgerLine& b) {
    return a.package == b.package && a.position == b.position;
}

// KOD, the invoice date and the invoice number are not compared, so lines that differ in these
// alone still count as equal.
bool sameLine(const LedgerLine& a, const LedgerLine& b) {
    return samePosition(a, b) && a.account == b.account && a.debit == b.debit && a.credit == b.credit;
}

} // namespace

// The sort keys are the very fields sameLine compares, which puts equal lines next to each other;
// FindDuplicates looks at neighbours only. The order of the selected columns matters too, because
// RunDuplicateTest reads them by number.
QStringList DuplicateScanSql(const QString& year) {
    return {
        QStringLiteral("Select KLUCZ,robr,KONTO,NR_PACZKI,LP_REJ,KOD,Data_faktury,NUMFAK,kwota_wn,kwota_Ma "
                       " from ") +
            core::checkedIdentifier(QStringLiteral("FK_") + year),
        QStringLiteral("Where ROKMC=:ROKMC AND typ_fk='1' and rej=:REJ "),
        QStringLiteral("Order by NR_PACZKI,LP_REJ,KONTO,KWOTA_WN,KWOTA_MA")};
}

// Walks the list once in runs from start up to, but not including, end. For lines A A B C C C the
// runs are 0-2, 2-3 and 3-6; the middle one has a single line and is skipped, so the answer is 0,
// 1, 3, 4, 5. An empty list gives an empty answer.
std::vector<size_t> FindDuplicates(const std::vector<LedgerLine>& lines) {
    std::vector<size_t> out;
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = start + 1;
        while (end < lines.size() && sameLine(lines[start], lines[end]))
            ++end;
        if (end - start >= 2)
            for (size_t i = start; i < end; ++i)
                out.push_back(i);
        start = end;
    }
    return out;
}

QString DuplicateTestTitle(int registerNo, const QString& registerName) {
    return QStringLiteral("Test na podwojone dekrety : ") + QString::number(registerNo) + u' ' + registerName;
}

schema::TDefinicjaTabeli DuplicateTableDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("KONTO"), schema::ftString, core::ParamStore().AccountLength(), 0);
    // RunDuplicateTest cuts the account name to this same 50; the two numbers must change
    // together.
    t.AddField(QStringLiteral("NAZWA"), schema::ftString, 50, 0);
    t.AddField(QStringLiteral("LP_REJ"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("KOD"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("DATA_FAKTURY"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("NUMFAK"), schema::ftString, 20, 0);
    t.AddField(QStringLiteral("KWOTA_WN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KWOTA_MA"), schema::ftCurrency, 0, 0);
    return t;
}

int RunDuplicateTest(fb::Database& db, schema::TdmBazaFBTemp& temp, int registerNo, const QString& period,
                     const QString& year) {
    std::vector<LedgerLine> lines;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(DuplicateScanSql(core::checkedYear(db, tr, year)).join(u'\n'));
        q.setParam(QStringLiteral("ROKMC"), period);
        q.setParam(QStringLiteral("REJ"), registerNo);
        for (q.open(); !q.eof(); q.next()) {
            LedgerLine l;
            // Field numbers follow the SELECT of DuplicateScanSql, counted from 0: 2 is KONTO and
            // 9 is kwota_Ma. Null numbers and amounts are read as zero before they are compared.
            l.account = q.field(2).toString().trimmed();
            l.package = q.field(3).isNull() ? 0 : q.field(3).toInt();
            l.position = q.field(4).isNull() ? 0 : static_cast<int>(q.field(4).toInt());
            l.kod = q.field(5).isNull() ? 0 : static_cast<int>(q.field(5).toInt());
            l.invoiceDate = q.field(6).toDate();
            l.number = q.field(7).toString().trimmed();
            l.debit = q.field(8).isNull() ? core::Money() : q.field(8).toMoney();
            l.credit = q.field(9).isNull() ? core::Money() : q.field(9).toMoney();
            lines.push_back(std::move(l));
        }
        q.close();
    });
    const std::vector<size_t> found = FindDuplicates(lines);

    temp.PrepareTempTable(QStringLiteral("TEMP_2DRZ"), DuplicateTableDefinition());
    QHash<QString, QString> names;
    // Looks each account up once and remembers the answer, an empty one included, since the lines
    // of a run share their account. Without the main data module the name stays empty.
    const auto nameOf = [&](const QString& account) {
        auto it = names.constFind(account);
        if (it != names.cend()) return *it;
        QString n = core::hasDmBazaFB() ? core::AccountName(account).left(50) : QString();
        names.insert(account, n);
        return n;
    };
    fb::Database& tdb = temp.IBDatabaseTemp();
    fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
        // Rows an earlier test of this login left behind.
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_2DRZ"));
        fb::Query ins(tdb, tr);
        ins.setSql(QStringLiteral("INSERT INTO TEMP_2DRZ (KONTO, NAZWA, KOD, LP_REJ, NUMFAK, DATA_FAKTURY, "
                                  "KWOTA_WN, KWOTA_MA) VALUES (:KONTO, :NAZWA, :KOD, :LP_REJ, :NUMFAK, "
                                  ":DATA_FAKTURY, :KWOTA_WN, :KWOTA_MA)"));
        for (size_t i : found) {
            const LedgerLine& l = lines[i];
            ins.setParam(QStringLiteral("KONTO"), l.account);
            ins.setParam(QStringLiteral("NAZWA"), nameOf(l.account));
            ins.setParam(QStringLiteral("KOD"), l.kod);
            ins.setParam(QStringLiteral("LP_REJ"), l.position);
            ins.setParam(QStringLiteral("NUMFAK"), l.number);
            // A line without a valid date is written with a null date.
            ins.setParam(QStringLiteral("DATA_FAKTURY"),
                         l.invoiceDate.isValid() ? fb::Value(l.invoiceDate) : fb::Value());
            ins.setParam(QStringLiteral("KWOTA_WN"), l.debit);
            ins.setParam(QStringLiteral("KWOTA_MA"), l.credit);
            ins.execute();
        }
        ins.unprepare();
    });
    // Counts lines, not runs: one line written three times gives 3.
    return static_cast<int>(found.size());
}

QString DuplicateResultSql() {
    return QStringLiteral("SELECT KONTO, NAZWA, LP_REJ, KOD, DATA_FAKTURY, NUMFAK, KWOTA_WN, KWOTA_MA "
                          "FROM TEMP_2DRZ");
}

DuplicateResult::DuplicateResult(schema::TdmBazaFBTemp& temp) : temp_(temp), list_(temp.IBDatabaseTemp()) {}

// The list reads TEMP_2DRZ, so it is closed before the test prepares and refills that table. The
// fields can be formatted only once the list is open again.
void DuplicateResult::Run(fb::Database& db, int registerNo, const QString& period, const QString& year) {
    list_.close();
    RunDuplicateTest(db, temp_, registerNo, period, year);
    list_.openOrThrow(DuplicateResultSql());
    core::FormatFields(list_.dataSet());
    list_.dataSet().first();
}

} // namespace registers::duplicates
