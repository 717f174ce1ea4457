/*
 * Declares a widget for listing, editing and running stored statements, built around one
 * RepairScripts object that it owns through a unique_ptr and hands out by reference.
 */
#pragma once
// "Procedury diagnostyczne": the administrator's named repair and
// diagnostic statements, edited in a panel and run on demand.

#include <QWidget>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace admin {

class RepairScripts;

class TfmProcNaprawy : public QWidget {
    Q_OBJECT
public:
    TfmProcNaprawy();
    // Must stay out of line: RepairScripts is an incomplete type here, and unique_ptr needs the
    // full type to delete it.
    ~TfmProcNaprawy() override;
    static TfmProcNaprawy* Pokaz();
    static TfmProcNaprawy* instance();

    // The reference is valid only as long as this window lives.
    RepairScripts& scripts() { return *scripts_; }
    widgets::DBGrid* DBGrid1;
    QPushButton *btnProcedura, *btnNowy, *btnEdycja, *btnSkasuj, *btnUruchom, *btnWyjscie, *btnZatwierdz;
    QWidget* PanelEdycja;
    QLineEdit* edOPis;
    QPlainTextEdit* edTresc;

    void NewDefinition();
    void EditDefinition();
    void SaveDefinition();
    void DeleteDefinition();
    void CreateProcedure();
    void RunStatement();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    qint64 currentKey() const;
    QString currentTitle() const;
    void hidePanel();
    std::unique_ptr<RepairScripts> scripts_;
    bool adding_ = false;
};

} // namespace admin
