/*
 * Holds the state of the invoice being entered, shown or corrected, and moves it between the
 * database, the header fields and the shared row set TblRzVat. ReadSettings comes first, since it
 * sets RegisterKindCopy, by which later calls choose the template table, the kind list and the
 * due-date rule. From there ResetHeaderForNewInvoice starts an empty invoice, or
 * LoadInvoiceDocument reads the register row, opens the template and lays the ledger lines over
 * its rows. Recalculation copies the row set into decree, runs a pass and writes the amounts back.
 * BeginCorrection switches mode to Correcting, which decides whether StoreOneOffContractor may
 * edit an existing row.
 */
#include "registers/entry/InvoiceEntry.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/entry/ComputedDecrees.h"
#include "registers/entry/InvoiceKinds.h"
#include "registers/entry/PaymentDetails.h"
#include "registers/templates/RegisterTemplates.h"

namespace registers::entry {

const char* const OneOffHeaderFields[7] = {"NAZWA1", "NAZWA2", "KOD_POCZTA", "MIASTO",
                                           "ULICA",  "NIP",    "REGON"};

namespace {

// Gives the first row of the result keyed by upper-case column name. No row gives an empty hash,
// which callers test as not found; a column the table lacks is simply absent, so contains() tells
// it from an empty value.
QHash<QString, fb::Value> readWholeRow(fb::Database& db, const QString& sql, const fb::Params& params) {
    QHash<QString, fb::Value> out;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(sql);
        fb::bind(q, params);
        q.open();
        if (q.eof()) return;
        for (int i = 0; i < q.fieldCount(); ++i)
            out.insert(q.fieldInfo(i).name.toUpper(), q.field(i));
    });
    return out;
}

QString blanks(int n) {
    return QString(n, u' ');
}

// The numbers of the receipts (PZ) linked to the invoice, joined, when it has
// more than one; a single receipt shows in the receipt number field itself.
QString LinkedReceiptNumbers(fb::Database& db, int package) {
    data::OwnedList list(db);
    // A failed read is thrown on, since an empty text would look like an invoice with no more than
    // one receipt.
    if (!OpenReceiptLinks(list, package)) list.failure().rethrow();
    data::DataSet& links = list.dataSet();
    QStringList numbers;
    for (links.first(); !links.eof(); links.next())
        numbers << links.value(QStringLiteral("NR_PZ")).toString().trimmed();
    return numbers.size() > 1 ? numbers.join(QStringLiteral(" , ")) : QString();
}

// The debit and credit accounts that the register's template gives each of
// its rows, by the row's key: a new invoice starts from them.
QHash<qint64, QPair<QString, QString>> templateAccountsByKey(fb::Database& db, const QString& table,
                                                             int templateNo) {
    QHash<qint64, QPair<QString, QString>> out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // A table name cannot be bound as a parameter, so it is joined into the text; the
            // template number is bound.
            q.setSql(QStringLiteral("Select KLUCZ, KONTO_WN, KONTO_MA from ") + table +
                     QStringLiteral(" Where REJ=:REJ"));
            q.setParam(QStringLiteral("REJ"), templateNo);
            // If two template rows share a KLUCZ, the one read later replaces the earlier in the
            // hash.
            for (q.open(); !q.eof(); q.next())
                out.insert(q.field(0).toInt(), {q.field(1).toString(), q.field(2).toString()});
        },
        fb::ReadOnlyOptions());
    return out;
}

} // namespace

InvoiceEntry::InvoiceEntry(fb::Database& db) : db_(db) {}

InvoiceEntry::~InvoiceEntry() = default;

QString InvoiceEntry::RegisterTable() const {
    return purchase() ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
}

// Clears what an earlier invoice left behind, then reads the settings. The kind copy must be set
// before kindItems is built from it at the end.
void InvoiceEntry::ReadSettings() {
    core::TParam& p = core::ParamStore();
    ChosenReceiptDocuments.clear();
    receiptInfo.clear();
    bookingOrderDescription.clear();
    DocumentTemplateNumber = 0;
    decree.foreignCurrencyAmount = {};
    SkipActivation = false;
    HandlesPopDate = p.ReadBool(QStringLiteral("ObslugaDatyPOP"), true, core::ScopeGlobal);
    decree.ClearRowValues();
    RegisterKindCopy = core::g().RegisterKind.trimmed();
    TransferFlag =
        p.ReadBool(QStringLiteral("CZY_PRZEL"), false, core::ScopeGlobal) || core::ForcesTransferFlag();
    // Outside purchases the flag is off, whatever the parameter or the installation says.
    if (!purchase()) TransferFlag = false;
    InternalNumberMethod =
        static_cast<int>(p.ReadInteger(QStringLiteral("MetodaNrWewn"), 0, core::ScopeGlobal));
    const QString period = core::ActivePeriod();
    // Periods compare as text, which gives date order because year and month have fixed widths:
    // "2021.04" sorts before "2021.05". In a period before the installation's starting month the
    // stored method is overridden with 0.
    if ((core::InternalNumberingFrom202105() && period < u"2021.05") ||
        (core::InternalNumberingFrom202107() && period < u"2021.07"))
        InternalNumberMethod = 0;
    DecreesFromPreviousInvoice =
        static_cast<int>(p.ReadInteger(QStringLiteral("DekretyZPoprzFaktury"), 0, core::ScopeGlobal));
    Account25Plus = Car25Account(true);
    Account25Minus = Car25Account(false);
    InvoiceCorrectionKind = 0;
    kindItems = InvoiceKindItems(RegisterKindCopy);
}

// Anything but 2, whether 0, 7 or a value that is not a number, counts as method 1.
// StoreDataEntryMethod narrows in the same way, so it writes only 1 or 2.
int InvoiceEntry::StoredDataEntryMethod() {
    QVariant v;
    core::ParamStore().ReadLocationValue(core::g().UserLogin, QStringLiteral("MetodaRz"),
                                         QStringLiteral("FK"), 1, core::KindInteger, v);
    return v.toInt() == 2 ? 2 : 1;
}

void InvoiceEntry::StoreDataEntryMethod(int method) {
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("MetodaRz"),
                                          QStringLiteral("FK"), method == 2 ? 2 : 1, core::KindInteger);
}

// Sets every part of the state an invoice shown earlier could leave: mode, package numbers,
// header, contractor, statuses and bank account. The decree rows come last, through
// ClearDecreeAmounts, which keeps the rows themselves and resets their contents.
void InvoiceEntry::ResetHeaderForNewInvoice(const QDateTime& now) {
    mode = NewInvoice;
    IsNewInvoice = true;
    LoadedPackage = LoadedPackage2 = 0;
    header.clear();
    // The blank code counts as no contractor, because its readers trim it before testing for empty
    // or "0".
    header.set(QStringLiteral("KOD"), blanks(16));
    header.set(QStringLiteral("FANO"), 0);
    header.set(QStringLiteral("RODZAJ_OPERACJI"), QString());
    header.set(QStringLiteral("NUMFAK"), blanks(20));
    header.set(QStringLiteral("NR_PZ"), blanks(20));
    header.set(QStringLiteral("TRESC"), QString());
    header.set(QStringLiteral("KTO_POTW"), QString());
    header.set(QStringLiteral("DATA_FAKTURY"), now);
    header.set(QStringLiteral("DATA_WPLYWU"), now);
    header.set(QStringLiteral("DATA_WPISU"), now);
    header.set(QStringLiteral("DATA_POP"), now);
    for (const char* f : OneOffHeaderFields)
        header.set(QLatin1String(f), QStringLiteral(" "));
    purchaseDate = now.date();
    InvoiceCorrectionKind = 0;
    contractor = {};
    vatStatus.clear();
    status.clear();
    bankAccount.clear();
    ClearDecreeAmounts();
}

// The indexes below follow the order of the columns in the select list, so a column added anywhere
// but at the end shifts them.
bool InvoiceEntry::ReadContractor(int kod) {
    const auto row = fb::readRow(
        db_,
        QStringLiteral("SELECT NAZWA, MIEJSCE, ULICA, NIP, STATUS_UE, VAT, JAKPLACI, TERM_ZAPL, NIEAKTYWNY, "
                       "SPLIT, POWIAZANIE, NR_DOMU, NR_LOKALU FROM KARTOD WHERE KOD=:KOD"),
        {{QStringLiteral("KOD"), kod}});
    // Emptied before the test for a missing row, so an unknown code cannot leave the previous
    // contractor's data in place.
    contractor = {};
    if (!row) return false;
    const auto& r = *row;
    contractor.name = r[0].toString().trimmed();
    // The place, the street and the house number, with " m " and the flat when there is one.
    QStringList address;
    for (int i : {1, 2, 11})
        if (const QString part = r[i].toString().trimmed(); !part.isEmpty()) address << part;
    // Empty parts were left out above, so no double blanks arise. Place "Gdynia", street "Polna",
    // house 5 and flat 3 give "Gdynia Polna 5 m 3".
    contractor.address = address.join(u' ');
    if (const QString flat = r[12].toString().trimmed(); !flat.isEmpty())
        contractor.address += QStringLiteral(" m ") + flat;
    contractor.nip = r[3].toString().trimmed();
    contractor.eu = r[4].toInt() == 1;
    contractor.vat = static_cast<int>(r[5].toInt());
    contractor.jakPlaci = r[6].toString().trimmed();
    contractor.termDays = static_cast<int>(r[7].toInt());
    contractor.inactive = r[8].toInt() == 1;
    contractor.split = r[9].toInt() == 1;
    contractor.related = r[10].toInt() == 1;
    return true;
}

// Fills the header from what the cash report left in the globals: the contractor code, the invoice
// number in HandoverText and the receipt date in RangeDateFrom. The contractor is read first
// because the kind and the payment method come from it; a code that is not found still goes into
// KOD, with the contractor empty.
void InvoiceEntry::FillFromCashReport(const QDateTime& now) {
    core::Globals& g = core::g();
    const int kod = g.ChosenContractorCode;
    ReadContractor(kod);
    header.set(QStringLiteral("FANO"), 0);
    header.set(QStringLiteral("FV"), contractor.vat);
    header.set(QStringLiteral("JAKPLACI"), contractor.jakPlaci);
    header.set(QStringLiteral("KOD"), QString::number(kod));
    header.set(QStringLiteral("NUMFAK"), g.HandoverText);
    for (const char* f : {"NUMPOFAK", "NR_PZ", "NR_DOK", "TRESC", "KTO_POTW", "RODZAJ_OPERACJI"})
        header.set(QLatin1String(f), QString());
    header.set(QStringLiteral("DATA_FAKTURY"), now.date());
    header.set(QStringLiteral("DATA_WPLYWU"), g.RangeDateFrom);
    for (const char* f : {"DATA_DWP", "DATA_POP", "TERM_ZAPL", "DATA_FAKOR", "DATA_WPISU"})
        header.set(QLatin1String(f), now);
    InvoiceContractorCode = kod;
    // Taken over: the activation that follows has no contractor waiting.
    g.ChosenContractorCode = 0;
}

void InvoiceEntry::OpenDocumentTemplate(int templateNo) {
    core::Globals& g = core::g();
    // Without a template number the active register's own number selects the rows.
    const int reg = templateNo > 0 ? templateNo : g.ActiveRegister.trimmed().toInt();
    // The type is that of the active register even when another template number was given, so the
    // number changes the rows chosen but not the type used to find the table.
    const QString type =
        masterdata::dmFBKartoteki().RegisterField(g.ActiveRegister.trimmed().toInt(), QStringLiteral("TYP"));
    const QString table = TemplateTableFor(RegisterKindCopy, type.trimmed());
    g.AnalysisKind = table;
    data::FieldFilter values;
    values.params.append({QStringLiteral("REJ"), reg});
    core::dmFBDane().LoadVatLines(
        {QStringLiteral("Select * from ") + table + QStringLiteral(" Where ") +
             TemplateRowsCondition(core::ActivePeriod(), core::IsNewVatRatesPeriod()),
         QStringLiteral(" ORDER BY LP")},
        values);
    core::dmFBDane().TblRzVat().first();
}

// Works in two steps over the rows already open. First each row gets the amount of the register
// column named in its POLE_REJ and loses its accounts and ledger keys; then the invoice's ledger
// lines are laid over the rows by KOL_REJ. LoadedPackage must be set beforehand, as the ledger
// query uses it.
void InvoiceEntry::RefillDecreeRows(const QHash<QString, fb::Value>& registerRow) {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    for (rows.first(); !rows.eof(); rows.next()) {
        rows.edit();
        const QString column = rows.value(QStringLiteral("POLE_REJ")).toString().trimmed().toUpper();
        // A row tied to no register column starts at zero; it can still get an amount from a
        // ledger line below.
        rows.setValue(QStringLiteral("KWOTA"), column.isEmpty() ? fb::Value(0) : registerRow.value(column));
        for (const char* f : {"REK_WN", "REK_MA"})
            rows.setValue(QLatin1String(f), 0);
        for (const char* f : {"KONTO_WN", "KONTO_MA", "RO_KO", "TRESC"})
            rows.setValue(QLatin1String(f), QString());
        if (core::UsesExtraCostTypes()) {
            rows.setValue(QStringLiteral("RO_KO1"), QString());
            rows.setValue(QStringLiteral("RO_KO2"), 0);
        }
        rows.post();
    }
    // The ledger has one table per year, named FK_ and the year. The name is joined into the SQL,
    // so the year goes through checkedYear first.
    const QString fk = QStringLiteral("FK_") + core::checkedYear(db_, core::GetActiveYear());
    // The lines are collected first, and the row set is changed only after the query's transaction
    // has ended.
    QList<QHash<QString, fb::Value>> lines;
    fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("Select * from ") + fk +
                 QStringLiteral(" Where ROKMC=:ROKMC and NR_PACZKI=:NR_PACZKI and REJ=:REJ ORDER BY KLUCZ"));
        q.setParam(QStringLiteral("ROKMC"), core::ActivePeriod());
        q.setParam(QStringLiteral("NR_PACZKI"), LoadedPackage);
        q.setParam(QStringLiteral("REJ"), core::g().ActiveRegister.trimmed().toInt());
        for (q.open(); !q.eof(); q.next()) {
            QHash<QString, fb::Value> line;
            for (int i = 0; i < q.fieldCount(); ++i)
                line.insert(q.fieldInfo(i).name.toUpper(), q.field(i));
            lines.append(line);
        }
    });
    // Copies one ledger line into the current row, which must already be in edit or append state.
    // A side with a zero amount is left alone, so a debit line and a credit line of the same
    // column fill both sides of one row. For RO_KO and TRESC the later line wins.
    const auto fillSides = [&](const QHash<QString, fb::Value>& line) {
        if (line.value(QStringLiteral("KWOTA_WN")).toDecimal() != core::Decimal()) {
            rows.setValue(QStringLiteral("KONTO_WN"), line.value(QStringLiteral("KONTO")));
            rows.setValue(QStringLiteral("KWOTA"), line.value(QStringLiteral("KWOTA_WN")));
            rows.setValue(QStringLiteral("REK_WN"), line.value(QStringLiteral("KLUCZ")));
        }
        if (line.value(QStringLiteral("KWOTA_MA")).toDecimal() != core::Decimal()) {
            rows.setValue(QStringLiteral("KONTO_MA"), line.value(QStringLiteral("KONTO")));
            rows.setValue(QStringLiteral("KWOTA"), line.value(QStringLiteral("KWOTA_MA")));
            rows.setValue(QStringLiteral("REK_MA"), line.value(QStringLiteral("KLUCZ")));
        }
        rows.setValue(QStringLiteral("RO_KO"), line.value(QStringLiteral("RO_KO")));
        if (core::UsesExtraCostTypes())
            for (const char* f : {"RO_KO1", "RO_KO2"})
                rows.setValue(QLatin1String(f), line.value(QLatin1String(f)));
        rows.setValue(QStringLiteral("TRESC"), line.value(QStringLiteral("TRESC")));
    };
    int number = 0;
    for (const auto& line : lines) {
        ++number;
        const int column = static_cast<int>(line.value(QStringLiteral("KOL_REJ")).toInt());
        // The line goes to the row found for its column. An extra line that finds none gets a new
        // row, keyed by its place in the ledger list: the third line gives KLUCZ 10003. Other
        // lines without a row are passed over.
        if (rows.locate(QStringLiteral("KOL_REJ"), {fb::Value(column)})) {
            rows.edit();
            fillSides(line);
            rows.post();
        } else if (column == ExtraLineColumn) {
            rows.append();
            rows.setValue(QStringLiteral("KLUCZ"), 10000 + number);
            rows.setValue(QStringLiteral("LP"), 99);
            rows.setValue(QStringLiteral("KOL_REJ"), ExtraLineColumn);
            rows.setValue(QStringLiteral("OPIS"), line.value(QStringLiteral("NR_DOWODU")));
            rows.setValue(QStringLiteral("KWOTA"), 0);
            fillSides(line);
            rows.post();
        }
    }
    rows.first();
}

// Loads a stored invoice for display and answers false when the package is not in the register
// table. The steps depend on one another: package numbers before the ledger query, the template
// before its rows are filled, the header before the contractor is looked up from KOD.
bool InvoiceEntry::LoadInvoiceDocument(int package) {
    core::Globals& g = core::g();
    const QString table = RegisterTable();
    auto row = readWholeRow(
        db_, QStringLiteral("Select * from ") + table + QStringLiteral(" Where NR_PACZKI=:NRPACZKI"),
        {{QStringLiteral("NRPACZKI"), package}});
    // Nothing has been changed yet, so a package that is not found leaves the invoice shown before
    // as it was.
    if (row.isEmpty()) return false;
    IsNewInvoice = false;
    mode = Shown;
    LoadedPackage = package;
    g.CurrentInvoicePackage = package;
    LoadedPackage2 = static_cast<int>(row.value(QStringLiteral("NR_PACZKI2")).toInt());
    DocumentTemplateNumber = static_cast<int>(row.value(QStringLiteral("NR_SZABLONU")).toInt());
    const int wskDekr = static_cast<int>(row.value(QStringLiteral("WSK_DEKR")).toInt());
    // Here the linked package's row replaces the first one, and the header, period, status and
    // amounts below come from it. LoadedPackage, LoadedPackage2, the template number and wskDekr
    // keep the values of the row asked for.
    if (wskDekr == 1 && LoadedPackage2 != 0)
        row = readWholeRow(
            db_, QStringLiteral("Select * from ") + table + QStringLiteral(" Where NR_PACZKI=:NRPACZKI"),
            {{QStringLiteral("NRPACZKI"), LoadedPackage2}});
    registerPeriod = row.value(QStringLiteral("ROKMC")).toString().trimmed();
    decreeInfo.clear();
    if (wskDekr == 2) {
        const QString fkPeriod = row.value(QStringLiteral("ROKMCFK")).toString().trimmed();
        decreeInfo = fkPeriod.isEmpty() ? QStringLiteral("Dekrety w poprz.m-cu:")
                                        : QStringLiteral("Dekrety w m-cu:") + fkPeriod;
    }
    booked = row.value(QStringLiteral("KSIEGOWANE")).toString().trimmed();
    vatStatus.clear();
    // Only the newest entry of the split history is shown, and only for purchases; without one the
    // text stays empty.
    if (purchase())
        if (const auto logged = fb::readRow(db_,
                                            QStringLiteral("select first 1 opis from split_hist where "
                                                           "nr_paczki=:P order by czas desc"),
                                            {{QStringLiteral("P"), package}}))
            vatStatus = (*logged)[0].toString();
    status = row.value(QStringLiteral("STATUS")).toString().trimmed();
    header.clear();
    for (const char* f :
         {"LP_REJ",       "FANO",        "FV",       "JAKPLACI", "KOD",       "NUMFAK",
          "NUMPOFAK",     "NR_PZ",       "NR_DOK",   "TRESC",    "KTO_POTW",  "RODZAJ_OPERACJI",
          "DATA_FAKTURY", "DATA_WPLYWU", "DATA_DWP", "DATA_POP", "TERM_ZAPL", "DATA_FAKOR",
          "DATA_WPISU",   "SPLIT"})
        header.set(QLatin1String(f), row.value(QLatin1String(f)));
    // What no other field of the window shows is kept as the row holds it,
    // so that a correction writes it back unchanged.
    header.set(QStringLiteral("STATUS"), status);
    for (const char* f : {"PROC_JPK", "GTU", "TEKST"})
        if (row.contains(QLatin1String(f))) header.set(QLatin1String(f), row.value(QLatin1String(f)));
    bankAccount = InvoiceBankAccount(db_, package);
    receiptInfo = core::ListsReceiptDocuments() ? LinkedReceiptNumbers(db_, package) : QString();
    purchaseDate = row.value(QStringLiteral("DATA_DWP")).toDate();
    InvoiceKindCode = static_cast<int>(row.value(QStringLiteral("FV")).toInt());
    InvoiceCorrectionKind = static_cast<int>(row.value(QStringLiteral("FANO")).toInt());
    // Must precede RefillDecreeRows, which fills the rows that are open. With no template number
    // stored, the rows already in the set are used.
    if (DocumentTemplateNumber > 0) OpenDocumentTemplate(DocumentTemplateNumber);
    RefillDecreeRows(row);
    InstallAmountText(core::dmFBDane().TblRzVat());

    // The kind item and the contractor.
    const QString kod = header.text(QStringLiteral("KOD")).trimmed();
    LoadedContractorCode = kod;
    kindItems = InvoiceKindItems(RegisterKindCopy);
    kindItem = KindItemFor(InvoiceKindCode, InvoiceCorrectionKind);
    contractor = {};
    InvoiceContractorCode = kod.toInt();
    // An empty code or "0" marks a one-off contractor, whose data are kept per invoice in ORAZ
    // instead of KARTOD.
    if (!kod.isEmpty() && kod != u"0") {
        // Kind 7 with an EU contractor needs the other variant of the kind list, which is known
        // only once the contractor has been read.
        if (ReadContractor(kod.toInt()) && InvoiceKindCode == 7 && contractor.eu)
            kindItems = InvoiceKindItems(RegisterKindCopy, true);
    } else if (ReadOneOffContractor(package)) {
        contractor.name = header.text(QStringLiteral("NAZWA1")).trimmed();
        contractor.address =
            header.text(QStringLiteral("MIASTO")).trimmed() + header.text(QStringLiteral("ULICA")).trimmed();
        contractor.nip = header.text(QStringLiteral("NIP")).trimmed();
    }
    return true;
}

// Makes the KWOTA field show its text through InvoiceDecree::AmountText, which needs the
// description of the same row. A row set without either column is left as it is.
void InvoiceEntry::InstallAmountText(data::DataSet& rows) {
    data::Field* amount = rows.findField(QStringLiteral("KWOTA"));
    const int opis = rows.fieldIndex(QStringLiteral("OPIS"));
    if (!amount || opis < 0) return;
    const int kwota = rows.fieldIndex(QStringLiteral("KWOTA"));
    // The callback holds only the two column indexes and not this object, so it does not depend on
    // the entry's lifetime. It reads the row it is asked for, which need not be the current one;
    // the indexes hold as long as the column order does.
    amount->onGetRowText = [opis, kwota](const data::DataSet& ds, int row) {
        return InvoiceDecree::AmountText(ds.valueAt(row, opis).toString(),
                                         ds.valueAt(row, kwota).toDecimal());
    };
}

// Sets the amounts to zero and, unless decrees are carried over from the previous invoice, resets
// accounts and texts as well. The recorded row values are cleared even when no row set is open.
void InvoiceEntry::ClearDecreeAmounts() {
    decree.ClearRowValues();
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (!rows.active()) return;
    // The accounts go back to those of the template, not to blanks: the cost
    // and VAT accounts a template names are the invoice's unless retyped.
    QHash<qint64, QPair<QString, QString>> accounts;
    // With a setting other than 0 the accounts and TRESC of the previous invoice stay for the new
    // one, so no template is read and only KWOTA changes.
    if (DecreesFromPreviousInvoice == 0) {
        rows.first();
        // The template is recognised by the REJ of the first row. An empty set gives 0, and then
        // no lookup is made.
        const int templateNo = rows.eof() ? 0 : static_cast<int>(rows.value(QStringLiteral("REJ")).toInt());
        const QString type = masterdata::dmFBKartoteki().RegisterField(
            core::g().ActiveRegister.trimmed().toInt(), QStringLiteral("TYP"));
        if (templateNo > 0)
            accounts =
                templateAccountsByKey(db_, TemplateTableFor(RegisterKindCopy, type.trimmed()), templateNo);
    }
    for (rows.first(); !rows.eof(); rows.next()) {
        rows.edit();
        rows.setValue(QStringLiteral("KWOTA"), 0);
        if (DecreesFromPreviousInvoice == 0) {
            // A row whose key the template does not have, such as an extra line with a key above
            // 10000, gets blank accounts.
            const auto found = accounts.constFind(rows.value(QStringLiteral("KLUCZ")).toInt());
            const bool fromTemplate = found != accounts.constEnd();
            rows.setValue(QStringLiteral("KONTO_WN"), fromTemplate ? found->first : blanks(18));
            rows.setValue(QStringLiteral("KONTO_MA"), fromTemplate ? found->second : blanks(18));
            rows.setValue(QStringLiteral("TRESC"), QString());
        }
        rows.post();
    }
    rows.first();
}

// Compares the length without surrounding blanks. A width of zero or less means no limit; with a
// width of 20, a number of 20 characters passes and one of 21 brings the warning and false.
bool InvoiceEntry::CheckInvoiceNumberFits(const QString& number) {
    const int width = core::ParamStore().InvoiceNumberLength();
    const qsizetype typed = number.trimmed().size();
    if (width <= 0 || typed <= width) return true;
    core::interaction().message(
        QStringLiteral("Numer faktury \"") + number.trimmed() + QStringLiteral("\" ma ") +
            QString::number(typed) + QStringLiteral(" znaków, a numer w rejestrze może mieć ") +
            QString::number(width) + QStringLiteral(".\nSkróć numer, zanim faktura zostanie zapisana."),
        {}, core::MsgIcon::Warning);
    return false;
}

// Checks the user's right, then the register lock, then the booking mark, and stops at the first
// refusal with its message. The mode changes only after all three pass, so a refusal leaves the
// invoice as shown. The booking mark is the one LoadInvoiceDocument read, not a fresh one.
bool InvoiceEntry::BeginCorrection() {
    core::Interaction& ui = core::interaction();
    if (!core::UserRightGranted(QStringLiteral("P_103"))) {
        ui.message(QStringLiteral("Brak uprawnień "), {}, core::MsgIcon::Information);
        return false;
    }
    if (core::dmBazaFB().IsRegisterLocked(core::g().ActiveRegister.trimmed().toInt())) {
        ui.message(QStringLiteral("Ten rejestr jest już zablokowany do poprawek"), {},
                   core::MsgIcon::Information);
        return false;
    }
    if (booked == u"T") {
        ui.message(QStringLiteral("FAKTURA JEST JUŻ ZAKSIĘGOWANA !"), {}, core::MsgIcon::Information);
        return false;
    }
    mode = Correcting;
    return true;
}

bool InvoiceEntry::RecalculateFollowingRows(int row) {
    return recalculate(row, [this](int r) { decree.RecalculateFollowingRows(r); });
}

bool InvoiceEntry::RecalculateRowPair(int row) {
    return recalculate(row, [this](int r) { decree.RecalculateRowPair(r); });
}

// Common frame of both recalculations: copy the rows, run the pass, write the amounts back. The
// row number serves as index into the copy and as position in the data set, which works because
// both have the same order.
bool InvoiceEntry::recalculate(int row, const std::function<void(int)>& pass) {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    decree.ReadFrom(rows);
    bool ok = true;
    try {
        pass(row);
    } catch (const FormulaError& e) {
        // Only a formula error is handled here, with a message and a false answer. Any other
        // exception leaves before the write, so the data set keeps its old amounts.
        ok = false;
        core::interaction().message(e.text());
    }
    // Also runs after a failed formula, so the amounts worked out before the failing row are kept.
    decree.WriteAmountsTo(rows);
    // ReadFrom leaves the set on its first row, so the cursor is put back on the row the user was
    // in.
    rows.moveTo(row);
    return ok;
}

bool InvoiceEntry::ReadOneOffContractor(int package) {
    const auto row =
        fb::readRow(db_,
                    QStringLiteral("select NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, REGON, NIP from ORAZ "
                                   "WHERE NR_PACZKI=:NR_PACZKI"),
                    {{QStringLiteral("NR_PACZKI"), package}});
    if (!row) return false;
    // The order follows the select list above, with REGON before NIP, and not OneOffHeaderFields,
    // where NIP comes first. Several names differ from the ORAZ columns, for example MIASTO for
    // MIEJSCE.
    const char* const fields[7] = {"NAZWA1", "NAZWA2", "KOD_POCZTA", "MIASTO", "ULICA", "REGON", "NIP"};
    for (int i = 0; i < 7; ++i)
        header.set(QLatin1String(fields[i]), (*row)[static_cast<size_t>(i)]);
    return true;
}

// Writes the one-off contractor under the invoice's package number, turning the header's names
// back into those of ORAZ. The two dates come from the arguments, not from the header.
void InvoiceEntry::StoreOneOffContractor(int package, const QDate& invoiceDate, const QDate& receiptDate) {
    data::DataSet& oraz = core::dmFBDane().tblOraz();
    oraz.close();
    oraz.setSql(QStringLiteral("select * from ORAZ WHERE NR_PACZKI=:NR_PACZKI ORDER BY NR_PACZKI "));
    oraz.setParam(QStringLiteral("NR_PACZKI"), package);
    oraz.open();
    // A correction edits the existing row. A new invoice, or a correction of one that had no such
    // row yet, appends one and has to set the key itself.
    if (mode == Correcting && !oraz.isEmpty()) {
        oraz.first();
        oraz.edit();
    } else {
        oraz.append();
        oraz.setValue(QStringLiteral("NR_PACZKI"), package);
    }
    oraz.setValue(QStringLiteral("NAZWA"), header.value(QStringLiteral("NAZWA1")));
    oraz.setValue(QStringLiteral("NAZWA2"), header.value(QStringLiteral("NAZWA2")));
    oraz.setValue(QStringLiteral("K_POCZTY"), header.value(QStringLiteral("KOD_POCZTA")));
    oraz.setValue(QStringLiteral("MIEJSCE"), header.value(QStringLiteral("MIASTO")));
    oraz.setValue(QStringLiteral("ULICA"), header.value(QStringLiteral("ULICA")));
    oraz.setValue(QStringLiteral("REGON"), header.value(QStringLiteral("REGON")));
    oraz.setValue(QStringLiteral("NIP"), header.value(QStringLiteral("NIP")));
    oraz.setValue(QStringLiteral("NUMFAK"), header.value(QStringLiteral("NUMFAK")));
    oraz.setValue(QStringLiteral("DATA_FAKTURY"), invoiceDate);
    oraz.setValue(QStringLiteral("DATA_WPLYWU"), receiptDate);
    oraz.post();
}

// Only gathers the input; the date is worked out by the free function of the same name. Looking up
// the payment term also reloads the contractor member from KARTOD.
QDate InvoiceEntry::PaymentDueDate(const QString& kindText, const QDate& invoiceDate,
                                   const QDate& receiptDate, const QDate& purchase, const QDate& current) {
    DueDateInput in;
    in.registerKind = RegisterKindCopy;
    in.kindText = kindText;
    in.contractorCode = header.text(QStringLiteral("KOD"));
    in.invoiceDate = invoiceDate;
    in.receiptDate = receiptDate;
    in.purchaseDate = purchase;
    in.current = current;
    const QString code = in.contractorCode.trimmed();
    // Without a contractor code no term is looked up, and termDays keeps the default of
    // DueDateInput.
    if (!code.isEmpty() && code != u"0") {
        ReadContractor(code.toInt());
        in.termDays = contractor.termDays;
    }
    // The rule is stored under a parameter name that depends on both register kind and invoice
    // kind; when it is not set, 0 is used.
    in.rule = static_cast<int>(core::ParamStore().ReadInteger(
        DueDateRuleParameter(RegisterKindCopy, kindText), 0, core::ScopeGlobal));
    // The qualified name is needed: inside the class the plain name would find this method instead
    // of the free function.
    return registers::entry::PaymentDueDate(in);
}

} // namespace registers::entry
