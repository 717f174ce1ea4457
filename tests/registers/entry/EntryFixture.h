#pragma once
// Invoice entry over a purchase register 5 and a sales register 6 of March of
// the current year: a chart of accounts of the year, a server look-up of
// settlement accounts that reads the contractor's code after "202-", and the
// decree rows of the register's template.

#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/entry/InvoiceEntry.h"
#include "tests/registers/RegistersFixture.h"

#include <array>

namespace regtest {

class EntryTest : public RegistersTest {
protected:
    void SetUp() override {
        RegistersTest::SetUp();
        addRegister(5, QStringLiteral("Zakupy"), QStringLiteral("Z"));
        addRegister(6, QStringLiteral("Sprzedaż"), QStringLiteral("S"));
        core::Globals& g = core::g();
        g.RegisterKind = QStringLiteral("Z");
        g.ActiveRegister = QStringLiteral("5");
        g.ActiveYear = year;
        // The month is stored as two digits followed by the year, so March of 2030 would be
        // "032030".
        g.ActiveMonth = QStringLiteral("03") + year;
        fb::Database& db = dm().IBDatabaseZORV();
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        // The body of the second procedure uses :PKOD, :KOD and others as its own variables. With
        // parameter checking on they would be taken for parameters of the query.
        q.setParamCheck(false);
        // "202-15" returns JEST 1, TYP R and KOD 15, because the code starts at the fifth
        // character. For "202-X" or "401" the digit test fails before the CAST is reached, and the
        // row comes back with JEST 0.
        q.setSql(QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_DANEOKONCIE (PKONTO VARCHAR(20))\n"
            "RETURNS (JEST INTEGER, NAZWA VARCHAR(130), TYP CHAR(1), K_SYNT VARCHAR(20), "
            "KOD INTEGER, SZER INTEGER, PKWK INTEGER, PREFIX VARCHAR(15))\nAS\nBEGIN\n"
            "  JEST = 0; KOD = 0; SZER = 0; PKWK = 0; PREFIX = ''; K_SYNT = ''; TYP = 'B';\n"
            "  IF (PKONTO STARTING WITH '202-' AND SUBSTRING(PKONTO FROM 5) SIMILAR TO '[0-9]+') THEN BEGIN\n"
            "    JEST = 1; TYP = 'R'; KOD = CAST(SUBSTRING(PKONTO FROM 5) AS INTEGER);\n"
            "  END\n  SUSPEND;\nEND"));
        q.execute();
        q.unprepare();
        // One row is returned even for an unknown code: the SELECT then finds nothing and KOD
        // keeps the 0 set before it.
        q.setSql(QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_DANEKARTODA (PKOD INTEGER)\n"
            "RETURNS (KOD INTEGER, NAZWA VARCHAR(100), NIEAKTYWNY SMALLINT)\nAS\nBEGIN\n"
            "  KOD = 0;\n"
            "  SELECT KOD, NAZWA, NIEAKTYWNY FROM KARTOD WHERE KOD=:PKOD INTO :KOD, :NAZWA, :NIEAKTYWNY;\n"
            "  SUSPEND;\nEND"));
        q.execute();
        // Other transactions can use the new procedures only after this commit.
        tr.commit();
    }
    void TearDown() override {
        // Released before the base class takes down the database it was built on.
        entry_.reset();
        RegistersTest::TearDown();
    }
    // The chart of accounts is a table per year, so the year is part of the table name. K_SYNT
    // takes the first three characters: "401-1" belongs to "401".
    void chartAccount(const QString& konto, const QString& kind = QStringLiteral("B")) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO KONTA") + year +
                        QStringLiteral(" (KONTO, NAZWA, TYP, K_SYNT, RO_KONTA, K_D, K_K) "
                                       "VALUES (:KONTO, :KONTO2, 'A', :SYNT, :KIND, 0, 0)"),
                    {{QStringLiteral("KONTO"), konto},
                     {QStringLiteral("KONTO2"), QStringLiteral("konto ") + konto},
                     {QStringLiteral("SYNT"), konto.left(3)},
                     {QStringLiteral("KIND"), kind}});
    }
    registers::entry::InvoiceEntry& entry() {
        if (!entry_) {
            entry_ = std::make_unique<registers::entry::InvoiceEntry>(dm().IBDatabaseZORV());
            entry_->ReadSettings();
        }
        return *entry_;
    }
    // The decree rows of register 5: one template row each (POLE_REJ F1, F2
    // ... unless given), then the accounts and amounts set on them.
    data::DataSet& decreeRows(const std::vector<std::array<const char*, 3>>& wnMaAmount,
                              const QStringList& fields = {}) {
        // The template rows have to exist before OpenDocumentTemplate turns them into decree rows.
        // Both loops rely on the same order, so the n-th account pair lands on the n-th row.
        for (size_t i = 0; i < wnMaAmount.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            templateRow(QStringLiteral("RZVAT"), 5, n, n,
                        fields.value(static_cast<int>(i), QStringLiteral("F") + QString::number(n)),
                        QStringLiteral("T"));
        }
        entry().OpenDocumentTemplate(0);
        data::DataSet& rows = dane_->TblRzVat();
        rows.first();
        for (const auto& [wn, ma, amount] : wnMaAmount) {
            rows.edit();
            rows.setValue(QStringLiteral("KONTO_WN"), QString::fromUtf8(wn));
            rows.setValue(QStringLiteral("KONTO_MA"), QString::fromUtf8(ma));
            rows.setValue(QStringLiteral("KWOTA"), *core::Decimal::parse(QLatin1String(amount)));
            rows.post();
            rows.next();
        }
        // Back to the first row, so the caller gets the data set at a known position.
        rows.first();
        return rows;
    }

    const QString year = QString::number(QDate::currentDate().year());
    std::unique_ptr<registers::entry::InvoiceEntry> entry_;
};

} // namespace regtest
