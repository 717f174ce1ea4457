/*
 * Sums the transfers of one own bank and one date per payee and lays them out as a report grouped
 * by the payee's bank. A request becomes a statement with bound values, read() runs it, copies the
 * rows into memory while adding up each bank, and then builds the bands over those rows. The
 * report therefore has content only after read() has returned true. The remaining functions list
 * the own banks and turn a list item back into its number.
 */
#include "transfers/printing/BankSummary.h"
#include "platform/report/PrintPort.h"

#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/texts/AmountInWords.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "platform/report/StandardPageHeader.h"
#include "transfers/printing/LayoutStyle.h"
#include "transfers/printing/TransferPrint.h"

#include <QHash>

namespace transfers::printing {

using report::Band;
using report::FieldType;
using report::mm;
using report::TextElement;

// Keeps the rows together with the report that points at them. Members are destroyed in reverse
// order, so the report goes first, while its data source still exists. The sums are keyed by the
// NR_BANKU text.
class BankSummaryLayout {
public:
    report::MemoryDataSource rows;
    report::Report layout;
    QHash<QString, core::Money> bankSums;
};

// BankOfItem reads the number back from this text, so the number has to stay in front of the first
// colon.
QString SummaryBank::item() const {
    return QString::number(nr) + QStringLiteral(" :") + name;
}

// Any onlyNr of zero or less lists every own bank. The list is filled before the transaction ends,
// so the caller needs neither the query nor the transaction.
QList<SummaryBank> SummaryBanks(fb::Database& db, int onlyNr) {
    QList<SummaryBank> banks;
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(onlyNr > 0 ? QStringLiteral("SELECT NR, NAZWA, KONTO FROM NASZBANK WHERE NR=:NR")
                        : QStringLiteral("SELECT NR, NAZWA, KONTO FROM NASZBANK ORDER BY NR"));
    // Bound only when the chosen statement contains :NR.
    if (onlyNr > 0) q.setParam(QStringLiteral("NR"), onlyNr);
    for (q.open(); !q.eof(); q.next())
        banks.append({static_cast<int>(q.field(0).toInt()), q.field(1).toString(), q.field(2).toString()});
    q.close();
    tr.commit();
    return banks;
}

// Takes the text before the first colon, so "3 :Bank" gives 3 and colons in the name do no harm. A
// text without a colon is read whole: "3" gives 3, while "abc" or an empty text gives 0.
int BankOfItem(const QString& item) {
    bool ok = false;
    const int nr = item.section(u':', 0, 0).trimmed().toInt(&ok);
    return ok ? nr : 0;
}

// Text for display: when exportedFile is set, the statement takes the file and operator from their
// own request fields and ignores the condition.
QString ExportedFileConditionText(const QString& fileName, const QString& operatorName) {
    QString text = QStringLiteral("Export=1 and PLIK='") + fileName + u'\'';
    if (!operatorName.isEmpty()) text += QStringLiteral(" and Operator='") + operatorName + u'\'';
    return text;
}

// Date and bank always restrict the rows; then exactly one case applies, tested in this order: the
// exported file, the word EXPORT in either case, the user's own condition, or no further limit.
BankSummaryStatement BankSummaryStatementOf(const BankSummaryRequest& request) {
    BankSummaryStatement s;
    s.params = {{QStringLiteral("DATA"), request.date}, {QStringLiteral("XNR"), request.bank}};
    QString where = QStringLiteral(" WHERE DATATRAN=:DATA AND NASZBANK=:XNR");
    const QString condition = request.condition.trimmed();
    if (request.exportedFile) {
        where += QStringLiteral(" AND EXPORT=1 AND PLIK=:PLIK");
        s.params.append({QStringLiteral("PLIK"), request.fileName});
        if (!request.operatorName.isEmpty()) {
            where += QStringLiteral(" AND OPERATOR=:OPERATOR");
            // A transfer keeps the first twelve characters of its operator's name.
            s.params.append({QStringLiteral("OPERATOR"), request.operatorName.left(12)});
        }
    } else if (condition.compare(QStringLiteral("EXPORT"), Qt::CaseInsensitive) == 0) {
        where += QStringLiteral(" AND EXPORT=1");
    } else if (!condition.isEmpty()) {
        where += QStringLiteral(" AND (") + condition + QStringLiteral("\n)");
        // The parentheses keep a typed OR inside the date and bank limits. The closing one stands
        // on a new line so that a "--" comment ending the typed text cannot swallow it. The flag
        // sends read() down the typed statement route.
        s.typed = true;
    }
    // read() takes these columns by position, so their order must not change alone. Two transfers
    // of 100 and 50 to the same payee and account give one line of 150; a second account gives a
    // second line. Sorting by NR_BANKU first keeps each report group in one piece.
    s.sql =
        QStringLiteral(
            "SELECT NR_BANKU, KOD, NAZWA_1W, NAZWA_2W, KONTO_W, SUM(KWOTA) AS KWOTA FROM PRZELEWY") +
        where +
        QStringLiteral(" GROUP BY NR_BANKU, KOD, NAZWA_1W, NAZWA_2W, KONTO_W ORDER BY NR_BANKU, NAZWA_1W");
    return s;
}

// The request is copied, but dm is kept by reference and must outlive the summary.
BankSummary::BankSummary(core::TdmBazaFB& dm, const BankSummaryRequest& request)
    : dm_(dm), request_(request), layout_(std::make_unique<BankSummaryLayout>()) {}

// Defined here because the unique_ptr needs the complete BankSummaryLayout to delete it.
BankSummary::~BankSummary() = default;

int BankSummary::rowCount() const {
    return layout_->rows.rowCount();
}

report::Report& BankSummary::report() {
    return layout_->layout;
}

// Call it once per summary: the bank sums are added to and not reset, so a second run would count
// the amounts twice.
bool BankSummary::read() {
    report::MemoryDataSource& src = layout_->rows;
    // The order of these fields is the order of the values handed to addRow below.
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, FieldType>>{{"NR_BANKU", FieldType::Text},
                                                                  {"KOD", FieldType::Integer},
                                                                  {"NAZWA", FieldType::Text},
                                                                  {"KONTO_W", FieldType::Text},
                                                                  {"KWOTA", FieldType::Number}})
        src.addField(QString::fromLatin1(name), type);
    const BankSummaryStatement s = BankSummaryStatementOf(request_);
    // Shared by both routes below, with the query already open. Six result columns become five
    // fields, as the two name parts are joined into NAZWA.
    auto readRows = [this, &src](fb::Query& q) {
        for (; !q.eof(); q.next()) {
            const QString bank = q.field(0).toString();
            const core::Money amount = q.field(5).toMoney();
            layout_->bankSums[bank] += amount;
            src.addRow({bank, q.field(1),
                        q.field(2).toString() + QStringLiteral("  ") + q.field(3).toString(),
                        q.field(4).toString(), amount});
        }
    };
    if (s.typed) {
        // The user's own condition: as typed, read-only, logged whole; one
        // that would close the summary's own parentheses is refused first.
        if (core::RefusedTypedCondition(dm_, QStringLiteral("ZestPBank"), s.sql,
                                        request_.condition.trimmed()) ||
            !core::RunTypedStatement(dm_, QStringLiteral("ZestPBank"), s.sql, s.params, readRows,
                                     QStringLiteral("Błędnie sformułowane kryterium wyboru"),
                                     QStringLiteral("Błędne kryterium")))
            return false;
    } else {
        // The rows are copied into memory before the commit, so printing needs no open
        // transaction.
        fb::Database& db = dm_.IBDatabaseZORV();
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(s.sql);
        fb::bind(q, s.params);
        q.open();
        readRows(q);
        q.close();
        tr.commit();
    }

    // Stays empty when the bank number is not found, which leaves the second title line blank.
    QString bankLine;
    if (const auto own = fb::readRow(dm_.IBDatabaseZORV(),
                                     QStringLiteral("SELECT NAZWA, KONTO FROM NASZBANK WHERE NR=:NR"),
                                     {{QStringLiteral("NR"), request_.bank}}))
        bankLine = own->at(0).toString() + QStringLiteral("    Nr konta ") + own->at(1).toString();

    report::Report& r = layout_->layout;
    r.name = QStringLiteral("TfmQRZestPBank");
    r.title = r.name;
    r.setDataSource(&src);
    r.page.orientation = QPageLayout::Portrait;
    r.page.marginsMm = QMarginsF(10, 10, 10, 10);
    const QString firm = core::ParamStore().CompanyName();
    Band& ph = r.pageHeader();
    ph.height = mm(5);
    report::StandardPageHeader{.dateAt = at(0, 0, 60),
                               .dateStyle = font(7),
                               .firm = firm,
                               .firmAt = at(62, 0, 95),
                               .firmStyle = font(8, true),
                               .pageAt = at(160, 0, 30),
                               .pageStyle = font(7, false, Qt::AlignRight),
                               .pagePrefix = QStringLiteral("Strona nr.")}
        .addTo(ph);
    Band& title = r.titleBand();
    title.height = mm(16);
    title.addLabel(QStringLiteral("ZESTAWIENIE ZBIORCZE PRZELEWÓW Z DNIA ") +
                       core::FormatDateDMY(request_.date),
                   at(0, 2, 190, 6), font(12, true, Qt::AlignHCenter));
    title.addLabel(bankLine, at(0, 9, 190, 5), font(9, false, Qt::AlignHCenter));

    // The group changes with NR_BANKU. Its captions and the detail fields share the left edges 0,
    // 19, 105 and 160, so move both together.
    report::Group& g = r.addGroup({QStringLiteral("NR_BANKU")});
    g.header.height = mm(12);
    g.header.addLabel(QStringLiteral("Zestawienie dla banku:"), at(0, 1, 45), font(9, true));
    g.header.addField(QStringLiteral("NR_BANKU"), at(46, 1, 30), {}, font(9, true));
    g.header.addLabel(firm, at(80, 1, 110), font(9));
    g.header.addLabel(QStringLiteral("Nr.Ewid"), at(0, 7, 18), font(8, true));
    g.header.addLabel(QStringLiteral("Nazwa kontrahenta"), at(19, 7, 85), font(8, true));
    g.header.addLabel(QStringLiteral("Konto"), at(105, 7, 55), font(8, true));
    g.header.addLabel(QStringLiteral("Kwota"), at(160, 7, 30), font(8, true, Qt::AlignRight));
    g.header.addLine(at(0, 11.5, 190, 0));
    Band& d = r.detail();
    d.height = mm(5);
    d.addField(QStringLiteral("KOD"), at(0, 0.5, 18), {}, font(8));
    d.addField(QStringLiteral("NAZWA"), at(19, 0.5, 85), {}, font(8));
    d.addField(QStringLiteral("KONTO_W"), at(105, 0.5, 55), {}, font(8));
    d.addField(QStringLiteral("KWOTA"), at(160, 0.5, 30), kSummaryAmountMask, font(8, false, Qt::AlignRight));
    g.footer.height = mm(12);
    g.footer.addLine(at(0, 0.5, 190, 0));
    g.footer.addLabel(QStringLiteral("RAZEM:"), at(105, 1, 30), font(9, true));
    g.footer.addExpression(QStringLiteral("SUM(KWOTA)"), at(150, 1, 40), kSummaryAmountMask,
                           font(9, true, Qt::AlignRight));
    // The bank's sum in words: the footer sees the last row of its bank.
    const QHash<QString, core::Money> sums = layout_->bankSums;
    // The function holds its own copy of the sums and looks them up by the row's bank. Only the
    // first text returned is printed; an empty list leaves the caption alone.
    g.footer.addFunction(
        [sums](const report::PrintContext& c) {
            const QStringList words = core::AmountInWords(
                100, sums.value(c.value(QStringLiteral("NR_BANKU")).toString()).toDecimal());
            return QStringLiteral("Słownie: ") + (words.isEmpty() ? QString() : words.first());
        },
        at(0, 6.5, 190), font(8));
    Band& su = r.summary();
    su.height = mm(8);
    su.addLine(at(0, 0.5, 190, 0));
    su.addLabel(QStringLiteral("OGÓŁEM:"), at(105, 1.5, 30), font(10, true));
    su.addExpression(QStringLiteral("SUM(KWOTA)"), at(140, 1.5, 50), kSummaryAmountMask,
                     font(10, true, Qt::AlignRight), TextElement::Accumulation::Running);
    return true;
}

// The summary owns the rows and the report and is destroyed on return, so the report must not be
// used after that.
bool PrintBankSummary(core::TdmBazaFB& dm, const BankSummaryRequest& request) {
    BankSummary summary(dm, request);
    if (!summary.read()) return false;
    report::showPreview(summary.report());
    return true;
}

} // namespace transfers::printing
