/*
 * Prints an accounting register in one of four forms: totals per account with optional lines,
 * postings per invoice, postings per document, or an accounting note. The context taken from the
 * globals and the dialog's settings together decide the form in ChosenPrintout, and Print passes
 * control to the matching method. That method loads rows with a free function, hands them to a
 * layout class and previews the layout's composite. The layouts built here keep their data source
 * and report as members, and the invoice layout also keeps running page counters that its band
 * callbacks share, so a layout object has to stay alive and in place while it prints.
 */
#include "ledger/printouts/RegisterNotePrint.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "ledger/printouts/AccountingNotePrint.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/PrintPort.h"

#include <QHash>

namespace ledger::printouts {

namespace {

using report::Band;
using report::FieldType;
using report::mm;
using report::PrintContext;
using report::Style;
using report::TextElement;

// These two kinds open the sorting options in VisibilityFor, and through them the posting report.
// In the invoice queries "S" selects its own source and every other kind shares the second one.
bool purchaseOrSales(const QString& kind) {
    return kind == QStringLiteral("Z") || kind == QStringLiteral("S");
}

// A line without a monthly-balance row counts as a balance-account line.
QString kindCondition(AccountKinds k, const QString& column) {
    // A non-empty result starts with " and ", so it can only follow a condition that is already in
    // the WHERE clause. All adds nothing.
    switch (k) {
    case AccountKinds::Balance:
        // Comparing NULL with <> gives unknown in SQL and would drop the row, hence the COALESCE.
        // The OffBalance case needs none, because a NULL fails ='P' anyway, so a row satisfies
        // exactly one of the two conditions.
        return QStringLiteral(" and COALESCE(") + column + QStringLiteral(",'')<>'P'");
    case AccountKinds::OffBalance:
        return QStringLiteral(" and ") + column + QStringLiteral("='P'");
    case AccountKinds::All:
        break;
    }
    return {};
}

// Builds the stored procedure call that stands in the FROM clause. The year is part of the
// procedure's name and names cannot be bound as parameters, so the name goes through
// checkedIdentifier. With year "2024" the single-period call is P_WYDRRK2024 and the one for
// several months P_WYDRRK_D2024.
QString printoutSource(const RegisterNoteContext& c, const RegisterNoteSettings& s) {
    if (s.severalMonths)
        return core::checkedIdentifier(QStringLiteral("P_WYDRRK_D") + c.year) +
               QStringLiteral("(:nrRej,:mData1,:mData2)");
    return core::checkedIdentifier(QStringLiteral("P_WYDRRK") + c.year) +
           QStringLiteral("(:xRokMc,:nrRej,:mData1,:mData2)");
}

fb::Params printoutParams(const RegisterNoteContext& c, const RegisterNoteSettings& s) {
    fb::Params p{{QStringLiteral("nrRej"), c.registerNo},
                 {QStringLiteral("mData1"), s.from},
                 {QStringLiteral("mData2"), s.to}};
    // Must mirror printoutSource: the call for several months has no :xRokMc placeholder, so the
    // value is added for the single-period call alone.
    if (!s.severalMonths) p.append({QStringLiteral("xRokMc"), c.period});
    return p;
}

// Shared by the account and the line query, so the totals and the lines under them cover the same
// postings. Both date ends are included, and a NULL wsk counts as 0 and stays in. The date
// placeholders reuse the names bound by printoutParams.
QString noteCondition(const RegisterNoteSettings& s) {
    return QStringLiteral("(data>=:mData1 and data<=:mData2 and COALESCE(wsk,0)<>5)") +
           kindCondition(s.accounts, QStringLiteral("TYP"));
}

QString valueText(const PrintContext& c, const QString& field, const QString& dateMask = {}) {
    const fb::Value v = c.value(field);
    if (v.isNull()) return {};
    // The type of the value, not the field's name, selects date formatting. Other types print as
    // trimmed text and a null has already returned as empty.
    if (v.type() == fb::Value::Type::Date || v.type() == fb::Value::Type::Timestamp) return Dmy(v);
    (void)dateMask;
    return v.toString().trimmed();
}

QString amountOf(const PrintContext& c, const QString& field, const QString& mask) {
    const fb::Value v = c.value(field);
    // A null amount becomes a default Money and still goes through the mask, so callers need no
    // null check of their own.
    return Amount(v.isNull() ? core::Money() : v.toMoney(), mask);
}

TextElement& addText(Band& b, const QString& field, const QRectF& r, const Style& s) {
    // The function runs when the band prints, long after this call has returned, so the field name
    // is captured by value.
    return b.addFunction([field](const PrintContext& c) { return valueText(c, field); }, r, s);
}

TextElement& addAmount(Band& b, const QString& field, const QRectF& r, const Style& s,
                       const QString& mask = kAmountMask) {
    // Field and mask are copied into the function for the same reason: a reference to a caller's
    // local mask would dangle by print time.
    return b.addFunction([field, mask](const PrintContext& c) { return amountOf(c, field, mask); }, r, s);
}

QString registerCaption(const RegisterNoteContext& c, const QString& separator) {
    return QString::number(c.registerNo) + separator + c.registerName;
}

// "RAZEM" under a rule with the debit and credit totals of the whole printout.
void addTotalsSummary(report::Report& report, qreal pw, qreal xName, qreal xWn, qreal xMa, qreal wAmount) {
    Band& sum = report.summary();
    sum.height = 18;
    sum.addLine(QRectF(0, 1, pw, 0), 0.5);
    sum.addLabel(QStringLiteral("RAZEM"), QRectF(xName, 4, mm(60), 12), font(9, true));
    // The sums refer to columns by name, so a layout that calls this helper must have KWOTA_WN and
    // KWOTA_MA in its source, with amounts that may be added up over all rows.
    sum.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(xWn, 4, wAmount, 12), kAmountMask,
                      font(9, true, Qt::AlignRight));
    sum.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(xMa, 4, wAmount, 12), kAmountMask,
                      font(9, true, Qt::AlignRight));
}

} // namespace

// Takes a snapshot of the globals, so the loaders and layouts work from one consistent set of
// values passed as a parameter.
RegisterNoteContext RegisterNoteContext::Current() {
    RegisterNoteContext c;
    const core::Globals& g = core::g();
    c.year = core::GetActiveYear();
    c.period = core::ActivePeriod();
    // Text that is not a whole number gives 0 here, since toInt reports failure as 0.
    c.registerNo = g.ActiveRegister.trimmed().toInt();
    // Looks the name up by registerNo, so it has to come after the line that sets it.
    c.registerName = core::RegisterName(c.registerNo).trimmed();
    c.kind = g.RegisterKind;
    c.command = g.FormCommand;
    core::TParam& p = core::ParamStore();
    c.firmLine = p.CompanyName().trimmed();
    return c;
}

// Derives which options apply from the command, the kind and the settings. For kind "Z" under a
// command other than WREJFK and WNKS, with detailed and byInvoices on, it turns on sortGroup,
// stripes, wholeMonth and invoiceOrder and leaves accountGroup off.
RegisterNoteVisibility VisibilityFor(const RegisterNoteContext& c, const RegisterNoteSettings& s) {
    RegisterNoteVisibility v;
    const bool wrejfk = c.command == QStringLiteral("WREJFK");
    v.severalMonths = wrejfk;
    v.notePanel = c.command == QStringLiteral("WNKS");
    if (!wrejfk && !purchaseOrSales(c.kind)) return v;
    v.sortGroup = s.detailed;
    // WREJFK gets the sort group for every register kind but none of the invoice options set
    // below.
    if (wrejfk) return v;
    v.stripes = v.wholeMonth = v.invoiceOrder = s.detailed && s.byInvoices;
    // The account group and the sort group exclude each other here: detailed shows sorting,
    // otherwise the accounts choice appears.
    v.accountGroup = !v.sortGroup;
    return v;
}

// The order of the tests matters. WREJFK also has sortGroup on when detailed, so it must be caught
// before the PostingReport test, and WNKS must win over it for kinds "Z" and "S".
RegisterPrintout ChosenPrintout(const RegisterNoteContext& c, const RegisterNoteSettings& s) {
    if (c.command == QStringLiteral("WREJFK") && s.detailed && s.byInvoices)
        return RegisterPrintout::DocumentPostingReport;
    if (c.command == QStringLiteral("WNKS")) return RegisterPrintout::AccountingNote;
    // sortGroup already implies detailed. A register of kind "K" outside WREJFK has no sort group,
    // so it falls through to the register note even if byInvoices is still set.
    if (VisibilityFor(c, s).sortGroup && s.byInvoices) return RegisterPrintout::PostingReport;
    return RegisterPrintout::RegisterNote;
}

// ---- the register note ----

Rows RegisterNoteAccounts(fb::Database& db, const RegisterNoteContext& c, const RegisterNoteSettings& s) {
    // Totals are summed by the database, one row per account and name. GROUP BY repeats the
    // COALESCE of the select list so that null and empty names share a row. Sorting by KONTO puts
    // accounts with the same first three characters next to each other, as the SYNT group of the
    // layout needs.
    return ReadRows(db,
                    QStringLiteral("SELECT Konto,COALESCE(NazwaKonta,'') As NazwaKonta,Sum(Kwota_wn) As "
                                   "Kwota_wn,Sum(Kwota_ma) As Kwota_ma FROM ") +
                        printoutSource(c, s) + QStringLiteral(" WHERE ") + noteCondition(s) +
                        QStringLiteral(" Group by konto,COALESCE(NazwaKonta,'') ORDER BY KONTO"),
                    printoutParams(c, s));
}

Rows RegisterNoteLines(fb::Database& db, const RegisterNoteContext& c, const RegisterNoteSettings& s) {
    // The layout copies lines in the order it finds them, so this ORDER BY also fixes the print
    // order within an account: by date, then by LP_REJ.
    return ReadRows(db,
                    QStringLiteral("SELECT * FROM ") + printoutSource(c, s) + QStringLiteral(" WHERE ") +
                        noteCondition(s) + QStringLiteral(" ORDER BY KONTO, DATA, LP_REJ"),
                    printoutParams(c, s));
}

QString RegisterNoteTitle(const RegisterNoteSettings& s) {
    return QStringLiteral("NOTA ZA OKRES: ") + core::FormatDateDMY(s.from) + QStringLiteral(" - ") +
           core::FormatDateDMY(s.to);
}

// Both modes share one field list. Without detail a row is an account and prints in the detail
// band. With detail a row is a ledger line, and the account moves up into a group header. ACC_WN
// and ACC_MA hold the account's totals for display, KWOTA_WN and KWOTA_MA the amounts that the
// footers sum.
TfmQRWydrRejNota::TfmQRWydrRejNota(const RegisterNoteContext& c, const RegisterNoteSettings& s,
                                   const Rows& accounts, const Rows& lines) {
    report_.name = QStringLiteral("TfmQRWydrRejNota");
    report_.title = report_.name;
    report_.page.orientation = QPageLayout::Portrait;
    const qreal pw = report_.printableWidth();
    AddPageHeader(report_, c.firmLine);

    // One row per account, or per line under its account when detailed.
    const QStringList fields{
        QStringLiteral("SYNT"),   QStringLiteral("KONTO"),    QStringLiteral("NAZWAKONTA"),
        QStringLiteral("ACC_WN"), QStringLiteral("ACC_MA"),   QStringLiteral("LP_REJ"),
        QStringLiteral("D1"),     QStringLiteral("D2"),       QStringLiteral("N1"),
        QStringLiteral("N2"),     QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")};
    // Matched to the field names by position, twelve of each. A new field needs an entry here and
    // a value at the same place in both addRow calls.
    const FieldType types[] = {FieldType::Text,   FieldType::Text,    FieldType::Text,   FieldType::Number,
                               FieldType::Number, FieldType::Integer, FieldType::Date,   FieldType::Date,
                               FieldType::Text,   FieldType::Text,    FieldType::Number, FieldType::Number};
    for (qsizetype i = 0; i < fields.size(); ++i)
        source_.addField(fields[i], types[i]);
    // The line columns by the register's kind; other kinds read dates the
    // line source does not have, which print empty.
    const bool d = c.kind == QStringLiteral("D"), k = c.kind == QStringLiteral("K");
    // Both branches must give four entries, blank ones included, because the detailed heading loop
    // reads indexes 0 to 3 unchecked.
    QStringList headings;
    if (d || k)
        headings = {QStringLiteral("DATA"), QString(), QStringLiteral("Nr dowodu"),
                    k ? QStringLiteral("Nr faktury") : QString()};
    else
        headings = {QStringLiteral("DATA WPLYWU"), QStringLiteral("DATA FAKT."), QStringLiteral("NR FAKTURY"),
                    QStringLiteral("NR DOK")};
    for (size_t a = 0; a < accounts.rows.size(); ++a) {
        const QString account = accounts.text(a, QStringLiteral("KONTO"));
        // The first three characters form the outer group's key, so "201-5" and "201-7" fall under
        // "201". A shorter account number is used whole.
        const fb::Value synt(account.left(3));
        const fb::Value name(accounts.text(a, QStringLiteral("NAZWAKONTA")));
        const fb::Value wn(accounts.money(a, QStringLiteral("KWOTA_WN")));
        const fb::Value ma(accounts.money(a, QStringLiteral("KWOTA_MA")));
        if (!s.detailed) {
            // The account's totals go in twice: once to be shown in its row and once as the
            // amounts summed by the footers. The five line fields between them stay empty.
            source_.addRow({synt, fb::Value(account), name, wn, ma, {}, {}, {}, {}, {}, wn, ma});
            continue;
        }
        for (size_t l = 0; l < lines.rows.size(); ++l) {
            // Each account scans all lines, so 200 accounts and 5000 lines cost a million
            // comparisons. An account without a matching line adds no row in this mode and would
            // not print, which is why both queries must use the same condition.
            if (lines.text(l, QStringLiteral("KONTO")) != account) continue;
            fb::Value d1, d2, n1, n2;
            if (d || k) {
                d1 = lines.at(l, QStringLiteral("DATA"));
                n1 = lines.text(l, QStringLiteral("NR_DOWODU"));
                if (k) n2 = lines.text(l, QStringLiteral("NUMFAK"));
            } else {
                d1 = lines.at(l, QStringLiteral("DATA_WPLYWU"));
                d2 = lines.at(l, QStringLiteral("DATA_FAKTURY"));
                n1 = lines.text(l, QStringLiteral("NUMFAK"));
                n2 = lines.text(l, QStringLiteral("NR_DOK"));
            }
            // The account's totals repeat on each of its lines. With lines of 60 and 40, ACC_WN is
            // 100 on both rows, so summing it would give 200, while KWOTA_WN adds up to the right
            // 100.
            source_.addRow({synt, fb::Value(account), name, wn, ma, lines.at(l, QStringLiteral("LP_REJ")), d1,
                            d2, n1, n2, fb::Value(lines.money(l, QStringLiteral("KWOTA_WN"))),
                            fb::Value(lines.money(l, QStringLiteral("KWOTA_MA")))});
        }
    }
    report_.setDataSource(&source_);

    Band& t = report_.titleBand();
    t.height = 36;
    t.addLabel(RegisterNoteTitle(s), QRectF(0, 0, pw, 16), font(12, true, Qt::AlignHCenter));
    t.addLabel(registerCaption(c, QStringLiteral("   ")), QRectF(0, 18, pw, 14),
               font(10, false, Qt::AlignHCenter));
    AddFinancialYearCaption(t, pw, 33);
    // The register caption ends at 18 + 14 = 32 and the year caption is placed from 33, so the 36
    // set above is too low. Setting the height after the call makes this value the final one.
    t.height = 46;

    // Used for the account and line amounts. The group and report sums keep kAmountMask.
    const QString mask = QStringLiteral("# ##0.00");
    // Debit spans 120 to 153 mm and credit 155 to 188 mm. The summary gets the same positions,
    // which keeps its totals under the columns.
    const qreal xName = mm(35), xWn = mm(120), xMa = mm(155), wAmount = mm(33);
    Band& ch = report_.columnHeader();
    ch.height = 15;
    ch.addLabel(QStringLiteral("KONTO"), QRectF(0, 1, mm(34), 12), font(8, true));
    ch.addLabel(QStringLiteral("NAZWA KONTA"), QRectF(xName, 1, mm(80), 12), font(8, true));
    ch.addLabel(QStringLiteral("KWOTA WN"), QRectF(xWn, 1, wAmount, 12), font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("KWOTA MA"), QRectF(xMa, 1, wAmount, 12), font(8, true, Qt::AlignRight));
    ch.addLine(QRectF(0, 14, pw, 0), 0.5);
    // Line columns: LP REJ, two dates, two numbers, the amounts.
    const qreal lx[] = {mm(5), mm(20), mm(42), mm(64), mm(92)};
    if (s.detailed) {
        Band& sub = ch.addChild(13);
        sub.addLabel(QStringLiteral("LP REJ"), QRectF(lx[0], 0, mm(15), 11), font(7, true));
        for (int i = 0; i < 4; ++i)
            sub.addLabel(headings[i], QRectF(lx[i + 1], 0, mm(27), 11), font(7, true));
        sub.addLabel(QStringLiteral("Kwota WN"), QRectF(xWn, 0, wAmount, 11), font(7, true, Qt::AlignRight));
        sub.addLabel(QStringLiteral("Kwota MA"), QRectF(xMa, 0, wAmount, 11), font(7, true, Qt::AlignRight));
    }

    // Added before the KONTO group so that it is the outer one. The reference is used again for
    // the footer after that second addGroup, so adding a group must not move existing ones.
    report::Group& synt = report_.addGroup({QStringLiteral("SYNT")});
    synt.header.height = 13;
    addText(synt.header, QStringLiteral("SYNT"), QRectF(0, 1, mm(30), 11), font(8, true));

    // Chooses where the account prints: in the detail band when rows are accounts, or in the KONTO
    // group's header when the detail band is needed for the lines.
    Band* accountBand = &report_.detail();
    if (s.detailed) {
        report::Group& acc = report_.addGroup({QStringLiteral("KONTO")});
        accountBand = &acc.header;
    }
    Band& ab = *accountBand;
    ab.height = 13;
    addText(ab, QStringLiteral("KONTO"), QRectF(0, 1, mm(34), 11), font(8));
    addText(ab, QStringLiteral("NAZWAKONTA"), QRectF(xName, 1, mm(84), 11), font(8));
    addAmount(ab, QStringLiteral("ACC_WN"), QRectF(xWn, 1, wAmount, 11), font(8, false, Qt::AlignRight),
              mask);
    addAmount(ab, QStringLiteral("ACC_MA"), QRectF(xMa, 1, wAmount, 11), font(8, false, Qt::AlignRight),
              mask);
    if (s.detailed) {
        Band& lb = report_.detail();
        lb.height = 11;
        addText(lb, QStringLiteral("LP_REJ"), QRectF(lx[0], 0, mm(14), 10), font(8));
        addText(lb, QStringLiteral("D1"), QRectF(lx[1], 0, mm(21), 10), font(8));
        addText(lb, QStringLiteral("D2"), QRectF(lx[2], 0, mm(21), 10), font(8));
        addText(lb, QStringLiteral("N1"), QRectF(lx[3], 0, mm(27), 10), font(8));
        addText(lb, QStringLiteral("N2"), QRectF(lx[4], 0, mm(27), 10), font(8));
        addAmount(lb, QStringLiteral("KWOTA_WN"), QRectF(xWn, 0, wAmount, 10), font(8, false, Qt::AlignRight),
                  mask);
        addAmount(lb, QStringLiteral("KWOTA_MA"), QRectF(xMa, 0, wAmount, 10), font(8, false, Qt::AlignRight),
                  mask);
    }

    synt.footer.height = 16;
    synt.footer.addLine(QRectF(xWn, 1, pw - xWn, 0), 0.3);
    synt.footer.addFunction(
        [](const PrintContext& ctx) {
            return QStringLiteral("Suma: ") + valueText(ctx, QStringLiteral("SYNT"));
        },
        QRectF(xName, 3, mm(60), 11), font(8, true));
    // In a group footer the sum covers the rows of that group; the same expression in the summary
    // covers the whole report.
    synt.footer.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(xWn, 3, wAmount, 11), kAmountMask,
                              font(8, true, Qt::AlignRight));
    synt.footer.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(xMa, 3, wAmount, 11), kAmountMask,
                              font(8, true, Qt::AlignRight));

    addTotalsSummary(report_, pw, xName, xWn, xMa, wAmount);
    composite_.title = report_.title;
    // The composite stores a plain pointer to the member report_, so copying or moving the layout
    // would leave it pointing at the old object.
    composite_.reports.push_back(&report_);
}

// ---- the posting reports ----

QString InvoiceChoiceSql(const RegisterNoteContext& c) {
    // PrintPostingReport binds ROKMC and REJ. Nr_Paczki has to stay in the select list, because
    // LoadPostingReport compares the chosen numbers with that column.
    return QStringLiteral(
               "Select Rej,Lp_rej,Kod,Data_faktury,Data_wplywu,Numfak,Wartosc,Netto,Podatek,Nr_Paczki") +
           (c.kind == QStringLiteral("S") ? QStringLiteral(" from REJSPRZ")
                                          : QStringLiteral(" from REJZAK")) +
           QStringLiteral(" Where ROKMC=:ROKMC AND REJ=:REJ Order by NUMFAK");
}

QString PostingReportTitle(const RegisterNoteSettings& s) {
    return QStringLiteral("RAPORT DEKRETOWANIA ZA OKRES: ") + core::FormatDateDMY(s.from) +
           QStringLiteral(" - ") + core::FormatDateDMY(s.to);
}

// Reads the invoice list first and then runs one query per kept invoice for its ledger lines, so
// 300 invoices take 301 queries. A null chosen means all invoices, while an empty list keeps none.
// The order of the result is the print order.
QList<PostedInvoice> LoadPostingReport(fb::Database& db, const RegisterNoteContext& c,
                                       const RegisterNoteSettings& s, const QList<int>* chosen) {
    const QString proc =
        c.kind == QStringLiteral("S") ? QStringLiteral("P_REJSPRZ") : QStringLiteral("P_REJZAK");
    // The table the user picks from is read by period and not by dates, so a choice also switches
    // to the whole-period method. Otherwise a picked invoice outside the from and to dates could
    // be missed.
    const bool whole = s.wholeMonth || chosen;
    const fb::Params params{{QStringLiteral("pMetoda"), whole ? 11 : 1},
                            {QStringLiteral("mData1"), s.from},
                            {QStringLiteral("mData2"), s.to},
                            {QStringLiteral("pData3"), core::ZeroDate()},
                            {QStringLiteral("pData0"), core::ZeroDate()},
                            {QStringLiteral("PROKMC"), c.period},
                            {QStringLiteral("NrRej"), c.registerNo}};
    // byPosition orders by LP_REJ; otherwise invoices of one KOD stand together, by entry date and
    // then number.
    const Rows invoices = ReadRows(
        db,
        QStringLiteral("SELECT NR_PACZKI,KOD,NAZWA,LP_REJ,DATA_WPLYWU,NUMFAK,DATA_FAKTURY,NR_DOK FROM ") +
            proc +
            QStringLiteral(
                "(:pMetoda,:mData1,:mData2,0,99999999,:pData3,:pData0,0,:PROKMC) WHERE REJ=:NrRej") +
            (s.byPosition ? QStringLiteral(" ORDER BY LP_REJ")
                          : QStringLiteral(" ORDER BY KOD,DATA_WPLYWU,NUMFAK")),
        params);
    QList<PostedInvoice> out;
    // Remembers account names across invoices, because the same accounts recur and each distinct
    // one then costs a single lookup. An empty name is remembered too.
    QHash<QString, QString> names;
    const QString linesSql = QStringLiteral("SELECT * FROM ") +
                             core::checkedIdentifier(QStringLiteral("FK_") + c.year) +
                             QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI ORDER BY KONTO");
    for (size_t i = 0; i < invoices.rows.size(); ++i) {
        PostedInvoice inv;
        inv.package = invoices.integer(i, QStringLiteral("NR_PACZKI"));
        // Skipping comes before the line query, so invoices that were not chosen cost no further
        // database work.
        if (chosen && !chosen->contains(inv.package)) continue;
        inv.code = invoices.integer(i, QStringLiteral("KOD"));
        inv.name = invoices.text(i, QStringLiteral("NAZWA"));
        inv.position = invoices.integer(i, QStringLiteral("LP_REJ"));
        inv.entryDate = invoices.at(i, QStringLiteral("DATA_WPLYWU"));
        inv.invoiceDate = invoices.at(i, QStringLiteral("DATA_FAKTURY"));
        inv.invoice = invoices.text(i, QStringLiteral("NUMFAK"));
        inv.document = invoices.text(i, QStringLiteral("NR_DOK"));
        inv.lines = ReadRows(db, linesSql, {{QStringLiteral("NR_PACZKI"), inv.package}});
        // The ledger table has no name column here, so one is appended to the rows just read. The
        // returned index is where the loop below writes the name.
        const int n = inv.lines.addField(QStringLiteral("NAZWA_KONTA"), FieldType::Text);
        for (size_t l = 0; l < inv.lines.rows.size(); ++l) {
            const QString account = inv.lines.text(l, QStringLiteral("KONTO"));
            if (!names.contains(account)) names.insert(account, core::AccountName(account).trimmed());
            inv.lines.rows[l][static_cast<size_t>(n)] = names.value(account);
        }
        out << inv;
    }
    return out;
}

// Capacity in counted bands, not in millimetres. The first page holds 43 instead of 48 because the
// title band takes up space there; a page number below 1 is treated as the first.
int StripeCapacity(int page) {
    return page <= 1 ? 43 : 48;
}

void TfmQRRapDekr::addHeader(const RegisterNoteContext& c, const RegisterNoteSettings& s) {
    // The orientation is set before the width is read, since the width depends on it. Both
    // constructors call addHeader before they take printableWidth themselves for the same reason.
    report_.page.orientation = QPageLayout::Portrait;
    const qreal pw = report_.printableWidth();
    AddPageHeader(report_, c.firmLine);
    Band& t = report_.titleBand();
    t.height = 36;
    t.addLabel(PostingReportTitle(s), QRectF(0, 0, pw, 16), font(12, true, Qt::AlignHCenter));
    t.addLabel(QStringLiteral("REJESTR:") + registerCaption(c, QStringLiteral(" ")), QRectF(0, 18, pw, 14),
               font(10, false, Qt::AlignHCenter));
    AddFinancialYearCaption(t, pw, 33);
    t.height = 46;
}

// Flattens the invoices into one row per ledger line with the invoice's fields repeated on it.
// INV, the position in the list, is the group key, so two invoices with equal numbers stay apart,
// and it also indexes lineCounts_ for the page breaks.
TfmQRRapDekr::TfmQRRapDekr(const RegisterNoteContext& c, const RegisterNoteSettings& s,
                           const QList<PostedInvoice>& invoices) {
    report_.name = QStringLiteral("TfmQRRapDekr");
    report_.title = PostingReportTitle(s);
    addHeader(c, s);
    const qreal pw = report_.printableWidth();
    const QStringList fields{
        QStringLiteral("INV"),         QStringLiteral("KOD"),         QStringLiteral("NAZWA"),
        QStringLiteral("LP_REJ"),      QStringLiteral("DATA_WPLYWU"), QStringLiteral("DATA_FAKTURY"),
        QStringLiteral("NUMFAK"),      QStringLiteral("NR_DOK"),      QStringLiteral("KONTO"),
        QStringLiteral("NAZWA_KONTA"), QStringLiteral("KWOTA_WN"),    QStringLiteral("KWOTA_MA"),
        QStringLiteral("LINIA")};
    // Thirteen types matched by position to the names above: eight filled from head and five
    // appended per line.
    const FieldType types[] = {FieldType::Integer, FieldType::Integer, FieldType::Text,   FieldType::Integer,
                               FieldType::Date,    FieldType::Date,    FieldType::Text,   FieldType::Text,
                               FieldType::Text,    FieldType::Text,    FieldType::Number, FieldType::Number,
                               FieldType::Integer};
    for (qsizetype i = 0; i < fields.size(); ++i)
        source_.addField(fields[i], types[i]);
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        const PostedInvoice& inv = invoices[i];
        // One entry per invoice, including 0 for an invoice without lines, so that the index stays
        // equal to INV.
        lineCounts_.push_back(static_cast<int>(inv.lines.rows.size()));
        const std::vector<fb::Value> head{fb::Value(static_cast<qint64>(i)),
                                          inv.code,
                                          inv.name,
                                          inv.position,
                                          inv.entryDate,
                                          inv.invoiceDate,
                                          inv.invoice,
                                          inv.document};
        // An invoice without lines keeps one row that prints no line.
        if (inv.lines.rows.empty()) {
            // Without this row the invoice would not appear at all. Its default amounts leave the
            // sums unchanged, and the final 0 in LINIA tells the detail band to stay hidden.
            auto row = head;
            row.insert(row.end(),
                       {fb::Value(), fb::Value(), fb::Value(core::Money()), fb::Value(core::Money()), 0});
            source_.addRow(row);
        }
        for (size_t l = 0; l < inv.lines.rows.size(); ++l) {
            auto row = head;
            row.insert(row.end(), {fb::Value(inv.lines.text(l, QStringLiteral("KONTO"))),
                                   fb::Value(inv.lines.text(l, QStringLiteral("NAZWA_KONTA"))),
                                   fb::Value(inv.lines.money(l, QStringLiteral("KWOTA_WN"))),
                                   fb::Value(inv.lines.money(l, QStringLiteral("KWOTA_MA"))), 1});
            source_.addRow(row);
        }
    }
    report_.setDataSource(&source_);

    // Positions and widths are in millimetres, and the last column ends at 164 + 26 = 190.
    // Captions and values are both placed from this table, so a change here keeps them aligned.
    const struct {
        const char* caption;
        const char* field;
        qreal x, w;
    } invoiceCols[] = {{"KOD", "KOD", 0, 14},
                       {"NAZWA KONTRAHENTA", "NAZWA", 15, 55},
                       {"LP REJ", "LP_REJ", 71, 13},
                       {"DATA WPLYWU", "DATA_WPLYWU", 85, 22},
                       {"DATA FAKT.", "DATA_FAKTURY", 108, 22},
                       {"NR FAKTURY", "NUMFAK", 131, 32},
                       {"NR DOK", "NR_DOK", 164, 26}};
    const qreal xName = mm(35), xWn = mm(120), xMa = mm(155), wAmount = mm(33);
    // Shared by both modes: at height 15 in the invoice header, under the invoice captions, or at
    // 0 in a child band of the column header.
    const auto lineHeadings = [&](Band& b, qreal y) {
        b.addLabel(QStringLiteral("KONTO"), QRectF(mm(5), y, mm(29), 11), font(7, true));
        b.addLabel(QStringLiteral("NAZWA KONTA"), QRectF(xName, y, mm(80), 11), font(7, true));
        b.addLabel(QStringLiteral("Kwota WN"), QRectF(xWn, y, wAmount, 11), font(7, true, Qt::AlignRight));
        b.addLabel(QStringLiteral("Kwota MA"), QRectF(xMa, y, wAmount, 11), font(7, true, Qt::AlignRight));
    };

    report::Group& g = report_.addGroup({QStringLiteral("INV")});
    Band& inv = g.header;
    if (s.stripes) {
        // In stripes mode each invoice carries its own headings, so the column header would repeat
        // them at the top of the page.
        report_.columnHeader().enabled = false;
        inv.height = 28;
        inv.addLine(QRectF(0, 1, pw, 0), 0.8);
        for (const auto& col : invoiceCols)
            inv.addLabel(QString::fromUtf8(col.caption), QRectF(mm(col.x), 3, mm(col.w), 11), font(7, true));
        lineHeadings(inv, 15);
    } else {
        Band& ch = report_.columnHeader();
        ch.height = 14;
        for (const auto& col : invoiceCols)
            ch.addLabel(QString::fromUtf8(col.caption), QRectF(mm(col.x), 1, mm(col.w), 11), font(7, true));
        Band& sub = ch.addChild(14);
        lineHeadings(sub, 0);
        sub.addLine(QRectF(0, 12, pw, 0), 0.5);
    }
    // Outside stripes mode the invoice band has no headings: its fields print in it.
    Band& invChild = s.stripes ? inv.addChild(13) : inv;
    if (!s.stripes) inv.height = 13;
    for (const auto& col : invoiceCols)
        addText(invChild, QString::fromLatin1(col.field), QRectF(mm(col.x), 1, mm(col.w), 11), font(8, true));

    Band& d = report_.detail();
    d.height = 12;
    // Returning false suppresses the band, which hides the filler row of an invoice without lines.
    d.beforePrint = [](const PrintContext& c) { return c.value(QStringLiteral("LINIA")).toInt() != 0; };
    addText(d, QStringLiteral("KONTO"), QRectF(mm(5), 0, mm(29), 11), font(8));
    addText(d, QStringLiteral("NAZWA_KONTA"), QRectF(xName, 0, mm(84), 11), font(8));
    addAmount(d, QStringLiteral("KWOTA_WN"), QRectF(xWn, 0, wAmount, 11), font(8, false, Qt::AlignRight));
    addAmount(d, QStringLiteral("KWOTA_MA"), QRectF(xMa, 0, wAmount, 11), font(8, false, Qt::AlignRight));

    g.footer.height = 14;
    g.footer.addLabel(QStringLiteral("Suma:"), QRectF(xName, 1, mm(60), 11), font(8, true));
    g.footer.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(xWn, 1, wAmount, 11), kAmountMask,
                           font(8, true, Qt::AlignRight));
    g.footer.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(xMa, 1, wAmount, 11), kAmountMask,
                           font(8, true, Qt::AlignRight));
    if (s.stripes) {
        g.footer.addLine(QRectF(0, 13, pw, 0), 0.8);
        // Counted lines: the invoice band, its child, each ledger line and the
        // footer. After each footer the next invoice starts a new page when
        // its lines would not fit into the rest of this one.
        report_.pageHeader().afterPrint = [this](const PrintContext& ctx) {
            // A new page starts the count again, and its number is kept because the capacity
            // depends on it.
            counter_ = 0;
            page_ = ctx.page;
        };
        inv.afterPrint = [this](const PrintContext&) { ++counter_; };
        invChild.afterPrint = [this](const PrintContext&) { ++counter_; };
        d.afterPrint = [this](const PrintContext&) { ++counter_; };
        Band* header = &inv;
        // The decision falls in the footer because the flag must be set before the next invoice's
        // header prints. On page 1 with counter_ at 30, a next invoice of 12 lines gives 12 + 30 +
        // 1 = 43, which is not above 43, so it stays; 13 lines give 44 and start a new page.
        g.footer.afterPrint = [this, header](const PrintContext& ctx) {
            ++counter_;
            const size_t next = static_cast<size_t>(ctx.value(QStringLiteral("INV")).toInt()) + 1;
            // The size check stops after the last invoice, which has no successor. Assigning the
            // result each time also clears a break set for the previous invoice. An invoice of 60
            // lines exceeds any capacity, so it starts on a new page unless it is the first, and
            // runs on from there.
            header->newPageBefore =
                next < lineCounts_.size() && lineCounts_[next] + counter_ + 1 > StripeCapacity(page_);
        };
    }

    addTotalsSummary(report_, pw, xName, xWn, xMa, wAmount);
    // Resets the state at the start of a run. Running the same report again would otherwise begin
    // with the count, page number and break flag left by the run before.
    report_.onStart = [this, header = &inv](report::Report&) {
        counter_ = 0;
        page_ = 1;
        header->newPageBefore = false;
    };
    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

// Reads posted lines for the register and merges those that agree in every grouped column. Two
// lines with the same document, account and TRESC and debits of 60 and 40 come back as one line of
// 100, while different texts stay separate.
Rows LoadDocumentPostingReport(fb::Database& db, const RegisterNoteContext& c,
                               const RegisterNoteSettings& s) {
    const QString fk = core::checkedIdentifier(QStringLiteral("FK_") + c.year);
    const QString mies = core::checkedIdentifier(QStringLiteral("FKMIES") + c.year);
    fb::Params p{{QStringLiteral("NrRej"), c.registerNo},
                 {QStringLiteral("D1"), s.from},
                 {QStringLiteral("D2"), s.to}};
    QString where = QStringLiteral(" WHERE O.REJ=:NrRej AND O.DATA>=:D1 AND O.DATA<=:D2");
    // The period condition and its parameter are added together, so the placeholders and the bound
    // values match in both cases. With several months the dates alone limit the range.
    if (!s.severalMonths) {
        where = QStringLiteral(" WHERE O.ROKMC=:ROKMC AND O.REJ=:NrRej AND O.DATA>=:D1 AND O.DATA<=:D2");
        p.append({QStringLiteral("ROKMC"), c.period});
    }
    // Lines of kind "0" belong to no report.
    where += QStringLiteral(" AND O.TYP_FK='1'") + kindCondition(s.accounts, QStringLiteral("F.TYP"));
    // The LEFT JOIN keeps lines that have no matching F row: their name is null, and kindCondition
    // counts them as balance accounts. Joining on ROKMC too takes the name from the line's own
    // period. The sort starts with the three keys the layout groups by, so change them together.
    return ReadRows(
        db,
        QStringLiteral("SELECT O.DATA,O.NR_DOWODU,O.NUMFAK,O.DATA_FAKTURY,O.KOD,O.Konto,O.TRESC,"
                       "F.NAZWA,SUM(O.KWOTA_WN) As KWOTA_WN,Sum(O.KWOTA_MA) As KWOTA_MA FROM ") +
            fk + QStringLiteral(" O LEFT JOIN ") + mies +
            QStringLiteral(" F ON O.KONTO=F.KONTO AND O.ROKMC=F.ROKMC") + where +
            QStringLiteral(" GROUP BY O.DATA,O.NR_DOWODU,O.NUMFAK,O.DATA_FAKTURY,O.KOD,O.Konto,O.TRESC,"
                           "F.NAZWA ORDER BY O.DATA,O.NR_DOWODU,O.NUMFAK,O.KONTO"),
        p);
}

// The rows come from LoadDocumentPostingReport ready to print, so they fill the source as they are
// and the bands use the query's column names.
TfmQRRapDekr::TfmQRRapDekr(const RegisterNoteContext& c, const RegisterNoteSettings& s, const Rows& lines) {
    report_.name = QStringLiteral("TfmQRRapDekr");
    report_.title = PostingReportTitle(s);
    addHeader(c, s);
    const qreal pw = report_.printableWidth();
    FillSource(source_, lines);
    report_.setDataSource(&source_);

    // Narrower amounts than in the invoice layout make room for the text column: debit ends at 121
    // mm, credit at 148, and the text runs from 150 to the right edge.
    const qreal xName = mm(30), xWn = mm(95), xMa = mm(122), wAmount = mm(26), xText = mm(150);
    Band& ch = report_.columnHeader();
    ch.height = 13;
    const struct {
        const char* caption;
        qreal x, w;
    } heads[] = {{"Nr dowodu", 0, 35},   {"Nr faktury", 36, 35}, {"Data", 72, 22},
                 {"DATA FAKT.", 95, 22}, {"Kod", 118, 14},       {"Nazwa kontrahenta", 133, 57}};
    for (const auto& h : heads)
        ch.addLabel(QString::fromUtf8(h.caption), QRectF(mm(h.x), 1, mm(h.w), 11), font(7, true));
    Band& sub = ch.addChild(14);
    sub.addLabel(QStringLiteral("KONTO"), QRectF(mm(5), 0, mm(24), 11), font(7, true));
    sub.addLabel(QStringLiteral("NAZWA KONTA"), QRectF(xName, 0, mm(60), 11), font(7, true));
    sub.addLabel(QStringLiteral("Kwota WN"), QRectF(xWn, 0, wAmount, 11), font(7, true, Qt::AlignRight));
    sub.addLabel(QStringLiteral("Kwota MA"), QRectF(xMa, 0, wAmount, 11), font(7, true, Qt::AlignRight));
    sub.addLabel(QStringLiteral("TREŚĆ"), QRectF(xText, 0, pw - xText, 11), font(7, true));
    sub.addLine(QRectF(0, 12, pw, 0), 0.5);

    // A change in any of the three fields starts a new document. KOD and DATA_FAKTURY are not part
    // of the key, so the header shows them from a single row of the group.
    report::Group& g =
        report_.addGroup({QStringLiteral("DATA"), QStringLiteral("NR_DOWODU"), QStringLiteral("NUMFAK")});
    g.header.height = 13;
    addText(g.header, QStringLiteral("NR_DOWODU"), QRectF(0, 1, mm(35), 11), font(8, true));
    addText(g.header, QStringLiteral("NUMFAK"), QRectF(mm(36), 1, mm(35), 11), font(8, true));
    addText(g.header, QStringLiteral("DATA"), QRectF(mm(72), 1, mm(22), 11), font(8, true));
    addText(g.header, QStringLiteral("DATA_FAKTURY"), QRectF(mm(95), 1, mm(22), 11), font(8, true));
    g.header.addFunction(
        [](const PrintContext& ctx) {
            // Code 0 prints as blank instead of "0".
            const int code = static_cast<int>(ctx.value(QStringLiteral("KOD")).toInt());
            return code == 0 ? QString() : QString::number(code);
        },
        QRectF(mm(118), 1, mm(14), 11), font(8, true));
    g.header.addFunction(
        [](const PrintContext& ctx) {
            const int code = static_cast<int>(ctx.value(QStringLiteral("KOD")).toInt());
            // Returns before the lookup, so a document with code 0 makes no search for a
            // contractor. For others the lookup runs while the header prints, not during loading.
            if (code == 0) return QString();
            const auto row = core::ContractorRow(code);
            // The outer trim removes the joining space when either part is empty, so "ABC" with an
            // empty second name prints as "ABC".
            return (row.value(QStringLiteral("NAZWA")).toString().trimmed() + u' ' +
                    row.value(QStringLiteral("NAZWA2")).toString().trimmed())
                .trimmed();
        },
        QRectF(mm(133), 1, pw - mm(133), 11), font(8));

    Band& d = report_.detail();
    d.height = 12;
    // Works with the word wrap of the TRESC column: a long text breaks into more lines and the
    // band grows to hold them.
    d.stretch = true;
    addText(d, QStringLiteral("KONTO"), QRectF(mm(5), 0, mm(24), 11), font(8));
    addText(d, QStringLiteral("NAZWA"), QRectF(xName, 0, mm(64), 11), font(8));
    addAmount(d, QStringLiteral("KWOTA_WN"), QRectF(xWn, 0, wAmount, 11), font(8, false, Qt::AlignRight));
    addAmount(d, QStringLiteral("KWOTA_MA"), QRectF(xMa, 0, wAmount, 11), font(8, false, Qt::AlignRight));
    Style wrap = font(7);
    wrap.wordWrap = true;
    addText(d, QStringLiteral("TRESC"), QRectF(xText, 0, pw - xText, 11), wrap);

    g.footer.height = 14;
    g.footer.addLabel(QStringLiteral("Suma:"), QRectF(xName, 1, mm(60), 11), font(8, true));
    g.footer.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(xWn, 1, wAmount, 11), kAmountMask,
                           font(8, true, Qt::AlignRight));
    g.footer.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(xMa, 1, wAmount, 11), kAmountMask,
                           font(8, true, Qt::AlignRight));

    addTotalsSummary(report_, pw, xName, xWn, xMa, wAmount);
    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

// ---- the dialog's printouts ----

RegisterNotePrintouts::RegisterNotePrintouts(core::TdmBazaFB& dm)
    : context(RegisterNoteContext::Current()), dm_(dm) {
    // The context was read once just above, so later changes in the globals do not reach it by
    // themselves. The dates start out as the active month.
    ResetDates();
}

// Reads the month from the globals at the time of the call and overwrites both dates, so a range
// the user typed is lost. The queries include both ends, so the month's last day counts.
void RegisterNotePrintouts::ResetDates() {
    const QString month = core::g().ActiveMonth;
    settings.from = core::PeriodFirstDate(month);
    settings.to = core::PeriodLastDate(month);
}

// The choice is made afresh on each call from the current settings. RegisterNote leaves the switch
// and shares the final return, which gives every path a result.
bool RegisterNotePrintouts::Print() {
    switch (ChosenPrintout(context, settings)) {
    case RegisterPrintout::DocumentPostingReport:
        return PrintDocumentPostingReport();
    case RegisterPrintout::AccountingNote:
        return PrintAccountingNote();
    case RegisterPrintout::PostingReport:
        return PrintPostingReport();
    case RegisterPrintout::RegisterNote:
        break;
    }
    return PrintRegisterNote();
}

bool RegisterNotePrintouts::PrintRegisterNote() {
    return Shielded([&] {
        fb::Database& db = dm_.IBDatabaseZORV();
        const Rows accounts = RegisterNoteAccounts(db, context, settings);
        // The line query runs only for a detailed note; otherwise the layout does not look at the
        // lines and gets an empty set.
        const Rows lines = settings.detailed ? RegisterNoteLines(db, context, settings) : Rows{};
        // The composite points into this local object, so the preview call has to stay inside its
        // scope.
        TfmQRWydrRejNota layout(context, settings, accounts, lines);
        report::showPreview(layout.composite());
        return true;
    });
}

bool RegisterNotePrintouts::PrintPostingReport() {
    QList<int> chosen;
    bool some = false;
    // A negative result ends the print, 0 takes all invoices and 1 asks for a selection first.
    const int variant = core::interaction().choice(
        QStringLiteral("Twój wybór "), QStringLiteral("Jaki wariant wydruku ?"),
        {QStringLiteral(" &1 Wszystkie faktury"), QStringLiteral(" &2 Wybrane z tabeli")}, -1);
    if (variant < 0) return false;
    if (variant == 1) {
        // The selection itself is supplied from outside as a callback; without one this variant
        // cannot run and reports false.
        if (!chooseInvoices) return false;
        const bool ok = Shielded([&] {
            fb::Database& db = dm_.IBDatabaseZORV();
            // Declared before the data set that uses it, so it is destroyed after it. It must be
            // started before the list opens and stays open while the user picks.
            fb::Transaction tr(db, fb::ReadOnlyOptions());
            data::DataSet list;
            list.setDatabase(&db, &tr);
            list.setSql(InvoiceChoiceSql(context));
            list.setParam(QStringLiteral("ROKMC"), context.period);
            list.setParam(QStringLiteral("REJ"), context.registerNo);
            tr.start();
            list.open();
            const bool picked = chooseInvoices(list, chosen);
            // The list is closed before its transaction is committed. The commit is skipped if the
            // transaction is no longer active.
            list.close();
            if (tr.active()) tr.commit();
            return picked;
        });
        if (!ok) return false;
        some = true;
    }
    return Shielded([&] {
        // A null pointer stands for all invoices, so the flag and not the size of the list
        // decides. A confirmed but empty choice therefore prints no invoices instead of all of
        // them.
        const QList<PostedInvoice> invoices =
            LoadPostingReport(dm_.IBDatabaseZORV(), context, settings, some ? &chosen : nullptr);
        TfmQRRapDekr layout(context, settings, invoices);
        report::showPreview(layout.composite());
        return true;
    });
}

bool RegisterNotePrintouts::PrintDocumentPostingReport() {
    return Shielded([&] {
        const Rows lines = LoadDocumentPostingReport(dm_.IBDatabaseZORV(), context, settings);
        TfmQRRapDekr layout(context, settings, lines);
        report::showPreview(layout.composite());
        return true;
    });
}

bool RegisterNotePrintouts::PrintAccountingNote() {
    return Shielded([&] {
        // The steps depend on each other: the options decide which lines are read, and the header
        // is loaded from those lines. group20 affects the reading, while withoutAccounts and
        // currency go only to the layout.
        const NoteOptions options = NoteOptions::Current();
        const Rows lines =
            AccountingNoteLines(dm_.IBDatabaseZORV(), context, settings.group20, options.foreignCurrencies);
        const NoteHeader header = LoadNoteHeader(dm_, context, lines);
        TfmQrWydrNotaKS layout(lines, header, {settings.withoutAccounts, settings.currency}, options);
        report::showPreview(layout.composite());
        return true;
    });
}

} // namespace ledger::printouts
