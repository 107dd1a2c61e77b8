#include "uTestUtil.h"

namespace zorkan::test {

TMessageCapture::TMessageCapture() {
    SetMessageHook([this](const TMessage& message) { messages.append(message); });
}

TMessageCapture::~TMessageCapture() {
    SetMessageHook({});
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
