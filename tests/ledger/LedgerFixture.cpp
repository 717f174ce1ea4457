/*
 * Prepares the settings a booking order depends on, builds orders in memory, saves them with
 * scripted answers and reads the ledger table back. A test usually joins the results of line()
 * with lines(), passes them to save() and compares ledgerRows() or count(). Dates, periods and the
 * table name all derive from year(), so they stay in step with the template database.
 */
#include "tests/ledger/LedgerFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/DataTestSupport.h"

namespace ledgertest {

QString period(int month) {
    // The month is padded to two digits, so 5 gives a period ending in .05.
    return year() + u'.' + QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
}

core::Money zl(qint64 cents) {
    return core::Money::fromDecimal(core::Decimal(cents, 2));
}

void LedgerTest::SetUp() {
    // The base set-up comes first, since the settings and the insert below need its database.
    WriterTest::SetUp();
    core::g().ActiveMonth = QStringLiteral("05") + year();
    core::g().ActiveRegister = QStringLiteral("7");
    core::g().UserLogin = QStringLiteral("JAN");
    core::ParamStore().StationNumber = 3;
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (7, 'Dodatkowy', 'D')"));
}

ledger::WorkLine LedgerTest::line(const QString& account, qint64 debitCents, qint64 creditCents,
                                  const QString& number) {
    ledger::WorkLine l;
    l.KONTO = account;
    l.KWOTA_WN = zl(debitCents);
    l.KWOTA_MA = zl(creditCents);
    l.NR_DOWODU = number;
    // All three dates fall in the active month, two days before the booking date that save() uses.
    l.DATA = l.DATA_FAKTURY = l.DATA_WPLYWU = QDate(year().toInt(), 5, 12);
    l.TRESC = QStringLiteral("opis");
    return l;
}

ledger::TWorkLines LedgerTest::lines(std::initializer_list<ledger::WorkLine> l) {
    ledger::TWorkLines w;
    for (const ledger::WorkLine& x : l)
        w.append(x);
    return w;
}

void LedgerTest::setGlobal(const QString& name, int value) {
    core::ParamStore().WriteValue(name, value, core::KindInteger, core::ScopeGlobal);
}

QStringList LedgerTest::ledgerRows() {
    return datatest::queryRows(
        dm().IBDatabaseZORV(),
        QStringLiteral("SELECT REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU FROM FK_") + year() +
            QStringLiteral(" ORDER BY REJ, LP_REJ"));
}

qint64 LedgerTest::count(const QString& sql) {
    return scalar(sql).toInt();
}

ledger::SaveOutcome LedgerTest::save(const ledger::TWorkLines& l, int registerNo) {
    ledger::SaveRequest rq;
    rq.registerNo = registerNo;
    rq.bookingDate = QDateTime(QDate(year().toInt(), 5, 14), QTime(10, 0));
    // "Czy zapamiętać" and, for an unbalanced order, the second question.
    ui().answer(core::Answer::Yes);
    // Answers are queued before the save asks for them. An order with 100.00 debit and 90.00
    // credit needs two, a balanced one only the first.
    if (!l.difference().isZero()) ui().answer(core::Answer::Yes);
    return ledger::SaveBookingOrder(dm(), zapis(), rq, l);
}

} // namespace ledgertest
