// The read-only link to a central database that shows a contractor's debts there.
#include "core/db/dBazaFB.h"

#include "core/db/CentralInvoices.h"
#include "platform/db/Query.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

namespace core {

namespace {
const QString kSectionDBazaFBCentral = QStringLiteral("LACZ_LAPTOP");
const QString kAddress = QStringLiteral("BazaCentrala");

// An empty optional means the user cancelled the box. Both callers then give up without
// connecting.
std::optional<QString> askAddress() {
    return interaction().inputBox(QStringLiteral("IP+Baza centralna ?"),
                                  QStringLiteral("IP+sciezka+Nazwa bazy"), QString());
}
} // namespace

// Takes the address from the global parameter, or from the user when it is blank, attaches
// central_ with it and hands over to OpenCentralBalance. The attachment lasts for this one call.
// Database errors from attaching and from reading are shown here and do not reach the caller.
void TdmBazaFB::ShowCentralBalance(const QString& contractorCode) {
    TParam& p = ParamStore();
    QVariant stored = QString();
    p.ReadGlobalValue(kAddress, kSectionDBazaFBCentral, QString(), KindString, stored);
    QString address = stored.toString().trimmed();
    if (address.isEmpty()) {
        auto a = askAddress();
        if (!a) return;
        address = a->trimmed();
    }
    // The central database keeps an account for reading balances; its name and
    // password are settings of the installation, never shown or logged.
    fb::ConnectParams cp;
    cp.user = p.ReadIniString(QStringLiteral("CentralaUzytkownik"), QStringLiteral("SALDA"));
    cp.password = p.ReadIniString(QStringLiteral("CentralaHaslo"), QString());
    cp.role = AdminRoleName();
    // Two tries at most. When the first attach fails, the server's text is shown and a new address
    // is asked for; when the second fails, the text is shown and the method ends.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each try starts by dropping whatever attachment central_ still holds, so that attach
        // begins from a closed connection.
        central_.detach();
        try {
            central_.attach(address, cp);
        } catch (const fb::Error& e) {
            interaction().message(e.text());
            if (attempt == 1) return;
            auto a = askAddress();
            if (!a) return;
            address = a->trimmed();
            continue;
        }
        // Stored only after a successful attach, so a mistyped address never replaces the
        // remembered one. It stays stored even if the balance query below fails.
        p.WriteGlobalValue(kAddress, kSectionDBazaFBCentral, address, KindString);
        try {
            OpenCentralBalance(contractorCode);
        } catch (const fb::Error& e) {
            // Caught here rather than passed on, so that the detach below still runs after a
            // failed query.
            interaction().message(e.textFromSecondLine());
        }
        central_.detach();
        return;
    }
}

// Reads an opened query to its end, so the rows cannot be read from it again without reopening.
// Every field is kept as text for display, while the amounts are also added up per side. The query
// must have the columns ROBR, WARTOSC and ZAPLATA.
CentralInvoices ReadCentralInvoices(fb::Query& q) {
    CentralInvoices out;
    for (int i = 0; i < q.fieldCount(); ++i)
        out.titles << q.fieldInfo(i).name;
    for (; !q.eof(); q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.field(i).toString();
        out.rows << row;
        // ROBR 1 counts as purchases and every other value as sales. Rows of 100 with 40 paid
        // under ROBR 1, and 50 with 0 paid under ROBR 2, give purchases 100 and 40, sales 50 and
        // 0.
        const int side = q.field(QStringLiteral("ROBR")).toInt() == 1 ? CentralInvoices::Purchases
                                                                      : CentralInvoices::Sales;
        out.value[side] += q.field(QStringLiteral("WARTOSC")).toMoney();
        out.paid[side] += q.field(QStringLiteral("ZAPLATA")).toMoney();
    }
    return out;
}

// Works on two databases in turn: the contractor's name and address come from the local KARTOD,
// his invoices from central_, which must already be attached. Errors are left to the caller.
void TdmBazaFB::OpenCentralBalance(const QString& contractorCode) {
    {
        // The inner block ends the local query and its transaction before the central one starts.
        fb::Transaction tr(db_);
        fb::Query local(db_, tr);
        local.setSql(
            QStringLiteral("Select NAZWA,MIEJSCE,ULICA,NR_DOMU,NR_LOKALU FROM KARTOD WHERE KOD=:KOD"));
        local.setParam(QStringLiteral("KOD"), contractorCode);
        local.open();
        QStringList parts;
        if (!local.eof())
            for (const char* f : {"NAZWA", "MIEJSCE", "ULICA", "NR_DOMU", "NR_LOKALU"})
                parts << local.field(QString::fromLatin1(f)).toString();
        // Holds the name and address line while the window is shown, and is cleared after it. A
        // code missing from KARTOD gives an empty line, and the invoices are still read.
        g().InfoMessage = parts.join(u' ');
    }
    fb::Transaction tr(central_, fb::TransactionOptions{fb::Isolation::ReadCommitted, true, true, 0});
    fb::Query q(central_, tr);
    // One result row per invoice, summed over its ZAPLATY rows. HAVING drops balances within 0.001
    // of zero: 100.00 paid in full disappears, 99.99 paid of 100.00 stays with 0.01, and an
    // overpaid invoice stays with a negative balance. ORDER BY 2 sorts by NUMFAK.
    q.setSql(QStringLiteral("Select KOD,NUMFAK,DATA_FAKTURY,TERM_ZAPL,ROBR\n"
                            ",SUM(WARTOSC) As Wartosc,Sum(zaplata) As Zaplata\n"
                            ",Sum(Wartosc-Zaplata) As Saldo_Fa\n"
                            "From ZAPLATY\n"
                            "Where KOD=:KOD AND WSK_ARCH=0\n"
                            "GROUP BY 1,2,3,4,5\n"
                            "Having NOT ( (sum(wartosc)-sum(zaplata) BETWEEN -0.001 and 0.001) )\n"
                            "ORDER BY 2 DESC"));
    q.setParam(QStringLiteral("KOD"), contractorCode);
    q.open();
    // The window gets the live query, so it has to finish reading before it returns: the statement
    // is released and the transaction ended right after.
    if (ShowCentralBalanceWindow) ShowCentralBalanceWindow(q);
    q.unprepare();
    tr.commit();
    g().InfoMessage.clear();
}

} // namespace core
