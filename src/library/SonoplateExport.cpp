#include "library/SonoplateExport.h"

#include "entities/BoundedJson.h"
#include "entities/SprFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonoplateexport
{
namespace
{
constexpr const char* extension = ".spr";
// Room left for "(n)" with a number of up to ten digits and the extension.
constexpr int reservedBytes = 12 + 4;
// Names tried before the export gives up: a folder where this many are taken is not one to write to.
constexpr int maximumAttempts = 10000;

// Decimal digits plus step, as digits: a bracketed number in a name may have any number of them.
juce::String plus (const juce::String& digits, int step)
{
    auto text = digits.trimCharactersAtStart ("0").toStdString();
    auto carry = step;

    for (auto i = text.size(); i-- > 0 && carry > 0;)
    {
        const auto sum = (text[i] - '0') + carry;
        text[i] = static_cast<char> ('0' + sum % 10);
        carry = sum / 10;
    }

    return (carry > 0 ? juce::String (carry) : juce::String()) + juce::String (text);
}

juce::String cutToBytes (const juce::String& text, int maximumBytes)
{
    auto cut = text;
    while (cut.isNotEmpty() && (int) cut.getNumBytesAsUTF8() > maximumBytes)
        cut = cut.dropLastCharacters (1);
    return cut;
}

// Writes straight to a descriptor the export created itself.
class CreatedFileStream final : public juce::OutputStream
{
public:
    explicit CreatedFileStream (int descriptorToOwn)
        : descriptor (descriptorToOwn)
    {
    }

    ~CreatedFileStream() override { ::close (descriptor); }

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t bytes) override
    {
        const auto* next = static_cast<const char*> (data);
        while (bytes > 0)
        {
            const auto done = ::write (descriptor, next, bytes);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            next += done;
            bytes -= (size_t) done;
            position += done;
        }
        return true;
    }

private:
    const int descriptor;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (CreatedFileStream)
};
} // namespace

juce::String baseFileName (const juce::String& presetName)
{
    auto name = cutToBytes (juce::File::createLegalFileName (presetName), maximumFileNameBytes - reservedBytes);
    if (name.trim().isEmpty() || name.containsOnly ("."))
        name = fallbackName;
    return name;
}

juce::File candidateFile (const juce::File& folder, const juce::String& presetName, int attempt)
{
    const auto base = baseFileName (presetName);
    if (attempt <= 1)
        return folder.getChildFile (base + extension);

    // A name that ends in a bracketed number counts on from it, in digits: the number may be longer
    // than any integer, and the few digits the attempts may add fit the room the base's cut leaves.
    auto prefix = base;
    juce::String number ("1");
    if (base.trim().endsWithChar (')'))
    {
        const auto open = base.lastIndexOfChar ('(');
        const auto close = base.lastIndexOfChar (')');
        if (open > 0 && close > open && base.substring (open + 1, close).containsOnly ("0123456789"))
        {
            number = base.substring (open + 1, close);
            prefix = base.substring (0, open);
        }
    }
    return folder.getChildFile (prefix + "(" + plus (number, attempt - 1) + ")" + extension);
}

bool nameTaken (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

StreamOpener fileStreamOpener()
{
    return [] (const juce::File& file) -> std::unique_ptr<juce::OutputStream>
    {
        // Exclusive creation fails on anything at the name, a dangling link included, so the export
        // can neither append to a file nor write where a link points.
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0)
            return nullptr;
        return std::make_unique<CreatedFileStream> (descriptor);
    };
}

Outcome writeFile (const juce::File& file, const juce::String& jsonText, std::span<const std::uint8_t> key, const StreamOpener& open)
{
    const auto textBytes = (int) jsonText.getNumBytesAsUTF8();
    if (textBytes > boundedjson::maximumBytes)
    {
        juce::Logger::writeToLog ("Preset not exported: its text of " + juce::String (textBytes) + " bytes is more than a preset file may hold");
        return Outcome::textTooLarge;
    }

    const auto bytes = sprfile::encode (jsonText, key);
    if (bytes.isEmpty())
    {
        juce::Logger::writeToLog ("Preset not exported: no file key");
        return Outcome::noKey;
    }

    if (bytes.getSize() < sprfile::minimumFileSize)
    {
        juce::Logger::writeToLog ("Preset not exported: its file would be too short to be read back");
        return Outcome::textTooShort;
    }

    // Only a fresh name is written, and nothing else is touched.
    if (nameTaken (file))
        return Outcome::nameTaken;

    auto stream = open (file);
    if (stream == nullptr)
    {
        if (nameTaken (file))
            return Outcome::nameTaken;
        juce::Logger::writeToLog ("Preset not exported: the file cannot be opened for writing");
        return Outcome::cannotOpen;
    }

    auto complete = stream->write (bytes.getData(), bytes.getSize());
    stream->flush();
    complete = complete && stream->getPosition() == (juce::int64) bytes.getSize();
    stream.reset();

    if (! complete)
    {
        file.deleteFile();
        juce::Logger::writeToLog ("Preset not exported: the file could not be written completely");
        return Outcome::writeFailed;
    }
    return Outcome::written;
}

Outcome exportToFolder (const juce::File& folder,
                        const juce::String& presetName,
                        const juce::String& jsonText,
                        std::span<const std::uint8_t> key,
                        const StreamOpener& open,
                        juce::File* written)
{
    for (int attempt = 1; attempt <= maximumAttempts; ++attempt)
    {
        const auto file = candidateFile (folder, presetName, attempt);
        const auto outcome = writeFile (file, jsonText, key, open);
        if (outcome == Outcome::nameTaken)
            continue;
        if (outcome == Outcome::written && written != nullptr)
            *written = file;
        return outcome;
    }

    juce::Logger::writeToLog ("Preset not exported: no free file name in the folder");
    return Outcome::nameTaken;
}
} // namespace sonoplateexport
