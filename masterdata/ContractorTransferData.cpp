/*
 * Prepares the data a bank transfer needs for one contractor: it fills null columns, then adds the
 * contractor's row to the payee book if it has none. PrepareTransferData drives both steps, taking
 * its statements from TransferDataFixups and the address texts from the two small formatters. Each
 * step commits by itself, so a failure in one does not undo another.
 */
#include "masterdata/ContractorTransferData.h"

#include "base/interaction/Interaction.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"

namespace masterdata {

// The statements cover whole tables, not one contractor. They touch only nulls, so running them
// again changes nothing. The single arg fills both %1 places with the same column name.
QStringList TransferDataFixups() {
    QStringList out;
    for (const char* column : {"nazwa2", "miejsce", "k_poczty", "nr_domu", "ulica"})
        out << QStringLiteral("update kartod set %1='' where %1 is null").arg(QLatin1String(column));
    out << QStringLiteral("update benef_kd set priorytet=0 where priorytet is null");
    return out;
}

QString PayeeAddress(const QString& postCode, const QString& town) {
    return postCode + u' ' + town;
}

// "Polna", "5" and "3" give "Polna 5 m 3"; a blank flat gives "Polna 5".
QString PayeeStreet(const QString& street, const QString& house, const QString& flat) {
    QString s = street + u' ' + house;
    if (!flat.trimmed().isEmpty()) s += QStringLiteral(" m ") + flat;
    return s;
}

bool PrepareTransferData(fb::Database& db, int code) {
    // The fix-ups only fill gaps: one that fails (a row locked by another
    // workstation) is reported and the payee book is still opened.
    for (const QString& sql : TransferDataFixups()) {
        const fb::Outcome r =
            fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) { fb::execute(db, tr, sql); });
        if (!r) core::interaction().message(r.error);
    }
    const fb::Outcome r = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        const fb::Params kod{{QStringLiteral("KOD"), code}};
        // A row already in the payee book is left as it is, even if the card has changed since.
        if (fb::exists(db, tr, QStringLiteral("select KOD from BENEF where KOD=:KOD"), kod)) return;
        const auto card = fb::readRow(
            db, tr,
            QStringLiteral("select NAZWA, NIP, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU "
                           "from KARTOD where KOD=:KOD"),
            kod);
        // Without a card nothing is inserted, yet the transaction succeeds and the method returns
        // true.
        if (!card) return;
        // Positions follow the select list above, so a column added there in the middle shifts the
        // ones below.
        const auto& c = *card;
        // Cut to the payee book's columns: a long address is taken as far as it fits
        // instead of refusing the whole row.
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO BENEF (KOD,NAZWA,NIP,NAZWA_CD,ADRES,ADRES_CD) "
                           "VALUES (:KOD,:NAZWA,:NIP,:NAZWA_CD,:ADRES,:ADRES_CD)"),
            {{QStringLiteral("KOD"), code},
             {QStringLiteral("NAZWA"), fb::trimmedText(c.at(0)).left(50)},
             {QStringLiteral("NIP"), fb::trimmedText(c.at(1)).left(15)},
             {QStringLiteral("NAZWA_CD"), fb::trimmedText(c.at(2)).left(50)},
             {QStringLiteral("ADRES"),
              PayeeAddress(fb::trimmedText(c.at(3)), fb::trimmedText(c.at(4))).left(40)},
             {QStringLiteral("ADRES_CD"),
              PayeeStreet(fb::trimmedText(c.at(5)), fb::trimmedText(c.at(6)), fb::trimmedText(c.at(7)))
                  .left(40)}});
    });
    // Only this step decides the result; failed fix-ups have been reported but do not make it
    // false.
    if (!r) core::interaction().message(r.error);
    return r.ok;
}

} // namespace masterdata
