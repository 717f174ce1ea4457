/*
 * Answers questions about accounts, contractors, registers, warehouses and packages by reading one
 * row and turning its fields into text. Most reads end in LookupRow or in the master-data links,
 * and a row that is not found comes back as an empty hash. The account functions share one static
 * record: LookUpAccount refills it and the others read their answer from it, so a later look-up
 * replaces the earlier result. Contractor functions build names and address lines from the KARTOD
 * row.
 */
#include "core/lookups/Lookups.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/lookups/RegisterType.h"
#include "platform/data/DataSet.h"

namespace core {

namespace {

QString trimmedOf(const QHash<QString, fb::Value>& row, const char* name) {
    return row.value(QString::fromLatin1(name)).toString().trimmed();
}

QString flatOf(const QHash<QString, fb::Value>& row, const char* name) {
    return row.value(QString::fromLatin1(name)).toString();
}

// Carries its own leading blank, so callers append it directly: flat "5" gives " m 5", and no flat
// adds nothing.
QString flatNumber(const QHash<QString, fb::Value>& row) {
    const QString flat = trimmedOf(row, "NR_LOKALU");
    return flat.isEmpty() ? QString() : QStringLiteral(" m ") + flat;
}

} // namespace

QHash<QString, fb::Value> LookupRow(const QString& sql, const QString& param, const fb::Value& value) {
    QHash<QString, fb::Value> row;
    // The outcome of QueryRow is not passed on; callers tell a missing row by the empty hash.
    if (hasDmBazaFB()) dmBazaFB().QueryRow(sql, {{param, value}}, row);
    return row;
}

QHash<QString, fb::Value> ContractorRow(int code) {
    return ContractorRowOf(code);
}

TDaneOkoncie& AccountInfo() {
    // One record for the whole program, handed out by reference. A caller that needs two accounts
    // at once must copy the first result before looking up the second.
    static TDaneOkoncie info;
    return info;
}

QString& LastAccountKind() {
    static QString kind;
    return kind;
}

namespace {
// Whether the active year names a chart of accounts the database holds.
bool chartOfActiveYear() {
    if (!hasDmBazaFB()) return false;
    try {
        // The year becomes part of a table name, which cannot be bound as a parameter, so it is
        // checked before LookUpAccount joins it to "KONTA". A refused year means no chart, and the
        // search goes on with the server procedure.
        checkedYear(dmBazaFB().IBDatabaseZORV(), g().ActiveYear, QStringLiteral("KONTA"));
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}
} // namespace

// Tries the chart of the active year first and asks P_DANEOKONCIE only when the account is not
// there. Jest and Kod are filled only by the procedure, so they stay 0 for an account found in the
// chart.
void LookUpAccount(const QString& account) {
    TDaneOkoncie& info = AccountInfo();
    // Reset before anything else, so that an empty or unknown account shows no data of the
    // previous one; its kind is then the default "B".
    info = TDaneOkoncie{};
    if (account.trimmed().isEmpty()) return;
    bool inChart = false;
    if (chartOfActiveYear()) {
        const auto row = LookupRow(QStringLiteral("Select KONTO,NAZWA,K_SYNT,RO_KONTA from KONTA") +
                                       g().ActiveYear + QStringLiteral(" Where konto=:KONTO"),
                                   QStringLiteral("KONTO"), account);
        // The row counts only when its KONTO equals the requested text apart from surrounding
        // blanks.
        if (!row.isEmpty() && trimmedOf(row, "KONTO") == account.trimmed()) {
            inChart = true;
            info.Konto = flatOf(row, "KONTO");
            info.Nazwa = flatOf(row, "NAZWA");
            info.KSynt = flatOf(row, "K_SYNT");
            info.Typ = flatOf(row, "RO_KONTA");
        }
    }
    if (!inChart) {
        const auto row = LookupRow(QStringLiteral("Select * from P_DANEOKONCIE(:PKONTO)"),
                                   QStringLiteral("PKONTO"), account);
        if (row.value(QStringLiteral("JEST")).toInt() > 0) {
            info.Konto = account;
            info.Nazwa = trimmedOf(row, "NAZWA");
            info.KSynt = trimmedOf(row, "K_SYNT");
            info.Typ = flatOf(row, "TYP");
            info.Jest = static_cast<int>(row.value(QStringLiteral("JEST")).toInt());
            info.Kod = static_cast<int>(row.value(QStringLiteral("KOD")).toInt());
        }
    }
    // With no synthetic account from either source, the first three characters stand in: "201-15"
    // gives "201". They are taken from the untrimmed text, so a leading blank would count as one
    // of them.
    if (info.KSynt.trimmed().isEmpty()) info.KSynt = account.left(3);
}

QString AccountName(const QString& account) {
    LookUpAccount(account.trimmed());
    return AccountInfo().Nazwa;
}

QString AccountNameOrEmpty(const QString& account) {
    // A "?" marks a template still to be filled, not an account. Returning here also leaves
    // AccountInfo() as the previous look-up set it.
    if (account.contains(u'?')) return {};
    return AccountName(account);
}

QString AccountKind(const QString& account) {
    LookUpAccount(account);
    return AccountInfo().Typ;
}

QString SyntheticAccountOf(const QString& account) {
    LookUpAccount(account);
    // Copied out of the shared record, so this kind survives look-ups made later by AccountName or
    // AccountKind.
    LastAccountKind() = AccountInfo().Typ;
    return AccountInfo().KSynt.trimmed();
}

QString ContractorNameAndAddress(int code) {
    const auto row = ContractorRow(code);
    if (row.isEmpty()) return {};
    return QStringList{trimmedOf(row, "NAZWA"), trimmedOf(row, "NAZWA2"), trimmedOf(row, "MIEJSCE"),
                       trimmedOf(row, "ULICA"), trimmedOf(row, "NR_DOMU")}
               .join(u' ') +
           flatNumber(row);
}

QString ContractorAddress(int code) {
    const auto row = ContractorRow(code);
    if (row.isEmpty()) return {};
    return QStringList{trimmedOf(row, "MIEJSCE"), trimmedOf(row, "ULICA"), trimmedOf(row, "NR_DOMU")}.join(
               u' ') +
           flatNumber(row);
}

void ContractorNameAndPlace(int code, QString& name, QString& place) {
    const auto row = ContractorRow(code);
    if (row.isEmpty()) return;
    name = trimmedOf(row, "NAZWA") + u' ' + trimmedOf(row, "NAZWA2");
    place = trimmedOf(row, "MIEJSCE") + u' ' + trimmedOf(row, "ULICA");
}

namespace {

// "ul." before the street, unless the street as stored already names its
// kind ("ul. Polna", "al. Jana Pawła II", "pl. Wolności", "os. Słoneczne").
QString streetWithPrefix(const QString& street) {
    // Three characters are enough to recognise the kinds that end in a dot, in any case: "Al. Róż"
    // is returned as it stands, while "Polna" becomes "ul.Polna".
    const QString head = street.trimmed().left(3).toLower();
    for (const char* kind : {"ul.", "al.", "pl.", "os."})
        if (head == QLatin1String(kind)) return street.trimmed();
    // "ul Polna" without the dot has the head "ul " and so slips past the loop; it must not become
    // "ul.ul Polna".
    if (street.trimmed().startsWith(QStringLiteral("ul "), Qt::CaseInsensitive)) return street.trimmed();
    return QStringLiteral("ul.") + street;
}

} // namespace

void ContractorAddressLines(QString& line1, QString& line2) {
    const auto row = ContractorRow(g().ChosenContractorCode);
    const QString street = flatOf(row, "ULICA"), place = flatOf(row, "MIEJSCE"), post = flatOf(row, "POCZTA"),
                  postCode = flatOf(row, "K_POCZTY"), house = flatOf(row, "NR_DOMU");
    // With a street, the first line is street, house and flat, and the place moves to the second.
    // When a post office is given too, both are named: place "Zalesie", code "05-500" and post
    // "Piaseczno" give "Zalesie , 05-500 Piaseczno".
    if (!street.isEmpty()) {
        line1 = streetWithPrefix(street) + u' ' + house + flatNumber(row);
        if (!post.isEmpty())
            line2 = (place.isEmpty() ? QString() : place + QStringLiteral(" , ")) + postCode + u' ' + post;
        else
            line2 = postCode + u' ' + place;
    } else {
        // Without a street the house number belongs to the place, as in "Zalesie 12". The second
        // line then needs only the post office, or the place again when no post office is stored.
        line1 = place + u' ' + house;
        line2 = postCode + u' ' + (post.isEmpty() ? place : post);
    }
}

QString ContractorFieldAsText(int code, const QString& fieldName) {
    const auto row = ContractorRow(code);
    const QString name = fieldName.trimmed().toUpper();
    // Row keys are upper-case column names, hence the conversion of fieldName above. An unknown
    // column gives empty text, just like an unknown contractor.
    if (row.isEmpty() || !row.contains(name)) return {};
    const fb::Value v = row.value(name);
    static const QStringList integers = {QStringLiteral("VAT"),       QStringLiteral("STATUS_UE"),
                                         QStringLiteral("TERM_ZAPL"), QStringLiteral("JAKPLACI"),
                                         QStringLiteral("PLATNIK"),   QStringLiteral("TRASA")};
    static const QStringList decimals = {QStringLiteral("SKONTO"), QStringLiteral("RABAT2"),
                                         QStringLiteral("KREDYT")};
    // Part of the name is enough: a column whose name merely contains "VAT" is also written as a
    // whole number. The integer list is tried first, so it wins when a name fits both lists.
    for (const QString& part : integers)
        if (name.contains(part)) return QString::number(v.toInt());
    for (const QString& part : decimals)
        if (name.contains(part)) return FloatToStrDot(v.toDouble());
    return v.toString().trimmed();
}

QString RegisterName(int registerNo) {
    return RegisterFieldOf(registerNo, QStringLiteral("NAZWA"));
}

bool IsCashBookRegister(int registerNo) {
    return RegisterType::Of(registerNo).cashBook();
}

bool NeedsRegisterAccount(const QString& kindLetters) {
    const RegisterType type(kindLetters);
    return type.money() && !type.cashBook();
}

QString MissingRegisterAccountText(int registerNo) {
    const auto row = LookupRow(QStringLiteral("Select REJ,NAZWA,TYP,KONTO FROM REJESTRY WHERE REJ=:REJ"),
                               QStringLiteral("REJ"), registerNo);
    // The message appears only when the register's kind needs an account and KONTO is blank; a
    // KONTO of spaces counts as blank.
    if (!NeedsRegisterAccount(flatOf(row, "TYP")) || !trimmedOf(row, "KONTO").isEmpty()) return {};
    return QStringLiteral("Rejestr %1 %2 nie ma konta rejestru.\nPozycja zaksięgowałaby tylko konto "
                          "przeciwstawne. Wpisz konto rejestru w \"Wykaz rejestrów\".")
        .arg(registerNo)
        .arg(trimmedOf(row, "NAZWA"));
}

QString DirectionName(const QString& warehouseCode) {
    return trimmedOf(LookupRow(QStringLiteral("SELECT NAZWA FROM KIERUNKI WHERE KIERUNEK=:KIERUNEK"),
                               QStringLiteral("KIERUNEK"), warehouseCode),
                     "NAZWA");
}

QString PackageFieldValue(int packageNumber, const QString& fieldName) {
    const auto row = LookupRow(QStringLiteral("SELECT * FROM ORAZ WHERE NR_PACZKI=:NR_PACZKI"),
                               QStringLiteral("NR_PACZKI"), packageNumber);
    return row.value(fieldName.trimmed().toUpper()).toString().trimmed();
}

bool SeekFirstNotLess(data::DataSet& ds, const QString& fieldName, qint64 value) {
    // The search steps record by record, so controls are switched off to keep attached views from
    // following each move. They must be enabled again on the way out.
    ds.disableControls();
    ds.first();
    // Stops at the first fitting record in the dataset's own order, so that order should rise by
    // the field. With 2, 5, 9 a search for 6 stops on 9.
    while (!ds.eof() && ds.value(fieldName).toInt() < value)
        ds.next();
    // Running past the end means every value was smaller; the cursor goes back to the last record,
    // so 10 in the same list also lands on 9. The result is true in both cases and does not tell
    // them apart.
    if (ds.eof()) ds.last();
    ds.enableControls();
    return true;
}

} // namespace core
