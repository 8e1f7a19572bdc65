// The cryptography of the content database's page codec: the page format (AES-128-OFB with a fresh nonce
// per write and a Poly1305 tag, both kept in the page's reserved bytes) and the cipher of scratch files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <openssl/evp.h>

namespace storage
{
struct OpenSslDeleter
{
    void operator() (EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free (context); }
    void operator() (EVP_MAC* mac) const noexcept { EVP_MAC_free (mac); }
    void operator() (EVP_MAC_CTX* context) const noexcept { EVP_MAC_CTX_free (context); }
};

/*  AES-128 in OFB mode, one stream at a time: begin with an initial vector, then apply the keystream to
    consecutive byte ranges. OFB's keystream is serial (each block encrypts the one before), so its speed
    is the latency of one block's rounds: with the processor's AES instructions the rounds run back to
    back in registers, where a call into the crypto library per block (and per initial vector) would
    cost about a third more. Without those instructions, or when asked, OpenSSL does the work; both give
    the same bytes. Not thread-safe. */
class OfbKeystream
{
public:
    // Null when the crypto library fails.
    static std::unique_ptr<OfbKeystream> create (const std::uint8_t* key16, bool allowProcessorInstructions = true);

    ~OfbKeystream();
    OfbKeystream (const OfbKeystream&) = delete;
    OfbKeystream& operator= (const OfbKeystream&) = delete;

    bool begin (const std::uint8_t* iv16);

    // XORs the stream's next size bytes into in, giving out (which may be in). A range that ends inside
    // a block ends the stream: a later apply before the next begin fails.
    bool apply (const std::uint8_t* in, std::uint8_t* out, std::size_t size);

    bool usesProcessorInstructions() const noexcept { return processorInstructions; }

    class Passkey
    {
        Passkey() = default;
        friend class OfbKeystream;
    };
    explicit OfbKeystream (Passkey) {}

private:
    bool processorInstructions = false;
    bool ended = true;
    alignas (16) std::array<std::uint8_t, 176> roundKeys {}; // eleven round keys, for the processor's instructions
    alignas (16) std::array<std::uint8_t, 16> feedback {}; // the last keystream block
    std::unique_ptr<EVP_CIPHER_CTX, OpenSslDeleter> library; // otherwise
};

/*  One key's page cipher. Layout of an encoded page of P bytes:

        [0, P-32)      ciphertext of the page's own bytes [0, P-32)
        [P-32, P-16)   nonce: random for every encoding, the OFB initial vector
        [P-16, P)      tag: Poly1305 over a position block and bytes [0, P-16)

    The database file's first page differs in its first 24 bytes, which SQLite reads before any key is
    known: [0, 8) file marker, [8, 16) key check, [16, 24) SQLite's own header bytes 16 to 23 (page size,
    format versions, reserved bytes per page) in the clear; the ciphertext starts at byte 24. The first
    32 bytes of each page's keystream are the tag's one-time key and never touch data. The position block
    binds a tag to where the page belongs (database page number or offset in the journal), so pages cannot
    be moved or swapped unnoticed. SQLite never stores data in the reserved bytes.

    Not thread-safe: one cipher serves one connection, whose mutex serialises every call. */
class PageCipher
{
public:
    static constexpr std::size_t reservedBytes = 32;
    static constexpr std::size_t nonceBytes = 16;
    static constexpr std::size_t tagBytes = 16;
    static constexpr std::size_t clearHeaderBytes = 24;
    static constexpr std::size_t minPageSize = 512;
    static constexpr std::size_t maxPageSize = 65536;

    enum class Domain : std::uint8_t
    {
        database = 1,
        journal = 2
    };

    enum class Outcome
    {
        ok,
        wrongKey, // the first page was not written with this key, or is no encoded page at all
        damaged // the tag does not match: bit flips, truncation, a page moved from elsewhere
    };

    // Derives the cipher's keys from the key bytes; null when the key is empty or the crypto library fails.
    static std::shared_ptr<PageCipher> create (const void* key, std::size_t keyLength);

    ~PageCipher();
    PageCipher (const PageCipher&) = delete;
    PageCipher& operator= (const PageCipher&) = delete;

    bool sameKeyAs (const PageCipher& other) const noexcept;

    // Encodes a page of pageSize bytes into out (same size). Fails when the page cannot be encoded safely:
    // an invalid page size, or a database header page whose header leaves too few reserved bytes.
    bool encode (const std::uint8_t* page, std::uint8_t* out, std::size_t pageSize, Domain, std::uint64_t position);

    // Decodes a stored page of pageSize bytes into out (same size); out is only meaningful on ok. Bytes
    // [P-32, P) of out hold the stored nonce and tag.
    Outcome decode (const std::uint8_t* stored, std::uint8_t* out, std::size_t pageSize, Domain, std::uint64_t position);

    static bool isValidPageSize (std::size_t pageSize) noexcept;

    // Page size and reserved bytes from SQLite's header bytes 16 to 23 (clear in both formats); 0 when invalid.
    static std::size_t pageSizeFromHeader (const std::uint8_t* header) noexcept;

    // True when a stored first page carries this codec's file marker (whatever its key).
    static bool hasFileMarker (const std::uint8_t* stored) noexcept;

    class Passkey
    {
        Passkey() = default;
        friend class PageCipher;
    };
    explicit PageCipher (Passkey) {}

private:
    bool takeNonce (std::uint8_t* nonce);
    bool start (const std::uint8_t* nonce, std::uint8_t* oneTimeKey);
    bool computeTag (const std::uint8_t* oneTimeKey, const std::uint8_t* page, std::size_t pageSize, Domain, std::uint64_t position, std::uint8_t* tag);

    std::array<std::uint8_t, 16> aesKey {};
    std::array<std::uint8_t, 8> keyCheck {};
    std::unique_ptr<OfbKeystream> ofb; // set up once; each page only sets its nonce
    std::unique_ptr<EVP_MAC, OpenSslDeleter> poly1305;
    std::unique_ptr<EVP_MAC_CTX, OpenSslDeleter> tagContext;

    // Random nonces drawn in bulk, for the fork generation that drew them.
    std::array<std::uint8_t, 4096> noncePool {};
    std::size_t noncesUsed = noncePool.size();
    long poolForks = -1;
};

/*  Cipher of the scratch files SQLite makes (temporary databases, sort runs, statement journals): they
    live only while their connection uses them and are deleted on close, so each gets a random key of its
    own. AES-128-CTR keyed by the byte offset, so any range of the file can be read or written.

    A range written again at the same offset reuses its keystream, so whoever held copies of the file
    from before and after would learn how the two contents differ. Accepted: SQLite unlinks a scratch
    file as it opens it, it lasts one statement or transaction, and only this process's descriptor
    reaches it; a fresh key per rewrite would mean a key per range, kept beside the file. */
class ScratchFileCipher
{
public:
    static std::unique_ptr<ScratchFileCipher> create();
    ~ScratchFileCipher();
    ScratchFileCipher (const ScratchFileCipher&) = delete;
    ScratchFileCipher& operator= (const ScratchFileCipher&) = delete;

    // Encrypts or decrypts (the same operation) size bytes in place that sit at offset in the file.
    bool apply (std::uint8_t* bytes, std::size_t size, std::int64_t offset);

    class Passkey
    {
        Passkey() = default;
        friend class ScratchFileCipher;
    };
    explicit ScratchFileCipher (Passkey) {}

private:
    std::array<std::uint8_t, 16> key {};
    std::array<std::uint8_t, 8> prefix {};
    std::unique_ptr<EVP_CIPHER_CTX, OpenSslDeleter> ctr;
};
} // namespace storage
