// Writes the content fixture.
//   sonoplate-content-fixture --out DIR               the public documents into DIR/public, the beta
//                                                     key's into DIR/beta
//   sonoplate-content-fixture --presets N --out DIR   the documents with N presets into DIR
//   sonoplate-content-fixture --pictures DIR          one PNG per picture address, at its path below
//                                                     the picture base
#include "contentfixture/ContentFixture.h"
#include "contentfixture/FixturePictures.h"

#include <iostream>
#include <stdexcept>

namespace
{
// Exit code 2 marks a wrong command line; fail() returns 1 for a run that started and could not
// finish, so a calling script can tell the two apart.
int usage()
{
    std::cerr << "usage: sonoplate-content-fixture [--presets N] --out DIR | --pictures DIR" << std::endl;
    return 2;
}

int fail (const juce::String& message)
{
    std::cerr << "sonoplate-content-fixture: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::String out, pictures;
    // Negative means the option was not given. Zero is a valid count, which is why the tests below
    // ask for >= 0 and not > 0.
    int presets = -1;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (juce::CharPointer_UTF8 (argv[i]));
        // Guards each argv[++i] below: an option that comes last, with no value after it, matches
        // no branch and ends in the usage text.
        const auto hasValue = i + 1 < argc;

        if (argument == "--out" && hasValue)
            out = juce::String (juce::CharPointer_UTF8 (argv[++i]));
        else if (argument == "--pictures" && hasValue)
            pictures = juce::String (juce::CharPointer_UTF8 (argv[++i]));
        else if (argument == "--presets" && hasValue && juce::String (argv[i + 1]).containsOnly ("0123456789"))
            presets = juce::String (argv[++i]).getIntValue();
        else
            return usage();
    }

    // Exactly one of the two folders must be given. Neither (true == true) and both (false ==
    // false) are refused alike, and an empty value counts as not given.
    if (out.isEmpty() == pictures.isEmpty())
        return usage();

    try
    {
        // A relative path is resolved against the working directory; getChildFile takes an
        // absolute one as it stands.
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (out.isNotEmpty() ? out : pictures);

        if (pictures.isNotEmpty())
        {
            // With --pictures, --presets only selects the content whose addresses are drawn; no
            // documents are written in this mode.
            const auto content = presets >= 0 ? contentfixture::buildScaledContent (presets) : contentfixture::buildPublicContent();
            const auto error = contentfixture::writePictures (contentfixture::pictureAddresses (content), contentfixture::pictureBase, folder);
            return error.isEmpty() ? 0 : fail (error);
        }

        if (presets >= 0)
        {
            const auto error = contentfixture::writeDocuments (contentfixture::buildScaledContent (presets), folder);
            return error.isEmpty() ? 0 : fail (error);
        }

        // The beta documents are written only once the public ones have succeeded, so the first
        // error is the one reported.
        auto error = contentfixture::writeDocuments (contentfixture::buildPublicContent(), folder.getChildFile ("public"));

        if (error.isEmpty())
            error = contentfixture::writeDocuments (contentfixture::buildBetaContent(), folder.getChildFile ("beta"));

        return error.isEmpty() ? 0 : fail (error);
    }
    catch (const std::exception& e)
    {
        // An exception from building or writing the content ends like a returned error: a message
        // and exit code 1.
        return fail (juce::String (juce::CharPointer_UTF8 (e.what())));
    }
}
