// The pictures of a skin folder ("res" for the black skin, "res/white" for the white one):
// each image id names the files of its three pictures, normal, mouse-over and pressed. The
// image table loads them, and the build-time image generator draws every file named here.
#pragma once

#include <array>
#include <string>
#include <vector>

struct SkinImageRow {
    int id;
    std::array<std::string, 3> files;  // an id with one picture names the same file three times
};

// Every row, by ascending id (0 to 38).
const std::vector<SkinImageRow>& skinImageRows();

// The folder of the users' pictures, below the current directory, and the picture shown for
// a user without one of their own.
inline constexpr const char* kHeadPortraitFolder = "res/head_portraits";
inline constexpr const char* kDefaultHeadPortrait = "default";
