/*
 * Supplies the fixture and the per-window inputs for opening menu windows by name. A test calls
 * prepare() first, since it writes shared globals, and then hands the result of argumentsOf() to
 * core::OpenMenuWindow. The fixture fills REJESTRY, creates the data modules and publishes each
 * through a global setter, while its own unique_ptr members keep ownership. TearDown withdraws
 * those pointers before the base fixture closes down.
 */
#pragma once
// What the tests over every registered window share: the modes and arguments
// their callers hand them, and a database with one register of each kind and
// the program's modules started.

#include "core/globals/Globals.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "receivables/interest/dNotyOdsetkowe.h"
#include "statements/departments/dRWDzial.h"
#include "statements/older/dWydruki.h"
#include "tests/support/TestDb.h"
#include "transfers/data/dPrzelewy.h"

#include <QDate>
#include <QVariantList>

#include <gtest/gtest.h>
#include <memory>

namespace apptest {

// The modes their callers set before opening them.
inline void prepare(const QString& window) {
    core::Globals& g = core::g();
    // Names other than these two leave the globals as they are, and nothing here puts a changed
    // field back.
    if (window == u"TfmWykazGRupAso") g.DictionaryTable = QStringLiteral("GRUPYAS");
    if (window == u"TfmWykazyDlg") g.FormCommand = QStringLiteral("STAT_WIND");
}

// Arguments of the windows whose opener reads them.
inline QVariantList argumentsOf(const QString& window) {
    // Built once, on the first call. The order and types of the values in each list must match
    // what that window's opener reads.
    static const QMap<QString, QVariantList> args = {
        {QStringLiteral("TfmKontrahent"), {QString(), QString(), QStringLiteral("1")}},
        {QStringLiteral("TfmPlanKont"), {2, QString()}},
        {QStringLiteral("TfrmRaportBankowy"), {2}},
        {QStringLiteral("ShowTurnoverStatement"), {1}},
        {QStringLiteral("ShowCashPrintouts"), {4}},
        {QStringLiteral("ShowLedgerRegister"), {1}},
        {QStringLiteral("ShowLedgerRegisterByNumber"), {1}},
        {QStringLiteral("TfmAutoDef"), {QStringLiteral("Z")}},
        {QStringLiteral("TfmDefRapDow"), {1, 0, QStringLiteral("W1")}},
        {QStringLiteral("TfmWydrRejZak"), {QStringLiteral("Z")}},
        {QStringLiteral("TfmWskazniki"), {QStringLiteral("A")}},
        {QStringLiteral("TfmViewQuery"),
         {QStringList{QStringLiteral("SELECT REJ, NAZWA FROM REJESTRY")}, QVariantMap(),
          QStringLiteral("Rejestry"), QStringList()}},
    };
    // A window without an entry gets an empty list, so it opens with no arguments.
    return args.value(window);
}

// A database with one register of each kind and the program's modules
// started, as after a login of the administrator.
class RegisteredWindowsDb : public testsupport::DbTest {
protected:
    void SetUp() override {
        // Must come first: exec() and the modules built on dm() below rely on the base fixture.
        DbTest::SetUp();
        const QDate today = QDate::currentDate();
        // Year and month come from the same date, so they agree even if midnight passes: 5 March
        // 2024 gives "2024" and "032024".
        core::g().ActiveYear = QString::number(today.year());
        month_ = today.toString(QStringLiteral("MMyyyy"));
        const char* registers[][3] = {{"1", "Zakupy", "Z"}, {"2", "Sprzedaż", "S"},
                                      {"3", "Kasa", "K"},   {"4", "Dodatkowy", "D"},
                                      {"5", "Noty", "N"},   {"6", "Kasa walutowa", "KW"}};
        // The first row becomes VALUES (1, 'Zakupy', 'Z', '132'). Names go through fromUtf8
        // because "Sprzedaż" has a letter outside Latin-1.
        for (const auto& r : registers)
            exec(QStringLiteral(
                     "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO_WAL) VALUES (%1, '%2', '%3', '132')")
                     .arg(QString::fromLatin1(r[0]), QString::fromUtf8(r[1]), QString::fromLatin1(r[2])));
        transfers_ = std::make_unique<transfers::TdmPrzelewy>(dm());
        transfers::setDmPrzelewy(transfers_.get());
        older_ = std::make_unique<statements::older::TdmWydruki>(dm());
        statements::older::setDmWydruki(older_.get());
        departments_ = std::make_unique<statements::departments::TdmRWDzial>();
        statements::departments::setDmRWDzial(departments_.get());
        notes_ = std::make_unique<receivables::TdmNotyOdsetkowe>(dm());
        receivables::setDmNotyOdsetkowe(notes_.get());
        temp_ = std::make_unique<schema::TdmBazaFBTemp>();
        schema::setDmBazaFBTemp(temp_.get());
        // A failure here skips the test body, but TearDown still runs, and the collected messages
        // show the reason.
        ASSERT_TRUE(temp_->Start()) << ui().messages().join(u'|').toStdString();
    }
    // Each global pointer is cleared before its module is destroyed, so it never dangles.
    void TearDown() override {
        schema::setDmBazaFBTemp(nullptr);
        temp_.reset();
        receivables::setDmNotyOdsetkowe(nullptr);
        notes_.reset();
        statements::older::setDmWydruki(nullptr);
        older_.reset();
        statements::departments::setDmRWDzial(nullptr);
        departments_.reset();
        transfers::setDmPrzelewy(nullptr);
        transfers_.reset();
        DbTest::TearDown();
    }

    // Current month as MMyyyy, set in SetUp for the derived tests.
    QString month_;
    std::unique_ptr<transfers::TdmPrzelewy> transfers_;
    std::unique_ptr<statements::older::TdmWydruki> older_;
    std::unique_ptr<statements::departments::TdmRWDzial> departments_;
    std::unique_ptr<receivables::TdmNotyOdsetkowe> notes_;
    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
};

} // namespace apptest
