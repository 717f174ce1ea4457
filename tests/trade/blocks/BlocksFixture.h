#pragma once
// A test database with the writer and master-data modules for the sales
// blocks: contractors with their groups, block rows of BLOKADY, and the
// rows of the list as text.

#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <memory>

namespace blockstest {

class BlocksTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    core::TdmZapis& zapis() { return *zapis_; }
    void contractor(int kod, const QString& name, const QString& group, const QString& place = {},
                    const QString& street = {}, const QString& phone = {});
    void group(const QString& code, const QString& name);
    struct Block {
        QDate date;
        int kod;
        const char* number;
        QDate invoiceDate, due;
        const char* rest;
        int status = 1;
        int told = 0;
        QDate lifted = {};
    };
    void block(const Block& b);
    // "DATA|KOD|NR_FAKTURY|STATUS|STATUS2|DATA_ZDJECIA" of every row, dates as yyyy-mm-dd.
    QStringList blockRows();

    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

} // namespace blockstest
