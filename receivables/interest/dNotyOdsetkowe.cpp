// The interest module: rates, the notes list, the note counter, and the issue
// and cancellation of notes.
#include "receivables/interest/dNotyOdsetkowe.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/globals/ModuleInstance.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/SavedEdits.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

namespace receivables {

namespace {

// The instance is made elsewhere and entered through setDmNotyOdsetkowe; the destructor takes it
// out again.
core::ModuleInstance<TdmNotyOdsetkowe> g_instance("dmNotyOdsetkowe not created");

// As the parameter store writes it (upper-case), so that the counter the
// parameters window stores is the one the issue draws.
QString section() {
    return QString::fromLatin1(kNotesSection).toUpper();
}

QString counterName() {
    return QString::fromLatin1(kNoteCounterName);
}

const fb::Params& counterKey() {
    // Built once on first use. The three names must match the placeholders of kCounterWhere, as
    // the counter's queries bind this list to that condition.
    static const fb::Params key = {{QStringLiteral("LOK"), QStringLiteral("GLOBAL")},
                                   {QStringLiteral("SEK"), section()},
                                   {QStringLiteral("NAZ"), counterName()}};
    return key;
}

// The leading space lets the condition be joined straight onto a statement that ends in a table
// name or an expression.
const QString kCounterWhere = QStringLiteral(" WHERE LOKALIZACJA=:LOK AND SEKCJA=:SEK AND NAZWA=:NAZ");

// Runs a select for its locks only. Firebird locks the rows of a WITH LOCK select as they are
// fetched, so the empty loop has to run to the end; opening the query alone is not enough.
void runSelect(fb::Database& db, fb::Transaction& tr, const QString& sql, const fb::Params& params) {
    fb::Query q(db, tr);
    q.setSql(sql);
    fb::bind(q, params);
    for (q.open(); !q.eof(); q.next()) {
    }
    q.close();
}

// A positive amount of four places rounded to the grosz.
core::Money roundAmount(const core::Decimal& d) {
    return core::Money::fromDecimal(d);
}

} // namespace

QDate InterestDateOrZero() {
    // Callers bind the result in conditions on DATA, so an unset date becomes the zero date and
    // not an invalid one.
    const QDate d = core::g().InterestCalculationDate;
    return d.isValid() ? d : core::ZeroDate();
}

InterestSide CurrentInterestSide() {
    // Only the register kind Z means purchases; any other value, an empty one included, counts as
    // sales.
    return core::g().RegisterKind == u"Z" ? InterestSide::Purchases : InterestSide::Sales;
}

QString InterestTable(InterestSide side) {
    return side == InterestSide::Purchases ? QStringLiteral("ODSETKI_ZAK") : QStringLiteral("ODSETKI");
}

int InterestSideRobr(InterestSide side) {
    // The same ROBR coding as in the set-off: 1 for purchases, 2 for sales.
    return side == InterestSide::Purchases ? 1 : 2;
}

QString InterestNoteNumber(qint64 counter, const QDate& calculationDate) {
    // The widths are minimums, padded with zeros: counter 7 in 2024 gives N_0007/24, while 12345
    // is written in full as N_12345/24.
    return QStringLiteral("N_%1/%2")
        .arg(counter, 4, 10, QLatin1Char('0'))
        .arg(calculationDate.year() % 100, 2, 10, QLatin1Char('0'));
}

// Leaves the counter's row locked until the caller's transaction ends, creating the row if need
// be. Others who want the counter wait here, so the lock should be taken in a transaction that
// ends soon.
void LockNoteCounter(fb::Database& db, fb::Transaction& tr) {
    const QString lockSql =
        QStringLiteral("SELECT PINTEGER FROM PARAMETRY") + kCounterWhere + QStringLiteral(" WITH LOCK");
    if (fb::exists(db, tr, QStringLiteral("SELECT 1 FROM PARAMETRY") + kCounterWhere, counterKey())) {
        runSelect(db, tr, lockSql, counterKey());
        return;
    }
    // A row that does not exist can't be locked, so users about to create the counter queue on a
    // row of WERSJA instead; otherwise two of them could both insert it.
    runSelect(db, tr, QStringLiteral("SELECT LP FROM WERSJA WHERE LP=1 WITH LOCK"), {});
    // Made meanwhile by the user we waited for: lock it like any other.
    if (!fb::exists(db, tr, QStringLiteral("SELECT 1 FROM PARAMETRY") + kCounterWhere, counterKey())) {
        // A copy of the shared key, extended by the date the insert needs. The counter starts at
        // 0, so the first number drawn is 1.
        fb::Params values = counterKey();
        values.append({QStringLiteral("PDATA"), core::ZeroDate()});
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO PARAMETRY(LOKALIZACJA,SEKCJA,NAZWA,PSTRING,PINTEGER,PFLOAT,PDATA) "
                           "VALUES(:LOK,:SEK,:NAZ,'',0,0,:PDATA)"),
            values);
    }
    runSelect(db, tr, lockSql, counterKey());
}

// Raises the counter and answers the new value, 42 after 41; a NULL counts as 0 and gives 1. It
// all happens in the caller's transaction, so a rollback also takes the number back and leaves no
// gap.
qint64 DrawNoteCounter(fb::Database& db, fb::Transaction& tr) {
    LockNoteCounter(db, tr);
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("UPDATE PARAMETRY SET PINTEGER=COALESCE(PINTEGER,0)+1") + kCounterWhere +
             QStringLiteral(" RETURNING PINTEGER"));
    fb::bind(q, counterKey());
    q.execute();
    // RETURNING hands the new value back as the statement's only field; it is read before the
    // query is unprepared.
    const qint64 n = q.field(0).toInt();
    q.unprepare();
    return n;
}

TdmNotyOdsetkowe::TdmNotyOdsetkowe(core::TdmBazaFB& dm)
    : dm_(dm), stopy_(dm.IBDatabaseZORV()), noty_(dm.IBDatabaseZORV()), sumy_(dm.IBDatabaseZORV()),
      notyCds_(std::make_unique<data::DataSet>()) {}

TdmNotyOdsetkowe::~TdmNotyOdsetkowe() {
    g_instance.release(this);
}

void TdmNotyOdsetkowe::OpenRates() {
    stopy_.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        ds.setSql(QStringLiteral("select * from STOPY ORDER BY DATA"));
        ds.setInsertSql(QStringLiteral("INSERT INTO STOPY(DATA,PROCENT) VALUES (:DATA,:PROCENT)"));
        // DATA identifies a rate and can itself be edited, so the row is looked up by the date it
        // had before the edit.
        ds.setModifySql(QStringLiteral("UPDATE STOPY SET DATA=:DATA,PROCENT=:PROCENT WHERE DATA=:OLD_DATA"));
        ds.setDeleteSql(QStringLiteral("DELETE FROM STOPY WHERE DATA=:DATA"));
        ds.open();
    });
    stopy_.dataSet().setRowWriter(core::SavedEdits(dm_.IBDatabaseZORV()));
    // The list is sorted by DATA, so the cursor now stands on the earliest rate; HasRates relies
    // on this.
    stopy_.dataSet().first();
}

void TdmNotyOdsetkowe::CommitRates() {
    data::DataSet& ds = stopy_.dataSet();
    // A row still being edited is posted first, as closing the list would otherwise drop what was
    // typed.
    if (ds.state() != data::DataSet::State::Browse && ds.active()) ds.post();
    stopy_.close();
}

// Reopens the rates and leaves them open. Only the earliest rate is looked at: a first PROCENT of
// 0 answers false even when later ones are positive.
bool TdmNotyOdsetkowe::HasRates() {
    OpenRates();
    data::DataSet& rates = stopy_.dataSet();
    if (rates.isEmpty()) return false;
    return rates.value(QStringLiteral("PROCENT")).toDecimal() > core::Decimal(0, 0);
}

// Three outcomes: no parameter row gives the day 1000 days before today, a row with a readable
// date gives that date, and a row without one gives nullopt. The date column is tried before the
// text.
std::optional<QDate> TdmNotyOdsetkowe::InvoiceStartDate() {
    const QDate fallback = QDate::currentDate().addDays(-1000);
    const auto row =
        fb::readRow(dm_.IBDatabaseZORV(),
                    QStringLiteral("SELECT PDATA, PSTRING FROM PARAMETRY WHERE LOKALIZACJA='GLOBAL' AND "
                                   "UPPER(SEKCJA)=:SEK AND UPPER(NAZWA)='DATAPOCZATKOWAFAKTUR'"),
                    {{QStringLiteral("SEK"), section()}});
    if (!row) return fallback;
    const QDate stored = (*row)[0].toDate();
    // The zero date marks an unset column here, so it does not count as a start date.
    if (stored.isValid() && stored != core::ZeroDate()) return stored;
    // A value kept as text (or nothing at all) must read as a date.
    const QDate typed = core::ParseDmyText((*row)[1].toString().trimmed());
    if (typed.isValid() && typed != core::ZeroDate()) return typed;
    // The default is not used here, so that a parameter present but unreadable is reported by
    // CheckInvoiceStartDate and not silently replaced.
    return std::nullopt;
}

bool TdmNotyOdsetkowe::CheckInvoiceStartDate() {
    // A missing parameter passes too, since InvoiceStartDate then answers its default.
    if (InvoiceStartDate()) return true;
    core::interaction().message(
        QStringLiteral("Data początkowa faktur podana w parametrach not odsetkowych jest niepoprawna"),
        QStringLiteral("Błąd"), core::MsgIcon::Error);
    return false;
}

int TdmNotyOdsetkowe::NotePaymentDays() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("TerminZaplaty"), section(), 10, core::KindInteger, v);
    // IssueNote adds these days to the note's date to get TERM_ZAPL: a note of 20 March with 10
    // days falls due on 30 March.
    return v.toInt();
}

// Lists the interest rows of the current calculation date and side. A key above zero puts the
// cursor back on that row, and the filter is then left out so that it can't hide the row.
void TdmNotyOdsetkowe::OpenNotes(int key, const data::FieldFilter& filter) {
    const InterestSide side = CurrentInterestSide();
    QStringList sql{
        QStringLiteral("select Data,Kod,Nazwa,Grupa,Numfak,Data_Faktury,Wartosc,Termin,Zaplata,Data_Zapl,"
                       "Odsetki,Dni_zwloki,Nr_noty,KLucz"),
        side == InterestSide::Purchases ? QStringLiteral(" from odsetki_zak ")
                                        : QStringLiteral(" from odsetki "),
        QStringLiteral(" where DATA=:xData")};
    data::OwnedList::Params params{{QStringLiteral("xData"), InterestDateOrZero()}};
    const bool filtered = key == 0 && !filter.condition.trimmed().isEmpty();
    if (filtered) {
        // The condition goes into the SQL as text and its values travel as parameters, so the two
        // have to be added together.
        sql << QStringLiteral(" and ") + filter.condition;
        params += filter.params;
    }
    sql << QStringLiteral("Order by kod,Data_Faktury,NUMFAK,Data_zapl");
    // Joining with line breaks keeps the pieces apart; the Order by piece has no leading space of
    // its own.
    noty_.openOrThrow(sql.join(u'\n'), params);
    data::DataSet& ds = noty_.dataSet();
    core::FormatFields(ds);
    // Hidden but still loaded: locate below and CancelNote both need the key.
    if (data::Field* f = ds.findField(QStringLiteral("KLUCZ"))) f->visible = false;
    if (key > 0) ds.locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
}

bool TdmNotyOdsetkowe::ConfirmDelete(data::DataSet& ds) {
    // With no record there is nothing to ask about, and the answer is true; a caller must not take
    // it to mean that a record exists.
    if (ds.isEmpty()) return true;
    return core::interaction().question(QStringLiteral("Skasowac ten rekord: "), QString(),
                                        {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                        core::Answer::No) == core::Answer::Yes;
}

// Copies one contractor's interest rows for the calculation date into memory, marks those not yet
// on a note and answers how many it marked. Marks are changed in this copy only, and IssueNote
// works from it.
int TdmNotyOdsetkowe::LoadNoteCopy(int contractor) {
    const InterestSide side = CurrentInterestSide();
    {
        // The list lives in this inner block alone, so it is gone once its rows are copied.
        data::OwnedList source(dm_.IBDatabaseZORV());
        source.openOrThrow(QStringLiteral("Select * from ") + InterestTable(side) +
                               QStringLiteral(" where DATA=:D and KOD=:K order by data_faktury, KLUCZ"),
                           {{QStringLiteral("D"), InterestDateOrZero()}, {QStringLiteral("K"), contractor}});
        notyCds_->loadFrom(source.dataSet());
    }
    core::FormatFields(*notyCds_);
    if (data::Field* f = notyCds_->findField(QStringLiteral("KLUCZ"))) f->visible = false;
    int marked = 0;
    for (notyCds_->first(); !notyCds_->eof(); notyCds_->next()) {
        // Of five rows, two of which carry a note number, three are marked and the answer is 3.
        const bool free = notyCds_->value(QStringLiteral("NR_NOTY")).toString().trimmed().isEmpty();
        notyCds_->edit();
        notyCds_->setValue(QStringLiteral("WYBOR"), free ? 1 : 0);
        notyCds_->post();
        if (free) ++marked;
    }
    notyCds_->first();
    return marked;
}

namespace {

bool onNote(const data::DataSet& cds) {
    // Trimmed, because a number made up of blanks counts as no number.
    return !cds.value(QStringLiteral("NR_NOTY")).toString().trimmed().isEmpty();
}

} // namespace

void TdmNotyOdsetkowe::ToggleNoteMark() {
    data::DataSet& cds = *notyCds_;
    if (cds.isEmpty() || cds.recNo() < 0) return;
    // A row already on a note can be unmarked but not marked: its toggle always ends at 0.
    const bool on = cds.value(QStringLiteral("WYBOR")).toInt() != 1 && !onNote(cds);
    cds.edit();
    cds.setValue(QStringLiteral("WYBOR"), on ? 1 : 0);
    cds.post();
}

void TdmNotyOdsetkowe::MarkAllNoteRows(bool on) {
    data::DataSet& cds = *notyCds_;
    for (cds.first(); !cds.eof(); cds.next()) {
        cds.edit();
        // Switching off clears every row, while switching on passes over those already on a note.
        cds.setValue(QStringLiteral("WYBOR"), on && !onNote(cds) ? 1 : 0);
        cds.post();
    }
    cds.first();
}

// Sums the marked interest, then in one save draws the number, stamps it on the invoices and
// interest rows, and books the note as a new receivable or payable in ZAPLATY. The memory copy is
// changed only after the commit, so a failed issue leaves the marks as they were.
TdmNotyOdsetkowe::IssueResult TdmNotyOdsetkowe::IssueNote(core::TdmZapis& writer) {
    data::DataSet& cds = *notyCds_;
    if (cds.isEmpty()) return IssueResult::ZeroAmount;
    const InterestSide side = CurrentInterestSide();
    const int contractor = static_cast<int>(cds.value(QStringLiteral("KOD")).toInt());
    // Two dates play different parts: D_ZAPISU gives the year in the note number, DATA the note's
    // own date and period. With D_ZAPISU in January 2025 and DATA 31 December 2024, the number
    // ends in /25 and the period is 2024.12.
    const QDate calculated = cds.value(QStringLiteral("D_ZAPISU")).toDate();
    const QDate noteDate = cds.valueAt(0, cds.fieldIndex(QStringLiteral("DATA"))).toDate();

    struct Marked {
        int key;
        QString invoice;
        QDate invoiceDate;
    };
    QList<Marked> marked;
    core::Decimal sum(0, 4);
    const int wybor = cds.fieldIndex(QStringLiteral("WYBOR"));
    const int odsetki = cds.fieldIndex(QStringLiteral("ODSETKI"));
    const int klucz = cds.fieldIndex(QStringLiteral("KLUCZ"));
    const int numfak = cds.fieldIndex(QStringLiteral("NUMFAK"));
    const int dataFaktury = cds.fieldIndex(QStringLiteral("DATA_FAKTURY"));
    const int nrNoty = cds.fieldIndex(QStringLiteral("NR_NOTY"));
    // moveTo answers false past the last row, which ends the loop.
    for (int r = 0; cds.moveTo(r); ++r) {
        if (cds.valueAt(r, wybor).toInt() != 1) continue;
        // A row already on a note stays with that note: its interest is never charged twice.
        if (!cds.valueAt(r, nrNoty).toString().trimmed().isEmpty()) continue;
        // Raw values may be added only at the same scale, hence the rescaling to four places.
        // Rounding comes once, after the sum: three rows of 0.0040 make 0.0120 and so 0.01, where
        // rounding each row would give 0.
        const core::Decimal i = cds.valueAt(r, odsetki).toDecimal().rescaled(4);
        sum = core::Decimal(sum.unscaled() + i.unscaled(), 4);
        marked.append({static_cast<int>(cds.valueAt(r, klucz).toInt()), cds.valueAt(r, numfak).toString(),
                       cds.valueAt(r, dataFaktury).toDate()});
    }
    const core::Money amount = roundAmount(sum);
    // Checked before the save, so interest that rounds to zero uses up no note number.
    if (marked.isEmpty() || amount.isZero()) return IssueResult::ZeroAmount;

    const QString table = InterestTable(side);
    const int robr = InterestSideRobr(side);
    const int paymentDays = NotePaymentDays();
    QString number;
    const bool saved = writer.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The month of the note's date is checked before the counter is touched or any row
        // written.
        save.refuseClosed(
            QStringLiteral("%1.%2").arg(noteDate.year()).arg(noteDate.month(), 2, 10, QLatin1Char('0')));
        // Drawn inside the save, so a failure in any later statement gives the number back.
        number = InterestNoteNumber(DrawNoteCounter(db, tr), calculated);
        for (const Marked& m : marked) {
            // Matches by invoice number and date, so all settlement rows of the invoice get the
            // note number, its separate payment rows included; the interest row after it is found
            // by its own key.
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ZAPLATY SET NR_NOTY=:N WHERE KOD=:K AND ROBR=:R AND NUMFAK=:F "
                                       "AND DATA_FAKTURY=:DF"),
                        {{QStringLiteral("N"), number},
                         {QStringLiteral("K"), contractor},
                         {QStringLiteral("R"), robr},
                         {QStringLiteral("F"), m.invoice},
                         {QStringLiteral("DF"), m.invoiceDate}});
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ") + table + QStringLiteral(" SET NR_NOTY=:N WHERE KLUCZ=:KL"),
                        {{QStringLiteral("N"), number}, {QStringLiteral("KL"), m.key}});
        }
        // Generators stand outside transactions: a save that fails later still uses up this value,
        // unlike the note counter.
        const auto key =
            fb::readRow(db, tr, QStringLiteral("SELECT GEN_ID(GEN_KLUCZYK, 1) FROM RDB$DATABASE"));
        const QDate zero = core::ZeroDate();
        // The note is entered as a document of its own, with its number in NUMFAK, its date in
        // DATA_FAKTURY and the amount as WARTOSC and NETTO, nothing yet paid. CancelNote finds it
        // by the number and date stored here.
        fb::execute(
            db, tr,
            QStringLiteral(
                "INSERT INTO ZAPLATY(FANO,FV,JAKPLACI,ROBR,NUMFAK,KOD,REJ,KOD2,NR_PACZKI,ROKMC,DATA_FAKTURY,"
                "DATA_WPLYWU,DATA_DWP,DATA_WPISU,TERM_ZAPL,WARTOSC,NETTO,PODATEK,ZAPLATA,DATA_ZAPL,DOW_ZAPL,"
                "NUMPOFAK,NR_NOTY,SYM_WAL,STATUS,KONTO,DO_PRZEL,DO_KASY,D_KASY,D_PRZEL,NR_KASY,NR_PACZKI2,"
                "WART_WALUTA,KURS,ZAPLATA_WALUTA,KURS_ZAPLATA,ROZNICA_KURS,WSK_RATA,KOMP_ZAPL,WSK_ARCH,"
                "KOMPUTER) "
                "VALUES(7,1,1,:ROBR,:NUMFAK,:KOD,0,0,:PACZKA,:ROKMC,:D,:D,:D,CURRENT_TIMESTAMP,:TERMIN,:"
                "KWOTA,"
                ":KWOTA,0,0,:ZERO,'','','','','','','','X',:ZERO,:ZERO,0,0,0,0,0,0,0,0,0,0,:KOMP)"),
            {{QStringLiteral("ROBR"), robr},
             {QStringLiteral("NUMFAK"), number},
             {QStringLiteral("KOD"), contractor},
             {QStringLiteral("PACZKA"), key ? (*key)[0] : fb::Value(0)},
             {QStringLiteral("ROKMC"),
              QStringLiteral("%1.%2").arg(noteDate.year()).arg(noteDate.month(), 2, 10, QLatin1Char('0'))},
             {QStringLiteral("D"), noteDate},
             {QStringLiteral("TERMIN"), noteDate.addDays(paymentDays)},
             {QStringLiteral("KWOTA"), amount},
             {QStringLiteral("ZERO"), zero},
             {QStringLiteral("KOMP"), core::ParamStore().StationNumber}});
    });
    if (!saved) return IssueResult::Failed;
    LastNoteNumber = number;
    // The counter went round the parameter store: its cache reads it anew.
    try {
        dm_.OpenParameterCache();
    } catch (const fb::Error&) {
        // The next read reloads it.
        dm_.CloseParameterCache();
    }
    // Brings the copy in line with what was committed: marks are cleared and marked rows without a
    // number get the new one. A marked row that already had a number keeps it, as it was left out
    // of the sum.
    for (int r = 0; cds.moveTo(r); ++r) {
        if (cds.valueAt(r, wybor).toInt() != 1) continue;
        cds.edit();
        cds.setValue(QStringLiteral("WYBOR"), 0);
        if (cds.value(QStringLiteral("NR_NOTY")).toString().trimmed().isEmpty())
            cds.setValue(QStringLiteral("NR_NOTY"), number);
        cds.post();
    }
    cds.first();
    return IssueResult::Issued;
}

// Undoes the note of the current list row: its entry in ZAPLATY is removed or emptied, and the
// invoices and interest rows lose its number, which frees them for a new note. False means no note
// on the row, a refusal by the operator or a failed save. The counter is not stepped back.
bool TdmNotyOdsetkowe::CancelNote(core::TdmZapis& writer) {
    data::DataSet& ds = noty_.dataSet();
    if (!ds.active() || ds.isEmpty()) return false;
    const QString number = ds.value(QStringLiteral("NR_NOTY")).toString().trimmed();
    if (number.isEmpty()) return false;
    const int contractor = static_cast<int>(ds.value(QStringLiteral("KOD")).toInt());
    const QDate noteDate = ds.value(QStringLiteral("DATA")).toDate();
    // Kept so that the list, once reopened, can return to the same row.
    const int key = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
    core::Interaction& ui = core::interaction();
    if (ui.question(QStringLiteral("Czy na pewno anulować notę odsetkową ") + number + QStringLiteral(" ?"),
                    QStringLiteral("Anulowanie noty"), {core::Answer::Yes, core::Answer::No},
                    core::Answer::Yes, core::Answer::No) != core::Answer::Yes)
        return false;
    const InterestSide side = CurrentInterestSide();
    // The order matters: the statements below pick entries by index, 0 for contractor, 1 for
    // number and 2 for note date, each passing only the parameters it names.
    const fb::Params note = {{QStringLiteral("K"), contractor},
                             {QStringLiteral("N"), number},
                             {QStringLiteral("D"), noteDate},
                             {QStringLiteral("R"), InterestSideRobr(side)}};
    core::SaveOptions options;
    // The same period IssueNote gave the note, written as year, dot and two-digit month: 2024.03.
    options.periods = {
        QStringLiteral("%1.%2").arg(noteDate.year()).arg(noteDate.month(), 2, 10, QLatin1Char('0'))};
    // A closed month is told with its own text; any other failure shows the error's text under a
    // heading.
    options.report = [&ui](const std::exception& e) {
        if (dynamic_cast<const core::ClosedMonthError*>(&e))
            ui.message(core::ClosedMonthText());
        else
            ui.message(QStringLiteral("Bład przy anulowaniu noty") + QStringLiteral("\n") +
                       core::ErrorText(e));
    };
    core::Save save(writer, options);
    const bool cancelled = save.run([&] {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        const QString noteRows =
            QStringLiteral(" WHERE KOD=:K AND ROBR=:R AND NUMFAK=:N AND DATA_FAKTURY=:D");
        // The value is zeroed first because the delete takes only rows with neither value nor
        // payment. An unpaid note disappears; one of 50.00 with 20.00 paid stays as a row of value
        // 0 with its 20.00, so the payment is not lost.
        fb::execute(db, tr, QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0, NETTO=0") + noteRows, note);
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM ZAPLATY") + noteRows +
                        QStringLiteral(" AND COALESCE(WARTOSC,0)=0 AND COALESCE(ZAPLATA,0)=0"),
                    note);
        fb::execute(db, tr, QStringLiteral("UPDATE ZAPLATY SET NR_NOTY='' WHERE KOD=:K AND NR_NOTY=:N"),
                    {note[0], note[1]});
        // Once NR_NOTY is empty, LoadNoteCopy marks these rows as free again.
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + InterestTable(side) +
                        QStringLiteral(" SET NR_NOTY='' WHERE KOD=:K AND DATA=:D AND NR_NOTY=:N"),
                    {note[0], note[1], note[2]});
    });
    if (!cancelled) return false;
    // Read again only after the commit, so that the list shows the cleared numbers.
    OpenNotes(key);
    ui.message(QStringLiteral("Nota odsetkowa została anulowana"), QStringLiteral("Anulowanie noty"),
               core::MsgIcon::Information);
    // Logged after the save, so a cancellation that was rolled back leaves no entry.
    dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("ODSETKI"),
                     QStringLiteral("Anulowanie noty ODS->KOD:") + QString::number(contractor) +
                         QStringLiteral(" NrNoty:") + number);
    return true;
}

TdmNotyOdsetkowe& dmNotyOdsetkowe() {
    return g_instance.get();
}
bool hasDmNotyOdsetkowe() {
    // Lets a caller ask whether the module is there before fetching it.
    return g_instance.has();
}
void setDmNotyOdsetkowe(TdmNotyOdsetkowe* instance) {
    g_instance.set(instance);
}

} // namespace receivables
