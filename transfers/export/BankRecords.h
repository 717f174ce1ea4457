#pragma once
// The records of the bank files: each writer turns one transfer, the own bank
// it is sent from and the export's settings into one line of Windows-1250
// bytes without its line end. An empty line means the transfer is skipped.

#include "base/types/Money.h"
#include "platform/db/Value.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace transfers::bankexport {

// The columns of a transfer (PRZELEWY) that the records read.
struct TransferRow {
    int key = 0;  // KLUCZ
    int type = 0; // TYP_TRAN: 110 ordinary, 120 social insurance, 210 tax office
    QDate issued, executed;
    core::Money amount, vat;
    bool split = false;
    QString nip;     // the transfer's own NIP column
    QString invoice; // NR_FAKTURY
    int contractor = 0;
    QString name1, name2, address1, address2;
    QString account;    // KONTO_W
    QString bankName;   // BANK_W
    QString bankNumber; // NR_BANKU
    QString source;     // ZRODLO
    int ownBank = 0;
    QString tp;
    int route = 0;
    std::array<QString, 4> titles;
    // The NIP of the contractor's card (KARTOD), read for format 8.
    QString contractorNip;
    // Every column by its name, for the user-defined layout (read only when it is used).
    QHash<QString, fb::Value> columns;
};

// The own bank (NASZBANK) the file is sent from.
struct OwnBank {
    int nr = 0;
    QString name;
    QString account;
    QString folder; // SC_EXP as stored
    QString format; // ID_EXP
};

// Firm data, parameters and options the records read.
struct RecordSettings {
    QString accountName; // NAZWA_RACH, by default the firm's name
    QString street, postCode, city, companyNip;
    QString idpZus = QStringLiteral(" ");
    QString idp = QStringLiteral(" ");
    QDate dateField; // the window's date
    QDate today;
    bool keepPolishLetters = false;
    bool keepPipeInMultiCashNames = false;
    bool amountWithPoint = false;
    bool omitClosingSeparator = false;
    bool splitTitleWhole = false;
    // The firm's own name (the VTEL ordering party).
    QString companyName;
    // VTEL: "Wariant" 1 is "Pko biznes"; the marker file "VTel10p.dat" in the working folder.
    int vtelVariant = 0;
    bool vtelMarkerFile = false;
    bool vtelJoinedLayout = false;
    bool vtelAmountUnquoted = false;
    bool mbankUnlLayout = false;

    // The profile's options and the stored parameters of this installation.
    static RecordSettings Current(const QDate& dateField);
};

// The one cleaner of every text field a bank file or a payee file carries:
// each control character (a line or paragraph separator too) becomes a
// blank, so no field can break its record; each character of replaced - the
// separator and the quote of the format - becomes a blank, so no field can
// add or shift fields; Polish letters become their base letters unless
// keepPolishLetters. The length never changes.
QString CleanFieldText(QStringView text, QStringView replaced, bool keepPolishLetters);

// What the formats replace besides control characters.
namespace fieldchars {
// Elixir-O, MultiCash, VTEL, "V", the user-defined layout and the payee
// files: '"', ',', ':', ';' and '\'.
inline constexpr QStringView kBank = u"\",:;\\";
// mBank quotes its fields with '|'.
inline constexpr QStringView kMbank = u"\",:;\\|";
// "P" keeps Polish letters and the rest of the text: only its separator ';'
// and the '"' a CSV reader takes for a quote.
inline constexpr QStringView kCsvP = u";\"";
} // namespace fieldchars

// CleanFieldText with the characters of fieldchars::kBank.
QString CleanBankText(const QString& text, bool keepPolishLetters);
// The same under the installation's option KeepsPolishLettersInBankFiles.
QString CleanBankText(const QString& text);

// A stored account as the domestic files write it: trimmed, blanks and "-"
// removed, the country letters "PL" in front of the 26-digit NRB dropped.
// An IBAN of another country (two letters and two digits in front) gives
// nothing (country, when given, names it): such an account cannot go
// through a domestic transfer. Other text stays as typed, cleaned.
std::optional<QString> DomesticAccount(const QString& stored, QString* country = nullptr);
// The same where the account was checked already: another country's account
// comes back cleaned, with its letters.
QString DomesticAccountText(const QString& stored);
// The bank's eight-digit sort code: characters 3 to 10 of the NRB.
QString SortCode(const QString& nrb);

// Why the transfer cannot go to a domestic bank file: its payee's account or
// the own bank's account belongs to another country; empty when it can.
QString ForeignAccountRefusal(const TransferRow& row, const OwnBank& bank);

// Format "1" (upperCase false) and "M" (upperCase true).
QByteArray WriteMultiCashRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& settings,
                                bool upperCase);
// Format "7".
QByteArray WriteElixirPliRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& settings);
// Format "8". A split payment whose contractor's NIP has fewer than ten
// digits puts the digits and "-Niepoprawny NIP" into warning; the record is
// written all the same.
QByteArray WriteElixirZeroRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& settings,
                                 QString* warning = nullptr);

struct DefinedPiece;

// What a record knows of the run it belongs to.
struct RecordContext {
    int number = 1;                              // the transfer's running number in the run, from 1
    QString packageNumber;                       // code "4": "Numer paczki"
    const QList<DefinedPiece>* layout = nullptr; // code "3": the checked DPBANK layout
};

// The writer of a format code; empty for formats without a writer.
QByteArray WriteRecord(const QString& code, const TransferRow& row, const OwnBank& bank,
                       const RecordSettings& settings, QString* warning = nullptr,
                       const RecordContext& context = {});
// The codes a writer exists for.
bool HasRecordWriter(const QString& code);

struct ElixirZeroFrame;

// The records of one file: what they take from the own bank and the settings
// alone is made once for the file, not once for every transfer. Writes the
// same bytes as WriteRecord.
class RecordWriter {
public:
    RecordWriter(const QString& code, const OwnBank& bank, const RecordSettings& settings);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    QByteArray write(const TransferRow& row, QString* warning, const RecordContext& context) const;

private:
    QString code_;
    OwnBank bank_;
    RecordSettings settings_;
    std::unique_ptr<const ElixirZeroFrame> elixirZero_;
};

} // namespace transfers::bankexport
