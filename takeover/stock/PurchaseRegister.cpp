/*
 * Moves the VAT register rows of a month from the source tables into REJZAK or, for a single sales
 * file, into REJSPRZ. Two readers, one for the dBase layout and one for the Paradox layout, turn a
 * table row into the same TPolaRz, and PurchaseRegisterValues turns that into the named values of
 * the purchase insert. The source tables are opened before any row is deleted; one write step then
 * checks that the month is open, deletes the old rows and inserts the new ones, each with a newly
 * drawn key. A dBase month ends with the package procedure over the stored rows.
 */
#include "takeover/stock/PurchaseRegister.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/KeyDrawer.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"
#include "takeover/stock/Cells.h"
#include "takeover/stock/RegisterAdditions.h"
#include "takeover/stock/StockDocuments.h"
#include "takeover/window/TakeOver.h"
#include "takeover/window/Writing.h"

#include <map>

namespace takeover {

namespace {

using core::Decimal;
using core::LocalTable;

// Upper end of the file numbers probed for a dBase month; a ZEZAK file with a higher number is not
// picked up there. TakeOverRegisterFile does not use this limit, it takes the number it is given.
constexpr int kLastRegisterFile = 200;

// A value that does not convert to a whole number comes back as 0, because QVariant::toInt gives 0
// then; as a due date basis, 0 means counting from the invoice date.
int globalIntegerPurchaseRegister(const char* name) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QString::fromLatin1(name), QString(), 0, core::KindInteger, v);
    return v.toInt();
}

// Tells which date the payment days are added to when a dBase row has no due date of its own: 0
// the invoice date, 1 the receipt date, 2 the delivery date. With another value the due date stays
// the zero date.
struct DueBasis {
    int purchases = 0; // "TermZaplZakup"
    int receipts = 0;  // "TermZaplZakupRR": rows of FV 6
};

using cells::has;
using cells::text;

int integerPurchaseRegister(const LocalTable& s, int r, const char* c) {
    return static_cast<int>(cells::integer(s, r, c));
}
// A column the table lacks reads like a cell holding 0. For WSK this matters: a table without it
// gives flag 0 in every row, and the dBase reader turns that into registerFlag 1.
int optionalIntegerPurchaseRegister(const LocalTable& s, int r, const char* c) {
    return has(s, c) ? integerPurchaseRegister(s, r, c) : 0;
}
Decimal amountPurchaseRegister(const LocalTable& s, int r, const char* c) {
    return cells::number(s, r, c);
}
Decimal optionalAmount(const LocalTable& s, int r, const char* c) {
    return has(s, c) ? amountPurchaseRegister(s, r, c) : Decimal();
}
using cells::dateOrZero;

// Adds by subtracting the negated part, each brought to four decimals first so that the scales
// agree. Example: 100.00 has the unscaled value 1000000, is negated to -100.0000, and 0 minus that
// gives 100.0000. An empty list gives 0.
Decimal sum(std::initializer_list<Decimal> parts) {
    Decimal total(0, 4);
    for (const Decimal& d : parts)
        total = Difference(total, Decimal(-d.rescaled(4).unscaled(), 4));
    return total;
}

// The VAT columns both sources name alike.
void readVat(const LocalTable& s, int r, bool newVatRates, TPolaRz& p) {
    p.war22 = amountPurchaseRegister(s, r, "War_22");
    p.vat22 = amountPurchaseRegister(s, r, "Vat_22");
    p.war07 = amountPurchaseRegister(s, r, "War_07");
    p.vat07 = amountPurchaseRegister(s, r, "Vat_07");
    p.war03 = amountPurchaseRegister(s, r, "War_03");
    p.vat03 = amountPurchaseRegister(s, r, "Vat_03");
    p.war00 = amountPurchaseRegister(s, r, "War_00");
    p.warZw = amountPurchaseRegister(s, r, "War_ZW");
    p.war05 = optionalAmount(s, r, "WAR_05");
    p.vat05 = optionalAmount(s, r, "Vat_05");
    p.war06 = optionalAmount(s, r, "WAR_06");
    p.vat06 = optionalAmount(s, r, "Vat_06");
    p.warNp = optionalAmount(s, r, "WAR_NP");
    // WAR_23 stands for all four newer columns: when the table has it, the other three are read
    // without a test. In a period without the new rates they are not read even if present, just as
    // the insert has no such columns then.
    if (newVatRates && has(s, "WAR_23")) {
        p.war23 = amountPurchaseRegister(s, r, "WAR_23");
        p.vat23 = amountPurchaseRegister(s, r, "Vat_23");
        p.war08 = amountPurchaseRegister(s, r, "War_08");
        p.vat08 = amountPurchaseRegister(s, r, "Vat_08");
    }
}

// A cancelled row keeps its numbers and dates, not its amounts; a row of the
// registered kind is of kind 111.
void finish(TPolaRz& p) {
    // The list holds pointers so that the fields of p itself are reset, not copies. Both readers
    // call finish last, after the amounts are read and the taxable sum is built; earlier, the
    // amounts would be filled again.
    if (p.cancelled == 1) {
        for (Decimal* d :
             {&p.gross,        &p.net,          &p.tax,          &p.taxable,      &p.war22,
              &p.vat22,        &p.war07,        &p.vat07,        &p.war06,        &p.vat06,
              &p.war05,        &p.vat05,        &p.war03,        &p.vat03,        &p.war00,
              &p.warZw,        &p.warNp,        &p.war23,        &p.vat23,        &p.war08,
              &p.vat08,        &p.warPotrBezpo, &p.vatPotrBezpo, &p.warDoRozlicz, &p.vatDoRozlicz,
              &p.warBezPotrac, &p.vatBezPotrac, &p.nextMonthNet, &p.nextMonthTax})
            *d = Decimal();
    }
    // This overwrites the FV value of the source, so whatever depends on the original kind, such
    // as the due date basis for kind 6, has to be settled before finish is called.
    if (p.registerFlag == 1) p.invoiceKind = 111;
}

// A row of a DOS register file. perRegister: the items "ZEZAKI" (kind 2 sales).
TPolaRz readDbasePurchaseRegister(TakeOver& t, const LocalTable& s, int r, int registerNo, bool newVatRates,
                                  const DueBasis& due, bool perRegister, int kind) {
    TPolaRz p;
    p.cancelled = integerPurchaseRegister(s, r, "ANUL");
    p.registerNo = registerNo;
    p.position = integerPurchaseRegister(s, r, "LP");
    p.contractor = integerPurchaseRegister(s, r, "KOD");
    p.side = kind == 2 ? 2 : integerPurchaseRegister(s, r, "ROBR");
    p.payer = optionalIntegerPurchaseRegister(s, r, "PLATNIK");
    // The number is cut to 20 characters, and TakeOverTransportData looks up REJSPRZ rows by a
    // number cut the same way; the two lengths must change together.
    p.invoiceNumber = t.ConvertDosText(s, r, QStringLiteral("NUMFAK")).left(20);
    p.secondNumber = t.ConvertDosText(s, r, QStringLiteral("NUMPOFAK")).left(20);
    p.documentNumber = text(s, r, "DWP");
    p.invoiceDate = dateOrZero(s, r, "DATADWP");
    p.receiptDate = dateOrZero(s, r, "DATA");
    p.deliveryDate = has(s, "DATAZKP") ? dateOrZero(s, r, "DATAZKP") : p.receiptDate;
    p.correctedInvoiceDate = perRegister ? core::ZeroDate() : dateOrZero(s, r, "DATAF");
    p.entryDate = QDateTime::currentDateTime();
    QDate dueDate = has(s, "DTER_ZAP") ? dateOrZero(s, r, "DTER_ZAP") : core::ZeroDate();
    p.invoiceKind = integerPurchaseRegister(s, r, "FV");
    // A due date in the row wins; only without one are the TERM_ZAP days added to the basis date.
    // Example: FV 6 with receipts = 1, a receipt date of 10 March and 14 days gives 24 March. The
    // three dates and invoiceKind must be set before this point.
    if (dueDate == core::ZeroDate()) {
        const int basis = p.invoiceKind == 6 ? due.receipts : due.purchases;
        const int days = integerPurchaseRegister(s, r, "TERM_ZAP");
        if (basis == 0) dueDate = p.invoiceDate.addDays(days);
        if (basis == 1) dueDate = p.receiptDate.addDays(days);
        if (basis == 2) dueDate = p.deliveryDate.addDays(days);
    }
    p.dueDate = dueDate;
    p.gross = amountPurchaseRegister(s, r, "Wartosc");
    p.net = amountPurchaseRegister(s, r, "Bez_vatu");
    p.tax = amountPurchaseRegister(s, r, "Podatek");
    readVat(s, r, newVatRates, p);
    // Has to follow readVat, whose fields it adds up: War_22 of 100.00 and War_07 of 50.00 with
    // the others zero give 150.0000. A whole-month run takes the stored Doopodat instead.
    p.taxable = perRegister ? sum({p.war22, p.war07, p.war05, p.war23, p.war08, p.war03, p.war00})
                            : amountPurchaseRegister(s, r, "Doopodat");
    p.description = t.ConvertDosText(s, r, QStringLiteral("TRESC"));
    p.euStatus = optionalIntegerPurchaseRegister(s, r, "UNIA");
    p.warPotrBezpo = amountPurchaseRegister(s, r, "WAR_BEZPO");
    p.vatPotrBezpo = amountPurchaseRegister(s, r, "POTR_BEZP");
    p.warDoRozlicz = amountPurchaseRegister(s, r, "WAR_ROZL");
    p.vatDoRozlicz = amountPurchaseRegister(s, r, "V_DO_ROZL");
    p.warBezPotrac = amountPurchaseRegister(s, r, "WAR_B_POTR");
    p.vatBezPotrac = amountPurchaseRegister(s, r, "VAT_B_POTR");
    p.supplierAmount = amountPurchaseRegister(s, r, "KWOTA_DOST");
    p.handlingCosts = amountPurchaseRegister(s, r, "KOMANIPUL");
    p.importTax = amountPurchaseRegister(s, r, "Pod_imp");
    p.duty = amountPurchaseRegister(s, r, "CLO");
    p.excise = amountPurchaseRegister(s, r, "Akcyza");
    if (has(s, "WDOWNM")) {
        p.nextMonthNet = amountPurchaseRegister(s, r, "WDOWNM");
        p.nextMonthTax = amountPurchaseRegister(s, r, "VDOWNM");
    }
    p.operatorName = text(s, r, "Operator");
    p.paymentForm = integerPurchaseRegister(s, r, "JakPlaci");
    p.correctionKind = integerPurchaseRegister(s, r, "Fano");
    p.workstation = integerPurchaseRegister(s, r, "Komputer");
    p.flag = optionalIntegerPurchaseRegister(s, r, "WSK");
    // WSK 0 gives 1, WSK 7 gives 2, anything else 0. As finish turns registerFlag 1 into kind 111,
    // a row with WSK 0, or from a table without WSK, is stored with FV 111 whatever its FV cell
    // held.
    p.registerFlag = p.flag == 0 ? 1 : (p.flag == 7 ? 2 : 0);
    if (perRegister && kind == 2) {
        p.underlyingDate = has(s, "DATA_POP") ? dateOrZero(s, r, "DATA_POP") : core::ZeroDate();
        p.transportMeans = has(s, "INFO") ? t.ConvertDosText(s, r, QStringLiteral("INFO")) : QString();
    }
    finish(p);
    return p;
}

// Counterpart of the dBase reader for REJZAK.DB. The register number and RF come from the row
// itself, so no number or due date basis is passed in, and the texts are taken as read, without
// the DOS conversion.
TPolaRz readParadoxPurchaseRegister(const LocalTable& s, int r, bool newVatRates) {
    TPolaRz p;
    p.cancelled = integerPurchaseRegister(s, r, "ANUL");
    p.registerNo = integerPurchaseRegister(s, r, "REJ");
    p.position = integerPurchaseRegister(s, r, "LP_REJ");
    p.contractor = integerPurchaseRegister(s, r, "KOD");
    p.side = integerPurchaseRegister(s, r, "ROBR");
    p.payer = optionalIntegerPurchaseRegister(s, r, "PLATNIK");
    p.invoiceNumber = text(s, r, "NUMFAK").left(20);
    p.secondNumber = text(s, r, "NUMPOFAK").left(20);
    p.documentNumber = text(s, r, "NR_DOK").left(20);
    p.receiptNumber = text(s, r, "NR_PZ").left(20);
    p.invoiceDate = dateOrZero(s, r, "DATA_FAKTURY");
    p.receiptDate = dateOrZero(s, r, "DATA_WPLYWU");
    p.deliveryDate = has(s, "DATA_DWP") ? dateOrZero(s, r, "DATA_DWP") : core::ZeroDate();
    p.correctionKind = integerPurchaseRegister(s, r, "FANO");
    // FANO has to be read before this: with 0 or 90 the DATA_FAKOR cell is ignored and the zero
    // date stored, with another value the cell counts.
    p.correctedInvoiceDate =
        p.correctionKind == 0 || p.correctionKind == 90 ? core::ZeroDate() : dateOrZero(s, r, "DATA_FAKOR");
    p.entryDate = QDateTime(dateOrZero(s, r, "DATA_WPISU"), QTime(0, 0));
    // The cell is asked for directly, not through dateOrZero, so that a missing or invalid due
    // date can be told from a real one and replaced by the invoice date.
    const auto due = s.date(r, QStringLiteral("TERM_ZAPL"));
    p.dueDate = due && due->isValid() ? *due : p.invoiceDate;
    p.gross = amountPurchaseRegister(s, r, "Wartosc");
    p.net = amountPurchaseRegister(s, r, "Netto");
    p.tax = amountPurchaseRegister(s, r, "Podatek");
    p.taxable = amountPurchaseRegister(s, r, "Do_opodat");
    readVat(s, r, newVatRates, p);
    p.description = text(s, r, "TRESC");
    p.euStatus = optionalIntegerPurchaseRegister(s, r, "STATUS_UE");
    p.warPotrBezpo = amountPurchaseRegister(s, r, "WAR_POTR_BEZPO");
    p.vatPotrBezpo = amountPurchaseRegister(s, r, "VAT_POTR_BEZPO");
    p.warDoRozlicz = amountPurchaseRegister(s, r, "WAR_DO_ROZLICZ");
    p.vatDoRozlicz = amountPurchaseRegister(s, r, "VAT_DO_ROZLICZ");
    p.warBezPotrac = amountPurchaseRegister(s, r, "WAR_BEZ_POTRAC");
    p.vatBezPotrac = amountPurchaseRegister(s, r, "VAT_BEZ_POTRAC");
    p.supplierAmount = amountPurchaseRegister(s, r, "KWOTA_DOSTAWCY");
    p.handlingCosts = amountPurchaseRegister(s, r, "KOSZTY_MANIPUL");
    p.importTax = amountPurchaseRegister(s, r, "Pod_import");
    p.duty = amountPurchaseRegister(s, r, "CLO");
    p.excise = amountPurchaseRegister(s, r, "Akcyza");
    p.operatorName = text(s, r, "Operator");
    p.paymentForm = integerPurchaseRegister(s, r, "JakPlaci");
    p.invoiceKind = integerPurchaseRegister(s, r, "FV");
    // The source's NR_PACZKI is kept as the workstation and ends up in the KOMPUTER column; the
    // row's own NR_PACZKI is a new key that the caller puts into package.
    p.workstation = integerPurchaseRegister(s, r, "NR_PACZKI");
    p.registerFlag = integerPurchaseRegister(s, r, "RF");
    p.flag = optionalIntegerPurchaseRegister(s, r, "WSK");
    finish(p);
    return p;
}

// The three literal columns are part of the statement text, so PurchaseRegisterValues has no entry
// for them. newRates must be the value later passed to WritePurchaseRegisterRow, or the bound
// names and the values no longer agree.
QString purchaseInsert(bool newRates) {
    return InsertSql(QStringLiteral("REJZAK"), PurchaseRegisterColumns(newRates),
                     {{"NR_PACZKI2", "0"}, {"WAR_BPOTR2", "0"}, {"VAT_BPOTR2", "0"}});
}

QString registerFile(TakeOver& t, int month, int n) {
    return t.MonthFolder(month) + QStringLiteral("\\ZEZAK") + QString::number(n) + QStringLiteral(".DBF");
}

} // namespace

// A name listed here needs a value of the same name from PurchaseRegisterValues, so a new column
// has to be added on both sides. WARTOSC to VAT_05 and the four newer rate columns get theirs
// through AppendRegisterAmounts.
QStringList PurchaseRegisterColumns(bool newVatRates) {
    QStringList c{"NR_PACZKI",   "ROKMC",    "REJ",        "LP_REJ",     "KOD",       "PLATNIK",
                  "ROBR",        "NUMFAK",   "NUMPOFAK",   "NR_DOK",     "NR_PZ",     "DATA_FAKTURY",
                  "DATA_WPLYWU", "DATA_DWP", "DATA_FAKOR", "DATA_WPISU", "TERM_ZAPL", "WARTOSC",
                  "NETTO",       "PODATEK",  "DO_OPODAT",  "WAR_22",     "VAT_22",    "WAR_07",
                  "VAT_07",      "WAR_03",   "VAT_03",     "WAR_00",     "WAR_ZW",    "WAR_NP",
                  "WAR_06",      "VAT_06",   "WAR_05",     "VAT_05"};
    if (newVatRates)
        c << "WAR_23"
          << "VAT_23"
          << "WAR_08"
          << "VAT_08";
    c << QStringList{"KWOTA_UPUSTU",
                     "KOMPUTER",
                     "OPERATOR",
                     "JAKPLACI",
                     "FV",
                     "FANO",
                     "RF",
                     "STATUS_UE",
                     "WSK",
                     "ANUL",
                     "TRESC",
                     "KTO_POTW",
                     "WAR_POTR_BEZPO",
                     "VAT_POTR_BEZPO",
                     "WAR_DO_ROZLICZ",
                     "VAT_DO_ROZLICZ",
                     "WAR_BEZ_POTRAC",
                     "VAT_BEZ_POTRAC",
                     "WAR_WNMCU",
                     "VAT_WNMCU",
                     "KWOTA_DOSTAWCY",
                     "CLO",
                     "AKCYZA",
                     "POD_IMPORT",
                     "KOSZTY_MANIPUL"};
    return c;
}

// The period becomes ROKMC, by which a month's rows are deleted before a refill, so it must be the
// period used in that delete. The caller must have set package, since NR_PACZKI is taken from it.
fb::Params PurchaseRegisterValues(const TPolaRz& r, const QString& period, bool newVatRates) {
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
                 {"DATA_FAKTURY", r.invoiceDate},
                 {"DATA_WPLYWU", r.receiptDate},
                 {"DATA_DWP", r.deliveryDate},
                 {"DATA_FAKOR", r.correctedInvoiceDate},
                 {"DATA_WPISU", r.entryDate},
                 {"TERM_ZAPL", r.dueDate}};
    AppendRegisterAmounts(p, r, true, newVatRates);
    p << fb::Params{{"KWOTA_UPUSTU", 0},
                    {"KOMPUTER", r.workstation},
                    {"OPERATOR", r.operatorName},
                    {"JAKPLACI", r.paymentForm},
                    {"FV", r.invoiceKind},
                    {"FANO", r.correctionKind},
                    {"RF", r.registerFlag},
                    {"STATUS_UE", r.euStatus},
                    {"WSK", r.flag},
                    {"ANUL", r.cancelled},
                    {"TRESC", r.description},
                    {"KTO_POTW", QString()},
                    {"WAR_POTR_BEZPO", r.warPotrBezpo},
                    {"VAT_POTR_BEZPO", r.vatPotrBezpo},
                    {"WAR_DO_ROZLICZ", r.warDoRozlicz},
                    {"VAT_DO_ROZLICZ", r.vatDoRozlicz},
                    {"WAR_BEZ_POTRAC", r.warBezPotrac},
                    {"VAT_BEZ_POTRAC", r.vatBezPotrac},
                    {"WAR_WNMCU", r.nextMonthNet},
                    {"VAT_WNMCU", r.nextMonthTax},
                    {"KWOTA_DOSTAWCY", r.supplierAmount},
                    {"CLO", r.duty},
                    {"AKCYZA", r.excise},
                    {"POD_IMPORT", r.importTax},
                    {"KOSZTY_MANIPUL", r.handlingCosts}};
    return p;
}

// The query must already be prepared from the text of purchaseInsert; only the values change from
// row to row, so one query object serves a whole month.
void WritePurchaseRegisterRow(fb::Query& insert, const TPolaRz& r, const QString& period, bool newVatRates) {
    ExecuteRow(insert, PurchaseRegisterValues(r, period, newVatRates), QString());
}

// Works in stages: find the files, drop those of registers without a Z in TYP, open the tables,
// delete and insert in one write step, and for dBase link the packages. The stages before the
// write step change no register row.
bool TakeOverPurchaseRegisterMonth(TakeOver& t, int month) {
    const DueBasis due{globalIntegerPurchaseRegister("TermZaplZakup"),
                       globalIntegerPurchaseRegister("TermZaplZakupRR")};
    t.CurrentPeriod = MonthPeriod(month);
    const QString period = t.CurrentPeriod;
    const bool paradox = t.Source == SourceKind::Paradox;
    const bool newRates = core::IsNewVatRatesPeriod();

    // The files of the month, with the register each one is of.
    std::vector<std::pair<int, QString>> files;
    if (paradox) {
        const QString file = t.MonthFolder(month) + QStringLiteral("\\REJZAK.DB");
        if (t.SourceExists(file)) files.emplace_back(0, file);
    } else {
        for (int n = 1; n <= kLastRegisterFile; ++n)
            if (t.SourceExists(registerFile(t, month, n))) files.emplace_back(n, registerFile(t, month, n));
    }
    if (files.empty()) return true;
    if (!paradox) {
        std::map<int, QString> kinds;
        fb::Database& db = t.dm().IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            for (const fb::Value& v :
                 fb::readColumn(db, tr, QStringLiteral("Select REJ FROM REJESTRY WHERE TYP LIKE '%Z%'")))
                kinds[static_cast<int>(v.toInt())] = QStringLiteral("Z");
        });
        // kinds serves as a set of the register numbers whose TYP holds a Z; a file whose number
        // is not in it is left out although it exists.
        std::erase_if(files, [&](const auto& f) { return !kinds.count(f.first); });
    }
    // Every table is opened before the first delete, so one that cannot be opened ends the run
    // with WriteFailed set and REJZAK untouched.
    std::vector<std::pair<int, LocalTable>> sources;
    for (const auto& [n, file] : files) {
        LocalTable s;
        if (!t.OpenSourceTable(
                file, paradox ? QStringLiteral("DATA_WPLYWU,NUMFAK") : QStringLiteral("DATA,NUMFAK"), s)) {
            t.WriteFailed = true;
            return false;
        }
        sources.emplace_back(n, std::move(s));
    }
    // Example: with the offset the rows of ZEZAK7.DBF are stored under REJ 107, without it under
    // 7. The Paradox branch does not use it, as its rows carry their own REJ.
    const int offset = core::OffsetsLegacyRegisterNumbers() ? 100 : 0;
    const QString insertText = purchaseInsert(newRates);
    const bool written = WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        core::EnsureMonthOpen(db, tr, period);
        // Clears the month for all registers, including rows that TakeOverRegisterFile stored in
        // REJZAK for a single one. Without it a second run would add the same rows again.
        fb::execute(db, tr, QStringLiteral("Delete from REJZAK where ROKMC=:ROKMC"), {{"ROKMC", period}});
        fb::Query insert(db, tr);
        insert.setSql(insertText);
        insert.prepare();
        core::KeyDrawer keys(db, tr);
        for (const auto& [n, s] : sources) {
            for (int r = 0; r < s.rowCount(); ++r) {
                if (t.Progress)
                    t.Progress(QStringLiteral("REJZAK:") +
                                   (paradox ? text(s, r, "KLUCZ") : QString::number(n)),
                               r + 1, s.rowCount());
                TPolaRz row = paradox
                                  ? readParadoxPurchaseRegister(s, r, newRates)
                                  : readDbasePurchaseRegister(t, s, r, n + offset, newRates, due, false, 1);
                row.package = static_cast<int>(keys.next());
                WritePurchaseRegisterRow(insert, row, period, newRates);
            }
        }
    });
    if (!written) return false;
    if (!paradox) {
        if (t.StepInfo) t.StepInfo(QStringLiteral("REJZAK(paczka)"));
        // The package step needs the rows in REJZAK, so it runs only after the write step has
        // succeeded. Kind 1 makes it stop after the package procedure, and the VAT columns of
        // REJSPRZ are left alone.
        return FillSalesRegisterVatColumns(t, 1, month);
    }
    return true;
}

// Replaces the rows of one register in one month: the count and the delete are narrowed by REJ as
// well as by ROKMC, so the other registers of the month keep their rows.
bool TakeOverRegisterFile(TakeOver& t, int month, int registerNo, int kind) {
    const QString table = kind == 1 ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
    const DueBasis due{globalIntegerPurchaseRegister("TermZaplZakup"),
                       globalIntegerPurchaseRegister("TermZaplZakupRR")};
    t.CurrentPeriod = MonthPeriod(month);
    const QString period = t.CurrentPeriod;
    const bool newRates = core::IsNewVatRatesPeriod();
    fb::Database& db = t.dm().IBDatabaseZORV();
    qint64 present = 0;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const auto row = fb::readRow(db, tr,
                                     QStringLiteral("Select Count(*) As Ile from ") + table +
                                         QStringLiteral(" Where ROKMC=:ROKMC AND REJ=:REJ"),
                                     {{"ROKMC", period}, {"REJ", registerNo}});
        present = row ? row->at(0).toInt() : 0;
    });
    // Asked only when the register already has rows in that month. A refusal is not an error:
    // nothing is changed and the answer is true.
    if (present > 0 && !core::interaction().confirm(
                           QStringLiteral("Mc:") + period + QStringLiteral(" Rejstr ") +
                           QString::number(registerNo) + QStringLiteral(" w bazie SQL zawiera dane!\n") +
                           QStringLiteral("Czy chcesz wykasowac te dane i ponownie doczytać ?")))
        return true;
    const QString file = registerFile(t, month, registerNo);
    LocalTable source;
    // A missing file is not a failure: source then stays unopened, and the write step below only
    // deletes the register's rows of that month.
    const bool exists = t.SourceExists(file);
    if (exists && !t.OpenSourceTable(file, QStringLiteral("DATA,NUMFAK"), source)) {
        t.WriteFailed = true;
        return false;
    }
    QString insertText;
    if (kind == 1) {
        insertText = purchaseInsert(newRates);
    } else {
        // REJSPRZ needs more columns than SalesRegisterColumns names. The three appended here are
        // bound, so each row below adds values for them; those paired with a literal are fixed in
        // the statement text and need none.
        QStringList columns = SalesRegisterColumns(newRates);
        columns << QStringLiteral("WAR_06") << QStringLiteral("VAT_06") << QStringLiteral("KTO_POTW");
        insertText = InsertSql(QStringLiteral("REJSPRZ"), columns,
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
    }
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        core::EnsureMonthOpen(db, tr, period);
        fb::execute(db, tr,
                    QStringLiteral("Delete from ") + table +
                        QStringLiteral(" where ROKMC=:ROKMC AND REJ=:REJ"),
                    {{"ROKMC", period}, {"REJ", registerNo}});
        if (!exists) return;
        fb::Query insert(db, tr);
        insert.setSql(insertText);
        insert.prepare();
        core::KeyDrawer keys(db, tr);
        for (int r = 0; r < source.rowCount(); ++r) {
            if (t.Progress)
                t.Progress(QStringLiteral("ZEZAK:") + QString::number(registerNo), r + 1, source.rowCount());
            TPolaRz row = readDbasePurchaseRegister(t, source, r, registerNo, newRates, due, true, kind);
            row.package = static_cast<int>(keys.next());
            if (kind == 1) {
                WritePurchaseRegisterRow(insert, row, period, newRates);
                continue;
            }
            fb::Params values = SalesRegisterValues(row, period, newRates);
            // The sales register's own writer has no 6 % columns: they are 0, the confirmation empty.
            values << fb::Params{{"WAR_06", 0}, {"VAT_06", 0}, {"KTO_POTW", QString()}};
            ExecuteRow(insert, values, QStringLiteral("REJSPRZ:") + row.invoiceNumber + u'\n');
        }
    });
}

// The list is empty both when REJESTRY.DBF cannot be opened and when no register has the letter in
// its TYP.
QStringList RegisterFileChoices(TakeOver& t, QChar letter) {
    LocalTable registers;
    QStringList out;
    if (!t.OpenSourceTable(QStringLiteral("REJESTRY.DBF"), QStringLiteral("NR"), registers)) return out;
    for (int r = 0; r < registers.rowCount(); ++r) {
        const QString type = t.ConvertDosText(registers, r, QStringLiteral("TYP"));
        // The match is case sensitive and looks anywhere in TYP: for the letter Z a TYP of "ZX"
        // fits, "z" does not.
        if (!type.contains(letter)) continue;
        out << QString::number(registers.integer(r, QStringLiteral("NR"))).rightJustified(3, u' ') + u' ' +
                   t.ConvertDosText(registers, r, QStringLiteral("NAZWA")) + u' ' + type;
    }
    return out;
}

} // namespace takeover
