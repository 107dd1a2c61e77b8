// The description of a small window whose pages declare their rows: the rows (and the
// names of fields) come from the declarations, in the page's reading order, with the
// values the controls show.

#include "core/uPanelTypes.h"
#include "editors/common/uDescription.h"
#include "editors/common/uProgramFrame.h"
#include "platform/widgets/uPageControl.h"

#include "uPlainTestHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

using namespace zorkan;

namespace {

class TFixturePage : public TProgramPage {
public:
    TFixturePage(TPageContext& context, QWidget* widget) : TProgramPage(context), widget_(widget) {}
    QWidget* Widget() override { return widget_; }
    using TProgramPage::AddList;

private:
    QWidget* widget_;
};

// "Прибор": a labelled drop-down, a check box, a box with a labelled spin box, a hidden
// edit and a disabled check box. "Шлейфы": a check box above a list of two loops whose
// type one drop-down shows.
class TFixtureWindow : public TProgramFrame {
public:
    TFixtureWindow(IProgramHost& host, bool declare) : TProgramFrame(host, -1) {
        auto* layout = new QVBoxLayout(Content());
        auto* pages = new TPageControl(Content());
        layout->addWidget(pages);

        auto* device = new QWidget;
        grid = new QGridLayout(device);
        typeLabel = new QLabel(QStringLiteral("&Тип:"));
        type = Combo("cbxType", {QStringLiteral("Охранный"), QStringLiteral("Пожарный")});
        typeLabel->setBuddy(type);
        grid->addWidget(typeLabel, 0, 0);
        grid->addWidget(type, 0, 1);
        linked = Check("chkLinked", QStringLiteral("Связанный +1"));
        grid->addWidget(linked, 1, 0, 1, 2);
        auto* box = new QGroupBox(QStringLiteral("Задержки"));
        auto* boxGrid = new QGridLayout(box);
        delay = new QSpinBox;
        delay->setObjectName(QStringLiteral("udDelay"));
        boxGrid->addWidget(new QLabel(QStringLiteral("Задержка:")), 0, 0);
        boxGrid->addWidget(delay, 0, 1);
        grid->addWidget(box, 2, 0, 1, 2);
        hidden = new QLineEdit;
        hidden->setObjectName(QStringLiteral("ebxHidden"));
        hidden->hide();
        grid->addWidget(hidden, 3, 1);
        disabled = Check("chkDisabled", QStringLiteral("Выключенный"));
        disabled->setEnabled(false);
        grid->addWidget(disabled, 4, 0);
        pages->addTab(device, QStringLiteral("&Прибор"));

        auto* loopsPage = new QWidget;
        auto* loopsLayout = new QVBoxLayout(loopsPage);
        control = Check("chkControl", QStringLiteral("Контроль"));
        loopsLayout->addWidget(control);
        auto* row = new QHBoxLayout;
        loops = new QListWidget;
        loops->setObjectName(QStringLiteral("lbxLoops"));
        loops->addItems({QStringLiteral("Шлейф № 1"), QStringLiteral("Шлейф № 2")});
        row->addWidget(loops);
        loopBox = new QGroupBox(QStringLiteral("Параметры шлейфа № 1"));
        auto* loopGrid = new QGridLayout(loopBox);
        loopType = Combo("cbxLoopType", {QStringLiteral("Охранный"), QStringLiteral("Пожарный")});
        loopGrid->addWidget(new QLabel(QStringLiteral("Тип шлейфа")), 0, 0);
        loopGrid->addWidget(loopType, 0, 1);
        row->addWidget(loopBox);
        loopsLayout->addLayout(row);
        pages->addTab(loopsPage, QStringLiteral("Шлейфы"));

        auto devicePage = std::make_unique<TFixturePage>(PageContext(), device);
        auto loopPage = std::make_unique<TFixturePage>(PageContext(), loopsPage);
        TListSelector* list = loopPage->AddList(
            loops, [this](int item) { loopTypes[item] = loopType->currentIndex(); },
            [this](int item) {
                loopType->setCurrentIndex(loopTypes[item]);
                loopBox->setTitle(QStringLiteral("Параметры шлейфа № %1").arg(item + 1));
            });
        if (declare) {
            // Out of reading order on purpose.
            devicePage->DeclareRow(disabled, QStringLiteral("Выключенный"));
            devicePage->DeclareRow(delay, QStringLiteral("Задержка"), QStringLiteral("Задержки"));
            devicePage->DeclareRow(hidden, QStringLiteral("Скрытый"));
            devicePage->DeclareRow(linked, QStringLiteral("Связанный +1"));
            devicePage->DeclareRow(type, QStringLiteral("Тип"));
            loopPage->DeclareRow(loopType, QStringLiteral("Тип шлейфа"), {}, list);
            loopPage->DeclareRow(control, QStringLiteral("Контроль"));
        }
        TPageTable table;
        table.push_back(std::move(devicePage));
        table.push_back(std::move(loopPage));
        InitFrame(pages, std::move(table));
        type->setCurrentIndex(1);
        linked->setChecked(true);
        delay->setValue(5);
    }

    QComboBox* Combo(const char* name, const QStringList& items) {
        auto* combo = new QComboBox;
        combo->setObjectName(QString::fromLatin1(name));
        combo->addItems(items);
        return combo;
    }
    QCheckBox* Check(const char* name, const QString& text) {
        auto* check = new QCheckBox(text);
        check->setObjectName(QString::fromLatin1(name));
        return check;
    }

    QGridLayout* grid = nullptr;
    QLabel* typeLabel = nullptr;
    QComboBox* type = nullptr;
    QCheckBox* linked = nullptr;
    QSpinBox* delay = nullptr;
    QLineEdit* hidden = nullptr;
    QCheckBox* disabled = nullptr;
    QCheckBox* control = nullptr;
    QListWidget* loops = nullptr;
    QGroupBox* loopBox = nullptr;
    QComboBox* loopType = nullptr;
    int loopTypes[2] = {0, 1};
};

QStringList Lines(TProgramFrame& window) {
    QStringList lines;
    for (const TDescriptionRow& row : DescribeWindow(window))
        lines << RowLine(row);
    return lines;
}

} // namespace

class TestDeclaredDescription : public QObject {
    Q_OBJECT
private slots:
    // The declared rows in reading order, each loop's rows before the page's own, hidden
    // and disabled controls left out; moving a label changes neither the rows nor the name
    // a refused save gives the field. A window whose pages declare nothing lists nothing.
    void declaredRowsInReadingOrder() {
        const QStringList expected = {
            "Прибор › Тип: Пожарный",
            "Прибор › Связанный +1: да",
            "Прибор › Задержки › Задержка: 5",
            "Шлейфы › Шлейф № 1 › Тип шлейфа: Охранный",
            "Шлейфы › Шлейф № 2 › Тип шлейфа: Пожарный",
            "Шлейфы › Контроль: нет",
        };
        test::TPlainTestHost host(ptOrvel);
        TFixtureWindow window(host, true);
        QCOMPARE(Lines(window), expected);
        // The label goes to a row of its own, away from its drop-down.
        window.grid->removeWidget(window.typeLabel);
        window.grid->addWidget(window.typeLabel, 5, 1);
        QCOMPARE(Lines(window), expected);
        QCOMPARE(ControlLabel(window, 0, window.type), QStringLiteral("Тип"));
        TFixtureWindow undeclared(host, false);
        QCOMPARE(Lines(undeclared), QStringList());
    }

    // What a page has to declare: its shown setting controls in reading order, without
    // the list that picks the loop.
    void settingControlsAreWhatToDeclare() {
        test::TPlainTestHost host(ptOrvel);
        TFixtureWindow window(host, true);
        const auto names = [&](int index) {
            QStringList controls;
            for (const QWidget* control : SettingControls(window.PageControl()->widget(index)))
                controls << control->objectName();
            return controls;
        };
        QCOMPARE(names(0), (QStringList{"cbxType", "chkLinked", "udDelay", "chkDisabled"}));
        QCOMPARE(names(1), (QStringList{"chkControl", "cbxLoopType"}));
    }
};

QTEST_MAIN(TestDeclaredDescription)
#include "tst_description.moc"
