/*
 * Turns the choices of the transfer entry window into stored values and checks them, keeping no
 * state between calls. The type texts drive much of it: the lists supply them, and the type
 * number, the ZUS and tax tests and the save rule read them back by their wording, so rewording an
 * entry can change behaviour. The other functions compose the tax title, vet and prefix accounts,
 * and turn a white-list answer into a display line or a count.
 */
#include "transfers/data/TransferEntry.h"

#include "taxid/NipService.h"

namespace transfers {

QStringList InitialTransferTypes() {
    return {QStringLiteral("110 Polecenie przelewu"), QStringLiteral("110 Płatność ZUS"),
            QStringLiteral("210 Wpłata gotówkowa"), QStringLiteral("300 Przelew - PODATEK"),
            QStringLiteral("310 WPŁATA - PODATEK")};
}

QStringList TransferTypes(const QString& exportCode) {
    if (exportCode == u"1")
        return {QStringLiteral("110 Polecenie przelewu"), QStringLiteral("110 Płatność ZUS"),
                QStringLiteral("110 Przelew-PODATEK")};
    return {QStringLiteral("110 Polecenie przelewu"), QStringLiteral("210 Polecenie zapłaty"),
            QStringLiteral("300 Przelew-PODATEK"), QStringLiteral("310 Wpłata-PODATEK")};
}

// "110 Polecenie przelewu" and "110 Płatność ZUS" both give 110, so the number alone cannot tell a
// ZUS transfer; that takes the text.
int TransferTypeNumber(const QString& typeText) {
    bool ok = false;
    const int n = typeText.left(3).toInt(&ok);
    return ok ? n : 110;
}

bool IsZusType(const QString& typeText) {
    return typeText.contains(QStringLiteral("ZUS"));
}

bool IsTaxType(const QString& typeText) {
    return typeText.contains(QStringLiteral("PODATEK"));
}

bool SaveAllowed(const QString& typeText, bool payeeChosen, bool ownBankChosen) {
    return IsZusType(typeText) || (payeeChosen && ownBankChosen);
}

int TitleLineLength(const QString& exportCode) {
    return exportCode == u"6" ? 40 : 35;
}

QStringList ZusPaymentKinds() {
    return {QStringLiteral("D  Opłata dodatkowa"),     QStringLiteral("E  Egzekucja"),
            QStringLiteral("K  Przypisy pokontrolne"), QStringLiteral("M  Składka dłuższa"),
            QStringLiteral("S   Składka za 1 mc"),     QStringLiteral("T   Odroczenie terminu"),
            QStringLiteral("U   Układ ratalny")};
}

QStringList PaymentTitles() {
    return {QStringLiteral("0"),
            QStringLiteral("01  Rachunek za telefon"),
            QStringLiteral("02  Abonament RTV"),
            QStringLiteral("03  Czynsz"),
            QStringLiteral("04  Energia elektryczna"),
            QStringLiteral("05  Gaz"),
            QStringLiteral("06  Woda"),
            QStringLiteral("07  Rata ubezpieczeń")};
}

QStringList TaxPeriodTypes() {
    return {QStringLiteral("M - miesiąc"), QStringLiteral("P - Półrocze"), QStringLiteral("R - rok"),
            QStringLiteral("K- kwartał"), QStringLiteral("D - dekada")};
}

// One character is enough despite the uneven separators in the list: "K- kwartał" gives "K" just
// as "R - rok" gives "R".
QString TaxPeriodValue(const QString& entry) {
    return entry.left(1);
}

// NIP "123-456-78-90", year "24", "M - miesiąc", number "03", symbol "VAT-7" and no description
// give "/TI/N1234567890/OKR/24M03/SFP/VAT-7/TXT/VAT-7". The length is not limited here.
QString TaxTitle(const TaxFields& f) {
    QString nip = f.firmNip;
    nip.remove(u'-');
    const QString description = f.description.isEmpty() ? f.symbol : f.description;
    return QStringLiteral("/TI/N") + nip + QStringLiteral("/OKR/") + f.year + TaxPeriodValue(f.periodType) +
           f.periodNumber + QStringLiteral("/SFP/") + f.symbol + QStringLiteral("/TXT/") + description;
}

bool AccountCharactersAllowed(const QString& account) {
    // An empty account passes, as the loop finds nothing to refuse. The ranges cover ASCII only,
    // so a letter such as "Ł" is refused.
    for (QChar c : account) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
                             (u >= u'a' && u <= u'z') || u == u' ' || u == u'-';
        if (!allowed) return false;
    }
    return true;
}

QString AccountCharactersRefusal() {
    return QStringLiteral("Numer rachunku może zawierać tylko litery, cyfry, spacje i znak -");
}

QString TaxAccount(const QString& account) {
    return account.contains(QStringLiteral("PL")) ? account : QStringLiteral("PL") + account;
}

SpecialPayee ZusPayee() {
    return {QStringLiteral("ZUS"), QStringLiteral("Zakład ubezpieczeń Społecznych")};
}

SpecialPayee TaxPayee() {
    return {QStringLiteral("PODATEK"), QStringLiteral("Urząd Skarbowy")};
}

WhiteListLine AccountCheckLine(const QString& account, const QString& answer) {
    WhiteListLine line;
    if (!AccountIsChecked(account)) return line;
    line.checked = true;
    const qsizetype at = answer.indexOf(QStringLiteral("STATUSVAT"));
    const QString status = at >= 0 ? answer.mid(at, 18) : answer.left(18);
    // The account must stand in the answer exactly as passed in, blanks included, and "Brak konta"
    // overrules a match. The text shortens the account: 12345678901234567890123456 shows as
    // "123456...3456".
    if (answer.contains(account) && !answer.contains(QStringLiteral("Brak konta"))) {
        line.ok = true;
        line.text = QStringLiteral("Konto ") + account.left(6) + QStringLiteral("...") + account.right(4) +
                    QStringLiteral(" O.K. ") + status;
    } else {
        // An answer with "NAZWA:" did describe a payee, so the line says the account is missing
        // there; any other answer is shown whole.
        line.text = answer.contains(QStringLiteral("NAZWA:"))
                        ? status + QStringLiteral(" Brak konta ") + account
                        : answer;
    }
    return line;
}

int WhiteListAccountCount(const QString& answer) {
    const QStringList lines = taxid::AnswerLines(answer);
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(QStringLiteral("KONTA:"))) last = i;
    // Five lines with the last "KONTA:" at index 2 give 5 - 2 - 1 = 2. A result of 0 means the
    // heading was there with nothing after it, unlike -2.
    return last < 0 ? -2 : static_cast<int>(lines.size() - last - 1);
}

} // namespace transfers
