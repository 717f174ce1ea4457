#pragma once
// Sales entries of a register with their tax-point dates, payments and issue
// rows in the year's stock table, over the settlement fixture's database and
// temporary database (active month March of the template's year).

#include "tests/vat/settlement/SettlementFixture.h"

#include "core/writer/dZapis.h"

namespace taxpointtest {

using testsupport::Columns;
using vat::settlement::Side;

class TaxPointTest : public vattest::SettlementTest {
protected:
    static constexpr int kRegister = 22;

    void SetUp() override;
    void TearDown() override;

    // One sales entry of kRegister: gross, net and VAT as texts, all at 23 %.
    void sale(int package, int kod, const QString& numfak, const QDate& invoiceDate, const QDate& pop,
              const char* gross, const char* net, const char* vat, Columns extra = {});
    // A payment of that entry on a day.
    void paid(int kod, const QString& numfak, const QDate& invoiceDate, const QDate& on, const char* amount);
    // An issue row (TYPS 1 unless given) of the package in the year's stock table.
    void stockRow(int package, const QDate& invoiceDate, int typs = 1, int rej = kRegister);
    // "NR_PACZKI ZATW_POP DATA_POP OPER_POP stamped" of the entries, by package.
    QStringList approvals();
    // "NR_PACZKI TYPS REJ DATA_POP" of the stock rows, by package.
    QStringList stockDates();

    std::unique_ptr<core::TdmZapis> zapis_;

    static QString stockTable() { return QStringLiteral("MAGA") + QString::number(year()); }
};

} // namespace taxpointtest
