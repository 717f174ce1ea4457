#pragma once
// The import of the central bank's average exchange rates of the active
// month: the directory of rate tables and one XML file per table come from a
// rate source (over HTTP in use, from a folder in tests), are saved whole in
// "Kursy" under the working folder, and the rates of one currency are
// written into KURSY.

#include "base/types/Money.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace masterdata {

class RateSource {
public:
    virtual ~RateSource() = default;
    // The address a file is fetched from, as messages show it.
    virtual QString address(const QString& fileName) const = 0;
    // The file's bytes, or nullopt when it could not be fetched.
    virtual std::optional<QByteArray> fetch(const QString& fileName) = 0;
    // Why nothing may be fetched from this source at all (a message), or empty.
    virtual QString refusal() const { return {}; }
};

// The bank's files over HTTP(S): the base address is the GLOBAL setting
// "AdresKursowNBP" of section "USLUGI", read at each fetch; any status but
// 200 counts as a failure. An address from the setting must be https://:
// the rates feed the postings, and a plain address could be answered by
// anyone on the way; such a source refuses every fetch.
class HttpRateSource : public RateSource {
public:
    explicit HttpRateSource(std::function<QString()> base = {}, int timeoutSeconds = 30);
    QString address(const QString& fileName) const override;
    std::optional<QByteArray> fetch(const QString& fileName) override;
    QString refusal() const override;
    static QString DefaultAddress();

private:
    std::function<QString()> base_;
    bool fromSetting_ = false;
    int timeoutSeconds_;
};

// Files of a folder (tests).
class FolderRateSource : public RateSource {
public:
    explicit FolderRateSource(QString folder) : folder_(std::move(folder)) {}
    QString address(const QString& fileName) const override;
    std::optional<QByteArray> fetch(const QString& fileName) override;

private:
    QString folder_;
};

// The process-wide source: the HTTP one unless another is installed (tests; nullptr restores it).
RateSource& rateSource();
void setRateSource(RateSource* source);

// "dir.txt" when the active period's year is the current one, else "dir" + year + ".txt".
QString RateDirectoryFile(const QString& activePeriod, const QDate& today);
// The tables of the directory that hold the average rates of the period's month.
QStringList AverageRateTables(const QStringList& directoryLines, const QString& activePeriod);

struct RateEntry {
    QString currency;
    core::Decimal converter;
    core::Decimal average;
};
struct RateTable {
    QString number;
    QDate published;
    QList<RateEntry> rates;
};
RateTable ParseRateTable(const QByteArray& xml);
// The rate of one unit: the average divided by the converter (0 counts as 1).
core::Decimal RatePerUnit(const core::Decimal& average, const core::Decimal& converter);

struct RateImportResult {
    bool ok = false;          // every taken table was read
    QStringList failedTables; // tables not read
    int rowsWritten = 0;
    QString message; // the final message shown
};

// The import for one currency: every table downloaded and read first, then
// the rates written in one short transaction of their own, committed.
// Messages go through the interaction layer.
RateImportResult ImportAverageRates(fb::Database& db, RateSource& source, const QString& activePeriod,
                                    const QString& currency, const QString& programDir, const QDate& today);
// The import on the rate list's database; the list is closed.
RateImportResult ImportAverageRatesIntoList(data::DataSet& list, RateSource& source,
                                            const QString& activePeriod, const QString& currency,
                                            const QString& programDir, const QDate& today);

} // namespace masterdata
