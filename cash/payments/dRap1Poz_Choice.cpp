// The choice of the invoice a report line pays: the search by number, the
// contractor's list, the checks a choice passes and the amounts, text and
// account proposed from it; and the field logic around it (the contractor,
// the currency amounts and the rate difference).

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "cash/lines/dRap1Poz.h"
#include "cash/reports/dRaportKasa.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"

namespace cash {

namespace {

// Decodes the literal at run time, so the Polish messages passed here must be stored as UTF-8
// bytes in the source.
QString textDRap1PozChoice(const char* s) {
    return QString::fromUtf8(s);
}

// A read-only query dataset over the main connection.
struct ReadRows {
    // Each ReadRows carries its own read-only transaction, so a helper can open one locally and
    // let the end of the scope dispose of both.
    explicit ReadRows(fb::Database& db) : tr(db, fb::ReadOnlyOptions()) { rows.setDatabase(&db, &tr); }
    // The transaction outlives the rows read in it.
    fb::Transaction tr;
    // Declaration order matters: members are destroyed in reverse, so rows goes before tr.
    // Swapping the two would end the transaction under a dataset still bound to it.
    data::DataSet rows;
};

// Places the cursor on an invoice number before a list is shown. The callers ignore the result: on
// a miss the dialog still opens, just without that row picked out.
bool locateNumber(data::DataSet& ds, const QString& number) {
    data::LocateOptions o;
    o.caseInsensitive = true;
    return ds.locate(QStringLiteral("NUMFAK"), {number}, o);
}

} // namespace

// Fills the dataset on the first call and hands back the same rows while it stays active. Closing
// it is what makes the next call read DOK_KASY again.
data::DataSet& TdmRap1Poz::SymbolRows() {
    if (!symbolRows_) symbolRows_ = std::make_unique<data::DataSet>();
    if (!symbolRows_->active()) {
        // The query dataset dies with this block, so the rows are loaded over into the member that
        // the caller gets by reference.
        ReadRows r(dm_.IBDatabaseZORV());
        r.rows.setSql(QStringLiteral("SELECT SYMBOL, STRONA, OPIS FROM DOK_KASY ORDER BY SYMBOL"));
        symbolRows_->loadFrom(r.rows);
        r.rows.close();
    }
    return *symbolRows_;
}

// Unlike SymbolRows this queries on each call, because the rows depend on the line's current
// currency symbol. The returned reference is to one shared dataset, so a later call replaces the
// rows an earlier caller is looking at. The newest rate comes first.
data::DataSet& TdmRap1Poz::RateRows() {
    if (!rateRows_) rateRows_ = std::make_unique<data::DataSet>();
    rateRows_->close();
    ReadRows r(dm_.IBDatabaseZORV());
    r.rows.setSql(QStringLiteral("SELECT * FROM KURSY WHERE SYM_WAL=:SYM_WAL ORDER BY DATA DESC"));
    r.rows.setParam(QStringLiteral("SYM_WAL"), F.currencySymbol);
    rateRows_->loadFrom(r.rows);
    r.rows.close();
    return *rateRows_;
}

// Gives an empty string when the symbol is unknown or its side is null. Callers read empty as "no
// restriction on the side", not as an error.
QString TdmRap1Poz::SymbolSide() {
    const auto row = fb::readRow(dm_.IBDatabaseZORV(),
                                 QStringLiteral("SELECT STRONA FROM DOK_KASY WHERE UPPER(SYMBOL)=UPPER(:S)"),
                                 {{QStringLiteral("S"), F.symbol.trimmed()}});
    return row && !row->at(0).isNull() ? row->at(0).toString().trimmed() : QString();
}

// A missing row, a null or a value other than T all mean no. InvoiceNumberEnter then skips the
// invoice search and moves straight to the text.
bool TdmRap1Poz::SymbolNamesContractor() {
    const auto row = fb::readRow(
        dm_.IBDatabaseZORV(), QStringLiteral("SELECT CZY_KONTR FROM DOK_KASY WHERE UPPER(SYMBOL)=UPPER(:S)"),
        {{QStringLiteral("S"), F.symbol.trimmed()}});
    return row && !row->at(0).isNull() && row->at(0).toString().trimmed() == u"T";
}

namespace {

// Returns 0, used throughout as "no contractor code", when the field is empty or starts with
// something other than a digit, as a typed name does. Only the first character is tested before
// the conversion.
int contractorOf(const QString& field) {
    const QString t = field.trimmed();
    if (t.isEmpty() || !t.at(0).isDigit()) return 0;
    return static_cast<int>(core::StrToIntSafe(t));
}

// An unknown code or a null name gives an empty string, so ContractorName may end up empty after a
// choice.
QString contractorName(fb::Database& db, int code) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT NAZWA FROM KARTOD WHERE KOD=:KOD"),
                                 {{QStringLiteral("KOD"), code}});
    return row && !row->at(0).isNull() ? row->at(0).toString().trimmed() : QString();
}

} // namespace

// Approval is demanded just for side 1 and just when the global parameter is on; all else passes
// without a query. It shows its own message on refusal, so callers simply stop.
bool TdmRap1Poz::IsInvoiceApprovedForPayment(int contractor, int side, const QDate& invoiceDate,
                                             const QString& number) {
    if (side != 1 ||
        !core::ParamStore().ReadBool(QStringLiteral("ZatwFaDoPlacenia"), false, core::ScopeGlobal))
        return true;
    const auto row = fb::readRow(
        dm_.IBDatabaseZORV(),
        QStringLiteral("SELECT DO_PRZEL, DO_KASY FROM ZAPLATY WHERE NUMFAK=:PNUMFAK AND KOD=:PKOD "
                       "AND DATA_FAKTURY=:PDATA"),
        {{QStringLiteral("PNUMFAK"), number},
         {QStringLiteral("PKOD"), contractor},
         {QStringLiteral("PDATA"), invoiceDate}});
    // One of the two flags is enough. An invoice with no matching ZAPLATY row counts as not
    // approved.
    if (row && (row->at(0).toString().trimmed() == u"T" || row->at(1).toString().trimmed() == u"T"))
        return true;
    core::interaction().message(textDRap1PozChoice("TA FAKTURA NIE JEST ZATWIERDZONA DO ZAPŁATY"));
    return false;
}

// Mind the inverted result: true means the symbol still does not fit and the caller must not go
// on. Side 1 needs a symbol of side R, side 2 one of side P; other sides, such as 3 or 9, accept
// any symbol, and so does a symbol without a side.
bool TdmRap1Poz::EnsureSymbolSide(int side) {
    const auto fits = [this, side] {
        const QString s = SymbolSide();
        if (s.isEmpty()) return true;
        if (side == 1) return s == u"R";
        if (side == 2) return s == u"P";
        return true;
    };
    bool fit = fits();
    // Asks again until the symbol fits or the user gives up. Without a symbol dialog the loop is
    // skipped and a misfit is reported at once.
    while (!fit && Dialogs.symbol) {
        QString symbol = F.symbol;
        const bool picked = Dialogs.symbol(symbol);
        F.symbol = symbol;
        // The fit is tested before the cancel check, so the result describes the symbol now held
        // in F.symbol even when the dialog was cancelled.
        fit = fits();
        if (!picked) break;
    }
    // Read anew because the loop may have changed the symbol. These lines just switch a field on,
    // so the amount field of the symbol's side can be used even if the earlier proposal had
    // disabled it.
    const QString s = SymbolSide();
    if (s == u"P") ReceiptEnabled = true;
    if (s == u"R") PaymentEnabled = true;
    return !fit;
}

// Counts the distinct packages under which the contractor has this number. InvoiceNumberEnter uses
// it to choose between the direct search (fewer than 2) and the list. An empty number, or an
// installation that ignores duplicates, answers 1 without a query.
int TdmRap1Poz::CountInvoicePackages(int contractor, const QString& number) {
    if (number.isEmpty()) return 1;
    if (core::IgnoresDuplicateInvoiceNumbers()) return 1;
    // Line kinds above 70 are transfers and count just the rows of side 3.
    const QString transfer = LineKind > 70 ? QStringLiteral(" AND ROBR=3") : QString();
    ReadRows r(dm_.IBDatabaseZORV());
    r.rows.setSql(QStringLiteral("SELECT NR_PACZKI, SUM(WARTOSC) AS W, SUM(ZAPLATA) AS Z FROM ZAPLATY "
                                 "WHERE NUMFAK=:PNUMFAK AND KOD=:PKOD") +
                  transfer + QStringLiteral(" GROUP BY NR_PACZKI"));
    r.rows.setParam(QStringLiteral("PNUMFAK"), number);
    r.rows.setParam(QStringLiteral("PKOD"), contractor);
    int count = 0;
    for (r.rows.open(); !r.rows.eof(); r.rows.next()) {
        // This setting changes what is counted: only packages with nothing left to pay. With W
        // 100.00 and Z 100.00 the package counts; with Z 60.00 the difference is 40.00 and it is
        // skipped. A result of 1 or more then means that the number is already paid.
        if (core::WarnsFullyPaidInvoiceNumber()) {
            const core::Money d =
                r.rows.value(QStringLiteral("W")).toMoney() - r.rows.value(QStringLiteral("Z")).toMoney();
            if (d.cents() != 0) continue;
        }
        ++count;
    }
    return count;
}

// Works out the contractor from the number alone and fills the contractor code and name. It leaves
// the invoice unchosen: the caller keeps the focus on the number, and the next entry runs with the
// contractor known.
bool TdmRap1Poz::FindContractorByInvoiceNumber() {
    const QString typed = F.invoiceNumber.trimmed();
    ReadRows r(dm_.IBDatabaseZORV());
    r.rows.setSql(QStringLiteral("SELECT * FROM P_DAJNUMFAK(:PNUMFAK) ORDER BY KOD"));
    r.rows.setParam(QStringLiteral("PNUMFAK"), F.invoiceNumber);
    r.rows.open();
    if (r.rows.isEmpty()) return false;
    r.rows.first();
    // The procedure may return rows that do not match the typed text exactly. Just the first row,
    // in order of contractor code, is compared, and a difference there ends the search.
    if (r.rows.value(QStringLiteral("NUMFAK")).toString().trimmed() != typed) return false;
    // All rows are fetched first so that the record count below covers the whole result and not
    // merely what has been read so far.
    r.rows.fetchAll();
    if (r.rows.recordCount() > 1) {
        if (!Dialogs.record || !Dialogs.record(r.rows, textDRap1PozChoice("Którą fakturę wybierasz ?")))
            return false;
    }
    // Read from the current row, which is the sole one or the one on which the dialog left the
    // cursor.
    const int code = fb::intValue(r.rows.value(QStringLiteral("KOD")));
    F.contractor = QString::number(code);
    ContractorName = contractorName(dm_.IBDatabaseZORV(), code);
    return true;
}

// Works in two steps: it finds the open transfer order that holds the invoice, then lists what
// else is on that order. It is purely a warning and changes nothing on the line.
void TdmRap1Poz::WarnInvoiceOnTransfer(const QString& number, int contractor) {
    fb::Database& db = dm_.IBDatabaseZORV();
    const auto order =
        fb::readRow(db,
                    QStringLiteral("SELECT NPRZEL FROM FADOPRZEL WHERE NUMFAK=:NUMFAK AND KOD=:KOD "
                                   "AND ROBR=1 AND ZREAL=0"),
                    {{QStringLiteral("NUMFAK"), number}, {QStringLiteral("KOD"), contractor}});
    if (!order || order->at(0).isNull()) return;
    // The number is bound to the second query just as it was read; it is trimmed only for display.
    const QString transfer = order->at(0).toString();
    ReadRows r(db);
    r.rows.setSql(QStringLiteral("SELECT ROBR, NUMFAK, DATA_FAKTURY, KWOTA FROM FADOPRZEL "
                                 "WHERE RO_PRZELEWU=1 AND NPRZEL=:NPRZEL AND ZREAL=0 ORDER BY 1, 2"));
    r.rows.setParam(QStringLiteral("NPRZEL"), transfer);
    QString list;
    int items = 0;
    for (r.rows.open(); !r.rows.eof(); r.rows.next()) {
        ++items;
        const QString numfak = r.rows.value(QStringLiteral("NUMFAK")).toString();
        const bool deduction = fb::intValue(r.rows.value(QStringLiteral("ROBR"))) == 2;
        if (deduction)
            list += textDRap1PozChoice("Potrącenie z :") + numfak;
        else
            list += numfak;
        // Deductions carry their date in both forms of the list; ordinary invoices lose it when
        // the short list is set.
        if (deduction || !core::ShortTransferInvoiceList())
            list += QStringLiteral(" z dnia ") +
                    core::FormatDateDMY(fb::zeroDateIfNull(r.rows.value(QStringLiteral("DATA_FAKTURY"))));
        list += u'\n';
    }
    // The second query does not leave out the chosen invoice, so a single row means that it is
    // alone on the transfer and there is nothing to warn about.
    if (items > 1)
        core::interaction().message(
            QStringLiteral("UWAGA !!!\nNa przelewie ") + transfer.trimmed() +
            QStringLiteral("  były też inne faktury\nLepiej wybrać opcję F5(zPrzelewu)\n") + list);
}

// Besides returning the tax it sets FlatRateVatShown, so calling it has an effect even when the
// result is zero. The invoice list must stand on the chosen row, since both FV and the ZAPLATY key
// are read from there.
core::Money TdmRap1Poz::FlatRateInvoiceVat() {
    data::DataSet& list = Invoices();
    FlatRateVatShown = list.active() && fb::intValue(list.value(QStringLiteral("FV"))) == 6;
    if (!FlatRateVatShown) return core::Money();
    const auto row =
        fb::readRow(dm_.IBDatabaseZORV(), QStringLiteral("SELECT PODATEK FROM ZAPLATY WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), list.value(QStringLiteral("KLUCZ_ZAPL"))}});
    return row ? row->at(0).toMoney() : core::Money();
}

// Yields an account just for transfer kinds, those above 70. An empty result has already been
// announced to the user, and WybierzFaktureDoZaplaty then falls back on the settlement account.
QString TdmRap1Poz::TransferAccount() {
    if (LineKind <= 70) return {};
    const int code = contractorOf(F.contractor);
    fb::Database& db = dm_.IBDatabaseZORV();
    // Databases whose contractors keep no transfer account have no such column.
    std::optional<std::vector<fb::Value>> row;
    if (fb::Catalogue(db).column(QStringLiteral("KARTOD"), QStringLiteral("KONTO_TRANSF")))
        row = fb::readRow(db, QStringLiteral("SELECT KONTO_TRANSF FROM KARTOD WHERE KOD=:KOD"),
                          {{QStringLiteral("KOD"), code}});
    QString account = row && !row->at(0).isNull() ? row->at(0).toString().trimmed() : QString();
    // Question marks in the stored account are a template, filled from the contractor code.
    if (account.contains(u'?')) account = core::FillQuestionMarks(account, code);
    if (account.isEmpty())
        core::interaction().message(textDRap1PozChoice("Brak konta transferu środków pieniężnych"));
    return account;
}

// Shows matching invoices and may replace the typed number. With a contractor code it searches
// ZAPLATY directly, without one it asks the procedure across contractors. With neither text nor
// code it refuses, as the search would have no limit.
bool TdmRap1Poz::ShowInvoiceInformation(const QString& typed) {
    const int code = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    if (typed.isEmpty() && code == 0) return false;
    ReadRows r(dm_.IBDatabaseZORV());
    data::DataSet& rows = r.rows;
    if (code != 0) {
        // The typed text is bound as the pattern, never written into the statement.
        rows.setSql(
            QStringLiteral("SELECT REJ,NUMFAK,DATA_FAKTURY,DATA_WPLYWU,ROBR,WARTOSC,ZAPLATA,TERM_ZAPL,"
                           "DATA_ZAPL,DOW_ZAPL,KOD,DO_PRZEL,DO_KASY,NPRZEL FROM ZAPLATY "
                           "WHERE KOD=:PKOD AND NUMFAK LIKE :PNUMFAK ORDER BY NUMFAK"));
        rows.setParam(QStringLiteral("PKOD"), code);
        // The pattern matches anywhere in the number: typed 12 becomes %12% and also finds 112/A.
        // Empty text gives %% and so lists the contractor's numbered invoices.
        rows.setParam(QStringLiteral("PNUMFAK"), u'%' + typed + u'%');
    } else {
        rows.setSql(QStringLiteral("SELECT * FROM P_DAJNUMFAKLIKE(:PNUMFAK,:PKOD) ORDER BY KOD"));
        rows.setParam(QStringLiteral("PNUMFAK"), typed);
        rows.setParam(QStringLiteral("PKOD"), 0);
    }
    rows.open();
    // A first row with contractor code 0 is treated the same as no rows.
    if (rows.isEmpty() || fb::intValue(rows.value(QStringLiteral("KOD"))) == 0) {
        core::interaction().message(QStringLiteral("Nie ma takiej faktury"));
        return false;
    }
    // The global command is set just for the dialog's run and put back before the result is used,
    // so code that reads FormCommand later sees its former value.
    QString& command = core::g().FormCommand;
    const QString former = command;
    command = QStringLiteral("INFOFA");
    QString picked;
    const bool chosen = Dialogs.information && Dialogs.information(rows, picked);
    command = former;
    if (chosen && !picked.isEmpty()) F.invoiceNumber = picked;
    return chosen;
}

// Copies the current row of the invoice list into ChosenInvoice and the number field. The list
// must already be on the wanted row and F.inCurrency must be settled, as it decides whether the
// currency amounts are taken.
void TdmRap1Poz::TakeListRow() {
    data::DataSet& list = Invoices();
    const auto v = [&list](const char* name) { return list.value(QString::fromLatin1(name)); };
    ListChoice = true;
    TRekordZaplat& c = ChosenInvoice;
    c.NUMFAK = v("NUMFAK").toString().trimmed();
    F.invoiceNumber = c.NUMFAK;
    c.KLUCZYK = fb::intValue(v("KLUCZYK"));
    c.KOD = fb::intValue(v("KOD"));
    c.ROBR = fb::intValue(v("ROBR"));
    c.DATA_FAKTURY = fb::zeroDateIfNull(v("DATA_FAKTURY"));
    c.DATA_WPLYWU = fb::zeroDateIfNull(v("DATA_WPLYWU"));
    c.DATA_DWP = fb::zeroDateIfNull(v("DATA_DWP"));
    c.TERM_ZAPL = fb::zeroDateIfNull(v("TERM_ZAPL"));
    c.KONTO = v("KONTO").toString().trimmed();
    c.WARTOSC = v("WARTOSC").toMoney();
    // Reads the same list row again, so the cursor must not move while this method runs.
    c.PODATEK = FlatRateInvoiceVat();
    c.ZAPLATA = v("ZAPLATA").toMoney();
    if (F.inCurrency) {
        c.WART_WALUTA = v("WART_WALUTA").toMoney();
        c.ZAPLATA_WALUTA = v("ZAPLATA_WALUTA").toMoney();
        c.KURS = v("KURS").isNull() ? core::Decimal() : v("KURS").toDecimal();
    } else {
        // Zeroed so that the currency remainder computed later from these fields is zero too on a
        // line kept in the home currency.
        c.WART_WALUTA = c.ZAPLATA_WALUTA = core::Money();
        c.KURS = core::Decimal();
    }
}

// There are three ways in. A typed number without the argument is searched for; an empty number
// with a contractor opens that contractor's list; a passed number opens the list placed on it. On
// true the choice and proposal are in place, except for a compensation note, which returns its
// dialog's result. A false return may still leave the number, contractor or line kind changed.
bool TdmRap1Poz::WybierzFaktureDoZaplaty(const QString& number) {
    const QString typed = F.invoiceNumber.trimmed();
    if (typed.isEmpty() && F.contractor.trimmed().isEmpty()) return false;
    ChosenInvoice.clear();
    // The dates start from the operation date, so they hold a usable value on the paths that never
    // reach TakeListRow.
    ChosenInvoice.DATA_FAKTURY = ChosenInvoice.DATA_WPLYWU = ChosenInvoice.DATA_DWP =
        ChosenInvoice.TERM_ZAPL = F.operationDate;
    // Kinds below 70 become a plain invoice payment, while transfer kinds are kept, since the
    // queries and the account below depend on them.
    if (LineKind < 70) LineKind = LineOneInvoice;
    ListChoice = false;
    int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    core::g().ChosenContractorCode = contractor;
    const bool transfer = LineKind > 70;
    fb::Database& db = dm_.IBDatabaseZORV();

    bool searched = false;
    // Set when the user refuses to change the symbol for a refund; the proposal below then leaves
    // the refund amount out.
    bool keptSymbol = false;
    int method = 0;
    QDate searchDate;
    int searchSide = 0;
    if (!typed.isEmpty() && number.isEmpty()) {
        ReadRows r(db);
        data::DataSet& rows = r.rows;
        const QString columns =
            contractor > 0
                ? QStringLiteral("REJ,NUMFAK,DATA_FAKTURY,TERM_ZAPL,WARTOSC,ZAPLATA,SALDO,KOD,ROBR")
                : QStringLiteral("*");
        // ShowSettled selects which procedure answers, and a transfer keeps just rows of side 3.
        // The table and column text is fixed here; what the user typed is bound as parameters.
        rows.setSql(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                    (ShowSettled ? QStringLiteral("P_DAJNUMFAKLIKE") : QStringLiteral("P_DAJNUMFAKLIKE2")) +
                    QStringLiteral("(:PNUMFAK,:PKOD)") +
                    (transfer ? QStringLiteral(" WHERE ROBR=3") : QString()) +
                    QStringLiteral(" ORDER BY KOD,DATA_FAKTURY"));
        rows.setParam(QStringLiteral("PNUMFAK"), F.invoiceNumber);
        rows.setParam(QStringLiteral("PKOD"), contractor);
        rows.open();
        rows.fetchAll();
        const int count = rows.isEmpty() ? 0 : rows.recordCount();
        if (count == 0) {
            // The search above may have come up empty because the invoice is settled. One more
            // query tells the two cases apart, so the user learns that it is paid instead of being
            // offered a new document. It needs a zero balance and an exact number.
            if (contractor > 0 && !ShowSettled) {
                const auto settled = fb::readRow(
                    db,
                    QStringLiteral("SELECT KOD,SALDO,NUMFAK FROM P_DAJNRFAKTURY(:PKOD,:PNUMFAK,2)") +
                        (transfer ? QStringLiteral(" WHERE ROBR=3") : QString()),
                    {{QStringLiteral("PKOD"), contractor}, {QStringLiteral("PNUMFAK"), F.invoiceNumber}});
                if (settled && settled->at(1).toMoney().isZero() &&
                    settled->at(2).toString().trimmed() == typed) {
                    core::interaction().message(textDRap1PozChoice("Ta faktura jest już zapłacona "));
                    return false;
                }
            }
            const QString missing = QStringLiteral("Nie ma faktury  nr ") + typed;
            // A transfer must point to an existing invoice, so neither a new invoice nor a note is
            // offered.
            if (transfer) {
                core::interaction().message(missing);
                return false;
            }
            if (NewInvoiceAvailable) {
                const int answer = core::interaction().choice(
                    missing, textDRap1PozChoice("Twój wybór ?"),
                    {textDRap1PozChoice("&1 Zarejestruj nową fakturę"),
                     textDRap1PozChoice("&2 Nota potrąceniowa"), textDRap1PozChoice("&3 Rezygnacja")},
                    2);
                // Leaves a request for the caller: the method still returns false, and
                // InvoiceNumberEnter turns the 2 into a move to the new invoice. Only answer 1,
                // the note, goes on past the next line.
                if (answer == 0) NewInvoiceRequest = 2;
                if (answer != 1) return false;
            } else if (!core::interaction().confirm(
                           missing + textDRap1PozChoice("\n Czy chcesz załozyć notę potrąceniową ?"))) {
                return false;
            }
            // The note dialog works on this object itself, so the list and the proposal below are
            // bypassed. No dialog means no choice.
            return Dialogs.compensationNote && Dialogs.compensationNote(*this);
        }
        rows.first();
        if (count == 1) {
            // The search may have matched part of a number, so the field takes the full one from
            // the row before the approval check and the list use it.
            F.invoiceNumber = rows.value(QStringLiteral("NUMFAK")).toString().trimmed();
            if (!IsInvoiceApprovedForPayment(fb::intValue(rows.value(QStringLiteral("KOD"))),
                                             fb::intValue(rows.value(QStringLiteral("ROBR"))),
                                             fb::zeroDateIfNull(rows.value(QStringLiteral("DATA_FAKTURY"))),
                                             F.invoiceNumber))
                return false;
            method = rows.value(QStringLiteral("NUMFAK")).toString() == F.invoiceNumber &&
                             rows.value(QStringLiteral("SALDO")).toMoney().isZero()
                         ? 21
                         : 0;
        } else {
            // Puts the dialog on the exact number, if there is one. Without a contractor the same
            // number may belong to several, so nothing is preselected.
            if (contractor > 0) locateNumber(rows, typed);
            if (!Dialogs.searchRows || !Dialogs.searchRows(rows)) return false;
            F.invoiceNumber = rows.value(QStringLiteral("NUMFAK")).toString().trimmed();
            if (!IsInvoiceApprovedForPayment(fb::intValue(rows.value(QStringLiteral("KOD"))),
                                             fb::intValue(rows.value(QStringLiteral("ROBR"))),
                                             fb::zeroDateIfNull(rows.value(QStringLiteral("DATA_FAKTURY"))),
                                             F.invoiceNumber))
                return false;
            // A row with a zero balance asks for the list with method 21, any other with 0.
            method = rows.value(QStringLiteral("SALDO")).toMoney().isZero() ? 21 : 0;
        }
        const core::Money balance = rows.value(QStringLiteral("SALDO")).toMoney();
        const int rowSide = fb::intValue(rows.value(QStringLiteral("ROBR")));
        // A typed contractor wins; the row's code is used just when none was given.
        if (contractor == 0) contractor = fb::intValue(rows.value(QStringLiteral("KOD")));
        if (balance < core::Money()) {
            // A refund: received back on a purchase, paid back on a sale.
            const QString refundSide = rowSide == 1 ? QStringLiteral("P") : QStringLiteral("R");
            const QString side = SymbolSide();
            // Example: a purchase (side 1) with balance -50.00 is refunded by a receipt, so a
            // symbol of side R does not suit and the user is asked. A symbol without a side
            // passes.
            if (!side.isEmpty() && side != refundSide) {
                if (!core::interaction().confirm(
                        textDRap1PozChoice("Slado faktury jest ujemne:") + balance.toString() +
                        textDRap1PozChoice("\nCzy chcesz zmienić symbol dokumentu kasowego ?"))) {
                    // Refusing does not end the choice; the invoice is taken but no refund is
                    // proposed.
                    keptSymbol = true;
                } else if (EnsureSymbolSide(rowSide == 1 ? 2 : 1)) {
                    return false;
                }
            }
        }
        searched = true;
        // The found invoice's date and side are kept to pass to the list query, since the number
        // alone may not single it out.
        searchDate = fb::zeroDateIfNull(rows.value(QStringLiteral("DATA_FAKTURY")));
        searchSide = rowSide;
        F.contractor = QString::number(contractor);
        ContractorName = contractorName(db, contractor);
    }

    // Stops when there is nothing to list: no search was made, no number was passed, and the
    // contractor field gave no positive code.
    if (!((typed.isEmpty() && contractor > 0) || searched || !number.isEmpty())) return false;
    data::DataSet& list = Invoices();
    if (searched) {
        // After a search the user has already picked, so the list is filled for that one invoice
        // and its first row is taken without a dialog.
        ZapakujFakturyKontrahenta(contractor, F.invoiceNumber.trimmed(), method, searchDate, searchSide);
        list.first();
    } else {
        // Without a search the contractor's whole list is offered, and the dialog leaves the
        // cursor on the row that TakeListRow reads.
        ZapakujFakturyKontrahenta(contractor, {}, ShowSettled ? 10 : 0);
        if (!number.isEmpty()) locateNumber(list, number);
        if (!Dialogs.invoiceList ||
            !Dialogs.invoiceList(list, textDRap1PozChoice("Wybierz fakturę do zapłaty ")))
            return false;
    }
    TakeListRow();
    if (ContractorName.isEmpty()) ContractorName = contractorName(db, contractor);

    // The proposal: the rest of the invoice on its side, or the refund of an overpayment.
    const TRekordZaplat& c = ChosenInvoice;
    const core::Money rest = c.WARTOSC - c.ZAPLATA;
    const core::Money restInCurrency = c.WART_WALUTA - c.ZAPLATA_WALUTA;
    // Cleared and enabled first, since the branches below just set one side and disable the other.
    // A side value they do not name leaves both amounts zero and both fields open.
    F.receipt = F.payment = F.receiptInCurrency = F.paymentInCurrency = core::Money();
    ReceiptEnabled = PaymentEnabled = true;
    if (c.ROBR == 1) {
        if (rest > core::Money()) {
            F.payment = rest;
            F.paymentInCurrency = restInCurrency;
            ReceiptEnabled = false;
        } else if (!keptSymbol) {
            // Example for side 1: value 100.00 with 120.00 paid leaves -20.00, so 20.00 is
            // proposed as a receipt and the payment field is closed. An exactly settled invoice
            // also comes here and gets 0.00.
            F.receipt = -rest;
            F.receiptInCurrency = -restInCurrency;
            PaymentEnabled = false;
        }
    } else if (c.ROBR == 2 || c.ROBR == 3 || c.ROBR == 9) {
        if (rest > core::Money()) {
            F.receipt = rest;
            F.receiptInCurrency = restInCurrency;
            PaymentEnabled = false;
        } else if (!keptSymbol) {
            F.payment = -rest;
            F.paymentInCurrency = -restInCurrency;
            ReceiptEnabled = false;
        }
    }
    // A text already present is kept.
    if (F.text.isEmpty()) F.text = QStringLiteral("F-ra:") + ContractorName;
    // The invoice's own account comes first. Failing that, an ordinary line takes the contractor's
    // settlement account, while a transfer tries the contractor's transfer account before it.
    if (!c.KONTO.isEmpty()) {
        F.account = c.KONTO;
    } else if (!transfer) {
        F.account = core::ContractorSettlementAccount(c.ROBR, contractor);
    } else {
        QString account = TransferAccount();
        if (account.isEmpty())
            account = core::ContractorSettlementAccount(F.receipt > core::Money() ? 2 : 1, contractor);
        // Stored in the record as well, so that DobrzeWybranaFaktura, which prefers the record's
        // account, arrives at the same one.
        ChosenInvoice.KONTO = account;
        F.account = account;
    }
    AccountCaption = core::AccountName(F.account);
    return true;
}

// Runs the choice and then sets the proposal again with the rules for a typed number: it marks
// refunds in RefundFlag and asks before accepting a settled invoice. InvoiceNumberEnter reads
// RefundFlag to decide whether the symbol must match the invoice's side.
bool TdmRap1Poz::DobrzeWybranaFaktura(int contractor, const QString& number) {
    Q_UNUSED(number);
    RefundFlag = false;
    if (!WybierzFaktureDoZaplaty()) return false;
    // The note has filled the line itself; going on would overwrite it from an invoice record that
    // was not chosen from the list.
    if (LineKind == LineCompensationNote) return true;
    const TRekordZaplat& c = ChosenInvoice;
    // On a currency line the invoice is settled once the currency amounts agree, even if the
    // amounts in PLN still differ.
    const bool settled = F.inCurrency ? c.WART_WALUTA == c.ZAPLATA_WALUTA : c.WARTOSC == c.ZAPLATA;
    if (Mode == 1) F.receipt = F.payment = F.receiptInCurrency = F.paymentInCurrency = core::Money();
    const QString symbol = F.symbol.toUpper();
    if (!settled) {
        const core::Money r = c.WARTOSC - c.ZAPLATA;
        const core::Money rw = F.inCurrency ? c.WART_WALUTA - c.ZAPLATA_WALUTA : core::Money();
        if (c.ROBR == 1) {
            if (r > core::Money()) {
                F.payment = r;
                F.paymentInCurrency = rw;
                ReceiptEnabled = false;
                PaymentEnabled = true;
            } else {
                F.receipt = -r;
                F.receiptInCurrency = -rw;
                // An overpaid purchase is refunded through a receipt. With a KP symbol the
                // document already suits that, so RefundFlag keeps the caller from demanding a
                // symbol for the purchase side.
                if (symbol.contains(QStringLiteral("KP"))) {
                    RefundFlag = true;
                    PaymentEnabled = false;
                    ReceiptEnabled = true;
                }
            }
        } else if (c.ROBR == 2 || c.ROBR == 3 || c.ROBR == 9) {
            if (r > core::Money()) {
                F.receipt = r;
                F.receiptInCurrency = rw;
                PaymentEnabled = false;
                ReceiptEnabled = true;
            } else {
                F.payment = -r;
                F.paymentInCurrency = -rw;
                // The mirror case: an overpaid sale is paid back, and a KW symbol already suits
                // it.
                if (symbol.contains(QStringLiteral("KW"))) {
                    RefundFlag = true;
                    ReceiptEnabled = false;
                    PaymentEnabled = true;
                }
            }
        }
        // The mark of a cancelled line is replaced like an empty text, while any other text is
        // kept.
        if (F.text.isEmpty() || F.text == u"ANULOWANO") F.text = QStringLiteral("F-ra:") + ContractorName;
        F.account = !c.KONTO.isEmpty() ? c.KONTO : core::ContractorSettlementAccount(c.ROBR, contractor);
        AccountCaption = core::AccountName(F.account);
        return true;
    }
    // Only mode 1 questions a payment on a settled invoice; in other modes the choice is accepted
    // with no further change.
    if (Mode != 1) return true;
    if (!core::interaction().confirm(textDRap1PozChoice(
            "UWAGA!!\nFaktura jest już uregulowna.\nCzy chcesz dokonać nadpłaty lub zwrot zapłaty")))
        return false;
    RefundFlag = true;
    F.text = QStringLiteral("F-ra:") + ContractorName;
    F.account = core::ContractorSettlementAccount(c.ROBR, contractor);
    AccountCaption = core::AccountName(F.account);
    // Nothing is left to propose, so both amounts start at zero and both fields are open: the user
    // may enter an overpayment or a refund.
    F.receipt = F.payment = F.receiptInCurrency = F.paymentInCurrency = core::Money();
    ReceiptEnabled = PaymentEnabled = true;
    return true;
}

// Leaves F.vat alone when the split part is hidden. It sums the tax over all ZAPLATY rows with
// this number and contractor, so it has to run after a choice has put the final values in the two
// fields.
void TdmRap1Poz::FillSplitVat() {
    if (!SplitVisible) return;
    const QString field = F.contractor.trimmed();
    bool isNumber = false;
    const qint64 code = field.toLongLong(&isNumber);
    // The contractor field goes into the statement only as a checked integer.
    if (!isNumber) {
        F.vat = core::Money();
        return;
    }
    const auto row = fb::readRow(
        dm_.IBDatabaseZORV(),
        QStringLiteral("SELECT SUM(PODATEK) AS VAT FROM ZAPLATY WHERE NUMFAK=:NUMFAK AND KOD=:KOD"),
        {{QStringLiteral("NUMFAK"), F.invoiceNumber}, {QStringLiteral("KOD"), code}});
    F.vat = row ? row->at(0).toMoney() : core::Money();
}

// Decides what follows from the number field and returns where the focus goes. Prepayments and
// incoming transfers take the number as typed; the remaining kinds look for an existing invoice
// when the symbol calls for a contractor.
TdmRap1Poz::NumberFocus TdmRap1Poz::InvoiceNumberEnter() {
    const int contractor = contractorOf(F.contractor);
    RefundFlag = false;
    const QString typed = F.invoiceNumber.trimmed();
    if (LineKind == LinePrepayment) {
        ChosenInvoice.NUMFAK = F.invoiceNumber;
        return NumberFocus::Text;
    }
    // Under this setting the count covers just fully paid packages, so 1 is enough for the
    // warning. The empty number is excluded here because the count answers 1 for it. The warning
    // does not stop the entry.
    if (core::WarnsFullyPaidInvoiceNumber() && !typed.isEmpty() &&
        CountInvoicePackages(contractor, typed) >= 1)
        core::interaction().message(QStringLiteral("Faktura ") + typed + QStringLiteral(" jest zapłacona"));
    if (LineKind == LineTransferIn) {
        if (typed.isEmpty()) {
            core::interaction().message(textDRap1PozChoice("Należy wypełnić pole \"Nr Faktury\""));
            return NumberFocus::Stay;
        }
        // An incoming transfer does not search for an invoice; a number already found in two or
        // more packages is refused.
        if (CountInvoicePackages(contractor, typed) >= 2) {
            core::interaction().message(textDRap1PozChoice("Już istnieje taka faktura "));
            return NumberFocus::Stay;
        }
        return NumberFocus::Text;
    }
    if (LineKind < 70) LineKind = LineOneInvoice;
    NumberFocus result = NumberFocus::None;
    bool splitVat = true;
    if (SymbolNamesContractor()) {
        // When the number finds a contractor the focus stays, so the next entry runs the branch
        // for a known contractor. When it does not, the result stays None and the focus goes on to
        // the text.
        if (contractor == 0 && !typed.isEmpty()) {
            if (FindContractorByInvoiceNumber()) result = NumberFocus::Stay;
        } else if (contractor > 0 && !typed.isEmpty() && CountInvoicePackages(contractor, typed) < 2) {
            if (DobrzeWybranaFaktura(contractor, typed)) {
                InfoShown = true;
                // For a refund the symbol check is skipped altogether, including its dialog.
                // Otherwise a true from EnsureSymbolSide means a misfit and holds the focus here.
                result = !RefundFlag && EnsureSymbolSide(ChosenInvoice.ROBR) ? NumberFocus::Stay
                                                                             : NumberFocus::Text;
            } else {
                result = NewInvoiceRequest == 2 ? NumberFocus::NewInvoice : NumberFocus::Stay;
            }
        } else if (contractor > 0) {
            // Reached with an empty number or with one found in two or more packages, where the
            // user has to pick from the list.
            bool chosen = false;
            if (!typed.isEmpty()) {
                // Passing the number skips the search and opens the contractor's list placed on
                // it.
                chosen = WybierzFaktureDoZaplaty(typed);
            } else if (F2Enabled) {
                if (LineKind < 70) F.prepaymentSide = -1;
                chosen = WybierzFaktureDoZaplaty();
            }
            result = NumberFocus::Stay;
            if (chosen && ChosenInvoice.KLUCZYK > 0 && !RefundFlag) {
                InfoShown = true;
                if (ChosenInvoice.ROBR == 1)
                    WarnInvoiceOnTransfer(F.invoiceNumber.trimmed(), ChosenInvoice.KOD);
                result = EnsureSymbolSide(ChosenInvoice.ROBR) ? NumberFocus::Stay : NumberFocus::Text;
            } else {
                // With no valid choice the VAT shown before is left as it was.
                splitVat = false;
            }
        }
    }
    // None has survived when the symbol takes no contractor, when no invoice was found for a bare
    // number, or when both fields are empty. The line is then entered by hand, so the amounts are
    // converted here.
    if (result == NumberFocus::None) {
        if (F.inCurrency) ConvertCurrencyAmounts();
        result = NumberFocus::Text;
    }
    if (splitVat) FillSplitVat();
    return result;
}

// The order of the tests decides. A leading plus means a tax number, another leading non-digit a
// name; then 123-456 or ten digits is a tax number, 12ab a name and 123 a code. Something like
// 12/3 fits none, and this method shows the message itself.
TdmRap1Poz::ContractorText TdmRap1Poz::KindOfContractorText(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return ContractorText::Empty;
    if (t.startsWith(u'+')) return ContractorText::TaxNumber;
    if (!t.at(0).isDigit()) return ContractorText::Name;
    // The limit of nine characters also keeps a code within int: 999999999 still fits, so the
    // conversion below cannot overflow.
    if (t.contains(u'-') || t.size() > 9) return ContractorText::TaxNumber;
    bool letters = false;
    for (const QChar ch : t)
        letters = letters || ch.isLetter();
    if (letters) return ContractorText::Name;
    bool isNumber = false;
    t.toInt(&isNumber);
    if (isNumber) return ContractorText::Code;
    core::interaction().message(textDRap1PozChoice("Wpisz poprawnie kod kontrahenta"));
    return ContractorText::Malformed;
}

// A false return means that the user accepted the contractor's payer: the field now holds the
// payer's code, but name and currency are not loaded, so the method has to be called again with
// that code. Code 0 skips the lookup and still resets the line.
bool TdmRap1Poz::TakeContractor(int code) {
    // The former choice belongs to the former contractor, so it is dropped before anything else.
    ChosenInvoice.KOD = 0;
    ChosenInvoice.NUMFAK.clear();
    if (code != 0) {
        fb::Database& db = dm_.IBDatabaseZORV();
        const auto row =
            fb::readRow(db, QStringLiteral("SELECT NAZWA, PLATNIK, SYM_WAL FROM KARTOD WHERE KOD=:KOD"),
                        {{QStringLiteral("KOD"), code}});
        // A payer of 0, or one equal to the contractor itself, raises no question; that also ends
        // the matter when the payer's own record names itself.
        const int payer = row ? fb::intValue(row->at(1)) : 0;
        if (payer != 0 && payer != code &&
            core::interaction().confirm(textDRap1PozChoice("Ten kontrahent ma platnika:") +
                                        QString::number(payer) +
                                        textDRap1PozChoice("\nCzy chcesz zmienić kod ?"))) {
            F.contractor = QString::number(payer);
            return false;
        }
        F.contractor = QString::number(code);
        ContractorName = row ? row->at(0).toString().trimmed() : QString();
        ContractorCurrency = row && !row->at(2).isNull() ? row->at(2).toString().trimmed() : QString();
        // A foreign currency switches the line over to it; PLN or an empty currency leaves the
        // line's setting as it is.
        if (!ContractorCurrency.isEmpty() && ContractorCurrency != u"PLN") {
            F.inCurrency = true;
            F.currencySymbol = ContractorCurrency;
        }
        if (Mode == 1) F.paymentDate = F.operationDate;
        // A prepayment cannot carry over to another contractor, so the line returns to an ordinary
        // invoice payment.
        if (LineKind == LinePrepayment) {
            LineKind = LineOneInvoice;
            F.prepaymentSide = -1;
            F.invoiceNumber.clear();
        }
    }
    // In mode 2 the number survives just while the contractor is the one the line had originally.
    if (Mode == 2 && code != Original.KOD) F.invoiceNumber.clear();
    if (Mode == 1) {
        F.invoiceNumber.clear();
        F.receipt = F.payment = core::Money();
        F.account.clear();
    }
    ReceiptEnabled = PaymentEnabled = true;
    ListChoice = false;
    return true;
}

// The line is set back to an ordinary payment even when F2 is disabled and no choice follows.
bool TdmRap1Poz::BtnF2Click() {
    LineKind = LineOneInvoice;
    PrepaymentMark = false;
    F.prepaymentSide = -1;
    return F2Enabled && WybierzFaktureDoZaplaty();
}

// Works as a switch: a second press leaves the prepayment and returns false, just as a refusal
// does. True means that the line is now a prepayment.
bool TdmRap1Poz::BtnF4Click() {
    if (PrepaymentMark) {
        LineKind = LineOneInvoice;
        PrepaymentMark = false;
        F.invoiceNumber.clear();
        return false;
    }
    bool isNumber = false;
    // The conversion serves only as a test: the whole field must be a number, not merely start
    // with a digit.
    F.contractor.trimmed().toInt(&isNumber);
    if (!isNumber) {
        core::interaction().message(
            textDRap1PozChoice("Nie można robić przepłaty bez wpisania kodu kontrahenta"));
        return false;
    }
    LineKind = LinePrepayment;
    PrepaymentMark = true;
    InfoShown = false;
    F.receipt = F.payment = F.receiptInCurrency = F.paymentInCurrency = core::Money();
    F.text.clear();
    ChosenInvoice.NUMFAK = F.invoiceNumber;
    const QString side = SymbolSide();
    // A receipt symbol gives 1, a payment symbol 0. A symbol without either gives -1, the value
    // that the other buttons set for no prepayment.
    F.prepaymentSide = side == u"P" ? 1 : (side == u"R" ? 0 : -1);
    return true;
}

void TdmRap1Poz::BtnF7Click() {
    const int answer = core::interaction().choice(
        textDRap1PozChoice("Twój wybór ? "), textDRap1PozChoice("Jaki to transfer ?"),
        {textDRap1PozChoice("&Przychód"), textDRap1PozChoice("&Rozchód")}, 0);
    // Any answer other than 1 means an incoming transfer.
    LineKind = answer == 1 ? LineTransferOut : LineTransferIn;
    InfoShown = false;
    F.receipt = F.payment = F.receiptInCurrency = F.paymentInCurrency = core::Money();
    F.text.clear();
    // An outgoing transfer may pay several invoices, so the page changes, the contractor's list is
    // filled and then the totals are recalculated. An incoming one needs just a number, which
    // InvoiceNumberEnter checks.
    if (LineKind == LineTransferOut) {
        F.prepaymentSide = -1;
        PrepaymentMark = false;
        SingleLinePage = false;
        ZapakujFakturyKontrahenta(contractorOf(F.contractor));
        RecalcSeveralInvoicesTotals();
    }
}

void TdmRap1Poz::RememberTextInDictionary() {
    fb::Database& db = dm_.IBDatabaseZORV();
    // The check and the insert share one transaction. The return inside leaves just the lambda, so
    // a text already known ends it without an insert.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const auto row =
            fb::readRow(db, tr, QStringLiteral("SELECT COUNT(*) AS ILE FROM SLWTRESC WHERE TRESC=:TRESC"),
                        {{QStringLiteral("TRESC"), F.text.toUpper()}});
        if (row && fb::intValue(row->at(0)) != 0) return;
        fb::execute(db, tr, QStringLiteral("INSERT INTO SLWTRESC (TRESC) VALUES (:TRESC)"),
                    {{QStringLiteral("TRESC"), F.text}});
    });
}

// Accepts the account or returns false with the typed text put back for correction. The letters X
// and Y are placeholders that must be replaced before an account is accepted.
bool TdmRap1Poz::AccountLeft() {
    const QString typed = F.account;
    const auto malformed = [](const QString& a) {
        return a.contains(QStringLiteral("--")) || a.contains(u'X') || a.contains(u'Y');
    };
    QString account = typed.trimmed();
    // The dialog fills in the placeholders, so it is of no use on an account with a double dash,
    // which is rejected below in any case.
    if (!account.contains(QStringLiteral("--")) && (account.contains(u'X') || account.contains(u'Y')) &&
        Dialogs.xy) {
        QString y;
        account = Dialogs.xy(account, y);
        // A Y that is still the bare placeholder is not worth remembering.
        if (!y.isEmpty() && y != u"Y") RememberedY = y;
    }
    // Tested after the dialog, so placeholders left in it, or met when there is no dialog, are
    // caught here.
    if (malformed(account)) {
        core::interaction().message(textDRap1PozChoice("Nieprawidłowo wpisane konto !!"));
        F.account = typed;
        return false;
    }
    F.account = account;
    if (Mode == 1) F.paymentDate = F.operationDate;
    return true;
}

// Overwrites both PLN amounts from the currency ones, so amounts typed in PLN do not survive.
// Example: 100.00 at a rate of 4.2500 gives 425.00.
void TdmRap1Poz::ConvertCurrencyAmounts() {
    F.receipt = F.receiptInCurrency.times(F.rate);
    F.payment = F.paymentInCurrency.times(F.rate);
}

// Tells whether the rate difference must stay as computed when the invoice closes. A sale (side 2)
// needs status 3 and a MOBLVAT of 1 in its register; other sides are looked up in the purchase
// register, where status 3 is enough. No row means no.
bool TdmRap1Poz::KeepsRateDifference() {
    data::DataSet& list = Invoices();
    if (!list.active()) return false;
    const fb::Value package = list.value(QStringLiteral("NR_PACZKI"));
    fb::Database& db = dm_.IBDatabaseZORV();
    const int side = fb::intValue(list.value(QStringLiteral("ROBR")));
    const fb::Params key = {{QStringLiteral("P"), package}};
    if (side == 2) {
        const auto row =
            fb::readRow(db, QStringLiteral("SELECT STATUS_UE, MOBLVAT FROM REJSPRZ WHERE NR_PACZKI=:P"), key);
        return row && fb::intValue(row->at(0)) == 3 && row->at(1).toString().trimmed() == u"1";
    }
    const auto row = fb::readRow(db, QStringLiteral("SELECT STATUS_UE FROM REJZAK WHERE NR_PACZKI=:P"), key);
    return row && fb::intValue(row->at(0)) == 3;
}

// When this payment closes the invoice in currency, the difference becomes whatever is still open
// in PLN, so both balances reach zero together. Example: value 430.00 for 100.00 in currency,
// nothing paid before, now 100.00 paid as 425.00: the result is 5.00. A partial payment keeps the
// computed difference.
core::Money TdmRap1Poz::ClosingRateDifference(core::Money inCurrency, core::Money inPln,
                                              core::Money difference) {
    data::DataSet& list = Invoices();
    if (!list.active() || !F.inCurrency) return difference;
    const core::Money paid = list.value(QStringLiteral("ZAPLATA_WALUTA")).toMoney() + inCurrency;
    if (paid != list.value(QStringLiteral("WART_WALUTA")).toMoney() || KeepsRateDifference())
        return difference;
    return list.value(QStringLiteral("WARTOSC")).toMoney() -
           (list.value(QStringLiteral("ZAPLATA")).toMoney() + inPln);
}

void TdmRap1Poz::ComputeRateDifference() {
    // A prepayment takes the rate of the invoice record, so the two rates compared below are
    // equal.
    if (LineKind == LinePrepayment) F.rate = ChosenInvoice.KURS;
    // The proposal fills just one of the two amounts, so the sum is the amount in use whichever
    // side it is on.
    const core::Money a = F.receiptInCurrency + F.paymentInCurrency;
    // Both rates are brought to four places so that their unscaled integers can be subtracted
    // directly below.
    const core::Decimal invoiceRate = ChosenInvoice.KURS.rescaled(4);
    const core::Decimal lineRate = F.rate.rescaled(4);
    core::Money d;
    if (core::RoundsRateDifferenceByValues()) {
        // The two ways can differ by a cent through rounding. For 1.00 at 4.2560 and 4.2440, with
        // products rounded to the nearest cent, the values give 4.26 - 4.24 = 0.02, while the rate
        // difference of 0.0120 gives 0.01.
        d = a.times(invoiceRate) - a.times(lineRate);
    } else {
        d = a.times(core::Decimal(invoiceRate.unscaled() - lineRate.unscaled(), 4));
    }
    d = ClosingRateDifference(a, F.receipt + F.payment, d);
    const bool sale = ChosenInvoice.ROBR == 2;
    const bool negativeInvoice = ChosenInvoice.WARTOSC < core::Money();
    const bool unsignedShown = core::ShowsRateDifferenceUnsigned() && d < core::Money();
    // Zero falls on the low side as well, so an account is set even when there is no difference.
    const bool lowSide = d <= core::Money() || unsignedShown;
    // Sales and other sides mirror each other: a low difference puts the line's account on the
    // debit side for a sale and on the credit side otherwise.
    if (sale) {
        if (lowSide)
            F.differenceDebitAccount = F.account;
        else
            F.differenceCreditAccount = F.account;
        // Turned round after the account was picked, so the side still follows the sign before the
        // turn.
        if (negativeInvoice) d = -d;
    } else {
        if (lowSide)
            F.differenceCreditAccount = F.account;
        else
            F.differenceDebitAccount = F.account;
    }
    if (unsignedShown) {
        F.difference = -d;
        return;
    }
    // Reached just when the signed form is shown; both flags then tell that the amount is
    // negative. They are set here and not cleared.
    if (d < core::Money()) F.debitDifferenceNegated = F.creditDifferenceNegated = true;
    F.difference = d;
}

} // namespace cash
