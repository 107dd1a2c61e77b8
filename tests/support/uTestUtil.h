#pragma once
// Shared test helpers: capture of message boxes and scripted file dialogs.

#include "platform/widgets/uFileDialogs.h"
#include "platform/widgets/uMessages.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace zorkan::test {

// From here to the end of the running test function every Qt warning is a failure,
// except the offscreen platform's notes on what it cannot do. Call it in init() (the
// list is cleared after each test function); the window drivers call it themselves.
void FailOnQtWarnings();

// Records every message box while alive, instead of showing it, and answers the
// questions from a queue of button captions ("Отмена"); a question asked when the queue
// is empty gets its Esc answer. Ticking the check box: "+" before the caption.
class TMessageCapture {
public:
    TMessageCapture();
    ~TMessageCapture();
    QList<TMessage> messages;
    QStringList answers;
    // Runs when a question is about to be answered (the user acting before a reply).
    std::function<void(const TMessage&)> beforeAnswer;
    // Texts in order.
    QStringList Texts() const;
    // The questions asked (messages with buttons), in order.
    QList<TMessage> Questions() const;
    // The texts of the other messages, in order.
    QStringList Notices() const;
};

// Answers file dialogs from a queue (an empty answer is a cancel) while alive.
class TDialogScript {
public:
    TDialogScript();
    ~TDialogScript();
    QStringList answers;
    QList<TFileDialogKind> asked;
    QList<TFileDialogSpec> specs; // as each dialog would have been opened
};

} // namespace zorkan::test
