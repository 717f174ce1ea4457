/*
 * Turns the numeric kind, variant and EU status of a document into Polish captions, a plural title
 * and a singular name. Both lookups go through kindNames, which takes a base pair and then applies
 * overrides in a fixed order, so a later step wins over an earlier one. Settings, the active
 * register and the active period also take part, so the same numbers can give different texts.
 */
#include "core/texts/DocumentKindNames.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

namespace core {

namespace {

QString internalDocumentName() {
    const QString def = QStringLiteral("DOWÓD DOSTAWY");
    QVariant v = def;
    ParamStore().ReadGlobalValue(QStringLiteral("NazwaFakturyOW"), QStringLiteral("SPRZEDAZ"), def,
                                 KindString, v);
    return v.toString();
}

// The document name the active register gives its bills, when it gives one.
QString registerDocumentName() {
    // With no database module there is no register to ask; the empty answer makes kindNames keep
    // the base name.
    if (!hasDmBazaFB()) return {};
    QHash<QString, fb::Value> row;
    if (!dmBazaFB().QueryRow(QStringLiteral("Select NAZWADok from REJESTRY WHERE REJ=:REJ"),
                             {{QStringLiteral("REJ"), g().ActiveRegister.trimmed().toInt()}}, row))
        return {};
    // The key is in capitals although the query writes NAZWADok, because Firebird folds unquoted
    // column names to upper case and the hash lookup is case-sensitive.
    return row.value(QStringLiteral("NAZWADOK")).toString();
}

struct Names {
    QString title, name;
};

// Gives the pair before any override. An unlisted kind yields two empty texts, and kinds 10 and 99
// have a title but no name.
Names baseNames(int kind, int variant) {
    const QString zwrot = variant == 1 ? QStringLiteral(" ZWROT") : QString();
    switch (kind) {
    case 1:
        return {QStringLiteral("FAKTURY VAT"), QStringLiteral("FAKTURA VAT")};
    case 2:
        return {QStringLiteral("FAKTURY VAT - FISKALNE"), QStringLiteral("FAKTURA VAT")};
    case 3:
        return {QStringLiteral("PARAGONY") + zwrot, QStringLiteral("PARAGON") + zwrot};
    case 6:
        return {QStringLiteral("FAKTURY VAT RR"), QStringLiteral("FAKTURA VAT RR")};
    case 7:
        return {g().RegisterKind == QStringLiteral("S") ? QStringLiteral("FAKTURY-EXPORT")
                                                        : QStringLiteral("FAKTURY Z IMPORTU"),
                QStringLiteral("FAKTURA Z IMPORTU")};
    case 8:
        return {QStringLiteral("RACHUNKI "), QStringLiteral("RACHUNEK ")};
    case 9:
        // The configured text only picks between two fixed titles. The default "DOWÓD DOSTAWY"
        // lacks "FAKTU", so it leads to "RACHUNKI WEWNĘTRZNE".
        return {internalDocumentName().contains(QStringLiteral("FAKTU"))
                    ? QStringLiteral("FAKTURY WEWNĘTRZNE")
                    : QStringLiteral("RACHUNKI WEWNĘTRZNE"),
                QStringLiteral("RACHUNEK WEWNĘTRZNY")};
    case 10:
        return {QStringLiteral("FAKTURY VAT - DO PARAGONU FISKALNEGO"), QString()};
    case 11:
        return {QStringLiteral("FAKTURY VAT-MP"), QStringLiteral("FAKTURA VAT-MP")};
    case 13:
        return {QStringLiteral("PARAGON-BILET"), QStringLiteral("PARAGON-BILET")};
    case 14:
        return {QStringLiteral("FAKTURA UPROSZCZONA"), QStringLiteral("FAKTURA UPROSZCZONA")};
    case 99:
        return {internalDocumentName(), QString()};
    case 111:
        return {QStringLiteral("DOKUMENTY PZ"), QStringLiteral("DOKUMENT PZ")};
    default:
        return {};
    }
}

Names kindNames(int kind, int variant, int euStatus) {
    Names n = baseNames(kind, variant);
    if (kind == 8 && UsesRegisterDocumentNames()) {
        const QString own = registerDocumentName();
        // A register stores one text, so it serves as both title and name; a blank one is ignored.
        if (!own.trimmed().isEmpty()) n = {own, own};
    }
    // Replaces the pair whatever the kind was, including a register's own name.
    if (euStatus == 1) {
        if (ActivePeriod().left(4).toInt() < 2014)
            n = {QStringLiteral("FAKTURY WEWNĘTRZNE (UE)"), QStringLiteral("FAKTURA WEWNĘTRZNA (UE)")};
        else
            n = {QStringLiteral("DOKUMENTY WEWNĘTRZNE (UE)"), QStringLiteral("DOKUMENT WEWNĘTRZNY (UE)")};
        // Only the group title changes here; the name keeps the text chosen by year.
        if (UsesWdtWntTitles()) {
            if (g().RegisterKind == QStringLiteral("S"))
                n.title = QStringLiteral("FAKTURY WDT");
            else if (g().RegisterKind == QStringLiteral("Z"))
                n.title = QStringLiteral("FAKTURY WNT");
        }
    }
    // Suffixes come after the replacements above, otherwise those would wipe them out. Kind 3 with
    // variant 1 gives the title "PARAGONY ZWROT-KOREKTA " and the name "PARAGON ZWROT".
    if (variant == 1 || variant == 2) n.title += QStringLiteral("-KOREKTA ");
    if (variant == 2) n.name += QStringLiteral(" - KOREKTA ");
    // Warehouse issues come last because they discard everything built so far.
    if (variant == 90) n = {QStringLiteral("DOKUMENTY WZ"), QStringLiteral("DOKUMENT WZ")};
    if (variant == 92) n = {QStringLiteral("DOKUMENTY WZ-KOREKTA"), QStringLiteral("DOKUMENT WZ-KOREKTA")};
    return n;
}

} // namespace

QString DocumentKindGroupTitle(int kind, int variant, int euStatus) {
    return kindNames(kind, variant, euStatus).title;
}

// The document's text outranks its numbers, and "RO" is tested before "FP". Both are
// case-sensitive matches anywhere in the text.
QString DocumentKindName(int kind, int variant, int euStatus, const QString& documentText) {
    if (documentText.contains(QStringLiteral("RO"))) return QStringLiteral("FAKTURA VAT - PARAGON (RO)");
    if (documentText.contains(QStringLiteral("FP"))) return QStringLiteral("FAKTURA DO PARAGONU");
    return kindNames(kind, variant, euStatus).name;
}

QString DefaultInvoiceKindText() {
    return {};
}

} // namespace core
