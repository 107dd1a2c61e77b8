/*
 * Builds the window of the eight-loop family for a given variant. The constructor takes names and
 * texts from the variant's table entry, creates the pages in the order of kPageTable and hands
 * them to the frame. The pages find their variant through the panel type code given to the base
 * class, so that code must be one that VariantOfPanelType knows.
 */
#include "editors/eightloop/uEightLoopWindow.h"

#include "editors/eightloop/uEightLoopPage.h"
#include "platform/widgets/uPageControl.h"

#include <QVBoxLayout>
#include <array>

namespace zorkan {

namespace {

// Position is the page index, so reordering moves pages. With fewer than 11 entries the rest would
// be null pointers, which the constructor would call.
constexpr std::array<std::unique_ptr<TProgramPage> (*)(TPageContext&), 11> kPageTable{{
    CreateDevicePage,
    CreateLoopPage,
    CreateZonePage,
    CreateRelayPage,
    CreateSoundPage,
    CreateTimePage,
    CreateKeyZonePage,
    CreateKeySorterPage,
    CreateOwnerKeyPage,
    CreateResponseKeyPage,
    CreateTechnicianKeyPage,
}};

} // namespace

TEightLoopWindow::TEightLoopWindow(IProgramHost& host, eightloop::TVariant variant, QWidget* parent)
    : TProgramFrame(host, eightloop::VariantInfo(variant).panelTypeCode, parent),
      variant_(variant) {
    const eightloop::TVariantInfo& info = eightloop::VariantInfo(variant);
    setObjectName(QString::fromLatin1(info.formName));
    setWindowTitle(QString::fromUtf8(info.caption));

    auto* pageControl = new TPageControl(Content());
    pageControl->setObjectName(QString::fromLatin1(info.pageControlName));
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageControl);

    TPageTable pages;
    for (const auto create : kPageTable)
        pages.push_back(create(PageContext()));
    // The eight-loop windows name the menu's clearing item after the response-team list.
    ClearKeyListAction()->setObjectName(QStringLiteral("ClearGZList"));
    // Ownership of the pages passes to the frame here; the local table is not used afterwards.
    InitFrame(pageControl, std::move(pages));
}

void TEightLoopWindow::FormActivate() {
    // A null activeCaption keeps the title set in the constructor.
    if (const char* caption = eightloop::VariantInfo(variant_).activeCaption)
        setWindowTitle(QString::fromUtf8(caption));
}

} // namespace zorkan
