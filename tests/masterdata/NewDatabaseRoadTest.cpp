// A new database has no register and no account: both are made in the
// program's own windows, reached by their menu rows, typed as a user types,
// and are then there for what needs them (the register chooser, the account
// check).
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fEdycjaKonta.h"
#include "masterdata/windows/fPlanKont.h"
#include "masterdata/windows/fWykazRejestrow.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/support/masterdata/MasterDataFixture.h"
#include "tests/support/typing/MenuRoad.h"
#include "tests/support/typing/Typing.h"
#include "ui/fWyborL.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace mdtest {
namespace {

class NewDatabase : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        year_ = QDate::currentDate().year();
        road_ = std::make_unique<testsupport::MenuRoad>(dm(), QStringLiteral("01") + QString::number(year_));
    }
    void TearDown() override {
        road_.reset();
        MasterDataTest::TearDown();
    }
    QStringList rows(const QString& sql) { return fb::readNames(dm().IBDatabaseZORV(), sql); }

    int year_ = 0;
    std::unique_ptr<testsupport::MenuRoad> road_;
};

const QStringList kRegisters = {"KONFI&GURACJA", "Wykazy", "Wykaz rejestrów"};
const QStringList kChart = {"KONFI&GURACJA", "Wykazy", "Wykaz kont"};

TEST_F(NewDatabase, ARegisterTypedInTheRegisterListIsOfferedByTheChooser) {
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ FROM REJESTRY")), QStringList{});
    ASSERT_TRUE(road_->choose(kRegisters));
    QPointer<masterdata::TfmWykazRejestrow> w =
        road_->open<masterdata::TfmWykazRejestrow>("TfmWykazRejestrow");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->list().recordCount(), 0);

    // Insert in the empty list opens the edit panel on the number; the
    // fields follow one another with Tab, the type is written in capitals.
    QTest::keyClick(w->grid()->view(), Qt::Key_Insert);
    ASSERT_TRUE(w->editPanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->edit(QStringLiteral("REJ")));
    // The window makes room for the fields it shows.
    QCoreApplication::processEvents();
    EXPECT_GE(w->editPanel()->height(), w->editPanel()->sizeHint().height());
    const auto typeRegister = [&w](const char* number, const QString& name, const char* type,
                                   const char* account) {
        typing::type(QLatin1String(number)) && typing::tab();
        typing::type(name) && typing::tab();
        EXPECT_EQ(QApplication::focusWidget(), w->edit(QStringLiteral("TYP")));
        typing::type(QLatin1String(type));
        EXPECT_EQ(w->edit(QStringLiteral("TYP"))->text(), QString::fromLatin1(type).toUpper());
        typing::tab();
        EXPECT_EQ(QApplication::focusWidget(), w->edit(QStringLiteral("KONTO")));
        typing::type(QLatin1String(account)) && typing::tab();
        typing::pressButton(QStringLiteral("&Zatwierdź"), w);
    };
    typeRegister("1", QStringLiteral("Zakupy krajowe"), "z", "202");
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_FALSE(w->editPanel()->isVisible());

    // A cash register the same way, from the list with a row.
    QTest::keyClick(w->grid()->view(), Qt::Key_Insert);
    typeRegister("2", QStringLiteral("Kasa"), "k", "100");
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));
    EXPECT_TRUE(w.isNull());

    // Stored, and shown again when the list is opened anew.
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ || '|' || COALESCE(NAZWA, '?') || '|' || COALESCE(TYP, '?') || "
                                  "'|' || COALESCE(KONTO, '?') FROM REJESTRY "
                                  "ORDER BY REJ")),
              (QStringList{"1|Zakupy krajowe|Z|202", "2|Kasa|K|100"}));
    ASSERT_TRUE(road_->choose(kRegisters));
    w = road_->open<masterdata::TfmWykazRejestrow>("TfmWykazRejestrow");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->list().recordCount(), 2);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));

    // The register chooser of each kind offers the new register.
    for (const auto& [kind, name] : {std::pair{"Z", "Zakupy krajowe"}, std::pair{"K", "Kasa"}}) {
        core::g().RegisterKind = QLatin1String(kind);
        ui::TfmWyborZlisty chooser(QString{});
        ASSERT_TRUE(chooser.Fill()) << kind;
        ASSERT_EQ(chooser.ListBox1()->count(), 1) << kind;
        EXPECT_TRUE(chooser.ListBox1()->item(0)->text().contains(QLatin1String(name))) << kind;
    }
}

TEST_F(NewDatabase, AnAccountTypedInTheChartWindowPassesTheAccountCheck) {
    const QString chart = QStringLiteral("KONTA") + QString::number(year_);
    EXPECT_EQ(rows(QStringLiteral("SELECT KONTO FROM ") + chart), QStringList{});
    ASSERT_TRUE(road_->choose(kChart));
    QPointer<masterdata::TfmPlanKont> w = road_->open<masterdata::TfmPlanKont>("TfmPlanKont");
    ASSERT_NE(w, nullptr);

    // Insert in the empty chart opens the account window on the number.
    ui().answerModal([](QDialog& d) {
        auto& edit = static_cast<masterdata::TfmEdycjaKonta&>(d);
        typing::activate(&d);
        EXPECT_EQ(QApplication::focusWidget(), edit.edit(QStringLiteral("KONTO")));
        typing::type(QStringLiteral("202-01"), &d) && typing::tab(&d);
        typing::type(QStringLiteral("Dostawcy krajowi"), &d) && typing::tab(&d);
        EXPECT_EQ(edit.edit(QStringLiteral("NAZWA"))->text(), QStringLiteral("DOSTAWCY KRAJOWI"));
        typing::click(edit.radio(QStringLiteral("RO_KONTA"))->button(2)); // ROZRACHUNKOWE
        typing::pressButton(QStringLiteral("Zatwierdz"), &d);
        return d.result();
    });
    QTest::keyClick(w->grid()->view(), Qt::Key_Insert);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(w->chart().chart().recordCount(), 1);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));
    EXPECT_TRUE(w.isNull());

    EXPECT_EQ(
        rows(QStringLiteral("SELECT KONTO || '|' || NAZWA || '|' || TYP || '|' || RO_KONTA FROM ") + chart),
        QStringList{"202-01|DOSTAWCY KRAJOWI|A|R"});
    ASSERT_TRUE(road_->choose(kChart));
    w = road_->open<masterdata::TfmPlanKont>("TfmPlanKont");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->chart().chart().recordCount(), 1);
    EXPECT_EQ(w->chart().chart().value(QStringLiteral("KONTO")).toString().trimmed(),
              QStringLiteral("202-01"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));

    // The account check takes it without a question.
    ui().clear();
    EXPECT_EQ(masterdata::CheckAccount(QStringLiteral("202-01")), QStringLiteral("202-01"));
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
}

} // namespace
} // namespace mdtest
