/*
 * Turns procedure templates into SQL for the installation at hand: current() takes a snapshot of
 * code column types from the globals and text widths from the profile, and fill() writes it over
 * the brace tokens. A context made before a settings change keeps the old values.
 */
#include "server/accounting/AccountingProcedureTexts.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"

namespace server {

ProcContext ProcContext::current(const QString& year) {
    const core::Globals& gl = core::g();
    ProcContext c;
    c.year = year;
    c.numberType = gl.InvoiceNumberType;
    c.accountType = gl.AccountNumberType;
    c.itemType = gl.ItemCodeType;
    c.warehouseType = gl.WarehouseCodeType;
    c.descriptionWidth = core::DescriptionWidth();
    c.accountNameWidth = core::AccountNameWidth();
    c.streetWidth = core::StreetFieldWidth();
    return c;
}

// Works on its own copy of the text and replaces every occurrence of each token.
QString ProcContext::fill(QString text) const {
    text.replace(QStringLiteral("{Y}"), year);
    text.replace(QStringLiteral("{NRFA}"), numberType.trimmed());
    text.replace(QStringLiteral("{KONTO}"), accountType.trimmed());
    text.replace(QStringLiteral("{ASORT}"), itemType.trimmed());
    text.replace(QStringLiteral("{MAG}"), warehouseType.trimmed());
    text.replace(QStringLiteral("{TRESC}"), QString::number(descriptionWidth));
    text.replace(QStringLiteral("{NAZWA}"), QString::number(accountNameWidth));
    return text.replace(QStringLiteral("{ULICA}"), QString::number(streetWidth));
}

} // namespace server
