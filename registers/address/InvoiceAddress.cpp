/*
 * Moves an invoice's eight address texts between its register row, an InvoiceAddress and KARTOD.
 * ReadInvoiceAddress first finds which register holds the package and keeps that table's name in
 * the result, so that WriteInvoiceAddress goes back to the same table without a second search. The
 * column list, the length list and the values array share one order, and position alone ties them
 * together.
 */
#include "registers/address/InvoiceAddress.h"

#include "platform/db/Statements.h"

namespace registers::address {

namespace {

const char* const kColumns[] = {"NAZWA", "NAZWA2", "K_POCZTY", "MIEJSCE",
                                "ULICA", "NIP",    "NR_DOMU",  "NR_LOKALU"};
// Lengths by position in kColumns: NIP is sixth there and takes the sixth number, 15. A column
// added to one list needs its partner at the same place in the other.
const int kLengths[] = {50, 50, 10, 30, 40, 15, 10, 10};

// Only the two register tables are ever named in a statement.
const QString& checkedTable(const QString& table) {
    // A table name cannot be bound as a parameter, so one of two constants goes into the text;
    // anything but REJZAK yields REJSPRZ.
    static const QString purchase = QStringLiteral("REJZAK"), sales = QStringLiteral("REJSPRZ");
    return table == purchase ? purchase : sales;
}

} // namespace

const QStringList& AddressColumns() {
    static const QStringList c = [] {
        QStringList l;
        for (const char* n : kColumns)
            l << QString::fromLatin1(n);
        return l;
    }();
    return c;
}

// The name matches in any letter case; one that is not in the list gives 0.
int AddressColumnLength(const QString& column) {
    const int i = AddressColumns().indexOf(column.toUpper());
    return i < 0 ? 0 : kLengths[i];
}

// REJZAK alone is asked. A package in neither table also gets REJSPRZ, and the read that follows
// then finds no row.
QString AddressTableOf(fb::Database& db, int package) {
    return fb::exists(db, QStringLiteral("SELECT NR_PACZKI FROM REJZAK WHERE NR_PACZKI=:NR_PACZKI"),
                      {{QStringLiteral("NR_PACZKI"), package}})
               ? QStringLiteral("REJZAK")
               : QStringLiteral("REJSPRZ");
}

std::optional<InvoiceAddress> ReadInvoiceAddress(fb::Database& db, int package) {
    InvoiceAddress a;
    a.table = AddressTableOf(db, package);
    const auto row =
        fb::readRow(db,
                    QStringLiteral("SELECT KOD,") + AddressColumns().join(u',') + QStringLiteral(" FROM ") +
                        checkedTable(a.table) + QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI"),
                    {{QStringLiteral("NR_PACZKI"), package}});
    if (!row) return std::nullopt;
    a.kod = row->at(0).isNull() ? 0 : static_cast<int>(row->at(0).toInt());
    // KOD stands first in the SELECT, so value i comes from field i + 1.
    for (int i = 0; i < 8; ++i)
        a.values[i] = row->at(i + 1).isNull() ? QString() : row->at(i + 1).toString().trimmed();
    return a;
}

void WriteInvoiceAddress(fb::Database& db, int package, const InvoiceAddress& address) {
    QStringList sets;
    fb::Params params;
    for (int i = 0; i < 8; ++i) {
        const QString c = AddressColumns().at(i);
        sets << c + QStringLiteral("=:") + c;
        params.append({c, address.values[i].left(kLengths[i])});
    }
    params.append({QStringLiteral("NR_PACZKI"), package});
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + checkedTable(address.table) + QStringLiteral(" SET ") +
                        sets.join(u',') + QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI"),
                    params);
    });
}

std::array<QString, 8> ContractorAddressValues(fb::Database& db, int kod) {
    std::array<QString, 8> v;
    const auto row = fb::readRow(db,
                                 QStringLiteral("SELECT ") + AddressColumns().join(u',') +
                                     QStringLiteral(" FROM KARTOD WHERE KOD=:KOD"),
                                 {{QStringLiteral("KOD"), kod}});
    if (!row) return v;
    for (int i = 0; i < 8; ++i)
        v[i] = row->at(i).isNull() ? QString() : row->at(i).toString().trimmed();
    return v;
}

} // namespace registers::address
