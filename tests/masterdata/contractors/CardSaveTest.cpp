// The contractor card's logic without its window: the choice lists that
// stand for columns, the validation and the checks before a save, the save's
// writes in their order, cancelling, and the web-shop password.
#include "core/helpers/TaxNumbers.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/ContractorCard.h"
#include "masterdata/ContractorList.h"
#include "platform/db/Statements.h"
#include "tests/support/SchemaExpected.h"
#include "tests/support/masterdata/MasterDataFixture.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

// Tests the card's free functions without a window: a test opens contractor rows in the shared
// edit data set, types into columns with set(), builds a CardInput from the row with shown(), and
// hands both to SaveCard or one of the checks. Results are then read back with separate SELECTs,
// so a value that was only typed cannot pass for a stored one. Answers to questions have to be
// queued on ui() before the call that asks them. The core::g() codes and stale flag, and the
// profile options, are state shared with the code under test, so several tests set them first.
class Card : public mdtest::MasterDataTest {
protected:
    // The base fixture has to run first, because addContractor writes into the database it
    // prepares. Contractor 10 gets its NIP with dashes on purpose: the duplicate check has to
    // match it against the same digits written without them.
    void SetUp() override {
        MasterDataTest::SetUp();
        addContractor(10, QStringLiteral("ALFA"), QStringLiteral("Alfa"), QStringLiteral("123-456-32-18"));
    }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // This is one data set, reopened for each contractor, so a reference taken earlier shows
    // whatever row open() loaded last.
    data::DataSet& row() { return md().IBTblKartod(); }
    // Loads one contractor by a bound parameter, the same way the card's row is opened, and
    // returns the shared edit row. Call it before set() or shown(), and again after a successful
    // save, which closes the row.
    data::DataSet& open(int code) {
        data::FieldFilter f;
        f.condition = QStringLiteral("KOD=:KOD");
        f.params.append({QStringLiteral("KOD"), fb::Value(code)});
        md().OpenContractorEdit(f);
        return row();
    }
    // Starts editing only from Browse, so several calls add up in one edit. After a refused save
    // the row is still in Edit, and a further call simply corrects what was typed there.
    void set(const char* column, const fb::Value& v) {
        if (row().state() == data::DataSet::State::Browse) row().edit();
        row().setValue(QString::fromLatin1(column), v);
    }
    // What the card shows for the row as it stands.
    CardInput shown() {
        // Only the choices taken from the row are filled here. The address and the web-shop fields
        // keep their defaults, so a test that needs them sets them on the returned value.
        CardInput in;
        // A stored kind without an item gives -1, for example VAT 5, and SaveCard then leaves the
        // stored column alone.
        in.vatItem = VatKindIndex(int(row().value(QStringLiteral("VAT")).toInt()));
        in.containerItem =
            ContainerItems().at(ContainerItem(row().value(QStringLiteral("MAKAUCJE")).toString()));
        // The languages come from the database, and LanguageItem gives a position in exactly this
        // list, so the same list has to be used for the search and for the at() below.
        const QStringList languages = LanguageItems(db());
        in.languageItem =
            languages.at(LanguageItem(languages, int(row().value(QStringLiteral("JEZYK")).toInt())));
        // The item number counts from 1 because 0 is the empty entry, hence the v - 1 below. MZ
        // gives 7 and so reads Voivodeships() at 6; an unknown abbreviation gives 0 and an empty
        // text.
        const int v = VoivodeshipItem(row().value(QStringLiteral("KOD_WOJ")).toString());
        in.voivodeshipItem = v == 0 ? QString() : Voivodeships().at(v - 1).caption;
        in.countryName = row().value(QStringLiteral("KRAJ")).toString();
        return in;
    }
    // Reads one stored column as text, so numbers are compared as strings such as "11". The column
    // name is placed in the SQL text because a name cannot be a bound parameter; callers pass
    // literals.
    QString column(int code, const char* name) {
        return text(QStringLiteral("SELECT %1 FROM KARTOD WHERE KOD=%2").arg(QLatin1String(name)).arg(code));
    }
};

// Checks the pure mappings between stored values and list items. It uses plain TEST, as nothing
// here needs a database.
TEST(CardChoices, StoredValuesSelectTheirItems) {
    // The position is not the stored number: kind 7 stands at index 4, and the save test further
    // down shows index 1 being written as 11.
    EXPECT_EQ(VatKindIndex(7), 4);
    EXPECT_EQ(VatKindIndex(5), -1); // a private person has no item
    // Kind 5 turns the two name captions into surname and first name, while kind 1 keeps the
    // captions of a company.
    EXPECT_EQ(NameCaptions(5), std::make_pair(QStringLiteral("Nazwisko"), QStringLiteral("Imię")));
    EXPECT_EQ(NameCaptions(1), std::make_pair(QStringLiteral("Nazwa"), QStringLiteral("Nazwa cd")));

    // K and W have items of their own. An unknown letter and an empty value both fall back to the
    // "0" item, so the lookup always yields a valid position for these inputs.
    struct Container {
        const char* stored;
        const char* item;
    } containers[] = {{"K", "K Kaucja windykowana"},
                      {"W", "W Pojemiki własne"},
                      {"X", "0 Pojemniki bez ceny"},
                      {"", "0 Pojemniki bez ceny"}};
    for (const Container& c : containers)
        EXPECT_EQ(ContainerItems().at(ContainerItem(QString::fromLatin1(c.stored))),
                  QString::fromUtf8(c.item))
            << c.stored;

    const QStringList languages = {QStringLiteral("0 Polski"), QStringLiteral("1 Angielski"),
                                   QStringLiteral("2 Niemiecki")};
    // Code 2 finds the item that begins with 2, while 12 matches none of the three and falls back
    // to position 0.
    EXPECT_EQ(LanguageItem(languages, 2), 2);
    EXPECT_EQ(LanguageItem(languages, 12), 0); // only the first digit is compared

    EXPECT_EQ(VoivodeshipItem(QStringLiteral("MZ")), 7);
    EXPECT_EQ(VoivodeshipItem(QStringLiteral("XX")), 0);
    // This goes from the numeric voivodeship code to the letter abbreviation. An unknown code
    // gives an empty string, which VoivodeshipItem in turn shows as the empty item 0.
    EXPECT_EQ(VoivodeshipAbbreviation(QStringLiteral("24")), QStringLiteral("SL"));
    EXPECT_EQ(VoivodeshipAbbreviation(QStringLiteral("99")),
              QString()); // a commune of an unknown voivodeship
}

// Follows two saves of one contractor. The first starts from values that no list offers and shows
// which of them survive; the second makes real choices and shows the columns derived from them.
TEST_F(Card, ASaveKeepsUnlistedValuesAndWritesTheDerivedColumns) {
    // Each value is outside its list or empty, so the expectations below separate the columns that
    // keep such a value (VAT, KWOJ) from those replaced by a default (MAKAUCJE, JEZYK, KOD_WOJ,
    // NAZWA2).
    exec(QStringLiteral("UPDATE KARTOD SET VAT=5, MAKAUCJE='X', JEZYK=12, KOD_WOJ='QQ', KWOJ='14', "
                        "NAZWA2=NULL WHERE KOD=10"));
    open(10);
    set("MIEJSCE", QStringLiteral("Gdańsk"));
    // Built after the row is open, since it reads the row. The lists have already replaced X by
    // the "0" item at this point, before anything is saved.
    CardInput in = shown();
    EXPECT_EQ(in.containerItem, QStringLiteral("0 Pojemniki bez ceny"));
    in.countryName = QStringLiteral("Polska");
    // Cleared first, so that finding it true after the save proves that SaveCard raised it.
    core::g().ContractorListStale = false;

    EXPECT_EQ(SaveCard(md(), in), CardSave::Saved);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // A successful save closes the edit row, which is why the second half has to call open()
    // again.
    EXPECT_FALSE(row().active());
    // The indexes used below follow the order of this SELECT list, so a column added in the middle
    // shifts the ones after it.
    const auto r =
        fb::readRow(db(), QStringLiteral("SELECT VAT, MAKAUCJE, JEZYK, KOD_WOJ, KWOJ, NAZWA2, KRAJ, "
                                         "MIEJSCE, KTO_AKT, WCZYTANO FROM KARTOD WHERE KOD=10"));
    // An ASSERT, since the lines below dereference the optional and must not run without a row.
    ASSERT_TRUE(r);
    // The item was -1, which stands for no choice, so the stored kind 5 is kept instead of being
    // overwritten.
    EXPECT_EQ((*r)[0].toInt(), 5);
    // The code written is the leading character of the chosen caption: X was shown as "0 Pojemniki
    // bez ceny" and is now stored as 0.
    EXPECT_EQ((*r)[1].toString(), QStringLiteral("0"));
    // Language 12 had no item of its own and showed position 0, so the save replaces it with 0.
    EXPECT_EQ((*r)[2].toInt(), 0);
    EXPECT_EQ((*r)[3].toString(), QString());            // the empty voivodeship item
    EXPECT_EQ((*r)[4].toString(), QStringLiteral("14")); // KWOJ stays
    // A null second name is stored as a single blank, not as null or an empty string.
    EXPECT_EQ((*r)[5].toString(), QStringLiteral(" "));
    // The country comes from the CardInput, where the test set it, and not from the row.
    EXPECT_EQ((*r)[6].toString(), QStringLiteral("Polska"));
    EXPECT_EQ((*r)[7].toString(), QStringLiteral("Gdańsk"));
    EXPECT_EQ((*r)[8].toString(), QStringLiteral("SYSDBA"));
    EXPECT_EQ((*r)[9].toInt(), 0);
    // The first save leaves the correspondence address, empty as it is.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM ADRESY WHERE KOD=10 AND LP=1 AND OPIS='ADRES'")).toInt(),
        1);
    // Both global codes point to the saved contractor, so the list can find it again when it
    // rereads.
    EXPECT_EQ(core::g().CurrentContractorCode, 10);
    EXPECT_EQ(core::g().ChosenContractorCode, 10);
    EXPECT_TRUE(core::g().ContractorListStale);

    // A chosen voivodeship and VAT kind replace the stored ones; the address is updated in place.
    open(10);
    in = shown();
    // Position 1 in the VAT list stands for the stored kind 11, as the check below shows.
    in.vatItem = 1;
    // The caption supplies the abbreviation SL, and the save derives KWOJ from it: 14 becomes 24.
    // In the first save the empty item left KWOJ untouched.
    in.voivodeshipItem = QStringLiteral("SL śląskie");
    in.address.miejsce = QStringLiteral("Katowice");
    EXPECT_EQ(SaveCard(md(), in), CardSave::Saved);
    EXPECT_EQ(column(10, "VAT"), QStringLiteral("11"));
    EXPECT_EQ(column(10, "KOD_WOJ"), QStringLiteral("SL"));
    EXPECT_EQ(column(10, "KWOJ"), QStringLiteral("24"));
    EXPECT_EQ(ReadCorrespondenceAddress(db(), 10).miejsce, QStringLiteral("Katowice"));
    // Still one row: the second save found the address the first one had left and updated it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ADRESY WHERE KOD=10")).toInt(), 1);
}

// Checks the commune search and what choosing a commune copies into the contractor's row.
TEST_F(Card, AChosenCommuneSetsItsDistrictAndVoivodeship) {
    // This row is a district (TYP 2) whose name also contains the searched text. It has to stay
    // out of the result and serve only as the source of POWIAT_NAZWA for its communes.
    exec(QStringLiteral(
        "INSERT INTO GMINY (KLUCZ, TYP, WOJ, KOD_POW, KOD_GM, NAZWA) VALUES (1, 2, '24', '2469', '', "
        "'Katowice powiat')"));
    exec(QStringLiteral(
        "INSERT INTO GMINY (KLUCZ, TYP, WOJ, KOD_POW, KOD_GM, NAZWA) VALUES (2, 3, '24', '2469', "
        "'2469011', 'Katowice')"));
    // No voivodeship of the list has the code 99, so this commune exercises the case without an
    // abbreviation.
    exec(QStringLiteral(
        "INSERT INTO GMINY (KLUCZ, TYP, WOJ, KOD_POW, KOD_GM, NAZWA) VALUES (3, 3, '99', '9901', "
        "'9901011', 'Nowe Katowice')"));
    // The old voivodeship differs from both communes, so an abbreviation left unchanged would be
    // noticed.
    exec(QStringLiteral("UPDATE KARTOD SET KOD_WOJ='MZ', KWOJ='14' WHERE KOD=10"));
    open(10);
    fb::Transaction tr(db(), fb::ReadOnlyOptions());
    data::DataSet communes;
    // The text is lower case and padded with blanks, yet it finds "Katowice" and "Nowe Katowice":
    // case and outer blanks do not matter, and the text may stand anywhere in the name.
    OpenCommunes(communes, tr, QStringLiteral(" katowice "));
    // Three rows contain the text and two are communes, so a count of 3 would mean that the
    // district slipped in.
    ASSERT_EQ(communes.recordCount(), 2);
    EXPECT_EQ(communes.value(QStringLiteral("POWIAT_NAZWA")).toString(), QStringLiteral("Katowice powiat"));
    EXPECT_EQ(communes.value(QStringLiteral("WOJ_NAZWA")).toString(),
              text(QStringLiteral("SELECT NAZWA FROM WOJEW WHERE KWOJ='24'")));
    // Copies from the current record of the commune list. The first is Katowice, which gives
    // commune 2469011, district 2469 and, through code 24, the abbreviation SL.
    TakeCommune(row(), communes);
    EXPECT_EQ(row().value(QStringLiteral("GMINA")).toString(), QStringLiteral("2469011"));
    EXPECT_EQ(row().value(QStringLiteral("POWIAT")).toString(), QStringLiteral("2469"));
    EXPECT_EQ(row().value(QStringLiteral("KOD_WOJ")).toString(), QStringLiteral("SL"));
    // A commune of a voivodeship the list does not know empties the abbreviation.
    communes.next();
    TakeCommune(row(), communes);
    // The numeric code is stored even when it is unknown; only the abbreviation is emptied, so SL
    // from the previous choice does not stay beside 99.
    EXPECT_EQ(row().value(QStringLiteral("KWOJ")).toString(), QStringLiteral("99"));
    EXPECT_EQ(row().value(QStringLiteral("KOD_WOJ")).toString(), QString());
    EXPECT_EQ(VoivodeshipItem(row().value(QStringLiteral("KOD_WOJ")).toString()), 0);
}

// A post the database rejects must lose nothing: the typed values stay in the open row, the stored
// row stays as it was, and the same card can be corrected and saved.
TEST_F(Card, ARefusedPostKeepsTheCardWithWhatWasTyped) {
    open(10);
    set("MIEJSCE", QStringLiteral("Opole"));
    set("NAZWA", fb::Value::null()); // NAZWA is required
    EXPECT_EQ(SaveCard(md(), shown()), CardSave::PostRefused);
    // Exactly one message, so the refusal is reported once and not again by each layer it passes.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(row().active());
    EXPECT_EQ(row().state(), data::DataSet::State::Edit);
    EXPECT_EQ(row().value(QStringLiteral("MIEJSCE")).toString(), QStringLiteral("Opole"));
    EXPECT_EQ(column(10, "MIEJSCE"), QStringLiteral("Kraków"));
    // The address belongs to the same save, so a refused card must not leave an address row
    // behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ADRESY WHERE KOD=10")).toInt(), 0);

    // Fixed and saved again, the same card goes through.
    set("NAZWA", QStringLiteral("Alfa bis"));
    // No open() is needed between the two saves. MIEJSCE was typed before the refusal and is still
    // written now.
    EXPECT_EQ(SaveCard(md(), shown()), CardSave::Saved);
    EXPECT_EQ(column(10, "MIEJSCE"), QStringLiteral("Opole"));
}

// Runs ValidateCard over a table of rows and checks the verdict together with the exact dialogs
// shown. The second part checks which columns are reported as missing and where the focus goes.
TEST_F(Card, ValidationRefusesOrAsksAsTheRowDemands) {
    // The memo column is needed by the "an empty memo" case, and it has to exist before the row is
    // opened so that the data set includes it.
    exec(QStringLiteral("ALTER TABLE KARTOD ADD NOTATKA BLOB SUB_TYPE TEXT"));
    // Gives the cases a common start: an empty NIP, a domestic contractor and a payment term of 0,
    // which counts as not filled in.
    exec(QStringLiteral("UPDATE KARTOD SET NIP='', STATUS_UE=0, TERM_ZAPL=0 WHERE KOD=10"));
    // One validation run: the row's values, the required columns, the scripted answers and the
    // expected outcome. Required columns are matched between semicolons, so "TERM_ZAPL MIEJSCE"
    // demands nothing while ";TERM_ZAPL;" does.
    struct Case {
        const char* what;
        const char* nip;
        int euStatus;
        const char* required;
        // Choice 1 goes back to correct the NIP and fails the validation; choice 0 accepts the
        // number as it is. For 1234567890 the weighted digits add up to 230, and 230 mod 11 is 10,
        // which no single check digit can equal. For 123-456-32-18 the sum is 118, the remainder
        // 8, and the last digit is 8.
        std::optional<int> choice;        // the answer to the NIP question
        // Yes means that the user wants to fill the gaps, so the validation fails; No lets the
        // save go on with the columns empty.
        std::optional<core::Answer> fill; // the answer to the required-fields question
        bool ok;
        // Null means that the case must run without any dialog. A text has to be the only one, as
        // the whole log is compared.
        const char* shown; // the text of the dialog, when one is shown
    } cases[] = {
        {"empty domestic NIP", "", 0, "", {}, {}, true, nullptr},
        {"NIP with dashes", "123-456-32-18", 0, "", {}, {}, true, nullptr},
        {"sum 10, refused", "1234567890", 0, "", 1, {}, false, "Błędny numer NIP:\r\n1234567890!!!"},
        {"sum 10, accepted", "1234567890", 0, "", 0, {}, true, "Błędny numer NIP:\r\n1234567890!!!"},
        {"foreign number", "DE12345", 1, "", {}, {}, true, nullptr},
        {"text without ';'", "", 0, "TERM_ZAPL MIEJSCE", {}, {}, true, nullptr},
        {"integer 0 is missing",
         "",
         0,
         ";TERM_ZAPL;NAZWA;",
         {},
         core::Answer::Yes,
         false,
         "Nie są wypełnione wszystkie pola !\rTERM_ZAPL\rCzy chcesz uzupełnić brakujące pola !"},
        {"missing, saved anyway",
         "",
         0,
         ";TERM_ZAPL;",
         {},
         core::Answer::No,
         true,
         "Nie są wypełnione wszystkie pola !\rTERM_ZAPL\rCzy chcesz uzupełnić brakujące pola !"},
        {"never required", "", 0, ";NAZWA3;NR_UMOWY;", {}, {}, true, nullptr},
        {"an empty memo", "", 0, ";NOTATKA;", {}, {}, true, nullptr},
    };
    for (const Case& c : cases) {
        // Each case opens the row again, and the cancel() at the end of the loop drops what was
        // typed, so no case sees the values of another.
        open(10);
        set("NIP", QString::fromLatin1(c.nip));
        set("STATUS_UE", c.euStatus);
        // Empties the log before the answers are queued, so the texts collected below come from
        // this case alone.
        ui().clear();
        if (c.choice) ui().answerChoice(*c.choice);
        if (c.fill) ui().answer(*c.fill);
        // Validation reads the row in its edited state; nothing has been posted at this point.
        const CardValidation v = ValidateCard(row(), QString::fromLatin1(c.required));
        EXPECT_EQ(v.ok, c.ok) << c.what;
        QStringList texts;
        for (const auto& e : ui().log())
            texts << e.text;
        EXPECT_EQ(texts, c.shown ? QStringList{QString::fromUtf8(c.shown)} : QStringList()) << c.what;
        row().cancel();
    }
    // The missing columns are those to mark, and the first takes the focus.
    open(10);
    ui().answer(core::Answer::Yes);
    // The NIP was emptied by the UPDATE above. An empty domestic NIP raises no question of its
    // own, so the single queued answer goes to the required-fields question.
    const CardValidation v = ValidateCard(row(), QStringLiteral(";TERM_ZAPL;NIP;UWAGI;"));
    // The order is not that of the requirement text, which names TERM_ZAPL first; NIP leads the
    // result and therefore gets the focus.
    EXPECT_EQ(v.missing,
              (QStringList{QStringLiteral("NIP"), QStringLiteral("TERM_ZAPL"), QStringLiteral("UWAGI")}));
    EXPECT_EQ(v.focus, QStringLiteral("NIP"));
}

// The NIP of this contractor would raise a question of its own, as in the table above. Only the
// message about the code appears, so the check of KOD comes first and ends the validation.
TEST_F(Card, ACodeOfZeroIsRefusedFirst) {
    addContractor(0, QStringLiteral("ZERO"), QStringLiteral("Zero"), QStringLiteral("1234567890"));
    open(0);
    const CardValidation v = ValidateCard(row(), QString());
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.focus, QStringLiteral("KOD"));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Kod nie może by zerem")});
}

// Covers three checks that run before a save and can stop it: the account distinguisher, a NIP
// that others already have, and the payer's code.
TEST_F(Card, ChecksStopOnTheDistinguisherTheNipAndThePayer) {
    // X, XY and YZ are unbroken pieces of XYZ and are refused. XZ leaves out the middle letter and
    // passes, as do another letter and a blank.
    struct Distinguisher {
        const char* value;
        bool ok;
    } distinguishers[] = {{"X", false}, {"XY", false}, {"YZ", false}, {"XZ", true}, {"A", true}, {" ", true}};
    for (const Distinguisher& d : distinguishers) {
        ui().clear();
        EXPECT_EQ(CheckDistinguisher(QString::fromLatin1(d.value)), d.ok) << d.value;
        EXPECT_EQ(ui().messages(),
                  d.ok ? QStringList()
                       : QStringList{QStringLiteral("W polu wyróznik konta nie może być znaków XYZ")})
            << d.value;
    }

    // The new row of the code dialog carries the NIP already: it is never listed.
    addContractor(20, QStringLiteral("BETA"), QStringLiteral("Beta"), QStringLiteral("1234563218"));
    // The three contractors write the same ten digits in three ways: with dashes, plain and with
    // spaces. The comparison has to look at the digits only.
    addContractor(50, QStringLiteral("NOWY"), QStringLiteral("Nowy"), QStringLiteral("123 456 32 18"));
    // The others are listed by code, each with its NIP as stored, while the first line shows the
    // number that was searched for. Code 50 is passed as the contractor's own and is left out.
    const QString question =
        QStringLiteral("Już istnieje kontrahent kóry ma nip:1234563218\r10  123-456-32-18  Alfa"
                       "\r20  1234563218  Beta\rCzy nadal chcesz zatwierdzić rekord ?");
    ui().clear();
    ui().answer(core::Answer::No);
    // No makes the check fail, which stops the save.
    EXPECT_FALSE(CheckDuplicateNip(db(), CardNew, 50, QStringLiteral("1234563218")));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{question});
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(CheckDuplicateNip(db(), 0, 50, QStringLiteral("1234563218")));
    // The log is emptied so that the last check covers just the two calls that must stay silent.
    ui().clear();
    EXPECT_TRUE(
        CheckDuplicateNip(db(), CardEdit, 50, QStringLiteral("1234563218"))); // an existing card asks nothing
    EXPECT_TRUE(CheckDuplicateNip(db(), CardNew, 20, QStringLiteral("5260250995"))); // nobody else has it
    EXPECT_TRUE(ui().log().empty());

    // Only a positive number without a contractor is refused, here 77. Empty text, 0, a negative
    // number and letters all count as no payer, and 20 passes because that contractor was added
    // above.
    struct Payer {
        const char* text;
        bool ok;
    } payers[] = {{"20", true}, {"", true}, {"0", true}, {"-3", true}, {"abc", true}, {"77", false}};
    for (const Payer& p : payers) {
        ui().clear();
        EXPECT_EQ(CheckPayer(db(), QString::fromLatin1(p.text)), p.ok) << p.text;
        EXPECT_EQ(ui().messages(),
                  p.ok ? QStringList() : QStringList{QStringLiteral("Nie ma takiego płatnika:77")});
    }
}

// The entry date does not wait for the card's save: ChangeEntryDate writes it to the table at
// once, together with the user who changed it.
TEST_F(Card, TheEntryDateIsChangedAtOnceWithItsAuthor) {
    open(10);
    const QDate date(2020, 3, 4);
    ASSERT_TRUE(ChangeEntryDate(md(), date));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_WPR FROM KARTOD WHERE KOD=10")).toDate(), date);
    EXPECT_EQ(column(10, "KTO_WPR"), QStringLiteral("SYSDBA"));
    // The row stays open on the card, and a later cancel does not undo it.
    EXPECT_TRUE(row().active());
    // Cancelling drops only the unsaved edits of the row, so the date has to read the same before
    // and after.
    CancelCard(md(), CardEdit);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_WPR FROM KARTOD WHERE KOD=10")).toDate(), date);
}

// The mode passed to CancelCard decides what happens. An existing contractor only loses its
// unsaved edits, while a new one is deleted, because its row is already in the table when the card
// opens.
TEST_F(Card, CancellingDeletesANewRowAndDropsChangesOfAnExistingOne) {
    open(10);
    set("MIEJSCE", QStringLiteral("Opole"));
    CancelCard(md(), CardEdit);
    EXPECT_EQ(column(10, "MIEJSCE"), QStringLiteral("Kraków"));
    EXPECT_FALSE(row().active());

    addContractor(11, QString(), QStringLiteral("Nowy"));
    open(11);
    // Set to the contractor about to go, so the check for 0 shows that no global code is left
    // pointing to a deleted row.
    core::g().ChosenContractorCode = 11;
    CancelCard(md(), CardNew);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD=11")).toInt(), 0);
    EXPECT_EQ(core::g().ChosenContractorCode, 0);
    EXPECT_TRUE(core::g().ContractorListStale);
}

// A name of blanks counts as no name. The offer works on the open row, and a No leaves both the
// contractor and the chosen code alone.
TEST_F(Card, AContractorLeftWithoutANameIsOfferedForDeletion) {
    addContractor(12, QString(), QStringLiteral(" "));
    open(12);
    ui().answer(core::Answer::No);
    OfferDeleteUnnamed(md());
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Nie wpisano nazwy kontrahenta ?\rCzy usunąć tę pozycję ?")});
    EXPECT_EQ(core::g().ChosenContractorCode, 12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD=12")).toInt(), 1);

    ui().answer(core::Answer::Yes);
    // The row is still open after the No, so the same call can be repeated without opening it
    // again.
    OfferDeleteUnnamed(md());
    EXPECT_EQ(core::g().ChosenContractorCode, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD=12")).toInt(), 0);

    // A named contractor is left alone.
    open(10);
    ui().clear();
    OfferDeleteUnnamed(md());
    EXPECT_TRUE(ui().log().empty());
}

// Goes through the cases for the transfer data in BENEF in order: no row there, the option that
// asks answered with No and then Yes, and the ledger option that updates without asking.
TEST_F(Card, ThePayeeBookFollowsTheCardAsTheProfileSays) {
    auto payeeName = [&] { return text(QStringLiteral("SELECT NAZWA FROM BENEF WHERE KOD=10")); };
    // One full save with a new name. The flat number is typed as well, since the last check
    // expects it within the payee's address. The row is opened anew each time because a save
    // closes it.
    auto save = [&](const char* name) {
        open(10);
        set("NAZWA", QString::fromLatin1(name));
        set("NR_LOKALU", QStringLiteral("3"));
        return SaveCard(md(), shown());
    };
    // Without a payee row no question is asked.
    core::setProfileOption(QStringLiteral("OffersPayeeBookUpdate"), true);
    EXPECT_EQ(save("Alfa 1"), CardSave::Saved);
    EXPECT_TRUE(ui().log().empty());

    // From here on there is something to update, so the same option that was silent above now
    // asks.
    exec(QStringLiteral("INSERT INTO BENEF (KOD, NAZWA) VALUES (10, 'Stara')"));
    ui().answer(core::Answer::No);
    EXPECT_EQ(save("Alfa 2"), CardSave::Saved);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Czy aktualizowac też dane do przelewów ?")});
    // The contractor was saved under its new name, but after a No the payee keeps the old one.
    EXPECT_EQ(payeeName(), QStringLiteral("Stara"));
    ui().answer(core::Answer::Yes);
    EXPECT_EQ(save("Alfa 3"), CardSave::Saved);
    EXPECT_EQ(payeeName(), QStringLiteral("Alfa 3"));

    // With the ledger account on, every save updates it without asking.
    core::setProfileOption(QStringLiteral("OffersPayeeBookUpdate"), false);
    core::setProfileOption(QStringLiteral("UsesContractorLedgerAccount"), true);
    // The column has to be there before the next open, because the row is then read with the
    // ledger option on.
    exec(QStringLiteral("ALTER TABLE KARTOD ADD KONTO_FK VARCHAR(20)"));
    ui().clear();
    EXPECT_EQ(save("Alfa 4"), CardSave::Saved);
    EXPECT_TRUE(ui().log().empty());
    const auto r =
        fb::readRow(db(), QStringLiteral("SELECT NAZWA, NIP, ADRES, ADRES_CD FROM BENEF WHERE KOD=10"));
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0].toString(), QStringLiteral("Alfa 4"));
    EXPECT_EQ((*r)[1].toString(), QStringLiteral("123-456-32-18"));
    // The leading blank is part of the stored text, so the value is compared untrimmed.
    EXPECT_EQ((*r)[2].toString(), QStringLiteral(" Kraków"));
    // The street line joins the street with the flat number typed in save(), after " m ".
    EXPECT_EQ((*r)[3].toString(), QStringLiteral("Długa 5 m 3"));
}

// The card and its payee book are one unit: a payee book the server refuses
// leaves the card as it was, and the card in editing with what was typed.
TEST_F(Card, APayeeBookThatCannotBeWrittenLeavesTheCardUnsaved) {
    core::setProfileOption(QStringLiteral("OffersPayeeBookUpdate"), true);
    // Without this row the save would neither ask nor write to BENEF, and the trigger would never
    // fire.
    exec(QStringLiteral("INSERT INTO BENEF (KOD, NAZWA) VALUES (10, 'Stara')"));
    exec(QStringLiteral("CREATE EXCEPTION E_BENEF_ZAJETY 'Ksiega przelewow zablokowana'"));
    // The trigger rejects the update on the server, after the user has agreed to it, which is the
    // failure that could otherwise leave the card saved without its payee.
    exec(QStringLiteral("CREATE TRIGGER T_BENEF_ZAJETY FOR BENEF BEFORE UPDATE AS "
                        "BEGIN EXCEPTION E_BENEF_ZAJETY; END"));
    const QString before = text(QStringLiteral("SELECT NAZWA FROM KARTOD WHERE KOD=10"));
    open(10);
    set("NAZWA", QStringLiteral("Alfa nowa"));
    // Yes is essential: after a No the payee book is not touched and the save would succeed.
    ui().answer(core::Answer::Yes);
    // The result is the same as for a refused post of the card itself, so a caller handles both
    // alike and keeps the card open.
    EXPECT_EQ(SaveCard(md(), shown()), CardSave::PostRefused);
    ASSERT_EQ(ui().messages().size(), 1);
    // The server's own text reaches the user, which tells them why the save failed.
    EXPECT_TRUE(ui().messages().at(0).contains(QStringLiteral("Ksiega przelewow zablokowana")));
    EXPECT_EQ(text(QStringLiteral("SELECT NAZWA FROM KARTOD WHERE KOD=10")), before);
    EXPECT_EQ(text(QStringLiteral("SELECT NAZWA FROM BENEF WHERE KOD=10")), QStringLiteral("Stara"));
    ASSERT_TRUE(row().active());
    EXPECT_NE(row().state(), data::DataSet::State::Browse);
    EXPECT_EQ(row().value(QStringLiteral("NAZWA")).toString(), QStringLiteral("Alfa nowa"));
}

// The web-shop password is stored as typed, and never listed, exported or logged.
TEST_F(Card, TheWebShopPasswordIsStoredAsTypedAndKeptOutOfListsAndTheLog) {
    // These columns are not in the base schema of the test, so they are added before the option is
    // on and the row is opened.
    exec(QStringLiteral("ALTER TABLE KARTOD ADD LOG_WWW VARCHAR(150), ADD PAS_WWW VARCHAR(50), "
                        "ADD STATUS_WWW SMALLINT, ADD LUPDAT INTEGER"));
    core::setProfileOption(QStringLiteral("UsesWebShopColumns"), true);
    open(10);
    CardInput in = shown();
    in.webLogin = QStringLiteral("sklep@alfa.pl");
    // The outer blanks, the apostrophe and the Polish letters show up any trimming, quoting or
    // conversion on the way to the column.
    in.webPassword = QStringLiteral(" Tajne'Hasło ");
    in.webStatus = 1;
    set("TELEFON", QStringLiteral("555")); // a logged column changes alongside
    EXPECT_EQ(SaveCard(md(), in), CardSave::Saved);
    const auto r = fb::readRow(
        db(), QStringLiteral("SELECT LOG_WWW, PAS_WWW, STATUS_WWW, LUPDAT FROM KARTOD WHERE KOD=10"));
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0].toString(), QStringLiteral("sklep@alfa.pl"));
    EXPECT_EQ((*r)[1].toString(), QStringLiteral(" Tajne'Hasło "));
    EXPECT_EQ((*r)[2].toInt(), 1);
    // The stamp is year times 100 plus month, so March 2025 is stored as 202503.
    EXPECT_EQ((*r)[3].toInt(), QDate::currentDate().year() * 100 + QDate::currentDate().month());

    // Some change must have been logged, otherwise the zero count below would hold merely because
    // the log is empty.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG_KARTOD WHERE KOD=10")).toInt(), 0);
    // CONTAINING ignores case. The search covers new values, old values and the column name, so
    // even an entry saying only that the password changed would be found.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG_KARTOD WHERE WARTOSC CONTAINING 'Tajne' OR "
                                    "OLD_WART CONTAINING 'Tajne' OR UPPER(POLE) CONTAINING 'PAS_WWW'"))
                  .toInt(),
              0);
    // The login may appear in lists and the password may not, although both columns come with the
    // same option.
    const QStringList listed = ListableContractorColumns(dm(), {});
    EXPECT_TRUE(listed.contains(QStringLiteral("LOG_WWW")));
    EXPECT_FALSE(listed.contains(QStringLiteral("PAS_WWW")));
}

// Under a profile with every option of the contractor row on, the card reads
// and writes every column the row gets that it edits.
TEST(CardColumns, EveryOptionalColumnOfTheRowIsWrittenUnderItsOption) {
    // Profile options are global, and without a fixture the test has to start from the defaults by
    // itself.
    testsupport::resetGlobals();
    // Columns of the row that only the trade program writes, and the regional
    // manager, which the card shows nowhere (the marketing lines read it).
    const QStringList tradeOnly = {QStringLiteral("HKOD"),    QStringLiteral("BLOK_WIND"),
                                   QStringLiteral("ZAKWI"),   QStringLiteral("UPUST"),
                                   QStringLiteral("DO_DNIA"), QStringLiteral("KIER_REGIONU")};
    QStringList optional;
    for (const testsupport::ExpectedColumn& c : testsupport::ExpectedSchema::get().columns) {
        if (c.table != u"KARTOD" || !c.condition.startsWith(QStringLiteral("when "))) continue;
        // Takes the first word after "when ", so a condition such as "when UsesWebShopColumns"
        // yields the option's name to switch on.
        const QString option = c.condition.mid(5).section(QLatin1Char(' '), 0, 0);
        // These two are not switched on like the others. LoadedFlagCount holds a number and is set
        // after the loop.
        if (option == u"LoadedFlagCount" || option == u"MobileSalesMode") continue;
        core::setProfileOption(option, true);
        // The option is switched on even for a column of the exception list; that column is just
        // not demanded in the statement.
        if (!tradeOnly.contains(c.column)) optional << c.column;
    }
    // A count of 2 brings the columns WCZYT1 and WCZYT2, which are therefore added by hand.
    core::setProfileValue(QStringLiteral("LoadedFlagCount"), 2);
    optional << QStringLiteral("WCZYT1") << QStringLiteral("WCZYT2");
    // Guards against a loop that matched little or nothing, in which case the check below would
    // pass without testing anything.
    ASSERT_GT(optional.size(), 40);
    // The statement has to be built after the options are set, as its columns depend on them.
    // Upper case makes the search independent of how the names are written.
    const QString modify = TdmFBKartoteki::ContractorModifySql().toUpper();
    for (const QString& column : optional)
        EXPECT_TRUE(modify.contains(column + QStringLiteral("=:") + column)) << column.toStdString();
    // Puts the defaults back, so the options switched on here do not reach the tests that run
    // later.
    testsupport::resetGlobals();
}

// Each look-up list reads its own dictionary (a SLOW_KART list only its own
// type) in code order, and finds the stored value however it is padded.
TEST_F(Card, LookUpListsReadTheirDictionaryInCodeOrder) {
    // One column with its dictionary. The cases share one database and rows are not removed
    // between them, so the SLOW_KART rows of KAN_DYSTR are still there when ZABEZP reads its own
    // type.
    struct Case {
        const char* column;
        QStringList rows; // inserted out of order, with a row of another list
        QStringList captions;
        const char* stored; // the value that selects the second entry
    } cases[] = {
        {"TRASA",
         {"INSERT INTO TRASY (TRASA,NAZWA) VALUES (2,'Północ')",
          "INSERT INTO TRASY (TRASA,NAZWA) VALUES (1,'Sud')",
          "INSERT INTO TRASY_LOG (TRASA,NAZWA) VALUES (0,'Obca')"},
         {"1 Sud", "2 Północ"},
         "2"},
        {"GRUPA",
         {"INSERT INTO GRUPYK (GRUPA,NAZWA) VALUES ('B2','Hurt')",
          "INSERT INTO GRUPYK (GRUPA,NAZWA) VALUES ('A1','Detal')"},
         {"A1 Detal", "B2 Hurt"},
         "B2 "},
        {"KAN_DYSTR",
         {"INSERT INTO SLOW_KART (TYP,KOD,NAZWA) VALUES (1,7,'Sklepy')",
          "INSERT INTO SLOW_KART (TYP,KOD,NAZWA) VALUES (1,3,'Hurtownie')",
          "INSERT INTO SLOW_KART (TYP,KOD,NAZWA) VALUES (2,0,'Region')"},
         {"3 Hurtownie", "7 Sklepy"},
         "7"},
        {"ZABEZP",
         {"INSERT INTO SLOW_KART (TYP,KOD,NAZWA) VALUES (16,5,'Weksel')",
          "INSERT INTO SLOW_KART (TYP,KOD,NAZWA) VALUES (16,4,'Hipoteka')",
          "INSERT INTO SLOW_KART (TYP,KOD,NAZWA) VALUES (15,1,'Spółka')"},
         {"4 Hipoteka", "5 Weksel"},
         "5"},
        {"JAKPLACI",
         {"INSERT INTO FZAPL (JAKPLACI,OPIS) VALUES (2,'Przelew')",
          "INSERT INTO FZAPL (JAKPLACI,OPIS) VALUES (1,'Gotówka')"},
         {"1 Gotówka", "2 Przelew"},
         "2"},
        {"AKWIZYTOR",
         {// the sales agents' table comes with its profile option only
          "CREATE TABLE AKWIZYTOR (ID VARCHAR(4) NOT NULL PRIMARY KEY, NAZWISKO VARCHAR(30), IMIE "
          "VARCHAR(20))",
          "INSERT INTO AKWIZYTOR (ID,NAZWISKO,IMIE) VALUES ('A2','Nowak','Jan')",
          "INSERT INTO AKWIZYTOR (ID,NAZWISKO) VALUES ('A1','Kowal')"},
         {"A1 Kowal", "A2 Nowak Jan"}, // a missing first name leaves no trailing blank
         "A2"},
        {"WSK_WIND",
         {"INSERT INTO STAT_WIND (WSK_WIND,OPIS) VALUES ('W2','Sąd')",
          "INSERT INTO STAT_WIND (WSK_WIND,OPIS) VALUES ('W1','Wezwanie')"},
         {"W1 Wezwanie", "W2 Sąd"},
         "W2"},
    };
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        for (const QString& sql : c.rows)
            exec(sql);
        ASSERT_TRUE(HasCardList(column)) << c.column;
        // Read only after the rows are inserted; the captions below join code and name with a
        // blank.
        const QList<CodedItem> items = CardListItems(db(), column);
        QStringList captions;
        for (const CodedItem& i : items)
            captions << i.caption;
        EXPECT_EQ(captions, c.captions) << c.column;
        // The stored value has to select the second entry, because position 0 could also come from
        // a fallback. "B2 " shows that padding does not prevent the match.
        EXPECT_EQ(CardListItem(items, QString::fromUtf8(c.stored)), 1) << c.column;
        // A code missing from the dictionary gives -1, not the first entry, so a list never shows
        // a value that is not stored.
        EXPECT_EQ(CardListItem(items, QStringLiteral("99")), -1) << c.column;
    }
    EXPECT_FALSE(HasCardList(QStringLiteral("NAZWA")));
    // For a column without a dictionary the result is an empty list and not an error.
    EXPECT_TRUE(CardListItems(db(), QStringLiteral("NAZWA")).isEmpty());

    // The currency has its list only while our bank follows it; an empty entry leads.
    exec(QStringLiteral("INSERT INTO SYMWAL (SYM_WAL,OPIS) VALUES ('EUR','Euro')"));
    EXPECT_FALSE(HasCardList(QStringLiteral("SYM_WAL")));
    // No restart is needed: the next HasCardList call already follows the option.
    core::setProfileOption(QStringLiteral("ChoosesOurBankByCurrency"), true);
    ASSERT_TRUE(HasCardList(QStringLiteral("SYM_WAL")));
    const QList<CodedItem> currencies = CardListItems(db(), QStringLiteral("SYM_WAL"));
    // Two entries for one symbol: the empty one and EUR. The caption is the symbol alone, without
    // its description.
    ASSERT_EQ(currencies.size(), 2);
    EXPECT_EQ(currencies.at(1).caption, QStringLiteral("EUR"));
    // A blank currency selects the empty entry at 0 instead of counting as unknown.
    EXPECT_EQ(CardListItem(currencies, QStringLiteral(" ")), 0);
    core::setProfileOption(QStringLiteral("ChoosesOurBankByCurrency"), false);
}

// Our banks follow the contractor's currency: a foreign one lists only its
// banks and offers them when the stored bank is not the first; PLN or none
// lists every bank.
TEST_F(Card, OurBankIsChosenAmongTheBanksOfTheCurrency) {
    exec(QStringLiteral("INSERT INTO NASZBANK (NR,NAZWA,SYM_WAL) VALUES (1,'Krajowy','PLN')"));
    // Bank 3 is inserted before bank 2, so the expected order 2, 3 proves sorting by number.
    exec(QStringLiteral("INSERT INTO NASZBANK (NR,NAZWA,SYM_WAL) VALUES (3,'Euro B','EUR')"));
    exec(QStringLiteral("INSERT INTO NASZBANK (NR,NAZWA,SYM_WAL) VALUES (2,'Euro A','EUR')"));
    data::DataSet banks;
    fb::Transaction tr(db(), fb::ReadOnlyOptions());
    // Walks the whole data set and leaves it at its end, so whoever uses it next has to position
    // it first.
    auto listed = [&] {
        QList<int> nrs;
        for (banks.first(); !banks.eof(); banks.next())
            nrs << int(banks.value(QStringLiteral("NR")).toInt());
        return nrs;
    };
    OpenOurBanks(banks, tr, QStringLiteral(" EUR "));
    EXPECT_EQ(listed(), (QList<int>{2, 3}));
    OpenOurBanks(banks, tr, QStringLiteral("PLN"));
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3}));
    OpenOurBanks(banks, tr, QString());
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3}));

    QStringList asked;
    bool accept = true;
    // Stands in for the selection dialog: it records the caption, moves to the second bank and
    // returns whether the user accepted. For EUR the second bank is number 3.
    auto pickSecond = [&](data::DataSet& ds, const QString& caption) {
        asked << caption;
        ds.first();
        ds.next();
        return accept;
    };
    open(10);
    set("SYM_WAL", fb::Value(QStringLiteral("EUR")));
    set("NASZBANK", fb::Value(1));
    // The callback moves the cursor before it declines, so the check also shows that a moved
    // cursor alone changes nothing in the row.
    accept = false; // cancelled: nothing changes
    EXPECT_FALSE(ChooseOurBank(row(), banks, tr, pickSecond));
    EXPECT_EQ(row().value(QStringLiteral("NASZBANK")).toInt(), 1);
    accept = true;
    // Bank 1 is not the first EUR bank, which is 2, so the question is asked again; accepting
    // stores the bank under the cursor.
    EXPECT_TRUE(ChooseOurBank(row(), banks, tr, pickSecond));
    EXPECT_EQ(row().value(QStringLiteral("NASZBANK")).toInt(), 3);
    EXPECT_EQ(asked, QStringList(2, QStringLiteral("Który bank przypisać kontrahentowi ?")));

    asked.clear();
    set("NASZBANK", fb::Value(2)); // the first bank of the currency: nothing to ask
    EXPECT_FALSE(ChooseOurBank(row(), banks, tr, pickSecond));
    set("SYM_WAL", fb::Value(QStringLiteral("USD"))); // no bank keeps it
    EXPECT_FALSE(ChooseOurBank(row(), banks, tr, pickSecond));
    EXPECT_TRUE(asked.isEmpty());
    // Neither silent call touched the bank, not even the change to a currency without banks.
    EXPECT_EQ(row().value(QStringLiteral("NASZBANK")).toInt(), 2);
    row().cancel();
}

// The name shown for the author of an entry or a change: the user's surname
// and first name by login, the stored name itself when no user has it.
TEST_F(Card, AnAuthorIsShownByTheUsersNameOrByTheStoredLogin) {
    exec(
        QStringLiteral("INSERT INTO MYUSERS (IDUZ,NAZWISKO,IMIE,LOGUZ) VALUES (71,'Nowak','Anna','anowak')"));
    exec(QStringLiteral("INSERT INTO MYUSERS (IDUZ,NAZWISKO,LOGUZ) VALUES (72,'Kos','kos')"));
    EXPECT_EQ(UserDisplayName(db(), QStringLiteral("anowak ")), QStringLiteral("Nowak Anna"));
    EXPECT_EQ(UserDisplayName(db(), QStringLiteral("kos")), QStringLiteral("Kos"));
    EXPECT_EQ(UserDisplayName(db(), QStringLiteral("O'Brien")), QStringLiteral("O'Brien"));
    EXPECT_EQ(UserDisplayName(db(), QString()), QString());
}

} // namespace
