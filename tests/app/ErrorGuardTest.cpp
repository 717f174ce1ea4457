// The guard under every event handler: an error that leaves a slot, a timer
// or a show handler is shown with the server's text and written to the error
// log, and the program goes on with its next action.
#include "app/Application.h"
#include "core/globals/Globals.h"
#include "platform/db/Error.h"
#include "tests/support/TestDb.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

namespace {

class ThrowingOnShow : public QWidget {
public:
    std::function<void()> onShow;

protected:
    void showEvent(QShowEvent*) override { onShow(); }
};

class ErrorGuard : public testsupport::DbTest {
protected:
    // A statement on a table that does not exist; remembers the server's text.
    void failingStatement() {
        try {
            exec(QStringLiteral("UPDATE NIE_MA_TAKIEJ_TABELI SET X = 1"));
        } catch (const fb::Error& e) {
            serverText = e.text();
            throw;
        }
    }
    QStringList errorLog() {
        QStringList rows;
        fb::Transaction tr(dm().IBDatabaseZORV());
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT OPERATOR, PROGRAM, OPERACJA, OPIS FROM T_ERROR"));
        for (q.open(); !q.eof(); q.next())
            rows << q.field(0).toString().trimmed() + u'|' + q.field(1).toString().trimmed() + u'|' +
                        q.field(2).toString().trimmed() + u'|' + q.field(3).toString();
        q.unprepare();
        tr.commit();
        return rows;
    }
    QString serverText;
};

TEST_F(ErrorGuard, AnErrorLeavingAHandlerIsShownLoggedAndTheNextActionRuns) {
    ASSERT_NE(dynamic_cast<core::TApplication*>(qApp), nullptr);
    QPushButton button;
    button.setObjectName(QStringLiteral("btnZapisz"));
    QObject::connect(&button, &QPushButton::clicked, [this] { failingStatement(); });
    ThrowingOnShow window;
    window.setObjectName(QStringLiteral("fmOkno"));
    window.onShow = [this] { failingStatement(); };
    QTimer timer;
    timer.setObjectName(QStringLiteral("tmOdswiez"));
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this] { failingStatement(); });

    struct Case {
        const char* handler;
        std::function<void()> post; // puts the action into the message loop
        QString place;
    } cases[] = {
        {"slot", [&] { QMetaObject::invokeMethod(&button, "click", Qt::QueuedConnection); },
         QStringLiteral("QPushButton btnZapisz")},
        {"show handler", [&] { QMetaObject::invokeMethod(&window, "show", Qt::QueuedConnection); },
         QStringLiteral("QWidget fmOkno")},
        {"timer", [&] { timer.start(0); }, QStringLiteral("QTimer tmOdswiez")},
    };
    int logged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        ui().clear();
        serverText.clear();
        // The action and, queued behind it, the next one, in the message loop.
        QEventLoop loop;
        bool nextRan = false;
        c.post();
        QTimer::singleShot(50, &loop, [&] {
            nextRan = true;
            loop.quit();
        });
        loop.exec();

        ASSERT_FALSE(serverText.isEmpty());
        EXPECT_TRUE(serverText.contains(QStringLiteral("NIE_MA_TAKIEJ_TABELI"))) << serverText.toStdString();
        EXPECT_EQ(ui().messages(), QStringList{serverText});
        EXPECT_TRUE(nextRan);
        const QStringList log = errorLog();
        ASSERT_EQ(log.size(), ++logged);
        EXPECT_TRUE(log.back().startsWith(QStringLiteral("SYSDBA|FK3.0 SQL|") + c.place + u'|'))
            << log.back().toStdString();
        EXPECT_TRUE(log.back().endsWith(u'|' + serverText));
    }
    window.hide();
}

} // namespace
