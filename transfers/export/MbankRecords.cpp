/*
 * Builds the two mBank lines: fields are gathered in a list by fixed position, then joined with
 * commas, some of them between '|', and closed by a control number. That number comes from a
 * second list, the same fields with the amount replaced by whole złoty, which weightedTotal adds
 * up and MbankControlText shortens. Position counts twice, for the place in the line and for the
 * weight, so adding, dropping or moving a field changes the control number as well. Sums are taken
 * on Windows-1250 bytes, hence the encoding before the counting.
 */
#include "transfers/export/MbankRecords.h"

#include "base/types/Win1250.h"
#include "transfers/export/RecordText.h"

#include <cmath>

namespace transfers::bankexport {

using namespace text;

namespace {

// The characters the title and the name lose.
const QString kRemoved = QStringLiteral("*;\"!+?");

// A text field as the cleaner makes it for mBank, whose fields stand
// between '|'.
QString clean(const QString& text, bool keepPolishLetters) {
    return CleanFieldText(text, fieldchars::kMbank, keepPolishLetters);
}

// A field that keeps its letters as they are: accounts and the package number.
QString cleanKept(const QString& text) {
    return clean(text, true);
}

// The account with its blanks removed, "PL" in front unless it has dashes or the prefix.
QString accountField(const QString& account) {
    QString s = withoutBlanks(account);
    // An account with dashes is left without a prefix; one that already has "PL" doesn't get a
    // second.
    if (!s.contains(u'-') && !s.startsWith(QStringLiteral("PL"))) s.prepend(QStringLiteral("PL"));
    return s;
}

// The whole złoty of the amount, halves away from zero.
QByteArray wholeZloty(core::Money amount) {
    // Worked in whole cents to avoid floating point: 12350 gives 124, 12349 gives 123, and -150
    // gives -2. Negatives are turned positive first because integer division cuts towards zero.
    const std::int64_t c = amount.cents();
    const std::int64_t whole = c >= 0 ? (c + 50) / 100 : -((-c + 50) / 100);
    return QByteArray::number(static_cast<qlonglong>(whole));
}

// Each field's byte sum weighted by 2 to the power of its position (from 1).
double weightedTotal(const QList<QByteArray>& values) {
    double total = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The fields "A" (65) and "1" (49) give 65*2 + 49*4 = 326. An empty field adds nothing but
        // still uses up its position. The cast to unsigned matters for Polish letters, whose bytes
        // above 127 could otherwise count as negative.
        double sum = 0;
        for (char c : values.at(i))
            sum += static_cast<unsigned char>(c);
        total += std::ldexp(sum, static_cast<int>(i + 1));
    }
    return total;
}

} // namespace

QString BankCodeOfAccount(const QString& account) {
    QString s = account;
    if (s.startsWith(QStringLiteral("PL"))) s = s.mid(2);
    QString code = s.left(8);
    const qsizetype dash = s.indexOf(u'-');
    // A dash at index 8 is the one right after an eight-digit code, so "12345678-90" keeps
    // "12345678". With no dash, or a later one, the two check digits are skipped instead.
    if (dash < 0 || dash > 8) code = withoutBlanks(s).mid(2, 8);
    // Tests the account as it was passed in, prefix and dashes included, and overrides both
    // results above.
    if (account.size() == 26) code = account.mid(2, 8);
    return code;
}

QStringList SplitAccountFields(const QString& account) {
    QString s = withoutBlanks(account).remove(u'-');
    if (s.startsWith(QStringLiteral("PL"))) s = s.mid(2);
    // The caller relies on exactly five entries, the empty last one included: with two accounts
    // they fix the places of the title and the amount.
    return {s.mid(2, 8), QStringLiteral("PL") + s.left(2), s.mid(10, 12), s.mid(22, 4), QString()};
}

QByteArray CleanMbankText(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        // Works on encoded bytes, so the text must be in Windows-1250 already. The unsigned copy
        // is needed because a signed char would not equal values such as 0xBD.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '?' || c == '|' || c == '\'' || b == 0xBD) continue;
        // A comma turns into a blank instead of vanishing, which keeps the words on either side
        // apart.
        if (c == ',')
            out += ' ';
        else if (b == 0x88 || b == 0x9D)
            out += 'l';
        else if (b == 0xE4)
            out += static_cast<char>(0xF1);
        else
            out += c;
    }
    return out;
}

QString MbankControlText(double total, bool unlLayout) {
    // 123456789012 is divided twice and gives 1234567890.12; the UNL layout then cuts it to
    // 1234567890. The cut must follow the division, which is what brings in the fraction.
    while (total > 9999999999.0)
        total /= 10;
    if (unlLayout) total = std::trunc(total);
    return QString::number(total, 'g', 15);
}

QByteArray WriteMbankRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s, int number,
                            const QString& packageNumber) {
    const bool keep = s.keepPolishLetters;
    // Positions 6, 11, 12 and 16 are not filled below; they are written as empty fields and keep
    // the weights of the others in place.
    QStringList f(17);
    f[0] = withoutBlanks(cleanKept(packageNumber));
    f[1] = QString::number(number);
    const QString own = cleanKept(bank.account).trimmed();
    f[2] = BankCodeOfAccount(own);
    f[3] = accountField(own);
    const QString beneficiary = cleanKept(row.account).trimmed();
    f[4] = BankCodeOfAccount(beneficiary);
    f[5] = accountField(beneficiary);
    // Only the first three titles are used. Blanks inside each are removed, so "Faktura nr 7"
    // becomes "Fakturanr7", and a single blank then parts the titles.
    QStringList titles;
    for (int i = 0; i < 3; ++i)
        titles << withoutBlanks(withoutChars(clean(row.titles[size_t(i)].left(35), keep), kRemoved));
    f[7] = trimRight(titles.join(u' '));
    f[8] = amountWithPoint(row.amount);
    f[9] = QStringLiteral("PLN");
    const QString names =
        trimRight(padCut(clean(trimRight(row.name1) + u' ' + trimRight(row.name2), keep), 70));
    const QString addresses = clean(trimRight(row.address2) + u' ' + trimRight(row.address1), keep);
    f[10] = padCut(withoutChars(names + u' ' + addresses, kRemoved), 140).trimmed();
    f[13] = QString::number(row.route);
    f[14] = QStringLiteral("2");
    f[15] = row.executed.toString(QStringLiteral("yyyy-MM-dd"));

    QList<QByteArray> bytes;
    QList<QByteArray> values;
    for (int i = 0; i < 17; ++i) {
        bytes << core::encodeWin1250(f.at(i));
        // The line carries the amount with its decimals, but the control number counts it rounded
        // to whole złoty. The other fields are trimmed for the sum only.
        values << (i == 8 ? wholeZloty(row.amount) : core::encodeWin1250(f.at(i).trimmed()));
    }
    // Positions 0, 1, 8 and 14 stand bare and the rest between '|'. Each field ends with a comma,
    // so the control number can follow directly.
    QByteArray line = bytes[0] + ',' + bytes[1] + ',';
    for (int i = 2; i <= 7; ++i)
        line += '|' + bytes[i] + "|,";
    line += bytes[8] + ',';
    for (int i = 9; i <= 13; ++i)
        line += '|' + bytes[i] + "|,";
    line += bytes[14] + ',';
    for (int i = 15; i <= 16; ++i)
        line += '|' + bytes[i] + "|,";
    return line + MbankControlText(weightedTotal(values), false).toLatin1();
}

QByteArray WriteMbankUnlRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s,
                               int number, const QString& packageNumber) {
    QList<QByteArray> g;
    // Two fields here and five for each account put the title at index 12, the amount at 13, the
    // currency at 14 and the names at 15; the code below uses these indexes as plain numbers.
    g << core::encodeWin1250(withoutBlanks(cleanKept(packageNumber))) << QByteArray::number(number);
    for (const QString& account : {cleanKept(bank.account).trimmed(), cleanKept(row.account)})
        for (const QString& part : SplitAccountFields(account))
            g << core::encodeWin1250(withoutBlanks(part));

    QString title = row.titles[0];
    for (size_t i = 1; i < row.titles.size(); ++i)
        if (!row.titles[i].isEmpty()) title += u',' + row.titles[i];
    title = clean(title, s.keepPolishLetters).left(140);
    QString invoice, shortText;
    // A title still equal to the first one is taken as one invoice: "FV 7" alone gives "/INV/FV
    // 7/TXT/FV 7" in a split payment. Joined titles give the fixed wording as invoice and their
    // own first 33 characters as text.
    if (title != row.titles[0]) {
        invoice = QStringLiteral("kilka faktur");
        shortText = title.left(33);
    } else {
        invoice = row.titles[0].trimmed();
        shortText = invoice.left(33);
    }
    if (row.split) {
        QString digits;
        for (QChar c : row.contractorNip)
            if (c >= u'0' && c <= u'9') digits += c;
        g << core::encodeWin1250(QStringLiteral("/VAT/") + amountWithComma(row.vat) +
                                 QStringLiteral("/IDC/") + digits + QStringLiteral("/INV/") +
                                 invoice.left(35) + QStringLiteral("/TXT/") + shortText);
    } else {
        g << core::encodeWin1250(title);
    }
    g << core::encodeWin1250(amountWithPoint(row.amount)) << QByteArray("PLN");
    // The names keep their letters: only control characters are blanked
    // before the layout's own cleaner.
    g << CleanMbankText(
        core::encodeWin1250(CleanFieldText(trimRight(row.name1.trimmed() + u' ' + row.name2.trimmed() + u' ' +
                                                     row.address2.trimmed() + u' ' + row.address1.trimmed()),
                                           {}, true)));

    // A copy, so that the rounded amount goes into the control number while the line keeps the
    // exact one.
    QList<QByteArray> values = g;
    values[13] = wholeZloty(row.amount);
    QByteArray line = g[0] + ',' + g[1] + ',';
    for (int i = 2; i <= 12; ++i)
        line += '|' + g[i] + "|,";
    line += g[13] + ",|" + g[14] + "|,|" + g[15] + "|,";
    return line + MbankControlText(weightedTotal(values), true).toLatin1();
}

} // namespace transfers::bankexport
