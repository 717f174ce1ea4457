#pragma once
// The administrator's two-line message to chosen users: the texts live in
// WERSJA (TEKST1, TEKST2), the choice in MYUSERS.KOMUNIKAT; each running
// program of a chosen user shows the message once (TdmBazaFB::Timer1Timer)
// and clears its flag.

#include <QString>
#include <vector>

namespace fb {
class Database;
}

namespace admin {

struct BroadcastRecipient {
    qint64 id = 0;
    QString surname, firstName;
    bool chosen = false;
};

struct BroadcastText {
    QString line1, line2;
};

// The ordinary users by surname, with their flags.
std::vector<BroadcastRecipient> BroadcastRecipients(fb::Database& db);
// The message stored now (the first WERSJA row).
BroadcastText StoredBroadcast(fb::Database& db);
// The texts (bound as they are typed) into every WERSJA row and each
// recipient's flag, in one transaction. Throws the server's error.
void SendBroadcast(fb::Database& db, const BroadcastText& text,
                   const std::vector<BroadcastRecipient>& recipients);

} // namespace admin
