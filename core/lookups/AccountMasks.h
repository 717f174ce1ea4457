#pragma once
// Ledger accounts built from templates: a template is account text in which
// "X" takes the contractor's account marker, "Y" its Y segment, "?" the marker
// or the digits of its code, "$" its preset account, "XX" a register's code
// or an employee's mark. Built accounts go through the master-data account
// formatter.

#include <QString>

namespace core {

// ---- masks ----
// The positions of maskChar in mask take the digits, left-padded with "0" to
// their count (a longer text gives only its first characters).
QString FillMaskChar(QChar maskChar, const QString& mask, const QString& digits);
QString FillMaskCharB(QChar maskChar, const QString& mask, const QString& digits);
QString FillQuestionMarks(const QString& mask, qint64 code);
// Every "X", "Y" or "Z" of the pattern takes the source's character at the same place.
QString OverlayXyzPositions(const QString& pattern, const QString& source);

// ---- contractor accounts ----
QString ContractorAccountMarker(int code);
QString ContractorSegmentY(int code);
QString ContractorPresetAccount(int code);
// side 1: suppliers, 2: customers.
QString ContractorSettlementAccount(int side, int code);
QString BuildContractorAccount(int code, const QString& accountTemplate);
QString ContractorAccountWithCode(const QString& account, int code);
QString InsertCodeIntoAccount(const QString& account, int code);
int ContractorCodeFromAccount(const QString& account);
int ContractorCodeOfAccount(const QString& account);
QString ReceivablesAccountTemplate();
QString PayablesAccountTemplate();
QString EmployeeAccountTemplate();
// side "S" (sales, customers) or "Z" (purchases, suppliers).
QString ContractorAccountTemplate(const QString& side);
QString ApplyRegisterCode(const QString& accountTemplate, int registerNo);
QString ApplyEmployeeMark(const QString& accountTemplate, int employeeCode);
bool IsSettlementAccount(const QString& account);
// Says "Za krótkie konto !" and answers true for a settlement account shorter than required.
bool CheckAccountLength(const QString& account);
QString CurrentRegisterAccount();
QString CurrentRegisterBalanceAccount();

} // namespace core
