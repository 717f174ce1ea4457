// A bookkeeper's first month, typed into the real windows of the whole
// program: the program started on an empty working folder creates its
// database, the second start prepares it and shows the main window, and in
// it everything the first documents need is set up and used through the
// menu rows, the keys and the buttons a person uses. Every dialog is answered
// by the scripted interaction; every window is closed by its own exit button
// and leaves no frame behind in the MDI area.
#include "app/Startup.h"
#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/windows/fLogowanie.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDb.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"
#include "tests/system/ProgramStart.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <map>

#include <gtest/gtest.h>

namespace {

using core::ScriptedInteraction;
using namespace typing;

// The operator types SYSDBA, no password, and confirms.
int logInAsSysdba(QDialog& dialog) {
    // The script gets whichever dialog asks for the login answer. One that is not the login window
    // is rejected at once, so nothing is typed into a window the road did not expect. The confirm
    // button is found by its own current text, so a changed caption does not break the login. The
    // answer given back is the result the dialog itself ended with.
    auto* login = qobject_cast<core::TfmLogowanie*>(&dialog);
    if (!login) return QDialog::Rejected;
    login->edIdent->setFocus();
    type(QStringLiteral("SYSDBA"), login);
    pressButton(login->btnPOtw->text(), login);
    return login->result();
}

// The window is of this class (its object name or class name).
bool isWindow(const QWidget* w, const char* name) {
    // A null window answers false, so the result of activeWindow() can be passed in unchecked. The
    // object name must be equal, while the class name need only end in the given name, because
    // className() carries the namespace in front, as in "core::TfmLogowanie".
    return w && (w->objectName() == QLatin1String(name) ||
                 QString::fromLatin1(w->metaObject()->className()).endsWith(QLatin1String(name)));
}

// The first day of the month the road works in (the program's active month).
QDate firstOfMonth() {
    // Read from the clock at each call. The dates typed into the windows and the texts expected
    // from them therefore follow the month of the run, with no fixed date to keep up.
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

// The register chooser: the number typed into its search box, Enter.
ScriptedInteraction::ModalScript chooseRegisterNumber(int number) {
    // The number is captured by value because the script runs later, when the chooser opens, long
    // after this function has returned. Queue the script before the menu row that opens the
    // chooser.
    return inDialog([number](QDialog& d) {
        focusOn(QStringLiteral("Szukaj"), &d);
        type(QString::number(number), &d);
        enter(&d); // found in the list
        enter(&d); // chosen
    });
}

// The fixture of the whole road. Its steps share the working folder, the queue of scripted answers
// in ui_ and the flag stopped_, and each one works on the records that earlier ones stored. A
// dialog is answered from the queue while the program waits inside it, so an answer has to be
// queued before the click or menu row that opens the dialog.
class FirstMonth : public systemtests::ProgramStart {
protected:
    // One start of the program, as a new process begins it; `inMainWindow`
    // runs once the main window is up, inside the message loop, and the
    // program is left afterwards.
    int start(const std::function<void(core::TfmGlMenu&)>& inMainWindow = {}) {
        // The main window is closed after the work even when a step failed, since a failed
        // assertion leaves only the step's own lambda. The limit of 900000 ms is 15 minutes for
        // the whole start. Past it the guard ends the loop with code 98, and a caller expecting 0
        // fails.
        return startProgram(
            logInAsSysdba,
            [&](core::TfmGlMenu& w) {
                // The default argument is an empty std::function, and calling that would throw.
                // The first start passes none.
                if (inMainWindow) inMainWindow(w);
                closeMainWindow(w);
            },
            900000);
    }

    // One named step of the road; a step that fails ends the road, since the
    // next ones build on what it made.
    void step(const char* name, const std::function<void()>& work) {
        // Once a step has failed, each later one is reported by name and not run. The report then
        // shows how far the road came, without a trail of errors that only follow from the first.
        if (stopped_) {
            ADD_FAILURE() << "not reached: " << name;
            return;
        }
        SCOPED_TRACE(name);
        // An assertion in the step's lambda returns from that lambda alone, and an EXPECT does not
        // return at all, so neither tells this method anything. The count of failures before and
        // after does: from 0 to 2 means that this step failed.
        const int before = failures();
        // Starts the step with no messages from the one before. Checks such as "exactly one
        // message" or "no message" then speak of this step alone.
        ui_.clear();
        work();
        // Comes before the count, so a failure raised while the windows settle is still charged to
        // this step and stops the road here.
        settle();
        if (failures() == before) return;
        stopped_ = true;
        // What the program said on the way, for the reader of the failure.
        for (const auto& e : ui_.log())
            ADD_FAILURE() << "shown: [" << e.caption.toStdString() << "] " << e.text.toStdString();
        ADD_FAILURE() << "frames: " << frameCaptions().join(QStringLiteral(" | ")).toStdString();
    }
    static int failures() {
        // The result object of the running test collects one part for each reported failure, fatal
        // or not, and failed() is false for successes and skips. It can be asked only while a test
        // runs, because current_test_info() is null otherwise.
        const testing::TestResult* r = testing::UnitTest::GetInstance()->current_test_info()->result();
        int n = 0;
        for (int i = 0; i < r->total_part_count(); ++i)
            if (r->GetTestPartResult(i).failed()) ++n;
        return n;
    }

    // The window in front closed by its own button: its frame goes with it.
    void closeBy(const QString& button, const QString& window) {
        // The window is taken from the front, so it must be the active one when this is called.
        // The name check keeps the button press from landing in another window that happens to lie
        // on top.
        QWidget* w = activeWindow();
        ASSERT_TRUE(isWindow(w, window.toLatin1().constData()))
            << "the window in front is not " << window.toStdString();
        // Taken before the press, because the window may be destroyed by it. QPointer turns null
        // when the frame is deleted, so it can still be asked afterwards, where a plain pointer
        // would dangle.
        QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        // The window may sit in its frame directly or some widgets deeper. With a container
        // between them, the first cast gives null, the climb moves to the container, and the
        // container's parent is the frame. At the top of the tree the climb ends with a null
        // frame, and the assertion below reports it.
        while (!frame && w->parentWidget() && !qobject_cast<QMdiSubWindow*>(w)) {
            w = w->parentWidget();
            frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        }
        ASSERT_TRUE(frame) << window.toStdString() << " has no frame in the MDI area";
        ASSERT_TRUE(pressButton(button));
        // Two outcomes are good: the frame is already deleted and the pointer null, or it still
        // exists but is out of the area's list, as with a deletion put off to the event loop. A
        // frame that is still listed fails.
        EXPECT_FALSE(frame && mdiArea()->subWindowList().contains(frame.data()))
            << window.toStdString() << " left its frame behind; frames: "
            << frameCaptions().join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(hasFrame(window));
    }
    // The printout `print` shows, written by its preview's "PDF": the preview
    // writes it under its title into the program's PDF folder ("SciezkaFaPdf",
    // by default FAPDF in the working folder), where it is the one new file.
    QString printedToPdf(const std::function<void()>& print) {
        // The path is joined without a separator, so the working folder's path has to end in one,
        // as it must for firma.ini.
        const QDir pdfs(folder_.path() + QStringLiteral("FAPDF"));
        // On the first printout the folder may not exist yet. Its list is then empty, which is
        // just what the comparison below needs.
        const QStringList before = pdfs.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // Queued before print() runs, because the preview is modal: print() does not return until
        // the preview has been closed, and nothing could be queued for it by then.
        ui_.answerModal(inDialog([](QDialog& preview) { pressButton(QStringLiteral("PDF"), &preview); }));
        print();
        // The script leaves the queue when a dialog takes it. A reply still waiting here means
        // that the button printed without showing a preview.
        EXPECT_EQ(ui_.pendingReplies(), 0) << "no preview was shown";
        QStringList made = pdfs.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // What was there before is taken away by name, so that one new name remains. A printout
        // that overwrote an earlier file would leave none and fail, so the printouts of one road
        // need different names.
        for (const QString& old : before)
            made.removeAll(old);
        // The empty path tells the caller that nothing was printed. Callers assert on it before
        // they read the text.
        if (made.size() != 1) {
            ADD_FAILURE() << "the preview wrote no PDF into " << pdfs.path().toStdString();
            return {};
        }
        return pdfs.filePath(made.first());
    }

    // The own bank's folder for the files made for the bank.
    QString exportFolder() const { return folder_.path() + QStringLiteral("przelewy"); }

    // A window that closed itself must not leave its frame (caption) behind.
    static void leftFrameOf(const QString& caption) {
        EXPECT_FALSE(frameCaptions().contains(caption)) << caption.toStdString() << " left its frame behind";
    }

    // ---- the month's bank statements ----

    // The rows of a query as "v1|v2|...", sorted; amounts with two decimals.
    static QStringList rowsOf(const QString& sql) {
        // A transaction of its own sees what the program has committed, not what a window still
        // holds unsaved. The figures compared are therefore the ones that are really stored.
        fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(sql);
        QStringList rows;
        for (q.open(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const fb::Value& v = q.field(i);
                // A null becomes an empty cell and keeps its place between the bars, so null and
                // empty text look alike here. Decimals go through money, which gives "1230.00",
                // and other values are trimmed of the blanks that pad fixed-width columns.
                cells << (v.isNull()                             ? QString()
                          : v.type() == fb::Value::Type::Decimal ? v.toMoney().toString()
                                                                 : v.toString().trimmed());
            }
            rows << cells.join(u'|');
        }
        q.close();
        tr.end();
        // A query without ORDER BY promises no order, so the rows are sorted to make two readings
        // comparable. The order is that of text and not of numbers: "130|..." comes before
        // "202-00001|...", and expected lists have to be written in that order.
        rows.sort();
        return rows;
    }
    // What the books hold of the month: the ledger lines and monthly totals
    // with an amount, the general ledger's sums, the register sums, every
    // column of the settlements.
    static std::map<QString, QStringList> books() {
        // The tables named with a trailing year exist per year, so the name is built from today's
        // date. The month's documents are dated in that same year.
        const QString y = QString::number(QDate::currentDate().year());
        std::map<QString, QStringList> b;
        // Lines with zero on both sides are left out here and in the monthly totals below. A line
        // that the posting created and the taking back set to zero therefore does not count as a
        // difference between two snapshots.
        b[QStringLiteral("FK_")] =
            rowsOf(QStringLiteral("SELECT REJ, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK FROM FK_") + y +
                   QStringLiteral(" WHERE KWOTA_WN <> 0 OR KWOTA_MA <> 0"));
        b[QStringLiteral("FKMIES")] =
            rowsOf(QStringLiteral("SELECT ROKMC, KONTO, KWOTA_WN, KWOTA_MA FROM FKMIES") + y +
                   QStringLiteral(" WHERE KWOTA_WN <> 0 OR KWOTA_MA <> 0"));
        // From here on there is no filter and no choice of columns, so any changed value shows, as
        // does a row that was left behind.
        b[QStringLiteral("KS_GL")] = rowsOf(QStringLiteral("SELECT * FROM KS_GL") + y);
        b[QStringLiteral("FKSUREJ")] = rowsOf(QStringLiteral("SELECT * FROM FKSUREJ"));
        b[QStringLiteral("ZAPLATY")] = rowsOf(QStringLiteral("SELECT * FROM ZAPLATY"));
        return b;
    }
    // An Elixir statement file of one operation, written into the working folder.
    QString elixirFile(const char* name, const char* side, const QDate& day, const char* grosze,
                       const QString& account, const QString& counterparty, const QString& title) {
        QString path = folder_.path() + QString::fromLatin1(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The amount is a whole number of grosze: "123000" stands for 1230.00. The file is written
        // in Windows-1250 because the texts hold Polish letters. The arguments are put in by one
        // call of arg(), so a percent sign followed by a digit inside a title would not be taken
        // for a place to fill.
        f.write(core::encodeWin1250(
            QStringLiteral("%1,%2,%3,1,0,\"%4\",\"\",\"%5\",\"\",0,0,\"%6\",\"\",\"\",\"\"\r\n")
                .arg(QString::fromLatin1(side), day.toString(QStringLiteral("yyyyMMdd")),
                     QString::fromLatin1(grosze), account, counterparty, title)));
        return path;
    }
    // The file chooser: the path typed, "Wczytaj".
    static ScriptedInteraction::ModalScript chooseFile(const QString& path) {
        // The path is captured by value, since the script runs only when the chooser opens, after
        // this function has returned.
        return inDialog([path](QDialog& d) {
            focusOn(QStringLiteral("edFileXml"), &d);
            type(path, &d);
            pressButton(QStringLiteral("Wczytaj"), &d);
        });
    }
    // The bank report window of register 3 in front, its report "WB 1" current.
    QWidget* bankReport() {
        // An open report is used again, so steps can follow each other in it. The posting step
        // closes the window, and the step that takes the statement back therefore opens it anew.
        // The chooser's answer is queued only on that second way. Queued without a chooser to take
        // it, it would answer the next dialog instead.
        QWidget* w = activeWindow();
        if (isWindow(w, "TfmRaportKasa")) return w;
        ui_.answerModal(chooseRegisterNumber(3));
        EXPECT_TRUE(chooseMenu({QStringLiteral("KASA"), QStringLiteral("Rejestr obrotu pieniężnego")}));
        w = activeWindow();
        // Null when the window did not open. The callers assert on it at once.
        return isWindow(w, "TfmRaportKasa") ? w : nullptr;
    }
    // "Importuj wyciąg bankowy  - PKO" of the report window's "Import" menu.
    static bool importElixir(QWidget* report) {
        // The action is found by its exact text, with the two blanks before the dash. False means
        // there is no such item, and then the queued answers are still waiting.
        for (QAction* a : report->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Importuj wyciąg bankowy  - PKO")) {
                // The dialogs of the import run inside this call, and it returns when the last of
                // them is closed. All answers have to be queued before, and results captured by
                // the scripts may be read after.
                a->trigger();
                settle();
                return true;
            }
        return false;
    }
    // The import window's lines: the first of its grids (the line's allocations are the second).
    static QTableView* firstGrid(QDialog& d) {
        // The children come in the order of the object tree, so the grid of the lines has to stand
        // before the one of the allocations. Visibility is asked relative to the dialog, which
        // passes over a grid on a hidden page.
        for (QTableView* v : d.findChildren<QTableView*>())
            if (v->isVisibleTo(&d)) return v;
        return nullptr;
    }
    // The statement lines of the import window as "LP|KOD|STATUS".
    static QStringList importedLines(QDialog& d) {
        // One string per line makes a whole state comparable at a glance. The payment goes from
        // "1|1|2" when read, to "1|1|1" once its invoice is confirmed, to "1|1|3" when posted, and
        // back to "1|1|1" when taken back. The refund, whose account is on no contractor's card,
        // is shown as "1|0|0".
        QTableView* lines = firstGrid(d);
        QStringList shown;
        if (!lines) {
            ADD_FAILURE() << "the import window shows no lines";
            return shown;
        }
        for (int r = 0; r < rowCount(lines); ++r)
            shown << cellText(lines, r, QStringLiteral("LP")) + u'|' +
                         cellText(lines, r, QStringLiteral("KOD")) + u'|' +
                         cellText(lines, r, QStringLiteral("STATUS"));
        return shown;
    }

    // Two statements of the bank account read into one report; the payment
    // of the invoice found by the contractor's account and the invoice's
    // number, posted, and taken back.
    void theMonthsBankStatements() {
        const QDate day = firstOfMonth();
        // These values have to agree with what was typed earlier: the account is the one on the
        // contractor's card, the title names the invoice, and 123000 grosze are its gross of
        // 1230.00. Changing one of them here alone breaks the match.
        const QString payment = elixirFile(
            "Elix0001.txt", "222", day, "123000", QStringLiteral("61109010140000071219812874"),
            QStringLiteral("HURTOWNIA PAPIERU SP Z O O"), QStringLiteral("Zapłata za fakturę FZ 1/TEST"));
        // The counterpart to the payment: an account that no card holds and a title without an
        // invoice, so nothing can be matched. It is dated the second, which is always in the same
        // month as the first.
        const QString refund = elixirFile("Elix0002.txt", "111", day.addDays(1), "5000",
                                          QStringLiteral("22102030400000111122223333"),
                                          QStringLiteral("JAN NOWAK"), QStringLiteral("ZWROT KAUCJI"));
        // Lives outside the steps, because the first one fills it and the last one compares with
        // it. If the first fails, the later ones are not run, so the empty map is never taken for
        // the state of the books.
        std::map<QString, QStringList> before;

        step("two statement files read into one bank report", [&] {
            QWidget* w = bankReport();
            ASSERT_TRUE(w);
            ASSERT_TRUE(pressButton(QStringLiteral("Nowy Raport")));
            focusOn(QStringLiteral("Numer raportu"));
            // Replaces whatever number the field already holds, so the report is called exactly
            // "WB 1". The check of the stored statement lines relies on that name.
            retype(QStringLiteral("WB 1"));
            ASSERT_TRUE(pressButton(QStringLiteral("zAtwierdź")));
            // The first file: its line finds the contractor by the account on
            // the card; Enter on it opens the line, where the invoice is
            // chosen by its number and its payment confirmed: the line is
            // then ready to post.
            QStringList read, matched;
            // Three answers in the order in which the dialogs open: the file chooser, the import
            // window, and the line's own dialog. The third opens while the second script is still
            // running, inside its Enter, so that the line can be read before and after.
            ui_.answerModal(chooseFile(payment));
            ui_.answerModal(inDialog([&](QDialog& d) {
                read = importedLines(d);
                ASSERT_TRUE(clickCell(firstGrid(d), 0, QStringLiteral("LP")));
                enter(&d);
                matched = importedLines(d);
                pressButton(QStringLiteral("Wyjscie"), &d);
            }));
            ui_.answerModal(inDialog([](QDialog& line) {
                focusOn(QStringLiteral("edNumfak"), &line);
                type(QStringLiteral("FZ 1/TEST"), &line);
                enter(&line);
                pressButton(QStringLiteral("zaTwierdź 1 wpłatę"), &line);
                // Confirming the payment may already have closed the line's dialog. The exit
                // button is pressed only if it is still open.
                if (line.isVisible()) pressButton(QStringLiteral("WYJSCIE"), &line);
            }));
            ASSERT_TRUE(importElixir(w));
            EXPECT_EQ(ui_.pendingReplies(), 0);
            // The contractor was found by the account alone, hence the code 1 already on reading,
            // while the status 2 says that the invoice is not settled yet. After the line's dialog
            // the status is 1, ready to post.
            EXPECT_EQ(read, QStringList{"1|1|2"});
            EXPECT_EQ(matched, QStringList{"1|1|1"});
            // The import item again: the report's statement opens without a
            // file, "Przeczytaj plik TXT" reads the second file into the same report.
            QStringList second;
            // Here the import window comes before the file chooser, the other way round than for
            // the first file, because the report already has a statement and the chooser is opened
            // from the button inside the window.
            ui_.answerModal(inDialog([&second](QDialog& d) {
                pressButton(QStringLiteral("Przeczytaj plik TXT"), &d);
                second = importedLines(d);
                pressButton(QStringLiteral("Wyjscie"), &d);
            }));
            ui_.answerModal(chooseFile(refund));
            ASSERT_TRUE(importElixir(w));
            EXPECT_EQ(ui_.pendingReplies(), 0);
            // The numbering starts at 1 again for the second file, and the first file's line is
            // not shown beside it.
            EXPECT_EQ(second, QStringList{"1|0|0"});
            // Both files are kept under the one report, each with its name, so reading the second
            // did not replace the first. The grosze have become amounts: 123000 is 1230.00 and
            // 5000 is 50.00.
            EXPECT_EQ(rowsOf(QStringLiteral("SELECT NR_WYCIAGU, PLIKBANK, KWOTA FROM TEMP_WYCIAG")),
                      (QStringList{"WB 1|Elix0001.txt|1230.00", "WB 1|Elix0002.txt|50.00"}));
            // Taken after the import and before the posting, which makes it the state that taking
            // back the statement has to restore.
            before = books();
        });

        step("the invoice's payment posted from the import window", [&] {
            QWidget* w = bankReport();
            ASSERT_TRUE(w);
            // The answers in the order they are asked: the window, then its statement number.
            ui_.answerModal(inDialog([](QDialog& d) {
                // The match made in the step before was stored: the window opens on the first
                // file's line, still ready to post, although the second file was read last.
                EXPECT_EQ(importedLines(d), QStringList{"1|1|1"});
                pressButton(QStringLiteral("Zaksięguj"), &d);
                EXPECT_EQ(importedLines(d), QStringList{"1|1|3"});
                pressButton(QStringLiteral("Wyjscie"), &d);
            }));
            ui_.answerInput(QStringLiteral("1/") + QString::number(day.year()));
            ASSERT_TRUE(importElixir(w));
            EXPECT_EQ(ui_.pendingReplies(), 0);
            // The report shows the payment; the invoice is paid; the accounts hold it.
            QTableView* report = gridOf(w);
            ASSERT_TRUE(report);
            // Two lines were imported, but only the payment became a row of the report. The
            // refund, at status 0, was not posted.
            ASSERT_EQ(rowCount(report), 1);
            EXPECT_EQ(cellText(report, 0, QStringLiteral("KONTO")), QStringLiteral("202-00001"));
            // What is owed less what is paid, per invoice: 1230.00 - 1230.00 gives 0.00. The
            // single row also shows that no second settlement was opened under another number.
            EXPECT_EQ(rowsOf(QStringLiteral("SELECT NUMFAK, SUM(WARTOSC) - SUM(ZAPLATA) FROM ZAPLATY "
                                            "GROUP BY NUMFAK")),
                      QStringList{"FZ 1/TEST|0.00"});
            const QString y = QString::number(day.year());
            // A payment going out credits the bank account 130 and debits the supplier's account
            // 202-00001 with the same 1230.00. Limited to register 3, the sums leave out the
            // purchase and the cash line.
            EXPECT_EQ(rowsOf(QStringLiteral("SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM FK_") + y +
                             QStringLiteral(" WHERE REJ = 3 AND TYP_FK = '1' GROUP BY KONTO")),
                      (QStringList{"130|0.00|1230.00", "202-00001|1230.00|0.00"}));
            closeBy(QStringLiteral("WYJSCIE"), QStringLiteral("TfmRaportKasa"));
        });

        step("the bank register posted to the general ledger and the turnover statement balanced", [&] {
            ASSERT_TRUE(chooseMenu(QStringLiteral("8 Księgowanie danych do ksiegi głównej")));
            QWidget* w = activeWindow();
            ASSERT_TRUE(isWindow(w, "TfmDokKs"));
            ASSERT_TRUE(pressButton(QStringLiteral("Rejestry kasowe")));
            // Only the bank register is ticked, so the posting covers register 3 alone, and one
            // closing message is expected.
            ASSERT_TRUE(tickItem(QStringLiteral("3")));
            ASSERT_TRUE(pressButton(QStringLiteral("Zaksięguj")));
            ASSERT_EQ(ui_.messages().size(), 1);
            EXPECT_TRUE(ui_.messages()[0].simplified().startsWith(QStringLiteral("Księgowanie zakończone.")))
                << ui_.messages()[0].toStdString();
            closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmDokKs"));
            const QString y = QString::number(day.year());
            // The same accounts and sides as in the ledger lines checked above, now in the general
            // ledger. These rows were made after the snapshot, so taking the statement back has to
            // remove them too.
            EXPECT_EQ(rowsOf(QStringLiteral("SELECT REJ, KONTO, KWOTA_WN, KWOTA_MA FROM KS_GL") + y +
                             QStringLiteral(" WHERE REJ = 3")),
                      (QStringList{"3|130|0.00|1230.00", "3|202-00001|1230.00|0.00"}));
            // The whole month's turnover, the cash line of 500.00 included, has equal sides.
            ASSERT_TRUE(chooseMenu(QStringLiteral("Zestawienie stanów i obrotow")));
            QWidget* statement = activeWindow();
            ASSERT_TRUE(isWindow(statement, "TfmWSaldaObroty"));
            // The number is asked for before the preview appears, so it is queued ahead of the
            // preview's answer, which printedToPdf adds.
            ui_.answerInput(QStringLiteral("1"));
            const QString pdf = printedToPdf(
                [&] { ASSERT_TRUE(pressButton(QStringLiteral("Przygotowanie danych"), statement)); });
            ASSERT_FALSE(pdf.isEmpty());
            const QString text = reporttest::pdfText(pdf);
            QString total;
            for (const QString& line : text.split(u'\n'))
                if (line.startsWith(QStringLiteral("OGÓŁEM ZESTAWIENIE "))) total = line;
            ASSERT_FALSE(total.isEmpty()) << text.toStdString();
            // Columns: opening Wn Ma, month Wn Ma, year Wn Ma, closing Wn Ma; amounts with a thousands blank.
            QStringList amounts;
            // Splitting at blanks tears "2 960.00" into "2" and "960.00". A word with a decimal
            // point is joined to the one before it when that has none: "2" and "960.00" give
            // "2960.00", while in "0.00 0.00" both stay as they are. One blank is bridged, which
            // is enough for amounts below a million.
            const QStringList words = total.mid(QStringLiteral("OGÓŁEM ZESTAWIENIE ").size()).split(u' ');
            for (int i = 0; i < words.size(); ++i) {
                if (words[i].contains(u'.'))
                    amounts << (amounts.size() < 8 && i > 0 && !words[i - 1].contains(u'.')
                                    ? words[i - 1] + words[i]
                                    : words[i]);
            }
            // Eight amounts are the four pairs of columns. With any other number the indexes below
            // would point at the wrong column, so the step ends here.
            ASSERT_EQ(amounts.size(), 8) << total.toStdString();
            EXPECT_EQ(amounts[2], amounts[3]) << total.toStdString();
            EXPECT_EQ(amounts[2], QStringLiteral("2960.00")) << total.toStdString();
            pressButton(QStringLiteral("&Wyjście"), statement);
            settle();
            EXPECT_FALSE(hasFrame(QStringLiteral("TfmWSaldaObroty")));
        });

        step("the statement taken back: the books as before the posting", [&] {
            QWidget* w = bankReport();
            ASSERT_TRUE(w);
            ui_.answerModal(inDialog([](QDialog& d) {
                pressButton(QStringLiteral("Usuń wyciąg z obrotów FK"), &d);
                // Taking back undoes the posting but not the match: the line keeps its contractor
                // and returns to the status before posting, so it could be posted again.
                EXPECT_EQ(importedLines(d), QStringList{"1|1|1"});
                pressButton(QStringLiteral("Wyjscie"), &d);
            }));
            // Asked from inside the import window when the button is pressed, so it stands in the
            // queue after that window's script.
            ui_.answer(core::Answer::Yes); // "Wykasować wyciąg z obrotów FK ?"
            ASSERT_TRUE(importElixir(w));
            EXPECT_EQ(ui_.pendingReplies(), 0);
            const std::map<QString, QStringList> after = books();
            // Both snapshots come from books() and so have the same keys, which at() relies on,
            // since it throws for a missing one. All differing tables are reported, because an
            // EXPECT does not end the loop.
            for (const auto& [table, rows] : before)
                EXPECT_EQ(after.at(table), rows) << table.toStdString();
            QTableView* report = gridOf(w);
            ASSERT_TRUE(report);
            // The row that the posting wrote into the report has to go as well, not just the
            // ledger lines.
            EXPECT_EQ(rowCount(report), 0);
            closeBy(QStringLiteral("WYJSCIE"), QStringLiteral("TfmRaportKasa"));
        });
    }

    // Set by the first failing step and not reset. Each test gets a fixture object of its own, so
    // it starts as false.
    bool stopped_ = false;
};

// One long test, because each step needs what the ones before stored: registers, accounts,
// template, contractor, invoice, then payment. The same figures run through it: net 1000.00, VAT
// 230.00 and gross 1230.00, contractor 1 with account 202-00001, and registers 1, 2 and 3 for
// purchase, cash and bank. A value changed in one step has to be followed through the later ones.
TEST_F(FirstMonth, FromAnEmptyFolderToPaidInvoiceInTheRealWindows) {
    step("the first start creates the database", [&] {
        EXPECT_EQ(start(), 0);
        EXPECT_EQ(ui_.messages(),
                  QStringList{QStringLiteral("Baza została założona.Uruchom ponownie program")});
    });
    // Without the database of the first start, the second would have nothing to prepare and would
    // only add errors that hide the first.
    if (stopped_) return;
    // The second start prepares the database, logs in and shows the main window.
    EXPECT_EQ(
        start([&](core::TfmGlMenu& main) {
            step("log in and reach the main window", [&] {
                EXPECT_TRUE(main.isVisible());
                EXPECT_EQ(core::g().UserLogin, QStringLiteral("SYSDBA"));
                EXPECT_TRUE(frameCaptions().isEmpty());
            });

            step("a purchase, a cash and a bank register typed in \"Wykaz rejestrów\"", [&] {
                ASSERT_TRUE(chooseMenu(QStringLiteral("Wykaz rejestrów")));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmWykazRejestrow"));
                QTableView* list = gridOf(w);
                ASSERT_TRUE(list);
                struct Register {
                    const char *number, *name, *kind, *prefix, *account;
                } registers[] = {{"1", "Zakupy krajowe", "z", "fz", ""},
                                 {"2", "Kasa główna", "k", "kp", "100"},
                                 {"3", "Rachunek bieżący", "k", "wb", "130"}};
                // For each register, Insert in the list opens a new row and leaves the input in
                // the number field, so the number is typed without looking for its field. The list
                // needs the focus again each time, because the round before ended in the entry
                // fields.
                for (const Register& r : registers) {
                    list->setFocus();
                    insert();
                    type(QString::fromUtf8(r.number));
                    focusOn(QStringLiteral("NAZWA REJESTRU"));
                    type(QString::fromUtf8(r.name));
                    focusOn(QStringLiteral("TYP"));
                    type(QString::fromUtf8(r.kind));
                    focusOn(QStringLiteral("Prefix nr wewn"));
                    type(QString::fromUtf8(r.prefix));
                    ASSERT_TRUE(pressButton(QStringLiteral("Zatwierdź")));
                    // The purchase register has no account and is stored at the first press. For
                    // the other two the first press has to be refused, and that refusal is checked
                    // before the account is typed.
                    if (*r.account == 0) continue;
                    // A cash or bank register is not kept without the account of its money side.
                    EXPECT_EQ(
                        ui_.messages(),
                        QStringList{QStringLiteral(
                            "Rejestr kasowy/bankowy musi mieć konto rejestru. Wpisz konto w polu KONTO.")});
                    // Drops the expected refusal. Otherwise the next register would find two
                    // messages, and the check after the loop would not see an empty list.
                    ui_.clear();
                    focusOn(QStringLiteral("KONTO"));
                    type(QString::fromUtf8(r.account));
                    ASSERT_TRUE(pressButton(QStringLiteral("Zatwierdź")));
                }
                EXPECT_EQ(ui_.messages(), QStringList());
                ASSERT_EQ(rowCount(list), 3);
                // The kind was typed as a small "z" and is stored as a capital letter.
                EXPECT_EQ(cellText(list, 0, QStringLiteral("TYP")), QStringLiteral("Z"));
                EXPECT_EQ(cellText(list, 1, QStringLiteral("TYP")), QStringLiteral("K"));
                EXPECT_EQ(cellText(list, 1, QStringLiteral("NAZWA")), QStringLiteral("Kasa główna"));
                EXPECT_EQ(cellText(list, 1, QStringLiteral("KONTO")), QStringLiteral("100"));
                EXPECT_EQ(cellText(list, 2, QStringLiteral("KONTO")), QStringLiteral("130"));
                closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmWykazRejestrow"));
            });

            step("the accounts typed in the chart of accounts", [&] {
                ASSERT_TRUE(chooseMenu(QStringLiteral("Wykaz kont")));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmPlanKont"));
                struct Account {
                    const char *number, *name;
                } accounts[] = {{"100", "Kasa"},
                                {"130", "Rachunek bankowy"},
                                {"202", "Rozrachunki z dostawcami"},
                                {"202-00001", "Hurtownia Papieru"},
                                {"221", "VAT naliczony"},
                                {"401", "Zużycie materiałów"}};
                for (const Account& a : accounts) {
                    // The reference to the account stays good, because the dialog opens and closes
                    // within the press of "INS Nowy" in the same round of the loop. Enter after
                    // the number moves on to the name, which is typed without looking for its
                    // field.
                    ui_.answerModal(inDialog([&a](QDialog& d) {
                        type(QString::fromUtf8(a.number), &d);
                        enter(&d);
                        type(QString::fromUtf8(a.name), &d);
                        pressButton(QStringLiteral("Zatwierdz"), &d);
                    }));
                    ASSERT_TRUE(pressButton(QStringLiteral("INS Nowy"), w));
                    EXPECT_EQ(ui_.pendingReplies(), 0);
                }
                EXPECT_EQ(ui_.messages(), QStringList());
                QTableView* chart = gridOf(w);
                ASSERT_TRUE(chart);
                QStringList numbers;
                for (int r = 0; r < rowCount(chart); ++r)
                    numbers << chart->model()
                                   ->index(r, columnOf(chart, QStringLiteral("KONTO")))
                                   .data()
                                   .toString();
                // Asks whether each typed account is in the chart and does not compare the number
                // of rows, so accounts that the program added itself would not disturb it.
                for (const Account& a : accounts)
                    EXPECT_TRUE(numbers.contains(QString::fromUtf8(a.number))) << a.number;
                closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmPlanKont"));
            });

            step("the purchase register's template typed in its editor", [&] {
                ui_.answerModal(chooseRegisterNumber(1));
                ASSERT_TRUE(chooseMenu({QStringLiteral("DANE"), QStringLiteral("1 Rejestry Zakupu"),
                                        QStringLiteral("Definicja kont w rejestrze")}));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmViewRzVat"));
                QTableView* rows = gridOf(w);
                ASSERT_TRUE(rows);
                // LP, OPIS, KONTO_WN, KONTO_MA, WZOR, KOL_REJ, POLE_REJ; every row edited ("T").
                const std::vector<QStringList> lines = {
                    {"1", "Netto 23%", "401", "", "", "1", "WAR_23"},
                    {"2", "VAT 23%", "221", "", "LP[1]*0.23", "2", "VAT_23"},
                    {"3", "Brutto", "", "202-", "LP[1]+LP[2]", "3", "WARTOSC"},
                    {"4", "Netto razem", "", "", "LP[1]", "4", "NETTO"},
                    {"5", "VAT razem", "", "", "LP[2]", "5", "PODATEK"}};
                // Column c belongs to lines[r][c + 1], because the first entry of a line is its
                // LP. That one is not typed into a cell but given as the answer when the new row
                // is created.
                const QStringList columns = {"OPIS", "KONTO_WN", "KONTO_MA", "WZOR", "KOL_REJ", "POLE_REJ"};
                // The formulas refer to other rows by their LP. With 1000.00 in row 1, row 2 gives
                // 1000.00 * 0.23 = 230.00, row 3 gives 1000.00 + 230.00 = 1230.00, and rows 4 and
                // 5 repeat net and VAT. The account "202-" is left open at its end, and the
                // contractor's code 1 completes it to 202-00001 on the invoice.
                for (int r = 0; r < int(lines.size()); ++r) {
                    ui_.answerInput(lines[r][0]);
                    ASSERT_TRUE(pressButton(QStringLiteral("Załóż nowy rekord")));
                    // The new row has to come last, since the cells are then typed into row r.
                    ASSERT_EQ(rowCount(rows), r + 1);
                    for (int c = 0; c < columns.size(); ++c) {
                        // An empty entry is not typed at all, and the check below expects the cell
                        // to have stayed empty.
                        if (lines[r][c + 1].isEmpty()) continue;
                        ASSERT_TRUE(clickCell(rows, r, columns[c]));
                        type(lines[r][c + 1]);
                        enter();
                    }
                    ASSERT_TRUE(clickCell(rows, r, QStringLiteral("EDYCJA")));
                    type(QStringLiteral("T"));
                    enter();
                }
                EXPECT_EQ(ui_.messages(), QStringList());
                for (int r = 0; r < int(lines.size()); ++r) {
                    EXPECT_EQ(cellText(rows, r, QStringLiteral("LP")), lines[r][0]);
                    for (int c = 0; c < columns.size(); ++c)
                        EXPECT_EQ(cellText(rows, r, columns[c]), lines[r][c + 1])
                            << "row " << r << " " << columns[c].toStdString();
                    EXPECT_EQ(cellText(rows, r, QStringLiteral("EDYCJA")), QStringLiteral("T"));
                }
                closeBy(QStringLiteral("Zamknij"), QStringLiteral("TfmViewRzVat"));
            });

            step("a contractor with NIP and bank account typed on the card", [&] {
                ASSERT_TRUE(chooseMenu({QStringLiteral("KONFIGURACJA"), QStringLiteral("Wykazy"),
                                        QStringLiteral("Wykaz kontrahentów")}));
                QWidget* list = activeWindow();
                ASSERT_TRUE(isWindow(list, "TfmKontrahent"));
                // "Nowy kod kontrahenta": the code typed and confirmed.
                ui_.answerModal(inDialog([](QDialog& d) {
                    focusOn(QStringLiteral("Kod kontrahenta"), &d);
                    type(QStringLiteral("1"), &d);
                    pressButton(QStringLiteral("Zatwierdź"), &d);
                }));
                ASSERT_TRUE(pressButton(QStringLiteral("Nowy kontrahent"), list));
                QWidget* card = activeWindow();
                ASSERT_TRUE(isWindow(card, "TfmEkranKontrFB"));
                focusOn(QStringLiteral("dbNAZWA"));
                type(QStringLiteral("Hurtownia Papieru Sp. z o.o."));
                focusOn(QStringLiteral("Kod pocztowy"));
                type(QStringLiteral("00-950"));
                focusOn(QStringLiteral("Miasto"));
                type(QStringLiteral("Warszawa"));
                focusOn(QStringLiteral("Ulica"));
                type(QStringLiteral("ul. Polna"));
                focusOn(QStringLiteral("Nr domu"));
                type(QStringLiteral("1"));
                focusOn(QStringLiteral("NIP"));
                type(QStringLiteral("5260250274"));
                // The bank account in the payee dialog of the card's "Konta" page.
                ui_.answerModal(inDialog([](QDialog& d) {
                    focusOn(QStringLiteral("Główny rach."), &d);
                    // The key by which the bank statement later finds this contractor. The same
                    // number stands in the payment file.
                    type(QStringLiteral("61109010140000071219812874"), &d);
                    focusOn(QStringLiteral("Nazwa banku"), &d);
                    retype(QStringLiteral("Santander Bank Polska"), &d);
                    pressButton(QStringLiteral("Zatwierdź"), &d);
                }));
                ASSERT_TRUE(chooseTab(QStringLiteral("3 Konta i Dane do faktury VAT RR"), card));
                ASSERT_TRUE(pressButton(QStringLiteral("Edycja kont bankowych"), card));
                EXPECT_EQ(ui_.pendingReplies(), 0);
                closeBy(QStringLiteral("Zatwierdź zmiany i wyjdź"), QStringLiteral("TfmEkranKontrFB"));
                EXPECT_EQ(ui_.messages(), QStringList());
                // Asked for anew instead of using the earlier pointer, so the check does not
                // depend on whether the list is still the same window object after the card was
                // closed.
                QWidget* again = activeWindow();
                ASSERT_TRUE(isWindow(again, "TfmKontrahent"));
                QTableView* contractors = gridOf(again);
                ASSERT_TRUE(contractors);
                ASSERT_EQ(rowCount(contractors), 1);
                EXPECT_EQ(cellText(contractors, 0, QStringLiteral("NIP")), QStringLiteral("5260250274"));
                closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmKontrahent"));
            });

            step("a purchase invoice typed: net 1000.00 and Enter, VAT 23% by the template, saved", [&] {
                ui_.answerModal(chooseRegisterNumber(1));
                ASSERT_TRUE(chooseMenu({QStringLiteral("DANE"), QStringLiteral("1 Rejestry Zakupu"),
                                        QStringLiteral("Wprowadzanie ,przeglądanie danych")}));
                QWidget* browser = activeWindow();
                ASSERT_TRUE(isWindow(browser, "TfmViewRejZak"));
                ASSERT_TRUE(pressButton(QStringLiteral("Nowa faktura"), browser));
                QWidget* invoice = activeWindow();
                ASSERT_TRUE(isWindow(invoice, "TfmWprFaktura"));
                focusOn(QStringLiteral("Kontrahent"));
                type(QStringLiteral("1"));
                enter();
                // Dated the first of the month; due the same day (no payment days on the card).
                focusOn(QStringLiteral("Data faktury"));
                // Typed over the date already in the field. The debt balance later counts the days
                // overdue from this day, so it must not depend on what the window proposes.
                retype(firstOfMonth().toString(QStringLiteral("dd.MM.yyyy")));
                enter();
                focusOn(QStringLiteral("Numer faktury"));
                type(QStringLiteral("FZ 1/TEST"));
                enter();
                QTableView* rows = gridOf(invoice);
                ASSERT_TRUE(rows);
                // The rows are those of the register's template, ready before any amount is typed.
                // Five missing here points to the template step and not to the invoice.
                ASSERT_EQ(rowCount(rows), 5);
                // The net amount typed into its cell of the decree and confirmed with Enter.
                ASSERT_TRUE(clickCell(rows, 0, QStringLiteral("KWOTA")));
                type(QStringLiteral("1000.00"));
                enter();
                // The cost and VAT accounts are the template's: nothing typed.
                EXPECT_EQ(cellText(rows, 0, QStringLiteral("KWOTA")), QStringLiteral("1000.00"));
                // Computed from the one typed amount: 1000.00 * 0.23 = 230.00, and the gross below
                // is their sum.
                EXPECT_EQ(cellText(rows, 1, QStringLiteral("KWOTA")), QStringLiteral("230.00"));
                EXPECT_EQ(cellText(rows, 2, QStringLiteral("KWOTA")), QStringLiteral("1230.00"));
                EXPECT_EQ(cellText(rows, 0, QStringLiteral("KONTO_WN")), QStringLiteral("401"));
                EXPECT_EQ(cellText(rows, 1, QStringLiteral("KONTO_WN")), QStringLiteral("221"));
                // The template says only "202-"; the rest comes from the contractor's code 1,
                // filled up to five digits.
                EXPECT_EQ(cellText(rows, 2, QStringLiteral("KONTO_MA")), QStringLiteral("202-00001"));
                ASSERT_TRUE(pressButton(QStringLiteral("Zapamiętaj"), invoice));
                ASSERT_EQ(ui_.messages().size(), 1);
                EXPECT_TRUE(ui_.messages()[0].startsWith(
                    QStringLiteral("FAKTURA ZOSTAŁA ZAPAMIĘTANA w REJESTRZE\n POD POZYCJĄ: 1")))
                    << ui_.messages()[0].toStdString();
                closeBy(QStringLiteral("Wyjście"), QStringLiteral("TfmWprFaktura"));
            });

            step("the invoice reopened from the register shows its amounts in their rows", [&] {
                QWidget* browser = activeWindow();
                ASSERT_TRUE(isWindow(browser, "TfmViewRejZak"));
                QTableView* list = gridOf(browser);
                ASSERT_TRUE(list);
                ASSERT_EQ(rowCount(list), 1);
                ASSERT_TRUE(clickCell(list, 0, QStringLiteral("NUMFAK")));
                enter();
                QWidget* invoice = activeWindow();
                ASSERT_TRUE(isWindow(invoice, "TfmWprFaktura"));
                QTableView* rows = gridOf(invoice);
                ASSERT_TRUE(rows);
                ASSERT_EQ(rowCount(rows), 5);
                // The rows in the order of the template: net, VAT and gross with their accounts,
                // then the two totals, which have none. An amount that came back in the wrong row
                // would show here.
                const std::vector<QStringList> expected = {{"1000.00", "401", ""},
                                                           {"230.00", "221", ""},
                                                           {"1230.00", "", "202-00001"},
                                                           {"1000.00", "", ""},
                                                           {"230.00", "", ""}};
                for (int r = 0; r < 5; ++r) {
                    EXPECT_EQ(cellText(rows, r, QStringLiteral("KWOTA")), expected[r][0]) << r;
                    EXPECT_EQ(cellText(rows, r, QStringLiteral("KONTO_WN")), expected[r][1]) << r;
                    EXPECT_EQ(cellText(rows, r, QStringLiteral("KONTO_MA")), expected[r][2]) << r;
                }
                closeBy(QStringLiteral("Wyjście"), QStringLiteral("TfmWprFaktura"));
                // The register list is left with Esc, its own way out.
                list->setFocus();
                escape();
                EXPECT_FALSE(hasFrame(QStringLiteral("TfmViewRejZak")));
                EXPECT_TRUE(frameCaptions().isEmpty()) << frameCaptions().join(u'|').toStdString();
            });

            step("the invoice posted: the posting says what it did, the ledger shows its lines", [&] {
                ASSERT_TRUE(chooseMenu(QStringLiteral("8 Księgowanie danych do ksiegi głównej")));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmDokKs"));
                ASSERT_TRUE(pressButton(QStringLiteral("Rejestry zakupu")));
                ASSERT_TRUE(tickItem(QStringLiteral("1")));
                ASSERT_TRUE(pressButton(QStringLiteral("Zaksięguj")));
                // The posting says what it did.
                ASSERT_EQ(ui_.messages().size(), 1);
                // The message spreads over several lines. With its white space reduced to single
                // blanks, its beginning and end can be compared without regard to the line breaks.
                const QString said = ui_.messages()[0].simplified();
                EXPECT_TRUE(said.startsWith(QStringLiteral("Księgowanie zakończone."))) << said.toStdString();
                EXPECT_TRUE(said.endsWith(QStringLiteral(
                    "Rejestr 1 Zakupy krajowe: zaksięgowano dokumentów 1, niezaksięgowanych zostało 0")))
                    << said.toStdString();
                closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmDokKs"));
                ASSERT_TRUE(chooseMenu(QStringLiteral("9 Przeglądanie księgi głównej")));
                QWidget* ledger = activeWindow();
                ASSERT_TRUE(isWindow(ledger, "TfmViewKG"));
                QTableView* lines = gridOf(ledger, QStringLiteral("DBGrid2"));
                ASSERT_TRUE(lines);
                // Five invoice rows give three ledger lines, because the two totals rows carry no
                // account. The debits 1000.00 + 230.00 equal the credit 1230.00. This grid shows
                // amounts with a thousands blank, unlike the cells of the invoice.
                const std::vector<QStringList> expected = {{"202-00001", "0.00", "1 230.00"},
                                                           {"221", "230.00", "0.00"},
                                                           {"401", "1 000.00", "0.00"}};
                ASSERT_EQ(rowCount(lines), int(expected.size()));
                for (int r = 0; r < rowCount(lines); ++r) {
                    EXPECT_EQ(cellText(lines, r, QStringLiteral("KONTO")), expected[r][0]);
                    EXPECT_EQ(cellText(lines, r, QStringLiteral("KWOTA_WN")), expected[r][1])
                        << expected[r][0].toStdString();
                    EXPECT_EQ(cellText(lines, r, QStringLiteral("KWOTA_MA")), expected[r][2])
                        << expected[r][0].toStdString();
                }
                closeBy(QStringLiteral("Wyjście"), QStringLiteral("TfmViewKG"));
            });

            step("the debt balance printed to PDF: days overdue and VAT", [&] {
                ASSERT_TRUE(chooseMenu({QStringLiteral("WINDYKACJE"), QStringLiteral("Wydruki,raporty"),
                                        QStringLiteral("Saldo zadłużenia na dzien")}));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmSaldoDlug"));
                ASSERT_TRUE(pressButton(QStringLiteral("Zakup"), w));
                const QString pdf = printedToPdf(
                    [&] { ASSERT_TRUE(pressButton(QStringLiteral("Przygotowanie danych ,wydruk"), w)); });
                ASSERT_FALSE(pdf.isEmpty());
                const QString text = reporttest::pdfText(pdf);
                // The invoice's line: dated and due the first of the month, the
                // gross unpaid, its VAT (not the gross) and the days it is overdue.
                const QString line =
                    QStringLiteral("FZ 1/TEST %1 1 230.00 0.00 1 230.00 1 230.00 %2 230.00 %3")
                        .arg(firstOfMonth().toString(QStringLiteral("dd.MM.yyyy")),
                             firstOfMonth().toString(QStringLiteral("dd.MM.yy")))
                        .arg(firstOfMonth().daysTo(QDate::currentDate()));
                // The whole line has to match, so an amount in the wrong column fails even if it
                // appears elsewhere in the print. On the 15th of the month the last number is 14,
                // and on the first it is 0.
                EXPECT_TRUE(text.split(u'\n').contains(line)) << line.toStdString() << " not in:\n"
                                                              << text.toStdString();
                closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmSaldoDlug"));
            });

            step("the cash document symbol KP typed in its window", [&] {
                ASSERT_TRUE(chooseMenu(QStringLiteral("Wykaz symboli dokumentów kasowych")));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmDok_kasy"));
                ASSERT_TRUE(pressButton(QStringLiteral("Dodaj nowy")));
                focusOn(QStringLiteral("Symbol"));
                type(QStringLiteral("KP"));
                pressButton(QStringLiteral("P Przychodowy"));
                focusOn(QStringLiteral("Opis dokumentu"));
                type(QStringLiteral("Kasa przyjmie"));
                pressButton(QStringLiteral("TAK"));
                focusOn(QStringLiteral("Sposób numerowania"));
                // The pattern joins the document's symbol with a counter of five digits. The first
                // document becomes KP-00001, the number looked for on the printed voucher.
                type(QStringLiteral("[RDOK]-[LICZ5]"));
                focusOn(QStringLiteral("Rejestr"));
                type(QStringLiteral("2"));
                ASSERT_TRUE(pressButton(QStringLiteral("Zapisz")));
                EXPECT_EQ(ui_.messages(), QStringList());
                QTableView* symbols = gridOf(w);
                ASSERT_TRUE(symbols);
                ASSERT_EQ(rowCount(symbols), 1);
                EXPECT_EQ(cellText(symbols, 0, QStringLiteral("Symbol")), QStringLiteral("KP"));
                closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmDok_kasy"));
            });

            step("a cash report with one KP line typed and saved", [&] {
                ui_.answerModal(chooseRegisterNumber(2));
                ASSERT_TRUE(
                    chooseMenu({QStringLiteral("KASA"), QStringLiteral("Rejestr obrotu pieniężnego")}));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmRaportKasa"));
                ASSERT_TRUE(pressButton(QStringLiteral("Nowy Raport")));
                focusOn(QStringLiteral("Numer raportu"));
                type(QStringLiteral("1"));
                ASSERT_TRUE(pressButton(QStringLiteral("zAtwierdź")));
                ASSERT_TRUE(pressButton(QStringLiteral("Nowy - INS")));
                QWidget* line = activeWindow();
                ASSERT_TRUE(isWindow(line, "TfmRap1Poz"));
                focusOn(QStringLiteral("Symbol dokumentu"));
                retype(QStringLiteral("KP"));
                enter();
                focusOn(QStringLiteral("Treść operacji"));
                type(QStringLiteral("Zasilenie kasy z banku"));
                focusOn(QStringLiteral("Przychod zł"));
                retype(QStringLiteral("500.00"));
                focusOn(QStringLiteral("Konto"));
                // Money brought from the bank, so the counter-account is the bank's 130. These
                // 500.00 are part of the turnover that the statement at the end adds up.
                retype(QStringLiteral("130"));
                enter();
                // "Zapisz" stores the line and closes its window.
                ASSERT_TRUE(pressButton(QStringLiteral("Zapisz"), line));
                EXPECT_EQ(ui_.messages(), QStringList());
                leftFrameOf(QStringLiteral("Wprowadzanie danych"));
                ASSERT_TRUE(isWindow(activeWindow(), "TfmRaportKasa"));
                QTableView* report = gridOf(w);
                ASSERT_TRUE(report);
                ASSERT_EQ(rowCount(report), 1);
                EXPECT_EQ(cellText(report, 0, QStringLiteral("PRZYCHOD")), QStringLiteral("500.00"));
                EXPECT_EQ(cellText(report, 0, QStringLiteral("KONTO")), QStringLiteral("130"));
                EXPECT_EQ(cellText(report, 0, QStringLiteral("TRESC")),
                          QStringLiteral("Zasilenie kasy z banku"));
                // Its voucher printed, written to PDF from the preview. The
                // counter-account is printed only under "CzyKontoNaKP", off on a new database.
                ASSERT_TRUE(clickCell(report, 0, QStringLiteral("TRESC")));
                const QString pdf =
                    printedToPdf([&] { ASSERT_TRUE(pressButton(QStringLiteral("druk 1 KP,KW"), w)); });
                ASSERT_FALSE(pdf.isEmpty());
                const QString voucher = reporttest::pdfText(pdf);
                for (const char* printed :
                     {"Dowód wpłaty", "Numer KP-00001", "500.00", "Zasilenie kasy z banku"})
                    EXPECT_TRUE(voucher.contains(QString::fromUtf8(printed))) << printed << " not in:\n"
                                                                              << voucher.toStdString();
                closeBy(QStringLiteral("WYJSCIE"), QStringLiteral("TfmRaportKasa"));
            });

            step("the own bank typed on the \"Banki\" page of \"PARAMETRY FK\"", [&] {
                // The parameters are a modal window: the user's work in it is its script.
                ui_.answerModal(inDialog([this](QDialog& w) {
                    ASSERT_TRUE(chooseTab(QStringLiteral("Banki"), &w));
                    QTableView* banks = gridOf(&w, QStringLiteral("DBCtrlGridBanki"));
                    ASSERT_TRUE(banks);
                    banks->setFocus();
                    insert(&w);
                    ASSERT_EQ(rowCount(banks), 1);
                    // Two values are used again by the export: the key 8, which is typed into its
                    // chooser of layouts, and the folder, in which the finished file is looked
                    // for.
                    const std::pair<const char*, QString> cells[] = {
                        {"Lp", "1"},
                        {"Nazwa", "PKO BP S.A."},
                        {"Nr rachunku", "10102010260000042270201111"},
                        {"Id eksport", "8"},
                        {"Rejestr", "2"},
                        {"Scieżka do eksportu przelewów", exportFolder()}};
                    for (const auto& [column, text] : cells) {
                        ASSERT_TRUE(clickCell(banks, 0, QString::fromUtf8(column)));
                        type(text, &w);
                        enter(&w);
                    }
                    EXPECT_EQ(cellText(banks, 0, QStringLiteral("Nazwa")), QStringLiteral("PKO BP S.A."));
                    // Saving also closes the window. The menu row that opened it returns only
                    // then.
                    pressButton(QStringLiteral("Zapamiętaj wszystkie parametry i zamknij okna parametrów"),
                                &w);
                }));
                ASSERT_TRUE(chooseMenu(QStringLiteral("Parametry - ustawienia")));
                EXPECT_EQ(ui_.messages(), QStringList());
                // Opened again, the page shows the bank stored.
                ui_.answerModal(inDialog([](QDialog& w) {
                    ASSERT_TRUE(chooseTab(QStringLiteral("Banki"), &w));
                    QTableView* banks = gridOf(&w, QStringLiteral("DBCtrlGridBanki"));
                    ASSERT_TRUE(banks);
                    ASSERT_EQ(rowCount(banks), 1);
                    EXPECT_EQ(cellText(banks, 0, QStringLiteral("Nr rachunku")),
                              QStringLiteral("10102010260000042270201111"));
                    pressButton(QStringLiteral("Zamknij okna parametrów"), &w);
                }));
                ASSERT_TRUE(chooseMenu(QStringLiteral("Parametry - ustawienia")));
                EXPECT_EQ(ui_.pendingReplies(), 0);
                EXPECT_TRUE(frameCaptions().isEmpty());
            });

            step("a transfer paying the invoice typed: the payee searched, the invoice chosen, saved", [&] {
                ASSERT_TRUE(
                    chooseMenu({QStringLiteral("PRZELEWY"), QStringLiteral("Wystawianie przelewów")}));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmPrzelWyst"));
                // The payee searched by the beginning of its name and chosen.
                ui_.answerModal(inDialog([](QDialog& d) {
                    focusOn(QStringLiteral("edSzukaj"), &d);
                    type(QStringLiteral("Hurtownia"), &d);
                    enter(&d);
                    pressButton(QStringLiteral("wybór Kontrahenta"), &d);
                }));
                ASSERT_TRUE(pressButton(QStringLiteral("Wybierz kontrahenta"), w));
                // The invoice chooser: the whole amount given to the one unpaid invoice.
                ui_.answerModal(inDialog([](QDialog& d) {
                    pressButton(QStringLiteral("Przydziel wszystko"), &d);
                    pressButton(QStringLiteral("Zapamiętaj"), &d);
                }));
                ASSERT_TRUE(pressButton(QStringLiteral("Wybór Faktur"), w));
                EXPECT_EQ(ui_.pendingReplies(), 0);
                EXPECT_EQ(ui_.messages(), QStringList());
                // The chosen invoice gave the amount; the title is typed over the proposed one.
                auto* amount = qobject_cast<QLineEdit*>(w->findChild<QWidget*>(QStringLiteral("edKwota")));
                ASSERT_TRUE(amount);
                EXPECT_EQ(amount->text(), QStringLiteral("1 230.00"));
                // The title has four lines. The first gets the text, and the other three are
                // retyped with nothing, which clears whatever was proposed. The transfer then
                // carries the same title however the proposal reads.
                for (int line = 1; line <= 4; ++line) {
                    focusOn(QStringLiteral("edTytulem%1").arg(line));
                    retype(line == 1 ? QStringLiteral("Zapłata za fakturę FZ 1/TEST") : QString());
                }
                ASSERT_TRUE(pressButton(QStringLiteral("Zapamiętaj przelew"), w));
                EXPECT_EQ(ui_.messages(), QStringList{QStringLiteral("Przelew zapamiętany ")});
                closeBy(QStringLiteral("Wyjście"), QStringLiteral("TfmPrzelWyst"));
            });

            step("the transfer approved in \"Zatwierdzanie przelewów\"", [&] {
                ASSERT_TRUE(
                    chooseMenu({QStringLiteral("PRZELEWY"), QStringLiteral("Zatwierdzanie przelewów")}));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmPrzelDruk"));
                QTableView* transfers = gridOf(w);
                ASSERT_TRUE(transfers);
                ASSERT_EQ(rowCount(transfers), 1);
                // Ticked with the space bar in its "Wybór" cell.
                ASSERT_TRUE(clickCell(transfers, 0, QStringLiteral("Wybór")));
                press(Qt::Key_Space);
                // The question comes while the button is being handled, so the answer is queued
                // before the press.
                ui_.answer(core::Answer::Yes); // "Zatwierdzić zaznaczone przelewy ?"
                ASSERT_TRUE(pressButton(QStringLiteral("Zatwierdź zaznaczone przelewy"), w));
                EXPECT_EQ(ui_.pendingReplies(), 0);
                EXPECT_EQ(cellText(transfers, 0, QStringLiteral("Zatw")), QStringLiteral("T"));
                // The window has no exit button of its own: its frame's close button closes it.
                QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
                ASSERT_TRUE(frame);
                frame->close();
                settle();
                EXPECT_FALSE(frame && mdiArea()->subWindowList().contains(frame.data()));
                EXPECT_FALSE(hasFrame(QStringLiteral("TfmPrzelDruk")));
            });

            step("the approved transfer exported to an Elixir-O file, byte for byte as reviewed", [&] {
                // "Eksport przelewów do banku" offers the layouts; Elixir-O is chosen by its key.
                ui_.answerModal(inDialog([](QDialog& d) {
                    focusOn(QStringLiteral("Lista"), &d);
                    type(QStringLiteral("8"), &d);
                    enter(&d);
                }));
                ASSERT_TRUE(
                    chooseMenu({QStringLiteral("PRZELEWY"), QStringLiteral("Eksport przelewów do banku")}));
                QWidget* w = activeWindow();
                ASSERT_TRUE(isWindow(w, "TfmExportDoBanku"));
                // The list is filled when asked for: the approved transfers of today.
                ASSERT_TRUE(pressButton(QStringLiteral("Pokaż przelewy"), w));
                QTableView* transfers = gridOf(w);
                ASSERT_TRUE(transfers);
                ASSERT_EQ(rowCount(transfers), 1);
                ASSERT_TRUE(clickCell(transfers, 0, QStringLiteral("Wybór")));
                press(Qt::Key_Space);
                ASSERT_TRUE(pressButton(QStringLiteral("Tworzenie pliku do banku"), w));
                // Read after the file was made. A folder that does not exist gives an empty list,
                // so a failed export ends at the size check, with the window's own text in the
                // message where there is one.
                const QStringList files = QDir(exportFolder()).entryList(QDir::Files);
                const auto* said = w->findChild<QLabel*>(QStringLiteral("lblWynik"));
                ASSERT_EQ(files.size(), 1)
                    << files.join(u' ').toStdString() << " shown: " << ui_.messages().join(u'|').toStdString()
                    << " window: " << (said ? said->text().toStdString() : std::string());
                QFile written(QDir(exportFolder()).filePath(files.first()));
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                // The macro has to be a string literal, since it is joined to the file name when
                // the program is compiled.
                QFile reviewed(QStringLiteral(ZORV_ACCEPTANCE_DATA_DIR "/przelew-elixir-0.pli"));
                ASSERT_TRUE(reviewed.open(QIODevice::ReadOnly));
                QByteArray expected = reviewed.readAll();
                // The reviewed file holds a mark in place of the date, the one part that changes
                // from run to run. It becomes today's date as eight digits, the day of the
                // transfer, and not the first of the month on which the invoice is dated.
                expected.replace("@DATA@",
                                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1());
                // Both files are opened without text translation, so line ends and the encoding of
                // Polish letters count as well as the fields.
                EXPECT_EQ(written.readAll(), expected);
                closeBy(QStringLiteral("Wyjscie"), QStringLiteral("TfmExportDoBanku"));
            });

            // Runs in the same start of the program, after the invoice was posted and the
            // contractor's account stored, as its matching needs both. Its parts are steps too, so
            // after an earlier failure they are reported as not reached.
            theMonthsBankStatements();
        }),
        0);
}

} // namespace
