#pragma once
// The dialogs of the grid searches: one field ("Szukanie rekordu" with
// "Wartość" and "Pole"), and the fields of the sort key in a grid.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {

class TfmSzukaj : public QDialog {
    Q_OBJECT
public:
    explicit TfmSzukaj(QWidget* parent = nullptr);
    QLineEdit* edWartosc;
    QComboBox* cbPole;
    QCheckBox* cbCaseSensitive;
    QCheckBox* cbPartialKey;
    QPushButton* btnSzukaj;
    QPushButton* btnAnuluj;
};

class TfmSzukajPoIndeksie : public QDialog {
    Q_OBJECT
public:
    explicit TfmSzukajPoIndeksie(QWidget* parent = nullptr);
    QTableWidget* sgWarunek; // "Pole", "Wartość"
    QCheckBox* cbCaseSensitive;
    QCheckBox* cbPartialKey;
    QPushButton* btnSzukaj;
    QPushButton* btnAnuluj;
};

} // namespace ui
