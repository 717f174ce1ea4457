# Library files compiled on their own in the unity builds: their file-local
# names (helpers, constants in unnamed namespaces) repeat those of another
# file of the same library.
set(ZORV_COMPILE_APART
  core/params/InstallationProfile.cpp
  core/writer/dFBDane.cpp
  ledger/notes/BranchCash.cpp
  ledger/notes/SheetNotes.cpp
  ledger/posting/CarryForward.cpp
  ledger/printouts/RegisterNotePrint.cpp
  masterdata/ContractorList.cpp
  masterdata/DictionaryEditor.cpp
  masterdata/SmallDictionaries.cpp
  masterdata/dFBKartoteki_Goods.cpp
  printing/windows/Faktdruk.cpp
  receivables/balance/BalanceReports.cpp
  receivables/balance/BalanceText.cpp
  receivables/interest/NoteParameters.cpp
  receivables/statements/Aging.cpp
  receivables/statements/InvoiceStatements.cpp
  receivables/statements/StatementPrintouts.cpp
  schema/checks/dStartBazy_Ensure.cpp
  schema/procedures/LedgerViewProcedures.cpp
  schema/procedures/SecurityObjects.cpp
  schema/procedures/TransferApprovalGuard.cpp
  server/accounting/DemandProcedures.cpp
  server/accounting/InvoicePackageProcedures.cpp
  server/accounting/InvoiceSearchProcedures.cpp
  transfers/export/MbankRecords.cpp
  transfers/export/PayeeFiles.cpp
  transfers/export/VtelRecord.cpp
  transfers/proposals/dPrzelewy_ProposalSave.cpp
)
