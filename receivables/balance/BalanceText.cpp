/*
 * Turns the rows of an open main list into fixed-width text and hands the lines to the page
 * writer. PrintBalanceAsText drives it: the printer is loaded first, then the list is read into
 * plain rows, the rows are laid out as header and body lines, and these are written out. MainList
 * decides both which columns are read and which layout is built, so the two have to get the same
 * choices. Heads, rows and totals are separate strings that line up only because their widths
 * agree, so a changed column width has to be changed in all three.
 */
#include "receivables/balance/BalanceText.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/NumberMask.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "printing/text/StronaWydruku.h"
#include "printing/text/TextPrinter.h"

#include <QDir>
#include <QFileInfo>

namespace receivables {

namespace {

// The mask also sets the column width, because amount() pads to its length; a longer mask shifts
// each column to its right.
const QString kPaymentMask = QStringLiteral("# ### ##0.00"); // 12 characters
const QString kValueMask = QStringLiteral("## ### ##0.00");  // 13 characters

// An amount right-aligned in the width of its mask, a negative one as "-"
// and its digits.
QString amount(core::Money m, const QString& mask) {
    // The sign is put on after trimming, so it stands directly before the first digit and not at
    // the left edge of the column.
    const QString text = m < core::Money()
                             ? QStringLiteral("-") + core::FormatNumberMask((-m).toDecimal(), mask).trimmed()
                             : core::FormatNumberMask(m.toDecimal(), mask).trimmed();
    return core::PadLeft(text, QStringLiteral(" "), static_cast<int>(mask.size()));
}
QString value(core::Money m) {
    return amount(m, kValueMask);
}
QString payment(core::Money m) {
    return amount(m, kPaymentMask);
}
QString cut(const QString& text, int width) {
    return core::PadRightCut(text, QStringLiteral(" "), width);
}
QString right(const QString& text, int width) {
    return core::PadLeft(text, QStringLiteral(" "), width);
}

// Street, blank, house number, and " m " and the flat when there is one.
QString streetLine(const BalanceTextRow& r) {
    QString s = r.street.trimmed() + u' ' + r.houseNo.trimmed();
    if (!r.flatNo.trimmed().isEmpty()) s += QStringLiteral(" m ") + r.flatNo.trimmed();
    return s;
}

bool bothSidesBalanceText(const BalanceChoices& c) {
    return c.side == 2;
}

QString sideMark(const BalanceChoices& c, const BalanceTextRow& r) {
    if (!bothSidesBalanceText(c)) return {};
    // Printed behind the last column rule, outside the table width. Only 1 is a purchase; every
    // other value is marked as a sale.
    return r.robr == 1 ? QStringLiteral(" Z") : QStringLiteral(" S");
}

// Value, payment and balance as one side of a total counts them.
struct Sums {
    core::Money value, payment, balance;
    void add(core::Money v, core::Money p) {
        value += v;
        payment += p;
        // The balance is summed from the same pairs as value and payment: 100 paid 30 and 50 paid
        // 50 give value 150, payment 80, balance 70.
        balance += v - p;
    }
    void add(const Sums& o) {
        value += o.value;
        payment += o.payment;
        balance += o.balance;
    }
};

// A total line of the per-invoice layout: the caption padded to 28, the
// register's room, then value, payment and balance under their columns.
QString totalLine(const QString& caption, const Sums& s, bool withRegister) {
    // 28 is the width of the number and date columns with their rules (16 + 1 + 10 + 1), and the 5
    // blanks stand for "REJ |". Due date, days and invoice balance stay blank, so the total
    // balance falls under the running balance.
    return cut(caption, 28) + (withRegister ? QString(5, u' ') : QString()) + value(s.value) +
           QStringLiteral(" |") + payment(s.payment) + QStringLiteral(" |") + QStringLiteral("          |") +
           QStringLiteral("      |") + QString(13, u' ') + QStringLiteral(" |") + value(s.balance) +
           QStringLiteral(" |");
}

// Prints one block per run of neighbouring rows with the same code. The rows must therefore come
// grouped by contractor; a code that turned up again later would get a second block, with its
// running balance starting from zero.
void perInvoiceBalanceText(const BalanceChoices& c, const std::vector<BalanceTextRow>& rows,
                           BalanceTextLines& out) {
    const bool reg = c.printRegister;
    const QString head1 = QStringLiteral(" Numer          |  Data    |") +
                          (reg ? QStringLiteral("REJ |") : QString()) +
                          QStringLiteral("    Wartość   |    Zapłata  | Termin   |") +
                          QStringLiteral(" Dni  |") + QStringLiteral("    Saldo     |     Saldo    |");
    const QString head2 = QStringLiteral(" faktury        | faktury  |") +
                          (reg ? QStringLiteral("    |") : QString()) +
                          QStringLiteral("              |             | zapłaty  |") +
                          QStringLiteral("po ter|") + QStringLiteral("   faktury    |  narastające |");
    out.header << QString(head1.size(), u'=') << head1 << head2 << QString(head1.size(), u'=');

    Sums grand, purchases, sales;
    // Measured on an empty total line, so the rules follow the register column: 105 characters
    // without it, 110 with it.
    const int width = static_cast<int>(totalLine(QString(), Sums{}, reg).size());
    // The loop has no step of its own: the inner loop moves i past the contractor's rows. It takes
    // at least the row it starts on, so the outer loop cannot stall.
    for (size_t i = 0; i < rows.size();) {
        const BalanceTextRow& first = rows[i];
        out.body << printing::PrinterBold(QString::number(first.kod) + u' ' + first.name.trimmed() + u' ' +
                                          first.town.trimmed() + u' ' + streetLine(first));
        Sums contractor;
        core::Money running;
        int lines = 0;
        for (; i < rows.size() && rows[i].kod == first.kod; ++i, ++lines) {
            const BalanceTextRow& r = rows[i];
            // Purchases count negatively beside sales, in the running balance as in the totals.
            const bool purchase = bothSidesBalanceText(c) && r.robr == 1;
            // With both sides listed, a sale of 100 paid 30 brings the running balance to 70, and
            // an unpaid purchase of 50 then takes it to 20. When only purchases are listed they
            // keep their plus sign.
            const core::Money v = purchase ? -r.value : r.value;
            const core::Money p = purchase ? -r.payment : r.payment;
            running += v - p;
            // Days past due on the balance date: due on the 10th with a balance date of the 15th
            // gives 5. An invoice due on the balance date itself, due later or without a due date
            // shows 0.
            const int days =
                r.dueDate.isValid() && c.date > r.dueDate ? static_cast<int>(r.dueDate.daysTo(c.date)) : 0;
            // The invoice's own amounts are printed unsigned even for a purchase; only the running
            // balance carries the sign, and the mark at the end of the line tells the side.
            out.body << QStringLiteral(" ") + cut(r.numfak.trimmed(), 15) + u'|' + u' ' +
                            core::FormatDateShort(r.invoiceDate) + QStringLiteral(" |") +
                            (reg ? right(QString::number(r.rej), 3) + QStringLiteral(" |") : QString()) +
                            value(r.value) + QStringLiteral(" |") + payment(r.payment) +
                            QStringLiteral(" |") + u' ' + core::FormatDateShort(r.dueDate) +
                            QStringLiteral(" |") + u' ' + right(QString::number(days), 4) +
                            QStringLiteral(" |") + value(r.value - r.payment) + QStringLiteral(" |") +
                            value(running) + QStringLiteral(" |") + sideMark(c, r);
            // The side totals take the unsigned amounts while the contractor's sum takes the
            // signed ones. Sales of 100 and purchases of 40 are thus shown as such under a grand
            // total of 60.
            if (bothSidesBalanceText(c)) (r.robr == 1 ? purchases : sales).add(r.value, r.payment);
            contractor.add(v, p);
        }
        grand.add(contractor);
        // With a single invoice the total would only repeat the line above it.
        if (lines > 1)
            out.body << totalLine(QStringLiteral(" RAZEM ") + QString::number(first.kod), contractor, reg);
        out.body << QString(width, u'-');
    }
    // Printed even when there are no rows, with zero amounts.
    out.body << QString(width, u'=') << totalLine(QStringLiteral(" OGÓŁEM "), grand, reg);
    if (bothSidesBalanceText(c))
        out.body << totalLine(QStringLiteral(" W tym zakup"), purchases, reg)
                 << totalLine(QStringLiteral(" W tym sprzedaż"), sales, reg);
    out.body << QString(width, u'=');
}

// One line per contractor row, taking the balance as the list delivers it; nothing is grouped or
// recalculated here.
void perContractorBalanceText(const BalanceChoices& c, const std::vector<BalanceTextRow>& rows,
                              BalanceTextLines& out) {
    const QString head = QStringLiteral(
        " Kod  | Nazwa kontrahenta                                |      Miasto        |         "
        "Ulica                |   telefon     |    Saldo    |");
    out.header << QString(head.size(), u'=') << head << QString(head.size(), u'=');
    core::Money total, purchases, sales;
    for (const BalanceTextRow& r : rows) {
        out.body << right(QString::number(r.kod), 5) + QStringLiteral(" |") + cut(r.name.trimmed(), 50) +
                        u'|' + cut(r.town.trimmed(), 20) + u'|' + cut(streetLine(r), 30) + u'|' +
                        cut(r.phone.trimmed(), 15) + u'|' + value(r.balance) + u'|' + sideMark(c, r);
        const bool purchase = bothSidesBalanceText(c) && r.robr == 1;
        if (bothSidesBalanceText(c)) (purchase ? purchases : sales) += r.balance;
        // Same sign rule as per invoice: the side sums stay unsigned, and the total is sales less
        // purchases.
        total += purchase ? -r.balance : r.balance;
    }
    const int width = static_cast<int>(head.size());
    // 126 is the width of all columns before the balance with their rules: 7 + 51 + 21 + 31 + 16.
    // It must follow any change to the cuts in the row above.
    out.body << QString(width, u'=') << cut(QStringLiteral(" OGÓŁEM "), 126) + value(total) + u'|';
    if (bothSidesBalanceText(c))
        out.body << cut(QStringLiteral("  w tym zakup "), 126) + value(purchases) + u'|'
                 << cut(QStringLiteral("  w tym sprzedaż "), 126) + value(sales) + u'|';
    out.body << QString(width, u'=');
}

// A column the list does not have reads as empty text, so one reader serves lists with different
// columns.
QString text(data::DataSet& ds, const char* field) {
    const data::Field* f = ds.findField(QString::fromLatin1(field));
    return f ? ds.value(QString::fromLatin1(field)).toString() : QString();
}

} // namespace

// Moves the list's own cursor, so a caller that shows the list has to reposition it afterwards.
// Numbers and amounts of absent columns read as zero.
std::vector<BalanceTextRow> ReadBalanceTextRows(data::DataSet& list, bool perContractorList) {
    std::vector<BalanceTextRow> rows;
    const auto money = [&](const char* field) {
        return list.findField(QString::fromLatin1(field)) ? list.value(QString::fromLatin1(field)).toMoney()
                                                          : core::Money();
    };
    const auto integer = [&](const char* field) {
        return list.findField(QString::fromLatin1(field))
                   ? static_cast<int>(list.value(QString::fromLatin1(field)).toInt())
                   : 0;
    };
    // A missing date is stored as the zero date (30.12.1899): it is no date,
    // and counts no days.
    const auto date = [&](const char* field) {
        const QDate d = list.findField(QString::fromLatin1(field))
                            ? list.value(QString::fromLatin1(field)).toDate()
                            : QDate();
        return d.isValid() && d > core::ZeroDate() ? d : QDate();
    };
    for (list.first(); !list.eof(); list.next()) {
        BalanceTextRow r;
        r.kod = integer("KOD");
        r.name = text(list, "NAZWA");
        r.town = text(list, "MIEJSCE");
        r.street = text(list, "ULICA");
        r.houseNo = text(list, "NR_DOMU");
        r.flatNo = text(list, "NR_LOKALU");
        r.phone = text(list, "TELEFON");
        // Without the column the row counts as a sale; integer() alone would give 0, which is
        // neither side.
        r.robr = list.findField(QStringLiteral("ROBR")) ? integer("ROBR") : 2;
        r.balance = money("SALDO");
        // In the per-contractor list these fields keep their defaults, and that layout does not
        // use them.
        if (!perContractorList) {
            r.numfak = text(list, "NUMFAK");
            r.invoiceDate = date("DATA_FAKTURY");
            r.dueDate = date("TERM_ZAPL");
            r.rej = integer("REJ");
            r.value = money("WARTOSC");
            r.payment = money("ZAPLATA");
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

QString BalanceTitle(const BalanceChoices& c) {
    QString title = QStringLiteral("SALDO ZADŁUŻENIA NA DZIEŃ ");
    // Only a single side has a title for expected amounts; with both sides the debt balance title
    // stays.
    if (c.what == 1 && c.side == 1) title = QStringLiteral("SALDO SPODZIEWANYCH PRZYCHODÓW NA DZIEŃ ");
    if (c.what == 1 && c.side == 0) title = QStringLiteral("SALDO SPODZIEWANYCH ROZCHODÓW NA DZIEŃ ");
    return title + c.date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString BalanceSideText(const BalanceChoices& c) {
    switch (c.side) {
    case 0:
        return QStringLiteral("ZOBOWIĄZANIA");
    case 1:
        return QStringLiteral("NALEŻNOŚCI");
    default:
        return QStringLiteral(" ");
    }
}

BalanceTextLines BuildBalanceText(const BalanceChoices& c, const std::vector<BalanceTextRow>& rows,
                                  const QString& headLine) {
    BalanceTextLines out;
    out.header << headLine
               << printing::PrinterBold((cut(BalanceTitle(c), 65) + BalanceSideText(c)).left(255));
    if (MainList(c) == BalanceList::PerContractor)
        perContractorBalanceText(c, rows, out);
    else
        perInvoiceBalanceText(c, rows, out);
    out.body << QStringLiteral("Koniec wydruku");
    return out;
}

// The workstation number in the name keeps stations that share the folder from writing over each
// other's pages.
QString BalanceTextFileBase() {
    return QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("Wydruki/saldo")) +
           core::ParamStore().StationNoText();
}

// Derived from the same base that the printing writes to, so the preview finds the files of this
// workstation. The order is folder first, then mask.
QStringList BalanceTextPreviewFiles() {
    const QFileInfo base(BalanceTextFileBase());
    return {base.absolutePath(), base.fileName() + QStringLiteral(".*")};
}

// The list is read before the try block, so an error from reading it passes to the caller; only
// text file errors are told here and turned into false.
bool PrintBalanceAsText(const BalanceChoices& c, data::DataSet& list) {
    if (printing::LoadActivePrinter() == 0) return false;
    const BalanceTextLines lines = BuildBalanceText(
        c, ReadBalanceTextRows(list, MainList(c) == BalanceList::PerContractor), core::PrintoutHeader());
    const QString base = BalanceTextFileBase();
    try {
        if (!QDir().mkpath(QFileInfo(base).absolutePath()))
            throw printing::TextIoError(
                ("Nie można utworzyć folderu " + QFileInfo(base).absolutePath()).toStdString());
        printing::TStronaWydruku w;
        // Page lengths, file name and header have to be set before BeginPrint; the lengths come
        // from the globals after the printer was loaded.
        w.DlStr1 = w.DlStr2 = core::g().TextPrinterPageLines;
        w.NazwaPliku = base;
        w.Naglowek = lines.header;
        w.BeginPrint();
        w.WriteHeader();
        for (const QString& line : lines.body)
            w.WriteLine(line);
        w.EndPrint();
    } catch (const printing::TextIoError& e) {
        core::interaction().message(QString::fromStdString(e.what()), QString(), core::MsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace receivables
