// links: sonoplate::storage
// max_len: 131089
// Arbitrary stored pages, page sizes and positions into the page cipher's decode. Bytes that were not
// encoded for that very place are refused, and nothing outside the page is read or written (each
// buffer is exactly one page, so the sanitizer sees any step past it). A second mode encodes a page,
// alters some of its stored bytes or the place it is decoded for, and decodes it: only the untouched
// page at its own place decodes, and to its own bytes.
// The largest input is the choice bytes before a page (at most 16) and a page of twice the largest page
// size and one byte, the largest the first mode makes.
#include "storage/PageCipher.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using storage::PageCipher;
using Bytes = std::vector<std::uint8_t>;

PageCipher& cipher()
{
    static const std::shared_ptr<PageCipher> instance = []
    {
        constexpr char key[] = "fuzzing-page-key-0123456789abcde";
        return PageCipher::create (key, sizeof (key) - 1);
    }();

    if (instance == nullptr)
        std::abort();

    return *instance;
}

// The fuzzer's bytes, taken in order; zeros once they run out.
class Input
{
public:
    Input (const std::uint8_t* bytes, std::size_t count)
        : data (bytes)
        , size (count)
    {
    }

    std::uint8_t byte() { return used < size ? data[used++] : 0; }

    std::uint64_t number (int bytes)
    {
        std::uint64_t value = 0;

        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | byte();

        return value;
    }

    // A page of `pageSize` bytes from the rest of the input, repeated as needed (zeros when none is left).
    Bytes page (std::size_t pageSize)
    {
        Bytes out (pageSize);
        std::size_t filled = std::min (size - used, pageSize);

        if (filled > 0)
            std::memcpy (out.data(), data + used, filled);

        for (; filled > 0 && filled < pageSize; filled *= 2)
            std::memcpy (out.data() + filled, out.data(), std::min (filled, pageSize - filled));

        used = size;
        return out;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t used = 0;
};

std::size_t pageSizeFrom (Input& in)
{
    const std::uint8_t choice = in.byte();

    // Mostly valid sizes, which get past the first check; otherwise any size up to twice the largest.
    if (choice < 224)
        return PageCipher::minPageSize << (choice % 8);

    return (std::size_t) (in.number (3) % (2 * PageCipher::maxPageSize + 1));
}

PageCipher::Domain domainFrom (Input& in) { return (in.byte() & 1) != 0 ? PageCipher::Domain::journal : PageCipher::Domain::database; }

std::uint64_t positionFrom (Input& in)
{
    const std::uint8_t choice = in.byte();
    return choice < 128 ? 1 + choice % 4 : in.number (8);
}

void decodeArbitraryBytes (Input& in)
{
    const std::size_t pageSize = pageSizeFrom (in);
    const PageCipher::Domain domain = domainFrom (in);
    const std::uint64_t position = positionFrom (in);
    const bool inPlace = (in.byte() & 1) != 0;
    Bytes stored = in.page (pageSize);
    Bytes out (inPlace ? 0 : pageSize);

    // Forging a tag without the key is out of reach: anything decoding here is a fault.
    if (cipher().decode (stored.data(), inPlace ? stored.data() : out.data(), pageSize, domain, position) == PageCipher::Outcome::ok)
        std::abort();
}

void decodeAlteredPage (Input& in)
{
    const std::size_t pageSize = PageCipher::minPageSize << (in.byte() % 8);
    const PageCipher::Domain domain = domainFrom (in);
    const std::uint64_t position = positionFrom (in);
    const PageCipher::Domain decodeDomain = (in.byte() & 1) != 0 ? domainFrom (in) : domain;
    const std::uint64_t decodePosition = (in.byte() & 1) != 0 ? positionFrom (in) : position;

    struct Change
    {
        std::size_t offset;
        std::uint8_t mask;
    };

    std::vector<Change> changes (in.byte() % 4);

    for (auto& change : changes)
        change = { (std::size_t) in.number (2) % pageSize, in.byte() };

    Bytes page = in.page (pageSize);

    // The reserved tail is SQLite's gift to the codec and holds nothing; a header page carries SQLite's
    // header, which the encoder checks (unless the input asks to leave it as it came).
    std::fill (page.end() - (std::ptrdiff_t) PageCipher::reservedBytes, page.end(), std::uint8_t (0));

    if (domain == PageCipher::Domain::database && position == 1 && (page[21] & 1) == 0)
    {
        std::memcpy (page.data(), "SQLite format 3", 16);
        page[16] = (std::uint8_t) ((pageSize == 65536 ? 1 : pageSize) >> 8);
        page[17] = (std::uint8_t) ((pageSize == 65536 ? 1 : pageSize) & 0xff);
        page[18] = 1;
        page[19] = 1;
        page[20] = (std::uint8_t) std::max<unsigned> (page[20], PageCipher::reservedBytes);
    }

    Bytes stored (pageSize);

    if (! cipher().encode (page.data(), stored.data(), pageSize, domain, position))
        return;

    const Bytes pristine = stored;

    for (const auto& change : changes)
        stored[change.offset] ^= change.mask;

    const bool untouched = stored == pristine && decodeDomain == domain && decodePosition == position;
    Bytes out (pageSize);
    const auto outcome = cipher().decode (stored.data(), out.data(), pageSize, decodeDomain, decodePosition);

    if (untouched != (outcome == PageCipher::Outcome::ok))
        std::abort();

    if (untouched && ! std::equal (page.begin(), page.end() - (std::ptrdiff_t) PageCipher::reservedBytes, out.begin()))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Input in (data, size);

    if ((in.byte() & 1) == 0)
        decodeArbitraryBytes (in);
    else
        decodeAlteredPage (in);

    return 0;
}
