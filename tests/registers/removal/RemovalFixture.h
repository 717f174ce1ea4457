/*
 * Writes small sets of accounting rows into the test database, hands them to the removal and
 * renumbering code, and reads the outcome back as text. SetUp must run first: it creates the
 * registers and the global selection and then the writer that tests pass on. A document is put
 * together from separate calls for its register row, decree lines and settlement row, which are
 * tied by the package number, so a test has to pass matching numbers and registers itself. regDoc
 * then turns the stored row into the argument of the tested functions, and the reading helpers
 * return strings with columns split by a bar. The month and the names of the yearly tables come
 * from one year value.
 */
#pragma once
// Register documents of March of the template's year for removal, moves and
// renumbering: purchase registers 5 and 7, sales registers 8 and 9, cash
// register 3, contractor 1, a writer on the test connection, and helpers that write a
// document with its decree lines, settlement rows and monthly balances.

#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"
#include "registers/removal/DocumentRemoval.h"
#include "tests/registers/RegistersFixture.h"
#include "tests/support/Catalogue.h"

#include <QDate>
#include <QRegularExpression>

namespace regtest {

class RemovalTest : public RegistersTest {
protected:
    void SetUp() override {
        RegistersTest::SetUp();
        // The hook is replaced by an empty function, so code that calls it to wait goes on at
        // once.
        dm().SemaphoreSleep = [](int) {};
        addRegister(3, QStringLiteral("Kasa"), QStringLiteral("K"));
        addRegister(5, QStringLiteral("Zakupy"), QStringLiteral("Z"));
        addRegister(7, QStringLiteral("Zakupy 2"), QStringLiteral("Z"));
        addRegister(8, QStringLiteral("Sprzedaż"), QStringLiteral("S"));
        addRegister(9, QStringLiteral("Sprzedaż 2"), QStringLiteral("S"));
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski i syn"),
                      QStringLiteral("5260250274"));
        core::Globals& g = core::g();
        // The selection matches the purchase documents most helpers write; a sales test may have
        // to switch RegisterKind to "S" itself.
        g.RegisterKind = QStringLiteral("Z");
        g.ActiveRegister = QStringLiteral("5");
        g.ActiveYear = year;
        // Month first and without a dot, unlike period(): for the year 2024 this is "032024" while
        // period() gives "2024.03".
        g.ActiveMonth = QStringLiteral("03") + year;
        g.UserLogin = QStringLiteral("ANNA");
        // Made last, because it takes the connection that the base SetUp has to prepare.
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    }
    void TearDown() override {
        // Released before the base class tears down, since the writer was built on that connection
        // and as a member would otherwise outlive it.
        zapis_.reset();
        RegistersTest::TearDown();
    }

    // Valid for 1 to 31; another number gives an invalid QDate.
    QDate day(int d) const { return QDate(year.toInt(), 3, d); }
    QString period() const { return year + QStringLiteral(".03"); }
    QString fk() const { return QStringLiteral("FK_") + year; }
    QString fkmies() const { return QStringLiteral("FKMIES") + year; }

    // A register row of the period; extra columns override.
    void doc(const QString& table, int package, int reg, int lp, const QString& number,
             const Columns& extra = {}) {
        // The totals agree with each other: 100.00 net and 23.00 tax make 123.00. The 06 and 04
        // columns are not part of that sum; they hold amounts above zero so that a cancellation
        // has something to clear there.
        Columns c{{"ROKMC", period()},
                  {"NUMFAK", number},
                  {"DATA_FAKTURY", day(10)},
                  {"DATA_WPLYWU", day(12)},
                  {"DATA_WPISU", day(12)},
                  {"WARTOSC", core::Money::fromCents(12300)},
                  {"NETTO", core::Money::fromCents(10000)},
                  {"PODATEK", core::Money::fromCents(2300)},
                  {"WAR_23", core::Money::fromCents(10000)},
                  {"VAT_23", core::Money::fromCents(2300)},
                  {"WAR_06", core::Money::fromCents(500)},
                  {"VAT_06", core::Money::fromCents(30)},
                  {"WAR_04", core::Money::fromCents(400)},
                  {"VAT_04", core::Money::fromCents(16)},
                  {"KSIEGOWANE", QStringLiteral("N")}};
        // Each extra column replaces the default of the same name or is appended, so a column
        // appears once in the insert. DATA_WPLYWU with day(20) replaces the 12th, while FANO,
        // which has no default, is added. If extra names a column twice, the later value wins.
        for (const auto& e : extra) {
            auto it = std::find_if(c.begin(), c.end(), [&](const auto& p) { return p.first == e.first; });
            if (it != c.end())
                it->second = e.second;
            else
                c.push_back(e);
        }
        document(table, package, reg, lp, 1, c);
    }
    // A decree line of the package; its amounts are added to the monthly balance too.
    void line(int package, int reg, int lp, const QString& konto, qint64 wnCents, qint64 maCents,
              const QString& number, int kod = 1) {
        // Register, position and number are repeated here and not looked up, so a test can write a
        // line that differs from its document on purpose, such as a payment in cash register 3.
        insert(fk(), {{"ROKMC", period()},
                      {"REJ", reg},
                      {"LP_REJ", lp},
                      {"KONTO", konto},
                      {"KWOTA_WN", core::Money::fromCents(wnCents)},
                      {"KWOTA_MA", core::Money::fromCents(maCents)},
                      {"NUMFAK", number},
                      {"NR_PACZKI", package},
                      {"KOD", kod},
                      {"DATA", day(12)}});
        // Removal takes amounts off the monthly balance, so they have to be booked there first.
        // The year is part of the procedure's name and has to be joined into the text, while the
        // amounts are bound as parameters.
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("EXECUTE PROCEDURE P_AKTUFKMIES") + year +
                        QStringLiteral("(:K, :R, 1, :WN, :MA, 1)"),
                    {{QStringLiteral("K"), konto},
                     {QStringLiteral("R"), period()},
                     {QStringLiteral("WN"), core::Money::fromCents(wnCents)},
                     {QStringLiteral("MA"), core::Money::fromCents(maCents)}});
    }
    // A settlement row of the package.
    void settlement(int package, int reg, const QString& number, qint64 valueCents, qint64 paidCents,
                    int cashRegister = 0) {
        // The value fills WARTOSC, NETTO and WART_WALUTA alike with no tax, and the paid part
        // stands apart in ZAPLATA. A cashRegister of 0 is used for rows not paid in a cash
        // register.
        insert(QStringLiteral("ZAPLATY"), {{"ROKMC", period()},
                                           {"NR_PACZKI", package},
                                           {"REJ", reg},
                                           {"KOD", 1},
                                           {"NUMFAK", number},
                                           {"DATA_FAKTURY", day(10)},
                                           {"WARTOSC", core::Money::fromCents(valueCents)},
                                           {"NETTO", core::Money::fromCents(valueCents)},
                                           {"PODATEK", core::Money::fromCents(0)},
                                           {"WART_WALUTA", core::Money::fromCents(valueCents)},
                                           {"ZAPLATA", core::Money::fromCents(paidCents)},
                                           {"NR_KASY", cashRegister}});
    }
    // A purchase invoice 5001 "FV/1" in register 5 with its three decree lines.
    void bookedPurchase(int package = 5001, const QString& number = QStringLiteral("FV/1")) {
        // Debits of 100.00 and 23.00 equal the credit of 123.00 and match the amounts doc()
        // writes. No settlement row is added; tests that need one call settlement().
        doc(QStringLiteral("REJZAK"), package, 5, 1, number);
        line(package, 5, 1, QStringLiteral("401"), 10000, 0, number);
        line(package, 5, 1, QStringLiteral("221"), 2300, 0, number);
        line(package, 5, 1, QStringLiteral("202-1"), 0, 12300, number);
    }
    // Returns a copy of the row as stored now. After a change made by SQL it has to be called
    // again to see the new state.
    registers::removal::RegisterDocument regDoc(const QString& table, int package) {
        registers::removal::RegisterDocument d;
        // The fields below are filled by column index, so the select list and the at() calls must
        // change together.
        const auto r =
            fb::readRow(dm().IBDatabaseZORV(),
                        QStringLiteral("SELECT NR_PACZKI, NR_PACZKI2, WSK_DEKR, KOD, REJ, LP_REJ, NUMFAK, "
                                       "DATA_FAKTURY, KSIEGOWANE, ROKMC FROM ") +
                            table + QStringLiteral(" WHERE NR_PACZKI=:P"),
                        {{QStringLiteral("P"), package}});
        // A package that does not exist gives a default document and no failure here.
        if (!r) return d;
        d.kind = table == u"REJZAK" ? QStringLiteral("Z") : QStringLiteral("S");
        d.package = static_cast<int>(r->at(0).toInt());
        d.package2 = static_cast<int>(r->at(1).toInt());
        d.wskDekr = static_cast<int>(r->at(2).toInt());
        d.kod = static_cast<int>(r->at(3).toInt());
        d.registerNo = static_cast<int>(r->at(4).toInt());
        d.lp = static_cast<int>(r->at(5).toInt());
        d.number = r->at(6).toString();
        d.invoiceDate = r->at(7).toDate();
        // Trimmed because a fixed-width text column comes back padded with blanks.
        d.posted = r->at(8).toString().trimmed();
        d.period = r->at(9).toString().trimmed();
        return d;
    }
    // Every row of a statement; amounts of four places shown to the cent.
    QStringList rows(const QString& sql) {
        // Drops the last two digits only when both are zero: "123.0000|5" becomes "123.00|5", but
        // 12.3456 stays as it is, so a fraction of a cent still breaks a comparison. The lookahead
        // leaves the bar in place for the next column.
        static const QRegularExpression fourPlaces(QStringLiteral("(\\d+\\.\\d\\d)00(?=\\||$)"));
        QStringList out = schematest::rows(dm().IBDatabaseZORV(), sql);
        for (QString& r : out)
            r.replace(fourPlaces, QStringLiteral("\\1"));
        return out;
    }
    QString one(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    // The month's debit|credit turnover of an account.
    QString balance(const QString& konto) {
        return one(QStringLiteral("SELECT KWOTA_WN, KWOTA_MA FROM ") + fkmies() +
                   QStringLiteral(" WHERE KONTO='") + konto + QStringLiteral("' AND ROKMC='") + period() +
                   u'\'');
    }
    void closeMonth() {
        insert(QStringLiteral("ENDMCAFK"), {{"ROKMC", period()}, {"ZAMKNIETY", QStringLiteral("1")}});
    }
    // Makes every later statement of the kind on the table fail.
    void failOn(const QString& table, const QString& event) {
        // The exception has to exist before the trigger can name it. Both names are fixed, so this
        // works once per database.
        exec(QStringLiteral("CREATE EXCEPTION E_TEST_FAIL 'test failure'"));
        // Firebird runs such a trigger for each affected row, so a statement that matches no row
        // still succeeds.
        exec(QStringLiteral("CREATE TRIGGER T_TEST_FAIL FOR ") + table + QStringLiteral(" BEFORE ") + event +
             QStringLiteral(" AS BEGIN EXCEPTION E_TEST_FAIL; END"));
    }

    // Set once per test object, so the dates and table names of one test agree.
    const QString year = QString::number(QDate::currentDate().year());
    std::unique_ptr<core::TdmZapis> zapis_;
};

} // namespace regtest
