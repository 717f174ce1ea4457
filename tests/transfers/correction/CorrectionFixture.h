#pragma once
// Transfers to correct and browse: the printing fixture's transfers, own
// bank and preview, with the master-data module (its own-bank list) and a
// login named JANEK.

#include "masterdata/dFBKartoteki.h"
#include "tests/transfers/printing/PrintingFixture.h"

#include <memory>

namespace correctiontest {

class CorrectionTest : public printingtest::PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        core::g().ActiveMonth = QStringLiteral("052024");
    }
    void TearDown() override {
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        PrintingTest::TearDown();
    }
    // One column of one row of a table, as rows() gives it.
    QString column(const QString& table, const QString& column, int key) {
        const QStringList r = rows(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                                   QStringLiteral(" WHERE KLUCZ=") + QString::number(key));
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    QStringList logLines() {
        return rows(QStringLiteral("SELECT TRIM(OPIS) FROM COROBIL WHERE OPIS LIKE 'Wycofanie%' ORDER BY 1"));
    }

    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

} // namespace correctiontest
