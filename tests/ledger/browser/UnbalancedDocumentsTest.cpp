// The unbalanced documents of a register and month, keyed by invoice or by
// cash document, and their window.
#include "ledger/browser/UnbalancedDocuments.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "ledger/windows/fDokNieBil.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "printing/windows/fQryWydruk.h"
#include "tests/ledger/browser/BrowserFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace browsertest {
namespace {

// Posts ledger lines into a test database and checks which documents come back with unequal debit
// and credit. The source string from InvoiceDocuments() or CashDocuments() decides the key the
// lines are grouped by, and OpenUnbalancedDocuments() opens the result that rows() turns into
// text. The last test takes the same source through the menu window and on to the print window.
class UnbalancedDocuments : public BrowserTest {
protected:
    QStringList documents(const QString& source) {
        data::DataSet ds;
        // The rows leave as plain strings because the data set and its transaction both end with
        // this call.
        fb::Transaction tr(dm().IBDatabaseZORV(), fb::ReadOnlyOptions());
        ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
        EXPECT_TRUE(ledger::browser::OpenUnbalancedDocuments(ds, source));
        return rows(ds);
    }
    static QStringList rows(data::DataSet& ds) {
        QStringList out;
        // Walking the rows moves the data set's cursor and leaves it past the last one.
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (int i = 0; i < ds.fieldCount(); ++i)
                cells << ds.textAt(ds.recNo(), i).trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
    // One line of an invoice of contractor 5.
    void invoiceLine(const char* invoice, int invoiceDay, qint64 debit, qint64 credit, int reg = 7) {
        // A nonzero debit goes to 201-5 and anything else to 700, so the two sides of an invoice
        // meet only through its number, date and contractor.
        line({.account = debit ? QStringLiteral("201-5") : QStringLiteral("700"),
              .debit = debit,
              .credit = credit,
              .reg = reg,
              .code = 5,
              .invoice = QString::fromLatin1(invoice),
              .invoiceDay = invoiceDay});
    }
};

TEST_F(UnbalancedDocuments, InvoicesDifferingByAGroszOrMoreAreListed) {
    invoiceLine("FV 1", 3, 10000, 0);
    invoiceLine("FV 1", 3, 0, 9999); // one grosz short
    invoiceLine("FV 2", 4, 10000, 0);
    invoiceLine("FV 2", 4, 0, 10000); // balanced
    // One invoice entered on two invoice dates is two documents.
    invoiceLine("FV 3", 5, 5000, 0);
    // The two sides of FV 3 are equal, yet their dates differ, so nothing offsets: one row shows
    // 50.00 and the other -50.00.
    invoiceLine("FV 3", 6, 0, 5000);
    invoiceLine("FV 4", 7, 300, 0, 8); // another register
    // The last cell is debit minus credit: 100.00 - 99.99 = 0.01 for FV 1. FV 4 is absent because
    // its line is in register 8, not the default 7.
    EXPECT_EQ(documents(ledger::browser::InvoiceDocuments()),
              (QStringList{QStringLiteral("5|03.05.%1|FV 1|100.00|99.99|0.01").arg(year),
                           QStringLiteral("5|05.05.%1|FV 3|50.00|0.00|50.00").arg(year),
                           QStringLiteral("5|06.05.%1|FV 3|0.00|50.00|-50.00").arg(year)}));
}

TEST_F(UnbalancedDocuments, CashDocumentsAreKeyedByDateAndNumber) {
    const auto cash = [&](const char* number, int day, qint64 debit, qint64 credit) {
        line({.account = QStringLiteral("100"),
              .debit = debit,
              .credit = credit,
              .document = QString::fromLatin1(number),
              .day = day});
    };
    cash("KP 1", 3, 2000, 0);
    cash("KP 1", 3, 0, 2000); // balanced
    cash("KP 2", 3, 1500, 0);
    cash("KP 2", 4, 0, 1500); // one number on two dates: two documents
    // A credit with no debit gives a negative difference: 0.00 - 0.01 = -0.01.
    cash("KW 1", 5, 0, 1);
    // Cash rows have no contractor column, so they start with the date.
    EXPECT_EQ(documents(ledger::browser::CashDocuments()),
              (QStringList{QStringLiteral("03.05.%1|KP 2|15.00|0.00|15.00").arg(year),
                           QStringLiteral("04.05.%1|KP 2|0.00|15.00|-15.00").arg(year),
                           QStringLiteral("05.05.%1|KW 1|0.00|0.01|-0.01").arg(year)}));
}

TEST_F(UnbalancedDocuments, TheWindowOpensByNameAndPrintsUnderItsHeading) {
    invoiceLine("FV 1", 3, 10000, 0);
    ASSERT_TRUE(core::MenuWindowExists(QStringLiteral("TfmDokNieBil")));
    core::OpenMenuWindow(QStringLiteral("TfmDokNieBil"), {ledger::browser::InvoiceDocuments()});
    ledger::TfmDokNieBil* w = ledger::TfmDokNieBil::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->source(), QStringLiteral("REJZAK"));
    EXPECT_EQ(w->heading()->text(), QStringLiteral("7 Polecenia księgowania"));
    EXPECT_EQ(rows(w->documents()),
              QStringList{QStringLiteral("5|03.05.%1|FV 1|100.00|0.00|100.00").arg(year)});
    // A second call only brings the open window to the front.
    core::OpenMenuWindow(QStringLiteral("TfmDokNieBil"), {ledger::browser::CashDocuments()});
    EXPECT_EQ(ledger::TfmDokNieBil::instance(), w);
    // The cash source passed in the second call is not applied; the window keeps the one it was
    // opened with.
    EXPECT_EQ(w->source(), QStringLiteral("REJZAK"));

    w->btnWydruk->click();
    printing::TfmQryWydruk* print = printing::TfmQryWydruk::instance();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->titleBox()->text(),
              QStringLiteral("Wykaz dokumentów niezbilansowanych : 7 Polecenia księgowania"));
    print->close();
    w->close();
    // No event loop runs here, so the deferred deletion has to be delivered by hand before
    // instance() can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ledger::TfmDokNieBil::instance(), nullptr);
}

} // namespace
} // namespace browsertest
