/*
 * Exercises the encryption of SQLite pages and scratch file ranges, and the OFB keystream, by
 * encoding known bytes and checking what comes back. The page tests build a synthetic page, pass
 * it through encode and then decode it, changing one thing on the way: a byte, the key, the
 * domain, the position or the length. Decoding tells a wrong key from damage, and only the header
 * page can report the former. Helpers shared by these tests fix the page layout they rely on:
 * content first, then a 32-byte tail that SQLite leaves unused. The keystream is compared with
 * OpenSSL's own output, which is itself checked first against a published example.
 */
#include "storage/PageCipher.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
using storage::PageCipher;
using Domain = PageCipher::Domain;
using Outcome = PageCipher::Outcome;
using Bytes = std::vector<std::uint8_t>;

// Both keys have the same length, so a test that tells them apart does so by their characters.
const std::string keyA = "first-test-key-of-32-characters!";
const std::string keyB = "second-test-key-32-characters!!!";

// Gives null when create refuses the key, so a test has to check the pointer before it can blame a
// later failure on the encoding.
std::shared_ptr<PageCipher> cipherFor (const std::string& key)
{
    return PageCipher::create (key.data(), key.size());
}

// A page as SQLite holds it in memory: random content, the reserved tail unused; a first page also
// carries SQLite's header.
Bytes samplePage (std::size_t pageSize, bool headerPage, std::uint32_t seed = 1)
{
    // A fixed seed makes the page repeatable: two calls with the same arguments give the same
    // bytes, so a failure can be reproduced.
    std::mt19937 random (seed);
    Bytes page (pageSize);

    for (auto& byte : page)
        byte = static_cast<std::uint8_t> (random());

    // The page must be at least 32 bytes long, or this range would start before the buffer.
    std::fill (page.end() - 32, page.end(), std::uint8_t (0));

    if (headerPage)
    {
        // Sixteen bytes are copied from fifteen characters: the terminating zero is part of
        // SQLite's magic.
        std::memcpy (page.data(), "SQLite format 3", 16);
        // The page size is stored big-endian in two bytes, so 4096 becomes 0x10, 0x00. 65536 does
        // not fit in them and is written as the value 1, that is 0, 1.
        page[16] = pageSize == 65536 ? 0 : static_cast<std::uint8_t> (pageSize >> 8);
        page[17] = pageSize == 65536 ? 1 : static_cast<std::uint8_t> (pageSize & 0xff);
        // Write and read version 1 mean a rollback journal; 2 in either byte would mean WAL, which
        // encode refuses.
        page[18] = 1;
        page[19] = 1;
        // The number of reserved bytes at the end of each page, which has to cover the 16-byte
        // nonce and the 16-byte tag.
        page[20] = 32;
    }

    return page;
}

// Leaves the last 32 bytes out of the comparison, since the nonce and tag stored there are no part
// of the page's content. Both buffers must hold at least 32 bytes.
bool sameContent (const Bytes& a, const Bytes& b)
{
    return a.size() == b.size() && std::equal (a.begin(), a.end() - 32, b.begin());
}

struct Encoded
{
    Bytes stored;
    bool ok = false;
};

// Writes into a buffer of its own, because encode refuses to work in place. A refusal shows only
// in ok, so callers check that before they use the stored bytes.
Encoded encode (PageCipher& cipher, const Bytes& page, Domain domain, std::uint64_t position)
{
    Encoded result { Bytes (page.size()) };
    result.ok = cipher.encode (page.data(), result.stored.data(), page.size(), domain, position);
    return result;
}

Outcome decodeInto (PageCipher& cipher, const Bytes& stored, Bytes& out, Domain domain, std::uint64_t position)
{
    // Sizes the output and wipes what an earlier decode left in it, so old content cannot pass for
    // a new result. For the same reason out must not be the same vector as stored.
    out.assign (stored.size(), 0);
    return cipher.decode (stored.data(), out.data(), stored.size(), domain, position);
}
} // namespace

TEST (PageCipher, RoundTripsEveryPageSizeInBothDomains)
{
    auto cipher = cipherFor (keyA);
    ASSERT_NE (nullptr, cipher);

    struct Place
    {
        Domain domain;
        std::uint64_t position;
    };

    const Place places[] = { { Domain::database, 1 }, { Domain::database, 7 }, { Domain::journal, 4100 } };

    // Doubles from 512 to 65536, eight sizes, each tried in the three places.
    for (std::size_t pageSize = 512; pageSize <= 65536; pageSize *= 2)
    {
        for (const auto& place : places)
        {
            SCOPED_TRACE ("page size " + std::to_string (pageSize) + ", position " + std::to_string (place.position));
            // Only page 1 of the database carries the SQLite header; position 1 of a journal would
            // not.
            const auto page = samplePage (pageSize, place.domain == Domain::database && place.position == 1);
            const auto encoded = encode (*cipher, page, place.domain, place.position);
            ASSERT_TRUE (encoded.ok);
            EXPECT_FALSE (sameContent (page, encoded.stored));

            Bytes decoded;
            ASSERT_EQ (Outcome::ok, decodeInto (*cipher, encoded.stored, decoded, place.domain, place.position));
            EXPECT_TRUE (sameContent (page, decoded));

            // In place, as the codec decodes whole pages straight into SQLite's buffer.
            auto inPlace = encoded.stored;
            ASSERT_EQ (Outcome::ok, cipher->decode (inPlace.data(), inPlace.data(), pageSize, place.domain, place.position));
            EXPECT_TRUE (sameContent (page, inPlace));
        }
    }
}

TEST (PageCipher, HeaderPageKeepsOnlyPageGeometryInTheClear)
{
    auto cipher = cipherFor (keyA);
    const auto page = samplePage (4096, true);
    const auto encoded = encode (*cipher, page, Domain::database, 1);
    ASSERT_TRUE (encoded.ok);

    EXPECT_TRUE (PageCipher::hasFileMarker (encoded.stored.data()));
    EXPECT_NE (0, std::memcmp (encoded.stored.data(), "SQLite format 3", 16));
    // Bytes 16 to 23 stay readable, so the page size can be learnt before anything is decoded:
    // 0x10, 0x00 gives 4096. Encryption starts at byte 24.
    EXPECT_TRUE (std::equal (page.begin() + 16, page.begin() + 24, encoded.stored.begin() + 16));
    EXPECT_EQ (4096u, PageCipher::pageSizeFromHeader (encoded.stored.data()));
    EXPECT_FALSE (std::equal (page.begin() + 24, page.begin() + 100, encoded.stored.begin() + 24));
}

// The 32-byte tail holds the nonce in its first half and the tag in its second.
Bytes nonceOf (const Encoded& encoded)
{
    return { encoded.stored.end() - 32, encoded.stored.end() - 16 };
}

TEST (PageCipher, EveryEncodingTakesAFreshNonce)
{
    auto cipher = cipherFor (keyA);
    const auto page = samplePage (4096, false);
    const auto first = encode (*cipher, page, Domain::database, 3);
    const auto second = encode (*cipher, page, Domain::database, 3);
    ASSERT_TRUE (first.ok && second.ok);

    EXPECT_NE (nonceOf (first), nonceOf (second));
    // Key, page and position are the same in both encodings, so only the nonce can make the
    // ciphertext differ.
    EXPECT_FALSE (std::equal (first.stored.begin(), first.stored.begin() + 64, second.stored.begin()));

    // Nonces are drawn in bulk: many encodings, past several refills, never repeat one.
    std::set<Bytes> nonces { nonceOf (first), nonceOf (second) };

    for (int i = 0; i < 1000; ++i)
        nonces.insert (nonceOf (encode (*cipher, page, Domain::database, 3)));

    // The two nonces from above and one from each of the 1000 rounds; a single repeat would make
    // the set smaller.
    EXPECT_EQ (1002u, nonces.size());
}

// A child forked from a process that has encoded must not take the nonces its parent goes on with.
TEST (PageCipher, ForkedChildDrawsNoncesOfItsOwn)
{
    auto cipher = cipherFor (keyA);
    const auto page = samplePage (4096, false);
    // Encoding before the fork makes the child inherit a cipher that has already drawn nonces,
    // which is the state that could lead to repeats.
    ASSERT_TRUE (encode (*cipher, page, Domain::database, 3).ok);

    int fds[2] = { -1, -1 };
    ASSERT_EQ (0, pipe (fds));
    const pid_t child = fork();
    ASSERT_NE (-1, child);

    if (child == 0)
    {
        const auto nonce = nonceOf (encode (*cipher, page, Domain::database, 3));
        const bool sent = write (fds[1], nonce.data(), nonce.size()) == (ssize_t) nonce.size();
        // Leaves without running the exit handlers or flushing the output buffers copied from the
        // parent, and keeps the child from going on with the remaining tests.
        _exit (sent ? 0 : 1);
    }

    // The parent must give up its write end before it reads: if the child ended without writing,
    // the read would otherwise wait for ever instead of seeing the end of the pipe.
    close (fds[1]);
    Bytes childNonce (16);
    const bool received = read (fds[0], childNonce.data(), childNonce.size()) == (ssize_t) childNonce.size();
    close (fds[0]);
    int status = 0;
    // The child is reaped before the assertion, which would leave the test early.
    waitpid (child, &status, 0);
    ASSERT_TRUE (received);

    EXPECT_NE (childNonce, nonceOf (encode (*cipher, page, Domain::database, 3)));
}

// Walks through the regions of a stored page. A change to the marker or the key check reads as a
// wrong key; a change anywhere else tried is damage, including the header fields left in the
// clear, which are therefore authenticated though not encrypted.
TEST (PageCipher, ReportsEveryAlteredByte)
{
    constexpr std::size_t pageSize = 4096;
    auto cipher = cipherFor (keyA);

    struct Case
    {
        const char* what;
        std::uint64_t position;
        std::size_t offset;
        Outcome expected;
    };

    // clang-format off
    const Case cases[] = {
        { "file marker",            1, 0,              Outcome::wrongKey },
        { "key check",              1, 9,              Outcome::wrongKey },
        { "clear page size",        1, 17,             Outcome::damaged },
        { "clear header field",     1, 21,             Outcome::damaged },
        { "first ciphertext byte",  1, 24,             Outcome::damaged },
        { "ciphertext",             5, 0,              Outcome::damaged },
        { "last ciphertext byte",   5, pageSize - 33,  Outcome::damaged },
        { "nonce",                  5, pageSize - 32,  Outcome::damaged },
        { "tag",                    5, pageSize - 1,   Outcome::damaged },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto encoded = encode (*cipher, samplePage (pageSize, c.position == 1), Domain::database, c.position);
        ASSERT_TRUE (encoded.ok);

        auto altered = encoded.stored;
        // Flips one bit, so the byte is sure to change. At offset 17 of the header page 0x00
        // becomes 0x04, and the page size would read as 4100.
        altered[c.offset] ^= 0x04;
        Bytes decoded;
        EXPECT_EQ (c.expected, decodeInto (*cipher, altered, decoded, Domain::database, c.position));
    }
}

TEST (PageCipher, BindsAPageToWhereItBelongs)
{
    auto cipher = cipherFor (keyA);
    const auto encoded = encode (*cipher, samplePage (4096, false), Domain::database, 5);
    ASSERT_TRUE (encoded.ok);
    Bytes decoded;

    // Stored bytes, key and domain are all right here; the position alone makes the page fail, so
    // pages cannot be swapped within a file.
    EXPECT_EQ (Outcome::damaged, decodeInto (*cipher, encoded.stored, decoded, Domain::database, 6));
    EXPECT_EQ (Outcome::damaged, decodeInto (*cipher, encoded.stored, decoded, Domain::journal, 5));

    // A truncated page (the codec reads whole pages) does not decode at the smaller size either.
    const Bytes truncated (encoded.stored.begin(), encoded.stored.begin() + 2048);
    // The last 32 bytes of the shorter piece are ciphertext, not the nonce and tag that were
    // written at the end of the full page.
    EXPECT_EQ (Outcome::damaged, decodeInto (*cipher, truncated, decoded, Domain::database, 5));
}

// The key check is on the header page only. On any other page a wrong key cannot be told from
// altered bytes, so callers that need the difference must decode page 1.
TEST (PageCipher, AnotherKeyIsWrongOnTheHeaderPageAndDamageElsewhere)
{
    auto writer = cipherFor (keyA);
    auto reader = cipherFor (keyB);
    const auto header = encode (*writer, samplePage (4096, true), Domain::database, 1);
    const auto other = encode (*writer, samplePage (4096, false), Domain::database, 2);
    ASSERT_TRUE (header.ok && other.ok);
    Bytes decoded;

    EXPECT_EQ (Outcome::wrongKey, decodeInto (*reader, header.stored, decoded, Domain::database, 1));
    EXPECT_EQ (Outcome::damaged, decodeInto (*reader, other.stored, decoded, Domain::database, 2));

    // A clear SQLite page is no encoded page at all.
    EXPECT_EQ (Outcome::wrongKey, decodeInto (*reader, samplePage (4096, true), decoded, Domain::database, 1));
}

// Each case spoils one byte of a header page that would otherwise encode. With 0x20 at offset 16,
// for example, the header claims 8192 bytes while 4096 are passed in.
TEST (PageCipher, RefusesHeaderPagesItCannotEncodeSafely)
{
    auto cipher = cipherFor (keyA);

    struct Case
    {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };

    // clang-format off
    const Case cases[] = {
        { "too few reserved bytes", 20, 16 },
        { "WAL write version",      18, 2 },
        { "WAL read version",       19, 2 },
        { "other page size",        16, 0x20 },
        { "no SQLite magic",        0,  'X' },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto page = samplePage (4096, true);
        page[c.offset] = c.value;
        EXPECT_FALSE (encode (*cipher, page, Domain::database, 1).ok);
    }

    // 1000 is not a power of two, so it is no SQLite page size.
    EXPECT_FALSE (encode (*cipher, samplePage (1000, false), Domain::database, 2).ok);

    auto page = samplePage (4096, false);
    // Source and target are the same buffer. Decoding allows this, encoding does not.
    EXPECT_FALSE (cipher->encode (page.data(), page.data(), page.size(), Domain::database, 2));
}

TEST (PageCipher, KeysCompareByTheirDerivedKey)
{
    auto first = cipherFor (keyA);
    auto again = cipherFor (keyA);
    auto other = cipherFor (keyB);
    ASSERT_NE (nullptr, first);

    // Two separately created ciphers match when their key text is the same, so the comparison does
    // not depend on the instance.
    EXPECT_TRUE (first->sameKeyAs (*again));
    EXPECT_FALSE (first->sameKeyAs (*other));
    EXPECT_EQ (nullptr, PageCipher::create (keyA.data(), 0));
    EXPECT_EQ (nullptr, PageCipher::create (nullptr, 16));
}

TEST (ScratchFileCipher, AnyRangeDecodesWhatWasWrittenAtItsOffset)
{
    auto cipher = storage::ScratchFileCipher::create();
    auto other = storage::ScratchFileCipher::create();
    ASSERT_NE (nullptr, cipher);

    const auto plain = samplePage (1000, false, 9);
    // Not a multiple of 16, so the write itself starts inside a cipher block.
    constexpr std::int64_t offset = 37;
    auto stored = plain;
    ASSERT_TRUE (cipher->apply (stored.data(), stored.size(), offset));
    EXPECT_NE (plain, stored);

    // A read of a part of what was written, starting mid-block.
    Bytes part (stored.begin() + 100, stored.begin() + 433);
    // The same call encrypts and decrypts, provided the bytes are given their own file offset.
    // Here that is 37 + 100 = 137, nine bytes into a block, and the 333 bytes end inside a block
    // too.
    ASSERT_TRUE (cipher->apply (part.data(), part.size(), offset + 100));
    EXPECT_TRUE (std::equal (part.begin(), part.end(), plain.begin() + 100));

    auto foreign = stored;
    // Each cipher is created with a key of its own, so another one cannot restore the text.
    ASSERT_TRUE (other->apply (foreign.data(), foreign.size(), offset));
    EXPECT_NE (plain, foreign);

    EXPECT_FALSE (cipher->apply (stored.data(), stored.size(), -1));
}

namespace
{
// Reads two digits a byte, so "2b7e" gives 0x2b, 0x7e. An odd last digit is dropped without an
// error.
Bytes fromHex (const std::string& hex)
{
    Bytes bytes;

    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back ((std::uint8_t) std::stoi (hex.substr (i, 2), nullptr, 16));

    return bytes;
}

// OpenSSL's AES-128-OFB over the whole message in one call.
Bytes libraryOfb (const Bytes& key, const Bytes& iv, const Bytes& message)
{
    Bytes out (message.size());
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int produced = 0;
    // The && chain stops at the first failure, so a null context is never used. OFB is a stream
    // mode without padding, so one update gives every byte and no final call is needed.
    const bool done = context != nullptr && EVP_EncryptInit_ex (context, EVP_aes_128_ofb(), nullptr, key.data(), iv.data()) == 1
                      && EVP_EncryptUpdate (context, out.data(), &produced, message.data(), (int) message.size()) == 1;
    EVP_CIPHER_CTX_free (context);
    // An ASSERT would not compile in a function that returns a value, so a failure is recorded
    // here and the test goes on.
    EXPECT_TRUE (done);
    return out;
}
} // namespace

TEST (OfbKeystream, GivesOpenSslsBytesWithAndWithoutTheProcessorsInstructions)
{
    // The first block of the OFB example for AES-128 in NIST SP 800-38A.
    const auto key = fromHex ("2b7e151628aed2a6abf7158809cf4f3c");
    const auto iv = fromHex ("000102030405060708090a0b0c0d0e0f");
    const auto plain = fromHex ("6bc1bee22e409f96e93d7e117393172a");
    // Proves the reference before anything is measured against it.
    ASSERT_EQ (libraryOfb (key, iv, plain), fromHex ("3b3fd92eb72dad20333449f8e83cfb4a"));

    std::mt19937 random (11);
    // Empty, both sides of a 16-byte block, and the lengths pages bring: 4096 - 32 = 4064, 24
    // fewer for a header page with its clear bytes, and 65536 - 32 = 65504.
    const std::size_t sizes[] = { 0, 1, 15, 16, 17, 32, 4064, 4040, 65504 };

    for (const bool processor : { true, false })
    {
        const auto stream = storage::OfbKeystream::create (key.data(), processor);
        ASSERT_NE (stream, nullptr);

        // Only the false case is checked, since whether the instructions are there to be used
        // depends on the machine.
        if (! processor)
        {
            EXPECT_FALSE (stream->usesProcessorInstructions());
        }

        Bytes out (plain.size());
        ASSERT_TRUE (stream->begin (iv.data()));
        ASSERT_TRUE (stream->apply (plain.data(), out.data(), out.size()));
        EXPECT_EQ (out, fromHex ("3b3fd92eb72dad20333449f8e83cfb4a")) << processor;

        for (const auto size : sizes)
        {
            Bytes randomKey (16), randomIv (16), message (size);

            for (auto* bytes : { &randomKey, &randomIv, &message })
                for (auto& byte : *bytes)
                    byte = (std::uint8_t) random();

            const auto expected = libraryOfb (randomKey, randomIv, message);
            const auto keyed = storage::OfbKeystream::create (randomKey.data(), processor);
            ASSERT_NE (keyed, nullptr);

            // As the page cipher uses it: 32 bytes, then the rest in place.
            const auto head = std::min<std::size_t> (32, size);
            auto inPlace = message;
            ASSERT_TRUE (keyed->begin (randomIv.data()));
            ASSERT_TRUE (keyed->apply (inPlace.data(), inPlace.data(), head));
            ASSERT_TRUE (size == head || keyed->apply (inPlace.data() + head, inPlace.data() + head, size - head));
            EXPECT_EQ (inPlace, expected) << size << (processor ? " with" : " without") << " the processor's instructions";

            // A begin starts the stream over.
            Bytes again (size);
            ASSERT_TRUE (keyed->begin (randomIv.data()));
            ASSERT_TRUE (keyed->apply (message.data(), again.data(), size));
            EXPECT_EQ (again, expected) << size;
        }

        // A range that ends inside a block ends the stream.
        Bytes three (3);
        ASSERT_TRUE (stream->begin (iv.data()));
        ASSERT_TRUE (stream->apply (three.data(), three.data(), 3));
        // Three bytes leave a block partly used, and the stream refuses to continue from there.
        // Only the last range before a new begin may have a length that is not a multiple of 16.
        EXPECT_FALSE (stream->apply (three.data(), three.data(), 3));
        EXPECT_TRUE (stream->begin (iv.data()));
    }
}
