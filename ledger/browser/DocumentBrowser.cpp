/*
 * Shows one register of the active month as two linked lists, documents grouped by number and date
 * above and the lines of the selected document below, and deletes from either. Data flows from the
 * upper list down: LoadDocuments opens it and places the cursor, then LoadLines binds that row's
 * number and date. The deletions note the line or document to return to, do their work in a save
 * run by TdmZapis and then reload both lists, whether the save succeeded or not. The removal of a
 * single line is shared with the register browser through RemoveLineInSave.
 */
#include "ledger/browser/DocumentBrowser.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Rights.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/browser/ListOpening.h"
#include "ledger/browser/RegisterBrowser.h"
#include "platform/data/DataSet.h"

namespace ledger::browser {

namespace {

QString ledgerTable() {
    return core::checkedIdentifier(QStringLiteral("FK_") + core::GetActiveYear());
}

void formatLines(data::DataSet& ds) {
    core::FormatFields(ds);
    // Hidden, not left out of the statement: CurrentLineKey reads KLUCZ and MayCorrectLine reads
    // RODZ_REK from this dataset.
    for (const char* hidden : {"RODZ_REK", "KLUCZ", "NR_PACZKI"})
        if (data::Field* f = ds.findField(QString::fromLatin1(hidden))) f->visible = false;
    if (data::Field* f = ds.findField(QStringLiteral("NAZWA"))) f->displayWidth = 20;
}

bool posted(const fb::Value& flag) {
    return flag.toString().trimmed() == QStringLiteral("T");
}

} // namespace

DocumentBrowser::DocumentBrowser(core::TdmBazaFB& dm)
    : dm_(dm), documents_(dm.IBDatabaseZORV()), lines_(dm.IBDatabaseZORV()) {
    // Tied to the opened signal, so a reopening by any route gets its formats too; the lambdas
    // hold the dataset, not the browser.
    QObject::connect(&documents_.dataSet(), &data::DataSet::opened, &documents_.dataSet(),
                     [ds = &documents_.dataSet()] { core::FormatFields(*ds); });
    QObject::connect(&lines_.dataSet(), &data::DataSet::opened, &lines_.dataSet(),
                     [ds = &lines_.dataSet()] { formatLines(*ds); });
}

// A number used on two dates gives two rows, which is why a document is identified by number and
// date together. ROZNICA is debit less credit: lines of 100.00 debit and 60.00 credit show 40.00,
// a balanced document 0.00.
QStringList DocumentBrowser::DocumentsSql() const {
    return {QStringLiteral("SELECT NR_DOWODU,DATA,SUM(KWOTA_WN) As KWOTA_WN,SUM(KWOTA_MA) As KWOTA_MA,"
                           "SUM(KWOTA_WN-KWOTA_MA) As ROZNICA,MAX(TRESC) As TRESC"),
            QStringLiteral("FROM ") + ledgerTable(),
            QStringLiteral("WHERE ROKMC=:PROKMC AND REJ=:PREJ and typ_FK='1'"),
            QStringLiteral("GROUP BY 1,2"), QStringLiteral("ORDER BY 2")};
}

QStringList DocumentBrowser::LinesSql() const {
    QStringList sql{
        QStringLiteral("SELECT LP_REJ,KONTO,NAZWA,KWOTA_WN,KWOTA_MA,NUMFAK,DATA_FAKTURY,NR_DOK,NUMPOFAK,"
                       "LP_DZIENNIK,KSIEGOWANE,OPERATOR,KOD,KLUCZ,TRESC,TYP,NR_PACZKI,RODZ_REK,DATA_WPISU")};
    if (core::ShowsDocumentCostTypes()) sql << QStringLiteral(",RO_KO,RO_KO1,RO_KO2");
    sql << QStringLiteral(" FROM ") +
               core::checkedIdentifier(QStringLiteral("P_VFKRD_NRD") + core::GetActiveYear()) +
               QStringLiteral("(:PROKMC,:PREJ,:NR_DOWODU,:DATA)")
        << QStringLiteral("ORDER BY LP_REJ");
    return sql;
}

// Answers false only when the document list is refused; a refusal of the lines is shown by
// LoadLines and still gives true. An empty number skips the search for a document.
bool DocumentBrowser::LoadDocuments(const QString& number, const QDate& date, qint64 lineKey) {
    core::WaitCursor busy;
    lines_.close();
    documents_.close();
    // A title-click order of the upper list is kept.
    QStringList sql = documents_.dataSet().sql().isEmpty() ? DocumentsSql() : documents_.dataSet().sql();
    documents_.dataSet().setSql(sql);
    data::bind(documents_.dataSet(), {{QStringLiteral("PROKMC"), core::ActivePeriod()},
                                      {QStringLiteral("PREJ"), RegisterBrowser::RegisterNo()}});
    if (!OpenShowingRefusal(documents_)) return false;
    if (!number.isEmpty()) {
        if (date.isValid())
            documents_.dataSet().locate(QStringLiteral("NR_DOWODU;DATA"),
                                        {fb::Value(number), fb::Value(date)});
        else
            documents_.dataSet().locate(QStringLiteral("NR_DOWODU"), {fb::Value(number)});
    }
    LoadLines();
    if (lineKey > 0) lines_.dataSet().locate(QStringLiteral("KLUCZ"), {fb::Value(lineKey)});
    return true;
}

void DocumentBrowser::LoadLines() {
    lines_.close();
    // With no current document, as in an empty month, the lower list stays closed rather than
    // showing the lines of an earlier one.
    if (!documents_.dataSet().active() || documents_.dataSet().recNo() < 0) return;
    if (lines_.dataSet().sql().isEmpty()) lines_.dataSet().setSql(LinesSql());
    data::bind(lines_.dataSet(), {{QStringLiteral("PROKMC"), core::ActivePeriod()},
                                  {QStringLiteral("PREJ"), RegisterBrowser::RegisterNo()},
                                  {QStringLiteral("NR_DOWODU"), CurrentNumber()},
                                  {QStringLiteral("DATA"), CurrentDate()}});
    OpenShowingRefusal(lines_);
}

QString DocumentBrowser::CurrentNumber() const {
    if (!documents_.dataSet().active() || documents_.dataSet().recNo() < 0) return {};
    return documents_.dataSet().value(QStringLiteral("NR_DOWODU")).toString();
}

QDate DocumentBrowser::CurrentDate() const {
    if (!documents_.dataSet().active() || documents_.dataSet().recNo() < 0) return {};
    return documents_.dataSet().value(QStringLiteral("DATA")).toDate();
}

qint64 DocumentBrowser::CurrentLineKey() const {
    if (!lines_.dataSet().active() || lines_.dataSet().recNo() < 0) return 0;
    return lines_.dataSet().value(QStringLiteral("KLUCZ")).toInt();
}

bool DocumentBrowser::MayCorrectCurrentLine() {
    return MayCorrectLine(lines_.dataSet());
}

bool DocumentBrowser::DeleteCurrentLine(core::TdmZapis& zapis) {
    const qint64 key = CurrentLineKey();
    if (key <= 0) return false;
    if (core::PostedEntryWarning(lines_.dataSet().value(QStringLiteral("KSIEGOWANE")).toString().trimmed()))
        return false;
    if (!core::interaction().confirm(QStringLiteral("Skasować tę pozycję?"))) return false;
    // Number, date and neighbouring key are taken before the save because the reload closes both
    // lists.
    const QString number = CurrentNumber();
    const QDate date = CurrentDate();
    const int row = lines_.dataSet().recNo();
    qint64 after = 0;
    // Peeks at the next row; the cursor is put back below. With keys 11, 12, 13 and the cursor on
    // 12, after becomes 13; on 13 the move fails, after stays 0 and the reload looks for no line.
    if (lines_.dataSet().moveTo(row + 1)) after = lines_.dataSet().value(QStringLiteral("KLUCZ")).toInt();
    lines_.dataSet().moveTo(row);
    const QString period = core::ActivePeriod();
    bool removed = false;
    const bool saved = zapis.RunSave(
        [&](core::Save& save) { removed = RemoveActiveYearLineInSave(save, zapis, period, key); });
    LoadDocuments(number, date, saved && removed ? after : key);
    return saved && removed;
}

bool DocumentBrowser::DeleteCurrentDocument(core::TdmZapis& zapis) {
    const QString number = CurrentNumber();
    const QDate date = CurrentDate();
    if (!documents_.dataSet().active() || documents_.dataSet().recNo() < 0) return false;
    // A first check on the current line alone, to refuse before asking; the posted flags of all
    // the document's lines are read again inside the save.
    if (lines_.dataSet().active() && lines_.dataSet().recNo() >= 0 &&
        core::PostedEntryWarning(lines_.dataSet().value(QStringLiteral("KSIEGOWANE")).toString().trimmed()))
        return false;
    if (!core::interaction().confirm(QStringLiteral("Skasować ten PK: ") + number)) return false;
    // The document the list moves to afterwards.
    QString nextNumber;
    QDate nextDate;
    const int row = documents_.dataSet().recNo();
    // Past the last document nextNumber stays empty, and LoadDocuments then searches for nothing.
    if (documents_.dataSet().moveTo(row + 1)) {
        nextNumber = CurrentNumber();
        nextDate = CurrentDate();
    }
    documents_.dataSet().moveTo(row);
    const QString period = core::ActivePeriod();
    const int reg = RegisterBrowser::RegisterNo();
    bool removed = false;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        // Reset in here, so that a repeated run of the save cannot keep the answer of an earlier
        // one.
        removed = false;
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Before the first read and delete, so a closed month stops the save with nothing removed.
        save.refuseClosed(period);
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        const fb::Params p{{QStringLiteral("PROKMC"), period},
                           {QStringLiteral("PREJ"), reg},
                           {QStringLiteral("NR"), number},
                           {QStringLiteral("DATA"), date}};
        // The same register, month and TYP_FK as in DocumentsSql, narrowed to one number and date,
        // so that the deletion covers the lines the selected row sums up.
        const QString where =
            QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ AND TYP_FK='1' AND NR_DOWODU=:NR "
                           "AND DATA=:DATA");
        // Any posted line of the document keeps the whole document.
        for (const fb::Value& flag :
             fb::readColumn(db, tr, QStringLiteral("SELECT KSIEGOWANE FROM ") + table + where, p))
            if (posted(flag)) {
                // removed is still false here, so the caller gets false and the list goes back to
                // this document.
                zapis.AbandonSave();
                core::PostedEntryWarning(QStringLiteral("T"));
                return;
            }
        // The keys are gathered first and the lines removed one at a time, because each has its
        // own amounts to take off the monthly balance and perhaps a settlement row; one DELETE for
        // the document would leave both behind.
        QList<qint64> keys;
        for (const fb::Value& v : fb::readColumn(db, tr,
                                                 QStringLiteral("SELECT KLUCZ FROM ") + table + where +
                                                     QStringLiteral(" ORDER BY LP_REJ"),
                                                 p))
            keys << v.toInt();
        for (qint64 key : keys)
            if (!RemoveLineInSave(save, zapis, table, period, key)) return;
        removed = true;
    });
    const bool deleted = saved && removed;
    if (deleted)
        LoadDocuments(nextNumber, nextDate);
    else
        LoadDocuments(number, date);
    return deleted;
}

printouts::BookingOrderRequest DocumentByNumberBookingOrder(const QString& number, const QDate& date,
                                                            bool byAccount, bool internalNumbers,
                                                            bool invoiceNumbers) {
    // Supplies the title, columns and signature lines; the statement and its parameters are
    // replaced below to add the date.
    printouts::BookingOrderRequest r =
        DocumentBookingOrder(number, byAccount, internalNumbers, invoiceNumbers);
    r.sql = {QStringLiteral("SELECT * "), QStringLiteral("FROM ") + ledgerTable(),
             QStringLiteral("WHERE ROKMC=:ROKMC AND REJ=:NrRej and NR_DOWODU=:NR_DOWODU AND DATA=:DATA AND "
                            "TYP_FK=:TYP"),
             byAccount ? QStringLiteral(" ORDER BY KONTO") : QStringLiteral(" ORDER BY LP_REJ")};
    // Replaced together with the statement, as the placeholder names differ: the base request
    // binds mDowod and typ, this one NR_DOWODU, DATA and TYP.
    r.params = {{QStringLiteral("ROKMC"), core::ActivePeriod()},
                {QStringLiteral("NrRej"), RegisterBrowser::RegisterNo()},
                {QStringLiteral("NR_DOWODU"), number},
                {QStringLiteral("DATA"), date},
                {QStringLiteral("TYP"), QStringLiteral("1")}};
    // Without a number column the page is portrait, whatever the profile says.
    r.wideAccount = false;
    return r;
}

} // namespace ledger::browser
