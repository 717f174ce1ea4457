/*
 * Prepares and runs the reading of a shop file into the work rows of a session. Shop rows and
 * stored parameters supply the register numbers, and CheckRequest tests a request built from such
 * values, with 0 meaning not given. Both readers parse the file first and then store the result
 * through StoreEppContents in a transaction of its own, so the two formats share one way into the
 * database.
 */
#include "trade/shopimport/ShopImport.h"

#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "trade/shopimport/EppReader.h"
#include "trade/shopimport/SmallBiznesReader.h"

namespace trade::shopimport {

namespace {

const QString kSection = QStringLiteral("SUBIEKT");

// A NULL or non-numeric column comes out as 0, the value CheckRequest takes as a missing register.
int intOf(data::DataSet& ds, const char* name) {
    return ds.value(QString::fromLatin1(name)).toInt();
}
QString textOf(data::DataSet& ds, const char* name) {
    return ds.value(QString::fromLatin1(name)).toString().trimmed();
}

} // namespace

// The data set is closed before it gets a new connection and statement, and stays open on the
// given transaction afterwards.
void OpenShops(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("SELECT * FROM LSKLEPY ORDER BY NR"));
    ds.open();
}

// Reads the row the data set stands on and doesn't move it, so the caller picks the shop first.
Shop ShopAt(data::DataSet& ds) {
    Shop s;
    s.number = intOf(ds, "NR");
    s.name = textOf(ds, "NAZWA");
    s.purchaseRegister = intOf(ds, "REJ_ZAK");
    s.salesRegister = intOf(ds, "REJ_SPRZ");
    s.cashRegister = intOf(ds, "REJ_KASA");
    s.rwRegister = intOf(ds, "REJ_RW");
    s.contractor = intOf(ds, "KOD");
    s.warehouse = textOf(ds, "MAGAZYN");
    s.ftpAddress = textOf(ds, "FTP_ADRES");
    s.ftpFolder = textOf(ds, "FTP_KAT");
    s.localFolder = textOf(ds, "KAT_LOKALNY");
    return s;
}

// The values are read as text and converted here; blank or non-numeric text ends as 0, the same as
// the default.
PlainValues ReadPlainValues() {
    QVariant s, z, p;
    core::TParam& store = core::ParamStore();
    store.ReadGlobalValue(QStringLiteral("REJS"), kSection, QStringLiteral("0"), core::KindString, s);
    store.ReadGlobalValue(QStringLiteral("REJZ"), kSection, QStringLiteral("0"), core::KindString, z);
    store.ReadGlobalValue(QStringLiteral("KODP"), kSection, QStringLiteral("0"), core::KindString, p);
    return {s.toString().trimmed().toInt(), z.toString().trimmed().toInt(), p.toString().trimmed().toInt()};
}

void StorePlainValues(const PlainValues& v) {
    core::TParam& store = core::ParamStore();
    store.WriteGlobalValue(QStringLiteral("REJS"), kSection, QString::number(v.salesRegister),
                           core::KindString);
    store.WriteGlobalValue(QStringLiteral("REJZ"), kSection, QString::number(v.purchaseRegister),
                           core::KindString);
    store.WriteGlobalValue(QStringLiteral("KODP"), kSection, QString::number(v.receiptCustomer),
                           core::KindString);
    // The booking reads the receipt customer as a number.
    store.WriteGlobalValue(QStringLiteral("KODP"), kSection, v.receiptCustomer, core::KindInteger);
}

// Answers the first problem found, or nothing when the reading may start. A register is demanded
// only for a kind that is switched on: with cash off, cashRegister may stay 0.
std::optional<QString> CheckRequest(const ImportRequest& r) {
    if (r.purchase && r.purchaseRegister == 0) return QStringLiteral("Nie jest podany rejestr zakupu");
    if (r.sales && r.salesRegister == 0) return QString::fromUtf8("Nie jest podany rejestr sprzedaży");
    if (r.cash && r.cashRegister == 0) return QStringLiteral("Nie jest podany rejestr kasy");
    if (r.stock && r.rwRegister == 0) return QStringLiteral("Nie jest podany rejestr RW");
    if (r.sales && r.receiptCustomer == 0)
        return QString::fromUtf8("Nie jest podany kod kontrahenta dla paragonów");
    // Both ends of the range are tested separately, but their order isn't compared here.
    if (!core::IsDateInActiveMonth(r.from) || !core::IsDateInActiveMonth(r.to))
        return QString::fromUtf8("Nieprawidłowy zakres dat");
    return std::nullopt;
}

ReadOutcome ReadEppFile(fb::Database& db, int session, const QString& path, const ImportRequest& r,
                        bool plainMode, const std::function<void(int lp)>& progress) {
    QStringList lines = ReadWin1250Lines(path);
    // Has to happen before EppRecords, which builds the records from these lines.
    if (plainMode) lines = PlainModeLines(lines);
    EppSettings s;
    s.purchaseRegister = r.purchaseRegister;
    s.salesRegister = r.salesRegister;
    s.cashRegister = r.cashRegister;
    s.receiptCustomer = r.receiptCustomer;
    s.receiptCodeText = QString::number(r.receiptCustomer);
    s.readCash = r.cash;
    // Parsing is finished before the transaction opens, so that it spans only the storing.
    const EppContents contents = ReadEpp(EppRecords(lines), s, progress);
    ReadOutcome out;
    out.refused = contents.messages;
    // Appended, because the messages of the parser are already in the list.
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { out.refused += StoreEppContents(db, tr, session, contents); });
    // Counted from the parsed contents, so entries that the storing refused are included.
    out.documents = static_cast<int>(contents.documents.size());
    out.customers = static_cast<int>(contents.customers.size());
    return out;
}

ReadOutcome ReadSmallBiznesFile(fb::Database& db, int session, const QString& path, const ImportRequest& r) {
    const SmallBiznesContents read =
        ReadSmallBiznes(ReadWin1250Lines(path), {r.purchaseRegister, r.salesRegister, r.receiptCustomer});
    // Only the documents are handed over; the customer list stays empty for this format.
    EppContents contents;
    contents.documents = read.documents;
    ReadOutcome out;
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { out.refused = StoreEppContents(db, tr, session, contents); });
    // Counts the sections the reader reports, which is not taken from the size of the document
    // list as in ReadEppFile.
    out.documents = read.sections;
    return out;
}

} // namespace trade::shopimport
