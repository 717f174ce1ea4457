/*
 * Exports the payees of BENEF to a text file for a bank program, one line each. The typed code
 * picks a tab, comma or blank layout; PayeeFilePath turns the code and the entered name into a
 * local path, and WritePayeeFile reads the rows, has the matching line function format each and
 * saves the result. The line functions return encoded bytes without a line break, which the writer
 * adds. All lines are collected in memory first, so a failed read leaves an existing file as it
 * was. PayeeChoiceSet supplies the list of payees to choose from.
 */
#include "transfers/export/PayeeFiles.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/helpers/PathMapping.h"
#include "core/params/IniFile.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "export/Files.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "transfers/export/BankRecords.h"
#include "transfers/export/RecordText.h"

#include <QFileInfo>

namespace transfers::bankexport {

using namespace text;

namespace {

const QString kAddressBook = QStringLiteral("kartotek.adr");

QString bare(const QString& account) {
    return withoutBlanks(account).remove(u'-');
}

// The account without blanks, its dashes kept: a dash as ninth character
// marks the eight-digit sort code written before it.
QString withDashes(const QString& account) {
    return withoutBlanks(account.trimmed());
}

bool dashedCode(const QString& account) {
    const QString s = withDashes(account);
    // Index 8 is the ninth character: "12345678-90" passes, while a dash anywhere else doesn't
    // count. The size test keeps the access within a short account.
    return s.size() > 8 && s.at(8) == u'-';
}

PayeeRow payeeOf(const fb::Query& q) {
    auto t = [&](const char* name) { return q.field(QString::fromLatin1(name)).toString(); };
    // The braces fill PayeeRow by position, so this order must follow the order of its members.
    return {t("KOD"),      t("NAZWA"), t("NAZWA_CD"),   t("ADRES"),
            t("ADRES_CD"), t("KONTO"), t("NAZWABANKU"), t("NIP")};
}

} // namespace

PayeeLayout PayeeLayoutOf(const QString& typed, bool tabSeparated) {
    const QString code = typed.trimmed();
    // The test is for a substring, so besides the single digits "12", "24" and "124" pass and end
    // up in the blank layout, while "14" is no substring and gives None. The empty code is tested
    // apart because every string contains it.
    if (code.isEmpty() || !QStringLiteral("124").contains(code)) return PayeeLayout::None;
    if (code == u"4" && tabSeparated) return PayeeLayout::Tab;
    if (code == u"1" || code == u"4") return PayeeLayout::Comma;
    return PayeeLayout::Blank;
}

QString PayeeFullAccount(const QString& account) {
    QString s = bare(account);
    if (!s.startsWith(QStringLiteral("PL"))) s.prepend(QStringLiteral("PL"));
    return s;
}

QString PayeeBankCode(const QString& account) {
    // An account kept with "PL" gives the sort code of its NRB as well.
    return dashedCode(account) ? withDashes(account).left(8) : SortCode(DomesticAccountText(account));
}

QString PayeeShortAccount(const QString& account) {
    // The bank reads the NRB: an account kept with "PL" gives the same one.
    return dashedCode(account) ? withDashes(account).mid(9) : DomesticAccountText(account);
}

QByteArray PayeeTabLine(const PayeeRow& p, const QString& q, bool keep) {
    // The quote is a setting: whatever it holds is cleaned out of the fields as well.
    const QString replaced = fieldchars::kBank.toString() + q;
    auto clean = [&](const QString& t) { return CleanFieldText(t, replaced, keep); };
    const QString full = clean(PayeeFullAccount(p.account));
    const QString description = trimRight(clean(
        padCut(p.name + u' ' + p.name2.trimmed() + u' ' + p.address + u' ' + p.address2.trimmed(), 140)));
    // The full account is given once whole and then in parts: country at 0, check digits at 2,
    // sort code at 4, the rest from 12. The offsets hold because PayeeFullAccount removes blanks
    // and dashes and makes sure of the "PL".
    const QStringList fields{QStringLiteral("1"),    q + clean(p.code) + q,  q + clean(p.name.left(20)) + q,
                             q + description + q,    q + full + q,           q + full.mid(0, 2) + q,
                             q + full.mid(2, 2) + q, q + full.mid(4, 8) + q, q + full.mid(12) + q,
                             q + clean(p.nip) + q,   QStringLiteral("1")};
    return core::encodeWin1250(fields.join(u'\t'));
}

QByteArray PayeeCommaLine(const PayeeRow& p, const QString& typed, bool keep) {
    // Code "1" gets the account in its short form, next to the sort code in the field before it;
    // code "4" gets it as stored. The second address line comes ahead of the first.
    const QStringList fields{
        CleanBankText(p.code, keep),
        CleanBankText(padCut(p.name, 30), keep),
        CleanBankText(padCut(p.name2, 30), keep),
        CleanBankText(padCut(p.address2, 30), keep),
        CleanBankText(p.address.trimmed(), keep),
        CleanBankText(PayeeBankCode(p.account), keep),
        CleanBankText(typed.trimmed() == u"1" ? PayeeShortAccount(p.account) : p.account, keep),
        CleanBankText(p.bankName, keep)};
    QStringList quotedFields;
    for (const QString& f : fields)
        quotedFields << quoted(f);
    return core::encodeWin1250(quotedFields.join(u','));
}

QByteArray PayeeBlankLine(const PayeeRow& p, bool keep) {
    auto clean = [keep](const QString& t) { return CleanBankText(t, keep); };
    const QString lines = clean(padCut(p.name, 35)) + QStringLiteral("???") +
                          clean(padCut(p.address.trimmed(), 35)) + QStringLiteral("???") +
                          clean(padCut(p.address2.trimmed(), 35));
    // The fields of a single blank hold places in the layout. Since a blank also parts the fields,
    // it is the quotes that keep names with several words whole.
    const QStringList fields{
        clean(padCut(p.name, 35)),    clean(padCut(p.address.trimmed() + u' ' + p.address2.trimmed(), 34)),
        clean(padCut(p.address, 34)), QStringLiteral(" "),
        clean(padCut(p.nip, 34)),     QStringLiteral(" "),
        QStringLiteral(" "),          lines,
        QStringLiteral("N")};
    QStringList quotedFields;
    for (const QString& f : fields)
        quotedFields << quoted(f);
    return core::encodeWin1250(quotedFields.join(u' '));
}

QString PayeeFileSetting(const QString& name) {
    // The default applies to a setting not stored yet; a name not listed here falls back to an
    // empty string.
    QString def;
    if (name == u"PlikDoBanku4") def = QStringLiteral("kartotek.txt");
    if (name == u"PlikDoBanku") def = QStringLiteral("kontrah.txt");
    if (name == u"ApostrofKontrahenci") def = QStringLiteral("\"");
    return core::ParamStore().ReadString(name, def, core::ScopeGlobal);
}

void StorePayeeFileSetting(const QString& name, const QString& value) {
    core::ParamStore().WriteValue(name, value, core::KindString, core::ScopeGlobal);
}

std::optional<QString> PayeeFilePath(const QString& typed, const QString& fileName, QString* error) {
    QString stored = fileName.trimmed();
    const QString code = typed.trimmed();
    // Code "2" takes the address book in the configured folder, or the bare name when no folder is
    // set. The combined codes use the bare name, and only the remaining codes use the name the
    // user entered.
    if (code == u"2") {
        const QString folder = PayeeFileSetting(QStringLiteral("SciezkaVTEL")).trimmed();
        stored = folder.isEmpty() ? kAddressBook : folder + u'\\' + kAddressBook;
    } else if (code == u"12" || code == u"24" || code == u"124") {
        stored = kAddressBook;
    }
    // An empty name is refused without asking for a mapping, and it gets the same message as a
    // path that can't be mapped.
    std::optional<QString> local = stored.isEmpty() ? std::nullopt : core::MapStoredPath(stored);
    if (!local && error) *error = QStringLiteral("Niedozwolona ścieżka pliku: ") + stored;
    return local;
}

PayeeFileResult WritePayeeFile(fb::Database& db, const QString& typed, const QString& path,
                               const data::FieldFilter* chosen) {
    PayeeFileResult result;
    result.path = path;
    const PayeeLayout layout = PayeeLayoutOf(typed, core::ExportsTabSeparatedPayeeFile());
    // An unknown code leaves before the database is read or a file is touched.
    if (layout == PayeeLayout::None) return result;
    const bool keep = core::KeepsPolishLettersInBankFiles();
    const QString quote = PayeeFileSetting(QStringLiteral("ApostrofKontrahenci"));

    QByteArray content;
    // The tab layout starts with an empty line, which is there even when no payee follows.
    if (layout == PayeeLayout::Tab) content += "\r\n";
    const fb::Outcome read = fb::tryInOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            QString sql = QStringLiteral("Select * From BENEF");
            // The condition and the bind below belong together: the values are bound once the SQL
            // holding their parameters is set. A null or empty filter exports all payees.
            if (chosen && !chosen->isEmpty()) sql += QStringLiteral(" WHERE ") + chosen->condition;
            q.setSql(sql + QStringLiteral(" Order by Kod"));
            if (chosen) chosen->bind(q);
            for (q.open(); !q.eof(); q.next()) {
                const PayeeRow p = payeeOf(q);
                content += layout == PayeeLayout::Tab     ? PayeeTabLine(p, quote, keep)
                           : layout == PayeeLayout::Comma ? PayeeCommaLine(p, typed, keep)
                                                          : PayeeBlankLine(p, keep);
                content += "\r\n";
                ++result.payees;
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    if (!read) {
        result.error = read.error;
        return result;
    }
    // The folder is made only after the rows were read, so a failed query doesn't leave an empty
    // one behind.
    if (!dataexport::MakeFolder(QFileInfo(path).absolutePath(), &result.error)) return result;
    QString error;
    // The content replaces the file in one step, so a failed write doesn't leave half a list for
    // the bank program. Only after it is the result marked as good.
    if (!core::writeFileAtomically(path, content, &error)) {
        result.error = QStringLiteral("Błąd zapisu pliku ") + path + QStringLiteral(": ") + error;
        return result;
    }
    result.ok = true;
    return result;
}

PayeeChoiceSet::PayeeChoiceSet(fb::Database& db) : list_(db) {}

bool PayeeChoiceSet::Open() {
    // Names its columns instead of taking them all and sorts by Kod, the same order the export
    // writes them in. A failure is shown here, so the caller needs only the false.
    if (list_.open(QStringLiteral(
            "Select Kod,Nazwa,Nazwa_cd,Adres,Adres_cd,Konto,Nazwabanku,NIP From BENEF Order by Kod ")))
        return true;
    core::interaction().message(list_.failure().text, {}, core::MsgIcon::Error);
    return false;
}

} // namespace transfers::bankexport
