// A receiver that the data module holds (weakly) for replies of one kind of fixed-size records:
// it copies the records of each reply of that kind and hands them on until it is detached. A
// reply of another kind, without data or too short for one record is dropped.
// recv runs on the data module's thread; detach on any, and returns once a reply in progress has
// been handed on.
#pragma once

#include <cstring>
#include <vector>

#include "QvData2/detachable_receiver.h"

template <typename Record>
class RecordReceiver : public DetachableReceiver {
public:
    explicit RecordReceiver(unsigned short replyKind) : kind(replyKind) {}

    void recv(int, unsigned short replyKind, int, const char* data, int bytes) final {
        if (data == nullptr || bytes <= 0 || replyKind != kind)
            return;
        const size_t count = static_cast<size_t>(bytes) / sizeof(Record);
        if (count == 0)
            return;
        whileAttached([&] {
            // Copied first: the reply's bytes need not be aligned for the record.
            std::vector<Record> records(count);
            std::memcpy(records.data(), data, count * sizeof(Record));
            deliver(records.data(), static_cast<int>(count));
        });
    }

protected:
    // While attached, under the receiver's lock; the records live during the call only.
    virtual void deliver(const Record* records, int count) = 0;

private:
    const unsigned short kind;
};
