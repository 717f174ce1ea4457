// The shop import window as the bookkeeper drives it: the plain mode's typed
// values kept even when a check then fails, the checks before reading, a
// missing file, and the reading of an EDI++ file into this login's work rows.
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/Typing.h"
#include "trade/shopimport/ShopImport.h"
#include "trade/windows/fSubiekt.h"

#include <QAbstractButton>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

namespace shopwindowtest {
namespace {

using trade::TfmSubiekt;

// SetUp makes this the session number, and it comes back as KOMPUTER in the work rows. The
// expected rows and some INSERT statements spell out 41, so they have to change along with it.
constexpr int kSession = 41;

// The template database holds the ledger of the current year.
QString y() {
    return QString::number(QDate::currentDate().year());
}

// A document header with the fields the reader takes.
QString header(const QString& kind, const QString& number, const QString& issued) {
    // Sixty empty fields are made first and a few are filled by zero-based position, so the commas
    // keep each value in its place. Texts are quoted, while dates and amounts are not. The amounts
    // stay at 100 + 23 = 123 whatever the content lines say.
    QStringList f(60);
    f[0] = u'"' + kind + u'"';
    f[4] = u'"' + number + u'"';
    f[6] = u'"' + number + u'"';
    f[11] = QStringLiteral("\"ODB\"");
    f[13] = QStringLiteral("\"Odbiorca Łódź\"");
    f[17] = QStringLiteral("\"1234567890\"");
    // An empty argument leaves the issue date blank while the two other dates stay at 11 March,
    // which gives a header that lacks just this one.
    f[21] = issued;
    f[22] = y() + QStringLiteral("0311000000");
    f[27] = QStringLiteral("100.00");
    f[28] = QStringLiteral("23.00");
    f[29] = QStringLiteral("123.00");
    f[34] = y() + QStringLiteral("0311000000");
    return f.join(u',');
}

// The window opens in plain mode on March of the current year, with the work tables in place and
// this login numbered kSession. Tests open it with open, fill it with typeValues and read the
// outcome through documents.
class ShopImportWindow : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // The active month is written as month and year, for instance 032025. The sample documents
        // are dated in that March, so they fall inside the permitted range.
        core::g().ActiveMonth = QStringLiteral("03") + y();
        core::g().SessionNumber = kSession;
        core::setProfileOption(QStringLiteral("OffersEppImport"), true);
        schema::TdmStartBazy start;
        start.EnsureDocumentImportTables(dm());
        // The fixture owns this object and core receives a bare pointer to it, so both have to be
        // undone in TearDown while the database still exists.
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        core::setDmZapis(zapis_.get());
    }
    void TearDown() override {
        // A test may have closed the window itself, so there may be none. An open one goes first,
        // with its events settled, before the objects it may use are taken away.
        if (QPointer<TfmSubiekt> w = TfmSubiekt::instance()) {
            w->close();
            typing::settle();
        }
        // The shared pointer is cleared before the object is destroyed, so that it never points at
        // freed memory.
        core::setDmZapis(nullptr);
        zapis_.reset();
        core::clearProfileOverrides();
        DbTest::TearDown();
    }
    TfmSubiekt* open() {
        TfmSubiekt::Pokaz();
        TfmSubiekt* w = TfmSubiekt::instance();
        // ASSERT cannot be used in a function that returns a value, so a null window is recorded
        // here and each caller asserts on the result.
        EXPECT_NE(w, nullptr);
        if (w) typing::activate(w);
        return w;
    }
    QString file(const QString& name, const QStringList& lines) {
        const QString path = folder() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is written as Windows-1250 with CRLF after every line, the last included. The
        // QFile closes when the function returns, so the bytes are on disk before the caller uses
        // the path.
        f.write(core::encodeWin1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    QString salesFile() {
        // One invoice of 10 March and one receipt of 12 March, so a reading shows both kinds: the
        // FS row gets FV 1 and NKOD 0, the PA row FV 3 and the receipt customer as NKOD.
        return file(QStringLiteral("sklep.epp"),
                    {"[INFO]", "[NAGLOWEK]", header("FS", "FS 1/2025", y() + "0310000000"), "[ZAWARTOSC]",
                     R"("23",23,100.00,23.00)", "[NAGLOWEK]", header("PA", "PA 7", y() + "0312000000"),
                     "[ZAWARTOSC]", R"("8",8,50.00,4.00)"});
    }
    void typeInto(const char* field, const QString& text, QWidget* w) {
        // A failed ASSERT leaves this helper but not the test that called it; the field name in
        // the message tells which input went wrong.
        ASSERT_NE(typing::focusOn(QString::fromLatin1(field), w), nullptr) << field;
        ASSERT_TRUE(typing::retype(text, w)) << field;
    }
    // The default end date is the last day of the active month; a test passes another one to make
    // the range check fail.
    void typeValues(TfmSubiekt* w, const QString& path, const QString& to = QStringLiteral("31.03.") + y()) {
        typeInto("FileNameEdit1", path, w);
        typeInto("edREJS", QStringLiteral("201"), w);
        typeInto("edRejZ", QStringLiteral("301"), w);
        typeInto("edKodPar", QStringLiteral("5007"), w);
        typeInto("edDoDnia", to, w);
    }
    std::unique_ptr<core::TdmZapis> zapis_;
    const QString done_ = QString::fromUtf8("Doczytywanie zakończone");

    // "KOMPUTER|TYP|NUMFAK|NAZWA|REJ|FV|NKOD" of every work row.
    QStringList documents() {
        QStringList out;
        // Joining the columns in SQL gives one comparable text per row. A NULL in one of them
        // would make the whole text NULL, so an expected row also shows that its columns are
        // filled. Rows come in KLUCZ order, and the expected lists depend on it.
        for (const fb::Value& v : fb::readColumn(
                 dm().IBDatabaseZORV(),
                 QStringLiteral(
                     "SELECT KOMPUTER || '|' || TRIM(TYP) || '|' || TRIM(NUMFAK) || '|' || TRIM(NAZWA) "
                     "|| '|' || REJ || '|' || FV || '|' || NKOD FROM TEMP_SUBIEKT2 ORDER BY KLUCZ")))
            out << v.toString();
        return out;
    }
};

TEST_F(ShopImportWindow, AMissingFileDoesNothing) {
    TfmSubiekt* w = open();
    ASSERT_NE(w, nullptr);
    typeValues(w, folder() + QStringLiteral("/brak.epp"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytanie danych"), w));
    EXPECT_EQ(ui().messages(), QStringList());
    // 201 was typed, but 0 is stored: a missing file stops the work before the typed values are
    // saved, unlike a failed date check.
    EXPECT_EQ(trade::shopimport::ReadPlainValues().salesRegister, 0);
    EXPECT_EQ(documents(), QStringList());
}

TEST_F(ShopImportWindow, TypedValuesAreKeptEvenWhenACheckFails) {
    TfmSubiekt* w = open();
    ASSERT_NE(w, nullptr);
    // 1 April lies one day past the active month, so the range check fails although the file
    // itself is fine.
    typeValues(w, salesFile(), QStringLiteral("01.04.") + y());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytanie danych"), w));
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("Nieprawidłowy zakres dat")});
    EXPECT_EQ(documents(), QStringList());
    // The values are read back from the store and not from the window, which proves they were
    // saved before the check refused the dates.
    const trade::shopimport::PlainValues kept = trade::shopimport::ReadPlainValues();
    EXPECT_EQ(kept.salesRegister, 201);
    EXPECT_EQ(kept.purchaseRegister, 301);
    EXPECT_EQ(kept.receiptCustomer, 5007);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), w));
    typing::settle();
    // The old window has to be gone, or the next opening could show fields left over from it
    // instead of the stored values.
    EXPECT_EQ(TfmSubiekt::instance(), nullptr);

    // The next opening shows them again.
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("edREJS"))->property("value").toInt(), 201);
}

TEST_F(ShopImportWindow, TheFileIsReadIntoThisLoginsRows) {
    // Another workstation's rows stay as they are.
    exec(QStringLiteral("INSERT INTO TEMP_SUBIEKT2 (KOMPUTER, TYP, NUMFAK, NAZWA, REJ, FV, NKOD) "
                        "VALUES (99, 'FS', 'OBCA', 'Inny', 201, 1, 0)"));
    TfmSubiekt* w = open();
    ASSERT_NE(w, nullptr);
    typeValues(w, salesFile());
    for (int run = 0; run < 2; ++run) { // a second reading replaces the first
        ui().clear();
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytanie danych"), w));
        EXPECT_EQ(ui().messages(), QStringList{done_});
        // The foreign row was inserted first and so leads the list. The two rows of login 41
        // appear once after either run, hence the second reading removed its own earlier rows and
        // left those of 99. The typed 5007 shows up on the receipt alone.
        EXPECT_EQ(documents(),
                  (QStringList{"99|FS|OBCA|Inny|201|1|0", "41|FS|FS 1/2025|Odbiorca Łódź|201|1|0",
                               "41|PA|PA 7|Odbiorca Łódź|201|3|5007"}))
            << "run " << run;
    }
}

TEST_F(ShopImportWindow, ABookingIntoAClosedMonthIsRefusedWithoutTheEndMessage) {
    // MATCHING makes this work whether or not the month already has a row. The key has the form
    // year.month, for instance 2025.03.
    exec(QStringLiteral(
             "UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1.03', '1') MATCHING (ROKMC)")
             .arg(y()));
    TfmSubiekt* w = open();
    ASSERT_NE(w, nullptr);
    typeValues(w, salesFile());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytanie danych"), w));
    // Comparing the whole list also proves that the end message did not follow the refusal.
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                   "MIESIĄC JEST JUŻ ZAMKNIĘTY!!\r DOKONYWANIE POPRAWEK JEST NIEMOŻLIWE")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")).toInt(), 0);
    // What was read stays for another try.
    EXPECT_EQ(documents().size(), 2);
}

TEST_F(ShopImportWindow, ADocumentTheRowsCannotHoldIsNamedAndTheOthersAreRead) {
    TfmSubiekt* w = open();
    ASSERT_NE(w, nullptr);
    // At 24 characters this number is too long for a work row; the "FS 3" document after it is
    // fine and shows that the reading goes on.
    const QString longNumber = QStringLiteral("FZ/0123456789/0123456789");
    typeValues(w, file(QStringLiteral("dlugi.epp"),
                       {"[INFO]", "[NAGLOWEK]", header("FZ", longNumber, y() + "0310000000"), "[ZAWARTOSC]",
                        R"("23",23,1,1)", "[NAGLOWEK]", header("FS", "FS 3", y() + "0310000000"),
                        "[ZAWARTOSC]", R"("23",23,1,1)"}));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytanie danych"), w));
    // The skipped document is reported by number and customer, and the end message still comes, so
    // one such document does not fail the whole reading.
    EXPECT_EQ(ui().messages(), (QStringList{longNumber + QString::fromUtf8(": Odbiorca Łódź"), done_}));
    EXPECT_EQ(documents(), QStringList{QString::fromUtf8("41|FS|FS 3|Odbiorca Łódź|201|1|0")});
}

TEST_F(ShopImportWindow, AHeaderWithoutADateKeepsNothing) {
    // This row belongs to the same login, so a successful reading would have replaced it.
    exec(QStringLiteral("INSERT INTO TEMP_SUBIEKT2 (KOMPUTER, TYP, NUMFAK, NAZWA, REJ, FV, NKOD) "
                        "VALUES (41, 'FS', 'STARA', 'Wcześniej', 201, 1, 0)"));
    TfmSubiekt* w = open();
    ASSERT_NE(w, nullptr);
    typeValues(w, file(QStringLiteral("zla.epp"),
                       {"[INFO]", "[NAGLOWEK]", header("FS", "FS 2", ""), "[ZAWARTOSC]", R"("23",23,1,1)"}));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytanie danych"), w));
    EXPECT_EQ(ui().messages().size(), 1);
    // The earlier row is still there and "FS 2" is not, so a reading that fails leaves this
    // login's rows as they were before it began.
    EXPECT_EQ(documents(), QStringList{"41|FS|STARA|Wcześniej|201|1|0"});
}

TEST_F(ShopImportWindow, ShopChainModeChecksTheChosenShop) {
    // SetUp chose the plain mode, so the options are switched before the window is opened.
    core::setProfileOption(QStringLiteral("OffersEppImport"), false);
    core::setProfileOption(QStringLiteral("OffersShopDataImport"), true);
    exec(QStringLiteral("INSERT INTO LSKLEPY (NR, NAZWA, KOD, REJ_ZAK, REJ_SPRZ, REJ_KASA, REJ_RW) "
                        "VALUES (3, 'Sklep Dworzec', 5003, 303, 203, 103, 503)"));
    // The cash register of this shop is 0, which the KASA check further down treats as not given.
    exec(QStringLiteral("INSERT INTO LSKLEPY (NR, NAZWA, KOD, REJ_ZAK, REJ_SPRZ, REJ_KASA, REJ_RW) "
                        "VALUES (7, 'Sklep Rynek', 5007, 307, 207, 0, 507)"));
    QString caption;
    // The title is copied inside the answer because the dialog is gone once the button press
    // returns.
    ui().answerModal(typing::inDialog([&caption](QDialog& d) {
        caption = d.windowTitle();
        typing::activate(&d);
        typing::press(Qt::Key_Down, Qt::NoModifier, &d); // the second shop
        typing::enter(&d);
    }));
    TfmSubiekt* w = open();
    ASSERT_NE(w, nullptr);
    QAbstractButton* start = typing::buttonOf(QStringLiteral("Doczytanie danych"), w);
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled()); // until a shop is chosen
    ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Wybór sklepu"), w));
    EXPECT_EQ(caption, QStringLiteral("Które sklep wybierasz ?"));
    EXPECT_TRUE(start->isEnabled());
    // The shop's REJ_ZAK lands in the purchase register field. The value 307 instead of 303
    // confirms that the Down key reached the second shop.
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("edRejZ"))->property("value").toInt(), 307);
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("lbNazwaSklepu"))->property("text").toString(),
              QStringLiteral("7Sklep Rynek"));
    typeInto("FileNameEdit1", salesFile(), w);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("KASA"), w));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytanie danych"), w));
    // The refusal comes before any reading: the file is valid, but no work rows appear.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie jest podany rejestr kasy")});
    EXPECT_EQ(documents(), QStringList());
}

// A shop of the chain chosen through the shop list, as the next tests start.
class ShopChainWindow : public ShopImportWindow {
protected:
    // This switches to chain mode, adds one shop and picks it with Enter. The answer for the shop
    // list is queued before the button that opens it is pressed. A null result means the window
    // did not open, and callers have to assert on it.
    TfmSubiekt* openWithShop() {
        core::setProfileOption(QStringLiteral("OffersEppImport"), false);
        core::setProfileOption(QStringLiteral("OffersShopDataImport"), true);
        exec(QStringLiteral("INSERT INTO LSKLEPY (NR, NAZWA, KOD, REJ_ZAK, REJ_SPRZ, REJ_KASA, REJ_RW) "
                            "VALUES (7, 'Sklep Rynek', 5007, 307, 207, 0, 507)"));
        ui().answerModal(typing::inDialog([](QDialog& d) {
            typing::activate(&d);
            typing::enter(&d);
        }));
        TfmSubiekt* w = open();
        if (w) EXPECT_TRUE(typing::pressButton(QString::fromUtf8("Wybór sklepu"), w));
        return w;
    }
};

TEST_F(ShopChainWindow, ASmallBiznesFileIsReadAndBooked) {
    TfmSubiekt* w = openWithShop();
    ASSERT_NE(w, nullptr);
    // Dates in this format carry a two-digit year, so 10 March 2025 is written 25-03-10.
    const QString m = y().right(2) + QStringLiteral("-03-");
    typeInto("FileNameEdit1",
             file(QStringLiteral("sklep.txt"), {"[Dokument]",
                                                "Rejestr=FakturyZak",
                                                "NazwaKontrahenta=Hurtownia Łódź",
                                                "Nip=1234567890",
                                                "NrDok=FZ 5",
                                                "DataWyst=" + m + "10",
                                                "Termin=14",
                                                "Netto=100",
                                                "Brutto=123",
                                                "Vat=23",
                                                "Stw1_Procent=23",
                                                "Stw1_Netto=100",
                                                "Stw1_Vat=23",
                                                "[ZawartoscDokumentu]",
                                                "Netto=1",
                                                "[Dokument]",
                                                "Rejestr=RW",
                                                "NrDok=RW 1",
                                                "[Dokument]",
                                                "Rejestr=Paragony",
                                                "NrPar=PA 9",
                                                "DataWyst=" + m + "11",
                                                "Netto=10",
                                                "Brutto=12.30",
                                                "Vat=2.30"}),
             w);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("SmallBiznes (nowy)"), w));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("RW,MM"), w)); // the file holds no stock documents to book
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytanie danych"), w));
    EXPECT_EQ(ui().messages(), QStringList{done_});
    // The purchase invoice takes the shop's register 307, the receipt its sales register 207 and
    // customer 5007. The receipt names no customer, which leaves an empty text between two bars.
    // The RW document gets no row here.
    EXPECT_EQ(documents(), (QStringList{"41|FZ|FZ 5|Hurtownia Łódź|307|1|0", "41|PA|PA 9||207|3|5007"}));
    // The count covers the three [Dokument] sections, including the RW one that produced no work
    // row.
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("lbInfo"))->property("text").toString(),
              QString::fromUtf8("Ilość dokumentów 3"));
    // Booking follows the reading in the same press: the invoice is now one entry in purchase
    // register 307.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM REJZAK WHERE REJ = 307")).toInt(), 1);
}

TEST_F(ShopChainWindow, ASmallBiznesFileWithoutDocumentsBooksNothing) {
    exec(QStringLiteral("INSERT INTO TEMP_SUBIEKT2 (KOMPUTER, TYP, NUMFAK, NAZWA, REJ, FV, NKOD) "
                        "VALUES (41, 'FZ', 'STARA', 'Wcześniej', 307, 1, 0)"));
    TfmSubiekt* w = openWithShop();
    ASSERT_NE(w, nullptr);
    // The keys are valid, but no [Dokument] line opens a section, so they belong to no document.
    typeInto("FileNameEdit1", file(QStringLiteral("pusty.txt"), {"Rejestr=FakturyZak", "NrDok=FZ 5"}), w);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("SmallBiznes (nowy)"), w));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytanie danych"), w));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_NE(ui().messages().first(), done_);
    // The earlier row is neither removed nor, as the empty REJZAK shows next, booked in place of
    // the missing documents.
    EXPECT_EQ(documents(), QStringList{"41|FZ|STARA|Wcześniej|307|1|0"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM REJZAK")).toInt(), 0);
}

using ShopWorkTables = ShopImportWindow;

TEST_F(ShopWorkTables, ADatabaseMadeBeforeGetsTheLoginColumn) {
    // A row is put in first, so the column later has to be added to a table that already holds
    // data.
    exec(QStringLiteral("INSERT INTO TEMP_SUBIEKT1 (KOMPUTER, OLDKOD) VALUES (1, 'A')"));
    // SetUp has already brought the tables up to date, so the column is dropped from both to get
    // the older layout back.
    exec(QStringLiteral("ALTER TABLE TEMP_SUBIEKT1 DROP KOMPUTER"));
    exec(QStringLiteral("ALTER TABLE TEMP_SUBIEKT2 DROP KOMPUTER"));
    schema::TdmStartBazy start;
    // This is the second call in this test after the one in SetUp, so it also shows that the step
    // can be repeated on tables that exist.
    start.EnsureDocumentImportTables(dm());
    EXPECT_EQ(ui().messages(), QStringList());
    // The catalogue is created after the update, so it describes the tables as they are now.
    fb::Catalogue catalogue(dm().IBDatabaseZORV());
    EXPECT_TRUE(catalogue.column(QStringLiteral("TEMP_SUBIEKT1"), QStringLiteral("KOMPUTER")));
    EXPECT_TRUE(catalogue.column(QStringLiteral("TEMP_SUBIEKT2"), QStringLiteral("KOMPUTER")));
}

} // namespace
} // namespace shopwindowtest
