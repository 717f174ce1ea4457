// The invoice's own address data: read from and written to the register row
// of its package (purchase or sales), refilled from the contractor's card
// only in the fields, names with an apostrophe, and the fields' lengths.
#include "registers/address/InvoiceAddress.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "registers/windows/fDaneAdresoweFaktury.h"
#include "tests/registers/removal/RemovalFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace regtest {
namespace {

using namespace registers::address;

// Sets up one purchase and one sales invoice whose names differ from each other and from the
// contractor's card, so a value found in a field or a row shows where it came from.
class InvoiceAddressData : public RemovalTest {
protected:
    void SetUp() override {
        RemovalTest::SetUp();
        // Clears window handlers set through SetMenuWindow(), so that opening by name reaches the
        // real window.
        core::ResetMenuWindows();
        // Gives the card a full address, so that filling from it can be seen in the fields.
        exec(QStringLiteral("UPDATE KARTOD SET NAZWA2='Oddział', K_POCZTY='00-950', MIEJSCE='Warszawa', "
                            "ULICA='Długa', NR_DOMU='5', NR_LOKALU='12' WHERE KOD=1"));
        // A one-off purchase invoice keeps its own copy; a sales invoice of contractor 1.
        doc(QStringLiteral("REJZAK"), 5001, 5, 1, QStringLiteral("FV/1"),
            {{"KOD", 0}, {"NAZWA", QStringLiteral("Jan Nowak")}, {"MIEJSCE", QStringLiteral("Łódź")}});
        doc(QStringLiteral("REJSPRZ"), 8001, 8, 1, QStringLiteral("FS/1"),
            {{"NIP", QStringLiteral("5260250274")}});
        // The row's own name, apart from the card's.
        exec(QStringLiteral("UPDATE REJSPRZ SET NAZWA='Kowalski' WHERE NR_PACZKI=8001"));
    }
    // Reads the columns with plain SQL, which checks a write without relying on
    // ReadInvoiceAddress(). The values come joined by bars in the order of AddressColumns().
    QString stored(const QString& table, int package) {
        return one(QStringLiteral("SELECT ") + AddressColumns().join(u',') + QStringLiteral(" FROM ") +
                   table + QStringLiteral(" WHERE NR_PACZKI=") + QString::number(package));
    }
};

// The caller gives just the package number; the table has to be found from it, REJZAK for 5001 and
// REJSPRZ for 8001.
TEST_F(InvoiceAddressData, ReadAndWrittenInTheRegisterOfThePackage) {
    const struct {
        int package;
        const char *table, *name;
        int kod;
    } cases[] = {{5001, "REJZAK", "Jan Nowak", 0}, {8001, "REJSPRZ", "Kowalski", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        fb::Database& db = dm().IBDatabaseZORV();
        auto a = ReadInvoiceAddress(db, c.package);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->table, QLatin1String(c.table));
        EXPECT_EQ(a->kod, c.kod);
        EXPECT_EQ(a->values[0], QString::fromUtf8(c.name));
        // Double quotes and an apostrophe must come back unchanged, which fails if values are
        // pasted into the statement unescaped.
        a->values = {QStringLiteral("Bar \"U Zośki\" O'Hara"),
                     QStringLiteral("II"),
                     QStringLiteral("90-001"),
                     QStringLiteral("Łódź"),
                     QStringLiteral("Piotrkowska"),
                     QStringLiteral("7250010000"),
                     QStringLiteral("1"),
                     QStringLiteral("2")};
        WriteInvoiceAddress(db, c.package, *a);
        EXPECT_EQ(stored(QLatin1String(c.table), c.package),
                  QStringLiteral("Bar \"U Zośki\" O'Hara|II|90-001|Łódź|Piotrkowska|7250010000|1|2"));
    }
    // The contractor's card is never written.
    EXPECT_EQ(one(QStringLiteral("SELECT NAZWA, MIEJSCE FROM KARTOD WHERE KOD=1")),
              QStringLiteral("Kowalski i syn|Warszawa"));
    // A package found in neither register gives an empty result and no error.
    EXPECT_FALSE(ReadInvoiceAddress(dm().IBDatabaseZORV(), 9999).has_value());
}

// Filling from the card changes the fields alone; the row changes on saving. The first window
// fills and cancels, the second fills and saves.
TEST_F(InvoiceAddressData, TheWindowFillsFromTheCardOnlyWhenConfirmed) {
    // The window takes its invoice from this global, so it is set before the window is built.
    core::g().CurrentInvoicePackage = 8001;
    const QString before = stored(QStringLiteral("REJSPRZ"), 8001);
    {
        // "Podstaw dane z KARTOD" and "&Rezygnuj": the row stays as it was.
        registers::TfmDaneAdresoweFaktury w;
        EXPECT_EQ(w.field(0)->text(), QStringLiteral("Kowalski"));
        w.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        EXPECT_EQ(w.field(0)->text(), QStringLiteral("Kowalski i syn"));
        EXPECT_EQ(w.field(3)->text(), QStringLiteral("Warszawa"));
        w.findChild<QPushButton*>(QStringLiteral("BBtnAnuluj"))->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(stored(QStringLiteral("REJSPRZ"), 8001), before);
    {
        registers::TfmDaneAdresoweFaktury w;
        w.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        w.findChild<QPushButton*>(QStringLiteral("BBtnZapisz"))->click();
    }
    // All eight values are now in the row, in column order: the NIP stands between the street and
    // the house number.
    EXPECT_EQ(stored(QStringLiteral("REJSPRZ"), 8001),
              QStringLiteral("Kowalski i syn|Oddział|00-950|Warszawa|Długa|5260250274|5|12"));
}

TEST_F(InvoiceAddressData, TheFieldsTakeNoMoreThanTheirColumns) {
    core::g().CurrentInvoicePackage = 5001;
    registers::TfmDaneAdresoweFaktury w;
    // Limits in the order of the address values: field 2, the postal code, takes 10 characters,
    // field 3, the town, takes 30.
    const int lengths[] = {50, 50, 10, 30, 40, 15, 10, 10};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        QLineEdit* e = w.field(i);
        // The field already holds the invoice's data, which would use up part of the limit.
        e->clear();
        // Types one character too many, so field 2 gets 11 key presses and must keep 10.
        QTest::keyClicks(e, QString(lengths[i] + 1, u'x'));
        EXPECT_EQ(e->text().size(), lengths[i]);
    }
}

TEST_F(InvoiceAddressData, TheBrowsersPopupOpensTheWindowByName) {
    EXPECT_TRUE(core::MenuWindowExists(QStringLiteral("TfmDaneAdresoweFaktury")));
    core::g().CurrentInvoicePackage = 5001;
    int shown = 0;
    // Counts the openings and checks the name, which shows that the window opened on package 5001
    // and not merely that some dialog came up.
    ui().answerModal([&](QDialog& d) {
        ++shown;
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edNazwa"))->text(), QStringLiteral("Jan Nowak"));
        return static_cast<int>(QDialog::Rejected);
    });
    // The window is modal, so this call returns after the handler above has dismissed it.
    core::OpenMenuWindow(QStringLiteral("TfmDaneAdresoweFaktury"));
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace regtest
