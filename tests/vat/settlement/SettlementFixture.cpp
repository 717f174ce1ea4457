/*
 * Fills a test copy of the VAT ledger with register entries and payments, runs the settlement over
 * it and reads the resulting rows back as text. A test calls entry() and payment() first, then
 * compute(), and compares what settled() or everything() returns. Both writers and both readers
 * take the side, which selects the register and the settlement table. SetUp() publishes the
 * temporary database through a global pointer while the fixture keeps ownership, so TearDown() has
 * to undo the steps in reverse.
 */
#include "tests/vat/settlement/SettlementFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Statements.h"

namespace vattest {

namespace {

// Gives each value one stable spelling so that rows can be compared as strings. A null becomes the
// word "null", which keeps it apart from an empty text, and other types are trimmed, so padding
// from fixed-width columns does not reach the expected values.
QString text(const fb::Value& v) {
    switch (v.type()) {
    case fb::Value::Type::Null:
        return QStringLiteral("null");
    case fb::Value::Type::Decimal:
        return v.toMoney().toString();
    case fb::Value::Type::Date:
        return v.toDate().toString(Qt::ISODate);
    default:
        return v.toString().trimmed();
    }
}

} // namespace

void SettlementTest::SetUp() {
    VatRegTest::SetUp();
    core::g().ActiveYear = QString::number(year());
    // The active month is the two-digit month followed by the year, so March of 2024 would read
    // "032024". The register month written by entry() has the year first and a dot between:
    // "2024.03".
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
    core::g().SessionNumber = 1;
    core::g().UserId = 1;
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    // A failed assertion leaves SetUp() here, before the global pointer is set. The collected
    // messages go into the failure text, because the reason would otherwise stay in the test's
    // user interface stub.
    ASSERT_TRUE(temp_->Start()) << ui().messages().join('\n').toStdString();
    schema::setDmBazaFBTemp(temp_.get());
}

void SettlementTest::TearDown() {
    // The global pointer is cleared before the object is destroyed, otherwise it would dangle for
    // whatever runs during the rest of the teardown.
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    VatRegTest::TearDown();
}

void SettlementTest::entry(Side side, int package, int kod, const QString& numfak, const QDate& invoiceDate,
                           const QDate& issued, const char* gross, const char* net, const char* vat,
                           Columns extra) {
    // The register month comes from the issue date, not from the invoice date. An invoice of 28
    // February issued on 3 March therefore belongs to March. The whole net and VAT also go into
    // the 23 columns, so the rate columns agree with the totals.
    Columns c = {{QStringLiteral("ROKMC"),
                  QStringLiteral("%1.%2").arg(issued.year()).arg(issued.month(), 2, 10, QLatin1Char('0'))},
                 {QStringLiteral("REJ"), side == Side::Purchase ? 1 : 2},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("ROBR"), side == Side::Purchase ? 1 : 2},
                 {QStringLiteral("NUMFAK"), numfak},
                 {QStringLiteral("DATA_FAKTURY"), invoiceDate},
                 {QStringLiteral("DATA_WPLYWU"), issued},
                 {QStringLiteral("DATA_DWP"), issued},
                 {QStringLiteral("TERM_ZAPL"), invoiceDate.addDays(14)},
                 {QStringLiteral("WARTOSC"), testsupport::dec(gross)},
                 {QStringLiteral("NETTO"), testsupport::dec(net)},
                 {QStringLiteral("PODATEK"), testsupport::dec(vat)},
                 {QStringLiteral("WAR_23"), testsupport::dec(net)},
                 {QStringLiteral("VAT_23"), testsupport::dec(vat)},
                 {QStringLiteral("FV"), 1},
                 {QStringLiteral("FANO"), 0},
                 {QStringLiteral("ANUL"), 0},
                 {QStringLiteral("WSK_DEKR"), 0}};
    registerRow(side == Side::Purchase ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ"), package,
                testsupport::withColumns(c, extra));
}

void SettlementTest::payment(Side side, int kod, const QString& numfak, const QDate& invoiceDate,
                             const QDate& paidOn, const char* amount, const QString& document,
                             Columns extra) {
    // The amount paid goes into ZAPLATA while WARTOSC stays 0, so the row carries no invoice value
    // of its own. Contractor, number and invoice date must equal those given to entry() for the
    // payment to belong to that invoice.
    Columns c = {{QStringLiteral("ROBR"), side == Side::Purchase ? 1 : 2},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("REJ"), side == Side::Purchase ? 1 : 2},
                 {QStringLiteral("NUMFAK"), numfak},
                 {QStringLiteral("DATA_FAKTURY"), invoiceDate},
                 {QStringLiteral("DATA_ZAPL"), paidOn},
                 {QStringLiteral("WARTOSC"), testsupport::dec("0")},
                 {QStringLiteral("ZAPLATA"), testsupport::dec(amount)},
                 {QStringLiteral("DOW_ZAPL"), document},
                 {QStringLiteral("NR_KASY"), 7},
                 {QStringLiteral("FV"), 1}};
    insert(QStringLiteral("ZAPLATY"), testsupport::withColumns(c, extra));
}

vat::settlement::Outcome SettlementTest::compute(Side side, int month, int purchaseMethod, int yearOf,
                                                 const vat::settlement::Hooks& hooks) {
    vat::settlement::Options o;
    o.side = side;
    o.month = monthOf(month, yearOf);
    o.purchaseMethod = purchaseMethod;
    o.mpInvoicesFrom = QDate(2120, 1, 1);
    // Taken from the resolved month and not from yearOf, which is 0 when the caller wants the
    // template's year.
    o.ledgerYear = QString::number(o.month.year);
    return vat::settlement::Compute(dm().IBDatabaseZORV(), o, hooks);
}

QStringList SettlementTest::settled(Side side, const QString& numfak) {
    QStringList out;
    fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral(
                     "SELECT RG, RG2, DATA_POP, ZAPLATA, PROCENT, VAT_ROZL, NETTO_ROZL, DOW_ZAPL FROM ") +
                 vat::settlement::SettlementTable(side) +
                 (numfak.isEmpty() ? QString() : QStringLiteral(" WHERE NR_FAKTURY=:N")) +
                 QStringLiteral(" ORDER BY KLUCZ"));
        if (!numfak.isEmpty()) q.setParam(QStringLiteral("N"), numfak);
        for (q.open(); !q.eof(); q.next()) {
            QStringList parts;
            for (int i = 0; i < q.fieldCount(); ++i)
                parts << text(q.field(i));
            out << parts.join(u' ');
        }
    });
    return out;
}

QStringList SettlementTest::everything(Side side) {
    QStringList out;
    fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT * FROM ") + vat::settlement::SettlementTable(side) +
                 QStringLiteral(" ORDER BY KLUCZ"));
        for (q.open(); !q.eof(); q.next()) {
            QStringList parts;
            // Column 0 is skipped by position, which relies on the key being the first column of
            // the table. Names are joined to the values so that a difference between two runs
            // shows which column it is in.
            for (int i = 1; i < q.fieldCount(); ++i) // the key is new in every run
                parts << q.fieldInfo(i).name + u'=' + text(q.field(i));
            out << parts.join(u' ');
        }
    });
    return out;
}

} // namespace vattest
