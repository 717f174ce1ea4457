// The header extras of invoice entry: JPK marks, the split mark, the
// instalment panel, the dates derived from each other, the rate rows, the VAT
// status and bank account, the links to receipts, booking orders and tills,
// and the buttons that compute decree lines.
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "ledger/dAutoKsiegowanie.h"
#include "masterdata/windows/BankChoices.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "registers/entry/ComputedDecrees.h"
#include "registers/entry/DocumentLinks.h"
#include "registers/windows/fWprFaktura.h"
#include "taxid/NipService.h"
#include "transfers/data/dPrzelewy.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <map>
#include <set>

namespace registers {

namespace {

// Keys and focus changes of the extra fields, handed to the window.
class ExtrasKeys : public QObject {
public:
    explicit ExtrasKeys(QObject* parent) : QObject(parent) {}
    // Fields whose Enter ends with the handler. For a field not named here the handler runs first
    // and the key press then goes on to the widget.
    std::set<QObject*> consumesEnter;
    // One handler per field and event. An entry works only if the field also has this object
    // installed as its event filter, which buildExtras does after filling the maps.
    std::map<QObject*, std::function<void()>> onEnterKey, onEscape, onF7, onFocusIn, onFocusOut, onClick;

protected:
    // Returning true stops the event before the field sees it. That happens for F7 and Escape
    // where a handler is registered, and for Enter in the consumesEnter fields; mouse presses and
    // focus changes are only observed and still reach the widget.
    bool eventFilter(QObject* o, QEvent* e) override {
        // A field without an entry is passed over silently, so the mouse and focus branches need
        // no check of their own. The key branches test count() first, because there the presence
        // of a handler also decides whether the key is swallowed.
        const auto run = [&](std::map<QObject*, std::function<void()>>& handlers) {
            if (auto it = handlers.find(o); it != handlers.end()) it->second();
        };
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_F7 && onF7.count(o)) {
                run(onF7);
                return true;
            }
            if (key == Qt::Key_Escape && onEscape.count(o)) {
                run(onEscape);
                return true;
            }
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && onEnterKey.count(o)) {
                run(onEnterKey);
                // The panel's fields go on at once; others also keep their own handling.
                return consumesEnter.count(o) > 0;
            }
        } else if (e->type() == QEvent::MouseButtonPress) {
            run(onClick);
        } else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            // Another window or a popup taking the focus for a while is not
            // entering or leaving a field: the field keeps it within the window.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            // The handlers are skipped but the field still gets the event. Without this line a
            // field that opens a list on entry, such as dbeNUMFAK_, could start its handler again
            // when the focus comes back from the list's window.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
            run(e->type() == QEvent::FocusIn ? onFocusIn : onFocusOut);
        }
        return false;
    }
};

// A choice list of the shared connection, read in a read-only list of its
// own by a routine of invoice entry.
struct OwnList {
    // The list is opened in the constructor, so an OwnList that exists is an open one. A failed
    // opening throws out of the constructor to the caller.
    explicit OwnList(const data::OwnedList::Opener& opener) : list(core::dmBazaFB().IBDatabaseZORV()) {
        list.openOrThrow(opener);
    }
    data::OwnedList list;
    // Refers into list, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    data::DataSet& ds = list.dataSet();
};

// Lets the user pick one mark code from the dictionary of the given typ. The result goes into
// rodzaj only when a row was chosen; after a cancel rodzaj is untouched and false comes back.
bool pickCode(int typ, const QString& current, const QString& caption, QString& rodzaj) {
    OwnList l([typ](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        entry::OpenMarkCodes(ds, db, tr, typ);
    });
    // Puts the cursor on the row matching the field's present text, ignoring case. The result is
    // not checked: without a match the list is offered all the same.
    l.ds.locate(QStringLiteral("RODZAJ"), {current}, data::LocateOptions{.caseInsensitive = true});
    core::Globals& g = core::g();
    // PickListQuery is global and other code passes values through it, btnKontoClick for one, so
    // it is set just for this pick and then put back. The list is opened before the change, so a
    // failed opening leaves the global as it was.
    const QString kept = g.PickListQuery;
    g.PickListQuery = QStringLiteral("GTU_PROC_JPK");
    const bool chosen = ui::PickRecord(l.ds, caption);
    g.PickListQuery = kept;
    if (chosen) rodzaj = l.ds.value(QStringLiteral("RODZAJ")).toString();
    return chosen;
}

} // namespace

// Creates the extra fields and connects them. The window's main fields must exist before the call:
// cbSplit_ and grid_ are used directly, and dbeNR_PZ_, dbeNUMFAK_, cbxFV_, statuVat_ and the date
// fields get handlers and the key filter. The widgets are owned by their Qt parents, the
// instalment list by instalments_.
void TfmWprFaktura::buildExtras(QFormLayout* form, QBoxLayout* buttons, QBoxLayout* root) {
    auto* keys = new ExtrasKeys(this);
    extrasKeys_ = keys;
    cbSplit_->setText(QStringLiteral("SPLIT"));
    cbSplit_->setToolTip(QStringLiteral("Metoda Podzielonej Płatności"));

    eGTU_ = new QLineEdit(this);
    eGTU_->setObjectName(QStringLiteral("eGTU"));
    eGTU_->setToolTip(QStringLiteral("GTU"));
    // The limit holds for setText too, so a text built by appending codes is cut to 40 characters
    // just like a typed one.
    eGTU_->setMaxLength(40);
    bGTU_ = widgets::button(this, QStringLiteral("..."), "bGTU");
    bGTU_->setToolTip(QStringLiteral("Wykaz GTU"));
    eJPK_ = new QLineEdit(this);
    eJPK_->setObjectName(QStringLiteral("eJPK"));
    eJPK_->setToolTip(QStringLiteral("Procedury JPK"));
    eJPK_->setMaxLength(40);
    bJPK_ = widgets::button(this, QStringLiteral("..."), "bJPK");
    bJPK_->setToolTip(QStringLiteral("Wykaz JPK"));
    auto* marks = new QHBoxLayout;
    marks->addWidget(new QLabel(QStringLiteral("GTU"), this));
    marks->addWidget(eGTU_, 1);
    marks->addWidget(bGTU_);
    marks->addWidget(new QLabel(QStringLiteral("Procedury JPK"), this));
    marks->addWidget(eJPK_, 1);
    marks->addWidget(bJPK_);
    form->addRow(QString(), marks);

    btnKonto_ = widgets::button(this, QStringLiteral("Nr konta"), "btnKonto");
    btnKonto_->setVisible(core::UserRightGranted(QStringLiteral("P_7100")));
    form->addRow(QString(), btnKonto_);

    edDni_ = new QLineEdit(this);
    edDni_->setObjectName(QStringLiteral("edDni"));
    form->addRow(QStringLiteral("Dni"), edDni_);

    lbF7_ = new QLabel(QStringLiteral("F7 Lista"), this);
    // The hint stays hidden until the receipt number field gets the focus, and shows then only if
    // core::OffersReceiptListHint() agrees.
    lbF7_->hide();
    lbInfoPzty_ = new QLabel(this);
    lbInfoPzty_->setObjectName(QStringLiteral("lbInfoPzty"));
    form->addRow(lbF7_, lbInfoPzty_);

    auto* pkGroup = new QGroupBox(QStringLiteral("Powiązanie z PK"), this);
    auto* pkRow = new QHBoxLayout(pkGroup);
    edNrPk_ = new QLineEdit(pkGroup);
    edNrPk_->setObjectName(QStringLiteral("edNrPk"));
    // Needed for customContextMenuRequested to be emitted. It also replaces the standard copy and
    // paste menu of the line edit with the one connected below.
    edNrPk_->setContextMenuPolicy(Qt::CustomContextMenu);
    lbF7Pk_ = new QLabel(QStringLiteral("F7 Lista"), pkGroup);
    lbF7Pk_->hide();
    lbInfoPk_ = new QLabel(pkGroup);
    pkRow->addWidget(edNrPk_, 1);
    pkRow->addWidget(lbF7Pk_);
    pkRow->addWidget(lbInfoPk_);
    form->addRow(pkGroup);

    // The instalment panel.
    pRaty_ = new QWidget(this);
    pRaty_->setObjectName(QStringLiteral("pRaty"));
    auto* raty = new QHBoxLayout(pRaty_);
    // Created once and bound to the grid here. RefreshInstalments reopens this same list, so the
    // grid's data set pointer stays valid and needs no new binding.
    instalments_ = std::make_unique<data::OwnedList>(core::dmBazaFB().IBDatabaseZORV());
    XDBGrid1_ = new widgets::DBGrid(pRaty_);
    XDBGrid1_->setDataSet(&instalments_->dataSet());
    eData_ = new widgets::DateEdit(pRaty_);
    ekwota_ = new widgets::CurrencyEdit(pRaty_);
    Button2_ = widgets::button(pRaty_, QStringLiteral("Dopisz"), "Button2");
    Button3_ = widgets::button(pRaty_, QStringLiteral("Usuń"), "Button3");
    BitBtn13_ = widgets::button(pRaty_, QStringLiteral("Zamknij"), "BitBtn13");
    Label22_ = new QLabel(pRaty_);
    Label22_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    raty->addWidget(XDBGrid1_, 1);
    raty->addWidget(Label22_);
    raty->addWidget(eData_);
    raty->addWidget(ekwota_);
    raty->addWidget(Button2_);
    raty->addWidget(Button3_);
    raty->addWidget(BitBtn13_);
    // Starts hidden; RefreshInstalments is what shows it and closeInstalments hides it again.
    pRaty_->hide();
    root->addWidget(pRaty_);

    btnDekr5_ = widgets::button(this, QStringLiteral("&Dekrety zespołu 5"), "btnDekr5");
    Button1_ = widgets::button(this, QStringLiteral("50% VAT i 75% KUP"), "Button1");
    tylkoVAT_ = new QCheckBox(QStringLiteral("Tylko VAT 50%"), this);
    btnZaliczka_ = widgets::button(this, QStringLiteral("Zaliczka prac."), "btnZaliczka");
    Button1_->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1_ = new QPlainTextEdit(this);
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setReadOnly(true);
    // The help text restates the rule of the car cost split and has to be kept in step with it. By
    // its wording a base of 200.00 with VAT of 46.00 gives halves of 100.00 and 23.00; the 25%
    // lines get minus and plus 55.75, a quarter of 200.00 + 23.00, and DO_OPODAT comes down to
    // 144.25.
    Memo1_->setPlainText(QStringLiteral(
        "50% VAT i 75% KUP:\n"
        "- połowa podstawy (DO_OPODAT) i połowa podatku (PODATEK) trafiają do wierszy "
        "\"bez prawa do odliczenia\", wiersze \"do rozliczenia\" i \"w m-cu\" są zerowane;\n"
        "- wiersz z opisem \"25% -\" dostaje minus 25% sumy podstawy i nieodliczonej połowy VAT "
        "na koncie Wn wiersza WAR_23, wiersz \"25% +\" plus te 25%;\n"
        "- DO_OPODAT zostaje pomniejszone o te 25%.\n"
        "Tylko VAT 50%: same połowy, jak przed 2019 r.\n"
        "Wiersze PODATEK, DO_OPODAT i WAR_23 muszą być w szablonie przed wierszami, które zasilają.\n"
        "Kliknij, aby zamknąć."));
    Memo1_->hide();
    // Mouse presses in a text edit arrive at its viewport, not at the widget itself, so the filter
    // sits there and the onClick entry below uses the viewport as its key too.
    Memo1_->viewport()->installEventFilter(keys);
    root->addWidget(Memo1_);
    buttons->addWidget(btnDekr5_);
    buttons->addWidget(Button1_);
    buttons->addWidget(tylkoVAT_);
    buttons->addWidget(btnZaliczka_);

    // The total row of register column 909 stands out in money green.
    grid_->model()->setRowBackground([](const data::DataSet& ds, int row) {
        // A default QColor is invalid and stands for a row without a colour of its own. It is
        // returned when the profile wants a plain total row, when the data set has no KOL_REJ
        // field and for rows of other register columns.
        if (core::PlainTotalRow()) return QColor();
        const int col = ds.fieldIndex(QStringLiteral("KOL_REJ"));
        if (col < 0 || ds.valueAt(row, col).toInt() != 909) return QColor();
        return QColor(0xC0, 0xDC, 0xC0);
    });
    connect(bGTU_, &QPushButton::clicked, this, &TfmWprFaktura::bGTUClick);
    connect(bJPK_, &QPushButton::clicked, this, &TfmWprFaktura::bJPKClick);
    // toggled is emitted also when code changes the box, not just on a user's click, so the
    // procedure marks follow the box in both cases.
    connect(cbSplit_, &QCheckBox::toggled, this, &TfmWprFaktura::cbSplitClick);
    connect(Button2_, &QPushButton::clicked, this, &TfmWprFaktura::Button2Click);
    connect(Button3_, &QPushButton::clicked, this, &TfmWprFaktura::Button3Click);
    connect(BitBtn13_, &QPushButton::clicked, this, &TfmWprFaktura::closeInstalments);
    connect(btnKonto_, &QPushButton::clicked, this, &TfmWprFaktura::btnKontoClick);
    connect(btnDekr5_, &QPushButton::clicked, this, &TfmWprFaktura::btnDekr5Click);
    connect(Button1_, &QPushButton::clicked, this, &TfmWprFaktura::Button1Click);
    // The right button on Button1 offers the two accounts of the 25 % lines, while the left button
    // runs the computation. The position arrives in the button's own coordinates, hence
    // mapToGlobal.
    connect(Button1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("konto dla 25% +"), this, &TfmWprFaktura::MenuItem2Click);
        menu.addAction(QStringLiteral("konto dla 25% -"), this, &TfmWprFaktura::kontodla251Click);
        menu.exec(Button1_->mapToGlobal(at));
    });
    connect(btnZaliczka_, &QPushButton::clicked, this, &TfmWprFaktura::btnZaliczkaClick);
    connect(edNrPk_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Usunięcie powiązania PK"), this,
                       &TfmWprFaktura::UsuniciepowizaniaPK2Click);
        menu.exec(edNrPk_->mapToGlobal(at));
    });

    // edDni_ is not in consumesEnter, so the key press goes on to the field after edDniEnter has
    // run.
    keys->onEnterKey[edDni_] = [this] { edDniEnter(); };
    // The instalment panel by keys: the date, the amount, Enter adds the
    // instalment and starts the next one; Escape closes the panel.
    keys->onEnterKey[eData_] = [this] { ekwota_->setFocus(); };
    keys->onEnterKey[ekwota_] = [this] {
        Button2Click();
        eData_->setFocus();
    };
    // Both fields get the same handler. The filter swallows Escape here, so the key closes the
    // panel and does not reach the window through these fields.
    keys->onEscape[eData_] = keys->onEscape[ekwota_] = [this] { closeInstalments(); };
    // These two handlers move the focus themselves. If Enter went on as well, the window's own
    // handling of the key could move it a second time.
    keys->consumesEnter = {eData_, ekwota_};
    keys->onF7[dbeNR_PZ_] = [this] { ChooseReceiptDocuments(); };
    keys->onF7[edNrPk_] = [this] { ChooseBookingOrders(); };
    // The profile is asked at each entry into the field, not once when the window is built.
    keys->onFocusIn[dbeNR_PZ_] = [this] { lbF7_->setVisible(core::OffersReceiptListHint()); };
    keys->onFocusOut[dbeNR_PZ_] = [this] { lbF7_->hide(); };
    keys->onFocusIn[edNrPk_] = [this] { lbF7Pk_->show(); };
    keys->onFocusOut[edNrPk_] = [this] { lbF7Pk_->hide(); };
    keys->onFocusIn[dbeNUMFAK_] = [this] { dbeNUMFAKEnter(); };
    keys->onFocusOut[cbxFV_] = [this] { cbxFVExit(); };
    keys->onFocusOut[edDataFaktury_] = [this] { edDataFakturyExit(); };
    keys->onFocusOut[edDataZakupu_] = [this] { edDataZakupuExit(); };
    keys->onFocusOut[edDataWplywu_] = [this] { edDataWplywuExit(); };
    keys->onFocusIn[edDataPOP_] = [this] { edDataPOPEnter(); };
    keys->onFocusOut[edDataPOP_] = [this] { edDataPOPExit(); };
    keys->onClick[statuVat_] = [this] { statuVatClick(); };
    keys->onClick[Memo1_->viewport()] = [this] { Memo1Click(); };
    // A field that has a handler in the maps must be named here too, or its handler does not run.
    // The one exception is the viewport of Memo1_, which got the filter above.
    for (QObject* o : std::initializer_list<QObject*>{edDni_, dbeNR_PZ_, edNrPk_, dbeNUMFAK_, cbxFV_,
                                                      edDataFaktury_, edDataZakupu_, edDataWplywu_,
                                                      edDataPOP_, statuVat_, eData_, ekwota_})
        o->installEventFilter(keys);
}

// The dates as they stand in the editors, not as stored in the model's header, so a date just
// typed counts at once. The values are matched by position: invoice, receipt, purchase, tax
// obligation.
entry::HeaderDates TfmWprFaktura::headerDates() const {
    return {edDataFaktury_->date(), edDataWplywu_->date(), edDataZakupu_->date(), edDataPOP_->date()};
}

// Fills the extras from the model and adapts them to the kind of register. GTU codes can be typed
// for sales only, the employee advance is offered for purchases only.
void TfmWprFaktura::showExtras() {
    const entry::InvoiceHeader& h = model_->header;
    eGTU_->setText(h.text(QStringLiteral("GTU")).trimmed());
    eJPK_->setText(h.text(QStringLiteral("PROC_JPK")).trimmed());
    eGTU_->setEnabled(!model_->purchase());
    if (model_->purchase()) bGTU_->setEnabled(false);
    btnZaliczka_->setVisible(model_->purchase());
    // The button for the class 5 decrees appears only when the global parameter
    // PolozenieRodzajuKosztu holds something other than blanks.
    btnDekr5_->setVisible(
        !core::ParamStore()
             .ReadString(QStringLiteral("PolozenieRodzajuKosztu"), QString(), core::ScopeGlobal)
             .trimmed()
             .isEmpty());
    lbInfoPzty_->setText(model_->receiptInfo);
    lbInfoPk_->setText(model_->bookingOrderDescription);
}

// The counterpart of showExtras for the two mark fields. Receipts and booking orders are not taken
// here, since their choice methods hand them on at the moment they are chosen.
void TfmWprFaktura::takeExtras() {
    entry::InvoiceHeader& h = model_->header;
    h.set(QStringLiteral("GTU"), eGTU_->text());
    h.set(QStringLiteral("PROC_JPK"), eJPK_->text());
}

// Empties the fields and the model's values behind them together. If only the fields were cleared,
// showExtras could bring back the old receipt and order texts, and the chosen receipts would carry
// over to the next invoice.
void TfmWprFaktura::clearMarksAfterSave() {
    eGTU_->clear();
    eJPK_->clear();
    edNrPk_->clear();
    lbInfoPzty_->clear();
    lbInfoPk_->clear();
    model_->ChosenReceiptDocuments.clear();
    model_->receiptInfo.clear();
    model_->bookingOrderDescription.clear();
    if (ledger::hasDmAutoKsiegowanie()) ledger::dmAutoKsiegowanie().CloseClass5Set();
}

void TfmWprFaktura::bGTUClick() {
    QString rodzaj;
    // The chosen code is added to what the field already holds, so several codes can be gathered
    // by repeated picks. A cancelled pick leaves the field as it was.
    if (pickCode(1, eGTU_->text(), QStringLiteral("Kody GTU"), rodzaj))
        eGTU_->setText(entry::AppendMarkCode(eGTU_->text(), entry::GtuCodeOf(rodzaj)));
}

void TfmWprFaktura::bJPKClick() {
    QString rodzaj;
    // The procedure marks have separate dictionaries: type 3 for purchases, type 2 for sales.
    if (pickCode(model_->purchase() ? 3 : 2, eJPK_->text(), QStringLiteral("Procedury JPK"), rodzaj))
        eJPK_->setText(entry::AppendMarkCode(eJPK_->text(), entry::ProcedureCodeOf(rodzaj)));
}

// The box is the source and the text follows: SplitMarks gets the present marks and the state of
// the box, and its answer replaces the whole field.
void TfmWprFaktura::cbSplitClick() {
    eJPK_->setText(entry::SplitMarks(eJPK_->text(), cbSplit_->isChecked()));
}

// Runs when the focus leaves the kind box, not at each change of its selection. ApplyKindMarks
// gets the kind and the present marks and answers with three things: the new marks, the correction
// kind for the model and whether the corrected-invoice group is needed.
void TfmWprFaktura::cbxFVExit() {
    const entry::KindMarks m = entry::ApplyKindMarks(cbxFV_->currentText(), eJPK_->text());
    eJPK_->setText(m.jpk);
    model_->InvoiceCorrectionKind = m.correctionKind;
    GroupBox1_->setVisible(m.showsCorrectedInvoice());
}

void TfmWprFaktura::Button2Click() {
    // Instalments are tied to the contractor code, the invoice number and the current package, so
    // the first two have to be filled in before one is added. An empty or unreadable code counts
    // as 0.
    entry::InvoiceInstalments rows{DBeKod_->text().trimmed().toInt(), dbeNUMFAK_->text().trimmed(),
                                   core::g().CurrentInvoicePackage};
    try {
        // An empty amount field is passed on as a default Money value. The date goes as it stands
        // in the editor.
        rows.Add(core::dmBazaFB().IBDatabaseZORV(), eData_->date(), ekwota_->value().value_or(core::Money()));
    } catch (const std::exception& e) {
        core::interaction().message(QStringLiteral("Rata nie została zapisana: ") +
                                    QString::fromUtf8(e.what()));
    }
    // Runs after a failure too, so the grid and the total show what is really stored.
    RefreshInstalments();
}

data::DataSet& TfmWprFaktura::instalments() {
    return instalments_->dataSet();
}

void TfmWprFaktura::Button3Click() {
    data::DataSet& shown = instalments_->dataSet();
    // Without an open list or a current row there is nothing to remove, and the question is not
    // asked.
    if (!shown.active() || shown.eof()) return;
    if (core::interaction().question(QStringLiteral("Usunąć ratę ?"), QStringLiteral("Potwierdzenie"),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    // The key of the current row is all that Remove gets, so contractor and number need not be
    // read here.
    const qint64 klucz = shown.value(QStringLiteral("KLUCZ")).toInt();
    try {
        entry::InvoiceInstalments::Remove(core::dmBazaFB().IBDatabaseZORV(), klucz);
    } catch (const std::exception& e) {
        core::interaction().message(QStringLiteral("Rata nie została usunięta: ") +
                                    QString::fromUtf8(e.what()));
    }
    RefreshInstalments();
}

// Shows the panel and reads the instalments of the invoice as typed now. The rows object is built
// anew from the fields on each call, so a changed contractor or number is taken into account.
void TfmWprFaktura::RefreshInstalments() {
    pRaty_->show();
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    entry::InvoiceInstalments rows{DBeKod_->text().trimmed().toInt(), dbeNUMFAK_->text().trimmed(),
                                   core::g().CurrentInvoicePackage};
    try {
        // Adopt comes first so that the total and the list are both read after it. The steps share
        // one try: if Adopt or Total fails, the message appears, the list is not reopened and the
        // panel stays visible.
        rows.Adopt(db);
        Label22_->setText(QStringLiteral("Razem: ") + rows.Total(db).toDecimal().toString());
        Label22_->show();
        instalments_->openOrThrow([&rows](data::DataSet& ds, fb::Database& listDb, fb::Transaction& tr) {
            rows.Open(ds, listDb, tr);
        });
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

// Used by the close button and by Escape. The panel is entered from the payment form, so the focus
// goes on as it does after that field.
void TfmWprFaktura::closeInstalments() {
    pRaty_->hide();
    focusAfterPaymentForm();
}

// Picks a code for one cost-type column of the current decree row: the pending edit is posted, the
// dictionary opened at the present code, and a chosen code written back and posted at once.
void TfmWprFaktura::ChooseCostType(int which) {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (rows.recNo() < 0) return;
    // A half-typed cell is posted first, so the value read below is the row's current one and the
    // later edit() starts from browse state.
    if (rows.state() != data::DataSet::State::Browse) rows.post();
    const QString column = entry::CostTypeColumn(which);
    const int row = rows.recNo();
    OwnList l([which](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        entry::OpenCostTypeCodes(ds, db, tr, which);
    });
    const fb::Value current = rows.value(column);
    // The key must have the type of the column: RO_KO2 is looked up as a number, the other two as
    // trimmed text. An empty cell skips the search and the list opens at its own first position.
    if (!current.toString().trimmed().isEmpty())
        l.ds.locate(column,
                    {which == 2 ? fb::Value(current.toInt()) : fb::Value(current.toString().trimmed())},
                    data::LocateOptions{.caseInsensitive = true});
    if (ui::PickRecord(l.ds, QStringLiteral("Twój wybór ?"))) {
        // The cursor is put back on the remembered row, since the rows may have been moved while
        // the list was open and the code would land in another row.
        rows.moveTo(row);
        rows.edit();
        const fb::Value chosen = l.ds.value(column);
        // RO_KO1 is stored trimmed and in capitals, so \" ab \" becomes \"AB\"; the other two
        // columns take the dictionary's value unchanged.
        rows.setValue(column, which == 1 ? fb::Value(chosen.toString().trimmed().toUpper()) : chosen);
        rows.post();
    }
    // RO_KO, RO_KO1 and RO_KO2 are grid columns 4, 5 and 6, so this sum depends on the grid's
    // column order. The focus returns to the cell after a cancelled pick as well.
    grid_->setSelectedIndex(which + 4);
    grid_->view()->setFocus();
}

void TfmWprFaktura::edDniEnter() {
    // Text that is not a number, or an empty field, gives 0 days.
    const int days = edDni_->text().trimmed().toInt();
    const QDate due = entry::AskDueDate(core::interaction(), model_->purchase(), cbxFV_->currentText(), days,
                                        headerDates());
    // An invalid date means no due date was settled and the one in the field stays. The focus
    // moves on to the payment form in both cases.
    if (due.isValid()) edTERM_ZAPL_->setDate(due);
    dbcboxFzapl_->setFocus();
}

// Derives the VAT month from the dates typed, the rule for purchases or sales and the active
// period. An empty answer leaves the month in the field untouched.
void TfmWprFaktura::SetVatRegisterMonth() {
    const bool purchase = model_->purchase();
    const QString month = entry::VatRegisterMonth(
        purchase, model_->HandlesPopDate, entry::VatMonthRule(purchase), headerDates(), core::ActivePeriod());
    if (!month.isEmpty()) edRokMcVat_->setText(month);
}

// Writes the derived date into edDataPOP_, which headerDates() reads in turn. Where both are
// wanted, this method therefore has to run before SetVatRegisterMonth.
void TfmWprFaktura::SetTaxObligationDate() {
    const bool purchase = model_->purchase();
    const QDate d = entry::TaxObligationDate(purchase, entry::VatMonthRule(purchase), headerDates());
    if (d.isValid()) edDataPOP_->setDate(d);
}

// On a correction the due date already recorded is kept; only a new invoice has it derived.
void TfmWprFaktura::edDataFakturyExit() {
    if (model_->IsNewInvoice) SetPaymentDueDate();
}

void TfmWprFaktura::edDataZakupuExit() {
    // When the tax date is handled separately the month waits for it: edDataPOPExit sets it then.
    // The due date follows for new invoices only, while the row filter is applied to corrections
    // too.
    if (model_->IsNewInvoice && !model_->HandlesPopDate) SetVatRegisterMonth();
    if (model_->IsNewInvoice) SetPaymentDueDate();
    ApplyRateRowFilter();
}

void TfmWprFaktura::edDataWplywuExit() {
    // On a correction the tax date is recomputed only if the installation profile asks for it. It
    // comes before the month, which is derived from dates that include this one.
    if (model_->IsNewInvoice || core::RecomputesTaxDateOnCorrection()) SetTaxObligationDate();
    if (!model_->purchase() && model_->IsNewInvoice) SetVatRegisterMonth();
    if (model_->IsNewInvoice) SetPaymentDueDate();
    if (!model_->purchase()) ApplyRateRowFilter();
}

// Entering the field proposes the tax date of a new invoice. For sales the month follows at once,
// for purchases it is set on leaving the field.
void TfmWprFaktura::edDataPOPEnter() {
    if (model_->IsNewInvoice && model_->HandlesPopDate) {
        SetTaxObligationDate();
        if (!model_->purchase()) SetVatRegisterMonth();
    }
    // Stored for corrections as well, and after the proposal above, so the header gets the date
    // now visible in the field.
    model_->header.set(QStringLiteral("DATA_POP"), edDataPOP_->date());
}

void TfmWprFaktura::edDataPOPExit() {
    if (model_->IsNewInvoice && model_->HandlesPopDate) SetVatRegisterMonth();
}

void TfmWprFaktura::ApplyRateRowFilter() {
    // Which rates apply is judged by the purchase date for purchases and by the date in
    // edDataWplywu_ for sales. That is why edDataWplywuExit calls this only for sales.
    entry::ApplyRateRowFilter(*model_, model_->purchase() ? edDataZakupu_->date() : edDataWplywu_->date());
}

void TfmWprFaktura::statuVatClick() {
    // Contractor code 0 or a missing NIP leaves nothing to ask about, and the status shown stays.
    if (DBeKod_->text().trimmed() == u"0" || lbNip_->text().trimmed().isEmpty()) return;
    try {
        statuVat_->setText(taxid::CallNipService(lbNip_->text().trimmed(), QStringLiteral("iCZYNNY")));
    } catch (const std::exception& e) {
        // The reason of a failed query appears in the status field itself, in place of an answer.
        statuVat_->setText(QString::fromUtf8(e.what()));
    }
}

// Chooses a bank account for the contractor, either from the list of accounts or by way of the
// payee window, and puts it into the account box.
void TfmWprFaktura::btnKontoClick() {
    core::Globals& g = core::g();
    const int code = DBeKod_->text().trimmed().toInt();
    g.ChosenContractorCode = code;
    // The second button is offered only if the payee window is registered and the transfers module
    // exists, since that path uses both.
    const bool payeeDialog =
        core::MenuWindow(QStringLiteral("TfmPrzelNK")) != nullptr && transfers::hasDmPrzelewy();
    QStringList buttons = {QStringLiteral("&1 Wybór konta")};
    if (payeeDialog) buttons << QStringLiteral("&2 Edycja tabeli kont bankowych");
    const int answer = core::interaction().choice(QStringLiteral("Twój wybór ? "),
                                                  QStringLiteral("Co wybierasz  ?"), buttons, -1);
    QString account;
    // Answers count from 0: 0 is the list of accounts, 1 the payee window. Any other answer, a
    // dismissed question included, leaves without a change.
    if (answer == 1 && payeeDialog) {
        transfers::dmPrzelewy().OpenBeneficiary(code);
        g.PickListQuery = QStringLiteral("1BENEF");
        core::OpenMenuWindow(QStringLiteral("TfmPrzelNK"),
                             {code, QStringLiteral("Edycja danych kontrahenta")});
        // PickListQuery carries the answer back. It went in as the six characters 1BENEF, so a
        // length of 26 shows it has been replaced by an account; with any other length the list of
        // accounts is asked instead.
        if (g.PickListQuery.size() == 26)
            account = g.PickListQuery;
        else
            masterdata::ChooseContractorBankAccount(code, account);
        g.PickListQuery.clear();
    } else if (answer == 0) {
        masterdata::ChooseContractorBankAccount(code, account);
    } else {
        return;
    }
    // An empty account means none was chosen, and the box keeps its present one.
    if (!account.isEmpty()) cbKonta_->setCurrentText(account);
}

void TfmWprFaktura::ChooseReceiptDocuments() {
    // The contractor accepted by the model comes first, the code typed in the field is the
    // fallback. With neither there are no receipts to offer.
    int kod = model_->InvoiceContractorCode;
    if (kod == 0) kod = DBeKod_->text().trimmed().toInt();
    if (kod == 0) return;
    OwnList l([kod](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        entry::OpenReceiptChoices(ds, db, tr, kod);
    });
    // The earlier choice is dropped before the list opens. ChosenValues is shared by the choice
    // lists, so leftovers from another one would otherwise be read as receipts of this invoice.
    model_->ChosenReceiptDocuments.clear();
    core::dmBazaFB().ChosenValues.clear();
    if (!ui::ChooseManyUnder(l.ds, QString(), QStringLiteral("NR_PACZKI"), QStringLiteral("QUERYLISTA")))
        return;
    QList<int> packages;
    for (const QString& v : core::dmBazaFB().ChosenValues)
        packages << v.trimmed().toInt();
    // The packages are handed to the model, and the number field and the info label are then
    // filled from it rather than from the list.
    entry::TakeReceipts(*model_, core::dmBazaFB().IBDatabaseZORV(), packages, core::interaction());
    dbeNR_PZ_->setText(model_->header.text(QStringLiteral("NR_PZ")));
    lbInfoPzty_->setText(model_->receiptInfo);
    grid_->view()->setFocus();
}

void TfmWprFaktura::ChooseBookingOrders() {
    core::Globals& g = core::g();
    // Choosing the register of the booking orders must not change the register the invoice is
    // being entered in, so the active one is remembered and restored whatever the answer.
    const QString active = g.ActiveRegister;
    const int reg = ui::ChooseRegister(QStringLiteral("D"));
    g.ActiveRegister = active;
    model_->bookingOrderDescription.clear();
    lbInfoPk_->clear();
    // A result of 0 or less means no register was chosen.
    if (reg <= 0) return;
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    try {
        // The numbers already linked are handed to the choice list. Whether the invoice is new,
        // its package and the text of the field all go into finding them.
        const QStringList linked = entry::LinkedBookingOrderNumbers(db, model_->IsNewInvoice,
                                                                    g.CurrentInvoicePackage, edNrPk_->text());
        const int kod = DBeKod_->text().trimmed().toInt();
        OwnList l([&](data::DataSet& ds, fb::Database& listDb, fb::Transaction& tr) {
            entry::OpenBookingOrderChoices(ds, listDb, tr, reg, kod, linked);
        });
        core::dmBazaFB().ChosenValues.clear();
        if (!ui::ChooseManyUnder(l.ds, QString(), QStringLiteral("NR_DOWODU"),
                                 QStringLiteral("QUERYLISTADOWOLNA")))
            return;
        const QStringList chosen = core::dmBazaFB().ChosenValues;
        QList<entry::BookingOrder> orders;
        // The picker returns numbers only, so the list is walked once more to add the date and
        // ROKMC of each chosen order. With A1 and A3 chosen from A1, A2, A3, two orders are
        // collected, in the order of the list.
        for (l.ds.first(); !l.ds.eof(); l.ds.next()) {
            const QString number = l.ds.value(QStringLiteral("NR_DOWODU")).toString().trimmed();
            if (chosen.contains(number))
                orders.append({l.ds.value(QStringLiteral("DATA")).toDate(), number,
                               l.ds.value(QStringLiteral("ROKMC")).toString()});
        }
        QString description;
        // One call stores the choice under the session number, returns the text for the field and
        // fills description, which then goes to both the model and the label.
        edNrPk_->setText(entry::StoreBookingOrderChoice(db, g.SessionNumber, reg, orders, description));
        model_->bookingOrderDescription = description;
        lbInfoPk_->setText(description);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

void TfmWprFaktura::UsuniciepowizaniaPK2Click() {
    // If the removal does not go through, the number and the description stay, as the links do.
    if (!entry::RemoveBookingOrderLinks(core::dmZapis(), core::g().CurrentInvoicePackage)) return;
    edNrPk_->clear();
    model_->bookingOrderDescription.clear();
    lbInfoPk_->clear();
}

// For a shop contractor, entering the invoice number offers the till numbers. The profile is asked
// first, so installations without the shop flag make no query here.
void TfmWprFaktura::dbeNUMFAKEnter() {
    if (!core::UsesShopContractorFlag()) return;
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    const int kod = model_->InvoiceContractorCode;
    if (!entry::IsShopContractor(db, kod)) return;
    OwnList l([kod](data::DataSet& ds, fb::Database& listDb, fb::Transaction& tr) {
        entry::OpenTillNumbers(ds, listDb, tr, kod);
    });
    // Starts the list at the number already in the field, if it is there.
    l.ds.locate(QStringLiteral("NUMFAK"), {dbeNUMFAK_->text().trimmed()},
                data::LocateOptions{.caseInsensitive = true});
    // No rows, or a current row with KOD 0, means there is no till number to offer, and the field
    // is left for typing.
    if (l.ds.isEmpty() || l.ds.value(QStringLiteral("KOD")).toInt() == 0) return;
    if (ui::PickRecord(l.ds, QStringLiteral("Jaki numer kasy wybierasz ?")))
        dbeNUMFAK_->setText(l.ds.value(QStringLiteral("NUMFAK")).toString().trimmed());
}

void TfmWprFaktura::btnDekr5Click() {
    if (!ledger::hasDmAutoKsiegowanie()) return;
    // The distribution works directly on the decree rows shown in the grid, with the posting
    // module as its other source. Without that module the button does nothing.
    entry::Team5Distribution team(ledger::dmAutoKsiegowanie(), core::dmFBDane().TblRzVat());
    team.Run();
    grid_->view()->setFocus();
}

void TfmWprFaktura::Button1Click() {
    Memo1_->show();
    // Works on the decree rows and the model's computed values together. The box beside the button
    // chooses the variant with the VAT halves only.
    entry::SplitCarCostVat(core::dmFBDane().TblRzVat(), model_->decree.values, tylkoVAT_->isChecked());
    grid_->view()->setFocus();
}

void TfmWprFaktura::MenuItem2Click() {
    // true stands for the 25 % plus line, false in the method below for the minus line. Each
    // account is kept in the model, apart from the other.
    entry::EditCar25Account(core::interaction(), true, model_->Account25Plus);
}

void TfmWprFaktura::kontodla251Click() {
    entry::EditCar25Account(core::interaction(), false, model_->Account25Minus);
}

void TfmWprFaktura::Memo1Click() {
    Memo1_->hide();
}

// Picks an employee and applies the advance to the decree rows, with the account derived from the
// employee's code.
void TfmWprFaktura::btnZaliczkaClick() {
    core::Globals& g = core::g();
    OwnList l(
        [](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) { entry::OpenEmployees(ds, db, tr); });
    // The same save and restore as in pickCode. It ends before the check for a cancel, so the
    // early return leaves the global as it was found.
    const QString kept = g.PickListQuery;
    g.PickListQuery = QStringLiteral("PRAC");
    const bool chosen = ui::PickRecord(l.ds, QStringLiteral("Wybór pracownika"));
    g.PickListQuery = kept;
    if (!chosen) return;
    const int kod = static_cast<int>(l.ds.value(QStringLiteral("KOD")).toInt());
    entry::ApplyEmployeeAdvance(core::dmFBDane().TblRzVat(), entry::EmployeeAdvanceAccount(kod));
    grid_->view()->setFocus();
}

} // namespace registers
