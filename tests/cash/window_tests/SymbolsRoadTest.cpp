// A new database has no cash document symbol: KP is made in "Wykaz symboli
// dokumentów kasowych", reached by its menu row and typed as a user types,
// and is then in the "Symbol dokumentu" list of a report line, with its side
// and numbering pattern.
#include "cash/lines/dRap1Poz.h"
#include "cash/windows/fDokKasy.h"
#include "core/lookups/MasterDataLinks.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/cash/reports/CashReportsFixture.h"
#include "tests/support/typing/MenuRoad.h"
#include "tests/support/typing/Typing.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace cashtest {
namespace {

class SymbolsRoad : public CashReportsTest {
protected:
    void SetUp() override {
        CashReportsTest::SetUp();
        road_ = std::make_unique<testsupport::MenuRoad>(dm(), QStringLiteral("03") + year);
    }
    void TearDown() override {
        road_.reset();
        CashReportsTest::TearDown();
    }
    QRadioButton* radio(QWidget* w, const QString& caption) {
        for (QRadioButton* r : w->findChildren<QRadioButton*>())
            if (r->text() == caption) return r;
        ADD_FAILURE() << "no choice " << caption.toStdString();
        return nullptr;
    }
    std::unique_ptr<testsupport::MenuRoad> road_;
};

const QStringList kSymbols = {"KONFI&GURACJA", "Wykazy", "Wykaz symboli dokumentów kasowych"};

TEST_F(SymbolsRoad, ASymbolTypedInTheSymbolsWindowIsOfferedToAReportLine) {
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT SYMBOL FROM DOK_KASY")), QStringList{});
    ASSERT_TRUE(road_->choose(kSymbols));
    QPointer<cash::TfmDok_kasy> w = road_->open<cash::TfmDok_kasy>("TfmDok_kasy");
    ASSERT_NE(w, nullptr);

    // Insert in the empty list opens the edit group on the symbol.
    QTest::keyClick(w->grid()->view(), Qt::Key_Insert);
    ASSERT_TRUE(w->editGroup()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->edSymbol());
    // The window makes room for the fields it shows.
    QCoreApplication::processEvents();
    EXPECT_GE(w->editGroup()->height(), w->editGroup()->sizeHint().height());
    ASSERT_TRUE(typing::type(QStringLiteral("KP")));
    // A side chosen moves on to the numbering pattern.
    typing::click(radio(w, QStringLiteral("P    Przychodowy")));
    EXPECT_EQ(QApplication::focusWidget(), w->edWzor());
    ASSERT_TRUE(typing::type(QStringLiteral("KP/[LICZ5]")));
    typing::click(w->edOpis());
    ASSERT_TRUE(typing::type(QString::fromUtf8("Wpłata")));
    typing::click(radio(w, QStringLiteral("TAK")));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), w));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_FALSE(w->editGroup()->isVisible());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));
    EXPECT_TRUE(w.isNull());

    EXPECT_EQ(rowsOf(QStringLiteral("SELECT SYMBOL, STRONA, OPIS, CZY_KONTR, WZOR FROM DOK_KASY")),
              QStringList{QString::fromUtf8("KP|P|Wpłata|T|KP/[LICZ5]")});
    ASSERT_TRUE(road_->choose(kSymbols));
    w = road_->open<cash::TfmDok_kasy>("TfmDok_kasy");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid()->dataSet()->recordCount(), 1);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));

    // A report line offers it, and numbers its documents by its pattern.
    open(3);
    cash::TdmRap1Poz line(dm(), *dane_, *module_, 1);
    EXPECT_EQ(line.Symbols, QStringList{"KP"});
    EXPECT_EQ(core::CashDocumentPattern(QStringLiteral("KP")), QStringLiteral("KP/[LICZ5]"));
}

} // namespace
} // namespace cashtest
