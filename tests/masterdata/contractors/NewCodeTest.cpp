// The code of a new contractor: the proposals, the refusals of a typed code
// in their order, the insert of the new row, the remembered search range and
// the NIP check of the dialog.
#include "core/params/Param.h"
#include "masterdata/NewContractorCode.h"
#include "tests/support/masterdata/MasterDataFixture.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

class NewCode : public mdtest::MasterDataTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    void setGlobal(const char* name, qint64 value) {
        core::ParamStore().WriteValue(QString::fromLatin1(name), value, core::KindInteger, core::ScopeGlobal);
    }
    void addCodes(std::initializer_list<int> codes) {
        for (int c : codes)
            addContractor(c, QStringLiteral("K%1").arg(c), QStringLiteral("Kontrahent %1").arg(c),
                          QStringLiteral("NIP%1").arg(c));
    }
};

TEST_F(NewCode, WithoutContractorsTheProposalsStartAtTheirBounds) {
    setGlobal("ZAKRESKOD1KONTR", 40);
    const ContractorCodeRanges r = LoadCodeRanges(db());
    EXPECT_EQ(r.highestInUse, 0);
    EXPECT_EQ(LastCodePlusOne(db(), r), 1);
    EXPECT_EQ(FirstFreeCode(db(), r.allowedLow, r.allowedHigh), 40);
}

TEST_F(NewCode, FreeCodesFillTheGapsThenGoOnePastTheRange) {
    addCodes({1, 2, 4});
    ContractorCodeRanges r = LoadCodeRanges(db());
    EXPECT_EQ(r.highestInUse, 4);
    EXPECT_EQ(r.searchHigh, 4);
    EXPECT_EQ(LastCodePlusOne(db(), r), 5);
    EXPECT_EQ(FirstFreeInSearchRange(db(), r), 3);
    EXPECT_EQ(FreeCodes(db(), r), (QList<qint64>{3, 5}));
    // Asking to stop ends the list after the first code.
    EXPECT_EQ(FreeCodes(db(), r, [] { return true; }), (QList<qint64>{3}));

    // A search range reaching below the allowed one is narrowed for the first
    // free code only; the list takes the range as typed.
    r.allowedLow = 4;
    EXPECT_EQ(FirstFreeInSearchRange(db(), r), 5);
    EXPECT_EQ(FreeCodes(db(), r), (QList<qint64>{3, 5}));
}

TEST_F(NewCode, TheTypedRangeComesBackExceptItsUpperBound) {
    addCodes({1, 7});
    SaveSearchRange(3, 500);
    const ContractorCodeRanges r = LoadCodeRanges(db());
    EXPECT_EQ(r.searchLow, 3);
    EXPECT_EQ(r.searchHigh, 7);
}

// With no code in use at or above the lower bound the range does not end
// below its start ("1 .. 0" on a new database).
TEST_F(NewCode, TheSearchRangeNeverEndsBelowItsStart) {
    struct Case {
        const char* name;
        std::initializer_list<int> codes;
        qint64 storedLow, storedHigh; // 0: nothing stored
        qint64 low, high;
    } cases[] = {
        {"new database", {}, 0, 0, 1, 9999999},
        {"new database, range stored", {}, 5, 800, 5, 800},
        {"an empty range stored before", {}, 1, 0, 1, 9999999},
        {"codes only below the range", {2}, 10, 500, 10, 500},
        {"codes in the range", {2, 40}, 10, 500, 10, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM KARTOD WHERE KOD>0"));
        addCodes(c.codes);
        if (c.storedLow || c.storedHigh) SaveSearchRange(c.storedLow, c.storedHigh);
        const ContractorCodeRanges r = LoadCodeRanges(db());
        EXPECT_EQ(r.searchLow, c.low);
        EXPECT_EQ(r.searchHigh, c.high);
        SaveSearchRange(1, 9999999);
    }
}

TEST_F(NewCode, ATypedCodeIsRefusedByRangeThenUseThenLength) {
    addCodes({1, 2, 4, 100001});
    setGlobal("ZAKRESKOD2KONTR", 200000);
    const ContractorCodeRanges r = LoadCodeRanges(db());
    ASSERT_EQ(r.highestByLength, 99999);
    struct Case {
        qint64 code;
        const char* message; // nullptr: accepted without a message
        bool closes;
    } cases[] = {
        {300000, "Kod kontrahenta powinien być z zakresu:1 - 200000", false},
        {100001, "Już istnieje kontrahent o takim kodzie", false}, // in use, and too long as well
        {4, "Już istnieje kontrahent o takim kodzie", false},
        {100000, "Maksymalny kod kontrahenta=99999", false},
        {0, nullptr, true}, // closes without a new contractor
        {-5, nullptr, true},
    };
    for (const Case& c : cases) {
        ui().clear();
        core::g().CurrentContractorCode = 0;
        EXPECT_EQ(ConfirmNewContractorCode(md(), c.code, QString(), r), c.closes) << c.code;
        EXPECT_EQ(ui().messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.code;
        EXPECT_EQ(core::g().CurrentContractorCode, 0) << c.code;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD")).toInt(), 4);
}

TEST_F(NewCode, AnAcceptedCodeInsertsTheRowWithItsNip) {
    const ContractorCodeRanges r = LoadCodeRanges(db());
    EXPECT_TRUE(ConfirmNewContractorCode(md(), 3, QStringLiteral("123-456-32-18"), r));
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(core::g().CurrentContractorCode, 3);
    EXPECT_EQ(text(QStringLiteral("SELECT NIP FROM KARTOD WHERE KOD=3")), QStringLiteral("123-456-32-18"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT JAKPLACI FROM KARTOD WHERE KOD=3")).toInt(), 1);
}

TEST_F(NewCode, TheNipCheckListsTheFirstFiveByCode) {
    EXPECT_FALSE(ShowContractorsWithNip(db(), QString()));
    EXPECT_TRUE(ui().messages().isEmpty());

    EXPECT_TRUE(ShowContractorsWithNip(db(), QStringLiteral("1234563218")));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma kontrahenta o podanym NIP")});

    for (int code : {9, 3, 5, 7, 1, 11})
        addContractor(code, QStringLiteral("S"), QStringLiteral("Firma %1").arg(code),
                      QStringLiteral("123-456-32-18"));
    addContractor(20, QStringLiteral("I"), QStringLiteral("Inna"), QStringLiteral("5260250995"));
    ui().clear();
    ShowContractorsWithNip(db(), QStringLiteral("1234563218"));
    QString expected =
        QStringLiteral("Już istnieje kontrahent który ma nip:1234563218\r") + QString(55, u'-');
    for (int code : {1, 3, 5, 7, 9})
        expected += QStringLiteral("\r123-456-32-18  %1  Firma %1 ").arg(code);
    EXPECT_EQ(ui().messages(), QStringList{expected});
}

} // namespace
