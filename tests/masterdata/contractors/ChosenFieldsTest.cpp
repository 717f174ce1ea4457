// The chosen columns of the contractor list: how a stored choice reads, the
// dialog that makes one, and the columns no list offers.
#include "tests/masterdata/contractors/ContractorListFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/writer/dZapis.h"
#include "masterdata/ContractorList.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fWybranePola.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace cltest;

namespace {

QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void select(QListWidget* list, const QStringList& names) {
    list->clearSelection();
    for (const QString& n : names)
        for (QListWidgetItem* i : list->findItems(n, Qt::MatchExactly))
            i->setSelected(true);
}

TEST(ChosenFields, StoredTextsReadAsTheirNames) {
    struct Case {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {",NIP,NAZWA,", {"NIP", "NAZWA"}},
        {",NIP,NAZWA", {"NIP", "NAZWA"}},
        {",PLATNIK,", {"PLATNIK"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(masterdata::ParseChosenFields(QString::fromLatin1(c.text)), c.names) << c.text;
        if (QByteArray(c.text).endsWith(',') || !*c.text)
            EXPECT_EQ(masterdata::ChosenFieldsText(c.names), QString::fromLatin1(c.text));
    }
}

QString storedChoice(core::TdmBazaFB& dm) {
    return masterdata::ReadChosenFieldsText(dm, core::g().UserId);
}

// The dialog: moving columns, the PLATNIK rule, an empty choice that brings
// the default columns back.
TEST_F(ContractorListTest, TheDialogStoresAChoiceThatHoldsThePayer) {
    exec(QStringLiteral("ALTER TABLE KARTOD ADD PAS_WWW VARCHAR(50)"));
    writer().SaveTextLine(masterdata::ChosenFieldsTextNumber(core::g().UserId), 0, 0, QString(),
                          QStringLiteral(",NIP,NAZWA"));

    // Without PLATNIK the choice is refused and the dialog stays.
    ui().answerModal([&](QDialog& d) {
        auto& w = static_cast<masterdata::TfmWybranePola&>(d);
        EXPECT_EQ(entries(w.WybranePola()), (QStringList{"NIP", "NAZWA"}));
        const QStringList offered = entries(w.ListaPol());
        EXPECT_TRUE(offered.contains(QStringLiteral("NIP")));
        for (const char* never : {"PAS_WWW", "KOD", "NIEAKTYWNY", "DOPLATA"})
            EXPECT_FALSE(offered.contains(QString::fromLatin1(never))) << never;
        select(w.ListaPol(), {QStringLiteral("MIEJSCE")});
        w.MoveSelected();
        w.WybranePola()->setCurrentRow(2);
        w.MoveUp();
        EXPECT_EQ(entries(w.WybranePola()), (QStringList{"NIP", "MIEJSCE", "NAZWA"}));
        EXPECT_EQ(w.WybranePola()->currentRow(), 1);
        EXPECT_FALSE(w.Save());
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Wymagane jest wybranie pola PLATNIK")});
        select(w.ListaPol(), {QStringLiteral("PLATNIK")});
        w.MoveSelected();
        w.button("btnZapamietaj")->click();
        return d.result();
    });
    masterdata::TfmWybranePola::Pokaz();
    EXPECT_EQ(storedChoice(dm()), QStringLiteral(",NIP,MIEJSCE,NAZWA,PLATNIK,"));

    // An empty choice is stored as an empty text; the list shows its default columns again.
    ui().clear();
    ui().answerModal([&](QDialog& d) {
        auto& w = static_cast<masterdata::TfmWybranePola&>(d);
        w.button("btnWyczysc")->click();
        EXPECT_EQ(w.WybranePola()->count(), 0);
        EXPECT_TRUE(w.Save());
        return int(QDialog::Accepted);
    });
    ui().answer(core::Answer::Yes); // to the question inside the dialog
    masterdata::TfmWybranePola::Pokaz();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Wycofać wszystkie pozycje z listy ?")});
    EXPECT_EQ(storedChoice(dm()), QString());
    openList();
    EXPECT_EQ(masterdata::ContractorList().DefaultFields, masterdata::ContractorListColumns(QString()));
    // The configuration offers no web-shop password either.
    QListWidget* config = masterdata::TfmKontrahent::instance()->CLBPola();
    EXPECT_TRUE(config->count() > 0);
    EXPECT_TRUE(config->findItems(QStringLiteral("PAS_WWW"), Qt::MatchExactly).isEmpty());
}

} // namespace
