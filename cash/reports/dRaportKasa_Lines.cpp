// Line maintenance of the reports window: deleting and cancelling a line
// with the undoing of the invoice payment it recorded, additional decrees,
// adding a further invoice to a line, the colours of the lines and the
// compensation notice.

#include "cash/reports/dRaportKasa.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "cash/printouts/CompensationNotice.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QMap>
#include <functional>

namespace cash {

namespace {

// Deletes, cancels and extends the lines of a cash report, and decides their colours and the
// compensation notice. A change of the ledger passes the checks on the shown line, opens the row
// in the shared editor, and then runs as one save in which the row is opened again, the linked
// payment and the balances are adjusted, and the row is written. Afterwards the lines are read
// again and the position is restored. The editor's dataset and its transaction are shared by these
// steps, so each early way out must close both. Adding an invoice writes nothing here: it only
// sets the shared entry state and opens the line entry.
QString textDRaportKasaLines(const char* s) {
    return QString::fromUtf8(s);
}

const QString kColourParam = QStringLiteral("RAPKAS_KOLORKOD0");

// Makes a change of the ledger rows in the editor's transaction and commits it; a month closed meanwhile
// or the server's refusal rolls the change back and is shown. True when the change was committed.
// A change of one ledger row of the report as one save over the data
// module's transaction: the row editor is opened again in each attempt.
bool commitLedgerChange(core::TdmFBDane& dane, core::TdmBazaFB& dm, const QString& period,
                        const std::function<void()>& reopen, const std::function<void(core::Save&)>& change) {
    core::SaveOptions options;
    // A month closed by another workstation since the window's own check.
    options.periods = {period};
    options.dm = &dm;
    options.balances = &dane.LedgerBalances();
    // The report's totals in memory follow the row as it changes: such a
    // change fails at once instead of repeating.
    options.failAtOnce = true;
    options.report = [](const std::exception& e) { core::interaction().message(core::SaveFailureText(e)); };
    core::Save save(dm.IBDatabaseZORV(), dane.IBTRFK(), options);
    // The row is opened within the run because OpenLedgerRowEditor then finds the save working on
    // its transaction and leaves that transaction alone. Outside a save it would commit and start
    // a new one, splitting the change.
    return save.run([&] {
        reopen();
        change(save);
    });
}

bool isT(const fb::Value& v) {
    return v.toString().trimmed() == QStringLiteral("T");
}

} // namespace

// The notice is printed through a replaceable function: the reference returned is to one static
// object, so assigning to it changes the printing for every instance of the module.
std::function<void(TdmRaportKasa&, int)>& TdmRaportKasa::PrintCompensationNotice() {
    static std::function<void(TdmRaportKasa&, int)> hook = [](TdmRaportKasa& m, int contractor) {
        m.PrintCompensationNoticeOf(contractor);
    };
    return hook;
}

// True only when the cursor stands on a real line. The methods below ask this before reading
// fields of Lines(), since an empty report has no row to read.
bool TdmRaportKasa::onLine() const {
    return !EmptyReport && Lines().active() && Lines().recNo() >= 0 && !Lines().eof();
}

// ---- deleting and cancelling ----

bool TdmRaportKasa::DeleteLine() {
    if (core::ReportCashEntryLock()) return false;
    if (RefuseOpeningBalanceReport()) return false;
    return DeleteOrCancelLine(1);
}

bool TdmRaportKasa::CancelLine() {
    if (core::IsCashEntryLocked()) {
        core::interaction().message(textDRaportKasaLines("Miesiąc jest już zamknięty "));
        return false;
    }
    // Any pending addition of an invoice to a line is dropped, so that a later entry does not
    // attach itself to the line being cancelled.
    ExtendedLine = 0;
    core::g().AddToLineNumber = 0;
    return DeleteOrCancelLine(2);
}

// Takes back the payment that the ledger row recorded in ZAPLATY. It reads the row open in the
// editor and works in the editor's transaction, so it must run before the row is changed or
// removed, and it is undone together with the rest if the save fails.
void TdmRaportKasa::undoLinePayment() {
    data::DataSet& fk = dane_.IBtblFk();
    const qint64 contractor = fk.value(QStringLiteral("KOD")).toInt();
    const qint64 kind = fk.value(QStringLiteral("WSK")).toInt();
    // Rows without a contractor settle no invoice, and of the row kinds only 0 and 3 are handled
    // here.
    if (contractor == 0 || (kind != 0 && kind != 3)) return;
    const fb::Value paid = fk.value(QStringLiteral("DATA_ZAPL"));
    // A payment date that is null, invalid or the zero date counts as not given, and the date of
    // the line itself is then used to find the payment.
    const QDate paymentDate = paid.isNull() || paid.toDate() == core::ZeroDate() || !paid.toDate().isValid()
                                  ? fk.value(QStringLiteral("DATA")).toDate()
                                  : paid.toDate();
    const qint64 package = fk.value(QStringLiteral("NR_PACZKI2")).toInt();
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction& tr = dane_.IBTRFK();
    // The invoice is matched by number, contractor and ROBR, and the row's invoice date may equal
    // any one of three date columns. Payment date and register number narrow the match to what
    // this register recorded.
    QString sql = QStringLiteral(
        "Select KOD,KLUCZ,NUMFAK,WARTOSC from ZAPLATY WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND ROBR=:ROBR AND "
        "(DATA_FAKTURY=:D1 OR DATA_WPLYWU=:D1 OR DATA_DWP=:D1) AND DATA_ZAPL=:DZAPL and NR_KASY=:nKasa");
    // The package number narrows the search only when the row has one, and the parameter is set
    // under the same condition so that text and parameters agree.
    if (package != 0) sql += QStringLiteral(" AND NR_PACZKI2=:NR_PACZKI2");
    struct Settlement {
        qint64 key;
        bool ownRow;
    };
    QList<Settlement> found;
    fb::Query q(db, tr);
    q.setSql(sql);
    q.setParam(QStringLiteral("NUMFAK"), fk.value(QStringLiteral("NUMFAK")).toString());
    q.setParam(QStringLiteral("KOD"), contractor);
    q.setParam(QStringLiteral("ROBR"), fk.value(QStringLiteral("ROBR")).toInt());
    q.setParam(QStringLiteral("D1"), fk.value(QStringLiteral("DATA_FAKTURY")).toDate());
    q.setParam(QStringLiteral("DZAPL"), paymentDate);
    q.setParam(QStringLiteral("nKasa"), register_);
    if (package != 0) q.setParam(QStringLiteral("NR_PACZKI2"), package);
    // The keys are collected and the query closed before anything is written, because the updates
    // change DATA_ZAPL, which the query itself selects on.
    for (q.open(); !q.eof(); q.next())
        found.append({q.field(1).toInt(), !q.field(3).toMoney().isZero()});
    q.close();
    for (const Settlement& s : found) {
        // A row with its own value in WARTOSC is the invoice and must stay, so only its payment
        // fields are cleared. A row with zero value carries nothing but the payment and is
        // deleted. An invoice of 500 thus becomes unpaid again, while a separate part payment of
        // 200 disappears.
        if (s.ownRow)
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0,DATA_ZAPL=:xData0,ZAPLATA_WALUTA=0,"
                               "KURS_ZAPLATA=0,ROZNICA_KURS=0,DOW_Zapl=:xDow,WCZYTANO=3 WHERE KLUCZ=:KLUCZ"),
                {{QStringLiteral("xData0"), core::ZeroDate()},
                 {QStringLiteral("xDow"), QString()},
                 {QStringLiteral("KLUCZ"), s.key}});
        else
            fb::execute(db, tr, QStringLiteral("DELETE FROM ZAPLATY  WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("KLUCZ"), s.key}});
    }
}

// Mode 2 cancels, leaving the row in the report with zero amounts; any other mode deletes it. The
// refusals come first, then the question, then one save. False means that nothing was changed.
bool TdmRaportKasa::DeleteOrCancelLine(int mode) {
    const bool cancel = mode == 2;
    if (!core::UserRightGranted(cancel ? QStringLiteral("P_111") : QStringLiteral("P_101"))) {
        core::interaction().message(cancel ? textDRaportKasaLines("Brak uprawnień do anulowania")
                                           : textDRaportKasaLines("Brak uprawnień do kasowania"));
        return false;
    }
    if (!onLine()) return false;
    if (core::PostedEntryWarning(Lines().value(QStringLiteral("KSIEGOWANE")).toString().trimmed()))
        return false;
    if (isT(Lines().value(QStringLiteral("KG")))) {
        core::interaction().message(textDRaportKasaLines("Pozycja zatwierdzona.Nie można poprawiać ! "));
        return false;
    }
    const qint64 key = Lines().value(QStringLiteral("KLUCZ")).toInt();
    fb::Transaction& tr = dane_.IBTRFK();
    data::DataSet& fk = dane_.IBtblFk();
    OpenLedgerRowEditor(key);
    // Opening the editor outside a save has started a transaction, so every refusal from here on
    // must close the row and end that transaction.
    auto leave = [&] {
        fk.close();
        tr.end();
        return false;
    };
    if (fk.isEmpty()) return leave();
    const QString mark = fk.value(QStringLiteral("KG")).toString().trimmed();
    if (core::UsesBranchCashDesks() && mark == QStringLiteral("B")) {
        core::interaction().message(
            textDRaportKasaLines("Ta operacja powstała w kasie oddziału.Tam należy poprawiać ! "));
        return leave();
    }
    if (core::UsesCurrencyCashDesk() && mark == QStringLiteral("T")) {
        core::interaction().message(
            textDRaportKasaLines("Ta operacja powstała w kasie walutowej.Tam należy poprawiać ! "));
        return leave();
    }
    if (core::interaction().question(cancel ? textDRaportKasaLines("Anulować tę pozycję w raporcie ? ")
                                            : textDRaportKasaLines("Skasować ten rekord: "),
                                     QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return leave();

    Changed = true;
    // Kind and line number are kept now, because the row is no longer there to be read after a
    // deletion, yet both are needed for the repair below.
    const qint64 kind = fk.value(QStringLiteral("WSK")).toInt();
    const int line = static_cast<int>(fk.value(QStringLiteral("LP_REJ")).toInt());
    const QString period = core::ActivePeriod();
    Lines().disableControls();
    // The row is read anew inside the save, so the amounts taken back are those in the ledger at
    // that time and not those seen before the question was answered.
    const auto reopen = [&] {
        OpenLedgerRowEditor(key);
        // Taken away by another workstation meanwhile: nothing more to change.
        if (fk.isEmpty()) throw core::SaveAbandoned();
    };
    const bool done = commitLedgerChange(dane_, dm_, period, reopen, [&](core::Save& save) {
        undoLinePayment();
        // Kind 5 counts in the report's totals but not in the account's month balance; kind 3 is
        // the opposite, and kind 0 counts in both. A kind 0 row with credit 200 therefore takes
        // 200 from the account's credit here and 200 from the report's receipts below.
        if (kind != 5)
            save.addToMonthBalance(core::GetActiveYear(), period, 1,
                                   fk.value(QStringLiteral("KONTO")).toString(),
                                   -fk.value(QStringLiteral("KWOTA_WN")).toMoney(),
                                   -fk.value(QStringLiteral("KWOTA_MA")).toMoney());
        // This reads the amounts from the editor row, so it must stand before the cancelling sets
        // them to zero; afterwards there would be nothing to subtract.
        AdjustReportTotals(-1);
        if (cancel) {
            fk.edit();
            fk.setValue(QStringLiteral("KWOTA_WN"), core::Money());
            fk.setValue(QStringLiteral("KWOTA_MA"), core::Money());
            fk.setValue(QStringLiteral("TYP_FK"), QStringLiteral("0"));
            fk.setValue(QStringLiteral("TRESC"), QStringLiteral("ANULOWANO"));
            fk.setValue(QStringLiteral("WCZYTANO"), 0);
            fk.setValue(QStringLiteral("KTO_AKT"), core::g().UserLogin.left(12));
            if (core::UsesForeignCurrencies()) fk.setValue(QStringLiteral("KWOTA_WALUTA"), core::Money());
            fk.post();
        } else {
            fk.remove();
        }
    });
    fk.close();
    Lines().enableControls();
    if (!done) {
        // The totals kept in the list follow the database again.
        LoadReportList(true);
        return false;
    }

    // A deleted line cannot be returned to, so the key of the following one is remembered instead.
    // A cancelled line still exists and keeps the position. Past the end the key is 0, and the
    // last line is chosen after the reload.
    if (!cancel) Lines().next();
    const qint64 back = Lines().eof() ? 0 : Lines().value(QStringLiteral("KLUCZ")).toInt();
    OpenReportLines();
    // Kinds 3 and 5 share a line number with other rows, so the rest of that line is put in order
    // once one of them has changed.
    if (kind == 3 || kind == 5) RepairSeveralInvoicesLine(line);
    if (back == 0 || !Lines().locate(QStringLiteral("KLUCZ"), {fb::Value(back)})) Lines().last();
    return true;
}

// ---- additional decrees ----

bool TdmRaportKasa::StartAdditionalDecree() {
    if (core::IsCashEntryLocked()) {
        core::interaction().message(textDRaportKasaLines("Miesiąc jest już zamknięty "));
        return false;
    }
    if (!onLine()) return false;
    if (isT(Lines().value(QStringLiteral("KG")))) {
        core::interaction().message(textDRaportKasaLines("Pozycja zatwierdzona.Nie można poprawiać ! "));
        return false;
    }
    return true;
}

// Books an extra entry beside the current line by copying its ledger row and replacing account,
// amounts and kind. The original row is not altered. It gives false when there is no line, the row
// has vanished, or the save fails.
bool TdmRaportKasa::SaveAdditionalDecree(const QString& account, core::Money debit, core::Money credit,
                                         const QString& invoice) {
    if (!onLine()) return false;
    const qint64 key = Lines().value(QStringLiteral("KLUCZ")).toInt();
    fb::Transaction& tr = dane_.IBTRFK();
    data::DataSet& fk = dane_.IBtblFk();
    OpenLedgerRowEditor(key);
    if (fk.isEmpty()) {
        fk.close();
        tr.end();
        return false;
    }
    const QString period = core::ActivePeriod();
    const auto reopen = [&] {
        OpenLedgerRowEditor(key);
        if (fk.isEmpty()) throw core::SaveAbandoned();
    };
    const bool done = commitLedgerChange(dane_, dm_, period, reopen, [&](core::Save& save) {
        // The values are copied out before append, which moves the editor to a new empty row.
        // KLUCZ is left out because the insert trigger gives the new row its own key.
        QMap<QString, fb::Value> copy;
        for (int i = 0; i < fk.fieldCount(); ++i)
            if (fk.field(i).name.compare(QStringLiteral("KLUCZ"), Qt::CaseInsensitive) != 0)
                copy.insert(fk.field(i).name, fk.value(i));
        fk.append();
        for (auto it = copy.cbegin(); it != copy.cend(); ++it)
            fk.setValue(it.key(), it.value());
        // Kind 1 sets the entry apart from the line it was copied from: LineTextColour paints it
        // purple, and AdjustReportTotals ignores such a row, so the cash totals stay as they were.
        fk.setValue(QStringLiteral("WSK"), 1);
        fk.setValue(QStringLiteral("KONTO"), account);
        // A blank invoice number keeps the one copied from the original row.
        if (!invoice.trimmed().isEmpty()) fk.setValue(QStringLiteral("NUMFAK"), invoice);
        fk.setValue(QStringLiteral("KWOTA_WN"), debit);
        fk.setValue(QStringLiteral("KWOTA_MA"), credit);
        if (core::UsesExtraCostTypes()) {
            // The cost-type fields of the panel stay hidden and empty.
            fk.setValue(QStringLiteral("RO_KO"), QString());
            fk.setValue(QStringLiteral("RO_KO1"), QString());
        }
        fk.post();
        // The report totals do not change, but the account's month balance must take the new
        // amounts in the same save as the row.
        save.addToMonthBalance(core::GetActiveYear(), period, 1, account, debit, credit);
    });
    fk.close();
    if (!done) return false;
    OpenReportLines();
    // The cursor goes back to the original line, not to the new entry.
    Lines().locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
    return true;
}

// ---- a further invoice in the current line ----

void TdmRaportKasa::AddInvoiceToLine() {
    // Cleared before the checks, so that a refused call does not leave the contractor of an
    // earlier one behind.
    core::g().ChosenContractorCode = 0;
    if (core::ReportCashEntryLock()) return;
    if (!onLine()) return;
    if (isT(Lines().value(QStringLiteral("KG")))) {
        core::interaction().message(textDRaportKasaLines("Raport zatwierdzony.Nie można poprawiać ! "));
        return;
    }
    Changed = true;
    // No correction may remain pending: the entry is to add a new row under the existing line
    // number, with contractor and document number taken from the current line.
    CorrectedLine = 0;
    core::g().EditedLineKey = 0;
    const int line = static_cast<int>(Lines().value(QStringLiteral("LP_REJ")).toInt());
    core::g().AddToLineNumber = line;
    core::g().ChosenContractorCode = static_cast<int>(Lines().value(QStringLiteral("KOD")).toInt());
    core::g().AddToLineDocNumber = Lines().value(QStringLiteral("NR_DOK")).toString();
    ExtendedLine = line;
    ShowReportLineEntry()(1);
}

// ---- look of the lines and the notice ----

QColor TdmRaportKasa::LineTextColour(const data::DataSet& lines, int row) const {
    // The chosen colour applies only to kind 0 lines without a contractor, and a code of 0
    // switches it off. An invalid QColor means that the line has no colour of its own.
    const qint64 kind = lines.valueAt(row, lines.fieldIndex(QStringLiteral("WSK"))).toInt();
    const qint64 contractor = lines.valueAt(row, lines.fieldIndex(QStringLiteral("KOD"))).toInt();
    if (ColourCode != 0 && kind == 0 && contractor == 0) return core::ColorFromCode(ColourCode);
    if (kind == 1) return QColor(0x80, 0x00, 0x80);
    return QColor();
}

// Offered on just those lines that the chosen colour can affect, by the same test as in
// LineTextColour.
bool TdmRaportKasa::ColourMenuOffered() const {
    return onLine() && Lines().value(QStringLiteral("WSK")).toInt() == 0 &&
           Lines().value(QStringLiteral("KOD")).toInt() == 0;
}

bool TdmRaportKasa::AskLineColour() {
    qint64 code = ColourCode;
    if (!core::AskInteger(textDRaportKasaLines("Jaki kolor"), textDRaportKasaLines("Jaki kolor"), code))
        return false;
    ColourCode = static_cast<int>(code);
    // Stored with global scope, so the choice is not tied to this window. Leaving the question
    // without an answer changes neither the field nor the parameter.
    core::ParamStore().WriteValue(kColourParam, code, core::KindInteger, core::ScopeGlobal);
    return true;
}

bool TdmRaportKasa::NotificationOffered() const {
    // The register is recognised by its name, which must contain KOMPENS in capitals, as the
    // comparison is case-sensitive.
    return core::UsesCompensationNotices() &&
           core::RegisterName(register_).contains(QStringLiteral("KOMPENS"));
}

bool TdmRaportKasa::PrintNotice() {
    if (!onLine()) return false;
    const int contractor = static_cast<int>(Lines().value(QStringLiteral("KOD")).toInt());
    if (contractor == 0) return false;
    // The hook returns no result, so true means that printing was requested for a line with a
    // contractor, not that a notice came out.
    PrintCompensationNotice()(*this, contractor);
    return true;
}

bool TdmRaportKasa::PrintCompensationNoticeOf(int contractor) {
    // The request takes the report's number and date from the module's current state, so the
    // report concerned must still be the selected one when this is called.
    NoticeRequest r;
    r.year = year();
    r.period = core::ActivePeriod();
    r.registerNo = register_;
    r.registerAccount = account();
    r.reportNumber = ReportNumber;
    r.reportDate = ReportDate;
    r.contractor = contractor;
    return cash::PrintCompensationNotice(dm_, r);
}

} // namespace cash
