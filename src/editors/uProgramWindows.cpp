#include "editors/uProgramWindows.h"

#include "editors/common/uProgramFrame.h"
#include "editors/eightloop/uProgrammSorma.h"
#include "editors/eightloop/uProgrammTimbra.h"
#include "editors/eightloop/uProgrammTimbra2.h"
#include "editors/fourloop/uProgrammMelorn.h"
#include "editors/fourloop/uProgrammOrvel.h"
#include "editors/lasta/uProgrammLasta.h"

namespace zorkan {

namespace {

template <typename TWindow>
std::unique_ptr<TProgramFrame> Make(IProgramHost& host, QWidget* parent) {
    return std::make_unique<TWindow>(host, parent);
}

// clang-format off
constexpr TProgramWindowEntry kProgramWindows[] = {
    {ptLasta,         Make<TfrmProgramLastaForm>,   "lasta.md"},
    {ptOrvel,         Make<TfrmProgramOrvelForm>,   "orvel-melorn.md"},
    {ptMelorn,        Make<TfrmProgramMelornForm>,  "orvel-melorn.md"},
    {ptTimbra,        Make<TfrmProgramTimbraForm>,  "eightloop.md"},
    {ptTimbra2,       Make<TfrmProgramTimbra2Form>, "eightloop.md"},
    {ptSormaConsole,  Make<TfrmProgramSormaForm>,   "eightloop.md"},
    {ptSormaKeyboard, Make<TfrmProgramSormaForm>,   "eightloop.md"},
};
// clang-format on

} // namespace

std::span<const TProgramWindowEntry> ProgramWindows() {
    return kProgramWindows;
}

const TProgramWindowEntry* FindProgramWindow(int panelTypeCode) {
    for (const TProgramWindowEntry& entry : kProgramWindows)
        if (entry.panelTypeCode == panelTypeCode)
            return &entry;
    return nullptr;
}

std::unique_ptr<TProgramFrame> CreateProgramWindow(int panelTypeCode, IProgramHost& host,
                                                   QWidget* parent) {
    const TProgramWindowEntry* entry = FindProgramWindow(panelTypeCode);
    if (!entry)
        return nullptr;
    std::unique_ptr<TProgramFrame> window = entry->make(host, parent);
    window->UseHostDescription();
    return window;
}

} // namespace zorkan
