/*
 * Binds layout type names to functions that each build a new component from a content request.
 */
#include "app/combos/shell_content_types.h"

#include "app/combos/combine_component.h"
#include "app/grid/multi_stock_component.h"
#include "app/layout/content_factory.h"
#include "app/security/single_variety_information.h"
#include "app/sidebar/sidebar_component.h"

// The lambdas capture nothing and take what they need from the request, so one registration serves
// any number of contents of a type.
void registerShellContentTypes() {
    auto& factory = ContentFactory::getInstance();
    factory.registerType("CombineComponent",
                         [](const ContentRequest& r) { return std::make_unique<CombineComponentEx>(r.name); });
    factory.registerType("SingleStockInfo",
                         [](const ContentRequest& r) { return std::make_unique<SingleVarietyInformation>(r.name); });
    factory.registerType("SliderBar", [](const ContentRequest& r) { return std::make_unique<SidebarComponent>(r.name); });
    // The grid needs the request's block besides its name; the other three types are built from
    // the name alone.
    factory.registerType("MultiStockChart",
                         [](const ContentRequest& r) { return std::make_unique<MultiStockComponent>(r.name, r.block); });
}
