/*
 * Prepares the database for the set-off tests and turns what the module proposes or posts into
 * strings that can be compared. SetUp creates the writer and the temporary database, publishes
 * both through global pointers and adds the register, number patterns and one contractor, so it
 * has to run before a module is made. A test then inserts items, takes a module, picks a source
 * from its loaded list and proposes or posts. The proposal is read from the module's work rows,
 * while payments, ledger lines and turnover are read from the tables themselves. Posted settlement
 * rows are recognised by KOMP_ZAPL 991, which inserted items do not set.
 */
#include "tests/receivables/setoff/SetOffFixture.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"

namespace setofftest {

void SetOffTest::SetUp() {
    SettlementsTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the lines below would run on a database that may not be open.
    if (HasFatalFailure()) return;
    core::Globals& g = core::g();
    // The month is written as month then year, "032024" for 2024. It has to agree with day() and
    // with the period(3) that turnover() asks for.
    g.ActiveMonth = QStringLiteral("03") + QString::number(year());
    g.ActiveYear = QString::number(year());
    g.ActiveRegister = QString::number(kRegister);
    g.UserId = 5;
    core::ParamStore().StationNumber = 3;
    core::LoadAccountPrefixes();
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    // The global pointer does not own the writer; zapis_ does.
    core::setDmZapis(zapis_.get());
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    ASSERT_TRUE(temp_->Start());
    schema::setDmBazaFBTemp(temp_.get());
    insert(QStringLiteral("REJESTRY"),
           {{"REJ", kRegister}, {"NAZWA", "Kasa główna"}, {"TYP", "K"}, {"KONTO", "100"}});
    // [LICZ4] is filled with a four-digit counter and [REJ] with the register, which gives numbers
    // such as KP/0001/7.
    insert(QStringLiteral("DOK_KASY"), {{"SYMBOL", "KP"}, {"STRONA", "P"}, {"WZOR", "KP/[LICZ4]/[REJ]"}});
    insert(QStringLiteral("DOK_KASY"), {{"SYMBOL", "KW"}, {"STRONA", "W"}, {"WZOR", "KW/[LICZ4]/[REJ]"}});
    contractor(12, QStringLiteral("Hurtownia Żak"));
}

// The global pointers are cleared before their objects are destroyed, so neither is left dangling.
// The base class goes last because the writer was built on its connection.
void SetOffTest::TearDown() {
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    core::setDmZapis(nullptr);
    zapis_.reset();
    SettlementsTest::TearDown();
}

void SetOffTest::contractor(int kod, const QString& name) {
    insert(QStringLiteral("KARTOD"), {{"KOD", kod}, {"NAZWA", name}, {"NAZWA_SKR", name.left(15)}});
}

// Items without a package get a fresh one, counted up from 101, so they stay separate documents.
// Rows that are instalments of one document must be given the same package, with a number the
// counter will not reach in that test.
void SetOffTest::item(const Item& i) {
    insert(QStringLiteral("ZAPLATY"), {{"KOD", i.kod},
                                       {"ROBR", i.robr},
                                       {"NUMFAK", i.nr},
                                       {"NUMPOFAK", i.corrected},
                                       {"FANO", i.fano},
                                       {"NR_PACZKI", i.package ? i.package : ++nextPackage_},
                                       {"DATA_FAKTURY", i.invoiced},
                                       {"DATA_WPLYWU", i.invoiced},
                                       {"ROKMC", period(i.invoiced.month())},
                                       {"TERM_ZAPL", i.invoiced.addDays(14)},
                                       {"WARTOSC", testsupport::dec(i.value)},
                                       {"ZAPLATA", testsupport::dec(i.paid)},
                                       {"KURS", 0},
                                       {"KURS_ZAPLATA", 0}});
}

// The module is given the fixture's own writer and temporary database and must be gone before
// TearDown. Its list is not loaded yet.
std::unique_ptr<receivables::TdmSetOff> SetOffTest::module(int mode, int side) {
    auto m = std::make_unique<receivables::TdmSetOff>(dm().IBDatabaseZORV(), *zapis_, *temp_);
    m->Mode = mode;
    m->Side = side;
    m->Register = kRegister;
    m->FromDate = d(1, 1);
    return m;
}

// The function returns a value, so it cannot use ASSERT. The cursor stays on the located row,
// which SourceOf then reads.
receivables::SetOffSource SetOffTest::source(receivables::TdmSetOff& m, const QString& numfak) {
    m.LoadItems();
    EXPECT_TRUE(m.Query1().locate(QStringLiteral("NUMFAK"), {fb::Value(numfak)})) << numfak.toStdString();
    return receivables::TdmSetOff::SourceOf(m.Query1());
}

QStringList SetOffTest::proposal(receivables::TdmSetOff& m) {
    QStringList out;
    data::DataSet& w = m.WorkRows();
    // The work rows are not open when no proposal has filled them; that counts as an empty
    // proposal.
    if (!w.active()) return out;
    for (w.first(); !w.eof(); w.next())
        out << w.value(QStringLiteral("NUMFAK")).toString().trimmed() + u' ' +
                   testsupport::money(w.value(QStringLiteral("ILE_ZAPLACIC")));
    return out;
}

// The amount is not checked against the source, which lets tests exceed it on purpose. Posting the
// row is also what makes an open window refresh its sum.
void SetOffTest::allocate(receivables::TdmSetOff& m, const QString& numfak, const char* amount) {
    data::DataSet& w = m.WorkRows();
    ASSERT_TRUE(w.locate(QStringLiteral("NUMFAK"), {fb::Value(numfak)}));
    w.edit();
    w.setValue(QStringLiteral("ILE_ZAPLACIC"), testsupport::dec(amount));
    w.post();
}

QStringList SetOffTest::payments() {
    return rows(QStringLiteral(
                    "SELECT NUMFAK, ZAPLATA, DOW_ZAPL, NR_KASY, KOMPUTER FROM ZAPLATY WHERE KOMP_ZAPL=991"),
                [](const fb::Query& q) {
                    return q.field(0).toString().trimmed() + u' ' + testsupport::money(q.field(1)) + u' ' +
                           q.field(2).toString().trimmed() + u' ' + q.field(3).toString() + u' ' +
                           q.field(4).toString();
                });
}

QStringList SetOffTest::documentRows(const QString& numfak) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("SELECT ZAPLATA, KOMP_ZAPL FROM ZAPLATY WHERE NUMFAK=:N ORDER BY KLUCZ"));
    q.setParam(QStringLiteral("N"), numfak);
    QStringList out;
    for (q.open(); !q.eof(); q.next())
        out << testsupport::money(q.field(0)) + u' ' + q.field(1).toString();
    q.unprepare();
    tr.commit();
    return out;
}

QStringList SetOffTest::ledger() {
    return rows(
        QStringLiteral("SELECT SYMBOL_DOK, KONTO, KWOTA_WN, KWOTA_MA, LP_REJ, NR_DOWODU, NR_DOK, KOMPUTER, "
                       "NUMFAK FROM FK_%1")
            .arg(year()),
        [](const fb::Query& q) {
            QStringList cells;
            for (int i = 0; i < 9; ++i)
                cells << (i == 2 || i == 3 ? testsupport::money(q.field(i))
                                           : q.field(i).toString().trimmed());
            return cells.join(u' ');
        });
}

QString SetOffTest::turnover(const QString& account) {
    const QStringList r = rows(
        QStringLiteral("SELECT KWOTA_WN, KWOTA_MA FROM FKMIES%1 WHERE KONTO=:K AND ROKMC=:P").arg(year()),
        [](const fb::Query& q) {
            return testsupport::money(q.field(0)) + u' ' + testsupport::money(q.field(1));
        },
        {{QStringLiteral("K"), account}, {QStringLiteral("P"), period(3)}});
    // No turnover row gives an empty string, which stays distinct from a row of zeros.
    return r.isEmpty() ? QString() : r.first();
}

} // namespace setofftest
