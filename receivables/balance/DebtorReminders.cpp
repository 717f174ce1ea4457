/*
 * Keeps e-mail reminder templates in MTEKSTY and builds reminder texts from a contractor's open
 * items in ZAPLATY. A template is one LP across the rows named in kRows, and reading and saving
 * walk that same table. ReminderSlots caches only titles and priorities, with the LP as array
 * index, so a number found there addresses the template in ReadTemplate and SaveTemplate. Saving
 * and deleting do not touch that cache, so Load has to run again before the slots show a change.
 */
#include "receivables/balance/DebtorReminders.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/writer/dZapis.h"
#include "net/Outcome.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <algorithm>

namespace receivables::debtors {

namespace {

// Written to TYP on each saved row; the reads and the delete here select by NR and LP alone.
const QString kType = QStringLiteral("emWi");

// The rows of a template, in the order of ReminderTemplate's texts.
struct TemplateRow {
    int nr;
    QString ReminderTemplate::*text;
};
// Member pointers let one loop clear, read or save the texts. DeleteTemplate removes NR 441 to
// 449, so a row added here with a number above 449 would survive a delete.
const TemplateRow kRows[] = {{441, &ReminderTemplate::title},  {442, &ReminderTemplate::header},
                             {443, &ReminderTemplate::footer}, {444, &ReminderTemplate::firstOffset},
                             {445, &ReminderTemplate::side},   {446, &ReminderTemplate::secondOffset}};

} // namespace

bool ReminderSlots::Load(fb::Database& db) {
    // Cleared first because a slot without a row must have an empty title: that is how FreeSlot
    // recognises it.
    titles_.fill(QString());
    priorities_.fill(QString());
    try {
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(QStringLiteral("select tekst,lp,wsk from mteksty where nr=441"));
                q.open();
                for (; !q.eof(); q.next()) {
                    const qint64 lp = q.field(QStringLiteral("LP")).toInt();
                    // LP becomes the array index, so only 0 to 49 may pass; 50 would already lie
                    // past the end.
                    if (lp < 0 || lp >= kTemplateSlots) continue;
                    titles_[size_t(lp)] = q.field(QStringLiteral("TEKST")).toString();
                    const fb::Value w = q.field(QStringLiteral("WSK"));
                    priorities_[size_t(lp)] = w.isNull() ? QString() : w.toString();
                }
            },
            fb::ReadOnlyOptions());
        return true;
    } catch (const fb::Error&) {
        // Rows fetched before the error are dropped, so the caller gets the whole set or none of
        // it.
        titles_.fill(QString());
        priorities_.fill(QString());
        return false;
    }
}

QStringList ReminderSlots::Titles() const {
    QStringList out;
    for (const QString& t : titles_)
        if (!t.isEmpty()) out << t;
    // Sorting loses the slot number; NumberOf finds it again from the title.
    std::sort(out.begin(), out.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return out;
}

int ReminderSlots::NumberOf(const QString& title) const {
    // Searching downwards makes the higher slot win: a title in slots 3 and 12 gives 12. Since 0
    // is also a real slot, Has is what tells a match in slot 0 from no match.
    for (int i = kTemplateSlots - 1; i >= 0; --i)
        if (titles_[size_t(i)] == title) return i;
    return 0;
}

bool ReminderSlots::Has(const QString& title) const {
    return std::find(titles_.begin(), titles_.end(), title) != titles_.end();
}

int ReminderSlots::FreeSlot() const {
    // Slots fill from 49 downwards, so slot 0, the fallback of NumberOf and DefaultTitle, is used
    // last. SaveTemplate turns the -1 of a full set into a message.
    for (int i = kTemplateSlots - 1; i >= 0; --i)
        if (titles_[size_t(i)].isEmpty()) return i;
    return -1;
}

QString ReminderSlots::DefaultTitle() const {
    for (int i = kTemplateSlots - 1; i >= 0; --i)
        if (priorities_[size_t(i)] == QStringLiteral("0")) return titles_[size_t(i)];
    return titles_[0];
}

ReminderTemplate ReadTemplate(fb::Database& db, int number) {
    ReminderTemplate t;
    // Clears the "+5", "S" and "+7" the struct starts with, so a failed read returns empty texts
    // and not those defaults.
    for (const TemplateRow& r : kRows)
        (t.*r.text).clear();
    try {
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                for (const TemplateRow& r : kRows) {
                    const auto row = fb::readRow(
                        db, tr, QStringLiteral("select tekst from mteksty where nr=:NR and lp=:LP"),
                        {{QStringLiteral("NR"), r.nr}, {QStringLiteral("LP"), number}});
                    t.*r.text = row ? row->at(0).toString() : QString();
                }
                // The priority is taken from the title row alone, although SaveTemplate stores the
                // same WSK on each row.
                const auto w =
                    fb::readRow(db, tr, QStringLiteral("select wsk from mteksty where nr=441 and lp=:LP"),
                                {{QStringLiteral("LP"), number}});
                t.priority = w && !w->at(0).isNull() ? w->at(0).toString() : QString();
            },
            fb::ReadOnlyOptions());
    } catch (const fb::Error& e) {
        // The template stays empty; the user is told why.
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
    }
    return t;
}

bool SaveTemplate(fb::Database& db, int number, const ReminderTemplate& t) {
    if (number < 0 || number >= kTemplateSlots) {
        core::interaction().message(QStringLiteral("Brak wolnego miejsca na nowy szablon e-maila."));
        return false;
    }
    // DefaultTitle looks for "0", so a blank priority is stored as 99 and does not make the
    // template the default.
    const int wsk = t.priority.trimmed().isEmpty() ? 99 : int(core::StrToIntSafe(t.priority));
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        for (const TemplateRow& r : kRows) {
            const fb::Params key{{QStringLiteral("NR"), r.nr}, {QStringLiteral("LP"), number}};
            fb::Params all = key;
            all << std::pair{QStringLiteral("TEKST"), fb::Value(t.*r.text)}
                << std::pair{QStringLiteral("TYP"), fb::Value(kType)}
                << std::pair{QStringLiteral("WSK"), fb::Value(wsk)};
            // Existence is tested row by row, so a template with only some of its rows is
            // completed: those present are updated, the others inserted.
            if (fb::exists(db, tr, QStringLiteral("select NR from MTEKSTY where NR=:NR and LP=:LP"), key))
                fb::execute(db, tr,
                            QStringLiteral(
                                "UPDATE MTEKSTY SET TEKST=:TEKST,WSK=:WSK,TYP=:TYP WHERE NR=:NR and LP=:LP"),
                            all);
            else
                fb::execute(db, tr,
                            QStringLiteral(
                                "INSERT INTO MTEKSTY(NR,TYP,TEKST,LP,WSK) VALUES(:NR,:TYP,:TEKST,:LP,:WSK)"),
                            all);
        }
    });
    if (!done) core::interaction().message(done.error, QString(), core::MsgIcon::Error);
    return done.ok;
}

bool DeleteTemplate(fb::Database& db, const QString& title) {
    bool deleted = false;
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        // The number is looked up among the title rows only, compared in full.
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("select tekst,lp from mteksty where nr=441"));
        q.open();
        std::optional<qint64> lp;
        // The comparison is exact, without trimming or case folding. The loop runs to the end, so
        // with equal titles the last row fetched supplies the number.
        for (; !q.eof(); q.next())
            if (q.field(QStringLiteral("TEKST")).toString() == title)
                lp = q.field(QStringLiteral("LP")).toInt();
        q.close();
        // Leaving here still ends the transaction normally: no message appears and the function
        // answers false.
        if (!lp) return;
        deleted =
            fb::execute(db, tr, QStringLiteral("delete from mteksty where nr>440 and nr<=449 and lp=:LP"),
                        {{QStringLiteral("LP"), *lp}}) > 0;
    });
    if (!done) core::interaction().message(done.error, QString(), core::MsgIcon::Error);
    // The flag is set before the transaction has ended, so done.ok must hold too before a deletion
    // is reported.
    return done.ok && deleted;
}

int OffsetDays(const QString& text) {
    QString t = text.trimmed();
    // One leading plus is dropped and a minus stays: " +7 " gives 7, "-2" gives -2.
    if (t.startsWith(u'+')) t.remove(0, 1);
    return int(core::StrToIntSafe(t));
}

QString AmountText92n(core::Money value) {
    const core::FormatSettings& fs = core::formatSettings();
    // With a comma and a space as separators, 1234.5 becomes "1 234,50", eight characters, and
    // gets one space in front. Longer amounts are not cut.
    return core::FormatNumberMask(value.toDecimal(), QStringLiteral("#,##0.00"),
                                  {fs.DecimalSeparator, fs.ThousandSeparator})
        .rightJustified(9);
}

QString ReminderLine(const QString& numfak, core::Money value, const QDate& due) {
    // The line break comes first, so lines can be appended straight to the header. Invoice numbers
    // longer than 10 characters stay whole.
    return u'\n' + numfak.trimmed().rightJustified(10) + QStringLiteral(" na kwotę ") + AmountText92n(value) +
           QStringLiteral(" zł z terminem płatności do dnia ") + core::FormatDateDMY(due);
}

QString ReminderBody(fb::Database& db, int kod, const QString& header, const QString& footer,
                     const DueRule& rule) {
    QString lines;
    // Database errors are not caught here, unlike in ReadTemplate; they reach the caller.
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // The open amount is tested by its absolute value, so overpaid items pass as well.
            q.setSql(QStringLiteral("select numfak,wartosc,term_zapl,zaplata from zaplaty where kod=:KOD and "
                                    "WSK_ARCH=0 and abs(wartosc-zaplata)>.01 order by term_zapl,numfak"));
            q.setParam(QStringLiteral("KOD"), kod);
            q.open();
            for (; !q.eof(); q.next()) {
                const core::Money value = q.field(QStringLiteral("WARTOSC")).toMoney();
                const QDate due = q.field(QStringLiteral("TERM_ZAPL")).toDate();
                // Negative values stay in. With allPayments an item due today is left out until
                // tomorrow; with the picker an item due on the picked day is already in.
                if (value == core::Money() || !due.isValid() || !rule.isDue(due)) continue;
                lines += ReminderLine(q.field(QStringLiteral("NUMFAK")).toString(), value, due);
            }
        },
        fb::ReadOnlyOptions());
    // Without a due item the body is still the header, the line breaks and the footer.
    return header + lines + QStringLiteral("\n\n") + footer;
}

net::Outcome SendReminder(core::TdmZapis& zapis, const QString& email, const QString& subject,
                          const QString& body) {
    const QString to = email.trimmed().isEmpty() ? QStringLiteral("brak") : email.trimmed();
    // The outcome goes back unchanged; no message is shown here.
    return zapis.SendEmail(to, subject, body, QString());
}

} // namespace receivables::debtors
