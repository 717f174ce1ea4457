/*
 * Builds the statements behind the purchase and sales register views and runs some of them. A
 * RegisterListRequest goes to RegisterListSql, which joins a SELECT for contractors of KARTOD with
 * one for one-off contractors of ORAZ, and to RegisterListParams for the values; OpenRegisterList
 * puts both into the module's data set. Text and values must come from the same request, since its
 * flags decide which columns and parameters exist. The other functions serve work around the list,
 * such as totals by VAT rate, the decree printout and the account pattern.
 */
#include "registers/browse/RegisterBrowsing.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/menu/MenuWindows.h"
#include "core/params/IniFile.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Error.h"

#include <QHash>

namespace registers {

namespace {

// These texts are also keys: DocumentKindChoices hands them out and DocumentKindCondition compares
// its choice with the same strings.
const QString kAll = QStringLiteral("Wszystko");
const QString kVat = QStringLiteral("Faktury VAT");
const QString kCorrections = QStringLiteral("Korekty VAT");
const QString kBills = QStringLiteral("Rachunki");
const QString kFw = QStringLiteral("Faktury FW");
const QString kPz = QStringLiteral("Dok PZ");
const QString kReceipts = QStringLiteral("Paragony");

// Everything but S counts as a purchase here, an empty kind included.
bool purchase(const QString& kind) {
    return kind.trimmed() != u"S";
}

// Both halves of the union take their columns from here with the same request. oneOff swaps just
// the source of the name, so the count and order of the columns stay equal, as UNION requires.
QStringList listColumns(const RegisterListRequest& r, bool oneOff) {
    const bool z = purchase(r.kind);
    QStringList c;
    if (r.allRegisters) c << QStringLiteral("R.REJ");
    if (z && r.shopStatus) c << QStringLiteral("R.STATUS As SKLEP");
    c << QStringLiteral("R.Ksiegowane") << QStringLiteral("R.Lp_Rej") << QStringLiteral("R.KOD");
    // A one-off contractor's name is the one recorded with the document.
    c << (oneOff ? QStringLiteral("K.NAZWA As NAZWA") : QStringLiteral("r.NAZWA"));
    c << QStringLiteral("R.NUMFAK") << QStringLiteral("R.NR_DOK");
    if (z)
        c << QStringLiteral("R.DATA_WPLYWU") << QStringLiteral("R.DATA_FAKTURY")
          << QStringLiteral("R.Data_Dwp");
    else
        c << QStringLiteral("R.DATA_FAKTURY") << QStringLiteral("R.DATA_DWP");
    c << QStringLiteral("R.WARTOSC") << QStringLiteral("R.NETTO") << QStringLiteral("R.PODATEK")
      << QStringLiteral("R.DATA_POP");
    if (z) c << QStringLiteral("R.NR_PZ");
    if (r.newVatRates)
        for (const char* n : {"WAR_23", "VAT_23", "WAR_08", "VAT_08", "WAR_05", "VAT_05", "WAR_04", "VAT_04"})
            c << QStringLiteral("R.") + QLatin1String(n);
    for (const char* n : {"WAR_NP", "WAR_ZW", "WAR_22", "VAT_22", "WAR_07", "VAT_07", "WAR_06", "VAT_06",
                          "WAR_03", "VAT_03", "WAR_00"})
        c << QStringLiteral("R.") + QLatin1String(n);
    if (z) {
        for (const char* n : {"WAR_POTR_BEZPO", "VAT_POTR_BEZPO", "WAR_DO_ROZLICZ", "VAT_DO_ROZLICZ",
                              "WAR_BEZ_POTRAC", "VAT_BEZ_POTRAC", "VAT_WNMCU", "proc_JPK"})
            c << QStringLiteral("R.") + QLatin1String(n);
        if (r.receiptLinks) c << QStringLiteral("R.KWOTA_PZ");
    } else {
        c << QStringLiteral("R.gtu") << QStringLiteral("R.proc_JPK");
    }
    c << QStringLiteral("r.NIP") << QStringLiteral("R.OPERATOR") << QStringLiteral("R.FANO")
      << QStringLiteral("R.FV") << QStringLiteral("R.TRESC") << QStringLiteral("R.NR_PACZKI")
      << QStringLiteral("R.NR_PACZKI2") << QStringLiteral("r.MIEJSCE") << QStringLiteral("r.ULICA")
      << QStringLiteral("K.NR_DOMU") << QStringLiteral("K.NR_LOKALU") << QStringLiteral("R.STATUS_UE")
      << QStringLiteral("R.WSK_DEKR") << QStringLiteral("R.RF") << QStringLiteral("R.JAKPLACI")
      << QStringLiteral("r.split") << QStringLiteral("R.NUMPOFAK") << QStringLiteral("R.NR_PZ")
      << QStringLiteral("R.TERM_ZAPL") << QStringLiteral("F.OPIS") << QStringLiteral("R.REJ")
      << QStringLiteral("R.KTO_POTW") << QStringLiteral("R.STATUS") << QStringLiteral("R.ROKMCFK")
      << QStringLiteral("R.ANUL") << QStringLiteral("R.NR_SZABLONU");
    if (r.remarks) c << QStringLiteral("R.TEKST");
    return c;
}

// One SELECT of the union. KOD above zero joins KARTOD by contractor, KOD zero joins ORAZ by
// package, so no register row falls into both halves.
QStringList half(const RegisterListRequest& r, bool oneOff) {
    const bool z = purchase(r.kind);
    const QString table = z ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
    QStringList s;
    s << QStringLiteral("SELECT ") + listColumns(r, oneOff).join(QStringLiteral(", "));
    s << QStringLiteral(" FROM ") + table +
             (oneOff ? QStringLiteral(" R LEFT JOIN ORAZ K ON R.NR_PACZKI=K.NR_PACZKI")
                     : QStringLiteral(" R LEFT JOIN KARTOD K ON R.KOD=K.KOD")) +
             QStringLiteral(" LEFT JOIN FZAPL F ON R.JAKPLACI=F.JAKPLACI");
    QString where = QStringLiteral(" WHERE R.ROKMC=:ROKMC");
    if (!r.allRegisters) where += QStringLiteral(" AND R.REJ=:NRejestru");
    where += oneOff ? QStringLiteral(" AND R.KOD=0") : QStringLiteral(" AND R.KOD>0");
    if (!z)
        where += oneOff ? QStringLiteral(" AND R.Robr<>9") : QStringLiteral(" AND (R.Robr=2 OR R.ROBR=8)");
    // FV 111 reaches the purchase list only with pzToFk, the same flag under which
    // DocumentKindChoices offers "Dok PZ".
    if (z && !r.pzToFk) where += QStringLiteral(" AND R.FV<>111");
    s << where;
    // The parentheses hold an OR together, as in R.FV=3 OR R.FV=13 for sales receipts. Without
    // them AND would bind tighter, and rows with FV 13 would come in from other months and
    // registers.
    if (!r.filter.isEmpty()) s << QStringLiteral(" AND (") + r.filter.condition + u')';
    const QString kindCondition = DocumentKindCondition(r.kind, r.documentKind);
    if (!kindCondition.isEmpty()) s << QStringLiteral(" AND (") + kindCondition + u')';
    return s;
}

// Names the filter may qualify, and what they become in the joined statement.
QString qualified(const QString& field) {
    // The prefix is needed because a name such as KOD exists in both R and the joined K. Some
    // names change altogether: UPUST becomes R.KWOTA_UPUSTU. A name in neither list gives an empty
    // text, and the filter then keeps its condition as built.
    static const QStringList withR = {"KOD",      "NUMFAK",      "NR_DOK",    "WARTOSC",     "DATA_FAKTURY",
                                      "DATA_DWP", "DATA_WPLYWU", "PODATEK",   "WART_WALUTA", "KURS",
                                      "SYM_WAL",  "JAKPLACI",    "TERM_ZAPL", "NUMPOFAK",    "DATA_FAKOR",
                                      "REJ",      "FANO",        "STATUS_UE", "PLATNIK"};
    if (withR.contains(field)) return QStringLiteral("R.") + field;
    static const QHash<QString, QString> renamed = {{"NAZWA", "r.nazwa"},        {"MAGAZYN", "M.MAGAZYN"},
                                                    {"UPUST", "R.KWOTA_UPUSTU"}, {"TRASA_LOG", "R.TRASA_LOG"},
                                                    {"TRASA", "R.TRASA"},        {"SKLEP", "R.STATUS"}};
    return renamed.value(field);
}

} // namespace

QStringList DocumentKindChoices(const QString& kind, bool pzToFk) {
    QStringList c = {kAll, kVat, kCorrections, kBills};
    if (!purchase(kind))
        c << kFw;
    else if (pzToFk)
        c << kPz;
    c << kReceipts;
    return c;
}

// Turns a choice into a test on FV and FANO. VAT invoices and corrections differ by FANO alone,
// zero against non-zero, and both leave out the FV numbers that belong to the other choices.
// "Wszystko", an unknown text or a choice of the other register kind gives an empty condition,
// which half skips, so the list is not narrowed.
QString DocumentKindCondition(const QString& kind, const QString& choice) {
    const bool z = purchase(kind);
    const QString excluded =
        z ? QStringLiteral("R.FV NOT IN (111,8,13)") : QStringLiteral("R.FV NOT IN (3,9,8,13)");
    if (choice == kVat) return QStringLiteral("R.FANO=0 AND ") + excluded;
    if (choice == kCorrections) return QStringLiteral("R.FANO<>0 AND ") + excluded;
    if (choice == kBills) return QStringLiteral("R.FV=8");
    if (choice == kPz && z) return QStringLiteral("R.FV=111");
    if (choice == kFw && !z) return QStringLiteral("R.FV=9");
    if (choice == kReceipts) return z ? QStringLiteral("R.FV=13") : QStringLiteral("R.FV=3 OR R.FV=13");
    return {};
}

// Takes the kind, register, period and switches from the program's state at the moment of the
// call. allRegisters, documentKind and filter keep their defaults and are left for the caller to
// set. A register text that is not a number becomes 0.
RegisterListRequest RegisterListRequest::current() {
    RegisterListRequest r;
    const core::Globals& g = core::g();
    r.kind = g.RegisterKind;
    r.registerNo = g.ActiveRegister.trimmed().toInt();
    r.period = core::ActivePeriod();
    r.newVatRates = core::IsNewVatRatesPeriod();
    r.pzToFk = core::ParamStore().ReadBool(QStringLiteral("PztyDoFk"), false, core::ScopeGlobal);
    r.shopStatus = core::ShowsShopStatusInPurchaseRegister();
    r.receiptLinks = core::ShowsReceiptDocumentLinks();
    r.remarks = core::StoresInvoiceRemarks();
    return r;
}

QStringList RegisterListSql(const RegisterListRequest& request) {
    QStringList s = half(request, false);
    s << QStringLiteral(" UNION ALL ");
    s << half(request, true);
    // A union is ordered by the position of a column of its first half.
    const QStringList columns = listColumns(request, false);
    // Purchases with the shop status column are sorted by NR_DOK, other lists by Lp_Rej. The
    // position is looked up because optional columns in front shift it: for one register with the
    // shop column NR_DOK has index 6 and gives ORDER BY 7, while a sales list of one register
    // gives ORDER BY 2.
    const bool byDocument = purchase(request.kind) && request.shopStatus;
    const QString orderColumn = byDocument ? QStringLiteral("R.NR_DOK") : QStringLiteral("R.Lp_Rej");
    s << QStringLiteral(" ORDER BY %1").arg(columns.indexOf(orderColumn) + 1);
    return s;
}

// The two halves use the same parameter names, so each is listed once. NRejestru is added under
// the same test that writes it into the text in half, and the two tests must agree.
fb::Params RegisterListParams(const RegisterListRequest& request) {
    fb::Params p{{QStringLiteral("ROKMC"), request.period}};
    if (!request.allRegisters) p.append({QStringLiteral("NRejestru"), request.registerNo});
    p.append(request.filter.params);
    return p;
}

data::FieldFilter RegisterListFilter(const QString& field, data::FieldKind kind, const QString& text,
                                     const QString& op) {
    const QString name = field.trimmed().toUpper();
    // DO_ZAPLATY is a sum, not a column: the operator >= with the text 100 gives
    // R.Wartosc+R.Kaucja>=:FLT_DO_ZAPLATY with 100 bound. The operator is joined into the
    // statement, so it must be one of the five listed. An unreadable amount or another operator
    // gives an empty filter, which narrows nothing.
    if (name == u"DO_ZAPLATY") {
        static const QStringList ops = {"=", ">", "<", ">=", "<="};
        const auto amount = core::Decimal::parse(text.trimmed());
        if (!amount || !ops.contains(op.trimmed())) return {};
        return {QStringLiteral("R.Wartosc+R.Kaucja") + op.trimmed() + QStringLiteral(":FLT_DO_ZAPLATY"),
                {{QStringLiteral("FLT_DO_ZAPLATY"), fb::Value(*amount)}}};
    }
    data::FieldFilter f = data::BuildFieldFilter(name, kind, text, op);
    const QString q = qualified(name);
    if (f.isEmpty() || q.isEmpty()) return f;
    // Just the first occurrence of the name is qualified; a later one, for example within a
    // parameter name, has to stay as it is to match f.params.
    const qsizetype at = f.condition.indexOf(name);
    if (at >= 0) f.condition.replace(at, name.size(), q);
    return f;
}

// Loads the request into the module's data set and, unless package is 0, looks for that package's
// row. An fb::Error or a standard exception is shown as a message and answered with false, not
// passed on to the caller.
bool OpenRegisterList(core::TdmFBDane& dm, const RegisterListRequest& request, int package) {
    data::DataSet& ds = dm.QueryRejZak();
    try {
        ds.close();
        ds.setSql(RegisterListSql(request));
        data::bind(ds, RegisterListParams(request));
        ds.open();
        dm.SetUpRegisterBrowsing();
        if (package != 0) ds.locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)});
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), QString(), core::MsgIcon::Error);
    }
    return false;
}

// Answers an empty text on success, otherwise the error, or the path when the write gave no error
// text, so that a failure still has something to show.
QString WriteQueryText(const QString& fileName, const QString& text) {
    QString error;
    const QString path = core::ParamStore().ProgramDir() + fileName;
    if (core::writeFileAtomically(path, text.toUtf8(), &error)) return {};
    return error.isEmpty() ? path : error;
}

// ORDER BY 1,3 means REJ, then KONTO, by position in the SELECT; moving those columns changes the
// order of the rows.
QStringList DocumentDecreeSql(const QString& year) {
    return {QStringLiteral(
                "SELECT REJ,LP_REJ,KONTO,NUMFAK,DATA_FAKTURY,DATA_WPLYWU,NR_DOK,KWOTA_WN,KWOTA_MA,TRESC"),
            QStringLiteral("FROM ") + core::checkedIdentifier(QStringLiteral("FK_") + year),
            QStringLiteral("WHERE ROKMC=:ROKMC AND NR_PACZKI=:PACZKA"), QStringLiteral(" ORDER BY 1,3")};
}

// FormCommand is global state, set just for the opening of the window. Both the normal path and
// the catch clear it, so a failed printout does not leave the command behind.
void PrintDocumentDecree(int package) {
    core::g().FormCommand = QStringLiteral("WPKPODFAKTURA");
    try {
        core::OpenMenuWindow(
            QStringLiteral("TfmQRWydrPK"),
            {DocumentDecreeSql(core::GetActiveYear()), core::ActivePeriod(), package,
             QStringList{QStringLiteral(" "), QStringLiteral(" "),
                         QStringLiteral("Osoba księgująca .................."), core::g().UserFullName}});
    } catch (...) {
        core::g().FormCommand.clear();
        throw;
    }
    core::g().FormCommand.clear();
}

QString RegisterTotalsSql(const QString& kind) {
    QString s = QStringLiteral("SELECT SUM(wartosc) As wartosc,Sum(netto) As Netto, sum(podatek) As Podatek");
    for (const char* n :
         {"WAR_23", "VAT_23", "WAR_08", "VAT_08", "WAR_05", "VAT_05", "WAR_04", "VAT_04", "WAR_22", "VAT_22",
          "WAR_07", "VAT_07", "WAR_06", "VAT_06", "WAR_03", "VAT_03", "WAR_00", "WAR_ZW", "WAR_NP"})
        s += QStringLiteral(", SUM(%1) As %1").arg(QLatin1String(n));
    if (purchase(kind)) return s + QStringLiteral(" FROM REJZAK WHERE ROKMC=:ROKMC AND REJ=:REJ");
    return s + QStringLiteral(" FROM REJSPRZ WHERE ROKMC=:ROKMC AND REJ=:REJ AND (Robr=2 OR ROBR=8)");
}

// Turns the single row of RegisterTotalsSql into titled lines: 9 of them, or 13 with the new
// rates. The statement sums the new-rate columns in either case; the flag decides whether they are
// listed.
QList<TotalsRow> RegisterTotals(fb::Database& db, const QString& kind, int registerNo, const QString& period,
                                bool newVatRates) {
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(RegisterTotalsSql(kind));
    q.setParam(QStringLiteral("ROKMC"), period);
    q.setParam(QStringLiteral("REJ"), registerNo);
    q.open();
    const auto text = [&](const char* column) {
        // No column, as for the tax of the gross or the 0% line, gives an empty text. A sum over
        // no rows is null in SQL and comes out as zero.
        if (!column) return QString();
        const int i = q.fieldIndex(QLatin1String(column));
        const fb::Value& v = q.field(i);
        return core::FormatNumberMask(v.isNull() ? core::Decimal() : v.toDecimal(),
                                      QStringLiteral("# ### ### ##0.00"));
    };
    struct Line {
        const char* title;
        const char* base;
        const char* tax;
    };
    QList<Line> lines = {{"Kwota brutto", "WARTOSC", nullptr}, {"Razem netto", "NETTO", "PODATEK"}};
    if (newVatRates)
        lines << Line{"Stawka 23%", "WAR_23", "VAT_23"} << Line{"Stawka  8%", "WAR_08", "VAT_08"}
              << Line{"Stawka  5%", "WAR_05", "VAT_05"} << Line{"Stawka  4%", "WAR_04", "VAT_04"};
    lines << Line{"Stawka 22%", "WAR_22", "VAT_22"} << Line{"Stawka  7%", "WAR_07", "VAT_07"}
          << Line{"Stawka  6%", "WAR_06", "VAT_06"} << Line{"Stawka  3%", "WAR_03", "VAT_03"}
          << Line{"Stawka  0%", "WAR_00", nullptr} << Line{"Stawka ZW ", "WAR_ZW", nullptr}
          << Line{"Stawka NP ", "WAR_NP", nullptr};
    QList<TotalsRow> out;
    for (const Line& l : lines)
        out << TotalsRow{QString::fromUtf8(l.title), text(l.base), text(l.tax)};
    q.close();
    return out;
}

// The clause for an empty or null POLE_REJ is needed because a comparison with null is not true in
// SQL, so the chain of <> tests would drop such rows. December 2010 takes the short condition even
// when newVatRates is false.
QString TemplateRowsCondition(const QString& period, bool newVatRates) {
    if (period == u"2010.12" || newVatRates) return QStringLiteral("REJ=:REJ and EDYCJA='T'");
    // Periods before the new rates see the rows of the old rates (22, 7, 6
    // and 3 %) whatever their EDYCJA, and never those of the new ones.
    return QStringLiteral(
        "REJ=:REJ and ((EDYCJA='T' AND POLE_REJ<>'WAR_23' AND POLE_REJ<>'VAT_23' AND POLE_REJ<>'WAR_08' "
        "AND POLE_REJ<>'VAT_08' AND POLE_REJ<>'WAR_05' AND POLE_REJ<>'VAT_05' AND POLE_REJ<>'WAR_04' AND "
        "POLE_REJ<>'VAT_04') OR (EDYCJA='T' AND (POLE_REJ='' OR POLE_REJ IS NULL)) OR POLE_REJ='WAR_22' OR "
        "POLE_REJ='VAT_22' OR POLE_REJ='WAR_07' OR POLE_REJ='VAT_07' OR POLE_REJ='WAR_03' OR "
        "POLE_REJ='VAT_03' "
        "OR POLE_REJ='WAR_06' OR POLE_REJ='VAT_06')");
}

// Tries three sources in turn: the row's own account, the register's account with a dash where the
// installation derives it so, then the template of the kind. A register account of 201 gives 201-.
// Spaces alone count as no account.
QString ContractorAccountPatternOf(const QString& kind, const QString& valueRowAccount,
                                   const QString& registerAccount) {
    QString pattern = core::RemoveSpaces(valueRowAccount);
    if (pattern.isEmpty() && core::DerivesContractorAccountFromRegister() &&
        !registerAccount.trimmed().isEmpty())
        pattern = registerAccount.trimmed() + u'-';
    if (pattern.isEmpty())
        pattern = core::ContractorAccountTemplate(purchase(kind) ? QStringLiteral("Z") : QStringLiteral("S"));
    return pattern;
}

// Hands out a reference to one static text, empty at first: what one caller writes, later callers
// read until it is replaced.
QString& ContractorAccountPattern() {
    static QString pattern;
    return pattern;
}

// ORDER BY 2 sorts by the date, the second selected column.
QString ReceiptLinksSql() {
    return QStringLiteral("Select NR_WZ As NR_PZ,DATA_WZ As DATA,WARTOSC As NETTO from NR_WZFA "
                          "Where NR_PACZKI=:NR_PACZKI ORDER BY 2");
}

bool OpenReceiptLinks(data::OwnedList& list, int package) {
    return list.open(ReceiptLinksSql(), {{QStringLiteral("NR_PACZKI"), fb::Value(package)}});
}

// Finds purchases whose ROKMC and ROKMCFK differ while DATA_POP lies in another month or year than
// ROKMC. ROKMC is cut as text: 2011.03 gives the year 2011 from characters 1 to 4 and the month 3
// from characters 6 and 7. A row without DATA_POP is not listed, since its date parts are null and
// neither comparison is then true.
QStringList PostingMonthTestSql() {
    return {
        QStringLiteral("Select R.KOD,R.NUMFAK,R.DATA_FAKTURY,R.DATA_WPLYWU,R.DATA_DWP,R.DATA_POP,R.ROKMC,"
                       "R.ROKMCFK,K.NAZWA"),
        QStringLiteral("FROM REJZAK R LEFT JOIN KARTOD K ON R.KOD=K.KOD"),
        QStringLiteral("WHERE R.ROKMC=:ROKMC and REJ=:REJ AND R.ROKMC<>R.ROKMCFK"),
        QStringLiteral(
            "AND ( (EXTRACT(MONTH FROM DATA_POP)<>CAST(SUBSTRING(ROKMC FROM 6 FOR 2) AS INTEGER))"),
        QStringLiteral("OR (EXTRACT(YEAR FROM DATA_POP)<>CAST(SUBSTRING(ROKMC FROM 1 FOR 4) AS INTEGER)) )"),
        QStringLiteral("ORDER BY 1")};
}

} // namespace registers
