// Care labels and bundle cards of an order package: spare labels, the label
// number, composition texts, the bundles with one card per operation, and
// the bundle size that cannot split anything.
#include "tests/server/trade/production/ProductionFixture.h"

using productiontest::ProductionTest;

namespace {

// Gives each test one product with its label texts, two norms and an order line of 25 pieces in
// package 5. The exact texts and numbers matter, because the expected rows are derived from them.
class OrderLabels : public ProductionTest {
protected:
    void SetUp() override {
        ProductionTest::SetUp();
        if (HasFatalFailure()) return;
        create({server::trade::P_DANEDOETYK, server::trade::P_KAKORD});
        // The code is 16 characters long on purpose: the label number keeps its first 13, up to M,
        // and adds the order number without slashes, so 1/23/456 gives ABCDEFGHIJKLM123456.
        item("ABCDEFGHIJKLMNOP", QStringLiteral("GRUPA, ROZMIAR, KOD_KOLOR, MODEL, KONSTRUK"),
             QStringLiteral("'G1', '38', 'CZ', 'M1', 'K1'"));
        // The percentages test blanks: ' 80 ' is trimmed and put before the text as "80% bawełna",
        // while a blank one leaves "elastan" alone. The text in SKLAD_1R comes back without a
        // percentage.
        exec(QStringLiteral(
            "INSERT INTO GRUPYAS (GRUPA, NAZWA, SKROT, NAZWA_ETYK, ZNAK_1, PROCENT_1, SKLAD_1, SKLAD_1R, "
            "PROCENT_2, SKLAD_2) VALUES ('G1', 'Sukienka', 'SUK', 'Sukienka damska', 'W30', ' 80 ', "
            "'bawełna', 'hlopok', ' ', 'elastan')"));
        exec(QStringLiteral(
            "INSERT INTO KOLORY (KOD_KOLOR, KOLOR_ANG, KOLOR_ROS) VALUES ('CZ', 'red', 'krasnyj')"));
        exec(QStringLiteral("INSERT INTO MODEL (MODEL, OPIS, MODEL_ANG) VALUES ('M1', 'Letnia', 'Summer')"));
        exec(QStringLiteral(
            "INSERT INTO ROZMIARY (ROZMIAR, ROZMIAR_UK, ROZMIAR_US) VALUES ('38', '10', '6')"));
        // The product's first norm of the kind has three operations; a later norm is not read.
        exec(QStringLiteral(
            "INSERT INTO LNORMY (NR_NORMY, RODZAJ, ASORT) VALUES (3, 'ZP', 'ABCDEFGHIJKLMNOP')"));
        exec(QStringLiteral(
            "INSERT INTO LNORMY (NR_NORMY, RODZAJ, ASORT) VALUES (4, 'ZP', 'ABCDEFGHIJKLMNOP')"));
        const QString cols = QStringLiteral("RODZAJ, NR_NORMY, LP, ID, TYP");
        insert("NORMY_CZYN", cols, QStringLiteral("'ZP', 3, 1, '10', 'A'"));
        // An operation with a blank type comes back on its card as M; the other two keep their own
        // A and B.
        insert("NORMY_CZYN", cols, QStringLiteral("'ZP', 3, 2, '20', ' '"));
        insert("NORMY_CZYN", cols, QStringLiteral("'ZP', 3, 3, '30', 'B'"));
        insert("NORMY_CZYN", cols, QStringLiteral("'ZP', 4, 1, '99', 'A'"));
        line(5, "1/23/456", 25);
    }
    // Lines may share an order number and a product; the package number is what the procedures are
    // called with to pick one.
    void line(int package, const char* number, int pieces) {
        insert("ZLEC_WG", QStringLiteral("NR_PACZKI, RODZAJ, NR_ZLEC, ASORT_WG, ILOSC"),
               QStringLiteral("%1, 'ZP', '%2', 'ABCDEFGHIJKLMNOP', %3")
                   .arg(package)
                   .arg(QString::fromLatin1(number))
                   .arg(pieces));
    }
    // Reads the cards of package 5 cut into bundles of the given size. There is no ORDER BY, so
    // the tests also fix the order in which the procedure returns its rows.
    QStringList cards(int pieces) {
        return rows(
            QStringLiteral(
                "SELECT LP, SZT, SZTUKI, ID, TYP, CGRUPA, OPIS, MODEL, ROZMIAR, NR_ZLEC FROM P_KAKORD") +
            year() + QStringLiteral("('ZP', 5, %1)").arg(pieces));
    }
};

TEST_F(OrderLabels, BundlesGetOneCardPerOperation) {
    const QString tail = QStringLiteral("Sukienka|SUK|38|1/23/456");
    // 25 pieces in bundles of 10 make 10, 10 and 5. SZT is the bundle's real count, so it drops to
    // 5 in the last one, while SZTUKI stays at the size asked for. CGRUPA joins the group and the
    // operation, as in G1-20.
    const QStringList expected{
        "1|10|10|10|A|G1-10|" + tail, "1|10|10|20|M|G1-20|" + tail, "1|10|10|30|B|G1-30|" + tail,
        "2|10|10|10|A|G1-10|" + tail, "2|10|10|20|M|G1-20|" + tail, "2|10|10|30|B|G1-30|" + tail,
        "3|5|10|10|A|G1-10|" + tail,  "3|5|10|20|M|G1-20|" + tail,  "3|5|10|30|B|G1-30|" + tail};
    EXPECT_EQ(cards(10), expected);
    // A second call starts the shared table afresh.
    EXPECT_EQ(cards(10), expected);
    // Three bundles by three operations are 9 rows, keyed from 1 again; had the second call added
    // to the first, there would be 18.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), MIN(KLUCZ), MAX(KLUCZ) FROM TEMP_KAKORD")),
              QStringList{"9|1|9"});
    // A bundle as large as the line: one bundle.
    EXPECT_EQ(cards(25).size(), 3);
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(OrderLabels, BundleSizeOfNothingIsRefused) {
    for (int pieces : {0, -5}) {
        try {
            cards(pieces);
            ADD_FAILURE() << pieces << " pieces were accepted";
        } catch (const std::exception& e) {
            // The refusal reaches the caller as an exception from the query, so only part of its
            // text is compared.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Niepoprawne dane!")))
                << e.what();
        }
    }
}

TEST_F(OrderLabels, LabelDataCarriesSparesNumberAndComposition) {
    line(6, "1/23/456", 33);
    auto label = [&](int package, int percent) {
        return rows(QStringLiteral(
                        "SELECT ASORT, NAZWA, ILOSC, ILE_ETYK, NUMER, SKLAD_1, SKLAD_1R, SKLAD_2, SKLAD_3, "
                        "ZNAK_1, ZNAK_6, KOLOR_PL, KOLOR_ANG, KOLOR_ROS, KOLOR_UKR, MODEL_PL, MODEL_ANG, "
                        "KONSTRUK_PL, ROZMIAR_EU, ROZMIAR_UK, ROZMIAR_US FROM P_DANEDOETYK") +
                    year() + QStringLiteral("(%1, %2)").arg(package).arg(percent));
    };
    // These columns are the same for both packages. Missing data shows in two ways: the absent
    // third composition and the construction without a text come back empty, but the Ukrainian
    // colour is null. The Polish colour shows the code CZ, as the colour row gives no Polish name.
    const QString rest =
        QStringLiteral("|ABCDEFGHIJKLM123456|80% bawełna|hlopok|elastan||W30||CZ|red|krasnyj|<null>|"
                       "Letnia|Summer||38|10|6");
    // 33 pieces and 10 % spare: 36.3, so 36 labels; 25 pieces: 27.5, so 28.
    EXPECT_EQ(label(6, 10), QStringList{"ABCDEFGHIJKLMNOP|Sukienka damska|33.0|36" + rest});
    EXPECT_EQ(label(5, 10), QStringList{"ABCDEFGHIJKLMNOP|Sukienka damska|25.0|28" + rest});
    EXPECT_EQ(label(5, 0), QStringList{"ABCDEFGHIJKLMNOP|Sukienka damska|25.0|25" + rest});
}

} // namespace
