/*
 * Stands in for the user where a program would open a message box or a file dialog, and turns
 * unexpected Qt warnings into test failures. The constructors install hooks that record each
 * request and take replies from the front of a queue; the destructors clear them. A queued caption
 * that fits no button is reported as a Qt warning, so with the warning check on it fails the test.
 */
#include "uTestUtil.h"

#include <QRegularExpression>
#include <QTest>

namespace zorkan::test {

void FailOnQtWarnings() {
    // What the toolkit prints on the offscreen platform and no program can avoid.
    static const QStringList allowed{
        QStringLiteral("This plugin does not support raise()"),
        QStringLiteral("This plugin does not support propagateSizeHints()"),
    };
    QStringList escaped;
    for (const QString& text : allowed)
        escaped << QRegularExpression::escape(text);
    // The negative lookahead makes the pattern match any warning except one that equals an allowed
    // text from start to end, so an allowed text with words added still fails.
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("^(?!(%1)$)").arg(escaped.join(QLatin1Char('|')))));
}

TMessageCapture::TMessageCapture() {
    SetMessageHook([this](const TMessage& message) { messages.append(message); });
    SetAnswerHook([this](TMessage& message) {
        if (beforeAnswer)
            beforeAnswer(message);
        if (answers.isEmpty())
            return message.escapeButton;
        QString answer = answers.takeFirst();
        if (answer.startsWith(QLatin1Char('+'))) {
            message.checked = true;
            answer.remove(0, 1);
        }
        for (int i = 0; i < message.buttons.size(); ++i)
            if (PlainCaption(message.buttons.at(i)) == answer)
                return i;
        qWarning("no button %s in the question \"%s\"", qPrintable(answer),
                 qPrintable(message.text));
        return message.escapeButton;
    });
}

TMessageCapture::~TMessageCapture() {
    // The hooks capture this, so they must be gone before the object is.
    SetAnswerHook({});
    SetMessageHook({});
}

QStringList TMessageCapture::Notices() const {
    QStringList texts;
    for (const auto& m : messages)
        if (m.buttons.isEmpty())
            texts << m.text;
    return texts;
}

QList<TMessage> TMessageCapture::Questions() const {
    QList<TMessage> questions;
    for (const auto& m : messages)
        if (!m.buttons.isEmpty())
            questions << m;
    return questions;
}

QStringList TMessageCapture::Texts() const {
    QStringList texts;
    for (const auto& m : messages)
        texts << m.text;
    return texts;
}

TDialogScript::TDialogScript() {
    SetFileDialogHook([this](TFileDialogKind kind, const TFileDialogSpec& spec) {
        asked.append(kind);
        specs.append(spec);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
}

TDialogScript::~TDialogScript() {
    SetFileDialogHook({});
}

} // namespace zorkan::test
