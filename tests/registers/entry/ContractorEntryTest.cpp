// The contractor of invoice entry: what a typed text searches for, the code
// taken with its kind, payment form and settlement account, the one-off
// contractor, the inactivity block, a correction that keeps the invoice's
// kind, and the contractor's bank accounts with the white-list check.
#include "core/lookups/AccountMasks.h"
#include "core/params/Param.h"
#include "taxid/Library.h"
#include "tests/registers/entry/EntryFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace regtest {
namespace {

using registers::entry::ContractorFocus;
using registers::entry::ContractorText;

// A leading plus asks for a NIP search and strips the dashes; a dashed number without it is
// searched as typed. Bare digits are told apart by length: ten mean a NIP, eleven a PESEL, while
// nine or two remain a code.
TEST(ContractorText, WhatATypedTextSearchesFor) {
    const struct {
        const char* typed;
        // Decides how an empty field or "0" is read: as the one-off contractor when true, as an
        // ordinary code when false.
        bool oneOff;
        ContractorText::Kind kind;
        const char* search;
    } cases[] = {
        {"+123-456-32-18", true, ContractorText::NipSearch, "1234563218"},
        {"123-456-32-18", true, ContractorText::NipSearch, "123-456-32-18"},
        {"1234563218", true, ContractorText::NipSearch, "1234563218"},
        {"12345678901", true, ContractorText::PeselSearch, "12345678901"},
        {"123456789", true, ContractorText::Code, "123456789"},
        {"12", true, ContractorText::Code, "12"},
        {"", true, ContractorText::OneOff, ""},
        {"0", true, ContractorText::OneOff, ""},
        {"", false, ContractorText::Code, ""},
        {"0", false, ContractorText::Code, "0"},
    };
    for (const auto& c : cases) {
        const ContractorText t = registers::entry::ClassifyContractorText(QLatin1String(c.typed), c.oneOff);
        EXPECT_EQ(t.kind, c.kind) << c.typed;
        EXPECT_EQ(t.search, QLatin1String(c.search)) << c.typed;
    }
}

class ContractorEntry : public EntryTest {
protected:
    // Prepares four kinds of contractor: 1 domestic with a NIP, 2 from the EU, 3 inactive, 4 an
    // importer from outside the EU. The template has to be stored before OpenDocumentTemplate
    // reads it, and the header is reset last.
    void SetUp() override {
        EntryTest::SetUp();
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski i syn"),
                      QStringLiteral("5260250274"));
        addContractor(2, QStringLiteral("EUROP"), QStringLiteral("Europa GmbH"));
        addContractor(3, QStringLiteral("STARY"), QStringLiteral("Zamknięta firma"), {}, 1);
        addContractor(4, QStringLiteral("CHINY"), QStringLiteral("Import Ltd"));
        // This update covers all contractors, so it must run before the two that single out codes
        // 2 and 4.
        exec(QStringLiteral("UPDATE KARTOD SET VAT=1, JAKPLACI=0"));
        exec(QStringLiteral("UPDATE KARTOD SET STATUS_UE=1 WHERE KOD=2"));
        exec(QStringLiteral("UPDATE KARTOD SET VAT=7, JAKPLACI=3 WHERE KOD=4"));
        templateRow(QStringLiteral("RZVAT"), 5, 1, 1, "WARTOSC", "T", "", "", "Wartość");
        // A second row that can carry the settlement account, beside WARTOSC; which of them is
        // used depends on the contractor's kind.
        templateRow(QStringLiteral("RZVAT"), 5, 2, 2, "KWOTA_DOSTAWCY", "T", "", "", "Dostawca");
        templateRow(QStringLiteral("RZVAT"), 5, 3, 3, "WAR_23", "T", "401", "", "Netto");
        registers::ContractorAccountPattern() = QStringLiteral("202-");
        entry().OpenDocumentTemplate(0);
        entry().ResetHeaderForNewInvoice(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    }
    void exec(const QString& sql) { fb::execute(dm().IBDatabaseZORV(), sql); }
    // Trimmed, so that blanks around a stored value do not disturb the comparison.
    QString header(const char* field) { return entry().header.text(QLatin1String(field)).trimmed(); }
    // One entry per template row in the order WARTOSC, KWOTA_DOSTAWCY, WAR_23; a row without a
    // credit account gives an empty string.
    QStringList creditAccounts() { return values(dane_->TblRzVat(), "KONTO_MA"); }
};

TEST_F(ContractorEntry, NipAndPeselSearchesHandTheChosenCodeBack) {
    QStringList asked;
    // The list window is replaced by a function. It finds the kind of search in FormCommand and
    // the text in SharedText, and hands its choice back through PickedCode.
    entry().SearchContractorList = [&] {
        asked << core::g().FormCommand + u'|' + core::g().SharedText;
        core::g().PickedCode = 4;
        return true;
    };
    for (const char* typed : {"+123-456-32-18", "1234563218", "12345678901"}) {
        // Reset for each text, so that the 4 expected in KOD must come from this search and not
        // from the one before.
        core::g().PickedCode = 0;
        EXPECT_EQ(entry().EnterContractor(QLatin1String(typed)), ContractorFocus::Contractor);
        EXPECT_EQ(header("KOD"), QStringLiteral("4")) << typed;
        // Both globals must be empty afterwards, or the next window that reads them would take
        // over a finished search.
        EXPECT_TRUE(core::g().FormCommand.isEmpty());
        EXPECT_TRUE(core::g().SharedText.isEmpty());
    }
    // The plus form and the bare digits end in the same search text.
    EXPECT_EQ(asked, (QStringList{"SZUKNIP|1234563218", "SZUKNIP|1234563218", "SZUKPESEL|12345678901"}));
    // The search only finds the code: the contractor is taken by Enter again.
    EXPECT_EQ(entry().InvoiceContractorCode, 0);
}

TEST_F(ContractorEntry, ACodeBringsTheKindThePaymentFormAndTheSettlementAccount) {
    EXPECT_EQ(entry().EnterContractor(QStringLiteral("1")), ContractorFocus::KindBox);
    EXPECT_EQ(entry().InvoiceContractorCode, 1);
    EXPECT_EQ(header("FV"), QStringLiteral("1"));
    // The contractor's own JAKPLACI is 0, and the header receives 1 in its place.
    EXPECT_EQ(header("JAKPLACI"), QStringLiteral("1"));
    EXPECT_EQ(entry().kindItems.value(entry().kindItem), QStringLiteral("FAKTURA VAT"));
    const QString account1 = core::BuildContractorAccount(1, QStringLiteral("202-"));
    // An empty account would equal the empty rows around it, and the comparisons below would prove
    // nothing.
    ASSERT_FALSE(account1.isEmpty());
    EXPECT_EQ(creditAccounts(), (QStringList{account1, QString(), QString()}));

    // An import from outside the EU settles on the supplier's amount, one
    // from the EU on the value.
    ASSERT_EQ(entry().EnterContractor(QStringLiteral("4")), ContractorFocus::KindBox);
    EXPECT_EQ(header("FV"), QStringLiteral("7"));
    EXPECT_EQ(header("JAKPLACI"), QStringLiteral("3"));
    EXPECT_EQ(entry().kindItems.value(entry().kindItem), QStringLiteral("FAKTURA IMPORTOWA"));
    // The import writes its account in the supplier's row. The first row still shows contractor 1,
    // because entering another code does not clear the rows it does not use.
    EXPECT_EQ(creditAccounts(),
              (QStringList{account1, core::BuildContractorAccount(4, QStringLiteral("202-")), QString()}));
    ASSERT_EQ(entry().EnterContractor(QStringLiteral("2")), ContractorFocus::KindBox);
    // Contractor 2 is stored with VAT=1, yet STATUS_UE=1 leads to 7. Both kinds of import share
    // that number, and the chosen item of the kind box tells them apart.
    EXPECT_EQ(header("FV"), QStringLiteral("7"));
    EXPECT_EQ(entry().kindItems.value(entry().kindItem), QStringLiteral("Faktura WNT"));
    EXPECT_EQ(creditAccounts().first(), core::BuildContractorAccount(2, QStringLiteral("202-")));
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(ContractorEntry, AnInactiveContractorKeepsTheFocusInTheField) {
    // The same call returns KindBox for an accepted code, so Contractor means that entry does not
    // go on.
    EXPECT_EQ(entry().EnterContractor(QStringLiteral("3")), ContractorFocus::Contractor);
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("Ten kontrahent jest nieaktywny !\rNie można wprowadzać faktury ")});
}

TEST_F(ContractorEntry, TheOneOffContractorIsABillWithoutNip) {
    int asked = 0;
    QString nip;
    bool confirm = true;
    // Acts as the dialog for the one-off contractor's data. It captures by reference, so each case
    // below changes the NIP and the answer without installing it again.
    entry().EditOneOffContractor = [&] {
        ++asked;
        entry().header.set(QStringLiteral("NIP"), nip);
        return confirm;
    };
    // The NIP decides the kind: empty or a mere blank gives 8, a filled one gives 1 as for a
    // registered contractor.
    const struct {
        const char* nip;
        const char* fv;
    } cases[] = {{"", "8"}, {" ", "8"}, {"5260250274", "1"}};
    for (const auto& c : cases) {
        nip = QLatin1String(c.nip);
        EXPECT_EQ(entry().EnterContractor(QString()), ContractorFocus::KindBox);
        EXPECT_EQ(header("FV"), QLatin1String(c.fv)) << c.nip;
        EXPECT_EQ(header("JAKPLACI"), QStringLiteral("1"));
        EXPECT_EQ(header("KOD"), QStringLiteral("0"));
        EXPECT_EQ(entry().InvoiceContractorCode, 0);
    }
    // A cancelled dialog empties KOD again, where a confirmed one leaves "0".
    confirm = false;
    EXPECT_EQ(entry().EnterContractor(QStringLiteral("0")), ContractorFocus::Contractor);
    EXPECT_EQ(header("KOD"), QString());
    // Three confirmed dialogs and one cancelled.
    EXPECT_EQ(asked, 4);

    // Without "Mozna0KodDoRejzak" an empty field is checked as a code.
    core::ParamStore().WriteValue(QStringLiteral("Mozna0KodDoRejzak"), false, core::KindBoolean,
                                  core::ScopeGlobal);
    QStringList listed;
    entry().FindContractorList = [&](const QString& text, const QString& mode) {
        listed << text + u'|' + mode;
    };
    // The empty text now goes to the contractor list in mode 2, and the dialog count stays at 4.
    EXPECT_EQ(entry().EnterContractor(QString()), ContractorFocus::Contractor);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(listed, QStringList{QStringLiteral("|2")});
}

TEST_F(ContractorEntry, ACorrectionKeepsTheKindAndPaymentOfItsOwnContractor) {
    // The invoice carries 8 and 5, while the record of contractor 1 would bring 1 and 1, so a kind
    // taken anew from the contractor would show at once.
    document(QStringLiteral("REJZAK"), 51, 5, 1, 1,
             {{"ROKMC", year + QStringLiteral(".03")},
              {"FV", 8},
              {"JAKPLACI", 5},
              {"KSIEGOWANE", QStringLiteral("N")}});
    ASSERT_TRUE(entry().LoadInvoiceDocument(51));
    // The correction starts from the loaded invoice, so loading has to come first.
    ASSERT_TRUE(entry().BeginCorrection());
    EXPECT_EQ(entry().EnterContractor(QStringLiteral("1")), ContractorFocus::KindBox);
    EXPECT_EQ(header("FV"), QStringLiteral("8"));
    EXPECT_EQ(header("JAKPLACI"), QStringLiteral("5"));
    // Another contractor brings its own; while correcting its inactivity is not asked.
    EXPECT_EQ(entry().EnterContractor(QStringLiteral("4")), ContractorFocus::KindBox);
    EXPECT_EQ(header("FV"), QStringLiteral("7"));
    EXPECT_EQ(header("JAKPLACI"), QStringLiteral("3"));
    // The code refused in a new invoice is accepted here, and without a message.
    EXPECT_EQ(entry().EnterContractor(QStringLiteral("3")), ContractorFocus::KindBox);
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(ContractorEntry, TheBankBoxListsThePayeeAccountFirstAndChecksTheWhiteList) {
    // Twenty-six digits, the length of a full account number, and different from the account asked
    // about, so it can be recognised when it turns up in the list.
    const QString listed = QString(26, u'7');
    insert(QStringLiteral("BENEF"), {{"KOD", 1}, {"KONTO", QStringLiteral("11 2222 ")}});
    insert(QStringLiteral("BENEF_KD"), {{"KOD", 1}, {"KONTO", QStringLiteral("33")}, {"PRIORYTET", 1}});
    insert(QStringLiteral("BENEF_KD"), {{"KOD", 1}, {"KONTO", QStringLiteral("11 2222")}, {"PRIORYTET", 9}});
    insert(QStringLiteral("BENEF_KD"), {{"KOD", 1}, {"KONTO", QStringLiteral("44")}, {"PRIORYTET", 5}});
    insert(QStringLiteral("BENEF_KD"), {{"KOD", 2}, {"KONTO", QStringLiteral("55")}, {"PRIORYTET", 5}});
    // The payee's account is stored twice, once with a trailing blank, and is listed once. The
    // others follow by falling priority, 44 with 5 before 33 with 1, and the account of contractor
    // 2 stays out.
    EXPECT_EQ(entry().LoadContractorBankAccounts(1), (QStringList{"11 2222", "44", "33"}));

    QTemporaryDir answers;
    taxid::FileAnswerLibrary library(QStringLiteral("qvNIP.dll"), answers.path());
    // The library is a local object known to taxid by its address, so it must be withdrawn before
    // this test returns.
    taxid::setNipLibrary(&library);
    // Writes one prepared answer to the place where the library looks for it: a folder named after
    // the function and a text file named after the account or NIP, with lines ended as on Windows.
    const auto answer = [&](const char* function, const QString& identifier, const QStringList& lines) {
        QDir(answers.path()).mkpath(QLatin1String(function));
        QFile f(answers.path() + u'/' + QLatin1String(function) + u'/' + identifier + QStringLiteral(".txt"));
        // A failed ASSERT leaves the lambda and not the test, and it requires a function that
        // returns void.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    };
    const QString account26 = QString(26, u'1');
    answer("iKONTO", account26, {QStringLiteral("NIP:5260250274"), QStringLiteral("KONTA:"), account26});
    answer("iNIP", QStringLiteral("5260250274"),
           {QStringLiteral("NIP:5260250274"), QStringLiteral("KONTA:"), listed});
    // An empty result means there is nothing to report to the user.
    EXPECT_EQ(entry().CheckWhiteList(account26, QStringLiteral("5260250274"), 1), QString());
    // No iKONTO answer exists for this short account. The account of sevens occurs in the NIP
    // answer alone, so finding it in the list below shows that this answer was read and its
    // accounts stored.
    EXPECT_EQ(entry().CheckWhiteList(QStringLiteral("11 2222"), QStringLiteral("5260250274"), 1), QString());
    // An answer without accounts is shown, nothing stored.
    answer("iNIP", QStringLiteral("1234563218"), {QStringLiteral("Brak danych")});
    EXPECT_EQ(entry().CheckWhiteList(QString(), QStringLiteral("1234563218"), 1),
              QStringLiteral("Brak danych"));
    taxid::setNipLibrary(nullptr);
    const QStringList now = entry().LoadContractorBankAccounts(1);
    EXPECT_TRUE(now.contains(account26));
    EXPECT_TRUE(now.contains(listed));
    // The accounts added by the checks do not push the payee's account from the first place.
    EXPECT_EQ(now.first(), QStringLiteral("11 2222"));
}

TEST_F(ContractorEntry, CostTextsBringTheirOwnTemplate) {
    addRegister(12, QStringLiteral("Koszty"), QStringLiteral("Z"));
    core::g().ActiveRegister = QStringLiteral("12");
    templateRow(QStringLiteral("RZVAT"), 12, 1, 1, "WARTOSC", "T", "", "202-", "Wartość");
    // The template number joins the register and the number of the cost text: 12 * 10000 + 3 =
    // 120003.
    templateRow(QStringLiteral("RZVAT"), 120003, 1, 1, "WARTOSC", "T", "", "202-", "Paliwo");
    templateRow(QStringLiteral("RZVAT"), 120003, 2, 2, "WAR_23", "T", "403-01", "", "Netto paliwa");
    entry().OpenDocumentTemplate(0);
    // Text number 0 has no template of its own: the register's rows stay and just the description
    // enters the header.
    entry().CostTextChosen(QStringLiteral("Usługi"), 0);
    EXPECT_EQ(values(dane_->TblRzVat(), "OPIS"), QStringList{QStringLiteral("Wartość")});
    EXPECT_EQ(header("TRESC"), QStringLiteral("Usługi"));
    entry().CostTextChosen(QStringLiteral("Paliwo"), 3);
    EXPECT_EQ(entry().DocumentTemplateNumber, 120003);
    EXPECT_EQ(values(dane_->TblRzVat(), "OPIS"), (QStringList{"Paliwo", "Netto paliwa"}));
    EXPECT_EQ(header("TRESC"), QStringLiteral("Paliwo"));

    // Remembered once whatever the letter case.
    EXPECT_TRUE(entry().RememberCostText(QStringLiteral("paliwo do aut")));
    EXPECT_FALSE(entry().RememberCostText(QStringLiteral("paliwo do aut")));
    // Compared without regard to case, the text is already known. The table keeps the spelling of
    // the first entry.
    EXPECT_FALSE(entry().RememberCostText(QStringLiteral("PALIWO do AUT")));
    EXPECT_EQ(column(QStringLiteral("SELECT TRESC FROM SLFVTRESC")),
              QStringList{QStringLiteral("paliwo do aut")});
    data::DataSet& texts = entry().OpenCostTexts();
    EXPECT_EQ(values(texts, "TRESC"), QStringList{QStringLiteral("paliwo do aut")});

    EXPECT_EQ(entry().CostContractorName(1), QStringLiteral("Kowalski i syn"));
    // Code 0 has no contractor record and gives an empty name.
    EXPECT_EQ(entry().CostContractorName(0), QString());
}

TEST_F(ContractorEntry, TemplateAccountsComeFromTheRegistersOwnTemplateTable) {
    core::g().RegisterKind = QStringLiteral("S");
    core::g().ActiveRegister = QStringLiteral("6");
    // The entry object made under the previous register is dropped, so that the next entry() is
    // created for sales register 6.
    entry_.reset();
    templateRow(QStringLiteral("RSVAT"), 6, 1, 1, "WARTOSC", "T", "200-", "", "Wartość");
    templateRow(QStringLiteral("RSVAT"), 6, 2, 2, "WAR_23", "T", "", "", "Netto");
    // The purchase table holds a row with the same register and LP. Any 999 in the results would
    // mean that the wrong table was read.
    templateRow(QStringLiteral("RZVAT"), 6, 1, 1, "WARTOSC", "T", "999", "999", "Obcy");
    entry().OpenDocumentTemplate(0);
    data::DataSet& rows = dane_->TblRzVat();
    // The accounts are overwritten in the opened rows, so the template's values can return only
    // through the substitution.
    for (rows.first(); !rows.eof(); rows.next()) {
        rows.edit();
        rows.setValue(QStringLiteral("KONTO_WN"), QStringLiteral("stare"));
        rows.setValue(QStringLiteral("KONTO_MA"), QStringLiteral("stare"));
        rows.post();
    }
    // Changed after the template was opened: the 700 expected below proves that the stored
    // template is read again.
    exec(QStringLiteral("UPDATE RSVAT SET KONTO_MA='700' WHERE REJ=6 AND LP=1"));
    entry().SubstituteTemplateAccounts();
    // Row 2 has no accounts in the template and keeps "stare"; an empty template account does not
    // erase what was entered.
    EXPECT_EQ(values(rows, "KONTO_WN"), (QStringList{"200-", "stare"}));
    EXPECT_EQ(values(rows, "KONTO_MA"), (QStringList{"700", "stare"}));

    // A template without accounts changes nothing.
    exec(QStringLiteral("UPDATE RSVAT SET KONTO_WN='', KONTO_MA=''"));
    entry().SubstituteTemplateAccounts();
    // Row 1 still shows the 200- from the first substitution, although the stored template is now
    // blank.
    EXPECT_EQ(values(rows, "KONTO_WN"), (QStringList{"200-", "stare"}));
}

} // namespace
} // namespace regtest
