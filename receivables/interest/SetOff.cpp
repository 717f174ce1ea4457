/*
 * Prepares the set-off of a contractor's prepayment or correction against that contractor's
 * unsettled documents, up to a proposal that can be edited. A list of sources is opened, SourceOf
 * takes its current row, and ProposeAllocation reads the open documents of ZAPLATY, spreads the
 * available amount over them in order, stores the result in TEMP_KOMPENPP and loads it into work_.
 * AllocatedSum and ZeroAllocation then work on that copy. Mode, Side and FromDate are read when a
 * statement is opened, so they must be set beforehand, and a change shows after the next opening.
 * ZAPLATY is only read here.
 */
#include "receivables/interest/SetOff.h"

#include "base/interaction/Interaction.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace receivables {

namespace {

// The INSERT and the SELECT in ProposeAllocation spell this name out, so a change here must be
// made there too.
const QString kWorkTable = QStringLiteral("TEMP_KOMPENPP");

schema::TDefinicjaTabeli workTableDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("KOD"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("DATA_FAKTURY"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("NUMFAK"), schema::ftString, core::ParamStore().InvoiceNumberLength(), 0);
    for (const char* n : {"WARTOSC", "ZAPLATA", "SALDO", "ILE_ZAPLACIC"})
        t.AddField(QString::fromLatin1(n), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("NR_PACZKI"), schema::ftInteger, 0, 0);
    // The order of the proposal: the rows are read back in it.
    t.AddField(QStringLiteral("POZ"), schema::ftInteger, 0, 0);
    return t;
}

// The unsettled items of a contractor and side, grouped per document:
// invoices (kind 0) first, each kind by date.
QStringList itemsSql(int mode, int invoiceCount) {
    QStringList sql{QStringLiteral("SELECT kod,data_faktury,numfak,NR_paczki,robr,FANO,Sum(zaplata) As "
                                   "Zaplata ,Sum(wartosc) As Wartosc "),
                    QStringLiteral("FROM ZAPLATY")};
    if (mode == kSetOffCorrections) {
        sql << QStringLiteral("WHERE numfak=:numpofak AND KOD=:mKod and ROBR=:mRobr AND fano=0 ");
    } else if (invoiceCount < 0) {
        sql << QStringLiteral("WHERE KOD=:mKod and ROBR=:mRobr and fano<>5 ");
    } else {
        // The numbers are bound as NF0, NF1 and so on, in step with the loop in ProposeAllocation.
        // A count of 0 would leave empty brackets; the caller returns before that.
        QStringList terms;
        for (int i = 0; i < invoiceCount; ++i)
            terms << QStringLiteral("NUMFAK=:NF%1").arg(i);
        sql << QStringLiteral("WHERE KOD=:mKod and ROBR=:mRobr and fano<>5 and (") +
                   terms.join(QStringLiteral(" OR ")) + u')';
    }
    // A document whose value and payments differ by 0.001 or less counts as settled. Overpaid ones
    // stay in with a negative balance, which ProposeAllocation handles according to the mode.
    sql << QStringLiteral("GROUP BY kod,data_faktury,numfak,Nr_paczki,robr,FANO")
        << QStringLiteral("Having ( not (sum(wartosc)-sum(zaplata) BETWEEN -0.001 and 0.001) )")
        << QStringLiteral("ORDER BY FANO,DATA_FAKTURY");
    return sql;
}

struct Item {
    QDate date;
    QString numfak;
    int nrPaczki = 0;
    core::Money value, paid;
};

} // namespace

TdmSetOff::TdmSetOff(fb::Database& db, core::TdmZapis& zapis, schema::TdmBazaFBTemp& temp)
    : db_(db), zapis_(zapis), temp_(temp), list_(db), corrected_(db), unsettled_(db), prepayments_(db),
      work_(std::make_unique<data::DataSet>()) {
    // Starts on 1 January of the previous year: on any day of 2024 this gives 1 January 2023.
    FromDate = QDate(QDate::currentDate().year() - 1, 1, 1);
}

TdmSetOff::~TdmSetOff() {
    work_->close();
}

// A kod of 0 lists all contractors. FromDate limits the list of prepayments; the statement for
// corrections has no date condition.
void TdmSetOff::openList(data::OwnedList& list, int kod) {
    QStringList sql{QStringLiteral("SELECT * ")};
    if (Mode == kSetOffCorrections) {
        sql << QStringLiteral("FROM P_KOMPENKOR1(:PROBR)");
    } else {
        sql << (core::UsesKind6Prepayments() ? QStringLiteral("FROM P_SALDOPP(56,:PROBR)")
                                             : QStringLiteral("FROM P_SALDOPP(5,:PROBR)"));
        sql << (kod > 0 ? QStringLiteral("WHERE KOD=:KOD and DATA_FAKTURY>=:OdDnia AND ILE_ZOSTALO>0")
                        : QStringLiteral("WHERE DATA_FAKTURY>=:OdDnia AND ILE_ZOSTALO>0"));
    }
    sql << QStringLiteral("ORDER BY KOD,DATA_FAKTURY,NUMFAK");
    data::OwnedList::Params params{{QStringLiteral("PROBR"), Side}};
    if (Mode != kSetOffCorrections) params.append({QStringLiteral("OdDnia"), FromDate});
    if (kod > 0) params.append({QStringLiteral("KOD"), kod});
    // Each open starts a fresh transaction, so the list shows what the last
    // set-off wrote.
    list.openOrThrow(sql.join(u'\n'), params);
}

void TdmSetOff::LoadItems() {
    // The corrected invoice was opened for a row of the old list, so it is closed before the list
    // is read again.
    corrected_.close();
    openList(list_, 0);
}

SetOffSource TdmSetOff::SourceOf(const data::DataSet& list) {
    SetOffSource s;
    if (list.recNo() < 0) return s;
    // A column the list lacks gives an empty text, since the two modes read from different
    // procedures. KOD, the date and the amount are fetched by name without that check.
    const auto text = [&](const char* name) {
        const int i = list.fieldIndex(QString::fromLatin1(name));
        return i < 0 ? QString() : list.value(i).toString().trimmed();
    };
    s.kod = static_cast<int>(list.value(QStringLiteral("KOD")).toInt());
    s.nazwa = text("NAZWA");
    s.numfak = text("NUMFAK");
    s.dataFaktury = list.value(QStringLiteral("DATA_FAKTURY")).toDate();
    s.numpofak = text("NUMPOFAK");
    s.nrPaczki = static_cast<int>(list.value(QStringLiteral("NR_PACZKI")).toInt());
    s.ileZostalo = list.value(QStringLiteral("ILE_ZOSTALO")).toMoney();
    return s;
}

bool TdmSetOff::LoadCorrectedInvoice(const SetOffSource& source) {
    corrected_.openOrThrow(
        QStringLiteral("SELECT Kod,NUMFAK,DATA_FAKTURY,WARTOSC,ZAPLATA \nFROM ZAPLATY\n"
                       "WHERE KOd=:Kod and NUMFAK=:NUMPOFAK "),
        {{QStringLiteral("Kod"), source.kod}, {QStringLiteral("NUMPOFAK"), source.numpofak}});
    return !corrected_.dataSet().isEmpty();
}

core::Money TdmSetOff::Available(const SetOffSource& source) const {
    // A correction's remainder is turned round, so that -120 becomes 120 and the allocation can
    // count down from a positive amount.
    return Mode == kSetOffCorrections ? -source.ileZostalo : source.ileZostalo;
}

// Returns true when at least one row was proposed. work_ is closed first, so after an early false
// AllocatedSum gives zero and not the sum of the previous source.
bool TdmSetOff::ProposeAllocation(const SetOffSource& source, bool withMessages,
                                  const std::optional<QStringList>& invoices) {
    work_->close();
    if (invoices && invoices->isEmpty()) return false; // nothing chosen: nothing to limit to
    QList<Item> items;
    {
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        fb::Query q(db_, tr);
        q.setSql(itemsSql(Mode, invoices ? static_cast<int>(invoices->size()) : -1).join(u'\n'));
        q.setParam(QStringLiteral("mKod"), source.kod);
        q.setParam(QStringLiteral("mRobr"), Side);
        if (Mode == kSetOffCorrections) q.setParam(QStringLiteral("numpofak"), source.numpofak);
        if (invoices)
            for (int i = 0; i < invoices->size(); ++i)
                q.setParam(QStringLiteral("NF%1").arg(i), invoices->at(i));
        for (q.open(); !q.eof(); q.next())
            items << Item{q.field(QStringLiteral("DATA_FAKTURY")).toDate(),
                          q.field(QStringLiteral("NUMFAK")).toString().trimmed(),
                          static_cast<int>(q.field(QStringLiteral("NR_PACZKI")).toInt()),
                          q.field(QStringLiteral("WARTOSC")).toMoney(),
                          q.field(QStringLiteral("ZAPLATA")).toMoney()};
        q.close();
    }
    if (items.isEmpty()) {
        if (withMessages)
            core::interaction().message(QStringLiteral("Kontrahent nie ma nieuregulowanych faktur !"));
        return false;
    }

    temp_.PrepareTempTable(kWorkTable, workTableDefinition());
    fb::Database& tdb = temp_.IBDatabaseTemp();
    // With 500 available for a prepayment and balances of -100, 400, 300 and 50 in this order,
    // -100 leaves 600, 400 leaves 200, 300 gets the last 200, and 50 gets 0 but is still listed.
    core::Money left = Available(source);
    int appended = 0;
    fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
        fb::Query ins(tdb, tr);
        ins.setSql(
            QStringLiteral("INSERT INTO TEMP_KOMPENPP (KOD, DATA_FAKTURY, NUMFAK, WARTOSC, ZAPLATA, SALDO, "
                           "ILE_ZAPLACIC, NR_PACZKI, POZ) VALUES (:KOD, :DATA_FAKTURY, :NUMFAK, :WARTOSC, "
                           ":ZAPLATA, :SALDO, :ILE_ZAPLACIC, :NR_PACZKI, :POZ)"));
        for (const Item& it : items) {
            const core::Money balance = it.value - it.paid;
            // A correction is set off only against balances above zero. So appended can stay 0
            // although items were found, which is why a second message follows at the end.
            if (Mode == kSetOffCorrections && balance <= core::Money()) continue;
            core::Money amount;
            // Tested first, because a negative balance is also below a remainder of zero: it would
            // be taken and free an amount for later items after the source was used up.
            if (left.isZero()) {
                amount = core::Money();
            } else if (balance <= left) {
                // A negative balance is taken in full and leaves more for the next items.
                amount = balance;
                left -= balance;
            } else {
                amount = left;
                left = core::Money();
            }
            ins.setParam(QStringLiteral("KOD"), source.kod);
            ins.setParam(QStringLiteral("DATA_FAKTURY"), it.date);
            ins.setParam(QStringLiteral("NUMFAK"), it.numfak);
            ins.setParam(QStringLiteral("WARTOSC"), it.value);
            ins.setParam(QStringLiteral("ZAPLATA"), it.paid);
            ins.setParam(QStringLiteral("SALDO"), balance);
            ins.setParam(QStringLiteral("ILE_ZAPLACIC"), amount);
            ins.setParam(QStringLiteral("NR_PACZKI"), it.nrPaczki);
            ins.setParam(QStringLiteral("POZ"), ++appended);
            ins.execute();
        }
    });

    // The rows are edited in a copy of their own; the work table stays as proposed.
    fb::Transaction tr(tdb, fb::ReadOnlyOptions());
    data::DataSet rows;
    rows.setDatabase(&tdb, &tr);
    rows.setSql(
        QStringLiteral("SELECT KOD, DATA_FAKTURY, NUMFAK, WARTOSC, ZAPLATA, SALDO, ILE_ZAPLACIC, NR_PACZKI "
                       "FROM TEMP_KOMPENPP ORDER BY POZ"));
    rows.open();
    // Copied so that the proposal outlives the local data set and its read transaction, which both
    // end here.
    work_->loadFrom(rows);
    rows.close();
    tr.commit();
    work_->first();

    if (appended == 0 && withMessages)
        core::interaction().message(QStringLiteral("Kontrahent nie ma faktur do skompensowania !"));
    return appended > 0;
}

core::Money TdmSetOff::AllocatedSum() {
    core::Money sum;
    if (!work_->active()) return sum;
    const int at = work_->recNo();
    for (int r = 0; r < work_->recordCount(); ++r)
        sum += work_->valueAt(r, work_->fieldIndex(QStringLiteral("ILE_ZAPLACIC"))).toMoney();
    if (at >= 0) work_->moveTo(at);
    return sum;
}

void TdmSetOff::ZeroAllocation() {
    if (!work_->active()) return;
    const int at = work_->recNo();
    // Controls are off during the walk, and the former row is current again before they are
    // switched back on. Only this copy is zeroed; TEMP_KOMPENPP keeps the amounts as proposed.
    work_->disableControls();
    for (work_->first(); !work_->eof(); work_->next()) {
        work_->edit();
        work_->setValue(QStringLiteral("ILE_ZAPLACIC"), core::Money());
        work_->post();
    }
    if (at >= 0) work_->moveTo(at);
    work_->enableControls();
}

data::DataSet& TdmSetOff::SetUpUnsettledItems(int kod) {
    // The same selection as itemsSql makes without chosen invoices, so a change to the settled
    // limit or the FANO condition belongs in both. The returned data set is owned by unsettled_
    // and read anew by the next call.
    unsettled_.openOrThrow(
        QStringList{QStringLiteral("SELECT NR_PACZKI,kod,data_faktury,numfak,robr,FANO,Sum(zaplata) As "
                                   "Zaplata ,Sum(wartosc) As Wartosc "),
                    QStringLiteral("FROM ZAPLATY"),
                    QStringLiteral("WHERE KOD=:Kod and ROBR=:Robr and fano<>5 "),
                    QStringLiteral("GROUP BY kod,data_faktury,numfak,Nr_paczki,robr,FANO"),
                    QStringLiteral("Having ( not (sum(wartosc)-sum(zaplata) BETWEEN -0.001 and 0.001) )"),
                    QStringLiteral("ORDER BY FANO,DATA_FAKTURY")}
            .join(u'\n'),
        {{QStringLiteral("Kod"), kod}, {QStringLiteral("Robr"), Side}});
    return unsettled_.dataSet();
}

data::DataSet& TdmSetOff::SetUpContractorPrepayments(int kod) {
    // Uses its own list, so the current row of the main list opened by LoadItems is not disturbed.
    openList(prepayments_, kod);
    return prepayments_.dataSet();
}

} // namespace receivables
