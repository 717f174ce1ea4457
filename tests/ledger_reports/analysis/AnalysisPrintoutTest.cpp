// The printout of a grouped turnover analysis: which fields it offers, where
// its columns end and when the page turns, how a value is aligned, what a
// group caption says, and the printed text of a two-level result with and
// without its columns (compared with reviewed references).
#include "ledger_reports/analysis/AnalysisPrintout.h"
#include "core/globals/Globals.h"
#include "ledger_reports/history/HistoryPrintouts.h"
#include "ledger_reports/windows/fWydr3.h"
#include "platform/report/DataSource.h"
#include "platform/report/Render.h"
#include "tests/ledger_reports/analysis/AnalysisFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace analysistest {
namespace {

using namespace ledger_reports::analysis;
using printing::ColumnRow;

// The title equals the field name, which lets the alignment test find both the value and the title
// by one text.
ColumnRow field(const QString& pole, int szer, const QString& alignment = QStringLiteral("L")) {
    ColumnRow r;
    r.POLE = r.TYTUL = pole;
    r.SZER = szer;
    r.ALIGNMENT = alignment;
    return r;
}

// Writes each row as name:width:alignment:sum:mask, so one string comparison covers the choice,
// the order and the settings. A field without a mask ends in a bare colon, as in KOD:90:L:0:
// before the blank that joins the next one.
QString poles(const std::vector<ColumnRow>& rows) {
    QStringList out;
    for (const ColumnRow& r : rows)
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(r.POLE)
                   .arg(r.SZER)
                   .arg(r.ALIGNMENT)
                   .arg(r.SUMA)
                   .arg(r.MASKA);
    return out.join(u' ');
}

// A level given by its code takes its name column away too: KONTO also removes NAZWAKONTA, and REJ
// removes NAZWAREJ. It does not work the other way round, as the third case shows: with NAZWAKONTA
// as the level, KONTO is still offered.
TEST(AnalysisPrintFields, LevelsAndTheirNamesAreNotOfferedAndAmountsAreSummed) {
    const QStringList columns = {"REJ", "NAZWAREJ", "KONTO", "NAZWAKONTA", "KOD", "KWOTA_WN", "KWOTA_MA"};
    struct Case {
        QStringList levels;
        QString offered;
    };
    // Both amounts are expected in every case, since no level removes them, and they alone carry
    // the sum flag and a number mask.
    const QString wn = QStringLiteral("KWOTA_WN:90:R:1:### ### ##0.00"),
                  ma = QStringLiteral("KWOTA_MA:90:R:1:### ### ##0.00");
    const Case cases[] = {
        {{"KONTO", "REJ"}, "KOD:90:L:0: " + wn + ' ' + ma},
        {{"KOD"}, "REJ:90:L:0: NAZWAREJ:150:L:0: KONTO:90:L:0: NAZWAKONTA:200:L:0: " + wn + ' ' + ma},
        {{"NAZWAKONTA"}, "REJ:90:L:0: NAZWAREJ:150:L:0: KONTO:90:L:0: KOD:90:L:0: " + wn + ' ' + ma},
    };
    for (const Case& k : cases)
        EXPECT_EQ(poles(PrintFieldsOf(columns, k.levels)), k.offered) << k.levels.join(',').toStdString();
}

TEST(AnalysisPrintFields, ColumnsEndingBeyond800TurnThePage) {
    // The widths add up to 560 and the expected end is 589, which fits 5 units for each field and
    // 4 more.
    std::vector<ColumnRow> rows = {field("REJ", 90), field("KONTO", 90), field("NAZWAKONTA", 200),
                                   field("KWOTA_WN", 90, "R"), field("KWOTA_MA", 90, "R")};
    report::MemoryDataSource none;
    AnalysisPrint p;
    p.levels = QStringList{QStringLiteral("KOD")};
    p.fields = rows;
    EXPECT_EQ(LayoutEnd(rows), 589);
    EXPECT_EQ(AnalysisReport(none, p, {})->page.orientation, QPageLayout::Portrait);
    p.fields.push_back(field("TRESC", 200));
    p.fields.push_back(field("NR_DOWODU", 90));
    // Two more fields bring the widths to 850, and 850 + 7*5 + 4 = 889 lies beyond 800, so the
    // page turns.
    EXPECT_EQ(LayoutEnd(p.fields), 889);
    EXPECT_EQ(AnalysisReport(none, p, {})->page.orientation, QPageLayout::Landscape);
    // Unticked fields take no room.
    for (ColumnRow& r : p.fields)
        if (r.POLE == u"TRESC") r.WYBOR = 0;
    // Without the 200 of TRESC and its gap of 5, 889 falls to 684 and the page is upright again.
    // The field stays in the list, so the end has to be worked out from WYBOR and not from the
    // number of rows.
    EXPECT_EQ(LayoutEnd(p.fields), 684);
    EXPECT_EQ(AnalysisReport(none, p, {})->page.orientation, QPageLayout::Portrait);
}

// For the value, C wins over R and R wins over L, whatever else the text holds: LR goes right and
// RC is centred. The title compares the whole text, so LR leaves it on the left.
TEST(AnalysisPrintFields, AlignmentLettersRuleTheValueAndOnlyAPlainRRightAlignsTheTitle) {
    struct Case {
        QString alignment;
        Qt::Alignment detail, header;
    };
    const Case cases[] = {
        {"L", Qt::AlignLeft, Qt::AlignLeft},    {"R", Qt::AlignRight, Qt::AlignRight},
        {"LR", Qt::AlignRight, Qt::AlignLeft},  {"RC", Qt::AlignHCenter, Qt::AlignLeft},
        {"C", Qt::AlignHCenter, Qt::AlignLeft}, {"", Qt::AlignLeft, Qt::AlignLeft},
    };
    for (const Case& k : cases) {
        report::MemoryDataSource none;
        AnalysisPrint p;
        p.fields = {field("KONTO", 90, k.alignment)};
        const auto r = AnalysisReport(none, p, {});
        const report::TextElement* value = nullptr;
        const report::TextElement* title = nullptr;
        // The value element holds the field name as its text, the same word as the title, so only
        // the band it is searched in tells the two apart.
        for (const auto& e : r->detail().elements())
            if (auto* t = dynamic_cast<report::TextElement*>(e.get()); t && t->text == u"KONTO") value = t;
        for (const auto& e : r->columnHeader().elements())
            if (auto* t = dynamic_cast<report::TextElement*>(e.get()); t && t->text == u"KONTO") title = t;
        ASSERT_TRUE(value && title);
        // The mask drops the vertical flags, which share the same value and would spoil the
        // comparison.
        EXPECT_EQ(value->style.align & Qt::AlignHorizontal_Mask, k.detail) << k.alignment.toStdString();
        EXPECT_EQ(title->style.align & Qt::AlignHorizontal_Mask, k.header) << k.alignment.toStdString();
    }
}

TEST(AnalysisPrintFields, ACaptionNamesTheGroupedCode) {
    report::MemoryDataSource src;
    src.addField(QStringLiteral("REJ"), report::FieldType::Integer);
    src.addField(QStringLiteral("KONTO"), report::FieldType::Text);
    src.addField(QStringLiteral("NAZWAKONTA"), report::FieldType::Text);
    src.addField(QStringLiteral("KOD_PROD"), report::FieldType::Text);
    const std::vector<fb::Value> row = {fb::Value(3), fb::Value(QStringLiteral("201")),
                                        fb::Value(QStringLiteral("Odbiorcy")),
                                        fb::Value(QStringLiteral("P1"))};
    report::PrintContext ctx;
    ctx.data = &src;
    ctx.row = &row;
    QStringList asked;
    // Stands in for the database: it notes each question as table.column=value and knows a name
    // for REJESTRY only, so the captions for KOD_PROD show what happens when no name is found.
    const NameLookup names = [&](const QString& table, const QString& column, const fb::Value& v) {
        asked << table + u'.' + column + u'=' + v.toString();
        return table == u"REJESTRY" ? std::optional<QString>(QStringLiteral("Kasa")) : std::nullopt;
    };
    EXPECT_EQ(GroupCaption(QStringLiteral("REJ"), ctx, true, names), QStringLiteral("3 Kasa"));
    EXPECT_EQ(GroupCaption(QStringLiteral("KONTO"), ctx, false, names), QStringLiteral("201 Odbiorcy"));
    // With no name found the code keeps its trailing blanks, two with the flag set and one
    // without. The strings are compared exactly, so trimming them in GroupCaption would fail here.
    EXPECT_EQ(GroupCaption(QStringLiteral("KOD_PROD"), ctx, true, names), QStringLiteral("P1  "));
    EXPECT_EQ(GroupCaption(QStringLiteral("KOD_PROD"), ctx, false, names), QStringLiteral("P1 "));
    // KONTO is missing from the questions because its name came from the NAZWAKONTA column of the
    // row, without a lookup.
    EXPECT_EQ(asked, (QStringList{"REJESTRY.REJ=3", "LPRODUC.KOD_PROD=P1", "LPRODUC.KOD_PROD=P1"}));

    // The account alone when the name is not a later column of the result.
    report::MemoryDataSource bare;
    bare.addField(QStringLiteral("KONTO"), report::FieldType::Text);
    const std::vector<fb::Value> accountOnly = {fb::Value(QStringLiteral("201"))};
    ctx.data = &bare;
    ctx.row = &accountOnly;
    // Here the code stands without a trailing blank, unlike the KOD_PROD captions above.
    EXPECT_EQ(GroupCaption(QStringLiteral("KONTO"), ctx, false, names), QStringLiteral("201"));
}

class AnalysisPrintout : public AnalysisTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    // Replaces printing by a recording: each document is laid out, written as a PDF and read back
    // as text. The handler is set after the base SetUp() and runs once for each document the
    // window prints.
    void SetUp() override {
        AnalysisTest::SetUp();
        printPort_.onComposite = [this](const report::CompositeReport& doc) {
            // A fixed print time and, further down, the year replaced by YYYY keep the text
            // comparable with a stored reference on any day.
            for (report::Report* r : doc.reports)
                r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
            orientations.push_back(report::preparePages(doc).at(0).orientation);
            // The number of texts recorded so far names the file, so the first print gives
            // doc0.pdf and the second doc1.pdf. One entry goes into each of the three lists per
            // document, which keeps their indexes in step.
            const QString pdf = folder() + QStringLiteral("/doc%1.pdf").arg(texts.size());
            QString error;
            EXPECT_TRUE(report::writePdf(doc, pdf, &error)) << error.toStdString();
            texts << reporttest::pdfText(pdf).replace(QString::number(Y()), QStringLiteral("YYYY"));
            pdfs << pdf;
        };
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT leaves its window open, so it is closed and its
        // pending work settled before the base class ends the database.
        if (ledger_reports::TfmWydr3* w = ledger_reports::TfmWydr3::instance()) w->close();
        typing::settle();
        AnalysisTest::TearDown();
    }
    ::testing::AssertionResult matches(int i, const QString& name) {
        // value() gives an empty string for an index that was never recorded, where at() would
        // stop the program.
        return reporttest::matchesReferenceIn(texts.value(i), name, pdfs.value(i),
                                              QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/analysis/reference"),
                                              QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
    }
    QStringList texts, pdfs;
    std::vector<QPageLayout::Orientation> orientations;
};

TEST_F(AnalysisPrintout, TwoLevelsPrintNamedCaptionsGroupSumsAndTotals) {
    Criteria c;
    c.from = may(1);
    c.to = may(31);
    Layout l;
    // NR_DOWODU differs from line to line, so lines of one account and register are not merged.
    // The chosen accounts have six lines in May, with debits of 176.00 and credits of 70.00.
    l.fields = QStringList{"KONTO", "NAZWAKONTA", "REJ", "NAZWAREJ", "NR_DOWODU"};
    l.levels = QStringList{"KONTO", "REJ"};
    l.sums = AmountCaptions();
    l.sortKey = QStringLiteral("NR_DOWODU");
    c.accounts = Criteria::Accounts::Chosen;
    c.chosenAccounts = QStringList{"201", "202", "999"};
    const auto result = RunAnalysis(dm(), c, l);
    ASSERT_TRUE(result.has_value()) << ui().messages().join('\n').toStdString();

    auto* w = ledger_reports::TfmWydr3::Pokaz(*result, l.levels, c.from, c.to);
    EXPECT_EQ(w->edTytul->text(),
              QStringLiteral("ZESTAWIENIE OBROTÓW ZA OKRES 01.05.%1 - 31.05.%1").arg(Y()));
    QStringList offered;
    for (int i = 0; i < w->grid->rowCount(); ++i)
        offered << w->grid->item(i, 1)->text();
    // Of the five fields only NR_DOWODU is left: the two levels take themselves and their name
    // columns away.
    EXPECT_EQ(offered, (QStringList{"NR_DOWODU", "KWOTA_WN", "KWOTA_MA"}));
    typing::pressButton(QStringLiteral("&Wydruk"), w);
    // The second print has no ticked column, so only captions and sums can remain.
    typing::pressButton(QStringLiteral("&Odznacz wszystko"), w);
    typing::pressButton(QStringLiteral("&Wydruk"), w);
    // An ASSERT, because the checks below read the recorded documents by index.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(matches(0, QStringLiteral("analysis-two-levels.txt")));
    EXPECT_TRUE(matches(1, QStringLiteral("analysis-no-columns.txt")));
    EXPECT_EQ(orientations.at(0), QPageLayout::Portrait);
    typing::pressButton(QStringLiteral("&Wyjscie"), w);
    typing::settle();
    EXPECT_EQ(ledger_reports::TfmWydr3::instance(), nullptr);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

} // namespace
} // namespace analysistest
