/*
 * Runs the program's file and folder dialogs and remembers where the user last chose something. A
 * dialog kind is turned into a spec, the spec gets its starting place, and then either the hook or
 * a real dialog answers. The answer goes through the same steps from either source: a save target
 * may be refused with a message, and an accepted path updates the stored folder. Empty text means
 * cancelled or refused, and callers cannot tell the two apart.
 */
#include "platform/widgets/uFileDialogs.h"

#include "platform/system/uFileIO.h"
#include "platform/system/uSettings.h"
#include "platform/widgets/uMessages.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace zorkan {

namespace {
// Built on first use, so a hook can be set at any time, even during static initialization.
TFileDialogHook& Hook() {
    static TFileDialogHook hook;
    return hook;
}
} // namespace

void SetFileDialogHook(TFileDialogHook hook) {
    Hook() = std::move(hook);
}

// The values are positional: name, title, filter, extension, save, mustExist, then startPath and
// folder where given. A new field in the middle of the struct would shift them.
TFileDialogSpec FileDialogSpec(TFileDialogKind kind) {
    const QString config = QStringLiteral("Файлы конфигурации (*.dat)");
    const QString keys = QStringLiteral("Файлы списков ключей (*.kld)");
    switch (kind) {
    case TFileDialogKind::OpenConfig:
        // The Open command may name a file that does not exist yet: it is then created.
        return {QStringLiteral("odlgOpenDialog"),
                QStringLiteral("Загрузить конфигурацию"),
                config,
                QStringLiteral("dat"),
                false,
                false};
    case TFileDialogKind::SaveConfig:
        return {QStringLiteral("sdlgSaveDialog"),
                QStringLiteral("Сохранить конфигурацию"),
                config,
                QStringLiteral("dat"),
                true,
                false};
    case TFileDialogKind::OpenKeyList:
        return {QStringLiteral("odlgOpenKeyListDialog"),
                QStringLiteral("Загрузить список ключей"),
                keys,
                QStringLiteral("kld"),
                false,
                true};
    case TFileDialogKind::SaveKeyList:
        return {QStringLiteral("sdlgSaveKeyListDialog"),
                QStringLiteral("Сохранить список ключей"),
                keys,
                QStringLiteral("kld"),
                true,
                false};
    case TFileDialogKind::ImportFolder:
        return {QStringLiteral("odlgImportFolder"),
                QStringLiteral("Импорт файлов конфигурации"),
                config,
                QStringLiteral("dat"),
                false,
                true,
                {},
                true};
    }
    // Reached only by a value outside the enum; gives empty texts and false flags.
    return {};
}

namespace {

// Decides which remembered folder a dialog shares: opening, saving and importing configurations
// use one, both key list dialogs the other.
TFileKind FileKindOf(TFileDialogKind kind) {
    return kind == TFileDialogKind::OpenConfig || kind == TFileDialogKind::SaveConfig ||
                   kind == TFileDialogKind::ImportFolder
               ? TFileKind::Configuration
               : TFileKind::KeyList;
}

QString AskUser(const TFileDialogSpec& spec, QWidget* parent) {
    if (!parent)
        parent = QApplication::activeWindow();
    QFileDialog dialog(parent, spec.title, spec.startPath, spec.filter);
    dialog.setObjectName(spec.name);
    dialog.setDefaultSuffix(spec.defaultExtension);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    // folder is tested first because a folder spec also has save false and would otherwise become
    // a dialog for choosing files.
    if (spec.folder) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else if (spec.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(spec.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!spec.mustExist)
            dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Открыть"));
    }
    // Only the first path is used; none of the modes set above allows several.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString RunFileDialog(TFileDialogKind kind, QWidget* parent, const QString& proposedFile) {
    TFileDialogSpec spec = FileDialogSpec(kind);
    const TFileKind fileKind = FileKindOf(kind);
    // A proposed file keeps its own folder when that still exists.
    const QFileInfo proposed(proposedFile);
    // Only the folder has to exist, not the file: "/a/b/x.dat" is proposed while "/a/b" is there,
    // otherwise the dialog starts in the last used folder. A folder dialog ignores the proposal.
    if (!proposedFile.isEmpty() && !spec.folder && proposed.absoluteDir().exists())
        spec.startPath = proposed.absoluteFilePath();
    else
        spec.startPath = LastFileFolder(fileKind);
    // The hook receives the finished spec, startPath included, so tests can check where the dialog
    // would have started.
    const QString chosen = Hook() ? Hook()(kind, spec) : AskUser(spec, parent);
    // Every save of the windows goes through here: a folder, device, FIFO or socket is
    // refused before anything is written.
    if (spec.save && !chosen.isEmpty()) {
        // The file type is checked first; only a path that passes is asked about protection. An
        // empty refusal lets the save go on.
        const QString refusal = IsOtherThanRegularFile(chosen) ? NotRegularFileText(chosen)
                                                               : ProtectedFileRefusal(chosen);
        // Returning here also skips the store below, so a refused path does not move the start of
        // the next dialog.
        if (!refusal.isEmpty()) {
            ShowMessageBox(refusal, QStringLiteral("Ошибка"), TMsgIcon::Error, parent);
            return {};
        }
    }
    // An import stores the chosen folder itself, a file dialog the folder around the file: both
    // "/a/b" and "/a/b/x.dat" store "/a/b".
    if (!chosen.isEmpty())
        StoreLastFileFolder(fileKind, spec.folder ? QFileInfo(chosen).absoluteFilePath()
                                                  : QFileInfo(chosen).absolutePath());
    return chosen;
}

} // namespace zorkan
