/*
 * Builds and opens the filtered list of ZAPLATY rows, and corrects, adds and deletes single rows.
 * BuildSelection() turns the operator's choices into SQL with named parameters, which
 * PaymentsList::Open() runs, first testing any condition typed by hand. The list supplies KLUCZ,
 * the key by which ReadInvoiceRow() fetches a full row for editing or deletion. Each change checks
 * the user right, writes an operation log entry and then runs inside a save of the shared writer.
 * The log texts are built from the row's state before a correction or deletion.
 */
#include "payments/browser/PaymentsBrowser.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <QDateTime>

namespace payments::browser {

namespace {

const QString kProgram = QStringLiteral("FK");
const QString kOperation = QStringLiteral("WINDYKACJE");
const QString kListOperation = QStringLiteral("PRZEGL.ZAPLAT");

// Log texts are limited to 100 characters and lose their end, so the texts below put the most
// important details first.
QString cut100(const QString& s) {
    return s.left(100);
}

// An amount as a plain decimal number ("1234.5", "0").
QString plain(const core::Decimal& d) {
    // Zeros are dropped only after a decimal point: "1234.50" becomes "1234.5" and "0.0000"
    // becomes "0", while "100" has no point and stays whole.
    QString s = d.toString();
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

// Amounts are brought to four decimals before they are bound to a statement, exchange rates to six
// by the next function.
core::Decimal four(const core::Decimal& d) {
    return d.rescaled(4);
}

core::Decimal six(const core::Decimal& d) {
    return d.rescaled(6);
}

// An unset date reaches the database as null. In a comparison such a null matches no row.
fb::Value dateOrNull(const QDate& d) {
    return d.isValid() ? fb::Value(d) : fb::Value();
}

// True means refused, with the message already shown, so the caller just returns. Correcting,
// adding and deleting all depend on the same right, P_105.
bool refusedWithoutRight(const QString& text) {
    if (core::UserRightGranted(QStringLiteral("P_105"))) return false;
    core::interaction().message(text);
    return true;
}

} // namespace

// Reads the installation's settings at the moment of the call. BuildSelection() takes the result
// as an argument and does not ask for the settings itself.
BrowserColumns BrowserColumns::current() {
    return BrowserColumns{core::UsesForeignCurrencies(), core::UsesSalesAgents(),
                          core::UsesPromotionFundDeductions()};
}

// All three conditions must hold. Note the direction of P_215: having this right switches the
// restriction on, it does not lift it.
bool RestrictsContractorRange() {
    // The exemption follows the administrator flag, never the login's name.
    return core::HasRestrictedContractorRange() && !core::g().IsAdministrator &&
           core::UserRightGranted(QStringLiteral("P_215"));
}

// Adapts a hand-typed condition to the joined query. The prefixes are needed because the joined
// tables share column names: TERM_ZAPL, for one, exists in ZAPLATY, KARTOD and REJZAK, and a bare
// name would be ambiguous. For example "wartosc>100 and mkod=5" becomes "Z.WARTOSC>100 AND
// Z.KOD=5".
QString RewriteOtherCondition(const QString& typed) {
    QString t;
    t.reserve(typed.size());
    // Only the letters a to z are raised, so Polish letters keep their case. Text inside quotes is
    // raised as well.
    for (QChar ch : typed)
        t += (ch >= u'a' && ch <= u'z') ? QChar(ch.unicode() - 32) : ch;
    t.replace(QStringLiteral("MKOD"), QStringLiteral("Z.KOD"));
    static const std::pair<const char*, const char*> aliases[] = {
        {"NAZWA", "K."},     {"MIEJSCE", "K."},      {"ULICA", "K."},
        {"AKWIZYTOR", "Z."}, {"TERM_ZAPL", "Z."},    {"WARTOSC", "Z."},
        {"ZAPLATA", "Z."},   {"DATA_FAKTURY", "Z."}, {"DATA_WPLYWU", "Z."},
    };
    // The search is for plain text, so a longer name that begins with a listed one is prefixed
    // too: NAZWA_SKR becomes K.NAZWA_SKR.
    for (const auto& [name, alias] : aliases) {
        const int at = int(t.indexOf(QLatin1String(name)));
        if (at >= 0) t.insert(at, QLatin1String(alias));
    }
    return t;
}

// Each chosen filter adds one condition and binds its own parameters, and the conditions are
// joined with AND. Values entered in the fixed filters travel as parameters; only the kind, an
// integer, and the typed condition become part of the SQL text.
BrowserStatement BuildSelection(const BrowserChoice& c, const BrowserColumns& columns) {
    BrowserStatement st;
    QStringList parts;
    // Without the archive option only rows with WSK_ARCH=0 are taken. With it the test is dropped,
    // so archived and current rows appear together. Kind 0 means no filter on ROBR.
    if (!c.archive) {
        parts << (c.kind == 0 ? QStringLiteral("Z.WSK_ARCH=0")
                              : QStringLiteral("Z.WSK_ARCH=0 AND Z.ROBR=%1").arg(c.kind));
    } else if (c.kind != 0) {
        parts << QStringLiteral("Z.ROBR=%1").arg(c.kind);
    }
    auto bind = [&](const QString& name, const fb::Value& v) { st.params << std::pair{name, v}; };
    // Makes a "contains" pattern in capitals, to match the UPPER() on the column side: " abc "
    // becomes "%ABC%". An empty text gives "%%", which accepts any value that is not null.
    auto like = [](const QString& text) { return u'%' + text.trimmed().toUpper() + u'%'; };
    // Both ends of the range are included. A missing date is bound as null, and then the
    // comparison selects nothing.
    if (c.byInvoiceDate) {
        parts << QStringLiteral("Z.DATA_FAKTURY>=:DF1 and Z.DATA_FAKTURY<=:DF2");
        bind(QStringLiteral("DF1"), dateOrNull(c.dateFrom));
        bind(QStringLiteral("DF2"), dateOrNull(c.dateTo));
    }
    if (c.byCode) {
        // The server converts the text and refuses one that is not a number.
        parts << QStringLiteral("Z.KOD=:PKOD");
        bind(QStringLiteral("PKOD"), c.code.trimmed());
    }
    if (c.byRegister) {
        parts << QStringLiteral("Z.REJ=:PREJ");
        bind(QStringLiteral("PREJ"), c.registerNo.trimmed());
    }
    // The full or the short name may match. The brackets keep this OR from escaping the ANDs
    // around it. A payment without a KARTOD row has null names and drops out, as it does with the
    // city and street filters.
    if (c.byName) {
        parts << QStringLiteral("( UPPER(K.NAZWA) LIKE :PNAZWA1 OR UPPER(K.NAZWA_SKR) LIKE :PNAZWA2)");
        bind(QStringLiteral("PNAZWA1"), like(c.name));
        bind(QStringLiteral("PNAZWA2"), like(c.name));
    }
    if (c.byCity) {
        parts << QStringLiteral("UPPER(K.MIEJSCE) LIKE :PMIASTO");
        bind(QStringLiteral("PMIASTO"), like(c.city));
    }
    if (c.byStreet) {
        parts << QStringLiteral("UPPER(K.ULICA) LIKE :PULICA");
        bind(QStringLiteral("PULICA"), like(c.street));
    }
    if (c.byNumber) {
        parts << QStringLiteral("UPPER(Z.NUMFAK) LIKE :PNUMFAK");
        bind(QStringLiteral("PNUMFAK"), like(c.number));
    }
    QString where = parts.join(QStringLiteral(" AND "));
    // The typed condition is also kept by itself, because Open() has it checked before the
    // statement is used. Its brackets stop an OR typed by the operator from widening the other
    // filters.
    if (c.byOther) {
        st.typed = true;
        st.typedCondition = RewriteOtherCondition(c.other);
        const QString typed = u'(' + st.typedCondition + u')';
        where = where.isEmpty() ? typed : u'(' + where + QStringLiteral(") AND ") + typed;
    }
    // No brackets are needed around the earlier conditions here: they are joined by AND only, and
    // each part with an OR has brackets of its own.
    if (c.emptyRows) {
        const QString empty = QStringLiteral("(Z.WARTOSC=0 AND Z.ZAPLATA=0)");
        where = where.isEmpty() ? empty : where + QStringLiteral(" AND ") + empty;
    }
    // Added last and joined to the bracketed rest, so no other choice can bring the excluded codes
    // back. Codes 10000 to 14999 are hidden; 9999 and 15000 still show.
    if (c.restrictedRange) {
        const QString range = QStringLiteral("(z.kod<10000 or z.kod>14999)");
        where = where.isEmpty() ? range : u'(' + where + QStringLiteral(") and ") + range;
    }
    st.where = where;

    QString sql;
    // The currency variant holds all the columns of the plain one plus the currency amounts, rates
    // and the payment with its exchange difference added. A column meant for both must be added to
    // both texts.
    if (!columns.currencies) {
        sql = QStringLiteral("Select Z.KOD,Z.KOD2,K.NAZWA_SKR,Z.REJ,Z.DATA_FAKTURY,Z.DATA_WPLYWU,Z.NUMFAK"
                             ",RZ.NR_DOK,Z.ROBR,Z.WARTOSC,Z.ZAPLATA,Z.DOW_ZAPL,Z.DATA_ZAPL,Z.TERM_ZAPL"
                             ",Z.NR_NOTY,Z.JAKPLACI,Z.NR_KASY,"
                             "(K.NAZWA||' '||K.NAZWA2) AS NAZWA,K.MIEJSCE,K.ULICA,K.TELEFON,Z.NUMPOFAK,Z.FV,"
                             "Z.FANO ");
    } else {
        sql = QStringLiteral(
            "Select Z.KOD,Z.KOD2,K.NAZWA_SKR,Z.REJ,Z.DATA_FAKTURY,Z.DATA_WPLYWU,Z.NUMFAK,RZ.NR_DOK"
            ",Z.ROBR,Z.WARTOSC,Z.ZAPLATA,(Z.ZAPLATA+Z.ROZNICA_KURS) AS ZAPL_PLUS_RK,Z.ROZNICA_KURS"
            ",Z.DOW_ZAPL,Z.DATA_ZAPL,Z.TERM_ZAPL"
            ",Z.NR_NOTY,Z.WART_WALUTA,Z.KURS,Z.ZAPLATA_WALUTA,Z.KURS_ZAPLATA,Z.SYM_WAL,Z.JAKPLACI,Z.NR_KASY,"
            "(K.NAZWA||' '||K.NAZWA2) AS NAZWA,K.MIEJSCE ,K.ULICA,K.TELEFON,Z.NUMPOFAK,Z.FV,Z.FANO  ");
    }
    sql += QStringLiteral(",Z.NPRZEL");
    if (columns.agents) sql += QStringLiteral(",Z.AKWIZYTOR,Z.PROCENT");
    if (columns.deductions) sql += QStringLiteral(",Z.RP");
    // KLUCZ must stay in the select list, since LocateKey() and CurrentKey() read it. The left
    // joins keep payments that have no matching KARTOD or REJZAK row.
    sql += QStringLiteral(",Z.KONTO,Z.OPERATOR,Z.DATA_WPISU,Z.TRASA,Z.KLUCZ,Z.KONTO_BANK"
                          " From ZAPLATY Z  LEFT JOIN KARTOD K ON Z.KOD=K.KOD "
                          " LEFT JOIN REJZAK RZ ON Z.NR_PACZKI=RZ.NR_PACZKI");
    if (!where.isEmpty()) sql += QStringLiteral(" Where ") + where;
    // KLUCZ comes last in the order so that rows of the same code and date keep a steady sequence.
    sql += QStringLiteral(" Order by Z.KOD,Z.DATA_FAKTURY,Klucz");
    st.sql = sql;
    return st;
}

PaymentsList::PaymentsList(fb::Database& db) : list_(db) {}

// Closes the old list first, so after a refusal or an error no earlier result stays on show. True
// means the new list is open and its columns are formatted.
bool PaymentsList::Open(const BrowserStatement& st) {
    Close();
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    // A hand-typed condition must pass two steps before the list opens: the check of its text,
    // then a run of the whole statement. Either one can end the opening here.
    if (st.typed) {
        core::TdmBazaFB& dm = core::dmBazaFB();
        if (core::RefusedTypedCondition(dm, kListOperation, st.sql, st.typedCondition)) return false;
        if (!core::RunTypedStatement(dm, kListOperation, st.sql, st.params, {})) return false;
    }
    if (!list_.open(st.sql, st.params)) {
        // The wait note is taken down before the error message, as it would otherwise last until
        // the function returns.
        wait.close();
        core::interaction().message(list_.failure().text, QString(), core::MsgIcon::Error);
        return false;
    }
    data::DataSet& ds = list_.dataSet();
    // The general formatting runs first, so the particular widths and the hidden key set below
    // have the last word.
    core::FormatFields(ds);
    if (data::Field* f = ds.findField(QStringLiteral("KLUCZ"))) f->visible = false;
    if (data::Field* f = ds.findField(QStringLiteral("NUMFAK")))
        f->displayWidth = core::UsesWideInvoiceNumberColumn() ? 25 : 20;
    if (data::Field* f = ds.findField(QStringLiteral("NR_DOK"))) f->displayWidth = 10;
    if (data::Field* f = ds.findField(QStringLiteral("ROBR"))) f->displayWidth = 4;
    return true;
}

// Answers false for a closed list as well as for a key that the current filter leaves out.
bool PaymentsList::LocateKey(qint64 key) {
    if (!list_.dataSet().active()) return false;
    return list_.dataSet().locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
}

bool PaymentsList::LocateNumber(const QString& number) {
    if (!list_.dataSet().active()) return false;
    data::LocateOptions o;
    o.caseInsensitive = true;
    return list_.dataSet().locate(QStringLiteral("NUMFAK"), {fb::Value(number)}, o);
}

// 0 stands for "no current row", whether the list is closed or not placed on a row.
qint64 PaymentsList::CurrentKey() const {
    if (!list_.dataSet().active() || list_.dataSet().recNo() < 0) return 0;
    return list_.dataSet().value(QStringLiteral("KLUCZ")).toInt();
}

// Values are taken by position, so the order of the select list and the indexes below must change
// together; a new column is best added at the end. Currency columns are read whether or not the
// installation uses currencies. No row with this key gives an empty result.
std::optional<InvoiceRow> ReadInvoiceRow(fb::Database& db, qint64 key) {
    const auto row = fb::readRow(
        db,
        QStringLiteral(
            "SELECT KLUCZ,KOD,KOD2,ROBR,REJ,TRASA,JAKPLACI,NUMFAK,NUMPOFAK,NR_NOTY,KONTO,DOW_ZAPL,"
            "NPRZEL,SYM_WAL,DATA_FAKTURY,DATA_WPLYWU,DATA_ZAPL,TERM_ZAPL,WARTOSC,ZAPLATA,"
            "WART_WALUTA,ZAPLATA_WALUTA,KURS,KURS_ZAPLATA,ROZNICA_KURS FROM ZAPLATY WHERE KLUCZ=:K"),
        {{QStringLiteral("K"), fb::Value(key)}});
    if (!row) return std::nullopt;
    const auto& v = *row;
    InvoiceRow r;
    r.key = v[0].toInt();
    r.code = int(v[1].toInt());
    r.code2 = int(v[2].toInt());
    r.kind = int(v[3].toInt());
    r.registerNo = int(v[4].toInt());
    r.route = int(v[5].toInt());
    r.paymentForm = int(v[6].toInt());
    r.number = v[7].toString();
    r.refersTo = v[8].toString();
    r.interestNote = v[9].toString();
    r.account = v[10].toString();
    r.paymentDocument = v[11].toString();
    r.transferNumber = v[12].toString();
    r.currency = v[13].toString();
    r.invoiceDate = v[14].toDate();
    r.receiptDate = v[15].toDate();
    r.paymentDate = v[16].toDate();
    r.dueDate = v[17].toDate();
    r.value = v[18].toDecimal();
    r.payment = v[19].toDecimal();
    r.valueCurrency = v[20].toDecimal();
    r.paymentCurrency = v[21].toDecimal();
    r.rate = v[22].toDecimal();
    r.paymentRate = v[23].toDecimal();
    r.difference = v[24].toDecimal();
    return r;
}

// Records the values being replaced, not the new ones. The codes stand at the end and are the
// first to be lost when a long invoice number pushes the text past 100 characters.
QString CorrectionLogText(const InvoiceRow& old) {
    return cut100(QStringLiteral("Popr fa:") + old.number + QStringLiteral(" bylo: W=") + plain(old.value) +
                  QStringLiteral("  Z=") + plain(old.payment) + QStringLiteral("  DF=") +
                  core::FormatDateShort(old.invoiceDate) + QStringLiteral("  DZ=") +
                  core::FormatDateShort(old.paymentDate) + QStringLiteral("  TZ=") +
                  core::FormatDateShort(old.dueDate) + QStringLiteral("  KOD=") + QString::number(old.code) +
                  QStringLiteral("  KOD2=") + QString::number(old.code2));
}

// The old payment is added in brackets only when it is not zero. Going from code 100 to 200 with a
// payment of 50.5 and the text "X" gives "zmiana kodu: jest 200, bylo 100, zaplata: X(50.5)".
QString CodeChangeLogText(const InvoiceRow& old, int newCode, const QString& paymentText) {
    QString s = QStringLiteral("zmiana kodu: jest ") + QString::number(newCode) + QStringLiteral(", bylo ") +
                QString::number(old.code) + QStringLiteral(", zaplata: ") + paymentText;
    if (old.payment != core::Decimal()) s += u'(' + plain(old.payment) + u')';
    return cut100(s);
}

QString NewInvoiceLogText(const InvoiceRow& r) {
    return cut100(QStringLiteral("Zalożenie faktury:") + r.number + QStringLiteral(" Data fa:") +
                  core::FormatDateDMY(r.invoiceDate) + QStringLiteral(" Wart=") + plain(r.value) +
                  QStringLiteral(" KOD=") + QString::number(r.code));
}

QString DeletionLogText(const InvoiceRow& r) {
    return cut100(QStringLiteral("Skasowano rekord z wartoscia=0 i zaplata=0  ") + QStringLiteral(" KOD=") +
                  QString::number(r.code) + QStringLiteral(" NUMFAK:") + r.number +
                  QStringLiteral(" DATA_FAKTURY:") + core::FormatDateShort(r.invoiceDate));
}

// Takes the row as it was read and as edited. The old one supplies the key, the log text and the
// values that find the register entry; the edited one supplies what is written. The result is that
// of the save, or false when the right is missing.
bool SaveCorrection(const InvoiceRow& old, const InvoiceRow& e, const QString& paymentText, bool currencies) {
    if (refusedWithoutRight(QStringLiteral("Brak uprawnień do poprawiania"))) return false;
    core::TdmBazaFB& dm = core::dmBazaFB();
    // Logged before the save begins, and a change of code gets a second entry under a different
    // operation name.
    dm.LogOperation(kProgram, kOperation, CorrectionLogText(old));
    if (e.code != old.code)
        dm.LogOperation(kProgram, QStringLiteral("ZAPLATY inny kod"),
                        CodeChangeLogText(old, e.code, paymentText));
    core::TdmZapis& writer = core::dmZapis();
    return writer.RunSave([&](core::Save& save) {
        QString sql = QStringLiteral(
            "UPDATE ZAPLATY SET WCZYTANO=3,KOD=:KOD,DATA_FAKTURY=:DATA_FAKTURY,DATA_WPLYWU=:DATA_WPLYWU,"
            "DATA_DWP=:DATA_DWP,NUMFAK=:NUMFAK,NUMPOFAK=:NUMPOFAK,TRASA=:TRASA,NR_NOTY=:NR_NOTY,KONTO=:KONTO,"
            "WARTOSC=:WARTOSC,ZAPLATA=:ZAPLATA,DATA_ZAPL=:DATA_ZAPL,DOW_ZAPL=:DOW_ZAPL,TERM_ZAPL=:TERM_ZAPL,"
            "KOD2=:KOD2,JAKPLACI=:JAKPLACI,REJ=:REJ,ROBR=:ROBR,NPRZEL=:NPRZEL");
        // The receipt date fills both DATA_WPLYWU and DATA_DWP, so the two stay equal. Any kind
        // other than 1 is stored as 2.
        fb::Params p{{QStringLiteral("KOD"), e.code},
                     {QStringLiteral("DATA_FAKTURY"), dateOrNull(e.invoiceDate)},
                     {QStringLiteral("DATA_WPLYWU"), dateOrNull(e.receiptDate)},
                     {QStringLiteral("DATA_DWP"), dateOrNull(e.receiptDate)},
                     {QStringLiteral("NUMFAK"), e.number},
                     {QStringLiteral("NUMPOFAK"), e.refersTo},
                     {QStringLiteral("TRASA"), e.route},
                     {QStringLiteral("NR_NOTY"), e.interestNote},
                     {QStringLiteral("KONTO"), e.account},
                     {QStringLiteral("WARTOSC"), four(e.value)},
                     {QStringLiteral("ZAPLATA"), four(e.payment)},
                     {QStringLiteral("DATA_ZAPL"), dateOrNull(e.paymentDate)},
                     {QStringLiteral("DOW_ZAPL"), e.paymentDocument},
                     {QStringLiteral("TERM_ZAPL"), dateOrNull(e.dueDate)},
                     {QStringLiteral("KOD2"), e.code2},
                     {QStringLiteral("JAKPLACI"), e.paymentForm},
                     {QStringLiteral("REJ"), e.registerNo},
                     {QStringLiteral("ROBR"), e.kind == 1 ? 1 : 2},
                     {QStringLiteral("NPRZEL"), e.transferNumber}};
        // Without currencies these columns are left out of the update and keep what they hold,
        // unlike in a new invoice, where they are written as zeros.
        if (currencies) {
            sql += QStringLiteral(",WART_WALUTA=:WART_WALUTA,ZAPLATA_WALUTA=:ZAPLATA_WALUTA,KURS=:KURS,"
                                  "KURS_ZAPLATA=:KURS_ZAPLATA,ROZNICA_KURS=:ROZNICA_KURS,SYM_WAL=:SYM_WAL");
            p << std::pair{QStringLiteral("WART_WALUTA"), fb::Value(four(e.valueCurrency))}
              << std::pair{QStringLiteral("ZAPLATA_WALUTA"), fb::Value(four(e.paymentCurrency))}
              << std::pair{QStringLiteral("KURS"), fb::Value(six(e.rate))}
              << std::pair{QStringLiteral("KURS_ZAPLATA"), fb::Value(six(e.paymentRate))}
              << std::pair{QStringLiteral("ROZNICA_KURS"), fb::Value(four(e.difference))}
              << std::pair{QStringLiteral("SYM_WAL"), fb::Value(e.currency)};
        }
        // The row is found by the old key; the key in the edited copy is not used.
        sql += QStringLiteral(" WHERE KLUCZ=:KLUCZ");
        p << std::pair{QStringLiteral("KLUCZ"), fb::Value(old.key)};
        fb::execute(save.database(), save.transaction(), sql, p);
        // The due date and payment form are also kept in the register, so a change to either is
        // carried over in the same transaction. Other corrections do not touch the register.
        if (e.dueDate != old.dueDate || e.paymentForm != old.paymentForm) {
            // The old kind chooses the table: 2 is in REJSPRZ, anything else in REJZAK. The search
            // uses the old register, number, code and date too, because the register entry still
            // carries them after the payment row has changed.
            const QString table = old.kind == 2 ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
            fb::execute(save.database(), save.transaction(),
                        QStringLiteral("UPDATE ") + table +
                            QStringLiteral(" SET TERM_ZAPL=:TERM_ZAPL,JAKPLACI=:JAKPLACI WHERE REJ=:REJ AND "
                                           "NUMFAK=:NUMFAK AND KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY"),
                        {{QStringLiteral("TERM_ZAPL"), dateOrNull(e.dueDate)},
                         {QStringLiteral("JAKPLACI"), e.paymentForm},
                         {QStringLiteral("REJ"), old.registerNo},
                         {QStringLiteral("NUMFAK"), old.number},
                         {QStringLiteral("KOD"), old.code},
                         {QStringLiteral("DATA_FAKTURY"), dateOrNull(old.invoiceDate)}});
        }
    });
}

// Gives the first reason to refuse, or an empty text when the invoice may be saved. Only the kind,
// number and contractor code are tested; amounts and dates are not.
QString NewInvoiceRefusal(const InvoiceRow& r) {
    if (r.kind != 1 && r.kind != 2) return QStringLiteral("Nie jest wybrany rodzaj faktury");
    if (r.number.trimmed().isEmpty()) return QStringLiteral("Nie jest wprowadzony nr faktury");
    if (r.code == 0) return QStringLiteral("Nie jest wprowadzony kod kontrahenta");
    return {};
}

// Returns the key drawn for the invoice, or 0 when the right is missing, the data is refused or
// the save fails. Refusals come before the log entry, so a refused invoice leaves none.
qint64 SaveNewInvoice(const InvoiceRow& r, bool currencies) {
    if (refusedWithoutRight(QStringLiteral("Brak uprawnień do dopisywania"))) return 0;
    if (const QString refusal = NewInvoiceRefusal(r); !refusal.isEmpty()) {
        core::interaction().message(refusal);
        return 0;
    }
    core::TdmBazaFB& dm = core::dmBazaFB();
    dm.LogOperation(kProgram, kOperation, NewInvoiceLogText(r));
    qint64 key = 0;
    const bool saved = core::dmZapis().RunSave([&](core::Save& save) {
        key = save.newKey();
        // The period in ROKMC follows the invoice date for kind 2 and the receipt date for kind 1.
        // Without that date the period is left as an empty text.
        const QDate periodDate = r.kind == 2 ? r.invoiceDate : r.receiptDate;
        // The key goes into both NR_PACZKI and NR_PACZKI2. In an installation without currencies
        // the symbol is written empty and the currency amounts and rates as zero, whatever the row
        // passed in contains.
        fb::Params p{
            {QStringLiteral("NR_PACZKI"), key},
            {QStringLiteral("NR_PACZKI2"), key},
            {QStringLiteral("ROKMC"), periodDate.isValid() ? core::YearMonthText(periodDate) : QString()},
            {QStringLiteral("REJ"), r.registerNo},
            {QStringLiteral("KOD"), r.code},
            {QStringLiteral("KOD2"), r.code2},
            {QStringLiteral("TRASA"), r.route},
            {QStringLiteral("JAKPLACI"), r.paymentForm},
            {QStringLiteral("ROBR"), r.kind},
            {QStringLiteral("NUMFAK"), r.number},
            {QStringLiteral("NUMPOFAK"), r.refersTo},
            {QStringLiteral("DOW_ZAPL"), r.paymentDocument},
            {QStringLiteral("NPRZEL"), r.transferNumber},
            {QStringLiteral("KONTO"), r.account},
            {QStringLiteral("SYM_WAL"), currencies ? r.currency : QString()},
            {QStringLiteral("DATA_FAKTURY"), dateOrNull(r.invoiceDate)},
            {QStringLiteral("TERM_ZAPL"), dateOrNull(r.dueDate)},
            {QStringLiteral("DATA_ZAPL"), dateOrNull(r.paymentDate)},
            {QStringLiteral("DATA_WPLYWU"), dateOrNull(r.receiptDate)},
            {QStringLiteral("DATA_DWP"), dateOrNull(r.receiptDate)},
            {QStringLiteral("WARTOSC"), four(r.value)},
            {QStringLiteral("ZAPLATA"), four(r.payment)},
            {QStringLiteral("WART_WALUTA"), four(currencies ? r.valueCurrency : core::Decimal())},
            {QStringLiteral("KURS"), six(currencies ? r.rate : core::Decimal())},
            {QStringLiteral("ROZNICA_KURS"), four(currencies ? r.difference : core::Decimal())},
            {QStringLiteral("ZAPLATA_WALUTA"), four(currencies ? r.paymentCurrency : core::Decimal())},
            {QStringLiteral("KURS_ZAPLATA"), six(currencies ? r.paymentRate : core::Decimal())},
            {QStringLiteral("OPERATOR"), core::g().UserLogin},
            {QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber},
            {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
        };
        // The column names and placeholders come from the one parameter list, so a column added
        // there needs no other change. The six fixed columns named at the end pair by position
        // with the literals 0,0,0,0,0,1, which makes FV the 1.
        QStringList names, values;
        for (const auto& [name, value] : p) {
            names << name;
            values << u':' + name;
        }
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("INSERT INTO ZAPLATY (") + names.join(u',') +
                        QStringLiteral(",NETTO,PODATEK,KAUCJA,NR_KASY,FANO,FV) VALUES (") +
                        values.join(u',') + QStringLiteral(",0,0,0,0,0,1)"),
                    p);
    });
    // The key is drawn inside the save and may already be set when the save fails, so the save's
    // result decides what is returned.
    return saved ? key : 0;
}

// Compared at two decimals, so a remainder such as 0.004 counts as zero. The emptyRows filter of
// BuildSelection() is stricter and compares the stored values with exactly 0.
bool IsZeroRow(const core::Decimal& value, const core::Decimal& payment) {
    return value.rescaled(2) == core::Decimal() && payment.rescaled(2) == core::Decimal();
}

// Reads the row afresh by its key, so the zero test uses the stored amounts and not those in an
// open list. It returns false without a message when the row no longer exists.
bool DeleteZeroRow(qint64 key) {
    if (refusedWithoutRight(QStringLiteral("Brak uprawnień do kasowania"))) return false;
    const std::optional<InvoiceRow> row = ReadInvoiceRow(core::dmBazaFB().IBDatabaseZORV(), key);
    if (!row) return false;
    if (!IsZeroRow(row->value, row->payment)) {
        core::interaction().message(QStringLiteral("Tego rekordu nie można wykasować !!"));
        return false;
    }
    // The operator is asked only after the row has passed the test, and the log entry is written
    // only after a yes.
    if (!core::interaction().confirm(QStringLiteral("Wykasować ten rekord ? "))) return false;
    core::dmBazaFB().LogOperation(kProgram, kOperation, DeletionLogText(*row));
    // The delete goes by the key alone and does not repeat the zero test in its condition.
    return core::dmZapis().RunSave([&](core::Save& save) {
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("DELETE FROM ZAPLATY WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), key}});
    });
}

} // namespace payments::browser
