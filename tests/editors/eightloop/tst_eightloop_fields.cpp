// The eight-loop field tables against the real windows: every row of a variant's tables
// finds its control and is bound, and every setting control of every page is bound or
// declared, so that a control added to a form without a row (or a declaration) shows up
// here instead of being silently neither stored nor described.

#include "core/uEightLoopLayout.h"
#include "editors/common/uBoundFields.h"
#include "editors/common/uProgramPage.h"
#include "uEightLoopDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

using namespace zorkan;
using namespace zorkan::test;
namespace el = zorkan::eightloop;

namespace {

void AddVariants() {
    QTest::addColumn<int>("code");
    QTest::newRow("Тимбра") << int(ptTimbra);
    QTest::newRow("Тимбра (версия 2)") << int(ptTimbra2);
    QTest::newRow("Сорма пульт") << int(ptSormaConsole);
    QTest::newRow("Сорма клавиатура") << int(ptSormaKeyboard);
}

// The controls of a page that hold a setting: not the lists that pick the item shown,
// not the push buttons, not the parts of a key list.
QList<QWidget*> SettingControls(QWidget* page, const QSet<const QWidget*>& selectors) {
    QList<QWidget*> controls;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (selectors.contains(w) || qobject_cast<QPushButton*>(w) ||
            qobject_cast<QAbstractItemView*>(w->parentWidget()))
            continue;
        if (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractButton*>(w)->isCheckable())
            continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w))
            controls << w;
    }
    return controls;
}

} // namespace

class TestEightLoopFields : public QObject {
    Q_OBJECT

private slots:
    void everyRowIsBound_data() { AddVariants(); }
    void everyRowIsBound() {
        QFETCH(int, code);
        const TEightLoop w(code, {});
        QSet<const TField*> bound;
        for (int index = 0; index < w.Pages()->count(); ++index)
            for (const auto& fields : w.form->Page(index)->BoundFields())
                for (const TBoundFields::TBinding& binding : fields->Bindings())
                    bound.insert(binding.field);
        const el::TVariant variant = *el::VariantOfPanelType(code);
        QSet<QString> kept;
        for (const TFieldSet& set : el::FieldSets(variant))
            for (const TField& field : set.fields) {
                QVERIFY2(bound.contains(&field), field.control);
                kept.insert(QString::fromLatin1(field.control));
            }
        // A control whose rows all belong to other variants is not on this window.
        for (const auto rows : el::fields::kPageRows)
            for (const el::TVariantField& row : rows)
                if (!kept.contains(QString::fromLatin1(row.field.control)))
                    QVERIFY2(!w.Has(row.field.control), row.field.control);
    }

    void everyControlIsDeclared_data() { AddVariants(); }
    void everyControlIsDeclared() {
        QFETCH(int, code);
        const TEightLoop w(code, {});
        for (int index = 0; index < w.Pages()->count(); ++index) {
            const TProgramPage* page = w.form->Page(index);
            if (page->KeyList())
                continue;
            QSet<const QWidget*> selectors;
            for (const TListSelector* list :
                 w.Pages()->widget(index)->findChildren<TListSelector*>())
                selectors.insert(list->List());
            QSet<const QWidget*> declared;
            for (const TDeclaredRow& row : page->DeclaredRows()) {
                QVERIFY2(!declared.contains(row.control), qPrintable(row.label));
                declared.insert(row.control);
            }
            const QList<QWidget*> controls = SettingControls(w.Pages()->widget(index), selectors);
            QVERIFY(!controls.isEmpty());
            for (const QWidget* control : controls)
                QVERIFY2(declared.contains(control), qPrintable(control->objectName()));
        }
    }
};

QTEST_MAIN(TestEightLoopFields)
#include "tst_eightloop_fields.moc"
