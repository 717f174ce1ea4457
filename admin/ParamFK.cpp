/*
 * Keeps a table of ledger settings and moves their values between the window's controls and the
 * parameter store. Each table entry names its store, kind and control; reading picks a default,
 * fetches by store and converts to the control's type, and writing makes the reverse conversion
 * first. The rest fills an empty calendar, prepares the shared counter request and supplies SQL
 * for grid tables whose rows are saved one by one. A counter list has to be opened with a request
 * before rows are appended, because new rows and rebuilt names take their values from it.
 */
#include "admin/ParamFK.h"
#include "base/types/DateText.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace admin {

namespace {

using core::KindBoolean;
using core::KindFloat;
using core::KindInteger;
using core::KindString;

// The entry is filled by position, so the order here must follow the fields of FkSetting. The
// empty braces for the section make sectionOf answer "FK", and leaving out the last field keeps
// the setting shown in all installations.
FkSetting text(const char* key, const char* def, const char* caption, const char* page) {
    return {QString::fromUtf8(key),
            FkStore::Global,
            {},
            KindString,
            QString::fromUtf8(def),
            FkControl::Text,
            QString::fromUtf8(caption),
            {},
            QString::fromLatin1(page)};
}
FkSetting check(const char* key, bool def, const char* caption, const char* page,
                FkShown shown = FkShown::Always) {
    // The kind and the control are both boolean here, so the value passes through storedValue and
    // back with no index or text conversion.
    return {QString::fromUtf8(key),
            FkStore::Global,
            {},
            KindBoolean,
            def,
            FkControl::Check,
            QString::fromUtf8(caption),
            {},
            QString::fromLatin1(page),
            shown};
}
// The default is an index into items, and so is the value saved. Reordering items or inserting one
// in the middle changes the meaning of values already stored. KopieKpKw shows the difference: its
// default 1 selects the second item, "2", so two copies are stored as 1.
FkSetting choice(const char* key, int def, const char* caption, std::initializer_list<const char*> items,
                 const char* page, FkShown shown = FkShown::Always) {
    QStringList list;
    for (const char* i : items)
        list << QString::fromUtf8(i);
    return {QString::fromUtf8(key),
            FkStore::Global,
            {},
            KindInteger,
            def,
            FkControl::Choice,
            QString::fromUtf8(caption),
            list,
            QString::fromLatin1(page),
            shown};
}
FkSetting number(const char* key, int def, const char* caption, const char* page,
                 FkShown shown = FkShown::Always) {
    // An integer kind with a number control makes storedValue write a whole number; margin below
    // uses the same control with a string kind and gets text instead.
    return {QString::fromUtf8(key),
            FkStore::Global,
            {},
            KindInteger,
            def,
            FkControl::Number,
            QString::fromUtf8(caption),
            {},
            QString::fromLatin1(page),
            shown};
}
// A transfer margin: a number kept as text in the workstation's scope.
FkSetting margin(const char* key, const char* def, const char* caption) {
    // The string kind beside a number control is deliberate: "104" lies in the store as text,
    // ReadFkSetting hands the window 104, and storedValue turns it back into "104". The section
    // stays empty because reads and writes in the workstation's scope pass none.
    return {QString::fromUtf8(key),
            FkStore::Station,
            {},
            KindString,
            QString::fromLatin1(def),
            FkControl::Number,
            QString::fromUtf8(caption),
            {},
            QStringLiteral("TabPrzelewy")};
}

// The order of the entries is the order in which the window writes them. Keys are looked up by
// exact text and the first match wins, so a second entry with the same key would not be found by
// FindFkSetting.
std::vector<FkSetting> buildSettings() {
    const char* const fk = "Ustawienia";
    const char* const inne = "Srodowisko";
    const char* const przel = "TabPrzelewy";
    // The two date lists are not interchangeable, since the stored value is the position. Index 0
    // means "Data wystawienia" in threeDates but "Data wpływu" in transferDates; index 2 is "Data
    // zakupu" in both.
    const std::initializer_list<const char*> threeDates = {"Data wystawienia", "Data wpływu", "Data zakupu"};
    const std::initializer_list<const char*> transferDates = {"Data wpływu", "Data faktury", "Data zakupu"};
    std::vector<FkSetting> s = {
        {QStringLiteral("TekstOProgramie"),
         FkStore::About,
         {},
         KindString,
         QString(),
         FkControl::Text,
         QStringLiteral("Tekst o programie"),
         {},
         QStringLiteral("DaneOFirmie")},
        {QStringLiteral("SciezkaFaPdf"),
         FkStore::Global,
         {},
         KindString,
         QVariant(),
         FkControl::Text,
         QStringLiteral("W którym katalogu umieszczać pliki PDF"),
         {},
         QString::fromLatin1(inne)},
        text("KontoRoznic", "999-999-999", "KONTO RÓŻNIC", fk),
        text("KontoOdbiorcy", "200", "ROZRACHUNKI Z ODBIORCAMI", fk),
        text("KontoSyntOdbiorcy", "200", "K.SYNT", fk),
        text("KontoDostawcy", "201", "ROZRACHUNKI Z DOSTAWCAMI", fk),
        text("KontoSyntDostawcy", "201", "K.SYNT", fk),
        text("KontoPracownika", "234", "ROZRACHUNKI Z PRACOWNIKAMI", fk),
        text("KontoSyntPracownika", "234", "K.SYNT", fk),
        text("KontoZaliczkiPracownika", "234", "Konto zaliczki pracownika", fk),
        check("INNY_ROK_OBRACHUNKOWY", false, "Rok obrachunkowy inny niż STYCZEŃ - GRUDZIEŃ", inne),
        check("BILANS490", false, "Czy przy fakturach pokazywać bilansowanie 490", inne),
        check("MoznaDrugiRazFa", false, "Czy można w rejestrach wpisać fakturę o tym samym numerze", inne,
              FkShown::Hidden),
        check("Mozna0KodDoRejzak", true,
              "Czy w rejestrze zakupu można rejestrować fakturę z 0 kodem ( klient jednorazowy)", inne),
        {QStringLiteral("STERUJ_VISIBLE_REJ"),
         FkStore::User,
         {},
         KindBoolean,
         false,
         FkControl::Check,
         QStringLiteral("Sterować widocznością wierszy przy wprowadzaniu rejestru "),
         {},
         QString::fromLatin1(inne)},
        number("RejPrzedplat_Sprz", 0, "Jaki rejestr dla przedpłat: Sprzedaż", fk),
        number("RejPrzedplat_Zak", 0, "Jaki rejestr dla przedpłat: Zakup", fk),
        number("OdKtoregoZnakuKod", 5, "Od którego znaku w koncie zaczyna się kontrahent", fk),
        {QStringLiteral("OdKiedyFakturaMP"),
         FkStore::Global,
         QStringLiteral("SPRZEDAZ"),
         KindInteger,
         80355,
         FkControl::Date,
         QStringLiteral("Od kiedy faktua VAT ma miec dopisek MP"),
         {},
         QString::fromLatin1(fk)},
        check("ZatwFaDoPlacenia", false, "Czy aktywować opcję zatwierdz.faktur zakupu do płacenia", fk),
        check("PztyDoFk", false, "Czy pokazywać tez dok.PZ z programu magazynowego", fk),
        check("FaBezKontroliDaty", false, "Bez kontroli daty w rejestrach zakupu", fk),
        number("RejKompenZaliczki", 0, "Rejestr kompensaty zaliczek dla faktur RR", fk),
        number("SzerKolWydrRejzak", 70, "Szerokość kolumny na wydruku rejestru", fk),
        check("CzyKontoNaKP", false, "Czy drukować konto na Kp/KW", fk),
        check("CalyPlanKont", false, "W planie kont pokazywać cały wykaz", fk),
        check("KontoBezDopelnienia", false, "Bez dopełniania kont zerami", fk),
        check("ParowacFakturyZZal", false, "Dać możliwość powiązania faktury z zaliczką", fk),
        // Its default follows the older "DniDoPOP" (ReadFkSetting).
        check("ObslugaDatyPOP", false, "Obsługa daty POP", fk),
        {QStringLiteral("JakWindykowacFaktury"),
         FkStore::Global,
         QStringLiteral("Windykacje"),
         KindInteger,
         0,
         FkControl::Choice,
         QStringLiteral("Jak windykować faktury :"),
         {QStringLiteral("NA KONTRAHENTA"), QStringLiteral("NA PŁATNIKA")},
         QString::fromLatin1(fk)},
        choice("ZLEDLUGI_REJ_MINUS_S", 0, "Rejstr na złe długi SPRZEDAŻ: MINUS", {}, inne, FkShown::BadDebts),
        choice("ZLEDLUGI_REJ_PLUS_S", 0, "Rejstr na złe długi SPRZEDAŻ: PLUS", {}, inne, FkShown::BadDebts),
        choice("ZLEDLUGI_REJ_MINUS_Z", 0, "Rejstr na złe długi ZAKUP: MINUS", {}, inne, FkShown::BadDebts),
        choice("ZLEDLUGI_REJ_PLUS_Z", 0, "Rejstr na złe długi ZAKUP: PLUS", {}, inne, FkShown::BadDebts),
        {QStringLiteral("ProcentPotrRR1"),
         FkStore::Global,
         {},
         KindFloat,
         0.0,
         FkControl::Float,
         QStringLiteral("Procent potrąceń na "),
         {},
         QString::fromLatin1(inne),
         FkShown::Funds},
        {QStringLiteral("ProcentPotrRR2"),
         FkStore::Global,
         {},
         KindFloat,
         0.0,
         FkControl::Float,
         QStringLiteral("Procent potrąceń na "),
         {},
         QString::fromLatin1(inne),
         FkShown::Funds},
        {QStringLiteral("KontoPotrRR1"),
         FkStore::Global,
         {},
         KindString,
         QString(),
         FkControl::Text,
         QStringLiteral("Konto - "),
         {},
         QString::fromLatin1(inne),
         FkShown::Funds},
        {QStringLiteral("KontoPotrRR2"),
         FkStore::Global,
         {},
         KindString,
         QString(),
         FkControl::Text,
         QStringLiteral("Konto - "),
         {},
         QString::fromLatin1(inne),
         FkShown::Funds},
        {QStringLiteral("FunduszF1Opis"),
         FkStore::Global,
         {},
         KindString,
         QStringLiteral("Fundusz Promocji Mięsa Wieprzowego"),
         FkControl::Text,
         QStringLiteral("Fundusz1"),
         {},
         QString::fromLatin1(inne),
         FkShown::FundsSysdba},
        {QStringLiteral("FunduszF2Opis"),
         FkStore::Global,
         {},
         KindString,
         QStringLiteral("Fundusz Promocji Warzyw i Owoców"),
         FkControl::Text,
         QStringLiteral("Fundusz2"),
         {},
         QString::fromLatin1(inne),
         FkShown::FundsSysdba},
        {QStringLiteral("FunduszF1Skrot"),
         FkStore::Global,
         {},
         KindString,
         QStringLiteral("FPMW"),
         FkControl::Text,
         QStringLiteral("Fundusz1"),
         {},
         QString::fromLatin1(inne),
         FkShown::FundsSysdba},
        {QStringLiteral("FunduszF2Skrot"),
         FkStore::Global,
         {},
         KindString,
         QStringLiteral("FPWO"),
         FkControl::Text,
         QStringLiteral("Fundusz2"),
         {},
         QString::fromLatin1(inne),
         FkShown::FundsSysdba},
        choice("FunduszFP_JL", 0, "Sposób obliczania potrąceń",
               {"Netto od całej faktury ", "Netto od pozycji"}, inne, FkShown::Funds),
        check("FunduszFP_Round", false, "Zaokrąglać potrącenie", inne, FkShown::Funds),
        // Transfers and the rules that follow the margins.
        margin("MPGORA", "8", "Góra"),
        margin("MPWYSOKOSC", "104", "Wysokość górnego\r\nodcinka"),
        margin("MPLEWY", "2", "Lewy"),
        margin("MPLEWYPRAWEGO", "154", "Szerokość lewego \nodcinka"),
        choice("NadrukPrzelewu", 0, "", {"Druk zwykły przelewu", "Nadruk na formularzu"}, przel),
        check("PrzekreslacLitere", true, "Czy przekreślać literę W", przel),
        check("Drukowac0656", false, "Czy drukować symbole 06 56", przel),
        check("WytluszczacRachunek", true, "Czy wytłuszczać numery rachunków bankowych", przel),
        check("DrukujKodNaPrzelewie", false, "Czy na odcinku dla nadawcy drukować kod kontrahenta", przel),
        check("PrzelZwyklaCzcionka", false, "Czy numer rachunku drukować zwykłą  czcionką ", przel),
        check("BezPierwszejKreski", false,
              "Czy wykasować pierwszą kreskę z numeru konta przy nadruku przelewu", przel),
        text("ODCINKI", "2",
             "Na których odcinkach drukować kod kontrahenta i nr przelewu\r\n(x - w tytulem )", przel),
        check("GwiazdkiPrzedKwota", true, "Czy drukować ** przed kwotą", przel),
        check("DRUKPRZEL_NATYCHMIAST", false, "Drukować przelewy zaraz po wystawieniu", przel),
        choice("DATAWTRESCIPRZEL", 0, "Jaka data w treści przelewów", transferDates, przel),
        choice("DATAWTRESCIPRZEL_VATRR", 0, "Jaka data w treści przelewów - VAT RR", transferDates, przel),
        check("BEZ_ZATW_PRZEL", false, "Bez zatwierdzania przelewów", przel),
        choice("JAKIEFAKTURYDOPRZEL", 0, "Jakie faktury pokazywać przy wystawianiu przelewów",
               {"Wszystkie", "Sposób zapłaty - PRZELEW"}, przel),
        check("CZY_PRZEL", false, "Pytać o utworzenie przelewu", przel),
        number("LenSayKonto", 20, "Szerokość wyświetlania pola KONTO", "RozmiaryPol"),
        choice("WpiszZaplateDoKasy", 0, "Wpisywać zapłatę do raportu kasowego", {"TAK", "NIE"}, fk),
        choice("DekretyZPoprzFaktury", 0, "Czy pamiętać dekrety z poprzedniej faktury",
               {"NIE", "TAK", "TAK(szablon)"}, fk),
        {QStringLiteral("CzyJestWyroznikKonta"),
         FkStore::Global,
         {},
         KindBoolean,
         false,
         FkControl::Choice,
         QStringLiteral("Dodatkowy wyróżnik konta w kart. kontrah. (X)"),
         {QStringLiteral("NIE"), QStringLiteral("TAK")},
         QString::fromLatin1(fk)},
        choice("RodzajRaportuKasowego", 0, "Jaki raport kasowy", {"Dzienny", "Dekadowy", "Miesięczny"}, fk),
        choice("MetodaRozlVatu", 0, "Kiedy rozliczamy vat przy zakupie",
               {"Po zapłaceniu całej faktury", "Proporcjonalnie do zapłaty"}, fk),
        choice("MetodaNrWewn", 0, "Numer wewn", {"Reczny", "[LICZ4]/[REJ]/[MC]", "[PREFIX]/[LICZ4]/[MC]"},
               fk),
        choice("MetodaNrWewnRM", 0, "", {"Roczna", "Miesięczna"}, fk),
        choice("MetodaNrKpKw", 0, "Rodzaj num Kp", {"Roczna", "Miesięczna", "Dzienna"}, fk),
        choice("MetodaNrPK", 0, "Numer PK",
               {"Reczny", "[LICZ4]/[REJ]/[MC]", "[PREFIX]/[LICZ4]/[MC]", "[PREFIX]/[LICZ2]/[MC]/[ROK2]"}, fk),
        choice("MetodaNrPKRM", 0, "Jaki licznik", {"Roczny", "Miesięczny"}, fk),
        choice("KopieKpKw", 1, "Ile kopii kp", {"1", "2"}, fk),
        choice("TermZaplSprzedaz", 0, "SPRZEDAŻ: termin zapłaty liczyć od",
               {"Data wystawienia", "Data sprzedaży"}, fk),
        choice("TermZaplZakup", 0, "ZAKUP: termin zapłaty liczyć od", threeDates, fk),
        choice("TermZaplZakupRR", 0, "ZAKUP VAT RR: termin zapłaty liczyć od", threeDates, fk),
        choice("MCREJVAT_ZAKUP", 0, "Domyślny m-c rej VAT (ZAKUPY)",
               {"Wg daty wplywu", "Wg daty zakupu", "Wg daty faktury", "Miesiąc obrachunkowy"}, fk),
        choice("MCREJVAT_SPRZ", 0, "Domyślny m-c rej VAT (SPRZEDAŻ)",
               {"Wg daty faktury", "Wg daty sprzedaży"}, fk),
    };
    // The bad-debt registers are numbers, not groups.
    for (FkSetting& x : s)
        if (x.key.startsWith(u"ZLEDLUGI_")) x.control = FkControl::Number;
    // The loop above changes just the control. The bad-debt registers keep the integer kind and
    // the default 0 that choice gave them, so they are stored as whole numbers.
    return s;
}

// Reads and writes of the Global and Login stores both go through this, so a setting is looked for
// in the section it was saved in. "OdKiedyFakturaMP" uses "SPRZEDAZ"; an entry with no section
// uses "FK".
QString sectionOf(const FkSetting& s) {
    return s.section.isEmpty() ? QStringLiteral("FK") : s.section;
}

// A control's value as the store keeps it.
QVariant storedValue(const FkSetting& s, const QVariant& v) {
    // This is the inverse of the last switch in ReadFkSetting: a conversion changed in one has to
    // be changed in the other, or a value saved by the window comes back different.
    switch (s.control) {
    case FkControl::Check:
        return v.toBool();
    case FkControl::Choice:
        // For a boolean group index 1 gives true and any other index false, including -1 for no
        // selection. For an integer group the index is stored as it is, -1 too.
        return s.kind == KindBoolean ? QVariant(v.toInt() == 1) : QVariant(v.toInt());
    case FkControl::Date:
        // A setting of this control holds a day number, not a date; an empty or invalid date
        // becomes 0.
        return DayNumberOfDate(v.toDate());
    case FkControl::Number:
        // Text that is not a whole number converts to 0, so a cleared field is stored as 0, or as
        // "0" for a string setting. Going through the number also normalises the text: a margin
        // typed as "08" is kept as "8".
        return s.kind == KindString ? QVariant(QString::number(v.toLongLong())) : QVariant(v.toLongLong());
    case FkControl::Float:
        return v.toDouble();
    case FkControl::Text:
        return v.toString();
    }
    return v;
}

} // namespace

// The table is built on the first call and then never changes, so references and pointers to its
// entries stay valid until the program ends.
const std::vector<FkSetting>& FkSettings() {
    static const std::vector<FkSetting> all = buildSettings();
    return all;
}

// The comparison is case-sensitive. An unknown key gives a null pointer, which the caller has to
// test; a found entry belongs to the shared table and must not be deleted.
const FkSetting* FindFkSetting(const QString& key) {
    for (const FkSetting& s : FkSettings())
        if (s.key == key) return &s;
    return nullptr;
}

// Works in three steps: settle the default, read from the setting's store, then convert to what
// the control takes. The conversion also covers defaults, so the result has the control's type
// whether or not anything was stored.
QVariant ReadFkSetting(const FkSetting& s) {
    core::TParam& p = core::ParamStore();
    QVariant def = s.def;
    // This default depends on where the program is installed, so the table leaves it empty and it
    // is worked out at each read. The folder name is joined directly to ProgramDir, with no
    // separator added here.
    if (s.key == u"SciezkaFaPdf") def = p.ProgramDir() + QStringLiteral("FAPDF");
    if (s.key == u"ObslugaDatyPOP") {
        // Here -1 stands for "DniDoPOP" not being stored. Any other number, 0 included, makes the
        // default true. It is still just a default: a stored "ObslugaDatyPOP" takes precedence
        // over it.
        QVariant days = -1;
        p.ReadGlobalValue(QStringLiteral("DniDoPOP"), QStringLiteral("FK"), -1, KindInteger, days);
        def = days.toLongLong() != -1;
    }
    // Starting from the default means that a read which leaves v untouched still yields a usable
    // value.
    QVariant v = def;
    switch (s.store) {
    case FkStore::Global:
        p.ReadGlobalValue(s.key, sectionOf(s), def, s.kind, v);
        break;
    case FkStore::Station:
        p.ReadValue(s.key, def, s.kind, core::ScopeStation, v);
        break;
    case FkStore::User:
        p.ReadValue(s.key, def, s.kind, core::ScopeUser, v);
        break;
    case FkStore::Login:
        // The location is the login of the current user, so the same key can hold a different
        // value for each login.
        p.ReadLocationValue(core::g().UserLogin, s.key, sectionOf(s), def, s.kind, v);
        break;
    case FkStore::About:
        // The about text has its own reader, so the entry's key, section and default play no part
        // in reading it.
        v = core::AboutTextParameter();
        break;
    }
    switch (s.control) {
    case FkControl::Check:
        return core::VariantToBool(v);
    case FkControl::Choice:
        // A boolean group needs an item index, so true becomes 1 and false 0, matching the test
        // for 1 in storedValue.
        return s.kind == KindBoolean ? (core::VariantToBool(v) ? 1 : 0) : v.toInt();
    case FkControl::Date:
        // A stored 0 shows as the zero date itself, not as an empty date.
        return DateOfDayNumber(v.toLongLong());
    case FkControl::Number:
        // Going through text serves both kinds that use this control: the integer 70 and the
        // margin "104" are read alike. Blanks around the digits are dropped, and text that is not
        // a whole number gives 0.
        return v.toString().trimmed().toLongLong();
    case FkControl::Float:
        return v.toDouble();
    case FkControl::Text:
        return v.toString();
    }
    return v;
}

// Expects the value in the form ReadFkSetting returns it. The value is written without comparing
// it to the stored one or the default, so saving an untouched setting fixes its current default in
// the store.
void WriteFkSetting(const FkSetting& s, const QVariant& controlValue) {
    core::TParam& p = core::ParamStore();
    // The conversion comes before the choice of store because it depends on the control and kind
    // alone; the branches below differ just in scope and section.
    const QVariant v = storedValue(s, controlValue);
    switch (s.store) {
    case FkStore::Global:
        p.WriteGlobalValue(s.key, sectionOf(s), v, s.kind);
        break;
    case FkStore::Station:
        p.WriteValue(s.key, v, s.kind, core::ScopeStation);
        break;
    case FkStore::User:
        p.WriteValue(s.key, v, s.kind, core::ScopeUser);
        break;
    case FkStore::Login:
        p.WriteLocationValue(core::g().UserLogin, s.key, sectionOf(s), v, s.kind);
        break;
    case FkStore::About:
        // Kept where the about text is read from.
        p.WriteValue(s.key, v, s.kind, core::AboutTextInIniFile() ? core::ScopeIni : core::ScopeGlobal);
        break;
    }
}

// The day after the zero date gives 1, and earlier dates give negative numbers. An invalid date
// has to be caught first, as daysTo has no meaningful answer for it; it shares the number 0 with
// the zero date.
qint64 DayNumberOfDate(const QDate& d) {
    return d.isValid() ? core::ZeroDate().daysTo(d) : 0;
}

QDate DateOfDayNumber(qint64 n) {
    return core::ZeroDate().addDays(n);
}

// With server "SRV", folder "C:\Data" and database "FK.FDB" the result is "SRV:C:\Data\FK.FDB".
// The server "SRV:" gives the same text, and an empty folder gives "SRV:FK.FDB" with no separator.
QString ConnectedDatabaseText(const QString& server, const QString& folder, const QString& database) {
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(u'\\') && !dir.endsWith(u'/')) dir += u'\\';
    const QString colon = server.endsWith(u':') ? QString() : QStringLiteral(":");
    return server + colon + dir + database;
}

int FillEmptyCalendar(fb::Database& db, int firstYear) {
    const auto first = fb::readRow(db, QStringLiteral("select first 1 MC from LATA ORDER BY ROK,MC"));
    // One row with a month other than 0 is enough to count the calendar as filled, and nothing is
    // added. An empty table, or a first row whose month is 0, goes on to the fill.
    if (first && first->at(0).toInt() != 0) return 0;
    // The six years go in one save: a calendar is never left half filled.
    int added = 0;
    core::SaveOptions options;
    // Without this the caller could not tell a refused save from a successful one by the returned
    // count.
    options.throwToCaller = true;
    fb::Transaction tr(db);
    core::Save save(db, tr, options);
    save.run([&] {
        // The count restarts inside the save's body, so if the body is run again it still reports
        // the rows of one pass.
        added = 0;
        fb::Query q(save.database(), save.transaction());
        // The year and month each appear twice in the statement, so the two values bound per row
        // fill four columns: fiscal year equals calendar year and fiscal month equals calendar
        // month.
        q.setSql(QStringLiteral("INSERT INTO LATA(ROK,MC,ROK_OBRACH,NR_MC) VALUES (:ROK,:MC,:ROK,:MC)"));
        // Both ends are included: a first year of 2020 runs to 2025, six years of twelve months,
        // 72 rows.
        for (int year = firstYear; year <= firstYear + 5; ++year)
            for (int month = 1; month <= 12; ++month) {
                fb::bind(q, {{QStringLiteral("ROK"), year}, {QStringLiteral("MC"), month}});
                q.execute();
                ++added;
            }
    });
    return added;
}

// ---- document counters ----

void PrepareCounterRequest(CounterButton button, int kpMethod, int internalMonthly, int pkMonthly,
                           const QDate& day) {
    // The request is one shared object changed in place, so this call overwrites what an earlier
    // button left in the fields set here. Code that needs the earlier request has to copy it
    // first.
    core::TDaneLicznika& r = core::DocNumberRequest();
    const QString year = core::GetActiveYear();
    const int month = core::ActiveMonthNumber();
    r.MAG = QStringLiteral("_");
    r.REJ = 0;
    r.LICZNIK = 0;
    r.ROK = year.toInt();
    switch (button) {
    case CounterButton::CashKpKw:
        r.TYP = QStringLiteral("RK");
        r.RDOK = QStringLiteral("KP");
        r.NAZWA = QStringLiteral("KP");
        // The active month is set even for a yearly counter. TCounterRows::Open ignores it in that
        // case and RowName leaves it out of the name.
        r.MC = month;
        // The index follows the items of "MetodaNrKpKw": 0 yearly (R), 1 monthly (M), 2 daily (D).
        // Any other index also counts as yearly.
        r.TYPLICZ = kpMethod == 1   ? QStringLiteral("M")
                    : kpMethod == 2 ? QStringLiteral("D")
                                    : QStringLiteral("R");
        // A daily counter alone carries a day; clearing the date otherwise keeps the day of an
        // earlier request from lingering in the shared object.
        r.DATA = kpMethod == 2 ? day : QDate();
        break;
    case CounterButton::Internal:
        r.TYP = r.RDOK = r.NAZWA = QStringLiteral("NRW");
        r.TYPLICZ = internalMonthly == 1 ? QStringLiteral("M") : QStringLiteral("R");
        // A yearly counter belongs to no month, which is marked by 0.
        r.MC = internalMonthly == 1 ? month : 0;
        r.DATA = QDate();
        break;
    case CounterButton::Pk:
        r.TYP = QStringLiteral("NPK");
        r.RDOK = QStringLiteral("NRPK");
        r.NAZWA = QStringLiteral("NRPK") + year;
        r.TYPLICZ = pkMonthly == 1 ? QStringLiteral("M") : QStringLiteral("R");
        r.MC = pkMonthly == 1 ? month : 0;
        // The month is added without a leading zero: in 2024 a yearly counter is NRPK2024 and the
        // March one NRPK2024_3. Existing counters are known by this name, so its form must stay
        // stable.
        if (pkMonthly == 1) r.NAZWA += u'_' + QString::number(month);
        r.DATA = QDate();
        break;
    case CounterButton::Transfer:
        r.TYP = r.RDOK = QStringLiteral("PEW");
        // The name with the year is what TCounterRows::Open searches by for this type, for example
        // PEW2024.
        r.NAZWA = QStringLiteral("PEW") + year;
        r.TYPLICZ = QStringLiteral("R");
        break;
    }
}

TCounterRows::TCounterRows(fb::Database& db) : list_(db) {
    data::DataSet& rows = list_.dataSet();
    // The row is found by the key as it was read (OLD_KLUCZ), and the key itself is not among the
    // columns changed. The insert below leaves it out too, so the program never supplies it.
    rows.setModifySql(
        QStringLiteral("UPDATE LICZNIKDOK SET ROK=:ROK,NAZWA=:NAZWA,RDOK=:RDOK,REJ=:REJ,MAG=:MAG,MC=:MC,"
                       "DATA=:DATA,LICZNIK=:LICZNIK,TYP=:TYP,TYPLICZ=:TYPLICZ WHERE KLUCZ=:OLD_KLUCZ"));
    rows.setInsertSql(
        QStringLiteral("INSERT INTO LICZNIKDOK(NAZWA,REJ,RDOK,MAG,ROK,MC,DATA,LICZNIK,TYP,TYPLICZ)"
                       "VALUES (:NAZWA,:REJ,:RDOK,:MAG,:ROK,:MC,:DATA,:LICZNIK,:TYP,:TYPLICZ)"));
    rows.setDeleteSql(QStringLiteral("DELETE FROM LICZNIKDOK WHERE KLUCZ=:OLD_KLUCZ"));
    // The writer saves each posted or deleted row by itself, which is why the list can stay
    // read-only and Commit needs no transaction of its own.
    rows.setRowWriter(core::SavedEdits(db));
    // The grid posts a row when the cursor leaves it: the name follows every change instead.
    QObject::connect(&rows, &data::DataSet::rowChanged, &rows, [this](int) { rename(); });
}

// Runs on each row change and once more from PostRow. It uses the request kept by Open, the active
// year and the register now in the row, so choosing another register renames the row immediately.
void TCounterRows::rename() {
    using State = data::DataSet::State;
    data::DataSet& rows = list_.dataSet();
    // Setting a value needs a row being edited or inserted, so mere browsing must not get past
    // this point.
    if (!renaming_ || inRename_ || (rows.state() != State::Edit && rows.state() != State::Insert)) return;
    // The year is changed in a copy, leaving the request kept for AppendRow as the caller gave it.
    core::TDaneLicznika r = request_;
    r.ROK = core::GetActiveYear().toInt();
    const QString name = RowName(r, static_cast<int>(rows.value(QStringLiteral("REJ")).toInt()));
    if (rows.value(QStringLiteral("NAZWA")).toString() == name) return;
    // Setting the name is itself a row change and can call this method again through the
    // connection made in the constructor; the flag ends that second call at once.
    inRename_ = true;
    rows.setValue(QStringLiteral("NAZWA"), name);
    inRename_ = false;
}

TCounterRows::~TCounterRows() = default;

bool TCounterRows::isOpen() const {
    return list_.isOpen();
}

void TCounterRows::Open(const core::TDaneLicznika& request, bool anyType, int year) {
    // Kept for later: AppendRow and rename take the type, month, date and name of the rows from
    // it.
    request_ = request;
    QString sql;
    data::OwnedList::Params params;
    // A transfer counter is identified by its name alone, so the year, anyType and register order
    // do not apply to it.
    if (request.TYP == u"PEW") {
        sql = QStringLiteral("select * from LICZNIKDOK where NAZWA=:NAZWA");
        params.append({QStringLiteral("NAZWA"), fb::Value(request.NAZWA)});
    } else {
        sql = QStringLiteral("select * from LICZNIKDOK where ROK=:ROK and TYP=:TYP ");
        if (!anyType) {
            // A monthly request lists one month and a daily one a single day of it. With anyType
            // this narrowing is skipped, and the counters of all three types for the year appear
            // together.
            if (request.TYPLICZ == u"M")
                sql += QStringLiteral(" AND TYPLICZ='M' AND MC=:MC");
            else if (request.TYPLICZ == u"D")
                sql += QStringLiteral(" AND TYPLICZ='D' AND MC=:MC AND DATA=:DATA");
            else
                sql += QStringLiteral(" AND TYPLICZ='R'");
        }
        sql += QStringLiteral(" ORDER BY REJ");
        params.append({QStringLiteral("ROK"), fb::Value(year != 0 ? year : core::GetActiveYear().toInt())});
        params.append({QStringLiteral("TYP"), fb::Value(request.TYP)});
        // Parameters are added only if the finished statement mentions them: a yearly list binds
        // ROK and TYP, a monthly one also MC, a daily one MC and DATA.
        if (sql.contains(u":MC")) params.append({QStringLiteral("MC"), fb::Value(request.MC)});
        if (sql.contains(u":DATA")) params.append({QStringLiteral("DATA"), fb::Value(request.DATA)});
    }
    list_.openOrThrow(sql, params);
    // Opening an internal counter can therefore change the database: the rows without a register
    // are deleted from the table, not just hidden from the list.
    if (request.TYP == u"NRW") DeleteRowsWithoutRegister();
}

// Leaves the new row in insert state, and nothing is written until PostRow or Commit. The values
// set here also trigger rename, so with renaming on the name from the request may be replaced at
// once.
void TCounterRows::AppendRow() {
    data::DataSet& rows = list_.dataSet();
    rows.append();
    rows.setValue(QStringLiteral("ROK"), core::GetActiveYear().toInt());
    rows.setValue(QStringLiteral("NAZWA"), request_.NAZWA);
    rows.setValue(QStringLiteral("RDOK"), request_.RDOK);
    // The register starts at 0 and is meant to be filled in by the user. An internal counter
    // posted with 0 is removed again at the next Open.
    rows.setValue(QStringLiteral("REJ"), 0);
    rows.setValue(QStringLiteral("MAG"), request_.MAG);
    rows.setValue(QStringLiteral("MC"), request_.MC);
    // Only a daily counter with a valid day gets a date; for the others the column is null.
    rows.setValue(QStringLiteral("DATA"), request_.TYPLICZ == u"D" && request_.DATA.isValid()
                                              ? fb::Value(request_.DATA)
                                              : fb::Value());
    rows.setValue(QStringLiteral("LICZNIK"), 0);
    rows.setValue(QStringLiteral("TYP"), request_.TYP);
    rows.setValue(QStringLiteral("TYPLICZ"), request_.TYPLICZ);
}

// The steps run from general to specific, and a later one replaces the name built before it, so
// their order matters. Types with no rule here, such as yearly PEW and NPK, keep the request's
// name whatever the register.
QString TCounterRows::RowName(const core::TDaneLicznika& r, int registerNo) {
    QString name = r.NAZWA;
    const QString reg = QString::number(registerNo);
    // Two digits keep the cash names a fixed width: month 3 becomes "03".
    const QString mm = QStringLiteral("%1").arg(r.MC, 2, 10, QLatin1Char('0'));
    if (r.TYPLICZ == u"D") name = r.RDOK + r.DATA.toString(QStringLiteral("ddMMyyyy"));
    if (r.TYP == u"RK") {
        // For KP, register 2, year 2024, month 3 and day 15 this gives KP2_2024 for a yearly
        // counter, KP2_202403 for a monthly one and KP2_202403_15 for a daily one.
        name = r.RDOK + reg + u'_' + QString::number(r.ROK);
        if (r.TYPLICZ == u"M") name += mm;
        if (r.TYPLICZ == u"D") name += mm + u'_' + r.DATA.toString(QStringLiteral("dd"));
    }
    if (r.TYP == u"NRW") {
        // Internal counters carry no year in the name, and the month is not padded: register 2
        // gives NRWFK2 for a yearly counter and NRWFK2_3 for March.
        name = QStringLiteral("NRWFK") + reg;
        if (r.TYPLICZ == u"M") name += u'_' + QString::number(r.MC);
    }
    return name;
}

void TCounterRows::PostRow() {
    data::DataSet& rows = list_.dataSet();
    // With the list closed or no edit pending there is nothing to post, so callers may call this
    // at any time.
    if (rows.state() == data::DataSet::State::Inactive || rows.state() == data::DataSet::State::Browse)
        return;
    // The name must be current before the post, because it goes into the statement with the other
    // columns.
    rename();
    rows.post();
}

// Posting is all that is needed, since the row writer saves each row as it is posted.
void TCounterRows::Commit() {
    PostRow();
}

void TCounterRows::DeleteRowsWithoutRegister() {
    data::DataSet& rows = list_.dataSet();
    rows.first();
    while (!rows.eof()) {
        // The cursor moves on only past a row that is kept. A removal brings the following row
        // under the cursor, and another step there would skip it unchecked.
        if (rows.value(QStringLiteral("REJ")).toInt() <= 0)
            rows.remove();
        else
            rows.next();
    }
    // Leaves the cursor on the first remaining row instead of past the end.
    rows.first();
}

// The row writer is set once here, while the set-up routine is kept and run at each open.
EditedTable::EditedTable(fb::Database& db, SetUp setUp) : list_(db), setUp_(setUp) {
    list_.dataSet().setRowWriter(core::SavedEdits(db));
}

void EditedTable::open() {
    // The set-up runs inside the opening callback because the statements must be in place before
    // the dataset is opened.
    list_.openOrThrow([this](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        setUp_(ds);
        ds.open();
    });
}

void SetUpOwnBankRows(data::DataSet& ds) {
    ds.setSql(QStringLiteral("select * from NASZBANK ORDER BY NR"));
    // The insert and the update are both built from this one list, so a new column has to be added
    // just here. NR stays outside it because it is also the key.
    const QString bankColumns = QStringLiteral("NAZWA,KONTO,TEKST,ID_EXP,SWIFT,REJESTR,NIEAKTYWNY,SC_EXP");
    // Replacing each comma with ",:" turns "NAZWA,KONTO" into "NAZWA,:KONTO", and the colon before
    // %2 supplies the first one. The replacement works on a copy, as the plain list is still
    // needed for the column names and the update.
    ds.setInsertSql(QStringLiteral("INSERT INTO NASZBANK(NR,%1) VALUES(:NR,:%2)")
                        .arg(bankColumns, QString(bankColumns).replace(u',', QStringLiteral(",:"))));
    QStringList sets;
    for (const QString& c : bankColumns.split(u','))
        sets << c + QStringLiteral("=:") + c;
    // NR may be edited, so the row is found by its value before the edit; searching by the new
    // number would miss it.
    ds.setModifySql(QStringLiteral("UPDATE NASZBANK SET NR=:NR,") + sets.join(u',') +
                    QStringLiteral(" WHERE NR=:OLD_NR"));
    ds.setDeleteSql(QStringLiteral("DELETE FROM NASZBANK WHERE NR=:OLD_NR"));
}

void SetUpSubtotalPatterns(data::DataSet& ds) {
    ds.setSql(QStringLiteral("select * from ALGSUM Order by ZESPOL_KONT"));
    ds.setInsertSql(
        QStringLiteral("INSERT INTO ALGSUM(ZESPOL_KONT,JAK_SUMOWAC) VALUES(:ZESPOL_KONT,:JAK_SUMOWAC)"));
    // The account group is both the key and an editable column, hence the search by its old value.
    ds.setModifySql(QStringLiteral("UPDATE ALGSUM SET ZESPOL_KONT=:ZESPOL_KONT,JAK_SUMOWAC=:JAK_SUMOWAC "
                                   "WHERE ZESPOL_KONT=:OLD_ZESPOL_KONT"));
    ds.setDeleteSql(QStringLiteral("DELETE FROM ALGSUM WHERE ZESPOL_KONT=:OLD_ZESPOL_KONT"));
}

void SetUpInvoiceStatusRows(data::DataSet& ds) {
    ds.setSql(QStringLiteral("select * from STAT_FA order by STATUS"));
    ds.setInsertSql(QStringLiteral("INSERT INTO STAT_FA(STATUS,OPIS) VALUES(:STATUS,:OPIS)"));
    // The same rule holds for a status code: changing it renames the existing row instead of
    // looking for one that already has the new code.
    ds.setModifySql(QStringLiteral("UPDATE STAT_FA SET STATUS=:STATUS,OPIS=:OPIS WHERE STATUS=:OLD_STATUS"));
    ds.setDeleteSql(QStringLiteral("DELETE FROM STAT_FA WHERE STATUS=:OLD_STATUS"));
}

void SetUpCalendarRows(data::DataSet& ds) {
    ds.setSql(QStringLiteral("select * from LATA ORDER BY ROK,MC"));
    ds.setInsertSql(
        QStringLiteral("INSERT INTO LATA(ROK,MC,ROK_OBRACH,NR_MC) VALUES (:ROK,:MC,:ROK_OBRACH,:NR_MC)"));
    // A calendar row is identified by year and month together, so both old values are needed; the
    // year alone would match twelve rows of a filled calendar.
    ds.setModifySql(QStringLiteral("UPDATE LATA  SET ROK=:ROK, MC=:MC,ROK_OBRACH=:ROK_OBRACH,NR_MC=:NR_MC "
                                   "WHERE ROK=:OLD_ROK AND MC=:OLD_MC"));
    // The calendar is emptied only where the ledger module does it.
    ds.setDeleteSql(QString());
}

} // namespace admin
