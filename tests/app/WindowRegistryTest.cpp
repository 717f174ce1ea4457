// The window registry against the menu: every registered window is reached
// (by a menu row or by the code of another window), and every menu row opens
// a registered window, save the short lists below.
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/widgets/DBGrid.h"
#include "receivables/interest/dNotyOdsetkowe.h"
#include "statements/departments/dRWDzial.h"
#include "statements/older/dWydruki.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/MenuRoad.h"
#include "transfers/data/dPrzelewy.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Menu rows whose windows are not built yet: their items stay in the menu,
// disabled, with "Funkcja niedostępna w tej wersji", until the issue that
// builds each window registers it.
const QStringList kWindowsBuiltLater = {};

// Menu rows that open no window: reports the layout keeps hidden and whose
// contents no one has defined yet.
const QStringList kRowsWithoutWindow = {
    "&DANE/&1 Rejestry Zakupu/Raport dekretowania faktur",
    "&DANE/&2 Rejestry sprzedaży/Raport dekretowania faktur",
};

// Registered windows that no menu row names, with the source that opens
// them: by name through the registry, or (inside their own library) directly.
const std::pair<const char*, const char*> kOpenedByCode[] = {
    {"PokazfmNadOper", "masterdata/windows/fWykazRejestrow.cpp"},
    {"PrintInvoice", "registers/windows/fViewRejZak.cpp"},
    {"TFpotsald", "receivables/windows/fBP1Kontr.cpp"},
    {"TfmAktMc", "app/fGlMenu.cpp"},
    {"TfmAnalizaObrFk", "statements/windows/fAnalizyFK.cpp"},
    {"TfmBackupBazy", "admin/windows/fAdminSQLa.cpp"},
    {"TfmBP1Kontr", "receivables/windows/fListaDluznikow.cpp"},
    {"TfmDaneAdresoweFaktury", "registers/windows/fViewRejZak.cpp"},
    {"TfmDefRapDow", "sqlreports/windows/fDowolnyRaport.cpp"},
    {"TfmDokNieBil", "cash/windows/fViewKasa.cpp"},
    {"TfmDrukPotwSaldoHurt", "receivables/windows/fListaDluznikow.cpp"},
    {"TfmEkranKontrFB", "masterdata/windows/fKontrahent.cpp"},
    {"TfmFTP", "trade/windows/fSubiekt.cpp"},
    {"TfmGminy", "masterdata/windows/fKontrahent_Tools.cpp"},
    {"TfmHistLogin", "admin/windows/fAdminSQLa.cpp"},
    {"TfmImpZDbfa", "admin/windows/fAdminSQLa.cpp"},
    {"TfmImportujWyciag", "cash/windows/ReportImportItems.cpp"},
    {"TfmInicPthBaza", "core/startup/CommandLine.cpp"},
    {"TfmKSeF", "app/fGlMenu_Menu.cpp"},
    {"TfmKontoParagraf", "cash/windows/fRap1poz.cpp"},
    {"TfmKontoV", "cash/windows/fRapKasa.cpp"},
    {"TfmLSklepy", "trade/windows/fSubiekt.cpp"},
    {"TfmKtoryPlikWybrac", "cash/windows/ReportImportItems.cpp"},
    {"TfmNotaDavUz", "registers/windows/fViewRejZak.cpp"},
    {"TfmNowyKod", "masterdata/windows/fKontrahent.cpp"},
    {"TfmObrMagaKontr", "receivables/windows/fBP1Kontr.cpp"},
    {"TfmProcNaprawy", "admin/windows/fAdminSQLa.cpp"},
    {"TfmPojazdy", "ledger/windows/fWprPkPages.cpp"},
    {"TfmPoprawPrzelew", "transfers/windows/fPrzelDruk.cpp"},
    {"TfmPotwPozImpWyciag", "bank/windows/fImportujWyciag.cpp"},
    {"TfmPrzelNK", "registers/windows/fWprFaktura_Extras.cpp"},
    {"TfmPrzelPrzeg", "transfers/data/dPrzelewy.cpp"},
    {"TfmPrzypomnijDaneWyciagu", "cash/imports/ReportImports.cpp"},
    {"TfmQRWydrPK", "bank/windows/fDekr1Wal.cpp"},
    {"TfmQrPotwSalda", "ledger_reports/windows/fVHistKonta.cpp"},
    {"TfmQrWydrNotaKS", "ledger/windows/fVRejDFk.cpp"},
    {"TfmROLE", "admin/windows/fAdminSQLa.cpp"},
    {"TfmSQLBDE", "admin/windows/fSerwisSQL.cpp"},
    {"TfmSlowKartod", "masterdata/windows/fKontrahent_Tools.cpp"},
    {"TfmSumy4i5", "cash/windows/fViewKasa.cpp"},
    {"TfmSzablonyKontRejestru", "registers/windows/fViewRzVat.cpp"},
    {"TfmTabSQL", "ledger_reports/windows/fKartoteka.cpp"},
    {"TfmTest2Dekr", "registers/windows/fVRejZakDekrety.cpp"},
    {"TfmTrescFa", "receivables/windows/fBP1Kontr.cpp"},
    {"TfmViewNotaDavUz", "registers/windows/fViewRejZak.cpp"},
    {"TfmWprFaktura", "registers/windows/fViewRejZak.cpp"},
    {"TfmWODef", "statements/windows/fAnalizyFK.cpp"},
    {"TfmAKiP", "statements/engine/AnalysesHub.h"},
    {"TfmRWDef", "statements/engine/AnalysesHub.h"},
    {"TfmZBDef", "statements/engine/AnalysesHub.h"},
    {"TfmWprPotrac1Fa", "registers/save/InvoiceSave.cpp"},
    {"TfmWydrRejNota", "cash/windows/fViewKasa.cpp"},
    {"TfmWydrRozlVatu", "vat/windows/fRozlVatu.cpp"},
    {"TfmWykazyDlg", "masterdata/windows/fKontrahent_Tools.cpp"},
    {"TfmXY", "cash/windows/fRap1poz.cpp"},
    {"TfmZestPBank", "transfers/windows/fExportDoBanku.cpp"},
    {"TfrmBank1Wplata", "bank/windows/frmRaportBankowy.cpp"},
};

// Registered windows that nothing opens yet.
const QStringList kOpenerMissing = {};

QString sourceText(const QString& file) {
    QFile f(QStringLiteral(ZORV_SOURCE_DIR) + u'/' + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(WindowRegistry, EveryMenuRowOpensARegisteredWindow) {
    QSet<QString> named;
    for (const core::MenuCommandRow& row : core::MenuCommandRows()) {
        const QString path = row.path.join(u'/');
        SCOPED_TRACE(path.toStdString());
        if (row.windows.isEmpty()) {
            // Commands of the shell itself (the clean-up of notes, the end).
            EXPECT_TRUE(row.hasCommand || kRowsWithoutWindow.contains(path)) << "a row that opens nothing";
            continue;
        }
        EXPECT_TRUE(row.hasCommand);
        for (const QString& w : row.windows) {
            named << w;
            EXPECT_TRUE(core::MenuWindowExists(w) || kWindowsBuiltLater.contains(w))
                << w.toStdString() << " is neither registered nor listed as built later";
        }
    }
    // The lists say only what is true: each window built later is named by a
    // row and not registered yet; each row without a window exists and still
    // opens none.
    for (const QString& w : kWindowsBuiltLater) {
        EXPECT_TRUE(named.contains(w)) << w.toStdString() << " is named by no menu row";
        EXPECT_FALSE(core::MenuWindowExists(w))
            << w.toStdString() << " is registered now: take it off the list";
    }
    QMap<QString, QStringList> windowsOfRow;
    for (const core::MenuCommandRow& row : core::MenuCommandRows())
        windowsOfRow.insert(row.path.join(u'/'), row.windows);
    for (const QString& p : kRowsWithoutWindow) {
        EXPECT_TRUE(windowsOfRow.contains(p)) << p.toStdString();
        EXPECT_TRUE(windowsOfRow.value(p).isEmpty())
            << p.toStdString() << " opens " << windowsOfRow.value(p).join(u',').toStdString()
            << " now: take it off the list";
    }
}

TEST(WindowRegistry, EveryRegisteredWindowHasAnOpener) {
    QSet<QString> named;
    for (const core::MenuCommandRow& row : core::MenuCommandRows())
        for (const QString& w : row.windows)
            named << w;
    QMap<QString, QString> byCode;
    for (const auto& [window, file] : kOpenedByCode)
        byCode.insert(QString::fromLatin1(window), QString::fromLatin1(file));

    const QStringList registered = core::RegisteredMenuWindows();
    ASSERT_FALSE(registered.isEmpty());
    QStringList withoutOpener;
    for (const QString& w : registered) {
        if (named.contains(w)) continue;
        if (const auto it = byCode.constFind(w); it != byCode.constEnd()) {
            // The opener's source names the window: by name, or a call of it.
            const QString text = sourceText(*it);
            EXPECT_TRUE(text.contains(u'"' + w + u'"') || text.contains(w + QStringLiteral("::")))
                << w.toStdString() << " is not opened in " << it->toStdString();
            continue;
        }
        withoutOpener << w;
    }
    EXPECT_EQ(withoutOpener, kOpenerMissing);
    for (auto it = byCode.constBegin(); it != byCode.constEnd(); ++it)
        EXPECT_TRUE(registered.contains(it.key())) << it.key().toStdString() << " is not registered";
}

// Windows that act only on what their caller hands them (a dataset, a
// document key) or that act on the installation itself, not opened alone.
const QStringList kNotOpenedAlone = {
    "ProgramUpdate",    // downloads and replaces the program
    "LibraryUpdate",    // reaches the update server
    "RemoteSupportTV",  // only says that remote support cannot run here
    "RemoteSupportAD",  // likewise
    "PokazfmNadOper",   // the operators of a caller's record set
    "PrintInvoice",     // a printout of a document the caller names
    "TfmInicPthBaza",   // writes the workstation's database path
    "TfmObrMagaKontr",  // the turnover of the contractor list's current row
    "TfmPoprawPrzelew", // the correction of a transfer its list names
    "TfmQRWydrPK",      // the voucher of a cash document its list names
};

using apptest::argumentsOf;
using apptest::prepare;
using EveryRegisteredWindow = apptest::RegisteredWindowsDb;

TEST_F(EveryRegisteredWindow, OpensWithATitleAndWithoutAnError) {
    testsupport::MenuRoad road(dm(), month_);
    QMdiArea* mdi = road.window().mdiArea();
    for (const QString& window : core::RegisteredMenuWindows()) {
        if (kNotOpenedAlone.contains(window)) continue;
        SCOPED_TRACE(window.toStdString());
        ui().clear();
        const QList<QPointer<QWidget>> before = [] {
            QList<QPointer<QWidget>> l;
            for (QWidget* w : QApplication::topLevelWidgets())
                l << w;
            return l;
        }();
        // A register chooser on the way is answered with its first register,
        // any other dialog with its escape.
        for (int i = 0; i < 3; ++i)
            ui().answerModal([](QDialog& d) {
                if (auto* choose = d.findChild<QPushButton*>(QStringLiteral("btnWybor")))
                    choose->click();
                else
                    d.reject();
                return d.result();
            });
        try {
            prepare(window);
            core::OpenMenuWindow(window, argumentsOf(window));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "error: " << e.what();
        }
        QApplication::processEvents();
        // What opened: frames of the main window, windows of their own,
        // and dialogs shown through the interaction layer.
        QStringList titles;
        for (QMdiSubWindow* frame : mdi->subWindowList())
            if (frame->widget()) titles << frame->widget()->windowTitle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &road.window() &&
                std::none_of(before.begin(), before.end(),
                             [w](const QPointer<QWidget>& b) { return b == w; }))
                titles << w->windowTitle();
        for (const auto& entry : ui().log())
            // The register choosers' captions are blank by their design.
            if (entry.kind == core::ScriptedInteraction::Kind::Modal && entry.text != u"TfmWyborZlisty" &&
                entry.text != u"TfmWyborZlistyB")
                titles << entry.caption;
        EXPECT_FALSE(titles.isEmpty())
            << "nothing opened; shown: " << ui().messages().join(u'|').toStdString();
        for (const QString& t : titles)
            EXPECT_FALSE(t.trimmed().isEmpty()) << "a window without a title";
        // Closed again, so that the next opens on an empty desktop.
        for (QMdiSubWindow* frame : mdi->subWindowList()) {
            if (frame->widget()) frame->widget()->close();
            frame->close();
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &road.window() &&
                std::none_of(before.begin(), before.end(),
                             [w](const QPointer<QWidget>& b) { return b == w; }))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The titles of a window's list as a person reads them: the visible columns
// of its grid, left to right.
QStringList shownTitles(const widgets::DBGrid& grid) {
    QStringList out;
    const QTableView* view = grid.view();
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c)) out << view->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

using RegisteredWindowGrids = EveryRegisteredWindow;

// Lists whose columns carry their own titles show those titles in place of
// the field names, and the columns that are kept out of sight stay hidden.
TEST_F(RegisteredWindowGrids, ShowTheTitlesOfTheirColumns) {
    struct Case {
        const char* window;
        const char* title; // the window is found by it
        QVariantList arguments;
        QStringList shown;  // these titles, in this order (others may lie between)
        QStringList absent; // never seen in the grid's titles
    };
    const Case cases[] = {
        {"TfmBP1Kontr",
         "Bilans płatniczy kontrahenta",
         {},
         {"NR FAKTURY", "DATA_FAKTURY", "TERM_ZAPL", "Wartość SPRZ", "Zapłata", "Wartość ZAK", "Zapłata"},
         {"KOD", "ROBR", "FANO", "NUMFAK", "WART_SPRZ", "ZAPL_SPRZ", "WART_ZAK", "ZAPL_ZAK"}},
        {"TfmViewRzVat",
         "Definicja kont w rejestrze",
         {},
         {"LP", "OPIS", "KONTO_WN", "KONTO_MA", "EDYCJA", "WZOR", "KOL_REJ", "POLE_REJ", "Tresc"},
         {"TRESC"}},
        {"TfmExportDoBanku",
         "EXPORT PRZELEWÓW DO BANKU",
         {},
         {"Wybór", "EXPORT", "LP", "OPERATOR", "TYP_TRAN", "NASZBANK", "DATA", "DATATRAN", "KOD", "KWOTA",
          "KWOTA_VAT", "TT", "NAZWA_1W", "KONTO_W"},
         {"RO_PRZEKAZ"}},
        {"TfmPrzelDruk",
         "Wydruk przelewów",
         {},
         {"Wybór", "ZATW", "DRUK", "EXPORT", "NPRZEL", "KWOTA", "KWOTA_VAT", "NB"},
         {"NASZBANK"}},
        {"TfrmRaportBankowy",
         "Wyciągi bankowe",
         {2},
         {"LP", "DATA", "KOD", "NR_DOWODU", "Przychod WAL", "Rozchod WAL", "KURS_NBP", "WARTOSC PLN", "ZAL",
          "S.WAL"},
         {"PRZYCHOD", "ROZCHOD", "WART_PLN", "PP", "SYM_WAL"}},
        {"TfmWykazRejestrow", "Wykaz rejestrów", {}, {"NR REJ", "NAZWA", "TYP", "KONTO"}, {"REJ"}},
    };
    testsupport::MenuRoad road(dm(), month_);
    QMdiArea* mdi = road.window().mdiArea();
    for (const Case& c : cases) {
        const QString window = QString::fromLatin1(c.window);
        SCOPED_TRACE(c.window);
        ui().clear();
        // A register chooser on the way is answered with its first register.
        for (int i = 0; i < 3; ++i)
            ui().answerModal([](QDialog& d) {
                if (auto* choose = d.findChild<QPushButton*>(QStringLiteral("btnWybor")))
                    choose->click();
                else
                    d.reject();
                return d.result();
            });
        core::OpenMenuWindow(window, c.arguments);
        QApplication::processEvents();
        QWidget* opened = nullptr;
        for (QMdiSubWindow* frame : mdi->subWindowList())
            if (frame->widget() && frame->widget()->windowTitle().contains(QString::fromUtf8(c.title)))
                opened = frame->widget();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &road.window() &&
                w->windowTitle().contains(QString::fromUtf8(c.title)))
                opened = w;
        ASSERT_NE(opened, nullptr) << "shown: " << ui().messages().join(u'|').toStdString();
        auto* grid = opened->findChild<widgets::DBGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        const QStringList titles = shownTitles(*grid);
        qsizetype from = 0;
        for (const QString& t : c.shown) {
            const qsizetype at = titles.indexOf(t, from);
            EXPECT_GE(at, 0) << t.toStdString()
                             << " missing or out of order in: " << titles.join(u',').toStdString();
            if (at >= 0) from = at + 1;
        }
        for (const QString& t : c.absent)
            EXPECT_FALSE(titles.contains(t))
                << t.toStdString() << " shown in: " << titles.join(u',').toStdString();
        opened->close();
        for (QMdiSubWindow* frame : mdi->subWindowList())
            frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
