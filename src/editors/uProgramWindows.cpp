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

constexpr TProgramWindowEntry kProgramWindows[] = {
    {ptLasta, Make<TfrmProgramLastaForm>},         {ptOrvel, Make<TfrmProgramOrvelForm>},
    {ptMelorn, Make<TfrmProgramMelornForm>},       {ptTimbra, Make<TfrmProgramTimbraForm>},
    {ptTimbra2, Make<TfrmProgramTimbra2Form>},     {ptSormaConsole, Make<TfrmProgramSormaForm>},
    {ptSormaKeyboard, Make<TfrmProgramSormaForm>},
};

std::unique_ptr<TProgramFrame> CreateWindowOfType(int panelTypeCode, IProgramHost& host,
                                                  QWidget* parent) {
    for (const TProgramWindowEntry& entry : kProgramWindows)
        if (entry.panelTypeCode == panelTypeCode)
            return entry.make(host, parent);
    return nullptr;
}

} // namespace

std::span<const TProgramWindowEntry> ProgramWindows() {
    return kProgramWindows;
}

std::unique_ptr<TProgramFrame> CreateProgramWindow(int panelTypeCode, IProgramHost& host,
                                                   QWidget* parent) {
    std::unique_ptr<TProgramFrame> window = CreateWindowOfType(panelTypeCode, host, parent);
    if (window)
        window->UseHostDescription();
    return window;
}

} // namespace zorkan
