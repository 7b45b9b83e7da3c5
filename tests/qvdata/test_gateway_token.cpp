/*
 * Checks access tokens from the raw HMAC-SHA1 up to the holder that renews them. A token is the
 * client id, an expiry 3600 seconds after the given time and 40 hex digits of signature, joined by
 * colons. Times are passed in rather than read from the clock, so results are repeatable.
 * Published digests and one independently signed token pin down the signing; tokenAt then serves
 * as the reference for what the holder must return.
 */
#include "net/gateway_token.h"

#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using qvdata::GatewayCredentials;
using qvdata::GatewayToken;

const GatewayCredentials kCredentials{"1a2b3c4d", "0123456789abcdef0123456789abcdef",
                                      "TestKey12345"};

// Gives an empty string when the credentials cannot make a token. The result is a string of its
// own, so it outlives the local buffer.
std::string tokenAt(const GatewayCredentials& credentials, std::uint64_t now) {
    char buffer[qvdata::kTokenBufferSize];
    return qvdata::hmacSha1Token(buffer, credentials, now);
}

std::string hex(const qvdata::Sha1Digest& digest) {
    std::string text;
    char pair[3];
    // Taking the byte as unsigned matters: a negative char would widen to a negative int and print
    // as ffffff.. instead of two digits.
    for (unsigned char byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

TEST(GatewayToken, TokenAtFixedTimeMatchesIndependentSignature) {
    // Signature of "0123456789abcdef0123456789abcdef_1500003600_TestKey12345" (56 characters)
    // keyed with "TestKey12345", computed with a separate HMAC-SHA1 implementation.
    const std::string token = tokenAt(kCredentials, 1500000000);
    EXPECT_EQ(token, "1a2b3c4d:1500003600:6108feea704c200f21b91d9a5ceaae0b98142daa");
    // 8 characters of client id, 10 of expiry, 40 of signature and 2 colons.
    EXPECT_EQ(token.size(), 60u);
}

TEST(GatewayToken, HmacSha1MatchesRfc2202Vectors) {
    struct Case {
        std::string key;
        std::string data;
        const char* digest;
    };
    // The bytes 1 to 25 in order, built in a loop because they are mostly unprintable.
    std::string countingKey;
    for (char c = 1; c <= 25; ++c) countingKey += c;
    // The 80-byte keys are longer than SHA-1's 64-byte block and so must be hashed before use,
    // while the shorter ones are padded; the last text also spans more than one block.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {countingKey, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) {
        qvdata::Sha1Digest digest{};
        ASSERT_TRUE(qvdata::hmacSha1(c.key, c.data, digest)) << c.digest;
        EXPECT_EQ(hex(digest), c.digest);
    }
}

TEST(GatewayToken, UnusableCredentialsGiveEmptyToken) {
    const struct {
        const char* what;
        GatewayCredentials credentials;
    } cases[] = {
        {"no client id", {"", kCredentials.appId, kCredentials.signingKey}},
        {"no app id", {kCredentials.clientId, "", kCredentials.signingKey}},
        {"no signing key", {kCredentials.clientId, kCredentials.appId, ""}},
        // 12 characters: the token would need 64 characters and a terminator.
        {"client id too long", {"1a2b3c4d5e6f", kCredentials.appId, kCredentials.signingKey}},
    };
    // What cannot be made comes back as an empty string, not as a shortened token that the gateway
    // would have to refuse.
    for (const auto& c : cases) EXPECT_EQ(tokenAt(c.credentials, 1500000000), "") << c.what;

    // The longest client id that still fits gives a full 63-character token.
    const GatewayCredentials longest{"1a2b3c4d5e6", kCredentials.appId, kCredentials.signingKey};
    // 11 characters of client id plus the fixed 52 (expiry, signature and colons) make 63, leaving
    // one byte of a 64-byte buffer for the terminator.
    EXPECT_EQ(tokenAt(longest, 1500000000).size(), 63u);
}

TEST(GatewayToken, CredentialsComeFromSettings) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qv_token_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "settings.json";
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before load() reads it.
    std::ofstream(file) << R"({"gateway": {"host": "127.0.0.1", "clientId": "1a2b3c4d",
        "appId": "0123456789abcdef0123456789abcdef", "signingKey": "TestKey12345"}})";

    platform::Settings settings;
    ASSERT_TRUE(settings.load(file));
    const auto credentials = GatewayCredentials::fromSettings(settings);
    EXPECT_EQ(credentials.clientId, kCredentials.clientId);
    EXPECT_EQ(credentials.appId, kCredentials.appId);
    EXPECT_EQ(credentials.signingKey, kCredentials.signingKey);
    EXPECT_TRUE(credentials.complete());

    // Settings that were never loaded give credentials that report themselves as incomplete.
    EXPECT_FALSE(GatewayCredentials::fromSettings(platform::Settings()).complete());
    std::filesystem::remove_all(dir);
}

TEST(GatewayToken, RenewedWhenFewerThanFiveMinutesRemain) {
    GatewayToken holder(kCredentials);
    const std::uint64_t t0 = 1500000000;
    const std::string first = holder.current(t0);
    EXPECT_EQ(first, tokenAt(kCredentials, t0));

    // Exactly five minutes of validity left: still the same token.
    EXPECT_EQ(holder.current(t0 + 3600 - 300), first);

    // One second past the limit above: at 1500003301 the first token, which expires at 1500003600,
    // has 299 seconds left. The renewed one expires at 1500006901, 3600 seconds after t1.
    const std::uint64_t t1 = t0 + 3600 - 299;
    const std::string renewed = holder.current(t1);
    EXPECT_EQ(renewed, tokenAt(kCredentials, t1));
    EXPECT_EQ(renewed.substr(0, 20), "1a2b3c4d:1500006901:");
    // A minute later the renewed token has 3540 seconds left and is handed out again.
    EXPECT_EQ(holder.current(t1 + 60), renewed);

    // Long after expiry (a connection kept open for hours) a fresh token is made.
    const std::uint64_t t2 = t0 + 5 * 3600;
    // By now the held token's expiry lies in the past. With unsigned times, expiry minus now would
    // wrap to a huge number and look like plenty of validity, so this case needs its own check.
    EXPECT_EQ(holder.current(t2), tokenAt(kCredentials, t2));
}

TEST(GatewayToken, HolderWithoutCredentialsGivesEmptyTokenEveryTime) {
    // The braces matter: with parentheses after GatewayCredentials this line would declare a
    // function instead of a holder.
    GatewayToken holder(GatewayCredentials{});
    EXPECT_EQ(holder.current(1500000000), "");
    // Asked again a second later, to see that the empty result of the first call leaves nothing
    // behind that changes the second.
    EXPECT_EQ(holder.current(1500000001), "");
}

}  // namespace
