#pragma once
// Card settlement files in a test database: the fixture files copied into the
// working folder with the year of the template written in, a settlement
// for register 3 in March of that year, and plan and row helpers. Three
// profiles: the card import alone, with BLIK files, and with any file.

#include "bank/cards/CardSettlement.h"
#include "tests/support/debtors/DebtorsFixture.h"

#include <memory>

namespace banktest {

class CardTest : public testsupport::DebtorsTest {
protected:
    static constexpr int kRegister = 3;
    static constexpr int kSecondRegister = 4;

    void SetUp() override;
    void TearDown() override;

    fb::Database& db() { return dm().IBDatabaseZORV(); }
    bank::cards::CardSettlement& cards() { return *cards_; }
    // The fixture file copied into the working folder (under another name
    // when given), "{YYYY}", "{YYYY-1}" and "{YY}" replaced by the template's year.
    QString copyFile(const QString& name, const QString& as = {});
    // The fixture's text with the year filled in.
    static QString fixtureText(const QString& name);
    static QString yy() { return QString::number(year()).right(2); }
    // A plan row.
    void plan(const QString& point, const QString& type, const fb::Value& debit, const fb::Value& credit,
              const QString& street = QStringLiteral("Długa 1"));
    // TEMP_POLCARD rows of the current key in the given columns, sorted.
    QStringList cardRows(const QStringList& columns);
    // The plan as "NR|TYP|WN|MA|ULICA", sorted.
    QStringList planRows();
    bank::cards::CardReadOptions file(const QString& path) const {
        bank::cards::CardReadOptions o;
        o.path = path;
        return o;
    }

    std::unique_ptr<bank::cards::CardSettlement> cards_;
};

// BLIK text files and the cash report's posting (P_KS_POLCARD_DEM).
class BlikCardTest : public CardTest {
protected:
    QString templatePath() override;
    void SetUp() override;
};

// Any file may be chosen (P_KSIEGUJ_POLCARD).
class AnyFileCardTest : public CardTest {
protected:
    QString templatePath() override;
    void SetUp() override;
};

} // namespace banktest
