#pragma once
// The four file dialogs of the main window behind one function that tests can hook.

#include <QString>
#include <functional>

class QWidget;

namespace zorkan {

enum class TFileDialogKind {
    OpenConfig,   // odlgOpenDialog
    SaveConfig,   // sdlgSaveDialog
    OpenKeyList,  // odlgOpenKeyListDialog
    SaveKeyList,  // sdlgSaveKeyListDialog
    ImportFolder, // odlgImportFolder: a folder of configuration files
};

struct TFileDialogSpec {
    QString name; // objectName of the dialog: "odlgOpenDialog", ...
    QString title;
    QString filter;           // Qt form: "Файлы конфигурации (*.dat)"
    QString defaultExtension; // without the dot
    bool save;                // save dialogs prompt before overwriting
    bool mustExist;           // open dialogs of key lists: the file must exist
    // Where the dialog starts: the folder last used for the kind of file, or the file
    // proposed by the caller. Empty: the working folder.
    QString startPath = {};
    bool folder = false; // a folder is chosen, not a file
};

TFileDialogSpec FileDialogSpec(TFileDialogKind kind);

// Chosen path, or empty text when the user cancelled. Without a parent the dialog
// belongs to the active window. A file dialog proposes proposedFile when given. The
// chosen file's folder becomes the start of the next dialog of its kind.
QString RunFileDialog(TFileDialogKind kind, QWidget* parent = nullptr,
                      const QString& proposedFile = {});

// When set, the hook answers instead of a dialog being shown.
using TFileDialogHook = std::function<QString(TFileDialogKind, const TFileDialogSpec&)>;
void SetFileDialogHook(TFileDialogHook hook);

} // namespace zorkan
