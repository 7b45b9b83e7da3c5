#include "look/images/stored_image.h"

#include <mutex>
#include <set>
#include <string>

#include "look/desktop/program_log.h"
#include "platform/stored_file.h"

namespace stored_image {

namespace {

// Larger than any picture of a skin, far below what would strain memory.
constexpr std::size_t kMaxPictureBytes = 16u << 20;
// The pictures refused so far are logged once each, however often they are asked for; past this
// many the rest are not logged.
constexpr std::size_t kMaxRefusalsLogged = 256;

bool firstRefusal(const juce::File& file) {
    static std::mutex mutex;
    static std::set<juce::String> logged;
    const std::lock_guard<std::mutex> lock(mutex);
    return logged.size() < kMaxRefusalsLogged && logged.insert(file.getFullPathName()).second;
}

}  // namespace

juce::Image load(const juce::File& file) {
    // As the file is now: a picture written anew is read anew.
    const auto changed = file.getLastModificationTime().toMilliseconds();
    const auto key = (file.getFullPathName() + "@" + juce::String(changed)).hashCode64();
    if (auto cached = juce::ImageCache::getFromHashCode(key); cached.isValid())
        return cached;
    std::string bytes;
    const auto read = platform::readStoredFile(file.getFullPathName().toStdString(), kMaxPictureBytes, bytes);
    if (read.status == platform::StoredRead::Status::refused && firstRefusal(file))
        QV_PROGRAM_LOG(Warn, "picture not read: " << file.getFullPathName() << ": " << read.reason);
    if (!read.ok())
        return {};
    auto image = juce::ImageFileFormat::loadFrom(bytes.data(), bytes.size());
    if (image.isValid())
        juce::ImageCache::addImageToCache(image, key);
    return image;
}

}  // namespace stored_image
