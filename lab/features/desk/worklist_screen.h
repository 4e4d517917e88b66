#pragma once

#include "core/src/models/lab_worklist.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/screen_page.h"

namespace zuvo::lab {

namespace worklist_screen {

// The laboratory's worklist, read; loaded afresh at each opening of the page. An answer that
// cannot be read is the provider's error, shown with its retry.
extern const kit::AsyncProvider<Worklist> worklistProvider;

// The sample's state of an order row: its sample, the sample in analysis, or not drawn yet.
QString sampleText(const WorklistOrder& row);

} // namespace worklist_screen

// The bench's view of the work waiting: the orders that still need a sample or a result, by
// test, and apart from them the orders whose tests the catalogue did not recognise. A row pushes
// the order's results page. Opened above the shell with the router's pushPage:
//   router->pushPage([&container](const kit::PageContext& page) {
//       return new WorklistScreen(container, page);
//   });
class WorklistScreen : public ScreenPage {
    Q_OBJECT

public:
    WorklistScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                   QWidget* parent = nullptr);
};

} // namespace zuvo::lab
