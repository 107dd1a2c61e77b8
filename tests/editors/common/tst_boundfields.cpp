// Plain controls bound to field rows by name: what a record shows, what storing writes
// back (only each row's bits), clean-up from the rows' defaults, the fields of a list's
// item, and the description rows the binding declares.

#include "controls/umEdit.h"
#include "core/uFieldTable.h"
#include "editors/common/uBoundFields.h"
#include "editors/common/uListSelector.h"
#include "editors/common/uProgramPage.h"
#include "uUserActions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;
using enum TFieldKind;

// Bytes 0-2 hold the page's fields, bytes 3-4 one byte per list item.
// clang-format off
constexpr TField kPageRows[] = {
    {"chkA",     0, 0x01, 0x01, "Стр", "Группа", "А"},
    {"chkB",     0, 0x0C, 0x00, "Стр", "",       "Б", Check, 0x08},
    {"rbOn",     0, 0x80, 0x80, "Стр", "",       "Пара", Check, 0, "rbOff"},
    {"rbX",      1, 0x30, 0x10, "Стр", "",       "Выбор", Radio, 0x00},
    {"rbY",      1, 0x30, 0x10, "Стр", "",       "Выбор", Radio, 0x10},
    {"rbZ",      1, 0x30, 0x10, "Стр", "",       "Выбор", Radio, 0x20},
    {"chkGone",  1, 0x01, 0x00, "Стр", "",       "Нет у варианта"},
    {"cbxKind",  1, 0xC0, 0x40, "Стр", "",       "Вид", Choice},
    {"ebxCount", 2, 0xF0, 0x30, "Стр", "",       "Число", Number},
    // Another page's clean-up owns these bits.
    {.control = "ebxPlain", .offset = 2, .mask = 0x0F, .defaultValue = 0x05, .page = "Стр",
     .group = "", .label = "Простое", .kind = Number, .cleanedUp = false},
};
constexpr TField kItemRows[] = {
    {"chkItem", 0, 0x02, 0x02, "Стр", "", "Свойство"},
};
// clang-format on
constexpr TFieldSet kPageSet{kPageRows};
constexpr TFieldSet kItemSet{kItemRows, 3, 1, 2};

class TTestPage : public TProgramPage {
public:
    TTestPage(TPageContext& context, QWidget* widget) : TProgramPage(context), widget_(widget) {}
    QWidget* Widget() override { return widget_; }
    using TProgramPage::AddList;
    using TProgramPage::BindFields;
    using TProgramPage::CopyCleanUpBytes;

private:
    QWidget* widget_;
};

// A page with one control of each kind (chkGone is not there: a variant dropped it).
struct TFixture {
    TFixture() {
        context.record = [this] { return TRecordSpan(record); };
        auto* layout = new QVBoxLayout(&widget);
        const auto add = [&](QWidget* parent, QWidget* control, const char* name) {
            control->setObjectName(QString::fromLatin1(name));
            parent->layout()->addWidget(control);
        };
        add(&widget, new QCheckBox(QStringLiteral("А")), "chkA");
        add(&widget, new QCheckBox(QStringLiteral("Б")), "chkB");
        auto* pair = new QGroupBox;
        pair->setLayout(new QVBoxLayout);
        layout->addWidget(pair);
        add(pair, new QRadioButton(QStringLiteral("Вкл")), "rbOn");
        add(pair, new QRadioButton(QStringLiteral("Выкл")), "rbOff");
        auto* group = new QGroupBox;
        group->setLayout(new QVBoxLayout);
        layout->addWidget(group);
        add(group, new QRadioButton(QStringLiteral("X")), "rbX");
        add(group, new QRadioButton(QStringLiteral("Y")), "rbY");
        add(group, new QRadioButton(QStringLiteral("Z")), "rbZ");
        auto* kind = new QComboBox;
        kind->addItems({"0", "1", "2", "3"});
        add(&widget, kind, "cbxKind");
        auto* count = new TumNumberEdit;
        count->SetMaxValue(15);
        add(&widget, count, "ebxCount");
        add(&widget, new QLineEdit, "ebxPlain");
        auto* items = new QListWidget;
        items->addItems({"Элемент 1", "Элемент 2"});
        add(&widget, items, "lbxItems");
        add(&widget, new QCheckBox(QStringLiteral("Свойство")), "chkItem");
        widget.show();
    }

    template <class T> T* Get(const char* name) const { return test::Find<T>(&widget, name); }

    // The controls as the user sees them: "A1 B0 on Y c2 n5 p7" ("-": no radio of the group).
    QString State() const {
        QString radio = QStringLiteral("-");
        for (const char* name : {"rbX", "rbY", "rbZ"})
            if (Get<QRadioButton>(name)->isChecked())
                radio = QString::fromLatin1(name + 2);
        return QStringLiteral("A%1 B%2 %3 %4 c%5 n%6 p%7")
            .arg(int(Get<QCheckBox>("chkA")->isChecked()))
            .arg(int(Get<QCheckBox>("chkB")->isChecked()))
            .arg(Get<QRadioButton>("rbOn")->isChecked()    ? "on"
                 : Get<QRadioButton>("rbOff")->isChecked() ? "off"
                                                           : "-")
            .arg(radio)
            .arg(Get<QComboBox>("cbxKind")->currentIndex())
            .arg(Get<TumNumberEdit>("ebxCount")->text(), Get<QLineEdit>("ebxPlain")->text());
    }

    QWidget widget;
    TBytes record = TBytes(5, 0);
    TPageContext context;
    TTestPage page{context, &widget};
};

} // namespace

class TBoundFieldsTest : public QObject {
    Q_OBJECT
private slots:
    // Without a change by the user, storing writes what was shown: a check box with a
    // value reads other bits as unchecked (and stores 0 there), a radio group no value
    // matches and a combo past its items keep their bits.
    void showAndStore_data() {
        QTest::addColumn<TBytes>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<TBytes>("stored");
        QTest::newRow("zeros") << TBytes{0x00, 0x00, 0x00} << "A0 B0 off X c0 n0 p0"
                               << TBytes{0x00, 0x00, 0x00};
        QTest::newRow("ones") << TBytes{0xFF, 0xFF, 0xFF} << "A1 B0 on - c3 n15 p15"
                              << TBytes{0xF3, 0xFF, 0xFF};
        QTest::newRow("values") << TBytes{0x08, 0x60, 0x5A} << "A0 B1 off Z c1 n5 p10"
                                << TBytes{0x08, 0x60, 0x5A};
        QTest::newRow("other bits kept")
            << TBytes{0x72, 0x1F, 0x0F} << "A0 B0 off Y c0 n0 p15" << TBytes{0x72, 0x1F, 0x0F};
    }
    void showAndStore() {
        QFETCH(TBytes, bytes);
        QFETCH(QString, shown);
        QFETCH(TBytes, stored);
        TFixture f;
        const TBoundFields& fields = f.page.BindFields(&f.widget, kPageSet);
        std::copy(bytes.begin(), bytes.end(), f.record.begin());
        fields.Show(f.record);
        QCOMPARE(f.State(), shown);
        fields.Store(f.record);
        QCOMPARE(TBytes(f.record.begin(), f.record.begin() + 3), stored);
    }

    // What the user changes reaches only its own bits.
    void storesTheUsersChanges() {
        TFixture f;
        const TBoundFields& fields = f.page.BindFields(&f.widget, kPageSet);
        f.record = {0x42, 0x0E, 0x07, 0x55, 0x55};
        fields.Show(f.record);
        QCOMPARE(f.State(), "A0 B0 off X c0 n0 p7");
        test::Click(f.Get<QCheckBox>("chkA"));
        test::Click(f.Get<QCheckBox>("chkB"));
        test::Click(f.Get<QRadioButton>("rbOn"));
        test::Click(f.Get<QRadioButton>("rbZ"));
        f.Get<QComboBox>("cbxKind")->setCurrentIndex(2);
        test::TypeInto(f.Get<TumNumberEdit>("ebxCount"), QStringLiteral("9"));
        fields.Store(f.record);
        QCOMPARE(f.record, (TBytes{0xCB, 0xAE, 0x97, 0x55, 0x55}));

        // An emptied number box is stored and shown as 0, a plain one too.
        test::TypeInto(f.Get<TumNumberEdit>("ebxCount"), QString());
        fields.Store(f.record);
        QCOMPARE(f.record[2], 0x07);
        QCOMPARE(f.Get<TumNumberEdit>("ebxCount")->text(), "0");
        test::TypeInto(f.Get<QLineEdit>("ebxPlain"), QStringLiteral("12"));
        fields.Store(f.record);
        QCOMPARE(f.record[2], 0x0C);
        test::TypeInto(f.Get<QLineEdit>("ebxPlain"), QString());
        fields.Store(f.record);
        QCOMPARE(f.record[2], 0x00);
        QCOMPARE(f.Get<QLineEdit>("ebxPlain")->text(), "0");
    }

    // Each item's bits in its own byte; clean-up gives every item and every page field
    // its row's default and leaves the bits no row holds.
    void itemFieldsAndCleanUp() {
        TFixture f;
        auto* items = f.Get<QListWidget>("lbxItems");
        TBoundFields* itemFields = nullptr;
        TListSelector* list = f.page.AddList(
            items, [&](int item) { itemFields->Store(f.record, item); },
            [&](int item) { itemFields->Show(f.record, item); });
        f.page.BindFields(&f.widget, kPageSet);
        itemFields = &f.page.BindFields(&f.widget, kItemSet, list);
        f.record = {0x00, 0x00, 0x00, 0x00, 0xFF};
        f.page.ShowPage();
        auto* box = f.Get<QCheckBox>("chkItem");
        QVERIFY(!box->isChecked());
        test::Click(box);
        test::SelectRow(items, 1);
        QCOMPARE(f.record[3], 0x02);
        QVERIFY(box->isChecked());
        test::Click(box);
        QVERIFY(f.page.LeavePage());
        QCOMPARE(f.record, (TBytes{0x00, 0x00, 0x00, 0x02, 0xFD}));

        f.record = {0xFF, 0xFF, 0xFF, 0xFD, 0x00};
        f.page.CopyCleanUpBytes();
        // chkGone's bit stays (a dropped control's row is not the page's), and so do the
        // bits of ebxPlain's row, which is not cleaned up here.
        QCOMPARE(f.record, (TBytes{0xF3, 0x5F, 0x3F, 0xFF, 0x02}));
    }

    // Each bound control (both buttons of a pair) declares its row in table order, an
    // item's under its list; a dropped control declares nothing.
    void declaredRows() {
        TFixture f;
        auto* items = f.Get<QListWidget>("lbxItems");
        TListSelector* list = f.page.AddList(
            items, [](int) {}, [](int) {});
        f.page.BindFields(&f.widget, kPageSet);
        f.page.BindFields(&f.widget, kItemSet, list);
        QStringList rows;
        for (const TDeclaredRow& row : f.page.DeclaredRows())
            rows << QStringLiteral("%1 %2/%3%4")
                        .arg(row.control->objectName(), row.group, row.label,
                             row.list == list ? " (item)" : "");
        QCOMPARE(rows,
                 (QStringList{"chkA Группа/А", "chkB /Б", "rbOn /Пара", "rbOff /Пара", "rbX /Выбор",
                              "rbY /Выбор", "rbZ /Выбор", "cbxKind /Вид", "ebxCount /Число",
                              "ebxPlain /Простое", "chkItem /Свойство (item)"}));
        QCOMPARE(f.page.BoundFields().size(), 2u);
        QCOMPARE(f.page.BoundFields()[0]->Control("chkGone"), nullptr);
    }

    // A decimal box shows the byte's two digits and stores what is typed; a byte the box
    // refuses shows empty and is kept.
    void decimalBox() {
        QWidget widget;
        auto* box = new TumNumberEdit(&widget);
        box->setObjectName(QStringLiteral("umTime"));
        box->SetMaxValue(30);
        widget.show();
        TBytes record{0x25};
        TPageContext context;
        context.record = [&record] { return TRecordSpan(record); };
        TTestPage page(context, &widget);
        const TField rows[] = {{"umTime", 0, 0xFF, 0x10, "Стр", "", "Время", Decimal}};
        const TBoundFields& fields = page.BindFields(&widget, TFieldSet{rows});
        fields.Show(record);
        QCOMPARE(box->text(), "25");
        test::TypeInto(box, QStringLiteral("7"));
        fields.Store(record);
        QCOMPARE(record, TBytes{0x07});
        record[0] = 0x45;
        fields.Show(record);
        QCOMPARE(box->text(), "");
        fields.Store(record);
        QCOMPARE(record, TBytes{0x45});
    }

    // A control of the wrong kind is a fault of the table: warned about, not bound.
    void controlOfAnotherKind() {
        TFixture f;
        const TField rows[] = {{"cbxKind", 0, 0x01, 0, "Стр", "", "Вид"},
                               {"chkA", 0, 0x0F, 0, "Стр", "", "А", Number}};
        QTest::ignoreMessage(QtWarningMsg,
                             "Field cbxKind: the control does not fit the field's kind");
        QTest::ignoreMessage(QtWarningMsg, "Field chkA: the control does not fit the field's kind");
        const TBoundFields& fields = f.page.BindFields(&f.widget, TFieldSet{rows});
        QVERIFY(fields.Bindings().empty());
        QVERIFY(f.page.DeclaredRows().empty());
    }
};

QTEST_MAIN(TBoundFieldsTest)
#include "tst_boundfields.moc"
