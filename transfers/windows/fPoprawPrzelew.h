#pragma once
// "Poprawianie przelewu": the fields of a saved transfer (issued or archived)
// rewritten at once, with an additional transfer for the part of the amount
// taken off. Thin: the reading and the save are transfers/data/TransferCorrection.

#include "transfers/data/TransferCorrection.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace widgets {
class CurrencyEdit;
class DateEdit;
} // namespace widgets

namespace transfers {

class TdmPrzelewy;

class TfmPoprawPrzelew : public QDialog {
    Q_OBJECT
public:
    // The transfer of the key in the table of the mode (1 issued, 2 archived).
    TfmPoprawPrzelew(TdmPrzelewy& dm, int mode, int key, QWidget* parent = nullptr);
    // Shown modally for the key (EditedLineKey when 0).
    static void Run(int mode, int key);

    bool loaded() const { return stored_.has_value(); }
    // The fields as shown.
    TransferFields shownFields() const;
    AdditionalTransfer shownAdditional() const;

    widgets::DateEdit* edData() const { return data_; }
    widgets::DateEdit* edDataTran() const { return dataTran_; }
    widgets::CurrencyEdit* edKwota() const { return kwota_; }
    widgets::CurrencyEdit* edKwotaVat() const { return kwotaVat_; }
    QLineEdit* edit(const QString& field) const;
    QComboBox* cbBank() const { return bank_; }
    QCheckBox* cbExport() const { return export_; }
    QCheckBox* cbSplit() const { return split_; }
    QCheckBox* cbWystawDodatkowy() const { return issueAdditional_; }
    widgets::CurrencyEdit* edKwotaDodatkowa() const { return addKwota_; }
    widgets::DateEdit* edDataDodatkowa() const { return addData_; }
    QLineEdit* edTytulDodatkowy() const { return addTytul1_; }
    QPushButton* btnZapamietaj() const { return save_; }

public slots:
    // Leaving "Kwota przelewu": a lower amount prefills the additional group.
    void AmountLeft();
    void Save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();

    TdmPrzelewy& dm_;
    int mode_;
    std::optional<StoredTransfer> stored_;
    widgets::DateEdit *data_, *dataTran_, *addData_, *addDataTran_;
    widgets::CurrencyEdit *kwota_, *kwotaVat_, *addKwota_;
    QLineEdit *kod_, *nazwa1_, *nazwa2_, *adres1_, *adres2_, *bankW_, *kontoW_, *tytul1_, *tytul2_, *nip_,
        *faktura_, *addTytul1_, *addTytul2_;
    QComboBox* bank_;
    QCheckBox *export_, *split_, *issueAdditional_;
    QPushButton* save_;
};

} // namespace transfers
