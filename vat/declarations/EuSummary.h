#pragma once
// The summary information on intra-Community transactions (VAT-UE): the
// net value per contractor of supplies (sales registers, section 10),
// acquisitions (purchase registers, section 20) and services (the services
// register, section 30) in a period, in whole złoty, kept in the shared work
// table TEMP_VAT_UE; the taxpayer's data of PLATNIK; and the form.
//
// Each contractor's net is summed exactly over every chosen register and
// rounded to whole złoty once, halves away from zero.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "vat/declarations/WorkTables.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace report {
struct CompositeReport;
}

namespace vat::declarations {

// The sections of TEMP_VAT_UE (its ROBR).
enum EuSection : int { Supplies = 10, Acquisitions = 20, Services = 30 };

struct EuSummaryRequest {
    QDate from, to;
    QString servicesRegister;              // as typed in "Rejestr usług"; empty: no services register
    std::vector<ChosenRegister> registers; // in the order of the list
    bool stripCountryPrefix = false;       // the profile's StripsEuNipCountryPrefix
};

// A services register that is not a register number; nothing was changed.
class BadServicesRegister : public std::runtime_error {
public:
    BadServicesRegister() : std::runtime_error("bad services register") {}
};
QString BadServicesRegisterText();
// The register number typed in "Rejestr usług": -1 when empty, BadServicesRegister when it is no number.
int ServicesRegisterOf(const QString& typed);

// Empties TEMP_VAT_UE and fills it from the registers, in one transaction
// under the table's row lock (Busy: another workstation computes, the table
// is left as it was). Throws BadServicesRegister before anything is touched.
Outcome ComputeEuSummary(fb::Database& db, const EuSummaryRequest& r);
EuSummaryRequest EuSummaryRequestFor(const QDate& from, const QDate& to, const QString& servicesRegister);

// "Przeglądanie danych": the rows with a value, for the query viewer in mode "VATUE".
QString EuSummaryViewerSql();
QString EuSummaryViewerTitle();
// Those rows as a dataset with a read-only transaction of its own.
class EuSummaryView {
public:
    explicit EuSummaryView(fb::Database& db);
    data::DataSet& dataSet() { return list_.dataSet(); }
    void open(); // opens the rows again, as they are now

private:
    data::OwnedList list_;
};

// The taxpayer's data (the one row of PLATNIK).
struct PayerField {
    QString column;  // in PLATNIK
    QString caption; // in the window
};
const std::vector<PayerField>& PayerTextFields();
struct Payer {
    int rodzaj = 0;                // 1 not a natural person, 2 natural person
    QHash<QString, QString> texts; // by column of PayerTextFields
    QString text(const QString& column) const { return texts.value(column); }
};
// Reads the row; an empty table gets one row, and a row without a name gets
// the name, firmName in both cases (written at once).
Payer OpenPayer(fb::Database& db, const QString& firmName);
void SavePayer(fb::Database& db, const Payer& p);
Payer ReadPayer(fb::Database& db);

// One printed row of a section.
struct EuFormRow {
    int lp = 0;
    QString country, nip;
    core::Decimal value;
};
struct EuFormData {
    QDate from, to;
    Payer payer;
    std::vector<EuFormRow> supplies, acquisitions, services;
};
EuFormData ReadEuFormData(fb::Database& db, const QDate& from, const QDate& to);

// The form: four reports printed one after another, pages counted through.
class EuSummaryForm {
public:
    explicit EuSummaryForm(const EuFormData& data);
    ~EuSummaryForm();
    const report::CompositeReport& composite() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Reads the table and PLATNIK and hands the form to report::showPreview.
void PrintEuSummary(fb::Database& db, const QDate& from, const QDate& to);

} // namespace vat::declarations
