// Cold-store labels: the input line's columns, the template filled, the
// port set from COM_DEF, and the label saved and sent to the serial port or
// to LPT1 through the workstation's port mapping.
#include "masterdata/ColdStoreLabels.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/CodePages.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "printing/text/TextPrinter.h"

#include <QFile>
#include <QSerialPort>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace masterdata {

// Cuts by fixed positions, counted from 0: the ear tag is 0 to 13, positions 14 to 19 are skipped,
// and five fields of ten characters follow from 20. The ear tag keeps its blanks, the others are
// trimmed. A line that ends early gives empty fields.
ColdStoreLabelLine CutLabelLine(const QString& line) {
    ColdStoreLabelLine v;
    v.earTag = line.mid(0, 14);
    v.goodsCode = line.mid(20, 10).trimmed();
    v.value31 = line.mid(30, 10).trimmed();
    v.value41 = line.mid(40, 10).trimmed();
    v.value51 = line.mid(50, 10).trimmed();
    v.value61 = line.mid(60, 10).trimmed();
    return v;
}

// A template line holding a mark is replaced whole by the mark's value, and a line without one
// passes unchanged. The number of lines therefore stays that of the template.
QStringList FillLabelTemplate(const QStringList& templateLines, const ColdStoreLabelLine& v,
                              const QString& goodsName) {
    const std::pair<const char*, QString> placeholders[] = {
        {"%01", v.value31},
        {"%02", v.value61},
        {"%03", QStringLiteral("   ")},
        {"%04", v.value51},
        {"%05", v.earTag},
        {"%06", v.value41},
        {"%07", v.earTag + v.goodsCode},
        {"%08", core::StripPolishLetters(goodsName)},
    };
    QStringList out;
    out.reserve(templateLines.size());
    for (const QString& line : templateLines) {
        QString filled = line;
        // The test looks at the template line and not at the filled text, so a value that happens
        // to contain a mark is not replaced again. With two marks in one line the later entry
        // wins: "%01" and "%04" together give value51.
        for (const auto& [mark, value] : placeholders)
            if (line.contains(QLatin1String(mark))) filled = value;
        out << filled;
    }
    return out;
}

// Each line, the last one included, ends with CR and LF. The saved file and the data sent to the
// port both come from here, so they hold the same bytes.
QByteArray LabelBytes(const QStringList& label) {
    QByteArray bytes;
    for (const QString& line : label)
        bytes += core::encodeWin1250(line) + "\r\n";
    return bytes;
}

// The station number in the name keeps stations that share a temporary directory apart. The name
// is the same for each label, so a new label replaces the previous file.
QString LabelFileName() {
    return core::ParamStore().TempDir() + QStringLiteral("XST") + core::ParamStore().StationNoText() +
           QStringLiteral(".txt");
}

namespace {

void reportFailure(const QString& text) {
    core::interaction().message(text, QStringLiteral("Błąd"), core::MsgIcon::Error);
}

QSerialPort::Parity qtParity(LabelPortSettings::Parity p) {
    switch (p) {
    case LabelPortSettings::Parity::None:
        return QSerialPort::NoParity;
    case LabelPortSettings::Parity::Even:
        return QSerialPort::EvenParity;
    case LabelPortSettings::Parity::Odd:
        return QSerialPort::OddParity;
    case LabelPortSettings::Parity::Space:
        return QSerialPort::SpaceParity;
    case LabelPortSettings::Parity::Mark:
        return QSerialPort::MarkParity;
    }
    // Reached only if the value is none of the listed enumerators.
    return QSerialPort::EvenParity;
}

QSerialPort::StopBits qtStopBits(LabelPortSettings::StopBits s) {
    switch (s) {
    case LabelPortSettings::StopBits::One:
        return QSerialPort::OneStop;
    case LabelPortSettings::StopBits::OneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case LabelPortSettings::StopBits::Two:
        return QSerialPort::TwoStop;
    }
    return QSerialPort::OneStop;
}

// The device the workstation maps a port to; empty with the reason in error.
QString portDevice(const QString& port, QString& error) {
    // Two cases give an empty result, each with its own text in error: the port has no device, or
    // its target is refused. Callers need only test for emptiness.
    const QString target = printing::PortTarget(port);
    if (target.isEmpty()) {
        error = QStringLiteral("Port ") + port + QStringLiteral(" nie ma przypisanego urządzenia");
        return {};
    }
    if (const QString refused = printing::PortTargetError(target); !refused.isEmpty()) {
        error = QStringLiteral("Port ") + port + QStringLiteral(": ") + refused;
        return {};
    }
    return target;
}

} // namespace

// The line parameters are set before the port is opened. The error names the port as the user
// knows it, such as COM1, and not the device behind it.
bool OpenLabelPort(QSerialPort& port, const LabelPortSettings& s, const QString& device, QString& error) {
    port.setPortName(device);
    port.setBaudRate(s.baud);
    // The cast works because Qt numbers its data bits by their count, 5 to 8, the range
    // ConfigureLabelPort accepts.
    port.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits));
    port.setParity(qtParity(s.parity));
    port.setStopBits(qtStopBits(s.stopBits));
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::WriteOnly)) {
        error =
            QStringLiteral("Nie można otworzyć portu ") + s.port + QStringLiteral(": ") + port.errorString();
        return false;
    }
    return true;
}

namespace {

bool sendToSerial(const LabelPortSettings& s, const QByteArray& bytes, QString& error) {
    const QString device = portDevice(s.port, error);
    if (device.isEmpty()) return false;
    // A target that does not start with "/" is a spooler queue, which the LPT1 route can use but a
    // serial port cannot.
    if (!device.startsWith(u'/')) {
        error = QStringLiteral("Port ") + s.port + QStringLiteral(": ") + device +
                QStringLiteral(" nie jest urządzeniem szeregowym");
        return false;
    }
    QSerialPort port;
    if (!OpenLabelPort(port, s, device, error)) return false;
    // write only places the bytes in the port's buffer, so the loop waits until the buffer is
    // empty. Each wait lasts up to 5000 ms; closing earlier could lose the end of the label.
    bool ok = port.write(bytes) == bytes.size();
    while (ok && port.bytesToWrite() > 0)
        ok = port.waitForBytesWritten(5000);
    if (!ok)
        error = QStringLiteral("Nie można wysłać etykiety na port ") + s.port + QStringLiteral(": ") +
                port.errorString();
    port.close();
    return ok;
}

// LPT1: the mapped character device, or the spooler queue as a raw job.
bool sendToLpt(const QByteArray& bytes, QString& error) {
    const QString port = QStringLiteral("LPT1");
    const QString target = portDevice(port, error);
    if (target.isEmpty()) return false;
    // A target without a leading "/" is taken as a queue name and gets the bytes as one raw job.
    if (!target.startsWith(u'/')) {
        if (printing::RawPrintText(target, bytes, error)) return true;
        error = QStringLiteral("Port ") + port + QStringLiteral(": ") + error;
        return false;
    }
    // Opened without creating anything and checked on the descriptor: only a device is written.
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("Port ") + port + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + target;
        return false;
    }
    struct stat st {};
    // The type is checked on the open descriptor, so the object tested is the one written to. A
    // regular file at that path fails here and nothing is written to it.
    bool ok = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    qsizetype done = 0;
    // A device may take fewer bytes than offered, so writing goes on from done until all are out.
    // An interrupted call is repeated; any other error, or a write of 0 bytes, ends the loop as a
    // failure.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += n;
    }
    if (!ok) error = QStringLiteral("Port ") + port + QStringLiteral(": nie można zapisać do ") + target;
    ::close(fd);
    return ok;
}

} // namespace

// Takes the first row of this station whose TYP contains kind, case-sensitively. The flag is
// cleared at the start, so an earlier success does not count when no row is found now.
bool TdmFBKartoteki::ConfigureLabelPort(const QString& kind) {
    labelPort_.configured = false;
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("select * from COM_DEF where NR_KOMP=:NR_KOMP"));
    q.setParam(QStringLiteral("NR_KOMP"), fb::Value(core::ParamStore().StationNumber));
    for (q.open(); !q.eof(); q.next()) {
        if (!q.field(QStringLiteral("TYP")).toString().contains(kind)) continue;
        LabelPortSettings& s = labelPort_;
        const int port = static_cast<int>(q.field(QStringLiteral("PORT")).toInt());
        // Each setting is taken over only if its value is one of those listed. Anything else
        // leaves the setting as it was: a speed of 38400, for example, does not change the baud
        // rate.
        if (port >= 1 && port <= 4) s.port = QStringLiteral("COM") + QString::number(port);
        const int speed = static_cast<int>(q.field(QStringLiteral("SZYBKOSC")).toInt());
        if (speed == 2400 || speed == 4800 || speed == 9600 || speed == 19200) s.baud = speed;
        const int bits = static_cast<int>(q.field(QStringLiteral("BITY_DANYCH")).toInt());
        if (bits >= 5 && bits <= 8) s.dataBits = bits;
        const double stop = q.field(QStringLiteral("BITY_STOPU")).toDouble();
        if (stop == 1)
            s.stopBits = LabelPortSettings::StopBits::One;
        else if (stop == 2)
            s.stopBits = LabelPortSettings::StopBits::Two;
        else if (stop == 1.5)
            s.stopBits = LabelPortSettings::StopBits::OneAndHalf;
        const QString parity = q.field(QStringLiteral("PARZYSTOSC")).toString().trimmed();
        const std::pair<const char*, LabelPortSettings::Parity> parities[] = {
            {"None", LabelPortSettings::Parity::None},
            {"Even", LabelPortSettings::Parity::Even},
            {"Mark", LabelPortSettings::Parity::Mark},
            {"Odd", LabelPortSettings::Parity::Odd},
            {"Space", LabelPortSettings::Parity::Space}};
        // The name must match exactly, case included; an unknown name keeps the present parity.
        for (const auto& [name, value] : parities)
            if (parity == QLatin1String(name)) s.parity = value;
        s.configured = true;
        break;
    }
    q.close();
    tr.commit();
    return labelPort_.configured;
}

// The serial route uses labelPort_ as it stands, so ConfigureLabelPort has to succeed first. The
// LPT route does not need it. The user is told of a failure here, and callers only pass the result
// on.
bool TdmFBKartoteki::SendLabel(bool toLpt, const QStringList& label) {
    const QByteArray bytes = LabelBytes(label);
    QString error;
    const bool ok = toLpt ? sendToLpt(bytes, error) : sendToSerial(labelPort_, bytes, error);
    if (!ok) reportFailure(error);
    return ok;
}

// Handles the lines one by one: cut, look up the goods, fill the template, save, send. The first
// failure ends the run, and labels already sent stay printed.
bool TdmFBKartoteki::PrintColdStoreLabels(const QStringList& lines) {
    QVariant route = 0;
    // Without a stored value the route stays 0, the serial port; any other number selects LPT1.
    // The port is configured once, before the first label.
    core::ParamStore().ReadGlobalValue(QStringLiteral("EtykWychladz_COMLPT"), QStringLiteral("MAGAZYN"), 0,
                                       core::KindInteger, route);
    const bool toLpt = route.toInt() != 0;
    if (!toLpt && !ConfigureLabelPort(QStringLiteral("ZEBRA"))) return false;
    for (const QString& line : lines) {
        const ColdStoreLabelLine values = CutLabelLine(line);
        // The goods code is bound as a parameter. A code that finds no goods does not stop the
        // label: the name is then empty, and so is the line marked %08.
        OpenGoods(data::FieldFilter{QStringLiteral("Asort=:LABEL_ASORT"),
                                    {{QStringLiteral("LABEL_ASORT"), fb::Value(values.goodsCode)}}},
                  {}, QStringLiteral("Asort,NAZWA"));
        data::DataSet& goods = dataset(QStringLiteral("IBQueryAsort"));
        const QString goodsName =
            goods.isEmpty() ? QString() : goods.value(QStringLiteral("NAZWA")).toString();
        QStringList templateLines;
        dm_.LoadTextLines(40, templateLines);
        const QStringList label = FillLabelTemplate(templateLines, values, goodsName);
        QString error;
        // The file is written before the label is sent, so after a failed send it still holds the
        // label that did not go out.
        if (!core::writeFileAtomically(LabelFileName(), LabelBytes(label), &error)) {
            reportFailure(QStringLiteral("Nie można zapisać pliku etykiety ") + LabelFileName() +
                          QStringLiteral(": ") + error);
            return false;
        }
        if (!SendLabel(toLpt, label)) return false;
    }
    return true;
}

} // namespace masterdata
