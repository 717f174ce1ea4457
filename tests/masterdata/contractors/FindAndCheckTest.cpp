// A typed text taken as a contractor: the code check against the database
// and the search of the contractor list the text asks for.
#include "tests/masterdata/contractors/ContractorListFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/ContractorList.h"
#include "masterdata/windows/fKontrahent.h"

#include <gtest/gtest.h>
#include <optional>

using namespace cltest;
using core::Answer;

namespace {

// Runs each text through both CheckContractorCode and FindContractorRequest, because the two judge
// it differently: "1234567" is refused as a code without a lookup, yet still asks for a search in
// KOD.
TEST_F(ContractorListTest, TypedTextsAreCheckedAndSearchedAlike) {
    addContractor(7, QStringLiteral("SIÓDMY"), QStringLiteral("Siódmy sp. z o.o."));
    // The last argument, 1, makes contractor 55 inactive; the three "55" cases depend on it.
    addContractor(55, QStringLiteral("USPIONY"), QStringLiteral("Uśpiony handel"), {}, 1);
    addContractor(123456, QStringLiteral("DUZY"), QStringLiteral("Duży kod"));

    struct Request {
        const char* value;
        const char* field;
        const char* mode;
    };
    struct Case {
        const char* text;
        const char* mode;
        const char* listMode;         // ListModeCode
        std::optional<Answer> answer; // to the "no such contractor" question
        // The code when the text is accepted, otherwise -1 or -2. An inactive contractor and a
        // question answered No both give -2; a Yes gives -1.
        int result;
        QList<int> lookedUp;            // codes asked of the database
        const char* message;            // shown, or nullptr for nothing
        bool asked;                     // the question was put
        std::optional<Request> request; // what FindContractor opens
    };
    const QString notFound =
        QStringLiteral("Nie ma takiego kontrahenta \r \rCzy chcesz poszukać w wykazie kontrahentów ?");
    // The searched field follows the form of the text: digits go to KOD, digits with a hyphen to
    // NIP, and a text with a letter to NAZWA, where the mode becomes 2 whatever was passed ("1A"
    // with 5). "12 3" asks for nothing. Code 55 is refused in mode 5 but accepted in mode 2, or in
    // mode 5 with list mode WYCIAG_BANK. For the unknown 99, mode 5 puts the question and mode 9
    // returns -1 without it. "007" is looked up as 7, while the search keeps the text as typed.
    const Case cases[] = {
        {"1234567", "0", "", {}, -1, {}, nullptr, false, Request{"1234567", "KOD", "0"}},
        {"123456", "0", "", {}, 123456, {123456}, nullptr, false, Request{"123456", "KOD", "0"}},
        {"12-34", "0", "", {}, -1, {}, nullptr, false, Request{"12-34", "NIP", "0"}},
        {"A1", "0", "", {}, -1, {}, nullptr, false, Request{"A1", "NAZWA", "2"}},
        {"1A", "5", "", {}, -1, {}, nullptr, false, Request{"1A", "NAZWA", "2"}},
        {"12 3", "0", "", {}, -1, {}, nullptr, false, std::nullopt},
        {"55",
         "5",
         "",
         {},
         -2,
         {55},
         "Kontrahent 55\nUśpiony handel\nJest nieaktwny!",
         false,
         Request{"55", "KOD", "5"}},
        {"55", "2", "", {}, 55, {55}, nullptr, false, Request{"55", "KOD", "2"}},
        {"55", "5", "WYCIAG_BANK", {}, 55, {55}, nullptr, false, Request{"55", "KOD", "5"}},
        {"99", "9", "", {}, -1, {99}, nullptr, false, Request{"99", "KOD", "9"}},
        {"99", "5", "", Answer::No, -2, {99}, nullptr, true, Request{"99", "KOD", "5"}},
        {"99", "5", "", Answer::Yes, -1, {99}, nullptr, true, Request{"99", "KOD", "5"}},
        {"007", "0", "", {}, 7, {7}, nullptr, false, Request{"007", "KOD", "0"}},
        {"", "0", "", {}, -1, {}, nullptr, false, Request{"", "", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\" mode " + c.mode);
        ui().clear();
        core::g().ListModeCode = QString::fromLatin1(c.listMode);
        // The reply is queued before the call that may ask for it.
        if (c.answer) ui().answer(*c.answer);
        QList<int> asked;
        const int result = masterdata::CheckContractorCode(
            QString::fromUtf8(c.text), QString::fromLatin1(c.mode), [&](int code) {
                // Noted before the lookup, so a case can tell a code that was not found from one
                // that was not looked up at all.
                asked << code;
                return masterdata::LookUpContractor(dm(), code);
            });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(asked, c.lookedUp);
        EXPECT_EQ(ui().messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
                  c.asked ? QStringList{notFound} : QStringList{});

        const auto request =
            masterdata::FindContractorRequest(QString::fromUtf8(c.text), QString::fromLatin1(c.mode));
        // Past this line both sides hold a request or neither does, so c.request can be
        // dereferenced below. A mismatch ends the whole test, not just this case.
        ASSERT_EQ(request.has_value(), c.request.has_value());
        if (request) {
            EXPECT_EQ(request->searchValue, QString::fromUtf8(c.request->value));
            EXPECT_EQ(request->searchField, QString::fromLatin1(c.request->field));
            EXPECT_EQ(request->mode, QString::fromLatin1(c.request->mode));
        }
    }
}

// FindContractor opens the list searching the tax number; a text that asks
// for nothing opens nothing but still sets the call mode.
TEST_F(ContractorListTest, FindContractorOpensTheListOnItsSearch) {
    addContractor(7, QStringLiteral("SIÓDMY"), QStringLiteral("Siódmy"), QStringLiteral("123-456-32-18"));
    addContractor(8, QStringLiteral("ÓSMY"), QStringLiteral("Ósmy"), QStringLiteral("525-000-11-22"));

    masterdata::FindContractor(QStringLiteral("12 3"), QStringLiteral("5"));
    EXPECT_EQ(masterdata::TfmKontrahent::instance(), nullptr);
    EXPECT_EQ(masterdata::ContractorList().CallMode, QStringLiteral("5"));

    // Hyphenated digits are searched in NIP, as "12-34" is above, and this time the window is
    // created; TearDown deletes it.
    masterdata::FindContractor(QStringLiteral("525-000-11-22"), QStringLiteral("2"));
    ASSERT_NE(masterdata::TfmKontrahent::instance(), nullptr);
    const masterdata::ContractorListState& s = masterdata::ContractorList();
    EXPECT_EQ(s.KeyField, QStringLiteral("NIP"));
    EXPECT_EQ(s.Mode, QStringLiteral("2"));
    EXPECT_EQ(current(md().IBQueryKartod()), 8);
}

} // namespace
