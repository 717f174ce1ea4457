/*
 * Puts March rows into the test database and builds the Run that the tests hand to ComputeAll. The
 * rows come first: a report, its customers and invoices; then run() reads that report back.
 * workFile() uses the same folder as the Run, so tests find what the computation wrote.
 */
#include "tests/payments/bonus/Top30Fixture.h"

#include <QDir>

namespace bonustest {

void Top30Test::SetUp() {
    PaymentsTest::SetUp();
}

void Top30Test::invoice(int kod, const QString& number, const char* gross, const char* net, const char* paid,
                        int paidDay) {
    // Without a paying day DATA_ZAPL gets the zero date, not null.
    item(kod, 2, number, d(3, 1), gross, paid,
         {{"NETTO", testsupport::dec(net)},
          {"TERM_ZAPL", d(3, 15)},
          {"DATA_ZAPL", paidDay > 0 ? fb::Value(d(3, paidDay)) : fb::Value(core::ZeroDate())}});
}

void Top30Test::report(int number, const QString& name, const QString& rates, int perRate, int grouped) {
    insert(QStringLiteral("GRUPYRAP"), {{"KODGRAP", number},
                                        {"NAZWA", name},
                                        {"VATRAP", rates},
                                        {"WSKKUMUL", perRate},
                                        {"WSKRAP", grouped}});
}

void Top30Test::customer(int report, int kod, const QString& name) {
    insert(QStringLiteral("LTOP_30"), {{"KODGRAP", report}, {"KOD", kod}, {"NAZWA", name}});
}

payments::bonus::Run Top30Test::run(int report) {
    payments::bonus::Run r;
    // The result is dereferenced, so report() must have inserted this number before.
    r.report = *payments::bonus::ReportOf(dm().IBDatabaseZORV(), report);
    r.from = d(3, 1);
    r.to = d(3, 31);
    r.settings.reportDate = d(4, 30);
    r.folder = payments::bonus::ReportFolder(report);
    return r;
}

QString Top30Test::workFile(int report, int kod) const {
    return QDir(payments::bonus::ReportFolder(report)).filePath(payments::bonus::WorkFileName(kod));
}

} // namespace bonustest
