/*
 * Prepares the global state that the JPK import tests run against and reads back what an import
 * left in the database. SetUp builds on the base fixture, registers the writer module and the
 * tax-number library as globals, then fills the decree templates; TearDown withdraws those globals
 * before the objects behind them go away. The query helpers select by the computer number 499 or
 * by the month, so that a test compares plain lists of column values.
 */
#include "tests/vat/jpk/JpkFixture.h"

#include "core/globals/Globals.h"

#include <QFile>

namespace vattest {

void JpkTest::SetUp() {
    VatRegTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here; going on would use a database that may not be open.
    if (HasFatalFailure()) return;
    // Month and year are joined without a separator: for 2026 this gives "052026".
    core::g().ActiveMonth = QStringLiteral("05%1").arg(year());
    core::g().ActiveYear = QString::number(year());
    // The global keeps a raw pointer, while zapis_ owns the object. The database must already be
    // set up by the base class.
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
    nip_ = std::make_unique<taxid::FileAnswerLibrary>(QStringLiteral("qvNip.dll"),
                                                      QStringLiteral(ZORV_JPK_DATA_DIR "/nip"));
    taxid::setNipLibrary(nip_.get());
    writeSettings(0, 0);
    // Sales: the gross amount on the customer's account, net and VAT on the
    // income and tax accounts; purchases the other way round.
    const auto tmpl = [this](const char* table, int key, int reg, const char* field, const char* wn,
                             const char* ma) {
        // One number serves as KLUCZ, LP and KOL_REJ, so key must be unique within a table; RSVAT
        // and RZVAT both start from 1.
        insert(QString::fromLatin1(table), {{QStringLiteral("KLUCZ"), key},
                                            {QStringLiteral("REJ"), reg},
                                            {QStringLiteral("LP"), key},
                                            {QStringLiteral("POLE_REJ"), field},
                                            {QStringLiteral("KONTO_WN"), wn},
                                            {QStringLiteral("KONTO_MA"), ma},
                                            {QStringLiteral("KOL_REJ"), key},
                                            {QStringLiteral("EDYCJA"), "T"}});
    };
    // A sale of 100 net and 23 VAT puts 123 on the KONTO_WN side here, balanced by 100 and 23 on
    // the KONTO_MA side of the next two templates.
    tmpl("RSVAT", 1, 5, "WARTOSC", "201-?????", "");
    tmpl("RSVAT", 2, 5, "NETTO", "", "700");
    tmpl("RSVAT", 3, 5, "PODATEK", "", "221");
    tmpl("RSVAT", 4, 5, "WAR_ZW", "", "701"); // an amount of 0: no line
    tmpl("RZVAT", 1, 6, "NETTO", "401", "");
    tmpl("RZVAT", 2, 6, "PODATEK", "221", "");
    tmpl("RZVAT", 3, 6, "WARTOSC", "", "202-?????");
}

void JpkTest::TearDown() {
    // TearDown also runs after a failed SetUp; clearing the globals and resetting an empty pointer
    // are harmless then. The writer goes before the base TearDown because it was built on that
    // fixture's database.
    taxid::setNipLibrary(nullptr);
    core::setDmZapis(nullptr);
    zapis_.reset();
    VatRegTest::TearDown();
}

QString JpkTest::placeFile(const QString& source, const QString& name) {
    // The name is appended directly, so folder() has to end with a separator.
    const QString path = folder() + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(jpkFile(source, year()));
    return path;
}

void JpkTest::writeSettings(int sales, int purchases) {
    QFile f(folder() + QStringLiteral("ImpJpk.ini"));
    // WriteOnly truncates, so a later call replaces the 0 and 0 written by SetUp.
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("[IMP_JPK]\r\nREJ_SPRZ=%1\r\nREJ_ZAK=%2\r\n").arg(sales).arg(purchases).toUtf8());
}

QStringList JpkTest::salesRows(const QStringList& names) {
    return columns(QStringLiteral("SELECT * FROM REJSPRZ WHERE KOMPUTER=499"), names);
}

QStringList JpkTest::purchaseRows(const QStringList& names) {
    return columns(QStringLiteral("SELECT * FROM REJZAK WHERE KOMPUTER=499"), names);
}

QStringList JpkTest::ledgerLines() {
    return columns(QStringLiteral("SELECT * FROM FK_%1 WHERE KOMPUTER=499").arg(year()),
                   {QStringLiteral("ROBR"), QStringLiteral("REJ"), QStringLiteral("NUMFAK"),
                    QStringLiteral("KONTO"), QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")});
}

QStringList JpkTest::settlementRows() {
    return columns(QStringLiteral("SELECT * FROM ZAPLATY WHERE KOMPUTER=499"),
                   {QStringLiteral("ROBR"), QStringLiteral("REJ"), QStringLiteral("NUMFAK"),
                    QStringLiteral("KONTO"), QStringLiteral("WARTOSC"), QStringLiteral("ZAPLATA")});
}

QStringList JpkTest::monthBalances() {
    // There is no computer filter here: the balances of every account in the month are returned,
    // with the period bound as a parameter.
    return columns(QStringLiteral("SELECT * FROM FKMIES%1 WHERE ROKMC=:P").arg(year()),
                   {QStringLiteral("KONTO"), QStringLiteral("KWOTA_WN0"), QStringLiteral("KWOTA_MA0"),
                    QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")},
                   {{QStringLiteral("P"), may()}});
}

int JpkTest::codeOf(const QString& nip) {
    // MAX yields one row even when nothing matches, and COALESCE turns its null into 0. If several
    // contractors share the NIP, the highest code is returned.
    const fb::Value v =
        scalar(QStringLiteral("SELECT COALESCE(MAX(KOD), 0) FROM KARTOD WHERE NIP='%1'").arg(nip));
    return static_cast<int>(v.toInt());
}

} // namespace vattest
