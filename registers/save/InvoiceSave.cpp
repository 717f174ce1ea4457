// The save of invoice entry: the checks and questions before the write, the
// one save of the writer and the messages after it.
#include "registers/save/InvoiceSave.h"

#include "core/lookups/RegisterType.h"
#include "registers/entry/DocumentLinks.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/entry/InvoiceEntry.h"

#include <QRegularExpression>
#include <cstdlib>

namespace registers::save {

// Turns the text of the chosen kind into the codes fv and fano. The tests run from first to last
// and a later match overrides an earlier one, so their order matters; a text that matches none
// gets fv 1.
KindCodes KindCodesOf(const QString& kindText) {
    KindCodes c;
    const QString upper = kindText.toUpper();
    // Returns at once: the plain PARAGON test below would also match this text and give 2. The
    // KOREKTA test isn't reached either, so fano keeps its default.
    if (kindText.contains(QLatin1String("PARAGON-BILET"))) {
        c.fv = 13;
        return c;
    }
    int fv = 1;
    if (kindText.contains(QLatin1String("PARAGON"))) fv = 2;
    if (kindText.contains(QLatin1String("RACHUNEK"))) fv = 8;
    // IMPORT and EKSPORT are found in any letter case; the other words must be in capitals.
    if (upper.contains(QLatin1String("IMPORT")) || kindText.contains(QLatin1String("WNT")) ||
        upper.contains(QLatin1String("EKSPORT")) || kindText.contains(QLatin1String("WDT")))
        fv = 7;
    if (kindText.contains(QLatin1String("WEWN"))) fv = 9;
    if (kindText.contains(QLatin1String("VAT-MP"))) fv = 11;
    if (kindText.contains(QLatin1String("VAT RR"))) fv = 6;
    if (kindText.contains(QLatin1String("FAKTURA UPROSZCZONA"))) fv = 14;
    // Has to come after the PARAGON test: "FAKTURA DO PARAGONU" contains that word as well, so fv
    // is first 2 and becomes 10 here.
    if (kindText.contains(QLatin1String("FAKTURA DO PARAGONU"))) fv = 10;
    c.fv = fv;
    // Independent of fv, so a text with both RACHUNEK and KOREKTA gives fv 8 and fano 2.
    if (kindText.contains(QLatin1String("KOREKTA"))) c.fano = 2;
    return c;
}

// Compares the years alone. With an active month in 2024 the years 2009 to 2039 pass and 2040
// doesn't, whatever the day.
bool DatePlausible(const QDate& date, const QDate& activeFirstDay) {
    return std::abs(date.year() - activeFirstDay.year()) <= 15;
}

// Cuts at the first bracket: the text before it is the status and at most 20 characters after it
// are the request id. Without a bracket the whole text is the status and the id stays empty.
VatStatusParts SplitVatStatus(const QString& text) {
    const int open = text.indexOf(u'(');
    if (open < 0) return {text, {}};
    return {text.left(open), text.mid(open + 1, 20)};
}

// Copies the decree rows out of the dataset by walking it from first to last. A closed dataset
// gives an empty list.
std::vector<SaveRow> RowsOf(data::DataSet& ds) {
    std::vector<SaveRow> out;
    if (!ds.active()) return out;
    // A column the dataset lacks reads as an empty text here and as 0 in the helper below, so
    // datasets with fewer columns can be used.
    const auto text = [&](const char* name) {
        const int i = ds.fieldIndex(QLatin1String(name));
        return i < 0 ? QString() : ds.value(i).toString();
    };
    const auto number = [&](const char* name) {
        const int i = ds.fieldIndex(QLatin1String(name));
        return i < 0 ? qint64(0) : ds.value(i).toInt();
    };
    for (ds.first(); !ds.eof(); ds.next()) {
        SaveRow r;
        r.kolRej = static_cast<int>(number("KOL_REJ"));
        r.opis = text("OPIS");
        r.poleRej = text("POLE_REJ");
        r.kontoWn = text("KONTO_WN");
        r.kontoMa = text("KONTO_MA");
        r.tresc = text("TRESC");
        r.roKo = text("RO_KO");
        r.roKo1 = text("RO_KO1");
        r.roKo2 = static_cast<int>(number("RO_KO2"));
        r.rekWn = number("REK_WN");
        r.rekMa = number("REK_MA");
        r.kwota = core::Money::fromDecimal(ds.value(QStringLiteral("KWOTA")).toDecimal());
        out.push_back(r);
    }
    // The walk has moved the dataset's current row to the end; it is left on the first row, not on
    // the one that was current before.
    ds.first();
    return out;
}

void OpenOwnBanks(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    ds.close();
    ds.setDatabase(&db, &tr);
    // The test for null is needed because a comparison of null with 1 is never true in SQL: banks
    // without a mark would drop out of the list.
    ds.setSql(QStringLiteral("Select Nr,Nazwa,Konto from NASZBANK where nieaktywny is null or nieaktywny<>1 "
                             "order by nr"));
    ds.open();
}

void OpenOwnBanks(data::OwnedList& list) {
    list.openOrThrow(
        [](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) { OpenOwnBanks(ds, db, tr); });
}

InvoiceSave::InvoiceSave(core::TdmBazaFB& dm, core::TdmZapis& zapis, entry::InvoiceEntry& entry)
    : dm_(dm), zapis_(zapis), entry_(entry) {}

// The dialog set on this object wins, else the program-wide one is used.
core::Interaction& InvoiceSave::say() const {
    return ui ? *ui : core::interaction();
}

void InvoiceSave::step(const QString& text) const {
    if (showStep) showStep(text);
}

QString InvoiceSave::headerText(const QString& name) const {
    return entry_.header.text(name);
}

QDate InvoiceSave::headerDate(const QString& name) const {
    return entry_.header.value(name).toDate();
}

bool InvoiceSave::correcting() const {
    return entry_.mode == entry::InvoiceEntry::Correcting;
}

bool InvoiceSave::sales() const {
    return entry_.RegisterKindCopy.trimmed() == u"S";
}

// Looks up the SZ of the payment form. A blank code or an unknown form gives -1, which
// offerTransfer never takes for a transfer.
int InvoiceSave::paymentKind() const {
    const QString code = headerText(QStringLiteral("JAKPLACI")).trimmed();
    if (code.isEmpty()) return -1;
    const auto row = fb::readRow(zapis_.database(), QStringLiteral("SELECT SZ FROM FZAPL WHERE JAKPLACI=:J"),
                                 {{QStringLiteral("J"), code.toInt()}});
    return row ? static_cast<int>((*row)[0].toInt()) : -1;
}

// Cleared first, so that nothing of the contractor of an earlier save remains. Code 0 (a one-off
// contractor) or a missing row leaves found false, and the checks in Save that need contractor
// data are then passed over.
void InvoiceSave::readContractor() {
    contractor_ = {};
    const int code = entry_.InvoiceContractorCode;
    if (code <= 0) return;
    const auto row =
        fb::readRow(zapis_.database(),
                    QStringLiteral("SELECT STATUS_UE, NIEAKTYWNY, TRASA, PLATNIK, SYM_WAL, NAZWA, TO_SKLEP "
                                   "FROM KARTOD WHERE KOD=:KOD"),
                    {{QStringLiteral("KOD"), code}});
    if (!row) return;
    const auto& r = *row;
    contractor_.found = true;
    contractor_.statusUe = static_cast<int>(r[0].toInt());
    contractor_.inactive = static_cast<int>(r[1].toInt());
    contractor_.trasa = static_cast<int>(r[2].toInt());
    contractor_.platnik = static_cast<int>(r[3].toInt());
    contractor_.symWal = r[4].toString().trimmed();
    contractor_.nazwa = r[5].toString().trimmed();
    contractor_.toSklep = static_cast<int>(r[6].toInt());
}

// Answers whether the save may go on. An empty or invalid date passes. A date too far off stops
// with a message, unless FaBezKontroliDaty turns the stop into a question.
bool InvoiceSave::CheckDateYear(const QDate& date) {
    if (!date.isValid()) return true;
    if (DatePlausible(date, core::PeriodFirstDate(core::g().ActiveMonth))) return true;
    const QString text = QStringLiteral("Prawdopodobnie źle wprowadzona data:") + core::FormatDateDMY(date);
    if (core::ParamStore().ReadBool(QStringLiteral("FaBezKontroliDaty"), false, core::ScopeGlobal)) {
        // Yes: the operator changes the date; No lets it pass.
        return !say().confirm(text + QStringLiteral("\nCzy chcesz zmienić datę ?"));
    }
    say().message(text);
    return false;
}

// Looks for settlements with the same number, contractor and side. A match in date and kind stops
// the entry; otherwise the operator sees the list and decides. Save calls it for new entries with
// a contractor code.
bool InvoiceSave::CheckDuplicateInvoice() {
    codes_ = KindCodesOf(kindText); // the window checks before any save
    const QString number = headerText(QStringLiteral("NUMFAK"));
    const QDate date = headerDate(QStringLiteral("DATA_FAKTURY"));
    QStringList lines;
    bool sameDate = false, sameKind = false;
    fb::inOwnTransaction(zapis_.database(), [&](fb::Transaction& tr) {
        fb::Query q(zapis_.database(), tr);
        // Only the index on the number and contractor may serve: "+0" keeps
        // the server from walking an index on the side (ROBR) or the date,
        // which holds every settlement of the company.
        q.setSql(QStringLiteral("select KOD,REJ,Klucz,NUMFAK,Data_Faktury,Wartosc,Fano from ZAPLATY Where "
                                "NUMFAK=:PNUMFAK and KOD=:PKOD and ROBR+0=:PROBR ORDER BY DATA_FAKTURY+0"));
        q.setParam(QStringLiteral("PNUMFAK"), number);
        q.setParam(QStringLiteral("PKOD"), entry_.InvoiceContractorCode);
        q.setParam(QStringLiteral("PROBR"), robr());
        for (q.open(); !q.eof(); q.next()) {
            const core::Money value = q.field(QStringLiteral("WARTOSC")).toMoney();
            const QDate stored = q.field(QStringLiteral("DATA_FAKTURY")).toDate();
            // Rows with the amount 0 are passed over, so a settlement that was emptied doesn't
            // block its number. A match from another year doesn't count either, as numbers may
            // start again each year.
            if (value.isZero() || stored.year() != date.year()) continue;
            if (stored == date) sameDate = true;
            if (q.field(QStringLiteral("FANO")).toInt() == codes_.fano) sameKind = true;
            lines << q.field(QStringLiteral("NUMFAK")).toString().trimmed() + QStringLiteral("    REJ:") +
                         q.field(QStringLiteral("REJ")).toString() + QStringLiteral("    Data:") +
                         core::FormatDateDMY(stored) + QStringLiteral("    Wartość:") + value.toString();
        }
    });
    if (lines.isEmpty()) return true;
    const QString head = QStringLiteral("Już była wystawiona taka faktura!! \n") + lines.join(u'\n') + u'\n';
    if (sameDate && sameKind) {
        say().message(head + QStringLiteral("Faktura nie może być zaksięgowana !"));
        return false;
    }
    return say().confirm(head + QStringLiteral("Czy chcesz jednak zapamiętać fakturę ?"));
}

// Answers whether to go on with the save, not whether a deduction was picked. The choice is kept
// in the advance fields; with nothing to offer the operator isn't asked at all.
bool InvoiceSave::PairAdvance() {
    fb::Database& db = zapis_.database();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    // Declared after the transaction, so it is destroyed first and never outlives the transaction
    // it reads in.
    data::DataSet list;
    list.setDatabase(&db, &tr);
    list.setSql(QStringLiteral("Select * from P_Dane6Potracenia(:KOD,1) ORDER BY DATA_ZAPL"));
    list.setParam(QStringLiteral("KOD"), entry_.InvoiceContractorCode);
    list.open();
    if (list.isEmpty()) return true;
    for (const char* hidden : {"KLUCZ", "NR_PACZKI2"})
        if (data::Field* f = list.findField(QLatin1String(hidden))) f->visible = false;
    const QString number = headerText(QStringLiteral("NUMFAK")).trimmed();
    // Puts the list on the deduction whose note number equals the invoice number, in any letter
    // case, as the proposed choice. When none matches, the walk ends past the last row and the
    // list goes back to the first.
    for (list.first(); !list.eof(); list.next())
        if (list.value(QStringLiteral("NR_NOTY")).toString().trimmed().compare(number, Qt::CaseInsensitive) ==
            0)
            break;
    if (list.eof()) list.first();
    const QString caption = QStringLiteral("Czy chcesz do tej faktury dobrać potrącenie?");
    if (dialogs.pickRecord && dialogs.pickRecord(list, caption)) {
        advanceKey_ = list.value(QStringLiteral("KLUCZ")).toInt();
        advancePackage2_ = list.value(QStringLiteral("NR_PACZKI2")).toInt();
        // The financial year is asked for with month and year run together: a payment of 15 March
        // 2024 gives "032024".
        const QDate paid = list.value(QStringLiteral("DATA_ZAPL")).toDate();
        advanceYear_ = core::FinancialYearOf(paid.toString(QStringLiteral("MMyyyy")));
    }
    return say().confirm(QStringLiteral("Zapamiętać fakturę ?"), caption);
}

// Works like PairAdvance, with the same kind of answer. The choice is only remembered here; the
// order is marked inside the save. That mark, WSK=1, takes the order off this list, which shows
// WSK=0.
bool InvoiceSave::ChooseCostOrder() {
    fb::Database& db = zapis_.database();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet list;
    list.setDatabase(&db, &tr);
    list.setSql(QStringLiteral("Select KOD,DATA,NR_ZAMOW,TERMIN_DOSTAWY,WARTOSC,NR_PACZKI From ZZAMZAK WHERE "
                               "KOD=:KOD AND TYP=5 AND WSK=0 ORDER BY DATA"));
    list.setParam(QStringLiteral("KOD"), entry_.InvoiceContractorCode);
    list.open();
    if (list.isEmpty()) return true;
    if (data::Field* f = list.findField(QStringLiteral("NR_PACZKI"))) f->visible = false;
    const QString caption = QStringLiteral("Czy chcesz fakturę powiązać z zamówieniem kosztowym ?");
    if (dialogs.pickRecord && dialogs.pickRecord(list, caption))
        costOrder_ = static_cast<int>(list.value(QStringLiteral("NR_PACZKI")).toInt());
    return say().confirm(QStringLiteral("Zapamiętać fakturę ?"), caption);
}

// Runs in three parts. First come the checks and questions, where a stop returns the untouched
// result and nothing of the invoice is written. Then one transaction writes the document. After
// the commit the entry and the globals get the new numbers, and payments, printouts and a transfer
// are offered. A failure or refusal in the last part no longer undoes the invoice, so nothing the
// document depends on may be moved there.
SaveResult InvoiceSave::Save() {
    SaveResult result;
    core::Globals& g = core::g();
    core::Interaction& ui = say();
    entry::InvoiceEntry& e = entry_;
    if (g.ActiveRegister.trimmed() == u"-1") {
        ui.message(QStringLiteral("Rejestr -1"));
        return result;
    }
    const QString code = headerText(QStringLiteral("KOD")).trimmed();
    if (code.isEmpty()) {
        ui.message(QStringLiteral("Nie wprowadzono kontrahenta"));
        return result;
    }
    if (headerText(QStringLiteral("NUMFAK")).trimmed().isEmpty()) {
        ui.message(QStringLiteral("Nie wprowadzono numeru faktury"));
        return result;
    }
    // The check stops at the first refused date, so one date is complained of at a time.
    for (const QDate& d :
         {headerDate(QStringLiteral("DATA_FAKTURY")), headerDate(QStringLiteral("DATA_WPLYWU")),
          e.purchaseDate, headerDate(QStringLiteral("TERM_ZAPL"))})
        if (!CheckDateYear(d)) return result;
    const QString period = core::ActivePeriod();
    const QString vm = vatMonth.trimmed();
    // A month typed only in part would file the copy under no month at all.
    static const QRegularExpression wholeMonth(QStringLiteral("^\\d{4}\\.(0[1-9]|1[0-2])$"));
    if (!vm.isEmpty() && !wholeMonth.match(vm).hasMatch()) {
        ui.message(QStringLiteral("Błędny miesiąc rejestru VAT: ") + vm);
        return result;
    }
    // The VAT month is turned round to compare financial years: "2024.03" becomes "032024", the
    // form ActiveMonth has. A different month within the same financial year passes without a
    // question.
    if (!vm.isEmpty() && vm != period) {
        const QString monthText = vm.mid(5, 2) + vm.left(4);
        if (core::FinancialYearOf(monthText) != core::FinancialYearOf(g.ActiveMonth) &&
            !ui.confirm(
                QStringLiteral("Miesiąc rejestru VAT jest z innego roku obrachunkowego niż dekrety na "
                               "kontach"),
                QStringLiteral("Czy chcesz dalej zapisać fakturę ?")))
            return result;
    }
    // Set before readContractor and the checks after it, which take the code from the entry and
    // not from the header text.
    e.InvoiceContractorCode = code.toInt();
    readContractor();
    if (contractor_.found && contractor_.statusUe == 1 && kindItem != 7 &&
        !ui.confirm(QStringLiteral("Powinna być wybrana FAKTURA IMPORTOWA "),
                    QStringLiteral("Czy chcesz dalej zapisać fakturę ?")))
        return result;
    const bool isNew = e.mode == entry::InvoiceEntry::NewInvoice;
    // Applies to new entries, so an invoice of a contractor who became inactive later can still be
    // corrected.
    if (isNew && contractor_.found && contractor_.inactive == 1) {
        ui.message(QStringLiteral("Ten kontrahent jest nieaktywny !\nNie można wprowadzać faktury  "));
        return result;
    }
    codes_ = KindCodesOf(kindText);
    // Code 0 is left out, since one-off contractors share it and their numbers would be compared
    // with each other.
    if (isNew && e.InvoiceContractorCode > 0 &&
        !(core::UsesShopContractorFlag() && sales() && contractor_.toSklep == 1) && !CheckDuplicateInvoice())
        return result;
    step(QStringLiteral("1.Sprawdzenie numeru"));
    // The object may save more than once: a deduction or cost order picked in an earlier attempt
    // must not be tied to this invoice.
    advanceKey_ = advancePackage2_ = 0;
    advanceYear_.clear();
    costOrder_ = 0;
    if (isNew && e.InvoiceContractorCode > 0 && core::PairsInvoicesWithAdvances() && !PairAdvance())
        return result;
    if (isNew && e.InvoiceContractorCode > 0 && core::LinksInvoicesToCostOrders() && !ChooseCostOrder())
        return result;
    if (checkAccounts && !checkAccounts()) return result;
    e.InvoiceKindCode = codes_.fv;
    e.InvoiceCorrectionKind = codes_.fano;
    if (checkBalance && !checkBalance()) {
        ui.message(QString(), QStringLiteral("Faktura nie została zapamiętana"), core::MsgIcon::Warning);
        return result;
    }

    // New entry: the register is guarded against another workstation
    // numbering it; the position itself comes under the register's row lock.
    core::SaveOptions options;
    options.semaphore = isNew ? core::RecordSemaphore::Register : core::RecordSemaphore::None;
    options.registerNo = g.ActiveRegister.trimmed().toInt();
    options.dm = &dm_;
    core::Save save(zapis_, options);

    // The package of a new entry is a key from the generator, drawn in the
    // save's transaction (no commit of its own) and kept by a repeated
    // attempt; the VAT status log names it.
    const bool drawsPackage = !correcting();
    // A correction keeps the package of the loaded document. Otherwise 0 stands for "not drawn
    // yet" and is tested inside the save.
    package_ = drawsPackage ? 0 : e.LoadedPackage;
    // A correction already knows its package, so its status entry is written here, outside the
    // save's body, which may run more than once.
    if (!drawsPackage) writeVatStatusLog();
    g.PaidAtEntryAmount = core::Money();
    const int reg = g.ActiveRegister.trimmed().toInt();
    const bool committed = save.run([&] {
        // The body can be repeated after a conflict. The test for 0 lets the first run draw the
        // key and write the log; a repeat uses the same key and adds no second log row.
        if (drawsPackage && package_ == 0) {
            package_ = static_cast<int>(save.newKey());
            writeVatStatusLog();
        }
        // A new entry opens the register under package 0 instead of the loaded one, so that the
        // earlier document isn't taken up as the one to change.
        zapis_.OpenRegisterDocument(isNew ? 0 : e.LoadedPackage, isNew ? 0 : e.LoadedPackage2);
        step(QStringLiteral("2.Przygotowanie do zapisu"));
        save.refuseClosed(period);
        // The rows that need neither the internal number nor the register's
        // row go first: the number's counter row and the register's row are
        // then held by this save only for the document's own rows.
        if (e.InvoiceContractorCode == 0) {
            // Deleted and inserted again, so a repeated save or a correction leaves one address
            // row for the package instead of adding another.
            fb::execute(save.database(), save.transaction(),
                        QStringLiteral("DELETE FROM ORAZ WHERE NR_PACZKI=:P"),
                        {{QStringLiteral("P"), package_}});
            fb::execute(
                save.database(), save.transaction(),
                QStringLiteral("INSERT INTO ORAZ (NR_PACZKI, NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, "
                               "REGON, NIP, NUMFAK, DATA_FAKTURY, DATA_WPLYWU) VALUES (:P, :N1, :N2, "
                               ":KP, :M, :U, :R, :NIP, :F, :DF, :DW)"),
                {{QStringLiteral("P"), package_},
                 {QStringLiteral("N1"), headerText(QStringLiteral("NAZWA1"))},
                 {QStringLiteral("N2"), headerText(QStringLiteral("NAZWA2"))},
                 {QStringLiteral("KP"), headerText(QStringLiteral("KOD_POCZTA"))},
                 {QStringLiteral("M"), headerText(QStringLiteral("MIASTO"))},
                 {QStringLiteral("U"), headerText(QStringLiteral("ULICA"))},
                 {QStringLiteral("R"), headerText(QStringLiteral("REGON"))},
                 {QStringLiteral("NIP"), headerText(QStringLiteral("NIP"))},
                 {QStringLiteral("F"), headerText(QStringLiteral("NUMFAK"))},
                 {QStringLiteral("DF"), headerDate(QStringLiteral("DATA_FAKTURY"))},
                 {QStringLiteral("DW"), headerDate(QStringLiteral("DATA_WPLYWU"))}});
        }
        entry::MoveBookingOrderLinks(save.database(), save.transaction(), g.SessionNumber, package_,
                                     headerText(QStringLiteral("NUMFAK")));
        // Part of the same save: if the invoice is rolled back, the order is free again and can be
        // offered next time.
        if (costOrder_ > 0)
            fb::execute(save.database(), save.transaction(),
                        QStringLiteral("UPDATE ZZAMZAK SET WSK=1,NUMFAK=:NUMFAK,DATA_FAKTURY=:DATA WHERE "
                                       "NR_PACZKI=:PACZKA"),
                        {{QStringLiteral("NUMFAK"), headerText(QStringLiteral("NUMFAK")).trimmed()},
                         {QStringLiteral("DATA"), headerDate(QStringLiteral("DATA_FAKTURY"))},
                         {QStringLiteral("PACZKA"), costOrder_}});
        // Starts from the header's number in each run of the body, so a correction or another
        // numbering method keeps what was typed.
        internalNumber_ = headerText(QStringLiteral("NR_DOK"));
        if (!correcting() && (e.InternalNumberMethod == 1 || e.InternalNumberMethod == 2)) {
            // The request is shared by the program. It is emptied before it is filled, so no field
            // of an earlier numbering slips into this number.
            core::TDaneLicznika& r = core::DocNumberRequest();
            r = core::TDaneLicznika{};
            r.RDOK = r.TYP = QStringLiteral("NRW");
            r.MAG = QStringLiteral("_");
            r.REJ = reg;
            r.MC = g.ActiveMonth.left(2).toInt();
            r.ROK = core::GetActiveYear().toInt();
            r.DATA = core::PeriodFirstDate(g.ActiveMonth);
            const bool monthly =
                core::ParamStore().ReadInteger(QStringLiteral("MetodaNrWewnRM"), 0, core::ScopeGlobal) == 1;
            r.TYPLICZ = monthly ? QStringLiteral("M") : QStringLiteral("R");
            // The name decides which documents share a sequence. In register 5 in March it is
            // NRWFK5_03 with monthly numbering, which restarts with the month, and NRWFK5 with
            // yearly numbering.
            QString counter = QStringLiteral("NRWFK") + QString::number(reg);
            if (monthly) counter += u'_' + g.ActiveMonth.left(2);
            internalNumber_ = zapis_.NextDocumentNumber(
                counter, e.InternalNumberMethod == 1 ? QStringLiteral("[LICZ4]/[REJ]/[MC]")
                                                     : QStringLiteral("[PREFIX]/[LICZ4]/[MC]"));
            step(QStringLiteral("3.Ustalony NRW"));
        }
        // When the document isn't written the body ends here, so no receipt gets linked to it.
        if (!writeRegisterDocument()) return;
        if (!e.ChosenReceiptDocuments.isEmpty()) writeReceiptLinks();
    });
    zapis_.IBTblRejZak().close();

    // Neither the header nor the loaded package was touched yet, so the operator can correct the
    // entry and save again.
    if (!committed) {
        result.outcome = SaveResult::RolledBack;
        result.message = QStringLiteral("Przerwanie transakcji: Faktura nie została zapisana ");
        if (isNew) package_ = 0;
        ui.message(result.message);
        return result;
    }
    // Written after the commit, so the log names no invoice that was rolled back. The setting is
    // the one that softens CheckDateYear.
    if (core::ParamStore().ReadBool(QStringLiteral("FaBezKontroliDaty"), false, core::ScopeGlobal))
        dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("FAKTURA"),
                         QStringLiteral("Faktura") + headerText(QStringLiteral("NUMFAK")).trimmed() +
                             QStringLiteral(" KOD:") + code + QStringLiteral(" Z dnia:") +
                             core::FormatDateDMY(headerDate(QStringLiteral("DATA_FAKTURY"))) +
                             QStringLiteral(" REJ:") + QString::number(reg) +
                             QStringLiteral(" wprowadzona bez kontroli daty"));
    // From here on the document exists. The position and internal number were known only to the
    // save until now; the header gets them once they are final.
    g.CurrentInvoicePackage = package_;
    e.LoadedPackage = package_;
    e.header.set(QStringLiteral("NR_DOK"), internalNumber_);
    e.header.set(QStringLiteral("LP_REJ"), position_);
    // Set before PayAtEntry and the question about a transfer: an amount other than 0 here means
    // something was paid, and no transfer is offered.
    g.PaidAtEntryAmount = paidAtSave_;
    if (core::OffersPromotionFundDeductionOnSave()) offerPromotionFundDeduction(reg);
    // advanceKey_ above 0 means a deduction was paired with this invoice; installations with this
    // setting then ask for no payment.
    if (!(core::SkipsPaymentAtEntryAfterDeduction() && advanceKey_ > 0)) PayAtEntry();
    result.outcome = SaveResult::Saved;
    result.package = package_;
    result.position = position_;
    result.internalNumber = internalNumber_;
    // A correction keeps its position, so there is no new one to announce and the message stays
    // empty.
    if (!correcting())
        result.message = QStringLiteral("FAKTURA ZOSTAŁA ZAPAMIĘTANA w REJESTRZE\n POD POZYCJĄ: ") +
                         QString::number(position_) + QStringLiteral("\nNumer wewnetrzny:") + internalNumber_;
    step(QString());
    if (core::AsksToPrintAfterSave()) offerPrintouts(reg);
    if (!result.message.isEmpty()) ui.message(result.message);

    // A purchase invoice to be paid by transfer.
    if (g.PaidAtEntryAmount.isZero() && e.TransferFlag && offerTransfer() &&
        ui.confirm(QStringLiteral("Wystawić przelew ?")))
        IssueTransferOrder();
    // Comes last among the offers, because a Yes changes the invoice number in the header, which
    // the steps before may still need.
    if (isNew) result.keepHeader = offerCarryOver();
    // Cleared again, so that the amount isn't taken for a payment of the next document.
    g.PaidAtEntryAmount = core::Money();
    if (g.CallerContext == 10) g.ReturnedDocumentKey = e.LoadedPackage;
    return result;
}

void InvoiceSave::offerPromotionFundDeduction(int reg) {
    // The deduction window works on CurrentInvoicePackage; without it nothing is offered.
    const QString window = QStringLiteral("TfmWprPotrac1Fa");
    if (!core::MenuWindowExists(window)) return;
    // Asks just where the register has CZY_POTR 1; a missing row or another value ends without a
    // question.
    const auto row =
        fb::readRow(zapis_.database(), QStringLiteral("Select CZY_POTR from REJESTRY WHERE REJ=:REJ"),
                    {{QStringLiteral("REJ"), reg}});
    if (!row || (*row)[0].toInt() != 1) return;
    if (say().confirm(QStringLiteral("Czy chcesz dokonać potrącenia na fundusz promocji ?")))
        core::OpenMenuWindow(window);
}

// Two separate offers, each made when its window exists, so a No to the first still leads to the
// second.
void InvoiceSave::offerPrintouts(int reg) {
    const QString kind = entry_.RegisterKindCopy.trimmed();
    const QString invoicePrint = QStringLiteral("PrintInvoice");
    if (core::MenuWindowExists(invoicePrint)) {
        // A sales document is always offered for printing, a purchase one when its register's type
        // answers imports().
        const bool invoiceRegister = core::RegisterType::Read(zapis_.database(), reg).imports();
        if ((kind == u"S" || (kind == u"Z" && invoiceRegister)) &&
            say().confirm(QStringLiteral("Czy wydrukować fakturę ?")))
            core::OpenMenuWindow(invoicePrint, {package_, kind});
    }
    if (core::MenuWindowExists(QStringLiteral("TfmQRWydrPK")) &&
        say().confirm(QStringLiteral("Wydrukować dekrety to faktury ?")))
        PrintDocumentDecree(package_);
}

// Depends on the installation: either the payment form must have SZ 2, or the account text must be
// longer than 25 characters. A Polish account number has 26 digits and so passes even without
// spaces.
bool InvoiceSave::offerTransfer() {
    if (core::OffersTransferByPaymentForm()) return paymentKind() == 2;
    return bankAccountText.trimmed().size() > 25;
}

// Answers whether the header stays filled for the next invoice. No is the default answer, so
// closing the question carries nothing over.
bool InvoiceSave::offerCarryOver() {
    entry::InvoiceEntry& e = entry_;
    if (core::OffersInvoiceDataCarryOver() && e.MayOfferCarryOver &&
        say().question(QStringLiteral("Czy zaproponować dane tej faktury do następnej faktury ?"),
                       QStringLiteral("Pytanie"), {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                       core::Answer::No) == core::Answer::Yes) {
        // The added letter keeps the next invoice from taking the same number: "12/2024" is
        // proposed as "12/2024x", for the operator to change.
        e.header.set(QStringLiteral("NUMFAK"), headerText(QStringLiteral("NUMFAK")).trimmed() + u'x');
        // After a Yes the next call doesn't ask: it finds the flag off, turns it on again and
        // answers false. The call after that asks once more.
        e.MayOfferCarryOver = false;
        return true;
    }
    e.MayOfferCarryOver = true;
    return false;
}

// Runs in a transaction of its own, so the row stays even when the invoice itself is rolled back,
// and an error here can't break the invoice's transaction.
void InvoiceSave::writeVatStatusLog() {
    // The status and the request id are stored apart, the status cut to 35 characters; the full
    // text goes into opis as well, so nothing is lost by the split.
    const VatStatusParts parts = SplitVatStatus(vatStatusText);
    const fb::Outcome done = fb::tryInOwnTransaction(zapis_.database(), [&](fb::Transaction& tr) {
        fb::execute(zapis_.database(), tr,
                    QStringLiteral("insert into split_hist (KOD,nr_paczki,dokument,Data,requestId,status_vat,"
                                   "tabela,opis,czas,operator)values(:PKOD,:paczka,:PNUMFAK,:data,:req,:stat,"
                                   ":tab,:opi,:czas,:oper )"),
                    {{QStringLiteral("PKOD"), entry_.InvoiceContractorCode},
                     {QStringLiteral("paczka"), package_},
                     {QStringLiteral("PNUMFAK"), headerText(QStringLiteral("NUMFAK"))},
                     {QStringLiteral("data"), headerDate(QStringLiteral("DATA_FAKTURY"))},
                     {QStringLiteral("req"), parts.requestId},
                     {QStringLiteral("stat"), parts.status.left(35)},
                     {QStringLiteral("tab"), QStringLiteral("REJZAK")},
                     {QStringLiteral("opi"), vatStatusText},
                     {QStringLiteral("czas"), QDateTime::currentDateTime()},
                     {QStringLiteral("oper"), core::g().UserLogin.left(12)}});
    });
    // The log never stops the save of the invoice; its failure is kept in the change log.
    if (!done) dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("SPLIT_HIST"), done.error.left(100));
}

} // namespace registers::save
