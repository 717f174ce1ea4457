/*
 * Moves rows of BANKWAL between the database and BankRow, tells their kind and builds the rows
 * that one entry writes. One accessor table, columns(), pairs each column name with a struct
 * member; reading a dataset, reading a register month and inserting all walk it. EntryRows works
 * purely in memory, and its result is in the form InsertBankRows takes. The functions that reach
 * the database run in the transaction the caller passes and issue no commit themselves.
 */
#include "bank/currency/CurrencyRows.h"

#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace bank {

// The order of the tests matters. A negative REJ or ROBR wins over any type, so (-3, 1, -9) is
// Deleted, while (3, 1, -9) gets past the first test and is TrancheState. A deleted allocation
// still has TYP 0, since zero has no negative, and is recognised by REJ and ROBR alone.
BankRowKind RowKindOf(int rej, int robr, int typ) {
    // Types -9 and -5 are negative by definition, so they are exempt here; any other negative type
    // means a deleted row.
    if (rej < 0 || robr < 0 || (typ < 0 && typ != TypeTrancheState && typ != TypeTrimmedOpening))
        return BankRowKind::Deleted;
    if (typ == TypeTrancheState) return BankRowKind::TrancheState;
    // A trimmed opening exists on the inflow side only; -5 with ROBR 2 or 0 gives Unknown, not
    // Deleted.
    if (typ == TypeTrimmedOpening) return robr == 1 ? BankRowKind::TrimmedOpening : BankRowKind::Unknown;
    if (robr == 1 && typ == TypeOpening) return BankRowKind::OpeningTranche;
    if (robr == 1 && typ == TypeEntry) return BankRowKind::InflowEntry;
    if (robr == 2 && typ == TypeEntry) return BankRowKind::OutflowEntry;
    if (robr == 2 && typ == TypeAllocation) return BankRowKind::Allocation;
    // Combinations outside the table, such as ROBR 2 with TYP 1, are reported as Unknown and raise
    // no error, so callers must allow for it.
    return BankRowKind::Unknown;
}

// This list is separate from the accessor table in columns(). Both hold the same names in the same
// order, so a new column has to be added to both as well as to the struct.
const QStringList& BankRowColumns() {
    static const QStringList columns = {
        "KLUCZ",       "ROKMC",       "REJ",          "NR_PACZKI",  "DATA",         "KOD",
        "KONTO",       "NR_DOWODU",   "LP",           "NR_FAKTURY", "WART_WALUTA",  "SYM_WAL",
        "KURS_NBP",    "KURS_BANKU",  "KURS_SREDNI",  "WART_PLN",   "KONTO_WAL",    "KONTO_WNRK",
        "KONTO_MARK",  "ROBR",        "TYP",          "NPARTIA",    "OPERATOR",     "NR_TABELI",
        "PW",          "PP",          "OB",           "KURS_FA",    "WAL_SK",       "WAL_SP",
        "WAL_P",       "WAL_R",       "DATA_FAKTURY", "NREKFA",     "ROZNICA_KURS", "ROZNICA_BKURS",
        "KONTO_WNBRK", "KONTO_MABRK", "NRGLFAKTURY"};
    return columns;
}

namespace {

// Reads and writes every column of a row through one table of accessors,
// so that the row, its reading and its insert cannot drift apart.
enum class Kind { Int, Text, Amount, Rate, Date };
// Exactly one of the four member pointers is set, the one that kind selects; d serves both Amount
// and Rate. Following a pointer that does not match kind would use a null member pointer, so build
// entries through the helpers below.
struct Column {
    const char* name;
    Kind kind;
    int BankRow::*i = nullptr;
    QString BankRow::*s = nullptr;
    Decimal BankRow::*d = nullptr;
    QDate BankRow::*t = nullptr;
};
Column intCol(const char* n, int BankRow::*m) {
    return {n, Kind::Int, m, nullptr, nullptr, nullptr};
}
Column textCol(const char* n, QString BankRow::*m) {
    return {n, Kind::Text, nullptr, m, nullptr, nullptr};
}
Column amountCol(const char* n, Decimal BankRow::*m) {
    return {n, Kind::Amount, nullptr, nullptr, m, nullptr};
}
Column rateCol(const char* n, Decimal BankRow::*m) {
    return {n, Kind::Rate, nullptr, nullptr, m, nullptr};
}
Column dateCol(const char* n, QDate BankRow::*m) {
    return {n, Kind::Date, nullptr, nullptr, nullptr, m};
}

// The order here sets the select list of ReadRegisterMonth and the field positions it reads back.
// It is built on first use and shared by reference afterwards.
const std::vector<Column>& columns() {
    static const std::vector<Column> all = {
        intCol("KLUCZ", &BankRow::KLUCZ),
        textCol("ROKMC", &BankRow::ROKMC),
        intCol("REJ", &BankRow::REJ),
        intCol("NR_PACZKI", &BankRow::NR_PACZKI),
        dateCol("DATA", &BankRow::DATA),
        intCol("KOD", &BankRow::KOD),
        textCol("KONTO", &BankRow::KONTO),
        textCol("NR_DOWODU", &BankRow::NR_DOWODU),
        intCol("LP", &BankRow::LP),
        textCol("NR_FAKTURY", &BankRow::NR_FAKTURY),
        amountCol("WART_WALUTA", &BankRow::WART_WALUTA),
        textCol("SYM_WAL", &BankRow::SYM_WAL),
        rateCol("KURS_NBP", &BankRow::KURS_NBP),
        rateCol("KURS_BANKU", &BankRow::KURS_BANKU),
        rateCol("KURS_SREDNI", &BankRow::KURS_SREDNI),
        amountCol("WART_PLN", &BankRow::WART_PLN),
        textCol("KONTO_WAL", &BankRow::KONTO_WAL),
        textCol("KONTO_WNRK", &BankRow::KONTO_WNRK),
        textCol("KONTO_MARK", &BankRow::KONTO_MARK),
        intCol("ROBR", &BankRow::ROBR),
        intCol("TYP", &BankRow::TYP),
        intCol("NPARTIA", &BankRow::NPARTIA),
        textCol("OPERATOR", &BankRow::OPERATOR),
        textCol("NR_TABELI", &BankRow::NR_TABELI),
        intCol("PW", &BankRow::PW),
        intCol("PP", &BankRow::PP),
        intCol("OB", &BankRow::OB),
        rateCol("KURS_FA", &BankRow::KURS_FA),
        amountCol("WAL_SK", &BankRow::WAL_SK),
        amountCol("WAL_SP", &BankRow::WAL_SP),
        amountCol("WAL_P", &BankRow::WAL_P),
        amountCol("WAL_R", &BankRow::WAL_R),
        dateCol("DATA_FAKTURY", &BankRow::DATA_FAKTURY),
        intCol("NREKFA", &BankRow::NREKFA),
        amountCol("ROZNICA_KURS", &BankRow::ROZNICA_KURS),
        amountCol("ROZNICA_BKURS", &BankRow::ROZNICA_BKURS),
        textCol("KONTO_WNBRK", &BankRow::KONTO_WNBRK),
        textCol("KONTO_MABRK", &BankRow::KONTO_MABRK),
        textCol("NRGLFAKTURY", &BankRow::NRGLFAKTURY),
    };
    return all;
}

// Amounts and rates are read alike, without rounding; they part only on the way out, in valueOf.
// Text loses its surrounding blanks, so padded columns compare equal to plain strings.
void readInto(BankRow& row, const Column& c, const fb::Value& v) {
    switch (c.kind) {
    case Kind::Int:
        row.*(c.i) = static_cast<int>(v.toInt());
        break;
    case Kind::Text:
        row.*(c.s) = v.toString().trimmed();
        break;
    case Kind::Amount:
    case Kind::Rate:
        // After this a null can no longer be told from a default Decimal, so a row read and
        // inserted again writes a value where the null was.
        row.*(c.d) = v.isNull() ? Decimal() : v.toDecimal();
        break;
    case Kind::Date:
        row.*(c.t) = v.toDate();
        break;
    }
}

// The reverse of readInto. Rounding to the stored number of places happens here, so a BankRow in
// memory may hold more places than the table will.
fb::Value valueOf(const BankRow& row, const Column& c) {
    switch (c.kind) {
    case Kind::Int:
        return fb::Value(row.*(c.i));
    case Kind::Text:
        return fb::Value(row.*(c.s));
    case Kind::Amount:
        return fb::Value(AsAmount(row.*(c.d)));
    case Kind::Rate:
        return fb::Value(AsRate(row.*(c.d)));
    case Kind::Date:
        // A default QDate is invalid and is written as null.
        return (row.*(c.t)).isValid() ? fb::Value(row.*(c.t)) : fb::Value();
    }
    return {};
}

} // namespace

BankRow RowFromRecord(const data::DataSet& ds) {
    BankRow row;
    for (const Column& c : columns()) {
        const int i = ds.fieldIndex(QString::fromLatin1(c.name));
        // Columns are found by name, so the order in the dataset is free. A missing one leaves the
        // member's default: 0, an empty string or an invalid date.
        if (i >= 0) readInto(row, c, ds.value(i));
    }
    return row;
}

// The entry row comes first and the allocations follow in the order of the shares. An outflow of
// 100 with shares 60, 0 and 40 gives three rows: the entry, 60 and 40. The shares are taken as
// given and not compared with the entry's amount.
std::vector<BankRow> EntryRows(const BankRow& entry, const std::vector<TrancheShare>& shares) {
    std::vector<BankRow> rows;
    BankRow head = entry;
    head.TYP = TypeEntry;
    // An inflow of package 12 gets tranche number 12, whatever the caller had set. An outflow row
    // keeps the NPARTIA it came with.
    if (head.ROBR == static_cast<int>(Turnover::Inflow)) head.NPARTIA = head.NR_PACZKI;
    rows.push_back(head);
    // Only an outflow is split; for any other turnover the shares are ignored.
    if (head.ROBR != static_cast<int>(Turnover::Outflow)) return rows;
    for (const TrancheShare& s : shares) {
        if (s.amount == Decimal()) continue;
        // Starts from an empty row and not from a copy of head, so the entry's invoice, contractor
        // code, złoty value and difference accounts do not repeat on each allocation.
        BankRow a;
        // What every row of one entry carries.
        a.NR_PACZKI = head.NR_PACZKI;
        a.LP = head.LP;
        a.REJ = head.REJ;
        a.ROKMC = head.ROKMC;
        a.KONTO_WAL = head.KONTO_WAL;
        a.NR_DOWODU = head.NR_DOWODU;
        a.NR_TABELI = head.NR_TABELI;
        a.SYM_WAL = head.SYM_WAL;
        a.PW = head.PW;
        a.OB = head.OB;
        a.PP = head.PP;
        a.OPERATOR = head.OPERATOR;
        // The tranche's own.
        a.ROBR = static_cast<int>(Turnover::Outflow);
        a.TYP = TypeAllocation;
        a.NPARTIA = s.NPARTIA;
        a.DATA = s.DATA;
        // Both rates are the tranche's own, not those of the outflow entry.
        a.KURS_NBP = s.KURS_NBP;
        a.KURS_BANKU = s.KURS_BANKU;
        a.WART_WALUTA = s.amount;
        rows.push_back(a);
    }
    return rows;
}

void InsertBankRows(fb::Database& db, fb::Transaction& tr, const std::vector<BankRow>& rows) {
    QStringList names, params;
    for (const Column& c : columns()) {
        // The key is left out so that the trigger can supply it; the value loop below must skip
        // the same column, or the bound values would not match the statement.
        if (QLatin1String(c.name) == QLatin1String("KLUCZ")) continue;
        names << QString::fromLatin1(c.name);
        params << u':' + QString::fromLatin1(c.name);
    }
    const QString sql = QStringLiteral("INSERT INTO BANKWAL (") + names.join(u',') +
                        QStringLiteral(", DATA_WPISU) VALUES (") + params.join(u',') +
                        QStringLiteral(", CURRENT_TIMESTAMP)");
    // The statement text is built once and serves every row. Rows go in one by one in vector
    // order, and an empty vector executes nothing.
    for (const BankRow& row : rows) {
        fb::Params values;
        for (const Column& c : columns())
            if (QLatin1String(c.name) != QLatin1String("KLUCZ"))
                values.append({QString::fromLatin1(c.name), valueOf(row, c)});
        fb::execute(db, tr, sql, values);
    }
}

std::vector<BankRow> ReadRegisterMonth(fb::Database& db, fb::Transaction& tr, const QString& period,
                                       int reg) {
    QStringList names;
    for (const Column& c : columns())
        names << QString::fromLatin1(c.name);
    fb::Query q(db, tr);
    // The columns are named rather than selected with a star, because the loop below matches field
    // i to columns()[i] by position.
    q.setSql(QStringLiteral("SELECT ") + names.join(u',') +
             QStringLiteral(" FROM BANKWAL WHERE ROKMC = :P AND (REJ = :R OR REJ = :NR) ORDER BY KLUCZ"));
    q.setParam(QStringLiteral("P"), period);
    q.setParam(QStringLiteral("R"), reg);
    // For register 3 this also brings the rows with REJ -3, the deleted ones; callers that want
    // live rows must filter by kind().
    q.setParam(QStringLiteral("NR"), -reg);
    std::vector<BankRow> rows;
    for (q.open(); !q.eof(); q.next()) {
        BankRow row;
        for (size_t i = 0; i < columns().size(); ++i)
            readInto(row, columns()[i], q.field(static_cast<int>(i)));
        rows.push_back(row);
    }
    q.close();
    return rows;
}

// The procedure is run through a select, and its answer is read from the PARTIA column of the
// first row.
bool RebuildTrancheState(fb::Database& db, fb::Transaction& tr, const QString& period, int reg) {
    const auto row = fb::readRow(db, tr, QStringLiteral("SELECT PARTIA FROM PWM_WAL(:P, :R, -9, 0)"),
                                 {{QStringLiteral("P"), period}, {QStringLiteral("R"), reg}});
    // No row at all also counts as failure, and is tested first so that the field is not read from
    // an empty result.
    return row && (*row)[0].toString().trimmed() == QLatin1String("OK");
}

} // namespace bank
