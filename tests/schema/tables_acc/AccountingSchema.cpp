/*
 * Works out which columns and indexes the accounting tables should have under the current profile.
 * The transcribed schema of ExpectedSchema is the base; entries whose condition does not hold are
 * dropped, width rules are applied, and the fixed lists of corrections, additions and always-made
 * tables are laid over the result. Tables go by their written name, placeholder included, as in
 * FK_<YYYY>, and are matched exactly. Conditions are tested on each call, so the profile must be
 * set before asking.
 */
#include "tests/schema/tables_acc/AccountingSchema.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "tests/support/SchemaConditions.h"
#include "tests/support/SchemaListing.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

using testsupport::ExpectedColumn;
using testsupport::ExpectedIndex;
using testsupport::ExpectedSchema;

namespace tablesacc {

// Each entry replaces the type of one transcribed column and gives the reason. An entry whose
// table or column matches nothing has no effect and raises no error.
const std::vector<Correction>& corrections() {
    static const std::vector<Correction> list{
        {"LOG_HASLA", "HASLO", "VARCHAR(128)",
         "the password history keeps salted slow hashes, whose encoded form needs up to 127 characters"},
        {"DEFWYCIAGI", "KONTO", "VARCHAR(100)",
         "a posting definition keeps further accounts after its main one: KONTO is text 100 outside the "
         "account "
         "domain, widened once by the structure check"},
        {"BILRAWYN", "OPIS1", "VARCHAR(100)",
         "a statement row keeps its definition's whole description: widened once by the structure check"},
        {"BILRAWYN", "OPIS2", "VARCHAR(100)",
         "a statement row keeps its definition's whole description: widened once by the structure check"},
        {"RFZAKU", "DOW_ZAPL", "VARCHAR(33)",
         "a settlement row's payment document is the payment's document, as wide as an invoice number, and "
         "its line number: widened once by the structure check"},
        {"RFSPRZ", "DOW_ZAPL", "VARCHAR(33)",
         "a settlement row's payment document is the payment's document, as wide as an invoice number, and "
         "its line number: widened once by the structure check"},
    };
    return list;
}

// The third field names a transcribed column of the same table to copy; the optional last one
// overrides the copied type. NR_PKFA thus follows NR_DOWODU, while ZMIENIONO copies TYTUL but
// becomes a TIMESTAMP. List order decides column order within a table.
const std::vector<Addition>& additions() {
    static const std::vector<Addition> list{
        {"FK_<YYYY>", "NR_PKFA", "NR_DOWODU",
         "the lines of a booking order carry the number of the invoice it is paired with; the number "
         "has the width of an invoice number"},
        {"ZAPLATY", "TP", "KOMPUTER",
         "a settlement row written or changed by a transfer-payment note is marked, so that deleting the "
         "note "
         "finds what it paid"},
        {"ZAPLATY", "PACZKA_TP", "KOMPUTER",
         "a settlement row written or changed by a transfer-payment note names the note's package"},
        {"RAPDOWOLNY", "ZMIENIL", "TYTUL",
         "a report's text runs under whoever opens it: the login that last changed it is kept, so that "
         "another login is shown the text before running it",
         "VARCHAR(63)"},
        {"RAPDOWOLNY", "ZMIENIONO", "TYTUL", "the server's time of the last change of a report's text",
         "TIMESTAMP"},
        {"PRACOW", "RACHPRAC", "NAZWISKO",
         "an employee carries the payroll account the employee lists of the sibling program bring",
         "VARCHAR(7)"},
    };
    return list;
}

// Columns are separated by semicolons and their order matters: LP_REJ stands last because its
// maximum is sought within fixed values of the columns before it.
const std::vector<IndexAddition>& indexAdditions() {
    static const char* const reason =
        "every save of a register document reads the register's last position: a descending index makes "
        "that maximum one probe instead of a read of the register's history";
    static const std::vector<IndexAddition> list{
        {"REJZAK", "IDX_REJZAKLPREJ", "REJ;ROKMC;LP_REJ", reason},
        {"REJSPRZ", "IDX_REJSPRZLPREJ", "REJ;ROKMC;LP_REJ", reason},
        {"REJMAG", "IDX_REJMAGLPREJ", "MAGAZYN;RODZ_DOK;ROKMC;LP_REJ", reason},
    };
    return list;
}

QStringList accountingTables() {
    return ExpectedSchema::get().tablesOfParts(
        {"2.103", "2.104", "2.130", "2.131", "2.132", "2.133", "2.134", "2.135"});
}

// Being listed here lifts the conditions of the table itself and of its transcribed columns and
// indexes.
const std::vector<MadeTable>& madeTables() {
    static const std::vector<MadeTable> list{
        {"KORFAMK",
         "the correction lines of the sibling trade program are read by the late-payment cost; the "
         "structure check creates the table so that its readers find it on every database"},
        {"TRANSFER",
         "the transfer-payment notes are entered and booked by the payments tools; the structure check "
         "creates the table so that every database can hold them"},
        {"WYKO_LIM",
         "the data exchange window fills the credit-limit use from the sibling trade program's orders; "
         "the structure check creates the table, since no window makes a table"},
    };
    return list;
}

namespace {

bool madeByTheSystem(const QString& written) {
    for (const MadeTable& m : madeTables())
        if (written == QLatin1String(m.table)) return true;
    return false;
}

} // namespace

QString tableCondition(const QString& written) {
    // A table left to the implementer that the system makes always: the
    // structure check creates it as any table without conditions.
    if (madeByTheSystem(written)) return {};
    return testsupport::tableLevelCondition(written);
}

// Adds the always-made tables to those the shared helper marks, but only if they were asked for
// and are not marked already.
QStringList tablesMarkedPresent(const QStringList& written) {
    QStringList marked = testsupport::tablesMarkedPresent(written);
    for (const MadeTable& m : madeTables())
        if (written.contains(QLatin1String(m.table)) && !marked.contains(QLatin1String(m.table)))
            marked << QString::fromLatin1(m.table);
    // The added names stand at the end until sorted.
    marked.sort();
    return marked;
}

std::vector<ExpectedColumn> expectedColumns(const QString& written) {
    std::vector<ExpectedColumn> out;
    // Each column is taken by value, so the changes below do not reach the shared schema.
    for (ExpectedColumn c : ExpectedSchema::get().columnsOf(written)) {
        // Has to come before the profile test, which would otherwise drop columns of a table that
        // is made regardless.
        if (madeByTheSystem(written)) c.condition.clear();
        if (!testsupport::definedUnderProfile(c.condition)) continue;
        testsupport::applyWidthRule(c);
        // Runs after the width rule, so a corrected type wins over a width from the profile.
        for (const Correction& k : corrections())
            if (written == QLatin1String(k.table) && c.column == QLatin1String(k.column))
                c.fbType = QString::fromLatin1(k.fbType);
        testsupport::appendExpanded(c, out);
    }
    for (const Addition& a : additions()) {
        if (written != QLatin1String(a.table)) continue;
        // An added column stands after every transcribed one.
        int last = 0;
        // Counted anew for each addition, so several get successive places: if the last
        // transcribed column of RAPDOWOLNY were 12, ZMIENIL would be 13 and ZMIENIONO 14.
        for (const ExpectedColumn& c : out)
            last = std::max(last, c.order);
        // The model is looked up in the transcribed schema, not in the result, so corrections do
        // not carry over to the copy. Without a model column nothing is added.
        for (ExpectedColumn c : ExpectedSchema::get().columnsOf(written)) {
            if (c.column != QLatin1String(a.likeColumn)) continue;
            c.column = QString::fromLatin1(a.column);
            c.order = last + 1;
            // Comes after the renaming, so the rule is given the new column's name; an explicit
            // type then overrides its outcome.
            testsupport::applyWidthRule(c);
            if (a.fbType) c.fbType = QString::fromLatin1(a.fbType);
            testsupport::appendExpanded(c, out);
        }
    }
    return out;
}

std::vector<ExpectedIndex> expectedIndexes(const QString& written) {
    std::vector<ExpectedIndex> out;
    for (ExpectedIndex x : ExpectedSchema::get().indexesOf(written)) {
        if (madeByTheSystem(written)) x.condition.clear();
        if (testsupport::definedUnderProfile(x.condition)) out.push_back(x);
    }
    // Added indexes are not tested against the profile: they are expected whenever their table is
    // asked for.
    for (const IndexAddition& a : indexAdditions()) {
        if (written != QLatin1String(a.table)) continue;
        ExpectedIndex x;
        x.table = written;
        x.index = QString::fromLatin1(a.index);
        // "REJ;ROKMC;LP_REJ" becomes three column names in key order.
        x.columns = QString::fromLatin1(a.columns).split(u';');
        x.defaultPresent = true;
        out.push_back(x);
    }
    return out;
}

} // namespace tablesacc
