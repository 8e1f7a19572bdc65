/*
 * Encrypts and authenticates fixed-size database and journal pages, and encrypts scratch files at
 * any byte offset. PageCipher::create stretches the configured key into an AES key and a key
 * check, then sets up one OFB stream and one Poly1305 context, which every later page reuses.
 * Encoding a page takes a nonce, starts the stream, draws the tag key from its first bytes,
 * encrypts the data with what follows, and tags the result; decoding checks the tag before it
 * decrypts. Both directions must therefore consume the keystream in the same order.
 * ScratchFileCipher is independent of all this: its key is random and is not kept beyond the
 * object.
 */
#include "storage/PageCipher.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <pthread.h>

#if defined(__x86_64__) || defined(__i386__)
    #include <immintrin.h>
    // Left undefined on other processors, where #if reads it as 0 and OpenSSL does all the work.
    #define SONOPLATE_AES_INSTRUCTIONS 1
#endif

namespace storage
{
namespace
{
constexpr std::uint8_t sqliteMagic[16] = { 'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0' };
// Differs from sqliteMagic in its first eight bytes, so a plain SQLite file is not taken for an
// encoded one.
constexpr std::uint8_t fileMarker[8] = { 'S', 'P', 'C', 'O', 'D', 'E', 'C', '1' };

// Stretching guards against a weak configured key; the salt only separates this use of the key from others.
constexpr char derivationSalt[] = "sonoplate content database pages";
// The rounds, the salt and the labels in PageCipher::create all shape the derived keys: changing
// one makes existing files undecodable.
constexpr int derivationRounds = 10000;

// HMAC-SHA256 of the label under the master key, cut to outSize. The digest has 32 bytes, so a
// longer request fails. Different labels give unrelated outputs from one master.
bool deriveLabelled (const std::uint8_t* master, std::size_t masterSize, const char* label, std::uint8_t* out, std::size_t outSize)
{
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;

    if (HMAC (EVP_sha256(), master, (int) masterSize, reinterpret_cast<const unsigned char*> (label), std::strlen (label), digest, &digestSize) == nullptr
        || digestSize < outSize)
        return false;

    std::memcpy (out, digest, outSize);
    OPENSSL_cleanse (digest, sizeof (digest));
    return true;
}

// SQLite numbers pages from 1. In the journal domain position is an offset, so a 1 there does not
// mean a header page.
bool isHeaderPage (PageCipher::Domain domain, std::uint64_t position) noexcept
{
    return domain == PageCipher::Domain::database && position == 1;
}

#if SONOPLATE_AES_INSTRUCTIONS
bool processorHasAes()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("aes") && __builtin_cpu_supports ("sse2");
}

// The round constant is a template parameter because the key-assist instruction needs it as a
// compile-time immediate.
template <int round>
__attribute__ ((target ("aes,sse2"))) __m128i nextRoundKey (__m128i key)
{
    __m128i assist = _mm_aeskeygenassist_si128 (key, round);
    assist = _mm_shuffle_epi32 (assist, 0xff);
    // Three shift-and-XOR steps build the running XOR of the four words: a, b, c, d become a, a^b,
    // a^b^c, a^b^c^d. The assist word, spread over all four lanes above, is then added to each.
    key = _mm_xor_si128 (key, _mm_slli_si128 (key, 4));
    key = _mm_xor_si128 (key, _mm_slli_si128 (key, 4));
    key = _mm_xor_si128 (key, _mm_slli_si128 (key, 4));
    return _mm_xor_si128 (key, assist);
}

// The AES-128 key schedule (FIPS 197), eleven round keys.
__attribute__ ((target ("aes,sse2"))) void expandAes128Key (const std::uint8_t* key, std::uint8_t* roundKeys)
{
    __m128i k[11];
    k[0] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (key));
    k[1] = nextRoundKey<0x01> (k[0]);
    k[2] = nextRoundKey<0x02> (k[1]);
    k[3] = nextRoundKey<0x04> (k[2]);
    k[4] = nextRoundKey<0x08> (k[3]);
    k[5] = nextRoundKey<0x10> (k[4]);
    k[6] = nextRoundKey<0x20> (k[5]);
    k[7] = nextRoundKey<0x40> (k[6]);
    k[8] = nextRoundKey<0x80> (k[7]);
    k[9] = nextRoundKey<0x1b> (k[8]);
    k[10] = nextRoundKey<0x36> (k[9]);

    // The aligned store, like the aligned loads in applyAes128Ofb, needs the 16-byte alignment
    // that OfbKeystream gives roundKeys and feedback.
    for (int i = 0; i < 11; ++i)
        _mm_store_si128 (reinterpret_cast<__m128i*> (roundKeys + 16 * i), k[i]);

    OPENSSL_cleanse (k, sizeof (k));
}

// One block through the ten rounds.
__attribute__ ((target ("aes,sse2"), always_inline)) inline __m128i encryptBlock (__m128i block, const __m128i (&k)[11])
{
    block = _mm_xor_si128 (block, k[0]);

    for (int round = 1; round < 10; ++round)
        block = _mm_aesenc_si128 (block, k[round]);

    return _mm_aesenclast_si128 (block, k[10]);
}

// OFB over size bytes: every block of the keystream is the encryption of the one before it.
__attribute__ ((target ("aes,sse2"))) void applyAes128Ofb (const std::uint8_t* roundKeys, std::uint8_t* feedback, const std::uint8_t* in, std::uint8_t* out, std::size_t size)
{
    __m128i k[11];

    for (int i = 0; i < 11; ++i)
        k[i] = _mm_load_si128 (reinterpret_cast<const __m128i*> (roundKeys + 16 * i));

    // Holds the initial vector right after begin, and later the last keystream block. It is
    // encrypted before use, so the vector itself is not XORed into data.
    __m128i block = _mm_load_si128 (reinterpret_cast<const __m128i*> (feedback));

    for (; size >= 16; size -= 16, in += 16, out += 16)
    {
        block = encryptBlock (block, k);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out), _mm_xor_si128 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (in)), block));
    }

    // A tail of 1 to 15 bytes uses up a whole keystream block and drops the rest, which is why
    // OfbKeystream::apply then marks the stream as ended.
    if (size > 0)
    {
        block = encryptBlock (block, k);
        alignas (16) std::uint8_t stream[16];
        _mm_store_si128 (reinterpret_cast<__m128i*> (stream), block);

        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<std::uint8_t> (in[i] ^ stream[i]);

        OPENSSL_cleanse (stream, sizeof (stream));
    }

    // Lets the next call continue the stream: after the 32 bytes of the one-time key, page data
    // starts with the third block.
    _mm_store_si128 (reinterpret_cast<__m128i*> (feedback), block);
    OPENSSL_cleanse (k, sizeof (k));
}
#endif

std::atomic<long> forksSeen { 0 };

// Installed as the child handler only, so the parent's count stays put. A child inherits the count
// and adds one, so a grandchild of the first process has 2.
void countFork() { forksSeen.fetch_add (1, std::memory_order_relaxed); }

// How many forks led to this process, counted by each child as it starts; -1 when they cannot be.
long forksSoFar()
{
    // The static makes the registration happen once per process, and children inherit it;
    // registering again would count each fork twice.
    static const bool counting = pthread_atfork (nullptr, nullptr, countFork) == 0;
    return counting ? forksSeen.load (std::memory_order_relaxed) : -1;
}
} // namespace

std::unique_ptr<OfbKeystream> OfbKeystream::create (const std::uint8_t* key16, bool allowProcessorInstructions)
{
    auto stream = std::make_unique<OfbKeystream> (Passkey());

#if SONOPLATE_AES_INSTRUCTIONS
    // Asked at run time because the AES functions are compiled in through their target attributes
    // whatever the build's baseline; on a processor without these instructions they would stop the
    // program.
    if (allowProcessorInstructions && processorHasAes())
    {
        expandAes128Key (key16, stream->roundKeys.data());
        stream->processorInstructions = true;
        return stream;
    }
#else
    (void) allowProcessorInstructions;
#endif

    // Only a placeholder to set up the context with its key. The stream counts as ended until
    // begin supplies the real vector, so apply fails before that.
    const std::uint8_t noIv[16] = {};
    stream->library.reset (EVP_CIPHER_CTX_new());

    if (stream->library == nullptr || EVP_EncryptInit_ex (stream->library.get(), EVP_aes_128_ofb(), nullptr, key16, noIv) != 1)
        return {};

    return stream;
}

OfbKeystream::~OfbKeystream()
{
    OPENSSL_cleanse (roundKeys.data(), roundKeys.size());
    OPENSSL_cleanse (feedback.data(), feedback.size());
}

bool OfbKeystream::begin (const std::uint8_t* iv16)
{
    ended = false;

    if (processorInstructions)
    {
        std::memcpy (feedback.data(), iv16, feedback.size());
        return true;
    }

    // Null cipher and key arguments keep those already set, so only the vector changes and the key
    // schedule is not computed again.
    return EVP_EncryptInit_ex (library.get(), nullptr, nullptr, nullptr, iv16) == 1;
}

bool OfbKeystream::apply (const std::uint8_t* in, std::uint8_t* out, std::size_t size)
{
    // OpenSSL takes the length as an int; the limit holds on both paths so that they accept the
    // same input.
    if (ended || size > INT_MAX)
        return false;

    // For a 4096-byte page, an ordinary data range is 4064 bytes, exactly 254 blocks, and leaves
    // the stream open. A header page's range is 4040 bytes, 8 into a block, and ends it.
    ended = size % 16 != 0;

#if SONOPLATE_AES_INSTRUCTIONS
    if (processorInstructions)
    {
        applyAes128Ofb (roundKeys.data(), feedback.data(), in, out, size);
        return true;
    }
#endif

    int produced = 0;
    return EVP_EncryptUpdate (library.get(), out, &produced, in, (int) size) == 1 && produced == (int) size;
}

std::shared_ptr<PageCipher> PageCipher::create (const void* key, std::size_t keyLength)
{
    if (key == nullptr || keyLength == 0 || keyLength > INT_MAX)
        return {};

    auto cipher = std::make_shared<PageCipher> (Passkey());
    std::uint8_t master[32];

    // The master key only feeds the two labelled derivations. The key check is written in the
    // clear on the first page, so it must be a separate output and not a piece of the AES key.
    const bool derived = PKCS5_PBKDF2_HMAC (static_cast<const char*> (key), (int) keyLength, reinterpret_cast<const unsigned char*> (derivationSalt), (int) std::strlen (derivationSalt), derivationRounds, EVP_sha256(), (int) sizeof (master), master) == 1
                         && deriveLabelled (master, sizeof (master), "page cipher", cipher->aesKey.data(), cipher->aesKey.size())
                         && deriveLabelled (master, sizeof (master), "key check", cipher->keyCheck.data(), cipher->keyCheck.size());
    // Wiped before the result is looked at, so a failed derivation clears it too.
    OPENSSL_cleanse (master, sizeof (master));

    if (! derived)
        return {};

    cipher->ofb = OfbKeystream::create (cipher->aesKey.data());
    cipher->poly1305.reset (EVP_MAC_fetch (nullptr, OSSL_MAC_NAME_POLY1305, nullptr));

    if (cipher->ofb == nullptr || cipher->poly1305 == nullptr)
        return {};

    cipher->tagContext.reset (EVP_MAC_CTX_new (cipher->poly1305.get()));

    if (cipher->tagContext == nullptr)
        return {};

    return cipher;
}

PageCipher::~PageCipher()
{
    OPENSSL_cleanse (aesKey.data(), aesKey.size());
    OPENSSL_cleanse (keyCheck.data(), keyCheck.size());
}

// Compares in constant time. The AES key alone decides, since the key check comes from the same
// master.
bool PageCipher::sameKeyAs (const PageCipher& other) const noexcept
{
    return CRYPTO_memcmp (aesKey.data(), other.aesKey.data(), aesKey.size()) == 0;
}

// A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 4608 & 4607 is 4096
// and fails. The range test already rules out 0.
bool PageCipher::isValidPageSize (std::size_t pageSize) noexcept
{
    return pageSize >= minPageSize && pageSize <= maxPageSize && (pageSize & (pageSize - 1)) == 0;
}

// Reads up to header[17], so the caller must supply at least 18 bytes. Bytes 0x10 0x00 give 4096;
// 0x02 0x01 give 513, which is no power of two, so the result is 0.
std::size_t PageCipher::pageSizeFromHeader (const std::uint8_t* header) noexcept
{
    // Big-endian at offset 16; the value 1 stands for 65536.
    const std::size_t stored = (std::size_t (header[16]) << 8) | header[17];
    const std::size_t pageSize = stored == 1 ? 65536 : stored;
    return isValidPageSize (pageSize) ? pageSize : 0;
}

bool PageCipher::hasFileMarker (const std::uint8_t* stored) noexcept
{
    return std::memcmp (stored, fileMarker, sizeof (fileMarker)) == 0;
}

// A call of RAND_bytes costs microseconds whatever its size, more than half of what encoding a page
// costs otherwise, so nonces come from a pool filled by one call. A forked child must never go on
// with its parent's pool, or both would encode pages under the same nonces: the pool belongs to the
// fork generation that filled it (a system call per page to ask for the process id would cost as much
// as the pool saves).
bool PageCipher::takeNonce (std::uint8_t* nonce)
{
    const long forks = forksSoFar();

    // Without a fork count a copied pool could not be recognised, so each nonce is drawn directly.
    if (forks < 0)
        return RAND_bytes (nonce, (int) nonceBytes) == 1;

    // The initial values, a fully used pool and generation -1, make the first call fill it. One
    // fill serves 4096 / 16 = 256 nonces. If the draw fails, neither field changes, so the next
    // call tries again and no old nonce is handed out.
    if (noncesUsed + nonceBytes > noncePool.size() || poolForks != forks)
    {
        if (RAND_bytes (noncePool.data(), (int) noncePool.size()) != 1)
            return false;

        noncesUsed = 0;
        poolForks = forks;
    }

    std::memcpy (nonce, noncePool.data() + noncesUsed, nonceBytes);
    noncesUsed += nonceBytes;
    return true;
}

// Encrypting zeros yields the bare keystream, whose first 32 bytes become the tag key. The stream
// is left at its third block, where encode and decode must continue with the page data.
bool PageCipher::start (const std::uint8_t* nonce, std::uint8_t* oneTimeKey)
{
    const std::uint8_t zeros[32] = {};
    return ofb->begin (nonce) && ofb->apply (zeros, oneTimeKey, sizeof (zeros));
}

// Covers everything before the tag, including the nonce and a header page's clear bytes, so encode
// may call it only once those and the ciphertext are in place.
bool PageCipher::computeTag (const std::uint8_t* oneTimeKey, const std::uint8_t* page, std::size_t pageSize, Domain domain, std::uint64_t position, std::uint8_t* tag)
{
    std::uint8_t positionBlock[16] = {};
    positionBlock[0] = static_cast<std::uint8_t> (domain);

    // Little-endian in bytes 8 to 15: position 0x1234 puts 0x34 in byte 8 and 0x12 in byte 9. This
    // order is part of the file format.
    for (int i = 0; i < 8; ++i)
        positionBlock[8 + i] = static_cast<std::uint8_t> (position >> (8 * i));

    std::size_t tagSize = 0;

    return EVP_MAC_init (tagContext.get(), oneTimeKey, 32, nullptr) == 1
           && EVP_MAC_update (tagContext.get(), positionBlock, sizeof (positionBlock)) == 1
           && EVP_MAC_update (tagContext.get(), page, pageSize - tagBytes) == 1
           && EVP_MAC_final (tagContext.get(), tag, &tagSize, tagBytes) == 1
           && tagSize == tagBytes;
}

// The source page stays unchanged, as encoding in place is refused. On false, out may be partly
// written and must not be stored.
bool PageCipher::encode (const std::uint8_t* page, std::uint8_t* out, std::size_t pageSize, Domain domain, std::uint64_t position)
{
    if (! isValidPageSize (pageSize) || page == out)
        return false;

    std::size_t first = 0;

    if (isHeaderPage (domain, position))
    {
        // SQLite must find the page size and the reserved bytes it left us before any key is known, and
        // a database in WAL mode would put clear pages into its WAL file: refuse to encode either fault.
        if (std::memcmp (page, sqliteMagic, sizeof (sqliteMagic)) != 0
            || pageSizeFromHeader (page) != pageSize
            || page[18] != 1 || page[19] != 1
            || page[20] < reservedBytes)
            return false;

        // The 16 bytes replaced here are the constant SQLite magic just checked, so nothing is
        // lost: decode writes them back.
        std::memcpy (out, fileMarker, sizeof (fileMarker));
        std::memcpy (out + 8, keyCheck.data(), keyCheck.size());
        std::memcpy (out + 16, page + 16, 8);
        first = clearHeaderBytes;
    }

    std::uint8_t* const nonce = out + pageSize - reservedBytes;
    std::uint8_t oneTimeKey[32];

    // The order matters: the nonce starts the stream, the tag key comes off it before the data,
    // and the tag is computed over the finished ciphertext. The first failure stops the chain.
    const bool encoded = takeNonce (nonce)
                         && start (nonce, oneTimeKey)
                         && ofb->apply (page + first, out + first, pageSize - reservedBytes - first)
                         && computeTag (oneTimeKey, out, pageSize, domain, position, out + pageSize - tagBytes);
    OPENSSL_cleanse (oneTimeKey, sizeof (oneTimeKey));
    return encoded;
}

PageCipher::Outcome PageCipher::decode (const std::uint8_t* stored, std::uint8_t* out, std::size_t pageSize, Domain domain, std::uint64_t position)
{
    if (! isValidPageSize (pageSize))
        return Outcome::damaged;

    std::size_t first = 0;
    const bool headerPage = isHeaderPage (domain, position);

    // Only this page can report wrongKey. With another key, any other page fails its tag and comes
    // back as damaged.
    if (headerPage)
    {
        if (! hasFileMarker (stored) || CRYPTO_memcmp (stored + 8, keyCheck.data(), keyCheck.size()) != 0)
            return Outcome::wrongKey;

        if (pageSizeFromHeader (stored) != pageSize || stored[20] < reservedBytes)
            return Outcome::damaged;

        first = clearHeaderBytes;
    }

    std::uint8_t oneTimeKey[32];
    std::uint8_t tag[tagBytes];

    // Works on the stored bytes and writes nothing to out, so a page that fails leaves the
    // caller's buffer as it was.
    const bool authentic = start (stored + pageSize - reservedBytes, oneTimeKey)
                           && computeTag (oneTimeKey, stored, pageSize, domain, position, tag)
                           && CRYPTO_memcmp (tag, stored + pageSize - tagBytes, tagBytes) == 0;
    OPENSSL_cleanse (oneTimeKey, sizeof (oneTimeKey));

    if (! authentic)
        return Outcome::damaged;

    // The OFB stream goes on where the one-time key ended; stored and out may be the same buffer.
    if (! ofb->apply (stored + first, out + first, pageSize - reservedBytes - first))
        return Outcome::damaged;

    // The data was decrypted from byte 24 on; this restores the 24 bytes before it. Copying bytes
    // 16 to 23 needs memmove because out may be stored itself.
    if (headerPage)
    {
        std::memmove (out + 16, stored + 16, 8);
        std::memcpy (out, sqliteMagic, sizeof (sqliteMagic));
    }

    // Decoding in place already has the nonce and tag there, and memcpy must not be given the same
    // range twice.
    if (out != stored)
        std::memcpy (out + pageSize - reservedBytes, stored + pageSize - reservedBytes, reservedBytes);

    return Outcome::ok;
}

// The key exists only in this object, so the file's content cannot be read back once the object is
// gone. Null when random bytes or the context cannot be had.
std::unique_ptr<ScratchFileCipher> ScratchFileCipher::create()
{
    auto cipher = std::make_unique<ScratchFileCipher> (Passkey());
    cipher->ctr.reset (EVP_CIPHER_CTX_new());
    const std::uint8_t noIv[16] = {};

    if (cipher->ctr == nullptr
        || RAND_bytes (cipher->key.data(), (int) cipher->key.size()) != 1
        || RAND_bytes (cipher->prefix.data(), (int) cipher->prefix.size()) != 1
        || EVP_EncryptInit_ex (cipher->ctr.get(), EVP_aes_128_ctr(), nullptr, cipher->key.data(), noIv) != 1)
        return {};

    return cipher;
}

ScratchFileCipher::~ScratchFileCipher()
{
    OPENSSL_cleanse (key.data(), key.size());
}

// Sets the counter anew on each call, so ranges may come in any order. A size of 0 succeeds
// without change; after a failure, part of the range may already be transformed.
bool ScratchFileCipher::apply (std::uint8_t* bytes, std::size_t size, std::int64_t offset)
{
    if (offset < 0)
        return false;

    std::uint8_t counter[16];
    std::memcpy (counter, prefix.data(), prefix.size());
    // Block number, stored big-endian in the counter's low half because CTR mode counts upwards
    // from its last byte. Offset 40 gives block 2, so counter[15] is 2.
    const auto block = static_cast<std::uint64_t> (offset) / 16;

    for (int i = 0; i < 8; ++i)
        counter[8 + i] = static_cast<std::uint8_t> (block >> (8 * (7 - i)));

    if (EVP_EncryptInit_ex (ctr.get(), nullptr, nullptr, nullptr, counter) != 1)
        return false;

    int produced = 0;
    std::uint8_t skipped[16] = {};
    const int intoBlock = (int) (static_cast<std::uint64_t> (offset) % 16);

    // Runs off the keystream bytes before the offset within its block: for offset 40 these are 40
    // % 16 = 8 bytes. Without this an unaligned range would get the wrong keystream.
    if (intoBlock > 0 && EVP_EncryptUpdate (ctr.get(), skipped, &produced, skipped, intoBlock) != 1)
        return false;

    // The length parameter is an int, so larger ranges go in pieces of at most 1 GiB; the context
    // carries the counter from one piece to the next.
    while (size > 0)
    {
        const int chunk = (int) std::min<std::size_t> (size, 1 << 30);

        if (EVP_EncryptUpdate (ctr.get(), bytes, &produced, bytes, chunk) != 1)
            return false;

        bytes += chunk;
        size -= (std::size_t) chunk;
    }

    return true;
}
} // namespace storage
