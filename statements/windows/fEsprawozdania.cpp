#include "statements/windows/fEsprawozdania.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "statements/engine/EStatement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace statements {

namespace {

core::SingleWindow<TfmEsprawozdania>& theWindow() {
    static core::SingleWindow<TfmEsprawozdania> w(core::SingleWindowOptions{true, true, false, {}});
    return w;
}

const QString kSection = QStringLiteral("Espr");
// "jakaFirma" numbers the patterns "INNA", "MALA", "MIKRO"; only the micro
// unit's file is written.
constexpr int kMicroPattern = 2;

const char* const kPolicyCaptions[] = {
    "Omówienie przyjętych zasad (polityki) rachunkowości, w zakresie w jakim ustawa pozostawia "
    "jednostce prawo wyboru",
    "metod wyceny aktywów i pasywów (także amortyzacji)",
    "ustalenia wyniku finansowego",
    "ustalenia sposobu sporządzenia sprawozdania finansowego",
};

QVariant readUserValue(const QString& name, const QVariant& def, int kind) {
    QVariant v;
    core::ParamStore().ReadLocationValue(core::g().UserLogin, name, kSection, def, kind, v);
    return v;
}

} // namespace

TfmEsprawozdania* TfmEsprawozdania::Pokaz() {
    return theWindow().show([] { return new TfmEsprawozdania; });
}

TfmEsprawozdania* TfmEsprawozdania::instance() {
    return theWindow().instance();
}

TfmEsprawozdania::TfmEsprawozdania(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmEsprawozdania"));
    setWindowTitle(QStringLiteral("eSprawozdania"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pcZakladki"));
    layout->addWidget(tabs, 1);

    auto* statement = new QWidget(tabs);
    auto* form = new QFormLayout(statement);
    pattern_ = new QComboBox(statement);
    pattern_->setObjectName(QStringLiteral("cbWzorzec"));
    pattern_->addItem(QStringLiteral("MIKRO"));
    period_ = new QLineEdit(
        readUserValue(QStringLiteral("rokmc"), QStringLiteral("2020.12"), core::KindString).toString(),
        statement);
    period_->setObjectName(QStringLiteral("edRokMc"));
    from_ = new QDateEdit(statement);
    from_->setObjectName(QStringLiteral("edOd"));
    to_ = new QDateEdit(statement);
    to_->setObjectName(QStringLiteral("edDo"));
    nip_ = new QLineEdit(core::ParamStore().CompanyNip(), statement);
    nip_->setObjectName(QStringLiteral("edNIP"));
    skipZeros_ = new QCheckBox(QStringLiteral("Pomijaj zera"), statement);
    skipZeros_->setObjectName(QStringLiteral("cbPomijajZera"));
    form->addRow(QStringLiteral("Wzorzec"), pattern_);
    form->addRow(QStringLiteral("rokmc"), period_);
    form->addRow(QStringLiteral("od"), from_);
    form->addRow(QStringLiteral("do"), to_);
    form->addRow(QStringLiteral("NIP"), nip_);
    form->addRow(skipZeros_);
    auto* create = widgets::button(statement, QStringLiteral("Twórz XML"), "btnTworzXML");
    form->addRow(create);
    result_ = new QLabel(statement);
    result_->setObjectName(QStringLiteral("lblPlik"));
    form->addRow(result_);
    files_ = new QListWidget(statement);
    files_->setObjectName(QStringLiteral("lbPliki"));
    form->addRow(files_);
    tabs->addTab(statement, QStringLiteral("Sprawozdanie"));

    auto* policy = new QWidget(tabs);
    auto* policyLayout = new QVBoxLayout(policy);
    const EStatementInfo info = [] {
        try {
            return ReadEStatementInfo(core::dmBazaFB().IBDatabaseZORV());
        } catch (const std::exception& e) {
            core::interaction().message(core::ErrorText(e));
            EStatementInfo none;
            none.policies = QStringList(4);
            return none;
        }
    }();
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(kPolicyCaptions[i]), policy);
        caption->setWordWrap(true);
        auto* text = new QPlainTextEdit(info.policies.value(i), policy);
        text->setObjectName(QStringLiteral("mePolityka%1").arg(i + 1));
        caption->setBuddy(text);
        policyLayout->addWidget(caption);
        policyLayout->addWidget(text, 1);
        policyCaptions_ << caption;
        policies_ << text;
    }
    auto* save = widgets::button(policy, QStringLiteral("Zapisz"), "btnZapisz");
    policyLayout->addLayout(widgets::buttonRow({save}));
    tabs->addTab(policy, QStringLiteral("Polityka rachunkowości"));

    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    layout->addLayout(widgets::buttonRow({exit}));

    connect(create, &QPushButton::clicked, this, &TfmEsprawozdania::CreateXml);
    connect(save, &QPushButton::clicked, this, &TfmEsprawozdania::SavePolicies);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(period_, &QLineEdit::editingFinished, this, &TfmEsprawozdania::periodChanged);
    periodChanged();
}

void TfmEsprawozdania::periodChanged() {
    // The statement covers the calendar year of the report number.
    const int year = period_->text().left(4).toInt();
    if (year <= 0) return;
    from_->setDate(QDate(year, 1, 1));
    to_->setDate(QDate(year, 12, 31));
}

void TfmEsprawozdania::CreateXml() {
    const QString folder = core::ParamStore().ProgramDir();
    EStatementRequest r;
    r.pattern = pattern_->currentText();
    r.period = period_->text().trimmed();
    r.from = from_->date();
    r.to = to_->date();
    r.drawnUp = QDate::currentDate();
    r.nip = nip_->text();
    r.companyName = core::ParamStore().CompanyName();
    r.skipZeros = skipZeros_->isChecked();
    QFile codes(QDir(folder).filePath(QStringLiteral("new/") + r.pattern + QStringLiteral(".xsd")));
    if (codes.open(QIODevice::ReadOnly)) r.codeList = QString::fromUtf8(codes.readAll());

    QByteArray xml;
    try {
        xml = BuildEStatementXml(core::dmBazaFB().IBDatabaseZORV(), r);
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    const QString path = QDir(folder).filePath(EStatementFileName(r.pattern, r.period));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!core::writeFileAtomically(path, xml, &error)) {
        core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + path + QStringLiteral(": ") +
                                        error,
                                    QString(), core::MsgIcon::Error);
        return;
    }
    result_->setText(QStringLiteral("Powstał plik ") + path);
    files_->addItem(path);
}

void TfmEsprawozdania::SavePolicies() {
    QStringList texts;
    QStringList captions;
    for (int i = 0; i < 4; ++i) {
        texts << policies_[i]->toPlainText();
        captions << policyCaptions_[i]->text();
    }
    try {
        SavePolicyTexts(core::dmBazaFB().IBDatabaseZORV(), texts, captions);
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

void TfmEsprawozdania::closeEvent(QCloseEvent* event) {
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("rokmc"), kSection,
                                          period_->text(), core::KindString);
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("jakaFirma"), kSection,
                                          kMicroPattern, core::KindInteger);
    QWidget::closeEvent(event);
}

} // namespace statements
