// The take-over of a branch's customers: every contractor of the file whose
// code the head office lacks is added; those it has are left as they are.
#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/helpers/Periods.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/BranchSupport.h"
#include "ledger/notes/BranchTakeOver.h"
#include "platform/db/Binding.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QHash>

namespace ledger::notes {

namespace {

using branch::Row;

// The columns a taken-over contractor names, in this order; those the file
// does not fill get the zero of their kind in KARTOD.
const QStringList& customerColumns() {
    // The pieces are joined by the compiler before the split, so each one except the last must end
    // in a space. Without the space after K_POCZTY the list would hold K_POCZTYMIEJSCE, which
    // KARTOD lacks, and CustomerWriter would drop both columns without a word.
    static const QStringList c = QStringLiteral("KOD PLATNIK STATUS TYP NAZWA_SKR NAZWA NAZWA2 K_POCZTY "
                                                "MIEJSCE ULICA KOD_WOJ NIP REGON JAKPLACI VAT "
                                                "WYRKONTA STATUS_UE GRUPA TRASA CZYPARFISK TERM_ZAPL NRCENY "
                                                "UWAGI TELEFON ODBIERA KOD_KRAJU KRAJ KIER "
                                                "KIER_ZWR EMAIL BLOKADA ILEKOPII ILEKOPIIZ FDRUK_FA FDRUK_WZ "
                                                "FA1ZAM NASZBANK OSWVAT PESEL NR_DOWODU "
                                                "WYDANY DATA_WYDANIA SYM_WAL KREDYT REZERWA1 REZERWA2 "
                                                "REZERWA3 MAODBIORCE KTO_WPR DATA_WPR NR_GOSP "
                                                "UMOWA DOPLATA POTR_WAGA NAZWASWR NAZ_ETYK MDOSTAWY "
                                                "MDOSTAWY1 TRASA_LOG ODLEGLOSC MIN_LOG UPUST_MARK "
                                                "ODL_PKT NR_KOL_TRA EAN KAN_DYSTR REGION PLATFORMA RODZ_KTH "
                                                "STATUS1 K5 K7_EDI CASOR DOST_ZYW TRAVIK "
                                                "NASZKOD KOD_SIECI LIMIT_NAL SALDO_KTH GRUPA_AN MAKAUCJE HDI "
                                                "SORT_FA SORT_WZ MA_WZ JEZYK NIEAKTYWNY "
                                                "N_ODKIEDY NA_FTP CZYUMOWA07 NR_UMOWY DATA_UMOWY GR_PROD")
                                     .split(u' ');
    return c;
}

// The file columns that write() relies on. NAZWA_SKR is read too but is left out here because a
// file may lack it; TakeOverCustomers asks for it with hasColumn instead.
const QStringList& fileColumnsBranchCustomers() {
    static const QStringList c =
        QStringLiteral("KOD PLATNIK TYP_KONTR NAZWA NAZWA2 K_POCZTY MIEJSCE ULICA NIP REGON JAKPLACI VAT "
                       "UNIA GRUPA TRASA "
                       "PAR_FISK TERMZAP NRCENY UWAGI TELEFON ODBIERA KIER KIER_ZWR ILEEGZEM NASZBANK")
            .split(u' ');
    return c;
}

// Which empty value a column gets when the file has nothing for it: 0, an empty text or
// core::ZeroDate().
enum class Zero { Number, Text, Date };

// The kind of every column of KARTOD, from the table as the structure check built it.
QHash<QString, Zero> contractorColumns(fb::Database& db, fb::Transaction& tr) {
    QHash<QString, Zero> out;
    fb::Query q(db, tr);
    // The type is stored with the field's domain, hence the join through RDB$FIELD_SOURCE. The
    // system tables pad names with blanks, and without TRIM the lookups by plain name would miss.
    q.setSql(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
        "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'KARTOD'"));
    for (q.open(); !q.eof(); q.next()) {
        const qint64 type = q.field(1).toInt();
        // These are Firebird's type codes: 14, 37 and 261 are CHAR, VARCHAR and BLOB, 12 and 35
        // are DATE and TIMESTAMP. Whatever else turns up counts as a number, so a column of a new
        // text or date type needs its code added here.
        out.insert(q.field(0).toString().toUpper(), type == 14 || type == 37 || type == 261 ? Zero::Text
                                                    : type == 12 || type == 35              ? Zero::Date
                                                                                            : Zero::Number);
    }
    q.close();
    return out;
}

// Adds contractors through a single INSERT, prepared once in the constructor and executed again
// for each new row. It works in the transaction of the save, so it must not outlive that save.
class CustomerWriter {
public:
    CustomerWriter(fb::Database& db, fb::Transaction& tr, bool hasShortName, int codePage)
        : insert_(db, tr), hasShortName_(hasShortName), codePage_(codePage) {
        const QHash<QString, Zero> kinds = contractorColumns(db, tr);
        QStringList cols, vals;
        // A column the table lacks is skipped here, as naming it would make the prepare fail. The
        // names kept go into cols, vals and zeros_ together, so the keys of zeros_ are exactly the
        // statement's parameters.
        for (const QString& c : customerColumns()) {
            if (!kinds.contains(c)) continue;
            cols << c;
            vals << u':' + c;
            zeros_.insert(c, kinds.value(c));
        }
        insert_.setSql(QStringLiteral("INSERT INTO KARTOD(") + cols.join(u',') +
                       QStringLiteral(",Wczytano) VALUES (") + vals.join(u',') + QStringLiteral(",1)"));
        insert_.prepare();
    }

    // A column the file fills is appended twice, first as its zero and then with the file's value,
    // so the two passes must keep this order. KOD, for example, goes in as 0 and then as the
    // file's code, while KRAJ goes in once, as an empty text.
    void write(const Row& row) {
        // Every column the statement names starts at its zero; the file's
        // values follow, those of columns the table lacks left out.
        fb::Params values;
        for (auto it = zeros_.cbegin(); it != zeros_.cend(); ++it)
            values.append({it.key(), it.value() == Zero::Text   ? fb::Value(QString())
                                     : it.value() == Zero::Date ? fb::Value(core::ZeroDate())
                                                                : fb::Value(0)});
        const auto set = [&](const char* column, const fb::Value& v) {
            values.append({QLatin1String(column), v});
        };
        // Names and addresses are taken as raw bytes and converted from the DOS code page; the
        // other texts are read through text() or trimmed().
        const auto dos = [&](const char* name) { return DosToWindows(row.raw(name), codePage_); };
        // Converted once for two uses: when the file has no NAZWA_SKR, the short name is the first
        // 15 characters of this one. Cutting after the conversion counts characters of the final
        // text.
        const QString name = dos("NAZWA");
        set("KOD", row.integer("KOD"));
        set("PLATNIK", row.integer("PLATNIK"));
        set("TYP", row.trimmed("TYP_KONTR"));
        set("NAZWA_SKR", hasShortName_ ? dos("NAZWA_SKR") : name.left(15));
        set("NAZWA", name);
        set("NAZWA2", dos("NAZWA2"));
        set("K_POCZTY", row.text("K_POCZTY"));
        set("MIEJSCE", dos("MIEJSCE"));
        set("ULICA", dos("ULICA"));
        set("NIP", row.text("NIP"));
        set("REGON", row.text("REGON"));
        set("JAKPLACI", row.integer("JAKPLACI"));
        set("VAT", row.integer("VAT"));
        set("STATUS_UE", row.integer("UNIA"));
        set("GRUPA", QString::number(row.integer("GRUPA")));
        set("TRASA", row.integer("TRASA"));
        set("CZYPARFISK", row.trimmed("PAR_FISK") == QLatin1String("T") ? 1 : 0);
        set("TERM_ZAPL", row.integer("TERMZAP"));
        for (const char* c : {"NRCENY", "UWAGI", "TELEFON", "ODBIERA", "KIER", "KIER_ZWR"})
            set(c, row.text(c));
        set("ILEKOPII", row.integer("ILEEGZEM"));
        set("NASZBANK", row.integer("NASZBANK"));
        // values may hold names that are not parameters, such as NAZWA2 when KARTOD has no such
        // column, so the binding has to be the one that passes over them.
        fb::bindPresent(insert_, values);
        insert_.execute();
    }

private:
    fb::Query insert_;
    QHash<QString, Zero> zeros_;
    bool hasShortName_;
    int codePage_;
};

} // namespace

// Returns false when the file cannot be opened with its columns, otherwise what RunSave reports.
// All the additions belong to one save, so they stand or fall together.
bool TakeOverCustomers(core::TdmBazaFB&, core::TdmZapis& zapis, const QString& path) {
    const int codePage = DosCodePage();
    core::WaitNote wait(QStringLiteral("KONTRAHENCI->CENTRALA"));
    core::LocalTable file;
    if (!branch::OpenFileWithColumns(file, path, fileColumnsBranchCustomers(), wait)) return false;
    file.orderBy(QStringLiteral("KOD"));
    const QString period = core::ActivePeriod();
    const bool committed = zapis.RunSave([&](core::Save& save) {
        // Asked before the first write, so that nothing is added when the active period is closed.
        save.refuseClosed(period);
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        CustomerWriter writer(db, tr, file.hasColumn(QStringLiteral("NAZWA_SKR")), codePage);
        fb::Query known(db, tr);
        // The lookup runs in the transaction of the inserts and so sees the rows just added. With
        // codes 5, 5, 7 in the file and none in KARTOD, the second 5 is found present and skipped.
        known.setSql(QStringLiteral("Select KOD from KARTOD Where KOD=:KOD"));
        known.prepare();
        for (int r = 0; r < file.rowCount(); ++r) {
            const Row row{file, r};
            const qint64 code = row.integer("KOD");
            wait.setText(QStringLiteral("KONTRAHENCI->CENTRALA:") + QString::number(code) + u' ' +
                         row.text("NAZWA"));
            core::interaction().processEvents();
            known.setParam(QStringLiteral("KOD"), code);
            known.open();
            const bool present = !known.eof();
            // The query is closed before the row is judged, since it is opened again with another
            // code on the next pass.
            known.close();
            if (present) continue;
            try {
                writer.write(row);
            } catch (const fb::Error& e) {
                // Update conflicts and lock timeouts are left to RunSave. Another error gives up
                // the whole save, including contractors already added, and the message names the
                // code that failed.
                if (e.isUpdateConflict() || e.isLockTimeout()) throw;
                zapis.AbandonSave();
                wait.close();
                core::interaction().message(e.text() + QStringLiteral("\nBlad Insert KARTOD :") +
                                            QString::number(code));
                return;
            }
        }
    });
    return committed;
}

} // namespace ledger::notes
