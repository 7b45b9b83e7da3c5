/*
 * Packs bytes with a sliding-window match coder whose symbols pass through an adaptive Huffman
 * code, and unpacks them again. pack writes the unpacked length and lets Encoder turn the input
 * into literals and matches; unpack reads the length and lets Decoder replay them into its own
 * ring. No code table is stored: both sides start from the same tree and blanks and update them
 * after the same symbols. A change to the start state, symbol numbering or update order on one
 * side therefore needs the same change on the other.
 */
#include "lzhuf.h"

#include <array>
#include <cstring>

namespace formula::lzhuf {
namespace {

constexpr int kRing = 4096;                          // N
constexpr int kLookAhead = 60;                       // F
constexpr int kThreshold = 2;                        // matches up to this length are literals
// One past the last ring position, yet a valid index into the link arrays, so relinking may write
// parent_[kNil] without testing for an absent child.
constexpr int kNil = kRing;                          // no node in the search tree
// 256 literals plus one symbol per match length from 3 to 60: length 3 is symbol 256, length 60 is
// symbol 313.
constexpr int kSymbols = 256 - kThreshold + kLookAhead;  // 314
constexpr int kTreeSize = 2 * kSymbols - 1;          // 627
constexpr int kRoot = kTreeSize - 1;                 // 626
constexpr unsigned kMaxFreq = 0x8000;
constexpr std::uint8_t kBlank = 0x20;

// Fixed code of the upper 6 bits of a match position: value 0 takes 3 bits, 1 to 3 take 4,
// 4 to 11 take 5, 12 to 23 take 6, 24 to 47 take 7 and 48 to 63 take 8. The codes are
// assigned in order of value, each following the previous one as the next code of its
// length (a canonical code). They are kept left-aligned in 8 bits.
struct PositionCode {
    std::array<std::uint8_t, 64> length{};
    std::array<std::uint8_t, 64> code{};
    // Indexed by the next 8 bits of input: the upper bits and their code length.
    std::array<std::uint8_t, 256> decodeUpper{};
    std::array<std::uint8_t, 256> decodeLength{};
};

// A code of len bits owns 2^(8 - len) consecutive byte values, so the decoder can look it up from
// 8 bits before knowing its length. Value 1 has 4 bits and code 0x20, and fills entries 0x20 to
// 0x2F. The spans add up to 32 + 48 + 64 + 48 + 48 + 16 = 256, which leaves no entry unset.
constexpr PositionCode makePositionCode() {
    PositionCode t{};
    constexpr int firstOfLength[] = {0, 1, 4, 12, 24, 48, 64};  // lengths 3 to 8
    int next = 0;  // next free code, left-aligned in 8 bits
    for (int len = 3; len <= 8; ++len) {
        for (int v = firstOfLength[len - 3]; v < firstOfLength[len - 2]; ++v) {
            t.length[v] = static_cast<std::uint8_t>(len);
            t.code[v] = static_cast<std::uint8_t>(next);
            const int span = 1 << (8 - len);
            for (int i = 0; i < span; ++i) {
                t.decodeUpper[next + i] = static_cast<std::uint8_t>(v);
                t.decodeLength[next + i] = static_cast<std::uint8_t>(len);
            }
            next += span;
        }
    }
    return t;
}

constexpr PositionCode kPosition = makePositionCode();
static_assert(kPosition.code[1] == 0x20 && kPosition.code[4] == 0x50 && kPosition.code[12] == 0x90 &&
              kPosition.code[24] == 0xC0 && kPosition.code[48] == 0xF0 && kPosition.code[63] == 0xFF);

// The adaptive Huffman tree shared by coder and decoder. Leaves are symbols (stored in son
// as symbol + kTreeSize); nodes are kept ordered by frequency.
class HuffmanTree {
public:
    // Neighbours are paired from the bottom up, so two siblings sit side by side, the first at an
    // even index. son_ therefore stores only the first child, and the low bit of a node's index is
    // its branch bit.
    HuffmanTree() {
        for (int i = 0; i < kSymbols; ++i) {
            freq_[i] = 1;
            son_[i] = i + kTreeSize;
            parent_[i + kTreeSize] = i;
        }
        for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
            freq_[j] = freq_[i] + freq_[i + 1];
            son_[j] = i;
            parent_[i] = parent_[i + 1] = j;
        }
        freq_[kTreeSize] = 0xFFFF;  // sentinel above every frequency
        // Ends the climb in update. Node 0 is never a real parent, because a parent's count
        // exceeds those of its children and so places it above them.
        parent_[kRoot] = 0;
    }

    int leafOf(int symbol) const { return parent_[symbol + kTreeSize]; }
    int parentOf(int node) const { return parent_[node]; }
    int childOf(int node) const { return son_[node]; }

    // Counts one more occurrence of symbol and restores the order of the nodes.
    void update(int symbol) {
        if (freq_[kRoot] == kMaxFreq) rebuild();
        int c = parent_[symbol + kTreeSize];
        // A raised count may break the order, so the node swaps places with the last node of
        // smaller count. In a new tree, the first update of symbol 0 raises node 0 to 2; nodes 1
        // to 313 hold 1 and node 314 holds 2, so the leaf moves to node 313 and the climb goes on
        // from there.
        do {
            const unsigned k = ++freq_[c];
            int l = c + 1;
            if (k > freq_[l]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = k;

                const int i = son_[c];
                parent_[i] = l;
                // An inner node has two children that need the new parent; a leaf entry has a
                // single back link.
                if (i < kTreeSize) parent_[i + 1] = l;
                const int j = son_[l];
                son_[l] = i;
                parent_[j] = c;
                if (j < kTreeSize) parent_[j + 1] = c;
                son_[c] = j;
                c = l;
            }
        } while ((c = parent_[c]) != 0);
    }

private:
    // Halves the frequencies of the leaves and builds the tree again.
    void rebuild() {
        // Leaves move to the front in their existing order, which halving keeps sorted. Rounding
        // up leaves a count of 1 at 1, so none drops to 0.
        int j = 0;
        for (int i = 0; i < kTreeSize; ++i) {
            if (son_[i] >= kTreeSize) {
                freq_[j] = (freq_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        }
        // The new node goes behind the last one whose count is not above f. As f exceeds the
        // counts of both children, k ends above them, and the shift does not disturb their
        // indices.
        for (int i = 0, n = kSymbols; n < kTreeSize; i += 2, ++n) {
            const unsigned f = freq_[i] + freq_[i + 1];
            int k = n - 1;
            while (f < freq_[k]) --k;
            ++k;
            std::memmove(&freq_[k + 1], &freq_[k], (n - k) * sizeof(freq_[0]));
            freq_[k] = f;
            std::memmove(&son_[k + 1], &son_[k], (n - k) * sizeof(son_[0]));
            son_[k] = i;
        }
        for (int i = 0; i < kTreeSize; ++i) {
            const int k = son_[i];
            if (k >= kTreeSize) {
                parent_[k] = i;
            } else {
                parent_[k] = parent_[k + 1] = i;
            }
        }
    }

    unsigned freq_[kTreeSize + 1];
    int parent_[kTreeSize + kSymbols];
    int son_[kTreeSize];
};

// The first bit put becomes the highest of its byte. The capacity applies to the whole of out,
// including bytes it held before; once it is reached, further bytes are dropped and overflowed()
// stays true.
class BitWriter {
public:
    BitWriter(std::vector<std::uint8_t>& out, std::size_t capacity) : out_(out), capacity_(capacity) {}

    void put(unsigned bit) {
        buffer_ = static_cast<std::uint8_t>((buffer_ << 1) | (bit & 1));
        if (++filled_ == 8) emit();
    }
    // The top count bits of the 8-bit value code.
    void putTop8(unsigned code, int count) {
        for (int i = 0; i < count; ++i) put((code >> (7 - i)) & 1);
    }
    void putLow(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) put((value >> i) & 1);
    }
    // Pads the last byte with zero bits.
    void flush() {
        if (filled_ == 0) return;
        buffer_ = static_cast<std::uint8_t>(buffer_ << (8 - filled_));
        emit();
    }
    bool overflowed() const { return overflow_; }

private:
    void emit() {
        if (out_.size() < capacity_) {
            out_.push_back(buffer_);
        } else {
            overflow_ = true;
        }
        buffer_ = 0;
        filled_ = 0;
    }

    std::vector<std::uint8_t>& out_;
    std::size_t capacity_;
    std::uint8_t buffer_ = 0;
    int filled_ = 0;
    bool overflow_ = false;
};

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), bits_(size * 8) {}

    // Bits past the end read as 0 and mark the stream as overrun.
    unsigned get() {
        // Counting goes on past the end, so reading exactly the last bit is no overrun, but asking
        // for one more is.
        const std::size_t at = position_++;
        if (at >= bits_) return 0;
        return (data_[at / 8] >> (7 - at % 8)) & 1;
    }
    unsigned getBits(int count) {
        unsigned v = 0;
        for (int i = 0; i < count; ++i) v = (v << 1) | get();
        return v;
    }
    bool overrun() const { return position_ > bits_; }

private:
    const std::uint8_t* data_;
    std::size_t bits_;
    std::size_t position_ = 0;
};

// Ring positions are linked into 256 binary search trees, one per first byte, ordered by the
// strings that start there. run needs at least one input byte, since it encodes a symbol before
// testing len; pack returns earlier for empty input.
class Encoder {
public:
    Encoder(std::vector<std::uint8_t>& out) : bits_(out, kMaxPackedBytes) {}

    bool run(const std::uint8_t* data, std::size_t size) {
        std::size_t read = 0;
        auto nextByte = [&](int& c) {
            if (read >= size) return false;
            c = data[read++];
            return true;
        };

        initTree();
        std::memset(ring_, kBlank, kRing - kLookAhead);
        std::memset(ring_ + kRing - kLookAhead, 0, sizeof(ring_) - (kRing - kLookAhead));
        int s = 0;
        int r = kRing - kLookAhead;
        int len = 0;
        int c = 0;
        while (len < kLookAhead && nextByte(c)) ring_[r + len++] = static_cast<std::uint8_t>(c);
        // The blanks before the start go in first, so input that begins with spaces can already
        // match. r comes last because insertNode leaves its match in matchLength_ and
        // matchPosition_ for the loop below.
        for (int i = 1; i <= kLookAhead; ++i) insertNode(r - i);
        insertNode(r);

        do {
            // Near the end, a match may run into stale ring bytes behind the input; len is the
            // number of bytes really left.
            if (matchLength_ > len) matchLength_ = len;
            if (matchLength_ <= kThreshold) {
                matchLength_ = 1;
                encodeSymbol(ring_[r]);
            } else {
                encodeSymbol(255 - kThreshold + matchLength_);
                encodePosition(matchPosition_);
            }
            // Kept apart because insertNode overwrites matchLength_ below.
            const int consumed = matchLength_;
            int i = 0;
            for (; i < consumed && nextByte(c); ++i) {
                // s stays kLookAhead slots ahead of r, on the oldest string. It must leave the
                // tree before its byte changes, as the tree is ordered by the ring's contents.
                deleteNode(s);
                ring_[s] = static_cast<std::uint8_t>(c);
                // Mirrors the first 59 bytes behind the ring, so strings near its end can be
                // compared without wrapping.
                if (s < kLookAhead - 1) ring_[s + kRing] = static_cast<std::uint8_t>(c);
                s = (s + 1) & (kRing - 1);
                r = (r + 1) & (kRing - 1);
                insertNode(r);
            }
            for (; i < consumed; ++i) {
                deleteNode(s);
                s = (s + 1) & (kRing - 1);
                r = (r + 1) & (kRing - 1);
                if (--len) insertNode(r);
            }
        } while (len > 0 && !bits_.overflowed());

        bits_.flush();
        return !bits_.overflowed();
    }

private:
    void initTree() {
        // Entries above kRing are the tree roots; they use only right_, as insertNode starts with
        // cmp at 1. A parent_ of kNil marks a ring position that is in no tree.
        for (int i = kRing + 1; i <= kRing + 256; ++i) right_[i] = kNil;
        for (int i = 0; i < kRing; ++i) parent_[i] = kNil;
    }

    // Inserts the string at r into the search tree and finds the longest match for it.
    void insertNode(int r) {
        int cmp = 1;
        const std::uint8_t* key = &ring_[r];
        int p = kRing + 1 + key[0];
        right_[r] = left_[r] = kNil;
        matchLength_ = 0;
        for (;;) {
            if (cmp >= 0) {
                if (right_[p] == kNil) {
                    right_[p] = r;
                    parent_[r] = p;
                    return;
                }
                p = right_[p];
            } else {
                if (left_[p] == kNil) {
                    left_[p] = r;
                    parent_[r] = p;
                    return;
                }
                p = left_[p];
            }
            int i = 1;
            for (; i < kLookAhead; ++i) {
                cmp = key[i] - ring_[p + i];
                if (cmp != 0) break;
            }
            if (i > kThreshold) {
                // Stored minus one: 0 means the byte just before r. Among equally long matches the
                // nearest wins, and its position code is never longer.
                const int distance = ((r - p) & (kRing - 1)) - 1;
                if (i > matchLength_) {
                    matchPosition_ = distance;
                    matchLength_ = i;
                    if (matchLength_ >= kLookAhead) break;
                } else if (i == matchLength_ && distance < matchPosition_) {
                    matchPosition_ = distance;
                }
            }
        }
        // A full-length match: r takes the place of p in the tree.
        parent_[r] = parent_[p];
        left_[r] = left_[p];
        right_[r] = right_[p];
        parent_[left_[p]] = r;
        parent_[right_[p]] = r;
        if (right_[parent_[p]] == p) {
            right_[parent_[p]] = r;
        } else {
            left_[parent_[p]] = r;
        }
        // deleteNode will now return at once when this slot is reused.
        parent_[p] = kNil;
    }

    void deleteNode(int p) {
        if (parent_[p] == kNil) return;
        int q;
        if (right_[p] == kNil) {
            q = left_[p];
        } else if (left_[p] == kNil) {
            q = right_[p];
        } else {
            // With two children, the largest string in the left subtree takes p's place, which
            // keeps the order. It has no right child, so its left child can move up into its old
            // slot.
            q = left_[p];
            if (right_[q] != kNil) {
                do {
                    q = right_[q];
                } while (right_[q] != kNil);
                right_[parent_[q]] = left_[q];
                parent_[left_[q]] = parent_[q];
                left_[q] = left_[p];
                parent_[left_[p]] = q;
            }
            right_[q] = right_[p];
            parent_[right_[p]] = q;
        }
        parent_[q] = parent_[p];
        if (right_[parent_[p]] == p) {
            right_[parent_[p]] = q;
        } else {
            left_[parent_[p]] = q;
        }
        parent_[p] = kNil;
    }

    // Writes the path from the root to the symbol's leaf: 1 where the path takes the
    // second child of a node.
    void encodeSymbol(int symbol) {
        // The links lead from leaf to root, so path reverses the bits. The tree is updated only
        // after they are written, because the decoder must know the symbol before it can update.
        int path[kTreeSize];
        int depth = 0;
        for (int k = huffman_.leafOf(symbol); k != kRoot; k = huffman_.parentOf(k)) path[depth++] = k & 1;
        while (depth > 0) bits_.put(path[--depth]);
        huffman_.update(symbol);
    }

    void encodePosition(int position) {
        const int upper = position >> 6;
        bits_.putTop8(kPosition.code[upper], kPosition.length[upper]);
        bits_.putLow(position & 0x3F, 6);
    }

    std::uint8_t ring_[kRing + kLookAhead - 1];
    int left_[kRing + 257];
    int right_[kRing + 257];
    int parent_[kRing + 257];
    int matchPosition_ = 0;
    int matchLength_ = 0;
    HuffmanTree huffman_;
    BitWriter bits_;
};

class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size) : bits_(data, size) {}

    bool run(std::size_t length, std::vector<std::uint8_t>& out) {
        // Must match the start of Encoder::run, as early matches may point into the blanks.
        std::memset(ring_, kBlank, kRing - kLookAhead);
        std::memset(ring_ + kRing - kLookAhead, 0, kLookAhead);
        int r = kRing - kLookAhead;
        auto emit = [&](std::uint8_t c) {
            out.push_back(c);
            ring_[r] = c;
            r = (r + 1) & (kRing - 1);
        };
        while (out.size() < length) {
            const int symbol = decodeSymbol();
            if (symbol < 256) {
                emit(static_cast<std::uint8_t>(symbol));
            } else {
                // Copying byte by byte through emit lets a match overlap its own output: position
                // 0 with count 5 repeats the last byte five times.
                const int from = (r - decodePosition() - 1) & (kRing - 1);
                const int count = symbol - 255 + kThreshold;
                for (int k = 0; k < count && out.size() < length; ++k) emit(ring_[(from + k) & (kRing - 1)]);
            }
            if (bits_.overrun()) return false;
        }
        return true;
    }

private:
    int decodeSymbol() {
        int c = huffman_.childOf(kRoot);
        while (c < kTreeSize) c = huffman_.childOf(c + static_cast<int>(bits_.get()));
        c -= kTreeSize;
        huffman_.update(c);
        return c;
    }

    // Position 65 is coded as 0010 000001. The first 8 bits, 0x20, give upper 1 and length 4; two
    // more bits make i 0x81, whose low 6 bits are 1, and 64 + 1 is 65.
    int decodePosition() {
        unsigned i = bits_.getBits(8);
        const int upper = kPosition.decodeUpper[i];
        // 8 bits are in hand; the code and the 6 low bits take length + 6.
        for (int j = kPosition.decodeLength[i] - 2; j > 0; --j) i = (i << 1) | bits_.get();
        return (upper << 6) | static_cast<int>(i & 0x3F);
    }

    std::uint8_t ring_[kRing];
    HuffmanTree huffman_;
    BitReader bits_;
};

void putLength(std::vector<std::uint8_t>& out, std::uint32_t n) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
}

}  // namespace

// data must not point into out, which is cleared first. Empty input gives just four zero bytes. On
// failure out is left empty; the limit on the packed size includes the length bytes.
bool pack(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    out.clear();
    if (size > kMaxUnpackedBytes) return false;
    putLength(out, static_cast<std::uint32_t>(size));
    if (size == 0) return true;
    Encoder encoder(out);
    if (!encoder.run(data, size)) {
        out.clear();
        return false;
    }
    return true;
}

bool unpack(const std::uint8_t* block, std::size_t size, std::vector<std::uint8_t>& out) {
    out.clear();
    if (size < 4) return false;
    const std::uint32_t length = static_cast<std::uint32_t>(block[0]) | static_cast<std::uint32_t>(block[1]) << 8 |
                                 static_cast<std::uint32_t>(block[2]) << 16 | static_cast<std::uint32_t>(block[3]) << 24;
    // Checked before the length sizes the reservation and bounds the decoder.
    if (length > kMaxUnpackedBytes) return false;
    if (length == 0) return true;
    out.reserve(length);
    Decoder decoder(block + 4, size - 4);
    if (!decoder.run(length, out)) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace formula::lzhuf

