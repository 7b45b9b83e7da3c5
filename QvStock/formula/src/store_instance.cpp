// The process-wide store and where it takes its folder and file constant from.
#include "formula/formula_store.h"

#include "platform/settings.h"

#include <mutex>

namespace formula {
namespace {

std::mutex gInstanceMutex;
std::unique_ptr<CFormulaMgr> gInstance;

std::optional<std::uint32_t> fileConstantSetting() {
    const std::string text = platform::Settings::current().getString("formula.fileConstant");
    if (text.empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal; comparing used with the
        // length rejects trailing text, so "12ab" gives no constant.
        const unsigned long long value = std::stoull(text, &used, 0);
        if (used != text.size() || value > UINT32_MAX) return std::nullopt;
        return static_cast<std::uint32_t>(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

CFormulaMgr* CFormulaMgr::getInstance() {
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    // The lock spans the check and the creation, so simultaneous first calls share one store.
    if (!gInstance) gInstance = std::make_unique<CFormulaMgr>(std::filesystem::current_path() / "Formula", fileConstantSetting());
    return gInstance.get();
}

void CFormulaMgr::releaseInstance() {
    std::unique_ptr<CFormulaMgr> instance;
    {
        std::lock_guard<std::mutex> lock(gInstanceMutex);
        // Only the pointer moves under the lock; the store is destroyed once the mutex is free.
        // Pointers handed out earlier then dangle.
        instance = std::move(gInstance);
    }
}

}  // namespace formula
