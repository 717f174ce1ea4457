// The auxiliary step of the structure check: the data tables that only this
// step creates, the work tables of reports and tools (most keyed by the login
// that owns their rows), the optional tables of its sub-steps, the first
// price name and the voivodeship dictionary. Its definitions are built here,
// not loaded, and go straight to the create-or-alter engine.
#include "schema/checks/dStartBazy.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "schema/checks/SchemaOptions.h"
#include "schema/tables/AuxiliaryStep.h"
#include "schema/tables/TradeTables.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace schema {

// The widths are worked out once from the module and kept, so every table built through the same
// step uses the same values. The database module is held by reference and must outlive the step.
AuxiliaryStep::AuxiliaryStep(const TdmStartBazy& module, core::TdmBazaFB& dm)
    : dm_(dm), widths_(WidthRules::of(module)) {}

// Starts a builder with the step's widths and reads the listing into it, so that symbolic widths
// such as WarehouseCodeLength can be resolved. It comes back by value, and callers chain keys,
// indexes and further fields onto it before passing it to ensure; nothing reaches the database
// until then.
TableBuilder AuxiliaryStep::table(const char* name, const char* listing) const {
    TableBuilder t(QString::fromLatin1(name), widths_);
    t.fields(listing);
    return t;
}

// The one way by which the definitions of this step reach the database. The definition is used
// during the call and the builder may be a temporary, as it is in nearly all callers. A table
// without a key script passes the empty default.
void AuxiliaryStep::ensure(const TableBuilder& table, const QString& keyScript) {
    // The script goes through WithoutExistingSequences first, because keyScript writes a plain
    // create SEQUENCE, which Firebird rejects when the sequence is already there, and a restart,
    // which on a filled table would lead to numbers already in use.
    dm_.CreateOrAlterTable(table.name(), *table.definition(),
                           TdmStartBazy::WithoutExistingSequences(dm_, keyScript));
}

// Only builds text; ensure has it run. The trigger writes to a column named KLUCZ, so the table
// must have one under exactly that name. Sequence and trigger may share a name, as several callers
// do, because Firebird keeps the two kinds of object in separate name spaces.
QString AuxiliaryStep::keyScript(const QString& table, const QString& sequence, const QString& trigger,
                                 bool createSequence) {
    QString s;
    // Left out when the sequence is shared: TEMP_FADOWYCIAGU, for example, draws from
    // GNKL_TEMP_WYCIAG, which the TEMP_WYCIAG call just before it has created.
    if (createSequence)
        s = QStringLiteral("create SEQUENCE ") + sequence + QStringLiteral(";#\nALTER SEQUENCE ") + sequence +
            QStringLiteral(" RESTART WITH 0;#\n");
    // CREATE OR ALTER lets the trigger be run again on an existing table. It sets KLUCZ on every
    // insert, replacing a value the statement may have given, so inserting code cannot choose its
    // own number. The body contains semicolons of its own, which is why a statement of the script
    // is closed by ;# and not by a semicolon alone.
    return s + QStringLiteral("CREATE OR ALTER TRIGGER ") + trigger + QStringLiteral(" FOR ") + table +
           QStringLiteral(" ACTIVE BEFORE INSERT AS \nBEGIN NEW.KLUCZ = GEN_ID(") + sequence +
           QStringLiteral(", 1); END;# \n");
}

namespace {

// A price name must exist before the goods cards get their price columns.
// Returns true when the first one was written now.
bool ensureFirstPriceName(core::TdmBazaFB& dm) {
    // Checks and fills the price names in one transaction. Nothing is caught here: a failure to
    // read or write NAZCENY goes up to the caller and stops the auxiliary step, unlike a failure
    // with the voivodeships.
    fb::Database& db = dm.IBDatabaseZORV();
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    // One row is enough to tell whether the table is empty, so FIRST 1 avoids reading the rest.
    q.setSql(QStringLiteral("SELECT FIRST 1 ID FROM NAZCENY ORDER BY LP"));
    q.open();
    // The answer is taken while the cursor is still open; the query is then closed so that the
    // same object can carry the INSERT.
    const bool empty = q.eof();
    q.close();
    if (empty) {
        // The ID written is the text '1', and it is this value that readPriceIds can pick up
        // afterwards when the price columns are defined.
        q.setSql(QStringLiteral("INSERT INTO NAZCENY (LP, ID, NAZWA) VALUES (1, '1', ' CENA 1')"));
        q.execute();
    }
    q.unprepare();
    // Committed before the result is returned, because the caller reads the price names again
    // outside this transaction and would not see an uncommitted row. On a table that already had
    // names the commit merely ends the read.
    tr.commit();
    return empty;
}

// The sixteen voivodeships: a missing one is added with its code, name,
// number and official code; an existing one keeps its name and number and
// only has its official code refreshed when it differs.
void ensureVoivodeships(core::TdmBazaFB& dm) {
    // Works in two passes: the present rows are read into a hash, then the built-in lists are
    // compared with it and the differences written row by row. Reading first means that a
    // dictionary in good order costs one query and no write.
    fb::Database& db = dm.IBDatabaseZORV();
    QHash<QString, QString> present; // code -> official code
    try {
        core::TdmBazaFB::CatalogueReader read(dm);
        fb::Query q(db, read.transaction());
        q.setSql(QStringLiteral("SELECT KOD_WOJ, KWOJ FROM WOJEW ORDER BY KOD_WOJ"));
        // The code is trimmed so that a blank-padded column still gives the bare code as hash key.
        // KWOJ is kept as read, so a stored value that differs merely by blanks counts as
        // different and is written again.
        for (q.open(); !q.eof(); q.next())
            present.insert(q.field(0).toString().trimmed(), q.field(1).toString());
        q.unprepare();
    } catch (const std::exception&) {
        // Any failure of the read ends here, not just a missing table. Without knowing which codes
        // are present, the loop below would try to insert all of them.
        return; // no dictionary to fill
    }
    const QStringList& entries = core::VoivodeshipNames();
    const QStringList& official = core::VoivodeshipCodes();
    // The two lists run in parallel: official[i] belongs to entries[i], so they must have the same
    // order and the second must be at least as long as the first. The position also gives the
    // number, NR being i + 1, so reordering the lists would change the numbers of newly added
    // rows.
    for (int i = 0; i < entries.size(); ++i) {
        // An entry is its code in the first three characters followed directly by the name. A
        // made-up entry "AB North" gives the code "AB " with its blank and the name "North"; the
        // lookup then trims the code to "AB", the form used as hash key.
        const QString code = entries[i].left(3);
        const QString name = entries[i].mid(3);
        const auto held = present.constFind(code.trimmed());
        // A code that is present with the same official code needs no write. What remains is
        // either present with another official code, which leads to the UPDATE, or absent, which
        // leads to the INSERT.
        if (held != present.cend() && *held == official[i]) continue;
        try {
            // Each row gets its own transaction, so one that is refused does not take along those
            // committed before it, and the loop can go on with the next entry.
            fb::Transaction tr(db);
            fb::Query q(db, tr);
            if (held != present.cend()) {
                // Touches KWOJ alone, so a name or number that a user has changed survives. The
                // code passed may carry a trailing blank, which does not matter because Firebird
                // ignores trailing blanks when it compares texts.
                q.setSql(QStringLiteral("UPDATE WOJEW SET KWOJ = :KWOJ WHERE KOD_WOJ = :KOD"));
            } else {
                q.setSql(QStringLiteral(
                    "INSERT INTO WOJEW (KOD_WOJ, NAZWA, NR, KWOJ) VALUES (:KOD, :NAZWA, :NR, :KWOJ)"));
                // These two parameters exist only in the INSERT, so they are set inside this
                // branch; KOD and KWOJ occur in both statements and are set once after it.
                q.setParam(QStringLiteral("NAZWA"), name);
                q.setParam(QStringLiteral("NR"), i + 1);
            }
            q.setParam(QStringLiteral("KOD"), code);
            q.setParam(QStringLiteral("KWOJ"), official[i]);
            q.execute();
            q.unprepare();
            tr.commit();
        } catch (const std::exception&) {
            // A row the dictionary refuses is left as it is; the rest are still written.
        }
    }
}

// Ensures the general tables first, then those whose option is switched on, and ends with the
// report tables. An option that is off skips its tables without dropping them, so rows from a time
// when it was on stay. Where two tables share a sequence, the one whose script creates it has to
// come first.
void ensureDataAndWorkTables(AuxiliaryStep& s) {
    // Fiscal tills of contractors.
    s.ensure(s.table("SLOW_KASY", "KOD 3!, NUMER 1(33)!, OPIS 1(40)").key("KOD;NUMER"));

    // Delivery-note numbers with their receipt, till and invoice numbers.
    s.ensure(s.table("NRWZ_MOBIL",
                     "NR_WZ 1(20)!, NR_PARAGONU 1(33), NR_KASYF 1(20), RF 3, AKWIZYTOR 1(6), NUMFAK 1(33), "
                     "DATA_FAKTURY 9, NR_PACZKI 3, KOD 3, KOD_ZTEL 3, data_wpisu 11")
                 .key("NR_WZ")
                 .index("idx_NRWZ_MOBIL1", "AKWIZYTOR")
                 .index("idx_NRWZ_MOBIL2", "NUMFAK")
                 .index("idx_NRWZ_MOBIL3", "KOD;NUMFAK")
                 .index("idx_NRWZ_MOBIL4", "NR_PACZKI"));

    // Texts saved in the SQL service window; the trigger bears the sequence's name.
    s.ensure(s.table("SQL_TEKST", "KLUCZ 3!, TYTUL 1(50), TEKST 16, TEMAT 1(50), czas 11"),
             AuxiliaryStep::keyScript(QStringLiteral("SQL_TEKST"), QStringLiteral("GNKL_TXT_SQL"),
                                      QStringLiteral("GNKL_TXT_SQL")));

    // No key is set, so a contractor can have several rows, told apart by TABELA and NR, and the
    // table itself does not prevent the same pair from being written twice.
    s.ensure(s.table("KAS_RAB", "KOD 3, TABELA 1(15), NR 3, STATUS 3"));

    // Of the three tables in this block only TEMP_POLCARD has its KLUCZ filled by a trigger.
    // POLCARD_DEKR is keyed by KLUCZ as well but gets no key script, so code inserting into it
    // must bring a number of its own.
    if (core::UsesPolcardImport()) {
        // Staging rows of card-settlement files.
        s.ensure(
            s.table("TEMP_POLCARD",
                    "KLUCZ 3, NR_PACZKI 3, REJ 3, TYP 1(5), TYP_REK 1(5), NR_PRZEL 1(20), DATA 9, OBROT 6, "
                    "KWOTA 6, KWOTA_NALEZ 6, PROWIZJA 6, KWOTA_SUR 6, KWOTA_TOW 6, NR_ZBIORCZY 1(30), "
                    "NR_ZBIORCZY_ACCEPT 1(30), NR_PUNKTU 1(40), NR_PUNKTU_OLD 1(40), TEKST 1(80), "
                    "NAZWA 1(150), NAZWA_SKROT 1(30), MIASTO 1(30), ADRES 1(80), NR_KARTY 1(20), "
                    "NR_DOK 1(20), NR_TRANS 1(5), TYP_TRANS 1(5), NR_ZAMOW 1(25), NR_TRANS_ACCEPT 1(20), "
                    "KOD_AUTORYZACJI 1(15), SYSTEM_KARTY 1(15), PRODUKT_KARTY 1(15), PLIK 1(30), STATUS 3, "
                    "PACZKA_WB 3")
                .key("KLUCZ")
                .index("idx_TEMP_POLCARD1", "PLIK"),
            AuxiliaryStep::keyScript(QStringLiteral("TEMP_POLCARD"), QStringLiteral("GNKL_TEMP_POLCARD"),
                                     QStringLiteral("GNKL_TEMP_POLCARD")));

        // Acceptance points with their accounts.
        s.ensure(s.table("POLCARD_PUNKTY",
                         "NR_PUNKTU 1(40), TYP_REK 1(5), KONTO_WN 1(25), KONTO_MA 1(25), ULICA 1(80)")
                     .key("NR_PUNKTU;TYP_REK"));

        // Posting columns per point.
        s.ensure(s.table("POLCARD_DEKR",
                         "KLUCZ 3, NR_PUNKTU 1(40), KOLUMNA 1(10), KONTO_WN 1(25), KONTO_MA 1(25), REJ 3")
                     .key("KLUCZ")
                     .index("idx_TEMP_POLCARDD1", "NR_PUNKTU"));
    }

    // The key allows a single row per contractor and item, so the minimum and maximum are changed
    // by updating that row. The lower-case column kod and the KOD of the key are the same name to
    // Firebird.
    if (core::UsesCustomerMinimumStock()) {
        // Minimum and maximum stock per contractor and item.
        s.ensure(s.table("STANY_MIN",
                         "kod 3!, ASORT 1(20)!, STAN_min 6, STAN_min2 6, STAN_max 6, IL_ZLEC 6, WSK 3")
                     .key("KOD;ASORT"));
    }

    // The key is KLUCZ alone, drawn from the table's own sequence. Neither a login nor a
    // uniqueness of KOD with ASORT is part of the definition, so a new computation has to remove
    // the old rows itself if it is not to add to them.
    if (opt::UsesReplenishmentPlanning()) {
        // Supply computation per contractor and item.
        s.ensure(
            s.table("TEMP_ZADOST",
                    "KLUCZ 3, LP 3, KOD 3, ASORT 1(20), ZAPAS 6, ZAPAS_WART 6, CENA 6, RD 3, SP_RD 6, "
                    "WSN_RD 6, RK 3, SP_RK 6, WSN_RK 6, ZAPAS_RD 6, ZAPAS_RK 6, Z_MIN 6, Z_MAX 6, KUPIC 6, "
                    "ILOSC_ZAM 6, CENA_ZAM 6, WARTOSC 6, JM_ZAM 1(5), JMZ 1(5), JM 1(5), KUPIC_WART 6, "
                    "WART_SPU 6, ZRD_POZAM 6, ZRK_POZAM 6, ILE_ZAMODB 6, kg_karton 6, termin_p 3, wDrodze 6, "
                    "PROM 1(10)")
                .key("KLUCZ"),
            AuxiliaryStep::keyScript(QStringLiteral("TEMP_ZADOST"), QStringLiteral("GNKL_TEMP_ZADOST"),
                                     QStringLiteral("GNKL_TEMP_ZADOST")));
    }

    // Either option is enough to need the list, so the table is made once for both. Tying it to
    // the apparel option alone would leave an installation that uses just the salon list without
    // it.
    if (opt::UsesApparelProduction() || core::UsesSalonList()) {
        // Shop salons with their file-transfer access.
        s.ensure(
            s.table("L_SALONY",
                    "SKLEP 1(20), Nazwa 1(30), HOST 1(30), LOGIN 1(30), HASLO 1(30), DIR_FTP 1(30), REJ 3, "
                    "RODZ_SKL 3"));
    }

    // KLUCZ is the key but is not filled by a trigger, so the comparison has to number its rows.
    // The rows of one comparison are found through NR_ROZLICZ, which is indexed for that.
    if (opt::ComparesInvoicesWithReceipts()) {
        // Invoice against goods-receipt comparison.
        s.ensure(
            s.table("TEMP_PORFAPZ",
                    "KLUCZ 3!, NR_ROZLICZ 1(40), TYP 3, KOD 3, NR_FAKTURY 1(33), NR_PZ 1(25), WART_FA 6, "
                    "WART_PZ 6, ROZNICA 6, MAGAZYN 1(WarehouseCodeLength), DATA_FA 9, DATA_PZ 9")
                .key("KLUCZ")
                .index("idx_TEMP_PORFAPZ1", "NR_ROZLICZ"));
    }

    // ATESTY has the certificate and its date in the key, so an item may have several
    // certificates, or the same one under several dates. SLOW_ZD gets its number from a sequence
    // but has no key on it.
    if (opt::UsesCuttingOrders()) {
        // Certificates of items.
        s.ensure(s.table("ATESTY", "ASORT 1(20)!, DATA 9, ATEST 1(40), OPIS 1(30)").key("ASORT;DATA;ATEST"));

        // A dictionary of texts; the trigger bears the sequence's name.
        s.ensure(s.table("SLOW_ZD", "KLUCZ 3, TEKST 1(120)"),
                 AuxiliaryStep::keyScript(QStringLiteral("SLOW_ZD"), QStringLiteral("GNKL_SLOW_ZD"),
                                          QStringLiteral("GNKL_SLOW_ZD")));
    }

    // Log of file-transfer imports by route.
    s.ensure(s.table("LOG_IMPFTP", "TRASA 3, KIEDY 11, RODZAJ 3"));

    // Items excepted per contractor.
    s.ensure(s.table("ASO_NSW", "KOD 3!, ASORT 1(20)!").key("KOD;ASORT"));

    // The same option also appears in two later conditions, for the TEMP_IMPULSY group and for the
    // carton tables, where it is one of several. A table that should exist for other users of
    // those groups as well does not belong in this block.
    if (opt::UsesDeliveryScanTables()) {
        s.ensure(s.table("LOG_POJSKAN",
                         "NR_PACZKI 3, NUMFAK 1(33), KOD 3!, ASORT 1(20), ILOSC_FA 6, ILOSC_SKAN 6"));

        // A set of item codes: the key refuses a repeated ASORT.
        s.ensure(s.table("ASO_TYGB", "ASORT 1(20)").key("ASORT"));

        // Holds one quantity for a contractor, action and item, which is changed in place.
        // LOG_ILE_DEKLAR below repeats the same three columns without a key and adds OPERATOR and
        // KIEDY, so one combination can have many log rows.
        s.ensure(s.table("ILE_DEKLAR", "KOD 3!, ID_AKCJI 1(12)!, ASORT 1(20)!, ILOSC 6")
                     .key("KOD;ID_AKCJI;ASORT"));

        s.ensure(s.table("TEMP_BILET",
                         "TYP 3, KOD 3, NAZWA 1(50), KOD_POJ 1(20), SZT 3, ILO1 6, ILO2 6, ILO3 6, ILO4 6"));

        s.ensure(s.table("LOG_ILE_DEKLAR",
                         "OPERATOR 1(12), KIEDY 11, KOD 3, ID_AKCJI 1(12), ASORT 1(20), OILOSC 6, NILOSC 6, "
                         "UWAGI 1(20)"));

        // Nothing orders the rows except their contents: POZIOM can repeat, and the same ASORT may
        // stand under several ASORT_WG, so no key is set.
        s.ensure(s.table("TEMP_RECEPT",
                         "ASORT_WG 1(20), ILOSC_WG 6, POZIOM 3, ASORT 1(20), ILOSC 6, CENA 6, WARTOSC 6"));

        // The date is part of the key, so an item can have one row per contractor and day. TYPETYK
        // is not, which means two values of it for the same day cannot stand side by side.
        s.ensure(s.table("TEMP_ET",
                         "KOD 3, DATA 9, ASORT 1(20), KOD_ODB 1(20), CENA 6, TYPETYK 3, KOD_OPAK 1(20), "
                         "EAN 1(20), SZT 3")
                     .key("KOD;DATA;ASORT"));
    }

    // A login's list of package numbers. With no key over the two columns the same NR_PACZKI can
    // be listed twice, and a join to it would then double the joined rows.
    s.ensure(s.table("TEMP_PACZKI", "KOMPUTER 3!, NR_PACZKI 3"));

    // Warehouse choice list.
    s.ensure(s.table("TEMP_KIER",
                     "Kierunek 1(WarehouseCodeLength)!, Nazwa 1(60), Kier_Sort 1(WarehouseCodeLength)"));

    // Unlike the package list above, this one is keyed over both columns: an item occurs once per
    // login, so a join on KOMPUTER and ASORT cannot multiply rows.
    s.ensure(s.table("TEMP_ASO", "KOMPUTER 3!, ASORT 1(20)!").key("KOMPUTER;ASORT"));

    // Each of the four figures, STP, PRZYCHOD, ROZCHOD and STK, is kept twice, in a KG_ and a SZT_
    // column. A change to one series usually has to be made in both.
    s.ensure(
        s.table("TEMP_KMAILO",
                "KOMPUTER 3!, MAGAZYN 1(4), ASORT 1(20), DATA 9, KIERUNEK 1(WarehouseCodeLength), "
                "NUMFAK 1(33), PARTIA 1(20), ROBR 3, KG_STP 6, SZT_STP 6, KG_PRZYCHOD 6, SZT_PRZYCHOD 6, "
                "KG_ROZCHOD 6, SZT_ROZCHOD 6, KG_STK 6, SZT_STK 6"));

    if (core::UsesPoultryAssortment()) {
        s.ensure(s.table("TEMP_RPARTIE",
                         "ASORT 1(20), PARTIA_ZAK 1(20), PARTIA_HDI 1(20), ILOSC 6, KOD 3, DATA 9"));
    }

    // The chosen value itself is part of the key, so one MAGAZYN and KLUCZ can carry a whole list.
    // Groups A and B under warehouse 01 and key 5 are two rows, and a second A is refused.
    // TEMP_KOD and TEMP_FKKIER follow the same pattern with a contractor and a warehouse as the
    // value.
    s.ensure(s.table("TEMP_GR", "MAGAZYN 1(WarehouseCodeLength)!, KLUCZ 3!, GRUPA 1(GoodsGroupLength)")
                 .key("MAGAZYN;KLUCZ;GRUPA"));

    // Contractor codes chosen from a list, by warehouse and key.
    s.ensure(
        s.table("TEMP_KOD", "MAGAZYN 1(WarehouseCodeLength)!, KLUCZ 3!, KOD 3").key("MAGAZYN;KLUCZ;KOD"));

    // Two warehouses in one row: MAGAZYN owns the list and KIER is an entry of it. Both take the
    // same width rule, since either holds a warehouse code.
    s.ensure(s.table("TEMP_FKKIER", "MAGAZYN 1(WarehouseCodeLength)!, KLUCZ 3!, KIER 1(WarehouseCodeLength)")
                 .key("MAGAZYN;KLUCZ;KIER"));

    // The sequence numbers the rows across all logins, so KLUCZ alone is unique and KOMPUTER needs
    // no place in the key. The index starts with KOMPUTER instead, to serve a login's own rows by
    // item and price.
    s.ensure(s.table("TEMP_ANCE",
                     "KLUCZ 3!, KOMPUTER 3, ASORT 1(20), NAZWA 1(40), NUMFAK 1(33), DATA 9, CENA 6, "
                     "OPERATOR 1(12), KOD_KRAJU 1(4), ILOSC 6, REJ 3, KOD 3")
                 .key("Klucz")
                 .index("idx_TEMP_ANCE1", "KOMPUTER;ASORT;CENA"),
             AuxiliaryStep::keyScript(QStringLiteral("TEMP_ANCE"), QStringLiteral("GNKL_TEMP_ANCE"),
                                      QStringLiteral("TRI_TEMP_ANCE")));

    {
        // Lines of an imported bank statement. The statement import can be
        // started whatever the batch mode, so its work tables always exist.
        s.ensure(
            s.table("TEMP_WYCIAG",
                    "KLUCZ 3!, STRONA 1(3), NR_PACZKI 3, NR_WYCIAGU 1(20), LP 3, DATA 9, DATA_WPLATY 9, "
                    "KOD 3, KWOTA 6, NAZWA_BKONTR 1(150), RACHUNEK 1(35), TYTULEM 1(200), PLIKBANK 1(30), "
                    "KS 3, KONTO 1(30), STATUS 3, wyciag 1(30), SUMA_WPL 6")
                .key("KLUCZ")
                .index("TEMP_WYCIAG1", "NR_PACZKI")
                .index("TEMP_WYCIAG2", "PLIKBANK"),
            AuxiliaryStep::keyScript(QStringLiteral("TEMP_WYCIAG"), QStringLiteral("GNKL_TEMP_WYCIAG"),
                                     QStringLiteral("TRI_BINS_TEMP_WYCIAG")));

        // Invoices matched to the imported statement lines.
        s.ensure(s.table("TEMP_FADOWYCIAGU",
                         "KLUCZ 3!, KLUCZP 3, NR_PACZKI 3, KOD 3, ROBR 3, NUMFAK 1(33), DATA_FAKTURY 9, "
                         "WARTOSC 7, SALDO_FA 7, KWOTA_PRZEL 7, KONTO 1(30), STRONA 1(3), "
                         "TRESC 1(DescriptionWidth), FANO 3")
                     .key("Klucz")
                     .index("idx_FaDoWyciagu1", "NR_PACZKI;NUMFAK;DATA_FAKTURY")
                     .index("idx_KluczDoWyciagu1", "KLUCZP;NUMFAK"),
                 AuxiliaryStep::keyScript(QStringLiteral("TEMP_FADOWYCIAGU"),
                                          QStringLiteral("GNKL_TEMP_WYCIAG"),
                                          QStringLiteral("TRI_BINS_TEMP_FADOWYCIAGU"), false));
    }

    // The sequence is named GNKL_TEMPIK and not after the table, so a search for the table's name
    // will not find it among the sequences. It is created with this table, as the default of
    // keyScript asks for it.
    s.ensure(s.table("TEMP_FASTAN",
                     "KLUCZ 3!, KOD 3, MAGAZYN 1(4), ASORT 1(20), DATA_FAKTURY 9, NUMFAK 1(33), CENA 6, "
                     "ILOSC 6, IL_STAN 6, WARTOSC 6, IL_MAG 6, IL_SPRZ 6, WARTOSC_SPRZ 6, WSK 1(1), "
                     "WSKS 1(1)")
                 .key("Klucz")
                 .index("idx_TEMP_FASTAN1", "ASORT"),
             AuxiliaryStep::keyScript(QStringLiteral("TEMP_FASTAN"), QStringLiteral("GNKL_TEMPIK"),
                                      QStringLiteral("TRI_BINS_TEMP_FASTAN")));

    // The condition joins two unrelated reasons, and the four tables are made together when either
    // holds. None of them has a key, so the filling code is responsible for clearing old rows and
    // for avoiding doubles.
    if (opt::UsesDeliveryScanTables() || core::IsAgriProcessingProfile()) {
        s.ensure(s.table("SLOW_KA", "TYP 3, NR 3, WSK 1(1), KOD 1(10)"));

        s.ensure(
            s.table("TEMP_IMPULSY",
                    "NR 3, TRASA 3, NAZWATRASY 1(50), KOD 3, NAZWAODB 1(50), PLATNIK 3, NAZWAPLAT 1(50), "
                    "ASORT 1(20), NAZWA 1(40), ASORTP 1(20), NAZWAP 1(40), GRUPA6 1(4), ILOSC 6, WARTOSC 6, "
                    "ILOSC_PKT 6, M2Q 6, M2R 6, NR_FAKTURY 1(33), DATA_FAKTURY 9, DATA_DWP 9, CENA_NETTO 6, "
                    "C_KARTAS 6"));

        s.ensure(
            s.table("TEMP_ZZSD",
                    "LP 3, SZT_TATU 3, SZT_KOLCZYK 3, SZT_TATU_U 3, SZT_KOLCZYK_U 3, SZT_U1 3, SZT_U2 3, "
                    "OZNAKOWANIE 1(15), NR_GOSP 1(18)"));

        s.ensure(s.table("M03PARTIE",
                         "MAGAZYN 1(3), ASORT 1(20), DATA 9, PARTIA 1(20), TERMIN_P 9, ILOSC 6, ILOSCM03 6, "
                         "DATA_WPISU 11"));
    }

    // Each row pairs a source field with a destination field, which makes the table a column map
    // for an import. LP gives the rows a number but is not a key.
    s.ensure(s.table("TEMP_IMPDBF", "LP 3, Src_Pole 1(15), DEST_Pole 1(20)"));

    // New and old price stand in one row, CENA beside OLDCENA, so a change can be shown without
    // reading the goods card again. No key limits an item to one row.
    s.ensure(s.table("TEMP_TBLCAUT",
                     "Asort 1(GoodsCodeLength), NAZWA 1(40), JM 1(3), CENA 7, OLDCENA 7, CENA_DOS 7, DATA 9, "
                     "WSK 3"));

    // Lines are numbered by KLUCZ within a login, so two workstations can prepare lines at the
    // same time with the same numbers. The number is not filled by a trigger.
    s.ensure(s.table("TEMP_DRFISK",
                     "KOMPUTER 3!, KLUCZ 3!, Nazwa 1(40), Cena 6, Ilosc 6, Wartosc 6, Kod_Vat 1(1), JM 1(3), "
                     "Numfak 1(InvoiceNumberLength), Numpar 3, ILEDEC 3, KOD 3, NIP 1(18)")
                 .key("KOMPUTER;KLUCZ"));

    s.ensure(s.table("TEMP_TCEWID",
                     "MAGAZYN 1(WarehouseCodeLength), Asort 1(GoodsCodeLength), RODZ_DOK 1(4), DATA_DWP 9, "
                     "NUMFAK 1(33), CENA_EWID 7, CENA_KART 7, UWAGI 1(20), KOD 3"));

    // KLUCZ must be unique over the whole table, as no login is stored, and it has to come from
    // the inserting code. The index serves the search by item.
    s.ensure(s.table("TEMP_RZNP",
                     "KLUCZ 3!, KOD 3, NR_ZAMOW 1(20), Asort 1(GoodsCodeLength), ILOSC 7, W1P 7, SZT 7, "
                     "RESZTA 7, RAZEM 7")
                 .key("KLUCZ")
                 .index("Idx_TEMP_RZNP1", "ASORT"));

    // KLUCZ counts within a warehouse: number 1 may exist for each MAGAZYN. The index begins with
    // MAGAZYN too, so a search by ROBR or item is fast when the warehouse is given.
    s.ensure(s.table("TEMP_WWARTM",
                     "MAGAZYN 1(WarehouseCodeLength)!, KLUCZ 3!, ROBR 3, KIERUNEK 1(WarehouseCodeLength), "
                     "DATA 9, NRDOK 1(20), WARTOSC 7, WART_EWID 7, ZYSK 7, CENA_EWID 7, "
                     "Asort 1(GoodsCodeLength), ILOSC 7")
                 .key("MAGAZYN;KLUCZ")
                 .index("Idx_TEMP_WWARTM1", "MAGAZYN;ROBR;ASORT"));

    // Counted and recorded stock stand side by side with their difference in ROZNICA, which is a
    // stored column: whoever changes ILOSC or STAN_MAG has to recompute it.
    s.ensure(s.table("TEMP_UJS",
                     "KOMPUTER 3!, KLUCZ 3!, MAGAZYN 1(WarehouseCodeLength), ASORT 1(GoodsCodeLength), "
                     "PARTIA 1(20), ILOSC 7, STAN_MAG 7, ROZNICA 7")
                 .key("KOMPUTER;KLUCZ"));

    if (opt::UsesApparelProduction()) {
        s.ensure(
            s.table("TEMP_STMAGBMP",
                    "KLUCZ 3, TYP 3, GRUPA 1(GoodsGroupLength), RABAT 7, CENA 7, CENA_ORG 7, CENA_EWID 7, "
                    "NAZWA 1(40), KOLOR 1(20), OPIS 16, STAN 7, STAN_WYDRUK 7, ASORT 1(20), ROZMIAR 1(10), "
                    "DRUK 3")
                .key("KLUCZ")
                .index("Idx_TEMP_STMAGBMP1", "TYP;GRUPA"));

        // The wide label row repeats its texts in fixed series: KOLOR, MODEL and KONSTRUK in five
        // variants each, ending in PL, ANG, ROS, UKR and DOD, and SKLAD_1 to SKLAD_8 in a plain,
        // an R and a u form. The plain form allows 250 characters and the other two 150, so a text
        // copied between them may not fit.
        s.ensure(
            s.table("TEMP_DOETZL",
                    "ASORT 1(20), NAZWA 1(40), ILOSC 7, ILE_ETYK 7, NR_ZLEC 1(20), NUMER 1(30), "
                    "KOLOR_PL 1(40), KOLOR_ANG 1(40), KOLOR_ROS 1(40), KOLOR_UKR 1(40), KOLOR_DOD 1(40), "
                    "MODEL_PL 1(40), MODEL_ANG 1(40), MODEL_ROS 1(40), MODEL_UKR 1(40), MODEL_DOD 1(40), "
                    "KONSTRUK_PL 1(40), KONSTRUK_ANG 1(40), KONSTRUK_ROS 1(40), KONSTRUK_UKR 1(40), "
                    "KONSTRUK_DOD 1(40), ROZMIAR_EU 1(10), ROZMIAR_UK 1(10), ROZMIAR_FR 1(10), "
                    "ROZMIAR_US 1(10), SKLAD_1 1(250), SKLAD_1R 1(150), SKLAD_2 1(250), SKLAD_2R 1(150), "
                    "SKLAD_3 1(250), SKLAD_3R 1(150), SKLAD_4 1(250), SKLAD_4R 1(150), SKLAD_5 1(250), "
                    "SKLAD_5R 1(150), SKLAD_6 1(250), SKLAD_6R 1(150), SKLAD_7 1(250), SKLAD_7R 1(150), "
                    "SKLAD_8 1(250), SKLAD_8R 1(150), SKLAD_1u 1(150), SKLAD_2u 1(150), SKLAD_3u 1(150), "
                    "SKLAD_4u 1(150), SKLAD_5u 1(150), SKLAD_6u 1(150), SKLAD_7u 1(150), SKLAD_8u 1(150), "
                    "ZNAK_1 1(10), ZNAK_2 1(10), ZNAK_3 1(10), ZNAK_4 1(10), ZNAK_5 1(10), ZNAK_6 1(10), "
                    "ZNAK_7 1(10), ZNAK_8 1(10)"));

        // Sales plans: a quantity for each month of the year.
        TableBuilder plans = s.table("TEMP_PLANS", "KOMPUTER 3!, KLUCZ 3!, ROBR 3, Asort 1(GoodsCodeLength), "
                                                   "GRUPA 1(4), NAZWA 1(40), ROKMC 1(7)");
        // Adds twelve columns, ILOSC_MC1 to ILOSC_MC12. The month is not padded, so January is
        // ILOSC_MC1 and not ILOSC_MC01, and code that builds the names has to do the same. The
        // builder is held in a variable because a loop cannot be part of the call chain.
        for (int month = 1; month <= 12; ++month)
            plans.field(QStringLiteral("ILOSC_MC%1").arg(month), ftCurrency);
        // The indexes lead with KOMPUTER and ROBR, so a login's plan can be read by item or by
        // group. ROKMC is in neither index nor key; rows that differ only in it need their own
        // KLUCZ.
        s.ensure(plans.key("KOMPUTER;KLUCZ")
                     .index("Idx_TEMP_PLANS1", "KOMPUTER;ROBR;ASORT")
                     .index("Idx_TEMP_PLANS2", "KOMPUTER;ROBR;GRUPA"));

        // One order can have many rows, found through the index by NR_ZLEC, ASORT_WG, LP, TYP and
        // ID. The index does not make that combination unique; KLUCZ does that for the row, and
        // the inserting code supplies it.
        s.ensure(
            s.table("TEMP_KAKORD",
                    "KLUCZ 3!, NR_ZLEC 1(20), ASORT_WG 1(20), LP 3, TYP 1(2), OPIS 1(50), ROZMIAR 1(20), "
                    "SZTUKI 6, ID 1(3), MODEL 1(20), CGRUPA 1(10), SZT 6")
                .key("KLUCZ")
                .index("Idx_TEMP_KAKODRD", "NR_ZLEC;ASORT_WG;LP;TYP;ID"));
    }

    // VAT-27 declaration rows.
    s.ensure(s.table("TEMP_VAT27", "ZESTAW 3!, LP 3!, KOD 3, WARTOSC 6, STR 3").key("ZESTAW;LP"));

    // VAT-27 declaration rows, second set.
    s.ensure(s.table("TEMP_VAT27B", "ZESTAW 3!, LP 3!, KOD 3, WARTOSC 6, STR 3").key("ZESTAW;LP"));

    // The key has no NIP_UE in it: a contractor can have several lines in one ROBR, but LP and
    // NGRUPA must tell them apart.
    if (core::UsesPayerTable()) {
        // EU VAT summary rows.
        s.ensure(
            s.table("TEMP_VAT_UE", "ROBR 3, KOD 3, LP 3, NGRUPA 3, NIP_UE 1(15), KOD_KRAJU 1(4), WARTOSC 6")
                .key("ROBR;KOD;LP;NGRUPA"));
    }

    // None of the three shop tables has a key or a login column. Their rows are told apart by shop
    // number and date at most, so a report has to empty them before it fills them again.
    if (core::UsesShops()) {
        s.ensure(s.table("TEMP_PRZECMAG",
                         "TYP 1(2), NR 3, KOD 3, MAGAZYN 1(WarehouseCodeLength), DATA 9, KODAS 1(5), "
                         "Asort 1(GoodsCodeLength), ILOSC 7, CENA 7, CENA2 7, WSK 3"));

        s.ensure(s.table("TEMP_RSKLEPY",
                         "NR 3, KOD 3, MAGAZYN 1(WarehouseCodeLength), OD_DNIA 9, DO_DNIA 9, STAN_P 7, "
                         "PRZYCHODY 7, STAN_K 7, UTARG 7, ZA_TOWAR 7, ROZNICA 7"));

        s.ensure(s.table("TEMP_RSKLEPY1",
                         "NR_SKL 3, GR 3, KOP 1(3), NAZWA 1(30), DATA 9, NR_DOK 1(20), KWOTA 7, MARZA 7, "
                         "BRUTTO 7, UPUST 7, UWAGI 1(30), STAN_P 7, PRZYCH_WL 7, PRZYCH_OB 7, WYPL_OB 7, "
                         "WYPL_KO 7, UTARG 7, STAN_K 7"));
    }

    // One row per login and item, so the turnover figures of an item are gathered before the
    // insert or added by an update. DNI and ROTACJA are stored results and do not follow later
    // changes of the stock columns.
    s.ensure(s.table("TEMP_ROTA",
                     "KOMPUTER 3!, Asort 1(20)!, NAZWA 1(40), JM 1(5), GRUPA 1(GoodsGroupLength), "
                     "GRUPA2 1(ProductGroup2Width), KOD_PROD 1(5), DNI 3, STAN_P 6, STAN_K 6, SPRZEDAZ 6, "
                     "ROTACJA 6, DATA_OZAK 9, OST_ZAK 6")
                 .key("KOMPUTER;ASORT"));

    // One row per contractor and item, with no date; TEMP_APMAR below adds DATA to the same key
    // and so keeps a row per day. Moving data from there to here needs a sum over the dates, or
    // the second day would be refused.
    s.ensure(s.table("TEMP_APM",
                     "KOD 3!, Asort 1(20)!, NAZWA 1(40), GRUPA 1(GoodsGroupLength), GRUPA4 1(4), ILOSC 6, "
                     "WARTOSC 6, PLATNIK 3")
                 .key("KOD;ASORT")
                 .index("Idx_TAPM1", "GRUPA")
                 .index("Idx_TAPM2", "ASORT"));

    s.ensure(s.table("TEMP_DDFM",
                     "KOD 3!, WART_MC 6, WART_KW 6, PROG1 6, PROG2 6, PROC1 6, PROC2 6, PROWIZJA_MC 6, "
                     "PROWIZJA_KW 6")
                 .key("KOD"));

    // Marketing discount computation.
    s.ensure(s.table("TEMP_APMAR",
                     "KOD 3!, Asort 1(20)!, DATA 9!, GRUPA 1(GoodsGroupLength), GRUPA4 1(4), GR_RETRO 1(2), "
                     "ILOSC 6, WARTOSC 6, PLATNIK 3")
                 .key("KOD;ASORT;DATA")
                 .index("Idx_TAPMAR1", "GRUPA")
                 .index("Idx_TAPMAR2", "ASORT")
                 .index("Idx_TAPMAR3", "KOD;GRUPA"));

    s.ensure(s.table("TEMP_SPOJ", "KOD 3!, Asort 1(20)!, STAN 6").key("KOD;ASORT"));

    // KLUCZ restarts for each ROKMC: the pairs 2024.01 with 1 and 2024.02 with 1 can both exist.
    // The key is written KLucz, which Firebird reads as the column KLUCZ.
    s.ensure(s.table("TEMP_AOS", "ROKMC 1(7)!, KLUCZ 3!, KOD 3, Asort 1(20), GRUPA 1(GoodsGroupLength), "
                                 "Grupa2 1(ProductGroup2Width), ILOSC 6, WARTOSC 6")
                 .key("ROKMC;KLucz"));

    // Either carcass breakdown or production planning needs this table. Its key starts with TYP
    // and PARTIA, so each batch has its own run of KLUCZ numbers.
    if (core::UsesCarcassBreakdown() || core::UsesProductionPlanning()) {
        s.ensure(s.table("TEMP_RUZYSKI",
                         "TYP 3, PARTIA 1(22), KLUCZ 3, ASORT 1(GoodsCodeLength), ILOSC 6, ILOSC_NORMA 6, "
                         "UZYSK 6, UZYSK_NORMA 6, KOSZT_SUR 6, CENA_SUR 6, WARTOSC 6, CENA_EWID 6, WSK_KP 6, "
                         "KIERUNEK 1(WarehouseCodeLength), DATA 9, PRZYPRAWY 6, MATERIALY 6")
                     .key("TYP;PARTIA;KLUCZ"));
    }

    // Any one of the six conditions brings in all three tables. DataCollectorMode is a number, and
    // every value from 1 upwards counts, so modes 1 and 2 both pass while 0 does not. A new
    // feature that uses one of these tables has to be added here.
    if (opt::UsesApparelProduction() || core::UsesProductionPlanning() || core::UsesProductionMachines() ||
        core::UsesCartonWorkTables() || opt::UsesDeliveryScanTables() || core::DataCollectorMode() >= 1) {
        s.ensure(
            s.table("TEMP_KARTON",
                    "KOMPUTER 3, NUMER 3, Asort 1(20), ILOSC 6, ILOSC2 6, KOD_EAN 1(20), TYP 1(3), KOD 3, "
                    "TYDZIEN 3, NR_ZAMOW 1(20), PARTIA 1(20), CENA 6, UPUST 6, KWANT 6, MIN_KWANT 6, "
                    "MIN_KG 6, NAZWA 1(40), ID_AKCJI 1(12)"));

        s.ensure(
            s.table("TEMP_ZLANA",
                    "KOMPUTER 3, TYP 3, Asort 1(20), GRUPA 1(GoodsGroupLength), NAZWA 1(40), JM 1(5), "
                    "ILOSC_ZAM 6, INNE_ZAM 6, STAN_MAG 6, STAN_ZLEC 6, STAN_MIN 6, ROZNICA 6, DO_ZLEC 6, "
                    "FLAGA 3, NR_ZLEC 1(20), ILOSC 6, WSE 6, WSK 6, WCE 6, WCK 6, WRE 6, WRK 6, KWE 6, "
                    "KWK 6, KWRE 6, KWRK 6")
                .key("KOMPUTER;TYP;ASORT"));

        // LP in the key lets an item have several lines for one login and TYP, whereas TEMP_ZLANA
        // above allows it a single one.
        s.ensure(
            s.table("TEMP_ZLEC_ANAL",
                    "KOMPUTER 3!, TYP 3!, Asort 1(20)!, LP 3!, ETAP 1(5), MAGAZYN 1(WarehouseCodeLength), "
                    "ILOSC_NOR 6, ILOSC 6, STAN_MAG 6, INNE_ZLEC 6, STAN_DYSP 6, DO_ZLEC 6, BOLD 3")
                .key("KOMPUTER;TYP;ASORT;LP"));
    }

    // The four tables carry KOMPUTER and KLUCZ but have no key, so the link between their rows
    // rests on equal contents: NR_ZLEC occurs in all of them with the same width of 12. Changing
    // that width in one calls for the same change in the others.
    if (opt::UsesTransportOrders()) {
        s.ensure(
            s.table("TEMP_LFA1FELDO",
                    "KOMPUTER 3, KLUCZ 3, Wybor 5, Data 9, NR_ZLEC 1(12), TYP_ZLEC 1(5), NR_ZLECNAD 1(12), "
                    "NR_LISTU 1(15), SYM_WAL 1(3), Nr_Paczki 3, RO_ZLEC 3, KURS 6, KWOTA_WAL 6, "
                    "DATA_ZALAD 11, SKAD 1(60), DOKAD 1(60), NR_REJ 1(10), NR_NACZEPY 1(10)"));

        s.ensure(
            s.table("TEMP_LFA2FELDO",
                    "KOMPUTER 3, KLUCZ 3, Wybor 5, Asort 1(GoodsCodeLength), Nazwa 1(40), Jm 1(5), Ilosc 6, "
                    "Cena 6, Wartosc 6, Wart_brutto 6, PODATEK 6, Procent_Upustu 6, KOD_VAT 1(2), "
                    "Stawka_Vat 6, SYM_WAL 1(3), NRCENY 1(PriceNumberWidth), Nr_Paczki 3, RO_ZLEC 3, "
                    "NR_ZLEC 1(12)"));

        s.ensure(s.table("TEMP_LFA3FELDO",
                         "KOMPUTER 3, KLUCZ 3, Asort 1(GoodsCodeLength), Nr_Paczki 3, NR_ZLEC 1(12), "
                         "NR_ZLECNAD 1(12)"));

        s.ensure(
            s.table("TEMP_LFA4FELDO",
                    "KOMPUTER 3, KLUCZ 3, LP 3, Asort 1(GoodsCodeLength), Ilosc 6, Cena_Pln 6, "
                    "Cena_Waluta 6, Wartosc_PLN 6, Wartosc_WAL 6, CMR 1(10), PARTIA 1(10), DK_TRAIL 1(10), "
                    "PL_AUTO 1(10), NAZWAODB 1(30), PaczkaZlec 3, NR_ZLEC 1(12)"));
    }

    // The report group comes last and is not tied to an option here; it is ensured on every run
    // that gets this far.
    ensureReportWorkTables(s);
}

} // namespace

// The form without an argument works on the application's shared database module; the other one
// lets a caller name the module to be brought up to date.
void TdmStartBazy::EnsureAuxiliaryTables() {
    EnsureAuxiliaryTables(core::dmBazaFB());
}

// Keeps the order that the price data need: a price name exists first, then the tables with price
// columns are ensured, and the step's own tables follow. An exception from one of the earlier
// calls ends the run before the later ones.
void TdmStartBazy::EnsureAuxiliaryTables(core::TdmBazaFB& dm) {
    EnsureDocumentImportTables(dm);
    if (ensureFirstPriceName(dm)) {
        // The goods card of the active year gets the new price name's columns.
        ModuleTables items(*this);
        // The price ids are read again from the database, now including the one just inserted, and
        // the item definitions are built from them. This must precede EnsureTable, which is given
        // no more than the table's name.
        defineItemTables(items, readPriceIds(&dm));
        // Takes the four characters after the first two: an active month of "032024" gives "2024".
        // A shorter text gives a shorter or empty year.
        const QString year = core::ParamStore().ActiveMonth().mid(2, 4);
        static const QRegularExpression fourDigits(
            QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}")));
        // The pattern must match the whole text, so an empty or cut-off year is passed over.
        // Without the test, a missing active month would ask for a table called just KARTAS.
        if (fourDigits.match(year).hasMatch()) EnsureTable(dm, QStringLiteral("KARTAS") + year);
    }
    EnsurePriceColumnTables(dm);
    EnsureSalesLineWorkTable(dm);
    if (core::MobileSalesMode() > 0 || core::UsesMobileStockTable()) EnsureMobileTables(dm);
    // The step lives until the end of this function and is shared by the two calls below, which
    // therefore work with the same module and widths.
    AuxiliaryStep s(*this, dm);
    ensureDataAndWorkTables(s);
    ensureStockIssueWorkTables(s);
    // Needs no step object, since it writes rows and defines no table. Failures to read or write
    // the dictionary are absorbed inside, so they do not undo or stop the structure work done
    // above.
    ensureVoivodeships(dm);
}

} // namespace schema
