/*
 * Prepares the database that the history tests run on and gives them short ways to fill it and
 * read it back. A template is built with the accounting procedures and ledger tables of earlier
 * years; SetUp then sets the active month and the login in the globals and starts the temporary
 * database, and TearDown undoes this in reverse. Tests write rows with line() and balance(), run
 * the code under test and compare datasets as text through rowsOf(). The current year runs through
 * all of it, in table names, periods and dates.
 */
#include "tests/ledger_reports/history/HistoryFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "server/stage/ProceduresFk.h"

#include <QDate>

namespace historytest {

// The year follows the clock, so the tests on this database derive their dates and periods from
// it.
int Y() {
    return QDate::currentDate().year();
}

// The month is padded to two digits, 5 becoming "05", so that periods compared as text fall in the
// order of time.
QString period(int y, int month) {
    return QStringLiteral("%1.%2").arg(y).arg(month, 2, 10, QLatin1Char('0'));
}

namespace {

// The loop adds the ledger tables of five years, Y - 6 to Y - 2. The definitions are loaded first,
// as EnsureTable works from them.
void buildHistoryTemplate(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        server::CreateProceduresFk(dm, QString::number(Y()));
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        for (int y = Y() - 6; y <= Y() - 2; ++y)
            start.EnsureTable(dm, QStringLiteral("FK_") + QString::number(y));
    });
}

} // namespace

QString HistoryTest::templatePath() {
    return testsupport::databaseBuiltOnce(QStringLiteral("account_history.fdb"), buildHistoryTemplate);
}

void HistoryTest::SetUp() {
    DbTest::SetUp();
    core::g().ActiveYear = QString::number(Y());
    // The active month is written MMYYYY, unlike the "YYYY.MM" of period().
    core::g().ActiveMonth = QStringLiteral("05") + QString::number(Y());
    // The breakdown tests read their stored rows back under this session number.
    core::g().SessionNumber = 1;
    core::g().UserId = 1;
    // The folder for the temporary database has to be in the parameters before Start is called.
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    // A failed start ends SetUp here, so the global pointer is set only to a database that has
    // started.
    ASSERT_TRUE(temp_->Start()) << ui().messages().join('\n').toStdString();
    schema::setDmBazaFBTemp(temp_.get());
}

// The global pointer is cleared before the object goes, so that nothing can reach it after its
// deletion.
void HistoryTest::TearDown() {
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    DbTest::TearDown();
}

// Both amounts must be valid numbers. Without an invoice date the booking date is used, and the
// invoice number also fills NR_DOWODU.
void HistoryTest::line(const Line& l) {
    // The year goes into the text because a table name cannot be a parameter; the values are
    // bound.
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral(
                    "INSERT INTO FK_%1 (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, DATA, DATA_FAKTURY, "
                    "NUMFAK, NR_DOWODU, NR_DOK, TRESC, TYP_FK, KSIEGOWANE, OPERATOR) VALUES (:ROKMC, :REJ, "
                    "1, :KONTO, :WN, :MA, :DATA, :DF, :NUMFAK, :NUMFAK, '', :TRESC, '1', '', 'JAN')")
                    .arg(l.year),
                {{QStringLiteral("ROKMC"), l.rokmc},
                 {QStringLiteral("REJ"), l.rej},
                 {QStringLiteral("KONTO"), l.konto},
                 {QStringLiteral("WN"), *core::Decimal::parse(QString::fromLatin1(l.wn))},
                 {QStringLiteral("MA"), *core::Decimal::parse(QString::fromLatin1(l.ma))},
                 {QStringLiteral("DATA"), l.data},
                 {QStringLiteral("DF"), l.dataFaktury.isValid() ? l.dataFaktury : l.data},
                 {QStringLiteral("NUMFAK"), l.numfak},
                 {QStringLiteral("TRESC"), l.tresc}});
}

// The row goes into the table of year Y whatever rokmc says. An empty name becomes "konto " plus
// the symbol, so a search by name can then match the symbol too; pass a name where that matters.
void HistoryTest::balance(const QString& konto, const QString& rokmc, const char* wn0, const char* ma0,
                          const char* wn, const char* ma, const QString& nazwa, const QString& typ) {
    auto dec = [](const char* t) { return fb::Value(*core::Decimal::parse(QString::fromLatin1(t))); };
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, "
                       "K_SYNT, TYP) VALUES (:KONTO, :ROKMC, :WN0, :MA0, :WN, :MA, :NAZWA, '', :TYP)")
            .arg(Y()),
        {{QStringLiteral("KONTO"), konto},
         {QStringLiteral("ROKMC"), rokmc},
         {QStringLiteral("WN0"), dec(wn0)},
         {QStringLiteral("MA0"), dec(ma0)},
         {QStringLiteral("WN"), dec(wn)},
         {QStringLiteral("MA"), dec(ma)},
         {QStringLiteral("NAZWA"), nazwa.isEmpty() ? QStringLiteral("konto ") + konto : nazwa},
         {QStringLiteral("TYP"), typ}});
}

// A closed dataset gives an empty list, the same as one without rows, so check active() where the
// difference counts.
QStringList HistoryTest::rowsOf(data::DataSet& ds, const QStringList& columns) {
    QStringList out;
    if (!ds.active()) return out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        for (const QString& c : columns) {
            const fb::Value v = ds.value(c);
            // Null is tested before the type and written as "null", which keeps it apart from an
            // empty text.
            if (v.isNull())
                cells << QStringLiteral("null");
            else if (v.type() == fb::Value::Type::Decimal || v.type() == fb::Value::Type::Double)
                cells << v.toMoney().toString();
            else if (v.type() == fb::Value::Type::Date)
                cells << v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            else
                cells << v.toString().trimmed();
        }
        out << cells.join(u'|');
    }
    // The walk moves the dataset's own cursor. It ends on the first row, not on the row that was
    // current before.
    ds.first();
    return out;
}

QStringList HistoryTest::columnOf(data::DataSet& ds, const QString& column) {
    return rowsOf(ds, {column});
}

} // namespace historytest
