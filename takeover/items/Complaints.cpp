/*
 * Replaces the complaint lines, documents and dictionaries of this system with those of dBase
 * files. Lines and documents share one path: replace reads the file sorted by NR_DOK, empties the
 * table and inserts row by row, while a values function and a list of literals supply what differs
 * between the two tables. The dictionaries go through a smaller copy step of their own.
 * TakeOverComplaints ties the steps together and runs the package procedures between and after
 * them, so the order of its calls matters.
 */
#include "takeover/items/Complaints.h"

#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "takeover/common/Packages.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/Writing.h"

#include <QSet>

namespace takeover {

namespace {

using core::LocalTable;

QString textComplaints(const LocalTable& s, int r, const char* c) {
    return TakeOver::AsRead(s, r, QString::fromLatin1(c));
}

// Brings the amount to four decimal places before it is bound, so 12.5 goes in as 12.5000.
fb::Value fourDecimalsComplaints(const LocalTable& s, int r, const char* c) {
    return fb::Value(AmountOrZero(s, r, QString::fromLatin1(c)).rescaled(4));
}

// Must give the same columns in the same order for every row, because replace builds its INSERT
// from the names of the first row only. KLUCZ is drawn from the generator on each call, so a rerun
// gives the lines new keys.
fb::Params lineValues(TakeOver& t, const LocalTable& s, int r) {
    fb::Params p{{QStringLiteral("KLUCZ"), t.dm().NextGeneratorValue(QStringLiteral("GNKL_REKLAMAC"))}};
    for (const char* c :
         {"TYP", "ASORT", "NR_DOK", "DWP", "NR_ZWROTU", "MAGAZYN", "PRZYCZYNA", "PARTIA", "UZN_PRZYCZ",
          "K_ZAGOSP", "WPIS_K", "WPIS_P", "WPIS_U", "OPERATOR", "UWAGI", "ZAMOBCE"})
        p << std::pair{QString::fromLatin1(c), fb::Value(textComplaints(s, r, c))};
    for (const char* c : {"KOD", "PLATNIK"})
        p << std::pair{QString::fromLatin1(c), fb::Value(s.integer(r, QString::fromLatin1(c)))};
    for (const char* c : {"DATA", "DATA_R", "DATA_F"})
        p << std::pair{QString::fromLatin1(c), fb::Value(DateOrZero(s, r, QString::fromLatin1(c)))};
    // A longer value loses its end: of 23 characters the last 3 are dropped.
    p << std::pair{QStringLiteral("NUMFAK"), fb::Value(textComplaints(s, r, "NUMFAK").left(20))};
    for (const char* c :
         {"CENA_F", "CENA2", "PROC_UPUST", "ILOSC", "ILOSC_KG", "ILOSC_Z_FA", "ILOSC_ZAM", "CENA", "WARTOSC"})
        p << std::pair{QString::fromLatin1(c), fourDecimalsComplaints(s, r, c)};
    // These columns and DATA_W are not read from the source row; the lines start with them blank
    // or at the zero date.
    for (const char* c : {"NR_ZW", "NR_PW", "ZAM"})
        p << std::pair{QString::fromLatin1(c), fb::Value(QString())};
    p << std::pair{QStringLiteral("DATA_W"), fb::Value(core::ZeroDate())};
    return p;
}

// The second part of each pair goes into the SQL as it stands, so text brings its own quotes, as
// 'Z' does. A column belongs either here or in the values function, never in both, since an INSERT
// may not name a column twice.
const QList<std::pair<QString, QString>> kLineLiterals = {{QStringLiteral("NR_PACZKI"), QStringLiteral("0")},
                                                          {QStringLiteral("TYPREKL"), QStringLiteral("'Z'")},
                                                          {QStringLiteral("KOMPUTER"), QStringLiteral("0")},
                                                          {QStringLiteral("ANUL"), QStringLiteral("0")},
                                                          {QStringLiteral("KLUCZYK"), QStringLiteral("0")}};

// Each document draws a fresh NR_PACZKI here, while the lines are written with 0 in that column.
// ROKMC is derived from the same DATA that is stored, so the two cannot disagree.
fb::Params documentValues(TakeOver& t, const LocalTable& s, int r) {
    const QDate date = DateOrZero(s, r, QStringLiteral("DATA"));
    fb::Params p{{QStringLiteral("NR_PACZKI"), t.dm().NewKey()},
                 {QStringLiteral("KOD"), s.integer(r, QStringLiteral("KOD"))},
                 {QStringLiteral("ROKMC"), PeriodOf(date)},
                 {QStringLiteral("DATA"), date},
                 {QStringLiteral("DATA_R"), DateOrZero(s, r, QStringLiteral("DATA_R"))},
                 {QStringLiteral("NR_ZW"), QString()}};
    for (const char* c :
         {"NR_DOK", "NR_ZWROTU", "DWP", "T1", "T2", "DECYZJA_T", "ZATWIERDZ", "OPISANE", "FKOR"})
        p << std::pair{QString::fromLatin1(c), fb::Value(textComplaints(s, r, c))};
    // OCENA1 to OCENA8 pass through ConvertDosText, unlike the other text columns of the document,
    // which are taken as read.
    for (int n = 1; n <= 8; ++n) {
        const QString c = QStringLiteral("OCENA") + QString::number(n);
        p << std::pair{c, fb::Value(t.ConvertDosText(s, r, c))};
    }
    for (const char* c : {"ANUL", "TERMIN"})
        p << std::pair{QString::fromLatin1(c), fb::Value(s.integer(r, QString::fromLatin1(c)))};
    // Derived, not read: a document whose NR_ZWROTU is empty or only blanks gets 0, and one with
    // any other content gets 1.
    p << std::pair{QStringLiteral("BLOKADA"),
                   fb::Value(textComplaints(s, r, "NR_ZWROTU").trimmed().isEmpty() ? 0 : 1)};
    return p;
}

const QList<std::pair<QString, QString>> kDocumentLiterals = {
    {QStringLiteral("PLATNIK"), QStringLiteral("0")},
    {QStringLiteral("TYPREKL"), QStringLiteral("'Z'")},
    {QStringLiteral("WYBOR"), QStringLiteral("0")}};

// One file into its emptied table in the order of NR_DOK; a missing file changes nothing.
bool replace(TakeOver& t, const QString& file, const QString& table,
             const std::function<fb::Params(TakeOver&, const LocalTable&, int)>& values,
             const QList<std::pair<QString, QString>>& literals) {
    // A missing file counts as success, so the item goes on to its next step. A file that cannot
    // be opened gives false before the save begins, with the table still full.
    if (!t.SourceExists(file)) return true;
    LocalTable s;
    if (!t.OpenSourceTable(file, QStringLiteral("NR_DOK"), s)) return false;
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The delete shares the transaction of the inserts, so rolling back a failed run also
        // brings the old rows back.
        fb::execute(db, tr, QStringLiteral("Delete from ") + table);
        fb::Query insert(db, tr);
        for (int r = 0; r < s.rowCount(); ++r) {
            const QString number = textComplaints(s, r, "NR_DOK").trimmed();
            if (t.Progress) t.Progress(number, r + 1, s.rowCount());
            const fb::Params p = values(t, s, r);
            // The column names are known only once a row has been turned into values, so the
            // statement is prepared at the first row and reused. With an empty file nothing is
            // prepared and the table stays empty.
            if (!insert.isPrepared()) {
                QStringList columns;
                for (const auto& v : p)
                    columns << v.first;
                insert.setSql(InsertSql(table, columns, literals));
                insert.prepare();
            }
            ExecuteRow(insert, p, table + u':' + number + QStringLiteral("\r"));
        }
    });
}

} // namespace

bool TakeOverComplaintLines(TakeOver& t) {
    return replace(t, QStringLiteral("REKLAMAC.DBF"), QStringLiteral("REKLAMAC"), lineValues, kLineLiterals);
}

bool TakeOverComplaintDocuments(TakeOver& t) {
    return replace(t, QStringLiteral("Z_REKLA.DBF"), QStringLiteral("Z_REKLA"), documentValues,
                   kDocumentLiterals);
}

bool TakeOverComplaintDictionaries(TakeOver& t) {
    const QString handling = QStringLiteral("KZAGOSP.DBF");
    if (!t.SourceExists(handling)) return true;
    const QString causes = QStringLiteral("PRZYCZYN.DBF");
    const QString remarks = QStringLiteral("UUWAGI.DBF");
    const bool withCauses = t.SourceExists(causes);
    const bool withRemarks = withCauses && t.SourceExists(remarks);
    // All the files needed are opened before the save, so one that cannot be read leaves all three
    // dictionaries untouched.
    LocalTable h, c, u;
    if (!t.OpenSourceTable(handling, {}, h)) return false;
    if (withCauses && !t.OpenSourceTable(causes, {}, c)) return false;
    if (withRemarks && !t.OpenSourceTable(remarks, {}, u)) return false;
    // Serves all three tables, so each SQL passed in has to use exactly the parameters :NR and
    // :OPIS. The skip set is compared with the trimmed number, but the number is written as read.
    const auto copy = [&](fb::Database& db, fb::Transaction& tr, const LocalTable& s, const QString& sql,
                          const QString& label, const QSet<QString>* skip) {
        fb::Query insert(db, tr);
        insert.setSql(sql);
        insert.prepare();
        for (int r = 0; r < s.rowCount(); ++r) {
            const QString nr = textComplaints(s, r, "NR");
            if (skip && skip->contains(nr.trimmed())) continue;
            ExecuteRow(insert,
                       {{QStringLiteral("NR"), nr},
                        {QStringLiteral("OPIS"), t.ConvertDosText(s, r, QStringLiteral("OPIS"))}},
                       label + nr + QStringLiteral("\r"));
        }
    };
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        fb::execute(db, tr, QStringLiteral("Delete from KZAGOSP"));
        copy(db, tr, h, QStringLiteral("INSERT INTO KZAGOSP(NR,NAZWA,RODZ_DOK) VALUES (:NR,:OPIS,'')"),
             QStringLiteral("KZAGOSP:"), nullptr);
        // Leaving here ends the callback normally, so the rows of KZAGOSP are still saved and the
        // other two tables keep theirs.
        if (!withCauses) return;
        fb::execute(db, tr, QStringLiteral("Delete from PRZYCZYN"));
        copy(db, tr, c, QStringLiteral("INSERT INTO PRZYCZYN(NR,NAZWA) VALUES (:NR,:OPIS)"),
             QStringLiteral("PRZYCZYN:"), nullptr);
        if (!withRemarks) return;
        // The remarks typed in the system stay; a rerun adds nothing twice.
        QSet<QString> held;
        // Trimmed like the numbers in copy, so a padded "5 " in the table matches "5" in the file.
        for (const fb::Value& v : fb::readColumn(db, tr, QStringLiteral("SELECT NR FROM RU_UWAGI")))
            held << v.toString().trimmed();
        copy(db, tr, u, QStringLiteral("INSERT INTO RU_UWAGI(NR,UWAGI) VALUES (:NR,:OPIS)"),
             QStringLiteral("RU_UWAGI:"), &held);
    });
}

// The chain stops at the first step that fails, and the steps already committed stay. The first
// package procedure needs both the lines and the documents in place; the second runs only after
// the dictionaries.
bool TakeOverComplaints(TakeOver& t) {
    return TakeOverComplaintLines(t) && TakeOverComplaintDocuments(t) &&
           RunPackageProcedure(t, package::Complaints, 0) && TakeOverComplaintDictionaries(t) &&
           RunPackageProcedure(t, package::ComplaintKeys, 0);
}

} // namespace takeover
