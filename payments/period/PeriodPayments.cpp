/*
 * Turns the operator's choices into one SQL text with named parameters, and supplies the headings
 * and choice lists that go with it. PeriodPaymentsStatement() binds the shared values itself and
 * calls condition() once per kind, which returns the filter and hands back the list values through
 * its params argument. Select list, filter and order depend on one another by position and by
 * parameter name, so a change in one has to be carried into the others. CheckCodeRange() has to be
 * asked first, because the statement converts the typed codes without reporting an error.
 */
#include "payments/period/PeriodPayments.h"

#include "core/db/dBazaFB.h"
#include "core/lookups/RegisterType.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

namespace payments {

namespace {

using Params = QList<std::pair<QString, fb::Value>>;

// Surrounding blanks are allowed, while an empty text or a fraction is refused: " 12 " reads,
// "12,5" does not.
bool isWhole(const QString& text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// "( column=:P0 OR column=:P1 ...)" with each value bound under prefix + its position.
template <class T>
QString orList(Params& params, const QString& column, const QString& prefix, const QList<T>& values) {
    // Registers 3 and 7 under F_REJ give "( ZAPLATY.REJ=:F_REJ0 OR ZAPLATY.REJ=:F_REJ1)". An empty
    // list would leave "( )", which is no condition, so callers test the list first. The prefix
    // has to differ from column to column, since a parameter is known by its name alone.
    QStringList terms;
    for (const T& v : values) {
        const QString name = prefix + QString::number(terms.size());
        terms << column + QStringLiteral("=:") + name;
        params << std::make_pair(name, fb::Value(v));
    }
    return QStringLiteral("( ") + terms.join(QStringLiteral(" OR ")) + u')';
}

QStringList trimmedTexts(const QStringList& values) {
    QStringList out;
    for (const QString& v : values)
        out << v.trimmed();
    return out;
}

// The condition of one kind (ROBR as a literal of the program's own).
QString condition(const PeriodPaymentChoices& c, int robr, Params& params) {
    // Both ends of the period count. A choice left empty adds no condition, so contractors 2 or 3
    // with an empty list lets every contractor through.
    QString s = QStringLiteral("((ZAPLATY.data_Zapl>=:mData1) and (ZAPLATY.data_zapl<=:mData2))") +
                QStringLiteral(" and (ZAPLATY.robr=%1)").arg(robr);
    if (c.contractors == 1) s += QStringLiteral(" and (ZAPLATY.kod>=:kod1 and ZAPLATY.kod<=:kod2)");
    if (c.contractors == 2 && !c.contractorList.isEmpty())
        s += QStringLiteral(" and ") +
             orList(params, QStringLiteral("ZAPLATY.kod"), QStringLiteral("F_KOD"), c.contractorList);
    if (c.contractors == 3 && !c.groupList.isEmpty())
        s += QStringLiteral(" and ") + orList(params, QStringLiteral("KARTOD.GRUPA"),
                                              QStringLiteral("F_GRUPA"), trimmedTexts(c.groupList));
    if (!c.cashRegisters.isEmpty())
        s += QStringLiteral(" and ") +
             orList(params, QStringLiteral("ZAPLATY.NR_KASY"), QStringLiteral("F_KASA"), c.cashRegisters);
    if (!c.invoiceRegisters.isEmpty())
        s += QStringLiteral(" and ") +
             orList(params, QStringLiteral("ZAPLATY.REJ"), QStringLiteral("F_REJ"), c.invoiceRegisters);
    if (!c.paymentForms.isEmpty())
        s += QStringLiteral(" and ") +
             orList(params, QStringLiteral("ZAPLATY.JAKPLACI"), QStringLiteral("F_JAKPLACI"), c.paymentForms);
    if (!c.routes.isEmpty())
        s += QStringLiteral(" and ") +
             orList(params,
                    c.logisticRoutes ? QStringLiteral("ZAPLATY.TRASA_LOG") : QStringLiteral("ZAPLATY.TRASA"),
                    QStringLiteral("F_TRASA"), c.routes);
    if (!c.agents.isEmpty())
        s += QStringLiteral(" and ") + orList(params, QStringLiteral("ZAPLATY.AKWIZYTOR"),
                                              QStringLiteral("F_AKWIZYTOR"), trimmedTexts(c.agents));
    s += QStringLiteral(" AND ZAPLATY.FV<>10");
    if (c.currency) s += QStringLiteral(" AND ZAPLATY.SYM_WAL=:mSymWal");
    return s;
}

// The outer join keeps payments whose contractor has no row in KARTOD, unless groups are chosen:
// GRUPA is null for them and matches none.
const QString kFrom = QStringLiteral(" FROM ZAPLATY LEFT JOIN KARTOD ON ZAPLATY.KOD=KARTOD.KOD");

} // namespace

QString CheckCodeRange(const PeriodPaymentChoices& c) {
    if (c.contractors != 1) return {};
    const auto refused = [](const QString& field, const QString& text) {
        // Both texts go into one arg() call, so a %1 typed by the operator is shown as typed and
        // not replaced in a second pass.
        return QStringLiteral("Pole \"%1\" musi zawierać liczbę całkowitą, a zawiera \"%2\".")
            .arg(field, text.trimmed());
    };
    if (!isWhole(c.codeFrom)) return refused(QStringLiteral("Od kodu"), c.codeFrom);
    if (!isWhole(c.codeTo)) return refused(QStringLiteral("Do kodu"), c.codeTo);
    return {};
}

receivables::InvoiceStatement PeriodPaymentsStatement(const PeriodPaymentChoices& c) {
    receivables::InvoiceStatement st;
    const bool both = c.side == 2;
    // This layout is ordered by positions 8, 6, 5 and 1: cash register, payment document, payment
    // date, contractor. The printout's register and document groups need their rows side by side
    // in that order.
    const bool byDocuments = c.layout == 1;
    // The select list: positions 1..8 are fixed (the order below counts on them).
    QStringList cols{QStringLiteral("ZAPLATY.kod"),
                     QStringLiteral("ZAPLATY.numfak"),
                     QStringLiteral("ZAPLATY.data_faktury"),
                     QStringLiteral("ZAPLATY.term_zapl"),
                     QStringLiteral("ZAPLATY.DATA_ZAPL"),
                     QStringLiteral("ZAPLATY.DOW_ZAPL"),
                     QStringLiteral("ZAPLATY.REJ"),
                     QStringLiteral("ZAPLATY.NR_KASY"),
                     QStringLiteral("(COALESCE(KARTOD.NAZWA,'')||' '||COALESCE(KARTOD.NAZWA2,'')) AS NAZWA"),
                     QStringLiteral("KARTOD.MIEJSCE"),
                     QStringLiteral("KARTOD.ULICA"),
                     QStringLiteral("KARTOD.NR_DOMU"),
                     QStringLiteral("KARTOD.NR_LOKALU"),
                     QStringLiteral("KARTOD.GRUPA"),
                     QStringLiteral("ZAPLATY.wartosc"),
                     QStringLiteral("ZAPLATY.ZAPLATA")};
    // NETTO, PODATEK and ROBR are read only for the layout by contractors. The printout looks
    // columns up by name and leaves out its Z or S mark when ROBR is absent.
    if (!byDocuments) {
        cols << QStringLiteral("ZAPLATY.NETTO") << QStringLiteral("ZAPLATY.PODATEK");
        if (both) cols << QStringLiteral("ZAPLATY.robr");
    }
    // Foreign currencies are part of the system: the currency columns (the
    // exchange difference among them) are always read.
    cols << QStringLiteral("ZAPLATY.WART_WALUTA") << QStringLiteral("ZAPLATY.ZAPLATA_WALUTA")
         << QStringLiteral("ZAPLATY.KURS") << QStringLiteral("ZAPLATY.KURS_ZAPLATA")
         << QStringLiteral("ZAPLATY.ROZNICA_KURS") << QStringLiteral("ZAPLATY.SYM_WAL");
    if (!c.agents.isEmpty()) cols << QStringLiteral("ZAPLATY.AKWIZYTOR");
    int routePosition = 0;
    if (!c.routes.isEmpty()) {
        // The alias gives both route columns the name TRASA, by which the printout finds them.
        cols << (c.logisticRoutes ? QStringLiteral("ZAPLATY.TRASA_LOG As TRASA")
                                  : QStringLiteral("ZAPLATY.TRASA"));
        // Positions count from 1, so the size after the append is the position of the column just
        // added. One kind by contractors without agents gives 16 + 2 + 6 + 1 = 25; both kinds with
        // agents give 27.
        routePosition = static_cast<int>(cols.size());
    }
    const QString columns = cols.join(u',');

    Params& params = st.params;
    // These names are used by both selects and bound once. The tests here have to stay the same as
    // in condition(), so that each placeholder has a value and each value a placeholder.
    params << std::make_pair(QStringLiteral("mData1"), fb::Value(c.date1))
           << std::make_pair(QStringLiteral("mData2"), fb::Value(c.date2));
    if (c.contractors == 1)
        params << std::make_pair(QStringLiteral("kod1"), fb::Value(c.codeFrom.trimmed().toInt()))
               << std::make_pair(QStringLiteral("kod2"), fb::Value(c.codeTo.trimmed().toInt()));
    if (c.currency)
        params << std::make_pair(QStringLiteral("mSymWal"), fb::Value(c.currencySymbol.trimmed()));

    const auto select = [&](int robr) {
        Params own;
        const QString where = condition(c, robr, own);
        // The second select binds the same values under the same names.
        for (const auto& p : own) {
            bool known = false;
            for (const auto& q : params)
                known = known || q.first == p.first;
            if (!known) params << p;
        }
        return QStringLiteral("SELECT ") + columns + kFrom + QStringLiteral(" WHERE ") + where;
    };
    // UNION ALL keeps rows that are alike; a plain UNION would merge two equal payments and lower
    // the totals. Either select may be built first, since both bring the same parameters.
    QString sql = both ? select(1) + QStringLiteral(" UNION ALL ") + select(2) : select(c.side == 0 ? 1 : 2);

    // Positions rather than names: a union orders only by them.
    if (byDocuments)
        sql += QStringLiteral(" ORDER BY 8,6,5,1");
    else if (c.sortByRoute && routePosition > 0) {
        const QString r = QString::number(routePosition);
        // With the route at position 25 and the sort by invoice date this becomes ORDER BY 25,1,3.
        // The contractor comes before the chosen sort in each variant, because the printout groups
        // by KOD.
        sql += c.sort == 0   ? QStringLiteral(" ORDER BY %1,1,3").arg(r)
               : c.sort == 1 ? QStringLiteral(" ORDER BY %1,1,2,3").arg(r)
                             : QStringLiteral(" ORDER BY %1,1,4,2").arg(r);
    } else
        sql += c.sort == 0   ? QStringLiteral(" ORDER BY 1,3,2")
               : c.sort == 1 ? QStringLiteral(" ORDER BY 1,2,3")
                             : QStringLiteral(" ORDER BY 1,4,2");
    st.sql = sql;
    return st;
}

QString SideHeading(const PeriodPaymentChoices& c) {
    if (c.side == 0) return QStringLiteral("ZOBOWIĄZANIA");
    if (c.side == 1) return QStringLiteral("NALEŻNOŚCI");
    return c.layout == 1 ? QStringLiteral(" ") : QStringLiteral("ZOBOWIĄZANIA i NALEŻNOŚCI");
}

QString PeriodTitle(const PeriodPaymentChoices& c) {
    const auto dmy = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    return QStringLiteral("WYKAZ ZAPŁAT W OKRESIE ") + dmy(c.date1) + QStringLiteral(" - ") + dmy(c.date2);
}

QStringList ChosenRegisterLines(const QString& caption, const QList<std::pair<int, QString>>& registers) {
    QStringList lines;
    // The caption stands on the first line only; registers 1 and 2 give the caption with "1" and
    // its name, then 20 blanks with "2" and its name. Without registers no line is made, not even
    // the caption.
    for (const auto& [rej, name] : registers)
        lines << (lines.isEmpty() ? caption + u' ' : QString(20, u' ')) + QString::number(rej) + u' ' +
                     name.trimmed();
    return lines;
}

namespace {

// The transaction is neither started nor ended here, so the caller has to keep it for as long as
// the list is read.
void openList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& sql) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(sql);
    ds.open();
}

} // namespace

void OpenCashRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    openList(ds, db, tr,
             QStringLiteral("Select Rej,Nazwa from REJESTRY where ") +
                 core::RegisterTypeCondition(core::RegisterKind::Money) + QStringLiteral(" Order by REJ "));
}

void OpenInvoiceRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int side) {
    const QString purchase = core::RegisterTypeCondition(core::RegisterKind::Purchase);
    const QString sales = core::RegisterTypeCondition(core::RegisterKind::Sales);
    // Side is coded as in PeriodPaymentChoices, so the registers offered are of the kind whose
    // payments the statement will read.
    const QString kind = side == 0   ? purchase
                         : side == 1 ? sales
                                     : u'(' + purchase + QStringLiteral(" or ") + sales + u')';
    openList(ds, db, tr,
             QStringLiteral("Select Rej,Nazwa from REJESTRY where ") + kind +
                 QStringLiteral(" Order by REJ "));
}

QStringList CurrencySymbols(fb::Database& db) {
    // Symbols are trimmed because DefaultCurrencySymbol() compares them exactly with EUR; blank
    // entries would be an empty choice and are left out.
    QStringList out;
    for (const QString& s :
         fb::readNames(db, QStringLiteral("Select DISTINCT SYM_WAL FROM SYMWAL ORDER BY 1")))
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
}

QStringList CurrencySymbols() {
    return CurrencySymbols(core::dmBazaFB().IBDatabaseZORV());
}

QString DefaultCurrencySymbol(const QStringList& symbols) {
    if (symbols.contains(QStringLiteral("EUR"))) return QStringLiteral("EUR");
    return symbols.isEmpty() ? QString() : symbols.first();
}

} // namespace payments
