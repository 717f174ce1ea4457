/*
 * Edits the caller's list of booking lines through two pages: the first writes one account with
 * its debit and credit, the second a debit and credit pair from one amount. Enter walks the fields
 * by enterIn, which checks dates and accounts on the way. A save button checks again and then
 * either writes at once or opens the settlement panel, whose own button does the write later. The
 * fields are gathered into plain structures by method1, method2 and common before the write
 * functions see them. After a write the dialog is cleared for the next line, or closed when it was
 * correcting one.
 */
#include "ledger/windows/fWprPkPages.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "ledger/SettlementLookups.h"
#include "ledger/dAutoKsiegowanie.h"
#include "ledger/windows/fXY.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "ui/fWyborRekordu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ledger {

namespace {

const QString kNoAccount = QStringLiteral("Nie wprowadzono konta !!\rRekord nie moze byc zapamiętany");
const QString kBadAccount = QStringLiteral("Nieprawidłowo wpisane konto !!");
const QString kHistoryWindow = QStringLiteral("TfmKontoV");
const QString kVehiclesWindow = QStringLiteral("TfmPojazdy");

// A maxLength of 0 leaves Qt's own limit in place.
QLineEdit* line(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// Tells an account still to be completed: "201-X" and "201--5" hold a placeholder, "201-5" does
// not. Only the capital letters count.
bool holdsPlaceholder(const QString& account) {
    return account.contains(u'X') || account.contains(u'Y') || account.contains(QStringLiteral("--"));
}

// An empty or unreadable amount counts as zero.
core::Money money(const widgets::CurrencyEdit* e) {
    return e->value().value_or(core::Money());
}

// A description memo: Tab leaves it, Enter breaks the line.
QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setTabChangesFocus(true);
    m->setMaximumHeight(m->fontMetrics().lineSpacing() * 4);
    return m;
}

// Descriptions keep their line breaks as the sibling program writes them.
QString storedLines(const QString& typed) {
    // Existing pairs are first reduced to a single line feed; without that step "\r\n" would grow
    // into "\r\r\n" with each edit and save.
    QString text = typed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QString shownLines(const QString& stored) {
    QString text = stored;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// The list and the index are kept as references, so both must outlive the dialog and changes show
// at the caller at once. Mode 1 adds lines and mode 2 corrects the current one. The controls are
// built first, as the settings, signal handlers and first filling further down all work on them.
TfmWprPkPages::TfmWprPkPages(TWorkLines& lines, int& current, int mode, QWidget* parent)
    : QDialog(parent), lines_(lines), current_(current), mode_(mode) {
    setWindowTitle(QStringLiteral("Wprowadzanie dekretów"));
    auto* box = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    box->addWidget(pages_);
    const int width = core::DescriptionWidth();

    auto* p1 = new QWidget;
    auto* f1 = new QFormLayout(p1);
    edData1 = new widgets::DateEdit(p1);
    edDataDok1 = new widgets::DateEdit(p1);
    edNumer1 = line(p1, "edNumer1", 20);
    edFaktura1 = line(p1, "edFaktura1", 20);
    edTresc1 = line(p1, "edTresc1", width);
    edKonto1 = line(p1, "edKonto1");
    edWn = new widgets::CurrencyEdit(p1);
    edMa = new widgets::CurrencyEdit(p1);
    // Object names differ from the members here: edRK1 is named "edRK", edRK11 is "edRK1" and
    // edRK21 is "edRK2", so a search by name has to use these strings.
    edRK1 = line(p1, "edRK", 6);
    edRK11 = line(p1, "edRK1", 10);
    edRK21 = line(p1, "edRK2");
    edKurs = line(p1, "edKurs");
    edWal = line(p1, "edWal", 3);
    btnZapisz1 = widgets::button(p1, QStringLiteral("&Zapisz"), "btnZapisz1");
    f1->addRow(QStringLiteral("Data operacji"), edData1);
    f1->addRow(QStringLiteral("Data dokumentu"), edDataDok1);
    f1->addRow(QStringLiteral("Numer dowodu"), edNumer1);
    f1->addRow(QStringLiteral("Numer faktury"), edFaktura1);
    f1->addRow(QStringLiteral("Tresc operacji"), edTresc1);
    const bool memos = core::UsesMultilineDescription();
    // The memos are made only with this setting; elsewhere a test of their pointers decides which
    // description field is read and focused. The plain field stays in place, hidden, and is still
    // filled.
    if (memos) {
        mmTresc1 = memo(p1, "mmTresc1");
        f1->setRowVisible(edTresc1, false);
        f1->addRow(QStringLiteral("Tresc operacji"), mmTresc1);
    }
    f1->addRow(QStringLiteral("Konto"), edKonto1);
    f1->addRow(QStringLiteral("Kwota WN"), edWn);
    f1->addRow(QStringLiteral("Kwota MA"), edMa);
    f1->addRow(QStringLiteral("RK"), edRK1);
    f1->addRow(QStringLiteral("RK1"), edRK11);
    f1->addRow(QStringLiteral("RK2"), edRK21);
    f1->addRow(QStringLiteral("Kurs"), edKurs);
    f1->addRow(QStringLiteral("S.WAL"), edWal);
    f1->addRow(btnZapisz1);
    pages_->addTab(p1, QStringLiteral("Metoda 1"));

    auto* p2 = new QWidget;
    auto* f2 = new QFormLayout(p2);
    edData2 = new widgets::DateEdit(p2);
    edDataDok2 = new widgets::DateEdit(p2);
    edNumer2 = line(p2, "edNumer2", 20);
    edFaktura2 = line(p2, "edFaktura2", 20);
    edTresc2 = line(p2, "edTresc2", width);
    edKwota = new widgets::CurrencyEdit(p2);
    edKontoWn = line(p2, "edKontoWn");
    edKontoMa = line(p2, "edKontoMa");
    edRKWn = line(p2, "edRKWn", 6);
    edRK1Wn = line(p2, "edRK1Wn", 10);
    edRK2Wn = line(p2, "edRK2Wn");
    edRKMa = line(p2, "edRKMa", 6);
    edRK1Ma = line(p2, "edRK1Ma", 10);
    edRK2Ma = line(p2, "edRK2Ma");
    btnZapisz2 = widgets::button(p2, QStringLiteral("&Zapisz"), "btnZapisz2");
    f2->addRow(QStringLiteral("Data operacji"), edData2);
    f2->addRow(QStringLiteral("Data dokumentu"), edDataDok2);
    f2->addRow(QStringLiteral("Numer dowodu"), edNumer2);
    f2->addRow(QStringLiteral("Numer faktury"), edFaktura2);
    f2->addRow(QStringLiteral("Tresc operacji"), edTresc2);
    if (memos) {
        mmTresc2 = memo(p2, "mmTresc2");
        f2->setRowVisible(edTresc2, false);
        f2->addRow(QStringLiteral("Tresc operacji"), mmTresc2);
    }
    f2->addRow(QStringLiteral("KWOTA"), edKwota);
    f2->addRow(QStringLiteral("KONTO WN"), edKontoWn);
    f2->addRow(QStringLiteral("RK"), edRKWn);
    f2->addRow(QStringLiteral("RK1"), edRK1Wn);
    f2->addRow(QStringLiteral("RK2"), edRK2Wn);
    f2->addRow(QStringLiteral("KONTO MA"), edKontoMa);
    f2->addRow(QStringLiteral("RK"), edRKMa);
    f2->addRow(QStringLiteral("RK1"), edRK1Ma);
    f2->addRow(QStringLiteral("RK2"), edRK2Ma);
    f2->addRow(btnZapisz2);
    pages_->addTab(p2, QStringLiteral("Metoda2"));

    auto* commonBox = new QFormLayout;
    edKontrahent = line(this, "edKontrahent");
    lbKontrahent = new QLabel(this);
    commonBox->addRow(QStringLiteral("Kontrahent"), edKontrahent);
    commonBox->addRow(QStringLiteral("F5 - wykaz"), lbKontrahent);
    cbWindykacja = new QCheckBox(QStringLiteral("Koryguj  dane też w windykacjach"), this);
    commonBox->addRow(cbWindykacja);
    lbF5Konta = new QLabel(QStringLiteral("   F5 - wykaz kont     "), this);
    lbF5Konta->setObjectName(QStringLiteral("lbF5Konta"));
    lbF5Konta->hide();
    commonBox->addRow(lbF5Konta);
    box->addLayout(commonBox);

    panel = new QGroupBox(QStringLiteral("INNE DANE DO WINDYKACJI"), this);
    auto* fp = new QFormLayout(panel);
    cbKierunek = new QComboBox(panel);
    // The position matters: index 1 is read as a sale in LookUpInvoice, common and openPanel, and
    // index 0 as a purchase.
    cbKierunek->addItems({QStringLiteral("Zakup"), QStringLiteral("Sprzedaż")});
    edPlatnik = line(panel, "edPlatnik");
    edKod = line(panel, "edKod");
    edDataWplywu = new widgets::DateEdit(panel);
    edWartosc = new widgets::CurrencyEdit(panel);
    edZaplata = new widgets::CurrencyEdit(panel);
    edTermin = new widgets::DateEdit(panel);
    btnZapiszPanel = widgets::button(panel, QStringLiteral("&Zapisz"), "btnZapiszPanel");
    fp->addRow(cbKierunek);
    fp->addRow(QStringLiteral("Kod kontrahenta(płatnik)"), edPlatnik);
    fp->addRow(QStringLiteral("Kod kontrahenta"), edKod);
    fp->addRow(QStringLiteral("Data wpływu faktury"), edDataWplywu);
    fp->addRow(QStringLiteral("Wartość faktury"), edWartosc);
    fp->addRow(QStringLiteral("Kwota zapłaty"), edZaplata);
    fp->addRow(QStringLiteral("Termin zapłaty"), edTermin);
    fp->addRow(btnZapiszPanel);
    // The receipt date is the sale date of a sale.
    connect(cbKierunek, &QComboBox::currentIndexChanged, this, [fp, this](int index) {
        if (auto* label = qobject_cast<QLabel*>(fp->labelForField(edDataWplywu)))
            label->setText(index == 1 ? QStringLiteral("Data sprzedaży ") : QStringLiteral("Data wpływu"));
    });
    lbWindykacje = new QLabel(panel);
    lbWindykacje->setObjectName(QStringLiteral("lbWindykacje"));
    fp->addRow(QStringLiteral("Tak jest w windykacjach"), lbWindykacje);
    panel->hide();
    box->addWidget(panel);

    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    box->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnZapisz1, &QPushButton::clicked, this, &TfmWprPkPages::Zapisz1);
    connect(btnZapisz2, &QPushButton::clicked, this, &TfmWprPkPages::Zapisz2);
    connect(btnZapiszPanel, &QPushButton::clicked, this, &TfmWprPkPages::ZapiszPanel);
    // The condition holds from the third character on: "20" fails and "201" passes. The two
    // accounts of the second page have no such condition.
    masterdata::InstallAccountCompletion(edKonto1, [this] { return edKonto1->text().size() > 2; });
    masterdata::InstallAccountCompletion(edKontoWn);
    masterdata::InstallAccountCompletion(edKontoMa);

    accountPopup = new QMenu(this);
    QAction* history = accountPopup->addAction(QStringLiteral("Historia konta"));
    history->setEnabled(core::MenuWindowExists(kHistoryWindow));
    connect(history, &QAction::triggered, this, [this] { ShowAccountHistory(popupField_); });
    for (QLineEdit* e : {edKonto1, edKontoWn, edKontoMa}) {
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this, [this, e](const QPoint& at) {
            // One menu serves three fields, so the field that asked for it is noted before it
            // opens; the history action reads it from there.
            popupField_ = e;
            accountPopup->popup(e->mapToGlobal(at));
        });
    }
    rk1Popup = new QMenu(this);
    QAction* vehicles = rk1Popup->addAction(QStringLiteral("Wykaz samochodów"));
    vehicles->setEnabled(core::MenuWindowExists(kVehiclesWindow));
    connect(vehicles, &QAction::triggered, this, &TfmWprPkPages::ShowVehicles);
    edRK11->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edRK11, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { rk1Popup->popup(edRK11->mapToGlobal(at)); });

    // With numbered booking orders the number comes from the save.
    const bool numbered = NumberingMethod() > 0;
    // Hiding is also a signal to the rest of the dialog: enterIn and clearAfterWrite send the
    // focus to the invoice field when the number field is hidden.
    edNumer1->setVisible(!numbered);
    edNumer2->setVisible(!numbered);
    const bool costTypes = core::EntersCostTypes();
    for (QLineEdit* e : {edRK1, edRK11, edRK21, edRK1Wn, edRK2Wn, edRK1Ma, edRK2Ma})
        e->setVisible(costTypes);
    // The same setting steers enterIn, which must not send the focus to a hidden field.
    edKurs->setVisible(core::UsesForeignCurrencies());
    edWal->setVisible(core::UsesForeignCurrencies());
    if (mode_ == 2) {
        // A correction concerns one existing line, which only the first page can show, so the
        // user's preferred page is neither read nor stored in this mode.
        pages_->setTabEnabled(1, false);
        pages_->setCurrentIndex(0);
    } else {
        QVariant stored;
        core::ParamStore().ReadLocationValue(core::g().UserLogin, QStringLiteral("MetodaPK"),
                                             QStringLiteral("FK"), 1, core::KindInteger, stored);
        // The stored number counts pages from 1 and the tabs count from 0: a stored 1 opens tab 0,
        // any other value opens tab 1.
        const int page = stored.toInt();
        pages_->setCurrentIndex(page == 1 ? 0 : 1);
        if (page != 1) cbWindykacja->setChecked(false);
    }
    (pages_->currentIndex() == 0 ? edData1 : edData2)->setFocus();
    // Connected after the first page was chosen, so opening the dialog does not write the
    // preference back; only a change by the user in mode 1 does.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (mode_ == 1)
            core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("MetodaPK"),
                                                  QStringLiteral("FK"), index == 0 ? 1 : 2,
                                                  core::KindInteger);
    });
    // Leaving "Kontrahent" checks what was typed, once.
    connect(edKontrahent, &QLineEdit::editingFinished, this, [this] {
        // Qt raises editingFinished whenever the field loses focus, even with nothing changed;
        // comparing with the last checked text keeps the search from opening again.
        if (edKontrahent->text() != contractorChecked_) ContractorLeft();
    });
    // The memos are not in this list, which leaves Enter free to break a line in them.
    for (QLineEdit* w : std::initializer_list<QLineEdit*>{
             edData1,    edDataDok1, edNumer1,     edFaktura1, edTresc1,  edKonto1,  edWn,
             edMa,       edRK1,      edRK11,       edRK21,     edKurs,    edWal,     edData2,
             edDataDok2, edNumer2,   edFaktura2,   edTresc2,   edKwota,   edKontoWn, edRKWn,
             edRK1Wn,    edRK2Wn,    edKontoMa,    edRKMa,     edRK1Ma,   edRK2Ma,   edKontrahent,
             edPlatnik,  edKod,      edDataWplywu, edWartosc,  edZaplata, edTermin})
        w->installEventFilter(this);
    fillFromCurrentLine();
}

bool TfmWprPkPages::eventFilter(QObject* o, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    const bool accountField = edit && (edit == edKonto1 || edit == edKontoWn || edit == edKontoMa);
    if (accountField && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        lbF5Konta->setVisible(e->type() == QEvent::FocusIn);
    // Focus events go on to the base class after the hint was switched, so the fields still get
    // them.
    if (e->type() != QEvent::KeyPress || !edit) return QDialog::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The key is swallowed, otherwise the dialog could take Enter as a press of its default
        // button.
        enterIn(edit);
        return true;
    }
    if (key != Qt::Key_F5) return QDialog::eventFilter(o, e);
    if (edit == edKontrahent) {
        PickContractor();
        return true;
    }
    if (accountField) {
        // The account hint on what was typed.
        const QString chosen = masterdata::SuggestAccount(edit->text().trimmed());
        if (!chosen.isEmpty()) edit->setText(chosen);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Picks the field that follows the given one and focuses it at the end. A failed check returns
// early, because it has already put the focus where the correction is needed. Steps that depend on
// the installation are skipped here in line with the fields hidden by the constructor.
void TfmWprPkPages::enterIn(QWidget* field) {
    const bool costTypes = core::EntersCostTypes();
    QWidget* rateOrSave = core::UsesForeignCurrencies() ? static_cast<QWidget*>(edKurs) : btnZapisz1;
    const auto numberOrInvoice = [](QLineEdit* number, QLineEdit* invoice) -> QWidget* {
        // isHidden tells whether the field itself was hidden; isVisible would also be false when
        // merely its page is not shown.
        return number->isHidden() ? invoice : number;
    };
    QWidget* next = nullptr;
    if (field == edData1) {
        if (!checkDate(edData1)) return;
        next = edDataDok1;
    } else if (field == edDataDok1) {
        next = numberOrInvoice(edNumer1, edFaktura1);
    } else if (field == edNumer1) {
        next = edFaktura1;
    } else if (field == edFaktura1) {
        next = mmTresc1 ? static_cast<QWidget*>(mmTresc1) : edTresc1;
    } else if (field == edTresc1) {
        next = edKonto1;
    } else if (field == edKonto1) {
        // A dash left at the end after typing is dropped before the check: "201-5-" becomes
        // "201-5".
        if (edKonto1->text().endsWith(u'-')) edKonto1->setText(edKonto1->text().chopped(1));
        if (!checkAccount(edKonto1)) return;
        next = edWn;
    } else if (field == edWn) {
        next = edMa;
    } else if (field == edMa) {
        next = costTypes ? edRK1 : rateOrSave;
    } else if (field == edRK1) {
        if (costTypes) PickCostType(edRK1, false);
        next = costTypes ? edRK11 : rateOrSave;
    } else if (field == edRK11) {
        if (costTypes) PickCostType(edRK11, true);
        next = costTypes ? edRK21 : rateOrSave;
    } else if (field == edRK21) {
        next = rateOrSave;
    } else if (field == edKurs) {
        next = edWal;
    } else if (field == edWal) {
        next = btnZapisz1;
    } else if (field == edData2) {
        if (!checkDate(edData2)) return;
        next = edDataDok2;
    } else if (field == edDataDok2) {
        next = numberOrInvoice(edNumer2, edFaktura2);
    } else if (field == edNumer2) {
        next = edFaktura2;
    } else if (field == edFaktura2) {
        next = mmTresc2 ? static_cast<QWidget*>(mmTresc2) : edTresc2;
    } else if (field == edTresc2) {
        next = edKwota;
    } else if (field == edKwota) {
        next = edKontoWn;
    } else if (field == edKontoWn || field == edKontoMa) {
        auto* account = static_cast<QLineEdit*>(field);
        // Accounts of the second page get no dialog for filling in placeholders, so such text is
        // refused outright.
        if (holdsPlaceholder(account->text().trimmed())) {
            core::interaction().message(kBadAccount);
            account->setFocus();
            return;
        }
        if (!checkAccount(account)) return;
        // A class-5 cost goes on to its cost type.
        const bool cost = costTypes && account->text().trimmed().startsWith(u'5');
        if (field == edKontoWn)
            next = cost ? edRK2Wn : edKontoMa;
        else
            next = cost ? static_cast<QWidget*>(edRK2Ma) : btnZapisz2;
    } else if (field == edRKWn) {
        next = edRK1Wn;
    } else if (field == edRK1Wn) {
        if (costTypes) PickCostType(edRK1Wn, true);
        next = edRK2Wn;
    } else if (field == edRK2Wn) {
        next = edKontoMa;
    } else if (field == edRKMa) {
        next = edRK1Ma;
    } else if (field == edRK1Ma) {
        if (costTypes) PickCostType(edRK1Ma, true);
        next = edRK2Ma;
    } else if (field == edRK2Ma) {
        next = btnZapisz2;
    } else if (field == edKontrahent) {
        // The filter swallows Enter, so the field does not raise editingFinished for it and the
        // check has to be called here. The focus change below does raise it, but by then the text
        // equals contractorChecked_ and nothing is searched twice.
        if (edKontrahent->text() != contractorChecked_) ContractorLeft();
        next = pages_->currentIndex() == 0 ? btnZapisz1 : btnZapisz2;
    } else if (field == edPlatnik) {
        // The look-up moves the focus itself, hence the return.
        LookUpInvoice();
        return;
    } else if (field == edKod) {
        next = edDataWplywu;
    } else if (field == edDataWplywu) {
        next = edWartosc;
    } else if (field == edWartosc) {
        next = edZaplata;
    } else if (field == edZaplata) {
        next = edTermin;
    } else if (field == edTermin) {
        next = btnZapiszPanel;
    }
    if (next) next->setFocus();
}

void TfmWprPkPages::ShowAccountHistory(QLineEdit* field) {
    // There is no field until a context menu has been opened on one, and a text of one or two
    // characters is not taken for an account.
    if (!field) return;
    const QString account = field->text().trimmed();
    if (account.size() <= 2) return;
    core::g().HistoryAccount = account;
    core::OpenMenuWindow(kHistoryWindow);
}

void TfmWprPkPages::ShowVehicles() {
    core::OpenMenuWindow(kVehiclesWindow);
}

// Offers one of two lists, the second being read from the column RO_KO1 instead of RO_KO. A pick
// replaces the field's text; leaving the list without one keeps what was typed.
void TfmWprPkPages::PickCostType(QLineEdit* field, bool second) {
    core::TdmBazaFB& dm = core::dmBazaFB();
    data::OwnedList choice(dm.IBDatabaseZORV());
    choice.openOrThrow(
        [&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenCostTypes(dm, ds, tr, second); });
    data::DataSet& list = choice.dataSet();
    const QString typed = field->text().trimmed();
    // Places the cursor on the first record that begins with the typed text, in either case of
    // letters, so the user starts near the wanted entry. Only the first list does this.
    if (!second && !typed.isEmpty())
        list.locate(QStringLiteral("RO_KO"), {fb::Value(typed)},
                    {.caseInsensitive = true, .partialKey = true});
    if (ui::PickRecord(list, second ? QStringLiteral("Twój wybór ?") : QStringLiteral("Które RO_KO?")))
        field->setText(
            list.value(second ? QStringLiteral("RO_KO1") : QStringLiteral("RO_KO")).toString().trimmed());
    choice.close();
}

void TfmWprPkPages::LookUpInvoice() {
    // Uses the page from which the panel was opened, not the tab in front, since the user may have
    // switched tabs while the panel is shown.
    const QString invoice = (panelPage_ == 0 ? edFaktura1 : edFaktura2)->text();
    const bool sale = cbKierunek->currentIndex() == 1;
    const InvoiceSettlement found =
        FindInvoiceSettlement(core::dmBazaFB(), invoice, edPlatnik->text().toInt(), sale);
    // Reset before the result is looked at, so that an invoice not found cannot be written with
    // the values of the one found before.
    fv_ = 0;
    jakPlaci_ = 0;
    lbWindykacje->clear();
    if (found.found) {
        // Dates and contractor are taken over from the settlement. The value and the payment typed
        // in the panel stay as they are; the recorded ones appear only in the label, for
        // comparison.
        edDataWplywu->setDate(found.date);
        edTermin->setDate(found.dueDate);
        edKod->setText(QString::number(found.contractor));
        fv_ = found.fv;
        jakPlaci_ = found.jakPlaci;
        lbWindykacje->setText(
            QStringList{invoice, core::FormatDateDMY(found.date), core::FormatDateDMY(found.dueDate),
                        QString::number(found.contractor), widgets::CurrencyEdit::format(found.paid),
                        widgets::CurrencyEdit::format(found.value)}
                .join(QStringLiteral("  ")));
    }
    edKod->setFocus();
}

// Makes sure the contractor in the panel belongs to its payer. A contractor of 0 or one with this
// payer passes; otherwise the payer's own contractors are offered and the chosen code replaces the
// typed one. With none to offer or none chosen the answer is false and the save must stop.
bool TfmWprPkPages::CheckPayer() {
    const int payer = edPlatnik->text().toInt();
    const int contractor = edKod->text().toInt();
    if (contractor == 0 || PayerOfContractor(core::dmBazaFB(), contractor) == payer) return true;
    const std::vector<std::pair<int, QString>> own = ContractorsOfPayer(core::dmBazaFB(), payer);
    QStringList items;
    for (const auto& [code, name] : own)
        items << QString::number(code) + QStringLiteral("  ") + name;
    const int chosen = items.isEmpty() ? -1
                                       : core::interaction().choice(QStringLiteral("Jaki kod kontrahenta ?"),
                                                                    QString(), items, -1);
    if (chosen < 0 || chosen >= static_cast<int>(own.size())) {
        edKod->setFocus();
        return false;
    }
    edKod->setText(QString::number(own.at(static_cast<size_t>(chosen)).first));
    return true;
}

void TfmWprPkPages::PickContractor() {
    core::Globals& g = core::g();
    // Reset first, because a code left from an earlier pick would otherwise pass the test below as
    // a new choice. Giving up the search empties the field.
    g.PickedCode = 0;
    if (ui::PickContractorFromSearch() && g.PickedCode > 0) {
        const masterdata::ContractorFound found =
            masterdata::LookUpContractor(core::dmBazaFB(), g.PickedCode);
        // contractorChecked_ is not updated here, so after F5 a newly picked code is looked up
        // once more when the field is left.
        edKontrahent->setText(QString::number(g.PickedCode));
        lbKontrahent->setText(found.nazwa);
    } else {
        edKontrahent->clear();
        lbKontrahent->clear();
    }
}

// Reads the typed text in one of three ways: up to nine characters starting with a digit as a
// contractor code, a leading plus or a longer text starting with a digit as a tax number, and
// anything else as a reason to open the search. A code that is not found ends in the search too.
void TfmWprPkPages::ContractorLeft() {
    // The destructor runs on every return below and records the text as it stands then, after a
    // look-up has changed it; a new exit path needs no extra code.
    const struct Checked {
        TfmWprPkPages* d;
        ~Checked() { d->contractorChecked_ = d->edKontrahent->text(); }
    } checked{this};
    const QString text = edKontrahent->text().trimmed();
    if (text.isEmpty()) return;
    core::Globals& g = core::g();
    // Nine digits at most also keep the code within an int: 999999999 still fits.
    if (text.at(0).isDigit() && text.size() <= 9) {
        const masterdata::ContractorFound found =
            masterdata::LookUpContractor(core::dmBazaFB(), text.toInt());
        if (found.kod > 0) {
            edKontrahent->setText(QString::number(found.kod));
            lbKontrahent->setText(found.nazwa);
            return;
        }
    }
    if (text.startsWith(u'+') || (text.at(0).isDigit() && text.size() > 9)) {
        // A tax number: the list of the contractors that carry it.
        g.FormCommand = QStringLiteral("SZUKNIP");
        // After a plus the dashes are removed, so "+123-456" is searched as "123456"; a number
        // without the plus goes on as typed.
        g.SharedText = text.startsWith(u'+') ? text.mid(1).remove(u'-') : text;
        g.PickedCode = 0;
        const bool chosen = ui::PickContractorFromSearch() && g.PickedCode > 0;
        // Cleared whatever the outcome, so that the next plain search does not start as a search
        // by tax number.
        g.FormCommand.clear();
        if (chosen) {
            edKontrahent->setText(QString::number(g.PickedCode));
        } else {
            edKontrahent->clear();
        }
        return;
    }
    // A text left from an earlier tax number search must not reach this one.
    g.SharedText.clear();
    PickContractor();
}

void TfmWprPkPages::fillFromCurrentLine() {
    const bool has = current_ >= 0 && current_ < lines_.size();
    // Without a valid current line an empty one is used, so the fields are reset and not left as
    // they were.
    const WorkLine l = has ? lines_.at(current_) : WorkLine{};
    for (widgets::DateEdit* e : {edData1, edData2})
        e->setDate(l.DATA);
    for (widgets::DateEdit* e : {edDataDok1, edDataDok2})
        e->setDate(l.DATA_FAKTURY);
    cbWindykacja->setChecked(l.RODZ_REK == 20);
    edNumer1->setText(l.NR_DOWODU);
    edNumer2->setText(l.NR_DOWODU);
    edFaktura1->setText(l.NUMFAK);
    edFaktura2->setText(l.NUMFAK);
    edTresc1->setText(l.TRESC);
    edTresc2->setText(l.TRESC);
    for (QPlainTextEdit* m : {mmTresc1, mmTresc2})
        if (m) m->setPlainText(shownLines(l.TRESC));
    edKontrahent->setText(l.KOD > 0 ? QString::number(l.KOD) : QString());
    // A contractor that comes from the line counts as checked; passing through the field unchanged
    // opens no search.
    contractorChecked_ = edKontrahent->text();
    // A new line inherits dates, numbers, description and contractor from the current one, but its
    // account and amounts have to be typed. A correction shows those as well.
    if (mode_ == 2) {
        edKonto1->setText(l.KONTO);
        edRK1->setText(l.RO_KO);
        edRK11->setText(l.RO_KO1);
        edRK21->setText(QString::number(l.RO_KO2));
        edWn->setValue(l.KWOTA_WN);
        edMa->setValue(l.KWOTA_MA);
    } else {
        // Dates outside the active month become its last day.
        const QDate last = core::PeriodLastDate(core::g().ActiveMonth);
        for (widgets::DateEdit* e : {edData1, edData2, edDataDok1, edDataDok2})
            if (!core::IsDateInActiveMonth(e->date())) e->setDate(last);
    }
}

// Used for the operation dates; the document dates are not checked, as an invoice may be older
// than the month being booked.
bool TfmWprPkPages::checkDate(widgets::DateEdit* edit) {
    if (core::CheckDateInActiveMonth(edit->date())) return true;
    edit->setFocus();
    return false;
}

// Takes an account through placeholders, length and the list of known accounts, in that order, and
// puts the focus back on a refusal. The field's text may be replaced on the way, so callers have
// to read it again afterwards. An empty account passes here; the write functions answer for a
// missing one.
bool TfmWprPkPages::checkAccount(QLineEdit* edit) {
    QString account = edit->text().trimmed();
    if (account.isEmpty()) return true;
    // Only the first page offers the dialog that fills in placeholders. It takes the account from
    // the globals and leaves its result there, and that result then goes through the checks below
    // like typed text.
    if (edit == edKonto1 && (account.contains(u'X') || account.contains(u'Y') || account.contains(u'Z'))) {
        core::Globals& g = core::g();
        g.ChosenAccount = account;
        g.XYDialogTop = 400;
        g.PickResult = QStringLiteral("Y");
        TfmXY::Run();
        account = g.ChosenAccount;
        edit->setText(account);
    }
    if (holdsPlaceholder(account)) {
        core::interaction().message(kBadAccount);
        edit->setFocus();
        return false;
    }
    // A too short settlement account has been told so.
    if (core::CheckAccountLength(account)) {
        // A true result from CheckAccountLength means a wrong length, the reverse of the other
        // checks here.
        edit->setFocus();
        return false;
    }
    // An account that has a name already exists, so CheckAccount is asked only about unknown ones;
    // an empty answer from it means no usable account.
    if (!core::AccountName(account).isEmpty()) return true;
    const QString checked = masterdata::CheckAccount(account);
    if (checked.isEmpty()) {
        edit->setFocus();
        return false;
    }
    edit->setText(checked);
    return true;
}

QString TfmWprPkPages::description(int page) const {
    const QPlainTextEdit* m = page == 0 ? mmTresc1 : mmTresc2;
    if (!m) return (page == 0 ? edTresc1 : edTresc2)->text();
    // The cut comes after the line breaks were widened, so each break uses two characters of the
    // width: "ab", a break and "cd" count as 6, not 5.
    return storedLines(m->toPlainText()).left(core::DescriptionWidth());
}

Method1Fields TfmWprPkPages::method1() const {
    Method1Fields f;
    f.page = {edData1->date(), edDataDok1->date(), edNumer1->text(), edFaktura1->text(), description(0)};
    f.account = edKonto1->text().trimmed();
    f.accountName = core::AccountName(f.account);
    f.debit = money(edWn);
    f.credit = money(edMa);
    f.rk = edRK1->text().toUpper();
    f.rk1 = edRK11->text().toUpper();
    f.rk2 = edRK21->text().toInt();
    // Both decimal signs are accepted, "4,25" and "4.25" giving the same rate; text that cannot be
    // read gives the default value.
    f.rate = core::Decimal::parse(edKurs->text().replace(u',', u'.')).value_or(core::Decimal());
    f.currency = edWal->text().toUpper();
    return f;
}

Method2Fields TfmWprPkPages::method2() const {
    Method2Fields f;
    f.page = {edData2->date(), edDataDok2->date(), edNumer2->text(), edFaktura2->text(), description(1)};
    f.amount = money(edKwota);
    // Both sides share the single amount above, which keeps the pair balanced.
    f.debit = {edKontoWn->text().trimmed(), core::AccountName(edKontoWn->text().trimmed()),
               edRKWn->text().toUpper(), edRK1Wn->text().toUpper(), edRK2Wn->text().toInt()};
    f.credit = {edKontoMa->text().trimmed(), core::AccountName(edKontoMa->text().trimmed()),
                edRKMa->text().toUpper(), edRK1Ma->text().toUpper(), edRK2Ma->text().toInt()};
    return f;
}

DecreeCommon TfmWprPkPages::common() const {
    DecreeCommon c;
    c.contractorText = edKontrahent->text();
    c.settlement = cbWindykacja->isChecked();
    // The panel's fields are passed on only while it is shown or the settlement box is ticked;
    // otherwise the structure keeps its defaults and old contents of the panel do not reach the
    // write.
    if (!panel->isHidden() || c.settlement) {
        c.panel.direction = cbKierunek->currentIndex() == 1 ? 2 : 1;
        c.panel.payer = edPlatnik->text().toInt();
        c.panel.contractor = edKod->text().toInt();
        c.panel.receiptDate = edDataWplywu->date();
        c.panel.dueDate = edTermin->date();
        c.panel.value = money(edWartosc);
        c.panel.paid = money(edZaplata);
        c.panel.fv = fv_;
        c.panel.jakPlaci = jakPlaci_;
    }
    return c;
}

// Prepares the panel from the account and its amounts. With a customer prefix "201", the account
// "201-5" with a debit of 100 is a sale worth 100 with 0 paid; "202-5" with a credit of 100 is a
// purchase worth 100. An empty prefix matches nothing, so everything is then a purchase.
void TfmWprPkPages::openPanel(const QString& account, core::Money debit, core::Money credit,
                              const QDate& documentDate) {
    fv_ = 0;
    jakPlaci_ = 0;
    lbWindykacje->clear();
    edDataWplywu->setDate(documentDate);
    edTermin->setDate(documentDate);
    edPlatnik->setText(QString::number(core::ContractorCodeOfAccount(account)));
    const QString customer = core::g().CustomerAccountPrefix.left(3);
    const bool sale = !customer.isEmpty() && account.left(3) == customer;
    cbKierunek->setCurrentIndex(sale ? 1 : 0);
    edWartosc->setValue(sale ? debit : credit);
    edZaplata->setValue(sale ? credit : debit);
    // The write happens later, from the panel's button, so the page it belongs to is kept here.
    panelPage_ = pages_->currentIndex();
    panel->show();
    edPlatnik->setFocus();
}

// Saves the first page in stages: checks, an optional split of a class-5 cost, an optional panel,
// then the write. When the panel opens, the write is left to ZapiszPanel and the class-5 set stays
// open until then.
void TfmWprPkPages::Zapisz1() {
    if (!checkDate(edData1) || !checkAccount(edKonto1)) return;
    const QString account = edKonto1->text().trimmed();
    // The account decides about the box at each save, so a tick set by hand does not last.
    cbWindykacja->setChecked(IsMethod1SettlementAccount(account));
    TdmAutoKsiegowanie* module = hasDmAutoKsiegowanie() ? &dmAutoKsiegowanie() : nullptr;
    if (module) {
        // A set left open by an earlier save that was not finished would otherwise be written with
        // this line.
        module->CloseClass5Set();
        const QString position = core::ParamStore().ReadString(QStringLiteral("PolozenieRodzajuKosztu"),
                                                               QString(), core::ScopeGlobal);
        const bool currentHasAccount =
            current_ >= 0 && current_ < lines_.size() && !lines_.at(current_).KONTO.trimmed().isEmpty();
        const core::Money debit = money(edWn);
        if (OffersClass5Split(position, mode_, currentHasAccount, account, debit)) {
            const QString pattern = TdmAutoKsiegowanie::Class5Pattern(position, account);
            module->OpenClass5Set();
            if (!pattern.isEmpty()) module->FillClass5Decrees(pattern, account, debit);
            // Leaving the split without confirming closes the set, and writeMethod1 then writes
            // the line without it.
            if (!module->ShowClass5Dialog(debit)) module->CloseClass5Set();
        }
    }
    if (cbWindykacja->isChecked() &&
        core::interaction().confirm(QStringLiteral("Czy korygować dane też w windykacjach"))) {
        openPanel(account, money(edWn), money(edMa), edDataDok1->date());
        return;
    }
    // After a No the box is still ticked, so common goes on reading the panel; the emptied field
    // makes the payer 0.
    edPlatnik->clear();
    writeMethod1();
}

void TfmWprPkPages::writeMethod1() {
    TdmAutoKsiegowanie* module = hasDmAutoKsiegowanie() ? &dmAutoKsiegowanie() : nullptr;
    std::vector<std::pair<QString, core::Money>> class5;
    if (module && module->Class5SetOpen()) class5 = module->Class5Amounts();
    const QString balancing =
        core::ParamStore().ReadString(QStringLiteral("Konto490DlaZespolu5"), QString(), core::ScopeGlobal);
    // On failure the fields and any class-5 set are left as they are, so the user can add the
    // account and save again.
    if (!WriteMethod1Line(lines_, current_, mode_, method1(), common(), class5, balancing)) {
        core::interaction().message(kNoAccount);
        return;
    }
    if (module) module->CloseClass5Set();
    clearAfterWrite();
    // A correction is finished with one write, while in mode 1 the dialog stays open for the next
    // line.
    if (mode_ == 2) accept();
}

// Saves the second page. Both accounts are checked first; the panel is offered when at least one
// of them is a settlement account, and a No there still writes the pair.
void TfmWprPkPages::Zapisz2() {
    if (!checkDate(edData2)) return;
    for (QLineEdit* e : {edKontoWn, edKontoMa}) {
        const QString a = e->text().trimmed();
        if (!a.isEmpty() && holdsPlaceholder(a)) {
            core::interaction().message(kBadAccount);
            e->setFocus();
            return;
        }
        if (!checkAccount(e)) return;
    }
    kwotaWn_ = core::Money();
    kwotaMa_ = core::Money();
    const QString wn = edKontoWn->text().trimmed();
    const QString ma = edKontoMa->text().trimmed();
    const bool wnSettles = IsMethod2SettlementAccount(wn);
    const bool maSettles = IsMethod2SettlementAccount(ma);
    if (!wnSettles && !maSettles) {
        writeMethod2();
        return;
    }
    if (!core::interaction().confirm(QStringLiteral("Czy korygować dane też w windykacjach"))) {
        writeMethod2();
        return;
    }
    cbWindykacja->setChecked(true);
    // Only the side that settles carries the amount: for 100 with a settling debit account the
    // panel gets debit 100 and credit 0.
    if (wnSettles) kwotaWn_ = money(edKwota);
    if (maSettles) kwotaMa_ = money(edKwota);
    // When both accounts settle, the panel is opened for the credit account and gets the amount on
    // both sides.
    openPanel(maSettles ? ma : wn, kwotaWn_, kwotaMa_, edDataDok2->date());
}

void TfmWprPkPages::writeMethod2() {
    const Method2Fields f = method2();
    // A zero amount ends the save without a message and leaves the fields untouched.
    if (f.amount.isZero()) return;
    if (!WriteMethod2Pair(lines_, current_, f, common())) {
        core::interaction().message(kNoAccount);
        return;
    }
    clearAfterWrite();
}

void TfmWprPkPages::ZapiszPanel() {
    if (edPlatnik->text().toInt() == 0) {
        core::interaction().message(QStringLiteral("Nie wprowadzono kodu kontrahenta !"));
        return;
    }
    // Has to come before the write, since it may replace the contractor code that common reads
    // from the panel.
    if (!CheckPayer()) return;
    if (panelPage_ == 0)
        writeMethod1();
    else
        writeMethod2();
    // Hidden after the write, because common looks at whether the panel is shown.
    panel->hide();
}

// Clears what differs from line to line: amounts, accounts, cost types and contractor. Dates,
// numbers, description, rate and currency stay, so further lines of the same document need less
// typing.
void TfmWprPkPages::clearAfterWrite() {
    for (widgets::CurrencyEdit* e : {edWn, edMa, edKwota, edWartosc, edZaplata})
        e->setValue(core::Money());
    for (QLineEdit* e : {edKonto1, edKontoWn, edKontoMa, edRK1, edRK11, edRK21, edRKWn, edRK1Wn, edRK2Wn,
                         edRKMa, edRK1Ma, edRK2Ma, edKontrahent, edPlatnik, edKod})
        e->clear();
    lbKontrahent->clear();
    // Emptied together with the field, so that leaving it blank does not count as a change to be
    // checked.
    contractorChecked_.clear();
    QLineEdit* number = pages_->currentIndex() == 0 ? edNumer1 : edNumer2;
    QLineEdit* invoice = pages_->currentIndex() == 0 ? edFaktura1 : edFaktura2;
    (number->isHidden() ? invoice : number)->setFocus();
}

// Runs the dialog on the caller's own list and index. True comes back only after a correction was
// written; lines added in mode 1 stay in the list although the dialog ends with false, so the
// caller has to redraw in either case.
bool TfmWprPkPages::OpenDecreeDialog(TWorkLines& lines, int& current, int mode) {
    TfmWprPkPages d(lines, current, mode, QApplication::activeWindow());
    return core::interaction().execModal(d) == QDialog::Accepted;
}

} // namespace ledger
