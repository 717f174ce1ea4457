#pragma once
// Procedures of payments by transfer and of currency registers: invoices
// offered for transfers, the invoices of a report line and the compensation
// run, the invoice-number search, currency batches first in first out and
// their repair, the ledger against the settlements by month, and the booking
// of transfer orders into a cash or bank report.
//
// Every text is one CREATE OR ALTER PROCEDURE statement without the closing
// "#"; installation options and type texts are read while a text is
// assembled, so the procedure in the database holds only the chosen variant.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace server {

// The collection group: invoice-number search, currency batches, then the
// invoice-package group. Run at the end of the settlements group.
void CreateProceduresCollection(core::TdmBazaFB& dm);
// P_KOMPENWIND, then P_ZAPAKUJFAKTURY.
void CreateProceduresInvoicePackages(core::TdmBazaFB& dm);
// P_MC_FKWIND, then P_NAPRAWAFIFOWALUTA<year>, then (when the installation
// posts buffered stock movements first in, first out) P_ZBUFDOMAGI_FIFO2_<year>.
// year: four digits.
void CreateProceduresReconciliation(core::TdmBazaFB& dm, const QString& year);

namespace transfers {
// Invoices offered for transfers (TransferProposalProcedures.cpp).
QString P_FAPRZEL1KOD();
QString P_FAPRZELPROP();
QString P_BENEFFAKTURY();
// Invoices of a report line and the compensation run (InvoicePackageProcedures.cpp).
QString P_KOMPENWIND();
QString P_ZAPAKUJFAKTURY();
// Invoice-number search (InvoiceSearchProcedures.cpp).
QString P_DAJNUMFAKLIKE();
QString P_DAJNUMFAKLIKE2();
QString P_DAJNUMFAK();
QString P_DAJNRFAKTURY();
QString P_WPISZSTRDOKONTA();
// Currency batches and their repair, ledger against settlements (CurrencyBatchProcedures.cpp).
QString PWM_WAL();
QString P_MC_FKWIND();
QString P_NAPRAWAFIFOWALUTA(const QString& year);
// Posting of one buffered stock movement, an issue split over the item's
// batches oldest first (BufferedStockPosting.cpp). It reads the record price
// number of the settings.
QString P_ZBUFDOMAGI_FIFO2_(core::TdmBazaFB& dm, const QString& year);
// Booking of transfer orders into a report (TransferBookingProcedures.cpp).
QString P_KSIEGUJPRZELEWY(const QString& year);
} // namespace transfers

} // namespace server
