// The archive window as an operator drives it: the menu row opens it with
// the year before the active month's, the run starts by its button after the
// question, and only an administrator sees the return.

#include "core/globals/Globals.h"
#include "payments/windows/fFaDoArch.h"
#include "platform/widgets/Edits.h"
#include "tests/payments/PaymentsFixture.h"
#include "tests/support/typing/MenuRoad.h"
#include "tests/support/typing/Typing.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace paymentstest {
namespace {

using payments::TfmFaDoArch;

// Drives one archive run through the menu, the window's buttons and the scripted answers, then
// reads the ZAPLATY table to see which items were marked. The test opens the window twice, first
// with the administrator's view and then as an ordinary operator, and the first window must be
// gone before the second is opened. The window is reached through its static instance, which the
// teardown also uses.
class ArchiveWindow : public PaymentsTest {
protected:
    void TearDown() override {
        // The test ends with its second window still open, so it is deleted here before the
        // fixture's own teardown. Deleting a null instance does nothing.
        delete TfmFaDoArch::instance();
        PaymentsTest::TearDown();
    }
};

TEST_F(ArchiveWindow, RunsFromTheMenuForTheYearBefore) {
    contractor(1, QStringLiteral("Alfa"));
    const QDate lastYear(year() - 1, 6, 1);
    item(1, 2, QStringLiteral("FV/STARA"), lastYear, "10.00", "10.00");
    item(1, 2, QStringLiteral("FV/NOWA"), d(2, 1), "10.00", "10.00");
    testsupport::MenuRoad road(dm(), QStringLiteral("03") + QString::number(year()));
    ASSERT_TRUE(road.choose({QStringLiteral("W&INDYKACJE"), QStringLiteral("Archiwowanie faktur")}));
    TfmFaDoArch* w = TfmFaDoArch::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ARCHIWOWANIE FAKTUR"));
    EXPECT_EQ(w->findChild<widgets::DateEdit*>(QStringLiteral("DateEdit1"))->date(), QDate(year() - 1, 1, 1));
    EXPECT_EQ(w->findChild<widgets::DateEdit*>(QStringLiteral("DateEdit2"))->date(),
              QDate(year() - 1, 12, 31));
    EXPECT_TRUE(typing::buttonOf(QStringLiteral("Powrót faktur z archiwum"), w)->isVisible());

    ui().clear();
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Rozpocznij archiwowanie faktur"), w));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Faktury przeniesione do archiwum")});
    // FV/STARA, dated 1 June of the year before, lies within the two dates. The next count of 1
    // over the whole table shows that FV/NOWA, from February of the active year, was not marked.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE WSK_ARCH=9 AND NUMFAK='FV/STARA'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE WSK_ARCH=9")), 1);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));
    // Closing leaves the deletion as a posted event, and no event loop runs here to deliver it, so
    // it is sent by hand before the instance is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfmFaDoArch::instance(), nullptr);

    // An ordinary operator does not see the return.
    core::g().IsAdministrator = false;
    TfmFaDoArch::pokaz();
    ASSERT_NE(TfmFaDoArch::instance(), nullptr);
    auto* back = TfmFaDoArch::instance()->findChild<QAbstractButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isVisible());
}

} // namespace
} // namespace paymentstest
