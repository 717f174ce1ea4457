/*
 * Turns one transfer into one line of a bank file, as Windows-1250 bytes. WriteRecord picks the
 * writer by format code: codes 1, M, 7 and 8 are built here, the others are passed on to their own
 * writers. A record takes shape in a fixed order: the account loses its separators and the PL
 * prefix, texts are cleaned, and only then are they cut, joined with the format's separators and
 * encoded, since cleaning later would blank those separators. RecordWriter gives the same result
 * for a whole file and reuses the format 8 frame. The writers here do not test an account's
 * country, so ForeignAccountRefusal has to be asked first.
 */
#include "transfers/export/BankRecords.h"

#include "transfers/export/CsvRecords.h"
#include "transfers/export/DefinedLayout.h"
#include "transfers/export/MbankRecords.h"
#include "transfers/export/RecordText.h"
#include "transfers/export/VtelRecord.h"

#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

#include <QFileInfo>

namespace transfers::bankexport {

namespace {

// Parts the lines inside one quoted field, while commas part the fields of the record.
const QChar kBar = u'|';

// The amount as the bank reads it: grosze without a point, or with it.
QString amountText(core::Money amount, bool withPoint) {
    // With 1234.50 the result is "123450", or "1234.50" with the point. The last two digits are
    // always the grosze, so the amount can still be read without a point.
    const QString text = amount.toString();
    return withPoint ? text : QString(text).remove(u'.');
}

// The VAT of a split payment with two decimals and a decimal comma.
QString vatText(core::Money vat, bool decimalPoint) {
    const QString text = vat.toString();
    return decimalPoint ? text : QString(text).replace(u'.', u',');
}

// Characters 1-35, 36-70, 71-105 and 106-140, the three separators always written.
QString fourLines(const QString& text, QChar separator) {
    // A text of 80 characters gives pieces of 35, 35, 10 and 0, so the last line is empty but its
    // separator stands. Whatever follows character 140 is dropped, and words are cut wherever the
    // limit falls.
    QStringList lines;
    for (int i = 0; i < 4; ++i)
        lines << text.mid(qsizetype{i} * 35, 35);
    return lines.join(separator);
}

QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// The payer's block of formats 1, M and 7: name, street, postal code and city.
QString orderingPartyText(const RecordSettings& s) {
    // The four values are joined before fourLines cuts them, so a long name runs on into the
    // second line and pushes the street along. Nothing is trimmed here, and an empty value still
    // leaves its blank.
    return CleanBankText(s.accountName + u' ' + s.street + u' ' + s.postCode + u' ' + s.city,
                         s.keepPolishLetters);
}

QString beneficiaryText(const TransferRow& row, const RecordSettings& s) {
    QStringList parts;
    // The second address column goes before the first, as in format 8. An empty part still adds
    // its joining blank, so a missing name2 leaves two blanks in a row.
    for (const QString& part : {row.name1, row.name2, row.address2, row.address1})
        parts << CleanBankText(part.trimmed(), s.keepPolishLetters);
    return parts.join(u' ');
}

QString titleText(const TransferRow& row, const RecordSettings& s) {
    QString text;
    // The titles are joined with nothing between them: "Faktura" and "12" become "Faktura12".
    // Blanks at the ends of a title are lost to the trim.
    for (const QString& title : row.titles)
        text += CleanBankText(title.trimmed(), s.keepPolishLetters);
    return text;
}

// A text field of the record as the cleaner makes it.
QString cleanBankRecords(const QString& text, const RecordSettings& s) {
    return CleanBankText(text, s.keepPolishLetters);
}

// An invoice number was always written with its own letters: only what
// could break or add a field goes.
QString keepLetters(const QString& text) {
    // The last argument is fixed to true, so the installation's setting for Polish letters has no
    // effect on an invoice number here.
    return CleanFieldText(text, fieldchars::kBank, true);
}

// A stored account as the domestic files write it, cleaned like any field.
QString accountText(const QString& stored, const RecordSettings& s) {
    return cleanBankRecords(DomesticAccountText(stored), s);
}

// The split-payment title of formats 1, M and 7.
QString splitTitle(const TransferRow& row, const RecordSettings& s) {
    // A blank invoice number is replaced by fixed words, so the /INV/ part is never empty.
    const QString invoice =
        row.invoice.trimmed().isEmpty() ? QStringLiteral("Kilka faktur") : keepLetters(row.invoice.trimmed());
    const QString text = titleText(row, s);
    // The tags and the comma in the VAT are added after the values were cleaned, so the cleaner
    // cannot blank them. The free text is held to 33 characters, and fourLines later cuts the
    // whole title at 140. The NIP is the transfer's own column here, whereas format 8 takes the
    // contractor's.
    return QStringLiteral("/VAT/") + vatText(row.vat, false) + QStringLiteral("/IDC/") +
           cleanBankRecords(row.nip, s) + QStringLiteral("/INV/") + invoice + QStringLiteral("/TXT/") +
           (text.size() < 34 ? text : text.left(33));
}

QByteArray bytes(const QString& record) {
    return core::encodeWin1250(record);
}

QString socialInsuranceTitle(const TransferRow& row, const RecordSettings& s) {
    return cleanBankRecords(s.companyNip, s) + kBar + cleanBankRecords(s.idpZus, s) + kBar +
           cleanBankRecords(row.tp, s) + QStringLiteral("RRMMDD1") + kBar;
}

} // namespace

namespace {

// An account as typed, without the blanks, tabs and "-" between its groups.
QString withoutSeparators(const QString& stored) {
    return stored.trimmed().remove(u' ').remove(u'-').remove(u'\t');
}

} // namespace

// Typed as "pl 61-1090 1014", the account comes back as "6110901014": separators go first, then
// the two country letters, while the check digits stay. The number of digits is not checked, so a
// result does not prove a complete account.
std::optional<QString> DomesticAccount(const QString& stored, QString* country) {
    QString s = withoutSeparators(stored);
    // An IBAN: two letters of the country, then the two check digits. Any
    // other text is left to the writers as it was typed.
    const auto digit = [&s](qsizetype i) { return s.size() > i && s.at(i) >= u'0' && s.at(i) <= u'9'; };
    // The length is tested first because at() must not read past the end. A word such as "brak"
    // fails the digit tests and passes through unchanged.
    if (s.size() >= 4 && s.at(0).isLetter() && s.at(1).isLetter() && digit(2) && digit(3)) {
        const QString letters = s.left(2).toUpper();
        if (letters != u"PL") {
            // The country is written only on this path, so the caller's string keeps its old value
            // whenever an account is returned.
            if (country) *country = letters;
            return std::nullopt;
        }
        s.remove(0, 2);
    }
    return s;
}

QString DomesticAccountText(const QString& stored) {
    const std::optional<QString> nrb = DomesticAccount(stored);
    // An account from another country keeps its letters, which shifts the positions SortCode
    // reads. Records therefore need the refusal check beforehand.
    return nrb ? *nrb : withoutSeparators(stored);
}

QString SortCode(const QString& nrb) {
    // Skips the two check digits: "6110901014..." gives "10901014". The account must already be
    // without separators and country letters; a shorter text gives a shorter or empty code, not an
    // error.
    return nrb.mid(2, 8);
}

// The payee's account is tested before the own bank's, and the first foreign one decides the
// message. Accounts that are empty or not in IBAN form are not refused here.
QString ForeignAccountRefusal(const TransferRow& row, const OwnBank& bank) {
    QString country;
    if (!DomesticAccount(row.account, &country)) {
        const QString payee = (row.name1.trimmed() + u' ' + row.name2.trimmed()).trimmed();
        // The key is filled in first and the three texts together in a second call. Qt replaces
        // the arguments of one call in a single pass, so a "%3" typed in a payee's name is not
        // taken for a placeholder.
        return QStringLiteral("Przelew nr %1 dla \"%2\": rachunek odbiorcy %3 jest rachunkiem zagranicznym "
                              "(kraj %4). Przelew krajowy wymaga polskiego rachunku (NRB). "
                              "Plik nie został utworzony.")
            .arg(row.key)
            .arg(payee, row.account.trimmed(), country);
    }
    if (!DomesticAccount(bank.account, &country))
        return QStringLiteral("Rachunek banku \"%1\" %2 jest rachunkiem zagranicznym (kraj %3). Przelew "
                              "krajowy wymaga polskiego rachunku (NRB). Plik nie został utworzony.")
            .arg(bank.name, bank.account.trimmed(), country);
    return {};
}

// Takes one snapshot of parameters and options, so records written from it agree even if a setting
// or the day changes during the export. vtelVariant is not filled here and stays 0; a caller that
// needs another value has to set it afterwards.
RecordSettings RecordSettings::Current(const QDate& dateField) {
    core::TParam& p = core::ParamStore();
    RecordSettings s;
    s.accountName = p.ReadString(QStringLiteral("NAZWA_RACH"), p.CompanyName(), core::ScopeGlobal);
    s.street = p.CompanyStreet();
    s.postCode = p.CompanyPostCode();
    s.city = p.CompanyCity();
    s.companyNip = p.CompanyNip();
    s.idpZus = p.ReadString(QStringLiteral("IDPZUS"), QStringLiteral(" "), core::ScopeGlobal);
    s.idp = p.ReadString(QStringLiteral("IDP"), QStringLiteral(" "), core::ScopeGlobal);
    s.dateField = dateField;
    s.today = QDate::currentDate();
    s.keepPolishLetters = core::KeepsPolishLettersInBankFiles();
    s.keepPipeInMultiCashNames = core::KeepsPipeInMultiCashNames();
    s.amountWithPoint = core::WritesElixirAmountWithPoint();
    s.omitClosingSeparator = core::OmitsClosingSeparatorInElixirNames();
    s.splitTitleWhole = core::KeepsElixirSplitTitleWhole();
    s.companyName = p.CompanyName();
    s.vtelMarkerFile = QFileInfo::exists(p.ProgramDir() + QStringLiteral("/VTel10p.dat"));
    s.vtelJoinedLayout = core::UsesVtelJoinedLayout();
    s.vtelAmountUnquoted = core::WritesVtelAmountUnquoted();
    s.mbankUnlLayout = core::UsesMbankUnlLayout();
    return s;
}

namespace {

// The base letter of each character up to U+017F that has one in Windows-1250
// (0 where the character stays), made once from the one-byte mapping.
const std::array<char, 0x180>& baseLetters() {
    // A function-local static is built on first use, and C++ guarantees that this happens once
    // even with several threads. Later calls only read it.
    static const std::array<char, 0x180> table = [] {
        std::array<char, 0x180> t{};
        for (std::size_t c = 128; c < t.size(); ++c) {
            const QByteArray one = core::encodeWin1250(QString(QChar(static_cast<char16_t>(c))), '\0');
            // The '\0' passed above marks characters without a Windows-1250 byte; they keep 0 in
            // the table and are left as they are by cleanChar.
            if (one.size() != 1 || one.at(0) == '\0') continue;
            const char mapped = core::PolishCharToAscii(one.at(0));
            // Only real changes are stored. For example "ą", U+0105, is byte 0xB9 in Windows-1250,
            // and its base letter is stored at index 0x105.
            if (mapped != one.at(0)) t[c] = mapped;
        }
        return t;
    }();
    return table;
}

bool isControl(char16_t c) {
    // Covers tab and line ends, DEL and the C1 range, and the Unicode line and paragraph
    // separators, which some readers treat as a new line.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// What the cleaner puts in place of one character; null where it stays.
QChar cleanChar(char16_t c, QStringView replaced, bool keepPolishLetters) {
    // Tested before the letter setting, so control characters and separators are blanked even when
    // Polish letters are kept. A real U+0000 counts as a control character too, which leaves the
    // null QChar free to mean "no change".
    if (isControl(c) || replaced.contains(QChar(c))) return u' ';
    if (keepPolishLetters || c <= 127) return {};
    // One character in, one out: the letter's Windows-1250 byte mapped to its base letter.
    const std::array<char, 0x180>& base = baseLetters();
    char mapped = 0;
    if (c < base.size()) {
        mapped = base[c];
    } else {
        // Characters beyond the table take the slower way through the encoder, one at a time. They
        // are changed only if their single byte has a different base letter.
        const QByteArray one = core::encodeWin1250(QString(QChar(c)));
        if (one.size() == 1 && core::PolishCharToAscii(one.at(0)) != one.at(0))
            mapped = core::PolishCharToAscii(one.at(0));
    }
    return mapped ? QChar::fromLatin1(mapped) : QChar();
}

} // namespace

QString CleanFieldText(QStringView text, QStringView replaced, bool keepPolishLetters) {
    // Works on a copy of the text. One character replaces one character, so the pointer taken at
    // the first change stays valid for the rest of the loop. With the bank set, A;B "C" becomes A
    // B, two blanks, C and a blank.
    QString result = text.toString();
    QChar* data = nullptr;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar replacement = cleanChar(result.at(i).unicode(), replaced, keepPolishLetters);
        if (replacement.isNull()) continue;
        if (!data) data = result.data();
        data[i] = replacement;
    }
    return result;
}

QString CleanBankText(const QString& text, bool keepPolishLetters) {
    return CleanFieldText(text, fieldchars::kBank, keepPolishLetters);
}

QString CleanBankText(const QString& text) {
    // Reads the option on every call. The record writers pass the value held in their settings
    // instead, so that one file is cleaned in one way.
    return CleanBankText(text, core::KeepsPolishLettersInBankFiles());
}

QByteArray WriteMultiCashRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s,
                                bool upperCase) {
    // Format M parts the name lines with a comma unless the option keeps the bar. The comma stands
    // inside a quoted field and is added after cleaning, so it does not start a new field.
    const QChar nameSeparator = upperCase && !s.keepPipeInMultiCashNames ? QChar(u',') : kBar;
    const QString own = accountText(bank.account, s);
    const QString beneficiary = accountText(row.account, s);
    QStringList fields{QString::number(row.type),
                       dateText(row.executed),
                       amountText(row.amount, false),
                       SortCode(own),
                       QStringLiteral("0"),
                       text::quoted(own),
                       text::quoted(beneficiary),
                       text::quoted(fourLines(orderingPartyText(s), nameSeparator)),
                       text::quoted(fourLines(beneficiaryText(row, s), nameSeparator)),
                       QStringLiteral("0"),
                       SortCode(beneficiary)};
    // Only an ordinary transfer carries its title; the field keeps its place for the others.
    fields << text::quoted(
        row.type == 110 ? fourLines(row.split ? splitTitle(row, s) : titleText(row, s), kBar) : QString());
    // These two empty fields hold their places, so that the classification stays the fifteenth
    // field.
    fields << text::quoted({}) << text::quoted({});
    // The order decides: type 210 gives 01 even for a split payment, then a split payment gives
    // 53, and the rest give 51.
    QString classification = row.type == 210 ? QStringLiteral("01")
                             : row.split     ? QStringLiteral("53")
                                             : QStringLiteral("51");
    // The whole record so far is searched, not just the title, and a find overrides any
    // classification chosen above.
    if (fields.join(u',').contains(QStringLiteral("/TI/"))) classification = QStringLiteral("71");
    fields << text::quoted(classification);
    QString record = fields.join(u',');
    // Upper-casing comes before encoding, while the text is still Unicode, so kept Polish letters
    // are raised as well.
    if (upperCase) record = record.toUpper();
    return bytes(record);
}

// Follows the layout of formats 1 and M, but gives the payee's sort code also as the fifth field,
// always writes capitals and ends differently by type. The split flag counts only for type 110
// here.
QByteArray WriteElixirPliRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s) {
    const QString own = accountText(bank.account, s);
    const QString beneficiary = accountText(row.account, s);
    const QString beneficiaryCode = SortCode(beneficiary);
    QStringList fields{QString::number(row.type),
                       dateText(row.executed),
                       amountText(row.amount, false),
                       SortCode(own),
                       beneficiaryCode,
                       text::quoted(own),
                       text::quoted(beneficiary),
                       text::quoted(fourLines(orderingPartyText(s), kBar)),
                       text::quoted(fourLines(beneficiaryText(row, s), kBar)),
                       QStringLiteral("0"),
                       beneficiaryCode};
    QString record;
    if (row.type == 110) {
        fields << text::quoted(fourLines(row.split ? splitTitle(row, s) : titleText(row, s), kBar));
        // A split payment is 42 in this format, not 53 as in formats 1 and M; the /TI/ mark
        // overrides both values.
        QString classification = row.split ? QStringLiteral("42") : QStringLiteral("51");
        if (fields.join(u',').contains(QStringLiteral("/TI/"))) classification = QStringLiteral("71");
        fields << QStringLiteral("0") << QStringLiteral("0") << text::quoted(classification);
        record = fields.join(u',');
    } else if (row.type == 120) {
        fields << text::quoted(socialInsuranceTitle(row, s));
        // The comma at the end leaves an empty thirteenth field after the title.
        record = fields.join(u',') + u',';
    } else {
        // Other types have no title: the comma after the payee's sort code leaves one empty field
        // as the last.
        record = fields.join(u',') + u',';
    }
    return bytes(record.toUpper());
}

namespace {

// Characters [from, from + length) of a text, empty where it runs out.
QStringView part(QStringView text, qsizetype from, qsizetype length) {
    // sliced() requires a range inside the text, so a start past the end is answered here and the
    // length is limited below.
    if (from >= text.size()) return {};
    return text.sliced(from, std::min(length, text.size() - from));
}

// Appends the text as CleanBankText would make it.
void appendClean(QString& out, QStringView text, bool keepPolishLetters) {
    const qsizetype at = out.size();
    out += text;
    // The pointer is taken after the append, which may move the buffer. Only the new characters
    // are cleaned; the quotes and commas already in the record are not touched.
    QChar* data = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar replacement = cleanChar(data[i].unicode(), fieldchars::kBank, keepPolishLetters);
        if (!replacement.isNull()) data[i] = replacement;
    }
}

// The text cleaned into a buffer the caller keeps.
QStringView cleanInto(QString& buffer, QStringView text, bool keepPolishLetters) {
    // resize(0) empties the buffer but keeps its memory for the next field. The returned view is
    // good only until the buffer changes again, and the text passed in must not be a view of that
    // same buffer.
    buffer.resize(0);
    appendClean(buffer, text, keepPolishLetters);
    return buffer;
}

void appendPadded(QString& out, QStringView text, qsizetype length) {
    // The result is exactly length characters: "abc" at 5 gains two blanks, and a longer text
    // loses its end.
    const QStringView cut = text.left(length);
    out += cut;
    out.append(QString(length - cut.size(), u' '));
}

// The amount's digits as Money::toString writes them, with or without the point.
void appendAmount(QString& out, core::Money amount, QChar point) {
    const std::int64_t cents = amount.cents();
    // The sign is removed in unsigned arithmetic, because negating the smallest 64-bit value as a
    // signed number would overflow.
    const unsigned long long a =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    if (cents < 0) out += u'-';
    out += QString::number(a / 100);
    if (!point.isNull()) out += point;
    // Both grosze digits are written even when they are zero: 5 grosze give "0.05", or "005"
    // without the point, the same as amountText.
    out += QChar(u'0' + static_cast<char16_t>(a % 100 / 10));
    out += QChar(u'0' + static_cast<char16_t>(a % 10));
}

// Windows-1250 bytes of a record; a record of plain ASCII, the usual case, is copied as it is.
QByteArray recordBytes(const QString& record) {
    for (QChar c : record)
        if (c.unicode() >= 0x80) return core::encodeWin1250(record);
    // ASCII characters have the same bytes in Latin-1 and Windows-1250, so this shortcut does not
    // change the output.
    return record.toLatin1();
}

} // namespace

// The parts of a format "8" record that come from the own bank and the
// settings alone, made once for a whole file.
struct ElixirZeroFrame {
    bool keep = false;
    bool amountWithPoint = false;
    bool splitTitleWhole = false;
    bool pointBank = false; // an own bank whose code holds 1090
    QString ownCode;
    QString ownQuoted;
    QString closing;         // the closing separator of the name blocks
    QString socialInsurance; // NIP|IDPZUS| of a 120 title
    QString taxTitle;        // /NIP/.../IDP/.../TYT/ of a 210 title
    QString executed;        // the execution date
    QString payerQuoted;

    // Copies or builds everything it needs, so the frame does not depend on the bank or the
    // settings afterwards. The keep flag is set first because the cleaning below uses it.
    ElixirZeroFrame(const OwnBank& bank, const RecordSettings& s) {
        keep = s.keepPolishLetters;
        amountWithPoint = s.amountWithPoint;
        splitTitleWhole = s.splitTitleWhole;
        // The date is never earlier than today: a window date of 10 May on 12 May gives 12 May. An
        // invalid date sorts before every valid one in Qt and so gives today as well. Formats 1, M
        // and 7 write the transfer's own date instead.
        executed = dateText(s.dateField < s.today ? s.today : s.dateField);
        const QString own = CleanBankText(DomesticAccountText(bank.account), keep);
        ownCode = SortCode(own);
        // The four digits may stand anywhere in the sort code. The flag changes three things in a
        // split payment: the decimal sign of the VAT, the cutting of the title and the closing
        // fields.
        pointBank = ownCode.contains(QStringLiteral("1090"));
        closing = s.omitClosingSeparator ? QString() : QString(kBar);
        const QString name = s.accountName.trimmed();
        const QString payerLine1 = name.size() <= 35 ? name : name.left(35);
        // A name of 40 characters gives lines of 35 and 5, and anything past 70 is dropped. A name
        // that fits on one line leaves two blanks as the second.
        const QString payerLine2 = name.size() <= 35 ? QStringLiteral("  ") : name.mid(35, 35);
        const QString payer = CleanBankText(payerLine1, keep) + kBar + CleanBankText(payerLine2, keep) +
                              kBar + CleanBankText(s.street.trimmed(), keep) + kBar +
                              CleanBankText(s.postCode, keep) + u' ' + CleanBankText(s.city.trimmed(), keep) +
                              closing;
        ownQuoted = text::quoted(own);
        const QString nip = CleanBankText(s.companyNip, keep);
        socialInsurance = nip + kBar + CleanBankText(s.idpZus, keep) + kBar;
        taxTitle = QStringLiteral("/NIP/") + nip + QStringLiteral("/IDP/") + CleanBankText(s.idp, keep) +
                   QStringLiteral("/TYT/");
        payerQuoted = text::quoted(payer);
    }

    // Uses only the frame and the row, so one frame can serve many transfers. The warning may be
    // null; it is written only for a short NIP and otherwise left alone, so a caller that reuses
    // the string has to clear it.
    QByteArray write(const TransferRow& row, QString* warning) const {
        // The account is cleaned before it is cut: blanks between its groups
        // must not push digits out.
        QString beneficiary;
        // The temporary account text lives until the end of this statement, and by then
        // beneficiary holds its own cleaned copy.
        cleanInto(beneficiary, QStringView(DomesticAccountText(row.account)).left(34), keep);
        // This is a view into beneficiary and is written twice below, so beneficiary must not
        // change until the record is finished.
        const QStringView beneficiaryCode = part(beneficiary, 2, 8);

        // The titles: trimmed, cut to 35 and cleaned.
        std::array<QString, 4> titles;
        for (size_t i = 0; i < titles.size(); ++i)
            cleanInto(titles[i], QStringView(row.titles[i]).trimmed().left(35), keep);

        QString out;
        // Room taken in advance saves most records from growing the string piece by piece.
        out.reserve(512);
        out += QString::number(row.type);
        out += u',';
        out += executed;
        out += u',';
        appendAmount(out, row.amount, amountWithPoint ? QChar(u'.') : QChar());
        out += u',';
        out += ownCode;
        out += u',';
        out += beneficiaryCode;
        out += u',';
        out += ownQuoted;
        out += u',';
        out += u'"';
        out += beneficiary;
        out += u'"';
        out += u',';
        out += payerQuoted;
        out += u',';

        // The payee: two lines of names, then the two address lines.
        QString buffer;
        out += u'"';
        {
            QString names = row.name1.trimmed();
            names += u' ';
            names += row.name2;
            // Both names share 70 characters cut into two lines: "Jan" and "Nowak" give "Jan
            // Nowak" and an empty second line, while a first name column of 40 characters runs on
            // into the second. Trimming after the cut removes blanks left at the break.
            const QStringView cleanBankRecords = cleanInto(buffer, QStringView(names).left(70), keep);
            out += cleanBankRecords.left(35).trimmed();
            out += kBar;
            out += part(cleanBankRecords, 35, 35).trimmed();
        }
        out += kBar;
        // The buffer is used again for each address line, which works because each view is copied
        // into the record before the next call.
        out += cleanInto(buffer, QStringView(row.address2).left(35), keep).trimmed();
        out += kBar;
        out += cleanInto(buffer, QStringView(row.address1).left(34), keep).trimmed();
        out += closing;
        out += u'"';

        out += u',';
        out += ownCode;
        out += u',';
        out += beneficiaryCode;
        out += u',';

        const QLatin1StringView empty("\"\"");
        // Tested before the type, so a split payment takes this form whatever its type.
        if (row.split) {
            QString digits;
            // Only digits are kept, so "123-456-78-90" becomes "1234567890". Fewer than ten lead
            // to a warning, but the record is still written.
            for (QChar c : row.contractorNip)
                if (c >= u'0' && c <= u'9') digits += c;
            if (digits.size() < 10 && warning) *warning = digits + QStringLiteral("-Niepoprawny NIP");
            QString title = QStringLiteral("/VAT/") + vatText(row.vat, pointBank) + QStringLiteral("/IDC/") +
                            digits + QStringLiteral("/INV/");
            const qsizetype invoiceAt = title.size();
            appendClean(title, QStringView(row.invoice).trimmed(), keep);
            // Cleaning keeps the length, so an unchanged size means that the trimmed invoice
            // number was empty.
            if (title.size() == invoiceAt) title += QStringLiteral("Kilka faktur");
            title += QStringLiteral("/TXT/");
            for (const QString& t : titles)
                title += t;
            out += u'"';
            // The title is either written whole or cut every 35 characters with no regard to its
            // tags. In "/VAT/23,00/IDC/1234567890/INV/FV1/TXT/" the first line ends with "/T" and
            // the second begins with "XT/". Cut titles lose what follows character 140; whole ones
            // are not shortened.
            if (pointBank || splitTitleWhole) {
                out += title;
            } else {
                for (int i = 0; i < 4; ++i) {
                    if (i > 0) out += kBar;
                    out += part(title, qsizetype{i} * 35, 35);
                }
            }
            out += u'"';
            out += u',';
            out += empty;
            out += u',';
            out += empty;
            out += pointBank ? QLatin1StringView(",\"42\",\"\",\"\"") : QLatin1StringView(",\"53\"");
        } else if (row.type == 110) {
            // Each title keeps its own line here, even an empty one, so the three bars are always
            // written.
            out += u'"';
            out += titles[0];
            out += kBar;
            out += titles[1];
            out += kBar;
            out += titles[2];
            out += kBar;
            out += titles[3];
            out += QLatin1StringView("\",\"\",\"\",\"51\",\" \"");
        } else if (row.type == 120) {
            out += u'"';
            out += socialInsurance;
            appendClean(out, row.tp, keep);
            out += QLatin1StringView("RRMMDD1|\",\"\",\"\",\"51\"");
        } else if (row.type == 210) {
            out += u'"';
            out += taxTitle;
            // A filled tp replaces the titles: "ABC" is written as "|//ABC||" after the
            // identifiers.
            if (!row.tp.trimmed().isEmpty()) {
                out += kBar;
                out += QLatin1StringView("//");
                appendClean(out, row.tp, keep);
                out += kBar;
                out += kBar;
            } else {
                // The titles were held to 35 characters above, and the first is cut again to 23
                // here. Padding to fixed widths keeps the bars at the same distances whatever the
                // length of the titles.
                appendPadded(out, titles[0], 23);
                out += kBar;
                appendPadded(out, titles[1], 35);
                out += kBar;
                appendPadded(out, titles[2], 35);
            }
            out += QLatin1StringView("\",\"\",\"\",\"01\"");
        } else {
            out += QLatin1StringView("\"\",\"\",\"51\"");
        }
        return recordBytes(out);
    }
};

QByteArray WriteElixirZeroRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s,
                                 QString* warning) {
    // Builds the frame for this one record. For many transfers from one bank, RecordWriter avoids
    // repeating that work.
    return ElixirZeroFrame(bank, s).write(row, warning);
}

bool HasRecordWriter(const QString& code) {
    // Has to match the branches of WriteRecord: a code missing here is reported as having no
    // writer, and one without a branch there gives empty records. The comparison is
    // case-sensitive.
    static const QStringList codes{QStringLiteral("1"), QStringLiteral("M"), QStringLiteral("7"),
                                   QStringLiteral("8"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("4"), QStringLiteral("P"), QStringLiteral("V")};
    return codes.contains(code);
}

QByteArray WriteRecord(const QString& code, const TransferRow& row, const OwnBank& bank,
                       const RecordSettings& s, QString* warning, const RecordContext& context) {
    if (code == u"1") return WriteMultiCashRecord(row, bank, s, false);
    if (code == u"M") return WriteMultiCashRecord(row, bank, s, true);
    if (code == u"7") return WriteElixirPliRecord(row, bank, s);
    if (code == u"8") return WriteElixirZeroRecord(row, bank, s, warning);
    if (code == u"2") return WriteVtelRecord(row, bank, s, warning);
    if (code == u"4")
        return s.mbankUnlLayout ? WriteMbankUnlRecord(row, bank, s, context.number, context.packageNumber)
                                : WriteMbankRecord(row, bank, s, context.number, context.packageNumber);
    if (code == u"P" || code == u"V") return WriteCsvRecord(code, row, bank, s);
    // Without a checked layout the result is empty, which callers take as a skipped transfer.
    if (code == u"3") return context.layout ? WriteDefinedRecord(*context.layout, row, s) : QByteArray();
    return {};
}

RecordWriter::RecordWriter(const QString& code, const OwnBank& bank, const RecordSettings& settings)
    : code_(code), bank_(bank), settings_(settings) {
    // Only format 8 gets a frame; for other codes the pointer stays null, and write() uses that to
    // choose its path.
    if (code == u"8") elixirZero_ = std::make_unique<const ElixirZeroFrame>(bank, settings);
}

// Defined here, where ElixirZeroFrame is complete. The header only declares that type, and
// unique_ptr cannot delete an incomplete one, so a destructor written inline there would not
// compile.
RecordWriter::~RecordWriter() = default;

QByteArray RecordWriter::write(const TransferRow& row, QString* warning, const RecordContext& context) const {
    // The context is not used on this path, since a format 8 record needs neither a running number
    // nor a layout.
    if (elixirZero_) return elixirZero_->write(row, warning);
    return WriteRecord(code_, row, bank_, settings_, warning, context);
}

} // namespace transfers::bankexport
