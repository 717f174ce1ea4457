#pragma once
// "Przygotuj tabele i procedury" after the structure check: the corrections
// the check does not make (widths, domains, defaults, data fixes), the
// one-time ones guarded by the fix-up level WERSJA.NR_SKRYPT (done at 5).
// Each correction runs on its own; one that the server refuses (a column
// already wider, a table this installation lacks) is skipped.
//
// Nullability and collations are changed with DDL, never by writing the
// system tables: a column becomes required only after its empty rows got
// the default, and takes another collation by being made anew beside the
// old one, the data copied across, in the old one's place.

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}

namespace admin {

class TablePreparation {
public:
    // year: the four digits of the active period.
    TablePreparation(core::TdmBazaFB& dm, QString year);

    // Steps 2 to 12 (the structure check itself is the window's). Answers
    // the statements issued, in order.
    QStringList Run();

    // The single changes, each in its own transaction; false when refused.
    bool DropNotNull(const QString& table, const QString& column);
    // Empty rows get defaultLiteral first.
    bool SetNotNull(const QString& table, const QString& column, const QString& defaultLiteral);
    bool SetDefault(const QString& table, const QString& column, const QString& defaultLiteral);
    // The column made anew with the collation (an id of the column's
    // character set), its data, position, default and nullability kept.
    bool SetCollation(const QString& table, const QString& column, int collationId);
    // Reloads SLOW_JPK from the program folder's "new/gtu.sql" when "gtu.sql"
    // is there and the dictionary has fewer than 34 rows; a missing or
    // failing script keeps the dictionary.
    bool ReloadGtuDictionary();

private:
    void exec(const QString& sql);
    bool tryExec(const QStringList& statements);
    int count(const QString& sql);
    void oneTimeCorrections();
    void goodsFeatureCorrections();

    core::TdmBazaFB& dm_;
    QString year_;
    QStringList issued_;
};

} // namespace admin
