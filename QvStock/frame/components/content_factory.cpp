/*
 * Keeps a map from type names to their needs and turns a layout's content name into a component.
 * Types are registered first; a container may then add the page's linkages with takePageLinkages
 * before create completes the request in place and runs the type's creator. Both find the type
 * through typeOf, so they agree on which names match.
 */
#include "frame/components/content_factory.h"

#include "frame/components/placeholder_content.h"

void ContentType::setProperty(juce::var& properties, const char* key, const juce::var& value) {
    // A var refers to its DynamicObject, so the change shows in every var sharing that object;
    // other kinds of value are left alone.
    if (auto* object = properties.getDynamicObject())
        object->setProperty(key, value);
}

ContentType& ContentType::madeBy(Creator newCreator) {
    creator = std::move(newCreator);
    return *this;
}

ContentType& ContentType::matchingWholeName() {
    wholeName = true;
    return *this;
}

ContentType& ContentType::asWebPage() {
    webPage = true;
    return *this;
}

ContentType& ContentType::followingMinimisation() {
    followsMinimisation = true;
    return *this;
}

ContentType& ContentType::takingLinkages(LinkageProperties take) {
    linkageProperties = std::move(take);
    return *this;
}

ContentFactory& ContentFactory::getInstance() {
    static ContentFactory factory;
    return factory;
}

juce::String ContentFactory::typeNameOf(const juce::String& contentName) {
    const int underscore = contentName.indexOfChar('_');
    // "Chart_2" has its underscore at 5 and gives "Chart"; "_Chart" (0) and "Chart" (-1) stay
    // whole.
    return underscore >= 1 ? contentName.substring(0, underscore) : contentName;
}

// A name such as "Chart_2" is refused because lookups shorten it to "Chart" and would never find
// its entry.
bool ContentFactory::registerType(const juce::String& typeName, ContentType type) {
    JUCE_ASSERT_MESSAGE_THREAD
    if (typeName.isEmpty() || typeNameOf(typeName) != typeName || types.count(typeName) > 0)
        return false;
    types.emplace(typeName, std::move(type));
    return true;
}

bool ContentFactory::replaceCreator(const juce::String& typeName, Creator creator) {
    JUCE_ASSERT_MESSAGE_THREAD
    const auto found = types.find(typeName);
    if (found == types.end())
        return false;
    found->second.creator = std::move(creator);
    return true;
}

bool ContentFactory::isRegistered(const juce::String& typeName) const { return types.count(typeName) > 0; }

const ContentType* ContentFactory::typeOf(const juce::String& contentName) const {
    const auto found = types.find(typeNameOf(contentName));
    // For a whole-name type "List", "List_2" is shortened to "List" and found, but differs from
    // the key and so gives null.
    if (found == types.end() || (found->second.wholeName && contentName != found->first))
        return nullptr;
    // The pointer stays valid as further types are registered, since std::map does not move its
    // entries.
    return &found->second;
}

bool ContentFactory::isWebPageName(const juce::String& registeredName) const {
    // The type name may stand anywhere in the registered name, so a key lookup will not do and the
    // types are scanned; wholeName has no say here.
    for (const auto& [typeName, type] : types)
        if (type.webPage && registeredName.contains(typeName))
            return true;
    return false;
}

void ContentFactory::takePageLinkages(ContentRequest& request) const {
    if (const auto* type = typeOf(request.name); type != nullptr && type->linkageProperties)
        type->linkageProperties(request.properties, request.typeLinkage, request.sourceLinkage);
}

std::unique_ptr<BaseComponent> ContentFactory::create(ContentRequest& request) const {
    JUCE_ASSERT_MESSAGE_THREAD
    const auto* type = typeOf(request.name);
    if (type == nullptr)
        return nullptr;
    if (type->webPage) {
        // This comes before the creator check, so a web page type without a creator gets no
        // placeholder either when the properties are missing.
        if (!request.properties.isObject())
            return nullptr;
        request.address = request.properties.getProperty("url", juce::String()).toString();
        // With no "url", code "abc" and block "News" become address "abc" and title "News". The
        // code is cleared only after it is copied; with a "url", code and block stay as they were.
        if (request.address.isEmpty()) {
            request.address = request.code;
            request.title = request.block;
            request.code.clear();
        }
    }
    // Calling an empty std::function would throw, so the placeholder is returned first.
    if (!type->creator)
        return std::make_unique<PlaceholderContent>(request.name, typeNameOf(request.name));
    return type->creator(request);
}
