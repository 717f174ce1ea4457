// The booking of a shop file's work rows: customers found or created, the
// register rows, ledger lines and settlements of sales and purchases, cash
// days with their counter-entries, stock issues, repeated imports, failures
// that leave nothing, closed months, and two workstations at once.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/TestDb.h"
#include "trade/shopimport/ShopBooking.h"

#include <QDate>
#include <gtest/gtest.h>
#include <thread>

namespace shopbookingtest {
namespace {

using trade::shopimport::BookingRequest;

// Goes into KOMPUTER of the work rows and into the session of the request, so the two have to
// agree for a run to book anything. The two-workstation test spells out 41 and 42 itself.
constexpr int kSession = 41;
// SetUp stores the same number as the KARTOD code of the receipt customer and as KOD of shop 7,
// and the expected account 201-5007 ends in it, so those literals must change together with this
// one.
constexpr int kReceipts = 5007;

// The year is part of table names (FK_ and FKMIES), of the active month, of the request's period
// and of the document dates. They must agree, so all of them take it from here.
int year() {
    return QDate::currentDate().year();
}
// The default month has to stay March: ActiveMonth, the period and the from/to range of request()
// are all fixed to it.
QDate day(int d, int month = 3) {
    return QDate(year(), month, d);
}

// One work row as the reader leaves it.
struct Doc {
    // The tests fill this struct by position, so the order of the fields is part of its contract;
    // a new field belongs at the end. The texts are borrowed pointers and must live until add()
    // has run.
    const char* typ;
    const char* numfak;
    int reg;
    // The tests use 1 for invoices, 3 for receipts and 0 for cash and stock rows. Of the sales
    // rows, the one with 1 gets a settlement in ZAPLATY and the one with 3 does not.
    int fv = 1;
    const char* net = "100";
    const char* vat = "23";
    const char* gross = "123";
    int nkod = 0;
    const char* nip = "1234567890";
    const char* name = "Odbiorca";
    QDate issued = day(10);
    // Fills both DATADWP and DATA_WPLYWU, while issued fills DATA and TERM_ZAPL. Setting the two
    // apart lets a test tell a search by receipt date from one by issue date.
    QDate received = day(10);
    int session = kSession;
    const char* postal = "00-950";
};

class ShopBooking : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the inserts below would run against a database that was not set up.
        if (HasFatalFailure()) return;
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
        core::g().SessionNumber = kSession;
        core::setProfileOption(QStringLiteral("OffersShopDataImport"), true);
        schema::TdmStartBazy start;
        start.EnsureDocumentImportTables(dm());
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        // core keeps a plain pointer while the fixture owns the object, which is why TearDown has
        // to clear it before releasing zapis_.
        core::setDmZapis(zapis_.get());
        exec(QStringLiteral(
            "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (201, 'Sprzedaż', 'S', '')"));
        exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (301, 'Zakup', 'Z', '')"));
        exec(QStringLiteral(
            "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (107, 'Kasa', 'K', '100-07')"));
        exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (507, 'RW', 'Z', '')"));
        // The two accounts are the far side of the single cash lines: KP rows are credited to
        // 149-07 and KW rows debited to 149-17. The day's total goes to 100-07, the KONTO of
        // register 107.
        exec(QStringLiteral("INSERT INTO LSKLEPY (NR, NAZWA, KOD, KONTO_KP, KONTO_KW) "
                            "VALUES (7, 'Sklep', 5007, '149-07', '149-17')"));
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NIP) VALUES (5007, 'Klient detaliczny', '')"));
        templateLine("RSVAT", 201, "WARTOSC", "201-????", "");
        templateLine("RSVAT", 201, "NETTO", "", "730");
        templateLine("RSVAT", 201, "PODATEK", "", "221");
        // add() puts the net amount into WAR_06 as well, so this line has an amount to book in
        // every sale. That 731 never shows up in the expected lines therefore tests a rule and not
        // an empty column.
        templateLine("RSVAT", 201, "WAR_06", "", "731");
        templateLine("RZVAT", 301, "WARTOSC", "", "202-????");
        templateLine("RZVAT", 301, "NETTO", "330", "");
        templateLine("RZVAT", 301, "PODATEK", "222", "");
        // Lines for stock issues are chosen by OPIS instead of a register field, and a single line
        // names both the debit and the credit account. That is why they do not go through
        // templateLine().
        exec(QStringLiteral("INSERT INTO RZVAT (REJ, LP, OPIS, KONTO_WN, KONTO_MA, EDYCJA) "
                            "VALUES (507, 1, 'DEGUSTACJA', '409', '330', 'T')"));
        exec(QStringLiteral("INSERT INTO RZVAT (REJ, LP, OPIS, KONTO_WN, KONTO_MA, EDYCJA) "
                            "VALUES (507, 2, 'KONFISKATA', '765', '330', 'T')"));
    }
    void TearDown() override {
        // The order matters: the global pointer goes first so that nobody can reach a destroyed
        // object, then the object itself, and the base class last because zapis_ was built on its
        // database.
        core::setDmZapis(nullptr);
        zapis_.reset();
        core::clearProfileOverrides();
        DbTest::TearDown();
    }
    void templateLine(const char* table, int reg, const char* field, const char* wn, const char* ma) {
        exec(QStringLiteral("INSERT INTO %1 (REJ, LP, POLE_REJ, KONTO_WN, KONTO_MA, KOL_REJ, EDYCJA) "
                            "VALUES (%2, %3, '%4', '%5', '%6', 1, 'T')")
                 .arg(QLatin1String(table))
                 .arg(reg)
                 .arg(++templateLp_)
                 .arg(QLatin1String(field), QLatin1String(wn), QLatin1String(ma)));
    }
    void add(const Doc& d) {
        // Follows the values the reader assigns: 1 for purchases, 2 for sales, 3 for cash. Any
        // other register, here 507, counts as a stock issue with 5.
        const int robr = d.reg == 301 ? 1 : d.reg == 201 ? 2 : d.reg == 107 ? 3 : 5;
        // Several columns share a parameter: the net amount goes to NETTO, WAR_23 and WAR_06, the
        // tax to PODATEK and VAT_23. SKROT holds the issue date as text, the same text the cash
        // test expects in NR_DOWODU.
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral(
                "INSERT INTO TEMP_SUBIEKT2 (KOMPUTER, TYP, SKROT, NUMFAK, NRDOK, NKOD, NIP, NAZWA, "
                "K_POCZTY, REJ, ROBR, FV, FANO, JAKPLACI, WSK, DATA, DATADWP, DATA_WPLYWU, TERM_ZAPL, "
                "NETTO, PODATEK, WARTOSC, WAR_23, VAT_23, WAR_06, TRESC) VALUES (:S, :T, :SK, :N, '', :NK, "
                ":NIP, :NA, :KP, :R, :RO, :FV, 0, 1, 7, :D, :W, :W, :D, :NE, :V, :G, :NE, :V, :NE, 'tekst')"),
            {{"S", d.session},
             {"T", QString::fromLatin1(d.typ)},
             {"SK", d.issued.toString(QStringLiteral("dd.MM.yyyy"))},
             {"N", QString::fromUtf8(d.numfak)},
             {"NK", d.nkod},
             {"NIP", QString::fromLatin1(d.nip)},
             {"NA", QString::fromUtf8(d.name)},
             {"KP", QString::fromLatin1(d.postal)},
             {"R", d.reg},
             {"RO", robr},
             {"FV", d.fv},
             {"D", d.issued},
             {"W", d.received},
             {"NE", QString::fromLatin1(d.net)},
             {"V", QString::fromLatin1(d.vat)},
             {"G", QString::fromLatin1(d.gross)}});
    }
    // Covers the whole of March with every register and the shop filled in. Cash has to be
    // switched on here, while customers, purchases and stock issues are left at their defaults,
    // which the tests rely on being on.
    BookingRequest request(const char* file = "sklep.epp") const {
        BookingRequest r;
        r.session = kSession;
        r.period = QStringLiteral("%1.03").arg(year());
        r.year = QString::number(year());
        r.from = day(1);
        r.to = day(31);
        r.fileName = QString::fromLatin1(file);
        r.purchaseRegister = 301;
        r.salesRegister = 201;
        r.cashRegister = 107;
        r.rwRegister = 507;
        r.receiptCustomer = kReceipts;
        r.shop = 7;
        r.cash = true;
        return r;
    }
    bool book(const BookingRequest& r) { return trade::shopimport::BookShopImport(*zapis_, r); }
    bool book() { return book(request()); }
    // Queries join their columns into one text per row, so a whole row is compared at once. In SQL
    // a NULL in any joined column makes the whole text NULL, so a missing value cannot pass
    // unnoticed.
    QStringList rows(const QString& sql) {
        QStringList out;
        for (const fb::Value& v : fb::readColumn(dm().IBDatabaseZORV(), sql))
            out << v.toString();
        return out;
    }
    QString fk() const { return QStringLiteral("FK_") + QString::number(year()); }
    // "KONTO|WN|MA" of the ledger lines of a register, in their order.
    QStringList lines(int reg) {
        // The casts fix two decimals, giving texts such as 123.00, and TRIM removes the padding of
        // the account. LP_REJ keeps the lines of a document together and KLUCZ orders them within
        // it.
        return rows(QStringLiteral("SELECT TRIM(KONTO) || '|' || CAST(KWOTA_WN AS NUMERIC(15,2)) || '|' || "
                                   "CAST(KWOTA_MA AS NUMERIC(15,2)) FROM %1 WHERE REJ = %2 "
                                   "ORDER BY LP_REJ, KLUCZ")
                        .arg(fk())
                        .arg(reg));
    }
    int count(const QString& sql) { return static_cast<int>(scalar(sql).toInt()); }
    // Meant for a tax number that one customer alone has, since it reads a single value; BRAK
    // would not do.
    QString code(const char* nip) {
        return scalar(QStringLiteral("SELECT KOD FROM KARTOD WHERE NIP = '%1'").arg(QLatin1String(nip)))
            .toString();
    }

    std::unique_ptr<core::TdmZapis> zapis_;
    int templateLp_ = 0;
};

TEST_F(ShopBooking, SalesInvoicesAndReceipts) {
    add({"FS", "FS 1", 201});
    // The row brings its customer code along in nkod, so no customer is looked up or created. Its
    // name differs from the one in KARTOD on purpose: the last check proves that the stored name
    // is not overwritten.
    add({"PA", "PA 7", 201, 3, "50", "4", "54", kReceipts, "BRAK", "Kupiec detaliczny"});
    ASSERT_TRUE(book());
    EXPECT_EQ(ui().messages(), QStringList());
    const QString buyer = code("1234567890");
    ASSERT_FALSE(buyer.isEmpty());
    // The code is read back instead of assumed, because the booking picks it when it creates the
    // customer.
    const QString account = QStringLiteral("201-") + buyer.rightJustified(4, u'0');
    // Booked rows carry 333 in KOMPUTER, not the session number 41 of the work rows. The file name
    // lands in KTO_POTW here, in ZLECENIE in the ledger and in PLIKBANK in the settlements.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TRIM(NUMFAK) || '|' || KOD || '|' || LP_REJ || '|' || KOMPUTER || '|' "
                            "|| TRIM(KTO_POTW) || '|' || FV FROM REJSPRZ ORDER BY LP_REJ")),
        (QStringList{QStringLiteral("FS 1|%1|1|333|sklep.epp|1").arg(buyer),
                     QStringLiteral("PA 7|5007|2|333|sklep.epp|3")}));
    // The ledger follows the template; the 6 % line of a sale books nothing.
    EXPECT_EQ(lines(201), (QStringList{account + "|123.00|0.00", "730|0.00|100.00", "221|0.00|23.00",
                                       "201-5007|54.00|0.00", "730|0.00|50.00", "221|0.00|4.00"}));
    // Two documents with three lines each: customer, net and tax.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ZLECENIE = 'sklep.epp' AND KOMPUTER = 333")
                        .arg(fk())),
              6);
    // Only the invoice waits for a payment, on the customer's account.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NUMFAK) || '|' || KOD || '|' || TRIM(KONTO) || '|' || "
                                  "TRIM(PLIKBANK) || '|' || KOMPUTER FROM ZAPLATY")),
              QStringList{QStringLiteral("FS 1|%1|%2|sklep.epp|333").arg(buyer, account)});
    // The receipt customer stays as he was.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAZWA FROM KARTOD WHERE KOD = 5007")).toString().trimmed(),
              QStringLiteral("Klient detaliczny"));
}

TEST_F(ShopBooking, TheSameFileAgainReplacesWhatItWrote) {
    add({"FS", "FS 1", 201});
    add({"FZ", "FZ 9", 301});
    ASSERT_TRUE(book());
    // The sale was paid in the meantime.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = 123 WHERE NUMFAK = 'FS 1'"));
    const QStringList sales = lines(201), purchases = lines(301);
    // The work rows survive the first run, so the second one books the same input again.
    ASSERT_TRUE(book());
    EXPECT_EQ(lines(201), sales);
    EXPECT_EQ(lines(301), purchases);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJZAK")), 1);
    // A settlement with a payment is not deleted, as the payment would be lost with it: its amount
    // drops to 0.00 and the 123.00 paid stays. The sale then gets a fresh open row, while the
    // unpaid purchase is simply replaced.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NUMFAK) || '|' || CAST(WARTOSC AS NUMERIC(15,2)) || '|' || "
                                  "CAST(ZAPLATA AS NUMERIC(15,2)) FROM ZAPLATY ORDER BY KLUCZ")),
              (QStringList{"FS 1|0.00|123.00", "FS 1|123.00|0.00", "FZ 9|123.00|0.00"}));
}

TEST_F(ShopBooking, APurchaseReimportTakesItsLinesByReceiptDate) {
    // Issued in February, received in March: the import of March finds it by receipt.
    add({"FZ", "FZ 3", 301, 1, "100", "23", "123", 0, "1234567890", "Dostawca", day(25, 2), day(5)});
    ASSERT_TRUE(book());
    const QStringList first = lines(301);
    // Two empty lists would compare equal below, so the three lines are checked first. If the
    // second run missed the February document, six lines would come back.
    ASSERT_EQ(first.size(), 3);
    ASSERT_TRUE(book());
    EXPECT_EQ(lines(301), first);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), 1);
}

TEST_F(ShopBooking, CustomersFoundOrCreated) {
    // Codes 1 and 2 are taken; 3, the lowest free one, is the receipt customer's.
    exec(QStringLiteral(
        "INSERT INTO KARTOD (KOD, NAZWA, K_POCZTY, NIP) VALUES (1, 'Firma', '', '5260001246')"));
    // The postal code equals the default in Doc, so FS 2 agrees with this customer in both name
    // and postal code.
    exec(QStringLiteral(
        "INSERT INTO KARTOD (KOD, NAZWA, K_POCZTY, NIP) VALUES (2, 'Jan Bez', '00-950', 'BRAK')"));
    add({"FS", "FS 1", 201, 1, "1", "0", "1", 0, "1112223344", "Nowa firma"});
    add({"FS", "FS 2", 201, 1, "1", "0", "1", 0, "BRAK", "Jan Bez"});
    add({"FS", "FS 3", 201, 1, "1", "0", "1", 0, "BRAK", "Anna Inna"});
    add({"FS", "FS 4", 201, 1, "1", "0", "1", 0, "5260001246", "Firma nowa nazwa"});
    BookingRequest r = request();
    r.receiptCustomer = 3;
    ASSERT_TRUE(book(r));
    // FS 1 has an unknown tax number and gets 4, since 3 is reserved. FS 2 has no tax number and
    // is found as 2 by its other data, FS 3 is new and takes 5, and FS 4 is found as 1 by tax
    // number despite its new name.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NUMFAK) || '|' || KOD FROM TEMP_SUBIEKT2 ORDER BY KLUCZ")),
              (QStringList{"FS 1|4", "FS 2|2", "FS 3|5", "FS 4|1"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAZWA FROM KARTOD WHERE KOD = 1")).toString().trimmed(),
              QStringLiteral("Firma nowa nazwa"));
    // The reserved code has no row in KARTOD, so only the request keeps it from being handed out.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD = 3")), 0);
}

TEST_F(ShopBooking, ACashDayGetsOneCounterEntry) {
    add({"KP", "KP 1", 107, 0, "0", "0", "100", 0, ""});
    add({"KP", "KP 2", 107, 0, "0", "0", "100", 0, ""});
    add({"KW", "KW 1", 107, 0, "0", "0", "30", 0, ""});
    ASSERT_TRUE(book());
    const QString number = day(10).toString(QStringLiteral("dd.MM.yyyy"));
    // In descending LP_REJ the three documents come first and the counter-entry, numbered 0, last.
    // It sums the day by side: 100 + 100 = 200 on the debit side and 30 on the credit side, not
    // the net 170.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TRIM(KONTO) || '|' || CAST(KWOTA_WN AS NUMERIC(15,2)) || '|' || "
                            "CAST(KWOTA_MA AS NUMERIC(15,2)) || '|' || TRIM(NR_DOWODU) || '|' || LP_REJ "
                            "FROM %1 WHERE REJ = 107 ORDER BY LP_REJ DESC, KLUCZ")
                 .arg(fk())),
        (QStringList{"149-17|30.00|0.00|" + number + "|3", "149-07|0.00|100.00|" + number + "|2",
                     "149-07|0.00|100.00|" + number + "|1", "100-07|200.00|30.00|" + number + "|0"}));
}

TEST_F(ShopBooking, StockIssuesBookOnTheirDescription) {
    add({"RWD", "RW 1", 507, 0, "40", "0", "40"});
    add({"RWK", "RW 2", 507, 0, "15", "0", "15"});
    // No template line fits this kind, so its 99 appears nowhere in the ledger and the run still
    // succeeds.
    add({"RWX", "RW 3", 507, 0, "99", "0", "99"});
    ASSERT_TRUE(book());
    EXPECT_EQ(lines(507),
              (QStringList{"409|40.00|0.00", "330|0.00|40.00", "765|15.00|0.00", "330|0.00|15.00"}));
}

TEST_F(ShopBooking, AFailingRunLeavesNothingAndRebuildsNoBalances) {
    // Each run fails on a row of its own; the sales run before it is taken back too.
    const struct {
        const char* name;
        const char* trigger;
    } cases[] = {
        {"purchase", "CREATE TRIGGER TEST_FAIL FOR REJZAK BEFORE INSERT AS BEGIN NEW.WARTOSC = 1 / 0; END"},
        {"cash", "CREATE TRIGGER TEST_FAIL FOR FK_%1 BEFORE INSERT AS BEGIN IF (NEW.SYMBOL_DOK = 'KP') THEN "
                 "NEW.KWOTA_MA = 1 / 0; END"},
    };
    add({"FS", "FS 1", 201});
    add({"FZ", "FZ 1", 301});
    add({"KP", "KP 1", 107, 0, "0", "0", "100", 0, ""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Plain replacement is used because the purchase trigger contains no %1, for which arg()
        // would print a warning.
        exec(QString::fromLatin1(c.trigger).replace(QStringLiteral("%1"), QString::number(year())));
        ui().clear();
        EXPECT_FALSE(book());
        ASSERT_EQ(ui().messages().size(), 1);
        // The text comes from the database's division error, so the check proves that the run
        // failed on the trigger and not on something else.
        EXPECT_TRUE(ui().messages().constFirst().contains(QStringLiteral("divi"), Qt::CaseInsensitive))
            << ui().messages().constFirst().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(fk())), 0);
        // 730 is the account the sale credits, so a balance there would mean the monthly figures
        // were rebuilt from lines that were rolled back.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FKMIES%1 WHERE KONTO = '730'").arg(year())), 0);
        // The next case creates a trigger of the same name, and its run must fail for its own
        // reason.
        exec(QStringLiteral("DROP TRIGGER TEST_FAIL"));
    }
}

TEST_F(ShopBooking, AClosedMonthIsRefusedAndNothingWritten) {
    exec(QStringLiteral(
             "UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1.03', '1') MATCHING (ROKMC)")
             .arg(year()));
    add({"FS", "FS 1", 201});
    add({"FZ", "FZ 1", 301});
    // Both documents name a customer that KARTOD lacks, so an unchanged count shows that none was
    // created before the refusal.
    const int contractors = count(QStringLiteral("SELECT COUNT(*) FROM KARTOD"));
    EXPECT_FALSE(book());
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                   "MIESIĄC JEST JUŻ ZAMKNIĘTY!!\r DOKONYWANIE POPRAWEK JEST NIEMOŻLIWE")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJZAK")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(fk())), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KARTOD")), contractors);
}

TEST_F(ShopBooking, TwoWorkstationsBookTheirOwnRowsAtOnce) {
    for (int s : {41, 42})
        for (int i = 1; i <= 3; ++i) {
            Doc d{"PA", "", 201, 3, "10", "0", "10", kReceipts, "BRAK"};
            // The struct only points into this buffer, so it must stay alive until add() returns
            // at the end of the iteration.
            const QByteArray number = QStringLiteral("PA %1/%2").arg(s).arg(i).toLatin1();
            d.numfak = number.constData();
            d.session = s;
            add(d);
        }
    // Each thread works on a connection of its own; both are opened before any thread starts.
    std::vector<std::unique_ptr<fb::Database>> stations;
    stations.push_back(secondConnection());
    stations.push_back(secondConnection());
    QStringList failures[2];
    std::vector<std::thread> threads;
    threads.reserve(2);
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            BookingRequest r = request(i == 0 ? "a.epp" : "b.epp");
            r.session = 41 + i;
            // The receipts already carry their customer code, so with the other parts off the two
            // runs compete only over booking sales in the same register.
            r.customers = false;
            r.purchase = r.cash = r.stock = false;
            for (int attempt = 0; attempt < 20; ++attempt) {
                // Every attempt gets a new transaction and a new Save, so nothing from a failed
                // attempt carries over.
                fb::Transaction tr(*stations[i],
                                   fb::TransactionOptions{fb::Isolation::ReadCommitted, false, true, 0});
                core::Save save(*stations[i], tr);
                try {
                    tr.start();
                    // Called directly instead of through book(), so that the thread itself
                    // controls the commit and can repeat the work.
                    trade::shopimport::BookShopDocuments(save, r);
                    tr.commit();
                    return;
                } catch (const fb::Error& e) {
                    // Losing to the other workstation is expected and leads to another attempt;
                    // any other database error ends the thread and is reported.
                    if (!e.isUpdateConflict()) {
                        failures[i] << e.text();
                        return;
                    }
                }
            }
            failures[i] << QStringLiteral("no attempt went through");
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures[0], QStringList());
    EXPECT_EQ(failures[1], QStringList());
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT TRIM(KTO_POTW) || '|' || COUNT(*) FROM REJSPRZ GROUP BY KTO_POTW ORDER BY KTO_POTW")),
        (QStringList{"a.epp|3", "b.epp|3"}));
    // Six rows with six distinct numbers from 1 to 6: neither run reused a number of the other,
    // and the repeated attempts left no gaps.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT LP_REJ FROM REJSPRZ ORDER BY 1")),
              (QStringList{"1", "2", "3", "4", "5", "6"}));
    // Each file holds its own workstation's documents only.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM REJSPRZ WHERE KTO_POTW = 'a.epp' AND NUMFAK NOT LIKE 'PA 41/%'")),
              0);
}

} // namespace
} // namespace shopbookingtest
