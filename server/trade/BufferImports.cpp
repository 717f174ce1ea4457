// Invoices of the XML and KSeF import buffers made into documents: stock
// lines, the register header, the history row and the settlement item, with
// the products not yet known added on the way.
#include "core/params/InstallationProfile.h"
#include "server/trade/DocumentBlocks.h"
#include "server/trade/TradeDocumentTexts.h"

namespace server::trade {

namespace {

// The choice decides more than the source table: an Xml import can become a sales or a purchase
// document, depending on the type of its register, while a Ksef import is written as a purchase.
enum class Buffer { Xml, Ksef };

// Holds the Context by reference, so it may not outlive it; the two public functions build it as a
// temporary for a single call. The table names it gives are pasted into the procedure text when
// that text is made, not looked up when the procedure runs.
struct Import {
    Buffer buffer;
    const Context& c;
    bool ksef() const { return buffer == Buffer::Ksef; }
    // Unlike the buffer tables and the registers REJSPRZ and REJZAK, the stock lines and the
    // product table go by a name that yearName() makes from the Context, so the SQL must take both
    // names from here.
    QString maga() const { return c.yearName(QStringLiteral("MAGA")); }
    QString kartas() const { return c.yearName(QStringLiteral("KARTAS")); }
    QString table() const { return ksef() ? QStringLiteral("FA_KSEF") : QStringLiteral("FA_XML"); }
    // The rows of the one invoice taken.
    QString invoiceRows() const {
        // Each condition names an input parameter that importProcedure() declares for that variant
        // alone: PACZKA for KSeF, FAKTURA for XML. Used in the other variant's text, it would
        // refer to an undeclared name.
        return ksef() ? QStringLiteral("PACZKA = :PACZKA") : QStringLiteral("NUMFAK = :FAKTURA");
    }
};

// Both variants declare the same variables, so that one INTO list can serve both cursors: where a
// variant does not read a column, its query puts a constant in that place (0 for BREJ in KSeF, an
// empty text for BDOKID in XML). Names with B take a buffer row as read, the X ones hold what is
// worked out or looked up. Widths matter: Firebird raises an error when a text is too long for a
// VARCHAR variable, so a widened buffer column has to be widened here too.
void declareRow(Statement& s, const Import& im) {
    const Types& t = im.c.types;
    s.declare(QStringLiteral("BKOD"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("BDATA_FAKTURY"), QStringLiteral("DATE"))
        .declare(QStringLiteral("BDATA_DWP"), QStringLiteral("DATE"))
        .declare(QStringLiteral("BNUMFAK"), t.invoiceNumber)
        .declare(QStringLiteral("BNR_ZAMOW"), t.invoiceNumber)
        .declare(QStringLiteral("BASORT"), t.itemCode)
        .declare(QStringLiteral("BJM"), QStringLiteral("VARCHAR(3)"))
        .declare(QStringLiteral("BNAZWA"), QStringLiteral("VARCHAR(40)"))
        .declare(QStringLiteral("BPKWIU"), QStringLiteral("VARCHAR(20)"))
        .declare(QStringLiteral("BREJ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("BCENA"), QStringLiteral("NUMERIC(12,4)"))
        .declare(QStringLiteral("BILOSC"), QStringLiteral("NUMERIC(14,4)"))
        .declare(QStringLiteral("BSTAWKA"), QStringLiteral("NUMERIC(6,2)"))
        .declare(QStringLiteral("BKOD_VAT"), QStringLiteral("VARCHAR(4)"))
        .declare(QStringLiteral("BTERM_ZAPL"), QStringLiteral("DATE"))
        .declare(QStringLiteral("BTZ_DNI"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("BNUMPOFAK"), t.invoiceNumber)
        .declare(QStringLiteral("BFANO"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("BBYLO"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("BDOSTAWA"), QStringLiteral("VARCHAR(80)"))
        .declare(QStringLiteral("BDOKID"), QStringLiteral("VARCHAR(50)"))
        .declare(QStringLiteral("NQ"), QStringLiteral("NUMERIC(14,4)"))
        .declare(QStringLiteral("XREJ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XHREJ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XROBR"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XSPRZ"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XTYP"), QStringLiteral("VARCHAR(5)"))
        .declare(QStringLiteral("XJM"), QStringLiteral("VARCHAR(3)"))
        .declare(QStringLiteral("XGRUPA"),
                 QStringLiteral("VARCHAR(") + QString::number(t.goodsGroupWidth) + u')')
        .declare(QStringLiteral("XTYPASORT"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XZNANY"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XTRASA"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XNRCENY"), QStringLiteral("VARCHAR(2)"))
        .declare(QStringLiteral("XJAKPLACI"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XSTATUS_UE"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XFV"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XRF"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XTYPM"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XCZYTANE"), QStringLiteral("DOM_INT"))
        .declare(QStringLiteral("XLP_REJ"), QStringLiteral("DOM_INT"));
}

// The columns of a stock line and their values; the side's own four come last.
QString lineInsert(const Import& im, const QString& sideValues) {
    // Columns and values are two separate lists matched by position, so a column added here needs
    // its value at the same place in the other list. sideValues has to bring seven values in the
    // order TYPZ, TYPS, TYPM, ROBR, KOMPUTER, RF, FV: the sales line passes 0, 1, 0, 2, 441, :XRF,
    // :XFV.
    QString columns = QStringLiteral(
        "NR_PACZKI, ROKMC, REJ, KOD, PLATNIK, TRASA, MAGAZYN, KIERUNEK, ASORT, OBCY_ASORT, JM, GRUPA_AS, "
        "TYPASORT, "
        "ILOSC, ILOSC3, NRCENY, CENA, CENA_UPUST, CENA_NETTO, CENA_BRUTTO, PROCENT_UPUSTU, KWOTA_UPUSTU, "
        "CENA_ZAKUPU, "
        "CENA_ZAK2, WART_ZAK, WARTOSC, WART_BRUTTO, PODATEK, CZYZVAT, PARTIA, NUMFAK, NR_DOK, NR_ZAMOW, "
        "NR_ZAMOBCE, "
        "NUMPOFAK, RODZ_DOK, JAKPLACI, FANO, STATUS_UE, WSK, RC, PN, TYPP, LP, BYLO, DATA_FAKTURY, DATA_DWP, "
        "TERM_ZAPL, "
        "DATA_WPLYWU, DATA_PART, DATA_WAZNOSCI, DATA_POP, DATA_WPISU, CENA_WALUTA, CENA_WAL, KURS, "
        "WART_WALUTA, "
        "NETTO_WALUTA, VAT_WALUTA, SYM_WAL, STAWKA_VAT, KOD_VAT, OPIS, K_TYG_N, K_TYG_B, OPERATOR, ");
    // The quantity written is the row's own BILOSC, not the sum NQ that decides whether the row is
    // kept. With no discount, CENA and CENA_UPUST both take BCENA, and BNR_ZAMOW goes into NR_DOK,
    // NR_ZAMOW and NR_ZAMOBCE alike. TYPP is written as 0, which keeps these lines out of the
    // container balances, where kinds 1, 2 and 5 are read.
    QString values = QStringLiteral(
        ":NUMER_PACZKI, :PROKMC, :XREJ, :BKOD, :XPLATNIK, :XTRASA, :MAGAZYN, :KIERUNEK, :BASORT, '', :XJM, "
        ":XGRUPA, "
        ":XTYPASORT, :BILOSC, 0, :XNRCENY, :BCENA, :BCENA, :XCENA_NETTO, :XCENA_BRUTTO, 0, 0, 0, 0, 0, "
        ":XWARTOSC, "
        ":XWART_BRUTTO, :XPODATEK, 0, '', :BNUMFAK, :BNR_ZAMOW, :BNR_ZAMOW, :BNR_ZAMOW, :BNUMPOFAK, 'SP', "
        ":XJAKPLACI, "
        ":BFANO, :XSTATUS_UE, 0, 0, 0, 0, 0, :BBYLO, :BDATA_FAKTURY, :BDATA_DWP, :BTERM_ZAPL, :BDATA_DWP, "
        ":BDATA_FAKTURY, :BDATA_FAKTURY, :BDATA_FAKTURY, CURRENT_TIMESTAMP, 0, 0, 0, 0, 0, 0, '', :BSTAWKA, "
        ":BKOD_VAT, '', "
        "0, 0, ");
    // The operator is an SQL expression placed last among the common values, matching OPERATOR at
    // the end of the common columns; the side's values must follow it.
    values += OperatorSql() + QStringLiteral(", ");
    columns += QStringLiteral("TYPZ, TYPS, TYPM, ROBR, KOMPUTER, RF, FV");
    values += sideValues;
    // The package number on the line is what a repeated KSeF import searches by, both to delete
    // the old lines and to see whether a line is already there.
    if (im.ksef()) {
        columns += QStringLiteral(", PEF_PACZKA");
        values += QStringLiteral(", :PACZKA");
    }
    return QStringLiteral("INSERT INTO ") + im.maga() + QStringLiteral(" (") + columns +
           QStringLiteral(")\n          VALUES (") + values + QStringLiteral(");\n");
}

// The register header: the common columns, then those of its side.
QString headerInsert(const Import& im, bool sales) {
    // The header is written after the loop over the buffer, when the B variables still hold the
    // last row read: contractor, invoice number, dates and due date come from that row. The common
    // part ends with a comma, the totals must come without a trailing one, and the pieces after
    // them start with a comma; keep that pattern when adding columns.
    QString columns = QStringLiteral(
        "NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, KOD2, PLATNIK, TRASA, ROBR, NUMFAK, NUMPOFAK, NR_DOK, "
        "DATA_FAKTURY, "
        "DATA_WPLYWU, DATA_DWP, DATA_FAKOR, DATA_POP, DATA_WPISU, TERM_ZAPL, TRANSPORT, VAT_TRANSPORT, "
        "KOMPUTER, "
        "OPERATOR, JAKPLACI, FV, FANO, RF, STATUS_UE, WSK, SR_TRANS, TRESC, ANUL, RC, WSK_DEKR, WART_WALUTA, "
        "NETTO_WALUTA, KURS, TABELA_KURS, SYM_WAL, ");
    // BDATA_DWP fills both DATA_WPLYWU and DATA_DWP, and BDATA_FAKTURY also DATA_FAKOR and
    // DATA_POP. XLP_REJ must have been worked out by the RegisterPositionSql() block placed just
    // before the insert.
    QString values = QStringLiteral(":NUMER_PACZKI, :PROKMC, :XHREJ, :XLP_REJ, :BKOD, 0, :XPLATNIK, :XTRASA, "
                                    ":XROBR, :BNUMFAK, :BNUMPOFAK, "
                                    ":BNR_ZAMOW, :BDATA_FAKTURY, :BDATA_DWP, :BDATA_DWP, :BDATA_FAKTURY, "
                                    ":BDATA_FAKTURY, CURRENT_TIMESTAMP, "
                                    ":BTERM_ZAPL, 0, 0, ");
    // The KOMPUTER value is also a key for later runs: an earlier purchase document is searched
    // for with KOMPUTER = 442 before it is deleted. With a different number here the old document
    // would stay beside the new one.
    values += sales ? QStringLiteral("441, ") : QStringLiteral("442, ");
    values += OperatorSql() + QStringLiteral(", :XJAKPLACI, ") +
              (sales ? QStringLiteral(":XFV") : QStringLiteral("1")) +
              QStringLiteral(", :BFANO, :XRF, :XSTATUS_UE, 0, '', '', 0, 0, 0, 0, 0, 0, '', '', ");
    columns += TotalsHeaderColumns(sales);
    values += TotalsHeaderValues(sales);
    if (sales) {
        columns += QStringLiteral(", NR_ZAMOW, NR_ZAMOBCE, ZRODLO, VAT_WALUTA, MOBLVAT");
        values += QStringLiteral(", :BNR_ZAMOW, :BNR_ZAMOW, 0, 0, 0");
    } else {
        columns += QStringLiteral(", PEF_ID, WAR_POTR_BEZPO, VAT_POTR_BEZPO");
        // PEF_ID takes BDOKID in the KSeF variant but BDOSTAWA in the XML one. The two amounts
        // after it repeat the net and tax totals of the invoice.
        values += im.ksef() ? QStringLiteral(", :BDOKID") : QStringLiteral(", :BDOSTAWA");
        values += QStringLiteral(", :TNETTO, :TPODATEK");
        // Stored in the header too, since the removal of an earlier document starts from the
        // REJZAK rows with this package number.
        if (im.ksef()) {
            columns += QStringLiteral(", PEF_PACZKA");
            values += QStringLiteral(", :PACZKA");
        }
    }
    return QStringLiteral("INSERT INTO ") + (sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK")) +
           QStringLiteral(" (") + columns + QStringLiteral(")\n      VALUES (") + values +
           QStringLiteral(");\n");
}

// Fills the item with names of procedure variables, not with values: the amounts are those in
// TWARTOSC, TNETTO and TPODATEK when the procedure gets to this block. The item therefore has to
// be written after TotalsDeriveSql() and once XHREJ and XROBR are final. No payment is set here;
// cashBranch() adds it to its own copy.
SettlementItem itemOf() {
    SettlementItem z;
    z.package = QStringLiteral(":NUMER_PACZKI");
    z.period = QStringLiteral(":PROKMC");
    z.reg = QStringLiteral(":XHREJ");
    z.buyer = QStringLiteral(":BKOD");
    z.route = QStringLiteral(":XTRASA");
    z.cls = QStringLiteral(":XROBR");
    z.numfak = QStringLiteral(":BNUMFAK");
    z.dataFaktury = QStringLiteral(":BDATA_FAKTURY");
    z.deliveryDate = QStringLiteral(":BDATA_DWP");
    z.dueDate = QStringLiteral(":BTERM_ZAPL");
    z.wartosc = QStringLiteral(":TWARTOSC");
    z.netto = QStringLiteral(":TNETTO");
    z.podatek = QStringLiteral(":TPODATEK");
    z.computer = QStringLiteral("441");
    z.paymentForm = QStringLiteral(":XJAKPLACI");
    z.kind = QStringLiteral(":XFV");
    z.fano = QStringLiteral(":BFANO");
    return z;
}

// Invoices numbered with "LD042" and paid on the spot: the item is paid by
// the cash document "DDMM/3" and credited in cash register 3, each once.
QString cashBranch(const Import& im) {
    // The paid variant starts from the open item and adds the payment: the full TWARTOSC, on the
    // invoice date, by document XDOW in cash register 3. Apart from that and the KOMPUTER value it
    // equals the plain item, which the ELSE branch writes.
    SettlementItem z = itemOf();
    z.zaplata = QStringLiteral(":TWARTOSC");
    z.dataZapl = QStringLiteral(":BDATA_FAKTURY");
    z.dowZapl = QStringLiteral(":XDOW");
    z.nrKasy = QStringLiteral("3");
    z.computer = QStringLiteral("442");
    const QString fk = im.c.yearName(QStringLiteral("FK_"));
    // The ready-made block is cut open by searching its text, so the wording of that insert, with
    // its two leading blanks, is a contract with SettlementItemSql(). An IF without BEGIN governs
    // just one statement, which is why the test has to stand directly before the insert.
    QString item = SettlementItemSql(z);
    // Only the insert is conditional; the payer substitution runs first.
    const int insertAt = item.indexOf(QStringLiteral("  INSERT INTO ZAPLATY"));
    // The test compares with ZKOD, the code as it stands after the payer substitution, and not
    // with BKOD: an item booked under a payer has to be found again under that payer.
    item.insert(
        insertAt,
        QStringLiteral("  IF (NOT EXISTS (SELECT 1 FROM ZAPLATY WHERE NUMFAK = :BNUMFAK AND KOD = :ZKOD\n"
                       "      AND DATA_FAKTURY = :BDATA_FAKTURY)) THEN\n"));
    // A missing BTZ_DNI counts as 0 days and so also means paid on the spot. The document number
    // comes from day and month: an invoice of 5 March gives 0503/3, and so does another one of
    // that day. The cash entry is therefore recognised by account and invoice number as well.
    // KONTO is a parameter of the XML procedure alone, so this block cannot be used for KSeF. The
    // 3 goes through the variable XREJ3 because RegisterPositionSql() is given the name of a
    // variable.
    return QStringLiteral(
               "  IF (POSITION('LD042' IN COALESCE(BNUMFAK, '')) > 0 AND COALESCE(BTZ_DNI, 0) = 0) THEN\n"
               "  BEGIN\n"
               "    XDOW = LPAD(CAST(EXTRACT(DAY FROM BDATA_FAKTURY) AS VARCHAR(2)), 2, '0') ||\n"
               "      LPAD(CAST(EXTRACT(MONTH FROM BDATA_FAKTURY) AS VARCHAR(2)), 2, '0') || '/3';\n") +
           item + QStringLiteral("    IF (NOT EXISTS (SELECT 1 FROM ") + fk +
           QStringLiteral(" WHERE REJ = 3 AND NR_DOWODU = :XDOW AND KONTO = :KONTO\n"
                          "        AND NUMFAK = :BNUMFAK)) THEN\n"
                          "    BEGIN\n"
                          "      XREJ3 = 3;\n") +
           RegisterPositionSql(fk, QStringLiteral("XREJ3"), QString(), QStringLiteral("XLP3")) +
           QStringLiteral("      INSERT INTO ") + fk +
           QStringLiteral(
               " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, NUMFAK, TYP_FK,\n"
               "          NR_DOWODU, DATA, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, DATA_FAKOR, DATA_ZAPL, "
               "DATA_WPISU, KOD,\n"
               "          KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, WSK, ROBR, LP_DZIENNIK, RODZ_REK, "
               "SYMBOL_DOK)\n"
               "        VALUES (:PROKMC, 3, :XLP3, :KONTO, 0, :TWARTOSC, 0, 0, :BNUMFAK, '1', :XDOW, "
               ":BDATA_FAKTURY,\n"
               "          :BDATA_FAKTURY, :BDATA_DWP, :BTERM_ZAPL, :BDATA_FAKTURY, :BDATA_FAKTURY, "
               "CURRENT_TIMESTAMP, :BKOD,\n"
               "          442, ") +
           OperatorSql() +
           QStringLiteral(", 0, :NUMER_PACZKI, 0, 2, 0, 0, 'KP');\n"
                          "    END\n"
                          "  END\n"
                          "  ELSE\n"
                          "  BEGIN\n") +
           SettlementItemSql(itemOf()) + QStringLiteral("  END\n");
}

// Builds the text of one stored procedure; nothing is run here. The blocks are appended in the
// order they execute: remove an earlier import, take a number, read the rows and write the stock
// lines, total them, then header, history and settlement item. Later blocks rely on variables left
// by earlier ones, so the order cannot be changed freely.
QString importProcedure(const Import& im) {
    const Context& c = im.c;
    // Asked when the text is made, so a changed setting takes effect once the procedure is created
    // again. The same flag governs the declarations of XDOW, XREJ3 and XLP3, the payment form set
    // in the loop and the settlement block; without the declarations the settlement block would
    // not compile.
    const bool cash = !im.ksef() && core::UsesXmlCashInvoiceBooking();
    Statement s(c.yearName(im.ksef() ? QStringLiteral("P_CREATEFAKSEF") : QStringLiteral("P_CREATEFAXML")));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .param(QStringLiteral("PREJ"), QStringLiteral("DOM_INT"))
        .param(QStringLiteral("MAGAZYN"), QStringLiteral("VARCHAR(3)"))
        .param(QStringLiteral("KIERUNEK"), QStringLiteral("VARCHAR(3)"));
    // The parameter lists differ: the XML procedure takes six values, the KSeF one five.
    if (im.ksef())
        s.param(QStringLiteral("PACZKA"), QStringLiteral("DOM_INT"));
    else
        s.param(QStringLiteral("KONTO"), QStringLiteral("DOM_NRFA"))
            .param(QStringLiteral("FAKTURA"), QStringLiteral("DOM_NRFA"));
    // NUMER_PACZKI comes back as 0 when the buffer had no row of the invoice. ILEPOZFA counts the
    // rows that did not cancel out; it goes up before the test for an existing purchase line, so
    // it can exceed the number of lines inserted.
    s.returns(QStringLiteral("NUMER_PACZKI"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("ILEPOZFA"), QStringLiteral("DOM_INT"));
    // XILOSC, XCZYZVAT, XSTAWKA_VAT and the amounts used in the loop are not among the row
    // variables: they come from the shared declaration blocks, which have to match the shared SQL
    // blocks added further down.
    declareRow(s, im);
    DeclareLineAmounts(s);
    DeclareTotals(s);
    DeclareRegisterPosition(s);
    DeclareSettlementItem(s);
    s.declare(QStringLiteral("XCENA_UPUST"), QStringLiteral("NUMERIC(12,4)"));
    if (im.ksef()) {
        s.declare(QStringLiteral("OPACZKA"), QStringLiteral("DOM_INT"));
    }
    if (cash) {
        s.declare(QStringLiteral("XDOW"), c.types.invoiceNumber)
            .declare(QStringLiteral("XREJ3"), QStringLiteral("DOM_INT"))
            .declare(QStringLiteral("XLP3"), QStringLiteral("DOM_INT"));
    }

    // The document's side.
    if (im.ksef()) {
        // A KSeF document is a purchase whatever register is given. The removal goes over the
        // earlier headers twice: first to raise E_BLADDANYCH before anything is deleted, then to
        // delete. The history row is matched by contractor, number, date and register, not by
        // package, so these are read from the header first. BKOD, BNUMFAK, BDATA_FAKTURY and XHREJ
        // serve as carriers here and are set again later. The final DELETE takes lines of the
        // package in this month that no header led to.
        s.line(QStringLiteral("  XSPRZ = 0;\n  XROBR = 1;"));
        // A package made into a document before is made again: its earlier
        // document goes first, unless its settlement item holds a payment.
        s.line(QStringLiteral("  FOR SELECT NR_PACZKI FROM REJZAK WHERE PEF_PACZKA = :PACZKA AND KOMPUTER = "
                              "442 INTO :OPACZKA DO\n"
                              "    IF (EXISTS (SELECT 1 FROM ZAPLATY WHERE NR_PACZKI = :OPACZKA AND "
                              "COALESCE(ZAPLATA, 0) <> 0)) THEN\n"
                              "      EXCEPTION E_BLADDANYCH;\n"
                              "  FOR SELECT NR_PACZKI, KOD, NUMFAK, DATA_FAKTURY, REJ FROM REJZAK\n"
                              "      WHERE PEF_PACZKA = :PACZKA AND KOMPUTER = 442\n"
                              "      INTO :OPACZKA, :BKOD, :BNUMFAK, :BDATA_FAKTURY, :XHREJ\n"
                              "  DO\n"
                              "  BEGIN\n"
                              "    DELETE FROM HISTFA WHERE RO = 'FS' AND KOMPUTER = 441 AND KOD = :BKOD AND "
                              "NUMFAK = :BNUMFAK\n"
                              "      AND DATA_FAKTURY = :BDATA_FAKTURY AND REJ = :XHREJ;\n"
                              "    DELETE FROM ZAPLATY WHERE NR_PACZKI = :OPACZKA;\n"
                              "    DELETE FROM REJZAK WHERE NR_PACZKI = :OPACZKA;\n"
                              "    DELETE FROM ") +
               im.maga() +
               QStringLiteral(" WHERE NR_PACZKI = :OPACZKA;\n"
                              "  END\n"
                              "  DELETE FROM ") +
               im.maga() + QStringLiteral(" WHERE ROKMC = :PROKMC AND PEF_PACZKA = :PACZKA;"));
    } else {
        // The register's type decides the side: a TYP containing 'S', such as 'S1', gives XSPRZ 1
        // and class 2, another one a purchase of class 1. XTYP is cleared first and read through
        // COALESCE, so a register that is not found counts as a purchase too.
        s.line(QStringLiteral(
                   "  XTYP = NULL;\n"
                   "  SELECT TYP FROM REJESTRY WHERE REJ = :PREJ INTO :XTYP;\n"
                   "  IF (POSITION('S' IN COALESCE(XTYP, '')) > 0) THEN XSPRZ = 1; ELSE XSPRZ = 0;\n"
                   "  IF (XSPRZ = 1) THEN XROBR = 2; ELSE XROBR = 1;\n"
                   // Importing the whole buffer again: the earlier import of its invoices goes first.
                   "  IF (PREJ = 0) THEN\n"
                   "    FOR SELECT DISTINCT KOD, NUMFAK FROM FA_XML INTO :BKOD, :BNUMFAK DO\n"
                   "    BEGIN\n"
                   "      DELETE FROM REJZAK WHERE ROKMC = :PROKMC AND KOD = :BKOD AND NUMFAK = :BNUMFAK\n"
                   "        AND KOMPUTER = 442;\n"
                   "      DELETE FROM ") +
               im.maga() +
               QStringLiteral(" WHERE ROKMC = :PROKMC AND KOD = :BKOD AND NUMFAK = :BNUMFAK\n"
                              "        AND KOMPUTER = 442;\n"
                              "    END"));
    }

    // The number ties stock lines, header and settlement item together, so it is drawn before the
    // first line is written; a generator does not roll back, and an empty import leaves a gap. The
    // zeros matter when the rows of an invoice all cancel out: the contractor is then not looked
    // up, and the header is written with payer, route and payment form 0.
    s.line(QStringLiteral("  NUMER_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
                          "  ILEPOZFA = 0;\n"
                          "  XCZYTANE = 0;\n"
                          "  XRF = 1;\n"
                          "  XFV = 1;\n"
                          "  XREJ = PREJ;\n"
                          "  XPLATNIK = 0; XTRASA = 0; XJAKPLACI = 0; XSTATUS_UE = 0;") +
           TotalsStartSql());
    // The cursor and the quantity sum inside it share this condition and have to see the same
    // rows, or an item could be judged by quantities of another invoice.
    const QString rows = im.invoiceRows();
    // The amounts are worked out twice. First with NQ, the sum over rows of the same item, price
    // and rate: 10 and -10 at 2.50 give 0, and both rows are skipped. With 10 and -4 the sum is 6,
    // so both are kept, and the second pass uses each row's own quantity. IS NOT DISTINCT FROM
    // lets rows without a price or rate match each other. The contractor's variables are cleared
    // before their lookup because a SELECT INTO that finds nothing keeps the old values, here
    // those of the previous row.
    s.line(
        QStringLiteral(
            "  FOR SELECT KOD, DATA_FAKTURY, DATA_DWP, NUMFAK, NR_ZAMOW, ASORT, JM, NAZWA, PKWIU, ") +
        (im.ksef() ? QStringLiteral("0") : QStringLiteral("REJ")) +
        QStringLiteral(", CENA, ILOSC,\n"
                       "        STAWKA_VAT, KOD_VAT, TERM_ZAPL, TZ_DNI, NUMPOFAK, FANO, BYLO, DOSTAWA, ") +
        (im.ksef() ? QStringLiteral("DOKID") : QStringLiteral("''")) + QStringLiteral("\n      FROM ") +
        im.table() + QStringLiteral(" WHERE ") + rows +
        QStringLiteral(
            " ORDER BY KOD, LP, BYLO\n"
            "      INTO :BKOD, :BDATA_FAKTURY, :BDATA_DWP, :BNUMFAK, :BNR_ZAMOW, :BASORT, :BJM, :BNAZWA, "
            ":BPKWIU, :BREJ,\n"
            "        :BCENA, :BILOSC, :BSTAWKA, :BKOD_VAT, :BTERM_ZAPL, :BTZ_DNI, :BNUMPOFAK, :BFANO, "
            ":BBYLO, :BDOSTAWA, :BDOKID\n"
            "  DO\n"
            "  BEGIN\n"
            "    XCZYTANE = 1;\n"
            // An item whose rows of one price and rate cancel out on the invoice is left out.
            "    NQ = NULL;\n"
            "    SELECT SUM(ILOSC) FROM ") +
        im.table() + QStringLiteral(" WHERE ") + rows +
        QStringLiteral(
            " AND ASORT IS NOT DISTINCT FROM :BASORT\n"
            "      AND CENA IS NOT DISTINCT FROM :BCENA AND STAWKA_VAT IS NOT DISTINCT FROM :BSTAWKA INTO "
            ":NQ;\n"
            "    XCENA_NETTO = COALESCE(BCENA, 0);\n"
            "    XCENA_BRUTTO = XCENA_NETTO;\n"
            "    XILOSC = COALESCE(NQ, 0);\n"
            "    XSTAWKA_VAT = COALESCE(BSTAWKA, 0);\n"
            "    XCZYZVAT = 0;\n") +
        LineAmountsSql() +
        QStringLiteral(
            "    IF (NOT (ABS(XILOSC) < 0.001 AND ABS(XWARTOSC) <= 0.001 AND ABS(XPODATEK) <= 0.001)) THEN\n"
            "    BEGIN\n"
            "      XCENA_NETTO = COALESCE(BCENA, 0);\n"
            "      XCENA_BRUTTO = XCENA_NETTO;\n"
            "      XCENA_UPUST = XCENA_NETTO;\n") +
        (im.ksef()
             ? QStringLiteral("      XREJ = PREJ;\n")
             : QStringLiteral("      IF (COALESCE(BREJ, 0) <> 0) THEN XREJ = BREJ; ELSE XREJ = PREJ;\n")) +
        QStringLiteral("      ILEPOZFA = ILEPOZFA + 1;\n"
                       "      XILOSC = COALESCE(BILOSC, 0);\n") +
        LineAmountsSql() +
        QStringLiteral("      XZNANY = 0;\n"
                       "      SELECT JM, GRUPA, TYPASORT, 1 FROM ") +
        im.kartas() +
        QStringLiteral(" WHERE ASORT = :BASORT INTO :XJM, :XGRUPA, :XTYPASORT, :XZNANY;\n"
                       "      IF (XZNANY = 0) THEN\n"
                       "      BEGIN\n"
                       "        INSERT INTO ") +
        im.kartas() +
        // PKWIU is narrower in the product table than in the buffers.
        QStringLiteral(
            " (ASORT, NAZWA, JM, TYPASORT, STAWKA_VAT, KOD_VAT, PKWIU)\n"
            "          VALUES (:BASORT, :BNAZWA, :BJM, 0, :BSTAWKA, :BKOD_VAT, SUBSTRING(:BPKWIU FROM 1 FOR "
            "15));\n"
            "        XJM = BJM;\n"
            "        XGRUPA = '';\n"
            "        XTYPASORT = 0;\n"
            "      END\n"
            "      XPLATNIK = NULL; XTRASA = NULL; XNRCENY = NULL; XJAKPLACI = NULL; XSTATUS_UE = NULL; "
            "XFV = NULL;\n"
            "      SELECT PLATNIK, TRASA, NRCENY, JAKPLACI, STATUS_UE, VAT FROM KARTOD WHERE KOD = :BKOD\n"
            "        INTO :XPLATNIK, :XTRASA, :XNRCENY, :XJAKPLACI, :XSTATUS_UE, :XFV;\n") +
        (cash ? QStringLiteral(
                    "      IF (POSITION('LD042' IN COALESCE(BNUMFAK, '')) > 0 AND COALESCE(BTZ_DNI, 0) = 0) "
                    "THEN XJAKPLACI = 1;\n")
              : QString()) +
        QStringLiteral("      IF (XFV IS NULL) THEN XFV = 1;\n"
                       "      XRF = 1;\n"
                       "      IF (XFV = 3) THEN XRF = 8;\n") +
        (im.ksef() ? QStringLiteral("      IF (BFANO = 2) THEN XRF = 2;\n"
                                    "      XTYPM = 1;\n")
                   : QStringLiteral("      IF (PREJ = 0) THEN XTYPM = 1; ELSE XTYPM = 0;\n")) +
        (im.ksef() ? QString()
                   : QStringLiteral("      IF (XSPRZ = 1) THEN\n        ") +
                         lineInsert(im, QStringLiteral("0, 1, 0, 2, 441, :XRF, :XFV")) +
                         QStringLiteral("      ELSE\n      BEGIN\n")) +
        QStringLiteral("        XFV = 1;\n"
                       "        IF (NOT EXISTS (SELECT 1 FROM ") +
        im.maga() +
        QStringLiteral(" WHERE KOD = :BKOD AND NUMFAK = :BNUMFAK AND ASORT = :BASORT\n"
                       "            AND BYLO IS NOT DISTINCT FROM :BBYLO") +
        (im.ksef() ? QStringLiteral(" AND PEF_PACZKA = :PACZKA") : QString()) +
        QStringLiteral(")) THEN\n          ") +
        lineInsert(im, im.ksef() ? QStringLiteral("1, 0, 1, 1, 442, :XRF, 1")
                                 : QStringLiteral("1, 0, :XTYPM, 1, 442, 0, 1")) +
        (im.ksef() ? QString() : QStringLiteral("      END\n")) +
        QStringLiteral("      XKWOTA_UPUSTU = 0;\n"
                       "      XKOD_VAT = BKOD_VAT;\n") +
        TotalsAddLineSql() +
        QStringLiteral("    END\n"
                       "  END\n"
                       // Nothing of the invoice in the buffer: no empty document is written.
                       "  IF (XCZYTANE = 0) THEN\n"
                       "  BEGIN\n"
                       "    NUMER_PACZKI = 0;\n"
                       "    EXIT;\n"
                       "  END\n") +
        TotalsDeriveSql());
    // The header's register and class.
    s.line(im.ksef() ? QStringLiteral("  XHREJ = PREJ;")
                     : QStringLiteral("  IF (COALESCE(BREJ, 0) <> 0) THEN XHREJ = BREJ; ELSE XHREJ = PREJ;\n"
                                      "  IF (XSPRZ = 1 AND XFV = 3) THEN\n"
                                      "  BEGIN\n"
                                      "    XROBR = 8;\n"
                                      "    XRF = 8;\n"
                                      "  END\n"
                                      "  IF (XSPRZ = 0) THEN XRF = 0;\n"
                                      "  IF (XSPRZ = 0) THEN XFV = 1;"));
    // XHREJ and XROBR must be final by now, since the position in the register is sought with them
    // and the header insert then uses the result. For XML both sides are put into the text and
    // XSPRZ picks one at run time, because the register's type is not known when the text is made.
    if (im.ksef()) {
        s.line(RegisterPositionSql(QStringLiteral("REJZAK"), QStringLiteral("XHREJ"), QStringLiteral("XROBR"),
                                   QStringLiteral("XLP_REJ")) +
               QStringLiteral("  ") + headerInsert(im, false));
    } else {
        // The position is sought in the table that the header goes to, REJSPRZ or REJZAK; the pair
        // has to be changed together.
        s.line(QStringLiteral("  IF (XSPRZ = 1) THEN\n  BEGIN\n") +
               RegisterPositionSql(QStringLiteral("REJSPRZ"), QStringLiteral("XHREJ"),
                                   QStringLiteral("XROBR"), QStringLiteral("XLP_REJ")) +
               QStringLiteral("    ") + headerInsert(im, true) + QStringLiteral("  END\n  ELSE\n  BEGIN\n") +
               RegisterPositionSql(QStringLiteral("REJZAK"), QStringLiteral("XHREJ"), QStringLiteral("XROBR"),
                                   QStringLiteral("XLP_REJ")) +
               QStringLiteral("    ") + headerInsert(im, false) + QStringLiteral("  END"));
    }
    // The values go by position: contractor, date, the three totals, number, register. The
    // register must be the header's XHREJ, as a repeated KSeF import finds this row through the
    // register read from the old header.
    s.line(HistoryRowSql({QStringLiteral(":BKOD"), QStringLiteral(":BDATA_FAKTURY"),
                          QStringLiteral(":TWARTOSC"), QStringLiteral(":TNETTO"), QStringLiteral(":TPODATEK"),
                          QStringLiteral(":BNUMFAK"), QStringLiteral(":XHREJ")}));
    // Comes last, as it draws on the totals and on the header's register and class. With cash
    // booking, the choice between a paid and an open item is made per invoice inside the block.
    s.line(cash ? cashBranch(im) : SettlementItemSql(itemOf()));
    return s.text();
}

} // namespace

// The temporary Import, with its reference to c, lives until the call has returned, and the text
// comes back by value, so the result does not depend on c afterwards.
QString P_CREATEFAXML(const Context& c) {
    return importProcedure({Buffer::Xml, c});
}
// Shares the whole builder with the XML variant: a change to a common block shows up in both
// texts, and both procedures then have to be created again.
QString P_CREATEFAKSEF(const Context& c) {
    return importProcedure({Buffer::Ksef, c});
}

} // namespace server::trade
