// A DKV workbook of 10,000 lines in 2,000 invoices read into the sales
// register, against inserting the same 2,000 register rows with bound
// parameters, each invoice committed on its own as the import commits it.
// Goal: the import within 3 times the straight inserts.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "vat/imports/FuelCardImport.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <benchmark/benchmark.h>
#include <minizip/zip.h>

namespace {

// Times two ways of putting 2,000 fuel invoices into the sales register: FuelCardImport reading a
// generated workbook, and a hand-written INSERT for each invoice. ImportSession sets up the same
// state for both, with a database copy, the global writer and the workbook, before the timed loops
// start. The amounts in the INSERT are sums over the five workbook lines of an invoice, so a
// change to the line amounts in writeWorkbook has to be carried into that statement. Invoice dates
// and periods lie in March of the current year on both sides.
constexpr int Invoices = 2000;
constexpr int LinesPerInvoice = 5;

// Gives a single letter, so c must stay within 0 to 25; the highest used here is 21, which is V.
QString column(int c) {
    return QString(QChar(u'A' + c));
}

// A zip takes one part at a time: each is opened, filled and closed before the next can be opened.
void addPart(zipFile zip, const char* name, const QByteArray& data) {
    zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                        Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(zip, data.constData(), static_cast<unsigned>(data.size()));
    zipCloseFileInZip(zip);
}

// The workbook with inline texts and numbers: customer, product flag,
// invoice, name, country, city, post code, street, NIP, VAT code, product,
// date, net and VAT of each line.
void writeWorkbook(const QString& path) {
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // The text enters the XML unescaped, so callers must pass none with & or <. Each cell carries
    // its own reference, such as C2, because the rows skip columns.
    const auto text = [](int row, int col, const QString& t) {
        return QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
            .arg(column(col))
            .arg(row)
            .arg(t);
    };
    const auto number = [](int row, int col, const QString& v) {
        return QStringLiteral("<c r=\"%1%2\"><v>%3</v></c>").arg(column(col)).arg(row).arg(v);
    };
    sheet += "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>naglowek</t></is></c></row>";
    // Spreadsheet dates are day counts from 30 December 1899; 5 March 2024, for example, is 45356.
    const int serial = static_cast<int>(QDate(1899, 12, 30).daysTo(QDate(QDate::currentDate().year(), 3, 5)));
    // Indexed by l, so it needs LinesPerInvoice entries. 29 stands twice, which is why the
    // straight insert has 2 x 100.25 = 200.50 in WAR_23.
    const char* codes[] = {"29", "2D", "2B", "26", "29"};
    int row = 2;
    for (int i = 0; i < Invoices; ++i) {
        for (int l = 0; l < LinesPerInvoice; ++l, ++row) {
            QString r = QStringLiteral("<row r=\"%1\">").arg(row);
            // The invoices share 200 customers through i % 200: i = 250 gives customer 1050,
            // invoice FV/251, Stacja 50 and NIP 5260210050.
            r += text(row, 0, QString::number(1000 + i % 200));
            r += text(row, 2, QStringLiteral("x"));
            r += text(row, 5, QStringLiteral("FV/%1").arg(i + 1));
            r += text(row, 6, QStringLiteral("Stacja %1").arg(i % 200));
            r += text(row, 7, QStringLiteral("PL"));
            r += text(row, 8, QStringLiteral("Gdańsk"));
            r += text(row, 9, QStringLiteral("80-001"));
            r += text(row, 10, QStringLiteral("Długa 1"));
            r += text(row, 11, QStringLiteral("52602%1").arg(10000 + i % 200));
            r += text(row, 13, QString::fromLatin1(codes[l]));
            r += text(row, 14, QStringLiteral("ON%1").arg(l));
            r += number(row, 15, QString::number(serial));
            r += number(row, 17, QStringLiteral("100.25"));
            r += number(row, 21, QStringLiteral("23.06"));
            sheet += (r + QStringLiteral("</row>")).toUtf8();
        }
    }
    sheet += "</sheetData></worksheet>";
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    addPart(zip, "xl/workbook.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets><sheet name=\"DKV\" "
            "sheetId=\"1\"/></sheets></workbook>");
    addPart(zip, "xl/worksheets/sheet1.xml", sheet);
    zipClose(zip, nullptr);
}

struct ImportSession : benchsupport::Session {
    std::unique_ptr<core::TdmZapis> writer;
    QString file = folder.path() + QStringLiteral("dkv.xlsx");
    ImportSession() {
        benchsupport::ResetStationLoginGlobals();
        const QString year = QString::number(QDate::currentDate().year());
        benchsupport::SetActiveMonth(year, QStringLiteral("03"));
        OpenCopy(testsupport::templateDatabase());
        // The writer is built on the connection of the opened copy, so it has to come after
        // OpenCopy.
        writer = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(writer.get());
        writeWorkbook(file);
    }
    ~ImportSession() {
        // The global pointer is cleared before the writer it points to is freed, and both happen
        // while dm, which belongs to the base, still exists.
        core::setDmZapis(nullptr);
        writer.reset();
    }
    QString period() const { return QString::number(QDate::currentDate().year()) + QStringLiteral(".03"); }
};

void BM_ImportDkvWorkbook(benchmark::State& state) {
    ImportSession s;
    vat::imports::FuelCardImport import(s.dm.IBDatabaseZORV());
    import.setFile(s.file);
    import.setPeriod(s.period());
    for (auto _ : state) {
        const auto out = import.ImportDkv();
        // Both runs read the same file into the same copy, and each must report all 2,000
        // invoices, so a partial import can't count as a fast one.
        if (!out.done || out.invoices != Invoices) state.SkipWithError("the import failed");
    }
}

void BM_StraightRegisterInserts(benchmark::State& state) {
    ImportSession s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QDate date(QDate::currentDate().year(), 3, 5);
    // Kept outside the timed loop so that package numbers don't repeat: the first run uses 1000001
    // to 1002000, the second goes on from 1002001.
    qint64 package = 1000000;
    for (auto _ : state) {
        for (int i = 0; i < Invoices; ++i) {
            fb::Transaction tr(db);
            tr.start();
            fb::Query q(db, tr);
            // Totals of five lines: net 5 x 100.25 = 501.25, VAT 5 x 23.06 = 115.30, gross 616.55.
            // The query is set up again for each invoice, so that cost is part of the time.
            q.setSql(QStringLiteral(
                "INSERT INTO "
                "REJSPRZ(NR_PACZKI,LP_REJ,KOD,REJ,FV,RF,ROBR,NUMFAK,DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,"
                "DATA_POP,DATA_WPISU,NETTO,PODATEK,WARTOSC,WAR_23,VAT_23,WAR_08,VAT_08,WAR_05,VAT_05,WAR_NP,"
                "WAR_ZW,"
                "NIP,NAZWA,MIEJSCE,ULICA,K_POCZTY,KOD_KRAJU,ROKMC,TRESC,TEKST,SR_TRANS,GTU) "
                "VALUES(:NR_PACZKI,"
                ":LP_REJ,0,2,1,2,2,:NUMFAK,:DATA,:DATA,:DATA,:DATA,:DATA_WPISU,501.25,115.30,616.55,200.50,"
                "46.12,"
                "100.25,23.06,100.25,23.06,0,0,:NIP,'Stacja','Gdańsk','Długa "
                "1','80-001','PL',:ROKMC,';ON0;ON1;ON2;"
                "ON3;ON4',';29;2D;2B;26','raw','')"));
            q.setParam(QStringLiteral("NR_PACZKI"), ++package);
            q.setParam(QStringLiteral("LP_REJ"), i + 1);
            q.setParam(QStringLiteral("NUMFAK"), QStringLiteral("FV/%1").arg(i + 1));
            q.setParam(QStringLiteral("DATA"), date);
            q.setParam(QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime());
            q.setParam(QStringLiteral("NIP"), QStringLiteral("52602%1").arg(10000 + i % 200));
            q.setParam(QStringLiteral("ROKMC"), s.period());
            q.execute();
            q.unprepare();
            tr.commit();
        }
    }
}

// With a fixed count the library has no need to call the function again to find one, which would
// repeat the costly session setup.
BENCHMARK(BM_ImportDkvWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StraightRegisterInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
