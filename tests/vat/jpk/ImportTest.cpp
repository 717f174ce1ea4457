// The JPK import into the registers of the active month: contractors,
// register rows, the posting and its settlement rows, the refusals.
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/InstallationProfile.h"
#include "tests/vat/jpk/JpkFixture.h"
#include "vat/jpk/JpkFile.h"
#include "vat/jpk/JpkImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vattest {
namespace {

using vat::jpk::JpkRow;

// Offers two ways in: import runs the whole path from the XML file through the intermediate CSV to
// the registers, and write starts at the second stage with rows built in the test. Both use
// register 5 for sales and 6 for purchases and, unless told otherwise, go on to the posting.
class JpkImport : public JpkTest {
protected:
    // The import action on a file of the working folder, registers 5 and 6 answered.
    bool import(const QString& path, bool skip = false, bool withoutPosting = false) {
        // The replies are queued in the order of the questions: the sales register is asked for
        // first, then the purchase register.
        ui().answerInput(QStringLiteral("5"));
        ui().answerInput(QStringLiteral("6"));
        vat::jpk::ImportSettings s;
        s.folder = folder();
        s.xmlPath = path;
        s.skipExisting = skip;
        s.withoutPosting = withoutPosting;
        return vat::jpk::RunImport(s);
    }
    // The writing stage over rows made here.
    bool write(const std::vector<JpkRow>& rows, bool skip = false, bool withoutPosting = false) {
        // The writing stage takes text lines, so the rows go through the same CSV form that the
        // first stage produces.
        QStringList lines;
        for (const JpkRow& r : rows)
            lines << vat::jpk::CsvLine(r, 5, 6);
        vat::jpk::WriteSettings s;
        s.salesRegister = 5;
        s.purchaseRegister = 6;
        s.skipExisting = skip;
        s.withoutPosting = withoutPosting;
        // The period has to be the active month, May of the test year; another month would be
        // refused.
        s.from = d(5, 1);
        s.to = d(5, 31);
        s.sourceFile = QStringLiteral("JPK.xml");
        return vat::jpk::WriteRegisters(lines, s);
    }
    // Each pair in k is the number of a JPK field and its amount as text, so {19, "100.00"} fills
    // K_19. All rows are dated 10 May, inside the period that write passes.
    static JpkRow row(const char* kind, const char* document, const char* nip,
                      std::initializer_list<std::pair<int, const char*>> k, const char* marks = "") {
        JpkRow r;
        // Clearing comes first, so that fields the test does not name are empty and not left over.
        r.clear();
        r.kind = QString::fromLatin1(kind);
        r.number = QStringLiteral("1");
        r.document = QString::fromLatin1(document);
        r.contractor = QString::fromLatin1(nip);
        r.firstDate = d(5, 10).toString(Qt::ISODate);
        r.marks = QString::fromLatin1(marks);
        for (const auto& [n, text] : k)
            r.k[static_cast<size_t>(n)] = QString::fromLatin1(text);
        return r;
    }
    QString y() const { return QString::number(year()); }
};

// Follows one file through every stage: the CSV, the renamed XML, contractors, both registers, the
// ledger, the settlements and the monthly balances.
TEST_F(JpkImport, NewerFileReachesRegistersContractorsLedgerAndSettlements) {
    const QString path = placeFile(QStringLiteral("nowy.xml"), QStringLiteral("JPK_05.xml"));
    ASSERT_TRUE(import(path)) << ui().messages().join(u'\n').toStdString();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();

    QFile csv(folder() + QStringLiteral("ImpJpk.CSV"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // A comparison of whole contents: a change in the order, format or encoding of the
    // intermediate file fails here even if the registers still come out right.
    EXPECT_EQ(csv.readAll(), jpkReference(QStringLiteral("nowy.csv"), year()));
    EXPECT_FALSE(QFileInfo::exists(path));
    // After a successful import the extension changes to .xmx, which marks the file as processed.
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("JPK_05.xmx")));

    // BRAK makes no contractor; a foreign number is created with the row's
    // name, a domestic one with the name and address the service gives.
    const int de = codeOf(QStringLiteral("DE123456789"));
    const int pl = codeOf(QStringLiteral("7010000001"));
    // The codes are part of the expected texts below, so the test cannot go on without them.
    ASSERT_GT(de, 0);
    ASSERT_GT(pl, 0);
    EXPECT_EQ(codeOf(QStringLiteral("BRAK")), 0);
    EXPECT_EQ(
        columns(QStringLiteral("SELECT * FROM KARTOD WHERE KOD IN (%1, %2)").arg(de).arg(pl),
                {QStringLiteral("NIP"), QStringLiteral("NAZWA"), QStringLiteral("K_POCZTY"),
                 QStringLiteral("MIEJSCE"), QStringLiteral("ULICA"), QStringLiteral("VAT")}),
        (QStringList{QStringLiteral("7010000001 Hurtownia Polska Sp. z o.o. 00-950 Warszawa ul. Długa 5 0"),
                     QStringLiteral("DE123456789 Müller  GmbH    0")}));

    // The amounts come from numbered fields: in FV/1 A field 19 gives 100.00 and field 20 gives
    // 23.00, so the value is 123.00; in FV/2 fields 17 and 18 fill the 8% columns, 50.00 + 4.00 =
    // 54.00. TRESC keeps the source fields as number:text pairs. The RO mark gives FV 2, a
    // document without it FV 1.
    EXPECT_EQ(
        salesRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ"), QStringLiteral("KOD"),
                   QStringLiteral("FV"), QStringLiteral("WARTOSC"), QStringLiteral("WAR_23"),
                   QStringLiteral("VAT_23"), QStringLiteral("WAR_08"), QStringLiteral("VAT_08"),
                   QStringLiteral("DATA_WPLYWU"), QStringLiteral("GTU"), QStringLiteral("PROC_JPK"),
                   QStringLiteral("TRESC")}),
        (QStringList{QStringLiteral("FV/1 A 5 %1 2 123.00 100.00 23.00 0.00 0.00 %2-05-02 01,12, RO,TP, "
                                    "19:100.00;20:23.00;51:01,12,;52:RO,TP,;")
                         .arg(de)
                         .arg(y()),
                     QStringLiteral("FV/2 5 0 1 54.00 0.00 0.00 50.00 4.00 %1-05-10  B_SPV_DOSTAWA, "
                                    "17:50.00;18:4.00;52:B_SPV_DOSTAWA,;")
                         .arg(y())}));
    EXPECT_EQ(purchaseRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ"), QStringLiteral("KOD"),
                            QStringLiteral("NETTO"), QStringLiteral("PODATEK"), QStringLiteral("WAR_23"),
                            QStringLiteral("VAT_23"), QStringLiteral("WAR_POTR_BEZPO"),
                            QStringLiteral("DATA_FAKTURY"), QStringLiteral("SR_TRANS")}),
              QStringList{QStringLiteral("FZ/7 6 %1 100.00 23.02 100.00 23.02 100.00 %2-05-04 JPK_05.xml")
                              .arg(pl)
                              .arg(y())});

    // A contractor's account is 201 for sales or 202 for purchases, followed by the code padded to
    // five digits, so code 12 would give 201-00012. A document without a contractor uses code 0,
    // hence 201-00000.
    const QString deAccount = QStringLiteral("201-%1").arg(de, 5, 10, QLatin1Char('0'));
    const QString plAccount = QStringLiteral("202-%1").arg(pl, 5, 10, QLatin1Char('0'));
    // The two amount columns balance within each document: FZ/7 has 23.02 + 100.00 against 123.02,
    // FV/1 A has 123.00 against 23.00 + 100.00. The leading number is 1 for purchases and 2 for
    // sales.
    EXPECT_EQ(ledgerLines(),
              (QStringList{
                  QStringLiteral("1 6 FZ/7 %1 0.00 123.02").arg(plAccount),
                  QStringLiteral("1 6 FZ/7 221 23.02 0.00"), QStringLiteral("1 6 FZ/7 401 100.00 0.00"),
                  QStringLiteral("2 5 FV/1 A %1 123.00 0.00").arg(deAccount),
                  QStringLiteral("2 5 FV/1 A 221 0.00 23.00"), QStringLiteral("2 5 FV/1 A 700 0.00 100.00"),
                  QStringLiteral("2 5 FV/2 201-00000 54.00 0.00"), QStringLiteral("2 5 FV/2 221 0.00 4.00"),
                  QStringLiteral("2 5 FV/2 700 0.00 50.00")}));
    // One settlement row for each document, taken from the line on the contractor's account; the
    // tax, cost and revenue lines create none.
    EXPECT_EQ(settlementRows(), (QStringList{QStringLiteral("1 6 FZ/7 %1 123.02 0.00").arg(plAccount),
                                             QStringLiteral("2 5 FV/1 A %1 123.00 0.00").arg(deAccount),
                                             QStringLiteral("2 5 FV/2 201-00000 54.00 0.00")}));

    // The monthly balances followed every line.
    const QStringList balances = monthBalances();
    // Two empty lists would also be equal, so this keeps the comparison after the rebuild
    // meaningful.
    EXPECT_FALSE(balances.isEmpty());
    // The rebuild works the balances out again for the month. An equal result proves that the
    // posting had kept them up to date line by line.
    ASSERT_TRUE(zapis_->RebuildMonthBalances(may(), y()));
    EXPECT_EQ(monthBalances(), balances);
}

// Three imports follow one another, with changes by hand in between. EU/1 has to disappear
// although the second file has no row for register 21, a payment must survive, and the balances
// must still agree with the ledger.
TEST_F(JpkImport, ReimportKeepsPaidSettlementsAndFollowsTheBalances) {
    ASSERT_TRUE(write({row("S", "A/1", "BRAK", {{19, "100.00"}, {20, "23.00"}}),
                       row("S", "P/1", "BRAK", {{19, "10.00"}, {20, "2.30"}}),
                       row("S", "EU/1", "BRAK", {{21, "50.00"}})}));
    // A payment entered by a user. The later imports replace the amount due but must not lose
    // these 50.00.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=50 WHERE NUMFAK='A/1'"));
    exec(QStringLiteral("UPDATE REJSPRZ SET FV=3 WHERE NUMFAK='P/1'"));
    // The second file no longer routes a row to register 21.
    ASSERT_TRUE(write({row("S", "A/1", "BRAK", {{19, "200.00"}, {20, "46.00"}}),
                       row("S", "P/1", "BRAK", {{19, "10.00"}, {20, "2.30"}})}));
    // Set again because the second import wrote P/1 anew and the earlier change went with the old
    // row.
    exec(QStringLiteral("UPDATE REJSPRZ SET FV=3 WHERE NUMFAK='P/1'"));
    // With skipping on, P/1 stays in the register although this file lacks it, and A/1 is not
    // added a second time.
    ASSERT_TRUE(write({row("S", "A/1", "BRAK", {{19, "200.00"}, {20, "46.00"}})}, true));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ")}),
              (QStringList{QStringLiteral("A/1 5"), QStringLiteral("P/1 5")}));
    // The payment of 50.00 stands in a row of its own beside the new amount due, 200.00 + 46.00 =
    // 246.00. P/1 has no settlement row because its FV was changed to 3.
    EXPECT_EQ(settlementRows(), (QStringList{QStringLiteral("2 5 A/1 201-00000 0.00 50.00"),
                                             QStringLiteral("2 5 A/1 201-00000 246.00 0.00")}));
    // Three lines for each of the two documents. The lines of the earlier postings were replaced
    // and not added to.
    EXPECT_EQ(ledgerLines().size(), 6);
    const QStringList balances = monthBalances();
    ASSERT_TRUE(zapis_->RebuildMonthBalances(may(), y()));
    EXPECT_EQ(monthBalances(), balances);
}

// Each row is built for one rule of the register writers. Posting is switched off, since the
// subject is the register columns only.
TEST_F(JpkImport, RowWritersRoutesRatesMarksAndContractors) {
    // The NIP is stored with dashes, while the row brings it with the prefix PL. Both must lead to
    // this card, whose payment method 2 is then taken over into the register row.
    insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 777},
                                      {QStringLiteral("NIP"), "526-025-09-95"},
                                      {QStringLiteral("NAZWA"), "Znany"},
                                      {QStringLiteral("JAKPLACI"), 2}});
    const int contractors = static_cast<int>(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD")).toInt());
    // R2304 and R0010 test how far the tax may be from 23% of the net. For R2304 the difference is
    // 23.04 - 23.00 = 0.04, too much, so the rate columns stay empty. For R0010 it is 0.023 - 0.01
    // = 0.013, which is accepted although the tax is only a tenth of the net.
    ASSERT_TRUE(write({row("S", "K21", "BRAK", {{21, "10.00"}}), row("Z", "K40", "BRAK", {{40, "10.00"}}),
                       row("Z", "R2304", "BRAK", {{42, "100.00"}, {43, "23.04"}}),
                       row("Z", "R0010", "BRAK", {{42, "0.10"}, {43, "0.01"}}),
                       row("S", "RO", "PL5260250995", {{19, "1.00"}}, "RO,"),
                       row("S", "PROW", "BRAK", {{19, "1.00"}}, "B_SPV_PROWIZJA,")},
                      false, true))
        << ui().messages().join(u'\n').toStdString();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // No row may create a contractor: BRAK stands for none, and the one real number is already
    // known.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD")).toInt(), contractors);
    // Field 21 sends K21 to register 21 with FV 7 and EU status 1, whatever sales register was
    // chosen. The RO mark gives FV 2, while the B_SPV_PROWIZJA mark leaves FV at 1.
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ"), QStringLiteral("FV"),
                         QStringLiteral("STATUS_UE"), QStringLiteral("KOD"), QStringLiteral("JAKPLACI")}),
              (QStringList{QStringLiteral("K21 21 7 1 0 0"), QStringLiteral("PROW 5 1 0 0 0"),
                           QStringLiteral("RO 5 2 0 777 2")}));
    EXPECT_EQ(purchaseRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ"), QStringLiteral("WAR_23"),
                            QStringLiteral("VAT_23"), QStringLiteral("WAR_08"), QStringLiteral("WAR_05")}),
              (QStringList{QStringLiteral("K40 40 0.00 0.00 0.00 0.00"),
                           QStringLiteral("R0010 6 0.10 0.01 0.00 0.00"),
                           QStringLiteral("R2304 6 0.00 0.00 0.00 0.00")}));
    EXPECT_EQ(ledgerLines(), QStringList());
}

// Some installations read the sales register from the end of the document number. The rule is
// first tested alone, then in a complete write with the option switched on.
TEST_F(JpkImport, SuffixRegistersAndTheirContractorCodes) {
    const struct {
        const char* document;
        int reg;
    } suffixes[] = {{"FV/12/7", 7},   {"FV/12345/7", 7}, {"FV/123456", 5},
                    {"A/1/123", 123}, {"12/1234", 123},  {"FV12", 5}};
    // A short number after the last slash is the register: FV/12/7 gives 7, and 12/1234 gives its
    // first three digits, 123. The six digits of FV/123456 and a number without a slash fall back
    // to the given register 5.
    for (const auto& c : suffixes)
        EXPECT_EQ(vat::jpk::SuffixRegister(QString::fromLatin1(c.document), 5), c.reg) << c.document;
    // Letters after the last slash raise an error; they do not fall back to the default, so a
    // caller has to expect the exception.
    EXPECT_THROW(vat::jpk::SuffixRegister(QStringLiteral("FV/1/AB"), 5), core::ConversionError);

    const qint64 highest = scalar(QStringLiteral("SELECT COALESCE(MAX(KOD), 0) FROM KARTOD")).toInt();
    // In this mode new contractor codes start at 2000 or follow the highest one: a highest code of
    // 1500 gives 2000, and 2500 gives 2501.
    const qint64 first = highest >= 2000 ? highest + 1 : 2000;
    core::setProfileOption(QStringLiteral("UsesJpkSuffixRegisters"), true);
    JpkRow a = row("S", "FV/1/7", "7010000001", {{19, "1.00"}});
    JpkRow b = row("Z", "FZ/1/7", "7010000002", {{42, "1.00"}});
    a.address = b.address = QStringLiteral("Kraków 30-001 Rynek 1");
    const bool written = write({a, b}, false, true);
    // Cleared before the assertion, because a failed ASSERT leaves the test at once and the option
    // would stay on for the tests after it.
    core::clearProfileOverrides();
    ASSERT_TRUE(written) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ"), QStringLiteral("KOD")}),
              QStringList{QStringLiteral("FV/1/7 7 %1").arg(first)});
    // Purchases keep the register chosen.
    EXPECT_EQ(purchaseRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ"), QStringLiteral("KOD")}),
              QStringList{QStringLiteral("FZ/1/7 6 %1").arg(first + 1)});
}

// A re-import normally clears only the registers it writes to. The profile option widens this to
// all imported rows of the period, whatever register they are in now.
TEST_F(JpkImport, ReimportClearsOtherRegistersOnlyWhenTheInstallationSaysSo) {
    ASSERT_TRUE(write({row("S", "A/1", "BRAK", {{19, "1.00"}})}, false, true));
    // Moves the imported row to register 9, which the next import does not write to. The rows of
    // the import are recognised by KOMPUTER 499.
    exec(QStringLiteral("UPDATE REJSPRZ SET REJ=9 WHERE KOMPUTER=499"));
    ASSERT_TRUE(write({row("S", "A/2", "BRAK", {{19, "1.00"}})}, false, true));
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ")}),
              (QStringList{QStringLiteral("A/1 9"), QStringLiteral("A/2 5")}));
    core::setProfileOption(QStringLiteral("ClearsAllJpkRowsOfPeriod"), true);
    const bool written = write({row("S", "A/3", "BRAK", {{19, "1.00"}})}, false, true);
    core::clearProfileOverrides();
    ASSERT_TRUE(written);
    // A/1 in register 9 and A/2 in register 5 are both gone; only the row of the last file
    // remains.
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ")}),
              QStringList{QStringLiteral("A/3 5")});
}

// With skipping on, the existing A/1 stays and its equal row is not written again. A/2 takes
// position 2, so the numbering goes on from the rows already there.
TEST_F(JpkImport, SkippingDeletesNothingAndSkipsAnEqualRow) {
    ASSERT_TRUE(write({row("S", "A/1", "BRAK", {{19, "100.00"}})}, false, true));
    ASSERT_TRUE(write({row("S", "A/1", "BRAK", {{19, "100.00"}}), row("S", "A/2", "BRAK", {{19, "5.00"}})},
                      true, true));
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK"), QStringLiteral("LP_REJ")}),
              (QStringList{QStringLiteral("A/1 1"), QStringLiteral("A/2 2")}));
}

// The posting works from the register rows and not from the lines passed in. An empty list
// therefore still posts A/1, which the first call had left unposted, and deletes nothing.
TEST_F(JpkImport, EmptyIntermediateFileStillPosts) {
    ASSERT_TRUE(write({row("S", "A/1", "BRAK", {{19, "100.00"}})}, false, true));
    ASSERT_EQ(ledgerLines(), QStringList());
    ASSERT_TRUE(vat::jpk::WriteRegisters({}, [this] {
        vat::jpk::WriteSettings s;
        s.from = d(5, 1);
        s.to = d(5, 31);
        return s;
    }()));
    // Two lines and not three: the document has no tax, so there is no line on the tax account.
    EXPECT_EQ(ledgerLines().size(), 2);
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK")}), QStringList{QStringLiteral("A/1")});
}

// Goes through the refusals in the order the import meets them: no settings file, no sales
// register, no purchase register, and last a file of another month.
TEST_F(JpkImport, MessagesThatStopTheImport) {
    const QString path = placeFile(QStringLiteral("nowy.xml"), QStringLiteral("JPK.xml"));
    // No replies are queued for this run, so the missing file has to be noticed before any
    // register is asked for.
    QFile::remove(folder() + QStringLiteral("ImpJpk.ini"));
    vat::jpk::ImportSettings s;
    s.folder = folder();
    s.xmlPath = path;
    EXPECT_FALSE(vat::jpk::RunImport(s));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak pliku z parametrami !")});

    writeSettings(5, 6);
    ui().clear();
    // An empty reply stands for a question that was cancelled.
    ui().answerInput(std::nullopt);
    EXPECT_FALSE(vat::jpk::RunImport(s));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie jest ustalony rejestr sprzedaży")});

    ui().clear();
    ui().answerInput(QStringLiteral("7"));
    ui().answerInput(std::nullopt);
    EXPECT_FALSE(vat::jpk::RunImport(s));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie jest ustalony rejestr zakupu")});
    // The sales register is saved as soon as it is given, so the 7 is kept although the import
    // stopped at the next question.
    EXPECT_EQ(core::IniFile(folder() + QStringLiteral("ImpJpk.ini"))
                  .value(QStringLiteral("IMP_JPK"), QStringLiteral("REJ_SPRZ"), QString()),
              QStringLiteral("7"));

    // A file of another month is read into the intermediate file, reaches no
    // register and keeps its name.
    core::g().ActiveMonth = QStringLiteral("06%1").arg(year());
    ui().clear();
    EXPECT_FALSE(import(path));
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("Ten plik nie jest z aktywnego miesiąca (%1 - %2)")
                              .arg(core::FormatDateDMY(d(5, 1)), core::FormatDateDMY(d(5, 31)))});
    EXPECT_TRUE(QFileInfo::exists(path));
    // Equal size with the reference shows that the whole intermediate file had been written before
    // the month was refused.
    EXPECT_EQ(QFileInfo(folder() + QStringLiteral("ImpJpk.CSV")).size(),
              jpkReference(QStringLiteral("nowy.csv"), year()).size());
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK")}), QStringList());
}

// Only VAT records may be read. A bank statement file must be refused by its form code, with a
// message naming the kind, and must not be renamed.
TEST_F(JpkImport, AnotherJpkKindIsRefusedAndKeepsItsName) {
    const QString path = folder() + QStringLiteral("JPK_WB_05.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The statement contains a K_19 field and a date in the active month, so neither missing
    // amounts nor a wrong month can be the cause of the refusal.
    f.write("<?xml version=\"1.0\"?><JPK><Naglowek><KodFormularza>JPK_WB</KodFormularza>"
            "<DataOd>" +
            d(5, 1).toString(Qt::ISODate).toLatin1() +
            "</DataOd></Naglowek><WyciagWiersz><K_19>5.00</K_19></WyciagWiersz></JPK>");
    f.close();
    writeSettings(5, 6);
    EXPECT_FALSE(import(path));
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("Plik jest plikiem JPK_WB, a wczytywane są tylko "
                                         "ewidencje VAT (JPK_VAT, JPK_V7M, JPK_V7K); nic nie "
                                         "wczytano.")});
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK")}), QStringList());
}

// A file that already has the processed extension can be imported again, and the extension is
// matched in capitals too. This file has the older layout, so the reference CSV is a different
// one.
TEST_F(JpkImport, ProcessedFileIsReadAgainAndKeepsItsName) {
    const QString path = placeFile(QStringLiteral("stary.xml"), QStringLiteral("JPK_05.XMX"));
    ASSERT_TRUE(import(path)) << ui().messages().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    QFile csv(folder() + QStringLiteral("ImpJpk.CSV"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), jpkReference(QStringLiteral("stary.csv"), year()));
    // The older layout's address is the contractor's own.
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM KARTOD WHERE NIP='5260250995'"),
                      {QStringLiteral("NAZWA"), QStringLiteral("K_POCZTY"), QStringLiteral("MIEJSCE"),
                       QStringLiteral("ULICA"), QStringLiteral("NR_DOMU"), QStringLiteral("VAT"),
                       QStringLiteral("STATUS_UE")}),
              QStringList{QStringLiteral("Firma Ą 00-950 Warszawa Długa 5 7 1")});
    // Register 21 and FV 7 come from the routing by field, as for K21 above, and not from the
    // register 5 that was answered.
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK"), QStringLiteral("REJ"), QStringLiteral("FV")}),
              QStringList{QStringLiteral("S/1 21 7")});
}

// A re-import deletes before it inserts, so the month has to be checked first. The snapshot covers
// register, ledger and settlements; any deletion made before the refusal would show as a
// difference.
TEST_F(JpkImport, ClosedMonthIsRefusedBeforeAnythingChanges) {
    ASSERT_TRUE(write({row("S", "A/1", "BRAK", {{19, "100.00"}})}));
    const QStringList before =
        salesRows({QStringLiteral("NUMFAK"), QStringLiteral("WARTOSC")}) + ledgerLines() + settlementRows();
    insert(QStringLiteral("ENDMCAFK"),
           {{QStringLiteral("ROKMC"), may()}, {QStringLiteral("ZAMKNIETY"), "1"}});
    ui().clear();
    EXPECT_FALSE(write({row("S", "B/1", "BRAK", {{19, "5.00"}})}));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK"), QStringLiteral("WARTOSC")}) + ledgerLines() +
                  settlementRows(),
              before);
}

// Fails the import at three points, one after the other, to show what each stage takes back: the
// intermediate file, the registers and the posting.
TEST_F(JpkImport, FailuresLeaveRegistersOrPostingWhole) {
    // The intermediate file cannot be written: nothing reaches the registers.
    QDir(folder()).mkpath(QStringLiteral("ImpJpk.CSV/x"));
    // A folder with the name of the CSV blocks the writing, so the run ends with one message and
    // empty registers.
    EXPECT_FALSE(import(placeFile(QStringLiteral("nowy.xml"), QStringLiteral("JPK.xml"))));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Nie można zapisać pliku ")));
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK")}), QStringList());
    QDir(folder() + QStringLiteral("ImpJpk.CSV")).removeRecursively();

    // A register insert that fails stops the stage before the posting.
    exec(QStringLiteral("CREATE EXCEPTION E_JPKTEST 'odmowa'"));
    // Only the document ZLY is refused, so the failure comes in the purchase register while the
    // sales row in the same call is valid.
    exec(QStringLiteral("CREATE TRIGGER T_JPKTEST FOR REJZAK BEFORE INSERT AS BEGIN "
                        "IF (NEW.NUMFAK = 'ZLY') THEN EXCEPTION E_JPKTEST; END"));
    ui().clear();
    EXPECT_FALSE(write({row("S", "A/1", "BRAK", {{19, "100.00"}}), row("Z", "ZLY", "BRAK", {{42, "1.00"}})}));
    EXPECT_EQ(ui().messages().size(), 1);
    // A/1 is missing as well: the rows of both registers are written as one unit and undone
    // together.
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK")}) + ledgerLines() + settlementRows(), QStringList());

    // A posting that fails takes back both runs; the register rows stay.
    exec(QStringLiteral("CREATE TRIGGER T_JPKTEST2 FOR FK_%1 BEFORE INSERT AS BEGIN "
                        "IF (NEW.ROBR = 1) THEN EXCEPTION E_JPKTEST; END")
             .arg(year()));
    ui().clear();
    // The trigger refuses ledger lines with ROBR 1, those of purchases. The sales posting would
    // succeed by itself but must be undone too.
    EXPECT_FALSE(write({row("S", "A/1", "BRAK", {{19, "100.00"}}), row("Z", "B/1", "BRAK", {{42, "1.00"}})}));
    EXPECT_EQ(ui().messages().size(), 1) << ui().messages().join(u'\n').toStdString();
    // The register rows were complete before the posting began, so they stay, and a later run can
    // post them.
    EXPECT_EQ(salesRows({QStringLiteral("NUMFAK")}), QStringList{QStringLiteral("A/1")});
    EXPECT_EQ(ledgerLines() + settlementRows(), QStringList());
}

// An ordinary user with only the select role must get the same result as an administrator. The
// import may not depend on creating stored procedures, a right such a user may lack.
TEST_F(JpkImport, OrdinaryUserImportsAndPostsWithoutCreatingProcedures) {
    // The grant and the user record are made over a second connection, because the main one is
    // reopened below under the new user.
    const auto admin = secondConnection();
    fb::execute(*admin, QStringLiteral("GRANT ROLA_SELECT TO JANEK"));
    fb::execute(*admin, QStringLiteral("INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZWISKO, FK) "
                                       "VALUES (GEN_ID(GEN_IDUZ, 1), 0, 'JANEK', 'Kowalski', 1)"));
    const qint64 procedures = scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES")).toInt();
    // The shared pointer is cleared before its object is destroyed, so nothing can reach a deleted
    // object, and both go before the database is opened again under another user.
    core::setDmZapis(nullptr);
    zapis_.reset();
    core::g().DbUserName = QStringLiteral("JANEK");
    core::g().IsAdministrator = false;
    ASSERT_TRUE(dm().OpenDatabase(QString(), dbPath(), QStringLiteral("ROLA_SELECT"), false));
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
    // Confirms that the session really runs as the new user with the role; otherwise the test
    // could pass with administrator rights.
    ASSERT_EQ(scalar(QStringLiteral("SELECT TRIM(CURRENT_USER)||'/'||TRIM(CURRENT_ROLE) FROM RDB$DATABASE"))
                  .toString(),
              QStringLiteral("JANEK/ROLA_SELECT"));
    ui().clear();
    EXPECT_TRUE(import(placeFile(QStringLiteral("nowy.xml"), QStringLiteral("JPK.xml"))))
        << ui().messages().join(u'\n').toStdString();
    // The same nine ledger lines and three settlement rows as in the administrator's import of
    // this file.
    EXPECT_EQ(ledgerLines().size(), 9);
    EXPECT_EQ(settlementRows().size(), 3);
    // An unchanged number of procedures shows that the import left none behind in the database.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES")).toInt(), procedures);
}

} // namespace
} // namespace vattest
