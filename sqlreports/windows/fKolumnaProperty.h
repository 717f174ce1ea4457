#pragma once
// "Właściwości kolumny": the title, colours and boldness of one result column.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace sqlreports {

class TfmKolumnaProperty : public QDialog {
    Q_OBJECT
public:
    TfmKolumnaProperty(const QString& title, int background, int font, bool bold, QWidget* parent = nullptr);

    // What "&Zatwierdź" hands back; after "&Anuluj" the values given.
    QString title() const { return title_; }
    int background() const { return background_; }
    int fontColour() const { return font_; }
    bool bold() const { return bold_; }

    QLineEdit* edTytul() const { return edTytul_; }
    QLineEdit* edKolor() const { return edKolor_; }
    QLineEdit* edKolorZnakow() const { return edFont_; }
    QCheckBox* cbBold() const { return cbBold_; }

private:
    void accept() override;
    QString title_;
    int background_, font_;
    bool bold_;
    QLineEdit *edTytul_, *edKolor_, *edFont_;
    QCheckBox* cbBold_;
};

} // namespace sqlreports
