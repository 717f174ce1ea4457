// Invoice entry without its window: the decree rows of the register's
// template by period, an invoice loaded from the register with its ledger
// lines, the kind box, the correction gate, the entry method of a login, the
// due date and the one-off contractor record.
#include "registers/entry/InvoiceEntry.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/entry/InvoiceKinds.h"
#include "tests/registers/RegistersFixture.h"
#include "tests/support/OpenTransactions.h"

namespace regtest {
namespace {

using registers::entry::InvoiceEntry;

// The position of an item in the box is what KindItemFor returns, so the order of the list matters
// as much as its texts. The spaces inside the items count too, including the one that ends
// "FAKTURA VAT-MP ".
TEST(InvoiceKinds, TheBoxAndTheItemOfEachStoredKind) {
    const QStringList purchase = registers::entry::InvoiceKindItems(QStringLiteral("Z"));
    EXPECT_EQ(purchase, (QStringList{"FAKTURA VAT", "FAKTURA VAT  -  KOREKTA", "FAKTURA VAT-MP ",
                                     "FAKTURA VAT-MP - KOREKTA", "FAKTURA VAT - PARAGON",
                                     "FAKTURA VAT - PARAGON KOREKTA", "ZWYKLY RACHUNEK", "FAKTURA IMPORTOWA",
                                     "FAKTURA WEWNETRZNA", "FAKTURA VAT RR", "FAKTURA VAT RR - KOREKTA",
                                     "ZWYKLY RACHUNEK-KOREKTA", "PARAGON-BILET", "FAKTURA UPROSZCZONA"}));
    const QStringList sales = registers::entry::InvoiceKindItems(QStringLiteral("S"));
    // The sales box is checked at the places where its texts differ from the purchase box: 4, 7
    // and 12.
    EXPECT_EQ(sales.at(4), QStringLiteral("FAKTURA VAT - PARAGON (RO)"));
    EXPECT_EQ(sales.at(7), QStringLiteral("FAKTURA EKSPORTOWA"));
    EXPECT_EQ(sales.at(12), QStringLiteral("FAKTURA DO PARAGONU"));
    // The second argument switches item 7 to the EU wording, WNT on purchases and WDT on sales.
    // The position stays the same, so a stored kind still leads to it.
    EXPECT_EQ(registers::entry::InvoiceKindItems(QStringLiteral("Z"), true).at(7),
              QStringLiteral("Faktura WNT"));
    EXPECT_EQ(registers::entry::InvoiceKindItems(QStringLiteral("S"), true).at(7),
              QStringLiteral("Faktura WDT"));

    // The first number is the stored kind and the second its correction mark, 2 for a correction.
    // Several kinds may share an item: 0 and 8 are both ZWYKLY RACHUNEK, and 10 and 13 are both
    // PARAGON-BILET.
    const struct {
        int fv, fano;
        const char* shown;
    } cases[] = {
        {1, 0, "FAKTURA VAT"},       {1, 2, "FAKTURA VAT  -  KOREKTA"},
        {8, 0, "ZWYKLY RACHUNEK"},   {8, 2, "ZWYKLY RACHUNEK-KOREKTA"},
        {0, 0, "ZWYKLY RACHUNEK"},   {2, 2, "FAKTURA VAT - PARAGON KOREKTA"},
        {6, 0, "FAKTURA VAT RR"},    {6, 2, "FAKTURA VAT RR - KOREKTA"},
        {7, 0, "FAKTURA IMPORTOWA"}, {9, 0, "FAKTURA WEWNETRZNA"},
        {10, 0, "PARAGON-BILET"},    {11, 2, "FAKTURA VAT-MP - KOREKTA"},
        {13, 0, "PARAGON-BILET"},    {14, 0, "FAKTURA UPROSZCZONA"},
        {55, 2, "FAKTURA VAT"},
    };
    // value() returns an empty string for an index outside the list, so a wrong index fails the
    // comparison without ending the run.
    for (const auto& c : cases)
        EXPECT_EQ(purchase.value(registers::entry::KindItemFor(c.fv, c.fano)), QString::fromUtf8(c.shown))
            << c.fv << "/" << c.fano;
    // An unknown kind that is not a correction has no item. In a combo box, -1 means that nothing
    // is selected.
    EXPECT_EQ(registers::entry::KindItemFor(55, 0), -1);
    EXPECT_EQ(registers::entry::CorrectionKindOf(QStringLiteral("ZWYKLY RACHUNEK-KOREKTA")), 2);
    EXPECT_EQ(registers::entry::CorrectionKindOf(QStringLiteral("FAKTURA VAT")), 0);
}

TEST(InvoiceDueDate, CountsTheContractorsDaysFromTheDateTheRuleNames) {
    // Four separate dates, so that the result shows which of them was used.
    const QDate invoice(2024, 3, 1), receipt(2024, 3, 5), bought(2024, 3, 10), current(2024, 4, 30);
    const struct {
        const char *kind, *code;
        int rule;
        QDate due;
    } cases[] = {
        {"Z", "12", 0, QDate(2024, 3, 15)}, {"Z", "12", 1, QDate(2024, 3, 19)},
        {"Z", "12", 2, QDate(2024, 3, 24)}, {"Z", "12", 3, current},
        {"Z", " 0 ", 2, invoice},           {"Z", "", 1, invoice},
        {"S", "12", 1, QDate(2024, 3, 19)}, {"S", "12", 2, QDate(2024, 3, 15)},
    };
    for (const auto& c : cases) {
        // A fresh input for each case keeps values of one from leaking into the next. Purchases
        // count 14 days from the invoice, receipt or purchase date under rules 0, 1 and 2, giving
        // 15, 19 and 24 March, and rule 3 keeps the date already there. Sales under rule 2 go back
        // to the invoice date. A code that is empty or 0 once trimmed has no contractor's terms,
        // so the due date is the invoice date itself.
        registers::entry::DueDateInput in;
        in.registerKind = QLatin1String(c.kind);
        in.contractorCode = QLatin1String(c.code);
        in.termDays = 14;
        in.rule = c.rule;
        in.invoiceDate = invoice;
        in.receiptDate = receipt;
        in.purchaseDate = bought;
        in.current = current;
        EXPECT_EQ(registers::entry::PaymentDueDate(in), c.due) << c.kind << " '" << c.code << "' " << c.rule;
    }
    // The kind matters only on purchases, where VAT RR has a parameter of its own. Sales use one
    // parameter for both.
    EXPECT_EQ(registers::entry::DueDateRuleParameter(QStringLiteral("Z"), QStringLiteral("FAKTURA VAT RR")),
              QStringLiteral("TermZaplZakupRR"));
    EXPECT_EQ(registers::entry::DueDateRuleParameter(QStringLiteral("Z"), QStringLiteral("FAKTURA VAT")),
              QStringLiteral("TermZaplZakup"));
    EXPECT_EQ(registers::entry::DueDateRuleParameter(QStringLiteral("S"), QStringLiteral("FAKTURA VAT RR")),
              QStringLiteral("TermZaplSprzedaz"));
}

// The register has a purchase template with a gross row, the 23 % rows, a 22 % row and an
// exchange-rate row, and two contractors, the second with the EU status set. The helpers write an
// invoice and its ledger lines straight into the tables, so loading can be tested without saving
// first.
class InvoiceEntryTest : public RegistersTest {
protected:
    void SetUp() override {
        RegistersTest::SetUp();
        addRegister(5, QStringLiteral("Zakupy"), QStringLiteral("Z"));
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski i syn"),
                      QStringLiteral("5260250274"));
        addContractor(2, QStringLiteral("EUROP"), QStringLiteral("Europa GmbH"));
        // The EU status is what makes an import invoice of contractor 2 show as WNT.
        fb::execute(dm().IBDatabaseZORV(), QStringLiteral("UPDATE KARTOD SET STATUS_UE=1 WHERE KOD=2"));
        core::g().RegisterKind = QStringLiteral("Z");
        core::g().ActiveRegister = QStringLiteral("5");
        core::g().ActiveYear = year;
        core::g().ActiveMonth = QStringLiteral("03") + year;
        const QString t = QStringLiteral("RZVAT");
        templateRow(t, 5, 1, 1, "WARTOSC", "T", "", "202-01", "Wartość", "");
        // LP[n] in a formula is the amount of the row numbered n: the net is row 1 divided by
        // 1.23, and the VAT is row 1 less row 2.
        templateRow(t, 5, 2, 2, "WAR_23", "T", "401", "", "Netto 23", "LP[1]/1.23");
        templateRow(t, 5, 3, 3, "VAT_23", "T", "221", "", "VAT 23", "LP[1]-LP[2]");
        templateRow(t, 5, 4, 4, "WAR_22", "N", "402", "", "Netto 22", "");
        // This row has no register field, so its field name is empty in the lists expected below.
        // Its column number 906 sets it apart.
        templateRow(t, 5, 5, 906, "", "T", "", "", "Kurs waluty", "");
    }
    QString period() const { return year + QStringLiteral(".03"); }
    // The ledger has a table for each year, so the name is built from the same year as the
    // documents.
    QString fk() const { return QStringLiteral("FK_") + year; }
    // A purchase invoice of package in March of the template's year.
    void invoice(int package, int kod, const Columns& extra = {}) {
        Columns c{{"ROKMC", period()},
                  {"NUMFAK", QStringLiteral("FV/1")},
                  {"WARTOSC", 123},
                  {"WAR_23", 100},
                  {"VAT_23", 23}};
        // The extra columns follow the usual ones. The tests pass only columns not already in that
        // list, so none is named twice in the insert.
        c.insert(c.end(), extra.begin(), extra.end());
        document(QStringLiteral("REJZAK"), package, 5, 1, kod, c);
    }
    // A ledger line belongs to an invoice by its package and to a decree row by its column number.
    // Those two decide where, and whether, it appears after loading.
    void ledgerLine(int package, int column, const QString& account, const QString& debit,
                    const QString& credit, const QString& document = {}) {
        insert(fk(), {{"ROKMC", period()},
                      {"REJ", 5},
                      {"NR_PACZKI", package},
                      {"KOL_REJ", column},
                      {"KONTO", account},
                      {"KWOTA_WN", debit},
                      {"KWOTA_MA", credit},
                      {"NR_DOWODU", document},
                      {"TRESC", QStringLiteral("zakup")}});
    }
    // The settings are read and the register prepared before the entry is handed over.
    // PrepareRegister uses the global register and period, so a test that changes them has to do
    // so first or open the template again.
    std::unique_ptr<InvoiceEntry> entry() {
        auto e = std::make_unique<InvoiceEntry>(dm().IBDatabaseZORV());
        e->ReadSettings();
        registers::PrepareRegister(2);
        return e;
    }
    const QString year = QString::number(QDate::currentDate().year());
};

TEST_F(InvoiceEntryTest, TheRowsOfTheRatesOfThePeriodAreLoaded) {
    auto e = entry();
    // The month is switched before the template is opened, because the choice of the rate rows is
    // made at opening. Changing the month later would leave the old rows in place.
    const auto loaded = [&](const char* month) {
        core::g().ActiveMonth = QLatin1String(month);
        e->OpenDocumentTemplate(0);
        return values(dane_->TblRzVat(), "POLE_REJ");
    };
    // For June 2010 the 22 % row is loaded, and for December 2010 the 23 % rows take its place.
    // The gross row and the exchange-rate row belong to no rate and come in both.
    EXPECT_EQ(loaded("062010"), (QStringList{"WARTOSC", "WAR_22", ""}));
    EXPECT_EQ(loaded("122010"), (QStringList{"WARTOSC", "WAR_23", "VAT_23", ""}));
    EXPECT_EQ(core::g().AnalysisKind, QStringLiteral("RZVAT"));
}

TEST_F(InvoiceEntryTest, TypedAmountsRecalculateTheRowsAndAFailingFormulaIsShown) {
    auto e = entry();
    // The active month lies in the current year, so the rows are gross, net 23, VAT 23 and
    // exchange rate, four in all.
    e->ResetHeaderForNewInvoice(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    data::DataSet& rows = dane_->TblRzVat();
    rows.first();
    rows.edit();
    rows.setValue(QStringLiteral("KWOTA"), core::Money::fromCents(12300));
    rows.post();
    // The argument is the position of the changed row, counted from 0, and the rows after it are
    // worked out in order. From 123.00 the net is 123.00 / 1.23 = 100.00 and the VAT is 123.00 -
    // 100.00 = 23.00, so the VAT needs the net to be ready before it.
    EXPECT_TRUE(e->RecalculateFollowingRows(0));
    EXPECT_EQ(amounts(rows), (QStringList{"123.00", "100.00", "23.00", "0.00"}));

    // A refused formula is shown naming its row; the rows before it keep their new amounts.
    rows.moveTo(2);
    // Position 2 is the VAT row, number 3 in the template. The new formula has a bracket without
    // LP before it, which the evaluator refuses.
    rows.edit();
    rows.setValue(QStringLiteral("WZOR"), QStringLiteral("LP[1]+[2]"));
    rows.post();
    rows.first();
    rows.edit();
    rows.setValue(QStringLiteral("KWOTA"), core::Money::fromCents(24600));
    rows.post();
    // The net becomes 246.00 / 1.23 = 200.00 before the refused formula is reached. The VAT row
    // then keeps its old 23.00, not the 46.00 of a full recalculation, so after a false return the
    // rows may disagree with each other.
    EXPECT_FALSE(e->RecalculateFollowingRows(0));
    EXPECT_EQ(amounts(rows), (QStringList{"246.00", "200.00", "23.00", "0.00"}));
    ASSERT_FALSE(ui().messages().isEmpty());
    // The message gives the row by its LP, counted from 1, and not by its position.
    EXPECT_TRUE(ui().messages().last().startsWith(QStringLiteral("Wiersz LP 3: ")));

    // A new invoice clears the amounts; accounts typed over the template's
    // go back to the template's own.
    rows.first();
    rows.edit();
    rows.setValue(QStringLiteral("KONTO_MA"), QStringLiteral("202-99"));
    rows.post();
    rows.next();
    rows.edit();
    rows.setValue(QStringLiteral("KONTO_WN"), QStringLiteral("409"));
    rows.post();
    // The rows stay and only their content is reset: 202-99 goes back to 202-01 and 409 back to
    // 401, while accounts nobody typed over remain as they were.
    e->ClearDecreeAmounts();
    EXPECT_EQ(amounts(rows), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(values(rows, "KONTO_MA"), (QStringList{"202-01", "", "", ""}));
    EXPECT_EQ(values(rows, "KONTO_WN"), (QStringList{"", "401", "221", ""}));
}

TEST_F(InvoiceEntryTest, AnInvoiceIsLoadedWithItsLedgerLinesAndItsExtraLine) {
    // Kind 8 with correction mark 2 is the pair that shows as ZWYKLY RACHUNEK-KOREKTA further
    // down.
    invoice(11, 1, {{"FV", 8}, {"FANO", 2}, {"KSIEGOWANE", QStringLiteral("N")}});
    ledgerLine(11, 1, QStringLiteral("202-01-1"), QStringLiteral("0"), QStringLiteral("123"));
    ledgerLine(11, 2, QStringLiteral("401-5"), QStringLiteral("100"), QStringLiteral("0"));
    // Column 5555 has no row in the template. Its line comes in as an extra row at the end,
    // numbered 99, with 4.50 on account 302 and the document number PZ/77 as its description.
    ledgerLine(11, 5555, QStringLiteral("302"), QStringLiteral("4.5"), QStringLiteral("0"),
               QStringLiteral("PZ/77"));
    // Neither this line nor the next may appear: column 77 matches no template row, and package 12
    // is another invoice.
    ledgerLine(11, 77, QStringLiteral("999"), QStringLiteral("1"), QStringLiteral("0"));
    ledgerLine(12, 3, QStringLiteral("221"), QStringLiteral("55"), QStringLiteral("0"));

    auto e = entry();
    ASSERT_TRUE(e->LoadInvoiceDocument(11));
    EXPECT_EQ(e->mode, InvoiceEntry::Shown);
    EXPECT_FALSE(e->IsNewInvoice);
    data::DataSet& rows = dane_->TblRzVat();
    // Number 4 is absent because the 22 % row does not belong to the period.
    EXPECT_EQ(values(rows, "LP"), (QStringList{"1", "2", "3", "5", "99"}));
    EXPECT_EQ(amounts(rows), (QStringList{"123.00", "100.00", "23.00", "0.00", "4.50"}));
    // The account of a ledger line replaces the template's, so 401-5 stands where the template has
    // 401. The VAT row has no line in this package, and its account comes out empty: neither the
    // template's 221 nor that of package 12 is used.
    EXPECT_EQ(values(rows, "KONTO_WN"), (QStringList{"", "401-5", "", "", "302"}));
    EXPECT_EQ(values(rows, "KONTO_MA"), (QStringList{"202-01-1", "", "", "", ""}));
    EXPECT_EQ(values(rows, "OPIS").last(), QStringLiteral("PZ/77"));
    EXPECT_EQ(values(rows, "KOL_REJ").last(), QStringLiteral("5555"));
    // The row remembers the key of the ledger line its credit side came from, which links it to
    // that record.
    EXPECT_EQ(values(rows, "REK_MA").first(),
              text(QStringLiteral("SELECT KLUCZ FROM ") + fk() + QStringLiteral(" WHERE KOL_REJ=1")));
    // The exchange-rate row shows five decimals, the others two.
    QStringList shown;
    // The display text is read here and not the value, because the number of decimals depends on
    // the row.
    for (rows.first(); !rows.eof(); rows.next())
        shown << rows.text(QStringLiteral("KWOTA"));
    EXPECT_EQ(shown, (QStringList{"123.00", "100.00", "23.00", "0.00000", "4.50"}));

    EXPECT_EQ(e->kindItems.value(e->kindItem), QStringLiteral("ZWYKLY RACHUNEK-KOREKTA"));
    EXPECT_EQ(e->contractor.name, QStringLiteral("Kowalski i syn"));
    EXPECT_EQ(e->contractor.nip, QStringLiteral("5260250274"));
    EXPECT_EQ(e->header.text(QStringLiteral("NUMFAK")).trimmed(), QStringLiteral("FV/1"));
    // A package that does not exist makes the load return false.
    EXPECT_FALSE(e->LoadInvoiceDocument(404));
}

TEST_F(InvoiceEntryTest, AnImportInvoiceShowsItsKindByTheContractor) {
    // Both invoices are stored with the same kind, 7, and differ only in the contractor, so any
    // difference in the text shown comes from the contractor's status.
    invoice(21, 2, {{"FV", 7}});
    invoice(22, 1, {{"FV", 7}});
    auto e = entry();
    ASSERT_TRUE(e->LoadInvoiceDocument(21));
    EXPECT_EQ(e->kindItems.value(e->kindItem), QStringLiteral("Faktura WNT"));
    // The same entry loads the second invoice, so the WNT wording of the first must be replaced
    // and not carried over.
    ASSERT_TRUE(e->LoadInvoiceDocument(22));
    EXPECT_EQ(e->kindItems.value(e->kindItem), QStringLiteral("FAKTURA IMPORTOWA"));
}

TEST_F(InvoiceEntryTest, TheCorrectionGateRefusesWithoutRightsOnALockedRegisterOrABookedInvoice) {
    invoice(31, 1, {{"KSIEGOWANE", QStringLiteral("T")}});
    invoice(32, 1, {{"KSIEGOWANE", QStringLiteral("N")}});
    // Each refused case has one obstacle of its own: no administrator's rights, a locked register,
    // or an invoice already booked. The last case has none of them, and an empty refusal stands
    // for a correction that opens.
    const struct {
        int package;
        bool admin, locked;
        const char* refusal;
    } cases[] = {
        {32, false, false, "Brak uprawnień "},
        {32, true, true, "Ten rejestr jest już zablokowany do poprawek"},
        {31, true, false, "FAKTURA JEST JUŻ ZAKSIĘGOWANA !"},
        {32, true, false, ""},
    };
    for (const auto& c : cases) {
        // The lock left by an earlier case is removed first. Otherwise the cases after the locked
        // one would be refused for the wrong reason.
        fb::execute(dm().IBDatabaseZORV(), QStringLiteral("DELETE FROM REJ_BLOK"));
        if (c.locked) insert(QStringLiteral("REJ_BLOK"), {{"ROKMC", period()}, {"REJ", 5}, {"BLOKADA", 1}});
        core::g().IsAdministrator = c.admin;
        auto e = entry();
        ASSERT_TRUE(e->LoadInvoiceDocument(c.package));
        // Only messages from the attempt itself should be compared, so those from loading are
        // dropped.
        ui().clear();
        const bool opened = e->BeginCorrection();
        EXPECT_EQ(opened, QString::fromUtf8(c.refusal).isEmpty()) << c.refusal;
        // A refusal must leave the invoice in the Shown mode, so that nothing can be edited after
        // the message.
        EXPECT_EQ(e->mode, opened ? InvoiceEntry::Correcting : InvoiceEntry::Shown) << c.refusal;
        EXPECT_EQ(ui().messages(), opened ? QStringList{} : QStringList{QString::fromUtf8(c.refusal)});
    }
}

TEST_F(InvoiceEntryTest, TheEntryMethodIsKeptPerLogin) {
    core::g().UserLogin = QStringLiteral("ANNA");
    // With nothing stored for the login the method is 1.
    EXPECT_EQ(InvoiceEntry::StoredDataEntryMethod(), 1);
    InvoiceEntry::StoreDataEntryMethod(2);
    core::g().UserLogin = QStringLiteral("PIOTR");
    EXPECT_EQ(InvoiceEntry::StoredDataEntryMethod(), 1);
    // Writing a value for the second login must not touch the first one's. ANNA is read again at
    // the end and still has 2.
    InvoiceEntry::StoreDataEntryMethod(1);
    core::g().UserLogin = QStringLiteral("ANNA");
    EXPECT_EQ(InvoiceEntry::StoredDataEntryMethod(), 2);
}

TEST_F(InvoiceEntryTest, TheDueDateFollowsTheParameterAndTheContractorsTerms) {
    core::ParamStore().WriteValue(QStringLiteral("TermZaplZakup"), 2, core::KindInteger, core::ScopeGlobal);
    auto e = entry();
    e->ResetHeaderForNewInvoice(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    // The code has to be set in the header, since the contractor's payment days are found through
    // it. The due date is the purchase date, 10 March, plus 14 days.
    e->header.set(QStringLiteral("KOD"), QStringLiteral("1"));
    EXPECT_EQ(e->PaymentDueDate(QStringLiteral("FAKTURA VAT"), QDate(2024, 3, 1), QDate(2024, 3, 5),
                                QDate(2024, 3, 10), QDate()),
              QDate(2024, 3, 24));
}

TEST_F(InvoiceEntryTest, TheOneOffContractorIsStoredPerPackage) {
    // Code 0 means a contractor outside the card file, whose data are kept with the invoice's
    // package. None are stored yet, so the name is empty after the first load.
    invoice(41, 0);
    auto e = entry();
    ASSERT_TRUE(e->LoadInvoiceDocument(41));
    EXPECT_EQ(e->contractor.name, QString());
    // The seven texts follow the order of OneOffHeaderFields, by which the loop pairs them. A
    // change in that order has to be made here too.
    const char* typed[7] = {"Jan Nowak", "i wspólnicy", "30-001",   "Kraków",
                            "Długa 5",   "5260250274",  "123456785"};
    for (int i = 0; i < 7; ++i)
        e->header.set(QLatin1String(registers::entry::OneOffHeaderFields[i]), QString::fromUtf8(typed[i]));
    // Corrected without its ORAZ row: the row is made.
    e->mode = InvoiceEntry::Correcting;
    // The mode is set directly, without BeginCorrection and its checks, because only the storing
    // is tested here.
    e->StoreOneOffContractor(41, QDate(2024, 3, 1), QDate(2024, 3, 2));
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("UPDATE REJZAK SET KOD=0 WHERE NR_PACZKI=41"));
    // Loading again reads the data back from the database, so what is compared is what was stored
    // and not what was typed into the header.
    ASSERT_TRUE(e->LoadInvoiceDocument(41));
    EXPECT_EQ(e->contractor.name, QStringLiteral("Jan Nowak"));
    EXPECT_EQ(e->contractor.address, QStringLiteral("KrakówDługa 5"));
    EXPECT_EQ(e->header.text(QStringLiteral("KOD_POCZTA")), QStringLiteral("30-001"));
    // Corrected again: the same row is changed.
    e->mode = InvoiceEntry::Correcting;
    e->header.set(QStringLiteral("NAZWA1"), QStringLiteral("Jan Nowak senior"));
    e->StoreOneOffContractor(41, QDate(2024, 3, 1), QDate(2024, 3, 3));
    // The list has a single element, so the second save changed the row and added none. The
    // receipt date has moved from 2 to 3 March along with the name.
    EXPECT_EQ(column(QStringLiteral("SELECT NAZWA || '|' || NUMFAK || '|' || DATA_WPLYWU FROM ORAZ")),
              QStringList{QStringLiteral("Jan Nowak senior|FV/1|2024-03-03")});
    // Written in a save of its own: nothing stays open for the rest of the session.
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
}

} // namespace
} // namespace regtest
