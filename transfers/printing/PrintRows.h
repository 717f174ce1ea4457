#pragma once
// The rows the transfer forms print: every text already cut and joined, the
// parties placed on the side of the form where they belong, and the two
// accounts and the amount split into one character per box. Plain functions
// over the transfer's values, so that the boxes are checked without drawing.

#include "base/types/Money.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>

namespace data {
class DataSet;
}

namespace transfers::printing {

// The print settings of the parameter store.
struct PrintSettings {
    bool plainAccounts = false;             // PrzelZwyklaCzcionka
    bool stars = true;                      // GwiazdkiPrzedKwota
    bool dropFirstDash = false;             // BezPierwszejKreski
    QString idType = QStringLiteral("NIP"); // TypIdentyfikatora
    int overprint = 0;                      // NadrukPrzelewu
    bool codeOnCoupons = false;             // DrukujKodNaPrzelewie
    QString coupons = QStringLiteral("2");  // ODCINKI
    bool formCodes = false;                 // Drukowac0656
    bool crossOutLetter = true;             // PrzekreslacLitere
    bool printDate = true;                  // CzyDrukowacDateNaPrzelewie
    // Millimetres, workstation settings.
    double left = 2, top = 8;                             // MPLEWY, MPGORA
    double taxLeft = 5, taxTop = 5, taxUpperHeight = 104; // MPLEWYP, MPGORAP, MPWYSOKOSCP
    double taxRightCoupon = 154;                          // MPLEWYPRAWEGOP
    double rightCoupon = 154;                             // MPLEWYPRAWEGO
    double upperHeight = 104;                             // MPWYSOKOSC
    // The one-copy, two-copy and overprint forms.
    bool amountInBoxes = true; // OCYFRY: the amount in twelve boxes, else as one text
    bool boldAccounts = true;  // WytluszczacRachunek

    static PrintSettings Read();
};

// The firm as the forms print it.
struct FirmData {
    QString name, postCode, city, street;
    static FirmData Read();
};

// The own bank a transfer is paid from; empty when it is missing.
struct OwnBank {
    QString name, account;
};

// The columns of PRZELEWY that the print reads.
struct TransferValues {
    int klucz = 0, kod = 0, naszBank = 0, roPrzelewu = 1;
    QString nprzel, typTran;
    QDate dataTran;
    core::Money kwota, kwotaVat;
    QString nazwa1, nazwa2, adres1, adres2, bank, konto, nip;
    std::array<QString, 4> title;
    QString rok, nrOkres1, nrOkres2, typOkresu, symbol;

    // The current row of a set over PRZELEWY.
    static TransferValues From(const data::DataSet& ds);
};

// One row of the print table.
struct PrintRow {
    int klucz = 0, kod = 0;
    QDate dataTran; // the zero date for a zero amount
    QString typTran, nprzel;
    core::Money kwota, kwotaVat;
    QString nazwa1W, nazwa2W, adres1W, adres2W, bankW, kontoW2, resztaW;
    QString nazwa1D, nazwa2D, adres1D, adres2D, bankD, kontoD2, resztaD;
    QString tytulem1, tytulem2;
    QString slownie;
    int status = 1, status2 = 1;
    QString typId, typOkresu, symbol, rok, nrOkres1, nrOkres2, nip;
    std::array<QString, 34> kw;
    std::array<QString, 27> kd;
    std::array<QString, 12> amountBoxes;
    QString ckwota;

    // The row as the print table's columns (texts cut to their widths by the table).
    fb::Params Columns() const;
};

// The amount as "1234,56", with stars around it when asked: two on each side
// below 9 characters, one for 9 and 10, none beyond.
QString AmountText(core::Money amount, bool stars);
// The twelve amount boxes: the text from the first box, blanks after it.
std::array<QString, 12> AmountBoxes(const QString& amountText);
// The first line of the amount in words.
QString AmountWordsLine(core::Money amount);
// Blanks and "-" removed, then blanks to 26 characters (or cut to 26).
QString PadAccountDigits(const QString& account);
// The account without blanks is 26 characters long.
bool HasNrbLength(const QString& account);
// A title line pair: the first 35 characters of each joined by a blank, at most 70.
QString JoinTitleLines(const QString& first, const QString& second);

// Builds the print row of a transfer. contractorNip answers the NIP of a
// contractor's card when the transfer carries none (empty when unknown).
PrintRow BuildPrintRow(const TransferValues& t, const OwnBank& bank, const FirmData& firm,
                       const PrintSettings& settings, const std::function<QString(int)>& contractorNip);

// The columns of one slot (1 to 4) of a four-per-sheet row, and the columns
// the sheet shares (those of the last transfer put on it).
fb::Params FourPerSheetSlot(const TransferValues& t, int slot, const OwnBank& bank, const FirmData& firm,
                            const PrintSettings& settings);
fb::Params FourPerSheetShared(const TransferValues& t, const PrintSettings& settings);
// A slot's columns emptied (keys, codes and amounts 0, texts empty).
fb::Params EmptySlot(int slot);

// Which layout a print run uses.
enum class Layout { TaxForm, Overprint, OneCopy, TwoCopy, FourCoupon, FourPerSheet };
// The layout of a transfer type: the tax form for "300" and "310", else the
// overprint under NadrukPrzelewu 1, else by the copies choice (1, 2, other).
Layout ChooseLayout(const QString& typTran, int overprint, int copiesChoice);
bool IsTaxType(const QString& typTran);
// The variant of the form: 0 no letter crossed out, 1 transfer ("W"), 2 cash
// deposit ("P"), -1 the user is asked.
int VariantOf(Layout layout, const QString& typTran);

} // namespace transfers::printing
