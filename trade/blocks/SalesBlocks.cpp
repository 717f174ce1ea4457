/*
 * Builds the statements over BLOKADY, reads them into the two lists of the blocks window and
 * writes the lift, mark and deletion changes. A customer's block of one date is several invoice
 * rows, which the main list groups into one row with their balances summed. BlockList::Open reads
 * that list first and then the invoices of the row the cursor stands on, so the second list
 * depends on the first. The changes go through changeBlock as one statement each and do not touch
 * the open lists, which show a change after being opened again.
 */
#include "trade/blocks/SalesBlocks.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

#include <algorithm>

namespace trade::blocks {

namespace {

const QString kSection = QStringLiteral("SPRZEDAZ");
const QString kDaysName = QStringLiteral("DniZwlokiBlokady");

// DateCode leaves the switch and takes the last line, so a value outside the enum also gets an
// ORDER BY.
QString orderLine(BlockOrder order) {
    switch (order) {
    case BlockOrder::CodeDate:
        return QStringLiteral("Order by B.KOD,B.DATA");
    case BlockOrder::Name:
        return QStringLiteral("Order by K.NAZWA,B.KOD");
    case BlockOrder::Place:
        return QStringLiteral("Order by K.MIEJSCE,B.KOD,B.DATA");
    case BlockOrder::DateCode:
        break;
    }
    return QStringLiteral("Order by B.DATA,B.KOD");
}

// One statement over the rows of a customer's block of a date.
bool changeBlock(core::TdmZapis& writer, const QString& sql, const fb::Params& params) {
    return writer.RunSave(
        [&](core::Save& save) { fb::execute(save.database(), save.transaction(), sql, params); });
}

} // namespace

// The LEFT JOIN keeps a block whose customer has no row in KARTOD; its group, name and address
// columns are then null. Every selected column outside the Sum has to be repeated in the GROUP BY.
// As Status2 and DATA_ZDJECIA are among them, invoices of one block differing in either would come
// out as separate rows.
QStringList BlockListSql(BlockView view, BlockOrder order) {
    return {
        QStringLiteral("Select B.KOD,B.STATUS,B.Status2,B.DATA,B.DATA_ZDJECIA,K.GRUPA,K.NAZWA,K.MIEJSCE,"
                       "K.ULICA,K.TELEFON,Sum(B.SALDO_FA) As SALDO_FA "),
        QStringLiteral(" From BLOKADY B LEFT JOIN KARTOD K ON B.KOD=K.KOD"),
        view == BlockView::Lifted ? QStringLiteral(" Where B.status=2") : QStringLiteral(" Where B.status=1"),
        QStringLiteral(" GROUP BY B.KOD,B.STATUS,B.Status2,B.DATA,B.DATA_ZDJECIA,K.GRUPA,K.NAZWA,K.MIEJSCE,"
                       "K.ULICA,K.TELEFON"),
        QStringLiteral(" ") + orderLine(order)};
}

QStringList BlockRowsSql() {
    return {QStringLiteral("Select KOD,DATA_FAKTURY,NR_FAKTURY,TERM_ZAPL,DNI_ZWLOKI,SALDO_FA "),
            QStringLiteral(" From BLOKADY "), QStringLiteral(" Where KOD=:KOD"),
            QStringLiteral(" Order by DATA_FAKTURY")};
}

// Moving the due date one day on and adding 1 cancel out, so the result is the plain distance: due
// on the 10th and today the 12th gives 2. Future due dates would give a negative number and are
// cut to 0, as is a missing date.
int ShownDelayDays(const QDate& due, const QDate& today) {
    if (!due.isValid() || !today.isValid()) return 0;
    return static_cast<int>(std::max<qint64>(0, due.addDays(1).daysTo(today) + 1));
}

// Counts one more than ShownDelayDays once the due date is reached: due on the 10th and today the
// 12th gives 3. Due tomorrow gives -1 + 1 = 0.
int PrintedDelayDays(const QDate& due, const QDate& today) {
    if (!due.isValid() || !today.isValid()) return 0;
    return static_cast<int>(std::max<qint64>(0, due.daysTo(today) + 1));
}

GroupNames GroupNamesOf(data::DataSet& groups) {
    GroupNames names;
    if (!groups.active()) return names;
    const int code = groups.fieldIndex(QStringLiteral("GRUPA"));
    const int name = groups.fieldIndex(QStringLiteral("NAZWA"));
    if (code < 0) return names;
    // Only fetched rows are counted by the loop below, so the whole list is loaded first. Of two
    // rows whose codes are equal after trimming and upper-casing, the later one replaces the
    // earlier.
    groups.fetchAll();
    for (int row = 0; row < groups.fetchedCount(); ++row)
        names.insert(groups.valueAt(row, code).toString().trimmed().toUpper(),
                     name < 0 ? QString() : groups.valueAt(row, name).toString().trimmed());
    return names;
}

// The code is trimmed and upper-cased just as GroupNamesOf stores its keys; the two must stay
// alike or known groups stop being found. A known group without a name gives an empty string, not
// nothing.
std::optional<QString> GroupName(const GroupNames& names, const QString& code) {
    const auto it = names.constFind(code.trimmed().toUpper());
    if (it == names.constEnd()) return std::nullopt;
    return *it;
}

// The code "7" becomes "  7", followed by " : " and the name when known. A code longer than 3
// characters is kept whole.
QString GroupText(const QString& code, const GroupNames& names) {
    const QString padded = code.trimmed().rightJustified(3, u' ');
    const std::optional<QString> name = GroupName(names, code);
    return name ? padded + QStringLiteral(" : ") + *name : padded;
}

// ---- the list ----

BlockList::BlockList(fb::Database& db) : blocks_(db), rows_(db) {}

void BlockList::Close() {
    rows_.close();
    blocks_.close();
}

bool BlockList::Open(BlockView view, BlockOrder order) {
    Close();
    try {
        blocks_.openOrThrow(BlockListSql(view, order).join(u'\n'));
        core::FormatFields(blocks_.dataSet());
        // Stays inside the try: a failure on the invoices also closes the main list, so the window
        // is not left with one list of two.
        OpenRowsOfCurrent();
        return true;
    } catch (const fb::Error& e) {
        Close();
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
        return false;
    }
}

// Without a current row the statement still runs, with customer code 0, so the invoice list is
// open with its columns. A database error is not caught here and reaches the caller.
void BlockList::OpenRowsOfCurrent() {
    rows_.close();
    if (!blocks_.dataSet().active()) return;
    const std::optional<Current> c = current();
    rows_.openOrThrow(BlockRowsSql().join(u'\n'), {{QStringLiteral("KOD"), fb::Value(c ? c->kod : 0)}});
    core::FormatFields(rows_.dataSet());
}

std::optional<BlockList::Current> BlockList::current() const {
    if (!blocks_.dataSet().active() || blocks_.dataSet().recNo() < 0) return std::nullopt;
    Current c;
    c.date = blocks_.dataSet().value(QStringLiteral("DATA")).toDate();
    c.kod = int(blocks_.dataSet().value(QStringLiteral("KOD")).toInt());
    c.name = blocks_.dataSet().value(QStringLiteral("NAZWA")).toString().trimmed();
    return c;
}

// Looks one row ahead without moving the cursor. The following row may not be loaded yet, so more
// rows are fetched once before the block counts as the last one, which answers nothing.
std::optional<BlockList::Current> BlockList::next() {
    if (!blocks_.dataSet().active() || blocks_.dataSet().recNo() < 0) return std::nullopt;
    const int row = blocks_.dataSet().recNo() + 1;
    if (row >= blocks_.dataSet().fetchedCount()) blocks_.dataSet().fetchMore();
    if (row >= blocks_.dataSet().fetchedCount()) return std::nullopt;
    data::DataSet& ds = blocks_.dataSet();
    Current c;
    c.date = ds.valueAt(row, ds.fieldIndex(QStringLiteral("DATA"))).toDate();
    c.kod = int(ds.valueAt(row, ds.fieldIndex(QStringLiteral("KOD"))).toInt());
    c.name = ds.valueAt(row, ds.fieldIndex(QStringLiteral("NAZWA"))).toString().trimmed();
    return c;
}

// Date and customer code together identify a block, as one customer may have blocks of several
// dates.
bool BlockList::Locate(const QDate& date, int kod) {
    return blocks_.dataSet().locate(QStringLiteral("DATA;KOD"), {fb::Value(date), fb::Value(kod)});
}

bool BlockList::LocateName(const QString& name) {
    return blocks_.dataSet().locate(QStringLiteral("NAZWA"), {fb::Value(name)});
}

// ---- the days setting ----

int ReadDelayDaysSetting() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(kDaysName, kSection, 7, core::KindInteger, v);
    return v.toInt();
}

void StoreDelayDaysSetting(int days) {
    core::ParamStore().WriteGlobalValue(kDaysName, kSection, days, core::KindInteger);
}

// Spaces around the number are accepted, so " 14 " gives 14; an empty text or "7 days" gives
// nothing. The range is not limited here, so a caller needing one has to check it.
std::optional<int> ParseDelayDays(const QString& text) {
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return days;
}

// ---- changes ----

bool LiftBlock(core::TdmZapis& writer, const QDate& date, int kod, const QDate& today) {
    return changeBlock(writer,
                       QStringLiteral("UPDATE BLOKADY SET STATUS=2,DATA_ZDJECIA=:DATA_ZDJECIA "
                                      "Where DATA=:DATA AND KOD=:KOD"),
                       {{QStringLiteral("DATA_ZDJECIA"), today},
                        {QStringLiteral("DATA"), date},
                        {QStringLiteral("KOD"), kod}});
}

// The mark goes on all invoices of the block at once; the list groups by Status2, so marking only
// some would split the block in two.
bool MarkTold(core::TdmZapis& writer, const QDate& date, int kod) {
    return changeBlock(writer, QStringLiteral("UPDATE BLOKADY SET STATUS2=1 Where DATA=:D1 AND KOD=:KOD"),
                       {{QStringLiteral("D1"), date}, {QStringLiteral("KOD"), kod}});
}

bool DeleteBlock(core::TdmZapis& writer, const QDate& date, int kod) {
    return changeBlock(writer, QStringLiteral("DELETE FROM BLOKADY Where DATA=:D1 AND KOD=:KOD"),
                       {{QStringLiteral("D1"), date}, {QStringLiteral("KOD"), kod}});
}

// Rows are chosen by their lift date, not by STATUS. The strict lower bound keeps rows holding the
// zero date, and a null date fulfils neither comparison, so those rows stay too.
bool DeleteLiftedUpTo(core::TdmZapis& writer, const QDate& upTo) {
    return changeBlock(writer,
                       QStringLiteral("DELETE FROM BLOKADY Where DATA_ZDJECIA>:D1 AND DATA_ZDJECIA<=:D2"),
                       {{QStringLiteral("D1"), core::ZeroDate()}, {QStringLiteral("D2"), upTo}});
}

} // namespace trade::blocks
