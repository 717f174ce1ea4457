/*
 * Builds four printouts of contractor data and the queries behind two of them. For the client
 * card, ReadClientCard collects one KARTOD row and its looked-up names into ClientCardData, and
 * TfmQRWydrKartaKLienta lays that out as label and value rows in a single title band. The other
 * three reports are lists: each constructor attaches the caller's rows, then calls listPageHeader
 * and listColumns, so they share one look and differ mainly in their columns.
 * OpenInactiveDocuments and BlockHistorySql supply rows in KOD order, which the grouping of the
 * inactive documents relies on.
 */
#include "masterdata/ContractorPrintouts.h"

#include "base/types/DateText.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/StandardPageHeader.h"

namespace masterdata {

using report::Style;

namespace {

Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

// Turns a database value into the text the card prints. Null gives an empty string, and so does an
// invalid date or the one equal to core::ZeroDate(), so that an unset date leaves the row blank
// instead of printing a meaningless day.
QString valueText(const fb::Value& v) {
    if (v.isNull()) return {};
    // A timestamp is cut to its date here, so the time of day never reaches the card.
    if (v.type() == fb::Value::Type::Date || v.type() == fb::Value::Type::Timestamp) {
        const QDate d = v.toDate();
        return d.isValid() && d != core::ZeroDate() ? core::FormatDateDMY(d) : QString();
    }
    return v.toString().trimmed();
}

// "NAZWISKO IMIE" of the operator whose login is stored, else the stored value.
QString operatorName(fb::Database& db, fb::Transaction& tr, const QString& login) {
    if (login.isEmpty()) return {};
    const auto row = fb::readRow(db, tr, QStringLiteral("SELECT NAZWISKO, IMIE FROM MYUSERS WHERE LOGUZ=:L"),
                                 {{QStringLiteral("L"), login}});
    if (!row) return login;
    // Each part is trimmed before joining, and the outer trim removes the joining blank when one
    // part is empty: "KOWALSKI" with no first name gives "KOWALSKI", and two empty parts give an
    // empty string, which falls back to the login below.
    const QString name =
        (row->at(0).toString().trimmed() + QLatin1Char(' ') + row->at(1).toString().trimmed()).trimmed();
    return name.isEmpty() ? login : name;
}

// The page header of the list layouts: print date and time, the firm and the page.
void listPageHeader(report::Report& r, const QString& companyName, bool pageNumber) {
    const qreal pw = r.printableWidth();
    report::Band& ph = r.pageHeader();
    ph.height = 16;
    // The firm's name takes what the two side fields of 180 leave over: with a printable width of
    // 540 it lies between 180 and 360, the date to its left and the page number to its right.
    report::StandardPageHeader{.dateAt = QRectF(0, 0, 180, 12),
                               .dateStyle = font(7),
                               .firm = companyName,
                               .firmAt = QRectF(180, 0, pw - 360, 12),
                               .firmStyle = font(8, true, Qt::AlignHCenter)}
        .addTo(ph);
    if (pageNumber)
        ph.addSystem(report::TextElement::Source::PageNumber, QStringLiteral("Strona nr "),
                     QRectF(pw - 180, 0, 180, 12), font(7, false, Qt::AlignRight));
    ph.addLine(QRectF(0, 14, pw, 0), 0.5);
}

// One list column. The title is read as UTF-8 and may hold Polish letters, while field and mask
// are read as Latin-1. The width includes a gap of 4 to the next column, so a width of 60 prints
// 56 wide.
struct Col {
    const char* title;
    const char* field;
    qreal width;
    // Must point to a string even when no mask is wanted: listColumns reads its first character to
    // choose the alignment, so a plain column passes "" and not a null pointer.
    const char* mask;
};

// Column titles and the detail band over the columns.
void listColumns(report::Report& r, const std::vector<Col>& cols) {
    report::Band& ch = r.columnHeader();
    ch.height = 14;
    report::Band& det = r.detail();
    det.height = 12;
    // Running left edge, shared by the title and the field of a column so that both stay aligned.
    // Widths of 60, 280 and 140 put the columns at 0, 60 and 340.
    qreal x = 0;
    for (const Col& c : cols) {
        ch.addLabel(QString::fromUtf8(c.title), QRectF(x, 0, c.width - 4, 12), font(7, true));
        // A column with a mask is aligned right, one without it left. The element is also named
        // after its field, because the block history looks up its WARTOSC element in the detail
        // band to change the printed text.
        det.addField(QString::fromLatin1(c.field), QRectF(x, 0, c.width - 4, 12), QString::fromLatin1(c.mask),
                     font(7, false, *c.mask ? Qt::AlignRight : Qt::AlignLeft))
            .name = QString::fromLatin1(c.field);
        x += c.width;
    }
    // After the loop x is the sum of the widths, so the rule ends with the last column and not at
    // the page edge; the inactive documents give 60+280+140+100+100 = 680.
    ch.addLine(QRectF(0, 13, x, 0), 0.5);
}

void centredTitle(report::Report& r, const QString& text) {
    report::Band& t = r.titleBand();
    t.height = 20;
    t.addLabel(text, QRectF(0, 2, r.printableWidth(), 14), font(10, true, Qt::AlignHCenter));
}

} // namespace

// ---- the client card ----

QString ClientCardStreet(const QString& street, const QString& house, const QString& flat) {
    // The outer trim drops the blank when the street or the house number is missing. "Polna", "5"
    // and "3" give "Polna 5 m 3"; an empty street with "5" gives just "5".
    QString s = (street.trimmed() + QLatin1Char(' ') + house.trimmed()).trimmed();
    if (!flat.trimmed().isEmpty()) s += QStringLiteral(" m ") + flat.trimmed();
    return s;
}

// Reads the contractor's row first, because the look-ups that follow take their keys from its
// values. All of them run in one read-only transaction. The field companyName is not filled here,
// so the caller has to set it before the card is built.
std::optional<ClientCardData> ReadClientCard(fb::Database& db, int code) {
    ClientCardData card;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    {
        // The query lives in a block of its own, so it is gone before the look-ups run and before
        // the transaction ends.
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("Select * from KARTOD WHERE Kod=:KOD"));
        q.setParam(QStringLiteral("KOD"), code);
        q.open();
        if (q.eof()) return std::nullopt;
        // The keys are upper-case because ClientCardData::value looks them up exactly as written;
        // a column the table does not have simply prints as an empty value.
        for (int i = 0; i < q.fieldCount(); ++i)
            card.values.insert(q.fieldInfo(i).name.toUpper(), valueText(q.field(q.fieldInfo(i).name)));
    }
    card.changedBy = operatorName(db, tr, card.value("KTO_AKT"));
    card.enteredBy = operatorName(db, tr, card.value("KTO_WPR"));
    // An empty JAKPLACI converts to 0, so the look-up then asks for payment form 0; when FZAPL has
    // no such row the payment form stays empty.
    if (const auto f = fb::readRow(db, tr, QStringLiteral("SELECT OPIS FROM FZAPL WHERE JAKPLACI=:J"),
                                   {{QStringLiteral("J"), card.value("JAKPLACI").toInt()}}))
        card.paymentForm = f->at(0).toString().trimmed();
    if (!card.value("AKWIZYTOR").isEmpty())
        if (const auto a =
                fb::readRow(db, tr, QStringLiteral("SELECT NAZWISKO, IMIE FROM AKWIZYTOR WHERE ID=:I"),
                            {{QStringLiteral("I"), card.value("AKWIZYTOR")}}))
            card.agent =
                (a->at(0).toString().trimmed() + QLatin1Char(' ') + a->at(1).toString().trimmed()).trimmed();
    tr.end();
    return card;
}

// Needs no data source: the whole card is drawn into the title band, with y as the running top
// edge of the next row. Rows with an empty value still take their place, so the layout is the same
// for every contractor.
TfmQRWydrKartaKLienta::TfmQRWydrKartaKLienta(const ClientCardData& c) {
    name = QStringLiteral("TfmQRWydrKartaKLienta");
    title = QStringLiteral("KARTA KLIENTA");
    const qreal pw = printableWidth();
    const qreal lw = 220; // label column
    report::Band& t = titleBand();
    qreal y = 0;
    t.addLabel(c.companyName, QRectF(0, y, pw, 12), font(8, true));
    // The argument itself moves y from 0 to 14, and the 24 added next puts the first row at 38.
    t.addLabel(QStringLiteral("KARTA KLIENTA"), QRectF(0, y += 14, pw, 18), font(14, true, Qt::AlignHCenter));
    y += 24;
    // Prints one row and moves y down by 13. An empty label continues the row above, as with the
    // second line of the name. Six rows from 38 end at 116, so the next heading is written at 120
    // and its first row at 134.
    const auto row = [&](const QString& label, const QString& value) {
        t.addLabel(label, QRectF(0, y, lw, 12), font(8));
        t.addLabel(value, QRectF(lw, y, pw - lw, 12), font(8, true));
        y += 13;
    };
    const auto heading = [&](const QString& text) {
        y += 4;
        t.addLabel(text, QRectF(0, y, pw, 12), font(9, true));
        y += 14;
    };
    row(QStringLiteral("Nr kontrahenta"), c.value("KOD"));
    row(QStringLiteral("Data wprowadzenia"), c.value("DATA_WPR"));
    row(QStringLiteral("Nazwa firmy"), c.value("NAZWA"));
    row(QString(), c.value("NAZWA2"));
    row(QStringLiteral("Adres"), (c.value("K_POCZTY") + QLatin1Char(' ') + c.value("MIEJSCE")).trimmed());
    row(QString(), ClientCardStreet(c.value("ULICA"), c.value("NR_DOMU"), c.value("NR_LOKALU")));
    heading(QStringLiteral("WŁAŚCICIEL/KONTAKT"));
    row(QStringLiteral("Właściciel"), c.value("WLASCICIEL"));
    row(QStringLiteral("ZMIANA/DATA"), c.value("DATA_AKT") + QStringLiteral("  ") + c.changedBy);
    row(QStringLiteral("Wprowadził"), c.enteredBy);
    row(QStringLiteral("Osoba do kontaktu handlowego"), c.value("OSOBA"));
    row(QStringLiteral("Nr telefonu"), c.value("TEL"));
    row(QStringLiteral("Fax"), c.value("FAX"));
    row(QStringLiteral("E-mail"), c.value("EMAIL2"));
    row(QStringLiteral("WWW"), c.value("WWW2"));
    row(QStringLiteral("NIP / REGON"), c.value("NIP") + QStringLiteral(" / ") + c.value("REGON"));
    row(QStringLiteral("Forma płatności"), c.paymentForm);
    row(QStringLiteral("Termin płatności w dniach"), c.value("TERM_ZAPL"));
    row(QStringLiteral("Adres wysyłki"), c.value("MDOSTAWY"));
    row(QStringLiteral("Warunki wysyłki"), c.value("WARUNKI"));
    heading(QStringLiteral("INFORMACJE DODATKOWE"));
    row(QStringLiteral("Data powstania firmy"), c.value("DPFIRMY"));
    row(QStringLiteral("Data urodzin osoby do kontaktu handlowego"), c.value("DURODZ_ODK"));
    row(QStringLiteral("Data urodzin właściciela firmy"), c.value("DURODZWLF"));
    heading(QStringLiteral("OPIEKUN KLIENTA"));
    row(QStringLiteral("Osoba stacjonarna"), c.value("OPIEKUN"));
    row(QStringLiteral("Agent"), c.agent);
    heading(QStringLiteral("Inne informacje"));
    for (const char* f : {"REZERWA1", "REZERWA2", "REZERWA3"})
        row(QString(), c.value(f));
    // Set last, since only now is y known; a row added above enlarges the band by itself.
    t.height = y + 4;
}

// ---- the documents of inactive contractors ----

void OpenInactiveDocuments(data::DataSet& ds, fb::Transaction& tr, const QDate& from, const QDate& to,
                           int who, const ListCondition& condition) {
    // The conditions on Z also drop inactive contractors without a document in the period,
    // although the join is a LEFT JOIN. Both end dates are included.
    QString where = QStringLiteral(" WHERE K.NIEAKTYWNY=1 AND Z.DATA_FAKTURY>=:D1 AND Z.DATA_FAKTURY<=:D2");
    if (who == 2) where += QStringLiteral(" AND Z.ROBR=2");
    if (who == 3) where += QStringLiteral(" AND Z.ROBR=1");
    // The brackets keep an OR inside the condition from reaching past the period and the inactive
    // flag: without them "... AND A OR B" would let in every row that meets B.
    if (!condition.isEmpty())
        where += QStringLiteral(" AND (") + condition.filter.condition + QLatin1Char(')');
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(QStringList{
        QStringLiteral(
            "SELECT K.KOD,K.NAZWA,K.N_ODKIEDY,Z.NUMFAK,Z.DATA_FAKTURY,SUM(WARTOSC) As WARTOSC FROM KARTOD K "
            "LEFT JOIN ZAPLATY Z ON K.KOD=Z.KOD"),
        where, QStringLiteral(" GROUP BY K.KOD,K.NAZWA,K.N_ODKIEDY,Z.NUMFAK,Z.DATA_FAKTURY"),
        QStringLiteral(" ORDER BY K.KOD")});
    ds.setParam(QStringLiteral("D1"), from);
    ds.setParam(QStringLiteral("D2"), to);
    // Bound after D1 and D2 in the same data set, so the condition's parameters must not use these
    // two names.
    data::bind(ds, condition.filter.params);
    ds.open();
    // The sum stays in the rows but is hidden in the grid; the printout has no column for it
    // either.
    if (data::Field* f = ds.findField(QStringLiteral("WARTOSC"))) f->visible = false;
}

void OpenInactiveDocuments(data::OwnedList& list, const QDate& from, const QDate& to, int who,
                           const ListCondition& condition) {
    list.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) {
        OpenInactiveDocuments(ds, tr, from, to, who, condition);
    });
}

QString InactiveDocumentsTitle(const QDate& from, const QDate& to) {
    return QStringLiteral("DOKUMENTY DLA NIEAKTYWNYCH KONTRAHENTÓW W OKRESIE ") + core::FormatDateDMY(from) +
           QStringLiteral(" - ") + core::FormatDateDMY(to);
}

// Keeps the address of rows, so the data source must outlive the report.
TfmQrWydrNieAktKontr::TfmQrWydrNieAktKontr(report::DataSource& rows, const QString& reportTitle,
                                           const QString& companyName) {
    name = QStringLiteral("TfmQrWydrNieAktKontr");
    title = reportTitle;
    setDataSource(&rows);
    listPageHeader(*this, companyName, true);
    centredTitle(*this, reportTitle);
    listColumns(*this, {{"KOD", "KOD", 60, ""},
                        {"Nazwa", "NAZWA", 280, ""},
                        {"Nr faktury", "NUMFAK", 140, ""},
                        {"Data faktury", "DATA_FAKTURY", 100, ""},
                        {"Data zawiesz", "N_ODKIEDY", 100, ""}});
    // Draws a rule after each contractor's documents. Groups break when KOD changes, so the rows
    // must arrive sorted by it, or one contractor would be split into several groups.
    report::Group& g = addGroup({QStringLiteral("KOD")});
    g.footer.height = 4;
    g.footer.addLine(QRectF(0, 2, printableWidth(), 0), 0.5);
}

// Unlike the inactive documents, this list has no grouping and ends with a closing line in the
// summary band. Only the limit has a mask, so it alone is aligned right.
TfmQrWydrKontrUbezp::TfmQrWydrKontrUbezp(report::DataSource& rows, const QString& reportTitle,
                                         const QString& companyName) {
    name = QStringLiteral("TfmQrWydrKontrUbezp");
    title = reportTitle;
    setDataSource(&rows);
    listPageHeader(*this, companyName, true);
    centredTitle(*this, reportTitle);
    listColumns(*this, {{"KOD", "KOD", 50, ""},
                        {"Nazwa", "NAZWA", 220, ""},
                        {"Kwota limitu", "LIM_UBEZP", 90, "### ### ##0.00"},
                        {"Od kiedy", "LIMU_ODKIEDY", 75, ""},
                        {"Do kiedy", "LIMU_DOKIEDY", 75, ""},
                        {"Data rozp.dział.", "DPFIRMY", 95, ""},
                        {"Typ", "TYPUBEZ", 60, ""}});
    report::Band& s = summary();
    s.height = 20;
    s.addLabel(QStringLiteral("Koniec zestawienia"), QRectF(0, 6, printableWidth(), 12), font(8, true));
}

// ---- the block history ----

QString BlockHistorySql() {
    // The LEFT JOINs keep log entries whose contractor or operator no longer has a row; the name
    // is then null. Sorting by KIEDY within KOD prints each contractor's changes in the order they
    // happened.
    return QStringLiteral(
        "SELECT L.KOD, K.NAZWA, L.OPERATOR, L.KIEDY, L.WARTOSC, U.NAZWISKO FROM LOG_KARTOD L "
        "LEFT JOIN KARTOD K ON K.KOD=L.KOD LEFT JOIN MYUSERS U ON U.LOGUZ=L.OPERATOR "
        "WHERE UPPER(L.POLE)='BLOKADA' ORDER BY L.KOD, L.KIEDY");
}

QString BlockActionText(const QString& stored) {
    const QString v = stored.trimmed();
    // The legend in the report's title explains 1, 2 and 3 but not 0, hence the replacement. Any
    // other value is printed trimmed.
    return v == u"0" ? QStringLiteral("3") : v;
}

TfmQRWydrBlokKLienta::TfmQRWydrBlokKLienta(report::DataSource& rows, const QString& companyName) {
    name = QStringLiteral("TfmQRWydrBlokKLienta");
    title = QStringLiteral("Raport blokowania/odblokowania kontrahentów");
    setDataSource(&rows);
    listPageHeader(*this, companyName, false);
    const qreal pw = printableWidth();
    report::Band& t = titleBand();
    t.height = 70;
    t.addLabel(title, QRectF(0, 2, pw, 14), font(10, true, Qt::AlignHCenter));
    // The four legend lines start at 20, 31, 42 and 53 and end at 64, within the band's height of
    // 70; another line needs a higher band. The test y == 20 makes only the first one, "LEGENDA",
    // bold.
    qreal y = 20;
    for (const char* line : {"LEGENDA", "1 : Zablokowanie", "2 : Odblokowanie pełne do odwołania",
                             "3 : Odblokowanie ale sprawdzanie warunków"}) {
        t.addLabel(QString::fromUtf8(line), QRectF(0, y, pw, 11), font(7, y == 20));
        y += 11;
    }
    listColumns(*this, {{"KOD", "KOD", 50, ""},
                        {"Nazwa kontrahenta", "NAZWA", 240, ""},
                        {"Login", "OPERATOR", 80, ""},
                        {"KIEDY", "KIEDY", 120, ""},
                        {"Co zrobiono", "WARTOSC", 70, ""},
                        {"Nazwisko", "NAZWISKO", 150, ""}});
    // Changes the text at printing time only, so the rows keep the stored value. It has to follow
    // listColumns, which creates the element.
    if (report::TextElement* action = detail().findText(QStringLiteral("WARTOSC")))
        action->onPrint = [](const report::PrintContext&, QString& text, Style&) {
            text = BlockActionText(text);
        };
}

} // namespace masterdata
