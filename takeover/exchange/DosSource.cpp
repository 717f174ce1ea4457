/*
 * Serves the DOS take-ins with what they share: typed reading of DBF rows, the choice of registers
 * and the log of invoices entered for inactive contractors. SourceRow turns a field into a number,
 * date or text, and its strict readers throw RowFailure with the column named instead of guessing
 * a value. ChooseDosRegisters builds on DosRegisterItems and reads the number back out of the item
 * text, so the two share one layout. InactiveLog queues entries during a save until write() is
 * called; InactiveLogList shows those with STATUS 1, and ClearActiveContractorLog sets it to 0.
 */
#include "takeover/exchange/DosSource.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

namespace takeover::exchange {

namespace {

QString unreadable(const QString& column) {
    return QStringLiteral("Nieczytelna wartość w kolumnie ") + column.toUpper();
}

} // namespace

// ---- source rows ----

qint64 SourceRow::integer(const QString& column) const {
    // At scale 0 the unscaled value is the whole number itself, so 12.00 comes back as 12.
    const auto n = t_.number(r_, column);
    if (!n) throw RowFailure(unreadable(column));
    return n->rescaled(0).unscaled();
}

// Only a missing column gives 0; a column that is there but unreadable still throws.
qint64 SourceRow::optionalInteger(const QString& column) const {
    return has(column) ? integer(column) : 0;
}

// Goes through the text of the field instead of the number reader, so it raises no RowFailure of
// its own.
qint64 SourceRow::looseInteger(const QString& column) const {
    return core::StrToIntSafe(core::decodeWin1250(t_.raw(r_, column)).trimmed());
}

// Every amount leaves at kAmountScale, whatever the number of decimals in the file.
core::Decimal SourceRow::amount(const QString& column) const {
    const auto n = t_.number(r_, column);
    if (!n) throw RowFailure(unreadable(column));
    return n->rescaled(kAmountScale);
}

core::Decimal SourceRow::optionalAmount(const QString& column) const {
    return has(column) ? amount(column) : core::Decimal(0, kAmountScale);
}

// Two cases are kept apart: a field that cannot be read throws, while one read as an invalid date
// becomes ZeroDate. Callers therefore test against ZeroDate, not isValid().
QDate SourceRow::date(const QString& column) const {
    const auto d = t_.date(r_, column);
    if (!d) throw RowFailure(unreadable(column));
    return d->isValid() ? *d : core::ZeroDate();
}

// Decodes with the code page given for the DOS files; plainText() reads the same bytes as
// Windows-1250 and suits fields without national letters.
QString SourceRow::dosText(const QString& column) const {
    QString s = t_.text(r_, column, page_);
    while (s.endsWith(u' '))
        s.chop(1);
    return s.trimmed();
}

QString SourceRow::plainText(const QString& column) const {
    return core::decodeWin1250(t_.raw(r_, column)).trimmed();
}

core::Decimal AtAmountScale(const core::Decimal& d) {
    return d.rescaled(kAmountScale);
}

// Unscaled values can be subtracted only at a common scale. At two decimals, 10.50 less 0.25 is
// 1050 - 25 = 1025, that is 10.25.
core::Decimal Minus(const core::Decimal& a, const core::Decimal& b) {
    return core::Decimal(AtAmountScale(a).unscaled() - AtAmountScale(b).unscaled(), kAmountScale);
}

QString SourceFailureText(const QString& invoice, const QString& code, const QString& reason) {
    QString text = QStringLiteral("Błąd w tabeli źródłowej: Doczytywanie anulowanie !\n(Faktura:") + invoice +
                   QStringLiteral("  KOD:") + code + u')';
    if (!reason.isEmpty()) text += u'\n' + reason;
    return text;
}

// ---- the register choice ----

QStringList DosRegisterItems(fb::Database& db, const QString& letter) {
    // The number is padded to five places, so register 12 starts its item as "   12 ".
    // ChooseDosRegisters cuts those five characters off again, so the width has to change in both.
    QStringList items;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("Select REJ,NAZWA,TYP from REJESTRY Where IMPDOS=1 Order by REJ"));
        q.open();
        for (; !q.eof(); q.next()) {
            if (!core::RegisterType(q.field(2).toString()).offeredFor(letter)) continue;
            items << QString::number(q.field(0).toInt()).rightJustified(5, u' ') + u' ' +
                         q.field(1).toString().trimmed();
        }
    });
    return items;
}

std::optional<QList<int>> ChooseDosRegisters(fb::Database& db, const QString& letter,
                                             const RegisterPicker& pick) {
    const QStringList items = DosRegisterItems(db, letter);
    if (items.isEmpty()) {
        core::interaction().message(
            QStringLiteral("W wykazie rejestrów nie zaznaczono rejestrów do importu "));
        return std::nullopt;
    }
    QStringList chosen = items;
    // A single register is taken without asking; pick is needed only for two or more.
    if (items.size() > 1) {
        chosen.clear();
        // A refused choice drops whatever pick had already put in the list, and a missing pick
        // counts as a refusal.
        if (!pick || !pick(items, chosen)) chosen.clear();
        if (chosen.isEmpty()) {
            core::interaction().message(QStringLiteral("Brak rejestrow do doczytania "));
            return std::nullopt;
        }
    }
    QList<int> registers;
    for (const QString& item : chosen)
        registers << static_cast<int>(core::StrToIntSafe(item.left(5).trimmed()));
    return registers;
}

// ---- the inactive-contractor log ----

InactiveLog::InactiveLog(fb::Database& db, fb::Transaction& tr, QString source, QString description)
    : db_(db), tr_(tr), source_(std::move(source)), description_(std::move(description)) {}

// Asks KARTOD once per contractor and remembers the answer for the life of the log. A contractor
// not found, or with NIEAKTYWNY null, counts as active.
bool InactiveLog::inactive(int contractor) {
    const auto it = known_.constFind(contractor);
    if (it != known_.constEnd()) return *it;
    const auto row = fb::readRow(db_, tr_, QStringLiteral("Select NIEAKTYWNY from KARTOD where KOD=:KOD"),
                                 {{QStringLiteral("KOD"), contractor}});
    const bool off = row && !row->at(0).isNull() && row->at(0).toInt() == 1;
    known_.insert(contractor, off);
    return off;
}

void InactiveLog::noteInsert(int contractor, const QDate& invoiceDate, int registerNo,
                             const QString& invoice) {
    if (inactive(contractor)) pending_.push_back({contractor, invoiceDate, registerNo, invoice});
}

// Emptying the queue keeps a second call from logging the same invoices twice.
void InactiveLog::write(core::TdmBazaFB& dm) {
    for (const Entry& e : pending_)
        dm.LogInvoiceChange(source_, description_, e.date, e.reg, e.contractor, QString(), e.invoice);
    pending_.clear();
}

InactiveLogList::InactiveLogList(fb::Database& db) : rows_(db) {}

InactiveLogList::~InactiveLogList() = default;

void InactiveLogList::show(const QString& source) {
    core::g().InfoMessage = QStringLiteral("Faktury dla kontrahentów nieaktywnych");
    source_ = source;
    // The left join keeps entries whose contractor is no longer in KARTOD; they appear without a
    // name.
    rows_.openOrThrow(
        QStringLiteral("Select L.ROKMC,L.REJ,L.KOD,K.NAZWA,L.DATA_FAKTURY,L.NUMFAK,RTRIM(L.OPIS) As OPIS,"
                       "L.Operator,L.KIEDY\n"
                       "From LOG_NAKT L LEFT JOIN KARTOD K ON L.KOD=K.KOD\n"
                       "Where L.ROKMC=:ROKMC AND L.STATUS=1 AND L.TABELA=:TABELA\n"
                       "ORDER BY L.KOD"),
        {{QStringLiteral("ROKMC"), core::ActivePeriod()}, {QStringLiteral("TABELA"), source}});
    if (data::Field* opis = dataSet().findField(QStringLiteral("OPIS"))) opis->displayWidth = 100;
}

// Covers all months of the source table, not just the active one. The codes are gathered and the
// query closed before the updates, so LOG_NAKT is not changed while it is being read. A contractor
// missing from KARTOD gives null in the join and is cleared like an active one.
void ClearActiveContractorLog(fb::Database& db, const QString& source) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const fb::Params table{{QStringLiteral("PTABELA"), source}};
        QList<int> active;
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("Select DISTINCT L.KOD,K.Nieaktywny from LOG_NAKT L LEFT JOIN KARTOD K ON "
                                "L.KOD=K.KOD where TABELA=:PTABELA"));
        fb::bind(q, table);
        q.open();
        for (; !q.eof(); q.next())
            if (q.field(1).isNull() || q.field(1).toInt() == 0)
                active << static_cast<int>(q.field(0).toInt());
        q.close();
        for (int code : active)
            fb::execute(db, tr,
                        QStringLiteral("UPDATE LOG_NAKT SET STATUS=0 Where KOD=:PKOD AND TABELA=:PTABELA"),
                        {{QStringLiteral("PKOD"), code}, {QStringLiteral("PTABELA"), source}});
    });
}

} // namespace takeover::exchange
