// What a test plants in the place of a file the program writes in place (a log, the cache): a
// link to another file, to a FIFO or to nothing, or a FIFO itself. What a link names lies at
// "elsewhere"; the other file is the test's to make before planting the link.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace planted_files {

enum class Plant { linkToFile, linkToFifo, linkToNothing, fifo };

// Every kind, with its name for a trace.
struct Planting {
    const char* what;
    Plant plant;
};
inline constexpr Planting kEveryPlanting[] = {{"a link to a file", Plant::linkToFile},
                                              {"a link to a FIFO", Plant::linkToFifo},
                                              {"a link to nothing", Plant::linkToNothing},
                                              {"a FIFO", Plant::fifo}};

// Plants the kind at file; fails the test when it could not. The FIFO a writer may wait on.
inline std::filesystem::path plant(Plant kind, const std::filesystem::path& file,
                                   const std::filesystem::path& elsewhere) {
    if (kind == Plant::fifo) {
        EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0);
        return file;
    }
    if (kind == Plant::linkToFifo) {
        EXPECT_EQ(::mkfifo(elsewhere.c_str(), 0600), 0);
    }
    std::error_code error;
    std::filesystem::create_symlink(elsewhere, file, error);
    EXPECT_FALSE(error) << error.message();
    return elsewhere;
}

inline std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plants the kind at file (what a link to a file names holds "theirs\n"), runs write on a thread
// of its own, and checks that a regular file of the writer's own stands at file afterwards and that
// what a link names was left as it was. A writer held by a FIFO fails the test and is freed by a
// reader. The bytes of the writer's file; empty when none stands there.
inline std::string writeOverPlanted(Plant kind, const std::filesystem::path& file,
                                    const std::filesystem::path& elsewhere, const std::function<void()>& write) {
    namespace fs = std::filesystem;
    if (kind == Plant::linkToFile) {
        std::ofstream(elsewhere, std::ios::binary) << "theirs\n";
    }
    const auto fifo = plant(kind, file, elsewhere);
    auto writing = std::async(std::launch::async, write);
    int reader = -1;
    if (writing.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the writer waits on a FIFO";
        reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    }
    writing.get();
    if (reader >= 0) {
        ::close(reader);
    }
    if (kind == Plant::linkToFile) {
        EXPECT_EQ(bytesOf(elsewhere), "theirs\n");
    }
    if (kind == Plant::linkToFifo) {
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(elsewhere)));
    }
    if (kind == Plant::linkToNothing) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
    }
    // Only a file of its own is read: a FIFO left in place would hold the reader.
    const bool ownFile = fs::is_regular_file(fs::symlink_status(file));
    EXPECT_TRUE(ownFile);
    return ownFile ? bytesOf(file) : std::string();
}

// What a test plants in the place of a folder the program writes files in (the logs' folder): a
// link to another folder, to a FIFO or to nothing, or a FIFO itself.
enum class FolderPlant { linkToFolder, linkToFifo, linkToNothing, fifo };

struct FolderPlanting {
    const char* what;
    FolderPlant plant;
};
inline constexpr FolderPlanting kEveryFolderPlanting[] = {{"a link to another folder", FolderPlant::linkToFolder},
                                                          {"a link to a FIFO", FolderPlant::linkToFifo},
                                                          {"a link to nothing", FolderPlant::linkToNothing},
                                                          {"a FIFO", FolderPlant::fifo}};

// Plants the kind at folder (what a link names lies at "elsewhere", an empty folder for a link to
// a folder), runs write, and checks that a folder of the writer's own stands at folder afterwards
// and that what a link names was left as it was: no file was made through the link.
inline void writeInPlantedFolder(FolderPlant kind, const std::filesystem::path& folder,
                                 const std::filesystem::path& elsewhere, const std::function<void()>& write) {
    namespace fs = std::filesystem;
    if (kind == FolderPlant::fifo || kind == FolderPlant::linkToFifo) {
        ASSERT_EQ(::mkfifo((kind == FolderPlant::fifo ? folder : elsewhere).c_str(), 0600), 0);
    }
    if (kind == FolderPlant::linkToFolder) {
        ASSERT_TRUE(fs::create_directory(elsewhere));
    }
    if (kind != FolderPlant::fifo) {
        std::error_code error;
        fs::create_symlink(elsewhere, folder, error);
        ASSERT_FALSE(error) << error.message();
    }
    write();
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
    if (kind == FolderPlant::linkToFolder) {
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "a file was made in the folder the link names";
    }
    if (kind == FolderPlant::linkToFifo) {
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(elsewhere)));
    }
    if (kind == FolderPlant::linkToNothing) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
    }
}

}  // namespace planted_files
