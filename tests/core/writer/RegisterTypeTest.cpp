/*
 * Checks what the letters stored in a register's TYP column mean, both in memory and in SQL. One
 * table, kMeanings, lists letter combinations with the expected answers, and two tests share it:
 * one asks RegisterType objects directly, the other stores the combinations in REJESTRY and
 * compares the rows selected by RegisterType::Condition with those whose letters, read back
 * through Read, are of that kind. This keeps the server's conditions and the program's own answers
 * in step. The other tests cover the chooser, the exact condition texts and reading a single
 * register.
 */
#include "core/lookups/RegisterType.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using core::RegisterKind;
using core::RegisterLetterAt;
using core::RegisterType;

// What a register's letters mean, column by column:
// purchase, sales, money, cash book, bank, currency, currency money,
// additional, additional or note, imports, additional only.
struct Meaning {
    // Passed to RegisterType as typed, including blanks and lower case, which it has to normalise
    // itself.
    const char* letters;
    // The rows of kMeanings fill these by position, so their order must match the column header
    // above the table.
    bool z, s, k, kk, kb, w, kw, d, dn, i, donly;
};

// Every combination of letters the registers carry: the single kinds, the
// cash book, banks and currency registers, additional registers with and
// without VAT letters, notes, imports, letters typed in lower case or with
// blanks, and none.
const Meaning kMeanings[] = {
    // letters  Z      S      K      KK     KB     W      KW     D      D/N    I      D only
    {"Z", true, false, false, false, false, false, false, false, false, false, false},
    {"S", false, true, false, false, false, false, false, false, false, false, false},
    {"K", false, false, true, false, false, false, false, false, false, false, false},
    {"KK", false, false, true, true, false, false, false, false, false, false, false},
    {"KB", false, false, true, false, true, false, false, false, false, false, false},
    {"KBW", false, false, true, false, true, true, false, false, false, false, false},
    {"KW", false, false, true, false, false, true, true, false, false, false, false},
    {"KBKW", false, false, true, false, true, true, true, false, false, false, false},
    {"BK", false, false, true, false, false, false, false, false, false, false, false},
    {"D", false, false, false, false, false, false, false, true, true, false, true},
    {"N", false, false, false, false, false, false, false, false, true, false, false},
    {"DN", false, false, false, false, false, false, false, true, true, false, true},
    {"DD", false, false, false, false, false, false, false, true, true, false, true},
    {"NW", false, false, false, false, false, true, false, false, true, false, false},
    {"SD", false, true, false, false, false, false, false, true, true, false, false},
    {"ZD", true, false, false, false, false, false, false, true, true, false, false},
    {"ZI", true, false, false, false, false, false, false, false, false, true, false},
    {"ZV", true, false, false, false, false, false, false, false, false, false, false},
    {"ZS", true, true, false, false, false, false, false, false, false, false, false},
    {" kb ", false, false, true, false, true, false, false, false, false, false, false},
    {"z", true, false, false, false, false, false, false, false, false, false, false},
    {"", false, false, false, false, false, false, false, false, false, false, false},
};

// Some kinds depend on the order of letters and not just on their presence. BK is money but not a
// bank, while KB is both. KBW has K and W apart, so it is currency but not currency money; KBKW
// contains KW and is both. D counts as additional only when no sales or purchase letter stands
// beside it: DN qualifies, SD does not.
TEST(RegisterType, LettersMeanTheirKinds) {
    for (const Meaning& m : kMeanings) {
        const RegisterType t(QString::fromLatin1(m.letters));
        // Names the combination in a failure message, as the checks below are the same for each
        // row.
        SCOPED_TRACE(m.letters);
        // Holds for the empty string too: having no letters is different from not being found,
        // which only the default-constructed object below shows.
        EXPECT_TRUE(t.found());
        EXPECT_EQ(t.purchase(), m.z);
        EXPECT_EQ(t.sales(), m.s);
        EXPECT_EQ(t.money(), m.k);
        EXPECT_EQ(t.cashBook(), m.kk);
        EXPECT_EQ(t.bank(), m.kb);
        EXPECT_EQ(t.currency(), m.w);
        EXPECT_EQ(t.currencyMoney(), m.kw);
        EXPECT_EQ(t.additional(), m.d);
        EXPECT_EQ(t.additionalOrNote(), m.dn);
        EXPECT_EQ(t.imports(), m.i);
        EXPECT_EQ(t.additionalOnly(), m.donly);
        // Only a register of exactly "DD" posts its lines one date at a time.
        EXPECT_EQ(t.postedByDate(), QString::fromLatin1(m.letters) == u"DD");
        // The kinds answer as their questions do.
        EXPECT_EQ(t.is(RegisterKind::Purchase), m.z);
        EXPECT_EQ(t.is(RegisterKind::Sales), m.s);
        EXPECT_EQ(t.is(RegisterKind::Money), m.k);
        EXPECT_EQ(t.is(RegisterKind::CashBook), m.kk);
        EXPECT_EQ(t.is(RegisterKind::Bank), m.kb);
        EXPECT_EQ(t.is(RegisterKind::CurrencyMoney), m.kw);
        EXPECT_EQ(t.is(RegisterKind::Additional), m.d);
        EXPECT_EQ(t.is(RegisterKind::AdditionalOrNote), m.dn);
        EXPECT_EQ(t.is(RegisterKind::Imports), m.i);
    }
    // A register that was not found means nothing.
    const RegisterType none;
    EXPECT_FALSE(none.found());
    EXPECT_TRUE(none.letters().isEmpty());
    EXPECT_FALSE(none.purchase() || none.sales() || none.money() || none.additionalOrNote());
}

TEST(RegisterType, ChooserOffersRegistersByKindLetter) {
    const struct {
        const char* kind;
        const char* letters;
        bool offered;
    } cases[] = {
        {"Z", "Z", true},  {"Z", "ZI", true}, {"Z", "S", false}, {"S", "SD", true}, {"K", "KB", true},
        {"K", "D", false}, {"D", "D", true},  {"D", "N", true},  {"D", "S", false}, {"N", "D", false},
        {"W", "", true},   {"W", "Z", true},  {"I", "ZI", true}, {"I", "Z", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegisterType(QString::fromLatin1(c.letters)).offeredFor(QString::fromLatin1(c.kind)),
                  c.offered)
            << c.kind << " " << c.letters;
}

TEST(RegisterType, ConditionsAreWrittenFromTheKind) {
    // Bank is tied to the start of the column even when Anywhere is asked for, which keeps BK out.
    // The two-letter kind is wrapped in parentheses because callers append the condition after
    // AND; without them the OR would let in rows that fail the rest of the WHERE clause.
    const struct {
        RegisterKind kind;
        const char* column;
        RegisterLetterAt at;
        const char* sql;
    } cases[] = {
        {RegisterKind::Purchase, "TYP", RegisterLetterAt::Anywhere, "TYP LIKE '%Z%'"},
        {RegisterKind::Sales, "R.TYP", RegisterLetterAt::Anywhere, "R.TYP LIKE '%S%'"},
        {RegisterKind::Sales, "TYP", RegisterLetterAt::First, "TYP LIKE 'S%'"},
        {RegisterKind::Money, "TYP", RegisterLetterAt::First, "TYP LIKE 'K%'"},
        {RegisterKind::Bank, "TYP", RegisterLetterAt::Anywhere, "TYP LIKE 'KB%'"},
        {RegisterKind::AdditionalOrNote, "TYP", RegisterLetterAt::Anywhere,
         "(TYP LIKE '%D%' OR TYP LIKE '%N%')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegisterType::Condition(c.kind, QString::fromLatin1(c.column), c.at),
                  QString::fromLatin1(c.sql));
    // Pattern gives just the LIKE operand, without column or quotes; the letter may stand anywhere
    // unless First is passed.
    EXPECT_EQ(RegisterType::Pattern(QStringLiteral("Z")), QStringLiteral("%Z%"));
    EXPECT_EQ(RegisterType::Pattern(QStringLiteral("K"), RegisterLetterAt::First), QStringLiteral("K%"));
}

// Stores the combinations of kMeanings as registers numbered from 901 in table order, so that SQL
// can be run against them.
class RegisterTypes : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        int reg = 900;
        for (const Meaning& m : kMeanings) {
            // Letters are stored as the register list enters them: upper case, no blanks.
            const QString letters = QString::fromLatin1(m.letters).trimmed();
            // Skips " kb " and "z", which remain lower case after trimming. The number is raised
            // only in the insert, so skipped entries leave no gaps and the rows run from 901 to
            // 920.
            if (letters != letters.toUpper()) continue;
            fb::execute(dm().IBDatabaseZORV(),
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (:R, 'R', :T)"),
                        {{QStringLiteral("R"), ++reg}, {QStringLiteral("T"), letters}});
            // The insert has already raised the number, so this keeps the one just stored.
            stored_.push_back(reg);
        }
    }
    std::vector<int> stored_;
};

// The server's conditions select the registers that the letters' meanings name.
TEST_F(RegisterTypes, ConditionsSelectWhatTheLettersMean) {
    fb::Database& db = dm().IBDatabaseZORV();
    const RegisterKind kinds[] = {RegisterKind::Purchase,   RegisterKind::Sales,
                                  RegisterKind::Money,      RegisterKind::CashBook,
                                  RegisterKind::Bank,       RegisterKind::CurrencyMoney,
                                  RegisterKind::Additional, RegisterKind::AdditionalOrNote,
                                  RegisterKind::Imports};
    for (const RegisterKind kind : kinds) {
        // Sets make the comparison independent of the order in which the server returns rows. The
        // bound REJ>900 keeps out registers that the fixture did not add.
        std::set<int> bySql;
        for (const fb::Value& v :
             fb::readColumn(db, QStringLiteral("SELECT REJ FROM REJESTRY WHERE REJ>900 AND ") +
                                    RegisterType::Condition(kind)))
            bySql.insert(static_cast<int>(v.toInt()));
        std::set<int> byMeaning;
        for (const int reg : stored_)
            if (RegisterType::Read(db, reg).is(kind)) byMeaning.insert(reg);
        EXPECT_EQ(bySql, byMeaning) << static_cast<int>(kind);
        // Two empty sets would compare equal, so a kind that matches nothing must fail here
        // instead of passing unnoticed.
        EXPECT_FALSE(byMeaning.empty()) << static_cast<int>(kind);
    }
    // Some lists take only the registers whose letters begin with the kind's.
    std::set<int> first;
    // The column is qualified as R.TYP to fit the alias R in the query.
    for (const fb::Value& v :
         fb::readColumn(db, QStringLiteral("SELECT REJ FROM REJESTRY R WHERE R.REJ>900 AND ") +
                                RegisterType::Condition(RegisterKind::Money, QStringLiteral("R.TYP"),
                                                        RegisterLetterAt::First)))
        first.insert(static_cast<int>(v.toInt()));
    // Registers 903 to 908 begin with K. 909, with the letters BK, is money as well but must not
    // be selected, which is what sets First apart from Anywhere.
    for (const int reg : stored_)
        EXPECT_EQ(first.count(reg) == 1, RegisterType::Read(db, reg).letters().startsWith(u'K')) << reg;
}

TEST_F(RegisterTypes, ReadFindsTheLettersOfOneRegister) {
    fb::Database& db = dm().IBDatabaseZORV();
    // TYP is left out, so it is null. The number 899 lies below the fixture's range and cannot
    // clash with its rows.
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA) VALUES (899, 'Bez typu')"));
    // 905 is the fifth entry of kMeanings, KB. Adding, removing or moving entries before it shifts
    // the numbers and breaks this test.
    const RegisterType bank = RegisterType::Read(db, 905);
    EXPECT_TRUE(bank.found());
    EXPECT_EQ(bank.letters(), QStringLiteral("KB"));
    EXPECT_TRUE(bank.bank());
    // Over the program's connection the same.
    EXPECT_EQ(RegisterType::Of(905).letters(), QStringLiteral("KB"));
    // A register without letters is found and is of no kind; a missing one is not found.
    EXPECT_TRUE(RegisterType::Read(db, 899).found());
    EXPECT_TRUE(RegisterType::Read(db, 899).letters().isEmpty());
    // 898 is never inserted, so it stands for a missing register, in contrast to 899, which exists
    // without letters.
    EXPECT_FALSE(RegisterType::Read(db, 898).found());
    EXPECT_FALSE(RegisterType::Of(898).found());
}

} // namespace
