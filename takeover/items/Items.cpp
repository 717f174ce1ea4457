/*
 * Takes the goods items of the older program into the year's KARTAS table and turns rows of its
 * stock tables into stock card rows. TakeOverItems picks a mode, opens the source and then
 * deletes, updates and inserts inside one SaveItem call. Each source row becomes a set of named
 * values in itemValues, and those names have to agree with the SQL built from itemColumns and
 * updateSql. The profile and option switches are asked again in each of these places, so a change
 * to one needs the same change in the others. WriteStockCardRow works apart from this, one row at
 * a time, on a query its caller owns.
 */
#include "takeover/items/Items.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/startup/dKartoteki.h"
#include "platform/db/Error.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/TakeOverOptions.h"
#include "takeover/common/Writing.h"

#include <QHash>
#include <QSet>
#include <stdexcept>

namespace takeover {

namespace {

using core::LocalTable;

// A number of the source at four decimals; 0 when blank.
fb::Value fourDecimals(const LocalTable& s, int r, const QString& c) {
    // The scale is fixed here so that quantities, margins and converters reach the server alike:
    // 2.5 goes out as 2.5000.
    return fb::Value(AmountOrZero(s, r, c).rescaled(4));
}

// A missing column, a blank date and an invalid date all end as null, so callers need not test the
// column first.
fb::Value dateOrNull(const LocalTable& s, int r, const QString& c) {
    if (!s.hasColumn(c)) return fb::Value::null();
    const auto d = s.date(r, c);
    return d && d->isValid() ? fb::Value(*d) : fb::Value::null();
}

// For columns that not every source table has: without the column the result is an empty text, the
// same as for a blank field.
QString textIfPresent(const LocalTable& s, int r, const QString& c) {
    return s.hasColumn(c) ? TakeOver::AsRead(s, r, c) : QString();
}

// The price columns of every price number, as the source has them.
void addPrices(fb::Params& p, const QStringList& prices, const LocalTable& s, int r) {
    // Three values are added for every price name even when the source lacks them, because
    // itemColumns names all three in the insert. CENA_ decides for its group: without it the old
    // price becomes a default Decimal and the change date null, even if the source has those two
    // columns.
    for (const QString& n : prices) {
        const QString cena = QStringLiteral("CENA_") + n;
        const bool has = s.hasColumn(cena);
        p << std::pair{cena, fb::Value(has ? AmountOrZero(s, r, cena) : core::Decimal())};
        const QString old = QStringLiteral("OLDCENA_") + n;
        p << std::pair{old, fb::Value(has && s.hasColumn(old) ? AmountOrZero(s, r, old) : core::Decimal())};
        const QString date = QStringLiteral("DATAZMIA_") + n;
        p << std::pair{date, has ? dateOrNull(s, r, date) : fb::Value::null()};
    }
}

// The columns of the item insert, as the options give them.
QStringList itemColumns(const QStringList& prices) {
    // Columns bound in every insert, whatever the options. itemValues must give a value for each
    // of them in both its dBASE and its Paradox branch.
    QStringList c = {QStringLiteral("ASORT"),      QStringLiteral("KOD_EAN"),    QStringLiteral("NAZWA"),
                     QStringLiteral("NAZWA2"),     QStringLiteral("JM"),         QStringLiteral("JM2"),
                     QStringLiteral("PKWIU"),      QStringLiteral("GRUPA"),      QStringLiteral("GRUPA2"),
                     QStringLiteral("KOD_VAT"),    QStringLiteral("STAWKA_VAT"), QStringLiteral("PRZELICZ"),
                     QStringLiteral("ATEST"),      QStringLiteral("ZAPAS"),      QStringLiteral("MARZA"),
                     QStringLiteral("TYPASORT"),   QStringLiteral("KOD_DOST"),   QStringLiteral("EAN_KARTON"),
                     QStringLiteral("PRZEL_KG"),   QStringLiteral("WSK_PROM"),   QStringLiteral("AS_NESTLE"),
                     QStringLiteral("ID_ASOPROD"), QStringLiteral("KOD_PROD"),   QStringLiteral("MAGZAM")};
    // The three conditions in this function are repeated in itemValues around the matching values.
    // If one side changes alone, the insert names a parameter without a value, or a value arrives
    // without a parameter.
    if (opt::TakesOverItemModelData())
        c << QStringLiteral("CZAS_REAL") << QStringLiteral("KOD_KOLOR") << QStringLiteral("ROZMIAR")
          << QStringLiteral("KONSTRUK");
    if (core::UsesCatalogueNumbers())
        c << QStringLiteral("NR_KAT") << QStringLiteral("ZAMIENNIK") << QStringLiteral("POLKA")
          << QStringLiteral("TABLICA") << QStringLiteral("INFO1") << QStringLiteral("INFO2")
          << QStringLiteral("INFO3");
    // For a price name X this adds CENA_X, OLDCENA_X and DATAZMIA_X, the same names that addPrices
    // builds.
    for (const QString& n : prices)
        c << QStringLiteral("CENA_") + n << QStringLiteral("OLDCENA_") + n << QStringLiteral("DATAZMIA_") + n;
    if (core::UsesLongProductCodes()) c << QStringLiteral("POZIOM") << QStringLiteral("TKOD");
    return c;
}

// Columns with the same value in every new row, written into the insert as SQL text instead of
// being bound. That is why an empty text is given as two quote marks. They must not appear in
// itemColumns too, or the insert would name a column twice.
QList<std::pair<QString, QString>> itemLiterals() {
    QList<std::pair<QString, QString>> l = {{QStringLiteral("WYBOR"), QStringLiteral("0")},
                                            {QStringLiteral("NIEAKTYWNY"), QStringLiteral("0")},
                                            {QStringLiteral("KWANT"), QStringLiteral("0")},
                                            {QStringLiteral("NR_TATU"), QStringLiteral("0")}};
    // These four go with the catalogue columns that itemColumns adds under the same switch.
    if (core::UsesCatalogueNumbers())
        l << std::pair{QStringLiteral("NR_BUD"), QStringLiteral("''")}
          << std::pair{QStringLiteral("WYMIAR"), QStringLiteral("''")}
          << std::pair{QStringLiteral("WAGA"), QStringLiteral("0")}
          << std::pair{QStringLiteral("INFO_MEMO"), QStringLiteral("''")};
    return l;
}

// Sets only part of what the insert writes: stock level, margin, EAN code, producer code and the
// other columns not named here keep what the table has. updateValues repeats this list of names
// and has to be kept in step with it.
QString updateSql(const QString& table, const QStringList& prices) {
    QString sql =
        QStringLiteral("UPDATE ") + table +
        QStringLiteral(" SET NAZWA=:NAZWA,JM=:JM,JM2=:JM2,PKWIU=:PKWIU,GRUPA=:GRUPA,KOD_VAT=:KOD_VAT,"
                       "STAWKA_VAT=:STAWKA_VAT,PRZELICZ=:PRZELICZ,ATEST=:ATEST");
    // Price names go into the SQL as text, since a column name cannot be a parameter; the prices
    // themselves are bound.
    for (const QString& n : prices)
        sql += QStringLiteral(",CENA_") + n + QStringLiteral("=:CENA_") + n + QStringLiteral(",OLDCENA_") +
               n + QStringLiteral("=:OLDCENA_") + n + QStringLiteral(",DATAZMIA_") + n +
               QStringLiteral("=:DATAZMIA_") + n;
    return sql + QStringLiteral(" WHERE ASORT=:ASORT");
}

// The producer codes of the producer list by name, read once per run; a
// name as the server compares it, without trailing blanks.
using ProducerCodes = QHash<QString, QString>;

// Reads the whole list into memory, so that the item loop needs no query of its own for each
// producer.
ProducerCodes readProducerCodes(fb::Database& db, fb::Transaction& tr) {
    ProducerCodes codes;
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT NAZWA, KOD_PROD FROM LPRODUC WHERE NAZWA IS NOT NULL"));
    q.open();
    for (; !q.eof(); q.next()) {
        QString name = q.field(0).toString();
        // producerCode trims its name in the same way before the look-up; both sides must do so,
        // or a padded name would not be found. Leading blanks still count.
        while (name.endsWith(u' '))
            name.chop(1);
        // When a name is listed twice, the row read first wins. The select has no ordering, so
        // which one that is rests with the server.
        if (!codes.contains(name)) codes.insert(name, q.field(1).toString());
    }
    q.close();
    return codes;
}

// KOD_PROD of an item: under the brand data the first five characters of
// its producer; under the look-up the code the producer list gives that
// producer's name, or, when it has none, those five characters. The list
// holds the names converted, so the converted name is looked up.
QString producerCode(const TakeOver& t, const LocalTable& s, int r, const ProducerCodes* producers) {
    // Without the column the code is empty under either option, and the producer list is not
    // consulted.
    if (!s.hasColumn(QStringLiteral("PRODUCENT"))) return {};
    const QString producer = t.ConvertDosText(s, r, QStringLiteral("PRODUCENT"));
    // With both options off this stays empty. With brand data alone, ABCDEFG gives ABCDE.
    QString code = opt::TakesOverItemBrandData() ? producer.left(5) : QString();
    // A null pointer means the look-up is switched off; a pointer to an empty list means it is on
    // and finds nothing. When it is on, its result replaces the brand data code set above.
    if (producers) {
        QString name = producer;
        while (name.endsWith(u' '))
            name.chop(1);
        code = producers->value(name);
        // Covers a name that is not in the list as well as one listed with an empty code.
        if (code.isEmpty()) code = producer.left(5);
        // The code from the list is held to five characters too: P0012345 becomes P0012.
        code = code.left(5);
    }
    return code;
}

// Keeps "the source has no such column" apart from a real zero: the first goes out as null.
fb::Value integerOrNull(const LocalTable& s, int r, const QString& c) {
    return s.hasColumn(c) ? fb::Value(s.integer(r, c)) : fb::Value::null();
}

// The values of one item row; code is the item code already derived.
fb::Params itemValues(TakeOver& t, const LocalTable& s, int r, const QString& code, const QStringList& prices,
                      const QSet<QString>& packaging, const ProducerCodes* producers = nullptr) {
    // Two source layouts feed the same set of names. The dBASE branch converts texts and derives
    // codes, the Paradox branch takes its columns nearly as they stand, and what follows the
    // branches is shared by both.
    const bool dbase = t.Source == SourceKind::Dbase;
    fb::Params p{{QStringLiteral("ASORT"), code}};
    if (dbase) {
        // The dBASE table holds one number for the tax rate, from which both the VAT code and the
        // rate are made. The Paradox table has a column for each.
        const auto [vatCode, rate] = VatOfRate(s.integer(r, QStringLiteral("PPO")));
        // The code is cut to 14 characters before it is trimmed, so leading blanks use up part of
        // the 14. With long product codes the goods group is the first two characters of the item
        // code, otherwise it comes from the group number. TYPASORT becomes 1 for a code found in
        // the packaging table, unless the profile skips that mark.
        p << std::pair{QStringLiteral("KOD_EAN"),
                       fb::Value(textIfPresent(s, r, QStringLiteral("KOD_EAN")).left(14).trimmed())}
          << std::pair{QStringLiteral("NAZWA"), fb::Value(t.ConvertDosText(s, r, QStringLiteral("Nazwa")))}
          << std::pair{QStringLiteral("NAZWA2"), fb::Value(QString())}
          << std::pair{QStringLiteral("PKWIU"),
                       fb::Value(NormalisePkwiu(TakeOver::AsRead(s, r, QStringLiteral("Pkwiu"))))}
          << std::pair{QStringLiteral("GRUPA"),
                       fb::Value(core::UsesLongProductCodes()
                                     ? code.left(2)
                                     : TakeOver::GoodsGroupCode(s.integer(r, QStringLiteral("Grupa"))))}
          << std::pair{QStringLiteral("GRUPA2"), fb::Value(textIfPresent(s, r, QStringLiteral("GRUPA2")))}
          << std::pair{QStringLiteral("KOD_VAT"), fb::Value(vatCode)}
          << std::pair{QStringLiteral("STAWKA_VAT"), fb::Value(rate)}
          << std::pair{QStringLiteral("ATEST"), fb::Value(t.ConvertDosText(s, r, QStringLiteral("Atest")))}
          << std::pair{QStringLiteral("TYPASORT"),
                       fb::Value(packaging.contains(code) && !core::SkipsPackagingItemMark() ? 1 : 0)}
          << std::pair{QStringLiteral("KOD_DOST"), fb::Value(s.hasColumn(QStringLiteral("KOD_DOST"))
                                                                 ? s.integer(r, QStringLiteral("KOD_DOST"))
                                                                 : qint64(0))};
    } else {
        // No DOS conversion here, and PKWIU is only cut to 15 characters, not passed through
        // NormalisePkwiu. The packaging set plays no part, as TYPASORT is read from the row
        // itself.
        p << std::pair{QStringLiteral("KOD_EAN"),
                       fb::Value(TakeOver::AsRead(s, r, QStringLiteral("KOD_EAN")))}
          << std::pair{QStringLiteral("NAZWA"), fb::Value(TakeOver::AsRead(s, r, QStringLiteral("Nazwa")))}
          << std::pair{QStringLiteral("NAZWA2"), fb::Value(TakeOver::AsRead(s, r, QStringLiteral("Nazwa2")))}
          << std::pair{QStringLiteral("PKWIU"),
                       fb::Value(TakeOver::AsRead(s, r, QStringLiteral("Pkwiu")).left(15))}
          << std::pair{QStringLiteral("GRUPA"),
                       fb::Value(TakeOver::AsRead(s, r, QStringLiteral("Grupa")).trimmed())}
          << std::pair{QStringLiteral("GRUPA2"), fb::Value(TakeOver::AsRead(s, r, QStringLiteral("Grupa2")))}
          << std::pair{QStringLiteral("KOD_VAT"),
                       fb::Value(TakeOver::AsRead(s, r, QStringLiteral("KOD_VAT")))}
          << std::pair{QStringLiteral("STAWKA_VAT"), fb::Value(s.integer(r, QStringLiteral("Stawka_Vat")))}
          << std::pair{QStringLiteral("ATEST"), fb::Value(TakeOver::AsRead(s, r, QStringLiteral("Atest")))}
          << std::pair{QStringLiteral("TYPASORT"), fb::Value(s.integer(r, QStringLiteral("TypAsort")))}
          << std::pair{QStringLiteral("KOD_DOST"), fb::Value(s.integer(r, QStringLiteral("KOD_dost")))};
    }
    // Common to both layouts. MAGZAM is filled from the source column MAGAZYN, and stays empty
    // where the table has none.
    p << std::pair{QStringLiteral("JM"), fb::Value(TakeOver::AsRead(s, r, QStringLiteral("JM")))}
      << std::pair{QStringLiteral("JM2"), fb::Value(TakeOver::AsRead(s, r, QStringLiteral("Jm2")))}
      << std::pair{QStringLiteral("PRZELICZ"), fourDecimals(s, r, QStringLiteral("Przelicz"))}
      << std::pair{QStringLiteral("ZAPAS"), fourDecimals(s, r, QStringLiteral("Zapas"))}
      << std::pair{QStringLiteral("MARZA"), fourDecimals(s, r, QStringLiteral("Marza"))}
      << std::pair{QStringLiteral("MAGZAM"),
                   fb::Value(textIfPresent(s, r, QStringLiteral("MAGAZYN")).trimmed())};
    // The insert names these columns whether or not the option is set, so the other branch has to
    // supply empty texts and zeros.
    if (opt::TakesOverItemBrandData())
        p << std::pair{QStringLiteral("EAN_KARTON"),
                       fb::Value(textIfPresent(s, r, QStringLiteral("EAN_KARTON")))}
          << std::pair{QStringLiteral("PRZEL_KG"), fourDecimals(s, r, QStringLiteral("PRZEL_KG"))}
          << std::pair{QStringLiteral("WSK_PROM"), fb::Value(s.integer(r, QStringLiteral("WSK_PROM")))}
          << std::pair{QStringLiteral("AS_NESTLE"),
                       fb::Value(textIfPresent(s, r, QStringLiteral("AS_NESTLE")))}
          << std::pair{QStringLiteral("ID_ASOPROD"),
                       fb::Value(textIfPresent(s, r, QStringLiteral("ID_ASOPROD")))};
    else
        p << std::pair{QStringLiteral("EAN_KARTON"), fb::Value(QString())}
          << std::pair{QStringLiteral("PRZEL_KG"), fb::Value(0)}
          << std::pair{QStringLiteral("WSK_PROM"), fb::Value(0)}
          << std::pair{QStringLiteral("AS_NESTLE"), fb::Value(QString())}
          << std::pair{QStringLiteral("ID_ASOPROD"), fb::Value(QString())};
    // Bound on every insert, even when it is empty because neither producer option is on.
    p << std::pair{QStringLiteral("KOD_PROD"), fb::Value(producerCode(t, s, r, producers))};
    if (opt::TakesOverItemModelData()) {
        // The older Paradox item table has no model data: the columns stay empty.
        p << std::pair{QStringLiteral("CZAS_REAL"),
                       dbase ? integerOrNull(s, r, QStringLiteral("CZAS_REAL")) : fb::Value::null()};
        // The same names serve as source column and as target column. A dBASE table lacking one of
        // them gives an empty text, while Paradox gives null.
        for (const char* c : {"KOD_KOLOR", "ROZMIAR", "KONSTRUK"})
            p << std::pair{QString::fromLatin1(c),
                           dbase ? fb::Value(textIfPresent(s, r, QString::fromLatin1(c)))
                                 : fb::Value::null()};
    }
    if (core::UsesCatalogueNumbers()) {
        // The catalogue number comes from KOD_EAN and is neither cut nor trimmed here, unlike the
        // dBASE value of KOD_EAN above.
        p << std::pair{QStringLiteral("NR_KAT"), fb::Value(textIfPresent(s, r, QStringLiteral("KOD_EAN")))};
        for (const char* c : {"ZAMIENNIK", "POLKA", "TABLICA", "INFO1", "INFO2", "INFO3"})
            p << std::pair{QString::fromLatin1(c), fb::Value(textIfPresent(s, r, QString::fromLatin1(c)))};
    }
    addPrices(p, prices, s, r);
    // TKOD is read from a source column of another name, GRAS.
    if (core::UsesLongProductCodes())
        p << std::pair{QStringLiteral("POZIOM"), fb::Value(s.integer(r, QStringLiteral("POZIOM")))}
          << std::pair{QStringLiteral("TKOD"), fb::Value(textIfPresent(s, r, QStringLiteral("GRAS")))};
    return p;
}

// The values the update binds: its columns only.
fb::Params updateValues(const fb::Params& item, const QStringList& prices) {
    // Must name the same columns as updateSql, the key ASORT included. A column added only there
    // would be left without a value.
    QSet<QString> names = {QStringLiteral("ASORT"),    QStringLiteral("NAZWA"),
                           QStringLiteral("JM"),       QStringLiteral("JM2"),
                           QStringLiteral("PKWIU"),    QStringLiteral("GRUPA"),
                           QStringLiteral("KOD_VAT"),  QStringLiteral("STAWKA_VAT"),
                           QStringLiteral("PRZELICZ"), QStringLiteral("ATEST")};
    for (const QString& n : prices)
        names << QStringLiteral("CENA_") + n << QStringLiteral("OLDCENA_") + n
              << QStringLiteral("DATAZMIA_") + n;
    fb::Params out;
    // Picks from the full item values, so an update and an insert derive a column in the same way.
    for (const auto& v : item)
        if (names.contains(v.first)) out << v;
    return out;
}

// A code as the server compares it: trailing blanks do not count.
QString sqlKey(QString code) {
    // "AB" and "AB  " give one key, while " AB" stays a different one. Without this, a padded code
    // read back from the table would not match the source code and the row would be inserted a
    // second time.
    while (code.endsWith(u' '))
        code.chop(1);
    return code;
}

// Replace empties the year's items before loading; Keep leaves the rows in place and adds the new
// codes, updating known ones only if the profile says so; GiveUp ends the run before a table is
// opened.
enum class Mode { Replace, Keep, GiveUp };

// Later steps override earlier ones: first the default of the profile, then the user's answer if
// the profile asks, and last the switch that forces Replace.
Mode chooseMode() {
    Mode mode = core::UpdatesItemsOnTakeOver() ? Mode::Keep : Mode::Replace;
    if (core::AsksWhichItemsToTakeOver()) {
        const int answer = core::interaction().choice(
            QStringLiteral("Twój wybór "), QStringLiteral("Jakie asortymenty doczytać ?"),
            {QStringLiteral(" &1 Tylko nowe"), QStringLiteral(" &2 Wszystkie"),
             QStringLiteral("&3 Rezygnacja")},
            2);
        // The answer is the position of the button, counted from 0. Anything but the first two
        // gives up.
        if (answer == 0)
            mode = Mode::Keep;
        else if (answer == 1)
            mode = Mode::Replace;
        else
            return Mode::GiveUp;
    }
    // Overrules even the answer "only new", but not giving up, which has already returned.
    if (core::AlwaysReplacesItemsOnTakeOver()) mode = Mode::Replace;
    return mode;
}

// A decimal as the older program wrote a price into a batch: no trailing zeros.
QString plainNumber(const core::Decimal& d) {
    // 12.50 becomes 12.5 and 3.00 becomes 3. Zeros are cut only behind a decimal point, so 100
    // stays 100.
    QString s = d.toString();
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

// Multiplies the unscaled integers and adds the scales, so rounding can happen only in the final
// step: 1.25 times 3.000 is 125 times 3000, or 375000 at scale 5, which is 3.75.
core::Decimal product2(const core::Decimal& a, const core::Decimal& b) {
    return core::Decimal(a.unscaled() * b.unscaled(), a.scale() + b.scale()).rescaled(2);
}

} // namespace

QString NormaliseItemCode(const QString& code) {
    if (!core::PadsShortItemCodes()) return code;
    // Pads to four characters, but only codes of one to three characters that begin with a digit:
    // 7 becomes 0007 and 12A becomes 012A. A1, an empty code and codes of four or more characters
    // pass unchanged.
    if (code.size() >= 1 && code.size() <= 3 && code.front().isDigit())
        return QString(4 - code.size(), u'0') + code;
    return code;
}

QString NormalisePkwiu(const QString& pkwiu) {
    // The cut to 15 comes first, so blanks removed afterwards still count towards it.
    QString s = pkwiu.left(15);
    s.remove(u' ');
    // One point and then one dash are dropped, in that order: "12-." ends as "12", while "12.-"
    // ends as "12.".
    if (s.endsWith(u'.')) s.chop(1);
    if (s.endsWith(u'-')) s.chop(1);
    return s;
}

std::pair<QString, int> VatOfRate(qint64 ppo) {
    // -1 marks the exempt rate: code ZW with rate 0. Other rates become a code of at least two
    // digits, so 5 gives 05 and 5, 23 gives 23 and 23, and 0 gives 00 and 0.
    if (ppo == -1) return {QStringLiteral("ZW"), 0};
    return {QStringLiteral("%1").arg(ppo, 2, 10, QChar(u'0')), static_cast<int>(ppo)};
}

// Returns false when the user gives up, the item table cannot be opened or the year tables cannot
// be had; otherwise the result is that of SaveItem.
bool TakeOverItems(TakeOver& t) {
    const Mode mode = chooseMode();
    if (mode == Mode::GiveUp) return false;
    const QString activeYear = core::g().ActiveMonth.right(4);
    const bool dbase = t.Source == SourceKind::Dbase;
    // Paradox items lie in the directory of the year, such as ROK2024. The dBASE table is looked
    // for there only in a period of the new VAT rates, otherwise without a year directory.
    const QString file = !dbase ? QStringLiteral("ROK") + activeYear + QStringLiteral("\\Asort.DB")
                         : core::IsNewVatRatesPeriod()
                             ? QStringLiteral("ROK") + activeYear + QStringLiteral("\\ASOR_.DBF")
                             : QStringLiteral("ASOR_.DBF");
    LocalTable source;
    if (!t.OpenSourceTable(file, {}, source)) return false;
    LocalTable packaging;
    // Packaging is optional and dBASE only. If KodyPoj.dbf is missing or does not open, the run
    // goes on without it.
    const bool withPackaging =
        dbase && t.SourceExists(QStringLiteral("KodyPoj.dbf")) &&
        t.OpenSourceTable(QStringLiteral("KodyPoj.dbf"), QStringLiteral("Asort"), packaging);
    QSet<QString> packagingCodes;
    if (withPackaging)
        for (int r = 0; r < packaging.rowCount(); ++r)
            packagingCodes << TakeOver::AsRead(packaging, r, QStringLiteral("Asort")).trimmed();

    QString year;
    try {
        // The year's table has to be there before its name is used below, first for the units and
        // then in the SQL.
        year = EnsureYearTables(t, activeYear, {QStringLiteral("KARTAS")});
    } catch (const std::invalid_argument&) {
        return false;
    }
    const QString table = QStringLiteral("KARTAS") + year;
    QStringList prices;
    // This one list shapes the insert, the update and the bound values, so it must not change
    // between building the SQL and running the rows.
    core::TdmKartoteki::ListAllowedPriceColumns(t.dm(), 0, prices);
    // The unit of a packaging code as the year's items had it before this run.
    QHash<QString, QString> units;
    // Has to come before SaveItem, whose first step in this mode deletes the items the units are
    // read from. In Keep mode KODYPOJ is not rewritten, so no units are needed.
    if (withPackaging && mode == Mode::Replace)
        for (int r = 0; r < packaging.rowCount(); ++r) {
            // The key keeps its blanks, since the insert into KODYPOJ below looks it up by the
            // code read in the same way; only the search for the item uses the trimmed code.
            const QString code = TakeOver::AsRead(packaging, r, QStringLiteral("Asort"));
            units.insert(code, t.StockCardValue(code.trimmed(), QStringLiteral("JM")));
        }

    // Everything in this block uses the database and transaction of the save, so the deletes and
    // the new rows belong together. A query on another transaction would not see the rows written
    // here.
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // KODYPOJ is filled again below only if the packaging table was opened; PROMOCJE gets no
        // rows in this function.
        if (mode == Mode::Replace) {
            fb::execute(db, tr, QStringLiteral("Delete from ") + table);
            fb::execute(db, tr, QStringLiteral("Delete from KODYPOJ"));
            fb::execute(db, tr, QStringLiteral("Delete from PROMOCJE"));
        }
        // The codes the table holds, read once in the writing transaction and
        // kept up to date with the rows this run inserts.
        QSet<QString> codes;
        const ProducerCodes producers =
            opt::LooksUpProducerCodes() ? readProducerCodes(db, tr) : ProducerCodes();
        // Null tells producerCode that the look-up is off, which an empty list could not do.
        const ProducerCodes* lookup = opt::LooksUpProducerCodes() ? &producers : nullptr;
        // After the deletes of Replace this set starts empty and then serves only to catch codes
        // repeated within the source. In Keep mode it begins with the year's items.
        for (const fb::Value& v : fb::readColumn(db, tr, QStringLiteral("Select ASORT From ") + table))
            codes << sqlKey(v.toString());
        fb::Query insert(db, tr);
        insert.setSql(InsertSql(table, itemColumns(prices), itemLiterals()));
        insert.prepare();
        fb::Query update(db, tr);
        // Both conditions matter: the profile may allow updates while the user has chosen to
        // replace everything. The update is prepared only when it can be used.
        const bool updates = mode == Mode::Keep && core::UpdatesItemsOnTakeOver();
        if (updates) {
            update.setSql(updateSql(table, prices));
            update.prepare();
        }
        const int total = source.rowCount();
        for (int r = 0; r < total; ++r) {
            const QString asort = TakeOver::AsRead(source, r, QStringLiteral("Asort"));
            if (t.Progress) t.Progress(asort.trimmed(), r + 1, total);
            // Conversion and padding come before the test for a known code, so 7 and 0007 count as
            // one item when the profile pads short codes.
            const QString code =
                dbase ? NormaliseItemCode(t.ConvertDosText(source, r, QStringLiteral("Asort"))) : asort;
            // The error text carries the code as the source has it, not the padded one.
            const QString head = QStringLiteral("BLAD:") + asort + u' ' +
                                 TakeOver::AsRead(source, r, QStringLiteral("Nazwa")) + QStringLiteral("\r");
            // Also catches a code repeated in the source: without updates the first row stays,
            // with updates the later row overwrites the columns the update sets.
            if (codes.contains(sqlKey(code))) {
                if (updates)
                    ExecuteRow(
                        update,
                        updateValues(itemValues(t, source, r, code, prices, packagingCodes, lookup), prices),
                        head);
                continue;
            }
            // A new item without a name is passed over and its code is not noted, so a later row
            // with the same code and a name can still be inserted.
            if (TakeOver::AsRead(source, r, QStringLiteral("Nazwa")).trimmed().isEmpty()) continue;
            ExecuteRow(insert, itemValues(t, source, r, code, prices, packagingCodes, lookup), head);
            codes << sqlKey(code);
        }
        // Follows the item loop and runs only where KODYPOJ was emptied above. A code whose unit
        // was not found goes in with an empty JM.
        if (withPackaging && mode == Mode::Replace) {
            fb::Query pack(db, tr);
            pack.setSql(QStringLiteral("INSERT INTO KODYPOJ(ASORT,NAZWA,JM,CZY_ZWR,KAUCJA,DRUK,WYBOR)"
                                       " VALUES (:ASORT,:NAZWA,:JM,1,1,0,0)"));
            pack.prepare();
            for (int r = 0; r < packaging.rowCount(); ++r) {
                const QString code = TakeOver::AsRead(packaging, r, QStringLiteral("Asort"));
                ExecuteRow(
                    pack,
                    {{QStringLiteral("ASORT"), code},
                     {QStringLiteral("NAZWA"), TakeOver::AsRead(packaging, r, QStringLiteral("Nazwa"))},
                     {QStringLiteral("JM"), units.value(code)}},
                    QStringLiteral("BLAD:") + code + QStringLiteral("\r"));
            }
        }
    });
}

// Builds the named values of one stock card row. The kind selects one of three forms below; totals
// matters only for DbaseStock and is ignored for the other two.
fb::Params StockCardValues(TakeOver& t, StockRowKind kind, bool totals, const LocalTable& s, int r) {
    const bool dbaseRow = kind != StockRowKind::ParadoxStock;
    const QString asort = dbaseRow ? t.ConvertDosText(s, r, QStringLiteral("Asort"))
                                   : TakeOver::AsRead(s, r, QStringLiteral("Asort"));
    // CurrentPeriod has the year first, while PeriodFirstDate is given the month first: 202403 is
    // passed as 032024.
    const QDate periodStart = core::PeriodFirstDate(t.CurrentPeriod.right(2) + t.CurrentPeriod.left(4));
    // These values are shared by the three forms below. The source has no part in the location,
    // group, unit and third quantities, which are filled with fixed blanks and zeros.
    fb::Params p{{QStringLiteral("ROKMC"), t.CurrentPeriod},
                 {QStringLiteral("MAGAZYN"), TakeOver::AsRead(s, r, QStringLiteral("Magazyn")).trimmed()},
                 {QStringLiteral("ASORT"), NormaliseItemCode(asort)},
                 {QStringLiteral("LOKALIZACJA"), QStringLiteral(" ")},
                 {QStringLiteral("GRUPA_AS"), QString()},
                 {QStringLiteral("JM"), QString()},
                 {QStringLiteral("SP3"), 0},
                 {QStringLiteral("PILOSC3"), 0},
                 {QStringLiteral("RILOSC3"), 0}};
    const auto amount = [&](const char* c) { return fb::Value(AmountOrZero(s, r, QString::fromLatin1(c))); };
    const auto date = [&](const char* c) { return dateOrNull(s, r, QString::fromLatin1(c)); };
    if (kind == StockRowKind::CostPrice) {
        const core::Decimal price = AmountOrZero(s, r, QStringLiteral("Cena"));
        const core::Decimal in = AmountOrZero(s, r, QStringLiteral("Przychod"));
        // The batch is named after the price, so 12.50 gives P12.5. With batch numbers kept, the
        // source's own PARTIA, cut to 20 characters, takes its place. DOK_ZAK repeats whichever
        // was chosen.
        QString batch = QStringLiteral("P") + plainNumber(price);
        if (core::KeepsStockBatchNumbers()) batch = TakeOver::AsRead(s, r, QStringLiteral("PARTIA")).left(20);
        p << std::pair{QStringLiteral("TYPM"), fb::Value(2)}
          << std::pair{QStringLiteral("PARTIA"), fb::Value(batch)}
          << std::pair{QStringLiteral("DOK_ZAK"), fb::Value(batch)}
          << std::pair{QStringLiteral("DATA"), date("DATA")}
          << std::pair{QStringLiteral("CENA"), fb::Value(price)}
          << std::pair{QStringLiteral("SP"), core::KeepsStockBatchNumbers() ? amount("SP") : fb::Value(in)}
          << std::pair{QStringLiteral("SP2"), fb::Value(0)}
          << std::pair{QStringLiteral("PRZYCHODY"), fb::Value(in)}
          << std::pair{QStringLiteral("ROZCHODY"),
                       s.hasColumn(QStringLiteral("ROZCHOD")) ? amount("ROZCHOD") : fb::Value(0)}
          << std::pair{QStringLiteral("PILOSC2"), fb::Value(0)}
          << std::pair{QStringLiteral("RILOSC2"), fb::Value(0)}
          << std::pair{QStringLiteral("CENA_SR"), fb::Value(0)}
          << std::pair{QStringLiteral("WART_SP"), fb::Value(product2(price, in))}
          << std::pair{QStringLiteral("WART_PRZ"), fb::Value(0)}
          << std::pair{QStringLiteral("DATA_INW"), fb::Value::null()}
          << std::pair{QStringLiteral("DATA_ZUZ"), fb::Value::null()};
    } else if (kind == StockRowKind::DbaseStock && totals) {
        const core::Decimal sp = AmountOrZero(s, r, QStringLiteral("SP"));
        const core::Decimal value = AmountOrZero(s, r, QStringLiteral("WART_SP"));
        core::Decimal price;
        // The average price comes from the opening value and quantity: 100.00 over 3 gives 33.33.
        // With a zero quantity the division is skipped and the price keeps its default.
        if (sp.unscaled() != 0)
            price = core::Decimal::fromDouble(core::RoundAmount(2, value.toDouble() / sp.toDouble()), 2);
        // A totals row carries the opening state only: one batch P dated the first day of the
        // period, with receipts and issues at zero.
        p << std::pair{QStringLiteral("TYPM"), fb::Value(1)}
          << std::pair{QStringLiteral("PARTIA"), fb::Value(QStringLiteral("P"))}
          << std::pair{QStringLiteral("DOK_ZAK"), fb::Value(QStringLiteral("P"))}
          << std::pair{QStringLiteral("DATA"), fb::Value(periodStart)}
          << std::pair{QStringLiteral("CENA"), fb::Value(price)}
          << std::pair{QStringLiteral("SP"), fb::Value(sp)} << std::pair{QStringLiteral("SP2"), amount("SP2")}
          << std::pair{QStringLiteral("PRZYCHODY"), fb::Value(0)}
          << std::pair{QStringLiteral("ROZCHODY"), fb::Value(0)}
          << std::pair{QStringLiteral("PILOSC2"), fb::Value(0)}
          << std::pair{QStringLiteral("RILOSC2"), fb::Value(0)}
          << std::pair{QStringLiteral("CENA_SR"), fb::Value(0)}
          << std::pair{QStringLiteral("WART_SP"), fb::Value(value)}
          << std::pair{QStringLiteral("WART_PRZ"), fb::Value(0)}
          << std::pair{QStringLiteral("DATA_INW"), date("DATA_INW")}
          << std::pair{QStringLiteral("DATA_ZUZ"), fb::Value::null()};
    } else {
        // Paradox rows bring their own type and batch; dBASE rows without totals get type 1 and
        // the batch P. The movements are read from the source for both, with WART_PRZ taken from
        // WART_ROZCH.
        const bool paradox = kind == StockRowKind::ParadoxStock;
        const QString batch =
            paradox ? TakeOver::AsRead(s, r, QStringLiteral("PARTIA")) : QStringLiteral("P");
        p << std::pair{QStringLiteral("TYPM"),
                       fb::Value(paradox ? s.integer(r, QStringLiteral("TYPM")) : qint64(1))}
          << std::pair{QStringLiteral("PARTIA"), fb::Value(batch)}
          << std::pair{QStringLiteral("DOK_ZAK"), fb::Value(batch)}
          << std::pair{QStringLiteral("DATA"), date("DATA")}
          << std::pair{QStringLiteral("CENA"), amount("Cena")}
          << std::pair{QStringLiteral("SP"), amount("SP")} << std::pair{QStringLiteral("SP2"), amount("SP2")}
          << std::pair{QStringLiteral("PRZYCHODY"), amount("PRZYCHODY")}
          << std::pair{QStringLiteral("ROZCHODY"), amount("ROZCHODY")}
          << std::pair{QStringLiteral("PILOSC2"), amount("PILOSC2")}
          << std::pair{QStringLiteral("RILOSC2"), amount("RILOSC2")}
          << std::pair{QStringLiteral("CENA_SR"), amount("CENA_SR")}
          << std::pair{QStringLiteral("WART_SP"), amount("WART_SP")}
          << std::pair{QStringLiteral("WART_PRZ"), amount("WART_ROZCH")}
          << std::pair{QStringLiteral("DATA_INW"), date("DATA_INW")}
          << std::pair{QStringLiteral("DATA_ZUZ"), date("DATA_ZUZ")};
    }
    return p;
}

// Runs the caller's query for one row and turns a failure into false plus a text, so the caller
// can decide whether to go on. Nothing is committed or rolled back here.
bool WriteStockCardRow(TakeOver& t, StockRowKind kind, bool totals, const LocalTable& source, int row,
                       fb::Query& insert, QString* refusal) {
    // Names the row in case building the values fails. Once they are built, the loop below
    // replaces it with the code actually sent to the server.
    QString item = TakeOver::AsRead(source, row, QStringLiteral("ASORT"));
    try {
        const fb::Params values = StockCardValues(t, kind, totals, source, row);
        for (const auto& [name, value] : values)
            if (name == QStringLiteral("ASORT")) item = value.toString();
        fb::bind(insert, values);
        insert.execute();
        return true;
    } catch (const std::exception& e) {
        if (refusal) {
            // For an error of the database layer its own text is used, for other exceptions
            // what(). The text has the item code on the first line and the reason after it; a
            // caller that passes null gets only the false.
            const auto* server = dynamic_cast<const fb::Error*>(&e);
            *refusal = item + u'\n' + (server ? server->text() : QString::fromUtf8(e.what()));
        }
        return false;
    }
}

} // namespace takeover
