/*
 * Lists one register's ledger lines for the active month and moves a single line's turnover to
 * another account. ListStatement and ListParams are built separately from the same members, and
 * Load opens the list with the pair. Resort changes the select list and the sort column and then
 * reloads; Correct saves and reloads too. Both find their line again by KLUCZ, so that column must
 * stay in the select list. Setting the register or the filter alone does not refresh the list.
 */
#include "ledger_reports/browsers/JournalBrowser.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/users/Rights.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"

namespace ledger_reports {

const QStringList& JournalColumns() {
    // Resort compares upper-cased names with this list, so an entry in lower case would never
    // match.
    static const QStringList columns = {
        QStringLiteral("LP_REJ"),   QStringLiteral("KONTO"),        QStringLiteral("NAZWA"),
        QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"),     QStringLiteral("DATA"),
        QStringLiteral("NUMFAK"),   QStringLiteral("DATA_FAKTURY"), QStringLiteral("NR_DOWODU"),
        QStringLiteral("TRESC"),    QStringLiteral("KOD"),          QStringLiteral("NAZWAKONTR"),
        QStringLiteral("KLUCZ")};
    return columns;
}

QString JournalAccountEntered(const QString& typed) {
    QString account = typed.trimmed();
    // Only one dash goes: "201-1-" gives "201-1", but "201--" gives "201-". The second trim
    // removes a space left before the dash, as in "201 -".
    if (account.endsWith(u'-')) account.chop(1);
    return account.trimmed();
}

bool JournalAccountMalformed(const QString& typed) {
    // The answer depends on whether the text was cleaned first: "201--" is malformed as typed, but
    // JournalAccountEntered makes it "201-", which passes.
    return typed.contains(u'X') || typed.contains(u'Y') || typed.contains(QStringLiteral("--"));
}

// The year is fixed here, while the period is read again for each statement, so a change of the
// active year needs a new browser.
JournalBrowser::JournalBrowser(fb::Database& db)
    : list_(db), year_(core::checkedYear(db, core::GetActiveYear())) {}

QString JournalBrowser::ListStatement() const {
    QString sql = QStringLiteral("Select ") + selectList_ + QStringLiteral(" from P_VDZIENNIKFK") + year_ +
                  QStringLiteral("(:PREJ,:PROKMC)");
    // The test must stay the same as in ListParams, otherwise :FILTR is named without a value or
    // bound without being named.
    if (!filter.trimmed().isEmpty()) sql += QStringLiteral(" Where KONTO LIKE :FILTR");
    sql += QStringLiteral(" Order by ") + sortColumn_;
    return sql;
}

fb::Params JournalBrowser::ListParams() const {
    fb::Params p = {{QStringLiteral("PREJ"), register_}, {QStringLiteral("PROKMC"), core::ActivePeriod()}};
    // A filter of "201" is bound as "201%", which matches accounts that begin with 201.
    if (!filter.trimmed().isEmpty()) p.append({QStringLiteral("FILTR"), filter.trimmed() + u'%'});
    return p;
}

bool JournalBrowser::Load(int keepKey) {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    if (!list_.Open(ListStatement(), ListParams())) return false;
    data::DataSet& ds = list_.dataSet();
    // The key is hidden instead of left out, because locating a line and CurrentKey both read it
    // from the list.
    if (data::Field* f = ds.findField(QStringLiteral("KLUCZ"))) f->visible = false;
    if (data::Field* f = ds.findField(QStringLiteral("NAZWA"))) f->displayWidth = 25;
    if (keepKey != 0) ds.locate(QStringLiteral("KLUCZ"), {fb::Value(keepKey)});
    return true;
}

bool JournalBrowser::Resort(const QStringList& gridColumns, const QString& sortField) {
    const auto known = [](const QString& name) {
        return JournalColumns().contains(name.trimmed().toUpper());
    };
    // Column names become part of the SQL text, where they cannot be bound as values, so each must
    // be a known one. The checks come before any member changes, and a refusal leaves the list as
    // it was.
    if (!known(sortField)) return false;
    QStringList columns;
    for (const QString& c : gridColumns) {
        if (!known(c)) return false;
        const QString name = c.trimmed().toUpper();
        // Repeated names are dropped and KLUCZ is skipped, since it is appended once below:
        // "konto", "KLUCZ", "KONTO" gives "KONTO,KLUCZ".
        if (name != u"KLUCZ" && !columns.contains(name)) columns << name;
    }
    // The key has to be read before Load reopens the list and the current row is lost.
    const int key = CurrentKey();
    selectList_ = columns.isEmpty() ? QStringLiteral("*") : columns.join(u',') + QStringLiteral(",KLUCZ");
    sortColumn_ = sortField.trimmed().toUpper();
    return Load(key);
}

int JournalBrowser::CurrentKey() {
    data::DataSet& ds = list_.dataSet();
    if (!ds.active() || ds.recNo() < 0 || ds.fieldIndex(QStringLiteral("KLUCZ")) < 0) return 0;
    return static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
}

bool JournalBrowser::Correct(const JournalCorrection& c) {
    const QString account = c.account.trimmed();
    bool written = false;
    if (account.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wpisano konta !!"));
    } else {
        core::TdmZapis& zapis = core::dmZapis();
        const QString period = core::ActivePeriod();
        // The period holds the year in its first four characters and the month after one
        // separator, so "2024-03" would give 2024 and 3.
        const int year = period.left(4).toInt();
        const int month = period.mid(5, 2).toInt();
        written = zapis.RunSave([&](core::Save& save) {
            save.refuseClosed(period);
            fb::Database& db = save.database();
            fb::Transaction& tr = save.transaction();
            const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, year_);
            // The lock holds the row until the transaction ends, so the amounts and the posted
            // flag read here still apply when the line is updated below.
            const auto line =
                fb::readRow(db, tr,
                            QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA, KSIEGOWANE FROM ") + table +
                                QStringLiteral(" WHERE ROKMC=:P AND KLUCZ=:K WITH LOCK"),
                            {{QStringLiteral("P"), period}, {QStringLiteral("K"), c.key}});
            if (!line) {
                zapis.AbandonSave();
                core::interaction().message(QStringLiteral("Nie znaleziono pozycji do poprawienia"));
                return;
            }
            // A posted line stays as the general-ledger book holds it.
            if (line->at(3).toString().trimmed() == u"T") {
                zapis.AbandonSave();
                core::PostedEntryWarning(QStringLiteral("T"));
                return;
            }
            const QString oldAccount = line->at(0).toString().trimmed();
            // The amounts come from the stored line and not from the caller; a null side counts as
            // zero.
            const core::Money wn = line->at(1).isNull() ? core::Money() : line->at(1).toMoney();
            const core::Money ma = line->at(2).isNull() ? core::Money() : line->at(2).toMoney();
            // The negated amounts take the line out of its old account, and the call after the
            // update adds them to the new one. For a line of 100 debit, the old account gets -100
            // and the new one +100; if the account is unchanged the two cancel out.
            save.addToMonthBalance(year, month, 1, 0, oldAccount, -wn, -ma, true);
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ") + table +
                            QStringLiteral(" SET KONTO=:KONTO,LP_REJ=:LP_REJ,TRESC=:TRESC WHERE ROKMC=:P and "
                                           "KLUCZ=:K"),
                        {{QStringLiteral("KONTO"), account},
                         {QStringLiteral("LP_REJ"), c.position},
                         {QStringLiteral("TRESC"), c.text},
                         {QStringLiteral("P"), period},
                         {QStringLiteral("K"), c.key}});
            save.addToMonthBalance(year, month, 1, 0, account, wn, ma, true);
        });
    }
    Load(c.key);
    return written;
}

} // namespace ledger_reports
