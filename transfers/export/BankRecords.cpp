#include "transfers/export/BankRecords.h"

#include "transfers/export/CsvRecords.h"
#include "transfers/export/DefinedLayout.h"
#include "transfers/export/MbankRecords.h"
#include "transfers/export/VtelRecord.h"

#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

#include <QFileInfo>

namespace transfers::bankexport {

namespace {

const QChar kBar = u'|';

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// The amount as the bank reads it: grosze without a point, or with it.
QString amountText(core::Money amount, bool withPoint) {
    const QString text = amount.toString();
    return withPoint ? text : QString(text).remove(u'.');
}

// The VAT of a split payment with two decimals and a decimal comma.
QString vatText(core::Money vat, bool decimalPoint) {
    const QString text = vat.toString();
    return decimalPoint ? text : QString(text).replace(u'.', u',');
}

QString cleanAccount(const QString& account) {
    return account.trimmed().remove(u' ').remove(u'-');
}

// Characters 3 to 10 of a clean account: the eight-digit sort code after the check digits.
QString bankCode(const QString& cleanAccount, bool skipCountry = false) {
    if (skipCountry && cleanAccount.contains(QStringLiteral("PL"))) return cleanAccount.mid(4, 8);
    return cleanAccount.mid(2, 8);
}

// Characters 1-35, 36-70, 71-105 and 106-140, the three separators always written.
QString fourLines(const QString& text, QChar separator) {
    QStringList lines;
    for (int i = 0; i < 4; ++i)
        lines << text.mid(i * 35, 35);
    return lines.join(separator);
}

QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// The payer's block of formats 1, M and 7: name, street, postal code and city.
QString orderingPartyText(const RecordSettings& s) {
    return CleanBankText(s.accountName + u' ' + s.street + u' ' + s.postCode + u' ' + s.city,
                         s.keepPolishLetters);
}

QString beneficiaryText(const TransferRow& row, const RecordSettings& s) {
    QStringList parts;
    for (const QString& part : {row.name1, row.name2, row.address2, row.address1})
        parts << CleanBankText(part.trimmed(), s.keepPolishLetters);
    return parts.join(u' ');
}

QString titleText(const TransferRow& row, const RecordSettings& s) {
    QString text;
    for (const QString& title : row.titles)
        text += CleanBankText(title.trimmed(), s.keepPolishLetters);
    return text;
}

// The split-payment title of formats 1, M and 7.
QString splitTitle(const TransferRow& row, const RecordSettings& s) {
    const QString invoice =
        row.invoice.trimmed().isEmpty() ? QStringLiteral("Kilka faktur") : row.invoice.trimmed();
    const QString text = titleText(row, s);
    return QStringLiteral("/VAT/") + vatText(row.vat, false) + QStringLiteral("/IDC/") + row.nip +
           QStringLiteral("/INV/") + invoice + QStringLiteral("/TXT/") +
           (text.size() < 34 ? text : text.left(33));
}

QByteArray bytes(const QString& record) {
    return core::encodeWin1250(record);
}

QString socialInsuranceTitle(const TransferRow& row, const RecordSettings& s) {
    return s.companyNip + kBar + s.idpZus + kBar + row.tp + QStringLiteral("RRMMDD1") + kBar;
}

QString padCut(const QString& text, int length) {
    return text.leftJustified(length, u' ', true);
}

} // namespace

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
    static const std::array<char, 0x180> table = [] {
        std::array<char, 0x180> t{};
        for (char16_t c = 128; c < t.size(); ++c) {
            const QByteArray one = core::encodeWin1250(QString(QChar(c)), '\0');
            if (one.size() != 1 || one.at(0) == '\0') continue;
            const char mapped = core::PolishCharToAscii(one.at(0));
            if (mapped != one.at(0)) t[c] = mapped;
        }
        return t;
    }();
    return table;
}

} // namespace

QString CleanBankText(const QString& text, bool keepPolishLetters) {
    QString result = text;
    const std::array<char, 0x180>& base = baseLetters();
    QChar* data = nullptr;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t c = result.at(i).unicode();
        QChar replacement;
        if (c == u'"' || c == u',' || c == u':' || c == u';' || c == u'\\') {
            replacement = u' ';
        } else if (!keepPolishLetters && c > 127) {
            // One character in, one out: the letter's Windows-1250 byte mapped to its base letter.
            char mapped = 0;
            if (c < base.size()) {
                mapped = base[c];
            } else {
                const QByteArray one = core::encodeWin1250(QString(QChar(c)));
                if (one.size() == 1 && core::PolishCharToAscii(one.at(0)) != one.at(0))
                    mapped = core::PolishCharToAscii(one.at(0));
            }
            if (mapped) replacement = QChar::fromLatin1(mapped);
        }
        if (replacement.isNull()) continue;
        if (!data) data = result.data();
        data[i] = replacement;
    }
    return result;
}

QString CleanBankText(const QString& text) {
    return CleanBankText(text, core::KeepsPolishLettersInBankFiles());
}

QByteArray WriteMultiCashRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s,
                                bool upperCase) {
    const QChar nameSeparator = upperCase && !s.keepPipeInMultiCashNames ? QChar(u',') : kBar;
    const QString own = cleanAccount(bank.account);
    const QString beneficiary = cleanAccount(row.account);
    QStringList fields{QString::number(row.type),
                       dateText(row.executed),
                       amountText(row.amount, false),
                       bankCode(own),
                       QStringLiteral("0"),
                       quoted(own),
                       quoted(beneficiary),
                       quoted(fourLines(orderingPartyText(s), nameSeparator)),
                       quoted(fourLines(beneficiaryText(row, s), nameSeparator)),
                       QStringLiteral("0"),
                       bankCode(beneficiary)};
    // Only an ordinary transfer carries its title; the field keeps its place for the others.
    fields << quoted(row.type == 110 ? fourLines(row.split ? splitTitle(row, s) : titleText(row, s), kBar)
                                     : QString());
    fields << quoted({}) << quoted({});
    QString classification = row.type == 210 ? QStringLiteral("01")
                             : row.split     ? QStringLiteral("53")
                                             : QStringLiteral("51");
    if (fields.join(u',').contains(QStringLiteral("/TI/"))) classification = QStringLiteral("71");
    fields << quoted(classification);
    QString record = fields.join(u',');
    if (upperCase) record = record.toUpper();
    return bytes(record);
}

QByteArray WriteElixirPliRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s) {
    const QString own = cleanAccount(bank.account);
    const QString beneficiary = cleanAccount(row.account);
    const QString beneficiaryCode = bankCode(beneficiary, true);
    QStringList fields{QString::number(row.type),
                       dateText(row.executed),
                       amountText(row.amount, false),
                       bankCode(own, true),
                       beneficiaryCode,
                       quoted(own),
                       quoted(beneficiary),
                       quoted(fourLines(orderingPartyText(s), kBar)),
                       quoted(fourLines(beneficiaryText(row, s), kBar)),
                       QStringLiteral("0"),
                       beneficiaryCode};
    QString record;
    if (row.type == 110) {
        fields << quoted(fourLines(row.split ? splitTitle(row, s) : titleText(row, s), kBar));
        QString classification = row.split ? QStringLiteral("42") : QStringLiteral("51");
        if (fields.join(u',').contains(QStringLiteral("/TI/"))) classification = QStringLiteral("71");
        fields << QStringLiteral("0") << QStringLiteral("0") << quoted(classification);
        record = fields.join(u',');
    } else if (row.type == 120) {
        fields << quoted(socialInsuranceTitle(row, s));
        record = fields.join(u',') + u',';
    } else {
        record = fields.join(u',') + u',';
    }
    return bytes(record.toUpper());
}

QByteArray WriteElixirZeroRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& s,
                                 QString* warning) {
    const bool keep = s.keepPolishLetters;
    const QDate executed = s.dateField < s.today ? s.today : s.dateField;
    const QString own = cleanAccount(bank.account);
    const QString beneficiary = row.account.left(34).remove(u' ').remove(u'-');
    const QString ownCode = bankCode(own);
    const QString beneficiaryCode = bankCode(beneficiary);
    const QString closing = s.omitClosingSeparator ? QString() : QString(kBar);

    std::array<QString, 4> titles;
    for (size_t i = 0; i < titles.size(); ++i)
        titles[i] = CleanBankText(row.titles[i].trimmed().left(35), keep);

    const QString name = s.accountName.trimmed();
    const QString payerLine1 = name.size() <= 35 ? name : name.left(35);
    const QString payerLine2 = name.size() <= 35 ? QStringLiteral("  ") : name.mid(35, 35);
    const QString payer = CleanBankText(payerLine1, keep) + kBar + CleanBankText(payerLine2, keep) + kBar +
                          CleanBankText(s.street.trimmed(), keep) + kBar + s.postCode + u' ' +
                          CleanBankText(s.city.trimmed(), keep) + closing;

    const QString names = padCut(CleanBankText(row.name1.trimmed() + u' ' + row.name2, keep), 70);
    const QString payee = names.left(35).trimmed() + kBar + names.mid(35, 35).trimmed() + kBar +
                          CleanBankText(row.address2, keep).left(35).trimmed() + kBar +
                          CleanBankText(row.address1, keep).left(34).trimmed() + closing;

    QStringList fields{QString::number(row.type),
                       dateText(executed),
                       amountText(row.amount, s.amountWithPoint),
                       ownCode,
                       beneficiaryCode,
                       quoted(own),
                       quoted(beneficiary),
                       quoted(payer),
                       quoted(payee),
                       ownCode,
                       beneficiaryCode};
    const QString empty = quoted({});
    if (row.split) {
        QString digits;
        for (QChar c : row.contractorNip)
            if (c >= u'0' && c <= u'9') digits += c;
        if (digits.size() < 10 && warning) *warning = digits + QStringLiteral("-Niepoprawny NIP");
        const QString invoiceText = CleanBankText(row.invoice.trimmed(), keep);
        const QString invoice = invoiceText.isEmpty() ? QStringLiteral("Kilka faktur") : invoiceText;
        const QString text = titles[0] + titles[1] + titles[2] + titles[3];
        const bool pointBank = ownCode.contains(QStringLiteral("1090"));
        const QString title = QStringLiteral("/VAT/") + vatText(row.vat, pointBank) +
                              QStringLiteral("/IDC/") + digits + QStringLiteral("/INV/") + invoice +
                              QStringLiteral("/TXT/") + text;
        if (pointBank) {
            fields << quoted(title) << empty << empty << quoted(QStringLiteral("42")) << empty << empty;
        } else {
            fields << quoted(s.splitTitleWhole ? title : fourLines(title, kBar)) << empty << empty
                   << quoted(QStringLiteral("53"));
        }
    } else if (row.type == 110) {
        fields << quoted(titles[0] + kBar + titles[1] + kBar + titles[2] + kBar + titles[3]) << empty << empty
               << quoted(QStringLiteral("51")) << quoted(QStringLiteral(" "));
    } else if (row.type == 120) {
        fields << quoted(socialInsuranceTitle(row, s)) << empty << empty << quoted(QStringLiteral("51"));
    } else if (row.type == 210) {
        QString tax = QStringLiteral("/NIP/") + s.companyNip + QStringLiteral("/IDP/") + s.idp +
                      QStringLiteral("/TYT/");
        if (!row.tp.trimmed().isEmpty())
            tax += kBar + QStringLiteral("//") + row.tp + kBar + kBar;
        else
            tax += padCut(titles[0], 23) + kBar + padCut(titles[1], 35) + kBar + padCut(titles[2], 35);
        fields << quoted(tax) << empty << empty << quoted(QStringLiteral("01"));
    } else {
        fields << empty << empty << quoted(QStringLiteral("51"));
    }
    return bytes(fields.join(u','));
}

bool HasRecordWriter(const QString& code) {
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
    if (code == u"3") return context.layout ? WriteDefinedRecord(*context.layout, row, s) : QByteArray();
    return {};
}

} // namespace transfers::bankexport
