#include "schema/procedures/TransferApprovalGuard.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/SecurityObjects.h"

#include "core/db/dBazaFB.h"
#include "core/users/dDM.h"
#include "platform/db/Statements.h"

#include <QStringList>

namespace schema {

namespace {

QString stmt(const QString& s) {
    return s + QStringLiteral("#\n");
}

// The text of a column of the row, blanks around it left out.
QString text(const char* row, const char* column) {
    return QStringLiteral("TRIM(COALESCE(%1.%2, ''))").arg(QLatin1String(row), QLatin1String(column));
}

// What the bank reads from an approved transfer. Our own bank (NASZBANK), the
// payee bank's name (BANK_W, filled from the account by the export) and the
// export marks are not in it: the export and the print window change them.
// A lower amount keeps the approval, as the correction does: the part taken
// off becomes a transfer of its own.
const char* const kTextColumns[] = {"NAZWA_1W",   "NAZWA_2W",  "ADRES_1W", "ADRES_2W", "NR_BANKU",
                                    "TYTULEM1",   "TYTULEM2",  "TYTULEM3", "TYTULEM4", "NIP",
                                    "NR_FAKTURY", "TYP_ID",    "SYMBOL",   "ROK",      "TYP_OKRESU",
                                    "NR_OKRES1",  "NR_OKRES2", "TP"};
const char* const kNumberColumns[] = {"KWOTA_VAT", "SPLIT", "TYP_TRAN", "RO_PRZELEWU"};
const char* const kDateColumns[] = {"DATA", "DATATRAN"};
// Named in the text of their own below.
const char* const kOtherColumns[] = {"ZATW", "KOD", "KONTO_W", "KWOTA", "EXPORT"};

QString contentChanged() {
    QStringList c;
    c << QStringLiteral("NEW.KOD IS DISTINCT FROM OLD.KOD");
    for (const char* column : kTextColumns)
        c << text("NEW", column) + QStringLiteral(" <> ") + text("OLD", column);
    // The account as its digits and letters: blanks and dashes are only its layout.
    c << QStringLiteral("REPLACE(REPLACE(COALESCE(NEW.KONTO_W, ''), ' ', ''), '-', '') <> "
                        "REPLACE(REPLACE(COALESCE(OLD.KONTO_W, ''), ' ', ''), '-', '')");
    c << QStringLiteral("COALESCE(NEW.KWOTA, 0) > COALESCE(OLD.KWOTA, 0)");
    for (const char* column : kNumberColumns)
        c << QStringLiteral("COALESCE(NEW.%1, 0) <> COALESCE(OLD.%1, 0)").arg(QLatin1String(column));
    for (const char* column : kDateColumns)
        c << QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(QLatin1String(column));
    return u'(' + c.join(QStringLiteral("\n        OR ")) + u')';
}

// Whether the table has every column the trigger names.
bool hasGuardedColumns(fb::Catalogue& catalogue, const QString& table) {
    QStringList columns;
    for (const char* c : kTextColumns)
        columns << QString::fromLatin1(c);
    for (const char* c : kNumberColumns)
        columns << QString::fromLatin1(c);
    for (const char* c : kDateColumns)
        columns << QString::fromLatin1(c);
    for (const char* c : kOtherColumns)
        columns << QString::fromLatin1(c);
    for (const QString& c : columns)
        if (!catalogue.column(table, c)) return false;
    return true;
}

// The PSQL test that the caller may approve transfers: an administrator, or
// the login's own row (or the profile it takes its rights from) granting the
// right, as the rights module of the program reads it.
QString approverTest() {
    return QStringLiteral("(") + AdministratorTestSql() +
           QStringLiteral(
               " OR EXISTS (SELECT 1 FROM MYUSERS U, PRAWA_USER P\n"
               "      WHERE COALESCE(U.TYP, 0) <> 1 AND UPPER(TRIM(U.LOGUZ)) = CURRENT_USER\n"
               "        AND P.IDUZ = COALESCE((SELECT FIRST 1 R.IDUZ FROM MYUSERS R\n"
               "                                WHERE R.TYP = 1 AND R.IDUZ > 0 AND R.PROFIL = U.PROFIL\n"
               "                                  AND TRIM(COALESCE(U.PROFIL, '')) <> ''), U.IDUZ)\n"
               "        AND P.NR_PROGRAMU = %1 AND COALESCE(P.NPRAWO, 0) = 1\n"
               "        AND UPPER(TRIM(P.IDPRAWA)) = '%2'))")
               .arg(core::TDM::ProgramNumber)
               .arg(TransferApprovalRight());
}

// The PSQL test that transfers need no approval at all (the GLOBAL setting
// "BEZ_ZATW_PRZEL" on): every written transfer is then approved at once.
QString approvalNotRequired() {
    return QStringLiteral("EXISTS (SELECT 1 FROM PARAMETRY WHERE UPPER(TRIM(LOKALIZACJA)) = 'GLOBAL'\n"
                          "        AND UPPER(TRIM(SEKCJA)) = 'FK' AND UPPER(TRIM(NAZWA)) = 'BEZ_ZATW_PRZEL'\n"
                          "        AND PINTEGER = 1)");
}

// The PSQL test that the row's ZATW is the approval: the capital T the
// approval writes, byte for byte, whatever the column's collation compares.
QString approved(const char* row) {
    return QStringLiteral("ASCII_VAL(COALESCE(%1.ZATW, '')) = 84").arg(QLatin1String(row));
}

// The GLOBAL settings that go into every bank file with the transfer: the
// ordering party's name of the account and the payer identifiers of the
// social-insurance and tax transfers.
QString bankSetting(const char* row) {
    return QStringLiteral("(UPPER(TRIM(%1.LOKALIZACJA)) = 'GLOBAL' AND UPPER(TRIM(%1.NAZWA)) IN ('IDP', "
                          "'IDPZUS', 'NAZWA_RACH'))")
        .arg(QLatin1String(row));
}

QString triggerName(const QString& table) {
    return QStringLiteral("TRG_") + table + QStringLiteral("_ZATW");
}

} // namespace

QString TransferApprovalRight() {
    return QStringLiteral("P_7310");
}

QString TransferApprovalGuardScript(const QStringList& tables) {
    QString s;
    s += stmt(QStringLiteral("CREATE OR ALTER EXCEPTION E_PRZELEW_ZATWIERDZA "
                             "'Przelew zatwierdza tylko operator z prawem zatwierdzania przelewów'"));
    s += stmt(QStringLiteral("GRANT USAGE ON EXCEPTION E_PRZELEW_ZATWIERDZA TO PUBLIC"));
    for (const QString& table : tables) {
        const QString name = triggerName(table);
        // A new issued transfer is born approved only from an approver, or
        // where no approval is required; the archive's rows go to no bank.
        const bool issued = table == u"PRZELEWY";
        const QString newRow = issued ? QStringLiteral("  IF (INSERTING) THEN\n"
                                                       "  BEGIN\n"
                                                       "    IF (") +
                                            approved("NEW") + QStringLiteral(" AND NOT ") +
                                            approvalNotRequired() + QStringLiteral(") THEN\n      IF (NOT ") +
                                            approverTest() +
                                            QStringLiteral(") THEN NEW.ZATW = ' ';\n"
                                                           "  END\n"
                                                           "  ELSE ")
                                      : QStringLiteral("  ");
        s += stmt(
            QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE\n"
                           "BEFORE %3 POSITION 90 AS\n"
                           "BEGIN\n")
                .arg(name, table, issued ? QStringLiteral("INSERT OR UPDATE") : QStringLiteral("UPDATE")) +
            // Any other letter T (a small one) approves nothing.
            QStringLiteral("  IF (UPPER(COALESCE(NEW.ZATW, '')) = 'T' AND NOT ") + approved("NEW") +
            QStringLiteral(") THEN NEW.ZATW = ' ';\n") + newRow + QStringLiteral("IF (") + approved("OLD") +
            QStringLiteral(" AND ") + approved("NEW") +
            QStringLiteral(") THEN\n"
                           "  BEGIN\n"
                           "    IF ") +
            contentChanged() + QStringLiteral(" THEN\n      IF (NOT ") + approverTest() +
            QStringLiteral(") THEN NEW.ZATW = ' ';\n"
                           "  END\n"
                           "  ELSE IF (") +
            approved("NEW") +
            QStringLiteral(") THEN\n"
                           "    IF (NOT ") +
            approverTest() +
            QStringLiteral(") THEN EXCEPTION E_PRZELEW_ZATWIERDZA;\n"
                           "END"));
        s += stmt(QStringLiteral("GRANT SELECT ON MYUSERS TO TRIGGER ") + name);
        s += stmt(QStringLiteral("GRANT SELECT ON PRAWA_USER TO TRIGGER ") + name);
        if (issued) s += stmt(QStringLiteral("GRANT SELECT ON PARAMETRY TO TRIGGER ") + name);
    }
    if (tables.contains(QStringLiteral("PRZELEWY"))) {
        // What the settings put into every bank file changes every approved
        // transfer not yet sent: a non-approver's change withdraws them all.
        const QString name = QStringLiteral("TRG_PARAMETRY_ZATW");
        s += stmt(
            QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR PARAMETRY ACTIVE\n"
                           "AFTER INSERT OR UPDATE OR DELETE POSITION 90 AS\n"
                           "DECLARE VARIABLE ZMIANA SMALLINT = 0;\n"
                           "BEGIN\n"
                           "  IF (INSERTING) THEN\n"
                           "    IF ")
                .arg(name) +
            bankSetting("NEW") +
            QStringLiteral(" THEN ZMIANA = 1;\n"
                           "  IF (DELETING) THEN\n"
                           "    IF ") +
            bankSetting("OLD") +
            QStringLiteral(" THEN ZMIANA = 1;\n"
                           "  IF (UPDATING) THEN\n"
                           "    IF ((") +
            bankSetting("OLD") + QStringLiteral(" OR ") + bankSetting("NEW") +
            QStringLiteral(
                ")\n"
                "        AND (TRIM(COALESCE(NEW.PSTRING, '')) <> TRIM(COALESCE(OLD.PSTRING, ''))\n"
                "             OR UPPER(TRIM(NEW.NAZWA)) <> UPPER(TRIM(OLD.NAZWA))\n"
                "             OR UPPER(TRIM(NEW.LOKALIZACJA)) <> UPPER(TRIM(OLD.LOKALIZACJA)))) THEN\n"
                "      ZMIANA = 1;\n"
                "  IF (ZMIANA = 1 AND NOT ") +
            approverTest() +
            QStringLiteral(") THEN\n"
                           "    UPDATE PRZELEWY SET ZATW = ' '\n"
                           "      WHERE ASCII_VAL(COALESCE(ZATW, '')) = 84 AND COALESCE(EXPORT, 0) = 0;\n"
                           "END"));
        for (const char* grant : {"SELECT ON MYUSERS", "SELECT ON PRAWA_USER", "SELECT, UPDATE ON PRZELEWY"})
            s += stmt(QStringLiteral("GRANT %1 TO TRIGGER ").arg(QLatin1String(grant)) + name);
    }
    return s;
}

void EnsureTransferApprovalGuard(core::TdmBazaFB& dm) {
    QStringList tables;
    {
        core::TdmBazaFB::CatalogueReader read(dm);
        for (const char* t : {"MYUSERS", "PRAWA_USER"})
            if (!read.table(QString::fromLatin1(t))) return;
        // An older table gets its missing columns from the structure check,
        // which runs this again afterwards.
        fb::Catalogue catalogue = read.catalogue();
        for (const char* t : {"PRZELEWY", "ARCHPRZEL"})
            if (read.table(QString::fromLatin1(t)) && hasGuardedColumns(catalogue, QString::fromLatin1(t)))
                tables << QString::fromLatin1(t);
    }
    if (tables.isEmpty()) return;
    dm.RunScript(WithoutHeldState(dm, TransferApprovalGuardScript(tables)));
}

} // namespace schema
