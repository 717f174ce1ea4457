#pragma once
// "Wydruk zestawienia not": the summary of the chosen date's proposed or
// issued notes, by invoice or as sums per contractor and note, limited by the
// notes window's filter. One window at a time.

#include <QWidget>

class QButtonGroup;

namespace receivables {

class TfmNotyZestawienie : public QWidget {
    Q_OBJECT
public:
    explicit TfmNotyZestawienie(QWidget* parent = nullptr);
    ~TfmNotyZestawienie() override;
    static void Pokaz();
    static TfmNotyZestawienie* instance();

    QButtonGroup* rgRodzaj() const { return kind_; }
    QButtonGroup* rgUklad() const { return layout_; }
    // "&Przygotowanie wydruku".
    void Prepare();

private:
    QButtonGroup *kind_, *layout_;
};

} // namespace receivables
