/*
 * Brings electronic invoices from the exchange service, or from a file placed in the in-folder,
 * into the table FA_KSEF, from which a stored procedure enters a package into a register.
 * fetchOrRead drives the path: the service's answer is cut up as a status or a document, the
 * document is written to newFa.xml, that file is parsed into a KsefInvoice, and its lines are
 * saved one by one under a common package number. The XML and amount helpers know no database and
 * throw core::ConversionError on input they cannot read; the session methods turn that into a
 * message. The session carries the document and message ids from the fetch to the stored rows.
 * open() comes before other work, because it creates the folders and loads the day's log.
 */
#include "vat/ksef/KsefExchange.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"
#include "taxid/NipService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>
#include <vector>

namespace vat::ksef {

namespace {

// One element of the invoice file with its own text and its children.
struct XmlNode {
    // The name as written, prefix included; readers compare it through localName.
    QString name;
    // Character data standing directly in this element, without that of its children. Line breaks
    // between child elements gather here too, so readers trim it.
    QString text;
    std::vector<XmlNode> children;
};

// An invoice nested deeper is refused: the tree's destructor and its
// readers go one level down the stack for each.
constexpr int kMaxDepth = 200;

// Builds the tree without recursion: the last entry of open is the element now being filled, so a
// start tag adds a child to it and an end tag drops it.
XmlNode readTree(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    XmlNode root;
    // These pointers lead into the children vectors, which may move their elements when they grow.
    // That does no harm as long as an element is popped before its next sibling is added: a vector
    // grows only while none of its own elements is on the stack.
    std::vector<XmlNode*> open;
    bool seenRoot = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (open.empty()) {
                root.name = r.qualifiedName().toString();
                open.push_back(&root);
                seenRoot = true;
            } else {
                // The root counts as a level: with 200 elements open the next start tag throws, so
                // 200 levels pass and the 201st is refused.
                if (open.size() >= static_cast<size_t>(kMaxDepth))
                    throw core::ConversionError(
                        QStringLiteral("Plik XML jest zagnieżdżony głębiej niż %1 poziomów").arg(kMaxDepth));
                open.back()->children.push_back(XmlNode{r.qualifiedName().toString(), {}, {}});
                open.push_back(&open.back()->children.back());
            }
        } else if (r.isEndElement()) {
            if (!open.empty()) open.pop_back();
        } else if (r.isCharacters() && !open.empty()) {
            // The reader may deliver one text in several pieces, for instance around a child
            // element, hence the appending.
            open.back()->text += r.text();
        }
    }
    // atEnd() is also true after a parse error, so leaving the loop does not prove the document
    // whole. Without this check a truncated file would pass as a shorter invoice.
    if (r.hasError())
        throw core::ConversionError(QStringLiteral("%1 (wiersz %2, kolumna %3)")
                                        .arg(r.errorString())
                                        .arg(r.lineNumber())
                                        .arg(r.columnNumber()));
    if (!seenRoot) throw core::ConversionError(QStringLiteral("Plik nie zawiera dokumentu XML"));
    return root;
}

QString textOf(const XmlNode& n) {
    return n.text.trimmed();
}

QString now() {
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

// Takes "2024-05-31" as well as "20240531", because the hyphens go before the text is converted.
QDate dateOfText(const QString& text) {
    return core::DateFromYyyymmdd(QString(text).remove(u'-').trimmed());
}

// Throws where quantityOfText falls back to 0: a wrong amount must stop the line. Callers put "0"
// in place of an absent price or net before calling.
core::Decimal amountOfText(const QString& text, int scale) {
    const auto d = core::Decimal::parse(text.trimmed());
    if (!d) throw core::ConversionError(QStringLiteral("'%1' nie jest poprawną liczbą").arg(text));
    return d->rescaled(scale);
}

// The net part of a gross amount (both in units of the same scale) at a rate
// in percent, rounded half away from zero.
qint64 NetOfGross(qint64 gross, int rate) {
    const qint64 den = 100 + rate;
    const qint64 num = gross * 100;
    // Doubling both sides lets half the divisor be added in whole numbers, and since integer
    // division cuts toward zero, the half takes the sign of the amount. A gross of 1000 at 8 %
    // gives (200000 + 108) / 216 = 926, and -1000 gives -926.
    return (2 * num + (num < 0 ? -den : den)) / (2 * den);
}

// The quantity as the reading takes it: 0 when it is no number.
core::Decimal quantityOfText(const QString& text) {
    // An unreadable quantity does not refuse the line; the row is stored with quantity 0.
    const auto d = core::Decimal::parse(text.trimmed());
    return d ? d->rescaled(4) : core::Decimal(0, 4);
}

// The result becomes part of a procedure name in saveToRegister, where no parameter can stand, so
// anything but four digits throws before it reaches the SQL text.
QString year() {
    QString y = core::ActivePeriod().left(4);
    static const QRegularExpression digits(QStringLiteral("^\\d{4}$"));
    if (!digits.match(y).hasMatch())
        throw core::ConversionError(QStringLiteral("Niepoprawny okres: ") + core::ActivePeriod());
    return y;
}

// The log and the fetched invoices are both written here as UTF-8, the encoding in which open()
// and fetchOrRead read them back.
bool writeText(const QString& path, const QString& text, QString* error) {
    return core::writeFileAtomically(path, text.toUtf8(), error);
}

} // namespace

// Gives the VAT code for KOD_VAT together with the percentage to calculate with. An unknown text
// gives nullopt, on which saveLine refuses the line instead of assuming a rate.
std::optional<std::pair<QString, int>> RateOfText(const QString& rateText) {
    // The codes of both invoice schemas; blanks inside a code count as one.
    static const struct {
        // Compared with the text after folding of blanks and upper-casing, so an entry has to be
        // in capitals with single blanks.
        const char* text;
        const char* code;
        // Zero for exempt and untaxed lines as well; the code is what tells "ZW" and "NP" from
        // "00".
        int rate;
    } rates[] = {{"23", "23", 23},  {"22", "22", 22},   {"8", "08", 8},     {"7", "07", 7},
                 {"5", "05", 5},    {"4", "04", 4},     {"3", "03", 3},     {"0", "00", 0},
                 {"0 KR", "00", 0}, {"0 WDT", "00", 0}, {"0 EX", "00", 0},  {"ZW", "ZW", 0},
                 {"NP", "NP", 0},   {"NP I", "NP", 0},  {"NP II", "NP", 0}, {"OO", "NP", 0}};
    // The whole text has to match: " np  i " becomes "NP I" and is found, while "23%" is not.
    const QString t = rateText.simplified().toUpper();
    for (const auto& r : rates)
        if (t == QLatin1String(r.text)) return std::pair<QString, int>{QLatin1String(r.code), r.rate};
    return std::nullopt;
}

// The two strings are paired by position and have to keep equal length: the fourth letter of one
// is replaced by the fourth of the other, so "Żółć" becomes "Zolc".
QString WithBaseLetters(QString text) {
    static const QString polish = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    static const QString base = QStringLiteral("acelnoszzACELNOSZZ");
    for (qsizetype i = 0; i < polish.size(); ++i)
        text.replace(polish.at(i), base.at(i));
    return text;
}

// The id becomes part of a file name in handleDocument, so a text with a slash or a dot, which
// could lead to another path, does not match, nor does an empty one.
bool IsSafeDocumentId(const QString& id) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return re.match(id).hasMatch();
}

StatusAnswer ReadStatusAnswer(const QString& answer) {
    StatusAnswer s;
    // The count is whatever stands before the first "!", kept as text. Without a "!" indexOf gives
    // -1, and left(-1) takes the whole answer.
    s.count = answer.left(answer.indexOf(u'!'));
    static const QString key = QStringLiteral("documentId\":\"");
    const qsizetype at = answer.indexOf(key);
    if (at >= 0) {
        // The id is sought within 40 characters after the key. It ends at the closing quote, or,
        // when none stands there, takes all of those characters.
        const QString rest = answer.mid(at + key.size(), 40);
        const qsizetype quote = rest.indexOf(u'"');
        s.documentId = quote >= 0 ? rest.left(quote) : rest;
    }
    return s;
}

// handleDocument looks for the status code in the first four characters of this text, so the
// status has to stay in front.
QString DocumentAnswer::label() const {
    return status + QStringLiteral(": ") + documentId + QStringLiteral("- ") + messageId;
}

// Cuts the answer by position into status, document id, message id and XML. For instance
// "200{dokID:A1}{mesID:[M7]}<x/>" gives status "200", document "A1", message "M7" and the XML
// "<x/>". Parts that are not there stay empty.
DocumentAnswer ReadDocumentAnswer(const QString& answer) {
    DocumentAnswer d;
    static const QString key = QStringLiteral("{dokID");
    const qsizetype at = answer.indexOf(key);
    if (at < 0) return d;
    d.found = true;
    d.status = answer.left(at);
    const qsizetype idStart = at + key.size() + 1; // one separator character
    qsizetype idEnd = answer.indexOf(u'}', idStart);
    // With no closing brace the rest of the answer is the id, and the function returns below
    // without a message id or XML.
    if (idEnd < 0) idEnd = answer.size();
    d.documentId = answer.mid(idStart, idEnd - idStart);
    const qsizetype block = idEnd + 1;
    if (block >= answer.size()) return d;
    qsizetype blockEnd = answer.indexOf(u'}', block);
    if (blockEnd < 0) blockEnd = answer.size();
    // Eight characters from the second opening brace on are skipped, and the one before the
    // closing brace is dropped as well.
    const qsizetype mesStart = block + 8;
    // The comparison keeps the length above zero; a length of -1 would make mid() take the whole
    // rest of the answer, XML included.
    if (blockEnd - 1 > mesStart) d.messageId = answer.mid(mesStart, blockEnd - 1 - mesStart);
    d.xml = answer.mid(blockEnd + 1);
    return d;
}

namespace {

// A name without its namespace prefix: a file may write "tns:Faktura".
QString localName(const QString& name) {
    // Without a colon indexOf gives -1, so the cut starts at 0 and the name comes back whole.
    return name.mid(name.indexOf(u':') + 1);
}

// A text written over several lines of the file, as one line.
QString oneLine(const QString& text) {
    // Empty lines vanish and each part is trimmed, so no double blank arises at a joint; runs of
    // blanks inside a line stay as they are.
    QStringList parts = text.split(u'\n');
    for (QString& p : parts)
        p = p.trimmed();
    parts.removeAll(QString());
    return parts.join(u' ');
}

// "Platnosc" of either layout: under the root with "TerminyPlatnosci" and
// "NrRBPL", or inside "Fa" with "TerminPlatnosci/Termin" and "NrRB".
void readPayment(const XmlNode& payment, KsefInvoice& inv) {
    // A later element overwrites an earlier one, so of several due dates or accounts the last in
    // the file counts.
    for (const XmlNode& d : payment.children) {
        const QString n = localName(d.name);
        if (n == u"TerminyPlatnosci")
            for (const XmlNode& e : d.children)
                if (localName(e.name).contains(QStringLiteral("TerminPlatnosci"))) inv.dueDate = textOf(e);
        if (n == u"TerminPlatnosci")
            for (const XmlNode& e : d.children)
                if (localName(e.name) == u"Termin") inv.dueDate = textOf(e);
        if (n == u"FormaPlatnosci") inv.paymentForm = textOf(d);
        if (n == u"RachunekBankowy")
            for (const XmlNode& e : d.children) {
                const QString en = localName(e.name);
                if (en == u"NrRB" || en.contains(QStringLiteral("NrRBPL"))) inv.account = textOf(e);
            }
    }
}

// The NIP, name and address of a party (Podmiot1, Podmiot2).
void readParty(const XmlNode& party, QString* nip, QString* name, QString* address) {
    // name and address may be null, as for the buyer, of whom only the NIP is kept; nip must point
    // to a string. Elements that are absent leave the targets unchanged.
    for (const XmlNode& d : party.children) {
        const QString n = localName(d.name);
        if (n.contains(QStringLiteral("DaneIdentyfikacyjne"))) {
            for (const XmlNode& e : d.children) {
                const QString en = localName(e.name);
                if (en.contains(QStringLiteral("NIP"))) *nip = textOf(e);
                if (name && en.contains(QStringLiteral("Nazwa"))) *name = oneLine(e.text);
            }
        } else if (address && n == u"Adres") {
            QStringList lines;
            for (const XmlNode& e : d.children)
                if (localName(e.name).startsWith(QStringLiteral("AdresL"))) lines << oneLine(e.text);
            *address = lines.join(u' ');
        }
    }
}

// Collects texts only. The conversion waits for saveLine, so a bad number refuses that one line
// and not the whole file.
KsefLine invoiceLineOf(const XmlNode& w) {
    KsefLine l;
    for (const XmlNode& x : w.children) {
        const QString n = localName(x.name);
        if (n.contains(QStringLiteral("NrWierszaFa"))) l.number = textOf(x);
        if (n.contains(QStringLiteral("UU_ID"))) l.itemId = textOf(x);
        if (n.contains(QStringLiteral("P_7"))) l.name = oneLine(x.text);
        if (n.contains(QStringLiteral("P_8A"))) l.unit = textOf(x);
        if (n.contains(QStringLiteral("P_8B"))) l.quantity = textOf(x);
        if (n.contains(QStringLiteral("P_9A"))) l.price = textOf(x);
        // P_11A (gross) and P_11Vat stand beside the net; they never replace it.
        if (n == u"P_11") l.net = textOf(x);
        if (n == u"P_9B") l.grossPrice = textOf(x);
        if (n == u"P_11A") l.gross = textOf(x);
        if (n == u"P_11Vat") l.vatAmount = textOf(x);
        // A line for which this stays empty is dropped by takeLine in ParseKsefXml.
        if (n == u"P_12") l.rateText = textOf(x);
        if (n == u"GTU") l.gtu = textOf(x);
    }
    return l;
}

// The kind of an invoice document: "FA" or another code of the header.
QString formCode(const XmlNode& root) {
    // Gives an empty text when there is no header or no code in it; ParseKsefXml then judges the
    // document by its root name alone.
    for (const XmlNode& c : root.children)
        if (localName(c.name) == u"Naglowek")
            for (const XmlNode& d : c.children)
                if (localName(d.name) == u"KodFormularza") return textOf(d);
    return {};
}

} // namespace

// Walks the document once, in file order. Malformed XML throws; a well-formed document of another
// kind returns with otherKind set and everything else empty, so callers test otherKind before
// using the fields.
KsefInvoice ParseKsefXml(const QByteArray& xml) {
    const XmlNode root = readTree(xml);
    KsefInvoice inv;
    const QString rootName = localName(root.name);
    const QString form = formCode(root);
    // The root has to be "Faktura", and a form code, if there is one, has to be "FA". A "Faktura"
    // with the code "XY" therefore answers "XY".
    if (rootName != u"Faktura" || (!form.isEmpty() && form != u"FA")) {
        inv.otherKind = form.isEmpty() ? rootName : form;
        return inv;
    }
    // Lines without a rate are dropped here and so do not enter inv.lines, whose size readKsefFile
    // later takes as the number of lines to be written.
    const auto takeLine = [&inv](KsefLine l) {
        if (l.rateText.isEmpty()) return;
        // The invoice's texts as read so far go with the line.
        l.nip = inv.nip;
        l.invoiceNumber = inv.number;
        l.issueDate = inv.issueDate;
        // When the payment part follows the lines in the file, account and form are still empty at
        // this point; setPackagePayment brings them to the stored rows afterwards.
        l.account = inv.account;
        l.paymentForm = inv.paymentForm;
        inv.lines << l;
    };
    for (const XmlNode& c : root.children) {
        const QString cn = localName(c.name);
        if (cn == u"Podmiot1") {
            readParty(c, &inv.nip, &inv.supplierName, &inv.supplierAddress);
        } else if (cn == u"Podmiot2") {
            readParty(c, &inv.buyerNip, nullptr, nullptr);
        } else if (cn == u"Fa") {
            for (const XmlNode& d : c.children) {
                const QString n = localName(d.name);
                if (n == u"P_1") inv.issueDate = textOf(d);
                if (n.contains(QStringLiteral("P_2"))) inv.number = textOf(d);
                if (n == u"Platnosc") readPayment(d, inv);
                // Lines stand either directly in "Fa" or grouped in "FaWiersze"; both ways end in
                // takeLine.
                if (n == u"FaWiersz") {
                    takeLine(invoiceLineOf(d));
                } else if (n.contains(QStringLiteral("FaWiersze"))) {
                    for (const XmlNode& w : d.children)
                        if (localName(w.name).contains(QStringLiteral("FaWiersz")))
                            takeLine(invoiceLineOf(w));
                }
            }
        } else if (cn == u"Platnosc") {
            readPayment(c, inv);
        }
    }
    return inv;
}

// The folder functions return a path ending in a slash, and callers append file names without
// adding one.
QString KsefFolder() {
    return core::WorkingFolder() + QStringLiteral("KSeF/");
}
// A fixed name shared by both sources: handleDocument writes it, a user may place it by hand, and
// its presence decides in fetchOrRead whether the service is asked at all.
QString NewInvoiceFile() {
    return KsefFolder() + QStringLiteral("in/newFa.xml");
}
QString HistoryFolder() {
    return KsefFolder() + QStringLiteral("hist/");
}
QString PefInFolder() {
    return core::WorkingFolder() + QStringLiteral("pef/in/");
}
QString DayLogFile(const QDate& day) {
    return HistoryFolder() + QStringLiteral("HIST_faKSeF") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".txt");
}

// Sets the path alone. The day's earlier lines are loaded by open(), which has to run before the
// first addLogLine, since that rewrites the whole file from log_.
KsefSession::KsefSession() : logFile_(DayLogFile(QDate::currentDate())) {}

void KsefSession::open() {
    for (const QString& sub : {QStringLiteral("hist"), QStringLiteral("in"), QStringLiteral("out")})
        QDir().mkpath(KsefFolder() + sub);
    // The date is taken anew, so a session built before midnight and opened after it writes to the
    // new day's log. The path then stays until the next open().
    logFile_ = DayLogFile(QDate::currentDate());
    log_.clear();
    QFile f(logFile_);
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(f.readAll());
        log_ = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
        // The file ends with a line break, so "a\r\nb\r\n" splits into "a", "b" and an empty item.
        // Keeping that item would add a blank line to the log at every reopening.
        if (!log_.isEmpty() && log_.last().isEmpty()) log_.removeLast();
    }
}

// A line that could not be written stays in log_ and goes out with the next successful write.
void KsefSession::addLogLine(const QString& line) {
    log_ << line;
    QString error;
    if (!writeText(logFile_, log_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &error))
        core::interaction().message(QStringLiteral("Nie można zapisać dziennika ") + logFile_ + u'\n' +
                                    error);
}

// Runs body as one save of its own and answers what the save answers. A failure is shown and
// logged through report, so callers need no message of their own. The handler holds what by
// reference, which is sound because the save ends before this method returns.
bool KsefSession::write(const QString& what, const std::function<void(core::Save&)>& body) {
    core::SaveOptions options;
    options.report = [this, &what](const std::exception& e) {
        const QString text = core::SaveFailureText(e);
        core::interaction().message(text);
        addLogLine(now() + u' ' + what + QStringLiteral(": ") + text);
    };
    core::Save save(core::dmZapis(), options);
    return save.run([&] { body(save); });
}

void KsefSession::fetchOrRead() {
    const QString inFile = NewInvoiceFile();
    shown_.clear();
    readInfo_.clear();
    // A waiting file goes before any fetch: one that was refused earlier is tried again on each
    // call until it is read whole or removed.
    if (!QFileInfo::exists(inFile)) {
        documentId_.clear();
        messageId_.clear();
        label_.clear();
        // Invoices put into the in-folder under their own names are never
        // read: the user is told so rather than left guessing.
        QStringList others =
            QDir(KsefFolder() + QStringLiteral("in"))
                .entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
        readInfo_ = QStringLiteral("Nie znaleziono pliku ") + inFile;
        if (!others.isEmpty())
            readInfo_ += QStringLiteral("; pliki w katalogu KSeF/in: ") + others.join(QStringLiteral(", ")) +
                         QStringLiteral(" (czytany jest tylko plik newFa.xml)");
        const QString answer = taxid::CallPefFetch(0, QString(), QString());
        // "!!!" marks a status answer, which carries no invoice, so there is nothing to read
        // afterwards.
        if (answer.contains(QStringLiteral("!!!"))) {
            handleStatus(answer);
            return;
        }
        handleDocument(answer);
        // handleDocument leaves newFa.xml behind only when it has accepted and stored a document,
        // so the file's existence is its success signal.
        if (!QFileInfo::exists(inFile)) return;
    } else {
        // A file put there by hand belongs to no fetched document.
        documentId_.clear();
        messageId_.clear();
        QFile f(inFile);
        if (f.open(QIODevice::ReadOnly)) shown_ = QString::fromUtf8(f.readAll());
    }
    // A file leaves the in-folder only once every line of it is written.
    if (readKsefFile(inFile) > 0 && wholeFileWritten_) moveToHistory(inFile);
}

void KsefSession::handleStatus(const QString& answer) {
    const StatusAnswer s = ReadStatusAnswer(answer);
    label_ = QStringLiteral("Ilość pozycji do pobrania: ") + s.count;
    addLogLine(now() + u' ' + answer);
    // An answer holding both words causes two updates, with RECEIVED last, so that is the state
    // that remains. Each is a separate save.
    for (const QString& state : {QStringLiteral("SENT"), QStringLiteral("RECEIVED")}) {
        if (!answer.contains(state)) continue;
        addLogLine(state + QStringLiteral(": ") + s.documentId);
        // An empty id would mark every row that was never sent.
        if (s.documentId.isEmpty()) continue;
        write(QStringLiteral("pef_status"), [&](core::Save& save) {
            fb::execute(save.database(), save.transaction(),
                        QStringLiteral("UPDATE REJSPRZ SET PEF_STATUS=:S WHERE PEF_ID=:ID"),
                        {{QStringLiteral("S"), state}, {QStringLiteral("ID"), s.documentId}});
        });
    }
}

// Sorts the answer in a fixed order: a 404 is confirmed and ends there, an answer without a
// document id is only logged, an id unfit for a file name is rejected, and what is left is written
// to disk for fetchOrRead.
void KsefSession::handleDocument(const QString& answer) {
    const DocumentAnswer d = ReadDocumentAnswer(answer);
    label_ = d.found ? d.label() : answer;
    documentId_ = d.documentId;
    messageId_ = d.messageId;
    // Looked for at the start alone, because the ids further on in the label could contain the
    // same digits.
    if (label_.left(4).contains(QStringLiteral("404"))) {
        addLogLine(now() + u' ' + label_);
        const QString confirmed = taxid::CallPefConfirm(0, QString(), QString(), d.messageId);
        addLogLine(now() + u' ' + confirmed);
        return;
    }
    if (!d.found || d.documentId.isEmpty()) {
        addLogLine(now() + u' ' + label_);
        return;
    }
    if (!IsSafeDocumentId(d.documentId)) {
        addLogLine(now() + u' ' + answer);
        // Both ids were already taken over above, so they are cleared again with the rejected
        // document.
        documentId_.clear();
        messageId_.clear();
        return;
    }
    // The XML declaration has to be the very first thing in a document, so leading blanks would
    // make the parser refuse it. The replacement of Polish letters comes before writing, so both
    // copies and the shown text agree.
    const QString xml = WithBaseLetters(d.xml).trimmed();
    shown_ = xml;
    QDir().mkpath(PefInFolder());
    // The copy in pef/in is written first, so newFa.xml appears only after it. If either write
    // fails newFa.xml is removed, and fetchOrRead then stops without reading.
    for (const QString& path : {PefInFolder() + d.documentId + QStringLiteral(".xml"), NewInvoiceFile()}) {
        QString error;
        if (!writeText(path, xml, &error)) {
            core::interaction().message(error);
            addLogLine(now() + u' ' + error);
            QFile::remove(NewInvoiceFile());
            return;
        }
    }
}

// The id and a time down to milliseconds keep names apart, as in
// "newFa_A1_20240531_101500123.xml"; QFile::rename does not overwrite an existing target but
// fails. In that case the file stays in the in-folder and is met again by the next fetchOrRead.
void KsefSession::moveToHistory(const QString& path) {
    const QString target = HistoryFolder() + QStringLiteral("newFa_") +
                           (documentId_.isEmpty() ? QString() : documentId_ + u'_') +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz")) +
                           QStringLiteral(".xml");
    if (!QFile::rename(path, target)) {
        const QString text =
            QStringLiteral("Nie można przenieść pliku ") + path + QStringLiteral(" do ") + target;
        core::interaction().message(text);
        addLogLine(now() + u' ' + text);
    }
}

// Reports and does nothing to the file, which stays because fetchOrRead moves away only files
// written whole. The caller still has to return its own result.
void KsefSession::refuseFile(const QString& path, const QString& why) {
    readInfo_ = QStringLiteral("Plik ") + path + QStringLiteral(": ") + why +
                QStringLiteral(" Plik pozostaje w katalogu KSeF/in.");
    core::interaction().message(readInfo_);
    addLogLine(now() + u' ' + readInfo_);
}

// Answers the number of lines stored, 0 when each of them failed, or -1 when the file was turned
// down before any line was tried.
int KsefSession::readKsefFile(const QString& path) {
    // Reset ahead of the early returns, so the success of an earlier file cannot carry over to
    // this one.
    wholeFileWritten_ = false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        readInfo_ = QStringLiteral("Nie można odczytać pliku ") + path;
        core::interaction().message(readInfo_);
        return -1;
    }
    KsefInvoice inv;
    try {
        inv = ParseKsefXml(f.readAll());
    } catch (const core::ConversionError& e) {
        refuseFile(path, QStringLiteral("plik jest uszkodzony, to nie jest poprawny dokument XML (") +
                             QString::fromUtf8(e.what()) + QStringLiteral(")."));
        return -1;
    }
    if (!inv.otherKind.isEmpty()) {
        refuseFile(path, QStringLiteral("dokument rodzaju ") + inv.otherKind +
                             QStringLiteral(" nie jest fakturą KSeF FA; nie został wczytany."));
        return -1;
    }
    if (inv.lines.isEmpty()) {
        refuseFile(path, QStringLiteral("faktura ") + inv.number +
                             QStringLiteral(" nie ma pozycji ze stawką VAT (P_12); nic nie wczytano."));
        return -1;
    }
    // One number binds the lines of this file; setPackagePayment and saveToRegister find them by
    // it. It is drawn after the checks, so a refused file uses none up.
    package_ = static_cast<int>(core::dmBazaFB().NewKey());
    int written = 0;
    // Every line is a save of its own: a refused line leaves the others stored, and the count
    // shows the shortfall.
    for (const KsefLine& l : inv.lines)
        if (saveLine(inv, l)) ++written;
    // Has to follow the lines, since it updates rows already stored under the package number.
    if (!inv.account.isEmpty()) setPackagePayment(inv);
    const QString what = QStringLiteral("faktura ") + inv.number + QStringLiteral(", NIP dostawcy ") +
                         inv.nip + (inv.supplierName.isEmpty() ? QString() : u' ' + inv.supplierName);
    // Only a full count lets fetchOrRead move the file. With 2 of 3 lines stored the file is
    // reported as refused and stays, while the 2 rows remain in the table.
    if (written == static_cast<int>(inv.lines.size())) {
        wholeFileWritten_ = true;
        readInfo_ = QStringLiteral("Wczytano plik ") + path + QStringLiteral(": ") + what +
                    QStringLiteral(", pozycji: ") + QString::number(written);
        addLogLine(now() + u' ' + readInfo_);
    } else {
        refuseFile(path, what + QStringLiteral(", zapisano pozycji: ") + QString::number(written) +
                             QStringLiteral(" z ") + QString::number(inv.lines.size()) + u'.');
    }
    return written;
}

// Converts everything before the save is opened, so a bad value is refused without touching the
// database. Within the save come the check for an earlier copy, the contractor, the own goods code
// and last the insert.
bool KsefSession::saveLine(const KsefInvoice& invoice, const KsefLine& l) {
    Q_UNUSED(invoice);
    const QString what = QStringLiteral("FA_KSEF ") + l.invoiceNumber + u' ' + l.number;
    const auto refuse = [&](const QString& text) {
        core::interaction().message(text);
        addLogLine(now() + u' ' + what + QStringLiteral(": ") + text);
        return false;
    };
    const auto rateOf = RateOfText(l.rateText);
    if (!rateOf)
        return refuse(QStringLiteral("Nieznana stawka VAT '%1' w pozycji %2 faktury %3: pozycja nie "
                                     "została zapisana")
                          .arg(l.rateText, l.number, l.invoiceNumber));
    const QString vatCode = rateOf->first;
    const int rate = rateOf->second;
    QDate issued;
    core::Decimal price, net, vat;
    int lineNo = 0;
    try {
        issued = dateOfText(l.issueDate);
        price = amountOfText(l.price.isEmpty() ? QStringLiteral("0") : l.price, 4);
        // Four places make the VAT below exact before rounding: 100.50 is 1005000 units, times 23
        // gives 23115000, which read with six places is 23.115 and becomes 23.12.
        net = amountOfText(l.net.isEmpty() ? QStringLiteral("0") : l.net, 4);
        bool ok = true;
        // A line without a number is stored with LP 0; a number that is no integer refuses the
        // line.
        if (!l.number.isEmpty()) lineNo = l.number.toInt(&ok);
        if (!ok) throw core::ConversionError(QStringLiteral("'%1' nie jest liczbą całkowitą").arg(l.number));
        // VAT = net × rate / 100, rounded to the cent halves away from zero.
        vat = core::Decimal(net.unscaled() * rate, 6).rescaled(2);
        // Replaces the zero net and VAT worked out above from the absent net. A gross of 123.00 at
        // 23 % gives NetOfGross(12300, 23) = 10000, hence VAT 23.00 and net 100.0000.
        if (l.net.isEmpty() && !l.gross.isEmpty()) {
            // A line priced from gross carries no net of its own: the net is
            // the gross less its VAT, given by the file or taken out at the rate.
            const core::Decimal gross = amountOfText(l.gross, 2);
            vat = l.vatAmount.isEmpty()
                      ? core::Decimal(gross.unscaled() - NetOfGross(gross.unscaled(), rate), 2)
                      : amountOfText(l.vatAmount, 2);
            // Taking the net as a difference keeps net plus VAT equal to the gross, whichever way
            // the VAT was obtained.
            net = core::Decimal(gross.unscaled() - vat.unscaled(), 2).rescaled(4);
            // NetOfGross keeps the scale it is given, so four-place prices work too: 1.2300 at 23
            // % becomes 1.0000.
            if (l.price.isEmpty() && !l.grossPrice.isEmpty())
                price = core::Decimal(NetOfGross(amountOfText(l.grossPrice, 4).unscaled(), rate), 4);
        }
    } catch (const core::ConversionError& e) {
        return refuse(QString::fromUtf8(e.what()));
    }
    const QString itemId = l.itemId.trimmed();
    // The same shape in which assignGoods stores NAZWA_ODB, 40 characters in capitals; if one
    // changes, the lookup by name no longer finds the mapping.
    const QString nameKey = l.name.left(40).toUpper();

    return write(what, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Looks for the same number, NIP and date in another package. Without the condition on
        // PACZKA the second line of an invoice would find the first and count as a repeat.
        const bool stored = fb::exists(
            db, tr,
            QStringLiteral("SELECT PACZKA FROM FA_KSEF WHERE NUMFAK=CAST(:N AS VARCHAR(100)) AND "
                           "NIP=CAST(:NIP AS VARCHAR(100)) AND DATA_FAKTURY=:D AND ARCH=0 AND PACZKA<>:P"),
            {{QStringLiteral("N"), l.invoiceNumber},
             {QStringLiteral("NIP"), l.nip},
             {QStringLiteral("D"), issued},
             {QStringLiteral("P"), package_}});
        const auto found = fb::readRow(db, tr, QStringLiteral("SELECT KOD, NIEAKTYWNY FROM P_SZUKNIP(:NIP)"),
                                       {{QStringLiteral("NIP"), l.nip}});
        int contractor = found && !found->at(0).isNull() ? static_cast<int>(found->at(0).toInt()) : 0;
        // No row, a null or a number below 1 all lead to contractor 111, so an unknown supplier
        // does not stop the line.
        if (contractor < 1) contractor = 111;
        // Sought by the supplier's item id first and by name only if that gave nothing. It may
        // stay empty; assignGoods can fill the stored rows later.
        QString own;
        // An item without an id would match every mapping stored without one.
        if (!itemId.isEmpty()) {
            const auto a = fb::readRow(
                db, tr, QStringLiteral("SELECT ASORT FROM OBCYAS WHERE KOD_ODB=CAST(:K AS VARCHAR(100))"),
                {{QStringLiteral("K"), itemId.left(60)}});
            if (a) own = a->at(0).toString().trimmed();
        }
        if (own.isEmpty() && !nameKey.isEmpty()) {
            const auto a = fb::readRow(
                db, tr, QStringLiteral("SELECT ASORT FROM OBCYAS WHERE NAZWA_ODB=CAST(:N AS VARCHAR(100))"),
                {{QStringLiteral("N"), nameKey}});
            if (a) own = a->at(0).toString().trimmed();
        }
        // Stands in DATA_FAKOR and DATA_ZAMOW, for which the invoice line supplies no date.
        const QDate zero(1899, 12, 30);
        // A repeated invoice is still inserted, but with ARCH 2 instead of 0, which also keeps it
        // out of the check for earlier copies. TERM_ZAPL starts as NULL until setPackagePayment.
        // The own code fills both ASORT and EAN, and texts are cut before binding.
        fb::execute(
            db, tr,
            QStringLiteral(
                "INSERT INTO "
                "FA_KSEF(KOD,PACZKA,NUMFAK,DATA_FAKTURY,DATA_DWP,TERM_ZAPL,TZ_DNI,NR_ZAMOW,NUMPOFAK,"
                "DATA_FAKOR,DATA_ZAMOW,LP,ASORT,EAN,NAZWA,JM,PKWIU,ILOSC,ILOSC2,STAWKA_VAT,KOD_VAT,CENA,"
                "WARTOSC,"
                "PODATEK,NIP,FV,FANO,BYLO,DOSTAWA,ASORT_KLIENTA,MESID,DOKID,REJ,ARCH,KONTO,JAKPLACI) VALUES("
                ":KOD,:PACZKA,:NUMFAK,:DATA,:DATA,NULL,0,'','',:ZERO,:ZERO,:LP,:ASORT,:ASORT,:NAZWA,:JM,'"
                "zKSeF',"
                ":ILOSC,0,:STAWKA,:KOD_VAT,:CENA,:WARTOSC,:PODATEK,:NIP,1,0,1,'',:ASORT_KLIENTA,:MESID,:"
                "DOKID,"
                ":REJ,:ARCH,:KONTO,:JAKPLACI)"),
            {{QStringLiteral("KOD"), contractor},
             {QStringLiteral("PACZKA"), package_},
             {QStringLiteral("NUMFAK"), l.invoiceNumber},
             {QStringLiteral("DATA"), issued},
             {QStringLiteral("ZERO"), zero},
             {QStringLiteral("LP"), lineNo},
             {QStringLiteral("ASORT"), own},
             {QStringLiteral("NAZWA"), l.name.left(40)},
             // The unit column holds three characters ("szt." is stored as "szt").
             {QStringLiteral("JM"), l.unit.left(3)},
             {QStringLiteral("ILOSC"), quantityOfText(l.quantity)},
             {QStringLiteral("STAWKA"), core::Decimal(rate, 0)},
             {QStringLiteral("KOD_VAT"), vatCode},
             {QStringLiteral("CENA"), price},
             {QStringLiteral("WARTOSC"), net},
             {QStringLiteral("PODATEK"), vat.rescaled(4)},
             {QStringLiteral("NIP"), l.nip},
             {QStringLiteral("ASORT_KLIENTA"), itemId.left(20)},
             {QStringLiteral("MESID"), messageId_},
             {QStringLiteral("DOKID"), documentId_},
             {QStringLiteral("REJ"), registerNo},
             {QStringLiteral("ARCH"), stored ? 2 : 0},
             {QStringLiteral("KONTO"), l.account},
             {QStringLiteral("JAKPLACI"), l.paymentForm}});
    });
}

// Writes account, due date and payment form to all rows of the current package at once. An
// unreadable date or form stops the update as a whole, the account included.
bool KsefSession::setPackagePayment(const KsefInvoice& inv) {
    const QString what = QStringLiteral("FA_KSEF ") + inv.number;
    // Stays null when the invoice has no due date, and TERM_ZAPL is then written as NULL.
    fb::Value due;
    QString form;
    try {
        if (!inv.dueDate.trimmed().isEmpty()) due = dateOfText(inv.dueDate);
        if (!inv.paymentForm.isEmpty()) {
            bool ok = false;
            const int n = inv.paymentForm.trimmed().toInt(&ok);
            if (!ok)
                throw core::ConversionError(
                    QStringLiteral("Forma płatności '%1' nie jest liczbą całkowitą").arg(inv.paymentForm));
            // Normalises the number: "06" is stored as "6". With no form given the parameter is
            // null, and COALESCE keeps what the insert put into JAKPLACI.
            form = QString::number(n);
        }
    } catch (const core::ConversionError& e) {
        const QString text = QString::fromUtf8(e.what());
        core::interaction().message(text);
        addLogLine(now() + u' ' + what + QStringLiteral(": ") + text);
        return false;
    }
    return write(what, [&](core::Save& save) {
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("UPDATE FA_KSEF SET KONTO=:K, TERM_ZAPL=:T, "
                                   "JAKPLACI=COALESCE(CAST(:J AS VARCHAR(20)), JAKPLACI) WHERE PACZKA=:P"),
                    {{QStringLiteral("K"), inv.account},
                     {QStringLiteral("T"), due},
                     {QStringLiteral("J"), form.isEmpty() ? fb::Value() : fb::Value(form)},
                     {QStringLiteral("P"), package_}});
    });
}

// Sets the own goods code on the contractor's stored lines and remembers the pairing in OBCYAS,
// where saveLine looks it up for later invoices. Both statements share one save, so neither stands
// without the other.
bool KsefSession::assignGoods(int contractor, const QString& ownCode, const QString& theirCode,
                              const QString& theirName) {
    const QString code = theirCode.trimmed().toUpper();
    // Kept whole here and split further down: a name of 50 characters puts 40 into NAZWA_ODB and
    // 10 into NAZWA_ODB2.
    const QString name = theirName.toUpper();
    // The second statement has no MATCHING clause, so Firebird decides by the primary key of
    // OBCYAS whether it updates or inserts.
    return write(QStringLiteral("Przypisz asortyment"), [&](core::Save& save) {
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("UPDATE FA_KSEF SET ASORT=:A WHERE KOD=:KOD AND "
                                   "UPPER(ASORT_KLIENTA)=CAST(:T AS VARCHAR(100))"),
                    {{QStringLiteral("A"), ownCode},
                     {QStringLiteral("KOD"), contractor},
                     {QStringLiteral("T"), code}});
        // KOD_ODB holds 15 characters: a longer code is found again by the name.
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("UPDATE OR INSERT INTO OBCYAS(KOD,ASORT,KOD_ODB,NAZWA_ODB,NAZWA_ODB2) "
                                   "VALUES(:KOD,:A,:T,:N1,:N2)"),
                    {{QStringLiteral("KOD"), contractor},
                     {QStringLiteral("A"), ownCode},
                     {QStringLiteral("T"), code.left(15)},
                     {QStringLiteral("N1"), name.left(40)},
                     {QStringLiteral("N2"), name.mid(40, 40)}});
    });
}

// Hands a package to the stored procedure of the active year, so the period 202405 calls
// P_CREATEFAKSEF2024. An unusable period is reported before any save is opened.
bool KsefSession::saveToRegister(int package, int reg, const QString& warehouse, const QString& direction) {
    QString y;
    try {
        y = year();
    } catch (const core::ConversionError& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
        return false;
    }
    const QString period = core::ActivePeriod();
    return write(QStringLiteral("Zapisz w bazie"), [&](core::Save& save) {
        // Stays ahead of the procedure call, so that the check for a closed period comes before
        // anything is entered in the register.
        save.refuseClosed(period);
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("EXECUTE PROCEDURE P_CREATEFAKSEF") + y +
                        QStringLiteral(" (:PROKMC, :PREJ, :MAGAZYN, :KIERUNEK, :PACZKA)"),
                    {{QStringLiteral("PROKMC"), period},
                     {QStringLiteral("PREJ"), reg},
                     {QStringLiteral("MAGAZYN"), warehouse},
                     {QStringLiteral("KIERUNEK"), direction},
                     {QStringLiteral("PACZKA"), package}});
    });
}

// Confirms a message to the service and notes the outcome on the document's rows. The service's
// answer is returned as it came, whether or not that update succeeded.
QString KsefSession::confirm(const QString& documentId, const QString& messageId,
                             const QString& invoiceNumber) {
    QString answer = taxid::CallPefConfirm(0, QString(), QString(), messageId);
    addLogLine(answer + QStringLiteral(": ") + invoiceNumber);
    int status = 0;
    // 204 is tested first and wins if both numbers occur. Any other answer leaves the status at 0,
    // which means no update.
    if (answer.contains(QStringLiteral("204")))
        status = 204;
    else if (answer.contains(QStringLiteral("404")))
        status = 404;
    // Rows read from a file placed by hand carry an empty DOKID, so an empty id would mark all of
    // those.
    if (status != 0 && !documentId.isEmpty())
        write(QStringLiteral("Potwierdź"), [&](core::Save& save) {
            fb::execute(save.database(), save.transaction(),
                        QStringLiteral("UPDATE FA_KSEF SET STATUS=:S WHERE DOKID=:D"),
                        {{QStringLiteral("S"), status}, {QStringLiteral("D"), documentId}});
        });
    addLogLine(messageId + QStringLiteral(": ") + answer);
    return answer;
}

} // namespace vat::ksef
