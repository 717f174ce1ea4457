/*
 * Puts a payment test's database and global state in place and gives the tests ways to write rows
 * and read them back. SetUp builds on the settlement fixture, fixes the active period and installs
 * the writer module; TearDown uninstalls the modules before destroying them. contractor and item
 * insert a row from default columns merged with the caller's extras, and the key that item returns
 * is what column takes to read the row again. ordinaryOperator must run before right, because it
 * creates the rights module that right changes.
 */
#include "tests/payments/PaymentsFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace paymentstest {

QStringList datasetRows(data::DataSet& ds, const QStringList& fields) {
    QStringList out;
    if (!ds.active()) return out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList line;
        for (const QString& f : fields) {
            // Null is tested before the kind, so an empty money field gives "-" and is never
            // formatted as an amount.
            const fb::Value v = ds.value(f);
            const data::FieldKind kind = ds.field(ds.fieldIndex(f)).kind;
            line << (v.isNull() ? QStringLiteral("-")
                     : kind == data::FieldKind::Fixed || kind == data::FieldKind::Float
                         ? testsupport::money(v)
                         : v.toString().trimmed());
        }
        out << line.join(u' ');
    }
    return out;
}

void PaymentsTest::SetUp() {
    SettlementsTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the code below would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    // Month and year run together: for a template year of 2024 this is "032024".
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
    core::g().ActiveYear = QString::number(year());
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
}

void PaymentsTest::TearDown() {
    // Each global pointer is cleared before its object is destroyed, so it never dangles, and both
    // modules go before the base fixture they were built on.
    core::setDM(nullptr);
    rights_.reset();
    core::setDmZapis(nullptr);
    zapis_.reset();
    SettlementsTest::TearDown();
}

void PaymentsTest::contractor(int kod, const QString& name, Columns extra) {
    Columns c{{"KOD", kod},      {"NAZWA", name}, {"NAZWA_SKR", name.left(10)}, {"NAZWA2", QString()},
              {"NIEAKTYWNY", 0}, {"BLOKADA", 0},  {"MIEJSCE", "Gdańsk"},        {"ULICA", "Długa 1"}};
    insert(QStringLiteral("KARTOD"), testsupport::withColumns(std::move(c), extra));
}

qint64 PaymentsTest::item(int kod, int robr, const QString& numfak, const QDate& invoiced, const char* value,
                          const char* paid, Columns extra) {
    // ROKMC is the invoice month as year.month with two digits, so 5 March 2024 gives "2024.03".
    // Payment falls due 14 days after the invoice unless the extras replace TERM_ZAPL.
    Columns c{{"KOD", kod},
              {"ROBR", robr},
              {"REJ", robr == 1 ? 1 : 2},
              {"NUMFAK", numfak},
              {"FANO", 0},
              {"FV", 0},
              {"JAKPLACI", 1},
              {"NR_PACZKI", ++nextPackage_},
              {"DATA_FAKTURY", invoiced},
              {"DATA_WPLYWU", invoiced},
              {"ROKMC",
               QStringLiteral("%1.%2").arg(invoiced.year()).arg(invoiced.month(), 2, 10, QLatin1Char('0'))},
              {"TERM_ZAPL", invoiced.addDays(14)},
              {"DATA_ZAPL", core::ZeroDate()},
              {"WARTOSC", dec(value)},
              {"ZAPLATA", dec(paid)},
              {"ROZNICA_KURS", 0},
              {"WART_WALUTA", 0},
              {"ZAPLATA_WALUTA", 0}};
    insert(QStringLiteral("ZAPLATY"), testsupport::withColumns(std::move(c), extra));
    // A step of 0 reads the generator without advancing it, so this is the key of the row just
    // inserted as long as nothing else has drawn from it since.
    return scalar(QStringLiteral("SELECT GEN_ID(GNKL_ZAPLATY, 0) FROM RDB$DATABASE")).toInt();
}

QString PaymentsTest::column(qint64 key, const char* name) {
    // A column name cannot be a bound parameter, so it is joined into the text; only the key is
    // bound.
    const auto row = fb::readRow(dm().IBDatabaseZORV(),
                                 QStringLiteral("SELECT ") + QString::fromLatin1(name) +
                                     QStringLiteral(" FROM ZAPLATY WHERE KLUCZ=:K"),
                                 {{QStringLiteral("K"), key}});
    if (!row) return QStringLiteral("(none)");
    return row->at(0).isNull() ? QStringLiteral("null") : row->at(0).toString().trimmed();
}

QStringList PaymentsTest::logged(const QString& operation) {
    QStringList out;
    for (const fb::Value& v :
         fb::readColumn(dm().IBDatabaseZORV(),
                        QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA=:O ORDER BY KIEDY"),
                        {{QStringLiteral("O"), operation}}))
        out << v.toString().trimmed();
    return out;
}

QString PaymentsTest::allLogged() {
    // Joined without separators and untrimmed, so it suits a search for a fragment, not a
    // comparison of entries.
    QStringList out;
    for (const fb::Value& v :
         fb::readColumn(dm().IBDatabaseZORV(), QStringLiteral("SELECT OPIS FROM COROBIL ORDER BY KIEDY")))
        out << v.toString();
    return out.join(QString());
}

qint64 PaymentsTest::count(const QString& sql) {
    return scalar(sql).toInt();
}

void PaymentsTest::ordinaryOperator() {
    core::g().IsAdministrator = false;
    core::g().UserLogin = QStringLiteral("JANEK");
    rights_ = std::make_unique<core::TDM>(dm());
    core::setDM(rights_.get());
}

void PaymentsTest::right(const char* id, int level) {
    rights_->SetRightLevel(QString::fromLatin1(id), level);
}

} // namespace paymentstest
