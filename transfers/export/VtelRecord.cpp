/*
 * Builds one transfer as a single Windows-1250 line by appending quoted fields to a record in the
 * order they must appear. Two settings shape it: variant 1 and the joined layout pick other widths
 * and separators for the address, accounts, ordering party and ending. A blank bank name ends the
 * work before anything is written, and the marker file setting can end the line right after the
 * currency. Nothing is kept between calls.
 */
#include "transfers/export/VtelRecord.h"

#include "base/types/Win1250.h"
#include "transfers/export/RecordText.h"

namespace transfers::bankexport {

using namespace text;

namespace {

const QString kLines = QStringLiteral("???");

// A quoted field and the blank after it.
QString field(const QString& content) {
    return quoted(content) + u' ';
}

// The split-payment title: cut into lines of 35 when it is longer.
QString splitTitleField(const QString& title) {
    // The title arrives already quoted, so both quote characters count towards the 35.
    if (title.size() <= 35) return title;
    QString out = title.left(35);
    QString rest = title.mid(35).trimmed();
    // Each piece is cut from a trimmed rest, so no later piece starts with a blank. A title of 80
    // characters with no blanks at the cuts gives pieces of 35, 35 and 10.
    while (rest.size() > 35) {
        out += kLines + rest.left(35);
        rest = rest.mid(35).trimmed();
    }
    return out + kLines + rest + u' ';
}

} // namespace

QByteArray WriteVtelRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s,
                           QString* warning) {
    const bool keep = s.keepPolishLetters;
    auto clean = [keep](const QString& t) { return CleanBankText(t, keep); };
    const bool pko = s.vtelVariant == 1;
    const bool joined = s.vtelJoinedLayout;
    // Both of these layouts write the accounts and the own bank's name at their natural length;
    // otherwise they are padded to 34 or 35 characters.
    const bool short_ = joined || pko;

    const QString bankName = row.bankName.trimmed();
    if (bankName.isEmpty()) {
        if (warning)
            *warning = QStringLiteral("Nie ma nazwy banku dla ") + row.name1 + u'\r' +
                       QStringLiteral("Przelew zostanie opuszczony ");
        return {};
    }

    std::array<QString, 4> t;
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = clean(row.titles[i].trimmed().left(35));
    // The plain title field has room for three lines, so a blank second line is closed up: "A",
    // "", "C", "D" prints A, C and D.
    if (t[1].trimmed().isEmpty()) {
        t[1] = t[2];
        t[2] = t[3];
    }
    const QString payeeName = clean(row.name1.trimmed() + u' ' + row.name2.trimmed()).left(35);

    // Variant 1 is tested first and wins over the joined layout: three lines of at most 34
    // characters. Joined gives one run of at most 140, the rest three lines of at most 35.
    QString address;
    if (pko)
        address = trimRight(clean(trimRight(row.name1) + u' ' + trimRight(row.name2)).left(34)) + kLines +
                  trimRight(clean(row.address1).left(34)) + kLines + clean(trimRight(row.address2)).left(34);
    else if (joined)
        address = (clean(row.name1.trimmed() + u' ' + row.name2.trimmed()) + u' ' +
                   clean(trimRight(row.address1)) + u' ' + clean(row.address2.trimmed()))
                      .left(140);
    else
        address = payeeName + kLines + clean(trimRight(row.address1)).left(35) + kLines +
                  clean(row.address2.trimmed()).left(35);

    QString record = field(clean(bankName.left(35))) + field(address);
    // The accounts as their NRB: without the country letters, blanks or "-".
    const QString payeeAccount = clean(DomesticAccountText(row.account));
    record += field(short_ ? payeeAccount : padCut(payeeAccount, 34));
    record += QStringLiteral("1 ");
    const QString amount = amountWithPoint(row.amount);
    // Either branch leaves one blank after the amount: 1234.50 is written bare or in quotes.
    record += s.vtelAmountUnquoted || pko ? amount + u' ' : field(amount);
    record += field(short_ ? clean(bank.name).left(35) : padCut(clean(bank.name), 35));

    const QString firm = clean(s.companyName.trimmed());
    const QString street = clean(s.street);
    const QString postCode = clean(s.postCode);
    const QString city = clean(s.city);
    QString party;
    // A company name of 35 or more runs on into the street's line: with 40 characters, 34 fill the
    // first line and the other 6 leave 27 for the street.
    if (joined)
        party = (firm + u' ' + street + u' ' + postCode + u' ' + city).left(135);
    else if (firm.size() < 35)
        party = firm + kLines + street + kLines + postCode + u' ' + city;
    else
        party = firm.left(34) + kLines + (firm.mid(34).trimmed() + u' ' + street).left(34) + kLines +
                postCode + u' ' + city;
    record += field(party);
    const QString ownAccount = clean(DomesticAccountText(bank.account));
    record += field(short_ ? ownAccount : padCut(ownAccount, 35));

    if (row.split) {
        const QString invoice = row.invoice.trimmed().isEmpty()
                                    ? QStringLiteral("Kilka faktur")
                                    : CleanFieldText(row.invoice.trimmed(), fieldchars::kBank, true);
        QString text = t[0] + t[1] + t[2] + t[3];
        if (text.size() > 33) {
            if (warning)
                *warning = QStringLiteral("jest ") + QString::number(text.size()) +
                           QStringLiteral(" zn., obcinam do 33") + u'\r' + text;
            text = text.left(33);
        }
        const QString title =
            quoted(QStringLiteral("/VAT/") + amountWithComma(row.vat) + QStringLiteral("/IDC/") +
                   clean(row.nip) + QStringLiteral("/INV/") + invoice + QStringLiteral("/TXT/") + text);
        record += splitTitleField(title);
    } else {
        record += field(joined ? (t[0] + u' ' + t[1] + u' ' + t[2]).left(140)
                               : t[0] + kLines + t[1] + kLines + t[2]);
    }
    record += field(QStringLiteral("PLN"));
    // With the marker file the currency is the last field; variant 1 goes on regardless.
    if (!pko && s.vtelMarkerFile) return core::encodeWin1250(record);

    const QString cleanName = clean(trimRight(row.name1)).left(35);
    QString name = cleanName;
    QString block = address;
    // "ROR " takes four of the 35 characters, leaving 31 for the name, and the block then holds
    // the address without the payee's name.
    if (row.source.trimmed() == u"PL") {
        name = QStringLiteral("ROR ") + cleanName;
        name = joined ? name.left(35) : padCut(name, 35);
        block = joined ? (clean(trimRight(row.address1)) + u' ' + clean(trimRight(row.address2))).left(140)
                       : padCut(clean(row.address1.trimmed()), 34) + kLines +
                             padCut(clean(row.address2.trimmed()), 34) + kLines + QString(34, u' ');
    }
    record += field(name) + field(block) + field(QStringLiteral("N")) + quoted({});

    if (joined) {
        if (!pko)
            record += u' ' + field(QStringLiteral("N")) + field({}) +
                      quoted(row.executed.toString(QStringLiteral("yyyy-MM-dd")));
    } else if (row.split) {
        record += quoted(QStringLiteral("VAT53"));
    } else if (!pko) {
        record += u' ' + quoted(QStringLiteral("N"));
    }
    // Widths were counted in characters, which this encoding stores as one byte each.
    return core::encodeWin1250(record);
}

} // namespace transfers::bankexport
