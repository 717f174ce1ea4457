// The master-data module: the contractor query, the new-contractor insert,
// the card's dataset, the other master tables and the chosen-contractor rows.
#include "tests/support/masterdata/MasterDataFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/OpenTransactions.h"

#include <gtest/gtest.h>

using namespace mdtest;
using masterdata::TdmFBKartoteki;

namespace {
// Leaves the dataset past its last row, so a test that goes on to read a row has to position it
// again.
QStringList codes(data::DataSet& ds) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(QStringLiteral("KOD")).toString();
    return out;
}
// Saves the sort mode from which new contractors take their SORT_ columns. It is stored as a
// global parameter, so it holds until the next call.
void setSortMode(int mode) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("SposobDruk"), QStringLiteral("SPRZEDAZ"), mode,
                                        core::KindInteger);
}
} // namespace

TEST(ContractorQuery, StatementLinesFollowTheFieldsAndOrder) {
    // Options and globals outlive a test within the process, so they are reset before the cases
    // and again after them.
    testsupport::resetGlobals();
    // STATUS_VAT is added unless the list already names it, and vkonto likewise while the option
    // is on. A star or an empty list takes every column and gets neither. Status=0 always stands
    // in the condition, with the caller's part joined by "and", and an empty order means KOD. The
    // lines are compared exactly, blanks included.
    struct Case {
        const char* fields;
        const char* where;
        const char* order;
        bool collectionAccounts;
        QStringList lines;
    } cases[] = {
        {"KOD,NAZWA",
         "",
         "",
         false,
         {"SELECT KOD,NAZWA", ",STATUS_VAT", "from KARTOD", "WHERE Status=0", "ORDER BY KOD"}},
        {"KOD,NAZWA",
         "",
         "",
         true,
         {"SELECT KOD,NAZWA", ",vkonto", ",STATUS_VAT", "from KARTOD", "WHERE Status=0", "ORDER BY KOD"}},
        {"KOD,STATUS_VAT,vkonto",
         "",
         "NAZWA",
         true,
         {"SELECT KOD,STATUS_VAT,vkonto", "from KARTOD", "WHERE Status=0", "ORDER BY NAZWA"}},
        // The tests of the field list are case-sensitive.
        {"KOD,status_vat",
         "",
         "",
         false,
         {"SELECT KOD,status_vat", ",STATUS_VAT", "from KARTOD", "WHERE Status=0", "ORDER BY KOD"}},
        {"*", "KOD>:K", "", true, {"SELECT * ", "from KARTOD", "WHERE Status=0  and KOD>:K", "ORDER BY KOD"}},
        {"", "", "", false, {"SELECT * ", "from KARTOD", "WHERE Status=0", "ORDER BY KOD"}},
    };
    for (const Case& c : cases) {
        // The option is set in both directions, so a case does not depend on what the previous one
        // left.
        core::setProfileOption(QStringLiteral("UsesContractorPaymentAccount"), c.collectionAccounts);
        EXPECT_EQ(TdmFBKartoteki::ContractorQuerySql(QString::fromLatin1(c.fields),
                                                     QString::fromLatin1(c.where),
                                                     QString::fromLatin1(c.order)),
                  c.lines)
            << c.fields;
    }
    testsupport::resetGlobals();
}

// The card writes the columns the schema made under the same options.
TEST(ContractorQuery, CardColumnsFollowTheSchemaOptions) {
    testsupport::resetGlobals();
    // Each option is paired with one column that must come and go with it.
    struct Case {
        const char* option;
        const char* column;
    } cases[] = {
        {"UsesWebShopColumns", "pas_www"},
        {"UsesContractorPaymentAccount", "vKONTO"},
        {"UsesContractorTradeTerms", "CZY_DOSTAWCA"},
        {"UsesContractorRevisionCode", "KODREW"},
        {"UsesBrandClientFlags", "KL_JUTRZEN"},
        {"UsesContractorOwnerData", "OSOBA"},
        {"UsesContractorOverweightFlag", "CZYNADWAGA"},
    };
    // An option stays on after its case. That does not disturb the later ones, since each looks
    // only for its own column.
    for (const Case& c : cases) {
        const QString option = QString::fromLatin1(c.option), column = QString::fromLatin1(c.column);
        core::setProfileOption(option, false);
        EXPECT_FALSE(TdmFBKartoteki::ContractorEditColumns().contains(column)) << c.option;
        core::setProfileOption(option, true);
        EXPECT_TRUE(TdmFBKartoteki::ContractorEditColumns().contains(column)) << c.option;
    }
    // Contracts are part of every installation: the card and a new contractor write NIE_KONTRAKT.
    EXPECT_TRUE(TdmFBKartoteki::ContractorEditColumns().contains(QStringLiteral("NIE_KONTRAKT")));
    EXPECT_TRUE(TdmFBKartoteki::NewContractorColumns().contains(QStringLiteral("NIE_KONTRAKT")));
    testsupport::resetGlobals();
}

TEST(ContractorQuery, ListableFieldsLeaveOutLogisticsAndPartnerColumns) {
    testsupport::resetGlobals();
    // PLATFORMA is the one name tried under both settings: hidden without the partner option and
    // listable with it. DOPLATA stays hidden even with the option on.
    struct Case {
        const char* name;
        bool partner;
        bool listable;
    } cases[] = {
        {"NAZWA", false, true},      {"NPLATNIK", false, false}, {"DOPLATA", true, false},
        {"PLATFORMA", false, false}, {"PLATFORMA", true, true},  {"TRAVIK", false, false},
        {"platforma", false, true}, // names are compared exactly
    };
    for (const Case& c : cases) {
        // Set for every case, because the same name can have a different answer under the other
        // setting.
        core::setProfileOption(QStringLiteral("ShowsPartnerFirmFields"), c.partner);
        EXPECT_EQ(TdmFBKartoteki::IsListableContractorField(QString::fromLatin1(c.name)), c.listable)
            << c.name;
    }
    testsupport::resetGlobals();
}

TEST_F(MasterDataTest, ContractorQueryReadsActiveRowsWithBoundConditions) {
    // Inserted before 10 on purpose of the order check: the default order by KOD has to put it
    // second.
    addContractor(20, QStringLiteral("BETA"), QStringLiteral("Beta"));
    addContractor(10, QStringLiteral("ALFA"), QStringLiteral("Alfa"));
    // Left out by its STATUS of 5, although its inactive flag is 0.
    addContractor(30, QStringLiteral("USUNIETY"), QStringLiteral("Usunięty"), {}, 0, 5);
    addContractor(40, QStringLiteral("O'NEIL"), QStringLiteral("O'Neil i syn"));

    ASSERT_TRUE(md().OpenContractors(QStringLiteral("KOD,NAZWA")));
    EXPECT_EQ(codes(md().IBQueryKartod()), (QStringList{"10", "20", "40"}));
    // The column was not asked for; the query adds it by itself.
    EXPECT_GE(md().IBQueryKartod().fieldIndex(QStringLiteral("STATUS_VAT")), 0);

    // A typed value with a quote is a bound value, never statement text.
    data::FieldFilter f;
    f.condition = QStringLiteral("NAZWA_SKR=:SKR");
    f.params.append({QStringLiteral("SKR"), fb::Value(QStringLiteral("O'NEIL"))});
    // Opens the same query again while it still holds the previous result. The condition is joined
    // to the fixed one on Status, and only 40 is left.
    ASSERT_TRUE(md().OpenContractors(QStringLiteral("*"), f, QStringLiteral("NAZWA")));
    EXPECT_EQ(codes(md().IBQueryKartod()), (QStringList{"40"}));

    // A refused statement is shown and leaves the query closed.
    data::FieldFilter bad;
    bad.condition = QStringLiteral("NO_SUCH_COLUMN=1");
    EXPECT_FALSE(md().OpenContractors(QStringLiteral("KOD"), bad));
    EXPECT_FALSE(md().IBQueryKartod().active());
    // Exactly one message, and it carries the server's text with the name of the bad column.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages()[0].contains(QStringLiteral("NO_SUCH_COLUMN")));
}

TEST_F(MasterDataTest, ContractorAddressJoinsTownStreetAndNumbers) {
    addContractor(1, QStringLiteral("A"), QStringLiteral("A"));
    addContractor(2, QStringLiteral("B"), QStringLiteral("B"));
    // addContractor does not fill the flat number, so it is set here for contractor 2 alone.
    exec(QStringLiteral("UPDATE KARTOD SET NR_LOKALU='12' WHERE KOD=2"));
    // The address is put together from the columns that the open query has. With all columns the
    // flat follows the house number after "m"; with only town and street selected, the numbers are
    // left out without an error, though the row has them.
    struct Case {
        const char* fields;
        int kod;
        const char* address;
    } cases[] = {
        {"*", 1, "Kraków Długa 5"},
        {"*", 2, "Kraków Długa 5 m 12"},
        {"KOD,MIEJSCE,ULICA", 2, "Kraków Długa"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(md().OpenContractors(QString::fromLatin1(c.fields)));
        // ContractorAddress reads the current row, so the query has to stand on the right
        // contractor first.
        ASSERT_TRUE(md().IBQueryKartod().locate(QStringLiteral("KOD"), {fb::Value(c.kod)}));
        EXPECT_EQ(md().ContractorAddress(), QString::fromUtf8(c.address));
    }
}

TEST_F(MasterDataTest, NewContractorFromTheBufferSplitsNamesAndStartsWithDefaults) {
    // A name of 75 letters is stored as 50 and 25. One of 120 fills both columns with 50 each and
    // loses the last 20, and one of 50 leaves NAZWA2 empty. Sort mode 1 is turned into 2 on the
    // way, while 0 and 3 are kept.
    struct Case {
        int kod;
        int nameLength;
        int shortLength;
        int sortMode;
        const char* nazwa2Length;
        int sortExpected;
    } cases[] = {
        {101, 75, 20, 0, "25", 0},
        {102, 120, 10, 1, "50", 2},
        {103, 50, 15, 3, "0", 3},
    };
    for (const Case& c : cases) {
        setSortMode(c.sortMode);
        // The buffer is shared between cases, so it is cleared to keep values of the previous
        // contractor out of the next row.
        md().ClearNewContractor();
        // A reference to the very buffer that InsertNewContractor reads, so the assignments below
        // are its input.
        masterdata::TDaneKartoda& d = masterdata::NewContractorData();
        d.Kod = c.kod;
        QString name;
        // Running letters show where the name was cut: the second part has to begin with the
        // letter at index 50, which is Y, as 50 % 26 = 24. A single repeated letter would hide a
        // wrong offset.
        for (int i = 0; i < c.nameLength; ++i)
            name += QChar(u'A' + i % 26);
        d.Nazwa = name;
        d.NazwaSkr = QString(c.shortLength, u'S');
        d.Miejsce = QStringLiteral("Wrocław");
        // These 19 characters are cut to 15, which leaves the E as the last one.
        d.Nip = QStringLiteral("123-456-78-90-EXTRA");
        ASSERT_TRUE(md().InsertNewContractor()) << ui().messages().join(u'\n').toStdString();
        // Read back by code, so the checks see what the table holds and not what the buffer held.
        const QHash<QString, fb::Value> r = md().ContractorRow(c.kod);
        ASSERT_FALSE(r.isEmpty());
        const QString id = QString::number(c.kod);
        EXPECT_EQ(r.value(QStringLiteral("NAZWA")).toString(), name.left(50)) << id.toStdString();
        EXPECT_EQ(r.value(QStringLiteral("NAZWA2")).toString(), name.mid(50, 50));
        EXPECT_EQ(QString::number(r.value(QStringLiteral("NAZWA2")).toString().size()),
                  QLatin1String(c.nazwa2Length));
        // Short names are cut at 15 characters: 20 becomes 15, while 10 and 15 stay whole.
        EXPECT_EQ(r.value(QStringLiteral("NAZWA_SKR")).toString().size(), std::min(c.shortLength, 15));
        EXPECT_EQ(r.value(QStringLiteral("NIP")).toString(), QStringLiteral("123-456-78-90-E"));
        EXPECT_EQ(r.value(QStringLiteral("MIEJSCE")).toString(), QStringLiteral("Wrocław"));
        // From here on the values come from the insert itself, as the test put none of them into
        // the buffer.
        EXPECT_EQ(r.value(QStringLiteral("ILEKOPII")).toInt(), 2);
        EXPECT_EQ(r.value(QStringLiteral("STATUS")).toInt(), 0);
        EXPECT_EQ(r.value(QStringLiteral("NIEAKTYWNY")).toInt(), 0);
        EXPECT_EQ(r.value(QStringLiteral("JAKPLACI")).toInt(), 1);
        EXPECT_EQ(r.value(QStringLiteral("VAT")).toInt(), 1);
        EXPECT_EQ(r.value(QStringLiteral("MAKAUCJE")).toString().trimmed(), QStringLiteral("0"));
        // No date was given, and the row gets this one instead of NULL.
        EXPECT_EQ(r.value(QStringLiteral("N_ODKIEDY")).toDate(), QDate(1899, 12, 30));
        EXPECT_EQ(r.value(QStringLiteral("KTO_WPR")).toString(), QStringLiteral("SYSDBA"));
        // The time of entry can't be matched exactly, so ten minutes either way are allowed.
        EXPECT_LE(
            std::abs(r.value(QStringLiteral("DATA_WPR")).toDateTime().secsTo(QDateTime::currentDateTime())),
            600);
        EXPECT_EQ(r.value(QStringLiteral("SORT_FA")).toInt(), c.sortExpected);
        EXPECT_EQ(r.value(QStringLiteral("SORT_WZ")).toInt(), c.sortExpected);
    }
    // A duplicate code is shown, rolled back and answered false.
    ui().clear();
    // The buffer still holds contractor 103 from the last case, so inserting it once more breaks
    // the unique code.
    EXPECT_FALSE(md().InsertNewContractor());
    EXPECT_EQ(ui().messages().size(), 1);
    // Still one row: the failed insert neither added a second nor removed the first.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD=103")).toInt(), 1);
}

TEST_F(MasterDataTest, CardDatasetAppendsWithDefaultsAndWritesBack) {
    // Mode 1 is the value that the two ways of adding a contractor treat differently, so it is the
    // one that tells them apart.
    setSortMode(1);
    md().OpenContractorEdit();
    data::DataSet& ds = md().IBTblKartod();
    // Fills in the defaults of the new row; the test itself sets just the code and the name.
    md().AppendContractor();
    ds.setValue(QStringLiteral("KOD"), 555);
    ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("Nowy kontrahent"));
    ds.post();
    ds.transaction()->commit(); // the card commits its work
    // Opened again so that the checks read the row from the table and not from the edited copy.
    md().OpenContractorEdit();
    ASSERT_TRUE(ds.locate(QStringLiteral("KOD"), {fb::Value(555)}));
    // Taken as it is here, unlike the insert from the buffer.
    EXPECT_EQ(ds.value(QStringLiteral("SORT_FA")).toInt(), 1);
    // SORT_ZAM starts at 2 although the saved mode is 1, so it doesn't take the mode as SORT_FA
    // does.
    EXPECT_EQ(ds.value(QStringLiteral("SORT_ZAM")).toInt(), 2);
    EXPECT_EQ(ds.value(QStringLiteral("KTO_WPR")).toString(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(ds.value(QStringLiteral("WCZYTANO")).toInt(), 0);

    ds.edit();
    ds.setValue(QStringLiteral("MIEJSCE"), QStringLiteral("Gdańsk"));
    // Changing the key in an edit only works if the update looks the row up by its old code. Row
    // 556 must exist and 555 must be gone, otherwise the post missed the row or made a second one.
    ds.setValue(QStringLiteral("KOD"), 556);
    ds.post();
    ds.transaction()->commit();
    EXPECT_EQ(text(QStringLiteral("SELECT MIEJSCE FROM KARTOD WHERE KOD=556")), QStringLiteral("Gdańsk"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD=555")).toInt(), 0);

    data::FieldFilter only;
    only.condition = QStringLiteral("KOD=:K");
    only.params.append({QStringLiteral("K"), fb::Value(556)});
    // The filter narrows the same card dataset to one contractor, with the code as a bound value.
    md().OpenContractorEdit(only);
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST_F(MasterDataTest, RegistersWarehousesAndParagraphAccounts) {
    addRegister(3, QStringLiteral("Zakupy"), QStringLiteral("Z"));
    addRegister(1, QStringLiteral("Sprzedaż"), QStringLiteral("S"));
    // Zero stands for all registers, and the dataset starts on register 1 though it was added
    // last, so it is sorted by number. Any other value picks that one register, and an unknown
    // number gives an empty dataset.
    md().OpenRegisters(0);
    EXPECT_EQ(md().dataset(QStringLiteral("IBTblRejestry")).recordCount(), 2);
    EXPECT_EQ(md().dataset(QStringLiteral("IBTblRejestry")).value(QStringLiteral("REJ")).toInt(), 1);
    md().OpenRegisters(3);
    EXPECT_EQ(md().dataset(QStringLiteral("IBTblRejestry")).recordCount(), 1);
    md().OpenRegisters(99);
    EXPECT_TRUE(md().dataset(QStringLiteral("IBTblRejestry")).isEmpty());

    for (const char* code : {"10", "2", "1A", "3"})
        addWarehouse(QString::fromLatin1(code), QStringLiteral("Magazyn"), QStringLiteral("M"));
    // Codes are compared as if aligned to the right, so the one-character 2 and 3 come before 10
    // and 1A. OpenWarehouses below compares them as plain text, which puts 10 and 1A first.
    md().OpenWarehousesPadded();
    QStringList order;
    // Both calls open this same dataset, so the reference stays valid for the second walk.
    data::DataSet& w = md().dataset(QStringLiteral("IBtblKierunki"));
    for (w.first(); !w.eof(); w.next())
        order << w.value(QStringLiteral("KIERUNEK")).toString().trimmed();
    EXPECT_EQ(order, (QStringList{"2", "3", "10", "1A"}));
    md().OpenWarehouses();
    // The list still holds the first order and would otherwise grow to eight entries.
    order.clear();
    for (w.first(); !w.eof(); w.next())
        order << w.value(QStringLiteral("KIERUNEK")).toString().trimmed();
    EXPECT_EQ(order, (QStringList{"10", "1A", "2", "3"}));

    exec(QStringLiteral("INSERT INTO PARAG_KONTA(KONTO, CZLONY) VALUES('201-01', 'A')"));
    exec(QStringLiteral("INSERT INTO PARAG_KONTA(KONTO, CZLONY) VALUES('201', 'B')"));
    // Both rows are a beginning of the account looked for, and the answer is the shorter 201, not
    // the closest match. An account without a matching row gives an empty string.
    EXPECT_EQ(md().FindParagraphAccount(QStringLiteral("201-01-001")), QStringLiteral("201"));
    EXPECT_EQ(md().FindParagraphAccount(QStringLiteral("202-01")), QString());
}

TEST_F(MasterDataTest, NewRowsStartWithTheirValuesAndDeletesAsk) {
    md().Open(QStringLiteral("TblDrukarka"));
    data::DataSet& pr = md().dataset(QStringLiteral("TblDrukarka"));
    // The line count, the port and the page end checked below come from this call; the test enters
    // nothing but the name.
    md().AppendRow(pr);
    pr.setValue(QStringLiteral("NAZWA_DR"), QStringLiteral("IGLA"));
    ASSERT_TRUE(md().PostRow(pr));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT ILOSC_LINI_SP_NORMAL FROM DRUKARKA WHERE NAZWA_DR='IGLA'")).toInt(),
        85);
    EXPECT_EQ(text(QStringLiteral("SELECT PORT FROM DRUKARKA WHERE NAZWA_DR='IGLA'")),
              QStringLiteral("LPT1"));
    EXPECT_EQ(text(QStringLiteral("SELECT KONIEC_STRONY FROM DRUKARKA WHERE NAZWA_DR='IGLA'")),
              QStringLiteral("#12"));

    // A second printer of the same name: the duplicate is shown and the row stays in editing.
    md().AppendRow(pr);
    pr.setValue(QStringLiteral("NAZWA_DR"), QStringLiteral("IGLA"));
    EXPECT_FALSE(md().PostRow(pr));
    EXPECT_TRUE(ui().shown(QStringLiteral("Taki rekord już istnieje ")));
    // The refused row would otherwise stay in editing while the test moves on to other tables.
    pr.cancel();

    // The generic table asks its own question and logs the deleted register.
    addRegister(4, QStringLiteral("Kasa"), QStringLiteral("K"));
    // The table is opened by its name into the general dataset IBTblWykazy, whichever table it is.
    md().OpenTable(QStringLiteral("REJESTRY"));
    data::DataSet& t = md().dataset(QStringLiteral("IBTblWykazy"));
    ASSERT_TRUE(t.locate(QStringLiteral("REJ"), {fb::Value(4)}));
    // Answers are set before the call, because DeleteRow asks while it runs. No keeps the row and
    // gives false, so the second call can still delete it.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(md().DeleteRow(t));
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(md().DeleteRow(t));
    // Both attempts asked, and with the same text, down to the blank at its end.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{"Skasowac ten rekord: ", "Skasowac ten rekord: "}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM REJESTRY WHERE REJ=4")).toInt(), 0);
    // The log entry names the table and then the number and name of the deleted register. Only one
    // of the two attempts got as far as deleting.
    EXPECT_EQ(text(QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA='HANDEL'")),
              QStringLiteral("Skasowanie rekordu w tabeli REJESTRY : 4 Kasa"));
    // The table name becomes statement text, so anything beyond a plain name throws.
    EXPECT_THROW(md().OpenTable(QStringLiteral("REJESTRY; DROP TABLE KARTOD")), std::invalid_argument);
}

// An edited list writes each row as it is posted or deleted, by a save of
// its own: another attachment sees it at once, and no writing transaction
// stays open between the rows.
TEST_F(MasterDataTest, EditableListsWriteEachRowAsItIsPostedOrDeleted) {
    // A second connection sees committed rows only, so its counts prove that the row was really
    // saved and not just visible to the one who wrote it.
    const auto other = secondConnection();
    // Table and key are joined into the statement, which is fine for the fixed names below; the
    // value is bound. COUNT always returns one row, so the result can be read without a check.
    auto count = [&](const QString& table, const QString& key, const QString& value) {
        return fb::readRow(*other,
                           QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + key +
                               QStringLiteral("=:V"),
                           {{QStringLiteral("V"), fb::Value(value)}})
            ->at(0)
            .toInt();
    };
    // One list of each kind, with the table behind it, its key column and a value to add and
    // delete.
    struct Case {
        const char* component;
        const char* table;
        const char* key;
        const char* value;
    } cases[] = {{"TblDrukarka", "DRUKARKA", "NAZWA_DR", "LASER"},
                 {"IBtblGrupyK", "GRUPYK", "GRUPA", "G1"},
                 {"IBTblTrasy", "TRASY", "TRASA", "7"}};
    fb::Database& db = dm().IBDatabaseZORV();
    for (const Case& c : cases) {
        const QString component = QString::fromLatin1(c.component), table = QString::fromLatin1(c.table),
                      key = QString::fromLatin1(c.key), value = QString::fromLatin1(c.value);
        md().Open(component);
        data::DataSet& ds = md().dataset(component);
        md().AppendRow(ds);
        ds.setValue(key, value);
        // Not every list has a NAZWA column, so it is filled only where the dataset has one.
        if (ds.fieldIndex(QStringLiteral("NAZWA")) >= 0)
            ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("Nowa"));
        ASSERT_TRUE(md().PostRow(ds)) << c.component;
        EXPECT_EQ(count(table, key, value), 1) << c.component;
        // A transaction left open after the post would hold on to its changes until the next row,
        // so none may remain here, nor after the delete.
        EXPECT_EQ(testsupport::openWritingTransactions(db), 0) << c.component;

        // The delete works on the current row, so the dataset is placed on the new one explicitly
        // instead of relying on where the post left it.
        ASSERT_TRUE(ds.locate(key, {fb::Value(value)})) << c.component;
        // DeleteRow asks first, and each question needs its own answer.
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(md().DeleteRow(ds)) << c.component;
        EXPECT_EQ(count(table, key, value), 0) << c.component;
        EXPECT_EQ(testsupport::openWritingTransactions(db), 0) << c.component;
    }
}

TEST(GoodsQuery, StatementFollowsFiltersColumnsAndOptions) {
    // The extra filter is put in brackets and joined to the caller's condition, and nieaktywny=0
    // follows. ShowsInactivePurchaseGoods drops that last part for register kind Z and selects
    // NIEAKTYWNY instead; for S it changes nothing. With the colour option, KOLOR comes after the
    // code and GRUPA2 at the end. The view procedure takes every column, whatever was asked for.
    // The saved list fields serve when no fields are given, with GTU added.
    struct Case {
        const char* where;
        const char* order;
        const char* fields;
        const char* extra1;
        const char* listFields;
        const char* option;
        const char* registerKind;
        QStringList lines;
    } cases[] = {
        {"",
         "",
         "",
         "",
         "",
         "",
         "S",
         {"SELECT *", " from KARTAS2024", "Where nieaktywny=0", "Order by Asort"}},
        {"GRUPA=:G",
         "NAZWA DESC",
         "ASORT, NAZWA",
         "CENA>:C",
         "",
         "",
         "S",
         {"SELECT ASORT,NAZWA", " from KARTAS2024", "Where (GRUPA=:G AND (CENA>:C)) AND nieaktywny=0",
          "Order by NAZWA DESC"}},
        {"",
         "",
         "",
         "CENA>:C",
         "",
         "",
         "S",
         {"SELECT *", " from KARTAS2024", "Where (CENA>:C) AND nieaktywny=0", "Order by Asort"}},
        {"",
         "",
         "asort,NAZWA",
         "",
         "",
         "ShowsGoodsColourCode",
         "S",
         {"SELECT Asort,SUBSTRING(ASORT FROM 6 FOR 2) AS KOLOR,NAZWA,GRUPA2", " from KARTAS2024",
          "Where nieaktywny=0", "Order by Asort"}},
        {"",
         "",
         "ASORT",
         "",
         "",
         "ShowsInactivePurchaseGoods",
         "Z",
         {"SELECT ASORT,NIEAKTYWNY", " from KARTAS2024", "Order by Asort"}},
        {"",
         "",
         "ASORT",
         "",
         "",
         "ShowsInactivePurchaseGoods",
         "S",
         {"SELECT ASORT", " from KARTAS2024", "Where nieaktywny=0", "Order by Asort"}},
        {"",
         "",
         "ASORT,NAZWA",
         "",
         "",
         "UsesGoodsViewProcedure",
         "S",
         {"SELECT *", " from P_VKARTAS2024(:PROKMC,:PMAG,:PKOD)", "Where nieaktywny=0", "Order by Asort"}},
        {"",
         "",
         "",
         "",
         "ASORT,NAZWA,CENA",
         "",
         "S",
         {"SELECT ASORT,NAZWA,CENA,GTU", " from KARTAS2024", "Where nieaktywny=0", "Order by Asort"}},
    };
    for (const Case& c : cases) {
        // Each case sets one option at most, so the options of the previous case have to be
        // cleared first.
        testsupport::resetGlobals();
        // The year at the end of the month gives the table name: 052024 reads from KARTAS2024.
        core::g().ActiveMonth = QStringLiteral("052024");
        core::g().GoodsExtraFilter1 = {QString::fromLatin1(c.extra1), {}};
        core::g().GoodsListFields = QString::fromLatin1(c.listFields);
        core::g().RegisterKind = QString::fromLatin1(c.registerKind);
        // An empty name means that the case runs with the options as reset.
        if (*c.option) core::setProfileOption(QString::fromLatin1(c.option), true);
        EXPECT_EQ(TdmFBKartoteki::GoodsQuerySql({QString::fromLatin1(c.where), {}},
                                                QString::fromLatin1(c.order), QString::fromLatin1(c.fields)),
                  c.lines)
            << c.fields << " " << c.option;
    }
    testsupport::resetGlobals();
}

// Column lists and orders become statement text: anything but plain column
// names is refused before a statement is built, wherever the list comes from.
TEST(GoodsQuery, ColumnListsThatAreNotPlainNamesAreRefused) {
    // Three sources feed the statement: the order, the fields of the call and the saved list
    // fields. Each case spoils one of them. An order ending in a comma is refused as well, and so
    // is a line break inside a name.
    struct Case {
        const char* order;
        const char* fields;
        const char* listFields;
    } cases[] = {
        {"NAZWA; DELETE FROM KARTOD", "", ""},
        {"(SELECT HASUZ FROM MYUSERS)", "", ""},
        {"NAZWA DESC, ", "", ""},
        {"", "ASORT,(SELECT FIRST 1 PEF_HASLO FROM MYUSERS) AS X", ""},
        {"", "ASORT FROM MYUSERS --", ""},
        {"", "", "ASORT,NAZWA UNION SELECT LOGUZ,HASUZ FROM MYUSERS"},
        {"", "", "ASORT\nFROM MYUSERS"},
    };
    for (const Case& c : cases) {
        // Clears the saved list of the previous case, so that only the text of this one can cause
        // the exception.
        testsupport::resetGlobals();
        core::g().ActiveMonth = QStringLiteral("052024");
        core::g().GoodsListFields = QString::fromLatin1(c.listFields);
        EXPECT_THROW(
            TdmFBKartoteki::GoodsQuerySql({}, QString::fromLatin1(c.order), QString::fromLatin1(c.fields)),
            std::invalid_argument)
            << c.order << c.fields << c.listFields;
    }
    // The last saved list is one that gets refused, so it must not stay behind for the tests that
    // follow.
    testsupport::resetGlobals();
}
