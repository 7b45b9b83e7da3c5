/*
 * Pins the archive's byte layout and the record cipher to golden bytes, so that a change to the
 * stored format shows up as a failed comparison. A golden record is loaded and saved again with
 * the same file constant, which runs reading and writing over one record. The cipher tests go from
 * the derived key to enciphered fields, then to sizes, key parts and length limits.
 */
#include "archive.h"
#include "formula/formula.h"
#include "record_cipher.h"

#include "golden_record.h"

#include <gtest/gtest.h>

using namespace formula;

TEST(Archive, HeaderBytes) {
    ArchiveWriter out;
    out.header();
    EXPECT_EQ(out.data(), golden::header());
    EXPECT_EQ(out.data().size(), kArchiveHeaderBytes);

    ArchiveReader in(out.data());
    EXPECT_NO_THROW(in.header());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(Archive, RefusesForeignHeaders) {
    // Each case spoils one byte of an otherwise good header, so a throw can be put down to that
    // offset alone.
    const struct {
        std::size_t offset;
        char value;
    } faults[] = {{4, 'S'}, {26, 15}, {28, 8}, {31, 4}, {32, 0}};
    for (const auto& f : faults) {
        std::string bytes = golden::header();
        bytes[f.offset] = f.value;
        ArchiveReader in(bytes);
        EXPECT_THROW(in.header(), ArchiveError) << f.offset;
    }
    std::string older = golden::header();
    older[26] = 9;
    ArchiveReader in(older);
    EXPECT_NO_THROW(in.header());
}

TEST(Archive, GoldenIndicatorRecordReadsAndWritesBack) {
    const std::string record = golden::indicatorRecord();
    ArchiveReader in(record);
    CIndicator f;
    f.load(in, golden::kFileConstant);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(f.getName(), "MA");
    EXPECT_EQ(f.getModifiedTime(), 1600000000);
    EXPECT_EQ(f.outputMap(), (std::vector<std::uint32_t>{0, 0x10000}));
    ASSERT_EQ(f.references().size(), 1u);
    EXPECT_EQ(f.references()[0].first, "KDJ");
    ASSERT_EQ(f.lineRecords().size(), 1u);
    EXPECT_EQ(f.lineRecords().at(0).line->thickness, 1.5f);
    ASSERT_EQ(f.params().size(), 1u);
    EXPECT_EQ(f.params()[0].maxValue, 100.0f);
    EXPECT_EQ(f.getFlags(), kVolumeFlag);
    EXPECT_TRUE(f.isMainChart());
    EXPECT_EQ(f.ids(), std::vector<std::int32_t>{42});
    ASSERT_TRUE(f.condition());
    EXPECT_EQ(f.condition()->value2, -1);
    EXPECT_EQ(f.condition()->value4, 9);
    EXPECT_FALSE(f.isModified());

    ArchiveWriter out;
    // Neither loading nor saving may stamp a new time: the modified time is part of the record, so
    // one fresh stamp would already change the bytes.
    f.save(out, golden::kFileConstant);
    EXPECT_EQ(out.data(), record);
}

TEST(Archive, StoredStepOfMinusFltMaxReadsAsOne) {
    std::string record = golden::indicatorRecord();
    // The offset 160 holds only for this record; fields added or resized before the step would
    // move it.
    golden::patch32(record, 160, 0xFF7FFFFF);  // step of the parameter: -FLT_MAX
    ArchiveReader in(record);
    CIndicator f;
    f.load(in, golden::kFileConstant);
    EXPECT_EQ(f.params()[0].step, 1.0f);
}

TEST(Archive, ReadsPastTheEndThrow) {
    const std::string bytes = golden::hex("03000000 4142");
    ArchiveReader in(bytes);
    // The stated length and, below, the stated count are within the limit of 100, so it is the
    // short remainder that causes the throw.
    EXPECT_THROW(in.text(100, "name"), ArchiveError);
    const std::string countBytes = golden::hex("05000000 00");
    ArchiveReader counts(countBytes);
    EXPECT_THROW(counts.count(100, 4, "ids"), ArchiveError);
}

// Reference values from an independent MD5 and AES-128-CBC implementation.
TEST(RecordCipher, KeyAndCipherMatchReferenceValues) {
    const RecordKey key = makeRecordKey(golden::kFileConstant, 1600000000, KeyBlock{}, "", "MA");
    EXPECT_EQ(std::string(key.begin(), key.end()), "F3576DAC4103E457");
    EXPECT_EQ(encipherField(key, "MA"), golden::hex("8af616a7b35d858615b33ab029696af7"));
}

TEST(RecordCipher, SizesAndRoundTrip) {
    const RecordKey key = makeRecordKey(1, 2, KeyBlock{}, "k", "name");
    // The sizes fit four extra bytes before padding to 16: 12 + 4 fills one block, 13 + 4 = 17
    // takes two, 29 + 4 = 33 takes three. Empty text stays empty and gets no block.
    const std::pair<std::size_t, std::size_t> sizes[] = {{0, 0}, {1, 16}, {12, 16}, {13, 32}, {28, 32}, {29, 48}};
    for (const auto& [text, cipher] : sizes) {
        const std::string plain(text, 'x');
        const std::string c = encipherField(key, plain);
        EXPECT_EQ(c.size(), cipher) << text;
        EXPECT_EQ(cipherSize(text), cipher) << text;
        if (!c.empty()) {
            EXPECT_EQ(decipherField(key, c), plain);
        }
    }
}

TEST(RecordCipher, KeyDependsOnEveryPart) {
    KeyBlock block;
    const RecordKey base = makeRecordKey(1, 2, block, "k", "name");
    block.bytes[15] = 1;
    EXPECT_NE(makeRecordKey(1, 2, block, "k", "name"), base);
    EXPECT_NE(makeRecordKey(1, 2, KeyBlock{}, "k", "nama"), base);
    EXPECT_NE(makeRecordKey(1, 3, KeyBlock{}, "k", "name"), base);
    EXPECT_NE(makeRecordKey(2, 2, KeyBlock{}, "k", "name"), base);
    EXPECT_THROW(makeRecordKey(1, 2, KeyBlock{}, std::string(kMaxKeyTextBytes, 'k'), "n"), ArchiveError);
}

TEST(RecordCipher, MalformedBlocks) {
    const RecordKey key = makeRecordKey(1, 2, KeyBlock{}, "", "n");
    // Empty input is refused too, which is why the round trip above skips deciphering an empty
    // cipher text.
    for (std::size_t size : {std::size_t{0}, std::size_t{15}, std::size_t{17}, kMaxCipherBlock + 16})
        EXPECT_THROW(decipherField(key, std::string(size, 'x')), ArchiveError) << size;
    // Four bytes go to the length, so kMaxCipherBlock - 4 is the longest text that fits.
    EXPECT_THROW(encipherField(key, std::string(kMaxCipherBlock - 3, 'x')), ArchiveError);
    EXPECT_NO_THROW(encipherField(key, std::string(kMaxCipherBlock - 4, 'x')));

    // A stated length beyond the block is cut to it; another key deciphers to garbage.
    const std::string c = encipherField(key, "0123456789ab");
    const RecordKey other = makeRecordKey(1, 2, KeyBlock{}, "", "m");
    // The wrong key raises no error here; the result is just bounded by the 12 bytes that one
    // block has left beside the length.
    EXPECT_LE(decipherField(other, c).size(), 12u);
    EXPECT_NE(decipherField(other, c), "0123456789ab");
}
