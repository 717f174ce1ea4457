/*
 * Lets the user correct one line of an additional register through the LineCorrection handed in.
 * showLine fills the edits from the line's data set; confirming copies them back with takeEdits
 * and saves, while leaving without a successful save cancels the correction. The installation
 * settings decide which optional panels are shown, and a hidden panel also keeps its fields from
 * being written. One event filter handles the keyboard: it moves the focus on Enter, resolves
 * accounts and gives up on Escape.
 */
#include "ledger/windows/fPoprDRFK.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "ledger/browser/LineCorrection.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledger {

namespace {

QLineEdit* textEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

widgets::DateEdit* dateEditFPoprDRFK(QWidget* parent, const char* name) {
    auto* e = new widgets::DateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

widgets::CurrencyEdit* amountEdit(QWidget* parent, const char* name) {
    auto* e = new widgets::CurrencyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A shown date of the line: none for NULL and the zero date.
QDate shownDate(const fb::Value& v) {
    const QDate d = v.toDate();
    return d.isValid() && d != core::ZeroDate() ? d : QDate();
}

// An edit's date for the line: the zero date when none was typed.
fb::Value storedDate(const widgets::DateEdit* e) {
    // Counterpart of shownDate: a date left blank is written as the zero date, so a NULL shown as
    // blank does not come back as NULL after confirming.
    const QDate d = e->date();
    return d.isValid() ? d : core::ZeroDate();
}

} // namespace

// Keeps only a reference to the correction, which must outlive the dialog. The end of the
// constructor depends on order: visibility, filters and completion need the edits to exist, and
// showLine fills them last.
TfmPoprDRFK::TfmPoprDRFK(browser::LineCorrection& correction, QWidget* parent)
    : QDialog(parent), correction_(correction) {
    setObjectName(QStringLiteral("TfmPoprDRFK"));
    setWindowTitle(QStringLiteral("Poprawianie pozycji w rejestrze dodatkowym"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edLp = textEdit(this, "edLp");
    edData = dateEditFPoprDRFK(this, "edData");
    edDataFaktury = dateEditFPoprDRFK(this, "edDataFaktury");
    edNrDowodu = textEdit(this, "edNrDowodu");
    edNumfak = textEdit(this, "edNumfak");
    edNrDok = textEdit(this, "edNrDok");
    edTresc = textEdit(this, "edTresc");
    edKod = textEdit(this, "edKod");
    edKonto = textEdit(this, "edKonto");
    lbNazwaKonta = new QLabel(this);
    lbNazwaKonta->setObjectName(QStringLiteral("lbNazwaKonta"));
    edKwotaWn = amountEdit(this, "edKwotaWn");
    edKwotaMa = amountEdit(this, "edKwotaMa");
    form->addRow(QStringLiteral("Lp"), edLp);
    form->addRow(QStringLiteral("Data operacji"), edData);

    pnDataWpisu = new QWidget(this);
    auto* bookingRow = new QHBoxLayout(pnDataWpisu);
    bookingRow->setContentsMargins(0, 0, 0, 0);
    edDataWpisu = dateEditFPoprDRFK(pnDataWpisu, "edDataWpisu");
    bookingRow->addWidget(new QLabel(QStringLiteral("Data księgowania(wpisu)"), pnDataWpisu));
    bookingRow->addWidget(edDataWpisu);
    form->addRow(pnDataWpisu);

    form->addRow(QStringLiteral("Data faktury"), edDataFaktury);
    form->addRow(QStringLiteral("Numer dowodu"), edNrDowodu);
    form->addRow(QStringLiteral("Numer faktury"), edNumfak);
    form->addRow(QStringLiteral("Nr dok "), edNrDok);
    form->addRow(QStringLiteral("Tresc operacji"), edTresc);
    form->addRow(QStringLiteral("Kod kontrahenta"), edKod);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(edKonto);
    accountRow->addWidget(lbNazwaKonta, 1);
    form->addRow(QStringLiteral("Konto"), accountRow);
    form->addRow(QStringLiteral("Kwota WN"), edKwotaWn);
    form->addRow(QStringLiteral("Kwota MA"), edKwotaMa);
    root->addLayout(form);

    pnKosztow = new QWidget(this);
    auto* costs = new QHBoxLayout(pnKosztow);
    costs->setContentsMargins(0, 0, 0, 0);
    edRoKo = textEdit(pnKosztow, "edRoKo");
    edRoKo1 = textEdit(pnKosztow, "edRoKo1");
    edRoKo2 = textEdit(pnKosztow, "edRoKo2");
    costs->addWidget(new QLabel(QStringLiteral("R.kosztu"), pnKosztow));
    costs->addWidget(edRoKo);
    costs->addWidget(new QLabel(QStringLiteral("R.kosztu 1"), pnKosztow));
    costs->addWidget(edRoKo1);
    costs->addWidget(new QLabel(QStringLiteral("R.kosztu 2"), pnKosztow));
    costs->addWidget(edRoKo2);
    root->addWidget(pnKosztow);

    pnWaluta = new QWidget(this);
    auto* currency = new QHBoxLayout(pnWaluta);
    currency->setContentsMargins(0, 0, 0, 0);
    edKurs = textEdit(pnWaluta, "edKurs");
    edKwotaWaluta = amountEdit(pnWaluta, "edKwotaWaluta");
    currency->addWidget(new QLabel(QStringLiteral("Kurs"), pnWaluta));
    currency->addWidget(edKurs);
    currency->addWidget(new QLabel(QStringLiteral("Kwota w walucie"), pnWaluta));
    currency->addWidget(edKwotaWaluta);
    root->addWidget(pnWaluta);

    BtnZatwierdz = widgets::button(this, QStringLiteral("&Zatwierdź"), "BtnZatwierdz");
    BtnRezygnuj = widgets::button(this, QStringLiteral("&Rezygnuj"), "BtnREzygnuj1");
    connect(BtnZatwierdz, &QPushButton::clicked, this, &TfmPoprDRFK::BtnZatwierdzClick);
    connect(BtnRezygnuj, &QPushButton::clicked, this, &TfmPoprDRFK::BtnRezygnuj1Click);
    root->addLayout(widgets::buttonRow({BtnZatwierdz, BtnRezygnuj}));

    // These choices also decide what is saved: takeEdits skips the panels hidden here, and the
    // line keeps its values for them.
    pnDataWpisu->setVisible(core::ShowsBookingDateOnCorrection());
    pnKosztow->setVisible(core::ShowsCostTypesOnCorrection() || core::IsAgriProcessingProfile());
    pnWaluta->setVisible(core::UsesForeignCurrencies());
    // The casts give the braced list a single element type. The amount edits and the rate are not
    // watched, so Escape there goes through QDialog's own reject, and done cancels the correction.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edLp), static_cast<QLineEdit*>(edData),
                         static_cast<QLineEdit*>(edDataWpisu), static_cast<QLineEdit*>(edDataFaktury),
                         edNrDowodu, edNumfak, edNrDok, edTresc, edKod, edKonto, edRoKo, edRoKo1, edRoKo2})
        e->installEventFilter(this);
    masterdata::InstallAccountCompletion(edKonto);
    showLine();
}

// True only when the line was saved; giving up and a failed save both answer false.
bool TfmPoprDRFK::Run(browser::LineCorrection& correction) {
    TfmPoprDRFK d(correction, QApplication::activeWindow());
    return core::interaction().execModal(d) == QDialog::Accepted;
}

void TfmPoprDRFK::showLine() {
    data::DataSet& fk = correction_.line();
    if (!fk.active()) return;
    const auto text = [&](const char* name) {
        return fk.value(QString::fromLatin1(name)).toString().trimmed();
    };
    edLp->setText(text("LP_REJ"));
    edData->setDate(shownDate(fk.value(QStringLiteral("DATA"))));
    edDataFaktury->setDate(shownDate(fk.value(QStringLiteral("DATA_FAKTURY"))));
    edDataWpisu->setDate(shownDate(fk.value(QStringLiteral("DATA_WPISU"))));
    edNrDowodu->setText(text("NR_DOWODU"));
    edNumfak->setText(text("NUMFAK"));
    edNrDok->setText(text("NR_DOK"));
    edTresc->setText(text("TRESC"));
    edKod->setText(text("KOD"));
    edKonto->setText(text("KONTO"));
    edKwotaWn->setValue(fk.value(QStringLiteral("KWOTA_WN")).toMoney());
    edKwotaMa->setValue(fk.value(QStringLiteral("KWOTA_MA")).toMoney());
    edRoKo->setText(text("RO_KO"));
    // These two columns may be missing from the line, so they are looked up before their values
    // are read. takeEdits makes the same test for each field it writes and passes over the missing
    // ones.
    if (fk.findField(QStringLiteral("RO_KO1"))) edRoKo1->setText(text("RO_KO1"));
    if (fk.findField(QStringLiteral("RO_KO2"))) edRoKo2->setText(text("RO_KO2"));
    edKurs->setText(text("KURS"));
    edKwotaWaluta->setValue(fk.value(QStringLiteral("KWOTA_WALUTA")).toMoney());
    showAccountName(edKonto->text());
}

void TfmPoprDRFK::showAccountName(const QString& account) {
    lbNazwaKonta->setText(core::AccountNameOrEmpty(account.trimmed()));
}

// Copies the edits into the line's data set without saving. Text that is no whole number is not
// refused: "12a" or an empty Lp is written as 0.
void TfmPoprDRFK::takeEdits() {
    data::DataSet& fk = correction_.line();
    const auto set = [&](const char* name, const fb::Value& v) {
        if (fk.findField(QString::fromLatin1(name))) fk.setValue(QString::fromLatin1(name), v);
    };
    set("LP_REJ", edLp->text().trimmed().toInt());
    set("DATA", storedDate(edData));
    set("DATA_FAKTURY", storedDate(edDataFaktury));
    // isVisibleTo tells whether the panel itself was hidden; isVisible would also be false
    // whenever the dialog is not on screen.
    if (pnDataWpisu->isVisibleTo(this)) {
        // The booking date keeps the time of day it was written at.
        const QTime at = fk.value(QStringLiteral("DATA_WPISU")).toDateTime().time();
        // Only the day comes from the edit: a line written on 5 March at 14:20 and moved to 7
        // March is stored as 7 March 14:20. A blank edit gives the zero date at midnight, since
        // QDateTime turns an invalid time into midnight when the date is valid.
        const QDate day = edDataWpisu->date();
        set("DATA_WPISU",
            day.isValid() ? fb::Value(QDateTime(day, at)) : fb::Value(QDateTime(core::ZeroDate(), QTime())));
    }
    set("NR_DOWODU", edNrDowodu->text());
    set("NUMFAK", edNumfak->text());
    set("NR_DOK", edNrDok->text());
    set("TRESC", edTresc->text());
    set("KOD", edKod->text().trimmed().toInt());
    set("KONTO", edKonto->text().trimmed());
    set("KWOTA_WN", edKwotaWn->value().value_or(core::Money()));
    set("KWOTA_MA", edKwotaMa->value().value_or(core::Money()));
    if (pnKosztow->isVisibleTo(this)) {
        set("RO_KO", edRoKo->text());
        set("RO_KO1", edRoKo1->text());
        set("RO_KO2", edRoKo2->text().trimmed().toInt());
    }
    if (pnWaluta->isVisibleTo(this)) {
        set("KURS", core::Decimal::parse(edKurs->text().trimmed()).value_or(core::Decimal()));
        set("KWOTA_WALUTA", edKwotaWaluta->value().value_or(core::Money()));
    }
}

void TfmPoprDRFK::BtnZatwierdzClick() {
    // The edits have to be in the data set before Save. A failed save ends in reject, so done
    // calls Cancel after the rollback as well.
    takeEdits();
    // A failed save has been shown and rolled back; the dialog closes either way.
    if (correction_.Save())
        accept();
    else
        reject();
}

void TfmPoprDRFK::BtnRezygnuj1Click() {
    // Cancel runs twice on this path, here and again in done through reject, so it has to bear a
    // second call.
    correction_.Cancel();
    reject();
}

// Settles the account typed in edKonto. One with a known name shows it and passes the focus to
// edKwotaWn. Otherwise CheckAccount gets the typed text and may hand back a different account,
// which replaces it and whose name is looked up anew; an empty answer clears the name and returns
// the focus to the account.
void TfmPoprDRFK::AccountEntered() {
    const QString typed = edKonto->text().trimmed();
    QString name = core::AccountNameOrEmpty(typed);
    if (name.trimmed().isEmpty()) {
        const QString checked = masterdata::CheckAccount(typed);
        if (checked.isEmpty()) {
            lbNazwaKonta->clear();
            edKonto->setFocus();
            return;
        }
        edKonto->setText(checked);
        name = core::AccountNameOrEmpty(checked);
    }
    lbNazwaKonta->setText(name);
    edKwotaWn->setFocus();
}

// An empty answer leaves the account and its name as they are. Unlike AccountEntered, this does
// not move the focus on.
void TfmPoprDRFK::SuggestAccount() {
    const QString chosen = masterdata::SuggestAccount(edKonto->text().trimmed());
    if (chosen.isEmpty()) return;
    edKonto->setText(chosen);
    showAccountName(chosen);
}

bool TfmPoprDRFK::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Tested ahead of the field-specific keys, so Escape gives up from any watched edit.
    if (k->key() == Qt::Key_Escape) {
        BtnRezygnuj1Click();
        return true;
    }
    if (o == edKonto && k->key() == Qt::Key_F5) {
        SuggestAccount();
        return true;
    }
    if (!enter) return QDialog::eventFilter(o, e);
    if (o == edKonto || o == edRoKo || o == edRoKo1 || o == edRoKo2) {
        AccountEntered();
        return true;
    }
    if (o == edLp) {
        edData->setFocus();
        return true;
    }
    // Both dates lead to the invoice date, so Enter in the operation date passes over the booking
    // date even when it is shown.
    if (o == edData || o == edDataWpisu) {
        edDataFaktury->setFocus();
        return true;
    }
    if (o == edDataFaktury) {
        edNrDowodu->setFocus();
        return true;
    }
    // Enter in the remaining watched edits, such as the document number, is left to the default
    // handling.
    return QDialog::eventFilter(o, e);
}

// accept and reject both end here, so this one place covers the buttons, Escape and the window's
// close box. Cancel comes before the base call, so the line is settled by the time the modal loop
// ends.
void TfmPoprDRFK::done(int r) {
    // Closing without a save leaves nothing of the edit behind.
    if (r != QDialog::Accepted) correction_.Cancel();
    QDialog::done(r);
}

} // namespace ledger
