#include "app/Startup.h"

#include "admin/windows/fInicjujTabele.h"
#include "app/Termination.h"
#include "app/fGlMenu.h"
#include "base/interaction/Interaction.h"
#include "core/db/CentralInvoices.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/startup/CommandLine.h"
#include "core/startup/dKartoteki.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/users/dDM.h"
#include "core/windows/fKomunikat.h"
#include "core/windows/fSaldoCentralne.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "ledger/dAutoKsiegowanie.h"
#include "masterdata/dFBKartoteki.h"
#include "printing/PdfService.h"
#include "receivables/interest/dNotyOdsetkowe.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/Udfs.h"
#include "statements/departments/dRWDzial.h"
#include "statements/older/dWydruki.h"
#include "transfers/data/dPrzelewy.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QApplication>

namespace core {

void ConnectCentralModule(TdmBazaFB& dm) {
    dm.DeclareStandardUdfsHook = schema::DeclareStandardUdfs;
    dm.GrantTableRightsHook = schema::GrantTableRights;
    dm.StructureCheckHook = admin::TfmInicjujTabele::CheckStructure;
    dm.ShowBroadcastMessage = admin::TfmKomunikat::Pokaz;
    dm.ShowCentralBalanceWindow = [](fb::Query& invoices) {
        admin::TfmSaldoCentralne::Pokaz(core::ReadCentralInvoices(invoices));
    };
    dm.ChooseManyHook = ui::ChooseMany;
    dm.PickRecordHook = ui::PickRecord;
}

int RunProgram(const QStringList& params) {
    Globals& gl = g();
    LoadCommandLine(params);
    if (!ReadStationNumber()) {
        interaction().message(QStringLiteral("Źle podany nr komputera, Program kończy działanie"));
        return 0;
    }
    if (gl.TerminateRequested || ParamStore().StationNumber == TParam::kNoStation) return 0;

    schema::TdmStartBazy dmStart;
    TdmBazaFB dmBaza;
    setDmBazaFB(&dmBaza);
    ConnectCentralModule(dmBaza);
    dmBaza.ProgramFileName = QCoreApplication::applicationFilePath();
    TdmFBDane dmDane(dmBaza.IBDatabaseZORV());
    setDmFBDane(&dmDane);
    TdmZapis dmZapis(dmBaza.IBDatabaseZORV());
    setDmZapis(&dmZapis);
    // Printouts mailed from the preview leave by the operator's mail method.
    printing::sendEmailHook() = [&dmZapis](const QString& to, const QString& subject, const QString& body,
                                           const QString& attachment) {
        dmZapis.SendEmail(to, subject, body, attachment);
    };
    // Every module is unregistered when the program block ends, whichever way.
    struct Unregister {
        ~Unregister() {
            ledger::setDmAutoKsiegowanie(nullptr);
            schema::setDmBazaFBTemp(nullptr);
            receivables::setDmNotyOdsetkowe(nullptr);
            transfers::setDmPrzelewy(nullptr);
            statements::older::setDmWydruki(nullptr);
            statements::departments::setDmRWDzial(nullptr);
            masterdata::setDmFBKartoteki(nullptr);
            setDM(nullptr);
            printing::sendEmailHook() = {};
            setDmZapis(nullptr);
            setDmFBDane(nullptr);
            setDmBazaFB(nullptr);
        }
    } unregister;
    dmStart.CheckDatabaseAtStart(dmBaza);
    if (gl.StopStartup) return 0;
    // A check the start scheduled runs before any module or window reads the
    // business tables: on a new database it is what creates them. The main
    // window appears when it has ended.
    TfmGlMenu::RunDueStructureCheck();

    TDM dm(dmBaza);
    setDM(&dm);
    masterdata::TdmFBKartoteki dmFBKartoteki(dmBaza);
    masterdata::setDmFBKartoteki(&dmFBKartoteki);
    masterdata::TdmFBKartoteki::StartUp();
    statements::departments::TdmRWDzial dmRWDzial;
    statements::departments::setDmRWDzial(&dmRWDzial);
    statements::older::TdmWydruki dmWydruki(dmBaza);
    statements::older::setDmWydruki(&dmWydruki);
    transfers::TdmPrzelewy dmPrzelewy(dmBaza);
    transfers::setDmPrzelewy(&dmPrzelewy);
    receivables::TdmNotyOdsetkowe dmNotyOdsetkowe(dmBaza);
    receivables::setDmNotyOdsetkowe(&dmNotyOdsetkowe);
    TdmKartoteki dmKartoteki;
    // The main window's creation begins with the password-age check.
    if (!TfmGlMenu::CheckPasswordAge()) return 0;
    TfmGlMenu mainWindow;
    schema::TdmBazaFBTemp dmTemp;
    schema::setDmBazaFBTemp(&dmTemp);
    if (!dmTemp.Start()) return 0;
    // The posting module keeps its class-5 work set in the temporary database.
    ledger::TdmAutoKsiegowanie dmAutoKsiegowanie(dmBaza);
    ledger::setDmAutoKsiegowanie(&dmAutoKsiegowanie);
    dmBaza.StartTimer1();
    // The engine is up: the end asked for by a signal is ours to serve.
    InstallTerminationHandlers();
    // An end asked for during the start (the login, the structure check)
    // ended the loops of then; the main loop does not begin.
    if (TerminationRequested()) return 0;
    mainWindow.show();
    int rc = QApplication::exec();
    return rc;
}

} // namespace core
