// Correction of saved transfers: the full dialog with its additional
// transfer and the approval it keeps or withdraws, the archive's own rows,
// and the simple dialog that edits the stored columns in place.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/Edits.h"
#include "tests/support/OpenTransactions.h"
#include "tests/transfers/correction/CorrectionFixture.h"
#include "transfers/data/TransferBrowse.h"
#include "transfers/data/TransferCorrection.h"
#include "transfers/printing/PrintList.h"
#include "transfers/windows/fPoprPrzel.h"
#include "transfers/windows/fPoprawPrzelew.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

namespace correctiontest {

namespace {

using testsupport::amount;
using transfers::TfmPoprawPrzelew;

// Starts each test with contractor 501 and one issued transfer, P24/00001 for 1000.00, approved
// and already exported. Tests go in by one of two roads: through the dialog, by filling its fields
// and clicking the save button, or past it, by reading the transfer, changing a copy of its fields
// and calling the save routine. Both end in reading the tables and the log back.
class FullCorrection : public CorrectionTest {
protected:
    // The base set-up comes first, since the contractor and the transfer are written to the
    // database it prepares. The key is kept because the dialog and the save routine find the
    // transfer by it.
    void SetUp() override {
        CorrectionTest::SetUp();
        contractor(501, QStringLiteral("Hurtownia Łódź"),
                   {{QStringLiteral("NIP"), QStringLiteral("5260250274")}});
        key = transfer(
            0, QStringLiteral("P24/00001"), 110, "1000.00",
            {{QStringLiteral("EXPORT"), 1}, {QStringLiteral("TYTULEM2"), QStringLiteral("i FV/2/2024")}});
    }
    // The transfer with its amount typed and left.
    void typeAmount(TfmPoprawPrzelew& w, const QString& text) {
        w.edKwota()->setText(text);
        // setText() moves no focus, so the handler for leaving the field is called by hand. It is
        // the step that proposes the additional amount, date and title.
        w.AmountLeft();
    }
    // Ordered by key, so the corrected transfer comes first and an additional one, inserted later,
    // second.
    QStringList transfers() {
        return rows(QStringLiteral("SELECT TRIM(NPRZEL),KWOTA,ZATW,KOD,TRIM(NAZWA_1W),TRIM(KONTO_W),"
                                   "TRIM(TYTULEM1),TRIM(TYTULEM2),DATA,DATATRAN,EXPORT,RO_PRZELEWU "
                                   "FROM PRZELEWY ORDER BY KLUCZ"));
    }
    int key = 0;
};

// Lowering 1000.00 to 600.00 proposes the remaining 400.00 with the original issue date and title.
// Saving with the box ticked gives two transfers to the same payee and account, together still
// 1000.00 and both approved. The corrected one keeps EXPORT 1, while the new one starts at 0
// because it has not been exported yet.
TEST_F(FullCorrection, LoweringWithTheAdditionalTransferSplitsTheAmount) {
    TfmPoprawPrzelew w(przelewy(), transfers::IssuedTransfers, key);
    ASSERT_TRUE(w.loaded());
    EXPECT_EQ(w.edKwota()->text(), QStringLiteral("1 000.00"));
    EXPECT_EQ(w.cbBank()->currentText(), QStringLiteral("1 : Bank Własny"));
    EXPECT_TRUE(w.cbExport()->isChecked());
    typeAmount(w, QStringLiteral("600,00"));
    EXPECT_EQ(w.edKwotaDodatkowa()->value(), core::Money::fromCents(40000));
    EXPECT_EQ(w.edDataDodatkowa()->date(), QDate(2024, 5, 10));
    EXPECT_EQ(w.edTytulDodatkowy()->text(), QStringLiteral("Zapłata za fakturę FV/1/2024"));
    w.cbWystawDodatkowy()->setChecked(true);
    w.btnZapamietaj()->click();

    EXPECT_EQ(transfers(),
              (QStringList{"P24/00001|600.00|T|501|Hurtownia Łódź|61109010140000071219812874|"
                           "Zapłata za fakturę FV/1/2024|i FV/2/2024|10.05|14.05|1|1",
                           number(1) + "|400.00|T|501|Hurtownia Łódź|61109010140000071219812874|"
                                       "Zapłata za fakturę FV/1/2024|i FV/2/2024|10.05|14.05|0|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM FADOPRZEL")), QStringList{"0"});
    EXPECT_TRUE(logLines().isEmpty()) << "lowering the amount keeps the approval";
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

// A raised amount leaves no remainder, so leaving the field proposes nothing: the 5,00 typed
// earlier stays and the date stays empty. Going from 1000 to 1200 blanks ZATW and writes one log
// line.
TEST_F(FullCorrection, RaisingTheAmountLeavesTheAdditionalGroupAndWithdrawsTheApproval) {
    TfmPoprawPrzelew w(przelewy(), transfers::IssuedTransfers, key);
    w.edKwotaDodatkowa()->setText(QStringLiteral("5,00"));
    typeAmount(w, QStringLiteral("1200"));
    EXPECT_EQ(w.edKwotaDodatkowa()->text(), QStringLiteral("5,00"));
    EXPECT_FALSE(w.edDataDodatkowa()->date().isValid());
    w.btnZapamietaj()->click();
    // Joined to text by the server, the amount shows the four decimals of its column, where rows()
    // gives a plain KWOTA with two. A null ZATW would make the whole joined value null, so the
    // slash at the end also tells that the approval is blank and not null.
    EXPECT_EQ(column(QStringLiteral("PRZELEWY"), QStringLiteral("KWOTA||'/'||ZATW"), key),
              QStringLiteral("1200.0000/"))
        << "ZATW blank";
    EXPECT_EQ(logLines(), QStringList{"Wycofanie zatwierdzenia przelewu:P24/00001"});
}

TEST_F(FullCorrection, AnAmountThatIsNoNumberIsRefused) {
    TfmPoprawPrzelew w(przelewy(), transfers::IssuedTransfers, key);
    // The dialog is shown so that isVisible() afterwards can tell a refused save from one that
    // closed it.
    w.show();
    // The field's leave handler is not called here, so the refusal has to come from the save
    // itself.
    w.edKwota()->setText(QStringLiteral("12a"));
    w.btnZapamietaj()->click();
    EXPECT_EQ(ui().messages(), QStringList{"Błędna kwota przelewu"});
    EXPECT_TRUE(w.isVisible()) << "the dialog stays open";
    EXPECT_EQ(rows(QStringLiteral("SELECT KWOTA FROM PRZELEWY")), QStringList{"1000.00"});
}

// An account a bank file could not carry: the dialog says why and stays
// open on the account; what was typed there is kept, nothing is stored.
TEST_F(FullCorrection, AnAccountWithOtherCharactersIsRefused) {
    TfmPoprawPrzelew w(przelewy(), transfers::IssuedTransfers, key);
    w.show();
    auto* account = w.findChild<QLineEdit*>(QStringLiteral("edKontoW"));
    ASSERT_TRUE(account);
    account->selectAll();
    // Keys are sent one by one, as an operator types them, and replace the selected account. This
    // goes through the field's own input checks, which setText() would pass by, so the semicolon
    // is known to get as far as the save button.
    QTest::keyClicks(account, QStringLiteral("61109010140000071219812874;99"));
    QTest::mouseClick(w.btnZapamietaj(), Qt::LeftButton);
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                   "Numer rachunku może zawierać tylko litery, cyfry, spacje i znak -")});
    EXPECT_TRUE(w.isVisible()) << "the dialog stays open";
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(KONTO_W) FROM PRZELEWY")),
              QStringList{"61109010140000071219812874"});

    // The save routine refuses it for any other caller too.
    const auto before =
        transfers::ReadTransferForCorrection(dm().IBDatabaseZORV(), transfers::IssuedTransfers, key);
    ASSERT_TRUE(before);
    // The save routine compares the transfer as read with the changed copy, so the fields are
    // copied and the original stays untouched.
    transfers::TransferFields after = before->fields;
    // A line break inside the account would split a line of a bank file. No dialog takes part
    // here, so the false result comes from the routine's own check.
    after.account = QStringLiteral("6110901014\r\n0000071219812874");
    EXPECT_FALSE(transfers::SaveTransferCorrection(zapis(), dm(), przelewy(), *before, after, {}));
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(KONTO_W) FROM PRZELEWY")),
              QStringList{"61109010140000071219812874"});

    // Blanks and dashes are an account's own.
    account->selectAll();
    // The refused text is still in the field, so it is selected again and typed over. The account
    // is stored exactly as typed, with its blanks and dash.
    QTest::keyClicks(account, QStringLiteral("61 1090-1014 0000 0712 1981 2874"));
    QTest::mouseClick(w.btnZapamietaj(), Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(KONTO_W) FROM PRZELEWY")),
              QStringList{"61 1090-1014 0000 0712 1981 2874"});
}

// The transfer's own NIP is emptied, while contractor 501 still has 5260250274. The dialog fills
// the gap from the contractor, and saving without touching the field writes that number into the
// transfer.
TEST_F(FullCorrection, AnEmptyStoredNipShowsAndSavesTheContractors) {
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("UPDATE PRZELEWY SET NIP='' WHERE KLUCZ=:K"),
                {{QStringLiteral("K"), key}});
    TfmPoprawPrzelew w(przelewy(), transfers::IssuedTransfers, key);
    EXPECT_EQ(w.edit(QStringLiteral("NIP"))->text(), QStringLiteral("5260250274"));
    w.btnZapamietaj()->click();
    EXPECT_EQ(column(QStringLiteral("PRZELEWY"), QStringLiteral("TRIM(NIP)"), key),
              QStringLiteral("5260250274"));
}

// Approval gates the bank: another account or payee, or a higher amount, on
// an approved and exported transfer must be approved again; a lower amount
// keeps it.
TEST_F(FullCorrection, ApprovalFollowsWhatTheCorrectionChanged) {
    // One change to the transfer, what ZATW must hold after it, and whether a withdrawal must be
    // logged.
    struct Case {
        const char* name;
        std::function<void(transfers::TransferFields&)> change;
        const char* approval;
        bool logged;
    };
    // The amounts lie one cent to either side of the stored 1000.00: 1000.01 withdraws the
    // approval and 999.99 keeps it. The last case differs from the stored account only in its
    // blanks, so it must count as the same account.
    const Case cases[] = {
        {"another account",
         [](transfers::TransferFields& f) { f.account = QStringLiteral("10 1020 1026 0000 1902 0123 4567"); },
         " ", true},
        {"another payee", [](transfers::TransferFields& f) { f.name1 = QStringLiteral("Inna Firma"); }, " ",
         true},
        {"higher amount", [](transfers::TransferFields& f) { f.amount = core::Money::fromCents(100001); },
         " ", true},
        {"lower amount", [](transfers::TransferFields& f) { f.amount = core::Money::fromCents(99999); }, "T",
         false},
        {"the same account with blanks",
         [](transfers::TransferFields& f) { f.account = QStringLiteral("61 1090 1014 0000 0712 1981 2874"); },
         "T", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same approved row, since the case before has saved its own
        // change and may have withdrawn the approval.
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("UPDATE PRZELEWY SET ZATW='T', KWOTA=1000, KONTO_W=:KONTO, NAZWA_1W=:N WHERE "
                           "KLUCZ=:K"),
            {{QStringLiteral("KONTO"), QStringLiteral("61109010140000071219812874")},
             {QStringLiteral("N"), QStringLiteral("Hurtownia Łódź")},
             {QStringLiteral("K"), key}});
        // The log is emptied so that the count below covers this case alone.
        fb::execute(dm().IBDatabaseZORV(), QStringLiteral("DELETE FROM COROBIL"));
        const auto before = transfers::ReadTransferForCorrection(dm().IBDatabaseZORV(), 1, key);
        ASSERT_TRUE(before);
        transfers::TransferFields after = before->fields;
        c.change(after);
        ASSERT_TRUE(transfers::SaveTransferCorrection(zapis(), dm(), przelewy(), *before, after, {}));
        // The result is "/1" after a withdrawal and "T/1" otherwise. EXPORT stays 1 in every case:
        // a withdrawn approval does not make the transfer count as not exported.
        EXPECT_EQ(column(QStringLiteral("PRZELEWY"), QStringLiteral("ZATW||'/'||EXPORT"), key),
                  QString::fromLatin1(c.approval).trimmed() + QStringLiteral("/1"));
        EXPECT_EQ(logLines().size(), c.logged ? 1 : 0);
    }
}

// An operator without the approval right works under the server's guard: a
// new title is no reason for the correction to withdraw the approval, but the
// server takes it, and the correction logs what the server left and issues
// the part taken off unapproved; the approval window's road approves only
// once his rights grant that window.
TEST_F(FullCorrection, WithoutTheApprovalRightTheServerDecidesAndTheRoadsFollow) {
    // A second connection keeps its own rights while the main one is reopened as JANEK. The grants
    // and the user row have to go through it, the first ones before that login and the last one
    // after it.
    const auto admin = secondConnection();
    fb::execute(*admin, QStringLiteral("GRANT ROLA_SELECT TO JANEK"));
    fb::execute(*admin, QStringLiteral("INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZWISKO, FK) "
                                       "VALUES (GEN_ID(GEN_IDUZ, 1), 0, 'JANEK', 'Kowalski', 1)"));
    core::g().IsAdministrator = false;
    ASSERT_TRUE(dm().OpenDatabase(QString(), dbPath(), QStringLiteral("ROLA_SELECT"), false));
    // Makes sure the server sees the operator and his role; under another login the guard would
    // not be tested.
    ASSERT_EQ(rows(QStringLiteral("SELECT TRIM(CURRENT_USER)||'/'||TRIM(CURRENT_ROLE) FROM RDB$DATABASE")),
              QStringList{"JANEK/ROLA_SELECT"});

    const auto before = transfers::ReadTransferForCorrection(dm().IBDatabaseZORV(), 1, key);
    ASSERT_TRUE(before && before->approved);
    transfers::TransferFields after = before->fields;
    after.title1 = QStringLiteral("Zapłata za FV/1/2024 i FV/9/2024");
    after.amount = core::Money::fromCents(90000);
    // The program's own rule finds no reason to withdraw: the title does not count and 900.00 is
    // below 1000.00. Any approval lost below is therefore the server's doing.
    ASSERT_FALSE(transfers::CorrectionWithdrawsApproval(*before, after));
    transfers::AdditionalTransfer additional;
    additional.issue = true;
    additional.amount = core::Money::fromCents(10000);
    additional.issueDate = after.issueDate;
    additional.executionDate = after.executionDate;
    additional.title1 = after.title1;
    ASSERT_TRUE(transfers::SaveTransferCorrection(zapis(), dm(), przelewy(), *before, after, additional));
    // The 1000.00 is split into 900.00 and 100.00, and neither part is approved. The additional
    // transfer follows the approval that the server left, not the one that was read before the
    // save.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NPRZEL),KWOTA,ZATW FROM PRZELEWY ORDER BY KLUCZ")),
              (QStringList{"P24/00001|900.00|", number(1) + "|100.00|"}));
    EXPECT_EQ(logLines(), QStringList{"Wycofanie zatwierdzenia przelewu:P24/00001"});

    // The refusal comes back as a false result with one message, and ZATW stays blank.
    EXPECT_FALSE(
        transfers::printing::ApproveTransfers(dm().IBDatabaseZORV(), {key}, QStringLiteral("JANEK")));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(
        QStringLiteral("Przelew zatwierdza tylko operator z prawem zatwierdzania przelewów")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(column(QStringLiteral("PRZELEWY"), QStringLiteral("TRIM(ZATW)"), key), QString());

    // The same call succeeds once this right is on record for JANEK, without a new login. The
    // messages are cleared first so that the old refusal is not counted again.
    fb::execute(*admin, QStringLiteral("INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO, "
                                       "CPRAWO) SELECT IDUZ, 2, GEN_ID(GNKL_PRAWA_USER, 1), 'P_7310', 1, '' "
                                       "FROM MYUSERS WHERE LOGUZ = 'JANEK'"));
    ui().clear();
    EXPECT_TRUE(transfers::printing::ApproveTransfers(dm().IBDatabaseZORV(), {key}, QStringLiteral("JANEK")));
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(column(QStringLiteral("PRZELEWY"), QStringLiteral("ZATW"), key), QStringLiteral("T"));

    // Puts the administrator's login back, so that the tear-down does not run with the operator's
    // limited rights.
    core::g().IsAdministrator = true;
    ASSERT_TRUE(dm().OpenDatabase(QString(), dbPath(), QString(), false));
}

// The part taken off an unapproved transfer waits for approval too.
TEST_F(FullCorrection, AnUnapprovedTransferGivesAnUnapprovedAdditionalTransfer) {
    // The same split as with an approved transfer, 900.00 and 100.00, but the approval is blanked
    // beforehand. The new transfer must take that state over and not start as approved.
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("UPDATE PRZELEWY SET ZATW=' '"));
    TfmPoprawPrzelew w(przelewy(), transfers::IssuedTransfers, key);
    typeAmount(w, QStringLiteral("900"));
    w.cbWystawDodatkowy()->setChecked(true);
    w.btnZapamietaj()->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NPRZEL),KWOTA,ZATW FROM PRZELEWY ORDER BY KLUCZ")),
              (QStringList{"P24/00001|900.00|", number(1) + "|100.00|"}));
}

// Lowering from 1000.00 to 700.00 alone would keep the approval, but the new payee withdraws it.
// The 300.00 split off goes to the new payee as well, so it must not inherit the approval given
// for the old one.
TEST_F(FullCorrection, AnotherPayeeWhileLoweringGivesAnUnapprovedAdditionalTransfer) {
    TfmPoprawPrzelew w(przelewy(), transfers::IssuedTransfers, key);
    w.edit(QStringLiteral("NAZWA_1W"))->setText(QStringLiteral("Inna Firma"));
    typeAmount(w, QStringLiteral("700"));
    w.cbWystawDodatkowy()->setChecked(true);
    w.btnZapamietaj()->click();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TRIM(NPRZEL),KWOTA,ZATW,TRIM(NAZWA_1W) FROM PRZELEWY ORDER BY KLUCZ")),
        (QStringList{"P24/00001|700.00||Inna Firma", number(1) + "|300.00||Inna Firma"}));
}

TEST_F(FullCorrection, NothingIsWrittenWhenTheAdditionalTransferFails) {
    // The server refuses the new transfer: neither it nor the correction stays.
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("CREATE EXCEPTION E_TEST_NO_TRANSFER 'no transfer'"));
    // Created after the fixture has inserted its transfer, which this trigger would have refused
    // too. It stops inserts only, so the update of the corrected transfer can go through by
    // itself, and the 1000.00 found afterwards means that it was rolled back together with the
    // failed insert.
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("CREATE TRIGGER T_TEST_NO_TRANSFER FOR PRZELEWY BEFORE INSERT POSITION 99 AS "
                               "BEGIN EXCEPTION E_TEST_NO_TRANSFER; END"));
    TfmPoprawPrzelew w(przelewy(), transfers::IssuedTransfers, key);
    typeAmount(w, QStringLiteral("600"));
    w.cbWystawDodatkowy()->setChecked(true);
    w.btnZapamietaj()->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NPRZEL),KWOTA FROM PRZELEWY")),
              QStringList{"P24/00001|1000.00"});
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("no transfer")));
}

TEST_F(FullCorrection, FromTheArchiveItChangesTheArchivedRowOnly) {
    // The archive holds a row under the same key as an issued transfer.
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO ARCHPRZEL (KLUCZ,NPRZEL,DATA,DATATRAN,KOD,KWOTA,ZATW,NASZBANK,"
                       "NAZWA_1W,KONTO_W,RO_PRZELEWU) SELECT KLUCZ,'P24/00777',DATA,DATATRAN,KOD,250,'T',"
                       "NASZBANK,NAZWA_1W,KONTO_W,1 FROM PRZELEWY WHERE KLUCZ=:K"),
        {{QStringLiteral("K"), key}});
    // The archive's insert trigger draws a key of its own; the row takes the issued one's.
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("UPDATE ARCHPRZEL SET KLUCZ=:K WHERE NPRZEL='P24/00777'"),
                {{QStringLiteral("K"), key}});
    TfmPoprawPrzelew w(przelewy(), transfers::ArchivedTransfers, key);
    ASSERT_TRUE(w.loaded());
    // The amount tells the two rows apart: 250.00 is the archived one, while the issued row under
    // the same key holds 1000.00.
    EXPECT_EQ(w.edKwota()->text(), QStringLiteral("250.00"));
    w.edit(QStringLiteral("TYTULEM1"))->setText(QStringLiteral("Poprawiony"));
    w.btnZapamietaj()->click();
    EXPECT_EQ(column(QStringLiteral("ARCHPRZEL"), QStringLiteral("TRIM(TYTULEM1)||'/'||KWOTA"), key),
              QStringLiteral("Poprawiony/250.0000"));
    EXPECT_EQ(column(QStringLiteral("PRZELEWY"), QStringLiteral("TRIM(TYTULEM1)||'/'||KWOTA"), key),
              QStringLiteral("Zapłata za fakturę FV/1/2024/1000.0000"));
}

// The approval window hands the key over, the export window only through
// EditedLineKey; both open the dialog by name.
TEST_F(FullCorrection, TheOpenerTakesTheKeyFromTheCallerOrTheSharedKey) {
    std::vector<QString> seen;
    for (int i = 0; i < 2; ++i)
        ui().answerModal([&](QDialog& d) {
            seen.push_back(static_cast<TfmPoprawPrzelew&>(d).edKwota()->text());
            return QDialog::Rejected;
        });
    core::OpenMenuWindow(QStringLiteral("TfmPoprawPrzelew"), {key});
    core::g().EditedLineKey = key;
    core::OpenMenuWindow(QStringLiteral("TfmPoprawPrzelew"), {});
    // The key is shared by the whole program, so it is cleared before it can lead a later opening
    // to this transfer.
    core::g().EditedLineKey = 0;
    EXPECT_EQ(seen, (std::vector<QString>{"1 000.00", "1 000.00"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT KWOTA FROM PRZELEWY")), QStringList{"1000.00"})
        << "left without saving";
}

// ---- the simple dialog ----

class InPlaceCorrection : public CorrectionTest {};

// The dialog edits the transfer held by the browse sets, so that set is opened on the key before
// the dialog is built. Typed 12,50 is stored as 12.5000, and TYTULEM1, which was not touched,
// keeps its text.
TEST_F(InPlaceCorrection, TypedValuesAreStoredWithACommaAsThePoint) {
    const int key =
        transfer(0, QStringLiteral("P24/00002"), 110, "10.00", {{QStringLiteral("ZATW"), QString()}});
    // The bank's name on the label comes from this list, so it is opened before the dialog.
    przelewy().OpenOwnBanks(false);
    transfers::BrowseSets sets(dm().IBDatabaseZORV());
    sets.OpenTransfer(transfers::IssuedTransfers, key);
    transfers::TfmPoprPrzel w(sets);
    EXPECT_EQ(w.lblBank()->text(), QStringLiteral("Bank Własny"));
    EXPECT_EQ(w.editor(QStringLiteral("DATA"))->text(), QStringLiteral("10.05.2024"));
    w.editor(QStringLiteral("KWOTA"))->setText(QStringLiteral("12,50"));
    w.editor(QStringLiteral("TYTULEM3"))->setText(QStringLiteral("dopisek"));
    // The number 7 is not in the list of own banks. That empties the label but does not stop the
    // save, which stores the 7.
    w.editor(QStringLiteral("NASZBANK"))->setText(QStringLiteral("7"));
    EXPECT_EQ(w.lblBank()->text(), QString()) << "a bank missing from the list has no name";
    w.cbExport()->setChecked(true);
    w.accept();
    EXPECT_EQ(
        column(QStringLiteral("PRZELEWY"),
               QStringLiteral("KWOTA||'/'||TRIM(TYTULEM3)||'/'||NASZBANK||'/'||EXPORT||'/'||TRIM(TYTULEM1)"),
               key),
        QStringLiteral("12.5000/dopisek/7/1/Zapłata za fakturę FV/1/2024"));
}

// Posting must end the writing transaction and still leave the set open. An open writing
// transaction would keep the changed row locked for other users as long as the window is up, hence
// the count of 0 at the end.
TEST_F(InPlaceCorrection, TheCorrectionIsCommittedWhileTheSetsStayOpenForReading) {
    const auto openWriteTransactions = [this] {
        return testsupport::openWritingTransactions(dm().IBDatabaseZORV());
    };
    const int key =
        transfer(0, QStringLiteral("P24/00002"), 110, "10.00", {{QStringLiteral("ZATW"), QString()}});
    transfers::BrowseSets sets(dm().IBDatabaseZORV());
    sets.OpenTransfer(transfers::IssuedTransfers, key);
    data::DataSet& ds = sets.transfer();
    ds.edit();
    ds.setValue(QStringLiteral("TYTULEM3"), QStringLiteral("dopisek"));
    ASSERT_TRUE(sets.PostTransfer());
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(column(QStringLiteral("PRZELEWY"), QStringLiteral("TRIM(TYTULEM3)"), key),
              QStringLiteral("dopisek"));
    EXPECT_EQ(openWriteTransactions(), 0);
}

// The amount is changed together with the bad account, and it must stay at 10.0000 too: a refused
// account stops the whole row, not just its own column.
TEST_F(InPlaceCorrection, AnAccountWithOtherCharactersIsNotStored) {
    const int key = transfer(0, QStringLiteral("P24/00002"), 110, "10.00");
    transfers::BrowseSets sets(dm().IBDatabaseZORV());
    sets.OpenTransfer(transfers::IssuedTransfers, key);
    transfers::TfmPoprPrzel w(sets);
    w.show();
    QLineEdit* account = w.editor(QStringLiteral("KONTO_W"));
    account->selectAll();
    QTest::keyClicks(account, QStringLiteral("61109010140000071219812874|1"));
    w.editor(QStringLiteral("KWOTA"))->setText(QStringLiteral("12,50"));
    w.accept();
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                   "Numer rachunku może zawierać tylko litery, cyfry, spacje i znak -")});
    EXPECT_EQ(column(QStringLiteral("PRZELEWY"), QStringLiteral("KWOTA||'/'||TRIM(KONTO_W)"), key),
              QStringLiteral("10.0000/61109010140000071219812874"));
}

} // namespace

} // namespace correctiontest
