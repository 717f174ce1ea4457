/*
 * Decides which columns and rows the contractor list shows, answers its quick search, and deletes,
 * copies, exports and selects contractors for printing. PrepareContractorList fills one shared
 * state with the columns and sort field, and OpenContractorList reads them from there, so it has
 * to run first. Conditions travel as SQL text together with their named parameters; the helpers
 * that extend one work on a copy. OpenContractorQuery puts a typed condition through a trial
 * before the module opens the list with it.
 */
#include "masterdata/ContractorList.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/ContractorLists.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/rtf/Rtf.h"
#include "taxid/NipService.h"

#include <QDateTime>

namespace masterdata {

namespace {

// Operation name of the change-log rows of typed conditions.
const QString TypedConditionOperation = QStringLiteral("WARUNEK KARTOD");

bool startsWithDigitContractorList(const QString& t) {
    return !t.isEmpty() && t[0] >= u'0' && t[0] <= u'9';
}

ListCondition boundContractorList(const QString& condition, const fb::Params& params) {
    ListCondition c;
    c.filter.condition = condition;
    c.filter.params = params;
    return c;
}

} // namespace

// The state is a single static object created on the first call. Callers share it by reference, so
// preparing the list again replaces what an earlier preparation left.
ContractorListState& ContractorList() {
    static ContractorListState state;
    return state;
}

// ---- chosen fields ----

int ChosenFieldsTextNumber(int userId) {
    // Gives each user a text number of their own: user 7 has 12007. Reading and saving both take
    // the number from here, so they cannot drift apart.
    return 12000 + userId;
}

QString ReadChosenFieldsText(core::TdmBazaFB& dm, int userId) {
    QString stored;
    dm.ReadText(ChosenFieldsTextNumber(userId), stored);
    // The RTF reader is given Windows-1250 bytes, hence the encoding first. Trimming matters
    // because the leading comma must be the first character: ParseChosenFields skips one character
    // and ContractorListColumns appends the text straight after "KOD".
    return rtf::RtfToPlainText(core::encodeWin1250(stored)).trimmed();
}

QStringList ParseChosenFields(const QString& text) {
    QStringList names;
    QString run;
    // Starts at 1 to step over the leading comma. ",NIP,PLATNIK," gives NIP and PLATNIK; the
    // closing comma ends the last name and leaves run empty, while a text without it has its last
    // name added after the loop.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == u',') {
            names << run;
            run.clear();
        } else {
            run += text[i];
        }
    }
    if (!run.isEmpty()) names << run;
    return names;
}

QString ChosenFieldsText(const QStringList& names) {
    // No names must give an empty text, not a lone comma, because ContractorListColumns takes an
    // empty text as the wish for the default columns.
    if (names.isEmpty()) return {};
    QString text = QStringLiteral(",");
    for (const QString& n : names)
        text += n + u',';
    return text;
}

QString ChosenFieldsRefusal(const QString& text) {
    // The comma belongs to the test and relies on ChosenFieldsText closing each name with one. An
    // empty text passes, since it stands for the default columns.
    if (!text.isEmpty() && !text.contains(QStringLiteral("PLATNIK,")))
        return QStringLiteral("Wymagane jest wybranie pola PLATNIK");
    return {};
}

void SaveChosenFieldsText(core::TdmZapis& writer, int userId, const QString& text) {
    writer.SaveTextLine(ChosenFieldsTextNumber(userId), 0, 0, QString(), text);
}

QString ContractorListColumns(const QString& chosenText) {
    QString list;
    if (!chosenText.isEmpty()) {
        // The outer commas of the chosen text serve as separators: ",NIP,PLATNIK," becomes
        // "KOD,NIP,PLATNIK,Nieaktywny".
        list = QStringLiteral("KOD") + chosenText + QStringLiteral("Nieaktywny");
    } else {
        // Both branches end with a comma, because the common part appended after them starts
        // without one.
        if (core::UsesCatalogueNumbers()) {
            list = QStringLiteral("KOD,NIP,NAZWA_SKR,NAZWA,EAN,");
        } else {
            list = QStringLiteral("KOD,NIP");
            if (core::ListsPesel()) list += QStringLiteral(",PESEL");
            list += QStringLiteral(",NAZWA_SKR,NAZWA,NAZWA2,K_POCZTY,");
        }
        list += QStringLiteral(
            "poczta,MIEJSCE,ULICA,NR_DOMU,NR_LOKALU,"
            "TELEFON,UWAGI,REGON,KOD_KRAJU,TRASA,PLATNIK,GRUPA,JAKPLACI,VAT,OSWVAT,TYP,SYM_WAL,"
            "NRCENY,STATUS_UE,Kier,Kier_zwr,Term_zapl,odbiera,Nieaktywny");
        if (core::g().AccountMarkerEnabled) list += QStringLiteral(",WYRKONTA");
        list += QStringLiteral(",MAKAUCJE,EMAIL");
    }
    // The upper-case copy makes the tests below ignore case, so a column that was already chosen
    // is not listed a second time.
    const QString up = list.toUpper();
    if (!up.contains(QStringLiteral("BLOKADA"))) list += QStringLiteral(",BLOKADA");
    if (!up.contains(QStringLiteral("DATA_WPR"))) list += QStringLiteral(",DATA_WPR");
    if (core::MarksRefusedInsurance() && !up.contains(QStringLiteral("ZABEZP")))
        list += QStringLiteral(",ZABEZP");
    return list;
}

void PrepareContractorList(core::TdmBazaFB& dm, const QString& searchValue, const QString& searchField,
                           const QString& mode) {
    ContractorListState& s = ContractorList();
    s.SearchValue = searchValue;
    s.SearchField = searchField;
    s.Mode = mode;
    s.CallMode = mode;
    // KeyField doubles as the sort column in OpenContractorList; a request without a search field
    // is sorted by KOD.
    s.KeyField = searchField.isEmpty() ? QStringLiteral("KOD") : searchField;
    s.DefaultFields = ContractorListColumns(ReadChosenFieldsText(dm, core::g().UserId));
    // Upper case, so that the shared query does not add the status a second time.
    s.Fields = s.DefaultFields + QStringLiteral(",STATUS_VAT");
    // The state outlives a single opening, so a filter left by the previous one has to be dropped
    // here.
    s.Filter = {};
}

QStringList ContractorTableColumns(core::TdmBazaFB& dm) {
    QStringList names;
    // Firebird's system tables pad names with blanks, so TRIM is needed for later comparisons with
    // plain column names. Sorting by position gives the table's own column order.
    const QString sql = QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                       "WHERE RDB$RELATION_NAME='KARTOD' ORDER BY RDB$FIELD_POSITION");
    for (const fb::Value& v : fb::readColumn(dm.IBDatabaseZORV(), sql))
        names << v.toString().toUpper();
    return names;
}

QStringList ListableContractorColumns(core::TdmBazaFB& dm, const QStringList& excluded) {
    QStringList out;
    // The names arrive in upper case and contains() is case-sensitive, so excluded must hold
    // upper-case names to have an effect.
    for (const QString& c : ContractorTableColumns(dm))
        if (TdmFBKartoteki::IsListableContractorField(c) && !excluded.contains(c)) out << c;
    return out;
}

QString ConfiguredListColumns(const QStringList& ticked) {
    // With nothing ticked the columns come from the shared state, so PrepareContractorList must
    // have run before. Ticked NIP and EMAIL give "KOD,NIP, EMAIL,Nieaktywny,BLOKADA".
    if (ticked.isEmpty()) return ContractorList().DefaultFields + QStringLiteral(",STATUS_VAT");
    return QStringLiteral("KOD,") + ticked.join(QStringLiteral(", ")) + QStringLiteral(",Nieaktywny,BLOKADA");
}

// ---- conditions ----

ListCondition NameSearchCondition(const QString& value) {
    // One parameter serves both comparisons. The value " kow " is bound as "%KOW%" and both
    // columns are upper-cased, so case does not matter and the text may stand anywhere in the
    // name.
    return boundContractorList(
        QStringLiteral("(UPPER(NAZWA) LIKE :SZUKANA_NAZWA) OR (UPPER(NAZWA_SKR) LIKE :SZUKANA_NAZWA)"),
        {{QStringLiteral("SZUKANA_NAZWA"), fb::Value(u'%' + value.trimmed().toUpper() + u'%')}});
}

ListCondition ColumnFilterCondition(const data::DataSet& list, const QString& column, const QString& text,
                                    const QString& op) {
    ListCondition c;
    if (text.isEmpty()) return c;
    // NIP is handled before the field look-up, so it works even when the open list has no NIP
    // column; op plays no part in it.
    if (column.compare(QStringLiteral("NIP"), Qt::CaseInsensitive) == 0) {
        // Codes the server found, never the typed text.
        c.filter.condition = taxid::ContractorsByNipFilter(text);
        return c;
    }
    const int i = list.fieldIndex(column);
    // A column the list does not have yields an empty condition, which means no filtering.
    if (i < 0) return c;
    c.filter = data::BuildFieldFilter(list.field(i).name, list.field(i).kind, text, op);
    return c;
}

ListCondition WithContractor(const ListCondition& c, int code) {
    // An empty condition already admits every contractor, and adding OR to it would give broken
    // SQL. Code 0 means there is no contractor to keep in view.
    if (c.isEmpty() || code == 0) return c;
    ListCondition w = c;
    // The parentheses hold the added alternative together with the condition, so that an AND
    // appended later applies to the whole: "GRUPA=:G" becomes "(GRUPA=:G OR KOD=:LISTA_KOD)".
    w.filter.condition = u'(' + c.filter.condition + QStringLiteral(" OR KOD=:LISTA_KOD)");
    w.filter.params.append({QStringLiteral("LISTA_KOD"), fb::Value(code)});
    return w;
}

ListCondition WithListSwitches(const ListCondition& c, bool hideInactive, bool farmersOnly) {
    ListCondition w = c;
    QString& t = w.filter.condition;
    // AND binds tighter than OR. "A OR B" must become "(A OR B) and nieaktywny<>1", or inactive
    // rows matching A would still be listed.
    if (hideInactive)
        t = t.isEmpty() ? QStringLiteral("nieaktywny<>1") : u'(' + t + QStringLiteral(") and nieaktywny<>1");
    if (farmersOnly) t = t.isEmpty() ? QStringLiteral("VAT=6") : t + QStringLiteral(" and VAT=6");
    return w;
}

bool OpenContractorQuery(TdmFBKartoteki& m, const QString& fields, const ListCondition& c,
                         const QString& orderBy) {
    // Only a non-empty condition marked as typed goes through the trial. When the trial fails the
    // function returns before OpenContractors, so the module is not asked to open anything with
    // that text.
    if (c.typed && !c.isEmpty() &&
        !core::RunTypedCondition(m.central(), TypedConditionOperation,
                                 QStringLiteral("SELECT KOD FROM KARTOD"), c.filter.condition,
                                 c.filter.params, nullptr))
        return false;
    return m.OpenContractors(fields, c.filter, orderBy);
}

bool OpenContractorList(TdmFBKartoteki& m, const ListCondition& c) {
    const ContractorListState& s = ContractorList();
    if (OpenContractorQuery(m, s.Fields, c, s.KeyField)) return true;
    core::interaction().message(QStringLiteral("Źle wpisany warunek"));
    // After a refused condition the list is opened again without any, so the window still has
    // contractors to show; false tells the caller that the condition was not applied.
    m.OpenContractors(s.Fields, {}, s.KeyField);
    return false;
}

bool PositionList(data::DataSet& list, const QString& column, const QString& value) {
    if (!list.active() || value.isEmpty() || list.fieldIndex(column) < 0) return false;
    data::LocateOptions o;
    o.caseInsensitive = true;
    o.partialKey = true;
    try {
        if (list.locate(column, {fb::Value(value)}, o)) return true;
    } catch (const std::exception&) {
        return false; // a value the column cannot hold finds nothing
    }
    const data::Field& f = list.fieldByName(column);
    // The second attempt is only for integer columns and values that read as an integer, because
    // the value is compared as a number there. Text columns end with the failed locate.
    if (data::isIntegerKind(f.kind) && core::IsInteger(value))
        return core::SeekFirstNotLess(list, column, core::StrToIntSafe(value));
    return false;
}

// ---- quick search ----

QuickSearch QuickSearchOf(const QString& text) {
    // Returned unchanged, r means there is nothing to show or move to. That happens for an empty
    // text, "0", a refusal, and a NIP without active contractors.
    QuickSearch r;
    if (text.isEmpty() || text == u"0") return r;
    // A text of seven or more characters starting with a digit would fail the six-character limit
    // of CheckContractorCode, so it takes -1 directly and goes on to the NIP search.
    const int result = startsWithDigitContractorList(text) && text.size() >= 7
                           ? -1
                           : CheckContractorCode(text, QStringLiteral("5"));
    if (result > 0) {
        r.kind = QuickSearch::Found;
        r.code = result;
        return r;
    }
    // The user has just been told of an inactive contractor or has declined to search, so no other
    // search is tried.
    if (result == -2) return r;
    QString nip;
    if (text.startsWith(u'+'))
        nip = text.mid(1);
    else if (startsWithDigitContractorList(text) && (text.size() > 5 || text.contains(u'-')))
        nip = text;
    if (!nip.isNull()) {
        const QList<int> codes = ActiveContractorsByNip(nip);
        // Without codes the condition would stay empty, and OpenQuickSearchList would build a
        // WHERE with nothing after it.
        if (codes.isEmpty()) return r;
        QStringList terms;
        for (int i = 0; i < codes.size(); ++i) {
            // Each code gets its own numbered parameter: two codes give "KOD=:SZUK_KOD0 OR
            // KOD=:SZUK_KOD1".
            const QString p = QStringLiteral("SZUK_KOD%1").arg(i);
            terms << QStringLiteral("KOD=:") + p;
            r.where.params.append({p, fb::Value(codes[i])});
        }
        r.where.condition = terms.join(QStringLiteral(" OR "));
        r.kind = QuickSearch::PickList;
        return r;
    }
    // What is left here starts with a digit, has at most five characters and no dash, and matched
    // no contractor the user could take.
    if (startsWithDigitContractorList(text)) {
        r.kind = QuickSearch::PositionOnCode;
        r.code = int(core::StrToIntSafe(text));
        return r;
    }
    r.kind = QuickSearch::PickList;
    r.where.condition = QStringLiteral("UPPER(NAZWA) LIKE :SZUK_NAZWA");
    r.where.params.append({QStringLiteral("SZUK_NAZWA"), fb::Value(u'%' + text.trimmed().toUpper() + u'%')});
    return r;
}

// WHERE is written unconditionally, so where.condition must not be empty; QuickSearchOf fills it
// for the PickList kind only.
void OpenQuickSearchList(data::OwnedList& list, const data::FieldFilter& where) {
    list.openOrThrow(QStringLiteral("Select KOD,NAZWA,NIP,MIEJSCE,ULICA From KARTOD WHERE ") +
                         where.condition + QStringLiteral(" ORDER BY KOD"),
                     where.params);
}

// ---- delete, copy ----

QString DeleteContractor(core::TdmBazaFB& dm, int code) {
    fb::Database& db = dm.IBDatabaseZORV();
    try {
        // The five deletes share one transaction, so they stand or fall together. Table names
        // cannot be bound as parameters and come from the fixed list; the code is bound.
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            for (const char* table : {"KARTOD", "BENEF", "ZAPLATY", "rejsprz", "rejzak"})
                fb::execute(db, tr,
                            QStringLiteral("DELETE FROM ") + QLatin1String(table) +
                                QStringLiteral(" WHERE KOD=:KOD"),
                            {{QStringLiteral("KOD"), fb::Value(code)}});
        });
        return {};
    } catch (const fb::Error& e) {
        // An empty result means success, so the caller tells failure by the text, which is the
        // server's message from its second line on.
        return e.textFromSecondLine();
    }
}

CopyResult CopyContractor(TdmFBKartoteki& m, int fromCode, int toCode) {
    data::FieldFilter target;
    target.condition = QStringLiteral("KOD=:NOWY_KOD");
    target.params.append({QStringLiteral("NOWY_KOD"), fb::Value(toCode)});
    try {
        // Opening the edit dataset on the new code does two jobs: a row found shows that the code
        // is taken, and an empty dataset is ready for the append below.
        m.OpenContractorEdit(target);
        data::DataSet& ds = m.IBTblKartod();
        if (!ds.isEmpty()) {
            core::interaction().message(QStringLiteral("Taki kod już występuje !!! "));
            return CopyResult::CodeExists;
        }
        fb::Database& db = m.central().IBDatabaseZORV();
        // The source is read column by column up to DATA_WPR near the end, so this transaction and
        // its query have to live until then.
        fb::Transaction trKop(db, fb::ReadOnlyOptions());
        trKop.start();
        fb::Query source(db, trKop);
        source.setSql(QStringLiteral("SELECT * FROM KARTOD WHERE KOD=:KOD"));
        source.setParam(QStringLiteral("KOD"), fb::Value(fromCode));
        source.open();
        // Checked before the append, so a missing source leaves no half-made row in the edit
        // dataset.
        if (source.eof()) return CopyResult::Failed;
        m.AppendContractor();
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const data::Field& f = ds.field(i);
            if (f.kind == data::FieldKind::SmallInt) {
                // As a new row has it: the column's default.
                if (ds.value(i).isNull()) ds.setValue(i, fb::Value(0));
                continue;
            }
            // Date-and-time columns keep what the appended row has, apart from any that are set by
            // name after the loop.
            if (f.kind == data::FieldKind::DateTime) continue;
            const fb::Value& v = source.field(f.name);
            // Each kind is converted explicitly, and a null stays null instead of turning into an
            // empty text or zero. Kinds without a case keep the appended row's value.
            switch (f.kind) {
            case data::FieldKind::String:
                ds.setValue(i, v.isNull() ? fb::Value() : fb::Value(v.toString()));
                break;
            case data::FieldKind::Integer:
            case data::FieldKind::LargeInt:
                ds.setValue(i, v.isNull() ? fb::Value() : fb::Value(v.toInt()));
                break;
            case data::FieldKind::Fixed:
            case data::FieldKind::Float:
                ds.setValue(i, v.isNull() ? fb::Value() : fb::Value(v.toDecimal()));
                break;
            case data::FieldKind::Date:
                ds.setValue(i, v);
                break;
            default:
                break;
            }
        }
        // The loop treats KOD like any other column, so the new code must be set after it, or the
        // row would carry the source's code.
        ds.setValue(QStringLiteral("KOD"), fb::Value(toCode));
        ds.setValue(QStringLiteral("DATA_WPR"), source.field(QStringLiteral("DATA_WPR")));
        ds.setValue(QStringLiteral("DATA_AKT"), fb::Value(QDateTime::currentDateTime()));
        ds.post(); // written by a save of its own
        return CopyResult::Copied;
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine());
        return CopyResult::Failed;
    }
}

// ---- export ----

QStringList BankAccountExportSql(const QString& fields, const QString& condition, const QString& orderBy) {
    QStringList inner = TdmFBKartoteki::ContractorQuerySql(fields, condition, QString());
    // ContractorQuerySql returns the statement in parts with the order as the last one. Sorting
    // inside the subquery would not fix the order of the joined result.
    inner.removeLast(); // the order goes outside
    QString order = orderBy.isEmpty() ? QStringLiteral("KOD") : orderBy;
    // KOD must be among the fields because both joins use K.KOD, and so must the sort column. The
    // left joins keep contractors without a bank account, with nulls in the account columns.
    // orderBy "NAZWA" ends the statement with "ORDER BY K.NAZWA".
    return {QStringLiteral("SELECT K.*,B.KONTO,B.NAZWABANKU,KD.KONTO AS KONTO2,KD.NAZWABANKU AS NAZWABANKU2"),
            QStringLiteral("FROM (") + inner.join(u' ') + QStringLiteral(") K"),
            QStringLiteral("LEFT JOIN BENEF B ON K.KOD=B.KOD"),
            QStringLiteral("LEFT JOIN BENEF_KD KD ON K.KOD=KD.KOD"), QStringLiteral("ORDER BY K.") + order};
}

void OpenBankAccountExport(data::OwnedList& list, const QString& fields, const ListCondition& c,
                           const QString& orderBy) {
    // The condition sits inside the subquery with its parameter names intact, so its parameters
    // are passed on as they are.
    list.openOrThrow(BankAccountExportSql(fields, c.filter.condition, orderBy).join(u'\n'), c.filter.params);
}

// ---- printing ----

ListCondition PrintCondition(const QString& typed, const QStringList& groups) {
    ListCondition c;
    const QString text = typed.trimmed();
    // Only typed text sets the mark that makes OpenContractorQuery run its trial; groups alone are
    // bound values and need none.
    c.typed = !text.isEmpty();
    QStringList terms;
    for (int i = 0; i < groups.size(); ++i) {
        const QString p = QStringLiteral("DRUK_GRUPA%1").arg(i);
        terms << QStringLiteral("GRUPA=:") + p;
        c.filter.params.append({p, fb::Value(groups[i])});
    }
    const QString g = terms.join(QStringLiteral(" OR "));
    // Typed "VAT=6" with two groups gives "(VAT=6) AND (GRUPA=:DRUK_GRUPA0 OR
    // GRUPA=:DRUK_GRUPA1)"; the parentheses keep an OR on either side from escaping the AND. With
    // neither text nor groups the condition stays empty and selects everyone.
    if (!g.isEmpty())
        c.filter.condition =
            text.isEmpty() ? u'(' + g + u')' : u'(' + text + QStringLiteral(") AND (") + g + u')';
    else
        c.filter.condition = text;
    return c;
}

void OpenContractorGroups(data::OwnedList& list) {
    list.openOrThrow(QStringLiteral("Select Grupa,Nazwa from GRUPYK Order by GRUPA "));
}

// ---- required fields ----

bool IsRequiredField(const QString& text79, const QString& column) {
    // The semicolons on both sides make the match whole-name: VAT is not found in ";OSWVAT;". The
    // text therefore needs its outer semicolons, and the case of the names must agree.
    return text79.contains(u';' + column + u';');
}

QString RequiredFieldsText(const QStringList& ticked) {
    // Starting with ";" gives the first name its left delimiter: NIP and REGON become
    // ";NIP;REGON;". With nothing ticked the text is ";", in which IsRequiredField finds no
    // column.
    QString t = QStringLiteral(";");
    for (const QString& c : ticked)
        t += c + u';';
    return t;
}

} // namespace masterdata
