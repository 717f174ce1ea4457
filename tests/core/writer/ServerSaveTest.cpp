// The document writer's save on the Firebird server while another
// workstation's save holds the document counter open past the lock timeout:
// this one is refused with the Polish busy text after the timeout, holds
// nothing, and draws the next number once the other has committed.

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"
#include "tests/support/login/ServerFixture.h"
#include "tests/support/writer/WriterFixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

using writertest::year;

// The writer's database moved onto the server on 127.0.0.1, the module and
// the writer of the test connected to it as the server's SYSDBA.
class ServerWriterSave : public writertest::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        if (HasFatalFailure()) return;
        password_ = logintest::serverAdminPassword();
        ASSERT_FALSE(password_.isEmpty()) << "no SYSDBA password of the server";
        core::setDmZapis(nullptr);
        zapis_.reset();
        dm().Disconnect();
        serverPath_ = logintest::copyToServer(dbPath(), serverDir_);
        ASSERT_FALSE(serverPath_.isEmpty());
        core::g().ConnectionPassword = password_;
        ASSERT_TRUE(dm().OpenDatabase(QStringLiteral("127.0.0.1"), serverPath_, QString(), false))
            << ui().messages().join('\n').toStdString();
        ui().clear();
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        core::setDmZapis(zapis_.get());
    }

    // A document of the register numbered from counter NRPP: its number and its row.
    static void writeDocument(core::TdmZapis& writer, const QString& document) {
        core::TDaneLicznika& r = core::DocNumberRequest();
        r = core::TDaneLicznika{};
        r.RDOK = r.TYP = QStringLiteral("PP");
        r.REJ = 7;
        r.ROK = year().toInt();
        r.MC = 3;
        r.DATA = QDate(year().toInt(), 3, 15);
        r.TYPLICZ = QStringLiteral("R");
        const QString number =
            writer.NextDocumentNumber(QStringLiteral("NRPP"), QStringLiteral("PP/[LICZ4]"));
        fb::execute(writer.database(), writer.IBTRZapis(),
                    QStringLiteral("INSERT INTO FK_") + year() +
                        QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, "
                                       "NR_DOK, DATA) VALUES (:P, 7, 1, '100', 10, 0, '1', :D, :N, :DATA)"),
                    {{QStringLiteral("P"), year() + QStringLiteral(".03")},
                     {QStringLiteral("D"), document},
                     {QStringLiteral("N"), number},
                     {QStringLiteral("DATA"), QDate(year().toInt(), 3, 15)}});
    }

    QStringList documents() {
        QStringList out;
        for (const fb::Value& v :
             fb::readColumn(dm().IBDatabaseZORV(), zapis().IBTRZapis(),
                            QStringLiteral("SELECT TRIM(NR_DOWODU) || '|' || TRIM(NR_DOK) FROM FK_") +
                                year() + QStringLiteral(" WHERE REJ=7 ORDER BY NR_DOK")))
            out << v.toString();
        zapis().IBTRZapis().end();
        return out;
    }

    QTemporaryDir serverDir_{QStringLiteral("/tmp/zorv-server-XXXXXX")};
    QString serverPath_, password_;
};

TEST_F(ServerWriterSave, ACounterHeldOpenPastTheLockTimeoutIsReportedBusyAndTheSaveMadeAfterwards) {
    exec(QStringLiteral("INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, LICZNIK) VALUES "
                        "(%1, 'NRPP', 'PP', 7, '_', 0)")
             .arg(year()));
    // The other workstation: its own module and writer over the server.
    core::TdmBazaFB otherDm;
    ASSERT_TRUE(otherDm.OpenDatabase(QStringLiteral("127.0.0.1"), serverPath_, QString(), false));
    core::TdmZapis other(otherDm.IBDatabaseZORV());

    bool firstSaved = true;
    qint64 waitedMs = 0;
    QStringList firstMessages;
    // The other workstation's save has drawn its number and is still open
    // when this one saves.
    EXPECT_TRUE(other.RunSave([&] {
        writeDocument(other, QStringLiteral("B"));
        QElapsedTimer waited;
        waited.start();
        firstSaved = zapis().RunSave([&] { writeDocument(zapis(), QStringLiteral("A")); });
        waitedMs = waited.elapsed();
        firstMessages = ui().messages();
        ui().clear();
    }));
    EXPECT_FALSE(firstSaved);
    EXPECT_EQ(firstMessages, QStringList{core::CounterBusyText(QStringLiteral("NRPP"))});
    // Refused once the lock timeout has passed, not left waiting for the holder.
    EXPECT_GE(waitedMs, (core::Save::kLockTimeout - 1) * 1000);
    EXPECT_LT(waitedMs, (core::Save::kLockTimeout + 20) * 1000);
    EXPECT_EQ(documents(), QStringList{"B|PP/0001"});

    EXPECT_TRUE(zapis().RunSave([&] { writeDocument(zapis(), QStringLiteral("A")); }));
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(documents(), (QStringList{"B|PP/0001", "A|PP/0002"}));
    otherDm.Disconnect();
}

} // namespace
