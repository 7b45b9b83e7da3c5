// Shared helpers of the cache tests: a temporary folder, records and a recording receiver.
#pragma once

#include "QvData2/callbacks.h"
#include "QvData2/records.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace qvtest {

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& name = "qv") {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

ObjInfo makeObj(const std::string& code, const std::string& name, int type = 1, int subType = 'A');

// Records every delivery it receives.
class RecordingReceiver : public Quote_recv_callback {
public:
    struct Delivery {
        int qid;
        unsigned short kind;
        int param;
        bool null;
        std::vector<char> bytes;
    };

    void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override;

    std::vector<Delivery> deliveries() const;
    // The records of the last delivery, as T.
    template <typename T>
    std::vector<T> lastRecords() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<T> out;
        if (deliveries_.empty()) return out;
        const auto& b = deliveries_.back().bytes;
        out.resize(b.size() / sizeof(T));
        if (!out.empty()) std::memcpy(out.data(), b.data(), out.size() * sizeof(T));
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Delivery> deliveries_;
};

// Runs one SQL text on a SQLite file through its own connection; false on an error.
bool execSql(const std::filesystem::path& file, const std::string& sql);

}  // namespace qvtest
