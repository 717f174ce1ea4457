// The export window: what it shows, how the format changes the name, what
// it tells the user, and the folder it keeps per database user.
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "export/Export.h"
#include "export/windows/fNowyXLS.h"
#include "export/windows/fUstalDir.h"
#include "platform/data/DataSet.h"
#include "tests/support/TestDb.h"
#include "tests/support/export/XlsxReader.h"

#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using core::Answer;

namespace {

// Every test starts from one posted record with three fields, which is why the field list in the
// window is expected to hold 3 items. Paths handed to the opener collect in opened_, so a test can
// check what would have been shown to the user.
class ExportWindowTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::g().DbUserName = QStringLiteral("SYSDBA");
        ds_.addFieldDef(QStringLiteral("KOD"), data::FieldKind::Integer);
        ds_.addFieldDef(QStringLiteral("NAZWA"), data::FieldKind::String, 20);
        ds_.addFieldDef(QStringLiteral("DATA"), data::FieldKind::Date);
        ds_.open();
        ds_.append();
        ds_.setValue(QStringLiteral("KOD"), 5);
        ds_.setValue(QStringLiteral("NAZWA"), QStringLiteral("Żuraw"));
        ds_.setValue(QStringLiteral("DATA"), QDate(2024, 3, 1));
        ds_.post();
        opened_.clear();
        ui::TfmNowyXLS::OpenFile() = [this](const QString& p) {
            opened_ << p;
            return true;
        };
    }
    void TearDown() override {
        // The hook captured this fixture, which is destroyed after the test, so it has to be
        // dropped here or a later call would use a dead object.
        ui::TfmNowyXLS::OpenFile() = nullptr;
        DbTest::TearDown();
    }
    // Reads back through the same user, name and section that the first test writes with, so a
    // change to one of these keys must be made in both places.
    QString storedFolder() {
        QVariant v;
        core::ParamStore().ReadLocationValue(QStringLiteral("SYSDBA"), QStringLiteral("SciezkaDoXLS"),
                                             QStringLiteral("EXCEL"), QString(), core::KindString, v);
        return v.toString();
    }
    data::DataSet ds_;
    QStringList opened_;
};

TEST_F(ExportWindowTest, ShowsTheKeptFolderAndOfferedNameAndStoresTheFolderOnClosing) {
    core::ParamStore().WriteLocationValue(QStringLiteral("SYSDBA"), QStringLiteral("SciezkaDoXLS"),
                                          QStringLiteral("EXCEL"), folder() + QStringLiteral("stare"),
                                          core::KindString);
    core::g().ExportFileName = QStringLiteral("kasa.xls");
    core::g().InfoMessage = QStringLiteral("Kasa");
    core::g().FormCommand = QStringLiteral("FKPIONOWE");
    QStringList shown;
    // The handler is queued before Pokaz because the dialog runs inside that call. Values are
    // copied into shown while the window still exists and compared afterwards.
    ui().answerModal([&](QDialog& d) {
        auto& w = static_cast<ui::TfmNowyXLS&>(d);
        shown << w.edKat()->text() << w.edPlik()->text() << QString::number(w.CLBListaPol()->count());
        // Choosing a format rewrites the extension of the name already in the field: kasa.xls
        // becomes kasa.XLSX for format 0, then kasa.CSV for format 3.
        w.SetFormat(0);
        // isVisibleTo asks whether the box would show if the window did, so the check does not
        // depend on the window being on screen.
        shown << w.edPlik()->text() << (w.RgSrednikBox()->isVisibleTo(&w) ? "csv-choice" : "-");
        w.SetFormat(3);
        shown << w.edPlik()->text() << (w.RgSrednikBox()->isVisibleTo(&w) ? "csv-choice" : "-");
        w.edKat()->setText(folder() + QStringLiteral("nowe"));
        // The dialog is closed as rejected, yet the edited folder is expected in the store:
        // keeping the folder does not depend on accepting.
        return static_cast<int>(QDialog::Rejected);
    });
    ui::TfmNowyXLS::Pokaz(ds_);
    EXPECT_EQ(shown,
              (QStringList{folder() + "stare", "kasa.xls", "3", "kasa.XLSX", "-", "kasa.CSV", "csv-choice"}));
    EXPECT_EQ(storedFolder(), folder() + QStringLiteral("nowe"));
    // The caption and command are one-time inputs; they must be empty after Pokaz so that they
    // don't carry over into the next export.
    EXPECT_TRUE(core::g().InfoMessage.isEmpty());
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
}

TEST_F(ExportWindowTest, StartWritesTheChosenFormatAndTellsTheUser) {
    // The typed name and the written name differ on purpose. A bare obroty gains the format's
    // extension, a.b.csv is cut at its first dot and becomes a.CSV, and format 2 keeps tab.dbf in
    // lower case.
    struct Case {
        int format;
        QString name;
        QString written;
        QStringList texts; // what the user was shown, in order
        bool askedToShow;
    } cases[] = {
        {0, "obroty", "obroty.XLSX", {"Zaczekaj chwilę. Trwają obliczenia !"}, true},
        {1, "obroty", "obroty.XLS", {"Zaczekaj chwilę. Trwają obliczenia !"}, true},
        {3, "a.b.csv", "a.CSV", {"Koniec eksportu"}, false},
        {4, "lista.txt", "lista.TXT", {"Koniec"}, false},
        {2, "tab.dbf", "tab.dbf", {"Koniec"}, false},
    };
    for (const Case& c : cases) {
        // Recorded texts and opened paths would otherwise pile up from case to case and break the
        // exact list comparisons below.
        ui().clear();
        opened_.clear();
        ui::TfmNowyXLS w(ds_);
        w.edKat()->setText(folder() + QStringLiteral("eksport"));
        w.SetFormat(c.format);
        // The name is typed after SetFormat, since SetFormat would rewrite it; Start therefore has
        // to deal with the name exactly as the user left it.
        w.edPlik()->setText(c.name);
        if (c.askedToShow) ui().answer(Answer::Yes);
        ASSERT_TRUE(w.Start()) << c.name.toStdString() << ui().messages().join(u'|').toStdString();
        const QString path = folder() + QStringLiteral("eksport/") + c.written;
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        // Wait texts are placed ahead of messages whatever their real timing, so the expected
        // lists follow that grouping.
        QStringList texts = ui().texts(core::ScriptedInteraction::Kind::WaitOpen);
        texts << ui().messages();
        EXPECT_EQ(texts, c.texts) << c.name.toStdString();
        if (c.askedToShow) {
            EXPECT_EQ(
                ui().texts(core::ScriptedInteraction::Kind::Question),
                QStringList{QStringLiteral("Plik ") + path + QStringLiteral(" został utworzony.Pokazać?")});
            EXPECT_EQ(w.lbSlad()->text(),
                      QStringLiteral("Plik ") + path + QStringLiteral(" został utworzony"));
            EXPECT_EQ(opened_, QStringList{path});
            // Formats 0 and 1 both pass through here, so the file named obroty.XLS must also be
            // readable as an XLSX workbook.
            EXPECT_TRUE(exporttest::ReadXlsx(path).has_value());
        }
        // Each wait notice that Start opened must be closed again by the time it returns.
        EXPECT_EQ(ui().waitDepth(), 0);
    }
}

TEST_F(ExportWindowTest, RefusesWrongNamesAndReportsAFailedWrite) {
    ui::TfmNowyXLS w(ds_);
    w.edKat()->setText(folder() + QStringLiteral("eksport"));
    // An empty name is tried with format 0, and the other rows pair a format with a foreign
    // extension. Each must make Start return false with exactly one message.
    const struct {
        int format;
        QString name;
        QString message;
    } refusals[] = {{0, "", "Brak nazwy pliku docelowego"},
                    {2, "tab.txt", "Złe rozszeżenie pliku !!"},
                    {3, "tab.txt", "Złe rozszeżenie pliku - powino byc CSV!!"},
                    {4, "tab.csv", "Złe rozszeżenie pliku - powino byc TXT!!"}};
    for (const auto& r : refusals) {
        ui().clear();
        w.SetFormat(r.format);
        w.edPlik()->setText(r.name);
        EXPECT_FALSE(w.Start());
        EXPECT_EQ(ui().messages(), QStringList{r.message});
    }
    // A regular file is put where a parent folder would be needed, so creating plik/eksport fails
    // whatever the user's permissions are.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.edKat()->setText(blocker.fileName() + QStringLiteral("/eksport"));
    for (int format : {0, 2, 3}) {
        ui().clear();
        w.SetFormat(format);
        w.edPlik()->setText(QStringLiteral("wynik"));
        // The second call runs with the name already typed and adapts it to the format, so the
        // refusal that follows concerns the folder and not the extension.
        w.SetFormat(format);
        EXPECT_FALSE(w.Start());
        ASSERT_EQ(ui().messages().size(), 1);
        EXPECT_TRUE(ui().messages().at(0).startsWith(QStringLiteral("Nie można utworzyć katalogu")));
        EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
    }
    EXPECT_FALSE(QFileInfo(blocker.fileName()).isDir());
}

TEST_F(ExportWindowTest, FactoringPreselectsCsvAndTheFolderChooserKeepsTheFolderWhenCancelled) {
    // Set before the window is built, because the constructor takes the preselected format from
    // it.
    core::g().PickListQuery = QStringLiteral("CSV_FAKTORING");
    ui::TfmNowyXLS w(ds_);
    EXPECT_EQ(w.RGJakiFormat()->checkedId(), 3);
    EXPECT_TRUE(w.RgSrednikBox()->isVisibleTo(&w));

    w.edKat()->setText(folder());
    ui().answerModal([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    w.ChooseFolder();
    EXPECT_EQ(w.edKat()->text(), folder());
    ui().answerModal([this](QDialog& d) {
        auto& c = static_cast<ui::TfmUstalDir&>(d);
        c.setFolder(folder() + QStringLiteral("inny"));
        c.Zatwierdz();
        // The handler returns the result that Zatwierdz left in the dialog, so ChooseFolder sees
        // the real outcome of confirming and not a fixed one.
        return c.result();
    });
    w.ChooseFolder();
    EXPECT_EQ(w.edKat()->text(), folder() + QStringLiteral("inny"));
    EXPECT_TRUE(core::g().PickResult.isEmpty());
}

} // namespace

namespace {

TEST_F(ExportWindowTest, DatabaseLookupsReadTheActiveMonthsLedgerLinesDirectionNamesAndInvoices) {
    // The year is part of the ledger table's name, FK_ plus year, so the table, the periods and
    // the dates must all use this one value.
    const QString year = QString::number(QDate::currentDate().year());
    core::g().ActiveMonth = QStringLiteral("03") + year;
    core::g().ActiveYear = year;
    const QString insert =
        QStringLiteral("INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, TYP_FK, DATA, NR_DOWODU, "
                       "NUMFAK, TRESC, KWOTA_WN, KWOTA_MA) VALUES (0, '%2', %3, %4, '%5', '%6', "
                       "'%1-03-05', 'WB 1', 'FV/1', 'Zapłata', 0, %7)");
    // Only the first two rows should be found for account 201. The other four each miss one
    // condition: register 0, type 0, month .04 and account 202. LP_REJ 2 is inserted before 1, so
    // getting 12.5 first proves that the result is sorted.
    struct Line {
        const char* period;
        int rej, lp;
        const char* konto;
        const char* typ;
        const char* amount;
    } lines[] = {
        {".03", 2, 2, "201", "1", "7.5"}, {".03", 2, 1, "201", "1", "12.5"}, {".03", 0, 3, "201", "1", "1"},
        {".03", 2, 4, "201", "0", "1"},   {".04", 2, 5, "201", "1", "1"},    {".03", 2, 6, "202", "1", "1"},
    };
    for (const Line& l : lines)
        exec(insert.arg(year, year + QString::fromLatin1(l.period))
                 .arg(l.rej)
                 .arg(l.lp)
                 .arg(QString::fromLatin1(l.konto), QString::fromLatin1(l.typ),
                      QString::fromLatin1(l.amount)));
    exec(QStringLiteral("INSERT INTO KIERUNKI (KIERUNEK, NAZWA) VALUES ('M1', 'Magazyn główny')"));
    exec(QStringLiteral(
        "INSERT INTO ZAPLATY (KLUCZ, KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA) "
        "VALUES (0, 7, 2, 'FV/9', '2024-02-01', '2024-02-15', 100, 40)"));

    dataexport::Options o;
    dataexport::UseDatabaseLookups(
        o, QStringLiteral("SELECT DATA_FAKTURY, NUMFAK AS NR_FAKTURY, TERM_ZAPL, WARTOSC AS RAZEM_NAL, "
                          "WARTOSC - ZAPLATA AS BIEZACE FROM ZAPLATY WHERE KOD=:KOD"));
    const dataexport::Rows ledger = o.ledgerLines(QStringLiteral("201"));
    // Stops the test here on a wrong count, because the checks below index both rows.
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].value(QStringLiteral("LP_REJ")).toInt(), 1);
    EXPECT_EQ(ledger[0].value(QStringLiteral("DATA")).toDate(), QDate(year.toInt(), 3, 5));
    EXPECT_EQ(ledger[0].value(QStringLiteral("TRESC")).toString(), QStringLiteral("Zapłata"));
    EXPECT_EQ(ledger[0].value(QStringLiteral("KWOTA_MA")).toDouble(), 12.5);
    EXPECT_EQ(ledger[1].value(QStringLiteral("LP_REJ")).toInt(), 2);

    EXPECT_EQ(o.directionName(QStringLiteral("M1")), QStringLiteral("Magazyn główny"));
    // The whole string must be treated as one code. Pasted into the SQL text, its quotes would end
    // the literal early and the condition would still match M1.
    EXPECT_EQ(o.directionName(QStringLiteral("M1' OR ''='")), QString());

    // Builds an export line keyed by field name; the query's :KOD parameter takes its value from
    // the entry of the same name.
    auto lineOf = [](int kod) { return QHash<QString, fb::Value>{{QStringLiteral("KOD"), fb::Value(kod)}}; };
    const dataexport::Rows invoices = o.invoices(lineOf(7));
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(invoices[0].value(QStringLiteral("NR_FAKTURY")).toString(), QStringLiteral("FV/9"));
    // The open amount is computed by the query itself: 100 - 40 = 60.
    EXPECT_EQ(invoices[0].value(QStringLiteral("BIEZACE")).toDouble(), 60.0);
    EXPECT_TRUE(o.invoices(lineOf(8)).empty());

    // Lines split by a second field bind it too, from the same line.
    dataexport::Options split;
    dataexport::UseDatabaseLookups(
        split, QStringLiteral("SELECT NUMFAK AS NR_FAKTURY FROM ZAPLATY WHERE KOD=:KOD AND NUMFAK=:NUMFAK"));
    QHash<QString, fb::Value> line = lineOf(7);
    line.insert(QStringLiteral("NUMFAK"), fb::Value(QStringLiteral("FV/9")));
    EXPECT_EQ(split.invoices(line).size(), 1u);
    // Inserting under an existing key replaces its value. KOD still matches the stored invoice, so
    // an empty result shows that the second parameter is bound as well.
    line.insert(QStringLiteral("NUMFAK"), fb::Value(QStringLiteral("FV/8")));
    EXPECT_TRUE(split.invoices(line).empty());
}

} // namespace
