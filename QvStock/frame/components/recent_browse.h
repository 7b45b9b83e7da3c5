// The securities the user viewed last, newest first, as the other subsystems reach them: the
// intraday and K-line charts add the security they are given, the quote lists show the list and
// hear when it grows. The quote-list subsystem implements the list and installs it at start-up;
// before that installed() is null.
// Message thread only; listeners are called synchronously inside addRecord.
#pragma once

#include <vector>

#include "QvData2/records.h"

class RecentBrowseList {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // A security was added at the front.
        virtual void onRecentBrowseChanged() = 0;
    };

    virtual ~RecentBrowseList() = default;

    // The installed list; null until the quote lists install theirs.
    static RecentBrowseList* installed();
    static void install(RecentBrowseList* list);

    // Puts the security (its code and name) at the front and tells every listener; nothing for
    // an empty code or a code already listed.
    virtual void addRecord(const ObjInfo& record) = 0;
    // Replaces out by the listed securities, newest first.
    virtual void copyRecords(std::vector<ObjInfo>& out) const = 0;
    // Every listener added and not removed is told of each addition.
    virtual void addListener(Listener* listener) = 0;
    virtual void removeListener(Listener* listener) = 0;
    // Forgets every listener (the main window going away).
    virtual void clearListeners() = 0;
};
