#pragma once
// The firm's vehicles (POJAZDY) on the module's shared vehicle dataset: the
// list's statement, the form of one vehicle as its window shows it (the
// visible fields as typed text, the hidden ones as the row's own values, so
// that confirming without a change writes every column back unchanged), the
// save of the form and of the carrier panel, the delete and the printout.

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class DataSet;
}
namespace report {
class Report;
}

namespace masterdata {

class TdmFBKartoteki;

// The vehicle list's statement: every column, or the narrower one without
// J_TR under HidesVehicleTransportUnit.
QString VehicleListSql();

// Restarts the vehicle transaction, reopens the list and, when ChosenAccount
// is not empty, stands on the first registration number beginning with it.
void OpenVehicles(TdmFBKartoteki& m);
// Commits the vehicle transaction when active, closes the list and resets
// the shared current code (SharedNumber).
void CloseVehicles(TdmFBKartoteki& m);

struct VehicleForm {
    // The fields the window shows, as typed.
    QString nrRej, marka, ladownosc, nrSilnika, kierowca, ladTow;
    int kod = 0;
    int tw = 0; // "Typ własności": 0 "Nasz", 1 "Obcy"
    // The hidden fields, as the row holds them.
    fb::Value dataPrz, nzPaliwa, kosztRbh, dzial, wlasnosc;
};

// A number column's value as the shortest text that reads back to the same value.
QString FloatText(const fb::Value& v);
// The form of the current vehicle (every column, the hidden ones included).
VehicleForm VehicleFormOf(const data::DataSet& ds);
// The form of a new vehicle: empty fields, "Nasz", the zero inspection date.
VehicleForm NewVehicleForm();

// "&Zatwierdź" of the vehicle window: edits the current row (or appends one
// for a new vehicle), writes the form's columns (the registration number in
// upper case), posts and commits retaining. A refusal (an existing
// registration number) shows the server's text, cancels the row and answers
// false: nothing is saved.
bool SaveVehicle(TdmFBKartoteki& m, const VehicleForm& form, bool isNew);

// The carrier panel's form (under UsesTextVehicleCapacity): registration,
// make, capacity, fuel norm and the carrier's code as typed.
struct CarrierVehicleForm {
    QString nrRej, marka, ladownosc, nzPaliwa, carrier;
};
CarrierVehicleForm CarrierFormOf(const data::DataSet& ds);
// The panel's "&Zatwierdź": writes the registration number without leading
// blanks, posts, commits, reopens the list and stands on the typed number
// (case ignored). A refusal shows the server's text and answers false.
bool SaveCarrierVehicle(TdmFBKartoteki& m, const CarrierVehicleForm& form, bool isNew);

// "&Kasuj": asks "Skasować ten rekord: " (the module's delete question),
// deletes and commits retaining; false when declined or refused.
bool DeleteVehicle(TdmFBKartoteki& m);

// What leaving the carrier field does with its text.
struct CarrierCheck {
    enum class Action { None, Find, Keep, Replace } action = Action::None;
    QString text;          // the field's text afterwards
    bool hideHint = false; // the F5 hint goes when the code begins with a digit
};
// Empty and "0" are left alone; otherwise the typed code is checked (kind
// "2"): -1 asks for the contractor search, -2 keeps the field as it is, a
// code replaces the text.
CarrierCheck CheckCarrierText(const QString& text);

// "Wydruk": the list "Wykaz samochodów" with the columns KOD, NR_REJ, MARKA
// and KIEROWCA (those the table has), over the vehicle dataset.
std::unique_ptr<report::Report> VehicleListReport(data::DataSet& vehicles);

} // namespace masterdata
