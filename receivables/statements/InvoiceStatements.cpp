// The statement texts of the invoice statements and the common condition.
#include "receivables/statements/InvoiceStatements.h"

#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"

namespace receivables {

namespace {

using Params = QList<std::pair<QString, fb::Value>>;

// Turns the operator's choices into SQL texts with named parameters for issued, unsettled, overdue
// and paid invoices, and supplies the captions that go with them. Each builder fills an
// InvoiceStatement: it binds its own dates and side, adds the common condition from BuildFilter
// and the routes, and then joins columns, grouping and order. applyTo passes text and parameters
// to a dataset. Procedure results are aliased ZAPLATY, so the same condition texts fit the table
// and the procedures. Number fields have to pass CheckNumberFields before a statement is built.
bool isWhole(const QString& text, int* out = nullptr) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && out) *out = v;
    return ok;
}

// Text that is not a whole number becomes 0 without any message, which is why CheckNumberFields
// has to run first.
int whole(const QString& text) {
    int v = 0;
    isWhole(text, &v);
    return v;
}

bool codeRange(const InvoiceStatementChoices& c) {
    return c.contractors == 1;
}

// One term per value joined by " OR " in parentheses, each value bound under
// prefix + its position.
template <class T>
QString orList(Params& params, const QString& column, const QString& prefix, const QList<T>& values) {
    // Values 7 and 12 with prefix F_KOD give "( ZAPLATY.kod=:F_KOD0 OR ZAPLATY.kod=:F_KOD1)". The
    // prefix must be unique within a statement, or two lists would share parameter names. An empty
    // list would leave empty parentheses, so callers test for it first.
    QStringList terms;
    for (const T& v : values) {
        const QString name = prefix + QString::number(terms.size());
        terms << column + QStringLiteral("=:") + name;
        params << std::make_pair(name, fb::Value(v));
    }
    return QStringLiteral("( ") + terms.join(QStringLiteral(" OR ")) + u')';
}

// Both name parts; a contractor without a second name keeps the first.
const QString kName = QStringLiteral("(COALESCE(KARTOD.NAZWA,'')||' '||COALESCE(KARTOD.NAZWA2,''))");
// These columns go into both the SELECT and the GROUP BY lists, so an entry must be a plain
// expression without an alias.
const QStringList kContractorColumns{QStringLiteral("KARTOD.MIEJSCE"),   QStringLiteral("KARTOD.ULICA"),
                                     QStringLiteral("KARTOD.NR_DOMU"),   QStringLiteral("KARTOD.NR_LOKALU"),
                                     QStringLiteral("KARTOD.NAZWA_SKR"), QStringLiteral("KARTOD.GRUPA")};
// A missing exchange difference counts as none.
const QString kPaid = QStringLiteral("(COALESCE(ZAPLATY.ZAPLATA,0)+COALESCE(ZAPLATY.ROZNICA_KURS,0))");
// A HAVING condition: a group is kept when value minus payments is outside ±0.001, or when none of
// its rows has a payment. A value of 100.00 with 60.00 paid and a difference of 40.00 balances to
// 0 and is dropped; with 60.00 paid alone, 40.00 remains and it is kept.
const QString kUnsettled = QStringLiteral("( not (sum(ZAPLATY.WARTOSC)-sum(") + kPaid +
                           QStringLiteral(") BETWEEN -0.001 and 0.001) OR (sum(ZAPLATY.ZAPLATA) is null) )");

QString join(const QStringList& l) {
    return l.join(u',');
}

// The order of the statements of kinds 1, 2, 3 and 5 by RGSort.
QString sortOrder(int sort, const QStringList& byCode, const QStringList& byDate, const QStringList& byDue,
                  const QStringList& byName) {
    // Any value other than 1, 2 or 3 falls back to the order by contractor code.
    switch (sort) {
    case 1:
        return join(byDate);
    case 2:
        return join(byDue);
    case 3:
        return join(byName);
    default:
        return join(byCode);
    }
}

// The route becomes the leading key and the chosen order sorts within it. Grouped statements must
// also group by the route, which the builders do under the same flag.
QString withRoute(const InvoiceStatementChoices& c, const QString& order) {
    return c.sortByRoute ? RouteColumn(c) + u',' + order : order;
}

// With alwaysBound the pair is bound even if no range was chosen, because the procedures take KOD1
// and KOD2 as arguments; 1 to 99999999 then stands for the full range. Without it nothing is
// bound, and the text must not mention the names either.
void addCodeRange(const InvoiceStatementChoices& c, Params& params, bool alwaysBound) {
    const bool range = codeRange(c);
    if (!range && !alwaysBound) return;
    params << std::make_pair(QStringLiteral("KOD1"), fb::Value(range ? whole(c.codeFrom) : 1))
           << std::make_pair(QStringLiteral("KOD2"), fb::Value(range ? whole(c.codeTo) : 99999999));
}

// The common condition after the fixed start: " and " + filter, nothing when empty.
QString andFilter(const QString& filter) {
    return filter.isEmpty() ? QString() : QStringLiteral(" and ") + filter;
}

} // namespace

// The text is set first, since the parameters are those of the statement just assigned.
void InvoiceStatement::applyTo(data::DataSet& ds) const {
    ds.setSql(sql);
    data::bind(ds, params);
}

// Gives 1 for liabilities and 2 for receivables, the value bound to the ROBR condition or
// argument. The transfer-aware overdue statement has its own selector: overdueSides 0 gives 1 and
// 1 gives 2, whatever c.side holds.
int StatementSide(const InvoiceStatementChoices& c) {
    if (c.kind == 3 && c.transferAware) return c.overdueSides + 1;
    return c.side == 0 ? 1 : 2;
}

// Returns the message for the first field that is not a whole number, or an empty string when all
// tested fields are good. Only fields the choices make relevant are tested: the codes for a code
// range, the days for kinds 2 and 3. Blanks around a number are accepted; an empty field is
// refused.
QString CheckNumberFields(const InvoiceStatementChoices& c) {
    const auto refused = [](const QString& field, const QString& text) {
        return QStringLiteral("Pole \"%1\" musi zawierać liczbę całkowitą, a zawiera \"%2\".")
            .arg(field, text.trimmed());
    };
    if (codeRange(c)) {
        if (!isWhole(c.codeFrom)) return refused(QStringLiteral("Od kodu"), c.codeFrom);
        if (!isWhole(c.codeTo)) return refused(QStringLiteral("Do kodu"), c.codeTo);
    }
    if (c.kind == 2 || c.kind == 3) {
        if (!isWhole(c.daysFrom)) return refused(QStringLiteral("Dni zwłoki od"), c.daysFrom);
        if (!isWhole(c.daysTo)) return refused(QStringLiteral("Dni zwłoki do"), c.daysTo);
    }
    return {};
}

QString RouteColumn(const InvoiceStatementChoices& c) {
    return c.routeKind == 1 ? QStringLiteral("ZAPLATY.TRASA_LOG") : QStringLiteral("ZAPLATY.TRASA");
}

// The terms come back joined by OR without parentheses, so a caller has to wrap them before adding
// them with AND; otherwise the second route would escape the other conditions. No chosen routes
// gives an empty text and binds nothing.
QString RouteFilter(const InvoiceStatementChoices& c, Params& params) {
    if (c.routes.isEmpty()) return {};
    QStringList terms;
    for (int route : c.routes) {
        const QString name = QStringLiteral("F_TRASA") + QString::number(terms.size());
        terms << RouteColumn(c) + QStringLiteral("=:") + name;
        params << std::make_pair(name, fb::Value(route));
    }
    return terms.join(QStringLiteral(" OR "));
}

// Returns conditions joined by " and " and appends their parameters in step with the text. Every
// OR list carries its own parentheses, so the result can be extended with further AND terms. In a
// mode other than 1 it can be empty, which andFilter handles.
QString BuildFilter(const InvoiceStatementChoices& c, int mode, Params& params, bool rowsWithoutForms) {
    QStringList parts;
    // Only mode 1 adds the date range, the side and the code range. Callers using mode 2 bring
    // these in themselves, as procedure arguments or as conditions of their own, so adding them
    // here would repeat parameters.
    if (mode == 1) {
        const QString col = c.byReceiptDate ? QStringLiteral("data_wplywu") : QStringLiteral("data_faktury");
        QString first =
            QStringLiteral("( (ZAPLATY.KOD>0) AND (ZAPLATY.%1>=:mData1) and (ZAPLATY.%1<=:mData2))")
                .arg(col) +
            QStringLiteral(" and (robr=:mRobr)");
        params << std::make_pair(QStringLiteral("mData1"), fb::Value(c.date1))
               << std::make_pair(QStringLiteral("mData2"), fb::Value(c.date2))
               << std::make_pair(QStringLiteral("mRobr"), fb::Value(StatementSide(c)));
        if (codeRange(c)) {
            first += QStringLiteral(" and (ZAPLATY.kod>=:kod1 and ZAPLATY.kod<=:kod2)");
            addCodeRange(c, params, false);
        }
        parts << first;
    }
    // A chosen but empty list adds no condition, so the statement then covers all contractors. The
    // group and register lists below follow the same rule.
    if (c.contractors == 2 && !c.contractorList.isEmpty())
        parts << orList(params, QStringLiteral("ZAPLATY.kod"), QStringLiteral("F_KOD"), c.contractorList);
    // The group comes from the joined KARTOD row, so this condition also removes invoices whose
    // contractor has no such row, although the join itself keeps them.
    if (c.contractors == 3 && !c.groupList.isEmpty())
        parts << orList(params, QStringLiteral("KARTOD.GRUPA"), QStringLiteral("F_GRUPA"), c.groupList);
    if (c.registers == 1 && !c.registerList.isEmpty())
        parts << orList(params, QStringLiteral("ZAPLATY.REJ"), QStringLiteral("F_REJ"), c.registerList);
    if (c.registers == 2) parts << QStringLiteral("( ZAPLATY.REJ=0 )");
    // The procedure's rows carry neither JAKPLACI nor FV: those choices test
    // the rows of the same invoice in ZAPLATY.
    QStringList forms;
    if (c.paymentForms == 1 && !c.paymentFormList.isEmpty())
        forms << orList(params,
                        rowsWithoutForms ? QStringLiteral("F.JAKPLACI") : QStringLiteral("ZAPLATY.JAKPLACI"),
                        QStringLiteral("F_JAKPLACI"), c.paymentFormList);
    if (c.invoiceKind == 1 || c.invoiceKind == 2) {
        const QString col = rowsWithoutForms ? QStringLiteral("F.FV") : QStringLiteral("ZAPLATY.FV");
        forms << (c.invoiceKind == 1 ? u'(' + col + QStringLiteral("<>7)")
                                     : u'(' + col + QStringLiteral("=7)"));
    }
    // Both tests are put into one EXISTS, so the same ZAPLATY row must satisfy the payment form
    // and the invoice kind. The inner table is called F because the outer procedure is already
    // named ZAPLATY.
    if (rowsWithoutForms && !forms.isEmpty())
        parts << QStringLiteral(
                     "EXISTS (SELECT 1 FROM ZAPLATY F WHERE F.KOD=ZAPLATY.KOD AND F.ROBR=ZAPLATY.ROBR "
                     "AND F.DATA_FAKTURY=ZAPLATY.DATA_FAKTURY AND F.NUMFAK=ZAPLATY.NUMFAK AND ") +
                     forms.join(QStringLiteral(" and ")) + u')';
    else
        parts << forms;
    if (!c.operatorLogin.isEmpty()) {
        parts << QStringLiteral("(ZAPLATY.OPERATOR=:F_OPERATOR)");
        params << std::make_pair(QStringLiteral("F_OPERATOR"), fb::Value(c.operatorLogin));
    }
    return parts.join(QStringLiteral(" and "));
}

// ---- kinds 0 and 4 ----

namespace {

// The condition of step 4 of the issued-invoice statement.
QString issuedFilter(const InvoiceStatementChoices& c, Params& params) {
    // Mode 1 always yields a condition, so the " AND" that follows has something to join to.
    QString f = BuildFilter(c, 1, params) + QStringLiteral(" AND ZAPLATY.FV<>10");
    const QString routes = RouteFilter(c, params);
    if (!routes.isEmpty()) f += QStringLiteral(" and (") + routes + u')';
    if (c.kind == 4) {
        // Kind 4 narrows the list to FV=6 with a payment date after mData4, or up to mData2 with a
        // payment that differs from the value. For example, 100.00 with 60.00 paid inside the
        // period is kept, and 100.00 fully paid inside it is not. mData2 was bound by BuildFilter
        // in mode 1, so only mData4 is added here.
        f += QStringLiteral(
            " and FV=6 AND ( (ZAPLATY.data_Zapl>:mData4) OR (ZAPLATY.wartosc<>ZAPLATY.ZAPLATA AND "
            "data_Zapl<=:mData2)) ");
        params << std::make_pair(QStringLiteral("mData4"), fb::Value(c.unpaidTo));
    }
    return f;
}

// The left join keeps invoices whose contractor is absent from KARTOD; their KARTOD columns are
// null.
const QString kFrom = QStringLiteral(" FROM ZAPLATY LEFT JOIN KARTOD ON ZAPLATY.KOD=KARTOD.KOD");

} // namespace

// Produces either one row per ZAPLATY record or one summed line per contractor, depending on
// perInvoice. The WHERE text is shared by both forms.
InvoiceStatement IssuedInvoicesStatement(const InvoiceStatementChoices& c) {
    InvoiceStatement st;
    QString filter = issuedFilter(c, st.params);
    QString where;
    // Picked invoice numbers narrow the common condition, and the unsettled test is then not
    // applied. Without picked numbers that test is added only for the printout: 100.00 against
    // 99.99 differs by 0.01 and stays, while a difference of up to .001 counts as settled.
    if (!c.invoiceNumbers.isEmpty()) {
        where =
            QStringLiteral(" WHERE (") + filter + QStringLiteral(") AND ") +
            orList(st.params, QStringLiteral("ZAPLATY.NUMFAK"), QStringLiteral("F_NUMFAK"), c.invoiceNumbers);
    } else {
        if (!c.spreadsheet && c.onlyUnsettled)
            filter += QStringLiteral(" and abs(zaplaty.wartosc-zaplaty.zaplata)>.001");
        where = QStringLiteral(" WHERE ") + filter;
    }
    const QString route = RouteColumn(c);
    // This form has no GROUP BY, so it returns here, before the grouping columns are put together.
    if (c.perInvoice) {
        QStringList cols{QStringLiteral("ZAPLATY.KOD"), kName + QStringLiteral(" AS NAZWA")};
        cols << kContractorColumns;
        cols << QStringLiteral("ZAPLATY.NUMFAK") << QStringLiteral("ZAPLATY.DATA_FAKTURY")
             << (c.spreadsheet && StatementSide(c) == 2 ? QStringLiteral("ZAPLATY.DATA_WPLYWU AS DATA_DWP")
                                                        : QStringLiteral("ZAPLATY.DATA_WPLYWU"))
             << QStringLiteral("ZAPLATY.TERM_ZAPL") << QStringLiteral("ZAPLATY.DATA_ZAPL")
             << QStringLiteral("ZAPLATY.DOW_ZAPL") << QStringLiteral("ZAPLATY.REJ")
             << QStringLiteral("ZAPLATY.WARTOSC") << QStringLiteral("ZAPLATY.NETTO")
             << QStringLiteral("(ZAPLATY.WARTOSC-ZAPLATY.NETTO) AS PODATEK")
             << QStringLiteral("ZAPLATY.ZAPLATA") << QStringLiteral("ZAPLATY.ROZNICA_KURS");
        if (c.sortByRoute) cols << route;
        QString order;
        switch (c.sort) {
        case 1:
            order = QStringLiteral("ZAPLATY.DATA_FAKTURY,ZAPLATY.kod");
            break;
        case 2:
            order = QStringLiteral("ZAPLATY.Term_zapl,ZAPLATY.kod");
            break;
        case 3:
            order = QStringLiteral(
                "KARTOD.NAZWA_SKR,ZAPLATY.KOD,ZAPLATY.DATA_FAKTURY,ZAPLATY.NUMFAK,ZAPLATY.DATA_ZAPL");
            break;
        default:
            order = QStringLiteral("ZAPLATY.KOD,ZAPLATY.DATA_FAKTURY,ZAPLATY.NUMFAK,ZAPLATY.DATA_ZAPL");
        }
        st.sql = QStringLiteral("SELECT ") + join(cols) + kFrom + where + QStringLiteral(" ORDER BY ") +
                 withRoute(c, order);
        return st;
    }
    // GROUP BY takes the bare expressions and SELECT takes a copy in which the name gets its
    // alias. The name stands at index 1, or at index 2 when the route has been put in front, so a
    // column inserted before it has to change that index.
    QStringList groups;
    if (c.sortByRoute) groups << route;
    groups << QStringLiteral("ZAPLATY.KOD") << kName;
    groups << kContractorColumns << QStringLiteral("KARTOD.NIP");
    QStringList cols = groups;
    cols[c.sortByRoute ? 2 : 1] = kName + QStringLiteral(" AS NAZWA");
    cols << QStringLiteral("SUM(ZAPLATY.WARTOSC) AS WARTOSC") << QStringLiteral("SUM(ZAPLATY.NETTO) AS NETTO")
         << QStringLiteral("SUM(ZAPLATY.WARTOSC-ZAPLATY.NETTO) AS PODATEK")
         << QStringLiteral("SUM(ZAPLATY.ZAPLATA) AS ZAPLATA")
         << QStringLiteral("SUM(ZAPLATY.WARTOSC-ZAPLATY.ZAPLATA) AS SALDO")
         << QStringLiteral("SUM(ZAPLATY.ROZNICA_KURS) AS ROZNICA_KURS");
    QString order;
    // With the route sort the lines go by route and code, and the chosen sort is ignored. The date
    // orders 1 and 2 fall back to the code, because a line summed per contractor has no single
    // date.
    if (c.sortByRoute)
        order = route + QStringLiteral(",ZAPLATY.KOD");
    else if (c.sort == 3)
        order = QStringLiteral("KARTOD.NAZWA_SKR,ZAPLATY.KOD");
    else
        order = QStringLiteral("ZAPLATY.KOD");
    st.sql = QStringLiteral("SELECT ") + join(cols) + kFrom + where + QStringLiteral(" GROUP BY ") +
             join(groups) + QStringLiteral(" ORDER BY ") + order;
    return st;
}

// Uses the same condition as IssuedInvoicesStatement, so the numbers offered fit the statement
// they are later passed to. The onlyUnsettled choice has no effect on this list.
InvoiceStatement InvoicePickStatement(const InvoiceStatementChoices& c) {
    InvoiceStatement st;
    const QString filter = issuedFilter(c, st.params);
    st.sql = QStringLiteral("SELECT ZAPLATY.kod, KARTOD.NAZWA, ZAPLATY.numfak, ZAPLATY.data_faktury") +
             kFrom + QStringLiteral(" WHERE ") + filter + QStringLiteral(" ORDER BY ZAPLATY.NUMFAK");
    return st;
}

// ---- kinds 1 and 3 ----

namespace {

// The leading columns of one line per invoice: route, register, contractor.
QStringList invoiceGroup(const InvoiceStatementChoices& c, bool registerFirst) {
    // The result is used for SELECT through selected() and, extended by the builder, for GROUP BY.
    // Leaving out the register therefore also merges rows of one invoice that differ only in REJ.
    QStringList g;
    if (c.sortByRoute) g << RouteColumn(c);
    if (registerFirst && !c.withoutRegisters) g << QStringLiteral("ZAPLATY.REJ");
    g << QStringLiteral("ZAPLATY.KOD") << kName;
    g << kContractorColumns << QStringLiteral("ZAPLATY.ROBR");
    return g;
}

// Adds the alias to the name expression alone, found by comparing with kName. The caller's list is
// left unchanged, since GROUP BY needs the expression without "AS NAZWA".
QStringList selected(const QStringList& groups) {
    QStringList cols = groups;
    for (QString& col : cols)
        if (col == kName) col += QStringLiteral(" AS NAZWA");
    return cols;
}

// Mode 2 leaves out dates, side and code range, which the procedures receive as arguments. The
// fixed KOD>0 test guarantees a WHERE to which the callers can append " and ..." even when the
// filter is empty.
QString procedureWhere(const InvoiceStatementChoices& c, Params& params) {
    const QString filter = BuildFilter(c, 2, params);
    return QStringLiteral(" WHERE ZAPLATY.KOD>0 ") + andFilter(filter);
}

} // namespace

// One line per invoice from P_FANIEUR, with all its rows summed and settled invoices removed by
// kUnsettled. MODE is 3 when selecting by due date and 2 otherwise, with the same two dates bound
// in both cases.
InvoiceStatement UnsettledInvoicesStatement(const InvoiceStatementChoices& c) {
    InvoiceStatement st;
    st.params << std::make_pair(QStringLiteral("MODE"), fb::Value(c.byDueDate ? 3 : 2))
              << std::make_pair(QStringLiteral("mData1"), fb::Value(c.date1))
              << std::make_pair(QStringLiteral("mData2"), fb::Value(c.date2))
              << std::make_pair(QStringLiteral("mRobr"), fb::Value(StatementSide(c)));
    // The procedure call names KOD1 and KOD2 in every case, so both must be bound even when no
    // range was chosen.
    addCodeRange(c, st.params, true);
    QString where = procedureWhere(c, st.params);
    if (c.approvedOnly) where += QStringLiteral(" and (DO_PRZEL='T' OR DO_KASY='T')");
    const QString routes = RouteFilter(c, st.params);
    if (!routes.isEmpty()) where += QStringLiteral(" and (") + routes + u')';

    QStringList groups = invoiceGroup(c, true);
    QStringList cols = selected(groups);
    // MAX lets these three values be shown without grouping by them, so rows of one invoice that
    // differ here still form a single line.
    cols << QStringLiteral("MAX(ZAPLATY.SPLIT) AS SPLIT") << QStringLiteral("MAX(KARTOD.NIP) AS NIP")
         << QStringLiteral("MAX(ZAPLATY.KONTO) AS KONTO") << QStringLiteral("ZAPLATY.DATA_FAKTURY")
         << QStringLiteral("ZAPLATY.NUMFAK") << QStringLiteral("ZAPLATY.TERM_ZAPL")
         << QStringLiteral("SUM(ZAPLATY.WARTOSC) AS WARTOSC")
         << QStringLiteral("SUM(") + kPaid + QStringLiteral(") AS ZAPLATA")
         << QStringLiteral("SUM(ZAPLATY.PODATEK) AS PODATEK");
    if (c.spreadsheet) cols << QStringLiteral("SUM(ZAPLATY.WARTOSC-") + kPaid + QStringLiteral(") AS SALDO");
    // These columns are added to groups only after cols was copied from it; in SELECT they stand
    // in a different order, among the aggregates.
    groups << QStringLiteral("ZAPLATY.NUMFAK") << QStringLiteral("ZAPLATY.DATA_FAKTURY")
           << QStringLiteral("ZAPLATY.TERM_ZAPL");
    // In a spreadsheet sorted by route the invoice number is left out of the order by code and by
    // name; the other two orders are the same in both cases.
    const bool shortOrder = c.spreadsheet && c.sortByRoute;
    const QString order =
        sortOrder(c.sort,
                  shortOrder ? QStringList{"ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY"}
                             : QStringList{"ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY", "ZAPLATY.NUMFAK"},
                  {"ZAPLATY.DATA_FAKTURY", "ZAPLATY.kod"}, {"ZAPLATY.Term_zapl", "ZAPLATY.KOD"},
                  shortOrder ? QStringList{"KARTOD.NAZWA_SKR", "ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY"}
                             : QStringList{"KARTOD.NAZWA_SKR", "ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY",
                                           "ZAPLATY.NUMFAK"});
    st.sql = QStringLiteral("SELECT ") + join(cols) +
             QStringLiteral(
                 " FROM P_FANIEUR(:MODE,:mData1,:mData2,:mRobr,:KOD1,:KOD2) ZAPLATY LEFT JOIN KARTOD ON "
                 "ZAPLATY.KOD=KARTOD.KOD") +
             where + QStringLiteral(" GROUP BY ") + join(groups) + QStringLiteral(" HAVING ") + kUnsettled +
             QStringLiteral(" ORDER BY ") + withRoute(c, order);
    return st;
}

// One line per unsettled invoice whose days and due date both lie within the chosen ranges. The
// rows come from one of two procedures, and the rest of the statement is the same for both.
InvoiceStatement OverdueInvoicesStatement(const InvoiceStatementChoices& c) {
    InvoiceStatement st;
    st.params << std::make_pair(QStringLiteral("mData"), fb::Value(c.date1))
              << std::make_pair(QStringLiteral("pRobr"), fb::Value(StatementSide(c)));
    addCodeRange(c, st.params, true);
    QString source;
    // BEZPRZEL is bound only here, because only this procedure call names it.
    if (c.transferAware) {
        source = QStringLiteral(" FROM P_FAPOTERMINIE(:mData,:pRobr,:KOD1,:KOD2,:BEZPRZEL) ZAPLATY");
        st.params << std::make_pair(QStringLiteral("BEZPRZEL"), fb::Value(c.skipTransferred ? 1 : 0));
    } else {
        source = QStringLiteral(" FROM P_FADOSALDA(4,:mData,:pRobr,:KOD1,:KOD2,0,0) ZAPLATY");
    }
    source += QStringLiteral(" LEFT JOIN KARTOD ON ZAPLATY.KOD=KARTOD.KOD");
    QString where = procedureWhere(c, st.params);
    const QString routes = RouteFilter(c, st.params);
    if (!routes.isEmpty()) where += QStringLiteral(" and (") + routes + u')';
    where += QStringLiteral(" and ZAPLATY.DNI>=:nDni1 and ZAPLATY.DNI<=:nDni2"
                            " AND ZAPLATY.TERM_ZAPL>=:dTer1 and ZAPLATY.TERM_ZAPL<=:dTer2");
    // The day limits go through whole(), so fields that skipped CheckNumberFields would be bound
    // as 0.
    st.params << std::make_pair(QStringLiteral("nDni1"), fb::Value(whole(c.daysFrom)))
              << std::make_pair(QStringLiteral("nDni2"), fb::Value(whole(c.daysTo)))
              << std::make_pair(QStringLiteral("dTer1"), fb::Value(c.term1))
              << std::make_pair(QStringLiteral("dTer2"), fb::Value(c.term2));

    QStringList groups = invoiceGroup(c, true);
    QStringList cols = selected(groups);
    cols << QStringLiteral("ZAPLATY.DATA_FAKTURY") << QStringLiteral("ZAPLATY.NUMFAK")
         << QStringLiteral("ZAPLATY.TERM_ZAPL");
    // The statement day is a bound date, not a literal built from its text.
    if (c.spreadsheet) {
        // The CAST gives the parameter a type, which the server could not derive from the
        // subtraction alone. A statement day of 20 March and a due date of 15 March give 5 days.
        // The expression needs no entry in GROUP BY, as it depends only on the grouped TERM_ZAPL
        // and a constant.
        cols << QStringLiteral("(CAST(:mDataDni AS DATE)-ZAPLATY.TERM_ZAPL) AS DNIZWLOKI");
        st.params << std::make_pair(QStringLiteral("mDataDni"), fb::Value(c.date1));
    }
    cols << QStringLiteral("SUM(ZAPLATY.WARTOSC) AS WARTOSC")
         << QStringLiteral("SUM(ZAPLATY.PODATEK) AS PODATEK") << QStringLiteral("MAX(ZAPLATY.SPLIT) AS SPLIT")
         << QStringLiteral("SUM(ZAPLATY.WARTOSC-") + kPaid + QStringLiteral(") AS SALDO");
    groups << QStringLiteral("ZAPLATY.DATA_FAKTURY") << QStringLiteral("ZAPLATY.NUMFAK")
           << QStringLiteral("ZAPLATY.TERM_ZAPL");
    const QString order =
        sortOrder(c.sort, {"ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY", "ZAPLATY.NUMFAK"},
                  {"ZAPLATY.DATA_FAKTURY", "ZAPLATY.kod"}, {"ZAPLATY.Term_zapl", "ZAPLATY.kod"},
                  {"KARTOD.NAZWA_SKR", "ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY", "ZAPLATY.NUMFAK"});
    st.sql = QStringLiteral("SELECT ") + join(cols) + source + where + QStringLiteral(" GROUP BY ") +
             join(groups) + QStringLiteral(" HAVING ") + kUnsettled + QStringLiteral(" ORDER BY ") +
             withRoute(c, order);
    return st;
}

// ---- kinds 2 and 5 ----

bool PaidPrintoutThroughProcedure(const InvoiceStatementChoices& c, int mode) {
    // True for printouts of mode 2 or of the liabilities side. Spreadsheets, and printouts of
    // receivables in other modes, read the ZAPLATY table directly.
    return !c.spreadsheet && (mode == 2 || StatementSide(c) == 1);
}

// Mode 2 selects payments made by the due date, other modes those made on or after it within the
// chosen day range. The procedure flag decides the source, the form of the filter and the amount
// columns together, so these must stay in agreement.
InvoiceStatement PaidInvoicesStatement(const InvoiceStatementChoices& c, int mode) {
    InvoiceStatement st;
    const bool procedure = PaidPrintoutThroughProcedure(c, mode);
    st.params << std::make_pair(QStringLiteral("mRobr"), fb::Value(StatementSide(c)))
              << std::make_pair(QStringLiteral("mData1"), fb::Value(c.date1))
              << std::make_pair(QStringLiteral("D1"), fb::Value(c.term1))
              << std::make_pair(QStringLiteral("D2"), fb::Value(c.term2));
    QString base = mode == 2
                       ? QStringLiteral("((ZAPLATY.data_faktury>=:D1) and (ZAPLATY.data_faktury<=:D2) and "
                                        "(ZAPLATY.data_zapl<=:mData1 and (ZAPLATY.Data_zapl is not Null) ) )")
                       : QStringLiteral("((ZAPLATY.data_faktury>=:D1) and (ZAPLATY.data_faktury<=:D2) and "
                                        "(ZAPLATY.data_zapl<=:mData1 and (ZAPLATY.Data_zapl is not Null) and "
                                        "ZAPLATY.data_zapl-ZAPLATY.Term_zapl+1>0 ) )");
    // BuildFilter in mode 2 brings neither side nor code range, so both are added to the text
    // here. The procedure flag sends the payment form and invoice kind tests through EXISTS.
    base += QStringLiteral(" and (ZAPLATY.robr=:mRobr)") + andFilter(BuildFilter(c, 2, st.params, procedure));
    if (codeRange(c)) {
        base += QStringLiteral(" and (ZAPLATY.kod>=:kod1 and ZAPLATY.kod<=:kod2)");
        addCodeRange(c, st.params, false);
    }
    const QString routes = RouteFilter(c, st.params);
    if (!routes.isEmpty()) base += QStringLiteral(" and (") + routes + u')';
    QString days;
    // Dni1 and Dni2 are bound only where the text uses them. The base condition of the other modes
    // requires the difference plus 1 to be above 0, so payment on the due day, a difference of 0,
    // is still allowed there, and a negative Dni1 does not let earlier payments in.
    if (mode == 2) {
        days = QStringLiteral("(ZAPLATY.data_zapl-ZAPLATY.term_zapl<=0 )");
    } else {
        days = QStringLiteral(
            "(ZAPLATY.data_zapl-ZAPLATY.term_zapl>=:Dni1 and ZAPLATY.data_zapl-ZAPLATY.term_zapl<=:Dni2 )");
        st.params << std::make_pair(QStringLiteral("Dni1"), fb::Value(whole(c.daysFrom)))
                  << std::make_pair(QStringLiteral("Dni2"), fb::Value(whole(c.daysTo)));
    }
    const QString where =
        QStringLiteral(" WHERE (ZAPLATY.KOD>0) AND ") + days + QStringLiteral(" and ") + base;

    // DATA_ZAPL is part of the group, so an invoice paid on two days gives two lines, each with
    // the amounts of its own day.
    QStringList groups;
    if (c.sortByRoute) groups << RouteColumn(c);
    groups << QStringLiteral("ZAPLATY.REJ") << QStringLiteral("ZAPLATY.KOD") << kName << kContractorColumns
           << QStringLiteral("ZAPLATY.ROBR") << QStringLiteral("ZAPLATY.DATA_FAKTURY")
           << QStringLiteral("ZAPLATY.NUMFAK") << QStringLiteral("ZAPLATY.TERM_ZAPL")
           << QStringLiteral("ZAPLATY.DATA_ZAPL");
    QStringList cols = selected(groups);
    if (c.spreadsheet) {
        cols << QStringLiteral("(ZAPLATY.DATA_ZAPL-ZAPLATY.TERM_ZAPL) AS DNIZWLOKI")
             << QStringLiteral("SUM(ZAPLATY.WARTOSC) AS WARTOSC")
             << QStringLiteral("SUM(") + kPaid + QStringLiteral(") AS ZAPLATA")
             << QStringLiteral("SUM(ZAPLATY.WARTOSC-") + kPaid + QStringLiteral(") AS SALDO");
        // The expression follows from two columns already grouped, so it does not split the lines
        // any further.
        groups << QStringLiteral("(ZAPLATY.DATA_ZAPL-ZAPLATY.TERM_ZAPL)");
    } else {
        cols << QStringLiteral("SUM(") + kPaid + QStringLiteral(") AS ZAPLATA");
        // SALDO and WART_FP are read from the procedure's rows, so they can be selected only when
        // it is the source. Printouts from the table get just the sum of payments;
        // PaidInvoiceTotalsSql can give value and balance for a single invoice.
        if (procedure) {
            cols << QStringLiteral("SUM(ZAPLATY.WARTOSC) AS WARTOSC")
                 << QStringLiteral("SUM(ZAPLATY.SALDO) AS SALDO");
            if (c.deductions && StatementSide(c) == 1)
                cols << QStringLiteral("SUM(ZAPLATY.WART_FP) AS WART_FP");
        }
    }
    // The procedure's second argument is 2 for mode 2 and 1 otherwise. Its result carries the same
    // alias as the table, so the conditions and columns above fit either source.
    const QString source =
        procedure
            ? QStringLiteral(" FROM P_ZAPLATY_ZAPLACONE(:mRobr,%1,:D1,:D2,0) ZAPLATY LEFT JOIN KARTOD ON "
                             "ZAPLATY.KOD=KARTOD.KOD")
                  .arg(mode == 2 ? 2 : 1)
            : kFrom;
    // In the mode 2 spreadsheet a line stays only when its payments cover its value: 100.00
    // against 100.00 is kept, 100.00 against 60.00 is dropped.
    QString having;
    if (c.spreadsheet && mode == 2)
        having = QStringLiteral(" HAVING ( sum(ZAPLATY.WARTOSC)-sum(") + kPaid + QStringLiteral(")<=0)");
    const QString order =
        c.spreadsheet
            ? sortOrder(c.sort, {"ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY", "ZAPLATY.NUMFAK"},
                        {"ZAPLATY.DATA_FAKTURY", "ZAPLATY.NUMFAK", "ZAPLATY.kod"},
                        {"ZAPLATY.Term_zapl", "ZAPLATY.kod", "ZAPLATY.DATA_FAKTURY", "ZAPLATY.NUMFAK"},
                        {"KARTOD.NAZWA_SKR", "ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY", "ZAPLATY.NUMFAK"})
            : sortOrder(c.sort, {"ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY"},
                        {"ZAPLATY.DATA_FAKTURY", "ZAPLATY.kod"}, {"ZAPLATY.Term_zapl", "ZAPLATY.kod"},
                        {"KARTOD.NAZWA_SKR", "ZAPLATY.KOD", "ZAPLATY.DATA_FAKTURY"});
    st.sql = QStringLiteral("SELECT ") + join(cols) + source + where + QStringLiteral(" GROUP BY ") +
             join(groups) + having + QStringLiteral(" ORDER BY ") + withRoute(c, order);
    return st;
}

// Sums every ZAPLATY row of one invoice, whatever its payment date, whereas the paid statement
// splits by that date. A value of 100.00 with 60.00 paid and no difference gives a balance of
// 40.00. GROUP BY 1 refers to KOD, so an invoice that is not found returns no row rather than a
// row of nulls.
QString PaidInvoiceTotalsSql() {
    return QStringLiteral(
        "SELECT KOD,Sum(wartosc) As Wartosc,Sum(wartosc-COALESCE(Zaplata,0)-COALESCE(ROZNICA_KURS,0)) "
        "As Saldo FROM ZAPLATY Where kod=:Kod and robr=:Robr and data_faktury=:Data_Faktury and "
        "NUMFAK=:Numfak GROUP BY 1");
}

// ---- captions ----

QString SideLabel(const InvoiceStatementChoices& c) {
    // Goes through StatementSide, so the caption agrees with the side actually bound, also for the
    // transfer-aware overdue statement.
    return StatementSide(c) == 1 ? QStringLiteral("ZOBOWIĄZANIA") : QStringLiteral("NALEŻNOŚCI");
}

// An empty text means there is no message for this choice, which is the case for printouts of
// kinds other than 2, 3 and 5. Kinds 2 and 5 use the same text for printout and spreadsheet.
QString EmptyResultMessage(const InvoiceStatementChoices& c) {
    switch (c.kind) {
    case 2:
        return QStringLiteral("Brak faktur zapłaconych po terminie");
    case 5:
        return QStringLiteral("Brak faktur zapłaconych w terminie");
    case 3:
        return c.spreadsheet ? QStringLiteral("Brak danych do wydruku")
                             : QStringLiteral("Brak faktur przeterminowanych ");
    default:
        return c.spreadsheet ? QStringLiteral("Brak danych do wydruku") : QString();
    }
}

// Lets the list supply its own database and transaction and passes them to the overload below, so
// the query text exists only once.
void OpenOperatorChoice(data::OwnedList& list) {
    list.openOrThrow(
        [](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) { OpenOperatorChoice(ds, db, tr); });
}

// Closes the dataset before attaching it to the given database and transaction and setting the new
// text. The transaction is the caller's: it is neither started nor ended here.
void OpenOperatorChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(
        QStringLiteral("SELECT LOGUZ AS ID, NAZWISKO, IMIE FROM MYUSERS WHERE TYP=0 ORDER BY NAZWISKO"));
    ds.open();
}

// The first line carries the caption and the following ones 20 blanks, the caption's length, so
// the register numbers line up. Registers 3 and 5 give "Faktury z rejestrów:3 ..." and below it "5
// ..." in the same column. No registers gives an empty list, without the caption.
QStringList RegisterHeaderLines(const QList<std::pair<int, QString>>& registers) {
    QStringList lines;
    for (const auto& [rej, name] : registers)
        lines << (lines.isEmpty() ? QStringLiteral("Faktury z rejestrów:") : QString(20, u' ')) +
                     QString::number(rej) + u' ' + name.trimmed();
    return lines;
}

} // namespace receivables
