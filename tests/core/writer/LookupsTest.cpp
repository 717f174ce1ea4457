/*
 * Exercises the functions that turn codes into account numbers and back, and those that look up
 * accounts, registers and contractors. The mask test works on plain strings; the others run on the
 * Accounts fixture, whose two contractor rows, 12 and 13, supply the codes, markers and addresses.
 * Many of the functions read globals, stored parameters or profile options, so the tests change
 * these between expectations. The order of statements in a test therefore matters: a setting or
 * row added halfway applies to the calls after it.
 */
#include "core/lookups/Lookups.h"
#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "tests/support/writer/WriterFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountMasks, MasksFilledFromTheLeft) {
    const std::tuple<QChar, const char*, const char*, const char*> cases[] = {
        {u'?', "201-???", "12", "201-012"},   {u'?', "201-???", "12345", "201-123"},
        {u'?', "201-?\?-?", "7", "201-00-7"}, {u'$', "2$$-$", "987", "298-7"},
        {u'?', "201-", "12", "201-"},         {u'X', "2X1-X", "", "201-0"},
    };
    for (const auto& [c, mask, digits, result] : cases)
        EXPECT_EQ(core::FillMaskChar(c, QString::fromLatin1(mask), QString::fromLatin1(digits)),
                  QString::fromLatin1(result))
            << mask << " " << digits;
    EXPECT_EQ(core::FillQuestionMarks(QStringLiteral("202-????"), 12), QStringLiteral("202-0012"));
    // X, Y and Z each take the character at the same index of the second string: index 2 gives 1,
    // and indexes 4 and 5 give 3 and 5.
    EXPECT_EQ(core::OverlayXyzPositions(QStringLiteral("20X-YZ"), QStringLiteral("201-35")),
              QStringLiteral("201-35"));
    // Question marks are left for a later fill, and the second string may be shorter than the
    // mask.
    EXPECT_EQ(core::OverlayXyzPositions(QStringLiteral("20X-??"), QStringLiteral("209-1")),
              QStringLiteral("209-??"));
}

// Contractor 12 has a value in each address column and a marker; contractor 13 has no street,
// marker or post office, so the pair covers the full and the sparse case.
class Accounts : public writertest::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        core::LoadAccountPrefixes();
        // The marker is stored as ' 3' with a leading blank, yet the accounts below expect a bare
        // 3, so the blank has to be dropped on the way.
        exec(QStringLiteral(
            "INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, WYRKONTA, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU, "
            "K_POCZTY, POCZTA, VAT, KREDYT) VALUES (12, 'Hurtownia', 'Żak', ' 3', 'Lublin', 'Długa', "
            "'5', '2', '20-001', 'Lublin 1', 1, 1500.5)"));
        // NR_LOKALU holds a single blank, not null, to check that a blank flat number counts as
        // none.
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, NR_DOMU, K_POCZTY, NR_LOKALU) VALUES "
                            "(13, 'Sklep', 'Wola', '7', '05-100', ' ')"));
    }
};

TEST_F(Accounts, ContractorSettlementAccounts) {
    EXPECT_EQ(core::ContractorSettlementAccount(2, 12), QStringLiteral("200-00012"));
    EXPECT_EQ(core::ContractorSettlementAccount(1, 12), QStringLiteral("201-00012"));
    EXPECT_EQ(core::BuildContractorAccount(12, QStringLiteral("202-??")), QStringLiteral("202-12"));
    EXPECT_EQ(core::BuildContractorAccount(12, QStringLiteral("203-")), QStringLiteral("203-00012"));
    // With markers enabled, the X in the prefix becomes the contractor's marker and the five-digit
    // code follows: 200-, then 3, then 00012.
    core::g().CustomerAccountPrefix = QStringLiteral("200-X");
    core::g().AccountMarkerEnabled = true;
    EXPECT_EQ(core::ContractorSettlementAccount(2, 12), QStringLiteral("200-300012"));
    // A contractor without a marker is marked "0".
    EXPECT_EQ(core::ContractorSettlementAccount(2, 13), QStringLiteral("200-000013"));
    // A question mark at the end of the prefix also takes the marker here, not a digit of the
    // code.
    core::g().SupplierAccountPrefix = QStringLiteral("201-?");
    EXPECT_EQ(core::ContractorSettlementAccount(1, 12), QStringLiteral("201-300012"));
}

TEST_F(Accounts, CodesTakenOutOfAndPutIntoAccounts) {
    EXPECT_EQ(core::ContractorCodeFromAccount(QStringLiteral("201-00012")), 12);
    // Dashes inside the code part are skipped, so 0-0-12 reads as 0012, which is 12.
    EXPECT_EQ(core::ContractorCodeFromAccount(QStringLiteral("201-0-0-12")), 12);
    EXPECT_EQ(core::ContractorCodeFromAccount(QString()), 0);
    // With the parameter at 0 no code is read, and the account that gave 12 above now gives 0.
    core::ParamStore().WriteValue(QStringLiteral("OdKtoregoZnakuKod"), 0, core::KindInteger,
                                  core::ScopeGlobal);
    EXPECT_EQ(core::ContractorCodeFromAccount(QStringLiteral("201-00012")), 0);

    EXPECT_EQ(core::InsertCodeIntoAccount(QStringLiteral("509-1"), 44), QStringLiteral("509-1"));
    // PKWK is the 1-based position where the code starts and SZER_KODU its width. In 202-99999-01
    // characters 5 to 8 become 0044, and the fifth 9 stays, giving 202-00449-01.
    exec(QStringLiteral("INSERT INTO TKR (KONTO, SZER_KODU, PKWK) VALUES ('202-', 4, 5)"));
    EXPECT_EQ(core::InsertCodeIntoAccount(QStringLiteral("202-99999-01"), 44),
              QStringLiteral("202-00449-01"));
    EXPECT_EQ(core::ContractorAccountWithCode(QStringLiteral("202-"), 44), QStringLiteral("202-0044"));
    // No TKR row was added for 205-, so the width falls back to five digits.
    EXPECT_EQ(core::ContractorAccountWithCode(QStringLiteral("205-"), 44), QStringLiteral("205-00044"));
}

TEST_F(Accounts, RegisterCodesAndEmployeeMarks) {
    exec(QStringLiteral(
        "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO, XX) VALUES (4, 'Kasa główna', 'KK', '101', '7')"));
    exec(QStringLiteral("INSERT INTO PRACOW (KOD, NAZWISKO, WYROZNIK) VALUES (1, 'Nowak', '')"));
    exec(QStringLiteral("INSERT INTO PRACOW (KOD, NAZWISKO, WYROZNIK) VALUES (2, 'Kowal', '5')"));
    // An empty mark fills XX with 00, and a single digit is padded to two places.
    EXPECT_EQ(core::ApplyEmployeeMark(QStringLiteral("234-XX-"), 1), QStringLiteral("234-00-"));
    EXPECT_EQ(core::ApplyEmployeeMark(QStringLiteral("234-XX-"), 2), QStringLiteral("234-05-"));
    EXPECT_EQ(core::ApplyRegisterCode(QStringLiteral("200-XX-"), 4), QStringLiteral("200-07-"));
    EXPECT_EQ(core::ApplyRegisterCode(QStringLiteral("200-"), 4), QStringLiteral("200-"));
    // The option changes the method: the part before the first dash is replaced by the register's
    // KONTO, and XX is left as it is.
    core::setProfileOption(QStringLiteral("UsesRegisterAccountPrefix"), true);
    EXPECT_EQ(core::ApplyRegisterCode(QStringLiteral("200-XX-"), 4), QStringLiteral("101-XX-"));
    core::g().ActiveRegister = QStringLiteral("4");
    core::ParamStore().WriteValue(QStringLiteral("KontoOdbiorcy"), QStringLiteral("200-XX-"),
                                  core::KindString, core::ScopeGlobal);
    // The template still gets the register's code in place of XX, although the option set above is
    // on.
    EXPECT_EQ(core::ContractorAccountTemplate(QStringLiteral("S")), QStringLiteral("200-07-"));
    EXPECT_EQ(core::ContractorAccountTemplate(QStringLiteral("Z")), QStringLiteral("201-"));
    EXPECT_EQ(core::ContractorAccountTemplate(QStringLiteral("K")), QString());
    EXPECT_TRUE(core::IsCashBookRegister(4));
    EXPECT_EQ(core::RegisterName(4), QStringLiteral("Kasa główna"));
    EXPECT_EQ(core::CurrentRegisterAccount(), QStringLiteral("101"));
}

TEST_F(Accounts, AccountLookUps) {
    exec(QStringLiteral(
             "INSERT INTO KONTA%1 (KONTO, NAZWA, K_SYNT, RO_KONTA) VALUES ('130-1', 'Bank', '130', 'B')")
             .arg(writertest::year()));
    // The result goes into a shared record that AccountInfo returns, so each lookup replaces what
    // the previous one left.
    core::LookUpAccount(QStringLiteral("130-1"));
    EXPECT_EQ(core::AccountInfo().Nazwa, QStringLiteral("Bank"));
    EXPECT_EQ(core::AccountInfo().KSynt, QStringLiteral("130"));
    EXPECT_EQ(core::AccountInfo().Typ, QStringLiteral("B"));
    // The synthetic part is the text before the dash, and no row is inserted for this account. The
    // call empties the name in the shared record, but LastAccountKind keeps the B of the earlier
    // lookup, so these expectations depend on their order.
    EXPECT_EQ(core::SyntheticAccountOf(QStringLiteral("765-43")), QStringLiteral("765"));
    EXPECT_EQ(core::LastAccountKind(), QStringLiteral("B"));
    EXPECT_EQ(core::AccountInfo().Nazwa, QString());
    EXPECT_EQ(core::AccountNameOrEmpty(QStringLiteral("130-?")), QString());
    EXPECT_TRUE(core::IsSettlementAccount(QStringLiteral("201-00012")));
    EXPECT_FALSE(core::IsSettlementAccount(QStringLiteral("130-1")));
}

TEST_F(Accounts, ContractorNamesAndAddresses) {
    EXPECT_EQ(core::ContractorNameAndAddress(12), QStringLiteral("Hurtownia Żak Lublin Długa 5 m 2"));
    EXPECT_EQ(core::ContractorAddress(12), QStringLiteral("Lublin Długa 5 m 2"));
    EXPECT_EQ(core::ContractorNameAndAddress(99), QString());
    // Both outputs start with a marker text, which shows that an unknown contractor leaves them
    // untouched instead of clearing them.
    QString name = QStringLiteral("bez zmian"), place = QStringLiteral("bez zmian");
    core::ContractorNameAndPlace(99, name, place);
    EXPECT_EQ(name, QStringLiteral("bez zmian"));
    core::ContractorNameAndPlace(12, name, place);
    EXPECT_EQ(name, QStringLiteral("Hurtownia Żak"));
    EXPECT_EQ(place, QStringLiteral("Lublin Długa"));

    QString line1, line2;
    // ContractorAddressLines takes no code; it reads the contractor from this global, which has to
    // be set first.
    core::g().ChosenContractorCode = 12;
    core::ContractorAddressLines(line1, line2);
    EXPECT_EQ(line1, QStringLiteral("ul.Długa 5 m 2"));
    EXPECT_EQ(line2, QStringLiteral("Lublin , 20-001 Lublin 1"));
    core::g().ChosenContractorCode = 13;
    core::ContractorAddressLines(line1, line2);
    // Without a street the place stands before the house number, with no "ul.", and moves to the
    // second line after the postal code.
    EXPECT_EQ(line1, QStringLiteral("Wola 7"));
    EXPECT_EQ(line2, QStringLiteral("05-100 Wola"));

    // The column name is matched without regard to case. An unknown column or contractor gives an
    // empty string, not an error.
    EXPECT_EQ(core::ContractorFieldAsText(12, QStringLiteral("vat")), QStringLiteral("1"));
    EXPECT_EQ(core::ContractorFieldAsText(12, QStringLiteral("KREDYT")), QStringLiteral("1500.5"));
    EXPECT_EQ(core::ContractorFieldAsText(12, QStringLiteral("MIEJSCE")), QStringLiteral("Lublin"));
    EXPECT_EQ(core::ContractorFieldAsText(12, QStringLiteral("NIE_MA_TAKIEGO")), QString());
    EXPECT_EQ(core::ContractorFieldAsText(99, QStringLiteral("MIEJSCE")), QString());
}

} // namespace
