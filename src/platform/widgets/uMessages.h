#pragma once
// Every message box of the program goes through ShowMessageBox or AskMessage so that
// tests can see exactly what the user would have seen, and answer the questions.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zorkan {

enum class TMsgIcon { Information, Warning, Error, Question };

struct TMessage {
    QString text;
    QString caption;
    TMsgIcon icon = TMsgIcon::Information;
    // The second, smaller text of the box: what to do, what a question changes.
    QString informative;
    // Button captions with their mnemonics, in order; empty: the one OK button.
    QStringList buttons;
    // Indexes into buttons: the button Enter presses, and the answer of Esc and the
    // close box. Both are the choice that loses nothing.
    int defaultButton = 0;
    int escapeButton = 0;
    // A check box under the texts when not empty; checked is its state, set on return.
    QString checkBox;
    bool checked = false;
};

// A message with one OK button, to be given buttons, texts or a check box.
inline TMessage MessageOf(const QString& text, const QString& caption, TMsgIcon icon) {
    TMessage message;
    message.text = text;
    message.caption = caption;
    message.icon = icon;
    return message;
}

// Modal box with one OK button.
void ShowMessageBox(const QString& text, const QString& caption, TMsgIcon icon,
                    QWidget* parent = nullptr);

// Modal box with the message's buttons: the index of the button chosen (0 for the OK
// button of a message without buttons); message.checked holds the check box's state.
int AskMessage(TMessage& message, QWidget* parent = nullptr);

// While alive, an error box that has no informative text takes the note's text (a save
// that a page check stops names the field and the page). Notes do not nest.
class TErrorNote {
public:
    explicit TErrorNote(std::function<QString()> note);
    ~TErrorNote();
    TErrorNote(const TErrorNote&) = delete;
    TErrorNote& operator=(const TErrorNote&) = delete;

private:
    std::function<QString()> previous_;
};

// The caption of a button without its mnemonic marker ("&Отмена" -> "Отмена").
QString PlainCaption(const QString& caption);

// When set, the hook receives every message instead of a box being shown; a question
// then gets the answer hook's answer, or its Esc answer when no answer hook is set.
// Returns the hook set before.
using TMessageHook = std::function<void(const TMessage&)>;
TMessageHook SetMessageHook(TMessageHook hook);
// Answers a question (a message with buttons) that the message hook has seen: returns
// the index of the button and may set checked.
using TAnswerHook = std::function<int(TMessage&)>;
TAnswerHook SetAnswerHook(TAnswerHook hook);

} // namespace zorkan
