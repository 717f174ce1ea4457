/*
 * Works out the marks, dates, rate rows and instalments of an invoice header from values the
 * caller hands in. The functions for marks and dates change no field themselves: they return a
 * text, a date or an answer, and an empty text or an invalid date means there is nothing to put in
 * the field. The rule read by VatMonthRule drives both VatRegisterMonth and TaxObligationDate, so
 * the same number should go to both. ApplyRateRowFilter works directly on the shared decree rows
 * of dmFBDane, while InvoiceInstalments works straight on the ZAPLATY_RATY table.
 */
#include "registers/entry/HeaderExtras.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "registers/entry/InvoiceEntry.h"
#include "registers/entry/InvoiceKinds.h"

#include <map>

namespace registers::entry {

namespace {

const QString kMpp = QStringLiteral("MPP,");
constexpr int kMarksWidth = 40;

} // namespace

QString GtuCodeOf(const QString& rodzaj) {
    QString code = rodzaj.trimmed();
    code.remove(QStringLiteral("GTU_"));
    return code + u',';
}

QString ProcedureCodeOf(const QString& rodzaj) {
    return rodzaj.trimmed() + u',';
}

void OpenMarkCodes(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int typ) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("Select rodzaj,opis from slow_jpk where typ=:TYP ORDER BY 1"));
    ds.setParam(QStringLiteral("TYP"), typ);
    ds.open();
}

// The code must bring its comma, as GtuCodeOf and ProcedureCodeOf return it: "05,12," with "12,"
// stays as it is, and with "07," becomes "05,12,07,".
QString AppendMarkCode(const QString& text, const QString& code) {
    return text.contains(code) ? text : text + code;
}

QString SplitMarks(const QString& jpk, bool split) {
    QString out = jpk;
    if (!split) return out.remove(kMpp);
    // The first copy keeps its place and the search for others starts just behind it. Each removal
    // shifts the rest to the left, so the search restarts from that same position: "MPP,TP,MPP,"
    // becomes "MPP,TP,".
    const int first = out.indexOf(kMpp);
    if (first < 0) return out + kMpp;
    // Later copies go, so that the mark is never doubled.
    for (int i = out.indexOf(kMpp, first + kMpp.size()); i >= 0; i = out.indexOf(kMpp, first + kMpp.size()))
        out.remove(i, kMpp.size());
    return out;
}

KindMarks ApplyKindMarks(const QString& kindText, const QString& jpk) {
    KindMarks r;
    r.jpk = jpk;
    if (kindText.contains(QLatin1String("FAKTURA DO PARAGONU"))) {
        if (!r.jpk.contains(QLatin1String("FP"))) r.jpk += QStringLiteral("FP,");
    } else {
        // Three characters go, the mark and its comma: in "TP,FP,RO," p is 3, so "TP," and "RO,"
        // are joined to "TP,RO,". The cut to kMarksWidth happens only on this path.
        const int p = r.jpk.indexOf(QLatin1String("FP"));
        if (p >= 0) r.jpk = (r.jpk.left(p) + r.jpk.mid(p + 3)).left(kMarksWidth);
    }
    if (kindText.contains(QLatin1String("FAKTURA VAT - PARAGON (RO)")) &&
        !r.jpk.contains(QLatin1String("RO")))
        r.jpk += QStringLiteral("RO,");
    if (kindText.contains(QLatin1String("KOREKTA"))) r.correctionKind = 2;
    return r;
}

// The default of 0 selects the receipt date for purchases and the invoice date for sales in the
// two functions below.
int VatMonthRule(bool purchase) {
    return static_cast<int>(core::ParamStore().ReadInteger(
        purchase ? QStringLiteral("MCREJVAT_ZAKUP") : QStringLiteral("MCREJVAT_SPRZ"), 0, core::ScopeGlobal));
}

QString VatPeriodOf(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy.MM")) : QString();
}

QString VatRegisterMonth(bool purchase, bool handlesPopDate, int rule, const HeaderDates& d,
                         const QString& activePeriod) {
    // A handled tax-obligation date outranks the rule: the month then follows d.pop alone, even
    // when that date is invalid and the result is empty.
    if (handlesPopDate) return VatPeriodOf(d.pop);
    if (purchase) {
        switch (rule) {
        case 0:
            return VatPeriodOf(d.receipt);
        case 1:
            return VatPeriodOf(d.purchase);
        case 2:
            return VatPeriodOf(d.invoice);
        // Rule 3 ignores the dates of the document and takes the period the caller is working in.
        case 3:
            return activePeriod;
        default:
            return {};
        }
    }
    if (rule == 0) return VatPeriodOf(d.invoice);
    if (rule == 1) return VatPeriodOf(d.receipt);
    return {};
}

QDate TaxObligationDate(bool purchase, int rule, const HeaderDates& d) {
    if (purchase) {
        switch (rule) {
        case 0:
        // Rule 3 gives VatRegisterMonth a period, which holds no day, so the obligation date falls
        // back to the receipt date as under rule 0.
        case 3:
            return d.receipt;
        case 1:
            return d.purchase;
        case 2:
            return d.invoice;
        default:
            return {};
        }
    }
    if (rule == 0) return d.invoice;
    if (rule == 1) return d.receipt;
    return {};
}

// Calendar days are added, so 31 January plus 14 days gives 14 February. An invalid base date
// stays invalid after addDays, which the caller sees as no due date.
QDate DueDateForAnswer(bool purchase, int answer, int days, const HeaderDates& d) {
    if (purchase) {
        switch (answer) {
        case 0:
            return d.invoice.addDays(days);
        case 1:
            return d.receipt.addDays(days);
        case 2:
            return d.purchase.addDays(days);
        default:
            return {};
        }
    }
    return (answer == 1 ? d.receipt : d.invoice).addDays(days);
}

QDate AskDueDate(core::Interaction& ui, bool purchase, const QString& kindText, int days,
                 const HeaderDates& d) {
    const QString parameter =
        DueDateRuleParameter(purchase ? QStringLiteral("Z") : QStringLiteral("S"), kindText);
    const int preset = static_cast<int>(core::ParamStore().ReadInteger(parameter, 0, core::ScopeGlobal));
    // The answer is the position of the button, so this order must match the cases of
    // DueDateForAnswer: 0 invoice, 1 receipt or sale, 2 purchase. The preset uses the same
    // numbering.
    QStringList buttons = {QStringLiteral(" &1 Od daty faktury ")};
    if (purchase)
        buttons << QStringLiteral(" &2 Od daty wpływu") << QStringLiteral("&3 Od daty zakupu");
    else
        buttons << QStringLiteral(" &2 Od daty sprzedaży");
    const int answer = ui.choice(QStringLiteral("Twój wybór "),
                                 QStringLiteral("Od jakiej daty liczyć termin zapłaty ?"), buttons, preset);
    return DueDateForAnswer(purchase, answer, days, d);
}

bool ControlsRateRows() {
    return core::ParamStore().ReadBool(QStringLiteral("STERUJ_VISIBLE_REJ"), false, core::ScopeUser);
}

bool ApplyRateRowFilter(InvoiceEntry& entry, const QDate& decidingDate) {
    if (!ControlsRateRows()) return false;
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    // The marker is cleared first so that rows hidden by an earlier call come back at the next
    // refilter and their values can be collected.
    rows.setTag(0);
    if (!core::IsNewVatRatesPeriod()) {
        rows.refilter();
        return true;
    }
    // The marker stays 0, hiding nothing, for a correction, an invalid date or a year up to 2010:
    // 31 December 2010 leaves the old rates shown, 1 January 2011 hides them.
    int marker = 0;
    if (entry.InvoiceCorrectionKind == 0 && decidingDate.isValid() && decidingDate.year() > 2010)
        marker = core::TdmFBDane::OldRatesHiddenTag;
    // The rows are rebuilt from the template: what was typed is kept by LP.
    struct Kept {
        fb::Value kwota, wn, ma;
    };
    std::map<int, Kept> kept;
    rows.refilter();
    for (rows.first(); !rows.eof(); rows.next()) {
        const int lp = static_cast<int>(rows.value(QStringLiteral("LP")).toInt());
        // Only rows with LP from 1 to 150 are remembered; the others take whatever the template
        // gives them.
        if (lp < 1 || lp > 150) continue;
        kept[lp] = {rows.value(QStringLiteral("KWOTA")), rows.value(QStringLiteral("KONTO_WN")),
                    rows.value(QStringLiteral("KONTO_MA"))};
    }
    // This must come after the loop above, because reopening the template replaces the rows whose
    // amounts and accounts were just copied.
    entry.OpenDocumentTemplate(entry.DocumentTemplateNumber);
    rows.setTag(marker);
    rows.refilter();
    for (rows.first(); !rows.eof(); rows.next()) {
        // Rows are matched by LP and not by position, since the rebuilt and filtered set may
        // differ from the old one. A row without a kept entry stays as the template made it.
        const auto it = kept.find(static_cast<int>(rows.value(QStringLiteral("LP")).toInt()));
        if (it == kept.end()) continue;
        rows.edit();
        rows.setValue(QStringLiteral("KWOTA"), it->second.kwota);
        rows.setValue(QStringLiteral("KONTO_WN"), it->second.wn);
        rows.setValue(QStringLiteral("KONTO_MA"), it->second.ma);
        rows.post();
    }
    rows.first();
    return true;
}

// Package 0 marks the row as not yet tied to an invoice in the register; Adopt looks for that
// value later.
void InvoiceInstalments::Add(fb::Database& db, const QDate& termin, core::Money kwota) const {
    fb::execute(db,
                QStringLiteral("INSERT INTO ZAPLATY_RATY (NR_PACZKI, TERMIN, KWOTA, KOD, NUMFAK) "
                               "VALUES (0, :TERMIN, :KWOTA, :KOD, :NUMFAK)"),
                {{QStringLiteral("TERMIN"), termin},
                 {QStringLiteral("KWOTA"), kwota},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("NUMFAK"), numfak.trimmed()}});
}

void InvoiceInstalments::Adopt(fb::Database& db) const {
    const QString nr = numfak.trimmed();
    // Both steps share one transaction. Numbering comes first so that rows typed before the number
    // are already found by NUMFAK when the packages are looked at.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        if (!nr.isEmpty())
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ZAPLATY_RATY SET NUMFAK=:NUMFAK WHERE KOD=:KOD AND "
                                       "(NUMFAK='' OR NUMFAK IS NULL)"),
                        {{QStringLiteral("NUMFAK"), nr}, {QStringLiteral("KOD"), kod}});
        if (package == 0) return;
        const auto least =
            fb::readRow(db, tr,
                        QStringLiteral("SELECT MIN(NR_PACZKI) FROM ZAPLATY_RATY WHERE KOD=:KOD "
                                       "AND NUMFAK=:NUMFAK"),
                        {{QStringLiteral("KOD"), kod}, {QStringLiteral("NUMFAK"), nr}});
        // A smallest package of 0 means that some row still lacks one. The condition NR_PACZKI=0
        // then spares the rest: with packages 0 and 57, only the first row takes this package.
        if (least && (*least)[0].toInt() == 0)
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE ZAPLATY_RATY SET NR_PACZKI=:P WHERE KOD=:KOD AND NUMFAK=:NUMFAK "
                               "AND NR_PACZKI=0"),
                {{QStringLiteral("P"), package},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("NUMFAK"), nr}});
    });
}

void InvoiceInstalments::Remove(fb::Database& db, qint64 klucz) {
    fb::execute(db, QStringLiteral("DELETE FROM ZAPLATY_RATY WHERE KLUCZ=:KLUCZ"),
                {{QStringLiteral("KLUCZ"), klucz}});
}

void InvoiceInstalments::Open(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) const {
    ds.close();
    ds.setDatabase(&db, &tr);
    // COALESCE lets an empty number find rows whose NUMFAK is NULL as well as those holding an
    // empty text.
    ds.setSql(QStringLiteral("SELECT TERMIN, KWOTA, KLUCZ FROM ZAPLATY_RATY WHERE KOD=:KOD AND "
                             "COALESCE(NUMFAK,'')=:NUMFAK ORDER BY 1"));
    ds.setParam(QStringLiteral("KOD"), kod);
    ds.setParam(QStringLiteral("NUMFAK"), numfak.trimmed());
    ds.open();
    if (data::Field* f = ds.findField(QStringLiteral("KWOTA"))) f->displayWidth = 12;
    // The key is fetched but not displayed; Remove needs it to delete exactly the row picked.
    if (data::Field* f = ds.findField(QStringLiteral("KLUCZ"))) f->visible = false;
}

// The condition is the same as in Open, so the sum covers the rows listed there. With no
// instalments the query still returns one row, whose SUM is NULL.
core::Money InvoiceInstalments::Total(fb::Database& db) const {
    const auto row =
        fb::readRow(db,
                    QStringLiteral("SELECT SUM(KWOTA) FROM ZAPLATY_RATY WHERE KOD=:KOD AND "
                                   "COALESCE(NUMFAK,'')=:NUMFAK"),
                    {{QStringLiteral("KOD"), kod}, {QStringLiteral("NUMFAK"), numfak.trimmed()}});
    return row ? (*row)[0].toMoney() : core::Money();
}

} // namespace registers::entry
