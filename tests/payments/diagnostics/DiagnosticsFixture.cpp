/*
 * Builds the small set of registers, contractors and postings that the diagnostics checks run on,
 * and turns their results into text. SetUp makes March of the fixture's year the active month,
 * installs a writer and replaces the registers and contractors the tests refer to. The tests then
 * describe ledger lines, payment items and invoices as plain structs, whose day and month numbers
 * become dates of that year here. After a check has run, its data set or a table is read back as
 * strings for comparison.
 */
#include "tests/payments/diagnostics/DiagnosticsFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "tests/support/DataTestSupport.h"

namespace diagnosticstest {

using testsupport::dec;

void DiagnosticsTest::SetUp() {
    SettlementsTest::SetUp();
    if (HasFatalFailure()) return;
    // Month and year run together, as in "032024" for the year 2024.
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
    core::g().ActiveYear = QString::number(year());
    core::g().UserLogin = QStringLiteral("ADAM");
    writer_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(writer_.get());
    // Removed first, so that these numbers carry exactly the types set below even if the database
    // already holds them.
    exec(QStringLiteral("DELETE FROM REJESTRY WHERE REJ IN (10, 11, 12, 20, 30, 40)"));
    insert(QStringLiteral("REJESTRY"), {{"REJ", 10}, {"NAZWA", "Kasa"}, {"TYP", "K"}});
    insert(QStringLiteral("REJESTRY"), {{"REJ", 11}, {"NAZWA", "Bank"}, {"TYP", "KB"}});
    insert(QStringLiteral("REJESTRY"), {{"REJ", 12}, {"NAZWA", "Noty"}, {"TYP", "N"}});
    insert(QStringLiteral("REJESTRY"), {{"REJ", 20}, {"NAZWA", "Zakup"}, {"TYP", "Z"}});
    insert(QStringLiteral("REJESTRY"), {{"REJ", 30}, {"NAZWA", "Sprzedaż"}, {"TYP", "S"}});
    insert(QStringLiteral("REJESTRY"), {{"REJ", 40}, {"NAZWA", "Inne"}, {"TYP", "X"}});
    for (int kod : {501, 502, 503, 504})
        contractor(kod);
}

void DiagnosticsTest::TearDown() {
    // The global pointer is cleared before its object dies, and the writer goes before the base
    // class takes down the database it was built on. After a SetUp that stopped early both steps
    // do nothing harmful.
    core::setDmZapis(nullptr);
    writer_.reset();
    SettlementsTest::TearDown();
}

void DiagnosticsTest::contractor(int kod, int ktoPlaci) {
    // Deleting first lets a test call this again, as for 504 with KTO_PLACI 1, and get a changed
    // row instead of a second one.
    exec(QStringLiteral("DELETE FROM KARTOD WHERE KOD = %1").arg(kod));
    insert(QStringLiteral("KARTOD"),
           {{"KOD", kod}, {"NAZWA", QStringLiteral("Firma %1").arg(kod)}, {"KTO_PLACI", ktoPlaci}});
}

void DiagnosticsTest::setting(const char* name, const QVariant& value, int kind) {
    core::ParamStore().WriteGlobalValue(QString::fromLatin1(name), QStringLiteral("Windykacje"), value, kind);
}

void DiagnosticsTest::line(const Line& l) {
    const QDate invoiced = march(l.invoicedDay);
    // The ledger has one table per year, with the year in its name. A line without a valid receipt
    // date counts as received on the invoice day.
    insert(QStringLiteral("FK_") + QString::number(year()),
           {{"KLUCZ", ++nextKey_},
            {"ROKMC", period(3)},
            {"REJ", l.rej},
            {"KONTO", l.konto},
            {"KOD", l.kod},
            {"ROBR", l.robr},
            {"KWOTA_WN", dec(l.wn.toUtf8().constData())},
            {"KWOTA_MA", dec(l.ma.toUtf8().constData())},
            {"NUMFAK", l.numfak},
            {"DATA", march(l.paidDay)},
            {"DATA_FAKTURY", invoiced},
            {"DATA_WPLYWU", l.received.isValid() ? l.received : invoiced},
            {"DATA_ZAPL", march(l.paidDay)},
            {"NR_DOWODU", l.dowod},
            {"NR_DOK", QStringLiteral("RK/3")},
            {"NR_PACZKI", 77},
            {"WSK", l.wsk}});
}

void DiagnosticsTest::item(const Item& i) {
    const QDate invoiced = d(i.month, i.invoicedDay);
    // A paidDay of 0 stands for an unpaid item and is stored as ZeroDate, not as null.
    insert(QStringLiteral("ZAPLATY"), {{"KOD", i.kod},
                                       {"KOD2", i.kod2},
                                       {"ROBR", i.robr},
                                       {"REJ", i.rej},
                                       {"NUMFAK", i.numfak},
                                       {"NR_PACZKI", i.packet},
                                       {"ROKMC", period(i.month)},
                                       {"DATA_FAKTURY", invoiced},
                                       {"DATA_WPLYWU", invoiced},
                                       {"TERM_ZAPL", invoiced.addDays(14)},
                                       {"DATA_ZAPL", i.paidDay ? d(i.month, i.paidDay) : core::ZeroDate()},
                                       {"NR_KASY", i.kasa},
                                       {"NPRZEL", i.transfer},
                                       {"DOW_ZAPL", i.document},
                                       {"WARTOSC", dec(i.value.toUtf8().constData())},
                                       {"ZAPLATA", dec(i.paid.toUtf8().constData())},
                                       {"WSK_ARCH", 0}});
}

void DiagnosticsTest::invoice(const QString& table, const Invoice& i) {
    const QDate invoiced = d(i.month, i.invoicedDay);
    // The same columns serve whichever register table is passed in. A receivedDay of 0 means the
    // invoice day, and NETTO simply repeats the gross value.
    testsupport::Columns c{{"NR_PACZKI", i.packet},
                           {"ROKMC", period(i.month)},
                           {"REJ", i.rej},
                           {"KOD", i.kod},
                           {"KOD2", i.kod2},
                           {"PLATNIK", i.platnik},
                           {"ROBR", i.robr},
                           {"NUMFAK", i.numfak},
                           {"DATA_FAKTURY", invoiced},
                           {"DATA_WPLYWU", i.receivedDay ? d(i.month, i.receivedDay) : invoiced},
                           {"TERM_ZAPL", invoiced.addDays(14)},
                           {"WARTOSC", dec(i.value.toUtf8().constData())},
                           {"NETTO", dec(i.value.toUtf8().constData())},
                           {"FV", i.fv},
                           {"RF", i.rf},
                           {"ANUL", i.anul}};
    insert(table, c);
}

QStringList DiagnosticsTest::rowsOf(data::DataSet& ds, const QStringList& fields) {
    QStringList out;
    // A closed set gives the same empty list as an open one without rows.
    if (!ds.active()) return out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        for (const QString& f : fields) {
            const fb::Value& v = ds.value(f);
            // Null is spelled out because empty text gives an empty cell, as in
            // "Z/5|30|100.00|0.00||0". Dates lose their year, so expectations hold for any year.
            if (v.isNull())
                cells << QStringLiteral("null");
            else if (v.type() == fb::Value::Type::Decimal)
                cells << v.toMoney().toString();
            else if (v.type() == fb::Value::Type::Date)
                cells << v.toDate().toString(QStringLiteral("dd.MM"));
            else
                cells << v.toString().trimmed();
        }
        out << cells.join(u'|');
    }
    // Rewound, so that a later reader does not start at the end.
    ds.first();
    return out;
}

QStringList DiagnosticsTest::read(const QString& sql) {
    return datatest::queryRows(dm().IBDatabaseZORV(), sql);
}

} // namespace diagnosticstest
