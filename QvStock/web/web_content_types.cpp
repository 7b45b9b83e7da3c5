/*
 * Fills the content factory with two types, each given a callback that makes its component on
 * request.
 */
#include "web/web_content_types.h"

#include "frame/components/component_messages.h"
#include "frame/components/content_factory.h"
#include "web/page/web_component.h"

void registerWebContentTypes() {
    auto& factory = ContentFactory::getInstance();
    factory.registerType(component_names::webPages, ContentType()
                                                        .madeBy([](const ContentRequest& r) {
                                                            return std::make_unique<Web_Component>(r.name, r.address,
                                                                                                   r.title);
                                                        })
                                                        .asWebPage());
    // The name is known to the factory, but its maker returns null, so a request for it yields no
    // component.
    factory.registerType("QvAlgorithm", ContentType().madeBy([](const ContentRequest&) { return nullptr; }));
}
