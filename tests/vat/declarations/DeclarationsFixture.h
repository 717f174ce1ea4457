#pragma once
// A copy of the template with the work tables of the summary declarations,
// contractors and register rows of the template's year, and the rows of the
// work tables read back as text.

#include "tests/support/vatreg/VatRegFixture.h"
#include "vat/declarations/EuSummary.h"
#include "vat/declarations/Vat27.h"

#include <QStringList>

namespace declarationstest {

using testsupport::Columns;

class DeclarationsTest : public testsupport::VatRegTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Rows of the data; public for the tables of cases.
    void registerOf(int rej, const QString& typ, int reverseCharge = 0);
    void contractor(int kod, const QString& nip, const QString& country = {}, int statusUe = 0,
                    const QString& name = {});
    // An EU sale (STATUS_UE 1, ROBR 2) of the month, net as text.
    void sale(int rej, int kod, int month, const char* net, Columns extra = {});
    // An EU purchase (STATUS_UE 1, FV 1) of the month.
    void purchase(int rej, int kod, int month, const char* net, Columns extra = {});

    vat::declarations::Outcome computeEu(const QList<std::pair<int, QString>>& registers, int fromMonth,
                                         int toMonth, const QString& services = {}, bool strip = false);
    // TEMP_VAT_UE as "ROBR KOD LP NIP_UE KOD_KRAJU WARTOSC", sorted as text.
    QStringList euRows();
    // TEMP_VAT27 / TEMP_VAT27B as "ZESTAW LP KOD STR WARTOSC", sorted as text.
    QStringList vat27Rows(const QString& table, const QString& where = {});

private:
    int documents_ = 0;
};

} // namespace declarationstest
