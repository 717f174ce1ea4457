#pragma once
// Texts several subsystems print the same way: captions of the active month
// and the fiscal year, the head line of text printouts, stamp numbers of
// documents and numbers of cash reports.

#include <QDate>
#include <QString>

namespace core {

QString ActiveMonthCaption();           // ">> MARZEC 2024 << "
QString PrintoutHeader();               // head line of text printouts
QString FinancialYearCaption(int mode); // mode 2 adds the reporting period
// The program's name and version, printed in the page headers of ledger and
// VAT printouts ("Qarto FK 3.0 SQL").
QString ProgramSignature();
// The firm's own text for page footers and the end of statements: the global
// setting "StopkaWydruku" (section "FK"), empty unless someone sets it.
QString PrintFooterText();
int PageLengthLines();           // lines of a text-printout page
int StampNumber(int registerNo); // 1, or 300 + the workstation's stamp
int InvoiceStampNumber(int registerNo, const QDate& invoiceDate);
int CashStampNumber(int registerNo); // 3, or 300 + the workstation's stamp
QString CashReportNumber(int reportNumber, const QDate& date);

} // namespace core
