#pragma once
// The administrator window's items that check and repair settlement items
// ("Diagnostyka") and maintain goods, contractors and stock ("&Narzędzia").

class QMenu;
class QWidget;

namespace admin {

// Adds the items to the menus; each action is named (objectName) after the
// item it serves: mBrakujaceFaktury, mZdublowaneFaktury, mTerminZaplaty,
// mWplatyKasaBank, mTestPlatnika, mTrasa, mNrPaczki, mZdublowanaZaplata,
// mUtworzProcedure is TfmProcNaprawy's; here also mFifo12,
// mNieaktywneAsortymenty, mNieaktywniKontrahenci, mKamaPartie.
void AddRepairItems(QWidget* owner, QMenu* tools, QMenu* diagnostics);

// The actions, for the items and for tests.
void AlignPaymentTermsAction();
void MarkPacketsAction();
void FillRoutesAction();
void DuplicatedPaymentsAction();
void InactiveGoodsAction();
void InactiveContractorsAction();
void SwitchValuationAction();
void InitialiseBatchesAction();

} // namespace admin
