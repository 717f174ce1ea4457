#pragma once
// Files of other programs written for the import tests: dBase tables whose
// texts are in the DOS code pages, and a database with the writer module.

#include "core/writer/dZapis.h"
#include "platform/dbase/Dbase.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace importtest {

// "Zażółć gęślą jaźń" as the DOS programs stored it, byte by byte.
inline QByteArray mazoviaText() {
    return QByteArray("Za\xA7\xA2\x92\x8D g\x91\x9El\x86 ja\xA6\xA4");
}
inline QByteArray cp852Text() {
    return QByteArray("Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4");
}
inline const QString kPolish = QStringLiteral("Zażółć gęślą jaźń");

inline void writeDbf(const QString& path, const std::vector<dbase::FieldDef>& fields,
                     const std::vector<std::vector<QByteArray>>& rows) {
    dbase::Writer w;
    ASSERT_TRUE(w.create(path, QString(path).replace(QStringLiteral(".dbf"), QStringLiteral(".dbt")), fields))
        << w.error().toStdString();
    for (const auto& r : rows)
        ASSERT_TRUE(w.append(r)) << w.error().toStdString();
    ASSERT_TRUE(w.finish()) << w.error().toStdString();
}

class ImportTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        core::setDmZapis(zapis_.get());
    }
    void TearDown() override {
        core::setDmZapis(nullptr);
        zapis_.reset();
        DbTest::TearDown();
    }
    core::TdmZapis& zapis() { return *zapis_; }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    QStringList rows(const QString& sql) { return schematest::rows(db(), sql); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }

    std::unique_ptr<core::TdmZapis> zapis_;
};

} // namespace importtest
