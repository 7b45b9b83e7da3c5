// Interfaces through which the data module answers. The program owns every callback object
// through std::shared_ptr; the module keeps only std::weak_ptr copies and skips expired ones.
#pragma once

#include <cstdint>
#include <string>

class Quote_recv_callback {
public:
    // One reply to a request: data points to packed records of the kind's record type and
    // bytes is their total size; data is null and bytes 0 for an empty or failed reply.
    // The records are valid only during the call.
    virtual void recv(int qid, unsigned short kind, int param, const char* data, int bytes) = 0;
    // The subscription qid was sent again on a new gateway connection, the one it was live on
    // having dropped: its next reply is a whole picture again, as its first was, and what came
    // before may be of another moment (a gateway that came back may replay another part of the
    // day). Called on the thread of recv, before any reply to the frame sent again. Nothing by
    // default.
    virtual void resent(int /*qid*/) {}
    // No reply to the subscription qid came within the time a one-shot request is given (30 s)
    // after its frame left: the module asks for it again at once (resent follows, and the reply
    // to the frame sent again is a whole picture). Told again for every ask left unanswered so.
    // Called on the thread of recv. Nothing by default.
    virtual void firstReplyLate(int /*qid*/) {}
    virtual ~Quote_recv_callback() = default;
};

class Quote_conn_callback {
public:
    enum Status : unsigned short { Open = 1, Failed = 2, Closed = 3 };

    virtual ~Quote_conn_callback() = default;
    virtual void onStatus(unsigned short status) = 0;

    // Seconds between reconnection attempts; set by the implementing class.
    std::int16_t reconnectInterval = 5;
};

class Halvor_recv_callback {
public:
    virtual void recv(const std::string& text) = 0;
    virtual ~Halvor_recv_callback() = default;
};
