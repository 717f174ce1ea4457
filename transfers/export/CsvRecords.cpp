/*
 * Builds one semicolon-separated line for a transfer and returns it as Windows-1250 bytes without
 * a line break. WriteCsvRecord chooses by code: "P" gives eight fields, every other code goes to
 * vRecord, which writes seven fields for an ordinary transfer and thirteen for a split one. Texts
 * are cleaned before they are joined, because the join neither quotes nor escapes anything. Field
 * order and empty fields are part of the layout, so a value can't be dropped without shifting
 * those after it.
 */
#include "transfers/export/CsvRecords.h"

#include "base/types/Win1250.h"
#include "transfers/export/MbankRecords.h"
#include "transfers/export/RecordText.h"

namespace transfers::bankexport {

using namespace text;

namespace {

// "P" keeps the text as typed, Polish letters included: only control
// characters, its separator and the quote a CSV reader honours are blanked.
QString paribasText(const QString& text) {
    return CleanFieldText(text, fieldchars::kCsvP, true);
}

QByteArray paribasRecord(const TransferRow& row) {
    // The name is cleaned as a whole and then sliced at 35, 70 and 105, so 135 characters fit; a
    // name of 50 fills the first slice, puts 15 in the second and leaves the last two empty.
    const QString name = paribasText(row.name1.trimmed() + u' ' + row.name2.trimmed());
    QString title;
    // The titles are run together with nothing between them: "FV 1" and "FV 2" become "FV 1FV 2"
    // before the cut at 140.
    for (const QString& t : row.titles)
        title += t.trimmed();
    title = paribasText(title);
    const QStringList fields{QString(),        paribasText(DomesticAccountText(row.account)),
                             name.mid(0, 35),  name.mid(35, 35),
                             name.mid(70, 35), name.mid(105, 30),
                             title.left(140),  amountWithPoint(row.amount)};
    return core::encodeWin1250(fields.join(u';') + u';');
}

QByteArray vRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s) {
    const bool keep = s.keepPolishLetters;
    auto clean = [keep](const QString& t) { return CleanBankText(t, keep); };
    const QString own = clean(DomesticAccountText(bank.account));
    const QString beneficiary = clean(DomesticAccountText(row.account));
    const QString amount = amountWithPoint(row.amount);
    // Each title is cut to 35 before the join. Four full ones with their three blanks make 143
    // characters, so the cut to 140 below still matters.
    QStringList titles;
    for (const QString& t : row.titles)
        titles << t.left(35).trimmed();
    const QString title = clean(titles.join(u' ')).left(140);

    // An ordinary transfer ends without a semicolon, unlike the split line below, which closes its
    // last field with one.
    if (!row.split) {
        const QString payee =
            clean((row.name1 + u' ' + row.name2 + u' ' + row.address1 + u' ' + row.address2).left(140));
        return core::encodeWin1250(
            QStringList{own, QString(), BankCodeOfAccount(beneficiary), beneficiary, payee, amount, title}
                .join(u';'));
    }
    const QString firm = s.accountName;
    // A firm name of exactly 35 characters stays on the first line and the second becomes two
    // blanks; a longer one continues there up to its 70th character.
    const QString line1 = firm.size() <= 35 ? firm : firm.left(35);
    const QString line2 = firm.size() <= 35 ? QStringLiteral("  ") : firm.mid(35, 35);
    const QString party = clean(line1) + u' ' + clean(line2) + u' ' + clean(s.street) + u' ' +
                          clean(s.postCode) + u' ' + clean(s.city);
    // The width 68 is two fields of 34; the right trim of each half drops the blanks left by the
    // padding.
    const QString names = clean(padCut(row.name1.trimmed() + u' ' + row.name2, 68));
    // The second address line goes before the first. The invoice number keeps its Polish letters
    // whatever the setting says, while the other texts follow it.
    const QStringList fields{own,
                             party,
                             beneficiary,
                             amount,
                             trimRight(names.left(34)),
                             trimRight(names.mid(34, 34)),
                             clean(trimRight(row.address2)),
                             clean(trimRight(row.address1)),
                             amountWithPoint(row.vat),
                             clean(QString(row.nip).remove(u'-')),
                             CleanFieldText(row.invoice, fieldchars::kBank, true),
                             title,
                             row.executed.toString(QStringLiteral("yyyyMMdd"))};
    return core::encodeWin1250(fields.join(u';') + u';');
}

} // namespace

QByteArray WriteCsvRecord(const QString& code, const TransferRow& row, const OwnBank& bank,
                          const RecordSettings& s) {
    return code == u"P" ? paribasRecord(row) : vRecord(row, bank, s);
}

} // namespace transfers::bankexport
