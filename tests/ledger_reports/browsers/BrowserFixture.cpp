/*
 * Prepares a ledger database for browser tests, seeds it row by row and turns datasets and queries
 * into text lines that compare easily. The template is made by a builder that adds the ledger
 * procedures and a version row. SetUp then puts the active month, the session number and the data
 * module into globals, and TearDown withdraws the module before the base fixture ends. The seeding
 * methods name their tables and months through year() and period(), so their rows match the year
 * that the active month is set to.
 */
#include "tests/ledger_reports/browsers/BrowserFixture.h"

#include "core/globals/Globals.h"
#include "platform/db/Statements.h"
#include "server/stage/ProceduresFk.h"
#include "tests/support/DataTestSupport.h"

#include <QDate>

namespace browsertest {

// Gives the form kept in ROKMC: month 5 of 2024 is 2024.05. The leading zero keeps text order
// equal to month order.
QString period(int month) {
    return year() + u'.' + QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
}

namespace {

void buildBrowserTemplate(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        server::CreateProceduresFk(dm, year());
        // Matching on LP lets this work whether or not row 1 is already there: it is overwritten
        // instead of added twice.
        fb::execute(dm.IBDatabaseZORV(),
                    QStringLiteral("UPDATE OR INSERT INTO WERSJA (LP, WERSJABAZY, DATA) VALUES (1, 'test', "
                                   "CURRENT_DATE) MATCHING (LP)"));
    });
}

} // namespace

QString BrowserTest::templatePath() {
    return testsupport::databaseBuiltOnce(QStringLiteral("ledger_browsers.fdb"), buildBrowserTemplate);
}

void BrowserTest::SetUp() {
    // The base fixture goes first because the data module below is built on the database dm()
    // gives.
    WriterTest::SetUp();
    setActiveMonth(5);
    core::g().SessionNumber = 7;
    dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    core::setDmFBDane(dane_.get());
}

void BrowserTest::TearDown() {
    // The global holds a bare pointer to what dane_ owns, so it is cleared before the object is
    // destroyed, and the object goes before the base fixture is torn down.
    core::setDmFBDane(nullptr);
    dane_.reset();
    WriterTest::TearDown();
}

void BrowserTest::setActiveMonth(int month) {
    core::g().ActiveYear = year();
    // Month first and no dot, unlike period(): May 2024 is 052024 here but 2024.05 in the tables.
    core::g().ActiveMonth = QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')) + year();
}

int BrowserTest::line(const Line& l) {
    int key = 0;
    fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
        fb::Query q(dm().IBDatabaseZORV(), tr);
        // :DOC stands twice, so the document number and the invoice number are the same text.
        // RETURNING hands back the key as stored, which need not be the 0 sent.
        q.setSql(
            QStringLiteral("INSERT INTO FK_") + year() +
            QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, DATA, "
                           "TRESC, KSIEGOWANE, NUMFAK) VALUES (0, :ROKMC, :REJ, :LP, :KONTO, :WN, :MA, '1', "
                           ":DOC, :DATA, :TRESC, :KS, :DOC) RETURNING KLUCZ"));
        // Day 10 exists in every month, so months 1 to 12 all give a valid date. An empty posted
        // mark is stored as NULL, not as empty text.
        fb::bind(q, {{QStringLiteral("ROKMC"), period(l.month)},
                     {QStringLiteral("REJ"), l.reg},
                     {QStringLiteral("LP"), l.lp},
                     {QStringLiteral("KONTO"), l.konto},
                     {QStringLiteral("WN"), core::Money::fromCents(l.wn)},
                     {QStringLiteral("MA"), core::Money::fromCents(l.ma)},
                     {QStringLiteral("DOC"), l.document},
                     {QStringLiteral("DATA"), QDate(year().toInt(), l.month, 10)},
                     {QStringLiteral("TRESC"), l.tresc},
                     {QStringLiteral("KS"), l.posted.isEmpty() ? fb::Value() : fb::Value(l.posted)}});
        q.execute();
        key = static_cast<int>(q.field(0).toInt());
        q.unprepare();
    });
    return key;
}

// Mind the order: wn and ma come before wn0 and ma0 in the arguments, but after them in the column
// list. Amounts are in cents, and an empty synthetic account is stored as NULL.
void BrowserTest::balance(const QString& konto, int month, qint64 wn, qint64 ma, const QString& synthetic,
                          const QString& typ, qint64 wn0, qint64 ma0) {
    const auto money = [](qint64 c) { return fb::Value(core::Money::fromCents(c)); };
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO FKMIES") + year() +
                    QStringLiteral(" (KONTO, ROKMC, TYP, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, "
                                   "K_SYNT) VALUES (:K, :R, :T, :WN0, :MA0, :WN, :MA, :N, :S)"),
                {{QStringLiteral("K"), konto},
                 {QStringLiteral("R"), period(month)},
                 {QStringLiteral("T"), typ},
                 {QStringLiteral("WN0"), money(wn0)},
                 {QStringLiteral("MA0"), money(ma0)},
                 {QStringLiteral("WN"), money(wn)},
                 {QStringLiteral("MA"), money(ma)},
                 {QStringLiteral("N"), QStringLiteral("Konto ") + konto},
                 {QStringLiteral("S"), synthetic.isEmpty() ? fb::Value() : fb::Value(synthetic)}});
}

// Unlike in balance(), an empty synthetic account is not NULL here: the account becomes its own,
// so 201 gets K_SYNT 201.
void BrowserTest::chart(const QString& konto, const QString& nazwa, const QString& synthetic) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO KONTA") + year() +
                    QStringLiteral(" (KONTO, NAZWA, K_SYNT, WYBOR) VALUES (:K, :N, :S, 0)"),
                {{QStringLiteral("K"), konto},
                 {QStringLiteral("N"), nazwa},
                 {QStringLiteral("S"), synthetic.isEmpty() ? konto : synthetic}});
}

void BrowserTest::registerRow(int reg, const QString& name) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (:R, :N, 'W', '')"),
                {{QStringLiteral("R"), reg}, {QStringLiteral("N"), name}});
}

// Null shows as the word null, which keeps it apart from empty text, and 1500 cents show as 15.00.
// A dataset that is not open gives the same empty list as one without rows.
QStringList BrowserTest::rowsOf(data::DataSet& ds, const QStringList& columns) {
    QStringList out;
    if (!ds.active()) return out;
    // Rows are read by index below, so all must be fetched first; otherwise fetchedCount() could
    // stop short of the end.
    ds.fetchAll();
    for (int row = 0; row < ds.fetchedCount(); ++row) {
        QStringList cells;
        for (const QString& c : columns) {
            const fb::Value& v = ds.valueAt(row, ds.fieldIndex(c));
            if (v.isNull())
                cells << QStringLiteral("null");
            else if (v.type() == fb::Value::Type::Decimal || v.type() == fb::Value::Type::Double)
                cells << v.toMoney().toString();
            else
                cells << v.toString().trimmed();
        }
        out << cells.join(u'|');
    }
    return out;
}

QStringList BrowserTest::datatestRows(const QString& sql) {
    return datatest::queryRows(dm().IBDatabaseZORV(), sql);
}

// Joins the entries in time order with no separator, so a statement logged in several pieces reads
// as one text. An operation never logged gives an empty string.
QString BrowserTest::loggedText(const QString& operation) {
    QString text;
    fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA=:O ORDER BY KIEDY"));
        q.setParam(QStringLiteral("O"), operation);
        for (q.open(); !q.eof(); q.next())
            text += q.field(0).toString();
        q.close();
    });
    return text;
}

// Keeps the dataset's field order and upper-cases the names, so a test checks the column sequence
// without depending on letter case.
QStringList BrowserTest::visibleFields(data::DataSet& ds) {
    QStringList out;
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (ds.field(i).visible) out << ds.field(i).name.toUpper();
    return out;
}

} // namespace browsertest
