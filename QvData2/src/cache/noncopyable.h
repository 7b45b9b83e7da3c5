/*
 * Deletes copying for classes derived from it; the protected destructor prevents deletion through
 * this base.
 */
#pragma once

namespace qvdata {

class noncopyable {
protected:
    noncopyable() = default;
    ~noncopyable() = default;

public:
    noncopyable(const noncopyable&) = delete;
    noncopyable& operator=(const noncopyable&) = delete;
};

}  // namespace qvdata
