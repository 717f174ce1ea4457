// The debtors list window offscreen: what it keeps per login, the tax-number
// search, the reminder templates and mails, the factoring file, the chart of
// both sides and the menu row.
#include "tests/receivables/debtors/DebtorsListFixture.h"

#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/dFBKartoteki.h"
#include "net/Curl.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "receivables/contractor/ContractorBalance.h"
#include "receivables/windows/fListaDluznikow.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/export/XlsxReader.h"
#include "tests/support/net/LocalServers.h"
#include "ui/charts/fGrafika1.h"
#include "ui/fNewWybZlisty.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using receivables::TfmListaDluznikow;

namespace debtorstest {
namespace {

using Kind = core::ScriptedInteraction::Kind;

// Drives the debtors list window through its own widgets against a test database and checks the
// rows, globals, mails and files that result. SetUp adds the standard rows and the contractor data
// module, open() shows the single window instance, and the tests click or type and then read its
// data set. Questions and dialogs are answered from a queue, so a reply has to be queued before
// the action that asks for it. The window keeps its choices under core::g().UserLogin and
// exchanges values with other windows through core::g(), which is why tests set and inspect those
// globals.
class DebtorsWindow : public DebtorsListTest {
protected:
    void SetUp() override {
        DebtorsListTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so this check keeps
        // the rest from running on a half-built fixture.
        if (HasFatalFailure()) return;
        standardRows();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        // The window code reaches the module through this global pointer, while md_ keeps the
        // ownership.
        masterdata::setDmFBKartoteki(md_.get());
    }
    void TearDown() override {
        // The window goes before the data module it may use. If the test has already closed it,
        // instance() is null and the delete does nothing.
        delete TfmListaDluznikow::instance();
        // Cleared before md_ is destroyed, so the global does not point to a dead object in
        // between.
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        if (ui::TfmGrafika1* c = ui::TfmGrafika1::instance()) {
            c->close();
            // No event loop runs between tests, so a deletion posted by close() is carried out
            // here by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Drops the certificate the mail test registers, so that later tests do not inherit it.
        net::SetTrustedCertificates({});
        DebtorsListTest::TearDown();
    }
    // The returned reference is good until closeWindow() or TearDown destroys the window.
    TfmListaDluznikow& open() {
        TfmListaDluznikow::Pokaz();
        TfmListaDluznikow* w = TfmListaDluznikow::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Closes the window as the operator does; it is gone afterwards.
    static void closeWindow(TfmListaDluznikow& w) {
        w.close();
        // close() leaves the deletion as a posted event; without sending it the old instance would
        // still exist and the next open() could meet it. The caller's reference is dead after this
        // line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TfmListaDluznikow::instance(), nullptr);
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
    QStringList kody(TfmListaDluznikow& w) { return rowsOf(w.list().dataSet(), {"KOD"}); }
    // click() emits the signals of a real click, which setChecked() would not do in full.
    static void click(QButtonGroup* g, int id) { g->button(id)->click(); }
    // setText() alone does not emit returnPressed, so the signal is sent explicitly to start what
    // Enter starts.
    static void enter(QLineEdit* e, const QString& text) {
        e->setText(text);
        emit e->returnPressed();
    }
};

TEST_F(DebtorsWindow, ClosingAndReopeningKeepsTheChoices) {
    TfmListaDluznikow& w = open();
    // Defaults for a login with nothing stored: "Zakup", "Saldo<>0", "Wszystkie".
    EXPECT_EQ(w.RG1()->checkedId(), 0);
    EXPECT_TRUE(w.cbSaldo0()->isChecked());
    EXPECT_EQ(w.rgPlat()->checkedId(), 0);
    // isVisibleTo() tells whether the field would show along with the window, whatever the state
    // of the window itself.
    EXPECT_FALSE(w.dTermin()->isVisibleTo(&w));
    EXPECT_EQ(kody(w), QStringList{"3"});
    click(w.RG1(), 2);
    EXPECT_EQ(kody(w), (QStringList{"1", "2", "3", "4", "12000"}));
    w.cbSaldo0()->click();
    // The box writes its condition into edWarunek, so the same text has to be there again after
    // reopening.
    w.cbAktywni()->click();
    EXPECT_EQ(w.edWarunek()->text(), QStringLiteral("kod in (select kod from kartod where nieaktywny=0)"));
    click(w.rgPlat(), 1);
    EXPECT_TRUE(w.dTermin()->isVisibleTo(&w));
    closeWindow(w);

    TfmListaDluznikow& again = open();
    EXPECT_EQ(again.RG1()->checkedId(), 2);
    EXPECT_FALSE(again.cbSaldo0()->isChecked());
    EXPECT_TRUE(again.cbAktywni()->isChecked());
    EXPECT_EQ(again.edWarunek()->text(),
              QStringLiteral("kod in (select kod from kartod where nieaktywny=0)"));
    EXPECT_EQ(again.rgPlat()->checkedId(), 1);
    EXPECT_TRUE(again.dTermin()->isVisibleTo(&again));
    EXPECT_EQ(again.dTermin()->date(), QDate::currentDate());
    // Another login keeps its own.
    closeWindow(again);
    // The login changes while no window is open, so the choices made under the first login cannot
    // end up under OLA.
    core::g().UserLogin = QStringLiteral("OLA");
    TfmListaDluznikow& other = open();
    EXPECT_EQ(other.RG1()->checkedId(), 0);
    EXPECT_TRUE(other.cbSaldo0()->isChecked());
}

TEST_F(DebtorsWindow, SearchFieldAndThreshold) {
    TfmListaDluznikow& w = open();
    click(w.RG1(), 1);
    // Digits alone are taken as a contractor code, other text as a name, in which case does not
    // matter: "alfa" finds ALFA.
    enter(w.EKontr(), QStringLiteral("2"));
    EXPECT_EQ(kody(w), QStringList{"2"});
    enter(w.EKontr(), QStringLiteral("alfa"));
    EXPECT_EQ(kody(w), QStringList{"1"});
    // Digits with a dash: the tax-number search without the dash; its choice replaces the text.
    QString asked, command;
    // The reply runs when the search dialog would open. The globals are copied there because the
    // window clears them once the search is over. Setting PickedCode stands for the operator
    // choosing contractor 4.
    ui().answerModal([&](QDialog&) {
        asked = core::g().SharedText;
        command = core::g().FormCommand;
        core::g().PickedCode = 4;
        return int(QDialog::Accepted);
    });
    enter(w.EKontr(), QStringLiteral("111-222"));
    EXPECT_EQ(asked, QStringLiteral("111222"));
    EXPECT_EQ(command, QStringLiteral("SZUKNIP"));
    // The picked code takes the place of the typed number and is then searched as a code, which
    // leaves contractor 4 in the list.
    EXPECT_EQ(w.EKontr()->text(), QStringLiteral("4"));
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
    EXPECT_EQ(core::g().PickedCode, 0);
    EXPECT_EQ(kody(w), QStringList{"4"});

    // "Saldo>??" asks for the threshold: at least 1000.
    enter(w.EKontr(), QString());
    // Queued before the click, because the box asks for the amount while the click is being
    // handled.
    ui().answerInput(QStringLiteral("1000"));
    w.cbSaldo1()->click();
    EXPECT_EQ(ui().texts(Kind::Input).size(), 1);
    // Contractor 4 was listed on this side a moment ago and now falls below the threshold.
    EXPECT_EQ(kody(w), (QStringList{"1", "2", "12000"}));
}

TEST_F(DebtorsWindow, TemplateChoosesSideAndDate) {
    fb::Database& db = dm().IBDatabaseZORV();
    using receivables::debtors::ReminderTemplate;
    // The two templates differ in side and offset, so applying one after the other shows that both
    // values really change.
    ASSERT_TRUE(receivables::debtors::SaveTemplate(db, 49,
                                                   ReminderTemplate{QStringLiteral("Należności"),
                                                                    QStringLiteral("H"),
                                                                    QStringLiteral("F"),
                                                                    QStringLiteral("+5"),
                                                                    QStringLiteral("S"),
                                                                    QStringLiteral("+7"),
                                                                    {}}));
    ASSERT_TRUE(receivables::debtors::SaveTemplate(db, 48,
                                                   ReminderTemplate{QStringLiteral("Zobowiązania"),
                                                                    QStringLiteral("H2"),
                                                                    QStringLiteral("F2"),
                                                                    QStringLiteral("-2"),
                                                                    QStringLiteral("Z"),
                                                                    QStringLiteral("0"),
                                                                    {}}));
    TfmListaDluznikow& w = open();
    // The template list is shown in this payment mode.
    click(w.rgPlat(), 2);
    ASSERT_TRUE(w.cbWezwania()->isVisibleTo(&w));
    EXPECT_EQ(w.cbWezwania()->count(), 2);
    w.cbWezwania()->setCurrentText(QStringLiteral("Zobowiązania"));
    // A selection made from code does not emit activated() as an operator's choice does, so the
    // template is applied by an explicit call.
    w.ApplyTemplate();
    // Side "Z" of the template selects button 0 and side "S" button 1. The first offset moves the
    // date from today: "-2" gives the day before yesterday.
    EXPECT_EQ(w.RG1()->checkedId(), 0);
    EXPECT_EQ(w.lastTemplate(), 48);
    EXPECT_EQ(w.dTermin()->date(), QDate::currentDate().addDays(-2));
    EXPECT_EQ(w.Memo3()->toPlainText(), QStringLiteral("H2"));
    w.cbWezwania()->setCurrentText(QStringLiteral("Należności"));
    w.ApplyTemplate();
    EXPECT_EQ(w.RG1()->checkedId(), 1);
    EXPECT_EQ(w.eTermin()->text(), QStringLiteral("+5"));

    // Saving under a new title takes the highest free slot, under an existing one overwrites it.
    w.Edit1()->setText(QStringLiteral("Trzecie"));
    w.Memo3()->setPlainText(QStringLiteral("H3"));
    w.SaveTemplateClick();
    // Slots 49 and 48 are taken, so the new title gets 47.
    EXPECT_EQ(w.templateSlots().NumberOf(QStringLiteral("Trzecie")), 47);
    EXPECT_EQ(w.lastTemplate(), 47);
    w.Edit1()->setText(QStringLiteral("Zobowiązania"));
    w.Memo3()->setPlainText(QStringLiteral("H2 nowy"));
    // The form still holds the side "S" of the template applied last. Without this line template
    // 48 would be saved with that side, and the check of RG1 after reopening would fail.
    w.cbZS()->setText(QStringLiteral("Z"));
    w.SaveTemplateClick();
    EXPECT_EQ(w.templateSlots().NumberOf(QStringLiteral("Zobowiązania")), 48);
    EXPECT_EQ(receivables::debtors::ReadTemplate(db, 48).header, QStringLiteral("H2 nowy"));
    // Overwriting slot 48 used up no slot: 49, 48 and 47 are taken, and 46 is next.
    EXPECT_EQ(w.templateSlots().FreeSlot(), 46);
    // The last template is kept per login and chosen again by its title.
    closeWindow(w);
    TfmListaDluznikow& again = open();
    EXPECT_EQ(again.cbWezwania()->currentText(), QStringLiteral("Zobowiązania"));
    // RG1 was last seen at 1; the 0 here agrees with side "Z" of the reselected template.
    EXPECT_EQ(again.RG1()->checkedId(), 0);
}

TEST_F(DebtorsWindow, RemindersArriveAtTheServer) {
    // The local server presents a test certificate, which the client has to accept before a TLS
    // connection can succeed.
    net::SetTrustedCertificates(nettest::testCertificate());
    QTemporaryDir inbox;
    nettest::LocalServer server(QStringLiteral("smtp_server.py"), inbox.path(), QStringLiteral("biuro"),
                                QStringLiteral("Tajne#77"));
    // The port is chosen at run time and goes into the settings below, so there is no point in
    // going on without one.
    ASSERT_NE(server.port(), 0);
    core::IniFile& ini = core::ParamStore().Ini();
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("TLS"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("SerwerSMTP"), QStringLiteral("127.0.0.1"));
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("PortSMTP"), QString::number(server.port()));
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("KontoSMTP"), QStringLiteral("biuro"));
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("HasloSMTP"), QStringLiteral("Tajne#77"));
    // The way of sending is stored under the login, unlike the server settings, which go into the
    // ini file.
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("SposobEMAIL"),
                                          QStringLiteral("E_MAIL"), 2, core::KindInteger);
    exec(QStringLiteral("UPDATE KARTOD SET EMAIL='beta@firma.pl' WHERE KOD=2"));
    // Due before FS/1, so it comes first in the body, and with its value of 1000.00 although
    // 600.00 is paid.
    item(1, 2, QStringLiteral("FS/7"), d(1, 5), d(2, 5), "1000.00", "600.00");
    core::formatSettings() = core::FormatSettings{};

    TfmListaDluznikow& w = open();
    click(w.RG1(), 1);
    w.Edit1()->setText(QStringLiteral("Przypomnienie o płatności"));
    w.Memo3()->setPlainText(QStringLiteral("Szanowni Państwo,\nprzypominamy:"));
    w.Memo4()->setPlainText(QStringLiteral("Z poważaniem\nDział windykacji"));
    // The list asks for what falls due by the 21st; the reminders take what is due by the 14th.
    w.eTermin()->setText(QStringLiteral("+7"));
    click(w.rgPlat(), 1);
    w.dTermin()->setDate(d(3, 14));
    // SendOne takes the current row, so contractor 1 has to be selected first.
    ASSERT_TRUE(w.list().LocateCode(1));
    w.SendOne();
    const QString dmy = QStringLiteral("dd.MM.yyyy");
    // The two-argument arg() fills both dates in one pass.
    const QString first =
        QStringLiteral("Szanowni Państwo,\nprzypominamy:\n      FS/7 na kwotę  1 000.00 zł z terminem "
                       "płatności do dnia %1\n      FS/1 na kwotę  5 000.01 zł z terminem płatności do dnia "
                       "%2\n\nZ poważaniem\nDział windykacji")
            .arg(d(2, 5).toString(dmy), d(3, 14).toString(dmy));
    // Both contractors with an address: the second has nothing due by the 14th.
    enter(w.EKontr(), QString());
    w.edWarunek()->setText(QStringLiteral("kod in (1, 2)"));
    emit w.edWarunek()->returnPressed();
    // Stops here if the condition gives other rows, since SendAll would then mail the wrong
    // contractors.
    ASSERT_EQ(kody(w), (QStringList{"1", "2"}));
    w.SendAll();
    EXPECT_EQ(ui().messages(), QStringList{});
    const QString second =
        QStringLiteral("Szanowni Państwo,\nprzypominamy:\n\nZ poważaniem\nDział windykacji");
    // The first message comes from SendOne and the other two from SendAll in list order.
    // Contractor 2 is in the list because of the seven extra days and still gets a mail, with the
    // header and footer alone.
    const QStringList bodies{first, first, second};
    const QStringList recipients{"alfa@firma.pl", "alfa@firma.pl", "beta@firma.pl"};
    for (int i = 0; i < 3; ++i) {
        const QString base = inbox.path() + QStringLiteral("/msg-%1").arg(i + 1);
        const nettest::ReadMessage m = nettest::readMessage(base + QStringLiteral(".eml"));
        EXPECT_EQ(m.subject, QStringLiteral("Przypomnienie o płatności")) << i;
        // Mail lines end in CR LF, so they are brought to plain line feeds before the comparison.
        EXPECT_EQ(m.body.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), bodies[i]) << i;
        EXPECT_TRUE(m.attachmentNames.isEmpty());
        EXPECT_TRUE(nettest::fileBytes(base + QStringLiteral(".json")).contains(recipients[i].toUtf8())) << i;
    }
    // Three messages are the whole output: one from SendOne and two from SendAll.
    EXPECT_FALSE(QFile::exists(inbox.path() + QStringLiteral("/msg-4.eml")));
}

TEST_F(DebtorsWindow, FactoringFileHoldsTheMarkedPackages) {
    // Set before the window opens, since the menu action depends on this option.
    core::setProfileOption(QStringLiteral("OffersFactoringFile"), true);
    item(1, 2, QStringLiteral("FS/8"), d(3, 3), d(3, 17), "250.00");
    item(1, 2, QStringLiteral("FS/9"), d(3, 4), d(3, 18), "99.00");
    TfmListaDluznikow& w = open();
    EXPECT_TRUE(w.action(QStringLiteral("Plik do faktoringu"))->isVisible());
    click(w.RG1(), 1);
    ASSERT_TRUE(w.list().LocateCode(1));
    const QString target = folder() + QStringLiteral("faktoring");
    QString offered, listKey;
    // The replies are queued in the order they are used: the question, the package list, the
    // export window, and the question about opening the file.
    ui().answer(core::Answer::Yes);
    ui().answerModal([&](QDialog& d) {
        auto& list = static_cast<ui::TfmNewWybZlisty&>(d);
        data::DataSet& ds = *list.DBGrid11()->dataSet();
        // Marks the packages except FS/9, which must therefore be missing from the file. The
        // number is trimmed because the field may come padded with blanks.
        for (ds.first(); !ds.eof(); ds.next())
            ds.setMarked(ds.value(QStringLiteral("NR_FAKTURY")).toString().trimmed() != u"FS/9");
        return datatest::press(d, "btnWybierz");
    });
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        offered = x.edPlik()->text();
        listKey = core::g().PickListQuery;
        x.SetFormat(1);
        x.edKat()->setText(target);
        // The export runs inside the reply, while its window still exists; messages are added to
        // the output to explain a failure.
        EXPECT_TRUE(x.Start()) << ui().messages().join(u'|').toStdString();
        return int(QDialog::Accepted);
    });
    ui().answer(core::Answer::No); // not opened in its program
    w.FactoringFile();
    EXPECT_EQ(ui().texts(Kind::Question).first(), QStringLiteral("Utworzyć plik do faktoringu: ALFA SPÓŁKA"));
    EXPECT_EQ(offered, QStringLiteral("FAKTORING_1.XLS"));
    EXPECT_EQ(listKey, QStringLiteral("CSV_FAKTORING"));
    // The wildcard is needed because the chosen format decides the extension, whatever name was
    // offered.
    const QStringList written = QDir(target).entryList({QStringLiteral("FAKTORING_1.*")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const auto book = exporttest::ReadXlsx(target + u'/' + written.first());
    ASSERT_TRUE(book.has_value());
    EXPECT_EQ(book->text(0, 1).toUpper(), QStringLiteral("NR_FAKTURY"));
    EXPECT_EQ(book->text(1, 1), QStringLiteral("FS/1"));
    EXPECT_EQ(book->text(2, 1), QStringLiteral("FS/8"));
    EXPECT_EQ(book->text(1, 0), QStringLiteral("111-222-33-44"));
    EXPECT_EQ(QString::number(book->at(2, 4)->number, 'f', 2), QStringLiteral("250.00"));
    // Row 0 is the header and rows 1 and 2 are the marked packages, so a value in row 3 would mean
    // FS/9 was exported too.
    EXPECT_FALSE(book->at(3, 1).has_value());

    // A target folder through a regular file is reported and leaves no file.
    QFile blocker(folder() + QStringLiteral("plik"));
    // Creates a plain file whose name is then used as if it were a folder, so the export folder
    // cannot be created below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Empties the log, so that the single message counted below belongs to this run.
    ui().clear();
    ui().answer(core::Answer::Yes);
    ui().answerModal([&](QDialog& d) {
        auto& list = static_cast<ui::TfmNewWybZlisty&>(d);
        list.DBGrid11()->dataSet()->markAll();
        return datatest::press(d, "btnWybierz");
    });
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        x.edKat()->setText(blocker.fileName() + QStringLiteral("/faktoring"));
        EXPECT_FALSE(x.Start());
        return int(QDialog::Rejected);
    });
    w.FactoringFile();
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + QStringLiteral("/faktoring")));
    // Nothing marked: no file and no export window.
    ui().clear();
    ui().answer(core::Answer::Yes);
    ui().answerModal([&](QDialog& d) { return datatest::press(d, "btnWybierz"); });
    w.FactoringFile();
    // The two queued replies are used up, and the single modal dialog was the package list: the
    // export window did not open.
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(ui().texts(Kind::Modal).size(), 1);
}

TEST_F(DebtorsWindow, BlockAndChartsFollowTheRowAndTheSide) {
    item(1, 2, QStringLiteral("FS/10"), d(3, 3), d(3, 17), "1.00");
    TfmListaDluznikow& w = open();
    click(w.RG1(), 2);
    ASSERT_TRUE(w.list().LocateCode(1));
    // A holder of both rights.
    ui().answer(core::Answer::Yes);
    w.ToggleBlock();
    EXPECT_EQ(scalar(QStringLiteral("select BLOKADA from KARTOD where KOD=1")).toInt(), 1);
    // Toggling refreshes the data, but the selection has to stay on the same contractor and show
    // the new flag.
    EXPECT_EQ(w.list().dataSet().value(QStringLiteral("KOD")).toInt(), 1);
    EXPECT_EQ(w.list().dataSet().value(QStringLiteral("BLOKADA")).toInt(), 1);
    // "Wszystko" asks for side 3, which no item carries.
    w.ShowDebtorChart(1);
    EXPECT_EQ(core::g().ChartData1.Count, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(core::g().ChartData1.Values[i], 0.0) << i;
    ASSERT_NE(ui::TfmGrafika1::instance(), nullptr);
    click(w.RG1(), 1);
    w.ShowDebtorChart(1);
    // The sum is 11845.01: 1.00 comes from FS/10 added above and the other amounts from the
    // standard rows.
    EXPECT_DOUBLE_EQ(core::g().ChartData1.Values[0], 5000.01 + 1.00 + 344.00 + 5000.00 + 1500.00);
}

TEST_F(DebtorsWindow, RowOpensTheBalanceAndTheConfirmation) {
    // A copy of the shared inputs at the moment a window opens; later calls overwrite them.
    struct Opened {
        QString name;
        int kod, side, request, choice, confirmation;
    };
    std::vector<Opened> opened;
    // Recorders take the place of both windows. The name is captured by value, because the loop
    // variable changes before they run.
    for (const char* name : {"TfmBP1Kontr", "TFpotsald"})
        core::SetMenuWindow(QString::fromLatin1(name), [&opened, name](const QVariantList&) {
            const auto& in = receivables::contractor::balanceInputs();
            opened.push_back({QString::fromLatin1(name), core::g().ChosenContractorCode, in.SettlementSide,
                              in.BalanceCurrencyRequest, in.BalanceCurrencyChoice,
                              in.ConfirmationCurrencyMode});
        });
    // The destructor restores the menu even when an ASSERT leaves the test early. It is declared
    // after opened, so it runs first and removes the recorders while the vector they refer to
    // still exists.
    struct Reset {
        ~Reset() {
            core::ResetMenuWindows();
            receivables::contractor::balanceInputs() = {};
        }
    } reset;
    TfmListaDluznikow& w = open();
    click(w.RG1(), 1);
    click(w.RGWaluta(), 1);
    ASSERT_TRUE(w.list().LocateCode(4));
    core::formatSettings().DecimalSeparator = u',';
    w.OpenInvoices(TfmListaDluznikow::InvoicesBy::Enter);
    EXPECT_EQ(core::formatSettings().DecimalSeparator, u',');
    // Cleared so that values from the first call cannot pass for values set by the double click.
    receivables::contractor::balanceInputs() = {};
    w.OpenInvoices(TfmListaDluznikow::InvoicesBy::DoubleClick);
    w.OpenInvoices(TfmListaDluznikow::InvoicesBy::Button);
    // Opening by Enter left the comma alone; after the double click and the button the separator
    // is a point.
    EXPECT_EQ(core::formatSettings().DecimalSeparator, u'.');
    // A leftover context that ConfirmBalance has to clear.
    core::g().ChoiceContext = QStringLiteral("SPRTABELE");
    w.ConfirmBalance();
    EXPECT_TRUE(core::g().ChoiceContext.isEmpty());
    ASSERT_EQ(opened.size(), 4u);
    // Enter and the button ask the balance for its currency view; a double click hands the choice.
    EXPECT_EQ(opened[0].name, QStringLiteral("TfmBP1Kontr"));
    // Button 1 of RG1 is handed over as side 2, just as button 2 asked for side 3 in the chart
    // test.
    EXPECT_EQ((std::vector<int>{opened[0].kod, opened[0].side, opened[0].request}),
              (std::vector<int>{4, 2, 1}));
    EXPECT_EQ((std::vector<int>{opened[1].kod, opened[1].side, opened[1].request, opened[1].choice}),
              (std::vector<int>{4, 2, 0, 1}));
    EXPECT_EQ(opened[2].request, 1);
    EXPECT_EQ(opened[3].name, QStringLiteral("TFpotsald"));
    EXPECT_EQ(opened[3].kod, 4);
    EXPECT_EQ(opened[3].confirmation, 1);
}

TEST_F(DebtorsWindow, TheMenuRowOpensOneWindow) {
    // The menu looks up rights through this global, which has to be set before the menu is built.
    core::TDM rights(dm());
    core::setDM(&rights);
    {
        core::TfmGlMenu menu;
        menu.show();
        QAction* item = menu.itemAt({"W&INDYKACJE", "Bilans płatniczy kontrahenta"});
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        // Both values are wrong on purpose, so the checks below show that the menu row sets them
        // itself.
        core::g().RegisterKind = QStringLiteral("Z");
        core::g().ChosenContractorCode = 9;
        item->trigger();
        TfmListaDluznikow* first = TfmListaDluznikow::instance();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->windowTitle(), QStringLiteral("Lista dłużników"));
        EXPECT_EQ(core::g().RegisterKind, QStringLiteral("S"));
        EXPECT_EQ(core::g().ChosenContractorCode, 0);
        item->trigger();
        EXPECT_EQ(TfmListaDluznikow::instance(), first);
        // Deleted inside the block, while the menu and the rights object still exist; the
        // destructor has to clear instance().
        delete first;
        EXPECT_EQ(TfmListaDluznikow::instance(), nullptr);
    }
    // Cleared before rights goes out of scope, so that no pointer to it remains.
    core::setDM(nullptr);
}

} // namespace
} // namespace debtorstest
