#pragma once
// The summary information on domestic supplies for which the buyer is the
// taxpayer (VAT-27): the reverse-charge amount per buyer of the sales rows
// of the chosen registers in a period, laid out in numbered sets of 30
// buyers (part C, TEMP_VAT27) with 10 rows of services each (part D,
// TEMP_VAT27B), and the form printed from those tables.

#include "base/types/Money.h"
#include "vat/declarations/WorkTables.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace report {
struct CompositeReport;
}

namespace vat::declarations {

constexpr int kGoodsRowsPerSet = 30;
constexpr int kServiceRowsPerSet = 10;
constexpr int kFirstRowOfPageTwo = 20;

struct Vat27Buyer {
    int kod = 0;
    core::Money value;
};

// One row of TEMP_VAT27 or TEMP_VAT27B (a filler row has KOD 0 and value 0).
struct Vat27Row {
    int set = 0, lp = 0, kod = 0, str = 1;
    core::Money value;
};

struct Vat27Layout {
    std::vector<Vat27Row> goods, services;
    int sets = 0;
};

// The rows of both tables: buyers in their order, those without a code left
// out; every set is filled up to 30 goods rows (STR 2 from row 20) and 10
// service rows; sets go on while service entries remain. No set without buyers.
Vat27Layout LayOutVat27(const std::vector<Vat27Buyer>& goods, const std::vector<Vat27Buyer>& services = {});

struct Vat27Request {
    QDate from, to;
    bool byPopDate = false;     // "Wg daty POP": the tax-point date instead of the invoice date
    std::vector<int> registers; // the chosen sales registers
};

struct Vat27Result {
    Outcome outcome = Outcome::Done;
    int sets = 0;
};

// Empties TEMP_VAT27 and TEMP_VAT27B and writes the sets, in one transaction
// under the tables' row lock (Busy: another workstation computes, nothing
// changed). NoData when no buyer has an amount (the tables are left empty).
Vat27Result ComputeVat27(fb::Database& db, const Vat27Request& r);

QString NoDataText();     // "Brak danych do wydruku"
QString TablesMadeText(); // "Utworzone tabele: TEMP_VAT27 i TEMP_VAT27B"

// The window's parameters, GLOBAL scope, section "VAT27".
struct Vat27Person {
    QString imie, nazwisko, telefon, urzad;
};
Vat27Person ReadVat27Person();
void WriteVat27Person(const Vat27Person& p);

// What the form needs besides the tables.
struct Vat27FormRequest {
    QDate from, to, filled;
    bool quarterly = false;  // "Kwartalna": the quarter, no month
    bool correction = false; // "Korekta deklaracji"
    Vat27Person person;
    QString companyName, companyNip;
    int sets = 0;
};

// One printed row: the buyer's name and NIP from KARTOD.
struct Vat27FormRow {
    int lp = 0;
    QString name, nip;
    core::Money value;
};
struct Vat27FormSet {
    std::vector<Vat27FormRow> page1, page2, services;
};
struct Vat27FormData {
    Vat27FormRequest request;
    std::vector<Vat27FormSet> sets;
    core::Money goodsTotal, servicesTotal;
};
Vat27FormData ReadVat27FormData(fb::Database& db, const Vat27FormRequest& r);

// "4. Miesiąc / Kwartał": the month ("03") and the quarter ("01") as printed.
QString Vat27Month(const Vat27FormRequest& r);
QString Vat27Quarter(const Vat27FormRequest& r);

// The form: for each set its two form pages and its part D with the signature.
class Vat27Form {
public:
    explicit Vat27Form(const Vat27FormData& data);
    ~Vat27Form();
    const report::CompositeReport& composite() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Reads the tables and hands the form to report::showPreview.
void PrintVat27(fb::Database& db, const Vat27FormRequest& r);

} // namespace vat::declarations
