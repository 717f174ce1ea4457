/*
 * Collects what one invoice prints from the database and the program's settings, asks for the
 * number of copies and shows a preview for each. PrintInvoice drives it; GatherInvoice reads the
 * header first, because the lines, the contractor and the payment form are looked up by values
 * found there. Some state is shared beyond the call: the current packet number, the chosen
 * contractor code and the own-bank hook.
 */
#include "registers/printouts/PrintInvoice.h"
#include "platform/report/PrintPort.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/rtf/Rtf.h"
#include "registers/removal/NotePrintout.h"

#include <QTextDocument>

namespace registers::printouts {

namespace {

QString text(const fb::Query& q, const char* f) {
    return q.field(QString::fromLatin1(f)).toString().trimmed();
}
QDate date(const fb::Query& q, const char* f) {
    // A NULL column gives an invalid QDate instead of being converted.
    const fb::Value& v = q.field(QString::fromLatin1(f));
    return v.isNull() ? QDate() : v.toDate();
}

// A stored text (RTF or plain) as HTML for a rich-text band.
QString textHtml(const QString& stored) {
    // Returns an empty string because toHtml() yields markup even for an empty document, and
    // noteAndIssuer would then take the note as present.
    if (stored.trimmed().isEmpty()) return {};
    QTextDocument doc;
    // The RTF reader is given Windows-1250 bytes, so the text is encoded back first. If it fails,
    // the stored text is shown as it stands, and setPlainText replaces whatever the reader had put
    // into doc.
    if (!stored.trimmed().startsWith(QStringLiteral("{\\rtf")) ||
        !rtf::ReadRtf(core::encodeWin1250(stored), doc))
        doc.setPlainText(stored);
    return doc.toHtml();
}

} // namespace

// Returned by reference so that callers can set it as well as read it; PrintInvoice sets it before
// gathering and leaves it set.
int& CurrentPacketNumber() {
    static int packet = 0;
    return packet;
}

std::function<void(int)>& OwnBankChoice() {
    static std::function<void(int)> hook;
    return hook;
}

int DefaultCopies(fb::Database& db, int code) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT ILEKOPII FROM KARTOD WHERE KOD=:K"),
                                 {{QStringLiteral("K"), code}});
    // Only the value proposed in the copies prompt; an unknown contractor gives 0.
    return row ? static_cast<int>(row->at(0).toInt()) : 0;
}

std::optional<InvoicePrintData> GatherInvoice(fb::Database& db, int packet, const QString& kind) {
    InvoicePrintData d;
    // Any kind other than "S" is treated as the internal purchase document.
    d.layout = kind == u"S" ? InvoiceLayout::Sales : InvoiceLayout::PurchaseInternal;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    int jakplaci = 0, rej = 0;
    {
        // The inner block destroys the query before tr.end() is reached; the values needed later
        // are kept outside it.
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("Select * from P_DRUKFA(:TYP,:PPACZKA,:PKPKW,:PDUPLIKAT,:PDATA_DUPL)"));
        q.setParam(QStringLiteral("TYP"), kind);
        q.setParam(QStringLiteral("PPACZKA"), packet);
        q.setParam(QStringLiteral("PKPKW"), 0);
        q.setParam(QStringLiteral("PDUPLIKAT"), 0);
        q.setParam(QStringLiteral("PDATA_DUPL"), core::ZeroDate());
        q.open();
        // No header row means there is no document to print, and PrintInvoice then returns 0
        // without a message.
        if (q.eof()) return std::nullopt;
        d.invoiceDate = date(q, "DATA_FAKTURY");
        d.saleDate = date(q, "DATA_DWP");
        d.receiptDate = date(q, "DATA_WPLYWU");
        d.paymentDue = date(q, "TERM_ZAPL");
        d.numfak = text(q, "NUMFAK");
        d.nrPz = text(q, "NR_PZ");
        d.nrDok = text(q, "NR_DOK");
        d.tresc = text(q, "TRESC");
        d.tekst = textHtml(q.field(QStringLiteral("TEKST")).toString());
        d.currency = text(q, "SYM_WAL");
        d.fano = static_cast<int>(q.field(QStringLiteral("FANO")).toInt());
        d.kod = static_cast<int>(q.field(QStringLiteral("KOD")).toInt());
        d.documentValue = q.field(QStringLiteral("WARTOSC")).toMoney();
        d.rate = q.field(QStringLiteral("KURS")).toDecimal();
        jakplaci = static_cast<int>(q.field(QStringLiteral("JAKPLACI")).toInt());
        rej = static_cast<int>(q.field(QStringLiteral("REJ")).toInt());
    }
    // Set before ContractorAddressLines below, which is passed no contractor code of its own. The
    // global keeps this value after the return.
    core::g().ChosenContractorCode = d.kod;
    {
        fb::Query q(db, tr);
        // The active year is part of the procedure's name, which cannot be bound as a parameter,
        // so the name is checked before it goes into the SQL.
        q.setSql(QStringLiteral("Select * from ") +
                 core::checkedIdentifier(QStringLiteral("P_FKBODYFA") + core::GetActiveYear()) +
                 QStringLiteral("(:PPACZKA,:PKOD,:PTYPZ,:PTYPS)"));
        q.setParam(QStringLiteral("PPACZKA"), packet);
        q.setParam(QStringLiteral("PKOD"), d.kod);
        // The two flags are opposites: a sale sends 0 and 1, a purchase 1 and 0.
        q.setParam(QStringLiteral("PTYPZ"), kind == u"S" ? 0 : 1);
        q.setParam(QStringLiteral("PTYPS"), kind == u"S" ? 1 : 0);
        for (q.open(); !q.eof(); q.next()) {
            InvoiceLine l;
            l.kodVat = text(q, "KOD_VAT");
            l.quantity = q.field(QStringLiteral("ILOSC")).toDecimal();
            l.net = q.field(QStringLiteral("WARTOSC")).toMoney();
            l.vat = q.field(QStringLiteral("PODATEK")).toMoney();
            l.gross = q.field(QStringLiteral("WART_BRUTTO")).toMoney();
            l.bylo = static_cast<int>(q.field(QStringLiteral("BYLO")).toInt());
            // The column is looked up first, as the result may lack it; pkwiu then stays empty.
            if (q.fieldIndex(QStringLiteral("PKWIU")) >= 0) l.pkwiu = text(q, "PKWIU");
            l.unit = text(q, "NJM");
            l.netPrice = q.field(QStringLiteral("CENA_NETTO")).toDecimal();
            l.currencyValue = q.field(QStringLiteral("WART_WALUTA")).toMoney();
            d.lines.push_back(l);
        }
    }
    int ownBank = 0;
    if (const auto k = fb::readRow(
            db, tr, QStringLiteral("SELECT NAZWA, NAZWA2, NAZWA3, NIP, NASZBANK FROM KARTOD WHERE KOD=:K"),
            {{QStringLiteral("K"), d.kod}})) {
        d.name = k->at(0).toString().trimmed();
        d.name2 = k->at(1).toString().trimmed();
        d.name3 = k->at(2).toString().trimmed();
        d.nip = k->at(3).toString().trimmed();
        ownBank = static_cast<int>(k->at(4).toInt());
    }
    const auto form = fb::readRow(db, tr, QStringLiteral("SELECT OPIS, SZ FROM FZAPL WHERE JAKPLACI=:J"),
                                  {{QStringLiteral("J"), jakplaci}});
    d.paymentForm = form ? form->at(0).toString().trimmed() : QStringLiteral("PRZELEW");
    // An unknown form gives 0, which is not the 3 that makes ComputeInvoiceTotals zero the payment
    // amount.
    d.paymentFormSz = form ? static_cast<int>(form->at(1).toInt()) : 0;
    // The reads in tr are done, so it is not held open while a bank is being chosen.
    tr.end();
    core::ContractorAddressLines(d.address1, d.address2);

    // The firm's own bank: the contractor's, else one chosen on the own-bank table.
    if (d.layout == InvoiceLayout::Sales && masterdata::hasDmFBKartoteki()) {
        masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
        md.Open(QStringLiteral("IBTblNaszBank"));
        data::DataSet& banks = md.dataset(QStringLiteral("IBTblNaszBank"));
        // The bank is read from whatever row the data set stands on afterwards, so a hook has to
        // leave it on the chosen one. With no hook the first row is used. The hook is tested
        // because calling an empty std::function throws.
        if (!banks.locate(QStringLiteral("NR"), {fb::Value(ownBank)})) {
            banks.first();
            if (OwnBankChoice()) OwnBankChoice()(ownBank);
        }
        if (!banks.eof() && !banks.isEmpty()) {
            d.bankAccount = banks.value(QStringLiteral("KONTO")).toString().trimmed();
            d.bankName = banks.value(QStringLiteral("NAZWA")).toString().trimmed();
        }
    }
    d.companyNip = core::ParamStore().CompanyNip();
    d.companyRegon = core::ParamStore().CompanyRegon();
    // The document's own register decides the stamp, and the active one stands in when REJ is not
    // positive.
    const int stamp =
        core::InvoiceStampNumber(rej > 0 ? rej : core::g().ActiveRegister.toInt(), d.invoiceDate);
    d.stampHtml = registers::notes::LetterheadHtml(stamp);
    d.userName = core::g().UserFullName;
    return d;
}

// Returns the number of previews shown: 0 when nothing was found, reading failed or the prompt was
// cancelled.
int PrintInvoice(int packet, const QString& kind) {
    CurrentPacketNumber() = packet;
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    std::optional<InvoicePrintData> d;
    try {
        d = GatherInvoice(db, packet, kind);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return 0;
    } catch (const std::invalid_argument& e) {
        core::interaction().message(QString::fromStdString(e.what()));
        return 0;
    }
    if (!d) return 0;
    qint64 copies = DefaultCopies(db, d->kod);
    // copies goes in as the proposed number and comes back as the answer.
    if (!core::AskInteger(QString(), QStringLiteral("Ile kopii faktury "), copies) || copies <= 0) return 0;
    int shown = 0;
    for (qint64 i = 0; i < copies; ++i) {
        // Each copy gets a new report with its own copy of *d, because the constructor takes the
        // data over. The class follows the same test of kind that set the layout in GatherInvoice.
        std::unique_ptr<InvoiceReport> r;
        if (kind == u"S")
            r = std::make_unique<TfmQrWydrFaFK1>(*d);
        else
            r = std::make_unique<TfmQrWydrFaFK2>(*d);
        report::showPreview(*r);
        ++shown;
    }
    return shown;
}

} // namespace registers::printouts
