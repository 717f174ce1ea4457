// The printout of the department cost analysis: page files of 125 columns,
// one section per department (automatic variant) or the definition once
// (manual variant), each line a definition row's value from the first month
// and in the active month with the change against the earlier months.
#include "statements/departments/dRWDzial.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "printing/text/StronaWydruku.h"
#include "statements/older/expression/RowExpressions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace statements::departments {

namespace {

constexpr int kAccountWidth = 20;
constexpr int kDescriptionWidth = 40;
constexpr int kValueWidth = 20;
constexpr int kLineWidth = 125;

QString pad(const QString& text, int width) {
    return core::PadRightCut(text, QStringLiteral(" "), width);
}

QString values(const TMcAktualna& v, int month) {
    return core::FormatCurrencyPadded(kValueWidth, core::Money::fromDecimal(v.WartoscMc)) + u' ' +
           core::FormatCurrencyPadded(kValueWidth, core::Money::fromDecimal(v.WartoscAktualna)) + u' ' +
           core::FormatFixedPadded(kValueWidth, 2, v.ChangePercent(month));
}

QString line(const QString& account, const QString& description, const TMcAktualna& v, int month) {
    return pad(account, kAccountWidth) + u' ' + pad(description, kDescriptionWidth) + u' ' + values(v, month);
}

bool isSeparator(const QString& dane) {
    return dane == u"--" || dane == u"-=" || dane == u"-*";
}

// A share of an amount at four places.
core::Decimal shareOf(const core::Decimal& total, double percent) {
    if (percent == 0) return core::Decimal(0, older::kValueScale);
    const double units = static_cast<double>(total.rescaled(older::kValueScale).unscaled());
    return core::Decimal(std::llround(units * percent / 100.0), older::kValueScale);
}

core::Decimal fromDouble(double v) {
    return core::Decimal(std::llround(v * 10000.0), older::kValueScale);
}

// The expression's value over the running sums; a text the parser cannot
// evaluate leaves the value at 0.
TMcAktualna expressionValue(const QString& expression, const older::TZmienneMcAktualna& acc) {
    TMcAktualna v;
    std::array<double, 5> z{};
    for (size_t i = 0; i < 5; ++i)
        z[i] = acc.Sums[i].WartoscMc.toDouble();
    try {
        v.WartoscMc = fromDouble(older::EvaluateWithVariables(expression, z));
    } catch (const older::ExpressionError&) {
    }
    for (size_t i = 0; i < 5; ++i)
        z[i] = acc.Sums[i].WartoscAktualna.toDouble();
    try {
        v.WartoscAktualna = fromDouble(older::EvaluateWithVariables(expression, z));
    } catch (const older::ExpressionError&) {
    }
    return v;
}

void removePages(const QString& base) {
    const QFileInfo fi(base);
    const QDir dir = fi.absoluteDir();
    for (const QString& name : dir.entryList({fi.fileName() + QStringLiteral(".*")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

} // namespace

TMcAktualna TdmRWDzial::printRow(printing::TStronaWydruku& w, const DefinitionRow& row, int month,
                                 std::optional<int> dzial) {
    const bool print = row.druk.toUpper() != u"N";
    const auto put = [&](const QString& text) {
        if (print) w.WriteLine(text);
    };
    TMcAktualna value;
    const QString& dane = row.dane;
    if (isSeparator(dane)) {
        put(QString(kLineWidth, u'-'));
    } else if (dane == u"KZ") {
        double s1 = 0, s2 = 0;
        if (dzial) {
            s1 = ManagementCostShare(*dzial, true);
            s2 = ManagementCostShare(*dzial, false);
        } else {
            s1 = keys_->SectionShare(true);
            s2 = keys_->SectionShare(false);
        }
        value.WartoscMc = shareOf(managementCosts_.WartoscMc, s1);
        value.WartoscAktualna = shareOf(managementCosts_.WartoscAktualna, s2);
        put(line({},
                 QString::number(s1, 'f', 2) + u'/' + QString::number(s2, 'f', 2) +
                     QStringLiteral("% Kosztów zarządu"),
                 value, month));
    } else if (dane.isEmpty()) {
        put(QString(kAccountWidth, u' ') + u' ' + row.opis);
    } else if (core::StartsWithDigit(dane)) {
        if (dzial && !dane.contains(u'$')) return value;
        const QString account = dzial ? InsertDepartmentNumber(dane, *dzial) : dane;
        for (const ResultRow& r : results_) {
            if (r.lp != row.lp || (dzial && r.dzial != *dzial)) continue;
            if (dane.contains(u'?')) {
                // Every account found is a line of its own.
                value.Add(r.value);
                put(line(r.konto, accountName(account), r.value, month));
                continue;
            }
            value = r.value;
            put(line(dane.contains(u'#') ? QString() : r.konto,
                     dane.contains(u'#') ? row.opis : accountName(account), r.value, month));
            break;
        }
    } else {
        value = expressionValue(dane, accumulators_);
        put(line({}, row.opis, value, month));
    }
    return value;
}

void TdmRWDzial::printManualAnalysis(printing::TStronaWydruku& w, int month) {
    keys_->FirstSection();
    w.SkipLines(1);
    for (const DefinitionRow& row : printedRows_) {
        if (row.kd.toUpper() == u"S") keys_->NextSection();
        const TMcAktualna v = printRow(w, row, month, std::nullopt);
        accumulators_.Operacje.signs = row.z;
        accumulators_.Apply(v);
    }
    w.SkipLines(1);
}

void TdmRWDzial::printDepartmentSection(printing::TStronaWydruku& w, int dzial, int month) {
    w.EnsureRoom(2);
    w.WriteLine(QStringLiteral("DZIAŁ ") + QString::number(dzial));
    w.SkipLines(1);
    for (const DefinitionRow& row : printedRows_) {
        if (row.druk.toUpper() == u"R") continue;
        const TMcAktualna v = printRow(w, row, month, dzial);
        accumulators_.Operacje.signs = row.z;
        accumulators_.Apply(v);
    }
    w.SkipLines(1);
}

void TdmRWDzial::printSummaryRows(printing::TStronaWydruku& w, int month) {
    for (const DefinitionRow& row : printedRows_) {
        if (row.druk.toUpper() != u"R") continue;
        if (isSeparator(row.dane))
            w.WriteLine(QString(kLineWidth, u'-'));
        else if (!row.dane.isEmpty() && !core::StartsWithDigit(row.dane))
            w.WriteLine(line({}, row.opis, expressionValue(row.dane, accumulators_), month));
    }
}

void TdmRWDzial::writePrintout(printing::TStronaWydruku& w, const SourceBalances& source, int month) {
    w.WriteLine(printoutHeader());
    w.SkipLines(1);
    w.WriteLine(QStringLiteral("ANLIZA KOSZTÓW I PRZYCHODÓW DLA DZIAŁÓW"));
    const QString rule(kLineWidth, u'=');
    const QString space = QStringLiteral(" ");
    w.Naglowek = {
        rule,
        pad(QStringLiteral(" Konto"), kAccountWidth) + u'|' +
            pad(QStringLiteral(" Opis"), kDescriptionWidth) + u'|' +
            core::PadCentered(QStringLiteral("Wartość MC 1-") + QString::number(month), space, kValueWidth) +
            QStringLiteral(" |") +
            core::PadCentered(QStringLiteral(" Wartość aktualna "), space, kValueWidth) + u'|' +
            core::PadCentered(QStringLiteral("% zmiany"), space, kValueWidth),
        rule};
    w.WriteHeader();
    ComputeManagementCosts(source, month);
    accumulators_ = older::TZmienneMcAktualna();
    if (AKiPAutomatycznie) {
        for (int dzial : departments_)
            printDepartmentSection(w, dzial, month);
        printSummaryRows(w, month);
    } else {
        printManualAnalysis(w, month);
    }
}

bool TdmRWDzial::PrepareCostAnalysis() {
    data::DataSet* ds = definition_.get();
    if (ds->active() && !PostDefinition()) return false;
    if (!ds->active() && !OpenDefinition()) return false;
    const int month = core::ActiveMonthNumber();
    const QString base = PageFileBase();
    // The pages are written under a name of their own and take the base
    // name only when the whole printout is written: a run that fails leaves
    // no page of it.
    const QString temporary = base + u'~';
    removePages(base);
    removePages(temporary);
    bool done = false;
    ds->disableControls();
    try {
        BeginComputation();
        SourceBalances source;
        source.open(SourceFile());
        if (AKiPAutomatycznie)
            CollectDepartmentSums(source, month);
        else
            CollectAccountSums(source, month);
        keys_->ComputeShares();
        const QString folder = QFileInfo(base).absolutePath();
        if (!QDir().mkpath(folder))
            throw AnalysisError(QStringLiteral("Nie można utworzyć folderu ") + folder);
        int pages = 0;
        {
            printing::TStronaWydruku w;
            w.DlStr1 = w.DlStr2 = core::PageLengthLines();
            w.Margines = 0;
            w.DrukujNumeryStron = true;
            w.NazwaPliku = temporary;
            w.BeginPrint();
            writePrintout(w, source, month);
            w.EndPrint();
        }
        while (QFileInfo::exists(printing::TStronaWydruku::PageFileName(temporary, pages + 1)))
            ++pages;
        for (int page = 1; page <= pages; ++page) {
            const QString to = printing::TStronaWydruku::PageFileName(base, page);
            if (!QFile::rename(printing::TStronaWydruku::PageFileName(temporary, page), to))
                throw AnalysisError(QStringLiteral("Błąd zapisu pliku ") + to);
        }
        done = true;
    } catch (const AnalysisError& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    } catch (const printing::TextIoError& e) {
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
    }
    if (!done) {
        removePages(temporary);
        removePages(base);
    }
    EndComputation();
    ds->enableControls();
    return done;
}

} // namespace statements::departments
