// Reminder templates in MTEKSTY and the body of a reminder.
#include "tests/receivables/debtors/DebtorsListFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/helpers/Conversions.h"
#include "receivables/balance/DebtorReminders.h"

#include <gtest/gtest.h>

namespace debtorstest {
namespace {

using namespace receivables::debtors;

// Checks how reminder templates are stored in MTEKSTY and how a reminder's text is built from a
// contractor's invoices. Templates go in through SaveTemplate and come back through ReminderSlots
// and ReadTemplate, while texts() reads the rows with its own SQL, so the stored layout is checked
// apart from the code that reads it. Bodies are compared as whole strings, which makes line order,
// padding and blank lines part of the check. Amounts depend on the shared core::formatSettings(),
// so the tests that print them reset it first.
class DebtorReminders : public DebtorsListTest {
protected:
    QString dmy(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }
    // Rows of MTEKSTY as "NR:LP:TYP:WSK:TEKST".
    QStringList texts() {
        QStringList out;
        fb::Transaction tr(dm().IBDatabaseZORV());
        fb::Query q(dm().IBDatabaseZORV(), tr);
        // Ordering by LP before NR keeps the rows of one slot together, lower slots first; the
        // template test cuts the list by position and relies on it.
        q.setSql(QStringLiteral(
            "select NR,LP,TYP,WSK,TEKST from MTEKSTY where NR between 441 and 449 order by LP,NR"));
        q.open();
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(q.field(0).toInt())
                       .arg(q.field(1).toInt())
                       .arg(q.field(2).toString().trimmed())
                       .arg(q.field(3).toInt())
                       .arg(q.field(4).toString());
        return out;
    }
};

TEST_F(DebtorReminders, BodyListsDueInvoicesWithTheirValue) {
    contractor(1, QStringLiteral("ALFA"), QStringLiteral("ALFA"));
    contractor(2, QStringLiteral("BETA"), QStringLiteral("BETA"));
    // The body names the invoice value, not what is left to pay: 1000.00 is expected although
    // 600.00 is paid.
    item(1, 2, QStringLiteral("FS/1"), d(2, 1), d(3, 1), "1000.00", "600.00");
    item(1, 2, QStringLiteral("FS/2"), d(2, 2), d(3, 2), "50.01", "50.00"); // 0.01 left: not listed
    item(1, 2, QStringLiteral("FS/3"), d(2, 3), d(3, 9), "12.50");
    item(1, 2, QStringLiteral("FS/4"), d(2, 4), d(3, 20), "7.00");      // due later
    item(1, 2, QStringLiteral("FS/5"), d(2, 5), d(3, 3), "0", "-5.00"); // no value
    // The number is right-aligned to ten characters and the amount to nine, so "FS/1" gets six
    // leading spaces.
    const QString fs1 =
        QStringLiteral("\n      FS/1 na kwotę  1 000.00 zł z terminem płatności do dnia ") + dmy(d(3, 1));
    const QString fs3 =
        QStringLiteral("\n      FS/3 na kwotę     12.50 zł z terminem płatności do dnia ") + dmy(d(3, 9));
    const QString head = QStringLiteral("Szanowni Państwo,");
    const QString foot = QStringLiteral("Z poważaniem");
    struct Case {
        int kod;
        DueRule rule;
        QString body;
    };
    // A rule holds the "Wszystkie" flag, the picker date and today, in that order. With the flag
    // set the picker date must not count: January 1 would leave out both invoices. Without it
    // today must not count: FS/3, due on March 9, is listed while today is March 1.
    const Case cases[] = {
        // The picker date is the due date: on it, the invoice is due.
        {1, {false, d(3, 9), d(3, 1)}, head + fs1 + fs3 + QStringLiteral("\n\n") + foot},
        {1, {false, d(3, 8), d(3, 1)}, head + fs1 + QStringLiteral("\n\n") + foot},
        // "Wszystkie": only what today is past.
        {1, {true, d(1, 1), d(3, 9)}, head + fs1 + QStringLiteral("\n\n") + foot},
        {1, {true, d(1, 1), d(3, 10)}, head + fs1 + fs3 + QStringLiteral("\n\n") + foot},
        // Nothing due: the header and the footer alone.
        {2, {true, d(1, 1), d(3, 10)}, head + QStringLiteral("\n\n") + foot},
    };
    core::formatSettings() = core::FormatSettings{};
    for (const Case& c : cases)
        EXPECT_EQ(ReminderBody(dm().IBDatabaseZORV(), c.kod, head, foot, c.rule), c.body);
}

// The blanks around FV/12 are trimmed before padding, and an amount wider than nine characters is
// printed in full: 123456789 cents become 1 234 567.89.
TEST(DebtorReminderLine, NumberPaddedAndAmountGrouped) {
    core::formatSettings() = core::FormatSettings{};
    EXPECT_EQ(
        ReminderLine(QStringLiteral("  FV/12  "), core::Money::fromCents(123456789), QDate(2027, 3, 5)),
        QStringLiteral("\n     FV/12 na kwotę 1 234 567.89 zł z terminem płatności do dnia 05.03.2027"));
    EXPECT_EQ(AmountText92n(core::Money::fromCents(-5)), QStringLiteral("    -0.05"));
    EXPECT_EQ(OffsetDays(QStringLiteral("+5")), 5);
    EXPECT_EQ(OffsetDays(QStringLiteral("-2")), -2);
    EXPECT_EQ(OffsetDays(QStringLiteral("x")), 0);
}

TEST_F(DebtorReminders, TemplatesSaveReadAndDelete) {
    fb::Database& db = dm().IBDatabaseZORV();
    ReminderTemplate first{QStringLiteral("Przypomnienie"),
                           QStringLiteral("Nagłówek 1"),
                           QStringLiteral("Stopka 1"),
                           QStringLiteral("+3"),
                           QStringLiteral("S"),
                           QStringLiteral("+7"),
                           QString()};
    // The apostrophes in this title have to survive saving, lookup and deletion by title.
    ReminderTemplate second{QStringLiteral("Wezwanie 'ostateczne'"),
                            QStringLiteral("N2"),
                            QStringLiteral("S2"),
                            QStringLiteral("-1"),
                            QStringLiteral("Z"),
                            QStringLiteral("0"),
                            QStringLiteral("0")};
    ASSERT_TRUE(SaveTemplate(db, 49, first));
    ASSERT_TRUE(SaveTemplate(db, 48, second));
    // Slot 48 sorts first and fills positions 0 to 5, so mid(6) leaves the rows of slot 49. The
    // priority has no row between 441 and 449.
    EXPECT_EQ(texts().mid(6), (QStringList{"441:49:emWi:99:Przypomnienie", "442:49:emWi:99:Nagłówek 1",
                                           "443:49:emWi:99:Stopka 1", "444:49:emWi:99:+3", "445:49:emWi:99:S",
                                           "446:49:emWi:99:+7"}));
    ReminderSlots kept;
    ASSERT_TRUE(kept.Load(db));
    EXPECT_EQ(kept.Titles(),
              (QStringList{QStringLiteral("Przypomnienie"), QStringLiteral("Wezwanie 'ostateczne'")}));
    EXPECT_EQ(kept.NumberOf(QStringLiteral("Wezwanie 'ostateczne'")), 48);
    // 0 means not found, yet 0 is also a slot that can be saved, as happens below, so the result
    // cannot be taken for a slot without a check.
    EXPECT_EQ(kept.NumberOf(QStringLiteral("brak")), 0);
    EXPECT_EQ(kept.FreeSlot(), 47);
    EXPECT_EQ(kept.DefaultTitle(), QStringLiteral("Wezwanie 'ostateczne'"));
    const ReminderTemplate read = ReadTemplate(db, 48);
    EXPECT_EQ(read.title, second.title);
    EXPECT_EQ(read.header, second.header);
    EXPECT_EQ(read.footer, second.footer);
    EXPECT_EQ(read.firstOffset, second.firstOffset);
    EXPECT_EQ(read.side, second.side);
    EXPECT_EQ(read.secondOffset, second.secondOffset);
    EXPECT_EQ(read.priority, QStringLiteral("0"));

    // Saving again overwrites the six rows.
    first.header = QStringLiteral("Nowy nagłówek");
    ASSERT_TRUE(SaveTemplate(db, 49, first));
    EXPECT_EQ(texts().size(), 12);
    EXPECT_EQ(ReadTemplate(db, 49).header, QStringLiteral("Nowy nagłówek"));

    // An unknown title deletes nothing (not even template 0); a known one its own six rows.
    ASSERT_TRUE(SaveTemplate(db, 0, ReminderTemplate{QStringLiteral("Zero"), {}, {}, {}, {}, {}, {}}));
    // The title is compared as plain text; its quotes and "or" must not become part of the SQL
    // condition.
    EXPECT_FALSE(DeleteTemplate(db, QStringLiteral("' or 1=1 or tekst='")));
    // The trailing blank makes this a different title, although SQL equality may ignore trailing
    // blanks.
    EXPECT_FALSE(DeleteTemplate(db, QStringLiteral("Przypomnienie ")));
    // Three templates of six rows: the empty fields of template 0 take rows as well.
    EXPECT_EQ(texts().size(), 18);
    EXPECT_TRUE(DeleteTemplate(db, QStringLiteral("Wezwanie 'ostateczne'")));
    const QStringList left = texts();
    EXPECT_EQ(left.size(), 12);
    for (const QString& row : left)
        EXPECT_FALSE(row.section(u':', 1, 1) == u"48") << row.toStdString();

    // A slot outside the table is refused with a message and writes nothing.
    EXPECT_FALSE(SaveTemplate(db, -1, first));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(texts().size(), 12);
}

} // namespace
} // namespace debtorstest
