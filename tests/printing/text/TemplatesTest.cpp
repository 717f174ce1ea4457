/*
 * Checks the texts kept in the database and the layout arithmetic of printout definitions.
 * Templates and contracts are saved and read through a transaction that the test commits itself,
 * then checked with plain SQL; contractor data from a table row fills the numbered tokens of a
 * document. Printout fields are edited through a data set, whose position the functions and the
 * tests both move.
 */
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/rtf/Rtf.h"
#include "printing/text/PrintoutDefinitions.h"
#include "printing/text/TextTemplates.h"
#include "tests/support/TestDb.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace printing;

namespace {

class TextTemplatesDb : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    QString text(const QString& sql) { return scalar(sql).toString(); }
};

TEST_F(TextTemplatesDb, SignatureTemplateOfOneDocumentKindLeavesTheOthers) {
    // The code is what follows XXPODP_, with KORFX cut to the four characters KORF. UMOWY_RR lacks
    // that prefix and gives an empty code.
    EXPECT_EQ(TemplateTypeCode(QStringLiteral("XXPODP_FV")), QStringLiteral("FV"));
    EXPECT_EQ(TemplateTypeCode(QStringLiteral("XXPODP_KORFX")), QStringLiteral("KORF"));
    EXPECT_EQ(TemplateTypeCode(QStringLiteral("UMOWY_RR")), QString());

    exec(QStringLiteral("INSERT INTO MTEKSTY (NR, TYP, TEKST) VALUES (80, 'FA', 'podpis FA')"));
    fb::Transaction tr(db());
    QString read;
    // Number 80 exists, but only with type FA: a template is found by number and type together.
    EXPECT_FALSE(ReadTemplate(db(), tr, 80, QStringLiteral("FV"), read));
    SaveTemplate(db(), tr, 80, QStringLiteral("FV"), QStringLiteral("podpis FV"));
    tr.commit();
    // The first save added the FV row and this one replaces its text, hence two rows in the count
    // below, FA and FV. The same transaction object goes on being used after a commit.
    SaveTemplate(db(), tr, 80, QStringLiteral("FV"), QStringLiteral("podpis FV 2"));
    tr.commit();
    EXPECT_EQ(text(QStringLiteral("SELECT TEKST FROM MTEKSTY WHERE NR=80 AND TYP='FV'")),
              QStringLiteral("podpis FV 2"));
    EXPECT_EQ(text(QStringLiteral("SELECT TEKST FROM MTEKSTY WHERE NR=80 AND TYP='FA'")),
              QStringLiteral("podpis FA"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MTEKSTY WHERE NR=80")).toInt(), 2);
    ASSERT_TRUE(ReadTemplate(db(), tr, 80, QStringLiteral("FA"), read));
    EXPECT_EQ(read, QStringLiteral("podpis FA"));

    // A template without a type code: a new row has an empty type.
    SaveTemplate(db(), tr, 1, QString(), QStringLiteral("stempel"));
    tr.commit();
    // COALESCE lets the check pass for a NULL type as well as an empty one; in Firebird, joining
    // NULL to a string would make the whole result NULL.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(TYP, '') || '/' || TEKST FROM MTEKSTY WHERE NR=1")),
              QStringLiteral("/stempel"));
    SavePlainTemplate(db(), tr, 402, QStringLiteral("a\nb"));
    tr.commit();
    // The second save replaces the text, as the query, which names no type, must find just the new
    // one.
    SavePlainTemplate(db(), tr, 402, QStringLiteral("c"));
    tr.commit();
    EXPECT_EQ(text(QStringLiteral("SELECT TEKST FROM MTEKSTY WHERE NR=402")), QStringLiteral("c"));
}

TEST_F(TextTemplatesDb, NewContractFillsTheTokensOfTheDefaultText) {
    exec(QStringLiteral(
        "INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU, TERM_ZAPL, NIP, POCZTA, "
        "K_POCZTY, TELEFON, NR_UMOWY, DATA_UMOWY, DATA_WYDANIA) VALUES (7, 'Gospodarstwo', 'Rolne', 'Wólka', "
        "'Polna', '3', '2', 14, '123-456-32-18', 'Łódź', '90-001', '600100200', 'U/7', '2024-03-05', NULL)"));
    fb::Transaction tr(db());
    QString stored;
    EXPECT_FALSE(ReadContract(db(), tr, 7, stored));
    const ContractorData c = ReadContractorData(db(), tr, 7);

    QTextDocument doc;
    QTextCursor cur(&doc);
    // The fourth %01 is there on purpose: the first three are filled and it stays as it is, while
    // both %21 and both %03 are filled. %04 and %44 give the same address in opposite orders.
    cur.insertText(QStringLiteral("Dnia %01 %01 %01 %01 między %03 (%04) a firmą; %44; termin %05, NIP %07, "
                                  "wydany %13, tel. %15, umowa %24 z %21, %21 %02"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The bold token comes last, so that a cursor at the end of the document reads the format of
    // the text that replaced it.
    cur.insertText(QStringLiteral(" %03"), bold);
    // DATA_WYDANIA is NULL in the row above, and %13 comes out as blanks rather than staying a
    // token.
    FillContractTokens(doc, c, QDate(2024, 6, 30), QStringLiteral("ROLNIK"));
    EXPECT_EQ(doc.toPlainText(),
              QStringLiteral("Dnia 30.06.2024 30.06.2024 30.06.2024 %01 między Gospodarstwo Rolne "
                             "(90-001 Łódź ,  Polna 3 m 2) a firmą; Polna 3 m 2 ,90-001 Łódź; termin 14, "
                             "NIP 123-456-32-18, wydany           , tel. 600100200, umowa U/7 z 05.03.2024, "
                             "05.03.2024 30.06.2024 Gospodarstwo Rolne"));
    // A filled token keeps the formatting the template gave it.
    QTextCursor last(&doc);
    last.movePosition(QTextCursor::End);
    EXPECT_EQ(last.charFormat().fontWeight(), QFont::Bold);

    // The contract is stored per contractor, dated today, and read back as saved.
    const QString rtfText = QString::fromLatin1(rtf::WriteRtf(doc));
    SaveContract(db(), tr, 7, rtfText, QDate(2024, 7, 1));
    tr.commit();
    // Saving again for the same contractor replaces the text but keeps the first date, 1 July. The
    // added space makes the two texts differ and shows that trailing blanks survive.
    SaveContract(db(), tr, 7, rtfText + QStringLiteral(" "), QDate(2024, 7, 2));
    tr.commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM UMOWY_RR WHERE KOD=7")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_UMOWY FROM UMOWY_RR WHERE KOD=7")).toDate(),
              QDate(2024, 7, 1));
    ASSERT_TRUE(ReadContract(db(), tr, 7, stored));
    EXPECT_EQ(stored, rtfText + QStringLiteral(" "));
}

TEST_F(TextTemplatesDb, RecomputedCoordinatesOfAPrintoutDefinition) {
    core::g().PrintoutKind = QStringLiteral("K");
    core::TdmFBDane dane(db());
    dane.OpenPrintoutDefinitions();
    data::DataSet& defs = dane.tblLWydruki();
    defs.append();
    defs.setValue(QStringLiteral("OPIS"), QStringLiteral("Lista"));
    defs.post();
    dane.OpenPrintoutLines();
    data::DataSet& fields = dane.tblDWydruki();
    struct Field {
        int line, width, height, fontSize;
    };
    // Line 1: the first field keeps its box; line 2 starts again at its own first field.
    const Field input[] = {
        {1, 90, 17, 10}, {1, 50, 20, 8}, {1, 40, 17, 12}, {2, 60, 30, 14}, {2, 30, 17, 10}};
    for (const Field& f : input) {
        fields.append();
        fields.setValue(QStringLiteral("NR_WIERSZA"), f.line);
        fields.setValue(QStringLiteral("WIDTH"), f.width);
        fields.setValue(QStringLiteral("HEIGHT"), f.height);
        fields.setValue(QStringLiteral("FONT_SIZE"), f.fontSize);
        fields.post();
    }
    // Reads one column over all rows. It moves the data set and leaves it at the end, so don't
    // rely on the current row after calling it.
    auto column = [&](const char* name) {
        QList<int> out;
        for (fields.first(); !fields.eof(); fields.next())
            out << static_cast<int>(fields.value(QString::fromLatin1(name)).toInt());
        return out;
    };
    EXPECT_EQ(column("LEWY"), QList<int>({5, 5, 5, 5, 5})); // a new field's default

    // The spacing has a letter O in place of the zero. It must be refused before a row changes,
    // which the next check confirms.
    EXPECT_THROW(RecomputeCoordinates(fields, QStringLiteral("1O")), std::invalid_argument);
    EXPECT_EQ(column("LEWY"), QList<int>({5, 5, 5, 5, 5}));

    RecomputeCoordinates(fields, QStringLiteral("10"));
    // Must stand before the next column() call, which would itself leave the data set at its end.
    EXPECT_TRUE(fields.eof());
    EXPECT_EQ(column("LEWY"), QList<int>({5, 105, 165, 5, 75}));
    EXPECT_EQ(column("HEIGHT"), QList<int>({17, 17, 17, 30, 30}));
    EXPECT_EQ(column("FONT_SIZE"), QList<int>({10, 10, 10, 14, 14}));
}

} // namespace
