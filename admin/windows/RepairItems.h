#pragma once
// The administrator window's items that check and repair settlement items
// ("Diagnostyka") and maintain goods, contractors and stock ("&Narzędzia").

class QMenu;

namespace admin {

// Adds the items to the menus; each action is named (objectName) after the
// item it serves: in "Diagnostyka" mBrakujaceFaktury, mZdublowaneFaktury,
// mTerminZaplaty, mWplatyKasaBank, mTestPlatnika, mTrasa, mNrPaczki,
// mZdublowanaZaplata; in "&Narzędzia" mFifo12, mNieaktywneAsortymenty,
// mNieaktywniKontrahenci, mKamaPartie.
void AddRepairItems(QMenu* tools, QMenu* diagnostics);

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
