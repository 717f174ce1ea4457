#pragma once
// The transfer, our bank and the firm's settings the bank-record tests start
// from; each test file adds the fields its layouts read.

#include "transfers/export/BankRecords.h"

#include <QString>

namespace transfers::bankexport::records {

inline core::Money money(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

inline QString text(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

// A plain transfer of 1234.50 with 23.00 VAT to a firm with a name and an
// address on two lines each, carried out on 14.10.2024.
inline TransferRow commonRow() {
    TransferRow r;
    r.key = 1;
    r.type = 110;
    r.executed = QDate(2024, 10, 14);
    r.amount = money("1234.50");
    r.vat = money("23.00");
    r.nip = QStringLiteral("725-000-12-34");
    r.contractorNip = QStringLiteral("725-000-12-34");
    r.name1 = QStringLiteral("Hurt Sp. z o.o.");
    r.name2 = QStringLiteral("Oddział");
    r.address2 = QStringLiteral("Długa 5");
    r.address1 = QStringLiteral("00-001 Kraków");
    r.account = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
    r.titles = {QStringLiteral("Zapłata FV/10/2024 A"), QString(), QString(), QString()};
    return r;
}

inline OwnBank commonOwnBank(const QString& account = QStringLiteral("11 1020 1026 0000 1902 0123 4567")) {
    OwnBank b;
    b.nr = 1;
    b.account = account;
    return b;
}

// The firm's name and address.
inline RecordSettings commonSettings() {
    RecordSettings s;
    s.accountName = QStringLiteral("Firma");
    s.street = QStringLiteral("Prosta 1");
    s.postCode = QStringLiteral("00-950");
    s.city = QStringLiteral("Łódź");
    return s;
}

} // namespace transfers::bankexport::records
