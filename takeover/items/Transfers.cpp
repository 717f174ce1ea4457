/*
 * Replaces the payment transfers with their invoice lists, and the payee list, from the older
 * program's dBase or Paradox files. For transfers the operator first chooses a day, the source
 * rows are filtered by it, and then one SaveItem callback clears the old transfers and writes each
 * row followed by its invoices. The two are linked by the transfer number NPRZEL, either read from
 * the source or newly made. Payees are read into an emptied table, with CodeExists dropping
 * repeated codes. A missing file ends either item as a success with nothing changed.
 */
#include "takeover/items/Transfers.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/Writing.h"
#include "transfers/printing/PrintList.h"

namespace takeover {

namespace {

using core::LocalTable;

// Positions past the end are harmless: a start beyond the text gives an empty string, and a count
// that is too large gives what is left.
QString cut(const QString& s, int from, int count) {
    return s.mid(from, count);
}

// A missing or invalid date is stored as a database null, not as a zero date.
fb::Value dateOf(const LocalTable& s, int r, const QString& c) {
    const auto d = s.date(r, c);
    return d && d->isValid() ? fb::Value(*d) : fb::Value::null();
}

// The columns of PRZELEWY that are bound for each row. The names must match the parameters built
// in TakeOverTransfers, so a column added here needs a value there too. The list is built once, on
// the first call.
const QStringList& transferColumns() {
    static const QStringList c = {
        QStringLiteral("NPRZEL"),    QStringLiteral("BLOK"),       QStringLiteral("DRUK"),
        QStringLiteral("TYP_TRAN"),  QStringLiteral("DATA"),       QStringLiteral("DATATRAN"),
        QStringLiteral("KOD"),       QStringLiteral("KWOTA"),      QStringLiteral("INFO"),
        QStringLiteral("NAZWA_1W"),  QStringLiteral("NAZWA_2W"),   QStringLiteral("ADRES_1W"),
        QStringLiteral("ADRES_2W"),  QStringLiteral("BANK_W"),     QStringLiteral("KONTO_W"),
        QStringLiteral("NASZBANK"),  QStringLiteral("TYTULEM1"),   QStringLiteral("TYTULEM2"),
        QStringLiteral("TYTULEM3"),  QStringLiteral("TYTULEM4"),   QStringLiteral("KOD_IBS90"),
        QStringLiteral("RA_IBS90"),  QStringLiteral("RO_PRZEKAZ"), QStringLiteral("REFERENCJE"),
        QStringLiteral("NR_BANKU"),  QStringLiteral("TP"),         QStringLiteral("PLIK"),
        QStringLiteral("NR_OKRES1"), QStringLiteral("NR_OKRES2")};
    return c;
}

// The remaining columns of the same insert, given as SQL text, which is why strings carry their
// own quotes. A column must not stand both here and in transferColumns, since SQL refuses a column
// named twice.
const QList<std::pair<QString, QString>>& transferLiterals() {
    static const QList<std::pair<QString, QString>> l = {
        {QStringLiteral("LP"), QStringLiteral("0")},
        {QStringLiteral("WYBOR"), QStringLiteral("0")},
        {QStringLiteral("EXPORT"), QStringLiteral("0")},
        {QStringLiteral("TYP_ID"), QStringLiteral("''")},
        {QStringLiteral("ROK"), QStringLiteral("''")},
        {QStringLiteral("TYP_OKRESU"), QStringLiteral("''")},
        {QStringLiteral("SYMBOL"), QStringLiteral("''")},
        {QStringLiteral("ZRODLO"), QStringLiteral("''")},
        {QStringLiteral("ZAKLAD"), QStringLiteral("''")},
        {QStringLiteral("ZATW"), QStringLiteral("' '")},
        {QStringLiteral("RO_PRZELEWU"), QStringLiteral("1")}};
    return l;
}

// The invoice list of one transfer: amounts KWOTA1..25 with FA1..25 (ROBR 1)
// and, when the source has them, KWS01..05 above zero with FS01..05 (ROBR 2).
QList<fb::Params> invoiceRows(const LocalTable& s, int r, const QString& number, qint64 kod) {
    QList<fb::Params> rows;
    // Builds one row from a pair of column names. The transfer number and contractor code are the
    // same for the whole list, and the amount is brought to two decimal places.
    const auto add = [&](int robr, const QString& amount, const QString& invoice) {
        rows << fb::Params{{QStringLiteral("NPRZEL"), number},
                           {QStringLiteral("ROBR"), robr},
                           {QStringLiteral("NUMFAK"), TakeOver::AsRead(s, r, invoice)},
                           {QStringLiteral("KOD"), kod},
                           {QStringLiteral("KWOTA"), AmountOrZero(s, r, amount).rescaled(2)}};
    };
    // Each amount column is checked for existence, so a source with fewer than 25 pairs works too.
    // Any amount other than zero counts, negative ones included: KWOTA3 of -12.50 gives a ROBR 1
    // row with the number from FA3.
    for (int n = 1; n <= 25; ++n) {
        const QString amount = QStringLiteral("KWOTA") + QString::number(n);
        if (s.hasColumn(amount) && AmountOrZero(s, r, amount).unscaled() != 0)
            add(1, amount, QStringLiteral("FA") + QString::number(n));
    }
    // The presence of FS01 stands for the whole second set, so the other columns are not checked
    // one by one.
    if (s.hasColumn(QStringLiteral("FS01")))
        for (int n = 1; n <= 5; ++n) {
            // These column names have two digits: n = 3 gives "03", hence KWS03 and FS03. The
            // first set is numbered without the leading zero.
            const QString nn = QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
            if (AmountOrZero(s, r, QStringLiteral("KWS") + nn).unscaled() > 0)
                add(2, QStringLiteral("KWS") + nn, QStringLiteral("FS") + nn);
        }
    return rows;
}

} // namespace

// The query must already be prepared, take the parameter KOD and select the code as its first
// field. The caller keeps it for many calls, and it sees rows inserted earlier in its own
// transaction.
bool CodeExists(fb::Query& lookup, qint64 code) {
    fb::bind(lookup, {{QStringLiteral("KOD"), code}});
    lookup.open();
    const bool found = !lookup.eof() && lookup.field(0).toInt() == code;
    // The cursor is closed before returning, so the same prepared query can be bound and opened
    // again for the next code.
    lookup.close();
    return found;
}

// The day is asked before the source is looked for, and the database is changed only inside the
// SaveItem callback, so each earlier return leaves the stored transfers as they were.
bool TakeOverTransfers(TakeOver& t) {
    core::Globals& g = core::g();
    // The suggested day is the first of the month before the active one: "032024" gives
    // 01.02.2024. It is passed through the globals, which is also where the question text goes.
    g.RangeDateFrom = core::PeriodFirstDate(g.ActiveMonth).addMonths(-1);
    g.InfoMessage = QStringLiteral("Od jakiego dnia doczytać przelewy");
    // With no AskDay callback, or when it answers false, the item is left without an error.
    if (!t.AskDay || !t.AskDay()) return true;
    // Read only after AskDay has returned, because the callback can change the suggested day in
    // the globals.
    const QDate from = g.RangeDateFrom;
    const bool paradox = t.Source == SourceKind::Paradox;
    const QString file =
        paradox ? QStringLiteral("PRZELEWY\\PRZELEWY.DB") : QStringLiteral("PRZEL\\PRZELEW.DBF");
    if (!t.SourceExists(file)) return true;
    LocalTable s;
    if (!t.OpenSourceTable(file, QStringLiteral("KOD"), s)) return false;
    // The chosen day itself is included. Rows without a valid DATATRAN are dropped, so that date
    // is always present in the rows written below, while DATA may still be null.
    s.filter([&](const LocalTable& table, int r) {
        const auto d = table.date(r, QStringLiteral("DATATRAN"));
        return d && d->isValid() && *d >= from;
    });
    // An installation setting that decides whether invoice lists are written; it also plays a part
    // in how PLIK is filled.
    const bool lists = core::TakesOverTransferInvoiceLists();
    // Decided once for the whole table: a source either numbers its transfers itself or every row
    // gets a new key.
    const bool ownNumbers = s.hasColumn(QStringLiteral("NPRZEL"));

    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The stored transfers are removed one at a time through DeleteTransfer, the routine of
        // the transfer module, instead of with a single DELETE. All of them go, since the chosen
        // day limits only what is read from the source.
        for (const fb::Value& key : fb::readColumn(db, tr, QStringLiteral("SELECT KLUCZ FROM PRZELEWY")))
            transfers::printing::DeleteTransfer(db, tr, static_cast<int>(key.toInt()));
        // The invoice lists are emptied even when this installation takes none over, so no list
        // remains for a transfer that was deleted.
        fb::execute(db, tr, QStringLiteral("Delete from FADOPRZEL"));
        fb::Query insert(db, tr);
        insert.setSql(InsertSql(QStringLiteral("PRZELEWY"), transferColumns(), transferLiterals()));
        insert.prepare();
        fb::Query invoices(db, tr);
        // RO_PRZELEWU is fixed at 1 here as in transferLiterals, so a transfer and its invoices
        // carry the same value.
        invoices.setSql(QStringLiteral("INSERT INTO FADOPRZEL(NPRZEL,ROBR,NUMFAK,KOD,KWOTA,RO_PRZELEWU)"
                                       " VALUES (:NPRZEL,:ROBR,:NUMFAK,:KOD,:KWOTA,1)"));
        invoices.prepare();
        const int total = s.rowCount();
        for (int r = 0; r < total; ++r) {
            const qint64 kod = s.integer(r, QStringLiteral("KOD"));
            const QString label =
                QStringLiteral("PRZELEWY:") + QString::number(r + 1) + u' ' + QString::number(kod);
            if (t.Progress) t.Progress(label, r + 1, total);
            // The number is fixed once per row because the transfer and its invoice rows must
            // share it; asking for a new key a second time would separate them.
            const QString number = ownNumbers ? TakeOver::AsRead(s, r, QStringLiteral("NPRZEL"))
                                              : QString::number(t.dm().NewKey());
            // Text columns are converted from the DOS encoding and trimmed, while codes and
            // account numbers below are taken with AsRead.
            const auto conv = [&](const char* c) {
                return t.ConvertDosText(s, r, QString::fromLatin1(c)).trimmed();
            };
            QStringList titles;
            // Paradox keeps the title in two long columns, each cut into two parts of 35
            // characters: 50 characters in TYTULEM1 become 35 and 15. The dBase file has three
            // title columns, so the fourth stays empty. Both branches must give four entries,
            // since titles[0] to titles[3] are read below.
            if (paradox) {
                const QString a = t.ConvertDosText(s, r, QStringLiteral("TYTULEM1"));
                const QString b = t.ConvertDosText(s, r, QStringLiteral("TYTULEM2"));
                titles = {cut(a, 0, 35), cut(a, 35, 35), cut(b, 0, 35), cut(b, 35, 35)};
            } else {
                titles = {conv("TYTULEM1"), conv("TYTULEM2"), conv("TYTULEM3"), QString()};
            }
            // Trimming comes after the cutting, because trimming the long text first would move
            // the cut at character 35.
            for (QString& title : titles)
                title = title.trimmed();
            // The two formats differ in several columns: the payment type and the two period
            // columns have other names in dBase, and its bank number is read as an integer and
            // turned into text. BLOK is 0 unless the source has its own numbers and that column.
            // PLIK takes PACZKA only when invoice lists are taken over and the source has no
            // numbers of its own.
            fb::Params p{
                {QStringLiteral("NPRZEL"), number},
                {QStringLiteral("BLOK"), ownNumbers && s.hasColumn(QStringLiteral("BLOK"))
                                             ? s.integer(r, QStringLiteral("BLOK"))
                                             : qint64(0)},
                {QStringLiteral("DRUK"), TakeOver::AsRead(s, r, QStringLiteral("Druk"))},
                {QStringLiteral("TYP_TRAN"), s.integer(r, QStringLiteral("Typ_Tran"))},
                {QStringLiteral("DATA"), dateOf(s, r, QStringLiteral("DATA"))},
                {QStringLiteral("DATATRAN"), dateOf(s, r, QStringLiteral("DATATRAN"))},
                {QStringLiteral("KOD"), kod},
                {QStringLiteral("KWOTA"), AmountOrZero(s, r, QStringLiteral("KWOTA")).rescaled(2)},
                {QStringLiteral("INFO"), conv("INFO")},
                {QStringLiteral("NAZWA_1W"), conv("NAZWA_1W")},
                {QStringLiteral("NAZWA_2W"), conv("NAZWA_2W")},
                {QStringLiteral("ADRES_1W"), conv("ADRES_1W")},
                {QStringLiteral("ADRES_2W"), conv("ADRES_2W")},
                {QStringLiteral("BANK_W"), conv("BANK_W")},
                {QStringLiteral("KONTO_W"), TakeOver::AsRead(s, r, QStringLiteral("KONTO_W")).trimmed()},
                {QStringLiteral("NASZBANK"), s.integer(r, QStringLiteral("NaszBank"))},
                {QStringLiteral("TYTULEM1"), titles[0]},
                {QStringLiteral("TYTULEM2"), titles[1]},
                {QStringLiteral("TYTULEM3"), titles[2]},
                {QStringLiteral("TYTULEM4"), titles[3]},
                {QStringLiteral("KOD_IBS90"), s.integer(r, QStringLiteral("KOD_IBS90"))},
                {QStringLiteral("RA_IBS90"), TakeOver::AsRead(s, r, QStringLiteral("RA_IBS90"))},
                {QStringLiteral("RO_PRZEKAZ"), s.integer(r, QStringLiteral("RO_PRZEKAZ"))},
                {QStringLiteral("REFERENCJE"), TakeOver::AsRead(s, r, QStringLiteral("REFERENCJE"))},
                {QStringLiteral("NR_BANKU"), paradox
                                                 ? TakeOver::AsRead(s, r, QStringLiteral("NR_BANKU"))
                                                 : QString::number(s.integer(r, QStringLiteral("NR_BANKU")))},
                {QStringLiteral("TP"),
                 TakeOver::AsRead(s, r, paradox ? QStringLiteral("TP") : QStringLiteral("TYP_WPLATY"))},
                {QStringLiteral("PLIK"),
                 lists && !ownNumbers ? TakeOver::AsRead(s, r, QStringLiteral("PACZKA")) : QString()},
                {QStringLiteral("NR_OKRES1"),
                 TakeOver::AsRead(s, r, paradox ? QStringLiteral("NR_OKRES1") : QStringLiteral("RRMMDD1"))},
                {QStringLiteral("NR_OKRES2"),
                 TakeOver::AsRead(s, r, paradox ? QStringLiteral("NR_OKRES2") : QStringLiteral("RRMMDD2"))},
            };
            // The transfer is written before its invoices, which refer to it by number.
            ExecuteRow(insert, p, label + QStringLiteral("\r"));
            if (lists)
                for (const fb::Params& row : invoiceRows(s, r, number, kod))
                    ExecuteRow(invoices, row, label + QStringLiteral("\r"));
        }
    });
}

// Both formats are brought to one set of BENEF columns, with the differences settled by the
// paradox flag for each value.
bool TakeOverPayees(TakeOver& t) {
    const bool paradox = t.Source == SourceKind::Paradox;
    const QString file = paradox ? QStringLiteral("PRZELEWY\\BENEF.DB") : QStringLiteral("PRZEL\\BENEF.DBF");
    if (!t.SourceExists(file)) return true;
    LocalTable s;
    if (!t.OpenSourceTable(file, {}, s)) return false;
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The table is emptied before the loop, so CodeExists can only find codes written during
        // this run.
        fb::execute(db, tr, QStringLiteral("Delete from BENEF"));
        fb::Query lookup(db, tr);
        lookup.setSql(QStringLiteral("Select KOD From BENEF Where KOD=:KOD"));
        lookup.prepare();
        fb::Query insert(db, tr);
        // NIP is always stored empty and Wybor as 0; the other columns are bound.
        insert.setSql(QStringLiteral(
            "INSERT INTO BENEF (KOD,NAZWA,TYP,NAZWA_CD,NIP,ADRES,ADRES_CD,NR_BANKU,NAZWABANKU,KONTO,UWAGI,"
            "TYP_TRAN,TYP_RACH,RO_PRZEKAZ,SYM_WALUTY,Wybor) VALUES (:KOD,:NAZWA,:TYP,:NAZWA_CD,'',:ADRES,"
            ":ADRES_CD,:NR_BANKU,:NAZWABANKU,:KONTO,:UWAGI,:TYP_TRAN,:TYP_RACH,:RO_PRZEKAZ,:SYM_WALUTY,0)"));
        insert.prepare();
        const int total = s.rowCount();
        for (int r = 0; r < total; ++r) {
            const qint64 kod = s.integer(r, QStringLiteral("KOD"));
            const QString label =
                QStringLiteral("BENEF:") + QString::number(r + 1) + u' ' + QString::number(kod);
            if (t.Progress) t.Progress(label, r + 1, total);
            // The first row with a code wins and later ones are skipped. Progress is reported
            // before this check, so skipped rows are counted as well.
            if (CodeExists(lookup, kod)) continue;
            // Unlike the helper of the same name in TakeOverTransfers, this one does not trim.
            const auto conv = [&](const char* c) { return t.ConvertDosText(s, r, QString::fromLatin1(c)); };
            // For Paradox the cell is taken as trimmed text; for dBase it is read as an integer
            // and written out in digits, so a number does not keep the blanks or zeros of its
            // column.
            const auto asText = [&](const char* c) {
                return paradox ? TakeOver::AsRead(s, r, QString::fromLatin1(c)).trimmed()
                               : QString::number(s.integer(r, QString::fromLatin1(c)));
            };
            // dBase splits the bank's name over two columns. They are joined with a blank and cut
            // to 50 characters: two parts of 30 make 61, so the last 11 are lost.
            const QString bank =
                paradox ? TakeOver::AsRead(s, r, QStringLiteral("NAZWABANKU"))
                        : (conv("NAZWABANKU").trimmed() + u' ' + conv("NAZWAB2").trimmed()).left(50);
            ExecuteRow(
                insert,
                {{QStringLiteral("KOD"), kod},
                 {QStringLiteral("NAZWA"), conv("NAZWA")},
                 {QStringLiteral("TYP"), TakeOver::AsRead(s, r, QStringLiteral("TYP"))},
                 {QStringLiteral("NAZWA_CD"), conv("NAZWA_CD")},
                 {QStringLiteral("ADRES"), conv("ADRES")},
                 {QStringLiteral("ADRES_CD"), conv("ADRES_CD")},
                 {QStringLiteral("NR_BANKU"),
                  TakeOver::AsRead(s, r, paradox ? QStringLiteral("NR_BANKU") : QStringLiteral("NR_BANK"))},
                 {QStringLiteral("NAZWABANKU"), bank},
                 {QStringLiteral("KONTO"), TakeOver::AsRead(s, r, QStringLiteral("KONTO"))},
                 {QStringLiteral("UWAGI"), conv("UWAGI")},
                 {QStringLiteral("TYP_TRAN"), asText("TYP_TRAN")},
                 {QStringLiteral("TYP_RACH"), TakeOver::AsRead(s, r, QStringLiteral("TYP_RACH"))},
                 {QStringLiteral("RO_PRZEKAZ"), asText("RO_PRZEKAZ")},
                 {QStringLiteral("SYM_WALUTY"), TakeOver::AsRead(s, r, QStringLiteral("SYM_WALUTY"))}},
                label + QStringLiteral("\r"));
        }
    });
}

} // namespace takeover
