// A new user's road through the program block on an empty working folder: the
// first start creates the database and ends; the second logs in, prepares the
// database with the structure check and reaches the main window; the third
// reaches it without a check.
#include "app/Startup.h"
#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/windows/fLogowanie.h"
#include "core/windows/fUserLista.h"
#include "tests/support/TestDb.h"
#include "tests/system/ProgramStart.h"

#include "platform/db/Statements.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using core::ScriptedInteraction;
using Kind = ScriptedInteraction::Kind;

const QString kLogin = QStringLiteral("Qarto FK(SQL)");

// Where in the recorded texts the main window was shown, each time it was.
class MainWindowShows : public QObject {
public:
    explicit MainWindowShows(const ScriptedInteraction& ui) : ui_(ui) { qApp->installEventFilter(this); }
    ~MainWindowShows() override { qApp->removeEventFilter(this); }
    std::vector<size_t> at;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == u"fmGlMenu") at.push_back(ui_.log().size());
        return false;
    }

private:
    const ScriptedInteraction& ui_;
};

// The operator types SYSDBA, no password, and confirms.
int logInAsSysdba(QDialog& dialog) {
    auto* login = qobject_cast<core::TfmLogowanie*>(&dialog);
    if (!login) return QDialog::Rejected;
    login->edIdent->setText(QStringLiteral("SYSDBA"));
    bool closed = false;
    QObject::connect(login, &QDialog::finished, login, [&closed] { closed = true; });
    login->btnPOtw->click();
    EXPECT_TRUE(closed) << "the login window stays open";
    return login->result();
}

class NewcomerRoad : public systemtests::ProgramStart {
protected:
    // One start of the program, as a new process begins it. While the message
    // loop runs, `inMainWindow` acts once the main window is up; it must end
    // the loop (closeMainWindow). Without it the loop ends at the main window.
    int start(const std::function<void(core::TfmGlMenu&)>& inMainWindow = {}) {
        const int rc = startProgram(
            logInAsSysdba,
            [&](core::TfmGlMenu& w) {
                if (inMainWindow)
                    inMainWindow(w);
                else
                    QCoreApplication::exit(99);
            },
            300000);
        EXPECT_EQ(ui_.pendingReplies(), 0);
        return rc;
    }
    static void closeMainWindow(core::TfmGlMenu& w, ScriptedInteraction& ui) {
        ui.answer(core::Answer::Yes);
        w.close();
    }
    QStringList waitOpened(const QString& prefix) const {
        return ui_.texts(Kind::WaitOpen).filter(QRegularExpression(QStringLiteral("^") + prefix));
    }
    // Captions of the modal windows shown, in order.
    QStringList modalCaptions() const {
        QStringList captions;
        for (const auto& e : ui_.log())
            if (e.kind == Kind::Modal) captions << e.caption;
        return captions;
    }
    // Indexes in the recorded texts of the notes that name procedures and triggers.
    std::vector<size_t> stepNameIndexes() const {
        std::vector<size_t> at;
        for (size_t i = 0; i < ui_.log().size(); ++i) {
            const auto& e = ui_.log()[i];
            if (e.kind == Kind::WaitOpen &&
                (e.text.startsWith(u"Procedura:") || e.text.startsWith(u"TRIGGER:")))
                at.push_back(i);
        }
        return at;
    }
};

// The read-write transactions open on the program's own attachment, each as
// "number (isolation)".
QStringList readWriteTransactionsOpen() {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    QStringList open = fb::readNames(
        db, tr,
        QStringLiteral("SELECT MON$TRANSACTION_ID || ' (' || MON$ISOLATION_MODE || ')' FROM MON$TRANSACTIONS "
                       "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION AND MON$READ_ONLY = 0"));
    tr.commit();
    return open;
}

TEST_F(NewcomerRoad, CreatedAtTheFirstStartPreparedAtTheSecondReadyAtTheThird) {
    const QString database = folder_.path() + QStringLiteral("ZORV.GDB");
    {
        SCOPED_TRACE("first start");
        MainWindowShows shows(ui_);
        EXPECT_EQ(start(), 0);
        EXPECT_EQ(ui_.messages(),
                  QStringList{QStringLiteral("Baza została założona.Uruchom ponownie program")});
        EXPECT_TRUE(shows.at.empty());
        EXPECT_EQ(modalCaptions(), QStringList{kLogin});
        EXPECT_TRUE(QFile::exists(database));
    }
    const QString month =
        core::MonthName(QDate::currentDate().month()) + u' ' + QString::number(QDate::currentDate().year());
    {
        SCOPED_TRACE("second start");
        MainWindowShows shows(ui_);
        QString caption, monthButton;
        bool listOpened = false, listClosed = false;
        QStringList writersAfterList;
        EXPECT_EQ(start([&](core::TfmGlMenu& w) {
                      caption = w.windowTitle();
                      monthButton = w.btnAktywnyMiesiac()->text();
                      w.item(QStringLiteral("Wykaz operatorów programu"))->trigger();
                      const auto subs = w.mdiArea()->subWindowList();
                      listOpened = subs.size() == 1 && qobject_cast<admin::TfmUserLista*>(subs[0]->widget());
                      if (!subs.isEmpty()) subs[0]->close();
                      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                      listClosed = w.mdiArea()->subWindowList().isEmpty();
                      writersAfterList = readWriteTransactionsOpen();
                      closeMainWindow(w, ui_);
                  }),
                  0);
        EXPECT_EQ(ui_.messages(), QStringList());
        // The check ran, showing its steps, before the main window appeared.
        const std::vector<size_t> steps = stepNameIndexes();
        ASSERT_FALSE(steps.empty());
        EXPECT_FALSE(waitOpened(QStringLiteral("Procedura:P_DANEUSERA")).isEmpty());
        EXPECT_FALSE(waitOpened(QStringLiteral("TRIGGER:")).isEmpty());
        EXPECT_TRUE(ui_.texts(Kind::WaitText)
                        .contains(QStringLiteral("Zaczekaj chwilę.Sprawdzanie tabeli REJESTRY")));
        EXPECT_FALSE(ui_.texts(Kind::WaitProgress).isEmpty());
        EXPECT_EQ(modalCaptions(), (QStringList{kLogin, QStringLiteral("KOMUNIKAT")}));
        EXPECT_EQ(core::g().InfoMessage, QStringLiteral("Tabele i procedury przygotowane"));
        ASSERT_EQ(shows.at.size(), 1u);
        EXPECT_GT(shows.at[0], steps.back());
        EXPECT_TRUE(caption.startsWith(QStringLiteral("QartoFk - wersja:3.0 SQL"))) << caption.toStdString();
        EXPECT_EQ(monthButton, month);
        EXPECT_TRUE(listOpened);
        EXPECT_TRUE(listClosed);
        // The list's operators are edited in a transaction of their own, which
        // ends with the list.
        EXPECT_EQ(writersAfterList, QStringList());
        EXPECT_EQ(ui_.texts(Kind::Question), QStringList{QStringLiteral("Koniec programu?")});
    }
    {
        SCOPED_TRACE("third start");
        MainWindowShows shows(ui_);
        QString monthButton;
        QStringList writersOpen;
        EXPECT_EQ(start([&](core::TfmGlMenu& w) {
                      monthButton = w.btnAktywnyMiesiac()->text();
                      writersOpen = readWriteTransactionsOpen();
                      closeMainWindow(w, ui_);
                  }),
                  0);
        // Between units of work the session holds only read-only transactions,
        // which keep no old record version of the database from being collected.
        EXPECT_EQ(writersOpen, QStringList());
        EXPECT_EQ(ui_.messages(), QStringList());
        EXPECT_TRUE(stepNameIndexes().empty());
        EXPECT_EQ(modalCaptions(), QStringList{kLogin});
        EXPECT_EQ(shows.at.size(), 1u);
        EXPECT_EQ(monthButton, month);
    }
}

} // namespace
