/*
 * Fills a test database with a small, fully known set of register documents and turns printout
 * choices into PDF text that tests can compare. SetUp writes contractors, registers and documents
 * through the base fixture; the tests then take a set of choices, change what they need and pass
 * it to print. That builds the selection, runs the printout and catches the report in the
 * recording print port, which writes the PDF. The print time and the year are made constant on the
 * way, so the text can be held against stored references. The spreadsheet hook is global and is
 * emptied before and after each test.
 */
#include "tests/vat/printout/PrintoutFixture.h"

#include "base/types/NumberMask.h"
#include "core/globals/Globals.h"
#include "platform/report/Render.h"
#include "tests/support/report/ReportTestUtil.h"

namespace vattest {

using testsupport::dec;

void RegisterPrintoutTest::SetUp() {
    VatRegTest::SetUp();
    // The inserts below need the database of the base SetUp, and a fatal failure there does not
    // stop this function by itself.
    if (HasFatalFailure()) return;
    insert(QStringLiteral("REJESTRY"), {{"REJ", kPurchase}, {"NAZWA", "ZAKUP TOWARÓW"}, {"TYP", "Z"}});
    insert(QStringLiteral("REJESTRY"), {{"REJ", kPurchase2}, {"NAZWA", "ZAKUP USŁUG"}, {"TYP", "Z"}});
    insert(QStringLiteral("REJESTRY"), {{"REJ", kSales}, {"NAZWA", "SPRZEDAŻ"}, {"TYP", "S"}});
    // The group code holds a quote so that a filter by group shows whether the code is passed as a
    // value or pasted into the SQL.
    insert(QStringLiteral("KARTOD"), {{"KOD", 10},
                                      {"NAZWA", "Alfa"},
                                      {"NAZWA2", "Sp. z o.o."},
                                      {"MIEJSCE", "Łódź"},
                                      {"ULICA", "Długa"},
                                      {"NR_DOMU", "5"},
                                      {"NIP", "1234563218"},
                                      {"GRUPA", "A'B"}});
    insert(QStringLiteral("KARTOD"),
           {{"KOD", 20}, {"NAZWA", "Beta"}, {"MIEJSCE", "Kraków"}, {"NIP", "5260250995"}, {"GRUPA", "XY"}});
    // No NIP here: this contractor is to be identified by PESEL and farm number.
    insert(QStringLiteral("KARTOD"), {{"KOD", 30},
                                      {"NAZWA", "Rolnik"},
                                      {"NAZWA2", "Jan"},
                                      {"MIEJSCE", "Wola"},
                                      {"PESEL", "80010112345"},
                                      {"NR_GOSP", "G-77"}});
    // Tied by package number 905 to the document FZ/4, whose contractor code is 0 and so names
    // nobody in KARTOD.
    insert(QStringLiteral("ORAZ"), {{"NR_PACZKI", 905},
                                    {"NAZWA", "Jan Jednorazowy"},
                                    {"MIEJSCE", "Kraków"},
                                    {"ULICA", "ul. Krótka 1"},
                                    {"NIP", "7770001111"}});
    // One register document in short form. The package number is the key of the row and also gives
    // its NR_DOK, so 901 becomes D/901. fv is 1 for an ordinary invoice and 6 for the RR invoice,
    // and fano is 1 for a correction.
    struct Doc {
        const char* table;
        int package, reg, lp, kod, fv, fano;
        const char* numfak;
        int day; // of March, the inflow (purchase) or invoice (sales) date
        testsupport::Columns amounts;
    };
    // The amounts of a document agree with each other, and a changed one must be carried through:
    // for FZ/1 100.00 + 50.00 + 10.00 gives NETTO 160.00, 23.00 + 4.00 gives PODATEK 27.00,
    // together 187.00. Tests in the suite also state some totals as literals, such as 620.2 for
    // the ordinary invoices of register 41, so new documents change those expectations too.
    const Doc docs[] = {
        {"REJZAK",
         901,
         kPurchase,
         1,
         10,
         1,
         0,
         "FZ/1",
         5,
         {{"WAR_23", dec("100.00")},
          {"VAT_23", dec("23.00")},
          {"WAR_08", dec("50.00")},
          {"VAT_08", dec("4.00")},
          {"WAR_ZW", dec("10.00")},
          {"NETTO", dec("160.00")},
          {"PODATEK", dec("27.00")},
          {"WARTOSC", dec("187.00")}}},
        {"REJZAK",
         902,
         kPurchase,
         2,
         20,
         1,
         0,
         "FZ/2",
         5,
         {{"WAR_05", dec("200.00")},
          {"VAT_05", dec("10.00")},
          {"WAR_04", dec("100.00")},
          {"VAT_04", dec("4.00")},
          {"NETTO", dec("300.00")},
          {"PODATEK", dec("14.00")},
          {"WARTOSC", dec("314.00")}}},
        {"REJZAK",
         903,
         kPurchase,
         3,
         10,
         1,
         1,
         "KZ/1",
         12,
         {{"WAR_23", dec("-10.00")},
          {"VAT_23", dec("-2.30")},
          {"NETTO", dec("-10.00")},
          {"PODATEK", dec("-2.30")},
          {"WARTOSC", dec("-12.30")},
          {"NUMPOFAK", "FZ/1"},
          {"DATA_FAKOR", d(3, 3)}}},
        {"REJZAK",
         904,
         kPurchase,
         4,
         20,
         1,
         0,
         "FZ/3",
         12,
         {{"WAR_23", dec("40.00")},
          {"VAT_23", dec("9.20")},
          {"NETTO", dec("40.00")},
          {"PODATEK", dec("9.20")},
          {"WARTOSC", dec("49.20")},
          {"ANUL", 1},
          {"TRESC", "błędna"}}},
        {"REJZAK",
         905,
         kPurchase,
         5,
         0,
         1,
         0,
         "FZ/4",
         20,
         {{"WAR_NP", dec("70.00")},
          {"NETTO", dec("70.00")},
          {"PODATEK", dec("0.00")},
          {"WARTOSC", dec("70.00")}}},
        {"REJZAK",
         906,
         kPurchase,
         6,
         30,
         6,
         0,
         "RR/1",
         20,
         {{"WAR_08", dec("200.00")},
          {"VAT_08", dec("16.00")},
          {"NETTO", dec("200.00")},
          {"PODATEK", dec("16.00")},
          {"WARTOSC", dec("216.00")},
          {"RF", 0}}},
        {"REJZAK",
         907,
         kPurchase2,
         1,
         10,
         1,
         0,
         "FZ/9",
         7,
         {{"WAR_23", dec("300.00")},
          {"VAT_23", dec("69.00")},
          {"NETTO", dec("300.00")},
          {"PODATEK", dec("69.00")},
          {"WARTOSC", dec("369.00")}}},
        {"REJSPRZ",
         951,
         kSales,
         1,
         10,
         1,
         0,
         "FS/1",
         4,
         {{"WAR_23", dec("1000.00")},
          {"VAT_23", dec("230.00")},
          {"NETTO", dec("1000.00")},
          {"PODATEK", dec("230.00")},
          {"WARTOSC", dec("1230.00")}}},
        {"REJSPRZ",
         952,
         kSales,
         2,
         10,
         1,
         1,
         "KS/1",
         9,
         {{"WAR_23", dec("-100.00")},
          {"VAT_23", dec("-23.00")},
          {"NETTO", dec("-100.00")},
          {"PODATEK", dec("-23.00")},
          {"WARTOSC", dec("-123.00")},
          {"NUMPOFAK", "FS/1"},
          {"DATA_FAKOR", d(3, 4)}}},
        {"REJSPRZ",
         953,
         kSales,
         3,
         20,
         1,
         0,
         "FS/2",
         9,
         {{"WAR_ZW", dec("50.00")},
          {"WAR_NP", dec("20.00")},
          {"NETTO", dec("70.00")},
          {"PODATEK", dec("0.00")},
          {"WARTOSC", dec("70.00")}}},
    };
    for (const Doc& doc : docs) {
        const bool sales = QLatin1String(doc.table) == QLatin1String("REJSPRZ");
        // A purchase invoice is dated two days before its inflow, but not before the first of the
        // month: day 5 gives 3 March, the date the correction KZ/1 quotes for FZ/1. The order of
        // the entries matters, because one of them is replaced by position below.
        testsupport::Columns row{{"REJ", doc.reg},
                                 {"LP_REJ", doc.lp},
                                 {"KOD", doc.kod},
                                 {"ROBR", sales ? 2 : 1},
                                 {"FV", doc.fv},
                                 {"FANO", doc.fano},
                                 {"NUMFAK", doc.numfak},
                                 {"NR_DOK", QStringLiteral("D/%1").arg(doc.package)},
                                 {"DATA_FAKTURY", d(3, doc.day > 2 ? doc.day - 2 : 1)},
                                 {"DATA_WPLYWU", d(3, doc.day)},
                                 {"DATA_DWP", d(3, doc.day)},
                                 {"DATA_POP", d(3, doc.day)},
                                 {"ROKMC", period(3)},
                                 {"STATUS_UE", 0},
                                 {"OPERATOR", "JAN"}};
        // Entry 8 is DATA_FAKTURY; a sale keeps the day itself as its invoice date. A column added
        // before it would shift the position and overwrite another value.
        if (sales) row.at(8).second = d(3, doc.day);
        if (!sales) row.emplace_back("ROKMCFK", period(3));
        // RF and ANUL may come with the amounts, as for RR/1 and FZ/3. The default is added only
        // where they are absent, so that no column is named twice in the insert.
        bool hasRf = false, hasAnul = false;
        for (const auto& a : doc.amounts) {
            hasRf |= a.first == u"RF";
            hasAnul |= a.first == u"ANUL";
        }
        if (!hasRf) row.emplace_back("RF", 0);
        if (!hasAnul) row.emplace_back("ANUL", 0);
        if (!sales) row.emplace_back("WSK_DEKR", 0);
        row.insert(row.end(), doc.amounts.begin(), doc.amounts.end());
        registerRow(QLatin1String(doc.table), doc.package, row);
    }
    // Starts with no hooks, so a test sees just the output it has asked for.
    printPort_.onReport = nullptr;
    printPort_.onComposite = nullptr;
    vat::SpreadsheetExport() = nullptr;
}

void RegisterPrintoutTest::TearDown() {
    // Hooks set by tests capture locals of the test body by reference, and those are gone by now;
    // the global must not keep such a hook for the next test.
    vat::SpreadsheetExport() = nullptr;
    VatRegTest::TearDown();
}

vat::RegisterChoices RegisterPrintoutTest::choices(bool sales, QList<int> registers) const {
    vat::RegisterChoices c;
    c.sales = sales;
    c.registers = std::move(registers);
    // Read from the member, since the parameter has been moved from.
    c.oneRegister = c.registers.size() == 1;
    c.from = d(3, 1);
    c.to = d(3, 31);
    c.paymentDate = d(3, 31);
    c.period = period(3);
    c.sort = sales ? 1 : 0;
    // The codes run together without a separator: 23, 08, 05, 04, 00, ZW and NP.
    c.rateCodes = QStringLiteral("23080504") + QStringLiteral("00ZWNP");
    c.landscape = true;
    // Far in the future, so no document falls under the small-taxpayer grouping unless a test
    // moves the date.
    c.mpFrom = QDate(2120, 1, 1);
    c.companyName = QStringLiteral("Firma Testowa");
    return c;
}

// The printout hands over either a single report or a composite, so both hooks are set, and either
// one writes the same PDF path and marks that something was shown.
QString RegisterPrintoutTest::print(const vat::RegisterChoices& c, const QString& name) {
    pdfPath = folder() + name + QStringLiteral(".pdf");
    bool shownOnce = false;
    const QString path = pdfPath;
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8));
    printPort_.onReport = [&](report::Report& r) {
        // The printed time would otherwise differ on each run and break the comparison with the
        // reference texts.
        r.printTime = at;
        QString error;
        EXPECT_TRUE(report::writePdf(r, path, &error)) << error.toStdString();
        shownOnce = true;
    };
    printPort_.onComposite = [&](const report::CompositeReport& doc) {
        // A composite is made of separate reports that each carry a print time of their own.
        for (report::Report* r : doc.reports)
            r->printTime = at;
        QString error;
        EXPECT_TRUE(report::writePdf(doc, path, &error)) << error.toStdString();
        shownOnce = true;
    };
    const vat::RegisterSelection s = vat::BuildSelection(c);
    // The choices given here must be acceptable ones. An EXPECT, so the run goes on and a test
    // also sees what follows from a refusal.
    EXPECT_TRUE(s.refusal.isEmpty());
    vat::RegisterPrintout p(dm().IBDatabaseZORV(), c, s);
    p.Run();
    // Neither hook was called, so there is no PDF to read; tests take the empty text as the sign
    // that nothing was previewed.
    if (!shownOnce) return {};
    // Wherever the year's digits occur they become YYYY, which frees the reference texts from the
    // template's year.
    return reporttest::pdfText(pdfPath).replace(QString::number(year()), QStringLiteral("YYYY"));
}

// NULL is shown as zero, because a SUM over rows without a value gives NULL where the printout has
// an amount of zero.
QString RegisterPrintoutTest::shown(const fb::Value& v) {
    return core::FormatNumberMask(v.isNull() ? core::Decimal() : v.toDecimal(),
                                  QStringLiteral("### ### ##0.00"));
}

} // namespace vattest
