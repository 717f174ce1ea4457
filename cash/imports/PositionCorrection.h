#pragma once
// One position of a cash or bank report, viewed and corrected: the row the
// ledger row editor (TdmFBDane::IBtblFk in IBTRFK) stands on. With level 1
// of the right "P_109" the KP/KW number, position, date, report number, text
// and account may be corrected, and off settlement accounts ("20...") also
// the amounts and the invoice number. A correction keeps the monthly account
// turnovers equal to the ledger.

#include "base/types/Money.h"

#include <QDate>
#include <QString>

namespace core {
class TdmFBDane;
}

namespace cash {

struct PositionValues {
    QString documentNumber; // NR_DOK, KP/KW
    int position = 0;       // LP_REJ
    QDate date;             // DATA
    QString reportNumber;   // NR_DOWODU
    QString text;           // TRESC
    QString account;        // KONTO
    core::Money debit;      // KWOTA_WN, "Przychód"
    core::Money credit;     // KWOTA_MA, "Rozchód"
    QString invoice;        // NUMFAK
};

class PositionCorrection {
public:
    explicit PositionCorrection(core::TdmFBDane& dane);

    // Reads the editor's current row and decides what may be corrected.
    void Show();
    // Up and Down: the previous or next row of the editor, shown.
    void Prior();
    void Next();

    // The row as read; its account is the one remembered for the save.
    PositionValues Shown;
    QString ContractorCode;
    QString PaymentDate;
    // Currency panel (only under UsesForeignCurrencies for a row with a currency).
    bool ShowsCurrency = false;
    QString Currency;
    core::Decimal CurrencyAmount, Rate;

    // Level 1 of "P_109": the number, position, date, report, text and account.
    bool CanCorrect = false;
    // Off settlement accounts also the amounts and the invoice number; the
    // operator "KP" may fix the invoice number there under LetsKpLoginFixInvoiceNumber.
    bool AmountsEditable = false;
    bool InvoiceEditable = false;
    // A settlement account: its first two characters are "20".
    static bool IsSettlementAccount(const QString& account);

    // "&Zapisz": writes the corrections (WCZYTANO 0 always, KTO_AKT when a
    // field changed), moves the turnover of a changed account or amount, all
    // in IBTRFK, and commits. A closed month or a database error is told and
    // rolled back, changing nothing. False when nothing was written.
    bool Save(const PositionValues& edited);
    // Closing without a save: an open transaction is rolled back.
    void Close();

private:
    core::TdmFBDane& dane_;
    QString typeFk_;
    QString period_;
};

} // namespace cash
