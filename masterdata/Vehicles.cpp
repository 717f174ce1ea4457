// The vehicle list and the vehicle form over the module's shared dataset.
#include "masterdata/Vehicles.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Money.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/Report.h"

#include <QLocale>
#include <cmath>

namespace masterdata {

namespace {

// Moves vehicle rows into form structures and back, all through one dataset that the master-data
// module keeps under this name. A save opens the list if it is closed, appends a row or edits the
// current one, copies the form in and posts; a refusal by the server cancels the row and gives
// false. Reading, editing and deleting work on the dataset's current row, so the caller must stand
// on the right vehicle first. Column tests let the same code serve lists with different columns.
const QString component = QStringLiteral("tblPojazdy");

data::DataSet& vehicles(TdmFBKartoteki& m) {
    return m.dataset(component);
}

bool has(const data::DataSet& ds, const char* field) {
    return ds.fieldIndex(QString::fromLatin1(field)) >= 0;
}

// A column that the open list lacks is skipped without an error, so both save functions can offer
// their fields whichever select is in use.
void set(data::DataSet& ds, const char* field, const fb::Value& v) {
    if (has(ds, field)) ds.setValue(QString::fromLatin1(field), v);
}

// A typed number for a float column; an empty or unreadable text is no value.
fb::Value floatOf(const QString& text) {
    QString t = text.trimmed();
    // A decimal comma is accepted as well as a point: " 7,5 " is trimmed, becomes "7.5" and is
    // parsed as the decimal 7.5.
    t.replace(u',', u'.');
    const auto d = core::Decimal::parse(t);
    return d ? fb::Value(*d) : fb::Value();
}

// The capacity is text under UsesTextVehicleCapacity, a float otherwise.
fb::Value capacityOf(const data::DataSet& ds, const QString& text) {
    const int i = ds.fieldIndex(QStringLiteral("LADOWNOSC"));
    // The choice follows the kind of the column actually opened, not the profile switch. Text is
    // stored exactly as typed, while a number goes through floatOf and may end up as no value.
    if (i >= 0 && data::isTextKind(ds.field(i).kind)) return fb::Value(text);
    return floatOf(text);
}

// The reverse of capacityOf: a text column is shown as stored, a number goes through FloatText,
// and a list without the column gives an empty text.
QString capacityText(const data::DataSet& ds) {
    const int i = ds.fieldIndex(QStringLiteral("LADOWNOSC"));
    if (i < 0) return {};
    if (data::isTextKind(ds.field(i).kind)) return ds.value(i).toString();
    return FloatText(ds.value(i));
}

// Posts the row; a refusal shows the server's text and leaves nothing saved.
bool postOrCancel(TdmFBKartoteki& m, data::DataSet& ds) {
    try {
        ds.post();
    } catch (const fb::Error& e) {
        // Cancelling takes the dataset out of its edit or insert state before the message appears,
        // so the refused values do not stay pending. Exceptions other than fb::Error pass on to
        // the caller.
        ds.cancel();
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

} // namespace

QString VehicleListSql() {
    if (core::HidesVehicleTransportUnit())
        return QStringLiteral("SELECT NR_REJ,MARKA,NR_SILNIKA,KIEROWCA,LADOWNOSC,KOD,DATA_PRZ,NZ_PALIWA,"
                              "LAD_TOW,KOSZT_RBH,TW,dzial,wlasnosc FROM POJAZDY ORDER BY NR_REJ");
    return QStringLiteral("select * from POJAZDY  ORDER BY NR_REJ");
}

void OpenVehicles(TdmFBKartoteki& m) {
    data::DataSet& ds = vehicles(m);
    // The select has to be in place before Open, which keeps a text that is already set and falls
    // back on its own definition only when there is none.
    ds.close();
    ds.setSql(VehicleListSql());
    m.Open(component);
    // These statements must be set after Open, because Open puts the module's own statements back
    // each time. With text capacity the module already uses short statements that do not name
    // J_TR, so nothing is replaced then.
    if (core::HidesVehicleTransportUnit() && !core::UsesTextVehicleCapacity()) {
        // The narrower list has no J_TR: writing it would clear the stored one.
        ds.setInsertSql(QStringLiteral(
            "INSERT INTO POJAZDY(NR_REJ,MARKA,NZ_PALIWA,NR_SILNIKA,KIEROWCA,LADOWNOSC,DATA_PRZ,KOD,LAD_TOW,"
            "KOSZT_RBH,DZIAL,WLASNOSC,TW) VALUES(:NR_REJ,:MARKA,:NZ_PALIWA,:NR_SILNIKA,:KIEROWCA,:LADOWNOSC,"
            ":DATA_PRZ,:KOD,:LAD_TOW,:KOSZT_RBH,:DZIAL,:WLASNOSC,:TW)"));
        ds.setModifySql(QStringLiteral(
            "UPDATE POJAZDY SET NR_REJ=:NR_REJ,MARKA=:MARKA,NZ_PALIWA=:NZ_PALIWA,NR_SILNIKA=:NR_SILNIKA,"
            "KIEROWCA=:KIEROWCA,LADOWNOSC=:LADOWNOSC,DATA_PRZ=:DATA_PRZ,KOD=:KOD,LAD_TOW=:LAD_TOW,"
            "KOSZT_RBH=:KOSZT_RBH,DZIAL=:DZIAL,WLASNOSC=:WLASNOSC,TW=:TW WHERE NR_REJ=:OLD_NR_REJ"));
    }
    const QString chosen = core::g().ChosenAccount;
    if (!chosen.isEmpty()) {
        data::LocateOptions o;
        o.partialKey = true;
        ds.locate(QStringLiteral("NR_REJ"), {fb::Value(chosen)}, o);
    }
}

void CloseVehicles(TdmFBKartoteki& m) {
    data::DataSet& ds = vehicles(m);
    // A row still being edited is dropped, not posted, before the list closes.
    if (ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert) ds.cancel();
    ds.close();
    core::g().SharedNumber = 0;
}

QString FloatText(const fb::Value& v) {
    if (v.isNull()) return {};
    if (v.type() == fb::Value::Type::Decimal) {
        // Every digit of the scale that matters: "31.7000" shows as "31.7".
        QString t = v.toDecimal().toString();
        // Zeros are cut only behind a decimal point: "120.000" loses its zeros, then the bare
        // point, and gives "120", while a plain "100" must stay whole and not shrink to "1".
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.')) t.chop(1);
        }
        return t;
    }
    return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

VehicleForm VehicleFormOf(const data::DataSet& ds) {
    VehicleForm f;
    // A column missing from the list reads as a null value, so the form can be filled from any of
    // the selects.
    auto value = [&](const char* name) {
        return has(ds, name) ? ds.value(QString::fromLatin1(name)) : fb::Value();
    };
    f.nrRej = value("NR_REJ").toString();
    f.marka = value("MARKA").toString();
    f.ladownosc = capacityText(ds);
    f.nrSilnika = value("NR_SILNIKA").toString();
    f.kierowca = value("KIEROWCA").toString();
    f.ladTow = FloatText(value("LAD_TOW"));
    f.kod = static_cast<int>(value("KOD").toInt());
    f.tw = static_cast<int>(value("TW").toInt());
    // These values are kept unconverted, because SaveVehicle writes them back and a trip through
    // text could change them.
    f.dataPrz = value("DATA_PRZ");
    f.nzPaliwa = value("NZ_PALIWA");
    f.kosztRbh = value("KOSZT_RBH");
    f.dzial = value("DZIAL");
    f.wlasnosc = value("WLASNOSC");
    return f;
}

VehicleForm NewVehicleForm() {
    VehicleForm f;
    f.dataPrz = fb::Value(core::ZeroDate());
    return f;
}

// The list is opened on demand, but an edit then applies to whichever row the opening stands on.
// For a new row AppendRow sets defaults first, and the form's values overwrite them.
bool SaveVehicle(TdmFBKartoteki& m, const VehicleForm& f, bool isNew) {
    data::DataSet& ds = vehicles(m);
    if (!ds.active()) OpenVehicles(m);
    if (isNew)
        m.AppendRow(ds);
    else
        ds.edit();
    set(ds, "KOD", f.kod);
    set(ds, "NR_REJ", f.nrRej.toUpper());
    set(ds, "MARKA", f.marka);
    set(ds, "LADOWNOSC", capacityOf(ds, f.ladownosc));
    set(ds, "NR_SILNIKA", f.nrSilnika);
    set(ds, "KIEROWCA", f.kierowca);
    set(ds, "DATA_PRZ", f.dataPrz);
    set(ds, "NZ_PALIWA", f.nzPaliwa);
    set(ds, "KOSZT_RBH", f.kosztRbh);
    set(ds, "LAD_TOW", floatOf(f.ladTow));
    set(ds, "DZIAL", f.dzial);
    set(ds, "WLASNOSC", f.wlasnosc);
    set(ds, "TW", f.tw);
    return postOrCancel(m, ds);
}

CarrierVehicleForm CarrierFormOf(const data::DataSet& ds) {
    CarrierVehicleForm f;
    f.nrRej = ds.value(QStringLiteral("NR_REJ")).toString();
    f.marka = ds.value(QStringLiteral("MARKA")).toString();
    f.ladownosc = capacityText(ds);
    // The fuel norm is the one column here that is tested in place before reading; capacityText
    // makes the same test for the capacity.
    f.nzPaliwa = has(ds, "NZ_PALIWA") ? FloatText(ds.value(QStringLiteral("NZ_PALIWA"))) : QString();
    f.carrier = ds.value(QStringLiteral("KOD")).toString();
    return f;
}

bool SaveCarrierVehicle(TdmFBKartoteki& m, const CarrierVehicleForm& f, bool isNew) {
    data::DataSet& ds = vehicles(m);
    if (!ds.active()) OpenVehicles(m);
    if (isNew)
        m.AppendRow(ds);
    else
        ds.edit();
    QString nr = f.nrRej;
    // Only leading blanks go: "  wa 123" becomes "WA 123". The cleaned text is kept in nr because
    // the search after the reopening needs the number as it was stored.
    while (!nr.isEmpty() && nr.front() == u' ')
        nr.remove(0, 1);
    nr = nr.toUpper();
    set(ds, "NR_REJ", nr);
    set(ds, "MARKA", f.marka);
    set(ds, "LADOWNOSC", capacityOf(ds, f.ladownosc));
    set(ds, "NZ_PALIWA", floatOf(f.nzPaliwa));
    bool ok = false;
    // A carrier text that is not a whole number, or is empty, is stored as code 0.
    const int carrier = f.carrier.trimmed().toInt(&ok);
    set(ds, "KOD", ok ? carrier : 0);
    if (!postOrCancel(m, ds)) return false;
    // Reopening reads the list again and may move to the row of ChosenAccount, so the search for
    // the saved number has to come after it.
    OpenVehicles(m);
    data::LocateOptions o;
    o.caseInsensitive = true;
    ds.locate(QStringLiteral("NR_REJ"), {fb::Value(nr)}, o);
    return true;
}

bool DeleteVehicle(TdmFBKartoteki& m) {
    data::DataSet& ds = vehicles(m);
    // This test comes before DeleteRow because the module's question answers true at once for a
    // closed or empty list.
    if (!ds.active() || ds.isEmpty()) return false;
    try {
        if (!m.DeleteRow(ds)) return false;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

CarrierCheck CheckCarrierText(const QString& text) {
    CarrierCheck r;
    r.text = text;
    // The default action None goes back together with the untouched text.
    if (text.trimmed().isEmpty() || text.trimmed() == u"0") return r;
    const int code = CheckContractorCode(text, QStringLiteral("2"));
    if (code == -1) {
        r.action = CarrierCheck::Action::Find;
    } else if (code == -2) {
        r.action = CarrierCheck::Action::Keep;
    } else {
        r.action = CarrierCheck::Action::Replace;
        r.text = QString::number(code);
        // The hint goes only on the Replace path; the other paths leave hideHint false.
        r.hideHint = !r.text.isEmpty() && r.text.front().isDigit();
    }
    return r;
}

namespace {

class VehicleListPrintout : public report::Report {
public:
    // Builds the whole layout once, in the constructor. The data source is a member, so it lives
    // as long as the report that points to it.
    explicit VehicleListPrintout(data::DataSet& ds) : source_(ds) {
        name = QStringLiteral("Wykaz samochodów");
        title = name;
        page.size = QPageSize::A4;
        page.orientation = QPageLayout::Portrait;
        page.marginsMm = QMarginsF(10, 8, 10, 8);
        setDataSource(&source_);

        report::Style plain;
        plain.size = 9;
        report::Style bold = plain;
        bold.bold = true;
        // The height is measured on the bold style and rounded up, then used for the header and
        // the rows alike.
        const qreal lh = std::ceil(report::TextMeasure(bold).lineHeight());
        const qreal pw = printableWidth();

        report::Style t = bold;
        t.size = 12;
        t.align = Qt::AlignHCenter;
        titleBand().height = 30;
        titleBand().addLabel(QStringLiteral("Wykaz samochodów"), QRectF(0, 4, pw, 22), t);

        struct Column {
            const char* field;
            qreal share;
        };
        // The shares add up to 1.0, so the four columns together fill the printable width.
        const Column columns[] = {{"KOD", 0.12}, {"NR_REJ", 0.22}, {"MARKA", 0.26}, {"KIEROWCA", 0.4}};
        columnHeader().height = lh + 4;
        detail().height = lh + 1;
        qreal x = 0;
        for (const Column& c : columns) {
            // A skipped column does not advance x, so the columns after it move left and no gap is
            // left in its place.
            if (ds.fieldIndex(QString::fromLatin1(c.field)) < 0) continue;
            const qreal w = pw * c.share;
            columnHeader().addLabel(QString::fromLatin1(c.field), QRectF(x, 1, w - 4, lh), bold);
            detail().addField(QString::fromLatin1(c.field), QRectF(x, 0, w - 4, lh), {}, plain);
            x += w;
        }
        columnHeader().addLine(QRectF(0, lh + 3, pw, 0));
    }

private:
    report::DataSetSource source_;
};

} // namespace

std::unique_ptr<report::Report> VehicleListReport(data::DataSet& vehicles) {
    return std::make_unique<VehicleListPrintout>(vehicles);
}

} // namespace masterdata
