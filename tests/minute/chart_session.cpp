// One JUCE session for the chart component's tests, in which X errors are survived (the menus
// open windows); the bubble and the component-message router go before the session ends.
#include "../app/test_support/juce_session.h"

#include "frame/components/component_mgr.h"
#include "look/widgets/qv_bubble.h"

namespace {

class ChartSession : public JuceSession {
protected:
    void ending() override {
        QvBubble::deleteInstance();
        CComponentMgr::deleteInstance();
    }
};

const auto* const session = ::testing::AddGlobalTestEnvironment(new ChartSession());

}  // namespace
