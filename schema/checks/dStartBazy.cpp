#include "schema/checks/dStartBazy.h"

#include "core/db/dBazaFB.h"

#include <stdexcept>

namespace schema {

namespace {
TdmStartBazy* g_instance = nullptr;

const char* kWersja = "CREATE TABLE WERSJA (\n"
                      "  LP dom_INT NOT NULL,\n"
                      "  WERSJABAZY VARCHAR(20) NOT NULL,\n"
                      "  DATA DATE NOT NULL,\n"
                      "  TEKST1 VARCHAR(70),\n"
                      "  TEKST2 VARCHAR(70),\n"
                      "  TEKST3 VARCHAR(70),\n"
                      "  TEKST4 VARCHAR(50),\n"
                      "  INIC_GEN_FK dom_INT,\n"
                      "  FLAGA1 dom_INT,\n"
                      "  CFLAGA VARCHAR(20),\n"
                      "  NR_SKRYPT dom_INT,\n"
                      "  FL_C dom_INT,\n"
                      "  DATAEXE VARCHAR(20),\n"
                      "  CZAS TIMESTAMP)";
const char* kLproc = "CREATE TABLE LPROC (\n"
                     "  KTO VARCHAR(2) NOT NULL,\n"
                     "  TYP VARCHAR(2) NOT NULL,\n"
                     "  NAZWA VARCHAR(20) NOT NULL,\n"
                     "  PROG VARCHAR(2),\n"
                     "  PRIMARY KEY (KTO, TYP, NAZWA))";
const char* kParametry = "CREATE TABLE PARAMETRY (\n"
                         "  LOKALIZACJA VARCHAR(12) NOT NULL,\n"
                         "  SEKCJA VARCHAR(15) NOT NULL,\n"
                         "  NAZWA VARCHAR(25) NOT NULL,\n"
                         "  PSTRING VARCHAR(100),\n"
                         "  PINTEGER dom_INT,\n"
                         "  PFLOAT DOM_FLOAT,\n"
                         "  PDATA DATE,\n"
                         "  PCZAS TIMESTAMP,\n"
                         "  PRIMARY KEY (LOKALIZACJA, SEKCJA, NAZWA))";
} // namespace

TdmStartBazy::TdmStartBazy() {
    if (!g_instance) g_instance = this;
}

TdmStartBazy::~TdmStartBazy() {
    if (g_instance == this) g_instance = nullptr;
}

TdmStartBazy& dmStartBazy() {
    if (!g_instance) throw std::logic_error("dmStartBazy not created");
    return *g_instance;
}
bool hasDmStartBazy() { return g_instance != nullptr; }

QString TdmStartBazy::StartupTablesScript() {
    return QString::fromLatin1(kWersja) + QStringLiteral("#\n") + QString::fromLatin1(kLproc) +
           QStringLiteral("#\n") + QString::fromLatin1(kParametry) + QStringLiteral("#\n");
}

void TdmStartBazy::EnsureStartupTables(core::TdmBazaFB& dm) {
    const char* ddl[] = {kWersja, kLproc, kParametry};
    const char* names[] = {"WERSJA", "LPROC", "PARAMETRY"};
    QString script;
    for (int i = 0; i < 3; ++i) {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = :N"));
        q.setParam(QStringLiteral("N"), QString::fromLatin1(names[i]));
        q.open();
        if (q.eof()) script += QString::fromLatin1(ddl[i]) + QStringLiteral("#\n");
    }
    if (!script.isEmpty()) dm.RunScript(script);
}

} // namespace schema
