/*
 * Turns a transfer into the named column values that the print forms look up. A dataset row is
 * copied into TransferValues; BuildPrintRow combines it with the firm, the own bank and the
 * settings, puts each party on its side and splits accounts and amount into single characters, and
 * PrintRow::Columns hands the result over under numbered names. The four-per-sheet path bypasses
 * PrintRow: FourPerSheetSlot and EmptySlot give the same set of columns for a filled and a vacant
 * slot, and FourPerSheetShared adds the sheet's common ones. VariantOf needs the layout as input,
 * so the layout is settled first. Nothing is remembered between calls.
 */
#include "transfers/printing/PrintRows.h"

#include "base/types/DateText.h"
#include "core/params/Param.h"
#include "core/texts/AmountInWords.h"
#include "platform/data/DataSet.h"

#include <cstdlib>

namespace transfers::printing {

namespace {

// Gives an empty string past the end, so an account shorter than the eight or ten boxes it is
// spread over in BuildPrintRow does no harm.
QString charAt(const QString& text, int index) {
    return index < text.size() ? QString(text.at(index)) : QString();
}

// The setting is stored as text, so "12,5" and "12.5" both give 12.5. Text that does not parse,
// blank included, falls back to def, whose own conversion is not checked: it must be a number,
// with a point for any fraction.
double millimetres(const QString& name, const char* def) {
    const QString text = core::ParamStore().ReadString(name, QString::fromLatin1(def), core::ScopeStation);
    bool ok = false;
    const double v = text.trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? v : QString::fromLatin1(def).toDouble();
}

bool flag(const char* name, bool def) {
    return core::ParamStore().ReadBool(QString::fromLatin1(name), def, core::ScopeGlobal);
}

QString slotName(const char* prefix, int slot, const char* suffix = "") {
    return QString::fromLatin1(prefix) + QString::number(slot) + QString::fromLatin1(suffix);
}

// Slots count from 1: 1 gives A and 4 gives D. The letter opens the box columns of a slot, as in
// BKW5 for the fifth account box of slot 2.
QChar slotLetter(int slot) {
    return QChar(u'A' + (slot - 1));
}

} // namespace

// Each call reads the store afresh, and a copy already handed out does not follow later changes.
// The fallbacks repeat the member initialisers in the header, so a default has to be changed in
// both places.
PrintSettings PrintSettings::Read() {
    PrintSettings s;
    s.plainAccounts = flag("PrzelZwyklaCzcionka", false);
    s.stars = flag("GwiazdkiPrzedKwota", true);
    s.dropFirstDash = flag("BezPierwszejKreski", false);
    s.idType = core::ParamStore().ReadString(QStringLiteral("TypIdentyfikatora"), QStringLiteral("NIP"),
                                             core::ScopeGlobal);
    s.overprint = static_cast<int>(
        core::ParamStore().ReadInteger(QStringLiteral("NadrukPrzelewu"), 0, core::ScopeGlobal));
    s.codeOnCoupons = flag("DrukujKodNaPrzelewie", false);
    // Text and not a number, because it is a set of coupon digits: addStaticCoupon looks for its
    // own number in it, so "24" means coupons 2 and 4.
    s.coupons =
        core::ParamStore().ReadString(QStringLiteral("ODCINKI"), QStringLiteral("2"), core::ScopeGlobal);
    s.formCodes = flag("Drukowac0656", false);
    s.crossOutLetter = flag("PrzekreslacLitere", true);
    s.printDate = flag("CzyDrukowacDateNaPrzelewie", true);
    s.left = millimetres(QStringLiteral("MPLEWY"), "2");
    s.top = millimetres(QStringLiteral("MPGORA"), "8");
    s.taxLeft = millimetres(QStringLiteral("MPLEWYP"), "5");
    s.taxTop = millimetres(QStringLiteral("MPGORAP"), "5");
    s.taxUpperHeight = millimetres(QStringLiteral("MPWYSOKOSCP"), "104");
    s.taxRightCoupon = millimetres(QStringLiteral("MPLEWYPRAWEGOP"), "154");
    s.rightCoupon = millimetres(QStringLiteral("MPLEWYPRAWEGO"), "154");
    s.upperHeight = millimetres(QStringLiteral("MPWYSOKOSC"), "104");
    s.amountInBoxes = flag("OCYFRY", true);
    s.boldAccounts = flag("WytluszczacRachunek", true);
    return s;
}

FirmData FirmData::Read() {
    core::TParam& p = core::ParamStore();
    return {p.CompanyName(), p.CompanyPostCode(), p.CompanyCity(), p.CompanyStreet()};
}

// Does not move the set. Only the transfer type is trimmed; the other texts keep their blanks,
// which is why BuildPrintRow trims the NIP before testing it for emptiness.
TransferValues TransferValues::From(const data::DataSet& ds) {
    auto text = [&ds](const char* name) { return ds.value(QString::fromLatin1(name)).toString(); };
    TransferValues t;
    t.klucz = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
    t.kod = static_cast<int>(ds.value(QStringLiteral("KOD")).toInt());
    t.naszBank = static_cast<int>(ds.value(QStringLiteral("NASZBANK")).toInt());
    t.roPrzelewu = static_cast<int>(ds.value(QStringLiteral("RO_PRZELEWU")).toInt());
    t.nprzel = text("NPRZEL");
    t.typTran = text("TYP_TRAN").trimmed();
    t.dataTran = ds.value(QStringLiteral("DATATRAN")).toDate();
    t.kwota = ds.value(QStringLiteral("KWOTA")).toMoney();
    t.kwotaVat = ds.value(QStringLiteral("KWOTA_VAT")).toMoney();
    t.nazwa1 = text("NAZWA_1W");
    t.nazwa2 = text("NAZWA_2W");
    t.adres1 = text("ADRES_1W");
    t.adres2 = text("ADRES_2W");
    t.bank = text("BANK_W");
    t.konto = text("KONTO_W");
    t.nip = text("NIP");
    t.title = {text("TYTULEM1"), text("TYTULEM2"), text("TYTULEM3"), text("TYTULEM4")};
    t.rok = text("ROK");
    t.nrOkres1 = text("NR_OKRES1");
    t.nrOkres2 = text("NR_OKRES2");
    t.typOkresu = text("TYP_OKRESU");
    t.symbol = text("SYMBOL");
    return t;
}

QString AmountText(core::Money amount, bool stars) {
    const std::int64_t cents = amount.cents();
    // The sign is set aside because % would carry a minus into the cents. -5 becomes 5, then "0"
    // and "05", and the minus is put back as "-0,05".
    const std::int64_t whole = std::llabs(cents);
    QString text =
        QString::number(whole / 100) + u',' + QStringLiteral("%1").arg(whole % 100, 2, 10, QChar(u'0'));
    if (cents < 0) text.prepend(u'-');
    // The star counts keep the result within the twelve amount boxes: "12345,67" grows from 8 to
    // 12 characters, "1234567,89" from 10 to 12. At 11 even one star a side would be too much. A
    // minus sign counts as a character.
    if (stars) {
        if (text.size() < 9)
            text = QStringLiteral("**") + text + QStringLiteral("**");
        else if (text.size() <= 10)
            text = u'*' + text + u'*';
    }
    return text;
}

std::array<QString, 12> AmountBoxes(const QString& amountText) {
    const QString padded = amountText.leftJustified(12, u' ', true);
    std::array<QString, 12> boxes;
    for (int i = 0; i < 12; ++i)
        boxes[static_cast<size_t>(i)] = QString(padded.at(i));
    return boxes;
}

QString AmountWordsLine(core::Money amount) {
    const QStringList lines = core::AmountInWords(100, amount.toDecimal());
    return lines.value(0);
}

QString PadAccountDigits(const QString& account) {
    QString digits = account;
    // The fixed length lets FourPerSheetSlot read characters 0 to 25 without a check, even for an
    // empty account.
    digits.remove(u' ').remove(u'-');
    return digits.leftJustified(26, u' ', true);
}

bool HasNrbLength(const QString& account) {
    QString digits = account;
    // Only blanks are dropped, so a "-" still counts. A 26-digit number written with six blanks is
    // 32 characters long and passes.
    return digits.remove(u' ').size() == 26;
}

QString JoinTitleLines(const QString& first, const QString& second) {
    // Two full lines make 35 + 1 + 35 = 71 characters, so the last cut drops the final one. A
    // short first line is not padded: "AB" and "CD" give "AB CD", and two empty lines give one
    // blank.
    return (first.left(35) + u' ' + second.left(35)).left(70);
}

// Places the parties first and only notes whose account is whose in beneficiary and ordering. The
// splitting further down can then ignore which way round the transfer was.
PrintRow BuildPrintRow(const TransferValues& t, const OwnBank& bank, const FirmData& firm,
                       const PrintSettings& settings, const std::function<QString(int)>& contractorNip) {
    PrintRow r;
    r.klucz = t.klucz;
    r.nprzel = t.nprzel;
    r.kod = t.kod;
    r.typTran = t.typTran;
    r.dataTran = t.dataTran;
    r.kwota = t.kwota;
    r.kwotaVat = t.kwotaVat;
    r.slownie = AmountWordsLine(t.kwota);
    r.ckwota = AmountText(t.kwota, settings.stars);
    // The boxes get their own text because a zero amount blanks them, while ckwota keeps its
    // "0,00".
    QString boxText = r.ckwota;

    const QString firmAddress = firm.postCode + u' ' + firm.city;
    QString beneficiary, ordering;
    // A zero amount or a transfer issued on the payee's behalf prints the
    // firm as beneficiary and the payee as ordering party.
    if (t.kwota.isZero() || t.roPrzelewu == 2) {
        // Only a zero amount loses its date and box text; with roPrzelewu 2 the parties are
        // swapped but both are kept. The forms print the zero date as a blank.
        if (t.kwota.isZero()) {
            r.dataTran = core::ZeroDate();
            boxText = QString(12, u' ');
        }
        r.nazwa1W = firm.name;
        r.adres1W = firmAddress;
        r.adres2W = firm.street;
        r.bankW = bank.name;
        r.nazwa1D = t.nazwa1;
        r.nazwa2D = t.nazwa2;
        r.adres1D = t.adres1;
        r.adres2D = t.adres2;
        r.bankD = t.bank;
        beneficiary = bank.account;
        ordering = t.konto;
    } else {
        r.nazwa1D = firm.name;
        r.adres1D = firmAddress;
        r.adres2D = firm.street;
        r.bankD = bank.name;
        r.kontoD2 = bank.account;
        r.nazwa1W = t.nazwa1;
        r.nazwa2W = t.nazwa2;
        r.adres1W = t.adres1;
        r.adres2W = t.adres2;
        r.bankW = t.bank;
        r.rok = t.rok;
        r.nrOkres1 = t.nrOkres1;
        r.nrOkres2 = t.nrOkres2;
        r.typOkresu = t.typOkresu;
        r.symbol = t.symbol;
        // The contractor's card is asked only when the transfer's own NIP is blank. An empty
        // function is allowed and counts as no answer.
        r.nip = !t.nip.trimmed().isEmpty() ? t.nip : (contractorNip ? contractorNip(t.kod) : QString());
        r.typId = settings.idType.left(1);
        beneficiary = t.konto;
        ordering = bank.account;
    }

    // The beneficiary account: an account written as sort code, "-" and
    // number starts in the third box, past the two check-digit boxes.
    QString b = beneficiary;
    // Counted from 1, with 0 for no dash: "12345678-..." gives 9. It is taken before the dash may
    // be removed, so the starting box still follows the way the account was written.
    const int dash = b.indexOf(u'-') + 1;
    if (settings.dropFirstDash && dash > 0) b.remove(dash - 1, 1);
    // With blanks in place of nothing, a missing account runs through the same splitting; kontoW2
    // receives the 19 blanks too.
    if (b.isEmpty()) b = QString(19, u' ');
    // After an eight-character sort code the first two boxes stay unused, which leaves 34 - 2 =
    // 32.
    const int limit = dash == 9 ? 32 : 34;
    const bool fromThirdBox = dash >= 1 && dash <= 9;
    // Status 2 makes the form draw ten boxes and print resztaW as running text after them. The
    // plain-accounts setting forces it whatever the length. An account of 26 characters without
    // its blanks goes whole into resztaW and leaves the ten boxes empty.
    if (b.size() > limit || settings.plainAccounts) {
        r.status = 2;
        if (HasNrbLength(b)) {
            r.resztaW = b;
        } else if (fromThirdBox) {
            // Boxes 3 to 10 take eight characters and resztaW starts at the ninth, so a dash kept
            // after an eight-character sort code opens resztaW.
            for (int i = 0; i < 8; ++i)
                r.kw[static_cast<size_t>(i + 2)] = charAt(b, i);
            r.resztaW = b.mid(8);
        } else {
            for (int i = 0; i < 10; ++i)
                r.kw[static_cast<size_t>(i)] = charAt(b, i);
            r.resztaW = b.mid(10);
        }
    } else {
        // The padding keeps at(i) in range for both loops. In the first one, boxes 1 and 2 remain
        // empty strings.
        const QString padded = b.leftJustified(34, u' ');
        if (fromThirdBox) {
            for (int i = 0; i < 32; ++i)
                r.kw[static_cast<size_t>(i + 2)] = QString(padded.at(i));
        } else {
            for (int i = 0; i < 34; ++i)
                r.kw[static_cast<size_t>(i)] = QString(padded.at(i));
        }
    }
    r.kontoW2 = b;

    // This side has 27 boxes and no mixed form: a longer account goes whole into resztaD. One of
    // 26 characters leaves the last box blank.
    if (ordering.size() > 27 || settings.plainAccounts) {
        r.resztaD = ordering;
        r.status2 = 2;
    } else {
        const QString padded = ordering.leftJustified(27, u' ');
        for (int i = 0; i < 27; ++i)
            r.kd[static_cast<size_t>(i)] = QString(padded.at(i));
    }

    r.amountBoxes = AmountBoxes(boxText);
    r.tytulem1 = JoinTitleLines(t.title[0], t.title[1]);
    r.tytulem2 = JoinTitleLines(t.title[2], t.title[3]);
    return r;
}

// The names are an agreement with the print table and with ordinaryData in the forms, which finds
// the columns by text. An invalid date goes in as an empty value.
fb::Params PrintRow::Columns() const {
    fb::Params p{{QStringLiteral("KLUCZ"), klucz},
                 {QStringLiteral("DATATRAN"), dataTran.isValid() ? fb::Value(dataTran) : fb::Value()},
                 {QStringLiteral("TYP_TRAN"), typTran},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("KWOTA"), kwota},
                 {QStringLiteral("KWOTA_VAT"), kwotaVat},
                 {QStringLiteral("NAZWA_1W"), nazwa1W},
                 {QStringLiteral("NAZWA_2W"), nazwa2W},
                 {QStringLiteral("ADRES_1W"), adres1W},
                 {QStringLiteral("ADRES_2W"), adres2W},
                 {QStringLiteral("BANK_W"), bankW},
                 {QStringLiteral("KONTO_W1"), QString()},
                 {QStringLiteral("KONTO_W2"), kontoW2},
                 {QStringLiteral("RESZTA_W"), resztaW},
                 {QStringLiteral("NAZWA_1D"), nazwa1D},
                 {QStringLiteral("NAZWA_2D"), nazwa2D},
                 {QStringLiteral("ADRES_1D"), adres1D},
                 {QStringLiteral("ADRES_2D"), adres2D},
                 {QStringLiteral("BANK_D"), bankD},
                 {QStringLiteral("KONTO_D1"), QString()},
                 {QStringLiteral("KONTO_D2"), kontoD2},
                 {QStringLiteral("RESZTA_D"), resztaD},
                 {QStringLiteral("TYTULEM1"), tytulem1},
                 {QStringLiteral("TYTULEM2"), tytulem2},
                 {QStringLiteral("TYTULEM3"), QString()},
                 {QStringLiteral("SLOWNIE"), slownie},
                 {QStringLiteral("STATUS"), status},
                 {QStringLiteral("STATUS2"), status2},
                 {QStringLiteral("TYP_ID"), typId},
                 {QStringLiteral("TYP_OKRESU"), typOkresu},
                 {QStringLiteral("SYMBOL"), symbol},
                 {QStringLiteral("ROK"), rok},
                 {QStringLiteral("NR_OKRES1"), nrOkres1},
                 {QStringLiteral("NR_OKRES2"), nrOkres2},
                 {QStringLiteral("NIP"), nip},
                 {QStringLiteral("NPRZEL"), nprzel}};
    // Arrays count from 0 and columns from 1, so kw[33] is KW34.
    for (int i = 0; i < 34; ++i)
        p.append({QStringLiteral("KW%1").arg(i + 1), kw[static_cast<size_t>(i)]});
    for (int i = 0; i < 27; ++i)
        p.append({QStringLiteral("KD%1").arg(i + 1), kd[static_cast<size_t>(i)]});
    for (int i = 0; i < 12; ++i)
        p.append({QStringLiteral("KWOTA%1").arg(i + 1), amountBoxes[static_cast<size_t>(i)]});
    p.append({QStringLiteral("CKWOTA"), ckwota});
    return p;
}

// Unlike BuildPrintRow, keeps the firm on the ordering side whatever the amount or roPrzelewu, and
// always puts the accounts into boxes.
fb::Params FourPerSheetSlot(const TransferValues& t, int slot, const OwnBank& bank, const FirmData& firm,
                            const PrintSettings& settings) {
    const QString ckwota = AmountText(t.kwota, settings.stars);
    const std::array<QString, 12> boxes = AmountBoxes(ckwota);
    const QString payee = PadAccountDigits(t.konto);
    const QString own = PadAccountDigits(bank.account);
    const QString n = QString::number(slot);
    const QChar letter = slotLetter(slot);
    fb::Params p{{slotName("KLUCZ", slot), t.klucz},
                 {slotName("DATATRAN", slot), t.dataTran.isValid() ? fb::Value(t.dataTran) : fb::Value()},
                 {slotName("KOD", slot), t.kod},
                 {slotName("KWOTA", slot), t.kwota},
                 {slotName("SLOWNIE", slot), AmountWordsLine(t.kwota)},
                 {slotName("NAZWA", slot, "D"), firm.name},
                 {slotName("ADRES", slot, "D"), firm.postCode + u' ' + firm.city + u' ' + firm.street},
                 {slotName("KONTO_D", slot), bank.account},
                 {slotName("BANK_D", slot), bank.name},
                 {slotName("NAZWA", slot, "W"), t.nazwa1 + u' ' + t.nazwa2},
                 {slotName("ADRES", slot, "W"), t.adres1 + u' ' + t.adres2},
                 {slotName("BANK_W", slot), t.bank},
                 {slotName("KONTO_W", slot), t.konto},
                 {QStringLiteral("TYTULEM1_") + n, JoinTitleLines(t.title[0], t.title[1])},
                 {QStringLiteral("TYTULEM2_") + n, JoinTitleLines(t.title[2], t.title[3])},
                 {letter + QStringLiteral("CKWOTA"), ckwota}};
    // The padded accounts have 26 characters for 34 columns; the test keeps at(i) in range and
    // leaves columns 27 to 34 empty.
    for (int i = 0; i < 34; ++i)
        p.append({letter + QStringLiteral("KW%1").arg(i + 1), i < 26 ? QString(payee.at(i)) : QString()});
    for (int i = 0; i < 34; ++i)
        p.append({letter + QStringLiteral("KD%1").arg(i + 1), i < 26 ? QString(own.at(i)) : QString()});
    for (int i = 0; i < 12; ++i)
        p.append({letter + QStringLiteral("KWOTA%1").arg(i + 1), boxes[static_cast<size_t>(i)]});
    return p;
}

// Both statuses are fixed at 1 because FourPerSheetSlot makes no running text. DATATRAN also
// governs the slots: when it is invalid or zero, slotData prints no date on the whole sheet.
fb::Params FourPerSheetShared(const TransferValues& t, const PrintSettings& settings) {
    return {{QStringLiteral("DATATRAN"), t.dataTran.isValid() ? fb::Value(t.dataTran) : fb::Value()},
            {QStringLiteral("TYP_TRAN"), t.typTran},
            {QStringLiteral("ROK"), t.rok},
            {QStringLiteral("NR_OKRES1"), t.nrOkres1},
            {QStringLiteral("NR_OKRES2"), t.nrOkres2},
            {QStringLiteral("TYP_OKRESU"), t.typOkresu},
            {QStringLiteral("SYMBOL"), t.symbol},
            {QStringLiteral("NIP"), t.nip},
            {QStringLiteral("TYP_ID"), settings.idType.left(1)},
            {QStringLiteral("STATUS"), 1},
            {QStringLiteral("STATUS2"), 1}};
}

// Has to name the same columns as FourPerSheetSlot, so a column added there belongs here too. The
// key 0 in slot 3 is what makes FourPerSheetForm leave out the lower band.
fb::Params EmptySlot(int slot) {
    const QString n = QString::number(slot);
    const QChar letter = slotLetter(slot);
    fb::Params p{{slotName("KLUCZ", slot), 0},
                 {slotName("KOD", slot), 0},
                 {slotName("KWOTA", slot), core::Money()},
                 {slotName("DATATRAN", slot), fb::Value()}};
    for (const char* text : {"SLOWNIE", "KONTO_D", "BANK_D", "BANK_W", "KONTO_W"})
        p.append({slotName(text, slot), QString()});
    for (const char* text : {"NAZWA", "ADRES"}) {
        p.append({slotName(text, slot, "D"), QString()});
        p.append({slotName(text, slot, "W"), QString()});
    }
    p.append({QStringLiteral("TYTULEM1_") + n, QString()});
    p.append({QStringLiteral("TYTULEM2_") + n, QString()});
    p.append({letter + QStringLiteral("CKWOTA"), QString()});
    for (int i = 0; i < 34; ++i) {
        p.append({letter + QStringLiteral("KW%1").arg(i + 1), QString()});
        p.append({letter + QStringLiteral("KD%1").arg(i + 1), QString()});
    }
    for (int i = 0; i < 12; ++i)
        p.append({letter + QStringLiteral("KWOTA%1").arg(i + 1), QString()});
    return p;
}

bool IsTaxType(const QString& typTran) {
    const QString t = typTran.trimmed();
    return t == u"300" || t == u"310";
}

Layout ChooseLayout(const QString& typTran, int overprint, int copiesChoice) {
    // The order of the tests is the priority: a tax type wins over overprint, and overprint over
    // the copies. FourPerSheet is never returned, so a caller has to pick it by itself.
    if (IsTaxType(typTran)) return Layout::TaxForm;
    if (overprint == 1) return Layout::Overprint;
    if (copiesChoice == 1) return Layout::OneCopy;
    if (copiesChoice == 2) return Layout::TwoCopy;
    return Layout::FourCoupon;
}

int VariantOf(Layout layout, const QString& typTran) {
    const QString t = typTran.trimmed();
    // One type can differ by layout: "200" gives 0 on the four-coupon form but -1 on the one-copy
    // form, and only Overprint knows "250".
    switch (layout) {
    case Layout::FourCoupon:
        return t == u"110" ? 1 : t == u"200" ? 0 : -1;
    case Layout::FourPerSheet:
        return t == u"110" || t == u"310" ? 1 : t == u"200" || t == u"300" ? 0 : -1;
    case Layout::OneCopy:
    case Layout::TwoCopy:
        return t == u"110" ? 1 : -1;
    case Layout::Overprint:
        return t == u"110" ? 1 : t == u"200" ? 0 : t == u"250" ? 2 : -1;
    // There is no -1 here. ChooseLayout gives this layout only for "300" and "310", so what is not
    // "300" counts as the other.
    case Layout::TaxForm:
        return t == u"300" ? 1 : 2;
    }
    return -1;
}

} // namespace transfers::printing
