// The KSeF window as the bookkeeper drives it: opened from the registry (the
// tool-bar button "Obsługa KSeF"), the next invoice fetched, the documents
// tab shown, a supplier's item mapped to own goods, the document written
// into the purchase register and confirmed, the window closed by its own
// button.
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/typing/Typing.h"
#include "tests/vat/ksef/KsefFixture.h"
#include "vat/ksef/KsefExchange.h"
#include "vat/windows/fKSeF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace vattest {
namespace {

using KsefWindow = KsefTest;

TEST_F(KsefWindow, InvoiceFetchedMappedAndWrittenFromTheWindow) {
    // The goods table carries the year in its name, so the article must go into the table of the
    // template's year.
    const QString y = QString::number(year());
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA, JM) VALUES ('SR1', 'SRUBA NASZA', 'szt')")
             .arg(y));
    core::TParam& p = core::ParamStore();
    // The key of the second parameter ends in the register number given by the first, 6. Its value
    // holds warehouse and direction, which the window splits into two fields.
    p.WriteValue(QStringLiteral("impKSeF_REJ"), QStringLiteral("6"), core::KindString, core::ScopeGlobal);
    p.WriteValue(QStringLiteral("impKSeF_MAG6"), QStringLiteral("M1;K1"), core::KindString,
                 core::ScopeGlobal);
    // Both answers must be in place before the window opens, since the buttons are pressed while
    // OpenMenuWindow is still running.
    answerFetch(documentAnswer(QStringLiteral("KS-7"), QStringLiteral("M7"),
                               invoiceXml(QStringLiteral("FV/7"), supplierNip())));
    answerConfirm(QStringLiteral("M7"), QStringLiteral("204 odebrano"));
    // These locals carry what the window showed out of the callback, because its widgets are not
    // to be used after it closes. The counters start at -1 and the texts empty, so a step that was
    // not reached cannot pass for a result.
    QString status, fileShown, theirCode, mapped, warehouse, statusShown;
    int documents = -1, lines = -1, goods = -1;
    bool panelShown = false;
    // The reply is registered before the window opens, as the opening call returns only after the
    // dialog has closed. An ASSERT inside the lambda leaves just the lambda; the expectations
    // further down still run and fail on the starting values.
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        // The cast is unchecked and relies on the next modal dialog being the one opened by name
        // below.
        auto& w = static_cast<vat::TfmKSeF&>(d);
        typing::activate(&d);
        warehouse = w.edMagazyn()->text() + u';' + w.edKierunek()->text();
        goods = typing::rowCount(w.gridAsortyment()->view());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wczytaj KSeF"), &d));
        status = w.lblStatus()->text();
        fileShown = w.lblPlik()->text();
        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Faktury, korekty"), &d));
        documents = typing::rowCount(w.gridFaktury()->view());
        lines = typing::rowCount(w.gridPozycje()->view());
        panelShown = w.pnPrzypisz()->isVisible();
        // Selecting the first line is what brings the supplier's code ABC-1 into the assignment
        // panel, where the own symbol is then entered.
        ASSERT_TRUE(typing::clickCell(w.gridPozycje()->view(), 0, QStringLiteral("NAZWA")));
        theirCode = w.edSymbolKlienta()->text();
        ASSERT_TRUE(typing::focusOn(QStringLiteral("edSymbolNasz"), &d));
        // Typed in lower case on purpose of the check below, which expects the article as SR1.
        typing::retype(QStringLiteral("sr1"));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Przypisz asortyment"), &d));
        mapped = typing::cellText(w.gridPozycje()->view(), 0, QStringLiteral("ASORT"));
        ASSERT_TRUE(typing::focusOn(QStringLiteral("edKierunek"), &d));
        // The same direction as in the parameter is typed again, so the stored M1;K1 must read
        // unchanged at the end.
        typing::retype(QStringLiteral("K1"));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Zapisz w bazie"), &d));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Potwierdź"), &d));
        statusShown = typing::cellText(w.gridFaktury()->view(), 0, QStringLiteral("STATUS"));
        // Closing the window from inside the callback is what lets OpenMenuWindow return.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), &d));
    }));
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmKSeF")));
    // A reply left over would mean that no dialog came up and the lambda never ran.
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(warehouse, QStringLiteral("M1;K1"));
    EXPECT_EQ(goods, 1);
    EXPECT_EQ(status, QStringLiteral("200: KS-7- M7"));
    EXPECT_EQ(fileShown, QStringLiteral("Wczytano plik ") + vat::ksef::NewInvoiceFile() +
                             QStringLiteral(": faktura FV/7, NIP dostawcy 5260250274 Hurtownia, pozycji: 2"));
    EXPECT_EQ(documents, 1);
    // The invoice has three lines, but the third has no P_12 and is not taken over, hence 2 here
    // and in the file label.
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(theirCode, QStringLiteral("ABC-1"));
    EXPECT_EQ(mapped, QStringLiteral("SR1"));
    EXPECT_EQ(statusShown, QStringLiteral("204"));
    // One row for supplier 100: the line XYZ-2 was not assigned and must leave no mapping behind.
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM OBCYAS"),
                      {QStringLiteral("KOD"), QStringLiteral("ASORT"), QStringLiteral("KOD_ODB")}),
              QStringList({QStringLiteral("100 SR1 ABC-1")}));
    EXPECT_EQ(
        columns(QStringLiteral("SELECT * FROM REJZAK"), {QStringLiteral("REJ"), QStringLiteral("NUMFAK")}),
        QStringList({QStringLiteral("6 FV/7")}));
    EXPECT_EQ(p.ReadString(QStringLiteral("impKSeF_REJ"), {}, core::ScopeGlobal), QStringLiteral("6"));
    EXPECT_EQ(p.ReadString(QStringLiteral("impKSeF_MAG6"), {}, core::ScopeGlobal), QStringLiteral("M1;K1"));
}

// An invoice the user put into KSeF/in under its own name, and then one as
// "newFa.xml" without a line to read: the window names the file each time,
// the second one stays where it is and the reason is told.
TEST_F(KsefWindow, TheWindowSaysWhichFileWasReadAndWhyOneStays) {
    QDir().mkpath(vat::ksef::KsefFolder() + QStringLiteral("in"));
    QFile own(vat::ksef::KsefFolder() + QStringLiteral("in/FV_maj.xml"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(invoiceXml(QStringLiteral("FV/7"), supplierNip()).toUtf8());
    // Closing writes the buffered text out before the window looks into the folder.
    own.close();
    // An answer without a document, so that the first press has no invoice to read and must look
    // at the folder.
    answerFetch(QStringLiteral("0!!!"));
    QString first, second;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        auto& w = static_cast<vat::TfmKSeF&>(d);
        typing::activate(&d);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wczytaj KSeF"), &d));
        first = w.lblPlik()->text();
        // Both rates are cut out, which leaves the three lines without P_12. The searched texts
        // must match invoiceXml to the letter; if its layout changes, replace finds nothing and
        // the invoice stays readable.
        placeInvoice(QString(invoiceXml(QStringLiteral("FV/8"), supplierNip()))
                         .replace(QStringLiteral("<P_12>23</P_12>"), QString())
                         .replace(QStringLiteral("<P_12>5</P_12>"), QString()));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wczytaj KSeF"), &d));
        second = w.lblPlik()->text();
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), &d));
    }));
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmKSeF")));
    // The label has to name the expected file as well as the one lying there under another name.
    EXPECT_EQ(first, QStringLiteral("Nie znaleziono pliku ") + vat::ksef::NewInvoiceFile() +
                         QStringLiteral(
                             "; pliki w katalogu KSeF/in: FV_maj.xml (czytany jest tylko plik newFa.xml)"));
    const QString why =
        QStringLiteral("Plik ") + vat::ksef::NewInvoiceFile() +
        QStringLiteral(": faktura FV/8 nie ma pozycji ze stawką VAT (P_12); nic nie wczytano. Plik "
                       "pozostaje w katalogu KSeF/in.");
    EXPECT_EQ(second, why);
    // The list holds a single message, so the first press told its finding in the label alone and
    // only the refused invoice raised a message.
    EXPECT_EQ(ui().messages(), QStringList{why});
    EXPECT_TRUE(QFileInfo::exists(vat::ksef::NewInvoiceFile()));
    // The refusal must come before anything is stored, so the document table stays empty.
    EXPECT_EQ(ksefCount(), 0);
}

} // namespace
} // namespace vattest
