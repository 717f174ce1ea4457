/*
 * Lists the shops' turnovers for a period and prints a statement for each chosen one. The account
 * list comes from a stored procedure named after the year, and a second list shows the ledger sums
 * by register for the account the first one stands on, so it has to be reopened when that row
 * changes. Rows leave the dataset as plain ShopTurnover values, and printing works from those
 * values alone, adding the firm, user and shop texts from the database. Each statement is laid out
 * from top to bottom in a single title band.
 */
#include "trade/shops/ShopTurnovers.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/NumberMask.h"
#include "core/db/FieldFormats.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "platform/report/PrintPort.h"
#include "platform/report/Report.h"

#include <algorithm>

namespace trade::shops {

namespace {

// The year is joined into procedure and table names, which SQL cannot take as parameters, so
// nothing but four ASCII digits may pass.
bool isYear(const QString& y) {
    return y.size() == 4 && std::all_of(y.begin(), y.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A list with these columns and no rows, for a year without a ledger.
const QString kNoRegisters = QStringLiteral(
    "select CAST('' AS VARCHAR(20)) as KONTO, CAST(0 AS INTEGER) as REJ, CAST(0 AS NUMERIC(15,4)) as Wn, "
    "CAST(0 AS NUMERIC(15,4)) as Ma from RDB$DATABASE where 1=0");

// The contractor of a shop code; nothing for a code that is no number.
std::optional<int> contractorOf(const QString& code) {
    bool ok = false;
    // Leading zeros fall away: "005" is contractor 5.
    const int kod = code.toInt(&ok);
    if (!ok) return std::nullopt;
    return kod;
}

QString amount(core::Money m) {
    return core::FormatNumberMask(m.toDecimal(), QStringLiteral("# ### ##0.00"));
}

report::Style style(qreal size = 9, bool bold = false, bool right = false) {
    report::Style s;
    s.size = size;
    s.bold = bold;
    if (right) s.align = Qt::AlignRight;
    return s;
}

// Height of one text line; the vertical steps of the statement are built on it.
constexpr qreal kLine = 14;

} // namespace

QString ShopCodeOfAccount(const QString& account) {
    // The shop is coded in the last three characters: "238-000-005" gives "005". A shorter account
    // comes back whole.
    return account.trimmed().right(3);
}

TurnoverList::TurnoverList(fb::Database& db) : db_(db), accounts_(db), registers_(db) {}

// The register list depends on the account list's current row, so it is closed first.
void TurnoverList::Close() {
    registers_.close();
    accounts_.close();
}

// Returns true only when both lists are open; after a database error or a bad year both are
// closed.
bool TurnoverList::Open(const QDate& from, const QDate& to, const QString& year) {
    Close();
    // Kept for the register list, which is reopened later without being given the period again.
    from_ = from;
    to_ = to;
    try {
        // Caught below in this same method: a malformed year closes the lists and returns false
        // without a message, while a database error is shown.
        if (!isYear(year)) throw std::invalid_argument("year");
        accounts_.openOrThrow(
            QStringLiteral("select konto, k1 as dostawy_W,k2 as dostawy_O,k3 as rozchod,k4,k5 as "
                           "przychod,k6,k7,k8,k9,w1,w2,w3,x1,x2,r4,z1,z2,z3,t1,t2,k3w,k3m from "
                           "pwm_sklepy762_") +
                year + QStringLiteral("(:od,:do)"),
            {{QStringLiteral("od"), fb::Value(from)}, {QStringLiteral("do"), fb::Value(to)}});
        core::FormatFields(accounts_.dataSet());
        // Inside the try block, so a failure here also closes the account list that has just
        // opened.
        OpenRegistersOfCurrent();
        return true;
    } catch (const fb::Error& e) {
        // Closed before the message appears, so no half-opened pair of lists stands behind it.
        Close();
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    } catch (const std::invalid_argument&) {
        Close();
    }
    return false;
}

// Call it whenever the account list moves to another row. With that list closed the registers
// simply stay closed.
void TurnoverList::OpenRegistersOfCurrent() {
    registers_.close();
    if (!accounts_.dataSet().active()) return;
    const std::optional<ShopTurnover> c = current();
    // The ledger table follows the start date: a period from 1 January 2024 reads FK_2024.
    const QString year = QString::number(from_.year()).rightJustified(4, u'0');
    registers_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        // The catalogue is looked up on this transaction before the dataset opens, so it has to be
        // running already.
        if (!tr.active()) tr.start();
        // A year without a ledger table gets the empty select with the same four columns, so the
        // list opens with no rows instead of failing.
        if (isYear(year) && fb::Catalogue(db, tr).table(QStringLiteral("FK_") + year)) {
            ds.setSql(QStringLiteral("select KONTO,REJ,sum(KWOTA_WN)as Wn,sum(KWOTA_MA)as Ma from FK_") +
                      year +
                      QStringLiteral(" WHERE data>=:od and data<=:do AND KONTO=:KONTO  AND TYP_FK='1' and "
                                     "rej<>0 group by 1,2"));
            ds.setParam(QStringLiteral("od"), from_);
            ds.setParam(QStringLiteral("do"), to_);
            // An empty account list has no current row; an empty account is bound then.
            ds.setParam(QStringLiteral("KONTO"), c ? c->account : QString());
        } else {
            ds.setSql(kNoRegisters);
        }
        ds.open();
    });
    core::FormatFields(registers_.dataSet());
}

std::optional<ShopTurnover> TurnoverList::current() const {
    // An open list without a row also gives nothing, so callers need to test the result.
    if (!accounts_.dataSet().active() || accounts_.dataSet().recNo() < 0) return std::nullopt;
    auto m = [&](const char* name) { return accounts_.dataSet().value(QString::fromLatin1(name)).toMoney(); };
    ShopTurnover t;
    t.account = accounts_.dataSet().value(QStringLiteral("KONTO")).toString().trimmed();
    // The query's aliases are unquoted, and Firebird folds such names to upper case.
    t.ownDeliveries = m("DOSTAWY_W");
    t.outsideDeliveries = m("DOSTAWY_O");
    t.issues = m("ROZCHOD");
    // k4 and k6 to k9 have no alias in the query; their meaning is fixed here and by the captions
    // of the statement.
    t.opening = m("K4");
    t.receipts = m("PRZYCHOD");
    t.total = m("K6");
    t.issued = m("K7");
    t.closing = m("K8");
    t.closingTotal = m("K9");
    t.k3w = m("K3W");
    t.k3m = m("K3M");
    return t;
}

// Walks the dataset itself, since current() reads only the row it stands on. The place is
// remembered and the controls are switched off so that the walk is not seen on screen.
QList<ShopTurnover> TurnoverList::marked() {
    QList<ShopTurnover> out;
    if (!accounts_.dataSet().active()) return out;
    const data::DataSet::Bookmark here = accounts_.dataSet().bookmark();
    accounts_.dataSet().disableControls();
    for (const data::DataSet::Bookmark b : accounts_.dataSet().markedRows())
        if (accounts_.dataSet().gotoBookmark(b))
            if (const std::optional<ShopTurnover> t = current()) out << *t;
    // Go back before the controls are switched on, or they would show the last marked row.
    accounts_.dataSet().gotoBookmark(here);
    accounts_.dataSet().enableControls();
    return out;
}

// Code and name, as in "005: name"; a code that is no number is shown with nothing after the
// colon.
QString TurnoverList::CurrentShopLabel() {
    const std::optional<ShopTurnover> c = current();
    if (!c) return {};
    const QString code = ShopCodeOfAccount(c->account);
    QString name;
    if (const std::optional<int> kod = contractorOf(code))
        name = fb::readNames(db_, QStringLiteral("select nazwa||' '||nazwa2 as n from kartod where kod=:KOD"),
                             {{QStringLiteral("KOD"), *kod}})
                   .value(0);
    return code + QStringLiteral(": ") + name;
}

// Fills only the texts; the period and the print time are left for the caller to set.
StatementHeader ReadStatementHeader(fb::Database& db, const QString& login, const QString& account) {
    StatementHeader h;
    h.firm = core::ParamStore().CompanyName();
    // In SQL a null part makes the whole joined text null, so each part is wrapped in COALESCE; a
    // user without a first name still gets the surname.
    h.user =
        fb::readNames(db,
                      QStringLiteral("select COALESCE(imie,'')||' '||COALESCE(nazwisko,'') as u from myusers "
                                     "where loguz=:LOGIN"),
                      {{QStringLiteral("LOGIN"), login}})
            .value(0);
    // Without a numeric shop code the shop name stays empty and the statement is still made.
    if (const std::optional<int> kod = contractorOf(ShopCodeOfAccount(account))) {
        const fb::Params p{{QStringLiteral("KOD"), *kod}};
        const QString name =
            fb::readNames(db,
                          QStringLiteral("select COALESCE(nazwa,'')||' '||COALESCE(nazwa2,'') "
                                         "as n from kartod where kod=:KOD"),
                          p)
                .value(0);
        const QString address =
            fb::readNames(
                db,
                QStringLiteral("select COALESCE(k_poczty,'')||' '||COALESCE(miejsce,'')||' '||"
                               "COALESCE(ulica,'')||' '||COALESCE(nr_domu,'') as n from kartod where "
                               "kod=:KOD"),
                p)
                .value(0);
        h.shopName = name + u' ' + address;
    }
    return h;
}

// y is the running position down the band: each step writes at y and then moves it on, so the
// order of the statements is the order on paper.
std::unique_ptr<report::Report> StatementReport(const ShopTurnover& t, const StatementHeader& h) {
    auto rep = std::make_unique<report::Report>();
    rep->name = QStringLiteral("TfmQrS762");
    rep->title = QStringLiteral("Sklep ") + t.account;
    rep->printTime = h.printedAt;
    const qreal width = rep->printableWidth();
    const QString code = ShopCodeOfAccount(t.account);

    report::Band& b = rep->titleBand();
    qreal y = 0;
    // Captions start at 20 and amounts end at 440, right-aligned; y is captured by reference, so
    // each call moves the layout down one line.
    auto row = [&](const QString& caption, core::Money value) {
        b.addLabel(caption, QRectF(20, y, 300, kLine), style());
        b.addLabel(amount(value), QRectF(330, y, 110, kLine), style(9, false, true));
        y += kLine;
    };
    b.addLabel(h.firm, QRectF(0, y, width, kLine + 4), style(12, true));
    y += kLine + 8;
    b.addSystem(report::TextElement::Source::PrintDateTime, QStringLiteral("Druk dn. "),
                QRectF(0, y, 250, kLine), style(8));
    b.addLabel(h.user, QRectF(260, y, width - 260, kLine), style(8, false, true));
    y += kLine + 6;
    b.addLabel(QStringLiteral("Sklep: ") + h.shopName, QRectF(0, y, width, kLine), style(10, true));
    y += kLine;
    b.addLabel(QStringLiteral("Konto: ") + t.account, QRectF(0, y, width, kLine), style());
    y += kLine;
    b.addLabel(QStringLiteral("Okres od: ") + h.from.toString(QStringLiteral("dd.MM.yyyy")) +
                   QStringLiteral(" do: ") + h.to.toString(QStringLiteral("dd.MM.yyyy")),
               QRectF(0, y, width, kLine), style());
    y += kLine + 10;

    row(QStringLiteral("Przychód - dostawy własne"), t.ownDeliveries);
    row(QStringLiteral("Przychód - dostawy obce"), t.outsideDeliveries);
    row(QStringLiteral("Rozchód - KW"), t.issues);
    y += 10;

    b.addLabel(QStringLiteral("ZESTAWIENIE OBTOTÓW I STANU ZAPASÓW"), QRectF(0, y, width, kLine + 2),
               style(11, true));
    y += kLine + 6;
    // The control sums are printed as the procedure returned them; nothing is added up here, so
    // they can be compared with the lines above.
    row(QStringLiteral("Pozostałość z poprzedniego okresu"), t.opening);
    row(QStringLiteral("Przychód w okresie sprawozdawczym"), t.receipts);
    row(QStringLiteral("Razem (suma kontrolna)"), t.total);
    row(QStringLiteral("Rozchód w okresie sprawozdawczym"), t.issued);
    row(QStringLiteral("Pozostałości na okres następny"), t.closing);
    row(QStringLiteral("Razem (suma kontrolna)"), t.closingTotal);
    y += 14;

    // The booking instruction: debit account and amount, credit account and amount.
    const bool fourth = !t.k3w.isZero() || !t.k3m.isZero();
    // Kept because the frame's height is measured from here, while y moves on with the text.
    const qreal top = y;
    // The fourth booking needs a taller frame, so whether it is printed must be known before the
    // frame is drawn.
    b.addFrame(QRectF(0, top, width, fourth ? 140 : 110));
    y += 4;
    b.addLabel(QStringLiteral("DEKRETACJA"), QRectF(10, y, 200, kLine), style(10, true));
    b.addLabel(QStringLiteral("WN"), QRectF(120, y + kLine, 110, kLine), style(9, true));
    b.addLabel(QStringLiteral("MA"), QRectF(330, y + kLine, 110, kLine), style(9, true));
    y += 2 * kLine + 4;
    // One line of the instruction; a missing amount or an empty credit account leaves its place
    // blank.
    auto booking = [&](const QString& debit, std::optional<core::Money> debitAmount, const QString& credit,
                       std::optional<core::Money> creditAmount) {
        b.addLabel(debit, QRectF(10, y, 100, kLine), style());
        if (debitAmount) b.addLabel(amount(*debitAmount), QRectF(120, y, 90, kLine), style(9, false, true));
        if (!credit.isEmpty()) b.addLabel(credit, QRectF(230, y, 100, kLine), style());
        if (creditAmount) b.addLabel(amount(*creditAmount), QRectF(340, y, 90, kLine), style(9, false, true));
        y += kLine;
    };
    // The receipts of the period stand on the credit side here, so the line for outside deliveries
    // below has a debit side only.
    booking(QStringLiteral("238-000-") + code, t.ownDeliveries, QStringLiteral("233-000-000"), t.receipts);
    booking(QStringLiteral("239-000-") + code, t.outsideDeliveries, QString(), std::nullopt);
    booking(QStringLiteral("233-000-000"), t.issues, QStringLiteral("237-000-000"), t.issues);
    if (fourth) {
        // The same amount goes on both sides: k3w of 0 and k3m of 250 book 250.00 to debit and
        // credit.
        const core::Money larger = std::max(t.k3m, t.k3w);
        booking(QStringLiteral("233-000-000"), larger, QStringLiteral("237-000-000"), larger);
    }
    // With three bookings the text ends at top + 78, so the frame's 110 decides and the band ends
    // at top + 114.
    b.height = std::max(y, top + (fourth ? 140 : 110)) + 4;
    return rep;
}

// Returns how many statements were handed to the printer, which may be fewer than the rows given.
int PrintStatements(fb::Database& db, const QList<ShopTurnover>& rows, const QString& login,
                    const QDate& from, const QDate& to, const QDateTime& now) {
    int printed = 0;
    for (const ShopTurnover& t : rows) {
        // Read anew for every row, because the shop's name and address differ with the account.
        StatementHeader h = ReadStatementHeader(db, login, t.account);
        h.from = from;
        h.to = to;
        h.printedAt = now;
        // The previous statement's report is gone before the next is made.
        const std::unique_ptr<report::Report> rep = StatementReport(t, h);
        // Without a print port nothing is printed or counted, so the result is 0 when there is
        // none throughout.
        if (!report::printPort()) continue;
        report::printDirectly(*rep);
        ++printed;
    }
    return printed;
}

} // namespace trade::shops
