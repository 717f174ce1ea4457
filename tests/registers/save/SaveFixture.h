#pragma once
// Saving invoices into the purchase register 5 and the sales register 6 of
// March of the template's year: a writer on the test connection, contractors
// 1 and 2, payment forms by their settlement kind, and a save prepared with
// a typed header and decree rows.

#include "core/writer/dZapis.h"
#include "registers/save/InvoiceSave.h"
#include "tests/registers/entry/EntryFixture.h"
#include "tests/support/Catalogue.h"

namespace regtest {

class SaveTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        dm().SemaphoreSleep = [](int) {};
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski i syn"),
                      QStringLiteral("5260250274"));
        addContractor(2, QStringLiteral("NOWAK"), QStringLiteral("Nowak sp. j."));
        exec(QStringLiteral("UPDATE KARTOD SET TRASA=7 WHERE KOD=1"));
        // Payment form n has the settlement kind SZ n.
        for (int sz : {0, 2, 3, 5, 8})
            insert(QStringLiteral("FZAPL"),
                   {{"JAKPLACI", sz + 10}, {"OPIS", QStringLiteral("forma")}, {"SZ", sz}});
        core::g().UserLogin = QStringLiteral("ANNA");
    }
    void TearDown() override {
        zapis_.reset();
        EntryTest::TearDown();
    }
    QDate day(int d) const { return QDate(year.toInt(), 3, d); }
    QString period() const { return year + QStringLiteral(".03"); }
    static registers::save::SaveRow row(const char* column, const char* wn, const char* ma,
                                        const char* amount, int kolRej = 1, const char* opis = "") {
        registers::save::SaveRow r;
        r.poleRej = QLatin1String(column);
        r.kontoWn = QLatin1String(wn);
        r.kontoMa = QLatin1String(ma);
        r.kwota = *core::Money::parse(QLatin1String(amount));
        r.kolRej = kolRej;
        r.opis = QString::fromUtf8(opis);
        return r;
    }
    // A purchase invoice of 123 (100 + 23) from contractor 1; the net row has no account.
    static std::vector<registers::save::SaveRow> purchaseRows() {
        return {row("WARTOSC", "", "202-1", "123", 1), row("WAR_23", "401", "", "100", 2),
                row("VAT_23", "221", "", "23", 3), row("NETTO", "", "", "100", 4)};
    }
    // The same as a sales invoice.
    static std::vector<registers::save::SaveRow> salesRows() {
        return {row("WARTOSC", "202-1", "", "123", 1), row("WAR_23", "", "701", "100", 2),
                row("VAT_23", "", "222", "23", 3), row("NETTO", "", "", "100", 4)};
    }
    // Makes the entry a new invoice (or keeps its loaded document) and a save over it.
    registers::save::InvoiceSave& save(const QString& kod = QStringLiteral("1"),
                                       const QString& number = QStringLiteral("FV/1"), int sz = 2) {
        registers::entry::InvoiceEntry& e = entry();
        if (e.mode == registers::entry::InvoiceEntry::NewInvoice) {
            e.header.clear();
            e.header.set(QStringLiteral("KOD"), kod);
            e.header.set(QStringLiteral("NUMFAK"), number);
            e.header.set(QStringLiteral("DATA_FAKTURY"), day(10));
            e.header.set(QStringLiteral("DATA_WPLYWU"), day(12));
            e.header.set(QStringLiteral("TERM_ZAPL"), day(24));
            e.header.set(QStringLiteral("DATA_WPISU"), day(12));
            e.header.set(QStringLiteral("JAKPLACI"), QString::number(sz + 10));
            e.header.set(QStringLiteral("TRESC"), QStringLiteral("Towar"));
            e.purchaseDate = day(9);
        }
        saver_ = std::make_unique<registers::save::InvoiceSave>(dm(), *zapis_, e);
        saver_->kindText = QStringLiteral("FAKTURA VAT");
        saver_->kindItem = 0;
        saver_->rows = purchaseRows();
        return *saver_;
    }
    // Loads a saved document for a correction.
    void correct(int package) {
        entry_.reset();
        entry().OpenDocumentTemplate(0);
        ASSERT_TRUE(entry().LoadInvoiceDocument(package));
        entry().mode = registers::entry::InvoiceEntry::Correcting;
    }
    QStringList rows(const QString& sql) { return schematest::rows(dm().IBDatabaseZORV(), sql); }
    QString one(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    QString fk() const { return QStringLiteral("FK_") + year; }
    QString fkmies() const { return QStringLiteral("FKMIES") + year; }

    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<registers::save::InvoiceSave> saver_;
};

// A save with cash register 40 (account 100) at hand for the payment at entry.
class CashRegisterSaveTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        addRegister(40, QStringLiteral("Kasa"), QStringLiteral("K"));
        exec(QStringLiteral("UPDATE REJESTRY SET KONTO='100' WHERE REJ=40"));
    }
    // An advance of 40 of contractor 1, paid on the 2nd before any invoice (package 900, its cash line
    // 901), as the pairing at the save finds it.
    void paidAdvance() {
        insert(QStringLiteral("ZAPLATY"), {{"NR_PACZKI", 900},
                                           {"NR_PACZKI2", 901},
                                           {"KOD", 1},
                                           {"ROBR", 1},
                                           {"NUMFAK", QStringLiteral("fv/1")},
                                           {"FANO", 6},
                                           {"WARTOSC", 0},
                                           {"ZAPLATA", 40},
                                           {"DATA_ZAPL", day(2)}});
    }
    // Saves and expects the save to go through, with the messages shown when it does not.
    registers::save::SaveResult saved(registers::save::InvoiceSave& s) {
        registers::save::SaveResult r = s.Save();
        EXPECT_EQ(r.outcome, registers::save::SaveResult::Saved) << ui().messages().join(u'\n').toStdString();
        return r;
    }
};

} // namespace regtest
