#pragma once
// Payment reminders of the debtors list: templates kept as six rows of
// MTEKSTY with one LP (441 title, 442 header, 443 footer, 444 first offset,
// 445 side letter, 446 second offset; TYP "emWi", WSK the priority), and the
// mail of one contractor: its due invoices between the header and the
// footer of the chosen template.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace fb {
class Database;
}
namespace net {
struct Outcome;
}
namespace core {
class TdmZapis;
}

namespace receivables::debtors {

constexpr int kTemplateSlots = 50;

struct ReminderTemplate {
    QString title;
    QString header;
    QString footer;
    QString firstOffset = QStringLiteral("+5");
    QString side = QStringLiteral("S");
    QString secondOffset = QStringLiteral("+7");
    QString priority; // empty: "99"
};

// The templates as the window keeps them: title and priority by number.
class ReminderSlots {
public:
    // Reads the 441 rows; false when they could not be read (the slots are then empty).
    bool Load(fb::Database& db);
    // The titles, sorted as the list shows them.
    QStringList Titles() const;
    const QString& title(int number) const { return titles_.at(size_t(number)); }
    const QString& priority(int number) const { return priorities_.at(size_t(number)); }
    // The last slot whose title is the text; 0 when none.
    int NumberOf(const QString& title) const;
    // Whether some slot carries the title.
    bool Has(const QString& title) const;
    // The last slot without a title; -1 when every slot is taken.
    int FreeSlot() const;
    // The title of the last slot whose priority is "0" (slot 0 when none).
    QString DefaultTitle() const;

private:
    std::array<QString, kTemplateSlots> titles_, priorities_;
};

// The six texts of a template; empty texts where a row is missing.
ReminderTemplate ReadTemplate(fb::Database& db, int number);
// Writes the six rows of a template in one transaction (each row updated
// when it exists, else inserted). A failure is shown and nothing is written.
bool SaveTemplate(fb::Database& db, int number, const ReminderTemplate& t);
// Deletes the template whose title row (441) carries the title; an unknown
// title deletes nothing. A failure is shown. Answers whether one was deleted.
bool DeleteTemplate(fb::Database& db, const QString& title);

// The number of days of an offset text ("+5", "-2", "0"); 0 for a blank or bad text.
int OffsetDays(const QString& text);

// One line of a reminder: a line break, the invoice number trimmed and
// padded to 10, " na kwotę ", the value as "%9.2n", " zł z terminem
// płatności do dnia " and the due date.
QString ReminderLine(const QString& numfak, core::Money value, const QDate& due);
// "%9.2n": thousands grouped, two decimals, at least 9 characters.
QString AmountText92n(core::Money value);

// When an invoice is due: with "Wszystkie" (no date picker) when today is
// after its due date, else when the picker's date is on or after it.
struct DueRule {
    bool allPayments = true;
    QDate pickerDate;
    QDate today;
    bool isDue(const QDate& due) const { return allPayments ? today > due : pickerDate >= due; }
};
// The body of the reminder of a contractor: header, the lines of its live
// items whose open amount exceeds 0.01 and that are due, two line breaks,
// footer.
QString ReminderBody(fb::Database& db, int kod, const QString& header, const QString& footer,
                     const DueRule& rule);

// Sends the reminder through the writer's mail; an empty address goes to "brak".
net::Outcome SendReminder(core::TdmZapis& zapis, const QString& email, const QString& subject,
                          const QString& body);

} // namespace receivables::debtors
