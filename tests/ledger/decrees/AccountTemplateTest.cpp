// Completing account templates that hold X, Y, Z or XX: the split, the
// account built back, and the dialog's keys and results.
#include "ledger/AccountTemplate.h"
#include "core/globals/Globals.h"
#include "ledger/windows/fXY.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace ledgertest {
namespace {

class AccountTemplate : public ::testing::Test {
protected:
    void SetUp() override { testsupport::resetGlobals(); }
    void TearDown() override { testsupport::resetGlobals(); }
};

TEST_F(AccountTemplate, FieldsTypedIntoTheTemplate) {
    struct Case {
        const char* tmpl;
        const char *x, *y, *z;
        const char* account;
    };
    const std::vector<Case> cases = {
        {"201-X-Y", "3", "7", "", "201-3-7"},
        {"202-XX-15", "12", "", "", "202-12-15"},
        {"X-Y-Z", "1", "2", "3", "1-2-3"},
        {"20X0Y", "1", "5", "", "201-5"},
        // A single X without Y: the rest follows the X as it stands.
        {"401-X1", "7", "", "", "401-71"},
        // Without an X the fifth character is the X part.
        {"4011-Y", "", "9", "", "4011--9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        ledger::XYParts p = ledger::SplitAccountTemplate(QString::fromLatin1(c.tmpl));
        if (*c.x) p.x = QString::fromLatin1(c.x);
        if (*c.y) p.y = QString::fromLatin1(c.y);
        if (*c.z) p.z = QString::fromLatin1(c.z);
        EXPECT_EQ(ledger::BuildAccount(p), QString::fromLatin1(c.account));
    }
}

TEST_F(AccountTemplate, TheDialogAnswersThroughTheGlobals) {
    struct Case {
        const char* tmpl;
        const char* keys; // one character per field, each followed by Enter
        const char* account;
        const char* pickResult;
    };
    const std::vector<Case> cases = {
        {"201-X-Y", "37", "201-3-7", "7"},
        {"202-XX-15", "12", "202-12-15", ""},
        {"X-Y-Z", "123", "1-2-3", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        core::g().ChosenAccount = QString::fromLatin1(c.tmpl);
        core::g().XYDialogTop = 400;
        core::g().PickResult = QStringLiteral("Y");
        ledger::TfmXY d;
        d.show();
        const QString keys = QString::fromLatin1(c.keys);
        if (d.edX()->maxLength() == 2) {
            // The two-character X is typed whole, then Enter.
            d.edX()->setText(keys);
            QTest::keyClick(d.edX(), Qt::Key_Return);
        } else {
            // X, then Y, then Z: Enter in each moves on, the last one closes.
            QLineEdit* fields[] = {d.edX(), d.edY(), d.edZ()};
            for (int i = 0; i < keys.size(); ++i) {
                fields[i]->setText(keys.at(i));
                QTest::keyClick(fields[i], Qt::Key_Return);
            }
        }
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(core::g().ChosenAccount, QString::fromLatin1(c.account));
        EXPECT_EQ(core::g().PickResult, QString::fromLatin1(c.pickResult));
        EXPECT_EQ(core::g().XYDialogTop, 0);
    }
}

TEST_F(AccountTemplate, ClosingWithoutEnterKeepsThePlaceholders) {
    core::g().ChosenAccount = QStringLiteral("201-X-Y");
    core::g().PickResult = QStringLiteral("Y");
    ledger::TfmXY d;
    d.show();
    d.reject();
    EXPECT_EQ(core::g().ChosenAccount, QStringLiteral("201-X-Y"));
    EXPECT_EQ(core::g().PickResult, QStringLiteral("Y"));
}

} // namespace
} // namespace ledgertest
