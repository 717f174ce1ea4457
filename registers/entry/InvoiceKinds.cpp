/*
 * Turns stored invoice kind codes into positions in the kind box, chosen texts back into a
 * correction mark, and contractor terms into a due date. The functions keep no state and are tied
 * by item order: KindItemFor answers an index into the list InvoiceKindItems builds, so the two
 * must change together. DueDateRuleParameter names the setting whose value PaymentDueDate takes as
 * its rule.
 */
#include "registers/entry/InvoiceKinds.h"

namespace registers::entry {

QStringList InvoiceKindItems(const QString& registerKind, bool euContractor) {
    const bool sales = registerKind.trimmed() == u"S";
    QStringList items{QStringLiteral("FAKTURA VAT"),
                      QStringLiteral("FAKTURA VAT  -  KOREKTA"),
                      QStringLiteral("FAKTURA VAT-MP "),
                      QStringLiteral("FAKTURA VAT-MP - KOREKTA"),
                      QStringLiteral("FAKTURA VAT - PARAGON"),
                      QStringLiteral("FAKTURA VAT - PARAGON KOREKTA"),
                      QStringLiteral("ZWYKLY RACHUNEK"),
                      QStringLiteral("FAKTURA IMPORTOWA"),
                      QStringLiteral("FAKTURA WEWNETRZNA"),
                      QStringLiteral("FAKTURA VAT RR"),
                      QStringLiteral("FAKTURA VAT RR - KOREKTA"),
                      QStringLiteral("ZWYKLY RACHUNEK-KOREKTA"),
                      QStringLiteral("PARAGON-BILET"),
                      QStringLiteral("FAKTURA UPROSZCZONA")};
    if (sales) {
        items[4] = QStringLiteral("FAKTURA VAT - PARAGON (RO)");
        items[7] = QStringLiteral("FAKTURA EKSPORTOWA");
        items[12] = QStringLiteral("FAKTURA DO PARAGONU");
    }
    // This must follow the sales texts, because both write item 7 and the EU wording has to win.
    if (euContractor) items[7] = sales ? QStringLiteral("Faktura WDT") : QStringLiteral("Faktura WNT");
    return items;
}

int KindItemFor(int fv, int fano) {
    int item = -1;
    switch (fv) {
    case 0:
    case 8:
        item = 6;
        break;
    case 1:
        item = 0;
        break;
    case 2:
        item = 4;
        break;
    case 6:
        item = 9;
        break;
    case 7:
        item = 7;
        break;
    case 9:
        item = 8;
        break;
    case 10:
    case 13:
        item = 12;
        break;
    case 11:
        item = 2;
        break;
    case 14:
        item = 13;
        break;
    default:
        break;
    }
    // For FV 1, 2, 6 and 11 the correction stands one place after its kind: FV 11 gives item 2,
    // and item 3 with FANO set. FV 8 has its own correction item, and an unlisted FV becomes 0
    // instead of -1.
    if (fano == 0) return item;
    if (fv == 8) return 11;
    return item < 0 ? 0 : item + 1;
}

int CorrectionKindOf(const QString& itemText) {
    return itemText.contains(QLatin1String("KOREKTA")) ? 2 : 0;
}

QString DueDateRuleParameter(const QString& registerKind, const QString& kindText) {
    if (registerKind.trimmed() != u"Z") return QStringLiteral("TermZaplSprzedaz");
    return kindText.contains(QLatin1String("VAT RR")) ? QStringLiteral("TermZaplZakupRR")
                                                      : QStringLiteral("TermZaplZakup");
}

QDate PaymentDueDate(const DueDateInput& in) {
    const QString code = in.contractorCode.trimmed();
    if (code.isEmpty() || code == u"0") return in.invoiceDate;
    // With rule 0, an invoice of 10 March and a term of 14 days fall due on 24 March. An unlisted
    // purchase rule gives the current date without the term, while in other registers every rule
    // but 1 counts from the invoice date.
    if (in.registerKind.trimmed() == u"Z") {
        switch (in.rule) {
        case 0:
            return in.invoiceDate.addDays(in.termDays);
        case 1:
            return in.receiptDate.addDays(in.termDays);
        case 2:
            return in.purchaseDate.addDays(in.termDays);
        default:
            return in.current;
        }
    }
    return (in.rule == 1 ? in.receiptDate : in.invoiceDate).addDays(in.termDays);
}

} // namespace registers::entry
