/*
 * Keeps texts in MTEKSTY and contracts in UMOWY_RR, and fills a contract document from the
 * contractor's KARTOD row. Every database routine starts the caller's transaction if it is idle
 * and never commits it. The save routines call the matching reader first and choose between UPDATE
 * and INSERT by whether it found a row. For a new contract, the result of ReadContractorData goes
 * to FillContractTokens, which edits the document in place and stores nothing; SaveContract takes
 * the text separately.
 */
#include "printing/text/TextTemplates.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QTextCursor>
#include <QTextDocument>

namespace printing {

namespace {

// NULL and every date up to 31.12.1900 come back as an invalid QDate, which ContractDateText turns
// into blanks; 01.01.1901 is the first date kept.
QDate dateOf(const fb::Value& v) {
    const QDate d = v.isNull() ? QDate() : v.toDate();
    // The zero date of the database stands for none.
    return d.isValid() && d.year() > 1900 ? d : QDate();
}

// The search starts at the top of the document on every call, so repeated calls with one token
// work through its occurrences in order. A token that is absent changes nothing, and an empty
// value simply removes the token.
void replaceFirst(QTextDocument& doc, const QString& token, const QString& value) {
    QTextCursor found = doc.find(token, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull()) return;
    // Read while the token is still selected, because insertText replaces the selection and the
    // token's own format goes with it.
    const QTextCharFormat format = found.charFormat();
    found.insertText(value, format);
}

} // namespace

// The prefix is 7 characters long and matched with case: "XXPODP_ABCDE" gives "ABCD", and
// "XXPODP_AB" gives just "AB". An empty result makes ReadTemplate search by number alone.
QString TemplateTypeCode(const QString& pickListQuery) {
    if (!pickListQuery.startsWith(QStringLiteral("XXPODP_"))) return {};
    return pickListQuery.mid(7, 4);
}

// Uses the first row fetched and leaves text untouched when it returns false.
bool ReadTemplate(fb::Database& db, fb::Transaction& tr, int nr, const QString& typ, QString& text) {
    if (!tr.active()) tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT NR, TEKST FROM MTEKSTY WHERE NR = :NR") +
             (typ.isEmpty() ? QString() : QStringLiteral(" AND TYP = :TYP")));
    q.setParam(QStringLiteral("NR"), nr);
    // TYP is bound under the same condition that put :TYP into the SQL; the two tests must stay in
    // step.
    if (!typ.isEmpty()) q.setParam(QStringLiteral("TYP"), fb::Value(typ));
    q.open();
    if (q.eof()) return false;
    text = q.field(QStringLiteral("TEKST")).toString();
    return true;
}

// With an empty typ both the lookup and the UPDATE go by NR alone, so one save rewrites TEKST in
// all rows of that number, whatever their type.
void SaveTemplate(fb::Database& db, fb::Transaction& tr, int nr, const QString& typ, const QString& text) {
    if (!tr.active()) tr.start();
    QString existing;
    // Only the return value matters here; the text read into existing is discarded.
    const bool found = ReadTemplate(db, tr, nr, typ, existing);
    fb::Query q(db, tr);
    if (found) {
        q.setSql(QStringLiteral("UPDATE MTEKSTY SET TEKST = :TEKST WHERE NR = :NR") +
                 (typ.isEmpty() ? QString() : QStringLiteral(" AND TYP = :TYP")));
        if (!typ.isEmpty()) q.setParam(QStringLiteral("TYP"), fb::Value(typ));
    } else {
        q.setSql(QStringLiteral("INSERT INTO MTEKSTY(NR, TYP, TEKST) VALUES(:NR, :TYP, :TEKST)"));
        q.setParam(QStringLiteral("TYP"), fb::Value(typ));
    }
    // NR and TEKST occur in both statements, so they are bound once after the branch, while TYP is
    // bound inside it.
    q.setParam(QStringLiteral("NR"), nr);
    q.setParam(QStringLiteral("TEKST"), fb::Value(text));
    q.execute();
}

// Differs from SaveTemplate with an empty typ only in the INSERT, which leaves the TYP column out
// instead of writing the empty value to it.
void SavePlainTemplate(fb::Database& db, fb::Transaction& tr, int nr, const QString& text) {
    if (!tr.active()) tr.start();
    QString existing;
    const bool found = ReadTemplate(db, tr, nr, QString(), existing);
    fb::Query q(db, tr);
    q.setSql(found ? QStringLiteral("UPDATE MTEKSTY SET TEKST = :TEKST WHERE NR = :NR")
                   : QStringLiteral("INSERT INTO MTEKSTY(NR, TEKST) VALUES(:NR, :TEKST)"));
    q.setParam(QStringLiteral("NR"), nr);
    q.setParam(QStringLiteral("TEKST"), fb::Value(text));
    q.execute();
}

bool ReadContract(fb::Database& db, fb::Transaction& tr, int kod, QString& text) {
    if (!tr.active()) tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT KOD, TEKST FROM UMOWY_RR WHERE KOD = :KOD"));
    q.setParam(QStringLiteral("KOD"), kod);
    q.open();
    if (q.eof()) return false;
    text = q.field(QStringLiteral("TEKST")).toString();
    return true;
}

// The contract date is written only on the first save, together with an empty NR_UMOWY; later
// saves change TEKST and leave both as they are.
void SaveContract(fb::Database& db, fb::Transaction& tr, int kod, const QString& text, const QDate& today) {
    if (!tr.active()) tr.start();
    QString existing;
    const bool found = ReadContract(db, tr, kod, existing);
    fb::Query q(db, tr);
    if (found) {
        q.setSql(QStringLiteral("UPDATE UMOWY_RR SET TEKST = :TEKST WHERE KOD = :KOD"));
    } else {
        q.setSql(QStringLiteral(
            "INSERT INTO UMOWY_RR(KOD, DATA_UMOWY, NR_UMOWY, TEKST) VALUES(:KOD, :DATA_UMOWY, '', :TEKST)"));
        q.setParam(QStringLiteral("DATA_UMOWY"), fb::Value(today));
    }
    q.setParam(QStringLiteral("KOD"), kod);
    q.setParam(QStringLiteral("TEKST"), fb::Value(text));
    q.execute();
}

// An unknown kod gives a ContractorData with empty strings and invalid dates, not an error, so the
// caller cannot tell it from a blank card.
ContractorData ReadContractorData(fb::Database& db, fb::Transaction& tr, int kod) {
    if (!tr.active()) tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT KOD, NAZWA, NAZWA2, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU, TERM_ZAPL, NIP, "
                            "REGON, PESEL, NR_DOWODU, "
                            "WYDANY, DATA_WYDANIA, K_POCZTY, POCZTA, NR_GOSP, TELEFON, NR_UMOWY, DATA_UMOWY "
                            "FROM KARTOD WHERE KOD = :KOD"));
    q.setParam(QStringLiteral("KOD"), kod);
    q.open();
    ContractorData c;
    if (q.eof()) return c;
    // Trimming matters beyond looks: FillContractTokens picks its address fallbacks with isEmpty,
    // and a field holding only blanks must count as empty there.
    auto s = [&q](const char* name) { return q.field(QString::fromLatin1(name)).toString().trimmed(); };
    c.Nazwa = s("NAZWA");
    c.Nazwa2 = s("NAZWA2");
    c.Miejsce = s("MIEJSCE");
    c.Ulica = s("ULICA");
    c.NrDomu = s("NR_DOMU");
    c.NrLokalu = s("NR_LOKALU");
    c.TermZapl = s("TERM_ZAPL");
    c.Nip = s("NIP");
    c.Regon = s("REGON");
    c.Pesel = s("PESEL");
    c.NrDowodu = s("NR_DOWODU");
    c.Wydany = s("WYDANY");
    c.KPoczty = s("K_POCZTY");
    c.Poczta = s("POCZTA");
    c.NrGosp = s("NR_GOSP");
    c.Telefon = s("TELEFON");
    c.NrUmowy = s("NR_UMOWY");
    c.DataWydania = dateOf(q.field(QStringLiteral("DATA_WYDANIA")));
    c.DataUmowy = dateOf(q.field(QStringLiteral("DATA_UMOWY")));
    return c;
}

QString ContractDateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString(10, u' ');
}

// The number of calls per token sets how many occurrences are filled: %01 up to three, %03 two,
// %21 and %24 three each, the others one. Further occurrences stay in the text as they are.
void FillContractTokens(QTextDocument& doc, const ContractorData& c, const QDate& contractDate,
                        const QString& sharedText4) {
    const QString date = ContractDateText(contractDate);
    const QString name = c.Nazwa + u' ' + c.Nazwa2;
    replaceFirst(doc, QStringLiteral("%01"), date);
    replaceFirst(doc, QStringLiteral("%03"), name);
    // The post office town wins over the place, and the place stands in for a missing street. With
    // KPoczty "00-001", Poczta "X", no Ulica, Miejsce "Y", NrDomu "5" and NrLokalu "2", street is
    // "Y 5 m 2", %04 becomes "00-001 X ,  Y 5 m 2" and %44 becomes "Y 5 m 2 ,00-001 X".
    const QString town = c.Poczta.isEmpty() ? c.Miejsce : c.Poczta;
    QString street = (c.Ulica.isEmpty() ? c.Miejsce : c.Ulica) + u' ' + c.NrDomu;
    if (!c.NrLokalu.isEmpty()) street += QStringLiteral(" m ") + c.NrLokalu;
    replaceFirst(doc, QStringLiteral("%01"), date);
    replaceFirst(doc, QStringLiteral("%03"), name);
    replaceFirst(doc, QStringLiteral("%04"), c.KPoczty + u' ' + town + QStringLiteral(" , ") + u' ' + street);
    replaceFirst(doc, QStringLiteral("%44"), street + QStringLiteral(" ,") + c.KPoczty + u' ' + town);
    replaceFirst(doc, QStringLiteral("%05"), c.TermZapl);
    replaceFirst(doc, QStringLiteral("%07"), c.Nip);
    replaceFirst(doc, QStringLiteral("%08"), c.Regon);
    replaceFirst(doc, QStringLiteral("%09"), c.NrGosp);
    replaceFirst(doc, QStringLiteral("%10"), c.Pesel);
    replaceFirst(doc, QStringLiteral("%11"), c.NrDowodu);
    replaceFirst(doc, QStringLiteral("%12"), c.Wydany);
    replaceFirst(doc, QStringLiteral("%13"), ContractDateText(c.DataWydania));
    replaceFirst(doc, QStringLiteral("%14"), sharedText4);
    replaceFirst(doc, QStringLiteral("%15"), c.Telefon);
    for (int i = 0; i < 3; ++i) {
        replaceFirst(doc, QStringLiteral("%21"), ContractDateText(c.DataUmowy));
        replaceFirst(doc, QStringLiteral("%24"), c.NrUmowy);
    }
    // Reaches the third %01, since the two earlier calls have already replaced the first two.
    replaceFirst(doc, QStringLiteral("%01"), date);
    replaceFirst(doc, QStringLiteral("%02"), date);
}

} // namespace printing
