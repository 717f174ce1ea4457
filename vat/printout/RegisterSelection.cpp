/*
 * Turns the ticked choices of the printout into SQL conditions, the values bound to them and a
 * date code, all in one selection. Document kinds become fixed text joined by OR, while registers,
 * groups and operators become numbered parameters, so text and parameters must be built together.
 * The selection carries the filter in two forms: a full WHERE clause, and a narrower document
 * condition beside separate register, row and period tests. A selection with its refusal text set
 * stops there and has no usable conditions.
 */
#include "vat/printout/RegisterChoices.h"

#include "platform/db/Query.h"

namespace vat {

// Kinds may overlap: a sales row with FV=11, fano=0 and RF=2 fits both fv and fvMp, but the OR
// still returns it once. The result has no outer brackets, so a caller must add them before
// joining it with AND. With no usable kind ticked it is empty.
QString KindCondition(const DocumentKinds& k, bool sales) {
    QStringList parts;
    if (k.fv)
        parts << (sales ? QStringLiteral("( (FV=1 OR FV=7 OR FV=11) and fano=0 AND RF<>11)")
                        : QStringLiteral("( (FV=1 OR FV=7) and fano=0 )"));
    if (k.fvk)
        parts << (sales ? QStringLiteral("((FV=1 or FV=7 or FV=11) and fano<>0)")
                        : QStringLiteral("((FV=1 or FV=7) and fano<>0 )"));
    if (k.fvDoPar) parts << QStringLiteral("(FV=10)");
    if (k.upro) parts << QStringLiteral("(FV=14)");
    // The MP boxes are hidden for sales but keep their state and their condition.
    if (k.fvMp) parts << QStringLiteral("(FV=11 and fano=0 and RF=2)");
    if (k.fvkMp) parts << QStringLiteral("(FV=11 and fano<>0 and RF=2)");
    if (k.fvP) parts << QStringLiteral("(FV=2 and fano=0)");
    if (k.fvPK) parts << QStringLiteral("(FV=2 and fano<>0)");
    if (k.ru) parts << QStringLiteral("(FV=8 and fano=0)");
    if (k.ruk) parts << QStringLiteral("(FV=8 and fano<>0)");
    // A kind that belongs to the other side adds nothing even when ticked, so pz alone on a sales
    // printout leaves the condition empty and BuildSelection refuses it.
    if (k.pz && !sales) parts << QStringLiteral("(FV=111)");
    if (k.fw)
        parts << QStringLiteral("(FV=9") +
                     (k.zwz ? QStringLiteral(" and upper(nr_zamobce)<>'ZWZ'") : QString()) +
                     QStringLiteral(")");
    // This test and the STATUS_UE one do not look at FV, so they let in matching rows of any FV.
    if (k.zwz) parts << QStringLiteral("(upper(nr_zamobce)='ZWZ')");
    if (k.fwSklep) parts << QStringLiteral("(FV=99)");
    if (k.ue) parts << QStringLiteral("(STATUS_UE=1)");
    if (k.fvRR && !sales) parts << QStringLiteral("(FV=6 and RF<>1)");
    if (k.par && sales) parts << QStringLiteral("((FV=3 OR FV=13)and Fano=0)");
    if (k.parZwrot && sales) parts << QStringLiteral("(FV=3 and Fano=1)");
    return parts.join(QStringLiteral(" OR "));
}

namespace {

// Spaces around the number are accepted; empty text, negatives and values above the int range fail
// and leave out unchanged. Reading 64 bits first lets 2147483648 be rejected rather than wrapped.
bool parseCode(const QString& text, int& out) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > 2147483647) return false;
    out = static_cast<int>(v);
    return true;
}

// Values joined as "COLUMN=:NAMEi" by " OR ", each value bound.
QString boundAlternatives(const QString& column, const QString& name, const QList<fb::Value>& values,
                          fb::Params& params) {
    // Registers 3 and 5 give "REJ=:REJ_0 OR REJ=:REJ_1" with REJ_0=3 and REJ_1=5. An empty list
    // gives empty text and adds no parameters.
    QStringList parts;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString p = name + QString::number(i);
        parts << column + QStringLiteral("=:") + p;
        params.append({p, values[i]});
    }
    return parts.join(QStringLiteral(" OR "));
}

} // namespace

RegisterSelection BuildSelection(const RegisterChoices& c, const QString& contractorCondition,
                                 const fb::Params& contractorParams) {
    RegisterSelection s;
    if (c.contractors == ContractorRange::Range) {
        if (!parseCode(c.codeFrom, s.codeFrom) || !parseCode(c.codeTo, s.codeTo)) {
            s.refusal = QStringLiteral("Kody kontrahentów \"Od\" i \"Do\" muszą być liczbami.");
            return s;
        }
    }

    QList<fb::Value> regs;
    for (int r : c.registers)
        regs << fb::Value(r);
    s.registerList = boundAlternatives(QStringLiteral("REJ"), QStringLiteral("REJ_"), regs, s.params);
    // With no register chosen the condition must match no rows; empty brackets would be invalid
    // SQL.
    if (s.registerList.isEmpty()) s.registerList = QStringLiteral("1=0");

    QString where = QStringLiteral(" WHERE (") + s.registerList + QStringLiteral(")");
    // Here the kinds are not consulted, so kindCondition stays empty without a refusal.
    if (c.sales && c.kinds.dokWz) {
        where += QStringLiteral(" AND robr=9 ");
        s.rowCondition = QStringLiteral("Robr=9");
    } else {
        where += QStringLiteral(" AND (ROBR<>9 and Robr<>7)");
        if (!c.sales && (c.unusual == 1 || c.unusual == 2)) {
            s.unusualCondition = c.unusual == 1 ? QStringLiteral("(ROKMC=:OKRES AND ROKMCFK<>:OKRES)")
                                                : QStringLiteral("(ROKMC<>:OKRES AND ROKMCFK=:OKRES)");
            where += QStringLiteral(" AND ") + s.unusualCondition;
            // OKRES stands twice in the condition but is appended once, by name.
            s.params.append({QStringLiteral("OKRES"), fb::Value(c.period)});
        }
        s.rowCondition = QStringLiteral("(ROBR<>9 and Robr<>7)");
        if (!c.sales) where += QStringLiteral(" AND (WSK_DEKR=0 OR WSK_DEKR=2 OR WSK_DEKR>5)");
        s.kindCondition = KindCondition(c.kinds, c.sales);
        if (s.kindCondition.isEmpty()) {
            // Starting afresh drops the register list and parameters already collected, leaving
            // only the refusal.
            s = RegisterSelection();
            s.refusal = QStringLiteral("Rodzaje faktur nie zostaly wybrane ???");
            return s;
        }
        where += QStringLiteral(" AND (") + s.kindCondition + QStringLiteral(" )");
    }

    QStringList doc;
    if (!s.kindCondition.isEmpty()) doc << QStringLiteral("(") + s.kindCondition + QStringLiteral(")");
    // Empty conditions are skipped. The brackets keep an OR list whole, since AND binds tighter.
    auto add = [&](const QString& cond) {
        if (cond.isEmpty()) return;
        where += QStringLiteral(" AND (") + cond + QStringLiteral(")");
        doc << QStringLiteral("(") + cond + QStringLiteral(")");
    };
    if (c.contractors == ContractorRange::Table && !contractorCondition.isEmpty()) {
        add(contractorCondition);
        // Parameters are taken only together with the condition that names them.
        s.params += contractorParams;
    }
    QList<fb::Value> groups;
    for (const QString& g : c.groups)
        groups << fb::Value(g);
    add(boundAlternatives(QStringLiteral("GRUPA"), QStringLiteral("GRUPA_"), groups, s.params));
    if (c.sales && c.dateChoice == 1 && c.approvedOnly) add(QStringLiteral("ZATW_POP=1"));
    // Added directly because the WHERE clause already has this test from the purchase branch
    // above.
    if (!c.sales) doc << QStringLiteral("(WSK_DEKR=0 OR WSK_DEKR=2 OR WSK_DEKR>5)");
    QList<fb::Value> ops;
    for (const QString& o : c.operators)
        ops << fb::Value(o);
    add(boundAlternatives(QStringLiteral("OPERATOR"), QStringLiteral("OPER_"), ops, s.params));
    if (c.skipZero) where += QStringLiteral(" AND (netto<>0) and (wartosc<>0) and (podatek<>0)");
    s.condition = where;
    s.documentCondition = doc.join(QStringLiteral(" AND "));

    // The unusual purchase lists override the date choice. Otherwise choice 1 gives 12 for a whole
    // month and 2 for a shorter range.
    if (!c.sales && (c.unusual == 1 || c.unusual == 2))
        s.dateKind = 99;
    else
        s.dateKind = c.dateChoice + (c.wholeMonth ? 11 : 1);
    if (c.contractors != ContractorRange::Range) {
        // From 0 to -1 means no code range; parseCode never yields a negative, so typed codes
        // cannot produce it.
        s.codeFrom = 0;
        s.codeTo = -1;
    }
    return s;
}

} // namespace vat
