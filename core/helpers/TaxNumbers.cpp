/*
 * Checks NIP numbers and Polish bank accounts by their check digits and puts the country code
 * before a NIP. The account functions share one modulo 97 routine: one tests a complete account,
 * the other computes the two digits that make that test succeed. Only CheckNip can turn to the
 * user, and only when its caller asks for that.
 */
#include "core/helpers/TaxNumbers.h"

#include "base/interaction/Interaction.h"
#include "core/params/Param.h"

#include <optional>

namespace core {

namespace {

// The remainder modulo 97 of a long digit string, digit by digit (the same
// value as reducing it six digits at a time). nullopt when a non-digit occurs.
std::optional<int> remainder97(const QString& digits) {
    int r = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        // Reducing at every step keeps the value below 970 before the modulo, so a number of any
        // length fits an int.
        r = (r * 10 + (c.unicode() - u'0')) % 97;
    }
    return r;
}

QString withoutBlanks(const QString& text) {
    QString out = text;
    out.remove(u' ');
    return out;
}

} // namespace

bool CheckNip(const QString& nip, bool askOnError, bool allowEmpty) {
    QString digits;
    for (QChar c : nip)
        if (c >= u'0' && c <= u'9') digits += c;
    if (allowEmpty && digits.isEmpty()) return true;

    bool valid = false;
    if (digits.size() == 10) {
        // For 1234563218 the sum is 6+10+21+8+15+24+15+12+7 = 118, and 118 % 11 = 8 equals the
        // last digit.
        static const int weights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
        int sum = 0;
        for (int i = 0; i < 9; ++i)
            sum += weights[i] * (digits.at(i).unicode() - u'0');
        valid = sum % 11 == digits.at(9).unicode() - u'0';
    }
    if (valid || !askOnError) return valid;
    const int answer = interaction().choice(
        QStringLiteral("Twój wybór "), QStringLiteral("Błędny numer NIP:\r\n") + nip + QStringLiteral("!!!"),
        {QStringLiteral(" &1 Kontynuacja"), QStringLiteral(" &2 Rezygnacja")}, 1);
    // Index 0 is the first option, to go on in spite of the error.
    return answer == 0;
}

QString NipWithCountryCode(const QString& countryCode, const QString& nip, int mode, bool addCountry) {
    qsizetype start = 0;
    while (start < nip.size() && nip.at(start) == u' ')
        ++start;
    const QString trimmed = nip.mid(start);
    if (trimmed.isEmpty() || (mode != 1 && mode != 2) || !addCountry) return trimmed;
    // Only the first two characters are compared. With "PL", "1234563218" becomes "PL 1234563218",
    // while "PL1234563218" stays as it is.
    if (trimmed.left(2) == countryCode.left(2)) return trimmed;
    return countryCode + u' ' + trimmed;
}

QString NipWithCountryCode(const QString& countryCode, const QString& nip, int mode) {
    QVariant on = false;
    ParamStore().ReadGlobalValue(QStringLiteral("CzyDodacKrajDoNipu"), QStringLiteral("SPRZEDAZ"), false,
                                 KindBoolean, on);
    return NipWithCountryCode(countryCode, nip, mode, on.toBool());
}

bool IsValidBankAccount(const QString& account) {
    QString a = withoutBlanks(account);
    a.remove(u'-');
    if (a.isEmpty()) return false;
    const bool withPrefix = a.startsWith(QStringLiteral("PL"));
    const QChar first = a.at(0);
    // Blanks and dashes are already gone, so this looks at the first real character.
    if ((first < u'0' || first > u'9') && !withPrefix) return true;
    // "2521" stands for the letters P and L moved behind the account.
    const QString rearranged = withPrefix ? a.mid(4) + QStringLiteral("2521") + a.mid(2, 2)
                                          : a.mid(2) + QStringLiteral("2521") + a.left(2);
    const auto r = remainder97(rearranged);
    return r && *r == 1;
}

QString BankAccountCheckDigits(const QString& account) {
    const QString a = withoutBlanks(account);
    const QString body = a.startsWith(QStringLiteral("PL")) ? a.mid(4) : a.mid(2);
    // The two zeros hold the place of the check digits that are still to be found.
    const auto r = remainder97(body + QStringLiteral("252100"));
    if (!r) return {};
    // The remainder is 0 to 96, so the result is 2 to 98 and fits two places; a remainder of 95
    // gives "03". Putting these digits in place of the zeros brings the whole number to remainder
    // 1, which IsValidBankAccount expects.
    return QStringLiteral("%1").arg(98 - *r, 2, 10, QLatin1Char('0'));
}

} // namespace core
