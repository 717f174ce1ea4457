/*
 * Selects purchase invoices for payment approval, writes approvals and withdrawals to ZAPLATY and
 * prints what was approved in a period. BuildApprovalSelection turns the ticked conditions into
 * SQL with bound values, ApprovalList opens it, and MarkedInvoices picks the rows that
 * ApproveInvoices or WithdrawApprovals then update. Those updates set the flags that IsApprovedRow
 * and ApprovedInvoiceRows test for 'T', so the letters must agree in all of them. For the printout
 * the rows are first copied into memory and the report is laid out over that copy, which must
 * outlive it.
 */
#include "payments/approval/PaymentApproval.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/report/DataSource.h"
#include "platform/report/PrintPort.h"
#include "platform/report/Report.h"
#include "platform/report/StandardPageHeader.h"

namespace payments::approval {

namespace {

// An invalid date becomes NULL. In a comparison NULL matches no row, so a ticked range with one
// bound left empty finds nothing.
fb::Value dateOrNull(const QDate& d) {
    return d.isValid() ? fb::Value(d) : fb::Value();
}

// Takes millimetres, so the layout figures below can be read as positions on the paper.
QRectF at(qreal left, qreal top, qreal width, qreal height = 4.5) {
    return QRectF(report::mm(left), report::mm(top), report::mm(width), report::mm(height));
}

report::Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

const QString kAmountMask = QStringLiteral("## ### ##0.00");

// One parameter per chosen value: "(REJ=:R0 OR REJ=:R1)".
QString valueList(const QString& column, const QString& prefix, const QList<int>& values, fb::Params& p) {
    // Each name goes both into the text and into p, and the two must stay in step. The prefix must
    // not produce a name already used in the same statement. An empty list would give "()", which
    // is not valid SQL, so the caller checks for that first.
    QStringList parts;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        parts << column + QStringLiteral("=:") + name;
        p << std::pair{name, fb::Value(values.at(i))};
    }
    // The brackets keep the OR chain together when the caller joins it to other conditions with
    // AND, which binds tighter.
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

} // namespace

// Builds the conditions first and decides afterwards how the due dates are passed, because that
// depends on what else was ticked. Every name bound must also stand in the final SQL, so a
// condition and its values have to be added or dropped together.
ApprovalStatement BuildApprovalSelection(const ApprovalChoice& c, const QDate& today) {
    ApprovalStatement st;
    QStringList parts;
    auto bind = [&](const QString& name, const fb::Value& v) { st.params << std::pair{name, v}; };
    // Matches the text anywhere in the column, whatever its case: " abc " becomes "%ABC%",
    // compared with the UPPER of the column. A ticked condition with blank text gives "%%", which
    // excludes only NULLs.
    auto like = [](const QString& text) { return u'%' + text.trimmed().toUpper() + u'%'; };
    // DTZ1 and DTZ2 are not bound here, unlike the values of the other conditions, because this
    // part may be removed again below.
    if (c.byDue) parts << QStringLiteral("TERM_ZAPL>=:DTZ1 and TERM_ZAPL<=:DTZ2");
    if (c.byInvoiceDate) {
        parts << QStringLiteral("DATA_FAKTURY>=:DF1 and DATA_FAKTURY<=:DF2");
        bind(QStringLiteral("DF1"), dateOrNull(c.invoiceFrom));
        bind(QStringLiteral("DF2"), dateOrNull(c.invoiceTo));
    }
    if (c.byReceipt) {
        parts << QStringLiteral("DATA_WPLYWU>=:DW1 and DATA_WPLYWU<=:DW2");
        bind(QStringLiteral("DW1"), dateOrNull(c.receiptFrom));
        bind(QStringLiteral("DW2"), dateOrNull(c.receiptTo));
    }
    if (c.byCode) {
        parts << QStringLiteral("KOD=:PKOD");
        bind(QStringLiteral("PKOD"), c.code.trimmed());
    }
    if (c.byRegister) {
        parts << QStringLiteral("REJ=:PREJ");
        bind(QStringLiteral("PREJ"), c.registerNo.trimmed());
    }
    if (c.byName) {
        parts << QStringLiteral("UPPER(NAZWA) LIKE :PNAZWA");
        bind(QStringLiteral("PNAZWA"), like(c.name));
    }
    if (c.byNumber) {
        parts << QStringLiteral("UPPER(NUMFAK) LIKE :PNUMFAK");
        bind(QStringLiteral("PNUMFAK"), like(c.number));
    }
    if (c.byValue) {
        parts << QStringLiteral("WARTOSC=:Wart");
        bind(QStringLiteral("Wart"), c.value);
    }
    bind(QStringLiteral("PMETODA"), c.method);
    bind(QStringLiteral("PKTORE"), c.which);
    // With byDue set, a single part can only be the due date one. Due date plus code gives two
    // parts, so the condition stays in the WHERE clause.
    const bool dueOnly = c.byDue && parts.size() == 1;
    if (dueOnly) {
        // Removes DTZ1 and DTZ2 from the text; the same dates go to the procedure as PDATA1 and
        // PDATA2 instead.
        parts.clear();
        bind(QStringLiteral("PDATA1"), dateOrNull(c.dueFrom));
        bind(QStringLiteral("PDATA2"), dateOrNull(c.dueTo));
    } else {
        // The procedure gets a wide range here, so a ticked due date has to narrow the result
        // through DTZ1 and DTZ2.
        bind(QStringLiteral("PDATA1"), core::ZeroDate());
        bind(QStringLiteral("PDATA2"), today.addDays(1000));
        if (c.byDue) {
            bind(QStringLiteral("DTZ1"), dateOrNull(c.dueFrom));
            bind(QStringLiteral("DTZ2"), dateOrNull(c.dueTo));
        }
    }
    st.sql =
        QStringLiteral("Select KOD,NAZWA,REJ,TERM_ZAPL,NUMFAK,DATA_FAKTURY,DATA_WPLYWU,DATA_ZAKUPU,WARTOSC,"
                       "ZAPLATA,DO_PRZEL,D_PRZEL,DO_KASY,D_KASY,FANO,MIEJSCE,ULICA,STATUS "
                       "From P_ZATWDOPLACENIA(:PMETODA,:PKTORE,:PDATA1,:PDATA2)");
    // No parts remain when nothing was ticked or when the due date was the only condition; the
    // WHERE is then left out altogether.
    if (!parts.isEmpty()) st.sql += QStringLiteral(" Where ") + parts.join(QStringLiteral(" AND "));
    st.sql += QStringLiteral(" ORDER BY TERM_ZAPL,KOD,NUMFAK");
    return st;
}

ApprovalList::ApprovalList(fb::Database& db) : list_(db) {}

// Uses the list's non-throwing open and reads the reason from failure(). The fields are formatted
// again after every successful open.
bool ApprovalList::Open(const ApprovalStatement& st) {
    if (!list_.open(st.sql, st.params)) {
        core::interaction().message(list_.failure().text, QString(), core::MsgIcon::Error);
        return false;
    }
    core::FormatFields(list_.dataSet());
    return true;
}

// Looks the columns up once and then walks the fetched rows in list order. The positions are not
// checked, so the dataset must carry the five columns named here, as the statement of
// BuildApprovalSelection does. A closed list gives an empty result.
QList<ListedInvoice> MarkedInvoices(data::DataSet& list) {
    QList<ListedInvoice> out;
    if (!list.active()) return out;
    const int code = list.fieldIndex(QStringLiteral("KOD"));
    const int reg = list.fieldIndex(QStringLiteral("REJ"));
    const int date = list.fieldIndex(QStringLiteral("DATA_FAKTURY"));
    const int number = list.fieldIndex(QStringLiteral("NUMFAK"));
    const int fano = list.fieldIndex(QStringLiteral("FANO"));
    for (int row = 0; row < list.fetchedCount(); ++row) {
        if (!list.isMarkedAt(row)) continue;
        out << ListedInvoice{int(list.valueAt(row, code).toInt()), int(list.valueAt(row, reg).toInt()),
                             list.valueAt(row, date).toDate(), list.valueAt(row, number).toString(),
                             int(list.valueAt(row, fano).toInt())};
    }
    return out;
}

// Only "T" counts: an empty flag, or the "X" left by a withdrawal, is not an approval. A column
// absent from the dataset is passed over, and the value is trimmed before comparing so padding
// does not matter.
bool IsApprovedRow(const data::DataSet& list, int row) {
    for (const char* name : {"DO_PRZEL", "DO_KASY"}) {
        const int f = list.fieldIndex(QString::fromLatin1(name));
        if (f >= 0 && list.valueAt(row, f).toString().trimmed() == u"T") return true;
    }
    return false;
}

// Works in two passes: the questions come first and collect the accepted invoices, then one save
// updates them, so no save is open while the user is being asked.
bool ApproveInvoices(const QList<ListedInvoice>& invoices, int method, const QDate& payOn) {
    if (!core::interaction().confirm(QStringLiteral("Zatwierdzić zaznaczone faktury ?"))) return false;
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    QList<ListedInvoice> approved;
    for (const ListedInvoice& inv : invoices) {
        const auto contractor =
            fb::readRow(db, QStringLiteral("Select NIEAKTYWNY,Nazwa from Kartod where KOD=:KOD"),
                        {{QStringLiteral("KOD"), inv.code}});
        // A code with no row in KARTOD counts as active and is approved without a question.
        if (contractor && contractor->at(0).toInt() == 1) {
            if (!core::interaction().confirm(QStringLiteral("Kontrahent:") + QString::number(inv.code) +
                                             u' ' + contractor->at(1).toString().trimmed() + u'\n' +
                                             QStringLiteral("Jest nieaktywny!.Czy zatwierdzić fakturę ?")))
                continue;
            // Written during the questions, ahead of the update. OpenInactiveApprovals lists the
            // LOG_NAKT entries whose table is ZAPLATY.
            dm.LogInvoiceChange(QStringLiteral("ZAPLATY"),
                                QStringLiteral("Zatwierdzenie faktury dla kontrahenta nieaktywnego "),
                                inv.invoiceDate, inv.registerNo, inv.code, QString(), inv.number);
        }
        approved << inv;
    }
    // Every invoice was skipped, or none was passed in: there is nothing to save and the answer is
    // true.
    if (approved.isEmpty()) return true;
    // Method 1 sets the cash pair DO_KASY and D_KASY, any other value the transfer pair; the other
    // pair keeps its contents. FANO is part of the key, so of two rows that differ only in FANO
    // just the marked one is approved.
    const QString sql =
        (method == 1 ? QStringLiteral("UPDATE ZAPLATY SET DO_KASY='T',D_KASY=:pData ")
                     : QStringLiteral("UPDATE ZAPLATY SET DO_PRZEL='T',D_PRZEL=:pData ")) +
        QStringLiteral(" Where KOD=:kod and ROBR=:ROBR and DATA_FAKTURY=:Data_Faktury and Numfak=:numfak AND "
                       "FANO=:Fano");
    // All updates run in the transaction of the one save, so they share its outcome, which is also
    // the answer returned.
    return core::dmZapis().RunSave([&](core::Save& save) {
        for (const ListedInvoice& inv : approved)
            fb::execute(save.database(), save.transaction(), sql,
                        {{QStringLiteral("pData"), dateOrNull(payOn)},
                         {QStringLiteral("kod"), inv.code},
                         {QStringLiteral("ROBR"), 1},
                         {QStringLiteral("Data_Faktury"), dateOrNull(inv.invoiceDate)},
                         {QStringLiteral("numfak"), inv.number},
                         {QStringLiteral("Fano"), inv.fano}});
    });
}

// Clears one method only: an invoice approved for both transfer and cash stays approved by the
// other.
bool WithdrawApprovals(const QList<ListedInvoice>& invoices, int method) {
    if (!core::interaction().confirm(QStringLiteral("Odwołać zatwierdzenie zaznaczonych faktur ?")))
        return false;
    // FANO is left out of the key on purpose of scope: withdrawing one marked row reaches the rows
    // of that invoice under any FANO, where approval touches a single one.
    const QString sql =
        (method == 1 ? QStringLiteral("UPDATE ZAPLATY SET DO_KASY='X',D_KASY=:pData ")
                     : QStringLiteral("UPDATE ZAPLATY SET DO_PRZEL='X',D_PRZEL=:pData ")) +
        QStringLiteral(" Where KOD=:kod and ROBR=:ROBR and DATA_FAKTURY=:Data_Faktury and Numfak=:numfak");
    return core::dmZapis().RunSave([&](core::Save& save) {
        for (const ListedInvoice& inv : invoices)
            fb::execute(save.database(), save.transaction(), sql,
                        {{QStringLiteral("pData"), core::ZeroDate()},
                         {QStringLiteral("kod"), inv.code},
                         {QStringLiteral("ROBR"), 1},
                         {QStringLiteral("Data_Faktury"), dateOrNull(inv.invoiceDate)},
                         {QStringLiteral("numfak"), inv.number}});
    });
}

// The LEFT JOIN keeps log entries whose contractor is no longer in KARTOD; their NAZWA is then
// NULL.
bool OpenInactiveApprovals(ReadList& list, const QString& period) {
    if (!list.Open(
            QStringLiteral("Select L.ROKMC,L.REJ,L.KOD,K.NAZWA,L.DATA_FAKTURY,L.NUMFAK,RTRIM(L.OPIS) As "
                           "OPIS,L.Operator,L.KIEDY From LOG_NAKT L LEFT JOIN KARTOD K ON L.KOD=K.KOD "
                           "Where L.ROKMC=:ROKMC AND L.TABELA='ZAPLATY' ORDER BY L.KOD"),
            {{QStringLiteral("ROKMC"), period}}))
        return false;
    // Set after the open, once the result's fields can be looked up; without the column the width
    // is simply not applied.
    if (data::Field* f = list.dataSet().findField(QStringLiteral("OPIS"))) f->displayWidth = 100;
    return true;
}

bool OpenPurchaseRegisters(ReadList& list) {
    return list.Open(QStringLiteral("Select Rej,Nazwa from REJESTRY where ") +
                     core::RegisterTypeCondition(core::RegisterKind::Purchase) +
                     QStringLiteral(" Order by REJ "));
}

// Compares the whole trimmed text, so " 2 " gives 2 while "12", "02" and an empty answer give 0.
int ApprovedKindOf(const QString& answer) {
    const QString t = answer.trimmed();
    return (t == u"1" || t == u"2" || t == u"3") ? t.toInt() : 0;
}

// Builds the condition for the kind, reads the rows in a read-only transaction of its own and
// returns them as a memory copy, so the report needs no open query. Database errors are left to
// the caller.
std::unique_ptr<report::MemoryDataSource> ApprovedInvoiceRows(fb::Database& db, int kind, const QDate& from,
                                                              const QDate& to, const QList<int>& registers) {
    fb::Params p{{QStringLiteral("d1"), dateOrNull(from)}, {QStringLiteral("D2"), dateOrNull(to)}};
    QString condition;
    // Anything other than 1 and 2 selects both methods, including the 0 that ApprovedKindOf gives
    // for an unusable answer, so a caller has to deal with 0 beforehand.
    if (kind == 1)
        condition = QStringLiteral("DO_PRZEL='T' and D_PRZEL>=:d1 AND D_PRZEL <=:D2 AND Z.WARTOSC<>0");
    else if (kind == 2)
        condition = QStringLiteral("DO_KASY='T' and D_KASY>=:d1 AND D_KASY <=:D2 AND Z.WARTOSC<>0");
    else
        condition = QStringLiteral("( (DO_KASY='T' AND D_KASY>=:d1 AND D_KASY <=:D2) OR (DO_PRZEL='T' AND "
                                   "D_PRZEL>=:d1 AND D_PRZEL <=:D2) )  AND Z.WARTOSC<>0");
    // With registers 3 and 7 the condition starts "(Z.REJ=:R0 OR Z.REJ=:R1) AND ", and p gains
    // R0=3 and R1=7. No registers means no restriction.
    if (!registers.isEmpty())
        condition = valueList(QStringLiteral("Z.REJ"), QStringLiteral("R"), registers, p) +
                    QStringLiteral(" AND ") + condition;
    auto rows = std::make_unique<report::MemoryDataSource>();
    using report::FieldType;
    // The order here must match the values given to addRow below. KOD has to stay first, because
    // the report and the print check read it as value 0.
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, FieldType>>{{"KOD", FieldType::Integer},
                                                                  {"NAZWA", FieldType::Text},
                                                                  {"NUMFAK", FieldType::Text},
                                                                  {"REJ", FieldType::Integer},
                                                                  {"DATA_FAKTURY", FieldType::Date},
                                                                  {"DATA_WPLYWU", FieldType::Date},
                                                                  {"TERM_ZAPL", FieldType::Date},
                                                                  {"WARTOSC", FieldType::Number},
                                                                  {"DATA_ZATW", FieldType::Date}})
        rows->addField(QString::fromLatin1(name), type);
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // Sorted by KOD so that a contractor's invoices stand together, as the report's group
            // on KOD needs. The LEFT JOIN keeps invoices whose contractor has no KARTOD row.
            q.setSql(
                QStringLiteral("Select Z.KOD,K.NAZWA,Z.NUMFAK,Z.REJ,Z.DATA_FAKTURY,Z.DATA_WPLYWU,Z.TERM_ZAPL,"
                               "Z.WARTOSC,Z.D_PRZEL,Z.D_KASY From ZAPLATY Z LEFT JOIN KARTOD K ON "
                               "Z.KOD=K.KOD Where ") +
                condition + QStringLiteral(" ORDER BY Z.KOD"));
            fb::bind(q, p);
            // Ten columns are read but nine stored: fields 8 and 9 are the two approval days, and
            // DATA_ZATW takes one of them, D_KASY for kind 2.
            for (q.open(); !q.eof(); q.next())
                rows->addRow({q.field(0), q.field(1), q.field(2), q.field(3), q.field(4), q.field(5),
                              q.field(6), q.field(7), kind == 2 ? q.field(9) : q.field(8)});
            q.close();
        },
        fb::ReadOnlyOptions());
    return rows;
}

// The report keeps a pointer to rows rather than a copy, so the caller must keep rows alive as
// long as the report is used.
std::unique_ptr<report::Report> ApprovedInvoicesReport(report::MemoryDataSource& rows, const QDate& from,
                                                       const QDate& to) {
    using report::Band;
    using report::TextElement;
    // The number of rows of each contractor, for the footer that sums only two or more.
    auto counts = std::make_shared<QHash<qint64, int>>();
    // Needs a full pass beforehand, since the footer's condition looks up a contractor's count in
    // this table. The table is shared with the footer's callback, which outlives this function.
    for (rows.first(); !rows.eof(); rows.next())
        ++(*counts)[rows.value(0).toInt()];
    // The count left the source at its end; without the rewind the report would be handed an
    // exhausted source.
    rows.first();

    auto r = std::make_unique<report::Report>();
    r->name = QStringLiteral("TfmQRWydrZatwFa");
    r->title = r->name;
    r->setDataSource(&rows);
    r->page.orientation = QPageLayout::Landscape;
    Band& ph = r->pageHeader();
    ph.height = report::mm(6);
    report::StandardPageHeader{.dateAt = at(0, 0, 60),
                               .dateStyle = font(8),
                               .firm = QStringLiteral("Nazwa firmy"),
                               .firmAt = at(90, 0, 100),
                               .firmStyle = font(8, true),
                               .pageAt = at(237, 0, 40),
                               .pageStyle = font(8, false, Qt::AlignRight),
                               .pagePrefix = QStringLiteral("Strona nr."),
                               .date = report::TextElement::Source::PrintDate}
        .addTo(ph);
    Band& title = r->titleBand();
    title.height = report::mm(10);
    title.addLabel(QStringLiteral("WYKAZ FAKTUR ZATWIERDZONYCH DO PŁACENIA W OKRESIE ") +
                       core::FormatDateDMY(from) + QStringLiteral(" - ") + core::FormatDateDMY(to),
                   at(0, 2, 277, 6), font(11, true, Qt::AlignHCenter));
    Band& ch = r->columnHeader();
    ch.height = report::mm(6);
    // One entry describes both the caption and the value under it, with left and width in
    // millimetres. The field must be a name that ApprovedInvoiceRows adds.
    struct Column {
        const char* caption;
        const char* field;
        qreal left, width;
        bool right;
    };
    // No column overlaps the next: KOD ends at 14 and the name starts at 15. The last ends at 238
    // + 22 = 260, inside the 262 mm rules drawn across the page.
    static const Column columns[] = {
        {"KOD", "KOD", 0, 14, false},
        {"Nazwa kontrahenta", "NAZWA", 15, 70, false},
        {"Nr faktury", "NUMFAK", 86, 40, false},
        {"Rej", "REJ", 127, 10, false},
        {"Data faktury", "DATA_FAKTURY", 138, 22, false},
        {"Term zapł", "TERM_ZAPL", 161, 22, false},
        {"Wartość", "WARTOSC", 184, 28, true},
        {"Data wpływu", "DATA_WPLYWU", 214, 22, false},
        {"Data zatw", "DATA_ZATW", 238, 22, false},
    };
    Band& d = r->detail();
    d.height = report::mm(5);
    for (const Column& c : columns) {
        const Qt::Alignment align = c.right ? Qt::AlignRight : Qt::AlignLeft;
        ch.addLabel(QString::fromUtf8(c.caption), at(c.left, 0.5, c.width), font(8, true, align));
        const QString field = QString::fromLatin1(c.field);
        // Dates are told by name: a leading D covers the three DATA_ fields and TERM_ZAPL is named
        // apart. A new column starting with D would get the date mask too.
        const bool isDate = field.startsWith(u'D') || field == u"TERM_ZAPL";
        d.addField(field, at(c.left, 0.3, c.width),
                   field == u"WARTOSC" ? kAmountMask
                   : isDate            ? QStringLiteral("dd.mm.yyyy")
                                       : QString(),
                   font(8, false, align));
    }
    ch.addLine(at(0, 5.5, 262, 0));
    report::Group& g = r->addGroup({QStringLiteral("KOD")});
    g.footer.height = report::mm(6);
    g.footer.addLabel(QStringLiteral("RAZEM:"), at(140, 0.5, 30), font(8, true));
    // Placed exactly under the value column, 184 mm from the left and 28 wide.
    g.footer.addExpression(QStringLiteral("SUM(WARTOSC)"), at(184, 0.5, 28), kAmountMask,
                           font(8, true, Qt::AlignRight));
    // One row of a contractor needs no sum of its own.
    g.footer.beforePrint = [counts](const report::PrintContext& c) {
        // A contractor with one invoice gives 1 and no footer; with three it gives 3 and the sum
        // is printed.
        return counts->value(c.value(QStringLiteral("KOD")).toInt()) >= 2;
    };
    Band& su = r->summary();
    su.height = report::mm(8);
    su.addLine(at(0, 0.5, 262, 0));
    su.addLabel(QStringLiteral("OGÓŁEM"), at(140, 1.5, 30), font(9, true));
    // Wider than the column to hold a larger total, yet right-aligned to the same edge: 178 + 34 =
    // 184 + 28 = 212.
    su.addExpression(QStringLiteral("SUM(WARTOSC)"), at(178, 1.5, 34), kAmountMask,
                     font(9, true, Qt::AlignRight), TextElement::Accumulation::Running);
    return r;
}

// Declining the question, a database error and an empty result all answer false; other exceptions
// pass through to the caller.
bool PrintApprovedInvoices(int kind, const QDate& from, const QDate& to, const QList<int>& registers) {
    if (!core::interaction().confirm(QStringLiteral("Wydrukować zatwierdzone faktury !"))) return false;
    // Declared before the report, so it is destroyed after it; the report reads from these rows.
    std::unique_ptr<report::MemoryDataSource> rows;
    try {
        rows = ApprovedInvoiceRows(core::dmBazaFB().IBDatabaseZORV(), kind, from, to, registers);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return false;
    }
    rows->first();
    // A first row whose contractor code is 0 is treated like an empty result. The eof test must
    // come first, as there is no row to read otherwise.
    if (rows->eof() || rows->value(0).toInt() == 0) {
        core::interaction().message(QStringLiteral("Brak faktur zatwierdzonych"));
        return false;
    }
    std::unique_ptr<report::Report> r = ApprovedInvoicesReport(*rows, from, to);
    report::showPreview(*r);
    return true;
}

} // namespace payments::approval
