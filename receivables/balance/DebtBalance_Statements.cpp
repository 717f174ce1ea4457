// The statements of the debt balance: the mode of P_FADOSALDA, the condition
// built from the choices, and the columns, grouping and order of each list.
#include "receivables/balance/DebtBalance.h"

#include "core/params/InstallationProfile.h"

namespace receivables {

namespace {

// The choice counts sides from 0 while the procedure counts from 1: addCall binds side + 1, so
// purchases go out as PROBR 1 and bothSides (2) as PROBR 3.
bool purchases(const BalanceChoices& c) {
    return c.side == 0;
}
bool bothSides(const BalanceChoices& c) {
    return c.side == 2;
}
bool byShortName(const BalanceChoices& c) {
    return c.sort == 1;
}
bool inCurrency(const BalanceChoices& c) {
    return c.currency == 1;
}

// One term per value, joined, every value bound under prefix + its position.
template <class T>
QString terms(data::FieldFilter& f, const QString& column, const QString& op, const QString& joint,
              const QString& prefix, const QList<T>& values) {
    // Codes 5 and 9 with prefix C give "ZAPLATY.KOD=:C0 OR ZAPLATY.KOD=:C1", with C0 and C1 added
    // to f.params. An empty list gives an empty string, which BuildBalanceFilter drops as no
    // condition.
    QStringList out;
    for (const T& v : values) {
        // The size is read before the append, so numbering starts at 0. The colon belongs to the
        // SQL text alone; the parameter is bound under the bare name.
        const QString name = prefix + QString::number(out.size());
        out << column + op + u':' + name;
        f.params << std::make_pair(name, fb::Value(v));
    }
    return out.join(joint);
}

QList<QString> toList(const QStringList& l) {
    return QList<QString>(l.begin(), l.end());
}

// Register numbers travel as text in the choices and are bound as integers: " 12 " becomes 12, and
// text that is no number becomes 0.
QList<int> numbers(const QStringList& l) {
    QList<int> out;
    for (const QString& s : l)
        out << s.trimmed().toInt();
    return out;
}

// The route column in the select list, and as grouping and order name it.
QString routeSelect(const BalanceChoices& c) {
    // The alias gives the result column the name TRASA in both cases, so a reader of the rows
    // needs no knowledge of which table it came from.
    return c.logisticRoutes ? QStringLiteral("KARTOD.TRASA_LOG AS TRASA") : QStringLiteral("ZAPLATY.TRASA");
}
// Without the alias, because this text also stands in GROUP BY, ORDER BY and the route condition.
// It must follow the same switch as routeSelect, or the selected route would not be the grouped
// one.
QString routeColumn(const BalanceChoices& c) {
    return c.logisticRoutes ? QStringLiteral("KARTOD.TRASA_LOG") : QStringLiteral("ZAPLATY.TRASA");
}

// The procedure call: mode, date, side, code range, pro-forma switch, the
// plain due date and the single register, all bound.
QString source() {
    // The left join keeps balance rows whose code has no KARTOD record; their KARTOD columns come
    // back null. Each named placeholder here needs its value from addCall.
    return QStringLiteral("FROM P_FADOSALDA(:MODE, :D1, :PROBR, :KOD1, :KOD2, :TEZWZ, 0, :PP_REJ) ZAPLATY "
                          "LEFT JOIN KARTOD ON KARTOD.KOD = ZAPLATY.KOD");
}

// Binds all the placeholders of source(), so the two must change together. The pro-forma switch
// becomes -1 only when the calling list allows it and invoice kind 3 is chosen; the per-contractor
// list passes false and so sends 0.
void addCall(BalanceStatement& st, const BalanceChoices& c, int mode, bool proForma) {
    // Only choice 1 narrows the code range in the procedure call. The other choices ask for 1 to
    // 99999999 and leave any narrowing to the WHERE condition.
    const bool range = c.contractors == 1;
    st.params << std::make_pair(QStringLiteral("MODE"), fb::Value(mode))
              << std::make_pair(QStringLiteral("D1"), fb::Value(c.date))
              << std::make_pair(QStringLiteral("PROBR"), fb::Value(c.side + 1))
              << std::make_pair(QStringLiteral("KOD1"), fb::Value(range ? c.codeFrom.trimmed().toInt() : 1))
              << std::make_pair(QStringLiteral("KOD2"),
                                fb::Value(range ? c.codeTo.trimmed().toInt() : 99999999))
              << std::make_pair(QStringLiteral("TEZWZ"), fb::Value(proForma && c.invoiceKind == 3 ? -1 : 0))
              << std::make_pair(QStringLiteral("PP_REJ"), fb::Value(c.singleRegister));
}

// Must run after the FROM piece and before GROUP BY, since the pieces are appended in statement
// order. The filter's names are a letter plus a position (C0, T0), and none of its letters is D,
// so they cannot clash with the call's D1.
void addWhere(BalanceStatement& st, const BalanceChoices& c, BalanceList list) {
    const data::FieldFilter f = BuildBalanceFilter(c, list);
    // With no condition the WHERE keyword has to go too, as it cannot stand alone.
    if (f.isEmpty()) return;
    st.sql << QStringLiteral("WHERE ") + f.condition;
    st.params << f.params;
}

QString having(const BalanceChoices& c) {
    return inCurrency(c)
               ? QStringLiteral("HAVING ( NOT (SUM(ZAPLATY.WART_WALUTA)-SUM(ZAPLATY.ZAPLATA_WALUTA) "
                                "BETWEEN -0.001 AND 0.001) OR (SUM(ZAPLATY.ZAPLATA_WALUTA) IS NULL) )")
               : QStringLiteral(
                     "HAVING ( NOT (SUM(ZAPLATY.WARTOSC)-SUM(ZAPLATY.ZAPLATA+ZAPLATY.ROZNICA_KURS) "
                     "BETWEEN -0.001 AND 0.001) OR (SUM(ZAPLATY.ZAPLATA) IS NULL) )");
}

// Keeps the first occurrence and the existing order. Items are compared as exact text, so the same
// column written differently would be added twice.
void appendUnique(QStringList& to, const QStringList& items) {
    for (const QString& i : items)
        if (!to.contains(i)) to << i;
}

// One row per invoice within the chosen grouping. The select list is assembled first because the
// due-date order is a position in it; then come the call, the condition, the grouping with HAVING,
// and the order.
BalanceStatement perInvoice(const BalanceChoices& c, int mode) {
    BalanceStatement st;
    const bool route = c.sortByRoute;
    QStringList leading, leadingGroup;
    if (route) {
        leading << routeSelect(c);
        leadingGroup << routeColumn(c);
    }
    QStringList rest;
    if (!byShortName(c)) {
        if (c.printRegister) rest << QStringLiteral("ZAPLATY.REJ");
        if (c.payerSplit) rest << QStringLiteral("ZAPLATY.KOD2");
    } else {
        rest << QStringLiteral("KARTOD.NAZWA_SKR");
        // Under short-name order the payer split brings the register column along even when
        // registers are not printed. The other branch adds it for printRegister alone. As these
        // columns are also grouped, rows split by register here.
        if (c.printRegister || c.payerSplit) rest << QStringLiteral("ZAPLATY.REJ");
        if (c.payerSplit) rest << QStringLiteral("ZAPLATY.KOD2");
    }
    // The two lists differ only in the route, which needs its alias in the select list and must do
    // without it in the grouping.
    leading << rest;
    leadingGroup << rest;
    QStringList cols = leading;
    // COALESCE is needed because joining text with a null NAZWA2 would make the whole name null.
    cols << QStringLiteral("KARTOD.NAZWA || ' ' || COALESCE(KARTOD.NAZWA2, '') AS NAZWA")
         << QStringLiteral("KARTOD.MIEJSCE") << QStringLiteral("KARTOD.ULICA")
         << QStringLiteral("KARTOD.NR_DOMU") << QStringLiteral("KARTOD.NR_LOKALU")
         << QStringLiteral("KARTOD.TELEFON") << QStringLiteral("KARTOD.NIP") << QStringLiteral("KARTOD.GRUPA")
         << QStringLiteral("ZAPLATY.KOD");
    // In currency the balance is the currency value less the currency payment, and the exchange
    // difference stands as a column of its own. Outside currency that difference is counted into
    // ZAPLATA and so lowers SALDO.
    if (inCurrency(c)) {
        cols << QStringLiteral("ZAPLATY.SYM_WAL") << QStringLiteral("ZAPLATY.NUMFAK")
             << QStringLiteral("ZAPLATY.DATA_FAKTURY") << QStringLiteral("ZAPLATY.ROBR")
             << QStringLiteral("MAX(ZAPLATY.DATA_WPLYWU) AS DATA_WPLYWU")
             << QStringLiteral("MAX(ZAPLATY.TERM_ZAPL) AS TERM_ZAPL")
             << QStringLiteral("MAX(ZAPLATY.DATA_ZAPL) AS DATA_ZAPL")
             << QStringLiteral("SUM(ZAPLATY.WARTOSC) AS WARTOSC")
             << QStringLiteral("SUM(ZAPLATY.ZAPLATA) AS ZAPLATA")
             << QStringLiteral("SUM(ZAPLATY.WART_WALUTA) AS WART_WALUTA")
             << QStringLiteral("SUM(ZAPLATY.ZAPLATA_WALUTA) AS ZAPLATA_WALUTA")
             << QStringLiteral("SUM(ZAPLATY.WART_WALUTA - ZAPLATY.ZAPLATA_WALUTA) AS SALDO")
             << QStringLiteral("SUM(ZAPLATY.ROZNICA_KURS) AS ROZNICA_KURS");
    } else {
        cols << QStringLiteral("ZAPLATY.NUMFAK") << QStringLiteral("ZAPLATY.DATA_FAKTURY")
             << QStringLiteral("ZAPLATY.ROBR");
        // The agent column is not aggregated, so it must be grouped under the same condition; the
        // grouping below adds it when agents are shown and the list is not in currency.
        if (c.agentsShown) cols << QStringLiteral("ZAPLATY.AKWIZYTOR");
        // The TERM_ZAPL text must stay letter for letter what byDueDate looks up, or the lookup
        // yields position 0. With no optional columns it is the 14th column, so the order ends in
        // ",14"; the agent column before it makes that ",15".
        cols << QStringLiteral("MAX(ZAPLATY.DATA_WPLYWU) AS DATA_WPLYWU")
             << QStringLiteral("MAX(ZAPLATY.TERM_ZAPL) AS TERM_ZAPL")
             << QStringLiteral("MAX(ZAPLATY.DATA_ZAPL) AS DATA_ZAPL")
             << QStringLiteral("MAX(CURRENT_DATE - ZAPLATY.TERM_ZAPL) AS DNI")
             << QStringLiteral("SUM(ZAPLATY.PODATEK) AS VAT") << QStringLiteral("MAX(ZAPLATY.SPLIT) AS SPLIT")
             << QStringLiteral("SUM(ZAPLATY.WARTOSC) AS WARTOSC")
             << QStringLiteral("SUM(ZAPLATY.ZAPLATA + ZAPLATY.ROZNICA_KURS) AS ZAPLATA")
             << QStringLiteral("SUM(ZAPLATY.WARTOSC - (ZAPLATY.ZAPLATA + ZAPLATY.ROZNICA_KURS)) AS SALDO");
    }
    st.sql << QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) << source();
    addCall(st, c, mode, true);
    addWhere(st, c, BalanceList::PerInvoice);

    // Each selected column that is not an aggregate has to be named here, or the server refuses
    // the statement. The route is put first and comes again in leadingGroup, where appendUnique
    // skips it.
    QStringList group;
    if (route) group << routeColumn(c);
    group << QStringLiteral("ZAPLATY.KOD");
    appendUnique(group, leadingGroup);
    appendUnique(group, {QStringLiteral("KARTOD.NAZWA"), QStringLiteral("KARTOD.NAZWA2"),
                         QStringLiteral("KARTOD.MIEJSCE"), QStringLiteral("KARTOD.ULICA"),
                         QStringLiteral("KARTOD.TELEFON"), QStringLiteral("KARTOD.NIP"),
                         QStringLiteral("KARTOD.GRUPA"), QStringLiteral("ZAPLATY.NUMFAK"),
                         QStringLiteral("ZAPLATY.DATA_FAKTURY"), QStringLiteral("ZAPLATY.ROBR")});
    if (inCurrency(c)) appendUnique(group, {QStringLiteral("ZAPLATY.SYM_WAL")});
    appendUnique(group, {QStringLiteral("KARTOD.NR_DOMU"), QStringLiteral("KARTOD.NR_LOKALU")});
    if (c.agentsShown && !inCurrency(c)) appendUnique(group, {QStringLiteral("ZAPLATY.AKWIZYTOR")});
    st.sql << QStringLiteral("GROUP BY ") + group.join(u',') << having(c);

    // The order: by contractor group first when grouping, else by route when
    // sorting by it; in currency the currency comes before the contractor.
    // "Kod+Termin zapłaty" orders by the due date, by its position in the list.
    const QString byDueDate =
        u',' + QString::number(cols.indexOf(QStringLiteral("MAX(ZAPLATY.TERM_ZAPL) AS TERM_ZAPL")) + 1);
    // A bare number in ORDER BY is a position in the select list. This one is fixed, while
    // byDueDate looks its position up, so adding or moving select columns changes what 13 sorts
    // by.
    const QString tailDefault = core::OrdersDebtBalanceByColumn13()
                                    ? QStringLiteral(",13")
                                    : QStringLiteral(",ZAPLATY.DATA_FAKTURY,ZAPLATY.NUMFAK");
    const QString kod2 = c.payerSplit ? QStringLiteral(",ZAPLATY.KOD2") : QString();
    // The currency and route pieces carry a trailing comma, while kod2, side and the tails carry a
    // leading one. An empty piece therefore leaves no stray comma.
    const QString cur = inCurrency(c) ? QStringLiteral("ZAPLATY.SYM_WAL,") : QString();
    const QString side = inCurrency(c) ? QString() : QStringLiteral(",ZAPLATY.ROBR");
    QString order;
    // Grouping by contractor group takes precedence over the route in the order, though a chosen
    // route stays selected and grouped. Sort 0 outside currency without a payer split gives
    // "KARTOD.GRUPA,ZAPLATY.KOD,ZAPLATY.ROBR,ZAPLATY.DATA_FAKTURY".
    if (c.groupByContractorGroup) {
        if (byShortName(c))
            order = QStringLiteral("KARTOD.GRUPA,") + cur + QStringLiteral("KARTOD.NAZWA_SKR,ZAPLATY.KOD") +
                    side + QStringLiteral(",ZAPLATY.DATA_FAKTURY");
        else
            order = QStringLiteral("KARTOD.GRUPA,") + cur + QStringLiteral("ZAPLATY.KOD") + kod2 + side +
                    (c.sort == 2 ? byDueDate : QStringLiteral(",ZAPLATY.DATA_FAKTURY"));
    } else {
        const QString lead = route ? routeColumn(c) + u',' : QString();
        if (byShortName(c))
            order = lead + cur + QStringLiteral("KARTOD.NAZWA_SKR,ZAPLATY.KOD") + side + tailDefault;
        else
            order = lead + cur + QStringLiteral("ZAPLATY.KOD") + kod2 + side +
                    (c.sort == 2 ? byDueDate : tailDefault);
    }
    st.sql << QStringLiteral("ORDER BY ") + order;
    return st;
}

// Sums a contractor's invoices into one row, or into several when the payer or the side splits
// them. It has no currency variant, which is why MainList sends currency lists to perInvoice.
BalanceStatement perContractor(const BalanceChoices& c, int mode) {
    BalanceStatement st;
    QStringList cols, group;
    if (c.sortByRoute) {
        cols << routeSelect(c);
        group << routeColumn(c);
    }
    if (byShortName(c)) {
        cols << QStringLiteral("KARTOD.NAZWA_SKR");
        group << QStringLiteral("KARTOD.NAZWA_SKR");
    }
    if (c.payerSplit) cols << QStringLiteral("ZAPLATY.KOD2");
    cols << QStringLiteral("KARTOD.NAZWA || ' ' || COALESCE(KARTOD.NAZWA2, '') AS NAZWA")
         << QStringLiteral("KARTOD.MIEJSCE") << QStringLiteral("KARTOD.ULICA")
         << QStringLiteral("KARTOD.TELEFON") << QStringLiteral("KARTOD.NIP") << QStringLiteral("KARTOD.GRUPA")
         << QStringLiteral("KARTOD.NR_DOMU") << QStringLiteral("KARTOD.NR_LOKALU");
    // With both sides chosen a contractor gets a row for each side instead of one netted balance.
    // The same test must guard ROBR in the grouping and the order.
    if (bothSides(c)) cols << QStringLiteral("ZAPLATY.ROBR");
    cols << QStringLiteral("ZAPLATY.KOD")
         << QStringLiteral("SUM(ZAPLATY.WARTOSC - ZAPLATY.ZAPLATA - ZAPLATY.ROZNICA_KURS) AS SALDO");
    st.sql << QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) << source();
    addCall(st, c, mode, false);
    addWhere(st, c, BalanceList::PerContractor);
    group << QStringLiteral("KARTOD.NAZWA") << QStringLiteral("KARTOD.NAZWA2")
          << QStringLiteral("KARTOD.MIEJSCE") << QStringLiteral("KARTOD.ULICA")
          << QStringLiteral("KARTOD.TELEFON") << QStringLiteral("KARTOD.NIP")
          << QStringLiteral("KARTOD.GRUPA") << QStringLiteral("ZAPLATY.KOD");
    if (c.payerSplit) group << QStringLiteral("ZAPLATY.KOD2");
    group << QStringLiteral("KARTOD.NR_DOMU") << QStringLiteral("KARTOD.NR_LOKALU");
    if (bothSides(c)) group << QStringLiteral("ZAPLATY.ROBR");
    // The same test as having() outside currency, so both lists agree on what counts as settled.
    st.sql << QStringLiteral("GROUP BY ") + group.join(u',')
           << QStringLiteral("HAVING ( NOT (SUM(ZAPLATY.WARTOSC)-SUM(ZAPLATY.ZAPLATA+ZAPLATY.ROZNICA_KURS) "
                             "BETWEEN -0.001 AND 0.001) OR (SUM(ZAPLATY.ZAPLATA) IS NULL) )");
    QStringList order;
    if (c.groupByContractorGroup)
        order << QStringLiteral("KARTOD.GRUPA");
    else if (c.sortByRoute)
        order << routeColumn(c);
    if (byShortName(c)) order << QStringLiteral("KARTOD.NAZWA_SKR");
    // The code follows the short name so that contractors sharing a name still come in a fixed
    // order.
    order << QStringLiteral("ZAPLATY.KOD");
    if (c.payerSplit) order << QStringLiteral("ZAPLATY.KOD2");
    if (bothSides(c)) order << QStringLiteral("ZAPLATY.ROBR");
    st.sql << QStringLiteral("ORDER BY ") + order.join(u',');
    return st;
}

} // namespace

// The tests run in order of precedence. Kind 2 decides first and ignores side, date basis and
// archive. Purchases on date basis 2 without archive give 52 per invoice, but the per-contractor
// list falls through to 2.
int BalanceModeCode(const BalanceChoices& c, BalanceList list, int kind, bool overdue) {
    if (kind == 2) return overdue ? 4 : 3;
    if (purchases(c) && c.dateBasis == 1) return c.archive ? 11 : 1;
    if (purchases(c) && c.dateBasis == 2 && list != BalanceList::PerContractor) return c.archive ? 51 : 52;
    return c.archive ? 22 : 2;
}

// Collects conditions and their bound values together. Codes 5 and 9 with registers 2 give
// "(ZAPLATY.KOD=:C0 OR ZAPLATY.KOD=:C1) AND (ZAPLATY.REJ=0)". Each list that can apply at the same
// time needs its own prefix, or two values would share a name.
data::FieldFilter BuildBalanceFilter(const BalanceChoices& c, BalanceList list) {
    data::FieldFilter f;
    QStringList parts;
    // The parentheses keep the ORs of one list from mixing with the ANDs between lists. Empty text
    // is skipped, so a list with nothing chosen sets no limit unless its case supplies 1=0.
    const auto part = [&](const QString& text) {
        if (!text.isEmpty()) parts << u'(' + text + u')';
    };
    switch (c.contractors) {
    case 2:
        // A chosen list that came back empty selects nobody, never everybody.
        part(c.chosenContractors.isEmpty()
                 ? QStringLiteral("1=0")
                 : terms(f, QStringLiteral("ZAPLATY.KOD"), QStringLiteral("="), QStringLiteral(" OR "),
                         QStringLiteral("C"), c.chosenContractors));
        break;
    // Exclusion joins with AND: with OR, a code equal to one excluded value would still pass by
    // differing from another. An empty list excludes nobody.
    case 4:
        part(terms(f, QStringLiteral("ZAPLATY.KOD"), QStringLiteral("<>"), QStringLiteral(" AND "),
                   QStringLiteral("C"), c.chosenContractors));
        break;
    case 3:
        part(c.chosenGroups.isEmpty()
                 ? QStringLiteral("1=0")
                 : terms(f, QStringLiteral("KARTOD.GRUPA"), QStringLiteral("="), QStringLiteral(" OR "),
                         QStringLiteral("G"), toList(c.chosenGroups)));
        break;
    // Choice 1, the code range, needs nothing here because addCall already passes it to the
    // procedure.
    default:
        break;
    }
    if (inCurrency(c)) part(QStringLiteral("NOT (ZAPLATY.SYM_WAL IS NULL)"));
    part(terms(f, routeColumn(c), QStringLiteral("="), QStringLiteral(" OR "), QStringLiteral("T"),
               c.chosenRoutes));
    if (c.statusListShown) {
        QStringList codes;
        // Only the first character of a marked line is the status code; the rest is not compared.
        for (const QString& s : c.markedStatuses)
            codes << s.left(1).trimmed();
        part(terms(f, QStringLiteral("ZAPLATY.STATUS"), QStringLiteral("="), QStringLiteral(" OR "),
                   QStringLiteral("S"), toList(codes)));
    }
    if (c.registers == 1)
        part(terms(f, QStringLiteral("ZAPLATY.REJ"), QStringLiteral("="), QStringLiteral(" OR "),
                   QStringLiteral("R"), numbers(c.registerList)));
    if (c.paymentForms == 1)
        part(terms(f, QStringLiteral("ZAPLATY.JAKPLACI"), QStringLiteral("="), QStringLiteral(" OR "),
                   QStringLiteral("J"), c.paymentFormList));
    if (c.registers == 2) part(QStringLiteral("ZAPLATY.REJ=0"));
    // Kinds 1 and 2 split the rows on FV 7. Kind 3 adds no condition and acts through the
    // pro-forma switch in addCall.
    if (c.invoiceKind == 1) part(QStringLiteral("ZAPLATY.FV<>7"));
    if (c.invoiceKind == 2) part(QStringLiteral("ZAPLATY.FV=7"));
    if (c.agentsShown)
        part(terms(f, QStringLiteral("ZAPLATY.AKWIZYTOR"), QStringLiteral("="), QStringLiteral(" OR "),
                   QStringLiteral("A"), toList(c.chosenAgents)));
    if (list == BalanceList::PerContractor && bothSides(c))
        part(QStringLiteral("ZAPLATY.ROBR=1 OR ZAPLATY.ROBR=2"));
    f.condition = parts.join(QStringLiteral(" AND "));
    return f;
}

// A currency choice overrides layout 1 and yields the per-invoice list.
BalanceList MainList(const BalanceChoices& c) {
    return c.layout == 1 && !inCurrency(c) ? BalanceList::PerContractor : BalanceList::PerInvoice;
}

// The counterpart of the main list: its HAVING keeps groups whose balance lies within 0.001 of
// zero. WART_WALUTA separates the two cases, nonzero for currency and zero otherwise.
BalanceStatement ZeroBalanceStatement(const BalanceChoices& c, int mode) {
    BalanceStatement st;
    st.sql << (inCurrency(c)
                   ? QStringLiteral("SELECT ZAPLATY.KOD, ZAPLATY.ROBR, "
                                    "SUM(ZAPLATY.WARTOSC - ZAPLATY.ZAPLATA - ZAPLATY.ROZNICA_KURS) AS SALDO")
                   : QStringLiteral("SELECT ZAPLATY.KOD, ZAPLATY.ROBR, "
                                    "SUM(ZAPLATY.WARTOSC - ZAPLATY.ZAPLATA - ZAPLATY.ROZNICA_KURS) AS SALDO, "
                                    "SUM(ZAPLATY.PODATEK) AS VAT, MAX(ZAPLATY.SPLIT) AS SPLIT"))
           << source();
    addCall(st, c, mode, true);
    addWhere(st, c, BalanceList::ZeroBalance);
    st.sql << QStringLiteral("GROUP BY ZAPLATY.KOD, ZAPLATY.ROBR");
    // With both sides chosen no HAVING is added, so the contractor's sides come back with whatever
    // balance they have.
    if (!bothSides(c))
        st.sql << (inCurrency(c)
                       ? QStringLiteral("HAVING (SUM(ZAPLATY.WART_WALUTA)<>0) AND "
                                        "(SUM(ZAPLATY.WART_WALUTA)-SUM(ZAPLATY.ZAPLATA_WALUTA) "
                                        "BETWEEN -0.001 AND 0.001)")
                       : QStringLiteral("HAVING (SUM(ZAPLATY.WART_WALUTA)=0) AND "
                                        "(SUM(ZAPLATY.WARTOSC)-SUM(ZAPLATY.ZAPLATA+ZAPLATY.ROZNICA_KURS) "
                                        "BETWEEN -0.001 AND 0.001)"));
    st.sql << QStringLiteral("ORDER BY ZAPLATY.KOD, ZAPLATY.ROBR");
    return st;
}

// The mode is only bound as a value and does not shape the text; the choices alone decide the list
// and its columns.
BalanceStatement MainStatement(const BalanceChoices& c, int mode) {
    return MainList(c) == BalanceList::PerContractor ? perContractor(c, mode) : perInvoice(c, mode);
}

// Appends to the choices without clearing them, so a second call adds to the first call's
// registers.
void TakeChosenRegisters(BalanceChoices& c, const QList<std::pair<int, QString>>& registers,
                         bool alsoRegister0) {
    // Twenty spaces match the length of the heading "Faktury z rejestrów:", so later registers
    // line up under the first.
    const QString indent(20, u' ');
    for (const auto& [number, name] : registers) {
        c.registerList << QString::number(number);
        c.registerLines << (c.registerLines.isEmpty() ? QStringLiteral("Faktury z rejestrów:") : indent) +
                               QString::number(number) + u' ' + name;
        c.singleRegister = number;
    }
    // The loop leaves the last number behind; it is kept only when exactly one register was given,
    // otherwise 0 goes to the procedure as PP_REJ.
    if (registers.size() != 1) c.singleRegister = 0;
    if (alsoRegister0) {
        c.registerList << QStringLiteral("0");
        c.registerLines << indent + QStringLiteral("0");
    }
}

} // namespace receivables
