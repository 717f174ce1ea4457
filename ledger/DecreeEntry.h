#pragma once
// The decrees of a booking order: how the fields of the decree dialog become
// work lines, by one line ("Metoda 1") or by a pair of lines for one amount
// ("Metoda2"), with the invoice data of a settlement account and the class-5
// lines of a split class-4 cost.

#include "ledger/BookingOrder.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace ledger {

// Texts and dates of the page in use.
struct DecreePage {
    QDate operationDate;
    QDate documentDate;
    QString number;  // "Numer dowodu"
    QString invoice; // "Numer faktury"
    QString text;    // "Tresc operacji"
};

// The settlement panel "INNE DANE DO WINDYKACJI".
struct SettlementData {
    int direction = 1;  // ROBR: 1 "Zakup", 2 "Sprzedaż"
    int payer = 0;      // KOD
    int contractor = 0; // KOD2
    QDate receiptDate;
    QDate dueDate;
    core::Money value;
    core::Money paid;
    int fv = 0;
    int jakPlaci = 0;
};

struct Method1Fields {
    DecreePage page;
    QString account;
    QString accountName;
    core::Money debit, credit;
    QString rk, rk1;
    int rk2 = 0;
    core::Decimal rate; // "Kurs"
    QString currency;   // "S.WAL"
};

struct Method2Side {
    QString account;
    QString accountName;
    QString rk, rk1;
    int rk2 = 0;
};
struct Method2Fields {
    DecreePage page;
    core::Money amount; // "KWOTA"
    Method2Side debit, credit;
};

// What both pages share: the "Kontrahent" text, the settlement check box and the panel.
struct DecreeCommon {
    QString contractorText;
    bool settlement = false;
    SettlementData panel;
};

// "Metoda 1" recognises a settlement line by the customer and supplier
// templates, else by its first characters ("20", or "2" but not "22" with a
// settlement account).
bool IsMethod1SettlementAccount(const QString& account);
// A settlement account of "Metoda2": "20"; or "2" (not "22") with a settlement
// account unless settlement accounts begin "20" only.
bool IsMethod2SettlementAccount(const QString& account);
// Whether a class-4 line is split into class-5 lines: a split position is
// set, the line is corrected (mode 2) or is the first of the order, the
// account begins "4" and the debit is not 0.
bool OffersClass5Split(const QString& costPosition, int mode, bool currentHasAccount, const QString& account,
                       core::Money debit);

// Writes one line of "Metoda 1" into the lines: mode 2, or mode 1 on a line
// without an account, replaces the current line; mode 1 otherwise appends.
// class5: the accounts and amounts accepted in the class-5 dialog, appended
// after the line (with a balancing credit line on balancingAccount when it is
// set). Answers false (writing nothing) without an account.
bool WriteMethod1Line(TWorkLines& lines, int& current, int mode, const Method1Fields& f,
                      const DecreeCommon& common,
                      const std::vector<std::pair<QString, core::Money>>& class5 = {},
                      const QString& balancingAccount = {});
// Writes the pair of "Metoda2": a debit line and a credit line for the
// amount. Answers false without an amount or without accounts.
bool WriteMethod2Pair(TWorkLines& lines, int& current, const Method2Fields& f, const DecreeCommon& common);

} // namespace ledger
