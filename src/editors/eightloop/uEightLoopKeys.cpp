#include "core/uPinCodes.h"
#include "editors/common/uKeyList.h"
#include "editors/eightloop/uEightLoopPage.h"
#include "ui_uEightLoopKeys.h"

#include <QApplication>
#include <QHeaderView>

namespace zorkan {

namespace {

using namespace eightloop;

constexpr int kNameColumn = 0;
constexpr int kCodeColumn = 1;
constexpr int kPinColumn = 2;
constexpr int kConsoleCodeColumnWidth = 396;

bool BeginsWithZero(const QString& text) {
    return text.startsWith(QLatin1Char('0'));
}

// A PIN text the panel cannot take would be stored as bytes that read back as
// something else: the page is refused instead.
QString PinMessage(const QString& rowName) {
    return QStringLiteral("Внимание! %1: PIN-код должен состоять только из цифр и не может "
                          "начинаться с \"0\".")
        .arg(rowName);
}

// Leading PIN rule of the page checks: cut to seven characters; false (refused) for
// a text the panel cannot take as a PIN code.
bool CutPin(QString& pin) {
    pin = pin.left(kMaxPinLength);
    return pin.isEmpty() || IsPinText(pin);
}

// Response-team and technician lists of the keyboard variant: a cell holds a key code
// (beginning with "0") or a PIN code.
class TPinKeyList : public TKeyList {
protected:
    bool CheckRow(int row) override {
        const QString text = CodeText(row);
        if (text.isEmpty())
            return true;
        if (BeginsWithZero(text))
            return CheckCodeLength(row, text);
        QString pin = text;
        if (!CutPin(pin)) {
            RefuseRow(row, kCodeColumn, PinMessage(item(row, kNameColumn)->text()));
            return false;
        }
        if (pin != text)
            SetRowCells(row, pin);
        return true;
    }
};

// The Сорма owner grid: key codes only (console), or a key code and a PIN code column of
// which a row holds one (keyboard).
class TOwnerKeyGrid : public TKeyList {
public:
    // Tab walks the grid's cells, unlike the key lists that Tab leaves.
    explicit TOwnerKeyGrid(bool keyboard) : keyboard_(keyboard) {
        setTabKeyNavigation(true);
        // Leaving the grid for another control of the window leaves its current cell.
        if (!keyboard_)
            focusWatch_ =
                connect(qApp, &QApplication::focusChanged, this, [this] { FocusMoved(); });
    }
    ~TOwnerKeyGrid() override { disconnect(focusWatch_); }

    void Setup(TKeyListConfig config) {
        config.extraColumns = keyboard_ ? 1 : 0;
        Configure(config);
        if (keyboard_)
            setHorizontalHeaderLabels({QStringLiteral("Наименование ключа"),
                                       QStringLiteral("Код ключа"), QStringLiteral("PinCode")});
        // A whole key code shows in both variants; the last column, the console's code
        // column too, takes the rest of the table's width.
        setColumnWidth(kCodeColumn, kConsoleCodeColumnWidth);
    }

    // A key from the reader voids the PIN code of its row.
    void TakeReaderCode(const QString& code) override {
        TKeyList::TakeReaderCode(code);
        const int row = CurrentKeyRow();
        if (keyboard_ && row >= 0 && row < rowCount())
            SetPinText(row, QString());
    }

protected:
    // The cells as the grid's checks read them.
    TKeyRowTexts RowTexts(int row) const override {
        return {CodeText(row).trimmed(), keyboard_ ? PinText(row).trimmed() : QString()};
    }

    bool ValidateCell(int row, int column, const QString& before, const QString& text) override {
        if (!keyboard_)
            return TKeyList::ValidateCell(row, column, before, text);
        const QString now = text.trimmed();
        if (now == before.trimmed() || column == kNameColumn)
            return true;
        if (column == kPinColumn) {
            SetCodeText(row, QString());
            return true;
        }
        if (!now.isEmpty() && !BeginsWithZero(now)) {
            ShowDallasTypeMessage();
            SetCodeText(row, before);
            return false;
        }
        SetPinText(row, QString());
        return true;
    }

    bool CheckRow(int row) override {
        const QString code = CodeText(row).trimmed();
        const QString pin = keyboard_ ? PinText(row).trimmed() : QString();
        if (code.isEmpty() && pin.isEmpty())
            return true;
        if (BeginsWithZero(code))
            return CheckCodeLength(row, code);
        if (!keyboard_) {
            SetRowCells(row, QString());
            return true;
        }
        QString cut = pin;
        if (!CutPin(cut)) {
            RefuseRow(row, kPinColumn, PinMessage(item(row, kNameColumn)->text()));
            return false;
        }
        if (cut != PinText(row))
            SetPinText(row, cut);
        return true;
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        // An open editor is committed (and an edited cell checked) first.
        TKeyList::currentChanged(current, previous);
        // Rows removed or filled again leave no cell.
        if (!keyboard_ && current.isValid() && previous.isValid())
            CheckLeftCell(previous.row(), previous.column());
    }

    // Tab passes over the name column.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex next = TKeyList::moveCursor(action, modifiers);
        if (!next.isValid() || next.column() != kNameColumn)
            return next;
        if (action == MoveNext)
            return model()->index(next.row(), kCodeColumn);
        if (action == MovePrevious)
            return next.row() > 0 ? model()->index(next.row() - 1, columnCount() - 1)
                                  : currentIndex();
        return next;
    }

private:
    // Console variant: every key-code cell is checked when it is left, edited or not (codes
    // from the key reader begin with "0" and pass).
    void CheckLeftCell(int row, int column) {
        if (column != kCodeColumn || row < 0 || row >= rowCount())
            return;
        const QString text = CodeText(row).trimmed();
        if (text.isEmpty() || BeginsWithZero(text))
            return;
        ShowDallasTypeMessage();
        SetCodeText(row, QString());
    }

    void FocusMoved() {
        const QWidget* now = QApplication::focusWidget();
        const bool inside = now && (now == this || isAncestorOf(now));
        // Another window taking the focus (a message box) does not leave the grid.
        if (!inside && (!now || now->window() != window()))
            return;
        const bool left = focusInside_ && !inside;
        focusInside_ = inside;
        if (left)
            CheckLeftCell(currentRow(), currentColumn());
    }

    QString PinText(int row) const {
        const QTableWidgetItem* cell = item(row, kPinColumn);
        return cell ? cell->text() : QString();
    }
    void SetPinText(int row, const QString& text) {
        DropEditor(row, kPinColumn);
        if (QTableWidgetItem* cell = item(row, kPinColumn))
            cell->setText(text);
    }

    bool keyboard_;
    QMetaObject::Connection focusWatch_;
    bool focusInside_ = false;
};

// Names and captions of the three key pages, in page order.
struct TKeyPageTexts {
    const char* caption;
    const char* group;
    const char* groupName;
    const char* listName;
};
constexpr TKeyPageTexts kKeyPageTexts[] = {
    {"Ключи \"Хозяин\"", " Список ключей \"Хозяин\" ", "gbxMasterKeys", "vleMasterKeyList"},
    {"Ключи \"ГЗ\"", " Список ключей \"Группа задержания\" ", "gbxGZKeys", "vleGZKeyList"},
    {"Ключи \"Монтер\"", " Список ключей \"Монтер\" ", "gbxElectricKeys", "vleElectricKeyList"},
};

// The tab of a key page: the group box around the variant's list.
class TKeyPageWidget : public QWidget {
public:
    explicit TKeyPageWidget(const TKeyPageTexts& texts) {
        ui_.setupUi(this);
        ui_.gbxKeys->setObjectName(QLatin1String(texts.groupName));
        ui_.gbxKeys->setTitle(QString::fromUtf8(texts.group));
    }
    void AddList(TKeyList* list) { ui_.layKeys->addWidget(list); }

private:
    Ui::EightLoopKeysPage ui_;
};

std::unique_ptr<TProgramPage> CreateKeyPage(TPageContext& context, TKeyListKind kind) {
    const TKeyPageTexts& texts = kKeyPageTexts[static_cast<std::size_t>(kind)];
    const TVariant variant = *VariantOfPanelType(context.panelTypeCode);
    auto* widget = new TKeyPageWidget(texts);

    TKeyListConfig config = KeyListConfigOf(KeyLists(variant)[static_cast<std::size_t>(kind)]);
    config.numberMode = true;
    const bool pins = VariantInfo(variant).hasPinCodes;
    const bool grid = kind == TKeyListKind::Owner && VariantInfo(variant).ownerKeyGrid;
    TKeyList* list = nullptr;
    if (grid) {
        auto* owners = new TOwnerKeyGrid(pins);
        owners->Setup(config);
        list = owners;
    } else {
        list = pins ? new TPinKeyList : new TKeyList;
        // The keyboard variant checks nothing when a cell is left.
        config.cellCheck = !pins;
        list->Configure(config);
    }
    list->setObjectName(grid ? QStringLiteral("sgMasterKeyList") : QLatin1String(texts.listName));
    widget->AddList(list);
    const bool withMenu = VariantInfo(variant).keyListMenu && kind != TKeyListKind::Owner;
    return std::make_unique<TKeyListPage>(context, widget, list, withMenu,
                                          QString::fromUtf8(texts.caption));
}

} // namespace

std::unique_ptr<TProgramPage> CreateOwnerKeyPage(TPageContext& context) {
    return CreateKeyPage(context, TKeyListKind::Owner);
}

std::unique_ptr<TProgramPage> CreateResponseKeyPage(TPageContext& context) {
    return CreateKeyPage(context, TKeyListKind::Response);
}

std::unique_ptr<TProgramPage> CreateTechnicianKeyPage(TPageContext& context) {
    return CreateKeyPage(context, TKeyListKind::Technician);
}

} // namespace zorkan
