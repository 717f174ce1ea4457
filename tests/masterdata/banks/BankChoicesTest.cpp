// The bank choices shared by invoices and transfers: the firm's own bank
// (asked when the contractor has none or the firm always asks) and one of the
// contractor's bank accounts.
#include "masterdata/windows/BankChoices.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/support/masterdata/MasterDataFixture.h"

#include <QListWidget>

namespace mdtest {
namespace {

// Checks the two questions about banks: which of the firm's own banks to use, and which account of
// a contractor. The own bank is chosen by moving the cursor of the shared IBTblNaszBank set, so
// the tests place that cursor first and read it afterwards; the contractor's account comes back
// through a string argument. Scripts queued with answerModal play the user. SetUp provides two own
// banks and three contractors, and the third never gets an account.
class BankChoices : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        for (int nr : {1, 2})
            exec(QStringLiteral(
                     "INSERT INTO NASZBANK(NR, NAZWA, KONTO, NR_BANK) VALUES(:NR, :NAZWA, :KONTO, '1020')"),
                 {{QStringLiteral("NR"), nr},
                  {QStringLiteral("NAZWA"), QStringLiteral("Bank %1").arg(nr)},
                  {QStringLiteral("KONTO"), QString(26, QChar(u'0' + nr))}});
        md().Open(QStringLiteral("IBTblNaszBank"));
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski"));
        addContractor(2, QStringLiteral("NOWAK"), QStringLiteral("Nowak"));
        addContractor(3, QStringLiteral("PUSTY"), QStringLiteral("Bez kont"));
    }
    void exec(const QString& sql, const fb::Params& params = {}) {
        fb::execute(dm().IBDatabaseZORV(), sql, params);
    }
    data::DataSet& banks() { return md().dataset(QStringLiteral("IBTblNaszBank")); }
    void alwaysAsk(bool on) {
        core::ParamStore().WriteGlobalValue(QStringLiteral("CzyPytacOBank"), QStringLiteral("SPRZEDAZ"), on,
                                            core::KindBoolean);
    }
};

// Each case states whether the window must appear. seen stays empty unless the script has run, so
// it also proves that a contractor with a bank is not asked about when the firm does not always
// ask.
TEST_F(BankChoices, TheOwnBankIsAskedWhenTheContractorHasNoneOrTheFirmAlwaysAsks) {
    const struct {
        bool always;
        int ownBank;
        bool asked;
    } cases[] = {{false, 0, true}, {false, 2, false}, {true, 2, true}};
    for (const auto& c : cases) {
        alwaysAsk(c.always);
        // A marker value: the function sets FormCommand to NASZBANK for the time of the window and
        // must put the old value back.
        core::g().FormCommand = QStringLiteral("BEFORE");
        banks().first();
        QStringList seen;
        ui().clear();
        if (c.asked)
            ui().answerModal([&](QDialog& d) {
                // Recorded while the window is open, since the command and the hidden NR_BANK
                // column are both restored afterwards; the "0" stands for not visible.
                seen << d.windowTitle() << core::g().FormCommand
                     << QString::number(banks().findField(QStringLiteral("NR_BANK"))->visible);
                // Record numbers start at 0, so this goes to the second bank, NR 2.
                banks().moveTo(1);
                return int(QDialog::Accepted);
            });
        masterdata::ChooseOwnBank(c.ownBank);
        EXPECT_EQ(seen, c.asked ? (QStringList{"Wybór banku", "NASZBANK", "0"}) : QStringList{}) << c.ownBank;
        EXPECT_EQ(banks().value(QStringLiteral("NR")).toInt(), c.asked ? 2 : 1);
        EXPECT_EQ(core::g().FormCommand, QStringLiteral("BEFORE"));
        EXPECT_TRUE(banks().findField(QStringLiteral("NR_BANK"))->visible);
    }
    // Without a choice the first bank stays.
    alwaysAsk(false);
    // Starts on the second bank, so that ending on NR 1 shows that a cancel moves the cursor to
    // the first one.
    banks().moveTo(1);
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    masterdata::ChooseOwnBank(0);
    EXPECT_EQ(banks().value(QStringLiteral("NR")).toInt(), 1);
}

// Covers none, one and several accounts. Contractor 1 has the same number in both tables, and it
// must count as one account, taken without asking.
TEST_F(BankChoices, TheContractorsAccountIsReportedTakenOrChosen) {
    exec(QStringLiteral("INSERT INTO BENEF(KOD, KONTO) VALUES(1, '11 1111')"));
    exec(QStringLiteral("INSERT INTO BENEF_KD(KOD, KONTO, PRIORYTET) VALUES(1, '11 1111', 5)"));
    exec(QStringLiteral("INSERT INTO BENEF(KOD, KONTO) VALUES(2, '22')"));
    exec(QStringLiteral("INSERT INTO BENEF_KD(KOD, KONTO, PRIORYTET) VALUES(2, '33', 1)"));
    exec(QStringLiteral("INSERT INTO BENEF_KD(KOD, KONTO, PRIORYTET) VALUES(2, '44', 7)"));

    // Starts with an old value to show that it is cleared when the contractor has no account.
    QString account = QStringLiteral("stare");
    masterdata::ChooseContractorBankAccount(3, account);
    EXPECT_EQ(account, QString());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Kontrahent nie ma przypisanych kont bankowych")});

    ui().clear();
    masterdata::ChooseContractorBankAccount(1, account);
    EXPECT_EQ(account, QStringLiteral("11 1111"));
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("Kontrahent ma tylko jedno konto bankowe:11 1111")});

    ui().clear();
    QStringList offered;
    QString caption;
    ui().answerModal([&](QDialog& d) {
        caption = d.windowTitle();
        auto* list = d.findChild<QListWidget*>(QStringLiteral("Lista"));
        for (int i = 0; list && i < list->count(); ++i)
            offered << list->item(i)->text();
        // Row 2 is the third entry. The account from BENEF comes first and the others follow by
        // falling PRIORYTET, 44 with 7 before 33 with 1, so this picks 33.
        if (list) list->setCurrentRow(2);
        return int(QDialog::Accepted);
    });
    masterdata::ChooseContractorBankAccount(2, account);
    EXPECT_EQ(caption, QStringLiteral("Które konto bankowe wybierasz ?"));
    EXPECT_EQ(offered, (QStringList{"22", "44", "33"}));
    EXPECT_EQ(account, QStringLiteral("33"));
    EXPECT_TRUE(ui().messages().isEmpty());
}

} // namespace
} // namespace mdtest
