/*
 * Tells the content factory how to make each kind of page content, keyed by a type name. Each
 * registration pairs that name with a maker that builds a new component from a request; the
 * combination also says how a page's linkages are written into its properties.
 * registerContentTypes runs the shell's own registration and then that of each subsystem, so a
 * type whose registration is not reached from there is unknown to the factory.
 */
#include "shell/main/shell_content_types.h"

#include "account/account_content_types.h"
#include "frame/combos/combine_component.h"
#include "frame/components/content_factory.h"
#include "frame/grid/multi_stock_component.h"
#include "frame/security/single_variety_information.h"
#include "frame/sidebar/sidebar_component.h"
#include "drawing/drawing_content_types.h"
#include "formula_editor/formula_editor_content_types.h"
#include "kline/kline_content_types.h"
#include "minute/minute_content_types.h"
#include "quotes/quote_content_types.h"
#include "web/web_content_types.h"

namespace {

// A combination takes the page's type linkage, and its watch-list tabs the page's source linkage.
void combinationLinkages(juce::var& properties, int typeLinkage, const juce::String& sourceLinkage) {
    // Here -1 stands for no type linkage and leaves the stored property as it is. The source
    // linkage below is passed on regardless.
    if (typeLinkage != -1)
        ContentType::setProperty(properties, "typeLinkage", typeLinkage);
    // Without a "CombineContent" array getArray gives null and no tab is touched. The loop
    // variable is a copied var, but a copy refers to the same JUCE object as the array's element,
    // so a property set on that object is seen through the array too.
    if (const auto* entries = properties.getProperty("CombineContent", {}).getArray())
        for (auto entry : *entries)
            if (entry.getProperty("ContentName", {}).toString() == "MyStockList")
                ContentType::setProperty(entry, "SourceLinkage", sourceLinkage);
}

}  // namespace

void registerShellContentTypes() {
    auto& factory = ContentFactory::getInstance();
    factory.registerType("CombineComponent",
                         ContentType()
                             .madeBy([](const ContentRequest& r) { return std::make_unique<CombineComponentEx>(r.name); })
                             .takingLinkages(combinationLinkages)
                             .followingMinimisation());
    factory.registerType("SingleStockInfo", ContentType().madeBy([](const ContentRequest& r) {
        return std::make_unique<SingleVarietyInformation>(r.name);
    }));
    factory.registerType("SliderBar", ContentType().madeBy([](const ContentRequest& r) {
        return std::make_unique<SidebarComponent>(r.name);
    }));
    // The grid needs the request's block as well as its name.
    factory.registerType("MultiStockChart", ContentType().madeBy([](const ContentRequest& r) {
        return std::make_unique<MultiStockComponent>(r.name, r.block);
    }));
}

void registerContentTypes() {
    registerShellContentTypes();
    registerQuoteContentTypes();
    registerMinuteContentTypes();
    registerKlineContentTypes();
    registerDrawingContentTypes();
    registerFormulaEditorContentTypes();
    registerAccountContentTypes();
    registerWebContentTypes();
}
