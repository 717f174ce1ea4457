/*
 * Lists the documents of the active register and month whose debit and credit sums differ, grouped
 * by date and document number for the cash source and by contractor, invoice date and invoice
 * number otherwise. OpenUnbalancedDocuments builds the statement, binds it, opens the data set and
 * formats its amounts, showing any error itself. UnbalancedDocumentList runs the same function on
 * a list it owns.
 */
#include "ledger/browser/UnbalancedDocuments.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"

namespace ledger::browser {

namespace {

// A difference from -0.00999999 up to 0.0099999 counts as balanced.
QString havingLine() {
    // A difference of 0.009 is therefore left out, while one of 0.01 is listed.
    return QStringLiteral(" having not (  (sum(Kwota_wn)-sum(Kwota_ma)) between -0.00999999 and 0.0099999 )");
}

// The text follows the comma after the grouping columns and ends in "from ", so the caller must
// append the table name directly.
QString sums() {
    return QStringLiteral("sum(kwota_wn) As KWOTA_WN ,sum(kwota_Ma) as KWOTA_MA,  Sum(kwota_wn-Kwota_ma) as "
                          "Roznica  from ");
}

} // namespace

QString InvoiceDocuments() {
    return QStringLiteral("REJZAK");
}

QString CashDocuments() {
    return QStringLiteral("KASA");
}

// Only the cash source is tested for; any other source gets the invoice statement. Both use the
// parameters xRokMc and rej, so the caller binds them the same way.
QStringList UnbalancedDocumentsSql(const QString& source, const QString& year) {
    const QString table = core::checkedIdentifier(QStringLiteral("FK_") + year);
    if (source == CashDocuments())
        return {QStringLiteral("Select Data,NR_DOWODU,") + sums() + table,
                QStringLiteral("Where RokMc=:xRokMc and typ_fk='1' and rej=:rej "),
                QStringLiteral("GROUP BY DATA,NR_DOWODU"), havingLine(), QStringLiteral("Order by DATA")};
    return {QStringLiteral("Select KOD,Data_faktury,NUMFAK,") + sums() + table,
            QStringLiteral("Where ROKMC=:xRokMc and typ_fk='1' and rej=:rej "),
            QStringLiteral("GROUP BY KOD,Data_faktury,NUMFAK"), havingLine(),
            QStringLiteral("Order by KOD,Data_Faktury,Numfak")};
}

QString UnbalancedDocumentsTitle(const QString& heading) {
    return QStringLiteral("Wykaz dokumentów niezbilansowanych : ") + heading;
}

bool OpenUnbalancedDocuments(data::DataSet& ds, const QString& source) {
    ds.close();
    try {
        // An active transaction is ended so that the reopened list does not go on reading in the
        // old one.
        if (ds.transaction() && ds.transaction()->active()) ds.transaction()->end();
        ds.setSql(UnbalancedDocumentsSql(source, core::checkedYear(*ds.database(), core::GetActiveYear())));
        ds.setParam(QStringLiteral("xRokMc"), core::ActivePeriod());
        // Text that is not a number becomes 0, which is the start of the month.
        ds.setParam(QStringLiteral("rej"), core::g().ActiveRegister.trimmed().toInt());
        ds.open();
    } catch (const fb::Error& e) {
        // The data set is closed before the message, so a failed opening leaves no half-open list
        // behind it. Database errors are shown from their second line on, other exceptions with
        // their whole text.
        ds.close();
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
        return false;
    } catch (const std::exception& e) {
        ds.close();
        core::interaction().message(QString::fromUtf8(e.what()), QString(), core::MsgIcon::Error);
        return false;
    }
    // The general formats go first, because the loop below replaces them for the amount and
    // difference columns. Names are compared in upper case, so the spelling of an alias does not
    // matter.
    core::FormatFields(ds);
    for (int i = 0; i < ds.fieldCount(); ++i) {
        data::Field& f = ds.fieldByName(ds.field(i).name);
        const QString name = f.name.toUpper();
        if (name.contains(QStringLiteral("KWOTA")) || name.contains(QStringLiteral("ROZNICA")))
            f.displayFormat = QStringLiteral("### ### ##0.00");
    }
    return true;
}

UnbalancedDocumentList::UnbalancedDocumentList() : list_(core::dmBazaFB().IBDatabaseZORV()) {}

// Errors of the query are caught inside OpenUnbalancedDocuments, so the result of list_.open alone
// would not tell of them; shown carries that answer out. It must stay on the right of the &&, as
// it is set only while list_.open runs.
bool UnbalancedDocumentList::open(const QString& source) {
    bool shown = false;
    return list_.open([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        shown = OpenUnbalancedDocuments(ds, source);
    }) && shown;
}

} // namespace ledger::browser
