/*
 * Looks up contractors by tax number through the NIP service and carries the answers into a
 * contractor's row. FetchContractorData splits an answer into lines; if it lists firms,
 * LinesOfFirm cuts out the chosen one's part, and TakeOverAnswer writes the lines into the fields.
 * That step and GenerateCollectionAccount put a browsing data set into edit mode but leave posting
 * to the caller. White-list accounts take a separate path, straight from the service to the
 * database. Fetched answers are also saved as files in the temporary folder.
 */
#include "masterdata/ContractorLookups.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/helpers/TaxNumbers.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "taxid/NipService.h"

#include <QDir>

namespace masterdata {

namespace {

// A text into a column of the row, cut to the column's width.
void setText(data::DataSet& ds, const char* column, const QString& text) {
    // A column missing from the data set is skipped silently, so the same code serves queries with
    // fewer columns. A field without a positive size takes the text uncut.
    data::Field* f = ds.findField(QString::fromLatin1(column));
    if (!f) return;
    ds.setValue(f->name, f->size > 0 ? text.left(f->size) : text);
}

// A service error comes back as its text, in the same form as an answer, so callers that must tell
// the two apart call the service directly.
QString ask(const QString& nip, const QString& function) {
    try {
        return taxid::CallNipService(nip, function);
    } catch (const taxid::ServiceError& e) {
        return e.text();
    }
}

// "ADRES:" or "SIEDZIBA:": the street before the first comma, then a postal
// code ("00-950") and the town, or the town alone.
void takeOverAddress(data::DataSet& ds, const QString& line, const QString& key) {
    // The key must occur in the line, which TakeOverAnswer checks first. "ADRES:POLNA 5, 00-950
    // WARSZAWA" gives ULICA "POLNA 5", K_POCZTY "00-950" and MIEJSCE "WARSZAWA".
    const QString value = line.mid(line.indexOf(key) + key.size());
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0) {
        setText(ds, "MIEJSCE", value.left(30));
        return;
    }
    QString town = value.mid(comma + 1, 40).trimmed();
    // The size is tested first because at(2) needs a third character. Only the hyphen marks a
    // postal code; without it the whole text is the town.
    if (town.size() >= 3 && town.at(2) == u'-') {
        setText(ds, "K_POCZTY", town.left(6));
        town = town.mid(6).trimmed();
    }
    setText(ds, "MIEJSCE", town.left(30));
    setText(ds, "ULICA", value.left(comma));
}

} // namespace

// These texts are also the keys compared in LookupFunction and FetchContractorData, so a changed
// spelling must be changed there too.
const QStringList& LookupSources() {
    static const QStringList sources = {QStringLiteral("BIAŁA LISTA"), QStringLiteral("CEIDG"),
                                        QStringLiteral("GUS"), QStringLiteral("VIES")};
    return sources;
}

QString LookupFunction(const QString& source) {
    if (source == u"CEIDG") return QStringLiteral("zCEIDG");
    if (source == u"GUS") return QStringLiteral("zRegon");
    // The white list, VIES and any unknown source share this function.
    return QStringLiteral("iNIP");
}

QString VatStatus(const QString& nip) {
    return ask(nip, QStringLiteral("S"));
}

LookupAnswer FetchContractorData(const QString& nip, const QString& source) {
    LookupAnswer a;
    if (nip.isEmpty()) {
        core::interaction().message(QStringLiteral("Proszę wpisać NIP kontrahenta"));
        a.ok = false;
        return a;
    }
    QString answer;
    // GUS is called without ask(), because a long error text could otherwise pass the length test
    // below as a real answer.
    if (source == u"GUS") {
        bool failed = false;
        try {
            answer = taxid::CallNipService(nip, LookupFunction(source));
        } catch (const taxid::ServiceError&) {
            failed = true;
        }
        // An exception and an answer under 50 characters are treated alike: the user is told and
        // the white list is asked instead.
        if (failed || answer.size() < 50) {
            core::interaction().message(QStringLiteral("Błąd, pobieram z Białej Listy"));
            answer = ask(nip, QStringLiteral("iNIP"));
        } else if (answer.contains(QStringLiteral("F2:"))) {
            // An "F2:" mark means there is a second firm to choose from. The names go to firms
            // without their first three characters, so "F1:ABC" becomes "ABC", while lines keeps
            // both firms' data for LinesOfFirm.
            a.lines = taxid::AnswerLines(answer);
            for (const QString& line : a.lines)
                if (line.contains(QStringLiteral("F1:")) || line.contains(QStringLiteral("F2:")))
                    a.firms << line.mid(3, 200);
            WriteAnswerFile(QStringLiteral("zGus.txt"), a.lines);
            return a;
        }
    } else {
        answer = ask(nip, LookupFunction(source));
    }
    a.lines = taxid::AnswerLines(answer);
    WriteAnswerFile(QStringLiteral("zGus.txt"), a.lines);
    return a;
}

QStringList LinesOfFirm(const QStringList& lines, int firm) {
    const qsizetype separator = lines.indexOf(QStringLiteral("requestId:GUS"));
    if (separator < 0 || firm < 0 || firm > 1) return lines;
    return firm == 0 ? lines.mid(0, separator) : lines.mid(separator + 1);
}

QString TakeOverAnswer(data::DataSet& ds, const QStringList& lines) {
    // A row already being inserted or edited keeps its state.
    if (ds.state() == data::DataSet::State::Browse) ds.edit();
    QString status;
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("NAZWA:"))) {
            // A name of 120 characters puts the first 50 in NAZWA and the next 50 in NAZWA2, and
            // the last 20 are lost. A name of 50 or fewer overwrites NAZWA2 with an empty text.
            const QString name = line.mid(line.indexOf(QStringLiteral("NAZWA:")) + 6);
            setText(ds, "NAZWA_SKR", name.left(15));
            setText(ds, "NAZWA", name.left(50));
            setText(ds, "NAZWA2", name.mid(50, 50));
        } else if (line.contains(QStringLiteral("REGON:"))) {
            setText(ds, "REGON", line.mid(6, 15));
        } else if (line.contains(QStringLiteral("SIEDZIBA:"))) {
            takeOverAddress(ds, line, QStringLiteral("SIEDZIBA:"));
        } else if (line.contains(QStringLiteral("ADRES:"))) {
            takeOverAddress(ds, line, QStringLiteral("ADRES:"));
        } else if (line.contains(QStringLiteral("STATUSVAT:"))) {
            // The whole line is returned, label included; if there are several, the last one wins.
            status = line;
        } else if (line.contains(QStringLiteral("DATAREJ"))) {
            setText(ds, "UWAGI", line);
        } else if (line.contains(QStringLiteral("DATAEND")) && line != u"DATAEND:null") {
            setText(ds, "NAZWA3", line);
        }
    }
    return status;
}

QStringList FetchWhiteListAccounts(int code, const QString& nip) {
    const QStringList lines = taxid::AnswerLines(ask(nip, QStringLiteral("iNIP")));
    WriteAnswerFile(QStringLiteral("nip.txt"), lines);
    // A failed store is shown to the user, but the lines are still returned.
    try {
        taxid::StoreContractorBankAccounts(lines, code);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    }
    return lines;
}

QString CollectionAccountPrefix() {
    QVariant v = QString();
    core::ParamStore().ReadGlobalValue(QStringLiteral("PrefiksKontaWirtualnego"),
                                       QStringLiteral("KONTRAHENCI"), QString(), core::KindString, v);
    return v.toString();
}

// Spaces leave the prefix and the code is padded to 12 digits: "1234 5678" and 42 give
// "12345678000000000042". The check digits are computed with "00" in their place and then put in
// front.
QString CollectionAccount(const QString& prefix, int code) {
    QString digits = prefix;
    digits.remove(u' ');
    digits += QString::number(code).rightJustified(12, u'0');
    return core::BankAccountCheckDigits(QStringLiteral("00") + digits) + digits;
}

// Returns false without touching the row when there is no VKONTO column or it already holds an
// account, so an existing number is not replaced.
bool GenerateCollectionAccount(data::DataSet& ds, const QString& prefix) {
    if (!ds.findField(QStringLiteral("VKONTO"))) return false;
    if (!ds.value(QStringLiteral("VKONTO")).toString().trimmed().isEmpty()) return false;
    if (ds.state() == data::DataSet::State::Browse) ds.edit();
    ds.setValue(QStringLiteral("VKONTO"),
                CollectionAccount(prefix, int(ds.value(QStringLiteral("KOD")).toInt())));
    return true;
}

bool WriteAnswerFile(const QString& fileName, const QStringList& lines) {
    const QString folder = core::ParamStore().TempDir();
    const QString path = QDir(folder).filePath(fileName);
    QString error;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += core::encodeWin1250(line) + "\r\n";
    // The folder is created before the write. If that fails, error stays empty and the message
    // shows the path alone. The lookups here ignore the result, so an unwritable file does not
    // stop them.
    if (QDir().mkpath(folder) && core::writeFileAtomically(path, bytes, &error)) return true;
    core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + path +
                                (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    return false;
}

} // namespace masterdata
