// The parameter cache over PARAMETRY, its row writers, and the text templates of MTEKSTY.
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"

namespace core {

namespace {
// Answers parameter reads from memory, writes parameters to PARAMETRY, and delivers the texts of
// MTEKSTY as files, strings or lines. OpenParameterCache fills paramRows_ under upper-cased keys,
// so reads ignore case, and it has to run before them. The writers go straight to the table and
// leave paramRows_ alone, so reads go on giving the cached value until the cache is opened again.
// The text methods share trRtf_, ending and restarting it on each use.
QString cacheKey(const QString& location, const QString& section, const QString& name) {
    return location.toUpper() + QChar(0x1f) + section.toUpper() + QChar(0x1f) + name.toUpper();
}
} // namespace

// The loaded flag is cleared first and set only after the last row and the commit, so an exception
// halfway leaves it false. The old rows are gone by then, so nothing stale is served either.
void TdmBazaFB::OpenParameterCache() {
    trParam_->end();
    paramRows_.clear();
    paramCacheLoaded_ = false;
    trParam_->start();
    fb::Query q(db_, *trParam_);
    q.setSql(QStringLiteral("Select * from PARAMETRY\nOrder by LOKALIZACJA,SEKCJA,NAZWA"));
    for (q.open(); !q.eof(); q.next()) {
        const QString key = cacheKey(q.field(QStringLiteral("LOKALIZACJA")).toString(),
                                     q.field(QStringLiteral("SEKCJA")).toString(),
                                     q.field(QStringLiteral("NAZWA")).toString());
        // The first row in key order wins when rows differ only in case.
        paramRows_.try_emplace(
            key, ParamRow{q.field(QStringLiteral("PSTRING")), q.field(QStringLiteral("PINTEGER")),
                          q.field(QStringLiteral("PFLOAT")), q.field(QStringLiteral("PDATA"))});
    }
    q.unprepare();
    trParam_->commit();
    paramCacheLoaded_ = true;
}

// Works on the cache alone and leaves out untouched when the row is missing, which lets the typed
// readers fall back to their defaults. Column 0 is the date, 1 the text, 2 the integer, and other
// numbers give the float.
bool TdmBazaFB::ReadParam(const QString& location, const QString& section, const QString& name, int column,
                          fb::Value& out) {
    auto it = paramRows_.find(cacheKey(location, section, name));
    if (it == paramRows_.end()) return false;
    switch (column) {
    case 0:
        out = it->second.pdata;
        break;
    case 1:
        out = it->second.pstring;
        break;
    case 2:
        out = it->second.pinteger;
        break;
    default:
        out = it->second.pfloat;
        break;
    }
    return true;
}

// The default answers only for a missing row: a stored empty text is returned as empty, not
// replaced by def.
QString TdmBazaFB::ReadParamString(const QString& location, const QString& section, const QString& name,
                                   const QString& def) {
    fb::Value v;
    return ReadParam(location, section, name, 1, v) ? v.toString().trimmed() : def;
}

qint64 TdmBazaFB::ReadParamInteger(const QString& location, const QString& section, const QString& name,
                                   qint64 def) {
    fb::Value v;
    return ReadParam(location, section, name, 2, v) ? v.toInt() : def;
}

double TdmBazaFB::ReadParamFloat(const QString& location, const QString& section, const QString& name,
                                 double def) {
    fb::Value v;
    // ReadParam has no case 6, so the call reaches its default branch, which gives PFLOAT.
    return ReadParam(location, section, name, 6, v) ? v.toDouble() : def;
}

QDate TdmBazaFB::ReadParamDate(const QString& location, const QString& section, const QString& name,
                               const QDate& def) {
    fb::Value v;
    // A missing row gives the caller's default, but a row whose date is null or invalid gives
    // ZeroDate.
    if (!ReadParam(location, section, name, 0, v)) return def;
    QDate d = v.toDate();
    return d.isValid() ? d : ZeroDate();
}

// Updates first and inserts only if no row was hit, both in one transaction. The column name
// becomes part of the statement, so it must be one of the constants passed by the writers below.
// The name is upper-cased, but location and section are matched as given, so unlike in the cache
// their case matters. On failure the transaction is ended and the exception passed on.
void TdmBazaFB::writeParam(const QString& location, const QString& section, const QString& name,
                           const char* column, const fb::Value& value) {
    const QString col = QString::fromLatin1(column);
    // Only a text write stamps PCZAS. Other types leave it as it is on update and put null there
    // on insert.
    const bool text = col == QStringLiteral("PSTRING");
    trParamWrite_->end();
    trParamWrite_->start();
    try {
        fb::Query upd(db_, *trParamWrite_);
        upd.setSql(QStringLiteral("UPDATE PARAMETRY SET ") + col + QStringLiteral("=:V") +
                   (text ? QStringLiteral(", PCZAS=CURRENT_TIMESTAMP") : QString()) +
                   QStringLiteral(" WHERE LOKALIZACJA=:LOKALIZACJA AND SEKCJA=:SEKCJA AND NAZWA=:NAZWA"));
        upd.setParam(QStringLiteral("V"), value);
        upd.setParam(QStringLiteral("LOKALIZACJA"), location);
        upd.setParam(QStringLiteral("SEKCJA"), section);
        upd.setParam(QStringLiteral("NAZWA"), name.toUpper());
        upd.execute();
        if (upd.rowsAffected() == 0) {
            fb::Query ins(db_, *trParamWrite_);
            ins.setSql(QStringLiteral(
                "INSERT INTO PARAMETRY(LOKALIZACJA,SEKCJA,NAZWA,PSTRING,PINTEGER,PFLOAT,PDATA,PCZAS) "
                "VALUES(:LOKALIZACJA,:SEKCJA,:NAZWA,:PSTRING,:PINTEGER,:PFLOAT,:PDATA,:PCZAS)"));
            ins.setParam(QStringLiteral("LOKALIZACJA"), location);
            ins.setParam(QStringLiteral("SEKCJA"), section);
            ins.setParam(QStringLiteral("NAZWA"), name.toUpper());
            // A new row gets neutral values in all four value columns.
            ins.setParam(QStringLiteral("PSTRING"), QString());
            ins.setParam(QStringLiteral("PINTEGER"), 0);
            ins.setParam(QStringLiteral("PFLOAT"), core::Decimal(0, 4));
            ins.setParam(QStringLiteral("PDATA"), ZeroDate());
            ins.setParam(QStringLiteral("PCZAS"),
                         text ? fb::Value(QDateTime::currentDateTime()) : fb::Value());
            // Has to come after the neutral values, since it replaces the one for the column being
            // written; this works because the parameters bear the column names.
            ins.setParam(col, value);
            ins.execute();
        }
        trParamWrite_->commit();
    } catch (...) {
        trParamWrite_->end();
        throw;
    }
}

void TdmBazaFB::WriteParamString(const QString& location, const QString& section, const QString& name,
                                 const QString& value) {
    writeParam(location, section, name, "PSTRING", value);
}
void TdmBazaFB::WriteParamInteger(const QString& location, const QString& section, const QString& name,
                                  qint64 value) {
    writeParam(location, section, name, "PINTEGER", value);
}
void TdmBazaFB::WriteParamFloat(const QString& location, const QString& section, const QString& name,
                                double value) {
    writeParam(location, section, name, "PFLOAT", core::Decimal::fromDouble(value, 4));
}
void TdmBazaFB::WriteParamDate(const QString& location, const QString& section, const QString& name,
                               const QDate& value) {
    // An invalid date is stored as ZeroDate, the same value ReadParamDate gives back for a date it
    // cannot use.
    writeParam(location, section, name, "PDATA", value.isValid() ? fb::Value(value) : fb::Value(ZeroDate()));
}

QString TdmBazaFB::StationTemplateFile() const {
    return ParamStore().TempDir() + QStringLiteral("ST") + ParamStore().StationNoText() +
           QStringLiteral(".RTF");
}

// User 7 gets STUSR7.RTF, while station 7 would get ST7.RTF, so equal numbers do not collide in
// the shared folder.
QString TdmBazaFB::UserTemplateFile() const {
    return ParamStore().TempDir() + QStringLiteral("STUSR") + QString::number(g().UserId) +
           QStringLiteral(".RTF");
}

// Copies one text into a file; number 0 does nothing. userVariant changes two things: what an
// absent text leaves in the file, and whether a failure outside the database is thrown on to the
// caller.
void TdmBazaFB::saveTemplate(int number, const QString& variant, const QString& file, bool userVariant) {
    if (number == 0) return;
    trRtf_->end();
    trRtf_->start();
    fb::Query q(db_, *trRtf_);
    try {
        // Without a variant the number alone selects, and the first row returned is used.
        q.setSql(QStringLiteral("Select TEKST from MTEKSTY where NR=:NR") +
                 (variant.isEmpty() ? QString() : QStringLiteral("\n AND TYP=:TYP")));
        q.setParam(QStringLiteral("NR"), number);
        if (!variant.isEmpty()) q.setParam(QStringLiteral("TYP"), variant);
        q.open();
        fb::Value v = q.eof() ? fb::Value() : q.field(QStringLiteral("TEKST"));
        q.unprepare();
        // Commits before the file is touched, so slow or failing disk work does not keep the
        // transaction open.
        trRtf_->commit();
        QDir().mkpath(QFileInfo(file).absolutePath());
        QByteArray data;
        // Null stands both for a missing row and for an empty TEKST column. The user's file is
        // then empty, the station's file holds a single line break.
        if (v.isNull())
            data = userVariant ? QByteArray() : QByteArray("\r\n");
        else
            data = encodeWin1250(v.toString());
        QString err;
        // Turns a file error into an exception that bypasses the fb::Error handler and lands in
        // the general one below.
        if (!writeFileAtomically(file, data, &err)) throw std::runtime_error(err.toStdString());
    } catch (const fb::Error& e) {
        q.unprepare();
        trRtf_->end();
        if (userVariant)
            interaction().message(QString::number(number) + QStringLiteral(": Problem z zapisem do pliku:") +
                                  file + u'\n' + e.text());
        else
            interaction().message(QString::number(number) + QStringLiteral(" Problem z zapisem do pliku:") +
                                  file);
    } catch (const std::exception&) {
        q.unprepare();
        trRtf_->end();
        // The user variant hands the failure to its caller without a message here; the station
        // variant shows one and carries on.
        if (userVariant) throw;
        interaction().message(QString::number(number) + QStringLiteral(" Problem z zapisem do pliku:") +
                              file);
    }
}

void TdmBazaFB::SaveTextToRtfFile(int number, const QString& variant) {
    saveTemplate(number, variant, StationTemplateFile(), false);
}

void TdmBazaFB::SaveUserTextToRtfFile(int number, const QString& variant) {
    saveTemplate(number, variant, UserTemplateFile(), true);
}

// Clears out before anything else, so number 0, a missing row and a failed read all leave it
// empty; only the failure also shows a message.
void TdmBazaFB::ReadText(int number, QString& out) {
    out.clear();
    if (number == 0) return;
    trRtf_->end();
    trRtf_->start();
    fb::Query q(db_, *trRtf_);
    try {
        q.setSql(QStringLiteral("Select TEKST from MTEKSTY where NR=:NR"));
        q.setParam(QStringLiteral("NR"), number);
        q.open();
        if (!q.eof()) out = q.field(QStringLiteral("TEKST")).toString();
        q.unprepare();
        trRtf_->commit();
    } catch (const std::exception&) {
        q.unprepare();
        trRtf_->end();
        interaction().message(QString::number(number) + QStringLiteral(" Problem z zapisem do pliku:"));
    }
}

// Number 0 leaves lines as they were, unlike ReadText, which clears its result. Errors are not
// caught here and reach the caller.
void TdmBazaFB::LoadTextLines(int number, QStringList& lines) {
    if (number == 0) return;
    trRtf_->end();
    trRtf_->start();
    fb::Query q(db_, *trRtf_);
    q.setSql(QStringLiteral("Select * from MTEKSTY where NR=:NR"));
    q.setParam(QStringLiteral("NR"), number);
    q.open();
    QString text = q.eof() ? QString() : q.field(QStringLiteral("TEKST")).toString();
    q.unprepare();
    trRtf_->commit();
    // Unified first, so that no carriage return stays at the end of a line after the split on line
    // feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Splitting an empty text would give one empty line, so that case answers with an empty list.
    lines = text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace core
