#pragma once
// Labels for goods leaving the cold store: the fixed columns of a caller's
// input line, the label template filled line by line, and the settings of
// the label printer's serial port as COM_DEF gives them.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSerialPort;

namespace masterdata {

// The serial port of the label printer (the values before any COM_DEF row:
// COM1 at 4800 baud, even parity, eight data bits, one stop bit).
struct LabelPortSettings {
    enum class Parity { None, Even, Odd, Space, Mark };
    enum class StopBits { One, OneAndHalf, Two };
    QString port = QStringLiteral("COM1");
    int baud = 4800;
    Parity parity = Parity::Even;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;
    bool configured = false; // a COM_DEF row set it
};

// One input line cut into its columns (1-based: 1-14 the ear tag, 21-30 the
// goods code, 31-40, 41-50, 51-60 and 61-70 four values), each trimmed but
// the ear tag; a short line gives empty values for the columns it lacks.
struct ColdStoreLabelLine {
    QString earTag; // untrimmed
    QString goodsCode;
    QString value31, value41, value51, value61;
};
ColdStoreLabelLine CutLabelLine(const QString& line);

// The template with every line that holds a placeholder ("%01".."%08")
// replaced as a whole by its value; a line with two placeholders takes the
// later one's. The goods name loses its Polish letters.
QStringList FillLabelTemplate(const QStringList& templateLines, const ColdStoreLabelLine& values,
                              const QString& goodsName);

// What is sent and saved for a label: each line followed by CR LF, in Windows-1250.
QByteArray LabelBytes(const QStringList& label);

// Opens the device for writing with the port's speed, data bits, parity and
// stop bits, no flow control; false with the reason in error.
bool OpenLabelPort(QSerialPort& port, const LabelPortSettings& settings, const QString& device,
                   QString& error);

// The label file of the workstation in the temporary folder: "XST" + number + ".txt".
QString LabelFileName();

} // namespace masterdata
