// The SPX sales and purchase workbooks: one register row per run of rows
// with one invoice number and one document code.
#include "vat/imports/FuelCardImport.h"
#include "vat/imports/SpxRules.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

#include <QDateTime>
#include <algorithm>

namespace vat::imports {

namespace {

// Column numbers are 0-based, as CellText and CellAmount take them. kSales and kPurchases fill the
// struct by position, so a change in field order has to be made in both.
struct Layout {
    bool sales;
    int number, date, name, nip, code, net, vat, country, post, city, street;
    int related;    // sales only
    int identifier; // the column looked up in KARTOD.ODBIERA
};

const Layout kSales{true, B, C, H, I, J, L, M, P, R, S, T, D, G};
// The -1 is never used as a column, because importSpx reads related only when sales is set. Column
// J serves here both as the document code and as the identifier.
const Layout kPurchases{false, F, C, H, I, J, M, N, O, Q, R, S, -1, J};

// Running totals of one register row. All lines of a run share one code and so one rate, which
// means at most one rate's columns are filled per row.
struct Sums {
    Amount net = 0, vat = 0, w23 = 0, v23 = 0, w08 = 0, v08 = 0, w05 = 0, v05 = 0, wnp = 0, w00 = 0;
    void add(SpxRate rate, Amount n, Amount v) {
        // The totals take each line, even one whose rate is None. A Rate08 line of 100.00 and 8.00
        // adds 1000000 to net and w08, and 80000 to vat and v08.
        net += n;
        vat += v;
        switch (rate) {
        case SpxRate::Rate23:
            w23 += n;
            v23 += v;
            break;
        case SpxRate::Rate08:
            w08 += n;
            v08 += v;
            break;
        case SpxRate::Rate05:
            w05 += n;
            v05 += v;
            break;
        case SpxRate::NotTaxed:
            wnp += n;
            break;
        case SpxRate::Rate00:
            w00 += n;
            break;
        case SpxRate::None:
            break;
        }
    }
};

// The contractor of an SPX row: by the identifier kept in ODBIERA, else by
// NIP, else a new card carrying the identifier.
int spxContractor(fb::Database& db, fb::Transaction& tr, const QString& identifier, const QString& nipKey,
                  const NewContractor& card) {
    // A blank identifier skips this lookup, as a card with a blank ODBIERA could otherwise claim
    // the row. The cut to 30 characters is the one card.receiver gets, so a long identifier is
    // searched in the form given to a new card.
    if (!identifier.trimmed().isEmpty()) {
        const auto byId =
            fb::readRow(db, tr, QStringLiteral("SELECT FIRST 1 KOD FROM KARTOD WHERE ODBIERA=:ID"),
                        {{QStringLiteral("ID"), identifier.left(30)}});
        if (byId && (*byId)[0].toInt() > 0) return static_cast<int>((*byId)[0].toInt());
    }
    const auto byNip = fb::readRow(db, tr, QStringLiteral("SELECT FIRST 1 KOD FROM P_SZUKNIP(:NIP)"),
                                   {{QStringLiteral("NIP"), nipKey.trimmed().left(20)}});
    if (byNip && (*byNip)[0].toInt() > 0) return static_cast<int>((*byNip)[0].toInt());
    return InsertContractor(db, tr, card);
}

// Each pass of the outer loop takes one run, sums its lines and writes one register row in a
// RunSave of its own. A run that is not saved stays out of the totals and the loop goes on, while
// a closed month ends it.
ImportOutcome importSpx(FuelCardImport& self, const Layout& lay, const std::optional<sheets::Workbook>& wb,
                        const ImportProgress& progress,
                        const std::function<bool(const QString&, ImportOutcome&)>& removeEarlier) {
    ImportOutcome out;
    if (!wb) return out;
    core::WaitCursor busy;
    const QString table = lay.sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
    if (!removeEarlier(table, out)) return out;
    const QString& period = self.period();
    const QString mark = self.mark();
    const QDate monthEnd = MonthEnd(period);
    const int last = wb->lastRow();
    // Row 0 is the header, and lastRow is itself a data row, hence the <= in both loops.
    int row = 1;
    while (row <= last) {
        const QString number = CellText(*wb, row, lay.number);
        const QString code = CellText(*wb, row, lay.code);
        const QString related = lay.sales ? CellText(*wb, row, lay.related) : QString();
        const QString identifier = CellText(*wb, row, lay.identifier);
        QDate date;
        try {
            date = CellDate(*wb, row, lay.date);
        } catch (const UnreadableCell& e) {
            core::interaction().message(e.text());
            date = QDate::currentDate();
        }
        Sums sums;
        // Starts at the first row, so that the contractor cells and ZRODLO have a row to refer to
        // even when no amount of the run can be read.
        int lastLine = row;
        // The first row matches by itself, having given number and code, so each pass consumes at
        // least one row. Only neighbouring rows join: codes F1, F1, F2 under one number make two
        // runs.
        while (row <= last && CellText(*wb, row, lay.number) == number &&
               CellText(*wb, row, lay.code) == code) {
            // row moves on before the cells are converted. Otherwise the outer loop would meet a
            // row with an unreadable amount again and again.
            const int r = row++;
            if (progress.row) progress.row(r, last);
            try {
                // Both amounts are read before anything is added, so an unreadable VAT cell does
                // not leave its net in the sums.
                Amount n = CellAmount(*wb, r, lay.net);
                Amount v = CellAmount(*wb, r, lay.vat);
                if (lay.sales) {
                    // Sales amounts change sign on the way in: a cell of -12.5 is read as -125000
                    // and booked as 125000. Purchases keep the sign of the sheet.
                    n = -n;
                    v = -v;
                }
                lastLine = r;
                sums.add(lay.sales ? SpxSalesRate(code) : SpxPurchaseRate(code), n, v);
                // A code is noted with the 0-based row where it was met, as in "F1 4". A blank
                // code is never noted, because an empty text is contained in any text.
                if (!out.codes.join(u'\n').contains(code.trimmed()))
                    out.codes << code.trimmed() + QLatin1Char(' ') + QString::number(r);
            } catch (const UnreadableCell& e) {
                core::interaction().message(e.text());
                break;
            }
        }
        // The contractor's data come from the last row whose amounts could be read, whereas
        // number, code, identifier and date come from the first row of the run.
        const QString nip = CellText(*wb, lastLine, lay.nip).trimmed();
        // The texts are cut once here, because the new card and the register row both take name,
        // city, street, post code and country from this struct.
        const NewContractor card{nip,
                                 CellText(*wb, lastLine, lay.name).left(50),
                                 CellText(*wb, lastLine, lay.city).left(30),
                                 CellText(*wb, lastLine, lay.street).left(40),
                                 CellText(*wb, lastLine, lay.post).left(10),
                                 CellText(*wb, lastLine, lay.country).trimmed().left(4),
                                 identifier.left(30)};
        const SpxSalesKind kind = SpxSalesKindOf(code, nip);
        const int reg = lay.sales ? kind.reg : SpxPurchaseRegister(code);

        bool closed = false;
        const bool saved = core::dmZapis().RunSave([&](core::Save& save) {
            try {
                // The month is checked before anything is written. RunSave answers only whether it
                // saved, so the flag carries the reason out, and the rethrow makes the save itself
                // fail.
                save.refuseClosed(period);
            } catch (const core::ClosedMonthError&) {
                closed = true;
                throw;
            }
            fb::Database& db = save.database();
            fb::Transaction& tr = save.transaction();
            // The contractor has to be settled first, because KOD is part of the key searched
            // below.
            const int kod = spxContractor(db, tr, identifier, lay.sales ? nip : code, card);
            // An invoice already in the register for this period is replaced, not doubled. The
            // number is cut to 33 characters here and in the insert alike; with different cuts a
            // long number would not be found again.
            fb::Params find{{QStringLiteral("ROKMC"), period},
                            {QStringLiteral("NUMFAK"), number.left(33)},
                            {QStringLiteral("DATA"), date},
                            {QStringLiteral("KOD"), kod}};
            QString sql =
                QStringLiteral("SELECT NR_PACZKI FROM ") + table +
                QStringLiteral(" WHERE ROKMC=:ROKMC AND NUMFAK=:NUMFAK AND DATA_FAKTURY=:DATA AND KOD=:KOD");
            if (lay.sales) {
                // A sales invoice has one row per code. Without TRESC in the key, saving its F2
                // run would delete the row just made for F1.
                sql += QStringLiteral(" AND TRESC=:TRESC");
                find << std::make_pair(QStringLiteral("TRESC"), fb::Value(code.left(100)));
            }
            for (const fb::Value& p : fb::readColumn(db, tr, sql, find))
                fb::execute(db, tr,
                            QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE NR_PACZKI=:P"),
                            {{QStringLiteral("P"), p}});
            const qint64 package = save.newKey();
            const int position = save.nextPosition(reg, core::RegisterFilePositions(table, period, reg));
            // ZRODLO has to stay the last entry, because the purchase branch overwrites it through
            // p.last(). It holds the row as a spreadsheet numbers it: lastLine 4 gives 5.
            fb::Params p{{QStringLiteral("NR_PACZKI"), package},
                         {QStringLiteral("LP_REJ"), position},
                         {QStringLiteral("KOD"), kod},
                         {QStringLiteral("REJ"), reg},
                         {QStringLiteral("NUMFAK"), number.left(33)},
                         {QStringLiteral("DATA"), date},
                         {QStringLiteral("DATA_POP"), monthEnd},
                         {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
                         {QStringLiteral("NETTO"), AmountValue(sums.net)},
                         {QStringLiteral("PODATEK"), AmountValue(sums.vat)},
                         {QStringLiteral("WARTOSC"), AmountValue(sums.net + sums.vat)},
                         {QStringLiteral("WAR_23"), AmountValue(sums.w23)},
                         {QStringLiteral("VAT_23"), AmountValue(sums.v23)},
                         {QStringLiteral("WAR_08"), AmountValue(sums.w08)},
                         {QStringLiteral("VAT_08"), AmountValue(sums.v08)},
                         {QStringLiteral("WAR_05"), AmountValue(sums.w05)},
                         {QStringLiteral("VAT_05"), AmountValue(sums.v05)},
                         {QStringLiteral("WAR_NP"), AmountValue(sums.wnp)},
                         {QStringLiteral("NIP"), nip.left(20)},
                         {QStringLiteral("NAZWA"), card.name},
                         {QStringLiteral("MIEJSCE"), card.city},
                         {QStringLiteral("ULICA"), card.street},
                         {QStringLiteral("K_POCZTY"), card.postCode},
                         {QStringLiteral("KOD_KRAJU"), card.country},
                         {QStringLiteral("ROKMC"), period},
                         {QStringLiteral("TRESC"), code.left(100)},
                         {QStringLiteral("TEKST"), code},
                         {QStringLiteral("SR_TRANS"), mark},
                         {QStringLiteral("ZRODLO"), lastLine + 1}};
            if (lay.sales) {
                // NUMPOFAK stays empty when the related number is the invoice's own. WAR_00 is
                // bound for sales alone, since SpxPurchaseRate never answers Rate00 and the
                // purchase insert writes a constant 0.
                p << std::make_pair(QStringLiteral("FV"), fb::Value(kind.fv))
                  << std::make_pair(QStringLiteral("STATUS_UE"), fb::Value(kind.statusUe))
                  << std::make_pair(QStringLiteral("NUMPOFAK"),
                                    fb::Value(related != number ? related.left(33) : QString()))
                  << std::make_pair(QStringLiteral("WAR_00"), AmountValue(sums.w00));
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO REJSPRZ(NR_PACZKI,LP_REJ,KOD,REJ,FV,STATUS_UE,RF,ROBR,NUMFAK,NUMPOFAK,"
                        "DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,DATA_POP,DATA_WPISU,NETTO,PODATEK,WARTOSC,WAR_23,"
                        "VAT_23,WAR_08,VAT_08,WAR_05,VAT_05,WAR_NP,WAR_00,WAR_ZW,NIP,NAZWA,MIEJSCE,ULICA,"
                        "K_POCZTY,KOD_KRAJU,ROKMC,TRESC,TEKST,SR_TRANS,GTU,ZRODLO) VALUES(:NR_PACZKI,:LP_REJ,"
                        ":KOD,:REJ,:FV,:STATUS_UE,2,2,:NUMFAK,:NUMPOFAK,:DATA,:DATA,:DATA,:DATA_POP,"
                        ":DATA_WPISU,:NETTO,:PODATEK,:WARTOSC,:WAR_23,:VAT_23,:WAR_08,:VAT_08,:WAR_05,:VAT_"
                        "05,"
                        ":WAR_NP,:WAR_00,0,:NIP,:NAZWA,:MIEJSCE,:ULICA,:K_POCZTY,:KOD_KRAJU,:ROKMC,:TRESC,"
                        ":TEKST,:SR_TRANS,'',:ZRODLO)"),
                    p);
            } else {
                // The whole VAT is deducted directly; the sheet row goes to WYBOR (a small integer).
                p.last().second = std::min(lastLine + 1, 32767);
                // :NETTO and :PODATEK fill two columns each, the second ones being WAR_POTR_BEZPO
                // and VAT_POTR_BEZPO. :ZRODLO carries the capped sheet row: 40000 is stored as
                // 32767.
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO REJZAK(NR_PACZKI,LP_REJ,KOD,REJ,FV,RF,ROBR,NUMFAK,DATA_FAKTURY,"
                        "DATA_WPLYWU,DATA_DWP,DATA_POP,DATA_WPISU,NETTO,PODATEK,WARTOSC,WAR_23,VAT_23,WAR_08,"
                        "VAT_08,WAR_05,VAT_05,WAR_NP,WAR_00,WAR_ZW,WAR_POTR_BEZPO,VAT_POTR_BEZPO,NIP,NAZWA,"
                        "MIEJSCE,ULICA,K_POCZTY,KOD_KRAJU,ROKMC,TRESC,TEKST,SR_TRANS,WYBOR) "
                        "VALUES(:NR_PACZKI,"
                        ":LP_REJ,:KOD,:REJ,1,2,1,:NUMFAK,:DATA,:DATA,:DATA,:DATA_POP,:DATA_WPISU,:NETTO,"
                        ":PODATEK,:WARTOSC,:WAR_23,:VAT_23,:WAR_08,:VAT_08,:WAR_05,:VAT_05,:WAR_NP,0,0,:"
                        "NETTO,"
                        ":PODATEK,:NIP,:NAZWA,:MIEJSCE,:ULICA,:K_POCZTY,:KOD_KRAJU,:ROKMC,:TRESC,:TEKST,"
                        ":SR_TRANS,:ZRODLO)"),
                    p);
            }
        });
        // The period is the same for the whole file, so the runs still to come would be refused as
        // well. The return comes before done is set.
        if (closed) return out;
        if (saved) {
            ++out.invoices;
            out.net += sums.net;
            out.vat += sums.vat;
        }
        if (progress.totals) progress.totals(out.net, out.vat);
        core::interaction().processEvents();
    }
    // Reached once the sheet has been gone through to its end, even if some runs were not saved;
    // out.invoices counts those that were.
    out.done = true;
    return out;
}

} // namespace

// An empty path gives a default outcome before any workbook is read. importSpx is a free function,
// so it gets removeEarlier as a callback.
ImportOutcome FuelCardImport::ImportSpxSales(const ImportProgress& progress) {
    if (path_.isEmpty()) return {};
    return importSpx(*this, kSales, readWorkbook(), progress,
                     [this](const QString& t, ImportOutcome& o) { return removeEarlier(t, o); });
}

ImportOutcome FuelCardImport::ImportSpxPurchases(const ImportProgress& progress) {
    if (path_.isEmpty()) return {};
    return importSpx(*this, kPurchases, readWorkbook(), progress,
                     [this](const QString& t, ImportOutcome& o) { return removeEarlier(t, o); });
}

} // namespace vat::imports
