#pragma once
// A contractor's settlement rows in March of the template's year, the cash
// register 7 with its KP and KW number patterns, the writer module and the
// workstation's temporary database, and the set-off module over them.

#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dZapis.h"
#include "receivables/interest/SetOff.h"
#include "tests/support/settlements/SettlementsFixture.h"

#include <memory>

namespace setofftest {

struct Item {
    int kod, robr;
    const char* nr;
    QDate invoiced;
    const char* value;
    const char* paid = "0";
    int fano = 0;
    const char* corrected = ""; // NUMPOFAK
    int package = 0;            // NR_PACZKI; 0: one of its own
};

class SetOffTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void contractor(int kod, const QString& name);
    void item(const Item& i);
    // A set-off module over the main connection, in the given mode and side.
    std::unique_ptr<receivables::TdmSetOff> module(int mode = receivables::kSetOffPrepayments, int side = 2);
    // The list row of the source numbered numfak (the list loaded first).
    receivables::SetOffSource source(receivables::TdmSetOff& m, const QString& numfak);
    // The work rows as "NUMFAK ILE_ZAPLACIC".
    static QStringList proposal(receivables::TdmSetOff& m);
    // Sets the amount of the work row numbered numfak.
    static void allocate(receivables::TdmSetOff& m, const QString& numfak, const char* amount);
    // The set-off's payments as "NUMFAK ZAPLATA DOW_ZAPL NR_KASY KOMPUTER", sorted.
    QStringList payments();
    // The rows of one document as "ZAPLATA KOMP_ZAPL", in key order.
    QStringList documentRows(const QString& numfak);
    // The ledger lines as "SYMBOL_DOK KONTO WN MA LP_REJ NR_DOWODU NR_DOK KOMPUTER NUMFAK", sorted.
    QStringList ledger();
    // The month's turnover of an account as "WN MA", empty when it has no row.
    QString turnover(const QString& account);

    core::TdmZapis& zapis() { return *zapis_; }
    schema::TdmBazaFBTemp& temp() { return *temp_; }

    static constexpr int kRegister = 7;
    QDate day() const { return d(3, 15); } // the set-off date, in the active month
    int nextPackage_ = 100;
    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
};

} // namespace setofftest
