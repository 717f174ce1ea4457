#pragma once
// The take-over fixture with the writer module, registers flagged for the
// DOS take-ins, and the DOS program's register files written with a usual
// row whose cells a case overrides.

#include "core/writer/dZapis.h"
#include "tests/takeover/TakeOverFixture.h"

#include <QMap>
#include <memory>

namespace takeovertest {

using Cells = QMap<QByteArray, QByteArray>;

// "YYYY05dd" of the template's year.
QByteArray may(int day);
// "YYYY.MM" of the template's year.
QString period(int month);

class ExchangeTest : public TakeOverTest {
protected:
    void SetUp() override;
    void TearDown() override;

    core::TdmZapis& zapis() { return *zapis_; }
    // A register of the kind letters, flagged for the take-in (or not).
    void flagRegister(int reg, const QString& name, const QString& type, bool flagged = true);
    void closeMonth(const QString& period);
    void setGlobal(const QString& name, const QString& section, const QVariant& value);

    // The purchase file of a register in May: one row per Cells over the
    // usual row; columns listed in without are left out of the file.
    void purchaseFile(int reg, const std::vector<Cells>& rows, const QByteArrayList& without = {});
    // The sales file of a DOS folder (relative to the data folder) in May.
    void salesFile(const QString& folder, const std::vector<Cells>& rows);
    // The DOS settlement file of a folder.
    void dosSettlements(const QString& folder, const std::vector<Cells>& rows);
    // A row of the DOS folder list.
    void listFolder(int key, const QString& folder);

    // Reads one purchase register, the file under the data folder.
    bool readPurchases(int reg);
    bool readSales(int reg);

    // The record versions of every row of a table: equal before and after
    // a run when the run wrote nothing there.
    QStringList versions(const QString& table);

    std::unique_ptr<core::TdmZapis> zapis_;
};

} // namespace takeovertest
