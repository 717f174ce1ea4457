#pragma once
// The printouts of contractor data: the client card ("KARTA KLIENTA"), the
// documents of inactive contractors, contractors with a credit-insurance
// limit, and the history of blocking and unblocking contractors.

#include "masterdata/ContractorList.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QHash>
#include <optional>

namespace fb {
class Database;
}
namespace data {
class DataSet;
class OwnedList;
} // namespace data

namespace masterdata {

// ---- the client card ----

// One contractor's KARTOD row as text by upper-case column name (dates as
// the printouts write them), with the names the card looks up.
struct ClientCardData {
    QHash<QString, QString> values;
    QString changedBy, enteredBy; // "NAZWISKO IMIE" of MYUSERS, or the stored login
    QString paymentForm;          // OPIS of FZAPL for JAKPLACI
    QString agent;                // NAZWISKO and IMIE of AKWIZYTOR
    QString companyName;
    QString value(const char* column) const { return values.value(QString::fromLatin1(column)); }
};
// "Select * from KARTOD WHERE Kod=:KOD" and its look-ups; nothing for an unknown code.
std::optional<ClientCardData> ReadClientCard(fb::Database& db, int code);
// The street, the house number and " m " with the flat number when there is one.
QString ClientCardStreet(const QString& street, const QString& house, const QString& flat);

class TfmQRWydrKartaKLienta : public report::Report {
public:
    explicit TfmQRWydrKartaKLienta(const ClientCardData& card);
};

// ---- the documents of inactive contractors ----

// Who: 1 all, 2 customers (Z.ROBR=2), 3 suppliers (Z.ROBR=1).
// The list's print condition is added in brackets; its values stay bound.
void OpenInactiveDocuments(data::DataSet& ds, fb::Transaction& tr, const QDate& from, const QDate& to,
                           int who, const ListCondition& condition);
// The same in a list's own fresh transaction; the server's refusal is thrown.
void OpenInactiveDocuments(data::OwnedList& list, const QDate& from, const QDate& to, int who,
                           const ListCondition& condition);
QString InactiveDocumentsTitle(const QDate& from, const QDate& to);

class TfmQrWydrNieAktKontr : public report::Report {
public:
    // Rows with KOD, NAZWA, NUMFAK, DATA_FAKTURY, N_ODKIEDY.
    TfmQrWydrNieAktKontr(report::DataSource& rows, const QString& reportTitle, const QString& companyName);
};

// ---- contractors with a credit-insurance limit ----

class TfmQrWydrKontrUbezp : public report::Report {
public:
    // Rows with KOD, NAZWA, LIM_UBEZP, LIMU_ODKIEDY, LIMU_DOKIEDY, DPFIRMY, TYPUBEZ.
    TfmQrWydrKontrUbezp(report::DataSource& rows, const QString& reportTitle, const QString& companyName);
};

// ---- the block history ----

// The rows of LOG_KARTOD for the order block with the contractor's name and the operator's surname.
QString BlockHistorySql();
// What the history prints for a stored value: "0" is printed as "3".
QString BlockActionText(const QString& stored);

class TfmQRWydrBlokKLienta : public report::Report {
public:
    // Rows with KOD, NAZWA, OPERATOR, KIEDY, WARTOSC, NAZWISKO.
    TfmQRWydrBlokKLienta(report::DataSource& rows, const QString& companyName);
};

} // namespace masterdata
