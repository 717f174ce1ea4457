#pragma once
// The e-financial statement window: writes the XML file of the computed
// balance sheet and comparative income statement of a report number, and
// keeps the accounting-policy texts among the definition rows.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace widgets {
class DBGrid;
}

namespace statements {

class CodeMappingList;
struct CodeLine;

class TfmEsprawozdania : public QWidget {
public:
    explicit TfmEsprawozdania(QWidget* parent = nullptr);
    ~TfmEsprawozdania() override;

    // The one window; an open one is brought to the front as it is.
    static TfmEsprawozdania* Pokaz();
    static TfmEsprawozdania* instance();

    // "Twórz XML": the file under the program folder; nothing is written
    // when a query is refused or the file cannot be written.
    void CreateXml();
    // "Zapisz" of the accounting-policy tab.
    void SavePolicies();

    // The code-mapping tab over "eSPR.csv".
    void Search();
    void MarkGroup();
    void CopyCodeAndDescription();
    void CopyCodeOnly();
    void AddCodedRow();
    bool colouring() const { return colouring_; }
    // "ustal pola" (administrators): the structure check of the definition
    // and result tables, then the window closes.
    void CheckFields();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void periodChanged();
    void loadCodeLines();
    void cellClicked();
    int selectedLine() const;
    int currentKey() const;
    // Runs a change of the current definition row with the chosen list line.
    void changeCurrentRow(const std::function<void(int key, const CodeLine& line)>& change);

    QComboBox* pattern_ = nullptr;
    QLineEdit* period_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* nip_ = nullptr;
    QCheckBox* skipZeros_ = nullptr;
    QLabel* result_ = nullptr;
    QListWidget* files_ = nullptr;
    QList<QLabel*> policyCaptions_;
    QList<QPlainTextEdit*> policies_;

    std::unique_ptr<CodeMappingList> mapping_;
    widgets::DBGrid* grid_ = nullptr;
    QListWidget* codeList_ = nullptr;
    QLabel* group_ = nullptr;
    QStringList lines_;
    bool colouring_ = false;
};

} // namespace statements
