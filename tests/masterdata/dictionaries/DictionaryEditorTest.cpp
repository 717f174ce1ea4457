// The dictionary editor by table key: statements, restrictions, search,
// filter, sort, new rows, pick, delete and the CSV import of minimum stock.
#include "tests/masterdata/dictionaries/DictFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "masterdata/DictionaryEditor.h"
#include "platform/db/Query.h"

#include <QFile>
#include <gtest/gtest.h>

using masterdata::TDictionaryEditor;

namespace {

// Drives the editor without a window: a test sets globals, opens an editor by key and checks its
// statements, its list or the rows in the database.
class DictionaryEditorTest : public dicttest::DictTest {
protected:
    // Opens the editor on a key, as the caller sets the globals.
    std::unique_ptr<TDictionaryEditor> open(const QString& key) {
        // The key travels through a global, so it is set before the editor is made. Other globals
        // a dictionary depends on, such as SharedNumber or HandoverText, must be set by the test
        // before it calls open().
        core::g().DictionaryTable = key;
        auto e = std::make_unique<TDictionaryEditor>(dm().IBDatabaseZORV());
        e->SetUp();
        return e;
    }
    // Walks the list in its current order, so an expected list checks sorting as well as content.
    // The cursor ends past the last row; a test that edits afterwards has to locate its row first.
    QStringList values(data::DataSet& ds, const QString& field) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(field).toString().trimmed();
        return out;
    }
    // K2 goes in before K1, so a sorted list differs from the order of insertion. K1 exists under
    // both contractors, so a statement keyed by NUMER alone would also hit the row of contractor
    // 6.
    void tills() {
        addContractor(5, QStringLiteral("PIĄTY"), QStringLiteral("Piąty sklep"));
        addContractor(6, QStringLiteral("SZÓSTY"), QStringLiteral("Szósty sklep"));
        exec(QStringLiteral("INSERT INTO SLOW_KASY(KOD,NUMER,OPIS) VALUES(5,'K2','druga')"));
        exec(QStringLiteral("INSERT INTO SLOW_KASY(KOD,NUMER,OPIS) VALUES(5,'K1','pierwsza')"));
        exec(QStringLiteral("INSERT INTO SLOW_KASY(KOD,NUMER,OPIS) VALUES(6,'K1','obca')"));
    }
};

TEST_F(DictionaryEditorTest, StatementsFollowTheKeyAndTheTableColumns) {
    // The TKP case below expects this text back as its caption.
    core::g().InfoMessage = QStringLiteral("Tabela kont przeciwstawnych");
    struct Case {
        const char* key;
        const char* caption;
        const char* sort;
        // With nullptr the UPDATE text is not compared, as for STANY_MIN.
        const char* modify; // the UPDATE statement
        const char* remove; // the DELETE statement
        // Empty for the tables whose row key is two columns; KRAJ and GRWFK, with one key column,
        // reread their row by it.
        const char* refresh;
    } cases[] = {
        {"KRAJ", "WYKAZ KRAJÓW", "KOD_KRAJU",
         R"(UPDATE "KRAJ" SET "KOD_KRAJU"=:KOD_KRAJU,"NAZWA"=:NAZWA WHERE "KOD_KRAJU"=:OLD_KOD_KRAJU)",
         R"(DELETE FROM "KRAJ" WHERE "KOD_KRAJU"=:OLD_KOD_KRAJU)",
         R"(Select * from  "KRAJ" where  "KOD_KRAJU"=:KOD_KRAJU)"},
        {"SLOW_KASY", "Wykaz kas fiskalnych kontrahenta :", "NUMER",
         R"(UPDATE "SLOW_KASY" SET "KOD"=:KOD,"NUMER"=:NUMER,"OPIS"=:OPIS WHERE KOD=:OLD_KOD AND NUMER=:OLD_NUMER)",
         R"(DELETE FROM "SLOW_KASY" WHERE KOD=:OLD_KOD AND NUMER=:OLD_NUMER)", ""},
        {"TKP", "Tabela kont przeciwstawnych", "TYP",
         R"(UPDATE "TKP" SET "TYP"=:TYP,"KONTO"=:KONTO,"KONTO_P"=:KONTO_P WHERE TYP=:OLD_TYP AND KONTO=:OLD_KONTO)",
         R"(DELETE FROM "TKP" WHERE TYP=:OLD_TYP AND KONTO=:OLD_KONTO)", ""},
        // No sort column of its own: the second column is sort column and row key.
        {"GRWFK", "Grupy wskaźników", "OPIS",
         R"(UPDATE "GRWFK" SET "GRUPA"=:GRUPA,"OPIS"=:OPIS WHERE "OPIS"=:OLD_OPIS)",
         R"(DELETE FROM "GRWFK" WHERE "OPIS"=:OLD_OPIS)", R"(Select * from  "GRWFK" where  "OPIS"=:OPIS)"},
        {"STANY_MIN", "Grupy asortymentowe", "ASORT", nullptr,
         R"(DELETE FROM "STANY_MIN" WHERE kod=:OLD_kod AND asort=:OLD_asort)", ""},
    };
    // "0" stands for no single contractor, which STANY_MIN reads when it opens.
    core::g().HandoverText = QStringLiteral("0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto e = open(QString::fromLatin1(c.key));
        EXPECT_EQ(e->caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(e->sortColumn(), QString::fromLatin1(c.sort));
        if (c.modify) EXPECT_EQ(e->modifySql(), QString::fromUtf8(c.modify));
        EXPECT_EQ(e->deleteSql(), QString::fromUtf8(c.remove));
        EXPECT_EQ(e->refreshSql(), QString::fromUtf8(c.refresh));
    }
    auto kraj = open(QStringLiteral("KRAJ"));
    EXPECT_EQ(kraj->insertSql(),
              QStringLiteral(R"(INSERT INTO "KRAJ"("KOD_KRAJU","NAZWA")VALUES(:KOD_KRAJU,:NAZWA))"));
    EXPECT_EQ(kraj->selectSql(),
              QStringLiteral(R"(Select "KOD_KRAJU","NAZWA" from "KRAJ" ORDER BY "KOD_KRAJU")"));
}

TEST_F(DictionaryEditorTest, OnlyTheListedKeysOpen) {
    // The key becomes a table name inside the SQL text, where a parameter cannot stand, so an
    // unlisted key has to stop SetUp. The editor is constructed outside the EXPECT_THROW, which
    // ties the exception to SetUp and not to the constructor.
    for (const char* key : {"KARTOD", "KRAJ\" x", "", "MYUSERS"}) {
        core::g().DictionaryTable = QString::fromLatin1(key);
        TDictionaryEditor e(dm().IBDatabaseZORV());
        EXPECT_THROW(e.SetUp(), std::invalid_argument) << key;
    }
}

TEST_F(DictionaryEditorTest, FiscalTillsStayRestrictedToTheContractor) {
    tills();
    // SharedNumber hands over the contractor. With 5 the list holds K1 and K2, and the caption
    // ends with his full name, not the short one; the till of contractor 6 must stay out through
    // the sorting and filtering below.
    core::g().SharedNumber = 5;
    auto e = open(QStringLiteral("SLOW_KASY"));
    EXPECT_EQ(e->caption(), QStringLiteral("Wykaz kas fiskalnych kontrahenta :Piąty sklep"));
    EXPECT_TRUE(e->hiddenColumns().contains(QStringLiteral("KOD")));
    EXPECT_EQ(values(e->list(), QStringLiteral("NUMER")), (QStringList{"K1", "K2"}));

    // By OPIS the order turns round: K2 (druga) now comes before K1 (pierwsza).
    e->SortBy(QStringLiteral("OPIS"));
    EXPECT_EQ(values(e->list(), QStringLiteral("OPIS")), (QStringList{"druga", "pierwsza"}));
    // PIER finds "pierwsza", so this filter does not depend on case, unlike the search in the KRAJ
    // test.
    e->SetFilter(QStringLiteral("OPIS"), QStringLiteral("PIER"));
    EXPECT_EQ(values(e->list(), QStringLiteral("NUMER")), (QStringList{"K1"}));
    e->SetFilter(QStringLiteral("NUMER"), QStringLiteral("K1"));
    EXPECT_EQ(values(e->list(), QStringLiteral("OPIS")), (QStringList{"pierwsza"}));
    // An empty text lifts the filter and both tills return. KOD is still 5 in both rows, so the
    // restriction to the contractor is kept apart from the filter.
    e->SetFilter(QStringLiteral("NUMER"), QString());
    EXPECT_EQ(values(e->list(), QStringLiteral("KOD")), (QStringList{"5", "5"}));

    // A new row carries the contractor's code; an edited row is found by its old key.
    e->NewRow();
    // KOD is not set here; the stored row 5:K3 shows that NewRow filled it in.
    e->list().setValue(QStringLiteral("NUMER"), QStringLiteral("K3"));
    e->list().setValue(QStringLiteral("OPIS"), QStringLiteral("trzecia"));
    ASSERT_TRUE(e->Post());
    ASSERT_TRUE(e->list().locate(QStringLiteral("NUMER"), {fb::Value(QStringLiteral("K1"))}));
    e->list().edit();
    // NUMER is part of the row key. The UPDATE looks for KOD 5 with the old number K1 and writes
    // K9, which leaves 6:K1 as it was.
    e->list().setValue(QStringLiteral("NUMER"), QStringLiteral("K9"));
    ASSERT_TRUE(e->Post());
    // column() reads in a transaction of its own and sees committed work only, so the editor is
    // closed before the table is compared.
    e->Close();
    EXPECT_EQ(column(QStringLiteral("SELECT KOD||':'||NUMER||':'||OPIS FROM SLOW_KASY ORDER BY KOD, NUMER")),
              (QStringList{"5:K2:druga", "5:K3:trzecia", "5:K9:pierwsza", "6:K1:obca"}));
}

TEST_F(DictionaryEditorTest, DuplicateKeyIsRefusedWithTheMessageAndTheRowKept) {
    tills();
    core::g().SharedNumber = 5;
    auto e = open(QStringLiteral("SLOW_KASY"));
    e->NewRow();
    // NewRow gives the row KOD 5, so K1 makes the pair 5:K1, which tills() has already inserted.
    e->list().setValue(QStringLiteral("NUMER"), QStringLiteral("K1"));
    EXPECT_FALSE(e->Post());
    EXPECT_TRUE(ui().shown(QStringLiteral("Taki rekord już istnieje ")));
    // The refused row is still being inserted, not dropped, so the number can be corrected and
    // posted again.
    EXPECT_EQ(e->list().state(), data::DataSet::State::Insert);
}

TEST_F(DictionaryEditorTest, MinimumStockOfOneContractorOrOfAll) {
    // A2 of contractor 2 sorts between A1 and B1 of contractor 1, so a list of everybody's rows is
    // told apart from one grouped by contractor.
    for (const char* row : {"1,'A1',2", "1,'B1',3", "2,'A2',4"})
        exec(QStringLiteral("INSERT INTO STANY_MIN(KOD,ASORT,STAN_MIN) VALUES(%1)").arg(QLatin1String(row)));
    // For this table the contractor comes as text in HandoverText: "1" shows A1 and B1 and leaves
    // out A2.
    core::g().HandoverText = QStringLiteral("1");
    auto e = open(QStringLiteral("STANY_MIN"));
    EXPECT_TRUE(e->minimumStock());
    EXPECT_EQ(values(e->list(), QStringLiteral("ASORT")), (QStringList{"A1", "B1"}));
    // ShowAll lifts the restriction on the open editor and also resets the global to "0".
    e->ShowAll();
    EXPECT_EQ(core::g().HandoverText, QStringLiteral("0"));
    EXPECT_EQ(values(e->list(), QStringLiteral("ASORT")), (QStringList{"A1", "A2", "B1"}));

    // Opening with "0" gives the same list as ShowAll. The order is by ASORT alone: A1, A2, B1,
    // hence the codes 1, 2, 1.
    core::g().HandoverText = QStringLiteral("0");
    EXPECT_EQ(values(open(QStringLiteral("STANY_MIN"))->list(), QStringLiteral("KOD")),
              (QStringList{"1", "2", "1"}));
}

TEST_F(DictionaryEditorTest, SearchOfTextStopsOnTheFirstGreaterValue) {
    for (const char* k : {"AT", "CZ", "DE", "PL"})
        exec(QStringLiteral("INSERT INTO KRAJ(KOD_KRAJU,NAZWA) VALUES('%1','x')").arg(QLatin1String(k)));
    auto e = open(QStringLiteral("KRAJ"));
    // A row that begins with the text is Found, so "D" stops on DE. Otherwise the cursor stops on
    // the first greater row: "B" on CZ, "E" on PL. "ZZ" has no greater row; the cursor then rests
    // on the last one and the result is still Greater.
    struct Case {
        const char* text;
        TDictionaryEditor::SearchResult result;
        const char* row;
    } cases[] = {
        {"D", TDictionaryEditor::SearchResult::Found, "DE"},
        {"CZ", TDictionaryEditor::SearchResult::Found, "CZ"},
        {"B", TDictionaryEditor::SearchResult::Greater, "CZ"},
        {"E", TDictionaryEditor::SearchResult::Greater, "PL"},
        {"d", TDictionaryEditor::SearchResult::Greater, "PL"}, // case counts: "d" is above the capitals
        {"ZZ", TDictionaryEditor::SearchResult::Greater, "PL"},
    };
    // The cases share one editor, and "CZ" is sought while the cursor is on DE, below it. A search
    // therefore may not simply go on from the current row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(e->Search(QString::fromLatin1(c.text)), c.result);
        EXPECT_EQ(e->list().value(QStringLiteral("KOD_KRAJU")).toString().trimmed(),
                  QString::fromLatin1(c.row));
    }
}

TEST_F(DictionaryEditorTest, PickReturnsTheTextAndForInvoiceTextsTheTemplate) {
    exec(QStringLiteral("INSERT INTO SLFVTRESC(TRESC,ID_SZABLON) VALUES('Usługa transportowa',17)"));
    exec(QStringLiteral("INSERT INTO SLWTRESC(TRESC) VALUES('Wpłata gotówki')"));
    // 3 is a marker: Pick must replace it with the row's ID_SZABLON, 17, while the chosen text
    // goes into ExportFileName.
    core::g().SharedNumber = 3;
    auto fv = open(QStringLiteral("SLFVTRESC"));
    EXPECT_TRUE(fv->pickable());
    ASSERT_TRUE(fv->Pick());
    EXPECT_EQ(core::g().ExportFileName, QStringLiteral("Usługa transportowa"));
    EXPECT_EQ(core::g().SharedNumber, 17);

    // Set back to 3, since SLWTRESC carries no template and its Pick must leave the number alone.
    core::g().SharedNumber = 3;
    auto w = open(QStringLiteral("SLWTRESC"));
    ASSERT_TRUE(w->Pick());
    EXPECT_EQ(core::g().ExportFileName, QStringLiteral("Wpłata gotówki"));
    EXPECT_EQ(core::g().SharedNumber, 3);
    EXPECT_FALSE(open(QStringLiteral("KRAJ"))->pickable());
}

TEST_F(DictionaryEditorTest, DeleteAsksFirst) {
    exec(QStringLiteral("INSERT INTO DZIALY(SYMBOL,NAZWA) VALUES('D1','Dział')"));
    auto e = open(QStringLiteral("DZIALY"));
    // The answer is scripted before the call, as Delete asks while it runs. After No the row must
    // survive, or the second Delete would have nothing to remove.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(e->Delete());
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasowac ten rekord: ")));
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(e->Delete());
    e->Close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DZIALY")).toInt(), 0);
}

// ---- CSV import of minimum stock ----

TEST_F(DictionaryEditorTest, CsvImportWritesEveryLineOrNone) {
    // The first case meets this row and must change its quantity from 1 to 5.50 instead of adding
    // a second one.
    exec(QStringLiteral("INSERT INTO STANY_MIN(KOD,ASORT,STAN_MIN) VALUES(12,'ABC',1)"));
    // The cast gives two decimals, so quantities compare as text: 5,5 from the file reads 5.50
    // here.
    auto stock = [&] {
        return column(
            QStringLiteral("SELECT KOD||':'||TRIM(ASORT)||':'||CAST(STAN_MIN AS NUMERIC(9,2)) FROM STANY_MIN "
                           "ORDER BY KOD, ASORT"));
    };
    // A line is contractor code, assortment and quantity with a decimal comma. "line" is the
    // number of the failing line, counted from 1, or 0 on success.
    struct Case {
        QStringList lines;
        bool ok;
        int line;
        QStringList after;
    } cases[] = {
        {{"12;ABC;5,5", "13;XYZ;2"}, true, 0, {"12:ABC:5.50", "13:XYZ:2.00"}},
        {{"kod;asort;stan", "14;Q;1"}, false, 1, {"12:ABC:5.50", "13:XYZ:2.00"}},
        {{"15;P;1", "16;R;2", "17;S;x"}, false, 3, {"12:ABC:5.50", "13:XYZ:2.00"}},
        {{"18;T"}, false, 1, {"12:ABC:5.50", "13:XYZ:2.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        const auto r = masterdata::ImportMinimumStockLines(dm().IBDatabaseZORV(), c.lines);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(stock(), c.after);
        if (!c.ok)
            EXPECT_TRUE(masterdata::CsvImportMessage(r).contains(QStringLiteral("linii %1").arg(c.line)));
    }
}

TEST_F(DictionaryEditorTest, CsvFileIsReadWithWindowsLineEnds) {
    // The name is appended without a separator, so folder() has to end with one.
    const QString path = folder() + QStringLiteral("stany.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12;ABC;5,5\r\n7;Z-1;0,25\r\n");
    // Closed before the import, so the buffered bytes are in the file when it is read.
    f.close();
    const auto r = masterdata::ImportMinimumStockFile(dm().IBDatabaseZORV(), path);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // Both lines count although each ended in a carriage return, which must not become part of the
    // quantity.
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT STAN_MIN FROM STANY_MIN WHERE KOD=12 AND ASORT='ABC'")).toDouble(),
        5.5);
}

} // namespace
