/*
 * Backs the contractor card: it fills the choice lists, checks what was typed, and writes,
 * abandons or deletes the current row of the contractor data set. List entries carry their code at
 * the start of the caption or beside it, and SaveCard turns the chosen entries back into column
 * values. ValidateCard judges the row in memory, while CheckCard also queries the database;
 * SaveCard runs neither, so the caller has to run them first. The save posts the row through a
 * writer that puts the address and the payee book into the same transaction. Saving, cancelling
 * and deleting report to the contractor list through the shared globals, namely the chosen code
 * and the stale flag.
 */
#include "masterdata/ContractorCard.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/TaxNumbers.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/Save.h"
#include "core/writer/SavedEdits.h"
#include "masterdata/ContractorList.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "platform/rtf/Rtf.h"

#include <QDateTime>
#include <QScopeGuard>

namespace masterdata {

namespace {

// A column the data set does not have reads as empty text, so the checks built on this treat it
// like a blank one.
QString textOf(const data::DataSet& ds, const QString& column) {
    return ds.fieldIndex(column) >= 0 ? ds.value(column).toString() : QString();
}

// A missing column is skipped without any sign, so optional columns can be set without asking
// first; a misspelt name would go unnoticed too.
void setIfPresent(data::DataSet& ds, const QString& column, const fb::Value& v) {
    if (ds.fieldIndex(column) >= 0) ds.setValue(column, v);
}

// Columns never required, whatever the text of required fields says.
bool neverRequired(const QString& upper) {
    // Both lists are matched by exact name, so the caller has to pass the column name in upper
    // case.
    static const QStringList always =
        QStringLiteral("NPLATNIK,NPLATNIKC,DATA_PRZEJ,NAZWASWR,NAZ_ETYK,NR_KOL_TRA,ODLEGLOSC,"
                       "ODL_PKT,MIN_LOG,UPUST_MARK,CZYUMOWA07,NR_UMOWY,DATA_UMOWY,POTR_WAGA,"
                       "DOPLATA,NAZWA3")
            .split(u',');
    static const QStringList partner =
        QStringLiteral("NR_KONTR,KONTR_NAD,PLATFORMA,RODZ_KTH,STATUS1,K5,K7_EDI,TRAVIK").split(u',');
    // The partner columns are excused only while the partner firm fields are hidden; once they are
    // shown, the text of required fields can demand them like other columns.
    return always.contains(upper) || (!core::ShowsPartnerFirmFields() && partner.contains(upper));
}

bool isMissing(const data::Field& f, const fb::Value& v) {
    if (data::isBlobKind(f.kind)) return false; // a memo is never missing
    if (data::isTextKind(f.kind)) return v.toString().trimmed().isEmpty();
    // Zero counts as not filled in, so a required numeric column holding 0 is reported just like a
    // null one.
    if (data::isNumericKind(f.kind)) return v.isNull() || v.toDecimal() == core::Decimal();
    if (f.kind == data::FieldKind::Date || f.kind == data::FieldKind::DateTime)
        return v.isNull() || !v.toDate().isValid();
    return false; // memos and other kinds are never reported
}

// Drops a pending edit before deleting, then looks at the position, because after the cancel there
// may be no current row left to remove.
void deleteCurrentRow(data::DataSet& ds) {
    if (ds.state() != data::DataSet::State::Browse) ds.cancel();
    if (ds.recNo() < 0) return;
    ds.remove(); // written by a save of its own
}

} // namespace

// ---- choice lists ----

const QList<std::pair<QString, int>>& VatKinds() {
    // SaveCard receives a position in this list and stores the number beside the caption, so the
    // window has to show the entries in this same order.
    static const QList<std::pair<QString, int>> kinds = {
        {QStringLiteral("Płatnik VAT"), 1},      {QStringLiteral("Płatnik VAT MP"), 11},
        {QStringLiteral("Paragon"), 3},          {QStringLiteral("Odbiorca wewnętrzny"), 9},
        {QStringLiteral("Import/Export"), 7},    {QStringLiteral("Nie podlega VAT"), 8},
        {QStringLiteral("Rolnik ryczałtowy"), 6}};
    return kinds;
}

// Code 11 gives position 1. A code without an entry, such as 5, gives -1, and SaveCard leaves VAT
// as it is for a negative position.
int VatKindIndex(int vat) {
    const auto& k = VatKinds();
    for (int i = 0; i < k.size(); ++i)
        if (k.at(i).second == vat) return i;
    return -1;
}

// VAT kind 5 has no entry in VatKinds, but a row that carries it gets surname and first name as
// captions for the two name fields.
std::pair<QString, QString> NameCaptions(int vat) {
    if (vat == 5) return {QStringLiteral("Nazwisko"), QStringLiteral("Imię")};
    return {QStringLiteral("Nazwa"), QStringLiteral("Nazwa cd")};
}

// Each caption has to begin with the two-letter abbreviation and a space, because other functions
// here cut it out by position. The codes are text with a leading zero and are compared as text.
const QList<CodedItem>& Voivodeships() {
    static const QList<CodedItem> list = {{QStringLiteral("DS dolnośląskie"), QStringLiteral("02")},
                                          {QStringLiteral("KP kujawsko-pomorskie"), QStringLiteral("04")},
                                          {QStringLiteral("LU lubelskie"), QStringLiteral("06")},
                                          {QStringLiteral("LB lubuskie"), QStringLiteral("08")},
                                          {QStringLiteral("LD łódzkie"), QStringLiteral("10")},
                                          {QStringLiteral("MA małopolskie"), QStringLiteral("12")},
                                          {QStringLiteral("MZ mazowieckie"), QStringLiteral("14")},
                                          {QStringLiteral("OP opolskie"), QStringLiteral("16")},
                                          {QStringLiteral("PK podkarpackie"), QStringLiteral("18")},
                                          {QStringLiteral("PD podlaskie"), QStringLiteral("20")},
                                          {QStringLiteral("PM pomorskie"), QStringLiteral("22")},
                                          {QStringLiteral("SL śląskie"), QStringLiteral("24")},
                                          {QStringLiteral("SK świętokrzyskie"), QStringLiteral("26")},
                                          {QStringLiteral("WM warmińsko-mazurskie"), QStringLiteral("28")},
                                          {QStringLiteral("WP wielkopolskie"), QStringLiteral("30")},
                                          {QStringLiteral("ZP zachodniopomorskie"), QStringLiteral("32")}};
    return list;
}

// The result is one above the position in Voivodeships, since 0 stands for blank or unknown: "KP"
// is at position 1 and gives 2. The comparison is case-sensitive.
int VoivodeshipItem(const QString& abbreviation) {
    const QString a = abbreviation.trimmed();
    if (a.isEmpty()) return 0;
    const auto& v = Voivodeships();
    for (int i = 0; i < v.size(); ++i)
        if (v.at(i).caption.left(2) == a) return i + 1;
    return 0;
}

// "14" gives "MZ". A code without its leading zero, such as "4", matches nothing and gives empty
// text.
QString VoivodeshipAbbreviation(const QString& code) {
    for (const CodedItem& v : Voivodeships())
        if (v.code == code.trimmed()) return v.caption.left(2);
    return {};
}

// The first character of an entry is what SaveCard stores in MAKAUCJE, so it has to stay unique
// within the list.
const QStringList& ContainerItems() {
    static const QStringList items = {
        QStringLiteral("K Kaucja windykowana"), QStringLiteral("S Pojemniki sprzedawane  "),
        QStringLiteral("C Cena infomacyjna"), QStringLiteral("0 Pojemniki bez ceny"),
        QStringLiteral("W Pojemiki własne")};
    return items;
}

// Looks an entry up by its first character: "W" gives 4. Blank, "0" and unknown values all end at
// the fixed position 3, so moving the "0" entry means changing that number as well.
int ContainerItem(const QString& makaucje) {
    const QString v = makaucje.trimmed().left(1);
    const auto& items = ContainerItems();
    for (int i = 0; i < items.size(); ++i)
        if (v != u"0" && !v.isEmpty() && items.at(i).startsWith(v)) return i;
    return 3; // "0 Pojemniki bez ceny"
}

QStringList LanguageItems(fb::Database& db) {
    // The Polish entry does not depend on the table, so the list is never empty and position 0 is
    // a valid fallback for LanguageItem.
    QStringList items{QStringLiteral("0 Polski")};
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("Select * from jezyki order by KJ"));
            for (q.open(); !q.eof(); q.next())
                items << q.field(QStringLiteral("KJ")).toString().trimmed() + u' ' +
                             q.field(QStringLiteral("OPIS")).toString().trimmed();
        },
        fb::ReadOnlyOptions());
    return items;
}

// Only the first character of an entry is compared, so the lookup works for the codes 0 to 9. A
// number without an entry falls back to position 0.
int LanguageItem(const QStringList& items, int jezyk) {
    for (int i = 0; i < items.size(); ++i) {
        const QChar c = items.at(i).isEmpty() ? QChar() : items.at(i).at(0);
        if (c.isDigit() && c.digitValue() == jezyk) return i;
    }
    return 0;
}

// The number is not the position: there is no 5, and "Wg ObcyKod" stands at position 5 with number
// 6. Use the number of the pair, not the index.
const QList<std::pair<QString, int>>& InvoiceSortItems() {
    static const QList<std::pair<QString, int>> items = {
        {QStringLiteral("Wg indeksu"), 0},   {QStringLiteral("Alfabetycznie"), 1},
        {QStringLiteral("Wg lp na zam"), 2}, {QStringLiteral("Wg StawkiVat"), 3},
        {QStringLiteral("Wg grupyAs"), 4},   {QStringLiteral("Wg ObcyKod"), 6}};
    return items;
}

// These numbers are not interchangeable with those of InvoiceSortItems: "Wg grupyAs" is 3 here and
// 4 there.
const QList<std::pair<QString, int>>& OrderSortItems() {
    static const QList<std::pair<QString, int>> items = {
        {QStringLiteral("Wg indeksu"), 0}, {QStringLiteral("Alfabetycznie"), 1},
        {QStringLiteral("Wg LP"), 2},      {QStringLiteral("Wg grupyAs"), 3},
        {QStringLiteral("Sektor+Lp"), 4},  {QStringLiteral("Sektor+Nazwa"), 5}};
    return items;
}

const QStringList& EuStatusItems() {
    static const QStringList items = {QStringLiteral("Krajowy"), QStringLiteral("Unijny"),
                                      QStringLiteral("Pozaunijny"), QStringLiteral("Kraj-waluta")};
    return items;
}

namespace {
// Every list's statement answers CODE and NAME; a dictionary of SLOW_KART is chosen by its type.
struct CardListSource {
    const char* column;
    const char* sql;
    // Bound to :PTYP when it is not zero. A statement with that parameter therefore needs a
    // non-zero type, and one without it needs 0.
    int type;
    bool blankFirst = false;   // an empty entry leads the list
    bool (*shown)() = nullptr; // the list exists only under this option
};
// A further list needs only a row here, provided its statement names its two result columns CODE
// and NAME.
const CardListSource cardLists[] = {
    {"TRASA", "select TRASA AS CODE, NAZWA AS NAME from TRASY order by TRASA", 0},
    {"TRASA_LOG", "select TRASA AS CODE, NAZWA AS NAME from TRASY_LOG order by TRASA", 0},
    {"GRUPA", "select GRUPA AS CODE, NAZWA AS NAME from GRUPYK order by GRUPA", 0},
    {"KAN_DYSTR", "select KOD AS CODE, NAZWA AS NAME from SLOW_KART where TYP=:PTYP order by KOD", 1},
    {"REGION", "select KOD AS CODE, NAZWA AS NAME from SLOW_KART where TYP=:PTYP order by KOD", 2},
    {"STATUS1", "select KOD AS CODE, NAZWA AS NAME from SLOW_KART where TYP=:PTYP order by KOD", 3},
    {"FORMA_P", "select KOD AS CODE, NAZWA AS NAME from SLOW_KART where TYP=:PTYP order by KOD", 15},
    {"ZABEZP", "select KOD AS CODE, NAZWA AS NAME from SLOW_KART where TYP=:PTYP order by KOD", 16},
    {"JAKPLACI", "select JAKPLACI AS CODE, OPIS AS NAME from FZAPL order by JAKPLACI", 0},
    {"AKWIZYTOR",
     "select ID AS CODE, TRIM(COALESCE(NAZWISKO,''))||' '||TRIM(COALESCE(IMIE,'')) AS NAME "
     "from AKWIZYTOR order by ID",
     0},
    {"WSK_WIND", "select WSK_WIND AS CODE, OPIS AS NAME from STAT_WIND order by WSK_WIND", 0},
    // The currency limits our banks offered, so it is picked among the known symbols.
    {"SYM_WAL", "select SYM_WAL AS CODE, CAST(NULL AS VARCHAR(1)) AS NAME from SYMWAL order by SYM_WAL", 0,
     true, core::ChoosesOurBankByCurrency},
};
// Matches the column without regard to case. A list whose option is off is treated as if it did
// not exist, so HasCardList and CardListItems agree on it. The pointer leads into the static table
// and stays valid.
const CardListSource* cardList(const QString& column) {
    for (const CardListSource& l : cardLists)
        if (column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
            return !l.shown || l.shown() ? &l : nullptr;
    return nullptr;
}
} // namespace

bool HasCardList(const QString& column) {
    return cardList(column) != nullptr;
}

QList<CodedItem> CardListItems(fb::Database& db, const QString& column) {
    QList<CodedItem> items;
    const CardListSource* l = cardList(column);
    if (!l) return items;
    // The entry with an empty code gives a blank column something to match: CardListItem then
    // finds it at position 0.
    if (l->blankFirst) items.append({QString(), QString()});
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // The statement is read as Latin-1, so the texts in the table should stay plain ASCII.
            q.setSql(QString::fromLatin1(l->sql));
            if (l->type) q.setParam(QStringLiteral("PTYP"), fb::Value(l->type));
            for (q.open(); !q.eof(); q.next()) {
                // The caption is the code, a space and the name. The outer trim removes the space
                // left over when the name is empty, as in the SYM_WAL list, where "EUR " becomes
                // "EUR".
                const QString code = q.field(QStringLiteral("CODE")).toString().trimmed();
                items.append(
                    {(code + u' ' + q.field(QStringLiteral("NAME")).toString().trimmed()).trimmed(), code});
            }
        },
        fb::ReadOnlyOptions());
    return items;
}

// Codes are stored trimmed by CardListItems, so the value is trimmed too; letter case has to
// match. -1 means that the value is not in the list.
int CardListItem(const QList<CodedItem>& items, const QString& value) {
    const QString v = value.trimmed();
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).code == v) return i;
    return -1;
}

// A blank currency or PLN in any letter case offers all our banks, while "EUR" offers only those
// whose SYM_WAL is EUR. The data set is left open in the caller's transaction, which is started if
// needed but not ended here.
void OpenOurBanks(data::DataSet& ds, fb::Transaction& tr, const QString& currency) {
    const QString c = currency.trimmed();
    const bool limited = !c.isEmpty() && c.compare(QLatin1String("PLN"), Qt::CaseInsensitive) != 0;
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(QStringLiteral("Select NR,NAZWA,KONTO,SWIFT,SYM_WAL,IDENT from NASZBANK") +
              (limited ? QStringLiteral(" where SYM_WAL=:SYM_WAL") : QString()) +
              QStringLiteral(" order by NR"));
    if (limited) ds.setParam(QStringLiteral("SYM_WAL"), fb::Value(c));
    if (!tr.active()) tr.start();
    ds.open();
}

namespace {
// The pick among our banks opened for the row's currency.
bool ourBankChosen(data::DataSet& row, data::DataSet& banks,
                   const std::function<bool(data::DataSet&, const QString&)>& pick) {
    // Without a bank for the currency there is nothing to pick, so the operator is not asked and
    // the row keeps its value.
    if (banks.isEmpty()) return false;
    const QString stored = row.value(QStringLiteral("NASZBANK")).toString().trimmed();
    // Compares the bank the list stands on after opening. If the row already has that one, the
    // operator is not asked, even when the list holds others.
    if (banks.value(QStringLiteral("NR")).toString().trimmed() == stored) return false;
    if (!pick(banks, QStringLiteral("Który bank przypisać kontrahentowi ?"))) return false;
    // A pick is stored only in a row that is being edited. No edit is started here, so for a row
    // in browse state the choice is dropped and false returned.
    if (row.state() == data::DataSet::State::Browse) return false;
    const fb::Value chosen = banks.value(QStringLiteral("NR"));
    if (chosen.toString().trimmed() == stored) return false;
    row.setValue(QStringLiteral("NASZBANK"), chosen);
    return true;
}
} // namespace

// The banks are read in the caller's transaction; the other overload lets the owned list supply
// the database and the transaction. Both return true only if NASZBANK was changed, and neither
// posts the row.
bool ChooseOurBank(data::DataSet& row, data::DataSet& banks, fb::Transaction& tr,
                   const std::function<bool(data::DataSet&, const QString&)>& pick) {
    OpenOurBanks(banks, tr, row.value(QStringLiteral("SYM_WAL")).toString());
    return ourBankChosen(row, banks, pick);
}

bool ChooseOurBank(data::DataSet& row, data::OwnedList& banks,
                   const std::function<bool(data::DataSet&, const QString&)>& pick) {
    const QString currency = row.value(QStringLiteral("SYM_WAL")).toString();
    banks.openOrThrow(
        [&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenOurBanks(ds, tr, currency); });
    return ourBankChosen(row, banks.dataSet(), pick);
}

// Falls back to the trimmed login when the user is not found or has no name, so the result is
// empty only for a blank login, which is not looked up at all.
QString UserDisplayName(fb::Database& db, const QString& login) {
    const QString l = login.trimmed();
    QString name;
    if (!l.isEmpty())
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(QStringLiteral("select NAZWISKO, IMIE from MYUSERS where LOGUZ=:LOGUZ"));
                q.setParam(QStringLiteral("LOGUZ"), fb::Value(l));
                q.open();
                if (!q.eof())
                    name = (q.field(QStringLiteral("NAZWISKO")).toString().trimmed() + u' ' +
                            q.field(QStringLiteral("IMIE")).toString().trimmed())
                               .trimmed();
            },
            fb::ReadOnlyOptions());
    return name.isEmpty() ? l : name;
}

// GMINY holds two levels: rows of TYP 3 are the communes listed, and rows of TYP 2 give the
// district name through the same KOD_POW. The left joins keep a commune whose district or
// voivodeship has no match. CONTAINING ignores case and finds the text anywhere in the name, so a
// blank text does not narrow the list.
void OpenCommunes(data::DataSet& ds, fb::Transaction& tr, const QString& text) {
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(
        QStringLiteral("SELECT G.KOD_GM, G.NAZWA, P.NAZWA AS POWIAT_NAZWA, W.NAZWA AS WOJ_NAZWA, G.KOD_POW, "
                       "G.WOJ FROM GMINY G LEFT JOIN GMINY P ON P.TYP=2 AND P.KOD_POW=G.KOD_POW "
                       "LEFT JOIN WOJEW W ON W.KWOJ=G.WOJ WHERE G.TYP=3 AND G.NAZWA CONTAINING :NAZWA "
                       "ORDER BY G.KOD_GM"));
    ds.setParam(QStringLiteral("NAZWA"), fb::Value(text.trimmed()));
    if (!tr.active()) tr.start();
    ds.open();
}

void OpenCommunes(data::OwnedList& list, const QString& text) {
    list.openOrThrow(
        [&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenCommunes(ds, tr, text); });
}

// Sets the four columns together so that they describe one place. KWOJ takes the number and
// KOD_WOJ the letters, for example "14" and "MZ"; an unknown number leaves KOD_WOJ empty. An edit
// is started if needed, but the post is left to the caller.
void TakeCommune(data::DataSet& row, const data::DataSet& communes) {
    if (row.state() == data::DataSet::State::Browse) row.edit();
    const QString voivodeship = communes.value(QStringLiteral("WOJ")).toString();
    row.setValue(QStringLiteral("GMINA"), communes.value(QStringLiteral("KOD_GM")));
    row.setValue(QStringLiteral("POWIAT"), communes.value(QStringLiteral("KOD_POW")));
    row.setValue(QStringLiteral("KWOJ"), voivodeship);
    row.setValue(QStringLiteral("KOD_WOJ"), VoivodeshipAbbreviation(voivodeship));
}

// ---- checks ----

QStringList MissingRequiredColumns(const data::DataSet& ds, const QString& requiredText) {
    QStringList missing;
    // A text without a semicolon is not taken as a list of fields, so nothing is required then;
    // the same holds when there is no current row.
    if (!requiredText.contains(u';') || ds.recNo() < 0) return missing;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const data::Field& f = ds.field(i);
        // The names are returned in upper case and in the order of the data set's fields, which
        // decides the column ValidateCard puts the focus on.
        const QString upper = f.name.toUpper();
        if (neverRequired(upper) || !IsRequiredField(requiredText, upper)) continue;
        if (isMissing(f, ds.value(i))) missing << upper;
    }
    return missing;
}

QString StoredRequiredFieldsText(core::TdmBazaFB& dm) {
    QString stored;
    dm.ReadText(RequiredFieldsTextNumber, stored);
    // The text is kept as RTF, and the converter works on bytes, so the string is turned back into
    // Windows-1250 before the markup is stripped.
    return rtf::RtfToPlainText(core::encodeWin1250(stored)).trimmed();
}

// A zero code or a bad NIP stops the card at once. Missing required columns only raise a question:
// yes sends the operator back to the first of them, no lets the card through with the list still
// filled in the result.
CardValidation ValidateCard(const data::DataSet& ds, const QString& requiredText) {
    CardValidation v;
    if (textOf(ds, QStringLiteral("KOD")).trimmed() == u"0") {
        core::interaction().message(QStringLiteral("Kod nie może by zerem"));
        return {false, QStringLiteral("KOD"), {}};
    }
    // The NIP is checked only for STATUS_UE 0; the other statuses skip this check, as their
    // numbers need not follow the Polish rules.
    if (ds.value(QStringLiteral("STATUS_UE")).toInt() == 0 &&
        !core::CheckNip(textOf(ds, QStringLiteral("NIP")), true, true))
        return {false, QStringLiteral("NIP"), {}};
    v.missing = MissingRequiredColumns(ds, requiredText);
    if (v.missing.isEmpty()) return v;
    QString names;
    for (const QString& m : v.missing)
        names += m + u'\r';
    if (core::interaction().confirm(QStringLiteral("Nie są wypełnione wszystkie pola !\r") + names +
                                    QStringLiteral("Czy chcesz uzupełnić brakujące pola !"))) {
        v.ok = false;
        v.focus = v.missing.first();
    }
    return v;
}

bool CheckDistinguisher(const QString& wyrkonta) {
    const QString w = wyrkonta.trimmed();
    if (w.isEmpty() || !QStringLiteral("XYZ").contains(w)) return true;
    core::interaction().message(QStringLiteral("W polu wyróznik konta nie może być znaków XYZ"));
    return false;
}

// Works in two reads: the procedure finds candidate codes, then KARTOD gives the details to show.
// Both transactions have ended before the operator is asked. Card modes other than 0 and CardNew,
// and an empty number, pass without a search.
bool CheckDuplicateNip(fb::Database& db, int cardMode, int ownCode, const QString& nip) {
    if ((cardMode != 0 && cardMode != CardNew) || nip.isEmpty()) return true;
    QList<qint64> codes;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("Select KOD,Nieaktywny from P_SZUKNIP(:PNIP) rows 5"));
            q.setParam(QStringLiteral("PNIP"), fb::Value(nip));
            // The contractor's own row is left out, otherwise saving an existing card would report
            // it as its own duplicate.
            for (q.open(); !q.eof(); q.next())
                if (const qint64 c = q.field(0).toInt(); c > 0 && c != ownCode) codes << c;
        },
        fb::ReadOnlyOptions());
    if (codes.isEmpty()) return true;

    fb::Params params;
    QStringList terms;
    for (int i = 0; i < codes.size(); ++i) {
        // Each code gets its own numbered parameter: two codes give "KOD=:K0 OR KOD=:K1". The list
        // cannot be empty here because of the return above.
        terms << QStringLiteral("KOD=:K%1").arg(i);
        params.append({QStringLiteral("K%1").arg(i), fb::Value(codes.at(i))});
    }
    QString text = QStringLiteral("Już istnieje kontrahent kóry ma nip:") + nip;
    bool any = false;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("select kod,nip,nazwa from KARTOD Where ") +
                     terms.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY KOD"));
            fb::bind(q, params);
            for (q.open(); !q.eof(); q.next()) {
                any = true;
                text += u'\r' + q.field(0).toString() + QStringLiteral("  ") + q.field(1).toString() +
                        QStringLiteral("  ") + q.field(2).toString();
            }
        },
        fb::ReadOnlyOptions());
    // The procedure may name codes that KARTOD no longer has; with no row to show there is no
    // duplicate to ask about.
    if (!any) return true;
    text += QStringLiteral("\rCzy nadal chcesz zatwierdzić rekord ?");
    return core::interaction().question(text, QString(), {core::Answer::Yes, core::Answer::No},
                                        core::Answer::No, core::Answer::No) == core::Answer::Yes;
}

// Text that is not a whole number above zero counts as no payer and passes without a query; only a
// real number has to exist in KARTOD.
bool CheckPayer(fb::Database& db, const QString& payerText) {
    bool number = false;
    const qint64 payer = payerText.trimmed().toLongLong(&number);
    if (!number || payer <= 0) return true;
    if (fb::exists(db, QStringLiteral("select kod from KARTOD Where KOD=:KOD "),
                   {{QStringLiteral("KOD"), fb::Value(payer)}}))
        return true;
    core::interaction().message(QStringLiteral("Nie ma takiego płatnika:") + payerText);
    return false;
}

// Built as "name, place street", or empty when the payer does not exist. Index 0 of the row is the
// code, so the texts start at 1.
QString PayerDescription(fb::Database& db, qint64 payer) {
    const auto r =
        fb::readRow(db, QStringLiteral("Select Kod,nazwa,Miejsce,Ulica from KARTOD where Kod=:platnik"),
                    {{QStringLiteral("platnik"), fb::Value(payer)}});
    if (!r) return {};
    return (*r)[1].toString().trimmed() + QStringLiteral(", ") + (*r)[2].toString().trimmed() + u' ' +
           (*r)[3].toString().trimmed();
}

// Stops at the first check that fails. Each check has already spoken to the operator, so the
// caller only has to move to the column in focus, which may be null and is left untouched on
// success.
bool CheckCard(fb::Database& db, const data::DataSet& ds, int cardMode, QString* focus) {
    auto stop = [&](const char* column) {
        if (focus) *focus = QString::fromLatin1(column);
        return false;
    };
    if (!CheckDistinguisher(textOf(ds, QStringLiteral("WYRKONTA")))) return stop("WYRKONTA");
    if (!CheckDuplicateNip(db, cardMode, int(ds.value(QStringLiteral("KOD")).toInt()),
                           textOf(ds, QStringLiteral("NIP"))))
        return stop("NIP");
    if (!CheckPayer(db, textOf(ds, QStringLiteral("PLATNIK")))) return stop("PLATNIK");
    return true;
}

// ---- the save ----

void UpdatePayeeBook(fb::Database& db, fb::Transaction& tr, const data::DataSet& ds) {
    // Street "Polna", house 5 and flat 3 give "Polna 5 m 3"; without a flat the " m " part is left
    // out.
    QString street = textOf(ds, QStringLiteral("ULICA")) + u' ' + textOf(ds, QStringLiteral("NR_DOMU"));
    const QString flat = textOf(ds, QStringLiteral("NR_LOKALU"));
    if (!flat.isEmpty()) street += QStringLiteral(" m ") + flat;
    // This is an update only, so a contractor without a row in BENEF gets none. Longer values are
    // cut to 15 or 40 characters without a message. The commit belongs to the caller's save.
    fb::execute(db, tr,
                QStringLiteral("UPDATE BENEF set NAZWA= :nazwa ,nazwa_cd=:nazwa_cd,nip=:nip,adres=:adres,"
                               "adres_cd=:Adres_cd Where KOD=:PKOD"),
                {{QStringLiteral("nazwa"), fb::Value(textOf(ds, QStringLiteral("NAZWA")))},
                 {QStringLiteral("nazwa_cd"), fb::Value(textOf(ds, QStringLiteral("NAZWA2")))},
                 {QStringLiteral("nip"), fb::Value(textOf(ds, QStringLiteral("NIP")).left(15))},
                 {QStringLiteral("adres"), fb::Value((textOf(ds, QStringLiteral("K_POCZTY")) + u' ' +
                                                      textOf(ds, QStringLiteral("MIEJSCE")))
                                                         .left(40))},
                 {QStringLiteral("Adres_cd"), fb::Value(street.left(40))},
                 {QStringLiteral("PKOD"), fb::Value(ds.value(QStringLiteral("KOD")).toInt())}});
}

// Expects the contractor data set to be open on the row to save. After Saved it is closed and has
// to be opened again before further use; after PostRefused it stays open and the globals are
// unchanged.
CardSave SaveCard(TdmFBKartoteki& md, const CardInput& in) {
    core::WaitCursor cursor;
    core::Globals& g = core::g();
    data::DataSet& ds = md.IBTblKartod();
    fb::Database& db = md.central().IBDatabaseZORV();
    if (ds.state() == data::DataSet::State::Browse) ds.edit();

    // Columns the choice lists stand for.
    if (in.vatItem >= 0 && in.vatItem < VatKinds().size())
        ds.setValue(QStringLiteral("VAT"), VatKinds().at(in.vatItem).second);
    setIfPresent(ds, QStringLiteral("MAKAUCJE"), in.containerItem.left(1));
    // The language number is the first character of the entry, so "0 Polski" gives 0; an empty
    // entry or one without a leading digit gives 0 as well.
    const QChar language = in.languageItem.isEmpty() ? QChar() : in.languageItem.at(0);
    setIfPresent(ds, QStringLiteral("JEZYK"), language.isDigit() ? language.digitValue() : 0);
    // Cuts the abbreviation from the caption: "MZ mazowieckie" gives "MZ ", trimmed to "MZ".
    setIfPresent(ds, QStringLiteral("KOD_WOJ"), in.voivodeshipItem.left(3).trimmed());

    // The change stamp tells the programs that take contractors over that the row changed.
    setIfPresent(ds, QStringLiteral("KTO_AKT"), LoginName());
    setIfPresent(ds, QStringLiteral("DATA_AKT"), QDateTime::currentDateTime());
    setIfPresent(ds, QStringLiteral("WCZYTANO"), 0);
    // The installation profile says how many numbered flags there are: a count of 3 clears WCZYT1
    // to WCZYT3, and the default 0 clears none.
    for (int i = 1; i <= core::profileValue(QStringLiteral("LoadedFlagCount"), 0); ++i)
        setIfPresent(ds, QStringLiteral("WCZYT%1").arg(i), 0);

    if (core::UsesWebShopColumns()) {
        const QDate today = QDate::currentDate();
        // Year and month in one number: May 2024 gives 2024 * 100 + 5 = 202405.
        setIfPresent(ds, QStringLiteral("LUPDAT"), today.year() * 100 + today.month());
        setIfPresent(ds, QStringLiteral("LOG_WWW"), in.webLogin);
        setIfPresent(ds, QStringLiteral("PAS_WWW"), in.webPassword);
        setIfPresent(ds, QStringLiteral("STATUS_WWW"), QString::number(in.webStatus));
    }
    setIfPresent(ds, QStringLiteral("KRAJ"), in.countryName);
    // Only a null is replaced by the single space; a second name that was typed, or an empty text,
    // stays.
    if (ds.value(QStringLiteral("NAZWA2")).isNull())
        ds.setValue(QStringLiteral("NAZWA2"), QStringLiteral(" "));
    for (const CodedItem& v : Voivodeships())
        if (!in.voivodeshipItem.isEmpty() && v.caption.left(3) == in.voivodeshipItem.left(3))
            ds.setValue(QStringLiteral("KWOJ"), v.code);

    // The question comes before the save: nothing waits on the operator
    // while the row is written.
    const int code = int(ds.value(QStringLiteral("KOD")).toInt());
    // With ledger accounts the payee book is updated without asking. Otherwise the operator is
    // asked, but only where the option is on and the contractor has a row in BENEF, since there
    // would be nothing to update without one.
    bool payees = core::UsesContractorLedgerAccount();
    if (!payees && core::OffersPayeeBookUpdate() &&
        fb::exists(db, QStringLiteral("select Kod from BENEF where KOD=:KOD"),
                   {{QStringLiteral("KOD"), fb::Value(code)}}))
        payees = core::interaction().confirm(QStringLiteral("Czy aktualizowac też dane do przelewów ?"));

    // The card, its address and its payee book are one unit of work: the
    // row's write runs them in its own save. Whatever step is refused, none
    // of them is written and the row stays in editing with what was typed.
    data::DataSet::RowWriter cardWriter = [&](const data::DataSet::RowWrite& writeRow) {
        core::SaveOptions options;
        // The failure has to leave the save as an exception, because that is how the post and the
        // catch below learn that nothing was written.
        options.throwToCaller = true;
        fb::Transaction tr(db);
        core::Save save(db, tr, options);
        save.run([&] {
            // All three steps use the save's own database and transaction; a step run on another
            // transaction would not be undone with the rest.
            writeRow(save.database(), save.transaction());
            StoreCorrespondenceAddress(save.database(), save.transaction(), code, in.address);
            if (payees) UpdatePayeeBook(save.database(), save.transaction(), ds);
        });
    };
    ds.setRowWriter(cardWriter);
    // The writer refers to local variables of this call, so it must not stay in the data set
    // afterwards. The guard puts the usual writer back on every way out, including the refused
    // save.
    const auto restoreWriter = qScopeGuard([&] { ds.setRowWriter(core::SavedEdits(db)); });
    try {
        ds.post();
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return CardSave::PostRefused;
    }
    // Set only after the post has succeeded, so a refused save does not move the contractor list
    // to this code or mark it stale.
    g.CurrentContractorCode = code;
    g.ChosenContractorCode = code;
    g.ContractorListStale = true;
    ds.close();
    return CardSave::Saved;
}

// Records a new entry date together with the logged-in user, with the time set to midnight. If the
// row is already being edited, the post writes its other pending changes too. False means there
// was no usable row or date, or the write was refused and its message shown.
bool ChangeEntryDate(TdmFBKartoteki& md, const QDate& date) {
    data::DataSet& ds = md.IBTblKartod();
    if (!ds.active() || ds.recNo() < 0 || !date.isValid()) return false;
    try {
        if (ds.state() == data::DataSet::State::Browse) ds.edit();
        ds.setValue(QStringLiteral("KTO_WPR"), LoginName());
        ds.setValue(QStringLiteral("DATA_WPR"), QDateTime(date, QTime(0, 0)));
        ds.post(); // written by a save of its own
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    } catch (const data::DataError& e) {
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    }
    return false;
}

// Cancelling a new card removes the row itself, while for other modes only the pending edits are
// dropped. In both cases the data set ends up closed.
void CancelCard(TdmFBKartoteki& md, int cardMode) {
    data::DataSet& ds = md.IBTblKartod();
    core::Globals& g = core::g();
    if (cardMode == CardNew) {
        // The list is told to reload and to stand on no contractor, because the code of the new
        // card is about to disappear.
        g.ContractorListStale = true;
        g.ChosenContractorCode = 0;
        try {
            deleteCurrentRow(ds);
        } catch (const fb::Error& e) {
            core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
        }
    } else {
        ds.cancel();
    }
    ds.close();
    // Ends the transaction the card was read in. A deletion made above is not undone by this, as
    // it was written in a save of its own.
    if (ds.transaction() && ds.transaction()->active()) ds.transaction()->rollback();
}

// Acts only on an open data set with a current row whose name is blank; a named contractor is left
// alone without a question.
void OfferDeleteUnnamed(TdmFBKartoteki& md) {
    data::DataSet& ds = md.IBTblKartod();
    if (!ds.active() || ds.recNo() < 0 || !textOf(ds, QStringLiteral("NAZWA")).trimmed().isEmpty()) return;
    core::Globals& g = core::g();
    // Set before the question, so that after a no the list stands on the contractor that was kept;
    // a yes resets it to 0 because the row goes away.
    g.ChosenContractorCode = int(ds.value(QStringLiteral("KOD")).toInt());
    g.ContractorListStale = true;
    if (!core::interaction().confirm(
            QStringLiteral("Nie wpisano nazwy kontrahenta ?\rCzy usunąć tę pozycję ?")))
        return;
    g.ChosenContractorCode = 0;
    try {
        deleteCurrentRow(ds);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    }
}

} // namespace masterdata
