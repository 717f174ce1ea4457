#pragma once
// The definition browser of a statement: the rows of each column with the
// account list and the formula of the current row; Insert, Enter and Delete
// on a row, the copy of another income-statement variant and the fill of the
// e-statement codes.

#include <QDialog>
#include <array>
#include <memory>

class QAction;
class QLabel;

namespace widgets {
class DBGrid;
}

namespace statements {

class DefinitionList;

class TfmDefinBil : public QDialog {
public:
    // type: the report type; reportTitle: the title of an other report;
    // startLp: the row the cursor starts on.
    TfmDefinBil(const QString& type, const QString& reportTitle, int startLp, QWidget* parent = nullptr);
    ~TfmDefinBil() override;

    static void Pokaz(const QString& type, const QString& reportTitle, int startLp);

    void OpenAssetRows(int key, int lp);
    void OpenLiabilityRows(int key, int lp);
    void CopyVariant();
    void FillECodes();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Side {
        int column = 1;
        std::unique_ptr<DefinitionList> rows, accounts;
        widgets::DBGrid* rowGrid = nullptr;
        widgets::DBGrid* accountGrid = nullptr;
        QLabel* formula = nullptr;
    };
    void openRows(Side& s, int key, int lp);
    void follow(Side& s);
    void editRow(Side& s, bool add);
    void deleteRow(Side& s);
    Side* sideOf(QObject* o);

    QString type_;
    int startLp_ = 0;
    std::array<Side, 2> sides_;
    QAction* copyAction_ = nullptr;
};

} // namespace statements
