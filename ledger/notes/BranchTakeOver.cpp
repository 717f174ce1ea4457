// The read command's take-over of a branch file, by the kind of its entry.
#include "ledger/notes/BranchTakeOver.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"
#include "core/params/Param.h"

namespace ledger::notes {

bool TakeOverBranchFile(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry,
                        const QString& fileName) {
    // The stored name is resolved to a local file before the kind is looked at, so a missing file
    // is reported for an unknown kind too.
    const std::optional<QString> path = ExistingNoteFile(fileName);
    if (!path) {
        core::interaction().message(QStringLiteral("Nie ma pliku ") + fileName);
        return false;
    }
    switch (entry.ROBR) {
    case kBranchCash:
        return TakeOverCash(dm, zapis, entry, *path);
    case kBranchCustomers:
        return TakeOverCustomers(dm, zapis, *path);
    case kBranchPurchases:
        return TakeOverPurchases(dm, zapis, entry, *path);
    case kBranchSales:
        return TakeOverSales(dm, zapis, entry, *path);
    default:
        // An unlisted ROBR answers false without any message.
        return false;
    }
}

int DosCodePage() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("LITERY_DOS"), QStringLiteral("SPRZEDAZ"), 0,
                                       core::KindInteger, v);
    // A variant left unset converts to 0 and so also selects page 4.
    return v.toInt() == 0 ? 4 : 3;
}

QString DosToWindows(const QByteArray& text, int codePage) {
    // The bytes are first brought to page 2, Windows-1250, because that is the encoding
    // decodeWin1250 expects.
    return core::decodeWin1250(core::ConvertCodePage(text, codePage, 2));
}

} // namespace ledger::notes
