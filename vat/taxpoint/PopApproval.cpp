/*
 * Lists the sales invoices of one register by the approval state of their tax-point date, and
 * approves or revokes that date for chosen packages. PopListStatement turns the filters into SQL
 * with bound values, and PopList runs it and prepares the columns for display. SetPopApproval
 * works separately, inside one RunSave, on the REJSPRZ rows and, when approving, on the year's
 * stock table. NR_PACZKI ties the halves together: the list carries it as a hidden column and the
 * updates use it as their key.
 */
#include "vat/taxpoint/PopApproval.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/helpers/ErrorTexts.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"

namespace vat::taxpoint {

// Each condition is appended with a trailing space and its values are added under the same names,
// so text and parameters must change together. ActiveMonth, VatCorrections and NotApproved, for
// example, bind just REJ and ROKMC.
PopStatement PopListStatement(const PopListChoice& c, bool withApprovalColumn) {
    PopStatement st;
    // The left join keeps invoices whose KOD has no match in KARTOD; their NAZWA is null.
    st.sql = QStringLiteral("Select ") + (withApprovalColumn ? QStringLiteral("R.ZATW_POP,") : QString()) +
             QStringLiteral("R.DATA_POP,R.KOD,K.NAZWA,R.NUMFAK,R.DATA_FAKTURY,R.WARTOSC,R.NETTO,R.PODATEK,"
                            "R.REJ,R.OPER_POP,R.NR_PACZKI "
                            "FROM REJSPRZ R LEFT JOIN KARTOD K ON R.KOD=K.KOD "
                            "Where R.REJ=:REJ ");
    st.params << qMakePair(QStringLiteral("REJ"), fb::Value(c.registerNo));
    switch (c.period) {
    case PeriodFilter::ActiveMonth:
        st.sql += QStringLiteral("AND R.ROKMC=:ROKMC ");
        st.params << qMakePair(QStringLiteral("ROKMC"), fb::Value(c.activePeriod));
        break;
    case PeriodFilter::InvoiceDate:
        st.sql += QStringLiteral("AND R.DATA_FAKTURY>=:PD1 AND R.DATA_FAKTURY<=:PD2 ");
        break;
    case PeriodFilter::PopDate:
        // Both bounds are inclusive, and invoices without a DATA_POP drop out, since a comparison
        // with NULL is not true.
        st.sql += QStringLiteral("AND R.DATA_POP>=:PD1 AND R.DATA_POP<=:PD2 ");
        break;
    }
    // The two date filters share PD1 and PD2; the active-month text has no such placeholders.
    if (c.period != PeriodFilter::ActiveMonth)
        st.params << qMakePair(QStringLiteral("PD1"), fb::Value(c.from))
                  << qMakePair(QStringLiteral("PD2"), fb::Value(c.to));
    switch (c.documents) {
    case DocumentFilter::All:
        st.sql += QStringLiteral("AND R.ROBR=2 ");
        break;
    case DocumentFilter::VatInvoices:
        st.sql += QStringLiteral("AND R.ROBR=2 AND R.FV=1 AND R.FANO=0 ");
        break;
    case DocumentFilter::VatCorrections:
        st.sql += QStringLiteral("AND R.ROBR=2 AND R.FV=1 AND R.FANO<>0 ");
        break;
    }
    // NULL counts as not approved and needs its own test, because ZATW_POP=0 does not match it.
    // The All filter adds no condition.
    if (c.approval == ApprovalFilter::NotApproved)
        st.sql += QStringLiteral("AND (R.ZATW_POP IS NULL OR R.ZATW_POP=0) ");
    else if (c.approval == ApprovalFilter::Approved)
        st.sql += QStringLiteral("AND R.ZATW_POP=1 ");
    st.sql += QStringLiteral("ORDER BY R.DATA_FAKTURY,R.KOD");
    return st;
}

PopList::PopList(fb::Database& db) : list_(db) {}

void PopList::Close() {
    list_.close();
}

bool PopList::Open(const PopStatement& st, int package) {
    try {
        list_.openOrThrow(st.sql, st.params);
        data::DataSet& ds = list_.dataSet();
        core::FormatFields(ds);
        if (data::Field* key = ds.findField(QStringLiteral("NR_PACZKI"))) key->visible = false;
        // The column is absent when the statement was built without it, hence the null check.
        if (data::Field* approved = ds.findField(QStringLiteral("ZATW_POP")))
            approved->displayLabel = QStringLiteral("Zatw");
        // The result of the search is ignored, so a package that the filters exclude does not make
        // the opening fail.
        if (package != 0) ds.locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)});
    } catch (const std::exception& e) {
        // Closing comes before the error is sorted, so the list is also closed when a non-database
        // exception is passed on.
        Close();
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return false;
    }
    return true;
}

bool SetPopApproval(bool approve, const QList<int>& packages, PopDateMode mode, const QDate& date,
                    int registerNo, const QString& year) {
    // With nothing chosen no save is started, and the answer is false as for a failed run.
    if (packages.isEmpty()) return false;
    const bool given = mode == PopDateMode::GivenDate;
    return core::dmZapis().RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The text is the same for all packages, so it is built once and only the parameters
        // change in the loop.
        QString invoiceSql = QStringLiteral("UPDATE REJSPRZ SET ");
        if (approve)
            invoiceSql +=
                given ? QStringLiteral("DATA_POP=:dPop,") : QStringLiteral("DATA_POP=DATA_FAKTURY,");
        invoiceSql += QStringLiteral("ZATW_POP=:ZATW_POP,D_ZATWPOP=CURRENT_TIMESTAMP,OPER_POP=CURRENT_USER "
                                     "WHERE NR_PACZKI=:xPaczka");
        QString stockSql;
        if (approve) {
            // A table name cannot be a bound parameter, so the year passes through checkedYear
            // before it joins the text; "2024" coming back gives MAGA2024.
            const QString stock =
                QStringLiteral("MAGA") + core::checkedYear(db, tr, year, QStringLiteral("MAGA"));
            // Here DATA_FAKTURY is the stock row's own column, not a value fetched from REJSPRZ.
            stockSql = QStringLiteral("UPDATE ") + stock +
                       (given ? QStringLiteral(" SET DATA_POP=:dPop")
                              : QStringLiteral(" SET DATA_POP=DATA_FAKTURY")) +
                       QStringLiteral(" WHERE NR_PACZKI=:xPaczka and TYPS=1 and REJ=:xRej");
        }
        for (const int package : packages) {
            fb::Params p = {{QStringLiteral("ZATW_POP"), approve ? 1 : 0},
                            {QStringLiteral("xPaczka"), package}};
            // dPop is bound under the same condition that put its placeholder into the text.
            if (approve && given) p << qMakePair(QStringLiteral("dPop"), fb::Value(date));
            fb::execute(db, tr, invoiceSql, p);
            // stockSql is still empty when revoking, so the loop must not reach the second update.
            if (!approve) continue;
            fb::Params sp = {{QStringLiteral("xPaczka"), package}, {QStringLiteral("xRej"), registerNo}};
            if (given) sp << qMakePair(QStringLiteral("dPop"), fb::Value(date));
            fb::execute(db, tr, stockSql, sp);
        }
    });
}

} // namespace vat::taxpoint
