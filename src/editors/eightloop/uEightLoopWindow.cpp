#include "editors/eightloop/uEightLoopWindow.h"

#include "editors/common/uKeyList.h"
#include "editors/common/uProgramHost.h"
#include "platform/uPageControl.h"

#include <QVBoxLayout>
#include <array>

namespace zorkan {

namespace {

constexpr std::array<std::unique_ptr<TEightLoopPage> (*)(TEightLoopContext&), 11> kPageTable{{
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
    : TProgramFrame(host, parent) {
    context_.record = [this] { return Record(); };
    context_.variant = variant;
    context_.window = this;
    const eightloop::TVariantInfo& info = eightloop::VariantInfo(variant);
    setObjectName(QString::fromLatin1(info.formName));
    setWindowTitle(QString::fromUtf8(info.caption));

    auto* pageControl = new TPageControl(Content());
    pageControl->setObjectName(QString::fromLatin1(info.pageControlName));
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageControl);

    for (const auto create : kPageTable) {
        pages_.push_back(create(context_));
        TEightLoopPage* page = pages_.back().get();
        const int index = pageControl->addTab(page, page->Caption());
        if (TKeyList* list = page->KeyList())
            AddKeyPage(index, list, page->WithKeyListMenu());
    }
    // The eight-loop windows name the menu's clearing item after the response-team list.
    ClearKeyListAction()->setObjectName(QStringLiteral("ClearGZList"));
    InitFrame(pageControl);
}

TEightLoopWindow::~TEightLoopWindow() {
    // The pages go before the page control: removing their tabs must not leave or show
    // a page that is already being destroyed.
    if (TPageControl* pages = PageControl()) {
        pages->SetChangingHandler({});
        pages->blockSignals(true);
    }
    pages_.clear();
}

TEightLoopPage* TEightLoopWindow::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)].get()
                                             : nullptr;
}

void TEightLoopWindow::ShowAllPages() {
    const TCouplingGuard::THold quiet(context_.guard);
    for (const auto& page : pages_)
        page->ShowPage();
}

bool TEightLoopWindow::LeavePage(int index) {
    if (IsKeyPage(index))
        return TProgramFrame::LeavePage(index);
    TEightLoopPage* page = Page(index);
    return page == nullptr || page->LeavePage();
}

void TEightLoopWindow::CleanUpPage(int index) {
    if (TEightLoopPage* page = Page(index)) {
        const TCouplingGuard::THold quiet(context_.guard);
        page->CleanUpPage();
    }
}

} // namespace zorkan
