/*
 * Runs the employee list of PRACOW on one dataset owned by the module: opening, reordering,
 * finding, deleting and closing. No state is kept here; each call fetches the dataset by its
 * component name. A new order means a new statement and a reopen, and the calls that reorder,
 * delete or close first settle a row still in editing, which the searches do not do.
 */
#include "masterdata/Employees.h"

#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"

namespace masterdata {

namespace {

const QString Component = QStringLiteral("IBTblPrac");

// The fixed statements of the orders: a column name never comes from outside.
QString selectOf(EmployeeOrder order) {
    switch (order) {
    case EmployeeOrder::Nazwisko:
        return QStringLiteral("select * from PRACOW Order by Nazwisko");
    case EmployeeOrder::Imie:
        return QStringLiteral("select * from PRACOW Order by IMIE");
    case EmployeeOrder::RachPrac:
        return QStringLiteral("select * from PRACOW Order by RACHPRAC");
    case EmployeeOrder::Kod:
        break;
    }
    return QStringLiteral("select * from PRACOW Order by KOD");
}

// Settles a row left in editing: when PostRow returns false the edit is cancelled, so the caller
// does not go on with a half-entered row.
void postPending(TdmFBKartoteki& m) {
    data::DataSet& ds = m.dataset(Component);
    if (ds.active() && ds.state() != data::DataSet::State::Browse && !m.PostRow(ds)) ds.cancel();
}

} // namespace

bool EmployeeOrderOfColumn(const QString& column, EmployeeOrder& order) {
    // Compared trimmed and in capitals, so " imie " gives Imie; for an unknown title order stays
    // as the caller passed it.
    const QString c = column.trimmed().toUpper();
    if (c == u"KOD")
        order = EmployeeOrder::Kod;
    else if (c == u"NAZWISKO")
        order = EmployeeOrder::Nazwisko;
    else if (c == u"IMIE")
        order = EmployeeOrder::Imie;
    else if (c == u"RACHPRAC")
        order = EmployeeOrder::RachPrac;
    else
        return false;
    return true;
}

void StartEmployees(TdmFBKartoteki& m) {
    data::DataSet& ds = m.dataset(Component);
    ds.close();
    ds.setSql(selectOf(EmployeeOrder::Kod));
    m.Open(Component);
}

void ReopenEmployees(TdmFBKartoteki& m, EmployeeOrder order) {
    data::DataSet& ds = m.dataset(Component);
    postPending(m);
    // Open restarts the list's read; what was edited was written as it was posted.
    ds.close();
    ds.setSql(selectOf(order));
    m.Open(Component);
}

bool LocateEmployee(TdmFBKartoteki& m, int kod) {
    data::DataSet& ds = m.dataset(Component);
    if (!ds.active()) return false;
    data::LocateOptions o;
    o.caseInsensitive = true;
    o.partialKey = true;
    return ds.locate(QStringLiteral("KOD"), {fb::Value(kod)}, o);
}

bool LocateEmployeeText(TdmFBKartoteki& m, const QString& column, const QString& text) {
    data::DataSet& ds = m.dataset(Component);
    if (!ds.active() || ds.fieldIndex(column) < 0) return false;
    data::LocateOptions o;
    o.caseInsensitive = true;
    o.partialKey = true;
    return ds.locate(column, {fb::Value(text)}, o);
}

bool DeleteEmployee(TdmFBKartoteki& m) {
    data::DataSet& ds = m.dataset(Component);
    // Must come before the test for an empty list: dropping a refused new row may leave no row to
    // delete.
    postPending(m);
    if (!ds.active() || ds.isEmpty()) return false;
    if (!m.DeleteRow(ds)) return false;
    return true;
}

void FinishEmployees(TdmFBKartoteki& m) {
    postPending(m);
    m.dataset(Component).close();
}

} // namespace masterdata
