#pragma once
// Small look-ups by key: accounts of the chart or known to the server,
// contractors' names and addresses, registers, warehouses and the one-off
// contractor data of a document package.

#include "platform/db/Value.h"

#include <QHash>
#include <QString>

namespace data {
class DataSet;
}

namespace core {

// The first row of a statement with one bound value, fields by upper-case
// name; empty when there is none (or no connection).
QHash<QString, fb::Value> LookupRow(const QString& sql, const QString& param, const fb::Value& value);
// The contractor's row of KARTOD; empty when not found.
QHash<QString, fb::Value> ContractorRow(int code);

// The last account looked up.
struct TDaneOkoncie {
    QString Konto;
    QString Nazwa;
    QString KSynt;
    QString Typ = QStringLiteral("B"); // RO_KONTA, the server's kind, "B" when not found
    QString Dalej;                     // further text, cleared
    int Jest = 0;                      // matches the server reported
    int Kod = 0;                       // the contractor the account belongs to
    // What the server's account rules (P_DANEOKONCIE) tell of a settlement
    // account: where its code begins, the code's width and the account pattern.
    int Pkwk = 0;
    int Szer = 0;
    QString Prefix;
};
TDaneOkoncie& AccountInfo();
// The kind of the account last asked by SyntheticAccountOf.
QString& LastAccountKind();

void LookUpAccount(const QString& account);
QString AccountName(const QString& account);
QString AccountNameOrEmpty(const QString& account);
QString AccountKind(const QString& account);
QString SyntheticAccountOf(const QString& account);

QString ContractorNameAndAddress(int code);
QString ContractorAddress(int code);
// Unchanged when the contractor is not found.
void ContractorNameAndPlace(int code, QString& name, QString& place);
// Of the contractor ChosenContractorCode.
void ContractorAddressLines(QString& line1, QString& line2);
QString ContractorFieldAsText(int code, const QString& fieldName);
QString RegisterName(int registerNo);
bool IsCashBookRegister(int registerNo);
// A cash or bank register ("K" among its kind letters, not a cash book
// "KK") books the money side of its lines on its own account: without one
// every line would post only its counter side.
bool NeedsRegisterAccount(const QString& kindLetters);
// Empty when the register has the account its lines need; else the Polish
// message naming the register that refuses writing a line into it.
QString MissingRegisterAccountText(int registerNo);
QString DirectionName(const QString& warehouseCode);
QString PackageFieldValue(int packageNumber, const QString& fieldName);
// Stands on the first record whose integer field is at least value, else on the last.
bool SeekFirstNotLess(data::DataSet& ds, const QString& fieldName, qint64 value);

} // namespace core
