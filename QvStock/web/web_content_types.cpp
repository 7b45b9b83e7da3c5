#include "web/web_content_types.h"

#include "app/components/component_messages.h"
#include "app/components/content_factory.h"

void registerWebContentTypes() {
    auto& factory = ContentFactory::getInstance();
    factory.registerType(component_names::webPages, ContentType().asWebPage());
    factory.registerType("QvAlgorithm", ContentType().madeBy([](const ContentRequest&) { return nullptr; }));
}
