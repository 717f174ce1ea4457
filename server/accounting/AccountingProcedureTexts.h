#pragma once
// The PSQL texts of the accounting procedures. Each function returns one
// "CREATE OR ALTER PROCEDURE" (or "CREATE PROCEDURE") statement ending with
// "#", assembled with the installation's type texts, widths and options as
// they stand when it is called. Names that carry a year use the per-year
// tables of that year.

#include <QString>

namespace server {

// The installation's type texts and widths pasted into procedure texts.
struct ProcContext {
    QString year;          // four digits; suffix of per-year tables and procedures
    QString numberType;    // document numbers (InvoiceNumberType)
    QString accountType;   // account numbers (AccountNumberType)
    QString itemType;      // goods codes (ItemCodeType)
    QString warehouseType; // warehouse codes (WarehouseCodeType)
    int descriptionWidth = 100;
    int accountNameWidth = 50;
    int streetWidth = 40;

    // The values of the running installation, for the given year.
    static ProcContext current(const QString& year);
    // Replaces {Y}, {NRFA}, {KONTO}, {ASORT}, {MAG}, {TRESC}, {NAZWA}, {ULICA}.
    QString fill(QString text) const;
};

// ---- document printout and duplicate numbers ----
QString DrukFaProcedure(const ProcContext& c);
QString DrukDokMProcedure(const ProcContext& c);
QString JuzJestFakturaProcedure(const ProcContext& c);
QString JuzJestDokMagProcedure(const ProcContext& c);

// ---- cash reports (year-bound) ----
QString Ver1RapProcedure(const ProcContext& c);
QString Verify1RapProcedure(const ProcContext& c); // "CREATE PROCEDURE": only when absent
QString VerRapKasyProcedure(const ProcContext& c);
QString RKasa1RejProcedure(const ProcContext& c);
QString WydrRkProcedure(const ProcContext& c);
QString WydrRkDProcedure(const ProcContext& c);

// ---- ledger turnover, account names, ledger lines ----
QString WydrFkProcedure(const ProcContext& c);
QString NkFkMiesProcedure(const ProcContext& c);
QString NKontaProcedure(const ProcContext& c);
QString TkrProcedure(const ProcContext& c);
QString FkObrotyProcedure(const ProcContext& c);
QString AktKsGlProcedure(const ProcContext& c);
QString AktFkSuRejProcedure(const ProcContext& c);
QString Fk1RekProcedure(const ProcContext& c);

// ---- contractors, account settlement, payment-basis VAT, stock helpers ----
QString DaneKartodaProcedure(const ProcContext& c);
QString PwkKartodaProcedure(const ProcContext& c);
QString PwkKartodaZakresProcedure(const ProcContext& c);
QString VKontoKompensataProcedure(const ProcContext& c);
QString VRozlDelProcedure(const ProcContext& c);
QString VRozlWydrProcedure(const ProcContext& c);
QString StanRaspProcedure(const ProcContext& c);
QString AktuKZamSprzProcedure(const ProcContext& c);

// ---- account numbers and masks, monthly balances ----
QString KodDoKontaProcedure(const ProcContext& c);
QString CKodDoKontaProcedure(const ProcContext& c);
QString DaneOKoncieProcedure(const ProcContext& c);
QString ObrNaKoncieProcedure(const ProcContext& c);
QString AktuFkMiesProcedure(const ProcContext& c);

} // namespace server
