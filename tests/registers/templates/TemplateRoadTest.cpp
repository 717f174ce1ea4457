// A new database has no account template: a register's template is typed in
// "Definicja kont w rejestrze", reached by its menu row, and is then what
// invoice entry loads and what another register's template is copied from.
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/templates/RegisterTemplates.h"
#include "registers/windows/fViewRzVat.h"
#include "tests/registers/RegistersFixture.h"
#include "tests/support/typing/MenuRoad.h"
#include "tests/support/typing/Typing.h"
#include "ui/fWyborL.h"

#include <QApplication>
#include <QDate>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace regtest {
namespace {

class TemplateRoad : public RegistersTest {
protected:
    void SetUp() override {
        RegistersTest::SetUp();
        addRegister(1, QStringLiteral("Zakupy krajowe"), QStringLiteral("Z"));
        addRegister(2, QStringLiteral("Zakupy usług"), QStringLiteral("Z"));
        road_ = std::make_unique<testsupport::MenuRoad>(
            dm(), QStringLiteral("01") + QString::number(QDate::currentDate().year()));
    }
    void TearDown() override {
        road_.reset();
        RegistersTest::TearDown();
    }
    // The next register chooser picks the register whose line begins with "<number> :".
    void chooseInTheChooser(int number) {
        ui().answerModal([number](QDialog& d) {
            auto& chooser = static_cast<ui::TfmWyborZlisty&>(d);
            QListWidget* list = chooser.ListBox1();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().startsWith(QString::number(number) + QStringLiteral(" :")))
                    list->setCurrentRow(i);
            QTest::keyClick(list, Qt::Key_Return);
            return d.result();
        });
    }
    // Types one template row into the grid: Insert, the proposed LP accepted,
    // then the cells from "OPIS" on, each left with Tab.
    void typeRow(registers::TfmViewRzVat& w, int lp, const QStringList& cells) {
        QTableView* view = w.grid()->view();
        ui().answerInput(QString::number(lp));
        QTest::keyClick(view, Qt::Key_Insert);
        ASSERT_EQ(w.rows().value(QStringLiteral("LP")).toInt(), lp);
        QCoreApplication::processEvents();
        const QModelIndex first = view->model()->index(w.rows().recNo(), 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        for (const QString& cell : cells)
            ASSERT_TRUE(typing::type(cell) && typing::tab());
        // The last Tab opened the next cell: left as it is.
        typing::press(Qt::Key_Escape);
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    }

    std::unique_ptr<testsupport::MenuRoad> road_;
};

const QStringList kDefinition = {"&DANE", "&1 Rejestry Zakupu", "Definicja kont w rejestrze"};

TEST_F(TemplateRoad, ATemplateTypedInTheDefinitionWindowIsLoadedForAnInvoiceAndCopied) {
    chooseInTheChooser(1);
    ASSERT_TRUE(road_->choose(kDefinition));
    QPointer<registers::TfmViewRzVat> w = road_->open<registers::TfmViewRzVat>("TfmViewRzVat");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->table(), QStringLiteral("RZVAT"));
    EXPECT_EQ(w->rows().recordCount(), 0);

    // OPIS, KONTO_WN, KONTO_MA, EDYCJA, WZOR, KOL_REJ, POLE_REJ; a lower-case
    // "t" typed in "EDYCJA" is stored as the "T" that loads the row.
    typeRow(*w, 1, {"Brutto", "", "202-01", "T", "", "1", "WARTOSC"});
    typeRow(*w, 2, {"Netto 23%", "401", "", "t", "", "2", "WAR_23"});
    typeRow(*w, 3, {"VAT 23%", "221", "", "T", "LP[2]*0.23", "3", "VAT_23"});
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zamknij"), w));
    EXPECT_TRUE(w.isNull());
    const QStringList typed = {"1|1|WARTOSC|T||202-01|Brutto||0.0000", "2|2|WAR_23|T|401||Netto 23%||0.0000",
                               "3|3|VAT_23|T|221||VAT 23%|LP[2]*0.23|0.0000"};
    EXPECT_EQ(templateRows(QStringLiteral("RZVAT"), 1), typed);

    // Opened again, the window shows them.
    chooseInTheChooser(1);
    ASSERT_TRUE(road_->choose(kDefinition));
    w = road_->open<registers::TfmViewRzVat>("TfmViewRzVat");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(values(w->rows(), "OPIS"), (QStringList{"Brutto", "Netto 23%", "VAT 23%"}));

    // The second register takes them with the copy: the pattern (register 0)
    // of a new database has no rows and is refused, register 1 is copied.
    chooseInTheChooser(2);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("1"), w));
    EXPECT_EQ(w->registerButton()->text(), QStringLiteral("2"));
    EXPECT_EQ(w->rows().recordCount(), 0);
    for (const char* source : {"0", "1"}) {
        ui().answer(core::Answer::Yes);
        ui().answerInput(QString::fromLatin1(source));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wkopiuj ze wzorca lub innego rejestru"), w));
    }
    EXPECT_EQ(ui().messages(), QStringList{registers::TemplateSourceEmpty(0)});
    EXPECT_EQ(w->rows().recordCount(), 3);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zamknij"), w));
    EXPECT_EQ(templateRows(QStringLiteral("RZVAT"), 2), typed);

    // Invoice entry of register 1 loads the typed rows, the gross row giving
    // the contractor's account.
    core::g().RegisterKind = QStringLiteral("Z");
    core::g().ActiveRegister = QStringLiteral("1");
    registers::PrepareRegister(2);
    EXPECT_EQ(values(core::dmFBDane().TblRzVat(), "OPIS"), (QStringList{"Brutto", "Netto 23%", "VAT 23%"}));
    EXPECT_EQ(registers::ContractorAccountPattern(), QStringLiteral("202-01"));
}

} // namespace
} // namespace regtest
