/*
 * Takes one month of the sales register from a dBase or Paradox file into REJSPRZ.
 * TakeOverSalesRegisterMonth picks the file, loads it and runs one write in which each row is read
 * into a TPolaRz, given a new package number and inserted. readDbase and readParadox hide the
 * differences between the sources: both start with readCommon and then settle the fields that need
 * their own rules. SalesRegisterColumns and SalesRegisterValues describe the same insert from two
 * sides, so a column added to one must be added to the other, under the same new-rates flag.
 */
#include "takeover/items/SalesRegister.h"

#include "core/db/KeyDrawer.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"
#include "takeover/window/TakeOver.h"
#include "takeover/window/Writing.h"

namespace takeover {

namespace {

using core::LocalTable;

// "OdKiedyFakturaMP" when it is not set: 1 January 2120.
constexpr int kNoSmallTaxpayerDay = 80355;

// The parameter holds a number of days counted from the zero date. With the default the limit lies
// so far ahead that readParadox leaves ordinary invoices at kind 1.
QDate smallTaxpayerInvoicesFrom() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("OdKiedyFakturaMP"), QStringLiteral("SPRZEDAZ"),
                                       kNoSmallTaxpayerDay, core::KindInteger, v);
    return core::ZeroDate().addDays(v.toLongLong());
}

QString text(const LocalTable& s, int r, const QString& c) {
    return TakeOver::AsRead(s, r, c);
}

// The optional readers test for the column first, so a file without it gives an empty text, 0 or
// the zero date instead of being read.
QString optionalText(const LocalTable& s, int r, const QString& c) {
    return s.hasColumn(c) ? text(s, r, c) : QString();
}

int integer(const LocalTable& s, int r, const QString& c) {
    return static_cast<int>(s.integer(r, c));
}

int optionalInteger(const LocalTable& s, int r, const QString& c) {
    return s.hasColumn(c) ? integer(s, r, c) : 0;
}

core::Decimal amount(const LocalTable& s, int r, const QString& c) {
    return AmountOrZero(s, r, c);
}

QDate optionalDate(const LocalTable& s, int r, const QString& c) {
    return s.hasColumn(c) ? DateOrZero(s, r, c) : core::ZeroDate();
}

// What both sources read alike.
void readCommon(const LocalTable& s, int r, bool newVatRates, TPolaRz& p) {
    // Side, invoice kind and the other codes are taken raw here. Both readers call this first and
    // then overwrite some of them; calling it later would undo their rules.
    p.contractor = integer(s, r, QStringLiteral("KOD"));
    p.side = integer(s, r, QStringLiteral("ROBR"));
    p.cancelled = integer(s, r, QStringLiteral("ANUL"));
    p.invoiceNumber = text(s, r, QStringLiteral("Numfak")).left(20);
    p.payer = optionalInteger(s, r, QStringLiteral("Platnik"));
    p.receiptNumber = optionalText(s, r, QStringLiteral("NR_PZ"));
    p.orderNumber = optionalText(s, r, QStringLiteral("NR_ZAMOW"));
    p.underlyingDate = optionalDate(s, r, QStringLiteral("DATA_POP"));
    p.gross = amount(s, r, QStringLiteral("Wartosc"));
    p.tax = amount(s, r, QStringLiteral("Podatek"));
    p.war22 = amount(s, r, QStringLiteral("War_22"));
    p.vat22 = amount(s, r, QStringLiteral("Vat_22"));
    p.war07 = amount(s, r, QStringLiteral("War_07"));
    p.vat07 = amount(s, r, QStringLiteral("Vat_07"));
    p.war05 = amount(s, r, QStringLiteral("WAR_05"));
    p.vat05 = amount(s, r, QStringLiteral("Vat_05"));
    // WAR_23 stands for all four new-rate columns: where it exists the other three are read too.
    // Otherwise the four amounts keep the defaults of TPolaRz.
    if (newVatRates && s.hasColumn(QStringLiteral("WAR_23"))) {
        p.war23 = amount(s, r, QStringLiteral("WAR_23"));
        p.vat23 = amount(s, r, QStringLiteral("Vat_23"));
        p.war08 = amount(s, r, QStringLiteral("War_08"));
        p.vat08 = amount(s, r, QStringLiteral("Vat_08"));
    }
    p.warNp = amount(s, r, QStringLiteral("WAR_NP"));
    p.war03 = amount(s, r, QStringLiteral("War_03"));
    p.vat03 = amount(s, r, QStringLiteral("Vat_03"));
    p.war00 = amount(s, r, QStringLiteral("War_00"));
    p.warZw = amount(s, r, QStringLiteral("War_ZW"));
    p.operatorName = text(s, r, QStringLiteral("Operator"));
    p.workstation = integer(s, r, QStringLiteral("Komputer"));
    p.paymentForm = integer(s, r, QStringLiteral("JakPlaci"));
    p.invoiceKind = integer(s, r, QStringLiteral("FV"));
    p.flag = optionalInteger(s, r, QStringLiteral("WSK"));
}

// A row of the DOS version; nothing when one of its dates is unreadable.
std::optional<TPolaRz> readDbase(const LocalTable& s, int r, bool newVatRates, int fileRegister) {
    // Each date has three outcomes: no value means unreadable and drops the row, an invalid date
    // becomes the zero date further down, and a valid one is used as it is.
    const auto data = s.date(r, QStringLiteral("DATA"));
    const auto dataDwp = s.date(r, QStringLiteral("DATADWP"));
    const auto dataF = s.date(r, QStringLiteral("DATAF"));
    const QByteArray term = s.raw(r, QStringLiteral("TERM_ZAP")).trimmed();
    // Starts true because a blank term never reaches toInt: it counts as 0 days, while a term such
    // as "14x" fails and drops the row.
    bool termRead = true;
    const int days = term.isEmpty() ? 0 : term.toInt(&termRead);
    if (!data || !dataDwp || !dataF || !termRead) return std::nullopt;

    TPolaRz p;
    readCommon(s, r, newVatRates, p);
    const int offset = core::OffsetsLegacyRegisterNumbers() ? 100 : 0;
    // The register of the file being read takes precedence over the row's own REJ, which is used
    // when the file register is 0. With the offset, register 3 becomes 103 in either case.
    p.registerNo = (fileRegister > 0 ? fileRegister : integer(s, r, QStringLiteral("REJ"))) + offset;
    const QString dwp = text(s, r, QStringLiteral("DWP"));
    const int fano = integer(s, r, QStringLiteral("Fano"));
    // DWP always becomes the document number, but it is also the second invoice number only for
    // FANO 2 and 9.
    p.secondNumber = fano == 2 || fano == 9 ? dwp : QString();
    p.documentNumber = dwp;
    p.invoiceDate = data->isValid() ? *data : core::ZeroDate();
    p.receiptDate = dataDwp->isValid() ? *dataDwp : core::ZeroDate();
    p.deliveryDate = p.receiptDate;
    p.correctedInvoiceDate = dataF->isValid() ? *dataF : core::ZeroDate();
    // This source gives the time of the run as entry time, whereas readParadox takes the entry
    // date from the file.
    p.entryDate = QDateTime::currentDateTime();
    // The term is a number of days from the invoice date: 10 May with 14 gives 24 May, and a blank
    // term makes the invoice due on its own date.
    p.dueDate = p.invoiceDate.addDays(days);
    p.net = amount(s, r, QStringLiteral("Bez_vatu"));
    p.taxable = amount(s, r, QStringLiteral("Doopodat"));
    p.discount = amount(s, r, QStringLiteral("WARPRO"));
    p.description = optionalText(s, r, QStringLiteral("INFO"));
    p.transportMeans = optionalText(s, r, QStringLiteral("TRESC"));

    // Kept because the MP rule below can turn the kind into 11, while the register flags depend on
    // what the file said.
    const int sourceKind = p.invoiceKind;
    p.correctionKind = fano;
    // FANO 9 is stored as 90 and is tested first, so such a row keeps its invoice kind even when
    // MP is 1.
    if (fano == 9)
        p.correctionKind = 90;
    else if (s.hasColumn(QStringLiteral("MP")) && integer(s, r, QStringLiteral("MP")) == 1)
        p.invoiceKind = 11;
    p.euStatus = optionalInteger(s, r, QStringLiteral("UNIA"));
    // This looks at the kind after the MP rule: FV 3 without MP 1 gets side 8, but FV 3 turned
    // into 11 keeps its side.
    if (p.invoiceKind == 3) {
        p.correctionKind = 0;
        p.side = 8;
    }
    p.registerFlag = 0;
    // From here the file's own kind counts. FV 4 sets both the flag and the side to 7, replacing
    // the ROBR read earlier.
    if (sourceKind == 4) {
        p.registerFlag = 7;
        p.side = 7;
    }
    if (sourceKind == 3) p.registerFlag = 8;
    // Comes last so that it overrides the flags set above: FV 4 with WSK1 7 ends with flag 4 but
    // still side 7.
    if (optionalInteger(s, r, QStringLiteral("WSK1")) == 7) p.registerFlag = 4;
    return p;
}

// Unlike readDbase this never drops a row; unusable dates are replaced by the zero date or, for
// the due date, by the invoice date.
TPolaRz readParadox(const LocalTable& s, int r, bool newVatRates, const QDate& smallTaxpayerFrom) {
    TPolaRz p;
    readCommon(s, r, newVatRates, p);
    p.registerNo = integer(s, r, QStringLiteral("REJ"));
    p.position = integer(s, r, QStringLiteral("LP_REJ"));
    p.secondNumber = text(s, r, QStringLiteral("Numpofak")).left(20);
    p.documentNumber = optionalText(s, r, QStringLiteral("Nr_dok"));
    p.invoiceDate = DateOrZero(s, r, QStringLiteral("DATA_FAKTURY"));
    p.receiptDate = DateOrZero(s, r, QStringLiteral("DATA_Wplywu"));
    p.deliveryDate = optionalDate(s, r, QStringLiteral("DATA_DWP"));
    p.correctionKind = integer(s, r, QStringLiteral("FANO"));
    // Kinds 0 and 90 have no corrected invoice, so whatever the file holds in DATA_FAKOR is
    // ignored for them.
    p.correctedInvoiceDate = p.correctionKind == 0 || p.correctionKind == 90
                                 ? core::ZeroDate()
                                 : DateOrZero(s, r, QStringLiteral("DATA_FAKOR"));
    const auto entry = s.date(r, QStringLiteral("DATA_WPISU"));
    p.entryDate = QDateTime(entry && entry->isValid() ? *entry : core::ZeroDate(), QTime(0, 0));
    const auto due = s.date(r, QStringLiteral("TERM_ZAPL"));
    // A date before year 1 is treated like a missing one, and the invoice is then due on its
    // invoice date.
    p.dueDate = due && due->isValid() && due->year() >= 1 ? *due : p.invoiceDate;
    p.net = amount(s, r, QStringLiteral("Netto"));
    p.taxable = amount(s, r, QStringLiteral("Do_opodat"));
    p.discount = amount(s, r, QStringLiteral("KWOTA_UPUSTU"));
    p.description = text(s, r, QStringLiteral("TRESC"));
    p.transportMeans = optionalText(s, r, QStringLiteral("SR_TRANS"));
    // readDbase sets none of the currency amounts, nor the symbol and reverse charge, so its rows
    // carry the defaults of TPolaRz there.
    p.currencyNet = amount(s, r, QStringLiteral("NETTO_WALUTA"));
    p.currencyGross = amount(s, r, QStringLiteral("Wart_waluta"));
    p.currencyTransport = amount(s, r, QStringLiteral("Transp_wal"));
    p.currencyTax = amount(s, r, QStringLiteral("VAT_WALUTA"));
    p.reverseCharge = integer(s, r, QStringLiteral("RC"));
    p.currencySymbol = text(s, r, QStringLiteral("Sym_wal"));
    p.euStatus = optionalInteger(s, r, QStringLiteral("STATUS_UE"));
    p.registerFlag = integer(s, r, QStringLiteral("RF"));
    // Needs the kind, correction kind and invoice date set above. An invoice of kind 1 dated on
    // the limit day already becomes 11; one with correction kind 90 or more stays 1.
    if (p.correctionKind < 90 && p.invoiceKind == 1 && p.invoiceDate >= smallTaxpayerFrom) p.invoiceKind = 11;
    return p;
}

} // namespace

// The insert text is built from these names and the values are bound by them, so each must have
// its counterpart in SalesRegisterValues. WAR_06 and VAT_06 are absent, which is why that function
// asks for the amounts without them.
QStringList SalesRegisterColumns(bool newVatRates) {
    QStringList c{"NR_PACZKI",    "ROKMC",       "REJ",      "LP_REJ",   "KOD",        "PLATNIK",
                  "ROBR",         "NUMFAK",      "NUMPOFAK", "NR_DOK",   "NR_PZ",      "NR_ZAMOW",
                  "DATA_FAKTURY", "DATA_WPLYWU", "DATA_DWP", "DATA_POP", "DATA_FAKOR", "DATA_WPISU",
                  "TERM_ZAPL",    "WARTOSC",     "NETTO",    "PODATEK",  "DO_OPODAT",  "WAR_22",
                  "VAT_22",       "WAR_07",      "VAT_07",   "WAR_03",   "VAT_03",     "WAR_00",
                  "WAR_ZW",       "WAR_NP",      "WAR_05",   "VAT_05"};
    if (newVatRates)
        c << "WAR_23"
          << "VAT_23"
          << "WAR_08"
          << "VAT_08";
    c << "KWOTA_UPUSTU"
      << "TRESC"
      << "SR_TRANS"
      << "KOMPUTER"
      << "OPERATOR"
      << "JAKPLACI"
      << "FV"
      << "FANO"
      << "RF"
      << "STATUS_UE"
      << "WSK"
      << "NETTO_WALUTA"
      << "WART_WALUTA"
      << "VAT_WALUTA"
      << "TRANSP_WAL"
      << "RC"
      << "SYM_WAL"
      << "ANUL";
    return c;
}

// Adds to the parameters already in p. The two flags must agree with the columns of the statement
// being filled, since they decide which rate pairs are present.
void AppendRegisterAmounts(fb::Params& p, const TPolaRz& r, bool withRate06, bool newVatRates) {
    p << fb::Params{{"WARTOSC", r.gross}, {"NETTO", r.net},    {"PODATEK", r.tax},  {"DO_OPODAT", r.taxable},
                    {"WAR_22", r.war22},  {"VAT_22", r.vat22}, {"WAR_07", r.war07}, {"VAT_07", r.vat07},
                    {"WAR_03", r.war03},  {"VAT_03", r.vat03}, {"WAR_00", r.war00}, {"WAR_ZW", r.warZw},
                    {"WAR_NP", r.warNp}};
    if (withRate06) p << fb::Params{{"WAR_06", r.war06}, {"VAT_06", r.vat06}};
    p << fb::Params{{"WAR_05", r.war05}, {"VAT_05", r.vat05}};
    if (newVatRates)
        p << fb::Params{{"WAR_23", r.war23}, {"VAT_23", r.vat23}, {"WAR_08", r.war08}, {"VAT_08", r.vat08}};
}

// The period comes from the caller and not from the row, so every row of a run lands in the month
// being replaced, whatever its invoice date.
fb::Params SalesRegisterValues(const TPolaRz& r, const QString& period, bool newVatRates) {
    fb::Params p{{"NR_PACZKI", r.package},
                 {"ROKMC", period},
                 {"REJ", r.registerNo},
                 {"LP_REJ", r.position},
                 {"KOD", r.contractor},
                 {"PLATNIK", r.payer},
                 {"ROBR", r.side},
                 {"NUMFAK", r.invoiceNumber},
                 {"NUMPOFAK", r.secondNumber},
                 {"NR_DOK", r.documentNumber},
                 {"NR_PZ", r.receiptNumber},
                 {"NR_ZAMOW", r.orderNumber},
                 {"DATA_FAKTURY", r.invoiceDate},
                 {"DATA_WPLYWU", r.receiptDate},
                 {"DATA_DWP", r.deliveryDate},
                 {"DATA_POP", r.underlyingDate},
                 {"DATA_FAKOR", r.correctedInvoiceDate},
                 {"DATA_WPISU", r.entryDate},
                 {"TERM_ZAPL", r.dueDate}};
    AppendRegisterAmounts(p, r, false, newVatRates);
    p << fb::Params{{"KWOTA_UPUSTU", r.discount},
                    {"TRESC", r.description},
                    {"SR_TRANS", r.transportMeans},
                    {"KOMPUTER", r.workstation},
                    {"OPERATOR", r.operatorName},
                    {"JAKPLACI", r.paymentForm},
                    {"FV", r.invoiceKind},
                    {"FANO", r.correctionKind},
                    {"RF", r.registerFlag},
                    {"STATUS_UE", r.euStatus},
                    {"WSK", r.flag},
                    {"NETTO_WALUTA", r.currencyNet},
                    {"WART_WALUTA", r.currencyGross},
                    {"VAT_WALUTA", r.currencyTax},
                    {"TRANSP_WAL", r.currencyTransport},
                    {"RC", r.reverseCharge},
                    {"SYM_WAL", r.currencySymbol},
                    {"ANUL", r.cancelled}};
    return p;
}

void WriteSalesRegisterRow(fb::Query& insert, const TPolaRz& r, const QString& period, bool newVatRates) {
    // The text passed along names the invoice, so that a row can be told apart by its number.
    ExecuteRow(insert, SalesRegisterValues(r, period, newVatRates),
               QStringLiteral("REJSPRZ:") + r.invoiceNumber + u'\n');
}

bool TakeOverSalesRegisterMonth(TakeOver& t, int month, SalesRegisterMode mode, const QString& file) {
    // The year comes from the active month and the month from the argument: month 5 with "03.2024"
    // active gives "2024.05", the order in which ROKMC is stored.
    const QString period =
        core::g().ActiveMonth.right(4) + u'.' + QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
    // Decides the file name, the sort order, the required columns and the reader, so these always
    // belong to the same source.
    const bool paradox = t.Source == SourceKind::Paradox && mode == SalesRegisterMode::Month;
    const QString relative = t.MonthFolder(month) + u'\\' +
                             (mode == SalesRegisterMode::RegisterFile
                                  ? file
                                  : (paradox ? QStringLiteral("REJSPRZ.DB") : QStringLiteral("ZEFA_.DBF")));
    // Separate register files are read only from the dBase source; for Paradox there is nothing to
    // do, and that counts as success.
    if (mode == SalesRegisterMode::RegisterFile && t.Source == SourceKind::Paradox) return true;
    // A month without a file is also a success, and its rows in REJSPRZ are left as they were
    // because the delete comes later.
    if (!t.SourceExists(relative)) return true;

    core::LocalTable source;
    const QStringList needed =
        paradox ? QStringList{QStringLiteral("KOD"), QStringLiteral("NUMFAK"), QStringLiteral("DATA_FAKTURY")}
                : QStringList{QStringLiteral("KOD"), QStringLiteral("NUMFAK"), QStringLiteral("DATA")};
    if (!t.OpenSourceTableWithColumns(
            relative, paradox ? QStringLiteral("DATA_Faktury,NUMFAK") : QStringLiteral("DATA,NUMFAK"), needed,
            source)) {
        // A file that exists but cannot be opened is a failure, and the flag records it on the
        // shared TakeOver besides the false answer.
        t.WriteFailed = true;
        return false;
    }
    // Worked out once and passed to the column list, the readers and the values; if they used
    // different answers, the parameters would not fit the prepared statement.
    const bool newRates = core::IsNewVatRatesPeriod();
    const QDate smallTaxpayerFrom = smallTaxpayerInvoicesFrom();
    // Text that is not a number gives 0, and readDbase then falls back to the REJ of each row.
    const int fileRegister =
        mode == SalesRegisterMode::RegisterFile ? core::g().ActiveRegister.trimmed().toInt() : 0;
    // The columns listed in pairs have no field in SalesRegisterValues and get the same fixed
    // value in every row.
    const QString insertText = InsertSql(QStringLiteral("REJSPRZ"), SalesRegisterColumns(newRates),
                                         {{"KAUCJA", "0"},
                                          {"WYBOR", "0"},
                                          {"NR_PACZKI2", "0"},
                                          {"KSIEGOWANE", "''"},
                                          {"TRASA", "0"},
                                          {"KURS", "0"},
                                          {"SKONTO_WAL", "0"},
                                          {"TRANSPORT", "0"},
                                          {"VAT_TRANSPORT", "0"},
                                          {"WSK_DEKR", "0"}});
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        // The month is checked in the same transaction and before the first statement that changes
        // it.
        core::EnsureMonthOpen(db, tr, period);
        // Only a whole month replaces what is there; a register file is added to the rows already
        // in the period.
        if (mode == SalesRegisterMode::Month)
            fb::execute(db, tr, QStringLiteral("Delete from REJSPRZ where ROKMC=:ROKMC"),
                        {{"ROKMC", period}});
        fb::Query insert(db, tr);
        insert.setSql(insertText);
        insert.prepare();
        core::KeyDrawer keys(db, tr);
        const int total = source.rowCount();
        for (int r = 0; r < total; ++r) {
            if (t.Progress)
                t.Progress(QStringLiteral("REJSPRZ:") +
                               (paradox ? TakeOver::AsRead(source, r, QStringLiteral("KLUCZ"))
                                        : QString::number(r + 1)),
                           r + 1, total);
            // The Paradox result is wrapped so that both branches have the same type; only the
            // dBase reader can answer with nothing.
            std::optional<TPolaRz> row =
                paradox ? std::optional(readParadox(source, r, newRates, smallTaxpayerFrom))
                        : readDbase(source, r, newRates, fileRegister);
            // A dropped row is passed over without stopping the run, and before a key is drawn, so
            // it uses up no package number.
            if (!row) continue;
            row->package = static_cast<int>(keys.next());
            WriteSalesRegisterRow(insert, *row, period, newRates);
        }
    });
}

} // namespace takeover
