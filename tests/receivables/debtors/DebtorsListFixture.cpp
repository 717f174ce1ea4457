/*
 * Prepares the database and the global state for the debtors list tests and turns results into
 * text that can be compared. Contractors go to KARTOD and settlement rows to ZAPLATY, each through
 * one insert that commits at once, so the list sees them in its own transaction. A choice then
 * becomes a statement, is opened in list_ and read out row by row. The data set stays open
 * afterwards, and column names and single rows are read from it.
 */
#include "tests/receivables/debtors/DebtorsListFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"

namespace debtorstest {

void DebtorsListTest::SetUp() {
    DbTest::SetUp();
    // A fatal failure in the base only returns from its own SetUp, so without this check the lines
    // below would go on using a database that may not be there.
    if (HasFatalFailure()) return;
    core::g().UserLogin = QStringLiteral("SYSDBA");
    core::g().IsAdministrator = true;
    // Month and year without a separator, as in 032025, unlike ROKMC, which is written 2025.03.
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
    core::g().ActiveYear = QString::number(year());
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
    list_ = std::make_unique<receivables::debtors::DebtorsList>(dm().IBDatabaseZORV());
}

void DebtorsListTest::TearDown() {
    // Takes down in reverse: the list first, then the global pointer is cleared before the object
    // it points to is destroyed, and the base last, since both objects were built on its database.
    list_.reset();
    core::setDmZapis(nullptr);
    zapis_.reset();
    DbTest::TearDown();
}

void DebtorsListTest::insert(const QString& table, const Columns& values) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    testsupport::insertRow(q, table, values);
    tr.commit();
}

// The extra columns are added after the defaults and do not replace them, so a column already set
// here must not be passed again.
void DebtorsListTest::contractor(int kod, const QString& name, const QString& shortName, Columns extra) {
    Columns c{{"KOD", kod}, {"NAZWA", name}, {"NAZWA_SKR", shortName}, {"NIEAKTYWNY", 0}, {"BLOKADA", 0}};
    for (auto& e : extra)
        c.push_back(std::move(e));
    insert(QStringLiteral("KARTOD"), c);
}

void DebtorsListTest::item(int kod, int robr, const QString& numfak, const QDate& invoiced, const QDate& due,
                           const char* value, const char* paid, Columns extra) {
    Columns c{{"KOD", kod},
              {"ROBR", robr},
              {"NUMFAK", numfak},
              {"FANO", 0},
              {"FV", 0},
              {"JAKPLACI", 0},
              {"NR_PACZKI", ++nextPackage_},
              {"DATA_FAKTURY", invoiced},
              {"DATA_WPLYWU", invoiced},
              {"ROKMC",
               QStringLiteral("%1.%2").arg(invoiced.year()).arg(invoiced.month(), 2, 10, QLatin1Char('0'))},
              {"TERM_ZAPL", due},
              {"DATA_ZAPL", core::ZeroDate()},
              {"WARTOSC", dec(value)},
              {"ZAPLATA", dec(paid)},
              {"ROZNICA_KURS", 0}};
    // A row without a currency amount gets zeros in both currency columns. Whoever passes
    // WART_WALUTA must therefore pass ZAPLATA_WALUTA as well, or it is left out of the insert.
    bool currency = false;
    for (auto& e : extra) {
        // The name has to be read before the pair is moved from on the next line.
        if (e.first == u"WART_WALUTA") currency = true;
        c.push_back(std::move(e));
    }
    if (!currency) {
        c.push_back({"WART_WALUTA", 0});
        c.push_back({"ZAPLATA_WALUTA", 0});
    }
    insert(QStringLiteral("ZAPLATY"), c);
}

void DebtorsListTest::standardRows() {
    contractor(1, QStringLiteral("ALFA SPÓŁKA"), QStringLiteral("ALFA"),
               {{"LIMIT_NAL", dec("5000.00")}, {"EMAIL", "alfa@firma.pl"}, {"NIP", "111-222-33-44"}});
    contractor(2, QStringLiteral("BETA"), QStringLiteral("ZETKA"), {{"LIMIT_NAL", dec("5000.00")}});
    // The apostrophe is there for the search test, which looks for it as an ordinary character.
    contractor(3, QStringLiteral("O'BRIEN HANDEL"), QStringLiteral("OBRIEN"));
    contractor(4, QStringLiteral("GAMMA GMBH"), QStringLiteral("GAMMA"), {{"SYM_WAL", "EUR"}});
    contractor(12000, QStringLiteral("ODDZIAŁ"), QStringLiteral("ODDZ"));
    item(1, 2, QStringLiteral("FS/1"), d(3, 1), d(3, 14), "5000.01");
    item(2, 2, QStringLiteral("FS/2"), d(3, 1), d(3, 20), "5000.00");
    item(3, 1, QStringLiteral("FZ/3"), d(2, 1), d(3, 1), "800.00");
    // Part paid in the currency: the currency lists by date keep only such contractors.
    item(4, 2, QStringLiteral("FE/4"), d(3, 2), d(3, 12), "430.00", "86.00",
         {{"WART_WALUTA", dec("100.00")}, {"ZAPLATA_WALUTA", dec("20.00")}, {"SYM_WAL", "EUR"}});
    item(12000, 2, QStringLiteral("FS/9"), d(2, 1), d(3, 1), "1500.00");
}

QStringList DebtorsListTest::rowsOf(data::DataSet& ds, const QStringList& columns) {
    QStringList out;
    // A statement that failed to open gives an empty list here instead of a read from a closed
    // data set.
    if (!ds.active()) return out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        for (const QString& c : columns) {
            const fb::Value& v = ds.value(c);
            // Decimals go through money so that amounts compare as text with two places, such as
            // 0.01 or 100.00.
            if (v.type() == fb::Value::Type::Decimal)
                cells << v.toMoney().toString();
            else
                cells << v.toString().trimmed();
        }
        out << cells.join(u'|');
    }
    return out;
}

QStringList DebtorsListTest::list(const receivables::debtors::DebtorsChoice& c, const QStringList& columns) {
    const receivables::debtors::DebtorsStatement st = receivables::debtors::LoadDebtors(c);
    // Not fatal: on failure the SQL is printed and the rows are still read.
    EXPECT_TRUE(list_->Open(st)) << st.sql.toStdString();
    return rowsOf(list_->dataSet(), columns);
}

QString DebtorsListTest::loggedText() {
    QString out;
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("select OPIS from COROBIL order by KIEDY"));
    q.open();
    // Joined without a separator, so a text logged in several pieces can still be found whole.
    for (; !q.eof(); q.next())
        out += q.field(0).toString();
    return out;
}

// Describes the statement opened last, so list() has to run first.
QStringList DebtorsListTest::columnNames() {
    QStringList out;
    data::DataSet& ds = list_->dataSet();
    for (int i = 0; i < ds.fieldCount(); ++i)
        out << ds.field(i).name.toUpper();
    return out;
}

} // namespace debtorstest
