#pragma once
// A test database with the log, calendar and closed-month tables as the
// table definitions give them. The schema issue builds these tables for real;
// until every test database has them, the fixture creates them itself.

#include "tests/support/TestDb.h"

namespace paramstest {

class ParamsDbTest : public testsupport::DbTest {
protected:
    void createLogTables() {
        exec(
            QStringLiteral("CREATE TABLE COROBIL (OPERATOR VARCHAR(12), KIEDY TIMESTAMP, PROGRAM VARCHAR(8), "
                           "OPERACJA VARCHAR(20), OPIS VARCHAR(150))"));
        exec(QStringLiteral(
            "CREATE TABLE T_ERROR (OPERATOR VARCHAR(12), KIEDY TIMESTAMP, PROGRAM VARCHAR(15), "
            "OPERACJA VARCHAR(100), OPIS DOM_MEMO)"));
        exec(QStringLiteral(
            "CREATE TABLE LOG_NAKT (OPERATOR VARCHAR(12), KIEDY TIMESTAMP, TABELA VARCHAR(10), "
            "REJ INTEGER, KOD INTEGER, DATA_FAKTURY DATE, NUMFAK DOM_NRFA, NPRZEL VARCHAR(10), "
            "OPIS VARCHAR(100), ROKMC VARCHAR(7), STATUS INTEGER)"));
        exec(QStringLiteral(
            "CREATE TABLE LOG_TBL (ID INTEGER, TABELA VARCHAR(20), TYP INTEGER, OPERATOR VARCHAR(12), "
            "KIEDY TIMESTAMP, POLE_KLUCZ VARCHAR(25), KLUCZ VARCHAR(25), POLE VARCHAR(20), "
            "OLD_WARTOSC VARCHAR(200), WARTOSC VARCHAR(200))"));
    }
    void createCalendarTables() {
        exec(QStringLiteral(
            "CREATE TABLE LATA (ROK INTEGER NOT NULL, MC INTEGER NOT NULL, ROK_OBRACH INTEGER, "
            "NR_MC SMALLINT, PRIMARY KEY (ROK, MC))"));
        exec(QStringLiteral(
            "CREATE TABLE ENDMCAFK (ROKMC VARCHAR(7) NOT NULL PRIMARY KEY, OPERATOR VARCHAR(6), "
            "DATA DATE, ZAMKNIETY INTEGER, OPER_ODWOLAJ VARCHAR(6), DATA_ODWOLAJ DATE)"));
    }
};

} // namespace paramstest
