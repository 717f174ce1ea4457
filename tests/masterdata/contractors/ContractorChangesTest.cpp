// What the list changes or writes: the delete of a contractor with its rows,
// the copy onto a new code, and the export with bank accounts.
#include "tests/masterdata/contractors/ContractorListFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/ContractorList.h"
#include "masterdata/windows/fKontrahent.h"
#include "platform/db/Statements.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace cltest;

namespace {

// Drives the contractor list through delete, copy and export against a test database, then checks
// both the list's dataset and the tables behind it. SetUp seeds three contractors; a test adds
// payees or settlements, opens the list, moves it to a row with locate() and calls the window's
// method, which works on that current row. Questions and dialogs are answered from a script, so
// the answers are queued before the call that raises them. Between steps ui().clear() drops the
// earlier messages, which lets the next step compare the whole message list.
class ContractorChanges : public ContractorListTest {
protected:
    void SetUp() override {
        ContractorListTest::SetUp();
        // The tests rely on the order of these codes: 250 is the last row, and 300 and 400 are
        // still free for rows added later.
        addContractor(101, QStringLiteral("ALFA"), QStringLiteral("Alfa Handel"));
        addContractor(102, QStringLiteral("BETA"), QStringLiteral("Beta"));
        addContractor(250, QStringLiteral("GAMMA"), QStringLiteral("Gamma"));
    }
    data::DataSet& list() { return md().IBQueryKartod(); }
    int count(const QString& sql) { return int(scalar(sql).toInt()); }
    // The rows of the contractor in the five tables a delete empties.
    QList<int> rowsOf(int code) {
        QList<int> n;
        // The counts keep this table order, so {1, 0, 0} means the contractor's own row exists
        // without a payee or a settlement.
        for (const char* t : {"KARTOD", "BENEF", "ZAPLATY"})
            n << count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KOD=%2").arg(QLatin1String(t)).arg(code));
        return n;
    }
    void addSettlement(int code, const QDate& invoiceDate) {
        // Both %1 places take the code and %2 takes the date: code 101 gives KOD 101 and invoice
        // number FV/101.
        exec(QStringLiteral("INSERT INTO ZAPLATY (KOD, NUMFAK, DATA_FAKTURY) VALUES (%1, 'FV/%1', '%2')")
                 .arg(code)
                 .arg(invoiceDate.toString(Qt::ISODate)));
    }
    void addPayee(int code) {
        // The code is appended to 111, so contractor 101 gets account 111101, the number the
        // export test looks for in its line.
        exec(QStringLiteral("INSERT INTO BENEF (KOD, NAZWA, KONTO, NAZWABANKU) VALUES (%1, 'Odbiorca', "
                            "'111%1', 'Bank A')")
                 .arg(code));
    }
};

TEST_F(ContractorChanges, DeleteIsForAdministratorsAndTakesTheContractorsRowsOrNone) {
    // The two invoice dates decide the outcome: today's falls within the five years the trigger's
    // message names, the one from 2000 lies far outside them.
    addSettlement(101, QDate::currentDate());
    addPayee(101);
    addSettlement(250, QDate(2000, 1, 15));
    addPayee(250);
    masterdata::TfmKontrahent& w = openList();

    // Not an administrator: nothing is asked or deleted.
    core::g().IsAdministrator = false;
    list().locate(QStringLiteral("KOD"), {fb::Value(102)});
    w.DeleteContractor();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Opcja dla SYSDBA")});
    EXPECT_EQ(rowsOf(102), (QList<int>{1, 0, 0}));
    // The flag is global state, and the deletes below need it set to get as far as the question.
    core::g().IsAdministrator = true;

    // An invoice of this year: the trigger refuses, and no row of any table goes.
    ui().clear();
    list().locate(QStringLiteral("KOD"), {fb::Value(101)});
    ui().answer(core::Answer::Yes);
    w.DeleteContractor();
    // The question names the contractor after a carriage return, which shows that the delete is
    // aimed at the located row.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Skasować ten rekord ?\rAlfa Handel")});
    // The server's text from its second line on: the trigger's exception and its text.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(ui().messages().at(0).contains(QStringLiteral("exception")));
    EXPECT_TRUE(ui().messages().at(0).contains(
        QStringLiteral("Nie można usunąć kontrahenta który ma faktury (5 lat)")))
        << ui().messages().at(0).toStdString();
    // The payee and the settlement must survive together with the contractor; a delete that kept
    // its work on the other tables after the refusal would show a 0 here.
    EXPECT_EQ(rowsOf(101), (QList<int>{1, 1, 1}));

    // No: nothing goes.
    ui().clear();
    list().locate(QStringLiteral("KOD"), {fb::Value(102)});
    ui().answer(core::Answer::No);
    w.DeleteContractor();
    EXPECT_EQ(rowsOf(102), (QList<int>{1, 0, 0}));

    // The last row with its old rows goes; the list stands on its first row.
    ui().clear();
    list().locate(QStringLiteral("KOD"), {fb::Value(250)});
    ui().answer(core::Answer::Yes);
    w.DeleteContractor();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    EXPECT_EQ(rowsOf(250), (QList<int>{0, 0, 0}));
    EXPECT_EQ(codes(list()), (QList<int>{101, 102}));
    EXPECT_EQ(current(list()), 101);

    // A row in the middle: the list stands on the one after it.
    addContractor(300, QStringLiteral("DELTA"), QStringLiteral("Delta"));
    // Row 300 went straight into the table while the list was open, so the list has to be read
    // again. With it present, 102 is no longer the last row and has a successor to move to.
    w.Reload();
    list().locate(QStringLiteral("KOD"), {fb::Value(102)});
    ui().answer(core::Answer::Yes);
    w.DeleteContractor();
    EXPECT_EQ(codes(list()), (QList<int>{101, 300}));
    EXPECT_EQ(current(list()), 300);
    EXPECT_EQ(core::g().ChosenContractorCode, 0);
}

TEST_F(ContractorChanges, ACopyTakesTheDataButNotTheNewRowsDefaults) {
    // ILEKOPII and NIEAKTYWNY get non-zero values so that the zeros expected in the copy prove
    // they were not carried over. The four decimals, the leap day and the time of day would expose
    // a value shortened on the way.
    exec(QStringLiteral(
        "UPDATE KARTOD SET ILEKOPII=3, NIEAKTYWNY=1, KREDYT=1234.5678, DATA_WPR='2020-03-04 05:06:07', "
        "N_ODKIEDY='2024-02-29', TELEFON='+48 12 345' WHERE KOD=101"));
    masterdata::TfmKontrahent& w = openList();
    w.cbUkryj()->click(); // the inactive source shows

    // Onto an existing code: told, nothing changes; a code that is no number ends silently.
    for (const char* typed : {"250", "25x"}) {
        ui().clear();
        list().locate(QStringLiteral("KOD"), {fb::Value(101)});
        ui().answerInput(QString::fromLatin1(typed));
        w.CopyContractor();
        EXPECT_EQ(ui().messages(), QByteArray(typed) == "250"
                                       ? QStringList{QStringLiteral("Taki kod już występuje !!! ")}
                                       : QStringList{});
    }
    // Contractor 250 keeps its own name, so the refused copy did not overwrite it, and the count
    // of 3 shows that neither attempt added a row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAZWA FROM KARTOD WHERE KOD=250")).toString(),
              QStringLiteral("Gamma"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KARTOD")), 3);

    ui().clear();
    list().locate(QStringLiteral("KOD"), {fb::Value(101)});
    ui().answerInput(QStringLiteral("400"));
    w.CopyContractor();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    EXPECT_EQ(current(list()), 400);
    // The copy is read from the table, not from the list's dataset; the indexes below follow the
    // order of the columns in this SELECT.
    const auto row =
        fb::readRow(dm().IBDatabaseZORV(),
                    QStringLiteral("SELECT NAZWA, NAZWA_SKR, MIEJSCE, TRASA, TELEFON, KREDYT, N_ODKIEDY, "
                                   "DATA_WPR, ILEKOPII, NIEAKTYWNY FROM KARTOD WHERE KOD=400"));
    ASSERT_TRUE(row.has_value());
    const auto& r = *row;
    EXPECT_EQ(r[0].toString(), QStringLiteral("Alfa Handel"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("ALFA"));
    EXPECT_EQ(r[2].toString(), QStringLiteral("Kraków"));
    EXPECT_EQ(r[3].toInt(), 3);
    EXPECT_EQ(r[4].toString(), QStringLiteral("+48 12 345"));
    EXPECT_EQ(r[5].toDecimal().toString(), QStringLiteral("1234.5678"));
    EXPECT_EQ(r[6].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(r[7].toDateTime(), QDateTime(QDate(2020, 3, 4), QTime(5, 6, 7)));
    // The source holds 3 and 1 in these two columns, while the new row has 0 in both.
    EXPECT_EQ(r[8].toInt(), 0);
    EXPECT_EQ(r[9].toInt(), 0);
}

// The export with bank accounts holds the list's rows under a long typed
// condition, each with its payee and confirmed accounts; a write that fails
// is reported and leaves no file.
TEST_F(ContractorChanges, TheExportWithBankAccountsHoldsTheListsRows) {
    addPayee(101);
    // The two contractors get their accounts from different tables, 101 from BENEF and 250 from
    // BENEF_KD, so the export has to look in both.
    exec(QStringLiteral("INSERT INTO BENEF_KD (KOD, KONTO, NAZWABANKU) VALUES (250, '222250', 'Bank B')"));
    masterdata::TfmKontrahent& w = openList();
    QString condition = QStringLiteral("KOD IN (101, 250)");
    // Each pass adds 20 characters to the initial 17, so the loop stops after 15 passes at 317.
    // The added clause holds for both contractors and leaves the result unchanged.
    while (condition.size() < 300)
        condition += QStringLiteral(" AND NAZWA <> 'nikt'");
    ASSERT_GE(condition.size(), 300);
    w.MemoWarunek()->setPlainText(condition);
    w.button("btnPokazWyniki")->click();
    ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    EXPECT_EQ(codes(list()), (QList<int>{101, 250}));

    // An empty plain file stands where the second target needs a folder, so no path below it can
    // be created and the write has to fail.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Target {
        QString folder;
        bool written;
    };
    for (const Target& t : {Target{folder() + QStringLiteral("eksport"), true},
                            Target{blocker.fileName() + QStringLiteral("/eksport"), false}}) {
        ui().clear();
        QStringList rows;
        ui().answer(core::Answer::Yes);
        // The handler runs while Export() is waiting on the dialog, so Start() is called and its
        // result checked there; the dialog is accepted in both cases.
        ui().answerModal([&](QDialog& d) {
            auto& x = static_cast<ui::TfmNowyXLS&>(d);
            x.edKat()->setText(t.folder);
            x.SetFormat(3);
            x.edPlik()->setText(QStringLiteral("kontr.csv"));
            EXPECT_EQ(x.Start(), t.written);
            return int(QDialog::Accepted);
        });
        w.Export();
        EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).value(0),
                  QStringLiteral("Dołożyć też konto bankowe?"));
        // The name is typed as kontr.csv but the file is expected as kontr.CSV, a difference that
        // matters on a case-sensitive file system.
        const QString path = t.folder + QStringLiteral("/kontr.CSV");
        EXPECT_EQ(QFile::exists(path), t.written);
        if (!t.written) {
            EXPECT_FALSE(ui().messages().isEmpty());
            continue;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One leading line plus one for each of the two contractors; the empty piece after the
        // final line break is skipped by the split.
        ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("101;"))) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral("111101"))) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("250;"))) << lines[2].toStdString();
        EXPECT_TRUE(lines[2].contains(QStringLiteral("222250"))) << lines[2].toStdString();
    }
}

} // namespace
