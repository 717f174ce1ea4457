/*
 * Prints one ledger document of a register as an accounting note, in a plain layout with optional
 * account columns or in a formal one with seller, buyer and payment terms. The ledger lines are
 * read first; the header or formal data is then derived from the first of them, and a
 * TfmQrWydrNotaKS constructor turns both into a report. Both constructors begin with setUp, which
 * copies and numbers the lines so that print functions can get back to the full row. Those
 * functions run when the report is rendered, so they work on the object's own copy and on state
 * kept in it.
 */
#include "ledger/printouts/AccountingNotePrint.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/AmountInWords.h"
#include "core/texts/PrintoutCaptions.h"
#include "ledger/printouts/RegisterNotePrint.h"
#include "platform/report/PrintPort.h"

namespace ledger::printouts {

namespace {

using report::Band;
using report::mm;
using report::PrintContext;
using report::Style;

// Debit and credit of one line, both in the currency being printed.
struct Amounts {
    core::Money debit, credit;
};

// A line has a single foreign amount for both sides, so the base amounts decide where it goes:
// KWOTA_WN 430, KWOTA_MA 0 and KWOTA_WALUTA 100 give a debit of 100 and a credit of zero.
Amounts shown(const Rows& lines, size_t i, bool currency) {
    const core::Money wn = lines.money(i, QStringLiteral("KWOTA_WN"));
    const core::Money ma = lines.money(i, QStringLiteral("KWOTA_MA"));
    // Returning here keeps KWOTA_WALUTA unread, so lines selected without the currency columns can
    // be used as long as currency is false.
    if (!currency) return {wn, ma};
    const core::Money cur = lines.money(i, QStringLiteral("KWOTA_WALUTA"));
    return {wn.isZero() ? core::Money() : cur, ma.isZero() ? core::Money() : cur};
}

core::Money absolute(core::Money m) {
    return m.cents() < 0 ? -m : m;
}

// Works only on a data source filled by setUp, which stores the zero-based index into rows_ under
// ROW_NO.
size_t rowOf(const PrintContext& c) {
    return static_cast<size_t>(c.value(QStringLiteral("ROW_NO")).toInt());
}

} // namespace

// Takes the settings as they are at the moment of the call; a layout built from the result keeps
// its own values even if a setting changes later.
NoteOptions NoteOptions::Current() {
    NoteOptions o;
    o.amountsInTextAfterFirstLine = core::ShowsNoteAmountsInTextAfterFirstLine();
    o.appendDocumentNumbers = core::AppendsDocumentNumbersToNoteText();
    o.formalRowsGrow = core::PrintsFormalContractorNote();
    o.foreignCurrencies = core::UsesForeignCurrencies();
    return o;
}

// The lines come back in LP_REJ order, and callers depend on it: the first row supplies the
// contractor and the date of the note. The currency columns must be requested if the foreign
// amounts are to be printed.
Rows AccountingNoteLines(fb::Database& db, const RegisterNoteContext& c, bool group20, bool currencyColumns) {
    QString condition = QStringLiteral("(NR_DOWODU=:mDowod) and (Typ_fk=:typ )");
    // Restricts the note to accounts beginning with 20: 201-15 stays, 702 is dropped. A balance
    // calculated from these rows therefore covers just that group and not the whole document.
    if (group20) condition += QStringLiteral(" and (KONTO LIKE '20%' )");
    const QString columns =
        currencyColumns
            ? QStringLiteral(
                  "SELECT "
                  "LP_REJ,konto,Kwota_wn,Kwota_ma,Tresc,nr_dowodu,data,kwota_waluta,kurs,Sym_wal,KOD,numfak ")
            : QStringLiteral("SELECT LP_REJ,konto,Kwota_wn,Kwota_ma,Tresc,nr_dowodu,data,KOD,numfak ");
    // Only the table name is spliced into the text, after the identifier check; period, register,
    // document number and type are bound.
    return ReadRows(db,
                    columns + QStringLiteral("FROM ") +
                        core::checkedIdentifier(QStringLiteral("FK_") + c.year) +
                        QStringLiteral(" WHERE ROKMC=:xRokMc and REJ=:NrRej and ") + condition +
                        QStringLiteral(" ORDER BY LP_REJ"),
                    {{QStringLiteral("xRokMc"), c.period},
                     {QStringLiteral("NrRej"), c.registerNo},
                     {QStringLiteral("mDowod"), c.documentNumber},
                     {QStringLiteral("typ"), QStringLiteral("1")}});
}

// The stamp depends on the register alone, so it is loaded even when there are no lines. The
// contractor texts come from the first line and stay empty without one.
NoteHeader LoadNoteHeader(core::TdmBazaFB& dm, const RegisterNoteContext& c, const Rows& lines) {
    NoteHeader h;
    h.stampHtml = TemplateHtml(dm, core::StampNumber(c.registerNo));
    if (lines.rows.empty()) return h;
    h.contractorLine = core::AccountName(lines.text(0, QStringLiteral("KONTO"))).trimmed();
    const int code = lines.integer(0, QStringLiteral("KOD"));
    // Code 0 means that the line names no contractor, so no address is looked up and the field
    // stays blank.
    if (code != 0) h.contractorAddress = core::ContractorAddress(code).trimmed();
    return h;
}

// Seller data is filled in before the test for lines, so an empty document still gets it. Buyer,
// bank account, payment method and payment date follow after the test and remain empty in that
// case.
FormalNoteData LoadFormalNote(core::TdmBazaFB& dm, const Rows& lines) {
    FormalNoteData f;
    f.sellerHtml = TemplateHtml(dm, 1);
    f.companyNip = core::ParamStore().CompanyNip().trimmed();
    f.issuePlace = core::ParamStore().InvoiceIssuePlace().trimmed();
    if (lines.rows.empty()) return f;
    const int code = lines.integer(0, QStringLiteral("KOD"));
    const auto contractor = core::ContractorRow(code);
    const auto text = [&](const char* field) {
        return contractor.value(QString::fromLatin1(field)).toString().trimmed();
    };
    f.buyerName = text("NAZWA");
    f.buyerName2 = text("NAZWA2");
    if (!contractor.isEmpty()) {
        // The shared routine speaks of the chosen contractor.
        int& chosen = core::g().ChosenContractorCode;
        // The address routine takes no code and reads the global choice instead. The line's
        // contractor is put there just for the call and the former value restored, so the rest of
        // the program keeps the contractor it had chosen.
        const int kept = chosen;
        chosen = code;
        core::ContractorAddressLines(f.address1, f.address2);
        chosen = kept;
    }
    fb::Database& db = dm.IBDatabaseZORV();
    // Both a missing row and a null account leave the bank account empty; the label is still
    // printed.
    const auto bank = fb::readRow(db, QStringLiteral("Select KONTO from NASZBANK"));
    if (bank && !bank->at(0).isNull()) f.bankAccount = bank->at(0).toString().trimmed();
    const fb::Value how = contractor.value(QStringLiteral("JAKPLACI"));
    // A contractor without a payment method is looked up as method 0, so a description stored
    // under 0 serves as the default.
    const auto method = fb::readRow(db, QStringLiteral("Select OPIS from FZAPL WHERE JAKPLACI=:J"),
                                    {{QStringLiteral("J"), how.isNull() ? 0 : how.toInt()}});
    if (method && !method->at(0).isNull()) f.paymentMethod = method->at(0).toString().trimmed();
    // The term counts from the date of the first line: 20 January with 14 days gives 3 February. A
    // null term makes the payment due on the note's own date, and an invalid date leaves the field
    // blank.
    const QDate first = lines.at(0, QStringLiteral("DATA")).toDate();
    const fb::Value term = contractor.value(QStringLiteral("TERM_ZAPL"));
    if (first.isValid()) f.paymentDate = core::FormatDateDMY(first.addDays(term.isNull() ? 0 : term.toInt()));
    return f;
}

// Debits minus credits in the base currency: 500 debit and 120 credit give 380. The result is
// negative when credits prevail, and zero for no lines.
core::Money NoteBalance(const Rows& lines) {
    core::Money total;
    for (size_t i = 0; i < lines.rows.size(); ++i)
        total += lines.money(i, QStringLiteral("KWOTA_WN")) - lines.money(i, QStringLiteral("KWOTA_MA"));
    return total;
}

// Text of the description column. The caller decides which row counts as first, because that is
// tracked while printing and not by row number.
QString NoteRowText(const Rows& lines, size_t row, bool first, bool currency, const NoteOptions& options) {
    QString text = lines.text(row, QStringLiteral("TRESC"));
    // Later rows carry their amount behind the text, since the amount columns are blank for them.
    // Adding debit and credit picks whichever side is filled, and the sign is dropped: a credit of
    // -50 appears as 50. This return also means that such rows get no document or invoice numbers.
    if (options.amountsInTextAfterFirstLine && !first) {
        const Amounts a = shown(lines, row, currency);
        return text + u':' + Amount(absolute(a.debit + a.credit), QStringLiteral("0.00")).trimmed();
    }
    if (options.appendDocumentNumbers) {
        const QString number = lines.text(row, QStringLiteral("NR_DOWODU"));
        const QString invoice = lines.text(row, QStringLiteral("NUMFAK"));
        // An empty number adds nothing, not even the brackets. With number 12 and invoice 7, the
        // text "Transport" becomes "Transport  (Nr dowodu:12)  (Nr faktury:7)".
        if (!number.isEmpty()) text += QStringLiteral("  (Nr dowodu:") + number + u')';
        if (!invoice.isEmpty()) text += QStringLiteral("  (Nr faktury:") + invoice + u')';
    }
    return text;
}

// Has to run before anything else in a constructor, because the bands and print functions rely on
// report_ and rows_. It leaves pointers to members in the report and the composite, so the object
// must stay in place for as long as they are used.
void TfmQrWydrNotaKS::setUp(const Rows& lines) {
    report_.name = QStringLiteral("TfmQrWydrNotaKS");
    report_.title = report_.name;
    report_.page.orientation = QPageLayout::Portrait;
    // The row's position lets the detail read the whole row.
    rows_ = lines;
    // Three lines are numbered 0, 1 and 2. The numbering must precede FillSource, otherwise the
    // data source would lack the values rowOf reads.
    const int at = rows_.addField(QStringLiteral("ROW_NO"), report::FieldType::Integer);
    for (size_t i = 0; i < rows_.rows.size(); ++i)
        rows_.rows[i][static_cast<size_t>(at)] = fb::Value(static_cast<qint64>(i));
    FillSource(source_, rows_);
    report_.setDataSource(&source_);
    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

TfmQrWydrNotaKS::TfmQrWydrNotaKS(const Rows& lines, const NoteHeader& header, const NoteLayoutChoice& choice,
                                 const NoteOptions& options) {
    setUp(lines);
    // The print functions run after the constructor has returned, when the caller's lines may be
    // gone, so they point to the member copy.
    const Rows* kept = &rows_;
    const qreal pw = report_.printableWidth();

    Band& t = report_.titleBand();
    t.height = 150;
    if (!header.stampHtml.isEmpty()) t.addRichText(header.stampHtml, QRectF(0, 0, pw * 0.45, 60), font(8));
    t.addLabel(QStringLiteral("NOTA KSIĘGOWA"), QRectF(pw * 0.5, 0, pw * 0.5, 20), font(14, true));
    t.addFunction(
        [](const PrintContext& c) {
            return QStringLiteral("Nr ") + c.value(QStringLiteral("NR_DOWODU")).toString().trimmed();
        },
        QRectF(pw * 0.5, 24, pw * 0.3, 13), font(10, true));
    t.addFunction(
        [](const PrintContext& c) { return QStringLiteral("z dn. ") + Dmy(c.value(QStringLiteral("DATA"))); },
        QRectF(pw * 0.8, 24, pw * 0.2, 13), font(10));
    t.addLabel(QStringLiteral("Prosimy o zgodne z nami zaksięgowanie następujących pozycji"),
               QRectF(0, 70, pw, 13), font(9));
    t.addLabel(header.contractorLine, QRectF(pw * 0.5, 90, pw * 0.5, 13), font(10, true));
    t.addLabel(header.contractorAddress, QRectF(pw * 0.5, 105, pw * 0.5, 13), font(9));

    // Amount and account columns mirror each other at both edges and the description takes what is
    // left. On a printable width of 190 mm it starts at 58 mm, is 74 mm wide, and the credit side
    // begins at 134 mm.
    const qreal wAmount = mm(28), wAccount = mm(28);
    const qreal xText = wAmount + wAccount + mm(2), xRight = pw - wAmount - wAccount;
    const qreal wText = xRight - xText - mm(2);
    Style grey = font(9, true, Qt::AlignHCenter);
    grey.background = QColor(220, 220, 220);
    Band& ch = report_.columnHeader();
    ch.height = 14;
    ch.addLabel(QStringLiteral("Obciążyliśmy"), QRectF(0, 0, xText - mm(1), 13), grey);
    ch.addLabel(QStringLiteral("Treść"), QRectF(xText, 0, wText, 13), grey);
    ch.addLabel(QStringLiteral("Uznaliśmy"), QRectF(xRight, 0, pw - xRight, 13), grey);
    // Leaving out the accounts removes the second heading row and the account texts, but the
    // columns keep their positions and the space stays blank.
    if (!choice.withoutAccounts) {
        Band& sub = ch.addChild(14);
        Style g8 = grey;
        g8.size = 8;
        sub.addLabel(QStringLiteral("Kwota"), QRectF(0, 0, wAmount, 13), g8);
        sub.addLabel(QStringLiteral("Konto"), QRectF(wAmount + mm(1), 0, wAccount, 13), g8);
        sub.addLabel(QStringLiteral("Kwota"), QRectF(xRight, 0, wAmount, 13), g8);
        sub.addLabel(QStringLiteral("Konto"), QRectF(xRight + wAmount + mm(1), 0, wAccount - mm(1), 13), g8);
    }

    Band& d = report_.detail();
    d.height = 13;
    d.stretch = true;
    // Copied out of choice because the lambdas outlive the constructor's reference parameter.
    const bool currency = choice.currency;
    const auto amountText = [this, kept, currency](const PrintContext& c, bool debitSide) {
        const size_t i = rowOf(c);
        const Amounts a = shown(*kept, i, currency);
        const core::Money raw =
            kept->money(i, debitSide ? QStringLiteral("KWOTA_WN") : QStringLiteral("KWOTA_MA"));
        // Whether a side is blank depends on its base amount, even when the foreign one is
        // printed. Once firstLine_ is cleared both columns stay empty, and NoteRowText shows the
        // amount within the description instead.
        if (!firstLine_ || raw.isZero()) return QString();
        return Amount(debitSide ? a.debit : a.credit, QStringLiteral("0.00"));
    };
    d.addFunction([amountText](const PrintContext& c) { return amountText(c, true); },
                  QRectF(0, 0, wAmount, 12), font(9, false, Qt::AlignRight));
    d.addFunction([amountText](const PrintContext& c) { return amountText(c, false); },
                  QRectF(xRight, 0, wAmount, 12), font(9, false, Qt::AlignRight));
    // The account appears on the side that holds an amount, or on both if both do. Unlike the
    // amounts it does not depend on firstLine_, so later rows still show it.
    if (!choice.withoutAccounts) {
        d.addFunction(
            [kept](const PrintContext& c) {
                const size_t i = rowOf(c);
                return kept->money(i, QStringLiteral("KWOTA_WN")).isZero()
                           ? QString()
                           : kept->text(i, QStringLiteral("KONTO"));
            },
            QRectF(wAmount + mm(1), 0, wAccount, 12), font(8));
        d.addFunction(
            [kept](const PrintContext& c) {
                const size_t i = rowOf(c);
                return kept->money(i, QStringLiteral("KWOTA_MA")).isZero()
                           ? QString()
                           : kept->text(i, QStringLiteral("KONTO"));
            },
            QRectF(xRight + wAmount + mm(1), 0, wAccount - mm(1), 12), font(8));
    }
    Style wrap = font(9);
    wrap.wordWrap = true;
    d.addFunction(
        [this, kept, currency, options](const PrintContext& c) {
            return NoteRowText(*kept, rowOf(c), firstLine_, currency, options);
        },
        QRectF(xText, 0, wText, 12), wrap);
    // The flag is cleared after the row has been printed, so both amounts and the description of
    // the first row see the same value. Without this option it stays true, and all rows print as
    // first rows with their amounts in the columns.
    if (options.amountsInTextAfterFirstLine)
        d.afterPrint = [this](const PrintContext&) { firstLine_ = false; };
    // Rendering the same report again, for instance to a printer after the preview, must start
    // with the first row's amounts back in their columns.
    report_.onStart = [this](report::Report&) { firstLine_ = true; };

    Band& s = report_.summary();
    s.height = 60;
    s.addLabel(QStringLiteral("Wystawiający"), QRectF(0, 10, pw * 0.4, 12), font(9, false, Qt::AlignHCenter));
    s.addLabel(QStringLiteral("Akceptujący"), QRectF(pw * 0.6, 10, pw * 0.4, 12),
               font(9, false, Qt::AlignHCenter));
    s.addLabel(QStringLiteral("..............................."), QRectF(0, 40, pw * 0.4, 12),
               font(9, false, Qt::AlignHCenter));
    s.addLabel(QStringLiteral("..............................."), QRectF(pw * 0.6, 40, pw * 0.4, 12),
               font(9, false, Qt::AlignHCenter));
}

// The formal layout has no account columns and ignores firstLine_. Of the options it uses
// formalRowsGrow alone, and amounts are printed in the base currency.
TfmQrWydrNotaKS::TfmQrWydrNotaKS(const Rows& lines, const FormalNoteData& formal,
                                 const NoteOptions& options) {
    setUp(lines);
    const qreal pw = report_.printableWidth();
    const Rows* kept = &rows_;

    Band& t = report_.titleBand();
    t.height = 44;
    t.addFunction(
        [](const PrintContext& c) {
            return QStringLiteral("NOTA KSIĘGOWA nr ") +
                   c.value(QStringLiteral("NR_DOWODU")).toString().trimmed();
        },
        QRectF(0, 0, pw, 18), font(13, true, Qt::AlignHCenter));
    t.addLabel(QStringLiteral("Miejsce wystawienia: ") + formal.issuePlace,
               QRectF(pw * 0.55, 22, pw * 0.45, 10), font(8));
    t.addFunction(
        [](const PrintContext& c) {
            return QStringLiteral("Data wystawienia: ") + Dmy(c.value(QStringLiteral("DATA")));
        },
        QRectF(pw * 0.55, 32, pw * 0.45, 10), font(8));

    // Attached below the title band, with the request sentence attached below it in turn, so the
    // three print in that order.
    Band& parties = t.addChild(130);
    const qreal half = pw / 2 - mm(2);
    parties.addLabel(QStringLiteral("Sprzedawca:"), QRectF(0, 0, half, 12), font(9, true));
    if (!formal.sellerHtml.isEmpty())
        parties.addRichText(formal.sellerHtml, QRectF(0, 13, half, 48), font(8));
    parties.addLabel(QStringLiteral("NIP: ") + formal.companyNip, QRectF(0, 62, half, 11), font(8));
    const qreal xb = pw / 2 + mm(2);
    parties.addLabel(QStringLiteral("Nabywca"), QRectF(xb, 0, half, 12), font(9, true));
    // The four lines stand at fixed tops of 13, 24, 35 and 46; an empty one leaves a gap and the
    // others do not move up.
    const QString lines4[] = {formal.buyerName, formal.buyerName2, formal.address1, formal.address2};
    for (int i = 0; i < 4; ++i)
        parties.addLabel(lines4[i], QRectF(xb, 13 + 11 * i, half, 11), font(8));
    parties.addLabel(QStringLiteral("Nr rachunku bankowego: ") + formal.bankAccount, QRectF(0, 80, pw, 11),
                     font(8));
    parties.addLabel(QStringLiteral("Sposób zapłaty: ") + formal.paymentMethod, QRectF(0, 92, pw, 11),
                     font(8));
    parties.addLabel(QStringLiteral("Data płatności:  ") + formal.paymentDate, QRectF(0, 104, pw, 11),
                     font(8));
    Band& ask = parties.addChild(16);
    ask.addLabel(QStringLiteral("Prosimy o zgodne z naszym zaksięgowanie następujących pozycji"),
                 QRectF(0, 2, pw, 12), font(9));

    // Without account columns the amounts can be wider: on 190 mm the description starts at 34 mm
    // and is 122 mm wide, and the credit column begins at 158 mm.
    const qreal wAmount = mm(32);
    const qreal xText = wAmount + mm(2), xRight = pw - wAmount, wText = xRight - xText - mm(2);
    Band& ch = report_.columnHeader();
    ch.height = 15;
    ch.addFrame(QRectF(0, 0, pw, 14), 0.5);
    ch.addLabel(QStringLiteral("OBCIĄŻYLIŚMY"), QRectF(0, 1, wAmount, 12), font(8, true, Qt::AlignHCenter));
    ch.addLabel(QStringLiteral("TREŚĆ"), QRectF(xText, 1, wText, 12), font(8, true, Qt::AlignHCenter));
    ch.addLabel(QStringLiteral("UZNALIŚMY"), QRectF(xRight, 1, wAmount, 12), font(8, true, Qt::AlignHCenter));

    Band& d = report_.detail();
    d.height = 13;
    // Growing bands, word wrap and kept line breaks go together; all three follow formalRowsGrow,
    // so a row of fixed height holds a single line of text.
    d.stretch = options.formalRowsGrow;
    const auto side = [kept](const PrintContext& c, const char* field) {
        const core::Money m = kept->money(rowOf(c), QString::fromLatin1(field));
        return m.isZero() ? QString() : Amount(m);
    };
    d.addFunction([side](const PrintContext& c) { return side(c, "KWOTA_WN"); },
                  QRectF(0, 0, wAmount - mm(1), 12), font(9, false, Qt::AlignRight));
    d.addFunction([side](const PrintContext& c) { return side(c, "KWOTA_MA"); },
                  QRectF(xRight, 0, wAmount, 12), font(9, false, Qt::AlignRight));
    Style text = font(9);
    text.wordWrap = options.formalRowsGrow;
    d.addFunction(
        [kept, grow = options.formalRowsGrow](const PrintContext& c) {
            QString t = kept->at(rowOf(c), QStringLiteral("TRESC")).toString().trimmed();
            // One line per carriage return when the row grows with its text.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            // CRLF pairs were replaced before lone carriage returns, as the reverse order would
            // make two breaks of each pair. With fixed rows the breaks turn into blanks, so two
            // lines "a" and "b" print as "a b".
            if (!grow) t.replace(u'\n', u' ');
            return t;
        },
        QRectF(xText, 0, wText, 12), text);
    d.addLine(QRectF(0, 12.5, pw, 0), 0.3);

    // Calculated once while the layout is built, from the same lines as the rows. Debit 100 and
    // credit 250 give -150, printed as 150; the label covers both payment and refund, so the
    // direction is not shown.
    const core::Money total = absolute(NoteBalance(lines));
    Band& s = report_.summary();
    s.height = 110;
    s.addLabel(QStringLiteral("Do zapłaty / zwrotu: ") + Amount(total, QStringLiteral("0.00")).trimmed(),
               QRectF(0, 8, pw, 14), font(10, true));
    // Only the first string of the result is printed, and an empty result leaves the bare label.
    const QStringList words = core::AmountInWords(100, total.toDecimal());
    s.addLabel(QStringLiteral("słownie: ") + (words.isEmpty() ? QString() : words.first().trimmed()),
               QRectF(0, 24, pw, 12), font(9));
    s.addLabel(QStringLiteral("liczba załączników"), QRectF(0, 40, pw, 12), font(8));
    s.addLabel(QStringLiteral("..............................................."),
               QRectF(0, 76, pw * 0.45, 12), font(8, false, Qt::AlignHCenter));
    s.addLabel(QStringLiteral("..............................................."),
               QRectF(pw * 0.55, 76, pw * 0.45, 12), font(8, false, Qt::AlignHCenter));
    s.addLabel(QStringLiteral("podpis osoby upoważnionej do wystawienia noty"), QRectF(0, 90, pw * 0.45, 12),
               font(7, false, Qt::AlignHCenter));
    s.addLabel(QStringLiteral("podpis osoby upoważnionej do odbioru noty"),
               QRectF(pw * 0.55, 90, pw * 0.45, 12), font(7, false, Qt::AlignHCenter));
}

// Prints the formal note for the group 20 lines. The currency columns are not requested because
// this layout never reads them. The layout object owns the report that the composite points to, so
// it has to live until showPreview returns.
bool PrintContractorNote(core::TdmBazaFB& dm, const RegisterNoteContext& c) {
    return Shielded([&] {
        const Rows lines = AccountingNoteLines(dm.IBDatabaseZORV(), c, true, false);
        const FormalNoteData formal = LoadFormalNote(dm, lines);
        TfmQrWydrNotaKS layout(lines, formal, NoteOptions::Current());
        report::showPreview(layout.composite());
        return true;
    });
}

} // namespace ledger::printouts
