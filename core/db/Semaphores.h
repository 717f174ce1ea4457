#pragma once
// The record semaphores: counters kept in generators (P_SEMAFA, P_SEMAFK,
// P_SEMAKFK). A generator stands outside transactions: what a station adds is
// seen by every other at once, whether its transaction commits or not, so a
// semaphore can be taken in the transaction of the save it guards.

#include "platform/db/Database.h"

namespace core {

class TdmBazaFB;

// Takes (operation 1) or gives back (-1) the semaphore of kind in tr, started
// when it is not; commits nothing. Taking waits for the holder (dm's
// SemaphoreSleep between tries) and, past the tries, clears a holder taken to
// be gone and logs it through dm. False for an unknown kind or operation.
bool ChangeSemaphore(TdmBazaFB& dm, fb::Database& db, fb::Transaction& tr, int kind, int operation);

} // namespace core
