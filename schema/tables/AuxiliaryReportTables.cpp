// The last group of the auxiliary step: the work tables of reports,
// analyses, document entry and tools, each keyed by the login that owns its
// rows where it has KOMPUTER.
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "schema/tables/AuxiliaryStep.h"

namespace schema {

namespace {

// A work-table column that an older build made narrower than an invoice
// number is brought to the invoice-number domain, so that every number fits.
void widenToInvoiceNumber(AuxiliaryStep& s, const QString& table, const QString& column) {
    // Brings one text column up to the invoice-number width: its present length is read from the
    // catalogue and, when that is too short, a single ALTER is run. The table and column names are
    // spliced into the statement, since DDL takes no parameters for names, so callers pass fixed
    // literals, in the upper case in which the catalogue stores unquoted names.
    fb::Database& db = s.dm().IBDatabaseZORV();
    // A length the catalogue cannot give becomes 0, which the test below treats as nothing to do,
    // so the call ends without a statement instead of altering a column that may not exist.
    const int length = fb::Catalogue(db).characterLength(table, column).value_or(0);
    // The comparison is strict and works in one direction. With an InvoiceNumberLength of 33, a
    // column of 20 characters is altered, while one of 33 or 40 is left as it stands, and so is a
    // length of 0. Firebird refuses to shorten a text column below its present size, so the guard
    // also keeps a wider column from failing the script.
    if (length > 0 && length < s.widths().InvoiceNumberLength)
        s.dm().RunScript(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER COLUMN ") + column +
                         QStringLiteral(" TYPE DOM_NRFA;#"));
}

// The key columns of a table's primary key, in order; empty when the table
// or its key is missing.
QStringList primaryKeyColumns(fb::Database& db, const QString& table) {
    // The constraint row names the index that backs the primary key, and the segments of that
    // index are its columns, ordered by their position in the key. TRIM matters because Firebird
    // pads catalogue names with blanks, and a padded name would not equal the plain one a caller
    // looks for. The table name is compared as stored, so it must come in upper case.
    return fb::readNames(db,
                         QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                                        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                        "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = "
                                        "'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION"),
                         {{QStringLiteral("T"), table}});
}

// The sums of an automatic posting were once keyed by account alone, so that
// two workstations emptied each other's rows. The engine never re-keys a
// table: one keyed without KOMPUTER is dropped (its rows live for one call
// only) and made anew. A leftover run-time procedure of a run that still
// uses the table is dropped first, as the check drops such procedures anyway.
void rekeyAutomatSums(AuxiliaryStep& s) {
    // The same upper-case name serves as a value in the catalogue queries and as an identifier in
    // the DROP statement, so it has to stay a plain unquoted name.
    const QString table = QStringLiteral("TEMP_AUTOKS2");
    fb::Database& db = s.dm().IBDatabaseZORV();
    const QStringList key = primaryKeyColumns(db, table);
    // A list without any column means there is no table or no key to judge, and a key that already
    // holds KOMPUTER is the wanted one; both leave the database untouched. A key of KONTO alone
    // goes on to the drop, while KOMPUTER and KONTO together return here, which makes a repeated
    // run of the step harmless to the new table.
    if (key.isEmpty() || key.contains(QStringLiteral("KOMPUTER"))) return;
    QString script;
    // Firebird will not drop a table that a stored procedure still refers to, so the dependent
    // procedures are looked up first; dependent type 5 in its catalogue is a procedure. DISTINCT
    // is needed because the catalogue holds a dependency row per column used: a procedure that
    // touches KWOTA_WN and KWOTA_MA would otherwise be listed repeatedly, and its second DROP
    // would fail.
    const QStringList users =
        fb::readNames(db,
                      QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES "
                                     "WHERE RDB$DEPENDED_ON_NAME = :T AND RDB$DEPENDENT_TYPE = 5"),
                      {{QStringLiteral("T"), table}});
    // The prefix limits the drop to the run-time procedures; a dependent with any other name is
    // not put into the script. The identifier test is there because the name comes from the
    // catalogue and is written into the statement without quotes.
    for (const QString& p : users)
        if (p.startsWith(QStringLiteral("P_PROCLOGUSR")) && fb::isPlainIdentifier(p))
            script += QStringLiteral("DROP PROCEDURE ") + p + QStringLiteral(";#\n");
    // The table goes last, after its procedures. For one leftover P_PROCLOGUSR7 the script reads
    // DROP PROCEDURE P_PROCLOGUSR7, then DROP TABLE TEMP_AUTOKS2, each closed by the ;# mark. With
    // no leftover it is the DROP TABLE alone.
    script += QStringLiteral("DROP TABLE ") + table + QStringLiteral(";#\n");
    s.dm().RunScript(script);
}

} // namespace

// Runs through the definitions one by one, handing each to the engine. Most calls do not depend on
// one another, but three orders matter: the old TEMP_AUTOKS2 is removed before its new definition
// is ensured, TEMP_WEZWA is ensured before its column is widened, and the sequence used by
// TEMP_ZDUBGRM must exist before its trigger is made. A name in parentheses, such as
// AccountLength, takes its width from the rules of the step, while a number is a fixed width.
void ensureReportWorkTables(AuxiliaryStep& s) {
    // Statement printout rows by account.
    s.ensure(s.table("TEMP_WFKAKIP1",
                     "KOMPUTER 3, KONTO 1(AccountLength), NAZWA_KONTA 1(50), WARTOSC_MC 6, "
                     "WARTOSC_AKTUALNA 6, PROCENT 6, DRUK 1(1), TYP 3, K_SYNT 1(10), RO_KONTA 1(1)"));

    // Cash diagnostics.
    s.ensure(s.table("TEMP_DIAG5",
                     "Nr_paczki 3!, REJ 3, ROBR 3, KOD 3, PLATNIK 3, DATA_FAKTURY 9, "
                     "NUMFAK 1(InvoiceNumberLength), Wartosc 6, OPIS 1(20), WSK 3, KOD_WIND 3, KOD2_WIND 3, "
                     "TERM_ZAPL 9"));

    // Cash diagnostics.
    s.ensure(s.table("TEMP_DIAG66", "Nr_paczki 3!, REJ 3, ROBR 3, KOD 3, DATA_FAKTURY 9, DATA_WPLYWU 9, "
                                    "NUMFAK 1(InvoiceNumberLength), Wartosc 6, Zaplata 6, DATA_ZAPL 9, "
                                    "DOW_ZAPL 1(InvoiceNumberLength), NR_KASY 3, ROZNICA 6"));

    // Cash diagnostics.
    s.ensure(s.table("TEMP_DIAG8",
                     "KOD 3!, NR_KASY 3, ROBR 3, DATA_FAKTURY 9, DATA_ZAPL 9, NUMFAK 1(InvoiceNumberLength), "
                     "NR_DOK 1(InvoiceNumberLength), KWOTA_WN 6, KWOTA_MA 6, ZAPLATA 6, "
                     "NR_DOWODU 1(InvoiceNumberLength), WSK 3, PACZKAFK 3, OPIS 1(20)"));

    // Open items by account and contractor.
    s.ensure(s.table("TEMP_PSFK",
                     "KOMPUTER 3, KONTO 1(AccountLength), KOD 3, NUMFAK 1(33), ROBR 3, DATA_FAKTURY 9, "
                     "KWOTA_WN 6, KWOTA_MA 6"));

    // Registers with the users allowed to them.
    s.ensure(s.table("TEMP_RUR", "REJ 3, NAZWA 1(40), TYP 1(5), LOGIN 1(20), NAZWISKO 1(25), IMIE 1(25)"));

    // Sums per account of an automatic posting, each login's rows its own.
    rekeyAutomatSums(s);
    // This has to follow the re-keying: a table still keyed by account alone would keep that key,
    // as the engine does not change it. With both columns in the key, logins 1 and 2 can each hold
    // a row for the same KONTO, and neither has to clear the other's.
    s.ensure(s.table("TEMP_AUTOKS2", "KOMPUTER 3!, KONTO 1(AccountLength)!, KWOTA_WN 7, KWOTA_MA 7")
                 .key("KOMPUTER;KONTO"));

    // Balance-confirmation items.
    s.ensure(s.table("TEMP_PSALDO",
                     "KOMPUTER 3!, KLUCZ 3!, KOD 3, NUMFAK 1(33), NR_DOWODU 1(33), Data 9, SALDO 6, "
                     "ASORT 1(20)")
                 .key("KOMPUTER;KLUCZ"));

    // Invoices picked for debt collection.
    s.ensure(s.table("TEMP_OFPSFW", "KOD 3!, ROBR 3, NUMFAK 1(33)").key("KOD;ROBR;NUMFAK"));

    // Ledger against settlement balances: each login's rows apart by
    // KOMPUTER, RO 1 the per-contractor sums, RO 2 one contractor's invoices.
    s.ensure(s.table("TEMP_PSFW",
                     "KOMPUTER 3!, RO 3!, KLUCZ 3!, KOD 3, NUMFAK 1(InvoiceNumberLength), SALDO_FK 6, "
                     "SALDO_WIND 6, NUMPOFAK 1(InvoiceNumberLength), DATA_FAKTURY 9, KONTO 1(25)")
                 .key("KOMPUTER;RO;KLUCZ")
                 .index("idx_TEMP_PSFW", "KOMPUTER;RO;KOD;NUMFAK"));

    // Accounts of statement printouts.
    s.ensure(s.table("TEMP_WFKAKIP2",
                     "KOMPUTER 3, KONTO 1(AccountLength), K_K 3, K_D 3, K_SYNT 1(10), RO_KONTA 1(1)"));

    // Lines of a computed financial statement.
    s.ensure(
        s.table("TEMP_TRAWYN",
                "KOMPUTER 3!, KLUCZYK 3!, LP 6, TYP 1(1), DANE 1(AccountLength), DRUK 1(1), KRESKA 1(2), "
                "KONTO 1(AccountLength), OPIS 1(50), BO_WN 7, BO_MA 7, KWOTA_WN 7, KWOTA_MA 7, STK_WN 7, "
                "STK_MA 7, PROCENT 7, Z_A 1(1), Z_B 1(1), Z_C 1(1), Z_D 1(1), Z_E 1(1)")
            .key("KOMPUTER;KLUCZYK"));

    // Invoices offered for a transfer order.
    s.ensure(s.table("TEMP_FAPRZEL1",
                     "KOMPUTER 3!, KLUCZYK 3!, ROBR 3, NUMFAK 1(33), DATA 9, WARTOSC 7, NETTO 7, PODATEK 7, "
                     "ZAPLATA 7, DOZAPLATY 7, KWOTA 7, KWOTA_VAT 7, TERM_ZAPL 9, WYBOR 3, "
                     "TRESC 1(DescriptionWidth), KOD 3, DATA_WPLYWU 9, DATA_ZAKUPU 9, FV 3, STATUS 1(20), "
                     "FANO 3, REJ 3, NPRZEL 1(10), CZY_POTR 3, JUZ_POTRAC 7, Ro_Potrac 3, POTRACENIE 7, "
                     "POTRACENIE1 7, POTRACENIE2 7, POTRACENIE3 7, ZPACZKA 3, KONTO 1(AccountLength), "
                     "KONTO_BANK 1(35), UWAGI 1(10), split 3")
                 .key("KOMPUTER;KLUCZYK")
                 .index("Idx_TEMP_FAPRZEL", "KOMPUTER;ROBR;KOD;DATA;NUMFAK"));

    // Invoices offered for transfer proposals.
    s.ensure(s.table("TEMP_FAPRZEL2",
                     "KOMPUTER 3!, ROBR 3, NUMFAK 1(33), DATA 9, WARTOSC 7, NETTO 7, PODATEK 7, ZAPLATA 7, "
                     "DOZAPLATY 7, KWOTA 7, KWOTA_VAT 7, TERM_ZAPL 9, WYBOR 3, TRESC 1(DescriptionWidth), "
                     "KOD 3, DATA_WPLYWU 9, DATA_ZAKUPU 9, FV 3, STATUS 1(20), FANO 3, REJ 3, NPRZEL 1(10), "
                     "CZY_POTR 3, JUZ_POTRAC 7, Ro_Potrac 3, POTRACENIE 7, POTRACENIE1 7, POTRACENIE2 7, "
                     "POTRACENIE3 7, ZPACZKA 3, KONTO 1(AccountLength), KONTO_BANK 1(35), UWAGI 1(10), "
                     "split 3")
                 .index("Idx_TEMP_FAPRZEL2", "KOMPUTER;ROBR;KOD;DATA;NUMFAK"));

    // Transfer orders built from proposals.
    s.ensure(s.table("TEMP_FAPRZEL3",
                     "KOMPUTER 3, WYBOR 3, KOD 3, NAZWA_1W 1(50), KWOTA 6, KWOTA_VAT 6, TERM_ZAPL 9, "
                     "DO_ZAPLATY 6, WARTOSC 6, ZAPLATA 6, DATATRAN 9, NAZWA_2W 1(50), ADRES_1W 1(40), "
                     "ADRES_2W 1(40), TYTULEM1 1(40), TYTULEM2 1(40), TYTULEM3 1(40), TYTULEM4 1(40), "
                     "BANK_W 1(40), KONTO_W 1(40), NR_BANKU 1(10), split 3, KLUCZ 3, UWAGI 1(10)"));

    // Invoices settled by one cash or bank report line.
    s.ensure(s.table("TEMP_KILKAFA",
                     "KOMPUTER 3!, KLUCZYK 3!, KOLEJNOSC 3, LP 3, Rej 3, WPLATA 7, "
                     "NUMFAK 1(InvoiceNumberLength), DATA_FAKTURY 9, WARTOSC 7, ZAPLATA 7, ROZNICA 7, "
                     "TRESC 1(DescriptionWidth), WART_WALUTA 6, ZAPLATA_WALUTA 6, ROZNICA_WALUTA 6, Kurs 6, "
                     "Kurs_zaplata 6, Rodzaj 1(5), DATA_WPLYWU 9, DATA_DWP 9, DATA_ZAPLATY 9, TERM_ZAPL 9, "
                     "KONTO 1(AccountLength), KOD_GMINA 3, NR_PACZKI 3, KOD 3, Robr 3, KOD2 3, "
                     "NUMPOFAK 1(InvoiceNumberLength), NR_NOTY 1(InvoiceNumberLength), DATA_ZAPL 9, "
                     "JAKPLACI 3, FV 3, FANO 3, STATUS 1(3), SYM_WAL 1(3), NAZWAREJ 1(40), TONOTA 3, "
                     "KLUCZ_ZAPL 3, IDENT 1(3)")
                 .key("KOMPUTER;KLUCZYK"));

    // There is no KOMPUTER and no key here, so one KONTO may occur in several rows, told apart at
    // most by NUMFAK or the RO_ columns. A reader that wants one sum per account has to group the
    // rows itself.
    s.ensure(s.table("TEMP_DDEK",
                     "KONTO 1(AccountLength), KWOTA_WN 7, KWOTA_MA 7, RO_KO 1(6), RO_KO1 1(10), RO_KO2 3, "
                     "NAZWA 1(40), NUMFAK 1(33)"));

    // Invoices of an interest computation.
    s.ensure(s.table("T_FAODS",
                     "KOMPUTER 3!, KLUCZYK 3!, KOD 3!, DATA_FAKTURY 9!, NUMFAK 1(33)!, DATA_ZAPL 9, "
                     "WARTOSC 6, ZAPLATA 6, TERM_ZAPL 9, ODSETKI 6, WSK 3, WART_ORG 6, ZAPL_ORG 6, "
                     "WART_KOR 6, ZAPL_KOR 6, TERM_ZAPLORG 9, DNI30 3, DNI_ODS 3")
                 .key("KOMPUTER;KLUCZYK")
                 .index("idx_faOds1", "KOMPUTER;KOD;NUMFAK;DATA_FAKTURY;DATA_ZAPL"));

    // Contractors with their payment terms for interest notes.
    s.ensure(
        s.table("T_ODSSTZ", "KOMPUTER 3!, KOD 3!, NAZWA 1(50), TZ_KART 3, TZ_LICZ 3").key("KOMPUTER;KOD"));

    // KLUCZYK numbers the rows within a login, so the same ASORT may come back under another
    // ASORT_WG or TYP without breaking the key. No key script goes with the table, so the code
    // that inserts has to supply a KLUCZYK that is new for its KOMPUTER.
    s.ensure(s.table("T_ZAPOTSU",
                     "KOMPUTER 3!, KLUCZYK 3!, TYP 3!, MAGAZYN 1(WarehouseCodeLength), ASORT_WG 1(20), "
                     "ASORT 1(20), NAZWA 1(40), JM 1(3), ILOSC_WG 6, ILOSC 6, ILOSC_ZDANA 6, LP 3, "
                     "KOLEJNOSC 3, NR_ZLEC 1(20), DATA_O 1(20)")
                 .key("KOMPUTER;KLUCZYK"));

    // Keyed by row number within the login rather than by order and item, so one NR_ZAMOW and
    // ASORT pair can take several rows, for instance one per Magazyn. The inserting code supplies
    // KLUCZYK, as no trigger is defined for it here.
    s.ensure(s.table("T_REALZAM",
                     "KOMPUTER 3!, KLUCZYK 3!, KOD 3, TRASA 3, HTRASA 3, NR_ZAMOW 1(20), ASORT 1(20), "
                     "ILOSC_ZAM 6, ILOSC_WYD 6, BRAK 6, NADWYZKA 6, CENA 6, ROBR 3, STATUS 3, "
                     "Magazyn 1(WarehouseCodeLength), UWAGI 1(40), ILOSC_ORG 6, BLOKADA 3, FLAGA1 3")
                 .key("KOMPUTER;KLUCZYK"));

    // Here the key is made of the data itself: a login has one row for each pair of ASORT and
    // STAT2. A second insert of the same pair is refused, so amounts for it have to be added to
    // the row that is there.
    s.ensure(s.table("T_RZAM_STAT2",
                     "KOMPUTER 3!, ASORT 1(20), STAT2 1(7), ILOSC_ZAM 6, PROCENT 6, ILOSC_KOR 6, FLAGA1 6")
                 .key("KOMPUTER;ASORT;STAT2"));

    // The widths of ASORT, Magazyn and GRUPA follow the installation's rules, so that codes copied
    // from the goods data fit. Without a key, an item can stand once for each TYDZIEN or as often
    // as the filling code writes it.
    s.ensure(s.table("TEMP_NORMY1",
                     "ASORT 1(GoodsCodeLength), Magazyn 1(WarehouseCodeLength), GRUPA 1(GoodsGroupLength), "
                     "STAN 6, ILOSC 6, ILOSC_NWG 6, ROBR 3, JM 1(3), CENA 6, TYDZIEN 3"));

    // The five columns form an index, not a key: it speeds up the search by ASORT, then ASORT_WG
    // and so on, but does not stop equal rows. A search by KLUCZ alone gains nothing from it,
    // because KLUCZ comes last.
    s.ensure(s.table("TEMP_NORMY2", "ASORT 1(GoodsCodeLength), ASORT_WG 1(GoodsCodeLength), KOD 3, "
                                    "NR_ZAMOW 1(GoodsCodeLength), KLUCZ 3, ILOSC_WG 6, ILOSC 6, TYDZIEN 3")
                 .index("idx_n2", "ASORT;ASORT_WG;KOD;NR_ZAMOW;KLUCZ"));

    // A bare set of item codes. The key makes a second insert of the same ASORT fail, so a filling
    // query has to yield distinct codes.
    s.ensure(s.table("TEMP_ASAKT", "ASORT 1(GoodsCodeLength)").key("ASORT"));

    // Turnover and balance statement rows.
    s.ensure(
        s.table("TEMP_WYDRFK1",
                "KOMPUTER 3!, KONTO 1(AccountLength)!, KLUCZYK 3, K_SYNT 1(AccountLength), NAZWA 1(130), "
                "BO_Y_WN 6, BO_Y_MA 6, BO_WN 6, BO_MA 6, KWOTA_WN 6, KWOTA_MA 6, OBROTY_WN 6, "
                "OBROTY_MA 6, STK_WN 6, STK_MA 6, XBO_Y_WN 6, XBO_Y_MA 6, TYP 1(1)")
            .key("KOMPUTER;KONTO")
            .index("idx_TWFK1", "KLUCZYK"));

    // Sums of account classes 4 and 5.
    s.ensure(s.table("TEMP_S4I5", "KOMPUTER 3, KONTO 1(AccountLength), KWOTA_WN 6, KWOTA_MA 6, NAZWA 1(50)"));

    // Pairs an account KONTO_SAP with an account KONTO_FK. Both widths are fixed at 25 and do not
    // follow AccountLength, and with no key the pairing may be many to many.
    s.ensure(s.table("TEMP_KSAP", "KONTO_SAP 1(25), NAZWA_SAP 1(50), KONTO_FK 1(25)"));

    // Late-payment analysis by contractor.
    s.ensure(s.table("TEMP_FAKNP",
                     "KOMPUTER 3!, KLUCZ 3!, KOD 3, NR_KONTR 3, NAZWA 1(50), MIEJSCE 1(30), ULICA 1(50), "
                     "GRUPA_AN 1(3), NIP 1(20), LIMIT_NAL 6, DATA_FAKT 9, NR_FAKTURY 1(InvoiceNumberLength), "
                     "TERM_ZAPL 9, BRUTTO 6, NETTO 6, DNI_ZWLOKI 3, ZAPLATA 6, ZAPL_PM 6, PODST_ODS 6, "
                     "DATA_ZAPL 9, ODSETKI 6, OD_DNIA 9, DO_DNIA 9")
                 .key("KOMPUTER;KLUCZ")
                 .index("idx_TEMP_FAKNP", "KOMPUTER;KOD"));

    // Late-payment analysis by package.
    s.ensure(s.table("TEMP_FAKNP1",
                     "KOMPUTER 3!, KLUCZ 3!, NR_PACZKI 3, KOD 3, DATA_FAKT 9, "
                     "NR_FAKTURY 1(InvoiceNumberLength), TERM_ZAPL 9, BRUTTO 6, NETTO 6, DNI_ZWLOKI 3, "
                     "ZAPLATA 6, ZAPL_PM 6, PODST_ODS 6, DATA_ZAPL 9, ODSETKI 6")
                 .key("KOMPUTER;KLUCZ")
                 .index("idx_1TEMP_FAKNP1", "KOMPUTER;NR_PACZKI"));

    // Payables analysis.
    s.ensure(
        s.table("TEMP_AZOB",
                "KOMPUTER 3!, KLUCZ 3!, KOD 3, NR_KONTR 3, NAZWA 1(50), NAZWA2 1(50), MIEJSCE 1(30), "
                "ULICA 1(50), GRUPA_AN 1(3), NIP 1(15), LIMIT_NAL 6, DATA_ANAL 9, "
                "NR_FAKTURY 1(InvoiceNumberLength), DATA_FAKTURY 9, TERM_ZAPL 9, TZ 3, RAZEM_NAL 6, "
                "BIEZACE 6, OKRES1 6, OKRES2 6, OKRES3 6, OKRES4 6, OKRES5 6, OKRES6 6, OKRES7 6, "
                "OKRES8 6, OKRES9 6, BRUTTO 6, ZAPLATA 6, AKWIZYTOR 1(4), TRASA 3, D1 9, D2 9, KREDYT 6, "
                "DATA_ZAPL 9, DOW_ZAPL 1(20)")
            .key("KOMPUTER;KLUCZ")
            .index("idx_TEMP_AZOB", "KOMPUTER;KOD"));

    // Receivables analysis.
    s.ensure(s.table("TEMP_ANAL",
                     "KOMPUTER 3!, KLUCZ 3!, KOD 3, NR_KONTR 3, NAZWA 1(50), NAZWA2 1(50), MIEJSCE 1(30), "
                     "ULICA 1(50), GRUPA_AN 1(3), NIP 1(15), LIMIT_NAL 6, DATA_ANAL 9, "
                     "NR_FAKTURY 1(InvoiceNumberLength), DATA_FAKTURY 9, TERM_ZAPL 9, TZ 3, RAZEM_NAL 6, "
                     "BIEZACE 6, OKRES1 6, OKRES2 6, OKRES3 6, OKRES4 6, OKRES5 6, OKRES6 6, OKRES7 6, "
                     "OKRES8 6, OKRES9 6, BRUTTO 6, ZAPLATA 6, D1 9, D2 9, AKWIZYTOR 1(4), TRASA 3, B1 1(2), "
                     "B2 1(2), B3 1(2), B4 1(2), B5 1(2), KREDYT 6, DATA_ZAPL 9, DOW_ZAPL 1(20)")
                 .key("KOMPUTER;KLUCZ")
                 .index("idx_TEMP_ANAL", "KOMPUTER;KOD"));

    // A row holds both sides of the same invoice, the RZ_ columns next to their WIND_
    // counterparts: two dates, the value and the net value. Differences can therefore be found
    // within one row, without a join.
    s.ensure(s.table("TEMP_PORRZWIND",
                     "KOD 3, NAZWA 1(30), REJ 3, NUMFAK 1(33), RZ_D_WPLYWU 9, RZ_D_FAKT 9, WIND_D_WPLYWU 9, "
                     "WIND_D_FAKT 9, RZ_WART 6, RZ_NETTO 6, WIND_WART 6, WIND_NETTO 6"));

    // Credit limits against receivables.
    s.ensure(s.table("TEMP_ALN",
                     "KOD 3!, NR_KONTR 3, NAZWA 1(50), MIEJSCE 1(30), ULICA 1(50), NIP 1(20), LIMIT_NAL 6, "
                     "STAN_NAL 6, ROZNICA 6, SALDO_KTH 6")
                 .key("KOD"));

    // Work rows of decrees by package number and login.
    s.ensure(s.table("TDEKRETY",
                     "NR_PACZKI 3!, RODZAJ 3!, GRUPA 1(GoodsGroupLength)!, KLUCZYK 3!, KOMPUTER 3!, KOD 3, "
                     "Data_Faktury 9, PLATNIK 3, FANO 3, FV 3, RF 3, GRUPA_K 1(3), "
                     "NUMFAK 1(InvoiceNumberLength), NUMPOFAK 1(InvoiceNumberLength), WARTOSC 6, NETTO 6, "
                     "PODATEK 6, WART_ZAK 6, WART_23 6, WART_08 6, WART_22 6, WART_07 6, WART_05 6, "
                     "WART_06 6, WART_65 6, WART_03 6, WART_00 6, WART_ZW 6, WART_NP 6, VAT_23 6, VAT_08 6, "
                     "VAT_22 6, VAT_07 6, VAT_05 6, VAT_06 6, VAT_65 6, VAT_03 6, WART_23B 6, WART_08B 6, "
                     "WART_22B 6, WART_07B 6, WART_05B 6, WART_06B 6, WART_65B 6, WART_03B 6, WART2 6, "
                     "WART2B 6, WART2N 6, WART3 6, KWOTA_UPUSTU 6, TRANSPORT 6, KAUCJA 6, WART_EWID 6, "
                     "KARTA_PL 6")
                 .key("NR_PACZKI;RODZAJ;GRUPA;KLUCZYK")
                 .index("idx_TDEKR1", "Rodzaj;DATA_FAKTURY")
                 .index("idx_TDekr2", "Kluczyk"));

    // Warehouse documents with their ledger accounts and amounts.
    s.ensure(s.table("LOGFKGM",
                     "MAGAZYN 1(WarehouseCodeLength), KIERUNEK 1(WarehouseCodeLength), RODZ_DOK 1(4), "
                     "NUMFAK 1(InvoiceNumberLength), DATA_DWP 9, GRUPA 1(GoodsGroupLength), "
                     "KONTO 1(AccountLength), KWOTA_WN 6, KWOTA_MA 6, WARTOSC 6, WART_ZAK 6, WART_EWID 6, "
                     "RODZAJ 3, REJ 3, RO_KO2 3, KOD 3, RO_KO 1(6), RO_KO1 1(10)"));

    // The whole of login, contractor, ROBR, item and KLUCZYK makes a row unique, so KLUCZYK may
    // start afresh for each item. The key says ASORT where the column is written Asort; Firebird
    // takes unquoted names without regard to case, so both mean the same column.
    s.ensure(s.table("TEMP_POJ1",
                     "KOMPUTER 3!, KOD 3!, ROBR 3!, Asort 1(GoodsCodeLength)!, KLUCZYK 3!, Data1 9, "
                     "DOK1 1(20), ILOSC1 6, Data2 9, DOK2 1(20), ILOSC2 6")
                 .key("KOMPUTER;KOD;ROBR;ASORT;KLUCZYK"));

    // One row per KLUCZ within a login. The key does not contain the invoice number, so the
    // filling code decides whether an invoice may appear twice, and it must number the rows
    // itself.
    s.ensure(s.table("TEMP_BLFA",
                     "KOMPUTER 3!, KLUCZ 3!, KOD 3!, Data_faktury 9, NUMFAK 1(InvoiceNumberLength), "
                     "TERM_ZAPL 9, SALDO 6, DNI_ZWLOKI 6")
                 .key("KOMPUTER;KLUCZ"));

    // The item stands in two columns, Asort and AsortP, and neither is in the key. Rows are told
    // apart by KLUCZ alone within a login, so equal combinations of contractor, date and item are
    // accepted.
    s.ensure(s.table("TEMP_RAPS1",
                     "KOMPUTER 3!, KLUCZ 3!, KOD 3, TRASA 3, Data 9, Asort 1(20), AsortP 1(20), CENA 6, "
                     "ILOSC 6, ILOSC2 6, WARTOSC 6, WART_BRUTTO 6")
                 .key("KOMPUTER;KLUCZ"));

    // KOMPUTER, KOD and ASORT identify the row by content, but no key enforces it: writing the
    // same three values twice gives two rows, and a sum over them counts both.
    s.ensure(s.table(
        "T_PIZZW", "KOMPUTER 3!, KOD 3!, ASORT 1(20)!, ILOSC_ZAM 6, ILOSC_DYSP 6, ILOSC_WYD 6, WART_DYSP 6, "
                   "WART_WYD 6, ROZNICA1 6, ROZNICA2 6, ROZNICA3 6, WSK 3, TRASA 3"));

    // Container returns by delivery note.
    s.ensure(s.table("TEMP_WPRZPOJ",
                     "LP 3, Asort 1(GoodsCodeLength), Nazwa 1(30), Jm 1(4), ILE_POZOST 6, ZWR_DOBRE 6, "
                     "ZWR_USZK 6, CENA 6, WARTOSC 6, NR_WZ 1(20), NR_ZAMOW 1(20), DATA_WZ 9, IL_WYD 6, "
                     "IL_ZWR 6, WSK 3, ILOSC 6, ILOSC2 6, ILOSC3 6, DOTYCZY 1(20), NR_ZAMOBCE 1(20)"));

    // Rows carry the login but no row number, so one can be found again only through its own
    // contents, such as NR_RAPORTU with ASORT. The three document numbers share the invoice-number
    // width.
    s.ensure(s.table("T_WYDRZLP1",
                     "KOMPUTER 3!, NR_RAPORTU 1(InvoiceNumberLength), NR_DOK 1(InvoiceNumberLength), "
                     "NR_ZLEC 1(InvoiceNumberLength), LOKALIZACJA 1(4), DATA 9, ZMIANA 1(1), "
                     "NR_MASZYNY 1(10), NR_BRYGADY 1(4), ASORT 1(20)!, ILOSC 6, ILOSC_M3 6"));

    // LP is a plain column here, not part of a key, so it can give the rows an order but does not
    // guarantee that a number occurs once for a login.
    s.ensure(s.table("T_ZLEC2",
                     "KOMPUTER 3!, Ilosc 6, STAN_ZAM 6, STAN_MAG 6, STAN_MIN 6, INNE_ZLEC 6, "
                     "ASORT 1(GoodsCodeLength), NAZWA 1(40), JM 1(3), PRZELICZ 6, EAN 1(20), LP 3"));

    // Each row sets two items side by side: the columns ending in 1 belong to ASORT1 and those
    // ending in 2 to ASORT2, with LP and LP2 as separate numbers. Code that adds a column for one
    // side normally needs its twin for the other.
    s.ensure(s.table("T_ZAM2B",
                     "KOMPUTER 3!, Ilosc1 6, Ilosc2 6, SZTUKI1 6, SZTUKI2 6, ASORT1 1(GoodsCodeLength), "
                     "ASORT2 1(GoodsCodeLength), JM1 1(3), JM2 1(3), LP 3, LP2 3, INFO1 1(40), INFO2 1(40)"));

    // ASORT and ASORT_MAG are separate columns of the same width, so a row can tie one item to a
    // different one. No key is set, and a login's rows are selected by KOMPUTER.
    s.ensure(s.table("T_ZLEC3",
                     "KOMPUTER 3!, Ile_przesunac 6, Ilosc_Nor 6, Pobrano 6, Roznica 6, STAN_MAG 6, "
                     "ASORT 1(GoodsCodeLength), ASORT_MAG 1(GoodsCodeLength), NAZWA 1(40), JM 1(3), "
                     "NR_ZLEC 1(20), DATA_O 9, MAGAZYN 1(WarehouseCodeLength), STATUS 1(1), WSK 3"));

    // Work rows of document headers.
    s.ensure(s.table("TEMP_GLOWKA",
                     "KOMPUTER 3!, Data_faktury 9, Data_Wplywu 9, Data_Dwp 9, Data_POP 9, Data_FAKOR 9, "
                     "Data_DOSTAWY 9, Numfak 1(InvoiceNumberLength), NR_DOK 1(InvoiceNumberLength), "
                     "NR_PZ 1(InvoiceNumberLength), NR_ZLEC 1(InvoiceNumberLength), "
                     "Numpofak 1(InvoiceNumberLength), Kierunek 1(WarehouseCodeLength), "
                     "KierPob 1(WarehouseCodeLength), DNI 3, JAKPLACI 3, TERM_ZAPL 9, FANO 3, FV 3, KOD 3, "
                     "KOD2 3, TRASA 3, TRASA_LOG 3, REJ 3, NRCENY 1(PriceNumberWidth), CZyZVat 5, "
                     "ODEBRAL 1(40), NR_PACZKI 3, RF 2, PLATNIK 3, SR_TRANS 1(30), TerminPlatnosci 1(30), "
                     "Tresc 1(DescriptionWidth), KTO_POTW 1(50), Lokalizacja 1(4), AKWIZYTOR 1(4), "
                     "AWIZACJA 1(25), KWOTA_UPUSTU 6, WARTOSC 6, PODATEK 6, NETTO 6, WAR_23 6, WAR_08 6, "
                     "WAR_65 6, WAR_22 6, WAR_17 6, WAR_12 6, WAR_07 6, WAR_05 6, WAR_06 6, WAR_04 6, "
                     "WAR_03 6, WAR_02 6, WAR_00 6, WAR_ZW 6, WAR_NP 6, VAT_23 6, VAT_08 6, VAT_65 6, "
                     "VAT_22 6, VAT_17 6, VAT_12 6, VAT_07 6, VAT_05 6, VAT_06 6, VAT_04 6, VAT_03 6, "
                     "VAT_02 6, DO_OPODAT 6, KAUCJA 6, WAR_POTR_BEZPO 6, VAT_POTR_BEZPO 6, WAR_DO_ROZLICZ 6, "
                     "VAT_DO_ROZLICZ 6, WAR_BEZ_POTRAC 6, VAT_BEZ_POTRAC 6, ZAPLACONO 6, Kwota_dostawcy 6, "
                     "CLO 6, POD_IMPORT 6, PODSTAWA 6, AKCYZA 6, KOSZTY_MANIPUL 6, KURS 6, WART_WALUTA 6, "
                     "NETTO_WALUTA 6, RABAT2 6, SKONTO_PROC 6, SKONTO 6, TRANSPORT 6, SKONTO_WAL 6, "
                     "TRANSP_WAL 6, TRANSP_PROCVAT 3, ILOSC 6, ILOSC2 6, SYM_WAL 1(3), TEKST 16, "
                     "GODZ_DOST1 1(5), GODZ_DOST2 1(5), TABELA_KURS 1(15), split 3, GTU 1(40), "
                     "proc_jpk 1(40), KANAL 3")
                 .fieldsIf(core::UsesContractNumbers(),
                           "NR_UMOWY 1(20), WARUN_DOSTAWY 1(50), ROTRA 3, AUTO_NRREJ 1(15), PALETY 3, "
                           "KTO_PLACI 1(20), TRANSP_K 6, TRANSP_Z 6, WAGA_NETTO 6, WAGA_BRUTTO 6")
                 .fields("NR_REJ 1(10), WAR_23W 6, WAR_08W 6, WAR_05W 6, WAR_00W 6"));

    // A list of invoices per login. Since nothing is unique, the code that fills it has to clear
    // its own KOMPUTER rows first, or a second run would add the same invoices again.
    s.ensure(s.table("TEMP_LISTAWZ",
                     "KOMPUTER 3!, NR_PACZKI 3, Data_FAKTURY 9, Numfak 1(InvoiceNumberLength), Wartosc 6, "
                     "KOD 3"));

    // DATA is not part of the key: for one login, OKRES, MAGAZYN and ASORT there is a single row,
    // whatever its date. A second date for the same four values has to update that row, as an
    // insert would be refused.
    s.ensure(s.table("TEMP_AWZAPAS",
                     "KOMPUTER 3!, OKRES 1(18), MAGAZYN 1(WarehouseCodeLength), ASORT 1(20), DATA 9, STAN 6, "
                     "Wartosc 6, STAN_OBECNY 6, Wart_OBECNA 6, DNI 3")
                 .key("KOMPUTER;OKRES;MAGAZYN;ASORT"));

    // The last argument is false because the sequence GNKL_FAZAL belongs to another table: the
    // script then holds the trigger alone. Creating and restarting the sequence here would hand
    // its owner numbers it has already used. The sequence has to exist before this call, and
    // because both tables draw from it, the KLUCZ values of TEMP_ZDUBGRM can have gaps.
    s.ensure(s.table("TEMP_ZDUBGRM",
                     "KLUCZ 3!, NR_GRP 3, KOD 3, ASORT 1(20), GRUPA 1(4), GRUPA2 1(4), OD_DNIA 9, DO_DNIA 9, "
                     "CENA 6, UPUST 6, TYP 3")
                 .key("KLUCZ")
                 .index("Idx_TEMP_ZDUBGRM1", "TYP;KOD;ASORT"),
             AuxiliaryStep::keyScript(QStringLiteral("TEMP_ZDUBGRM"), QStringLiteral("GNKL_FAZAL"),
                                      QStringLiteral("TRI_TEMP_ZDUBGRM"), false));

    // Invoices of payment demands.
    // NUMPOFAK holds the number of a corrected invoice, as wide as any invoice number.
    s.ensure(s.table("TEMP_WEZWA",
                     "KOMPUTER 3, KLUCZ 3, KOD 3, NUMFAK 1(33), DATA_FAKTURY 9, TERM_ZAPL 9, FANO 3, "
                     "WARTOSC 7, ZAPLATA 7, ODSETKI 7, NUMPOFAK 1(InvoiceNumberLength), JAKPLACI 3"));
    // Ensuring the table adds missing columns but leaves an existing NUMPOFAK at its old width,
    // hence this extra call after it. In a table made just now the column already has
    // InvoiceNumberLength characters, so the length test fails and no ALTER is run.
    widenToInvoiceNumber(s, QStringLiteral("TEMP_WEZWA"), QStringLiteral("NUMPOFAK"));
    // DOW_ZAPL holds a payment document of ZAPLATY, as wide as an invoice number.
    widenToInvoiceNumber(s, QStringLiteral("TEMP_DIAG66"), QStringLiteral("DOW_ZAPL"));
}

} // namespace schema
