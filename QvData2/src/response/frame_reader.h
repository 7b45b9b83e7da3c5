// Reading one gateway frame: its envelope, then the message the envelope carries. What the
// protocol library would make of the bytes is counted on the wire before anything is made, against
// one budget for the whole frame: each record (a message, nested ones included) its size, each
// element of a repeated number, text or record its slot, each text its string, and each field a
// message does not expect (one it does not know, or a known one with another wire type) what the
// library keeps of it. The bytes of texts are not counted: they are copies of the frame's own,
// which the link bounds. A frame whose reading would make more than the budget is refused unread,
// so that a frame of millions of three-byte empty records (each some hundreds of bytes once made)
// costs a walk over its first bytes instead of gigabytes and seconds.
//
// The message stays where it lies in the frame: the envelope is read without it and the message
// from the frame's own bytes, so that a large frame is never copied whole.
//
// Both the count and the read take the bytes a piece at a time (64 KB) and ask before each piece
// whether to go on: a read under way ends at its next piece once the owner stops (the module's
// end never waits for a long frame to be read).
//
// One reader per frame, on one thread (the response worker); the frame must outlive it.
#pragma once

#include "msg.pb.h"
#include "net/wsclient.h"
#include "uaresponse.pb.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qvdata {

// What reading one frame may make besides copies of its bytes: as much as the largest frame the
// gateway link accepts holds.
constexpr std::size_t kFrameMakesAtMost = websocket_endpoint::kMaxMessageBytes;

class FrameReader {
public:
    enum class Result {
        Read,       // the message holds the bytes, its required fields all there
        TooLarge,   // reading them would make more than the frame's budget has left; nothing made
        Malformed,  // no such message, or a required field missing
        Stopped,    // going() said no before the read was done; the message is to be dropped
    };

    // going: asked before each piece of the bytes; false ends the read.
    explicit FrameReader(std::function<bool()> going, std::size_t budget = kFrameMakesAtMost);

    // Reads the frame's envelope, all but the message bytes it carries (its Data), which carried()
    // then views in the frame.
    Result readEnvelope(const std::string& frame, dzhyun::UAResponse& envelope);
    // The envelope's Data as it lies in the frame; empty before the envelope is read or when it
    // has none.
    std::string_view carried() const { return carried_; }
    // Reads carried() as the message, with what the envelope left of the budget.
    Result readMessage(dzhyun::MSG& message);

private:
    const std::function<bool()> going_;
    std::size_t left_;
    std::string_view carried_;
};

}  // namespace qvdata
